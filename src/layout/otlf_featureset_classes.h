#pragma once
// The feature set's glyph class list.
//
// The list owns every glyph class of the layout model. It finds classes by
// glyph, glyph id, glyph name, class name and content, creates them on
// demand so that equal glyph sets are shared, names automatic classes
// uniquely, keeps an index of the one-glyph classes by glyph index while
// fonts are read (the fast glyph-id mode), removes classes nothing uses,
// and reads and writes its part of the project and undo streams.
//
// A class that leaves the list is first dropped from the feature set's
// attachment and filtering lists, from every class's sub-classes and from
// the fast-mode table, so nothing is left referring to it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "layout/otlf_glyphclass.h"

namespace vc {

class TOTLFExplorerGroup;

enum class TGlyphClassCleanFlag : uint8_t { gcfSingleOnly, gcfDeleteMarked, gcfEmpty };
using TGlyphClassCleanFlags = TSet<TGlyphClassCleanFlag>;

class TGlyphClassList : public TFeatureSetObjectList<TGlyphClass> {
public:
  explicit TGlyphClassList(TOpenTypeFeatureSet* aFeatureSet);
  ~TGlyphClassList() override;

  // The class of every glyph no other class of a sequence holds: source
  // gcsSystem, name "class0", id -1; never an item of the list.
  TGlyphClass* Class0() const { return fClass0.get(); }
  // Position -1 gives class0; else the class there (EListError outside).
  TGlyphClass* GetItem(int32_t aIndex) const { return aIndex == -1 ? fClass0.get() : Get(aIndex); }
  // GetItem of aClass's Id234 (aClass usually of another set numbered
  // alike).
  TGlyphClass* GetClass(const TGlyphClass* aClass) const { return GetItem(aClass->Id234()); }
  // The number of glyph entries over all classes (not of classes).
  int32_t GetCount() const;
  // The classes whose source is not gcsSingle.
  int32_t NonAutoCount() const;
  bool IsInFastGlyphId() const { return fSinglesInSync > 0; }

  // ---- look-ups (nullptr / false when nothing fits) -------------------------
  // "class0" gives class0; else the first non-single class of that name.
  TGlyphClass* GetClassByName(const std::string& aName) const;
  // "@class0" gives class0; else the first non-single class whose "@" +
  // name equals aName.
  TGlyphClass* GetClassByFullName(const std::string& aName) const;
  // The first non-single class whose name equals aName ignoring ASCII case.
  TGlyphClass* GetClassByNameCI(const std::string& aName) const;
  // The first single class of aGlyph.
  bool FindByGlyph(const TGlyphContainer* aGlyph, TGlyphClass*& aClass) const;
  // The first single class whose glyph has index aIndex.
  bool FindByGlyphId(int32_t aIndex, TGlyphClass*& aClass) const;
  // The first single class whose glyph is named exactly aName.
  bool FindByGlyphName(const std::string& aName, TGlyphClass*& aClass) const;
  // The first class of any source holding aGlyph.
  TGlyphClass* FindClassByGlyph(const TGlyphContainer* aGlyph) const;
  // The first non-single class with the same glyphs in the same order
  // (while the class index is on, found through it).
  bool FindByClass(const TGlyphClass* aClass, TGlyphClass*& aFound) const;

  // ---- find or create -------------------------------------------------------
  // With an equal class listed: frees aClass, puts the found one in its
  // place and answers false; otherwise appends aClass (taking it over) and
  // answers true.
  bool ForceByClass(TGlyphClass*& aClass);
  // The single class of aGlyph, made (named "_" + glyph name) when missing.
  TGlyphClass* ForceByGlyph(TGlyphContainer* aGlyph);
  // The single class of the glyph of aIndex (glyph 0 for an index the font
  // does not have); in fast mode from the table, which new classes join.
  TGlyphClass* ForceByGlyphId(int32_t aIndex);
  // ForceByGlyphId of each of the aCount ids at aIds in turn, the class of
  // aIds[i] put in aClasses[i]: the same classes made in the same order. In
  // fast mode the glyphs of the classes still to make are fetched into the
  // cache a few classes ahead (naming a class reads its glyph's name).
  void ForceByGlyphIds(const int32_t* aIds, size_t aCount, TGlyphClass** aClasses);
  // A gcsFont class of the ids' glyphs, shared through ForceByClass.
  bool ForceByGlyphIds(const TGlyphIdList& aIds, TGlyphClass*& aClass);
  // The single class of the glyph named aName, made (named as the glyph)
  // when the font has such a glyph; false when it has none.
  bool ForceByGlyphName(const std::string& aName, TGlyphClass*& aClass);
  // GetClassByName, or a new gcsFont class of that name, appended.
  TGlyphClass* ForceByName(const std::string& aName);
  // The class of GetClassByFullName, else ForceByGlyphName of aName.
  bool ForceFullByName(const std::string& aName, TGlyphClass*& aClass);
  // A new class of this set (not inserted).
  std::unique_ptr<TGlyphClass> AddGlyphClass(TGlyphClassSource aSource, const std::string& aName) const;

