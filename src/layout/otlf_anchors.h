#pragma once
// Anchors and anchor classes of GPOS mark and cursive attachment.
//
// An anchor (TOTGPOSAnchor) is a point on a glyph; the anchors of one glyph,
// class, side and master form a TOTGPOSAnchorList with one slot per ligature
// component (slot 0 for an ordinary glyph). A slot may hold a null anchor so
// that component 2 can be set while component 1 is not.
//
// Anchor classes ("top", "bottom", ...) pair a base glyph's anchor with a
// mark glyph's anchor of the same class. The feature set owns one class list
// (TAnchorClassList); every class list also owns its own cursive class
// (EntryExitClass, id -1), which is never an item of the list. A font whose
// cursive subtables give one glyph different entry or exit anchors keeps
// each differing subtable's anchors in a further cursive class of its own
// (ids -2, -3, ...; also never items). Streams and anchor sets refer to
// classes by id: the position in the list once RebuildIds has run, and the
// negative ids of the cursive classes.
//
// Coordinates are 16-bit in the model: readers refuse stored values outside
// -32768..32767 (EReadException) and Move and TransMatrix compute wide and
// clamp to that range. Every reader checks counts against the remaining
// bytes and raises EReadException at the end of the data, leaving its target
// unchanged.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "layout/otlf_block_pool.h"
#include "layout/otlf_owned_list.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;

// ---- anchors ----------------------------------------------------------------

class TOTGPOSAnchor : public TObjectEx {
public:
  VC_POOLED_OBJECT(TOTGPOSAnchor)

  // A set anchor at (0, 0) without flags or references.
  TOTGPOSAnchor() = default;
  TOTGPOSAnchor(const TOTGPOSAnchor&) = delete;
  TOTGPOSAnchor& operator=(const TOTGPOSAnchor&) = delete;

  bool IsNULL() const { return fIsNULL; }
  void SetIsNULL(bool aValue) { fIsNULL = aValue; }
  int16_t XCoord() const { return fXCoord; }
  void SetXCoord(int16_t aValue) { fXCoord = aValue; }
  int16_t YCoord() const { return fYCoord; }
  void SetYCoord(int16_t aValue) { fYCoord = aValue; }
  TAnchorFlags Flags() const { return fFlags; }
  int32_t RefCount() const { return fRefCount; }

  bool Locked() const { return fFlags.Contains(TAnchorFlag::afLocked); }
  // A composite glyph took its anchors from this one.
  bool UsedBy() const { return fFlags.Contains(TAnchorFlag::afUsedBy); }
  // Copied from a component by auto-attachment.
  bool AutoAttach() const { return fFlags.Contains(TAnchorFlag::afInherited); }
  // Inherited before the current auto-attachment pass.
  bool WasInherited() const { return fFlags.Contains(TAnchorFlag::afWasInherited); }

  // Copies the null state and the coordinates (not flags, not the count).
  void Assign(const TOTGPOSAnchor& aSource);
  // True when aAnchor exists and is not null (a null pointer is allowed).
  static bool IsSet(const TOTGPOSAnchor* aAnchor) { return aAnchor && !aAnchor->fIsNULL; }
  bool IsSet() const { return !fIsNULL; }
  // Two null anchors match whatever their coordinates; a null and a set one
  // do not; two set ones when both coordinates are equal.
  bool Matches(const TOTGPOSAnchor& aOther) const;
  // Set, at exactly these coordinates.
  bool SameCoord(int32_t aXCoord, int32_t aYCoord) const;
  // (own X - other X, own Y - other Y).
  TPoint Diff(const TOTGPOSAnchor& aAnchor) const;
  // Unless locked, adds the offset rounded to the nearest integer (halves to
  // even); the sums are clamped to -32768..32767.
  void Move(double aDiffX, double aDiffY);
  void Move(const TPoint& aDiff) { Move(double(aDiff.X), double(aDiff.Y)); }
  // Unless locked (or, with aInheritedOnly, unless AutoAttach), transforms
  // the point with rounding; the results are clamped to the 16-bit range.
  void TransMatrix(const TCM& aMatrix, bool aInheritedOnly);

