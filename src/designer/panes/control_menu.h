#pragma once

#include <string_view>
#include <vector>

#include <QString>

class QAction;
class QMenu;
class QWidget;
class CSkinControl;
class CSkinProject;

// The control context menu: Info, Remove, Lock, Properties, Open directory,
// Load image and Edit image, the Arrange sub-menu for the selection and the
// "Use image" sub-menu of the control's display states.
namespace ControlMenu {

// Object names of the menu's actions, so that callers and tests can find them in menu->actions().
inline constexpr const char* kInfo = "ControlInfo";
inline constexpr const char* kRemove = "ControlRemove";
inline constexpr const char* kLock = "ControlLock";
inline constexpr const char* kProperties = "ControlProperties";
inline constexpr const char* kOpenDirectory = "ControlOpenDirectory";
inline constexpr const char* kUseImage = "ControlUseImage";
inline constexpr const char* kLoadImage = "ControlLoadImage";
inline constexpr const char* kEditImage = "ControlEditImage";
inline constexpr const char* kArrange = "ControlArrange";

// The commands' actions the menu shows, the same ones the main window's menus
// show: Info, Remove, Lock, Properties, Open directory, Load image and Edit image,
// and the Arrange items in their order (nullptr stands for a separator).
struct SActions {
    QAction* info = nullptr;
    QAction* remove = nullptr;
    QAction* lock = nullptr;
    QAction* properties = nullptr;
    QAction* openDirectory = nullptr;
    QAction* loadImage = nullptr;
    QAction* editImage = nullptr;
    std::vector<QAction*> arrange;
    std::vector<QAction*> clipboard; // cut, copy, paste, duplicate
};

// The caption of an image state in the "Use image" menus ("D&isabled and checked"
// for disabled_checked); a state without one shows its name.
QString StateCaption(std::string_view state);

// Fills `menu` for `control` of `project` (the selected control) with `actions`
// and the control's own display states.
void Build(QMenu& menu, CSkinControl& control, CSkinProject& project, const SActions& actions);

} // namespace ControlMenu
