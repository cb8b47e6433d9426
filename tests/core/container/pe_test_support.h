/*
 * Moves whole files in and out as bytes, reads and patches little-endian numbers at given offsets,
 * and fetches a resource's data from an image, for use by the container tests.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "io/byte_view.h"
#include "container/pe_image.h"
#include "container/pe_resources.h"
#include "core/io/temp_folder.h"

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    // The text goes through char, which may be signed. Conversion to uint8_t works modulo 256, so
    // a byte such as 0xFF comes out unchanged.
    const std::string s = TempFolder::Read(path);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

inline void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes)
{
    TempFolder::Write(path, std::string(bytes.begin(), bytes.end()));
}

// Overwrites in place and never grows the vector: the caller has to make sure that at + 4 is
// within it.
inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { PutLe<std::uint32_t>(b.data() + at, v); }
inline void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { PutLe<std::uint16_t>(b.data() + at, v); }
inline std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) { return CByteView(b).U32(at); }
inline std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) { return CByteView(b).U16(at); }

// The data of the first resource of that type and name.
inline std::vector<std::uint8_t> ResourceBytes(std::span<const std::uint8_t> file, const ResourceId& type,
    const ResourceId& name)
{
    const CPeImage image = CPeImage::Parse(file);
    for (const ResourceEntry& e : ReadResourceTree(image)) {
        if (e.type == type && e.name == name) {
            // The offset counts from the start of the file, not of the section. A broken image
            // makes CPeImage::Parse or ReadResourceTree throw before this point.
            const auto d = file.subspan(static_cast<std::size_t>(e.fileOffset), e.size);
            return std::vector<std::uint8_t>(d.begin(), d.end());
        }
    }
    // A missing resource and an empty one look the same to the caller.
    return {};
}
