// Components resolved through the placed glyph: decomposition with matrix,
// direction and mask, flattening, drawing, boxes, hit tests through the
// decomposition cache, and the nesting limit.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry/coordinate_list.h"
#include "outline/outline_base.h"
#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TRecordingPath;
using testing::TTestFont;
using testing::TTestLayer;
using testing::TTestOutline;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

class ComponentDecompositionTest : public ::testing::Test {
protected:
  ComponentDecompositionTest() : font({"square", "pair", "composite", "smart", "loop", "nested"}) {
    // square: one quadratic square (0,0)-(10,10), clockwise.
    Give("square")->Elements.AddPath(
        MakeContour(kQ, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}}));
    // pair: two squares placed side by side, the second one masked.
    TOutlineElements& pair = Give("pair")->Elements;
    Place(pair, "square", AffineMatrix(0, 0, 1, 1, 0, 0));
    Place(pair, "square", AffineMatrix(20, 0, 1, 1, 0, 0))->SetAttributesQuiet(true, {});
    // smart: a triangle normally, a dot at smart coordinates.
    font["smart"]->Smart = true;
    Give("smart")->Elements.AddPath(MakeContour(kQ, {{0, 0, true}, {5, 10, true}, {10, 0, true}}));
    font["smart"]->SmartOutline = std::make_shared<TTestOutline>(font["smart"]);
    font["smart"]->SmartOutline->Elements.AddPath(MakeContour(kQ, {{1, 1, true}}));
  }
  TTestOutline* Give(const char* aGlyph) {
    font[aGlyph]->Outline = std::make_shared<TTestOutline>(font[aGlyph]);
    return font[aGlyph]->Outline.get();
  }
  // nested: the pair moved by a fraction and a triangle of its own.
  void GiveNested() {
    TOutlineElements& nested = Give("nested")->Elements;
    Place(nested, "pair", AffineMatrix(0.1, -0.3, 1, 1, 0, 0));
    nested.AddPath(MakeContour(kQ, {{-3.7, 2, true}, {4, 21.9, false}, {9, 1, true}}));
  }
  TOutlineComponent* Place(TOutlineElements& aList, const char* aGlyph, const TCM& aMatrix) {
    TOutlineComponent* c = aList.AddComponent();
    c->Component().SetGlyph(font[aGlyph]);
    c->Component().SetMatrix(aMatrix);
    return c;
  }
  static std::vector<TCoordinatePoint> Points(const TContour& aContour) {
    std::vector<TCoordinatePoint> r;
    for (const TTrueTypePoint* p : aContour) r.push_back(p->Coordinate);
    return r;
  }

  TTestFont font;
};

TEST_F(ComponentDecompositionTest, DecomposeAppliesMatrixDirectionAndMask) {
  TTestOutline composite(font["composite"]);
  TOutlineComponent* c = Place(composite.Elements, "pair", AffineMatrix(100, 50, 2, 3, 0, 0));
  TOutlineElements dest(nullptr);
  c->CopyDecomposed(dest);
  ASSERT_EQ(dest.Count(), 2);
  EXPECT_EQ(Points(dest[0]->AsPath()->Contour())[2].X, 120);  // (10,10) scaled by 2,3 then moved
  EXPECT_EQ(Points(dest[0]->AsPath()->Contour())[2].Y, 80);
  EXPECT_EQ(Points(dest[1]->AsPath()->Contour())[0].X, 140);  // the second square, at x 20 * 2
  EXPECT_FALSE(dest[0]->Mask());
  EXPECT_TRUE(dest[1]->Mask());
  const TContourDirection before = dest[0]->AsPath()->Contour().GetContourDirection();

  c->SetAttributesQuiet(true, {});
  c->ChangeContourDirection();
  TOutlineElements reversed(nullptr);
  c->CopyDecomposed(reversed);
  ASSERT_EQ(reversed.Count(), 2);
  EXPECT_TRUE(reversed[0]->Mask());  // a masked component makes every path a mask
  EXPECT_NE(reversed[0]->AsPath()->Contour().GetContourDirection(), before);

  TOutlineContours contours;
  c->CopyDecomposed(contours);
  ASSERT_EQ(contours.Count(), 2);
  EXPECT_EQ(contours[0]->GetContourDirection(), reversed[0]->AsPath()->Contour().GetContourDirection());
  TOutlineContours direct;
  c->Component().ConvertCompositeIndexToSimpleEx(direct, nullptr);
  ASSERT_EQ(direct.Count(), 2);
  EXPECT_EQ(direct[1]->ToPath(true), contours[1]->ToPath(true));
  TCompositeMember unlinked;
  unlinked.ConvertCompositeIndexToSimpleEx(direct, nullptr);
  EXPECT_EQ(direct.Count(), 2);
  EXPECT_EQ(c->VisualBoundingBox(), DoubleRect(100, 50, 160, 80));

  // Without glyph, or with a glyph that has no outline, nothing is added.
  TOutlineComponent* none = composite.Elements.AddComponent();
  none->CopyDecomposed(dest);
  Place(composite.Elements, "loop", AffineMatrix(0, 0, 1, 1, 0, 0))->CopyDecomposed(dest);
  EXPECT_EQ(dest.Count(), 2);
}

