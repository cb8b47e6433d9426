#include "shell/edit_commands.h"

#include "shell/command_state.h"

#include <QDialog>
#include <QMessageBox>

#include "base/messages.h"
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
#include "shell/message_box.h"

using namespace CommandState;

// --- Enabling rules

bool CSkinPropertiesCommand::IsEnabled() { return IsOpen(); }
bool CAddModeCommand::IsEnabled() { return IsOpen(); }
bool CRemoveModeCommand::IsEnabled() { return IsOpen() && TreeSelectionIsMode(); }
bool CEditModeNameCommand::IsEnabled() { return IsOpen() && TreeSelectionIsMode(); }
bool CRenameModeCommand::IsEnabled() { return IsOpen(); }
bool CTogglePlacementCommand::IsEnabled() { return HasSelected(); }
bool CAddControlCommand::IsEnabled() { return HasSelected() && !IsPlaced(); }
bool CRemoveControlCommand::IsEnabled() { return HasSelected() && IsPlaced(); }
bool CLockControlCommand::IsEnabled() { return HasSelected() && IsPlaced(); }
bool CControlPropertiesCommand::IsEnabled() { return HasSelected() && IsPlaced() && HasPropertiesDialog(); }
bool COpenControlDirectoryCommand::IsEnabled() { return HasSelected() && IsPlaced() && HasImages(); }
bool CRefreshCommand::IsEnabled() { return HasMode() && ShowsImages(); }
bool CModeViewPropertiesCommand::IsEnabled() { return HasMode(); }

bool CZoomCommand::IsEnabled()
{
    if (!HasMode())
        return false;
    switch (m_kind) {
    case ZoomIn:
        return Zoom() * 2 <= 32;
    case ZoomOut:
        return Zoom() / 2 >= 1;
    case ZoomNormal:
        return Zoom() != 1;
    case SetFactor:
        return true;
    }
    return false;
}

// --- Work

namespace {

CSkin* OpenSkin() { return CSkinProject::Instance().Skin(); }

CSkinControl* SelectedControl()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    return mode ? mode->SelectedControl() : nullptr;
}

void MarkModified() { CSkinProject::Instance().SetModified(true); }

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
    CAddModeDialog dialog(Messages::ActiveOwner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (CMainFrame* frame = Frame())
        frame->SelectTreeItemOf(dialog.NewMode(), true);
    return true;
}

bool CRemoveModeCommand::Execute()
{
    if (Messages::Ask(Messages::Text(IDS_REMOVE_MODE_PROMPT).toStdString(), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return false;
    CMainFrame* frame = Frame();
    CSkin* skin = OpenSkin();
    if (!frame || !skin)
        return false;
    const std::string id = frame->TakeSelectedModeItem();
    try {
        skin->RemoveMode(id);
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.what());
        return false;
    }
    MarkModified();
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
    if (!skin)
        return false;
    try {
        skin->RenameMode(m_oldId, m_newId);
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.what());
        return false;
    }
    MarkModified();
    return true;
}

bool CTogglePlacementCommand::Execute()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    CSkinControl* control = SelectedControl();
    if (!control)
        return false;
    try {
        PrepareFirstPlacement(*mode, *control);
        TogglePlacement(*mode, control->GetId());
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.what());
        return false;
    }
    MarkModified();
    if (CMainFrame* frame = Frame()) {
        frame->InvalidateEditor();
        frame->MarkSelectedControlItem();
    }
    return true;
}

bool CAddControlCommand::Execute() { return RunCommand(std::make_unique<CTogglePlacementCommand>()); }
bool CRemoveControlCommand::Execute() { return RunCommand(std::make_unique<CTogglePlacementCommand>()); }

bool CLockControlCommand::Execute()
{
    CSkinControl* control = SelectedControl();
    if (!control)
        return false;
    control->SetLocked(!control->IsLocked());
    MarkModified();
    return true;
}

bool CControlPropertiesCommand::Execute()
{
    CSkinControl* control = SelectedControl();
    if (!control)
        return false;
    CQtControlUi ui;
    if (control->ShowProperties(ui)) {
        MarkModified();
        if (CMainFrame* frame = Frame())
            frame->InvalidateEditor();
    }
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
        CWaitCursor wait;
        failures = skin->RefreshAllImages();
    }
    if (CMainFrame* frame = Frame()) {
        // A body bitmap edited outside may have another size: lay the editor out for it again.
        if (CBodyEditorView* editor = frame->BodyEditor(); editor && editor->isVisible())
            editor->ModeChanged();
        frame->InvalidateEditor();
    }
    if (!failures.empty()) {
        std::string text;
        for (const std::string& failure : failures)
            text += (text.empty() ? "" : "\n\n") + failure;
        Messages::ShowFailure(text);
        return false;
    }
    return true;
}

bool CModeViewPropertiesCommand::Execute()
{
    CModeViewPropertiesDialog dialog(Messages::ActiveOwner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (CMainFrame* frame = Frame())
        frame->EditorModeViewChanged();
    return true;
}
