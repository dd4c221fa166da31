// fontinfo.plist: each key's value into the font's global metrics, its
// default instance and default master, the gasp ranges and name records,
// and the completion of what the file leaves out.

#include <cmath>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontglobalmetrics.h"
#include "model/fontcontainer.h"
#include "model/gasp_ranges.h"
#include "sources/ufo_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Day 1462 of the date-time count is 1904-01-01, where head dates start.
constexpr double kHeadEpochDay = 1462;

}  // namespace

// A fresh handler from aMake serves one dict and is destroyed when its Process call returns, so
// fields left out of one entry cannot inherit values from the entry before. An empty array builds
// no handler at all.
void TUFOImporter::ReadDictArray(pugi::xml_node aValue, const std::function<std::unique_ptr<TBaseDictUFO>()>& aMake) {
  if (std::string(aValue.name()) != "array")
    RaiseAt(aValue, "Expecting an array: %s - %s", {std::string(aValue.name()), NodeText(aValue)});
  for (pugi::xml_node c = aValue.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) aMake()->Process(c);
}

// Handles one key and its value. Values that stand alone go straight into the model, while those
// that need other keys (ascender, descender and the two version parts) wait in importer fields
// until CompleteFontInfo combines them.
void TUFOImporter::ProcessFontInfoKey(pugi::xml_node aKey, pugi::xml_node aValue) {
  using K = TKeyFontInfo;
  const K key = GetFontInfoKey(NodeText(aKey));
  // The mark is set before the value is looked at. CompleteFontInfo relies on it to tell a key
  // given as 0, which keeps its 0, from a key that was absent and needs a fallback.
  fProcessedKeys.set(static_cast<size_t>(key));
  TFontContainer& font = *fFontContainer;
  TGlobalMetrics& g = font.GlobalMetrics();
  TFontMaster* master = font.FontMasters().DefaultMaster();
  TVarInstance* instance = nullptr;
  // The null test has to come first, because the lookup uses the master's coordinates. The lookup
  // also fills instance, which the cases below dereference without a further check.
  if (!master || !font.VarInstances().FindByCoordinates(master->Coordinates(), instance))
    RaiseError("The font has no default master and instance");
  TVariationMetrics& m = master->GetMetrics();
  TMetricsExtended& mx = master->GetMetricsEx();
  // These readers are lambdas so that parsing happens inside the chosen case. Reading up front
  // would apply a number reader to a string value, or the reverse.
  const auto text = [&] { return ReadString(aValue); };
  const auto rounded = [&] { return ReadRoundedInteger(aValue, true); };
  // Collects bits 0 to 15 into one word; bits 0 and 3, for example, give 1 + 8 = 9.
  const auto firstWord = [&] { return static_cast<int32_t>(ReadBitSet(aValue, 0, 15)[0]); };
  switch (key) {
    case K::kfi_familyName:
    // Two keys share this target, so when both are present the one processed later writes last.
    // The style name below works the same way.
    case K::kfi_openTypeNamePreferredFamilyName: g.fFontName.SetDefaultName(text()); break;
    case K::kfi_styleName:
    case K::kfi_openTypeNamePreferredSubfamilyName: instance->StyleName.SetDefaultName(text()); break;
    case K::kfi_styleMapFamilyName: instance->NameFontFamily.SetDefaultName(text()); break;
    case K::kfi_styleMapStyleName: {
      const std::string style = text();
      // The comparison is exact and case-sensitive. Any other text yields nullptr, and the
      // subfamily name is then left as it was.
      const char* name = style == "regular" ? "Regular"
                         : style == "italic" ? "Italic"
                         : style == "bold"   ? "Bold"
                         : style == "bold italic" ? "Bold Italic"
                                                  : nullptr;
      if (name) instance->NameFontSubfamily.SetDefaultName(name);
      break;
    }
    // The fixed-point revision needs both version parts, and the keys may come in either order, so
    // the parts are just held here.
    case K::kfi_versionMajor: fVersionMajor = ReadInteger(aValue, false); break;
    case K::kfi_versionMinor: fVersionMinor = ReadInteger(aValue, false); break;
    case K::kfi_copyright: g.fNameCopyright.SetDefaultName(text()); break;
    case K::kfi_trademark: g.fNameTrademark.SetDefaultName(text()); break;
    case K::kfi_unitsPerEm: g.fUnitsPerEm = ReadRoundedInteger(aValue, false); break;
    // Held as the fallback for the typographic, Windows and horizontal header descents. Since
    // those keys may still follow, nothing is copied yet.
    case K::kfi_descender: fDescender = rounded(); break;
    case K::kfi_xHeight: m.f_xhgt = rounded(); break;
    case K::kfi_capHeight: m.f_cpht = rounded(); break;
    case K::kfi_ascender: fAscender = rounded(); break;
    // The model keeps the angle as it is: -12.5 stays -12.5.
    case K::kfi_italicAngle: mx.SetItalicAngle(ReadNumber(aValue)); break;
    case K::kfi_note: master->SetNote(text()); break;
    case K::kfi_openTypeGaspRangeRecords:
      ReadDictArray(aValue, [this] { return std::make_unique<TDictGaspRangeRecords>(this); });
      // The record handlers add their ranges as each dict ends, so the metrics can be updated from
      // the full set only after ReadDictArray returns.
      font.GaspRanges().UpdateMetrics(m);
      break;
    case K::kfi_openTypeHeadCreated: {
      // The date is a count of days with the time as a fraction, which a double cannot hold
      // exactly for most seconds, hence the rounding. Midnight of 1904-01-02 is day 1463, giving
      // (1463 - 1462) * 86400 = 86400 seconds.
      const int64_t seconds = RoundToInt((ReadDateTime(aValue) - kHeadEpochDay) * 86400.0);
      g.fCreated = seconds;
      g.fModified = seconds;
      break;
    }
    case K::kfi_openTypeHeadLowestRecPPEM: g.fLowestRecPPEM = ReadRoundedInteger(aValue, false); break;
    case K::kfi_openTypeHeadFlags: g.fFlags = firstWord(); break;
    case K::kfi_openTypeHheaAscender: mx.SetAscender(rounded()); break;
    case K::kfi_openTypeHheaDescender: mx.SetDescender(rounded()); break;
    case K::kfi_openTypeHheaLineGap: mx.SetLineGap(rounded()); break;
    case K::kfi_openTypeHheaCaretSlopeRise: m.f_hcrs = ReadInteger(aValue, true); break;
    case K::kfi_openTypeHheaCaretSlopeRun: m.f_hcrn = ReadInteger(aValue, true); break;
    case K::kfi_openTypeHheaCaretOffset: m.f_hcof = rounded(); break;
    case K::kfi_openTypeNameDesigner: g.fNameDesigner.SetDefaultName(text()); break;
    case K::kfi_openTypeNameDesignerURL: g.fNameDesignerURL.SetDefaultName(text()); break;
    case K::kfi_openTypeNameManufacturer: g.fNameVendor.SetDefaultName(text()); break;
    case K::kfi_openTypeNameManufacturerURL: g.fNameVendorURL.SetDefaultName(text()); break;
    case K::kfi_openTypeNameLicense: g.fNameLicense.SetDefaultName(text()); break;
    case K::kfi_openTypeNameLicenseURL: g.fNameLicenseURL.SetDefaultName(text()); break;
    case K::kfi_openTypeNameVersion: instance->NameVersion.SetDefaultName(text()); break;
    case K::kfi_openTypeNameUniqueID: instance->NameUniqueFontID.SetDefaultName(text()); break;
    case K::kfi_openTypeNameDescription: g.fNameDescription.SetDefaultName(text()); break;
    case K::kfi_openTypeNameCompatibleFullName: instance->NameCompatibleFull.SetDefaultName(text()); break;
    case K::kfi_openTypeNameSampleText: g.fNameSample.SetDefaultName(text()); break;
    case K::kfi_openTypeNameWWSFamilyName: instance->NameWWSFamily.SetDefaultName(text()); break;
    case K::kfi_openTypeNameWWSSubfamilyName: instance->NameWWSSubfamily.SetDefaultName(text()); break;
    case K::kfi_openTypeNameRecords:
      ReadDictArray(aValue, [this] { return std::make_unique<TDictNameRecords>(this); });
      break;
    // The range check receives the node along with the number and comes before the assignment, so
    // the instance takes a width class from 1 to 9. The weight class below follows the same
    // pattern with 1 to 1000.
    case K::kfi_openTypeOS2WidthClass: instance->WidthClass = CheckRangeAt(aValue, ReadInteger(aValue, true), 1, 9); break;
    case K::kfi_openTypeOS2WeightClass: instance->WeightClass = CheckRangeAt(aValue, ReadInteger(aValue, true), 1, 1000); break;
    case K::kfi_openTypeOS2Selection: instance->Selection = firstWord(); break;
    // A tag has exactly four characters. Padding before cutting covers both short and long text:
    // "AB" becomes "AB" plus two spaces, and "ABCDE" becomes "ABCD".
    case K::kfi_openTypeOS2VendorID: g.fVendID = StringToTag((text() + "    ").substr(0, 4)); break;
    case K::kfi_openTypeOS2Panose: {
      std::vector<int32_t> v;
      ReadIntegerArray(aValue, v, 10);
      TPanose& p = instance->Panose;
      // The array position selects the field, so this table must stay in the order in which the
      // ten numbers appear in the file. Reordering it would silently swap Panose properties.
      uint8_t* bytes[10] = {&p.FamilyType, &p.SerifStyle,      &p.Weight,   &p.Proportion, &p.Contrast,
                            &p.StrokeVariation, &p.ArmStyle, &p.Letterform, &p.Midline,    &p.XHeight};
      for (size_t i = 0; i < 10; ++i) *bytes[i] = static_cast<uint8_t>(v[i] & 0xFF);
      break;
    }
    case K::kfi_openTypeOS2FamilyClass: {
      std::vector<int32_t> v;
      ReadIntegerArray(aValue, v, 2);
      // The class goes into the high byte and the subclass into the low byte: 8 and 2 give 8 * 256
      // + 2 = 2050.
      instance->FamilyClass = v[0] * 256 + v[1];
      break;
    }
    case K::kfi_openTypeOS2UnicodeRanges: {
      // The 128 possible bits arrive as four 32-bit words, lowest first. Bit 33 therefore lands in
      // w[1] as its bit 1.
      const auto w = ReadBitSet(aValue, 0, 127);
      g.fUnicodeRange1 = w[0];
      g.fUnicodeRange2 = w[1];
      g.fUnicodeRange3 = w[2];
      g.fUnicodeRange4 = w[3];
      break;
    }
    case K::kfi_openTypeOS2CodePageRanges: {
      const auto w = ReadBitSet(aValue, 0, 63);
      g.fCodePageRange1 = w[0];
      g.fCodePageRange2 = w[1];
      break;
    }
    case K::kfi_openTypeOS2TypoAscender: m.f_hasc = rounded(); break;
    case K::kfi_openTypeOS2TypoDescender: m.f_hdsc = rounded(); break;
    case K::kfi_openTypeOS2TypoLineGap: m.f_hlgp = rounded(); break;
    case K::kfi_openTypeOS2WinAscent: m.f_hcla = rounded(); break;
    // The model keeps the Windows descent negative, like a descender.
    case K::kfi_openTypeOS2WinDescent: m.f_hcld = -ReadRoundedInteger(aValue, true); break;
    case K::kfi_openTypeOS2Type: g.fFontEmbedding = firstWord(); break;
    case K::kfi_openTypeOS2SubscriptXSize: m.f_sbxs = rounded(); break;
    case K::kfi_openTypeOS2SubscriptYSize: m.f_sbys = rounded(); break;
    case K::kfi_openTypeOS2SubscriptXOffset: m.f_sbxo = rounded(); break;
    case K::kfi_openTypeOS2SubscriptYOffset: m.f_sbyo = rounded(); break;
    case K::kfi_openTypeOS2SuperscriptXSize: m.f_spxs = rounded(); break;
    case K::kfi_openTypeOS2SuperscriptYSize: m.f_spys = rounded(); break;
    case K::kfi_openTypeOS2SuperscriptXOffset: m.f_spxo = rounded(); break;
    case K::kfi_openTypeOS2SuperscriptYOffset: m.f_spyo = rounded(); break;
    case K::kfi_openTypeOS2StrikeoutSize: m.f_strs = rounded(); break;
    case K::kfi_openTypeOS2StrikeoutPosition: m.f_stro = rounded(); break;
    case K::kfi_openTypeVheaVertTypoAscender: m.f_vasc = rounded(); break;
    case K::kfi_openTypeVheaVertTypoDescender: m.f_vdsc = rounded(); break;
    case K::kfi_openTypeVheaVertTypoLineGap: m.f_vlgp = rounded(); break;
    // The vertical caret slope stays in importer fields, unlike the horizontal slope, which goes
    // directly into the master's metrics.
    case K::kfi_openTypeVheaCaretSlopeRise: fVheaCaretSlopeRise = ReadInteger(aValue, true); break;
    case K::kfi_openTypeVheaCaretSlopeRun: fVheaCaretSlopeRun = ReadInteger(aValue, true); break;
    case K::kfi_openTypeVheaCaretOffset: m.f_vcof = rounded(); break;
    case K::kfi_postscriptFontName: instance->NamePostScript.SetDefaultName(text()); break;
    case K::kfi_postscriptUnderlineThickness: m.f_unds = rounded(); break;
    case K::kfi_postscriptUnderlinePosition: m.f_undo = rounded(); break;
    default: break;  // recognised and ignored, or not a key of the table
  }
}

