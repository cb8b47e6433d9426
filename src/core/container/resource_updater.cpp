#include "container/resource_updater.h"

#include <algorithm>
#include <cstring>

#include "base/few_threads.h"
#include "base/messages.h"
#include "container/pe_image.h"
#include "container/pe_io.h"
#include "io/file_system.h"

namespace {

// Rounds up to a multiple: 0x1234 with alignment 0x200 gives 0x1400. An alignment of zero returns
// the value as it is instead of dividing by zero.
std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment)
{
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// A section header may leave the virtual size at zero; the raw size then stands in for the size in
// memory.
std::uint64_t VirtualExtent(const PeSection& s)
{
    return s.virtualSize != 0 ? s.virtualSize : s.sizeOfRawData;
}

// Tests where the directory starts, not where it ends. The sum is made in 64 bits so that a
// section near the top of the 32-bit range does not wrap round.
bool DirectoryPointsInto(const CPeImage& image, int index, const PeSection& s)
{
    const PeDataDirectory d = image.DataDirectory(index);
    return d.rva != 0 && d.rva >= s.virtualAddress && d.rva < std::uint64_t{s.virtualAddress} + VirtualExtent(s);
}

// The checksum of the pieces, summed on a few threads when there are megabytes of them:
// each thread sums a run of pieces that starts at an even offset.
std::uint32_t ChecksumOf(const std::vector<std::span<const std::uint8_t>>& pieces, std::uint64_t checkSumOffset)
{
    std::uint64_t total = 0;
    for (const auto& piece : pieces)
        total += piece.size();
    constexpr std::uint64_t kPerThread = 4 << 20;
    const std::size_t threads =
        std::min<std::size_t>(FewThreads(), total / kPerThread + 1);
    // Runs [starts[i], starts[i + 1]) of pieces, of about total / threads bytes each.
    std::vector<std::size_t> starts{0};
    std::vector<std::uint64_t> positions{0};
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < pieces.size() && starts.size() < threads; ++i) {
        if (i > 0 && at % 2 == 0 && at >= total * starts.size() / threads) {
            starts.push_back(i);
            positions.push_back(at);
        }
        at += pieces[i].size();
    }
    starts.push_back(pieces.size());
    std::vector<CPeChecksum> sums;
    for (std::size_t r = 0; r + 1 < starts.size(); ++r)
        sums.emplace_back(checkSumOffset, positions[r]);
    const auto sum = [&](std::size_t r) {
        for (std::size_t i = starts[r]; i < starts[r + 1]; ++i)
            sums[r].Add(pieces[i]);
    };
    ForEachOnFewThreads(sums.size(), sums.size(), sum);
    for (std::size_t r = 1; r < sums.size(); ++r)
        sums[0].Merge(sums[r]);
    return sums[0].Finish();
}

} // namespace

