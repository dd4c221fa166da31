/*
 * Fills, tests, edits and streams glyph classes and ordered sequences of them. Changes to a
 * class's glyphs go through NoteEdit, whose epoch is shared by all classes, so an edit after a
 * membership table was built makes HasGlyph rebuild it on the next large lookup, whichever class
 * was edited. OverlapsWith, Contains, GetIsUnique and RemoveDupes all work in the glyphs' own
 * reference counters, so they cannot be interleaved or run on two threads over the same glyphs.
 * Deletion goes in steps: CalculateClassDeletionFlags turns pending glyphs into class flags,
 * SaveToUndoStream records what will go, and only then may RemoveDeletingGlyphs and
 * DeleteMarkedGlyphs drop it. LoadFromUndoStream puts the recorded entries back at their old
 * positions.
 */
#include "layout/otlf_glyphclass.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyph_bits.h"
#include "model/fontcontainer.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

bool PendingDeletion(const TGlyphContainer* aGlyph) {
  return aGlyph->States().Contains(TGlyphContainerState::gsDeletePending);
}

// Counters keep whatever the last user left in them, so a set test has to zero those it will read
// before it counts.
void ResetCounters(const TGlyphContainerList& aGlyphs) {
  for (TGlyphContainer* glyph : aGlyphs.Items()) glyph->ClearReferences();
}

// Adds one per occurrence: a glyph listed twice ends two higher, which is what the duplicate tests
// look for.
void CountGlyphs(const TGlyphContainerList& aGlyphs) {
  for (TGlyphContainer* glyph : aGlyphs.Items()) glyph->Reference();
}

}  // namespace

// ---- TGlyphClass -------------------------------------------------------------

TGlyphClass::TGlyphClass(TOpenTypeFeatureSet* aFeatureSet, TGlyphClassSource aSource)
    : TAbstractFeatureSetObject(aFeatureSet), fSource(aSource) {}

// Lookup table behind HasGlyph. Epoch, Font and IndexEpoch are its key: it answers only while all
// three equal the present values. Once published it is read without a lock, so its lookup data
// must not change afterwards; only Replaced is touched later, under the build mutex.
struct TGlyphClass::TMembership {
  // The edit epoch taken before the glyphs were read.
  uint64_t Epoch = 0;
  // The font's glyph indexes the bits were made at.
  const TFontContainer* Font = nullptr;
  // Renumbering the font's glyphs changes what a bit means without any class being edited, so this
  // is compared apart from Epoch.
  uint64_t IndexEpoch = 0;
  TGlyphIndexBits Bits;
  // The class's glyphs the font does not hold at their index, sorted.
  std::vector<const TGlyphContainer*> Strays;
  // Owns the table this one took over from, so a thread that loaded the older pointer just before
  // the swap can finish its search. Deleting the newest table frees this one too.
  std::unique_ptr<TMembership> Replaced;
};

namespace {

// Classes up to this size are searched as they stand.
constexpr size_t kSearchedAsTheyStand = 16;
// One lock shared by all classes, taken only when a table looks stale; a lookup with a fresh table
// never waits for it.
std::mutex gMembershipBuild;

}  // namespace

// The end of a class counts as an edit, so a list that remembers class addresses under an epoch
// does not go on trusting one that is gone. fMembership is a raw owning pointer and is deleted by
// hand; it is null for a class that never needed a table.
TGlyphClass::~TGlyphClass() {
  NoteEdit();
  delete fMembership.load(std::memory_order_relaxed);
}

