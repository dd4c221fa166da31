// The layer's metric checks, its box per draw mode and the colour-layer hit
// tests, with the glyph's forwards and the colour layers' box and states,
// on a 1000-unit font of box glyphs whose default master clips at 800 and
// -200.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_glyph_font.h"
#include "outline/glyph_layers.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

// Every expected number in these tests builds on the two clip values set here: a top limit of 800
// + 900 = 1700, a bottom limit of -200 - 900 = -1100, and fallback boxes from -200 to 800.
// Changing either value means reworking the tables below. The box glyphs come from the base
// fixture's Glyph helper, called with name, code point (-1 for unmapped), advance and the box's
// two corners.
class GlyphLayerColourMetrics : public testing::BoxGlyphFont {
protected:
  void SetUp() override {
    // The clip values are written after the base set-up, so nothing it does to the master's
    // metrics can replace them.
    BoxGlyphFont::SetUp();
    Master().Metrics().f_hcla = 800;
    Master().Metrics().f_hcld = -200;
  }
  // Returns a reference into the glyph's own layers, so it is valid only as long as the glyph is.
  static TGlyphLayerMaster& Layer(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->DefaultMaster(); }
  static std::vector<int32_t> Indexes(const TElementSelection& aSelection) {
    std::vector<int32_t> r;
    for (const TElementSelectionItem& item : aSelection.Items()) r.push_back(item.ElementIndex);
    return r;
  }
  // A colour glyph of advance 300 painted by two boxes: layer 0 from (0, 0)
  // to (100, 100), layer 1 from (50, 50) to (300, 200).
  TGlyphContainer* ColourGlyph() {
    // Both painted glyphs share the colour glyph's advance of 300, so the metrics tests start from
    // a state without issues and can break it by changing one advance.
    TGlyphContainer* bottom = Glyph("bottom", -1, 300, 0, 0, 100, 100);
    TGlyphContainer* top = Glyph("top", -1, 300, 50, 50, 300, 200);
    TGlyphContainer* colour = Glyph("colour", 0x263A, 300);
    // The order of these two calls fixes the element indexes that the hit tests report: bottom is
    // 0, top is 1. The colour glyph itself gets no box, which is why its monochrome box is the
    // fallback one.
    colour->EditColorGlyphs().Add(bottom, 0);
    colour->EditColorGlyphs().Add(top, 1);
    return colour;
  }
};

