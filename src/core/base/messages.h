#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/my_exception.h"

// Every message text of the program lives in one table (messages.cpp), keyed by
// these ids. Ids below 62000 are the program's historic string-table ids; the
// others were added later, grouped by area.
enum MsgId : int {
    // Skin document
    IDS_MODE_FOUND_WITH_EMPTY_ID = 61413,      // "Mode found with an empty identifier."
    IDS_DESCRIPTION_NOT_FOUND = 61412,
    IDS_MODES_WITH_SAME_ID = 61415,
    IDS_FILE_NOT_FOUND = 61416,
    IDS_MODE_ID_INVALID_CHAR = 61418,
    IDS_NO_MAIN_MENU = 61422,
    IDS_NO_SKIN_MODES = 61423,
    IDS_SKIN_ID_EMPTY = 61424,
    IDS_MODE_EXISTS = 61425,
    IDS_SPECIFY_BODY_BITMAP = 61429,
    IDS_SPECIFY_MODE_ID = 61430,
    IDS_COPYRIGHT_NOT_FOUND = 61481,
    // Project storage frames
    IDS_UNABLE_TO_COMPILE = 61435,
    IDS_UNABLE_TO_CREATE_PROJECT = 61438,
    IDS_UNABLE_TO_LOAD_PROJECT = 61440,
    IDS_UNABLE_TO_SAVE_PROJECT = 61445,
    // File system
    IDS_CREATE_DIRECTORY_FAILED = 61436,
    IDS_DELETE_FILE_FAILED = 61439,
    IDS_COPY_FILE_FAILED = 61482,
    IDS_MOVE_FILE_FAILED = 61483,
    // XML layer
    IDS_XML_CREATE_FAILED = 61448,
    IDS_XML_LOADXML_FAILED = 61450,
    IDS_XML_LOAD_FAILED = 61451,
    IDS_XML_PACKNODE_FAILED = 61452,
    IDS_XML_PARSENODE_FAILED = 61453,
    IDS_XML_UNABLE_TO_LOAD = 61455,
    IDS_XML_UNABLE_TO_SAVE = 61456,
    IDS_XML_ERROR_PLACE = 62010,           // line, column, parser's description

