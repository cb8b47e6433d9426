/*
 * Turns the headers of a PE file into checked fields and maps addresses of the loaded image back
 * to file offsets. Parse follows the chain from the DOS header to the section table, and the
 * lookups then work on the sections and directories it collected. The checksum code is independent
 * of the parser: Add cuts its input around the checksum field, AddBytes sums the words, and Finish
 * folds the total and adds the length. Its state runs across pieces, so they must arrive in file
 * order.
 */
#include "container/pe_image.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Fed once for each byte of the checksum field, in place of what the file holds there.
const std::uint8_t kZeros[1] = {0};

// More sections than this are not a file anyone made on purpose (the format allows 96
// for old loaders; newer ones accept more, up to 65535).
constexpr std::uint32_t kMaxSections = 65535;

} // namespace

CPeImage CPeImage::Parse(std::span<const std::uint8_t> bytes)
{
    CPeImage image;
    image.m_file = CByteView(bytes);
    const CByteView& f = image.m_file;

    if (!f.Has(0, 64) || f.U16(0) != pe::kDosMagic)
        throw CPeFormatError("no MZ header");
    // Widened to 64 bits so that the additions below cannot wrap, even for an offset near 4 GiB.
    const std::uint64_t peOffset = f.U32(pe::kDosLfanewOffset);
    if (!f.Has(peOffset, 4 + pe::kFileHeaderSize) || f.U32(peOffset) != pe::kPeSignature)
        throw CPeFormatError("no PE signature");

    const std::uint64_t fileHeader = peOffset + 4;
    image.m_machine = f.U16(fileHeader + 0);
    const std::uint32_t sectionCount = f.U16(fileHeader + 2);
    const std::uint32_t optionalSize = f.U16(fileHeader + 16);
    image.m_characteristics = f.U16(fileHeader + 18);

    const std::uint64_t opt = fileHeader + pe::kFileHeaderSize;
    image.m_optionalHeaderOffset = opt;
    if (optionalSize < 2 || !f.Has(opt, optionalSize))
        throw CPeFormatError("optional header outside the file");
    // The magic decides how long the fixed part is, 96 or 112 bytes, and with it where the
    // directories start.
    const std::uint16_t magic = f.U16(opt);
    std::uint64_t fixedSize = 0;
    if (magic == pe::kMagicPe32) {
        image.m_is64 = false;
        fixedSize = 96;
    } else if (magic == pe::kMagicPe32Plus) {
        image.m_is64 = true;
        fixedSize = 112;
    } else {
        throw CPeFormatError("unknown optional header magic");
    }
    if (optionalSize < fixedSize)
        throw CPeFormatError("optional header too short");
    // These five fields lie at the same offsets in both formats; the wider fields of PE32+ leave
    // their positions unchanged.
    image.m_sectionAlignment = f.U32(opt + 32);
    image.m_fileAlignment = f.U32(opt + 36);
    image.m_sizeOfImage = f.U32(opt + 56);
    image.m_sizeOfHeaders = f.U32(opt + 60);
    image.m_checkSum = f.U32(opt + 64);
    const std::uint32_t rvaCount = f.U32(opt + fixedSize - 4);
    // Directories past the sixteenth have no meaning; those the header has room for count.
    const std::uint64_t room = (optionalSize - fixedSize) / 8;
    // The smallest limit wins. A PE32 header of 224 bytes has room for (224 - 96) / 8 = 16
    // entries; if it declares 10, 10 are read.
    const std::uint64_t count = std::min<std::uint64_t>({rvaCount, room, pe::kDataDirectoryCount});
    image.m_directoryOffset = opt + fixedSize;
    for (std::uint64_t i = 0; i < count; ++i)
        image.m_directories.push_back({f.U32(image.m_directoryOffset + 8 * i), f.U32(image.m_directoryOffset + 8 * i + 4)});

    if (sectionCount == 0 || sectionCount > kMaxSections)
        throw CPeFormatError("bad section count");
    // The section table follows the optional header by its declared size, not by the number of
    // directories read.
    image.m_sectionTableOffset = opt + optionalSize;
    f.Require(image.m_sectionTableOffset, std::uint64_t{sectionCount} * pe::kSectionHeaderSize);
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t h = image.m_sectionTableOffset + std::uint64_t{i} * pe::kSectionHeaderSize;
        PeSection s;
        // A name of eight characters has no terminator, so the loop stops at a zero or after eight
        // bytes.
        for (int c = 0; c < 8 && f.U8(h + c) != 0; ++c)
            s.name += static_cast<char>(f.U8(h + c));
        s.virtualSize = f.U32(h + 8);
        s.virtualAddress = f.U32(h + 12);
        s.sizeOfRawData = f.U32(h + 16);
        s.pointerToRawData = f.U32(h + 20);
        s.characteristics = f.U32(h + 36);
        s.headerOffset = h;
        image.m_sections.push_back(std::move(s));
    }
    return image;
}

// An index the header does not cover gives an empty entry, so callers can treat absent and zeroed
// directories alike.
PeDataDirectory CPeImage::DataDirectory(int index) const noexcept
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_directories.size())
        return {};
    return m_directories[static_cast<std::size_t>(index)];
}