// Must run after the last fontinfo key has been processed, since it reads the processed marks and
// the held version, ascender and descender. Run earlier, it would put fallbacks where a later key
// was still to be seen.
void TUFOImporter::CompleteFontInfo() {
  TFontContainer& font = *fFontContainer;
  TFontMaster* master = font.FontMasters().DefaultMaster();
  if (!master) RaiseError("The font has no default master");
  // The minor version counts thousandths (more digits give their own
  // place): 1.005 is major 1 and minor 5, 1.5 major 1 and minor 500.
  CheckRange(fVersionMajor, 0, 32767);
  double scale = 1000;
  while (fVersionMinor >= scale) scale *= 10;
  // Builds a 16.16 fixed-point number. For 1.005 the sum is 65536 + 327.68, rounded to 65864,
  // which splits into major 1 and fraction 328.
  const int64_t fixed = RoundToInt((fVersionMajor + fVersionMinor / scale) * 65536.0);
  // Rounding can carry into the major part, so the first check is not enough: 32767 with minor
  // 999999 rounds up to 32768.0, which no longer fits the signed 16-bit field.
  CheckRange(static_cast<int32_t>(fixed >> 16), 0, 32767);
  font.GlobalMetrics().fFontRevision.Major = static_cast<int16_t>(fixed >> 16);
  font.GlobalMetrics().fFontRevision.Minor = static_cast<uint16_t>(fixed & 0xFFFF);

  TVariationMetrics& m = master->GetMetrics();
  TMetricsExtended& mx = master->GetMetricsEx();
  const auto met = [this](TKeyFontInfo aKey) { return fProcessedKeys.test(static_cast<size_t>(aKey)); };
  using K = TKeyFontInfo;
  // The general ascender and descender stand in for whichever of the three specific pairs was not
  // given. A specific key that was present wins, whatever order the keys had.
  if (!met(K::kfi_openTypeOS2WinAscent)) m.f_hcla = fAscender;
  if (!met(K::kfi_openTypeOS2TypoAscender)) m.f_hasc = fAscender;
  if (!met(K::kfi_openTypeHheaAscender)) mx.SetAscender(fAscender);
  // No sign change is needed here: the held descender is normally negative already, matching the
  // negated value stored when the Windows key is present.
  if (!met(K::kfi_openTypeOS2WinDescent)) m.f_hcld = fDescender;
  if (!met(K::kfi_openTypeOS2TypoDescender)) m.f_hdsc = fDescender;
  if (!met(K::kfi_openTypeHheaDescender)) mx.SetDescender(fDescender);
  // This test looks at the values and not at the marks, so a file that explicitly gives 0 for both
  // Windows metrics also gets the general ascender and descender.
  if (m.f_hcla == 0 && m.f_hcld == 0) {
    m.f_hcla = fAscender;
    m.f_hcld = fDescender;
  }
  // Missing line gaps are written as 0 explicitly, so a value the master held before does not
  // survive the import.
  if (!met(K::kfi_openTypeOS2TypoLineGap)) m.f_hlgp = 0;
  if (!met(K::kfi_openTypeHheaLineGap)) mx.SetLineGap(0);
}

