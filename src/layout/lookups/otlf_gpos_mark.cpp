/*
 * Implements mark attachment subtables: loading from fonts, project streams and undo streams,
 * saving, editing, and placing marks in a shaped run. The common base class holds the base and
 * mark glyph class lists and splits anchor reading in two, first gathering anchors in a buffer and
 * then storing them in the feature set's shared anchors. The mark subtable adds a list of pairs
 * that ties a mark class to an anchor class; an anchor class joins a mark's own anchor to the
 * matching one on the base. Writing and shaping find the anchor class through these pairs, so
 * edits to the mark list have to keep the pairs in step.
 */
#include "layout/lookups/otlf_gpos_mark.h"

#include "layout/otlf_explorer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "layout/otlf_anchorlayers.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_variation_rows.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/tuple_variations.h"

namespace vc {

namespace {

// aCount big-endian 16-bit words into aWords, read as one block.
void ReadWordsInto(TStream& aStream, uint16_t* aWords, int64_t aCount) {
  if (aCount <= 0) return;
  aStream.ReadBuffer(aWords, aCount * 2);
  for (int64_t i = 0; i < aCount; ++i) {
    // The value is built from the bytes in stream order, so the result is the same on machines of
    // either byte order: bytes 0x01 0x2C give 300. Both bytes are read before the word is
    // overwritten, which lets the block be converted in place.
    const auto* bytes = reinterpret_cast<const uint8_t*>(aWords + i);
    aWords[i] = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
  }
}

// aCount 16-bit words read as one block after checking they are there.
std::vector<uint16_t> ReadWordBlock(TStream& aStream, int64_t aCount) {
  // The check comes before the allocation, so a count larger than the data raises without memory
  // being taken for it.
  aStream.CheckRemaining(aCount * 2);
  std::vector<uint16_t> words(static_cast<size_t>(aCount));
  ReadWordsInto(aStream, words.data(), aCount);
  return words;
}

// Coordinates are 16-bit. A sum such as 32760 + 20 = 32780 is held at 32767, where a plain cast
// would wrap to a negative number.
int16_t Clamp16(int64_t aValue) { return static_cast<int16_t>(std::clamp<int64_t>(aValue, -32768, 32767)); }

// The class of aClass's position for streams.
int32_t AnchorClassStreamId(const TAnchorClass* aClass) {
  // No class is written as -1, which is not a valid position.
  if (!aClass) return -1;
  return aClass->Id();
}

}  // namespace

// ---- TGPOSXXXLookupSub -------------------------------------------------------------------

TGPOSXXXLookupSub::TGPOSXXXLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
    : TAbstractGPOSLookupSub(aFeatureSet, aParent), fBases(aFeatureSet), fMarks(aFeatureSet) {}

TGPOSXXXLookupSub::~TGPOSXXXLookupSub() = default;

void TGPOSXXXLookupSub::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractGPOSLookupSub::LoadFromProjectStreamVL13(aStream, aVersion);
  // Bases come before marks, as SaveToProjectStreamVL14 writes them.
  fBases.LoadFromProjectStream(aStream, aVersion);
  fMarks.LoadFromProjectStream(aStream, aVersion);
}

void TGPOSXXXLookupSub::SaveToProjectStreamVL14(TStream& aStream) const {
  // The record is built in memory and copied at the end, so an error raised while it is being
  // built leaves aStream without half a record.
  TMemoryStream scratch;
  TAbstractGPOSLookupSub::SaveToProjectStreamVL14(scratch);
  fBases.SaveToProjectStream(scratch);
  fMarks.SaveToProjectStream(scratch);
  scratch.SaveToStream(aStream);
}

void TGPOSXXXLookupSub::Clear() {
  TAbstractGPOSLookupSub::Clear();
  fBases.Clear();
  fMarks.Clear();
}

void TGPOSXXXLookupSub::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractGPOSLookupSub::AssignVL14(aSource);
  // A source of another kind still passes on the common part above; the lists are taken just from
  // a source that has them.
  if (const auto* source = dynamic_cast<const TGPOSXXXLookupSub*>(&aSource)) {
    fBases.AssignVL14(source->fBases);
    fMarks.AssignVL14(source->fMarks);
  }
}

int32_t TGPOSXXXLookupSub::GetItemCount() const {
  // Counts base and mark combinations. The product is formed in 64 bits and capped, since 70000
  // bases and 40000 marks make 2800000000, more than a 32-bit int holds.
  const int64_t count = int64_t{fBases.GetTotalGlyphCount()} * fMarks.GetTotalGlyphCount();
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

void TGPOSXXXLookupSub::ReferenceClasses(bool aIncludeSingle) {
  fBases.ReferenceClasses(aIncludeSingle);
  fMarks.ReferenceClasses(aIncludeSingle);
}

void TGPOSXXXLookupSub::SeekInside(TStream& aStream, int64_t aBase, int64_t aOffset) {
  // An offset that lands exactly on the end is refused, as nothing could be read there: in a
  // stream of 100 bytes with base 90, offset 9 passes and 10 raises. The limit tested is the end
  // of the stream.
  if (aOffset < 0 || aBase + aOffset >= aStream.Size()) throw EReadException("Offset lies outside the subtable");
  aStream.SetPosition(aBase + aOffset);
}

TGlyphContainer* TGPOSXXXLookupSub::ValidGlyph(int32_t aId) const {
  TFontContainer* font = fFeatureSet ? fFeatureSet->FontContainer() : nullptr;
  // Gives null without a font or for an id the font lacks. The readers skip such a glyph and go on
  // with the next record.
  if (!font || !font->ValidGlyphId(aId)) return nullptr;
  return font->Items(aId);
}

void TGPOSXXXLookupSub::BreakInList(TGlyphClassReferenceList& aList, TGlyphClass* aClass) {
  // Going from the back keeps the indexes still to be visited valid, and the classes inserted at i
  // and after are not visited again. Breaking B, with glyphs x and y, in the list A, B, C gives A,
  // x, y, C.
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    if (aList[i] != aClass) continue;
    // The glyphs are copied out before the lists change. An empty class leaves the list with
    // nothing in its place.
    const std::vector<TGlyphContainer*> glyphs = aClass->Glyphs().Items().ToVector();
    aList.Delete(i);
    for (size_t k = 0; k < glyphs.size(); ++k)
      aList.Insert(i + static_cast<int32_t>(k), fFeatureSet->GlyphClasses().ForceByGlyph(glyphs[k]));
  }
}

