#pragma once
// Items and lists of the layout model.
//
// Every item of the layout model (script, language system, feature, lookup,
// subtable, glyph class, feature variation, ...) is a
// TAbstractFeatureSetObject that belongs to one feature set for its whole
// life, and every collection of items is one of two generic lists:
// TFeatureSetObjectList<T>, which usually owns its items, and
// TFeatureSetReferenceList<T>, which never does.
//
// Items refer to one another by pointer in memory. Streams and copies between
// feature sets carry ids instead: before a tree is written or copied, the
// feature set renumbers every owning list (each item's Id234 becomes its index
// there), a reference list writes the ids of the items it refers to, and the
// reader or the copy turns each id back into the item at that index of the
// owning list of its own set. RefCount is a usage count that the feature set
// recomputes on demand (ClearReferences, then Reference for every use found),
// not an ownership count.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/lists_inlinevector.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_serialization.h"

namespace vc {

class TOpenTypeFeatureSet;
class TTableOptimizer;

// What the feature set and the reference lists that raise through it throw.
VC_DECLARE_EXCEPTION(EFeatureSetException, Exception)

// The memory stream every binary load and save of the layout tables passes.
class TOpenTypeFeatureFontStream : public TMemoryStream {};

enum class TOTFeatureSetState { fssMarkedForDeletion };
using TOpenTypeFeatureSetStates = TSet<TOTFeatureSetState>;

// A model object with a name and optional data that a user of the object
// attaches to it.
class TObjectExData : public TObjectEx {
public:
  TObjectExData() = default;
  TObjectExData(const TObjectExData&) = delete;
  TObjectExData& operator=(const TObjectExData&) = delete;
  ~TObjectExData() override = default;

  const std::string& Name() const { return fName; }
  void SetName(const std::string& aName) { fName = aName; }
  void SetName(std::string&& aName) { fName = std::move(aName); }
  // The attached data, owned by this object; nullptr when none is attached.
  TObjectEx* UserData() const { return fRare ? fRare->UserData.get() : nullptr; }
  // Attaches aUserData (taking it over) and frees what was attached before.
  void SetUserData(std::unique_ptr<TObjectEx> aUserData) {
    if (aUserData || fRare) Rare().UserData = std::move(aUserData);
  }

  // Replaces the name by its valid PostScript form: ASCII only, printable
  // characters 33 to 126 without those a PostScript name may not hold.
  void ForceValidName();

protected:
  // What few objects ever get (attached data, a comment), kept apart so
  // that the objects made by the ten thousand stay small: made on the first
  // attachment or non-empty comment, then kept.
  struct TRareData {
    std::unique_ptr<TObjectEx> UserData;
    std::string Comment;
  };
  TRareData& Rare() {
    if (!fRare) fRare = std::make_unique<TRareData>();
    return *fRare;
  }
  const std::string& RareComment() const {
    static const std::string kNone;
    return fRare ? fRare->Comment : kNone;
  }
  // The comment becomes aComment (an empty one makes no block).
  void StoreComment(const std::string& aComment) {
    if (!aComment.empty() || fRare) Rare().Comment = aComment;
  }
  void StoreComment(std::string&& aComment) {
    if (!aComment.empty() || fRare) Rare().Comment = std::move(aComment);
  }

  std::string fName;
  std::unique_ptr<TRareData> fRare;
};

// Base of every item of the layout model.
class TAbstractFeatureSetObject : public TObjectExData {
  VC_LOG_TAG("DBG:FeatureSet")

public:
  // An empty item (empty name and comment, id 0, count 0, empty state) of
  // aFeatureSet, which it keeps for its whole life and does not own.
  explicit TAbstractFeatureSetObject(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}
  ~TAbstractFeatureSetObject() override = default;

  const std::string& Comment() const { return RareComment(); }
  void SetComment(const std::string& aComment) { StoreComment(aComment); }
  // The item's index in its owning list after the last id rebuild; not
  // meaningful at any other time.
  int32_t Id234() const { return fId234; }
  void SetId234(int32_t aId) { fId234 = aId; }
  TOpenTypeFeatureSetStates State() const { return fState; }
  void SetState(TOpenTypeFeatureSetStates aState) { fState = aState; }
  // How many references were counted since the last ClearReferences.
  int32_t RefCount() const { return fRefCount; }
  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }

  std::string DisplayName() const { return GetDisplayName(); }
  std::string DisplayNameEx() const { return GetDisplayNameEx(); }
  bool Empty() const { return GetEmpty(); }

