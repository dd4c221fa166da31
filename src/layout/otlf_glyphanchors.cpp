/*
 * Stores the attachment anchors of a font's glyphs: a container per glyph holds sets keyed by
 * anchor class and side, and a set holds its anchors in layers by master. Find calls walk glyph,
 * class, side, layer and component and give null where a step is missing, while Force calls create
 * the missing steps. The container list owns the containers and a map by glyph points into it, so
 * both must change together. Deleting an anchor, a class or a master also removes the sets and
 * containers it empties. Stream loaders read into scratch objects before they touch stored
 * anchors.
 */
#include "layout/otlf_glyphanchors.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"
#include "variation/ds_location.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Declared noreturn, so callers can use the index straight after their range check.
[[noreturn]] void RaiseIndex(int aIndex) { throw EListError(Format("List index out of bounds (%d)", {aIndex})); }

// Writes a 32-bit placeholder, lets aWrite write the records and count
// them, then fills the count in; the stream ends positioned at its end.
template <typename WriteRecords>
void WriteCounted(TStream& aStream, WriteRecords aWrite) {
  // The records go to a scratch stream first, so an exception from aWrite leaves aStream without a
  // half-written block. The count is known only after the records are written: the 0 at position 0
  // is then overwritten in place, so a block with three records starts with 3.
  TMemoryStream scratch;
  WriteInteger(scratch, 0);
  const int32_t count = aWrite(scratch);
  scratch.SetPosition(0);
  WriteInteger(scratch, count);
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.Size());
}

// Checks a count against the bytes left, given the smallest size of a record, so a damaged count
// is refused before it sizes an allocation. The product is taken in 64 bits: 500,000,000 records
// of 9 bytes make 4,500,000,000, which a 32-bit int cannot hold. A count of 0 passes.
int32_t ReadCount(TStream& aStream, int64_t aMinRecord, const char* aWhat) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || int64_t{count} * aMinRecord > aStream.Remaining())
    throw EReadException(Format("Invalid %s count (%d)", {aWhat, count}));
  return count;
}

// Accepts 0 and 1 alone. Another value means damaged data or a reader out of step with the writer,
// and raising here stops the load before the following fields are misread.
bool ReadFlag(TStream& aStream) {
  const uint8_t b = ReadByte(aStream);
  if (b > 1) throw EReadException(Format("Invalid anchor flag (%d)", {b}));
  return b == 1;
}

// One anchor set of a clipboard stream, read before anything changes.
struct TUniversalSet {
  // When true, ClassName was not in the stream and stays empty; the loaders then use the
  // entry/exit class of the target font.
  bool Cursive = false;
  std::string ClassName;
  bool Mark = false;
  struct TLayer {
    // Set by the loader that reads one layer per master location. It stays null in the
    // single-layer form, where the caller names the layer to paste into.
    std::unique_ptr<TDSLocation> Location;
    std::unique_ptr<TVarAnchorLayerInterpolated> Anchors;
  };
  // Any number of layers in the full form, and exactly one in the single-layer form, whose loader
  // relies on front().
  std::vector<TLayer> Layers;
};

// Reads the fields in the order WriteUniversalClass puts them: cursive flag, name unless cursive,
// side. A change to one needs the same change to the other.
void ReadUniversalClass(TStream& aStream, TUniversalSet& aSet) {
  aSet.Cursive = ReadFlag(aStream);
  if (!aSet.Cursive) aSet.ClassName = ReadUnicodeString(aStream);
  aSet.Mark = ReadFlag(aStream);
}

// The anchors are read into a free-standing layer with an empty tuple, tied to no master yet. The
// loaders copy them to a real master layer once the whole stream has been read.
std::unique_ptr<TVarAnchorLayerInterpolated> ReadUniversalAnchors(TStream& aStream, double aScale) {
  auto anchors = std::make_unique<TVarAnchorLayerInterpolated>(TVarTuple{});
  anchors->LoadFromUniversalStream(aStream, aScale);
  return anchors;
}

// Identifies the class by name and not by id, since ids belong to one font's class list and the
// clipboard may be pasted into another font. A cursive class is written as the flag alone.
void WriteUniversalClass(TStream& aStream, const TVarAnchorSet& aSet) {
  WriteBoolean(aStream, aSet.AnchorClass()->IsCursive());
  if (!aSet.AnchorClass()->IsCursive()) WriteUnicodeString(aStream, aSet.AnchorClass()->Name());
  WriteBoolean(aStream, aSet.Mark());
}

}  // namespace

// ---- TVarAnchorSet --------------------------------------------------------------

TVarAnchorSet::TVarAnchorSet(TVarAnchorSetList* aParent, TAnchorClass* aAnchorClass, bool aMark)
    : fParent(aParent),
      fMark(aMark),
      fAnchorsLayers(std::make_unique<TVarAnchorLayers>(aParent ? aParent->GetFeatureSet() : nullptr)),
      fAnchorClass(aAnchorClass) {}

TVarAnchorSet::~TVarAnchorSet() = default;

// Derives the type from class and side, so it follows when SetAnchorClass changes the class. For a
// cursive class the mark side is the entry and the other side the exit. A set without a class
// counts as non-cursive.
TAnchorType TVarAnchorSet::AnchorType() const {
  if (fAnchorClass && fAnchorClass->IsCursive()) return fMark ? TAnchorType::atEntry : TAnchorType::atExit;
  return fMark ? TAnchorType::atMark : TAnchorType::atBase;
}

std::string TVarAnchorSet::AnchorClassTypeName() const {
  switch (AnchorType()) {
    case TAnchorType::atEntry:
      return "Entry";
    case TAnchorType::atExit:
      return "Exit";
    case TAnchorType::atBase:
      return "Base";
    case TAnchorType::atMark:
      // Leaves the switch for the return below it, which also gives the function a result on the
      // path after the switch.
      break;
  }
  return "Mark";
}

// Passes aLayer on as it is, with no fallback to the default master, unlike the look-ups of
// TGlyphAnchors. Null stands for a missing layer; aIndex goes to Items unchecked by this method.
TOTGPOSAnchor* TVarAnchorSet::FindAnchor(int aIndex, const TBaseLayer* aLayer) const {
  TVarAnchorLayerPrimary* layer = fAnchorsLayers->FindByLayer(aLayer);
  return layer ? &layer->Anchors().Items(aIndex) : nullptr;
}

// Only a base set can need several anchors, one per ligature component: a ligature with
// LigaCompCountUsed() of 3 gives 3. Mark, entry and exit sets use 1, and so does a set whose list
// has no container or glyph, such as one in a scratch list.
int TVarAnchorSet::UsedAnchorCount() const {
  if (AnchorType() != TAnchorType::atBase || !fParent || !fParent->Parent() || !fParent->Parent()->Glyph()) return 1;
  const TGlyphContainer& glyph = *fParent->Parent()->Glyph();
  return glyph.OTTypeUsed() == TGlyphOpenTypeType::gotLigature ? glyph.LigaCompCountUsed() : 1;
}

// Writes class id, side, then layers, the order LoadFromStreamVL14 and LoadFromUndoStreamMasters
// read. The id has meaning only against the class list it was taken from. A set without a class
// cannot be saved, as its id is read unconditionally.
void TVarAnchorSet::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, fAnchorClass->Id());
  WriteBoolean(aStream, fMark);
  fAnchorsLayers->SaveToProjectStream(aStream);
}

// ---- TVarAnchorSetList ----------------------------------------------------------

TVarAnchorSetList::TVarAnchorSetList(TAnchorContainer* aParent) : fParent(aParent) {}
TVarAnchorSetList::TVarAnchorSetList(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}
TVarAnchorSetList::~TVarAnchorSetList() = default;

// A list has either a container, which supplies the feature set, or a feature set of its own. The
// second form serves the scratch lists of the undo loaders, which belong to no glyph.
TOpenTypeFeatureSet* TVarAnchorSetList::GetFeatureSet() const {
  return fParent ? fParent->FeatureSet() : fFeatureSet;
}