TEST_F(ComponentDecompositionTest, SmartCoordinatesPickTheSmartInstance) {
  TTestOutline composite(font["composite"]);
  TOutlineComponent* c = Place(composite.Elements, "smart", AffineMatrix(0, 0, 1, 1, 0, 0));
  TOutlineElements plain(nullptr);
  c->CopyDecomposed(plain);
  ASSERT_EQ(plain.Count(), 1);
  EXPECT_EQ(plain[0]->AsPath()->Contour().Count(), 3);
  c->Component().SetSmartCoordinates({0.5f});
  TOutlineElements smart(nullptr);
  c->CopyDecomposed(smart);
  ASSERT_EQ(smart.Count(), 1);
  EXPECT_EQ(smart[0]->AsPath()->Contour().Count(), 1);
}

TEST_F(ComponentDecompositionTest, FlatteningCombinesMatrices) {
  TTestOutline composite(font["composite"]);
  Place(composite.Elements, "pair", AffineMatrix(100, 0, 2, 2, 0, 0));
  Place(composite.Elements, "square", AffineMatrix(7, 0, 1, 1, 0, 0));
  composite.Elements.AddPath(MakeContour(kQ, {{1, 2, true}}))->SetAttributesQuiet(true, {});
  TTestOutline flat(font["composite"]);
  TCM identity;
  IdentityMatrix(identity);
  for (const auto& e : composite.Elements) e->AddFlattened(flat.Elements, identity);
  ASSERT_EQ(flat.Elements.Count(), 4);
  struct Expected {
    const char* glyph;
    double dx, scale;
  };
  const Expected expected[] = {{"square", 100, 2}, {"square", 140, 2}, {"square", 7, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TOutlineComponent* c = flat.Elements[i]->AsComponent();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Component().GetGlyph(), font[expected[i].glyph]);
    EXPECT_EQ(c->Component().offsetX, expected[i].dx);
    EXPECT_EQ(c->Component().xScale, expected[i].scale);
    EXPECT_FALSE(c->Mask());  // attributes are not carried over
  }
  EXPECT_FALSE(flat.Elements[3]->Mask());
}

TEST_F(ComponentDecompositionTest, DrawingAndHitTestsGoThroughTheDecomposition) {
  TTestOutline composite(font["composite"]);
  composite.Elements.AddPath(MakeContour(kQ, {{-50, -50, true}, {-50, 50, true}, {50, 50, true}, {50, -50, true}}));
  Place(composite.Elements, "pair", AffineMatrix(0, 0, 1, 1, 0, 0));
  TCM identity;
  IdentityMatrix(identity);
  TRecordingPath closed, open;
  composite.Elements.AddToPath(closed, open, TOutlineDrawOptions(), identity);
  EXPECT_EQ(std::count(closed.Ops.begin(), closed.Ops.end(), "Z"), 3);
  EXPECT_EQ(closed.Ops[5], "M 10 0");  // the first placed square, drawn from its end

  // The component lies inside the big square: it is picked first at a point in both.
  TElementSelection sel;
  ASSERT_TRUE(composite.Elements.ElementsAtPos({25, 5}, 0.5, sel, {TElementType::etPath, TElementType::etComponent}));
  ASSERT_EQ(sel.Count(), 2);
  EXPECT_EQ(sel.ElementIndex(0), 1);
  EXPECT_TRUE(composite.Elements.ElementsAtPos({25, 5}, 0.5, sel, {TElementType::etPath}));
  EXPECT_EQ(sel.Count(), 1);
  const auto frame = MakeContour(kQ, {{-1, -1, true}, {-1, 11, true}, {31, 11, true}, {31, -1, true}});
  EXPECT_TRUE(composite.Elements.ElementsInContour(*frame, &sel, false));
  EXPECT_EQ(sel.ElementIndex(sel.Count() - 1), 1);
  const auto bar = MakeContour(kQ, {{5, -5, true}, {5, 5, true}, {25, 5, true}, {25, -5, true}});
  TCoordinateList points;
  EXPECT_TRUE(composite.Elements[1]->IntersectsWithContour(*bar, &points));
  EXPECT_EQ(points.Count(), 4);
  composite.Elements[1]->FreeDecomposed();
}