  // Copies aObject into this item through DoAssign. Raises Exception
  // "Cannot assign "nil" to "<class>"" for a null source.
  void Assign(const TAbstractFeatureSetObject* aObject);
  // Copies aObject, an item of the same feature set, through DoAssignByRef:
  // the copy shares the items the source refers to. Raises Exception, leaving
  // this item unchanged, for a null source ("Cannot assign "nil" to "%s""),
  // a source whose class is not this item's class or derived from it
  // ("Cannot assign "%s" to "%s"") and a source of another feature set
  // ("Cannot assign "%s" by reference to "%s" because they are not part of
  // the same featureset!"), checked in that order.
  void AssignByRef(const TAbstractFeatureSetObject* aObject);

  // Reads the form of project streams up to version 13: the name, then the
  // comment, each a signed 32-bit count of UTF-16 code units and the code
  // units. A count of 0 or less reads nothing and keeps that text. Calls
  // Clear first. Raises EReadException, keeping name and comment, when the
  // stream holds fewer code units than a count asks for.
  virtual void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion);
  // Writes name and comment as LoadFromProjectStreamVL13 reads them; an empty
  // text is its count 0 alone.
  virtual void SaveToProjectStreamVL14(TStream& aStream) const;
  virtual void SaveToUndoStream(TStream&) const {}
  // Empties the item's content; the base item has none beyond name and
  // comment, which Clear keeps.
  virtual void Clear() {}
  // Clear, then name and comment of aSource.
  virtual void AssignVL14(const TAbstractFeatureSetObject& aSource);
  virtual void LoadFromUndoStream(TStream&) {}
  // Sets RefCount to 0.
  virtual void ClearReferences() { fRefCount = 0; }
  // Adds 1 to RefCount.
  virtual void Reference() { ++fRefCount; }
  // Adds aCount to RefCount, as aCount calls of Reference do (a class that
  // overrides Reference overrides this too).
  virtual void ReferenceTimes(int32_t aCount) { fRefCount += aCount; }
  // Binary layout tables: the base item has nothing to read or write.
  virtual void LoadFromFontStream(TOpenTypeFeatureFontStream&) {}
  virtual void SaveToFontStream(TOpenTypeFeatureFontStream&, TTableOptimizer*) const {}

protected:
  // The name.
  virtual std::string GetDisplayName() const { return fName; }
  // GetDisplayName of the same item.
  virtual std::string GetDisplayNameEx() const { return GetDisplayName(); }
  virtual bool GetEmpty() const { return false; }
  // Copies name and comment; Assign's only step.
  virtual void DoAssign(const TAbstractFeatureSetObject& aSource);
  // Copies name and comment; AssignByRef's only step.
  virtual void DoAssignByRef(const TAbstractFeatureSetObject& aSource);

  int32_t fId234 = 0;
  TOpenTypeFeatureSetStates fState;
  int32_t fRefCount = 0;
  TOpenTypeFeatureSet* const fFeatureSet;
};

// An edit epoch of one kind of edit of the layout model, for caches built
// from what those edits change: Watch answers the current epoch, which moves
// on at the first edit (Note) after that call, on any thread, so an
// unchanged epoch means that no such edit happened since. Each TKind has an
// epoch of its own; while nothing watches, an edit costs a load and a test.
template <class TKind>
class TEditEpoch {
public:
  static uint64_t Watch() {
    sWatched.store(true, std::memory_order_relaxed);
    return sEpoch.load(std::memory_order_relaxed);
  }
  static uint64_t Epoch() { return sEpoch.load(std::memory_order_relaxed); }
  static void Note() {
    if (sWatched.load(std::memory_order_relaxed)) {
      sWatched.store(false, std::memory_order_relaxed);
      sEpoch.fetch_add(1, std::memory_order_relaxed);
    }
  }

private:
  static inline std::atomic<bool> sWatched{false};
  static inline std::atomic<uint64_t> sEpoch{0};
};

// Edits of the lists of the layout model (an item added, removed, replaced
// or moved, a list sorted) and of the classes a rule refers to, for caches
// built from rule lists.
class TFeatureSetEdits : public TEditEpoch<TFeatureSetEdits> {};

// A list of items of one feature set.
//
// The list holds plain pointers and an owns flag: while OwnsObjects is true,
// an item that leaves the list (Remove, Delete, Clear, a smaller Count,
// replacement by Put, destruction of the list) is freed; while it is false
// nothing is freed. Ownership may switch at any time. A null entry exists
// only between SetCount growing the list and a reader filling it; a reader
// that fails drops such entries (Pack) before the error passes on. Index
// errors raise EListError "List index out of bounds (<index>)".
template <class T>
class TFeatureSetObjectList {
public:
  // The items; one is held without an allocation (most lists of rules
  // hold a single class).
  using TItems = TInlineVector<T*, 1>;
  using iterator = typename TItems::const_iterator;

