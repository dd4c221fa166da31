// Repairs that change the master layers of a glyph together so they stay
// interpolatable: interpolation kinks, curve conversion that keeps the
// layers' point structures equal, and stroke expansion with splits shared
// by every layer.

#include <algorithm>
#include <memory>
#include <vector>

#include "geometry/contour.h"
#include "geometry/intersecting.h"
#include "outline/glyph_layers.h"
#include "outline/kink_helpers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "tools/stroke_expand_schedule.h"
#include "variation/base_layer.h"

namespace vc {

namespace {

// Null when the layer, its base layer or the tuple is missing. Callers take null as "cannot be
// compared", not as an error.
const TVarTuple* TupleOfLayer(const TGlyphLayerNew* aLayer) {
  TBaseLayer* base = aLayer ? aLayer->GetBaseLayer() : nullptr;
  return base ? base->GetTuple() : nullptr;
}

bool SameCoordinate(double a, double b) { return std::abs(a - b) < kKinkTupleTolerance; }

// The contour of the path at aIndex of aLayer's outline; null when that
// element is missing or no path.
TContour* PathContour(TBaseGlyphLayer* aLayer, int32_t aIndex) {
  TOutlineElements& elements = aLayer->Outline().Elements();
  TOutlinePath* path = nullptr;
  if (!elements.ValidIndex(aIndex) || !elements.ElementAsPath(aIndex, path)) return nullptr;
  return &path->Contour();
}

// Same number of points, each on or off the curve alike, and the same
// closed flag and curve kind.
bool SameStructure(const TContour& a, const TContour& b) {
  // The counts are compared first, so the loop below can index both contours with the same i.
  if (a.Count() != b.Count() || a.Closed() != b.Closed() || a.BezierCurve() != b.BezierCurve()) return false;
  for (int32_t i = 0; i < a.Count(); ++i)
    if (a.Items(i)->OnCurve != b.Items(i)->OnCurve) return false;
  return true;
}

// Two off-curve points make one cubic segment. The extra 1 keeps the result above zero: 8
// off-curve points give 8 / 2 + 1 = 5. It only feeds the split bound in ConvertElementCompatible,
// where a value slightly too high does no harm.
int32_t CubicSegmentCount(const TContour& aContour) {
  int32_t count = 0;
  for (int32_t i = 0; i < aContour.Count(); ++i)
    if (!aContour.Items(i)->OnCurve) ++count;
  return count / 2 + 1;
}

}  // namespace

// ---------------------------------------------------------------- kinks

bool TGlyphLayers::KinkLayersAreAdjacentInDesignSpace(TGlyphLayerMaster* aLayer1, TGlyphLayerMaster* aLayer2) const {
  // Adjacent means that the two tuples differ on exactly one axis and no other master sits
  // strictly between them on it. With masters at 0, 0.5 and 1 on one axis, 0 and 0.5 are adjacent,
  // 0 and 1 are not.
  const TVarTuple* t1 = TupleOfLayer(aLayer1);
  const TVarTuple* t2 = TupleOfLayer(aLayer2);
  if (!t1 || !t2 || t1->Count() != t2->Count()) return false;
  int32_t axis = -1;
  for (int32_t i = 0; i < t1->Count(); ++i) {
    if (SameCoordinate(t1->Get(i), t2->Get(i))) continue;
    if (axis >= 0) return false;  // a second differing axis
    axis = i;
  }
  // Two masters at the same place have no axis to interpolate along.
  if (axis < 0) return false;
  const double lo = std::min(t1->Get(axis), t2->Get(axis));
  const double hi = std::max(t1->Get(axis), t2->Get(axis));
  for (const auto& item : fItems) {
    auto* other = dynamic_cast<TGlyphLayerMaster*>(item.get());
    if (!other || other == aLayer1 || other == aLayer2) continue;
    const TVarTuple* t = TupleOfLayer(other);
    // A master without a tuple of the same length cannot be placed on the line between the two, so
    // it does not block the pair.
    if (!t || t->Count() != t1->Count()) continue;
    bool sameElsewhere = true;
    for (int32_t i = 0; i < t1->Count() && sameElsewhere; ++i)
      if (i != axis && !SameCoordinate(t->Get(i), t1->Get(i))) sameElsewhere = false;
    const double c = t->Get(axis);
    // The range is narrowed by the tolerance at both ends, so a master that practically coincides
    // with one of the pair does not count as lying between them.
    if (sameElsewhere && c > lo + kKinkTupleTolerance && c < hi - kKinkTupleTolerance) return false;
  }
  return true;
}

// Visits each pair of adjacent masters once and moves nodes in the far layer of the pair. Moves
// are made in place, so a later pair that shares a layer already sees them. The result tells
// whether any node stayed moved.
bool TGlyphLayers::FixKinks() {
  if (Count() < 2) return false;
  bool changed = false;
  TGlyphLayerMaster* defaultMaster = DefaultMaster();
  for (int32_t i = 0; i < Count(); ++i) {
    auto* l1 = dynamic_cast<TGlyphLayerMaster*>(Items(i));
    if (!l1) continue;
    for (int32_t j = i + 1; j < Count(); ++j) {
      auto* l2 = dynamic_cast<TGlyphLayerMaster*>(Items(j));
      if (!l2 || !KinkLayersAreAdjacentInDesignSpace(l1, l2)) continue;
      TGlyphLayerMaster* nearLayer = nullptr;
      TGlyphLayerMaster* farLayer = nullptr;
      // The near layer supplies the directional ratio and is not changed; the far layer has its
      // nodes moved towards that ratio.
      SelectKinkLayerPair(l1, l2, defaultMaster, nearLayer, farLayer);
      const int32_t elementCount = l1->Outline().Elements().Count();
      if (l2->Outline().Elements().Count() != elementCount) continue;
      bool farMoved = false;
      for (int32_t e = 0; e < elementCount; ++e) {
        TContour* c1 = PathContour(l1, e);
        TContour* c2 = PathContour(l2, e);
        TContour* cn = PathContour(nearLayer, e);
        TContour* cf = PathContour(farLayer, e);
        if (!c1 || !c2 || !cn || !cf) continue;
        // Equal point counts in all four contours make k a valid index for each of them in the
        // loop below.
        if (c1->Count() != c2->Count() || cn->Count() != c1->Count() || cf->Count() != c1->Count()) continue;
        if (!c1->CompatibleNodes(*c2) || !c1->CompatibleFlavour(*c2)) continue;
        if (!cn->CompatibleNodes(*cf) || !cn->CompatibleFlavour(*cf)) continue;
        for (int32_t k = 0; k < c1->Count(); ++k) {
          if (!ContoursHaveInterpolationKink(c1, c2, k)) continue;
          double ratioNear = 0, ratioFar = 0;
          if (!cn->KinkTryGetDirectionalRatioAt(k, ratioNear) || !cf->KinkTryGetDirectionalRatioAt(k, ratioFar))
            continue;
          if (KinkSeverityRatio(ratioNear, ratioFar) < 1.1) continue;
          const double before = MaxInterpolatedKinkAngle(c1, c2, k);
          // Below this the improvement of 0.5 demanded further down cannot be reached, so trying a
          // move is pointless.
          if (before <= 1e-6) continue;
          TTrueTypePoint* node = cf->Items(k);
          // The move is a trial: MaxInterpolatedKinkAngle reads the contours as they stand, so the
          // new coordinate has to be in the node before it can be judged, and the old one is kept
          // for going back.
          const TCoordinatePoint remembered = node->Coordinate;
          TCoordinatePoint moved;
          if (!cf->KinkTryGetAdjustedNodeCoordinate(k, ratioNear, 0.7, moved)) continue;
          node->Coordinate = moved;
          node->Flags.Include(TTrueTypePointFlag::ttpIsSmooth);
          const double after = MaxInterpolatedKinkAngle(c1, c2, k);
          // The angle has to drop by at least 0.5. From 12, a result of 11.5 keeps the move and
          // 11.6 takes it back.
          if (after <= before - 0.5) {
            farMoved = true;
            changed = true;
          } else {
            node->Coordinate = remembered;  // the smooth flag stays
          }
        }
      }
      // Hinting data is removed only from an outline in which a node really stayed moved; a pair
      // whose trials were all taken back leaves it alone.
      if (farMoved) {
        farLayer->Outline().RemoveHintingData();
        // The points moved under the outline: its boxes and caches drop.
        farLayer->Outline().Changed();
      }
    }
  }
  // The stack is invalidated once, after the last pair, and not at all when no node stayed moved.
  if (changed) {
    InvalidateCompatibility();
    InvalidateValidationIssues();
    InvalidateInstance();
    Changed();
  }
  return changed;
}

// ---------------------------------------------------------------- curves

void TGlyphLayers::ConvertElementCompatible(const TGlyphLayerList& aLayers, int32_t aIndex, TBezierCurve aBezierCurve,
                                            double aTolerance) {
  TOutlineBase* main = MainOutline();
  TGlyphLayerNew* mainLayer = DefaultMaster();
  if (!main || !mainLayer) return;
  TContour* mainContour = PathContour(mainLayer, aIndex);
  // The main contour decides for the whole element: when it already has the wanted curve kind, or
  // the element is no path there, no layer is converted.
  if (!mainContour || mainContour->BezierCurve() == aBezierCurve) return;

  // The layers whose contour at the index has the main contour's structure
  // share splits and piece counts; the others convert alone.
  std::vector<TBaseGlyphLayer*> group;
  std::vector<TBaseGlyphLayer*> alone;
  for (TBaseGlyphLayer* layer : aLayers.Items) {
    TContour* c = PathContour(layer, aIndex);
    // Layers without a path at this index, or whose contour already has the wanted kind, join
    // neither list.
    if (!c || c->BezierCurve() == aBezierCurve) continue;
    (SameStructure(*c, *mainContour) ? group : alone).push_back(layer);
  }
  std::vector<TBaseGlyphLayer*> converted;
  // The shared piece counts serve the conversion to quadratic curves only. For the cubic target
  // each layer converts by itself, so the group is emptied into the other list.
  if (aBezierCurve == TBezierCurve::bcCubicCFF) {
    for (TBaseGlyphLayer* layer : group) alone.push_back(layer);
    group.clear();
  } else if (!group.empty()) {
    // Split every contour of the group where any of them inflects. A cubic
    // segment inflects at most twice in one layer: the bound keeps float
    // noise from splitting forever.
    const int64_t maxSplits = 2 * static_cast<int64_t>(group.size()) * CubicSegmentCount(*PathContour(group[0], aIndex));
    // Three layers whose contour has 8 off-curve points give a bound of 2 * 3 * 5 = 30 rounds.
    // Normally the loop ends earlier, at the first round in which no layer inflects.
    for (int64_t splits = 0; splits < maxSplits; ++splits) {
      TInflectionItem found;
      for (TBaseGlyphLayer* layer : group) {
        found = PathContour(layer, aIndex)->FindFirstInflection();
        if (found.Found) break;
      }
      if (!found.Found) break;
      // The split found in one layer is applied to the whole group, also to layers that do not
      // inflect there. Splitting just the one would end the equal structure that the shared piece
      // list depends on.
      for (TBaseGlyphLayer* layer : group) PathContour(layer, aIndex)->SplitCubicCurve(found);
    }
    TIntegerList pieces;
    // Every layer has to pass through Init before the first Apply: the list is handed from layer
    // to layer, and the conversion needs its final state. Merging the two loops would convert the
    // first layer with counts the later ones had no part in.
    for (TBaseGlyphLayer* layer : group) PathContour(layer, aIndex)->CompatConvertToQuadraticInit(pieces, aTolerance);
    for (TBaseGlyphLayer* layer : group) {
      PathContour(layer, aIndex)->CompatConvertToQuadraticApply(pieces, aTolerance);
      converted.push_back(layer);
    }
  }
  const double aloneTolerance = aBezierCurve == TBezierCurve::bcCubicCFF ? 0.5 : aTolerance;
  for (TBaseGlyphLayer* layer : alone) {
    PathContour(layer, aIndex)->SetBezierCurve(aBezierCurve, aloneTolerance);
    converted.push_back(layer);
  }
  // The contours were changed directly, beneath their elements and outlines, so both are told
  // here, the element first.
  for (TBaseGlyphLayer* layer : converted) {
    TOutlineElements& elements = layer->Outline().Elements();
    elements.Items(aIndex)->Changed();
    layer->Outline().Changed();
  }
  if (!converted.empty()) InvalidateInstance();
}

// Unlike ForceCompatibleCurves this hands over every layer of the stack, helpers included.
// Conversion works inside an element, so the selected indexes stay valid from one round to the
// next.
void TGlyphLayers::KeepCompatibleCurves(const TElementSelection& aElementSelection, TBezierCurve aBezierCurve) {
  TGlyphLayerList layers;
  for (const auto& item : fItems) layers.Items.push_back(item.get());
  for (int32_t i = 0; i < aElementSelection.Count(); ++i)
    ConvertElementCompatible(layers, aElementSelection.ElementIndex(i), aBezierCurve, 0.5);
}

void TGlyphLayers::ForceCompatibleCurves(TBezierCurve aBezierCurve, double aTolerance) {
  // Master layers and smart layers follow the main outline: those with
  // compatible outlines convert as one group; helper layers stay.
  TGlyphLayerList compatible;
  // The sorting is finished before anything is converted, so CompatibleOutlines answers for the
  // outlines as they were on entry.
  std::vector<TGlyphLayerNew*> others;
  for (const auto& item : fItems) {
    TGlyphLayerNew* layer = item.get();
    if (layer->LayerKind() == TGlyphLayerKind::glkHelper) continue;
    if (layer->CompatibleOutlines()) compatible.Items.push_back(layer);
    else others.push_back(layer);
  }
  if (TOutlineBase* main = MainOutline()) {
    const int32_t count = main->Elements().Count();
    for (int32_t i = 0; i < count; ++i) ConvertElementCompatible(compatible, i, aBezierCurve, aTolerance);
  }
  bool convertedOthers = false;
  for (TGlyphLayerNew* layer : others) {
    bool changedLayer = false;
    for (TContour* contour : layer->Outline().Elements().OutlineContours()) {
      // Contours that already have the wanted kind are neither converted nor optimized.
      if (contour->BezierCurve() == aBezierCurve) continue;
      contour->SetBezierCurve(aBezierCurve, aTolerance);
      contour->OptimizeContour(0.5, true);
      changedLayer = true;
    }
    if (changedLayer) {
      // The contour list does not tell which element a contour belongs to, so all elements of the
      // layer are marked as changed.
      for (const auto& element : layer->Outline().Elements()) element->Changed();
      layer->Outline().Changed();
      convertedOthers = true;
    }
  }
  if (convertedOthers) {
    InvalidateInstance();
    Changed();
    (void)InterpolationIssues();
  }
}

// ---------------------------------------------------------------- strokes

void TGlyphLayers::ExpandStrokes(const TElementSelection* aSelection) {
  for (const auto& item : fItems) item->ExpandStrokes(aSelection);
  InvalidateInstance();
}

// Runs the expansion three times: once to collect the splits each layer wants, once with their
// union forced on every layer, and then for real through each layer's own ExpandStrokes. A single
// layer has nobody to share splits with and is expanded directly.
void TGlyphLayers::ExpandStrokesCompatible(const TGlyphLayerList* aLayers, const TElementSelection* aSelection) {
  if (!aLayers || aLayers->Count() == 0) return;
  // Layers without a stroked path have nothing to schedule or expand (most
  // glyphs): the passes below would only invalidate the instance.
  const auto hasStroke = [](const TBaseGlyphLayer* aLayer) {
    const TOutlineElements& elements = aLayer->Outline().Elements();
    for (int32_t i = 0; i < elements.Count(); ++i) {
      TOutlinePath* path = nullptr;
      if (elements.ElementAsPath(i, path) && path->IsStroked()) return true;
    }
    return false;
  };
  if (aLayers->Count() > 1 && std::none_of(aLayers->Items.begin(), aLayers->Items.end(), hasStroke)) {
    InvalidateInstance();
    return;
  }
  // An empty selection counts as no selection, so all stroked paths are expanded.
  const TElementSelection* selection = aSelection && aSelection->Count() > 0 ? aSelection : nullptr;
  // The setting lives outside this object; the old value has to be put back on every way out,
  // exceptions included.
  const bool keepOverlaps = StrokeKeepOverlaps();
  SetStrokeKeepOverlaps(true);
  if (aLayers->Count() == 1) {
    try {
      (*aLayers)[0]->ExpandStrokes(selection);
    } catch (...) {
      SetStrokeKeepOverlaps(keepOverlaps);
      throw;
    }
    SetStrokeKeepOverlaps(keepOverlaps);
    return;
  }
  TStrokeScheduleContext* previous = CurrentStrokeSchedule();
  auto context = std::make_unique<TStrokeScheduleContext>();
  SetCurrentStrokeSchedule(context.get());
  // The context is taken out of use before it is destroyed; the other way round, the current
  // schedule would point to freed memory for a moment.
  auto restore = [&] {
    SetCurrentStrokeSchedule(previous);
    context.reset();
    SetStrokeKeepOverlaps(keepOverlaps);
  };
  auto pass = [&] {
    for (TBaseGlyphLayer* layer : aLayers->Items) {
      TOutlineElements& elements = layer->Outline().Elements();
      for (int32_t i = 0; i < elements.Count(); ++i) {
        TOutlinePath* path = nullptr;
        if (!elements.ElementAsPath(i, path) || !path->IsStroked()) continue;
        if (selection && !selection->SelectionExists(i)) continue;
        // The cached expansion has to go first, or GetExpandedContours could answer from it
        // without consulting the schedule in its present mode. The result is ignored; the call is
        // made for its effect on the schedule and the cache.
        path->InvalidateCachedExpansion();
        // Splits are filed under the element index, so paths at the same index in different layers
        // share one schedule.
        context->SetCurrentPathIndex(i);
        path->GetExpandedContours();
      }
    }
  };
  try {
    context->SetMode(TStrokeScheduleMode::smCollect);
    pass();
    // Has to stand between the passes: the union needs what all layers collected, and the forced
    // pass needs the union.
    context->ComputeUnion(1e-6);
    context->SetMode(TStrokeScheduleMode::smForced);
    pass();
    for (TBaseGlyphLayer* layer : aLayers->Items) layer->ExpandStrokes(selection);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  InvalidateInstance();
}

// ---------------------------------------------------------------- one layer

TElementIndexMap TBaseGlyphLayer::ExpandStrokes(const TElementSelection* aSelection) {
  // Hinting data is dropped only when ExpandStrokesIn reports a change. The map it fills goes back
  // to the caller either way.
  TElementIndexMap map;
  if (ExpandStrokesIn(Outline().Elements(), aSelection, &map)) Outline().RemoveHintingData();
  return map;
}

}  // namespace vc
