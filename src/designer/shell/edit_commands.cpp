#include "shell/edit_commands.h"

#include "shell/command_state.h"

using namespace CommandState;

// --- Enabling rules

bool CSkinPropertiesCommand::IsEnabled() { return IsOpen(); }
bool CAddModeCommand::IsEnabled() { return IsOpen(); }
bool CRemoveModeCommand::IsEnabled() { return IsOpen() && TreeSelectionIsMode(); }
bool CEditModeNameCommand::IsEnabled() { return IsOpen() && TreeSelectionIsMode(); }
bool CRenameModeCommand::IsEnabled() { return IsOpen(); }
bool CTogglePlacementCommand::IsEnabled() { return HasSelected(); }
bool CAddControlCommand::IsEnabled() { return HasSelected() && !IsPlaced(); }
bool CRemoveControlCommand::IsEnabled() { return HasSelected() && IsPlaced(); }
bool CLockControlCommand::IsEnabled() { return HasSelected() && IsPlaced(); }
bool CControlPropertiesCommand::IsEnabled() { return HasSelected() && IsPlaced() && HasPropertiesDialog(); }
bool COpenControlDirectoryCommand::IsEnabled() { return HasSelected() && IsPlaced() && HasImages(); }
bool CRefreshCommand::IsEnabled() { return HasMode() && ShowsImages(); }
bool CModeViewPropertiesCommand::IsEnabled() { return HasMode(); }

bool CZoomCommand::IsEnabled()
{
    if (!HasMode())
        return false;
    switch (m_kind) {
    case ZoomIn:
        return Zoom() * 2 <= 32;
    case ZoomOut:
        return Zoom() / 2 >= 1;
    case ZoomNormal:
        return Zoom() != 1;
    case SetFactor:
        return true;
    }
    return false;
}

// --- Work. The skin tree and body editor fill these in; until then they do nothing.

bool CSkinPropertiesCommand::Execute() { return false; }
bool CAddModeCommand::Execute() { return false; }
bool CRemoveModeCommand::Execute() { return false; }
bool CEditModeNameCommand::Execute() { return false; }
bool CRenameModeCommand::Execute() { return false; }
bool CTogglePlacementCommand::Execute() { return false; }
bool CAddControlCommand::Execute() { return RunCommand(std::make_unique<CTogglePlacementCommand>()); }
bool CRemoveControlCommand::Execute() { return RunCommand(std::make_unique<CTogglePlacementCommand>()); }
bool CLockControlCommand::Execute() { return false; }
bool CControlPropertiesCommand::Execute() { return false; }
bool COpenControlDirectoryCommand::Execute() { return false; }
bool CZoomCommand::Execute() { return false; }
bool CRefreshCommand::Execute() { return false; }
bool CModeViewPropertiesCommand::Execute() { return false; }
