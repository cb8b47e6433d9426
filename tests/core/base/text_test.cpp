/*
 * Pins the text helpers and the message table by exact results. Conversions must replace malformed
 * input instead of failing, comparisons must ignore case, and formatting must treat arguments as
 * plain data. The last test walks the whole table for repeated ids and empty texts.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/messages.h"
#include "base/text.h"

TEST(Utf, RoundTripsAndReplacesInvalidInput)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // A é € 😀
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide, (std::u16string{u'A', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(Utf16ToUtf8(wide), text);

    struct Case { std::string in; std::u16string out; };
    // The number of replacement characters matters too: the two overlong bytes give two, while the
    // three bytes of an encoded surrogate give one.
    const Case cases[] = {
        {"\xFF", u"\uFFFD"},                 // never a lead byte
        {"a\xC3", u"a\uFFFD"},               // truncated sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong
        {"\xED\xA0\x80", u"\uFFFD"},        // encoded surrogate
        {"\xE2\x82x", u"\uFFFDx"},           // broken continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;

    // A surrogate without its partner becomes U+FFFD (EF BF BD in UTF-8), and the unit after it
    // survives.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(Text, CaseFoldingAndTrimming)
{
    EXPECT_TRUE(EqualsNoCase("MAIN_menu", "main_MENU"));
    EXPECT_FALSE(EqualsNoCase("main", "main_"));
    // This fixes the folding direction: '_' (0x5F) sorts before 'a' (0x61) but after 'A' (0x41).
    EXPECT_LT(CompareNoCase("_a", "a"), 0);
    EXPECT_EQ(CompareNoCase("ABC", "abc"), 0);
    EXPECT_GT(CompareNoCase("abd", "ABC"), 0);
    EXPECT_EQ(Trim("  a b \n"), "a b");
    EXPECT_EQ(Trim(" \n "), "");
    EXPECT_EQ(ReplaceAll("a><b><c", "><", ">\n<"), "a>\n<b>\n<c");
}

TEST(Messages, FormatFillsArgumentsNeverReadsThemAsFormats)
{
    EXPECT_EQ(FormatMessage(IDS_CREATE_DIRECTORY_FAILED, "C:\\a%s", 2, "No such file"),
              "Unable to create directory \"C:\\a%s\".\nSystem error 2 in CreateDirectory (No such file)");
    EXPECT_EQ(FormatText("%d%% of %s", {7LL, std::string("x")}), "7% of x");
    // A missing argument leaves its place empty.
    EXPECT_EQ(FormatText("%s and %s", {std::string("one")}), "one and ");
    try {
        ThrowMessage(IDS_FILE_NOT_FOUND, "p.ausp");
        FAIL();
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Text(), "File \"p.ausp\" was not found.");
    }
    // An unknown id yields empty text, not an error.
    EXPECT_EQ(MessageText(1), "");
}

TEST(Messages, EveryIdHasOneText)
{
    std::set<int> seen;
    for (const MessageEntry& e : AllMessages()) {
        EXPECT_TRUE(seen.insert(e.id).second) << "id " << e.id << " is used twice";
        EXPECT_FALSE(e.text.empty()) << "id " << e.id;
    }
}
