#pragma once
// The options every layout-language compiler and parser reads, and the
// numbering of the languages.
//
//   TOTLFCompilerOptions options = kDefaultOTLFCompilerOptions;  // 240
//   options.Include(TOTLFCompilerOption::loMissingGlyphIsWarning);
//   options.Bits();   // the two-byte set as stored: bit n = member n

#include <cstdint>

#include "fontdata/font_data_types.h"

namespace vc {

// The feature languages; the same numbering selects the decompilers and the
// code editor's syntax.
enum class TOpenTypeCompilerType : uint8_t { dcOTLFD, dcFEA, dcVOLT };

// Bit n of TOTLFCompilerOptions is the member with ordinal n.
enum class TOTLFCompilerOption : uint8_t {
  // An unregistered feature, script or language tag is a hint instead of
  // the stricter report.
  loUnknownTagIsHint,
  // A glyph (code point, glyph index, class) the font lacks is a warning
  // and the entry is skipped, instead of an error.
  loMissingGlyphIsWarning,
  loRemoveEmptyLookups,   // carried; no parser reads it
  loRemoveEmptyFeatures,  // carried
  // Unreferenced features, lookups and classes are warnings instead of
  // hints.
  loUnreferencedItemIsWarning,
  loKeepUnreferencedLookups,   // carried
  loKeepUnreferencedFeatures,  // carried
  loKeepUnreferencedGroups,    // carried
  loGlyphNamesToFont,          // carried
};
using TOTLFCompilerOptions = TSet<TOTLFCompilerOption>;

// The front door's default: bits 4 to 7 (240).
inline constexpr TOTLFCompilerOptions kDefaultOTLFCompilerOptions{
    TOTLFCompilerOption::loUnreferencedItemIsWarning, TOTLFCompilerOption::loKeepUnreferencedLookups,
    TOTLFCompilerOption::loKeepUnreferencedFeatures, TOTLFCompilerOption::loKeepUnreferencedGroups};

}  // namespace vc
