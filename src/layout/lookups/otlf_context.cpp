/*
 * Holds context rules, which match glyph classes around a position and then run nested lookups on
 * the matched input, and covers their loading, saving, copying, clean-up and application. A
 * subtable picks candidate rules through its rule index and a quick test, the rule checks
 * backtrack, input and lookahead and collects the input positions, and its records run their
 * lookups on those positions and correct them when the segment changes length. Nested lookups may
 * be context lookups again, so both reference counting and application are cut off at a limit.
 * Loaded records know their lookup only by index and do nothing until ResolveLookupReferences has
 * run.
 */
#include "layout/lookups/otlf_context.h"

#include "layout/otlf_explorer.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/otlf_glyph_bits.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/lists_inlinevector.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// A context lookup's nested references stop counting further down here, so
// that lookups calling one another do not recurse without end.
constexpr int32_t kMaxNestedReferences = 100;

// Reads a signed 32-bit count of items of at least aItemSize bytes each;
// raises EReadException for a negative count or one the stream cannot hold.
int32_t ReadCount(TStream& aStream, int64_t aItemSize) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Negative count (%d) in a context rule stream", {count}));
  // The product is formed in 64 bits: 600,000,000 items of 8 bytes make 4,800,000,000, which a
  // 32-bit value cannot hold.
  aStream.CheckRemaining(int64_t{count} * aItemSize);
  return count;
}

bool HasClass(const TGlyphClassReferenceList& aList, const TGlyphClass* aClass) { return aList.IndexOf(aClass) >= 0; }

}  // namespace

// ---- TContextSubstTable ---------------------------------------------------------------

void TContextSubstTable::DoAssign(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::DoAssign(aSource);
  const auto& source = dynamic_cast<const TContextSubstTable&>(aSource);
  fTable = source.fTable;
  fIndex = source.fIndex;
  fSequence = source.fSequence;
}

// Copies the record without the pointer to the source's lookup. The lookup's Id234 becomes the
// index, and ResolveLookupReferences later uses it as a position in the lookup list, so the Id234
// values must match those positions when this runs. A source that is itself unresolved hands on
// its own index.
void TContextSubstTable::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::AssignVL14(aSource);
  const auto& source = dynamic_cast<const TContextSubstTable&>(aSource);
  fTable = nullptr;
  fIndex = source.fTable ? source.fTable->Id234() : source.fIndex;
  fSequence = source.fSequence;
}

namespace {

// The pass running on this thread, 0 for none. The numbers come from one counter shared by all
// threads, so the number a subtable remembers from one pass cannot be taken for that of another.
// The counter is raised before it is read, so the first pass gets 1 and 0 stays free.
thread_local uint64_t tReferencePass = 0;
std::atomic<uint64_t> gReferencePasses{0};

// Referencing aLookup's nested lookups does nothing: none of its
// subtables has records of its own.
bool HasNoNestedLookups(const TAbstractFeatureSetLookup& aLookup) {
  for (const TAbstractFeatureSetLookupSub* sub : aLookup.SubTables())
    if (dynamic_cast<const TAbstractContextBaseLookupSub*>(sub) ||
        dynamic_cast<const TGSUBRevChainingContextLookupSub*>(sub))
      return false;
  return true;
}

}  // namespace

// Passes may be nested: the outer number is kept here and put back by the destructor. An inner
// pass has a new number, so subtables tally their records afresh for it. The object must end on
// the thread that made it, as the number is kept per thread.
TReferencePass::TReferencePass() : fOuter(tReferencePass) { tReferencePass = ++gReferencePasses; }

TReferencePass::~TReferencePass() { tReferencePass = fOuter; }

uint64_t TReferencePass::Current() { return tReferencePass; }

// Counts a reference for each record's lookup and goes on into lookups that have nested ones.
// Outside a pass it simply walks the rules. Inside a pass the records are tallied at the first
// call and the tally is used again for later calls, so rules and records must not change while a
// pass runs.
void TAbstractContextBaseLookupSub::ReferenceLookups(bool aIncludeRev) {
  const uint64_t pass = TReferencePass::Current();
  if (pass == 0) {
    fRules->ReferenceLookups(aIncludeRev);
    return;
  }
  // Sorts the records into two groups. If they name A, B, A, C and only B has nested lookups,
  // fReferenceCounts becomes A 2 and C 1, fReferenceNested holds B, its slot is 0 and the total of
  // B is 1.
  if (fReferencePass != pass) {
    fReferencePass = pass;
    fReferenceCounts.clear();
    fReferenceNested.clear();
    fReferenceNestedSlots.clear();
    fReferenceNestedTotals.clear();
    // Records name few distinct lookups: each is classified once.
    for (const TContextRule* rule : *fRules)
      for (const TContextSubstTable* record : rule->SubstTables()) {
        TAbstractFeatureSetLookup* table = record->Table();
        if (!table) continue;
        const auto known = std::find_if(fReferenceCounts.begin(), fReferenceCounts.end(),
                                        [&](const auto& aEntry) { return aEntry.first == table; });
        if (known != fReferenceCounts.end()) {
          ++known->second;
          continue;
        }
        auto slot = std::find_if(fReferenceNestedTotals.begin(), fReferenceNestedTotals.end(),
                                 [&](const auto& aEntry) { return aEntry.first == table; });
        if (slot == fReferenceNestedTotals.end() && !HasNoNestedLookups(*table)) {
          fReferenceNestedTotals.emplace_back(table, 0);
          // Adding may move the vector's storage, which makes the old iterator invalid, so it is
          // taken anew. For the same reason the slot is stored below as an index and not as a
          // pointer.
          slot = fReferenceNestedTotals.end() - 1;
        }
        if (slot != fReferenceNestedTotals.end()) {
          ++slot->second;
          fReferenceNested.push_back(table);
          fReferenceNestedSlots.push_back(static_cast<uint32_t>(slot - fReferenceNestedTotals.begin()));
        } else {
          fReferenceCounts.emplace_back(table, 1);
        }
      }
  }
  // A reference to a lookup without nested lookups only counts, so those
  // may come in any order; the others go as TContextSubstTable does, in
  // record order, as their nesting depends on the counts as they grow.
  for (const auto& [table, count] : fReferenceCounts) table->ReferenceTimes(count);
  // A record whose lookup has a count of kSaturated or more only adds 1 to
  // it (counts only grow during a pass): once every nested lookup here is
  // that far, the records left are counted at once. Whether all are is
  // asked again only after a record went into its lookup.
  constexpr int32_t kSaturated = kMaxNestedReferences - 1;
  const size_t lookups = fReferenceNestedTotals.size();
  // Records already counted, per nested lookup, so that only the rest is added at the end. One
  // lookup named by 250 records, starting from 0 and not reached by its own nesting, gets to 99
  // after 99 records; the remaining 151 are then added in one step and the count is 250, as if
  // taken singly.
  TInlineVector<int32_t, 8> counted(lookups, 0);
  bool recursed = true;
  for (size_t i = 0; i < fReferenceNested.size(); ++i) {
    TAbstractFeatureSetLookup* table = fReferenceNested[i];
    if (recursed && table->RefCount() >= kSaturated) {
      // One check is enough until the next descent: a lookup still below kSaturated goes into its
      // nested lookups at its next record, and that sets the flag again.
      recursed = false;
      const bool allSaturated =
          std::all_of(fReferenceNestedTotals.begin(), fReferenceNestedTotals.end(),
                      [](const auto& aEntry) { return aEntry.first->RefCount() >= kSaturated; });
      if (allSaturated) {
        for (size_t s = 0; s < lookups; ++s)
          fReferenceNestedTotals[s].first->ReferenceTimes(fReferenceNestedTotals[s].second - counted[s]);
        return;
      }
    }
    ++counted[fReferenceNestedSlots[i]];
    table->Reference();
    if (table->RefCount() < kMaxNestedReferences) {
      table->ReferenceLookups(aIncludeRev);
      recursed = true;
    }
  }
}

