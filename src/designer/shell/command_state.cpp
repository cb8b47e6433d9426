#include "shell/command_state.h"

#include "shell/main_frame.h"
#include "shell/settings.h"

namespace CommandState {

// Until the project model is wired in, no project is ever open.
bool IsOpen() { return false; }
bool HasMode() { return false; }
bool HasSelected() { return false; }
bool IsPlaced() { return false; }
bool IsLocked() { return false; }
bool HasPropertiesDialog() { return false; }
bool HasImages() { return false; }
double Zoom() { return 1.0; }
bool IsModified() { return false; }
std::string ProjectName() { return {}; }
bool SelectedPlacedRect(CRect&) { return false; }

bool ShowsImages()
{
    return CSettings::Instance().Number(CSettings::kShowControlImages, 0) == 1;
}

bool TreeSelectionIsMode()
{
    const CMainFrame* frame = CMainFrame::Instance();
    return frame && frame->SelectedTreeItemIsMode();
}

} // namespace CommandState
