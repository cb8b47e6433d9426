#include "model/undo_steps.h"

#include "base/my_exception.h"
#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "io/file_system.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "model/project_document.h"

namespace {

CSkinProject& Project() { return CSkinProject::Instance(); }

void Announce(CProjectChange::Kind kind, CSkinMode* mode, CSkinControl* control = nullptr)
{
    // Callers announce after the change is made, so observers that read the project see the new
    // state. They must not push a step in response: the document drops steps pushed during an
    // announcement.
    Project().Announce({kind, mode, control});
}

void EndHistory(const QString& reason)
{
    // The document clears its stack later, from the event loop, because the step that calls this
    // is still running. Without a document there is no history to end.
    if (CProjectDocument* document = CProjectDocument::Instance())
        document->EndHistory(reason);
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A step that cannot do what it did before leaves the project as it is.
void EndHistory(const CMyException& e) { EndHistory(QStringLiteral("Undo history ends here: %1").arg(Q(e.Text()))); }

// Moves a mode from the skin into the step that holds it while it is out.
void TakeOut(CSkinMode& mode, std::unique_ptr<CSkinMode>& holder)
{
    // Without an open skin the mode and the holder stay as they are. The announcement comes after
    // the move, and `mode` is still valid then because the holder owns it.
    if (CSkin* skin = Project().Skin()) {
        holder = skin->TakeMode(mode);
        Announce(CProjectChange::ModeRemoved, &mode);
    }
}

// And back; a mode that cannot go back stays with the step.
void PutBack(std::unique_ptr<CSkinMode>& holder)
{
    CSkin* skin = Project().Skin();
    if (!skin || !holder)
        return;
    // Taken before the move, since the holder no longer gives the pointer once the skin owns the
    // mode.
    CSkinMode* mode = holder.get();
    try {
        skin->PutMode(std::move(holder));
    } catch (const CMyException& e) {
        EndHistory(e);
        return;
    }
    Announce(CProjectChange::ModeAdded, mode);
}

} // namespace

// --- Control states

CControlSnapshot CControlSnapshot::Of(const CSkinControl& control)
{
    CControlSnapshot s;
    s.stored = control.CaptureState();
    s.placed = control.IsPlaced();
    s.hasPosition = control.HasPosition();
    // The place in the mode's placed list is part of the state, so undoing a removal puts the
    // control back at its old index; -1 stands for a control that is not placed.
    s.placedIndex = s.placed ? PlacedIndex(control.GetMode(), control) : -1;
    return s;
}

void CControlSnapshot::ApplyTo(CSkinControl& control) const
{
    // The placed list is touched only when the control's presence or index differs, so restoring a
    // plain property change leaves the list alone.
    if (control.IsPlaced() != placed || (placed && PlacedIndex(control.GetMode(), control) != placedIndex))
        SetPlacedAt(control.GetMode(), control, placed, placedIndex);
    control.RestoreState(stored);
    control.SetHasPosition(hasPosition);
}

bool EditControls(const std::vector<CSkinControl*>& controls, const std::function<void()>& edit, int mergeId,
                  const QString& name)
{
    // The edit is made directly on the controls, between two snapshots of each; the step is built
    // from the difference. All the controls that `edit` may change have to be in `controls`, or
    // their changes are neither undoable nor rolled back when it throws.
    std::vector<CControlSnapshot> before;
    before.reserve(controls.size());
    for (const CSkinControl* control : controls)
        before.push_back(CControlSnapshot::Of(*control));
    try {
        edit();
    } catch (const CMyException&) {
        // Backwards, so that places in the placed list come back in order.
        for (std::size_t i = controls.size(); i-- > 0;)
            before[i].ApplyTo(*controls[i]);
        throw;
    }
    std::vector<CControlsStep::SChange> changes;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        CControlSnapshot after = CControlSnapshot::Of(*controls[i]);
        if (after != before[i])
            changes.push_back({controls[i], before[i], std::move(after)});
    }
    // An edit that changed nothing leaves no entry in the history, and the caller learns of it by
    // the false result.
    if (changes.empty())
        return false;
    QString text = name;
    // A name can be derived for a single control only; an edit of several without a name gets an
    // empty text.
    if (text.isEmpty() && changes.size() == 1)
        text = CControlsStep::NameOf(*changes[0].control, changes[0].before, changes[0].after);
    // Pushing runs redo at once. The controls already hold the `after` state, so this first run
    // sets the same values again, and it is what sends the announcements.
    PushStep(new CControlsStep(std::move(changes), mergeId, text));
    return true;
}

bool EditControl(CSkinControl& control, const std::function<void()>& edit, int mergeId, const QString& name)
{
    return EditControls({&control}, edit, mergeId, name);
}

// --- Controls

CControlsStep::CControlsStep(std::vector<SChange> changes, int mergeId, const QString& name)
    : m_changes(std::move(changes)), m_mergeId(mergeId)
{
    setText(name);
}