// Double-checked publication: a fresh table is returned without locking, otherwise the check is
// repeated under the mutex, because another thread may have built the table while this one waited.
// The result stays owned by the class.
const TGlyphClass::TMembership* TGlyphClass::CurrentMembership() const {
  const TFontContainer* font = Font();
  const uint64_t indexEpoch = font ? font->IndexEpoch() : 0;
  const auto fresh = [&](const TMembership* aTable, uint64_t aEpoch) {
    return aTable && aTable->Epoch == aEpoch && aTable->Font == font && aTable->IndexEpoch == indexEpoch;
  };
  // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
  // finished contents.
  const TMembership* current = fMembership.load(std::memory_order_acquire);
  if (fresh(current, EditEpoch())) return current;
  std::lock_guard<std::mutex> lock(gMembershipBuild);
  // Arms the watch before the glyphs are read, and that order matters: the epoch moves only on the
  // first edit after WatchEdits, so without this call a later edit would leave the epoch as it was
  // and the stale table would pass as fresh.
  const uint64_t epoch = WatchEdits();
  TMembership* old = fMembership.load(std::memory_order_acquire);
  if (fresh(old, epoch)) return old;
  auto built = std::make_unique<TMembership>();
  built->Epoch = epoch;
  built->Font = font;
  built->IndexEpoch = indexEpoch;
  // By glyph index where the font holds the glyph there; any other glyph
  // of the class (none, mostly) is kept apart.
  static const std::vector<TGlyphContainer*> kNoGlyphs;
  built->Bits.Build(fGlyphs.Items(), font ? font->List() : kNoGlyphs, built->Strays);
  // std::less gives a total order even for unrelated pointers, which a plain < does not promise.
  // The binary search in HasGlyph must use the same order.
  std::sort(built->Strays.begin(), built->Strays.end(), std::less<const TGlyphContainer*>());
  // The table two builds back has no reader any more: the model is not
  // edited while a run is shaped.
  if (old) old->Replaced.reset();
  // After this a class holds at most two tables, the new one and its predecessor. For builds A, B,
  // C: building C frees A, keeps B in C's Replaced and publishes C.
  built->Replaced.reset(old);
  TMembership* published = built.release();
  fMembership.store(published, std::memory_order_release);
  return published;
}

// Three ways to the same answer: a linear search for up to 16 glyphs, a linear search while the
// font's indexes are dirty, and otherwise the table. The bit test alone is not enough, since a
// glyph of another font can carry the same index; hence the comparison with the object the font
// holds there.
bool TGlyphClass::HasGlyph(const TGlyphContainer* aGlyph) const {
  const TGlyphContainerList::TItems& glyphs = fGlyphs.Items();
  if (glyphs.size() <= kSearchedAsTheyStand) return std::find(glyphs.begin(), glyphs.end(), aGlyph) != glyphs.end();
  // While the font's indexes are out of step with its list, no table by
  // index holds.
  const TFontContainer* font = Font();
  if (font && font->DirtyGlyphIndexes()) return std::find(glyphs.begin(), glyphs.end(), aGlyph) != glyphs.end();
  const TMembership& table = *CurrentMembership();
  // A set bit stands for the glyph the font holds at that index.
  if (aGlyph && table.Bits.HasIndex(TGlyphIndexBits::IndexOf(aGlyph)) &&
      font->List()[static_cast<size_t>(TGlyphIndexBits::IndexOf(aGlyph))] == aGlyph)
    return true;
  return !table.Strays.empty() &&
         std::binary_search(table.Strays.begin(), table.Strays.end(), aGlyph, std::less<const TGlyphContainer*>());
}

// Creating the list does not count as an edit. The const overload never creates one, so it can be
// used for reading without changing the class.
TGlyphClassReferenceList& TGlyphClass::SubClasses() {
  if (!fSubClasses) fSubClasses = std::make_unique<TGlyphClassReferenceList>(fFeatureSet);
  return *fSubClasses;
}

const TGlyphClassReferenceList& TGlyphClass::SubClasses() const {
  static const TGlyphClassReferenceList kNone(nullptr);
  return fSubClasses ? *fSubClasses : kNone;
}

TFontContainer* TGlyphClass::Font() const { return fFeatureSet ? fFeatureSet->FontContainer() : nullptr; }

// An unknown index falls back to glyph 0: with 300 glyphs, index 500 gives glyph 0. A missing font
// raises instead.
TGlyphContainer* TGlyphClass::GlyphOrDefault(int32_t aIndex) const {
  TFontContainer* font = Font();
  if (!font) throw EFeatureSetException("A glyph class without a font has no glyphs");
  return font->Items(font->ValidGlyphId(aIndex) ? aIndex : 0);
}

// Takes the vector by value, so callers can build it from fGlyphs itself before the list is
// cleared. fUniqueState is left as it is; a caller that may bring in repeats has to reset it.
void TGlyphClass::SetGlyphs(std::vector<TGlyphContainer*> aGlyphs) {
  NoteEdit();
  fGlyphs.Clear();
  for (TGlyphContainer* glyph : aGlyphs) fGlyphs.Add(glyph);
}