TEST_F(GlyphLayerColourMetrics, OutlineMetricsIssuesFollowTheRules) {
  struct TCase {
    const char* What;
    int32_t CodePoint;
    double Width, X0, Y0, X1, Y1;
    bool Mark, Issue;
  };
  // The limits are inclusive, so the rows come in pairs one step or one condition apart. The right
  // bearing is the advance less X1: 600 - 1600 = -1000 is an issue, while 100 - 1100 = -1000
  // passes because the advance is small. The advance may exceed the box's width by 1000 (1500 -
  // 500) but not by 1100 (1600 - 500). A zero advance is accepted for marks and unmapped glyphs,
  // not for letters or the space.
  const TCase cases[] = {
      {"top at hcla + 900", 0x41, 600, 0, 0, 500, 1700, false, false},
      {"top at hcla + 901", 0x41, 600, 0, 0, 500, 1701, false, true},
      {"bottom at hcld - 900", 0x41, 600, 0, -1100, 500, 0, false, false},
      {"bottom at hcld - 901", 0x41, 600, 0, -1101, 500, 0, false, true},
      {"outside the coordinate range", 0x41, 600, 0, 0, 16384, 10, false, true},
      {"right bearing -1000 with advance 600", 0x41, 600, 0, 0, 1600, 500, false, true},
      {"right bearing -1000 with advance 100", 0x41, 100, 0, 0, 1100, 500, false, false},
      {"left bearing -1000 with advance 600", 0x41, 600, -1000, 0, 100, 500, false, true},
      {"advance 1100 beyond the width", 0x41, 1600, 0, 0, 500, 500, false, true},
      {"advance 1000 beyond the width", 0x41, 1500, 0, 0, 500, 500, false, false},
      {"letter without advance", 0x42, 0, 0, 0, 0, 0, false, true},
      {"letter without advance used as a mark", 0x42, 0, 0, 0, 0, 0, true, false},
      {"space without advance", 0x20, 0, 0, 0, 0, 0, false, true},
      {"combining mark without advance", 0x301, 0, -200, 500, -50, 600, false, false},
      {"unmapped glyph without advance", -1, 0, 0, 0, 0, 0, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TGlyphContainer* g = Glyph(c.What, c.CodePoint, c.Width, c.X0, c.Y0, c.X1, c.Y1);
    if (c.Mark) g->SetOTType(TGlyphOpenTypeType::gotMark);
    EXPECT_EQ(Layer(g).HasOutlineMetricsIssues(), c.Issue);
    // The glyph asks its master layers, but only when it is used.
    EXPECT_EQ(g->HasOutlineMetricsIssues(), c.Issue && c.CodePoint > 0);
    // Frees the code point for the next row, since ten of the fifteen rows map 0x41. The glyph
    // itself stays in the font.
    if (c.CodePoint >= 0) fFont.DeleteCharactersByCodepoint({c.CodePoint});
  }
}

// This rule needs two glyphs, so only the glyph's check can apply it. An advance of 260 breaks no
// rule of a single layer, hence the layer still reports no issue at the end.
TEST_F(GlyphLayerColourMetrics, NoBreakSpaceMustBeAsWideAsSpace) {
  Glyph("space", 0x20, 250);
  TGlyphContainer* nbsp = Glyph("nbsp", 0xA0, 250);
  EXPECT_FALSE(nbsp->HasOutlineMetricsIssues());
  nbsp->DefaultMetrics()->InitAW(260);
  EXPECT_TRUE(nbsp->HasOutlineMetricsIssues());
  EXPECT_FALSE(Layer(nbsp).HasOutlineMetricsIssues());
}

TEST_F(GlyphLayerColourMetrics, BoundingBoxByMode) {
  using M = TGlyphDrawMode;
  TGlyphContainer* space = Glyph("space", 0x20, 250);
  TGlyphContainer* box = Glyph("box", 0x41, 500, 10, -50, 490, 700);
  TGlyphContainer* colour = ColourGlyph();
  // The fallback box spans the advance horizontally and the master's clip range vertically: 0 to
  // 250 and -200 to 800 for the space.
  const TDoubleRect spaceFallback{0, -200, 250, 800}, colourFallback{0, -200, 300, 800};
  // The union takes the outermost edges of the two painted boxes: (0, 0) from the bottom glyph and
  // (300, 200) from the top one.
  const TDoubleRect boxInk{10, -50, 490, 700}, colourUnion{0, 0, 300, 200};
  struct TCase {
    TGlyphContainer* Glyph;
    M Mode;
    TDoubleRect Box;
  };
  // A mode the glyph has no data for yields the fallback, not the box of another kind. The plain
  // box glyph therefore loses its ink box in the colour modes listed, and the colour glyph gets no
  // union in monochrome or SBIX mode.
  const TCase cases[] = {
      {space, M::gdmMonochrome, spaceFallback},   {space, M::gdmColorIfAvailable, spaceFallback},
      {box, M::gdmMonochrome, boxInk},            {box, M::gdmColorDev, {0, -200, 500, 800}},
      {box, M::gdmColorSVG, {0, -200, 500, 800}}, {colour, M::gdmColorCOLR, colourUnion},
      {colour, M::gdmColorDev, colourUnion},      {colour, M::gdmColorIfAvailable, colourUnion},
      {colour, M::gdmMonochrome, colourFallback}, {colour, M::gdmColorSBIX, colourFallback},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Glyph->Name() + " mode " + std::to_string(static_cast<int>(c.Mode)));
    EXPECT_EQ(Layer(c.Glyph).BoundingBoxByMode(c.Mode), c.Box);
  }
  EXPECT_EQ(colour->ColorGlyphs().GetBoundingBox(&Master()), colourUnion);
  // Asked directly, missing colour layers give an empty box; the fallback is added only by the
  // layer's method.
  EXPECT_EQ(box->ColorGlyphs().GetBoundingBox(&Master()), TDoubleRect());
  EXPECT_EQ(box->BoundingBoxInk(&Master()), boxInk);
}

