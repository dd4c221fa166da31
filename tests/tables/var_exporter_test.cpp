// The variation-table writer. The oracle test builds in the model the
// two-axis font that fontTools' varLib made for the variation fixtures
// (stat-formats.ttf: wght with a value map, wdth, four masters of one glyph
// and of the font-wide metrics, STAT values of every format), writes our
// fvar, avar, gvar, HVAR, MVAR and STAT, and lets fontTools put them in
// place of the fixture's: outlines, advances and metric deltas must agree
// at a grid of locations, and STAT must decode to the same records. The
// byte-level tests pin the header fields the format leaves to us.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/var_exporter.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

const std::string kFixture = std::string(VC_TEST_DATA_DIR) + "/variation/stat-formats.ttf";

uint32_t BE(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + size_t(i));
  return v;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(BE(b, at, 2)); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return BE(b, at, 4); }

// The master values of the fixture's source fonts: name, normalised
// location, stem, x-height, cap height, typo ascender.
struct TMasterRow {
  const char* Name;
  TVarTuple Tuple;
  int Stem, XHeight, CapHeight, Ascender;
};

class VarExporter : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    font.GlobalMetrics().fUnitsPerEm = 1000;
    TVariationAxes& axes = font.VariationAxes();
    wght = axes.AddVariationAxis(-1);
    wght->InitByTag("wght");
    wght->minValue = 100, wght->defaultValue = 400, wght->maxValue = 900, wght->axisNameID = 256;
    for (auto [user, design] : {std::pair{100, 20}, {250, 40}, {400, 80}, {600, 120}, {900, 200}})
      wght->AddMap(user, design);
    wdth = axes.AddVariationAxis(-1);
    wdth->InitByTag("wdth");
    wdth->minValue = 75, wdth->defaultValue = 100, wdth->maxValue = 125, wdth->axisNameID = 257;
    axes.RebuildIds();
    font.ForceDefaultInstance();
  }

  // The fixture's glyphs (.notdef empty, H two stems) at its four masters,
  // with the masters' font-wide metrics.
  void BuildFixtureFont() {
    const TMasterRow rows[] = {{"Regular", TVarTuple{0, 0}, 80, 520, 710, 820},
                               {"Light", TVarTuple{-1, 0}, 40, 500, 700, 800},
                               {"Bold", TVarTuple{1, 0}, 160, 540, 720, 850},
                               {"Condensed", TVarTuple{0, -1}, 70, 515, 705, 810}};
    font.BeginUpdate();
    TGlyphContainer* notdef = font.AddGlyph();
    notdef->SetName(".notdef");
    TGlyphContainer* h = font.AddGlyph();
    h->SetName("H");
    for (const TMasterRow& row : rows) {
      TFontMaster* master = row.Tuple.IsDefault() ? font.FontMasters().DefaultMaster()
                                                  : font.FontMasters().AddMasterAt(row.Tuple, false);
      master->SetName(row.Name);
      TVariationMetrics& m = master->Metrics();
      m.f_hasc = row.Ascender, m.f_hdsc = -200, m.f_hlgp = 100 + row.Stem / 4;
      m.f_hcla = row.Ascender + 100, m.f_hcld = 250;
      m.f_xhgt = row.XHeight, m.f_cpht = row.CapHeight;
      m.f_sbyo = 75 + row.Stem / 10, m.f_stro = 250 + row.Stem / 8;
      m.f_undo = -100 - row.Stem / 4, m.f_unds = row.Stem / 2;

      notdef->Layers()->ForceMaster(master, false)->Metrics().InitAW(500);
      const double width = row.Tuple[1] < 0 ? 450 : 600, s = row.Stem;
      TGlyphLayerMaster* layer = h->Layers()->ForceMaster(master, false);
      using P = testing::TPt;
      auto& elements = layer->Outline().Elements();
      elements.AddPath(testing::MakeContour(TBezierCurve::bcQuadraticTTF,
                                            {P{50, 0, true}, P{50, 700, true}, P{50 + s, 700, true}, P{50 + s, 0, true}}));
      elements.AddPath(testing::MakeContour(TBezierCurve::bcQuadraticTTF,
                                            {P{width - 50 - s, 0, true}, P{width - 50 - s, 700, true},
                                             P{width - 50, 700, true}, P{width - 50, 0, true}}));
      layer->Metrics().InitAW(width);
    }
    font.EndUpdate(false);
  }

  // The fixture's STAT records, in its order.
  void BuildFixtureStat() {
    TStyleAttributes& stat = font.StyleAttributes();
    stat.ElidedFallbackNameID = 2;
    auto add = [&](uint16_t aFormat, uint16_t aName, uint16_t aFlags) {
      TStatAxisValue* v = stat.StatAxisValues.AddStatAxisValue();
      v->format = aFormat, v->valueNameID = aName;
      v->SetFlags(aFlags);
      return v;
    };
    TStatAxisValue* v = add(4, 262, 0);
    v->AddAxisValue(wght, 700);
    v->AddAxisValue(wdth, 75);
    v = add(2, 260, 0);
    v->AddAxisValue(wght, 100);
    v->rangeMinValue.SetIsMin();
    v->rangeMaxValue.SetIsMax();
    v = add(2, 2, 2);
    v->AddAxisValue(wght, 400);
    v->rangeMinValue.SetValue(250);
    v->rangeMaxValue.SetValue(600);
    v = add(3, 261, 0);
    v->AddAxisValue(wght, 700);
    v->linkedValue = 900;
    add(1, 258, 0)->AddAxisValue(wght, 900);
    add(1, 259, 2)->AddAxisValue(wdth, 100);
  }

  std::vector<uint8_t> Write(void (TVarExporter::*aSave)(TStream&)) {
    TVarExporter writer(font);
    TMemoryStream stream;
    (writer.*aSave)(stream);
    return stream.Bytes();
  }

  TFontContainer font;
  TVariationAxis* wght = nullptr;
  TVariationAxis* wdth = nullptr;
};

