#pragma once
// The anchor block of older project files ("ANCH"): a list of anchor
// classes, then one record per glyph, class and side holding that glyph's
// anchors. The project loader creates a TAnchorManager for the font, lets it
// read the block and frees it; reading moves the classes into the feature
// set's class list and the anchors into the glyph anchor store at the font's
// default master. Nothing writes this block any more.
//
// Block layout (int32 little-endian; anchors in the internal form: uint16 BE
// format, int16 BE X and Y, two more bytes for format 2):
// - int32 version, 1 or 2;
// - the legacy class list (TAnchorClassList::LoadFromStreamVL13);
// - int32 record count, then the records. Version 1: int32 first word; when
//   it is -2 an int32 glyph index and a counted list of internal anchors
//   follow (a ligature's components), else it is the glyph index and one
//   internal anchor follows. Version 2: int32 glyph index, then a counted
//   list of anchors each preceded by a null-flag byte. Both then: int32
//   class reference (0 the cursive class, k > 0 class k - 1 of the list)
//   and int32 flags (bit 0: the mark side; for the cursive class the entry
//   side).
//
// The block comes from a file: every count is checked against the bytes
// left, and a glyph index outside the font or a class reference beyond the
// list raises EReadException.

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/otlf_anchors.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TAnchorClassManagerEntries;
class TAnchorManager;
class TFontContainer;
class TGlyphContainer;
class TStream;

// One record: a glyph's anchors (one slot per ligature component) for one
// class and side.
class TAnchorClassManagerEntry : public TObjectEx {
  VC_EXCEPTION_CLASS(EReadException)

public:
  // Without an anchor.
  TAnchorClassManagerEntry(TAnchorClassManagerEntries* aParent, TGlyphContainer* aGlyph, bool aMark,
                           TAnchorClass* aClass);
  // With one anchor at (aX, aY).
  TAnchorClassManagerEntry(TAnchorClassManagerEntries* aParent, TGlyphContainer* aGlyph, bool aMark, int16_t aX,
                           int16_t aY, TAnchorClass* aClass);
  // With one anchor at aAnchor's coordinates.
  TAnchorClassManagerEntry(TAnchorClassManagerEntries* aParent, TGlyphContainer* aGlyph, bool aMark,
                           const TOTGPOSAnchor& aAnchor, TAnchorClass* aClass);

  TGlyphContainer* Glyph() const { return fGlyph; }
  TOTGPOSAnchorList& Anchors() { return fAnchors; }
  const TOTGPOSAnchorList& Anchors() const { return fAnchors; }
  bool Mark() const { return fMark; }
  TAnchorClassManagerEntries* Parent() const { return fParent; }
  int32_t RefCount() const { return fRefCount; }
  TAnchorClass* CClass() const { return fClass; }
  void SetCClass(TAnchorClass* aClass) { fClass = aClass; }
  int32_t Id() const { return fId; }
  void SetId(int32_t aValue) { fId = aValue; }

  // No slot holds a set anchor.
  bool Empty() const { return !fAnchors.ContainsExistingAnchors(); }
  void Reference() { ++fRefCount; }
  void ClearReferences() { fRefCount = 0; }
  void LockAnchors(bool aLock) { fAnchors.LockAnchors(aLock); }
  // Removes the slot (later slots move down); raises EListError outside
  // the list.
  void DeleteAnchor(int aAnchorIndex);
  // From the last slot to the first: an anchor with afWasInherited is
  // removed when it is in the last slot, made null otherwise.
  void RemoveInheritedAnchors();

  // One record of the block's version (1 or 2, see the file comment),
  // the glyph resolved in the parent's font and the class in aClasses (0
  // its cursive class). Raises EReadException "Unsupported anchor format
  // %.8x" for another version, and for damaged data, a glyph index outside
  // the font or a class reference beyond aClasses; the record is unchanged
  // then.
  void LoadFromStreamVL13(TStream& aStream, int32_t aVersion, const TAnchorClassList& aClasses);
  // The version-2 record.
  void LoadFromStreamVL13V2(TStream& aStream, const TAnchorClassList& aClasses);

private:
  // Fills the record from the glyph index, anchors, class reference and
  // flags read, after checking them.
  void Take(int32_t aGlyphIndex, TOTGPOSAnchorList& aAnchors, int32_t aClassReference, int32_t aFlags,
            const TAnchorClassList& aClasses);

  TGlyphContainer* fGlyph;
  TOTGPOSAnchorList fAnchors;
  bool fMark;
  TAnchorClassManagerEntries* fParent;
  int32_t fRefCount = 0;
  TAnchorClass* fClass;
  int32_t fId = 0;
};

// The records of a block.
class TAnchorClassManagerEntries : public TObjectEx {
  VC_EXCEPTION_CLASS(EReadException)

public:
  explicit TAnchorClassManagerEntries(TAnchorManager* aParent) : fParent(aParent) {}
  TAnchorClassManagerEntries(const TAnchorClassManagerEntries&) = delete;
  TAnchorClassManagerEntries& operator=(const TAnchorClassManagerEntries&) = delete;

  TAnchorManager* Parent() const { return fParent; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside the list.
  TAnchorClassManagerEntry& Items(int32_t aIndex) const;
  TAnchorClassManagerEntry& Add(std::unique_ptr<TAnchorClassManagerEntry> aEntry);
  void Clear() { fItems.clear(); }

  // The int32 record count, then that many records of aVersion; the
  // records replace the list (all or nothing). Raises EReadException like
  // the record reader, and for a count the stream cannot hold.
  void LoadFromStreamVL13(TStream& aStream, int32_t aVersion, const TAnchorClassList& aClasses);

  // The first record of that glyph, side and class, or none.
  TAnchorClassManagerEntry* FindEntry(const TGlyphContainer* aGlyph, bool aMark, const TAnchorClass* aClass) const;
  // Removes that record when there is one.
  void DeleteEntry(const TGlyphContainer* aGlyph, bool aMark, const TAnchorClass* aClass);
  // Removes every record of the class.
  void DeleteClassReferences(const TAnchorClass* aClass);
  void ClearReferences();
  // Every record's id becomes its position.
  void RebuildIds();

private:
  TAnchorManager* fParent;
  std::vector<std::unique_ptr<TAnchorClassManagerEntry>> fItems;
};

// Reads a legacy anchor block into a font.
class TAnchorManager : public TObjectEx {
  VC_EXCEPTION_CLASS(EReadException)

public:
  explicit TAnchorManager(TFontContainer* aFontContainer);
  TAnchorManager(const TAnchorManager&) = delete;
  TAnchorManager& operator=(const TAnchorManager&) = delete;

  TFontContainer* FontContainer() const { return fFontContainer; }
  TAnchorClassManagerEntries& Entries() { return *fEntries; }

  // Reads a whole block: the classes replace the feature set's class list,
  // and every record's anchors go to the glyph anchor store at the default
  // master unless that glyph, class and side holds slots there already (so
  // of two records for one glyph, class and side the first wins); the
  // records are then freed. Raises EReadException "Unsupported anchor
  // format %.8x" for a version other than 1 or 2, for damaged data, and
  // when the font has no default master for the records; the font is
  // unchanged then.
  void LoadFromStream(TStream& aStream);

private:
  TFontContainer* fFontContainer;  // not owned
  std::unique_ptr<TAnchorClassManagerEntries> fEntries;
};

}  // namespace vc