// The point box measured without the decomposed copy equals the copy's
// (CalcBoundings on it), exactly: own paths, nested placements moved by
// fractional offsets, reversed, masked, smart and empty placements, and
// scaled, rotated and mirrored ones (measured through a copy).
TEST_F(ComponentDecompositionTest, PointBoxOfTheDecompositionWithoutTheCopy) {
  GiveNested();
  struct TCase {
    const char* Name;
    std::vector<std::pair<const char*, TCM>> Placed;
    bool OwnPath;
  };
  const TCM moved = AffineMatrix(100.25, -50.5, 1, 1, 0, 0);
  const TCase cases[] = {
      {"moved nested", {{"nested", moved}, {"square", AffineMatrix(-7, 3, 1, 1, 0, 0)}}, false},
      {"with a path of its own", {{"nested", moved}}, true},
      {"scaled", {{"nested", AffineMatrix(3, 4, 2, 0.5, 0, 0)}}, false},
      {"rotated", {{"pair", AffineMatrix(0, 0, 0, 0, 1, -1)}, {"nested", moved}}, false},
      {"mirrored", {{"nested", AffineMatrix(10, 0, -1, 1, 0, 0)}}, true},
      {"smart", {{"smart", moved}}, false},
      {"nothing placed", {{"loop", moved}}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestOutline composite(font["composite"]);
    if (c.OwnPath) composite.Elements.AddPath(MakeContour(kQ, {{-20, -20, true}, {-20, 5, false}, {3, 3, true}}));
    for (const auto& [glyph, matrix] : c.Placed) Place(composite.Elements, glyph, matrix);
    // A reversed, a masked and a smart placement change no point.
    if (composite.Elements.Count() > 1) composite.Elements[composite.Elements.Count() - 1]->ChangeContourDirection();
    composite.Elements[0]->SetAttributesQuiet(true, {});
    if (std::string(c.Name) == "smart") composite.Elements[0]->AsComponent()->Component().SetSmartCoordinates({0.5f});
    TOutlineElements copy(nullptr);
    composite.Elements.Decompose(copy);
    const TDoubleRect expected = copy.OutlineContours().CalcBoundings(0).BoundingBoxPoint;
    TDoubleRect box{};
    bool any = false;
    for (const auto& e : composite.Elements) e->AddDecomposedPointBox(box, any);
    EXPECT_EQ(any, std::string(c.Name) != "nothing placed");
    EXPECT_EQ(box.Left, expected.Left);
    EXPECT_EQ(box.Top, expected.Top);
    EXPECT_EQ(box.Right, expected.Right);
    EXPECT_EQ(box.Bottom, expected.Bottom);
  }
}

// The boxes measured together with the first element's ink box are those
// of CalcBoundings alone, and that ink box is the first component's
// unslanted member box (or the first path's own box): nested placements
// moved by fractions, scaled, rotated, mirrored, reversed and masked ones,
// curves whose ink leaves their points, more elements after the first, and
// a slanted measuring (the ink box is never slanted).
TEST_F(ComponentDecompositionTest, FirstElementInkFromTheLayersDecomposition) {
  GiveNested();
  struct TCase {
    const char* Name;
    std::vector<std::pair<const char*, TCM>> Placed;
    bool PathFirst;
    double Angle;
  };
  const TCM moved = AffineMatrix(100.25, -50.5, 1, 1, 0, 0);
  const TCase cases[] = {
      {"moved nested, then a square", {{"nested", moved}, {"square", AffineMatrix(-7, 3, 1, 1, 0, 0)}}, false, 0},
      {"scaled", {{"nested", AffineMatrix(3, 4, 2, 0.5, 0, 0)}}, false, 0},
      {"rotated", {{"pair", AffineMatrix(0, 0, 0, 0, 1, -1)}, {"nested", moved}}, false, 0},
      {"mirrored, then a path", {{"nested", AffineMatrix(10, 0, -1, 1, 0, 0)}}, false, 0},
      {"slanted", {{"nested", moved}, {"pair", AffineMatrix(-40, 7, 1, 1, 0, 0)}}, false, 12},
      {"path first", {{"nested", moved}}, true, 0},
      {"paths only", {}, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestLayer layer(font["composite"]);
    TOutlineBase outline(&layer);
    TOutlineElements& elements = outline.Elements();
    if (c.PathFirst) elements.AddPath(MakeContour(kQ, {{-20, -20, true}, {-20, 5, false}, {3, 3, true}}));
    for (const auto& [glyph, matrix] : c.Placed) Place(elements, glyph, matrix);
    if (c.Placed.size() <= 1) elements.AddPath(MakeContour(kQ, {{-20, -20, true}, {-31, 5, false}, {3, 3, true}}));
    elements[0]->ChangeContourDirection();
    elements[elements.Count() - 1]->SetAttributesQuiet(true, {});
    const TBoundingRects alone = elements.CalcBoundings(c.Angle);
    TDoubleRect first{1, 2, 3, 4};
    const TBoundingRects together = elements.CalcBoundings(c.Angle, &first);
    EXPECT_EQ(together.BoundingBoxPoint, alone.BoundingBoxPoint);
    EXPECT_EQ(together.BoundingBoxInk, alone.BoundingBoxInk);
    EXPECT_EQ(together.BoundingBoxOn, alone.BoundingBoxOn);
    EXPECT_EQ(together.BoundingBoxRevSlanted, alone.BoundingBoxRevSlanted);
    TOutlineContours copies;
    if (c.PathFirst) {
      copies.AddDuplicateFrom(elements[0]->AsPath()->Contour());
    } else {
      EXPECT_EQ(first, outline.VisualBoundingBoxSkewedMember(0, 0));
      elements[0]->CopyDecomposed(copies);
    }
    EXPECT_EQ(first, copies.CalculateContourVisualBoundings());
    EXPECT_NE(first, alone.BoundingBoxInk);  // the other elements draw beyond it
  }
}

// The outline's point box alone: equal to BoundingBox() after every change,
// answered from the full boxes when those are current, and not measured
// where BoundingBox() would not measure either (no layer, glyph loading).
TEST_F(ComponentDecompositionTest, OutlinePointBoxFollowsTheFullBoxes) {
  TTestLayer layer(font["composite"]);
  TOutlineBase outline(&layer);
  Place(outline.Elements(), "pair", AffineMatrix(5.5, 1, 1, 1, 0, 0));
  const TDoubleRect placed = DoubleRect(5.5, 1, 35.5, 11);
  EXPECT_EQ(outline.PointBox(), placed);
  EXPECT_EQ(outline.PointBoxFlattened(), placed);
  EXPECT_EQ(outline.BoundingBox(), placed);
  // A change is seen by the next read, before and after the full boxes.
  outline.Elements().AddPath(MakeContour(kQ, {{-2, -3, true}, {0, 40, false}, {1, 1, true}}));
  const TDoubleRect grown = DoubleRect(-2, -3, 35.5, 40);
  EXPECT_EQ(outline.PointBox(), grown);
  EXPECT_EQ(outline.BoundingBox(), grown);
  EXPECT_EQ(outline.PointBox(), grown);
  // While the glyph loads, both answer what they held.
  layer.Loading = true;
  outline.Elements().Delete(1);
  EXPECT_EQ(outline.PointBox(), grown);
  EXPECT_EQ(outline.BoundingBox(), grown);
  layer.Loading = false;
  EXPECT_EQ(outline.PointBox(), placed);
  // A mask is flattened by a concrete layer only; this layer is none, so
  // both flattened boxes are the plain point box.
  outline.Elements()[0]->SetAttributesQuiet(true, {});
  outline.Changed();
  EXPECT_EQ(outline.PointBoxFlattened(), placed);
  EXPECT_EQ(outline.BoundingBoxFlattened(), placed);
}

TEST_F(ComponentDecompositionTest, NestingBeyondTheLimitRaises) {
  // "loop" places itself (a damaged font the link checks never saw).
  Place(Give("loop")->Elements, "loop", AffineMatrix(1, 0, 1, 1, 0, 0));
  TTestOutline composite(font["composite"]);
  TOutlineComponent* c = Place(composite.Elements, "loop", AffineMatrix(0, 0, 1, 1, 0, 0));
  TOutlineElements dest(nullptr);
  EXPECT_THROW(c->CopyDecomposed(dest), FontException);
  EXPECT_EQ(font["loop"]->Placements, kMaxComponentDepth);
  TCM identity;
  IdentityMatrix(identity);
  EXPECT_THROW(c->AddFlattened(dest, identity), FontException);
  EXPECT_THROW(c->VisualBoundingBox(), FontException);
  EXPECT_EQ(dest.Count(), 0);
  // The depth count is back to zero afterwards.
  TOutlineElements fine(nullptr);
  Place(composite.Elements, "pair", identity)->CopyDecomposed(fine);
  EXPECT_EQ(fine.Count(), 2);
}

}  // namespace
}  // namespace vc
