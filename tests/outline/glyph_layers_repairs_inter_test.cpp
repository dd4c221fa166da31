// Kink repair and curve conversion across Inter's masters (wght 100, 400,
// 900 and wght 400 at slnt -10, made by fontTools' instancer in
// tests/outline/oracle/inter_masters.py): the default master never moves,
// every kept move lowers the pair's worst interpolated turn by half a
// degree or more, and the masters stay compatible; converting to cubic and
// back keeps every master's structure equal to the others'.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "model/fontcontainer.h"
#include "outline/kink_helpers.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "support/requires.h"

namespace vc {
namespace {

constexpr const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
// The oracle's masters in order, as normalised (wght, slnt) locations; the
// second is the default.
const TVarTuple kLocations[] = {{-1, 0}, {0, 0}, {1, 0}, {0, -1}};
// Indexes kLocations, fMasters and the oracle's "data" array alike, so the three must keep the
// same order.
constexpr size_t kDefault = 1;

struct TPoint {
  double X, Y;
  bool On;
};
using TGlyphPoints = std::vector<std::vector<TPoint>>;

// Copies the coordinates out of the outline, so a result taken before a repair or conversion still
// shows the old points afterwards.
TGlyphPoints PointsOf(TOutlineBase& aOutline) {
  TGlyphPoints result;
  for (const TContour* c : aOutline.Elements().OutlineContours()) {
    result.emplace_back();
    for (int32_t i = 0; i < c->Count(); ++i)
      result.back().push_back({(*c)[i]->Coordinate.X, (*c)[i]->Coordinate.Y, (*c)[i]->OnCurve});
  }
  return result;
}

class InterRepairs : public ::testing::Test {
protected:
  // Runs the oracle once for all tests of the fixture. When the font is absent or the script
  // fails, doc stays null, and SetUp's requirement on doc deals with that before a test reads it.
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kInter)) return;
    const auto result = testing::RunOracleCached("outline/oracle/inter_masters.py", {kInter});
    if (result.Status != 0) return;
    doc = new nlohmann::json(nlohmann::json::parse(result.Output));
  }
  static void TearDownTestSuite() {
    delete doc;
    doc = nullptr;
  }
  void SetUp() override {
    VC_REQUIRE(doc, "fonts-inter-variable", "Inter");
    testing::EnsureReferenceData();
    // A switch outside the fixture's own font, so TearDown turns it on again for the tests that
    // follow.
    TGarbageCollector::SetActive(false);
    // The axes are added in the order of the tuples in kLocations: {0, -1} means slnt at -1 only
    // because wght comes first.
    for (const char* tag : {"wght", "slnt"}) {
      TVariationAxis* axis = fFont.VariationAxes().AddVariationAxis(-1);
      axis->InitByTag(tag);
    }
    fFont.VariationAxes().RebuildIds();
    // One master is pushed per step, which makes fMasters[m] the master of the oracle's data[m].
    for (size_t m = 0; m < 4; ++m)
      fMasters.push_back(m == kDefault ? fFont.FontMasters().AddDefault()
                                       : fFont.FontMasters().AddMasterAt(kLocations[m], false));
    fFont.FontMasters().SetDefaultMaster(fMasters[kDefault]);
    // This update stays open through the whole test; TearDown closes it, along with further ones
    // that a failed assertion may have left open.
    fFont.BeginUpdate();
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  // A glyph whose four master layers hold the oracle's contours; null for a
  // composite.
  TGlyphContainer* Glyph(const std::string& aName) {
    // All four masters are checked before a glyph is added, so a composite leaves no half-filled
    // glyph in the font. A name absent from a master also ends here, since indexing the JSON then
    // yields null, which contains nothing.
    for (size_t m = 0; m < 4; ++m)
      if (!(*doc)["data"][m][aName].contains("c")) return nullptr;
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    for (size_t m = 0; m < 4; ++m) {
      TOutlineElements& elements = g->Layers()->ForceMaster(fMasters[m], false)->Outline().Elements();
      for (const auto& contour : (*doc)["data"][m][aName]["c"]) {
        auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
        for (const auto& p : contour) c->AddNewPointDouble(p[0].get<double>(), p[1].get<double>(), p[2].get<bool>());
        elements.AddPath(std::move(c));
      }
    }
    return g;
  }
  TOutlineBase& OutlineOf(TGlyphContainer* aGlyph, size_t aMaster) {
    return aGlyph->Layers()->FindByMaster(fMasters[aMaster])->Outline();
  }

  static nlohmann::json* doc;
  TFontContainer fFont;
  std::vector<TFontMaster*> fMasters;
};

nlohmann::json* InterRepairs::doc = nullptr;

