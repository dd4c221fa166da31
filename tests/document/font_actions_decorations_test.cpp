// Path decorations and helper anchors through the round trip: decorations
// added on a node, on no node, updated and removed (a step also when there
// is nothing to remove), the corner decomposition that leaves out caps
// and needs a decomposer, the decomposer's call order in a stroke
// decomposition, and helper-layer anchors added (a new class stays after
// undo), modified, moved and deleted.

#include <gtest/gtest.h>

#include "action_test_support.h"
#include "document/font_actions_decompose.h"
#include "document/font_actions_decorations.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "stroke_expander_double.h"

namespace vc {
namespace testing {
namespace {

// Records the decomposer calls; DecomposeLayer removes the decorations and
// adds a triangle, DecomposeCornerAt removes the decoration at the node.
class TRecordingDecomposer : public IActionDecorationDecomposer {
public:
  // Installing returns the decomposer that was there before, and the destructor puts it back.
  // Recorders must therefore end in reverse order of their creation, as block scope makes them do.
  TRecordingDecomposer() : fPrevious(InstallActionDecorationDecomposer(this)) {}
  ~TRecordingDecomposer() override { InstallActionDecorationDecomposer(fPrevious); }
  // One string per call, in call order. Tests compare the whole list, so an extra call or a
  // swapped order shows up as well as a missing one.
  std::vector<std::string> Calls;
  void DecomposeLayer(TGlyphLayerNew& aLayer) override {
    Calls.push_back("layer");
    aLayer.EditPathDecorations().Clear();
    aLayer.Outline().Elements().AddPath(
        MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {10, 20, true}, {20, 0, true}}));
  }
  void DecomposeCornerAt(TGlyphLayerNew& aLayer, int32_t aContour, int32_t aNode) override {
    Calls.push_back("corner " + std::to_string(aContour) + "," + std::to_string(aNode));
    TPathDecorations& d = aLayer.EditPathDecorations();
    // Delete takes an index while FindAt gives the decoration itself, so the loop looks for the
    // index of the match. If no decoration sits at the node, nothing is deleted.
    for (int32_t i = 0; i < d.Count(); ++i)
      if (d[i] == d.FindAt(&aLayer, aContour, aNode)) {
        d.Delete(i);
        // Leaving at once matters: after the deletion the indexes behind i no longer fit the loop.
        break;
      }
  }
  // Hands back an empty but non-null capture. The update below ignores it, as only the moment of
  // the two calls is recorded.
  std::unique_ptr<TCapReindexCapture> CaptureCapsForReindex(TGlyphLayerNew&) override {
    Calls.push_back("capture");
    return std::make_unique<TCapReindexCapture>();
  }
  void UpdateCapIndicesAfterExpansion(TGlyphLayerNew& aLayer, const TCapReindexCapture&) override {
    // The text depends on the state of the first element. If it still has its stroke, the caller
    // asked for the update too early, and the recorded string says so. The layer needs at least
    // one element here.
    Calls.push_back(aLayer.Outline().Elements()[0]->IsStroked() ? "update before expansion" : "update");
  }

private:
  // What was installed before this recorder; the destructor needs it.
  IActionDecorationDecomposer* fPrevious;
};

class DecorationActions : public ActionTest {
protected:
  // googletest builds a new fixture object for each test, so decorations, anchors and classes made
  // in one test do not reach the next.
  THelperBetweenMasters f;
  // Looks the layer up on each call, so a check after a replay reads the layer that the glyph
  // holds at that moment. The master must have a layer, as the result is dereferenced at once.
  TGlyphLayerNew& Regular() { return *f.Glyph->Layers()->FindByMaster(f.Regular); }
  // Decorations refer to their node by id, not by position, so the tests turn a point index of the
  // first contour into its id before they compare.
  int64_t Node(int32_t aPoint) { return (*Regular().Outline().Elements().OutlineContours()[0])[aPoint]->NodeId(); }
  TActionOutlineModifyPathDecoration Decoration() {
    return TActionOutlineModifyPathDecoration(&f.Font, TActionType::atOutlineModifyPathDecoration,
                                              TSelectionTarget::stActiveLayer);
  }
  // Puts a decoration into the layer directly, without an action, so no undo step exists for it.
  // The glyph it places is the decorated glyph itself.
  TPathDecoration* AddDecoration(int32_t aPoint, TPathDecorationType aType) {
    TPathDecoration* d = Regular().EditPathDecorations().Add();
    d->NodeId = Node(aPoint);
    d->DecorationType = aType;
    d->Glyph = f.Glyph;
    return d;
  }
};

TEST_F(DecorationActions, AddUpdateAndRemoveRoundTrip) {
  TGlyphContainer* deco = f.Font.AddGlyph();
  deco->SetName("star");
  // Set fills in a fresh action; Check sees the layer's decorations right after the perform,
  // before any undo.
  struct TCase {
    const char* Name;
    std::function<void(TActionOutlineModifyPathDecoration&)> Set;
    std::function<void(const TPathDecorations&)> Check;
  };
  const TCase cases[] = {
      {"add on node 2",
       [&](TActionOutlineModifyPathDecoration& a) {
         // The index is read when Set runs, not when the table is built, so it is the one the
         // glyph has at that time.
         a.fDecoGlyphIndex = deco->GlyphIndex();
         a.fDecorationType = TPathDecorationType::pdCap;
         a.fContourIndex = 0;
         a.fNodeIndex = 2;
         a.fScaleX = 2;
         a.fScaleY = 3;
         a.fOptions = 5;
       },
       [&](const TPathDecorations& d) {
         ASSERT_EQ(d.Count(), 1);
         EXPECT_EQ(d[0]->NodeId, Node(2));
         EXPECT_EQ(d[0]->GlyphName(), "star");
         EXPECT_EQ(d[0]->DecorationType, TPathDecorationType::pdCap);
         EXPECT_EQ(d[0]->ScaleY, 3);
         EXPECT_EQ(d[0]->Options, 5);
       }},
      {"add past the contour's end",
       [&](TActionOutlineModifyPathDecoration& a) {
         a.fDecoGlyphIndex = deco->GlyphIndex();
         a.fNodeIndex = 9;
       },
       [](const TPathDecorations& d) {
         ASSERT_EQ(d.Count(), 1);
         // Node id 0 is how a decoration on no node shows: the bad position does not stop the add,
         // it only leaves the decoration without a node.
         EXPECT_EQ(d[0]->NodeId, 0);
       }},
      {"add on an element that is no path",
       [&](TActionOutlineModifyPathDecoration& a) {
         a.fDecoGlyphIndex = deco->GlyphIndex();
         // Only the contour index is out of place here; the node index keeps the action's default.
         a.fContourIndex = 4;
       },
       [](const TPathDecorations& d) {
         ASSERT_EQ(d.Count(), 1);
         EXPECT_EQ(d[0]->NodeId, 0);
       }},
      {"add with a glyph index outside the font", [&](TActionOutlineModifyPathDecoration& a) { a.fDecoGlyphIndex = 99; },
       [](const TPathDecorations& d) { EXPECT_EQ(d.Count(), 0); }},
      {"remove where there is nothing",
       [](TActionOutlineModifyPathDecoration& a) {
         a.fRemove = true;
         a.fNodeIndex = 1;
       },
       [](const TPathDecorations& d) { EXPECT_EQ(d.Count(), 0); }},
  };
  // Each case runs twice: once performed and undone by hand, to look at the state in between, and
  // once through the full round trip. Both end undone, so the next case again starts without
  // decorations.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
    // The state the perform leaves (a replay drops a decoration on no node,
    // as every layer stream does).
    TActionOutlineModifyPathDecoration first = Decoration();
    c.Set(first);
    const TActionSteps::TPerformed done = driver.Perform(first);
    // This holds for the cases that add or remove nothing too: they still leave a step in the
    // history.
    ASSERT_TRUE(done.Recorded);
    c.Check(Regular().PathDecorations());
    driver.Replay(done.Record);
    EXPECT_EQ(Regular().PathDecorations().Count(), 0);
    // The second run gets its own action with the same settings, so nothing the first perform may
    // have left in the action object can influence it.
    TActionOutlineModifyPathDecoration action = Decoration();
    c.Set(action);
    const TRoundTrip r = RoundTrip(driver, f.Font, action);
    ASSERT_TRUE(r.Performed.Recorded);
  }
  // Update and remove a decoration that is there.
  AddDecoration(1, TPathDecorationType::pdCorner);
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  TActionOutlineModifyPathDecoration update = Decoration();
  // Picks the change of an existing decoration instead of an add. As the round trip ends with an
  // undo, the remove below meets the decoration with its first scale and options.
  update.fUpdate = true;
  update.fNodeIndex = 1;
  update.fScaleX = 4;
  update.fOptions = 7;
  RoundTrip(driver, f.Font, update);
  TActionOutlineModifyPathDecoration remove = Decoration();
  remove.fRemove = true;
  remove.fNodeIndex = 1;
  const TRoundTrip removed = RoundTrip(driver, f.Font, remove);
  ASSERT_TRUE(removed.Performed.Recorded);
  // Undo2 is the record from the last undo, so replaying it redoes the removal and the count goes
  // from 1 to 0.
  driver.Replay(removed.Undo2);
  EXPECT_EQ(Regular().PathDecorations().Count(), 0);
}

