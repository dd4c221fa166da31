/*
 * Gives the plain records of the font model their starting values and supplies the captions for
 * enumerations, PANOSE digits, glyph classes and feature tags. The Init methods reset a record by
 * assigning a freshly constructed one, and several first save a few fields and put them back, so a
 * reset is not always a full wipe. Glyph metrics keep a set of origins beside the numbers, which
 * tells a default from a value set for the glyph. One process-wide outline mode is shared through
 * an atomic and is copied into draw options when they are initialised. The caption functions are
 * pure lookups with a fallback text for values they do not list.
 */
#include "fontdata/font_data_types_records.h"

#include <cmath>

namespace vc {

// ---- TGlyphMetrics

void TGlyphMetrics::Init() {
  CapHeightR = 0;
  xHeightR = 0;
  BaseR = 0;
  fMetricsOrigin.Clear();
}

// Stores into the same field as SetCap; only the recorded origin differs. The later call
// determines the number, while the origins add up, so after both calls both flags are present.
void TGlyphMetrics::SetDefaultCap(int32_t aValue) {
  CapHeightR = aValue;
  fMetricsOrigin.Include(TMetricsOrigin::moDefaultCap);
}

// Leaves moDefaultCap in place if it was there, so code that reads the origins has to test
// moSuffixCap first to learn that the default was replaced.
void TGlyphMetrics::SetCap(int32_t aValue) {
  CapHeightR = aValue;
  fMetricsOrigin.Include(TMetricsOrigin::moSuffixCap);
}

// The x-height pair works like the cap-height pair: one field, two origins, and the last caller
// decides the number.
void TGlyphMetrics::SetDefaultX(int32_t aValue) {
  xHeightR = aValue;
  fMetricsOrigin.Include(TMetricsOrigin::moDefaultX);
}

void TGlyphMetrics::SetX(int32_t aValue) {
  xHeightR = aValue;
  fMetricsOrigin.Include(TMetricsOrigin::moSuffixX);
}

// The base has no default counterpart, so moSuffixBase alone says whether BaseR holds anything.
void TGlyphMetrics::SetBase(int32_t aValue) {
  BaseR = aValue;
  fMetricsOrigin.Include(TMetricsOrigin::moSuffixBase);
}

// Goes by the origin and not by the number: a base explicitly set to 0 and one never set both read
// as 0, and only the origin set tells them apart.
int32_t TGlyphMetrics::Base() const {
  return fMetricsOrigin.Contains(TMetricsOrigin::moSuffixBase) ? BaseR : 0;
}

// ---- default glyph outline mode

namespace {
// Atomic, so one thread may change the mode while another reads it. It guards this single value
// only and puts no lock around the options built from it.
std::atomic<TGlyphOutlineMode> gDefaultGlyphOutlineMode{TGlyphOutlineMode::gomFMX_Winding};
}

// Returns a snapshot. Draw options take their copy in InitEx, so a later change of the default
// does not reach options that were already initialised.
TGlyphOutlineMode DefaultGlyphOutlineMode() { return gDefaultGlyphOutlineMode.load(); }
void SetDefaultGlyphOutlineMode(TGlyphOutlineMode aMode) { gDefaultGlyphOutlineMode.store(aMode); }
// Zero selects winding and any other number, negative ones included, selects alternate, so an
// unexpected setting still yields a valid mode.
void SetDefaultGlyphOutlineModeFromSetting(int aGlyphOutlineFillMode) {
  SetDefaultGlyphOutlineMode(aGlyphOutlineFillMode != 0 ? TGlyphOutlineMode::gomFMX_Alternate
                                                        : TGlyphOutlineMode::gomFMX_Winding);
}

// ---- TOutlineDrawOptions

void TOutlineDrawOptions::InitEx(int32_t aCurrentPPI) {
  const int32_t slantOffset = SlantOffset;
  const double slantAngle = SlantAngle;
  *this = TOutlineDrawOptions{};
  SlantOffset = slantOffset;
  SlantAngle = slantAngle;
  GlyphDrawMode = TGlyphDrawMode::gdmMonochrome;
  // Read at the time of the call; to affect these options, SetDefaultGlyphOutlineMode has to run
  // before InitEx.
  GlyphOutlineMode = DefaultGlyphOutlineMode();
  OpenContourMode = TOpenContourMode::ocmClose;
  LineColor = FillColor = NodeColor = 0xFF000000u;
  FillOutline = true;
  DrawLine = true;
  // The width grows with the resolution: 192 gives 192 * 0.7 / 96 = 1.4. The product is computed
  // in double, so there is no integer division to cut it to a whole number.
  PenWidth = static_cast<float>(aCurrentPPI * 0.7 / 96);
  // At 96 the formula gives 0.7, which is raised to 1. The minimum applies up to 137 and also
  // covers a resolution of zero or less.
  if (PenWidth < 1) PenWidth = 1;
  StrokeWidth = 10.0f;
  NodeRadiusOn = 2.0f;
  NodeRadiusOff = 1.5f;
  CurrentPPI = aCurrentPPI;
}

// ---- TChangedFontData, TCalculatedProperties

void TChangedFontData::Init() {
  const TPanose panose = ValuePanose;
  *this = TChangedFontData{};
  ValuePanose = panose;
}

// Stores a 64-bit value as eight bytes, lowest first, independent of the byte order of the
// machine. Slot n covers bytes 8n to 8n+7: slot 1 with 0x0102 puts 0x02 in byte 8, 0x01 in byte 9
// and zero in bytes 10 to 15. A slot beyond the end makes at() throw std::out_of_range.
void TChangedFontData::SetRangeCell(size_t aSlot, int64_t aValue) {
  // Unsigned, so the shifts bring in zeros and negative values keep their bit pattern; -1 is
  // stored as eight bytes of 0xFF.
  const auto bits = static_cast<uint64_t>(aValue);
  for (size_t b = 0; b < 8; ++b) ValueRanges.at(8 * aSlot + b) = static_cast<uint8_t>(bits >> (8 * b));
}

// Clears the calculated values but carries the character range, both codes and indexes, across the
// reset. All four must be read before the assignment below wipes them.
void TCalculatedProperties::Init() {
  const int32_t first = FirstCharacter, last = LastCharacter;
  const int32_t firstIndex = FirstCharacterIndex, lastIndex = LastCharacterIndex;
  *this = TCalculatedProperties{};
  // The bounding box type starts its indexes at 0, which would look like the first point. With -1
  // an extreme that has not been determined stays recognisable.
  BoundingBoxInfo.xMinIndex = BoundingBoxInfo.xMaxIndex = BoundingBoxInfo.yMinIndex = BoundingBoxInfo.yMaxIndex = -1;
  // Has to follow the assignment of the fresh object, which would otherwise overwrite these four
  // again.
  FirstCharacter = first;
  LastCharacter = last;
  FirstCharacterIndex = firstIndex;
  LastCharacterIndex = lastIndex;
}

// Fills in the caller's object field by field instead of replacing it. Text, base and mark share
// one colour and ColorMarks is off, so only the highlight stands out at first.
void InitPreviewColors(TPreviewColors& aColors) {
  aColors.ColorMarks = false;
  aColors.TextColor = 0xFF000000u;
  aColors.HighlightColor = 0xFFFF0000u;
  aColors.BaseColor = 0xFF000000u;
  aColors.MarkColor = 0xFF000000u;
  aColors.KeepFillColor = true;
}

// ---- captions

std::string OrderActionToString(TOrderAction aAction) {
  switch (aAction) {
    case TOrderAction::oaBringToFront: return "Bring To Front";
    case TOrderAction::oaSendToBack: return "Send To Back";
    case TOrderAction::oaBringForward: return "Bring Forward";
    case TOrderAction::oaSendBackward: return "Send Backward";
    case TOrderAction::oaUp: return "Move Up";
    case TOrderAction::oaDown: return "Move Down";
    default: return "";
  }
}

// The vertical centre is called "Middle" and the horizontal one "Center", so the two stay distinct
// captions.
std::string AlignActionToString(TAlignAction aAction) {
  switch (aAction) {
    case TAlignAction::aaAlignLeft: return "Align Left";
    case TAlignAction::aaAlignCenter: return "Align Center";
    case TAlignAction::aaAlignRight: return "Align Right";
    case TAlignAction::aaAlignTop: return "Align Top";
    case TAlignAction::aaAlignMiddle: return "Align Middle";
    case TAlignAction::aaAlignBottom: return "Align Bottom";
    default: return "";
  }
}

// Unlisted values give an empty text, as in the other action captions.
std::string DistributeActionToString(TDistributeAction aAction) {
  switch (aAction) {
    case TDistributeAction::daHorizontally: return "Distribute Horizontally";
    case TDistributeAction::daVertically: return "Distribute Vertically";
    default: return "";
  }
}

// The fallback here is a usable heading, not an empty text, so a result of "Metrics" stands for
// every property without a case.
std::string CalcPropertyToString(TCalcProperty aProperty) {
  switch (aProperty) {
    case TCalcProperty::cpMetricsHorizontal: return "Metrics for Horizontal Writing Mode";
    case TCalcProperty::cpMetricsCapx: return "Cap Height and x-Height";
    case TCalcProperty::cpMetricsAdditional: return "Additional Metrics";
    default: return "Metrics";
  }
}

// Values outside the four listed kinds read as "Unknown", so the result is never empty.
std::string GlyphTypeToString(TGlyphType aType) {
  switch (aType) {
    case TGlyphType::gtEmpty: return "Empty";
    case TGlyphType::gtSimple: return "Simple";
    case TGlyphType::gtComposite: return "Composite";
    case TGlyphType::gtHybrid: return "Hybrid";
    default: return "Unknown";
  }
}

// The captions are for display and cannot serve as keys: two enumerators share "Instance Panose",
// so the mapping has no inverse. Some captions also differ from the enumerator's wording, for
// example "Instance Style Map Family Name" for ufpInstanceFontFamily. Because of the default
// label, a new enumerator without a case still compiles and shows up as "Property".
std::string UniversalFontPropertyToString(TUniversalFontProperty aProperty) {
  switch (aProperty) {
    case TUniversalFontProperty::ufpFontName: return "Font Name";
    case TUniversalFontProperty::ufpFontUnitsPerEm: return "Font Units per Em";
    case TUniversalFontProperty::ufpFontRevision: return "Font Revision";
    case TUniversalFontProperty::ufpFontCreated: return "Font Created Timestamp";
    case TUniversalFontProperty::ufpFontModified: return "Font Modified Timestamp";
    case TUniversalFontProperty::ufpFontCopyright: return "Font Copyright";
    case TUniversalFontProperty::ufpFontTrademark: return "Font Trademark";
    case TUniversalFontProperty::ufpFontDescription: return "Font Description";
    case TUniversalFontProperty::ufpFontLicense: return "Font License";
    case TUniversalFontProperty::ufpFontLicenseURL: return "Font License Link";
    case TUniversalFontProperty::ufpFontEmbedding: return "Font Embedding";
    case TUniversalFontProperty::ufpFontVendorID: return "Font Vendor ID";
    case TUniversalFontProperty::ufpFontVendor: return "Font Vendor";
    case TUniversalFontProperty::ufpFontVendorURL: return "Font Vendor Link";
    case TUniversalFontProperty::ufpFontDesigner: return "Font Designer";
    case TUniversalFontProperty::ufpFontDesignerURL: return "Font Designer Link";
    case TUniversalFontProperty::ufpFontSample: return "Font Sample";
    case TUniversalFontProperty::ufpFontVarPostScriptPrefix: return "Font Variation PostScript Prefix";
    case TUniversalFontProperty::ufpFontUnicodeCharacterRanges: return "Font Unicode Character Ranges";
    case TUniversalFontProperty::ufpFontCodePageRanges: return "Font CodePage Ranges";
    case TUniversalFontProperty::ufpFontLastResort: return "Font Last Resort";
    case TUniversalFontProperty::ufpFontDesignLanguages: return "Font Design Languages";
    case TUniversalFontProperty::ufpFontSupportedLanguages: return "Font Supported Languages";
    case TUniversalFontProperty::ufpFontElidedFallbackName: return "Elided Fallback Name";
    case TUniversalFontProperty::ufpFontUseTypoMetrics: return "Use Typo Metrics";
    case TUniversalFontProperty::ufpAxisTag: return "Axis Tag";
    case TUniversalFontProperty::ufpAxisName: return "Axis Name";
    case TUniversalFontProperty::ufpAxisOrdering: return "Axis Ordering";
    case TUniversalFontProperty::ufpAxisHidden: return "Axis Hidden";
    case TUniversalFontProperty::ufpAxisMapping: return "Axis Mapping";
    case TUniversalFontProperty::ufpAxisValueFormat: return "Axis Value Format";
    case TUniversalFontProperty::ufpAxisValueName: return "Axis Value Name";
    case TUniversalFontProperty::ufpAxisValueAxis: return "Axis Value Axis";
    case TUniversalFontProperty::ufpAxisValueMin: return "Axis Value Min Value";
    case TUniversalFontProperty::ufpAxisValueDefault: return "Axis Value Default Value";
    case TUniversalFontProperty::ufpAxisValueMax: return "Axis Value Max Value";
    case TUniversalFontProperty::ufpAxisValueLinked: return "Axis Value Linked Value";
    case TUniversalFontProperty::ufpAxisValueElidable: return "Axis Value Elidable";
    case TUniversalFontProperty::ufpAxisValueOlderSiblingFont: return "Axis Value Older Sibling";
    case TUniversalFontProperty::ufpMasterName: return "Master Name";
    case TUniversalFontProperty::ufpMasterIncludeMetrics: return "Master Include Metrics";
    case TUniversalFontProperty::ufpMasterLocation: return "Master Location";
    case TUniversalFontProperty::ufpMasterTypoAscender: return "Master Typo Ascender";
    case TUniversalFontProperty::ufpMasterTypoDescender: return "Master Typo Descender";
    case TUniversalFontProperty::ufpMasterTypoLineGap: return "Master Typo Line Gap";
    case TUniversalFontProperty::ufpMasterWinAscent: return "Master Win Ascent";
    case TUniversalFontProperty::ufpMasterWinDescent: return "Master Win Descent";
    case TUniversalFontProperty::ufpMasterAscender: return "Master Ascender";
    case TUniversalFontProperty::ufpMasterDescender: return "Master Descender";
    case TUniversalFontProperty::ufpMasterLineGap: return "Master Line Gap";
    case TUniversalFontProperty::ufpMasterCapHeight: return "Master Cap Height";
    case TUniversalFontProperty::ufpMasterxHeight: return "Master x-Height";
    case TUniversalFontProperty::ufpMasterItalicAngle: return "Master Italic Angle";
    case TUniversalFontProperty::ufpMasterCaretSlope: return "Master Caret Slope";
    case TUniversalFontProperty::ufpMasterCaretOffset: return "Master Caret Offset";
    case TUniversalFontProperty::ufpMasterVertTypoAscender: return "Master Vertical Typo Ascender";
    case TUniversalFontProperty::ufpMasterVertTypoDescender: return "Master Vertical Typo Descender";
    case TUniversalFontProperty::ufpMasterVertTypoLineGap: return "Master Vertical Typo Line Gap";
    case TUniversalFontProperty::ufpMasterVertCaretSlope: return "Master Vertical Caret Slope";
    case TUniversalFontProperty::ufpMasterVertCaretOffset: return "Master Vertical Caret Offset";
    case TUniversalFontProperty::ufpMasterSubscriptXSize: return "Master Subscript Horizontal Font Size";
    case TUniversalFontProperty::ufpMasterSubscriptYSize: return "Master Subscript Vertical Font Size";
    case TUniversalFontProperty::ufpMasterSubscriptXOffset: return "Master Subscript X Offset";
    case TUniversalFontProperty::ufpMasterSubscriptYOffset: return "Master Subscript Y Offset";
    case TUniversalFontProperty::ufpMasterSuperscriptXSize: return "Master Superscript Horizontal Font Size";
    case TUniversalFontProperty::ufpMasterSuperscriptYSize: return "Master Superscript Vertical Font Size";
    case TUniversalFontProperty::ufpMasterSuperscriptXOffset: return "Master Superscript X Offset";
    case TUniversalFontProperty::ufpMasterSuperscriptYOffset: return "Master Superscript Y Offset";
    case TUniversalFontProperty::ufpMasterStrikeoutPosition: return "Master Strikeout Position";
    case TUniversalFontProperty::ufpMasterStrikeoutSize: return "Master Strikeout Size";
    case TUniversalFontProperty::ufpMasterUnderlinePosition: return "Master Underline Position";
    case TUniversalFontProperty::ufpMasterUnderlineThickness: return "Master Underline Thickness";
    case TUniversalFontProperty::ufpInstanceInclude: return "Instance Include";
    case TUniversalFontProperty::ufpInstanceName: return "Instance Style Name";
    case TUniversalFontProperty::ufpInstanceLocation: return "Instance Location";
    case TUniversalFontProperty::ufpInstanceWeightClass: return "Instance Weight Class";
    case TUniversalFontProperty::ufpInstanceWidthClass: return "Instance Width Class";
    case TUniversalFontProperty::ufpInstanceTypographicFamily: return "Instance Typographic Family Name";
    case TUniversalFontProperty::ufpInstanceTypographicSubfamily: return "Instance Typographic Subfamily Name";
    case TUniversalFontProperty::ufpInstanceFontFamily: return "Instance Style Map Family Name";
    case TUniversalFontProperty::ufpInstanceFontSubfamily: return "Instance Style Map Style Name";
    case TUniversalFontProperty::ufpInstanceFullFontName: return "Instance Full Font Name";
    case TUniversalFontProperty::ufpInstanceVersion: return "Instance Version String";
    case TUniversalFontProperty::ufpInstanceUniqueFontID: return "Instance Unique Font Identifier";
    case TUniversalFontProperty::ufpInstancePostScript: return "Instance PostScript";
    case TUniversalFontProperty::ufpInstanceWWSFamily: return "Instance WWS Family Name";
    case TUniversalFontProperty::ufpInstanceWWSSubfamily: return "Instance WWS Subfamily Name";
    case TUniversalFontProperty::ufpInstancePostScriptCIDFindfontName: return "Instance PostScript CID Findfont Name";
    case TUniversalFontProperty::ufpInstanceCompatibleFull: return "Instance Compatible Full";
    case TUniversalFontProperty::ufpInstancePanose: return "Instance Panose";
    // The whole PANOSE value and a single field of it carry the same caption, so a list showing
    // both needs something else to tell them apart.
    case TUniversalFontProperty::ufpInstancePanoseField: return "Instance Panose";
    case TUniversalFontProperty::ufpInstanceFamilyClassification: return "Instance Family Classification";
    // The cases need not follow the order of the groups; these master properties stand behind the
    // instance ones without any effect on the lookup.
    case TUniversalFontProperty::ufpMasterHinting: return "Master Hinting";
    case TUniversalFontProperty::ufpMasterNote: return "Master Note";
    // Reached by any value without a case above, including a number cast to the enumeration.
    default: return "Property";
  }
}

// Rows are found by position, so inserting or moving one shifts every later row. Row 0 is the
// family kind, rows 1 to 9 belong to Latin Text, 10 to 17 to Hand Written, 18 to 25 to Decorative,
// and 26 and 27 to Symbol; the groups differ in size, so a row cannot be computed by multiplying
// the family. PANOSE reserves digits 0 and 1 for "any" and "no fit", so captions start at digit 2:
// weight 8 is entry 6 of row 2, "Bold". The vectors allocate during start-up, so static
// initialisers elsewhere must not read them.
const std::array<std::vector<std::string_view>, 28> PanoseValueCaptions = {{
    // family kind (digit 1)
    {"Latin Text", "Latin Hand Written", "Latin Decorative", "Latin Symbol (Pictorial)"},
    // Latin Text: serif style
    {"Cove", "Obtuse Cove", "Square Cove", "Obtuse Square Cove", "Square", "Thin", "Oval", "Exaggerated", "Triangle", "Normal Sans", "Obtuse Sans", "Perpendicular Sans", "Flared", "Rounded"},
    // Latin Text: weight
    {"Very Light", "Light", "Thin", "Book", "Medium", "Demi", "Bold", "Heavy", "Black", "Extra Black"},
    // Latin Text: proportion
    {"Old Style", "Modern", "Even Width", "Extended", "Condensed", "Very Extended", "Very Condensed", "Monospaced"},
    // Latin Text: contrast
    {"None", "Very Low", "Low", "Medium Low", "Medium", "Medium High", "High", "Very High"},
    // Latin Text: stroke variation
    {"No Variation", "Gradual/ Diagonal", "Gradual/ Transitional", "Gradual/ Vertical", "Gradual/ Horizontal", "Rapid/ Vertical", "Rapid/ Horizontal", "Instant/ Vertical", "Instant/ Horizontal"},
    // Latin Text: arm style
    {"Straight Arms/ Horizontal", "Straight Arms/ Wedge", "Straight Arms/ Vertical", "Straight Arms/ Single Serif", "Straight Arms/ Double Serif", "Non-Straight/ Horizontal", "Non-Straight/ Wedge", "Non-Straight/ Vertical", "Non-Straight/ Single Serif", "Non-Straight/ Double Serif"},
    // Latin Text: letterform
    {"Normal/ Contact", "Normal/ Weighted", "Normal/ Boxed", "Normal/ Flattened", "Normal/ Rounded", "Normal/ Off Center", "Normal/ Square", "Oblique/ Contact", "Oblique/ Weighted", "Oblique/ Boxed", "Oblique/ Flattened", "Oblique/ Rounded", "Oblique/ Off Center", "Oblique/ Square"},
    // Latin Text: midline
    {"Standard/ Trimmed", "Standard/ Pointed", "Standard/ Serifed", "High/ Trimmed", "High/ Pointed", "High/ Serifed", "Constant/ Trimmed", "Constant/ Pointed", "Constant/ Serifed", "Low/ Trimmed", "Low/ Pointed", "Low/ Serifed"},
    // Latin Text: x-height
    {"Constant/ Small", "Constant/ Standard", "Constant/ Large", "Ducking/ Small", "Ducking/ Standard", "Ducking/ Large"},
    // Latin Hand Written: tool kind
    {"Flat Nib", "Pressure Point", "Engraved", "Ball (Round Cap)", "Brush", "Rough", "Felt Pen/ Brush Tip", "Wild Brush - Drips a lot"},
    // Latin Hand Written: weight
    {"Very Light", "Light", "Thin", "Book", "Medium", "Demi", "Bold", "Heavy", "Black", "Extra Black (Nord)"},
    // Latin Hand Written: spacing
    {"Proportional Spaced", "Monospaced"},
    // Latin Hand Written: aspect ratio
    {"Very Condensed", "Condensed", "Normal", "Expanded", "Very Expanded"},
    // Latin Hand Written: topology
    {"Roman Disconnected", "Roman Trailing", "Roman Connected", "Cursive Disconnected", "Cursive Trailing", "Cursive Connected", "Blackletter Disconnected", "Blackletter Trailing", "Blackletter Connected"},
    // Latin Hand Written: form
    {"Upright/ No Wrapping", "Upright/ Some Wrapping", "Upright/ More Wrapping", "Upright/ Extreme Wrapping", "Oblique/ No Wrapping", "Oblique/ Some Wrapping", "Oblique/ More Wrapping", "Oblique/ Extreme Wrapping", "Exaggerated/ No Wrapping", "Exaggerated/ Some Wrapping", "Exaggerated/ More Wrapping", "Exaggerated/ Extreme Wrapping"},
    // Latin Hand Written: finials
    {"None/ No loops", "None/ Closed loops", "None/ Open loops", "Sharp/ No loops", "Sharp/ Closed loops", "Sharp/ Open loops", "Tapered/ No loops", "Tapered/ Closed loops", "Tapered/ Open loops", "Round/ No loops", "Round/ Closed loops", "Round/ Open loops"},
    // Latin Hand Written: x-ascent
    {"Very Low", "Low", "Medium", "High", "Very High"},
    // Latin Decorative: class
    {"Derivative", "Non-standard Topology", "Non-standard Elements", "Non-standard Aspect", "Initials", "Cartoon", "Picture Stems", "Ornamented", "Text and Background", "Collage", "Montage"},
    // Latin Decorative: aspect
    {"Super Condensed", "Very Condensed", "Condensed", "Normal", "Extended", "Very Extended", "Super Extended", "Monospaced"},
    // Latin Decorative: contrast
    {"None", "Very Low", "Low", "Medium Low", "Medium", "Medium High", "High", "Very High", "Horizontal Low", "Horizontal Medium", "Horizontal High", "Broken"},
    // Latin Decorative: serif variant
    {"Cove", "Obtuse Cove", "Square Cove", "Obtuse Square Cove", "Square", "Thin", "Oval", "Exaggerated", "Triangle", "Normal Sans", "Obtuse Sans", "Perpendicular Sans", "Flared", "Rounded", "Script"},
    // Latin Decorative: treatment
    {"None - Standard Solid Fill", "White/ No Fill", "Patterned Fill", "Complex Fill", "Shaped Fill", "Drawn/ Distressed"},
    // Latin Decorative: lining
    {"None", "Inline", "Outline", "Engraved (Multiple Lines)", "Shadow", "Relief", "Backdrop"},
    // Latin Decorative: topology
    {"Standard", "Square", "Multiple Segment", "Deco (E,M,S) Waco midlines", "Uneven Weighting", "Diverse Arms", "Diverse Forms", "Lombardic Forms", "Upper Case in Lower Case", "Implied Topology", "Horseshoe E and A", "Cursive", "Blackletter", "Swash Variance"},
    // Latin Decorative: range of characters
    {"Extended Collection", "Literals", "No Lower Case", "Small Caps"},
    // Latin Symbol: kind
    {"Montages", "Pictures", "Shapes", "Scientific", "Music", "Expert", "Patterns", "Borders", "Icons", "Logos", "Industry specific"},
    // Latin Symbol: aspect ratio
    {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow", "Very Narrow"},
}};

// The order carries the meaning: positions 1 to 4 agree with the glyph classes of the OpenType
// GDEF table and 0 is a glyph without a class. "Automatic" lies outside that table's values, so
// position 5 must not be written there as a class.
const std::array<std::string_view, 6> GlyphOpenTypeTypeCaptions = {"Unassigned", "Base", "Ligature",
                                                                    "Mark",       "Component", "Automatic"};

// OpenType tags are four bytes long and case-sensitive, so they must be compared exactly as
// spelled here. The list is not sorted, so a binary search would miss entries. The size is part of
// the type: a further tag needs a larger count, and a removed one without a smaller count leaves
// an empty entry at the end.
const std::array<std::string_view, 24> CommonFeatureTags = {
    "liga", "dlig", "hlig", "rlig", "smcp", "pcap", "c2sc", "c2pc", "sups", "subs", "tnum", "onum",
    "numr", "case", "lnum", "pnum", "dnom", "frac", "salt", "init", "fina", "medi", "isol", "locl"};

}  // namespace vc
