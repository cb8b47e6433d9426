#include "model/message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include "base/messages.h"

namespace Messages {

QString Text(int messageId)
{
    return QString::fromStdString(std::string(MessageText(messageId)));
}

QString FileFilters(int captionId, const char* pattern)
{
    return QString::fromStdString(FormatMessage(captionId, pattern)) + QStringLiteral(" (") +
           QString::fromLatin1(pattern) + QStringLiteral(");;") + Text(IDS_FILTER_ALL_FILES) + QStringLiteral(" (*)");
}

QString ProgramTitle()
{
    return Text(IDS_PROGRAM_TITLE);
}

QWidget* ActiveOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // Else the program's main window, when there is one.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) && !window->parentWidget())
            return window;
    return nullptr;
}

void FitCaption(QMessageBox& box)
{
    // A box sizes itself to its text; a short text would cut the caption. The
    // title bar also holds the window icon and the close box.
    const int captionWidth = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
}

QString FitLongWords(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        QStringList words = line.split(u' ');
        for (QString& word : words)
            if (metrics.horizontalAdvance(word) > width)
                word = metrics.elidedText(word, Qt::ElideMiddle, width);
        line = words.join(u' ');
    }
    return lines.join(u'\n');
}

namespace {

QMessageBox::StandardButton Show(QMessageBox::Icon icon, const std::string& text,
                                 QMessageBox::StandardButtons buttons, QWidget* owner)
{
    const QString full = QString::fromStdString(text);
    QMessageBox box(icon, ProgramTitle(), full, buttons, owner ? owner : ActiveOwner());
    box.setTextFormat(Qt::PlainText);
    // A word wrapping cannot break (a long path) would be cut at the box's edge: it
    // is shortened in the middle, and the whole text is there to read and copy.
    // The widest a box lets its text be (as QMessageBox limits itself), less its icon
    // and margins.
    const QScreen* screen = box.screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int limit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const int width = std::max(200, limit - 120);
    const QString shown = FitLongWords(full, box.fontMetrics(), width);
    if (shown != full) {
        box.setText(shown);
        box.setDetailedText(full);
    }
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FitCaption(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void ShowFailure(const std::string& text, QWidget* owner)
{
    Show(QMessageBox::Warning, text, QMessageBox::Ok, owner);
}

void ShowInformation(const std::string& text, QWidget* owner)
{
    Show(QMessageBox::Information, text, QMessageBox::Ok, owner);
}

QMessageBox::StandardButton Ask(const std::string& text, QMessageBox::StandardButtons buttons, QWidget* owner)
{
    const QMessageBox::StandardButton answer = Show(QMessageBox::Warning, text, buttons, owner);
    // Closing the box counts as its escape button (Cancel, or No without Cancel).
    return answer;
}

bool Offer(const std::string& text, const std::string& offer, const QString& action, QWidget* owner)
{
    QMessageBox box(QMessageBox::Warning, ProgramTitle(), QString::fromStdString(text), QMessageBox::Cancel,
                    owner ? owner : ActiveOwner());
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QString::fromStdString(offer));
    QPushButton* yes = box.addButton(action, QMessageBox::AcceptRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(QMessageBox::Cancel);
    FitCaption(box);
    box.exec();
    return box.clickedButton() == yes;
}

bool OpenInDesktop(const std::string& path, QWidget* owner)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))))
        return true;
    ShowFailure(FormatMessage(IDS_OPEN_IN_DESKTOP_FAILED, path), owner);
    return false;
}

} // namespace Messages

CWaitCursor::CWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor()
{
    QApplication::restoreOverrideCursor();
}