    // 62000..62099: base and file system (later additions)
    IDS_WRITE_FILE_FAILED = 62000,     // atomic replace of a file
    IDS_READ_FILE_FAILED = 62001,
    IDS_WRITE_FILE_CREATE_FAILED = 62002,  // the temporary file of an atomic replace
    IDS_WRITE_FILE_REPLACE_FAILED = 62003, // renaming it over the target
    IDS_READ_FILE_OPEN_FAILED = 62004,
    IDS_OUT_OF_MEMORY = 62050,
    IDS_NOT_A_REGULAR_FILE = 62060,        // path: a pipe, device or socket in place of a file
    IDS_LINK_LEADS_OUTSIDE = 62061,        // path, where it leads, project folder
    IDS_XML_TOO_MANY_ATTRIBUTES = 62062,   // element name, limit
    IDS_XML_TOO_MANY_ELEMENTS = 62063,     // limit
    // 62100..62199: bitmaps
    IDS_LOAD_BITMAP_FAILED = 62100,
    IDS_SAVE_BITMAP_FAILED = 62101,
    IDS_BITMAP_TOO_LARGE = 62102,
    IDS_LOAD_BITMAP_UNREADABLE = 62103,    // path, reason (one of the IDS_BMP_ texts)
    IDS_BMP_NOT_BMP = 62110,
    IDS_BMP_OS2_HEADER = 62111,            // header size
    IDS_BMP_UNKNOWN_HEADER = 62112,        // header size
    IDS_BMP_BITS = 62113,                  // bits per pixel
    IDS_BMP_BITS_CORE = 62114,             // bits per pixel
    IDS_BMP_COMPRESSION = 62115,           // compression name
    IDS_BMP_COMPRESSION_UNKNOWN = 62116,   // compression number
    IDS_BMP_COMPRESSION_BITS = 62117,      // compression name, depths it takes, the file's depth
    IDS_BMP_SIZE = 62118,                  // width, height, side limit, pixel limit
    IDS_BMP_CUT_SHORT = 62119,             // part, bytes needed, offset, file size
    IDS_BMP_CUT_SHORT_SOMEWHERE = 62120,
    IDS_BMP_BAD_INDEX = 62121,             // colour index, last index of the table
    IDS_BMP_PALETTE_TOO_LONG = 62122,      // entries
    // 62200..62299: skin file, version resource, compiler, importer
    IDS_UPDATE_RESOURCE_FAILED = 62200,
    IDS_END_UPDATE_RESOURCE_FAILED = 62201,
    IDS_BEGIN_UPDATE_RESOURCE_FAILED = 62202,
    IDS_CREATE_FILE_FAILED = 62203,
    IDS_LOAD_SKIN_FILE_FAILED = 62204,
    IDS_SKIN_DESCRIPTION_TOO_LONG = 62205,   // length, limit
    IDS_SKIN_STRING_TOO_LONG = 62206,        // id, length, limit
    IDS_VERSION_NOT_FOUND = 62207,           // path
    IDS_VERSION_TOO_LARGE = 62208,
    IDS_SKIN_FILE_TOO_MANY_PIXELS = 62250,   // bitmap name, width, height, budget
    IDS_SKIN_TOO_MANY_PIXELS_BODY = 62260,   // mode id, width, height, budget
    IDS_SKIN_TOO_MANY_PIXELS_CONTROL = 62261, // control id, mode id, width, height, budget
    // 62300..62399: host catalog
    // 62400..62499: controls and control images
    IDS_NO_PROPERTIES = 62400,             // caption: the control id
    IDS_FIXED_SIZE_CONTROL = 62401,        // TogglePlacement: fixed-size control larger than the body
    IDS_IMAGE_SIZE_WARNING = 62402,        // compilation warning line, after the file's full path
    IDS_INVALID_IMAGE_ID = 62403,          // skin file: an image id that is no plain file name
    // 62500..62599: modes, skin, project
    IDS_MODE_ID_NOT_A_FOLDER_NAME = 62500,
    IDS_MODE_ID_HASH = 62501,
    IDS_BODY_BITMAP_NOT_IN_SKIN_FILE = 62502,
    IDS_BODY_BITMAP_UNREADABLE = 62508,    // bitmap name, mode id, reason
    IDS_VERSION_PART_TOO_LARGE = 62509,    // version text, limit
    IDS_BODY_BITMAPS_MISSING = 62510,      // the files, each after a line feed
    IDS_SAVE_AS_INSIDE_PROJECT = 62503,
    IDS_VERSION_WRITE_FAILED = 62504,
    IDS_NOT_A_SKIN_FILE = 62505,
    IDS_REPLACE_SKIN_FILE_FAILED = 62506,
    IDS_CHECK_IMAGE_MISSING = 62507,
    IDS_IMPORT_SKIPPED = 62530,            // what the import left out, one per line
    IDS_IMPORT_LACKS_MAIN_MENU = 62531,    // mode id
    IDS_IMPORT_SKIPPED_ELEMENT = 62532,    // mode id, element name, id, reason
    IDS_IMPORT_SKIPPED_IMAGE = 62533,      // mode id, state, control id, bitmap name
    // 62600..62699: designer shell and commands
    IDS_PROGRAM_TITLE = 62600,
    IDS_MAIN_WINDOW_CREATION_FAILED = 62601,
    IDS_SAVE_CURRENT_PROJECT = 62602,
    IDS_REMOVE_MODE_PROMPT = 62603,
    IDS_UNABLE_TO_FIND_TUTORIAL = 62604,
    IDS_FILTER_PROJECT = 62605,
    IDS_FILTER_ALL_FILES = 62606,
    IDS_ABOUT_LINE = 62607,
    IDS_OPEN_IN_DESKTOP_FAILED = 62650,    // path
    // 62700..62799: designer panes and dialogs
    IDS_SPECIFY_PROJECT_NAME = 62700,
    IDS_SPECIFY_SKIN_FILE = 62701,
    IDS_PROJECT_NAME_INVALID_CHAR = 62702,
    IDS_INVALID_LOCATION = 62703,
    IDS_PROJECT_FOLDER_EXISTS = 62704,
    IDS_FILTER_SKIN = 62705,
    IDS_FILTER_BITMAPS = 62706,
    IDS_THUMB_SIZE_RANGE = 62750,          // slider properties: thumb outside the slider
    IDS_PROPERTIES_TITLE = 62751,          // caption of a control's properties dialog
    IDS_FONT_DESCRIPTION = 62752,          // text label properties: face, size, weight
    // 62800..62899: compile and preview commands (62800..62849), info dialogs (62850..62899)
    IDS_COMPILED_SUCCESSFULLY = 62800,
    IDS_COMPILING = 62801,
    IDS_WAIT_CAPTION = 62802,
    IDS_COMPILATION_WARNINGS_CAPTION = 62803,
    IDS_COMPILATION_WARNINGS_ABOVE = 62804,
    IDS_COMPILATION_WARNINGS_BELOW = 62805,
    IDS_HOST_NOT_INSTALLED = 62806,
    IDS_HOST_STARTED = 62807,
    IDS_HOST_START_FAILED = 62808,
    IDS_PROGRESS_IMAGES = 62809,           // images done, images in all
    IDS_IMPORTING = 62810,
    IDS_HOST_OFFER_VIEWER = 62820,
    IDS_HOST_OFFER_VIEWER_BUTTON = 62821,
    // 62900..62999: skin viewer
    IDS_VIEWER_SKIP_ELEMENT = 62900,
    IDS_VIEWER_SKIP_UNKNOWN_ID = 62901,
    IDS_VIEWER_SKIP_REPEATED = 62902,
    IDS_VIEWER_NO_SUCH_MODE = 62903,       // mode id, skin file path
    IDS_VIEWER_USAGE = 62904,
    IDS_VIEWER_BAD_STATE = 62905,          // state
    IDS_VIEWER_WRITE_IMAGE_FAILED = 62906, // path
    IDS_VIEWER_TOO_LARGE = 62907,          // mode id, width, height
    IDS_VIEWER_NO_MODES = 62908,           // skin file path
    // 63000..63099: command-line tool
    IDS_CLI_USAGE = 63000,
    IDS_CLI_PROJECT_EXISTS = 63002,
    IDS_PROJECT_NAME_NOT_A_FOLDER = 63003,  // name
    IDS_PROJECT_NAME_TOO_LONG = 63020,      // bytes of the file name, limit
    IDS_CLI_COMPILED = 63004,
    IDS_CLI_WARNINGS_HEAD = 63005,
    IDS_CLI_WARNINGS_FOOT = 63006,
    IDS_CLI_IMPORTED = 63007,
    IDS_CLI_CHECK_OK = 63008,
    IDS_CLI_CHECK_SUMMARY = 63009,
    // 63100..63199: layered designs
    IDS_DESIGN_SKIPPED = 63100,            // design path, list of what was left out
    IDS_DESIGN_SKIP_NO_BODY = 63101,
    IDS_DESIGN_SKIP_UNKNOWN = 63102,
    IDS_DESIGN_SKIP_REPEATED = 63103,
    IDS_DESIGN_SKIP_STATE = 63104,
    IDS_DESIGN_SKIP_EMPTY = 63105,
    IDS_DESIGN_SKIP_OUTSIDE = 63106,
    IDS_DESIGN_NO_MODES = 63107,           // design path
    IDS_DESIGN_EMPTY_BODY = 63108,         // mode id
    IDS_DESIGN_READ_FAILED = 63109,        // design path, reason
    IDS_DESIGN_UNKNOWN_FORMAT = 63110,     // design path
    IDS_DESIGN_TOO_MANY_PIXELS = 63111,    // budget, layer, width, height
    IDS_DESIGN_EXTERNAL_REFERENCE = 63112, // reference
    IDS_DESIGN_NOT_ORA = 63113,            // zip library's reason
    IDS_DESIGN_NO_ENTRY = 63114,           // entry name
    IDS_DESIGN_ENTRY_TOO_LARGE = 63115,    // entry name
    IDS_DESIGN_BAD_IMAGE = 63116,          // entry name
    IDS_DESIGN_BAD_SVG = 63117,
    IDS_DESIGN_TOO_LARGE = 63118,          // width, height
    IDS_CLI_DESIGN_UNSUPPORTED = 63150,
    IDS_DESIGN_UPDATED = 63160,            // image files, controls
    IDS_DESIGN_UP_TO_DATE = 63161,
    IDS_DESIGN_NEW_MODES = 63162,          // mode ids
    IDS_SPECIFY_DESIGN_FILE = 63163,
    IDS_FILTER_DESIGNS = 63164,            // patterns
    IDS_DESIGN_UPDATE_FAILED = 63165,      // reason
    IDS_DESIGN_STEP = 63166,               // the undo step's name
    IDS_DESIGN_MODES_ADDED = 63167,        // mode ids
    IDS_DESIGN_DROPPED = 63168,            // mode/control ids
    IDS_DESIGN_MODES_REMOVED = 63169,      // mode ids
    IDS_DESIGN_MODES_KEPT = 63170,         // mode ids
    // 63400..63499: images brought into and out of the designer
    IDS_IMAGE_READ_FAILED = 63400,         // path, reader's reason
    IDS_IMAGE_MODE_NOT_SAVED = 63401,      // mode id
    IDS_REPLACE_BODY_PROMPT = 63402,       // mode id, file name
    IDS_IMAGE_EDITOR_START_FAILED = 63403, // program, file
    IDS_IMAGE_OPEN_FAILED = 63404,         // file
    IDS_IMAGE_FILE_MISSING = 63405,        // file
    IDS_DROP_NO_STATE_NAMES = 63406,       // control id, states
    IDS_DROP_ONE_BODY = 63407,
    IDS_FILTER_IMAGES = 63408,             // patterns
    IDS_DROP_NOT_STATES = 63409,           // control id, file names
    // 63500..63599: editing tools (clipboard, property panel, locks, help)
    IDS_PASTE_ALREADY_PLACED = 63500,      // control id, mode id
    IDS_PASTE_TOO_LARGE = 63501,           // control id
    IDS_PASTE_NOTHING = 63502,
    IDS_KEPT_INSIDE_BODY = 63503,          // body width, body height
    IDS_KEPT_INSIDE_BUDGET = 63504,        // pixels
    IDS_IMPORTED_LOCKED = 63505,
    IDS_HELP_NOT_FOUND = 63506,            // searched text
    IDS_COPY_LAYOUT_DONE = 63507,          // count, mode id
    IDS_KEPT_INSIDE_SLIDER = 63508,        // slider width, height
};