  TFeatureSetObjectList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects)
      : fFeatureSet(aFeatureSet), fOwnsObjects(aOwnsObjects) {
    static_assert(std::is_base_of_v<TAbstractFeatureSetObject, T>, "items must be feature-set objects");
  }
  TFeatureSetObjectList(const TFeatureSetObjectList&) = delete;
  TFeatureSetObjectList& operator=(const TFeatureSetObjectList&) = delete;
  virtual ~TFeatureSetObjectList() { Clear(); }

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  bool OwnsObjects() const { return fOwnsObjects; }
  void SetOwnsObjects(bool aOwns) { fOwnsObjects = aOwns; }

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // A larger count appends null entries; a smaller one drops (and while
  // owning frees) the items past it.
  void SetCount(int32_t aCount) {
    if (aCount < 0) throw EListError(Format("List count out of bounds (%d)", {aCount}));
    NoteEdit();
    while (Count() > aCount) {
      T* item = fItems.back();
      fItems.pop_back();
      Release(item);
    }
    fItems.resize(static_cast<size_t>(aCount), nullptr);
  }
  // True when 0 <= aIndex < Count.
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  T* Get(int32_t aIndex) const {
    CheckIndex(aIndex);
    return fItems[static_cast<size_t>(aIndex)];
  }
  T* operator[](int32_t aIndex) const { return Get(aIndex); }
  // Replaces the entry at aIndex; the item it held is freed while owning
  // (unless it is aItem itself).
  void Put(int32_t aIndex, T* aItem) {
    CheckIndex(aIndex);
    NoteEdit();
    T* old = fItems[static_cast<size_t>(aIndex)];
    fItems[static_cast<size_t>(aIndex)] = aItem;
    if (old != aItem) Release(old);
  }
  iterator begin() const { return fItems.begin(); }
  iterator end() const { return fItems.end(); }
  const TItems& Items() const { return fItems; }

  // Room for aCount items without growing again.
  void Reserve(int32_t aCount) { fItems.reserve(static_cast<size_t>(std::max(aCount, 0))); }
  // Appends aItem; returns its index.
  int32_t Add(T* aItem) {
    NoteEdit();
    fItems.push_back(aItem);
    return Count() - 1;
  }
  // Inserts aItem before aIndex (0 <= aIndex <= Count).
  void Insert(int32_t aIndex, T* aItem) {
    if (aIndex < 0 || aIndex > Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
    NoteEdit();
    fItems.insert(fItems.begin() + aIndex, aItem);
  }
  // Index of the first entry holding aItem (by identity), or -1.
  int32_t IndexOf(const T* aItem) const {
    const auto it = std::find(fItems.begin(), fItems.end(), aItem);
    return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
  }
  bool Contains(const T* aItem) const { return IndexOf(aItem) >= 0; }
  // Removes the first occurrence of aItem (freed while owning); returns its
  // former index, or -1 when the list does not hold it.
  int32_t Remove(T* aItem) {
    const int32_t index = IndexOf(aItem);
    if (index >= 0) Delete(index);
    return index;
  }
  // Removes the entry at aIndex; its item is freed while owning.
  void Delete(int32_t aIndex) {
    CheckIndex(aIndex);
    NoteEdit();
    T* item = fItems[static_cast<size_t>(aIndex)];
    fItems.erase(fItems.begin() + aIndex);
    Release(item);
  }
  // Removes the first occurrence of aItem without freeing it; returns aItem,
  // or nullptr when the list does not hold it.
  T* Extract(T* aItem) {
    const int32_t index = IndexOf(aItem);
    if (index < 0) return nullptr;
    NoteEdit();
    fItems.erase(fItems.begin() + index);
    return aItem;
  }
  // Removes every entry; the items are freed while owning.
  void Clear() {
    NoteEdit();
    TItems items;
    items.swap(fItems);
    for (T* item : items) Release(item);
  }
  void Exchange(int32_t aIndex1, int32_t aIndex2) {
    CheckIndex(aIndex1);
    CheckIndex(aIndex2);
    NoteEdit();
    std::swap(fItems[static_cast<size_t>(aIndex1)], fItems[static_cast<size_t>(aIndex2)]);
  }
  // Moves the entry at aCurIndex to aNewIndex.
  void Move(int32_t aCurIndex, int32_t aNewIndex) {
    CheckIndex(aCurIndex);
    CheckIndex(aNewIndex);
    NoteEdit();
    T* item = fItems[static_cast<size_t>(aCurIndex)];
    fItems.erase(fItems.begin() + aCurIndex);
    fItems.insert(fItems.begin() + aNewIndex, item);
  }
  // Drops the null entries, keeping the order of the others.
  void Pack() {
    NoteEdit();
    fItems.erase(std::remove(fItems.begin(), fItems.end(), nullptr), fItems.end());
  }
  // Sorts stably with aLess (a strict weak order on items).
  template <class TLess>
  void Sort(TLess aLess) {
    NoteEdit();
    std::stable_sort(fItems.begin(), fItems.end(), aLess);
  }

  // Makes this list refer to the items of aSource, in order: the list stops
  // owning for good, then holds exactly aSource's items. Items this list
  // owned and aSource does not hold are freed. Assigning a list to itself
  // changes nothing.
  virtual void AssignItemsByRef(const TFeatureSetObjectList& aSource) {
    if (&aSource == this) return;
    NoteEdit();
    TItems old;
    old.swap(fItems);
    if (fOwnsObjects) {
      const std::unordered_set<const T*> kept(aSource.fItems.begin(), aSource.fItems.end());
      for (T* item : old)
        if (!kept.count(item)) delete item;
    }
    fOwnsObjects = false;
    fItems = aSource.fItems;
  }
  // ClearReferences of every item.
  virtual void ClearReferences() {
    for (T* item : fItems)
      if (item) item->ClearReferences();
  }
  // Gives the item at index i the id i.
  virtual void RebuildIds() {
    for (size_t i = 0; i < fItems.size(); ++i)
      if (fItems[i]) fItems[i]->SetId234(static_cast<int32_t>(i));
  }
  // Reference of every item.
  virtual void ReferenceAll() {
    for (T* item : fItems)
      if (item) item->Reference();
  }
  // The generic list reads nothing: the subclass knows which class to
  // create for each stored item.
  virtual void LoadFromProjectStream(TStream&, uint32_t) {}
  virtual void LoadFromUndoStream(TStream&) {}
  // Writes Count (signed 32-bit little-endian), then SaveToProjectStreamVL14
  // of every item in order; no class tags. Raises EWriteException, writing
  // nothing, while the list holds a null entry.
  virtual void SaveToProjectStream(TStream& aStream) const {
    TMemoryStream scratch;
    WriteStreamInteger(scratch, Count());
    for (const T* item : fItems) {
      if (!item) throw EWriteException("Cannot write a list with an empty entry");
      item->SaveToProjectStreamVL14(scratch);
    }
    scratch.SaveToStream(aStream);
  }
  virtual void SaveToUndoStream(TStream&) const {}

protected:
  // A list that is no part of the model (a working list of shaping) calls
  // this once: its edits then stale no cache.
  void SetOutsideModel() { fInModel = false; }
  void NoteEdit() const {
    if (fInModel) TFeatureSetEdits::Note();
  }
  void CheckIndex(int32_t aIndex) const {
    if (!ValidIndex(aIndex)) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  }
  // An item leaving the list: freed while owning.
  void Release(T* aItem) {
    if (fOwnsObjects) delete aItem;
  }

  TOpenTypeFeatureSet* const fFeatureSet;
  bool fOwnsObjects;
  bool fInModel = true;
  TItems fItems;
};

