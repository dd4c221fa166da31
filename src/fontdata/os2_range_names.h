#pragma once
// The names of the bits of the OS/2 table's range fields, as the range
// dialogs and the font properties list them: the 64 code-page range bits
// (ulCodePageRange1 bits 0-31, ulCodePageRange2 bits 32-63) and the
// Unicode-range bits (ulUnicodeRange1 to ulUnicodeRange4, bits 0-127) as
// each version of the OS/2 table defines them. A bit that covers several
// Unicode blocks is named by the blocks joined with ", ".

#include <array>
#include <span>
#include <string_view>

namespace vc {

// One named bit of a Unicode-range table.
struct TUnicodeRangeName {
  int Bit;
  std::string_view Name;
};

// The name of every code-page range bit, in bit order; reserved bits carry
// the reservation text ("Reserved for OEM", ...).
extern const std::array<std::string_view, 64> kCodePageRangeNames;

// The text of a Unicode-range bit that its table does not name.
constexpr std::string_view kReservedUnicodeSubRanges = "Reserved for Unicode SubRanges";

// The named bits of the Unicode-range table of OS/2 version aVersion, in bit
// order: version 1 has 68, 2 has 79, 3 has 87, and 4 and later every one of
// the 128 bits. Empty for version 0 and below, which name no bits.
std::span<const TUnicodeRangeName> UnicodeRangeNames(int aVersion);

}  // namespace vc