  // ---- naming ---------------------------------------------------------------
  // Names aClass uniquely from aPrefix: "RO" in a read-only font; else the
  // prefix with a suffix from the first glyph ("_" + its name for one
  // glyph, "_" + its first code point when that is an ASCII letter), and
  // a running number when that name is taken. aCounter, when given,
  // starts the number (when not 0) and receives the number used.
  void CreateUniqueClassName(TGlyphClass* aClass, const std::string& aPrefix, int32_t* aCounter = nullptr) const;
  // Ten glyphs mapping the digits 0 to 9 in order take the prefix "FIGS".
  void CreateUniqueAutoClassName(TGlyphClass* aClass, const std::string& aPrefix) const;

  // ---- explorer ---------------------------------------------------------------
  // A class leaf in aGroup for every class holding aGlyph other than the
  // one-glyph classes, in list order.
  void BuildExplorer(TOTLFExplorerGroup& aGroup, const TGlyphContainer* aGlyph) const;

  void CreateUniqueContextClassName(TGlyphClass* aClass) const { CreateUniqueClassName(aClass, "CG_"); }
  // Prefixes "M2B_B_", "M2B_M_", "M2M_B_", "M2M_M_", each with its own
  // running counter.
  void CreateUniqueM2XClassName(TGlyphClass* aClass, bool aMarkToBase, bool aBase);
  // Renames later non-single classes whose names equal an earlier one's
  // ignoring case: old name + "_" + the first free number.
  void ForceUniqueCI();
  void ForceValidNames();

  // ---- copying --------------------------------------------------------------
  // New classes of this set with the same sources, names and glyph indexes;
  // then renumbers.
  void Assign(const TGlyphClassList& aSource);
  // ForceByName of each source class, which takes the source's source and
  // glyphs by value; then renumbers.
  void Merge(const TGlyphClassList& aSource);
  // Appends every class of aSource with a RefCount above 0.
  void AssignReferenced(const TGlyphClassList& aSource);

  // ---- references and clean-up ----------------------------------------------
  void ReferenceClasses(bool aIncludeSingle);
  // Sets every class's RefCount to 0.
  void ClearReferences() override;
  // Deletes aClass when its RefCount is 0.
  void RemoveUnreferenced(TGlyphClass* aClass);
  // Removes aClass from the list and frees it (after detaching it).
  void RemoveClass(TGlyphClass* aClass);
  void CalculateClassDeletionFlags();
  // gcfDeleteMarked: deletes the classes marked for deletion and strips
  // pending glyphs from the others. Without it: recounts the class uses of
  // the lookups and of the set's attachment and filtering lists, then
  // deletes unused classes (only single ones with gcfSingleOnly).
  void CleanClasses(TGlyphClassCleanFlags aFlags);

  // ---- fast glyph-id mode ----------------------------------------------------
  void BeginFastGlyphId();
  void EndFastGlyphId();
  // The class index, for a table reader that makes classes by the thousand
  // and looks each up before adding it: FindByClass (and so ForceByClass
  // and ForceByGlyphIds) then finds classes through a hash of their glyphs
  // instead of comparing every class. Each class is entered with the
  // glyphs it has when first looked past; while the index is on, the
  // classes listed must not change their glyphs. Calls nest; the index is
  // dropped when the last one ends.
  void BeginClassIndex();
  void EndClassIndex();
  // BeginFastGlyphId, then BeginClassIndex; EndClassIndex, then
  // EndFastGlyphId. A table reader brackets its reading with these: when
  // both calls end their mode, the class index is kept with the table of
  // single classes, and when both start theirs and the table kept is taken
  // over, the index (with the names of its classes) is taken over too, so
  // the next table's reader finds the classes read before without visiting
  // each of them again. Same answers as the separate calls.
  void BeginFastGlyphIdAndClassIndex();
  void EndClassIndexAndFastGlyphId();
  // Sizes the table to the font's glyph count and fills in the single
  // classes.
  void RebuildSingles();

  // ---- streams -----------------------------------------------------------------
  // Count, the class payloads, then each class's sub-class ids. Before
  // version 5, a one-glyph class of source other than gcsFont or gcsUser
  // becomes gcsSingle. Raises EReadException for damaged data; the classes
  // read so far stay.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStream(TStream& aStream) const override;
  // Entries for the classes that lose glyphs: kind 1 (the whole class, its
  // project payload) or kind 2 (its undo payload), with its position.
  void SaveToUndoStream(TStream& aStream) const override;
  // Raises Exception "Undo/Redo data corrupted: Invalid class index %d" for
  // a position outside the list.
  void LoadFromUndoStream(TStream& aStream) override;

private:
  // Drops every reference to aClass that the list and the set keep.
  void Detach(TGlyphClass* aClass);
  void DeleteClass(int32_t aIndex);
  // A new one-glyph class of aGlyph (not inserted), named as
  // CreateUniqueClassName names it; aFreeNames is SinglesNameFreely(),
  // which making single classes does not change.
  std::unique_ptr<TGlyphClass> NewSingle(TGlyphContainer* aGlyph, bool aFreeNames) const;
  // Whether "_" + a glyph's name is free for its single class with no
  // search: the fast mode, a font that is not read-only and no listed name
  // starting with '_'.
  bool SinglesNameFreely() const;
  // Appends the new single class aClass.
  void AddSingle(TGlyphClass* aClass);

