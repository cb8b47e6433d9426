#include "shell/command_table.h"

#include <iterator>

#include "shell/command_ids.h"
#include "shell/compile_commands.h"
#include "shell/edit_commands.h"
#include "shell/image_commands.h"
#include "shell/info_commands.h"
#include "shell/layout_commands.h"
#include "shell/project_commands.h"
#include "shell/skin_viewer_command.h"

namespace {

template <typename T>
std::unique_ptr<CCommand> Make()
{
    return std::make_unique<T>();
}

template <CZoomCommand::Kind kind>
std::unique_ptr<CCommand> MakeZoom()
{
    return std::make_unique<CZoomCommand>(kind);
}

template <CArrangeCommand::Kind kind>
std::unique_ptr<CCommand> MakeArrange()
{
    return std::make_unique<CArrangeCommand>(kind);
}

const CommandEntry kTable[] = {
    {ID_FILE_NEW_PROJECT, "New project", "New project", &Make<CNewProjectCommand>},
    {ID_FILE_OPEN_PROJECT, "Open project", "Open project", &Make<COpenProjectCommand>},
    {ID_FILE_SAVE_PROJECT, "Save the project", "Save the project", &Make<CSaveProjectCommand>},
    {ID_FILE_SAVE_PROJECT_AS, "Save the project with a new name", nullptr, &Make<CSaveProjectAsCommand>},
    {ID_FILE_CLOSE_PROJECT, "Close current project", "Close current project", &Make<CCloseProjectCommand>},
    {ID_FILE_COMPILE_PROJECT, "Compile project", "Compile project", &Make<CCompileCommand>},
    {ID_FILE_PREVIEW, "View compiled skin in Auralis", nullptr, &Make<CPreviewCommand>},
    {ID_EDIT_UNDO, "Undo the last action", "Undo", &Make<CUndoCommand>},
    {ID_EDIT_REDO, "Redo the previously undone action", "Redo", &Make<CRedoCommand>},
    {ID_EDIT_SKIN_PROPERTIES, "Show skin properties", "Show skin properties", &Make<CSkinPropertiesCommand>},
    {ID_EDIT_ADD_MODE, "Add skin mode", "Add skin mode", &Make<CAddModeCommand>},
    {ID_EDIT_REMOVE_MODE, "Remove selected skin mode", "Remove selected skin mode", &Make<CRemoveModeCommand>},
    {ID_EDIT_RENAME_MODE, "Rename selected skin mode", "Rename selected skin mode", &Make<CEditModeNameCommand>},
    {ID_EDIT_CONTROL_INFO, "Show informational dialog for the control", "Control information",
     &Make<CControlInfoCommand>},
    {ID_EDIT_ADD_CONTROL, "Add selected control", "Add selected control", &Make<CAddControlCommand>},
    {ID_EDIT_REMOVE_CONTROL, "Remove selected control", "Remove selected control", &Make<CRemoveControlCommand>},
    {ID_EDIT_LOCK_CONTROL, "Lock control size and position", "Lock control size and position",
     &Make<CLockControlCommand>},
    {ID_EDIT_CONTROL_PROPERTIES, "Control properties", "Control properties", &Make<CControlPropertiesCommand>},
    {ID_EDIT_OPEN_CONTROL_DIRECTORY, "Open directory of bitmaps for the selected control",
     "Open directory of bitmaps for the selected control", &Make<COpenControlDirectoryCommand>},
    {ID_EDIT_SELECT_CONTROL, "Select the control by clicking a Auralis image",
     "Select the control by clicking a Auralis image", &Make<CSelectControlCommand>},
    {ID_EDIT_OPTIONS, "Change the designer's options, such as the image editor", nullptr, &Make<COptionsCommand>},
    {ID_EDIT_SELECT_ALL_CONTROLS, "Select every unlocked control of the mode", nullptr,
     &Make<CSelectAllControlsCommand>},
    {ID_ARRANGE_ALIGN_LEFT, "Align the left edges to the first selected control", nullptr,
     &MakeArrange<CArrangeCommand::AlignLeft>},
    {ID_ARRANGE_ALIGN_RIGHT, "Align the right edges to the first selected control", nullptr,
     &MakeArrange<CArrangeCommand::AlignRight>},
    {ID_ARRANGE_ALIGN_TOP, "Align the top edges to the first selected control", nullptr,
     &MakeArrange<CArrangeCommand::AlignTop>},
    {ID_ARRANGE_ALIGN_BOTTOM, "Align the bottom edges to the first selected control", nullptr,
     &MakeArrange<CArrangeCommand::AlignBottom>},
    {ID_ARRANGE_ALIGN_HCENTRE, "Centre the controls horizontally on the first selected one", nullptr,
     &MakeArrange<CArrangeCommand::AlignHCentre>},
    {ID_ARRANGE_ALIGN_VCENTRE, "Centre the controls vertically on the first selected one", nullptr,
     &MakeArrange<CArrangeCommand::AlignVCentre>},
    {ID_ARRANGE_DISTRIBUTE_H, "Leave equal gaps between the controls from left to right", nullptr,
     &MakeArrange<CArrangeCommand::DistributeHorizontally>},
    {ID_ARRANGE_DISTRIBUTE_V, "Leave equal gaps between the controls from top to bottom", nullptr,
     &MakeArrange<CArrangeCommand::DistributeVertically>},
    {ID_ARRANGE_SAME_WIDTH, "Give the controls the width of the first selected one", nullptr,
     &MakeArrange<CArrangeCommand::SameWidth>},
    {ID_ARRANGE_SAME_HEIGHT, "Give the controls the height of the first selected one", nullptr,
     &MakeArrange<CArrangeCommand::SameHeight>},
    {ID_ARRANGE_SAME_SIZE, "Give the controls the size of the first selected one", nullptr,
     &MakeArrange<CArrangeCommand::SameSize>},
    {ID_VIEW_ZOOM_IN, "Zoom in", "Zoom in", &MakeZoom<CZoomCommand::ZoomIn>},
    {ID_VIEW_ZOOM_OUT, "Zoom out", "Zoom out", &MakeZoom<CZoomCommand::ZoomOut>},
    {ID_VIEW_ZOOM_NORMAL, "Zoom to normal", "Zoom to normal", &MakeZoom<CZoomCommand::ZoomNormal>},
    {ID_VIEW_REFRESH, "Reload bitmaps for all controls and refresh the body editor view", "Refresh body editor view",
     &Make<CRefreshCommand>},
    {ID_VIEW_MODE_VIEW_PROPERTIES, nullptr, nullptr, &Make<CModeViewPropertiesCommand>},
    {ID_VIEW_SKIN_VIEWER, "Compile the project and show the skin file as Auralis draws it, without Auralis", nullptr,
     &Make<CSkinViewerCommand>},
    // Handled by the main window itself.
    {ID_VIEW_SHOW_FRAMES, "Show controls as frames (layout)", "Show controls as frames (layout)", nullptr},
    {ID_VIEW_SHOW_IMAGES, "Show control images (preview)", "Show control images (preview)", nullptr},
    {ID_VIEW_SNAP_TO_GUIDES, "Snap dragged controls to the body, other controls and the grid", nullptr, nullptr},
    {ID_VIEW_SHOW_GRID, "Show the grid that dragged controls snap to", nullptr, nullptr},
    {ID_VIEW_GROUP_BY_INTERFACE, "Group controls in the skin tree according to Auralis's interface", nullptr, nullptr},
    {ID_VIEW_GROUP_BY_TYPE, "Group controls in the skin tree by type", nullptr, nullptr},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar", "Toggle ToolBar", nullptr},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar", "Toggle StatusBar", nullptr},
    {ID_HELP_TUTORIAL, "Open tutorial", nullptr, nullptr},
    {ID_APP_ABOUT, "Display program information, version number and copyright", "About", nullptr},
    {ID_APP_EXIT, "Quit the application; prompts to save documents", "Exit", nullptr},
};

} // namespace

const CommandEntry* CommandTableBegin() { return std::begin(kTable); }
const CommandEntry* CommandTableEnd() { return std::end(kTable); }

const CommandEntry* FindCommandEntry(int id)
{
    for (const CommandEntry& entry : kTable)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

std::unique_ptr<CCommand> CreateCommand(int id)
{
    const CommandEntry* entry = FindCommandEntry(id);
    return entry && entry->create ? entry->create() : nullptr;
}
