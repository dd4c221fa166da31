/*
 * Keeps the glyph entries of one script segment in order while lookups search, replace and
 * position them. Entries are built in fixed-size slots: a store cuts chunks into slots under a
 * lock, a segment takes them in batches into its own list, and freed entries return there.
 * Whatever is in the item list is owned by the segment; an extracted entry is owned by a pointer
 * that gives its slot back through the segment. The Store methods apply a lookup's result, move
 * the run index forward and, when a trace is kept, record the action on the entries.
 */
#include "layout/shaping/otlf_shapingengine_segment.h"

#include <algorithm>
#include <cmath>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A free slot is poisoned but for the link being read or written: a glyph
// still held after its entry was freed is reported where it is used.
#define VC_POISON_SLOT(aSlot) ASAN_POISON_MEMORY_REGION((aSlot), kSlotSize)
#define VC_UNPOISON(aSlot, aSize) ASAN_UNPOISON_MEMORY_REGION((aSlot), (aSize))
#else
// Without the sanitizer the arguments are still named, so callers compile without unused-variable
// warnings.
#define VC_POISON_SLOT(aSlot) ((void)(aSlot))
#define VC_UNPOISON(aSlot, aSize) ((void)(aSlot), (void)(aSize))
#endif

#include "fontdata/default_glyph_names.h"
#include "fontdata/unicode_names.h"
#include "runtime/lists_integerlist.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// A segment may grow to this many times its input, at least to the floor,
// before shaping stops.
constexpr int32_t cGrowthFactor = 64;
// With 100 input glyphs the factor gives 6400, so the floor of 16384 holds; with 1000 the limit is
// 64000.
constexpr int32_t cGrowthFloor = 16384;

// Relies on the order of TGeneralCategory: the letter categories must keep the values up to 4.
bool IsLetter(TGeneralCategory aCategory) { return static_cast<int>(aCategory) <= 4; }

constexpr size_t kSlotAlign = alignof(TGlyphPositioning) < 16 ? 16 : alignof(TGlyphPositioning);
// Rounded up to a multiple of the alignment, so slots laid end to end all start aligned: 200 bytes
// at alignment 16 take 208.
constexpr size_t kSlotSize = (sizeof(TGlyphPositioning) + kSlotAlign - 1) / kSlotAlign * kSlotAlign;
static_assert(kSlotAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "chunks come from plain new");
// Slots a segment takes from the store at a time; chunk sizes in slots.
constexpr size_t kSlotBatch = 32;
// Counted in slots, not bytes. Chunks run 64, 128, 256 and so on up to 4096, unless a single
// request needs more.
constexpr size_t kFirstChunk = 64;
constexpr size_t kLargestChunk = 4096;

}  // namespace

// ---- free slots and the store ----

void TEntrySlotList::Push(void* aSlot) {
  // In front: the slot freed last is taken first, while it is in the cache,
  // and freeing touches no other slot.
  auto* slot = static_cast<TFree*>(aSlot);
  // The slot may already be poisoned, so the link's bytes are opened for the write and the whole
  // slot is closed afterwards.
  VC_UNPOISON(slot, sizeof(TFree));
  slot->Next = fHead;
  VC_POISON_SLOT(slot);
  fHead = slot;
  if (!fTail) fTail = slot;
  ++fCount;
}

void* TEntrySlotList::Pop() {
  TFree* slot = fHead;
  if (!slot) return nullptr;
  // Opens the whole slot, not just the link, because an entry is about to be built in it.
  VC_UNPOISON(slot, kSlotSize);
  fHead = slot->Next;
  // A tail left behind would point into a slot now in use, and the next Splice would write its
  // link there.
  if (!fHead) fTail = nullptr;
  --fCount;
  return slot;
}

// Joins the lists by one link, whatever their length, so the store's lock is held briefly. aOther
// ends up empty; otherwise both lists would hand out the same slots.
void TEntrySlotList::Splice(TEntrySlotList& aOther) {
  if (!aOther.fHead) return;
  if (fTail) {
    VC_UNPOISON(fTail, sizeof(TFree));
    fTail->Next = aOther.fHead;
    VC_POISON_SLOT(fTail);
  } else {
    fHead = aOther.fHead;
  }
  fTail = aOther.fTail;
  fCount += aOther.fCount;
  aOther.fHead = aOther.fTail = nullptr;
  aOther.fCount = 0;
}

// Runs before the chunk members are destroyed, so the memory goes back to the allocator
// unpoisoned.
TEntryStore::~TEntryStore() {
  for (const TChunk& chunk : fChunks) VC_UNPOISON(chunk.Room.get(), chunk.Slots * kSlotSize);
}

// Called with fLock held, since it changes the free list and the chunks.
void TEntryStore::Grow(size_t aAtLeast) {
  // Each chunk twice the one before, up to the largest.
  size_t slots = fChunks.empty() ? kFirstChunk : std::min(fChunks.back().Slots * 2, kLargestChunk);
  // A request larger than the next chunk size gets a chunk of its own size, so one call is enough.
  slots = std::max(slots, aAtLeast);
  fChunks.push_back({std::make_unique<std::byte[]>(slots * kSlotSize), slots});
  std::byte* room = fChunks.back().Room.get();
  for (size_t i = 0; i < slots; ++i) fFree.Push(room + i * kSlotSize);
  fSlots += slots;
}

void TEntryStore::Take(TEntrySlotList& aList, size_t aCount) {
  const std::lock_guard<std::mutex> lock(fLock);
  // Grows by the shortfall at least, so the pops below cannot run dry.
  if (fFree.Count() < aCount) Grow(aCount - fFree.Count());
  for (size_t i = 0; i < aCount; ++i) {
    void* slot = fFree.Pop();
    VC_POISON_SLOT(slot);
    aList.Push(slot);
  }
}

