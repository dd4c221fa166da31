/*
 * Collects the subtables of an OpenType layout table as entries while the table's own bytes are
 * written, shares equal ones, then places them behind those bytes and patches the offset fields. A
 * store operation builds an entry, remembers where its field stands and returns a placeholder for
 * the caller to write there. ProcessAll appends the entries that hold child offsets, then the
 * plain leaves, and patches the fields last, when the targets have their positions. StreamSize
 * runs the same placement on a scratch stream, and TakeOver moves entries from one optimizer into
 * another. fItems owns the entries; fRecursiveRefs, the child lists and the use links are plain
 * pointers to them.
 */
#include "layout/binary/otlf_table_optimizer.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <typeinfo>

#include "layout/binary/otlf_common_coverage.h"
#include "layout/otlf_common_classdef.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "variation/interpolators_anchors.h"
#include "variation/item_variation_store.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/utils_format.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

constexpr const char* kCompressHint =
    " Do consider enabling Optimize storage of OpenType layout features from the Options dialog, and then try again.";

// FNV-1a, folded into a running hash.
size_t HashBytes(size_t aHash, const uint8_t* aData, size_t aSize) {
  uint64_t h = aHash ^ 0xcbf29ce484222325ull;
  for (size_t i = 0; i < aSize; ++i) {
    h ^= aData[i];
    h *= 0x100000001b3ull;
  }
  return static_cast<size_t>(h);
}

// The value is hashed in the machine's own byte order, and some callers hash glyph and class
// addresses this way, so a hash holds for one run only and must not be stored.
size_t HashValue(size_t aHash, uint64_t aValue) {
  return HashBytes(aHash, reinterpret_cast<const uint8_t*>(&aValue), sizeof aValue);
}

// A null child still feeds a fixed number into the hash, so its place counts: an anchor with only
// an X variation and one with only a Y variation get different input even when the variation bytes
// are equal.
size_t HashLeaf(size_t aHash, const TTableOptimizerBase* aLeaf) {
  if (!aLeaf) return HashValue(aHash, 0x9e3779b9u);
  return HashBytes(aHash, aLeaf->Stream().Memory(), aLeaf->Stream().Bytes().size());
}

// The casts to uint16_t keep the sign bits of a negative Y out of X: X = -1, Y = 2 gives
// 0xFFFF0002. The 1 or 2 at bit 40 tells the axes apart, so equal delta indexes on X and on Y do
// not hash alike. Indexes are hashed only when their flag is set, because SameAnchor ignores them
// otherwise.
size_t HashAnchor(size_t aHash, const TOptimizerAnchor& aAnchor) {
  aHash = HashValue(aHash, (uint64_t(uint16_t(aAnchor.X)) << 16) | uint16_t(aAnchor.Y));
  if (aAnchor.HasXVariation)
    aHash = HashValue(aHash, (uint64_t{1} << 40) | (uint64_t{aAnchor.XVariation.deltaSetOuterIndex} << 16) |
                                 aAnchor.XVariation.deltaSetInnerIndex);
  if (aAnchor.HasYVariation)
    aHash = HashValue(aHash, (uint64_t{2} << 40) | (uint64_t{aAnchor.YVariation.deltaSetOuterIndex} << 16) |
                                 aAnchor.YVariation.deltaSetInnerIndex);
  return aHash;
}

void WriteOffsetValue(TStream& aStream, TOffsetFormat aFormat, uint32_t aValue) {
  if (aFormat == TOffsetFormat::ofuint16)
    WriteUInt16BE(aStream, aValue);
  else
    WriteUInt32BE(aStream, aValue);
}

// Writes the six bytes of a VariationIndex table: outer index, inner index, then the format word
// 0x8000, which tells a reader that these are delta-set indexes and not a Device table with pixel
// sizes.
void WriteVariationIndex(TStream& aStream, const TVarValueRecord& aRecord) {
  WriteUInt16BE(aStream, aRecord.deltaSetOuterIndex);
  WriteUInt16BE(aStream, aRecord.deltaSetInnerIndex);
  WriteUInt16BE(aStream, 0x8000);
}

}  // namespace

bool SameAnchor(const TOptimizerAnchor& a, const TOptimizerAnchor& b) {
  return a.X == b.X && a.Y == b.Y && a.HasXVariation == b.HasXVariation && a.HasYVariation == b.HasYVariation &&
         (!a.HasXVariation || a.XVariation.EqualIndexes(b.XVariation)) &&
         (!a.HasYVariation || a.YVariation.EqualIndexes(b.YVariation));
}

bool SameCaret(const TOptimizerCaret& a, const TOptimizerCaret& b) {
  return a.Coord == b.Coord && a.HasVariation == b.HasVariation &&
         (!a.HasVariation || a.Variation.EqualIndexes(b.Variation));
}

// Two absent children are equal, an absent and a present one are not. Present ones are compared by
// stream bytes alone, which suits leaves; a recursive entry writes its content straight to the
// destination, so kinds that can have recursive children compare their source data instead.
bool SameLeaf(const TTableOptimizerBase* a, const TTableOptimizerBase* b) {
  if (!a || !b) return !a && !b;
  return a->Matches(*b);
}

// ---- TFontAnchorSource ------------------------------------------------------------------

namespace {

// What the open scope keeps: the plans shared by the anchor sets over the
// same masters, and the interpolators of the sets whose headers might
// combine.
struct TAnchorInterpolators {
  TAnchorVariationPlans Plans;
  TAnchorVariation Variation;
  std::unordered_map<const TVarAnchorLayers*, std::unique_ptr<TAnchorLayerInterpolator>> Prepared;
};
// Null while no scope is open on this thread; FindAnchor then builds an interpolator for each call
// and drops it afterwards.
thread_local TAnchorInterpolators* gAnchorInterpolators = nullptr;

}  // namespace

// Only the outermost scope on a thread creates the cache. A nested one finds the pointer set,
// becomes a non-owner and leaves the cache alone when it ends, so scopes have to close in the
// reverse order of opening.
TAnchorInterpolatorCacheScope::TAnchorInterpolatorCacheScope() : fOwner(gAnchorInterpolators == nullptr) {
  if (fOwner) gAnchorInterpolators = new TAnchorInterpolators();
}

TAnchorInterpolatorCacheScope::~TAnchorInterpolatorCacheScope() {
  if (!fOwner) return;
  delete gAnchorInterpolators;
  gAnchorInterpolators = nullptr;
}

// Finds the anchor's static position and, in a variable font, registers its X and Y deltas in the
// font's item variation store, so a successful call can change the font's store. A false answer
// leaves aAnchor untouched; a true one has reset it first, so nothing of an earlier anchor
// survives. The set is looked up without the component, which is handed to StoreAnchorVar to pick
// the values.
bool TFontAnchorSource::FindAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aClass, bool aMark,
                                   int32_t aComponent, TOptimizerAnchor& aAnchor) {
  const TGlyphAnchors& anchors = fFeatureSet.Anchors();
  const TVarAnchorSet* set = anchors.FindAnchorSet(aGlyph, aClass, aMark);
  if (!set) return false;
  const TOTGPOSAnchor* found = anchors.FindAnchor(aGlyph, aClass, aMark, aComponent, nullptr);
  if (!TOTGPOSAnchor::IsSet(found)) return false;
  aAnchor = TOptimizerAnchor{};
  aAnchor.X = found->XCoord();
  aAnchor.Y = found->YCoord();
  TFontContainer* font = fFeatureSet.FontContainer();
  if (!font || !font->IsVariable()) return true;
  TItemVariationStore& store = font->ItemVariationStore();
  // With a scope open, the plan shared by sets over the same masters is tried first. When
  // Interpolate answers false, the set gets an interpolator of its own below.
  if (gAnchorInterpolators &&
      gAnchorInterpolators->Plans.Interpolate(&font->VariationAxes(), set->AnchorsLayers(),
                                              gAnchorInterpolators->Variation)) {
    const TAnchorVariation& variation = gAnchorInterpolators->Variation;
    aAnchor.HasXVariation = store.StoreAnchorVar(variation, aComponent, true, aAnchor.XVariation);
    aAnchor.HasYVariation = store.StoreAnchorVar(variation, aComponent, false, aAnchor.YVariation);
    return true;
  }
  std::unique_ptr<TAnchorLayerInterpolator> own;
  TAnchorLayerInterpolator* interpolatorPtr = nullptr;
  if (gAnchorInterpolators) {
    // The key is the address of the set's layers, not their content, so anchors must neither move
    // nor change while the scope is open, or a stale interpolator would answer. Prepare runs once,
    // when the slot is first filled.
    std::unique_ptr<TAnchorLayerInterpolator>& cached = gAnchorInterpolators->Prepared[&set->AnchorsLayers()];
    if (!cached) {
      cached = std::make_unique<TAnchorLayerInterpolator>(&font->VariationAxes(), set->AnchorsLayers());
      cached->Prepare();
    }
    interpolatorPtr = cached.get();
  } else {
    own = std::make_unique<TAnchorLayerInterpolator>(&font->VariationAxes(), set->AnchorsLayers());
    own->Prepare();
    interpolatorPtr = own.get();
  }
  TAnchorLayerInterpolator& interpolator = *interpolatorPtr;
  aAnchor.HasXVariation = store.StoreAnchorVar(interpolator, aComponent, true, aAnchor.XVariation);
  aAnchor.HasYVariation = store.StoreAnchorVar(interpolator, aComponent, false, aAnchor.YVariation);
  return true;
}

