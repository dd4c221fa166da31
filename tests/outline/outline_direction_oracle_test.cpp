// Contour directions of real fonts against FontForge's validation
// (tests/outline/oracle/outline_checks.py): the glyphs it flags as wrong
// are those we flag, and in simple glyphs the contours its correctDirection()
// reverses are the ones we list. Glyphs it finds self-intersecting are left
// out (it does not judge their direction). Then every contour of a few
// glyphs is reversed in turn and together, and our repair restores them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "geometry/coordinate_list.h"
#include "outline_test_support.h"
#include "support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::TTestOutline;

// The default value, with null Glyphs, is what a failed load returns; empty() is true for null
// JSON, which is how the tests notice the failure.
struct TFontGlyphs {
  TBezierCurve Kind = TBezierCurve::bcQuadraticTTF;
  nlohmann::json Glyphs;
};

// A kind of "c" selects cubic curves and anything else quadratic ones. A non-zero oracle status
// returns before the output is parsed.
TFontGlyphs LoadGlyphs(const std::string& aFont) {
  const auto result = vc::testing::RunOracleCached("outline/oracle/outline_checks.py", {"glyphs", aFont});
  if (result.Status != 0) return {};
  const nlohmann::json doc = nlohmann::json::parse(result.Output);
  return {doc["kind"] == "c" ? TBezierCurve::bcCubicCFF : TBezierCurve::bcQuadraticTTF, doc["glyphs"]};
}

// Each point is an array of x, y and an on-curve flag. The contours keep their order, so element
// indexes can be compared directly with the oracle's contour indexes.
void Fill(TOutlineElements& aList, TBezierCurve aKind, const nlohmann::json& aContours) {
  for (const auto& contour : aContours) {
    auto c = std::make_unique<TContour>(aKind);
    for (const auto& p : contour) c->AddNewPointDouble(p[0].get<double>(), p[1].get<double>(), p[2].get<bool>());
    aList.AddPath(std::move(c));
  }
}

// Returns element indexes in ascending order, because callers compare the vector as a whole with
// other index lists. The overlapping selection is required by the call but ignored here.
std::vector<int32_t> Wrong(TOutlineElements& aList) {
  TElementSelection wrong, overlapping;
  aList.CheckContourDirectionRounded(wrong, overlapping, 3);
  std::vector<int32_t> out;
  for (const auto& item : wrong.Items()) out.push_back(item.ElementIndex);
  std::sort(out.begin(), out.end());
  return out;
}

struct TDirectionFont {
  const char* Path;
  // Glyphs both FontForge and we must flag (wrong contours, mirrored components).
  std::vector<std::string> Flagged;
};

class DirectionOracle : public ::testing::TestWithParam<TDirectionFont> {};

