// Font naming: name IDs to the model's lists, placeholders, the automatic
// naming set in several languages and the repair of missing names.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "runtime/kbl_system.h"

namespace vc {
namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kMacEpochOffset = 2082844800;
// Windows language identifiers (0x0419 and 0x0407), used as the language key of the entries in a
// name list.
constexpr int32_t kRussian = 1049;
constexpr int32_t kGerman = 1031;

// GoogleTest builds a new fixture for each test, so names never carry over between tests. The rows
// of a table inside one test do share the font.
class FontNames : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    font.Init(false, 8);
    // Compares addresses: the default instance must be a real one, not the placeholder. A fatal
    // failure in SetUp skips the test body, so no test writes through Instance() without it.
    ASSERT_NE(&font.GetDefaultVarInstance(), &font.VarInstances().Dummy());
  }
  // The getter returns a const reference. The cast lets the tests write into the instance, which
  // belongs to the non-const font below.
  TVarInstance& Instance() { return const_cast<TVarInstance&>(font.GetDefaultVarInstance()); }
  TGlobalMetrics& Global() { return font.GlobalMetrics(); }
  // A font named aFamily / aStyle with the given weight and nothing derived.
  void Name(const std::string& aFamily, const std::string& aStyle, int32_t aWeight) {
    Global().fFontName.Clear();
    Global().fFontName.SetDefaultName(aFamily);
    // These lists are emptied so that a result of an earlier calculation is not taken for an
    // existing name. The unique ID and the version are not among them and keep their entries. A
    // test that wants a preset name here has to set it after calling Name().
    for (TSingleNameList* list : {&Instance().StyleName, &Instance().NameTypographicFamily,
                                  &Instance().NameTypographicSubfamily, &Instance().NameFontFamily,
                                  &Instance().NameFontSubfamily, &Instance().NamePostScript,
                                  &Instance().NameFullFontName})
      list->Clear();
    Instance().StyleName.SetDefaultName(aStyle);
    Instance().WeightClass = aWeight;
  }
  TFontContainer font;
};

TEST_F(FontNames, NameIDsReachTheirLists) {
  TGlobalMetrics& g = Global();
  TVarInstance& i = Instance();
  // The pointers check which list answers, not what it holds. IDs 16 and 17 lead to the font's
  // family name and the instance's style name, not to the NameTypographic lists. IDs 15, 26 and -1
  // have no list.
  const std::vector<std::pair<int32_t, TSingleNameList*>> expected = {
      {0, &g.fNameCopyright}, {1, &i.NameFontFamily}, {2, &i.NameFontSubfamily}, {3, &i.NameUniqueFontID},
      {4, &i.NameFullFontName}, {5, &i.NameVersion}, {6, &i.NamePostScript}, {7, &g.fNameTrademark},
      {8, &g.fNameVendor}, {9, &g.fNameDesigner}, {10, &g.fNameDescription}, {11, &g.fNameVendorURL},
      {12, &g.fNameDesignerURL}, {13, &g.fNameLicense}, {14, &g.fNameLicenseURL}, {15, nullptr},
      {16, &g.fFontName}, {17, &i.StyleName}, {18, &i.NameCompatibleFull}, {19, &g.fNameSample},
      {20, &i.NamePostScriptCIDFindfontName}, {21, &i.NameWWSFamily}, {22, &i.NameWWSSubfamily},
      {23, &g.fNamePaletteBackgroundLight}, {24, &g.fNamePaletteBackgroundDark},
      {25, &g.fNameVarPostScriptPrefix}, {26, nullptr}, {-1, nullptr}};
  for (const auto& [nameID, list] : expected) EXPECT_EQ(font.GetSingleNameListByNameID(nameID), list) << nameID;

  font.ForceNamingRecord(kGerman, 17, "Fett");
  // An ID without a list is accepted and has no effect.
  font.ForceNamingRecord(kGerman, 15, "ignored");
  EXPECT_EQ(i.StyleName.NameByLanguage(kGerman), "Fett");
  TSingleNameList copy;
  // The values go from the font into the list passed in. With ID 15 there is nothing to copy and
  // the target keeps its text; with ID 17 it receives the German style name set above.
  copy.SetDefaultName("kept");
  font.AssignNameValuesByID(copy, 15);
  EXPECT_EQ(copy.DefaultName(), "kept");
  font.AssignNameValuesByID(copy, 17);
  EXPECT_EQ(copy.NameByLanguage(kGerman), "Fett");

  // A font without a default instance: only the font-wide lists answer, and
  // nothing is written to the instances' placeholder.
  TFontContainer bare;
  EXPECT_EQ(bare.GetSingleNameListByNameID(0), &bare.GlobalMetrics().fNameCopyright);
  EXPECT_EQ(bare.GetSingleNameListByNameID(17), nullptr);
  bare.ForceNamingRecord(kDefaultLanguageId, 17, "Bold");
  bare.AutoCalcNaming(false, true, true);
  bare.FixFontNames();
  // One check after all three writing calls: the forced record, the calculation and the repair.
  EXPECT_EQ(bare.VarInstances().Dummy().StyleName.Count(), 0);
}