// ---- TTableOptimizerBase -------------------------------------------------------------

TTableOptimizerBase::TTableOptimizerBase(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset)
    : fOffsetFormat(aOffsetFormat), fPosition(aPosition), fSubOffset(aSubOffset) {}

// Makes this entry an alias: it is no longer placed itself, but its own offset field is still
// patched, with the position of aEntry.
void TTableOptimizerBase::SetUse(TTableOptimizerBase* aEntry) {
  fUse = aEntry;
  fRegularCandidate = false;
}

bool TTableOptimizerBase::Matches(const TTableOptimizerBase& aOther) const {
  return fStream.Bytes() == aOther.fStream.Bytes();
}

// Records where a parent wrote the field and that the offset counts from the parent's start.
// fOwnBase is needed because that start may be 0, which StoreOffset would otherwise take as a
// request for the default base.
void TTableOptimizerBase::SetField(int32_t aPosition, int32_t aBase) {
  fPosition = aPosition;
  fSubOffset = aBase;
  fOwnBase = true;
}

void TTableOptimizerBase::StoreOffset(TStream& aDest, int32_t aDefaultBase, bool aDummy,
                                      const std::string& aHint) const {
  // A dummy run stops before both checks below, so measuring never raises for an offset that is
  // too large or for a field not yet written.
  if (aDummy) return;
  // A child starts with position -1 and gets its real one when its parent is written, so a
  // negative value here means that the parent never was.
  if (fPosition < 0) RaiseError("TTableOptimizerBase.StoreOffset : the offset field was never written");
  // The use link is followed one step only. That is enough because FindSame passes over entries
  // that are themselves shared, so a link leads straight to an entry with a place of its own.
  const int64_t target = fUse ? fUse->fOffset : fOffset;
  // The base is the parent's start for a child, else the entry's sub-offset when it is not 0, else
  // the table's default. With a target at 100 and a base of 4 the field gets 96. Offsets are
  // unsigned, so a target in front of its base raises just as one beyond the field's range does:
  // 65535 fits a 16-bit field, 65536 does not.
  const int64_t base = fOwnBase || fSubOffset != 0 ? fSubOffset : aDefaultBase;
  const int64_t distance = target - base;
  const bool wide = fOffsetFormat == TOffsetFormat::ofuint32;
  const int64_t limit = wide ? int64_t{0xFFFFFFFF} : int64_t{0xFFFF};
  if (distance < 0 || distance > limit)
    throw TableOptimizerOffsetException(
        Format(wide ? "%s Offset out of ofuint32 bounds (%d)!" : "%s Offset out of ofuint16 bounds (%d)!",
               {GetClassName(), distance}) +
        aHint);
  // The stream's position is put back after the patch, so the order in which ProcessAll visits the
  // entries does not matter.
  const int64_t saved = aDest.Position();
  aDest.SetPosition(fPosition);
  WriteOffsetValue(aDest, fOffsetFormat, static_cast<uint32_t>(distance));
  aDest.SetPosition(saved);
}

// Moves the field by aShift when the bytes holding it were copied elsewhere: position 20 with a
// shift of 100 becomes 120. The base moves too, and a sub-offset of 0 becomes the shift itself. A
// position of -1 stays as it is, since its parent has still to write it, and a base set by a
// parent is left for that parent to set again.
void TTableOptimizerBase::Relocate(int32_t aShift) {
  if (fPosition >= 0) fPosition += aShift;
  if (!fOwnBase) fSubOffset += aShift;
}

// Undoes what a placement run or a sharing decision left behind, so that the entry can be shared
// or placed anew. The bytes, the field position and the base stay.
void TTableOptimizerBase::ResetPlacement() {
  fOffset = 0;
  fUse = nullptr;
  fRegularCandidate = true;
}

// ---- TTableOptimizerRecursive and its kinds ----------------------------------------------

void TTableOptimizerRecursive::SaveToStream(TStream& aStream) {
  // The start has to be known before WriteContent runs, because WriteChildOffset hands it to the
  // children as the base of their offsets.
  fOffset = static_cast<int32_t>(aStream.Position());
  WriteContent(aStream);
  fRegularCandidate = false;
}

void TTableOptimizerRecursive::WriteChildOffset(TStream& aStream, TTableOptimizerBase* aChild,
                                                TOffsetFormat aFormat) {
  // An absent child is written as offset 0, the null offset of OpenType, and nothing is left to
  // patch.
  if (!aChild) {
    WriteOffsetValue(aStream, aFormat, 0);
    return;
  }
  // The child learns its field's position before the placeholder moves the stream on. The
  // placeholder has the width of the real offset, so the later patch does not shift any byte.
  aChild->SetField(static_cast<int32_t>(aStream.Position()), fOffset);
  WriteOffsetValue(aStream, aFormat,
                   aFormat == TOffsetFormat::ofuint16 ? kOptimizerPlaceholder16 : kOptimizerPlaceholder32);
}

void TTableOptimizerAnchorFmt3::WriteContent(TStream& aStream) {
  WriteUInt16BE(aStream, 3);
  WriteInt16BE(aStream, fXCoord);
  WriteInt16BE(aStream, fYCoord);
  WriteChildOffset(aStream, fVariationX, TOffsetFormat::ofuint16);
  WriteChildOffset(aStream, fVariationY, TOffsetFormat::ofuint16);
}

// The variations are compared by content, since two equal anchors each come with children of their
// own at different addresses.
bool TTableOptimizerAnchorFmt3::SameEx(const TTableOptimizerRecursive& aOther) const {
  const auto* other = dynamic_cast<const TTableOptimizerAnchorFmt3*>(&aOther);
  return other && fXCoord == other->fXCoord && fYCoord == other->fYCoord && SameLeaf(fVariationX, other->fVariationX) &&
         SameLeaf(fVariationY, other->fVariationY);
}

size_t TTableOptimizerAnchorFmt3::SameHash() const {
  size_t h = HashValue(3, (uint64_t(uint16_t(fXCoord)) << 16) | uint16_t(fYCoord));
  return HashLeaf(HashLeaf(h, fVariationX), fVariationY);
}

void TTableOptimizerCaretFmt3::WriteContent(TStream& aStream) {
  WriteUInt16BE(aStream, 3);
  WriteInt16BE(aStream, fCoord);
  WriteChildOffset(aStream, fVariation, TOffsetFormat::ofuint16);
}

