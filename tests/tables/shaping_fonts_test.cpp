// Layout-mode shaping and single-line layout of real fonts against
// HarfBuzz: glyph ids, glyph origins and advances at scale 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "fontdata/unicode_blocks.h"
#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "run_layout_test_support.h"
#include "support/oracle.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"
#include "support/requires.h"

namespace vc {
namespace {

const std::string kFonts = "/usr/share/fonts/truetype/";

struct TCase {
  const char* Font;
  const char* Text;
};

class ShapingFontsTest : public ::testing::TestWithParam<TCase> {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();  // normalisation and mirroring read the Unicode data
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }
};

TEST_P(ShapingFontsTest, LayoutModeMatchesHarfBuzz) {
  const std::string path = kFonts + GetParam().Font;
  const std::vector<uint8_t> file = testing::FileBytes(path);
  VC_REQUIRE(!file.empty(), ::vc::testing::DebianPackageOf(path), path);
  testing::TImport import;
  ASSERT_EQ(import.Run(file), "");
  TFontContainer& font = import.Font;
  TGlyphRun run(&font);
  run.SetTraced(true);
  run.AddString(GetParam().Text, font.LayerInstance().Layer());
  run.Prepare(0);
  ASSERT_EQ(run.Count(), 1);
  TScriptSegment& segment = *run.Items(0);
  testing::ShapeRun(run, font);
  testing::LayOutSingleLine(run);
  const bool complex = IsListedComplexScript(segment.Script());
  int status = -1;
  const std::vector<std::string> expected = testing::HarfBuzzCellsOf(
      path, segment, GetParam().Text, complex ? "" : "-curs,-abvm,-blwm", "", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(testing::SegmentCells(segment), expected);
}

const TCase kCases[] = {
    {"dejavu/DejaVuSans.ttf", "Office affluent WAVE, Tokyo: AVATAR fjord"},
    {"dejavu/DejaVuSans.ttf", "nai\xCC\x88ve cafe\xCC\x81 x\xCC\xA3\xCC\x81"},
    {"inter-vf/Inter.var.ttf", "Affix flow: Quartz AVAT 1/2 -> office"},
    {"noto/NotoSans-Regular.ttf", "Waffle Typography, AVA fjord; Ta\xCC\x81 VA"},
    {"noto/NotoSansArabic-Regular.ttf", "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85"},
    {"noto/NotoSansArabic-Regular.ttf", "\xD8\xA8\xD9\x90\xD8\xB3\xD9\x92\xD9\x85\xD9\x90 \xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8"},
    {"noto/NotoNastaliqUrdu-Regular.ttf", "\xD8\xA7\xD8\xB1\xD8\xAF\xD9\x88 \xD9\x85\xDB\x8C\xDA\xBA \xD9\x86\xD8\xB3\xD8\xAA\xD8\xB9\xD9\x84\xDB\x8C\xD9\x82"},
    {"noto/NotoSansHebrew-Regular.ttf", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"},
    {"noto/NotoSansThai-Regular.ttf", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"},
    {"noto/NotoSansDevanagari-Regular.ttf", "\xE0\xA4\x95\xE0\xA4\xAE\xE0\xA4\xB2 \xE0\xA4\x98\xE0\xA4\xB0"},
    // Overlines across letters: a reverse chaining lookup picks each one's
    // width from the one after it.
    {"noto/NotoSansCoptic-Regular.ttf",
     "\xE2\xB2\xA1\xCC\x85\xE2\xB2\x93\xCC\x85\xE2\xB2\x9B\xCC\x85\xE2\xB2\x9F\xCC\x85 \xE2\xB2\xA7\xE2\xB2\x89"},
};
INSTANTIATE_TEST_SUITE_P(Fonts, ShapingFontsTest, ::testing::ValuesIn(kCases));

// The same glyphs as hb-shape's cells, origins and advances within one unit.
void ExpectCellsWithinAUnit(const std::vector<std::string>& aActual, const std::vector<std::string>& aExpected) {
  ASSERT_EQ(aActual.size(), aExpected.size());
  for (size_t i = 0; i < aActual.size(); ++i) {
    std::istringstream ours(aActual[i]), theirs(aExpected[i]);
    long g1, x1, y1, a1, g2, x2, y2, a2;
    ours >> g1 >> x1 >> y1 >> a1;
    theirs >> g2 >> x2 >> y2 >> a2;
    EXPECT_EQ(g1, g2) << i;
    EXPECT_LE(std::abs(x1 - x2), 1) << i << ": " << aActual[i] << " / " << aExpected[i];
    EXPECT_LE(std::abs(y1 - y2), 1) << i;
    EXPECT_LE(std::abs(a1 - a2), 1) << i << ": " << aActual[i] << " / " << aExpected[i];
  }
}

// A variable font shaped and laid out at its two extreme weights and at one
// between its masters (kerning and mark anchors interpolated there):
// origins and advances within one unit of hb-shape's at the same location.
TEST_F(ShapingFontsTest, VariableFontAtSeveralWeightsMatchesHarfBuzzWithinAUnit) {
  const std::string path = kFonts + "inter-vf/Inter.var.ttf";
  const std::vector<uint8_t> file = testing::FileBytes(path);
  VC_REQUIRE(!file.empty(), ::vc::testing::DebianPackageOf(path), path);
  testing::TImport import;
  ASSERT_EQ(import.Run(file), "");
  TFontContainer& font = import.Font;
  ASSERT_EQ(font.VariationAxes().Count(), 2);  // wght, slnt
  const std::string plain = "Affix flow: Quartz AVAT 1/2 -> office";
  // Marks on bases without a composed form (so they stay marks): carons
  // on q, b and B, each twice, and an acute after a caron.
  const std::string marks = "q\xCC\x8C b\xCC\x8C B\xCC\x8C q\xCC\x8C\xCC\x81 b\xCC\x8C B\xCC\x8C";
  const struct {
    float Weight;
    const std::string& Text;
  } cases[] = {{100, plain}, {900, plain}, {550, plain}, {550, marks}, {730, marks}};
  for (const auto& [weight, text] : cases) {
    SCOPED_TRACE(std::to_string(weight) + " " + text);
    TVarTuple tuple;
    font.VariationAxes().SetTuple(tuple, TVarCoordinates{weight, 0});
    TBaseLayerInstance at;
    at.SetInstance(tuple);
    TGlyphRun run(&font);
    run.SetTraced(true);
    run.AddString(text, at.Layer());
    ASSERT_EQ(run.Count(), 1);
    testing::ShapeRun(run, font);
    testing::LayOutSingleLine(run);
    int status = -1;
    const std::vector<std::string> expected = testing::HarfBuzzCellsOf(
        path, *run.Items(0), text, "-curs,-abvm,-blwm", "wght=" + std::to_string(static_cast<int>(weight)), status);
    ASSERT_EQ(status, 0);
    ExpectCellsWithinAUnit(testing::SegmentCells(*run.Items(0)), expected);
  }
}

// Feature variations: the substitution of 'rvrn' holds from its condition's
// lower bound (normalised 0.5: weight 650) up, as in hb-shape; shaping in
// lookup-list order does not look at feature variations.
TEST_F(ShapingFontsTest, FeatureVariationsFromTheConditionBoundary) {
  const std::string path = VC_SOURCE_DIR "/tests/data/export/featurevars.ttf";
  const std::vector<uint8_t> file = testing::FileBytes(path);
  ASSERT_FALSE(file.empty());
  testing::TImport import;
  ASSERT_EQ(import.Run(file), "");
  TFontContainer& font = import.Font;
  const struct {
    float Weight;
    bool LayoutMode;
    const char* Glyphs;  // ours; hb-shape's in layout mode
  } cases[] = {
      {400, true, "A B"}, {649, true, "A B"}, {650, true, "A.alt B"}, {900, true, "A.alt B"}, {900, false, "A B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Weight) + (c.LayoutMode ? " layout" : " lookup order"));
    TVarTuple tuple;
    font.VariationAxes().SetTuple(tuple, TVarCoordinates{c.Weight});
    TBaseLayerInstance at;
    at.SetInstance(tuple);
    TGlyphRun run(&font);
    run.SetTraced(true);
    run.AddString("AB", at.Layer());
    run.Prepare(0);
    ASSERT_EQ(run.Count(), 1);
    TOpenTypeFeatureTagRecList tags;
    tags.Add(TOpenTypeFeatureTagRec(MakeOTTag("rvrn")));
    font.FeatureSet().ApplyToRun(*run.Items(0), tags, 0, c.LayoutMode);
    std::string glyphs;
    for (int32_t i = 0; i < run.Items(0)->Count(); ++i)
      glyphs += (i ? " " : "") + run.Items(0)->Items(i)->Glyph()->Name();
    EXPECT_EQ(glyphs, c.Glyphs);
    if (!c.LayoutMode) continue;
    testing::LayOutSingleLine(run);
    int status = -1;
    const std::vector<std::string> expected = testing::HarfBuzzCellsOf(
        path, *run.Items(0), "AB", "", "wght=" + std::to_string(static_cast<int>(c.Weight)), status);
    ASSERT_EQ(status, 0);
    ExpectCellsWithinAUnit(testing::SegmentCells(*run.Items(0)), expected);
  }
}

// Bengali words whose e and ai signs stand after the first syllable: no
// sign takes 'init' (only the first glyph of a word is offered it), so the
// glyphs are hb-shape's; their order is not, as pre-base signs are not
// moved.
TEST_F(ShapingFontsTest, BengaliSignsAfterTheFirstSyllableMatchHarfBuzzAsAMultiset) {
  const std::string path = kFonts + "noto/NotoSansBengali-Regular.ttf";
  const std::vector<uint8_t> file = testing::FileBytes(path);
  VC_REQUIRE(!file.empty(), ::vc::testing::DebianPackageOf(path), path);
  testing::TImport import;
  ASSERT_EQ(import.Run(file), "");
  TFontContainer& font = import.Font;
  // "mane kothake amader bolle", e and ai after a first syllable.
  const std::string text =
      "\xE0\xA6\xAE\xE0\xA6\xBE\xE0\xA6\xA8\xE0\xA7\x87 "
      "\xE0\xA6\x95\xE0\xA6\xA5\xE0\xA6\xBE\xE0\xA6\x95\xE0\xA7\x87 "
      "\xE0\xA6\x86\xE0\xA6\xAE\xE0\xA6\xBE\xE0\xA6\xA6\xE0\xA7\x87\xE0\xA6\xB0 "
      "\xE0\xA6\xAC\xE0\xA6\xB2\xE0\xA7\x88";
  TGlyphRun run(&font);
  run.SetTraced(true);
  run.AddString(text, font.LayerInstance().Layer());
  ASSERT_EQ(run.Count(), 1);
  testing::ShapeRun(run, font);
  std::vector<long> ours;
  for (int32_t i = 0; i < run.Items(0)->Count(); ++i) ours.push_back(run.Items(0)->Items(i)->Glyph()->GlyphIndex());
  const testing::TOracleResult oracle =
      testing::RunOracleCached("layout/oracle/shape_oracle.py", {path, "Beng", "ltr", "", "", text});
  ASSERT_EQ(oracle.Status, 0);
  std::vector<long> theirs;
  for (const std::string& line : oracle.Lines()) theirs.push_back(std::stol(line));
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  EXPECT_EQ(ours, theirs);
}

// The trace's actions under aNode as "number name", in tree order.
void CollectActions(const TOTLFDebugActions& aNode, std::vector<std::pair<int32_t, std::string>>& aActions) {
  for (int32_t i = 0; i < aNode.Count(); ++i) {
    const TOTLFDebugBase* node = aNode.Items(i);
    if (dynamic_cast<const TOTLFDebugActionBase*>(node)) aActions.emplace_back(node->InternalIndex(), node->DisplayName());
    if (const auto* group = dynamic_cast<const TOTLFDebugActions*>(node)) CollectActions(*group, aActions);
  }
}

// Shaping with a break point at node b applies exactly the actions that
// the full trace numbers b or lower; the nodes after b are ignored.
TEST_F(ShapingFontsTest, ABreakPointKeepsTheActionsUpToItsNode) {
  for (const TCase& c : {kCases[0], kCases[4]}) {
    const std::string path = kFonts + c.Font;
    SCOPED_TRACE(path);
    const std::vector<uint8_t> file = testing::FileBytes(path);
    if (file.empty()) continue;
    testing::TImport import;
    ASSERT_EQ(import.Run(file), "");
    TFontContainer& font = import.Font;
    TGlyphRun run(&font);
    run.SetTraced(true);
    const auto shape = [&](int32_t aBreak) {
      run.ClearAndInit(true);
      run.SetBreakPoint(aBreak);
      run.AddString(c.Text, font.LayerInstance().Layer());
      testing::ShapeRun(run, font);
      std::vector<std::pair<int32_t, std::string>> actions;
      CollectActions(run.DebugRoot(), actions);
      return actions;
    };
    const std::vector<std::pair<int32_t, std::string>> full = shape(-1);
    ASSERT_GT(full.size(), 5u);
    // Each action's number and the one before it, spread over the trace.
    std::vector<int32_t> breaks;
    const size_t stride = full.size() / 12 + 1;
    for (size_t i = 0; i < full.size(); i += stride) breaks.insert(breaks.end(), {full[i].first - 1, full[i].first});
    breaks.push_back(full.back().first);
    for (const int32_t at : breaks) {
      SCOPED_TRACE(at);
      std::vector<std::pair<int32_t, std::string>> expected;
      for (const auto& action : full)
        if (action.first <= at) expected.push_back(action);
      EXPECT_EQ(shape(at), expected);
      for (int32_t s = 0; s < run.Count(); ++s) {
        const TOTLFDebugData& trace = *run.Items(s)->DebugData();
        for (int32_t i = 0; i < trace.Count(); ++i) {
          if (trace.Items(i)->InternalIndex() > at) {
            EXPECT_EQ(trace.Items(i)->BreakPointState(), TBreakPointState::bpsIgnored);
          }
        }
      }
    }
  }
}

// A font whose GSUB or GPOS bytes were cut short or had bits flipped
// imports as far as it can and shapes, in both modes, without a memory or
// undefined-behaviour report (the sanitizers abort the test on one);
// shaping may raise an Exception, nothing else.
TEST_F(ShapingFontsTest, DamagedLayoutTablesShapeSafely) {
  const std::string path = kFonts + "dejavu/DejaVuSans.ttf";
  const std::vector<uint8_t> file = testing::FileBytes(path);
  VC_REQUIRE(!file.empty(), ::vc::testing::DebianPackageOf(path), path);
  const auto word = [&](size_t aAt) { return uint32_t{file[aAt]} << 8 | file[aAt + 1]; };
  const auto table = [&](const char* aTag, uint32_t& aOffset, uint32_t& aLength) {
    for (uint32_t i = 0; i < word(4); ++i) {
      const size_t record = 12 + 16 * size_t{i};
      if (std::string(file.begin() + static_cast<std::ptrdiff_t>(record), file.begin() + static_cast<std::ptrdiff_t>(record) + 4) != aTag) continue;
      aOffset = word(record + 8) << 16 | word(record + 10);
      aLength = word(record + 12) << 16 | word(record + 14);
      return true;
    }
    return false;
  };
  std::mt19937 random(76);
  for (const char* tag : {"GSUB", "GPOS"}) {
    uint32_t offset = 0, length = 0;
    ASSERT_TRUE(table(tag, offset, length)) << tag;
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(std::string(tag) + " round " + std::to_string(round));
      std::vector<uint8_t> damaged = file;
      if (round % 2 == 0) {
        // Cut: the rest of the table zeroed.
        const uint32_t keep = std::uniform_int_distribution<uint32_t>(0, length - 1)(random);
        std::fill(damaged.begin() + offset + keep, damaged.begin() + offset + length, 0);
      } else {
        for (int flip = 0; flip < 12; ++flip)
          damaged[offset + std::uniform_int_distribution<uint32_t>(0, length - 1)(random)] ^=
              static_cast<uint8_t>(1u << (random() % 8));
      }
      testing::TImport import;
      if (!import.Run(damaged).empty()) continue;
      TFontContainer& font = import.Font;
      for (const bool layoutMode : {true, false}) {
        TGlyphRun run(&font);
        run.SetTraced(true);
        run.AddString("Office affluent WAVE, cafe\xCC\x81 x\xCC\xA3\xCC\x81", font.LayerInstance().Layer());
        run.Prepare(2000);
        try {
          for (int32_t s = 0; s < run.Count(); ++s) {
            TOpenTypeFeatureTagRecList tags;
            tags.Add(TOpenTypeFeatureTagRec(MakeOTTag("liga")));
            tags.Add(TOpenTypeFeatureTagRec(MakeOTTag("kern")));
            font.FeatureSet().ApplyToRun(*run.Items(s), tags, 0, layoutMode);
          }
          testing::LayOutSingleLine(run);
        } catch (const Exception&) {
        }
      }
    }
  }
}

}  // namespace
}  // namespace vc
