/*
 * Reads the legacy anchor block into a font in two stages. Each record is first parsed into an
 * entry holding a glyph, a class, a side and its anchors; only once the whole block has been read
 * are classes and anchors carried over to the feature set. Entries find the font through their
 * parent list and its manager, so an entry without that chain cannot be loaded. While a block is
 * being read the entries point at classes in a temporary list, and they must be cleared before
 * that list goes away.
 */
#include "layout/otlf_anchormanager.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// The smallest record of each version: version 1 a glyph index, one
// internal anchor (6 bytes), class reference and flags; version 2 a glyph
// index, an anchor count of 0, class reference and flags.
constexpr int64_t kMinRecordSizeV1 = 18;
// These sizes bound the record count before anything is allocated. Version 1 is 4 + 6 + 4 + 4 = 18
// bytes, version 2 is 4 + 4 + 4 + 4 = 16.
constexpr int64_t kMinRecordSizeV2 = 16;

// Found in the place of a version-1 glyph index, it says that the real index and a counted anchor
// list come next.
constexpr int32_t kLigatureRecord = -2;

// The cast through uint32_t keeps a negative version to eight hex digits: -1 is passed as
// 4294967295 and not as a sign-extended 64-bit value.
[[noreturn]] void RaiseUnsupported(int32_t aVersion) {
  throw EReadException(SafeFormat("Unsupported anchor format %.8x", {int64_t{static_cast<uint32_t>(aVersion)}}));
}

}  // namespace

// ---------------------------------------------------------------- TAnchorClassManagerEntry

TAnchorClassManagerEntry::TAnchorClassManagerEntry(TAnchorClassManagerEntries* aParent, TGlyphContainer* aGlyph,
                                                   bool aMark, TAnchorClass* aClass)
    : fGlyph(aGlyph), fMark(aMark), fParent(aParent), fClass(aClass) {}

// The new anchor belongs to fAnchors; the pointer is used here only to set its coordinates.
TAnchorClassManagerEntry::TAnchorClassManagerEntry(TAnchorClassManagerEntries* aParent, TGlyphContainer* aGlyph,
                                                   bool aMark, int16_t aX, int16_t aY, TAnchorClass* aClass)
    : TAnchorClassManagerEntry(aParent, aGlyph, aMark, aClass) {
  TOTGPOSAnchor* anchor = fAnchors.Add();
  anchor->SetXCoord(aX);
  anchor->SetYCoord(aY);
}

// Only the coordinates are taken over. A null flag or lock on aAnchor does not reach the new
// anchor.
TAnchorClassManagerEntry::TAnchorClassManagerEntry(TAnchorClassManagerEntries* aParent, TGlyphContainer* aGlyph,
                                                   bool aMark, const TOTGPOSAnchor& aAnchor, TAnchorClass* aClass)
    : TAnchorClassManagerEntry(aParent, aGlyph, aMark, aAnchor.XCoord(), aAnchor.YCoord(), aClass) {}

void TAnchorClassManagerEntry::DeleteAnchor(int aAnchorIndex) { fAnchors.RemoveSlot(aAnchorIndex); }

// Slot numbers stand for ligature components, so an inner slot may not vanish. Walking backwards
// lets a run of inherited anchors at the end be cut off completely: with slots 1 and 2 of three
// inherited, 2 is removed, 1 is then the last and goes too. With 0 and 2 inherited, 2 is removed
// and 0 becomes null, so slot 1 keeps its number.
void TAnchorClassManagerEntry::RemoveInheritedAnchors() {
  for (int i = fAnchors.Count() - 1; i >= 0; --i) {
    if (!fAnchors[i].WasInherited()) continue;
    if (i == fAnchors.Count() - 1)
      fAnchors.RemoveSlot(i);
    else
      fAnchors.DeleteAnchor(i);  // made null, the slot stays
  }
}

