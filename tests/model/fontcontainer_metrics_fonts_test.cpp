// The font's calculated metrics, Unicode ranges, code pages and caret offsets
// on imported Debian fonts against what fontTools recomputes from the same
// files (oracle/recalc_dump.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/os2_unicode_ranges.h"
#include "model/code_pages_unit.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model_test_support.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuOblique = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
const std::string kNoto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const std::string kNotoItalic = "/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf";
const std::string kNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const std::string kNotoHebrew = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
const std::string kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
const std::string kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
const std::string kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// fontTools' values of one font, by the oracle's line kinds.
struct TRecalc {
  std::map<std::string, std::vector<int64_t>> Box;  // side: value, glyphs reaching it
  std::map<std::string, int64_t> Values;            // "maxp maxPoints", "hhea xMaxExtent", "avg"
  struct TBit {
    bool Set = false, Full = false;
    double Share = 0;
  };
  std::map<int, TBit> Bits;
  std::map<std::string, double> CodePages;
  bool HasCaret = false;
  int64_t Caret = 0;
};

TRecalc Oracle(const std::string& aFont) {
  const testing::TOracleResult run = testing::RunOracleCached("model/oracle/recalc_dump.py", {aFont, "0"});
  EXPECT_EQ(run.Status, 0) << aFont;
  TRecalc r;
  for (const std::string& line : run.Lines()) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "box") {
      std::string side;
      in >> side;
      for (int64_t v; in >> v;) r.Box[side].push_back(v);
    } else if (kind == "maxp" || kind == "hhea") {
      std::string field;
      int64_t v;
      in >> field >> v;
      r.Values[kind + " " + field] = v;
    } else if (kind == "usemetrics") {
      in >> r.Values["usemetrics"];
    } else if (kind == "avg") {
      int64_t sum, count;
      in >> sum >> count;
      r.Values["avg"] = count > 0 ? sum / count : 0;
    } else if (kind == "urange") {
      int bit, set, full;
      double share;
      in >> bit >> set >> full >> share;
      r.Bits[bit] = {set != 0, full != 0, share};
    } else if (kind == "codepage") {
      std::string name;
      double share;
      in >> name >> share;
      r.CodePages[name] = share;
    } else if (kind == "caret") {
      r.HasCaret = true;
      in >> r.Caret;
    }
  }
  return r;
}

class MetricsFonts : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  std::unique_ptr<TFontContainer> Import(const std::string& aFile) {
    auto font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    if (aFile.size() > 4 && aFile.substr(aFile.size() - 4) == ".ttc") {
      TMemoryStream stream;
      stream.LoadFromFile(aFile);
      stream.SetPosition(12);
      const uint32_t offset = ReadUInt32BE(stream);
      stream.SetPosition(offset);
      importer.ImportFromStream(stream, TImportContext::Normal);
    } else {
      importer.ImportFromFile(aFile);
    }
    return font;
  }
};

// maxp maxima, hhea extremes, the head box with the glyphs giving each side,
// and the average advance, at the default master.
TEST_F(MetricsFonts, CalculatedPropertiesMatchFontTools) {
  for (const std::string& file : {kDejaVu, kNoto, kInter}) {
    SCOPED_TRACE(file);
    const TRecalc expected = Oracle(file);
    std::unique_ptr<TFontContainer> font = Import(file);
    const TCalculatedProperties p = font->CalcCalculatedProperties(font->FontMasters().DefaultMaster());
    const std::vector<std::pair<std::string, int64_t>> values = {
        {"maxp maxPoints", p.MaxPoints},
        {"maxp maxContours", p.MaxContours},
        {"maxp maxCompositePoints", p.MaxCompositePoints},
        {"maxp maxCompositeContours", p.MaxCompositeContours},
        {"maxp maxComponentElements", p.MaxComponentElements},
        {"maxp maxComponentDepth", p.MaxComponentDepth},
        {"maxp maxSizeOfInstructions", p.MaxSizeOfInstructions},
        {"hhea advanceWidthMax", p.AdvanceWidthMax},
        {"hhea minLeftSideBearing", p.MinLeftSideBearing},
        {"hhea minRightSideBearing", p.MinRightSideBearing},
        {"hhea xMaxExtent", p.MaxXExtent},
        {"avg", p.AvgCharWidth}};
    for (const auto& [key, value] : values) EXPECT_EQ(value, expected.Values.at(key)) << key;
    EXPECT_EQ(p.AvgCharWidth, font->CalculateAvgCharWidth());

    const TBoundingBoxInfo& box = p.BoundingBoxInfo;
    const std::vector<std::tuple<std::string, double, int32_t>> sides = {
        {"xMin", box.BoundingBox.Left, box.xMinIndex},
        {"yMin", box.BoundingBox.Top, box.yMinIndex},
        {"xMax", box.BoundingBox.Right, box.xMaxIndex},
        {"yMax", box.BoundingBox.Bottom, box.yMaxIndex}};
    for (const auto& [side, value, index] : sides) {
      const std::vector<int64_t>& ft = expected.Box.at(side);
      EXPECT_EQ(std::lround(value), ft.at(0)) << side;
      EXPECT_NE(std::find(ft.begin() + 1, ft.end(), index), ft.end()) << side << " glyph " << index;
    }
  }
}

