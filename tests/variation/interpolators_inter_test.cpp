// The glyph interpolator on real masters: Inter's six masters (wght 100,
// 400, 900 x slnt 0, -10) of a few hundred simple and composite glyphs, as
// fontTools' instancer writes them (a committed fixture), built into layer
// stacks. The headers must have the regions of Inter's own gvar tuples and
// its deltas (within a unit: the masters are rounded), and the instances
// between the masters must equal the instancer's outlines and advances.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "interpolator_fixture.h"
#include "tuple_variations_fixture.h"
#include "../support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::ParsePointList;
using testing::SplitFields;
using testing::TOracleGlyph;

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

struct TFixtureGlyph {
  bool Composite = false;
  // A composite's single entry is its number of components, so the entries add up to the number of
  // items in either case.
  std::vector<int> Contours;  // points per contour, or {component count}
};

struct TFixtureLocation {
  TVarTuple Tuple;
  bool Master = false;
  std::string Name;
  // The points are in contour order, or one offset per component for a composite.
  std::map<int, std::pair<int, std::vector<TCoordinatePoint>>> Glyphs;  // index -> advance, points
};

struct TFixture {
  std::map<int, TFixtureGlyph> Glyphs;
  std::vector<TFixtureLocation> Locations;
};

// Reads space-separated lines by their first field: S gives a glyph's structure, L opens a
// location, and G gives a glyph's advance and points at the latest L, so the order of lines
// matters. A file that cannot be opened yields an empty fixture, which the size checks in SetUp
// turn into a failure.
TFixture LoadFixture() {
  TFixture f;
  std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/variation/inter-interpolation.txt");
  for (std::string line; std::getline(in, line);) {
    const auto p = SplitFields(line, ' ');
    if (p.empty()) continue;
    if (p[0] == "S") {
      TFixtureGlyph& g = f.Glyphs[std::stoi(p.at(1))];
      g.Composite = p.at(2) == "c";
      for (const std::string& n : SplitFields(p.at(3), ',')) g.Contours.push_back(std::stoi(n));
    } else if (p[0] == "L") {
      TFixtureLocation l;
      l.Tuple = TVarTuple{std::stod(p.at(3)), std::stod(p.at(4))};
      l.Master = p.at(5) == "M";
      l.Name = "wght " + p[1] + " slnt " + p[2];
      f.Locations.push_back(std::move(l));
    } else if (p[0] == "G" && !f.Locations.empty()) {
      f.Locations.back().Glyphs[std::stoi(p.at(1))] = {std::stoi(p.at(2)), ParsePointList(p.at(3))};
    }
  }
  return f;
}

class InterInterpolation : public testing::InterpolatorFixture {
protected:
  void SetUp() override {
    fixture = LoadFixture();
    ASSERT_GT(fixture.Glyphs.size(), 200u);
    // With six masters among them, 11 locations remain for comparing instances.
    ASSERT_EQ(fixture.Locations.size(), 17u);
    Axis("wght", 100, 400, 900);
    // The default is also the maximum, so normalized slant runs only from -1 to 0.
    Axis("slnt", -10, 0, 0);
    for (const TFixtureLocation& l : fixture.Locations) {
      if (!l.Master) continue;
      masterOf.push_back(l.Tuple.IsDefault() ? Default() : Master(l.Tuple));
      // These pointers lead into fixture.Locations, which must not grow or be replaced afterwards.
      // The entry at an index here belongs to the master at the same index in masterOf.
      masterLocations.push_back(&l);
    }
  }
  // aLayers holding one master layer per master with the glyph as the
  // fixture has it there.
  void BuildStack(TGlyphLayers& aLayers, int aGlyph) {
    const TFixtureGlyph& g = fixture.Glyphs.at(aGlyph);
    for (size_t m = 0; m < masterOf.size(); ++m) {
      TGlyphLayerMaster* layer = aLayers.AddMaster(masterOf[m]);
      const auto& [advance, points] = masterLocations[m]->Glyphs.at(aGlyph);
      TOutlineElements& elements = layer->Outline().Elements();
      if (g.Composite) {
        // Only the offsets matter here, because they are what varies in a composite; the
        // components are not tied to a glyph.
        for (const TCoordinatePoint& p : points) {
          TCompositeMember& member = elements.AddComponent()->Component();
          member.offsetX = p.X;
          member.offsetY = p.Y;
        }
      } else {
        // Runs on across the contours: with contours of 4 and 3 points, the second one starts at
        // point 4.
        size_t at = 0;
        for (int n : g.Contours) {
          auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
          // The same flag is passed for every point in every master, so the masters cannot
          // disagree about point types.
          for (int k = 0; k < n; ++k, ++at) contour->AddNewPointDouble(points.at(at).X, points.at(at).Y, true);
          elements.AddPath(std::move(contour));
        }
      }
      layer->Metrics().InitAW(advance);
    }
  }
  // The glyph's points (components: offsets) in aLayer.
  static std::vector<TCoordinatePoint> Items(TBaseGlyphLayer& aLayer) {
    std::vector<TCoordinatePoint> items = Points(aLayer);
    for (TCompositeMember* m : aLayer.Outline().Elements().OutlineComponents())
      items.push_back({m->offsetX, m->offsetY});
    return items;
  }

  TFixture fixture;
  std::vector<TFontMaster*> masterOf;
  std::vector<const TFixtureLocation*> masterLocations;
};

