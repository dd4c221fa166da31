#pragma once
// Glyph classes and ordered sequences of them.
//
// Every glyph set a lookup addresses is a TGlyphClass: a named, ordered list
// of glyphs of the font. The feature set's class list owns the classes;
// lookups, subtables and rules refer to them, an ordered sequence of such
// references (a rule's input, a subtable's first classes) being a
// TGlyphClassReferenceList. A glyph a rule names directly is wrapped in a
// shared one-glyph class of source gcsSingle; class0 (owned by the class
// list, never in it, id -1) stands for every glyph no other class of a
// sequence holds.
//
// Classes hold glyph objects; glyph indexes appear only in streams and when
// a class is filled from ids. The set tests (overlap, containment,
// duplicates) use each glyph's reference counter as scratch space, so they
// overwrite the counters of the glyphs they touch.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "layout/otlf_block_pool.h"
#include "layout/otlf_featureset_objects.h"
#include "layout/otspec_common.h"
#include "model/glyph_container_list.h"

namespace vc {

class TGlyphContainer;
class TFontContainer;
class TGlyphClassReferenceList;
class TOpenTypeCoverageTable;

enum class TGlyphClassSource : uint8_t { gcsUndefined, gcsAuto, gcsFont, gcsUser, gcsSingle, gcsGDEF, gcsSystem };

enum class TGlyphClassFlag : uint8_t { kgfMarkedForDeletion, kgfHasGlyphsDeleting, kgfMarkedForDeletionFull };
using TGlyphClassFlags = TSet<TGlyphClassFlag>;

// Whether a class holds each glyph at most once, as last computed.
enum class TClassUniqueState : uint8_t { cusUnknown, cusYes, cusNo };

class TGlyphClass;

// While open, every TGlyphClass::Reference on this thread appends the
// class to aLog (once per call), so that a pass counting the uses of one
// lookup subtable learns which classes it reached without scanning the
// whole class list. Logs nest: the innermost open one receives.
class TGlyphClassUseLog {
public:
  explicit TGlyphClassUseLog(std::vector<TGlyphClass*>& aLog) : fPrevious(tOpen) { tOpen = &aLog; }
  ~TGlyphClassUseLog() { tOpen = fPrevious; }
  TGlyphClassUseLog(const TGlyphClassUseLog&) = delete;
  TGlyphClassUseLog& operator=(const TGlyphClassUseLog&) = delete;
  // The innermost open log of this thread, or nullptr.
  static std::vector<TGlyphClass*>* Open() { return tOpen; }

private:
  static inline thread_local std::vector<TGlyphClass*>* tOpen = nullptr;
  std::vector<TGlyphClass*>* fPrevious;
};

class TGlyphClass : public TAbstractFeatureSetObject {
public:
  VC_POOLED_OBJECT(TGlyphClass)

  TGlyphClass(TOpenTypeFeatureSet* aFeatureSet, TGlyphClassSource aSource);
  ~TGlyphClass() override;

  // Counts a use; while a TGlyphClassUseLog is open on this thread the
  // class is also appended to that log. Counting moves the use epoch on
  // (see WatchReferences).
  void Reference() override {
    NoteReference();
    ++fRefCount;
    if (std::vector<TGlyphClass*>* log = TGlyphClassUseLog::Open()) log->push_back(this);
  }
  void ReferenceTimes(int32_t aCount) override {
    if (aCount != 0) NoteReference();
    fRefCount += aCount;
    if (aCount <= 0) return;
    if (std::vector<TGlyphClass*>* log = TGlyphClassUseLog::Open()) log->push_back(this);
  }
  // Use counts, for a class list that clears the counts of all its classes
  // again and again: WatchReferences answers the current use epoch, which
  // moves on at the first count after that call (Reference or
  // ReferenceTimes, on any thread and of any class), so an unchanged epoch
  // means that no class's count changed since but by ClearReferences.
  static uint64_t WatchReferences() {
    sReferenceWatched.store(true, std::memory_order_relaxed);
    return sReferenceEpoch.load(std::memory_order_relaxed);
  }
  static uint64_t ReferenceEpoch() { return sReferenceEpoch.load(std::memory_order_relaxed); }
  void ClearReferences() final { fRefCount = 0; }
  // Asks for the cache line of the use count, for a pass over many classes.
  void PrefetchRefCount() const { __builtin_prefetch(&fRefCount); }

