// The TrueType-to-CFF converter: the DICT values it derives from the model
// (a table of small cases), and Cantarell read into a font container and
// written again through the converter: fontTools must decode our table to
// the Top DICT and Private DICT values we set, the original's charset and
// the original's outlines point for point.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/cff/table_cff.h"
#include "tables/table_font_files.h"
#include "tables/true_type_to_cff.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"

namespace vc {
namespace {

const char* const kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

class TrueTypeToCFF : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    font.GlobalMetrics().fUnitsPerEm = 1000;
    // Instance() hands out the default instance, so it has to exist before a test sets names on
    // it.
    font.ForceDefaultInstance();
    properties.Init();
  }
  TVarInstance& Instance() { return const_cast<TVarInstance&>(font.GetDefaultVarInstance()); }
  // Builds a new converter on the same table for each call, so a test can run several cases in a
  // row. The result is the table's first font entry; the count of 1 checked below shows that
  // repeated conversions do not pile up entries.
  TCFFFontEntry& Convert() {
    converter = std::make_unique<TTrueTypeToCFFConverter>(font, font.FontMasters().DefaultMaster(), properties, table);
    converter->Convert();
    return *table.CFFFont().GetItem(0);
  }

  TFontContainer font;
  TCalculatedProperties properties;
  TTableCFF table{TTag("CFF ")};
  std::unique_ptr<TTrueTypeToCFFConverter> converter;
};

TEST_F(TrueTypeToCFF, DictionaryValuesFromTheModel) {
  struct TCase {
    // Names are cut to 26 characters, not bytes: in the third case the Ü takes two bytes in UTF-8
    // and still counts as one.
    std::string FullName, ExpectedFullName;
    int WeightClass, Selection;
    // Either input is enough: weight class 599 leaves it off and 600 turns it on, and so does 400
    // together with bit 0x20 of Selection.
    bool ForceBold;
    TPanose Panose;
    // The fourth Panose value of 9 counts only behind a first value of 2: {3, 0, 0, 9} is not
    // fixed pitch.
    bool FixedPitch;
    int UnitsPerEm;
    double Matrix;
    // Fraction first, then the integer part. The version text is cut after three decimals and not
    // rounded: {0xFFFF, 2} is about 2.99998 and gives 2.999.
    TFixedRec Revision;
    std::string Version;
  } cases[] = {
      {std::string(30, 'F'), std::string(26, 'F'), 599, 0, false, {2, 0, 0, 9}, true, 1000, 0.001, {0x8000, 1}, "1.500"},
      {std::string(26, 'G'), std::string(26, 'G'), 600, 0, true, {3, 0, 0, 9}, false, 2048, 1.0 / 2048, {0xFFFF, 2}, "2.999"},
      {"Überschrift Fett Kursiv Breit", "Überschrift Fett Kursiv Br", 400, 0x20, true, {}, false, 1000, 0.001, {0, 3},
       "3.000"},
  };
  for (const TCase& c : cases) {
    font.GlobalMetrics().fUnitsPerEm = c.UnitsPerEm;
    font.GlobalMetrics().fFontRevision = c.Revision;
    Instance().NameFullFontName.SetDefaultName(c.FullName);
    Instance().WeightClass = c.WeightClass;
    Instance().Selection = c.Selection;
    Instance().Panose = c.Panose;
    const TCFFFontEntry& entry = Convert();
    EXPECT_EQ(entry.fFullFontName, c.ExpectedFullName);
    EXPECT_EQ(entry.fForceBold, c.ForceBold) << c.WeightClass;
    EXPECT_EQ(entry.fIsFixedPitch, c.FixedPitch) << int(c.Panose.FamilyType);
    EXPECT_DOUBLE_EQ(entry.Matrix2[0], c.Matrix);
    EXPECT_DOUBLE_EQ(entry.Matrix2[4], c.Matrix);
    EXPECT_EQ(entry.Matrix2[1], 0);
    EXPECT_EQ(entry.fVersion, c.Version);
    EXPECT_EQ(table.CFFFont().Count(), 1);
    EXPECT_EQ(table.CFFFont().UnitsPerEm(), c.UnitsPerEm);
  }
}