TVarAnchorSet& TVarAnchorSetList::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[size_t(aIndex)];
}

void TVarAnchorSetList::Delete(int aIndex) {
  // Called for its range check alone, which raises before erase is given a bad iterator.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

// Classes are compared by address, so aAnchorClass must come from the class list of this feature
// set. A class of the same name from another font does not match; ResolveClass translates it
// first.
TVarAnchorSet* TVarAnchorSetList::FindAnchorSet(const TAnchorClass* aAnchorClass, bool aMark) const {
  for (const auto& s : fItems)
    if (s->AnchorClass() == aAnchorClass && s->Mark() == aMark) return s.get();
  return nullptr;
}

// Keeps the rule that a list has at most one set per class and side, on which FindAnchorSet
// depends when it stops at the first match. aAdded tells the caller whether the set returned is
// new and so still without anchors.
TVarAnchorSet* TVarAnchorSetList::FindOrAdd(TAnchorClass* aAnchorClass, bool aMark, bool& aAdded) {
  aAdded = false;
  if (TVarAnchorSet* s = FindAnchorSet(aAnchorClass, aMark)) return s;
  fItems.push_back(std::make_unique<TVarAnchorSet>(this, aAnchorClass, aMark));
  aAdded = true;
  return fItems.back().get();
}

TVarAnchorSet* TVarAnchorSetList::ForceAnchorSet(TAnchorClass* aAnchorClass, bool aMark) {
  bool added = false;
  return FindOrAdd(aAnchorClass, aMark, added);
}

// Translates a class of a possibly different font into the class of this feature set: cursive
// classes through their own resolver, others by name. Without this, the copied sets would point
// into the other font's class list.
TAnchorClass* TVarAnchorSetList::ResolveClass(const TAnchorClass* aSource) const {
  TOpenTypeFeatureSet* set = GetFeatureSet();
  if (!set) throw FontException("Anchor sets without a feature set");
  if (aSource->IsCursive()) return set->AnchorClasses().ResolveCursiveClass(*aSource);
  return set->AnchorClasses().ForceClass(aSource->Name());
}

void TVarAnchorSetList::CopyFrom(const TVarAnchorSetList& aSource) {
  for (const auto& s : aSource.fItems) {
    // A set already present for the same class and side has its layers replaced by the source's;
    // sets the source lacks stay. Assign gets a plain copy from this by clearing first, and Merge
    // keeps the rest by not clearing.
    TVarAnchorSet* target = ForceAnchorSet(ResolveClass(s->AnchorClass()), s->Mark());
    target->AnchorsLayers().Assign(s->AnchorsLayers());
  }
}

void TVarAnchorSetList::Assign(const TVarAnchorSetList& aSource) {
  // Clearing would empty the source as well if both were the same list.
  if (&aSource == this) return;
  fItems.clear();
  CopyFrom(aSource);
}

void TVarAnchorSetList::Merge(const TVarAnchorSetList& aSource) {
  if (&aSource == this) return;
  CopyFrom(aSource);
}

void TVarAnchorSetList::Compact() {
  // Runs from the end, so that erasing item i shifts only items already handled. Layers are
  // compacted before the test, because IsNull is meant to see what is left of them.
  for (int i = Count() - 1; i >= 0; --i) {
    fItems[size_t(i)]->AnchorsLayers().Compact();
    if (fItems[size_t(i)]->AnchorsLayers().IsNull()) fItems.erase(fItems.begin() + i);
  }
}

void TVarAnchorSetList::DeleteClassReferences(const TAnchorClass* aClass) {
  std::erase_if(fItems, [&](const auto& s) { return s->AnchorClass() == aClass; });
}

// Compacts in the same call, so the list may be empty afterwards. The caller then has to remove
// the glyph's container, as LoadFromUniversalStreamInstance does.
void TVarAnchorSetList::DeleteLayer(const TBaseLayer* aBaseLayer) {
  for (auto& s : fItems) s->AnchorsLayers().DeleteLayer(aBaseLayer);
  Compact();
}

// Does not compact; TGlyphAnchors::DeleteMaster does so for all containers once the master is gone
// from them.
void TVarAnchorSetList::DeleteMaster(const TFontMaster* aFontMaster) {
  for (auto& s : fItems) s->AnchorsLayers().DeleteMaster(aFontMaster);
}

void TVarAnchorSetList::DeleteVarLayers() {
  for (auto& s : fItems) s->AnchorsLayers().DeleteVarLayers();
}

void TVarAnchorSetList::ForceDefault(TFontMaster* aMaster) {
  for (auto& s : fItems) s->AnchorsLayers().ForceDefault(aMaster);
}

void TVarAnchorSetList::ForceIntersections() {
  for (auto& s : fItems) s->AnchorsLayers().ForceIntersections();
}

void TVarAnchorSetList::ClearInternalFlags() {
  for (auto& s : fItems) s->AnchorsLayers().ClearInternalFlags();
}

void TVarAnchorSetList::ClearReferences() {
  for (auto& s : fItems) s->AnchorsLayers().ClearReferences();
}

bool TVarAnchorSetList::HasMarkAnchors() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const auto& s) { return s->AnchorType() == TAnchorType::atMark; });
}

// Gives equal lists one order whatever the order in which their sets were added. The two sides of
// a class have the same key, so the stable sort leaves them in their present order.
void TVarAnchorSetList::SortByAnchorClass() {
  // The cursive classes first, in their order (ids -1, -2, ...).
  auto id = [](const TVarAnchorSet& s) {
    const TAnchorClass& c = *s.AnchorClass();
    // Cursive ids are negative and run downward, so they are mirrored into keys below those of
    // ordinary classes: id -1 gives INT32_MIN + 1 and id -2 gives INT32_MIN + 2, which keeps -1
    // first. The 64-bit type keeps the subtraction from overflowing.
    return c.IsCursive() ? int64_t{INT32_MIN} - c.Id() : int64_t{c.Id()};
  };
  std::stable_sort(fItems.begin(), fItems.end(), [&](const auto& a, const auto& b) { return id(*a) < id(*b); });
}

void TVarAnchorSetList::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& s : fItems) s->SaveToProjectStream(aStream);
}

void TVarAnchorSetList::LoadFromStreamVL14(TStream& aStream, const TGlyphAnchors& aGlyphAnchors) {
  // The smallest set is 9 bytes: a class id of 4, a side flag of 1 and a layer count of 4.
  const int32_t count = ReadCount(aStream, 9, "anchor set");
  // Sets are collected here first, so a read error halfway leaves fItems as it was.
  TPoolVector<std::unique_ptr<TVarAnchorSet>> loaded;
  loaded.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    TAnchorClass* cls = aGlyphAnchors.StoredClass(ReadInteger(aStream));
    const bool mark = ReadFlag(aStream);
    auto set = std::make_unique<TVarAnchorSet>(this, cls, mark);
    set->AnchorsLayers().LoadFromStreamVL14(aStream);
    loaded.push_back(std::move(set));
  }
  // Makes the room before any set is changed, so the push_back calls below do not have to
  // reallocate, and a failed allocation here leaves the list intact.
  fItems.reserve(fItems.size() + loaded.size());
  for (auto& s : loaded) {
    // Also handles a stream that repeats a class and side: the second record finds the set just
    // added and its layers take the place of the first one's.
    if (TVarAnchorSet* target = FindAnchorSet(s->AnchorClass(), s->Mark()))
      target->SwapLayers(*s);
    else
      fItems.push_back(std::move(s));
  }
}

// Replaces the sets of this list without copying anchors. Sets already here are destroyed, so the
// undo loader calls it only on an empty list.
void TVarAnchorSetList::TakeSets(TVarAnchorSetList& aSource) {
  fItems = std::move(aSource.fItems);
  aSource.fItems.clear();
  // The sets still point back to aSource, in practice a scratch list soon destroyed. Without the
  // new parent, UsedAnchorCount would follow a dead pointer when it looks for the glyph.
  for (auto& s : fItems) s->fParent = this;
}

