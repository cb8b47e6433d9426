#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_view.h"

class CPeImage;

// Standard resource types used by skin files.
constexpr std::uint16_t kRtBitmap = 2;
constexpr std::uint16_t kRtString = 6;
constexpr std::uint16_t kRtVersion = 16;

constexpr std::uint16_t kLangNeutral = 0;
constexpr std::uint16_t kLangEnglishUs = 1033;

// A resource type or name: an integer id or a UTF-16 string name.
struct ResourceId {
    bool isName = false;
    std::uint16_t id = 0;
    std::u16string name;

    static ResourceId Int(std::uint16_t id) { return ResourceId{false, id, {}}; }
    static ResourceId Name(std::u16string name) { return ResourceId{true, 0, std::move(name)}; }
    // "#123" stands for the integer id 123, as the loader reads it; other texts are names.
    static ResourceId Parse(std::string_view utf8);

    bool operator==(const ResourceId&) const = default;
    // The order of a resource directory, which the loader binary-searches: names first,
    // by UTF-16 code units, then integer ids ascending.
    std::strong_ordering operator<=>(const ResourceId& other) const;

    // "#123" for an id, the UTF-8 name otherwise.
    std::string ToString() const;
};

// One resource as listed by a resource directory.
struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::uint32_t codePage = 0;
    // Where the data lies in the file it was read from, and its size.
    std::uint64_t fileOffset = 0;
    std::uint32_t size = 0;
};

// Reads the resource directory tree of `image` (three levels: type, name, language) in
// directory order. Every offset is checked; loops, overlapping tables, named languages,
// data outside the file and trees deeper than three levels raise CPeFormatError.
// An image without a resource directory has no resources.
std::vector<ResourceEntry> ReadResourceTree(const CPeImage& image);

// The resource section content for `resources` placed at `sectionRva`: directory tables
// (sorted as the loader needs them), data entries, names, then the data, each aligned to
// 8 bytes. Resources with the same type, name and language must not repeat.
struct ResourceData {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::uint32_t codePage = 0;
    std::span<const std::uint8_t> data;
};

// The resource section's layout, computed without copying any data: Emit writes the
// directory part and then the data of each resource in place.
class CResourceSectionLayout
{
public:
    CResourceSectionLayout(std::vector<ResourceData> resources, std::uint32_t sectionRva);

    // Bytes of the whole section content (before padding to the file alignment).
    std::uint64_t Size() const noexcept { return m_size; }

    // Calls sink(span) with consecutive pieces of the content.
    template <typename Sink>
    void Emit(Sink&& sink) const
    {
        sink(std::span<const std::uint8_t>(m_directory));
        std::uint64_t at = m_directory.size();
        static const std::uint8_t zeros[8] = {};
        for (std::size_t i = 0; i < m_resources.size(); ++i) {
            const std::uint64_t offset = m_dataOffsets[i];
            if (offset > at)
                sink(std::span<const std::uint8_t>(zeros, static_cast<std::size_t>(offset - at)));
            sink(m_resources[i].data);
            at = offset + m_resources[i].data.size();
        }
        if (m_size > at)
            sink(std::span<const std::uint8_t>(zeros, static_cast<std::size_t>(m_size - at)));
    }

    // The whole content in one buffer (tests, the template).
    std::vector<std::uint8_t> Bytes() const;

private:
    std::vector<ResourceData> m_resources;   // sorted by type, name, language
    std::vector<std::uint8_t> m_directory;  // tables, data entries and names
    std::vector<std::uint64_t> m_dataOffsets;
    std::uint64_t m_size = 0;
};
