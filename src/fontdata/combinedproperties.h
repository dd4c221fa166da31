/*
 * Declares the records in three layers. Simple ones pair a state with a value; composite ones hold
 * simple records and a state of their own; the group records at the end gather the fields of one
 * kind of object. Callers reset a record with Init, add one value per object, and read the state
 * before they trust the value, because empty and mixed records hold defaults. The fields are
 * public, so callers add to the parts of a group record directly.
 */
#pragma once
// Value records that combine one property over several selected objects
// (masters, instances, axes, axis values, glyphs): after Init, every
// object's value is added; the record then says whether there was no value,
// one value, the same value several times, or different values, and keeps
// the common value when there is one.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_stream_helpers.h"

namespace vc {

// Declared only, since the records take these classes by reference and do not store them.
class TSingleNameList;
class TTagObject;

// A record moves through these from left to right and goes back only through Init. Some records
// skip cpSingle: TCombinedPanose and the OpenType type in TCombinedGlyphProperties.
enum class TCombinedProperty : uint8_t { cpNone, cpSingle, cpSame, cpMultiple };

// Guards the Equals methods that take a plain value. Without it an empty integer record would
// claim to equal 0.
inline bool HasCommonValue(TCombinedProperty aState) {
  return aState == TCombinedProperty::cpSingle || aState == TCombinedProperty::cpSame;
}

// A common value may itself be empty text, so an empty fValue does not mean mixed; only fCombined
// tells the two apart.
struct TCombinedString {
  TCombinedProperty fCombined = TCombinedProperty::cpNone;
  std::string fValue;

  void Init() { *this = {}; }
  void Add(const std::string& aValue);
  bool Equals(const std::string& aValue) const { return HasCommonValue(fCombined) && fValue == aValue; }
  // Compares whole records, state included: "A" seen once differs from "A" seen twice, while two
  // mixed records are equal.
  bool Equals(const TCombinedString& aOther) const {
    return fCombined == aOther.fCombined && fValue == aOther.fValue;
  }
  // An edit that leaves a mixed field empty, or sets the common value,
  // changes nothing.
  bool IgnoreUpdate(const std::string& aValue) const;
};

// Adding 1.0 and then 1.00000001 makes the record mixed, though Equals(1.00000001) would have been
// true after the first value.
struct TCombinedDouble {
  TCombinedProperty fCombined = TCombinedProperty::cpNone;
  double fValue = 0;

  void Init() { *this = {}; }
  // Values compare exactly here ...
  void Add(double aValue);
  // ... and within 1e-7 here.
  bool Equals(double aValue) const;
};

// Also serves as the digit and number part of the composite records, which depend on its
// record-to-record Equals.
struct TCombinedInteger {
  TCombinedProperty fCombined = TCombinedProperty::cpNone;
  int32_t fValue = 0;

  void Init() { *this = {}; }
  void Add(int32_t aValue);
  bool Equals(int32_t aValue) const { return HasCommonValue(fCombined) && fValue == aValue; }
  bool Equals(const TCombinedInteger& aOther) const {
    return fCombined == aOther.fCombined && fValue == aOther.fValue;
  }
};

// A mixed record holds false, so a check box has to look at fCombined to show its third state.
struct TCombinedBoolean {
  TCombinedProperty fCombined = TCombinedProperty::cpNone;
  bool fValue = false;

  void Init() { *this = {}; }
  void Add(bool aValue);
  bool Equals(bool aValue) const { return HasCommonValue(fCombined) && fValue == aValue; }
};

// Has no record-to-record Equals; compare a single value against it.
struct TCombinedFixed {
  TCombinedProperty fCombined = TCombinedProperty::cpNone;
  TFixedRec fValue{};

  void Init() { *this = {}; }
  // Fixed values compare as their 32-bit 16.16 values.
  void Add(const TFixedRec& aValue);
  bool Equals(const TFixedRec& aValue) const;
};

// Here the state is called fTag and not fCombined. The colour and index are meaningful only while
// that state has a common value.
struct TCombinedTag {
  TCombinedProperty fTag = TCombinedProperty::cpNone;
  TTagType fTagType = TTagType::ttNone;
  uint32_t fTagColor = 0xFF000000u;  // ARGB, opaque black
  int32_t fTagIndex = -1;

  void Init() { *this = {}; }
  void Add(const TTagObject& aTag);
};

// Follows the default-language text of a name and notes whether other languages were present. A
// missing default name and an empty one are kept apart by fHasDefault.
struct TCombinedName {
  TCombinedProperty fCombined = TCombinedProperty::cpNone;
  bool fHasDefault = false;
  std::string fValue;  // the default-language (1033) text
  // The largest number of other-language names in one added list, not their sum.
  int32_t fNonDefaultCount = 0;

  void Init() { *this = {}; }
  void Add(const TSingleNameList& aNames);
  bool Equals(const std::string& aValue) const { return HasCommonValue(fCombined) && fValue == aValue; }
  bool IgnoreUpdate(const std::string& aValue) const;
};

// Ten digits combined one by one, plus a state for the classification as a whole. The whole can be
// mixed while single digits still agree.
struct TCombinedPanose {
  TCombinedProperty fCombined = TCombinedProperty::cpNone;
  TCombinedInteger fFamilyType, fSerifStyle, fWeight, fProportion, fContrast, fStrokeVariation, fArmStyle,
      fLetterform, fMidline, fXHeight;

