/*
 * Turns the smart layers into delta headers once and then evaluates those headers at any smart
 * setting. Prepare collects the layers, pads their tuples, sorts both by distance from the origin
 * and adds headers one by one, since a prediction for a farther layer needs the headers of the
 * nearer ones. PrepareAnchors repeats this for anchors and relies on the sorted tuples, search
 * tuples and axes that Prepare has just filled. GenerateInstance calls Prepare when needed,
 * interpolates outline and metrics, then passes anchors to HandOutAnchors, which matches them to
 * the glyph's sets by index.
 */
#include "variation/smart_component_interpolator.h"

#include <algorithm>

#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/glyph_layers.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"

namespace vc {

TSmartComponentInterpolator::TSmartComponentInterpolator(const TSmartAxes& aSmartAxes, TGlyphLayers& aLayers,
                                                         const TGlyphAnchors* aGlyphAnchors,
                                                         const TGlyphContainer* aGlyph)
    : fSmartAxes(aSmartAxes), fLayers(aLayers), fGlyphAnchors(aGlyphAnchors), fGlyph(aGlyph) {}

TSmartComponentInterpolator::~TSmartComponentInterpolator() = default;

void TSmartComponentInterpolator::Prepare() {
  // Cleared first, so that an exception halfway leaves the object unprepared and the next
  // GenerateInstance builds again.
  fPrepared = false;
  fSmartLayers.clear();
  fSearchTuples.clear();
  fLayerTuples.clear();
  // The headers go before the outline, anchor layer and axes they were constructed with raw
  // pointers to.
  fTupleVariationHeaders.reset();
  fAnchorVariationHeaders.reset();
  fDefaultAnchorLayer.reset();
  fDefaultOutline.reset();
  fVariationAxes.reset();
  fDefaultTuple.reset();

  fDefaultLayer = fLayers.DefaultMaster();
  for (int i = 0; i < fLayers.Count(); ++i)
    if (auto* smart = dynamic_cast<TGlyphLayerSmart*>(fLayers[i])) fSmartLayers.push_back(smart);
  const int n = fSmartAxes.Count();
  fVariationAxes = std::make_unique<TVariationAxes>();
  for (int i = 0; i < n; ++i) {
    TVariationAxis* axis = fVariationAxes->AddVariationAxis(-1);
    axis->minValue = -1;
    axis->defaultValue = 0;
    axis->maxValue = 1;
    axis->axisUsed = true;
  }
  fVariationAxes->RebuildIds();
  fDefaultOutline = std::make_unique<TInterpolatedLayerOutline>(fDefaultLayer, fDefaultLayer);
  // Created even when there is nothing to interpolate, because GenerateInstance uses it without a
  // null check.
  fTupleVariationHeaders = std::make_unique<TTupleVariationHeaders>(fDefaultOutline.get(), fDefaultLayer);

  if (fDefaultLayer && !fSmartLayers.empty()) {
    fDefaultTuple = std::make_unique<TVarTuple>();
    for (int i = 0; i < n; ++i) fDefaultTuple->Add(0);
    fSearchTuples.push_back(fDefaultTuple.get());
    // Each layer's smart tuple with one value per smart axis (missing ones 0).
    for (TGlyphLayerSmart* layer : fSmartLayers) {
      auto tuple = std::make_unique<TVarTuple>();
      const TVarTuple& own = layer->SmartTuple();
      // With three smart axes a layer tuple of (0.5) becomes (0.5, 0, 0); values beyond the axis
      // count are dropped.
      for (int i = 0; i < n; ++i) tuple->Add(i < own.Count() ? own.Get(i) : 0.0);
      // The raw pointer stays valid when the owning unique_ptr is moved below, so the search
      // tuples keep stack order while the layers are sorted.
      fSearchTuples.push_back(tuple.get());
      fLayerTuples.push_back(std::move(tuple));
    }
    // Sorts indices rather than the layers, so that layers and tuples can be permuted alike.
    // Distances 1.4, 1 and 1 give the order 1, 2, 0: ties keep stack order. The tuples are moved
    // out after the sort, as the comparison reads them.
    std::vector<size_t> order(fSmartLayers.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
      return fLayerTuples[a]->DistanceToDefault() < fLayerTuples[b]->DistanceToDefault();
    });
    std::vector<TGlyphLayerSmart*> sorted;
    std::vector<std::unique_ptr<TVarTuple>> sortedTuples;
    for (size_t i : order) {
      sorted.push_back(fSmartLayers[i]);
      sortedTuples.push_back(std::move(fLayerTuples[i]));
    }
    fSmartLayers = std::move(sorted);
    fLayerTuples = std::move(sortedTuples);

    TVarTuple start, end;
    for (size_t i = 0; i < fSmartLayers.size(); ++i) {
      const TVarTuple& peak = *fLayerTuples[i];
      if (!FindRegion(fSearchTuples, peak, start, end)) continue;
      TGlyphLayerInterpolated prediction(&fLayers, peak, nullptr);
      TInterpolatedLayerOutline target(&prediction, fDefaultLayer);
      // Fills prediction, through target, with what the headers added so far give at this peak. If
      // they predict x = 130 and the layer has 135, the new header has to supply just the
      // remaining 5.
      fTupleVariationHeaders->InterpolateFromDeltas(target, peak, false);
      auto header =
          std::make_unique<TTupleVariationHeader>(fDefaultOutline.get(), start, peak, end, fVariationAxes.get());
      if (BuildOutlineDeltas(*header, prediction, *fSmartLayers[i]) && !header->Useless())
        fTupleVariationHeaders->Add(std::move(header));
    }
    fTupleVariationHeaders->DoCombineEx();
    // Must stay inside this branch: it dereferences the default layer and needs the sorted tuples.
    PrepareAnchors();
  }
  // Set even if no header was built, so a glyph without smart layers is not prepared again for
  // each instance.
  fPrepared = true;
}

