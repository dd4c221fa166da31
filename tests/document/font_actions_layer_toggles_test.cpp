// Background, mask and stroke toggles: one table of toggles at layer and
// glyph level through the round trip, each checked in the layer it
// changed; repeated background additions and swaps undone one at a time;
// miter limits that the stroke stream does not hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "action_test_support.h"
#include "document/font_actions_layer_toggles.h"
#include "outline/outline_elements.h"
#include "stroke_expander_double.h"

namespace vc {
namespace testing {
namespace {

// Two masters; glyph "a": at Regular a stroked path (width 30, height 12,
// round caps, miter limit 10), an unstroked path and a component of "b";
// at Bold one unstroked path only (the masters differ in element count).
struct TToggleFont {
  // Font is a reference into Doc, so Doc has to stay declared first. The raw pointers below are
  // set by the constructor and are only good while this object lives.
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  TGlyphContainer* A = nullptr;
  TToggleFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    Regular = Font.FontMasters().DefaultMaster();
    Bold = Font.FontMasters().AddMaster();
    TGlyphContainer* b = Font.AddGlyph();
    b->SetName("b");
    // The result of FindByMaster is dereferenced without a test, so this relies on a new glyph
    // already having a layer for the default master. Bold's layer has no such guarantee and is
    // made with ForceMaster further down.
    THelperBetweenMasters::AddBox(*b->Layers()->FindByMaster(Regular), 0, 0, 40, 40);
    A = Font.AddGlyph();
    A->SetName("a");
    TGlyphLayerNew& regular = *A->Layers()->FindByMaster(Regular);
    TOutlineElements& elements = regular.Outline().Elements();
    elements.AddPath(MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {100, 300, true}, {200, 0, true}}, false));
    THelperBetweenMasters::AddBox(regular, 300, 0, 500, 400);
    // The component becomes element 2, after the path (0) and the box (1). The cases below name
    // elements by these indexes, so adding or reordering elements here changes what they select.
    elements.AddComponent()->Component().SetGlyph(b);
    TStrokeAttrs stroke;
    stroke.Width = 30;
    stroke.Height = 12;
    stroke.CapStart = stroke.CapEnd = TCapKind::ckRound;
    stroke.MiterLimit = 10;
    // Only element 0 gets a stroke; element 1 keeps none, so one action can be seen acting on a
    // stroked and an unstroked path together.
    elements[0]->SetStrokeAttrs(stroke);
    THelperBetweenMasters::AddBox(*A->Layers()->ForceMaster(Bold, false), 280, 0, 520, 420);
    Font.EndUpdate();
    // Actions with the stActiveLayer target work on the layer shown here, so Regular changes and
    // Bold has to stay as it was.
    Font.LayerInstance().SetLayer(Regular);
  }
  // The layer must exist, since the pointer is dereferenced unchecked. The constructor gives glyph
  // "a" one for both masters.
  TGlyphLayerNew& Layer(TFontMaster* aMaster) const { return *A->Layers()->FindByMaster(aMaster); }
};

// Built on the first call and then shared by all cases of the table, so each case has to undo what
// it did before the next one starts.
TToggleFont& ToggleFont() {
  static TToggleFont* font = new TToggleFont;
  return *font;
}

std::vector<bool> Masks(TGlyphLayerNew& aLayer) {
  std::vector<bool> result;
  for (const auto& e : aLayer.Outline().Elements()) result.push_back(e->Mask());
  return result;
}

// Returns -1 when the layer has no background and 0 when it has an empty one. Asking with
// BackgroundIfExists keeps the query from creating the thing it counts.
int32_t BackgroundCount(TGlyphLayerNew& aLayer) {
  TBackgroundLayer* background = aLayer.BackgroundIfExists();
  return background ? background->Outline().Elements().Count() : -1;
}

class LayerToggles : public ActionTest {
protected:
  // As a fixture member it is constructed before each test body and outlives the local fonts and
  // drivers in it.
  TBandStrokeExpander fStrokes;
};

