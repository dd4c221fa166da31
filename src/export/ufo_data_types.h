#pragma once
// The font-info keys of a UFO source ("fontinfo.plist") as one enumeration,
// shared by the UFO reader and writer so both map key texts the same way,
// and the exception type of UFO reading and writing.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EUFOException, Exception)

// Member 0 is a key the table does not know; members 1 to 97 are the keys in
// table order, each named after its key text.
enum class TKeyFontInfo : uint8_t {
  kfi_unknown,
  kfi_familyName, kfi_styleName, kfi_styleMapFamilyName, kfi_styleMapStyleName, kfi_versionMajor,
  kfi_versionMinor, kfi_year, kfi_copyright, kfi_trademark, kfi_unitsPerEm, kfi_descender, kfi_xHeight,
  kfi_capHeight, kfi_ascender, kfi_italicAngle, kfi_note, kfi_openTypeGaspRangeRecords, kfi_openTypeHeadCreated,
  kfi_openTypeHeadLowestRecPPEM, kfi_openTypeHeadFlags, kfi_openTypeHheaAscender, kfi_openTypeHheaDescender,
  kfi_openTypeHheaLineGap, kfi_openTypeHheaCaretSlopeRise, kfi_openTypeHheaCaretSlopeRun,
  kfi_openTypeHheaCaretOffset, kfi_openTypeNameDesigner, kfi_openTypeNameDesignerURL,
  kfi_openTypeNameManufacturer, kfi_openTypeNameManufacturerURL, kfi_openTypeNameLicense,
  kfi_openTypeNameLicenseURL, kfi_openTypeNameVersion, kfi_openTypeNameUniqueID, kfi_openTypeNameDescription,
  kfi_openTypeNamePreferredFamilyName, kfi_openTypeNamePreferredSubfamilyName,
  kfi_openTypeNameCompatibleFullName, kfi_openTypeNameSampleText, kfi_openTypeNameWWSFamilyName,
  kfi_openTypeNameWWSSubfamilyName, kfi_openTypeNameRecords, kfi_openTypeOS2WidthClass,
  kfi_openTypeOS2WeightClass, kfi_openTypeOS2Selection, kfi_openTypeOS2VendorID, kfi_openTypeOS2Panose,
  kfi_openTypeOS2FamilyClass, kfi_openTypeOS2UnicodeRanges, kfi_openTypeOS2CodePageRanges,
  kfi_openTypeOS2TypoAscender, kfi_openTypeOS2TypoDescender, kfi_openTypeOS2TypoLineGap,
  kfi_openTypeOS2WinAscent, kfi_openTypeOS2WinDescent, kfi_openTypeOS2Type, kfi_openTypeOS2SubscriptXSize,
  kfi_openTypeOS2SubscriptYSize, kfi_openTypeOS2SubscriptXOffset, kfi_openTypeOS2SubscriptYOffset,
  kfi_openTypeOS2SuperscriptXSize, kfi_openTypeOS2SuperscriptYSize, kfi_openTypeOS2SuperscriptXOffset,
  kfi_openTypeOS2SuperscriptYOffset, kfi_openTypeOS2StrikeoutSize, kfi_openTypeOS2StrikeoutPosition,
  kfi_openTypeVheaVertTypoAscender, kfi_openTypeVheaVertTypoDescender, kfi_openTypeVheaVertTypoLineGap,
  kfi_openTypeVheaCaretSlopeRise, kfi_openTypeVheaCaretSlopeRun, kfi_openTypeVheaCaretOffset,
  kfi_postscriptFontName, kfi_postscriptFullName, kfi_postscriptSlantAngle, kfi_postscriptUniqueID,
  kfi_postscriptUnderlineThickness, kfi_postscriptUnderlinePosition, kfi_postscriptIsFixedPitch,
  kfi_postscriptBlueValues, kfi_postscriptOtherBlues, kfi_postscriptFamilyBlues, kfi_postscriptFamilyOtherBlues,
  kfi_postscriptStemSnapH, kfi_postscriptStemSnapV, kfi_postscriptBlueFuzz, kfi_postscriptBlueShift,
  kfi_postscriptBlueScale, kfi_postscriptForceBold, kfi_postscriptDefaultWidthX, kfi_postscriptNominalWidthX,
  kfi_postscriptWeightName, kfi_postscriptDefaultCharacter, kfi_postscriptWindowsCharacterSet,
  kfi_macintoshFONDFamilyID, kfi_macintoshFONDName, kfi_guidelines,
};

constexpr int kKeyFontInfoCount = 98;

// A set of keys, indexed by the enumeration value.
using TKeyFontInfos = std::bitset<kKeyFontInfoCount>;

struct TKeyDescFontInfo {
  std::string_view Key;
  TKeyFontInfo KeyValue;
};

// The 97 keys in enumeration order (value 1 first).
const TKeyDescFontInfo* FontInfoKeyTable();

// The key text of a value; empty for kfi_unknown.
std::string GetFontInfoKeyName(TKeyFontInfo aValue);
// The value of a key text, compared exactly; kfi_unknown when none.
TKeyFontInfo GetFontInfoKey(std::string_view aKey);

}  // namespace vc
