/*
 * Runs model operations, streaming and shaping for OpenType lookups by passing each request from a
 * lookup to its subtable list and from there to the subtables, whose overrides do the work on
 * rules. New subtables come from the lookup's own subtable class, so loading, assigning and
 * cloning build subtables that fit the lookup they land in. References to glyph classes travel
 * through streams as list positions, which is why the class list has to be numbered before a save
 * and in place before a load. Shaping walks a segment's glyphs, skips those at which no subtable
 * can start, and stops at the first subtable that applies.
 */
#include "layout/otlf_featureset_lookups.h"

#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/otlf_anchors.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_numbers.h"
#include "model/glyph_name_data.h"

namespace vc {

// ---- TAbstractFeatureSetLookupSub ----------------------------------------------

bool TAbstractFeatureSetLookupSub::IsGPOS() const { return fParent && fParent->IsGPOS(); }

// A subtable without a parent belongs to neither table, so both questions answer false for it.
bool TAbstractFeatureSetLookupSub::IsGSUB() const { return fParent && fParent->IsGSUB(); }

void TAbstractFeatureSetLookupSub::BreakReferencedClasses() {
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // The classes the subtable uses are logged while counted: in a font with
  // tens of thousands of one-glyph classes a subtable uses few, so neither
  // clearing nor scanning the whole list pays. The logged classes are
  // counted again from zero, so their counts are this subtable's alone.
  std::vector<TGlyphClass*> used;
  {
    // The log exists only inside this block, so it is gone before the counts below are touched.
    // The argument false asks the subtable to leave out one-glyph classes; the filter further down
    // still checks for them.
    TGlyphClassUseLog log(used);
    ReferenceClasses(false);
  }
  // Clearing and counting need two separate loops because a class may be logged more than once.
  // With A, B, A logged, the two passes leave A at 2 and B at 1; in a single loop the second A
  // would wipe the first count and leave A at 1.
  for (TGlyphClass* cls : used) cls->ClearReferences();
  // The qualified call runs the base class's Reference directly, whatever TGlyphClass itself does
  // when it is referenced.
  for (TGlyphClass* cls : used) cls->TAbstractFeatureSetObject::Reference();
  // Breaking adds one-glyph classes to the list: the candidates are taken
  // first, each once and in list order (only listed classes are broken).
  std::vector<TGlyphClass*> referenced;
  for (TGlyphClass* cls : used)
    if (!cls->IsSingleClass()) referenced.push_back(cls);
  // Sorting by address puts duplicates side by side for unique, and the binary_search in the
  // fallback below depends on this same order. The sort by id happens only in the other branch.
  std::sort(referenced.begin(), referenced.end());
  referenced.erase(std::unique(referenced.begin(), referenced.end()), referenced.end());
  // An id counts as current only when the list holds this very class at that position. In a list
  // of 5 classes, id 5 fails the range check, and id 3 fails when another class now stands at
  // position 3.
  const auto numbered = [&classes](const TGlyphClass* aClass) {
    const int32_t id = aClass->Id234();
    return id >= 0 && id < classes.Count() && classes.Get(id) == aClass;
  };
  // One stale id is enough to give up sorting by id for all candidates. The fallback scans the
  // whole list, which costs more but needs no ids, and it drops candidates that are not in the
  // list.
  if (std::all_of(referenced.begin(), referenced.end(), numbered)) {
    std::sort(referenced.begin(), referenced.end(),
              [](const TGlyphClass* a, const TGlyphClass* b) { return a->Id234() < b->Id234(); });
  } else {
    // Ids out of date: the list's own order.
    std::vector<TGlyphClass*> listed;
    for (TGlyphClass* cls : classes)
      if (std::binary_search(referenced.begin(), referenced.end(), cls)) listed.push_back(cls);
    referenced = std::move(listed);
  }
  // Count and size are tested at the moment of breaking, since the BreakClass calls for earlier
  // candidates have already run by then.
  for (TGlyphClass* cls : referenced)
    if (cls->RefCount() > 0 && !cls->IsSingleClass()) BreakClass(cls);
  SortItems();
}

std::string TAbstractFeatureSetLookupSub::GetDisplayName() const {
  const int32_t count = GetItemCount();
  if (count < 0) return fName;
  // A subtable named "liga" with 3 items shows as "liga (3)" when its kind defines no full count,
  // and as "liga (3/12)" when the full count is 12.
  const int32_t full = GetFullItemCount();
  if (full < 0) return Format("%s (%d)", {fName, count});
  return Format("%s (%d/%d)", {fName, count, full});
}

void TAbstractFeatureSetLookupSub::ClearInternalFlags(TMemoryStream&) { fInternalFlags = 0; }

void TAbstractFeatureSetLookupSub::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractFeatureSetObject::LoadFromProjectStreamVL13(aStream, aVersion);
  // Streams before version 10 have no flags word, so the subtable keeps the flags it already has.
  if (aVersion < 10) return;
  const TInternalLookupSubFlags flags = ReadWord(aStream);
  if (flags & ilsfHasExtraData) {
    const int32_t size = ReadInteger(aStream);
    // The size comes from the stream, so it is checked before the seek: a negative or oversized
    // count must not move the position.
    aStream.CheckRemaining(size);
    aStream.Seek(size, TSeekOrigin::soCurrent);
  }
  // Stored last, so a failure while skipping the extra data leaves the old flags in place.
  fInternalFlags = flags;
}

