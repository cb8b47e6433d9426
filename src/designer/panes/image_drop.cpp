/*
 * Turns image files dragged onto the body editor's viewport into load commands. The event filter
 * judges the drag on enter and on each move, and accepts it only over a place that takes images. A
 * drop is queued to Drop(), which looks up the mode and the control afresh and runs either a body
 * bitmap command or an image command. ControlAt() and OnBody() both go through the editor's
 * mapping, so what the status text promises and what the drop does rest on the same tests.
 */
#include "panes/image_drop.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "base/messages.h"
#include "document/skin_mode.h"
#include "panes/body_editor_geometry.h"
#include "panes/body_editor_view.h"
#include "model/project_document.h"
#include "model/message_box.h"

std::vector<SImageLoad> AssignDroppedFiles(StateList states, const std::string& current, const QStringList& files,
                                           QStringList& unmatched)
{
    std::vector<SImageLoad> loads;
    unmatched.clear();
    for (const QString& file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        std::string state;
        // Case is ignored: with the states "normal" and "hover", "Hover.png" goes to "hover".
        // Dropped together with it, "x.png" ends in `unmatched`; dropped alone, it goes to
        // `current`. Two files naming one state give two loads, in drop order.
        for (const std::string_view s : states)
            if (name.compare(QString::fromUtf8(s.data(), qsizetype(s.size())), Qt::CaseInsensitive) == 0)
                state = std::string(s);
        if (!state.empty())
            loads.push_back({state, file});
        else if (files.size() == 1)
            loads.push_back({current, file});
        else
            unmatched << QFileInfo(file).fileName();
    }
    return loads;
}

CImageDropHandler::CImageDropHandler(CBodyEditorView& editor) : QObject(&editor), m_editor(editor)
{
    // Drag events arrive at the viewport, not at the view around it, so the drop flag and the
    // filter both belong there. Event positions are then viewport coordinates, as the mapping
    // expects. Being a child of the editor, the handler goes when the editor goes.
    editor.viewport()->setAcceptDrops(true);
    editor.viewport()->installEventFilter(this);
}

QStringList CImageDropHandler::ImageFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // One entry that is not a readable local image refuses the whole drag, so a mixed
        // selection is never loaded in part.
        if (!url.isLocalFile() || !IsReadableImageFile(url.toLocalFile()))
            return {};
        files << QDir::toNativeSeparators(url.toLocalFile());
    }
    return files;
}

bool CImageDropHandler::OnBody(const QPoint& p) const
{
    const CSkinMode* mode = m_editor.Mode();
    if (!mode || mode->BodyBitmap().IsEmpty())
        return false;
    const BodyGeometry::CViewMapping map = m_editor.Mapping();
    const CRect body = map.ToView({0, 0, mode->BodyBitmap().Width(), mode->BodyBitmap().Height()});
    // Right and bottom are exclusive, so a point just past the last pixel of the bitmap is off the
    // body.
    return p.x() >= body.left && p.x() < body.right && p.y() >= body.top && p.y() < body.bottom;
}

CSkinControl* CImageDropHandler::ControlAt(const QPoint& p) const
{
    const CSkinMode* mode = m_editor.Mode();
    if (!mode)
        return nullptr;
    const auto& placed = mode->GetPlacedControls();
    // The boxes are built in the order of `placed`, so the index of the hit leads straight back to
    // its control.
    std::vector<BodyGeometry::CHitBox> boxes;
    for (const CSkinControl* c : placed)
        boxes.push_back({c->GetRect(), c->IsFixedWidth(), c->IsFixedHeight()});
    const BodyGeometry::CHit hit = BodyGeometry::HitTest(boxes, p.x(), p.y(), m_editor.Mapping());
    return hit.index >= 0 ? placed[std::size_t(hit.index)] : nullptr;
}

void CImageDropHandler::ShowStatus(const QString& text)
{
    m_editor.Document().ShowNotice(text);
}

bool CImageDropHandler::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag enter event derives from the drag move event, so this one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QPoint p = drag->position().toPoint();
        CSkinControl* control = ControlAt(p);
        // A control hides the body beneath it: over one without images the drag is refused, not
        // passed on to the body.
        const bool wanted = !ImageFiles(drag->mimeData()).isEmpty() &&
                            (control ? control->HasImages() : OnBody(p));
        if (wanted) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Where the files would go, while the mouse is over a place that takes them.
        if (!wanted)
            ShowStatus({});
        else if (control)
            ShowStatus(QStringLiteral("Drop to load the image into %1").arg(QString::fromStdString(control->GetId())));
        else
            ShowStatus(QStringLiteral("Drop to replace the body bitmap of %1")
                           .arg(QString::fromStdString(m_editor.Mode()->Id())));
        // Handled here, or the viewport's own handling could change the answer just given to the
        // drag.
        return true;
    }
    case QEvent::DragLeave:
        ShowStatus({});
        return false;
    case QEvent::Drop: {
        ShowStatus({});
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = ImageFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The drag source waits for the drop to end: questions come after it.
        const QPoint p = drop->position().toPoint();
        // Files and point are captured by value because the event is gone when the call runs. With
        // `this` as the context, a queued call is dropped if the handler is destroyed first.
        QMetaObject::invokeMethod(this, [this, files, p] { Drop(files, p); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void CImageDropHandler::Drop(const QStringList& files, const QPoint& p)
{
    CSkinMode* mode = m_editor.Mode();
    // The call comes later from the event queue, and Drop() is public too, so nothing the filter
    // checked is taken as still true.
    if (!mode || files.isEmpty())
        return;
    CSkinControl* control = ControlAt(p);
    if (!control) {
        if (!OnBody(p))
            return;
        if (files.size() != 1) {
            Messages::ShowFailure(std::string(MessageText(IDS_DROP_ONE_BODY)));
            return;
        }
        RunCommandIfEnabled(std::make_unique<CLoadBodyBitmapCommand>(mode, files.front(), true));
        return;
    }
    if (!control->HasImages())
        return;
    const StateList states = control->GetImageFileStates();
    QStringList unmatched;
    std::vector<SImageLoad> loads = AssignDroppedFiles(states, CurrentFileState(*control), files, unmatched);
    // Only several files of which none names a state get here; a single file always gives a load.
    if (loads.empty()) {
        std::string names;
        for (const std::string_view s : states)
            names += (names.empty() ? "" : ", ") + std::string(s);
        Messages::ShowFailure(FormatMessage(IDS_DROP_NO_STATE_NAMES, control->GetId(), names));
        return;
    }
    // Files left over are reported only after the others have gone in. When the command does not
    // run, there is no message about them.
    const bool loaded = RunCommandIfEnabled(std::make_unique<CLoadImageCommand>(*control, std::move(loads)));
    if (loaded && !unmatched.isEmpty())
        Messages::ShowFailure(FormatMessage(IDS_DROP_NOT_STATES, control->GetId(), unmatched.join(QStringLiteral(", ")).toStdString()));
}