bool TTableOptimizerCaretFmt3::SameEx(const TTableOptimizerRecursive& aOther) const {
  const auto* other = dynamic_cast<const TTableOptimizerCaretFmt3*>(&aOther);
  return other && fCoord == other->fCoord && SameLeaf(fVariation, other->fVariation);
}

size_t TTableOptimizerCaretFmt3::SameHash() const { return HashLeaf(HashValue(33, uint16_t(fCoord)), fVariation); }

void TTableOptimizerRefs::WriteContent(TStream& aStream) {
  // The count is the number of children, and the offset width depends on the kind: a set of
  // ligatures can use 16 bits where a condition set needs 32.
  WriteUInt16BE(aStream, static_cast<int64_t>(fBaseRefs.size()));
  for (TTableOptimizerBase* child : fBaseRefs) WriteChildOffset(aStream, child, ChildOffsetFormat());
}

bool TTableOptimizerRefs::SameEx(const TTableOptimizerRecursive& aOther) const {
  // The exact type has to match, so sets of different kinds are not shared even if their children
  // hold the same bytes. SameHash mixes in the type name to agree with this.
  if (typeid(*this) != typeid(aOther)) return false;
  const auto& other = static_cast<const TTableOptimizerRefs&>(aOther);
  if (fBaseRefs.size() != other.fBaseRefs.size()) return false;
  for (size_t i = 0; i < fBaseRefs.size(); ++i)
    if (!SameLeaf(fBaseRefs[i], other.fBaseRefs[i])) return false;
  return true;
}

size_t TTableOptimizerRefs::SameHash() const {
  const std::string name = typeid(*this).name();
  size_t h = HashBytes(fBaseRefs.size(), reinterpret_cast<const uint8_t*>(name.data()), name.size());
  for (const TTableOptimizerBase* child : fBaseRefs) h = HashLeaf(h, child);
  return h;
}

// The count is that of the glyphs, while the offsets form a grid with one row for each glyph and
// one column for each anchor class: 3 glyphs and 2 classes give the count 3 and 6 offsets.
void TTableOptimizerBaseArrayTable::WriteContent(TStream& aStream) {
  WriteUInt16BE(aStream, static_cast<int64_t>(fGlyphs.size()));
  for (TTableOptimizerBase* child : fBaseRefs) WriteChildOffset(aStream, child, TOffsetFormat::ofuint16);
}

// Glyphs and classes stand for the anchors here, so equality can be decided before an anchor is
// looked up. This holds only while the anchor source gives the same answer for the same glyph and
// class for as long as the optimizer's entries live.
bool TTableOptimizerBaseArrayTable::SameEx(const TTableOptimizerRecursive& aOther) const {
  const auto* other = dynamic_cast<const TTableOptimizerBaseArrayTable*>(&aOther);
  return other && fGlyphs == other->fGlyphs && fRefAnchors == other->fRefAnchors;
}

size_t TTableOptimizerBaseArrayTable::SameHash() const {
  size_t h = HashValue(0xBA5E, fGlyphs.size());
  for (const TGlyphContainer* glyph : fGlyphs) h = HashValue(h, reinterpret_cast<uintptr_t>(glyph));
  for (const TAnchorClass* cls : fRefAnchors) h = HashValue(h, reinterpret_cast<uintptr_t>(cls));
  return h;
}

// Only the component count is written; the number of columns is the class count, which the reader
// takes from the enclosing subtable. With 3 components and 2 classes, 6 offsets follow, component
// by component.
void TTableOptimizerLigatureAttach::WriteContent(TStream& aStream) {
  WriteUInt16BE(aStream, fComponentCount);
  for (TTableOptimizerBase* child : fBaseRefs) WriteChildOffset(aStream, child, TOffsetFormat::ofuint16);
}

// Compared by the anchors' values and not by the ligature, so two ligature glyphs with the same
// anchors share one table. An empty slot equals only another empty slot.
bool TTableOptimizerLigatureAttach::SameEx(const TTableOptimizerRecursive& aOther) const {
  const auto* other = dynamic_cast<const TTableOptimizerLigatureAttach*>(&aOther);
  if (!other || fComponentCount != other->fComponentCount || fAnchors.size() != other->fAnchors.size()) return false;
  for (size_t i = 0; i < fAnchors.size(); ++i) {
    const TOptimizerAnchorSlot& a = fAnchors[i];
    const TOptimizerAnchorSlot& b = other->fAnchors[i];
    if (a.Present != b.Present || (a.Present && !SameAnchor(a.Anchor, b.Anchor))) return false;
  }
  return true;
}

size_t TTableOptimizerLigatureAttach::SameHash() const {
  size_t h = HashValue(0x11A7, static_cast<uint64_t>(fComponentCount));
  for (const TOptimizerAnchorSlot& slot : fAnchors) h = slot.Present ? HashAnchor(h, slot.Anchor) : HashValue(h, 0);
  return h;
}

void TTableOptimizerMarkArrayTable::WriteContent(TStream& aStream) {
  // Writes one class id and one anchor offset for each mark, in the order of the records, which
  // has to be the order of the mark coverage.
  const std::vector<TMarkRecord>& records = fMarkArrayList.Items();
  WriteUInt16BE(aStream, static_cast<int64_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    WriteUInt16BE(aStream, records[i].AnchorClassId);
    WriteChildOffset(aStream, i < fBaseRefs.size() ? fBaseRefs[i] : nullptr, TOffsetFormat::ofuint16);
  }
}

bool TTableOptimizerMarkArrayTable::SameEx(const TTableOptimizerRecursive& aOther) const {
  const auto* other = dynamic_cast<const TTableOptimizerMarkArrayTable*>(&aOther);
  return other && fMarkArrayList.SameEx(other->fMarkArrayList);
}

size_t TTableOptimizerMarkArrayTable::SameHash() const {
  size_t h = HashValue(0x3A4C, fMarkArrayList.Items().size());
  for (const TMarkRecord& record : fMarkArrayList.Items()) {
    h = HashValue(h, reinterpret_cast<uintptr_t>(record.Glyph));
    h = HashValue(h, reinterpret_cast<uintptr_t>(record.AnchorClass));
    h = HashValue(h, static_cast<uint64_t>(record.AnchorClassId));
  }
  return h;
}

void TTableOptimizerLigatureGlyph::WriteContent(TStream& aStream) {
  WriteUInt16BE(aStream, static_cast<int64_t>(fCarets.size()));
  for (TTableOptimizerBase* child : fBaseRefs) WriteChildOffset(aStream, child, TOffsetFormat::ofuint16);
}

// Works on caret values, as the children may be recursive format 3 carets whose own streams are
// empty. Caret order counts: the same carets in another order make a different table.
bool TTableOptimizerLigatureGlyph::SameEx(const TTableOptimizerRecursive& aOther) const {
  const auto* other = dynamic_cast<const TTableOptimizerLigatureGlyph*>(&aOther);
  if (!other || fCarets.size() != other->fCarets.size()) return false;
  for (size_t i = 0; i < fCarets.size(); ++i)
    if (!SameCaret(fCarets[i], other->fCarets[i])) return false;
  return true;
}

size_t TTableOptimizerLigatureGlyph::SameHash() const {
  size_t h = HashValue(0xCA7, fCarets.size());
  for (const TOptimizerCaret& caret : fCarets) {
    h = HashValue(h, uint16_t(caret.Coord));
    if (caret.HasVariation)
      h = HashValue(h, (uint64_t{caret.Variation.deltaSetOuterIndex} << 16) | caret.Variation.deltaSetInnerIndex);
  }
  return h;
}

void TTableOptimizerFeatureSubsts::WriteContent(TStream& aStream) {
  // The version 1.0 and the count come first, then one feature index with a 32-bit offset for each
  // substitution.
  WriteUInt16BE(aStream, 1);
  WriteUInt16BE(aStream, 0);
  WriteUInt16BE(aStream, static_cast<int64_t>(fSubstitutions.size()));
  for (size_t i = 0; i < fSubstitutions.size(); ++i) {
    WriteUInt16BE(aStream, fSubstitutions[i].FeatureIndex);
    WriteChildOffset(aStream, i < fBaseRefs.size() ? fBaseRefs[i] : nullptr, TOffsetFormat::ofuint32);
  }
}