// ---- TVarAnchorSetRefList, TAnchorContainer ----------------------------------------

bool TVarAnchorSetRefList::SameEx(const TVarAnchorSetRefList& aOther) const {
  // Compares pairwise by position, so the same sets in another order count as different. Only
  // layers are compared; class and side are not.
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i) {
    const TVarAnchorSet* a = fItems[i];
    const TVarAnchorSet* b = aOther.fItems[i];
    // The negations turn the pointers into booleans: the test is true when exactly one of the pair
    // is null. Two nulls count as equal and skip the layer comparison.
    if (!a != !b) return false;
    if (a && !a->AnchorsLayers().SameEx(b->AnchorsLayers())) return false;
  }
  return true;
}

TAnchorContainer::TAnchorContainer(TOpenTypeFeatureSet* aFeatureSet, TGlyphContainer* aGlyph)
    : fFeatureSet(aFeatureSet), fGlyph(aGlyph), fVarAnchorSetList(std::make_unique<TVarAnchorSetList>(this)) {}

TAnchorContainer::~TAnchorContainer() = default;

// ---- TGlyphAnchors: containers and look-ups ------------------------------------------

TGlyphAnchors::TGlyphAnchors(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}
TGlyphAnchors::~TGlyphAnchors() = default;

TAnchorContainer& TGlyphAnchors::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[size_t(aIndex)];
}

void TGlyphAnchors::Clear() {
  // The map holds plain pointers to the containers that fItems owns, so it is emptied before they
  // are destroyed.
  fByGlyph.clear();
  fItems.clear();
}

TAnchorClassList& TGlyphAnchors::Classes() const { return fFeatureSet->AnchorClasses(); }

// For callers that expect the id to exist: an unknown cursive (negative) id raises, as opposed to
// FindClassByIndex, which answers null.
TAnchorClass* TGlyphAnchors::ClassById(int aId) const {
  if (aId < 0) {
    TAnchorClass* cursive = Classes().FindClassByIndex(aId);
    if (!cursive) throw EListError(Format("List index out of bounds (%d)", {aId}));
    return cursive;
  }
  return Classes().Items(aId);
}

// The look-up for ids read from a stream. An unknown id is reported as a read error, so that the
// load fails as for other damaged data.
TAnchorClass* TGlyphAnchors::StoredClass(int32_t aId) const {
  TAnchorClass* cls = Classes().FindClassByIndex(aId);
  if (!cls) throw EReadException(Format("Invalid anchor class id (%d)", {aId}));
  return cls;
}

// Raises for an index the font lacks; Assign and Merge use this to find out before they change
// anything.
TGlyphContainer* TGlyphAnchors::GlyphAt(int aIndex) const {
  TFontContainer* font = fFeatureSet->FontContainer();
  if (!font || !font->ValidGlyphId(aIndex)) RaiseIndex(aIndex);
  return font->Items(aIndex);
}

// The forgiving counterpart of GlyphAt: a layer whose glyph index is not valid in this font gives
// null, which the look-ups treat as a glyph without anchors.
TGlyphContainer* TGlyphAnchors::GlyphOfLayer(const TBaseGlyphLayer& aGlyphLayer) const {
  TFontContainer* font = fFeatureSet->FontContainer();
  const int32_t index = aGlyphLayer.GlyphIndex();
  if (!font || !font->ValidGlyphId(index)) return nullptr;
  return font->Items(index);
}

// For paths that write: they need a real master, so a missing default raises.
TFontMaster* TGlyphAnchors::MasterOrDefault(TFontMaster* aMaster) const {
  if (aMaster) return aMaster;
  TFontMaster* def = fFeatureSet->FontContainer() ? fFeatureSet->FontContainer()->FontMasters().DefaultMaster() : nullptr;
  if (!def) throw FontException("The font has no default master");
  return def;
}

// For paths that look up: the result may be null when the font container is absent or has no
// default master, so callers that need a layer must check it, as InstanceNeededEx does.
const TBaseLayer* TGlyphAnchors::LayerOrDefault(const TBaseLayer* aLayer) const {
  if (aLayer) return aLayer;
  return fFeatureSet->FontContainer() ? fFeatureSet->FontContainer()->FontMasters().DefaultMaster() : nullptr;
}

// Looks up by address through the map, not by glyph index, so reordering the font's glyphs does
// not disturb it.
TAnchorContainer* TGlyphAnchors::ByGlyph(const TGlyphContainer* aGlyph) const {
  const auto it = fByGlyph.find(aGlyph);
  return it == fByGlyph.end() ? nullptr : it->second;
}

bool TGlyphAnchors::FindByGlyph(const TGlyphContainer* aGlyph, TVarAnchorSetList*& aVarAnchorSetList) const {
  TAnchorContainer* c = ByGlyph(aGlyph);
  aVarAnchorSetList = c ? &c->VarAnchorSetList() : nullptr;
  return c != nullptr;
}

// Does not look for an existing container. Callers must know the glyph has none, or the map would
// lose the older one while fItems kept both.
TAnchorContainer* TGlyphAnchors::AddContainer(TGlyphContainer* aGlyph) {
  fItems.push_back(std::make_unique<TAnchorContainer>(fFeatureSet, aGlyph));
  fByGlyph[aGlyph] = fItems.back().get();
  return fItems.back().get();
}

TVarAnchorSetList& TGlyphAnchors::ForceByGlyph(TGlyphContainer* aGlyph) {
  TAnchorContainer* c = ByGlyph(aGlyph);
  return (c ? c : AddContainer(aGlyph))->VarAnchorSetList();
}

// The map entry goes first because its key is read from the container that the second line
// destroys. References to that container or its set list are invalid afterwards.
void TGlyphAnchors::DeleteContainerAt(int aIndex) {
  fByGlyph.erase(fItems[size_t(aIndex)]->Glyph());
  fItems.erase(fItems.begin() + aIndex);
}

// Searches the list since the map gives a container but not its position. It can stop at the first
// match because a glyph has one container at most; a glyph without one is no error.
void TGlyphAnchors::DeleteByGlyph(const TGlyphContainer* aGlyph) {
  for (int i = 0; i < Count(); ++i)
    if (fItems[size_t(i)]->Glyph() == aGlyph) return DeleteContainerAt(i);
}

// Runs from the end so that a deletion does not make the loop skip the next container.
void TGlyphAnchors::DeleteMarkedGlyphs() {
  for (int i = Count() - 1; i >= 0; --i)
    if (fItems[size_t(i)]->Glyph()->States().Contains(TGlyphContainerState::gsDeletePending)) DeleteContainerAt(i);
}

int TGlyphAnchors::IndexOfGlyph(const TGlyphContainer* aGlyph) const {
  for (int i = 0; i < Count(); ++i)
    if (fItems[size_t(i)]->Glyph() == aGlyph) return i;
  return -1;
}

// Out-of-range positions are clamped to the list. aNewIndex is the place in the finished list:
// moving 0 to 2 in A B C D gives B C A D. The map needs no update, as the container keeps its
// address.
void TGlyphAnchors::MoveContainer(int aCurIndex, int aNewIndex) {
  if (fItems.empty()) return;
  const int last = Count() - 1;
  aCurIndex = std::clamp(aCurIndex, 0, last);
  aNewIndex = std::clamp(aNewIndex, 0, last);
  if (aCurIndex == aNewIndex) return;
  std::unique_ptr<TAnchorContainer> container = std::move(fItems[size_t(aCurIndex)]);
  fItems.erase(fItems.begin() + aCurIndex);
  fItems.insert(fItems.begin() + aNewIndex, std::move(container));
}

TVarAnchorSet* TGlyphAnchors::FindAnchorSet(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass,
                                            bool aMark) const {
  TAnchorContainer* c = ByGlyph(aGlyph);
  return c ? c->VarAnchorSetList().FindAnchorSet(aAnchorClass, aMark) : nullptr;
}