void TAbstractFeatureSetLookupSub::SaveToProjectStreamVL14(TStream& aStream) const {
  // ClearInternalFlags recomputes the flags a save carries; the object is
  // otherwise left as it is.
  auto* self = const_cast<TAbstractFeatureSetLookupSub*>(this);
  // The extra data goes into its own stream first because its size decides bit 0 and has to be
  // written ahead of the bytes. With 6 bytes of extra data the output is the flags word with bit 0
  // set, the integer 6, then the 6 bytes, which is the block the loader skips.
  TMemoryStream extra;
  self->ClearInternalFlags(extra);
  if (extra.Size() > 0) self->fInternalFlags |= ilsfHasExtraData;
  // The payload is assembled in memory and copied out in one step, so an exception while building
  // it leaves aStream without a partial record. The other scratch streams in these save methods
  // serve the same end.
  TMemoryStream scratch;
  TAbstractFeatureSetObject::SaveToProjectStreamVL14(scratch);
  WriteWord(scratch, fInternalFlags);
  if (extra.Size() > 0) {
    WriteInteger(scratch, extra.Size());
    extra.SaveToStream(scratch);
  }
  scratch.SaveToStream(aStream);
}

// ---- TFeatureSetLookupSubList ----------------------------------------------------

int32_t TFeatureSetLookupSubList::GetItemCount() const {
  int32_t total = 0;
  for (const auto* sub : fItems) total += sub->GetItemCount();
  return total;
}

int32_t TFeatureSetLookupSubList::MarkGlyphFlags() {
  int32_t total = 0;
  for (auto* sub : fItems) total += sub->MarkGlyphFlags();
  return total;
}

int32_t TFeatureSetLookupSubList::GetFullItemCount() const {
  if (fItems.empty()) return -1;
  int32_t total = 0;
  // The sum stops at the first subtable without a full count. Answers of 4, 6, -1, 5 give 10, the
  // final 5 being left out, while -1, 4 gives -1.
  for (size_t i = 0; i < fItems.size(); ++i) {
    const int32_t count = fItems[i]->GetFullItemCount();
    if (count == -1) return i == 0 ? -1 : total;
    total += count;
  }
  return total;
}

namespace {

// Asks aSource for the suggestions of aData's glyph alone; true when it
// added any.
template <typename TSource>
bool SuggestForOneGlyph(TSource& aSource, TGlyphNameData& aData) {
  // Builds a request set holding this one glyph, so single and bulk questions share the same
  // collecting code. The lookup has to be opened before collecting, and a glyph counts as answered
  // once the source has touched it.
  TGlyphNameRequests requests;
  requests.Add(aData);
  requests.BeginLookup(0);
  aSource.CollectSuggestedGlyphNameInfo(requests);
  return !requests.Touched().empty();
}

}  // namespace

