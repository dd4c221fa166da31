// Real glyph files: UFOs written by ufoLib2 from subsets of DejaVu Sans
// (TrueType, composites) and Cantarell (CFF) by tests/sources/oracle/
// make_ufo.py, read through the glyph readers into a font; the font's dump
// must equal what ufoLib2 reads from the same files (dump_ufo.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "sources/ufo_test_support.h"
#include "support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

// Our font in the oracle's form: per glyph its advance, code points,
// contours (then components) and anchors, named back by the UFO rules.
std::vector<std::string> OracleForm(TFontContainer& aFont, int32_t& aQuadratic, int32_t& aCubic) {
  // The two counters are added to and not reset, so the caller has to start them at 0. They count
  // contours by curve kind; components are in neither.
  std::vector<std::string> lines;
  TOpenTypeFeatureSet& set = aFont.FeatureSet();
  const auto g = [](double v) { return SafeFormat("%g", {v}); };
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    TGlyphContainer& glyph = *aFont.Items(i);
    TGlyphLayerMaster* layer = glyph.Layers()->DefaultMaster();
    lines.push_back("glyph " + glyph.GlyphName() + " aw=" + std::to_string(layer->Metrics().IntValueAW()));
    for (int32_t c = 0; c < glyph.CodePoints().Count(); ++c)
      lines.push_back(SafeFormat("  unicode %.4X", {glyph.CodePoints()[c]}));
    const TOutlineElements& elements = layer->Outline().Elements();
    // Components are collected apart and appended after the loop, because the expected form lists
    // the contours first, whatever the order of the elements in the glyph.
    std::vector<std::string> components;
    for (int32_t e = 0; e < elements.Count(); ++e) {
      if (TOutlinePath* path = elements[e]->AsPath()) {
        const TContour& c = path->Contour();
        (c.BezierCurve() == TBezierCurve::bcCubicCFF ? aCubic : aQuadratic) += 1;
        std::string line = std::string("  contour ") + (c.Closed() ? "closed:" : "open:");
        // The casts cut off any fraction, so this form compares whole units only.
        for (int32_t p = 0; p < c.Count(); ++p)
          line += SafeFormat(" %d,%d,%s", {static_cast<int64_t>(c[p]->Coordinate.X),
                                            static_cast<int64_t>(c[p]->Coordinate.Y), c[p]->OnCurve ? "on" : "off"});
        lines.push_back(line);
      } else if (TOutlineComponent* component = elements[e]->AsComponent()) {
        const TCompositeMember& m = component->Component();
        // Writes the four matrix values and then the offset. An unscaled component moved by 50
        // ends in "1,0,0,1,50,0".
        components.push_back("  component " + m.GetGlyph()->GlyphName() + " " + g(m.xScale) + "," + g(m.scale01) +
                             "," + g(m.scale10) + "," + g(m.yScale) + "," + g(m.offsetX) + "," + g(m.offsetY));
      }
    }
    lines.insert(lines.end(), components.begin(), components.end());
    std::vector<std::tuple<std::string, int, int>> anchors;
    // Looks up each anchor class twice, as base and as mark, since one glyph can have both. A mark
    // anchor gets its leading underscore back, so class top gives "top" or "_top".
    for (int32_t a = 0; a < set.AnchorClasses().Count(); ++a)
      for (const bool mark : {false, true})
        if (const TOTGPOSAnchor* anchor =
                set.Anchors().FindAnchor(&glyph, set.AnchorClasses().Items(a), mark, 0, nullptr))
          anchors.emplace_back((mark ? "_" : "") + set.AnchorClasses().Items(a)->Name(), anchor->XCoord(),
                               anchor->YCoord());
    // Anchors are found in the order of the font's classes, which need not be that of the dump.
    // Sorting the tuples by name, then x, then y gives a fixed order, with "_top" before "top".
    std::sort(anchors.begin(), anchors.end());
    for (const auto& [name, x, y] : anchors) lines.push_back(SafeFormat("  anchor %s %d,%d", {name, x, y}));
  }
  return lines;
}

// Cubic is the curve kind that every contour of the font must have after reading.
struct TOracleFont {
  const char* Name;
  const char* Path;
  bool Cubic;
};

class GlifOracle : public ::testing::TestWithParam<TOracleFont> {};

TEST_P(GlifOracle, ReadsAsUfoLib2) {
  const TOracleFont& font = GetParam();
  VC_REQUIRE_FILE(font.Path);
  testing::TUFOFixture f;
  const std::string ufo = f.Ufo();
  ASSERT_EQ(testing::RunOracle("sources/oracle/make_ufo.py", {font.Path, ufo, "300"}).Status, 0);
  const testing::TOracleResult dump = testing::RunOracle("sources/oracle/dump_ufo.py", {ufo});
  ASSERT_EQ(dump.Status, 0);
  std::vector<std::string> names, paths, expected;
  for (const std::string& line : dump.Lines()) {
    // The dump mixes two kinds of line. Those that begin with "file " tell which glyph is in which
    // file and become the reader's input; the rest are the expected result, kept in order.
    if (line.rfind("file ", 0) == 0) {
      // Skips the five characters of "file " and splits at white space, so neither name may
      // contain a space.
      std::istringstream in(line.substr(5));
      std::string name, file;
      in >> name >> file;
      names.push_back(name);
      paths.push_back(ufo + "/glyphs/" + file);
    } else {
      expected.push_back(line);
    }
  }
  // Keeps the comparison from passing on a nearly empty dump, where both sides would agree on
  // almost nothing.
  ASSERT_GT(names.size(), 250u);
  f.ImportGlyphFiles(names, paths);
  int32_t quadratic = 0, cubic = 0;
  // This call also fills the two counters, so it has to come before the checks on them.
  EXPECT_EQ(OracleForm(f.font, quadratic, cubic), expected);
  EXPECT_TRUE(f.importer.Warnings().empty());
  EXPECT_EQ(f.importer.FontWasCFF(), font.Cubic);
  // The matching counter must be above 0 and the other exactly 0, which shows that no contour was
  // converted or labelled with the wrong kind.
  EXPECT_GT(font.Cubic ? cubic : quadratic, 0);
  EXPECT_EQ(font.Cubic ? quadratic : cubic, 0);
}

// One TrueType and one CFF font, so both curve kinds go through the same comparison.
INSTANTIATE_TEST_SUITE_P(Fonts, GlifOracle,
                         ::testing::Values(TOracleFont{"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false},
                                           TOracleFont{"Cantarell", "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
                                                       true}),
                         [](const ::testing::TestParamInfo<TOracleFont>& aInfo) { return aInfo.param.Name; });

}  // namespace
}  // namespace vc