// Takes a copy of every master's points, lets FixKinks change the glyph, and compares point by
// point. Each changed point is then judged by the turn angle at its index, before against after,
// in the pair of its master and the default.
TEST_F(InterRepairs, FixKinksKeepsOnlyImprovingMoves) {
  int fixed = 0, moves = 0;
  for (const auto& nameJson : (*doc)["glyphs"]) {
    const std::string name = nameJson.get<std::string>();
    TGlyphContainer* g = Glyph(name);
    if (!g) continue;
    std::vector<TGlyphPoints> before;
    for (size_t m = 0; m < 4; ++m) before.push_back(PointsOf(OutlineOf(g, m)));
    if (!g->Layers()->FixKinks()) {
      // Without a repair the masters are checked for their number of contours alone.
      for (size_t m = 0; m < 4; ++m) ASSERT_EQ(PointsOf(OutlineOf(g, m)).size(), before[m].size()) << name;
      continue;
    }
    ++fixed;
    EXPECT_TRUE(OutlineOf(g, kDefault).Elements().Compatible(OutlineOf(g, 0).Elements()).Empty()) << name;
    for (size_t m = 0; m < 4; ++m) {
      const TGlyphPoints after = PointsOf(OutlineOf(g, m));
      ASSERT_EQ(after.size(), before[m].size()) << name;
      for (size_t c = 0; c < after.size(); ++c)
        for (size_t k = 0; k < after[c].size(); ++k) {
          // Exact comparison is right here: a point that was left alone keeps its coordinates bit
          // for bit, so even a tiny difference counts as a move.
          if (after[c][k].X == before[m][c][k].X && after[c][k].Y == before[m][c][k].Y) continue;
          ASSERT_NE(m, kDefault) << name << ": the default master moved";
          ++moves;
          // The move lowered the worst turn between this master and the
          // default (its only adjacent nearer master).
          const TContour* mine = OutlineOf(g, m).Elements().OutlineContours()[static_cast<int32_t>(c)];
          const TContour* base = OutlineOf(g, kDefault).Elements().OutlineContours()[static_cast<int32_t>(c)];
          // The outline already holds the moved points, so the earlier contour is rebuilt from the
          // copy to measure its angle.
          TContour original(TBezierCurve::bcQuadraticTTF);
          for (const TPoint& p : before[m][c]) original.AddNewPointDouble(p.X, p.Y, p.On);
          // The copied points do not tell whether the contour was closed, and that matters: an end
          // point of an open contour measures as a turn of 0.
          original.SetClosed(mine->Closed());
          // A turn of 3 degrees before must be at most 2.5 now, with 1e-9 allowed for rounding.
          // The contour measured carries all of its moves, so a neighbour that moved too has its
          // effect on the result.
          EXPECT_LE(MaxInterpolatedKinkAngle(base, mine, static_cast<int32_t>(k)),
                    MaxInterpolatedKinkAngle(base, &original, static_cast<int32_t>(k)) - 0.5 + 1e-9)
              << name << " master " << m << " point " << k;
        }
    }
  }
  // Inter's masters are drawn with care: few nodes need the repair.
  EXPECT_GT(fixed, 0);
  // Guards the checks in the loop, which would pass unnoticed if FixKinks reported success without
  // moving a point.
  EXPECT_GT(moves, 0);
}

// Converts each glyph to cubic and back, testing the masters against the default after both steps.
// The results are compared with one another and not with the source, as a round trip may change
// the number of points.
TEST_F(InterRepairs, CubicAndBackKeepsTheMastersCompatible) {
  int converted = 0;
  for (const auto& nameJson : (*doc)["glyphs"]) {
    const std::string name = nameJson.get<std::string>();
    TGlyphContainer* g = Glyph(name);
    // Composites and glyphs with no outline elements have nothing to convert and are left out of
    // the count.
    if (!g || OutlineOf(g, kDefault).Elements().Count() == 0) continue;
    g->ForceCubicBezierCurves();
    for (size_t m = 0; m < 4; ++m)
      ASSERT_TRUE(OutlineOf(g, m).Elements().Compatible(OutlineOf(g, kDefault).Elements()).Empty())
          << name << " cubic, master " << m;
    g->ForceQuadraticBezierCurves();
    // Taken after the second conversion, so it describes the structure that the other masters must
    // now share.
    const TGlyphPoints main = PointsOf(OutlineOf(g, kDefault));
    for (size_t m = 0; m < 4; ++m) {
      ASSERT_TRUE(OutlineOf(g, m).Elements().Compatible(OutlineOf(g, kDefault).Elements()).Empty())
          << name << " quadratic, master " << m;
      const TGlyphPoints points = PointsOf(OutlineOf(g, m));
      ASSERT_EQ(points.size(), main.size()) << name;
      for (size_t c = 0; c < points.size(); ++c) {
        ASSERT_EQ(points[c].size(), main[c].size()) << name << " master " << m << " contour " << c;
        // Only the on-curve flags have to agree; coordinates differ between masters by design.
        for (size_t k = 0; k < points[c].size(); ++k) ASSERT_EQ(points[c][k].On, main[c][k].On) << name;
      }
    }
    ++converted;
  }
  // Keeps the test from passing on a handful of glyphs, should the loop skip most of them.
  EXPECT_GT(converted, 1000);
}

}  // namespace
}  // namespace vc
