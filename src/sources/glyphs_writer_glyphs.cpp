// The .glyphs writer's glyphs and layers: master, smart-component and
// helper layers with their anchors, hints (path decorations), backgrounds
// and shapes.

#include <cmath>

#include "fontdata/font_data_types_geometry.h"

#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "outline/path_decorations.h"
#include "sources/glyphs_storage.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

const char* const DecorationTypeNames[4] = {"Corner", "Cap", "Segment", "Brush"};

namespace {

const char* const kMetricKeys[6] = {"metricLeft", "metricRight", "metricWidth",
                                    "metricBottom", "metricTop", "metricVertWidth"};

// The layer's metric order (LSB, RSB, AW, BSB, TSB, AH) in TMetric terms.
const TOutlineMetrics::TMetric kLayerMetrics[6] = {TOutlineMetrics::mLSB, TOutlineMetrics::mRSB,
                                                   TOutlineMetrics::mAW,  TOutlineMetrics::mBSB,
                                                   TOutlineMetrics::mTSB, TOutlineMetrics::mAH};

int32_t DefaultMasterIndex(TFontContainer& aFont) { return aFont.FontMasters().DefaultMaster()->ItemIndex(); }

void AddAnchorDict(TGlyphsStorageList& aList, const TVarAnchorSet& aSet, const TOTGPOSAnchor& aAnchor) {
  TGlyphsDictionaryBase* dict = aList.AddDict();
  dict->AddPair("name", (aSet.Mark() ? "_" : "") + aSet.AnchorClass()->Name());
  if (aAnchor.XCoord() != 0 || aAnchor.YCoord() != 0) dict->AddTuple2("pos", aAnchor.XCoord(), aAnchor.YCoord());
}

// Every valid anchor of aAnchors below aCount.
void AddValidAnchors(TGlyphsStorageList& aList, const TVarAnchorSet& aSet, const TOTGPOSAnchorList& aAnchors,
                     int aCount) {
  for (int i = 0; i < aCount; ++i) {
    TOTGPOSAnchor* anchor = nullptr;
    if (aAnchors.ValidAnchor(i, anchor) && anchor) AddAnchorDict(aList, aSet, *anchor);
  }
}

// Always written, 0 too: readers take a layer without "width" as 600 wide.
void AddWidth(TGlyphsDictionaryBase& aDict, TGlyphLayerNew& aLayer) {
  aDict.AddPair("width", aLayer.Metrics().IntValueAW());
}

std::string NextLayerId(const std::string& aName, TGlyphsDictionaryLayer::TLayerIds& aIds) {
  return aName + "-" + std::to_string(aIds.Next++);
}

}  // namespace

// ---- glyph -------------------------------------------------------------------

void TGlyphsDictionaryGlyph::Decompose(TFontContainer& aFontContainer, TGlyphContainer& aGlyph,
                                       TGlyphsDictionaryLayer::TLayerIds& aIds) {
  AddPair("color", aGlyph.TagObject());
  const TGlyphExportOptions options = aGlyph.ExportOptions();
  if (!options.Contains(TGlyphExportOption::eoAll) && !options.Contains(TGlyphExportOption::eoDesktop))
    AddPair("export", 0);
  AddPair("glyphname", aGlyph.GlyphName());
  if (aGlyph.LastChange() > 0) AddDateTime("lastChange", aGlyph.LastChange());
  AddPairOptional("note", aGlyph.GlyphNote());
  AddLayers(aFontContainer, aGlyph, aIds);
  const TCharacterSelection& codes = aGlyph.CodePoints();
  if (codes.Count() == 1) AddPair("unicode", codes[0]);
  else if (codes.Count() > 1) AddPair("unicode", codes, true);
  const std::string* expressions[6] = {&aGlyph.ExpressionLSB(), &aGlyph.ExpressionRSB(), &aGlyph.ExpressionAW(),
                                       &aGlyph.ExpressionBSB(), &aGlyph.ExpressionTSB(), &aGlyph.ExpressionAH()};
  for (int i = 0; i < 6; ++i) AddPairOptional(kMetricKeys[i], *expressions[i]);
  if (aGlyph.IsSmartComponent()) {
    TGlyphsStorageList* parts = AddList("partsSettings");
    const TSmartAxes& axes = aGlyph.SmartAxes();
    for (int i = 0; i < axes.Count(); ++i) {
      const TSmartAxis& axis = axes.Items(i);
      TGlyphsDictionaryBase* dict = parts->AddDict();
      dict->AddPair("name", axis.Name());
      dict->AddPairOptional("bottomName", axis.BottomName());
      dict->AddPairOptional("topName", axis.TopName());
      const double bottom = std::nearbyint(axis.MinValue());
      const double top = std::nearbyint(axis.MaxValue());
      const double def = std::nearbyint(axis.DefaultValue());
      dict->AddPair("bottomValue", bottom);
      dict->AddPair("topValue", top);
      if (def != bottom) dict->AddPair("defaultValue", def);
    }
  }
}

