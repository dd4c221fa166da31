// Selection lists, the layer selection with its modes, and the selection
// boxes with the control point.

#include <gtest/gtest.h>

#include "outline/glyph_layer_selection.h"
#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TBytes;
using testing::TTestSelectionLayer;

// Checks selections from the bottom up: first the bare index lists, then the layer selection that
// combines them with modes, and last the boxes computed from a selection and an outline. Changes
// are heard through OnChange callbacks that raise a counter, which a test sets back to zero before
// the step it measures. The lists store indexes without checking them against an outline, so what
// a stale index does is decided by its reader: the boxes skip it, AllContoursSelected throws. The
// layer tests share one small outline, and their expected numbers follow from its four elements.
constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

// Keeps the order of the list, so the comparisons below check the order of selecting as well as
// the content.
std::vector<int32_t> Indexes(const TElementSelection& aSel) {
  std::vector<int32_t> r;
  for (const auto& item : aSel.Items()) r.push_back(item.ElementIndex);
  return r;
}

std::vector<int32_t> Indexes(const TContourSelection& aSel) {
  std::vector<int32_t> r;
  for (const auto& item : aSel.Items()) r.push_back(item.ContourIndex);
  return r;
}

TEST(SelectionLists, AddToggleAndFirst) {
  TElementSelection e;
  int notes = 0;
  // Counts notifications, so a call that changes nothing can be told from one that does.
  e.OnChange = [&] { ++notes; };
  e.AddSelection(3);
  e.AddSelection(5);
  e.AddSelection(3);  // already there: nothing
  EXPECT_EQ(notes, 2);
  // The order goes from 3, 5 to 5, 3, and no second entry for 5 appears.
  e.AddFirstSelection(5);  // moves to the front
  EXPECT_EQ(Indexes(e), (std::vector<int32_t>{5, 3}));
  e.ToggleSelection(7);
  e.ToggleSelection(7);  // an unselected item toggled twice: as before
  EXPECT_EQ(Indexes(e), (std::vector<int32_t>{5, 3}));
  // The first toggle leaves 3 alone in the list, the second appends 5 behind it.
  e.ToggleSelection(5);
  e.ToggleSelection(5);  // a selected item toggled twice moves to the end
  EXPECT_EQ(Indexes(e), (std::vector<int32_t>{3, 5}));
  // Removing an index that is not selected is allowed and leaves the others in place.
  e.RemoveSelection(9);
  EXPECT_TRUE(e.SelectionExists(5));
  notes = 0;
  e.Clear();
  EXPECT_EQ(notes, 2);  // one notification per item
  // Reading from the emptied list throws instead of reaching outside it.
  EXPECT_THROW(e[0], EListError);

  TContourSelection c;
  c.AddSelection(1);
  c.AddSelection(2);
  // This differs from the element list, where the same call moves a selected item. Here 1, 2 stays
  // as it is, and the new 0 goes in front.
  c.AddFirstSelection(2);  // a selected contour keeps its place
  c.AddFirstSelection(0);
  EXPECT_EQ(Indexes(c), (std::vector<int32_t>{0, 1, 2}));

  TElementSelection other;
  other.AddSelection(2);
  other.AddSelection(9);
  TElementSelection mine;
  for (int32_t i : {4, 9, 2}) mine.AddSelection(i);
  // The result is a position in the list asked, not an element index: in 4, 9, 2 the first item
  // that also occurs in the other list is 9, at position 1. With no common item it is -1.
  EXPECT_EQ(mine.FindFirst(other), 1);
  EXPECT_EQ(other.FindFirst(TElementSelection()), -1);
  mine.SortByIndex();
  EXPECT_EQ(Indexes(mine), (std::vector<int32_t>{2, 4, 9}));

  TPointSelection points;
  for (auto [el, pt] : std::vector<std::pair<int, int>>{{3, 0}, {1, 4}, {3, 7}}) points.AddSelection(el, pt);
  TElementSelection fromPoints;
  fromPoints.AddSelection(42);
  // The points name the elements 3, 1 and 3. Each element is taken once, in the order it first
  // appears, and the earlier entry 42 is replaced.
  fromPoints.FromPoints(points);
  EXPECT_EQ(Indexes(fromPoints), (std::vector<int32_t>{3, 1}));
}

