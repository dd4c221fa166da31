#pragma once
// Interpolation of a smart component along its own smart axes. The glyph's
// default master layer is the origin and its smart layers (each at a
// location of the smart axes, its smart tuple) are the masters of a design
// space of their own, with one synthetic axis -1 / 0 / 1 per smart axis.
// Headers are built as the glyph interpolator builds them (region search,
// nearest layer first, deltas against what the nearer layers predict) and
// applied for any smart-coordinate setting.
//
// The layer stack makes one per glyph on first need, prepares it and asks it
// for an instance per placement; it drops it when the glyph's layers or
// smart coordinates change.

#include <memory>
#include <vector>

#include "variation/interpolators.h"
#include "variation/variation_axes.h"

namespace vc {

class TGlyphLayerSmart;
class TSmartAxes;

class TSmartComponentInterpolator : public TObjectEx {
public:
  VC_LOG_TAG("Interpolator")

  // aSmartAxes: the glyph's smart axes; aLayers: its stack (neither owned).
  TSmartComponentInterpolator(const TSmartAxes& aSmartAxes, TGlyphLayers& aLayers);
  ~TSmartComponentInterpolator() override;
  TSmartComponentInterpolator(const TSmartComponentInterpolator&) = delete;
  TSmartComponentInterpolator& operator=(const TSmartComponentInterpolator&) = delete;

  // Builds every header from the current layers, dropping those of an
  // earlier call. A smart layer whose contour, component or point counts
  // differ from the prediction, or that has no admissible region, adds
  // nothing; without a default master layer or smart layers nothing is
  // built.
  void Prepare();
  bool Prepared() const { return fPrepared; }
  // A new smart layer of the stack (not added to it; the caller owns it)
  // with the outline and metrics at aSmartCoordinates (one user value per
  // smart axis; missing ones count as the axis default), extrapolating
  // beyond the smart layers; bound to the default layer's master. Prepares
  // first when needed. Without headers the instance carries the default
  // layer's outline and metrics.
  std::unique_ptr<TGlyphLayerSmart> GenerateInstance(const TVarCoordinates& aSmartCoordinates);

  // The stack's default master layer at preparation; null without one.
  TBaseGlyphLayer* DefaultLayer() const { return fDefaultLayer; }
  // The smart layers in build order (nearest to the origin first).
  const std::vector<TGlyphLayerSmart*>& SmartLayers() const { return fSmartLayers; }
  // Null before the first Prepare.
  TTupleVariationHeaders* TupleVariationHeaders() const { return fTupleVariationHeaders.get(); }
  const TVariationAxes* VariationAxes() const { return fVariationAxes.get(); }

private:
  const TSmartAxes& fSmartAxes;
  TGlyphLayers& fLayers;
  bool fPrepared = false;
  TBaseGlyphLayer* fDefaultLayer = nullptr;
  std::vector<TGlyphLayerSmart*> fSmartLayers;
  std::unique_ptr<TInterpolatedLayerOutline> fDefaultOutline;
  std::unique_ptr<TTupleVariationHeaders> fTupleVariationHeaders;
  std::unique_ptr<TVariationAxes> fVariationAxes;
  std::unique_ptr<TVarTuple> fDefaultTuple;
  // The smart layers' tuples, one value per smart axis, in fSmartLayers order.
  std::vector<std::unique_ptr<TVarTuple>> fLayerTuples;
  // The region corners: the origin, then the smart layers' tuples in stack order.
  std::vector<const TVarTuple*> fSearchTuples;
};

}  // namespace vc
