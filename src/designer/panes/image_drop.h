#pragma once

#include <vector>

#include <QObject>
#include <QStringList>

#include "controls/skin_control.h"
#include "shell/image_commands.h"

class QDropEvent;
class QMimeData;
class CBodyEditorView;

// Which image state each dropped file goes to: a file named after one of the
// states (its name without extension: "hover.png") goes there; one file named
// otherwise goes to `current` (empty: the user is asked). Files of several
// that name no state are left in `unmatched`.
std::vector<SImageLoad> AssignDroppedFiles(StateList states, const std::string& current, const QStringList& files,
                                           QStringList& unmatched);

// Image files dropped on the body editor: on a control they go into its image
// states; on the body outside the controls one file becomes the body bitmap
// after a confirmation.
class CImageDropHandler : public QObject
{
    Q_OBJECT

public:
    explicit CImageDropHandler(CBodyEditorView& editor);

    // Carries out a drop of `files` at a point of the editor's viewport.
    void Drop(const QStringList& files, const QPoint& viewPoint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CBodyEditorView& m_editor;

    // The local image files of a drag; empty when any of it is something else.
    static QStringList ImageFiles(const QMimeData* data);
    bool OnBody(const QPoint& viewPoint) const;
    CSkinControl* ControlAt(const QPoint& viewPoint) const;
    // Tells in the status bar what a drop would do (empty: nothing).
    void ShowStatus(const QString& text);
};
