// The glyph layer base through a small layer kind of the tests: the wiring
// of outline, metrics and selection notifications, copying between layers,
// selection modes, counts and option records, status texts, the TrueType
// record writer's overlap decision and the generated outlines.

#include "outline/base_glyph_layer.h"

#include <gtest/gtest.h>

#include "glyph_layer_test_support.h"
#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TTestFont;

// Every contour built in this test file uses this one curve type.
constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

using testing::TTestBaseLayer;
using testing::TTestStack;

// A layer kind that uses its own selection and records its notifications.
class TTestGlyphLayer : public TBaseGlyphLayer {
public:
  // The stack is kept a second time under its test type, because the overrides write to its Log.
  // Without aBase, GetBaseLayer returns null, and IsMaster is then expected to be false.
  explicit TTestGlyphLayer(TTestStack* aStack, TBaseLayer* aBase = nullptr) : TBaseGlyphLayer(aStack), fStack(aStack), fBase(aBase) {}
  TBaseLayer* GetBaseLayer() const override { return fBase; }
  void OutlineChanged(TObjectEx* Sender) override {
    // The sender decides the text, so the log tells a report by the layer itself from one by its
    // outline. Anyone else gives "(?)", which no expected log contains.
    fStack->Log.push_back(Sender == this ? "outline changed (layer)" : Sender == &Outline() ? "outline changed (outline)" : "outline changed (?)");
  }
  void MetricsChanged() override { fStack->Log.push_back("metrics changed"); }
  // Counted instead of logged, so selection changes add no entries here to the logs that tests
  // compare exactly.
  void SelectionChanged() override { ++SelectionChanges; }
  // Code that asks through GetSelection sees what the tests put into OwnSelection.
  TGlyphLayerSelection& GetSelection() override { return OwnSelection(); }

  // Adds one closed box of four on-curve points, from (x0, y0) up the left side and then across.
  // Metrics are left alone.
  void AddBox(double x0, double y0, double x1, double y1) {
    Outline().Elements().AddPath(MakeContour(kQ, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}}));
  }
  int SelectionChanges = 0;

private:
  TTestStack* fStack;
  TBaseLayer* fBase;
};

// Both layers share one stack, and so one log and one current glyph, "a". The font and the stack
// are declared before the layers, because members are built in declaration order and the layers
// receive the stack's address.
class BaseGlyphLayerTest : public ::testing::Test {
protected:
  BaseGlyphLayerTest() : font({"a", "b"}), layer(&stack), other(&stack) { stack.Glyph = font["a"]; }
  TTestFont font;
  TTestStack stack;
  TTestGlyphLayer layer;
  TTestGlyphLayer other;
};

TEST_F(BaseGlyphLayerTest, NotificationsAndCopying) {
  layer.AddBox(0, 0, 100, 100);
  layer.Metrics().InitAW(300);
  layer.OwnSelection().AddElementSelection(0);
  EXPECT_EQ(stack.Log, (std::vector<std::string>{"outline changed (outline)", "metrics changed"}));
  EXPECT_EQ(layer.SelectionChanges, 1);

  // CopyFrom reports with the layer as sender, then drops the stack's caches.
  stack.Log.clear();
  other.CopyFrom(layer);
  // The last three entries are read from the end, which leaves open what the copy logs before
  // them.
  EXPECT_EQ(stack.Log.back(), "invalidate compatibility");
  EXPECT_EQ(stack.Log[stack.Log.size() - 2], "invalidate instance");
  EXPECT_EQ(stack.Log[stack.Log.size() - 3], "outline changed (layer)");
  EXPECT_EQ(other.Outline().NumberOfContours(), 1);
  EXPECT_EQ(other.Metrics().AdvanceWidth(), 300);

  // Duplicating the layer itself changes nothing and reports nothing.
  stack.Log.clear();
  other.Duplicate_C222(&other, false, true);
  EXPECT_TRUE(stack.Log.empty());
  // Without a source the outline is cleared.
  other.Duplicate_C222(nullptr, false, true);
  EXPECT_TRUE(other.Outline().IsEmpty());
  EXPECT_EQ(stack.Log.back(), "outline changed (layer)");
  // From the default master, metrics included.
  stack.Default = &layer;
  // The width is first set to 10, so the 300 found afterwards can only come from the default
  // master.
  other.Metrics().InitAW(10);
  other.DuplicateDefaultOutline_C111();
  EXPECT_EQ(other.Outline().NumberOfContours(), 1);
  EXPECT_EQ(other.Metrics().AdvanceWidth(), 300);

  stack.Log.clear();
  layer.TagObject().SetTagIndex(1);
  ASSERT_FALSE(stack.Log.empty());
  // How many entries a tag change makes is left open; what matters is that no other kind of
  // notification is mixed in.
  for (const std::string& entry : stack.Log) EXPECT_EQ(entry, "tag changed");
  EXPECT_EQ(layer.GlyphIndex(), 0);
  TTestBaseLayer master(TLayerType::ltIntermediateMaster), named(TLayerType::ltNamed);
  // The type of the base layer decides: an intermediate master counts as a master, a named layer
  // does not.
  EXPECT_TRUE(TTestGlyphLayer(&stack, &master).IsMaster());
  EXPECT_FALSE(TTestGlyphLayer(&stack, &named).IsMaster());
  EXPECT_FALSE(layer.IsMaster());
  EXPECT_EQ(TTestGlyphLayer(&stack, &named).DisplayName(), "Bold");
}