// Between Inter's masters (wght 550, slnt -5) the font box and the hhea
// extremes of the interpolated glyphs agree with fontTools' glyph set at that
// location drawn into control-bounds pens, within a unit of rounding.
TEST_F(MetricsFonts, CalculatedPropertiesAtALocationMatchFontTools) {
  const testing::TOracleResult run =
      testing::RunOracleCached("model/oracle/bounds_at_location.py", {kInter, "wght=550", "slnt=-5"});
  ASSERT_EQ(run.Status, 0);
  std::map<std::string, std::vector<int64_t>> expected;
  for (const std::string& line : run.Lines()) {
    std::istringstream in(line);
    std::string kind, field;
    in >> kind >> field;
    for (int64_t v; in >> v;) expected[field].push_back(v);
  }
  std::unique_ptr<TFontContainer> font = Import(kInter);
  TVarTuple tuple;
  for (int32_t i = 0; i < font->VariationAxes().Count(); ++i) {
    const TVariationAxis& axis = font->VariationAxes().Items(i);
    const double user = axis.AxisTag == TTag("wght") ? 550 : axis.AxisTag == TTag("slnt") ? -5 : axis.defaultValue;
    tuple.Add(axis.UserToNormalized(user));
  }
  ASSERT_EQ(tuple.Count(), 2);
  TLayerInterpolated location(tuple);
  const TCalculatedProperties p = font->CalcCalculatedProperties(&location);
  const std::vector<std::pair<std::string, int64_t>> values = {{"advanceWidthMax", p.AdvanceWidthMax},
                                                               {"minLeftSideBearing", p.MinLeftSideBearing},
                                                               {"minRightSideBearing", p.MinRightSideBearing},
                                                               {"xMaxExtent", p.MaxXExtent}};
  for (const auto& [key, value] : values) EXPECT_NEAR(value, expected.at(key).at(0), 1) << key;
  const TBoundingBoxInfo& box = p.BoundingBoxInfo;
  const std::vector<std::tuple<std::string, double, int32_t>> sides = {{"xMin", box.BoundingBox.Left, box.xMinIndex},
                                                                       {"yMin", box.BoundingBox.Top, box.yMinIndex},
                                                                       {"xMax", box.BoundingBox.Right, box.xMaxIndex},
                                                                       {"yMax", box.BoundingBox.Bottom, box.yMaxIndex}};
  for (const auto& [side, value, index] : sides) {
    const std::vector<int64_t>& ft = expected.at(side);
    EXPECT_NEAR(value, ft.at(0), 1) << side;
    EXPECT_NE(std::find(ft.begin() + 1, ft.end(), index), ft.end()) << side << " glyph " << index;
  }
  // Not the default master's values.
  const TCalculatedProperties atDefault = font->CalcCalculatedProperties(font->FontMasters().DefaultMaster());
  EXPECT_NE(atDefault.BoundingBoxInfo.BoundingBox.Right, box.BoundingBox.Right);
}

