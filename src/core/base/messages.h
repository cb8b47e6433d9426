#pragma once

#include <cstdint>
#include <initializer_list>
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

    // 62000..62099: base and file system (later additions)
    IDS_WRITE_FILE_FAILED = 62000,     // atomic replace of a file
    IDS_READ_FILE_FAILED = 62001,
    // 62100..62199: bitmaps
    IDS_LOAD_BITMAP_FAILED = 62100,
    IDS_SAVE_BITMAP_FAILED = 62101,
    IDS_BITMAP_TOO_LARGE = 62102,
    // 62200..62299: skin file, version resource, compiler, importer
    IDS_UPDATE_RESOURCE_FAILED = 62200,
    IDS_END_UPDATE_RESOURCE_FAILED = 62201,
    // 62300..62399: host catalog
    // 62400..62499: controls and control images
    IDS_NO_PROPERTIES = 62400,             // caption: the control id
    IDS_FIXED_SIZE_CONTROL = 62401,        // TogglePlacement: fixed-size control larger than the body
    IDS_IMAGE_SIZE_WARNING = 62402,        // compilation warning line, after the file's full path
    IDS_INVALID_IMAGE_ID = 62403,          // skin file: an image id that is no plain file name
    // 62500..62599: modes, skin, project
    // 62600..62699: designer shell and commands
    // 62700..62799: designer panes and dialogs
    IDS_THUMB_SIZE_RANGE = 62700,          // slider properties: thumb outside the slider
    IDS_PROPERTIES_TITLE = 62701,          // caption of a control's properties dialog
    IDS_FONT_DESCRIPTION = 62702,          // text label properties: face, size, weight
    // 62800..62899: compile and preview commands, info dialogs
    // 62900..62999: skin viewer
    // 63000..63099: command-line tool
};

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
