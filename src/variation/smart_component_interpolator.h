#pragma once
// Interpolation of a smart component along its own smart axes. The glyph's
// default master layer is the origin and its smart layers (each at a
// location of the smart axes, its smart tuple) are the masters of a design
// space of their own, with one synthetic axis -1 / 0 / 1 per smart axis.
// Headers are built as the glyph interpolator builds them (region search,
// nearest layer first, deltas against what the nearer layers predict) and
// applied for any smart-coordinate setting.
//
// The anchors vary the same way: one entry per anchor set of the glyph, in
// the order of the glyph's sets, each the set's anchor 0 (further anchors of
// a set, ligature components, do not vary with the smart axes). The default
// entries come from the glyph's sets at the default master, a smart layer's
// from its own sets of the same class and side.
//
// The layer stack makes one per glyph on first need, prepares it and asks it
// for an instance per placement; it drops it when the glyph's layers or
// smart coordinates change.

#include <memory>
#include <vector>

#include "variation/interpolators.h"
#include "variation/interpolators_anchors.h"
#include "variation/variation_axes.h"

namespace vc {

class TGlyphAnchors;
class TGlyphContainer;
class TGlyphLayerSmart;
class TSmartAxes;
class TVarAnchorSetList;

class TSmartComponentInterpolator : public TObjectEx {
public:
  VC_LOG_TAG("Interpolator")

  // aSmartAxes: the glyph's smart axes; aLayers: its stack; aGlyphAnchors:
  // the font's glyph-anchor store and aGlyph the glyph it holds the anchors
  // of (none owned; without them no anchor varies).
  TSmartComponentInterpolator(const TSmartAxes& aSmartAxes, TGlyphLayers& aLayers,
                              const TGlyphAnchors* aGlyphAnchors = nullptr, const TGlyphContainer* aGlyph = nullptr);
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
  // layer's outline and metrics. When the glyph has anchor sets, the
  // instance's own sets (same classes and sides) hold the interpolated
  // anchor 0 of each at its master; otherwise its set list is empty.
  std::unique_ptr<TGlyphLayerSmart> GenerateInstance(const TVarCoordinates& aSmartCoordinates);

  // The stack's default master layer at preparation; null without one.
  TBaseGlyphLayer* DefaultLayer() const { return fDefaultLayer; }
  // The smart layers in build order (nearest to the origin first).
  const std::vector<TGlyphLayerSmart*>& SmartLayers() const { return fSmartLayers; }
  // Null before the first Prepare.
  TTupleVariationHeaders* TupleVariationHeaders() const { return fTupleVariationHeaders.get(); }
  const TVariationAxes* VariationAxes() const { return fVariationAxes.get(); }
  // Null when the glyph has no anchor sets (or no store was given).
  TAnchorVariationHeadersEx* AnchorVariationHeaders() const { return fAnchorVariationHeaders.get(); }
  // One entry per anchor set of the glyph (see above); null without headers.
  TVarAnchorLayerPrimary* DefaultAnchorLayer() const { return fDefaultAnchorLayer.get(); }

private:
  // The glyph's anchor sets in the store; null without any.
  TVarAnchorSetList* GlyphAnchorSets() const;
  void PrepareAnchors();
  void HandOutAnchors(const TOTGPOSAnchorList& aAnchors, TGlyphLayerSmart& aResult) const;

  const TSmartAxes& fSmartAxes;
  TGlyphLayers& fLayers;
  const TGlyphAnchors* fGlyphAnchors;
  const TGlyphContainer* fGlyph;
  bool fPrepared = false;
  TBaseGlyphLayer* fDefaultLayer = nullptr;
  std::vector<TGlyphLayerSmart*> fSmartLayers;
  std::unique_ptr<TInterpolatedLayerOutline> fDefaultOutline;
  std::unique_ptr<TTupleVariationHeaders> fTupleVariationHeaders;
  std::unique_ptr<TVarAnchorLayerPrimary> fDefaultAnchorLayer;
  std::unique_ptr<TAnchorVariationHeadersEx> fAnchorVariationHeaders;
  std::unique_ptr<TVariationAxes> fVariationAxes;
  std::unique_ptr<TVarTuple> fDefaultTuple;
  // The smart layers' tuples, one value per smart axis, in fSmartLayers order.
  std::vector<std::unique_ptr<TVarTuple>> fLayerTuples;
  // The region corners: the origin, then the smart layers' tuples in stack order.
  std::vector<const TVarTuple*> fSearchTuples;
};

}  // namespace vc
