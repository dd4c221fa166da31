// The active-lookup record of the feature-file parser.

#include "featurelang/fea/fea_active_lookup.h"

#include "featurelang/framework/otlf_compiler_utils.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/otlf_featureset_lookups.h"

namespace vc {

namespace {

// The hash folds in the glyphs' addresses one by one, so their order counts. aSeed lets InputHash
// chain several classes into one value.
size_t ContentHash(const TGlyphClass& aClass, size_t aSeed = 0) {
  size_t hash = aSeed ^ 0x9E3779B97F4A7C15ull;
  const TGlyphContainerList& glyphs = aClass.Glyphs();
  for (int32_t i = 0; i < glyphs.Count(); ++i)
    hash = (hash ^ std::hash<const void*>{}(glyphs[i])) * 0x100000001B3ull;
  return hash;
}

// Starting from the class count and passing each result on as the next seed makes both the number
// and the order of the input classes count. A null class has no glyphs to read and takes a fixed
// mixing step.
size_t InputHash(const TGSUBSimpleItem& aItem) {
  size_t hash = static_cast<size_t>(aItem.Input().Count());
  for (int32_t i = 0; i < aItem.Input().Count(); ++i)
    hash = aItem.Input()[i] ? ContentHash(*aItem.Input()[i], hash) : hash * 31 + 7;
  return hash;
}

}  // namespace

void TFEAClassIndex::Clear() {
  fEntries.clear();
  fByContent.clear();
  fByGlyph.clear();
}

int32_t TFEAClassIndex::Find(const TGlyphClass& aClass) const {
  // Equal hashes only nominate candidates; Matches decides, so a collision cannot merge two
  // different classes.
  const auto range = fByContent.equal_range(ContentHash(aClass));
  for (auto it = range.first; it != range.second; ++it)
    if (fEntries[static_cast<size_t>(it->second)].Class->Matches(aClass)) return it->second;
  return -1;
}

// Known content keeps its id and first item, and aItem is then ignored: for items 0 [a], 1 [b], 2
// [a] the third call returns id 0 and adds nothing. The entry holds the address of aClass, not a
// copy, so the class must live as long as it is indexed.
int32_t TFEAClassIndex::Add(const TGlyphClass& aClass, int32_t aItem) {
  const int32_t found = Find(aClass);
  if (found >= 0) return found;
  const auto id = static_cast<int32_t>(fEntries.size());
  fEntries.push_back({&aClass, aItem});
  fByContent.emplace(ContentHash(aClass), id);
  const TGlyphContainerList& glyphs = aClass.Glyphs();
  for (int32_t i = 0; i < glyphs.Count(); ++i) {
    std::vector<int32_t>& ids = fByGlyph[glyphs[i]];
    // Ids are handed out in rising order, so a glyph repeated in this class can only meet its own
    // id at the back: [a b a] lists the id once under a.
    if (ids.empty() || ids.back() != id) ids.push_back(id);
  }
  return id;
}

// The id of the same content is set aside first, since an identical class is no overlap. For items
// 0 [a b] and 1 [b c], asking with [b c] skips id 1 under b, finds id 0 there and answers 0.
int32_t TFEAClassIndex::FirstOverlap(const TGlyphClass& aClass) const {
  const int32_t same = Find(aClass);
  int32_t best = -1;
  const TGlyphContainerList& glyphs = aClass.Glyphs();
  for (int32_t i = 0; i < glyphs.Count(); ++i) {
    const auto found = fByGlyph.find(glyphs[i]);
    if (found == fByGlyph.end()) continue;
    for (int32_t id : found->second) {
      if (id == same) continue;
      const int32_t item = FirstItem(id);
      if (best < 0 || item < best) best = item;
    }
  }
  return best;
}

// Resetting the subtable pointers is enough to retire the rule, single and pair indexes: the next
// update sees another address and empties their maps and counts itself.
void TActiveLookupData::Clear() {
  fLookupToken = nullptr;
  fLookupLabel.clear();
  fLastSubtableToken = nullptr;
  fLookup = nullptr;
  fLookupSub = nullptr;
  fLookupItemType = TGSUBSimpleItemType::sitInvalid;
  fIndexedSub = nullptr;
  fSingleSub = nullptr;
  fPairSub = nullptr;
  fClassLists.clear();
}

void TActiveLookupData::AddUniqueClass(TGlyphClassReferenceList& aList, TGlyphClass* aClass) {
  TClassListIndex& index = fClassLists[&aList];
  // Membership goes by address, so two classes with equal glyphs both get in. A differing count
  // means the list changed elsewhere: with 3 recorded and 4 present, the set is refilled from all
  // 4. A change that keeps the count is not noticed.
  if (index.Count != aList.Count()) {
    index.Classes.clear();
    for (int32_t i = 0; i < aList.Count(); ++i) index.Classes.insert(aList[i]);
  }
  if (index.Classes.insert(aClass).second) aList.Add(aClass);
  index.Count = aList.Count();
}

void TActiveLookupData::DeleteLastSub() {
  if (!Available() || fLookup->SubTables().Count() == 0) return;
  TFeatureSetLookupSubList& subs = fLookup->SubTables();
  if (fIndexedSub == subs[subs.Count() - 1]) fIndexedSub = nullptr;
  // These sets are keyed by the address of a list; they are refilled from the lists at the next
  // use.
  fClassLists.clear();
  subs.Delete(subs.Count() - 1);
  // With no subtable left this is null while fLookup stays set, so Available() still answers true.
  fLookupSub = subs.Count() ? subs[subs.Count() - 1] : nullptr;
}

// Casting a null fLookupSub gives null, so this and the accessors below answer null both when no
// subtable is current and when it is of another kind.
TGPOSSingleLookupSub* TActiveLookupData::LookupSingle() const {
  return dynamic_cast<TGPOSSingleLookupSub*>(fLookupSub);
}
TGPOSPairLookupSub* TActiveLookupData::LookupPair() const { return dynamic_cast<TGPOSPairLookupSub*>(fLookupSub); }
TGPOSCursiveLookupSub* TActiveLookupData::LookupCursive() const {
  return dynamic_cast<TGPOSCursiveLookupSub*>(fLookupSub);
}
TGPOSMarkToXXXLookupSub* TActiveLookupData::LookupMarkTo() const {
  // Checking the lookup as well is what permits the static_cast in OfMarkType: a subtable returned
  // from here implies a lookup of that class.
  if (!dynamic_cast<TGPOSMarkToXXXLookup*>(fLookup)) return nullptr;
  return dynamic_cast<TGPOSMarkToXXXLookupSub*>(fLookupSub);
}

namespace {

TGPOSMarkToXXXLookupSub* OfMarkType(TGPOSMarkToXXXLookupSub* aSub, TAbstractFeatureSetLookup* aLookup,
                                    TMarkType aType) {
  return aSub && static_cast<TGPOSMarkToXXXLookup*>(aLookup)->MarkType() == aType ? aSub : nullptr;
}

}  // namespace

TGPOSMarkToXXXLookupSub* TActiveLookupData::LookupMarkToBase() const {
  return OfMarkType(LookupMarkTo(), fLookup, TMarkType::mtMarkToBase);
}
TGPOSMarkToXXXLookupSub* TActiveLookupData::LookupMarkToMark() const {
  return OfMarkType(LookupMarkTo(), fLookup, TMarkType::mtMarkToMark);
}
TGPOSMarkToXXXLookupSub* TActiveLookupData::LookupMarkToLigature() const {
  return OfMarkType(LookupMarkTo(), fLookup, TMarkType::mtMarkToLigature);
}
TAbstractGSUBSimpleLookupSub* TActiveLookupData::LookupSimple() const {
  return dynamic_cast<TAbstractGSUBSimpleLookupSub*>(fLookupSub);
}
TAbstractContextBaseLookupSub* TActiveLookupData::LookupContext() const {
  return dynamic_cast<TAbstractContextBaseLookupSub*>(fLookupSub);
}
TGSUBRevChainingContextLookupSub* TActiveLookupData::LookupReverseContext() const {
  return dynamic_cast<TGSUBRevChainingContextLookupSub*>(fLookupSub);
}

bool TActiveLookupData::IsLookupContextGSUB() const {
  const auto* context = dynamic_cast<const TCompilerLookupContext*>(fLookup);
  return context && context->IsGSUB();
}

bool TActiveLookupData::IsLookupContextGPOS() const {
  const auto* context = dynamic_cast<const TCompilerLookupContext*>(fLookup);
  return context && context->IsGPOS();
}

void TActiveLookupData::UpdateSimpleIndex(const TAbstractGSUBSimpleLookupSub& aSub) {
  // Indexing resumes where the last call stopped: with 5 rules indexed and 8 present, positions 5
  // to 7 are added. Another subtable, or fewer rules than indexed, starts again from 0.
  if (fIndexedSub != &aSub || fIndexedCount > aSub.Items().Count()) {
    fIndexedSub = &aSub;
    fIndexedCount = 0;
    fFirstInputIndex.clear();
    fInputIndex.clear();
  }
  for (; fIndexedCount < aSub.Items().Count(); ++fIndexedCount) {
    const TGSUBSimpleItem& rule = *aSub.Items()[fIndexedCount];
    fInputIndex.emplace(InputHash(rule), fIndexedCount);
    // Such a rule is still reachable through the input hash but has no glyph to be listed under.
    if (rule.Input().Count() == 0 || !rule.Input()[0]) continue;
    const TGlyphClass& first = *rule.Input()[0];
    for (int32_t g = 0; g < first.Glyphs().Count(); ++g) {
      std::vector<int32_t>& rules = fFirstInputIndex[first.Glyphs()[g]];
      if (rules.empty() || rules.back() != fIndexedCount) rules.push_back(fIndexedCount);
    }
  }
}

TEntryFitValue TActiveLookupData::HasSimpleInputConflict(const TGSUBSimpleItem& aEntry) {
  TAbstractGSUBSimpleLookupSub* sub = LookupSimple();
  if (!sub) return TEntryFitValue::fvAllow;
  const TGSUBSimpleList& rules = sub->Items();
  auto decide = [&](const TGSUBSimpleItem& aRule, TEntryFitValue& aResult) {
    const int32_t positions = aRule.Input().Count();
    // A rule longer than the entry has no say: f f i does not stand against the entry f f.
    if (positions > aEntry.Input().Count()) return false;
    int32_t count = 0;
    // Counts the leading positions whose rule class covers the entry's. Against the rule [f g] i,
    // the entry f l reaches 1 of 2 and is refused; f i reaches both, and then the outputs decide.
    while (count < positions && aRule.Input()[count] && aEntry.Input()[count] &&
           aRule.Input()[count]->Contains(*aEntry.Input()[count]))
      ++count;
    if (count == 0) return false;
    if (count < positions) aResult = TEntryFitValue::fvRefuse;
    else aResult = aRule.Output().Matches(aEntry.Output()) ? TEntryFitValue::fvDuplicate : TEntryFitValue::fvRefuse;
    return true;
  };
  TEntryFitValue result = TEntryFitValue::fvAllow;
  const TGlyphClass* first = aEntry.Input().Count() ? aEntry.Input()[0] : nullptr;
  if (!first || first->Glyphs().Count() == 0) {
    // An empty first class is held by every rule's: no index helps.
    for (int32_t i = 0; i < rules.Count(); ++i)
      if (decide(*rules[i], result)) return result;
    return TEntryFitValue::fvAllow;
  }
  // A rule that counts holds all of the entry's first class, so also its
  // first glyph.
  UpdateSimpleIndex(*sub);
  // Positions rise within each list, so the first rule to decide is the same one a scan of all
  // rules would meet. decide must still run, as the list vouches for one glyph only.
  const auto found = fFirstInputIndex.find(first->Glyphs()[0]);
  if (found == fFirstInputIndex.end()) return TEntryFitValue::fvAllow;
  for (int32_t index : found->second)
    if (decide(*rules[index], result)) return result;
  return TEntryFitValue::fvAllow;
}

TEntryFitValue TActiveLookupData::HasMarkToConflict(const TGlyphClass& aMark) const {
  const TGPOSMarkToXXXLookupSub* sub = LookupMarkTo();
  if (!sub) return TEntryFitValue::fvAllow;
  const TGlyphClassReferenceList& marks = sub->Marks();
  for (int32_t i = 0; i < marks.Count(); ++i) {
    const TGlyphClass* mark = marks[i];
    if (!mark) continue;
    // Equality is tested before overlap, but list order comes first: with marks [a b] then [a],
    // asking for [a] is refused at the first and never reaches the exact match.
    if (mark->Matches(aMark)) return TEntryFitValue::fvDuplicate;
    if (mark->OverlapsWith(aMark)) return TEntryFitValue::fvRefuse;
  }
  return TEntryFitValue::fvAllow;
}

bool TActiveLookupData::HasSameInput(const TGSUBSimpleItem& aEntry) {
  TAbstractGSUBSimpleLookupSub* sub = LookupSimple();
  if (!sub) return false;
  UpdateSimpleIndex(*sub);
  const auto range = fInputIndex.equal_range(InputHash(aEntry));
  for (auto it = range.first; it != range.second; ++it)
    if (sub->Items()[it->second]->MatchesInput(aEntry)) return true;
  return false;
}

void TActiveLookupData::UpdateSingleIndex(const TGPOSSingleLookupSub& aSub) {
  if (fSingleSub != &aSub || fSingleCount > aSub.Items().Count()) {
    fSingleSub = &aSub;
    fSingleCount = 0;
    fSingleClasses.Clear();
  }
  // An item without a class is counted though not indexed, so the stored number stays the item's
  // position in the subtable.
  for (; fSingleCount < aSub.Items().Count(); ++fSingleCount)
    if (const TGlyphClass* glyphClass = aSub.Items()[fSingleCount]->GlyphClass())
      fSingleClasses.Add(*glyphClass, fSingleCount);
}

int32_t TActiveLookupData::FindSingle(const TGlyphClass& aClass) {
  TGPOSSingleLookupSub* sub = LookupSingle();
  if (!sub) return -1;
  UpdateSingleIndex(*sub);
  const int32_t id = fSingleClasses.Find(aClass);
  // Ids number distinct classes, not items: with items [a], [b], [a], [c], the class [c] has id 2
  // but first item 3.
  return id < 0 ? -1 : fSingleClasses.FirstItem(id);
}

int32_t TActiveLookupData::FirstSingleOverlap(const TGlyphClass& aClass) {
  TGPOSSingleLookupSub* sub = LookupSingle();
  if (!sub) return -1;
  UpdateSingleIndex(*sub);
  return fSingleClasses.FirstOverlap(aClass);
}

void TActiveLookupData::UpdatePairIndex(const TGPOSPairLookupSub& aSub) {
  if (fPairSub != &aSub || fPairCount > aSub.Items().Count()) {
    fPairSub = &aSub;
    fPairCount = 0;
    fPairFirsts.Clear();
    fPairSeconds.Clear();
    fPairsByIds.clear();
  }
  for (; fPairCount < aSub.Items().Count(); ++fPairCount) {
    const TGPOSPair& pair = *aSub.Items()[fPairCount];
    if (!pair.ClassFirst() || !pair.ClassSecond()) continue;
    const int32_t first = fPairFirsts.Add(*pair.ClassFirst(), fPairCount);
    const int32_t second = fPairSeconds.Add(*pair.ClassSecond(), fPairCount);
    // The first id fills the upper 32 bits and the second the lower: ids 2 and 5 give
    // 0x0000000200000005. emplace leaves an existing key alone, so the earliest of equal pairs
    // stays.
    fPairsByIds.emplace((uint64_t(uint32_t(first)) << 32) | uint32_t(second), fPairCount);
  }
}

int32_t TActiveLookupData::FindPair(const TGlyphClass& aFirst, const TGlyphClass& aSecond) {
  TGPOSPairLookupSub* sub = LookupPair();
  if (!sub) return -1;
  UpdatePairIndex(*sub);
  const int32_t first = fPairFirsts.Find(aFirst);
  const int32_t second = first < 0 ? -1 : fPairSeconds.Find(aSecond);
  if (second < 0) return -1;
  // Both classes can be known without forming a pair: after (A, V) and (T, o), the query (A, o)
  // has ids 0 and 1 but no entry, so the answer is -1.
  const auto found = fPairsByIds.find((uint64_t(uint32_t(first)) << 32) | uint32_t(second));
  return found == fPairsByIds.end() ? -1 : found->second;
}

int32_t TActiveLookupData::FirstPairOverlap(const TGlyphClass& aClass, bool aSecond) {
  TGPOSPairLookupSub* sub = LookupPair();
  if (!sub) return -1;
  UpdatePairIndex(*sub);
  return (aSecond ? fPairSeconds : fPairFirsts).FirstOverlap(aClass);
}

}  // namespace vc
