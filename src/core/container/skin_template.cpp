/*
 * Builds in memory the bytes of a small PE32 DLL without code, whose one resource is the version
 * block of CVersionInfo::TemplateContent. BuildSkinTemplate takes header structs whose default
 * values describe the image, and the Put overloads write them field by field through one
 * CAppender, so struct padding and host byte order have no effect on the output. The image grows
 * strictly front to back: DOS header and stub, PE headers, section table, resource page,
 * relocation page, with ZerosTo filling the gaps. The checksum is stored last because it depends
 * on the other bytes.
 */
#include "container/skin_template.h"

#include <array>
#include <cstring>
#include <string_view>

#include "container/pe_image.h"
#include "container/pe_resources.h"
#include "container/version_info.h"

namespace {

// The template's layout: headers in the first 4 KiB, .rsrc in the second, .reloc in the third.
constexpr std::uint32_t kAlignment = 0x1000;
// The two section addresses also serve as file offsets and as padding targets in
// BuildSkinTemplate. Moving or enlarging a section means changing them together with SizeOfImage
// and kSkinTemplateSize.
constexpr std::uint32_t kRsrcRva = 0x1000;
constexpr std::uint32_t kRelocRva = 0x2000;
// The DOS part takes 64 header bytes, 14 code bytes and 43 message bytes, 121 in all, so it fits
// below 128 with seven zeros to spare.
constexpr std::uint32_t kPeHeaderOffset = 0x80;

// Appends little-endian fields to a byte buffer.
class CAppender
{
public:
    explicit CAppender(std::vector<std::uint8_t>& out) : m_out(out) {}
    void U8(std::uint8_t v) { m_out.push_back(v); }
    // Low byte first: 0x014C is stored as 4C 01. U32 builds on this, low half first.
    void U16(std::uint16_t v) { U8(static_cast<std::uint8_t>(v)); U8(static_cast<std::uint8_t>(v >> 8)); }
    void U32(std::uint32_t v) { U16(static_cast<std::uint16_t>(v)); U16(static_cast<std::uint16_t>(v >> 16)); }
    void Bytes(std::string_view text) { m_out.insert(m_out.end(), text.begin(), text.end()); }
    // Takes the absolute size to reach, not a number of zeros to add. As a plain resize it would
    // cut a buffer that is already longer, so callers must not have passed the target yet.
    void ZerosTo(std::size_t size) { m_out.resize(size, 0); }
    std::size_t Size() const { return m_out.size(); }

private:
    // Holds the caller's vector by reference and keeps no position of its own, so bytes inserted
    // into the vector directly are counted by the next Size or ZerosTo.
    std::vector<std::uint8_t>& m_out;
};

struct DosHeader {
    std::uint16_t e_magic = pe::kDosMagic;
    std::uint16_t e_cblp = 0x90;      // bytes on the last 512-byte page of the stub
    std::uint16_t e_cp = 3;           // pages
    std::uint16_t e_crlc = 0;         // relocations
    // Four paragraphs of 16 bytes are 64, the size of this header, so the stub's offsets count
    // from the byte right behind e_lfanew.
    std::uint16_t e_cparhdr = 4;      // header size in paragraphs
    std::uint16_t e_minalloc = 0;
    std::uint16_t e_maxalloc = 0xFFFF;
    std::uint16_t e_ss = 0;
    std::uint16_t e_sp = 0xB8;
    std::uint16_t e_csum = 0;
    std::uint16_t e_ip = 0;
    std::uint16_t e_cs = 0;
    std::uint16_t e_lfarlc = 0x40;    // relocation table offset
    std::uint16_t e_ovno = 0;
    // e_res[4], e_oemid, e_oeminfo, e_res2[10]: zero
    std::uint32_t e_lfanew = kPeHeaderOffset;
};

// The stub a DOS system runs instead of the DLL: prints the message and exits.
constexpr std::array<std::uint8_t, 14> kDosStubCode = {
    0x0E,             // push cs
    0x1F,             // pop ds
    0xBA, 0x0E, 0x00, // mov dx, message
    0xB4, 0x09,       // mov ah, 9 (print string)
    0xCD, 0x21,       // int 21h
    0xB8, 0x01, 0x4C, // mov ax, 4C01h (exit with code 1)
    0xCD, 0x21,       // int 21h
};
// Must directly follow the code: the stub loads DX with 0x0E, which is the 14 bytes of
// kDosStubCode. The dollar sign ends the text for the DOS print call and is not printed.
constexpr std::string_view kDosStubMessage = "This program cannot be run in DOS mode.\r\r\n$";

struct FileHeader {
    std::uint16_t Machine = 0x014C;          // i386
    std::uint16_t NumberOfSections = 2;
    std::uint32_t TimeDateStamp = 0;         // fixed, so that every compile gives the same bytes
    std::uint32_t PointerToSymbolTable = 0;
    std::uint32_t NumberOfSymbols = 0;
    // 96 bytes of fixed fields plus 16 data directories of 8 bytes give 224, or 0xE0. The section
    // table is looked for right after that many bytes, so this must match what Put writes for
    // OptionalHeader32.
    std::uint16_t SizeOfOptionalHeader = 0xE0;
    std::uint16_t Characteristics = 0x0002   // executable image
                                  | 0x0100   // 32-bit machine
                                  | 0x2000;  // DLL
};

struct OptionalHeader32 {
    std::uint16_t Magic = pe::kMagicPe32;
    std::uint8_t MajorLinkerVersion = 14;
    std::uint8_t MinorLinkerVersion = 0;
    std::uint32_t SizeOfCode = 0;
    std::uint32_t SizeOfInitializedData = 2 * kAlignment; // .rsrc and .reloc
    std::uint32_t SizeOfUninitializedData = 0;
    std::uint32_t AddressOfEntryPoint = 0;                  // no code
    std::uint32_t BaseOfCode = kRsrcRva;
    std::uint32_t BaseOfData = kRsrcRva;
    std::uint32_t ImageBase = kSkinTemplateImageBase;
    std::uint32_t SectionAlignment = kAlignment;
    std::uint32_t FileAlignment = kAlignment;
    std::uint16_t MajorOperatingSystemVersion = 4;
    std::uint16_t MinorOperatingSystemVersion = 0;
    std::uint16_t MajorImageVersion = 0;
    std::uint16_t MinorImageVersion = 0;
    std::uint16_t MajorSubsystemVersion = 4;
    std::uint16_t MinorSubsystemVersion = 0;
    std::uint32_t Win32VersionValue = 0;
    // One page of headers and one for each of the two sections: 0x3000, which is also the file's
    // length of 12288.
    std::uint32_t SizeOfImage = 3 * kAlignment;
    std::uint32_t SizeOfHeaders = kAlignment;
    std::uint32_t CheckSum = 0;                             // computed last
    std::uint16_t Subsystem = 2;                            // Windows GUI
    std::uint16_t DllCharacteristics = 0x0040               // may be relocated at load time
                                     | 0x0100               // compatible with data execution prevention
                                     | 0x0400;              // no structured exception handlers
    std::uint32_t SizeOfStackReserve = 0x100000;
    std::uint32_t SizeOfStackCommit = 0x1000;
    std::uint32_t SizeOfHeapReserve = 0x100000;
    std::uint32_t SizeOfHeapCommit = 0x1000;
    std::uint32_t LoaderFlags = 0;
    std::uint32_t NumberOfRvaAndSizes = pe::kDataDirectoryCount;
    // An entry left at zero means that the image has no such table; BuildSkinTemplate fills in
    // just the resource and relocation entries.
    std::array<PeDataDirectory, pe::kDataDirectoryCount> DataDirectory{};
};

struct SectionHeader {
    std::array<char, 8> Name{};
    std::uint32_t VirtualSize = 0;
    std::uint32_t VirtualAddress = 0;
    std::uint32_t SizeOfRawData = 0;
    std::uint32_t PointerToRawData = 0;
    std::uint32_t PointerToRelocations = 0;
    std::uint32_t PointerToLinenumbers = 0;
    std::uint16_t NumberOfRelocations = 0;
    std::uint16_t NumberOfLinenumbers = 0;
    std::uint32_t Characteristics = 0;
};

// The name may have at most 8 bytes, the size of the field; a shorter one such as ".rsrc" is
// followed by the zeros that Name starts with. The contents must fit in one page, because
// SizeOfRawData is fixed at kAlignment.
SectionHeader Section(std::string_view name, std::uint32_t virtualSize, std::uint32_t rva, std::uint32_t characteristics)
{
    SectionHeader s;
    std::memcpy(s.Name.data(), name.data(), name.size());
    s.VirtualSize = virtualSize;
    s.VirtualAddress = rva;
    s.SizeOfRawData = kAlignment;
    s.PointerToRawData = rva; // file offsets equal addresses: both aligned to 4 KiB
    s.Characteristics = characteristics;
    return s;
}

// The relocation section: one block for page 0 with no entries, eight bytes in all.
struct BaseRelocationBlock {
    std::uint32_t VirtualAddress = 0;
    // Counts the block's own two 32-bit fields, so 8 means that no entries follow.
    std::uint32_t SizeOfBlock = 8;
};

void Put(CAppender& a, const DosHeader& h)
{
    a.U16(h.e_magic); a.U16(h.e_cblp); a.U16(h.e_cp); a.U16(h.e_crlc); a.U16(h.e_cparhdr);
    a.U16(h.e_minalloc); a.U16(h.e_maxalloc); a.U16(h.e_ss); a.U16(h.e_sp); a.U16(h.e_csum);
    a.U16(h.e_ip); a.U16(h.e_cs); a.U16(h.e_lfarlc); a.U16(h.e_ovno);
    // The 14 fields above take 28 bytes. The zeros up to e_lfanew's fixed place stand for the
    // reserved fields, which the struct leaves out.
    a.ZerosTo(pe::kDosLfanewOffset);
    a.U32(h.e_lfanew);
}

void Put(CAppender& a, const FileHeader& h)
{
    a.U16(h.Machine); a.U16(h.NumberOfSections); a.U32(h.TimeDateStamp); a.U32(h.PointerToSymbolTable);
    a.U32(h.NumberOfSymbols); a.U16(h.SizeOfOptionalHeader); a.U16(h.Characteristics);
}

// The order and width of these writes are the file format itself. CheckSum ends up 64 bytes in, a
// distance that BuildSkinTemplate relies on when it stores the checksum.
void Put(CAppender& a, const OptionalHeader32& h)
{
    a.U16(h.Magic); a.U8(h.MajorLinkerVersion); a.U8(h.MinorLinkerVersion);
    a.U32(h.SizeOfCode); a.U32(h.SizeOfInitializedData); a.U32(h.SizeOfUninitializedData);
    a.U32(h.AddressOfEntryPoint); a.U32(h.BaseOfCode); a.U32(h.BaseOfData); a.U32(h.ImageBase);
    a.U32(h.SectionAlignment); a.U32(h.FileAlignment);
    a.U16(h.MajorOperatingSystemVersion); a.U16(h.MinorOperatingSystemVersion);
    a.U16(h.MajorImageVersion); a.U16(h.MinorImageVersion);
    a.U16(h.MajorSubsystemVersion); a.U16(h.MinorSubsystemVersion);
    a.U32(h.Win32VersionValue); a.U32(h.SizeOfImage); a.U32(h.SizeOfHeaders); a.U32(h.CheckSum);
    a.U16(h.Subsystem); a.U16(h.DllCharacteristics);
    a.U32(h.SizeOfStackReserve); a.U32(h.SizeOfStackCommit); a.U32(h.SizeOfHeapReserve); a.U32(h.SizeOfHeapCommit);
    a.U32(h.LoaderFlags); a.U32(h.NumberOfRvaAndSizes);
    for (const PeDataDirectory& d : h.DataDirectory) {
        a.U32(d.rva);
        a.U32(d.size);
    }
}

void Put(CAppender& a, const SectionHeader& s)
{
    // Writes all eight characters, padding zeros included, since the field has a fixed width and
    // needs no terminator.
    for (char c : s.Name)
        a.U8(static_cast<std::uint8_t>(c));
    a.U32(s.VirtualSize); a.U32(s.VirtualAddress); a.U32(s.SizeOfRawData); a.U32(s.PointerToRawData);
    a.U32(s.PointerToRelocations); a.U32(s.PointerToLinenumbers);
    a.U16(s.NumberOfRelocations); a.U16(s.NumberOfLinenumbers); a.U32(s.Characteristics);
}

} // namespace