TVarAnchorSet* TGlyphAnchors::FindAnchorSet(const TBaseGlyphLayer& aGlyphLayer, int aAnchorClassId,
                                            bool aMark) const {
  // An id without a class, or a layer whose glyph is not in this font, ends in null and not in an
  // exception.
  const TAnchorClass* cls = Classes().FindClassByIndex(aAnchorClassId);
  return cls ? FindAnchorSet(GlyphOfLayer(aGlyphLayer), cls, aMark) : nullptr;
}

// Entry and exit share one cursive class and differ in the side alone: true is the entry, false
// the exit. The Find, Force and InstanceNeeded pairs below use the same convention.
TVarAnchorSet* TGlyphAnchors::FindAnchorSetEntry(const TGlyphContainer* aGlyph) const {
  return FindAnchorSet(aGlyph, Classes().EntryExitClass(), true);
}

TVarAnchorSet* TGlyphAnchors::FindAnchorSetExit(const TGlyphContainer* aGlyph) const {
  return FindAnchorSet(aGlyph, Classes().EntryExitClass(), false);
}

TVarAnchorSet* TGlyphAnchors::ForceAnchorSet(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass, bool aMark) {
  return ForceByGlyph(aGlyph).ForceAnchorSet(aAnchorClass, aMark);
}

TVarAnchorSet* TGlyphAnchors::ForceAnchorSetEntry(TGlyphContainer* aGlyph) {
  return ForceAnchorSet(aGlyph, Classes().EntryExitClass(), true);
}

TVarAnchorSet* TGlyphAnchors::ForceAnchorSetExit(TGlyphContainer* aGlyph) {
  return ForceAnchorSet(aGlyph, Classes().EntryExitClass(), false);
}

// ---- anchors ---------------------------------------------------------------------------

TOTGPOSAnchor* TGlyphAnchors::FindAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                                         int aComponentIndex, const TBaseLayer* aLayer) const {
  // Looks only at anchors stored for the layer, with the default master standing in for a null
  // aLayer. Where no layer is stored, the result is null; interpolated values come from
  // InstanceNeededEx.
  const TVarAnchorSet* set = FindAnchorSet(aGlyph, aAnchorClass, aMark);
  const TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(LayerOrDefault(aLayer)) : nullptr;
  return layer ? layer->Anchors().FindAnchor(aComponentIndex) : nullptr;
}

TOTGPOSAnchor* TGlyphAnchors::FindAnchor(const TGlyphContainer* aGlyph, int aAnchorClassId, bool aMark,
                                         int aComponentIndex, const TBaseLayer* aLayer) const {
  const TAnchorClass* cls = Classes().FindClassByIndex(aAnchorClassId);
  return cls ? FindAnchor(aGlyph, cls, aMark, aComponentIndex, aLayer) : nullptr;
}

TOTGPOSAnchorList* TGlyphAnchors::FindBaseAnchors(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass,
                                                  const TBaseLayer* aLayer) const {
  const TVarAnchorSet* set = FindAnchorSetBase(aGlyph, aAnchorClass);
  // Returns the live list of the stored layer, not a copy, so it must not be held across a call
  // that deletes or compacts anchors.
  const TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(LayerOrDefault(aLayer)) : nullptr;
  return layer ? &layer->Anchors() : nullptr;
}

TOTGPOSAnchor* TGlyphAnchors::FindEntry(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer) const {
  return FindAnchor(aGlyph, Classes().EntryExitClass(), true, 0, aLayer);
}

TOTGPOSAnchor* TGlyphAnchors::FindExit(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer) const {
  return FindAnchor(aGlyph, Classes().EntryExitClass(), false, 0, aLayer);
}

TOTGPOSAnchorList& TGlyphAnchors::ForceAnchors(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass, bool aMark,
                                               TFontMaster* aMaster) {
  // The master is settled before the set is forced, so a font without a default master raises
  // without leaving an empty container behind.
  TFontMaster* master = MasterOrDefault(aMaster);
  return ForceAnchorSet(aGlyph, aAnchorClass, aMark)->AnchorsLayers().ForceMaster(master, false)->Anchors();
}

TOTGPOSAnchor* TGlyphAnchors::ForceAnchor(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass, bool aMark,
                                          int aComponentIndex, TFontMaster* aMaster) {
  // Checked before ForceAnchors, so a negative component index creates neither container nor set.
  if (aComponentIndex < 0) RaiseIndex(aComponentIndex);
  return ForceAnchors(aGlyph, aAnchorClass, aMark, aMaster).ForceAnchor(aComponentIndex);
}

TOTGPOSAnchor* TGlyphAnchors::ForceAnchor(const TBaseGlyphLayer& aGlyphLayer, TAnchorClass* aAnchorClass, bool aMark,
                                          int aComponentIndex) {
  TGlyphContainer* glyph = GlyphOfLayer(aGlyphLayer);
  TBaseLayer* base = aGlyphLayer.GetBaseLayer();
  // An anchor can be stored only on a master. A layer that is no master gives null here and raises
  // below, before anything is created.
  TFontMaster* master = base ? base->MasterOrNull() : nullptr;
  if (!glyph || !master) throw FontException("The layer is not a master layer of a glyph of this font");
  return ForceAnchor(glyph, aAnchorClass, aMark, aComponentIndex, master);
}

TOTGPOSAnchor* TGlyphAnchors::ForceEntry(TGlyphContainer* aGlyph, TFontMaster* aLayer) {
  return ForceAnchor(aGlyph, Classes().EntryExitClass(), true, 0, aLayer);
}

TOTGPOSAnchor* TGlyphAnchors::ForceExit(TGlyphContainer* aGlyph, TFontMaster* aLayer) {
  return ForceAnchor(aGlyph, Classes().EntryExitClass(), false, 0, aLayer);
}

void TGlyphAnchors::DeleteAnchor(TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                                 int aComponentIndex, const TBaseLayer* aActiveLayer) {
  TAnchorContainer* c = ByGlyph(aGlyph);
  TVarAnchorSet* set = c ? c->VarAnchorSetList().FindAnchorSet(aAnchorClass, aMark) : nullptr;
  TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(LayerOrDefault(aActiveLayer)) : nullptr;
  // With nothing to delete, the method ends without compacting and without telling the glyph of a
  // change.
  if (!layer || !layer->Anchors().FindAnchor(aComponentIndex)) return;
  layer->Anchors().DeleteAnchor(aComponentIndex);
  // After this line set and layer may be destroyed, and after the next one c may be too; neither
  // is used again. The glyph is notified last, when the anchors are in their final state.
  c->VarAnchorSetList().Compact();
  if (c->VarAnchorSetList().Count() == 0) DeleteByGlyph(aGlyph);
  aGlyph->AnchorsChanged();
}

std::unique_ptr<TVarAnchorLayerInstance> TGlyphAnchors::InstanceNeededEx(const TGlyphContainer* aGlyph,
                                                                         const TAnchorClass* aAnchorClass, bool aMark,
                                                                         TBaseLayer* aLayer) const {
  // A null aLayer means the default master. The cast is needed because LayerOrDefault returns a
  // const pointer while the instance takes a modifiable layer.
  TBaseLayer* layer = aLayer ? aLayer : const_cast<TBaseLayer*>(LayerOrDefault(nullptr));
  if (!layer) throw FontException("The font has no default master");
  const TVarAnchorSet* set = FindAnchorSet(aGlyph, aAnchorClass, aMark);
  if (set) return set->AnchorsLayers().InstanceNeededEx(*layer);
  // A glyph without the set still gets an instance, made for the layer alone, so callers need no
  // null check and test the anchors instead.
  return std::make_unique<TVarAnchorLayerInstance>(*layer);
}

std::unique_ptr<TVarAnchorLayerInstance> TGlyphAnchors::InstanceNeededEntry(const TGlyphContainer* aGlyph,
                                                                            TBaseLayer* aLayer) const {
  return InstanceNeededEx(aGlyph, Classes().EntryExitClass(), true, aLayer);
}

