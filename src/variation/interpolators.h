#pragma once
// Interpolators turn the masters of one kind of variable data into a list of
// variation headers (a region of the design space plus the deltas that apply
// in it) and compute instances anywhere by applying those headers to the
// default values. The header lists are the ones the exporter writes into the
// variation tables, so the editor's interpolation and the font's variations
// are one mechanism.
//
// One kind per kind of data:
// - TGlyphLayerInterpolator: a glyph's outline, component transforms, smart
//   coordinates and phantom metrics, from the glyph's master layers;
// - TGlyphLayerInterpolatorAdvanceWidth: a glyph's advance width alone;
// - TFontMetricsInterpolator: the 38 font-wide metric values of the masters;
// - TFontMetricsExInterpolator: ascender, descender, line gap, italic angle.
//
// An interpolator is created over the font's axes and its source, prepared
// once (Prepare: collect the masters, give each a region and its deltas
// against what the masters nearer the default already predict, combine) and
// then asked for any number of instances. It is never updated: its owner
// drops it when masters, axes or a master's data change and makes a new one.
//
// Also here: the region search every interpolator uses (FindRegion) and
// TInterpolatedLayerOutline, the glyph layer as the header lists see it.

#include <functional>
#include <memory>
#include <vector>

#include "fontdata/var_tuple.h"
#include "variation/font_master_reference_list.h"
#include "variation/tuple_variations.h"
#include "variation/var_headers.h"

namespace vc {

class TBaseGlyphLayer;
class TCompositeMember;
class TContour;
class TFontMaster;
class TFontMasters;
class TGlyphLayerNew;
class TGlyphLayers;
class TMetricsExtended;
class TOutlineComponents;
class TOutlineContours;
class TVariationAxes;
class TVariationMetrics;

// A glyph layer as the tuple variation headers see it: its outline numbers
// the deltas (points of every contour, then the components) and receives
// them; aDefault is the layer a fresh instance copies (the default master
// layer; may be null: the copy is then empty with cleared metrics). Neither
// layer is owned. The layer's contour and component lists are looked up
// once per copy.
class TInterpolatedLayerOutline : public TVarOutline {
public:
  TInterpolatedLayerOutline(TBaseGlyphLayer* aLayer, TBaseGlyphLayer* aDefault);

  int GlyphIndex() const override;
  TGlyphType GlyphType() const override;
  int ContourCount() const override;
  int ContourPointCount(int aContour) const override;
  TCoordinatePoint Point(int aContour, int aIndex) const override;
  int ComponentCount() const override;
  void PointInc(int aContour, int aIndex, double aDX, double aDY) override;
  void ContourInc(int aContour, const TVarDelta* aDeltas, double aScale) override;
  void ComponentOffsetInc(int aComponent, double aDX, double aDY) override;
  void ComponentMatrixInc(int aComponent, const TVarCompMatrix& aDelta) override;
  void ComponentSmartInc(int aComponent, int aIndex, double aDelta) override;
  void VFInc(double aHOffset, double aAdvanceWidth, double aVOffset, double aAdvanceHeight) override;
  void DuplicateDefaultOutline() override;
  void ClearToDefaultMetrics() override;

private:
  void Refresh() const;
  // Raise std::out_of_range outside the lists, as their vectors' at() did.
  TContour& ContourAt(int aContour) const;
  TCompositeMember& ComponentAt(int aComponent) const;

  TBaseGlyphLayer* fLayer;
  TBaseGlyphLayer* fDefault;
  // The layer's own contour and component lists, once brought up to date
  // (null without a layer).
  mutable bool fListsValid = false;
  mutable TOutlineContours* fContours = nullptr;
  mutable TOutlineComponents* fComponents = nullptr;
};

// The region of a master at aPeak among the candidate corners aCorners
// (the tuples of every master taking part, aPeak's own included): per axis
// the peak lies between start and end, a region never crosses the default,
// an axis where the peak is at the default stays there; among admissible
// corner pairs the one with the most axes strictly inside wins, then the
// nearest; of equal candidates the later pair (outer loop over the first
// corner, inner over the second, both in list order) wins. Start and end are
// then ordered per axis. Values compare within 1e-7; a corner shorter than
// aPeak counts 0 on the missing axes. Returns false, leaving aStart and
// aEnd equal to aPeak, when no pair is admissible.
bool FindRegion(const std::vector<const TVarTuple*>& aCorners, const TVarTuple& aPeak, TVarTuple& aStart,
                TVarTuple& aEnd);

// The outline deltas of master layer aMaster against prediction aPrediction
// appended to aHeader: per point (contours of the prediction), per
// component the offset delta, the matrix entry and the smart-coordinate
// deltas, then the four phantom deltas (horizontal offset, rounded advance
// width, vertical offset, rounded advance height). Returns false, adding
// nothing, when the two outlines differ in contour, point or component
// counts.
bool BuildOutlineDeltas(TTupleVariationHeader& aHeader, TBaseGlyphLayer& aPrediction, TBaseGlyphLayer& aMaster);

class TGlyphLayerInterpolatorBase : public TObjectEx {
public:
  VC_LOG_TAG("Interpolator")