  TGlyphClassFlags Flags() const { return fFlags; }
  // The name becomes aPrefix followed by aText's characters [aBegin, aEnd).
  void SetNameFrom(char aPrefix, const std::string& aText, size_t aBegin, size_t aEnd) {
    fName.assign(1, aPrefix);
    fName.append(aText, aBegin, aEnd - aBegin);
  }
  // The sub-class list is made on first non-const use (most classes have
  // none); until then the const view is a shared empty list.
  TGlyphClassReferenceList& SubClasses();
  const TGlyphClassReferenceList& SubClasses() const;
  TGlyphClassSource Source() const { return fSource; }
  void SetSource(TGlyphClassSource aSource) {
    NoteEdit();
    fSource = aSource;
  }
  // The glyphs for changing (counted as an edit, see EditEpoch).
  TGlyphContainerList& Glyphs() {
    NoteEdit();
    return fGlyphs;
  }
  const TGlyphContainerList& Glyphs() const { return fGlyphs; }
  // Whether the class holds aGlyph (as Glyphs().Contains answers): a large
  // class answers from its glyphs sorted once and kept until some class is
  // edited (EditEpoch), so shaping tests membership in logarithmic time.
  // Shaping threads may ask one class at once.
  bool HasGlyph(const TGlyphContainer* aGlyph) const;
  // The glyph index of the first glyph; -1 for an empty class.
  int32_t PrimaryGlyphIndex() const;

  bool IsSingleClass() const { return fSource == TGlyphClassSource::gcsSingle; }
  // The first glyph: true and aGlyph set, or false and nullptr when empty.
  bool TryGetPrimaryGlyph(TGlyphContainer*& aGlyph) const;
  // A gcsSingle class whose first glyph is aGlyph (nullptr never matches).
  bool Matches(const TGlyphContainer* aGlyph) const;
  // The same glyph objects in the same order.
  bool Matches(const TGlyphClass& aOther) const { return fGlyphs.Matches(aOther.fGlyphs); }
  // The two share a glyph.
  bool OverlapsWith(const TGlyphClass& aOther) const;
  // Every glyph of aOther is in this class.
  bool Contains(const TGlyphClass& aOther) const;
  // Some glyph is pending deletion (gsDeletePending).
  bool Deleting() const;
  // Whether no glyph occurs twice. While the cached state is unknown it is
  // computed and aRepeated receives the name of the first repeated glyph
  // (empty when none); with a known state aRepeated is left alone.
  bool GetIsUnique(std::string& aRepeated);
  // Keeps the first occurrence of every glyph; the state becomes cusYes.
  void RemoveDupes();

  // Appends; the unique state becomes unknown.
  void AddByClass(const TGlyphClass& aOther);
  // Appends the font's glyph of aIndex, or glyph 0 for an index the font
  // does not have.
  void AddGlyphByID(int32_t aIndex);
  void AddGlyphByIDs(const TGlyphIdList& aIds);
  // AddGlyphByID of each of the aCount ids at aIds, the glyph list grown
  // once; nothing for no ids.
  void AddGlyphsByID(const GlyphID* aIds, size_t aCount);
  // Append unless present; the unique state stays.
  void AddUniqueByGlyph(TGlyphContainer* aGlyph);
  void AddUniqueByClass(const TGlyphClass& aOther);
  void AddUniqueGlyphByID(int32_t aIndex);
  // Takes aOther's name and, for each of its glyphs, the glyph of this
  // class's font with the same index (glyph 0 when there is none).
  void AssignByValue(const TGlyphClass& aOther);