std::unique_ptr<TVarAnchorLayerInstance> TGlyphAnchors::InstanceNeededExit(const TGlyphContainer* aGlyph,
                                                                           TBaseLayer* aLayer) const {
  return InstanceNeededEx(aGlyph, Classes().EntryExitClass(), false, aLayer);
}

bool TGlyphAnchors::GlyphHasMarkAnchors(const TGlyphContainer* aGlyph) const {
  TAnchorContainer* c = ByGlyph(aGlyph);
  return c && c->VarAnchorSetList().HasMarkAnchors();
}

// Appends for each set in turn to the caller's list and does not clear it first. A glyph without a
// container adds nothing.
void TGlyphAnchors::CollectMasters(const TGlyphContainer* aGlyph, std::vector<TFontMaster*>& aFontMasters) const {
  if (TAnchorContainer* c = ByGlyph(aGlyph))
    for (const auto& s : c->VarAnchorSetList().fItems) s->AnchorsLayers().CollectMasters(aFontMasters);
}

// ---- class and master maintenance -------------------------------------------------------

void TGlyphAnchors::DeleteClassReferences(const TAnchorClass* aClass) {
  for (auto& c : fItems) c->VarAnchorSetList().DeleteClassReferences(aClass);
  // Removing sets can leave containers empty; this drops them, which keeps glyphs without anchors
  // out of the list and the map.
  CompactAll();
}

void TGlyphAnchors::ReplaceAnchorClass(const TAnchorClass* aAnchorClassFrom, TAnchorClass* aAnchorClassTo) {
  for (auto& c : fItems) {
    TVarAnchorSetList& list = c->VarAnchorSetList();
    // Renaming can give a list two sets of one class and side, which would break the one-set rule.
    // The flags, reset for each glyph, record whether a set of the target class was already kept
    // for that side.
    bool keptMark = false, keptBase = false;
    // Going backwards, the last set of a side is the one kept. With sets From, To on the same
    // side, To stays and the renamed From is deleted; with To, From it is the renamed one that
    // stays.
    for (int i = list.Count() - 1; i >= 0; --i) {
      TVarAnchorSet& set = list.Items(i);
      if (set.AnchorClass() == aAnchorClassFrom) set.SetAnchorClass(aAnchorClassTo);
      // Sets of the target class that were there before pass this test too, so they take part in
      // the duplicate check along with renamed ones.
      if (set.AnchorClass() != aAnchorClassTo) continue;
      bool& kept = set.Mark() ? keptMark : keptBase;
      if (kept)
        list.Delete(i);
      else
        kept = true;
    }
  }
}

void TGlyphAnchors::DeleteMaster(const TFontMaster* aFontMaster) {
  for (auto& c : fItems) c->VarAnchorSetList().DeleteMaster(aFontMaster);
  CompactAll();
}

void TGlyphAnchors::DeleteVarLayers() {
  for (auto& c : fItems) c->VarAnchorSetList().DeleteVarLayers();
}

void TGlyphAnchors::ForceDefault(TFontMaster* aMaster) {
  for (auto& c : fItems) c->VarAnchorSetList().ForceDefault(aMaster);
}

void TGlyphAnchors::ForceIntersections() {
  for (auto& c : fItems) c->VarAnchorSetList().ForceIntersections();
}

void TGlyphAnchors::Reinterpolate(TFontMaster* aFontMaster) {
  for (auto& c : fItems)
    for (auto& s : c->VarAnchorSetList().fItems) s->AnchorsLayers().Reinterpolate(aFontMaster);
}

void TGlyphAnchors::ImportMaster(TFontMaster* aDstMaster, const TGlyphAnchors& aSource, TFontMaster* aSrcMaster) {
  // Gives each set already stored a layer for the new master, including sets of glyphs that the
  // source font does not have.
  for (auto& c : fItems)
    for (auto& s : c->VarAnchorSetList().fItems) s->AnchorsLayers().ForceMaster(aDstMaster, false);
  TFontContainer* font = fFeatureSet->FontContainer();
  if (!font) return;
  for (const auto& sc : aSource.fItems) {
    TGlyphContainer* glyph = nullptr;
    // Glyphs are matched by name, because the two fonts may order them differently. Source glyphs
    // without a namesake here are skipped.
    if (!font->GlyphByName(sc->Glyph()->Name(), glyph) || !glyph) continue;
    for (const auto& ss : sc->VarAnchorSetList().fItems) {
      TAnchorClass* cls = ss->AnchorClass()->IsCursive() ? Classes().ResolveCursiveClass(*ss->AnchorClass())
                                                          : Classes().ForceClass(ss->AnchorClass()->Name());
      TVarAnchorLayerPrimary* layer = ForceAnchorSet(glyph, cls, ss->Mark())->AnchorsLayers().ForceMaster(aDstMaster, false);
      // The source set may store nothing at aSrcMaster itself, so its values are taken from an
      // instance at that master and then stored here as a plain master layer.
      const std::unique_ptr<TVarAnchorLayerInstance> instance = ss->AnchorsLayers().InstanceNeededEx(*aSrcMaster);
      layer->Anchors().Assign(instance->Anchors());
    }
  }
}

void TGlyphAnchors::CompactAll() {
  // Backwards, since DeleteContainerAt shifts the items after i. The set list is compacted first,
  // as only then does its count show whether the glyph has anchors left.
  for (int i = Count() - 1; i >= 0; --i) {
    fItems[size_t(i)]->VarAnchorSetList().Compact();
    if (fItems[size_t(i)]->VarAnchorSetList().Count() == 0) DeleteContainerAt(i);
  }
}

void TGlyphAnchors::ClearInternalFlags() {
  for (auto& c : fItems) c->VarAnchorSetList().ClearInternalFlags();
}

void TGlyphAnchors::ClearReferences() {
  for (auto& c : fItems) c->VarAnchorSetList().ClearReferences();
}

void TGlyphAnchors::ReferenceAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                                    int aComponentIndex) {
  // A glyph without this set is passed over: referencing an anchor does not create one.
  if (TVarAnchorSet* set = FindAnchorSet(aGlyph, aAnchorClass, aMark))
    set->AnchorsLayers().ReferenceAnchor(aComponentIndex);
}

void TGlyphAnchors::Assign(const TGlyphAnchors& aSource) {
  if (&aSource == this) return;
  std::vector<TGlyphContainer*> glyphs;
  // Finds all target glyphs before Clear, so an index unknown to this font raises while the
  // present anchors are still intact. Glyphs are matched by index, so both fonts must have the
  // same glyph order, unlike in ImportMaster.
  for (const auto& c : aSource.fItems) glyphs.push_back(GlyphAt(c->Glyph()->GlyphIndex()));
  Clear();
  for (size_t i = 0; i < glyphs.size(); ++i)
    AddContainer(glyphs[i])->VarAnchorSetList().Assign(aSource.fItems[i]->VarAnchorSetList());
}

void TGlyphAnchors::Merge(const TGlyphAnchors& aSource) {
  if (&aSource == this) return;
  // A first pass for the check alone: GlyphAt raises on a bad index before the second pass has
  // merged anything, so a merge is not left half done.
  for (const auto& c : aSource.fItems) GlyphAt(c->Glyph()->GlyphIndex());
  for (const auto& c : aSource.fItems) {
    TGlyphContainer* glyph = GlyphAt(c->Glyph()->GlyphIndex());
    if (TAnchorContainer* existing = ByGlyph(glyph))
      existing->VarAnchorSetList().Merge(c->VarAnchorSetList());
    else
      AddContainer(glyph)->VarAnchorSetList().Assign(c->VarAnchorSetList());
  }
}

void TGlyphAnchors::SortEx() {
  // Only the owning pointers change places. The containers keep their addresses, so the map stays
  // valid.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->Glyph()->GlyphIndex() < b->Glyph()->GlyphIndex(); });
  for (auto& c : fItems) c->VarAnchorSetList().SortByAnchorClass();
}

