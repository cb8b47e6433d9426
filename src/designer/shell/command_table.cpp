/*
 * Describes the commands in one constant table and turns a command id into a fresh command object.
 * A row joins the texts that menus, toolbar and keyboard show with a pointer to a function that
 * makes the command, so nothing is constructed while the table is only read. CreateCommand finds
 * the row through FindCommandEntry and calls that function; CommandTable hands out the same rows
 * for walking through them. The table is read-only and lives as long as the program, so pointers
 * and strings taken from it may be kept, and the three functions can be called in any order.
 */
#include "shell/command_table.h"


#include "shell/clipboard_commands.h"
#include "shell/command_ids.h"
#include "shell/compile_commands.h"
#include "shell/design_commands.h"
#include "shell/edit_commands.h"
#include "shell/image_commands.h"
#include "shell/info_commands.h"
#include "shell/layout_commands.h"
#include "shell/project_commands.h"
#include "shell/skin_viewer_command.h"

namespace {

// Gives command classes a function of one common signature, because a constructor has no address
// that the table's create column could hold. T must derive from CCommand and be constructible
// without arguments. Default arguments count: &Make<CCompileCommand> builds the command with
// silent false, so a compile from the menu also reports success, and
// &Make<CUpdateFromDesignCommand> builds it with quiet false. A command that needs another value
// takes a factory of its own, like the three below.
template <typename T>
std::unique_ptr<CCommand> Make()
{
    // The pointer to T becomes a pointer to CCommand on return, and the object is later deleted
    // through that base, which requires a virtual destructor in CCommand.
    return std::make_unique<T>();
}

// The kind is a template argument because create takes no parameters: whatever tells two rows of
// the same class apart has to be fixed at compile time. &MakeZoom<CZoomCommand::ZoomIn> and
// &MakeZoom<CZoomCommand::ZoomOut> are therefore two separate functions that build the same class
// with different kinds.
template <CZoomCommand::Kind kind>
std::unique_ptr<CCommand> MakeZoom()
{
    return std::make_unique<CZoomCommand>(kind);
}

// One class serves two rows: true belongs to ID_EDIT_LOCK_ALL and false to ID_EDIT_UNLOCK_ALL.
// Exchanging the two arguments would still compile and would reverse the menu items, so keep each
// flag in step with its caption.
template <bool lock>
std::unique_ptr<CCommand> MakeLockAll()
{
    return std::make_unique<CLockAllCommand>(lock);
}

// Serves the eleven ID_ARRANGE_ rows, one instantiation for each kind. A further arrangement needs
// a new kind and a new row, but no new factory. As with the lock pair, the compiler cannot tell
// whether a kind fits the id and caption beside it.
template <CArrangeCommand::Kind kind>
std::unique_ptr<CCommand> MakeArrange()
{
    return std::make_unique<CArrangeCommand>(kind);
}

// Adjacent string literals are joined at compile time, so a row holds a plain pointer to constant
// text and no string is built at run time: ICON("edit_cut") becomes
// ":/icons/toolbar/edit_cut.svg". The argument has to be a literal for this to work; a variable
// would not compile. The leading ":/" makes Qt look in its resource system instead of a folder on
// disk. The macro is undefined again right after the table, so that its short name cannot clash
// with other code.
#define ICON(name) ":/icons/toolbar/" name ".svg"

// Menus show the first shortcut; Ctrl+= is Ctrl++ without Shift on most keyboards.
const CommandEntry kTable[] = {
    {ID_FILE_NEW_PROJECT, "&New project...", "Ctrl+N", "New project", "New project", ICON("file_new_project"), false,
     &Make<CNewProjectCommand>},
    {ID_FILE_OPEN_PROJECT, "&Open project...", "Ctrl+O", "Open project", "Open project", ICON("file_open_project"),
     false, &Make<COpenProjectCommand>},
    {ID_FILE_SAVE_PROJECT, "&Save project", "Ctrl+S", "Save the project", "Save the project",
     ICON("file_save_project"), false, &Make<CSaveProjectCommand>},
    {ID_FILE_SAVE_PROJECT_AS, "Save project &As...", nullptr, "Save the project with a new name", nullptr, nullptr,
     false, &Make<CSaveProjectAsCommand>},
    {ID_FILE_CLOSE_PROJECT, "C&lose project", nullptr, "Close current project", "Close current project", nullptr,
     false, &Make<CCloseProjectCommand>},
    {ID_FILE_COMPILE_PROJECT, "&Compile project", "F7", "Compile project", "Compile project (F7)",
     ICON("file_compile_project"), false, &Make<CCompileCommand>},
    {ID_FILE_PREVIEW, "&Preview", "Ctrl+F5", "View compiled skin in Auralis", "Preview in Auralis (Ctrl+F5)",
     ICON("file_preview"), false, &Make<CPreviewCommand>},
    {ID_APP_EXIT, "E&xit", nullptr, "Quit the application; prompts to save documents", "Exit", nullptr, false,
     nullptr},

    {ID_EDIT_UNDO, "&Undo", "Ctrl+Z", "Undo the last action", "Undo", ICON("edit_undo"), false,
     &Make<CUndoCommand>},
    {ID_EDIT_REDO, "&Redo", "Ctrl+Shift+Z|Ctrl+Y", "Redo the previously undone action", "Redo", ICON("edit_redo"),
     false, &Make<CRedoCommand>},
    {ID_EDIT_CUT, "Cu&t", "Ctrl+X", "Cut the selected controls to the clipboard", "Cut", ICON("edit_cut"), false,
     &Make<CCutControlsCommand>},
    {ID_EDIT_COPY, "&Copy", "Ctrl+C", "Copy the selected controls with their properties and images", "Copy",
     ICON("edit_copy"), false, &Make<CCopyControlsCommand>},
    {ID_EDIT_PASTE, "&Paste", "Ctrl+V", "Paste controls into the current mode", "Paste", ICON("edit_paste"), false,
     &Make<CPasteControlsCommand>},
    {ID_EDIT_DUPLICATE, "&Duplicate to mode...", "Ctrl+D", "Copy the selected controls into another mode", nullptr,
     nullptr, false, &Make<CDuplicateControlsCommand>},
    {ID_EDIT_COPY_LAYOUT, "Copy &layout to mode...", nullptr,
     "Place every control of this mode that another mode lacks, at the same places", nullptr, nullptr, false,
     &Make<CCopyLayoutToModeCommand>},
    {ID_EDIT_LOCK_ALL, "Loc&k all", nullptr, "Lock every control of the mode", nullptr, nullptr, false,
     &MakeLockAll<true>},
    {ID_EDIT_UNLOCK_ALL, "U&nlock all", nullptr, "Unlock every control of the mode", nullptr, nullptr, false,
     &MakeLockAll<false>},
    {ID_EDIT_SKIN_PROPERTIES, "S&kin properties", nullptr, "Show skin properties", "Show skin properties", nullptr,
     false, &Make<CSkinPropertiesCommand>},
    {ID_EDIT_ADD_MODE, "Add skin &mode...", nullptr, "Add skin mode", "Add skin mode", ICON("edit_add_mode"), false,
     &Make<CAddModeCommand>},
    {ID_EDIT_REMOVE_MODE, "Remo&ve skin mode", nullptr, "Remove selected skin mode", "Remove selected skin mode",
     ICON("edit_remove_mode"), false, &Make<CRemoveModeCommand>},
    {ID_EDIT_RENAME_MODE, "Re&name skin mode", nullptr, "Rename selected skin mode", "Rename selected skin mode",
     ICON("edit_rename_mode"), false, &Make<CEditModeNameCommand>},
    {ID_EDIT_CONTROL_INFO, "Control &info...", nullptr, "Show informational dialog for the control",
     "Control information", ICON("edit_control_info"), false, &Make<CControlInfoCommand>},
    {ID_EDIT_ADD_CONTROL, "A&dd control", nullptr, "Add selected control", "Add selected control",
     ICON("edit_add_control"), false, &Make<CAddControlCommand>},
    {ID_EDIT_REMOVE_CONTROL, "R&emove control", nullptr, "Remove selected control", "Remove selected control",
     ICON("edit_remove_control"), false, &Make<CRemoveControlCommand>},
    {ID_EDIT_LOCK_CONTROL, "&Lock control", nullptr, "Lock control size and position",
     "Lock control size and position", ICON("edit_lock_control"), true, &Make<CLockControlCommand>},
    {ID_EDIT_CONTROL_PROPERTIES, "Control &properties...", nullptr, "Control properties", "Control properties",
     ICON("edit_control_properties"), false, &Make<CControlPropertiesCommand>},
    {ID_EDIT_OPEN_CONTROL_DIRECTORY, "Open control director&y", nullptr,
     "Open directory of bitmaps for the selected control", "Open directory of bitmaps for the selected control",
     ICON("edit_open_control_directory"), false, &Make<COpenControlDirectoryCommand>},
    {ID_EDIT_SELECT_CONTROL, "&Select control...", nullptr, "Select the control by clicking a Auralis image",
     "Select the control by clicking a Auralis image", ICON("edit_select_control"), false,
     &Make<CSelectControlCommand>},
    {ID_EDIT_LOAD_IMAGE, "L&oad image...", nullptr, nullptr, nullptr, nullptr, false, &Make<CLoadImageCommand>},
    {ID_EDIT_EDIT_IMAGE, "Edit ima&ge", nullptr, nullptr, nullptr, nullptr, false, &Make<CEditImageCommand>},
    {ID_EDIT_LOAD_BODY_BITMAP, "Load &body bitmap...", nullptr, "Replace the current mode's body bitmap by an image file",
     nullptr, nullptr, false, &Make<CLoadBodyBitmapCommand>},
    {ID_EDIT_SELECT_ALL_CONTROLS, "Select all &controls", "Ctrl+A", "Select every unlocked control of the mode",
     nullptr, nullptr, false, &Make<CSelectAllControlsCommand>},
    {ID_ARRANGE_ALIGN_LEFT, "Align &left edges", "Ctrl+Shift+Left", "Align the left edges to the first selected control",
     nullptr, nullptr, false, &MakeArrange<CArrangeCommand::AlignLeft>},
    {ID_ARRANGE_ALIGN_RIGHT, "Align &right edges", "Ctrl+Shift+Right", "Align the right edges to the first selected control",
     nullptr, nullptr, false, &MakeArrange<CArrangeCommand::AlignRight>},
    {ID_ARRANGE_ALIGN_TOP, "Align &top edges", "Ctrl+Shift+Up", "Align the top edges to the first selected control",
     nullptr, nullptr, false, &MakeArrange<CArrangeCommand::AlignTop>},
    {ID_ARRANGE_ALIGN_BOTTOM, "Align &bottom edges", "Ctrl+Shift+Down",
     "Align the bottom edges to the first selected control", nullptr, nullptr, false,
     &MakeArrange<CArrangeCommand::AlignBottom>},
    {ID_ARRANGE_ALIGN_HCENTRE, "Align centres &horizontally", "Ctrl+Shift+H",
     "Centre the controls horizontally on the first selected one", nullptr, nullptr, false,
     &MakeArrange<CArrangeCommand::AlignHCentre>},
    {ID_ARRANGE_ALIGN_VCENTRE, "Align centres &vertically", "Ctrl+Shift+V",
     "Centre the controls vertically on the first selected one", nullptr, nullptr, false,
     &MakeArrange<CArrangeCommand::AlignVCentre>},
    {ID_ARRANGE_DISTRIBUTE_H, "Distribute hori&zontally", "Ctrl+1",
     "Leave equal gaps between the controls from left to right", nullptr, nullptr, false,
     &MakeArrange<CArrangeCommand::DistributeHorizontally>},
    {ID_ARRANGE_DISTRIBUTE_V, "Distribute verticall&y", "Ctrl+2",
     "Leave equal gaps between the controls from top to bottom", nullptr, nullptr, false,
     &MakeArrange<CArrangeCommand::DistributeVertically>},
    {ID_ARRANGE_SAME_WIDTH, "Make same &width", "Ctrl+3", "Give the controls the width of the first selected one",
     nullptr, nullptr, false, &MakeArrange<CArrangeCommand::SameWidth>},
    {ID_ARRANGE_SAME_HEIGHT, "Make same h&eight", "Ctrl+4", "Give the controls the height of the first selected one",
     nullptr, nullptr, false, &MakeArrange<CArrangeCommand::SameHeight>},
    {ID_ARRANGE_SAME_SIZE, "Make same &size", "Ctrl+5", "Give the controls the size of the first selected one",
     nullptr, nullptr, false, &MakeArrange<CArrangeCommand::SameSize>},
    {ID_EDIT_UPDATE_FROM_DESIGN, "Update &from design", "Ctrl+Shift+U",
     "Read the layered design again and take what changed into the project", nullptr, nullptr, false,
     &Make<CUpdateFromDesignCommand>},
    {ID_EDIT_FOLLOW_DESIGN, "Follow t&he design", nullptr,
     "Update from the layered design whenever it is saved", nullptr, nullptr, true, &Make<CFollowDesignCommand>},
    {ID_EDIT_OPTIONS, "Op&tions...", nullptr, "Change the designer's options, such as the image editor", nullptr,
     nullptr, false, &Make<COptionsCommand>},

    {ID_VIEW_ZOOM_IN, "Zoom &In", "Ctrl++|Ctrl+=", "Zoom in", "Zoom in", ICON("view_zoom_in"), false,
     &MakeZoom<CZoomCommand::ZoomIn>},
    {ID_VIEW_ZOOM_OUT, "Zoom &Out", "Ctrl+-", "Zoom out", "Zoom out", ICON("view_zoom_out"), false,
     &MakeZoom<CZoomCommand::ZoomOut>},
    {ID_VIEW_ZOOM_NORMAL, "Zoom to &Normal", "Ctrl+0", "Zoom to normal", "Zoom to normal", ICON("view_zoom_normal"),
     false, &MakeZoom<CZoomCommand::ZoomNormal>},
    {ID_VIEW_REFRESH, "&Refresh", "F5", "Reload bitmaps for all controls and refresh the body editor view",
     "Refresh body editor view", ICON("view_refresh"), false, &Make<CRefreshCommand>},
    {ID_VIEW_SHOW_FRAMES, "Show controls as &frames (layout)", nullptr, "Show controls as frames (layout)",
     "Show controls as frames (layout)", ICON("view_show_frames"), true, nullptr},
    {ID_VIEW_SHOW_IMAGES, "Show control images (&preview)", nullptr, "Show control images (preview)",
     "Show control images (preview)", ICON("view_show_images"), true, nullptr},
    {ID_VIEW_USE_CHECKED, "&Checked", nullptr, nullptr, nullptr, nullptr, false, nullptr},
    {ID_VIEW_USE_DISABLED, "&Disabled", nullptr, nullptr, nullptr, nullptr, false, nullptr},
    {ID_VIEW_USE_DISABLED_CHECKED, "D&isabled and checked", nullptr, nullptr, nullptr, nullptr, false, nullptr},
    {ID_VIEW_USE_HOVER, "&Hover", nullptr, nullptr, nullptr, nullptr, false, nullptr},
    {ID_VIEW_USE_HOVER_CHECKED, "H&over and checked", nullptr, nullptr, nullptr, nullptr, false, nullptr},
    {ID_VIEW_USE_NORMAL, "&Normal", nullptr, nullptr, nullptr, nullptr, false, nullptr},
    {ID_VIEW_USE_PRESSED, "&Pressed", nullptr, nullptr, nullptr, nullptr, false, nullptr},
    {ID_VIEW_USE_SELECTION, "&Selection", nullptr, nullptr, nullptr, nullptr, false, nullptr},
    {ID_VIEW_MODE_VIEW_PROPERTIES, "&Mode view properties...", nullptr, nullptr, nullptr, nullptr, false,
     &Make<CModeViewPropertiesCommand>},
    {ID_VIEW_SNAP_TO_GUIDES, "Snap to gui&des", nullptr,
     "Snap dragged controls to the body, other controls and the grid", nullptr, nullptr, true, nullptr},
    {ID_VIEW_SHOW_GRID, "Show &grid", nullptr, "Show the grid that dragged controls snap to", nullptr, nullptr, true,
     nullptr},
    {ID_VIEW_GROUP_BY_INTERFACE, "&according to Auralis interface", nullptr,
     "Group controls in the skin tree according to Auralis's interface", nullptr, nullptr, true, nullptr},
    {ID_VIEW_GROUP_BY_TYPE, "&by type", nullptr, "Group controls in the skin tree by type", nullptr, nullptr, true,
     nullptr},
    {ID_VIEW_SKIN_VIEWER, "Preview in skin &viewer", nullptr,
     "Compile the project and show the skin file as Auralis draws it, without Auralis", nullptr, nullptr, false,
     &Make<CSkinViewerCommand>},
    {ID_VIEW_PROPERTY_PANEL, "Prop&erties", nullptr, "Show or hide the property panel of the selected controls",
     nullptr, nullptr, true, nullptr},
    {ID_VIEW_UNDO_HISTORY, "Undo &history", nullptr, "Show or hide the list of every step that can be undone",
     nullptr, nullptr, true, nullptr},
    {ID_VIEW_RULERS, "Ru&lers", nullptr, "Show or hide the rulers along the body editor", nullptr, nullptr, true,
     nullptr},
    {ID_VIEW_TOOLBAR, "&Toolbar", nullptr, "Show or hide the toolbar", "Toggle ToolBar", nullptr, true, nullptr},
    {ID_VIEW_STATUS_BAR, "&Status Bar", nullptr, "Show or hide the status bar", "Toggle StatusBar", nullptr, true,
     nullptr},

    {ID_HELP_TUTORIAL, "&Tutorial", "F1", "Open tutorial", nullptr, nullptr, false, nullptr},
    {ID_APP_ABOUT, "&About Auralis Skin Design Tool...", nullptr,
     "Display program information, version number and copyright", "About", ICON("app_about"), false, nullptr},
};

#undef ICON

} // namespace