TEST_F(DecorationActions, DecomposeCornerLeavesOutCapsAndNeedsADecomposer) {
  AddDecoration(1, TPathDecorationType::pdCap);
  AddDecoration(2, TPathDecorationType::pdCorner);
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  // Returns the action by unique_ptr. In a call such as RoundTrip(..., *corner(1)) the temporary
  // lives to the end of the full expression, so the action outlasts the round trip.
  auto corner = [&](int32_t aNode) {
    auto a = std::make_unique<TActionOutlineDecomposeCorner>(&f.Font, TActionType::atOutlineDecomposeCorner,
                                                             TSelectionTarget::stActiveLayer);
    a->fContourIndex = 0;
    a->fNodeIndex = aNode;
    return a;
  };
  {
    SCOPED_TRACE("a cap is not included");
    TRecordingDecomposer decomposer;
    const TRoundTrip r = RoundTrip(driver, f.Font, *corner(1));
    // The step is recorded although it decomposes nothing; its data then starts with a 0 byte.
    EXPECT_EQ(r.Performed.Record.Data[0], 0);
    EXPECT_TRUE(decomposer.Calls.empty());
  }
  {
    // The recorder of the block above is destroyed by now and has put back what was installed
    // before it. This block needs that to be no decomposer at all.
    SCOPED_TRACE("without a decomposer");
    const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
    try {
      driver.Perform(*corner(2));
      // Reached only if the perform returns normally. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "performed";
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), kDecorationsNotDecomposable);
    }
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
  }
  {
    SCOPED_TRACE("with a decomposer");
    TRecordingDecomposer decomposer;
    const TRoundTrip r = RoundTrip(driver, f.Font, *corner(2));
    // One call for the whole round trip: the undo and the redo work from their records and do not
    // ask the decomposer again.
    EXPECT_EQ(decomposer.Calls, std::vector<std::string>{"corner 0,2"});
    // After the closing undo both the cap on node 1 and the corner on node 2 are there again.
    EXPECT_EQ(Regular().PathDecorations().Count(), 2);
  }
}

