/*
 * Fills a control's context menu with the actions handed in and adds a "Use image" sub-menu made
 * from the control's own display states. The given actions are only named and placed here; new
 * ones are created just for the states. Picking a state first sets it on the control and then
 * announces the change through the project, so listeners find the new state already in place.
 */
#include "panes/control_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "controls/skin_control.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "model/settings.h"

namespace ControlMenu {

namespace {

void AddItem(QMenu& menu, QAction* action, const char* name)
{
    action->setObjectName(QString::fromLatin1(name));
    menu.addAction(action);
}

} // namespace

QString StateCaption(std::string_view state)
{
    // As the View menu's "Use images" items name them.
    static constexpr std::pair<std::string_view, const char*> kCaptions[] = {
        {ImageState::Normal, "&Normal"},
        {ImageState::Pressed, "&Pressed"},
        {ImageState::Hover, "&Hover"},
        {ImageState::Checked, "&Checked"},
        {ImageState::Disabled, "&Disabled"},
        {ImageState::HoverChecked, "H&over and checked"},
        {ImageState::DisabledChecked, "D&isabled and checked"},
        {ImageState::Selection, "&Selection"},
    };
    for (const auto& [name, caption] : kCaptions)
        if (name == state)
            return QString::fromUtf8(caption);
    // A string_view need not end in a zero byte, so the length goes along with the pointer.
    return QString::fromUtf8(state.data(), static_cast<qsizetype>(state.size()));
}

void Build(QMenu& menu, CSkinControl& control, CSkinProject& project, const SActions& actions)
{
    AddItem(menu, actions.info, kInfo);
    menu.addSeparator();
    // A null entry is skipped here, while in the Arrange list below it becomes a separator.
    for (QAction* action : actions.clipboard)
        if (action)
            menu.addAction(action);
    if (!actions.clipboard.empty())
        menu.addSeparator();
    AddItem(menu, actions.remove, kRemove);
    AddItem(menu, actions.lock, kLock);
    AddItem(menu, actions.properties, kProperties);
    AddItem(menu, actions.openDirectory, kOpenDirectory);
    menu.addSeparator();
    AddItem(menu, actions.loadImage, kLoadImage);
    AddItem(menu, actions.editImage, kEditImage);
    menu.addSeparator();
    QMenu* arrange = menu.addMenu(QStringLiteral("&Arrange"));
    arrange->menuAction()->setObjectName(QString::fromLatin1(kArrange));
    for (QAction* action : actions.arrange) {
        if (action)
            arrange->addAction(action);
        else
            arrange->addSeparator();
    }

    QMenu* useImage = menu.addMenu(QStringLiteral("&Use image"));
    useImage->menuAction()->setObjectName(QString::fromLatin1(kUseImage));
    const bool enabled = CSettings::Instance().Display() != CSettings::ControlDisplay::Frames && control.HasImages();
    // When images are not displayed or the control has none, the sub-menu stays in its place,
    // greyed out and without items.
    useImage->setEnabled(enabled);
    if (!enabled)
        return;
    auto* group = new QActionGroup(useImage);
    group->setExclusive(true);
    const std::string current = control.GetCurrentState();
    for (std::string_view state : control.GetDisplayStates()) {
        QAction* item = useImage->addAction(StateCaption(state));
        item->setCheckable(true);
        item->setChecked(state == current);
        group->addAction(item);
        CSkinControl* target = &control;
        // The lambda runs long after this loop, so it owns a copy of the state name instead of a
        // view. It holds the control by pointer and the project by reference, so both must outlive
        // the menu item.
        const std::string chosen(state);
        QObject::connect(item, &QAction::triggered, [target, chosen, &project] {
            target->SetCurrentState(chosen);
            project.Announce(
                {CProjectChange::ControlImage, dynamic_cast<CSkinMode*>(&target->GetMode()), target});
        });
    }
}

} // namespace ControlMenu
