// Overlap removal on every simple glyph of DejaVu Sans Bold: a glyph whose
// contours neither overlap nor touch must come back contour for contour
// (the same cyclic point sequences, up to on-curve points on a straight line
// between two on-curve neighbours, which the merge trims). The glyphs that
// differ, with the reason, are listed in oracle/dejavu_bold_merge_differences.txt.
// Outlines come from oracle/dejavu_glyph_contours.py (fontTools).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/region_oracle.h"
#include "merge_test_areas.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "tools/merge/qm_merge_vl_operation.h"

namespace vc {
namespace {

using json = nlohmann::json;

const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Runs an oracle script and returns its standard output as JSON. aArgs goes into the shell command
// as it is, so a caller puts its own quotes around a path. A pipe that does not open, a non-zero
// exit status or no output at all gives a null value, which the tests check with is_null(); output
// that is not JSON makes json::parse throw.
json RunScript(const std::string& aArgs, const char* aScript = "dejavu_glyph_contours.py") {
  const std::string cmd = std::string("/usr/bin/python3 '") + VC_SOURCE_DIR + "/tests/tools/oracle/" + aScript + "' " + aArgs;
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Output of a script that ended with an error is dropped, so a list cut off half-way is
    // neither parsed nor compared.
    if (pclose(p) != 0) out.clear();
  }
  return out.empty() ? json() : json::parse(out);
}

// A point held by value, so that a sequence taken before the merge outlives the contour it was
// read from.
struct TPt {
  double X, Y;
  bool On;
};
using TSeq = std::vector<TPt>;

// Drops repeated points and on-curve points on a straight line between two
// on-curve neighbours, until none is left.
TSeq Normalise(TSeq s) {
  // Each removal gives two points new neighbours, so passes repeat until one changes nothing. The
  // size checks stop at two points, below which there is no triple to judge.
  bool changed = true;
  while (changed && s.size() > 2) {
    changed = false;
    for (size_t i = 0; i < s.size() && s.size() > 2; ++i) {
      const TPt& a = s[(i + s.size() - 1) % s.size()];
      const TPt& b = s[i];
      const TPt& c = s[(i + 1) % s.size()];
      // The comparison is with the next point, so the last of a run of equal points stays. An
      // on-curve and an off-curve point at the same place are not a repeat.
      const bool repeat = b.X == c.X && b.Y == c.Y && b.On == c.On;
      // The cross product of the two edges is compared with zero exactly. With (0,0), (5,0),
      // (10,0) it is 5*0 - 0*5 = 0 and the middle point goes; a point where the outline doubles
      // back, as in (0,0), (10,0), (5,0), gives 0 too.
      const bool straight = a.On && b.On && c.On && (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X) == 0;
      if (repeat || straight) {
        s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        // The next point has moved into slot i and must be looked at as well. At i = 0 the
        // unsigned index wraps round and the loop's ++i brings it back to 0.
        --i;
      }
    }
  }
  return s;
}

// Tries each starting offset r of b against a, since the merge may start a contour at another
// point. A B C matches C A B at r = 1. The direction counts: the same points in reverse order do
// not match in general.
bool SameCyclic(const TSeq& a, const TSeq& b) {
  if (a.size() != b.size()) return false;
  const size_t n = a.size();
  auto same = [](const TPt& p, const TPt& q) {
    return p.On == q.On && std::fabs(p.X - q.X) <= 1e-6 && std::fabs(p.Y - q.Y) <= 1e-6;
  };
  for (size_t r = 0; r < n; ++r) {
    size_t k = 0;
    while (k < n && same(a[k], b[(k + r) % n])) ++k;
    if (k == n) return true;
  }
  return n == 0;
}

// Inputs and outputs both pass through here, so points that Normalise trims cannot make the two
// sides differ.
TSeq SeqOf(const TContour& c) {
  TSeq s;
  for (int32_t i = 0; i < c.Count(); ++i) s.push_back({c[i]->Coordinate.X, c[i]->Coordinate.Y, c[i]->OnCurve});
  return Normalise(s);
}

// The signed area of a contour's flattening (clockwise negative).
double SignedArea(const TContour& aContour) {
  const std::vector<TContour*> one{const_cast<TContour*>(&aContour)};
  // Only the first flattened contour is read, as just one was passed in. A contour that flattens
  // to nothing counts as zero area.
  const oracle::TFlatShape shape = oracle::FlattenContours(one);
  return shape.empty() ? 0 : oracle::SignedArea2(shape[0]) / 2;
}

// Reads the list into a map from glyph name to reason. A file that cannot be opened gives an empty
// map, and then each glyph that differs fails the test.
std::map<std::string, std::string> KnownDifferences() {
  std::map<std::string, std::string> known;
  std::ifstream in(std::string(VC_SOURCE_DIR) + "/tests/tools/oracle/dejavu_bold_merge_differences.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t sp = line.find(' ');
    // The name ends at the first space and the rest of the line is the reason. Without a space,
    // find() returns npos, substr takes the whole line as the name and the reason stays empty.
    known[line.substr(0, sp)] = sp == std::string::npos ? "" : line.substr(sp + 1);
  }
  return known;
}

TEST(MergeDejaVuOracle, SimpleGlyphsComeBackContourForContour) {
  const json data = RunScript(std::string("'") + kDejaVuBold + "' simple");
  ASSERT_FALSE(data.is_null()) << "the fontTools script failed";
  const std::map<std::string, std::string> known = KnownDifferences();
  std::vector<std::string> differing;
  int equal = 0;
  for (const json& g : data["glyphs"]) {
    const std::string name = g["name"].get<std::string>();
    TOutlineElements list(nullptr);
    // The input sequences are taken while the list is built, because the merge replaces the
    // elements they come from.
    std::vector<TSeq> inputs;
    for (const json& flat : g["contours"]) {
      auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
      // The script gives x, y and an on-curve flag for each point in one flat array: nine numbers
      // are read at i = 0, 3 and 6 as three points. An incomplete triple at the end is ignored.
      for (size_t i = 0; i + 2 < flat.size(); i += 3)
        c->AddNewPointDouble(flat[i].get<double>(), flat[i + 1].get<double>(), flat[i + 2].get<int>() != 0);
      c->SetClosed(true);
      inputs.push_back(SeqOf(*c));
      list.AddPath(std::move(c));
    }
    double areaIn = 0;
    // The areas are added with their signs, so a counter running against its outer contour is
    // subtracted.
    for (int32_t i = 0; i < list.Count(); ++i) {
      TOutlinePath* p = nullptr;
      if (list.ElementAsPath(i, p)) areaIn += SignedArea(p->Contour());
    }
    TElementSelection all;
    for (int32_t i = 0; i < list.Count(); ++i) all.AddSelection(i);
    merge::MergeSelectedElements(list, all, TMSIOperation::opUnion, 0);
    std::vector<TSeq> outputs;
    double areaOut = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
      TOutlinePath* p = nullptr;
      if (list.ElementAsPath(i, p)) {
        outputs.push_back(SeqOf(p->Contour()));
        areaOut += SignedArea(p->Contour());
      }
    }
    bool same = outputs.size() == inputs.size();
    // Each output may be matched once only, so two identical input contours need two identical
    // outputs. The order of the contours in the list does not matter.
    std::vector<bool> used(outputs.size(), false);
    for (size_t k = 0; same && k < inputs.size(); ++k) {
      bool found = false;
      for (size_t o = 0; o < outputs.size() && !found; ++o)
        if (!used[o] && SameCyclic(inputs[k], outputs[o])) found = used[o] = true;
      same = found;
    }
    // Whatever the point structure, the region stays.
    EXPECT_NEAR(areaOut, areaIn, 3) << name;
    // The list is checked both ways: a glyph that differs must be in it, and one that comes back
    // equal must not be. A change in the merge that makes a listed glyph equal therefore also
    // needs its line taken out.
    if (same) {
      ++equal;
      EXPECT_EQ(known.count(name), 0u) << name << " is listed as differing but comes back equal";
    } else {
      differing.push_back(name);
      EXPECT_EQ(known.count(name), 1u) << name << " differs after the merge (" << inputs.size() << " contours in, "
                                       << outputs.size() << " out)";
    }
  }
  std::ostringstream summary;
  summary << equal << " of " << data["glyphs"].size() << " equal";
  RecordProperty("Summary", summary.str());
  // Setting the variable to any value, even an empty one, prints the names of the differing
  // glyphs.
  if (std::getenv("VC_PRINT_MERGE_DIFFERENCES") != nullptr)
    for (const std::string& n : differing) std::printf("DIFF %s\n", n.c_str());
}

