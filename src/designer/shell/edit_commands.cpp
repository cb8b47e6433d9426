/*
 * Decides when the edit and view commands can run, and carries them out. The enabling rules read
 * the shared state: the open project, the tree selection, the selected control and the zoom. The
 * work looks its mode or control up again, from the CSkinProject singleton or the main frame, so a
 * command object holds no pointer to either. Project edits go through PushStep or EditControl to
 * reach the undo stack, while zoom and grid size are set directly. Adding and removing a single
 * control share one toggle command.
 */
#include "shell/edit_commands.h"

#include "shell/command_state.h"

#include <QDialog>
#include <QMessageBox>

#include "base/messages.h"
#include "base/text.h"
#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "document/skin_project.h"
#include "panes/add_mode_dialog.h"
#include "panes/body_editor_view.h"
#include "panes/body_editor_geometry.h"
#include "panes/mode_view_properties_dialog.h"
#include "panes/qt_control_ui.h"
#include "shell/layout_commands.h"
#include "shell/main_frame.h"
#include "model/message_box.h"
#include "model/project_document.h"
#include "model/settings.h"
#include "model/undo_steps.h"

using namespace CommandState;

// --- Enabling rules

bool CSkinPropertiesCommand::IsEnabled() { return IsOpen(); }
bool CAddModeCommand::IsEnabled() { return IsOpen(); }
bool CRemoveModeCommand::IsEnabled() { return IsOpen() && TreeSelectionIsMode(); }
bool CEditModeNameCommand::IsEnabled() { return IsOpen() && TreeSelectionIsMode(); }
// No tree selection is needed, because the command carries the ids it works with.
bool CRenameModeCommand::IsEnabled() { return IsOpen(); }
bool CTogglePlacementCommand::IsEnabled() { return HasSelected(); }
// For a selected control exactly one of add and remove is enabled. Both run the same toggle, so
// this rule is what gives each its direction.
bool CAddControlCommand::IsEnabled() { return HasSelected() && !IsPlaced(); }
bool CRemoveControlCommand::IsEnabled() { return HasSelected() && IsPlaced(); }
bool CLockControlCommand::IsEnabled() { return HasSelected() && IsPlaced(); }
bool CControlPropertiesCommand::IsEnabled() { return HasSelected() && IsPlaced() && HasPropertiesDialog(); }
bool COpenControlDirectoryCommand::IsEnabled() { return HasSelected() && IsPlaced() && HasImages(); }
// Body bitmaps show in layout too, so refreshing is useful in both views.
bool CRefreshCommand::IsEnabled() { return HasMode(); }
bool CModeViewPropertiesCommand::IsEnabled() { return HasMode(); }

bool CUndoCommand::IsEnabled()
{
    // There may be no document yet, so the pointer is tested before its stack is asked.
    CProjectDocument* document = CProjectDocument::Instance();
    return IsOpen() && document && document->UndoStack().canUndo();
}

bool CRedoCommand::IsEnabled()
{
    CProjectDocument* document = CProjectDocument::Instance();
    return IsOpen() && document && document->UndoStack().canRedo();
}

bool CUndoCommand::Execute()
{
    // The document is used without a test here, so this must run only while IsEnabled() holds. The
    // same goes for redo.
    CProjectDocument::Instance()->UndoStack().undo();
    return true;
}

bool CRedoCommand::Execute()
{
    CProjectDocument::Instance()->UndoStack().redo();
    return true;
}

bool CZoomCommand::IsEnabled()
{
    if (!HasMode())
        return false;
    switch (m_kind) {
    case ZoomIn:
        // The zoom doubles up to 32: at 16 the next step gives 32 and is allowed, at 32 it would
        // give 64 and is not.
        return Zoom() * 2 <= 32;
    case ZoomOut:
        // At 2 the next step gives 1 and is allowed; at 1 halving falls below 1 and is not.
        return Zoom() / 2 >= 1;
    case ZoomNormal:
        return Zoom() != 1;
    case SetFactor:
        return true;
    }
    // Reached only by a value outside the enum.
    return false;
}

// --- Work

namespace {

CSkin* OpenSkin() { return CSkinProject::Instance().Skin(); }

// Null both when there is no current mode and when that mode has nothing selected, so one test in
// the caller covers the two cases.
CSkinControl* SelectedControl()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    return mode ? mode->SelectedControl() : nullptr;
}

CMainFrame* Frame() { return CMainFrame::Instance(); }

} // namespace

bool CSkinPropertiesCommand::Execute()
{
    if (CMainFrame* frame = Frame())
        frame->SelectPropertiesItem();
    return true;
}

bool CAddModeCommand::Execute()
{
    CAddModeDialog dialog(CSkinProject::Instance(), Messages::ActiveOwner());
    // Cancelling, or accepting without a mode having been made, leaves the undo stack as it was.
    if (dialog.exec() != QDialog::Accepted || !dialog.NewMode())
        return false;
    PushStep(new CAddModeStep(dialog.TakeNewMode()));
    return true;
}