  void Lock(bool aLock);
  void AutoAttached() { fFlags.Include(TAnchorFlag::afInherited); }
  void UsedByOther() { fFlags.Include(TAnchorFlag::afUsedBy); }
  // The flags become {afWasInherited} when afInherited was set, else empty.
  void ClearInternalFlags();
  void Ref() { ++fRefCount; }
  void ClearReferences() { fRefCount = 0; }

  // Project form: byte IsNULL (0/1), float32 X, float32 Y (little-endian).
  void SaveToStreamVL14(TStream& aStream) const;
  // Reads the project form, rounding each coordinate (halves to even).
  // Raises EReadException at the end of the data, for a null byte other
  // than 0 or 1, and for a coordinate that is not finite or rounds outside
  // the 16-bit range; the anchor is unchanged then.
  void LoadFromStreamVL14(TStream& aStream);
  // Legacy internal form: uint16 BE format, int16 BE X, int16 BE Y, and for
  // format 2 two more bytes (the anchor point), skipped. Raises
  // EReadException at the end of the data; the anchor is unchanged then.
  void LoadFromStreamInternal(TStream& aStream);
  // Legacy project form: byte IsNULL, then the internal form.
  void LoadFromStreamProject(TStream& aStream);
  // OpenType Anchor table format 1 (uint16 1, int16 X, int16 Y, big-endian).
  void SaveToStream(TStream& aStream) const;

private:
  bool fIsNULL = false;
  int16_t fXCoord = 0;
  int16_t fYCoord = 0;
  TAnchorFlags fFlags;
  int32_t fRefCount = 0;
};

// The anchors of one glyph for one class, side and master; the index is the
// ligature component.
class TOTGPOSAnchorList : public TObjectEx {
public:
  VC_POOLED_OBJECT(TOTGPOSAnchorList)

  TOTGPOSAnchorList() = default;
  TOTGPOSAnchorList(const TOTGPOSAnchorList&) = delete;
  TOTGPOSAnchorList& operator=(const TOTGPOSAnchorList&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside the list.
  TOTGPOSAnchor& Items(int aIndex) const;
  TOTGPOSAnchor& operator[](int aIndex) const { return Items(aIndex); }
  // Appends a new set anchor at (0, 0) and answers it.
  TOTGPOSAnchor* Add();
  void Clear() { fItems.clear(); }

  // The anchor of the slot (possibly null), or none outside the list.
  TOTGPOSAnchor* FindAnchor(int aIndex) const;
  // True when the slot exists and its anchor is set; aAnchor is the slot's
  // anchor inside the list, else none.
  bool ValidAnchor(int aIndex, TOTGPOSAnchor*& aAnchor) const;
  bool ValidAnchor(int aIndex) const;
  // Appends null anchors until the slot exists, marks its anchor set (the
  // coordinates stay) and answers it. Raises EListError for a negative index.
  TOTGPOSAnchor* ForceAnchor(int aIndex);
  // Makes the slot's anchor null (the slot stays). Raises EListError outside
  // the list.
  void DeleteAnchor(int aIndex);
  // Removes the slot; later slots move down. Raises EListError outside the
  // list.
  void RemoveSlot(int aIndex);
  // Drops null anchors from the end, up to the last set one.
  void Compact();
  bool ContainsExistingAnchors() const;
  // Clears the list and appends copies of aSource's anchors.
  void Assign(const TOTGPOSAnchorList& aSource);
  // Same count and every slot matches.
  bool Matches(const TOTGPOSAnchorList& aOther) const;

  void LockAnchors(bool aLock);
  void ClearInternalFlags();
  void ClearReferences();
  void TransMatrix(const TCM& aMatrix, bool aInheritedOnly);
  // Adds a reference to that slot's anchor when it is set.
  void ReferenceAnchor(int aComponentIndex);
  // Makes every anchor with afWasInherited null.
  void RemoveInheritedAnchors();

  // int32 count, then the anchors' project form.
  void SaveToStreamVL14(TStream& aStream) const;
  // Appends the stored anchors (all or nothing; EReadException as the
  // anchor's reader).
  void LoadFromStreamVL14(TStream& aStream);
  // Legacy: replaces the list with int32 count anchors of the legacy
  // project form (LoadFromStream) or of the internal form (LegacyV2).
  void LoadFromStream(TStream& aStream);
  void LoadFromStreamLegacyV2(TStream& aStream);
  // Legacy: appends one anchor of the internal form.
  void LoadFromStreamLegacyV1(TStream& aStream);

private:
  using TItems = TOwnedList<TOTGPOSAnchor>;
  template <typename ReadOne>
  static TItems ReadCounted(TStream& aStream, int64_t aMinSize, ReadOne aReadOne);

  TItems fItems;
};

// ---- anchor classes ---------------------------------------------------------

class TAnchorClass {
public:
  // A class with a provisional name "Anchor_%.8x" unique in the process;
  // id and reference count 0.
  TAnchorClass();
  explicit TAnchorClass(const std::string& aName) : fName(aName) {}
  TAnchorClass(const TAnchorClass&) = delete;
  TAnchorClass& operator=(const TAnchorClass&) = delete;
  virtual ~TAnchorClass() = default;

