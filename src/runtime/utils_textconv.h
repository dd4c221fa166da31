#pragma once
// Conversions between the program's UTF-8 text and UTF-16 or the ANSI code
// page (Windows-1252) that stored formats use.

#include <string>
#include <string_view>

namespace vc {

// Invalid UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view aText);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view aText);
// The UTF-8 form of one code point; a surrogate or a value above U+10FFFF
// gives U+FFFD.
std::string Utf8OfCodePoint(char32_t aCodePoint);
// Decodes the code point that starts at aText[aPos] and moves aPos past
// it; aPos must lie inside the text. An invalid or cut sequence gives
// U+FFFD and moves past the bytes it consumed (at least one), so a loop over
// any bytes ends and never reads past the end.
char32_t Utf8NextCodePoint(std::string_view aText, size_t& aPos);
// Number of UTF-16 code units of the UTF-8 text.
size_t Utf16Length(std::string_view aText);
// -1, 0 or 1: the order of two UTF-8 texts as their UTF-16 forms compare by
// code units (characters U+E000 to U+FFFF after those above U+FFFF, unlike
// the byte order of UTF-8). Any byte sequence gets a total order.
int CompareUtf16Order(std::string_view aA, std::string_view aB);
// Equal when the ASCII letters are compared without case (other bytes as
// they are).
bool SameTextAscii(std::string_view aA, std::string_view aB);

// Windows-1252 bytes to UTF-8. The five unassigned bytes map to the C1
// control characters of the same value.
std::string AnsiToUtf8(std::string_view aBytes);
// UTF-8 to Windows-1252; characters the code page lacks become "?".
std::string Utf8ToAnsi(std::string_view aText);
char32_t AnsiCharToUnicode(unsigned char aByte);
// "?" when the code page lacks the character.
unsigned char UnicodeToAnsiChar(char32_t aChar);

}  // namespace vc