  // aVariationAxes: the font's axes (not owned; may be null: regions then
  // never extrapolate).
  explicit TGlyphLayerInterpolatorBase(const TVariationAxes* aVariationAxes);
  TGlyphLayerInterpolatorBase(const TGlyphLayerInterpolatorBase&) = delete;
  TGlyphLayerInterpolatorBase& operator=(const TGlyphLayerInterpolatorBase&) = delete;

  // Collects the masters and builds one header per master (nearest to the
  // default master first), then combines the headers. Nothing is built
  // without masters or without an origin. Meant to run once: the headers of
  // a second call join those of the first.
  void Prepare();

  // The masters that take part, in the order of their collection.
  const TFontMasterReferenceList& Masters() const { return fMasters; }
  // Masters the region search found no region for: they add nothing to any
  // instance. Filled by Prepare.
  const std::vector<TFontMaster*>& SkippedMasters() const { return fSkippedMasters; }
  // Masters that received an incompatible header (instances inside their
  // region cannot be computed). Filled by Prepare.
  const std::vector<TFontMaster*>& IncompatibleMasters() const { return fIncompatibleMasters; }
  const TVariationAxes* VariationAxes() const { return fVariationAxes; }

  // The masters of aMasters other than aOrigin, nearest to aOrigin first,
  // each with its region among aMasters (FindSE) as Prepare takes them:
  // aVisit(master, start, end), with null ends for a master the region
  // search finds no region for.
  static void ForEachMasterRegion(const TFontMasterReferenceList& aMasters, TFontMaster& aOrigin,
                                  const std::function<void(TFontMaster*, const TVarTuple*, const TVarTuple*)>& aVisit);

protected:
  // The origin all deltas are relative to; null when there is none.
  virtual TFontMaster* GetDefaultMaster() = 0;
  // Builds the header of aMaster for the region aTupleStart - its tuple -
  // aTupleEnd, measured against what the headers so far predict there.
  virtual void AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart, const TVarTuple& aTupleEnd) = 0;
  // Fills fMasters.
  virtual void CollectMasters() = 0;
  // Finishing step after all masters.
  virtual void CombineHeaders() {}
  void NoteIncompatible(TFontMaster* aMaster) { fIncompatibleMasters.push_back(aMaster); }

  const TVariationAxes* fVariationAxes;
  TFontMasterReferenceList fMasters;

private:
  std::vector<TFontMaster*> fSkippedMasters;
  std::vector<TFontMaster*> fIncompatibleMasters;
};

// The glyph-layer kinds: masters are the stack's master layers that are not
// ignored and whose master is enabled, in stack order; the origin is the
// master of the stack's default master layer.
class TGlyphLayerInterpolatorEx : public TGlyphLayerInterpolatorBase {
public:
  // aLayers: the glyph's stack (not owned).
  TGlyphLayerInterpolatorEx(const TVariationAxes* aVariationAxes, TGlyphLayers& aLayers);
  TGlyphLayers& Layers() const { return fLayers; }

protected:
  TFontMaster* GetDefaultMaster() override;
  void CollectMasters() override;

  TGlyphLayers& fLayers;
  // The stack's default master layer when the interpolator was made.
  TBaseGlyphLayer* fDefaultLayer;
};

