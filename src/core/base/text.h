#pragma once

#include <string>
#include <string_view>

// UTF-8 is the text of the core; UTF-16 appears only where skin files need it.
// Invalid UTF-8 and unpaired surrogates become U+FFFD, never an error.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// ASCII case folding: every id and XML name of the designer is ASCII.
char ToLowerAscii(char c) noexcept;
char ToUpperAscii(char c) noexcept;
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b) noexcept;
// <0, 0, >0 like strcmp, after folding both sides to lower case.
int CompareNoCase(std::string_view a, std::string_view b) noexcept;

// Removes every character of `chars` from both ends.
std::string Trim(std::string_view text, std::string_view chars = " \t\r\n");
std::string TrimLeft(std::string_view text, std::string_view chars = " \t\r\n");
std::string TrimRight(std::string_view text, std::string_view chars = " \t\r\n");

// Replaces every occurrence of `from` (not empty) by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
