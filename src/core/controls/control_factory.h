#pragma once

#include <string>
#include <string_view>
#include <memory>
#include <span>
#include <vector>

#include "catalog/host_catalog.h"

class CControlMode;
class CSkinControl;
class CSkinFile;
class CXmlNode;

// The factory operations through which a skin mode builds its control set and
// fills its list of placed controls. The mode calls SaveToProject / WriteToSkin
// on its placed controls itself, in list order.

// A new control of the class that the catalog type selects.
std::unique_ptr<CSkinControl> CreateControl(CControlMode& mode, HostControlType type, std::string id);

// Creates one control per host catalog entry, in catalog order, of the class its
// type selects; an id already in the set keeps the first control. Call once,
// right after the mode is created. The second form takes the entries to use.
void BuildControlSet(CControlMode& mode);
void BuildControlSet(CControlMode& mode, std::span<const HostControlEntry> entries);

// The control with exactly this id (case-sensitive), or nullptr.
CSkinControl* FindControl(const CControlMode& mode, std::string_view id);

// True for the eight element names (exact case) that place a control, in project
// files and skin files alike.
bool IsControlElement(std::string_view name);

// Places and reads the controls named by the children of a project file's mode
// element, in document order. Only the eight control element names (exact case)
// are admitted; the class of the control found by id decides how the element is
// read. Unknown names, empty ids, ids not in the catalog and a control named a
// second time are skipped without a message.
void LoadPlacedControls(CControlMode& mode, const CXmlNode& modeElement);

// The same for a skin file's mode element; every placed control is also locked
// and its images are extracted into the mode image folder. With `skipped`, a line
// for every element left out and every image whose bitmap the file lacks.
void ImportPlacedControls(CControlMode& mode, const CXmlNode& modeElement, CSkinFile& skinFile,
                          const std::string& modeImageFolder, std::vector<std::string>* skipped = nullptr);

// Removes a placed control from the placed list, or adds an unplaced one at the
// end (shrunk to the body bitmap when it is larger). A fixed-size control that
// does not fit raises CMyException and stays unplaced. Unknown ids do nothing.
void TogglePlacement(CControlMode& mode, std::string_view id);

// Where `control` stands in the placed list, or -1 when it is not placed.
int PlacedIndex(const CControlMode& mode, const CSkinControl& control);

// Puts `control` back into the placed list at `index` (the end when past it), or
// takes it out, as undoing a placement or a removal does: no size check, no
// shrinking, the rectangle stays as it is. Nothing happens when it is there already.
void SetPlacedAt(CControlMode& mode, CSkinControl& control, bool placed, int index);

// RefreshImages on every placed control (many controls on a few threads at once; no
// control's refresh looks at another's images). A control whose image
// cannot be read does not stop the others: the load messages are returned (one
// per failing control, in list order) for the caller to show after it is done.
std::vector<std::string> RefreshAllImages(CControlMode& mode);

// SetCurrentState(name) on every placed control of the mode.
void ApplyStateToMode(CControlMode& mode, std::string_view name);

// True when the mode as a whole shows `name`: at least one placed control can show
// it, and every placed control that can shows it.
bool ModeShowsState(CControlMode& mode, std::string_view name);

// The state name of a "Use images" menu item: its text without "&", in lower
// case ("D&isabled_checked" gives "disabled_checked").
std::string StateFromMenuText(std::string_view itemText);