  bool IsCursive() const { return fIsCursive; }
  const std::string& Name() const { return fName; }
  void SetName(const std::string& aName) { fName = aName; }
  int32_t RefCount() const { return fRefCount; }
  int32_t Id() const { return fId; }
  void SetId(int32_t aValue) { fId = aValue; }

  void Reference() { ++fRefCount; }
  void ClearReferences() { fRefCount = 0; }
  // The name keeps only what a PostScript-style name may hold.
  void ForceValidName();
  // Cursive class: "Entry" for the mark side, "Exit" for the other; any
  // other class "Mark" or "Base".
  std::string TypeName(bool aMark) const;
  // Importance used by TAnchorClassRefs::SortByImportance: one bit per
  // conventional name part the name contains.
  uint32_t Importance() const;

protected:
  bool fIsCursive = false;
  std::string fName;
  int32_t fRefCount = 0;
  int32_t fId = 0;
};

// The entry/exit class of cursive attachment: named "Cursive", id -1.
class TAnchorClassCursive : public TAnchorClass {
public:
  TAnchorClassCursive();
  // A further cursive class named aName (id set by its list).
  explicit TAnchorClassCursive(const std::string& aName);
};

// The classes to use on the base side and on the mark side of an
// attachment (either may be none).
struct TMarkAnchorClasses {
  TAnchorClass* AnchorClassBase = nullptr;
  TAnchorClass* AnchorClassMark = nullptr;
};

class TAnchorClassList {
public:
  // An empty list, owning its classes when aOwnsObjects, with its own
  // cursive class.
  explicit TAnchorClassList(bool aOwnsObjects);
  TAnchorClassList(const TAnchorClassList&) = delete;
  TAnchorClassList& operator=(const TAnchorClassList&) = delete;
  virtual ~TAnchorClassList();

  bool OwnsObjects() const { return fOwnsObjects; }
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside the list.
  TAnchorClass* Items(int aIndex) const;
  const std::vector<TAnchorClass*>& List() const { return fItems; }
  int IndexOf(const TAnchorClass* aClass) const;
  // Appends aClass (taken over by an owning list).
  void Add(TAnchorClass* aClass);
  // Takes aClass out of the list (not freed); false when it is not listed.
  bool Extract(TAnchorClass* aClass);
  // Takes aClass out of the list and frees it when the list owns it.
  void Remove(TAnchorClass* aClass);
  // Moves the class at aCurIndex to aNewIndex (ids unchanged); raises
  // EListError "List index out of bounds (%d)" outside the list.
  void Move(int aCurIndex, int aNewIndex);
  // Frees the classes (when owned) and the further cursive classes.
  void Clear();
  TAnchorClass* EntryExitClass() const { return fEntryExitClass.get(); }