CResourceUpdater::CRebuilt CResourceUpdater::RebuildImage(std::span<const std::uint8_t> bytes,
    std::vector<ResourceData> resources)
{
    const CPeImage image = CPeImage::Parse(bytes);
    const CByteView& file = image.File();
    const PeDataDirectory resDir = image.DataDirectory(pe::kDirResource);
    const auto& sections = image.Sections();

    // The resource section: the one the resource directory starts, at its very beginning.
    std::size_t r = sections.size();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (resDir.rva != 0 && sections[i].virtualAddress == resDir.rva)
            r = i;
    }
    if (r == sections.size())
        throw CPeFormatError("no resource section to rebuild");
    const PeSection& rs = sections[r];
    const std::uint64_t rsStart = rs.pointerToRawData;
    const std::uint64_t rsEnd = rsStart + rs.sizeOfRawData;
    if (rsStart == 0 || !file.Has(rsStart, rs.sizeOfRawData))
        throw CPeFormatError("resource section outside the file");
    const std::uint64_t tableEnd = image.SectionTableOffset() + sections.size() * std::uint64_t{pe::kSectionHeaderSize};
    if (tableEnd > rsStart)
        throw CPeFormatError("resource section overlaps the headers");

    const std::uint32_t fileAlign = std::max<std::uint32_t>(image.FileAlignment(), 1);
    const std::uint32_t sectionAlign = std::max<std::uint32_t>(image.SectionAlignment(), 1);
    if (fileAlign > 0x10000 || sectionAlign > 0x10000000)
        throw CPeFormatError("absurd alignment");

    CRebuilt result;
    result.m_layout = std::make_unique<CResourceSectionLayout>(std::move(resources), rs.virtualAddress);
    const CResourceSectionLayout& layout = *result.m_layout;
    const std::uint64_t newRaw = AlignUp(layout.Size(), fileAlign);
    const std::uint64_t newVirtual = std::max<std::uint64_t>(layout.Size(), 1);

    // The loader wants sections back to back in memory, so the sections after the resource
    // section follow its new end: they move up when it grows, down when it shrinks.
    std::uint64_t firstFollowingVa = UINT64_MAX;
    bool followersMovable = true;
    for (const PeSection& s : sections) {
        if (&s == &rs)
            continue;
        if (s.sizeOfRawData != 0) {
            const std::uint64_t start = s.pointerToRawData;
            const std::uint64_t end = start + s.sizeOfRawData;
            if (!(end <= rsStart || start >= rsEnd))
                throw CPeFormatError("sections overlap the resource section");
        }
        if (s.virtualAddress <= rs.virtualAddress)
            continue;
        firstFollowingVa = std::min<std::uint64_t>(firstFollowingVa, s.virtualAddress);
        // Only what nothing refers to by address may move: the relocation section, or
        // discardable data that no directory points into.
        bool movable = DirectoryPointsInto(image, pe::kDirBaseReloc, s) ||
            ((s.characteristics & pe::kScnMemDiscardable) && !(s.characteristics & pe::kScnMemExecute));
        for (int d = 0; d < static_cast<int>(image.DataDirectoryCount()); ++d) {
            if (d != pe::kDirBaseReloc && d != pe::kDirSecurity && DirectoryPointsInto(image, d, s))
                movable = false;
        }
        followersMovable = followersMovable && movable;
    }
    std::uint64_t rsVirtualSize = layout.Size();
    std::int64_t deltaVa = 0;
    if (firstFollowingVa != UINT64_MAX) {
        const std::uint64_t newFollowingVa = AlignUp(std::uint64_t{rs.virtualAddress} + newVirtual, sectionAlign);
        deltaVa = static_cast<std::int64_t>(newFollowingVa) - static_cast<std::int64_t>(firstFollowingVa);
        if (deltaVa != 0 && !followersMovable) {
            if (deltaVa > 0)
                throw CPeFormatError("a section after the resource section cannot move");
            // Shrinking: the others stay, and the resource section still reaches up to them.
            rsVirtualSize = firstFollowingVa - rs.virtualAddress;
            deltaVa = 0;
        }
    }
    // Everything stored after the resource section's raw data (later sections, overlay)
    // shifts by the change of its size.
    const std::int64_t deltaRaw = static_cast<std::int64_t>(newRaw) - static_cast<std::int64_t>(rs.sizeOfRawData);

    // The patched headers, up to the end of the section table.
    std::vector<std::uint8_t>& head = result.m_head;
    head.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(tableEnd));
    std::uint8_t* h = head.data();
    std::uint64_t sizeOfImage = 0;
    for (const PeSection& s : sections) {
        std::uint64_t va = s.virtualAddress;
        std::uint64_t extent = VirtualExtent(s);
        std::uint8_t* sh = h + s.headerOffset;
        if (&s == &rs) {
            PutLe<std::uint32_t>(sh + 8, static_cast<std::uint32_t>(rsVirtualSize));
            PutLe<std::uint32_t>(sh + 16, static_cast<std::uint32_t>(newRaw));
            extent = std::max<std::uint64_t>(rsVirtualSize, 1);
        } else {
            if (s.virtualAddress > rs.virtualAddress) {
                va = static_cast<std::uint64_t>(static_cast<std::int64_t>(va) + deltaVa);
                if (va > 0xFFFFFFFFull)
                    throw CPeFormatError("image too large");
                PutLe<std::uint32_t>(sh + 12, static_cast<std::uint32_t>(va));
            }
            if (s.sizeOfRawData != 0 && s.pointerToRawData >= rsEnd) {
                const std::uint64_t ptr = static_cast<std::uint64_t>(static_cast<std::int64_t>(s.pointerToRawData) + deltaRaw);
                if (ptr > 0xFFFFFFFFull)
                    throw CPeFormatError("image too large");
                PutLe<std::uint32_t>(sh + 20, static_cast<std::uint32_t>(ptr));
            }
        }
        sizeOfImage = std::max(sizeOfImage, AlignUp(va + extent, sectionAlign));
    }
    if (sizeOfImage > 0xFFFFFFFFull)
        throw CPeFormatError("image too large");
    for (int d = 0; d < static_cast<int>(image.DataDirectoryCount()); ++d) {
        std::uint8_t* dd = h + image.DataDirectoryOffset(d);
        const PeDataDirectory dir = image.DataDirectory(d);
        if (d == pe::kDirResource) {
            PutLe<std::uint32_t>(dd + 4, static_cast<std::uint32_t>(layout.Size()));
        } else if (d == pe::kDirSecurity) {
            // A file offset, not an address: certificates live in the overlay.
            if (dir.rva != 0 && dir.rva >= rsEnd)
                PutLe<std::uint32_t>(dd, static_cast<std::uint32_t>(static_cast<std::int64_t>(dir.rva) + deltaRaw));
        } else if (deltaVa != 0 && dir.rva > rs.virtualAddress) {
            for (const PeSection& s : sections) {
                if (&s != &rs && s.virtualAddress > rs.virtualAddress && DirectoryPointsInto(image, d, s))
                    PutLe<std::uint32_t>(dd, static_cast<std::uint32_t>(static_cast<std::int64_t>(dir.rva) + deltaVa));
            }
        }
    }
    // A COFF symbol table (GNU linkers leave one) lies in the overlay and moves with it.
    const std::uint64_t symbolsField = image.OptionalHeaderOffset() - pe::kFileHeaderSize + 8;
    if (const std::uint32_t symbols = file.U32(symbolsField); symbols != 0 && symbols >= rsEnd)
        PutLe<std::uint32_t>(h + symbolsField, static_cast<std::uint32_t>(static_cast<std::int64_t>(symbols) + deltaRaw));
    PutLe<std::uint32_t>(h + image.SizeOfImageOffset(), static_cast<std::uint32_t>(sizeOfImage));
    if (rs.characteristics & pe::kScnCntInitializedData) {
        const std::uint32_t old = file.U32(image.SizeOfInitializedDataOffset());
        PutLe<std::uint32_t>(h + image.SizeOfInitializedDataOffset(),
            static_cast<std::uint32_t>(static_cast<std::int64_t>(old) + deltaRaw));
    }
    PutLe<std::uint32_t>(h + image.CheckSumOffset(), 0);

    static const std::uint8_t zeros[4096] = {};
    auto& pieces = result.m_pieces;
    const auto append = [&](std::span<const std::uint8_t> piece) {
        if (!piece.empty())
            pieces.push_back(piece);
    };
    append(head);
    append(bytes.subspan(static_cast<std::size_t>(tableEnd), static_cast<std::size_t>(rsStart - tableEnd)));
    layout.Emit(append);
    for (std::uint64_t pad = newRaw - layout.Size(); pad > 0;) {
        const std::uint64_t n = std::min<std::uint64_t>(pad, sizeof zeros);
        append(std::span<const std::uint8_t>(zeros, static_cast<std::size_t>(n)));
        pad -= n;
    }
    append(bytes.subspan(static_cast<std::size_t>(rsEnd)));

    PutLe<std::uint32_t>(h + image.CheckSumOffset(), ChecksumOf(pieces, image.CheckSumOffset()));
    return result;
}

