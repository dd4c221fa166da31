// Compatibility of Inter's masters (made by fontTools' instancer in
// tests/outline/oracle/inter_masters.py) against fontTools' interpolation
// checker: the unmodified masters are compatible, structural changes are
// flagged by both, and the changes a designer makes by accident (start point,
// direction, contour order, components) are undone by making a master
// compatible with the 400 master.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>

#include "outline_test_support.h"
#include "support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::TTestFont;
using testing::TTestOutline;

constexpr const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

class InterMasters : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kInter)) return;
    const auto result = vc::testing::RunOracleCached("outline/oracle/inter_masters.py", {kInter});
    if (result.Status != 0) return;
    doc = new nlohmann::json(nlohmann::json::parse(result.Output));
    font = new TTestFont((*doc)["glyphs"].get<std::vector<std::string>>());
  }
  static void TearDownTestSuite() {
    delete doc;
    delete font;
    doc = nullptr;
    font = nullptr;
  }
  void SetUp() override {
    VC_REQUIRE(doc, "fonts-inter-variable", "Inter");
  }

  static void AddContours(TOutlineElements& aList, const nlohmann::json& aContours) {
    for (const auto& contour : aContours) {
      auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
      for (const auto& p : contour) c->AddNewPointDouble(p[0].get<double>(), p[1].get<double>(), p[2].get<bool>());
      aList.AddPath(std::move(c));
    }
  }
  // The glyph of master aMaster as an element list.
  static std::unique_ptr<TTestOutline> Outline(int aMaster, const std::string& aGlyph) {
    auto o = std::make_unique<TTestOutline>(font->GlyphByName(aGlyph));
    const auto& g = (*doc)["data"][aMaster][aGlyph];
    if (g.contains("c")) AddContours(o->Elements, g["c"]);
    if (g.contains("k"))
      for (const auto& k : g["k"]) {
        TCompositeMember& m = o->Elements.AddComponent()->Component();
        m.SetGlyph(font->GlyphByName(k[0].get<std::string>()));
        m.xScale = k[1].get<double>();
        m.scale01 = k[2].get<double>();
        m.scale10 = k[3].get<double>();
        m.yScale = k[4].get<double>();
        m.offsetX = k[5].get<double>();
        m.offsetY = k[6].get<double>();
      }
    return o;
  }

  static nlohmann::json* doc;
  static TTestFont* font;
};

nlohmann::json* InterMasters::doc = nullptr;
TTestFont* InterMasters::font = nullptr;

constexpr int kMain = 1;  // wght 400, slnt 0

TEST_F(InterMasters, UnmodifiedMastersAreCompatible) {
  const auto names = (*doc)["glyphs"].get<std::vector<std::string>>();
  ASSERT_EQ(names.size(), 2548u);
  std::map<std::string, std::string> extended;
  for (const std::string& name : names) {
    auto main = Outline(kMain, name);
    for (int m : {0, 2, 3}) {
      auto other = Outline(m, name);
      EXPECT_TRUE(other->Elements.Compatible(main->Elements).Empty()) << name << " master " << m;
      if (!other->Elements.CompatibleEx(main->Elements).Empty()) extended[name] += std::to_string(m);
    }
  }
  // fontTools finds nothing structural, only its heuristics.
  for (const auto& [name, types] : (*doc)["problems"].items())
    for (const auto& t : types) {
      const std::string type = t.get<std::string>();
      EXPECT_TRUE(type == "wrong_start_point" || type == "contour_order") << name << " " << type;
    }
  // The extended checks flag exactly the glyphs fontTools' heuristics flag.
  std::vector<std::string> ours, theirs;
  for (const auto& [name, masters] : extended) ours.push_back(name);
  for (const auto& [name, types] : (*doc)["problems"].items()) theirs.push_back(name);
  std::sort(theirs.begin(), theirs.end());
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(ours.size(), 12u);
}