TEST_F(FontNames, PlaceholdersExpand) {
  std::tm local{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 126 gives "2026".
  const std::string year = std::to_string(local.tm_year + 1900);
  Global().fFontName.SetDefaultName("Sample");
  Global().fFontName.ForceName(kGerman, "Muster");
  Global().fNameDesigner.SetDefaultName("A. Designer");
  Instance().StyleName.SetDefaultName("Bold");
  Instance().StyleName.ForceName(kGerman, "Fett");
  Instance().NamePostScript.SetDefaultName("Sample-Bold");

  struct Case {
    std::string text;
    int32_t language;
    bool withInstance;
    std::string expected;
  };
  // Tags match in any letter case, and a field without a name expands to nothing. A localized tag
  // falls back to the default name, as for Russian here. Style and PostScript tags stay as written
  // when no instance is given, and so does a tag that is never closed.
  const std::vector<Case> cases = {
      {"(c) <Year> <Family>, <YEAR>", kDefaultLanguageId, false, "(c) " + year + " Sample, " + year},
      {"<designer> / <Designer URL>", kDefaultLanguageId, false, "A. Designer / "},
      {"<Family Localized> <Style Localized>", kGerman, true, "Muster Fett"},
      {"<Family Localized> <Style Localized>", kRussian, true, "Sample Bold"},
      {"<Style> <PostScript>", kDefaultLanguageId, false, "<Style> <PostScript>"},
      {"<Style> <PostScript>", kDefaultLanguageId, true, "Bold Sample-Bold"},
      {"<Family", kDefaultLanguageId, true, "<Family"},
  };
  for (const Case& c : cases) {
    const TSingleName name(c.language, c.text);
    EXPECT_EQ(font.GetSingleNameOutput(c.withInstance ? &Instance() : nullptr, name, 0), c.expected) << c.text;
  }
}

// An empty subfamily is excluded even with the flag off, whereas "Bold" is kept.
TEST_F(FontNames, ExcludeSubfamily) {
  EXPECT_TRUE(TFontContainer::ExcludeSubfamily("", false));
  EXPECT_TRUE(TFontContainer::ExcludeSubfamily("Regular", true));
  EXPECT_FALSE(TFontContainer::ExcludeSubfamily("regular", false));
  EXPECT_FALSE(TFontContainer::ExcludeSubfamily("Bold", false));
}

TEST_F(FontNames, FamilyNamesByStyle) {
  struct Case {
    std::string style;
    // The weight matters as well as the style text: "Bold" at 700 is a style-map Bold, but at 600
    // it becomes family "Sample Bold" with subfamily "Regular".
    int32_t weight;
    std::string typoFamily, typoSubfamily, styleMapFamily, styleMapSubfamily;
  };
  // The style-map names keep to Regular, Italic, Bold and Bold Italic; any
  // other style moves into the style-map family and the typographic names.
  const std::vector<Case> cases = {
      {"Bold", 700, "", "", "Sample", "Bold"},
      {"Bold Italic", 700, "", "", "Sample", "Bold Italic"},
      {"Regular", 400, "", "", "Sample", "Regular"},
      {"Light Italic", 300, "Sample", "Light Italic", "Sample Light", "Italic"},
      {"Bold", 600, "Sample", "Bold", "Sample Bold", "Regular"},
      {"Condensed", 400, "Sample", "Condensed", "Sample Condensed", "Regular"},
  };
  // For "Light Italic", "Italic" remains as the style-map subfamily and "Light" joins the family,
  // giving "Sample Light"; the typographic pair keeps "Sample" and "Light Italic".
  for (const Case& c : cases) {
    Name("Sample", c.style, c.weight);
    font.AutoCalcNaming(false, true, false);
    TVarInstance& i = Instance();
    EXPECT_EQ(i.NameTypographicFamily.DefaultName(), c.typoFamily) << c.style;
    EXPECT_EQ(i.NameTypographicSubfamily.DefaultName(), c.typoSubfamily) << c.style;
    EXPECT_EQ(i.NameFontFamily.DefaultName(), c.styleMapFamily) << c.style;
    EXPECT_EQ(i.NameFontSubfamily.DefaultName(), c.styleMapSubfamily) << c.style;
    // The full name takes the whole style, even "Regular", because Name() left no earlier full
    // name.
    EXPECT_EQ(i.NameFullFontName.DefaultName(), "Sample " + c.style) << c.style;
  }
}

TEST_F(FontNames, FamilyNamesPerLanguage) {
  Name("Sample", "Light", 300);
  Global().fFontName.ForceName(kRussian, "Образец");
  Instance().StyleName.ForceName(kRussian, "Светлый");
  Global().fFontName.ForceName(kGerman, "Muster");
  Instance().StyleName.ForceName(kGerman, "Leicht Italic");
  font.AutoCalcNaming(false, true, false);
  TVarInstance& i = Instance();
  // A non-Latin style stays whole as the style-map subfamily.
  EXPECT_EQ(i.NameFontFamily.NameByLanguage(kRussian), "Образец");
  // The weight of 300 does not move the style into the family here, unlike in the German case
  // below.
  EXPECT_EQ(i.NameFontSubfamily.NameByLanguage(kRussian), "Светлый");
  EXPECT_EQ(i.NameTypographicSubfamily.NameByLanguage(kRussian), "Светлый");
  // A Latin one is split like the default.
  EXPECT_EQ(i.NameFontFamily.NameByLanguage(kGerman), "Muster Leicht");
  // "Leicht Italic" is cut at the known word: "Italic" stays, "Leicht" goes to the family, and the
  // typographic family remains plain "Muster".
  EXPECT_EQ(i.NameFontSubfamily.NameByLanguage(kGerman), "Italic");
  EXPECT_EQ(i.NameTypographicFamily.NameByLanguage(kGerman), "Muster");
}

TEST_F(FontNames, ExtendedNames) {
  // 2026-03-03 12:00 UTC.
  Global().fModified = 1772539200 + kMacEpochOffset;
  // The revision is written with three decimals, so 2.5 appears as "2.500".
  Global().fFontRevision.SetValue(2.5);
  std::tm local{};
  const std::time_t modified = 1772539200;
  // The day is taken in local time: noon UTC is already March 4 in zones twelve or more hours
  // ahead. Month and year are the same in every zone, so they can be literals.
  localtime_r(&modified, &local);
  const std::string versionString = "Version 2.500;March " + std::to_string(local.tm_mday) +
                                    ", 2026;Vellumcraft " + TSystemUtils::AppVersion() + " 64-bit";
  EXPECT_EQ(font.NameVersionString(), versionString);

  // A PostScript name of the family alone survives for a Regular style.
  Name("Sample Sans", "Regular", 400);
  // Set after Name(), which clears both lists.
  Instance().NamePostScript.SetDefaultName("SampleSans");
  Instance().NameFullFontName.SetDefaultName("Sample Sans");
  font.AutoCalcNaming(false, true, true);
  TVarInstance& i = Instance();
  EXPECT_EQ(i.NamePostScript.DefaultName(), "SampleSans");
  EXPECT_EQ(i.NameFullFontName.DefaultName(), "Sample Sans");
  // Only the part of the version string before its first semicolon goes into the unique ID.
  EXPECT_EQ(i.NameUniqueFontID.DefaultName(), "Sample Sans:Version 2.500");
  EXPECT_EQ(i.NameVersion.DefaultName(), versionString);

  // Otherwise both are rebuilt; other languages get full names only.
  Name("Sample Sans", "Semi-Bold", 600);
  Instance().NamePostScript.SetDefaultName("Old-Name");
  Instance().StyleName.ForceName(kGerman, "Halbfett");
  font.AutoCalcNaming(false, true, true);
  EXPECT_EQ(i.NamePostScript.DefaultName(), MakePostScriptName("Sample Sans", "Semi-Bold"));
  // The German style name adds no second PostScript name.
  EXPECT_EQ(i.NamePostScript.Count(), 1);
  EXPECT_EQ(i.NameFullFontName.DefaultName(), "Sample Sans Semi-Bold");
  // There is no German family name, so the default family is combined with the German style.
  EXPECT_EQ(i.NameFullFontName.NameByLanguage(kGerman), "Sample Sans Halbfett");
  EXPECT_EQ(i.NameUniqueFontID.Count(), 1);
}

TEST_F(FontNames, FixFontNames) {
  Name("", "", 400);
  Instance().NameFontFamily.SetDefaultName("Legacy");
  Instance().NameFontSubfamily.SetDefaultName("Bold");
  // The missing family and style are filled from the style-map names, which are then removed
  // because they would only repeat them. The default master takes the style name.
  font.FixFontNames();
  EXPECT_EQ(Global().fFontName.DefaultName(), "Legacy");
  EXPECT_EQ(Instance().StyleName.DefaultName(), "Bold");
  EXPECT_EQ(Instance().NameFontFamily.Count(), 0);
  EXPECT_EQ(Instance().NameFontSubfamily.Count(), 0);
  EXPECT_EQ(font.FontMasters().DefaultMaster()->GetName(), "Bold");

  // Differing style-map names stay.
  Name("Family", "Light", 300);
  // "Family Light" is not the same as the family "Family", so the repair has no reason to drop it.
  Instance().NameFontFamily.SetDefaultName("Family Light");
  font.FixFontNames();
  EXPECT_EQ(Instance().NameFontFamily.DefaultName(), "Family Light");
  // The master is renamed again, replacing the "Bold" of the first repair.
  EXPECT_EQ(font.FontMasters().DefaultMaster()->GetName(), "Light");
}

}  // namespace
}  // namespace vc