bool TAbstractFeatureSetLookupSub::GetSuggestedGlyphNameInfo(TGlyphNameData& aData) {
  return SuggestForOneGlyph(*this, aData);
}

bool TFeatureSetLookupSubList::GetSuggestedGlyphNameInfo(TGlyphNameData& aData) {
  return SuggestForOneGlyph(*this, aData);
}

void TFeatureSetLookupSubList::CollectSuggestedGlyphNameInfo(TGlyphNameRequests& aRequests) {
  for (auto* sub : fItems) {
    // Marks the subtable boundary in the requests, which is what lets a glyph take its entries
    // from the first subtable producing it and ignore later ones.
    aRequests.BeginSubTable();
    sub->CollectSuggestedGlyphNameInfo(aRequests);
  }
}

int32_t TFeatureSetLookupSubList::GetMaxContext() const {
  int32_t result = 0;
  for (const auto* sub : fItems) result = std::max(result, sub->GetMaxContext());
  return result;
}

bool TFeatureSetLookupSubList::GetInputClass(int32_t aPosition, TGlyphClass* aClass) {
  // Glyphs that earlier subtables added to aClass stay there when a later one answers false, so a
  // caller should use the class only after true.
  for (auto* sub : fItems)
    if (!sub->GetInputClass(aPosition, aClass)) return false;
  return true;
}

bool TFeatureSetLookupSubList::Matches(const TFeatureSetLookupSubList& aOther) const {
  // Comparing the counts first keeps the index into aOther in range below. Order matters too:
  // equal subtables in a different order do not match.
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i]->Matches(*aOther.fItems[i])) return false;
  return true;
}

TAbstractFeatureSetLookupSub* TFeatureSetLookupSubList::FindByName(const std::string& aName) const {
  for (auto* sub : fItems)
    if (sub->Name() == aName) return sub;
  return nullptr;
}

void TFeatureSetLookupSubList::AssignVL14(const TFeatureSetLookupSubList& aSource) {
  // Assigning a list to itself has to stop here, since Clear would empty the source before it is
  // read.
  if (&aSource == this) return;
  Clear();
  for (const auto* source : aSource.fItems) {
    auto sub = fParent->CreateSubTable();
    // The content is assigned while the unique_ptr still owns the subtable, so a failed assignment
    // frees it and the list holds completed subtables only.
    sub->AssignVL14(*source);
    Add(sub.release());
  }
}

void TFeatureSetLookupSubList::RemoveEmptySubTables() {
  // Goes backwards because Delete moves later subtables down. With empty ones at positions 1 and
  // 2, a forward walk would delete 1, see the other slide into its place, and step past it.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (fItems[static_cast<size_t>(i)]->Empty()) Delete(i);
}

void TFeatureSetLookupSubList::PrepareForFontSave() {
  // With descending positions, a subtable that removes itself or inserts others behind it does not
  // shift the ones still to be visited.
  for (int32_t i = Count() - 1; i >= 0; --i) fItems[static_cast<size_t>(i)]->PrepareForFontSave();
}

void TFeatureSetLookupSubList::SplitLargeSubTables() {
  // Uses positions because an insertion would invalidate iterators. If the single subtable at 0
  // splits, the count becomes 2 and the new subtable at 1 is visited next. The walk ends because a
  // split moves at least one item and keeps at least one.
  for (int32_t i = 0; i < Count(); ++i) fItems[static_cast<size_t>(i)]->SplitLargeSubTable();
}

