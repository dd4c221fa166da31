// Cubic to quadratic conversion over five masters of one design: Cantarell's
// Thin, Light, Regular, Bold and ExtraBold (wght 100, 300, 400, 700, 800)
// as drawn by fontTools (tests/outline/oracle/cantarell_masters.py). The
// glyphs fontTools finds interpolatable stay so after the conversion, both
// by our own compatibility test and by fontTools' checker reading our
// output; every converted contour lies within the tolerance of its cubic
// original, measured both ways on finely flattened curves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "support/requires.h"

namespace vc {
namespace {

constexpr const char* kFolder = "/usr/share/fonts/opentype/cantarell/";
const char* const kWeights[] = {"Thin", "Light", "Regular", "Bold", "ExtraBold"};
constexpr size_t kMasters = 5;
constexpr size_t kDefault = 2;
// wght 100, 300, 400, 700, 800 normalised around 400.
const double kLocations[] = {-1.0, -1.0 / 3.0, 0.0, 0.75, 1.0};

struct TPoint {
  double X, Y;
  bool On;
};
using TPoints = std::vector<TPoint>;
using TPolyline = std::vector<std::pair<double, double>>;

// A closed contour flattened into chords within 0.05 of the curve (the
// bound of a Bezier curve's chords from its second derivative; lines in
// 8-unit pieces, so both sides of the comparison have points along them):
// cubic segments have two control points, quadratic ones any number
// (implied on-curve points between them).
TPolyline Flattened(const TPoints& aPoints, bool aCubic) {
  constexpr double kChordError = 0.05;
  TPolyline out;
  const size_t n = aPoints.size();
  auto at = [&](size_t k) { return aPoints[k % n]; };
  // Chords of a curve whose second derivative stays below aBound.
  auto steps = [](double aBound) { return std::clamp(static_cast<int>(std::ceil(std::sqrt(aBound / (8 * kChordError)))), 1, 4000); };
  auto second = [](TPoint p0, TPoint p1, TPoint p2) { return std::hypot(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y); };
  for (size_t i = 0; i < n; ++i) {
    if (!aPoints[i].On) continue;
    size_t count = 1;
    while (count < n && !at(i + count).On) ++count;
    const TPoint a = at(i), b = at(i + count);
    if (count == 1) {
      const int k = std::max(1, static_cast<int>(std::ceil(std::hypot(b.X - a.X, b.Y - a.Y) / 8)));
      for (int s = 0; s < k; ++s) out.emplace_back(a.X + (b.X - a.X) * s / k, a.Y + (b.Y - a.Y) * s / k);
    } else if (aCubic) {
      const TPoint c1 = at(i + 1), c2 = at(i + 2);
      const int k = steps(6 * std::max(second(a, c1, c2), second(c1, c2, b)));
      for (int s = 0; s < k; ++s) {
        const double t = double(s) / k, u = 1 - t;
        out.emplace_back(u * u * u * a.X + 3 * u * u * t * c1.X + 3 * u * t * t * c2.X + t * t * t * b.X,
                         u * u * u * a.Y + 3 * u * u * t * c1.Y + 3 * u * t * t * c2.Y + t * t * t * b.Y);
      }
    } else {
      TPoint start = a;
      for (size_t j = 1; j < count; ++j) {
        const TPoint q = at(i + j), next = at(i + j + 1);
        const TPoint end = j + 1 == count ? next : TPoint{(q.X + next.X) / 2, (q.Y + next.Y) / 2, true};
        const int k = steps(2 * second(start, q, end));
        for (int s = 0; s < k; ++s) {
          const double t = double(s) / k, u = 1 - t;
          out.emplace_back(u * u * start.X + 2 * u * t * q.X + t * t * end.X,
                           u * u * start.Y + 2 * u * t * q.Y + t * t * end.Y);
        }
        start = end;
      }
    }
  }
  if (!out.empty()) out.push_back(out.front());
  return out;
}

// The chords of a polyline in a grid of 4-unit cells: the distance of a
// point to the polyline, searched in the cells around it, or infinity when
// no chord comes within a cell of it.
class TChordGrid {
public:
  explicit TChordGrid(const TPolyline& aLine) : fLine(aLine) {
    for (size_t i = 0; i + 1 < aLine.size(); ++i) {
      const auto [x0, y0] = aLine[i];
      const auto [x1, y1] = aLine[i + 1];
      for (int64_t cx = Cell(std::min(x0, x1)); cx <= Cell(std::max(x0, x1)); ++cx)
        for (int64_t cy = Cell(std::min(y0, y1)); cy <= Cell(std::max(y0, y1)); ++cy)
          fCells.emplace_back(Key(cx, cy), i);
    }
    std::sort(fCells.begin(), fCells.end());
  }
  double Distance(double aX, double aY) const {
    double best = INFINITY;
    for (int64_t cx = Cell(aX) - 1; cx <= Cell(aX) + 1; ++cx)
      for (int64_t cy = Cell(aY) - 1; cy <= Cell(aY) + 1; ++cy) {
        const int64_t key = Key(cx, cy);
        for (auto it = std::lower_bound(fCells.begin(), fCells.end(), std::pair<int64_t, size_t>(key, 0));
             it != fCells.end() && it->first == key; ++it) {
          const size_t i = it->second;
          const auto [x0, y0] = fLine[i];
          const double dx = fLine[i + 1].first - x0, dy = fLine[i + 1].second - y0;
          const double len2 = dx * dx + dy * dy;
          const double t = len2 > 0 ? std::clamp(((aX - x0) * dx + (aY - y0) * dy) / len2, 0.0, 1.0) : 0;
          best = std::min(best, std::hypot(aX - (x0 + t * dx), aY - (y0 + t * dy)));
        }
      }
    return best;
  }

private:
  static int64_t Cell(double v) { return static_cast<int64_t>(std::floor(v / 4)); }
  static int64_t Key(int64_t aX, int64_t aY) { return aX * 1000003 + aY; }
  const TPolyline& fLine;
  std::vector<std::pair<int64_t, size_t>> fCells;  // (cell, chord), sorted
};

struct TDeviation {
  double Distance = 0;            // the greatest distance, both ways
  bool KeptOnCurvePoints = true;  // every on-curve point of the original is one of the conversion's
};

TDeviation ContourDeviation(const TPoints& aCubic, const TPoints& aQuadratic) {
  TDeviation result;
  std::set<std::pair<double, double>> converted;
  for (const TPoint& p : aQuadratic)
    if (p.On) converted.insert({p.X, p.Y});
  for (const TPoint& p : aCubic)
    if (p.On && !converted.count({p.X, p.Y})) result.KeptOnCurvePoints = false;
  const TPolyline a = Flattened(aCubic, true), b = Flattened(aQuadratic, false);
  const TChordGrid gridA(a), gridB(b);
  for (const auto& [x, y] : a) result.Distance = std::max(result.Distance, gridB.Distance(x, y));
  for (const auto& [x, y] : b) result.Distance = std::max(result.Distance, gridA.Distance(x, y));
  return result;
}

// FNV-1a over the bit patterns of converted points: the conversion's
// output pinned exactly, so that a faster route to the same splits and
// control points shows as unchanged and any numeric drift as a change.
class TPointDigest {
public:
  void Add(const void* aData, size_t aSize) {
    const auto* bytes = static_cast<const unsigned char*>(aData);
    for (size_t i = 0; i < aSize; ++i) fValue = (fValue ^ bytes[i]) * 0x100000001b3ULL;
  }
  void Add(const std::vector<TPoints>& aContours) {
    for (const TPoints& contour : aContours) {
      const uint64_t count = contour.size();
      Add(&count, sizeof count);
      for (const TPoint& p : contour) {
        Add(&p.X, sizeof p.X);
        Add(&p.Y, sizeof p.Y);
        const unsigned char on = p.On ? 1 : 0;
        Add(&on, 1);
      }
    }
  }
  uint64_t Value() const { return fValue; }

private:
  uint64_t fValue = 0xcbf29ce484222325ULL;
};

std::vector<TPoints> PointsOf(TOutlineBase& aOutline) {
  std::vector<TPoints> result;
  for (const TContour* c : aOutline.Elements().OutlineContours()) {
    result.emplace_back();
    for (int32_t i = 0; i < c->Count(); ++i)
      result.back().push_back({(*c)[i]->Coordinate.X, (*c)[i]->Coordinate.Y, (*c)[i]->OnCurve});
  }
  return result;
}

class CantarellCurves : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    std::vector<std::string> paths;
    for (const char* w : kWeights) {
      paths.push_back(std::string(kFolder) + "Cantarell-" + w + ".otf");
      if (!std::filesystem::exists(paths.back())) return;
    }
    const auto result = testing::RunOracleCached("outline/oracle/cantarell_masters.py", paths);
    if (result.Status != 0) return;
    doc = new nlohmann::json(nlohmann::json::parse(result.Output));
  }
  static void TearDownTestSuite() {
    delete doc;
    doc = nullptr;
  }
  void SetUp() override {
    VC_REQUIRE(doc, "fonts-cantarell", "Cantarell");
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    fFont.VariationAxes().AddVariationAxis(-1)->InitByTag("wght");
    fFont.VariationAxes().RebuildIds();
    for (size_t m = 0; m < kMasters; ++m)
      fMasters.push_back(m == kDefault ? fFont.FontMasters().AddDefault()
                                       : fFont.FontMasters().AddMasterAt({kLocations[m]}, false));
    fFont.FontMasters().SetDefaultMaster(fMasters[kDefault]);
    fFont.BeginUpdate();
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  TGlyphContainer* Glyph(const std::string& aName) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    for (size_t m = 0; m < kMasters; ++m) {
      TOutlineElements& elements = g->Layers()->ForceMaster(fMasters[m], false)->Outline().Elements();
      for (const auto& contour : (*doc)["data"][m][aName]) {
        auto c = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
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

nlohmann::json* CantarellCurves::doc = nullptr;

bool Structural(const nlohmann::json& aProblems) {
  for (const auto& p : aProblems) {
    const std::string kind = p.get<std::string>();
    if (kind == "path_count" || kind == "node_count" || kind == "node_incompatibility" || kind == "open_path")
      return true;
  }
  return false;
}

TEST_F(CantarellCurves, QuadraticConversionKeepsInterpolatableGlyphsSoAndStaysClose) {
  const nlohmann::json& problems = (*doc)["problems"];
  nlohmann::json ours = nlohmann::json::array();
  for (size_t m = 0; m < kMasters; ++m) ours.push_back(nlohmann::json::object());
  std::set<std::string> compatibleNames;
  double worstCompatible = 0, worstOther = 0;
  int compatible = 0, others = 0;
  TPointDigest digest;
  for (const auto& nameJson : (*doc)["glyphs"]) {
    const std::string name = nameJson.get<std::string>();
    const bool interpolatable = !problems.contains(name) || !Structural(problems[name]);
    TGlyphContainer* g = Glyph(name);
    g->ForceQuadraticBezierCurves();
    for (size_t m = 0; m < kMasters; ++m) {
      const std::vector<TPoints> after = PointsOf(OutlineOf(g, m));
      digest.Add(after);
      const auto& before = (*doc)["data"][m][name];
      ASSERT_EQ(after.size(), before.size()) << name << " master " << m;
      for (const TContour* c : OutlineOf(g, m).Elements().OutlineContours())
        ASSERT_EQ(c->BezierCurve(), TBezierCurve::bcQuadraticTTF) << name;
      for (size_t c = 0; c < after.size(); ++c) {
        TPoints original;
        for (const auto& p : before[c]) original.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<bool>()});
        const TDeviation measured = ContourDeviation(original, after[c]);
        const double deviation = measured.Distance;
        if (interpolatable) {
          EXPECT_TRUE(measured.KeptOnCurvePoints) << name << " master " << m << " contour " << c;
        }
        double& worst = interpolatable ? worstCompatible : worstOther;
        worst = std::max(worst, deviation);
        // The shared conversion holds the tolerance of 0.5 (0.05 more for the
        // flattening here); a master converted alone is optimised afterwards
        // within another 0.5 (and the flattening of both curves may add 0.1).
        EXPECT_LE(deviation, interpolatable ? 0.55 : 1.1) << name << " master " << m << " contour " << c;
      }
      nlohmann::json contours = nlohmann::json::array();
      for (const TPoints& contour : after) {
        nlohmann::json points = nlohmann::json::array();
        for (const TPoint& p : contour) points.push_back({p.X, p.Y, p.On});
        contours.push_back(points);
      }
      if (interpolatable) ours[m][name] = contours;
    }
    if (interpolatable) {
      ++compatible;
      compatibleNames.insert(name);
      for (size_t m = 0; m < kMasters; ++m)
        EXPECT_TRUE(OutlineOf(g, m).Elements().Compatible(OutlineOf(g, kDefault).Elements()).Empty())
            << name << " master " << m;
    } else {
      ++others;
    }
  }
  // Most of the design interpolates (1,057 of 1,322 glyphs with fontTools 4.38).
  EXPECT_GT(compatible, 3 * others);
  // Every converted point of every glyph and master, bit for bit, as the
  // straightforward evaluation of the conversion gave them.
  EXPECT_EQ(digest.Value(), 0xce15c234496891bcULL) << std::hex << digest.Value();

  // fontTools' checker over our converted masters finds nothing structural.
  // A folder of its own: two runs of the suite may share the temporary folder.
  const testing::TTempFolder temp("vc-cantarell-quadratic");
  const std::string dump = temp.Write("masters.json", nlohmann::json{{"data", ours}}.dump());
  const auto result = testing::RunOracle("outline/oracle/cantarell_masters.py", {"--check", dump});
  ASSERT_EQ(result.Status, 0);
  const nlohmann::json found = nlohmann::json::parse(result.Output);
  for (const auto& [name, kinds] : found.items()) ADD_FAILURE() << name << ": " << kinds.dump();
  RecordProperty("worst_compatible", std::to_string(worstCompatible));
  RecordProperty("worst_other", std::to_string(worstOther));
}

}  // namespace
}  // namespace vc