// Each case selects its elements, runs the round trip, redoes the step to look at its effect, and
// then undoes it again so that the shared font is back in its starting state.
TEST_F(LayerToggles, EveryToggleRoundTripsAndChangesItsPiece) {
  using TCheck = std::function<void(TToggleFont&)>;
  // Selected holds element indexes in Regular's layer. An empty list does not mean "do nothing":
  // the action then takes the whole layer, as the first case shows with three masks set.
  struct TCase {
    const char* Name;
    TActionType Type;
    TSelectionTarget Target;
    std::vector<int32_t> Selected;
    TCheck Check;
  };
  const TCase cases[] = {
      {"set as mask with nothing selected", TActionType::atOutlineSetMask, TSelectionTarget::stActiveLayer, {},
       [](TToggleFont& f) {
         EXPECT_EQ(Masks(f.Layer(f.Regular)), (std::vector<bool>{true, true, true}));
         EXPECT_EQ(Masks(f.Layer(f.Bold)), std::vector<bool>{false});
       }},
      {"toggle mask of two elements", TActionType::atOutlineToggleMask, TSelectionTarget::stActiveLayer, {0, 2},
       [](TToggleFont& f) { EXPECT_EQ(Masks(f.Layer(f.Regular)), (std::vector<bool>{true, false, true})); }},
      {"toggle stroke on a stroked and an unstroked path", TActionType::atOutlineToggleStroke,
       TSelectionTarget::stActiveLayer, {0, 1},
       [](TToggleFont& f) {
         TOutlineElements& e = f.Layer(f.Regular).Outline().Elements();
         // Switching a stroke off only zeroes the width. Height and caps survive, and the
         // unstroked path gets the default width in the same step, so each element is toggled by
         // its own state.
         EXPECT_EQ(e[0]->StrokeAttrs().Width, 0);
         EXPECT_EQ(e[0]->StrokeAttrs().Height, 12);
         EXPECT_EQ(e[0]->StrokeAttrs().CapStart, TCapKind::ckRound);
         EXPECT_EQ(e[1]->StrokeAttrs().Width, kDefaultStrokeWidth);
       }},
      {"set as stroke keeps a stroked width", TActionType::atOutlineSetStroke, TSelectionTarget::stActiveLayer, {0, 1},
       [](TToggleFont& f) {
         TOutlineElements& e = f.Layer(f.Regular).Outline().Elements();
         // Here setting differs from toggling: the path that already has width 30 keeps it, and
         // only the unstroked one takes the default.
         EXPECT_EQ(e[0]->StrokeAttrs().Width, 30);
         EXPECT_EQ(e[1]->StrokeAttrs().Width, kDefaultStrokeWidth);
       }},
      {"clear stroke", TActionType::atOutlineClearStroke, TSelectionTarget::stActiveLayer, {},
       [](TToggleFont& f) { EXPECT_FALSE(f.Layer(f.Regular).Outline().Elements()[0]->IsStroked()); }},
      // At glyph level Bold gets Regular's selection; it has no element 1 or 2.
      {"glyph-level mask beyond a master's elements", TActionType::atOutlineSetMask, TSelectionTarget::stGlyphs,
       {1, 2},
       [](TToggleFont& f) {
         EXPECT_EQ(Masks(f.Layer(f.Regular)), (std::vector<bool>{false, true, true}));
         // Bold has element 0 alone, so the selected indexes 1 and 2 find nothing there. This must
         // not be treated like an empty selection, which would mask the whole layer.
         EXPECT_EQ(Masks(f.Layer(f.Bold)), std::vector<bool>{false});
       }},
      {"glyph-level stroke on every master", TActionType::atOutlineSetStroke, TSelectionTarget::stGlyphs, {0},
       [](TToggleFont& f) { EXPECT_TRUE(f.Layer(f.Bold).Outline().Elements()[0]->IsStroked()); }},
      {"set as background", TActionType::atOutlineSetAsBackground, TSelectionTarget::stActiveLayer, {},
       [](TToggleFont& f) { EXPECT_EQ(BackgroundCount(f.Layer(f.Regular)), 3); }},
      {"add one element to the background", TActionType::atOutlineAddToBackground, TSelectionTarget::stActiveLayer,
       {1}, [](TToggleFont& f) { EXPECT_EQ(BackgroundCount(f.Layer(f.Regular)), 1); }},
      {"clear a background that does not exist", TActionType::atOutlineClearBackground,
       TSelectionTarget::stActiveLayer, {}, [](TToggleFont& f) { EXPECT_LE(BackgroundCount(f.Layer(f.Regular)), 0); }},
      {"swap with an empty background", TActionType::atOutlineSwapWithBackground, TSelectionTarget::stActiveLayer, {},
       [](TToggleFont& f) {
         // The three elements move into the background and the layer receives what the background
         // held, which was nothing.
         EXPECT_EQ(f.Layer(f.Regular).Outline().Elements().Count(), 0);
         EXPECT_EQ(BackgroundCount(f.Layer(f.Regular)), 3);
       }},
  };
  TToggleFont& f = ToggleFont();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(f.A->GlyphIndex(), true);
    TGlyphLayerSelection& selection = f.Layer(f.Regular).GetSelection();
    // The element selection is kept in the layer, which the cases share, so the previous case's
    // indexes have to go before new ones are added.
    selection.ClearSelections();
    for (int32_t i : c.Selected) selection.AddElementSelection(i);
    std::unique_ptr<TActionBase> action = CreateActionOfType(&f.Font, c.Type, c.Target);
    const TRoundTrip r = RoundTrip(driver, f.Font, *action);
    // Recording is expected of every case, even of clearing a background that does not exist.
    ASSERT_TRUE(r.Performed.Recorded);
    // The state after the perform, checked after the redo that rebuilt it.
    const TActionRecord redone = driver.Replay(r.Undo2);
    c.Check(f);
    driver.Replay(redone);
    // The undo has to leave the limit at 10 in every case, also after the swap, where element 0
    // had left the layer and come back.
    EXPECT_EQ(f.Layer(f.Regular).Outline().Elements()[0]->StrokeAttrs().MiterLimit, 10);
  }
}

