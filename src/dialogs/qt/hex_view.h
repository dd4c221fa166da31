#pragma once
// The hexadecimal view of a raw table's bytes (Qt-free, so it is tested as a
// table of cases). Each line shows 16 bytes: the offset of its first byte as
// four lower-case hexadecimal digits, a space, the bytes as two digits each
// with one extra space after the eighth, padded with spaces to 38
// characters, a space, then the bytes as characters (a byte below 32 as a
// space, any other byte as its Windows-1252 character, in UTF-8). Positions
// past the end are spaces in both parts, so every line has the same width.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vc {

// At most this many bytes are shown; the rest of a larger table is left out.
inline constexpr size_t kHexViewMaxBytes = 4096;

// The lines of the first kHexViewMaxBytes of aBytes; none for no bytes.
std::vector<std::string> HexViewLines(std::span<const uint8_t> aBytes);

}  // namespace vc
