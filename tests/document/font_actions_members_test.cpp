// Element member edits through the round trip: duplicating elements on all
// layers (components with them),
// replacing a component's glyph (refused for a cycle, a layer with a path
// at the index left out), smart coordinates on a component without any
// and the re-placement of components joined by connect anchors,
// and stroke attributes with their miter limit and indexes beyond the list.

#include <gtest/gtest.h>

#include "action_test_support.h"
#include "document/font_actions_layer_toggles.h"
#include "document/font_actions_members.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/outline_elements.h"
#include "stroke_expander_double.h"

namespace vc {
namespace testing {
namespace {

// Two masters with compatible layers in glyph "a": two boxes and a
// component of "b" in each; "b" and "c" are boxes; "ring" places "a".
struct TMemberFont {
  TTestDocument Doc;
  // Doc has to be declared before Font, because members are initialised in declaration order and
  // this initialiser already calls into Doc.
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  TGlyphContainer* A = nullptr;
  TGlyphContainer* B = nullptr;
  TGlyphContainer* C = nullptr;
  TGlyphContainer* Ring = nullptr;
  // The glyphs are built in dependency order: b and c first, then a with its component of b, then
  // ring with its component of a. SetGlyph needs the target glyph to exist, so a glyph added here
  // must come after the ones it places.
  TMemberFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    Regular = Font.FontMasters().DefaultMaster();
    Bold = Font.FontMasters().AddMaster();
    B = Box("b", 0);
    C = Box("c", 10);
    A = Font.AddGlyph();
    A->SetName("a");
    for (TFontMaster* m : {Regular, Bold}) {
      // Each layer of a gets the same element order: index 0 and 1 are the boxes (paths) and index
      // 2 is the component. The tests address elements by these numbers, so a new element belongs
      // at the end, and the expected counts of 3 and 5 would change with it.
      TGlyphLayerNew& layer = *A->Layers()->ForceMaster(m, false);
      // Bold differs from Regular by 20 units in one coordinate of each box and in nothing else,
      // so an element index means the same thing on both layers.
      const double d = m == Bold ? 20 : 0;
      THelperBetweenMasters::AddBox(layer, 0, 0, 100 + d, 100);
      THelperBetweenMasters::AddBox(layer, 200, 0, 300 + d, 100);
      layer.Outline().Elements().AddComponent()->Component().SetGlyph(B);
    }
    Ring = Font.AddGlyph();
    Ring->SetName("ring");
    for (TFontMaster* m : {Regular, Bold})
      Ring->Layers()->ForceMaster(m, false)->Outline().Elements().AddComponent()->Component().SetGlyph(A);
    Font.EndUpdate();
    // Regular becomes the shown layer, and the tests that target stActiveLayer read their results
    // from Regular's layer.
    Font.LayerInstance().SetLayer(Regular);
  }
  TGlyphContainer* Box(const char* aName, double d) {
    TGlyphContainer* g = Font.AddGlyph();
    g->SetName(aName);
    for (TFontMaster* m : {Regular, Bold}) THelperBetweenMasters::AddBox(*g->Layers()->ForceMaster(m, false), d, 0, 50, 50);
    return g;
  }
  TGlyphLayerNew& Layer(TGlyphContainer* aGlyph, TFontMaster* aMaster) const {
    return *aGlyph->Layers()->FindByMaster(aMaster);
  }
};

// The font is built on the first call, never deleted and shared by the tests that call this. Such
// a test has to put the font back before it ends: three elements per layer of a, the component
// placing b without smart coordinates, and default stroke attributes. A test that needs its own
// copy declares a TMemberFont instead.
TMemberFont& MemberFont() {
  static TMemberFont* font = new TMemberFont;
  return *font;
}

class MemberEdits : public ActionTest {
protected:
  TBandStrokeExpander fStrokes;
  // Selects aGlyph alone with aSelected as its default layer's elements.
  static void Select(TActionSteps& aDriver, TGlyphContainer* aGlyph, const std::vector<int32_t>& aSelected) {
    // This adds aGlyph and deselects nothing, so the helper is meant for a driver that was just
    // made; each test here calls it once per driver.
    aDriver.Selection.SetSelected(aGlyph->GlyphIndex(), true);
    TGlyphLayerSelection& selection = aGlyph->Layers()->DefaultMaster()->GetSelection();
    // The element selection is stored in the glyph's layer and not in the driver, so on the shared
    // font it can still hold what an earlier test selected. With an empty aSelected the layer ends
    // up with no element selected.
    selection.ClearSelections();
    for (int32_t i : aSelected) selection.AddElementSelection(i);
  }
};

TEST_F(MemberEdits, DuplicateOnAllLayersSelectsTheShiftedCopies) {
  TMemberFont& f = MemberFont();
  TActionSteps driver(f.Font);
  driver.EditAcrossLayers = true;
  Select(driver, f.A, {0, 1});
  TActionOutlineDuplicateElements duplicate(&f.Font, TActionType::atOutlineDuplicateElements,
                                            TSelectionTarget::stAllLayers);
  duplicate.fOffset = {20, 0};
  const TRoundTrip r = RoundTrip(driver, f.Font, duplicate);
  ASSERT_TRUE(r.Performed.Recorded);
  // RoundTrip ends with the step undone. Replaying Undo2 brings the performed state back, and the
  // record it returns is the one that undoes it again at the end of the test.
  const TActionRecord redone = driver.Replay(r.Undo2);
  for (TFontMaster* m : {f.Regular, f.Bold}) {
    SCOPED_TRACE(m == f.Bold ? "Bold" : "Regular");
    TGlyphLayerNew& layer = f.Layer(f.A, m);
    TOutlineElements& e = layer.Outline().Elements();
    // Three elements plus two copies. The copies are appended, so the copy of element i is at 3 +
    // i and the originals keep their indexes.
    ASSERT_EQ(e.Count(), 5);
    for (int32_t i : {0, 1}) {
      const TContour& copy = e[3 + i]->AsPath()->Contour();
      const TContour& source = e[i]->AsPath()->Contour();
      ASSERT_EQ(copy.Count(), source.Count());
      for (int32_t p = 0; p < copy.Count(); ++p) {
        EXPECT_EQ(copy[p]->Coordinate.X, source[p]->Coordinate.X + 20);
        EXPECT_EQ(copy[p]->Coordinate.Y, source[p]->Coordinate.Y);
      }
    }
  }
  // After the step the selection has moved from the sources 0 and 1 to their copies 3 and 4.
  const std::vector<TElementSelectionItem> selected = f.Layer(f.A, f.Regular).GetSelection().ElementSelection().Items();
  EXPECT_EQ(selected, (std::vector<TElementSelectionItem>{{3}, {4}}));
  // This undoes the step so that the shared font goes on with three elements per layer. Checking
  // Bold shows that the undo also reaches the layer that is not shown.
  driver.Replay(redone);
  EXPECT_EQ(f.Layer(f.A, f.Bold).Outline().Elements().Count(), 3);
}

TEST_F(MemberEdits, DuplicatedComponentsPlaceTheSameGlyphAndIndexesBeyondALayerAreSkipped) {
  // A component placing a glyph that uses the edited glyph cannot be in
  // the layer in the first place (the model refuses the cycle when it is
  // linked), so the copies' refusal is the element list's own; here a
  // component and a path are copied, and an index past the list is passed
  // over.
  TMemberFont f;
  TActionSteps driver(f.Font);
  // In a list of three elements, 2 is the component, 1 the second box and 7 lies past the end. Two
  // of the three indexes yield a copy, which gives 3 + 2 = 5 elements.
  Select(driver, f.A, {2, 1, 7});
  TActionOutlineDuplicateElements duplicate(&f.Font, TActionType::atOutlineDuplicateElements,
                                            TSelectionTarget::stActiveLayer);
  duplicate.fOffset = {0, 30};
  const TRoundTrip r = RoundTrip(driver, f.Font, duplicate);
  ASSERT_TRUE(r.Performed.Recorded);
  const TActionRecord redone = driver.Replay(r.Undo2);
  TOutlineElements& e = f.Layer(f.A, f.Regular).Outline().Elements();
  ASSERT_EQ(e.Count(), 5);
  // In selection order: the component first, then the path.
  ASSERT_NE(e[3]->AsComponent(), nullptr);
  EXPECT_EQ(e[3]->AsComponent()->Component().GetGlyph(), f.B);
  // A copied component is moved through its offset, here 0 + 30, while a copied path has its
  // points moved: the first point goes from Y 0 to 30.
  EXPECT_EQ(e[3]->AsComponent()->Component().offsetY, 30);
  ASSERT_NE(e[4]->AsPath(), nullptr);
  EXPECT_EQ(e[4]->AsPath()->Contour()[0]->Coordinate.Y, 30);
  driver.Replay(redone);
  EXPECT_EQ(e.Count(), 3);
}

TEST_F(MemberEdits, ReplaceMemberOnAllLayersAndItsRefusals) {
  TMemberFont& f = MemberFont();
  {
    SCOPED_TRACE("replace on all layers");
    TActionSteps driver(f.Font);
    driver.EditAcrossLayers = true;
    Select(driver, f.A, {});
    TActionOutlineReplaceGlyphMember replace(&f.Font, TActionType::atOutlineReplaceGlyphMember,
                                             TSelectionTarget::stAllLayers);
    // The member index counts all elements of the layer, paths included, so the component behind
    // the two boxes is 2 and not 0.
    replace.fMemberIndex = 2;
    replace.fGlyphIndex = f.C->GlyphIndex();
    const TRoundTrip r = RoundTrip(driver, f.Font, replace);
    ASSERT_TRUE(r.Performed.Recorded);
    // At this point the round trip has undone the replacement, so both layers must place b again.
    for (TFontMaster* m : {f.Regular, f.Bold})
      EXPECT_EQ(f.Layer(f.A, m).Outline().Elements()[2]->AsComponent()->Component().GetGlyph(), f.B);
    const TActionRecord redone = driver.Replay(r.Undo2);
    for (TFontMaster* m : {f.Regular, f.Bold})
      EXPECT_EQ(f.Layer(f.A, m).Outline().Elements()[2]->AsComponent()->Component().GetGlyph(), f.C);
    // The refusal cases below compare against the font as it is now, and later tests expect b at
    // index 2, so the replacement is taken back.
    driver.Replay(redone);
  }
  struct TRefusal {
    const char* Name;
    int32_t Glyph;
  };
  // The first two would close a cycle: a placing a directly, or a placing ring, which places a.
  // The third is the first index past the last glyph, since valid indexes end at Count() - 1.
  const TRefusal refusals[] = {
      {"the edited glyph itself", f.A->GlyphIndex()},
      {"a glyph that places the edited glyph", f.Ring->GlyphIndex()},
      {"a glyph index outside the font", f.Font.Count()},
  };
  for (const TRefusal& c : refusals) {
    SCOPED_TRACE(c.Name);
    TActionSteps driver(f.Font);
    Select(driver, f.A, {});
    TActionOutlineReplaceGlyphMember replace(&f.Font, TActionType::atOutlineReplaceGlyphMember,
                                             TSelectionTarget::stAllLayers);
    replace.fMemberIndex = 2;
    replace.fGlyphIndex = c.Glyph;
    // The snapshot is taken after Select because it covers the selection too. A refused
    // replacement must leave no record and not a single changed byte.
    const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
    EXPECT_FALSE(driver.Perform(replace).Recorded);
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
  }
  {
    SCOPED_TRACE("a path at the index of the shown layer");
    TActionSteps driver(f.Font);
    Select(driver, f.A, {});
    TActionOutlineReplaceGlyphMember replace(&f.Font, TActionType::atOutlineReplaceGlyphMember,
                                             TSelectionTarget::stAllLayers);
    // Index 1 is the second box. Unlike the refusals above, the step is still recorded, but the
    // layer is marked as left out and the font stays the same before and after.
    replace.fMemberIndex = 1;
    replace.fGlyphIndex = f.C->GlyphIndex();
    const TRoundTrip r = RoundTrip(driver, f.Font, replace);
    EXPECT_TRUE(r.Before == r.After);
    // The size is asserted first because the next line reads the second byte, which holds the
    // layer's flag.
    ASSERT_GE(r.Performed.Record.Data.size(), 2u);
    EXPECT_EQ(r.Performed.Record.Data[1], 0) << "the layer is not included";
  }
}

TEST_F(MemberEdits, SmartCoordinatesOnAComponentWithoutAny) {
  TMemberFont& f = MemberFont();
  TActionSteps driver(f.Font);
  Select(driver, f.A, {});
  // The reference is kept across perform, undo and redo, so the test relies on the action editing
  // this component in place and not exchanging the element.
  TCompositeMember& member = f.Layer(f.A, f.Regular).Outline().Elements()[2]->AsComponent()->Component();
  ASSERT_FALSE(member.HasSmartCoordinates());
  TActionOutlineSmartCoordinates smart(&f.Font, TActionType::atOutlineSmartCoordinates,
                                       TSelectionTarget::stActiveLayer);
  smart.fElementIndex = 2;
  smart.fNewCoordinates = TVarCoordinates{0.25f, 0.75f};
  const TRoundTrip r = RoundTrip(driver, f.Font, smart);
  ASSERT_TRUE(r.Performed.Recorded);
  // The layer record (no left edges for this base): included, then index 2
  // and n = 0.
  TBytesStream s(r.Performed.Record.Data);
  // The whole record is nine bytes: a one-byte flag and two four-byte integers. The count of 0 is
  // how the former state without coordinates is stored.
  EXPECT_TRUE(ReadBoolean(s));
  EXPECT_EQ(ReadInt32(s), 2);
  EXPECT_EQ(ReadInt32(s), 0);
  EXPECT_EQ(s.Remaining(), 0);
  // Undo must bring back the absence of coordinates, not a set of zeros.
  EXPECT_FALSE(member.HasSmartCoordinates());
  const TActionRecord redone = driver.Replay(r.Undo2);
  EXPECT_TRUE(member.SmartCoordinates().Equals(&smart.fNewCoordinates));
  driver.Replay(redone);
  // An index naming a path leaves the layer out.
  smart.fElementIndex = 1;
  const TActionSteps::TPerformed skipped = driver.Perform(smart);
  // Leaving out the only layer does not refuse the step: a record is still written, and its first
  // byte, the layer's flag, is 0.
  ASSERT_TRUE(skipped.Recorded);
  EXPECT_EQ(skipped.Record.Data[0], 0);
}

TEST_F(MemberEdits, SmartCoordinatesRePlaceTheConnectedComponents) {
  // "pq" places p and then q; p's connect exit is at (300, 40), q's entry
  // at (20, 10).
  TTestDocument doc;
  TFontContainer& font = doc.FontContainer();
  font.Init(false, 0);
  font.BeginUpdate();
  TFontMaster* regular = font.FontMasters().DefaultMaster();
  TAnchorClass* connect = font.FeatureSet().AnchorClasses().ForceClass("connect");
  const auto glyph = [&](const char* aName) {
    TGlyphContainer* g = font.AddGlyph();
    g->SetName(aName);
    THelperBetweenMasters::AddBox(*g->Layers()->ForceMaster(regular, false), 0, 0, 50, 50);
    return g;
  };
  TGlyphContainer* p = glyph("p");
  TGlyphContainer* q = glyph("q");
  // The third argument tells the two anchors apart: false forces the exit anchor and true the
  // entry anchor.
  TOTGPOSAnchor* exit = font.FeatureSet().Anchors().ForceAnchor(p, connect, false, 0, regular);
  exit->SetXCoord(300);
  exit->SetYCoord(40);
  TOTGPOSAnchor* entry = font.FeatureSet().Anchors().ForceAnchor(q, connect, true, 0, regular);
  entry->SetXCoord(20);
  entry->SetYCoord(10);
  TGlyphContainer* pq = font.AddGlyph();
  pq->SetName("pq");
  TOutlineBase& outline = pq->Layers()->ForceMaster(regular, false)->Outline();
  // The order matters: the component q is joined by its entry to the exit of p before it, so p
  // must be added first.
  outline.AddGlyphMember(p);
  outline.AddGlyphMember(q);
  font.EndUpdate();
  font.LayerInstance().SetLayer(regular);
  TActionSteps driver(font);
  Select(driver, pq, {});
  TActionOutlineSmartCoordinates smart(&font, TActionType::atOutlineSmartCoordinates, TSelectionTarget::stActiveLayer);
  // Element 1 is q, the component whose placement is checked below.
  smart.fElementIndex = 1;
  smart.fNewCoordinates = TVarCoordinates{0.5f};
  ASSERT_TRUE(driver.Perform(smart).Recorded);
  const TCompositeMember& member = outline.Elements()[1]->AsComponent()->Component();
  // The offset puts q's entry on p's exit: 300 - 20 = 280 across and 40 - 10 = 30 up, with p
  // itself unmoved.
  EXPECT_EQ(member.offsetX, 280);
  EXPECT_EQ(member.offsetY, 30);
}

TEST_F(MemberEdits, StrokeAttributesKeepTheMiterLimitAndRecordDefaultsBeyondTheList) {
  TMemberFont& f = MemberFont();
  TOutlineElements& e = f.Layer(f.A, f.Regular).Outline().Elements();
  TStrokeAttrs before;
  before.Width = 12;
  before.MiterLimit = 10;
  before.CapEnd = TCapKind::ckSquare;
  // These attributes are set directly and not through an action, so no undo removes them; the last
  // line of the test does. They differ from the new ones in width, miter limit and end cap, so a
  // field lost in the record would show.
  e[0]->SetStrokeAttrs(before);
  TActionSteps driver(f.Font);
  Select(driver, f.A, {});
  TStrokeAttrs wide;
  wide.Width = 40;
  wide.Height = 5;
  wide.MiterLimit = 2;
  TActionOutlineStrokeAttrs stroke(&f.Font, TActionType::atOutlineStrokeAttrs, TSelectionTarget::stActiveLayer);
  stroke.SetTargets({0, 1, 9}, {wide, wide, wide});
  // The two lists must have the same length. The call that throws must also leave the earlier
  // targets in place, because the round trip below still runs with 0, 1 and 9.
  EXPECT_THROW(stroke.SetTargets({0}, {}), EListError);
  const TRoundTrip r = RoundTrip(driver, f.Font, stroke);
  ASSERT_TRUE(r.Performed.Recorded);
  EXPECT_TRUE(e[0]->StrokeAttrs() == before);
  EXPECT_FALSE(e[1]->IsStroked());
  // Index 9 recorded with the defaults: the third record after the count.
  TBytesStream s(r.Performed.Record.Data);
  // Skips the one-byte layer flag, the four-byte count and two records, each a four-byte index
  // followed by its attributes.
  s.SetPosition(1 + 4 + 2 * (4 + kStrokeAttrsRecordSize));
  EXPECT_EQ(ReadInt32(s), 9);
  EXPECT_TRUE(ReadStrokeAttrsRecord(s) == TStrokeAttrs::Default());
  const TActionRecord redone = driver.Replay(r.Undo2);
  EXPECT_TRUE(e[0]->StrokeAttrs() == wide);
  EXPECT_TRUE(e[1]->StrokeAttrs() == wide);
  // The element list is not extended to reach index 9; that target is recorded but changes
  // nothing.
  EXPECT_EQ(e.Count(), 3);
  driver.Replay(redone);
  // Undo restores the limit of 10 in place of the 2 that the step had set.
  EXPECT_EQ(e[0]->StrokeAttrs().MiterLimit, 10);
  e[0]->SetStrokeAttrs(TStrokeAttrs::Default());
}

}  // namespace
}  // namespace testing
}  // namespace vc