// The glyph's own GlyphIndex, called directly: no class derives from
// TGlyphContainer, and the virtual call would read the glyph's table pointer,
// a second cache line of a glyph object, for every class of a pass over them.
int32_t TGlyphClass::PrimaryGlyphIndex() const {
  return fGlyphs.IsEmpty() ? -1 : fGlyphs[0]->TGlyphContainer::GlyphIndex();
}

bool TGlyphClass::TryGetPrimaryGlyph(TGlyphContainer*& aGlyph) const {
  aGlyph = fGlyphs.IsEmpty() ? nullptr : fGlyphs[0];
  return aGlyph != nullptr;
}

bool TGlyphClass::Matches(const TGlyphContainer* aGlyph) const {
  return aGlyph && IsSingleClass() && !fGlyphs.IsEmpty() && fGlyphs[0] == aGlyph;
}

// Only this class's counters are zeroed, as only they are read. For {3, 5} against {5, 9}: 3 and 5
// go to 0, counting the other class lifts 5 to 1, and the scan stops at 5 with true. An empty
// class on either side gives false.
bool TGlyphClass::OverlapsWith(const TGlyphClass& aOther) const {
  ResetCounters(fGlyphs);
  CountGlyphs(aOther.fGlyphs);
  for (const TGlyphContainer* glyph : fGlyphs.Items())
    if (glyph->ReferenceCount() > 0) return true;
  return false;
}

// An empty aOther is contained in any class, since the loop finds nothing to refuse.
bool TGlyphClass::Contains(const TGlyphClass& aOther) const {
  // Counting both lists into the same counters would take a glyph that
  // occurs twice in aOther for a contained one: mark this class's glyphs
  // first, then test aOther's against the marks alone.
  ResetCounters(aOther.fGlyphs);
  CountGlyphs(fGlyphs);
  for (const TGlyphContainer* glyph : aOther.fGlyphs.Items())
    if (glyph->ReferenceCount() == 0) return false;
  return true;
}

bool TGlyphClass::Deleting() const {
  return std::any_of(fGlyphs.Items().begin(), fGlyphs.Items().end(), PendingDeletion);
}

bool TGlyphClass::GetIsUnique(std::string& aRepeated) {
  if (fUniqueState == TClassUniqueState::cusUnknown) {
    ResetCounters(fGlyphs);
    CountGlyphs(fGlyphs);
    fUniqueState = TClassUniqueState::cusYes;
    aRepeated.clear();
    for (const TGlyphContainer* glyph : fGlyphs.Items()) {
      // The glyph named is the first in list order that has a repeat, not the one whose repeat
      // comes first: A, B, B, A reports A.
      if (glyph->ReferenceCount() != 1) {
        fUniqueState = TClassUniqueState::cusNo;
        aRepeated = glyph->Name();
        break;
      }
    }
  }
  return fUniqueState == TClassUniqueState::cusYes;
}

// Walks from the back and drops a glyph while its counter shows more than one left, so the front
// occurrence survives. For A, B, A the counts are 2 and 1: the last A is erased and its count
// falls to 1, B stays, and the first A, now at 1, stays. Erasing behind the walk does not shift
// entries still to be visited.
void TGlyphClass::RemoveDupes() {
  ResetCounters(fGlyphs);
  CountGlyphs(fGlyphs);
  std::vector<TGlyphContainer*> glyphs = fGlyphs.Items().ToVector();
  for (size_t i = glyphs.size(); i-- > 0;) {
    if (glyphs[i]->ReferenceCount() != 1) {
      glyphs[i]->Dereference();
      glyphs.erase(glyphs.begin() + static_cast<long>(i));
    }
  }
  SetGlyphs(std::move(glyphs));
  fUniqueState = TClassUniqueState::cusYes;
}

void TGlyphClass::AddByClass(const TGlyphClass& aOther) {
  // A copy is taken first because aOther may be this class; adding to the list while iterating
  // over it would invalidate the iteration.
  const std::vector<TGlyphContainer*> glyphs = aOther.fGlyphs.Items().ToVector();
  NoteEdit();
  for (TGlyphContainer* glyph : glyphs) fGlyphs.Add(glyph);
  fUniqueState = TClassUniqueState::cusUnknown;
}

