#pragma once

#include <string>

#include "base/geometry.h"

// The conditions the commands' enabling rules are built from. Each reads the open
// project and the main window as they are now and changes nothing.
namespace CommandState {

bool IsOpen();             // a project is open
bool HasMode();            // open, and the skin has a current mode
bool HasSelected();        // a current mode with a selected control
bool IsPlaced();           // the selected control is placed
bool IsLocked();           // the selected control is locked
bool HasPropertiesDialog(); // the selected control has a properties dialog
bool HasImages();          // the selected control has images
double Zoom();             // the current mode's zoom factor (1 without a mode)
bool ShowsImages();        // ShowControlImages is 1 (preview)
bool TreeSelectionIsMode(); // the skin tree's selected item is a mode
bool IsModified();         // the open project has unsaved changes
std::string ProjectName(); // the open project's name
// The selected control's rectangle when there is a selected, placed control;
// with several selected, the rectangle that holds every placed one.
bool SelectedPlacedRect(CRect& rect);

} // namespace CommandState