QString CControlsStep::NameOf(const CSkinControl& control, const CControlSnapshot& before,
                              const CControlSnapshot& after)
{
    const QString id = Q(control.GetId());
    // The first difference found names the step, in the order placing, rectangle, lock, other
    // properties: a control that was placed and also moved reads "Place".
    if (before.placed != after.placed)
        return (after.placed ? QStringLiteral("Place %1") : QStringLiteral("Remove %1")).arg(id);
    const CRect& from = before.stored.rect;
    const CRect& to = after.stored.rect;
    if (from != to) {
        // Equal width and height mean a move: left 10, right 50 to left 20, right 60 is 40 wide
        // both times. With left 10, right 60 the width becomes 50 and the step is a resize.
        const bool sameSize =
            from.right - from.left == to.right - to.left && from.bottom - from.top == to.bottom - to.top;
        return (sameSize ? QStringLiteral("Move %1") : QStringLiteral("Resize %1")).arg(id);
    }
    if (before.stored.locked != after.stored.locked)
        return (after.stored.locked ? QStringLiteral("Lock %1") : QStringLiteral("Unlock %1")).arg(id);
    return QStringLiteral("Change properties of %1").arg(id);
}

namespace {

void ApplyChange(CSkinControl& control, const CControlSnapshot& from, const CControlSnapshot& to)
{
    to.ApplyTo(control);
    // One announcement goes out per control, with the kind chosen in the same order as in NameOf.
    // Undo passes the snapshots swapped, so undoing a placing is announced as a removal.
    CProjectChange::Kind kind = CProjectChange::ControlProperties;
    if (from.placed != to.placed)
        kind = to.placed ? CProjectChange::ControlPlaced : CProjectChange::ControlRemoved;
    else if (from.stored.rect != to.stored.rect)
        kind = CProjectChange::ControlRect;
    else if (from.stored.locked != to.stored.locked)
        kind = CProjectChange::ControlLocked;
    Announce(kind, dynamic_cast<CSkinMode*>(&control.GetMode()), &control);
}

} // namespace

void CControlsStep::redo()
{
    for (const SChange& c : m_changes)
        ApplyChange(*c.control, c.before, c.after);
}

void CControlsStep::undo()
{
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
        ApplyChange(*it->control, it->after, it->before);
}

bool CControlsStep::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const CControlsStep*>(other);
    if (!next || next->m_changes.size() != m_changes.size())
        return false;
    // Merging needs the same controls in the same order, and the next step must start exactly
    // where this one ended; otherwise undoing the merged step would skip a change made in between.
    for (std::size_t i = 0; i < m_changes.size(); ++i)
        if (next->m_changes[i].control != m_changes[i].control || next->m_changes[i].before != m_changes[i].after)
            return false;
    bool back = true;
    for (std::size_t i = 0; i < m_changes.size(); ++i) {
        // `before` stays, so moves from 10 to 11 and from 11 to 12 become one step from 10 to 12.
        // The assignment comes ahead of the test, so every control is updated even once `back` is
        // false.
        m_changes[i].after = next->m_changes[i].after;
        back = back && m_changes[i].after == m_changes[i].before;
    }
    // Nudged back to where it started: no step at all.
    setObsolete(back);
    return true;
}

// --- Modes

CAddModeStep::CAddModeStep(std::unique_ptr<CSkinMode> mode) : m_owned(std::move(mode)), m_mode(m_owned.get())
{
    // Uses m_mode because the `mode` parameter has been moved from. The initialisation of m_mode
    // reads m_owned, so m_owned must be declared first in the class.
    setText(QStringLiteral("Add mode %1").arg(Q(m_mode->Id())));
}

CAddModeStep::~CAddModeStep() = default;

// The step owns the mode only while it is undone; after redo the skin owns it and m_mode is just a
// pointer to it.
void CAddModeStep::redo() { PutBack(m_owned); }

void CAddModeStep::undo() { TakeOut(*m_mode, m_owned); }

CRemoveModeStep::CRemoveModeStep(CSkinMode& mode) : m_mode(&mode)
{
    setText(QStringLiteral("Remove mode %1").arg(Q(mode.Id())));
}

CRemoveModeStep::~CRemoveModeStep() = default;

void CRemoveModeStep::redo()
{
    CSkin* skin = Project().Skin();
    if (!skin)
        return;
    const std::string folder = JoinPath(skin->BitmapsFolder(), m_mode->SavedId());
    // Noted on each redo, so that undo insists on the folder only if the mode had one when it was
    // removed. An empty folder key counts as having none.
    m_hadFolder = !ModeFolderKey(m_mode->SavedId()).empty() && FileExists(folder);
    TakeOut(*m_mode, m_owned);
}

