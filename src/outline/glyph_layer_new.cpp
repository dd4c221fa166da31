/*
 * Implements a glyph's layer and its kinds: an outline with metrics and path decorations, a
 * background layer made when first asked for, and rarely needed parts kept in fParts. The common
 * class does the flattening, the exchange with the background, the compatibility findings and the
 * stream forms; the kinds differ in their base layer, in whose selection they use and in what they
 * tell the owning stack after a change. A master's anchors live in the font's glyph-anchor store,
 * so they are looked up by glyph and master. Stream sections carry no names, so each save and load
 * pair must keep one order.
 */
#include "outline/glyph_layer_new.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "geometry/composite_member.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "variation/font_master.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Six offsets of four bytes each; it is also the position of the first section.
constexpr int64_t kOffsetTableSize = 24;

// The project form of an outline without elements and instructions
// (TOutlineBase::PreciseSaveToStreamEx): an element count of 0 and an
// instruction length of 0.
constexpr uint8_t kEmptyOutlineRecord[8] = {};

// Looks ahead and puts the position back, so the stream must allow seeking. With fewer than eight
// bytes left the answer is false, and the normal reader deals with them.
bool IsEmptyOutlineRecordNext(TStream& aStream) {
  if (aStream.Remaining() < int64_t(sizeof kEmptyOutlineRecord)) return false;
  uint8_t bytes[sizeof kEmptyOutlineRecord];
  const int64_t position = aStream.Position();
  aStream.ReadBuffer(bytes, sizeof bytes);
  aStream.SetPosition(position);
  return std::equal(std::begin(bytes), std::end(bytes), std::begin(kEmptyOutlineRecord));
}

// The layer's glyph and the font's glyph-anchor store; both null outside a
// font.
struct TAnchorStore {
  TGlyphContainer* Glyph = nullptr;
  TGlyphAnchors* Anchors = nullptr;
};
TAnchorStore AnchorStoreOf(const TBaseGlyphLayer& aLayer) {
  TAnchorStore store;
  store.Glyph = dynamic_cast<TGlyphContainer*>(aLayer.LayerGlyph());
  TFontContainer* font = store.Glyph ? store.Glyph->FontContainer() : nullptr;
  // Glyph is dropped when there is no font, so callers need to test Anchors only.
  if (font) store.Anchors = &font->FeatureSet().Anchors();
  else store.Glyph = nullptr;
  return store;
}

void EmptyAnchorSets(TVarAnchorSetList& aList) {
  for (int i = aList.Count() - 1; i >= 0; --i) aList.Delete(i);
}

// For each set of aSource holding anchors of aMaster: the set aForceSet
// gives for its class and side has its anchors of aMaster replaced by
// copies, in index order.
template <class F>
void CopyMasterAnchors(const TVarAnchorSetList& aSource, TFontMaster* aMaster, const F& aForceSet) {
  if (!aMaster) return;
  for (int i = 0; i < aSource.Count(); ++i) {
    const TVarAnchorSet& set = aSource.Items(i);
    const TVarAnchorLayerPrimary* from = set.AnchorsLayers().FindByLayer(aMaster);
    if (!from) continue;
    TVarAnchorSet* target = aForceSet(set.AnchorClass(), set.Mark());
    TOTGPOSAnchorList& to = target->AnchorsLayers().ForceMaster(aMaster, false)->Anchors();
    // aForceSet has to give sets of another list than aSource; on the same set this Clear would
    // remove the anchors about to be copied.
    to.Clear();
    const TOTGPOSAnchorList& anchors = from->Anchors();
    for (int k = 0; k < anchors.Count(); ++k) to.ForceAnchor(k)->Assign(anchors[k]);
  }
}

// A helper-anchor record into aAnchors; outside a font only an empty record
// can be taken (FontException otherwise).
void ReadHelperAnchorRecord(TStream& aStream, TVarAnchorSetList& aAnchors, const TAnchorStore& aStore) {
  if (aStore.Anchors) {
    TGlyphLayers::LoadHelperLayerAnchors(aStream, aAnchors, *aStore.Anchors);
    return;
  }
  const int32_t count = ReadInt32(aStream);
  if (count < 0) throw EReadException(Format("The anchor set count %d is negative", {count}));
  if (count > 0) throw FontException("Helper layer anchors cannot be read without the font's glyph anchors");
}

}  // namespace