// On every bit whose blocks the font covers wholly or not at all the bits
// agree with fontTools' intersection; a bit fontTools sets from under 1% of
// each block stays clear here. Bits 0, 1, 57, 60 and 90 measure other code
// point ranges here (the printable Latin parts, non-BMP and private use
// characters), so they are checked by the unit tests.
TEST_F(MetricsFonts, UnicodeRangesMatchFontTools) {
  for (const std::string& file : {kDejaVu, kNoto, kNotoArabic, kInter, kCJK}) {
    SCOPED_TRACE(file);
    const TRecalc expected = Oracle(file);
    std::unique_ptr<TFontContainer> font = Import(file);
    const TUnicodeRanges ranges = font->CalculatedUnicodeRanges();
    const uint32_t words[4] = {ranges.Range1, ranges.Range2, ranges.Range3, ranges.Range4};
    int compared = 0;
    for (const auto& [bit, ft] : expected.Bits) {
      if (bit == 0 || bit == 1 || bit == 57 || bit == 60 || bit == 90) continue;
      const bool ours = (words[bit / 32] >> (bit % 32)) & 1u;
      if (bit == 38 && !((words[0] >> 7) & 1u)) {
        EXPECT_FALSE(ours);
        continue;
      }
      if (ft.Full) {
        EXPECT_EQ(ours, ft.Set) << "bit " << bit;
        ++compared;
      } else if (ft.Set && ft.Share < 0.01) {
        EXPECT_FALSE(ours) << "bit " << bit << " share " << ft.Share;
      }
    }
    EXPECT_GT(compared, 60);
  }
}

// A code page counts as supported from 82% of its repertoire (14% from
// 1,000 entries); where the font's share lies 5 points or more from the
// threshold, the answer agrees with the share of Python's codec repertoire.
TEST_F(MetricsFonts, CodePagesMatchCodecShares) {
  for (const std::string& file : {kDejaVu, kNoto, kNotoHebrew, kNotoArabic, kCJK}) {
    SCOPED_TRACE(file);
    const TRecalc expected = Oracle(file);
    std::unique_ptr<TFontContainer> font = Import(file);
    int supported = 0;
    for (const auto& [name, share] : expected.CodePages) {
      const double threshold = TCodePages::Repertoire(name).size() < 1000 ? 0.82 : 0.14;
      if (std::fabs(share - threshold) < 0.05) continue;
      const bool ours = TCodePages::IsCodePageSupported(name, *font);
      EXPECT_EQ(ours, share >= threshold) << name << " share " << share;
      supported += ours;
    }
    EXPECT_GT(supported, 0);
    // The calculated ranges hold the bits of these answers.
    font->AutoCalcCharRanges();
    EXPECT_TRUE(font->GlobalMetrics().fCodePageRange1 & 1u);
  }
}

// Half the side-bearing difference of "I" measured along the italic angle,
// computed by the import (the fonts store caret offset 0); 0 for upright
// fonts.
TEST_F(MetricsFonts, CaretOffsetsMatchFontTools) {
  for (const std::string& file : {kNotoItalic, kDejaVuOblique, kNoto}) {
    SCOPED_TRACE(file);
    const TRecalc expected = Oracle(file);
    std::unique_ptr<TFontContainer> font = Import(file);
    TFontMaster* master = font->FontMasters().DefaultMaster();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->Metrics().f_hcof, expected.HasCaret ? expected.Caret : 0);
  }
}

// The import's later steps: composites whose first component lends its
// metrics (USE_MY_METRICS) follow it by formula; ligatures take their
// calculated component counts.
TEST_F(MetricsFonts, ImportSetsMetricsFormulasAndLigatureCounts) {
  const TRecalc expected = Oracle(kDejaVu);
  std::unique_ptr<TFontContainer> font = Import(kDejaVu);
  int formulas = 0, ligatures = 0;
  for (TGlyphContainer* glyph : font->List()) {
    if (glyph->ExpressionAW() == "base()") {
      ++formulas;
      EXPECT_EQ(glyph->ExpressionLSB(), "base()");
      EXPECT_EQ(glyph->DefaultMetrics()->TargetAW(), TExpressionTarget::etGlyph);
    }
    if (glyph->OTType() == TGlyphOpenTypeType::gotLigature) {
      EXPECT_EQ(glyph->LigaCompCount(), glyph->LigaCompCountCalc()) << glyph->Name();
      ligatures += glyph->LigaCompCount() >= 2;
    }
  }
  // A composite whose formula would move it by half a unit or more (the
  // formula measures other boxes than the glyph's own side bearing) keeps
  // its metrics without one.
  EXPECT_LE(formulas, expected.Values.at("usemetrics"));
  EXPECT_GT(formulas, expected.Values.at("usemetrics") / 2);
  EXPECT_GT(ligatures, 0);
  TGlyphContainer* aacute = nullptr;
  ASSERT_TRUE(font->GlyphByCodepoint(0xE1, aacute));
  EXPECT_EQ(aacute->ExpressionAW(), "base()");
}