TVarAnchorSetList* TSmartComponentInterpolator::GlyphAnchorSets() const {
  if (!fGlyphAnchors || !fGlyph) return nullptr;
  TAnchorContainer* container = fGlyphAnchors->ByGlyph(fGlyph);
  return container ? &container->VarAnchorSetList() : nullptr;
}

namespace {

// Entry i := anchor 0 of aSource (a null entry when it has none set).
void PutEntry(TOTGPOSAnchorList& aEntries, int aIndex, const TOTGPOSAnchorList& aSource) {
  // The entry is created in either case, which keeps entry i in line with anchor set i.
  TOTGPOSAnchor* entry = aEntries.ForceAnchor(aIndex);
  TOTGPOSAnchor* anchor = aSource.FindAnchor(0);
  if (TOTGPOSAnchor::IsSet(anchor)) {
    entry->Assign(*anchor);
  } else {
    entry->SetIsNULL(true);
  }
}

}  // namespace

void TSmartComponentInterpolator::PrepareAnchors() {
  TVarAnchorSetList* sets = GlyphAnchorSets();
  TBaseLayer* base = fDefaultLayer->GetBaseLayer();
  TFontMaster* master = base ? base->MasterOrNull() : nullptr;
  if (!sets || sets->Count() == 0 || !master) return;
  fDefaultAnchorLayer = std::make_unique<TVarAnchorLayerPrimary>(master);
  TOTGPOSAnchorList& defaults = fDefaultAnchorLayer->Anchors();
  for (int i = 0; i < sets->Count(); ++i) {
    // The instance lives for this iteration, so PutEntry copies the anchor instead of keeping a
    // pointer to it.
    const std::unique_ptr<TVarAnchorLayerInstance> instance = sets->Items(i).AnchorsLayers().InstanceNeededEx(*master);
    PutEntry(defaults, i, instance->Anchors());
  }
  fAnchorVariationHeaders = std::make_unique<TAnchorVariationHeadersEx>(fDefaultAnchorLayer.get());
  TVarTuple start, end;
  for (size_t l = 0; l < fSmartLayers.size(); ++l) {
    const TVarAnchorSetList& own = fSmartLayers[l]->Anchors();
    // A layer without anchor sets of its own is left out altogether, rather than counted as having
    // null anchors everywhere.
    if (own.Count() == 0) continue;
    const TVarTuple& peak = *fLayerTuples[l];
    if (!FindRegion(fSearchTuples, peak, start, end)) continue;
    TVarAnchorLayerInterpolated actual(peak);
    for (int i = 0; i < sets->Count(); ++i) {
      const TVarAnchorSet& set = sets->Items(i);
      const TVarAnchorSet* mine = own.FindAnchorSet(set.AnchorClass(), set.Mark());
      const TVarAnchorLayerPrimary* layer = mine ? mine->AnchorsLayers().DefaultMaster() : nullptr;
      if (layer) {
        PutEntry(actual.Anchors(), i, layer->Anchors());
      } else {
        // A set this layer lacks still takes its slot as a null entry, so later sets do not shift.
        actual.Anchors().ForceAnchor(i)->SetIsNULL(true);
      }
    }
    TVarAnchorLayerInterpolated prediction(peak);
    fAnchorVariationHeaders->InterpolateFromDeltas(prediction, false);
    auto header = std::make_unique<TAnchorVariationHeaderEx>(start, peak, end, fVariationAxes.get());
    header->BuildDeltas(prediction, actual);
    if (!header->Useless()) fAnchorVariationHeaders->Add(std::move(header));
  }
  fAnchorVariationHeaders->DoCombineEx();
}