// ---------------------------------------------------------------- TGlyphLayerNew

TGlyphLayerNew::TGlyphLayerNew(ILayerStack* aOwner, TGlyphLayerKind aKind, TFontMaster* aMaster)
    : TBaseGlyphLayer(aOwner), fLayerKind(aKind), fMasterRef(aMaster) {}

TGlyphLayerNew::~TGlyphLayerNew() {
  // A notification may unregister others: take the list first.
  if (fParts) {
    auto notifications = std::move(fParts->FreeNotifyList);
    fParts->FreeNotifyList.clear();
    // The last registered is called first. The derived part of the layer is already destroyed
    // here, so a callback may use the reference as a key but not for what the layer's kind adds.
    for (auto it = notifications.rbegin(); it != notifications.rend(); ++it) it->second(*this);
  }
  fBackgroundLayer.reset();
}

void TGlyphLayerNew::LoadPathDecorationsFromStream(TStream& aStream) {
  // Most records hold none: parts made for the read go again when it
  // brought no decoration (or failed).
  const bool made = fParts != nullptr;
  TLayerParts& parts = MakeParts();
  try {
    parts.PathDecorations.LoadFromStream(aStream, Font(), this, {});
  } catch (...) {
    if (!made) fParts.reset();
    throw;
  }
  if (!made && parts.PathDecorations.Count() == 0) fParts.reset();
}

// A master layer per glyph and master of a font, from the small-block
// allocator: it stays within that allocator's 160-byte size class.
static_assert(sizeof(TGlyphLayerMaster) <= 160, "a master layer fits 160 bytes");

const TPathDecorations& TGlyphLayerNew::NoPathDecorations() {
  static const TPathDecorations none;
  return none;
}

// A key registers once: a second call with the same key keeps the first callback and drops the new
// one.
void TGlyphLayerNew::RegisterFreeNotify(const void* aKey, TGlyphLayerFreeNotify aNotify) {
  auto& list = MakeParts().FreeNotifyList;
  for (const auto& n : list)
    if (n.first == aKey) return;
  list.emplace_back(aKey, std::move(aNotify));
}

void TGlyphLayerNew::UnregisterFreeNotify(const void* aKey) {
  if (!fParts) return;
  auto& list = fParts->FreeNotifyList;
  auto it = std::find_if(list.begin(), list.end(), [aKey](const auto& n) { return n.first == aKey; });
  if (it != list.end()) list.erase(it);
}

IComponentFont* TGlyphLayerNew::Font() const {
  IComponentGlyph* g = LayerGlyph();
  return g ? g->ComponentFont() : nullptr;
}

bool TGlyphLayerNew::InFont() const { return Owner() && LayerGlyph() && Font(); }

// The order matters. Decorations are resolved while the copied list still matches the layer's own
// elements. Components follow, since their decomposition can bring in stroked and mask paths.
// Strokes are expanded before the masks, so that an open stroked path, which the mask step would
// not cut, takes part through the contours of its expansion. The layer stays as it was: its
// elements are copied, and so are the decorations, which the decomposer may change.
void TGlyphLayerNew::FlattenInto(TOutlineElements& aWork) {
  for (const auto& e : Outline().Elements()) CopyElementInto(aWork, *e);
  if (PathDecorations().Count() > 0) {
    TPathDecorations decorations;
    decorations.Assign(PathDecorations());
    DecomposePathDecorations(*this, aWork, decorations);
  }
  DecomposeComponentsIn(aWork, [](const TOutlineElement&) { return true; });
  ExpandStrokesIn(aWork, nullptr, nullptr);
  DeleteStrokedPathsIn(aWork);
  ApplyOrderBasedMaskSubtractionIn(aWork, 0, false, true);
}

std::unique_ptr<TOutlineElements> TGlyphLayerNew::FlattenedElements() {
  if (!InFont() || !NeedsFlattening(Outline().Elements(), &PathDecorations())) return nullptr;
  auto work = std::make_unique<TOutlineElements>(&Outline());
  FlattenInto(*work);
  return work;
}