// ---- project and undo streams ------------------------------------------------------------

void TGlyphAnchors::SaveToProjectStream(TStream& aStream) const {
  // Filled completely before the copy, so an exception while saving leaves aStream untouched. The
  // layout is the one SaveToUndoStream writes, which lets both be read by the same loader.
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const auto& c : fItems) {
    WriteInteger(scratch, c->Glyph()->GlyphIndex());
    c->VarAnchorSetList().SaveToProjectStream(scratch);
  }
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.Size());
}

void TGlyphAnchors::LoadFromStreamVL14(TStream& aStream) {
  // The load goes into a separate object and is swapped in at the end. If it raises, the present
  // anchors remain; if not, the old ones are destroyed with the local object. List and map are
  // swapped together because one points into the other.
  TGlyphAnchors loaded(fFeatureSet);
  loaded.LoadFromUndoStream(aStream);
  fItems.swap(loaded.fItems);
  fByGlyph.swap(loaded.fByGlyph);
}

void TGlyphAnchors::SaveToUndoStream(TStream& aStream) const {
  WriteCounted(aStream, [&](TStream& s) {
    int32_t n = 0;
    for (const auto& c : fItems) {
      // Saves only the glyphs about to be deleted, the same ones DeleteMarkedGlyphs removes. So
      // this has to run before that deletion and while the glyph indexes are unchanged.
      if (!c->Glyph()->States().Contains(TGlyphContainerState::gsDeletePending)) continue;
      WriteInteger(s, c->Glyph()->GlyphIndex());
      c->VarAnchorSetList().SaveToProjectStream(s);
      ++n;
    }
    return n;
  });
}

void TGlyphAnchors::LoadFromUndoStream(TStream& aStream) {
  // The smallest record is 8 bytes: a glyph index and a set count of 4 each.
  const int32_t count = ReadCount(aStream, 8, "anchor container");
  // Read every record into scratch lists first; then give them to the glyphs.
  std::vector<std::pair<TGlyphContainer*, std::unique_ptr<TVarAnchorSetList>>> loaded;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = ReadInteger(aStream);
    TFontContainer* font = fFeatureSet->FontContainer();
    if (!font || !font->ValidGlyphId(index)) throw EReadException(Format("Invalid glyph index (%d)", {index}));
    // Built on the feature set and not on a container, as the glyph's container may not exist yet
    // and should not be created before the read has succeeded.
    auto list = std::make_unique<TVarAnchorSetList>(fFeatureSet);
    list->LoadFromStreamVL14(aStream, *this);
    loaded.emplace_back(font->Items(index), std::move(list));
  }
  for (auto& [glyph, list] : loaded) {
    TVarAnchorSetList& target = ForceByGlyph(glyph);
    // A glyph without sets takes the sets read (one per class and side).
    if (target.Count() == 0) {
      // Moves the sets over whole, without a search for each. A glyph that occurs twice in the
      // stream takes this path once and then the loop below.
      target.TakeSets(*list);
      continue;
    }
    for (auto& s : list->fItems) {
      bool added = false;
      TVarAnchorSet* set = target.FindOrAdd(s->AnchorClass(), s->Mark(), added);
      // A set already there gets the stored layers in place of its own; the replaced ones go away
      // with the scratch list. Sets of the glyph that the stream does not mention are kept.
      set->SwapLayers(*s);
    }
  }
}

void TGlyphAnchors::SaveToUndoStreamMasters(TStream& aStream) const {
  WriteCounted(aStream, [&](TStream& s) {
    int32_t n = 0;
    for (const auto& c : fItems)
      for (const auto& set : c->VarAnchorSetList().fItems) {
        // Saves single sets, not whole containers: those touched by a master marked for deletion.
        // The glyph index is therefore repeated for each set of a glyph.
        if (set->AnchorsLayers().ContainsMasterMarkedForDeletion() == TDeleteRange::drNone) continue;
        WriteInteger(s, c->Glyph()->GlyphIndex());
        set->SaveToProjectStream(s);
        ++n;
      }
    return n;
  });
}

void TGlyphAnchors::LoadFromUndoStreamMasters(TStream& aStream) {
  // A record is at least 13 bytes: glyph index 4, class id 4, side flag 1 and layer count 4.
  const int32_t count = ReadCount(aStream, 13, "anchor set");
  TFontContainer* font = fFeatureSet->FontContainer();
  // Here a mere store for sets of different glyphs, running parallel to glyphs. It may hold the
  // same class and side many times, which is why sets are pushed directly and not through
  // FindOrAdd.
  TVarAnchorSetList scratch(fFeatureSet);
  std::vector<TGlyphContainer*> glyphs;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = ReadInteger(aStream);
    if (!font || !font->ValidGlyphId(index)) throw EReadException(Format("Invalid glyph index (%d)", {index}));
    TAnchorClass* cls = StoredClass(ReadInteger(aStream));
    const bool mark = ReadFlag(aStream);
    scratch.fItems.push_back(std::make_unique<TVarAnchorSet>(&scratch, cls, mark));
    scratch.fItems.back()->AnchorsLayers().LoadFromStreamVL14(aStream);
    glyphs.push_back(font->Items(index));
  }
  for (size_t i = 0; i < glyphs.size(); ++i) {
    TVarAnchorSet& stored = *scratch.fItems[i];
    // The set may have been dropped together with its master, or may still exist with other
    // layers; forcing it covers both cases before the stored layers are put in.
    TVarAnchorSet* set = ForceAnchorSet(glyphs[i], stored.AnchorClass(), stored.Mark());
    set->SwapLayers(stored);
  }
}

// ---- clipboard streams -----------------------------------------------------------------

void TGlyphAnchors::SaveToUniversalStream(TStream& aStream, const TGlyphContainer* aGlyph) const {
  TMemoryStream scratch;
  TAnchorContainer* c = ByGlyph(aGlyph);
  // A glyph without anchors is written as a count of 0. Loading that clears the anchors of the
  // target glyph.
  WriteInteger(scratch, c ? c->VarAnchorSetList().Count() : 0);
  if (c) {
    TVariationAxes& axes = fFeatureSet->FontContainer()->VariationAxes();
    for (const auto& set : c->VarAnchorSetList().fItems) {
      WriteUniversalClass(scratch, *set);
      const TVarAnchorLayers& layers = set->AnchorsLayers();
      WriteInteger(scratch, layers.Count());
      for (int i = 0; i < layers.Count(); ++i) {
        TDSLocation location;
        // Layers are identified by their place in the design space and not by a master of this
        // font, so that the reader can find or create the matching master in its own font.
        axes.SetLocation(location, *layers.Items(i).Master());
        location.SaveToStream(scratch);
        layers.Items(i).SaveToUniversalStream(scratch);
      }
    }
  }
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.Size());
}