bool TTableOptimizerFeatureSubsts::SameEx(const TTableOptimizerRecursive& aOther) const {
  const auto* other = dynamic_cast<const TTableOptimizerFeatureSubsts*>(&aOther);
  return other && fSubstitutions == other->fSubstitutions;
}

size_t TTableOptimizerFeatureSubsts::SameHash() const {
  size_t h = HashValue(0xFEA7, fSubstitutions.size());
  for (const TFeatureSubstRecord& record : fSubstitutions) {
    h = HashValue(h, record.FeatureIndex);
    h = HashBytes(h, record.AlternateFeature.data(), record.AlternateFeature.size());
  }
  return h;
}

// ---- TRecursiveRefs ---------------------------------------------------------------------

void TRecursiveRefs::Add(TTableOptimizerRecursive* aEntry) {
  // The hash is taken once, at this point, so what SameHash reads must be complete and must not
  // change afterwards, or FindSame would search the wrong bucket. A shared entry is listed but not
  // hashed and so never becomes the target of another.
  fItems.push_back(aEntry);
  if (!aEntry->Use()) fByHash[aEntry->SameHash()].push_back(aEntry);
}

void TRecursiveRefs::Clear() {
  fItems.clear();
  fByHash.clear();
}

// Equal hashes only pick the bucket; SameEx decides. The first equal entry added wins, so all
// duplicates point to one target. aSame is null whenever the answer is false.
bool TRecursiveRefs::FindSame(const TTableOptimizerRecursive& aEntry, TTableOptimizerRecursive*& aSame) const {
  aSame = nullptr;
  const auto bucket = fByHash.find(aEntry.SameHash());
  if (bucket == fByHash.end()) return false;
  for (TTableOptimizerRecursive* candidate : bucket->second) {
    if (candidate == &aEntry || candidate->Use()) continue;
    if (aEntry.SameEx(*candidate)) {
      aSame = candidate;
      return true;
    }
  }
  return false;
}

// ---- TTableOptimizer ----------------------------------------------------------------------

TTableOptimizer::TTableOptimizer() = default;

TTableOptimizer::TTableOptimizer(TStream* aStreamDest, int32_t aOffset, const TAppSettings* aSettings)
    : fStreamDest(aStreamDest), fOffset(aOffset), fSettings(aSettings) {}

TTableOptimizer::~TTableOptimizer() = default;

void TTableOptimizer::ClearFull() {
  // The pointers to the entries go before the entries they point to, and the takeover index goes
  // with them, since it would name entries that are gone.
  fRecursiveRefs.Clear();
  fItems.clear();
  fTakeOver.reset();
}

// Indexes the entries by address and notes which are children of another entry. It is built once
// and kept until ClearFull, so all entries must be stored before the first call that needs it; a
// later one would be missing from the index. It also has to exist before an entry is moved out,
// because the slots then become null.
void TTableOptimizer::PrepareTakeOver() {
  if (fTakeOver) return;
  fTakeOver = std::make_unique<TTakeOverState>();
  TTakeOverState& state = *fTakeOver;
  for (size_t i = 0; i < fItems.size(); ++i) {
    const TTableOptimizerBase* entry = fItems[i].get();
    state.Index.emplace(entry, i);
    if (entry->IsRecursive() && !entry->Use())
      for (const TTableOptimizerBase* child : static_cast<const TTableOptimizerRecursive*>(entry)->Children())
        if (child) state.Children.emplace(child, true);
  }
}

// Tells whether entries aFrom up to but not including aTo have a 16-bit field in the table's own
// bytes. Children are left out, as their fields lie inside their parent and count from its start.
bool TTableOptimizer::HasField16(int32_t aFrom, int32_t aTo) {
  PrepareTakeOver();
  for (int32_t i = aFrom; i < aTo; ++i) {
    const TTableOptimizerBase* entry = fItems.at(static_cast<size_t>(i)).get();
    if (entry && entry->OffsetFormat() == TOffsetFormat::ofuint16 && !fTakeOver->Children.count(entry)) return true;
  }
  return false;
}

// True when an entry in the range is shared with one stored before aFrom, which means that the
// range cannot be placed without something outside it.
bool TTableOptimizer::SharesEarlierEntry(int32_t aFrom, int32_t aTo) {
  PrepareTakeOver();
  for (int32_t i = aFrom; i < aTo; ++i) {
    const TTableOptimizerBase* entry = fItems.at(static_cast<size_t>(i)).get();
    if (entry && entry->Use() && fTakeOver->Index.at(entry->Use()) < static_cast<size_t>(aFrom)) return true;
  }
  return false;
}

// Moves entries aFrom up to but not including aTo of aSource into this optimizer, with their
// fields shifted by aShift. Slots already emptied are skipped, so a range may be visited again.
void TTableOptimizer::TakeOver(TTableOptimizer& aSource, int32_t aFrom, int32_t aTo, int32_t aShift) {
  aSource.PrepareTakeOver();
  // Children come before their parent: each is taken over with it.
  for (int32_t i = aFrom; i < aTo; ++i) {
    TTableOptimizerBase* entry = aSource.fItems.at(static_cast<size_t>(i)).get();
    if (entry && !aSource.fTakeOver->Children.count(entry)) TakeOverEntry(aSource, entry, aShift);
  }
}

// Moves one entry, deciding its sharing afresh against the entries here. Leaves just move, since
// equal leaves are merged only when they are packed. A recursive entry becomes an alias of an
// equal one here, or moves with its children and is then open to sharing itself. The slot in the
// source turns null.
void TTableOptimizer::TakeOverEntry(TTableOptimizer& aSource, TTableOptimizerBase* aEntry, int32_t aShift) {
  TTakeOverState& state = *aSource.fTakeOver;
  std::unique_ptr<TTableOptimizerBase>& owner = aSource.fItems.at(state.Index.at(aEntry));
  aEntry->Relocate(aShift);
  if (!aEntry->IsRecursive()) {
    aEntry->ResetPlacement();
    fItems.push_back(std::move(owner));
    return;
  }
  auto* entry = static_cast<TTableOptimizerRecursive*>(aEntry);
  // The link is read before ResetPlacement clears it.
  if (TTableOptimizerBase* earlier = entry->Use()) {
    // Shared within the source: shared with what the earlier one became.
    TTableOptimizerRecursive* target = TakenOverAs(aSource, static_cast<TTableOptimizerRecursive*>(earlier));
    entry->ResetPlacement();
    entry->SetUse(target);
    fItems.push_back(std::move(owner));
    return;
  }
  entry->ResetPlacement();
  TTableOptimizerRecursive* same = nullptr;
  if (fRecursiveRefs.FindSame(*entry, same)) {
    // Its children stay behind in the source, as a store operation would
    // not have built them.
    entry->SetUse(same);
    state.Resolved[entry] = same;
    entry->DropChildren();
    fItems.push_back(std::move(owner));
    return;
  }
  for (TTableOptimizerBase* child : entry->Children())
    if (child) TakeOverEntry(aSource, child, aShift);
  fItems.push_back(std::move(owner));
  fRecursiveRefs.Add(entry);
  state.Resolved[entry] = entry;
}

// Finds what an entry of the source has become here: itself, the equal entry that replaced it, or,
// when it stayed behind, an equal one looked up by content. It raises when there is none, as
// happens when an alias is taken over without the entry it is shared with; SharesEarlierEntry
// tells beforehand.
TTableOptimizerRecursive* TTableOptimizer::TakenOverAs(TTableOptimizer& aSource, TTableOptimizerRecursive* aEntry) {
  TTakeOverState& state = *aSource.fTakeOver;
  if (const auto known = state.Resolved.find(aEntry); known != state.Resolved.end()) return known->second;
  // Left behind as the child of an entry shared here: an equal one was
  // built with the entry it is shared with.
  TTableOptimizerRecursive* same = nullptr;
  if (!fRecursiveRefs.FindSame(*aEntry, same)) RaiseError("TTableOptimizer.TakeOver: a shared entry has no equal");
  state.Resolved[aEntry] = same;
  return same;
}