TEST_F(VarExporter, FontToolsReadsOurTablesAsTheFixtures) {
  BuildFixtureFont();
  BuildFixtureStat();
  TVarInstance* bold = font.VarInstances().AddInstance();
  bold->Include = true, bold->SubfamilyNameID = 263, bold->PostScriptNameID = 264;
  bold->Coordinates = TVarCoordinates{120, 75};  // design values: wght 600, wdth 75
  font.VarInstances().AddInstance()->Coordinates = TVarCoordinates{200, 100};  // not included

  testing::TTempFolder folder("vc-var-exporter");
  const std::pair<const char*, void (TVarExporter::*)(TStream&)> tables[] = {
      {"fvar", &TVarExporter::SaveToStreamFvar}, {"avar", &TVarExporter::SaveToStreamAvar},
      {"gvar", &TVarExporter::SaveToStreamGvar}, {"HVAR", &TVarExporter::SaveToStreamHVAR},
      {"MVAR", &TVarExporter::SaveToStreamMVAR}, {"STAT", &TVarExporter::SaveToStreamSTAT}};
  for (const auto& [tag, save] : tables) folder.Write(std::string(tag) + ".bin", Write(save));

  const auto result = testing::RunOracle("tables/oracle/var_tables_check.py", {kFixture, folder.Path()});
  ASSERT_EQ(result.Status, 0) << result.Output;
  const auto report = nlohmann::json::parse(result.Output);
  for (const auto& m : report["mismatches"]) ADD_FAILURE() << m.get<std::string>();
  EXPECT_EQ(report["fvar"]["axes"], nlohmann::json::parse(R"([["wght",100,400,900,0,256],["wdth",75,100,125,0,257]])"));
  // The included instance alone, its design coordinates as user values.
  EXPECT_EQ(report["fvar"]["instances"], nlohmann::json::parse(R"([[263,264,[600,75]]])"));
  EXPECT_TRUE(report["stat"]["same"].get<bool>()) << report["stat"]["ours"].get<std::string>();
}

TEST_F(VarExporter, FvarCountsIncludedInstancesAndSizesRecordsByPostScriptNames) {
  TVariationAxis* unused = font.VariationAxes().AddVariationAxis(-1);
  unused->InitByTag("opsz");
  unused->axisUsed = false;
  font.VariationAxes().RebuildIds();
  struct TCase {
    int PostScriptNameID;  // of the included instance that may have one
    uint16_t RecordSize;
  } cases[] = {{TVarInstance::kNoPostScriptName, 12}, {300, 14}};
  for (const TCase& c : cases) {
    font.VarInstances().Clear();
    for (int i = 0; i < 3; ++i) {
      TVarInstance* instance = font.VarInstances().AddInstance();
      instance->Include = i != 1;
      instance->SubfamilyNameID = 260 + i;
      instance->PostScriptNameID = i == 2 ? c.PostScriptNameID : TVarInstance::kNoPostScriptName;
      instance->Coordinates = TVarCoordinates{80, 100};
    }
    const std::vector<uint8_t> b = Write(&TVarExporter::SaveToStreamFvar);
    EXPECT_EQ(U16(b, 8), 2);                // the used axes only
    EXPECT_EQ(U16(b, 12), 2);               // two of three instances
    EXPECT_EQ(U16(b, 14), c.RecordSize);
    ASSERT_EQ(b.size(), 16u + 2 * 20 + 2 * c.RecordSize);
    EXPECT_EQ(U16(b, 56 + c.RecordSize), 262);  // the second record is the third instance
    if (c.RecordSize == 14) {
      EXPECT_EQ(U16(b, 56 + 2 * c.RecordSize - 2), 300);
    }
  }
}