std::unique_ptr<TGlyphLayerTemp> TGlyphLayerNew::BuildFlattenedTemp() {
  if (!InFont()) return nullptr;
  TBaseLayer* base = GetBaseLayer();
  // The location falls back from the base layer to the default master, and stays the empty tuple
  // when neither exists.
  TVarTuple location;
  if (base) {
    location.Assign(base->Tuple());
  } else if (auto* glyph = dynamic_cast<TGlyphContainer*>(LayerGlyph());
             glyph && glyph->FontContainer() && glyph->FontContainer()->FontMasters().DefaultMaster()) {
    location.Assign(glyph->FontContainer()->FontMasters().DefaultMaster()->Tuple());
  }
  TFontMaster* hint = base ? base->MasterOrNull() : nullptr;
  auto temp = std::make_unique<TGlyphLayerTemp>(Owner(), location, hint);
  temp->Outline().Assign(Outline());
  TOutlineElements work(&Outline());
  FlattenInto(work);
  temp->Outline().Elements().TakeOver(work);
  return temp;
}

void TGlyphLayerNew::HelperOutlineChanged() {
  InvalidateSelectionBoundingBoxes();
  InvalidateValidationIssues();
  DoStateChange({TLayerState::lsOutlineChanged}, {});
  if (Owner()) Owner()->StackChanged();
}

// ---------------------------------------------------------------- background

TGlyphLayerNew* TGlyphLayerNew::Background() {
  // A background has no background of its own; without this test each one could be asked to make
  // another. Callers must expect null from a background layer.
  if (dynamic_cast<TBackgroundLayer*>(this)) return nullptr;
  if (!fBackgroundLayer) fBackgroundLayer = std::make_unique<TBackgroundLayer>(Owner(), fMasterRef);
  return fBackgroundLayer.get();
}

void TGlyphLayerNew::ClearBackground() {
  if (!fBackgroundLayer) return;
  fBackgroundLayer->Outline().Clear();
  EmptyAnchorSets(fBackgroundLayer->Anchors());
}

void TGlyphLayerNew::CopyToBackground(bool aAdd) {
  TGlyphLayerNew* background = Background();
  if (!background) return;
  TOutlineElements& target = background->Outline().Elements();
  if (!aAdd) background->Outline().Clear();
  // With a selection only the selected elements are copied, and the background's anchors stay as
  // they are, even when aAdd is false and its outline was cleared.
  const TElementSelection& selection = GetSelection().ElementSelection();
  const TOutlineElements& source = Outline().Elements();
  if (selection.Count() == 0) {
    target.AddElements(source);
  } else {
    for (const TElementSelectionItem& item : selection.Items()) target.AddElement(*source[item.ElementIndex]);
  }
  if (selection.Count() == 0) CopyMainAnchorsToBackground(!aAdd);
}

void TGlyphLayerNew::SwapWithBackground() {
  TGlyphLayerNew* background = Background();
  if (!background) return;
  Main().SwapOutline(background->Main());
  SwapMainAnchorsWithHelperLayer(fBackgroundLayer.get());
  // The selected indexes belong to the outline that has just left, so they are dropped before the
  // change is announced.
  GetSelection().Clear();
  OutlineChanged(this);
}

void TGlyphLayerNew::CopyMainAnchorsToBackground(bool aClear) {
  // Called for its effect: it makes the background if needed. On a background layer
  // fBackgroundLayer stays null, and the copy below returns at once.
  Background();
  CopyMainAnchorsToHelperLayer(fBackgroundLayer.get(), aClear);
}

void TGlyphLayerNew::CopyMainAnchorsToHelperLayer(TGlyphLayerDesignHelper* aHelper, bool aClear) {
  if (!aHelper) return;
  TVarAnchorSetList& helper = aHelper->Anchors();
  // Cleared before the glyph's anchors are looked up, so a glyph without anchors leaves the helper
  // empty rather than with old ones; the swap depends on this.
  if (aClear) EmptyAnchorSets(helper);
  const TAnchorStore store = AnchorStoreOf(*this);
  TVarAnchorSetList* glyphSets = nullptr;
  if (!store.Anchors || !store.Anchors->FindByGlyph(store.Glyph, glyphSets)) return;
  helper.SetFeatureSet(store.Anchors->FeatureSet());
  CopyMasterAnchors(*glyphSets, fMasterRef,
                    [&](TAnchorClass* aClass, bool aMark) { return helper.ForceAnchorSet(aClass, aMark); });
}