void TGlyphAnchors::LoadFromUniversalStream(TStream& aStream, TGlyphContainer* aGlyph, double aScale) {
  // The smallest set is 6 bytes: two flags and a layer count of 4, for a cursive set, which has no
  // name.
  const int32_t count = ReadCount(aStream, 6, "anchor set");
  // Sized up front, which is acceptable because ReadCount has already held the count against the
  // bytes left.
  std::vector<TUniversalSet> sets(static_cast<size_t>(count));
  for (TUniversalSet& set : sets) {
    ReadUniversalClass(aStream, set);
    const int32_t layers = ReadCount(aStream, 8, "anchor layer");
    for (int32_t i = 0; i < layers; ++i) {
      TUniversalSet::TLayer layer;
      layer.Location = std::make_unique<TDSLocation>();
      layer.Location->LoadFromStream(aStream);
      layer.Anchors = ReadUniversalAnchors(aStream, aScale);
      set.Layers.push_back(std::move(layer));
    }
  }
  // The whole record is read: now classes and masters may be created.
  DeleteByGlyph(aGlyph);
  // An empty record still replaces the glyph's anchors, by leaving it without any. Returning here
  // avoids creating an empty container.
  if (sets.empty()) return;
  TVarAnchorSetList& list = ForceByGlyph(aGlyph);
  TFontMasters& masters = fFeatureSet->FontContainer()->FontMasters();
  for (TUniversalSet& stored : sets) {
    TAnchorClass* cls = stored.Cursive ? Classes().EntryExitClass() : Classes().ForceClass(stored.ClassName);
    // Two records that resolve to the same class and side end in one set, where the later record
    // overwrites anchors at the same component.
    TVarAnchorSet* set = list.ForceAnchorSet(cls, stored.Mark);
    for (TUniversalSet::TLayer& layer : stored.Layers) {
      TFontMaster* master = masters.ForceByLocation(*layer.Location, false);
      TOTGPOSAnchorList& target = set->AnchorsLayers().ForceMaster(master, false)->Anchors();
      for (int k = 0; k < layer.Anchors->Anchors().Count(); ++k) {
        const TOTGPOSAnchor& a = layer.Anchors->Anchors()[k];
        // Unset anchors are skipped, but k is kept as the component index: if only component 2 is
        // set, it is stored at 2 and does not move up to 0.
        if (a.IsSet()) target.ForceAnchor(k)->Assign(a);
      }
    }
  }
}

void TGlyphAnchors::SaveToUniversalStreamInstance(TStream& aStream, const TGlyphContainer* aGlyph,
                                                  TBaseLayer* aBaseLayer) const {
  TMemoryStream scratch;
  TAnchorContainer* c = ByGlyph(aGlyph);
  WriteInteger(scratch, c ? c->VarAnchorSetList().Count() : 0);
  if (c)
    for (const auto& set : c->VarAnchorSetList().fItems) {
      WriteUniversalClass(scratch, *set);
      // Writes a single layer as it appears at aBaseLayer, with no layer count and no location.
      // Data of this form must therefore be read by LoadFromUniversalStreamInstance.
      set->AnchorsLayers().InstanceNeededEx(*aBaseLayer)->Layer().SaveToUniversalStream(scratch);
    }
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.Size());
}

void TGlyphAnchors::LoadFromUniversalStreamInstance(TStream& aStream, TGlyphContainer* aGlyph, double aScale,
                                                    TBaseLayer* aBaseLayer) {
  const int32_t count = ReadCount(aStream, 6, "anchor set");
  std::vector<TUniversalSet> sets(static_cast<size_t>(count));
  for (TUniversalSet& set : sets) {
    ReadUniversalClass(aStream, set);
    TUniversalSet::TLayer layer;
    layer.Anchors = ReadUniversalAnchors(aStream, aScale);
    set.Layers.push_back(std::move(layer));
  }
  TFontMaster* master = aBaseLayer ? aBaseLayer->MasterOrNull() : nullptr;
  // Raised after the record has been read but before any anchor is touched.
  if (!master) throw FontException("Anchors can only be pasted into a master layer");
  TVarAnchorSetList* existing = nullptr;
  if (FindByGlyph(aGlyph, existing)) {
    // Unlike the full form, this clears just the layer pasted into; anchors of other masters stay.
    // Existing is not used after DeleteByGlyph, which destroys its container.
    existing->DeleteLayer(aBaseLayer);
    if (existing->Count() == 0) DeleteByGlyph(aGlyph);
  }
  if (sets.empty()) return;
  TVarAnchorSetList& list = ForceByGlyph(aGlyph);
  for (TUniversalSet& stored : sets) {
    TAnchorClass* cls = stored.Cursive ? Classes().EntryExitClass() : Classes().ForceClass(stored.ClassName);
    TOTGPOSAnchorList& target = list.ForceAnchorSet(cls, stored.Mark)->AnchorsLayers().ForceMaster(master, false)->Anchors();
    // Front is valid because the read loop above gave each set exactly one layer.
    const TOTGPOSAnchorList& source = stored.Layers.front().Anchors->Anchors();
    for (int k = 0; k < source.Count(); ++k)
      if (source[k].IsSet()) target.ForceAnchor(k)->Assign(source[k]);
  }
}

// ---- auto-attachment and editing -----------------------------------------------------------

void TGlyphAnchors::CopyInto(TOTGPOSAnchor& aSource, TOTGPOSAnchor& aTarget, double aOffsetX, double aOffsetY) {
  // The source is told that another glyph uses it. The target is unlocked before it is written,
  // then takes the source's values, then the offset, and is marked as auto-attached at the end.
  aSource.UsedByOther();
  aTarget.Lock(false);
  aTarget.Assign(aSource);
  aTarget.Move(aOffsetX, aOffsetY);
  aTarget.AutoAttached();
}

void TGlyphAnchors::AssignKnownBaseMarks(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo,
                                         int aComponentIndex, double aOffsetX, double aOffsetY, TFontMaster* aMaster) {
  TAnchorContainer* from = ByGlyph(aGlyphFrom);
  if (!from) return;
  TFontMaster* master = MasterOrDefault(aMaster);
  // Collected before any anchor is forced: if both glyphs are the same, ForceAnchor may add to the
  // list being walked and break the iteration. The pointers stay good, as the sets are owned one
  // by one.
  std::vector<TVarAnchorSet*> bases;
  for (const auto& s : from->VarAnchorSetList().fItems)
    if (s->AnchorType() == TAnchorType::atBase) bases.push_back(s.get());
  for (TVarAnchorSet* set : bases) {
    const std::unique_ptr<TVarAnchorLayerInstance> instance = set->AnchorsLayers().InstanceNeededEx(*master);
    TOTGPOSAnchorList& source = instance->Anchors();
    for (int i = 0; i < source.Count(); ++i) {
      if (!source[i].IsSet()) continue;
      // Components of the source follow each other from aComponentIndex on: with aComponentIndex
      // 1, the source anchors 0 and 1 become 1 and 2 of the target.
      TOTGPOSAnchor* target = ForceAnchor(aGlyphTo, set->AnchorClass(), false, aComponentIndex + i, master);
      CopyInto(source[i], *target, aOffsetX, aOffsetY);
    }
  }
}

void TGlyphAnchors::AssignKnownCursive(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo, double aOffsetX,
                                       double aOffsetY, TFontMaster* aLayer, bool aEntry) {
  TVarAnchorSet* set = aEntry ? FindAnchorSetEntry(aGlyphFrom) : FindAnchorSetExit(aGlyphFrom);
  if (!set) return;
  TFontMaster* master = MasterOrDefault(aLayer);
  const std::unique_ptr<TVarAnchorLayerInstance> instance = set->AnchorsLayers().InstanceNeededEx(*master);
  TOTGPOSAnchor* source = nullptr;
  // Leaves before the target is forced, so a source without a valid anchor does not give the
  // target an empty set.
  if (!instance->Anchors().ValidAnchor(0, source)) return;
  TOTGPOSAnchor* target = aEntry ? ForceEntry(aGlyphTo, master) : ForceExit(aGlyphTo, master);
  CopyInto(*source, *target, aOffsetX, aOffsetY);
}

void TGlyphAnchors::AssignKnownCursiveEntry(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo,
                                            double aOffsetX, double aOffsetY, TFontMaster* aLayer) {
  AssignKnownCursive(aGlyphFrom, aGlyphTo, aOffsetX, aOffsetY, aLayer, true);
}

void TGlyphAnchors::AssignKnownCursiveExit(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo,
                                           double aOffsetX, double aOffsetY, TFontMaster* aLayer) {
  AssignKnownCursive(aGlyphFrom, aGlyphTo, aOffsetX, aOffsetY, aLayer, false);
}