TEST_F(InterMasters, StructuralChangesAreFlaggedByBoth) {
  int n = 0;
  for (const auto& m : (*doc)["mutations"]) {
    const std::string name = m["n"].get<std::string>();
    ASSERT_FALSE(m["types"].empty()) << name << " " << m["kind"];
    TTestOutline changed(font->GlyphByName(name));
    AddContours(changed.Elements, m["c"]);
    auto main = Outline(kMain, name);
    EXPECT_FALSE(changed.Elements.Compatible(main->Elements).Empty()) << name << " " << m["kind"];
    ++n;
  }
  EXPECT_EQ(n, 120);
}

std::string Pattern(const TContour& c, int32_t aShift, bool aReversed) {
  std::string s;
  const int32_t n = c.Count();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = aReversed ? (n - i) % n : i;
    s += c.RealPoint(k + aShift)->OnCurve ? 'o' : 'x';
  }
  return s;
}

bool SamePoints(const TContour& a, const TContour& b) {
  if (a.Count() != b.Count() || a.Closed() != b.Closed()) return false;
  for (int32_t i = 0; i < a.Count(); ++i)
    if (a[i]->Coordinate.X != b[i]->Coordinate.X || a[i]->Coordinate.Y != b[i]->Coordinate.Y ||
        a[i]->OnCurve != b[i]->OnCurve)
      return false;
  return true;
}

bool SameMember(const TCompositeMember& a, const TCompositeMember& b) {
  return a.GetGlyph() == b.GetGlyph() && a.xScale == b.xScale && a.yScale == b.yScale && a.scale01 == b.scale01 &&
         a.scale10 == b.scale10 && a.offsetX == b.offsetX && a.offsetY == b.offsetY;
}

bool SameList(const TOutlineElements& a, const TOutlineElements& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i) {
    const TOutlinePath *pa = a[i]->AsPath(), *pb = b[i]->AsPath();
    if ((pa == nullptr) != (pb == nullptr)) return false;
    if (pa ? !SamePoints(pa->Contour(), pb->Contour())
           : !SameMember(a[i]->AsComponent()->Component(), b[i]->AsComponent()->Component()))
      return false;
  }
  return true;
}

bool RepeatsGlyph(const TOutlineElements& aList) {
  for (int32_t i = 0; i < aList.Count(); ++i)
    for (int32_t j = i + 1; j < aList.Count(); ++j)
      if (aList[i]->AsComponent() && aList[j]->AsComponent() &&
          aList[i]->AsComponent()->Component().GetGlyph() == aList[j]->AsComponent()->Component().GetGlyph())
        return true;
  return false;
}

bool SameGlyphs(const TOutlineElements& a, const TOutlineElements& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i) {
    const TOutlineComponent *ca = a[i]->AsComponent(), *cb = b[i]->AsComponent();
    if (!ca || !cb || ca->Component().GetGlyph() != cb->Component().GetGlyph()) return false;
  }
  return true;
}