void TGPOSXXXLookupSub::DoReadAnchor(TStream& aStream, TGlyphContainer* aGlyph, int32_t aClassIndex, bool aMark,
                                     int32_t aComponent, TReadAnchors& aAnchors) const {
  // The device offsets of format 3 count from the start of the anchor table, so its position is
  // kept.
  const int64_t start = aStream.Position();
  // Format, x and y in one read.
  uint16_t words[3];
  ReadWordsInto(aStream, words, 3);
  const uint16_t format = words[0];
  const int16_t x = static_cast<int16_t>(words[1]);
  const int16_t y = static_cast<int16_t>(words[2]);
  TReadAnchor anchor;
  anchor.Glyph = aGlyph;
  anchor.ClassIndex = aClassIndex;
  anchor.Mark = aMark;
  anchor.Component = aComponent;
  anchor.X = x;
  anchor.Y = y;
  // Format 2 and unknown formats are reported but not refused: the x and y read above are still
  // used.
  if (format == 2) {
    LogWarning("Known, but only partly supported anchor table (Format 2 - provides an index to a glyph contour "
               "point; the AnchorPoint) found!");
  } else if (format != 1 && format != 3) {
    LogWarning("Unknown anchor table (Format %d) found!", {int32_t{format}});
  }
  TFontContainer* font = fFeatureSet ? fFeatureSet->FontContainer() : nullptr;
  // The device offsets matter only for a variable font. Otherwise the anchor keeps its default
  // coordinates and nothing more is read.
  if (format == 3 && font && font->IsVariable()) {
    // The x offset comes first. The braces guarantee that the two reads run from left to right.
    const uint16_t deviceOffsets[2] = {ReadUInt16BE(aStream), ReadUInt16BE(aStream)};
    uint16_t outer[2] = {0, 0}, inner[2] = {0, 0};
    bool varies[2] = {false, false};
    for (int axis = 0; axis < 2; ++axis) {
      // Offset 0 means that this axis has no table, so its coordinate is the same at each master.
      if (deviceOffsets[axis] == 0) continue;
      SeekInside(aStream, start, deviceOffsets[axis]);
      outer[axis] = ReadUInt16BE(aStream);
      inner[axis] = ReadUInt16BE(aStream);
      // The third word tells the kind of table. Just for 0x8000 are the first two words the outer
      // and inner index into the variation store; in a hinting table they are sizes and must not
      // be used as indexes.
      varies[axis] = ReadUInt16BE(aStream) == 0x8000;  // hinting device tables take no part
    }
    const TItemVariationStore& store = font->ItemVariationStore();
    if (varies[0] || varies[1]) {
      // Outside a scope, the anchor's rows are worked out for it alone.
      std::optional<TVariationRows> own;
      TVariationRows* rows = TVariationRows::Current(*font);
      if (!rows) rows = &own.emplace(*font);
      const TVariationRows::TAnchorRows& deltas = rows->AnchorRows(store, varies, outer, inner);
      // The values of all anchors share one array and an anchor keeps its slice. With 6 values
      // already there and 3 locations, this anchor owns 6, 7 and 8.
      anchor.FirstValue = static_cast<uint32_t>(aAnchors.Values.size());
      anchor.ValueCount = static_cast<uint32_t>(deltas.Locations.size());
      for (size_t i = 0; i < deltas.Locations.size(); ++i)
        aAnchors.Values.push_back(
            {deltas.Locations[i], Clamp16(int64_t{x} + deltas.X[i]), Clamp16(int64_t{y} + deltas.Y[i])});
    }
  }
  // Added last, so an error while reading the device tables leaves no unfinished anchor in the
  // list.
  aAnchors.Items.push_back(anchor);
}

void TGPOSXXXLookupSub::StoreReadAnchors(const TReadAnchors& aAnchors, const std::vector<TAnchorClass*>& aClasses,
                                         TAnchorClass* aCursive) const {
  TGlyphAnchors& anchors = fFeatureSet->Anchors();
  TFontContainer* font = fFeatureSet->FontContainer();
  // Anchors with a negative class index are cursive ones; without an aCursive they go to the set's
  // entry/exit class.
  TAnchorClass* entryExit = aCursive ? aCursive : fFeatureSet->AnchorClasses().EntryExitClass();
  // The master of each location met, forced once: forcing it again would
  // find the same master.
  std::vector<std::pair<const TVarTuple*, TFontMaster*>> forced;
  // Locations are compared by pointer, which is cheap and enough because anchors varying at the
  // same place can share one location object. Equal locations at different addresses just lead to
  // one more ForceMaster call.
  const auto masterAt = [&](const TVarTuple* aLocation) {
    for (const auto& [location, master] : forced)
      if (location == aLocation) return master;
    TVarTuple location;
    location.Assign(*aLocation);
    TFontMaster* master = font->FontMasters().ForceMaster(location, true);
    forced.emplace_back(aLocation, master);
    return master;
  };
  TFontMaster* def = font ? font->FontMasters().DefaultMaster() : nullptr;
  for (const TReadAnchor& read : aAnchors.Items) {
    // A class index beyond the list raises through at() instead of reading past the end.
    TAnchorClass* cls = read.ClassIndex < 0 ? entryExit : aClasses.at(static_cast<size_t>(read.ClassIndex));
    if (!def || read.Component < 0) {
      // Raises as the anchors raise it.
      anchors.ForceAnchor(read.Glyph, cls, read.Mark, read.Component, nullptr);
      continue;
    }
    // The glyph's anchor set, found once for the anchor at every master.
    TVarAnchorLayers& layers = anchors.ForceAnchorSet(read.Glyph, cls, read.Mark)->AnchorsLayers();
    // Room for the default master and one entry per varying value: 4 values reserve 5.
    if (layers.IsNull()) layers.Reserve(1 + static_cast<int>(read.ValueCount));
    // The default master is filled first, then the other masters below, all at the same component.
    TOTGPOSAnchor* anchor = layers.ForceMaster(def, false)->Anchors().ForceAnchor(read.Component);
    anchor->SetXCoord(read.X);
    anchor->SetYCoord(read.Y);
    for (uint32_t v = 0; v < read.ValueCount; ++v) {
      const TReadAnchorValue& value = aAnchors.Values[read.FirstValue + v];
      TFontMaster* master = masterAt(value.Location);
      anchor = layers.ForceMaster(master, false)->Anchors().ForceAnchor(read.Component);
      anchor->SetXCoord(value.X);
      anchor->SetYCoord(value.Y);
    }
  }
}

// ---- TMarkBaseSetAnchorPair -------------------------------------------------------------