std::uint64_t CPeImage::DataDirectoryOffset(int index) const noexcept
{
    return m_directoryOffset + 8 * static_cast<std::uint64_t>(index);
}

const PeSection* CPeImage::SectionOfRva(std::uint64_t rva) const noexcept
{
    for (const PeSection& s : m_sections) {
        // Either size may be the larger. With address 0x1000, virtual size 0x123 and raw size
        // 0x200, RVA 0x11FF still belongs to the section.
        const std::uint64_t extent = std::max(s.virtualSize, s.sizeOfRawData);
        if (rva >= s.virtualAddress && rva < std::uint64_t{s.virtualAddress} + extent)
            return &s;
    }
    return nullptr;
}

std::optional<std::uint64_t> CPeImage::RvaToOffset(std::uint64_t rva, std::uint64_t size) const noexcept
{
    const PeSection* s = SectionOfRva(rva);
    if (!s)
        return std::nullopt;
    // Cannot go negative, because SectionOfRva matched. For address 0x2000 and raw pointer 0x600,
    // RVA 0x2010 gives delta 0x10 and offset 0x610.
    const std::uint64_t delta = rva - s->virtualAddress;
    // Only the raw data is in the file; bytes past it would read as zeros when mapped,
    // which no resource of a sane file relies on.
    if (delta > s->sizeOfRawData || size > s->sizeOfRawData - delta)
        return std::nullopt;
    const std::uint64_t offset = std::uint64_t{s->pointerToRawData} + delta;
    // The section header may claim more raw data than the file has, so the range is checked
    // against the file too.
    if (!m_file.Has(offset, size))
        return std::nullopt;
    return offset;
}

std::uint64_t CPeImage::EndOfSections() const noexcept
{
    // The headers are the lower bound for an image whose sections have no raw data. The result is
    // capped at the file size, so it can be used as an offset into the file.
    std::uint64_t end = m_sizeOfHeaders;
    for (const PeSection& s : m_sections) {
        if (s.sizeOfRawData != 0)
            end = std::max(end, std::uint64_t{s.pointerToRawData} + s.sizeOfRawData);
    }
    return std::min<std::uint64_t>(end, m_file.Size());
}

void CPeChecksum::Add(std::span<const std::uint8_t> bytes) noexcept
{
    while (!bytes.empty()) {
        const std::uint64_t pos = m_position;
        if (pos >= m_skipAt && pos < m_skipAt + 4) {
            AddBytes(std::span<const std::uint8_t>(kZeros, 1)); // the checksum field counts as zero
            bytes = bytes.subspan(1);
            continue;
        }
        // Stops short of the checksum field. With the field at 216, a first piece of 1000 bytes is
        // summed as 216 bytes, four zeros and 780 bytes.
        std::size_t n = bytes.size();
        if (pos < m_skipAt)
            n = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_skipAt - pos));
        AddBytes(bytes.first(n));
        bytes = bytes.subspan(n);
    }
}

void CPeChecksum::AddBytes(std::span<const std::uint8_t> bytes) noexcept
{
    const std::size_t n = bytes.size();
    const std::uint8_t* p = bytes.data();
    m_position += n;
    std::size_t i = 0;
    // Completes the word the previous piece left half done, which keeps pairs aligned to even file
    // positions. Pieces 01 and 02 03 add 0x0201 and leave 03 pending.
    if (m_pendingByte >= 0 && n > 0) {
        m_sum += static_cast<std::uint32_t>(m_pendingByte) | (static_cast<std::uint32_t>(p[0]) << 8);
        m_pendingByte = -1;
        i = 1;
    }
    // One's-complement addition is associative and 2^16 counts as 1, so whole 32-bit
    // little-endian words can be added and the carries folded in at the end; 64 bits
    // cannot overflow for any file that fits in memory.
    std::uint64_t sum = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= n; i += 4) {
            std::uint32_t word;
            std::memcpy(&word, p + i, 4);
            sum += word;
        }
    } else {
        for (; i + 4 <= n; i += 4) {
            sum += static_cast<std::uint32_t>(p[i]) | (static_cast<std::uint32_t>(p[i + 1]) << 8) |
                (static_cast<std::uint32_t>(p[i + 2]) << 16) | (static_cast<std::uint32_t>(p[i + 3]) << 24);
        }
    }
    for (; i + 2 <= n; i += 2)
        sum += static_cast<std::uint32_t>(p[i]) | (static_cast<std::uint32_t>(p[i + 1]) << 8);
    m_sum += sum;
    if (i < n)
        m_pendingByte = p[i];
}

std::uint32_t CPeChecksum::Finish() noexcept
{
    if (m_pendingByte >= 0) {
        m_sum += static_cast<std::uint32_t>(m_pendingByte);
        m_pendingByte = -1;
    }
    // Carries are folded until 16 bits remain: 0x1FFFF becomes 0x10000, then 1. The length is
    // added afterwards and is not folded.
    std::uint64_t sum = m_sum;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + m_position);
}

std::uint32_t ComputePeChecksum(std::span<const std::uint8_t> file, std::uint64_t checkSumOffset) noexcept
{
    CPeChecksum sum(checkSumOffset);
    sum.Add(file);
    return sum.Finish();
}