// Moves the whole list over; aList is empty afterwards and can be filled again.
void TEntryStore::Give(TEntrySlotList& aList) {
  const std::lock_guard<std::mutex> lock(fLock);
  fFree.Splice(aList);
}

size_t TEntryStore::SlotCount() const {
  const std::lock_guard<std::mutex> lock(fLock);
  return fSlots;
}

size_t TEntryStore::ChunkCount() const {
  const std::lock_guard<std::mutex> lock(fLock);
  return fChunks.size();
}

// The segment that made the pointer gets the slot back, so it must outlive the pointer.
void TEntryRelease::operator()(TGlyphPositioning* aGlyph) const {
  if (aGlyph) Segment->FreeEntry(aGlyph);
}

TScriptSegment::TScriptSegment(TGlyphRun* aRun, uint32_t aScript, TBidiClass aBidiClass, TBaseLayer* aLayer)
    : fStore(aRun ? &aRun->EntryStore() : nullptr), fRoot(aRun), fScript(aScript),
      fFeatureTagsInclude(std::make_unique<TOpenTypeFeatureTagRecList>()),
      fFeatureTagsExclude(std::make_unique<TOpenTypeFeatureTagRecList>()) {
  // A segment without a run has no shared store and keeps one of its own.
  if (!fStore) {
    fOwnStore = std::make_unique<TEntryStore>();
    fStore = fOwnStore.get();
  }
  Reset(aScript, aBidiClass, aLayer);
}

// Brings a used segment back to its starting state for another text. The slots of the old entries
// stay in fSlots for reuse; the store gets them only when the segment is destroyed.
void TScriptSegment::Reset(uint32_t aScript, TBidiClass aBidiClass, TBaseLayer* aLayer) {
  Clear();
  fScript = aScript;
  SetBidiClass(aBidiClass);
  fDepth = 0;
  fRunModeIsReverse = false;
  fRunIndex = 0;
  fFeatureTag = 0;
  fOperateRangeLength = 0;
  fLigatureIndex = 1;
  fClearCurrentFeatureTags = false;
  fFeatureTagsInclude->Clear();
  fFeatureTagsExclude->Clear();
  fFeatureTagsOnly = false;
  fInputCount = 0;
  fDeletedCurrent = false;
  fNextPos = {};
  fCellLead.clear();
  // Interpolated anchors are of the model as it stood: the font may have
  // been edited since the last run.
  fInterpolatedAnchors.clear();
  fMetricsInstance.reset();
  fLayerInstance = std::make_unique<TBaseLayerInstance>();
  fLayerInstance->SetLayer(aLayer);
  if (fRoot && fRoot->FontContainer() && aLayer)
    fMetricsInstance = fRoot->FontContainer()->FontMasters().MetricsNeeded(aLayer);
  // Null unless the run is traced, so users of fDebugData test it first. DebugRoot takes ownership
  // of the new object.
  fDebugData = nullptr;
  if (fRoot && fRoot->Traced())
    fDebugData = fRoot->DebugRoot().Append(std::make_unique<TOTLFDebugData>(fRoot, &fRoot->DebugRoot()));
}

void TScriptSegment::Clear() {
  for (TGlyphPositioning* glyph : fItems) FreeEntry(glyph);
  fItems.clear();
}

// Clear pushes the freed slots onto fSlots, so Give has to come last or they would not reach the
// store. When the store is the run's, the run must still exist here.
TScriptSegment::~TScriptSegment() {
  fMetricsInstance.reset();
  fLayerInstance.reset();
  Clear();
  fStore->Give(fSlots);
}

// Throws on a bad index instead of returning null, so callers use the result without a test.
TGlyphPositioning* TScriptSegment::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  return fItems[static_cast<size_t>(aIndex)];
}

// Compares addresses in a linear walk and gives -1 for an entry no longer in the segment.
int32_t TScriptSegment::IndexOf(const TGlyphPositioning* aGlyph) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i] == aGlyph) return static_cast<int32_t>(i);
  return -1;
}

void* TScriptSegment::TakeSlot() {
  // The store's lock is taken once per batch, not once per entry.
  if (fSlots.Empty()) fStore->Take(fSlots, kSlotBatch);
  return fSlots.Pop();
}

namespace {

// aMake(slot) constructs the entry in the slot; the slot goes back to
// aSlots when that fails.
template <class TMake>
TGlyphPositioning* InSlot(void* aSlot, TEntrySlotList& aSlots, const TMake& aMake) {
  // A constructor that throws leaves no entry to free, so the bare slot is put back here.
  try {
    return aMake(aSlot);
  } catch (...) {
    aSlots.Push(aSlot);
    throw;
  }
}

}  // namespace

// The result is not in the item list yet: until it is inserted, the caller has to free it on
// failure.
TGlyphPositioning* TScriptSegment::MakeEntry(TGlyphContainer* aGlyph, TBaseLayer* aLayer, TSmartChar* aSmartChar,
                                             int32_t aOriginalCodepoint) {
  return InSlot(TakeSlot(), fSlots, [&](void* aSlot) {
    return new (aSlot) TGlyphPositioning(this, aGlyph, aLayer, aSmartChar, aOriginalCodepoint);
  });
}

TGlyphPositioning* TScriptSegment::MakeEntry(TGlyphContainer* aGlyph, TBaseLayer* aLayer,
                                             TGlyphPositioning* aOrgGlyphPositioning) {
  return InSlot(TakeSlot(), fSlots,
                [&](void* aSlot) { return new (aSlot) TGlyphPositioning(this, aGlyph, aLayer, aOrgGlyphPositioning); });
}