void TMarkBaseSetAnchorPair::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  // Version 2 has one more integer in front; it is read to reach the mark index and then dropped.
  if (aVersion == 2) ReadInteger(aStream);
  const int32_t markIndex = ReadInteger(aStream);
  int32_t anchorIndex = ReadInteger(aStream);
  // Up to version 10 the stored anchor index is one higher, so a stored 1 means index 0.
  if (aVersion <= 10) --anchorIndex;
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // An index of -1 is let through, because saving writes it for a pair without a mark class. An
  // anchor class, by contrast, has to be found.
  if (markIndex != -1 && !classes.ValidIndex(markIndex))
    throw EReadException(Format("Mark class index out of bounds (%d)", {markIndex}));
  TAnchorClass* anchorClass = fFeatureSet->AnchorClasses().FindClassByIndex(anchorIndex);
  if (!anchorClass) throw EReadException(Format("Anchor class index out of bounds (%d)", {anchorIndex}));
  // Both indexes are checked by now, so a failed load leaves the pair as it was.
  TFeatureSetEdits::Note();
  fMarkClass = classes.GetItem(markIndex);
  fAnchorClass = anchorClass;
}

void TMarkBaseSetAnchorPair::SaveToProjectStreamVL14(TStream& aStream) const {
  // Two 32-bit integers, 8 bytes in all. The size checks in LoadFromProjectStream and
  // LoadFromUndoStream of the list depend on this size.
  WriteInteger(aStream, fMarkClass ? fMarkClass->Id234() : -1);
  WriteInteger(aStream, AnchorClassStreamId(fAnchorClass));
}

// ---- TMarkBaseSetAnchorPairList ----------------------------------------------------------

TAnchorClass* TMarkBaseSetAnchorPairList::AnchorClassByGlyph(const TGlyphContainer* aGlyph) const {
  // Looks by glyph and not by class, and the first pair whose class holds the glyph wins, as in
  // ApplyToRun.
  for (const TMarkBaseSetAnchorPair* pair : fItems)
    if (const TGlyphClass* marks = pair->MarkClass(); marks && marks->Glyphs().Contains(aGlyph))
      return pair->AnchorClass();
  return nullptr;
}

TAnchorClass* TMarkBaseSetAnchorPairList::FindAnchor(const TGlyphClass* aMarkClass) const {
  // Compares class identity: a different class with the same glyphs is not found.
  for (const TMarkBaseSetAnchorPair* pair : fItems)
    if (pair->MarkClass() == aMarkClass) return pair->AnchorClass();
  return nullptr;
}

TMarkBaseSetAnchorPair* TMarkBaseSetAnchorPairList::ForceAnchor(TGlyphClass* aMarkClass, TAnchorClass* aAnchorClass) {
  // Adds a pair without looking for one with the same mark class. FindAnchor, RemoveByMark and
  // UpdateAnchor stop at the first match, so a second pair for a class would stay hidden behind
  // the first.
  auto* pair = new TMarkBaseSetAnchorPair(fFeatureSet, aMarkClass, aAnchorClass);
  Add(pair);
  return pair;
}

bool TMarkBaseSetAnchorPairList::RemoveByMark(const TGlyphClass* aMarkClass, TAnchorClass*& aAnchorClass) {
  for (int32_t i = 0; i < Count(); ++i)
    if (Get(i)->MarkClass() == aMarkClass) {
      // The anchor class is read before Delete removes the pair that holds it. When no pair
      // matches, aAnchorClass is left untouched, so callers set it beforehand.
      aAnchorClass = Get(i)->AnchorClass();
      Delete(i);
      return true;
    }
  return false;
}

bool TMarkBaseSetAnchorPairList::UpdateAnchor(const TGlyphClass* aMarkClass, TAnchorClass* aAnchorClass) {
  for (TMarkBaseSetAnchorPair* pair : fItems)
    if (pair->MarkClass() == aMarkClass) {
      pair->SetAnchorClass(aAnchorClass);
      return true;
    }
  return false;
}

void TMarkBaseSetAnchorPairList::AssignVL14(const TMarkBaseSetAnchorPairList& aSource) {
  // The source may belong to another feature set, so its class pointers are not copied. Each class
  // is looked up in this set: cursive anchor classes by resolving, the others by name.
  Clear();
  for (const TMarkBaseSetAnchorPair* source : aSource) {
    TGlyphClass* markClass = source->MarkClass() ? fFeatureSet->GlyphClasses().GetClass(source->MarkClass()) : nullptr;
    TAnchorClass* anchorClass = nullptr;
    if (source->AnchorClass())
      anchorClass = source->AnchorClass()->IsCursive()
                        ? fFeatureSet->AnchorClasses().ResolveCursiveClass(*source->AnchorClass())
                        : fFeatureSet->AnchorClasses().FindClass(source->AnchorClass()->Name());
    ForceAnchor(markClass, anchorClass);
  }
}

void TMarkBaseSetAnchorPairList::DeleteMarkedGlyphs() {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TGlyphClass* cls = Get(i)->MarkClass();
    // A pair is dropped because its mark class is flagged, whatever its anchor class. A pair
    // without a mark class stays.
    if (cls && cls->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion)) Delete(i);
  }
}

void TMarkBaseSetAnchorPairList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Invalid anchor pair count (%d)", {count}));
  // Each pair takes at least 8 bytes, so 50 pairs need 400; an impossible count is refused before
  // the loop.
  aStream.CheckRemaining(int64_t{count} * 8);
  // The pairs are read into a list aside. The current ones are cleared once all have been read, so
  // an error midway leaves the old list whole.
  std::vector<std::unique_ptr<TMarkBaseSetAnchorPair>> read;
  for (int32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TMarkBaseSetAnchorPair>(fFeatureSet));
    read.back()->LoadFromProjectStreamVL13(aStream, aVersion);
  }
  Clear();
  for (auto& pair : read) Add(pair.release());
}

void TMarkBaseSetAnchorPairList::SaveToUndoStream(TStream& aStream) const {
  // The number of records is known only after the loop but has to stand first, so the records are
  // gathered here.
  TMemoryStream scratch;
  int32_t records = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphClass* cls = Get(i)->MarkClass();
    // Saves just the pairs that DeleteMarkedGlyphs would delete, so it has to run while they are
    // still in the list. Of 5 pairs with 1 and 3 flagged, it writes the count 2, then the records
    // for positions 1 and 3.
    if (!cls || !cls->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion)) continue;
    WriteInteger(scratch, i);
    Get(i)->SaveToProjectStreamVL14(scratch);
    ++records;
  }
  WriteInteger(aStream, records);
  scratch.SaveToStream(aStream);
}

