/*
 * Parses one input as bare version data, then as a PE image whose resources, with one bitmap
 * added, are rebuilt into a new image and read again. An input refused with CPeFormatError ends
 * quietly.
 */
#pragma once

// What the PE fuzz target does with one input; the regression test runs the same on the
// files the fuzzer once found.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "container/pe_image.h"
#include "container/pe_resources.h"
#include "container/resource_updater.h"
#include "container/version_info.h"
#include "io/skin_bitmap.h"

inline void ExercisePeReaders(std::span<const std::uint8_t> bytes)
{
    CVersionInfo raw;
    raw.Parse(bytes);
    (void)raw.Build();

    try {
        const CPeImage image = CPeImage::Parse(bytes);
        const std::vector<ResourceEntry> entries = ReadResourceTree(image);
        std::vector<ResourceData> resources;
        for (const ResourceEntry& e : entries) {
            // subspan needs a range inside the input, so this relies on ReadResourceTree yielding
            // only offsets and sizes that lie within it.
            const auto content = bytes.subspan(static_cast<std::size_t>(e.fileOffset), e.size);
            if (e.type == ResourceId::Int(kRtVersion)) {
                CVersionInfo info;
                info.Parse(content);
                (void)info.Build();
            }
            if (e.type == ResourceId::Int(kRtBitmap))
                (void)PackedDibSize(content);
            resources.push_back({e.type, e.name, e.language, e.codePage, content});
        }
        // The first half of the input, 50 bytes of 101, serves as one more bitmap, so the rebuild
        // has a resource to place even when the tree is empty.
        resources.push_back({ResourceId::Int(kRtBitmap), ResourceId::Name(u"FUZZ"), 0, 0, bytes.first(bytes.size() / 2)});
        const std::vector<std::uint8_t> rebuilt = CResourceUpdater::RebuildImage(bytes, std::move(resources)).Bytes();
        const CPeImage again = CPeImage::Parse(rebuilt);
        (void)ReadResourceTree(again);
    } catch (const CPeFormatError&) {
    }
}