bool TTableOptimizer::CompressOn() const { return fSettings && fSettings->FontExportCompressOTLF; }

// Without a destination any stream is accepted. Once one is set, field positions from another
// stream would be patched into the wrong bytes, so a mismatch raises.
void TTableOptimizer::CheckStream(TStream& aStream) const {
  if (fStreamDest && fStreamDest != &aStream) RaiseError("TTableOptimizer.CheckStream Mismatch!");
}

uint32_t TTableOptimizer::Placeholder(TOffsetFormat aFormat) {
  return aFormat == TOffsetFormat::ofuint16 ? kOptimizerPlaceholder16 : kOptimizerPlaceholder32;
}

// The returned pointer stays valid when fItems grows, because only the owning pointers move, not
// the entries.
template <class T>
T* TTableOptimizer::Adopt(std::unique_ptr<T> aEntry) {
  T* raw = aEntry.get();
  fItems.push_back(std::move(aEntry));
  return raw;
}

// The leaf keeps the fSubOffset in force now, so a later change of it affects new entries only.
TTableOptimizerBase* TTableOptimizer::NewLeaf(TOffsetFormat aFormat, int32_t aPosition) {
  return Adopt(std::make_unique<TTableOptimizerBase>(aFormat, aPosition, fSubOffset));
}

// Compares before adopting: for a duplicate, the children are freed on return and only the entry
// itself is kept, because its offset field still has to be patched. Otherwise the children are
// stored ahead of their parent and the entry becomes open to sharing.
TTableOptimizerRecursive* TTableOptimizer::CommitComplex(std::unique_ptr<TTableOptimizerRecursive> aEntry,
                                                         std::vector<std::unique_ptr<TTableOptimizerBase>> aChildren) {
  TTableOptimizerRecursive* same = nullptr;
  if (fRecursiveRefs.FindSame(*aEntry, same)) {
    aEntry->SetUse(same);
    aEntry->DropChildren();
    return Adopt(std::move(aEntry));
  }
  for (auto& child : aChildren) Adopt(std::move(child));
  TTableOptimizerRecursive* entry = Adopt(std::move(aEntry));
  fRecursiveRefs.Add(entry);
  return entry;
}

// Without variation the anchor is a plain format 1 leaf of six bytes, which only packing can merge
// with an equal one. With a variation on either axis it becomes format 3, shared at once through
// CommitComplex, and the axis without one gets a null offset.
TTableOptimizerBase* TTableOptimizer::AnchorEntry(const TOptimizerAnchor& aAnchor, TOffsetFormat aFormat,
                                                  int32_t aPosition) {
  if (!aAnchor.HasXVariation && !aAnchor.HasYVariation) {
    TTableOptimizerBase* leaf = NewLeaf(aFormat, aPosition);
    WriteUInt16BE(leaf->Stream(), 1);
    WriteInt16BE(leaf->Stream(), aAnchor.X);
    WriteInt16BE(leaf->Stream(), aAnchor.Y);
    return leaf;
  }
  std::vector<std::unique_ptr<TTableOptimizerBase>> children;
  const auto variation = [&](bool aHas, const TVarValueRecord& aRecord) -> TTableOptimizerBase* {
    if (!aHas) return nullptr;
    // The position is -1 until the parent writes the field. The raw pointer handed back survives
    // the growth of the vector and the move into fItems, since the entry itself stays where it is.
    children.push_back(std::make_unique<TTableOptimizerBase>(TOffsetFormat::ofuint16, -1, fSubOffset));
    WriteVariationIndex(children.back()->Stream(), aRecord);
    return children.back().get();
  };
  TTableOptimizerBase* x = variation(aAnchor.HasXVariation, aAnchor.XVariation);
  TTableOptimizerBase* y = variation(aAnchor.HasYVariation, aAnchor.YVariation);
  return CommitComplex(
      std::make_unique<TTableOptimizerAnchorFmt3>(aFormat, aPosition, fSubOffset, aAnchor.X, aAnchor.Y, x, y),
      std::move(children));
}

TTableOptimizerBase* TTableOptimizer::CaretEntry(const TOptimizerCaret& aCaret) {
  if (!aCaret.HasVariation) {
    TTableOptimizerBase* leaf = NewLeaf(TOffsetFormat::ofuint16, -1);
    WriteUInt16BE(leaf->Stream(), 1);
    WriteInt16BE(leaf->Stream(), aCaret.Coord);
    return leaf;
  }
  std::vector<std::unique_ptr<TTableOptimizerBase>> children;
  children.push_back(std::make_unique<TTableOptimizerBase>(TOffsetFormat::ofuint16, -1, fSubOffset));
  WriteVariationIndex(children.back()->Stream(), aCaret.Variation);
  TTableOptimizerBase* variation = children.back().get();
  return CommitComplex(
      std::make_unique<TTableOptimizerCaretFmt3>(TOffsetFormat::ofuint16, -1, fSubOffset, aCaret.Coord, variation),
      std::move(children));
}

// ---- placing ---------------------------------------------------------------------------

void TTableOptimizer::ProcessAll(TStream& aStreamDest, int32_t aOffset) {
  (void)aOffset;
  // aStreamDest must already hold the table's own bytes, as the recorded field positions point
  // into them. An empty optimizer leaves the stream's position alone.
  fStreamDest = &aStreamDest;
  if (fItems.empty()) return;
  // Entries that answer true to Complex() go first, the other recursive ones next. The list's
  // order would not do: a base array is added after its format 3 anchors, and an anchor placed in
  // front of it would give a negative distance. Aliases are no longer candidates and are skipped.
  aStreamDest.Seek(0, TSeekOrigin::soEnd);
  for (const bool complex : {true, false})
    for (TTableOptimizerRecursive* entry : fRecursiveRefs.Items())
      if (entry->Complex() == complex && entry->RegularCandidate()) entry->SaveToStream(aStreamDest);

  // Leaves come last for the same reason: the offset to a leaf counts from a parent or from the
  // table, both of which lie before it.
  std::vector<TTableOptimizerBase*> leaves;
  for (const auto& entry : fItems)
    if (!entry->IsRecursive() && entry->RegularCandidate()) leaves.push_back(entry.get());
  const bool compress = CompressOn();
  if (compress) {
    PackLeaves(aStreamDest, leaves);
  } else {
    // Without compression each leaf gets bytes of its own, even when another leaf is equal; only
    // recursive entries are shared.
    for (TTableOptimizerBase* leaf : leaves) {
      leaf->SetOffset(static_cast<int32_t>(aStreamDest.Seek(0, TSeekOrigin::soEnd)));
      leaf->Stream().SaveToStream(aStreamDest);
      leaf->SetRegularCandidate(false);
    }
  }

  // The advice to turn compression on is added to an overflow error only when it is off.
  const std::string hint = compress ? std::string() : std::string(kCompressHint);
  for (const auto& entry : fItems) entry->StoreOffset(aStreamDest, fOffset, fDummyMode, hint);
  aStreamDest.Seek(0, TSeekOrigin::soEnd);
}