void TMarkBaseSetAnchorPairList::LoadFromUndoStream(TStream& aStream) {
  const int32_t records = ReadInteger(aStream);
  if (records < 0) throw EReadException(Format("Undo/Redo stream error: invalid record count (%d)", {records}));
  // A record is a position and the 8 bytes of a pair, 12 in all.
  aStream.CheckRemaining(int64_t{records} * 12);
  for (int32_t r = 0; r < records; ++r) {
    const int32_t position = ReadInteger(aStream);
    // A position equal to the count is allowed and appends the pair.
    if (position < 0 || position > Count())
      throw Exception(Format("Undo/Redo stream error: Anchor Pair index out of bounds (%d)", {position}));
    auto pair = std::make_unique<TMarkBaseSetAnchorPair>(fFeatureSet);
    // Version 12 selects the layout that SaveToProjectStreamVL14 writes: no extra leading integer
    // and no shifted anchor index.
    pair->LoadFromProjectStreamVL13(aStream, 12);
    // Records come in rising positions, and that order restores the old one. With p0, p2, p4 left,
    // inserting at 1 gives p0, p1, p2, p4, and inserting at 3 then puts p3 before p4.
    Insert(position, pair.release());
  }
}

// ---- TGPOSMarkToXXXLookupSub --------------------------------------------------------------

TGPOSMarkToXXXLookupSub::TGPOSMarkToXXXLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
    : TGPOSXXXLookupSub(aFeatureSet, aParent), fPairs(aFeatureSet) {}

TGPOSMarkToXXXLookupSub::~TGPOSMarkToXXXLookupSub() = default;

bool TGPOSMarkToXXXLookupSub::IsMarkToBase() const {
  // A subtable without a parent counts as not mark to base.
  return fParent && fParent->GetLookupKind() == lkGPOSMarkToBase;
}

void TGPOSMarkToXXXLookupSub::SkipLegacyList(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Invalid list count (%d)", {count}));
  // The entries are 4 bytes each. They are checked to be there before being stepped over, so the
  // new position stays within the stream.
  aStream.CheckRemaining(int64_t{count} * 4);
  aStream.SetPosition(aStream.Position() + int64_t{count} * 4);
}

void TGPOSMarkToXXXLookupSub::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TGPOSXXXLookupSub::LoadFromProjectStreamVL13(aStream, aVersion);
  // Before version 6 a further list stands between the glyph classes and the pairs. Unless it is
  // skipped, the pairs would be read from its contents.
  if (aVersion < 6) SkipLegacyList(aStream);
  fPairs.LoadFromProjectStream(aStream, aVersion);
}

void TGPOSMarkToXXXLookupSub::SaveToProjectStreamVL14(TStream& aStream) const {
  TMemoryStream scratch;
  TGPOSXXXLookupSub::SaveToProjectStreamVL14(scratch);
  fPairs.SaveToProjectStream(scratch);
  scratch.SaveToStream(aStream);
}

void TGPOSMarkToXXXLookupSub::SaveToUndoStream(TStream& aStream) const {
  // Undo data is bases, marks, pairs, and LoadFromUndoStream has to read it in that order.
  fBases.SaveToUndoStream(aStream);
  fMarks.SaveToUndoStream(aStream);
  fPairs.SaveToUndoStream(aStream);
}

void TGPOSMarkToXXXLookupSub::LoadFromUndoStream(TStream& aStream) {
  fBases.LoadFromUndoStream(aStream);
  fMarks.LoadFromUndoStream(aStream);
  fPairs.LoadFromUndoStream(aStream);
}

void TGPOSMarkToXXXLookupSub::Clear() {
  TGPOSXXXLookupSub::Clear();
  fPairs.Clear();
}

void TGPOSMarkToXXXLookupSub::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TGPOSXXXLookupSub::AssignVL14(aSource);
  // The base call above has filled the two lists; the pairs are assigned the same way, by
  // resolving the source's classes in this set.
  if (const auto* source = dynamic_cast<const TGPOSMarkToXXXLookupSub*>(&aSource)) fPairs.AssignVL14(source->fPairs);
}

// ---- reading ----------------------------------------------------------------------------------

void TGPOSMarkToXXXLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  // Six words: format, mark coverage offset, base coverage offset, mark class count, mark array
  // offset, base array offset. The offsets count from the format word.
  const std::vector<uint16_t> header = ReadWordBlock(aStream, 6);
  if (header[0] != 1) RaiseError("Unsupported Mark To Base format %d", {int32_t{header[0]}});
  TOpenTypeCoverageTable markCoverage(fFeatureSet), baseCoverage(fFeatureSet);
  SeekInside(aStream, start, header[1]);
  markCoverage.LoadFromStream(aStream);
  SeekInside(aStream, start, header[2]);
  baseCoverage.LoadFromStream(aStream);
  TMarkSubTableRead read;
  // Set before the arrays are read: it bounds the class numbers of the marks and gives the width
  // of a base record.
  read.ClassCount = header[3];
  SeekInside(aStream, start, header[4]);
  ReadMarkArray(aStream, markCoverage, read);
  SeekInside(aStream, start, header[5]);
  ReadBaseArray(aStream, baseCoverage, read);
  // Classes, anchors and lists are changed in this last step, so data that fails in any reader
  // above leaves the feature set unchanged.
  TakeRead(read);
}

void TGPOSMarkToXXXLookupSub::ReadMarkArray(TStream& aStream, const TOpenTypeCoverageTable& aCoverage,
                                            TMarkSubTableRead& aRead) const {
  // The anchor offsets in the records count from the mark array and not from the subtable.
  const int64_t start = aStream.Position();
  const uint16_t count = ReadUInt16BE(aStream);
  if (count != aCoverage.Items().size()) RaiseError("Invalid GPOS table: MarkCount does not match CoverageCount");
  // A record is two words, so record i has its class at 2 * i and its anchor offset at 2 * i + 1.
  const std::vector<uint16_t> records = ReadWordBlock(aStream, int64_t{count} * 2);
  CountLayoutReadItems(count);
  aRead.MarkClasses.assign(static_cast<size_t>(aRead.ClassCount), {});
  for (size_t i = 0; i < count; ++i) {
    const uint16_t markClass = records[2 * i];
    // With 3 classes the valid numbers are 0 to 2. The test also covers glyphs the font lacks,
    // since it comes before they are skipped.
    if (markClass >= aRead.ClassCount)
      RaiseError("MarkToBase/MarkToMark Mark class index out of bounds \"%s\"", {std::to_string(markClass)});
    TGlyphContainer* glyph = ValidGlyph(aCoverage.Items()[i]);
    if (!glyph) continue;
    aRead.MarkClasses[markClass].push_back(glyph);
    // A NULL mark anchor keeps the glyph in its class; engines read it as (0, 0).
    if (records[2 * i + 1] == 0) continue;
    SeekInside(aStream, start, records[2 * i + 1]);
    ReadAnchor(aStream, glyph, markClass, true, aRead.Anchors);
  }
}