TEST_F(InterInterpolation, InstancesEqualTheInstancer) {
  int compared = 0, failures = 0;
  for (const auto& [index, glyph] : fixture.Glyphs) {
    TGlyphLayers layers(nullptr);
    BuildStack(layers, index);
    // A master left out as incompatible would make the comparisons below test something other than
    // the full set of masters.
    ASSERT_TRUE(layers.PrepareInterpolator()->IncompatibleMasters().empty()) << index;
    for (const TFixtureLocation& l : fixture.Locations) {
      if (l.Master) continue;
      TLayerInterpolated at(l.Tuple);
      auto instance = layers.InstanceNeededEx(&at);
      ASSERT_TRUE(instance->OwnsLayer());
      const auto& [advance, points] = l.Glyphs.at(index);
      // Rounded as a font stores them: the instancer rounds each region's
      // share, so exact values may stray a little beyond a unit.
      std::vector<TCoordinatePoint> ours = Items(*instance->Layer());
      for (TCoordinatePoint& p : ours) p = p.Round();
      // Has to stop the test on a mismatch, since the loop below indexes both lists by the same k.
      ASSERT_EQ(ours.size(), points.size()) << index;
      bool ok = std::abs(instance->Layer()->Metrics().IntValueAW() - advance) <= 1;
      for (size_t k = 0; k < ours.size(); ++k)
        ok = ok && std::fabs(ours[k].X - points[k].X) <= 1 && std::fabs(ours[k].Y - points[k].Y) <= 1;
      // Each failure is counted but only the first five are reported; the count check at the end
      // still catches the rest.
      if (!ok && ++failures <= 5) ADD_FAILURE() << "glyph " << index << " at " << l.Name;
      ++compared;
    }
  }
  EXPECT_EQ(failures, 0);
  // Guards against passing with nothing compared: more than 200 glyphs at 11 locations give over
  // 2200 comparisons.
  EXPECT_GT(compared, 2000);
}

TEST_F(InterInterpolation, HeadersMatchTheFontsVariations) {
  VC_REQUIRE_FILE(kInter);
  const auto dump = vc::testing::RunOracleCached("variation/oracle/gvar_dump.py", {kInter});
  ASSERT_EQ(dump.Status, 0);
  const std::vector<TOracleGlyph> glyphs = testing::ParseGvarDump(dump.Output);
  int headers = 0, failures = 0;
  for (const auto& [index, glyph] : fixture.Glyphs) {
    TGlyphLayers layers(nullptr);
    BuildStack(layers, index);
    const TTupleVariationHeaders& ours = layers.PrepareInterpolator()->TupleVariationHeaders();
    // The dump is indexed by the same glyph number that the fixture uses as its key.
    const TOracleGlyph& theirs = glyphs.at(size_t(index));
    const int items = glyph.Composite ? glyph.Contours.at(0) : [&] {
      int n = 0;
      for (int c : glyph.Contours) n += c;
      return n;
    }();
    std::vector<bool> matched(theirs.Headers.size(), false);
    for (int h = 0; h < ours.Count(); ++h) {
      const TTupleVariationHeader& our = *ours[h];
      size_t t = 0;
      // A header matches only if start, peak and end are all equal; a region with the right peak
      // but another extent counts as missing.
      while (t < theirs.Headers.size() && !(our.StartTuple().Equals(&theirs.Headers[t].Start) &&
                                            our.PeakTuple().Equals(&theirs.Headers[t].Peak) &&
                                            our.EndTuple().Equals(&theirs.Headers[t].End)))
        ++t;
      if (t == theirs.Headers.size()) {
        ADD_FAILURE() << "glyph " << index << ": no gvar tuple at " << our.PeakTuple().ToLogString();
        ++failures;
        continue;
      }
      matched[t] = true;
      ++headers;
      const std::vector<TCoordinatePoint>& deltas = theirs.Headers[t].Deltas;
      // The four phantom points follow the glyph's own items in gvar deltas: a glyph with 20
      // points has 24 deltas.
      ASSERT_EQ(our.Deltas().Count(), items + 4) << index;
      ASSERT_EQ(int(deltas.size()), items + 4) << index;
      // The second phantom point marks the right side of the advance, so its X delta is the change
      // in advance width: index 21 for a glyph with 20 points.
      bool ok = std::fabs(our.Deltas()[items + 1].delta.X - deltas[size_t(items + 1)].X) <= 1;
      for (int k = 0; k < items; ++k) {
        const TCoordinatePoint d = our.Deltas()[k].delta;
        ok = ok && std::fabs(d.X - deltas[size_t(k)].X) <= 1 && std::fabs(d.Y - deltas[size_t(k)].Y) <= 1;
      }
      if (!ok && ++failures <= 5) ADD_FAILURE() << "glyph " << index << ": deltas at " << our.PeakTuple().ToLogString();
    }
    // A tuple we dropped moves nothing by more than a unit.
    for (size_t t = 0; t < theirs.Headers.size(); ++t) {
      if (matched[t]) continue;
      // Looks at the points or offsets only, not at the phantom points, and counts a tuple once
      // however many of its points move.
      for (int k = 0; k < items; ++k)
        if (std::fabs(theirs.Headers[t].Deltas[size_t(k)].X) > 1 || std::fabs(theirs.Headers[t].Deltas[size_t(k)].Y) > 1) {
          if (++failures <= 5) ADD_FAILURE() << "glyph " << index << ": missing tuple " << t;
          break;
        }
    }
  }
  EXPECT_EQ(failures, 0);
  // Without this, a run in which no headers were produced could pass wherever the font's own
  // tuples are small.
  EXPECT_GT(headers, 500);
}

}  // namespace
}  // namespace vc
