#pragma once

class QMenu;
class QWidget;
class CSkinControl;
class CSkinProject;

// The control context menu: Info, Remove, Lock, Properties, Open directory,
// Load image and Edit image, the Arrange sub-menu for the selection and the
// "Use image" sub-menu of the control's display states.
namespace ControlMenu {

// Object names of the menu's actions, so that callers and tests can find them.
inline constexpr const char* kInfo = "ControlInfo";
inline constexpr const char* kRemove = "ControlRemove";
inline constexpr const char* kLock = "ControlLock";
inline constexpr const char* kProperties = "ControlProperties";
inline constexpr const char* kOpenDirectory = "ControlOpenDirectory";
inline constexpr const char* kUseImage = "ControlUseImage";
inline constexpr const char* kLoadImage = "ControlLoadImage";
inline constexpr const char* kEditImage = "ControlEditImage";
inline constexpr const char* kArrange = "ControlArrange";

// Fills `menu` for `control` of `project`; the chosen action carries itself out.
void Build(QMenu& menu, CSkinControl& control, CSkinProject& project);

} // namespace ControlMenu
