/*
 * Answers short questions about the project, the current mode, the selection and the display
 * setting. Nothing is cached: each call asks the shared objects again, so an answer holds only
 * until the next change. The questions about a mode or a selected control need no check
 * beforehand, since a missing one gives false, or 1.0 for the zoom.
 */
#include "shell/command_state.h"

#include <vector>

#include "controls/skin_control.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "panes/layout_geometry.h"
#include "shell/main_frame.h"
#include "model/settings.h"

namespace CommandState {
namespace {

// Null without a current mode as well as without a selected control, which is why the tests below
// check it first.
CSkinControl* Selected()
{
    const CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    return mode ? mode->SelectedControl() : nullptr;
}

} // namespace

bool IsOpen() { return CSkinProject::Instance().IsOpen(); }
bool HasMode() { return CSkinProject::Instance().CurrentMode() != nullptr; }
bool HasSelected() { return Selected() != nullptr; }
bool IsPlaced() { return Selected() && Selected()->IsPlaced(); }
bool IsLocked() { return Selected() && Selected()->IsLocked(); }
bool HasPropertiesDialog() { return Selected() && Selected()->HasProperties(); }
bool HasImages() { return Selected() && Selected()->HasImages(); }

double Zoom()
{
    const CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    return mode ? mode->Zoom() : 1.0;
}

bool IsModified() { return CSkinProject::Instance().IsOpen() && CSkinProject::Instance().IsModified(); }
std::string ProjectName() { return CSkinProject::Instance().Name(); }

// `rect` is written only when the result is true. Controls covering (10,10)-(50,30) and
// (40,20)-(90,60) give (10,10)-(90,60).
bool SelectedPlacedRect(CRect& rect)
{
    const CSkinControl* control = Selected();
    if (!control || !control->IsPlaced())
        return false;
    // Several selected: the rectangle that holds them all.
    std::vector<CRect> rects{control->GetRect()};
    // The selected control may enter the list a second time here, which does not change the
    // bounding rectangle.
    for (const CSkinControl* c : CSkinProject::Instance().CurrentMode()->Selection())
        if (c->IsPlaced())
            rects.push_back(c->GetRect());
    rect = LayoutGeometry::BoundingRect(rects);
    return true;
}

bool ShowsImages()
{
    return CSettings::Instance().Display() == CSettings::ControlDisplay::Images;
}

// False while there is no main frame to ask.
bool TreeSelectionIsMode()
{
    const CMainFrame* frame = CMainFrame::Instance();
    return frame && frame->SelectedTreeItemIsMode();
}

} // namespace CommandState
