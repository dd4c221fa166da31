/*
 * Edits the class lists and nested lookups of one context rule, plus the exclusion lists of its
 * subtable, and keeps a selected index for each list. Init picks the first rule through
 * SetSelectedRuleIndex, which restarts the list selections; the add, delete and move methods then
 * change a list, update its index and record flags. Two flag sets are filled: the common one of
 * the base and one for this page. The list accessors dereference the rule or subtable directly, so
 * callers make sure that one is there.
 */
#include "designer/opentypedesigner_common_activechain.h"

#include "layout/lookups/otlf_context.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

using CCDC = TChainedContextDataChange;

TAbstractContextBaseLookupSub* TActiveChainedContextData::SubTable() const {
  return SubTableAs<TAbstractContextBaseLookupSub>();
}

TContextRule* TActiveChainedContextData::SelectedRule() const {
  TAbstractContextBaseLookupSub* sub = SubTable();
  // SetSelectedRuleIndex stores its argument without a range check, and the rule list can change
  // afterwards, so the index is tested against the current count on each read.
  if (!sub || fSelectedRuleIndex < 0 || fSelectedRuleIndex >= sub->Rules().Count()) return nullptr;
  return sub->Rules()[fSelectedRuleIndex];
}

TGlyphClassReferenceList& TActiveChainedContextData::BackTrack() const { return SelectedRule()->BackTrack(); }
TGlyphClassReferenceList& TActiveChainedContextData::Input() const { return SelectedRule()->Input(); }
TGlyphClassReferenceList& TActiveChainedContextData::LookAhead() const { return SelectedRule()->LookAhead(); }
TContextSubstTableList& TActiveChainedContextData::SubstTables() const { return SelectedRule()->SubstTables(); }
TGlyphClassReferenceList& TActiveChainedContextData::BackTrackExcl() const { return SubTable()->BackTrackExcl(); }
TGlyphClassReferenceList& TActiveChainedContextData::InputExcl() const { return SubTable()->InputExcl(); }
TGlyphClassReferenceList& TActiveChainedContextData::LookAheadExcl() const { return SubTable()->LookAheadExcl(); }

// The selections are cleared before the early exit, so a negative index or a subtable of another
// kind leaves them all at -1. For a rule with two backtrack classes and no input class, the
// backtrack selection becomes 0 and the input selection stays -1.
void TActiveChainedContextData::SetSelectedRuleIndex(int32_t aIndex) {
  fSelectedRuleIndex = aIndex;
  fSelectedBackTrack = fSelectedBackTrackExcl = fSelectedInput = fSelectedInputExcl = fSelectedLookAhead =
      fSelectedLookAheadExcl = fSelectedSubstTable = -1;
  Include(CCDC::ccdcRebuildListBoxes);
  if (aIndex < 0 || !SubTable()) return;
  auto first = [](int32_t aCount) { return aCount > 0 ? 0 : -1; };
  // An index past the last rule is stored too. It yields no rule, so only the exclusion lists,
  // which belong to the subtable, receive a selection.
  if (SelectedRule()) {
    fSelectedBackTrack = first(BackTrack().Count());
    fSelectedInput = first(Input().Count());
    fSelectedLookAhead = first(LookAhead().Count());
    fSelectedSubstTable = first(SubstTables().Count());
  }
  fSelectedBackTrackExcl = first(BackTrackExcl().Count());
  fSelectedInputExcl = first(InputExcl().Count());
  fSelectedLookAheadExcl = first(LookAheadExcl().Count());
}

int32_t TActiveChainedContextData::SelectedBackTrackReversed() const {
  if (fSelectedBackTrack < 0) return -1;
  // With three classes, stored index 0 (nearest to the input) is shown at position 2, the last
  // before the input.
  return ReverseBackTrackIndex(BackTrack().Count(), fSelectedBackTrack);
}