void TGlyphClass::AddGlyphByID(int32_t aIndex) {
  NoteEdit();
  fGlyphs.Add(GlyphOrDefault(aIndex));
  fUniqueState = TClassUniqueState::cusUnknown;
}

void TGlyphClass::AddGlyphByIDs(const TGlyphIdList& aIds) {
  AddGlyphsByID(aIds.Items().data(), aIds.Items().size());
  fUniqueState = TClassUniqueState::cusUnknown;
}

void TGlyphClass::AddGlyphsByID(const GlyphID* aIds, size_t aCount) {
  // With no ids the method returns before the font is asked for, so a class without a font accepts
  // an empty call.
  if (aCount == 0) return;
  TFontContainer* font = Font();
  if (!font) throw EFeatureSetException("A glyph class without a font has no glyphs");
  NoteEdit();
  // The font's glyph table read directly: an id past it becomes 0, and a
  // font without glyphs raises (as Items(0) does) before anything changes.
  const std::vector<TGlyphContainer*>& glyphs = font->List();
  if (glyphs.empty()) font->Items(0);
  fGlyphs.Reserve(static_cast<size_t>(fGlyphs.Count()) + aCount);
  for (size_t i = 0; i < aCount; ++i) fGlyphs.Add(glyphs[aIds[i] < glyphs.size() ? aIds[i] : 0]);
  fUniqueState = TClassUniqueState::cusUnknown;
}

// The cached unique state can stay: a glyph added only when absent creates no repeat, and a class
// known to have repeats still has them.
void TGlyphClass::AddUniqueByGlyph(TGlyphContainer* aGlyph) {
  NoteEdit();
  fGlyphs.AddUnique(aGlyph);
}

void TGlyphClass::AddUniqueByClass(const TGlyphClass& aOther) {
  const std::vector<TGlyphContainer*> glyphs = aOther.fGlyphs.Items().ToVector();
  NoteEdit();
  for (TGlyphContainer* glyph : glyphs) fGlyphs.AddUnique(glyph);
}

void TGlyphClass::AddUniqueGlyphByID(int32_t aIndex) {
  NoteEdit();
  fGlyphs.AddUnique(GlyphOrDefault(aIndex));
}

// Glyphs are matched by index, not by object, so the two classes may belong to different fonts.
// All are resolved before the name or list changes, so a missing font raises with this class
// intact. Several unknown indexes all become glyph 0, which can create repeats; hence the unknown
// state.
void TGlyphClass::AssignByValue(const TGlyphClass& aOther) {
  std::vector<TGlyphContainer*> glyphs;
  glyphs.reserve(aOther.fGlyphs.Items().size());
  for (const TGlyphContainer* glyph : aOther.fGlyphs.Items()) glyphs.push_back(GlyphOrDefault(glyph->GlyphIndex()));
  fName = aOther.fName;
  SetGlyphs(std::move(glyphs));
  fUniqueState = TClassUniqueState::cusUnknown;
}

void TGlyphClass::GetGlyphIdList(TGlyphIdList& aIds) const {
  for (const TGlyphContainer* glyph : fGlyphs.Items()) aIds.Add(static_cast<GlyphID>(glyph->GlyphIndex()));
}

void TGlyphClass::BuildCoverageTable(TOpenTypeCoverageTable& aCoverage) const {
  aCoverage.Clear();
  GetGlyphIdList(aCoverage);
  // OpenType coverage tables list glyphs in ascending index order, while a class keeps its own
  // order.
  aCoverage.SortByGlyphIndex();
}

void TGlyphClass::BuildFromCoverageTable(const TOpenTypeCoverageTable& aCoverage) {
  std::vector<TGlyphContainer*> glyphs;
  glyphs.reserve(aCoverage.Items().size());
  for (const GlyphID id : aCoverage.Items()) glyphs.push_back(GlyphOrDefault(id));
  SetGlyphs(std::move(glyphs));
  fUniqueState = TClassUniqueState::cusUnknown;
}