// A list that refers to items owned elsewhere; it never owns them, never
// renumbers them and streams their ids.
template <class T>
class TFeatureSetReferenceList : public TFeatureSetObjectList<T> {
  using Base = TFeatureSetObjectList<T>;

public:
  explicit TFeatureSetReferenceList(TOpenTypeFeatureSet* aFeatureSet) : Base(aFeatureSet, false) {}

  // Removes every occurrence of aValue, from the last index down; true when
  // at least one was removed. Nothing is freed.
  bool RemoveAll(const T* aValue) {
    bool removed = false;
    for (int32_t i = Base::Count() - 1; i >= 0; --i) {
      if (this->fItems[static_cast<size_t>(i)] == aValue) {
        this->NoteEdit();
        this->fItems.erase(this->fItems.begin() + i);
        removed = true;
      }
    }
    return removed;
  }
  // Appends aValue unless the list holds it; returns its index.
  int32_t AddUnique(T* aValue) {
    const int32_t index = Base::IndexOf(aValue);
    return index >= 0 ? index : Base::Add(aValue);
  }

  // The referenced items keep the ids their owning lists gave them.
  void RebuildIds() override {}
  // Writes Count, then the Id234 of every referenced item in order (signed
  // 32-bit little-endian each): 4 + 4n bytes. Raises EWriteException,
  // writing nothing, while the list holds a null entry.
  void SaveToProjectStream(TStream& aStream) const override {
    TMemoryStream scratch;
    WriteStreamInteger(scratch, Base::Count());
    for (const T* item : this->fItems) {
      if (!item) throw EWriteException("Cannot write a list with an empty entry");
      WriteStreamInteger(scratch, item->Id234());
    }
    scratch.SaveToStream(aStream);
  }
};

}  // namespace vc
