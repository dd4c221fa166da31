// The variation-table writer. The oracle test builds in the model the
// two-axis font that fontTools' varLib made for the variation fixtures
// (stat-formats.ttf: wght with a value map, wdth, four masters of one glyph
// and of the font-wide metrics, STAT values of every format), writes our
// fvar, avar, gvar, HVAR, MVAR and STAT, and lets fontTools put them in
// place of the fixture's: outlines, advances and metric deltas must agree
// at a grid of locations, and STAT must decode to the same records. The
// byte-level tests pin the header fields the format leaves to us.

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/var_exporter.h"
#include "tables/var_fixture_font.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

const std::string kFixture = testing::VarFixturePath();

uint32_t BE(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + size_t(i));
  return v;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(BE(b, at, 2)); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return BE(b, at, 4); }

class VarExporter : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    testing::AddVarFixtureAxes(font, wght, wdth);
  }
  void BuildFixtureFont() { testing::AddVarFixtureGlyphs(font); }
  void BuildFixtureStat() { testing::AddVarFixtureStat(font, wght, wdth); }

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

TEST_F(VarExporter, GvarOffsetFormsFollowTheDataSize) {
  // Glyphs of one contour whose points move irregularly at the bold master:
  // a few give 16-bit offsets (each record starting on an even offset, an
  // odd one followed by a fill byte), many give more than 0x20000 bytes of
  // data and 32-bit offsets with the records packed.
  TFontMaster* bold = font.FontMasters().AddMasterAt(TVarTuple{1, 0}, false);
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  struct TCase {
    int Glyphs;
    bool LongOffsets;
  } cases[] = {{10, false}, {150, true}};
  for (const TCase& c : cases) {
    font.BeginUpdate();
    while (font.Count() < c.Glyphs) {
      TGlyphContainer* glyph = font.AddGlyph();
      glyph->SetName("g" + std::to_string(font.Count()));
      std::vector<testing::TPt> regular, moved;
      const int points = 400 + int(next() % 7);
      for (int k = 0; k < points; ++k) {
        regular.push_back({double(k), double(k % 50), true});
        moved.push_back({double(k) + double(next() % 200), double(k % 50) + double(next() % 200), true});
      }
      glyph->Layers()->DefaultMaster()->Outline().Elements().AddPath(
          testing::MakeContour(TBezierCurve::bcQuadraticTTF, regular));
      glyph->Layers()->ForceMaster(bold, false)->Outline().Elements().AddPath(
          testing::MakeContour(TBezierCurve::bcQuadraticTTF, moved));
    }
    font.EndUpdate(false);
    const std::vector<uint8_t> b = Write(&TVarExporter::SaveToStreamGvar);
    ASSERT_EQ(U16(b, 12), c.Glyphs);
    EXPECT_EQ(U16(b, 14), c.LongOffsets ? 1 : 0);
    const size_t data = U32(b, 16);
    std::vector<uint32_t> offsets;
    for (int i = 0; i <= c.Glyphs; ++i)
      offsets.push_back(c.LongOffsets ? U32(b, 20 + 4 * size_t(i)) : 2u * U16(b, 20 + 2 * size_t(i)));
    EXPECT_EQ(b.size(), data + offsets.back());
    int odd = 0;
    for (int i = 0; i < c.Glyphs; ++i) {
      // The record's own length: its serialised data's offset plus every
      // header's data size.
      const size_t at = data + offsets[size_t(i)];
      const int headers = U16(b, at) & 0x0FFF;
      size_t length = U16(b, at + 2), h = at + 4;
      for (int k = 0; k < headers; ++k) {
        length += U16(b, h);
        const uint16_t index = U16(b, h + 2);
        h += 4 + ((index & 0x8000) ? 2 * 2 : 0) + ((index & 0x4000) ? 2 * 2 * 2 : 0);
      }
      const size_t stored = offsets[size_t(i) + 1] - offsets[size_t(i)];
      odd += length % 2;
      if (c.LongOffsets) {
        EXPECT_EQ(stored, length) << i;
      } else {
        EXPECT_EQ(stored, length + length % 2) << i;
        if (length % 2) {
          EXPECT_EQ(b[at + length], 0) << i;
        }
      }
    }
    EXPECT_GT(odd, 0);
    if (c.LongOffsets) {
      EXPECT_GE(offsets.back(), 0x20000u);
    }
  }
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

// Per value, the data subtable its row went to and whether that subtable
// writes 32-bit words: a row that needs them does not widen the others, and
// the gasp range ending at 0xFFFF does not vary.
TEST_F(VarExporter, MvarRowsKeepTheNarrowestWidth) {
  TVariationMetrics& regular = font.FontMasters().DefaultMaster()->Metrics();
  regular.f_hasc = 800, regular.f_hcla = 1000, regular.f_xhgt = 500;
  regular.SetGasp(0, 8), regular.SetGasp(1, 0xFFFF);
  TVariationMetrics& bold = font.FontMasters().AddMasterAt(TVarTuple{1, 0}, false)->Metrics();
  bold.f_hasc = 900, bold.f_hcla = 41000, bold.f_xhgt = 540, bold.f_hcrs = 1;
  bold.SetGasp(0, 12);
  const std::vector<uint8_t> b = Write(&TVarExporter::SaveToStreamMVAR);
  const size_t store = U16(b, 10);
  std::map<std::string, std::pair<int, bool>> rows;
  for (size_t r = 0; r < U16(b, 8); ++r) {
    const size_t at = 12 + 8 * r;
    const std::string tag(reinterpret_cast<const char*>(&b[at]), 4);
    const int outer = U16(b, at + 4);
    const size_t subtable = store + U32(b, store + 8 + 4 * size_t(outer));
    rows[tag] = {outer, (U16(b, subtable + 2) & 0x8000) != 0};
  }
  EXPECT_EQ(rows.count("gsp1"), 0u);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows["hcla"].second);
  for (const char* tag : {"hasc", "xhgt", "gsp0"}) {
    EXPECT_FALSE(rows[tag].second) << tag;
    EXPECT_NE(rows[tag].first, rows["hcla"].first) << tag;
  }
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