void TGlyphsDictionaryGlyph::AddLayers(TFontContainer& aFontContainer, TGlyphContainer& aGlyph,
                                       TGlyphsDictionaryLayer::TLayerIds& aIds) {
  TGlyphLayers* layers = aGlyph.Layers();
  if (!layers || layers->Count() == 0) return;
  TGlyphsStorageList* list = AddList("layers");
  for (int32_t i = 0; i < layers->Count(); ++i) {
    TGlyphLayerNew* layer = layers->Items(i);
    if (AsLayerMaster(layer)) {
      list->AddDictOf<TGlyphsDictionaryLayer>()->Decompose(aFontContainer, aGlyph, *layer);
    } else if (auto* smart = dynamic_cast<TGlyphLayerSmart*>(layer)) {
      list->AddDictOf<TGlyphsDictionaryLayer>()->DecomposeSmartLayer(aFontContainer, aGlyph, *smart, aIds);
    } else if (auto* helper = dynamic_cast<TGlyphLayerDesignHelper*>(layer)) {
      if (helper->Name != "Background")
        list->AddDictOf<TGlyphsDictionaryLayer>()->DecomposeHelperLayer(aFontContainer, *helper, aIds);
    }
  }
}

// ---- layers ------------------------------------------------------------------

void TGlyphsDictionaryLayer::Decompose(TFontContainer& aFontContainer, TGlyphContainer& aGlyph,
                                       TGlyphLayerNew& aLayer) {
  TFontMaster* master = aLayer.MasterRef();
  AddMasterID("layerId", master->ItemIndex());
  AddWidth(*this, aLayer);
  if (!master->IsPrimary()) {
    AddMasterID("associatedMasterId", DefaultMasterIndex(aFontContainer));
    AddPairOptional("name", master->GetName());
    AddPairDict("attr")->AddPairOptional("coordinates", master->Coordinates());
  }
  if (aGlyph.IsSmartComponent()) {
    TGlyphsDictionaryBase* selection = AddPairDict("partSelection");
    const TSmartAxes& axes = aGlyph.SmartAxes();
    for (int i = 0; i < axes.Count(); ++i) {
      const TSmartAxis& axis = axes.Items(i);
      if (axis.DefaultValue() == axis.MinValue()) selection->AddPair(axis.Name(), 1);
      else if (axis.DefaultValue() == axis.MaxValue()) selection->AddPair(axis.Name(), 2);
    }
  }
  const TOutlineMetrics& metrics = aLayer.Metrics();
  for (int i = 0; i < 6; ++i)
    if (metrics.Target(kLayerMetrics[i]) == TExpressionTarget::etLayer)
      AddPairOptional(kMetricKeys[i], metrics.Expression(kLayerMetrics[i]));

  if (TBackgroundLayer* background = aLayer.BackgroundIfExists()) {
    const TOutlineElements& elements = background->Outline().Elements();
    const TVarAnchorSetList& anchorSets = background->Anchors();
    if (elements.Count() > 0 || anchorSets.Count() > 0) {
      auto* dict = static_cast<TGlyphsDictionaryLayer*>(
          &Add(std::make_unique<TGlyphsStorageDict>("background", std::make_unique<TGlyphsDictionaryLayer>()))->Dict());
      if (anchorSets.Count() > 0) {
        TGlyphsStorageList* anchors = dict->AddList("anchors");
        for (int s = 0; s < anchorSets.Count(); ++s) {
          TVarAnchorSet& set = anchorSets.Items(s);
          if (!set.AnchorClass()) continue;
          TVarAnchorLayerPrimary* layer = set.AnchorsLayers().FindByLayer(background->MasterRef());
          if (!layer) continue;
          AddValidAnchors(*anchors, set, layer->Anchors(), layer->Anchors().Count());
        }
      }
      dict->AddShapes(elements);
    }
  }
  AddAnchors(aFontContainer, aGlyph, aLayer);
  AddHints(aLayer);
  AddShapes(aLayer.Outline().Elements());
}