// Joins the pieces into one buffer that no longer depends on the file bytes or the resource data.
std::vector<std::uint8_t> CResourceUpdater::CRebuilt::Bytes() const
{
    std::vector<std::uint8_t> out;
    for (const auto& piece : m_pieces)
        out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

void CResourceUpdater::Begin(const std::string& path)
{
    Discard();
    FileError error;
    std::vector<std::uint8_t> bytes;
    if (!TryReadWholeFile(path, bytes, error, kMaxImageBytes)) {
        if (error.notRegular)
            ThrowNotRegularFile(path);
        ThrowMessage(IDS_BEGIN_UPDATE_RESOURCE_FAILED, error.code, SystemErrorText(error.code));
    }
    Begin(path, std::move(bytes));
}

// Takes the image from memory; the path is not read here and serves as the target of Commit. Any
// transaction in progress is dropped first.
void CResourceUpdater::Begin(const std::string& path, std::vector<std::uint8_t> bytes)
{
    Discard();
    // Filled as a local, so an image that fails to parse leaves the updater closed and empty. If
    // the tree lists the same type, name and language twice, the later entry wins.
    std::map<Key, Held> held;
    try {
        const CPeImage image = CPeImage::Parse(bytes);
        if (image.DataDirectory(pe::kDirResource).rva == 0)
            throw CPeFormatError("no resource section");
        for (const ResourceEntry& e : ReadResourceTree(image)) {
            Held h;
            h.codePage = e.codePage;
            h.data = std::span<const std::uint8_t>(bytes).subspan(static_cast<std::size_t>(e.fileOffset), e.size);
            held.insert_or_assign(Key{e.type, e.name, e.language}, std::move(h));
        }
    } catch (const CPeFormatError&) {
        ThrowMessage(IDS_BEGIN_UPDATE_RESOURCE_FAILED, kBadImageError, SystemErrorText(kBadImageError));
    }
    // The spans point into the vector's heap block, which moving does not touch.
    m_file = std::move(bytes);
    m_resources = std::move(held);
    m_path = path;
    m_open = true;
}

void CResourceUpdater::Update(const ResourceId& type, const ResourceId& name, std::uint16_t language,
    std::span<const std::uint8_t> data)
{
    Update(type, name, language, std::vector<std::uint8_t>(data.begin(), data.end()));
}

void CResourceUpdater::Update(const ResourceId& type, const ResourceId& name, std::uint16_t language,
    std::vector<std::uint8_t>&& data)
{
    if (!m_open)
        ThrowMessage(IDS_UPDATE_RESOURCE_FAILED, SystemError::kInvalidParameter, SystemErrorText(SystemError::kInvalidParameter));
    // Creates the entry or replaces the one with this key. The span is set after the move, since
    // it has to point at the new buffer.
    Held& h = m_resources[Key{type, name, language}];
    h.codePage = 0;
    h.owned = std::move(data);
    h.data = h.owned;
}

// Stores just the span: the caller must keep the bytes alive and unchanged until Commit or
// Discard.
void CResourceUpdater::UpdateInPlace(const ResourceId& type, const ResourceId& name, std::uint16_t language,
    std::span<const std::uint8_t> data)
{
    if (!m_open)
        ThrowMessage(IDS_UPDATE_RESOURCE_FAILED, EINVAL, SystemErrorText(EINVAL));
    Held& h = m_resources[Key{type, name, language}];
    h.codePage = 0;
    h.owned.clear();
    h.data = data;
}

// Needs no test for an open transaction, because the map is empty while none is open and the
// answer is then false.
bool CResourceUpdater::Delete(const ResourceId& type, const ResourceId& name, std::uint16_t language)
{
    return m_resources.erase(Key{type, name, language}) != 0;
}

// The returned spans borrow from the transaction and end with it. The map's key order, type then
// name then language, gives the order of the list.
std::vector<ResourceData> CResourceUpdater::Resources() const
{
    std::vector<ResourceData> out;
    out.reserve(m_resources.size());
    for (const auto& [key, h] : m_resources)
        out.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), h.codePage, h.data});
    return out;
}