// The forwarding methods from here on iterate over fItems directly, so an override called through
// them must not add subtables to this list or remove them from it.
void TFeatureSetLookupSubList::ForceDefault(TFontMaster* aMaster) {
  for (auto* sub : fItems) sub->ForceDefault(aMaster);
}
void TFeatureSetLookupSubList::ForceIntersections() {
  for (auto* sub : fItems) sub->ForceIntersections();
}
void TFeatureSetLookupSubList::DeleteVarLayers() {
  for (auto* sub : fItems) sub->DeleteVarLayers();
}
void TFeatureSetLookupSubList::DeleteMaster(TFontMaster* aMaster) {
  for (auto* sub : fItems) sub->DeleteMaster(aMaster);
}
void TFeatureSetLookupSubList::BreakClass(TGlyphClass* aClass) {
  for (auto* sub : fItems) sub->BreakClass(aClass);
}
void TFeatureSetLookupSubList::RemoveClass(TGlyphClass* aClass) {
  for (auto* sub : fItems) sub->RemoveClass(aClass);
}
void TFeatureSetLookupSubList::BreakReferencedClasses() {
  for (auto* sub : fItems) sub->BreakReferencedClasses();
}
void TFeatureSetLookupSubList::AutoClass() {
  for (auto* sub : fItems) sub->AutoClass();
}
void TFeatureSetLookupSubList::CalculateDeletionFlags() {
  for (auto* sub : fItems) sub->CalculateDeletionFlags();
}
void TFeatureSetLookupSubList::ClearValues() {
  for (auto* sub : fItems) sub->ClearValues();
}
void TFeatureSetLookupSubList::DeleteMarkedGlyphs() {
  for (auto* sub : fItems) sub->DeleteMarkedGlyphs();
}
void TFeatureSetLookupSubList::CheckRanges() {
  for (auto* sub : fItems) sub->CheckRanges();
}
void TFeatureSetLookupSubList::RemoveInvalidItems() {
  for (auto* sub : fItems) sub->RemoveInvalidItems();
}
void TFeatureSetLookupSubList::ReferenceAnchors() {
  for (auto* sub : fItems) sub->ReferenceAnchors();
}
void TFeatureSetLookupSubList::ReferenceClasses(bool aIncludeSingle) {
  for (auto* sub : fItems) sub->ReferenceClasses(aIncludeSingle);
}
void TFeatureSetLookupSubList::ReferenceLookups(bool aIncludeRev) {
  for (auto* sub : fItems) sub->ReferenceLookups(aIncludeRev);
}
void TFeatureSetLookupSubList::ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) {
  for (auto* sub : fItems) sub->ReplaceAnchorClass(aOld, aNew);
}
void TFeatureSetLookupSubList::ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) {
  for (auto* sub : fItems) sub->ReplaceLookup(aOld, aNew);
}
void TFeatureSetLookupSubList::ResolveLookupReferences(TFeatureSetLookupList* aList) {
  for (auto* sub : fItems) sub->ResolveLookupReferences(aList);
}
void TFeatureSetLookupSubList::MoveCodepoints() {
  for (auto* sub : fItems) sub->MoveCodepoints();
}
void TFeatureSetLookupSubList::SortItems() {
  for (auto* sub : fItems) sub->SortItems();
}

void TFeatureSetLookupSubList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  Clear();
  // The count is checked before any subtable is created, by which time the old content is already
  // gone. With 20 bytes left, a count of 3 needs 24 and is refused. The product is taken in 64
  // bits because a count such as 600000000 times 8 does not fit in 32.
  const int32_t count = ReadInteger(aStream);
  // Every payload holds at least the two text counts.
  if (count < 0 || int64_t{count} * 8 > aStream.Remaining())
    throw EReadException(Format("Invalid subtable count (%d)", {count}));
  for (int32_t i = 0; i < count; ++i) {
    auto sub = fParent->CreateSubTable();
    // A subtable joins the list only after its payload has been read; one that fails is freed by
    // its unique_ptr.
    sub->LoadFromProjectStreamVL13(aStream, aVersion);
    Add(sub.release());
  }
}

void TFeatureSetLookupSubList::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const auto* sub : fItems) sub->SaveToProjectStreamVL14(scratch);
  scratch.SaveToStream(aStream);
}

