/*
 * Keeps the feature set's lookups named, copied, loaded and saved, and passes model-wide
 * operations on to each lookup or its subtables. Nested lookup references are resolved only after
 * the whole list is filled, because a lookup may refer to one that comes later. The reference
 * lists hold pointers into the feature set's lookup list and translate between sets or from a
 * stream by position. The lookup list therefore has to be filled, and the ids of a source set
 * current, before references are assigned or loaded.
 */
#include "layout/otlf_featureset_lookuplist.h"

#include <algorithm>
#include <unordered_map>

#include "fontdata/font_stream_helpers.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_helpers.h"
#include "layout/otlf_lookup_classes.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

// ---- TFeatureSetLookupList -----------------------------------------------------

TAbstractFeatureSetLookup* TFeatureSetLookupList::FindByName(const std::string& aName) const {
  for (auto* lookup : fItems)
    if (lookup->Name() == aName) return lookup;
  return nullptr;
}

bool TFeatureSetLookupList::HasUniqueName(const TAbstractFeatureSetLookup* aLookup) const {
  // Looser than FindByName, which compares exactly: "Kern " and "kern" clash here, while
  // FindByName tells them apart. An empty name counts as not unique, which makes ForceUniqueName
  // generate one.
  const std::string name = Trim(aLookup->Name());
  if (name.empty()) return false;
  for (const auto* lookup : fItems)
    if (lookup != aLookup && SameTextAscii(Trim(lookup->Name()), name)) return false;
  return true;
}

void TFeatureSetLookupList::InitForFirstUse(TAbstractFeatureSetLookup* aLookup) {
  ForceUniqueName(aLookup, true);
  auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(aLookup->AddSubTable());
  // The cast gives null for a subtable that is not a context one; such a lookup is ready without a
  // rule.
  if (!context) return;
  // The rule is added before the naming call so that there is a rule to name.
  context->Rules().Add(new TContextRule(fFeatureSet));
  context->CreatePrettyRuleNames(false);
}

void TFeatureSetLookupList::ForceUniqueName(TAbstractFeatureSetLookup* aLookup, bool aUseTypeName) {
  // Taken before the loop renames anything, so suffixes do not pile up: a clashing "kern" tries
  // "kern_1", then "kern_2", not "kern_1_2".
  const std::string original = aLookup->Name();
  const std::string typeName = LookupTypeToString(aLookup->GetLookupKind());
  // The test runs before the first rename, so a unique name is kept. The loop ends because each k
  // gives a different name and the list has a finite number of other names to clash with.
  for (int32_t k = 1; !HasUniqueName(aLookup); ++k)
    aLookup->SetName(aUseTypeName ? Format("%s%d", {typeName, k}) : Format("%s_%d", {original, k}));
}

void TFeatureSetLookupList::CreatePrettyNames(bool aForce) {
  TLookupNamingCounter counter;
  for (auto* lookup : fItems) {
    // Counted for named lookups too, so the number is the lookup's place among its kind. If the
    // second of three lookups of one kind is unnamed, it gets 2.
    const int32_t number = counter.IncGetCount(lookup);
    if (aForce || Trim(lookup->Name()).empty())
      lookup->SetName(Format("%s%d", {LookupTypeToString(lookup->GetLookupKind()), number}));
    lookup->CreatePrettySubTableNames(aForce);
  }
}

void TFeatureSetLookupList::ForceValidNames() {
  for (auto* lookup : fItems) lookup->ForceValidName();
  // Runs second so that names left empty by then are filled in.
  CreatePrettyNames(false);
}

void TFeatureSetLookupList::Assign(const TFeatureSetLookupList& aSource) {
  // Without this test, Clear would empty the source before it is copied.
  if (&aSource == this) return;
  Clear();
  for (const auto* source : aSource.fItems) {
    std::unique_ptr<TAbstractFeatureSetLookup> lookup = LookupClassOfKind(source->GetLookupKind())(fFeatureSet);
    TAbstractFeatureSetLookup* added = lookup.get();
    // The list takes the pointer before the contents are copied; added keeps access to it after
    // release.
    Add(lookup.release());
    added->Assign(source);
  }
  // Ids are renumbered before references are resolved, and both wait for the end of the loop so
  // that references to later lookups find their target.
  RebuildIds();
  ResolveLookupReferences(nullptr);
}

void TFeatureSetLookupList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  Clear();
  // The count is tested against the stream before any lookup is made: a count of 10 needs at least
  // 120 remaining bytes. The 64-bit product cannot overflow.
  const int32_t count = ReadInteger(aStream);
  // A lookup holds at least its kind and name and comment counts.
  if (count < 0 || int64_t{count} * 12 > aStream.Remaining())
    throw EReadException(Format("Invalid lookup count (%d)", {count}));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t kind = ReadInteger(aStream);
    // The range is tested before the value is cast to TLookupKind. The message shows the low byte
    // only, so 300 is reported as 44.
    if (kind < 0 || kind > 255) throw EFeatureSetException(Format("Unsupported Lookup type \"%d\"", {kind & 0xFF}));
    std::unique_ptr<TAbstractFeatureSetLookup> lookup = LookupClassOfKind(static_cast<TLookupKind>(kind))(fFeatureSet);
    TAbstractFeatureSetLookup* added = lookup.get();
    // Added before its payload is read, so if reading the payload throws, this lookup stays in the
    // list as well.
    Add(lookup.release());
    added->LoadFromProjectStreamVL13(aStream, aVersion);
  }
  ResolveLookupReferences(nullptr);
}