// Looks only at the first aCount positions; glyphs that already carry the flag use up positions
// but are not counted. With aCount 3 and the second glyph already flagged it returns 2 and does
// not go on to the fourth. A count past the end is clamped, and a negative one changes nothing.
int32_t TGlyphClass::MarkGlyphFlags(TGlyphContainerFlag aFlag, int32_t aCount) {
  int32_t changed = 0;
  const int32_t n = std::min(aCount, fGlyphs.Count());
  for (int32_t i = 0; i < n; ++i) {
    TGlyphContainer* glyph = fGlyphs[i];
    if (!glyph->Flags().Contains(aFlag)) {
      glyph->DoFlagChange({aFlag}, {});
      ++changed;
    }
  }
  return changed;
}

// The type is overwritten by each call, while the component count only grows: after calls with 3
// and then 2 it is still 3.
void TGlyphClass::SetOTTypeCalc(TGlyphOpenTypeType aType, int32_t aCompCount) {
  for (TGlyphContainer* glyph : fGlyphs.Items()) {
    glyph->SetOTTypeCalc(aType);
    if (aCompCount > glyph->LigaCompCountCalc()) glyph->SetLigaCompCountCalc(aCompCount);
  }
}

void TGlyphClass::CalculateClassDeletionFlags() {
  const auto& glyphs = fGlyphs.Items();
  const auto pending = std::count_if(glyphs.begin(), glyphs.end(), PendingDeletion);
  // Also covers a class without glyphs: 0 pending of 0 would otherwise pass the comparison below
  // and mark the empty class for deletion.
  if (pending == 0) return;
  fFlags.Include(TGlyphClassFlag::kgfHasGlyphsDeleting);
  if (static_cast<size_t>(pending) == glyphs.size()) fFlags.Include(TGlyphClassFlag::kgfMarkedForDeletion);
}

void TGlyphClass::RemoveDeletingGlyphs() {
  std::vector<TGlyphContainer*> glyphs = fGlyphs.Items().ToVector();
  // Remembered so that only a class emptied by this call is reported, not one that was empty
  // before.
  const bool hadGlyphs = !glyphs.empty();
  glyphs.erase(std::remove_if(glyphs.begin(), glyphs.end(), PendingDeletion), glyphs.end());
  SetGlyphs(std::move(glyphs));
  if (hadGlyphs) CheckCondition(!fGlyphs.IsEmpty(), "Cleanup caused a class to become empty!!!");
}

std::string TGlyphClass::GetDisplayName() const {
  if (IsSingleClass() && !fGlyphs.IsEmpty()) return fGlyphs[0]->Name();
  return "@" + fName;
}

// Shares the glyph objects instead of mapping them to this class's font, so the source's unique
// state holds here too. fFlags and fSubClasses are not taken over.
void TGlyphClass::DoAssign(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::DoAssign(aSource);
  const auto& source = dynamic_cast<const TGlyphClass&>(aSource);
  NoteEdit();
  fSource = source.fSource;
  fGlyphs.Assign(source.fGlyphs);
  fUniqueState = source.fUniqueState;
}

void TGlyphClass::DoAssignByRef(const TAbstractFeatureSetObject& aSource) { DoAssign(aSource); }

void TGlyphClass::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  // The base loader overwrites name and comment before the glyph data is checked; these copies let
  // the catch block put them back.
  std::string name = fName;
  std::string comment = Comment();
  TAbstractFeatureSetObject::LoadFromProjectStreamVL13(aStream, aVersion);
  const uint8_t source = ReadByte(aStream);
  const int32_t count = ReadInteger(aStream);
  try {
    if (source > static_cast<uint8_t>(TGlyphClassSource::gcsSystem))
      throw EReadException(Format("Invalid glyph class source (%d)", {source}));
    // Each index takes 4 bytes, so 1000 glyphs need 4000 bytes remaining. The product is 64-bit
    // because a count of 2^30 times 4 would overflow int32_t, and the test comes before reserve so
    // that a corrupt count cannot ask for huge memory.
    if (count < 0 || int64_t{count} * 4 > aStream.Remaining())
      throw EReadException(Format("Invalid glyph count (%d)", {count}));
    TFontContainer* font = Font();
    std::vector<TGlyphContainer*> glyphs;
    glyphs.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const int32_t index = ReadInteger(aStream);
      if (!font || !font->ValidGlyphId(index)) throw EReadException(Format("Invalid glyph index (%d)", {index}));
      glyphs.push_back(font->Items(index));
    }
    // The class's source and glyphs change only from here on, once every index has been resolved
    // into the local vector.
    NoteEdit();
    fSource = static_cast<TGlyphClassSource>(source);
    SetGlyphs(std::move(glyphs));
    fUniqueState = TClassUniqueState::cusUnknown;
  } catch (...) {
    fName = std::move(name);
    StoreComment(std::move(comment));
    throw;
  }
}

