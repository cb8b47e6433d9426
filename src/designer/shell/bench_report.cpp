#include "shell/bench_report.h"

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "shell/image_watcher.h"
#include "shell/main_frame.h"

namespace {

long long Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Print(const char* what, const QString& text = {})
{
    std::printf("%s %lld%s%s\n", what, Now(), text.isEmpty() ? "" : " ", text.toUtf8().constData());
    // Output to a pipe is buffered in blocks, so without the flush a reader would get the line
    // late.
    std::fflush(stdout);
}

// Sees the paint events of the main window's widgets; the report comes from a queued
// call, which runs once the whole paint pass is done.
class CBenchReport : public QObject
{
public:
    CBenchReport(CMainFrame& frame, bool quit) : QObject(&frame), m_frame(frame), m_quit(quit)
    {
        qApp->installEventFilter(this);
        if (CImageWatcher* watcher = CImageWatcher::Instance())
            connect(watcher, &CImageWatcher::Reloaded, this, [] { Print("reloaded"); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != &m_frame)
            return false;
        const bool editor = widget->parentWidget() && widget->parentWidget()->objectName() == u"BodyEditor";
        // Until "shown" is printed a paint of any widget in the window counts, afterwards only one
        // of a direct child of BodyEditor. Ten paints in one pass queue one report.
        if ((!m_shown || editor) && !m_queued) {
            m_queued = true;
            QMetaObject::invokeMethod(this, [this] { Report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    CMainFrame& m_frame;
    bool m_quit;
    bool m_shown = false;
    bool m_queued = false;

    void Report()
    {
        m_queued = false;
        if (m_shown) {
            Print("painted");
            return;
        }
        // m_shown stays false here, so the next paint in the window tries again.
        if (!m_frame.isVisible() || !m_frame.windowHandle() || !m_frame.windowHandle()->isExposed())
            return;
        m_shown = true;
        Print("shown", m_frame.windowTitle());
        if (m_quit)
            QApplication::exit(0);
    }
};

} // namespace

void InstallBenchReport(CMainFrame& frame)
{
    const QByteArray mode = qgetenv("AURALIS_BENCH_REPORT");
    if (mode.isEmpty())
        return;
    // The frame is the parent and deletes the object.
    new CBenchReport(frame, mode == "quit");
}

bool BenchWithoutStartPage()
{
    static const bool without = !qgetenv("AURALIS_BENCH_NO_START_PAGE").isEmpty();
    return without;
}