void CRemoveModeStep::undo()
{
    CSkin* skin = Project().Skin();
    if (!skin || !m_owned)
        return;
    // The mode's control images are files in its folder: without them it would
    // come back with default images in place of the author's.
    const std::string folder = JoinPath(skin->BitmapsFolder(), m_mode->SavedId());
    if (m_hadFolder && !FileExists(folder)) {
        EndHistory(QStringLiteral("Undo history ends here: the images of mode %1 are no longer on disk (%2).")
                       .arg(Q(m_mode->Id()), Q(folder)));
        // The mode stays with the step and goes when the history is cleared.
        return;
    }
    PutBack(m_owned);
}

CRenameModeStep::CRenameModeStep(CSkinMode& mode, std::string newId)
    : m_mode(mode), m_oldId(mode.Id()), m_newId(std::move(newId))
{
    setText(QStringLiteral("Rename mode %1 to %2").arg(Q(m_oldId), Q(m_newId)));
}

void CRenameModeStep::Rename(const std::string& id)
{
    CSkin* skin = Project().Skin();
    if (!skin)
        return;
    try {
        // The current ID is read from the mode at this point, so the same code serves redo and
        // undo. If the skin refuses the new ID, no rename is announced.
        skin->RenameMode(m_mode.Id(), id);
    } catch (const CMyException& e) {
        EndHistory(e);
        return;
    }
    Announce(CProjectChange::ModeRenamed, &m_mode);
}

void CRenameModeStep::redo() { Rename(m_newId); }

void CRenameModeStep::undo() { Rename(m_oldId); }

CDesignOriginStep::CDesignOriginStep(CSkinMode& mode, std::optional<CDesignOrigin> origin)
    : m_mode(mode), m_old(mode.DesignOrigin()), m_new(std::move(origin))
{
    setText(QStringLiteral("Follow the design in mode %1").arg(Q(mode.Id())));
}

// Nothing shows it: only the next update reads it.
void CDesignOriginStep::redo() { m_mode.SetDesignOrigin(m_new); }

void CDesignOriginStep::undo() { m_mode.SetDesignOrigin(m_old); }

CModeViewStep::CModeViewStep(CSkinMode& mode, ColorRef label, ColorRef selectedLabel)
    : m_mode(mode), m_old{mode.LabelColor(), mode.SelLabelColor()}, m_new{label, selectedLabel}
{
    // The old colours were read from the mode just above, so the step has to be created before the
    // mode is changed. In both arrays index 0 is the label and 1 the selected label.
    setText(QStringLiteral("Change view of mode %1").arg(Q(mode.Id())));
}

void CModeViewStep::Apply(const ColorRef (&colours)[2])
{
    m_mode.SetLabelColor(colours[0]);
    m_mode.SetSelLabelColor(colours[1]);
    Announce(CProjectChange::ModeView, &m_mode);
}

void CModeViewStep::redo() { Apply(m_new); }

void CModeViewStep::undo() { Apply(m_old); }

// --- Skin properties

namespace {

const char* FieldName(CSkinPropertyStep::Field field)
{
    switch (field) {
    case CSkinPropertyStep::Id:
        return "skin ID";
    case CSkinPropertyStep::Copyright:
        return "copyright";
    case CSkinPropertyStep::Description:
        return "description";
    case CSkinPropertyStep::Version:
        return "version";
    }
    return "";
}

} // namespace

std::string CSkinPropertyStep::Get(Field field)
{
    const CSkin* skin = Project().Skin();
    if (!skin)
        return {};
    switch (field) {
    case Id:
        return skin->Id();
    case Copyright:
        return skin->Copyright();
    case Description:
        return skin->Description();
    case Version:
        return skin->Version();
    }
    return {};
}

CSkinPropertyStep::CSkinPropertyStep(Field field, std::string value)
    : m_field(field), m_old(Get(field)), m_new(std::move(value))
{
    // The old value comes from the skin at construction, so the step must be built before the
    // field is changed; without an open skin it is empty.
    setText(QStringLiteral("Change %1").arg(QString::fromLatin1(FieldName(field))));
}

void CSkinPropertyStep::Apply(const std::string& value)
{
    CSkin* skin = Project().Skin();
    if (!skin)
        return;
    switch (m_field) {
    case Id:
        skin->SetId(value);
        break;
    case Copyright:
        skin->SetCopyright(value);
        break;
    case Description:
        skin->SetDescription(value);
        break;
    case Version:
        skin->SetVersion(value);
        break;
    }
    Announce(CProjectChange::SkinProperties, nullptr);
}

void CSkinPropertyStep::redo() { Apply(m_new); }

void CSkinPropertyStep::undo() { Apply(m_old); }

bool CSkinPropertyStep::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const CSkinPropertyStep*>(other);
    if (!next || next->m_field != m_field)
        return false;
    // Only the new value is taken over: "a" to "ab" and "ab" to "abc" become "a" to "abc", and one
    // undo brings back "a". If the text ends up as it began, the step is marked obsolete and the
    // stack drops it.
    m_new = next->m_new;
    setObsolete(m_new == m_old);
    return true;
}