// The composites whose decomposed contours overlap, united, against
// FontForge's removeOverlap() (oracle/dejavu_composite_overlaps.py).
TEST(MergeDejaVuOracle, OverlappingCompositesMatchFontForge) {
  const json data = RunScript("", "dejavu_composite_overlaps.py");
  ASSERT_FALSE(data.is_null()) << "the FontForge script failed";
  // Without this an empty list would skip the loop and pass with nothing compared.
  ASSERT_FALSE(data["glyphs"].empty());
  double worst = 0;
  for (const json& g : data["glyphs"]) {
    const std::string name = g["name"].get<std::string>();
    TOutlineElements list(nullptr);
    // The on-curve points the input states outright. They are looked up below by exact
    // coordinates, so a surviving point has to come back unchanged to be found.
    std::set<std::pair<double, double>> explicitOn;
    for (const json& flat : g["contours"]) {
      auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
      for (size_t i = 0; i + 2 < flat.size(); i += 3) {
        const double x = flat[i].get<double>(), y = flat[i + 1].get<double>();
        const bool on = flat[i + 2].get<int>() != 0;
        c->AddNewPointDouble(x, y, on);
        if (on) explicitOn.insert({x, y});
      }
      c->SetClosed(true);
      list.AddPath(std::move(c));
    }
    TElementSelection all;
    for (int32_t i = 0; i < list.Count(); ++i) all.AddSelection(i);
    merge::MergeSelectedElements(list, all, TMSIOperation::opUnion, 0);
    std::vector<const TContour*> result;
    for (int32_t i = 0; i < list.Count(); ++i) {
      TOutlinePath* p = nullptr;
      if (list.ElementAsPath(i, p)) result.push_back(&p->Contour());
    }
    const double area = merge::ExactOutlineArea(result);
    const double expected = g["area"].get<double>();
    worst = std::max(worst, std::fabs(area - expected));
    // The tolerance is relative: an expected area of 1,000,000 may be off by 100 square units.
    EXPECT_LE(std::fabs(area - expected), 1e-4 * expected) << name << ": " << area << " against " << expected;
    EXPECT_EQ(static_cast<int>(result.size()), g["contourCount"].get<int>()) << name;
    for (const TContour* c : result) {
      // Outer contours (those inside no other result contour) run clockwise.
      bool inner = false;
      // The first point stands for the whole contour, which holds as long as united contours do
      // not cross. A contour inside another one, whether a hole or an island within a hole, is
      // left out of the direction check.
      for (const TContour* o : result)
        if (o != c && o->PointInContour((*c)[0]->Coordinate, 0)) inner = true;
      if (!inner) {
        EXPECT_EQ(c->GetContourDirectionSure(), TContourDirection::cdClockwise) << name;
      }
      // An on-curve point half-way between two off-curve neighbours was explicit in the input.
      const int32_t n = c->Count();
      for (int32_t i = 0; i < n; ++i) {
        const TTrueTypePoint& p = *(*c)[i];
        // Adding n before the modulo keeps the index from going negative at i = 0, where the
        // neighbour is the last point.
        const TTrueTypePoint& a = *(*c)[(i + n - 1) % n];
        const TTrueTypePoint& b = *(*c)[(i + 1) % n];
        if (!p.OnCurve || a.OnCurve || b.OnCurve) continue;
        // Half a unit of tolerance also catches a midpoint rounded to a whole unit: between 10 and
        // 15 it lies at 12.5, and a point at 13 is 0.5 away.
        const bool midway = std::fabs(p.Coordinate.X - (a.Coordinate.X + b.Coordinate.X) / 2) <= 0.5 &&
                            std::fabs(p.Coordinate.Y - (a.Coordinate.Y + b.Coordinate.Y) / 2) <= 0.5;
        if (midway) {
          EXPECT_EQ(explicitOn.count({p.Coordinate.X, p.Coordinate.Y}), 1u)
              << name << ": implied point " << p.Coordinate.X << "," << p.Coordinate.Y << " became explicit";
        }
      }
    }
  }
  RecordProperty("WorstAreaDifference", std::to_string(worst));
}

}  // namespace
}  // namespace vc