// The count is raised before it is tested, and this is what ends a cycle: if A calls B and B calls
// A, each turn adds 1 to both until one reaches the limit. A lookup going from 98 to 99 is still
// entered; one going from 99 to 100 is only counted.
void TContextSubstTable::ReferenceLookups(bool aIncludeRev) {
  if (!fTable) return;
  fTable->Reference();
  if (fTable->RefCount() < kMaxNestedReferences) fTable->ReferenceLookups(aIncludeRev);
}

// Writes two integers, eight bytes in all, the size that the loading code checks for per record.
// An unresolved record keeps its index, so saving before resolving loses nothing.
void TContextSubstTable::SaveToProjectStreamVL14(TStream& aStream) const {
  WriteInteger(aStream, fTable ? fTable->Id234() : fIndex);
  WriteInteger(aStream, fSequence);
}

void TContextSubstTable::LoadFromProjectStreamVL13(TStream& aStream, uint32_t) {
  aStream.CheckRemaining(8);
  // Has to be null for the index to count: ResolveLookupReferences passes over records that
  // already have a lookup.
  fTable = nullptr;
  fIndex = ReadInteger(aStream);
  fSequence = ReadInteger(aStream);
}

// ---- TContextSubstTableList ---------------------------------------------------------------

TContextSubstTable* TContextSubstTableList::Add(int32_t aIndex, int32_t aSequence) {
  auto record = std::make_unique<TContextSubstTable>(fFeatureSet);
  record->SetIndex(aIndex);
  record->SetSequence(aSequence);
  // The record is released only after the list has taken it, so an exception while adding still
  // frees it.
  Add(record.get());
  return record.release();
}

TContextSubstTable* TContextSubstTableList::Add(TAbstractFeatureSetLookup* aTable, int32_t aSequence) {
  // The literal 0 selects the index overload, since an int matches it exactly while the lookup
  // overload would need a conversion to a null pointer. The index has no effect once the lookup is
  // set.
  TContextSubstTable* record = Add(0, aSequence);
  record->SetTable(aTable);
  return record;
}

// Appends copies and leaves the records already in the list alone; a caller that wants an exact
// copy starts with an empty list.
void TContextSubstTableList::Assign(const TContextSubstTableList& aSource) {
  for (const TContextSubstTable* source : aSource) {
    auto record = std::make_unique<TContextSubstTable>(fFeatureSet);
    record->Assign(source);
    Add(record.release());
  }
}

void TContextSubstTableList::AssignVL14(const TContextSubstTableList& aSource) {
  for (const TContextSubstTable* source : aSource) {
    auto record = std::make_unique<TContextSubstTable>(fFeatureSet);
    record->AssignVL14(*source);
    Add(record.release());
  }
}

// Compares position by position, so the same records in another order do not match. Lookups are
// compared by pointer and the stored indexes are not looked at, so both lists should be resolved
// first.
bool TContextSubstTableList::Matches(const TContextSubstTableList& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (Get(i)->Table() != aOther.Get(i)->Table() || Get(i)->Sequence() != aOther.Get(i)->Sequence()) return false;
  return true;
}

int32_t TContextSubstTableList::MaxSequence() const {
  // An empty list gives -1, one below the first valid sequence index.
  int32_t result = -1;
  for (const TContextSubstTable* record : fItems) result = std::max(result, record->Sequence());
  return result;
}

// Removes one record at most, the last that names aTable: of records 0 and 2 naming it, record 2
// goes and record 0 stays.
void TContextSubstTableList::RemoveByTable(const TAbstractFeatureSetLookup* aTable) {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Get(i)->Table() == aTable) {
      Delete(i);
      return;
    }
}

void TContextSubstTableList::ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) {
  for (TContextSubstTable* record : fItems)
    if (record->Table() == aOld) record->SetTable(aNew);
}

void TContextSubstTableList::ReferenceLookups(bool aIncludeRev) {
  for (TContextSubstTable* record : fItems) record->ReferenceLookups(aIncludeRev);
}

// Turns stored indexes into lookup pointers, taken from aList or, when that is null, from the
// feature set's own lookups. A record whose index lies outside the list is deleted, such as index
// 7 in a list of five. The walk runs backwards so that a deletion does not shift the records still
// to be visited.
void TContextSubstTableList::ResolveLookupReferences(TFeatureSetLookupList* aList) {
  const TFeatureSetLookupList& lookups = aList ? *aList : fFeatureSet->Lookups();
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TContextSubstTable* record = Get(i);
    if (record->Table()) continue;
    // A lookup the table reader dropped leaves an empty entry: the record
    // can do nothing then.
    if (!lookups.ValidIndex(record->Index()) || !lookups.Get(record->Index()))
      Delete(i);
    else
      record->SetTable(lookups.Get(record->Index()));
  }
}

void TContextSubstTableList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  // Each record takes eight bytes, so a count too large for the stream fails here, before any
  // record is created.
  const int32_t count = ReadCount(aStream, 8);
  for (int32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<TContextSubstTable>(fFeatureSet);
    record->LoadFromProjectStreamVL13(aStream, aVersion);
    Add(record.release());
  }
}

void TContextSubstTableList::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const TContextSubstTable* record : fItems) record->SaveToProjectStreamVL14(aStream);
}

// ---- TContextRule ----------------------------------------------------------------------------

TContextRule::TContextRule(TOpenTypeFeatureSet* aFeatureSet)
    : TAbstractFeatureSetObject(aFeatureSet),
      fBackTrack(aFeatureSet),
      fInput(aFeatureSet),
      fLookAhead(aFeatureSet),
      fSubstTables(aFeatureSet) {}

void TContextRule::Clear() {
  fBackTrack.Clear();
  fInput.Clear();
  fLookAhead.Clear();
  fSubstTables.Clear();
}

// Hands on the source's class pointers, so both rules refer to the same classes, while the records
// are made anew. Everything is appended, so the target is expected to be empty.
void TContextRule::DoAssign(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::DoAssign(aSource);
  const auto& source = dynamic_cast<const TContextRule&>(aSource);
  for (TGlyphClass* cls : source.fBackTrack) fBackTrack.Add(cls);
  for (TGlyphClass* cls : source.fInput) fInput.Add(cls);
  for (TGlyphClass* cls : source.fLookAhead) fLookAhead.Add(cls);
  fSubstTables.Assign(source.fSubstTables);
}

void TContextRule::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::AssignVL14(aSource);
  const auto& source = dynamic_cast<const TContextRule&>(aSource);
  fBackTrack.AssignVL14(source.fBackTrack);
  fInput.AssignVL14(source.fInput);
  fLookAhead.AssignVL14(source.fLookAhead);
  fSubstTables.AssignVL14(source.fSubstTables);
}

bool TContextRule::UsesClass0() const {
  const TGlyphClass* class0 = fFeatureSet->GlyphClasses().Class0();
  return HasClass(fBackTrack, class0) || HasClass(fInput, class0) || HasClass(fLookAhead, class0);
}

bool TContextRule::ReferencesClass(const TGlyphClass* aClass) const {
  return HasClass(fBackTrack, aClass) || HasClass(fInput, aClass) || HasClass(fLookAhead, aClass);
}

bool TContextRule::Matches(const TContextRule& aOther) const {
  return fBackTrack.Matches(aOther.fBackTrack) && fInput.Matches(aOther.fInput) &&
         fLookAhead.Matches(aOther.fLookAhead) && fSubstTables.Matches(aOther.fSubstTables);
}

// Adds up the items of the lookups this rule calls, taking ItemCount where FullItemCount is not
// positive. The first chained context lookup ends the sum, which also keeps rules that call one
// another from being counted without end. Lookups with 12 full items and then with 0 full but 5
// plain items give 17; a chained context lookup between them leaves 12.
int32_t TContextRule::GetItemCount() const {
  int32_t count = 0;
  for (const TContextSubstTable* record : fSubstTables) {
    const TAbstractFeatureSetLookup* lookup = record->Table();
    if (!lookup) continue;
    if (lookup->IsChainedContext()) break;
    const int32_t full = lookup->FullItemCount();
    count += full > 0 ? full : lookup->ItemCount();
  }
  return count;
}