bool CRemoveModeCommand::Execute()
{
    if (Messages::Ask(Messages::Text(IDS_REMOVE_MODE_PROMPT).toStdString(), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return false;
    // The mode comes from the tree's selection, which need not be the current mode, and is looked
    // up only after the user has agreed.
    CMainFrame* frame = Frame();
    CSkinMode* mode = frame ? frame->SelectedTreeMode() : nullptr;
    if (!mode)
        return false;
    PushStep(new CRemoveModeStep(*mode));
    return true;
}

bool CEditModeNameCommand::Execute()
{
    if (CMainFrame* frame = Frame())
        frame->EditSelectedItemLabel();
    return true;
}

bool CRenameModeCommand::Execute()
{
    CSkin* skin = OpenSkin();
    CSkinMode* mode = skin ? skin->FindMode(m_oldId) : nullptr;
    // An old id that no longer names a mode ends the command quietly, without a message.
    if (!mode)
        return false;
    // The skin checks the new id (and trims it); the step records what it did.
    auto step = std::make_unique<CRenameModeStep>(*mode, Trim(m_newId));
    try {
        // The step was built while the mode still had its old id, and is pushed only once the
        // rename has succeeded. If the skin refuses the new id, the unique_ptr deletes the step
        // and no undo entry appears.
        skin->RenameMode(m_oldId, m_newId);
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.what());
        return false;
    }
    PushStep(step.release());
    return true;
}

bool CTogglePlacementCommand::Execute()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    // SelectedControl() reads the same current mode, so a control that is not null also means that
    // `mode` can be dereferenced below.
    CSkinControl* control = SelectedControl();
    if (!control)
        return false;
    try {
        // Both calls run inside one EditControl, so a single undo takes back the move and the
        // placement together.
        EditControl(*control, [&] {
            // A control placed for the first time moves where it can be seen, in the same step.
            PrepareFirstPlacement(*mode, *control);
            TogglePlacement(*mode, control->GetId());
        });
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.what());
        return false;
    }
    return true;
}

// Only right for a control that is not placed: on a placed one the toggle would remove it.
bool CAddControlCommand::Execute() { return RunCommand(std::make_unique<CTogglePlacementCommand>()); }
bool CRemoveControlCommand::Execute()
{
    // Several selected go together, as one step.
    if (SelectedPlacedControls().size() > 1)
        return RemoveSelectedControls();
    // With one placed control selected, the toggle removes it.
    return RunCommand(std::make_unique<CTogglePlacementCommand>());
}

bool CLockControlCommand::Execute()
{
    CSkinControl* control = SelectedControl();
    if (!control)
        return false;
    // The flag is flipped inside the callback, so the change falls within what EditControl
    // records.
    EditControl(*control, [control] { control->SetLocked(!control->IsLocked()); });
    return true;
}

bool CControlPropertiesCommand::Execute()
{
    CSkinControl* control = SelectedControl();
    if (!control)
        return false;
    // The dialog writes into the control on OK; the step keeps what was there before.
    CQtControlUi ui;
    EditControl(*control, [&] { control->ShowProperties(ui); });
    return true;
}

bool COpenControlDirectoryCommand::Execute()
{
    CSkinControl* control = SelectedControl();
    if (!control)
        return false;
    CQtControlUi ui;
    control->OpenImageFolder(ui);
    return true;
}

bool CZoomCommand::Execute()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    if (!mode)
        return false;
    // Working on a clamped whole number keeps halving and doubling exact: 8 goes to 16 or 4.
    const int z = BodyGeometry::ClampZoom(mode->Zoom());
    int next = z;
    switch (m_kind) {
    case ZoomIn:
        next = z * 2;
        break;
    case ZoomOut:
        next = z / 2;
        break;
    case ZoomNormal:
        next = 1;
        break;
    case SetFactor:
        next = BodyGeometry::ClampZoom(m_factor);
        break;
    }
    // Clamped once more, since doubling or halving can leave the range: 32 * 2 gives 64. The frame
    // is told only after the mode holds the new value.
    mode->SetZoom(static_cast<float>(BodyGeometry::ClampZoom(next)));
    if (CMainFrame* frame = Frame())
        frame->EditorZoomChanged();
    return true;
}

bool CRefreshCommand::Execute()
{
    CSkin* skin = OpenSkin();
    if (!skin)
        return false;
    std::vector<std::string> failures;
    {
        // The inner block ends the wait cursor before a message can be shown.
        CWaitCursor wait;
        failures = skin->RefreshAllImages();
    }
    // Announced even when some images failed, so that views pick up the ones that did load.
    CSkinProject::Instance().Announce({CProjectChange::ImagesRefreshed, CSkinProject::Instance().CurrentMode()});
    // The caller's list is replaced, not added to, and ends up empty on success. The pointer must
    // stay valid until the command has run.
    if (m_failures) {
        *m_failures = std::move(failures);
        return m_failures->empty();
    }
    if (!failures.empty()) {
        std::string text;
        // A blank line separates the failures, with none before the first: "a" and "b" become "a",
        // an empty line, then "b".
        for (const std::string& failure : failures)
            text += (text.empty() ? "" : "\n\n") + failure;
        Messages::ShowFailure(text);
        return false;
    }
    return true;
}

bool CModeViewPropertiesCommand::Execute()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    CModeViewPropertiesDialog dialog(CSkinProject::Instance().CurrentMode(), Messages::ActiveOwner());
    if (!mode || dialog.exec() != QDialog::Accepted)
        return false;
    // The grid belongs to the designer, not to the project: no undo step.
    if (CSettings::Instance().GridSize() != dialog.GridSize()) {
        CSettings::Instance().SetGridSize(dialog.GridSize());
        if (CMainFrame* frame = Frame())
            frame->InvalidateEditor();
    }
    // Both colours go into one step, and accepting the dialog with neither changed adds nothing to
    // the undo stack.
    if (dialog.LabelColour() != mode->LabelColor() || dialog.SelectedLabelColour() != mode->SelLabelColor())
        PushStep(new CModeViewStep(*mode, dialog.LabelColour(), dialog.SelectedLabelColour()));
    return true;
}
