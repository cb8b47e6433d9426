#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "container/pe_resources.h"

// Begin, update, commit: the resource update transaction of a PE file, done by rewriting
// the file's resource section directly.
//
// Begin reads the file and its resources. Update and Delete change only the transaction.
// Commit rebuilds the resource section; when the section grows, the sections after it
// (the relocation section) move up. The section table, the resource and relocation
// directory entries, SizeOfImage, SizeOfInitializedData and the checksum are fixed; every
// other section and any overlay bytes are kept. The new file replaces the old one
// atomically, so a commit that fails leaves the file as it was.
class CResourceUpdater
{
public:
    // Raises "BeginUpdateResource failed.\nSystem error %d (%s)" when the file cannot be
    // read or is not a PE image with a resource section the updater can rebuild.
    void Begin(const std::string& path);

    // Adds or replaces the resource; the data is copied.
    void Update(const ResourceId& type, const ResourceId& name, std::uint16_t language,
        std::span<const std::uint8_t> data);
    // Same, taking the data over without a copy.
    void Update(const ResourceId& type, const ResourceId& name, std::uint16_t language,
        std::vector<std::uint8_t>&& data);
    // Removes it; false when the transaction holds no such resource.
    bool Delete(const ResourceId& type, const ResourceId& name, std::uint16_t language);

    // Writes the file. Raises "EndUpdateResource failed.\nSystem error %d (%s)" on failure;
    // the file is then unchanged. The transaction ends either way.
    void Commit();
    // Ends the transaction without writing.
    void Discard() noexcept;

    bool IsOpen() const noexcept { return m_open; }

    // The resources of the transaction, in directory order (for tests).
    std::vector<ResourceData> Resources() const;

    // The image of `file` with `resources` as its whole resource set, rebuilt as pieces
    // in file order. Throws CPeFormatError when the image cannot be rebuilt. Used by Commit
    // and by the fuzzer. The pieces point into `file` and the resources' data.
    class CRebuilt
    {
    public:
        const std::vector<std::span<const std::uint8_t>>& Pieces() const noexcept { return m_pieces; }
        std::vector<std::uint8_t> Bytes() const;

    private:
        friend class CResourceUpdater;
        std::vector<std::uint8_t> m_head;
        std::unique_ptr<CResourceSectionLayout> m_layout;
        std::vector<std::span<const std::uint8_t>> m_pieces;
    };
    static CRebuilt RebuildImage(std::span<const std::uint8_t> file, std::vector<ResourceData> resources);

private:
    using Key = std::tuple<ResourceId, ResourceId, std::uint16_t>;
    struct Held {
        std::uint32_t codePage = 0;
        std::vector<std::uint8_t> owned;
        std::span<const std::uint8_t> data; // into owned or into the file read at Begin
    };

    bool m_open = false;
    std::string m_path;
    std::vector<std::uint8_t> m_file;
    std::map<Key, Held> m_resources;
};