TEST_F(BaseGlyphLayerTest, StatesAndSelectionModes) {
  // The first set is added and the second removed. lsCustom enters here and leaves two calls
  // later, while the undo mark set in between survives.
  layer.DoStateChange({TLayerState::lsOutlineChanged, TLayerState::lsCustom}, {});
  layer.MarkForUndoRedo();
  layer.DoStateChange({TLayerState::lsInterpolating}, {TLayerState::lsCustom});
  EXPECT_EQ(layer.States(),
            (TLayerStates{TLayerState::lsOutlineChanged, TLayerState::lsUndoRedo, TLayerState::lsInterpolating}));

  layer.SetSelectionMode(TElementSelectionMode::smElement);
  layer.SetContourSelectionMode(TContourSelectionMode::csmRotateAndSkew);
  EXPECT_EQ(stack.Log, std::vector<std::string>{"reset control point"});
  layer.SetSelectionMode(TElementSelectionMode::smElement);  // unchanged: the contour mode stays
  EXPECT_EQ(layer.ContourSelectionMode(), TContourSelectionMode::csmRotateAndSkew);
  // Set while elements are selected. Entering point mode resets it to psmMove, just as returning
  // to element mode resets the contour mode to csmResize.
  layer.SetPointSelectionMode(TPointSelectionMode::psmResize);
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  EXPECT_EQ(layer.PointSelectionMode(), TPointSelectionMode::psmMove);
  layer.SetSelectionMode(TElementSelectionMode::smElement);
  EXPECT_EQ(layer.ContourSelectionMode(), TContourSelectionMode::csmResize);
}