// Field order must match LoadFromProjectStreamVL13. The payload is put together in scratch, so
// aStream receives nothing if writing a field raises.
void TGlyphClass::SaveToProjectStreamVL14(TStream& aStream) const {
  TMemoryStream scratch;
  TAbstractFeatureSetObject::SaveToProjectStreamVL14(scratch);
  WriteByte(scratch, static_cast<uint8_t>(fSource));
  WriteInteger(scratch, fGlyphs.Count());
  for (const TGlyphContainer* glyph : fGlyphs.Items()) WriteInteger(scratch, glyph->GlyphIndex());
  scratch.SaveToStream(aStream);
}

// Positions refer to the list with the pending glyphs still in it, so this must run before
// RemoveDeletingGlyphs. For A, B, C, D with B and D pending it writes 2, then (1, B) and (3, D).
void TGlyphClass::SaveToUndoStream(TStream& aStream) const {
  TMemoryStream scratch;
  int32_t n = 0;
  // Holds the place of the count, which is known only after the loop and is then written over
  // these 4 bytes.
  WriteInteger(scratch, 0);
  for (int32_t i = 0; i < fGlyphs.Count(); ++i) {
    if (!PendingDeletion(fGlyphs[i])) continue;
    WriteInteger(scratch, i);
    WriteInteger(scratch, fGlyphs[i]->GlyphIndex());
    ++n;
  }
  scratch.SetPosition(0);
  WriteInteger(scratch, n);
  scratch.SaveToStream(aStream);
}

// Relies on ascending positions, as each insert makes room for the next. Restoring (1, B) and (3,
// D) into A, C gives A, B, C and then A, B, C, D; taking 3 first would exceed the two glyphs
// present and raise.
void TGlyphClass::LoadFromUndoStream(TStream& aStream) {
  const int32_t n = ReadInteger(aStream);
  if (n < 0 || int64_t{n} * 8 > aStream.Remaining()) throw EReadException(Format("Invalid undo count (%d)", {n}));
  if (n == 0) return;
  fUniqueState = TClassUniqueState::cusUnknown;
  TFontContainer* font = Font();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t position = ReadInteger(aStream);
    const int32_t index = ReadInteger(aStream);
    // A position equal to the count is valid and appends.
    if (position < 0 || position > fGlyphs.Count()) RaiseError("Undo/Redo data corrupted: Invalid glyphlist index");
    if (!font || !font->ValidGlyphId(index)) RaiseError("Undo/Redo data corrupted: Invalid glyph index");
    std::vector<TGlyphContainer*> glyphs = fGlyphs.Items().ToVector();
    glyphs.insert(glyphs.begin() + position, font->Items(index));
    SetGlyphs(std::move(glyphs));
  }
}

// ---- TGlyphClassReferenceList ------------------------------------------------

TGlyphClassFlags TGlyphClassReferenceList::Flags() const {
  TGlyphClassFlags flags;
  bool allMarked = true;
  for (const TGlyphClass* cls : fItems) {
    flags += cls->Flags();
    if (!cls->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion)) allMarked = false;
  }
  if (allMarked) flags.Include(TGlyphClassFlag::kgfMarkedForDeletionFull);
  return flags;
}

// Equality is by content, so the entry found may be a different object from aClass; use the class
// at the returned position.
int32_t TGlyphClassReferenceList::AddUnique(TGlyphClass* aClass) {
  const int32_t found = FindEqualClass(aClass);
  return found >= 0 ? found : Add(aClass);
}

int32_t TGlyphClassReferenceList::FindEqualClass(const TGlyphClass* aClass) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->Matches(*aClass)) return static_cast<int32_t>(i);
  return -1;
}