// ---------------------------------------------------------------------------
// Array entries

void TDictGaspRangeRecords::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  // The pairs of a dict may come in any order, so they are collected in fields and used in
  // EndDict. Keys other than these two are ignored.
  const std::string key = NodeText(aKey);
  if (key == "rangeGaspBehavior") fRangeGaspBehavior = static_cast<int32_t>(ReadBitMask(aValue));
  else if (key == "rangeMaxPPEM") fRangeMaxPPEM = CheckRangeAt(aValue, ReadInteger(aValue, true), 0, 65535);
}

// One handler stands for one record, so this adds one range. It waits for the end of the dict
// because the size limit and the behaviour have to be passed together.
void TDictGaspRangeRecords::EndDict() {
  fUFOImporter->FontContainer()->GaspRanges().AddGaspRange(fRangeMaxPPEM, fRangeGaspBehavior);
}

void TDictNameRecords::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  const std::string key = NodeText(aKey);
  if (key == "nameID") fNameID = ReadInteger(aValue, false);
  else if (key == "platformID") fPlatformID = ReadInteger(aValue, false);
  else if (key == "encodingID") fEncodingID = ReadInteger(aValue, false);
  else if (key == "languageID") {
    fLanguageID = ReadInteger(aValue, false);
    // A separate flag is needed because 0 is itself a possible language number, so the field's
    // value cannot show whether the key was present.
    fHasLanguage = true;
  } else if (key == "string") {
    fString = ReadString(aValue);
  }
}

void TDictNameRecords::EndDict() {
  // A record needs a language and must either have language 1033 or belong to platform 3. Platform
  // 3 with language 1031 is stored; platform 1 with language 0 is dropped without a message.
  if (fHasLanguage && (fLanguageID == 1033 || fPlatformID == 3))
    fUFOImporter->FontContainer()->ForceNamingRecord(fLanguageID, fNameID, fString);
}

}  // namespace vc
