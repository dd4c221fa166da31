#pragma once
// Small records of the font model that the glyph editor, the drawing code
// and the font-properties panel pass around, plain table-entry holders, the
// program-wide default glyph outline mode, and the English captions of
// several enumerations, of the PANOSE values and of common feature tags.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"

namespace vc {

struct TGlyphMetrics {
  int32_t CapHeightR = 0;
  int32_t xHeightR = 0;
  int32_t BaseR = 0;
  TMetricsOrigins fMetricsOrigin;
  std::string Suffix;

  // Zeroes the values and the origin; Suffix stays.
  void Init();
  void SetDefaultCap(int32_t aValue);
  void SetCap(int32_t aValue);
  void SetDefaultX(int32_t aValue);
  void SetX(int32_t aValue);
  void SetBase(int32_t aValue);
  int32_t CapHeight() const { return CapHeightR; }
  int32_t xHeight() const { return xHeightR; }
  // The base only when a suffix set it, else 0.
  int32_t Base() const;
};

struct TSlantData {
  int32_t SlantOffset = 0;
  double SlantAngle = 0;
};

struct TOutlineDrawOptions {
  TGlyphDrawMode GlyphDrawMode = TGlyphDrawMode::gdmMonochrome;
  TGlyphOutlineMode GlyphOutlineMode = TGlyphOutlineMode::gomNotInitialized;
  TOpenContourMode OpenContourMode = TOpenContourMode::ocmOpen;
  bool EditMode = false;
  uint32_t LineColor = 0;
  uint32_t FillColor = 0;
  uint32_t NodeColor = 0;
  bool FillOutline = false;
  bool DrawLine = false;
  int32_t PaletteIndex = 0;
  float PenWidth = 0;
  float StrokeWidth = 0;
  bool FillBackground = false;
  uint32_t BackgroundColor = 0;
  bool IncludeLayerTag = false;
  uint32_t GlyphTagColor = 0;
  uint32_t LayerTagColor = 0;
  bool ShowMetrics = false;
  int32_t AdvanceWidth = 0;
  int32_t SlantOffset = 0;
  double SlantAngle = 0;
  bool ShowNodes = false;
  float NodeRadiusOn = 0;
  float NodeRadiusOff = 0;
  bool ShowUnderline = false;
  int32_t UnderlineThickness = 0;
  int32_t UnderlinePosition = 0;
  bool ShowStrikethrough = false;
  int32_t StrikethroughSize = 0;
  int32_t StrikethroughPosition = 0;
  bool SuppressDecorations = false;
  bool ShowBackground = false;
  bool ShowBackgroundNodes = false;
  bool SuperSample = false;
  int32_t CurrentPPI = 0;

  // The drawing defaults for a screen of aCurrentPPI pixels per inch;
  // SlantOffset and SlantAngle stay.
  void InitEx(int32_t aCurrentPPI);
};

struct TChangedFontData {
  TUniversalFontProperty FontProperty = TUniversalFontProperty::ufpUndefined;
  TFontPropertyType PropertyType = TFontPropertyType::fptText;
  std::string ValueText;
  bool ValueBoolean = false;
  int64_t ValueInteger = 0;
  double ValueDouble = 0;
  TFixedRec ValueFixed{};
  std::array<uint8_t, 32> ValueRanges{};
  TPanose ValuePanose{};
  int32_t Index = 0;

