// Making element lists compatible with a main list: the component passes
// (order, missing, surplus, offsets) and the contour matching (order, start
// point, direction) on crafted lists.

#include <gtest/gtest.h>

#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TPt;
using testing::TTestFont;
using testing::TTestOutline;

constexpr auto Q = TBezierCurve::bcQuadraticTTF;

// An entry with a null Glyph stands for a path, and its X and Y are then ignored; Fill() turns it
// into a fixed triangle.
struct TComp {
  const char* Glyph;
  double X, Y;
};

// "a@0,0 b@5,0 |4" style description of a list: components, then paths by point count.
std::string Describe(const TOutlineElements& aList) {
  std::string s;
  for (const auto& e : aList) {
    if (!s.empty()) s += " ";
    if (const TOutlineComponent* c = e->AsComponent()) {
      // The int casts cut off fractions, so two offsets that differ by less than a unit can print
      // alike. The expected strings therefore only suit whole-number offsets.
      s += c->Component().GetGlyph()->GlyphName() + "@" + std::to_string(int(c->Component().offsetX)) + "," +
           std::to_string(int(c->Component().offsetY));
    } else {
      s += "|" + std::to_string(e->AsPath()->Contour().Count());
    }
  }
  return s;
}

// The fixture supplies three named glyphs that component entries refer to by name; a test that
// needs fresh lists for each case builds its own outlines and fills them through Fill().
class OutlineCompatibleTest : public ::testing::Test {
protected:
  OutlineCompatibleTest() : font({"a", "b", "c"}), main(nullptr), own(nullptr) {}
  // Entries are added in the order given, so a null entry can put a path between components, while
  // the aPaths triangles always come last.
  void Fill(TOutlineElements& aList, const std::vector<TComp>& aComps, int aPaths = 0) {
    for (const TComp& c : aComps) {
      if (!c.Glyph) {
        aList.AddPath(MakeContour(Q, {{0, 0, true}, {0, 10, true}, {10, 0, true}}));
        continue;
      }
      TOutlineComponent* e = aList.AddComponent();
      e->Component().SetGlyph(font[c.Glyph]);
      e->Component().offsetX = c.X;
      e->Component().offsetY = c.Y;
    }
    for (int i = 0; i < aPaths; ++i) aList.AddPath(MakeContour(Q, {{0, 0, true}, {0, 10, true}, {10, 0, true}}));
  }
  // Declared before the outlines so that it is destroyed after them, as their components may refer
  // to its glyphs.
  TTestFont font;
  TTestOutline main, own;
};

// Calls MatchComponents() alone, so the contour matching of PerformMakeCompatible() plays no part
// in these results.
TEST_F(OutlineCompatibleTest, ComponentPasses) {
  struct Case {
    const char* Name;
    std::vector<TComp> Main, Own;
    const char* Expected;
  };
  // Offsets serve to pair components and are not copied onto survivors. In the stray copy case the
  // main list has a at 0 and b at 984; of the own a's at 1000 and 0 the one at 0 stays, and b
  // keeps its own 1254. Only a component that was missing takes the main offset, as b@7,3 does. A
  // path missing from the own list is not created: the main list of a path and b gives just b.
  const Case cases[] = {
      {"reordered", {{"a", 0, 0}, {"b", 1, 0}, {"c", 2, 0}}, {{"c", 2, 0}, {"a", 0, 0}, {"b", 1, 0}}, "a@0,0 b@1,0 c@2,0"},
      {"missing one takes the main matrix", {{"a", 0, 0}, {"b", 7, 3}}, {{"a", 0, 0}}, "a@0,0 b@7,3"},
      {"missing beyond the end is appended", {{nullptr, 0, 0}, {"b", 7, 3}}, {}, "b@7,3"},
      {"surplus deleted, paths kept", {{"a", 0, 0}}, {{"a", 0, 0}, {"b", 0, 0}, {nullptr, 0, 0}}, "a@0,0 |3"},
      {"repeated glyph with swapped offsets", {{"a", 0, 0}, {"a", 500, 0}}, {{"a", 500, 0}, {"a", 0, 0}},
       "a@0,0 a@500,0"},
      {"a stray copy far off is dropped, the glyphs between keep their order",
       {{"a", 0, 0}, {"b", 984, 0}},
       {{"a", 1000, 0}, {"a", 0, 0}, {"b", 1254, 0}},
       "a@0,0 b@1254,0"},
      {"repeated glyph nearly in place stays", {{"a", 0, 0}, {"a", 500, 0}}, {{"a", 10, 0}, {"a", 490, 0}},
       "a@10,0 a@490,0"},
  };
  for (const Case& c : cases) {
    TTestOutline m(nullptr), s(nullptr);
    Fill(m.Elements, c.Main);
    Fill(s.Elements, c.Own);
    s.Elements.MatchComponents(m.Elements);
    EXPECT_EQ(Describe(s.Elements), c.Expected) << c.Name;
  }
}

std::vector<TPt> Pts(const TContour& c) {
  std::vector<TPt> out;
  for (const TTrueTypePoint* p : c) out.push_back({p->Coordinate.X, p->Coordinate.Y, p->OnCurve});
  return out;
}