void TGPOSMarkToXXXLookupSub::ReadBaseArray(TStream& aStream, const TOpenTypeCoverageTable& aCoverage,
                                            TMarkSubTableRead& aRead) const {
  // The base anchors' offsets count from here.
  const int64_t start = aStream.Position();
  const uint16_t count = ReadUInt16BE(aStream);
  if (count != aCoverage.Items().size()) RaiseError("Invalid GPOS table: BaseCount does not match CoverageCount");
  // One offset per base and mark class. The product is made in 64 bits, because two 16-bit counts
  // can exceed 32 signed bits.
  const std::vector<uint16_t> offsets = ReadWordBlock(aStream, int64_t{count} * aRead.ClassCount);
  CountLayoutReadItems(static_cast<int64_t>(offsets.size()) + count);
  // Decided by the number of records, before glyphs the font lacks are skipped, so two records
  // with one usable glyph still make a shared class.
  aRead.BaseClass = count >= 2;
  for (size_t i = 0; i < count; ++i) {
    TGlyphContainer* glyph = ValidGlyph(aCoverage.Items()[i]);
    if (!glyph) continue;  // its BaseRecord is not read
    aRead.Bases.push_back(glyph);
    for (int32_t c = 0; c < aRead.ClassCount; ++c) {
      // The offsets run base by base, class by class within a base: with 3 classes, base 2 and
      // class 1 are at 2 * 3 + 1 = 7.
      const uint16_t offset = offsets[i * static_cast<size_t>(aRead.ClassCount) + static_cast<size_t>(c)];
      // The base has no anchor for this class; it stays in the list of bases all the same.
      if (offset == 0) continue;
      SeekInside(aStream, start, offset);
      ReadAnchor(aStream, glyph, c, false, aRead.Anchors);
    }
  }
}

void TGPOSMarkToXXXLookupSub::TakeRead(TMarkSubTableRead& aRead) {
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  std::vector<TAnchorClass*> anchorClasses;
  anchorClasses.reserve(static_cast<size_t>(aRead.ClassCount));
  // One anchor class per mark class number, also for numbers without glyphs, so the numbers read
  // with the anchors index this list directly.
  for (int32_t i = 0; i < aRead.ClassCount; ++i) anchorClasses.push_back(fFeatureSet->AnchorClasses().CreateUniqueClass());
  for (const auto& [glyph, count] : aRead.ComponentCounts)
    if (glyph->LigaCompCount() < count) glyph->SetLigaCompCount(count);
  StoreReadAnchors(aRead.Anchors, anchorClasses);

  const bool markToBase = IsMarkToBase();
  const auto shared = [&](const std::vector<TGlyphContainer*>& aGlyphs, bool aBase) {
    std::unique_ptr<TGlyphClass> cls = classes.AddGlyphClass(TGlyphClassSource::gcsFont, "");
    for (TGlyphContainer* glyph : aGlyphs) cls->Glyphs().Add(glyph);
    TGlyphClass* result = cls.release();
    // A generated name is given only when ForceByClass returns true.
    if (classes.ForceByClass(result)) classes.CreateUniqueM2XClassName(result, markToBase, aBase);
    return result;
  };
  for (int32_t i = 0; i < aRead.ClassCount; ++i) {
    const std::vector<TGlyphContainer*>& glyphs = aRead.MarkClasses[static_cast<size_t>(i)];
    // Without usable glyphs there is neither a mark entry nor a pair; the anchor class made for
    // the number above stays.
    if (glyphs.empty()) continue;
    // A single glyph uses its own one-glyph class, and several share a new class.
    TGlyphClass* cls = glyphs.size() == 1 ? classes.ForceByGlyph(glyphs[0]) : shared(glyphs, false);
    fMarks.Add(cls);
    // The mark class and its pair are added together. SaveToFontStream leaves out a class in
    // fMarks without a pair.
    fPairs.ForceAnchor(cls, anchorClasses[static_cast<size_t>(i)]);
  }
  if (aRead.BaseClass) {
    if (!aRead.Bases.empty()) fBases.Add(shared(aRead.Bases, true));
  } else {
    for (TGlyphContainer* glyph : aRead.Bases) fBases.Add(classes.ForceByGlyph(glyph));
  }
}

// ---- writing ----------------------------------------------------------------------------------

std::vector<const TAnchorClass*> TGPOSMarkToXXXLookupSub::CollectAnchorClasses() const {
  // The order of first appearance sets the class numbers of the written subtable. The mark array
  // and the base array both use this one list, so their numbers fit each other.
  std::vector<const TAnchorClass*> result;
  for (const TMarkBaseSetAnchorPair* pair : fPairs)
    if (pair->AnchorClass() && std::find(result.begin(), result.end(), pair->AnchorClass()) == result.end())
      result.push_back(pair->AnchorClass());
  return result;
}

int32_t TGPOSMarkToXXXLookupSub::AnchorRecordSize(const TGlyphClass& aClass, int32_t aAnchorClassCount) const {
  // 2 bytes for the count and 2 for each glyph and anchor class: 10 glyphs and 3 classes make 2 +
  // 10 * 3 * 2 = 62.
  return 2 + aClass.Glyphs().Count() * aAnchorClassCount * 2;
}

void TGPOSMarkToXXXLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const {
  if (!aOptimizer) RaiseError("Mark attachment subtables are written through a table optimizer");
  TFontAnchorSource source(*fFeatureSet);
  // Kept for the base array offset, which is worked out from the bytes written since.
  const int64_t start = aStream.Position();
  WriteUInt16BE(aStream, 1);
  // Marks without a pair could never attach: they stay out of the subtable.
  TGlyphClass marks(fFeatureSet, TGlyphClassSource::gcsAuto);
  for (const TGlyphClass* cls : fMarks)
    if (cls && fPairs.FindAnchor(cls))
      for (TGlyphContainer* glyph : cls->Glyphs().Items()) marks.AddUniqueByGlyph(glyph);
  // Coverage tables need rising glyph ids, and the mark array records follow the same order; the
  // bases are sorted for the same reason.
  marks.SortByGlyphId();
  TGlyphClass bases(fFeatureSet, TGlyphClassSource::gcsAuto);
  fBases.GetFlatClass(bases, true);
  bases.SortByGlyphId();
  // The header has the mark coverage offset before the base coverage offset.
  for (const TGlyphClass* cls : {&marks, &bases}) {
    TOpenTypeCoverageTable coverage(fFeatureSet);
    cls->BuildCoverageTable(coverage);
    const int32_t field = static_cast<int32_t>(aStream.Position());
    WriteUInt16BE(aStream, aOptimizer->OptStoreCoverage(aStream, field, TOffsetFormat::ofuint16, coverage));
  }
  const std::vector<const TAnchorClass*> anchorClasses = CollectAnchorClasses();
  WriteUInt16BE(aStream, static_cast<int64_t>(anchorClasses.size()));
  const int32_t field = static_cast<int32_t>(aStream.Position());
  WriteUInt16BE(aStream,
                aOptimizer->OptStoreMarkArray(aStream, field, TOffsetFormat::ofuint16, source, fPairs, marks, anchorClasses));
  // The base array follows directly after this word. Five words, 10 bytes, are written so far, and
  // this one makes the offset 12.
  WriteUInt16BE(aStream, aStream.Position() - start + 2);
  WriteBaseArray(aStream, bases, anchorClasses, *aOptimizer, source);
}

void TGPOSMarkToXXXLookupSub::WriteBaseArray(TStream& aStream, const TGlyphClass& aBases,
                                             const std::vector<const TAnchorClass*>& aAnchorClasses,
                                             TTableOptimizer& aOptimizer, IOptimizerAnchorSource& aSource) const {
  const int32_t subOffset = aOptimizer.SubOffset();
  // Anchor offsets in a base array count from the array itself, so the optimizer's start is moved
  // here for the loop. It is put back at the end, because the caller's offsets count from the
  // subtable.
  aOptimizer.SetSubOffset(static_cast<int32_t>(aStream.Position()));
  WriteUInt16BE(aStream, aBases.Glyphs().Count());
  // Bases outside and classes inside is the order ReadBaseArray expects.
  for (const TGlyphContainer* glyph : aBases.Glyphs().Items())
    for (const TAnchorClass* cls : aAnchorClasses) {
      const int32_t field = static_cast<int32_t>(aStream.Position());
      WriteUInt16BE(aStream,
                    aOptimizer.OptStoreAnchorEx(aStream, field, TOffsetFormat::ofuint16, aSource, glyph, cls, false, 0, true));
    }
  aOptimizer.SetSubOffset(subOffset);
}

// ---- editing ----------------------------------------------------------------------------------

void TGPOSMarkToXXXLookupSub::BreakClass(TGlyphClass* aClass) {
  // For the bases, splitting the class is enough, since no pair refers to them; for the marks
  // below, the pair has to be split as well.
  BreakInList(fBases, aClass);
  for (int32_t i = fMarks.Count() - 1; i >= 0; --i) {
    if (fMarks[i] != aClass) continue;
    TAnchorClass* anchorClass = nullptr;
    // Without a pair there is no anchor class to hand to the one-glyph classes, so the mark entry
    // stays whole.
    if (!fPairs.RemoveByMark(aClass, anchorClass)) break;
    const std::vector<TGlyphContainer*> glyphs = aClass->Glyphs().Items().ToVector();
    fMarks.Delete(i);
    for (size_t k = 0; k < glyphs.size(); ++k) {
      TGlyphClass* single = fFeatureSet->GlyphClasses().ForceByGlyph(glyphs[k]);
      // The new classes take the old one's place in order, and each gets a pair with the anchor
      // class the whole class had, so the marks keep their anchors.
      fMarks.Insert(i + static_cast<int32_t>(k), single);
      fPairs.ForceAnchor(single, anchorClass);
    }
  }
}

void TGPOSMarkToXXXLookupSub::RemoveClass(TGlyphClass* aClass) {
  for (int32_t i = fBases.Count() - 1; i >= 0; --i)
    if (fBases[i] == aClass) fBases.Delete(i);
  for (int32_t i = fMarks.Count() - 1; i >= 0; --i)
    if (fMarks[i] == aClass) {
      // The pair goes with the mark class. Left behind, it would still place marks in ApplyToRun,
      // which looks at the pairs and not at fMarks.
      fMarks.Delete(i);
      TAnchorClass* removed = nullptr;
      fPairs.RemoveByMark(aClass, removed);
    }
}

void TGPOSMarkToXXXLookupSub::AutoClassBases() {
  // Gathers the glyphs of one-glyph base classes into one class. The classes x, {y z} and w become
  // {y z}, {x w}: larger classes stay, and the new one goes to the end.
  std::vector<TGlyphContainer*> glyphs;
  for (int32_t i = 0; i < fBases.Count(); ++i) {
    TGlyphClass* cls = fBases[i];
    if (cls && cls->IsSingleClass() && cls->Glyphs().Count() > 0) glyphs.push_back(cls->Glyphs()[0]);
  }
  // Nothing to gather, so no empty class is made.
  if (glyphs.empty()) return;
  // Uses the same test as the gathering loop, so just the classes whose glyph was collected are
  // deleted. That loop has to finish first.
  for (int32_t i = fBases.Count() - 1; i >= 0; --i)
    if (fBases[i] && fBases[i]->IsSingleClass() && fBases[i]->Glyphs().Count() > 0) fBases.Delete(i);
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  std::unique_ptr<TGlyphClass> made = classes.AddGlyphClass(TGlyphClassSource::gcsAuto, "");
  for (TGlyphContainer* glyph : glyphs) made->Glyphs().Add(glyph);
  TGlyphClass* cls = made.release();
  if (classes.ForceByClass(cls)) classes.CreateUniqueM2XClassName(cls, IsMarkToBase(), true);
  fBases.Add(cls);
}

