#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/byte_view.h"

// Field offsets and values of the PE format used by the reader, the updater and the
// template.
namespace pe {
constexpr std::uint16_t kDosMagic = 0x5A4D;            // "MZ"
constexpr std::uint32_t kPeSignature = 0x00004550;     // "PE\0\0"
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::uint32_t kDosLfanewOffset = 0x3C;
constexpr std::uint32_t kFileHeaderSize = 20;
constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kDataDirectoryCount = 16;

constexpr int kDirExport = 0;
constexpr int kDirImport = 1;
constexpr int kDirResource = 2;
constexpr int kDirSecurity = 4;
constexpr int kDirBaseReloc = 5;

constexpr std::uint32_t kScnCntInitializedData = 0x00000040;
constexpr std::uint32_t kScnMemDiscardable = 0x02000000;
constexpr std::uint32_t kScnMemExecute = 0x20000000;
constexpr std::uint32_t kScnMemRead = 0x40000000;
constexpr std::uint32_t kScnMemWrite = 0x80000000;
} // namespace pe

struct PeSection {
    std::string name;               // up to 8 characters
    std::uint32_t virtualSize = 0;
    std::uint32_t virtualAddress = 0;
    std::uint32_t sizeOfRawData = 0;
    std::uint32_t pointerToRawData = 0;
    std::uint32_t characteristics = 0;
    std::uint64_t headerOffset = 0; // where its section header lies in the file
};

struct PeDataDirectory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

// The headers and section table of a PE32 or PE32+ image, read with every offset checked.
// The image keeps a view on the bytes it was parsed from; they must outlive it.
class CPeImage
{
public:
    // Throws CPeFormatError when `bytes` is not a PE image that holds together.
    static CPeImage Parse(std::span<const std::uint8_t> bytes);

    const CByteView& File() const noexcept { return m_file; }
    bool Is64() const noexcept { return m_is64; }
    std::uint16_t Machine() const noexcept { return m_machine; }
    std::uint16_t Characteristics() const noexcept { return m_characteristics; }
    std::uint32_t SectionAlignment() const noexcept { return m_sectionAlignment; }
    std::uint32_t FileAlignment() const noexcept { return m_fileAlignment; }
    std::uint32_t SizeOfImage() const noexcept { return m_sizeOfImage; }
    std::uint32_t SizeOfHeaders() const noexcept { return m_sizeOfHeaders; }
    std::uint32_t CheckSum() const noexcept { return m_checkSum; }
    const std::vector<PeSection>& Sections() const noexcept { return m_sections; }
    PeDataDirectory DataDirectory(int index) const noexcept;
    std::uint32_t DataDirectoryCount() const noexcept { return static_cast<std::uint32_t>(m_directories.size()); }

    // File offsets of header fields the updater rewrites.
    std::uint64_t OptionalHeaderOffset() const noexcept { return m_optionalHeaderOffset; }
    std::uint64_t CheckSumOffset() const noexcept { return m_optionalHeaderOffset + 64; }
    std::uint64_t SizeOfImageOffset() const noexcept { return m_optionalHeaderOffset + 56; }
    std::uint64_t SizeOfInitializedDataOffset() const noexcept { return m_optionalHeaderOffset + 8; }
    std::uint64_t DataDirectoryOffset(int index) const noexcept;
    std::uint64_t SectionTableOffset() const noexcept { return m_sectionTableOffset; }

    // The section whose virtual range holds rva, or null.
    const PeSection* SectionOfRva(std::uint64_t rva) const noexcept;
    // The file offset of [rva, rva + size) when all of it lies in one section's raw data
    // inside the file; nothing otherwise.
    std::optional<std::uint64_t> RvaToOffset(std::uint64_t rva, std::uint64_t size) const noexcept;
    // End of the last section's raw data in the file: what follows it is the overlay.
    std::uint64_t EndOfSections() const noexcept;

private:
    CByteView m_file;
    bool m_is64 = false;
    std::uint16_t m_machine = 0;
    std::uint16_t m_characteristics = 0;
    std::uint32_t m_sectionAlignment = 0;
    std::uint32_t m_fileAlignment = 0;
    std::uint32_t m_sizeOfImage = 0;
    std::uint32_t m_sizeOfHeaders = 0;
    std::uint32_t m_checkSum = 0;
    std::uint64_t m_optionalHeaderOffset = 0;
    std::uint64_t m_directoryOffset = 0;
    std::uint64_t m_sectionTableOffset = 0;
    std::vector<PeDataDirectory> m_directories;
    std::vector<PeSection> m_sections;
};

// The PE checksum of a file image: the 16-bit one's-complement sum of its words with the
// checksum field itself counted as 0, plus the file length. Feed pieces in file order.
class CPeChecksum
{
public:
    explicit CPeChecksum(std::uint64_t checkSumOffset) noexcept : m_skipAt(checkSumOffset) {}
    // The sum of the bytes from `position` on, to be merged into the one of those before.
    CPeChecksum(std::uint64_t checkSumOffset, std::uint64_t position) noexcept
        : m_skipAt(checkSumOffset), m_position(position)
    {
    }
    void Add(std::span<const std::uint8_t> bytes) noexcept;
    // Takes in `next`, begun at an even position where this one ends: one's-complement
    // addition is associative, so parts of a file can be summed apart.
    void Merge(const CPeChecksum& next) noexcept
    {
        m_sum += next.m_sum;
        m_position = next.m_position;
        m_pendingByte = next.m_pendingByte;
    }
    std::uint32_t Finish() noexcept;

private:
    void AddBytes(std::span<const std::uint8_t> bytes) noexcept;

    std::uint64_t m_skipAt;
    std::uint64_t m_position = 0;
    std::uint64_t m_sum = 0;
    int m_pendingByte = -1; // first byte of a word split across pieces
};
std::uint32_t ComputePeChecksum(std::span<const std::uint8_t> file, std::uint64_t checkSumOffset) noexcept;