void TActiveChainedContextData::SetSelectedBackTrackReversed(int32_t aIndex) {
  // The mapping is its own inverse, so the same function converts back: of three, position 2 gives
  // stored index 0. A negative index is handled before BackTrack() is evaluated and so needs no
  // rule.
  fSelectedBackTrack = aIndex < 0 ? -1 : ReverseBackTrackIndex(BackTrack().Count(), aIndex);
}

int32_t TActiveChainedContextData::Sequence() const {
  // The rule is tested before SubstTables(), which would dereference it. The count test covers
  // indices given to SetSelectedSubstTable, which checks no range.
  if (fSelectedSubstTable < 0 || !SelectedRule() || fSelectedSubstTable >= SubstTables().Count()) return -1;
  return SubstTables()[fSelectedSubstTable]->Sequence();
}

void TActiveChainedContextData::SetSequence(int32_t aSequence) {
  if (fSelectedSubstTable < 0 || !SelectedRule() || fSelectedSubstTable >= SubstTables().Count()) return;
  SubstTables()[fSelectedSubstTable]->SetSequence(aSequence);
}

void TActiveChainedContextData::ClearChanges() {
  // The base empties only the common set; without the second call this page's own requests would
  // be served again at the next refresh.
  TActiveData::ClearChanges();
  fRequiredAdditionalUpdatesUI.Clear();
}

void TActiveChainedContextData::Init() {
  TActiveData::Init();
  Include(CCDC::ccdcRebuildListBoxes);
  fSelectedSubstTable = -1;
  TAbstractContextBaseLookupSub* sub = SubTable();
  // A missing subtable and one without rules both lead to -1, which also resets the list
  // selections left from the previous binding.
  SetSelectedRuleIndex(sub && sub->Rules().Count() > 0 ? 0 : -1);
}

// aSelected refers to the selection field that belongs to aList, so the caller must pass a
// matching pair; the appended class becomes the selected one.
void TActiveChainedContextData::Append(TGlyphClassReferenceList& aList, int32_t& aSelected, TGlyphClass* aClass) {
  aSelected = aList.Add(aClass);
  Include(CCDC::ccdcRebuildListBoxes);
}

