// fontinfo.plist keys into the font: one table of dictionaries, each read
// key by key and completed, then probed for the values it sets (or the
// exact message of the refusal).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fontdata/fontglobalmetrics.h"
#include "fontdata/font_stream_helpers.h"
#include "model/gasp_ranges.h"
#include "sources/ufo_test_support.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

// Hands every pair to the importer's font-info reader.
class TFontInfoDict : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;

protected:
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override {
    fUFOImporter->ProcessFontInfoKey(aKey, aValue);
  }
};

using TProbe = std::function<std::string(TFontContainer&)>;

struct TFontInfoCase {
  const char* Name;
  std::string Pairs;  // the dictionary's content, from line 4 of fontinfo.plist
  TProbe Probe;
  // Compared with the probe's text or, when an exception is raised, with its message, so a case
  // expecting a value also fails on a refusal.
  std::string Expected;
};

void PrintTo(const TFontInfoCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

TVariationMetrics& Metrics(TFontContainer& aFont) { return aFont.FontMasters().DefaultMaster()->GetMetrics(); }
TMetricsExtended& MetricsEx(TFontContainer& aFont) { return aFont.FontMasters().DefaultMaster()->GetMetricsEx(); }
const TVarInstance& Instance(TFontContainer& aFont) { return aFont.GetDefaultVarInstance(); }

// One line holds all three sets of vertical metrics, since ascender and descender alone fill each
// of them, with 750 and -250. Descents are kept below zero, so a WinDescent of 300 shows as -300.
const TProbe kVertical = [](TFontContainer& f) {
  const TVariationMetrics& m = Metrics(f);
  const TMetricsExtended& mx = MetricsEx(f);
  return SafeFormat("win %d %d typo %d %d %d hhea %d %d %d",
                    {m.f_hcla, m.f_hcld, m.f_hasc, m.f_hdsc, m.f_hlgp, mx.Ascender(), mx.Descender(), mx.LineGap()});
};
const TProbe kFamily = [](TFontContainer& f) { return f.GlobalMetrics().fFontName.DefaultName(); };
const TProbe kSubfamily = [](TFontContainer& f) { return Instance(f).NameFontSubfamily.DefaultName(); };
// The brackets make padding visible: the tag has four characters, so "AB" gets two blanks and
// "ABCDEF" is cut to "ABCD".
const TProbe kVendor = [](TFontContainer& f) { return SafeFormat("[%s]", {TagToString(f.GlobalMetrics().fVendID)}); };
// The minor part prints as a whole number of 65536ths, not as decimals. A versionMinor of 5 means
// 0.005, and 0.005 * 65536 = 327.68 gives 328; 500 gives 32768. A longer minor is taken as decimal
// digits: 25000 is 0.25, thus 16384.
const TProbe kRevision = [](TFontContainer& f) {
  return SafeFormat("%d.%d", {f.GlobalMetrics().fFontRevision.Major, f.GlobalMetrics().fFontRevision.Minor});
};
// Seconds since the start of 1904, so one day later is 24 * 60 * 60 = 86400. Both dates print
// because openTypeHeadCreated ends up in the modified date too.
const TProbe kDates = [](TFontContainer& f) {
  return SafeFormat("%d %d", {f.GlobalMetrics().fCreated, f.GlobalMetrics().fModified});
};
// Bit n goes to bit n % 32 of word n / 32: 0 and 31 give 80000001 in the first word, 32 gives 1 in
// the second and 127 gives 80000000 in the fourth. Code pages have two words, so 63 is the last
// bit and 64 is refused.
const TProbe kRanges = [](TFontContainer& f) {
  const TGlobalMetrics& g = f.GlobalMetrics();
  return SafeFormat("%.8X %.8X %.8X %.8X / %.8X %.8X", {g.fUnicodeRange1, g.fUnicodeRange2, g.fUnicodeRange3,
                                                        g.fUnicodeRange4, g.fCodePageRange1, g.fCodePageRange2});
};
// Prints limit and behavior in stored order. The behavior array holds bit positions, so {0, 1}
// becomes 3 and {3} becomes 8; a record without rangeMaxPPEM gets the limit 0.
const TProbe kGasp = [](TFontContainer& f) {
  std::string text;
  for (int i = 0; i < f.GaspRanges().Count(); ++i)
    text += SafeFormat("%d:%d;", {f.GaspRanges()[i].RangeMaxPPEM, f.GaspRanges()[i].RangeGaspBehavior});
  return text;
};
// Language ids 1033, 1031 and 1036 are US English, German and French. The platform 1 record with
// 1031 leaves its slot empty, while platform 3 with 1036 fills its own. The 1033 slot ends with
// the last record's text, in place of openTypeNameDesigner's.
const TProbe kDesignerNames = [](TFontContainer& f) {
  const TSingleNameList& names = f.GlobalMetrics().fNameDesigner;
  return names.NameByLanguage(1033) + "|" + names.NameByLanguage(1031) + "|" + names.NameByLanguage(1036);
};
// Selection comes from bit numbers, {0, 5} giving 1 + 32 = 33, and the family class from class and
// subclass, 8 * 256 + 3 = 2051. Panose keeps the low byte of a number, so 256 + 5 prints as 5.
const TProbe kOS2 = [](TFontContainer& f) {
  const TVarInstance& i = Instance(f);
  const TPanose& p = i.Panose;
  return SafeFormat("w%d c%d s%d fc%d p%d,%d,%d", {i.WeightClass, i.WidthClass, i.Selection, i.FamilyClass,
                                                    p.FamilyType, p.Weight, p.XHeight});
};
const TProbe kAngle = [](TFontContainer& f) { return SafeFormat("%g", {MetricsEx(f).ItalicAngle()}); };

std::string Key(const std::string& aKey, const std::string& aValue) {
  return "<key>" + aKey + "</key>" + aValue + "\n";
}
std::string Int(int aValue) { return "<integer>" + std::to_string(aValue) + "</integer>"; }
std::string Str(const std::string& aText) { return "<string>" + aText + "</string>"; }
std::string Ints(const std::vector<int>& aValues) {
  std::string text = "<array>";
  for (int v : aValues) text += Int(v);
  return text + "</array>";
}
// aLanguage is a ready key and value, or empty to leave languageID out of the record. A nameID of
// 9 is the designer, which kDesignerNames reads.
std::string NameRecord(int aPlatform, const std::string& aLanguage, const std::string& aText) {
  return "<dict><key>nameID</key>" + Int(9) + "<key>platformID</key>" + Int(aPlatform) +
         "<key>encodingID</key>" + Int(1) + aLanguage + "<key>string</key>" + Str(aText) + "</dict>";
}

const std::string kAt5 = " in fontinfo.plist, line 5";

// Namespace-scope objects of one file are set up in order of declaration, so the probes and kAt5
// must stay above this table, which copies them. The order of Pairs counts for the family name,
// which comes from whichever of the two keys is read last. Zero win values count as unset and are
// filled from ascender and descender. The refusal of versionMajor 40000 names no file or line,
// unlike those ending in kAt5.
const std::vector<TFontInfoCase> kFontInfoCases = {
    {"AscenderAndDescenderAlone", Key("ascender", Int(750)) + Key("descender", Int(-250)), kVertical,
     "win 750 -250 typo 750 -250 0 hhea 750 -250 0"},
    {"WinDescentNegated", Key("openTypeOS2WinDescent", Int(300)) + Key("openTypeOS2WinAscent", Int(900)), kVertical,
     "win 900 -300 typo 0 0 0 hhea 0 0 0"},
    {"WinZeroesCompleted",
     Key("openTypeOS2WinAscent", Int(0)) + Key("openTypeOS2WinDescent", Int(0)) + Key("ascender", Int(800)) +
         Key("descender", Int(-200)) + Key("openTypeOS2TypoLineGap", Int(90)) + Key("openTypeHheaLineGap", Int(70)),
     kVertical, "win 800 -200 typo 800 -200 90 hhea 800 -200 70"},
    {"ItalicAngleKept", Key("italicAngle", "<real>-12.5</real>"), kAngle, "-12.5"},
    {"StyleMapBoldItalic", Key("styleMapStyleName", Str("bold italic")), kSubfamily, "Bold Italic"},
    {"StyleMapCapitalisedIgnored", Key("styleMapStyleName", Str("Bold")), kSubfamily, ""},
    {"VendorOfTwoLetters", Key("openTypeOS2VendorID", Str("AB")), kVendor, "[AB  ]"},
    {"VendorOfSixLetters", Key("openTypeOS2VendorID", Str("ABCDEF")), kVendor, "[ABCD]"},
    {"WeightAboveRange", "\n" + Key("openTypeOS2WeightClass", Int(1001)), kOS2, "Integer out of range: 1001 [1-1000]" + kAt5},
    {"OS2Classes",
     Key("openTypeOS2WeightClass", Int(700)) + Key("openTypeOS2WidthClass", Int(5)) +
         Key("openTypeOS2Selection", Ints({0, 5})) + Key("openTypeOS2FamilyClass", Ints({8, 3})) +
         Key("openTypeOS2Panose", Ints({2, 11, 256 + 5, 2, 4, 5, 4, 2, 2, 4})),
     kOS2, "w700 c5 s33 fc2051 p2,5,4"},
    {"PanoseOfNine", "\n" + Key("openTypeOS2Panose", Ints({1, 2, 3, 4, 5, 6, 7, 8, 9})), kOS2,
     "Expecting 10 integers" + kAt5},
    {"NameRecordsByLanguage",
     Key("openTypeNameDesigner", Str("Default")) +
         Key("openTypeNameRecords",
             "<array>" + NameRecord(1, "<key>languageID</key>" + Int(1031), "Mac German") +
                 NameRecord(3, "<key>languageID</key>" + Int(1036), "Windows French") +
                 NameRecord(3, "", "No language") + NameRecord(1, "<key>languageID</key>" + Int(1033), "Mac English") +
                 "</array>"),
     kDesignerNames, "Mac English||Windows French"},
    {"GaspWithoutLimit",
     Key("openTypeGaspRangeRecords",
         "<array><dict><key>rangeGaspBehavior</key>" + Ints({0, 1}) + "</dict><dict><key>rangeMaxPPEM</key>" +
             Int(65535) + "<key>rangeGaspBehavior</key>" + Ints({3}) + "</dict></array>"),
     kGasp, "0:3;65535:8;"},
    {"UnicodeAndCodePageRanges",
     Key("openTypeOS2UnicodeRanges", Ints({0, 31, 32, 127})) + Key("openTypeOS2CodePageRanges", Ints({1, 63})),
     kRanges, "80000001 00000001 00000000 80000000 / 00000002 80000000"},
    {"CodePageRangeAbove63", "\n" + Key("openTypeOS2CodePageRanges", "<array>" + Int(64) + "</array>"), kRanges,
     "Bit number out of range: 64" + kAt5},
    {"CreatedAt1904", Key("openTypeHeadCreated", Str("1904/01/01 00:00:00")), kDates, "0 0"},
    {"CreatedOneDayLater", Key("openTypeHeadCreated", Str("1904/01/02 00:00:00")), kDates, "86400 86400"},
    {"PreferredFamilyLast", Key("familyName", Str("Family")) + Key("openTypeNamePreferredFamilyName", Str("Preferred")),
     kFamily, "Preferred"},
    {"FamilyLast", Key("openTypeNamePreferredFamilyName", Str("Preferred")) + Key("familyName", Str("Family")), kFamily,
     "Family"},
    {"VersionInThousandths", Key("versionMajor", Int(1)) + Key("versionMinor", Int(5)), kRevision, "1.328"},
    {"VersionHalf", Key("versionMajor", Int(1)) + Key("versionMinor", Int(500)), kRevision, "1.32768"},
    {"VersionOfMoreDigits", Key("versionMajor", Int(2)) + Key("versionMinor", Int(25000)), kRevision, "2.16384"},
    {"VersionMajorTooLarge", Key("versionMajor", Int(40000)), kRevision, "Integer out of range: 40000 [0-32767]"},
    {"UnknownAndIgnoredKeys", Key("postscriptBlueValues", Ints({1, 2})) + Key("FamilyName", Int(1)), kFamily, ""},
};

class FontInfo : public ::testing::TestWithParam<TFontInfoCase> {};

TEST_P(FontInfo, ReadIntoTheFont) {
  const TFontInfoCase& c = GetParam();
  testing::TUFOFixture f;
  const std::string path = f.Ufo() + "/fontinfo.plist";
  testing::WriteText(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + c.Pairs +
                               "</dict>\n</plist>\n");
  pugi::xml_document doc;
  std::string result;
  try {
    f.importer.LoadDocument(path, doc);
    TFontInfoDict(&f.importer).Process(doc.document_element().first_child());
    // Runs after the last key, since what it fills in depends on keys that may come in any order:
    // WinZeroesCompleted gives the ascender after the zero win values.
    f.importer.CompleteFontInfo();
    result = c.Probe(f.font);
  } catch (const Exception& e) {
    result = e.Message();
  }
  EXPECT_EQ(result, c.Expected);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FontInfo, ::testing::ValuesIn(kFontInfoCases),
                         [](const ::testing::TestParamInfo<TFontInfoCase>& aInfo) { return aInfo.param.Name; });

// Every key met is recorded, known or not, whatever its value.
TEST(FontInfoKeys, ProcessedKeysRecordEveryKey) {
  testing::TUFOFixture f;
  const std::string path = f.Ufo() + "/fontinfo.plist";
  testing::WriteText(path, "<plist><dict>" + Key("year", Int(2020)) + Key("guidelines", "<array/>") +
                               Key("nonsense", Int(1)) + "</dict></plist>");
  pugi::xml_document doc;
  f.importer.LoadDocument(path, doc);
  TFontInfoDict(&f.importer).Process(doc.document_element().first_child());
  TKeyFontInfos expected;
  // The keys are compared as a set of flags, so order and repeats do not show. "nonsense" has no
  // flag of its own and lands on kfi_unknown.
  for (TKeyFontInfo k : {TKeyFontInfo::kfi_year, TKeyFontInfo::kfi_guidelines, TKeyFontInfo::kfi_unknown})
    expected.set(static_cast<size_t>(k));
  EXPECT_EQ(f.importer.ProcessedKeys(), expected);
}

}  // namespace
}  // namespace vc
