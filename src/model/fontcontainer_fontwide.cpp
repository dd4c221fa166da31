// Font-wide passes and suggestions: glyph passes over every glyph, default
// gasp ranges, metric suggestions for masters, the slant used for drawing,
// moving component references, name placeholders and file names.

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "variation/font_master.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

int32_t Rounded(double aValue) { return static_cast<int32_t>(RoundToInt(aValue)); }

// Passes each primary master by reference, in list order, so the callback can write to its
// metrics; the other masters are skipped.
template <class F>
void ForEachPrimaryMaster(TFontMasters& aMasters, const F& aDo) {
  for (int i = 0; i < aMasters.Count(); ++i)
    if (aMasters[i].IsPrimary()) aDo(aMasters[i]);
}

}  // namespace

// ---------------------------------------------------------------- glyph passes

void TFontContainer::ProcessElementsOutOfBounds() {
  for (TGlyphContainer* glyph : fItems) glyph->ProcessElementsOutOfBounds();
}

void TFontContainer::RemoveDeletedGlyphsFromColor() {
  // Each glyph drops colour layers whose glyph is in the state gsDeletePending, so this has an
  // effect only between marking glyphs and removing them.
  for (TGlyphContainer* glyph : fItems) glyph->RemoveDeletedGlyphsFromColor();
}

void TFontContainer::RemoveAllGlyphOutlines() {
  for (TGlyphContainer* glyph : fItems) glyph->RemoveAllOutlines();
}

void TFontContainer::ConvertVariableComposites() {
  for (TGlyphContainer* glyph : fItems) glyph->ConvertVariableComposites();
}

void TFontContainer::PerformSingleStroke() {
  for (TGlyphContainer* glyph : fItems) glyph->PerformSingleStroke();
}

void TFontContainer::PerformDoubleStroke() {
  for (TGlyphContainer* glyph : fItems) glyph->PerformDoubleStroke();
}

void TFontContainer::SetUseMetricsExpressions() {
  for (TGlyphContainer* glyph : fItems) glyph->SetUseMetricsExpressions();
}

void TFontContainer::UpdateUseMyMetrics() {
  for (TGlyphContainer* glyph : fItems) glyph->UpdateUseMyMetrics();
}

void TFontContainer::ItalicAngleChanged() {
  for (TGlyphContainer* glyph : fItems) {
    TGlyphLayers* layers = glyph->Layers();
    if (!layers) continue;
    // Every layer's outline is notified, not just the main one; glyphs without layers are passed
    // over.
    for (int32_t i = 0; i < layers->Count(); ++i) layers->Items(i)->Outline().Changed();
  }
}

// ---------------------------------------------------------------- gasp and metric suggestions

void TFontContainer::UpdateGasp() {
  // Ranges that already exist are kept, and the masters' gasp values are then left alone too.
  if (fGaspRanges.Count() > 0) return;
  fGaspRanges.Generate(400);
  // At most the first ten ranges reach the masters, with the range's index serving as the index of
  // the gasp metric; the minimum covers shorter lists.
  for (int i = 0; i < std::min(10, fGaspRanges.Count()); ++i) {
    const int32_t limit = fGaspRanges[i].RangeMaxPPEM;
    ForEachPrimaryMaster(FontMasters(), [&](TFontMaster& aMaster) { aMaster.Metrics().SetGasp(i, limit); });
  }
}

namespace {

int32_t SuggestedHeight(TFontContainer& aFont, TBaseLayer* aLayer, int32_t aCodePoint, double aDefault) {
  // The default is a fraction of the em: 0.7 of 1000 units gives 700. It is used whenever the
  // glyph, its layers or the needed instance is missing.
  const int32_t fallback = Rounded(aFont.GlobalMetrics().fUnitsPerEm * aDefault);
  TGlyphContainer* glyph = nullptr;
  if (!aFont.GlyphByCodepoint(aCodePoint, glyph) || !glyph || !glyph->Layers()) return fallback;
  std::unique_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(aLayer);
  if (!instance || !instance->Layer()) return fallback;
  // In these rectangles Bottom holds the larger y value, so it is the upper edge of the ink.
  const int32_t top = Rounded(instance->Layer()->Outline().BoundingBoxInkFlattened().Bottom);
  // A top of 0, as an outline without ink may give, counts as no measurement.
  return top != 0 ? top : fallback;
}

}  // namespace

