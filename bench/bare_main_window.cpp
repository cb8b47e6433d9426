// The floor of the designer's start: a Qt Widgets program of the same build that shows
// one main window with a menu bar, a tool bar and a status bar, and nothing of the
// designer. bench/designer_floors.py starts it as it starts the designer; it prints
// "shown NS TITLE" (steady clock, nanoseconds) once its window has been painted, and
// ends.
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

namespace {

class CFirstPaint : public QObject
{
public:
    explicit CFirstPaint(QMainWindow& window) : m_window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_window && !m_queued) {
            m_queued = true;
            QMetaObject::invokeMethod(this, [this] { Report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QMainWindow& m_window;
    bool m_queued = false;

    void Report()
    {
        m_queued = false;
        if (!m_window.windowHandle() || !m_window.windowHandle()->isExposed())
            return;
        const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
        std::printf("shown %lld %s\n", ns, m_window.windowTitle().toUtf8().constData());
        std::fflush(stdout);
        QApplication::exit(0);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare main window"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
    window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Exit"), &app, &QApplication::quit);
    window.setCentralWidget(new QLabel(QStringLiteral("Nothing here"), &window));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(1100, 750);
    CFirstPaint report(window);
    window.show();
    return QApplication::exec();
}