void TFeatureSetLookupSubList::LoadFromUndoStream(TStream& aStream) {
  // Undo data overwrites existing subtables and neither creates nor deletes any. Data for 2
  // subtables applied to a list of 3 leaves the third as it is, while data for 4 raises.
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || count > Count())
    throw EReadException(Format("Undo/Redo data corrupted: %d subtables for a lookup of %d", {count, Count()}));
  for (int32_t i = 0; i < count; ++i) fItems[static_cast<size_t>(i)]->LoadFromUndoStream(aStream);
  // Runs after every payload is in, so records that carry only a lookup position get their lookup
  // back.
  ResolveLookupReferences(nullptr);
}

void TFeatureSetLookupSubList::SaveToUndoStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const auto* sub : fItems) sub->SaveToUndoStream(scratch);
  scratch.SaveToStream(aStream);
}

void TFeatureSetLookupSubList::LoadFromUndoStreamMasters(TStream& aStream) {
  // No count is stored, so the list must hold the same subtables in the same order as when the
  // data was saved. Otherwise each subtable would read bytes meant for another.
  for (auto* sub : fItems) sub->LoadFromUndoStreamMasters(aStream);
}

void TFeatureSetLookupSubList::SaveToUndoStreamMasters(TStream& aStream) const {
  for (const auto* sub : fItems) sub->SaveToUndoStreamMasters(aStream);
}

// ---- TAbstractFeatureSetLookup -----------------------------------------------------

TAbstractFeatureSetLookup::TAbstractFeatureSetLookup(TOpenTypeFeatureSet* aFeatureSet)
    : TAbstractFeatureSetObject(aFeatureSet),
      fSubTables(std::make_unique<TFeatureSetLookupSubList>(aFeatureSet, this, true)) {}

TAbstractFeatureSetLookup::~TAbstractFeatureSetLookup() { TGarbageCollector::Collect(std::move(fSubTables)); }

void TAbstractFeatureSetLookup::SetFilterClass(TGlyphClass* aClass) {
  fFilterClass = aClass;
  UpdateFlags();
}

void TAbstractFeatureSetLookup::UpdateFlags() {
  // Keeps bit 4 in step with the filtering class and leaves the other bits alone: without a class,
  // 0x0011 becomes 0x0001. The cast is there because ~ widens the 16-bit constant to int.
  if (fFilterClass)
    fFlags |= lfUseMarkFilteringSet;
  else
    fFlags &= static_cast<TOTLFLookupFlags>(~lfUseMarkFilteringSet);
}

void TAbstractFeatureSetLookup::NormalizeMarks() {
  if (fFlags & lfIgnoreMarks) fFilterClass = nullptr;
}

int32_t TAbstractFeatureSetLookup::GetContextInputCount() const {
  return fSubTables->Count() == 0 ? 1 : fSubTables->Get(0)->GetContextInputCount();
}

TLookupSubClass TAbstractFeatureSetLookup::GetSubTableClass() const {
  CheckCondition(false, "Implement me in ancestor, and DO NOT call inherited!! \"%s\"", {GetClassName()});
  return nullptr;
}

bool TAbstractFeatureSetLookup::IsGPOS() const {
  TLookupType type;
  // The type is read only after TableIdentity has answered true, since the base version leaves it
  // unset. A class without a table identity is judged by its lookup kind.
  if (TableIdentity(type) && type == TLookupType::ltGPOS) return true;
  return IsGPOSLookupKind(GetLookupKind());
}

bool TAbstractFeatureSetLookup::IsGSUB() const {
  TLookupType type;
  if (TableIdentity(type) && type == TLookupType::ltGSUB) return true;
  return IsGSUBLookupKind(GetLookupKind());
}

