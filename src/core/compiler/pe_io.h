#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// File access of the PE layer. Error codes are the system's (errno here).

// The code the loader reports for a file that is no valid image (ENOEXEC, "Exec format
// error"; ERROR_BAD_EXE_FORMAT where the loader is Windows').
constexpr int kBadImageError = ENOEXEC;

// The system's text for an error code.
std::string LoaderErrorText(int code);

// Reads a whole file; false with the error code on failure.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, int& error);

// Writes a new file next to path through `produce` (which calls `write` with pieces in
// order), then renames it over path. False with the error code when anything fails; then
// path is unchanged and no temporary file is left. Exceptions from produce propagate after
// the temporary file is removed.
using PieceWriter = std::function<void(std::span<const std::uint8_t>)>;
bool ReplaceFileAtomically(const std::string& path, const std::function<void(const PieceWriter& write)>& produce,
    int& error);