TEST_F(BaseGlyphLayerTest, SelectionCountsAndOptions) {
  // The boxes cover x 0 to 50, 100 to 150, 200 to 250 and 300 to 350, and become elements 0 to 3.
  for (int i = 0; i < 4; ++i) layer.AddBox(i * 100, 0, i * 100 + 50, 50);
  layer.Outline().Elements().AddComponent()->Component().SetGlyph(font["b"]);  // element 4
  // In the expected records the first flag needs any selection, and the second is set only for the
  // lone component. The third and fifth turn false once element 0 is selected, the fourth and
  // sixth once element 4, the last, is. The final two need several elements.
  struct Case {
    std::vector<int32_t> Selected;
    TElementSelectionOptions Expected;
  } cases[] = {
      {{}, {}},
      {{0}, {true, false, false, true, false, true, false, false}},
      {{4}, {true, true, true, false, true, false, false, false}},
      {{2}, {true, false, true, true, true, true, false, false}},
      {{1, 2, 3}, {true, false, true, true, true, true, true, true}},
      {{0, 1, 2, 3, 4}, {true, false, false, false, false, false, true, true}},
  };
  for (const auto& c : cases) {
    layer.OwnSelection().ClearElementSelection();
    for (int32_t i : c.Selected) layer.OwnSelection().AddElementSelection(i);
    EXPECT_EQ(layer.GetElementSelectionOptions(), c.Expected) << c.Selected.size();
  }
  // The last case left all five elements selected: four contours and one component.
  const TOutlineSelectionInfo info = layer.GetSelectionInfo();
  EXPECT_EQ(info.NumberOfComponents, 1);
  EXPECT_EQ(info.NumberOfConctours, 4);

  // Each pair is an element index and a point index. The second and sixth flags need two points or
  // more, the third needs three, the fourth holds for the counts 2 and 4 but not 1 and 3, and the
  // fifth only for two points of the same contour.
  struct PointCase {
    std::vector<std::pair<int32_t, int32_t>> Points;
    TPointSelectionOptions Expected;
  } pointCases[] = {
      {{}, {}},
      {{{0, 0}}, {true, false, false, false, false, false}},
      {{{0, 0}, {0, 2}}, {true, true, false, true, true, true}},
      {{{0, 0}, {1, 2}}, {true, true, false, true, false, true}},
      {{{0, 0}, {1, 2}, {1, 3}}, {true, true, true, false, false, true}},
      {{{0, 0}, {1, 2}, {1, 3}, {2, 0}}, {true, true, true, true, false, true}},
  };
  for (const auto& c : pointCases) {
    layer.OwnSelection().ClearPointSelection();
    for (auto [e, p] : c.Points) layer.OwnSelection().AddPointSelection(e, p);
    EXPECT_EQ(TBaseGlyphLayer::GetPointSelectionOptions(layer), c.Expected) << c.Points.size();
    EXPECT_EQ(layer.GetSelectionInfo().NumberOfPoints, int32_t(c.Points.size()));
  }

  stack.ColorLayers = 3;
  // With three colour layers, the first and third flags are false for the last layer, the second
  // and fourth for the first layer. Two selected layers give no options at all.
  struct ColorCase {
    std::vector<int32_t> Selected;
    TColorGlyphOrderOptions Expected;
  } colorCases[] = {
      {{0}, {true, false, true, false}},
      {{1}, {true, true, true, true}},
      {{2}, {false, true, false, true}},
      {{0, 1}, {}},
  };
  for (const auto& c : colorCases) {
    stack.ColorSelection.Clear();
    for (int32_t i : c.Selected) stack.ColorSelection.AddSelection(i);
    EXPECT_EQ(layer.GetColorGlyphOrderOptions(), c.Expected) << c.Selected[0];
  }
  layer.SetSelectionMode(TElementSelectionMode::smColorCOLR);
  // Layers 0 and 1 are still selected from the last case, so this makes three. In colour mode the
  // points selected earlier are not counted.
  stack.ColorSelection.AddSelection(2);
  EXPECT_EQ(layer.GetSelectionInfo(), (TOutlineSelectionInfo{3, 0, 0, 0}));

  // Stale indexes empty the whole list they are in.
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  layer.OwnSelection().AddPointSelection(0, 1);
  // A box has points 0 to 3, so 9 is stale and takes the valid point 1 with it.
  layer.OwnSelection().AddPointSelection(0, 9);
  layer.PreventSelectionOutOfBounds();
  EXPECT_EQ(layer.OwnSelection().PointSelection().Count(), 0);
}

TEST_F(BaseGlyphLayerTest, StatusTexts) {
  // The x of 10.4 tests rounding: it is shown as 10, yet distances use the exact value.
  layer.Outline().Elements().AddPath(
      MakeContour(kQ, {{10, 0, true}, {10, 50, false}, {10.4, 100, true}, {60, 100, true}}));
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  auto Select = [&](std::vector<int32_t> aPoints) {
    layer.OwnSelection().ClearPointSelection();
    for (int32_t p : aPoints) layer.OwnSelection().AddPointSelection(0, p);
    return layer.GetStatusGlyphInfoPoints();
  };
  EXPECT_EQ(Select({}), "");
  EXPECT_EQ(Select({1}), "Handle [contour index: 0 point index: 1] selected (10, 50)");
  // Only the start of the text is compared, so the angle's value is not tested.
  EXPECT_EQ(Select({2}).rfind("Node [contour index: 0 point index: 2] selected (10, 100) Angle (", 0), 0u);
  // The x values 10, 10 and 10.4 count as equal once rounded; the y values differ and become a
  // star.
  EXPECT_EQ(Select({0, 1, 2}), "3 points selected (10, *)");
  // The distance is 60 - 10.4 = 49.6.
  EXPECT_EQ(Select({2, 3}), "2 points selected (*, 100), distance between them (49.6000)");
  // No coordinate is shared, so the brackets are dropped. The distance is the root of 50² + 100².
  EXPECT_EQ(Select({0, 3}), "2 points selected, distance between them (111.8034)");
  EXPECT_EQ(Select({7}), "");
}