namespace {

// A leaf's bytes with their KMP failure table (the length of the longest
// proper prefix of bytes[0 .. i] that is also its suffix).
struct TPackCandidate {
  TTableOptimizerBase* Leaf;
  std::vector<int32_t> Fail;
};

// For the bytes 0 3 0 3 the table is 0 0 1 2: at the last byte, the prefix 0 3 is also the suffix.
// MatchTail uses it to go on after a mismatch without reading the tail again.
std::vector<int32_t> FailureTable(const std::vector<uint8_t>& aBytes) {
  std::vector<int32_t> fail(aBytes.size(), 0);
  int32_t k = 0;
  for (size_t i = 1; i < aBytes.size(); ++i) {
    while (k > 0 && aBytes[i] != aBytes[static_cast<size_t>(k)]) k = fail[static_cast<size_t>(k) - 1];
    if (aBytes[i] == aBytes[static_cast<size_t>(k)]) ++k;
    fail[i] = k;
  }
  return fail;
}

// Where aBytes goes against aTail (the stream's last bytes): true and
// aInside the distance from the stream's end back to the leftmost
// occurrence of aBytes within aTail; else false and aOverlap the longest
// proper prefix of aBytes that ends aTail (0 for none). Empty bytes lie
// inside any tail that is not empty.
bool MatchTail(const std::vector<uint8_t>& aBytes, const std::vector<int32_t>& aFail,
               const std::vector<uint8_t>& aTail, size_t& aInside, size_t& aOverlap) {
  const size_t w = aTail.size();
  aInside = aOverlap = 0;
  if (aBytes.empty()) {
    aInside = w;
    return w > 0;
  }
  // q is the number of leading bytes of aBytes that match up to the current tail byte. What is
  // left of it after the last tail byte is the overlap.
  size_t q = 0;
  for (size_t i = 0; i < w; ++i) {
    while (q > 0 && aTail[i] != aBytes[q]) q = static_cast<size_t>(aFail[q - 1]);
    if (aTail[i] == aBytes[q]) ++q;
    if (q == aBytes.size()) {
      // Counts from the end back to the match's first byte: with a tail of 6 bytes and 2 bytes
      // found at indexes 2 and 3, i is 3 and the result is 6 - (3 + 1 - 2) = 4.
      aInside = w - (i + 1 - aBytes.size());
      return true;
    }
  }
  aOverlap = q;
  return false;
}

}  // namespace

void TTableOptimizer::PackLeaves(TStream& aStream, std::vector<TTableOptimizerBase*>& aCandidates) {
  // Each round places the candidates that lie inside the bytes placed last
  // there, then appends the one overlapping those bytes most (the longer
  // on a tie, the earlier on a tie of both), overlapping.
  std::vector<TPackCandidate> candidates;
  candidates.reserve(aCandidates.size());
  // Leaves 0 1 0 5, 0 5 0 7 and 0 1 show the effect. The first is placed whole, since nothing
  // overlaps yet and it is the earlier of the two longest. In the next round 0 1 lies inside it
  // and needs no bytes, and 0 5 0 7 overlaps it by two, so the three leaves take 6 bytes instead
  // of 10. As a waiting leaf is tested against each newly placed one, equal leaves end up on one
  // copy.
  for (TTableOptimizerBase* leaf : aCandidates) candidates.push_back({leaf, FailureTable(leaf->Stream().Bytes())});
  std::vector<uint8_t> tail;  // the bytes of the leaf placed last: the stream's last bytes
  while (!candidates.empty()) {
    const int64_t end = aStream.Seek(0, TSeekOrigin::soEnd);
    constexpr size_t kNone = SIZE_MAX;
    size_t best = kNone;
    size_t bestOverlap = 0;
    size_t kept = 0;
    for (size_t c = 0; c < candidates.size(); ++c) {
      TTableOptimizerBase* candidate = candidates[c].Leaf;
      const std::vector<uint8_t>& bytes = candidate->Stream().Bytes();
      size_t inside = 0, overlap = 0;
      if (MatchTail(bytes, candidates[c].Fail, tail, inside, overlap)) {
        candidate->SetOffset(static_cast<int32_t>(end - static_cast<int64_t>(inside)));
        candidate->SetRegularCandidate(false);
        continue;
      }
      // The survivors are moved down over the leaves just placed, so best is an index into the
      // compacted part and stays right after the resize. The reference bytes still holds, because
      // it belongs to the leaf and not to the moved candidate.
      if (kept != c) candidates[kept] = std::move(candidates[c]);
      if (best == kNone || overlap > bestOverlap ||
          (overlap == bestOverlap && bytes.size() > candidates[best].Leaf->Stream().Bytes().size())) {
        best = kept;
        bestOverlap = overlap;
      }
      ++kept;
    }
    candidates.resize(kept);
    if (best == kNone) break;
    TTableOptimizerBase* placed = candidates[best].Leaf;
    placed->SetOffset(static_cast<int32_t>(end - static_cast<int64_t>(bestOverlap)));
    // Writing starts inside the old bytes: the overlapping ones are overwritten with the same
    // values and only the rest makes the stream longer.
    aStream.SetPosition(end - static_cast<int64_t>(bestOverlap));
    placed->Stream().SaveToStream(aStream);
    placed->SetRegularCandidate(false);
    tail = placed->Stream().Bytes();
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
  }
  aCandidates.clear();
  for (TPackCandidate& candidate : candidates) aCandidates.push_back(candidate.Leaf);
}

// Measures what the entries will take without patching a field; the table's own bytes are not
// included. The run marks the entries as placed, so another ProcessAll places none of them until
// ResetPlacement, which TakeOver calls. The destination is cleared afterwards, since the scratch
// stream is gone and CheckStream would refuse the real one.
int64_t TTableOptimizer::StreamSize() {
  TMemoryStream scratch;
  const bool dummy = fDummyMode;
  fDummyMode = true;
  ProcessAll(scratch, fOffset);
  fDummyMode = dummy;
  fStreamDest = nullptr;
  return scratch.Size();
}

// ---- store operations ------------------------------------------------------------------