TEST_F(TrueTypeToCFF, UnderlineWidthsAndBox) {
  struct TCase {
    // Position minus half of Thickness, with the half cut towards zero: -100 - 25 = -125 for 51,
    // -100 + 25 = -75 for -51, and a thickness of 1 moves nothing.
    int Position, Thickness, ExpectedPosition;
  } cases[] = {{-100, 51, -125}, {-100, -51, -75}, {0, 1, 0}};
  for (const TCase& c : cases) {
    font.FontMasters().DefaultMaster()->Metrics().f_undo = c.Position;
    font.FontMasters().DefaultMaster()->Metrics().f_unds = c.Thickness;
    properties.AvgCharWidth = 512;
    // Edges are rounded to the nearest integer: -200.6 becomes -201, where cutting would give
    // -200, and -10.4 becomes -10, where rounding down would give -11.
    properties.BoundingBoxInfo.BoundingBox = {-10.4, -200.6, 1000.5, 900.5};
    font.FontMasters().DefaultMaster()->MetricsEx().SetItalicAngle(-11.5);
    const TCFFFontEntry& entry = Convert();
    EXPECT_EQ(entry.fUnderlinePosition, c.ExpectedPosition);
    EXPECT_EQ(entry.fUnderlineThickness, c.Thickness);
    // Stays at 200 for both averages tested, 512 here and 550 in the next test; the average goes
    // into the nominal width instead.
    EXPECT_EQ(entry.fDefaultWidthX, 200);
    EXPECT_EQ(entry.fNominalWidthX, 512);
    EXPECT_EQ(entry.fItalicAngle, -11.5);
    EXPECT_EQ(entry.fFontBBox.Left, -10);
    EXPECT_EQ(entry.fFontBBox.Top, -201);
  }
}

TEST_F(TrueTypeToCFF, CantarellWrittenAgainDecodesAsTheOriginal) {
  const auto tables = testing::ReadFontTables(kCantarell);
  TBytesStream bytes(tables.at("CFF "));
  TTableCFF original(TTag("CFF "));
  original.LoadFromStream(bytes);
  // Keeps the test from passing on an empty or barely read table, since the loop below runs over
  // this count.
  ASSERT_GT(original.GlyphCount(), 300);

  font.BeginUpdate();
  for (int32_t i = 0; i < original.GlyphCount(); ++i) {
    TGlyphContainer* glyph = font.AddGlyph();
    // Glyphs are added in the original's order and under its names, because the script compares
    // the two charsets.
    glyph->SetName(original.GetGlyphName(i));
    original.GetGlyphOutlines(i, nullptr, *glyph->Layers()->DefaultMaster());
    // One width for all glyphs; the checks at the end look at charset, outlines and DICT values,
    // not at advances.
    glyph->Layers()->DefaultMaster()->Metrics().InitAW(500);
  }
  font.EndUpdate(false);
  font.GlobalMetrics().fNameCopyright.SetDefaultName("Copyright 2026 Tests");
  font.GlobalMetrics().fFontRevision = TFixedRec{0x4000, 0};
  Instance().NamePostScript.SetDefaultName("Cantarell-Regular");
  Instance().NameFullFontName.SetDefaultName("Cantarell Regular");
  Instance().NameFontFamily.SetDefaultName("Cantarell");
  Instance().NameFontSubfamily.SetDefaultName("Regular");
  font.FontMasters().DefaultMaster()->Metrics().f_undo = -100;
  font.FontMasters().DefaultMaster()->Metrics().f_unds = 60;
  properties.AvgCharWidth = 550;
  properties.BoundingBoxInfo.BoundingBox = {-50, -250, 1100, 950};
  Convert();
  TMemoryStream written;
  table.SaveToStream(written);
  const testing::TTempFolder dir("vc-cff-converter");
  const std::string path = dir.Path() + "/ours.cff";
  written.SaveToFile(path);

  const auto result = testing::RunOracle("tables/oracle/cff_converted.py", {path, kCantarell});
  ASSERT_EQ(result.Status, 0) << result.Output;
  const auto report = nlohmann::json::parse(result.Output);
  EXPECT_EQ(report["FontName"], "Cantarell-Regular");
  // Follows from the inputs set above: the revision 0x4000 / 0x10000 = 0.25 gives version 0.250,
  // and the underline lies at -100 - 60 / 2 = -130.
  EXPECT_EQ(report["top"], nlohmann::json::parse(R"({"version":"0.250","Notice":null,"Copyright":"Copyright 2026 Tests",
      "FullName":"Cantarell Regular","FamilyName":"Cantarell","Weight":"Regular","isFixedPitch":0,"ItalicAngle":0,
      "UnderlinePosition":-130,"UnderlineThickness":60,"FontBBox":[-50,-250,1100,950],
      "FontMatrix":[0.001,0,0,0.001,0,0]})"));
  EXPECT_EQ(report["private"]["defaultWidthX"], 200);
  EXPECT_EQ(report["private"]["nominalWidthX"], 550);
  EXPECT_EQ(report["private"]["ForceBold"], 0);
  EXPECT_TRUE(report["charsetEqual"].get<bool>());
  EXPECT_EQ(report["differingCount"], 0) << report["differing"].dump();
}

}  // namespace
}  // namespace vc