void TFeatureSetLookupList::SaveToProjectStream(TStream& aStream) const {
  // Everything is written to memory first; if a lookup throws while saving, aStream has received
  // nothing.
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const auto* lookup : fItems) {
    WriteInteger(scratch, lookup->GetLookupKind());
    lookup->SaveToProjectStreamVL14(scratch);
  }
  scratch.SaveToStream(aStream);
}

int32_t TFeatureSetLookupList::GetMaxContext() const {
  int32_t result = 0;
  for (const auto* lookup : fItems) result = std::max(result, lookup->GetMaxContext());
  return result;
}

int32_t TFeatureSetLookupList::MarkGlyphFlags() {
  // A list may mix both kinds, hence two passes. Lookups with a RefCount of 0 are skipped, so the
  // references must have been counted before this call.
  int32_t total = 0;
  for (auto* lookup : fItems)
    if (lookup->RefCount() > 0 && lookup->IsGSUB()) total += lookup->MarkGlyphFlags();
  for (auto* lookup : fItems)
    if (lookup->RefCount() > 0 && lookup->IsGPOS()) total += lookup->MarkGlyphFlags();
  return total;
}

uint16_t TFeatureSetLookupList::UsedLookupFlags() const {
  // A bit is set when at least one lookup has it: flag words 1 and 8 give 9.
  uint16_t flags = 0;
  for (const auto* lookup : fItems) flags |= lookup->Flags();
  return flags;
}

// This and the similar methods below loop over the live list, so the lookup methods they call must
// not add lookups to it or remove them.
void TFeatureSetLookupList::AutoClass() {
  for (auto* lookup : fItems) lookup->AutoClass();
}
void TFeatureSetLookupList::BreakClass(TGlyphClass* aClass) {
  for (auto* lookup : fItems) lookup->BreakClass(aClass);
}
void TFeatureSetLookupList::CalculateDeletionFlags() {
  for (auto* lookup : fItems) lookup->CalculateDeletionFlags();
}
void TFeatureSetLookupList::RemoveClass(TGlyphClass* aClass) {
  for (auto* lookup : fItems) lookup->RemoveClass(aClass);
}
// Tells every lookup, aLookup included, to drop its references; the list's own entry is not taken
// out here.
void TFeatureSetLookupList::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  for (auto* lookup : fItems) lookup->RemoveLookup(aLookup);
}
void TFeatureSetLookupList::RemoveAnchorClass(TAnchorClass* aClass) {
  for (auto* lookup : fItems) lookup->RemoveAnchorClass(aClass);
}
void TFeatureSetLookupList::ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) {
  for (auto* lookup : fItems) lookup->ReplaceAnchorClass(aOld, aNew);
}
// The callers in this file pass nullptr, which resolves against the feature set's own list.
void TFeatureSetLookupList::ResolveLookupReferences(TFeatureSetLookupList* aList) {
  for (auto* lookup : fItems) lookup->ResolveLookupReferences(aList);
}
void TFeatureSetLookupList::ReferenceAnchors() {
  for (auto* lookup : fItems) lookup->ReferenceAnchors();
}
void TFeatureSetLookupList::ReferenceClasses(bool aIncludeSingle) {
  for (auto* lookup : fItems) lookup->ReferenceClasses(aIncludeSingle);
}
void TFeatureSetLookupList::ReferenceLookups(bool aIncludeRev) {
  for (auto* lookup : fItems) lookup->ReferenceLookups(aIncludeRev);
}
void TFeatureSetLookupList::RemoveInvalidItems() {
  for (auto* lookup : fItems) lookup->RemoveInvalidItems();
}
void TFeatureSetLookupList::SortItems() {
  for (auto* lookup : fItems) lookup->SortItems();
}
void TFeatureSetLookupList::SplitLargeSubTables() {
  for (auto* lookup : fItems) lookup->SplitLargeSubTables();
}
void TFeatureSetLookupList::PrepareForFontSave() {
  // One glyph-id table of the one-glyph classes for every lookup (made
  // again per subtable otherwise).
  TLookupsFastGlyphIdScope fast(*this);
  for (auto* lookup : fItems) lookup->PrepareForFontSave();
}
void TFeatureSetLookupList::Optimize() {
  for (auto* lookup : fItems) lookup->Optimize();
}
void TFeatureSetLookupList::DeleteEmptySubTables() {
  for (auto* lookup : fItems) lookup->RemoveEmptySubTables();
}
void TFeatureSetLookupList::DeleteEmptyLookups() {
  // Runs backwards because a deletion shifts only the positions after it, which were already
  // visited. A lookup holding nothing but empty subtables still has a count above 0, so
  // DeleteEmptySubTables has to run first for it to go.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Get(i)->SubTables().Count() == 0) fFeatureSet->DeleteLookup(Get(i));
}
// From here on the calls go to each lookup's subtable list directly.
void TFeatureSetLookupList::CheckRanges() {
  for (auto* lookup : fItems) lookup->SubTables().CheckRanges();
}
void TFeatureSetLookupList::ForceDefault(TFontMaster* aMaster) {
  for (auto* lookup : fItems) lookup->SubTables().ForceDefault(aMaster);
}
void TFeatureSetLookupList::ForceIntersections() {
  for (auto* lookup : fItems) lookup->SubTables().ForceIntersections();
}
void TFeatureSetLookupList::DeleteMaster(TFontMaster* aMaster) {
  for (auto* lookup : fItems) lookup->SubTables().DeleteMaster(aMaster);
}
void TFeatureSetLookupList::DeleteVarLayers() {
  for (auto* lookup : fItems) lookup->SubTables().DeleteVarLayers();
}