// The span takes its length from the array, so a new row reaches the callers without a count to
// maintain. It views the table itself and copies nothing. Rows are filled by position, and five
// neighbouring columns (caption, shortcuts, prompt, tooltip, icon) have the same type: two texts
// in exchanged places still compile and merely turn up in the wrong part of the window, so check
// the column order when adding a row.
std::span<const CommandEntry> CommandTable() { return kTable; }

// Searches from the top and stops at the first match. Ids must therefore be unique: a second row
// with the same id would still show up in CommandTable but could not be found here. The result
// points into the table, so the caller must not delete it.
const CommandEntry* FindCommandEntry(int id)
{
    // The reference matters: with a copy, &entry would be the address of a loop variable that ends
    // with its iteration, and the returned pointer would dangle.
    for (const CommandEntry& entry : kTable)
        if (entry.id == id)
            return &entry;
    // An id without a row is an ordinary answer and not an error; callers have to test for nullptr
    // before reading the entry, as CreateCommand does.
    return nullptr;
}

// An empty result has two causes that look the same to the caller: the id has no row, or its row
// has no create function, as with ID_APP_EXIT and ID_VIEW_TOOLBAR. FindCommandEntry tells them
// apart. The caller owns the object, and each successful call makes a new one, so nothing stored
// in a command's members carries over to its next run. The command is only built here: it is
// neither executed nor asked whether it is enabled.
std::unique_ptr<CCommand> CreateCommand(int id)
{
    const CommandEntry* entry = FindCommandEntry(id);
    // The tests run from left to right, so create is read only from a row that exists, and both
    // together form the condition of the ?: operator. ID_EDIT_LOCK_ALL, for example, finds its row
    // and calls MakeLockAll<true>, which gives a CLockAllCommand built with true; ID_HELP_TUTORIAL
    // finds a row whose create is nullptr and gives an empty pointer.
    return entry && entry->create ? entry->create() : nullptr;
}
