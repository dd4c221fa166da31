/*
 * Exercises the state behind editing mark and cursive positioning, and the marker that draws an
 * anchor and answers hit tests. A test binds a TActiveGPOSMarkData to a layer, hands it the anchor
 * classes and then a lookup; from then on the chosen classes, glyphs, anchor class and component
 * decide which two anchors the state shows. Setters move that selection or write anchors into the
 * feature set, and they collect update flags as they go. The tests read the flags to see what a
 * user interface must refresh, and compare serialized bytes to see whether the set itself changed.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/anchor_object.h"
#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer_fixture.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "support/requires.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::TDesignerFont;
using MDC = TMarkDataChange;
using DejaVuMarks = testing::DejaVuStates;

// A mark-to-base subtable over the model font: bases {A V} and {T o},
// marks {acutecomb gravecomb} on "top" and {dotbelowcomb period} on
// "bottom"; A has its top anchor at Regular only, acutecomb its mark
// anchor at both masters.
class MarkStateTest : public ::testing::Test {
protected:
  void SetUp() override {
    fTop = F.Set().AnchorClasses().CreateClass("top");
    fBottom = F.Set().AnchorClasses().CreateClass("bottom");
    fLookup = F.Set().AddLookup(lkGPOSMarkToBase);
    fSub = dynamic_cast<TGPOSMarkToXXXLookupSub*>(fLookup->AddSubTable());
    // A fatal failure here makes gtest skip the test body, so no test goes on to use a null fSub.
    ASSERT_NE(fSub, nullptr);
    fSub->Bases().Add(F.Cls("B1", {"A", "V"}));
    fSub->Bases().Add(F.Cls("B2", {"T", "o"}));
    TGlyphClass* m1 = F.Cls("M1", {"acutecomb", "gravecomb"});
    TGlyphClass* m2 = F.Cls("M2", {"dotbelowcomb", "period"});
    fSub->Marks().Add(m1);
    fSub->Marks().Add(m2);
    // The pairs are added in the order of the mark classes, so both lists start out parallel;
    // PairsFollowTheirMarkClass breaks that on purpose.
    fSub->Pairs().ForceAnchor(m1, fTop);
    fSub->Pairs().ForceAnchor(m2, fBottom);
    Anchor("A", fTop, false, F.Regular(), 250, 700);
    Anchor("acutecomb", fTop, true, F.Regular(), 100, 500);
    Anchor("acutecomb", fTop, true, F.Bold(), 120, 520);
  }
  void Anchor(const char* aGlyph, TAnchorClass* aClass, bool aMark, TFontMaster* aMaster, int aX, int aY) {
    // The 0 is the component index, the only one a glyph that is not a ligature has. The
    // coordinates are narrowed to 16 bits below without a range check, so pass values from -32768
    // to 32767.
    TOTGPOSAnchor* a = F.Set().Anchors().ForceAnchor(F.G(aGlyph), aClass, aMark, 0, aMaster);
    a->SetXCoord(static_cast<int16_t>(aX));
    a->SetYCoord(static_cast<int16_t>(aY));
  }
  // The anchor classes go in before the lookup, because binding the lookup already picks an anchor
  // class. The state refers to objects of F, so it must not outlive the fixture; as a local of the
  // test body it is gone first.
  std::unique_ptr<TActiveGPOSMarkData> Bound(TBaseLayer* aLayer) {
    auto state = std::make_unique<TActiveGPOSMarkData>(aLayer);
    state->SetAnchorClasses(&F.Set().AnchorClasses());
    state->SetLookup(fLookup);
    return state;
  }

  // gtest builds a new fixture for each test, so edits in one test are not seen by the next. The
  // pointers below refer to objects that belong to this font's feature set.
  TDesignerFont F{true};
  TAnchorClass* fTop = nullptr;
  TAnchorClass* fBottom = nullptr;
  TAbstractFeatureSetLookup* fLookup = nullptr;
  TGPOSMarkToXXXLookupSub* fSub = nullptr;
};

TEST_F(MarkStateTest, BindingSelectsTheFirstClassesAndTheirAnchor) {
  auto state = Bound(F.Regular());
  EXPECT_FALSE(state->IsCursive());
  EXPECT_EQ(state->GroupLeft(), fSub->Bases()[0]);
  EXPECT_EQ(state->GlyphLeft(), F.G("A"));
  EXPECT_EQ(state->GlyphRight(), F.G("acutecomb"));
  EXPECT_EQ(state->AnchorClass(), fTop);
  EXPECT_EQ(state->ComponentCount(), 1);
  ASSERT_NE(state->ValueLeft(), nullptr);
  EXPECT_EQ(state->ValueLeft()->XCoord(), 250);
  EXPECT_EQ(state->ValueRight()->YCoord(), 500);
  EXPECT_EQ(state->SelectionToPreviewText(), "/A/acutecomb");
  // No ClearChanges has run since the state was made, so these are the flags of the binding. They
  // are checked one by one and further flags are tolerated; the exact set is pinned by the
  // SetLookupSub case of the next test.
  const TMarkDataChanges bits = state->RequiredAdditionalUpdatesUI();
  for (MDC m : {MDC::mdcRebuildMarkListBox, MDC::mdcRebuildAnchorCombo, MDC::mdcAnchor, MDC::mdcGroupLeft,
                MDC::mdcGroupRight, MDC::mdcGlyphLeft, MDC::mdcGlyphRight, MDC::mdcValueLeft, MDC::mdcValueRight})
    EXPECT_TRUE(bits.Contains(m)) << static_cast<int>(m);
  // The mark class of "bottom" takes its anchor class; V has no top anchor.
  state->SetGroupRight(fSub->Marks()[1]);
  // A carries only a top anchor, so the change to "bottom" leaves the left side empty although the
  // left glyph is still A.
  EXPECT_EQ(state->AnchorClass(), fBottom);
  EXPECT_EQ(state->ValueLeft(), nullptr);
  // Going back to "top" first makes sure the null below is due to V and not to the anchor class.
  state->SetGroupRight(fSub->Marks()[0]);
  state->SetGlyphLeft(F.G("V"));
  EXPECT_EQ(state->ValueLeft(), nullptr);
}

TEST_F(MarkStateTest, ProtocolAndRollback) {
  auto state = Bound(F.Regular());
  using S = TActiveGPOSMarkData;
  using TCase = testing::TProtocolCase<S, TMarkDataChanges>;
  // A case holds a name, an edit, the expected common flags, the expected mark flags and, where
  // the edit changes an anchor, a last step that takes it back with ResetValues. Writing the value
  // already there, such as 250, 700 on the left, must raise nothing, while 260, 700 raises the
  // left value alone. Choosing the same anchor class is different: it still raises mdcAnchor.
  const std::vector<TCase> cases = {
      {"same left glyph", [](S& s) { s.SetGlyphLeft(s.GlyphLeft()); }, {}, {}},
      {"same right glyph", [](S& s) { s.SetGlyphRight(s.GlyphRight()); }, {}, {}},
      {"same component", [](S& s) { s.SetComponentIndex(0); }, {}, {}},
      {"same left anchor", [](S& s) { s.SetValueLeftCoord(250, 700); }, {}, {}},
      {"same right anchor", [](S& s) { s.SetValueRightCoord(100, 500); }, {}, {}},
      {"other left anchor", [](S& s) { s.SetValueLeftCoord(260, 700); }, {}, {MDC::mdcValueLeft},
       [](S& s) { s.ResetValues(); }},
      {"left anchor beyond 16 bits", [](S& s) { s.SetValueLeftCoord(99999, -99999); }, {}, {MDC::mdcValueLeft},
       [](S& s) {
         // Values out of range are clamped, not wrapped: a plain cast of 99999 to 16 bits would
         // give -31073 instead of 32767.
         EXPECT_EQ(s.ValueLeft()->XCoord(), 32767);
         EXPECT_EQ(s.ValueLeft()->YCoord(), -32768);
         s.ResetValues();
       }},
      {"both cleared", [](S& s) { s.ClearValues(); }, {}, {MDC::mdcValueLeft, MDC::mdcValueRight},
       [](S& s) { s.ResetValues(); }},
      {"same anchor class", [&](S& s) { s.SetAnchorClass(fTop); }, {}, {MDC::mdcAnchor}},
      {"ReinitAnchor", [](S& s) { s.ReinitAnchor(); }, {}, {MDC::mdcRebuildAnchorCombo, MDC::mdcAnchor}},
      {"left anchor made null", [](S& s) { s.AnchorFirstAsNull(); }, {}, {MDC::mdcValueLeft},
       [](S& s) { s.ResetValues(); }},
      {"SetLookupSub", [&](S& s) { s.SetLookupSub(fSub); },
       {TCommonDataChange::cdcRepaintEditArea, TCommonDataChange::cdcInvalidateTree, TCommonDataChange::cdcFlags,
        TCommonDataChange::cdcRebuildFilterClass},
       {MDC::mdcRebuildMarkListBox, MDC::mdcRebuildAnchorCombo, MDC::mdcRebuildMarkComboLeft,
        MDC::mdcRebuildMarkComboRight, MDC::mdcRebuildComponentIndex, MDC::mdcAnchor, MDC::mdcGroupLeft,
        MDC::mdcGroupRight, MDC::mdcGlyphLeft, MDC::mdcGlyphRight, MDC::mdcValueLeft, MDC::mdcValueRight}},
  };
  // The first callback binds the subtable anew, the second yields the font's bytes.
  testing::RunProtocol<S, TMarkDataChanges>(
      *state, cases, [&] { state->SetSubTable(fLookup, fSub); }, [&] { return F.Bytes(); });
}

TEST_F(MarkStateTest, WritesOnlyIntoAMastersOwnLayer) {
  auto state = Bound(F.Bold());
  // A has no Bold anchor: the shown one is interpolated, a write makes
  // Bold's own.
  ASSERT_NE(state->ValueLeft(), nullptr);
  // FindAnchor only looks and creates nothing, so null here next to a non-null ValueLeft proves
  // that the shown anchor is not stored in the set.
  EXPECT_EQ(F.Set().Anchors().FindAnchor(F.G("A"), fTop, false, 0, F.Bold()), nullptr);
  state->SetValueLeftCoord(300, 710);
  TOTGPOSAnchor* bold = F.Set().Anchors().FindAnchor(F.G("A"), fTop, false, 0, F.Bold());
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->XCoord(), 300);
  EXPECT_EQ(F.Set().Anchors().FindAnchor(F.G("A"), fTop, false, 0, F.Regular())->XCoord(), 250);
  // After the write the state shows the stored object itself, no longer the interpolated one.
  EXPECT_EQ(state->ValueLeft(), bold);
  // Between the masters nothing reaches the set.
  TLayerInterpolated between(TVarTuple{0.5});
  state->UpdateTuple(&between);
  // Taken after the move to the tuple 0.5, so that the comparison covers the five edits alone. The
  // std::function wrapper gives lambdas of different types one common type to loop over.
  const std::vector<uint8_t> before = F.Bytes();
  for (const std::function<void()>& edit : std::vector<std::function<void()>>{
           [&] { state->SetValueLeftCoord(1, 2); }, [&] { state->SetValueRightCoord(3, 4); },
           [&] { state->AnchorFirstAsNull(); }, [&] { state->SameFirst(); }, [&] { state->SameSecond(); }})
    edit();
  EXPECT_EQ(F.Bytes(), before);
  // SameFirst at a master: every glyph of the left class gets the anchor.
  state->UpdateTuple(F.Regular());
  // The left glyph is still A, so its Regular anchor at 250, 700 is what V receives. Bold stays
  // without an anchor for V, as the copy is made for the current master only.
  state->SameFirst();
  TOTGPOSAnchor* v = F.Set().Anchors().FindAnchor(F.G("V"), fTop, false, 0, F.Regular());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->XCoord(), 250);
  EXPECT_EQ(v->YCoord(), 700);
  EXPECT_EQ(F.Set().Anchors().FindAnchor(F.G("V"), fTop, false, 0, F.Bold()), nullptr);
}

// The right glyph changes fastest, then the mark class, then the left glyph, then the base class.
// After /A/gravecomb comes /A/dotbelowcomb, which crosses into the second mark class, and after
// /A/period comes /V/acutecomb. Four base glyphs times four marks give 16 combinations.
TEST_F(MarkStateTest, SelectNextWalksTheNestedLoops) {
  auto state = Bound(F.Regular());
  std::vector<std::string> expected;
  for (const char* base : {"A", "V", "T", "o"})
    for (const char* mark : {"acutecomb", "gravecomb", "dotbelowcomb", "period"})
      expected.push_back(std::string("/") + base + "/" + mark);
  std::vector<std::string> forward{state->SelectionToPreviewText()};
  // The binding already shows the first combination, so 15 steps complete the 16 texts.
  for (size_t i = 1; i < expected.size(); ++i) {
    state->SelectNext();
    forward.push_back(state->SelectionToPreviewText());
  }
  EXPECT_EQ(forward, expected);
  state->SelectNext();  // at the very last combination: nothing
  EXPECT_EQ(state->SelectionToPreviewText(), expected.back());
  EXPECT_EQ(state->GroupLeft(), fSub->Bases()[1]);
  std::vector<std::string> backward{state->SelectionToPreviewText()};
  for (size_t i = 1; i < expected.size(); ++i) {
    state->SelectPrevious();
    backward.push_back(state->SelectionToPreviewText());
  }
  // The walk back starts at the last combination, so it is read in reverse to compare it with the
  // same expected list.
  EXPECT_EQ(std::vector<std::string>(backward.rbegin(), backward.rend()), expected);
  // The start behaves like the end: a step beyond it keeps the selection and does not wrap round.
  state->SelectPrevious();
  EXPECT_EQ(state->SelectionToPreviewText(), expected.front());
  // The anchor class follows the mark class on the way.
  state->SetGroupRight(fSub->Marks()[1]);
  EXPECT_EQ(state->AnchorClass(), fBottom);
}

// ChangeAnchor for a class without pair appends one, so the pairs stop
// being parallel to the mark list: deleting a mark class still deletes the
// pair of that class.
TEST_F(MarkStateTest, PairsFollowTheirMarkClass) {
  TAnchorClass* extra = F.Set().AnchorClasses().CreateClass("extra");
  // The classes are kept by pointer because their indexes in the mark list shift with each
  // deletion.
  std::vector<TGlyphClass*> marks = {fSub->Marks()[0], fSub->Marks()[1], F.Cls("M3", {"acutecomb"}),
                                     F.Cls("M4", {"gravecomb"}), F.Cls("M5", {"dotbelowcomb"})};
  fSub->Marks().Add(marks[2]);
  fSub->Marks().Add(marks[3]);
  fSub->Marks().Add(marks[4]);
  // M3 gets no pair. The pairs now belong to M1, M2, M4 and M5, so index 2 means M3 in the mark
  // list but M4 in the pair list.
  fSub->Pairs().ForceAnchor(marks[3], fTop);
  fSub->Pairs().ForceAnchor(marks[4], fBottom);
  auto state = Bound(F.Regular());
  state->SetGroupRight(marks[2]);  // the class without pair
  // A class without a pair shows no anchor class; the one of the previous class is not carried
  // over.
  EXPECT_EQ(state->AnchorClass(), nullptr);
  state->ChangeAnchor(extra);
  ASSERT_EQ(fSub->Pairs().Count(), 5);
  // M3 is at index 2 of the marks but its pair at index 4. Removing the pair by the mark's index
  // would take away the one of M4, so the deletion has to search by class.
  EXPECT_EQ(fSub->Pairs()[4]->MarkClass(), marks[2]);
  // The third mark class goes; each remaining pair keeps its own class.
  state->DeleteMark();
  EXPECT_EQ(fSub->Marks().Count(), 4);
  // M4 has moved up into the freed index 2 and becomes the current class.
  EXPECT_EQ(state->GroupRight(), marks[3]);
  ASSERT_EQ(fSub->Pairs().Count(), 4);
  const std::vector<std::pair<TGlyphClass*, TAnchorClass*>> kept = {
      {marks[0], fTop}, {marks[1], fBottom}, {marks[3], fTop}, {marks[4], fBottom}};
  for (const auto& [mark, anchor] : kept) EXPECT_EQ(fSub->Pairs().FindAnchor(mark), anchor) << mark->Name();
  EXPECT_EQ(fSub->Pairs().FindAnchor(marks[2]), nullptr);
  // Deleting by selection does the same, the pair list no longer parallel.
  state->SetSelectionPart(TSelectionPart::spMark);
  // M1 and M5 are picked for deletion while M4 is the current class, so the multiple selection and
  // the current class are independent of each other. The part set before tells the state which
  // list the selection refers to.
  state->Selection() = {marks[0], marks[4]};
  state->SelectionDelete();
  EXPECT_EQ(fSub->Marks().Count(), 2);
  EXPECT_EQ(fSub->Pairs().Count(), 2);
  EXPECT_EQ(fSub->Pairs().FindAnchor(marks[1]), fBottom);
  EXPECT_EQ(fSub->Pairs().FindAnchor(marks[3]), fTop);
  // M4 is still in the list, yet after a delete by selection no class is current. One has to be
  // chosen before AddMark can have an anchor class in use.
  EXPECT_EQ(state->GroupRight(), nullptr);
  // AddMark pairs the new class with the anchor class in use.
  state->SetGroupRight(marks[1]);
  state->AddMark(marks[2]);
  EXPECT_EQ(fSub->Pairs().FindAnchor(marks[2]), fBottom);
  EXPECT_EQ(state->GroupRight(), marks[2]);
  // Bases: delete the selected one, the neighbour is selected.
  state->SetGroupLeft(fSub->Bases()[1]);
  state->DeleteBase();
  // Index 1 was the last base, so the one before it is selected. Deleting that one as well leaves
  // nothing to select.
  EXPECT_EQ(state->GroupLeft(), fSub->Bases()[0]);
  state->DeleteBase();
  EXPECT_EQ(state->GroupLeft(), nullptr);
  EXPECT_EQ(fSub->Bases().Count(), 0);
}

// DejaVu Sans' first mark-to-base lookup: the anchors come from the font;
// an unchanged write asks for nothing, a drag and ResetValues give back the
// same bytes, and stepping through the combinations keeps the set as it was.
TEST_F(DejaVuMarks, ProtocolOverDejaVuSans) {
  TAbstractFeatureSetLookup* mark = testing::FirstLookupOfKind(*fSet, lkGPOSMarkToBase);
  ASSERT_NE(mark, nullptr);
  TActiveGPOSMarkData state(Default());
  state.SetAnchorClasses(&fSet->AnchorClasses());
  state.SetLookup(mark);
  ASSERT_NE(state.ValueLeft(), nullptr);
  ASSERT_NE(state.ValueRight(), nullptr);
  EXPECT_NE(state.AnchorClass(), nullptr);
  const std::vector<uint8_t> before = testing::SetBytes(*fSet);
  // Copied into plain integers, since ValueLeft gives access to the live anchor, whose coordinates
  // move with the edits below.
  const int x = state.ValueLeft()->XCoord(), y = state.ValueLeft()->YCoord();
  // Drops the flags of the binding, so that the empty check speaks for the unchanged write alone.
  state.ClearChanges();
  state.SetValueLeftCoord(x, y);
  EXPECT_TRUE(state.RequiredAdditionalUpdatesUI().Empty());
  state.SetValueLeftCoord(x + 10, y - 10);
  state.SetValueRightCoord(3, 4);
  // Flags add up over several edits until they are cleared. Moving anchors raises none of the
  // common ones.
  EXPECT_EQ(state.RequiredAdditionalUpdatesUI(), (TMarkDataChanges{MDC::mdcValueLeft, MDC::mdcValueRight}));
  EXPECT_TRUE(state.RequiredUpdatesUI().Empty());
  EXPECT_NE(testing::SetBytes(*fSet), before);
  // One call takes back the writes on both sides.
  state.ResetValues();
  EXPECT_EQ(testing::SetBytes(*fSet), before);
  // Stepping must only look anchors up; creating one for a glyph that has none would show in the
  // bytes.
  for (int i = 0; i < 50; ++i) state.SelectNext();
  for (int i = 0; i < 50; ++i) state.SelectPrevious();
  EXPECT_EQ(testing::SetBytes(*fSet), before);
}

TEST(MarkState, CursiveAndLigatureBindings) {
  TDesignerFont F(true);
  TAbstractFeatureSetLookup* curs = F.Set().AddLookup(lkGPOSCursive);
  auto* sub = dynamic_cast<TGPOSXXXLookupSub*>(curs->AddSubTable());
  sub->Bases().Add(F.One("A"));
  sub->Marks().Add(F.One("V"));
  TActiveGPOSMarkData state(F.Regular());
  state.SetAnchorClasses(&F.Set().AnchorClasses());
  state.SetLookup(curs);
  EXPECT_TRUE(state.IsCursive());
  // A cursive binding uses the predefined entry/exit class instead of one found through a mark
  // pair.
  EXPECT_EQ(state.AnchorClass(), F.Set().AnchorClasses().EntryExitClass());
  const std::vector<uint8_t> before = F.Bytes();
  TAnchorClass* other = F.Set().AnchorClasses().CreateClass("other");
  // Creating the class alters the bytes by itself, so a second baseline is needed to show that
  // ChangeAnchor adds nothing. The last check of this part proves that the bytes do react to such
  // a change.
  const std::vector<uint8_t> withClass = F.Bytes();
  // With a cursive lookup bound, the request for another anchor class is ignored, in the selection
  // as well as in the set.
  state.ChangeAnchor(other);
  state.ReinitAnchor();
  EXPECT_EQ(state.AnchorClass(), F.Set().AnchorClasses().EntryExitClass());
  EXPECT_EQ(F.Bytes(), withClass);
  EXPECT_NE(before, withClass);

  TAbstractFeatureSetLookup* lig = F.Set().AddLookup(lkGPOSMarkToLigature);
  auto* ligSub = dynamic_cast<TGPOSMarkToXXXLookupSub*>(lig->AddSubTable());
  ligSub->Bases().Add(F.Cls("L", {"f_f_i", "A"}));
  ligSub->Marks().Add(F.One("acutecomb"));
  // F.One gives the same class for the same glyph name, so the pair belongs to the mark class
  // added just above.
  ligSub->Pairs().ForceAnchor(F.One("acutecomb"), other);
  state.SetLookup(lig);
  EXPECT_FALSE(state.IsCursive());
  EXPECT_EQ(state.GlyphLeft(), F.G("f_f_i"));
  EXPECT_EQ(state.ComponentCount(), 3);
  state.SetComponentIndex(2);
  EXPECT_EQ(state.ComponentIndex(), 2);
  // Index 2 is the last of the three components of f_f_i and would be out of range for A, which
  // has one, so the change of glyph resets it to 0.
  state.SetGlyphLeft(F.G("A"));
  EXPECT_EQ(state.ComponentIndex(), 0);
  EXPECT_EQ(state.ComponentCount(), 1);
  // The ligature's component anchors are kept apart.
  state.SetGlyphLeft(F.G("f_f_i"));
  // The x coordinates 0, 100 and 200 make each component recognizable: reading 100 proves that
  // component 1 is shown.
  for (int c = 0; c < 3; ++c) F.Set().Anchors().ForceAnchor(F.G("f_f_i"), other, false, c, F.Regular())->SetXCoord(static_cast<int16_t>(100 * c));
  state.SetComponentIndex(1);
  ASSERT_NE(state.ValueLeft(), nullptr);
  EXPECT_EQ(state.ValueLeft()->XCoord(), 100);
  state.SetValueLeftCoord(150, 0);
  EXPECT_EQ(F.Set().Anchors().FindAnchor(F.G("f_f_i"), other, false, 1, F.Regular())->XCoord(), 150);
  EXPECT_EQ(F.Set().Anchors().FindAnchor(F.G("f_f_i"), other, false, 2, F.Regular())->XCoord(), 200);
  // Unbound and freed: nothing dangles.
  state.SetLookup(nullptr);
  EXPECT_EQ(state.ValueLeft(), nullptr);
  // The state must be unbound before this call, as it refers to the lookup and is still alive when
  // the lookup is deleted.
  F.Set().DeleteLookup(lig);
}

TEST(AnchorObject, HitTestAndDraw) {
  TAnchorObject marker;
  EXPECT_EQ(marker.Size(), 15);
  EXPECT_EQ(marker.Width(), 1);
  EXPECT_TRUE(marker.Visible());
  marker.SetPosition({100, 100});
  // The hit area runs from the position minus 15 up to, but not including, the position plus 15:
  // with 100 that is 85 to 114 on both axes. It is the full square, so the corner 85, 85 counts
  // although only a cross is painted.
  const struct {
    TPoint Point;
    bool Hit;
  } cases[] = {{{85, 85}, true}, {{114, 114}, true}, {{115, 100}, false}, {{100, 115}, false},
               {{84, 100}, false}, {{100, 100}, true}};
  for (const auto& c : cases) EXPECT_EQ(marker.HitTest(c.Point), c.Hit) << c.Point.X << "," << c.Point.Y;
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&image);
    marker.Draw(painter);
  }
  const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
  EXPECT_EQ(image.pixel(100, 85), red);   // top of the vertical bar
  EXPECT_EQ(image.pixel(100, 114), red);  // its last row
  EXPECT_EQ(image.pixel(100, 115), white);
  EXPECT_EQ(image.pixel(85, 100), red);
  // With a width of 1 the bars cover rows and columns 99 and 100, half-open in the same way as the
  // hit area.
  EXPECT_EQ(image.pixel(99, 99), red);   // the bars are two pixels wide
  EXPECT_EQ(image.pixel(102, 102), white);
  marker.SetVisible(false);
  EXPECT_FALSE(marker.HitTest({100, 100}));
  // Wiped again, or the cross of the first drawing would hide whether the invisible marker paints
  // anything.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    marker.Draw(painter);
  }
  EXPECT_EQ(image.pixel(100, 100), white);
}

}  // namespace
}  // namespace vc