void TAbstractFeatureSetLookup::CreatePrettySubTableNames(bool aForce) {
  for (int32_t i = 0; i < fSubTables->Count(); ++i) {
    TAbstractFeatureSetLookupSub* sub = fSubTables->Get(i);
    if (aForce || Trim(sub->Name()).empty()) sub->SetName(Format("Subtable %d", {i + 1}));
  }
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TAbstractFeatureSetLookup::CreateSubTable() {
  const TLookupSubClass create = GetSubTableClass();
  if (!create)
    throw EFeatureSetException(Format("Lookup class \"%s\" has no subtable class", {GetClassName()}));
  return create(fFeatureSet, this);
}

TAbstractFeatureSetLookupSub* TAbstractFeatureSetLookup::AddSubTable() {
  // The number comes from the current count, so names can repeat. After the first of three
  // default-named subtables is deleted, the next one added is "Subtable 3" again, and FindByName
  // returns the earlier of the two.
  return AddSubTable(Format("Subtable %d", {fSubTables->Count() + 1}));
}

TAbstractFeatureSetLookupSub* TAbstractFeatureSetLookup::AddSubTable(const std::string& aName) {
  auto sub = CreateSubTable();
  sub->SetName(aName);
  // The plain pointer is taken before release gives the subtable to the list, which owns it from
  // then on.
  TAbstractFeatureSetLookupSub* result = sub.get();
  fSubTables->Add(sub.release());
  return result;
}

void TAbstractFeatureSetLookup::MergeWith(TAbstractFeatureSetLookup* aLookup) {
  // Both lookups should use the same subtable class, since the subtables move over as they are.
  // Renaming happens even when a lookup is merged with itself: "kern" names two subtables "kern_1"
  // and "kern_2", and a single one just "kern".
  TFeatureSetLookupSubList& source = *aLookup->fSubTables;
  for (int32_t i = 0; i < source.Count(); ++i) {
    TAbstractFeatureSetLookupSub* sub = source.Get(i);
    sub->SetName(source.Count() < 2 ? aLookup->Name() : Format("%s_%d", {aLookup->Name(), i + 1}));
  }
  // Merging with itself ends after the renaming; the loop below would otherwise append to the list
  // it is iterating over.
  if (aLookup == this) return;
  for (TAbstractFeatureSetLookupSub* sub : source) {
    fSubTables->Add(sub);
    sub->SetParent(this);
  }
  // For a moment both lists hold the same pointers. The source must give up ownership before
  // Clear, or Clear would destroy the subtables that were just moved.
  source.SetOwnsObjects(false);
  source.Clear();
}

bool TAbstractFeatureSetLookup::Matches(const TAbstractFeatureSetLookup& aOther) const {
  // The filtering classes are compared by address, so lookups from two feature sets match only
  // when neither has one. Names play no part.
  return GetLookupKind() == aOther.GetLookupKind() && fFlags == aOther.fFlags &&
         fFilterClass == aOther.fFilterClass && fSubTables->Matches(*aOther.fSubTables);
}

void TAbstractFeatureSetLookup::RemoveAnchorClass(TAnchorClass* aClass) {
  for (auto* sub : *fSubTables) sub->RemoveAnchorClass(aClass);
}

void TAbstractFeatureSetLookup::Reinterpolate(TFontMaster* aMaster) {
  for (auto* sub : *fSubTables) sub->Reinterpolate(aMaster);
}

void TAbstractFeatureSetLookup::RemoveClass(TGlyphClass* aClass) {
  fSubTables->RemoveClass(aClass);
  // Goes through SetFilterClass so that bit 4 is cleared along with the class. The null check
  // keeps a call with nullptr from changing the flags of a lookup that has no filtering class.
  if (aClass && fFilterClass == aClass) SetFilterClass(nullptr);
}

void TAbstractFeatureSetLookup::ReferenceClasses(bool aIncludeSingle) {
  // The filtering class is counted whatever aIncludeSingle says; that choice applies to the
  // classes used inside the subtables.
  if (fFilterClass) fFilterClass->Reference();
  fSubTables->ReferenceClasses(aIncludeSingle);
}

void TAbstractFeatureSetLookup::Clear() {
  fFlags = 0;
  fFilterClass = nullptr;
  fSubTables->Clear();
}

std::string TAbstractFeatureSetLookup::GetDisplayNameEx() const {
  const int32_t count = GetItemCount();
  const int32_t full = GetFullItemCount();
  std::string text;
  if (count < 0)
    text = fName;
  else if (full < 0)
    text = Format("%s (%d)", {fName, count});
  else
    text = Format("%s (%d/%d)", {fName, count, full});
  // The mark is only as good as the last reference count, so references should be recounted before
  // this text is shown.
  if (fRefCount == 0) text += " <- not used!";
  return text;
}

void TAbstractFeatureSetLookup::LoadFilterClass(TStream& aStream) {
  const int32_t first = ReadInteger(aStream);
  const int32_t second = ReadInteger(aStream);
  const TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // Both slots are tried in order and the later valid one wins. The pair -1, 7, as SaveFilterClass
  // writes it, skips the first and takes the class at position 7.
  for (const int32_t id : {first, second})
    if (classes.ValidIndex(id)) fFilterClass = classes.Get(id);
  NormalizeMarks();
}

void TAbstractFeatureSetLookup::SaveFilterClass(TStream& aStream) const {
  WriteInteger(aStream, -1);
  // The id is read back as a position in the class list, so the ids must match the list order when
  // this is written.
  WriteInteger(aStream, fFilterClass ? fFilterClass->Id234() : -1);
}

void TAbstractFeatureSetLookup::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractFeatureSetObject::LoadFromProjectStreamVL13(aStream, aVersion);
  // Version 2 has neither field, version 5 has the flags only, and version 7 has both. The flags
  // must come first because LoadFilterClass ends in NormalizeMarks, which tests the ignore-marks
  // bit.
  if (aVersion > 2) fFlags = ReadWord(aStream);
  if (aVersion > 6) LoadFilterClass(aStream);
  fSubTables->LoadFromProjectStream(aStream, aVersion);
}