void TGlyphLayerNew::SwapMainAnchorsWithHelperLayer(TGlyphLayerDesignHelper* aHelper) {
  // Only a master layer's anchors are the glyph's: a helper or smart layer
  // of the same master exchanging them too would pass them on.
  if (!aHelper || !fMasterRef || !AsLayerMaster()) return;
  const TAnchorStore store = AnchorStoreOf(*this);
  if (!store.Anchors) return;
  // What the helper holds for this master, aside.
  TVarAnchorSetList saved(store.Anchors->FeatureSet());
  CopyMasterAnchors(aHelper->Anchors(), fMasterRef,
                    [&](TAnchorClass* aClass, bool aMark) { return saved.ForceAnchorSet(aClass, aMark); });
  // With class A on the glyph and class B on the helper: saved holds B, the helper is emptied and
  // gets A, the glyph loses A for this master and then gets B.
  CopyMainAnchorsToHelperLayer(aHelper, true);
  TVarAnchorSetList* glyphSets = nullptr;
  // CopyMasterAnchors touches only classes found in its source, so without this deletion a class
  // that the helper lacks would stay on the glyph.
  if (store.Anchors->FindByGlyph(store.Glyph, glyphSets)) glyphSets->DeleteMaster(fMasterRef);
  CopyMasterAnchors(saved, fMasterRef, [&](TAnchorClass* aClass, bool aMark) {
    return store.Anchors->ForceAnchorSet(store.Glyph, aClass, aMark);
  });
}

void TGlyphLayerNew::ApplyPathDecorations() {
  const int32_t before = PathDecorations().Count();
  if (before == 0) return;
  // Works on the layer's own elements and decorations, where FlattenInto uses copies. An unchanged
  // count afterwards is taken to mean that nothing was resolved, and then no change is announced.
  DecomposePathDecorations(*this, Outline().Elements(), fParts->PathDecorations);
  if (fParts->PathDecorations.Count() != before) Outline().Changed();
}

void TGlyphLayerNew::DecomposeComponentsMarkedForDeletion() {
  Outline().DecomposeComponentsMarkedForDeletion();
  // Decomposition can renumber the elements, so selected indexes would point at others. Only a
  // selection that already exists is cleared; none is made for this.
  if (TGlyphLayerSelection* selection = OwnSelectionIfMade()) selection->ClearElementSelection();
  if (TGlyphLayerNew* background = Background()) background->Outline().DecomposeComponentsMarkedForDeletion();
}

// ---------------------------------------------------------------- compatibility

void TGlyphLayerNew::MakeCompatible(TGlyphLayerNew* aMain) {
  if (!aMain && Owner()) aMain = dynamic_cast<TGlyphLayerNew*>(Owner()->DefaultMasterGlyphLayer());
  if (!aMain || aMain == this) return;
  Outline().Elements().PerformMakeCompatible(aMain->Outline().Elements());
}

TInterpolationIssues TGlyphLayerNew::CompatibilityIssues() {
  // The stack refreshes the findings first; a layer without parts then has none, because
  // CalcCompatibilityIssues makes parts as soon as there is a finding.
  if (Owner()) Owner()->UpdateCompatibilityIssues();
  return fParts ? fParts->CompatibilityIssues : TInterpolationIssues{};
}

TInterpolationIssuesExtended TGlyphLayerNew::CompatibilityIssuesExtended() {
  if (Owner()) Owner()->UpdateCompatibilityIssuesExtended();
  return fParts ? fParts->CompatibilityIssuesExtended : TInterpolationIssuesExtended{};
}

TInterpolationIssues TGlyphLayerNew::CalcCompatibilityIssues(TGlyphLayerNew* aDefaultMaster) {
  TInterpolationIssues issues;
  if (!aDefaultMaster)
    issues = {TLayerCompatibilityIssue::lciOutlines};
  else if (aDefaultMaster != this)
    issues = Outline().Compatible(aDefaultMaster->Outline());
  // The part is made only for a layer with findings.
  if (fParts || !issues.Empty()) MakeParts().CompatibilityIssues = issues;
  return issues;
}

TInterpolationIssuesExtended TGlyphLayerNew::CalcCompatibilityIssuesExtended(TGlyphLayerNew* aDefaultMaster) {
  TInterpolationIssuesExtended issues;
  // Outlines already found not to match get no extended comparison; the result stays empty.
  if (!CompatibilityIssues().Contains(TLayerCompatibilityIssue::lciOutlines) && aDefaultMaster &&
      aDefaultMaster != this)
    issues = Outline().CompatibleEx(aDefaultMaster->Outline());
  if (fParts || !issues.Empty()) MakeParts().CompatibilityIssuesExtended = issues;
  return issues;
}