TEST_F(VarExporter, AxesOutOfUseOnlyGetAStatRecord) {
  TVariationAxis* unused = font.VariationAxes().AddVariationAxis(-1);
  unused->InitByTag("opsz");
  unused->axisUsed = false;
  unused->axisNameID = 258;
  font.VariationAxes().RebuildIds();
  BuildFixtureFont();
  const std::vector<uint8_t> avar = Write(&TVarExporter::SaveToStreamAvar);
  EXPECT_EQ(U16(avar, 6), 2);
  const std::vector<uint8_t> gvar = Write(&TVarExporter::SaveToStreamGvar);
  EXPECT_EQ(U16(gvar, 4), 2);
  font.StyleAttributes().ElidedFallbackNameID = 2;
  const std::vector<uint8_t> stat = Write(&TVarExporter::SaveToStreamSTAT);
  EXPECT_EQ(U16(stat, 6), 3);
  EXPECT_EQ(BE(stat, 20 + 16, 4), 0x6F70737Au);  // "opsz"
  EXPECT_EQ(U16(stat, 20 + 16 + 4), 258);
}

TEST_F(VarExporter, GvarGivesGlyphsWithoutVariationsEmptyRecords) {
  BuildFixtureFont();
  const std::vector<uint8_t> b = Write(&TVarExporter::SaveToStreamGvar);
  EXPECT_EQ(U16(b, 12), 2);             // glyph count
  EXPECT_EQ(U16(b, 14), 0);             // 16-bit offsets
  EXPECT_EQ(U32(b, 8), 20u + 3 * 2);    // shared tuples after the offsets
  EXPECT_EQ(U16(b, 20), U16(b, 22));    // .notdef varies only in nothing
  EXPECT_GT(U16(b, 24), U16(b, 22));
  EXPECT_EQ(U32(b, 16), U32(b, 8) + U16(b, 6) * 2u * 2u);
  EXPECT_EQ(b.size(), U32(b, 16) + 2u * U16(b, 24));
}

TEST_F(VarExporter, MvarWithOnlyTheXHeightVarying) {
  font.FontMasters().DefaultMaster()->Metrics().f_xhgt = 500;
  font.FontMasters().AddMasterAt(TVarTuple{1, 0}, false)->Metrics().f_xhgt = 540;
  const std::vector<uint8_t> b = Write(&TVarExporter::SaveToStreamMVAR);
  EXPECT_EQ(U16(b, 6), 8);
  EXPECT_EQ(U16(b, 8), 1);
  EXPECT_EQ(U16(b, 10), 20);
  EXPECT_EQ(BE(b, 12, 4), 0x78686774u);  // "xhgt"
  EXPECT_EQ(U16(b, 20), 1);              // the store's format
}

TEST_F(VarExporter, StatPlacesValueOffsetsAfterTheAxesAndSkipsUnknownFormats) {
  font.StyleAttributes().ElidedFallbackNameID = 2;
  TStatAxisValues& values = font.StyleAttributes().StatAxisValues;
  for (uint16_t format : {1, 5, 1, 2}) {
    TStatAxisValue* v = values.AddStatAxisValue();
    v->format = format, v->valueNameID = 300;
    v->AddAxisValue(wdth, 100);
  }
  const std::vector<uint8_t> b = Write(&TVarExporter::SaveToStreamSTAT);
  EXPECT_EQ(U32(b, 8), 20u);
  EXPECT_EQ(U16(b, 12), 3);  // the format-5 value is left out
  EXPECT_EQ(U32(b, 14), 36u);
  EXPECT_EQ(U16(b, 36), 6);
  EXPECT_EQ(U16(b, 38), 6 + 12);
  EXPECT_EQ(U16(b, 40), 6 + 24);
  EXPECT_EQ(U16(b, 36 + 6 + 2), 1);  // the axis index of wdth
  EXPECT_EQ(b.size(), 36u + 6 + 12 + 12 + 20);

  values.AddStatAxisValue()->format = 1;  // a value on no axis
  EXPECT_THROW(Write(&TVarExporter::SaveToStreamSTAT), EVARException);
}

}  // namespace
}  // namespace vc