void TAbstractFeatureSetLookup::SaveToProjectStreamVL14(TStream& aStream) const {
  TMemoryStream scratch;
  TAbstractFeatureSetObject::SaveToProjectStreamVL14(scratch);
  WriteWord(scratch, fFlags);
  SaveFilterClass(scratch);
  fSubTables->SaveToProjectStream(scratch);
  scratch.SaveToStream(aStream);
}

void TAbstractFeatureSetLookup::SaveToUndoStream(TStream& aStream) const {
  TMemoryStream scratch;
  // The undo form leaves out the name, comment and flags word. On loading, NormalizeMarks
  // therefore works with the flags the lookup has at that time.
  SaveFilterClass(scratch);
  fSubTables->SaveToUndoStream(scratch);
  scratch.SaveToStream(aStream);
}

void TAbstractFeatureSetLookup::LoadFromUndoStream(TStream& aStream) {
  LoadFilterClass(aStream);
  fSubTables->LoadFromUndoStream(aStream);
}

void TAbstractFeatureSetLookup::Clone(const TAbstractFeatureSetLookup& aSource) {
  if (aSource.GetLookupKind() != GetLookupKind()) fFeatureSet->RaiseError("Lookup type mismatch");
  // The source must be a different lookup, because this one is emptied before the source's name,
  // flags and subtables are read.
  Clear();
  fName = aSource.fName;
  // The flags go in before the filtering class, since SetFilterClass then adjusts bit 4 to match
  // the class. In the opposite order the copied word would overwrite that adjustment.
  SetFlags(aSource.fFlags);
  SetFilterClass(aSource.fFilterClass);
  // Renumbers before the subtables are written, so that references stored as ids lead back to the
  // same objects when read.
  fFeatureSet->RebuildIds();
  TMemoryStream subTables;
  aSource.fSubTables->SaveToProjectStream(subTables);
  subTables.SetPosition(0);
  // The version passed here has to be at least 10, because the save always writes the internal
  // flags word. With a lower one the loader would leave that word unread and take it for the start
  // of the next subtable.
  fSubTables->LoadFromProjectStream(subTables, 12);
  // The project form of a subtable leaves out its cursive anchor class.
  for (int32_t i = 0; i < fSubTables->Count() && i < aSource.fSubTables->Count(); ++i)
    if (auto* cursive = dynamic_cast<TGPOSCursiveLookupSub*>(fSubTables->Get(i)))
      if (const auto* source = dynamic_cast<const TGPOSCursiveLookupSub*>(aSource.fSubTables->Get(i)))
        cursive->SetAnchorClass(fFeatureSet->AnchorClasses().ResolveCursiveClass(*source->AnchorClass()));
  ResolveLookupReferences(nullptr);
}

