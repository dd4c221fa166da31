#include "variation/smart_component_interpolator.h"

#include <algorithm>

#include "outline/glyph_layers.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"

namespace vc {

TSmartComponentInterpolator::TSmartComponentInterpolator(const TSmartAxes& aSmartAxes, TGlyphLayers& aLayers)
    : fSmartAxes(aSmartAxes), fLayers(aLayers) {}

TSmartComponentInterpolator::~TSmartComponentInterpolator() = default;

void TSmartComponentInterpolator::Prepare() {
  fPrepared = false;
  fSmartLayers.clear();
  fSearchTuples.clear();
  fLayerTuples.clear();
  fTupleVariationHeaders.reset();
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
  fTupleVariationHeaders = std::make_unique<TTupleVariationHeaders>(fDefaultOutline.get(), fDefaultLayer);

  if (fDefaultLayer && !fSmartLayers.empty()) {
    fDefaultTuple = std::make_unique<TVarTuple>();
    for (int i = 0; i < n; ++i) fDefaultTuple->Add(0);
    fSearchTuples.push_back(fDefaultTuple.get());
    // Each layer's smart tuple with one value per smart axis (missing ones 0).
    for (TGlyphLayerSmart* layer : fSmartLayers) {
      auto tuple = std::make_unique<TVarTuple>();
      const TVarTuple& own = layer->SmartTuple();
      for (int i = 0; i < n; ++i) tuple->Add(i < own.Count() ? own.Get(i) : 0.0);
      fSearchTuples.push_back(tuple.get());
      fLayerTuples.push_back(std::move(tuple));
    }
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
      fTupleVariationHeaders->InterpolateFromDeltas(target, peak, false);
      auto header =
          std::make_unique<TTupleVariationHeader>(fDefaultOutline.get(), start, peak, end, fVariationAxes.get());
      if (BuildOutlineDeltas(*header, prediction, *fSmartLayers[i]) && !header->Useless())
        fTupleVariationHeaders->Add(std::move(header));
    }
    fTupleVariationHeaders->DoCombineEx();
  }
  fPrepared = true;
}

std::unique_ptr<TGlyphLayerSmart> TSmartComponentInterpolator::GenerateInstance(
    const TVarCoordinates& aSmartCoordinates) {
  if (!fPrepared) Prepare();
  auto result = std::make_unique<TGlyphLayerSmart>(&fLayers);
  if (fDefaultLayer) {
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
  return result;
}

}  // namespace vc