TEST_F(InterMasters, AccidentalChangesAreUndoneByMakingCompatible) {
  constexpr int kBold = 2;
  std::mt19937 rng(40);
  std::map<std::string, int> made;
  std::map<std::string, std::vector<std::string>> misses;
  for (const std::string& name : (*doc)["glyphs"].get<std::vector<std::string>>()) {
    if ((*doc)["problems"].contains(name)) continue;
    auto main = Outline(kMain, name);
    auto original = Outline(kBold, name);
    const int32_t count = original->Elements.Count();
    if (count == 0) continue;
    const bool composite = original->Elements[0]->AsComponent() != nullptr;
    // Each change: a name and what it does to a fresh copy of the bold
    // master (false when the glyph offers nothing to change); aExpected may
    // be adjusted to what making compatible must give.
    using TChange = std::function<bool(TOutlineElements& aList, TOutlineElements& aExpected)>;
    std::vector<std::pair<const char*, TChange>> changes;
    const int32_t k = int32_t(rng() % uint32_t(count));
    if (!composite) {
      changes.push_back({"start moved", [&](TOutlineElements& l, TOutlineElements&) {
                           TContour& c = l[k]->AsPath()->Contour();
                           for (int32_t r = 1; r < c.Count(); ++r)
                             if (Pattern(c, r, false) == Pattern(c, 0, false)) {
                               c.SetFirstPoint(r);
                               return true;
                             }
                           return false;
                         }});
      changes.push_back({"reversed", [&](TOutlineElements& l, TOutlineElements&) {
                           TContour& c = l[k]->AsPath()->Contour();
                           for (int32_t r = 0; r < c.Count(); ++r)
                             if (Pattern(c, r, true) == Pattern(c, 0, false)) {
                               c.ChangeDirection();
                               return true;
                             }
                           return false;
                         }});
      changes.push_back({"like contours swapped", [&](TOutlineElements& l, TOutlineElements&) {
                           for (int32_t i = 0; i < l.Count(); ++i)
                             for (int32_t j = i + 1; j < l.Count(); ++j)
                               if (Pattern(l[i]->AsPath()->Contour(), 0, false) ==
                                   Pattern(l[j]->AsPath()->Contour(), 0, false)) {
                                 l.Exchange(i, j);
                                 return true;
                               }
                           return false;
                         }});
    } else {
      changes.push_back({"components reordered", [&](TOutlineElements& l, TOutlineElements&) {
                           if (l.Count() < 2) return false;
                           l.MoveEx(l.Count() - 1, 0);
                           return true;
                         }});
      changes.push_back({"component dropped", [&](TOutlineElements& l, TOutlineElements& e) {
                           l.Delete(k);
                           // The re-added component takes the main master's matrix.
                           e[k]->AsComponent()->Component().AssignEx(main->Elements[k]->AsComponent()->Component());
                           return true;
                         }});
      changes.push_back({"component added", [&](TOutlineElements& l, TOutlineElements&) {
                           // A stray copy of a component, pasted far off.
                           TOutlineComponent* c = l.InsertComponent(k);
                           c->Component().AssignEx(l[k + 1]->AsComponent()->Component());
                           c->Component().offsetX += 1000;
                           return true;
                         }});
    }
    for (const auto& [what, change] : changes) {
      auto list = Outline(kBold, name);
      auto expected = Outline(kBold, name);
      if (!change(list->Elements, expected->Elements)) continue;
      ++made[what];
      list->Elements.PerformMakeCompatible(main->Elements);
      if (SameList(list->Elements, expected->Elements)) continue;
      // Like components cannot always be told apart: a cyclic reorder of
      // three or more of them is more than the offset pass's swap of two,
      // and which of two like components went missing is a guess. The
      // result must still be compatible with the main master.
      if (composite && RepeatsGlyph(main->Elements) && SameGlyphs(list->Elements, main->Elements) &&
          list->Elements.Compatible(main->Elements).Empty())
        continue;
      misses[what].push_back(name);
    }
  }
  for (const char* what : {"start moved", "reversed", "like contours swapped", "components reordered",
                           "component dropped", "component added"})
    EXPECT_GT(made[what], 50) << what;
  // Contours of exactly one shape score 0 against each other either way, so
  // the crossed pairing is never clearly better and they stay swapped (the
  // bars of the naira, tugrik and bitcoin signs).
  // The marks below of uni0355 and uni0356 sit 448 units farther left in the
  // bold master than in the main one, so the stray copy 1000 units right
  // is about as near the main offset as the original, and the offset pass
  // keeps the first of the two.
  const std::map<std::string, std::vector<std::string>> known{
      {"component added", {"uni0355", "uni0356"}}, {"like contours swapped", {"uni20A6", "uni20AE", "uni20BF"}}};
  EXPECT_EQ(misses, known);
}

}  // namespace
}  // namespace vc