void TGlyphAnchors::AssignKnownMarkMarksCool(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo,
                                             const TAnchorClass* aAnchorClass, int aComponentIndex,
                                             const std::vector<TFontMaster*>& aMasters) {
  // The work is done per master, since the distance between mark and base differs from one to the
  // next. A master lacking either anchor is skipped and the others still run.
  for (TFontMaster* master : aMasters) {
    const auto mark = InstanceNeededEx(aGlyphFrom, aAnchorClass, true, master);
    const auto base = InstanceNeededEx(aGlyphTo, aAnchorClass, false, master);
    TOTGPOSAnchor* markAnchor = nullptr;
    TOTGPOSAnchor* baseAnchor = nullptr;
    if (!mark->Anchors().ValidAnchor(0, markAnchor) || !base->Anchors().ValidAnchor(aComponentIndex, baseAnchor))
      continue;
    // Taken by value before anchors are forced below, because the target may be the very component
    // the base anchor describes.
    const TPoint offset = baseAnchor->Diff(*markAnchor);
    TAnchorContainer* from = ByGlyph(aGlyphFrom);
    if (!from) continue;
    std::vector<TVarAnchorSet*> bases;
    for (const auto& s : from->VarAnchorSetList().fItems)
      if (s->AnchorType() == TAnchorType::atBase) bases.push_back(s.get());
    for (TVarAnchorSet* set : bases) {
      const auto stacked = set->AnchorsLayers().InstanceNeededEx(*master);
      TOTGPOSAnchor* source = nullptr;
      if (!stacked->Anchors().ValidAnchor(0, source)) continue;
      // The mark's own base anchors are carried to the component it sits on, shifted by the
      // attachment offset. A following mark then attaches to the stacked mark and not to the bare
      // base.
      TOTGPOSAnchor* target = ForceAnchor(aGlyphTo, set->AnchorClass(), false, aComponentIndex, master);
      CopyInto(*source, *target, offset.X, offset.Y);
    }
  }
}

TAnchorClass* TGlyphAnchors::GetBestMarkAnchorClass(const TGlyphContainer* aGlyphBase,
                                                    const TGlyphContainer* aGlyphMark) {
  TAnchorContainer* base = aGlyphBase ? ByGlyph(aGlyphBase) : nullptr;
  TAnchorContainer* mark = aGlyphMark ? ByGlyph(aGlyphMark) : nullptr;
  if (!base || !mark) return nullptr;
  // Sets without anchors would otherwise count as shared classes, so both lists are compacted
  // before the comparison. The look-up therefore changes stored data.
  base->VarAnchorSetList().Compact();
  mark->VarAnchorSetList().Compact();
  TAnchorClassRefs shared;
  for (const auto& s : mark->VarAnchorSetList().fItems)
    if (s->AnchorType() == TAnchorType::atMark && base->VarAnchorSetList().FindAnchorSet(s->AnchorClass(), false) &&
        !shared.Contains(s->AnchorClass()))
      shared.Add(s->AnchorClass());
  // Compacting may have left a glyph without sets.
  if (base->VarAnchorSetList().Count() == 0) DeleteByGlyph(aGlyphBase);
  if (mark->VarAnchorSetList().Count() == 0) DeleteByGlyph(aGlyphMark);
  if (shared.Count() == 0) return nullptr;
  // With several shared classes the order of the sets does not decide; the most important one
  // after this sort is returned.
  shared.SortByImportance();
  return shared.Items(0);
}

TMarkAnchorClasses TGlyphAnchors::GetMarkAnchorClassesFallback(const TGlyphContainer* aGlyph) const {
  TMarkAnchorClasses result;
  TAnchorContainer* c = ByGlyph(aGlyph);
  if (!c) return result;
  for (const auto& s : c->VarAnchorSetList().fItems) {
    if (s->AnchorType() != TAnchorType::atBase) continue;
    // Overwritten on each pass until a class with both sides is found. With base sets A and B and
    // a mark set of B, both results are B. If no class has both, the last base class remains and
    // AnchorClassMark keeps its initial value.
    result.AnchorClassBase = s->AnchorClass();
    if (c->VarAnchorSetList().FindAnchorSet(s->AnchorClass(), true)) {
      result.AnchorClassMark = s->AnchorClass();
      break;
    }
  }
  return result;
}

void TGlyphAnchors::LockAnchors(const TGlyphContainer* aGlyph, bool aLock) {
  if (TAnchorContainer* c = ByGlyph(aGlyph))
    for (auto& s : c->VarAnchorSetList().fItems) s->AnchorsLayers().LockAnchors(aLock);
}

void TGlyphAnchors::RemoveInheritedAnchors(const TGlyphContainer* aGlyph) {
  TAnchorContainer* c = ByGlyph(aGlyph);
  if (!c) return;
  for (auto& s : c->VarAnchorSetList().fItems) s->AnchorsLayers().RemoveInheritedAnchors();
  // Sets that held nothing but inherited anchors are empty now; they go, and the container with
  // them if no set is left.
  c->VarAnchorSetList().Compact();
  if (c->VarAnchorSetList().Count() == 0) DeleteByGlyph(aGlyph);
}

void TGlyphAnchors::TransMatrix(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer, const TCM& aMatrix) {
  TAnchorContainer* c = ByGlyph(aGlyph);
  if (!c) return;
  // For a glyph with auto-attachment whose linked metrics have been processed, the matrix is asked
  // to act on inherited anchors only; in other cases it applies to the whole list.
  const bool inheritedOnly =
      aGlyph->AutoAttach() && aGlyph->States().Contains(TGlyphContainerState::gsProcessedLinkedMetrics);
  for (auto& s : c->VarAnchorSetList().fItems)
    if (TVarAnchorLayerPrimary* layer = s->AnchorsLayers().FindByLayer(LayerOrDefault(aLayer)))
      layer->Anchors().TransMatrix(aMatrix, inheritedOnly);
}

bool TGlyphAnchors::AnchorsInRectangle(const TBaseGlyphLayer& aGlyphLayer, const TRect& aRect,
                                       TAnchorSelection* aAnchors) const {
  // Cleared before the early returns, so the caller is not left with an old selection when the
  // glyph has no anchors.
  if (aAnchors) aAnchors->Clear();
  TBaseLayer* base = aGlyphLayer.GetBaseLayer();
  TAnchorContainer* c = base ? ByGlyph(GlyphOfLayer(aGlyphLayer)) : nullptr;
  if (!c) return false;
  // The rectangle may be dragged from any corner: Left 300 and Right 100 give the range 100 to
  // 300. Anchors lying on the border count as inside.
  const int32_t left = std::min(aRect.Left, aRect.Right), right = std::max(aRect.Left, aRect.Right);
  const int32_t top = std::min(aRect.Top, aRect.Bottom), bottom = std::max(aRect.Top, aRect.Bottom);
  bool found = false;
  for (const auto& s : c->VarAnchorSetList().fItems) {
    // Uses an instance, so anchors are found on a layer for which none are stored as well.
    const auto instance = s->AnchorsLayers().InstanceNeededEx(*base);
    const TOTGPOSAnchorList& anchors = instance->Anchors();
    for (int i = 0; i < anchors.Count(); ++i) {
      const TOTGPOSAnchor& a = anchors[i];
      if (!a.IsSet() || a.XCoord() < left || a.XCoord() > right || a.YCoord() < top || a.YCoord() > bottom) continue;
      found = true;
      // Without a selection to fill, the caller wants a yes or no, and the first hit settles it.
      if (!aAnchors) return true;
      aAnchors->AddSelection(s->AnchorClass()->Id(), s->Mark(), i);
    }
  }
  return found;
}

void TGlyphAnchors::ValidateSelection(const TGlyphContainer* aGlyph, TAnchorSelection& aSelection,
                                      const TBaseLayer* aLayer) const {
  // Backwards, because Remove shortens the selection. The item is a copy, so it stays intact while
  // its original is being removed.
  for (int i = aSelection.Count() - 1; i >= 0; --i) {
    const TAnchorSelectionItem item = aSelection[i];
    if (!TOTGPOSAnchor::IsSet(FindAnchor(aGlyph, item.AnchorClassIndex, item.Mark, item.ComponentIndex, aLayer)))
      aSelection.Remove(item);
  }
}

}  // namespace vc