int32_t TFontContainer::SuggestedAdditionalMetricsCapHeight(TBaseLayer* aLayer) {
  // 0x48 is the code point of "H"; the x-height below uses 0x78, "x".
  return SuggestedHeight(*this, aLayer, 0x48, 0.7);
}

int32_t TFontContainer::SuggestedAdditionalMetricsxHeight(TBaseLayer* aLayer) {
  return SuggestedHeight(*this, aLayer, 0x78, 0.5);
}

void TFontContainer::PerformMetricsCapx() {
  ForEachPrimaryMaster(FontMasters(), [&](TFontMaster& aMaster) {
    // The master itself is passed as the layer, so each one is measured on its own outlines.
    aMaster.Metrics().f_cpht = SuggestedAdditionalMetricsCapHeight(&aMaster);
    aMaster.Metrics().f_xhgt = SuggestedAdditionalMetricsxHeight(&aMaster);
  });
}

void TFontContainer::PerformMetricsHorizontal() {
  const int32_t em = fGlobalMetrics.fUnitsPerEm;
  // The union of each master's boxes.
  TDoubleRect all, basic;
  // All masters add to the boxes, though only primary ones receive the results. The first master
  // sets the boxes outright, which keeps the default-constructed rectangles out of the union.
  for (int i = 0; i < FontMasters().Count(); ++i) {
    TFontMaster& master = FontMasters()[i];
    const TDoubleRect masterAll = CalculateMetricsBoundingBoxAll(&master);
    const TDoubleRect masterBasic = CalculateMetricsBoundingBox(&master);
    all = i == 0 ? masterAll : UnionRect(all, masterAll);
    basic = i == 0 ? masterBasic : UnionRect(basic, masterBasic);
  }
  // Both edges are rounded outwards so that nothing is cut off: 712.2 becomes 713 and -200.5
  // becomes -201.
  const int32_t a = static_cast<int32_t>(std::ceil(all.Bottom));
  const int32_t b = static_cast<int32_t>(std::floor(all.Top));
  int32_t f = a, e = b;
  // The basic box counts only when it is at least a tenth of the em high, 100 units at 1000;
  // otherwise the box of all glyphs stands in.
  if (basic.GetHeight() >= em * 0.1) {
    f = static_cast<int32_t>(std::ceil(basic.Bottom));
    e = static_cast<int32_t>(std::floor(basic.Top));
  }
  // Stretched to the em when the box is smaller; with no box at all
  // (f = e) there is nothing to stretch and the masters keep their values.
  if (f == e) return;
  const double g = static_cast<double>(em) / (f - e);
  if (g > 1) {
    // With em 1000, f 600 and e -200, g is 1.25, so f becomes 750 and e -250. Deriving e from f,
    // instead of scaling it, makes the height exactly one em despite the rounding.
    f = static_cast<int32_t>(std::ceil(f * g));
    e = f - em;
  }
  // The line gap is what the full box needs beyond f - e, never negative. With a 950, b -300, f
  // 750 and e -250 it is 250, which is then capped at em / 5 = 200.
  const int32_t h = std::max(0, (a - b) - (f - e));
  ForEachPrimaryMaster(FontMasters(), [&](TFontMaster& aMaster) {
    TVariationMetrics& m = aMaster.Metrics();
    m.f_hasc = f;
    m.f_hdsc = e;
    m.f_hlgp = std::min(h, em / 5);
    m.f_hcla = a;
    m.f_hcld = b;
    aMaster.MetricsEx().fAscender = a;
    aMaster.MetricsEx().fDescender = b;
    aMaster.MetricsEx().fLineGap = 0;
  });
}

int32_t TFontContainer::GetSafeLineHeight(const TVariationMetrics& aMetrics) const {
  const int32_t em = fGlobalMetrics.fUnitsPerEm;
  // f_hcld is signed, negative below the baseline, hence the subtraction. At em 1000 a height of
  // 80 is under a tenth of the em and yields 1000, while 1200 is returned as it is.
  const int32_t d = aMetrics.f_hcla - aMetrics.f_hcld;
  return em * 0.1 > d ? em : d;
}

// ---------------------------------------------------------------- slant

