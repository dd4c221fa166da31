#pragma once
// Conversions between Unicode and the characters of a Windows code page,
// done with the C library's iconv (glibc names; code page 708 is
// "ASMO-708", 10000 is Mac Roman).

#include <cstdint>
#include <string>

namespace vc {

// The iconv name of a Windows code-page number ("CP1252", "ASMO-708").
std::string CodePageIconvName(int32_t aCodePage);
// True when iconv knows the code page.
bool CodePageAvailable(int32_t aCodePage);

// A code-page character (one byte, or two bytes high byte first for values
// of 256 and more) to its code point; -1 when it does not convert to exactly
// one UTF-16 unit.
int32_t CodePageCharToUnicode(int32_t aCode, int32_t aCodePage);
// A code point to its code-page character (one byte, or first byte * 256 +
// second byte); -1 when the code page cannot represent it.
int32_t UnicodeToCodePageChar(int32_t aCodePoint, int32_t aCodePage);
// The text in the code page's bytes, returned one character per byte (each
// byte read as Windows-1252); characters the code page lacks are left out.
std::string UnicodeTextToCodePageText(const std::string& aText, int32_t aCodePage);
// The inverse: the characters of aText stand for bytes (a character of 256
// or more for its high and low byte); the bytes are read in the code page.
std::string CodePageTextToUnicodeText(const std::string& aText, int32_t aCodePage);

// Raw conversions; false when iconv cannot open the code page. Unconvertible
// input is skipped.
bool CodePageBytesToUtf8(const std::string& aBytes, int32_t aCodePage, std::string& aText);
bool Utf8ToCodePageBytes(const std::string& aText, int32_t aCodePage, std::string& aBytes);

}  // namespace vc
