/*
 * Checks that CVersionInfo reads version resources, writes them byte for byte and updates them in
 * a file. The helpers nest blocks from the inside out, with Str for a string, Blk for the tables
 * around it and Root for the outermost block, so the parser also meets layouts and damage that
 * Build does not produce. Later tests change an object through SetFileVersion and String, build it
 * and parse it again. The last one goes through Read and Write on a real skin file.
 */
#include <gtest/gtest.h>

#include "container/skin_file.h"
#include "container/skin_template.h"
#include "container/version_info.h"
#include "pe_test_support.h"

namespace {

// A version block built by hand, the way other tools lay them out: header, key,
// padding, value, padding, children.
std::vector<std::uint8_t> Blk(std::u16string_view key, std::uint16_t type, std::uint16_t valueLength,
    const std::vector<std::uint8_t>& value, const std::vector<std::vector<std::uint8_t>>& children = {})
{
    // Room for total length, value length and type. They are filled in at the end, because the
    // total is known only once the children are in place.
    std::vector<std::uint8_t> b(6, 0);
    for (char16_t c : key) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
    // Padding is counted from the start of the block. Blocks are themselves placed on multiples of
    // four within their parent, so the alignment also holds within the whole resource.
    while (b.size() % 4)
        b.push_back(0);
    b.insert(b.end(), value.begin(), value.end());
    for (const auto& child : children) {
        while (b.size() % 4)
            b.push_back(0);
        b.insert(b.end(), child.begin(), child.end());
    }
    // The length covers the children and the padding between them, but no padding behind the
    // block. The parent adds that when another child follows.
    Put16(b, 0, static_cast<std::uint16_t>(b.size()));
    // Taken from the caller and not computed, since it counts characters for text and bytes for
    // binary data, and a test may want it to be wrong.
    Put16(b, 2, valueLength);
    Put16(b, 4, type);
    return b;
}

std::vector<std::uint8_t> Text(std::u16string_view text)
{
    std::vector<std::uint8_t> b;
    for (char16_t c : text) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

std::vector<std::uint8_t> Str(std::u16string_view key, std::u16string_view value)
{
    // The length includes the terminator, so "kept" gives 5. An empty value has length 0 and not
    // even a terminator.
    return value.empty() ? Blk(key, 1, 0, {}) : Blk(key, 1, static_cast<std::uint16_t>(value.size() + 1), Text(value));
}

std::vector<std::uint8_t> Root(const std::vector<std::vector<std::uint8_t>>& children)
{
    std::vector<std::uint8_t> fixed(52, 0);
    // The signature of the fixed version block, which is 13 fields of 32 bits, 52 bytes in all.
    Put32(fixed, 0, 0xFEEF04BD);
    // The upper half of the file version: 3 in the high word and 4 in the low word stand for 3.4.
    Put32(fixed, 8, 0x00030004);
    return Blk(u"VS_VERSION_INFO", 0, 52, fixed, children);
}

std::vector<std::uint8_t> Translation(std::uint32_t pair)
{
    std::vector<std::uint8_t> v(4);
    // The low word is the language and comes first in the file, the high word is the code page:
    // 0x04B00409 is language 0x0409 with code page 1200.
    Put32(v, 0, pair);
    return Blk(u"VarFileInfo", 1, 0, {}, {Blk(u"Translation", 0, 4, v)});
}

using Strings = std::vector<std::pair<std::string, std::string>>;
Strings StringsOf(const CVersionInfo::StringTable& t)
{
    Strings out;
    // The order of the table is kept, so comparing the result checks the order of the strings as
    // well.
    for (const auto& s : t.strings)
        out.emplace_back(s.key, s.value);
    return out;
}

} // namespace

TEST(VersionInfo, TemplateResourceIs556BytesAndRoundTripsByteForByte)
{
    const std::vector<std::uint8_t> built = CVersionInfo::TemplateContent().Build();
    ASSERT_EQ(built.size(), 556u);
    EXPECT_EQ(Get16(built, 0), 556);

    CVersionInfo read;
    read.Parse(built);
    EXPECT_EQ(read.Fixed(), CVersionInfo::TemplateContent().Fixed());
    ASSERT_EQ(read.Tables().size(), 1u);
    EXPECT_EQ(read.Tables()[0].key, "000004b0");
    EXPECT_EQ(StringsOf(read.Tables()[0]), (Strings{{"Comments", "<Skin name>"}, {"FileDescription", "Auralis skin"},
        {"FileVersion", "1, 0, 0, 0"}, {"LegalCopyright", "<Skin Copyright>"}, {"ProductName", "Auralis"},
        {"ProductVersion", "6.0"}}));
    // The object now holds only what Parse found, so equal bytes show that nothing is lost or
    // reordered on the way.
    EXPECT_EQ(read.Build(), built);
    // The Translation pair of "000004b0" closes the resource: language 0, code page 1200.
    EXPECT_EQ(std::vector<std::uint8_t>(built.end() - 4, built.end()), (std::vector<std::uint8_t>{0, 0, 0xB0, 0x04}));
}

TEST(VersionInfo, ReadsForeignLayouts)
{
    const auto sfi = [](const std::vector<std::vector<std::uint8_t>>& tables) { return Blk(u"StringFileInfo", 1, 0, {}, tables); };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        std::vector<std::pair<std::string, Strings>> tables;
    };
    // The cases cover the order of the children, several tables, and blocks with an unknown key.
    // An entry with an empty value has to stay in the list, and a surrogate pair has to become one
    // four-byte UTF-8 character.
    const Case cases[] = {
        {"VarFileInfo before StringFileInfo",
            Root({Translation(0x04B00409), sfi({Blk(u"040904b0", 1, 0, {}, {Str(u"FileVersion", u"3, 4, 0, 0")})})}),
            {{"040904b0", {{"FileVersion", "3, 4, 0, 0"}}}}},
        {"two string tables, non-ASCII and empty values",
            Root({sfi({Blk(u"040904b0", 1, 0, {}, {Str(u"LegalCopyright", u"\u00A9 2026 Skins"), Str(u"Empty", u""),
                                                   Str(u"Comments", u"x")}),
                       Blk(u"040704b0", 1, 0, {}, {Str(u"Comments", u"Gr\u00FC\u00DFe \U0001F600")})})}),
            {{"040904b0", {{"LegalCopyright", "\xC2\xA9 2026 Skins"}, {"Empty", ""}, {"Comments", "x"}}},
             {"040704b0", {{"Comments", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"}}}}},
        {"unknown children are skipped",
            Root({Blk(u"Other", 1, 0, {}), sfi({Blk(u"000004b0", 1, 0, {}, {Str(u"A", u"b")})})}),
            {{"000004b0", {{"A", "b"}}}}},
    };
    for (const Case& c : cases) {
        CVersionInfo v;
        v.Parse(c.data);
        // Root writes the same file version for each case, so the fixed part has to be found
        // whatever children follow.
        EXPECT_EQ(v.Fixed()[CVersionInfo::kFileVersionMS], 0x00030004u) << c.what;
        ASSERT_EQ(v.Tables().size(), c.tables.size()) << c.what;
        for (std::size_t i = 0; i < c.tables.size(); ++i) {
            EXPECT_EQ(v.Tables()[i].key, c.tables[i].first) << c.what;
            EXPECT_EQ(StringsOf(v.Tables()[i]), c.tables[i].second) << c.what;
        }
    }
}

TEST(VersionInfo, BrokenBlocksEndTheirWalkWithoutReadingOutside)
{
    // The damaged block stands between two good ones. The test insists on the first and says
    // nothing about the one behind the damage.
    const auto table = [](std::vector<std::uint8_t> broken) {
        return Root({Blk(u"StringFileInfo", 1, 0, {},
            {Blk(u"000004b0", 1, 0, {}, {Str(u"Before", u"kept"), broken, Str(u"After", u"lost")})})});
    };
    std::vector<std::uint8_t> zeroLength = Str(u"Zero", u"x");
    // A walk that advances by the block length would stay on this block for ever.
    Put16(zeroLength, 0, 0);
    std::vector<std::uint8_t> tooLong = Str(u"Long", u"x");
    // 0x7FFF reaches far beyond the table and the whole resource.
    Put16(tooLong, 0, 0x7FFF);
    // The stated length of 10 is right: six bytes of header and two characters, with no room left
    // for a terminator.
    std::vector<std::uint8_t> unterminated = {10, 0, 0, 0, 1, 0, 'K', 0, 'e', 0}; // key runs to the end

    for (const auto& broken : {zeroLength, tooLong, unterminated}) {
        CVersionInfo v;
        v.Parse(table(broken));
        ASSERT_EQ(v.Tables().size(), 1u);
        EXPECT_EQ(v.Tables()[0].strings.front().key, "Before");
        EXPECT_EQ(v.Tables()[0].strings.front().value, "kept");
    }
    // A value without its terminator ends at its block; cut data leaves the object empty.
    std::vector<std::uint8_t> open = Blk(u"K", 1, 3, {'a', 0, 'b', 0});
    CVersionInfo v;
    v.Parse(Root({Blk(u"StringFileInfo", 1, 0, {}, {Blk(u"000004b0", 1, 0, {}, {open})})}));
    EXPECT_EQ(v.Find("K"), "ab");
    std::vector<std::uint8_t> cut = CVersionInfo::TemplateContent().Build();
    // 20 bytes end in the middle of the root key, while the length field still says 556.
    cut.resize(20);
    v.Parse(cut);
    // The object held a table from the Parse before, so Parse clears old content even when the new
    // data is unusable.
    EXPECT_TRUE(v.Tables().empty());
}

TEST(VersionInfo, FileVersionStringsAndTranslations)
{
    CVersionInfo v = CVersionInfo::TemplateContent();
    v.Tables().push_back({"040904b0", {{"Comments", "second"}}});
    // The parts are cut to 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535.
    v.SetFileVersion(70000, 5, -1, 0, true);
    EXPECT_EQ(v.Fixed()[CVersionInfo::kFileVersionMS], (4464u << 16) | 5u);
    EXPECT_EQ(v.Fixed()[CVersionInfo::kFileVersionLS], 65535u << 16);
    EXPECT_EQ(v.FileVersionText(), "4464.5.65535.0");
    // The string separates the numbers with commas, FileVersionText with dots. Both show the
    // values after the cut.
    EXPECT_EQ(v.Tables()[0].strings[2].value, "4464, 5, 65535, 0");
    // The second table had no FileVersion, so one was added at its end: the call reaches each of
    // the two tables.
    EXPECT_EQ(StringsOf(v.Tables()[1]), (Strings{{"Comments", "second"}, {"FileVersion", "4464, 5, 65535, 0"}}));

    // String gives a reference into the first table, so assigning to it changes the object. The
    // second table keeps its own Comments.
    v.String("Comments") = "blue";
    // A key that is not there yet is appended, even if the value assigned to it is empty.
    v.String("NewKey") = "";
    EXPECT_EQ(v.Tables()[0].strings.front().value, "blue");
    EXPECT_EQ(v.Tables()[0].strings.back().key, "NewKey");
    EXPECT_EQ(v.Tables()[1].strings.front().value, "second");

    const std::vector<std::uint8_t> built = v.Build();
    // Two tables give two Translation pairs in table order; "040904b0" is 09 04 B0 04.
    EXPECT_EQ(std::vector<std::uint8_t>(built.end() - 8, built.end()),
        (std::vector<std::uint8_t>{0, 0, 0xB0, 0x04, 0x09, 0x04, 0xB0, 0x04}));
    CVersionInfo back;
    back.Parse(built);
    ASSERT_EQ(back.Tables().size(), 2u);
    EXPECT_EQ(back.Build(), built);
    // An empty value is written with wValueLength 0 and no value bytes: the string block
    // of "K" starts at 152 (root 92 bytes, StringFileInfo header 36, table header 24) and
    // holds only its header, key and padding; VarFileInfo follows at once.
    CVersionInfo empty;
    empty.Tables().push_back({"000004b0", {{"K", ""}}});
    const std::vector<std::uint8_t> e = empty.Build();
    // Six bytes of header and four for "K" with its terminator make 10, padded to 12.
    EXPECT_EQ(Get16(e, 152), 12);
    EXPECT_EQ(Get16(e, 154), 0);
    // 24 bytes of table header plus the 12 of the string block.
    EXPECT_EQ(Get16(e, 128), 36); // the table ends with that block
    // 152 + 12 = 164 is where the next block starts, and its key follows six bytes of header.
    EXPECT_EQ(Get16(e, 164 + 6), u'V');

    CVersionInfo none;
    // Without a table to put the string in, a first one is created with the template's key.
    none.String("Comments") = "x";
    ASSERT_EQ(none.Tables().size(), 1u);
    EXPECT_EQ(none.Tables()[0].key, "000004b0");
}

TEST(VersionInfo, ReadsAndWritesTheResourceOfAFile)
{
    TempFolder dir;
    const std::string path = dir / "skin.dll";
    WriteBytes(path, BuildSkinTemplate());

    CVersionInfo v;
    v.Read(path);
    ASSERT_TRUE(v.HasResource());
    EXPECT_EQ(v.Name(), ResourceId::Int(1));
    EXPECT_EQ(v.Language(), kLangEnglishUs);
    v.SetFileVersion(2, 5, 0, 0, true);
    v.String("Comments") = "blue";
    v.String("LegalCopyright") = "\xC2\xA9 2026 Skins";
    // Write takes no path: it goes to the file and resource that the last Read found.
    ASSERT_TRUE(v.Write());

    CVersionInfo again;
    again.Read(path);
    EXPECT_EQ(again.FileVersionText(), "2.5.0.0");
    EXPECT_EQ(again.Find("FileVersion"), "2, 5, 0, 0");
    EXPECT_EQ(again.Find("LegalCopyright"), "\xC2\xA9 2026 Skins");
    EXPECT_EQ(again.Find("ProductVersion"), "6.0");
    EXPECT_EQ(again.Build(), v.Build());

    // A block length is 16 bits: a resource that outgrows it is refused, not written wrapped.
    CVersionInfo huge;
    huge.Read(path);
    // 40000 characters take 80000 bytes, more than a 16-bit length can express.
    huge.String("Comments") = std::string(40000, 'x');
    std::string tooLarge;
    // Build reports the overflow with an empty result, and Write turns it into a message for the
    // user.
    EXPECT_TRUE(huge.Build().empty());
    EXPECT_FALSE(huge.Write(tooLarge));
    EXPECT_EQ(tooLarge, "The version information is too large (a version resource holds at most 65,535 bytes).");
    CVersionInfo unchanged;
    unchanged.Read(path);
    // The refused Write left the file with the content of the successful one before.
    EXPECT_EQ(unchanged.Build(), v.Build());

    // Files without a version resource leave the object empty, and writing it fails.
    TempFolder::Write(dir / "text.dll", "no program");
    for (const std::string& other : {dir / "text.dll", dir / "missing.dll"}) {
        CVersionInfo empty;
        // Read does not throw for a file that is missing or is no PE image. It only leaves
        // HasResource false.
        empty.Read(other);
        EXPECT_FALSE(empty.HasResource());
        EXPECT_TRUE(empty.Tables().empty());
        std::string error;
        // The message names the path given to Read, so the object remembers it even when nothing
        // was found.
        EXPECT_FALSE(empty.Write(error));
        EXPECT_EQ(error, "The file \"" + other + "\" has no version resource.");
    }
}