// A single marked class in one of the three sequences is enough to give up the whole rule, because
// a position without its class could no longer be matched as before. Null entries are passed over.
// The classes must carry their deletion marks before this runs.
void TContextRule::CalculateDeletionFlags() {
  fFlags.Clear();
  const auto marked = [](const TGlyphClassReferenceList& aList) {
    return std::any_of(aList.begin(), aList.end(), [](const TGlyphClass* cls) {
      return cls && cls->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion);
    });
  };
  if (marked(fBackTrack) || marked(fInput) || marked(fLookAhead)) fFlags = {TContextFlag::ccfDelete};
}

void TContextRule::RemoveInvalidItems() {
  fBackTrack.Pack();
  fInput.Pack();
  fLookAhead.Pack();
}

void TContextRule::ReferenceClasses(bool aIncludeSingle) {
  fBackTrack.ReferenceClasses(aIncludeSingle);
  fInput.ReferenceClasses(aIncludeSingle);
  fLookAhead.ReferenceClasses(aIncludeSingle);
}

bool TContextRule::RemoveClassReferences(const TGlyphClass* aClass) {
  // The three calls are made before their results are combined: joined directly with ||, the first
  // success would skip the removal from the other sequences.
  const bool a = fLookAhead.RemoveAll(aClass);
  const bool b = fInput.RemoveAll(aClass);
  const bool c = fBackTrack.RemoveAll(aClass);
  return a || b || c;
}

// LoadBody reads the same four parts in the same order, so both must change together. Name and
// other base data are not part of the body, because the oldest streams hold a body alone.
void TContextRule::SaveBody(TStream& aStream) const {
  fBackTrack.SaveToProjectStream(aStream);
  fInput.SaveToProjectStream(aStream);
  fLookAhead.SaveToProjectStream(aStream);
  fSubstTables.SaveToProjectStream(aStream);
}

void TContextRule::LoadBody(TStream& aStream, uint32_t aVersion) {
  fBackTrack.LoadFromProjectStream(aStream, aVersion);
  fInput.LoadFromProjectStream(aStream, aVersion);
  fLookAhead.LoadFromProjectStream(aStream, aVersion);
  fSubstTables.LoadFromProjectStream(aStream, aVersion);
}

void TContextRule::SaveToProjectStreamVL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamVL14(aStream);
  SaveBody(aStream);
}

void TContextRule::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractFeatureSetObject::LoadFromProjectStreamVL13(aStream, aVersion);
  LoadBody(aStream, aVersion);
}

// ---- TClassTree -----------------------------------------------------------------------------

TClassTreeItem& TClassTree::Add() {
  fItems.push_back(std::make_unique<TClassTreeItem>());
  return *fItems.back();
}

// Compares classes by Matches, not by pointer, and returns the first item that fits. If a class
// has several items, the rules of the later ones are not seen, so the tree should come from sorted
// rules. aClass must not be null.
const TRuleList* TClassTree::GetRuleList(const TGlyphClass* aClass) const {
  for (const auto& item : fItems)
    if (item->GlyphClass && item->GlyphClass->Matches(*aClass)) return &item->Rules;
  return nullptr;
}

// ---- TContextRuleList -----------------------------------------------------------------------

TContextRule* TContextRuleList::FindByName(const std::string& aName) const {
  for (TContextRule* rule : fItems)
    if (rule->Name() == aName) return rule;
  return nullptr;
}

bool TContextRuleList::UsesClass0() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const TContextRule* rule) { return rule->UsesClass0(); });
}

// A list without rules counts as empty as well, since the test then has nothing to fail on.
bool TContextRuleList::GetEmpty() const {
  return std::all_of(fItems.begin(), fItems.end(), [](const TContextRule* rule) { return rule->IsEmpty(); });
}

int32_t TContextRuleList::GetItemCount() const {
  int32_t count = 0;
  for (const TContextRule* rule : fItems) count += rule->GetItemCount();
  return count;
}

int32_t TContextRuleList::GetMaxContext() const {
  int32_t result = 0;
  for (const TContextRule* rule : fItems) result = std::max(result, rule->GetContextLength());
  return result;
}

// A list does not match itself, so a caller that compares it with a set containing it gets only
// other lists. Rule order matters, as rules are compared index by index.
bool TContextRuleList::Matches(const TContextRuleList& aOther) const {
  if (&aOther == this || Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Get(i)->Matches(*aOther.Get(i))) return false;
  return true;
}

void TContextRuleList::AssignVL14(const TContextRuleList& aSource) {
  for (const TContextRule* source : aSource) {
    auto rule = std::make_unique<TContextRule>(fFeatureSet);
    rule->AssignVL14(*source);
    Add(rule.release());
  }
}

// Appends the source's rules and leaves the source empty. Ownership is switched off around Clear,
// which would otherwise delete the rules that now belong to this list, and is then put back as it
// was. Moving a list into itself has to be refused, as the loop would add to the list it is
// walking.
void TContextRuleList::AssignMove(TContextRuleList& aSource) {
  if (&aSource == this) return;
  for (TContextRule* rule : aSource) Add(rule);
  const bool owns = aSource.OwnsObjects();
  aSource.SetOwnsObjects(false);
  aSource.Clear();
  aSource.SetOwnsObjects(owns);
}

void TContextRuleList::NumberRules() {
  for (int32_t i = 0; i < Count(); ++i) Get(i)->SetId234(i);
}

// Orders rules by their first input class: empty rules come first, then those starting with class
// 0, then the others by primary glyph index, or by Id234 when one of the two classes has no
// glyphs. Rules with equal keys keep their previous order, which matters because the first
// matching rule wins. Afterwards Id234 still holds the positions from before the sort.
void TContextRuleList::SortByClass() {
  NumberRules();
  const TGlyphClass* class0 = fFeatureSet->GlyphClasses().Class0();
  // Negative: a first; 0: equal keys (decided by the previous order).
  const auto compare = [class0](const TContextRule* a, const TContextRule* b) -> int64_t {
    if (a == b) return 0;
    // Settled before the input is read, as an empty rule need not have a first class. If only a is
    // empty the result is 0 - 1 = -1, which puts a in front.
    if (a->IsEmpty() || b->IsEmpty()) return int64_t{b->IsEmpty()} - int64_t{a->IsEmpty()};
    const TGlyphClass* ca = a->Input().Get(0);
    const TGlyphClass* cb = b->Input().Get(0);
    if (ca == class0 || cb == class0) return ca == cb ? 0 : (ca == class0 ? -1 : 1);
    if (!ca->Glyphs().IsEmpty() && !cb->Glyphs().IsEmpty())
      return int64_t{ca->PrimaryGlyphIndex()} - cb->PrimaryGlyphIndex();
    return int64_t{ca->Id234()} - cb->Id234();
  };
  Sort([&](const TContextRule* a, const TContextRule* b) {
    const int64_t c = compare(a, b);
    // NumberRules stored the old positions just before, so this tie-break makes the sort stable
    // whatever method Sort uses.
    return c != 0 ? c < 0 : a->Id234() < b->Id234();
  });
}

// Starts a new item whenever the first class differs from that of the rule before, so only
// neighbouring rules are grouped. First classes A, A, B, A give three items with 2, 1 and 1 rules;
// after SortByClass equal classes stand together. Items are added to what aTree already holds, and
// they only point to the rules.
void TContextRuleList::GetClassTree(TClassTree& aTree) const {
  TClassTreeItem* last = nullptr;
  for (TContextRule* rule : fItems) {
    if (rule->IsEmpty()) continue;
    TGlyphClass* first = rule->Input().Get(0);
    if (!last || !last->GlyphClass->Matches(*first)) {
      last = &aTree.Add();
      last->GlyphClass = first;
    }
    last->Rules.push_back(rule);
  }
}

