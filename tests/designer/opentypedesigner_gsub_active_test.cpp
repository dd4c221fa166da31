/*
 * Checks the states behind editing substitutions: simple rules, reverse chaining and chained
 * context. The tests build glyph classes, lookups and rules by hand, bind a state with SetLookup,
 * edit through the state and then compare its selection indexes, preview text and update flags.
 * The states work on the bound subtable itself, so a result can be read from either side.
 * Backtrack lists need care throughout: they are stored with the glyph nearest the input first,
 * while the preview and the indexes called Reversed follow reading order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/opentypedesigner_common_activechain.h"
#include "designer/opentypedesigner_gsub_activereverse.h"
#include "designer/opentypedesigner_gsub_activesimple.h"
#include "designer_fixture.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {
namespace {

using testing::TDesignerFont;
using SSDC = TSubSingleDataChange;
using RCC = TRevChainedContextDataChange;
using CCDC = TChainedContextDataChange;

// A class of glyphs aPrefix<from> ... aPrefix<to - 1>.
TGlyphClass* Range(TDesignerFont& F, const std::string& aName, const std::string& aPrefix, int aFrom, int aTo) {
  // aTo is exclusive: 0 and 26 give g0 to g25. The test adds the glyphs to the font before it asks
  // for a range of them.
  TGlyphClass* c = F.Set().GlyphClasses().ForceByName(aName);
  for (int i = aFrom; i < aTo; ++i) c->Glyphs().Add(F.G(aPrefix + std::to_string(i)));
  return c;
}

TGSUBSimpleItem* Rule(TAbstractGSUBSimpleLookupSub* aSub, std::vector<TGlyphClass*> aInput,
                      std::vector<TGlyphClass*> aOutput) {
  // Each class in aInput is one position of the rule, so a ligature passes one class per
  // component, in order. The returned pointer lets a test select the rule or recognize it later.
  auto* item = new TGSUBSimpleItem(aSub->FeatureSet());
  for (TGlyphClass* c : aInput) item->Input().Add(c);
  for (TGlyphClass* c : aOutput) item->Output().Add(c);
  aSub->Items().Add(item);
  return item;
}

TAbstractGSUBSimpleLookupSub* SimpleSub(TDesignerFont& F, TLookupKind aKind, TAbstractFeatureSetLookup** aLookup) {
  *aLookup = F.Set().AddLookup(aKind);
  // Tests need both objects: the lookup to bind a state, the subtable to add rules. The cast gives
  // null for a kind whose subtable is not a simple one, so pass only single, multiple, alternate
  // or ligature kinds.
  return dynamic_cast<TAbstractGSUBSimpleLookupSub*>((*aLookup)->AddSubTable());
}

TEST(SimpleSubstitutionState, FlatListsAndPreviews) {
  TDesignerFont F;
  F.AddGlyphs("g", 26);
  F.AddGlyphs("h", 20);
  TGlyphClass* g26 = Range(F, "g26", "g", 0, 26);
  TGlyphClass* h20 = Range(F, "h20", "h", 0, 20);
  TGlyphClass* g1 = F.One("g0");
  TGlyphClass* h1 = F.One("h0");
  // No glyph is ever added to this class; it stands for an input class that is still empty.
  TGlyphClass* empty = F.Set().GlyphClasses().ForceByName("empty");
  struct TCase {
    const char* Name;
    TLookupKind Kind;
    std::vector<TGlyphClass*> Input, Output;
    // Flat entries as (input glyph, output glyph) names.
    std::vector<std::pair<std::string, std::string>> Flat;
    std::string Preview;
  };
  std::vector<std::pair<std::string, std::string>> to1, to20;
  // A single output glyph is repeated for each input, which makes 26 entries. With 20 outputs the
  // glyphs are paired by position and the list stops at g19, so g20 to g25 get no entry.
  for (int i = 0; i < 26; ++i) to1.emplace_back("g" + std::to_string(i), "h0");
  for (int i = 0; i < 20; ++i) to20.emplace_back("g" + std::to_string(i), "h" + std::to_string(i));
  // Only single substitutions with glyphs on both sides fill the flat list; the other kinds leave
  // it empty. The preview shows the first glyph of each input class and never the output. An empty
  // class is skipped, so the ligature of f, the empty class and i reads /f/i.
  const std::vector<TCase> cases = {
      {"26 to 1", lkGSUBSingle, {g26}, {h1}, to1, "/g0"},
      {"26 to 20", lkGSUBSingle, {g26}, {h20}, to20, "/g0"},
      {"1 to 20", lkGSUBSingle, {g1}, {h20}, {{"g0", "h0"}}, "/g0"},
      {"no output", lkGSUBSingle, {g26}, {}, {}, "/g0"},
      {"empty input class", lkGSUBSingle, {empty}, {h1}, {}, ""},
      {"multiple", lkGSUBMultiple, {g1}, {h1, h20}, {}, "/g0"},
      {"alternate", lkGSUBAlternate, {g26}, {h20}, {}, "/g0"},
      {"ligature", lkGSUBLigature, {F.One("f"), empty, F.One("i")}, {F.One("f_f_i")}, {}, "/f/i"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAbstractFeatureSetLookup* lookup = nullptr;
    TAbstractGSUBSimpleLookupSub* sub = SimpleSub(F, c.Kind, &lookup);
    TGSUBSimpleItem* rule = Rule(sub, c.Input, c.Output);
    // Each case has its own lookup and a new state, so rules left in the font by earlier cases do
    // not matter.
    TActiveGSUBSimpleData state(F.Regular());
    state.SetLookup(lookup);
    EXPECT_EQ(state.SelectedItem(), rule);
    std::vector<std::pair<std::string, std::string>> flat;
    for (const TFlatListItem& e : state.SingleSubsList().Items()) flat.emplace_back(e.Left->Name(), e.Right->Name());
    EXPECT_EQ(flat, c.Flat);
    EXPECT_EQ(state.SelectionToPreviewText(), c.Preview);
    // Starts as null, which is the expected input glyph when the class is empty and has no primary
    // glyph to give.
    TGlyphContainer* first = nullptr;
    if (!c.Input.empty()) c.Input[0]->TryGetPrimaryGlyph(first);
    EXPECT_EQ(state.GlyphInput(), first);
    EXPECT_TRUE(state.RequiredAdditionalUpdatesUI().Contains(SSDC::dcGlyphInput));
  }
}

TEST(SimpleSubstitutionState, ProtocolAndDeletes) {
  TDesignerFont F;
  TAbstractFeatureSetLookup* lookup = nullptr;
  TAbstractGSUBSimpleLookupSub* sub = SimpleSub(F, lkGSUBSingle, &lookup);
  TGSUBSimpleItem* a = Rule(sub, {F.One("A")}, {F.One("V")});
  TGSUBSimpleItem* t = Rule(sub, {F.One("T")}, {F.One("o")});
  Rule(sub, {F.One("f")}, {F.One("i")});
  // Sorting settles the order before the binding selects the first rule. That rule has to be a, so
  // that selecting t below is a real change.
  sub->SortItems();
  TActiveGSUBSimpleData state(F.Regular());
  state.SetLookup(lookup);
  using S = TActiveGSUBSimpleData;
  // The common flags raised when a subtable is bound; the SetLookupSub case expects just these.
  const TCommonDataChanges init = {TCommonDataChange::cdcRepaintEditArea, TCommonDataChange::cdcInvalidateTree,
                                   TCommonDataChange::cdcFlags, TCommonDataChange::cdcRebuildFilterClass};
  using TCase = testing::TProtocolCase<S, TSubSingleDataChanges>;
  // Selecting the current rule again raises nothing, but setting the same flags or the same output
  // glyph still asks for a refresh. InputChanged is a notice that the rule was edited from
  // outside, so it also marks the tree and the edit area.
  const std::vector<TCase> cases = {
      {"same flags", [](S& s) { s.SetFlags(0); }, {}, {SSDC::dcRepaintListBox, SSDC::dcRebuildPairCombos}},
      {"same rule", [](S& s) { s.SetSelectedItem(s.SelectedItem()); }, {}, {}},
      {"other rule", [&](S& s) { s.SetSelectedItem(t); }, {},
       {SSDC::dcSelectedItem, SSDC::dcRebuildPairCombos, SSDC::dcGlyphInput, SSDC::dcGlyphOutput}},
      {"glyph shown", [&](S& s) { s.SetGlyphOutput(s.GlyphOutput()); }, {}, {SSDC::dcGlyphOutput}},
      {"input changed", [](S& s) { s.InputChanged(); },
       {TCommonDataChange::cdcInvalidateTree, TCommonDataChange::cdcRepaintEditArea},
       {SSDC::dcGlyphInput, SSDC::dcRebuildPairCombos, SSDC::dcRebuildListBox}},
      {"SetLookupSub", [&](S& s) { s.SetLookupSub(sub); }, init,
       {SSDC::dcRebuildListBox, SSDC::dcSelectedItem, SSDC::dcRebuildPairCombos, SSDC::dcGlyphInput,
        SSDC::dcGlyphOutput}},
  };
  testing::RunProtocol<S, TSubSingleDataChanges>(
      state, cases, [&] { state.SetSubTable(lookup, sub); }, [&] { return F.Bytes(); });
  // Deleting: the rule after, the new last at the end, then none.
  ASSERT_EQ(sub->Items()[0], a);
  state.SetSelectedItem(a);
  state.DeleteSelectedItem();
  // Compared with whatever now stands at index 0 and not with t, because the test only pins the
  // place of a in the sorted list.
  EXPECT_EQ(state.SelectedItem(), sub->Items()[0]);
  TGSUBSimpleItem* last = sub->Items()[1];
  state.SetSelectedItem(last);
  state.DeleteSelectedItem();
  // The deleted rule was at index 1 of two, so no rule follows it and the selection falls back to
  // index 0.
  EXPECT_EQ(state.SelectedItem(), sub->Items()[0]);
  state.DeleteSelectedItem();
  EXPECT_EQ(state.SelectedItem(), nullptr);
  EXPECT_EQ(state.GlyphInput(), nullptr);
  EXPECT_EQ(state.SingleSubsList().Count(), 0);
  auto added = std::make_unique<TGSUBSimpleItem>(&F.Set());
  added->Input().Add(F.One("period"));
  // The plain pointer is taken before the move, which leaves the unique_ptr empty.
  TGSUBSimpleItem* p = added.get();
  state.AddItem(std::move(added));
  EXPECT_EQ(state.SelectedItem(), p);
  // The multiple selection is separate from the selected rule. Here p is in both, so deleting the
  // selection must also reset SelectedItem.
  state.Selection().push_back(p);
  state.SelectionDelete();
  EXPECT_EQ(sub->Items().Count(), 0);
  EXPECT_EQ(state.SelectedItem(), nullptr);
}

// ---- reverse chaining ----------------------------------------------------------------

TEST(ReverseState, ListsSelectionsAndPreview) {
  TDesignerFont F;
  TAbstractFeatureSetLookup* nested = nullptr;
  TAbstractGSUBSimpleLookupSub* single = SimpleSub(F, lkGSUBSingle, &nested);
  // The f of this rule is what the previews below show between backtrack and lookahead, once the
  // lookup is added as a nested one.
  Rule(single, {F.One("f")}, {F.One("i")});
  TAbstractFeatureSetLookup* lookup = F.Set().AddLookup(lkGSUBReverseChainingContext);
  auto* sub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(lookup->AddSubTable());
  ASSERT_NE(sub, nullptr);
  TActiveGSUBReverseData state(F.Regular());
  state.SetLookup(lookup);
  // -1 means nothing is selected, in stored as well as in reading order.
  EXPECT_EQ(state.SelectedBackTrack(), -1);
  EXPECT_EQ(state.SelectedBackTrackReversed(), -1);
  EXPECT_EQ(state.SelectedLookAhead(), -1);
  EXPECT_EQ(state.SelectionToPreviewText(), "");
  // A, B, C added one after the other are stored C, B, A.
  for (const char* name : {"A", "V", "T"}) state.AddBackTrack(F.One(name));
  ASSERT_EQ(state.BackTrack().Count(), 3);
  EXPECT_EQ(state.BackTrack()[0], F.One("T"));
  EXPECT_EQ(state.BackTrack()[2], F.One("A"));
  // The new entry is selected. The reading position is the count minus 1 minus the stored index: T
  // is stored at 0 of three, so it reads at 2.
  EXPECT_EQ(state.SelectedBackTrackReversed(), 2);
  // Clears what the earlier edits raised, so that the exact comparison covers AddSubstTable alone.
  state.ClearChanges();
  state.AddSubstTable(nested);
  EXPECT_EQ(state.RequiredAdditionalUpdatesUI(), (TRevChainedContextDataChanges{RCC::rccdcRebuildListBoxes,
                                                                                RCC::rccdcUpdateRefCounters}));
  EXPECT_TRUE(state.RequiredUpdatesUI().Contains(TCommonDataChange::cdcInvalidateTree));
  state.AddLookAhead(F.One("o"));
  EXPECT_EQ(state.SelectionToPreviewText(), "/A/V/T/f/o");
  // Moving A (reading position 0) down in reading order, then back up.
  state.SetSelectedBackTrackReversed(0);
  // False moves A one place towards the input, which lowers its stored index from 2 to 1. The
  // selection goes along, so the opposite move acts on A again and restores the order.
  state.MoveSelectedBacktrack(false);
  EXPECT_EQ(state.SelectedBackTrackReversed(), 1);
  EXPECT_EQ(state.SelectionToPreviewText(), "/V/A/T/f/o");
  state.MoveSelectedBacktrack(true);
  EXPECT_EQ(state.SelectionToPreviewText(), "/A/V/T/f/o");
  // Init selects the first entry of each list.
  state.Init();
  // The first stored backtrack entry is T, the one nearest the input, not the first in reading
  // order.
  EXPECT_EQ(state.SelectedBackTrack(), 0);
  EXPECT_EQ(state.SelectedLookAhead(), 0);
  EXPECT_EQ(state.SelectedSubstTable(), 0);
  // Deleting the last entry when selected selects the new last; the only
  // one leaves -1.
  state.AddLookAhead(F.One("period"));
  // Adding selected the new entry at index 1, so this removes "period" and the selection falls
  // back to "o" at 0.
  state.DeleteLookAhead();
  EXPECT_EQ(state.SelectedLookAhead(), 0);
  state.DeleteLookAhead();
  EXPECT_EQ(state.SelectedLookAhead(), -1);
  state.DeleteLookAhead();  // nothing selected: nothing
  state.DeleteSubstTable();
  EXPECT_EQ(state.SelectedSubstTable(), -1);
  // The f is gone from the preview along with the nested lookup that supplied it.
  EXPECT_EQ(state.SelectionToPreviewText(), "/A/V/T");
}

// ---- chained context -------------------------------------------------------------------

class ChainStateTest : public ::testing::Test {
protected:
  void SetUp() override {
    fLookup = F.Set().AddLookup(lkGSUBChainedContext);
    fSub = dynamic_cast<TAbstractContextBaseLookupSub*>(fLookup->AddSubTable());
    // The two rules differ only in their input, f or i, so the preview tells which one is
    // selected.
    for (int r = 0; r < 2; ++r) {
      auto* rule = new TContextRule(&F.Set());
      rule->BackTrack().Add(F.One("T"));  // stored nearest first
      rule->BackTrack().Add(F.One("A"));
      rule->Input().Add(F.One(r == 0 ? "f" : "i"));
      rule->LookAhead().Add(F.One("o"));
      fSub->Rules().Add(rule);
    }
    // The exclusion list belongs to the subtable and is shared by both rules, so it is filled
    // once, outside the loop.
    fSub->InputExcl().Add(F.One("period"));
    // Serves only as a target for nested entries and therefore gets no subtable.
    fNested = F.Set().AddLookup(lkGSUBSingle);
  }
  TDesignerFont F;
  TAbstractFeatureSetLookup* fLookup = nullptr;
  TAbstractFeatureSetLookup* fNested = nullptr;
  TAbstractContextBaseLookupSub* fSub = nullptr;
};

TEST_F(ChainStateTest, RuleChoiceResetsEverySelection) {
  TActiveChainedContextData state(F.Regular());
  state.SetLookup(fLookup);
  EXPECT_EQ(state.SelectedRuleIndex(), 0);
  EXPECT_EQ(state.SelectionToPreviewText(), "/A/T/f/o");
  state.AddSubstTable(fNested);
  state.AddInput(F.One("V"));
  state.AddInputExcl(F.One("space"));
  // The sequence is kept in the selected nested entry, so AddSubstTable had to come first.
  state.SetSequence(1);
  EXPECT_EQ(state.Sequence(), 1);
  using S = TActiveChainedContextData;
  const auto selections = [](S& s) {
    return std::vector<int32_t>{s.SelectedBackTrack(),  s.SelectedBackTrackExcl(), s.SelectedInput(),
                                s.SelectedInputExcl(),  s.SelectedLookAhead(),     s.SelectedLookAheadExcl(),
                                s.SelectedSubstTable()};
  };
  // The additions moved two selections to 1: the input list is now f, V and the exclusion list
  // period, space. The lists for backtrack and lookahead exclusions are empty and stay at -1.
  EXPECT_EQ(selections(state), (std::vector<int32_t>{0, -1, 1, 1, 0, -1, 0}));
  struct TCase {
    const char* Name;
    int32_t Rule;
    std::vector<int32_t> Selections;
    std::string Preview;
  };
  // Choosing a rule selects the first entry of each list that has one and gives -1 for the others.
  // Rule 1 has no nested lookup, so its last value is -1. Back at rule 0 the added V is still in
  // the preview, but the input selection is 0 and no longer 1. With no rule even the exclusion
  // list, which still has entries, goes to -1.
  for (const TCase& c : {TCase{"the other rule", 1, {0, -1, 0, 0, 0, -1, -1}, "/A/T/i/o"},
                         TCase{"the first again", 0, {0, -1, 0, 0, 0, -1, 0}, "/A/T/f/V/o"},
                         TCase{"none", -1, {-1, -1, -1, -1, -1, -1, -1}, ""}}) {
    SCOPED_TRACE(c.Name);
    state.ClearChanges();
    state.SetSelectedRuleIndex(c.Rule);
    EXPECT_EQ(selections(state), c.Selections);
    EXPECT_EQ(state.SelectionToPreviewText(), c.Preview);
    EXPECT_EQ(state.RequiredAdditionalUpdatesUI(), TChainedContextDataChanges{CCDC::ccdcRebuildListBoxes});
  }
  // Without a selected nested lookup, Sequence is -1 and writing it does
  // nothing.
  const std::vector<uint8_t> before = F.Bytes();
  // Which rule is selected is not part of the font's bytes, so the baseline taken before stays
  // valid.
  state.SetSelectedRuleIndex(1);
  EXPECT_EQ(state.Sequence(), -1);
  state.SetSequence(3);
  EXPECT_EQ(F.Bytes(), before);
  // Stored index 0 of two backtrack entries is reading position 1.
  EXPECT_EQ(state.SelectedBackTrackReversed(), 1);
  // A negative position clears the selection; turning it into a stored index would give 2 - 1 + 5
  // = 6, beyond the list.
  state.SetSelectedBackTrackReversed(-5);
  EXPECT_EQ(state.SelectedBackTrack(), -1);
}

TEST_F(ChainStateTest, NestedLookupsAndMoves) {
  TActiveChainedContextData state(F.Regular());
  state.SetLookup(fLookup);
  // The same lookup may be nested several times in one rule, and each addition selects the new
  // entry.
  for (int i = 0; i < 3; ++i) state.AddSubstTable(fNested);
  EXPECT_EQ(state.SelectedSubstTable(), 2);
  state.ClearChanges();
  state.DeleteSubstTable();
  EXPECT_EQ(state.SelectedSubstTable(), 1);
  EXPECT_EQ(state.SubstTables().Count(), 2);
  EXPECT_EQ(state.RequiredAdditionalUpdatesUI(), (TChainedContextDataChanges{CCDC::ccdcUpdateRefCounters,
                                                                             CCDC::ccdcRebuildListBoxes}));
  EXPECT_TRUE(state.RequiredUpdatesUI().Contains(TCommonDataChange::cdcInvalidateTree));
  state.SubstTablesChanged();
  // Two entries remain, yet after this notice none is selected, so a caller has to choose one
  // again.
  EXPECT_EQ(state.SelectedSubstTable(), -1);
  // Moves select the entry where it went.
  state.AddInput(F.One("V"));
  // Moves the entry at index 1 up, turning f, V into V, f. Unlike the backtrack move it takes the
  // index as an argument.
  state.MoveInput(1, true);
  EXPECT_EQ(state.SelectedInput(), 0);
  EXPECT_EQ(state.Input()[0], F.One("V"));
  state.AddBackTrack(F.One("o"));  // nearest the input
  // Stored as o, T, A, which reads A, T, o and puts the new entry at position 2. The move below
  // swaps it with T, so the preview has A, o, T.
  EXPECT_EQ(state.SelectedBackTrackReversed(), 2);
  state.MoveSelectedBacktrack(true);
  EXPECT_EQ(state.SelectedBackTrackReversed(), 1);
  EXPECT_EQ(state.SelectionToPreviewText(), "/A/o/T/V/f/o");
  // Deleting from the exclusion and rule lists.
  state.DeleteInputExcl();
  // "period" was the only exclusion of the subtable, so there is no neighbour to select.
  EXPECT_EQ(state.SelectedInputExcl(), -1);
  EXPECT_EQ(state.InputExcl().Count(), 0);
  state.DeleteLookAhead();
  EXPECT_EQ(state.SelectedLookAhead(), -1);
  // A subtable without rules: nothing selected, empty preview.
  TAbstractFeatureSetLookup* empty = F.Set().AddLookup(lkGPOSChainedContext);
  empty->AddSubTable();
  // The state also accepts a positioning lookup. None of the indexes of the former subtable may
  // survive the new binding.
  state.SetLookup(empty);
  EXPECT_EQ(state.SelectedRule(), nullptr);
  EXPECT_EQ(state.SelectedRuleIndex(), -1);
  EXPECT_EQ(state.SelectedInputExcl(), -1);
  EXPECT_EQ(state.SelectionToPreviewText(), "");
  // A lookup of another kind binds no subtable.
  state.SetLookup(fNested);
  EXPECT_EQ(state.SubTable(), nullptr);
  EXPECT_EQ(state.SelectedRule(), nullptr);
}

}  // namespace
}  // namespace vc