// Without a selection nothing changes and no flag is set. Otherwise the index stays in place or
// falls back to the new last entry: deleting index 2 of three entries selects 1, and deleting the
// only entry gives -1.
void TActiveChainedContextData::Delete(TGlyphClassReferenceList& aList, int32_t& aSelected) {
  if (aSelected < 0) return;
  aSelected = DeleteListEntry(aList, aSelected);
  Include(CCDC::ccdcRebuildListBoxes);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveChainedContextData::AddBackTrack(TGlyphClass* aClass) {
  // Index 0 is the place nearest to the input, hence the end in reading order. Stored A, B reads B
  // A; adding C stores C, A, B and reads B A C.
  BackTrack().Insert(0, aClass);
  fSelectedBackTrack = 0;
  Include(CCDC::ccdcRebuildListBoxes);
}

void TActiveChainedContextData::AddBackTrackExcl(TGlyphClass* aClass) {
  Append(BackTrackExcl(), fSelectedBackTrackExcl, aClass);
}
void TActiveChainedContextData::AddInput(TGlyphClass* aClass) { Append(Input(), fSelectedInput, aClass); }
void TActiveChainedContextData::AddInputExcl(TGlyphClass* aClass) { Append(InputExcl(), fSelectedInputExcl, aClass); }
void TActiveChainedContextData::AddLookAhead(TGlyphClass* aClass) { Append(LookAhead(), fSelectedLookAhead, aClass); }
void TActiveChainedContextData::AddLookAheadExcl(TGlyphClass* aClass) {
  Append(LookAheadExcl(), fSelectedLookAheadExcl, aClass);
}

void TActiveChainedContextData::AddSubstTable(TAbstractFeatureSetLookup* aLookup) {
  // Needs a bound subtable for its feature set and a selected rule to take the record. The new
  // record is handed to the list as a raw pointer and is not freed here.
  auto* record = new TContextSubstTable(fLookupSub->FeatureSet());
  record->SetTable(aLookup);
  // Sequence indices count input positions from zero, so a new record applies its lookup at the
  // first input glyph.
  record->SetSequence(0);
  fSelectedSubstTable = SubstTables().Add(record);
  Include(CCDC::ccdcUpdateRefCounters);
  Include(CCDC::ccdcRebuildListBoxes);
  Include(TCommonDataChange::cdcInvalidateTree);
}

// The list accessor is evaluated before Delete looks at the selection, so a rule must be selected
// even when there is nothing to delete.
void TActiveChainedContextData::DeleteBackTrack() { Delete(BackTrack(), fSelectedBackTrack); }
void TActiveChainedContextData::DeleteBackTrackExcl() { Delete(BackTrackExcl(), fSelectedBackTrackExcl); }
void TActiveChainedContextData::DeleteInput() { Delete(Input(), fSelectedInput); }
void TActiveChainedContextData::DeleteInputExcl() { Delete(InputExcl(), fSelectedInputExcl); }
void TActiveChainedContextData::DeleteLookAhead() { Delete(LookAhead(), fSelectedLookAhead); }
void TActiveChainedContextData::DeleteLookAheadExcl() { Delete(LookAheadExcl(), fSelectedLookAheadExcl); }

void TActiveChainedContextData::DeleteSubstTable() {
  if (fSelectedSubstTable < 0) return;
  fSelectedSubstTable = DeleteListEntry(SubstTables(), fSelectedSubstTable);
  Include(CCDC::ccdcUpdateRefCounters);
  Include(CCDC::ccdcRebuildListBoxes);
  Include(TCommonDataChange::cdcInvalidateTree);
}

// Stored A, B, C is shown as C B A. Moving A up takes it from stored index 0 to 1, giving B, A, C,
// shown as C A B. A class and the neighbour it moves to must exist, as no bounds are tested here.
void TActiveChainedContextData::MoveSelectedBacktrack(bool aUp) {
  // Up in reading order is towards the end of the stored list.
  fSelectedBackTrack = MoveListEntry(BackTrack(), fSelectedBackTrack, !aUp);
  Include(CCDC::ccdcRebuildListBoxes);
}

// Works on the index passed in, not on the current selection; the moved entry becomes the selected
// one. The caller rules out moving the first entry up or the last one down.
void TActiveChainedContextData::MoveInput(int32_t aIndex, bool aUp) {
  fSelectedInput = MoveListEntry(Input(), aIndex, aUp);
  Include(CCDC::ccdcRebuildListBoxes);
}

void TActiveChainedContextData::MoveLookahead(int32_t aIndex, bool aUp) {
  fSelectedLookAhead = MoveListEntry(LookAhead(), aIndex, aUp);
  Include(CCDC::ccdcRebuildListBoxes);
}

void TActiveChainedContextData::MoveSubst(int32_t aIndex, bool aUp) {
  fSelectedSubstTable = MoveListEntry(SubstTables(), aIndex, aUp);
  Include(CCDC::ccdcRebuildListBoxes);
}

void TActiveChainedContextData::SubstTablesChanged() {
  // After a change made outside the methods above, the old index may name a different record, so
  // the selection is dropped.
  fSelectedSubstTable = -1;
  Include(CCDC::ccdcUpdateRefCounters);
  Include(CCDC::ccdcRebuildListBoxes);
  Include(TCommonDataChange::cdcInvalidateTree);
}

std::string TActiveChainedContextData::SelectionToPreviewText() {
  const TContextRule* rule = SelectedRule();
  if (!rule) return std::string();
  std::string text;
  // Runs from the far end of the stored list to reach reading order: backtrack A, B with input C
  // gives "/B/A/C", each letter standing for the first glyph of its class. A class without glyphs
  // contributes nothing.
  for (int32_t i = rule->BackTrack().Count() - 1; i >= 0; --i) text += PrimaryGlyphPreview(rule->BackTrack()[i]);
  for (const TGlyphClass* c : rule->Input()) text += PrimaryGlyphPreview(c);
  for (const TGlyphClass* c : rule->LookAhead()) text += PrimaryGlyphPreview(c);
  return text;
}

}  // namespace vc