TEST(SelectionLists, AnchorSelectionOrderAndEquality) {
  TAnchorSelection a, b;
  // Both lists get the same four items in different order. Items sort by the first value, then
  // false before true, then the last value, so (2, false, 1) comes before (2, true, 0).
  a.AddSelection(2, true, 0);
  a.AddSelection(1, false, 3);
  a.AddSelection(2, false, 1);
  a.AddSelection(2, false, 0);
  b.AddSelection(2, false, 0);
  b.AddSelection(2, true, 0);
  b.AddSelection(2, false, 1);
  b.AddSelection(1, false, 3);
  EXPECT_TRUE(a.EqualAnchorSelection(b));
  ASSERT_EQ(a.Count(), 4);
  EXPECT_EQ(a[0], (TAnchorSelectionItem{1, false, 3}));
  EXPECT_EQ(a[1], (TAnchorSelectionItem{2, false, 0}));
  EXPECT_EQ(a[2], (TAnchorSelectionItem{2, false, 1}));
  EXPECT_EQ(a[3], (TAnchorSelectionItem{2, true, 0}));
  EXPECT_EQ(b.Items(), a.Items());  // both stay sorted
  b.RemoveSelection(2, true, 0);
  EXPECT_FALSE(a.EqualAnchorSelection(b));
  // Now both lists have four items again and differ in one, so equal counts do not make equal
  // selections.
  b.AddSelection(2, true, 5);
  EXPECT_FALSE(a.EqualAnchorSelection(b));
  EXPECT_TRUE(b.AnchorSelectionExists(2, true, 5));
}

TEST(SelectionLists, StreamFormsAndDamagedInput) {
  TElementSelection e;
  e.AddSelection(4);
  // A negative index is stored and written like any other.
  e.AddSelection(-1);
  TContourSelection c;
  c.SetContourSelectionMode(TContourSelectionMode::csmRotateAndSkew);
  c.AddSelection(2);
  TPointSelection p;
  p.SetPointSelectionMode(TPointSelectionMode::psmRotateAndSkew);
  p.AddSelection(1, 2);
  p.AddSelection(3, 4);
  TAnchorSelection a;
  a.AddSelection(7, true, -1);

  // Pairs a writer with the exact bytes expected. Elements and anchors start with the count,
  // contours and points with one mode byte before it. A point takes two integers, an anchor an
  // integer, a boolean and another integer.
  struct Case {
    const char* what;
    std::function<void(TStream&)> save;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"elements", [&](TStream& s) { e.SaveToStream(s); }, TBytes().I32(2).I32(4).I32(-1).Data()},
      {"contours", [&](TStream& s) { c.SaveToStream(s); }, TBytes().U8(1).I32(1).I32(2).Data()},
      {"points", [&](TStream& s) { p.SaveToStream(s); }, TBytes().U8(2).I32(2).I32(1).I32(2).I32(3).I32(4).Data()},
      {"anchors", [&](TStream& s) { a.SaveToStream(s); }, TBytes().I32(1).I32(7).Bool(true).I32(-1).Data()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TMemoryStream out;
    k.save(out);
    EXPECT_EQ(out.Bytes(), k.bytes);
  }

  // Round trips through Assign (which goes through the stream form).
  TElementSelection e2;
  e2.Assign(e);
  EXPECT_EQ(e2.Items(), e.Items());
  TContourSelection c2;
  c2.Assign(c);
  EXPECT_EQ(c2.ContourSelectionMode(), TContourSelectionMode::csmRotateAndSkew);
  EXPECT_EQ(c2.Items(), c.Items());
  TAnchorSelection a2;
  a2.Assign(a);
  EXPECT_EQ(a2.Items(), a.Items());
  TPointSelection p2;
  // The point list is read from the expected bytes themselves, so reading is checked apart from
  // its own writer.
  TBytesStream pin(cases[2].bytes);
  p2.LoadFromStream(pin);
  EXPECT_EQ(p2.PointSelectionMode(), TPointSelectionMode::psmRotateAndSkew);
  EXPECT_EQ(p2.Items(), p.Items());

  // Damaged: every prefix, a count of 2^31 and an unknown mode leave the list as it was.
  for (size_t n = 0; n + 1 < cases[0].bytes.size(); ++n) {
    // With the first 8 bytes the count of 2 and the first index are readable and the second index
    // is missing. The list must then keep its old items and not a half-read set, so new items may
    // replace the old ones just after all are read.
    TBytesStream in(std::vector<uint8_t>(cases[0].bytes.begin(), cases[0].bytes.begin() + long(n)));
    EXPECT_THROW(e2.LoadFromStream(in), EReadException);
    EXPECT_EQ(e2.Items(), e.Items());
  }
  // As a signed number this count is negative, and the single integer behind it could not fill
  // such a list either way.
  TBytesStream huge(TBytes().I32(INT32_MIN).I32(1).Data());
  EXPECT_THROW(e2.LoadFromStream(huge), EReadException);
  // The mode byte 2 is valid for points, as the record above shows, but not for contours.
  TBytesStream badMode(TBytes().U8(2).I32(0).Data());
  EXPECT_THROW(c2.LoadFromStream(badMode), EReadException);
  EXPECT_EQ(c2.Items(), c.Items());
  // The count promises one anchor, but its last integer is absent.
  TBytesStream shortAnchor(TBytes().I32(1).I32(7).Bool(true).Data());
  EXPECT_THROW(a2.LoadFromStream(shortAnchor), EReadException);
  EXPECT_EQ(a2.Items(), a.Items());
}