std::vector<std::uint8_t> BuildSkinTemplate()
{
    const std::vector<std::uint8_t> version = CVersionInfo::TemplateContent().Build();
    // The layout needs the section's address because resource data entries hold image addresses,
    // not offsets within the section. It is made before any output since its size goes into the
    // headers, which come first.
    const CResourceSectionLayout rsrc({{ResourceId::Int(kRtVersion), ResourceId::Int(1), kLangEnglishUs, 0, version}},
        kRsrcRva);
    const BaseRelocationBlock reloc;

    OptionalHeader32 optional;
    optional.DataDirectory[pe::kDirResource] = {kRsrcRva, static_cast<std::uint32_t>(rsrc.Size())};
    optional.DataDirectory[pe::kDirBaseReloc] = {kRelocRva, reloc.SizeOfBlock};

    std::vector<std::uint8_t> image;
    image.reserve(kSkinTemplateSize);
    CAppender a(image);
    Put(a, DosHeader{});
    for (std::uint8_t b : kDosStubCode)
        a.U8(b);
    a.Bytes(kDosStubMessage);
    // Brings the buffer to the offset that e_lfanew announces, so the signature must be the next
    // thing written.
    a.ZerosTo(kPeHeaderOffset);
    a.U32(pe::kPeSignature);
    Put(a, FileHeader{});
    // 128 + 4 for the signature + 20 for the file header = 152.
    const std::size_t optionalOffset = a.Size();
    Put(a, optional);
    Put(a, Section(".rsrc", static_cast<std::uint32_t>(rsrc.Size()), kRsrcRva,
        pe::kScnCntInitializedData | pe::kScnMemRead));
    Put(a, Section(".reloc", reloc.SizeOfBlock, kRelocRva,
        pe::kScnCntInitializedData | pe::kScnMemDiscardable | pe::kScnMemRead));
    // The headers end at 152 + 224 + 2 * 40 = 456; the rest of the first page is zero.
    a.ZerosTo(kRsrcRva);
    const std::vector<std::uint8_t> rsrcBytes = rsrc.Bytes();
    image.insert(image.end(), rsrcBytes.begin(), rsrcBytes.end());
    // Relies on the resource section taking no more than 4096 bytes, as a longer one would lose
    // its end here.
    a.ZerosTo(kRelocRva);
    a.U32(reloc.VirtualAddress);
    a.U32(reloc.SizeOfBlock);
    a.ZerosTo(kSkinTemplateSize);

    // CheckSum comes after 64 bytes of other optional header fields, at file offset 152 + 64 =
    // 216. It can be worked out only now that the image has its full length.
    const std::size_t checkSumOffset = optionalOffset + 64;
    PutLe<std::uint32_t>(image.data() + checkSumOffset, ComputePeChecksum(image, checkSumOffset));
    return image;
}
