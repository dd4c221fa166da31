// The element menu's flags from the shown layer's selection: element flags
// only for a master in element mode, point flags only in point mode.

#include <gtest/gtest.h>

#include <string>

#include "views/glyph_window_menus.h"

namespace vc {
namespace {

using S = TElementSelectionMode;

// Checks, with tables of cases, which element and colour menu items are offered for a selection
// and which guidelines are made from it. Describe and DescribeMore turn the flags into a string of
// words, so an expected string also proves that the flags missing from it are off. The two cover
// different members of the same flags: a row in the first table says nothing about masks, strokes,
// guidelines or decorations. The words follow the order of the add calls, so reordering those
// calls breaks the tables.
std::string Describe(const TElementMenuFlags& f) {
  std::string s;
  const auto add = [&](bool aOn, const char* aName) {
    if (aOn) s += std::string(s.empty() ? "" : " ") + aName;
  };
  add(f.Any, "any");
  add(f.OneComponent, "component");
  add(f.ToFront, "front");
  add(f.ToBack, "back");
  add(f.ElementAlign, "ealign");
  add(f.ElementDistribute, "edistribute");
  add(f.Points, "points");
  add(f.PointAlign, "palign");
  add(f.PointDistribute, "pdistribute");
  add(f.Join, "join");
  add(f.Split, "split");
  add(f.Overlap, "overlap");
  add(f.PointOps, "ops");
  return s;
}

TEST(ElementMenuFlags, FollowTheSelectionOfAMasterInItsMode) {
  struct TRow {
    const char* Case;
    // Filled by position: master, mode, element count, selected indices, whether the selection is
    // a component, number of selected points, and whether those points share a contour. Members
    // after these keep their defaults. A member inserted among them would shift the rows.
    TElementMenuInput In;
    const char* Flags;
  };
  // Of three elements, index 0 alone can go back and index 2 alone can go to the front, while {0,
  // 2} can do both and a selection of all can do neither. Aligning needs two members and
  // distributing three. Split needs two points on one contour; join takes two points either way,
  // or four that are not on one contour.
  const TRow rows[] = {
      {"no master: nothing", {false, S::smElement, 3, {0, 1, 2}, false, 0, false}, ""},
      {"no master in point mode: nothing", {false, S::smPoint, 3, {}, false, 2, true}, ""},
      {"nothing selected", {true, S::smElement, 3, {}, false, 0, false}, ""},
      {"the first of three", {true, S::smElement, 3, {0}, false, 0, false}, "any back"},
      {"the middle one", {true, S::smElement, 3, {1}, false, 0, false}, "any front back"},
      {"the last one, a component", {true, S::smElement, 3, {2}, true, 0, false}, "any component front"},
      {"the only element", {true, S::smElement, 1, {0}, false, 0, false}, "any"},
      {"two of three", {true, S::smElement, 3, {0, 2}, false, 0, false}, "any front back ealign"},
      {"all three", {true, S::smElement, 3, {0, 1, 2}, false, 0, false}, "any ealign edistribute"},
      {"three of four", {true, S::smElement, 4, {0, 1, 3}, false, 0, false}, "any front back ealign edistribute"},
      {"points count only in point mode", {true, S::smElement, 3, {}, false, 4, true}, ""},
      {"no point", {true, S::smPoint, 3, {1}, false, 0, false}, "ops"},
      {"one point", {true, S::smPoint, 3, {}, false, 1, true}, "points ops"},
      {"two on one contour", {true, S::smPoint, 3, {}, false, 2, true}, "points palign join split overlap ops"},
      {"two on two contours", {true, S::smPoint, 3, {}, false, 2, false}, "points palign join overlap ops"},
      {"three", {true, S::smPoint, 3, {}, false, 3, true}, "points palign pdistribute overlap ops"},
      {"four", {true, S::smPoint, 3, {}, false, 4, false}, "points palign pdistribute join overlap ops"},
      {"colour mode: nothing", {true, S::smColorCOLR, 3, {0}, false, 2, true}, ""},
  };
  for (const TRow& row : rows) EXPECT_EQ(Describe(ElementMenuFlags(row.In)), row.Flags) << row.Case;
}

// The mask, stroke, guideline and path-decoration items.
std::string DescribeMore(const TElementMenuFlags& f) {
  std::string s;
  const auto add = [&](bool aOn, const char* aName) {
    if (aOn) s += std::string(s.empty() ? "" : " ") + aName;
  };
  add(f.Mask, "mask");
  add(f.Stroke, "stroke");
  add(f.DecomposeMask, "dmask");
  add(f.DecomposeStroke, "dstroke");
  add(f.BoundingGuidelines, "guides");
  add(f.AddDecoration, "add");
  add(f.RemoveDecoration, "remove");
  add(f.DecomposeCorner, "corner");
  add(f.DecorationSource, "source");
  return s;
}

TEST(ElementMenuFlags, MaskStrokeGuidelineAndDecorationItems) {
  struct TRow {
    const char* Case;
    bool Master;
    S Mode;
    std::vector<int32_t> Selected;
    bool SelectedContour, OutlineMask, OutlineStroke;
    bool OnCurve, Decoration, Corner;
    const char* Flags;
  };
  // A mask needs a selected element of a master in element mode, and a stroke also needs a
  // contour. The first row shows that a masked outline offers nothing to decompose while no
  // element is selected. Guidelines and "source" do not depend on the master, but adding, removing
  // or decomposing a decoration does.
  const TRow rows[] = {
      {"nothing selected", true, S::smElement, {}, false, true, true, false, false, false, ""},
      {"a component: mask, no stroke", true, S::smElement, {1}, false, false, false, false, false, false,
       "mask guides"},
      {"a contour in a masked, stroked outline", true, S::smElement, {0}, true, true, true, false, false, false,
       "mask stroke dmask dstroke guides"},
      {"not a master: only the guidelines", false, S::smElement, {0}, true, true, true, false, false, false,
       "guides"},
      {"point mode with an element selected", true, S::smPoint, {0}, true, true, true, false, false, false,
       "guides"},
      {"one on-curve point without decoration", true, S::smPoint, {}, false, false, false, true, false, false,
       "add"},
      {"an off-curve point", true, S::smPoint, {}, false, false, false, false, false, false, ""},
      {"a cap at the point", true, S::smPoint, {}, false, false, false, true, true, false, "remove source"},
      {"a corner at the point", true, S::smPoint, {}, false, false, false, true, true, true,
       "remove corner source"},
      {"a corner on a layer that is no master", false, S::smPoint, {}, false, false, false, true, true, true,
       "source"},
  };
  for (const TRow& row : rows) {
    // A fresh input for each row keeps one case from leaking into the next.
    TElementMenuInput in;
    in.Master = row.Master;
    in.Mode = row.Mode;
    in.ElementCount = 3;
    in.SelectedElements = row.Selected;
    in.SelectedHasContour = row.SelectedContour;
    in.OutlineHasMask = row.OutlineMask;
    in.OutlineHasStroke = row.OutlineStroke;
    in.SingleOnCurvePoint = row.OnCurve;
    in.DecorationAtPoint = row.Decoration;
    in.CornerAtPoint = row.Corner;
    EXPECT_EQ(DescribeMore(ElementMenuFlags(in)), row.Flags) << row.Case;
  }
}

TEST(ColorMenuOrder, OneMemberMovesTowardsTheEndItIsNotAt) {
  struct TRow {
    // The direction is the reverse of the element menu: here index 0 of 3 can go to the front,
    // there it can go to the back. Two selected members, none, or an index outside the list, such
    // as 5 of 3, offer neither.
    int32_t SelectedCount, Selected, Count;
    bool Front, Back;
  };
  // Index 0 is drawn first: it can go to the front, not further back.
  const TRow rows[] = {{1, 0, 3, true, false}, {1, 1, 3, true, true}, {1, 2, 3, false, true},
                       {1, 0, 1, false, false}, {2, 0, 3, false, false}, {0, -1, 3, false, false},
                       {1, 5, 3, false, false}};
  for (const TRow& r : rows) {
    const TColorMenuOrder o = ColorMenuOrder(r.SelectedCount, r.Selected, r.Count);
    EXPECT_EQ(o.ToFront, r.Front) << r.SelectedCount << " " << r.Selected << " " << r.Count;
    EXPECT_EQ(o.ToBack, r.Back) << r.SelectedCount << " " << r.Selected << " " << r.Count;
  }
}

TEST(BoundingGuidelines, PointsAndBoxesRoundHalvesToEven) {
  using G = TGuideType;
  const auto text = [](const std::vector<TBoundingGuideline>& aLines) {
    std::string s;
    for (const TBoundingGuideline& g : aLines) {
      if (!s.empty()) s += "; ";
      switch (g.Type) {
        case G::gtVertical: s += "x=" + std::to_string(static_cast<int>(g.X)); break;
        case G::gtHorizontal: s += "y=" + std::to_string(static_cast<int>(g.Y)); break;
        default:
          s += "(" + std::to_string(static_cast<int>(g.X)) + "," + std::to_string(static_cast<int>(g.Y)) + ")-(" +
               std::to_string(static_cast<int>(g.X2)) + "," + std::to_string(static_cast<int>(g.Y2)) + ")";
      }
    }
    return s;
  };
  struct TRow {
    const char* Case;
    S Mode;
    std::vector<TCoordinatePoint> Points;
    // Given as left, top, right, bottom; the lines come out as left, right, top, bottom.
    TDoubleRect Box;
    const char* Lines;
  };
  // Halves go to the even neighbour: 10.5 gives 10, but 11.5 gives 12 and 601.5 gives 602. Two
  // points are compared after rounding, so x values of 11.5 and 12.4 both become 12 and make one
  // vertical line instead of a diagonal. In the same way -2.5 and -1.6 meet at y=-2.
  const TRow rows[] = {
      {"one point", S::smPoint, {{10.5, 20.5}}, {}, "x=10; y=20"},
      {"two points on a vertical", S::smPoint, {{11.5, 0}, {12.4, 100}}, {}, "x=12"},
      {"two points on a horizontal", S::smPoint, {{0, -2.5}, {50, -1.6}}, {}, "y=-2"},
      {"two points elsewhere: diagonal", S::smPoint, {{0, 0}, {100.5, 200.5}}, {}, "(0,0)-(100,200)"},
      {"three points: none", S::smPoint, {{0, 0}, {1, 1}, {2, 2}}, {}, ""},
      {"no point: none", S::smPoint, {}, {}, ""},
      {"the element box", S::smElement, {}, {0.5, 700.5, 601.5, -10.5}, "x=0; x=602; y=700; y=-10"},
      {"colour mode: none", S::smColorCOLR, {{1, 1}}, {0, 1, 1, 0}, ""},
  };
  for (const TRow& row : rows) EXPECT_EQ(text(BoundingGuidelines(row.Mode, row.Points, row.Box)), row.Lines) << row.Case;
}

}  // namespace
}  // namespace vc