void TGlyphsDictionaryLayer::DecomposeSmartLayer(TFontContainer& aFontContainer, TGlyphContainer& aGlyph,
                                                 TGlyphLayerSmart& aLayer, TLayerIds& aIds) {
  TFontMaster* master = aLayer.Master();
  AddMasterID("associatedMasterId", master ? master->ItemIndex() : DefaultMasterIndex(aFontContainer));
  AddPair("layerId", NextLayerId(aLayer.Name(), aIds));
  AddPairOptional("name", aLayer.Name());
  TGlyphsDictionaryBase* selection = AddPairDict("partSelection");
  const TSmartAxes& axes = aGlyph.SmartAxes();
  const TVarTuple& tuple = aLayer.SmartTuple();
  for (int i = 0; i < axes.Count(); ++i) {
    const double value = i < tuple.Count() ? tuple[i] : 0.0;
    if (value < 0) selection->AddPair(axes.Items(i).Name(), 1);
    else if (value > 0) selection->AddPair(axes.Items(i).Name(), 2);
  }
  AddSmartAnchors(aLayer.Anchors());
  AddShapes(aLayer.Outline().Elements());
  AddWidth(*this, aLayer);
}

void TGlyphsDictionaryLayer::DecomposeHelperLayer(TFontContainer& aFontContainer, TGlyphLayerDesignHelper& aLayer,
                                                  TLayerIds& aIds) {
  TFontMaster* master = aLayer.MasterRef();
  AddMasterID("associatedMasterId", master ? master->ItemIndex() : DefaultMasterIndex(aFontContainer));
  AddPair("layerId", NextLayerId(aLayer.Name, aIds));
  AddPairOptional("name", aLayer.Name);
  if (TGlyphLayerNew* background = aLayer.Background()) {
    const TOutlineElements& elements = background->Outline().Elements();
    if (elements.Count() > 0)
      static_cast<TGlyphsDictionaryLayer*>(
          &Add(std::make_unique<TGlyphsStorageDict>("background", std::make_unique<TGlyphsDictionaryLayer>()))->Dict())
          ->AddShapes(elements);
  }
  AddHints(aLayer);
  AddShapes(aLayer.Outline().Elements());
  AddWidth(*this, aLayer);
}

void TGlyphsDictionaryLayer::AddAnchors(TFontContainer& aFontContainer, TGlyphContainer& aGlyph,
                                        TGlyphLayerNew& aLayer) {
  TVarAnchorSetList* sets = nullptr;
  if (!aFontContainer.FeatureSet().Anchors().FindByGlyph(&aGlyph, sets) || !sets) return;
  TGlyphsStorageList* list = AddList("anchors");
  for (int s = 0; s < sets->Count(); ++s) {
    TVarAnchorSet& set = sets->Items(s);
    if (!set.AnchorClass()) continue;
    const std::unique_ptr<TVarAnchorLayerInstance> instance = set.AnchorsLayers().InstanceNeededEx(*aLayer.MasterRef());
    if (!instance) continue;
    AddValidAnchors(*list, set, instance->Anchors(), set.UsedAnchorCount());
  }
}

void TGlyphsDictionaryLayer::AddSmartAnchors(const TVarAnchorSetList& aAnchors) {
  if (aAnchors.Count() == 0) return;
  TGlyphsStorageList* list = AddList("anchors");
  for (int s = 0; s < aAnchors.Count(); ++s) {
    TVarAnchorSet& set = aAnchors.Items(s);
    if (!set.AnchorClass()) continue;
    TVarAnchorLayerPrimary* layer = set.AnchorsLayers().DefaultMaster();
    if (!layer) continue;
    AddValidAnchors(*list, set, layer->Anchors(), layer->Anchors().Count());
  }
}

void TGlyphsDictionaryLayer::AddHints(TGlyphLayerNew& aLayer) {
  const TPathDecorations& decorations = aLayer.PathDecorations();
  if (decorations.Count() == 0) return;
  TGlyphsStorageList* list = AddList("hints");
  for (int32_t i = 0; i < decorations.Count(); ++i) {
    const TPathDecoration* decoration = decorations[i];
    TContour* contour = nullptr;
    int32_t element = -1, node = -1;
    if (!TPathDecorations::Resolve(decoration, &aLayer, contour, element, node)) continue;
    const std::string name = decoration->GlyphName();
    if (name.empty()) continue;
    TGlyphsDictionaryBase* dict = list->AddDict();
    dict->AddPair("name", name);
    dict->AddTuple2("origin", element, node);
    if (!SameValueE7(decoration->ScaleX, 1) || !SameValueE7(decoration->ScaleY, 1))
      dict->AddTuple2("scale", decoration->ScaleX, decoration->ScaleY);
    dict->AddPair("type", DecorationTypeNames[static_cast<size_t>(decoration->DecorationType) & 3]);
    if (decoration->Options != 0) dict->AddPair("options", decoration->Options);
  }
}

void TGlyphsDictionaryLayer::AddShapes(const TOutlineElements& aElements) {
  if (aElements.Count() == 0) return;
  TGlyphsStorageList* list = AddList("shapes");
  for (int32_t i = 0; i < aElements.Count(); ++i) list->AddDictOf<TGlyphsDictionaryShape>()->Decompose(*aElements[i]);
}

}  // namespace vc
