/*
 * Fills a popup menu with the actions on one skin mode and shows it at a screen point. Loading a
 * bitmap works on the mode handed in, while renaming and removing go through commands that are
 * given no mode.
 */
#include "panes/mode_menu.h"

#include <QAction>
#include <QMenu>

#include "shell/command_state.h"
#include "shell/edit_commands.h"
#include "shell/image_commands.h"
#include "model/message_box.h"

namespace ModeMenu {

void Build(QMenu& menu, CSkinMode& mode)
{
    QAction* load = menu.addAction(QStringLiteral("&Load body bitmap..."));
    load->setObjectName(QString::fromLatin1(kLoadBody));
    // The lambda keeps this pointer, so the mode must still exist when the entry is triggered.
    CSkinMode* target = &mode;
    QObject::connect(load, &QAction::triggered, [target] { RunCommand(std::make_unique<CLoadBodyBitmapCommand>(target)); });
    menu.addSeparator();
    QObject::connect(menu.addAction(QStringLiteral("Re&name skin mode")), &QAction::triggered,
                     [] { RunCommandIfEnabled(std::make_unique<CEditModeNameCommand>()); });
    QObject::connect(menu.addAction(QStringLiteral("Remo&ve skin mode")), &QAction::triggered,
                     [] { RunCommandIfEnabled(std::make_unique<CRemoveModeCommand>()); });
}

} // namespace ModeMenu

bool CModeMenuCommand::IsEnabled() { return CommandState::IsOpen(); }

bool CModeMenuCommand::Execute()
{
    QMenu menu(Messages::ActiveOwner());
    menu.setObjectName(QStringLiteral("ModeMenu"));
    ModeMenu::Build(menu, m_mode);
    // True means that an entry was chosen; it says nothing about whether that entry's command
    // succeeded.
    return menu.exec(m_point) != nullptr;
}
