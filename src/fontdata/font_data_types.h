#pragma once
// Vocabulary of the font model: the enumerations the whole program switches
// on, their set types and event signatures, and the read-only reference
// tables (Mac Roman, Adobe encodings, code-page bits, design axes, known sfnt
// tables, language identifiers) with their look-ups.
//
// Enumeration members keep their order: project and undo streams store them
// by ordinal.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"

namespace vc {

// A set of members of the enumeration E: bit n stands for the member with
// ordinal n (the layout streams store), for enumerations of up to 64 members.
// TBits, the stored word, may be narrower where sets are held by the million
// (the members' ordinals must then stay below its width).
template <class E, class TBits = uint64_t>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet needs an enumeration");
  static_assert(std::is_unsigned_v<TBits>, "TSet stores its bits in an unsigned word");

public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> aMembers) {
    for (E m : aMembers) fBits |= Bit(m);
  }
  static constexpr TSet FromBits(uint64_t aBits) {
    TSet s;
    s.fBits = static_cast<TBits>(aBits);
    return s;
  }
  constexpr uint64_t Bits() const { return fBits; }

  constexpr bool Contains(E aMember) const { return (fBits & Bit(aMember)) != 0; }
  constexpr bool Empty() const { return fBits == 0; }
  constexpr TSet& Include(E aMember) {
    fBits |= Bit(aMember);
    return *this;
  }
  constexpr TSet& Exclude(E aMember) {
    fBits &= ~Bit(aMember);
    return *this;
  }
  constexpr void Clear() { fBits = 0; }

  constexpr TSet operator+(TSet o) const { return FromBits(fBits | o.fBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(fBits & ~o.fBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(fBits & o.fBits); }
  constexpr TSet& operator+=(TSet o) {
    fBits |= o.fBits;
    return *this;
  }
  constexpr TSet& operator-=(TSet o) {
    fBits &= ~o.fBits;
    return *this;
  }
  constexpr TSet& operator*=(TSet o) {
    fBits &= o.fBits;
    return *this;
  }
  constexpr bool operator==(const TSet&) const = default;
  // True when every member of this set is in aOther.
  constexpr bool SubsetOf(TSet aOther) const { return (fBits & ~aOther.fBits) == 0; }

private:
  static constexpr TBits Bit(E aMember) {
    return static_cast<TBits>(uint64_t{1} << static_cast<unsigned>(static_cast<std::underlying_type_t<E>>(aMember)));
  }
  TBits fBits = 0;
};

// Ordinal of an enumeration member.
template <class E>
constexpr int Ord(E aMember) {
  return static_cast<int>(static_cast<std::underlying_type_t<E>>(aMember));
}

// ---------------------------------------------------------------- enumerations
// (TWorkingPoint and TCornerKind are declared with the geometry types,
// TOffsetFormat with the font stream helpers.)

enum class TActiveForm : uint8_t {
  tafNone, tafFont, tafGlyph,
};

enum class TFontInvalidateEvent : uint8_t {
  ieFont, ieGlyphs, ieGlyphsChange, ieCategoriesOutlines, ieCategoriesFull, ieMenuItems,
  ieGlyphSelection, ieElementSelection, iePosition, ieCaption,
};

enum class TGlyphContainerState : uint8_t {
  gsLoading, gsDeletePending, gsStoreDataForUndo, gsNew, gsOutlineChanged,
  gsProcessedOutlineChanged, gsPropertyChanged, gsTagChanged, gsAnchorSelectionChanged,
  gsAnchorChanged, gsProcessedAnchors, gsAutoAttachProcessed, gsProcessedLinkedMetrics, gsChanging,
  gsChanged, gsProcessedChanged, gsCalcOTClass, gsGeneric,
};

// Usage flags of a glyph, recomputed by the font's flag passes.
enum class TGlyphContainerFlag : uint8_t {
  gfOTLFGPOS, gfOTLFGSUB, gfIsCompositeGlyphMember, gfIsColorGlyphMember, gfUsedBy, gfMatch, gfUVS,
};

enum class TCompatibilityOption : uint8_t {
  copVisible, copOffset, copAllMasters, copIncompatible, copAllConnections,
};

enum class TDeleteRange : uint8_t {
  drNone, drSome, drAll,
};

enum class TTagType : uint8_t {
  ttNone, ttCustom, ttIndex,
};

enum class TSelectionTarget : uint8_t {
  stFont, stFontGlyphs, stGlyphs, stActiveLayer, stAllLayers, stVisibleLayers,
};

enum class TAutoMetricsOption : uint8_t {
  amoOpticalMetrics, amoFixedBearings, amoFixedWidth, amoFixedHeight,
};

enum class TInsertGlyphOperation : uint8_t {
  igoByName, igoByNumber, igoByUnicode,
};

enum class TInsertGlyphTarget : uint8_t {
  igtFirst, igtLast, igtBefore, igtAfter,
};

enum class TExpressionTarget : uint8_t {
  etGlyph, etLayer, etValue, etReset,
};

enum class TFontPropertyType : uint8_t {
  fptText, fptBoolean, fptInteger, fptFloat, fptFixed, fptRanges, fptPanose,
};

enum class TUniversalFontProperty : uint8_t {
  ufpUndefined, ufpFontFirst, ufpFontName, ufpFontUnitsPerEm, ufpFontRevision, ufpFontCreated,
  ufpFontModified, ufpFontCopyright, ufpFontTrademark, ufpFontDescription, ufpFontLicense,
  ufpFontLicenseURL, ufpFontEmbedding, ufpFontVendorID, ufpFontVendor, ufpFontVendorURL,
  ufpFontDesigner, ufpFontDesignerURL, ufpFontSample, ufpFontVarPostScriptPrefix,
  ufpFontUnicodeCharacterRanges, ufpFontCodePageRanges, ufpFontLastResort, ufpFontDesignLanguages,
  ufpFontSupportedLanguages, ufpFontElidedFallbackName, ufpFontUseTypoMetrics, ufpFontLast,
  ufpAxisFirst, ufpAxisTag, ufpAxisName, ufpAxisOrdering, ufpAxisHidden, ufpAxisDiscrete,
  ufpAxisMapping, ufpAxisLast, ufpAxisValueFirst, ufpAxisValueFormat, ufpAxisValueName,
  ufpAxisValueAxis, ufpAxisValueMin, ufpAxisValueDefault, ufpAxisValueMax, ufpAxisValueLinked,
  ufpAxisValueElidable, ufpAxisValueOlderSiblingFont, ufpAxisValueLast, ufpMasterFirst,
  ufpMasterName, ufpMasterIncludeMetrics, ufpMasterLocation, ufpMasterTypoAscender,
  ufpMasterTypoDescender, ufpMasterTypoLineGap, ufpMasterWinAscent, ufpMasterWinDescent,
  ufpMasterAscender, ufpMasterDescender, ufpMasterLineGap, ufpMasterCapHeight, ufpMasterxHeight,
  ufpMasterItalicAngle, ufpMasterCaretSlope, ufpMasterCaretOffset, ufpMasterVertTypoAscender,
  ufpMasterVertTypoDescender, ufpMasterVertTypoLineGap, ufpMasterVertCaretSlope,
  ufpMasterVertCaretOffset, ufpMasterSubscriptXSize, ufpMasterSubscriptYSize,
  ufpMasterSubscriptXOffset, ufpMasterSubscriptYOffset, ufpMasterSuperscriptXSize,
  ufpMasterSuperscriptYSize, ufpMasterSuperscriptXOffset, ufpMasterSuperscriptYOffset,
  ufpMasterStrikeoutPosition, ufpMasterStrikeoutSize, ufpMasterUnderlinePosition,
  ufpMasterUnderlineThickness, ufpMasterHinting, ufpMasterNote, ufpMasterLast, ufpInstanceFirst,
  ufpInstanceInclude, ufpInstanceName, ufpInstanceLocation, ufpInstanceWeightClass,
  ufpInstanceWidthClass, ufpInstanceTypographicFamily, ufpInstanceTypographicSubfamily,
  ufpInstanceFontFamily, ufpInstanceFontSubfamily, ufpInstanceFullFontName, ufpInstanceVersion,
  ufpInstanceUniqueFontID, ufpInstancePostScript, ufpInstanceWWSFamily, ufpInstanceWWSSubfamily,
  ufpInstancePostScriptCIDFindfontName, ufpInstanceCompatibleFull, ufpInstancePanose,
  ufpInstancePanoseField, ufpInstanceFamilyClassification, ufpInstanceLast,
};

enum class TCalcProperty : uint8_t {
  cpMetricsHorizontal, cpMetricsCapx, cpMetricsAdditional,
};

enum class TGlyphProperty : uint8_t {
  gpUndefined, gpNote, gpName, gpCodePoints, gpLigaCount, gpLSB, gpRSB, gpAW, gpTSB, gpBSB, gpAH,
};

enum class TRangeAction : uint8_t {
  raAdd, raDelete, raChange, raGenerate,
};

enum class TKerningEditMode : uint8_t {
  kemSimple, kemAdvanced,
};

enum class TMSIOperation : uint8_t {
  opUnion, opIntersection, opExclusion, opSubtraction,
};

enum class TGlyphOpenTypeType : uint8_t {
  gotUnassigned, gotBase, gotLigature, gotMark, gziZavionent, gotAuto,
};

enum class TGlyphMode : uint8_t {
  GM_None, GM_HandStart, GM_HandStarted, GM_RectangleSelectionStarted, GM_ZoomInStart,
  GM_ZoomInStarted, GM_ZoomOutStarted, GM_MarqueeZoomStart, GM_MarqueeZoomStarted,
  GM_MoveBearingLeftStart, GM_MoveBearingRightStart, GM_MoveBearingTopStart,
  GM_MoveBearingBottomStart, GM_MoveBearingLeftStarted, GM_MoveBearingRightStarted,
  GM_MoveBearingTopStarted, GM_MoveBearingBottomStarted, GM_MovePointsStart,
  GM_MovePointsAlreadySelectedStart, GM_MovePointsStarted, GM_MoveElementsStart,
  GM_MoveElementsAlreadySelectedStart, GM_MoveElementsStarted, GM_OutlineSelectedStart,
  GM_OutlineSelectedStarted, GM_PointWorkingPointStart, GM_PointWorkingPointStarted,
  GM_PointWorkingControlPointStart, GM_PointWorkingControlPointStarted,
  GM_ContourWorkingPointStart, GM_ContourWorkingPointStarted, GM_ContourWorkingControlPointStart,
  GM_ContourWorkingControlPointStarted, GM_GlyphSelectedStart, GM_UserDefinedContour_First,
  GM_UserDefinedContour, GM_UserDefinedContourDragging, GM_UserDefinedContourSelect,
  GM_UserDefinedContourSelectMove, GM_UserDefinedContour_Last, GM_Guideline_First,
  GM_MoveGuidelineDiagonalStart, GM_MoveGuidelineDiagonalStarted,
  GM_MoveGuidelineDiagonalAngleStart, GM_MoveGuidelineDiagonalAngleStarted,
  GM_GuidelineHorizontalStart, GM_GuidelineHorizontalStarted, GM_MoveGuidelineHorizontalStart,
  GM_MoveGuidelineHorizontalStarted, GM_MoveGuidelineHorizontalAngleStart,
  GM_GuidelineVerticalStart, GM_GuidelineVerticalStarted, GM_MoveGuidelineVerticalStart,
  GM_MoveGuidelineVerticalStarted, GM_MoveGuidelineVerticalAngleStart, GM_Guideline_Last,
  GM_FreeDrawStart, GM_FreeDrawStarted, GM_FreeDrawRestart, GM_FreehandStart, GM_FreehandStarted,
  GM_MeasureStart, GM_MeasureStarted, GM_KnifeStart, GM_KnifeStarted, GM_NewObjectStart,
  GM_NewObjectStarted, GM_MoveAnchorStart, GM_MoveAnchorStarted, GM_MoveArtworkStart,
  GM_MoveArtworkStarted, GM_ArtworkWorkingPointStart, GM_ArtworkWorkingPointStarted,
  GM_ArtworkRotateStart, GM_ArtworkRotateStarted, GM_PaintBucket, GM_TextToolStart,
  GM_TextToolStarted, GM_DUMMY,
};

// The text tool is picked (GM_TextToolStart) or typing (GM_TextToolStarted):
// clipboard keys and the context menu act on the glyphs typed.
constexpr bool IsTextToolMode(TGlyphMode aMode) {
  return aMode == TGlyphMode::GM_TextToolStart || aMode == TGlyphMode::GM_TextToolStarted;
}

enum class TLayerCompatibilityIssue : uint8_t {
  lciOutlines, lciOutlineContourMismatch, lciOutlineContourFlavour, lciOutlineNodeType,
  lciOutlineGlyphMatrix, lciOutlineGlyphMismatch,
};

enum class TLayerCompatibilityIssueExtended : uint8_t {
  lciOutlineContourDirection, lciOutlineContourStart, lciOutlineContourSwapped, lciOutlineAngles,
  lciOutlineGlyphSwapped, lciAnchors,
};

enum class TGuideLineStyle : uint8_t {
  glsLine, glsDots, glsSelect, glsDash, glsWorkPoint, glsCompPoint, glsCompSelectedPoint,
};

enum class TModelChange : uint8_t {
  mcAny, mcMenu, mcFontProperties, mcGlyph, mcCoordinates, mcMaster, mcSelectionMode,
  mcGlyphSelection, mcElementSelection,
};

enum class TUpdateStatus : uint8_t {
  usIdle, usUpdatingUI, usUpdatingValues,
};

enum class TAnchorFlag : uint8_t {
  afLocked, afUsedBy, afInherited, afWasInherited,
};

enum class THasOverlap : uint8_t {
  hoUnknown, hoYes, hoNo,
};

enum class TMetricsOrigin : uint8_t {
  moDefaultCap, moDefaultX, moSuffixCap, moSuffixX, moSuffixBase,
};

enum class TGlyphDrawMode : uint8_t {
  gdmMonochrome, gdmColorCOLR, gdmColorIfAvailable, gdmColorDev, gdmColorSVG, gdmColorSBIX,
};

enum class TGlyphOutlineMode : uint8_t {
  gomNotInitialized, gomFMX_Winding, gomFMX_Alternate, gomFMX_OpenContours,
};

enum class TOpenContourMode : uint8_t {
  ocmOpen, ocmClose, ocmExclude,
};

enum class TGlyphLayerKind : uint8_t {
  glkMaster, glkHelper, glkSmart,
};

enum class TPathDecorationType : uint8_t {
  pdCorner, pdCap, pdSegment, pdBrush,
};

enum class TLayerType : uint8_t {
  ltPrimaryMaster, ltIntermediateMaster, ltNamed, ltInterpolated,
};

enum class TOpenTypeJoiningTypes : uint8_t {
  OTJTUndefined, OTJTRightJoining, OTJTLeftJoining, OTJTDualJoining, OTJTJoinCausing,
  OTJTNonJoining, OTJTTransparent,
};

enum class TGlyphMemberFormStyle : uint8_t {
  gmfsCompositeMemberSingle, gmfsCompositeMemberMultiple, gmfsColorSelection, gmfsKerningGroup,
  gmfsGlyphsAutoMetrics, gmfsTextTool, gmfsUVS,
};

enum class TSupportedThemes : uint8_t {
  fvtDefault, fvtAluminum, fvtDream,
};

enum class TGlyphCaptionType : uint8_t {
  gctGlyphName, gctGlyphIndex, gctCodePoint, gctUnicodeName, gctCharacter,
};

enum class TFontDataType : uint8_t {
  fdtUnknown, fdtRaster, fdtVector, fdtPostScript, fdtTrueTypeCollectionTT,
  fdtTrueTypeCollectionCFF, fdtTrueType, fdtOpenTypeTT, fdtOpenTypeTTVar, fdtOpenTypeCFF,
  fdtOpenTypeCFFVar, fdtError, fdtPostScriptMM,
};

enum class TGlyphSortBy : uint8_t {
  gsbRecommended, gsbCodepoint, gsbName, gsbGlyphType, gsbAlphanumeric, gsbGlyphReorderIndex,
};

enum class TGlyphGridState : uint8_t {
  gsOpenEditWindows,
};

enum class TGuideType : uint8_t {
  gtHorizontal, gtVertical, gtDiagonalAngle, gtDiagonalPoints,
};

enum class TFontSubfamilyStyle : uint8_t {
  fsfsVariable, fsfsRegular, fsfsItalic, fsfsBold, fsfsBoldItalic,
};

enum class TPasteDestination : uint8_t {
  pdSelection, pdGlyphsSameName, pdGlyphsSameNameAndNonMatching, pdNewGlyphs,
  pdNewGlyphsAndIgnoreMatching,
};

enum class TGlyphPropertyFlag : uint8_t {
  gpAllLayers, gpActiveLayer, gpfName, gpNoteTagExport, gpType, gpOutline, gpOutlineDecomposed,
  gpBackground, gpMetrics, gpExpressions, gpAnchors, gpOutlineColor, gpHelperLayers,
  gpPathDecorations, gpReservedLast,
};

enum class TMetricsPropertyFlag : uint8_t {
  mpLSB, mpRSB, mpAW, mpTSB, mpBSB, mpAH, mpORG,
};

enum class TCharacterPropertyFlag : uint8_t {
  cpfNone, cpfKeep, cpfOverrule, cpfAdd,
};

enum class TBitmapPositionType : uint8_t {
  bptImage, bptContours,
};

enum class TBitmapPositionOrigin : uint8_t {
  bpoLeftTop, bpoMidTop, bpoRightTop, bpoLeftMid, bpoMidMid, bpoRightMid, bpoLeftBottom,
  bpoMidBottom, bpoRightBottom,
};

enum class TCompleteCompositesAction : uint8_t {
  ccAuto, ccAnchorBased, ccAnchorBasedReposition, ccCompositeData,
};

enum class TOrderAction : uint8_t {
  oaBringToFront, oaSendToBack, oaBringForward, oaSendBackward, oaUp, oaDown,
};

enum class TAlignAction : uint8_t {
  aaAlignLeft, aaAlignCenter, aaAlignRight, aaAlignTop, aaAlignMiddle, aaAlignBottom,
};

enum class TDistributeAction : uint8_t {
  daHorizontally, daVertically,
};

enum class TCoverageKind : uint8_t {
  ckNone, ckHorizontal, ckVertical, ckBoth,
};

enum class TUserSelector : uint8_t {
  usNone, usMove, usResize, usRotateAndSkew,
};

enum class TPointSelectionMode : uint8_t {
  psmMove, psmResize, psmRotateAndSkew,
};

enum class TContourSelectionMode : uint8_t {
  csmResize, csmRotateAndSkew,
};

enum class TElementSelectionMode : uint8_t {
  smUnknown, smElement, smPoint, smColorCOLR, smColorSVG,
};

enum class TLayerChange : uint8_t {
  lcPrevious, lcNext,
};

enum class TTransformAction : uint8_t {
  taMove, taPos, taScale, taRotate, taSkew, taComplete,
};

enum class TGlyphType : uint8_t {
  gtEmpty, gtSimple, gtComposite, gtHybrid,
};

enum class TBezierCurve : uint8_t {
  bcQuadraticTTF, bcCubicCFF,
};

enum class TPreferredBezierCurve : uint8_t {
  pbcAsIsQuadratic, pbcAsIsCubic, pbcQuadraticTTF, pbcCubicCFF,
};

enum class TOutlineState : uint8_t {
  osRecursiveCheck,
};

enum class TValidationDetailType : uint8_t {
  dtUnknown, dtElement, dtPoint, dtCoordinate,
};


// ---------------------------------------------------------------- set types

using TFontInvalidateEvents = TSet<TFontInvalidateEvent>;
using TGlyphContainerStates = TSet<TGlyphContainerState>;
using TGlyphContainerFlags = TSet<TGlyphContainerFlag>;
using TCompatibilityOptions = TSet<TCompatibilityOption>;
using TInterpolationIssues = TSet<TLayerCompatibilityIssue>;
using TInterpolationIssuesExtended = TSet<TLayerCompatibilityIssueExtended>;
using TModelChanges = TSet<TModelChange>;
using TAnchorFlags = TSet<TAnchorFlag>;
using TMetricsOrigins = TSet<TMetricsOrigin>;
using TGlyphGridStates = TSet<TGlyphGridState>;
using TGlyphPropertyFlags = TSet<TGlyphPropertyFlag>;
using TMetricsPropertyFlags = TSet<TMetricsPropertyFlag>;
using TBezierCurves = TSet<TBezierCurve>;
using TOutlineStates = TSet<TOutlineState>;
using TValidationDetailTypes = TSet<TValidationDetailType>;

// ---------------------------------------------------------------- event types
// The sender is passed untyped: it may be a model object or a window.

using TOnExtendedProgress =
    std::function<void(void* aSender, const std::string& aActivity, int aPercentage, bool aForced)>;
using TUpdateFileName = std::function<void(void* Sender, const std::string& FileName)>;
using TUpdateStatusBar = std::function<void(void* Sender, const std::string& Hint1,
                                            const std::string& HintGlyphInfo, const std::string& Hint2)>;
using TUpdateZoomFactor = std::function<void(void* Sender, double ActualZoomFactor)>;
using TSetPreviewText = std::function<void(void* Sender, const std::string& aPreviewText, bool aAdd)>;
using TUpdateAllOverviewForms = std::function<void()>;
using TGetPrevNextGlyph = std::function<void(void* Sender, int aIndex, int& aNewIndex)>;
using TFontChanged = std::function<void(void* Sender, TModelChanges aModelChanges)>;
using TDragFontFiles = std::function<void(void* aSender, const std::vector<std::string>& aFiles)>;
using TLayerChangeEvent = std::function<void(void* Sender, TLayerChange aLayerChange)>;

// ---------------------------------------------------------------- records

// A value with its position before sorting, so that a sort can be made stable.
struct TStableInteger {
  int32_t Value = 0;
  int32_t Index = 0;
  static TStableInteger Create(int32_t aValue, int32_t aIndex) { return {aValue, aIndex}; }
};
using TStableIntegerList = std::vector<TStableInteger>;

// Rows of the reference tables and of the platform/encoding lists.
struct TEncodingEntryRecord {
  uint16_t PlatformID = 0;
  uint16_t PlatformSpecificEncodingID = 0;
};
struct TPlatformSpecificEncoding {
  uint16_t Code = 0;
  std::string Script;
};
struct ThePlatformRecord {
  int PlatformID = 0;
  int EncodingID = 0;
  std::string Description;
};
struct TheBasicPlatformRecord {
  int PlatformID = 0;
  std::string Description;
};
struct TheBasicEncodingRecord {
  int EncodingID = 0;
  std::string Description;
};
struct TheTheMacintoshCharacterSets {
  int Unicode;      // -1 for none
  int16_t MacChar;  // -1 for none
  std::string_view PostScriptName;
};
struct TheCodepageRecord {
  int CodePage;
  int Bit;
  std::string_view Description;
};
struct TGlyphsLangRecord {
  int LCID;
  std::string_view ISO639_3;
};
struct TDefaultLangRecord {
  int LCID;
  std::string_view ISO639_1or2;
};
struct TLocaleLanguageRecord {
  int LCID;
  std::string_view ISO639_1or2;
  std::string_view ISO3166;
  std::string_view LCStr;
};
struct TMacintoshLanguageIDEntry {
  uint16_t Code = 0;
  std::string Language;
};
// A registered design axis.
struct TAxisRecord {
  bool Official = false;
  TTag Tag;
  std::string Name;
  std::string Description;
};
// The table form of TAxisRecord: the tag as its four characters.
struct TAxisRecordText {
  bool Official;
  std::string_view Tag;
  std::string_view Name;
  std::string_view Description;
};
// A known sfnt table: four-character tag, the number the importer switches
// on, and a description.
struct TKnownTableRecord {
  std::string_view Tag;
  int Number;
  std::string_view Description;
};

// ---------------------------------------------------------------- reference tables

extern const std::array<TheCodepageRecord, 31> kCodepageTable;
extern const std::array<TAxisRecordText, 39> kAxisTable;
// The registered design axes in table order.
std::vector<TAxisRecord> RegisteredAxes();
extern const std::array<TKnownTableRecord, 100> kKnownTables;
// The 258 names of the standard Macintosh glyph order with Unicode value and
// Mac Roman code.
extern const std::array<TheTheMacintoshCharacterSets, 258> kMacintoshCharacterSets;
extern const std::array<TLocaleLanguageRecord, 205> kLocaleLanguages;
extern const std::array<TDefaultLangRecord, 8> kDefaultLanguages;
extern const std::array<TGlyphsLangRecord, 8> kGlyphsLanguages;
// The Adobe Western 2 character list (245 code points).
extern const std::array<int32_t, 245> kAdobeWestern2Characters;

// ---------------------------------------------------------------- look-ups

// OS/2 code-page range bit of a Windows code page; -1 when absent.
int CodePageToRangeBit(int aCodePage);
// Name of a registered design axis. The tag is compared exactly (case and
// length).
bool RegisteredAxisName(const TTag& aTag, std::string& aName);
// Number (1 ... 101) of a known sfnt table; 0 when unknown. The tag is
// compared as four characters, blank-padded.
int KnownTableIndex(const TTag& aTag);
std::string KnownTableDescription(const TTag& aTag);

int MacRomanToUnicode(int aCode);
int UnicodeToMacRoman(int aUnicode);
// Text to Mac Roman bytes (carriage return and line feed kept; characters
// without a Mac Roman code are dropped) and back.
std::string TextToMacRomanBytes(const std::string& aText);
std::string MacRomanBytesToText(std::string_view aBytes);
// Symbol-font codes (F020-F0FF) and the ANSI code page (Windows-1252).
int SymbolCodeToUnicode(int aCode);
int UnicodeToSymbolCode(int aUnicode);
// Unicode value of an Adobe StandardEncoding code; -1 without a glyph.
int StandardEncodingToUnicode(int aCode);

int AdobeWestern2CharacterAt(int aIndex);
int AdobeWestern2CharacterIndex(int aUnicode);

std::string LanguageIdToName(int aLanguageId);
std::string LanguageIdToLocaleName(int aLanguageId);
int LocaleNameToLanguageId(const std::string& aText);
std::string DefaultLanguageName(int aLanguageId);
int DefaultLanguageIdOfName(const std::string& aCode);
std::string GlyphsLanguageName(int aLanguageId);
int GlyphsLanguageOfName(const std::string& aCode);

// False for every code point: the character-map code's skip test that
// never skips.
inline bool AlwaysZero(int /*aCodePoint*/) { return false; }

// ---------------------------------------------------------------- naming and text helpers

// Weight, width and style words.
std::string WeightClassToName(int aWeightClass);
int WeightNameToClass(const std::string& aWord);
double WidthNameToPercent(const std::string& aWord);
double WidthClassToPercent(int aWidthClass);
int WidthPercentToWidthClass(double aPercent);
int WeightClassToPanoseWeight(int aWeightClass);
// Cuts a style word ("Bold Italic", "Bold" when aBold; then "Italic",
// "Regular") off the end of the name. Without a match the style is
// "Regular" and the family the whole name.
void SplitStyleFromName(const std::string& aName, bool aBold, std::string& aFamily, std::string& aStyle);
std::string MakeItalicStyleName(const std::string& aName);

// Italic angle (degrees) and caret slope.
double CaretSlopeToItalicAngle(double aRise, double aRun);
void ItalicAngleToCaretSlope(double aAngle, int aLimit, int& aRise, int& aRun);
// "p/q" with two integers: the angle -arctan(p/q).
bool TryStrToItalicAngle(const std::string& aText, double& aAngle);
// The fraction closest to x with numerator and denominator within the
// limits (a Stern-Brocot search).
void BestRationalApproximation(double x, int aMaxDenominator, int aMaxNumerator, int& aNumerator,
                               int& aDenominator);

// Font names and file kinds.
std::string RemoveHyphens(const std::string& aText);
std::string MakePostScriptName(const std::string& aFamily, const std::string& aStyle);
// Family and style joined like the PostScript name, made a valid file name
// (without an extension).
std::string MakeFontFileName(const std::string& aFamily, const std::string& aStyle);
// Every character outside ASCII becomes a question mark.
std::string ForceAscii(const std::string& aText);
std::string ValidPostScriptName(const std::string& aText);
std::string LettersOnly(const std::string& aText);
std::string CleanAsciiText(const std::string& aText);
bool IsSupportedFontFile(const std::string& aPath);
// 1 glif, 2 svg, 3 ai/pdf, 4 eps/ps, 5 iges/igs, else 0.
int GetVectorFileKind(const std::string& aFileName);

// Text utilities.
std::string TitleCase(const std::string& aText);
std::string ExtractFirstPart(std::string& aText, std::string_view aSeparator);
inline std::string ExtractFirstPartEx(std::string& aText, std::string_view aSeparator) {
  return ExtractFirstPart(aText, aSeparator);
}
bool SplitAtFirst(const std::string& aText, std::string_view aSeparator, std::string& aLeft,
                  std::string& aRight);
std::string TextBefore(const std::string& aText, std::string_view aSeparator);
std::string RemovePrefix(const std::string& aText, std::string_view aPrefix);
bool RemoveSuffix(std::string& aText, std::string_view aSuffix);
std::string UnquoteString(const std::string& aText, char aQuote);
bool TryStrToIntFirstWord(const std::string& aText, int& aValue);
std::string EscapeAmpersands(const std::string& aText);
std::string XmlEscape(const std::string& aText);

}  // namespace vc
