/*
 * Computes glyph outlines, advance widths and font metrics at a location by adding scaled master
 * deltas to the default master's values. Prepare collects the masters, sorts those other than the
 * default and passes each one that has a region to AddMasterHeader. That method predicts the
 * master's values from the headers added before it and stores only the difference, so the visiting
 * order shapes the deltas, and Prepare has to run before a result is generated. Glyph layers are
 * read and moved through the adapter TInterpolatedLayerOutline. The regions depend only on the
 * masters' tuples and are remembered per thread.
 */
#include "variation/interpolators.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "fontdata/font_data_types_geometry.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_performancemanager.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/fontvariationmetrics.h"
#include "variation/variation_axes.h"

namespace vc {

// ---------------------------------------------------------------- TInterpolatedLayerOutline

TInterpolatedLayerOutline::TInterpolatedLayerOutline(TBaseGlyphLayer* aLayer, TBaseGlyphLayer* aDefault)
    : fLayer(aLayer), fDefault(aDefault) {}

// Looks up the layer's contour and component lists once and keeps raw pointers to them until
// fListsValid is cleared. DuplicateDefaultOutline and ClearToDefaultMetrics clear it, because the
// pointers must not outlive the outline content they were taken from. With no layer both pointers
// stay null, so the counts answer 0 and ContourAt and ComponentAt throw.
void TInterpolatedLayerOutline::Refresh() const {
  if (fListsValid) return;
  fContours = nullptr;
  fComponents = nullptr;
  if (fLayer) {
    TOutlineElements& elements = fLayer->Outline().Elements();
    fContours = &elements.OutlineContours();
    fComponents = &elements.OutlineComponents();
  }
  fListsValid = true;
}

TContour& TInterpolatedLayerOutline::ContourAt(int aContour) const {
  Refresh();
  if (!fContours || aContour < 0 || aContour >= fContours->Count()) throw std::out_of_range("contour index");
  return *(*fContours)[aContour];
}

TCompositeMember& TInterpolatedLayerOutline::ComponentAt(int aComponent) const {
  Refresh();
  if (!fComponents || aComponent < 0 || aComponent >= fComponents->Count()) throw std::out_of_range("component index");
  return *(*fComponents)[aComponent];
}

int TInterpolatedLayerOutline::GlyphIndex() const { return fLayer ? fLayer->GlyphIndex() : -1; }

TGlyphType TInterpolatedLayerOutline::GlyphType() const {
  return fLayer ? fLayer->Outline().GlyphType() : TGlyphType::gtEmpty;
}

int TInterpolatedLayerOutline::ContourCount() const {
  Refresh();
  return fContours ? fContours->Count() : 0;
}

int TInterpolatedLayerOutline::ContourPointCount(int aContour) const { return ContourAt(aContour).Count(); }

TCoordinatePoint TInterpolatedLayerOutline::Point(int aContour, int aIndex) const {
  return ContourAt(aContour).Items(aIndex)->Coordinate;
}

int TInterpolatedLayerOutline::ComponentCount() const {
  Refresh();
  return fComponents ? fComponents->Count() : 0;
}

void TInterpolatedLayerOutline::PointInc(int aContour, int aIndex, double aDX, double aDY) {
  TCoordinatePoint& p = ContourAt(aContour).Items(aIndex)->Coordinate;
  p.X += aDX;
  p.Y += aDY;
}

// aDeltas points at the delta of this contour's first point and must hold one entry per point,
// since the loop runs to the contour's own count. Entries not marked available leave their point
// where it is. With aScale 0.5, a delta of (20, -10) moves a point from (100, 100) to (110, 95).
void TInterpolatedLayerOutline::ContourInc(int aContour, const TVarDelta* aDeltas, double aScale) {
  TContour& contour = ContourAt(aContour);
  const int np = contour.Count();
  for (int k = 0; k < np; ++k) {
    const TVarDelta& d = aDeltas[k];
    if (!d.available) continue;
    TCoordinatePoint& p = contour.Items(k)->Coordinate;
    p.X += aScale * d.delta.X;
    p.Y += aScale * d.delta.Y;
  }
}

void TInterpolatedLayerOutline::ComponentOffsetInc(int aComponent, double aDX, double aDY) {
  TCompositeMember& m = ComponentAt(aComponent);
  m.offsetX += aDX;
  m.offsetY += aDY;
}

void TInterpolatedLayerOutline::ComponentMatrixInc(int aComponent, const TVarCompMatrix& aDelta) {
  TCompositeMember& m = ComponentAt(aComponent);
  m.xScale += aDelta.DeltaxScale;
  m.yScale += aDelta.DeltayScale;
  m.scale01 += aDelta.Deltascale01;
  m.scale10 += aDelta.Deltascale10;
}

// The coordinates are changed in a copy and stored back through the setter. A list too short for
// aIndex is first filled up with zeros: {0.25} with index 2 and delta 0.5 becomes {0.25, 0, 0.5}.
// A negative index or a zero delta leaves the list untouched, without padding.
void TInterpolatedLayerOutline::ComponentSmartInc(int aComponent, int aIndex, double aDelta) {
  TCompositeMember& m = ComponentAt(aComponent);
  if (aIndex < 0 || aDelta == 0) return;
  TVarCoordinates c;
  c.Assign(m.SmartCoordinates());
  while (c.Count() <= aIndex) c.Add(0);
  c.Put(aIndex, static_cast<float>(c.Get(aIndex) + aDelta));
  m.SetSmartCoordinates(c);
}

void TInterpolatedLayerOutline::VFInc(double aHOffset, double aAdvanceWidth, double aVOffset, double aAdvanceHeight) {
  if (fLayer) fLayer->Metrics().VFInc(aHOffset, aAdvanceWidth, aVOffset, aAdvanceHeight);
}

// Starts the target off as a copy of the default layer, onto which deltas can then be added. The
// list pointers are marked stale first, so the next access takes them from the new content.
void TInterpolatedLayerOutline::DuplicateDefaultOutline() {
  fListsValid = false;
  if (!fLayer) return;
  if (fDefault) {
    fLayer->Duplicate_C222(fDefault, false, true);
  } else {
    fLayer->Duplicate_C222(nullptr, false, false);
    fLayer->Metrics().Clear();
  }
}

void TInterpolatedLayerOutline::ClearToDefaultMetrics() {
  fListsValid = false;
  if (!fLayer) return;
  fLayer->Outline().Clear();
  // When the layer is itself the default, as in TGlyphLayerInterpolator's fDefaultOutline, its
  // metrics are already the wanted ones and neither branch runs.
  if (fDefault && fDefault != fLayer)
    fLayer->Metrics().Assign(fDefault->Metrics());
  else if (!fDefault)
    fLayer->Metrics().Clear();
}

// ---------------------------------------------------------------- region search

namespace {

// An axis the tuple has no value for counts as 0, the default position, so tuples of different
// lengths can be compared.
double At(const TVarTuple& aTuple, int aIndex) { return aIndex < aTuple.Count() ? aTuple.Get(aIndex) : 0.0; }

}  // namespace

// Tries each ordered pair of corners as the bounds of the peak's region. A pair must enclose the
// peak on each axis; more axes with the peak strictly inside score higher, and at equal score the
// smaller sum of squared distances wins. With corners 0, 0.5 and 1, the peak 0.5 gets 0 to 1
// (score 3), and the peak 1 gets 0.5 to 1 (score 2, distance 0.25 against 1 for the pair 0 and 1).
// Without an admissible pair the answer is false and both bounds equal the peak.
bool FindRegion(const std::vector<const TVarTuple*>& aCorners, const TVarTuple& aPeak, TVarTuple& aStart,
                TVarTuple& aEnd) {
  const TVarTuple peak = aPeak;  // aStart or aEnd may be aPeak itself
  aStart.Assign(peak);
  aEnd.Assign(peak);
  // Starting below 0 lets a pair with score 0 win, which is what a peak at 0 on all axes scores.
  int bestScore = -1;
  double bestDistance = 123456789012345.0;
  const TVarTuple* bestA = nullptr;
  const TVarTuple* bestB = nullptr;
  const int n = peak.Count();
  for (const TVarTuple* a : aCorners) {
    for (const TVarTuple* b : aCorners) {
      int score = 0;
      double distance = 0;
      bool admissible = true;
      for (int i = 0; i < n && admissible; ++i) {
        const double m = peak.Get(i), va = At(*a, i), vb = At(*b, i);
        // Where the peak stands at 0, both corners must stand at 0 too: for the peak (1, 0) the
        // corner (0, 1) is refused, because it varies an axis this master does not.
        if (SameValueE7(m, 0)) {
          admissible = SameValueE7(va, 0) && SameValueE7(vb, 0);
        } else if ((LessNotSameE7(va, 0) && GreaterNotSameE7(vb, 0)) ||
                   (GreaterNotSameE7(va, 0) && LessNotSameE7(vb, 0))) {
          // A region may not reach across the default position: corners -1 and 1 are refused for
          // the peak 0.5, although they enclose it.
          admissible = false;
        } else if (SameValueE7(m, va)) {
          if (SameValueE7(m, vb))
            admissible = false;
          else
            score += 2;
        } else {
          // The test below takes the two corners in either order, so for the peak 0.5 both (0, 1)
          // and (1, 0) pass as bounds, while 0.6 and 1 do not.
          score += SameValueE7(vb, m) ? 2 : 3;
          if (LessNotSameE7(m, va))
            admissible = !LessNotSameE7(m, vb);
          else
            admissible = !GreaterNotSameE7(m, vb);
        }
        if (admissible) distance += (m - va) * (m - va) + (m - vb) * (m - vb);
      }
      if (!admissible) continue;
      // At equal score and distance the later pair replaces the earlier one, so the order of
      // aCorners settles ties.
      if (score < bestScore || (score == bestScore && distance > bestDistance)) continue;
      bestScore = score;
      bestDistance = distance;
      bestA = a;
      bestB = b;
    }
  }
  if (!bestA) return false;
  for (int i = 0; i < n; ++i) {
    const double s = At(*bestA, i), e = At(*bestB, i);
    // The winning pair may rise on one axis and fall on another, so the bounds are sorted axis by
    // axis: corners (0, 1) and (1, 0) give the start (0, 0) and the end (1, 1).
    aStart.Put(i, std::min(s, e));
    aEnd.Put(i, std::max(s, e));
  }
  return true;
}

// ---------------------------------------------------------------- outline deltas

namespace {

// The smart-coordinate deltas of component aMaster against aPrediction
// (missing coordinates count 0) appended to aHeader.
void AddSmartDeltas(TTupleVariationHeader& aHeader, const TCompositeMember& aPrediction,
                    const TCompositeMember& aMaster) {
  const TVarCoordinates& ps = aPrediction.SmartCoordinates();
  const TVarCoordinates& ms = aMaster.SmartCoordinates();
  TVarCoordinates smart;
  const int n = std::max(ps.Count(), ms.Count());
  for (int i = 0; i < n; ++i) {
    const double a = i < ms.Count() ? ms.Get(i) : 0.0;
    const double b = i < ps.Count() ? ps.Get(i) : 0.0;
    smart.Add(static_cast<float>(a - b));
  }
  // One entry is added per component, an empty one when neither side has smart coordinates, so
  // that an entry's index stays the component's index.
  aHeader.SmartDeltas().push_back(smart);
}

}  // namespace

// Appends master minus prediction to aHeader: first the points contour by contour, then one offset
// per component, then four metric slots. Three points and one component thus give 3 + 1 + 4 = 8
// deltas. Contours, points per contour and components must agree in number; this is checked before
// anything is appended, so a false answer leaves the header as it was.
bool BuildOutlineDeltas(TTupleVariationHeader& aHeader, TBaseGlyphLayer& aPrediction, TBaseGlyphLayer& aMaster) {
  TOutlineElements& pe = aPrediction.Outline().Elements();
  TOutlineElements& me = aMaster.Outline().Elements();
  const TOutlineContours& pc = pe.OutlineContours();
  const TOutlineContours& mc = me.OutlineContours();
  const TOutlineComponents& pm = pe.OutlineComponents();
  const TOutlineComponents& mm = me.OutlineComponents();
  if (pc.Count() != mc.Count() || pm.Count() != mm.Count()) return false;
  for (int c = 0; c < pc.Count(); ++c)
    if (pc[c]->Count() != mc[c]->Count()) return false;

  TDeltaList& deltas = aHeader.Deltas();
  for (int c = 0; c < pc.Count(); ++c) {
    const TContour& p = *pc[c];
    const TContour& m = *mc[c];
    for (int k = 0; k < p.Count(); ++k) {
      const TCoordinatePoint& a = m[k]->Coordinate;
      const TCoordinatePoint& b = p[k]->Coordinate;
      deltas.AddDelta(a.X - b.X, a.Y - b.Y);
    }
  }
  for (int k = 0; k < pm.Count(); ++k) {
    const TCompositeMember& p = *pm[k];
    const TCompositeMember& m = *mm[k];
    deltas.AddDelta(m.offsetX - p.offsetX, m.offsetY - p.offsetY);
    aHeader.Transform().push_back(
        {m.xScale - p.xScale, m.yScale - p.yScale, m.scale01 - p.scale01, m.scale10 - p.scale10});
    AddSmartDeltas(aHeader, p, m);
  }
  const TOutlineMetrics& pmx = aPrediction.Metrics();
  const TOutlineMetrics& mmx = aMaster.Metrics();
  // The four metric slots close the list in a fixed order, horizontal values in X and vertical
  // ones in Y. PredictedOutlineDeltas reads and writes the same order, counted from the end as n -
  // 4 to n - 1, so a change here has to be made there as well.
  deltas.AddDelta(mmx.HorizontalOffset() - pmx.HorizontalOffset(), 0);
  deltas.AddDelta(double(mmx.IntValueAW()) - pmx.IntValueAW(), 0);
  deltas.AddDelta(0, mmx.VerticalOffset() - pmx.VerticalOffset());
  deltas.AddDelta(0, double(mmx.IntValueAH()) - pmx.IntValueAH());
  return true;
}

// ---------------------------------------------------------------- TGlyphLayerInterpolatorBase

TGlyphLayerInterpolatorBase::TGlyphLayerInterpolatorBase(const TVariationAxes* aVariationAxes)
    : fVariationAxes(aVariationAxes) {}

namespace {

// The visiting order and regions ForEachMasterRegion finds for one list of
// masters, by its inputs: the masters' coordinates in order (as bits), which
// of them are the origin, and the origin's coordinates. Every glyph with the
// same masters asks the same; the answers are searched latest found first
// and compared against the list's tuples in place.
struct TMasterRegions {
  // A visit names its master by its place in the list and not by pointer, so one answer also
  // serves a list of other master objects that stand at the same tuples.
  struct TVisit {
    size_t Index;  // into the list
    bool Found;
    TVarTuple Start, End;
  };
  std::vector<std::vector<double>> Tuples;
  std::vector<bool> IsOrigin;
  std::vector<double> Origin;
  std::vector<TVisit> Visits;
};

// Comparing bits is stricter than comparing values: 0.0 and -0.0 count as different. That costs at
// most a second computation and never returns regions found for other coordinates.
bool SameBits(const std::vector<double>& aKnown, const std::vector<double>& aValues) {
  return aKnown.size() == aValues.size() &&
         (aKnown.empty() || std::memcmp(aKnown.data(), aValues.data(), aKnown.size() * sizeof(double)) == 0);
}

// The origin's tuple is compared on its own because the origin need not be in aMasters, in which
// case no IsOrigin flag is set.
bool Describes(const TMasterRegions& aRegions, const TFontMasterReferenceList& aMasters, const TFontMaster& aOrigin) {
  if (aRegions.Tuples.size() != size_t(aMasters.Count()) || !SameBits(aRegions.Origin, aOrigin.Tuple().Items()))
    return false;
  size_t i = 0;
  for (const TFontMaster* m : aMasters) {
    if (aRegions.IsOrigin[i] != (m == &aOrigin) || !SameBits(aRegions.Tuples[i], m->Tuple().Items())) return false;
    ++i;
  }
  return true;
}

// Answers from a per-thread store, which needs no lock, or works the regions out and stores them
// at the front. The shared pointer keeps an answer alive for a caller still using it after the
// store has dropped it.
std::shared_ptr<const TMasterRegions> FindMasterRegions(const TFontMasterReferenceList& aMasters,
                                                        TFontMaster& aOrigin) {
  thread_local std::vector<std::shared_ptr<const TMasterRegions>> known;
  for (size_t i = 0; i < known.size(); ++i)
    if (Describes(*known[i], aMasters, aOrigin)) {
      // Moves the hit to the front and keeps the order of the others: a hit at place 2 of A, B, C,
      // D gives C, A, B, D.
      std::rotate(known.begin(), known.begin() + std::ptrdiff_t(i), known.begin() + std::ptrdiff_t(i) + 1);
      return known.front();
    }
  auto regions = std::make_shared<TMasterRegions>();
  TFontMasterReferenceList work;
  for (TFontMaster* m : aMasters) {
    regions->Tuples.push_back(m->Tuple().Items());
    regions->IsOrigin.push_back(m == &aOrigin);
    // The origin gets no visit of its own, but it stays in aMasters, the list FindSE searches
    // below.
    if (m != &aOrigin) work.Add(m);
  }
  regions->Origin = aOrigin.Tuple().Items();
  work.SortByOrigin(aOrigin);
  // The sort is stable: the k-th visit of a master listed twice is its k-th
  // place in the list.
  std::vector<bool> placed(size_t(aMasters.Count()), false);
  for (TFontMaster* m : work) {
    TMasterRegions::TVisit& visit = regions->Visits.emplace_back();
    visit.Index = 0;
    while (placed[visit.Index] || aMasters[int(visit.Index)] != m) ++visit.Index;
    placed[visit.Index] = true;
    visit.Found = aMasters.FindSE(*m, visit.Start, visit.End);
  }
  // Dropping the last entry before the insert keeps the store at 256 entries at most; hits move to
  // the front, so the entry that goes is the one asked for longest ago.
  if (known.size() >= 256) known.pop_back();
  known.insert(known.begin(), regions);
  return regions;
}

}  // namespace

void TGlyphLayerInterpolatorBase::ForEachMasterRegion(
    const TFontMasterReferenceList& aMasters, TFontMaster& aOrigin,
    const std::function<void(TFontMaster*, const TVarTuple*, const TVarTuple*)>& aVisit) {
  // Held while visiting: a visit may ask for other lists' regions.
  const std::shared_ptr<const TMasterRegions> regions = FindMasterRegions(aMasters, aOrigin);
  for (const TMasterRegions::TVisit& visit : regions->Visits) {
    TFontMaster* m = aMasters[int(visit.Index)];
    if (visit.Found)
      aVisit(m, &visit.Start, &visit.End);
    else
      aVisit(m, nullptr, nullptr);
  }
}

// Starts from empty lists, then collects and visits. A master without a region goes to
// fSkippedMasters and adds no header. With no masters or no default master there are no visits,
// but CombineHeaders still runs.
void TGlyphLayerInterpolatorBase::Prepare() {
  fMasters.Clear();
  fSkippedMasters.clear();
  fIncompatibleMasters.clear();
  CollectMasters();
  TFontMaster* origin = fMasters.Count() > 0 ? GetDefaultMaster() : nullptr;
  if (origin)
    ForEachMasterRegion(fMasters, *origin, [&](TFontMaster* aMaster, const TVarTuple* aStart, const TVarTuple* aEnd) {
      if (aStart)
        AddMasterHeader(aMaster, *aStart, *aEnd);
      else
        fSkippedMasters.push_back(aMaster);
    });
  CombineHeaders();
}

// ---------------------------------------------------------------- glyph-layer kinds

TGlyphLayerInterpolatorEx::TGlyphLayerInterpolatorEx(const TVariationAxes* aVariationAxes, TGlyphLayers& aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(aLayers), fDefaultLayer(aLayers.DefaultMaster()) {}

TFontMaster* TGlyphLayerInterpolatorEx::GetDefaultMaster() {
  TGlyphLayerMaster* layer = fLayers.DefaultMaster();
  return layer ? layer->MasterRef() : nullptr;
}

// Layers that are ignored, have no master or belong to a disabled master are left out, so they get
// no header and do not serve as corners for the regions of others.
void TGlyphLayerInterpolatorEx::CollectMasters() {
  for (int i = 0; i < fLayers.Count(); ++i) {
    auto* layer = AsLayerMaster(fLayers[i]);
    if (!layer || layer->Ignore() || !layer->MasterRef() || !layer->MasterRef()->Enabled()) continue;
    fMasters.Add(layer->MasterRef());
  }
}

// The interpolating state is taken back on the exception path too; otherwise a layer whose
// interpolation threw would stay marked as being interpolated.
bool TGlyphLayerInterpolatorGen::Generate(TGlyphLayerNew& aInstance) {
  aInstance.DoStateChange({TLayerState::lsInterpolating}, {});
  bool result = false;
  try {
    result = InterpolateLayer(aInstance);
  } catch (...) {
    aInstance.DoStateChange({}, {TLayerState::lsInterpolating});
    throw;
  }
  aInstance.DoStateChange({}, {TLayerState::lsInterpolating});
  return result;
}

TGlyphLayerInterpolator::TGlyphLayerInterpolator(const TVariationAxes* aVariationAxes, TGlyphLayers& aLayers)
    : TGlyphLayerInterpolatorGen(aVariationAxes, aLayers),
      fDefaultOutline(fDefaultLayer, fDefaultLayer),
      fTupleVariationHeaders(&fDefaultOutline, fDefaultLayer) {}

// Fills aHeader with the master's deltas against the prediction at aPeak. pdIncompatible means the
// structures do not match or an incompatible header reaches this peak; pdLayer means the caller
// has to build the prediction as a real layer.
TGlyphLayerInterpolator::TPredicted TGlyphLayerInterpolator::PredictedOutlineDeltas(TTupleVariationHeader& aHeader,
                                                                                  TBaseGlyphLayer& aMaster,
                                                                                  const TVarTuple& aPeak) const {
  // The prediction is the default layer's outline and metrics, each value
  // moved by every header's scaled delta in header order (as Apply moves a
  // copy of the default layer); each slot is computed on its own here,
  // without making that copy. A header that would move the horizontal
  // offset (which moves the whole outline) or the components' smart
  // coordinates, or whose deltas do not cover the outline, needs the layer.
  if (!fDefaultLayer) return TPredicted::pdLayer;
  TBaseGlyphLayer& def = *fDefaultLayer;
  TOutlineElements& de = def.Outline().Elements();
  const TOutlineContours& dc = de.OutlineContours();
  const TOutlineComponents& dm = de.OutlineComponents();
  int points = 0;
  for (int c = 0; c < dc.Count(); ++c) points += dc[c]->Count();
  // One slot for each point, each component and the four metrics, the layout BuildOutlineDeltas
  // appends.
  const int n = points + dm.Count() + 4;
  const TOutlineMetrics& dmx = def.Metrics();
  const double hoff = dmx.HorizontalOffset();
  struct TActive {
    const TTupleVariationHeader* Header;
    const TVarDelta* Deltas;
    double Scalar;
  };
  thread_local std::vector<TActive> active;
  active.clear();
  for (int h = 0; h < fTupleVariationHeaders.Count(); ++h) {
    const TTupleVariationHeader& header = *fTupleVariationHeaders.Items(h);
    const double s = header.CalcAxisScalar(aPeak, false);
    // This test comes before the incompatibility test on purpose of scope: an incompatible header
    // spoils only the peaks where its scalar is not 0.
    if (SameValueE4(s, 0)) continue;
    if (header.Incompatible()) return TPredicted::pdIncompatible;
    const TDeltaList& d = header.Deltas();
    // The equal count makes the indexing below valid: with n slots, at least 4, both d[0] and d[n
    // - 4] exist, and slot i means the same point, component or metric in each active header.
    if (d.Count() != n) return TPredicted::pdLayer;
    // Only the number of coordinates is looked at, so a component whose smart deltas are all 0
    // also sends the work to the layer path.
    for (const TVarCoordinates& smart : header.SmartDeltas())
      if (smart.Count() > 0) return TPredicted::pdLayer;
    if (!SameValueE4(hoff + s * d[n - 4].delta.X, hoff)) return TPredicted::pdLayer;
    active.push_back({&header, &d[0], s});
  }

  TOutlineElements& me = aMaster.Outline().Elements();
  const TOutlineContours& mc = me.OutlineContours();
  const TOutlineComponents& mm = me.OutlineComponents();
  if (dc.Count() != mc.Count() || dm.Count() != mm.Count()) return TPredicted::pdIncompatible;
  for (int c = 0; c < dc.Count(); ++c)
    if (dc[c]->Count() != mc[c]->Count()) return TPredicted::pdIncompatible;

  // Nothing below returns early, so aHeader is filled only when the answer is pdDone.
  // AddMasterHeader relies on this: after pdLayer it passes the same header to BuildOutlineDeltas,
  // which appends, and slots already present would lengthen the list.
  TDeltaList& deltas = aHeader.Deltas();
  deltas.Init(n);
  TVarDelta* out = &deltas[0];
  int i = 0;
  for (int c = 0; c < dc.Count(); ++c) {
    const TContour& p = *dc[c];
    const TContour& m = *mc[c];
    for (int k = 0; k < p.Count(); ++k, ++i) {
      // Works on a copy, so the default layer keeps its point. From x = 100, one active header
      // with scalar 0.5 and delta 20 predicts 110; a master point at 130 then leaves a delta of
      // 20.
      TCoordinatePoint q = p[k]->Coordinate;
      for (const TActive& a : active) {
        const TVarDelta& d = a.Deltas[i];
        if (!d.available) continue;
        q.X += a.Scalar * d.delta.X;
        q.Y += a.Scalar * d.delta.Y;
      }
      const TCoordinatePoint& t = m[k]->Coordinate;
      out[i].ProcessInferredDelta(t.X - q.X, t.Y - q.Y);
    }
  }
  for (int j = 0; j < dm.Count(); ++j, ++i) {
    const TCompositeMember& p = *dm[j];
    const TCompositeMember& m = *mm[j];
    double offsetX = p.offsetX, offsetY = p.offsetY;
    double xScale = p.xScale, yScale = p.yScale, scale01 = p.scale01, scale10 = p.scale10;
    for (const TActive& a : active) {
      const double s = a.Scalar;
      const TVarDelta& d = a.Deltas[i];
      if (d.available) {
        offsetX += s * d.delta.X;
        offsetY += s * d.delta.Y;
      }
      const TVarCompMatrixList& transform = a.Header->Transform();
      // A header may hold fewer matrices than there are components; a component beyond them keeps
      // its matrix values from the other headers and the default.
      if (j < int(transform.size())) {
        const TVarCompMatrix& t = transform[size_t(j)];
        xScale += s * t.DeltaxScale;
        yScale += s * t.DeltayScale;
        scale01 += s * t.Deltascale01;
        scale10 += s * t.Deltascale10;
      }
    }
    out[i].ProcessInferredDelta(m.offsetX - offsetX, m.offsetY - offsetY);
    aHeader.Transform().push_back({m.xScale - xScale, m.yScale - yScale, m.scale01 - scale01, m.scale10 - scale10});
    // No active header carries smart deltas here, so the default component's own smart coordinates
    // are the prediction.
    AddSmartDeltas(aHeader, p, m);
  }
  // The sums run on the unrounded values and are rounded once at the end, so rounding errors do
  // not add up over the headers.
  double advanceWidth = dmx.AdvanceWidth(), verticalOffset = dmx.VerticalOffset(),
         advanceHeight = dmx.AdvanceHeight();
  for (const TActive& a : active) {
    advanceWidth += a.Scalar * a.Deltas[n - 3].delta.X;
    verticalOffset += a.Scalar * a.Deltas[n - 2].delta.Y;
    advanceHeight += a.Scalar * a.Deltas[n - 1].delta.Y;
  }
  const TOutlineMetrics& mmx = aMaster.Metrics();
  // The default's offset stands for the prediction, because a header that would have moved it has
  // already led to pdLayer.
  out[i++].ProcessInferredDelta(mmx.HorizontalOffset() - hoff, 0);
  // The predicted width is rounded to match the master's whole number. A default of 500 with 0.5
  // times 20.6 predicts 510.3, taken as 510, so a master width of 520 leaves a delta of 10.
  out[i++].ProcessInferredDelta(double(mmx.IntValueAW()) - int32_t(RoundToInt(advanceWidth)), 0);
  out[i++].ProcessInferredDelta(0, mmx.VerticalOffset() - verticalOffset);
  out[i++].ProcessInferredDelta(0, double(mmx.IntValueAH()) - int32_t(RoundToInt(advanceHeight)));
  return TPredicted::pdDone;
}

// Adds the header that brings the prediction at the master's peak up to the master's own layer. If
// the headers so far predict a width of 600 and the master has 650, only 50 is stored. A master
// without a usable layer adds nothing.
void TGlyphLayerInterpolator::AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart,
                                              const TVarTuple& aTupleEnd) {
  TGlyphLayerMaster* layer = fLayers.FindByLayer(aMaster);
  if (!layer || layer->Ignore()) return;
  const TVarTuple& peak = aMaster->Tuple();
  auto header = std::make_unique<TTupleVariationHeader>(&fDefaultOutline, aTupleStart, peak, aTupleEnd, fVariationAxes);
  bool compatible = !layer->CompatibilityIssues().Contains(TLayerCompatibilityIssue::lciOutlines);
  if (compatible) {
    switch (PredictedOutlineDeltas(*header, *layer, peak)) {
      case TPredicted::pdDone:
        break;
      case TPredicted::pdIncompatible:
        compatible = false;
        break;
      // Builds the prediction as a temporary layer at the peak, moved by the headers collected so
      // far. The deltas are taken only when that interpolation succeeded.
      case TPredicted::pdLayer: {
        TGlyphLayerInterpolated prediction(&fLayers, peak, nullptr);
        TInterpolatedLayerOutline target(&prediction, fDefaultLayer);
        compatible = fTupleVariationHeaders.InterpolateFromDeltas(target, peak, false) &&
                     BuildOutlineDeltas(*header, prediction, *layer);
        break;
      }
    }
  }
  if (!compatible) {
    // A fresh header marks the region as incompatible and carries no deltas. It stays in the list
    // so that later peaks inside the region are recognised as incompatible too, and the master is
    // noted for reporting.
    auto incompatible =
        std::make_unique<TTupleVariationHeader>(&fDefaultOutline, aTupleStart, peak, aTupleEnd, fVariationAxes);
    incompatible->SetIncompatible(true);
    fTupleVariationHeaders.Add(std::move(incompatible));
    NoteIncompatible(aMaster);
    return;
  }
  // A header that its own Useless test rejects is not kept, so the predictions for later masters
  // run without it.
  if (!header->Useless()) fTupleVariationHeaders.Add(std::move(header));
}

// Fills aLayer at the location of its base layer. The fallback location holds one 0 per axis of
// the default master and stays empty when there is no default master either.
bool TGlyphLayerInterpolator::InterpolateLayer(TBaseGlyphLayer& aLayer) {
  TPerformanceManager::StartTimer("fMasters.Interpolateoutlines", "");
  // A layer without a base layer stands at the default location.
  TVarTuple location;
  if (const TBaseLayer* base = aLayer.GetBaseLayer())
    location.Assign(base->Tuple());
  else if (const TFontMaster* origin = GetDefaultMaster())
    for (int i = 0; i < origin->Tuple().Count(); ++i) location.Add(0);
  TInterpolatedLayerOutline target(&aLayer, fDefaultLayer);
  const bool result = fTupleVariationHeaders.InterpolateFromDeltas(target, location, true);
  // The target writes coordinates straight into the outline's points, so the outline is told of
  // the change once all of them are in place.
  aLayer.Outline().Changed();
  TPerformanceManager::PauseTimer("fMasters.Interpolateoutlines");
  return result;
}

TGlyphLayerInterpolatorAdvanceWidth::TGlyphLayerInterpolatorAdvanceWidth(const TVariationAxes* aVariationAxes,
                                                                         TGlyphLayers& aLayers)
    : TGlyphLayerInterpolatorEx(aVariationAxes, aLayers),
      fTupleVariationHeaders(fDefaultLayer ? fDefaultLayer->GetBaseLayer() : nullptr) {}

// The same steps as for outlines, reduced to one number: predict a layer at the peak from the
// headers so far, then store the difference in advance width.
void TGlyphLayerInterpolatorAdvanceWidth::AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart,
                                                          const TVarTuple& aTupleEnd) {
  TGlyphLayerMaster* layer = fLayers.FindByLayer(aMaster);
  if (!layer) return;
  const TVarTuple& peak = aMaster->Tuple();
  TGlyphLayerInterpolated prediction(&fLayers, peak, nullptr);
  TInterpolatedLayerOutline target(&prediction, fDefaultLayer);
  fTupleVariationHeaders.InterpolateFromDeltas(target, peak, false);
  auto header = std::make_unique<TTupleVariationHeaderAdvanceWidth>(aTupleStart, peak, aTupleEnd, fVariationAxes);
  // Both widths are whole numbers, so the delta is whole as well: 620 in the master against a
  // predicted 600 gives 20.
  header->SetDeltaAdvanceWidth(layer->Metrics().IntValueAW() - prediction.Metrics().IntValueAW());
  if (!header->Useless()) fTupleVariationHeaders.Add(std::move(header));
}

