/*
 * Pins how rectangles, points, colours, booleans and versions are read from text and written back.
 * Bad input is expected to give a value and not an error: numbers read before the first fault
 * stay, and the rest count as zero. Tables pair a text with its value, and a failing case prints
 * its text.
 */
#include <gtest/gtest.h>

#include "io/value_encoding.h"

TEST(ValueEncoding, RectReadsLenientlyAndWritesWidthAndHeight)
{
    struct Case { const char* text; CRect rect; };
    // The text holds left, top, width and height, the rectangle its four edges: 10 + 30 = 40 and
    // 20 + 40 = 60.
    const Case cases[] = {
        {"10,20,30,40", {10, 20, 40, 60}},
        {"10,20", {10, 20, 10, 20}},
        {"a,b", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {" 1, 2,\t3,\n4", {1, 2, 4, 6}},     // white space before each number
        {"1 ,2,3,4", {1, 0, 1, 0}},          // ... but not before a comma
        {"1,,2,3", {1, 0, 1, 0}},            // exactly one comma
        {"-5,-6,10,20", {-5, -6, 5, 14}},
        {"1,2,3,4,5", {1, 2, 4, 6}},
        {"7x,8", {7, 0, 7, 0}},
        {"1,2,-,4", {1, 2, 1, 2}},
        {"2147483647,0,2147483647,0", {2147483647, 0, 2147483647, 0}}, // sums held within 32 bits
        {"99999999999,-99999999999", {2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRect(c.text), c.rect) << c.text;

    EXPECT_EQ(FormatRect({10, 20, 40, 60}), "10,20,30,40");
    EXPECT_EQ(FormatRect({-5, -6, 5, 14}), "-5,-6,10,20");
    EXPECT_EQ(FormatRect({10, 10, 5, 5}), "10,10,-5,-5"); // inverted rectangles are kept as read
    // The width is 2147483647 + 2147483648 = 4294967295, more than a 32-bit int holds, so the
    // subtraction has to be done in a wider type.
    EXPECT_EQ(FormatRect({-2147483647 - 1, 0, 2147483647, 0}), "-2147483648,0,4294967295,0");
}

TEST(ValueEncoding, PointColorBoolAndVersion)
{
    EXPECT_EQ(ParsePoint("3,-4"), (CPoint{3, -4}));
    EXPECT_EQ(ParsePoint("3"), (CPoint{3, 0}));
    EXPECT_EQ(FormatPoint({3, -4}), "3,-4");

    struct ColorCase { const char* text; ColorRef value; };
    // A part keeps its low eight bits: 300 - 256 = 44, and -1 becomes 255. Red sits in the lowest
    // byte, blue in the third.
    const ColorCase colors[] = {
        {"255,0,0", 255},
        {"300,0,0", 44},
        {"10,20", MakeColor(10, 20, 0)},
        {"", 0},
        {"0,0,255", 0xFF0000},
        {"-1,256,257", MakeColor(255, 0, 1)},
    };
    for (const ColorCase& c : colors)
        EXPECT_EQ(ParseColor(c.text), c.value) << c.text;
    EXPECT_EQ(FormatColor(MakeColor(1, 2, 3)), "1,2,3");

    EXPECT_TRUE(ParseBool("true"));
    for (const char* text : {"True", "1", "", "true ", "TRUE"})
        EXPECT_FALSE(ParseBool(text)) << text;
    EXPECT_EQ(FormatBool(true), "true");
    EXPECT_EQ(FormatBool(false), "false");

    EXPECT_EQ(ParseVersion("1.2"), (VersionParts{1, 2, 0, 0}));
    EXPECT_EQ(ParseVersion(""), (VersionParts{0, 0, 0, 0}));
    EXPECT_EQ(ParseVersion("1.2.3.4"), (VersionParts{1, 2, 3, 4}));
    // Only a dot separates version parts, so reading stops at the comma.
    EXPECT_EQ(ParseVersion("1,2"), (VersionParts{1, 0, 0, 0}));
    EXPECT_EQ(FormatVersion({1, -2, 3, 4}), "1.-2.3.4");
}