void TContextRuleList::CalculateDeletionFlags() {
  for (TContextRule* rule : fItems) rule->CalculateDeletionFlags();
}

void TContextRuleList::ReferenceClasses(bool aIncludeSingle) {
  for (TContextRule* rule : fItems) rule->ReferenceClasses(aIncludeSingle);
}

void TContextRuleList::ReferenceLookups(bool aIncludeRev) {
  for (TContextRule* rule : fItems) rule->ReferenceLookups(aIncludeRev);
}

void TContextRuleList::RemoveInvalidItems() {
  for (TContextRule* rule : fItems) rule->RemoveInvalidItems();
}

void TContextRuleList::ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) {
  for (TContextRule* rule : fItems) rule->ReplaceLookup(aOld, aNew);
}

void TContextRuleList::ResolveLookupReferences(TFeatureSetLookupList* aList) {
  for (TContextRule* rule : fItems) rule->ResolveLookupReferences(aList);
}

// The whole rule goes as soon as one record names aLookup, even if its other records name
// different lookups.
void TContextRuleList::RemoveRulesUsingLookup(const TAbstractFeatureSetLookup* aLookup) {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TContextSubstTableList& records = Get(i)->SubstTables();
    if (std::any_of(records.begin(), records.end(),
                    [aLookup](const TContextSubstTable* record) { return record->Table() == aLookup; }))
      Delete(i);
  }
}

// ---- TAbstractContextBaseLookupSub -------------------------------------------------------

TAbstractContextBaseLookupSub::TAbstractContextBaseLookupSub(TOpenTypeFeatureSet* aFeatureSet,
                                                             TAbstractFeatureSetLookup* aParent)
    : TAbstractFeatureSetLookupSub(aFeatureSet, aParent),
      fBackTrackExcl(aFeatureSet),
      fInputExcl(aFeatureSet),
      fLookAheadExcl(aFeatureSet),
      fRules(std::make_unique<TContextRuleList>(aFeatureSet)) {}

// A subtable does not match itself, nor one without a parent or of another lookup kind. The flags
// are compared too, so two subtables with equal rules differ while their deletion flags differ.
bool TAbstractContextBaseLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TAbstractContextBaseLookupSub*>(&aOther);
  if (!other || !fParent || !other->fParent) return false;
  if (fParent->GetLookupKind() != other->fParent->GetLookupKind()) return false;
  return fFlags == other->fFlags && fBackTrackExcl.Matches(other->fBackTrackExcl) &&
         fInputExcl.Matches(other->fInputExcl) && fLookAheadExcl.Matches(other->fLookAheadExcl) &&
         fRules->Matches(*other->fRules);
}

void TAbstractContextBaseLookupSub::Clear() {
  fBackTrackExcl.Clear();
  fInputExcl.Clear();
  fLookAheadExcl.Clear();
  fRules->Clear();
}

// Moves the rules and does not copy them: the source keeps its exclusion classes but has no rules
// afterwards. AssignVL14 is the variant that leaves the source as it was.
void TAbstractContextBaseLookupSub::DoAssign(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::DoAssign(aSource);
  // The source gives its rules away, so it cannot be const here.
  auto& source = const_cast<TAbstractContextBaseLookupSub&>(dynamic_cast<const TAbstractContextBaseLookupSub&>(aSource));
  fRules->AssignMove(*source.fRules);
  for (TGlyphClass* cls : source.fBackTrackExcl) fBackTrackExcl.Add(cls);
  for (TGlyphClass* cls : source.fInputExcl) fInputExcl.Add(cls);
  for (TGlyphClass* cls : source.fLookAheadExcl) fLookAheadExcl.Add(cls);
}

void TAbstractContextBaseLookupSub::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::AssignVL14(aSource);
  const auto& source = dynamic_cast<const TAbstractContextBaseLookupSub&>(aSource);
  fBackTrackExcl.AssignVL14(source.fBackTrackExcl);
  fInputExcl.AssignVL14(source.fInputExcl);
  fLookAheadExcl.AssignVL14(source.fLookAheadExcl);
  fRules->AssignVL14(*source.fRules);
}

void TAbstractContextBaseLookupSub::RemoveClass(TGlyphClass* aClass) {
  fBackTrackExcl.RemoveAll(aClass);
  fInputExcl.RemoveAll(aClass);
  fLookAheadExcl.RemoveAll(aClass);
  for (int32_t i = fRules->Count() - 1; i >= 0; --i) fRules->Get(i)->RemoveClassReferences(aClass);
}

// Sums up the rules' flags. With three rules, one marked gives ccfChanged and three marked give
// both ccfChanged and ccfDelete. Without rules nothing clears the start value of all, so the
// subtable gets ccfDelete alone. Exclusion lists are reported apart, as a change there does not
// remove a rule.
void TAbstractContextBaseLookupSub::CalculateDeletionFlags() {
  fRules->CalculateDeletionFlags();
  fFlags.Clear();
  bool any = false;
  bool all = true;
  for (const TContextRule* rule : *fRules) {
    const bool del = rule->Flags().Contains(TContextFlag::ccfDelete);
    any = any || del;
    all = all && del;
  }
  if (any) fFlags.Include(TContextFlag::ccfChanged);
  if (all) fFlags.Include(TContextFlag::ccfDelete);
  const auto marked = [](const TGlyphClassReferenceList& aList) {
    return std::any_of(aList.begin(), aList.end(), [](const TGlyphClass* cls) {
      return cls && cls->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion);
    });
  };
  if (marked(fBackTrackExcl) || marked(fInputExcl) || marked(fLookAheadExcl))
    fFlags.Include(TContextFlag::ccfExclusionChanged);
}

// Relies on the flags from CalculateDeletionFlags, so that has to run first, and no rule may be
// edited in between. Rules are deleted from the end to keep the remaining indexes valid.
void TAbstractContextBaseLookupSub::DeleteMarkedGlyphs() {
  for (int32_t i = fRules->Count() - 1; i >= 0; --i)
    if (fRules->Get(i)->Flags().Contains(TContextFlag::ccfDelete)) fRules->Delete(i);
  fBackTrackExcl.DeleteMarkedGlyphs();
  fInputExcl.DeleteMarkedGlyphs();
  fLookAheadExcl.DeleteMarkedGlyphs();
}

void TAbstractContextBaseLookupSub::RemoveInvalidItems() {
  fRules->RemoveInvalidItems();
  fBackTrackExcl.Pack();
  fInputExcl.Pack();
  fLookAheadExcl.Pack();
}

// Exclusion classes are referenced whatever aIncludeSingle says; the flag goes only to the rules.
// Entries are used without a null test, so the exclusion lists must hold none here.
void TAbstractContextBaseLookupSub::ReferenceClasses(bool aIncludeSingle) {
  fRules->ReferenceClasses(aIncludeSingle);
  for (const TGlyphClassReferenceList* list : {&fBackTrackExcl, &fInputExcl, &fLookAheadExcl})
    for (TGlyphClass* cls : *list) cls->Reference();
}

void TAbstractContextBaseLookupSub::CreatePrettyRuleNames(bool aForce) {
  for (int32_t i = 0; i < fRules->Count(); ++i) {
    TContextRule* rule = fRules->Get(i);
    // Names count from 1, so the rule at index 0 becomes "Rule 1". Without aForce a name is
    // replaced only when it is empty or blank.
    if (aForce || Trim(rule->Name()).empty()) rule->SetName(Format("Rule %d", {i + 1}));
  }
}