// Automatic glyph names by mode: never; always; automatic only for a
// TrueType font without PostScript glyph names.
TEST_F(MetricsFonts, ImportNamesGlyphsByMode) {
  const std::string folder = testing::MakeTempFolder("vc-post3");
  const std::string unnamed = folder + "/NotoSans-post3.ttf";
  ASSERT_EQ(testing::RunOracle("model/oracle/post_format3.py", {kNoto, unnamed}).Status, 0);
  auto names = [&](const std::string& aFile, TFixGlyphNames aMode) {
    TFontContainer font;
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(aMode);
    importer.ImportFromFile(aFile);
    std::vector<std::string> result;
    for (TGlyphContainer* glyph : font.List()) result.push_back(glyph->Name());
    return result;
  };
  const std::vector<std::string> kept = names(unnamed, TFixGlyphNames::fgnNever);
  const std::vector<std::string> automatic = names(unnamed, TFixGlyphNames::fgnAuto);
  ASSERT_EQ(kept.size(), automatic.size());
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "A"), 0);
  EXPECT_EQ(std::count(automatic.begin(), automatic.end(), "A"), 1);
  EXPECT_EQ(std::set<std::string>(automatic.begin(), automatic.end()).size(), automatic.size());
  EXPECT_EQ(names(kDejaVu, TFixGlyphNames::fgnAuto), names(kDejaVu, TFixGlyphNames::fgnNever));
  const std::vector<std::string> always = names(kDejaVu, TFixGlyphNames::fgnAlways);
  EXPECT_EQ(std::set<std::string>(always.begin(), always.end()).size(), always.size());
  std::filesystem::remove_all(folder);
}

// The suggested additional metrics keep the sign conventions of the fonts'
// own OS/2 values: subscripts below the baseline (positive y offset),
// superscripts above, and in an italic font a subscript moves left and a
// superscript right.
TEST_F(MetricsFonts, AdditionalMetricsFollowTheFontsSigns) {
  for (const std::string& file : {kNoto, kNotoItalic, kCantarell}) {
    SCOPED_TRACE(file);
    std::unique_ptr<TFontContainer> font = Import(file);
    TFontMaster* master = font->FontMasters().DefaultMaster();
    ASSERT_NE(master, nullptr);
    const int32_t storedSub = master->Metrics().f_sbyo, storedSuper = master->Metrics().f_spyo;
    font->AutoCalcAdditionalMetrics();
    const TVariationMetrics& m = master->Metrics();
    auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(m.f_sbyo), sign(storedSub)) << m.f_sbyo << " vs " << storedSub;
    EXPECT_EQ(sign(m.f_spyo), sign(storedSuper)) << m.f_spyo << " vs " << storedSuper;
    EXPECT_GT(m.f_sbyo, 0);
    EXPECT_GT(m.f_spyo, 0);
    if (file == kNotoItalic) {
      EXPECT_LT(m.f_sbxo, 0);
      EXPECT_GT(m.f_spxo, 0);
    } else {
      EXPECT_EQ(m.f_sbxo, 0);
      EXPECT_EQ(m.f_spxo, 0);
    }
    EXPECT_GT(m.f_strs, 0);
    EXPECT_GT(m.f_unds, 0);
    EXPECT_LT(m.f_undo, 0);
  }
}

