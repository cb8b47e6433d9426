/*
 * Looks up the selected control through project, skin and current mode, then offers the main
 * window's actions for it in a modal popup. A gap in that chain, or no main window, ends Execute
 * with false before a menu is built. The popup triggers the actions themselves, so no command is
 * run from here.
 */
#include "shell/control_menu_command.h"

#include <QMenu>

#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "model/message_box.h"
#include "panes/control_menu.h"
#include "shell/command_ids.h"
#include "shell/command_state.h"
#include "shell/layout_commands.h"
#include "shell/main_frame.h"

bool CControlMenuCommand::IsEnabled() { return CommandState::HasSelected(); }

bool CControlMenuCommand::Execute()
{
    CSkin* skin = CSkinProject::Instance().Skin();
    CSkinMode* mode = skin ? skin->CurrentMode() : nullptr;
    CSkinControl* control = mode ? mode->SelectedControl() : nullptr;
    if (!control)
        return false;
    CMainFrame* frame = CMainFrame::Instance();
    if (!frame)
        return false;
    // The menu shows the main window's own actions, up to date for this control.
    frame->UpdateState();
    ControlMenu::SActions actions{frame->Action(ID_EDIT_CONTROL_INFO), frame->Action(ID_EDIT_REMOVE_CONTROL),
                                  frame->Action(ID_EDIT_LOCK_CONTROL), frame->Action(ID_EDIT_CONTROL_PROPERTIES),
                                  frame->Action(ID_EDIT_OPEN_CONTROL_DIRECTORY), frame->Action(ID_EDIT_LOAD_IMAGE),
                                  frame->Action(ID_EDIT_EDIT_IMAGE), {}, {}};
    // An item with id 0 becomes a null entry, so the list keeps the length and order of
    // ArrangeItems.
    for (const SArrangeItem& item : ArrangeItems())
        actions.arrange.push_back(item.id ? frame->Action(item.id) : nullptr);
    // Paste is the Edit menu's: its letter is Properties' here.
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DUPLICATE})
        actions.clipboard.push_back(frame->Action(id));
    QMenu menu(Messages::ActiveOwner());
    menu.setObjectName(QStringLiteral("ControlMenu"));
    ControlMenu::Build(menu, *control, CSkinProject::Instance(), actions);
    // Blocks until the menu closes; a dismissed menu gives nullptr, and the editor is repainted
    // either way.
    QAction* chosen = menu.exec(m_point);
    frame->InvalidateEditor();
    return chosen != nullptr;
}
