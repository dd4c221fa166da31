/*
 * Converts the text, item indexes and check states of the font properties panel into change
 * records, and turns stored font values back into display text. The Read functions that fill a
 * record check their input first, then write one value field and finish through Set, so a false
 * return leaves the record as it came in. The text parsers ReadNumberText and AngleFromRatioText
 * are shared by several readers, and the angle parser also serves the label code. Nothing is kept
 * between calls, so the functions can be called in any order.
 */
#include "dialogs/font_property_readers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/name_data_types.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

using P = TUniversalFontProperty;

// Tags the record with its property and with the value field that now holds the data. It returns
// true so that a reader can end with it; the value has to be written as well, since the tag alone
// says nothing about it.
bool Set(TChangedFontData& aRecord, P aProperty, TFontPropertyType aType) {
  aRecord.FontProperty = aProperty;
  aRecord.PropertyType = aType;
  return true;
}

std::string Upper(std::string aText) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char holds for bytes above 127 where char is signed.
  for (char& c : aText) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return aText;
}

// An integer text, or a number rounded halves to even.
std::optional<int64_t> ReadWhole(const std::string& aText, char aSeparator) {
  const std::string text = Trim(aText);
  int64_t whole = 0;
  // The integer reading comes first because a double holds whole numbers exactly only up to 2^53:
  // 9007199254740993 read as a double would come back as 9007199254740992.
  if (TryStrToInt64(text, whole)) return whole;
  const std::optional<double> number = ReadNumberText(text, aSeparator);
  // The bound lies just under the largest int64_t, about 9.223e18, so the rounding below cannot
  // overflow. "2.5" passes and becomes 2, "3.5" becomes 4.
  if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9.2e18) return std::nullopt;
  return RoundToInt(*number);
}

}  // namespace

bool ReadTextValue(P aProperty, const std::string& aText, TChangedFontData& aRecord) {
  aRecord.ValueText = aText;
  return Set(aRecord, aProperty, TFontPropertyType::fptText);
}

