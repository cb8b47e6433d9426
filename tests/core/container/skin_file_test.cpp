/*
 * Takes CSkinFile through complete write and read cycles in a temporary folder and checks the case
 * mapping that resource names rely on. Opening for writing puts the bare template on disk at once,
 * AddBitmap and SetString only hold their content in memory, and Close writes it in resource
 * transactions. The result is then examined twice, as raw resource bytes and through a second
 * CSkinFile opened for reading. Failures arrive as CMyException, and the tests compare the
 * complete message or its fixed beginning.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/my_exception.h"
#include "container/resource_updater.h"
#include "container/skin_file.h"
#include "container/skin_template.h"
#include "pe_test_support.h"
#include "core/system_error_line.h"

namespace {

CSkinBitmap Filled(int w, int h, ColorRef c)
{
    CSkinBitmap b;
    b.CreateFilled(w, h, c);
    return b;
}

// Turns a failure into its text so that it can be compared in one line. A call that unexpectedly
// succeeds gives a marker that matches no expected message, and exceptions of other types pass
// through to the test framework.
std::string MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CMyException& e) {
        return e.Text();
    }
    return "(no failure)";
}

std::string Names(const std::vector<ResourceEntry>& entries)
{
    std::string out;
    for (const ResourceEntry& e : entries)
        out += e.type.ToString() + "/" + e.name.ToString() + "/" + std::to_string(e.language) + " ";
    return out;
}

} // namespace

TEST(SkinFile, WritesStringBlocksAndBitmapsOnClose)
{
    TempFolder dir;
    const std::string path = dir / "blue.dll";
    // Opening for writing replaces a file that is already there, as the comparison with the
    // template below shows.
    TempFolder::Write(path, "an older skin file");
    CSkinFile file;
    file.OpenForWriting(path);
    EXPECT_EQ(file.GetState(), CSkinFile::State::writing);
    EXPECT_EQ(ReadBytes(path), BuildSkinTemplate());

    CSkinBitmap first = Filled(3, 1, MakeColor(10, 20, 30));
    first.SetPixel(2, 0, MakeColor(1, 2, 3));
    file.AddBitmap("normal_play_hover", std::move(first));
    file.AddBitmap("NORMAL_play_HOVER", Filled(5, 5, MakeColor(255, 0, 0))); // same name: dropped
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape. The same goes for the e in the next name.
    file.AddBitmap("\xC3\xBC" "ber_body", Filled(2, 2, MakeColor(0, 0, 255)));  // "über_body"
    file.AddBitmap("stra\xC3\x9F" "e", Filled(1, 1, MakeColor(0, 0, 0)));      // "straße": ß has no simple upper case
    // Four bitmaps were added, but two of the names differ only in case, and the first of them
    // stays.
    EXPECT_EQ(file.HeldBitmapCount(), 3u);
    // Block and entry follow from the id: 0 goes to block 1, entry 0, and 17 to block 17 / 16 + 1
    // = 2, entry 17 % 16 = 1.
    file.SetString(0, "<skin id=\"blue\"/>");
    file.SetString(17, "x");
    // Nothing but the template is on disk until Close.
    EXPECT_EQ(ReadBytes(path), BuildSkinTemplate());
    file.Close();
    EXPECT_EQ(file.GetState(), CSkinFile::State::closed);
    EXPECT_EQ(file.HeldBitmapCount(), 0u);

    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    // Names are stored in upper case and sorted by code unit, which puts U+00DC after the plain
    // letters. The version resource comes from the template and survives the transactions.
    EXPECT_EQ(Names(ReadResourceTree(CPeImage::Parse(bytes))),
        "#2/NORMAL_PLAY_HOVER/0 #2/STRA\xC3\x9F" "E/0 #2/\xC3\x9C" "BER_BODY/0 #6/#1/0 #6/#2/0 #16/#1/1033 ");

    // 3 x 1 at 24 bits: a 40-byte header and one 12-byte row (9 bytes of pixels, 3 of padding).
    const auto dib = ResourceBytes(bytes, ResourceId::Int(kRtBitmap), ResourceId::Name(u"NORMAL_PLAY_HOVER"));
    ASSERT_EQ(dib.size(), 52u);
    const std::vector<std::uint32_t> header = {40, 3, 1};
    for (std::size_t i = 0; i < header.size(); ++i)
        EXPECT_EQ(Get32(dib, 4 * i), header[i]);
    EXPECT_EQ(Get16(dib, 12), 1);  // planes
    EXPECT_EQ(Get16(dib, 14), 24); // bits
    // The remaining header fields are compression, image size, resolution and colour counts. Zero
    // means uncompressed, and the image size may then be left at zero.
    for (std::size_t at = 16; at < 40; at += 4)
        EXPECT_EQ(Get32(dib, at), 0u) << at;
    // Pixels are stored blue, green, red, so the colour 10, 20, 30 appears as 30, 20, 10.
    EXPECT_EQ(std::vector<std::uint8_t>(dib.begin() + 40, dib.end()),
        (std::vector<std::uint8_t>{30, 20, 10, 30, 20, 10, 3, 2, 1, 0, 0, 0}));

    // String blocks hold 16 entries: 16-bit lengths, UTF-16 without terminators.
    const auto block1 = ResourceBytes(bytes, ResourceId::Int(kRtString), ResourceId::Int(1));
    // 16 length units plus 17 characters make 33 units or 66 bytes. Empty entries still cost one
    // unit each.
    ASSERT_EQ(block1.size(), 2u * (16 + 17));
    EXPECT_EQ(Get16(block1, 0), 17);
    EXPECT_EQ(Get16(block1, 2), u'<');
    // Entry 0 takes its length unit and 17 characters, so the length of entry 1 is at byte 36 and
    // that of entry 15 at byte 64, the last unit of the block.
    for (std::size_t i = 1; i < 16; ++i)
        EXPECT_EQ(Get16(block1, 2 + 2 * 17 + 2 * (i - 1)), 0) << i;
    const auto block2 = ResourceBytes(bytes, ResourceId::Int(kRtString), ResourceId::Int(2));
    ASSERT_EQ(block2.size(), 2u * (16 + 1));
    EXPECT_EQ(Get16(block2, 2), 1); // id 17 is entry 1 of block 2

    CSkinFile reader;
    reader.OpenForReading(path);
    EXPECT_EQ(reader.GetState(), CSkinFile::State::reading);
    EXPECT_EQ(reader.GetString(0), "<skin id=\"blue\"/>");
    EXPECT_EQ(reader.GetString(17), "x");
    // String 1 is an empty entry in a block that exists, while string 1000 belongs to block 63,
    // which does not. Both read as empty and neither throws.
    EXPECT_EQ(reader.GetString(1), "");
    EXPECT_EQ(reader.GetString(1000), "");
    const auto hover = reader.GetBitmap("normal_PLAY_hover");
    ASSERT_TRUE(hover);
    // A width of 3 and not 5 confirms that the second bitmap of the same name was dropped.
    EXPECT_EQ(hover->Width(), 3);
    EXPECT_EQ(hover->GetPixel(0, 0), MakeColor(10, 20, 30));
    EXPECT_EQ(hover->GetPixel(2, 0), MakeColor(1, 2, 3));
    EXPECT_TRUE(reader.GetBitmap("\xC3\xBC" "BER_body"));
    // The whole name has to match, a prefix is not enough.
    EXPECT_FALSE(reader.GetBitmap("normal_play"));
    EXPECT_EQ(reader.BitmapNames().size(), 3u);
    reader.Close();
    // Close lets go of the file, and a lookup afterwards finds nothing instead of failing.
    EXPECT_FALSE(reader.GetBitmap("normal_play_hover"));
}

TEST(SkinFile, ReadsBitmapsOfOtherFormatsNamesAndLanguages)
{
    TempFolder dir;
    const std::string path = dir / "other.dll";
    WriteBytes(path, BuildSkinTemplate());
    // An 8-bit DIB with a two-colour table, 2 x 2, stored bottom-up, as other tools write it.
    std::vector<std::uint8_t> dib(40 + 8 + 8, 0);
    Put32(dib, 0, 40);
    Put32(dib, 4, 2);
    // A positive height means that the bottom row comes first.
    Put32(dib, 8, 2);
    Put16(dib, 12, 1);
    Put16(dib, 14, 8);
    // The number of palette entries. Zero would stand for the full 256 at 8 bits, and the pixels
    // would be looked for much further on.
    Put32(dib, 32, 2);
    Put32(dib, 40, 0x00FF0000); // red
    Put32(dib, 44, 0x000000FF); // blue
    dib[48] = 0; dib[49] = 1;   // bottom row: red, blue
    dib[52] = 1; dib[53] = 0;   // top row: blue, red
    CResourceUpdater update;
    update.Begin(path);
    update.Update(ResourceId::Int(kRtBitmap), ResourceId::Name(u"Mixed_Case"), 1031, dib);
    update.Update(ResourceId::Int(kRtBitmap), ResourceId::Int(101), 1033, dib);
    // Ten bytes are too few for even the 40-byte header.
    update.Update(ResourceId::Int(kRtBitmap), ResourceId::Name(u"BROKEN"), 0, std::vector<std::uint8_t>(10, 7));
    update.Commit();

    CSkinFile reader;
    reader.OpenForReading(path);
    const auto mixed = reader.GetBitmap("MIXED_case");
    ASSERT_TRUE(mixed);
    // The top left pixel comes from the second stored row, so blue here shows that the rows were
    // turned over.
    EXPECT_EQ(mixed->GetPixel(0, 0), MakeColor(0, 0, 255));
    EXPECT_EQ(mixed->GetPixel(0, 1), MakeColor(255, 0, 0));
    // A resource with a number instead of a name is reached by its number with a # in front.
    EXPECT_TRUE(reader.GetBitmap("#101"));
    EXPECT_FALSE(reader.GetBitmap("BROKEN"));
    // The list gives names before numbers and keeps the case they are stored in. BROKEN is listed
    // although its data cannot be read as a bitmap.
    EXPECT_EQ(reader.BitmapNames(), (std::vector<std::string>{"BROKEN", "Mixed_Case", "#101"}));
}

TEST(SkinFile, RefusesADescriptionLongerThanAStringEntryCanHold)
{
    TempFolder dir;
    CSkinFile file;
    file.OpenForWriting(dir / "long.dll");
    // A character outside the BMP takes two code units.
    std::string longest(65533, 'a');
    longest += "\xF0\x9F\x98\x80";
    EXPECT_NO_THROW(file.SetString(0, longest));
    EXPECT_EQ(MessageOf([&] { file.SetString(0, longest + "b"); }),
        "The skin description is too long: 65536 characters (UTF-16 code units), but a skin file can hold at most 65535.");
    EXPECT_EQ(MessageOf([&] { file.SetString(3, std::string(70000, 'x')); }),
        "String 3 is too long: 70000 characters (UTF-16 code units), but a skin file can hold at most 65535.");
    file.Close();
    CSkinFile reader;
    reader.OpenForReading(dir / "long.dll");
    // The refused calls changed nothing: string 0 still has the value that was accepted before
    // them.
    EXPECT_EQ(reader.GetString(0), longest);
}

TEST(SkinFile, FailuresGiveTheirMessages)
{
    TempFolder dir;
    CSkinFile file;
    const std::string noFolder = dir / "missing/skin.dll";
    EXPECT_EQ(MessageOf([&] { file.OpenForWriting(noFolder); }),
        "Unable to create file \"" + noFolder + "\".\n" + SystemErrorLine(SystemError::kPathNotFound, "CreateFile"));
    // Something that cannot be deleted is in the way.
    const std::string folder = dir / "folder.dll";
    // A folder with something in it cannot be removed like a file, so clearing the way for the new
    // skin file fails.
    std::filesystem::create_directories(folder + "/inside");
    // Searching backwards from position 0 tests for a prefix. The error number behind it is left
    // open, as it depends on the system.
    EXPECT_EQ(MessageOf([&] { file.OpenForWriting(folder); }).rfind("Unable to delete file \"" + folder + "\".\nSystem error ", 0), 0u);
    EXPECT_EQ(file.GetState(), CSkinFile::State::closed);

    const std::string missing = dir / "none.dll";
    EXPECT_EQ(MessageOf([&] { file.OpenForReading(missing); }),
        "Unable to load skin file \"" + missing + "\".\n" + SystemErrorLine(SystemError::kFileNotFound, "LoadLibrary"));
    const std::string text = dir / "text.dll";
    // The text starts with the right signature but ends before offset 0x3C, where the position of
    // the PE header would be.
    TempFolder::Write(text, "MZ but nothing more");
    EXPECT_EQ(MessageOf([&] { file.OpenForReading(text); }),
        "Unable to load skin file \"" + text + "\".\n" + SystemErrorLine(SystemError::kBadImage, "LoadLibrary"));

    // The file went away before Close: the first transaction cannot begin, and everything
    // held is released.
    const std::string gone = dir / "gone.dll";
    file.OpenForWriting(gone);
    file.AddBitmap("a", Filled(1, 1, 0));
    file.SetString(0, "x");
    std::filesystem::remove(gone);
    EXPECT_EQ(MessageOf([&] { file.Close(); }),
        "BeginUpdateResource failed.\n" + SystemErrorLine(SystemError::kFileNotFound));
    EXPECT_EQ(file.GetState(), CSkinFile::State::closed);
    EXPECT_EQ(file.HeldBitmapCount(), 0u);
    // Close does not create the file again.
    EXPECT_FALSE(std::filesystem::exists(gone));
}

TEST(SkinFile, DiscardingAnOpenFileWritesNothing)
{
    TempFolder dir;
    const std::string path = dir / "a.dll";
    {
        // The inner block ends without Close, so the destructor has to drop what is held and leave
        // the template on disk.
        CSkinFile file;
        file.OpenForWriting(path);
        file.AddBitmap("a", Filled(4, 4, 0));
        file.SetString(0, "x");
    }
    EXPECT_EQ(ReadBytes(path), BuildSkinTemplate());
}

TEST(ResourceNames, UpperCaseIsUnicodeSimpleUpperCasePerCodeUnit)
{
    EXPECT_EQ(UpperCaseResourceName(u"normal_play-1"), u"NORMAL_PLAY-1");
    // These cases leave the simple pattern: U+00FF maps out of Latin-1 to U+0178, both forms of
    // small sigma share one capital, and the title-case U+01C5 becomes U+01C4.
    EXPECT_EQ(UpperCaseResourceName(u"\u00E9t\u00E9 \u00FF \u0133 \u03C3\u03C2 \u0444 \u01C5 \u1F80"),
        u"\u00C9T\u00C9 \u0178 \u0132 \u03A3\u03A3 \u0424 \u01C4 \u1F88");
    // No simple mapping: unchanged. Surrogates are left alone, as the loader does.
    EXPECT_EQ(UpperCaseResourceName(u"\u00DF \u0149 \U00010428"), u"\u00DF \u0149 \U00010428");
    // Dotless i and the ordinary i have the same upper case, so names that differ only in them
    // become one resource name.
    EXPECT_EQ(UpperCaseUnit(u'\u0131'), u'I');
}

TEST(ResourceNames, LowerCaseIsUnicodeSimpleLowerCasePerCodeUnit)
{
    // "Über_Body ÉTÉ Ÿ Ĳ ΣΣ Ф ǅ ᾈ Ａ Ꭰ İ"
    EXPECT_EQ(LowerCaseResourceName("\xC3\x9C" "ber_Body \xC3\x89T\xC3\x89 \xC5\xB8 \xC4\xB2 \xCE\xA3\xCE\xA3 \xD0\xA4 "
                                    "\xC7\x85 \xE1\xBE\x88 \xEF\xBC\xA1 \xE1\x8E\xA0 \xC4\xB0"),
              "\xC3\xBC" "ber_body \xC3\xA9t\xC3\xA9 \xC3\xBF \xC4\xB3 \xCF\x83\xCF\x83 \xD1\x84 "
              "\xC7\x86 \xE1\xBE\x80 \xEF\xBD\x81 \xEA\xAD\xB0 i");
    // Every unit that lower-cases upper-cases back to itself, except title-case letters
    // and the few whose lower case belongs to another letter (İ gives i, whose upper case is I).
    const std::u16string others = u"\u0130\u01C5\u01C8\u01CB\u01F2\u03F4\u1E9E\u2126\u212A\u212B";
    int roundTrips = 0;
    // The counter is wider than the unit it produces. A char16_t would wrap to zero after 0xFFFF
    // and the loop would not end.
    for (char32_t c = 0; c < 0x10000; ++c) {
        const auto unit = static_cast<char16_t>(c);
        const char16_t lower = LowerCaseUnit(unit);
        if (lower == unit)
            continue;
        if (UpperCaseUnit(lower) == unit) {
            ++roundTrips;
        } else {
            EXPECT_NE(others.find(unit), std::u16string::npos) << std::hex << static_cast<unsigned>(c);
        }
    }
    // Units without a lower case are skipped above, so a mapping that changed nothing would pass
    // unnoticed without this count.
    EXPECT_GT(roundTrips, 1000);
}
