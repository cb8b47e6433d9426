#pragma once

#include <string>

#include "io/file_system.h"

// The second line of a failure, "System error N in CALL (TEXT)" or, without a call,
// "System error N (TEXT)", with the system's own text for the code: the texts differ
// between systems (and between Windows and Wine), the codes a call reports do not.
inline std::string SystemErrorLine(int code, const std::string& call = "")
{
    return "System error " + std::to_string(code) + (call.empty() ? "" : " in " + call) + " (" +
           SystemErrorText(code) + ")";
}