TGlyphClass* TGlyphClassReferenceList::FindClassByGlyph(const TGlyphContainer* aGlyph) const {
  // The const view is chosen on purpose: the non-const Glyphs() counts as an edit and would make
  // membership tables stale during a mere search.
  for (TGlyphClass* cls : fItems)
    if (std::as_const(*cls).Glyphs().Contains(aGlyph)) return cls;
  return nullptr;
}

// A null entry on either side makes the lists differ, even when both are null at the same
// position.
bool TGlyphClassReferenceList::Matches(const TGlyphClassReferenceList& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i] || !aOther.fItems[i] || !fItems[i]->Matches(*aOther.fItems[i])) return false;
  return true;
}

TGlyphContainer* TGlyphClassReferenceList::FirstGlyph() const {
  TGlyphContainer* glyph = nullptr;
  Get(0)->TryGetPrimaryGlyph(glyph);
  return glyph;
}

int32_t TGlyphClassReferenceList::FirstGlyphIndex() const {
  const TGlyphContainer* glyph = FirstGlyph();
  return glyph ? glyph->TGlyphContainer::GlyphIndex() : -1;
}

int32_t TGlyphClassReferenceList::GetTotalGlyphCount() const {
  int32_t total = 0;
  for (const TGlyphClass* cls : fItems) total += cls->Glyphs().Count();
  return total;
}

void TGlyphClassReferenceList::GetFlatClass(TGlyphClass& aTarget, bool aUniqueOnly) const {
  for (const TGlyphClass* cls : fItems) {
    if (aUniqueOnly)
      aTarget.AddUniqueByClass(*cls);
    else
      aTarget.AddByClass(*cls);
  }
}

// The gcsSystem class is skipped because its membership is defined by the absence of a glyph from
// the others; see ClassContainsGlyph.
bool TGlyphClassReferenceList::ContainsGlyph(const TGlyphContainer* aGlyph) const {
  for (const TGlyphClass* cls : fItems)
    if (cls->Source() != TGlyphClassSource::gcsSystem && cls->HasGlyph(aGlyph)) return true;
  return false;
}

// For a list of class0 and {A, B} with aIncludes holding {C}, position 0 answers true for D and
// false for A, B and C. aIncludes may be null and matters only for class0.
bool TGlyphClassReferenceList::ClassContainsGlyph(int32_t aPosition, const TGlyphClassReferenceList* aIncludes,
                                                  const TGlyphContainer* aGlyph) const {
  const TGlyphClass* cls = Get(aPosition);
  if (cls->Source() == TGlyphClassSource::gcsSystem)
    return !ContainsGlyph(aGlyph) && !(aIncludes && aIncludes->ContainsGlyph(aGlyph));
  return cls->HasGlyph(aGlyph);
}

bool TGlyphClassReferenceList::Deleting() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const TGlyphClass* cls) { return cls->Deleting(); });
}

// Reads the class flags, not the glyphs, so CalculateClassDeletionFlags must have run on the
// classes. Going backwards keeps the positions still to be visited valid after an erase.
void TGlyphClassReferenceList::DeleteMarkedGlyphs() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (fItems[static_cast<size_t>(i)]->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion)) {
      NoteEdit();
      fItems.erase(fItems.begin() + i);
    }
}

void TGlyphClassReferenceList::ClearReferences() {
  for (TGlyphClass* cls : fItems) cls->ClearReferences();
}

// Goes through Reference, so a class occurring twice in the sequence is also appended twice to an
// open use log.
void TGlyphClassReferenceList::ReferenceClasses(bool) {
  for (TGlyphClass* cls : fItems) cls->Reference();
}

// Every class is looked up before fItems is replaced, so an exception on the way leaves this list
// as it was.
void TGlyphClassReferenceList::AssignVL14(const TGlyphClassReferenceList& aSource) {
  if (&aSource == this) return;
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  std::vector<TGlyphClass*> resolved;
  resolved.reserve(aSource.fItems.size());
  for (const TGlyphClass* cls : aSource.fItems) resolved.push_back(classes.GetClass(cls));
  fItems = std::move(resolved);
}

std::string TGlyphClassReferenceList::Description() const {
  std::string text;
  for (size_t i = 0; i < fItems.size(); ++i) text += (i ? " " : "") + fItems[i]->DisplayName();
  return text;
}