void CResourceUpdater::Commit()
{
    if (!m_open)
        ThrowMessage(IDS_END_UPDATE_RESOURCE_FAILED, SystemError::kInvalidParameter, SystemErrorText(SystemError::kInvalidParameter));
    FileError error;
    bool ok = false;
    try {
        // The image lives inside the try block, so its borrowed pieces are gone before Discard
        // frees the bytes under them.
        const CRebuilt image = RebuildImage(m_file, Resources());
        ok = TryWriteFileAtomically(m_path, image.Pieces(), error);
    } catch (const CPeFormatError&) {
        error.code = kBadImageError;
    } catch (const std::bad_alloc&) {
        error.code = SystemError::kNotEnoughMemory;
    }
    // Runs before the throw, so a failed commit also ends the transaction; the error code is held
    // in a local.
    Discard();
    if (!ok)
        ThrowMessage(IDS_END_UPDATE_RESOURCE_FAILED, error.code, SystemErrorText(error.code));
}

// May be called when nothing is open. The spans in the map go before the file bytes they point
// into, and shrink_to_fit asks for the memory back, which clear alone would keep.
void CResourceUpdater::Discard() noexcept
{
    m_open = false;
    m_resources.clear();
    m_file.clear();
    m_file.shrink_to_fit();
    m_path.clear();
}