// ---- TFeatureSetLookupReferenceList ----------------------------------------------

void TFeatureSetLookupReferenceList::AssignByRef(const TFeatureSetObjectList<TAbstractFeatureSetLookup>& aSource) {
  if (&aSource == this) return;
  Clear();
  AppendByRef(aSource);
}

void TFeatureSetLookupReferenceList::AppendByRef(const TFeatureSetObjectList<TAbstractFeatureSetLookup>& aSource) {
  // The copy lets a list be appended to itself: A, B becomes A, B, A, B instead of looping over a
  // growing list.
  const std::vector<TAbstractFeatureSetLookup*> items = aSource.Items().ToVector();
  for (auto* lookup : items) Add(lookup);
}

void TFeatureSetLookupReferenceList::Assign(const TFeatureSetLookupReferenceList& aSource) {
  if (&aSource == this) return;
  const TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  std::vector<TAbstractFeatureSetLookup*> resolved;
  resolved.reserve(aSource.fItems.size());
  // The source's ids are used as positions in this set's list, so both sets must hold matching
  // lookups in the same order; id 3 picks the fourth lookup here. The references are replaced only
  // after all ids resolved, so an id out of bounds leaves them as they were.
  for (const auto* lookup : aSource.fItems) resolved.push_back(lookups.Get(lookup->Id234()));
  fItems = std::move(resolved);
}

TAbstractFeatureSetLookup* TFeatureSetLookupReferenceList::FindByName(const std::string& aName) const {
  for (auto* lookup : fItems)
    if (lookup->Name() == aName) return lookup;
  return nullptr;
}

bool TFeatureSetLookupReferenceList::ContainsLookupType(TLookupType aType) const {
  for (const auto* lookup : fItems)
    if (aType == TLookupType::ltGSUB ? lookup->IsGSUB() : lookup->IsGPOS()) return true;
  return false;
}

void TFeatureSetLookupReferenceList::ForceFeatureLookupOrder(const TFeatureSetLookupList& aLookups) {
  std::unordered_map<const TAbstractFeatureSetLookup*, int32_t> position;
  // Filled from the back so that the first position wins if a lookup occurs twice. The map spares
  // the sort a list search per comparison.
  for (int32_t i = aLookups.Count() - 1; i >= 0; --i) position[aLookups.Get(i)] = i;
  const auto at = [&](const TAbstractFeatureSetLookup* lookup) {
    const auto it = position.find(lookup);
    // -1 is below every real position, which puts unknown lookups in front.
    return it == position.end() ? -1 : it->second;
  };
  Sort([&](const TAbstractFeatureSetLookup* a, const TAbstractFeatureSetLookup* b) { return at(a) < at(b); });
}

void TFeatureSetLookupReferenceList::SortByType() {
  Sort([](const TAbstractFeatureSetLookup* a, const TAbstractFeatureSetLookup* b) {
    if (a->GetLookupKind() != b->GetLookupKind()) return a->GetLookupKind() < b->GetLookupKind();
    // Ids break ties within a kind, so they should be current when this runs.
    return a->Id234() < b->Id234();
  });
}

void TFeatureSetLookupReferenceList::ReferenceLookups(bool aIncludeRev) {
  for (auto* lookup : fItems) lookup->ReferenceLookups(aIncludeRev);
}

void TFeatureSetLookupReferenceList::LoadFromProjectStream(TStream& aStream, uint32_t) {
  const int32_t count = ReadInteger(aStream);
  // Each id takes 4 bytes, so a count of 10 needs 40 remaining bytes.
  if (count < 0 || int64_t{count} * 4 > aStream.Remaining())
    throw EReadException(Format("Invalid lookup reference count (%d)", {count}));
  const TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = ReadInteger(aStream);
    // Tested before Get so that a bad id is raised through the feature set with its value. The
    // set's lookups must be loaded before the references.
    if (!lookups.ValidIndex(id)) fFeatureSet->RaiseError("Lookup index out of bounds (%d)", {id});
    Add(lookups.Get(id));
  }
}

}  // namespace vc