class TGlyphLayerInterpolatorGen : public TGlyphLayerInterpolatorEx {
public:
  using TGlyphLayerInterpolatorEx::TGlyphLayerInterpolatorEx;
  // Fills aInstance (outline and metrics) for the location of its base
  // layer (the default location without one), extrapolating beyond the
  // masters. The layer carries lsInterpolating meanwhile, also when this
  // raises. Returns false when the location lies inside the region of an
  // incompatible master: the layer is then empty with the default metrics.
  bool Generate(TGlyphLayerNew& aInstance);

protected:
  virtual bool InterpolateLayer(TBaseGlyphLayer& aLayer) = 0;
};

class TGlyphLayerInterpolator : public TGlyphLayerInterpolatorGen {
public:
  TGlyphLayerInterpolator(const TVariationAxes* aVariationAxes, TGlyphLayers& aLayers);
  TTupleVariationHeaders& TupleVariationHeaders() { return fTupleVariationHeaders; }

protected:
  void AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart, const TVarTuple& aTupleEnd) override;
  void CombineHeaders() override { fTupleVariationHeaders.DoCombineEx(); }
  bool InterpolateLayer(TBaseGlyphLayer& aLayer) override;

private:
  enum class TPredicted { pdDone, pdIncompatible, pdLayer };
  // The outline deltas of master layer aMaster against what the headers so
  // far predict at aPeak, into aHeader, as InterpolateFromDeltas on a copy
  // of the default layer and BuildOutlineDeltas would give them: pdDone, or
  // pdIncompatible (nothing added) for an incompatible header there or
  // outlines of other counts, or pdLayer (nothing added) where only that
  // copy gives the same numbers.
  TPredicted PredictedOutlineDeltas(TTupleVariationHeader& aHeader, TBaseGlyphLayer& aMaster,
                                    const TVarTuple& aPeak) const;

  TInterpolatedLayerOutline fDefaultOutline;
  TTupleVariationHeaders fTupleVariationHeaders;
};

class TGlyphLayerInterpolatorAdvanceWidth : public TGlyphLayerInterpolatorEx {
public:
  TGlyphLayerInterpolatorAdvanceWidth(const TVariationAxes* aVariationAxes, TGlyphLayers& aLayers);
  // Region and rounded advance-width delta per header; the exporter reads
  // them directly (there is no Generate).
  TTupleVariationHeadersAdvanceWidth& TupleVariationHeaders() { return fTupleVariationHeaders; }

protected:
  void AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart, const TVarTuple& aTupleEnd) override;
  void CombineHeaders() override { fTupleVariationHeaders.DoCombineEx(); }

private:
  TTupleVariationHeadersAdvanceWidth fTupleVariationHeaders;
};

// The metric kinds: masters are the font's enabled primary masters, in list
// order; the origin is the list's default master.
class TFontMetricsInterpolator : public TGlyphLayerInterpolatorBase {
public:
  TFontMetricsInterpolator(const TVariationAxes* aVariationAxes, TFontMasters& aMasters);
  // aInstance := the default master's values plus the headers at its own
  // location (extrapolating). Raises FontException when the list has no
  // default master.
  void Generate(TVariationMetrics& aInstance);
  // Some header changes a value.
  bool HasVariableMetrics() const { return !fFontMetricsHeaders.Useless(); }
  TFontMetricsHeaders& FontMetricsHeaders() { return fFontMetricsHeaders; }

protected:
  TFontMaster* GetDefaultMaster() override;
  void CollectMasters() override;
  void AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart, const TVarTuple& aTupleEnd) override;
  void CombineHeaders() override { fFontMetricsHeaders.DoCombineEx(); }

private:
  TFontMasters& fFontMasters;
  TFontMetricsHeaders fFontMetricsHeaders;
};

class TFontMetricsExInterpolator : public TGlyphLayerInterpolatorBase {
public:
  TFontMetricsExInterpolator(const TVariationAxes* aVariationAxes, TFontMasters& aMasters);
  // As TFontMetricsInterpolator::Generate, for the four extended values.
  void Generate(TMetricsExtended& aInstance);
  TFontMetricsExHeaders& FontMetricsExHeaders() { return fFontMetricsExHeaders; }

protected:
  TFontMaster* GetDefaultMaster() override;
  void CollectMasters() override;
  void AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart, const TVarTuple& aTupleEnd) override;
  void CombineHeaders() override { fFontMetricsExHeaders.DoCombineEx(); }

private:
  TFontMasters& fFontMasters;
  TFontMetricsExHeaders fFontMetricsExHeaders;
};

}  // namespace vc