bool TGlyphLayerNew::CompatibleOutlines() {
  using I = TLayerCompatibilityIssue;
  // The product of two sets below is their intersection, so a layer whose findings are all outside
  // these four still counts as compatible.
  const TInterpolationIssues blocking{I::lciOutlines, I::lciOutlineContourFlavour, I::lciOutlineNodeType,
                                      I::lciOutlineGlyphMatrix};
  return (CompatibilityIssues() * blocking).Empty();
}

// ---------------------------------------------------------------- streams

void TGlyphLayerNew::SaveToStreamVL14(TStream& aStream) {
  // Built in memory first, so an exception while a section is being saved leaves aStream without a
  // partial record.
  TMemoryStream buffer;
  SaveTagToStream(buffer);
  Outline().PreciseSaveToStreamEx(buffer);
  // A layer that never had a background writes the record of an empty
  // one without making it.
  if (fBackgroundLayer)
    fBackgroundLayer->Outline().PreciseSaveToStreamEx(buffer);
  else
    buffer.WriteBuffer(kEmptyOutlineRecord, sizeof kEmptyOutlineRecord);
  Metrics().SaveToStreamVL14(buffer);
  PathDecorations().SaveToStream(buffer, this);
  aStream.WriteBuffer(buffer.Bytes().data(), static_cast<int64_t>(buffer.Bytes().size()));
}

void TGlyphLayerNew::LoadFromStreamVL14(TStream& aStream, int32_t aVersion) {
  // The read order must be that of SaveToStreamVL14. Older versions lack sections: version 9 goes
  // from the outline straight to the metrics, and version 12 has a background but no decorations.
  // SaveToStreamVL14 writes no version, so aVersion has to be right or later reads start at the
  // wrong byte.
  LoadTagFromStream(aStream);
  Outline().PreciseLoadFromStreamEx(aStream, static_cast<uint32_t>(aVersion));
  ClearOwnSelection();
  if (aVersion > 9) {
    // An empty background record read into a layer without background
    // would only make a fresh one: it is skipped, and the background made
    // when first asked for.
    if (!fBackgroundLayer && IsEmptyOutlineRecordNext(aStream))
      aStream.Seek(sizeof kEmptyOutlineRecord, TSeekOrigin::soCurrent);
    else
      Background()->Outline().PreciseLoadFromStreamEx(aStream, static_cast<uint32_t>(aVersion));
  }
  Metrics().LoadFromStreamVL14(aStream, aVersion);
  if (aVersion > 13) LoadPathDecorationsFromStream(aStream);
}

void TGlyphLayerNew::SaveToStreamVL14Universal(TStream& aStream) {
  TMemoryStream buffer;
  SaveTagToStream(buffer);
  Outline().SaveToUniversalStream(buffer);
  Background()->Outline().SaveToUniversalStream(buffer);
  Metrics().SaveToStreamVL14(buffer);
  PathDecorations().SaveToStream(buffer, this);
  aStream.WriteBuffer(buffer.Bytes().data(), static_cast<int64_t>(buffer.Bytes().size()));
}

void TGlyphLayerNew::LoadFromStreamVL14Universal(TStream& aStream, int32_t aVersion, double aScale) {
  LoadTagFromStream(aStream);
  Outline().LoadFromUniversalStream(aStream, aScale);
  ClearOwnSelection();
  if (aVersion > 9) Background()->Outline().LoadFromUniversalStream(aStream, aScale);
  Metrics().LoadFromStreamVL14(aStream, aVersion);
  if (aVersion > 13) LoadPathDecorationsFromStream(aStream);
}

