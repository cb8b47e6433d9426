/*
 * Opens two modal dialogs on the host catalog: one about the mode's selected control, one for
 * choosing a control or a group. The second turns a group choice into a tree selection, and a
 * control choice into the mode's selected control, which it then announces; the editor is
 * repainted after either. Execute returns false when the mode or control it needs is absent, while
 * a dialog closed without a choice still counts as carried out.
 */
#include "shell/info_commands.h"

#include "catalog/host_catalog.h"
#include "controls/skin_control.h"
#include "document/skin_project.h"
#include "panes/control_info_dialog.h"
#include "panes/select_control_dialog.h"
#include "shell/command_state.h"
#include "shell/main_frame.h"
#include "model/message_box.h"
#include "model/settings.h"

bool CControlInfoCommand::IsEnabled() { return CommandState::HasSelected(); }
bool CSelectControlCommand::IsEnabled() { return CommandState::HasMode(); }

bool CControlInfoCommand::Execute()
{
    const CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    const CSkinControl* control = mode ? mode->SelectedControl() : nullptr;
    if (!control)
        return false;
    CControlInfoDialog dialog(CHostCatalog::Instance(), control->GetId(), Messages::ActiveOwner());
    dialog.exec();
    return true;
}

bool CSelectControlCommand::Execute()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    if (!mode)
        return false;
    const int grouping = CSettings::Instance().GroupControlsBy();
    CSelectControlDialog dialog(CHostCatalog::Instance(), grouping, Messages::ActiveOwner());
    dialog.exec();
    const std::optional<SelectZone>& choice = dialog.Choice();
    if (!choice)
        return true;

    CMainFrame* frame = CMainFrame::Instance();
    if (choice->IsGroup()) {
        if (frame)
            frame->SelectGroupPath(choice->groupPath);
    } else {
        // Placed or not, every catalog control is in the mode's control set.
        const auto& controls = mode->GetControlSet();
        const auto found = controls.find(choice->controlId);
        if (found == controls.end())
            return true;
        // Set before the announcement, so that whoever hears it already finds the new selection in
        // the mode.
        mode->SetSelectedControl(found->second.get());
        CSkinProject::Instance().AnnounceSelection(*mode);
    }
    if (frame)
        frame->InvalidateEditor();
    return true;
}