// Production names read back by fontTools' AGL rules: a mapped glyph's name
// gives its preferred code point (but 0, 13 and private use, which take
// other names); an unmapped glyph whose name's parts all read as code
// points outside private use keeps that sequence and its suffixes. Every
// name is a valid PostScript name.
TEST_F(MetricsFonts, ReleaseNamesReadBackWithFontTools) {
  const std::string folder = testing::MakeTempFolder("vc-agl");
  for (const std::string& file : {kDejaVu, kNoto}) {
    SCOPED_TRACE(file);
    std::unique_ptr<TFontContainer> font = Import(file);
    struct TEntry {
      TGlyphContainer* Glyph;
      std::string Release;
      size_t ReleaseLine, NameLine, FirstPartLine, PartCount;
    };
    std::vector<TEntry> entries;
    std::vector<std::string> lines;
    for (TGlyphContainer* glyph : font->List()) {
      TEntry e{glyph, glyph->ReleaseName(), lines.size(), 0, 0, 0};
      lines.push_back(e.Release);
      if (!glyph->IsMapped()) {
        const std::string base = glyph->Name().substr(0, glyph->Name().find('.'));
        e.NameLine = lines.size();
        lines.push_back(base);
        e.FirstPartLine = lines.size();
        const TComplexGlyphName parts(base);
        for (const std::string& part : parts.Ligatures()) lines.push_back(part);
        e.PartCount = lines.size() - e.FirstPartLine;
      }
      entries.push_back(e);
    }
    const std::string list = folder + "/names.txt";
    {
      std::ofstream out(list);
      for (const std::string& line : lines) out << line << "\n";
    }
    const testing::TOracleResult run = testing::RunOracle("model/oracle/agl_to_unicode.py", {list});
    ASSERT_EQ(run.Status, 0);
    std::vector<std::vector<int32_t>> read(lines.size());
    for (const std::string& line : run.Lines()) {
      std::istringstream in(line);
      size_t number;
      in >> number;
      ASSERT_LT(number, read.size());
      for (std::string hex; in >> hex;)
        if (hex != "-") read[number].push_back(static_cast<int32_t>(std::stol(hex, nullptr, 16)));
    }
    auto privateUse = [](int32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000; };
    int mapped = 0, sequences = 0;
    for (const TEntry& e : entries) {
      const std::string& name = e.Glyph->Name();
      EXPECT_FALSE(e.Release.empty()) << name;
      EXPECT_EQ(ValidPostScriptName(e.Release), e.Release) << name;
      if (e.Glyph->IsMapped()) {
        const int32_t p = e.Glyph->PreferredCodePoint();
        if (p == 0 || p == 13 || privateUse(p)) continue;
        EXPECT_EQ(read[e.ReleaseLine], std::vector<int32_t>{p}) << name << " as " << e.Release;
        ++mapped;
        continue;
      }
      bool resolves = e.PartCount > 0;
      for (size_t k = 0; k < e.PartCount; ++k) {
        const std::vector<int32_t>& part = read[e.FirstPartLine + k];
        resolves = resolves && part.size() == 1 && !privateUse(part[0]);
      }
      if (!resolves) continue;
      EXPECT_EQ(read[e.ReleaseLine], read[e.NameLine]) << name << " as " << e.Release;
      const size_t dot = name.find('.');
      if (dot != std::string::npos && dot > 0) {
        EXPECT_EQ(e.Release.substr(e.Release.size() - std::min(e.Release.size(), name.size() - dot)),
                  name.substr(dot))
            << name << " as " << e.Release;
      }
      ++sequences;
    }
    EXPECT_GT(mapped, 2000);
    EXPECT_GT(sequences, 50);
  }
  std::filesystem::remove_all(folder);
}

// The block table equals fontTools' apart from the bits measured otherwise
// here: 0 and 1 (the printable parts of their blocks), 57 (every code point
// outside the BMP instead of the surrogates that encode them), 60 and 90
// (private use: the same blocks, planes 15 and 16 to their ends).
TEST(OS2UnicodeRanges, TableMatchesFontTools) {
  const testing::TOracleResult run = testing::RunOracle("model/oracle/os2_unicode_ranges.py", {});
  ASSERT_EQ(run.Status, 0);
  std::set<std::tuple<int, uint32_t, uint32_t>> expected, ours;
  for (const std::string& line : run.Lines()) {
    std::istringstream in(line);
    int bit;
    uint32_t first, last;
    in >> bit >> first >> last;
    if (bit != 0 && bit != 1 && bit != 57 && bit != 90) expected.emplace(bit, first, last);
  }
  for (const TOS2UnicodeBlock& b : kOS2UnicodeBlocks)
    if (b.Bit != 0 && b.Bit != 1 && b.Bit != 57 && b.Bit != 90) ours.emplace(b.Bit, b.First, b.Last);
  EXPECT_EQ(ours, expected);
  const std::vector<std::tuple<int, uint32_t, uint32_t>> particular = {
      {0, 0x20, 0x7E}, {1, 0xA0, 0xFF}, {57, 0x10000, 0x10FFFF}, {90, 0xF0000, 0xFFFFF}, {90, 0x100000, 0x10FFFF}};
  std::vector<std::tuple<int, uint32_t, uint32_t>> found;
  for (const TOS2UnicodeBlock& b : kOS2UnicodeBlocks)
    if (b.Bit == 0 || b.Bit == 1 || b.Bit == 57 || b.Bit == 90) found.emplace_back(b.Bit, b.First, b.Last);
  EXPECT_EQ(found, particular);
}

}  // namespace
}  // namespace vc