TSlantData TFontContainer::SlantData(TBaseLayer* aLayer) {
  TSlantData result;
  if (!aLayer) return result;
  std::unique_ptr<TMetricsInstance> metrics = FontMasters().MetricsNeeded(aLayer);
  if (!metrics) return result;
  int32_t offset = metrics->Metrics().f_hcof;
  // The italic angle of the metrics is the starting value; a used "slnt" axis replaces it below if
  // the layer's tuple has a coordinate for that axis.
  double angle = metrics->MetricsEx().ItalicAngle();
  const TVarTuple* tuple = aLayer->GetTuple();
  for (int i = 0; i < fVariationAxes.Count(); ++i) {
    const TVariationAxis& axis = fVariationAxes[i];
    if (!axis.axisUsed || axis.AxisTag != TTag("slnt")) continue;
    // Tuple entries are matched to axes by index, so a missing or shorter tuple leaves the italic
    // angle in force. The search ends at the first used "slnt" axis either way.
    if (tuple && i < tuple->Count()) angle = axis.NormalizedToUser((*tuple)[i]);
    break;
  }
  result.SlantOffset = offset;
  // Only the angle is limited: -75 becomes -60. The offset is passed on unchanged.
  result.SlantAngle = std::clamp(angle, -60.0, 60.0);
  return result;
}

// ---------------------------------------------------------------- components and glyphs

void TFontContainer::MoveCompositeMembers(TGlyphContainer* aMember, double aDistance) {
  if (!aMember) return;
  for (TGlyphContainer* glyph : fItems) {
    TOutlineBase* outline = glyph->MainOutline();
    // Only references in main outlines are moved, and only in the first direction; the second
    // distance is 0.
    if (outline) outline->MoveGlyph(aMember, aDistance, 0);
  }
}

void TFontContainer::RemoveGlyphsWithoutLayer(TBaseLayer* aLayer) {
  BeginUpdate();
  try {
    // Two rounds: the first marks the glyphs that have the layer, the second marks for deletion
    // those without gsGeneric. That state alone decides, so a glyph that already had it stays as
    // well.
    for (TGlyphContainer* glyph : fItems)
      if (glyph->Layers() && glyph->Layers()->FindByLayer(aLayer)) glyph->MarkGeneric(aLayer);
    for (TGlyphContainer* glyph : fItems)
      if (!glyph->States().Contains(TGlyphContainerState::gsGeneric)) glyph->MarkForDeletion();
    // Must follow the marking, since it recognises the glyphs to drop by their pending deletion.
    RemoveDeletedGlyphsFromColor();
    PrepareForGlyphDeletion();
    DataForUndoStored();
  } catch (...) {
    // Balances BeginUpdate before the exception travels on; otherwise the font would stay in its
    // update state.
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

// ---------------------------------------------------------------- names

void TFontContainer::ReplaceNameVariables() {
  const TVarInstance& instance = GetDefaultVarInstance();
  // Passing null instead of the placeholder leaves the instance's tags in the text rather than
  // filling them from an instance that does not exist.
  const TVarInstance* named = &instance == &VarInstances().Dummy() ? nullptr : &instance;
  for (int32_t id = 0; id <= 25; ++id) {
    TSingleNameList* list = GetSingleNameListByNameID(id);
    if (!list) continue;
    for (int i = 0; i < list->Count(); ++i) {
      TSingleName& name = list->Items(i);
      // Names are overwritten in place, so the tags are gone afterwards, and higher IDs that refer
      // to a lower one pick up its already expanded text.
      name.Value = GetSingleNameOutput(named, name, id);
    }
  }
}

void TFontContainer::SetFontTestName(const std::string& aName) {
  // The family is set even without a default instance; the full and PostScript names then receive
  // the same text unaltered, without going through MakePostScriptName.
  fGlobalMetrics.fFontName.SetDefaultName(aName);
  const TVarInstance& instance = GetDefaultVarInstance();
  if (&instance == &VarInstances().Dummy()) return;
  TVarInstance& named = const_cast<TVarInstance&>(instance);
  named.NameFullFontName.SetDefaultName(aName);
  named.NamePostScript.SetDefaultName(aName);
}

std::string TFontContainer::CalcFileName() const {
  // The placeholder instance is acceptable here because it is only read. No folder or extension is
  // added.
  return MakePostScriptName(fGlobalMetrics.fFontName.DefaultName(), GetDefaultVarInstance().StyleName.DefaultName());
}

}  // namespace vc