  void Init() { *this = {}; }
  void Add(const TPanose& aPanose);
  bool Equals(const TPanose& aPanose) const;
  bool Equals(const TCombinedPanose& aOther) const;

private:
  // Gives the fields in a fixed order so that both Equals methods can loop over them.
  std::array<const TCombinedInteger*, 10> Digits() const;
};

// Two numbers that belong together. The pair is mixed as soon as one of them differs, yet the
// other one stays usable.
struct TCombinedPair {
  TCombinedProperty fCombined = TCombinedProperty::cpNone;
  TCombinedInteger fMain;
  TCombinedInteger fSub;

  void Init() { *this = {}; }
  void Add(int32_t aMain, int32_t aSub);
  bool Equals(int32_t aMain, int32_t aSub) const;
  bool Equals(const TCombinedPair& aOther) const;
};

struct TCombinedPairStringInteger {
  TCombinedProperty fCombined = TCombinedProperty::cpNone;
  TCombinedString fValStr;
  TCombinedInteger fValInt;

  void Init() { *this = {}; }
  void Add(const std::string& aText, int32_t aValue);
  // Looks at the text alone, so it can be true while the pair as a whole is mixed because of the
  // number.
  bool Equals(const std::string& aText) const { return fValStr.Equals(aText); }
  bool Equals(const std::string& aText, int32_t aValue) const;
  bool Equals(const TCombinedPairStringInteger& aOther) const;
};

using TAxesLocation = std::vector<TCombinedDouble>;

// The OpenType type keeps its state and value side by side here instead of in a record of its own,
// so AddOTType must be used to change them together.
struct TCombinedGlyphProperties {
  TCombinedBoolean fInterpolated;
  TCombinedProperty fCombinedOTType = TCombinedProperty::cpNone;
  TGlyphOpenTypeType fOTType = TGlyphOpenTypeType::gotUnassigned;
  TCombinedTag fTagGlyph;
  TCombinedTag fTagLayer;
  TCombinedInteger fZIZavi;
  TCombinedString fNote;
  // Metrics as (formula text, value).
  TCombinedPairStringInteger fLSB, fRSB, fAW, fTSB, fBSB, fAH;

  void Init() { *this = {}; }
  void AddOTType(TGlyphOpenTypeType aType);
  void AddTagGlyph(const TTagObject& aTag) { fTagGlyph.Add(aTag); }
  void AddTagLayer(const TTagObject& aTag) { fTagLayer.Add(aTag); }
};

// Only the axis location needs Init with a count and a helper for adding; the other fields are
// simple records that callers add to directly.
struct TCombinedMasterProperties {
  TCombinedBoolean fInterpolated;
  TCombinedString fName;
  TCombinedBoolean fIncludeMetrics;
  TAxesLocation fAxesLocation;
  TCombinedInteger fTypoAscender, fTypoDescender, fTypoLineGap, fWinAscent, fWinDescent, fVertTypoAscender,
      fVertTypoDescender, fVertTypoLineGap, fCapHeight, fxHeight;
  TCombinedDouble fCaretSlope;
  TCombinedInteger fCaretOffset;
  TCombinedDouble fVertCaretSlope;
  TCombinedInteger fVertCaretOffset, fSubscriptXSize, fSubscriptYSize, fSubscriptXOffset, fSubscriptYOffset,
      fSuperscriptXSize, fSuperscriptYSize, fSuperscriptXOffset, fSuperscriptYOffset, fStrikeoutSize,
      fStrikeoutPosition, fUnderlineThickness, fUnderlinePosition;
  // The ten gasp values (fGaspRange0 ... fGaspRange9).
  std::array<TCombinedInteger, 10> fGaspRange;
  TCombinedInteger fAscender, fDescender, fLineGap;
  TCombinedDouble fItalicAngle;
  TCombinedString fNote;

  // Resets every field; the location gets exactly aUsedAxes entries.
  void Init(int aUsedAxes);
  // Aggregated per axis: each index has its own state, so masters may agree on one axis and differ
  // on another.
  void AddAxisValue(int aAxisIndex, double aValue);
};

// Init must get the number of axes in use, as in the master record. The names follow the rules of
// TCombinedName, under which texts in other languages can also make a field mixed.
struct TCombinedInstanceProperties {
  TCombinedBoolean fInclude;
  TAxesLocation fAxesLocation;
  TCombinedName fName, fNamePostscript, fNameTypographicFamily, fNameTypographicSubfamily, fNameFontFamily,
      fNameFontSubfamily, fNameUniqueFontID, fNameFullFontName, fNameVersion, fNameWWSFamily, fNameWWSSubfamily,
      fNamePostScriptCIDFindfontName, fNameCompatibleFull;
  TCombinedInteger fWeightClass, fWidthClass;
  TCombinedPanose fPanose;
  TCombinedPair fFamilyClass;  // class and subclass

  void Init(int aUsedAxes);
  void AddAxisValue(int aAxisIndex, double aValue);
};

// fTag is text here, unlike the tag state of the same name in TCombinedTag.
struct TCombinedAxisProperties {
  TCombinedString fTag;
  TCombinedName fName;
  TCombinedInteger fOrdering;
  TCombinedBoolean fAxisUse, fAxisHidden, fAxisDiscrete;
  TCombinedString fAxisMappings;

  void Init() { *this = {}; }
};

// The range limits compare as exact 16.16 bits, while the default and linked values are doubles
// and follow the two rules of TCombinedDouble.
struct TCombinedAxisValueProperties {
  TCombinedInteger fFormat;
  TCombinedName fName;
  TCombinedInteger fAxisIndex;
  TCombinedFixed fValueMin;
  TCombinedDouble fValueDefault;
  TCombinedFixed fValueMax;
  TCombinedDouble fValueLinked;
  TCombinedBoolean fElidable, fOlderSiblingFont;

  void Init() { *this = {}; }
};

}  // namespace vc
