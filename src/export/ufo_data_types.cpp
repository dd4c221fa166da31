/*
 * Translates between the text keys of a UFO font-info dictionary and the values of TKeyFontInfo,
 * in both directions. One constant table holds each pair once and both lookups scan it from the
 * front, so reading and writing use the same spelling. A caller that needs the whole list gets a
 * pointer to that table, not a copy. The table is never written, so the functions share no
 * changing state and need no call order. A text or value without a row gives kfi_unknown or an
 * empty string, not an exception.
 */
#include "export/ufo_data_types.h"

namespace vc {

namespace {

// The length is 98 - 1 = 97 because kfi_unknown has no row. Row i holds value i + 1: row 0 is
// familyName with value 1, row 96 is guidelines with value 97. The two lookups below do not rely
// on that order, but FontInfoKeyTable promises it to its callers. A new key therefore goes to the
// same place here and in the enumeration, and kKeyFontInfoCount grows with it. One row too many
// does not compile; one too few does, and leaves a last element with an empty text and the value
// kfi_unknown.
constexpr TKeyDescFontInfo kKeys[kKeyFontInfoCount - 1] = {
    {"familyName", TKeyFontInfo::kfi_familyName},
    {"styleName", TKeyFontInfo::kfi_styleName},
    {"styleMapFamilyName", TKeyFontInfo::kfi_styleMapFamilyName},
    {"styleMapStyleName", TKeyFontInfo::kfi_styleMapStyleName},
    {"versionMajor", TKeyFontInfo::kfi_versionMajor},
    {"versionMinor", TKeyFontInfo::kfi_versionMinor},
    {"year", TKeyFontInfo::kfi_year},
    {"copyright", TKeyFontInfo::kfi_copyright},
    {"trademark", TKeyFontInfo::kfi_trademark},
    {"unitsPerEm", TKeyFontInfo::kfi_unitsPerEm},
    {"descender", TKeyFontInfo::kfi_descender},
    {"xHeight", TKeyFontInfo::kfi_xHeight},
    {"capHeight", TKeyFontInfo::kfi_capHeight},
    {"ascender", TKeyFontInfo::kfi_ascender},
    {"italicAngle", TKeyFontInfo::kfi_italicAngle},
    {"note", TKeyFontInfo::kfi_note},
    {"openTypeGaspRangeRecords", TKeyFontInfo::kfi_openTypeGaspRangeRecords},
    {"openTypeHeadCreated", TKeyFontInfo::kfi_openTypeHeadCreated},
    {"openTypeHeadLowestRecPPEM", TKeyFontInfo::kfi_openTypeHeadLowestRecPPEM},
    {"openTypeHeadFlags", TKeyFontInfo::kfi_openTypeHeadFlags},
    {"openTypeHheaAscender", TKeyFontInfo::kfi_openTypeHheaAscender},
    {"openTypeHheaDescender", TKeyFontInfo::kfi_openTypeHheaDescender},
    {"openTypeHheaLineGap", TKeyFontInfo::kfi_openTypeHheaLineGap},
    {"openTypeHheaCaretSlopeRise", TKeyFontInfo::kfi_openTypeHheaCaretSlopeRise},
    {"openTypeHheaCaretSlopeRun", TKeyFontInfo::kfi_openTypeHheaCaretSlopeRun},
    {"openTypeHheaCaretOffset", TKeyFontInfo::kfi_openTypeHheaCaretOffset},
    {"openTypeNameDesigner", TKeyFontInfo::kfi_openTypeNameDesigner},
    {"openTypeNameDesignerURL", TKeyFontInfo::kfi_openTypeNameDesignerURL},
    {"openTypeNameManufacturer", TKeyFontInfo::kfi_openTypeNameManufacturer},
    {"openTypeNameManufacturerURL", TKeyFontInfo::kfi_openTypeNameManufacturerURL},
    {"openTypeNameLicense", TKeyFontInfo::kfi_openTypeNameLicense},
    {"openTypeNameLicenseURL", TKeyFontInfo::kfi_openTypeNameLicenseURL},
    {"openTypeNameVersion", TKeyFontInfo::kfi_openTypeNameVersion},
    {"openTypeNameUniqueID", TKeyFontInfo::kfi_openTypeNameUniqueID},
    {"openTypeNameDescription", TKeyFontInfo::kfi_openTypeNameDescription},
    {"openTypeNamePreferredFamilyName", TKeyFontInfo::kfi_openTypeNamePreferredFamilyName},
    {"openTypeNamePreferredSubfamilyName", TKeyFontInfo::kfi_openTypeNamePreferredSubfamilyName},
    {"openTypeNameCompatibleFullName", TKeyFontInfo::kfi_openTypeNameCompatibleFullName},
    {"openTypeNameSampleText", TKeyFontInfo::kfi_openTypeNameSampleText},
    {"openTypeNameWWSFamilyName", TKeyFontInfo::kfi_openTypeNameWWSFamilyName},
    {"openTypeNameWWSSubfamilyName", TKeyFontInfo::kfi_openTypeNameWWSSubfamilyName},
    {"openTypeNameRecords", TKeyFontInfo::kfi_openTypeNameRecords},
    {"openTypeOS2WidthClass", TKeyFontInfo::kfi_openTypeOS2WidthClass},
    {"openTypeOS2WeightClass", TKeyFontInfo::kfi_openTypeOS2WeightClass},
    {"openTypeOS2Selection", TKeyFontInfo::kfi_openTypeOS2Selection},
    {"openTypeOS2VendorID", TKeyFontInfo::kfi_openTypeOS2VendorID},
    {"openTypeOS2Panose", TKeyFontInfo::kfi_openTypeOS2Panose},
    {"openTypeOS2FamilyClass", TKeyFontInfo::kfi_openTypeOS2FamilyClass},
    {"openTypeOS2UnicodeRanges", TKeyFontInfo::kfi_openTypeOS2UnicodeRanges},
    {"openTypeOS2CodePageRanges", TKeyFontInfo::kfi_openTypeOS2CodePageRanges},
    {"openTypeOS2TypoAscender", TKeyFontInfo::kfi_openTypeOS2TypoAscender},
    {"openTypeOS2TypoDescender", TKeyFontInfo::kfi_openTypeOS2TypoDescender},
    {"openTypeOS2TypoLineGap", TKeyFontInfo::kfi_openTypeOS2TypoLineGap},
    {"openTypeOS2WinAscent", TKeyFontInfo::kfi_openTypeOS2WinAscent},
    {"openTypeOS2WinDescent", TKeyFontInfo::kfi_openTypeOS2WinDescent},
    {"openTypeOS2Type", TKeyFontInfo::kfi_openTypeOS2Type},
    {"openTypeOS2SubscriptXSize", TKeyFontInfo::kfi_openTypeOS2SubscriptXSize},
    {"openTypeOS2SubscriptYSize", TKeyFontInfo::kfi_openTypeOS2SubscriptYSize},
    {"openTypeOS2SubscriptXOffset", TKeyFontInfo::kfi_openTypeOS2SubscriptXOffset},
    {"openTypeOS2SubscriptYOffset", TKeyFontInfo::kfi_openTypeOS2SubscriptYOffset},
    {"openTypeOS2SuperscriptXSize", TKeyFontInfo::kfi_openTypeOS2SuperscriptXSize},
    {"openTypeOS2SuperscriptYSize", TKeyFontInfo::kfi_openTypeOS2SuperscriptYSize},
    {"openTypeOS2SuperscriptXOffset", TKeyFontInfo::kfi_openTypeOS2SuperscriptXOffset},
    {"openTypeOS2SuperscriptYOffset", TKeyFontInfo::kfi_openTypeOS2SuperscriptYOffset},
    {"openTypeOS2StrikeoutSize", TKeyFontInfo::kfi_openTypeOS2StrikeoutSize},
    {"openTypeOS2StrikeoutPosition", TKeyFontInfo::kfi_openTypeOS2StrikeoutPosition},
    {"openTypeVheaVertTypoAscender", TKeyFontInfo::kfi_openTypeVheaVertTypoAscender},
    {"openTypeVheaVertTypoDescender", TKeyFontInfo::kfi_openTypeVheaVertTypoDescender},
    {"openTypeVheaVertTypoLineGap", TKeyFontInfo::kfi_openTypeVheaVertTypoLineGap},
    {"openTypeVheaCaretSlopeRise", TKeyFontInfo::kfi_openTypeVheaCaretSlopeRise},
    {"openTypeVheaCaretSlopeRun", TKeyFontInfo::kfi_openTypeVheaCaretSlopeRun},
    {"openTypeVheaCaretOffset", TKeyFontInfo::kfi_openTypeVheaCaretOffset},
    {"postscriptFontName", TKeyFontInfo::kfi_postscriptFontName},
    {"postscriptFullName", TKeyFontInfo::kfi_postscriptFullName},
    {"postscriptSlantAngle", TKeyFontInfo::kfi_postscriptSlantAngle},
    {"postscriptUniqueID", TKeyFontInfo::kfi_postscriptUniqueID},
    {"postscriptUnderlineThickness", TKeyFontInfo::kfi_postscriptUnderlineThickness},
    {"postscriptUnderlinePosition", TKeyFontInfo::kfi_postscriptUnderlinePosition},
    {"postscriptIsFixedPitch", TKeyFontInfo::kfi_postscriptIsFixedPitch},
    {"postscriptBlueValues", TKeyFontInfo::kfi_postscriptBlueValues},
    {"postscriptOtherBlues", TKeyFontInfo::kfi_postscriptOtherBlues},
    {"postscriptFamilyBlues", TKeyFontInfo::kfi_postscriptFamilyBlues},
    {"postscriptFamilyOtherBlues", TKeyFontInfo::kfi_postscriptFamilyOtherBlues},
    {"postscriptStemSnapH", TKeyFontInfo::kfi_postscriptStemSnapH},
    {"postscriptStemSnapV", TKeyFontInfo::kfi_postscriptStemSnapV},
    {"postscriptBlueFuzz", TKeyFontInfo::kfi_postscriptBlueFuzz},
    {"postscriptBlueShift", TKeyFontInfo::kfi_postscriptBlueShift},
    {"postscriptBlueScale", TKeyFontInfo::kfi_postscriptBlueScale},
    {"postscriptForceBold", TKeyFontInfo::kfi_postscriptForceBold},
    {"postscriptDefaultWidthX", TKeyFontInfo::kfi_postscriptDefaultWidthX},
    {"postscriptNominalWidthX", TKeyFontInfo::kfi_postscriptNominalWidthX},
    {"postscriptWeightName", TKeyFontInfo::kfi_postscriptWeightName},
    {"postscriptDefaultCharacter", TKeyFontInfo::kfi_postscriptDefaultCharacter},
    {"postscriptWindowsCharacterSet", TKeyFontInfo::kfi_postscriptWindowsCharacterSet},
    {"macintoshFONDFamilyID", TKeyFontInfo::kfi_macintoshFONDFamilyID},
    {"macintoshFONDName", TKeyFontInfo::kfi_macintoshFONDName},
    {"guidelines", TKeyFontInfo::kfi_guidelines},
};

}  // namespace

// The array becomes a pointer to its first row, so the length is lost: a caller must stop after
// kKeyFontInfoCount - 1 rows, as no end marker follows. The rows live as long as the program and
// are not to be freed. Value v sits in row v - 1, so kfi_unknown has to be ruled out before
// indexing.
const TKeyDescFontInfo* FontInfoKeyTable() { return kKeys; }

// For example, kfi_versionMajor is found in the fifth row and gives "versionMajor". The result is
// a string of its own, built from the view in the row, so the caller may keep or change it.
std::string GetFontInfoKeyName(TKeyFontInfo aValue) {
  // Comparing the value stored in each row, instead of indexing by it, keeps a number outside the
  // enumeration from reading past the table.
  for (const TKeyDescFontInfo& k : kKeys)
    if (k.KeyValue == aValue) return std::string(k.Key);
  // No row carries kfi_unknown, so that value runs through the whole table and ends here.
  return {};
}

// Case and spaces count: "unitsPerEm" gives kfi_unitsPerEm, while "UnitsPerEm" gives kfi_unknown.
// The view is read only during the call and not kept.
TKeyFontInfo GetFontInfoKey(std::string_view aKey) {
  // The key texts are all different, so the first match is the only one and the scan can stop
  // there.
  for (const TKeyDescFontInfo& k : kKeys)
    if (k.Key == aKey) return k.KeyValue;
  // A caller can tell a foreign key by this value alone, since no row holds it.
  return TKeyFontInfo::kfi_unknown;
}

}  // namespace vc