void TAbstractFeatureSetLookup::DoAssign(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::DoAssign(aSource);
  // The cast to a reference throws std::bad_cast when the source is not a lookup; by then the base
  // part has already been assigned.
  const auto& source = dynamic_cast<const TAbstractFeatureSetLookup&>(aSource);
  fFlags = source.fFlags;
  // The source may belong to another feature set, so its class is translated into this set's own
  // class and the pointer is not copied.
  fFilterClass = source.fFilterClass ? fFeatureSet->GlyphClasses().GetClass(source.fFilterClass) : nullptr;
  fSubTables->AssignVL14(*source.fSubTables);
}

void TAbstractFeatureSetLookup::DoAssignByRef(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::DoAssignByRef(aSource);
  fFlags = static_cast<const TAbstractFeatureSetLookup&>(aSource).fFlags;
}

// ---- shaping ----

bool TAbstractFeatureSetLookup::ApplyToRun1255(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  TOTLFDebugData* trace = aSegment.DebugData();
  // For 'rand' the caller's choice is replaced by -1, which tells the subtables to pick an
  // alternate at random.
  const int32_t alternate = aSegment.FeatureTag() == ShapingTag("rand") ? -1 : aAlternateIndex;
  for (TAbstractFeatureSetLookupSub* sub : SubTables()) {
    // Recorded before the attempt, so the trace also shows subtables that did not apply.
    if (trace) trace->StoreLookupSub(sub);
    if (sub->ApplyToRun(aSegment, aIndex, alternate)) return true;
  }
  return false;
}

const TLookupCoverage::TTable& TAbstractFeatureSetLookup::Coverage() const {
  // The collector gives up as soon as one subtable cannot list its start glyphs. A partial set
  // would wrongly skip glyphs at which that subtable could still apply.
  return fCoverage.Current(fSubTables->Count(), [this](std::vector<const TGlyphContainer*>& aGlyphs) {
    for (const TAbstractFeatureSetLookupSub* sub : *fSubTables)
      if (!sub || !sub->AddStartGlyphs(aGlyphs)) return false;
    return true;
  });
}

void TAbstractFeatureSetLookup::ApplyToRunFull(TScriptSegment& aSegment, int32_t aAlternateIndex) {
  // The time limit is checked once per lookup, so a pass that has started runs to the end of the
  // segment.
  if (aSegment.OutOfTime()) throw Exception("Shaping engine out of time");
  const uint32_t tag = aSegment.FeatureTag();
  // A traced run offers every glyph to every subtable: the trace shows each
  // attempt and its break points count them.
  const TLookupCoverage::TTable* coverage = aSegment.DebugData() ? nullptr : &Coverage();
  // Decides whether a glyph is worth trying. An invalid index counts as offered, which avoids
  // reading a glyph that is not there and leaves the decision to DoProcess.
  const auto offered = [&](int32_t aIndex) {
    return !coverage || !aSegment.ValidIndex(aIndex) || coverage->Holds(aSegment.Items(aIndex)->Glyph());
  };
  // The direction is set before the index is reset, because a reverse lookup has to start from the
  // last glyph.
  aSegment.SetRunMode(IsReverseRun());
  aSegment.ResetRunIndex();
  while (aSegment.Running()) {
    // The position is copied because applying a subtable may move the run index. The coverage test
    // comes before DoProcess, so glyphs at which no rule starts cost little.
    const int32_t at = aSegment.RunIndex();
    if (offered(at) && aSegment.DoProcess(tag, at)) ApplyToRun1255(aSegment, at, aAlternateIndex);
    // An empty multiple substitution deleted the glyph at the index: the
    // one now standing there is offered next.
    if (!aSegment.TakeDeletedCurrent()) aSegment.NextRunIndex();
  }
  // Returns the segment to forward mode, so that a reverse lookup does not affect what runs on it
  // next.
  aSegment.SetRunMode(false);
}

}  // namespace vc