TEST_F(DecorationActions, StrokeDecompositionCallsTheDecomposerInOrder) {
  TBandStrokeExpander strokes;
  TRecordingDecomposer decomposer;
  TOutlineElements& e = Regular().Outline().Elements();
  // The stroke is what the action expands; the recorder's check for a stroked first element also
  // depends on it.
  TStrokeAttrs attrs;
  attrs.Width = 10;
  e[0]->SetStrokeAttrs(attrs);
  AddDecoration(0, TPathDecorationType::pdCap);
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  TActionOutlineDecomposeStroke stroke(&f.Font, TActionType::atOutlineDecomposeStroke, TSelectionTarget::stActiveLayer);
  const TActionSteps::TPerformed done = driver.Perform(stroke);
  ASSERT_TRUE(done.Recorded);
  // Decorations are decomposed first, the caps are captured next, and the indexes are updated
  // last. Plain "update" also proves that the first element had lost its stroke by then.
  EXPECT_EQ(decomposer.Calls, (std::vector<std::string>{"layer", "capture", "update"}));
  driver.Replay(done.Record);
  // The reference e dates from before the perform, so this check relies on the undo restoring the
  // contents of the same element list.
  EXPECT_TRUE(e[0]->IsStroked());
}

TEST_F(DecorationActions, HelperAnchorsAddModifyMoveAndDelete) {
  TGlyphLayerDesignHelper* helper = f.Glyph->Layers()->FindHelpers(f.Regular).Count() > 0
                                        ? dynamic_cast<TGlyphLayerDesignHelper*>(
                                              f.Glyph->Layers()->FindHelpers(f.Regular)[0])
                                        : nullptr;
  // Null means either that Regular has no helper layer or that its first one is of another type;
  // the rest of the test edits this layer.
  ASSERT_NE(helper, nullptr);
  TAnchorClassList& classes = f.Font.FeatureSet().AnchorClasses();
  // The class must not exist yet, or the first add below would not be the one that makes it.
  ASSERT_EQ(classes.FindClass("top"), nullptr);
  // Runs one operation with a driver of its own and leaves it applied: the round trip ends undone,
  // and replaying Undo2 redoes it. The runs therefore build on each other, and x goes 120, 130,
  // 135.
  auto run = [&](const std::function<void(TActionHelperAnchorModify&)>& aSet, TGlyphLayerNew* aLayer) {
    TActionSteps driver(f.Font);
    // The layer that the anchor action is to edit. The last case passes null here to try the
    // action without a helper layer.
    driver.AuxiliaryLayer = aLayer;
    driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
    TActionHelperAnchorModify action(&f.Font, TActionType::atOutlineModifyHelperAnchor,
                                     TSelectionTarget::stActiveLayer);
    aSet(action);
    TRoundTrip r = RoundTrip(driver, f.Font, action);
    driver.Replay(r.Undo2);
    return r;
  };
  // Walks from class to set to layer to anchor and gives null as soon as one link is missing. It
  // searches anew on each call, so no pointer is kept across a replay.
  auto anchor = [&]() -> TOTGPOSAnchor* {
    TAnchorClass* top = classes.FindClass("top");
    TVarAnchorSet* set = top ? helper->Anchors().FindAnchorSet(top, false) : nullptr;
    TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(f.Regular) : nullptr;
    return layer ? layer->Anchors().FindAnchor(0) : nullptr;
  };
  {
    // The add makes the class; its undo restores the helper's anchors and
    // leaves the class in the list.
    TActionSteps driver(f.Font);
    driver.AuxiliaryLayer = helper;
    driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
    TActionHelperAnchorModify add(&f.Font, TActionType::atOutlineModifyHelperAnchor, TSelectionTarget::stActiveLayer);
    add.fOperation = THelperAnchorOperation::haoAdd;
    // The add names its class, which lets it create one; the modify below addresses the existing
    // class by index.
    add.fAnchorClassName = "top";
    add.fNewX = 120;
    add.fNewY = 700;
    const TActionSteps::TPerformed done = driver.Perform(add);
    ASSERT_TRUE(done.Recorded);
    ASSERT_NE(anchor(), nullptr);
    EXPECT_EQ(anchor()->XCoord(), 120);
    const TActionRecord undone = driver.Replay(done.Record);
    EXPECT_NE(classes.FindClass("top"), nullptr);
    EXPECT_EQ(anchor(), nullptr);
    // Redoes the add, so the operations below find an anchor at 120, 700.
    driver.Replay(undone);
  }
  // With the class there, every operation passes the round trip.
  TAnchorClass* top = classes.FindClass("top");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(anchor(), nullptr);
  EXPECT_EQ(anchor()->XCoord(), 120);
  const int32_t topIndex = classes.IndexOf(top);
  run(
      [&](TActionHelperAnchorModify& a) {
        a.fOperation = THelperAnchorOperation::haoModify;
        a.fAnchorClassIndex = topIndex;
        // Modify takes absolute coordinates, whereas move-all takes differences.
        a.fNewX = 130;
        a.fNewY = 710;
      },
      helper);
  EXPECT_EQ(anchor()->YCoord(), 710);
  // Move-all with nothing selected changes nothing.
  const TRoundTrip unmoved = run(
      [](TActionHelperAnchorModify& a) {
        a.fOperation = THelperAnchorOperation::haoMoveAll;
        a.fDiffX = 5;
      },
      helper);
  EXPECT_TRUE(unmoved.Before == unmoved.After);
  TAnchorSelection& selection = helper->GetSelection().AnchorSelection();
  // Selects the anchor by class index and anchor index 0. The selection belongs to the helper
  // layer, not to the driver, so it is still there for the later runs, which make new drivers.
  selection.AddSelection(topIndex, false, 0);
  run(
      [](TActionHelperAnchorModify& a) {
        a.fOperation = THelperAnchorOperation::haoMoveAll;
        a.fDiffX = 5;
        a.fDiffY = -10;
      },
      helper);
  // 130 + 5 = 135, and below 710 - 10 = 700.
  EXPECT_EQ(anchor()->XCoord(), 135);
  EXPECT_EQ(anchor()->YCoord(), 700);
  // The delete gets neither class nor index: it works on the anchor that is still selected from
  // the move, and leaves the selection empty.
  run([](TActionHelperAnchorModify& a) { a.fOperation = THelperAnchorOperation::haoDelete; }, helper);
  // Either outcome counts as deleted: no anchor found, or one left in place as a null anchor.
  EXPECT_TRUE(anchor() == nullptr || anchor()->IsNULL());
  EXPECT_EQ(selection.Count(), 0);
  // A master layer records and changes nothing.
  const TRoundTrip master = run(
      [](TActionHelperAnchorModify& a) {
        a.fOperation = THelperAnchorOperation::haoAdd;
        a.fAnchorClassName = "bottom";
      },
      nullptr);
  EXPECT_EQ(classes.FindClass("bottom"), nullptr);
  // The step is recorded even so, with a single byte of 1 as its data.
  EXPECT_EQ(master.Performed.Record.Data, std::vector<uint8_t>{1});
}

}  // namespace
}  // namespace testing
}  // namespace vc