// ---------------------------------------------------------------- metric kinds

namespace {

// The constructors accept a missing default master by passing null, and Prepare then visits
// nothing, so the lack of one is raised here, when values are asked for.
TFontMaster& RequireDefault(TFontMasters& aMasters) {
  TFontMaster* def = aMasters.DefaultMaster();
  if (!def) throw FontException("Metric interpolation needs a default master");
  return *def;
}

// Intermediate masters are left out because their metric values are themselves interpolated from
// the primary ones.
void CollectPrimaryMasters(TFontMasters& aMasters, TFontMasterReferenceList& aList) {
  for (int i = 0; i < aMasters.Count(); ++i) {
    TFontMaster& m = aMasters.Items(i);
    if (m.Enabled() && m.IsPrimary()) aList.Add(&m);
  }
}

}  // namespace

// The headers are given the metrics object of the master that is the default at this moment. After
// a change of default a new interpolator is needed, which is why TFontMasters drops its cached
// pair then.
TFontMetricsInterpolator::TFontMetricsInterpolator(const TVariationAxes* aVariationAxes, TFontMasters& aMasters)
    : TGlyphLayerInterpolatorBase(aVariationAxes),
      fFontMasters(aMasters),
      fFontMetricsHeaders(aMasters.DefaultMaster() ? &aMasters.DefaultMaster()->Metrics() : nullptr) {}