std::optional<double> ReadNumberText(const std::string& aText, char aSeparator) {
  double value = 0;
  // Infinity and NaN count as unreadable here, so callers with a value in hand need no further
  // check for them.
  if (!TryStrToFloatWithSeparator(aText, aSeparator, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool ReadIntegerValue(P aProperty, const std::string& aText, char aSeparator, TChangedFontData& aRecord) {
  const std::optional<int64_t> value = ReadWhole(aText, aSeparator);
  if (!value) return false;
  aRecord.ValueInteger = *value;
  return Set(aRecord, aProperty, TFontPropertyType::fptInteger);
}

bool ReadNumberValue(P aProperty, const std::string& aText, char aSeparator, TChangedFontData& aRecord) {
  const std::optional<double> value = ReadNumberText(aText, aSeparator);
  if (!value) return false;
  aRecord.ValueDouble = *value;
  return Set(aRecord, aProperty, TFontPropertyType::fptFloat);
}

bool ReadFixedValue(P aProperty, const std::string& aText, char aSeparator, TChangedFontData& aRecord) {
  const std::string text = Upper(Trim(aText));
  TFixedRec fixed;
  // The two words are caught before the number parser, which would refuse them or yield an
  // infinity that ReadNumberText rejects.
  if (text == "-INF") {
    fixed.SetIsMin();
  } else if (text == "INF") {
    fixed.SetIsMax();
  } else {
    const std::optional<double> value = ReadNumberText(text, aSeparator);
    // The range is half open, as the whole part of a 16.16 value is a signed 16-bit number: -32768
    // is accepted, 32768 is not.
    if (!value || *value < -32768.0 || *value >= 32768.0) return false;
    try {
      fixed.SetValue(*value);
    } catch (const std::exception&) {
      return false;
    }
  }
  aRecord.ValueFixed = fixed;
  return Set(aRecord, aProperty, TFontPropertyType::fptFixed);
}

std::optional<double> AngleFromRatioText(const std::string& aText) {
  double angle = 0;
  if (!TryStrToItalicAngle(Trim(aText), angle)) return std::nullopt;
  return angle;
}

bool ReadAngleValue(P aProperty, const std::string& aText, double aBoxValue, TChangedFontData& aRecord) {
  const std::optional<double> angle = AngleFromRatioText(aText);
  // A readable ratio in the text wins over the box's value. With "1/1" the result is -45 whatever
  // aBoxValue holds.
  const double value = angle ? *angle : aBoxValue;
  if (std::isnan(value)) return false;
  aRecord.ValueDouble = value;
  return Set(aRecord, aProperty, TFontPropertyType::fptFloat);
}

bool ReadRevisionValue(const std::string& aMajorText, const std::string& aMinorText, TChangedFontData& aRecord) {
  const std::optional<int64_t> major = ReadWhole(aMajorText, '.');
  // The range is checked before the cast to int16_t below, which would otherwise wrap a number
  // such as 40000 to a negative one.
  if (!major || *major < -32768 || *major > 32767) return false;
  const std::optional<int64_t> minor = ReadWhole(aMinorText, '.');
  TFixedRec fixed;
  fixed.Major = static_cast<int16_t>(*major);
  // A bad minor part does not reject the whole revision as a bad major part does: "2" with "1000"
  // or with an empty text gives major 2 and minor 0.
  fixed.SetMinor(minor && *minor >= 0 && *minor <= 999 ? static_cast<int32_t>(*minor) : 0);
  aRecord.ValueFixed = fixed;
  return Set(aRecord, P::ufpFontRevision, TFontPropertyType::fptFixed);
}

bool ReadTimestampValue(P aProperty, double aUnixSecondsUtc, TChangedFontData& aRecord) {
  if (!std::isfinite(aUnixSecondsUtc)) return false;
  // Rounding comes before the shift of epoch, so the sum is done in whole seconds. A moment of 0
  // gives 2082844800.
  aRecord.ValueInteger = RoundToInt(aUnixSecondsUtc) + kLongDateTimeUnixOffset;
  return Set(aRecord, aProperty, TFontPropertyType::fptInteger);
}

bool ReadEmbeddingValue(int aItemIndex, bool aNoSubsetting, bool aBitmapOnly, TChangedFontData& aRecord) {
  // Indexed by the list item, so the order has to match both the panel's list and EmbeddingItemOf.
  // Item 2 without subsetting gives 4 | 0x100 = 0x104.
  static constexpr int32_t kItemBits[] = {0, 8, 4, 2};
  if (aItemIndex < 0 || aItemIndex > 3) return false;
  aRecord.ValueInteger = kItemBits[aItemIndex] | (aNoSubsetting ? 0x100 : 0) | (aBitmapOnly ? 0x200 : 0);
  return Set(aRecord, P::ufpFontEmbedding, TFontPropertyType::fptInteger);
}

int EmbeddingItemOf(int32_t aFsType) {
  // Several bits may be set at once; the tests run from the highest bit down and the first hit
  // wins. 12 (8 + 4) gives item 1, and 0x104 gives item 2 because the flags above bit 3 are not
  // looked at.
  if (aFsType & 8) return 1;
  if (aFsType & 4) return 2;
  if (aFsType & 2) return 3;
  return 0;
}

bool ReadWeightClassValue(const std::string& aText, TChangedFontData& aRecord) {
  std::string text = Trim(aText);
  // Without a blank, find returns npos and substr keeps the whole text, so a bare "650" is read
  // too.
  text = text.substr(0, text.find(' '));
  int64_t value = 0;
  if (!TryStrToInt64(text, value)) return false;
  aRecord.ValueInteger = value;
  return Set(aRecord, P::ufpInstanceWeightClass, TFontPropertyType::fptInteger);
}

bool ReadWidthClassValue(int aItemIndex, TChangedFontData& aRecord) {
  if (aItemIndex < 0) return false;
  // List items count from 0 and width classes from 1, so the first item gives 1.
  aRecord.ValueInteger = aItemIndex + 1;
  return Set(aRecord, P::ufpInstanceWidthClass, TFontPropertyType::fptInteger);
}

bool ReadPanoseTextValue(const std::string& aText, bool aHex, TChangedFontData& aRecord) {
  std::string rest = Trim(aText);
  if (rest.empty()) return false;
  // Starts as zeros, so parts that are missing or unreadable keep 0. "2-11-6" gives 2, 11, 6 and
  // seven zeros.
  uint8_t digits[10] = {};
  for (int part = 0; part < 10 && !rest.empty(); ++part) {
    std::string piece;
    // The tenth part is not cut any more and takes all that is left, so surplus parts make it
    // unreadable and it becomes 0. It is also the one part that can still contain a minus sign.
    const size_t dash = part < 9 ? rest.find('-') : std::string::npos;
    if (dash == std::string::npos) {
      piece = rest;
      rest.clear();
    } else {
      piece = rest.substr(0, dash);
      rest = rest.substr(dash + 1);
    }
    int64_t value = 0;
    // "$" marks a hexadecimal number for the integer parser. An empty piece, as in "2--5", fails
    // to parse and leaves its digit 0 without shifting the digits after it.
    if (TryStrToInt64((aHex ? "$" : "") + piece, value) && value >= 0 && value <= 255)
      digits[part] = static_cast<uint8_t>(value);
  }
  TPanose& p = aRecord.ValuePanose;
  p = TPanose{digits[0], digits[1], digits[2], digits[3], digits[4],
              digits[5], digits[6], digits[7], digits[8], digits[9]};
  return Set(aRecord, P::ufpInstancePanose, TFontPropertyType::fptPanose);
}

std::string PanoseText(const TPanose& aPanose, bool aHex) {
  // The order is that of the parts ReadPanoseTextValue reads, so the text made here can be read
  // back with the same aHex.
  const uint8_t digits[10] = {aPanose.FamilyType, aPanose.SerifStyle,      aPanose.Weight,   aPanose.Proportion,
                              aPanose.Contrast,   aPanose.StrokeVariation, aPanose.ArmStyle, aPanose.Letterform,
                              aPanose.Midline,    aPanose.XHeight};
  std::string text;
  for (int i = 0; i < 10; ++i) {
    if (i) text += '-';
    text += Format(aHex ? "%x" : "%d", {static_cast<int32_t>(digits[i])});
  }
  return text;
}

bool ReadPanoseDigitValue(int aDigit, int aItemIndex, TChangedFontData& aRecord) {
  if (aItemIndex < 0 || aDigit < 1 || aDigit > 10) return false;
  aRecord.ValueInteger = aItemIndex;
  // Index carries the digit's place counted from 1, not from 0 as in the arrays above.
  aRecord.Index = aDigit;
  return Set(aRecord, P::ufpInstancePanoseField, TFontPropertyType::fptInteger);
}

bool ReadFamilyClassValue(int aClassIndex, int aSubclassIndex, bool aMiscellaneous, TChangedFontData& aRecord) {
  if (aClassIndex < 0) return false;
  aRecord.SetRangeCell(0, aClassIndex);
  // The "Miscellaneous" entry overrides the subclass index, and any negative index is brought to
  // -1. Class 2 with no subclass chosen gives the cells 2 and -1.
  aRecord.SetRangeCell(1, aMiscellaneous ? 15 : (aSubclassIndex < 0 ? -1 : aSubclassIndex));
  return Set(aRecord, P::ufpInstanceFamilyClassification, TFontPropertyType::fptRanges);
}

// ---- display

TNameDisplay NameListDisplay(const TSingleNameList& aNames) {
  TNameDisplay d;
  d.EditEnabled = d.ButtonEnabled = true;
  d.Text = aNames.DefaultName();
  if (aNames.ContainsDefault()) {
    // The default entry is already visible in the edit, so it is left out of the count: three
    // names with a default show "+2", three without one show "+3".
    if (aNames.Count() > 1) d.ButtonText = Format("+%d", {aNames.Count() - 1});
  } else if (aNames.Count() > 0) {
    d.Hint = "<Localized>";
    d.ButtonText = Format("+%d", {aNames.Count()});
  }
  return d;
}

TNameDisplay CombinedNameDisplay(const TCombinedName& aName) {
  TNameDisplay d;
  // Set before the switch because the cpNone case overwrites it with "...". The other cases keep
  // the count, even where the button stays disabled.
  if (aName.fNonDefaultCount != 0) d.ButtonText = Format("+%d", {aName.fNonDefaultCount});
  switch (aName.fCombined) {
    case TCombinedProperty::cpNone: d.ButtonText = "..."; break;
    case TCombinedProperty::cpSingle:
      d.EditEnabled = d.ButtonEnabled = true;
      d.Text = aName.fValue;
      break;
    case TCombinedProperty::cpSame:
      d.EditEnabled = true;
      d.Text = aName.fValue;
      break;
    case TCombinedProperty::cpMultiple:
      d.EditEnabled = true;
      d.Hint = aName.fNonDefaultCount > 0 ? "Multiple and Localized" : "Multiple";
      break;
  }
  return d;
}

int64_t ShownUnixSeconds(int64_t aLongDateTime) {
  // The fallback is -kLongDateTimeUnixOffset, the same result a LONGDATETIME of 0 would give, so
  // out-of-range values look like an unset date.
  if (aLongDateTime <= 0 || aLongDateTime > kLongDateTimeShownMax) return -kLongDateTimeUnixOffset;
  return aLongDateTime - kLongDateTimeUnixOffset;
}

std::string AngleRiseRunText(const std::string& aText, double aBoxValue, bool aEnabled, int32_t aUnitsPerEm,
                             char aSeparator) {
  if (const std::optional<double> angle = AngleFromRatioText(aText))
    return FormatFloatDecimals(*angle, 5, aSeparator);
  // A box value is turned into a fraction only when it is usable; 0 would give a fraction with no
  // slope to show.
  if (!aEnabled || std::isnan(aBoxValue) || aBoxValue == 0 || std::fabs(aBoxValue) > 60) return {};
  // The clamp keeps the search bound sensible for odd units per em: 0 is treated as 1000, 2048
  // stays as it is.
  const int limit = std::clamp(aUnitsPerEm, 1000, 32767);
  // The minus sign mirrors AngleFromRatioText, which takes -atan(a / b), so typing the shown
  // fraction into the box gives back nearly the same angle. A value of -45 has slope 1 and shows
  // "1 / 1".
  const double slope = std::tan(-aBoxValue * M_PI / 180.0);
  int p = 0, q = 1;
  BestRationalApproximation(slope, limit, limit, p, q);
  return Format("%d / %d", {p, q});
}

}  // namespace vc
