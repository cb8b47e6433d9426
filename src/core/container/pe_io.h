#pragma once

#include <cstdint>

#include "io/file_system.h"

// The code the loader reports for a file that is no valid image (ENOEXEC, "Exec format
// error"; ERROR_BAD_EXE_FORMAT where the loader is Windows').
constexpr int kBadImageError = SystemError::kBadImage;

// Skin files hold every image of a skin; a file larger than this is not one.
constexpr std::uint64_t kMaxImageBytes = 1ull << 30;