TFontMaster* TFontMetricsInterpolator::GetDefaultMaster() { return fFontMasters.DefaultMaster(); }

void TFontMetricsInterpolator::CollectMasters() { CollectPrimaryMasters(fFontMasters, fMasters); }

void TFontMetricsInterpolator::AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart,
                                               const TVarTuple& aTupleEnd) {
  const TVarTuple& peak = aMaster->Tuple();
  TVariationMetricsInterpolated prediction(peak);
  fFontMetricsHeaders.InterpolateFromDeltas(prediction, false);
  auto header = std::make_unique<TFontMetricsHeader>(aTupleStart, peak, aTupleEnd, fVariationAxes);
  const TVariationMetrics& metrics = aMaster->Metrics();
  // One delta per entry of Values(), in that order, so a delta is matched to its field by position
  // alone. A master value of 820 against a predicted 800 stores 20.
  for (const TVariationMetrics::TValueInfo& v : TVariationMetrics::Values())
    header->Deltas().Add(metrics.*v.Field - prediction.*v.Field);
  if (!header->Useless()) fFontMetricsHeaders.Add(std::move(header));
}

// No location is passed in: the values are computed for the tuple aInstance itself answers, and
// they overwrite what it held.
void TFontMetricsInterpolator::Generate(TVariationMetrics& aInstance) {
  RequireDefault(fFontMasters);
  fFontMetricsHeaders.InterpolateFromDeltas(aInstance, true);
}