  // Appends the index of every glyph, in order (aIds is not cleared).
  void GetGlyphIdList(TGlyphIdList& aIds) const;
  // aCoverage becomes the index of every glyph, sorted ascending (a glyph
  // held twice is listed twice).
  void BuildCoverageTable(TOpenTypeCoverageTable& aCoverage) const;
  // The glyphs become the font's glyph of every id of aCoverage, in order,
  // glyph 0 standing in for an id the font does not have; the unique state
  // becomes unknown.
  void BuildFromCoverageTable(const TOpenTypeCoverageTable& aCoverage);
  // aGlyphs becomes this class's glyphs, in order.
  void GetRecursiveGlyphsList(TGlyphContainerList& aGlyphs) const { aGlyphs.Assign(fGlyphs); }
  // Sets aFlag on the first aCount glyphs lacking it; answers how many.
  int32_t MarkGlyphFlags(TGlyphContainerFlag aFlag, int32_t aCount);
  int32_t MarkGlyphFlagsAll(TGlyphContainerFlag aFlag) { return MarkGlyphFlags(aFlag, fGlyphs.Count()); }
  // Sets every glyph's computed type and raises its computed component
  // count to aCompCount when that is larger.
  void SetOTTypeCalc(TGlyphOpenTypeType aType, int32_t aCompCount);
  void SortByCodePoint() { Glyphs().SortByCodePoint(); }
  void SortByGlyphId() { Glyphs().SortByGlyphId(); }
  // Adds kgfHasGlyphsDeleting when some glyph is pending deletion, and
  // kgfMarkedForDeletion too when all are; never removes a flag.
  void CalculateClassDeletionFlags();
  // Deletes the glyphs pending deletion. A class this empties stays and is
  // reported "Cleanup caused a class to become empty!!!" through the check
  // hook.
  void RemoveDeletingGlyphs();

  // Project payload: name and comment, u8 source, int32 count, the glyph
  // indexes (int32 each). Raises EReadException, keeping the class, for a
  // count the stream cannot hold, an unknown source or an index the font
  // does not have.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // Undo payload: int32 n, then (position, glyph index) of each glyph
  // pending deletion, in ascending position. Reading inserts each glyph at
  // its position; a bad position or index raises Exception "Undo/Redo data
  // corrupted: Invalid glyphlist index" ("... Invalid glyph index"), the
  // glyphs inserted before staying.
  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;

  // Edits of classes, for a class list that keeps what it learned about its
  // one-glyph classes from one table read to the next: a change of a
  // class's source or glyphs (or the non-const Glyphs(), which allows one)
  // and the end of a class are edits. WatchEdits answers the current edit
  // epoch; the epoch moves on at the first edit after that call, on any
  // thread and of any class, so an unchanged epoch means that no class was
  // edited since.
  static uint64_t WatchEdits() {
    sEditWatched.store(true, std::memory_order_relaxed);
    return sEditEpoch.load(std::memory_order_relaxed);
  }
  static uint64_t EditEpoch() { return sEditEpoch.load(std::memory_order_relaxed); }

protected:
  // The glyph's name for a gcsSingle class holding one; else "@" + name.
  std::string GetDisplayName() const override;
  bool GetEmpty() const override { return fGlyphs.IsEmpty(); }
  // Name and comment, source and the glyph objects themselves.
  void DoAssign(const TAbstractFeatureSetObject& aSource) override;
  void DoAssignByRef(const TAbstractFeatureSetObject& aSource) override;

private:
  TFontContainer* Font() const;
  // The font's glyph of aIndex, glyph 0 for an index it does not have.
  TGlyphContainer* GlyphOrDefault(int32_t aIndex) const;
  void SetGlyphs(std::vector<TGlyphContainer*> aGlyphs);
  // Counts an edit while some list watches (a load and a test otherwise).
  static void NoteEdit() {
    if (sEditWatched.load(std::memory_order_relaxed)) {
      sEditWatched.store(false, std::memory_order_relaxed);
      sEditEpoch.fetch_add(1, std::memory_order_relaxed);
    }
  }

  static void NoteReference() {
    if (sReferenceWatched.load(std::memory_order_relaxed)) {
      sReferenceWatched.store(false, std::memory_order_relaxed);
      sReferenceEpoch.fetch_add(1, std::memory_order_relaxed);
    }
  }

  static inline std::atomic<bool> sReferenceWatched{false};
  static inline std::atomic<uint64_t> sReferenceEpoch{0};
  static inline std::atomic<bool> sEditWatched{false};
  static inline std::atomic<uint64_t> sEditEpoch{0};

