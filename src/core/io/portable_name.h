#pragma once

#include <cstddef>
#include <string_view>

// The longest file name, in bytes of UTF-8, that the users' file systems all store:
// Linux counts 255 bytes, Windows 255 UTF-16 units (never more than the bytes).
inline constexpr std::size_t kMaxPortableNameBytes = 255;

// Why a name given by the user or read from a file cannot be one file or folder
// name that means the same on Windows and on Linux.
enum class PortableNameFault {
    none,
    empty,
    reservedCharacter, // one of \ / * ? " < > |
    dotName,           // "." or "..": the folder itself or its parent
    notAFileName,      // ':' (a drive or a stream on Windows), a control character, a blank
                       // at either end or a dot at the end (Windows drops them), or a
                       // device name such as CON, nul.txt or COM1
    tooLong,           // with its extension longer than kMaxPortableNameBytes
};

// The one rule for names that become files or folders of a project: project names,
// mode ids and image names. `extension` is what the program appends to the name on
// disk (".ausp", ".bmp"); it counts for the length only.
PortableNameFault CheckPortableName(std::string_view name, std::string_view extension = {});

inline bool IsPortableName(std::string_view name, std::string_view extension = {})
{
    return CheckPortableName(name, extension) == PortableNameFault::none;
}