// The elements are: 0 a path with four points, 1 a component, 2 a path with two points, 3 a path
// without points. Most expected indexes below come from this order. The two colour boxes stand for
// two colour layers.
class LayerSelectionTest : public ::testing::Test {
protected:
  LayerSelectionTest() {
    Elements().AddPath(MakeContour(kQ, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}}));
    Elements().AddComponent();
    Elements().AddPath(MakeContour(kQ, {{20, 20, true}, {30, 40, true}}));
    // An empty path counts as a contour and adds nothing to the points.
    Elements().AddPath(kQ);
    layer.ColorBoxes = {DoubleRect(0, 0, 5, 5), DoubleRect(10, -5, 20, 3)};
    sel().OnChange = [this] { ++notes; };
  }
  TOutlineElements& Elements() { return layer.Outline.Elements; }
  TGlyphLayerSelection& sel() { return layer.Selection; }

  TTestSelectionLayer layer;
  int notes = 0;
};

// The cases run one after another on the same selection, so each also shows that its call replaces
// what the case before left behind.
TEST_F(LayerSelectionTest, ElementAndPointOperations) {
  struct Case {
    const char* what;
    std::function<void()> action;
    std::vector<int32_t> elements;
  };
  const Case cases[] = {
      {"select all", [&] { sel().SelectAllElements(); }, {0, 1, 2, 3}},
      {"invert", [&] {
         // With the component alone selected, inverting four elements gives 0, 2 and 3.
         sel().ClearElementSelection();
         sel().AddElementSelection(1);
         sel().InvertAllElements();
       }, {0, 2, 3}},
      {"first element", [&] { sel().SelectFirstElement(); }, {0}},
      {"first component", [&] { sel().SelectFirstComponent(); }, {1}},
      {"first contour", [&] {
         // Moving the path at 0 to the end brings the component to the front, so the first contour
         // is now element 1. The move is undone for the cases that follow, and the selected index
         // stays 1, since moving elements does not renumber the selection.
         Elements().MoveEx(0, 3);
         sel().SelectFirstContour();
         Elements().MoveEx(3, 0);
       }, {1}},
      {"all contours", [&] { sel().SelectAllContours(); }, {0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.action();
    EXPECT_EQ(Indexes(sel().ElementSelection()), c.elements);
  }

  sel().SelectAllPoints();
  // Four points of element 0 and two of element 2; the component and the empty path give none.
  EXPECT_EQ(sel().PointSelection().Count(), 6);
  sel().SelectAllPoints();  // nothing twice
  EXPECT_EQ(sel().PointSelection().Count(), 6);
  // Five of six points stay selected, so inverting leaves exactly the one removed here.
  sel().RemovePointSelection(2, 1);
  sel().InvertAllPoints();
  ASSERT_EQ(sel().PointSelection().Count(), 1);
  EXPECT_EQ(sel().PointSelection()[0], (TPointSelectionItem{2, 1}));
  // Replaces the point selection: the point (2, 1) is gone and the count stays 1.
  sel().SelectFirstPoint();
  EXPECT_TRUE(sel().PointSelectionExists(0, 0));
  EXPECT_EQ(sel().PointSelection().Count(), 1);
  EXPECT_GT(notes, 10);
}

TEST_F(LayerSelectionTest, AllContoursSelected) {
  sel().SelectAllContours();
  EXPECT_TRUE(sel().AllContoursSelected());
  // An element answers Selected() from the layer's selection, with no flag to be set by the test.
  EXPECT_TRUE(Elements()[0]->Selected());
  EXPECT_FALSE(Elements()[1]->Selected());
  sel().AddElementSelection(1);  // a component beside all paths
  EXPECT_FALSE(sel().AllContoursSelected());
  // Without the empty path the answer is still false after the component is gone, so paths without
  // points count too.
  sel().RemoveElementSelection(3);
  sel().RemoveElementSelection(1);
  EXPECT_FALSE(sel().AllContoursSelected());
  // An index past the outline makes the query throw; it is not skipped.
  sel().AddElementSelection(17);
  EXPECT_THROW(sel().AllContoursSelected(), EListError);

  // Where there are no contours none can be missing, so an empty selection counts as all contours
  // selected.
  TTestSelectionLayer componentsOnly;
  componentsOnly.Outline.Elements.AddComponent();
  EXPECT_TRUE(componentsOnly.Selection.AllContoursSelected());
  TTestSelectionLayer empty;
  EXPECT_TRUE(empty.Selection.AllContoursSelected());
}

TEST_F(LayerSelectionTest, ModesEmptyWhatTheyDoNotUse) {
  // An unknown mode settles from the glyph on reading.
  layer.GlyphMode = TElementSelectionMode::smColorCOLR;
  // The first read takes the mode from the glyph and stores it, so the later change of the glyph's
  // mode is not seen.
  EXPECT_EQ(sel().SelectionModeForw(), TElementSelectionMode::smColorCOLR);
  layer.GlyphMode = TElementSelectionMode::smElement;
  EXPECT_EQ(sel().SelectionModeForw(), TElementSelectionMode::smColorCOLR);  // stored

  using M = TElementSelectionMode;
  // The flags tell which lists still have items after the switch to the mode: elements keep
  // contours, points keep points, smColorCOLR keeps the colour layers, and smUnknown empties none
  // of the three.
  struct Case {
    M mode;
    bool keepsPoints, keepsContours, keepsColors;
  };
  const Case cases[] = {
      {M::smElement, false, true, false},  {M::smPoint, true, false, false},
      {M::smColorCOLR, false, false, true}, {M::smColorSVG, false, false, false},
      {M::smUnknown, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Ord(c.mode));
    // Starts from another mode, because setting the current one again does nothing and would empty
    // no list. The items are added after this step, so it cannot remove them.
    sel().SetSelectionModeForw(c.mode == M::smElement ? M::smPoint : M::smElement);
    sel().AddPointSelection(0, 1);
    sel().AddContourSelection(0);
    sel().AddColorGlyphSelection(1);
    sel().AddElementSelection(2);
    notes = 0;
    sel().SetSelectionModeForw(c.mode);
    EXPECT_GE(notes, 1);
    EXPECT_EQ(sel().PointSelection().Count() > 0, c.keepsPoints);
    EXPECT_EQ(sel().ContourSelection().Count() > 0, c.keepsContours);
    // The colour selection is kept by the layer, and the layer selection works on it there.
    EXPECT_EQ(layer.ColorSelection.Count() > 0, c.keepsColors);
    EXPECT_TRUE(sel().ElementSelectionExists(2));  // the element selection always stays
    notes = 0;
    sel().SetSelectionModeForw(c.mode);
    EXPECT_EQ(notes, 0);
    // Empties what the mode kept, so the next case starts with just element 2 selected.
    sel().ClearPointSelection();
    sel().ClearContourSelection();
    sel().ClearColorGlyphSelection();
  }

  // The transform tool.
  struct Tool {
    M mode;
    TContourSelectionMode contour;
    TPointSelectionMode point;
    TUserSelector tool;
  };
  const Tool tools[] = {
      {M::smElement, TContourSelectionMode::csmResize, TPointSelectionMode::psmMove, TUserSelector::usResize},
      {M::smElement, TContourSelectionMode::csmRotateAndSkew, TPointSelectionMode::psmMove,
       TUserSelector::usRotateAndSkew},
      {M::smPoint, TContourSelectionMode::csmResize, TPointSelectionMode::psmMove, TUserSelector::usMove},
      {M::smPoint, TContourSelectionMode::csmResize, TPointSelectionMode::psmResize, TUserSelector::usResize},
      {M::smPoint, TContourSelectionMode::csmResize, TPointSelectionMode::psmRotateAndSkew,
       TUserSelector::usRotateAndSkew},
      {M::smColorCOLR, TContourSelectionMode::csmResize, TPointSelectionMode::psmMove, TUserSelector::usNone},
      {M::smColorSVG, TContourSelectionMode::csmRotateAndSkew, TPointSelectionMode::psmResize,
       TUserSelector::usNone},
  };
  for (const Tool& t : tools) {
    sel().SetSelectionModeForw(t.mode);
    sel().SetContourSelectionModeForw(t.contour);
    sel().SetPointSelectionMode(t.point);
    EXPECT_EQ(sel().UserSelector(), t.tool);
  }
  notes = 0;
  // Writing the mode it already has gives no notification.
  sel().SetPointSelectionMode(sel().PointSelectionMode());
  EXPECT_EQ(notes, 0);

  // Contour notifications reset the stack's control points.
  const int before = layer.ControlPointResets;
  // Both contours are newly selected, so each gives one notification and one reset. Index 4 is
  // beyond the four elements and is accepted all the same.
  sel().AddContourSelection(3);
  sel().AddContourSelection(4);
  EXPECT_EQ(layer.ControlPointResets, before + 2);
}

TEST_F(LayerSelectionTest, ClearAssignAndColourLayers) {
  sel().SetSelectionModeForw(TElementSelectionMode::smPoint);
  sel().SelectAllColorGlyphs();
  EXPECT_EQ(layer.ColorSelection.Count(), 2);
  // Colour layer 1 stays selected, and inverting the two leaves 0 alone.
  sel().RemoveColorGlyphSelection(0);
  sel().InvertAllColorGlyphs();
  EXPECT_TRUE(sel().ColorGlyphSelectionExists(0));
  EXPECT_FALSE(sel().ColorGlyphSelectionExists(1));

  sel().SetPointSelectionMode(TPointSelectionMode::psmResize);
  sel().AddPointSelection(2, 1);
  sel().AddElementSelection(3);
  layer.Anchors.AddSelection(1, false, 0);

  TTestSelectionLayer copyLayer;
  // Put there before Assign to show that the contour list of the target is left alone.
  copyLayer.Selection.AddContourSelection(9);
  copyLayer.Selection.Assign(sel());
  EXPECT_EQ(copyLayer.Selection.SelectionModeForw(), TElementSelectionMode::smPoint);
  EXPECT_EQ(copyLayer.Selection.PointSelectionMode(), TPointSelectionMode::psmResize);
  EXPECT_TRUE(copyLayer.Selection.PointSelectionExists(2, 1));
  EXPECT_TRUE(copyLayer.Selection.ElementSelectionExists(3));
  // Assign writes through to the colour list of the target's own layer.
  EXPECT_TRUE(copyLayer.ColorSelection.SelectionExists(0));
  EXPECT_TRUE(copyLayer.Selection.ContourSelectionExists(9));  // not copied
  EXPECT_EQ(copyLayer.Anchors.Count(), 0);                       // not copied

  sel().SetContourSelectionModeForw(TContourSelectionMode::csmRotateAndSkew);
  sel().AddContourSelection(1);
  // Clear also empties the colour and anchor lists kept by the layer, and sets both modes back to
  // resize and move.
  sel().Clear();
  EXPECT_EQ(sel().ElementSelection().Count(), 0);
  EXPECT_EQ(sel().PointSelection().Count(), 0);
  EXPECT_EQ(sel().ContourSelection().Count(), 0);
  EXPECT_EQ(layer.ColorSelection.Count(), 0);
  EXPECT_EQ(layer.Anchors.Count(), 0);
  EXPECT_EQ(sel().ContourSelectionModeForw(), TContourSelectionMode::csmResize);
  EXPECT_EQ(sel().PointSelectionMode(), TPointSelectionMode::psmMove);

  // A selection can be made without a layer. Calls that need the layer's outline or glyph then
  // throw instead of reading through null.
  TGlyphLayerSelection orphan(nullptr);
  EXPECT_THROW(orphan.SelectAllElements(), EInvalidCast);
  EXPECT_THROW(orphan.SelectionModeForw(), EInvalidCast);
}

TEST_F(LayerSelectionTest, BoundingBoxesAndControlPoint) {
  // The boxes are computed on the first read and then kept. Changing the selection does not
  // refresh them, so Invalidate() has to come before the next read.
  TSelectionBoundingBoxes boxes(&layer);
  // Nothing selected: all zero.
  EXPECT_EQ(boxes.Elements(), TDoubleRect());
  EXPECT_EQ(boxes.Point(), TDoubleRect());

  sel().AddElementSelection(0);
  sel().AddElementSelection(2);
  sel().AddElementSelection(99);  // skipped
  sel().AddPointSelection(2, 0);
  sel().AddPointSelection(7, 0);  // names nothing
  sel().AddColorGlyphSelection(1);
  sel().AddColorGlyphSelection(0);
  sel().AddColorGlyphSelection(5);  // no such colour layer
  EXPECT_EQ(boxes.Elements(), TDoubleRect());  // still the cached boxes
  boxes.Invalidate();
  // Element 0 covers 0, 0 to 10, 10 and element 2 covers 20, 20 to 30, 40; the box joins both, and
  // index 99 adds nothing.
  EXPECT_EQ(boxes.Elements(), DoubleRect(0, 0, 30, 40));
  EXPECT_EQ(boxes.Point(), DoubleRect(20, 20, 20, 20));  // one point: a zero-size box
  // Joins 10, -5, 20, 3 with 0, 0, 5, 5, taking the lowest left and bottom and the highest right
  // and top.
  EXPECT_EQ(boxes.ColorGlyph(), DoubleRect(0, -5, 20, 5));
  sel().AddPointSelection(0, 1);
  boxes.Invalidate();
  // The added point lies at 0, 10 and the earlier one at 20, 20.
  EXPECT_EQ(boxes.Point(), DoubleRect(0, 10, 20, 20));
  // The middle of 0 and 20.
  EXPECT_EQ(boxes.PointCorner(TCornerKind::ckMiddle).X, 10);
  EXPECT_EQ(boxes.ElementCorner(TCornerKind::ckRightTop).X, 30);

  int changes = 0;
  boxes.OnChange = [&] { ++changes; };
  // A selection alone does not move the control point; it stays at zero until a reset.
  EXPECT_EQ(boxes.ControlPoint().X, 0);
  // Takes the middle of the point box: (0 + 20) / 2 = 10 and (10 + 20) / 2 = 15.
  boxes.ResetControlPointPoint();
  EXPECT_EQ(boxes.ControlPoint().X, 10);
  EXPECT_EQ(boxes.ControlPoint().Y, 15);
  // The reset comes before the selection changes, yet the next read gives 5, the middle of element
  // 0. So the point is worked out when it is read, not when it is reset.
  boxes.ResetControlPointContour();
  sel().ClearElementSelection();
  sel().AddElementSelection(0);
  boxes.Invalidate();
  EXPECT_EQ(boxes.ControlPoint().X, 5);
  sel().ClearElementSelection();
  boxes.Invalidate();
  EXPECT_EQ(boxes.ControlPoint().X, 5);  // kept until reset or written
  boxes.SetControlPoint({5, 5});
  // Neither the resets nor writing the value it already has are reported; the first different
  // value is.
  EXPECT_EQ(changes, 0);
  boxes.SetControlPoint({6, 5});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(boxes.ControlPoint().X, 6);

  TSelectionBoundingBoxes orphan(nullptr);
  // The missing layer is noticed when a box is first read, not when the object is made.
  EXPECT_THROW(orphan.Elements(), EInvalidCast);
}

}  // namespace
}  // namespace vc
