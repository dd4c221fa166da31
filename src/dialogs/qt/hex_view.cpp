/*
 * Formats bytes in one pass, building the digits and the character part side by side so both cover
 * the same 16 positions.
 */
#include "dialogs/qt/hex_view.h"

#include <algorithm>
#include <cstdio>

#include "runtime/utils_textconv.h"

namespace vc {

namespace {

constexpr size_t kBytesPerLine = 16;
// Offset, space, 32 digits, the extra space after the eighth byte; the
// digits part is padded to this width.
constexpr size_t kHexWidth = 38;

}  // namespace

std::vector<std::string> HexViewLines(std::span<const uint8_t> aBytes) {
  const size_t count = std::min(aBytes.size(), kHexViewMaxBytes);
  std::vector<std::string> lines;
  // Rounds up to count a partial last line: 17 bytes give (17 + 15) / 16 = 2.
  lines.reserve((count + kBytesPerLine - 1) / kBytesPerLine);
  for (size_t start = 0; start < count; start += kBytesPerLine) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%4.4x", static_cast<unsigned>(start));
    std::string hex = std::string(digits) + ' ';
    std::string ansi;
    for (size_t i = 0; i < kBytesPerLine; ++i) {
      if (start + i < count) {
        const uint8_t byte = aBytes[start + i];
        std::snprintf(digits, sizeof digits, "%2.2x", static_cast<unsigned>(byte));
        hex += digits;
        ansi.push_back(byte < 32 ? ' ' : static_cast<char>(byte));
      } else {
        ansi.push_back(' ');
      }
      if (i == 7) hex += ' ';
    }
    // A line with one byte has 8 characters here (offset, space, two digits, middle space) and
    // gets 30 more, which keeps the character column aligned.
    hex.resize(std::max(hex.size(), kHexWidth), ' ');
    lines.push_back(hex + ' ' + AnsiToUtf8(ansi));
  }
  return lines;
}

}  // namespace vc