TEST_F(BaseGlyphLayerTest, GlyfWriterMarksOverlapOnlyWhenAsked) {
  layer.AddBox(0, 0, 100, 100);
  layer.AddBox(50, 50, 150, 150);
  for (bool calc : {false, true}) {
    stack.CalcOverlap = calc;
    TMemoryStream s;
    layer.SaveToStreamTTF(s, false);
    // header, two end points, instruction length: the first flag follows
    ASSERT_GT(s.Bytes().size(), 16u);
    // The offset is 10 header bytes, 2 * 2 for the end points and 2 for the instruction length, 16
    // in all. Bit 0x40 of the first flag marks overlapping contours.
    EXPECT_EQ((s.Bytes()[16] & 0x40) != 0, calc);
  }
  // Apart, they never overlap.
  TTestGlyphLayer apart(&stack);
  apart.AddBox(0, 0, 10, 10);
  apart.AddBox(50, 50, 60, 60);
  TMemoryStream s;
  // CalcOverlap is still true from the last pass, so the missing bit is due to the shapes.
  apart.SaveToStreamTTF(s, false);
  EXPECT_EQ(s.Bytes()[16] & 0x40, 0);
}

TEST_F(BaseGlyphLayerTest, CommandsAndGeneratedOutlines) {
  layer.MakeQMLogo(1000);
  EXPECT_EQ(layer.Outline().NumberOfContours(), 5);
  EXPECT_EQ(layer.OutlineTypeString(), "Simple");
  EXPECT_EQ(layer.Metrics().IntValueLSB(), 49);
  EXPECT_EQ(layer.Metrics().IntValueRSB(), 49);
  EXPECT_NEAR(layer.Outline().BoundingBoxInk().GetWidth(), 2000 * 1000 / 2048.0, 1e-9);
  EXPECT_TRUE(layer.OutlineAtPos({50, 50}));
  EXPECT_FALSE(layer.OutlineAtPos({5000, 50}));

  struct Case {
    // A shift of 0.00005 is ignored, while one of 0.0002 is applied with its sign. Each case gets
    // a fresh layer, so shifts do not add up.
    double HorDiff, Left;
  } cases[] = {{0.00005, 0}, {-0.0002, -0.0002}, {3, 3}};
  for (const auto& c : cases) {
    TTestGlyphLayer l(&stack);
    l.AddBox(0, 0, 10, 10);
    l.Metrics().SetHorDiff(c.HorDiff);
    l.ProcessHorDiff();
    EXPECT_DOUBLE_EQ(l.Outline().BoundingBoxInk().Left, c.Left) << c.HorDiff;
  }

  TTestGlyphLayer l(&stack);
  EXPECT_EQ(l.OutlineTypeString(), "Empty");
  l.AddMissingGlyphOutlines(500, 700, 50, 40);
  EXPECT_EQ(l.Metrics().IntValueLSB(), 40);
  EXPECT_EQ(l.Metrics().IntValueRSB(), 40);
  l.Outline().Elements().AddComponent()->Component().SetGlyph(font["b"]);
  EXPECT_EQ(l.OutlineTypeString(), "Hybrid");
  l.FixCompositeRecursion();  // places b, not its own glyph a
  EXPECT_FALSE(l.Outline().IsEmpty());
  // The stack's own glyph is "a", so this component would contain itself. The whole outline is
  // then emptied, including the contours and the component for "b".
  l.Outline().Elements().AddComponent()->Component().SetGlyph(font["a"]);
  l.FixCompositeRecursion();
  EXPECT_TRUE(l.Outline().IsEmpty());

  // The outline is empty at this point, so the new component is element 0.
  l.Outline().Elements().AddComponent()->Component().SetGlyph(font["b"]);
  l.OwnSelection().AddElementSelection(0);
  l.Decompose();
  EXPECT_EQ(l.OwnSelection().ElementSelection().Count(), 0);
}

}  // namespace
}  // namespace vc