TEST_F(GlyphLayerColourMetrics, ColourLayerHitTests) {
  TGlyphLayerMaster& layer = Layer(ColourGlyph());
  TElementSelection found;
  found.AddSelection(7);  // emptied by every test
  // (75, 75) lies in both boxes, as layer 0 ends at 100 and layer 1 starts at 50. (200, 100) is
  // beyond layer 0.
  EXPECT_TRUE(layer.ColorGlyphAtPos({75, 75}, &found));
  EXPECT_EQ(Indexes(found), (std::vector<int32_t>{1, 0}));  // the top layer first
  EXPECT_TRUE(layer.ColorGlyphAtPos({200, 100}, &found));
  EXPECT_EQ(Indexes(found), (std::vector<int32_t>{1}));
  EXPECT_FALSE(layer.ColorGlyphAtPos({500, 500}, &found));
  EXPECT_EQ(found.Count(), 0);
  // The selection is optional: with null only the result is reported.
  EXPECT_TRUE(layer.ColorGlyphAtPos({20, 20}, nullptr));

  // Edges included; a rectangle given right to left selects the same.
  for (const TDoubleRect& rect : {TDoubleRect{0, 0, 100, 100}, TDoubleRect{100, 100, 0, 0}}) {
    EXPECT_TRUE(layer.ColorGlyphInRectangle(rect, &found));
    EXPECT_EQ(Indexes(found), (std::vector<int32_t>{0}));
  }
  // Rectangle hits are listed from the bottom layer up, the reverse of the point test.
  EXPECT_TRUE(layer.ColorGlyphInRectangle({310, 210, -10, -10}, &found));
  EXPECT_EQ(Indexes(found), (std::vector<int32_t>{0, 1}));
  // Overlap is not enough. Layer 0 reaches x = 100, one unit past this rectangle, so it is not
  // selected.
  EXPECT_FALSE(layer.ColorGlyphInRectangle({0, 0, 99, 100}, &found));

  TContour around(TBezierCurve::bcQuadraticTTF);
  for (const TCoordinatePoint& p : {TCoordinatePoint{40, 40}, {40, 250}, {350, 250}, {350, 40}})
    around.AddNewPointDouble(p.X, p.Y, true);
  around.SetClosed(true);
  // The contour runs from (40, 40) to (350, 250). It encloses layer 1 completely but cuts through
  // layer 0, which starts at (0, 0).
  EXPECT_TRUE(layer.ColorGlyphInContour(around, &found));
  EXPECT_EQ(Indexes(found), (std::vector<int32_t>{1}));

  // A glyph without colour layers matches nothing.
  TGlyphLayerMaster& plain = Layer(Glyph("plain", 0x41, 500, 0, 0, 100, 100));
  // The point is inside the glyph's own outline, which does not count here.
  EXPECT_FALSE(plain.ColorGlyphAtPos({50, 50}, &found));
}

TEST_F(GlyphLayerColourMetrics, ColourMetricsIssues) {
  TGlyphContainer* colour = ColourGlyph();
  EXPECT_FALSE(Layer(colour).HasColorMetricsIssues());
  EXPECT_FALSE(colour->HasColorMetricsIssues());
  // The advance is changed on the painted glyph, not on the colour glyph, and the colour glyph's
  // check must still notice it.
  colour->ColorGlyphs().Items(1).fGlyph->DefaultMetrics()->InitAW(301);
  EXPECT_TRUE(Layer(colour).HasColorMetricsIssues());
  EXPECT_TRUE(colour->HasColorMetricsIssues());
  colour->DefaultMetrics()->InitAW(301);
  colour->ColorGlyphs().Items(0).fGlyph->DefaultMetrics()->InitAW(301);
  // With all three advances at 301 the issue is gone, so the rule is equality between the glyph
  // and its layers, not a particular width.
  EXPECT_FALSE(colour->HasColorMetricsIssues());
}

TEST_F(GlyphLayerColourMetrics, ColourSelectionStatesLastUntilReset) {
  TGlyphContainer* colour = ColourGlyph();
  TGlyphLayerMaster& layer = Layer(colour);
  // Building the colour glyph may already have set states, so they are cleared before the change
  // under test.
  colour->ResetStates();
  EXPECT_TRUE(colour->ColorGlyphs().States().Empty());
  EXPECT_FALSE(layer.States().Contains(TLayerState::lsSelectionChanged));
  // The change reaches the colour layers' states and the glyph's layers.
  colour->HostColorSelection().AddSelection(1);
  EXPECT_TRUE(colour->ColorGlyphs().States().Contains(TLayerState::lsSelectionChanged));
  EXPECT_TRUE(layer.States().Contains(TLayerState::lsSelectionChanged));
  colour->ResetStates();
  EXPECT_TRUE(colour->ColorGlyphs().States().Empty());
}

}  // namespace
}  // namespace vc
