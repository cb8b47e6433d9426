#pragma once

#include <cstdint>
#include <vector>

// Every skin file starts as this minimal resource-only PE32 DLL: i386, image base
// 0x10000000, section and file alignment 4096, no code, no imports or exports, a
// resource section holding only the version resource (RT_VERSION 1, language 1033)
// and a relocation section with one empty block so that it loads at any address.
constexpr std::uint32_t kSkinTemplateSize = 12288;
constexpr std::uint32_t kSkinTemplateImageBase = 0x10000000;

// The template's bytes, built from its fields.
std::vector<std::uint8_t> BuildSkinTemplate();