void TGlyphLayerNew::SaveToUniversalStream(TStream& aStream) {
  TMemoryStream buffer;
  // Zeros hold the place of the offset table until the positions of the sections are known.
  // Offsets count from the start of this buffer, so the record can be placed anywhere in aStream.
  for (int i = 0; i < 6; ++i) WriteInt32(buffer, 0);
  int64_t offsets[6];
  offsets[0] = buffer.GetPosition();
  SaveTagToStream(buffer);
  offsets[1] = buffer.GetPosition();
  Outline().SaveToUniversalStream(buffer);
  // Without composites both outline offsets point to the same bytes: with a tag of 10 bytes the
  // table starts 24, 34, 34. A reader asking for the decomposed form then needs no special case.
  offsets[2] = offsets[1];
  if (Outline().HasComposites()) {
    offsets[2] = buffer.GetPosition();
    TOutlineBase decomposed(this);
    Outline().Elements().Decompose(decomposed.Elements());
    decomposed.SaveToUniversalStream(buffer);
  }
  offsets[3] = buffer.GetPosition();
  // On a background layer this makes nothing; the section is then empty, its offset equals that of
  // the metrics, and the loader skips it.
  Background();
  if (fBackgroundLayer) {
    fBackgroundLayer->Outline().SaveToUniversalStream(buffer);
    TGlyphLayers::SaveHelperLayerAnchors(buffer, fBackgroundLayer->Anchors());
  }
  offsets[4] = buffer.GetPosition();
  Metrics().SaveToUniversalStream(buffer);
  offsets[5] = buffer.GetPosition();
  PathDecorations().SaveToStream(buffer, this);
  const int64_t end = buffer.GetPosition();
  buffer.SetPosition(0);
  for (int64_t o : offsets) WriteCardinal(buffer, o);
  buffer.SetPosition(end);
  aStream.WriteBuffer(buffer.Bytes().data(), static_cast<int64_t>(buffer.Bytes().size()));
}

void TGlyphLayerNew::LoadFromUniversalStream(TStream& aStream, int64_t aRecordEnd, bool aSameFont, double aScale,
                                             TGlyphPropertyFlags aGlyphPropertyFlags,
                                             TMetricsPropertyFlags aMetricsPropertyFlags) {
  // The record is read from a copy of its own bytes, so no section can
  // reach outside it.
  const int64_t start = aStream.GetPosition();
  const int64_t size = aRecordEnd - start;
  // A shorter size, also a negative one from an aRecordEnd before start, is refused before it
  // becomes a vector length.
  if (size < kOffsetTableSize) throw EReadException("The layer record is shorter than its offset table");
  aStream.CheckRemaining(size);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  aStream.ReadBuffer(bytes.data(), size);
  TBytesStream record(std::move(bytes));

  uint32_t offsets[6];
  for (uint32_t& o : offsets) o = ReadCardinal(record);
  const uint32_t tag = offsets[0], outline = offsets[1], decomposed = offsets[2], background = offsets[3],
                 metrics = offsets[4], decorations = offsets[5];
  if (tag != kOffsetTableSize) throw EReadException("The layer record's tag section is not where it belongs");
  // The whole table is checked before a section is applied, so a bad offset changes nothing in the
  // layer. Equal neighbours are allowed, as a shared outline or an empty background gives them.
  uint32_t previous = tag;
  for (int i = 1; i < 6; ++i) {
    // Zero in the last place stands for a record without decorations.
    if (offsets[i] == 0 && i == 5) continue;
    if (offsets[i] < previous || offsets[i] > size)
      throw EReadException("A section of the layer record lies outside it or out of order");
    previous = offsets[i];
  }

  using GP = TGlyphPropertyFlag;
  if (aGlyphPropertyFlags.Contains(GP::gpNoteTagExport)) {
    record.SetPosition(tag);
    // A tag given by index is looked up by its colour in this stack's own tags, since the same
    // index may stand for another colour there.
    TTagSettings* tags = Owner() ? Owner()->StackTags() : nullptr;
    TTagObject read(tags);
    read.LoadFromStream(record);
    if (read.TagType() == TTagType::ttIndex && tags)
      TagObject().SetTagIndex(tags->ForceColor(read.TagColor()));
    else
      AssignTag(read);
  }
  if (aGlyphPropertyFlags.Contains(GP::gpOutline)) {
    record.SetPosition(aGlyphPropertyFlags.Contains(GP::gpOutlineDecomposed) ? decomposed : outline);
    Outline().LoadFromUniversalStream(record, aScale);
    if (!aSameFont) Outline().RemoveHintingData();
    ClearOwnSelection();
  }
  if (aGlyphPropertyFlags.Contains(GP::gpBackground) && background < metrics) {
    record.SetPosition(background);
    TGlyphLayerNew* b = Background();
    if (b) {
      b->Outline().LoadFromUniversalStream(record, aScale);
      if (!aSameFont) b->Outline().RemoveHintingData();
      // Bytes left before the metrics are the helper anchors; a record whose background ends at
      // the metrics has none and leaves the background's anchors unchanged.
      if (record.GetPosition() < metrics) ReadHelperAnchorRecord(record, fBackgroundLayer->Anchors(), AnchorStoreOf(*this));
    }
  }
  // Set explicitly, because the sections before may have been skipped. The metrics are read
  // whatever the flags say; the flags are passed on to their reader.
  record.SetPosition(metrics);
  Metrics().LoadFromUniversalStream(record, aScale, aGlyphPropertyFlags, aMetricsPropertyFlags);
  if (aGlyphPropertyFlags.Contains(GP::gpPathDecorations) && decorations > 0) {
    record.SetPosition(decorations);
    LoadPathDecorationsFromStream(record);
  }
}