// Disagreements are gathered over the whole font and asserted once, so a failure names every glyph
// concerned. Two levels are compared: whether a glyph is flagged at all and, where the oracle
// lists them, which contours are reversed.
TEST_P(DirectionOracle, WrongDirectionsMatchFontForge) {
  const std::string font = GetParam().Path;
  VC_REQUIRE_FILE(font);
  const TFontGlyphs data = LoadGlyphs(font);
  ASSERT_FALSE(data.Glyphs.empty()) << "the oracle failed on " << font;
  int judged = 0, perContour = 0;
  std::vector<std::string> flagged;
  std::vector<std::string> disagreements;
  for (const auto& g : data.Glyphs) {
    const int mask = g["ff"].get<int>();
    if (mask & 0x4) continue;  // FontForge does not judge directions there
    TTestOutline o(nullptr);
    Fill(o.Elements, data.Kind, g["c"]);
    const std::vector<int32_t> ours = Wrong(o.Elements);
    // Bit 0x8 is FontForge's wrong-direction flag. A mask of 0x8 is judged and counts as flagged,
    // while 0xC was already skipped above because it also has 0x4.
    const bool theirs = (mask & 0x8) != 0;
    ++judged;
    const std::string name = g["n"].get<std::string>();
    if (theirs && !ours.empty()) flagged.push_back(name);
    if (theirs != !ours.empty()) disagreements.push_back(name + (theirs ? " flagged by FontForge only" : " flagged by us only"));
    // A null "rev" means there is no list of contours to compare; the glyph has still been judged
    // as a whole above.
    if (g["rev"].is_null()) continue;
    const auto rev = g["rev"].get<std::vector<int32_t>>();
    ++perContour;
    // The comparison depends on order: ours is ascending, so {0, 2} matches but {2, 0} would not.
    if (rev != ours) disagreements.push_back(name + ": contours reversed by FontForge differ from ours");
  }
  EXPECT_TRUE(disagreements.empty()) << ::testing::PrintToString(disagreements);
  // These minimums keep the test from passing with hardly anything compared, for example if nearly
  // all glyphs were skipped.
  EXPECT_GT(judged, 100);
  EXPECT_GT(perContour, 50);
  // The named glyphs must be among those both sides flag; further agreed glyphs do not fail the
  // test.
  for (const std::string& name : GetParam().Flagged)
    EXPECT_NE(std::find(flagged.begin(), flagged.end(), name), flagged.end()) << name;
  RecordProperty("judged", judged);
  RecordProperty("flagged", int(flagged.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DirectionOracle,
    ::testing::Values(TDirectionFont{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {}},
                      TDirectionFont{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", {}},
                      TDirectionFont{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", {}},
                      TDirectionFont{"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                                     {"uni2035.ssty1", "uni2036.ssty1", "uni2037.ssty1"}},
                      TDirectionFont{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", {"uni0258"}},
                      TDirectionFont{"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", {}},
                      TDirectionFont{"/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf", {}}));

// Both expectations are exact, so another version of a font can change the count or the list
// without any change in the checks.
struct TIntersectionFont {
  const char* Path;
  int Flagged;  // glyphs both find intersecting
  // Glyphs FontForge flags because contours touch without crossing.
  std::vector<std::string> Touching;
};

class IntersectionOracle : public ::testing::TestWithParam<TIntersectionFont> {};

// Two points of a contour in a row on one spot.
bool HasRepeatedPoint(const nlohmann::json& aContours) {
  for (const auto& c : aContours)
    for (size_t i = 0; i < c.size(); ++i) {
      const auto& a = c[i];
      // The modulo pairs the last point with the first, so a contour that repeats its start point
      // at the end counts: with three points, index 2 is compared with index 0.
      const auto& b = c[(i + 1) % c.size()];
      // A one-point contour would be compared with itself, since (0 + 1) % 1 is 0, hence the size
      // condition.
      if (c.size() > 1 && a[0] == b[0] && a[1] == b[1]) return true;
    }
  return false;
}

// FontForge's intersection bit against our lists (glyphs decomposed). It
// also counts repeated points, duplicate contours (a dot placed twice) and
// contours that only touch, which are no intersections here: every glyph
// only it flags is one of those.
TEST_P(IntersectionOracle, IntersectingGlyphsMatchFontForge) {
  const std::string font = GetParam().Path;
  VC_REQUIRE_FILE(font);
  const TFontGlyphs data = LoadGlyphs(font);
  ASSERT_FALSE(data.Glyphs.empty());
  int both = 0;
  std::vector<std::string> onlyOurs, touching;
  for (const auto& g : data.Glyphs) {
    const bool theirs = (g["ff"].get<int>() & 0x4) != 0;
    TTestOutline o(nullptr);
    Fill(o.Elements, data.Kind, g["c"]);
    TElementSelection elements, components;
    TCoordinateList points;
    const bool ours = o.Elements.CheckIntersectingElements(elements, components, &points, nullptr);
    // The result must agree with both output lists: elements and points are filled exactly when an
    // intersection is reported.
    EXPECT_EQ(ours, elements.Count() > 0);
    EXPECT_EQ(ours, points.Count() > 0);
    both += theirs && ours;
    const std::string name = g["n"].get<std::string>();
    if (ours && !theirs) onlyOurs.push_back(name);
    TElementSelection duplicates;
    // Leaves only glyphs whose flag neither a repeated point nor a duplicate contour explains.
    // They are collected in font order and must equal the Touching list, order included.
    if (theirs && !ours && !HasRepeatedPoint(g["c"]) && !o.Elements.CheckDuplicateContours(duplicates))
      touching.push_back(name);
  }
  EXPECT_EQ(both, GetParam().Flagged);
  EXPECT_TRUE(onlyOurs.empty()) << ::testing::PrintToString(onlyOurs);
  EXPECT_EQ(touching, GetParam().Touching);
}

// A count of 0 is still a real check: with onlyOurs empty as well, our check may not report an
// intersection in any glyph of that font.
INSTANTIATE_TEST_SUITE_P(
    Fonts, IntersectionOracle,
    ::testing::Values(TIntersectionFont{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 79, {"shade"}},
                      TIntersectionFont{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 64, {}},
                      TIntersectionFont{"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", 0, {}},
                      TIntersectionFont{"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 969, {}}));

// Needs no FontForge verdict: the font's own contours are taken as correct, so the expected wrong
// list is exactly what the loop reversed.
TEST(DirectionRepair, EveryContourReversedInTurnAndTogetherIsFoundAndRestored) {
  struct Source {
    const char* Font;
    std::vector<std::string> Glyphs;
  };
  const Source sources[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {"o", "B", "eight"}},
      {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", {"o", "B"}},
  };
  int cases = 0;
  for (const Source& s : sources) {
    if (!::vc::testing::Installed(s.Font)) continue;
    const TFontGlyphs data = LoadGlyphs(s.Font);
    for (const auto& g : data.Glyphs) {
      const std::string name = g["n"].get<std::string>();
      if (std::find(s.Glyphs.begin(), s.Glyphs.end(), name) == s.Glyphs.end()) continue;
      const int32_t n = int32_t(g["c"].size());
      // With a single contour, reversing it alone and reversing all would be the same case.
      ASSERT_GE(n, 2) << name;
      // Each contour alone, then all of them (-1).
      for (int32_t k = -1; k < n; ++k) {
        TTestOutline original(nullptr), o(nullptr);
        Fill(original.Elements, data.Kind, g["c"]);
        Fill(o.Elements, data.Kind, g["c"]);
        // Filled with rising i, so it has the ascending order that Wrong() returns. For three
        // contours, k = 1 gives {1} and k = -1 gives {0, 1, 2}.
        std::vector<int32_t> expected;
        for (int32_t i = 0; i < n; ++i)
          if (k < 0 || i == k) {
            o.Elements[i]->ChangeContourDirection();
            expected.push_back(i);
          }
        EXPECT_EQ(Wrong(o.Elements), expected) << s.Font << " " << name << " " << k;
        // At least one contour was reversed in each case, so the repair must report a change.
        EXPECT_TRUE(o.Elements.CorrectContourDirections(0));
        EXPECT_TRUE(Wrong(o.Elements).empty());
        for (int32_t i = 0; i < n; ++i) {
          const TContour& now = o.Elements[i]->AsPath()->Contour();
          const TContour& was = original.Elements[i]->AsPath()->Contour();
          EXPECT_TRUE(now.Equals(was)) << name << " " << k << " contour " << i;
          EXPECT_EQ(now.ContourDirection(), was.ContourDirection()) << name << " " << k << " contour " << i;
        }
        ++cases;
      }
    }
  }
  // A glyph with n contours adds n + 1 cases, so two contours give three. Fonts that are not
  // installed are passed over silently above, and this minimum makes the test fail if too little
  // was left to run.
  EXPECT_GT(cases, 10);
}

}  // namespace
}  // namespace vc