  // The sorted glyphs of a large class (HasGlyph), with the table it
  // replaced (a reader may still hold it).
  struct TMembership;
  const TMembership* CurrentMembership() const;
  mutable std::atomic<TMembership*> fMembership{nullptr};
  TGlyphClassFlags fFlags;
  std::unique_ptr<TGlyphClassReferenceList> fSubClasses;
  TGlyphClassSource fSource;
  TClassUniqueState fUniqueState = TClassUniqueState::cusUnknown;
  TGlyphContainerList fGlyphs;
};

// An ordered, non-owning sequence of classes of one feature set, repeats
// allowed. Ids in streams are positions in the set's class list, -1 being
// class0.
class TGlyphClassReferenceList : public TFeatureSetReferenceList<TGlyphClass> {
public:
  explicit TGlyphClassReferenceList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetReferenceList(aFeatureSet) {}

  // The union of the classes' flags, plus kgfMarkedForDeletionFull when
  // every class carries kgfMarkedForDeletion (so for an empty list).
  TGlyphClassFlags Flags() const;

  // The position of the first class matching aClass (same glyphs, same
  // order), else aClass appended at its new position.
  int32_t AddUnique(TGlyphClass* aClass);
  // That position, or -1.
  int32_t FindEqualClass(const TGlyphClass* aClass) const;
  // The first class holding aGlyph, or nullptr.
  TGlyphClass* FindClassByGlyph(const TGlyphContainer* aGlyph) const;
  // Same length and, position by position, matching classes.
  bool Matches(const TGlyphClassReferenceList& aOther) const;
  // The first glyph of the first class (nullptr when that class is empty);
  // EListError on an empty list.
  TGlyphContainer* FirstGlyph() const;
  // Its glyph index; -1 when the first class is empty.
  int32_t FirstGlyphIndex() const;
  // The glyphs of all classes, repeats counted.
  int32_t GetTotalGlyphCount() const;
  // Appends the glyphs of all classes in order to aTarget; with
  // aUniqueOnly a glyph aTarget already holds is skipped.
  void GetFlatClass(TGlyphClass& aTarget, bool aUniqueOnly) const;
  // A class other than class0 holds aGlyph.
  bool ContainsGlyph(const TGlyphContainer* aGlyph) const;
  // For class0 at aPosition: neither this list nor aIncludes holds aGlyph
  // in another class; otherwise whether the class holds it.
  bool ClassContainsGlyph(int32_t aPosition, const TGlyphClassReferenceList* aIncludes,
                          const TGlyphContainer* aGlyph) const;
  bool Deleting() const;
  // Removes, last to first, every reference to a class marked
  // kgfMarkedForDeletion.
  void DeleteMarkedGlyphs();
  // Sets the RefCount of every referenced class to 0.
  void ClearReferences() override;
  // Adds 1 to a class's RefCount per occurrence.
  void ReferenceClasses(bool aIncludeSingle);
  // Refers, for each class of aSource (another set numbered alike), to the
  // class of this set at the same id.
  void AssignVL14(const TGlyphClassReferenceList& aSource);
  // The display names joined by blanks; DescriptionRev in reverse order.
  std::string Description() const;
  std::string DescriptionRev() const;
  // Sorts by the first glyph's index (empty classes equal to any), then
  // moves the first class of the largest glyph count to the front.
  void Sort4PairAdjustmentFormat2();
  // Sorts by the first glyph's name, then its index. Every class must hold
  // a glyph (EListError otherwise).
  void SortByGlyphName();

  // Appends (without clearing) the classes of the stored ids. Raises
  // EReadException for a count the stream cannot hold or an id that is not
  // -1 or a position of the set's class list; the classes read before stay.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
  // Ids of the classes, class0 as -1.
  void SaveToProjectStream(TStream& aStream) const override;
  // int32 n, then (position, class id) of each reference to a class marked
  // kgfMarkedForDeletion, ascending. Reading inserts each class at its
  // position; raises Exception "Undo/Redo stream error: Group index out of
  // bounds (%d)" or "... GroupId out of bounds (%d)".
  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
};

}  // namespace vc