void TGlyphLayerNew::SaveBackgroundToStream(TStream& aStream) const {
  TMemoryStream buffer;
  WriteBoolean(buffer, fBackgroundLayer != nullptr);
  if (fBackgroundLayer) {
    fBackgroundLayer->Outline().PreciseSaveToStreamEx(buffer);
    TGlyphLayers::SaveHelperLayerAnchors(buffer, fBackgroundLayer->Anchors());
  }
  aStream.WriteBuffer(buffer.Bytes().data(), static_cast<int64_t>(buffer.Bytes().size()));
}

void TGlyphLayerNew::LoadBackgroundFromStream(TStream& aStream) {
  // A record of a layer without background stands for an empty one, as
  // the layer streams write it.
  if (!ReadBoolean(aStream)) {
    ClearBackground();
    return;
  }
  // The outline is read aside and the anchor sets (which their reader
  // takes over only when whole) after it, so a damaged record changes
  // nothing. The scratch layer reaches the glyph and font through this
  // layer's stack, so that components can be read into it.
  TBackgroundLayer scratch(Owner(), fMasterRef);
  scratch.Outline().PreciseLoadFromStreamEx(aStream, 27);
  TGlyphLayerNew* background = Background();
  // A background layer has no background to fill, but its record is still read, into the scratch
  // layer, to bring the stream past it.
  TVarAnchorSetList& anchors = background ? fBackgroundLayer->Anchors() : scratch.Anchors();
  ReadHelperAnchorRecord(aStream, anchors, AnchorStoreOf(*this));
  if (!background) return;
  background->Main().SwapOutline(scratch.Main());
  background->Outline().Changed();
}

void TGlyphLayerNew::SaveMaskFlagsToStream(TStream& aStream) const { Outline().Elements().SaveMaskFlagsToStream(aStream); }
void TGlyphLayerNew::LoadMaskFlagsFromStream(TStream& aStream) { Outline().Elements().LoadMaskFlagsFromStream(aStream); }
void TGlyphLayerNew::SaveStrokeAttrsToStream(TStream& aStream) const {
  Outline().Elements().SaveStrokeAttrsToStream(aStream);
}
void TGlyphLayerNew::LoadStrokeAttrsFromStream(TStream& aStream) {
  Outline().Elements().LoadStrokeAttrsFromStream(aStream);
}

// ---------------------------------------------------------------- kinds

TGlyphLayerMaster::TGlyphLayerMaster(ILayerStack* aOwner, TFontMaster* aMaster)
    : TGlyphLayerNew(aOwner, TGlyphLayerKind::glkMaster, aMaster) {}

TBaseLayer* TGlyphLayerMaster::GetBaseLayer() const { return fMasterRef; }

void TGlyphLayerMaster::OutlineChanged(TObjectEx* Sender) {
  // The stack's instance is invalidated only when the outline itself reports the change and
  // lsInterpolating is not set, so writing interpolated results does not outdate the instance.
  if (Sender == &Outline() && !States().Contains(TLayerState::lsInterpolating) && Owner())
    Owner()->InvalidateInstance();
  HelperOutlineChanged();
}

// Uses the outline flag, so whoever listens for outline changes also hears of metrics changes.
void TGlyphLayerMaster::MetricsChanged() { DoStateChange({TLayerState::lsOutlineChanged}, {}); }

