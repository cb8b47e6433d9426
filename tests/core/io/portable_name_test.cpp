/*
 * Runs one table of names through CheckPortableName and IsPortableName, then tries the length
 * limit without an extension.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/portable_name.h"

TEST(PortableName, OneRuleForEveryNameThatReachesTheDisk)
{
    using F = PortableNameFault;
    struct Case {
        std::string name;
        F fault;
    };
    // Four bytes are left for ".bmp", so this name just fits with its extension and one more
    // letter is too long.
    const std::string longest(kMaxPortableNameBytes - 4, 'a');
    // The kind of fault matters too: "." and ".." are dotName, but "..." is refused for its final
    // dot as notAFileName. Names close to a device name, such as "com10", pass.
    const Case cases[] = {
        {"Normal", F::none},
        {"my skin", F::none},
        {"a.b", F::none},
        {"x..y", F::none},
        {".hidden", F::none},
        {"console", F::none},
        {"com10", F::none},
        {"Über 日本", F::none},
        {"", F::empty},
        {"a/b", F::reservedCharacter},
        {"a\\b", F::reservedCharacter},
        {"a*b", F::reservedCharacter},
        {"a?b", F::reservedCharacter},
        {"a\"b", F::reservedCharacter},
        {"a<b", F::reservedCharacter},
        {"a>b", F::reservedCharacter},
        {"a|b", F::reservedCharacter},
        {".", F::dotName},
        {"..", F::dotName},
        {"a:b", F::notAFileName},
        {"C:", F::notAFileName},
        {"tab\there", F::notAFileName},
        {"nl\n", F::notAFileName},
        {"\x7f", F::notAFileName},
        {" lead", F::notAFileName},
        {"trail ", F::notAFileName},
        {"dot.", F::notAFileName},
        {"...", F::notAFileName},
        // Windows opens these as devices, whatever the case and the extension.
        {"CON", F::notAFileName},
        {"con", F::notAFileName},
        {"Prn", F::notAFileName},
        {"aux", F::notAFileName},
        {"NUL", F::notAFileName},
        {"con.txt", F::notAFileName},
        {"nul.tar.gz", F::notAFileName},
        {"COM1", F::notAFileName},
        {"com9.bmp", F::notAFileName},
        {"LPT1", F::notAFileName},
        {"lpt9", F::notAFileName},
        // The length counts with the extension.
        {longest, F::none},
        {longest + "a", F::tooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPortableName(c.name, ".bmp"), c.fault) << '"' << c.name << '"';
        // The short form must agree with the detailed one for every row.
        EXPECT_EQ(IsPortableName(c.name, ".bmp"), c.fault == F::none) << '"' << c.name << '"';
    }
    // Too long with ".bmp" but fine alone, because no extension is counted here.
    EXPECT_EQ(CheckPortableName(longest + "a"), F::none);
    EXPECT_EQ(CheckPortableName(std::string(kMaxPortableNameBytes + 1, 'a')), F::tooLong);
    // Bytes, not characters: 128 two-byte letters are 256 bytes.
    std::string umlauts;
    for (int i = 0; i < 128; ++i)
        umlauts += "\xC3\xBC";
    // Counting characters would give 128 and let the name pass.
    EXPECT_EQ(CheckPortableName(umlauts), F::tooLong);
}