void TGPOSMarkToXXXLookupSub::AutoClassMarks() {
  // The glyphs of the one-glyph mark classes, grouped by anchor class in
  // the order of each anchor class's first appearance.
  std::vector<std::pair<TAnchorClass*, std::vector<TGlyphContainer*>>> groups;
  for (int32_t i = 0; i < fMarks.Count(); ++i) {
    TGlyphClass* cls = fMarks[i];
    if (!cls || !cls->IsSingleClass() || cls->Glyphs().Count() == 0) continue;
    TAnchorClass* anchorClass = fPairs.FindAnchor(cls);
    // A mark class without a pair belongs to no group and stays where it is.
    if (!anchorClass) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == anchorClass; });
    // With marks p and r on one anchor class and q on another, the groups are {p, r} and {q}.
    // Marks of different anchor classes must not share a class, since a mark class is tied to its
    // anchor class as a whole.
    if (group == groups.end()) group = groups.insert(groups.end(), {anchorClass, {}});
    group->second.push_back(cls->Glyphs()[0]);
  }
  if (groups.empty()) return;
  for (int32_t i = fMarks.Count() - 1; i >= 0; --i) {
    TGlyphClass* cls = fMarks[i];
    if (!cls || !cls->IsSingleClass() || cls->Glyphs().Count() == 0 || !fPairs.FindAnchor(cls)) continue;
    TAnchorClass* removed = nullptr;
    // The pair is removed before the mark entry, and FindAnchor has just shown that there is one.
    // The anchor class is not lost, because the group holds it.
    fPairs.RemoveByMark(cls, removed);
    fMarks.Delete(i);
  }
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (const auto& [anchorClass, glyphs] : groups) {
    std::unique_ptr<TGlyphClass> made = classes.AddGlyphClass(TGlyphClassSource::gcsAuto, "");
    for (TGlyphContainer* glyph : glyphs) made->Glyphs().Add(glyph);
    TGlyphClass* cls = made.release();
    if (classes.ForceByClass(cls)) classes.CreateUniqueM2XClassName(cls, IsMarkToBase(), false);
    fMarks.Add(cls);
    // Ties the new class to the group's anchor class, so the marks attach as before.
    fPairs.ForceAnchor(cls, anchorClass);
  }
}

void TGPOSMarkToXXXLookupSub::AutoClass() {
  AutoClassBases();
  AutoClassMarks();
}

void TGPOSMarkToXXXLookupSub::DeleteMarkedGlyphs() {
  fBases.DeleteMarkedGlyphs();
  fMarks.DeleteMarkedGlyphs();
  fPairs.DeleteMarkedGlyphs();
}

bool TGPOSMarkToXXXLookupSub::GetInputClass(int32_t, TGlyphClass* aClass) {
  // The input of a mark subtable is its marks, collected from the pairs; the position argument
  // plays no part, and bases are not added.
  for (const TMarkBaseSetAnchorPair* pair : fPairs)
    if (pair->MarkClass()) aClass->AddByClass(*pair->MarkClass());
  return true;
}

bool TGPOSMarkToXXXLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TGPOSMarkToXXXLookupSub*>(&aOther);
  if (!other || !fParent || !other->Parent() || fParent->GetLookupKind() != other->Parent()->GetLookupKind())
    return false;
  // The lists are compared in order, so the same classes in another sequence do not match. Order
  // matters, because shaping takes the first class that holds a glyph.
  if (fBases.Items() != other->fBases.Items() || fMarks.Items() != other->fMarks.Items()) return false;
  if (fPairs.Count() != other->fPairs.Count()) return false;
  // The counts are equal here, so both lists can be read by the same index.
  for (int32_t i = 0; i < fPairs.Count(); ++i)
    if (!fPairs[i]->Matches(*other->fPairs[i])) return false;
  return true;
}

void TGPOSMarkToXXXLookupSub::RemoveInvalidItems() {
  // Drops null class entries and pairs without a mark class.
  for (TGlyphClassReferenceList* list : {&fBases, &fMarks})
    for (int32_t i = list->Count() - 1; i >= 0; --i)
      if (!(*list)[i]) list->Delete(i);
  for (int32_t i = fPairs.Count() - 1; i >= 0; --i)
    if (!fPairs[i]->MarkClass()) fPairs.Delete(i);
}

void TGPOSMarkToXXXLookupSub::ReferenceAnchors() {
  TGlyphAnchors& anchors = fFeatureSet->Anchors();
  // A base needs an anchor for each anchor class in use, so each pair goes over all bases, while
  // its marks need only the anchor of their own class. Component 0 is referenced on both sides.
  for (const TMarkBaseSetAnchorPair* pair : fPairs) {
    for (const TGlyphClass* cls : fBases)
      if (cls)
        for (const TGlyphContainer* glyph : cls->Glyphs().Items())
          anchors.ReferenceAnchor(glyph, pair->AnchorClass(), false, 0);
    if (pair->MarkClass())
      for (const TGlyphContainer* glyph : pair->MarkClass()->Glyphs().Items())
        anchors.ReferenceAnchor(glyph, pair->AnchorClass(), true, 0);
  }
}

void TGPOSMarkToXXXLookupSub::RemoveAnchorClass(TAnchorClass* aClass) {
  for (int32_t i = fPairs.Count() - 1; i >= 0; --i) {
    if (fPairs[i]->AnchorClass() != aClass) continue;
    // The mark class is taken before the pair holding it is deleted. Its entry in fMarks goes too,
    // since a mark class without an anchor class cannot attach; bases stay, as other pairs may
    // need them.
    const TGlyphClass* markClass = fPairs[i]->MarkClass();
    fPairs.Delete(i);
    const int32_t at = fMarks.IndexOf(markClass);
    if (at >= 0) fMarks.Delete(at);
  }
}

void TGPOSMarkToXXXLookupSub::ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) {
  // The mark classes stay as they are, since only the link to the anchor class changes.
  for (TMarkBaseSetAnchorPair* pair : fPairs)
    if (pair->AnchorClass() == aOld) pair->SetAnchorClass(aNew);
}

int32_t TGPOSMarkToXXXLookupSub::MarkGlyphFlags() {
  for (TGlyphClass* cls : fBases)
    if (cls) cls->MarkGlyphFlagsAll(TGlyphContainerFlag::gfOTLFGPOS);
  // Only the mark side is set to the mark glyph type; the bases just get the GPOS flag, since a
  // base may be a letter, a ligature or another mark.
  for (TGlyphClass* cls : fMarks)
    if (cls) {
      cls->SetOTTypeCalc(TGlyphOpenTypeType::gotMark, 0);
      cls->MarkGlyphFlagsAll(TGlyphContainerFlag::gfOTLFGPOS);
    }
  return 0;
}

// ---- lookups ------------------------------------------------------------------------------------

TLookupKind TGPOSMarkToXXXLookup::GetLookupKind() const {
  switch (fMarkType) {
    case TMarkType::mtMarkToBase:
      return lkGPOSMarkToBase;
    case TMarkType::mtMarkToMark:
      return lkGPOSMarkToMark;
    case TMarkType::mtMarkToLigature:
      return lkGPOSMarkToLigature;
  }
  // Reached only when fMarkType holds none of the three values.
  RaiseError("Unknown lookup type");
}

TLookupSubClass TGPOSMarkToXXXLookup::GetSubTableClass() const {
  // The three kinds share one subtable class, which asks its parent for the kind where they
  // differ, as in ApplyToRun.
  return [](TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) -> std::unique_ptr<TAbstractFeatureSetLookupSub> {
    return std::make_unique<TGPOSMarkToXXXLookupSub>(aSet, aParent);
  };
}