  // Resets every value but ValuePanose.
  void Init();
  // Cell aSlot (0 ... 3) of ValueRanges as a 64-bit little-endian value.
  void SetRangeCell(size_t aSlot, int64_t aValue);
};

struct TCalculatedProperties {
  int32_t TotalPoints = 0, MaxPoints = 0, MaxContours = 0, MaxCompositePoints = 0, MaxCompositeContours = 0,
          MaxComponentElements = 0, MaxComponentDepth = 0;
  int32_t MaxPointsIndex = -1, MaxContoursIndex = -1, MaxCompositePointsIndex = -1,
          MaxCompositeContoursIndex = -1, MaxComponentElementsIndex = -1, MaxComponentDepthIndex = -1;
  int32_t AdvanceWidthMax = 0, MinLeftSideBearing = 0, MinRightSideBearing = 0, MaxXExtent = 0;
  int32_t AdvanceWidthMaxIndex = -1, MinLeftSideBearingIndex = -1, MinRightSideBearingIndex = -1,
          MaxXExtentIndex = -1;
  int32_t AdvanceHeightMax = 0, MinTopSideBearing = 0, MinBottomSideBearing = 0, MaxYExtent = 0;
  int32_t AdvanceHeightMaxIndex = -1, MinTopSideBearingIndex = -1, MinBottomSideBearingIndex = -1,
          MaxYExtentIndex = -1;
  int32_t MaxSizeOfInstructions = 0, MaxSizeOfInstructionsIndex = -1;
  int32_t FirstCharacter = 0, LastCharacter = 0, FirstCharacterIndex = 0, LastCharacterIndex = 0;
  int32_t AvgCharWidth = 0;
  TBoundingBoxInfo BoundingBoxInfo;
  int32_t BreakChar = 0;

  // Counts and values 0, every ...Index -1; the first and last character
  // fields stay.
  void Init();
};

struct TAutoMetricsData {
  int32_t LeftSideBearing = 0;
  int32_t RightSideBearing = 0;
  int32_t AdvanceWidth = 0;
  int32_t VerticalOffset = 0;
  int32_t AdvanceHeight = 0;
};

struct TCodePageRanges {
  uint32_t Range1 = 0;
  uint32_t Range2 = 0;
};

struct TUnicodeRanges {
  uint32_t Range1 = 0;
  uint32_t Range2 = 0;
  uint32_t Range3 = 0;
  uint32_t Range4 = 0;
};

// Plain holders of table entries.
struct TCharacterToGlyphIndexMapping {
  int32_t Character = 0;
  uint16_t GlyphIndex = 0;
};
struct THmtxMetrics {
  uint16_t advanceWidth = 0;
  int16_t leftSideBearing = 0;
};
struct TVmtxMetrics {
  uint16_t advanceHeight = 0;
  int16_t topSideBearing = 0;
};
struct TGaspRange {
  int32_t Index = 0;
  int32_t RangeMaxPPEM = 0;
  int32_t RangeGaspBehavior = 0;
  bool Selected = false;
};
struct TKerningPairEx {
  uint16_t Left = 0;
  uint16_t Right = 0;
  int16_t Value = 0;
};
struct TIndexToLocation {
  uint32_t Offset = 0;
};

// The fill colours of the glyphs of a text preview: TextColor for every
// glyph, HighlightColor for highlighted ones, and with ColorMarks
// MarkColor for marks and BaseColor for the others; with KeepFillColor the
// drawing options' fill colour stays for every glyph.
struct TPreviewColors {
  bool ColorMarks = false;
  uint32_t TextColor = 0;
  uint32_t HighlightColor = 0;
  uint32_t BaseColor = 0;
  uint32_t MarkColor = 0;
  bool KeepFillColor = false;
};
void InitPreviewColors(TPreviewColors& aColors);

// The default glyph outline mode that TOutlineDrawOptions.InitEx copies;
// starts as gomFMX_Winding.
TGlyphOutlineMode DefaultGlyphOutlineMode();
void SetDefaultGlyphOutlineMode(TGlyphOutlineMode aMode);
// From the setting GlyphOutlineFillMode: not 0 is the alternate rule.
void SetDefaultGlyphOutlineModeFromSetting(int aGlyphOutlineFillMode);

// ---- captions

std::string OrderActionToString(TOrderAction aAction);
std::string AlignActionToString(TAlignAction aAction);
std::string DistributeActionToString(TDistributeAction aAction);
std::string CalcPropertyToString(TCalcProperty aProperty);
std::string GlyphTypeToString(TGlyphType aType);
std::string UniversalFontPropertyToString(TUniversalFontProperty aProperty);

extern const std::array<std::string_view, 6> GlyphOpenTypeTypeCaptions;
extern const std::array<std::string_view, 24> CommonFeatureTags;
// Captions of PANOSE digit values from 2 on: the family kinds, then each
// digit of the Latin Text, Latin Hand Written, Latin Decorative and Latin
// Symbol classifications (28 lists).
extern const std::array<std::vector<std::string_view>, 28> PanoseValueCaptions;

}  // namespace vc
