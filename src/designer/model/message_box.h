#pragma once

#include <string>

#include <QMessageBox>
#include <QString>

class QWidget;

// Message boxes of the program: the program title as caption, owned by the
// active window.
namespace Messages {

QString ProgramTitle();
// The window that owns a new message box or dialog: the active modal dialog or
// window, else the main window.
QWidget* ActiveOwner();

// A failure: exclamation icon, OK.
void ShowFailure(const std::string& text, QWidget* owner = nullptr);
// A success: information icon, OK.
void ShowInformation(const std::string& text, QWidget* owner = nullptr);
// A yes/no(/cancel) question with the exclamation icon.
QMessageBox::StandardButton Ask(const std::string& text, QMessageBox::StandardButtons buttons,
                                QWidget* owner = nullptr);

// A failure with a way out: exclamation icon, `text`, then `offer` below it, and
// two buttons, `action` (the default) and Cancel. True when `action` was chosen.
bool Offer(const std::string& text, const std::string& offer, const QString& action, QWidget* owner = nullptr);

QString Text(int messageId);

// Opens a file or folder in the program the desktop has for it. When there is
// none (no launcher installed), says so, naming the path, instead of nothing
// visible happening. False when it could not be opened.
bool OpenInDesktop(const std::string& path, QWidget* owner = nullptr);

// Widens a message box so that its caption, the program title, is never cut.
void FitCaption(QMessageBox& box);

// `text` with every word (a run without blanks, such as a path) wider than `width`
// shortened in the middle, so that a box wraps it instead of cutting it off.
QString FitLongWords(const QString& text, const QFontMetrics& metrics, int width);

// The two filters of a file dialog: the type's caption with `pattern` filled in, then
// "All files (*.*)". The captions are shown as they are (the dialog hides the
// patterns it matches by); "All files" matches every name, dotted or not.
QString FileFilters(int captionId, const char* pattern);

} // namespace Messages

// Shows the wait cursor while it lives, also when the work in between throws.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