// Moves the rules from aFrom on to the end of aTarget: with five rules and aFrom 2, rules 2 to 4
// move and 0 and 1 stay. aTarget must be another subtable, since adding to the list being walked
// would never let the loop end.
void TAbstractContextBaseLookupSub::MoveRulesTo(int32_t aFrom, TAbstractContextBaseLookupSub& aTarget) {
  for (int32_t i = aFrom; i < fRules->Count(); ++i) aTarget.fRules->Add(fRules->Get(i));
  const bool owns = fRules->OwnsObjects();
  // Cutting the list would delete the moved rules if it still owned them. The minimum below keeps
  // the count unchanged when aFrom lies past the end.
  fRules->SetOwnsObjects(false);
  fRules->SetCount(std::min(aFrom, fRules->Count()));
  fRules->SetOwnsObjects(owns);
}

// Everything is built in memory and written in one go, so a failure while a rule is being saved
// leaves aStream untouched.
void TAbstractContextBaseLookupSub::SaveToProjectStreamVL14(TStream& aStream) const {
  TMemoryStream scratch;
  TAbstractFeatureSetLookupSub::SaveToProjectStreamVL14(scratch);
  WriteInteger(scratch, fRules->Count());
  for (const TContextRule* rule : *fRules) rule->SaveToProjectStreamVL14(scratch);
  fBackTrackExcl.SaveToProjectStream(scratch);
  fInputExcl.SaveToProjectStream(scratch);
  fLookAheadExcl.SaveToProjectStream(scratch);
  scratch.SaveToStream(aStream);
}

void TAbstractContextBaseLookupSub::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractFeatureSetLookupSub::LoadFromProjectStreamVL13(aStream, aVersion);
  Clear();
  // Streams before version 8 hold one rule without name or count, and no exclusion lists. The rule
  // is given the name that CreatePrettyRuleNames would choose for the first one.
  if (aVersion < 8) {
    auto rule = std::make_unique<TContextRule>(fFeatureSet);
    rule->SetName("Rule 1");
    TContextRule* added = rule.get();
    fRules->Add(rule.release());
    added->LoadBody(aStream, aVersion);
    return;
  }
  // A rule takes at least its name, comment and four counts.
  const int32_t count = ReadCount(aStream, 24);
  for (int32_t i = 0; i < count; ++i) {
    auto rule = std::make_unique<TContextRule>(fFeatureSet);
    TContextRule* added = rule.get();
    // The list owns the rule before it is read, so a read that fails halfway leaves a partly
    // filled rule in the list and leaks nothing.
    fRules->Add(rule.release());
    added->LoadFromProjectStreamVL13(aStream, aVersion);
  }
  fBackTrackExcl.LoadFromProjectStream(aStream, aVersion);
  fInputExcl.LoadFromProjectStream(aStream, aVersion);
  fLookAheadExcl.LoadFromProjectStream(aStream, aVersion);
}

// ---- TAbstractContextBaseLookup -------------------------------------------------------------

bool TAbstractContextBaseLookup::IsReferencingTables() const {
  for (const TAbstractFeatureSetLookupSub* sub : *fSubTables)
    if (const auto* context = dynamic_cast<const TAbstractContextBaseLookupSub*>(sub))
      for (const TContextRule* rule : context->Rules())
        if (rule->SubstTables().Count() > 0) return true;
  return false;
}

void TAbstractContextBaseLookup::CreatePrettySubTableNames(bool aForce) {
  TAbstractFeatureSetLookup::CreatePrettySubTableNames(aForce);
  for (TAbstractFeatureSetLookupSub* sub : *fSubTables)
    if (auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(sub)) context->CreatePrettyRuleNames(aForce);
}

// The flags must date from before the rules were deleted: they tell which subtables lost all their
// rules, and those are removed here.
void TAbstractContextBaseLookup::DeleteMarkedGlyphs() {
  TAbstractFeatureSetLookup::DeleteMarkedGlyphs();
  for (int32_t i = fSubTables->Count() - 1; i >= 0; --i) {
    const auto* context = dynamic_cast<const TAbstractContextBaseLookupSub*>(fSubTables->Get(i));
    if (context && context->Flags().Contains(TContextFlag::ccfDelete)) fSubTables->Delete(i);
  }
}

// Takes out the rules that use aLookup, then the subtables without rules, including those that had
// none before. Subtables of other types are left alone.
void TAbstractContextBaseLookup::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  for (int32_t i = fSubTables->Count() - 1; i >= 0; --i) {
    auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(fSubTables->Get(i));
    if (!context) continue;
    context->Rules().RemoveRulesUsingLookup(aLookup);
    if (context->Rules().Count() == 0) fSubTables->Delete(i);
  }
}

// Drops a rule's only record when its lookup is empty, but keeps the rule. With a backtrack or
// lookahead it still matches and so still keeps later rules from being tried; with neither, the
// rule no longer applies at all. Rules with several records are left as they are.
void TAbstractContextBaseLookup::Optimize() {
  for (TAbstractFeatureSetLookupSub* sub : *fSubTables) {
    auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(sub);
    if (!context) continue;
    for (TContextRule* rule : context->Rules()) {
      TContextSubstTableList& records = rule->SubstTables();
      if (records.Count() == 1 && records.Get(0)->Table() && records.Get(0)->Table()->Empty()) records.Delete(0);
    }
  }
}

// Collects the lookups called from here, directly or through others, down to a depth. The depth is
// lowered before the test, so aDepth 1 adds nothing and aDepth 2 adds only the directly called
// ones; this limit also ends cycles.
void TAbstractContextBaseLookup::GetUsedLookups(TFeatureSetLookupList* aLookups, int32_t aDepth) {
  --aDepth;
  if (aDepth <= 0 || !aLookups) return;
  for (TAbstractFeatureSetLookupSub* sub : *fSubTables) {
    auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(sub);
    if (!context) continue;
    for (TContextRule* rule : context->Rules())
      for (TContextSubstTable* record : rule->SubstTables()) {
        TAbstractFeatureSetLookup* lookup = record->Table();
        if (!lookup) continue;
        // Taken out and put in front again, so a lookup is listed once and stands before its
        // callers: if this lookup calls A and A calls B, the list begins with B, A.
        aLookups->Extract(lookup);
        aLookups->Insert(0, lookup);
        lookup->GetUsedLookups(aLookups, aDepth);
      }
  }
}

// Writes the filter class, a record count, and for each chosen subtable its index, a flag byte and
// its data. aFlag returns a negative value to leave a subtable out, 1 for one that must be created
// again on undo, 0 for one to be restored in place. Results -1, 0, 1, -1 for four subtables give a
// count of 2 and records for indexes 1 and 2.
void WriteContextUndoRecords(const TAbstractFeatureSetLookup& aLookup, TStream& aStream,
                             const std::function<int(const TAbstractFeatureSetLookupSub&)>& aFlag) {
  TMemoryStream scratch;
  aLookup.SaveFilterClass(scratch);
  const int64_t countAt = scratch.Position();
  // Holds the place of the count, which is known only after aFlag was asked about each subtable.
  // It is overwritten below, and the position is then set back to the end.
  WriteInteger(scratch, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < aLookup.SubTables().Count(); ++i) {
    const TAbstractFeatureSetLookupSub& sub = *aLookup.SubTables().Get(i);
    const int flag = aFlag(sub);
    if (flag < 0) continue;
    WriteInteger(scratch, i);
    WriteByte(scratch, flag);
    sub.SaveToUndoStream(scratch);
    ++count;
  }
  const int64_t end = scratch.Position();
  scratch.SetPosition(countAt);
  WriteInteger(scratch, count);
  scratch.SetPosition(end);
  scratch.SaveToStream(aStream);
}

