#pragma once
// Reading the reference data files (Unicode database files, glyph-name and
// vendor lists): bytes to UTF-8 text, lines, and the small field parsers the
// loaders share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc {

class TStream;

// How bytes without a byte-order mark are read.
enum class TDefaultTextEncoding { teAnsi, teUtf8 };

// The bytes as UTF-8 text: a UTF-8 byte-order mark is removed, UTF-16 text
// with a byte-order mark (either order) is converted; other bytes are read in
// the default encoding (the ANSI code page is Windows-1252).
std::string DecodeTextBytes(std::string_view aBytes, TDefaultTextEncoding aDefault);

// The whole file as bytes. Raises the file stream's exception when the file
// cannot be opened or read.
std::string ReadFileBytes(const std::string& aFileName);
// The stream's bytes from its position to its end.
std::string ReadStreamBytes(TStream& aStream);

// True when the file exists (a regular file or a link to one).
bool ReferenceFileExists(const std::string& aFileName);

// A text read as hexadecimal without prefix, as a 32-bit pattern (up to eight
// digits; "FFFFFFFF" is -1); -1 when it is not a hexadecimal number.
int32_t HexTextToInt(std::string_view aText);

// The text before the first aSeparator, removed from aText together with the
// separator; without a separator the whole text, leaving aText empty.
std::string CutField(std::string& aText, std::string_view aSeparator);

std::string_view TrimView(std::string_view aText);
std::string TrimLeftText(std::string_view aText);
// ASCII letters a to z turned to upper / lower case; other bytes unchanged.
std::string AsciiUpper(std::string_view aText);
std::string AsciiLower(std::string_view aText);

}  // namespace vc