std::string TGlyphClassReferenceList::DescriptionRev() const {
  std::string text;
  for (size_t i = fItems.size(); i-- > 0;) text += fItems[i]->DisplayName() + " ";
  return Trim(text);
}

void TGlyphClassReferenceList::Sort4PairAdjustmentFormat2() {
  // Stable, so classes without glyphs (equal to any) keep their places
  // relative to the classes beside them.
  Sort([](const TGlyphClass* a, const TGlyphClass* b) {
    const int32_t ia = a->PrimaryGlyphIndex();
    const int32_t ib = b->PrimaryGlyphIndex();
    return ia >= 0 && ib >= 0 && ia < ib;
  });
  // The strict comparison lets the earliest of equally large classes win. With sorted glyph counts
  // 2, 5, 5 the class at position 1 moves to the front and the others keep their order.
  int32_t best = -1;
  for (int32_t i = 0; i < Count(); ++i)
    if (best < 0 || fItems[static_cast<size_t>(i)]->Glyphs().Count() > fItems[static_cast<size_t>(best)]->Glyphs().Count())
      best = i;
  if (best > 0) Move(best, 0);
}

void TGlyphClassReferenceList::SortByGlyphName() {
  // Checked before sorting because the comparison reads the first glyph of each class; the list is
  // still in its old order when this raises.
  for (const TGlyphClass* cls : fItems)
    if (cls->Glyphs().IsEmpty()) throw EListError("List index out of bounds (0)");
  Sort([](const TGlyphClass* a, const TGlyphClass* b) {
    const TGlyphContainer* ga = a->Glyphs()[0];
    const TGlyphContainer* gb = b->Glyphs()[0];
    if (ga->Name() != gb->Name()) return ga->Name() < gb->Name();
    return ga->GlyphIndex() < gb->GlyphIndex();
  });
}

// Ids are positions in the feature set's class list, so that list must be filled before any
// sequence is loaded.
void TGlyphClassReferenceList::LoadFromProjectStream(TStream& aStream, uint32_t) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || int64_t{count} * 4 > aStream.Remaining())
    throw EReadException(Format("Invalid class reference count (%d)", {count}));
  const TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = ReadInteger(aStream);
    if (id < -1 || id >= classes.Count()) throw EReadException(Format("Invalid class id (%d)", {id}));
    Add(classes.GetItem(id));
  }
}

void TGlyphClassReferenceList::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  // class0 is not in the class list and so has no position there; -1 is written for it explicitly,
  // and the loaders accept -1 as the one negative id.
  for (const TGlyphClass* cls : fItems) WriteInteger(scratch, cls->Source() == TGlyphClassSource::gcsSystem ? -1 : cls->Id234());
  scratch.SaveToStream(aStream);
}

// Must run before DeleteMarkedGlyphs, while the positions still count the marked classes.
void TGlyphClassReferenceList::SaveToUndoStream(TStream& aStream) const {
  TMemoryStream scratch;
  int32_t n = 0;
  WriteInteger(scratch, 0);
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (!fItems[i]->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion)) continue;
    WriteInteger(scratch, static_cast<int32_t>(i));
    WriteInteger(scratch, fItems[i]->Source() == TGlyphClassSource::gcsSystem ? -1 : fItems[i]->Id234());
    ++n;
  }
  scratch.SetPosition(0);
  WriteInteger(scratch, n);
  scratch.SaveToStream(aStream);
}

void TGlyphClassReferenceList::LoadFromUndoStream(TStream& aStream) {
  const int32_t n = ReadInteger(aStream);
  if (n < 0 || int64_t{n} * 8 > aStream.Remaining()) throw EReadException(Format("Invalid undo count (%d)", {n}));
  const TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t position = ReadInteger(aStream);
    const int32_t id = ReadInteger(aStream);
    // Count() grows with each insert, so a later position is checked against the partly restored
    // list. Entries inserted before a bad one stay.
    if (position < 0 || position > Count())
      throw Exception(Format("Undo/Redo stream error: Group index out of bounds (%d)", {position}));
    if (id < -1 || id >= classes.Count())
      throw Exception(Format("Undo/Redo stream error: GroupId out of bounds (%d)", {id}));
    Insert(position, classes.GetItem(id));
  }
}

}  // namespace vc