TEST_F(LayerToggles, RepeatedStepsUndoOneAtATime) {
  // This test stacks several steps on one another, so it uses a font of its own instead of the
  // shared one.
  TToggleFont f;
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.A->GlyphIndex(), true);
  TGlyphLayerNew& layer = f.Layer(f.Regular);
  layer.GetSelection().ClearSelections();
  const std::vector<uint8_t> start = Snapshot(f.Font, driver.Selection);
  // Performs one action on the whole layer, with no elements selected, and returns the record
  // whose replay undoes it. The records have to be replayed newest first.
  auto perform = [&](TActionType aType) {
    layer.GetSelection().ClearSelections();
    std::unique_ptr<TActionBase> action = CreateActionOfType(&f.Font, aType, TSelectionTarget::stActiveLayer);
    TActionSteps::TPerformed done = driver.Perform(*action);
    EXPECT_TRUE(done.Recorded);
    return done.Record;
  };
  // Twice into the background: one undo leaves the first copy.
  const TActionRecord first = perform(TActionType::atOutlineAddToBackground);
  const std::vector<uint8_t> once = Snapshot(f.Font, driver.Selection);
  const TActionRecord second = perform(TActionType::atOutlineAddToBackground);
  // Adding appends and does not replace: 3 elements from the first step and 3 from the second.
  EXPECT_EQ(BackgroundCount(layer), 6);
  driver.Replay(second);
  EXPECT_EQ(BackgroundCount(layer), 3);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == once);
  // Two swaps give the layer back; undoing the second swaps back once.
  const TActionRecord swap1 = perform(TActionType::atOutlineSwapWithBackground);
  // The background holds one copy of the layer at this point, so both sides have three elements
  // and the swap leaves the count at 3.
  EXPECT_EQ(layer.Outline().Elements().Count(), 3);
  const std::vector<uint8_t> swapped = Snapshot(f.Font, driver.Selection);
  const TActionRecord swap2 = perform(TActionType::atOutlineSwapWithBackground);
  // The second swap leads back to the state with one copy in the background, so the comparison is
  // with once and not with start.
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == once);
  driver.Replay(swap2);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == swapped);
  // The record named second was already replayed above, so only the first swap and the first
  // addition are left to undo, in that order.
  driver.Replay(swap1);
  driver.Replay(first);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == start);
}

TEST_F(LayerToggles, DamagedStrokeRecordsRaiseTheMisfit) {
  // The stroke records end the step: count 3, then three records.
  const size_t countAt = 4 + 3 * kStrokeAttrsRecordSize;
  // The first record starts three record sizes before the end, so this is its byte 20. The limit
  // below starts at its byte 23 and fills 8 bytes.
  const size_t firstCapAt = 3 * kStrokeAttrsRecordSize - 20;
  const size_t firstLimitAt = 3 * kStrokeAttrsRecordSize - 23;
  // Bytes overwrites the data in place, starting FromEnd bytes before its end. The length stays
  // right, so the replay has to notice the wrong value itself.
  struct TDamage {
    const char* Name;
    size_t FromEnd;
    std::vector<uint8_t> Bytes;
  };
  const double nan = std::nan("");
  std::vector<uint8_t> nanBytes(8);
  std::memcpy(nanBytes.data(), &nan, 8);
  const TDamage damages[] = {
      {"a count other than the layer's elements", countAt, {4, 0, 0, 0}},
      {"an unknown cap kind", firstCapAt, {9}},
      {"a miter limit that is not finite", firstLimitAt, nanBytes},
  };
  for (const TDamage& d : damages) {
    SCOPED_TRACE(d.Name);
    TToggleFont f;
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(f.A->GlyphIndex(), true);
    TActionOutlineStrokeGeneric toggle(&f.Font, TActionType::atOutlineToggleStroke, TSelectionTarget::stActiveLayer);
    TActionSteps::TPerformed done = driver.Perform(toggle);
    ASSERT_TRUE(done.Recorded);
    std::vector<uint8_t>& data = done.Record.Data;
    std::copy(d.Bytes.begin(), d.Bytes.end(), data.end() - static_cast<long>(d.FromEnd));
    // Taken after the perform, because that is the state the damaged record is replayed against. A
    // refused replay has to leave it untouched, so the values must be checked before anything is
    // written.
    const std::vector<uint8_t> after = Snapshot(f.Font, driver.Selection);
    EXPECT_THROW(driver.Replay(done.Record), FontException);
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == after);
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
