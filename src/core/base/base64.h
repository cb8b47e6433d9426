#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Standard base64 (RFC 4648, with padding): how binary data travels inside XML text.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);

// Nothing when the text is not base64: a character outside the alphabet, a length
// that is not a multiple of 4, or padding anywhere but at the end.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);