// Both checks come before the first assignment, so a rejected record leaves the entry as it was.
void TAnchorClassManagerEntry::Take(int32_t aGlyphIndex, TOTGPOSAnchorList& aAnchors, int32_t aClassReference,
                                    int32_t aFlags, const TAnchorClassList& aClasses) {
  TFontContainer* font = fParent && fParent->Parent() ? fParent->Parent()->FontContainer() : nullptr;
  if (!font || !font->ValidGlyphId(aGlyphIndex))
    RaiseError("Anchor record for glyph index %d: the font has no such glyph (%d glyphs)",
               {aGlyphIndex, font ? font->Count() : 0});
  // The reference is one-based, which is why a value equal to the class count is still valid: with
  // 3 classes, 3 selects Items(2) and 4 is refused.
  if (aClassReference < 0 || aClassReference > aClasses.Count())
    RaiseError("Anchor record for glyph index %d: anchor class %d is beyond the class list (%d classes)",
               {aGlyphIndex, aClassReference, aClasses.Count()});
  fGlyph = font->Items(aGlyphIndex);
  fClass = aClassReference == 0 ? aClasses.EntryExitClass() : aClasses.Items(aClassReference - 1);
  fMark = (aFlags & 1) != 0;
  // Assign makes new anchors from the coordinates and null flags, so the caller's list may be
  // destroyed afterwards.
  fAnchors.Assign(aAnchors);
}

void TAnchorClassManagerEntry::LoadFromStreamVL13(TStream& aStream, int32_t aVersion,
                                                  const TAnchorClassList& aClasses) {
  if (aVersion == 2) return LoadFromStreamVL13V2(aStream, aClasses);
  if (aVersion != 1) RaiseUnsupported(aVersion);
  // Anchors are gathered in a local list, and fields are written only by Take; a stream that ends
  // early therefore changes nothing in this entry.
  TOTGPOSAnchorList anchors;
  int32_t glyphIndex = ReadInteger(aStream);
  if (glyphIndex == kLigatureRecord) {
    glyphIndex = ReadInteger(aStream);
    anchors.LoadFromStreamLegacyV2(aStream);
  } else {
    // This reader appends one anchor, so the fresh list ends up with exactly one slot.
    anchors.LoadFromStreamLegacyV1(aStream);
  }
  const int32_t classReference = ReadInteger(aStream);
  const int32_t flags = ReadInteger(aStream);
  Take(glyphIndex, anchors, classReference, flags, aClasses);
}

void TAnchorClassManagerEntry::LoadFromStreamVL13V2(TStream& aStream, const TAnchorClassList& aClasses) {
  TOTGPOSAnchorList anchors;
  const int32_t glyphIndex = ReadInteger(aStream);
  // Unlike the version-1 lists, this form has a null flag per anchor, so a component without an
  // anchor keeps its slot.
  anchors.LoadFromStream(aStream);
  const int32_t classReference = ReadInteger(aStream);
  const int32_t flags = ReadInteger(aStream);
  Take(glyphIndex, anchors, classReference, flags, aClasses);
}

// ---------------------------------------------------------------- TAnchorClassManagerEntries

TAnchorClassManagerEntry& TAnchorClassManagerEntries::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

// The list owns the entry. The returned reference survives growth of the list, because the vector
// moves pointers and not entries. The id is left as it is; RebuildIds brings ids in line with
// positions.
TAnchorClassManagerEntry& TAnchorClassManagerEntries::Add(std::unique_ptr<TAnchorClassManagerEntry> aEntry) {
  fItems.push_back(std::move(aEntry));
  return *fItems.back();
}

void TAnchorClassManagerEntries::LoadFromStreamVL13(TStream& aStream, int32_t aVersion,
                                                    const TAnchorClassList& aClasses) {
  if (aVersion != 1 && aVersion != 2) RaiseUnsupported(aVersion);
  const int32_t count = ReadInteger(aStream);
  const int64_t smallest = aVersion == 1 ? kMinRecordSizeV1 : kMinRecordSizeV2;
  // The product is computed in 64 bits, so a huge count cannot wrap past the test. Three version-1
  // records, for example, need at least 54 bytes left in the stream.
  if (count < 0 || count * smallest > aStream.Remaining())
    RaiseError("Invalid anchor record count (%d)", {count});
  // Entries collect here and replace fItems at the end, so an exception in any record frees the
  // new ones and keeps the old list.
  std::vector<std::unique_ptr<TAnchorClassManagerEntry>> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // The parent has to be passed already: Take reaches the font through it to resolve the glyph
    // index.
    auto entry = std::make_unique<TAnchorClassManagerEntry>(this, nullptr, false, nullptr);
    entry->LoadFromStreamVL13(aStream, aVersion, aClasses);
    entry->SetId(i);
    read.push_back(std::move(entry));
  }
  fItems = std::move(read);
}