// Compares index by index from the first point with exact coordinates, so the same shape with
// another start point or direction counts as different.
bool Same(const TContour& a, const TContour& b) {
  const auto pa = Pts(a), pb = Pts(b);
  if (pa.size() != pb.size()) return false;
  for (size_t i = 0; i < pa.size(); ++i)
    if (pa[i].X != pb[i].X || pa[i].Y != pb[i].Y || pa[i].On != pb[i].On) return false;
  return true;
}

TEST_F(OutlineCompatibleTest, ContoursAreReorderedRotatedAndReversed) {
  // Two unlike five-point shapes: a house and a wedge, apart.
  const std::vector<TPt> house{{0, 0, true}, {0, 100, true}, {50, 150, true}, {100, 100, true}, {100, 0, true}};
  // Has five points like the house, so the point count cannot tell them apart; only the positions
  // and the off-curve points at indexes 1 and 3 do.
  const std::vector<TPt> wedge{{300, 0, true}, {320, 80, false}, {400, 120, true}, {420, 60, false}, {380, 0, true}};
  const std::vector<TPt> extra{{600, 0, true}, {600, 50, true}, {650, 0, true}};
  main.Elements.AddPath(MakeContour(Q, house));
  main.Elements.AddPath(MakeContour(Q, wedge));

  struct Case {
    const char* Name;
    bool Swap, Rotate, Reverse, Extra;
  };
  const Case cases[] = {
      {"as is", false, false, false, false},      {"start moved", false, true, false, false},
      {"reversed", false, false, true, false},    {"swapped", true, false, false, false},
      {"all at once", true, true, true, false},   {"extra path stays behind", true, true, false, true},
  };
  for (const Case& c : cases) {
    TTestOutline s(nullptr);
    std::vector<std::unique_ptr<TContour>> contours;
    contours.push_back(MakeContour(Q, house));
    contours.push_back(MakeContour(Q, wedge));
    for (auto& k : contours) {
      // Point 2 is on-curve in both shapes, (50,150) in the house and (400,120) in the wedge.
      if (c.Rotate) k->SetFirstPoint(2);
      if (c.Reverse) k->ChangeDirection();
    }
    if (c.Swap) std::swap(contours[0], contours[1]);
    for (auto& k : contours) s.Elements.AddPath(std::move(k));
    if (c.Extra) s.Elements.AddPath(MakeContour(Q, extra));
    if (!c.Rotate && !c.Reverse && !c.Swap) {
      EXPECT_TRUE(s.Elements.CompatibleEx(main.Elements).Empty());
    }
    int changes = 0;
    // Hooked up only after the list is filled, so adding the paths is not counted.
    s.Elements.OnChange = [&](TOutlineElements&) { ++changes; };
    s.Elements.PerformMakeCompatible(main.Elements);
    // Holds for "as is" too: a notification is expected even when the contours already match.
    EXPECT_GE(changes, 1) << c.Name;
    ASSERT_EQ(s.Elements.Count(), c.Extra ? 3 : 2) << c.Name;
    for (int32_t i = 0; i < 2; ++i)
      EXPECT_TRUE(Same(s.Elements[i]->AsPath()->Contour(), main.Elements[i]->AsPath()->Contour())) << c.Name << " " << i;
    if (c.Extra) {
      EXPECT_TRUE(Same(s.Elements[2]->AsPath()->Contour(), *MakeContour(Q, extra))) << c.Name;
    }
    // With the extra path the lists hold three and two elements, so full compatibility is only
    // asserted without it.
    if (!c.Extra) {
      EXPECT_TRUE(s.Elements.Compatible(main.Elements).Empty()) << c.Name;
    }
  }
}

TEST(LayerMakeCompatible, TakesTheDefaultMasterWhenNoneIsGiven) {
  TGlyphLayers layers(nullptr);
  TGlyphLayerMaster* main = layers.AddMaster(nullptr);
  TGlyphLayerMaster* other = layers.AddMaster(nullptr);
  const std::vector<TPt> house{{0, 0, true}, {0, 100, true}, {50, 150, true}, {100, 100, true}, {100, 0, true}};
  main->Outline().Elements().AddPath(MakeContour(Q, house));
  auto turned = MakeContour(Q, house);
  turned->SetFirstPoint(2);
  other->Outline().Elements().AddPath(std::move(turned));
  // The null argument below stands for this master, so the test first makes sure that the one
  // added first is the default.
  ASSERT_EQ(layers.DefaultMaster(), main);
  EXPECT_FALSE(other->Outline().CompatibleEx(main->Outline()).Empty());
  // Asks for the issues before the repair, so that the Calculated() check below can show that
  // MakeCompatible() discarded them.
  EXPECT_EQ(other->Issues().ContoursWrongDirection().Count(), 0);
  main->MakeCompatible(nullptr);  // the default master itself: nothing
  other->MakeCompatible(nullptr);
  EXPECT_FALSE(other->Issues().Calculated());
  EXPECT_TRUE(Same(other->Outline().Elements()[0]->AsPath()->Contour(), main->Outline().Elements()[0]->AsPath()->Contour()));
}

}  // namespace
}  // namespace vc