const TGlyphRuleIndex::TTable& TGPOSMarkToXXXLookupSub::PairIndex() const {
  // A table position is a pair's position in fPairs, so a hit in ApplyToRun leads straight to the
  // pair and its anchor class.
  return fPairIndex.Current(fPairs.Count(),
                            [this](int32_t aPair) { return TGlyphRuleIndex::TKey{fPairs.Get(aPair)->MarkClass()}; });
}

bool TGPOSMarkToXXXLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  (void)aAlternateIndex;
  const uint16_t flags = fParent ? fParent->Flags() : 0;
  const TGlyphClass* filter = fParent ? fParent->FilterClass() : nullptr;
  // A mark at index 0 has nothing before it to sit on.
  if (aSegment.AtBreakPoint() || aIndex <= 0 || !aSegment.ValidIndex(aIndex)) return false;
  // Marks the lookup's flags or filter exclude are not moved, even when a pair lists them.
  if (aSegment.IgnoreGlyph(aIndex, flags, filter)) return false;
  // The first pair whose mark class holds the mark, before the base is
  // looked for: most glyphs are no mark of the subtable.
  TGlyphPositioning* mark = aSegment.Items(aIndex);
  const TGlyphRuleIndex::TTable& pairTable = PairIndex();
  // The lowest matching pair is used for good: if the base lacks an anchor for it, a later pair
  // holding the same mark is not tried.
  const int32_t pairAt = TGlyphRuleIndex::FirstRule(pairTable, mark->Glyph(), [&](int32_t aPair) {
    const TGlyphClass* marks = fPairs.Get(aPair)->MarkClass();
    return marks && marks->HasGlyph(mark->Glyph());
  });
  if (pairAt < 0) return false;
  const TLookupKind kind = fParent ? fParent->GetLookupKind() : lkGPOSMarkToBase;
  // The kind goes along because the glyph looked for differs: a base, a ligature or another mark.
  const int32_t baseIndex = aSegment.GetPrecedingBaseGlyph(aIndex, flags, filter, kind);
  if (baseIndex < 0) return false;
  TGlyphPositioning* base = aSegment.Items(baseIndex);
  if (kind == lkGPOSMarkToMark) {
    // Marks of one base, or of one component of a ligature; across
    // ligatures only when one of the two marks is itself a ligature.
    if (base->fLigatureIndex == mark->fLigatureIndex) {
      // Two marks of ligature 7 on components 1 and 2 do not stack; both on component 2 do. With
      // index 0 on both sides no ligature is involved, and the components are not compared.
      if (mark->fLigatureIndex > 0 && base->fComponentIndex != mark->fComponentIndex) return false;
    } else if (!((mark->fLigatureIndex > 0 && mark->fComponentIndex == 0) ||
                 (base->fLigatureIndex > 0 && base->fComponentIndex == 0))) {
      return false;
    }
  }
  // The first base class holding the base glyph (classes and pairs the
  // indexes do not stand for are walked).
  const TGlyphRuleIndex::TTable& baseTable =
      fBaseIndex.Current(fBases.Count(), [this](int32_t aClass) { return TGlyphRuleIndex::TKey{fBases.Get(aClass)}; });
  const int32_t baseAt = TGlyphRuleIndex::FirstRule(baseTable, base->Glyph(), [&](int32_t aClass) {
    const TGlyphClass* bases = fBases.Get(aClass);
    return bases && bases->HasGlyph(base->Glyph());
  });
  // The glyph found has to be a listed base; the search does not go further back for another one.
  if (baseAt < 0) return false;
  const TGlyphClass* baseClass = fBases.Get(baseAt);
  const TMarkBaseSetAnchorPair* found = fPairs.Get(pairAt);
  const TGlyphAnchors& anchors = FeatureSet()->Anchors();
  const TOTGPOSAnchorList* baseAnchors = aSegment.AnchorsAt(anchors, base->Glyph(), found->AnchorClass(), false);
  // A mark formed into this ligature sits on its own component, or on the
  // ligature's last one when the ligature has fewer anchors than it had
  // components; any other mark (after a ligature the font gives whole, or
  // one of another ligature) sits on the last component.
  int32_t component = 0;
  if (kind == lkGPOSMarkToLigature) {
    // Anchor lists count from 0, so 3 anchors give 2. An empty list gives -1, which the max below
    // turns into 0.
    const int32_t last = baseAnchors ? baseAnchors->Count() - 1 : 0;
    const bool formed =
        base->fLigatureIndex > 0 && mark->fLigatureIndex == base->fLigatureIndex && mark->fComponentIndex > 0;
    // fComponentIndex counts from 1. With 3 anchors, component 2 gives min(1, 2) = 1; with 2
    // anchors, component 3 gives min(2, 1) = 1, the last one.
    component = std::max(0, formed ? std::min(mark->fComponentIndex - 1, last) : last);
  }
  const TOTGPOSAnchorList* markAnchors = aSegment.AnchorsAt(anchors, mark->Glyph(), found->AnchorClass(), true);
  // The component picks the anchor on the base, while a mark's own anchor is at component 0. A
  // missing anchor is passed as null and the subtable still counts as applied.
  aSegment.StoreMark(baseIndex, aIndex, baseClass, found->MarkClass(), base->Glyph(), mark->Glyph(), component,
                     baseAnchors ? baseAnchors->FindAnchor(component) : nullptr,
                     markAnchors ? markAnchors->FindAnchor(0) : nullptr, false, false);
  return true;
}

}  // namespace vc

// ---- explorer ------------------------------------------------------------------------

namespace vc {

void TGPOSXXXLookupSub::BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) {
  // Bases fill the first side of a leaf and marks the second. When both a glyph and a class are
  // asked for, an entry that meets both tests gives two leaves.
  const auto side = [&](const TGlyphClassReferenceList& aList, bool aFirst) {
    for (TGlyphClass* cls : aList) {
      const auto add = [&] {
        auto* leaf = aGroup.AddLeaf<TOTLFExplorerGPOSXXX>();
        (aFirst ? leaf->fGlyphClassFirst : leaf->fGlyphClassSecond) = cls;
        (aFirst ? leaf->fGlyphFirst : leaf->fGlyphSecond) = aGlyph;
      };
      if (aGlyph && cls && cls->Glyphs().Contains(aGlyph)) add();
      if (aClass && cls == aClass) add();
    }
  };
  side(fBases, true);
  side(fMarks, false);
}

}  // namespace vc