// Glyph and class are compared by address, so a class of the same name from another list does not
// match.
TAnchorClassManagerEntry* TAnchorClassManagerEntries::FindEntry(const TGlyphContainer* aGlyph, bool aMark,
                                                                const TAnchorClass* aClass) const {
  for (const auto& e : fItems)
    if (e->Glyph() == aGlyph && e->Mark() == aMark && e->CClass() == aClass) return e.get();
  return nullptr;
}

// Only the first match goes, and the ids of later entries are not renumbered.
void TAnchorClassManagerEntries::DeleteEntry(const TGlyphContainer* aGlyph, bool aMark, const TAnchorClass* aClass) {
  auto it = std::find_if(fItems.begin(), fItems.end(), [&](const auto& e) {
    return e->Glyph() == aGlyph && e->Mark() == aMark && e->CClass() == aClass;
  });
  if (it != fItems.end()) fItems.erase(it);
}

// Addresses alone are compared; aClass itself is not read. Remaining ids can have gaps until
// RebuildIds is called.
void TAnchorClassManagerEntries::DeleteClassReferences(const TAnchorClass* aClass) {
  std::erase_if(fItems, [&](const auto& e) { return e->CClass() == aClass; });
}

void TAnchorClassManagerEntries::ClearReferences() {
  for (auto& e : fItems) e->ClearReferences();
}

void TAnchorClassManagerEntries::RebuildIds() {
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->SetId(static_cast<int32_t>(i));
}

// ---------------------------------------------------------------- TAnchorManager

TAnchorManager::TAnchorManager(TFontContainer* aFontContainer)
    : fFontContainer(aFontContainer), fEntries(std::make_unique<TAnchorClassManagerEntries>(this)) {}

void TAnchorManager::LoadFromStream(TStream& aStream) {
  const int32_t version = ReadInteger(aStream);
  if (version != 1 && version != 2) RaiseUnsupported(version);
  // Classes and records are read aside, so a damaged block changes nothing.
  TAnchorClassList classes(true);
  // The entries read next will point into this local list. That is why both the error path below
  // and the normal end clear fEntries before leaving.
  classes.LoadFromStreamVL13(aStream);
  fEntries->LoadFromStreamVL13(aStream, version, classes);
  TFontMaster* master = fFontContainer->FontMasters().DefaultMaster();
  // A block with no records needs no master, so its classes are still joined.
  if (!master && fEntries->Count() > 0) {
    fEntries->Clear();
    RaiseError("The font has no default master for the anchors of its anchor block");
  }

  // The block's classes join the feature set's by name rather than
  // replacing its list: anchors and lookups the font holds already keep
  // their classes.
  TOpenTypeFeatureSet& featureSet = fFontContainer->FeatureSet();
  TAnchorClassList& target = featureSet.AnchorClasses();
  std::vector<TAnchorClass*> joined;
  joined.reserve(static_cast<size_t>(classes.Count()));
  // joined[i] is the feature set's counterpart of block class i. Two block classes with equal
  // names map to the same target class.
  for (int i = 0; i < classes.Count(); ++i) joined.push_back(target.ForceClass(classes.Items(i)->Name()));
  TGlyphAnchors& store = featureSet.Anchors();
  for (int32_t i = 0; i < fEntries->Count(); ++i) {
    TAnchorClassManagerEntry& entry = fEntries->Items(i);
    // The cursive class is kept outside the indexed list, where IndexOf would give -1, so it has
    // to be tested for before the lookup.
    TAnchorClass* cls = entry.CClass() == classes.EntryExitClass()
                            ? target.EntryExitClass()
                            : joined[static_cast<size_t>(classes.IndexOf(entry.CClass()))];
    TOTGPOSAnchorList& anchors = store.ForceAnchors(entry.Glyph(), cls, entry.Mark(), master);
    // Slots already in the store win, null ones included, as do those filled by an earlier record
    // of this block.
    if (anchors.Count() == 0) anchors.Assign(entry.Anchors());
  }
  fEntries->Clear();
}

}  // namespace vc
