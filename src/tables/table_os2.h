#pragma once
// The `OS/2` table: weight, width and style classes, embedding rights,
// sub- and superscript and strikeout geometry, PANOSE, Unicode and
// code-page ranges, vendor, style bits and the typographic and Windows
// metrics; file versions 0 to 5.
//
// Every field is a public member. A loaded table is raised to version 4 at
// least (fields an older version lacks hold 0), so it saves in the current
// layout; the exporter sets the version it wants before saving. The light
// font-information readers load a table on its own and call
// AddGeneralFontInfo.

#include <cstdint>

#include "fontdata/font_data_types_records.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/general_font_info.h"
#include "fontdata/table_base.h"

namespace vc {

class TGlobalMetrics;
class TVariationMetrics;
class TVarInstance;

class TTableOS_2 : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableOS_2 with tag <tag>" for
  // any tag but "OS/2". A new table holds version 4 with the defaults of a
  // regular 2048-unit Latin font.
  explicit TTableOS_2(const TTag& aTag = TTag("OS/2"));

  // Reads the fields of the stored version at the position of aStream. A
  // weight class of 0 or above 1000 becomes 400; code-page ranges (before
  // version 1) and the version 2 fields (before version 2) become 0, the
  // optical size range (before version 5) 0 .. 65535; a version below 4
  // becomes 4. Raises EReadException, leaving the table as it was, when the
  // stream ends before the fields its version promises.
  void LoadFromStream(TStream& aStream) override;
  // Writes the fields of Version at the position of aStream: 78 bytes for
  // version 0, 86 for version 1, 96 for versions 2 to 4, 100 from 5 on.
  void SaveToStream(TStream& aStream) const override;

  // Copies embedding, code-page and Unicode ranges and vendor into the
  // global metrics, and bit 7 of fsSelection as fUseTypoMetrics.
  void GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const;
  // Copies the typographic values, the Windows ascent, the negated Windows
  // descent, x-height, cap height and the ten sub/superscript and strikeout
  // values into the master metrics.
  void VariationMetricsImport(TVariationMetrics& aMetrics) const;
  // Copies width, weight and family class, PANOSE and the whole fsSelection
  // word into the instance.
  void VarInstanceImport(TVarInstance& aVarInstance) const;

  // Fills the table for writing. Version 1 for a symbol font (no x-height,
  // cap height, default and break character or context fields), else 4.
  // From the calculated properties: the average width, the first and last
  // character (clamped to 0 .. 65535) and the break character; default
  // character and context 0. From the instance: weight, width and family
  // class, PANOSE, and fsSelection with bit 7 taken from the global
  // metrics' fUseTypoMetrics. From the global metrics: embedding, the
  // Unicode and code-page ranges and the vendor. From the master metrics:
  // the typographic values, the Windows ascent, the negated Windows
  // descent, x-height, cap height and the ten sub/superscript and strikeout
  // values. The optical size range stays. Raises EWriteException naming the
  // field, with the table unchanged, for a value outside its field (a
  // positive descent f_hcld, a weight class above 65535, ...).
  void ExportData(const TGlobalMetrics& aGlobalMetrics, const TVariationMetrics& aVariationMetrics,
                  const TVarInstance& aVarInstance, const TCalculatedProperties& aCalculatedProperties,
                  bool aIsSymbol);

  // Weight and selection bits into aItem; IsSymbol is set when the table
  // has code-page ranges (Version above 0) with the symbol bit 31 of
  // ulCodePageRange1, and left alone otherwise.
  void AddGeneralFontInfo(TGeneralFontInfoItem& aItem) const;

  uint16_t Version = 4;
  int16_t xAvgCharWidth = 0;
  uint16_t usWeightClass = 400;
  uint16_t usWidthClass = 5;
  uint16_t fsType = 8;
  int16_t ySubscriptXSize = 1434;
  int16_t ySubscriptYSize = 1331;
  int16_t ySubscriptXOffset = 0;
  int16_t ySubscriptYOffset = 283;
  int16_t ySuperscriptXSize = 1434;
  int16_t ySuperscriptYSize = 1331;
  int16_t ySuperscriptXOffset = 0;
  int16_t ySuperscriptYOffset = 977;
  int16_t yStrikeoutSize = 102;
  int16_t yStrikeoutPosition = 530;
  int16_t sFamilyClass = 0;
  TPanose panose;
  uint32_t ulUnicodeRange1 = 3;
  uint32_t ulUnicodeRange2 = 0;
  uint32_t ulUnicodeRange3 = 0;
  uint32_t ulUnicodeRange4 = 0;
  TTag achVendID{"    "};
  uint16_t fsSelection = 64;
  uint16_t usFirstCharIndex = 0;
  uint16_t usLastCharIndex = 0;
  int16_t sTypoAscender = 1491;
  int16_t sTypoDescender = -431;
  int16_t sTypoLineGap = 307;
  uint16_t usLowerPointSize = 0;
  uint16_t usUpperPointSize = 65535;
  uint32_t ulCodePageRange2 = 0;
  uint32_t ulCodePageRange1 = 1;
  int16_t sCapHeight = 0;
  int16_t sxHeight = 0;
  uint16_t usDefaultChar = 0;
  uint16_t usBreakChar = 0;
  uint16_t usWinAscent = 1854;
  uint16_t usWinDescent = 434;
  uint16_t usMaxContext = 0;
};

}  // namespace vc