TFontMetricsExInterpolator::TFontMetricsExInterpolator(const TVariationAxes* aVariationAxes, TFontMasters& aMasters)
    : TGlyphLayerInterpolatorBase(aVariationAxes),
      fFontMasters(aMasters),
      fFontMetricsExHeaders(aMasters.DefaultMaster() ? &aMasters.DefaultMaster()->MetricsEx() : nullptr) {}

TFontMaster* TFontMetricsExInterpolator::GetDefaultMaster() { return fFontMasters.DefaultMaster(); }

void TFontMetricsExInterpolator::CollectMasters() { CollectPrimaryMasters(fFontMasters, fMasters); }

// Follows the same scheme as the font-wide metrics, but the header compares the two objects itself
// in BuildDeltas, so there is no field loop here.
void TFontMetricsExInterpolator::AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart,
                                                 const TVarTuple& aTupleEnd) {
  const TVarTuple& peak = aMaster->Tuple();
  TVariationMetricsExInterpolated prediction(peak);
  fFontMetricsExHeaders.InterpolateFromDeltas(prediction, false);
  auto header = std::make_unique<TFontMetricsExHeader>(aTupleStart, peak, aTupleEnd, fVariationAxes);
  header->BuildDeltas(prediction, aMaster->MetricsEx());
  if (!header->Useless()) fFontMetricsExHeaders.Add(std::move(header));
}

// The default master is checked before aInstance is touched, so the exception leaves its values as
// they were.
void TFontMetricsExInterpolator::Generate(TMetricsExtended& aInstance) {
  RequireDefault(fFontMasters);
  fFontMetricsExHeaders.InterpolateFromDeltas(aInstance, true);
}

}  // namespace vc