  // ---- cursive classes: EntryExitClass first (index 0, id -1), then the
  // further ones in creation order (index i, id -1 - i).
  int CursiveCount() const { return 1 + static_cast<int>(fCursiveClasses.size()); }
  // None outside 0 .. CursiveCount() - 1.
  TAnchorClass* CursiveClass(int aIndex) const;
  // A further cursive class named "Cursive_<n>" for the first n from 2 whose
  // name is free; or named aName (which must be free: EListError).
  TAnchorClass* CreateCursiveClass();
  TAnchorClass* CreateCursiveClass(const std::string& aName);
  // The cursive class named exactly aName (EntryExitClass too), or none.
  TAnchorClass* FindCursiveClass(const std::string& aName) const;
  // FindCursiveClass, else a new further class of that name; an empty name
  // answers EntryExitClass.
  TAnchorClass* ForceCursiveClass(const std::string& aName);
  // The cursive class of this list standing for aSource (a cursive class of
  // any list): the one of the same name, created when missing.
  TAnchorClass* ResolveCursiveClass(const TAnchorClass& aSource) { return ForceCursiveClass(aSource.Name()); }

  // A new class named aName with its index as id, appended.
  TAnchorClass* CreateClass(const std::string& aName);
  // A new class named "Anchor_<n>" for the next counter value n whose name
  // is free; on a fresh list the first n is 1.
  TAnchorClass* CreateUniqueClass();
  // The first class named exactly aName, or none.
  TAnchorClass* FindClass(const std::string& aName) const;
  // The class at aIndex; -1 answers EntryExitClass, -2, -3, ... the further
  // cursive classes; anything else none.
  TAnchorClass* FindClassByIndex(int aIndex) const;
  TAnchorClass* ForceClass(const std::string& aName);
  void ForceValidNames();
  // Clears the list; an owning list appends new classes with the source's
  // names and ids, a non-owning one the source's class objects.
  void Assign(const TAnchorClassList& aSource);
  // ForceClass with each source class's name, in order.
  void Merge(const TAnchorClassList& aSource);
  // Same count and the very same objects at every position.
  bool Matches(const TAnchorClassList& aOther) const;
  void RebuildIds();
  void ClearReferences();
  // The conventional classes for a mark of aMasterCodePoint: by its
  // canonical combining class when it is a nonspacing mark, each name
  // resolved with FindClass. Empty without the Unicode database.
  TMarkAnchorClasses GetMarkAnchorClasses(int32_t aMasterCodePoint) const;

  // Legacy form: int32 count n, n records of int32 character count and
  // UTF-16LE characters; the first record (the cursive class) is skipped,
  // record k becomes a class with id k-1 (an empty name keeps the
  // provisional one). Replaces the list's classes; raises EReadException on
  // damaged data, the list unchanged then.
  void LoadFromStreamVL13(TStream& aStream);
  // int32 count, then per class its name as uint16 BE byte length and
  // UTF-16BE text. Loading replaces the list's classes (all or nothing) and
  // ends with RebuildIds.
  void LoadFromStreamVL14(TStream& aStream);
  void SaveToStreamVL14(TStream& aStream) const;
  // The further cursive classes: int32 count, then per class its name as
  // SaveToStreamVL14 writes names. Loading replaces them (all or nothing)
  // and raises EReadException on damaged data or a repeated name.
  void SaveCursiveClassesToStream(TStream& aStream) const;
  void LoadCursiveClassesFromStream(TStream& aStream);

private:
  void TakeOver(std::vector<std::unique_ptr<TAnchorClass>>& aClasses);
  void RebuildCursiveIds();

  bool fOwnsObjects;
  std::vector<TAnchorClass*> fItems;
  int32_t fAnchorCounter = 0;
  std::unique_ptr<TAnchorClassCursive> fEntryExitClass;
  std::vector<std::unique_ptr<TAnchorClassCursive>> fCursiveClasses;
};

// A class list that refers to classes without owning them.
class TAnchorClassReferenceList : public TAnchorClassList {
public:
  TAnchorClassReferenceList() : TAnchorClassList(false) {}
};

// A scratch list of classes that can be sorted by importance.
class TAnchorClassRefs {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TAnchorClass* Items(int aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  void Add(TAnchorClass* aClass) { fItems.push_back(aClass); }
  bool Contains(const TAnchorClass* aClass) const;
  void Clear() { fItems.clear(); }
  // Stable sort by descending importance (TAnchorClass::Importance).
  void SortByImportance();

private:
  std::vector<TAnchorClass*> fItems;
};

}  // namespace vc