// Entries are built by placement new in a slot, so the destructor is called by hand and delete
// must not be used. The caller takes the entry out of the item list first, or drops the list as
// Clear does.
void TScriptSegment::FreeEntry(TGlyphPositioning* aGlyph) {
  aGlyph->~TGlyphPositioning();
  fSlots.Push(aGlyph);
}

TGlyphPositioning* TScriptSegment::AddGlyphPositioning(TGlyphContainer* aGlyph, TBaseLayer* aLayer,
                                                       TSmartChar* aSmartChar, int32_t aOriginalCodepoint) {
  TGlyphPositioning* glyph = MakeEntry(aGlyph, aLayer, aSmartChar, aOriginalCodepoint);
  try {
    fItems.push_back(glyph);
  } catch (...) {
    FreeEntry(glyph);
    throw;
  }
  // Counts input only. Glyphs inserted by shaping do not raise the growth limit that is worked out
  // from this number.
  ++fInputCount;
  return glyph;
}

// Owns aGlyph from the call on: a bad index or a failed insertion frees it before the exception
// goes on.
TGlyphPositioning* TScriptSegment::InsertMade(int32_t aIndex, TGlyphPositioning* aGlyph) {
  try {
    if (aIndex < 0 || aIndex > Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
    fItems.insert(fItems.begin() + aIndex, aGlyph);
  } catch (...) {
    FreeEntry(aGlyph);
    throw;
  }
  // Outside the try block on purpose: the entry is in the list by now, and freeing it here would
  // leave a dangling pointer there.
  CheckGrowth();
  return aGlyph;
}

// Takes over an extracted entry, also one from another segment that shares the store. A null
// pointer is passed over.
TGlyphPositioning* TScriptSegment::Insert(int32_t aIndex, TGlyphPositioningPtr aGlyph) {
  if (!aGlyph) return nullptr;
  // The slot belongs to the run's store: any segment of the run may free it.
  if (aGlyph.get_deleter().Segment->fStore != fStore) throw EListError("Entry of another run");
  if (aIndex < 0 || aIndex > Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  // The pointer keeps ownership until the insertion has succeeded, so an exception from the vector
  // still frees the entry.
  fItems.insert(fItems.begin() + aIndex, aGlyph.get());
  TGlyphPositioning* glyph = aGlyph.release();
  // The entry must point to its new segment, as it may have come from another one.
  glyph->SetScriptSegment(this);
  CheckGrowth();
  return glyph;
}

void TScriptSegment::Delete(int32_t aIndex) { Extract(aIndex).reset(); }

// Passes ownership to the caller; entries behind aIndex move down by one. The entry is freed when
// the pointer is destroyed, unless Insert takes it.
TGlyphPositioningPtr TScriptSegment::Extract(int32_t aIndex) {
  if (!ValidIndex(aIndex)) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  TGlyphPositioningPtr glyph(fItems[static_cast<size_t>(aIndex)], TEntryRelease{this});
  fItems.erase(fItems.begin() + aIndex);
  return glyph;
}

void TScriptSegment::CheckGrowth() {
  if (Count() > std::max(cGrowthFloor, cGrowthFactor * fInputCount))
    throw Exception("Shaping stopped: too many glyphs");
}

// Keeps the three strong directions and turns the rest into bcUnknown, which FixBidi can settle
// once the glyphs are there.
void TScriptSegment::SetBidiClass(TBidiClass aBidiClass) {
  fBidiClass = aBidiClass == TBidiClass::bcLeftToRight || aBidiClass == TBidiClass::bcRightToLeft ||
                       aBidiClass == TBidiClass::bcArabicLetter
                   ? aBidiClass
                   : TBidiClass::bcUnknown;
}

void TScriptSegment::UpdateScriptAndDirection(uint32_t aScript, TBidiClass aBidiClass) {
  fScript = aScript;
  SetBidiClass(aBidiClass);
}

void TScriptSegment::FixBidi() {
  // A segment that began with a weak or neutral character (a leading mark)
  // runs in the direction of its first strong glyph.
  for (size_t i = 0; fBidiClass == TBidiClass::bcUnknown && i < fItems.size(); ++i) {
    const TBidiClass bidi = fItems[i]->BidiClass();
    if (bidi == TBidiClass::bcLeftToRight || bidi == TBidiClass::bcRightToLeft || bidi == TBidiClass::bcArabicLetter)
      fBidiClass = bidi;
  }
  // Arabic text without a strong glyph, such as marks alone, still gets a right-to-left class.
  if (fScript == ShapingTag("arab") && fBidiClass == TBidiClass::bcUnknown) fBidiClass = TBidiClass::bcArabicLetter;
}

bool TScriptSegment::OutOfTime() const { return fRoot && fRoot->GetOutOfTime(); }

bool TScriptSegment::AtBreakPoint() const { return fRoot && fRoot->BreakPointReached(); }

// The order counts: the clearing comes before the segment's own tags are added, and exclusions are
// applied after inclusions.
void TScriptSegment::OverrideFeatureSettings(TOpenTypeFeatureTagRecList& aFeatureTags) const {
  if (fClearCurrentFeatureTags) aFeatureTags.Clear();
  aFeatureTags.DoInclude(*fFeatureTagsInclude);
  aFeatureTags.DoExclude(*fFeatureTagsExclude);
}

bool TScriptSegment::EndsWithNewLine() const { return !fItems.empty() && fItems.back()->IsNewLine(); }

std::string TScriptSegment::ToText() const {
  std::string text;
  for (const auto& glyph : fItems) text += glyph->ToText();
  return text;
}

TGlyphPositioning* TScriptSegment::GetCurrent() const {
  for (const auto& glyph : fItems)
    if (glyph->IsCurrent()) return glyph;
  return nullptr;
}

// ---- trace helpers ----

void TScriptSegment::Start() {
  if (fDebugData) fDebugData->Start();
}

void TScriptSegment::StoreInstance() {
  if (fDebugData && fRoot && fRoot->FontContainer())
    fDebugData->StorePlain("Instance: " + fRoot->FontContainer()->GetLayerName(fLayerInstance->Layer()));
}

void TScriptSegment::StoreGlyphNames(const std::string& aTitle, bool aShowOriginal) {
  if (!fDebugData) return;
  std::string text = aTitle + ": ";
  TFontContainer* font = fRoot ? fRoot->FontContainer() : nullptr;
  for (const auto& glyph : fItems) {
    std::string name = glyph->Glyph()->Name();
    // The font's first glyph stands in for missing characters, so the trace shows a name made from
    // the original character instead.
    if (aShowOriginal && font && font->Count() > 0 && glyph->Glyph() == font->Items(0) && UnicodeNames) {
      if (const TUnicodeMapping* mapping = UnicodeNames->GetUnicodeCodePointInfo(glyph->OriginalCodepoint()))
        name = DefaultGlyphNameOf(*mapping);
    }
    text += "/" + name;
  }
  fDebugData->StorePlain(text);
}

// Sets fSkippedIgnorable afresh on each entry. U+200C and U+200D are never skipped. U+034F is not
// skipped between marks whose classes would otherwise be reordered: 230 before and 220 after keeps
// it, 220 before and 230 after does not. At either end of the segment it has no pair of neighbours
// and keeps the general rule.
void TScriptSegment::MarkSkippedIgnorables() {
  const auto combiningClass = [](const TGlyphPositioning& aGlyph) {
    return UnicodeNames ? UnicodeNames->CombiningClassOf(aGlyph.OriginalCodepoint()) : 0;
  };
  for (size_t i = 0; i < fItems.size(); ++i) {
    TGlyphPositioning& glyph = *fItems[i];
    const int32_t code = glyph.OriginalCodepoint();
    glyph.fSkippedIgnorable = glyph.fDefaultIgnorable && code != 0x200C && code != 0x200D;
    if (code != 0x034F || i == 0 || i + 1 >= fItems.size()) continue;
    const int32_t after = combiningClass(*fItems[i + 1]);
    if (after != 0 && combiningClass(*fItems[i - 1]) > after) glyph.fSkippedIgnorable = false;
  }
}

// Ignorable entries stay in the list but take no room. Without a space glyph in the font they keep
// their own glyph and are hidden all the same.
void TScriptSegment::HideDefaultIgnorables() {
  TGlyphContainer* space = nullptr;
  TFontContainer* font = fRoot ? fRoot->FontContainer() : nullptr;
  if (font && !font->GlyphByCodepoint(0x20, space)) space = nullptr;
  for (const auto& glyph : fItems) {
    if (!glyph->fDefaultIgnorable) continue;
    if (space && glyph->Glyph() != space) glyph->SetGlyph(space, fLayerInstance->Layer());
    glyph->fHidden = true;
    // The advances are cleared after SetGlyph, so a width that came with the space glyph cannot
    // remain.
    glyph->fXAdvance = glyph->fYAdvance = 0;
    glyph->fXPlacementVal = glyph->fXPlacementMrk = glyph->fYPlacement = 0;
  }
}

void TScriptSegment::ValidateGlyphType() {
  if (!fDebugData || !UnicodeNames) return;
  std::set<const TGlyphContainer*> seen;
  for (const auto& entry : fItems) {
    TGlyphContainer* glyph = entry->Glyph();
    // A glyph that occurs several times is looked at once, at its first entry, so its warning is
    // not repeated.
    if (!seen.insert(glyph).second) continue;
    const int32_t codePoint = glyph->FirstCodePoint();
    if (codePoint <= 0) continue;
    const TUnicodeMapping* mapping = UnicodeNames->GetUnicodeCodePointInfo(codePoint);
    if (!mapping) continue;
    const TGlyphOpenTypeType type = glyph->OTTypeUsed();
    const bool nonspacing = mapping->GeneralCategory == TGeneralCategory::gcNonspacingMark;
    if (type == TGlyphOpenTypeType::gotBase && nonspacing)
      fDebugData->StoreWarning(SafeFormat("Character %s is known as a nonspacing mark, but is defined as base.",
                                          {glyph->Name()}));
    else if (type == TGlyphOpenTypeType::gotLigature && nonspacing)
      fDebugData->StoreWarning(SafeFormat("Character %s is known as a nonspacing mark, but is defined as ligature.",
                                          {glyph->Name()}));
    else if (type == TGlyphOpenTypeType::gotMark && entry->InstanceObject() && entry->InstanceObject()->Layer()) {
      const int32_t width = entry->InstanceObject()->Layer()->Metrics().IntValueAW();
      if (width != 0)
        fDebugData->StoreWarning(SafeFormat(
            "Glyph %s is marked as nonspacing mark, but has a non-zero advance width: %d.", {glyph->Name(), width}));
    }
  }
}

// ---- run index and positional forms ----

void TScriptSegment::AdvanceRunIndex(int32_t aIndex) {
  // The run index never moves back. A smaller index is reported in the trace and ignored, and an
  // equal one changes nothing.
  if (aIndex < fRunIndex) {
    if (fDebugData) fDebugData->StoreWarning("Illegal run index update!");
  } else if (aIndex > fRunIndex) {
    fRunIndex = aIndex;
  }
}

// Gives 2 for isolated, 3 for initial, 4 for medial, 5 for final, 1 for a glyph that does not join
// and 0 for the remaining types. Marks and transparent glyphs between neighbours are passed over.
// Three dual-joining letters give 3, 4, 5. In dual, right, dual the middle one gives 5 and the
// last 2, because a right-joining letter does not connect onwards.
int32_t TScriptSegment::JoiningForm(int32_t aIndex) const {
  using J = TOpenTypeJoiningTypes;
  const TGlyphPositioning* prev = GetNonMarkGlyphPrev(aIndex);
  const TGlyphPositioning* next = GetNonMarkGlyphNext(aIndex);
  const bool prevJoins = prev && (prev->JoiningType() == J::OTJTLeftJoining || prev->JoiningType() == J::OTJTDualJoining ||
                                  prev->JoiningType() == J::OTJTJoinCausing);
  const bool nextJoins = next && (next->JoiningType() == J::OTJTRightJoining ||
                                  next->JoiningType() == J::OTJTDualJoining || next->JoiningType() == J::OTJTJoinCausing);
  switch (Items(aIndex)->JoiningType()) {
    case J::OTJTRightJoining: return prevJoins ? 5 : 2;
    case J::OTJTLeftJoining: return nextJoins ? 3 : 2;
    case J::OTJTDualJoining:
    case J::OTJTJoinCausing:
      if (prevJoins && nextJoins) return 4;
      if (prevJoins) return 5;
      if (nextJoins) return 3;
      return 2;
    case J::OTJTNonJoining: return 1;
    default: return 0;
  }
}

// Restricts just the four positional features; other tags apply everywhere. Forms 0 and 1 match
// none of the four.
bool TScriptSegment::DoProcess(uint32_t aFeatureTag, int32_t aIndex) const {
  static constexpr uint32_t kIsol = ShapingTag("isol"), kInit = ShapingTag("init"), kMedi = ShapingTag("medi"),
                            kFina = ShapingTag("fina");
  if (aFeatureTag != kIsol && aFeatureTag != kInit && aFeatureTag != kMedi && aFeatureTag != kFina) return true;
  if (IsLTR()) {
    // Word positions in every left-to-right segment.
    if (!IsLetter(Items(aIndex)->OriginalGeneralCategory())) return false;
    const TGlyphPositioning* prev = GetNonMarkGlyphPrev(aIndex);
    const TGlyphPositioning* next = GetNonMarkGlyphNext(aIndex);
    // Only the segment's edge or a space bounds a word here. In "fi x" the f is initial, the i
    // final and the x isolated; a digit or punctuation mark next to a letter counts as part of the
    // word.
    const bool before = !prev || prev->IsSpaceChar();
    const bool after = !next || next->IsSpaceChar();
    if (aFeatureTag == kIsol) return before && after;
    if (aFeatureTag == kInit) return before && !after;
    if (aFeatureTag == kMedi) return !before && !after;
    return !before && after;
  }
  const int32_t form = JoiningForm(aIndex);
  if (aFeatureTag == kIsol) return form == 2;
  if (aFeatureTag == kInit) return form == 3;
  if (aFeatureTag == kMedi) return form == 4;
  return form == 5;
}

// ---- searches ----

bool TScriptSegment::IgnoreGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const {
  // The bits are the OpenType lookup flags for bases (2), ligatures (4) and marks (8). The filter
  // class concerns marks alone: one outside it is ignored, and without a filter marks stay
  // visible. Unclassified glyphs are not ignored.
  const TGlyphContainer* glyph = Items(aIndex)->Glyph();
  switch (Items(aIndex)->LookupClass()) {
    case TGlyphOpenTypeType::gotBase: return (aFlags & 0x0002) != 0;
    case TGlyphOpenTypeType::gotLigature: return (aFlags & 0x0004) != 0;
    case TGlyphOpenTypeType::gotMark:
      if (aFlags & 0x0008) return true;
      return aFilterClass ? !aFilterClass->HasGlyph(glyph) : false;
    default: return false;
  }
}

// The glyph at aIndex is not tested itself. Gives -1 when nothing visible follows.
int32_t TScriptSegment::GetNextCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const {
  if (!ValidIndex(aIndex + 1)) return -1;
  for (int32_t i = aIndex + 1; i < Count(); ++i)
    if (!IgnoreGlyph(i, aFlags, aFilterClass)) return i;
  return -1;
}

int32_t TScriptSegment::GetPrevCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const {
  if (!ValidIndex(aIndex - 1)) return -1;
  for (int32_t i = aIndex - 1; i >= 0; --i)
    if (!IgnoreGlyph(i, aFlags, aFilterClass)) return i;
  return -1;
}

// Walks back to the glyph an attachment of aType needs. With base, mark, mark and aIndex 2, type 3
// steps over the mark at 1 and gives 0, while type 4 looks no further than the nearest visible
// glyph and gives 1. Type 6 also steps over marks but wants a ligature. An unsuitable glyph ends
// the search with -1 instead of being passed over.
int32_t TScriptSegment::GetPrecedingBaseGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aGlyphClass,
                                              int32_t aType) const {
  using T = TGlyphOpenTypeType;
  if (!ValidIndex(aIndex - 1)) return -1;
  for (int32_t i = aIndex - 1; i >= 0; --i) {
    if (Items(i)->fSkippedIgnorable || IgnoreGlyph(i, aFlags, aGlyphClass)) continue;
    const T type = Items(i)->LookupClass();
    switch (aType) {
      case 3:
        if (type == T::gotUnassigned || type == T::gotBase || type == T::gotLigature || type == T::gziZavionent) return i;
        if (type == T::gotMark) continue;
        return -1;
      case 4: return type == T::gotMark || type == T::gotUnassigned ? i : -1;
      case 6:
        // Without glyph classes any glyph of the font may be a ligature.
        if (type == T::gotLigature || Items(i)->Glyph()->OTTypeUsed() == T::gotUnassigned) return i;
        if (type == T::gotMark) continue;
        return -1;
      default: return i;
    }
  }
  return -1;
}

TGlyphPositioning* TScriptSegment::GetNonMarkGlyphNext(int32_t aIndex) const {
  for (int32_t i = aIndex + 1; i < Count(); ++i) {
    TGlyphPositioning* glyph = fItems[static_cast<size_t>(i)];
    if (!glyph->ActsAsMark() && glyph->JoiningType() != TOpenTypeJoiningTypes::OTJTTransparent) return glyph;
  }
  return nullptr;
}

TGlyphPositioning* TScriptSegment::GetNonMarkGlyphPrev(int32_t aIndex) const {
  // An index beyond the end is pulled back, so the search then starts at the last glyph.
  for (int32_t i = std::min(aIndex, Count()) - 1; i >= 0; --i) {
    TGlyphPositioning* glyph = fItems[static_cast<size_t>(i)];
    if (!glyph->ActsAsMark() && glyph->JoiningType() != TOpenTypeJoiningTypes::OTJTTransparent) return glyph;
  }
  return nullptr;
}

// ---- recording ----

void TScriptSegment::Attach(TOTLFDebugActionBase* aAction, std::initializer_list<TGlyphPositioning*> aGlyphs) {
  if (!aAction) return;
  for (TGlyphPositioning* glyph : aGlyphs)
    if (glyph) glyph->Actions().Add(aAction);
}

namespace {

// Shortens a pure kern for the trace. Left to right that is an advance alone; right to left the
// placement has to equal the advance, so -50 in both reads as "kern value (-50)".
std::string ValueText(const TOTGPOSValue& aValue, bool aIsLTR) {
  if (aIsLTR ? (aValue.YAdvance() == 0 && aValue.XPlacement() == 0 && aValue.YPlacement() == 0)
             : (aValue.YAdvance() == 0 && aValue.YPlacement() == 0 && aValue.XAdvance() == aValue.XPlacement()))
    if (!aValue.Empty()) return SafeFormat("kern value (%d)", {static_cast<int>(aValue.XAdvance())});
  return aValue.ToInfoString();
}

}  // namespace

void TScriptSegment::StoreSingle(int32_t aIndex, const TAbstractFeatureSetObject* aItem, TGlyphContainer* aGlyph,
                                 const TOTGPOSValue& aValue) {
  TGlyphPositioning* glyph = Items(aIndex);
  // Applied whether or not a trace is kept; only the text below depends on fDebugData.
  glyph->SetLayoutPosValue(aValue);
  if (fDebugData) {
    const std::string info = aValue.Empty() ? std::string("no change") : ValueText(aValue, IsLTR());
    Attach(fDebugData->StoreSingle(aIndex, aItem, aGlyph, info), {glyph});
  }
  AdvanceRunIndex(aIndex);
}

void TScriptSegment::StorePair(int32_t aIndex, int32_t aNextIndex, const TAbstractFeatureSetObject* aItem,
                               TGlyphContainer* aFirst, TGlyphContainer* aSecond, const TOTGPOSValue& aValueFirst,
                               const TOTGPOSValue& aValueSecond, bool aValueFormat2IsAvailable) {
  TGlyphPositioning* first = Items(aIndex);
  TGlyphPositioning* second = Items(aNextIndex);
  first->SetLayoutPosValue(aValueFirst);
  second->SetLayoutPosValue(aValueSecond);
  second->fPlacementGlyphAdjkPos = first;
  if (fDebugData) {
    std::string info;
    if (aValueFirst.Empty() && aValueSecond.Empty()) info = "no change";
    else if (aValueSecond.Empty()) info = ValueText(aValueFirst, IsLTR());
    else info = aValueFirst.ToInfoString() + " " + aValueSecond.ToInfoString();
    Attach(fDebugData->StorePair(aIndex, aNextIndex, aItem, aFirst, aSecond, info), {first, second});
  }
  // When the second glyph has a value format of its own it is used up by this pair. Otherwise the
  // index stays on the first, so the second can open the next pair: in A, V, A the V may be kerned
  // with both neighbours.
  AdvanceRunIndex(aValueFormat2IsAvailable ? aNextIndex : aIndex);
}

void TScriptSegment::StoreMark(int32_t aIndex, int32_t aNextIndex, const TAbstractFeatureSetObject* aBase,
                               const TAbstractFeatureSetObject* aMark, TGlyphContainer* aFirst,
                               TGlyphContainer* aSecond, int32_t aComponentIndex, const TOTGPOSAnchor* aAnchorFirst,
                               const TOTGPOSAnchor* aAnchorSecond, bool aIsCursive, bool aRightToLeftFlag) {
  TGlyphPositioning* base = Items(aIndex);
  TGlyphPositioning* mark = Items(aNextIndex);
  std::string info;
  // A missing anchor leaves the mark where it is, but the run index still moves on and the trace
  // shows (NULL).
  if (TOTGPOSAnchor::IsSet(aAnchorFirst) && TOTGPOSAnchor::IsSet(aAnchorSecond)) {
    const TPoint diff = aAnchorFirst->Diff(*aAnchorSecond);
    // A cursive join is given both anchor points, an ordinary mark just the difference between
    // them.
    if (aIsCursive)
      mark->SetLayoutPosCursive(base, {aAnchorFirst->XCoord(), aAnchorFirst->YCoord()},
                                {aAnchorSecond->XCoord(), aAnchorSecond->YCoord()}, IsLTR(), aRightToLeftFlag);
    else
      mark->SetLayoutPosMark(base, diff.X, diff.Y);
    if (fDebugData) info = SafeFormat("(%d, %d)", {static_cast<int>(diff.X), static_cast<int>(diff.Y)});
  } else if (fDebugData) {
    info = "(NULL)";
  }
  if (fDebugData)
    Attach(fDebugData->StoreMark(aIndex, aNextIndex, aBase, aMark, aFirst, aSecond, aComponentIndex, info),
           {base, mark});
  AdvanceRunIndex(aNextIndex);
}

const TOTGPOSAnchorList* TScriptSegment::AnchorsAt(const TGlyphAnchors& aAnchors, const TGlyphContainer* aGlyph,
                                                   const TAnchorClass* aAnchorClass, bool aMark) {
  TBaseLayer* layer = fLayerInstance->Layer();
  // A segment without a layer is shaped with the default master's anchors.
  if (!layer && fRoot && fRoot->FontContainer()) layer = fRoot->FontContainer()->FontMasters().DefaultMaster();
  if (!layer) throw FontException("The font has no default master");
  const TVarAnchorSet* set = aAnchors.FindAnchorSet(aGlyph, aAnchorClass, aMark);
  if (!set) return nullptr;
  const TVarAnchorLayers& layers = set->AnchorsLayers();
  // Anchors stored for this very layer win; interpolation is the fallback.
  if (const TOTGPOSAnchorList* own = layers.OwnAnchors(*layer)) return own;
  // Interpolated once per anchor set and then reused. The key does not name the layer, so the
  // cache fits one layer only, and Reset empties it. The returned list belongs to this cache and
  // must not be kept beyond a Reset.
  std::unique_ptr<TVarAnchorLayerInstance>& kept = fInterpolatedAnchors[&layers];
  if (!kept) kept = layers.InstanceNeededEx(*layer);
  return &kept->Anchors();
}

// With a source entry the new one is built from it; without one it has no source item and gets -1
// as its code point.
TGlyphPositioning* TScriptSegment::InsertSubGlyph(int32_t aIndex, TGlyphContainer* aGlyph,
                                                  TGlyphPositioning* aOrgGlyphPositioning) {
  TBaseLayer* layer = fLayerInstance->Layer();
  return InsertMade(aIndex, aOrgGlyphPositioning ? MakeEntry(aGlyph, layer, aOrgGlyphPositioning)
                                                 : MakeEntry(aGlyph, layer, nullptr, -1));
}

void TScriptSegment::StoreSubstitutionSingle(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                             TGlyphContainer* aInput, TGlyphContainer* aOutput) {
  TGlyphPositioning* input = Items(aIndex);
  // Inserted behind the input and not in its place, because the output still copies from the
  // input. Delete then moves the output to aIndex and leaves input dangling.
  TGlyphPositioning* output = InsertSubGlyph(aIndex + 1, aOutput, input);
  output->Actions().AddRange(input->Actions());
  output->fLigatureIndex = input->fLigatureIndex;
  output->fComponentIndex = input->fComponentIndex;
  output->fComponentCount = input->fComponentCount;
  Delete(aIndex);
  if (fDebugData)
    Attach(fDebugData->StoreSubstitution(aIndex, aItem, aInput, aOutput, aInput ? aInput->Name() : std::string(),
                                         aOutput ? aOutput->Name() : std::string()),
           {output});
  AdvanceRunIndex(aIndex);
}

void TScriptSegment::StoreSubstitutionMultiple(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                               TGlyphContainer* aInput, const std::vector<TGlyphContainer*>& aOutputs) {
  TGlyphPositioning* input = Items(aIndex);
  // Each output goes in at the same index, so working from last to first keeps their order. With
  // three outputs at index 4 they land on 5 to 7, the deletion moves them to 4 to 6, and the run
  // index goes to 6.
  for (size_t k = aOutputs.size(); k-- > 0;) {
    TGlyphPositioning* output = InsertSubGlyph(aIndex + 1, aOutputs[k], input);
    output->Actions().AddRange(input->Actions());
    output->fLigatureIndex = input->fLigatureIndex;
    output->fComponentIndex = input->fComponentIndex;
  }
  const std::string inputName = aInput ? aInput->Name() : std::string();
  Delete(aIndex);
  if (!aOutputs.empty()) {
    std::string names;
    for (TGlyphContainer* glyph : aOutputs) names += glyph->Name() + " ";
    if (fDebugData)
      Attach(fDebugData->StoreSubstitution(aIndex, aItem, aInput, aOutputs.front(), inputName, names), {Items(aIndex)});
    AdvanceRunIndex(aIndex + static_cast<int32_t>(aOutputs.size()) - 1);
  } else {
    if (fDebugData)
      fDebugData->StoreWarning(SafeFormat(
          "Substitution (index %d - %s) is used as delete which is strongly discouraged", {aIndex, inputName}));
    // The glyph after the deleted one now stands at the run index: the
    // lookup loop offers it without stepping on.
    if (aIndex == fRunIndex) fDeletedCurrent = true;
  }
}

// Reading clears the flag, so one deletion holds the lookup loop back once.
bool TScriptSegment::TakeDeletedCurrent() {
  const bool value = fDeletedCurrent;
  fDeletedCurrent = false;
  return value;
}

// Call it while the components are still in the segment, as their positions are looked up; they
// must be listed in text order. Example: a ligature of 2, a mark on its component 1, a ligature of
// 3, a mark on its component 2. The first mark gets 2 - 2 + 1 = 1, the second 5 - 3 + 2 = 4, and
// the new ligature counts 5.
void TScriptSegment::NumberLigatureMarks(const TGlyphPositioningList& aComponents, TGlyphPositioning& aLigature) {
  // Components count from 1 over the whole ligature: a component that is
  // itself a ligature brings its own components, and a mark between two
  // components (or after the last, when it was a mark of that one's
  // ligature) moves to the component it stood on, counted in the new
  // ligature; a mark on no component of its own takes the last one before
  // it.
  const auto componentsOf = [](const TGlyphPositioning& aGlyph) {
    return aGlyph.fLigatureIndex > 0 && aGlyph.fComponentCount > 0 ? aGlyph.fComponentCount : 1;
  };
  // A fresh number keeps these marks apart from those of other ligatures in the segment.
  IncLigatureIndex();
  const int32_t id = fLigatureIndex;
  int32_t lastId = aComponents.front()->fLigatureIndex;
  int32_t lastCount = componentsOf(*aComponents.front());
  // Holds the components counted up to and including the latest one met, so sofar - lastCount is
  // the number before it.
  int32_t sofar = lastCount;
  const auto renumber = [&](TGlyphPositioning& aMark) {
    int32_t on = aMark.fComponentIndex;
    if (on == 0) on = lastCount;
    aMark.fLigatureIndex = id;
    // The limit keeps a mark within the component it follows, even if its old number was higher
    // than that component's count.
    aMark.fComponentIndex = sofar - lastCount + std::min(on, lastCount);
  };
  const int32_t first = IndexOf(aComponents.front());
  const int32_t last = IndexOf(aComponents.back());
  // The first component is already covered by the starting values, so matching begins with the
  // second.
  size_t next = 1;
  for (int32_t i = first + 1; first >= 0 && i <= last && next < aComponents.size(); ++i) {
    TGlyphPositioning* glyph = Items(i);
    if (glyph != aComponents[next]) {
      renumber(*glyph);
      continue;
    }
    lastId = glyph->fLigatureIndex;
    lastCount = componentsOf(*glyph);
    sofar += lastCount;
    ++next;
  }
  // Marks behind the last component follow only if that component was itself numbered. They are
  // recognised by its old number, and the first glyph that does not carry it ends the walk.
  if (lastId > 0 && last >= 0)
    for (int32_t i = last + 1; i < Count(); ++i) {
      TGlyphPositioning* mark = Items(i);
      if (mark->fLigatureIndex != lastId || mark->fComponentIndex == 0) break;
      renumber(*mark);
    }
  // Must come after the loops: the ligature already stands among the components and is renumbered
  // there like a mark, which these values replace.
  aLigature.fLigatureIndex = id;
  aLigature.fComponentIndex = 0;
  aLigature.fComponentCount = sofar;
}

void TScriptSegment::StoreSubstitutionLigature(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                               const TGlyphPositioningList& aComponents, bool aIsMarkLigature,
                                               TGlyphContainer* aGlyphOutput) {
  // Goes in before the components are removed, because it is built from the first one and
  // NumberLigatureMarks needs them all in place. aComponents must not be empty.
  TGlyphPositioning* ligature = InsertSubGlyph(aIndex + 1, aGlyphOutput, Items(aIndex));
  // A ligature of marks, or of one base and marks, numbers nothing and
  // keeps its first component's numbers.
  const bool baseAndMarks =
      !aComponents.front()->ActsAsMark() &&
      std::all_of(aComponents.begin() + 1, aComponents.end(),
                  [](const TGlyphPositioning* aGlyph) { return aGlyph->ActsAsMark(); });
  if (aIsMarkLigature || baseAndMarks || aComponents.size() < 2) {
    ligature->fLigatureIndex = aComponents.front()->fLigatureIndex;
    ligature->fComponentIndex = aComponents.front()->fComponentIndex;
    ligature->fComponentCount = aComponents.front()->fComponentCount;
  } else {
    NumberLigatureMarks(aComponents, *ligature);
  }
  std::string names;
  for (TGlyphPositioning* component : aComponents) {
    ligature->Actions().AddRange(component->Actions());
    // Source items are pointed at the ligature before their old entries are deleted.
    if (TSmartChar* item = component->SmartChar()) item->SetDestination(ligature);
    names += component->Glyph()->Name() + " ";
  }
  // Remove the components, last first.
  std::vector<int32_t> indexes;
  // Positions are looked up now, since inserting the ligature has moved the entries behind it.
  for (TGlyphPositioning* component : aComponents) {
    const int32_t index = IndexOf(component);
    if (index >= 0) indexes.push_back(index);
  }
  std::sort(indexes.begin(), indexes.end());
  // A component listed twice must be deleted once, or a neighbouring entry would go with it.
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (size_t k = indexes.size(); k-- > 0;) Delete(indexes[k]);
  if (fDebugData) {
    // The deletions may have moved the ligature, so its index is looked up again for the trace.
    const int32_t at = IndexOf(ligature);
    Attach(fDebugData->StoreSubstitution(at, aItem, nullptr, aGlyphOutput, names, aGlyphOutput->Name()), {ligature});
  }
  AdvanceRunIndex(aIndex);
}

}  // namespace vc
