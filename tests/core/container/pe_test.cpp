/*
 * Builds the template image in memory, patches it at fixed offsets or runs resource changes over
 * it, and checks what the PE parser and the resource tree reader make of the result. The updater
 * tests work on a file in a temporary folder: Begin opens it, Update and Delete collect changes,
 * and Commit writes them, after which the file is read back and parsed from scratch. RebuildImage
 * works on bytes in memory instead and takes the complete resource list. Expected offsets and
 * sizes are literals, so a change to the template layout or to its 4096-byte alignments shifts
 * many of them at once.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/my_exception.h"
#include "container/pe_image.h"
#include "container/pe_resources.h"
#include "container/resource_updater.h"
#include "container/skin_file.h"
#include "container/skin_template.h"
#include "container/version_info.h"
#include "../../../fuzz/fuzz_pe_body.h"
#include "pe_test_support.h"
#include "core/system_error_line.h"

namespace {

// Offsets in the template: PE header at 0x80, optional header at 0x98, section table at
// 0x178, the resource tree at 0x1000 (root, type table at +0x18, name table at +0x30,
// data entry at +0x48), the relocation block at 0x2000.
constexpr std::size_t kOpt = 0x98;
// A PE32 optional header takes 224 bytes here, so the table starts at 0x98 + 224 = 0x178. Section
// headers are 40 bytes long, which puts the one of .reloc at kSections + 40.
constexpr std::size_t kSections = 0x178;
// With file and section alignment both 4096, the sections lie at the same offset in the file as in
// memory, so this number serves as file position and as RVA.
constexpr std::size_t kRsrc = 0x1000;

// Flattens the tree into one line so that a single comparison covers order, type, name and
// language. A space follows the last entry too, so expected strings end with one.
std::string Describe(const std::vector<ResourceEntry>& entries)
{
    std::string out;
    for (const ResourceEntry& e : entries)
        out += e.type.ToString() + "/" + e.name.ToString() + "/" + std::to_string(e.language) + " ";
    return out;
}

// The same image as a PE32+ file: 64-bit optional header, same sections.
std::vector<std::uint8_t> ToPe32Plus(const std::vector<std::uint8_t>& pe32)
{
    // The first 0x98 bytes are the DOS header, the PE signature and the file header. They have the
    // same layout in both formats and only need the three patches below.
    std::vector<std::uint8_t> out(pe32.begin(), pe32.begin() + kOpt);
    Put16(out, 0x84, 0x8664);          // x64
    // 240 is 224 + 16: the wider ImageBase takes over the four bytes of the dropped BaseOfData,
    // and four stack and heap sizes grow by four bytes each.
    Put16(out, 0x94, 240);             // SizeOfOptionalHeader
    Put16(out, 0x96, 0x2022);          // executable, large addresses, DLL
    const auto at = [&](std::size_t o) { return pe32.begin() + static_cast<std::ptrdiff_t>(kOpt + o); };
    // Offsets 24 to 31 of the PE32 header, BaseOfData and the 32-bit ImageBase, are left out of
    // the copy. The eight bytes pushed below fill exactly that gap.
    std::vector<std::uint8_t> opt(at(0), at(24));            // magic .. BaseOfCode
    Put16(opt, 0, pe::kMagicPe32Plus);
    // Little-endian, so 0x10 in byte 3 makes the base 0x10000000.
    for (int i = 0; i < 8; ++i)                               // ImageBase, 64 bits
        opt.push_back(i == 3 ? 0x10 : 0);
    // After 24 + 8 bytes the new header has reached offset 32 again, so these 40 bytes keep their
    // old offsets.
    opt.insert(opt.end(), at(32), at(72));                    // alignments .. DllCharacteristics
    for (int i = 0; i < 4; ++i) {                             // stack and heap, 64 bits each
        // The four 32-bit values sit at 72, 76, 80 and 84. Their low bytes are copied and the
        // upper four are zero.
        const std::uint32_t v = Get32(pe32, kOpt + 72 + 4 * i);
        for (int b = 0; b < 8; ++b)
            opt.push_back(b < 4 ? static_cast<std::uint8_t>(v >> (8 * b)) : 0);
    }
    opt.insert(opt.end(), at(88), at(224));                   // LoaderFlags, count, directories
    out.insert(out.end(), opt.begin(), opt.end());
    // 80 bytes are the two section headers. They now start at 0x188 instead of 0x178, because the
    // optional header grew by 16 bytes.
    out.insert(out.end(), pe32.begin() + kSections, pe32.begin() + kSections + 80);
    // Padding up to 0x1000 again keeps the raw data pointers in the copied section headers right.
    out.resize(kRsrc, 0);
    out.insert(out.end(), pe32.begin() + kRsrc, pe32.end());
    return out;
}

} // namespace

TEST(SkinTemplate, IsAMinimalRelocatableResourceOnlyDll)
{
    const std::vector<std::uint8_t> t = BuildSkinTemplate();
    ASSERT_EQ(t.size(), kSkinTemplateSize);
    const CPeImage image = CPeImage::Parse(t);
    EXPECT_FALSE(image.Is64());
    EXPECT_EQ(image.Machine(), 0x14C);
    EXPECT_EQ(image.Characteristics(), 0x2102); // executable image, 32-bit machine, DLL
    EXPECT_EQ(Get32(t, kOpt + 28), kSkinTemplateImageBase);
    EXPECT_EQ(image.SectionAlignment(), 4096u);
    EXPECT_EQ(image.FileAlignment(), 4096u);
    EXPECT_EQ(Get32(t, kOpt + 16), 0u);              // entry point
    EXPECT_EQ(Get16(t, kOpt + 40), 4);               // operating system 4.0
    EXPECT_EQ(Get16(t, kOpt + 48), 4);               // subsystem 4.0
    EXPECT_EQ(Get16(t, kOpt + 68), 2);               // Windows GUI
    EXPECT_EQ(Get16(t, kOpt + 70) & 0x40, 0x40);     // relocatable
    // One page each for the headers, .rsrc and .reloc.
    EXPECT_EQ(image.SizeOfImage(), 0x3000u);
    // The checksum leaves its own field out of the sum, so the function has to be told where that
    // field is.
    EXPECT_EQ(image.CheckSum(), ComputePeChecksum(t, image.CheckSumOffset()));
    // Without this line the comparison above would also pass if both sides were zero.
    EXPECT_NE(image.CheckSum(), 0u);
    EXPECT_EQ(image.DataDirectory(pe::kDirImport).rva, 0u);
    EXPECT_EQ(image.DataDirectory(pe::kDirExport).rva, 0u);

    ASSERT_EQ(image.Sections().size(), 2u);
    EXPECT_EQ(image.Sections()[0].name, ".rsrc");
    EXPECT_EQ(image.Sections()[1].name, ".reloc");
    const PeDataDirectory reloc = image.DataDirectory(pe::kDirBaseReloc);
    EXPECT_EQ(reloc.rva, 0x2000u);
    EXPECT_EQ(reloc.size, 8u);
    EXPECT_EQ(Get32(t, 0x2000), 0u); // page 0
    EXPECT_EQ(Get32(t, 0x2004), 8u); // block of 8 bytes, no entries

    const std::vector<ResourceEntry> resources = ReadResourceTree(image);
    // Type 16 is the version resource, and 1033 is 0x409, US English.
    EXPECT_EQ(Describe(resources), "#16/#1/1033 ");
    const auto version = ResourceBytes(t, ResourceId::Int(kRtVersion), ResourceId::Int(1));
    EXPECT_EQ(version.size(), 556u);
    EXPECT_EQ(version, CVersionInfo::TemplateContent().Build());
}

TEST(PeReader, ReadsPe32PlusLikePe32)
{
    const std::vector<std::uint8_t> plus = ToPe32Plus(BuildSkinTemplate());
    const CPeImage image = CPeImage::Parse(plus);
    EXPECT_TRUE(image.Is64());
    EXPECT_EQ(image.SectionAlignment(), 4096u);
    EXPECT_EQ(image.DataDirectory(pe::kDirBaseReloc).rva, 0x2000u);
    EXPECT_EQ(Describe(ReadResourceTree(image)), "#16/#1/1033 ");

    // The list given here is the whole new content and not a change to the old one: the template's
    // version resource is not in it and is gone afterwards.
    const auto rebuilt = CResourceUpdater::RebuildImage(plus,
        {{ResourceId::Int(kRtString), ResourceId::Int(1), 0, 0, std::vector<std::uint8_t>(32, 0)}}).Bytes();
    const CPeImage again = CPeImage::Parse(rebuilt);
    EXPECT_TRUE(again.Is64());
    EXPECT_EQ(Describe(ReadResourceTree(again)), "#6/#1/0 ");
    // ToPe32Plus copied the PE32 checksum unchanged, so a match shows that the rebuild computed a
    // new one.
    EXPECT_EQ(again.CheckSum(), ComputePeChecksum(rebuilt, again.CheckSumOffset()));
}

// Parsing and tree reading stand in one expression, so either stage may refuse a damaged image,
// but it has to be with CPeFormatError.
TEST(PeReader, RefusesFilesThatDoNotHoldTogether)
{
    const std::vector<std::uint8_t> good = BuildSkinTemplate();
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    };
    // A directory table is 16 bytes followed by 8-byte entries of id and offset, so the root's
    // only entry is at +0x10, the type table's at +0x28 and the name table's at +0x40. The high
    // bit of an offset marks another table, that of an id a string name. Thus 0x8000001C at +0x2C
    // puts the name table at +0x1C, inside the type table at +0x18. The data entry at +0x48 starts
    // with the RVA, then the size at +0x4C. Data directories begin at kOpt + 96 with 8 bytes each,
    // and number 2 is the resources.
    const Case cases[] = {
        {"empty file", [](auto& b) { b.clear(); }},
        {"cut inside the headers", [](auto& b) { b.resize(0x100); }},
        {"no MZ", [](auto& b) { b[0] = 'X'; }},
        {"PE header outside the file", [](auto& b) { Put32(b, 0x3C, 0xFFFFFFF0); }},
        {"unknown optional header", [](auto& b) { Put16(b, kOpt, 0x999); }},
        {"optional header past the end", [](auto& b) { Put16(b, 0x94, 0xFFFF); b.resize(0x1000); }},
        {"no sections", [](auto& b) { Put16(b, 0x86, 0); }},
        {"section table past the end", [](auto& b) { Put16(b, 0x86, 0xFFFF); }},
        {"resource directory outside every section", [](auto& b) { Put32(b, kOpt + 96 + 16, 0x7000); }},
        {"resource section cut off", [](auto& b) { b.resize(0x1020); }},
        {"name table points back to the root", [](auto& b) { Put32(b, kRsrc + 0x2C, 0x80000000); }},
        {"type table points to itself", [](auto& b) { Put32(b, kRsrc + 0x14, 0x80000010); }},
        {"tables overlap", [](auto& b) { Put32(b, kRsrc + 0x2C, 0x8000001C); }},
        {"absurd entry count", [](auto& b) { Put16(b, kRsrc + 14, 0xFFFF); }},
        {"name outside the section", [](auto& b) { Put32(b, kRsrc + 0x28, 0x8FFFFFF0); }},
        {"fourth level", [](auto& b) { Put32(b, kRsrc + 0x44, 0x80000018); }},
        {"data entry outside the section", [](auto& b) { Put32(b, kRsrc + 0x44, 0x7FFFFFF0); }},
        {"data outside every section", [](auto& b) { Put32(b, kRsrc + 0x48, 0x9000); }},
        {"absurd data size", [](auto& b) { Put32(b, kRsrc + 0x4C, 0xFFFFFFFF); }},
        {"data past the section's raw end", [](auto& b) { Put32(b, kRsrc + 0x4C, 0x1000); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, since the lambdas patch or shorten the bytes in place and
        // damage must not add up.
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        EXPECT_THROW(ReadResourceTree(CPeImage::Parse(bytes)), CPeFormatError) << c.what;
    }
}

TEST(ResourceSection, NamesComeFirstInCodeUnitOrderThenIdsAscending)
{
    const std::vector<std::uint8_t> data(4, 1);
    std::vector<ResourceData> resources;
    // Given out of order on purpose. By code unit the result is B (0x42), a (0x61), b (0x62), then
    // U+00C4, so neither case nor alphabet plays a part.
    for (const char16_t* name : {u"b", u"\u00C4", u"B", u"a"})
        resources.push_back({ResourceId::Int(kRtBitmap), ResourceId::Name(name), 0, 0, data});
    resources.push_back({ResourceId::Int(kRtBitmap), ResourceId::Int(5), 0, 0, data});
    resources.push_back({ResourceId::Int(kRtBitmap), ResourceId::Int(3), 1031, 0, data});
    // The same id with a lower language comes second here, and has to come first in the tree.
    resources.push_back({ResourceId::Int(kRtBitmap), ResourceId::Int(3), 7, 0, data});
    resources.push_back({ResourceId::Name(u"EMPTYDLL"), ResourceId::Int(213), 0, 0, data});
    const auto image = CResourceUpdater::RebuildImage(BuildSkinTemplate(), resources).Bytes();
    // The named type also precedes the numbered one although it was added last. The order rule
    // holds on the type, name and language levels alike.
    EXPECT_EQ(Describe(ReadResourceTree(CPeImage::Parse(image))),
        "EMPTYDLL/#213/0 #2/B/0 #2/a/0 #2/b/0 #2/\u00C4/0 #2/#3/7 #2/#3/1031 #2/#5/0 ");
}

TEST(ResourceUpdater, GrowingMovesTheRelocationsAndKeepsEverythingElse)
{
    TempFolder dir;
    const std::string path = dir / "a.dll";
    std::vector<std::uint8_t> original = BuildSkinTemplate();
    // Bytes behind the last section belong to no section, so they have to be carried along
    // separately when the sections grow.
    const std::string overlay = "overlay bytes stay at the end";
    original.insert(original.end(), overlay.begin(), overlay.end());
    WriteBytes(path, original);

    CResourceUpdater update;
    update.Begin(path);
    // 10000 bytes, the 556-byte version resource and the tables need more than 0x2000 and less
    // than 0x3000 bytes. The section is therefore rounded up to 0x3000, and .reloc moves from
    // 0x2000 to 0x1000 + 0x3000 = 0x4000.
    std::vector<std::uint8_t> big(10000);
    // 31 is odd, so the pattern runs through 256 different bytes before it repeats, and data
    // written at a slightly wrong place would not compare equal.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 31);
    update.Update(ResourceId::Int(kRtBitmap), ResourceId::Name(u"BIG"), 0, big);
    update.Commit();

    const std::vector<std::uint8_t> after = ReadBytes(path);
    const CPeImage image = CPeImage::Parse(after);
    ASSERT_EQ(image.Sections().size(), 2u);
    const PeSection& rsrc = image.Sections()[0];
    const PeSection& reloc = image.Sections()[1];
    EXPECT_EQ(rsrc.virtualAddress, 0x1000u);
    EXPECT_GT(rsrc.virtualSize, 10000u);
    EXPECT_EQ(rsrc.sizeOfRawData, 0x3000u);
    EXPECT_EQ(reloc.virtualAddress, 0x4000u);
    EXPECT_EQ(reloc.pointerToRawData, 0x4000u);
    EXPECT_EQ(image.DataDirectory(pe::kDirBaseReloc).rva, 0x4000u);
    EXPECT_EQ(image.DataDirectory(pe::kDirBaseReloc).size, 8u);
    // The directory and the section header give the same unrounded size. Only the raw size is
    // rounded to the file alignment.
    EXPECT_EQ(image.DataDirectory(pe::kDirResource).size, rsrc.virtualSize);
    // The block size is the second field of the relocation block, so finding 8 here shows that the
    // content moved along with the section header.
    EXPECT_EQ(Get32(after, 0x4004), 8u);
    // 0x4000 plus one page for .reloc.
    EXPECT_EQ(image.SizeOfImage(), 0x5000u);
    EXPECT_EQ(Get32(after, kOpt + 8), 0x4000u); // initialized data: .rsrc and .reloc
    EXPECT_EQ(image.CheckSum(), ComputePeChecksum(after, image.CheckSumOffset()));
    EXPECT_EQ(std::string(after.end() - static_cast<std::ptrdiff_t>(overlay.size()), after.end()), overlay);
    EXPECT_EQ(after.size(), 0x5000u + overlay.size());

    EXPECT_EQ(Describe(ReadResourceTree(image)), "#2/BIG/0 #16/#1/1033 ");
    EXPECT_EQ(ResourceBytes(after, ResourceId::Int(kRtBitmap), ResourceId::Name(u"BIG")), big);
    EXPECT_EQ(ResourceBytes(after, ResourceId::Int(kRtVersion), ResourceId::Int(1)),
        CVersionInfo::TemplateContent().Build());

    // Replacing and deleting, and shrinking back.
    update.Begin(path);
    // Same type, name and language as before, so this replaces the 10000 bytes.
    update.Update(ResourceId::Int(kRtBitmap), ResourceId::Name(u"BIG"), 0, std::vector<std::uint8_t>{1, 2, 3});
    // Delete reports whether it found a resource with exactly this type, name and language. The
    // version resource is stored under US English, so the second call with language 0 finds
    // nothing.
    EXPECT_TRUE(update.Delete(ResourceId::Int(kRtVersion), ResourceId::Int(1), kLangEnglishUs));
    EXPECT_FALSE(update.Delete(ResourceId::Int(kRtVersion), ResourceId::Int(1), 0));
    update.Commit();
    const std::vector<std::uint8_t> small = ReadBytes(path);
    const CPeImage smallImage = CPeImage::Parse(small);
    EXPECT_EQ(Describe(ReadResourceTree(smallImage)), "#2/BIG/0 ");
    // Three bytes of data and the tables fit into one page again, which brings the relocations
    // back to 0x2000.
    EXPECT_EQ(smallImage.Sections()[0].sizeOfRawData, 0x1000u);
    EXPECT_EQ(smallImage.Sections()[1].virtualAddress, 0x2000u); // back to back again
    EXPECT_EQ(smallImage.Sections()[1].pointerToRawData, 0x2000u);
    EXPECT_EQ(smallImage.DataDirectory(pe::kDirBaseReloc).rva, 0x2000u);
    EXPECT_EQ(smallImage.SizeOfImage(), 0x3000u);
    EXPECT_EQ(Get32(small, 0x2004), 8u);
    EXPECT_EQ(smallImage.CheckSum(), ComputePeChecksum(small, smallImage.CheckSumOffset()));
}

TEST(ResourceUpdater, FailuresLeaveTheFileAsItWas)
{
    TempFolder dir;
    const std::string path = dir / "a.dll";
    std::vector<std::uint8_t> original = BuildSkinTemplate();
    // A section after .rsrc that something could refer to by address cannot move.
    Put32(original, kSections + 40 + 36, pe::kScnMemExecute | pe::kScnMemRead);
    // Directory 5 is the base relocations. With its RVA cleared and the section marked executable
    // above, nothing identifies the second section as relocation data that may be moved.
    Put32(original, kOpt + 96 + 5 * 8, 0);
    WriteBytes(path, original);

    CResourceUpdater update;
    update.Begin(path);
    // The second section starts at 0x2000, one page after .rsrc, so 10000 bytes cannot fit without
    // moving it.
    update.Update(ResourceId::Int(kRtBitmap), ResourceId::Name(u"BIG"), 0, std::vector<std::uint8_t>(10000));
    try {
        update.Commit();
        FAIL() << "commit succeeded";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Text(), "EndUpdateResource failed.\n" + SystemErrorLine(SystemError::kBadImage));
    }
    // A failed Commit ends the transaction as well, which is why Begin can be called on the same
    // object below.
    EXPECT_FALSE(update.IsOpen());
    EXPECT_EQ(ReadBytes(path), original);
    // Counts the folder's entries. One means that only a.dll is there and the failed Commit left
    // no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // A small change fits into the section and needs no move.
    update.Begin(path);
    update.Update(ResourceId::Int(kRtString), ResourceId::Int(1), 0, std::vector<std::uint8_t>(32));
    EXPECT_NO_THROW(update.Commit());

    TempFolder::Write(dir / "text.dll", "not a program");
    try {
        // A file that is no PE image is refused here already, before any change is collected.
        update.Begin(dir / "text.dll");
        FAIL() << "begin succeeded";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Text(), "BeginUpdateResource failed.\n" + SystemErrorLine(SystemError::kBadImage));
    }
    EXPECT_THROW(update.Begin(dir / "missing.dll"), CMyException);
}

// Inputs the fuzzer found interesting (and any it ever finds crashing) run again under the
// sanitizers of every test build.
TEST(PeReader, FilesFromTheFuzzerStayHarmless)
{
    const std::filesystem::path folder = std::filesystem::path(AURALIS_TEST_DATA) / "pe" / "fuzz";
    ASSERT_TRUE(std::filesystem::exists(folder));
    // There is no expected result. An input passes when ExercisePeReaders returns without crashing
    // or letting an exception out.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        ExercisePeReaders(ReadBytes(entry.path().string()));
}

TEST(ResourceUpdater, CommitWritesSmallAndLargePiecesInFileOrder)
{
    TempFolder dir;
    const std::string path = dir / "a.dll";
    const std::vector<std::uint8_t> original = BuildSkinTemplate();
    WriteBytes(path, original);
    std::vector<ResourceData> resources;
    std::vector<std::vector<std::uint8_t>> data;
    // Tiny and large data alternate. The fill byte is the size modulo 256, here 10, 96, 3, 224 and
    // 5, so pieces in the wrong place would be noticed.
    for (std::size_t size : {10u, 700000u, 3u, 300000u, 5u})
        data.emplace_back(size, static_cast<std::uint8_t>(size));
    CResourceUpdater update;
    update.Begin(path);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const ResourceId name = ResourceId::Int(static_cast<std::uint16_t>(i + 1));
        update.Update(ResourceId::Int(kRtBitmap), name, 0, data[i]);
        resources.push_back({ResourceId::Int(kRtBitmap), name, 0, 0, data[i]});
    }
    const std::vector<std::uint8_t> version = CVersionInfo::TemplateContent().Build();
    // The transaction keeps the version resource that is already in the file, whereas RebuildImage
    // writes only what it is given, so the list needs it too.
    resources.push_back({ResourceId::Int(kRtVersion), ResourceId::Int(1), kLangEnglishUs, 0, version});
    update.Commit();
    const std::vector<std::uint8_t> expected = CResourceUpdater::RebuildImage(original, resources).Bytes();
    // The file written by Commit has to match the image built in memory byte for byte, including
    // padding and checksum.
    EXPECT_TRUE(ReadBytes(path) == expected);
    EXPECT_EQ(ResourceBytes(ReadBytes(path), ResourceId::Int(kRtBitmap), ResourceId::Int(2)), data[1]);
}
