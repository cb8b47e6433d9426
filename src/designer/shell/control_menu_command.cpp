#include "shell/control_menu_command.h"

#include <QMenu>

#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "model/message_box.h"
#include "panes/control_menu.h"
#include "shell/command_state.h"
#include "shell/main_frame.h"

bool CControlMenuCommand::IsEnabled() { return CommandState::HasSelected(); }

bool CControlMenuCommand::Execute()
{
    CSkin* skin = CSkinProject::Instance().Skin();
    CSkinMode* mode = skin ? skin->CurrentMode() : nullptr;
    CSkinControl* control = mode ? mode->SelectedControl() : nullptr;
    if (!control)
        return false;
    QMenu menu(Messages::ActiveOwner());
    menu.setObjectName(QStringLiteral("ControlMenu"));
    ControlMenu::Build(menu, *control, CSkinProject::Instance());
    QAction* chosen = menu.exec(m_point);
    if (CMainFrame* frame = CMainFrame::Instance())
        frame->InvalidateEditor();
    return chosen != nullptr;
}