// Reverses WriteContextUndoRecords. Records come in ascending index order, and that is what puts
// deleted subtables back in place: if 1 and 3 of four were deleted, inserting at 1 gives three
// subtables, and index 3 is then the valid end position.
void ReadContextUndoRecords(TAbstractFeatureSetLookup& aLookup, TStream& aStream) {
  aLookup.LoadFilterClass(aStream);
  TFeatureSetLookupSubList& subTables = aLookup.SubTables();
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Undo/Redo stream error: %d subtable records", {count}));
  for (int32_t n = 0; n < count; ++n) {
    const int32_t index = ReadInteger(aStream);
    const bool whole = ReadByte(aStream) == 1;
    // An index equal to the count is allowed only for a subtable to be inserted; one restored in
    // place must already exist.
    if (index < 0 || index > subTables.Count() || (!whole && index == subTables.Count()))
      throw Exception(Format("Undo/Redo stream error: Chain index out of bounds (%d)", {index}));
    TAbstractFeatureSetLookupSub* sub = nullptr;
    if (whole) {
      std::unique_ptr<TAbstractFeatureSetLookupSub> created = aLookup.CreateSubTable();
      sub = created.get();
      subTables.Insert(index, created.release());
    } else {
      sub = subTables.Get(index);
    }
    sub->LoadFromUndoStream(aStream);
  }
  // Done once after all subtables are back, because records read from a stream know their lookups
  // only by index.
  subTables.ResolveLookupReferences(nullptr);
}

// Saves only subtables with flags set, so CalculateDeletionFlags must have run and nothing may
// have been deleted yet. One flagged ccfDelete will be removed by DeleteMarkedGlyphs and is
// therefore stored to be created again.
void TAbstractContextBaseLookup::SaveToUndoStream(TStream& aStream) const {
  WriteContextUndoRecords(*this, aStream, [](const TAbstractFeatureSetLookupSub& aSub) {
    const auto* context = dynamic_cast<const TAbstractContextBaseLookupSub*>(&aSub);
    if (!context || context->Flags().Empty()) return -1;
    return context->Flags().Contains(TContextFlag::ccfDelete) ? 1 : 0;
  });
}

void TAbstractContextBaseLookup::LoadFromUndoStream(TStream& aStream) { ReadContextUndoRecords(*this, aStream); }

// ---- applying to a script segment -------------------------------------------------------

namespace {

// Restores a segment value when the scope ends, also on an exception.
class TSegmentDepthScope {
public:
  explicit TSegmentDepthScope(TScriptSegment& aSegment) : fSegment(aSegment) { fSegment.SetDepth(fSegment.Depth() + 1); }
  ~TSegmentDepthScope() { fSegment.SetDepth(fSegment.Depth() - 1); }
  TSegmentDepthScope(const TSegmentDepthScope&) = delete;
  TSegmentDepthScope& operator=(const TSegmentDepthScope&) = delete;

private:
  TScriptSegment& fSegment;
};

class TOperateRangeScope {
public:
  TOperateRangeScope(TScriptSegment& aSegment, int32_t aLength)
      : fSegment(aSegment), fSaved(aSegment.OperateRangeLength()) {
    fSegment.SetOperateRangeLength(aLength);
  }
  ~TOperateRangeScope() { fSegment.SetOperateRangeLength(fSaved); }
  TOperateRangeScope(const TOperateRangeScope&) = delete;
  TOperateRangeScope& operator=(const TOperateRangeScope&) = delete;

private:
  TScriptSegment& fSegment;
  int32_t fSaved;
};

// Pairs the begin and end entries of a rule in the trace, also when the rule returns early or
// throws. Without a trace it does nothing.
class TContextRuleNodeScope {
public:
  TContextRuleNodeScope(TOTLFDebugData* aTrace, const TAbstractFeatureSetObject* aRule, bool aReverse)
      : fTrace(aTrace) {
    if (!fTrace) return;
    if (aReverse) fTrace->StoreBeginContextRuleRev(aRule);
    else fTrace->StoreBeginContextRule(aRule);
  }
  ~TContextRuleNodeScope() {
    if (fTrace) fTrace->StoreEndContextRule();
  }
  TContextRuleNodeScope(const TContextRuleNodeScope&) = delete;
  TContextRuleNodeScope& operator=(const TContextRuleNodeScope&) = delete;

private:
  TOTLFDebugData* fTrace;
};

// ApplyRecords raises the depth before it compares, so from depth 0 the records of 99 nested rules
// run and the hundredth is refused.
constexpr int32_t kContextDepthLimit = 100;

}  // namespace

// Runs the record's lookup at one of the matched input positions and then corrects aPositions,
// which the rule's later records use. Returns whether the lookup applied. With aAtFirstInput the
// first input position is used instead of the stored sequence.
bool TContextSubstTable::ApplyToRun(TScriptSegment& aSegment, std::vector<int32_t>& aPositions,
                                    int32_t aOperateRange, int32_t aAlternateIndex, bool aAtFirstInput) const {
  if (aSegment.AtBreakPoint()) return false;
  // Nested lookups of an untrusted font may take long: the time limit holds
  // for each of them, not only for the outer lookup pass.
  if (aSegment.OutOfTime()) throw Exception("Shaping engine out of time");
  const int32_t sequence = aAtFirstInput ? 0 : fSequence;
  TOTLFDebugData* trace = aSegment.DebugData();
  const int32_t count = static_cast<int32_t>(aPositions.size());
  // Tested at each call and not once per rule, since an earlier record may have shortened
  // aPositions. An unresolved record ends here as well.
  if (sequence < 0 || sequence >= count || !fTable || !aSegment.ValidIndex(aPositions[size_t(sequence)])) {
    if (trace) {
      trace->StoreLookupDone();
      trace->StoreError(SafeFormat("%s - Sequence index out of bounds %d",
                                   {fTable ? fTable->DisplayName() : std::string(), sequence}));
    }
    return false;
  }
  if (trace) trace->StoreLookup(fTable, sequence);
  const int32_t before = aSegment.Count();
  bool applied = false;
  {
    // The nested lookup gets what is left of the input from its position on: with three input
    // glyphs and sequence 1 the range is 2. The old range comes back when the scope closes.
    TOperateRangeScope range(aSegment, aOperateRange - sequence);
    applied = fTable->ApplyToRun1255(aSegment, aPositions[size_t(sequence)], aAlternateIndex);
  }
  int32_t delta = aSegment.Count() - before;
  // Growth: positions 4, 5, 6 with sequence 1 and one glyph more become 4, 5, 6, 7, where 6 is the
  // added glyph and 7 the old last one. Shrinking: with sequence 0 and one glyph less they become
  // 4, 5, as the position after the first is dropped and the last moves down.
  if (delta == 0) return applied;
  // The segment grew or shrank at the position applied at: the input glyphs
  // after it move along, added glyphs join the input right after it.
  const size_t at = static_cast<size_t>(sequence);
  int32_t end = aPositions.back() + 1 + delta;
  // The nested lookup may have removed glyphs beyond this input. Only the loss inside it counts:
  // positions 4, 5 with sequence 1 and three glyphs less give an end of 3, so delta is cut from -3
  // to -1.
  if (end < aPositions[at]) {
    delta += aPositions[at] - end;
    end = aPositions[at];
  }
  size_t next = at + 1;
  if (delta < 0) {
    // No more positions can be dropped than follow the current one. Positions 4, 5, 9 with
    // sequence 0 and four glyphs less give max(-4, 1 - 3) = -2, which leaves 4 alone.
    delta = std::max<int32_t>(delta, static_cast<int32_t>(next) - count);
    next = static_cast<size_t>(static_cast<int32_t>(next) - delta);
  }
  // Copied before the resize, which cuts off or overwrites these entries.
  std::vector<int32_t> moved(aPositions.begin() + static_cast<std::ptrdiff_t>(next), aPositions.end());
  aPositions.resize(static_cast<size_t>(static_cast<int32_t>(next) + delta));
  for (size_t j = at + 1; j < aPositions.size(); ++j) aPositions[j] = aPositions[j - 1] + 1;
  for (int32_t p : moved) aPositions.push_back(p + delta);
  return applied;
}