void TSmartComponentInterpolator::HandOutAnchors(const TOTGPOSAnchorList& aAnchors, TGlyphLayerSmart& aResult) const {
  TVarAnchorSetList* sets = GlyphAnchorSets();
  TFontMaster* master = aResult.Master();
  if (!sets || !master) return;
  // Entry i belongs to set i as counted in PrepareAnchors, so the glyph's sets must keep their
  // order between preparation and this call. The lower count ends the loop.
  for (int i = 0; i < sets->Count() && i < aAnchors.Count(); ++i) {
    const TVarAnchorSet& set = sets->Items(i);
    TVarAnchorSet* target = aResult.Anchors().ForceAnchorSet(set.AnchorClass(), set.Mark());
    TVarAnchorLayerPrimary* layer = target->AnchorsLayers().ForceMaster(master, false);
    layer->Anchors().ForceAnchor(0)->Assign(aAnchors[i]);
  }
}

std::unique_ptr<TGlyphLayerSmart> TSmartComponentInterpolator::GenerateInstance(
    const TVarCoordinates& aSmartCoordinates) {
  if (!fPrepared) Prepare();
  auto result = std::make_unique<TGlyphLayerSmart>(&fLayers);
  if (fDefaultLayer) {
    // The master has to be set before HandOutAnchors runs, which returns without doing anything
    // when the result has none.
    if (TBaseLayer* base = fDefaultLayer->GetBaseLayer()) result->SetMaster(base->MasterOrNull());
    result->Outline().AssignWithConnections(fDefaultLayer->Outline());
    result->Metrics().Assign(fDefaultLayer->Metrics());
  }
  const std::unique_ptr<TVarTuple> tuple = fSmartAxes.NormalizeTuple(aSmartCoordinates);
  TGlyphLayerInterpolated instance(&fLayers, *tuple, nullptr);
  TInterpolatedLayerOutline target(&instance, fDefaultLayer);
  fTupleVariationHeaders->InterpolateFromDeltas(target, *tuple, true);
  result->Outline().AssignWithConnections(instance.Outline());
  result->Metrics().Assign(instance.Metrics());
  // With anchor sets but no varying anchor, the instance still carries the
  // default ones.
  if (fAnchorVariationHeaders) {
    TVarAnchorLayerInterpolated anchors(*tuple);
    fAnchorVariationHeaders->InterpolateFromDeltas(anchors, true);
    HandOutAnchors(anchors.Anchors(), *result);
  }
  return result;
}

}  // namespace vc