  std::unique_ptr<TGlyphClass> fClass0;
  int32_t fM2BBCounter = 0;
  int32_t fM2BMCounter = 0;
  int32_t fM2MBCounter = 0;
  int32_t fM2MMCounter = 0;
  // In the fast glyph-id mode, the table entry of aGlyph (a glyph of the
  // font at its index; null there when it has no class yet); else, or for
  // another glyph, nullptr.
  TGlyphClass* const* FastSingleSlot(const TGlyphContainer* aGlyph) const;
  // Enters a one-glyph class made outside ForceByGlyphId in the table (in
  // the fast mode, when its glyph has none yet).
  void RegisterFastSingle(TGlyphClass* aClass);

  // Whether a non-single class is named aName, for naming aFor: in the fast
  // glyph-id mode through a set of the names the classes had when first
  // seen there plus the names CreateUniqueClassName gave since (classes are
  // made by the thousand while a table is read), else GetClassByName.
  bool NameTaken(const std::string& aName, const TGlyphClass* aFor) const;

  int32_t fSinglesInSync = 0;
  std::vector<TGlyphClass*> fSingles;
  // Whether fSingles is what RebuildSingles would make of the classes
  // listed: every single class entered holds the font's own glyph at its
  // index, and no class left the list while the mode was on.
  bool fSinglesExact = false;
  // The font's index epoch when fSingles was made.
  uint64_t fSinglesEpoch = 0;
  struct TIndexedClass {
    TGlyphClass* Class;
    size_t Position;
  };
  using TClassIndex = std::unordered_map<uint64_t, std::vector<TIndexedClass>>;
  // A class index as it ended together with the fast mode: every
  // non-single class below IndexedCount, by the hash of its glyphs.
  struct TEndedClassIndex {
    TClassIndex Index;
    size_t IndexedCount = 0;
  };
  // What fSingles was made from when the last fast mode ended, so that the
  // next one can take the table over (instead of fetching every single
  // class's glyph again) while none of it changed: the classes listed, the
  // font, its index epoch and the class edit epoch.
  struct TKeptSingles {
    std::vector<TGlyphClass*> Items;
    const TFontContainer* Font = nullptr;
    uint64_t IndexEpoch = 0;
    uint64_t EditEpoch = 0;
    std::unique_ptr<TEndedClassIndex> ClassIndex;
  };
  // While BeginFastGlyphIdAndClassIndex starts both modes, or
  // EndClassIndexAndFastGlyphId ends both: the class index is carried from
  // the one mode's end to the other's start.
  bool fCarryClassIndex = false;
  struct TCarry {
    TCarry(bool& aFlag, bool aValue) : Flag(aFlag) { Flag = aValue; }
    ~TCarry() { Flag = false; }
    bool& Flag;
  };
  // The index EndClassIndex ended, for the KeepSingles that follows it.
  std::unique_ptr<TEndedClassIndex> fEndedClassIndex;
  // The index TakeKeptSingles took over, for the BeginClassIndex that
  // follows it.
  std::unique_ptr<TEndedClassIndex> fTakenClassIndex;
  // Makes aIndex the class index and enters its classes' names.
  void TakeClassIndex(TEndedClassIndex& aIndex);
  std::unique_ptr<TKeptSingles> fKeptSingles;
  // Keeps fSingles for the next fast mode when it is exact, with the class
  // index that ended with the mode.
  void KeepSingles();
  // Takes the table kept by KeepSingles over when nothing it was made from
  // changed since; false (dropping what was kept) otherwise.
  bool TakeKeptSingles();
  mutable std::unordered_set<std::string> fFastNames;
  // The first characters of the names in fFastNames.
  mutable std::array<bool, 256> fFastNameFirsts{};
  mutable size_t fFastNamesScanned = 0;
  // Per name stem, the count n of numbered names stem + "1" ... stem + n
  // known to be in fFastNames (so taken until it is forgotten).
  mutable std::unordered_map<std::string, int32_t> fFastNumbered;
  // Enters the names of the classes listed since the last call (after
  // forgetting every name when the list has shrunk).
  void SyncFastNames() const;
  void RememberFastName(const std::string& aName) const;
  void ForgetFastNames() const;

  // FindByClass through the class index: true when it could answer (the
  // answer in aFound, nullptr for none); false when an entry's position no
  // longer holds its class (the list changed), after dropping the index.
  bool FindByClassIndexed(const TGlyphClass* aClass, TGlyphClass*& aFound) const;
  // The classes listed when ClearReferences last ran, in order, and the
  // use epoch it left (see TGlyphClass::WatchReferences).
  std::vector<TGlyphClass*> fCleared;
  uint64_t fClearedEpoch = 0;

  int32_t fClassIndexDepth = 0;
  // The non-single classes at positions below fIndexedCount by a hash of
  // their glyphs, each bucket in list order.
  mutable TClassIndex fClassIndex;
  mutable size_t fIndexedCount = 0;
};

}  // namespace vc
