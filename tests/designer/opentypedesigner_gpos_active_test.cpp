/*
 * Drives the state objects through which the designer edits pair and single adjustments, and
 * checks the update bits an edit raises, the values shown and the bytes of the feature set. A
 * state is created for a layer, bound with SetLookup, pointed at an item and then edited.
 * Comparing the set's bytes before and after shows that an edit was undone or did not reach the
 * set. The first tests work on DejaVu Sans' set, the later ones on small sets built on the spot
 * with a Regular and a Bold master.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/opentypedesigner_common_activechain.h"
#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/opentypedesigner_gpos_activesingle.h"
#include "designer/opentypedesigner_gsub_activereverse.h"
#include "designer/opentypedesigner_gsub_activesimple.h"
#include "designer_fixture.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_gposvalues.h"
#include "support/requires.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::SetBytes;
using testing::TDejaVu;
using testing::TDesignerFont;
using CDC = TCommonDataChange;
using PDC = TPairDataChange;
using SDC = TSingleDataChange;

// The order is XAdvance, YAdvance, XPlacement, YPlacement, the same as the arguments of
// SetValueLeftCoord and SetValueCoord, so the numbers can be passed straight back. A null value
// gives an empty vector, which differs from any vector of four, so a missing value fails a
// comparison instead of being read. Code that indexes the result needs a value to be there.
std::vector<int> Fields(const TOTGPOSValue* aValue) {
  if (!aValue) return {};
  return {aValue->XAdvance(), aValue->YAdvance(), aValue->XPlacement(), aValue->YPlacement()};
}

// ---- the change-flag protocol over DejaVu Sans' kerning -------------------------

using DejaVuStates = testing::DejaVuStates;

// Each row of the table holds an edit, the common bits and the pair bits expected from it, and in
// some rows a last step that takes the edit back.
TEST_F(DejaVuStates, PairProtocol) {
  TAbstractFeatureSetLookup* kern = testing::FirstLookupOfKind(*fSet, lkGPOSPairAdjustment);
  ASSERT_NE(kern, nullptr);
  TActiveGPOSPairData state(Default());
  state.SetLookup(kern);
  // Binding the lookup is enough to select a sub-table and a pair; the rows below start from that
  // selection.
  ASSERT_TRUE(state.ValidPair());
  auto* sub = state.SubTable();
  ASSERT_NE(sub, nullptr);
  // A pair whose glyphs differ on both sides from the first pair's.
  TGPOSPair* other = nullptr;
  // Both sides have to differ because the "other pair" row expects the left and the right glyph
  // bit together. A pair with a class that yields no primary glyph is passed over.
  for (TGPOSPair* p : sub->Items()) {
    TGlyphContainer *a = nullptr, *b = nullptr;
    if (p->ClassFirst()->TryGetPrimaryGlyph(a) && p->ClassSecond()->TryGetPrimaryGlyph(b) && a != state.GlyphFirst() &&
        b != state.GlyphSecond()) {
      other = p;
      break;
    }
  }
  ASSERT_NE(other, nullptr);
  // The bits of a new binding. Invalidate raises cdcRebuildSubTableList on top of them; choosing a
  // sub-table inside the same lookup does not, as the list of sub-tables stays the same.
  const TCommonDataChanges init = {CDC::cdcRepaintEditArea, CDC::cdcInvalidateTree, CDC::cdcFlags,
                                   CDC::cdcRebuildFilterClass};
  const TPairDataChanges initOwn = {PDC::pdcRebuildPairListBox, PDC::pdcRebuildPairCombos, PDC::pdcGlyphLeft,
                                    PDC::pdcGlyphRight, PDC::pdcValueLeft, PDC::pdcValueRight};
  using S = TActiveGPOSPairData;
  // Called inside the edits, so it reads the value of the pair selected at that moment. That lets
  // the rows write the same value back, or one that is 7 larger, without the font's kerning being
  // written into the test.
  const auto left = [](S& s) { return Fields(s.ValueLeft()); };
  using TCase = testing::TProtocolCase<S, TPairDataChanges>;
  // Setting equal flags still asks for the list box and the combos, while an equal filter class,
  // value, pair or glyph asks for nothing. ResetValues and AddLayer report both values even when
  // these did not change. Choosing another pair rebuilds the combos but not the list box, whose
  // rows stay the same.
  const std::vector<TCase> cases = {
      {"same flags", [](S& s) { s.SetFlags(s.Flags()); }, {}, {PDC::pdcRebuildPairListBox, PDC::pdcRebuildPairCombos}},
      {"other flags", [](S& s) { s.SetFlags(s.Flags() ^ lfIgnoreMarks); }, {CDC::cdcRepaintEditArea, CDC::cdcFlags},
       {PDC::pdcRebuildPairListBox, PDC::pdcRebuildPairCombos}, [](S& s) { s.SetFlags(s.Flags() ^ lfIgnoreMarks); }},
      {"same filter class", [](S& s) { s.SetFilterClass(s.FilterClass()); }, {}, {}},
      {"other filter class", [](S& s) { s.SetFilterClass(s.GroupLeft()); }, {CDC::cdcFilterClass}, {},
       [](S& s) { s.SetFilterClass(nullptr); }},
      {"same left value",
       [&](S& s) {
         const std::vector<int> v = left(s);
         s.SetValueLeftCoord(v[0], v[1], v[2], v[3]);
       },
       {}, {}},
      {"other left value",
       [&](S& s) {
         const std::vector<int> v = left(s);
         s.SetValueLeftCoord(v[0] + 7, v[1], v[2], v[3]);
       },
       {}, {PDC::pdcValueLeft}, [](S& s) { s.ResetValues(); }},
      {"same pair", [](S& s) { s.SetPair(s.Pair()); }, {}, {}},
      {"other pair", [&](S& s) { s.SetPair(other); }, {}, {PDC::pdcRebuildPairCombos, PDC::pdcGlyphLeft, PDC::pdcGlyphRight}},
      {"same glyphs", [](S& s) { s.SetGlyphs(s.GlyphFirst(), s.GlyphSecond()); }, {}, {}},
      {"same left glyph", [](S& s) { s.SetGlyphLeft(s.GlyphLeft()); }, {}, {}},
      {"Invalidate", [](S& s) { s.Invalidate(); }, init + TCommonDataChanges{CDC::cdcRebuildSubTableList}, initOwn},
      {"SetLookupSub", [&](S& s) { s.SetLookupSub(sub); }, init, initOwn},
      {"SetSubTable", [&](S& s) { s.SetSubTable(kern, sub); }, init, initOwn},
      {"ResetValues unchanged", [](S& s) { s.ResetValues(); }, {}, {PDC::pdcValueLeft, PDC::pdcValueRight}},
      {"AddLayer of a master held", [&](S& s) { s.AddLayer(Default()); }, {}, {PDC::pdcValueLeft, PDC::pdcValueRight}},
      {"ForceInvalidateTree", [](S& s) { s.ForceInvalidateTree(); }, {CDC::cdcInvalidateTree}, {}},
      {"ForceRepaint", [](S& s) { s.ForceRepaint(); }, {CDC::cdcRepaintEditArea}, {}},
      {"ForceRebuildPairListBox", [](S& s) { s.ForceRebuildPairListBox(); }, {}, {PDC::pdcRebuildPairListBox}},
      {"ForceHideSettingsFlag", [](S& s) { s.ForceHideSettingsFlag(); }, {}, {PDC::pdcHideSettings}},
  };
  testing::RunProtocol<S, TPairDataChanges>(
      state, cases, [&] { state.SetSubTable(kern, sub); }, [&] { return SetBytes(*fSet); });
}

TEST_F(DejaVuStates, SingleProtocol) {
  // DejaVu Sans has no single adjustment: one is added to its set.
  TAbstractFeatureSetLookup* lookup = fSet->AddLookup(lkGPOSSingleAdjustment);
  auto* sub = dynamic_cast<TGPOSSingleLookupSub*>(lookup->AddSubTable());
  // Items 36 and 37 of the font get an advance of 10 and 20. The rows below depend on these
  // numbers: SetValueCoord(10, 0, 0, 0) counts as "same value" because the first item, selected on
  // binding, holds exactly that.
  TGlyphClass* classes[2] = {};
  for (int i = 0; i < 2; ++i) {
    classes[i] = fSet->GlyphClasses().ForceByGlyph(TDejaVu::Font().Items(36 + i));
    auto* item = new TGPOSSingle(fSet.get(), classes[i]);
    item->Layers().ForceMaster(Default(), false)->Value().SetXAdvance(static_cast<int16_t>(10 * (i + 1)));
    sub->Items().Add(item);
  }
  TActiveGPOSSingleData state(Default());
  state.SetLookup(lookup);
  ASSERT_TRUE(state.ValidSingle());
  const TCommonDataChanges init = {CDC::cdcRepaintEditArea, CDC::cdcInvalidateTree, CDC::cdcFlags,
                                   CDC::cdcRebuildFilterClass};
  const TSingleDataChanges initOwn = {SDC::sdcRebuildSingleListBox, SDC::sdcRebuildSingleCombo, SDC::sdcGlyph,
                                      SDC::sdcValue};
  using S = TActiveGPOSSingleData;
  using TCase = testing::TProtocolCase<S, TSingleDataChanges>;
  // The "other value" row keeps the advance of 10 and changes only XPlacement, to -3, so a
  // comparison that looked at the advance alone would fail here. The added lookup starts without
  // flags and without a filter class, which is why the steps that take an edit back use 0 and
  // null.
  const std::vector<TCase> cases = {
      {"same flags", [](S& s) { s.SetFlags(s.Flags()); }, {}, {SDC::sdcRebuildSingleListBox, SDC::sdcRebuildSingleCombo}},
      {"other flags", [](S& s) { s.SetFlags(lfIgnoreLigatures); }, {CDC::cdcRepaintEditArea, CDC::cdcFlags},
       {SDC::sdcRebuildSingleListBox, SDC::sdcRebuildSingleCombo}, [](S& s) { s.SetFlags(0); }},
      {"same filter class", [](S& s) { s.SetFilterClass(nullptr); }, {}, {}},
      {"other filter class", [&](S& s) { s.SetFilterClass(classes[1]); }, {CDC::cdcFilterClass}, {},
       [](S& s) { s.SetFilterClass(nullptr); }},
      {"same value", [](S& s) { s.SetValueCoord(10, 0, 0, 0); }, {}, {}},
      {"other value", [](S& s) { s.SetValueCoord(10, 0, -3, 0); }, {}, {SDC::sdcValue}, [](S& s) { s.ResetValues(); }},
      {"cleared value", [](S& s) { s.ClearValues(); }, {}, {SDC::sdcValue}, [](S& s) { s.ResetValues(); }},
      {"same item", [](S& s) { s.SetSingle(s.Single()); }, {}, {}},
      {"other item", [&](S& s) { s.SetSingle(sub->Items()[1]); }, {}, {SDC::sdcRebuildSingleCombo, SDC::sdcGlyph}},
      {"same glyph", [](S& s) { s.SetGlyph(s.Glyph()); }, {}, {}},
      {"Invalidate", [](S& s) { s.Invalidate(); }, init + TCommonDataChanges{CDC::cdcRebuildSubTableList}, initOwn},
      {"SetLookupSub", [&](S& s) { s.SetLookupSub(sub); }, init, initOwn},
      {"SetSubTable", [&](S& s) { s.SetSubTable(lookup, sub); }, init, initOwn},
      {"AddLayer of a master held", [&](S& s) { s.AddLayer(Default()); }, {}, {SDC::sdcValue}},
      {"ForceHideSettingsFlag", [](S& s) { s.ForceHideSettingsFlag(); }, {}, {SDC::sdcHideSettings}},
  };
  testing::RunProtocol<S, TSingleDataChanges>(
      state, cases, [&] { state.SetSubTable(lookup, sub); }, [&] { return SetBytes(*fSet); });
}

// Binding what a state cannot edit: a lookup of another kind, one without
// subtables, or none, leaves every selection of every state empty; the
// common bits still ask for a refresh.
TEST_F(DejaVuStates, UnfitLookupsLeaveSelectionsEmpty) {
  TAbstractFeatureSetLookup* liga = testing::FirstLookupOfKind(*fSet, lkGSUBLigature);
  TAbstractFeatureSetLookup* kern = testing::FirstLookupOfKind(*fSet, lkGPOSPairAdjustment);
  ASSERT_NE(liga, nullptr);
  ASSERT_NE(kern, nullptr);
  // The right kind for the pair state, but with no sub-table there is nothing in it to select.
  TAbstractFeatureSetLookup* empty = fSet->AddLookup(lkGPOSPairAdjustment);
  TActiveGPOSPairData pair(Default());
  TActiveGPOSSingleData single(Default());
  TActiveGPOSMarkData mark(Default());
  // With a list of anchor classes set, the check below also shows that the state does not pick one
  // of them by itself.
  mark.SetAnchorClasses(&fSet->AnchorClasses());
  TActiveGSUBSimpleData simple(Default());
  TActiveGSUBReverseData reverse(Default());
  TActiveChainedContextData chain(Default());
  // Joins a state, held as its base type for the calls common to all, with a check of the
  // selections that only the derived type knows. The checks refer to the local states above, so
  // the table must not outlive them.
  struct TState {
    TActiveData* State;
    // The state has nothing selected.
    std::function<bool()> Empty;
  };
  const std::vector<TState> states = {
      {&pair, [&] { return !pair.SubTable() && !pair.Pair() && !pair.ValueLeft() && !pair.ValidPair() && pair.IsBasic(); }},
      {&single, [&] { return !single.SubTable() && !single.Single() && !single.Value() && !single.ValidSingle(); }},
      {&mark, [&] { return !mark.SubTable() && !mark.GroupLeft() && !mark.GlyphRight() && !mark.ValueLeft() &&
                           !mark.AnchorClass(); }},
      {&simple, [&] { return !simple.SubTable() && !simple.SelectedItem() && !simple.GlyphInput() &&
                             simple.SingleSubsList().Count() == 0; }},
      {&reverse, [&] { return !reverse.SubTable() && reverse.SelectedBackTrack() == -1 &&
                              reverse.SelectedLookAhead() == -1 && reverse.SelectedSubstTable() == -1; }},
      {&chain, [&] { return !chain.SubTable() && !chain.SelectedRule() && chain.SelectedRuleIndex() == -1; }},
  };
  // The position in the table matters: 0 is the pair state, which fits kern, and 3 is the simple
  // state, which fits liga. Adding or moving a row means changing these numbers too.
  for (size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(i);
    TActiveData& state = *states[i].State;
    // A real lookup of the state's kind first, so that unbinding has
    // something to clear.
    state.SetLookup(i == 0 ? kern : i == 3 ? liga : nullptr);
    // Three bindings in a row on the same state: a lookup of another kind, one without sub-tables,
    // and none. The simple state gets kern as its foreign lookup because a ligature lookup is one
    // it can edit.
    for (TAbstractFeatureSetLookup* lookup : {i == 3 ? kern : liga, empty, static_cast<TAbstractFeatureSetLookup*>(nullptr)}) {
      // Cleared before each binding, so that the bits checked below come from this SetLookup
      // alone.
      state.ClearChanges();
      state.SetLookup(lookup);
      // Valid tells only that a lookup is bound, of whatever kind. With liga bound, the pair state
      // is Valid while ValidPair is false.
      EXPECT_EQ(state.Valid(), lookup != nullptr);
      // LookupSub gives the first sub-table even when the state cannot edit it; SubTable is null
      // in that case.
      EXPECT_EQ(state.LookupSub(), lookup && lookup->SubTables().Count() > 0 ? lookup->SubTables()[0] : nullptr);
      EXPECT_TRUE(state.RequiredUpdatesUI().Contains(CDC::cdcRebuildSubTableList));
      EXPECT_TRUE(state.RequiredUpdatesUI().Contains(CDC::cdcRepaintEditArea));
      EXPECT_EQ(state.SelectionToPreviewText(), "");
      EXPECT_TRUE(states[i].Empty());
    }
  }
}

// ---- pair adjustment at two masters -----------------------------------------------

class PairStateTest : public ::testing::Test {
protected:
  // A V is added first and so is the pair selected when a state binds the lookup. The tests below
  // that edit right after SetLookup rely on this.
  void SetUp() override {
    fLookup = F.Set().AddLookup(lkGPOSPairAdjustment);
    fSub = dynamic_cast<TGPOSPairLookupSub*>(fLookup->AddSubTable());
    // A V kerns at both masters, T o at Regular only, V A at Regular.
    fAV = Pair("A", "V", {-50, -90});
    fTo = Pair("T", "o", {-30});
    fVA = Pair("V", "A", {-40});
  }
  // The first advance goes to Regular and the second to Bold, so a list of one leaves the pair
  // without a Bold layer. The list must not be longer than the two masters. The second side gets
  // its layers at the same masters, with the values left as created.
  TGPOSPair* Pair(const char* aFirst, const char* aSecond, std::vector<int> aAdvances) {
    auto* p = new TGPOSPair(&F.Set(), F.One(aFirst), F.One(aSecond));
    TFontMaster* masters[2] = {F.Regular(), F.Bold()};
    for (size_t i = 0; i < aAdvances.size(); ++i) {
      p->LayersFirst().ForceMaster(masters[i], false)->Value().SetXAdvance(static_cast<int16_t>(aAdvances[i]));
      p->LayersSecond().ForceMaster(masters[i], false);
    }
    fSub->Items().Add(p);
    return p;
  }

  // The argument true gives the font its two masters, Regular and Bold. The pointers below lead
  // into this font's set and are valid only while it lives and the pair has not been deleted.
  TDesignerFont F{true};
  TAbstractFeatureSetLookup* fLookup = nullptr;
  TGPOSPairLookupSub* fSub = nullptr;
  TGPOSPair *fAV = nullptr, *fTo = nullptr, *fVA = nullptr;
};

TEST_F(PairStateTest, RightToLeftSwapsTheSidesShown) {
  // A value of 5 on the second side makes the swap visible in both numbers.
  fAV->LayersSecond().ForceMaster(F.Regular(), false)->Value().SetXAdvance(5);
  TActiveGPOSPairData state(F.Regular());
  state.SetLookup(fLookup);
  ASSERT_EQ(state.Pair(), fAV);
  const std::vector<uint8_t> before = F.Bytes();
  struct TCase {
    TOTLFLookupFlags Flags;
    const char *Left, *Right;
    int LeftAdvance, RightAdvance;
  };
  // Without the flag, left is the first glyph with -50 and right the second with 5; with
  // lfRightToLeft it is the other way round. The last case clears the flag again to show that the
  // sides return.
  for (const TCase& c : {TCase{0, "A", "V", -50, 5}, TCase{lfRightToLeft, "V", "A", 5, -50}, TCase{0, "A", "V", -50, 5}}) {
    SCOPED_TRACE(c.Flags);
    state.SetFlags(c.Flags);
    EXPECT_EQ(state.GlyphLeft(), F.G(c.Left));
    EXPECT_EQ(state.GlyphRight(), F.G(c.Right));
    EXPECT_EQ(state.GroupLeft(), F.One(c.Left));
    EXPECT_EQ(state.GroupRight(), F.One(c.Right));
    EXPECT_EQ(state.ValueLeft()->XAdvance(), c.LeftAdvance);
    EXPECT_EQ(state.ValueRight()->XAdvance(), c.RightAdvance);
    // The pair itself keeps its logical order.
    EXPECT_EQ(fAV->ClassFirst(), F.One("A"));
    // The preview text follows the logical order as well: it stays /A/V when V is shown on the
    // left.
    EXPECT_EQ(state.SelectionToPreviewText(), "/A/V");
  }
  // Compared once the flags are back at 0, where they began. No value may have moved from one side
  // to the other in the set.
  EXPECT_EQ(F.Bytes(), before);
  // A left glyph chosen under right to left goes into the second slot.
  state.SetFlags(lfRightToLeft);
  // SetFlags raises bits of its own, and the comparison below asks for one exact set of bits.
  state.ClearChanges();
  state.SetGlyphLeft(F.G("o"));
  EXPECT_EQ(state.GlyphSecond(), F.G("o"));
  EXPECT_EQ(state.GlyphFirst(), F.G("A"));
  // The bit is named after the side shown: the second glyph changed, but under right to left that
  // is the left one.
  EXPECT_EQ(state.RequiredAdditionalUpdatesUI(), TPairDataChanges{PDC::pdcGlyphLeft});
}

TEST_F(PairStateTest, ResetValuesReturnsToTheMomentOfChoice) {
  TActiveGPOSPairData state(F.Regular());
  state.SetLookup(fLookup);
  const std::vector<uint8_t> before = F.Bytes();
  // Two writes on the left and one on the right, then a single reset: the left value returns to
  // -50, the value when the pair was chosen, and not to the -60 of the write before.
  state.SetValueLeftCoord(-60, 0, 0, 0);
  state.SetValueLeftCoord(-70, 4, 0, 0);
  state.SetValueRightCoord(3, 0, 0, 0);
  EXPECT_NE(F.Bytes(), before);
  state.ResetValues();
  EXPECT_EQ(F.Bytes(), before);
  // After a change of master: the values seen at that master.
  state.UpdateTuple(F.Bold());
  EXPECT_EQ(Fields(state.ValueLeft()), (std::vector<int>{-90, 0, 0, 0}));
  state.SetValueLeftCoord(-100, 0, 0, 0);
  state.SetValueLeftCoord(-110, 0, 0, 0);
  state.ResetValues();
  EXPECT_EQ(Fields(state.ValueLeft()), (std::vector<int>{-90, 0, 0, 0}));
  EXPECT_EQ(F.Bytes(), before);
}

TEST_F(PairStateTest, WritesAtAMasterLandInItsOwnLayer) {
  TActiveGPOSPairData state(F.Bold());
  state.SetLookup(fLookup);
  state.SetPair(fTo);
  ASSERT_EQ(fTo->LayersFirst().FindByLayer(F.Bold()), nullptr);
  // The pair has no layer for Bold yet, and IsMasterLeft is already true, so it cannot serve as a
  // test for whether the pair holds that layer.
  EXPECT_TRUE(state.IsMasterLeft());
  // The shown value is interpolated; writing it back unchanged still gives
  // the pair Bold's own layer, with no refresh asked.
  const std::vector<int> shown = Fields(state.ValueLeft());
  state.ClearChanges();
  // The layer must be created even though the numbers are equal. An early return on equal values,
  // before the layer is looked for, would break this.
  state.SetValueLeftCoord(shown[0], shown[1], shown[2], shown[3]);
  EXPECT_TRUE(state.RequiredAdditionalUpdatesUI().Empty());
  ASSERT_NE(fTo->LayersFirst().FindByLayer(F.Bold()), nullptr);
  EXPECT_EQ(Fields(&fTo->LayersFirst().FindByLayer(F.Bold())->Value()), shown);
  // AddLayer of a master held keeps the values.
  state.SetPair(fAV);
  const std::vector<uint8_t> before = F.Bytes();
  state.AddLayer(F.Bold());
  state.AddLayer(F.Regular());
  EXPECT_EQ(F.Bytes(), before);
  EXPECT_EQ(Fields(state.ValueLeft()), (std::vector<int>{-90, 0, 0, 0}));
  // DeleteLayer takes Bold's layers away; the value shown is interpolated.
  state.DeleteLayer(F.Bold());
  EXPECT_EQ(fAV->LayersFirst().FindByLayer(F.Bold()), nullptr);
  EXPECT_EQ(fAV->LayersSecond().FindByLayer(F.Bold()), nullptr);
  EXPECT_EQ(state.ValueLeft()->XAdvance(), -50);
  // At a location between the masters nothing is written into the set.
  TLayerInterpolated between(TVarTuple{0.5});
  state.UpdateTuple(&between);
  EXPECT_FALSE(state.IsMasterLeft());
  // Taken anew because DeleteLayer has changed the set since the earlier copy.
  const std::vector<uint8_t> located = F.Bytes();
  state.SetValueLeftCoord(-1, 0, 0, 0);
  // The state shows the -1 although the set does not hold it: at such a location the edit changes
  // only the value the state itself works with.
  EXPECT_EQ(state.ValueLeft()->XAdvance(), -1);
  EXPECT_EQ(F.Bytes(), located);
}

TEST_F(PairStateTest, ValuesStopAtTheSixteenBitLimits) {
  TActiveGPOSPairData state(F.Regular());
  state.SetLookup(fLookup);
  // 40000 and -40000 are outside the 16-bit range and stop at 32767 and -32768; the last two
  // arguments are the limits themselves and pass unchanged.
  state.SetValueLeftCoord(40000, -40000, 32767, -32768);
  EXPECT_EQ(Fields(state.ValueLeft()), (std::vector<int>{32767, -32768, 32767, -32768}));
  state.ClearChanges();
  // Each number is past the limit already held in its field. The comparison with the old value
  // must come after the limiting, or this write would ask for a refresh although nothing changes.
  state.SetValueLeftCoord(50000, -50000, 40000, -99999);
  EXPECT_TRUE(state.RequiredAdditionalUpdatesUI().Empty());
}

// The steps build on one another and on one state, so their order matters. IsBasic answers for the
// whole sub-table and not for the selected pair: a YPlacement of 20 on A V keeps it false while T
// o is being edited, and it turns true once A V is plain again.
TEST_F(PairStateTest, IsBasicFollowsTheEdits) {
  TActiveGPOSPairData state(F.Regular());
  state.SetLookup(fLookup);
  struct TStep {
    const char* Name;
    std::function<void()> Edit;
    bool Basic;
  };
  // Left to right, plain means an advance on the first side alone, so an 8 on the second side
  // turns the answer false. The reset step then works because A V was chosen again just before
  // that write, and the values remembered are the plain ones.
  const std::vector<TStep> steps = {
      {"advances only", [] {}, true},
      {"a YPlacement", [&] { state.SetValueLeftCoord(-50, 0, 0, 20); }, false},
      {"another pair edited while one is not plain", [&] {
         state.SetPair(fTo);
         state.SetValueLeftCoord(-31, 0, 0, 0);
       }, false},
      {"the YPlacement cleared", [&] {
         state.SetPair(fAV);
         state.SetValueLeftCoord(-50, 0, 0, 0);
       }, true},
      {"a second-side value after choosing the pair again", [&] {
         state.SetPair(fTo);
         state.SetPair(fAV);
         state.SetValueRightCoord(8, 0, 0, 0);
       }, false},
      {"reset", [&] { state.ResetValues(); }, true},
      // Right to left, plain kerning also moves the first glyph by its
      // advance: the pairs with XPlacement 0 are no longer plain.
      {"right to left", [&] { state.SetFlags(lfRightToLeft); }, false},
      {"right to left, XPlacement equal to XAdvance in every layer", [&] {
         // All three pairs are made to match at both masters. The flag swaps the sides, so
         // ValueRight is the first glyph's value: for A V the advance of -50 at Regular and -90 at
         // Bold is written into XPlacement too. T o and V A have no Bold layer of their own before
         // this loop.
         for (TFontMaster* master : {F.Regular(), F.Bold()}) {
           state.UpdateTuple(master);
           for (TGPOSPair* p : {fTo, fVA, fAV}) {
             state.SetPair(p);
             const int advance = state.ValueRight()->XAdvance();
             state.SetValueRightCoord(advance, 0, advance, 0);
           }
         }
       }, true},
  };
  for (const TStep& s : steps) {
    s.Edit();
    EXPECT_EQ(state.IsBasic(), s.Basic) << s.Name;
  }
}

TEST_F(PairStateTest, DeletingPairsSelectsTheNeighbour) {
  // Sorted before the state binds, because the neighbours are taken by index below and should not
  // depend on the order in which SetUp added the pairs.
  fSub->SortItems();
  TActiveGPOSPairData state(F.Regular());
  state.SetLookup(fLookup);
  ASSERT_EQ(fSub->Items().Count(), 3);
  // Kept as pointers, since indexes shift with each deletion: once the first pair is gone, the
  // middle one is at 0 and the last at 1. Deleting the last leaves no pair after it, so the
  // selection falls back to the middle one.
  TGPOSPair* middle = fSub->Items()[1];
  TGPOSPair* last = fSub->Items()[2];
  state.SetPair(fSub->Items()[0]);
  // Cleared so that the bits looked for come from DeletePair and not from binding or choosing.
  state.ClearChanges();
  state.DeletePair();
  EXPECT_EQ(state.Pair(), middle);
  EXPECT_TRUE(state.RequiredAdditionalUpdatesUI().Contains(PDC::pdcRebuildPairListBox));
  EXPECT_TRUE(state.RequiredUpdatesUI().Contains(CDC::cdcInvalidateTree));
  state.SetPair(last);
  state.DeletePair();
  EXPECT_EQ(state.Pair(), middle);
  state.DeletePair();
  EXPECT_EQ(state.Pair(), nullptr);
  EXPECT_FALSE(state.ValidPair());
  EXPECT_EQ(fSub->Items().Count(), 0);
  EXPECT_EQ(state.ValueLeft(), nullptr);
  state.DeletePair();  // nothing selected: nothing happens
  // AddPair selects what it adds; SelectionDelete removes the selection.
  auto added = std::make_unique<TGPOSPair>(&F.Set(), F.One("T"), F.One("A"));
  // Read before the move, because the unique_ptr is null once AddPair has taken it.
  TGPOSPair* p = added.get();
  state.AddPair(std::move(added));
  EXPECT_EQ(state.Pair(), p);
  EXPECT_EQ(state.SelectionToPreviewText(), "/T/A");
  // The pair is put into the Selection list by hand. SelectionDelete has to empty that list and
  // the current pair as well, or both would still point at the deleted pair.
  state.Selection().push_back(p);
  state.SelectionDelete();
  EXPECT_EQ(fSub->Items().Count(), 0);
  EXPECT_EQ(state.Pair(), nullptr);
  EXPECT_TRUE(state.Selection().empty());
}

// Selecting another item whose class starts with the glyph shown edits the
// new item's values.
TEST_F(PairStateTest, SamePrimaryGlyphSwitchEditsTheNewItem) {
  // This pair shares its first glyph A and its second class with fAV, so switching between the two
  // changes none of the glyphs shown. A state that compared only glyphs would keep fAV's value of
  // -50 on show and write the edit into the wrong pair.
  TGPOSPair* classPair = new TGPOSPair(&F.Set(), F.Cls("AT", {"A", "T"}), F.One("V"));
  classPair->LayersFirst().ForceMaster(F.Regular(), false)->Value().SetXAdvance(-20);
  classPair->LayersSecond().ForceMaster(F.Regular(), false);
  fSub->Items().Add(classPair);
  TActiveGPOSPairData pair(F.Regular());
  pair.SetLookup(fLookup);
  pair.SetPair(fAV);
  pair.SetPair(classPair);
  EXPECT_EQ(pair.GlyphFirst(), F.G("A"));
  EXPECT_EQ(pair.ValueLeft()->XAdvance(), -20);
  pair.SetValueLeftCoord(-25, 0, 0, 0);
  EXPECT_EQ(classPair->LayersFirst().FindByLayer(F.Regular())->Value().XAdvance(), -25);
  EXPECT_EQ(fAV->LayersFirst().FindByLayer(F.Regular())->Value().XAdvance(), -50);
  // The remembered values must belong to the class pair too: the reset gives -20, not fAV's -50.
  pair.ResetValues();
  EXPECT_EQ(classPair->LayersFirst().FindByLayer(F.Regular())->Value().XAdvance(), -20);

  TAbstractFeatureSetLookup* lookup = F.Set().AddLookup(lkGPOSSingleAdjustment);
  auto* sub = dynamic_cast<TGPOSSingleLookupSub*>(lookup->AddSubTable());
  // The same situation for single adjustments: the class of A alone and the class of A and V both
  // start with A. They hold 10 and 20, so the number shown tells which item is being edited.
  TGPOSSingle* items[2] = {new TGPOSSingle(&F.Set(), F.One("A")), new TGPOSSingle(&F.Set(), F.Cls("AV", {"A", "V"}))};
  for (int i = 0; i < 2; ++i) {
    items[i]->Layers().ForceMaster(F.Regular(), false)->Value().SetXAdvance(static_cast<int16_t>(10 * (i + 1)));
    sub->Items().Add(items[i]);
  }
  TActiveGPOSSingleData single(F.Regular());
  single.SetLookup(lookup);
  single.SetSingle(items[0]);
  single.SetSingle(items[1]);
  EXPECT_EQ(single.Glyph(), F.G("A"));
  EXPECT_EQ(single.Value()->XAdvance(), 20);
  single.SetValueCoord(25, 0, 0, 0);
  EXPECT_EQ(items[1]->Layers().FindByLayer(F.Regular())->Value().XAdvance(), 25);
  EXPECT_EQ(items[0]->Layers().FindByLayer(F.Regular())->Value().XAdvance(), 10);
}

// ---- single adjustment at two masters ---------------------------------------------

TEST(SingleState, LayersResetsAndDeletes) {
  TDesignerFont F(true);
  TAbstractFeatureSetLookup* lookup = F.Set().AddLookup(lkGPOSSingleAdjustment);
  auto* sub = dynamic_cast<TGPOSSingleLookupSub*>(lookup->AddSubTable());
  for (const char* name : {"A", "V", "T"}) {
    auto* item = new TGPOSSingle(&F.Set(), F.One(name));
    item->Layers().ForceMaster(F.Regular(), false)->Value().SetXAdvance(10);
    sub->Items().Add(item);
  }
  // Only the item for A gets a Bold layer. This happens before sorting, while index 0 is certain
  // to be A; the assertion after the sort checks that A is still first.
  sub->Items()[0]->Layers().ForceMaster(F.Bold(), false)->Value().SetXAdvance(30);
  sub->SortItems();
  TGPOSSingle* first = sub->Items()[0];
  ASSERT_EQ(first->GlyphClass(), F.One("A"));
  TActiveGPOSSingleData state(F.Regular());
  state.SetLookup(lookup);
  ASSERT_EQ(state.Single(), first);
  EXPECT_EQ(state.SelectionToPreviewText(), "/A");
  EXPECT_TRUE(state.IsMaster());
  // One copy of the bytes serves both masters: after the edits and resets at Regular and then at
  // Bold, the set must be as it was here.
  const std::vector<uint8_t> before = F.Bytes();
  state.SetValueCoord(11, 0, 0, 0);
  // Changes all four fields, so the reset has to bring back the placements and YAdvance as well as
  // the advance.
  state.SetValueCoord(12, 3, 4, 5);
  state.ResetValues();
  EXPECT_EQ(F.Bytes(), before);
  state.UpdateTuple(F.Bold());
  EXPECT_EQ(state.Value()->XAdvance(), 30);
  state.SetValueCoord(40, 0, 0, 0);
  state.ResetValues();
  EXPECT_EQ(state.Value()->XAdvance(), 30);
  EXPECT_EQ(F.Bytes(), before);
  // AddLayer of a held master keeps the values; deleting and adding back
  // Bold gives an interpolated value (from Regular alone) there.
  state.AddLayer(F.Bold());
  EXPECT_EQ(F.Bytes(), before);
  state.DeleteLayer(F.Bold());
  // The state has not been moved away from Bold, yet IsMaster turns false when the layer is
  // deleted and true again after AddLayer.
  EXPECT_FALSE(state.IsMaster());
  EXPECT_EQ(first->Layers().FindByLayer(F.Bold()), nullptr);
  state.AddLayer(F.Bold());
  EXPECT_TRUE(state.IsMaster());
  // The earlier 30 is not remembered: the new Bold layer starts from Regular's 10.
  EXPECT_EQ(state.Value()->XAdvance(), 10);
  // Between the masters the value is computed and owned by the instance.
  TLayerInterpolated between(TVarTuple{0.5});
  state.UpdateTuple(&between);
  EXPECT_FALSE(state.IsMaster());
  // Deleting: the neighbour after, the one before at the end, then none.
  state.UpdateTuple(F.Regular());
  // Taken while all three items are present, since each deletion shifts the indexes.
  TGPOSSingle* second = sub->Items()[1];
  TGPOSSingle* third = sub->Items()[2];
  state.DeleteSingle();
  EXPECT_EQ(state.Single(), second);
  state.SetSingle(third);
  state.DeleteSingle();
  EXPECT_EQ(state.Single(), second);
  state.DeleteSingle();
  EXPECT_EQ(state.Single(), nullptr);
  EXPECT_EQ(state.Glyph(), nullptr);
  EXPECT_FALSE(state.ValidSingle());
  EXPECT_EQ(state.Value(), nullptr);
  EXPECT_EQ(state.SelectionToPreviewText(), "");
}

// States destroyed while bound, and a lookup freed after SetLookup(nullptr),
// leave nothing dangling (the sanitizers watch).
TEST(GPOSStateLifetime, UnbindBeforeFreeing) {
  TDesignerFont F(true);
  TAbstractFeatureSetLookup* lookup = F.Set().AddLookup(lkGPOSPairAdjustment);
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(lookup->AddSubTable());
  auto* p = new TGPOSPair(&F.Set(), F.One("A"), F.One("V"));
  // The pair has layers at Regular only. The second state below stands at Bold, so the value it
  // shows belongs to none of the pair's layers, and unbinding has to drop that value too.
  p->LayersFirst().ForceMaster(F.Regular(), false);
  p->LayersSecond().ForceMaster(F.Regular(), false);
  sub->Items().Add(p);
  {
    // Destroyed at the end of this block while still bound. The lookup must remain usable, as the
    // next state binds to it.
    TActiveGPOSPairData bound(F.Regular());
    bound.SetLookup(lookup);
    ASSERT_TRUE(bound.ValidPair());
  }
  TActiveGPOSPairData state(F.Bold());
  state.SetLookup(lookup);
  ASSERT_NE(state.ValueLeft(), nullptr);
  // Unbinding comes before DeleteLookup because the state refers to the pair, its glyphs, values
  // and layers. The checks below show that these are null before the lookup is freed.
  state.SetLookup(nullptr);
  EXPECT_EQ(state.Pair(), nullptr);
  EXPECT_EQ(state.GlyphLeft(), nullptr);
  EXPECT_EQ(state.ValueLeft(), nullptr);
  EXPECT_EQ(state.LayerLeft(), nullptr);
  F.Set().DeleteLookup(lookup);
  // Called after the lookup is gone on purpose: moving to another master makes the state work out
  // its values again, which would reach into the freed pair if a pointer had been kept.
  state.UpdateTuple(F.Regular());
  state.ClearChanges();
}

}  // namespace
}  // namespace vc