struct MessageEntry {
    int id;
    std::string_view text;
};

// Every entry of the table, in the order it is written.
std::span<const MessageEntry> AllMessages();

// The raw text of a message id; an unknown id gives an empty text.
std::string_view MessageText(int id);

// One argument of a formatted message: %d takes a number, %s a text.
using FormatArg = std::variant<long long, std::string>;

// Fills the %d and %s placeholders of `format` in order ("%%" is a percent sign).
// Arguments are only ever substituted, never read as formats themselves.
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

namespace detail {
inline FormatArg ToFormatArg(const std::string& s) { return s; }
inline FormatArg ToFormatArg(std::string_view s) { return std::string(s); }
inline FormatArg ToFormatArg(const char* s) { return std::string(s ? s : ""); }
template <typename T>
inline FormatArg ToFormatArg(T n) requires std::is_integral_v<T> || std::is_enum_v<T>
{
    return static_cast<long long>(n);
}
} // namespace detail

// The text of message `id` with its placeholders filled.
template <typename... Args>
std::string FormatMessage(int id, const Args&... args)
{
    return FormatText(MessageText(id), {detail::ToFormatArg(args)...});
}

// Raises CMyException with the formatted message `id`.
template <typename... Args>
[[noreturn]] void ThrowMessage(int id, const Args&... args)
{
    throw CMyException(FormatMessage(id, args...));
}
