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
// Number of UTF-16 code units of the UTF-8 text.
size_t Utf16Length(std::string_view aText);

// Windows-1252 bytes to UTF-8. The five unassigned bytes map to the C1
// control characters of the same value.
std::string AnsiToUtf8(std::string_view aBytes);
// UTF-8 to Windows-1252; characters the code page lacks become "?".
std::string Utf8ToAnsi(std::string_view aText);
char32_t AnsiCharToUnicode(unsigned char aByte);
// "?" when the code page lacks the character.
unsigned char UnicodeToAnsiChar(char32_t aChar);

}  // namespace vc
