/*
 * Tests a name against a fixed series of rules and returns the fault of the first one it breaks.
 */
#include "io/portable_name.h"

#include <algorithm>

#include "io/file_system.h"

PortableNameFault CheckPortableName(std::string_view name, std::string_view extension)
{
    if (name.empty())
        return PortableNameFault::empty;
    if (name.find_first_of("\\/*?\"<>|") != std::string_view::npos)
        return PortableNameFault::reservedCharacter;
    // Tested before the final-dot rule below, which would otherwise report both names as
    // notAFileName.
    if (name == "." || name == "..")
        return PortableNameFault::dotName;
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
    if (control || name.find(':') != std::string_view::npos || name.front() == ' ' || name.back() == ' ' ||
        name.back() == '.' || IsWindowsDeviceName(name))
        return PortableNameFault::notAFileName;
    if (name.size() + extension.size() > kMaxPortableNameBytes)
        return PortableNameFault::tooLong;
    return PortableNameFault::none;
}