uint32_t TTableOptimizer::OptStoreCoverage(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                           const TOpenTypeCoverageTable& aCoverage) {
  // aStream is only checked here. The caller has to write the returned placeholder at aPosition,
  // in the width of aFormat, or the later patch hits other bytes. The coverage is turned into
  // bytes at once, so later changes to it have no effect.
  CheckStream(aStream);
  TMemoryStream bytes;
  aCoverage.SaveToStream(bytes);
  NewLeaf(aFormat, aPosition)->Stream().LoadFromStream(bytes);
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreClassDefinition(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                                  TOTClassDef& aClassDef) {
  CheckStream(aStream);
  TMemoryStream bytes;
  aClassDef.SaveToStream(bytes);
  NewLeaf(aFormat, aPosition)->Stream().LoadFromStream(bytes);
  return Placeholder(aFormat);
}

namespace {

// A missing class or one without a primary glyph gives glyph 0, so the number of ids written still
// matches the count in front of them.
int64_t PrimaryGlyph(const TGlyphClass* aClass) {
  const int32_t index = aClass ? aClass->PrimaryGlyphIndex() : -1;
  return index < 0 ? 0 : index;
}

}  // namespace

uint32_t TTableOptimizer::OptStoreSequence(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                           const TGSUBSimpleItem& aItem) {
  CheckStream(aStream);
  TMemoryStream bytes;
  // Each output class stands for one glyph of the sequence, so the number of classes is the count.
  WriteUInt16BE(bytes, aItem.Output().Count());
  for (const TGlyphClass* cls : aItem.Output().Items()) WriteUInt16BE(bytes, PrimaryGlyph(cls));
  NewLeaf(aFormat, aPosition)->Stream().LoadFromStream(bytes);
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreAlternateSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                               const TGSUBSimpleItem& aItem) {
  CheckStream(aStream);
  TMemoryStream bytes;
  // Here all glyphs of all output classes are alternatives, so they are counted in a first pass,
  // as the count comes before the ids: classes of 2 and 3 glyphs give 5.
  int64_t count = 0;
  for (const TGlyphClass* cls : aItem.Output().Items()) count += cls ? cls->Glyphs().Count() : 0;
  WriteUInt16BE(bytes, count);
  for (const TGlyphClass* cls : aItem.Output().Items())
    if (cls)
      for (const TGlyphContainer* glyph : cls->Glyphs().Items()) WriteUInt16BE(bytes, glyph->GlyphIndex());
  NewLeaf(aFormat, aPosition)->Stream().LoadFromStream(bytes);
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreLigatureSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                              const TGSUBSimpleReferenceList& aItems) {
  CheckStream(aStream);
  auto entry = std::make_unique<TTableOptimizerLigatureSet>(aFormat, aPosition, fSubOffset);
  std::vector<std::unique_ptr<TTableOptimizerBase>> children;
  // Each ligature keeps its place in the list, which matters because an engine takes the first
  // that matches. The component count includes the first glyph, but the loop starts at 1, since
  // the coverage already names that glyph: an input of three glyphs writes 3 and then two ids.
  for (const TGSUBSimpleItem* item : aItems.Items()) {
    children.push_back(std::make_unique<TTableOptimizerBase>(TOffsetFormat::ofuint16, -1, fSubOffset));
    TMemoryStream& bytes = children.back()->Stream();
    WriteUInt16BE(bytes, item->Output().Count() > 0 ? PrimaryGlyph(item->Output()[0]) : 0);
    WriteUInt16BE(bytes, item->Input().Count());
    for (int32_t p = 1; p < item->Input().Count(); ++p) WriteUInt16BE(bytes, PrimaryGlyph(item->Input()[p]));
    entry->BaseRefs().push_back(children.back().get());
  }
  CommitComplex(std::move(entry), std::move(children));
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreVariationIndex(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                                 const TVarValueRecord& aRecord) {
  CheckStream(aStream);
  WriteVariationIndex(NewLeaf(aFormat, aPosition)->Stream(), aRecord);
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreAnchorEx(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                           IOptimizerAnchorSource& aSource, const TGlyphContainer* aGlyph,
                                           const TAnchorClass* aClass, bool aMark, int32_t aComponent,
                                           bool aAllowNull) {
  CheckStream(aStream);
  TOptimizerAnchor anchor;
  // With aAllowNull a missing anchor makes no entry, and the returned 0 stays in the field as a
  // null offset. Without it the field gets a real anchor at 0, 0.
  if (!aSource.FindAnchor(aGlyph, aClass, aMark, aComponent, anchor)) {
    if (aAllowNull) return 0;
    anchor = TOptimizerAnchor{};
  }
  AnchorEntry(anchor, aFormat, aPosition);
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreBaseArray(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                            IOptimizerAnchorSource& aSource, const TGlyphClass& aGlyphs,
                                            const std::vector<const TAnchorClass*>& aAnchorClasses) {
  CheckStream(aStream);
  std::vector<const TGlyphContainer*> glyphs(aGlyphs.Glyphs().Items().begin(), aGlyphs.Glyphs().Items().end());
  auto entry =
      std::make_unique<TTableOptimizerBaseArrayTable>(aFormat, aPosition, fSubOffset, glyphs, aAnchorClasses);
  TTableOptimizerRecursive* same = nullptr;
  // Checked before an anchor is looked up, so a repeated array neither interpolates nor stores its
  // deltas again.
  if (fRecursiveRefs.FindSame(*entry, same)) {
    entry->SetUse(same);
    Adopt(std::move(entry));
    return Placeholder(aFormat);
  }
  for (const TGlyphContainer* glyph : glyphs)
    for (const TAnchorClass* cls : aAnchorClasses) {
      TOptimizerAnchor anchor;
      entry->BaseRefs().push_back(aSource.FindAnchor(glyph, cls, false, 0, anchor)
                                      ? AnchorEntry(anchor, TOffsetFormat::ofuint16, -1)
                                      : nullptr);
    }
  fRecursiveRefs.Add(Adopt(std::move(entry)));
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreLigatureAttach(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                                 IOptimizerAnchorSource& aSource, const TGlyphContainer* aLigature,
                                                 int32_t aComponentCount,
                                                 const std::vector<const TAnchorClass*>& aAnchorClasses) {
  CheckStream(aStream);
  // The anchors must be found before the comparison, since this table is shared by anchor values.
  // The order, components outside and classes inside, is that of the offsets written later.
  std::vector<TOptimizerAnchorSlot> slots;
  for (int32_t component = 0; component < aComponentCount; ++component)
    for (const TAnchorClass* cls : aAnchorClasses) {
      TOptimizerAnchorSlot slot;
      slot.Present = aSource.FindAnchor(aLigature, cls, false, component, slot.Anchor);
      slots.push_back(slot);
    }
  auto entry = std::make_unique<TTableOptimizerLigatureAttach>(aFormat, aPosition, fSubOffset, aComponentCount, slots);
  TTableOptimizerRecursive* same = nullptr;
  if (fRecursiveRefs.FindSame(*entry, same)) {
    entry->SetUse(same);
    Adopt(std::move(entry));
    return Placeholder(aFormat);
  }
  for (const TOptimizerAnchorSlot& slot : slots)
    entry->BaseRefs().push_back(slot.Present ? AnchorEntry(slot.Anchor, TOffsetFormat::ofuint16, -1) : nullptr);
  fRecursiveRefs.Add(Adopt(std::move(entry)));
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreMarkArray(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                            IOptimizerAnchorSource& aSource, const TMarkBaseSetAnchorPairList& aPairs,
                                            const TGlyphClass& aMarks,
                                            const std::vector<const TAnchorClass*>& aAnchorClasses) {
  CheckStream(aStream);
  TMarkArrayList records;
  for (const TGlyphContainer* glyph : aMarks.Glyphs().Items()) {
    TMarkRecord record;
    record.Glyph = glyph;
    record.AnchorClass = aPairs.AnchorClassByGlyph(glyph);
    // The class id is the class's index in aAnchorClasses: the third class gets 2. The base or
    // ligature table of the same subtable must be built with the same list in the same order, as
    // the id picks its column.
    const auto at = std::find(aAnchorClasses.begin(), aAnchorClasses.end(), record.AnchorClass);
    record.AnchorClassId = at == aAnchorClasses.end() ? 0 : static_cast<int32_t>(at - aAnchorClasses.begin());
    records.Items().push_back(record);
  }
  auto entry = std::make_unique<TTableOptimizerMarkArrayTable>(aFormat, aPosition, fSubOffset, std::move(records));
  TTableOptimizerRecursive* same = nullptr;
  if (fRecursiveRefs.FindSame(*entry, same)) {
    entry->SetUse(same);
    Adopt(std::move(entry));
    return Placeholder(aFormat);
  }
  for (const TMarkRecord& record : entry->MarkArrayList().Items()) {
    TOptimizerAnchor anchor;
    // A mark without a class or an anchor still gets a record with an anchor at 0, 0, so the
    // records stay in step with the marks.
    if (!record.AnchorClass || !aSource.FindAnchor(record.Glyph, record.AnchorClass, true, 0, anchor))
      anchor = TOptimizerAnchor{};
    entry->BaseRefs().push_back(AnchorEntry(anchor, TOffsetFormat::ofuint16, -1));
  }
  fRecursiveRefs.Add(Adopt(std::move(entry)));
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreLigatureGlyph(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                                const std::vector<TOptimizerCaret>& aCarets) {
  CheckStream(aStream);
  auto entry = std::make_unique<TTableOptimizerLigatureGlyph>(aFormat, aPosition, fSubOffset, aCarets);
  TTableOptimizerRecursive* same = nullptr;
  if (fRecursiveRefs.FindSame(*entry, same)) {
    entry->SetUse(same);
    Adopt(std::move(entry));
    return Placeholder(aFormat);
  }
  for (const TOptimizerCaret& caret : aCarets) entry->BaseRefs().push_back(CaretEntry(caret));
  fRecursiveRefs.Add(Adopt(std::move(entry)));
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreFeatVarConditionSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                                      const TOpenTypeFeatureVariation& aVariation) {
  (void)aFormat;
  CheckStream(aStream);
  auto entry = std::make_unique<TTableOptimizerConditionSet>(TOffsetFormat::ofuint32, aPosition, fSubOffset);
  std::vector<std::unique_ptr<TTableOptimizerBase>> children;
  // Each condition is a format 1 table: axis index, then the lowest and highest normalized value
  // as 2.14 fixed-point numbers. Sets with the same conditions in the same order are shared.
  for (const TVarCondition* condition : aVariation.Conditions().Items()) {
    children.push_back(std::make_unique<TTableOptimizerBase>(TOffsetFormat::ofuint32, -1, fSubOffset));
    TMemoryStream& bytes = children.back()->Stream();
    WriteUInt16BE(bytes, 1);
    WriteUInt16BE(bytes, condition->Axis ? condition->Axis->LocationIndex() : 0);
    WriteF2Dot14(bytes, condition->NormalizedMinValue());
    WriteF2Dot14(bytes, condition->NormalizedMaxValue());
    entry->BaseRefs().push_back(children.back().get());
  }
  CommitComplex(std::move(entry), std::move(children));
  return kOptimizerPlaceholder32;
}

uint32_t TTableOptimizer::OptStoreFeatVarFeatureSubst(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                                      TOpenTypeFeatureVariation& aVariation) {
  (void)aFormat;
  CheckStream(aStream);
  // Changes the caller's variation. It has to come first, because the records below are taken in
  // this order, and readers expect them sorted by feature index.
  aVariation.Substitutions().SortAndRemoveDupes();
  std::vector<TFeatureSubstRecord> records;
  for (const TVarFeatureSubstitution* pair : aVariation.Substitutions().Items()) {
    TFeatureSubstRecord record;
    // The Id234 values of features and lookups go into the bytes right here, so they must be final
    // before this call.
    record.FeatureIndex = static_cast<uint16_t>(pair->FeatureFrom->Id234());
    TOpenTypeFeature& feature = *pair->FeatureTo;
    const int64_t lookups = feature.Lookups().Count();
    const int64_t params = feature.FeatureParams().Size();
    TMemoryStream bytes;
    // The parameters follow the two leading words and the lookup indexes, so with 3 lookups their
    // offset is 4 + 2 * 3 = 10. Without parameters the offset is null.
    WriteUInt16BE(bytes, params > 0 ? 4 + 2 * lookups : 0);
    WriteUInt16BE(bytes, lookups);
    for (const TAbstractFeatureSetLookup* lookup : feature.Lookups().Items()) WriteUInt16BE(bytes, lookup->Id234());
    if (params > 0) bytes.WriteBuffer(feature.FeatureParams().Memory(), params);
    record.AlternateFeature = bytes.Bytes();
    records.push_back(std::move(record));
  }
  auto entry =
      std::make_unique<TTableOptimizerFeatureSubsts>(TOffsetFormat::ofuint32, aPosition, fSubOffset, records);
  TTableOptimizerRecursive* same = nullptr;
  if (fRecursiveRefs.FindSame(*entry, same)) {
    entry->SetUse(same);
    Adopt(std::move(entry));
    return kOptimizerPlaceholder32;
  }
  for (const TFeatureSubstRecord& record : records) {
    auto* leaf = Adopt(std::make_unique<TTableOptimizerFeatSubst>(TOffsetFormat::ofuint32, -1, fSubOffset));
    leaf->Stream().WriteBuffer(record.AlternateFeature.data(), static_cast<int64_t>(record.AlternateFeature.size()));
    entry->BaseRefs().push_back(leaf);
  }
  fRecursiveRefs.Add(Adopt(std::move(entry)));
  return kOptimizerPlaceholder32;
}

void TTableOptimizer::OptStoreInstantCoverage(TStream& aStream, const TOpenTypeCoverageTable& aCoverage) {
  // The position is taken before the placeholder is written, so it points to the field itself. The
  // two steps belong together, and the field is always 16 bits wide here.
  const int32_t position = static_cast<int32_t>(aStream.Position());
  WriteUInt16BE(aStream, OptStoreCoverage(aStream, position, TOffsetFormat::ofuint16, aCoverage));
}

void TTableOptimizer::OptStoreInstantClassDefinition(TStream& aStream, TOTClassDef& aClassDef) {
  const int32_t position = static_cast<int32_t>(aStream.Position());
  WriteUInt16BE(aStream, OptStoreClassDefinition(aStream, position, TOffsetFormat::ofuint16, aClassDef));
}

// ---- context rule sets ----------------------------------------------------------------

namespace {

// One ChainedSequenceRule or ChainedClassSequenceRule: aValue gives the
// number written for a class at (sequence, position).
template <class TValue>
void WriteChainedRule(TStream& aBytes, const TContextRule& aRule, TValue aValue) {
  // The order backtrack, input, lookahead is that of the format. As in a ligature, the input's
  // count includes its first position but the values start at the second, because the coverage or
  // the class set has already matched the first: an input of 3 writes 3 and two values.
  const TGlyphClassReferenceList* lists[3] = {&aRule.BackTrack(), &aRule.Input(), &aRule.LookAhead()};
  for (int which = 0; which < 3; ++which) {
    WriteUInt16BE(aBytes, lists[which]->Count());
    for (int32_t p = which == 1 ? 1 : 0; p < lists[which]->Count(); ++p)
      WriteUInt16BE(aBytes, aValue(which, lists[which]->Get(p)));
  }
  // Records without a lookup are left out, so they are counted first; the count has to match what
  // follows.
  int32_t records = 0;
  for (const TContextSubstTable* record : aRule.SubstTables())
    if (record->Table()) ++records;
  WriteUInt16BE(aBytes, records);
  for (const TContextSubstTable* record : aRule.SubstTables())
    if (record->Table()) {
      WriteUInt16BE(aBytes, record->Sequence());
      WriteUInt16BE(aBytes, record->Table()->Id234());
    }
}

}  // namespace

uint32_t TTableOptimizer::OptStoreChainedSequenceRuleSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                                         const std::vector<TContextRule*>& aRules) {
  CheckStream(aStream);
  auto entry = std::make_unique<TTableOptimizerRuleSet>(aFormat, aPosition, fSubOffset);
  std::vector<std::unique_ptr<TTableOptimizerBase>> children;
  for (const TContextRule* rule : aRules) {
    children.push_back(std::make_unique<TTableOptimizerBase>(TOffsetFormat::ofuint16, -1, fSubOffset));
    WriteChainedRule(children.back()->Stream(), *rule, [](int, const TGlyphClass* aClass) { return PrimaryGlyph(aClass); });
    entry->BaseRefs().push_back(children.back().get());
  }
  CommitComplex(std::move(entry), std::move(children));
  return Placeholder(aFormat);
}

uint32_t TTableOptimizer::OptStoreFormat2ClassSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                                  const TChainedContextFormat2Helper& aClasses,
                                                  const std::vector<TContextRule*>& aRules) {
  CheckStream(aStream);
  const TGlyphClassReferenceList* lists[3] = {&aClasses.BackTrack(), &aClasses.Input(), &aClasses.Lookahead()};
  // The class number is the position of an equal class in the list for that part of the rule, so
  // the ClassDefs must be written from the same helper. A class not found raises while the entry
  // and its children are still local, so the optimizer's entries stay as they were.
  const auto value = [&](int aWhich, const TGlyphClass* aClass) -> int64_t {
    const int32_t position = lists[aWhich]->FindEqualClass(aClass);
    if (position < 0) throw FontException("A context rule uses a class its ClassDef does not hold");
    return position;
  };
  auto entry = std::make_unique<TTableOptimizerRuleSet>(aFormat, aPosition, fSubOffset);
  std::vector<std::unique_ptr<TTableOptimizerBase>> children;
  for (const TContextRule* rule : aRules) {
    children.push_back(std::make_unique<TTableOptimizerBase>(TOffsetFormat::ofuint16, -1, fSubOffset));
    WriteChainedRule(children.back()->Stream(), *rule, value);
    entry->BaseRefs().push_back(children.back().get());
  }
  CommitComplex(std::move(entry), std::move(children));
  return Placeholder(aFormat);
}

void TTableOptimizer::OptStoreInstantFormat2ClassSet(TStream& aStream, const TChainedContextFormat2Helper& aClasses,
                                                     const std::vector<TContextRule*>& aRules) {
  const int32_t position = static_cast<int32_t>(aStream.Position());
  WriteUInt16BE(aStream, OptStoreFormat2ClassSet(aStream, position, TOffsetFormat::ofuint16, aClasses, aRules));
}

}  // namespace vc
