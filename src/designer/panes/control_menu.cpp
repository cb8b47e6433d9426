#include "panes/control_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "controls/skin_control.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "shell/command_state.h"
#include "shell/command_table.h"
#include "shell/edit_commands.h"
#include "shell/image_commands.h"
#include "shell/info_commands.h"
#include "shell/layout_commands.h"
#include "model/message_box.h"
#include "model/settings.h"

namespace ControlMenu {

namespace {

template <typename Command>
QAction* AddCommandItem(QMenu& menu, const QString& caption, const char* name, bool enabled)
{
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, [] { RunCommand(std::make_unique<Command>()); });
    return action;
}

void AddImageItems(QMenu& menu, bool enabled)
{
    menu.addSeparator();
    AddCommandItem<CLoadImageCommand>(menu, QStringLiteral("Load image..."), kLoadImage, enabled);
    AddCommandItem<CEditImageCommand>(menu, QStringLiteral("Edit image"), kEditImage, enabled);
}

} // namespace

void Build(QMenu& menu, CSkinControl& control, CSkinProject& project)
{
    const bool placed = control.IsPlaced();
    AddCommandItem<CControlInfoCommand>(menu, QStringLiteral("Info..."), kInfo, true);
    menu.addSeparator();
    AddCommandItem<CRemoveControlCommand>(menu, QStringLiteral("Remove"), kRemove, placed);
    QAction* lock = AddCommandItem<CLockControlCommand>(menu, QStringLiteral("Lock"), kLock, placed);
    lock->setCheckable(true);
    lock->setChecked(placed && control.IsLocked());
    AddCommandItem<CControlPropertiesCommand>(menu, QStringLiteral("Properties..."), kProperties,
                                              placed && control.HasProperties());
    AddCommandItem<COpenControlDirectoryCommand>(menu, QStringLiteral("Open directory"), kOpenDirectory,
                                                 placed && control.HasImages());
    AddImageItems(menu, placed && control.HasImages());
    menu.addSeparator();
    QMenu* arrange = menu.addMenu(QStringLiteral("&Arrange"));
    arrange->menuAction()->setObjectName(QString::fromLatin1(kArrange));
    for (const SArrangeItem& item : ArrangeItems()) {
        if (!item.id) {
            arrange->addSeparator();
            continue;
        }
        QAction* action = arrange->addAction(QString::fromUtf8(FindCommandEntry(item.id)->caption));
        action->setEnabled(CArrangeCommand(item.kind).IsEnabled());
        const CArrangeCommand::Kind kind = item.kind;
        QObject::connect(action, &QAction::triggered, [kind] { RunCommand(std::make_unique<CArrangeCommand>(kind)); });
    }

    QMenu* useImage = menu.addMenu(QStringLiteral("&Use image"));
    useImage->menuAction()->setObjectName(QString::fromLatin1(kUseImage));
    const bool enabled = CSettings::Instance().Display() != CSettings::ControlDisplay::Frames && control.HasImages();
    useImage->setEnabled(enabled);
    if (!enabled)
        return;
    auto* group = new QActionGroup(useImage);
    group->setExclusive(true);
    const std::string current = control.GetCurrentState();
    for (std::string_view state : control.GetDisplayStates()) {
        const QString name = QString::fromUtf8(state.data(), static_cast<qsizetype>(state.size()));
        QAction* item = useImage->addAction(name);
        item->setCheckable(true);
        item->setChecked(state == current);
        group->addAction(item);
        CSkinControl* target = &control;
        const std::string chosen(state);
        QObject::connect(item, &QAction::triggered, [target, chosen, &project] {
            target->SetCurrentState(chosen);
            project.Announce(
                {CProjectChange::ControlImage, dynamic_cast<CSkinMode*>(&target->GetMode()), target});
        });
    }
}

} // namespace ControlMenu