// Runs the records in list order on one shared set of positions, so a later record's sequence
// refers to the input as the earlier ones left it. With aUntilApplied the first record that
// applies is the last one run. Returns whether at least one applied, and false when the nesting is
// too deep.
bool TContextRule::ApplyRecords(TScriptSegment& aSegment, std::vector<int32_t>& aPositions, int32_t aOperateRange,
                                int32_t aAlternateIndex, bool aUntilApplied, const std::string& aMatchText,
                                bool aDepthWarning, bool aAtFirstInput) {
  TSegmentDepthScope depth(aSegment);
  TOTLFDebugData* trace = aSegment.DebugData();
  if (aSegment.Depth() >= kContextDepthLimit) {
    if (trace && aDepthWarning) trace->StoreWarning("Context depth overrun. Be aware of infinite recursion.");
    return false;
  }
  if (trace) trace->StoreRuleMatch(SafeFormat("Match index %d :%s", {aPositions.empty() ? -1 : aPositions[0], aMatchText}));
  bool applied = false;
  for (TContextSubstTable* record : fSubstTables) {
    if (record->ApplyToRun(aSegment, aPositions, aOperateRange, aAlternateIndex, aAtFirstInput)) {
      applied = true;
      if (aUntilApplied) break;
    }
  }
  return applied;
}

// Returns true once the context matches, even if no record changes anything; the subtable then
// tries no further rule. A rule with context but without records can thus shield a sequence from
// the rules after it.
bool TContextRule::ApplyToRun(const TAbstractContextBaseLookupSub& aSub, TScriptSegment& aSegment, int32_t aIndex,
                              int32_t aAlternateIndex) {
  const TAbstractFeatureSetLookup* lookup = aSub.Parent();
  const uint16_t flags = lookup ? lookup->Flags() : 0;
  const TGlyphClass* filter = lookup ? lookup->FilterClass() : nullptr;
  const int32_t backCount = fBackTrack.Count();
  const int32_t inputCount = fInput.Count();
  const int32_t aheadCount = fLookAhead.Count();
  if (aSegment.AtBreakPoint()) return false;
  // Such a rule must not count as a match, or it would stop the walk without any effect.
  if (backCount == 0 && aheadCount == 0 && fSubstTables.Count() == 0) return false;
  // A cheap lower bound before any class is read: at index 2, two input and one lookahead glyph
  // need a segment of at least five. Ignored glyphs in between only raise the need, and the walks
  // below find that out.
  if (inputCount == 0 || aIndex < backCount || aIndex + inputCount + aheadCount > aSegment.Count()) return false;
  // A nested rule matches against the whole run from its position, also
  // past the input of the rule that called it.
  if (aSegment.IgnoreGlyph(aIndex, flags, filter)) return false;

  if (!fInput.ClassContainsGlyph(0, &aSub.InputExcl(), aSegment.Items(aIndex)->Glyph())) return false;
  int32_t p = aIndex;
  // Walks away from the input, so backtrack entry 0 is the glyph nearest to it. Glyphs ignored
  // under the lookup's flags and filter class are stepped over, and a negative position means that
  // the segment has ended.
  for (int32_t k = 0; k < backCount; ++k) {
    p = aSegment.GetPrevCompGlyph(p, flags, filter);
    if (p < 0 || !fBackTrack.ClassContainsGlyph(k, &aSub.BackTrackExcl(), aSegment.Items(p)->Glyph())) return false;
  }
  std::vector<int32_t> positions;
  positions.reserve(static_cast<size_t>(inputCount));
  positions.push_back(aIndex);
  // Back to the first input glyph, as the backtrack walk moved p. The lookahead further down goes
  // on from the last input glyph instead.
  p = aIndex;
  for (int32_t k = 1; k < inputCount; ++k) {
    p = aSegment.GetNextCompGlyph(p, flags, filter);
    if (p < 0 || !fInput.ClassContainsGlyph(k, &aSub.InputExcl(), aSegment.Items(p)->Glyph())) return false;
    positions.push_back(p);
  }
  for (int32_t k = 0; k < aheadCount; ++k) {
    p = aSegment.GetNextCompGlyph(p, flags, filter);
    if (p < 0 || !fLookAhead.ClassContainsGlyph(k, &aSub.LookAheadExcl(), aSegment.Items(p)->Glyph())) return false;
  }

  std::string text;
  // The walks are repeated for the trace text only, so an untraced run does not pay for it. It has
  // to happen before the records run, as they may replace the glyphs.
  if (aSegment.DebugData()) {
    if (backCount > 0) {
      text += " BackTrack:";
      p = aIndex;
      for (int32_t k = 0; k < backCount && (p = aSegment.GetPrevCompGlyph(p, flags, filter)) >= 0; ++k)
        text += " " + aSegment.Items(p)->GlyphName();
    }
    text += " Input: " + aSegment.Items(aIndex)->GlyphName();
    p = aIndex;
    for (int32_t k = 1; k < inputCount && (p = aSegment.GetNextCompGlyph(p, flags, filter)) >= 0; ++k)
      text += " " + aSegment.Items(p)->GlyphName();
    if (aheadCount > 0 && p >= 0) {
      text += " LookAhead:";
      for (int32_t k = 0; k < aheadCount && (p = aSegment.GetNextCompGlyph(p, flags, filter)) >= 0; ++k)
        text += " " + aSegment.Items(p)->GlyphName();
    }
  }
  ApplyRecords(aSegment, positions, inputCount, aAlternateIndex, false, text, true);
  return true;
}

// ---- the rules' quick test

struct TContextMatchIndex::TTable : TEditStamp {
  const TFontContainer* Font = nullptr;
  uint64_t IndexEpoch = 0;
  // Watched before the rules are read: an edit while building makes the
  // table stale at once.
  void Watch(const TKey& aKey) {
    TEditStamp::Watch(aKey.RuleCount);
    Font = aKey.Font;
    IndexEpoch = aKey.IndexEpoch;
  }
  bool Fresh(const TKey& aKey) const {
    return TEditStamp::Fresh(aKey.RuleCount) && Font == aKey.Font && IndexEpoch == aKey.IndexEpoch;
  }
  // With First 10, two input, one backtrack and one lookahead class, the input uses slots 10 and
  // 11, the backtrack 12 and the lookahead 13.
  struct TRule {
    int32_t Back = 0;
    int32_t Input = 0;
    int32_t Ahead = 0;
    // Its positions' sets: Slots [First, First + Input + Back + Ahead),
    // the input first, then the backtrack, then the lookahead.
    uint32_t First = 0;
    // Neither context nor records: the rule never applies.
    bool Never = false;
  };
  std::vector<TRule> Rules;
  // Stands in place of a set number where no reliable set exists. MayHold then answers true, and
  // the full rule test decides.
  static constexpr uint32_t kAsk = UINT32_MAX;
  std::vector<uint32_t> Slots;
  // The classes' glyphs.
  std::vector<TGlyphIndexBits> Sets;

  // False when the set of aSlot certainly lacks aGlyph: every glyph of a
  // set is the font's glyph at its index, and the font's indexes are in
  // step, so another glyph at a clear bit is none of them.
  [[gnu::always_inline]] bool MayHold(uint32_t aSlot, const TGlyphContainer* aGlyph) const {
    return aSlot == kAsk || Sets[aSlot].HasIndex(TGlyphIndexBits::IndexOf(aGlyph));
  }
};

TContextMatchIndex::TContextMatchIndex() = default;
// The cached tables are not copied; the copy builds its own when first asked.
TContextMatchIndex::TContextMatchIndex(const TContextMatchIndex&) {}
TContextMatchIndex::~TContextMatchIndex() = default;

// Returns null when there is no font or its glyph indexes are dirty, since the bit sets are
// addressed by index. The caller then has to try the rules without the quick test.
const TContextMatchIndex::TTable* TContextMatchIndex::Current(const TAbstractContextBaseLookupSub& aSub) const {
  const TFontContainer* font = aSub.FeatureSet() ? aSub.FeatureSet()->FontContainer() : nullptr;
  if (!font || font->DirtyGlyphIndexes()) return nullptr;
  const TKey key{aSub.Rules().Count(), font, font->IndexEpoch()};
  return &fTables.Current(key, [&](TTable& aTable) { Fill(aTable, aSub); });
}