void TGlyphLayerMaster::SelectionChanged() {
  // A layer with compatible outlines can share its selection with the other layers, so the boxes
  // of all of them are dropped; an incompatible one has only its own to renew.
  if (!Owner() || CompatibilityIssues().Contains(TLayerCompatibilityIssue::lciOutlines))
    InvalidateSelectionBoundingBoxes();
  else
    Owner()->InvalidateAllSelectionBoxes();
  DoStateChange({TLayerState::lsSelectionChanged}, {});
}

TGlyphLayerSelection& TGlyphLayerMaster::GetSelection() {
  // Compatible layers use one selection, the one kept by the default master's layer, so the
  // returned reference can belong to another layer. OwnSelection is called there rather than
  // GetSelection, which on that layer would call itself without end.
  if (Owner() && Owner()->CompatibleLayers())
    if (TBaseGlyphLayer* main = Owner()->DefaultMasterGlyphLayer()) return main->OwnSelection();
  return OwnSelection();
}

// The base layer is an interpolated location owned here, and fMasterRef starts null; the anchor
// copies, which go by fMasterRef, therefore copy nothing for this kind. The kind passed on is
// glkMaster, so the kind value does not tell this layer from a master's.
TGlyphLayerIntermediate::TGlyphLayerIntermediate(ILayerStack* aOwner, const TVarTuple& aTuple,
                                                 TFontMaster* aMasterHint)
    : TGlyphLayerNew(aOwner, TGlyphLayerKind::glkMaster, nullptr),
      fLayer(std::make_unique<TLayerInterpolated>(aTuple)) {
  if (aMasterHint) fLayer->SetMasterHint(aMasterHint);
}

TGlyphLayerIntermediate::~TGlyphLayerIntermediate() = default;

TBaseLayer* TGlyphLayerIntermediate::GetBaseLayer() const { return fLayer.get(); }

void TGlyphLayerIntermediate::SelectionChanged() {
  if (Owner())
    Owner()->InvalidateAllSelectionBoxes();
  else
    InvalidateSelectionBoundingBoxes();
  DoStateChange({TLayerState::lsSelectionChanged}, {});
}

TGlyphLayerSelection& TGlyphLayerIntermediate::GetSelection() {
  // Goes to the default master's selection without asking for compatible layers, unlike
  // TGlyphLayerMaster.
  if (Owner())
    if (TBaseGlyphLayer* main = Owner()->DefaultMasterGlyphLayer()) return main->OwnSelection();
  return OwnSelection();
}

// The anchor list starts without a feature set and the master reference starts null, so
// GetBaseLayer can answer null, and BuildFlattenedTemp then takes the default master's location.
TGlyphLayerSmart::TGlyphLayerSmart(ILayerStack* aOwner)
    : TGlyphLayerNew(aOwner, TGlyphLayerKind::glkSmart, nullptr),
      fAnchors(std::make_unique<TVarAnchorSetList>(static_cast<TOpenTypeFeatureSet*>(nullptr))) {}

TGlyphLayerSmart::~TGlyphLayerSmart() = default;

TBaseLayer* TGlyphLayerSmart::GetBaseLayer() const { return fMasterRef; }

void TGlyphLayerSmart::SelectionChanged() {
  InvalidateSelectionBoundingBoxes();
  DoStateChange({TLayerState::lsSelectionChanged}, {});
}

TGlyphLayerDesignHelper::TGlyphLayerDesignHelper(ILayerStack* aOwner, TFontMaster* aMaster)
    : TGlyphLayerNew(aOwner, TGlyphLayerKind::glkHelper, aMaster),
      fAnchors(std::make_unique<TVarAnchorSetList>(static_cast<TOpenTypeFeatureSet*>(nullptr))) {}

TGlyphLayerDesignHelper::~TGlyphLayerDesignHelper() = default;

TBaseLayer* TGlyphLayerDesignHelper::GetBaseLayer() const { return fMasterRef; }

void TGlyphLayerDesignHelper::SelectionChanged() {
  InvalidateSelectionBoundingBoxes();
  DoStateChange({TLayerState::lsSelectionChanged}, {});
}

// Starts with LayerVisible off, so a background made merely by being asked for does not count as
// visible.
TBackgroundLayer::TBackgroundLayer(ILayerStack* aOwner, TFontMaster* aMaster) : TGlyphLayerDesignHelper(aOwner, aMaster) {
  Name = "Background";
  LayerVisible = false;
}

}  // namespace vc