// Fills the table from the rules as they stand. MayMatch uses the rule number as an index into
// Rules, so each rule needs its entry, null ones too, and the table must be empty at the start.
void TContextMatchIndex::Fill(TTable& aTable, const TAbstractContextBaseLookupSub& aSub) {
  TTable* table = &aTable;
  const TFontContainer* font = aTable.Font;
  const TContextRuleList& rules = aSub.Rules();
  const std::vector<TGlyphContainer*>& glyphs = font->List();
  std::unordered_map<const TGlyphClass*, uint32_t> setOf;
  const auto slotOf = [&](const TGlyphClass* aClass) -> uint32_t {
    if (!aClass || aClass->Source() == TGlyphClassSource::gcsSystem) return TTable::kAsk;
    if (const auto found = setOf.find(aClass); found != setOf.end()) return found->second;
    uint32_t slot = TTable::kAsk;
    TGlyphIndexBits bits;
    std::vector<const TGlyphContainer*> strays;
    bits.Build(aClass->Glyphs().Items(), glyphs, strays);
    // A glyph that does not sit at its own index in the font would be missing from the bits, and
    // the test could then reject a glyph that the class holds. One stray is enough to leave the
    // whole class to the full test.
    if (strays.empty()) {
      slot = static_cast<uint32_t>(table->Sets.size());
      table->Sets.push_back(std::move(bits));
    }
    // Classes without a set are remembered as well, so a class used at many positions is examined
    // once.
    setOf.emplace(aClass, slot);
    return slot;
  };
  table->Rules.reserve(static_cast<size_t>(rules.Count()));
  for (const TContextRule* rule : rules) {
    TTable::TRule& flat = table->Rules.emplace_back();
    if (!rule) {
      // Left to the rule walk as it stands.
      flat.Input = -1;
      continue;
    }
    flat.Back = rule->BackTrack().Count();
    flat.Input = rule->Input().Count();
    flat.Ahead = rule->LookAhead().Count();
    flat.Never = flat.Back == 0 && flat.Ahead == 0 && rule->SubstTables().Count() == 0;
    flat.First = static_cast<uint32_t>(table->Slots.size());
    for (const TGlyphClassReferenceList* list : {&rule->Input(), &rule->BackTrack(), &rule->LookAhead()})
      for (int32_t k = 0; k < list->Count(); ++k) table->Slots.push_back(slotOf(list->Get(k)));
  }
}

// False means that the rule cannot match here; true only means that it is worth trying. Exclusion
// lists are not looked at, the full test does that. The steps must stay in line with
// TContextRule::ApplyToRun: a condition loosened there but not here would make untraced runs lose
// matches that traced runs show.
bool TContextMatchIndex::MayMatch(const TTable& aTable, int32_t aRule, const TScriptSegment& aSegment, int32_t aIndex,
                                  uint16_t aFlags, const TGlyphClass* aFilter) {
  const TTable::TRule& rule = aTable.Rules[static_cast<size_t>(aRule)];
  if (rule.Input < 0) return true;
  // As the rule's own test, in its order; each step reads only the segment
  // and the table.
  if (rule.Never) return false;
  if (rule.Input == 0 || aIndex < rule.Back || aIndex + rule.Input + rule.Ahead > aSegment.Count()) return false;
  if (aSegment.IgnoreGlyph(aIndex, aFlags, aFilter)) return false;
  const uint32_t* input = aTable.Slots.data() + rule.First;
  const uint32_t* back = input + rule.Input;
  const uint32_t* ahead = back + rule.Back;
  if (!aTable.MayHold(input[0], aSegment.Items(aIndex)->Glyph())) return false;
  int32_t p = aIndex;
  for (int32_t k = 0; k < rule.Back; ++k) {
    p = aSegment.GetPrevCompGlyph(p, aFlags, aFilter);
    if (p < 0 || !aTable.MayHold(back[k], aSegment.Items(p)->Glyph())) return false;
  }
  p = aIndex;
  for (int32_t k = 1; k < rule.Input; ++k) {
    p = aSegment.GetNextCompGlyph(p, aFlags, aFilter);
    if (p < 0 || !aTable.MayHold(input[k], aSegment.Items(p)->Glyph())) return false;
  }
  for (int32_t k = 0; k < rule.Ahead; ++k) {
    p = aSegment.GetNextCompGlyph(p, aFlags, aFilter);
    if (p < 0 || !aTable.MayHold(ahead[k], aSegment.Items(p)->Glyph())) return false;
  }
  return true;
}

// ---- the subtable's rule walk

const TGlyphRuleIndex::TTable& TAbstractContextBaseLookupSub::RuleIndex() const {
  return fRuleIndex.Current(fRules->Count(), [this](int32_t aRule) {
    const TContextRule* rule = fRules->Get(aRule);
    if (rule->Input().Count() == 0) return TGlyphRuleIndex::TKey{};
    const TGlyphClass* first = rule->Input().Get(0);
    if (!first) return TGlyphRuleIndex::TKey{nullptr, true};
    if (first->Source() == TGlyphClassSource::gcsSystem) return TGlyphRuleIndex::TKey{nullptr, false, false, true};
    return TGlyphRuleIndex::TKey{first};
  });
}

// Tries the rules in list order at aIndex and stops at the first that matches, so the order of the
// rules is part of their meaning. The result tells that a rule matched, not that a glyph changed.
bool TAbstractContextBaseLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  if (aSegment.AtBreakPoint()) return false;
  // Untraced, a rule the quick test rejects is not tried (a traced run
  // shows every attempt).
  const TContextMatchIndex::TTable* quick = aSegment.DebugData() ? nullptr : fMatchIndex.Current(*this);
  const TAbstractFeatureSetLookup* lookup = Parent();
  const uint16_t flags = lookup ? lookup->Flags() : 0;
  const TGlyphClass* filter = lookup ? lookup->FilterClass() : nullptr;
  const auto apply = [&](int32_t aRule) {
    if (quick && !TContextMatchIndex::MayMatch(*quick, aRule, aSegment, aIndex, flags, filter)) return false;
    TContextRule* rule = fRules->Get(aRule);
    TContextRuleNodeScope node(aSegment.DebugData(), rule, false);
    return rule->ApplyToRun(*this, aSegment, aIndex, aAlternateIndex);
  };
  // Only the rules whose first input class may hold the glyph are tried
  // (class 0 may hold any).
  if (aSegment.ValidIndex(aIndex)) {
    const TGlyphRuleIndex::TTable& index = RuleIndex();
    if (TGlyphRuleIndex::TryInOrder(index, aSegment.Items(aIndex)->Glyph(), apply)) return true;
    // The rules from the barrier on are not chosen by glyph but tried one after another, following
    // the earlier ones to keep the list order.
    for (int32_t r = index.Barrier; r < fRules->Count(); ++r)
      if (apply(r)) return true;
    return false;
  }
  // Without a valid position there is no glyph to choose rules by. Each rule is asked and its own
  // bounds test turns the position down, so a trace still shows the attempts.
  for (int32_t r = 0; r < fRules->Count(); ++r)
    if (apply(r)) return true;
  return false;
}

}  // namespace vc

// ---- explorer ------------------------------------------------------------------------

namespace vc {

// Adds a leaf for each rule that contains the glyph or refers to the class; a null argument
// switches its test off. The tests are independent, so a rule that meets both gets two leaves.
void TAbstractContextBaseLookupSub::BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph,
                                                  TGlyphClass* aClass) {
  for (TContextRule* rule : *fRules) {
    if (aGlyph && (rule->BackTrack().ContainsGlyph(aGlyph) || rule->Input().ContainsGlyph(aGlyph) ||
                   rule->LookAhead().ContainsGlyph(aGlyph)))
      aGroup.AddLeaf<TOTLFExplorerContextRule>()->fContextRule = rule;
    if (aClass && rule->ReferencesClass(aClass)) aGroup.AddLeaf<TOTLFExplorerContextRule>()->fContextRule = rule;
  }
}

}  // namespace vc
