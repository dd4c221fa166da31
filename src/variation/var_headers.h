#pragma once
// Variation headers and header lists. A header is a region of the design
// space plus the deltas that apply at its peak; a list of headers over one
// default object gives the value at any location as the default plus the
// sum of each header's scalar times its deltas.
//
// Here: the header base (TVarBaseHeader), the integer and single-precision
// header kinds, the font-metric headers (the 38 MVAR values and the four
// extended metrics), the advance-width header, and the generic list
// TObjectVarHeaderList with its combining step (DoCombineEx), which folds a
// header whose deltas lie on the line from a neighbour's peak to the edge
// of that neighbour's region into the neighbour.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fontdata/var_tuple.h"
#include "runtime/lists_integerlist.h"
#include "variation/variation_metrics.h"
#include "variation/variation_region.h"

namespace vc {

class TVarOutline;

class TVarBaseHeader : public TVariationRegion {
public:
  TVarBaseHeader() = default;
  TVarBaseHeader(const TVarTuple& aStartTuple, const TVarTuple& aPeakTuple, const TVarTuple& aEndTuple,
                 const TVariationAxes* aVariationAxes = nullptr)
      : TVariationRegion(aStartTuple, aPeakTuple, aEndTuple, aVariationAxes) {}

  // The header stands for a master whose outline is incompatible with the
  // default master; it carries no deltas.
  bool Incompatible() const { return fIncompatible; }
  void SetIncompatible(bool aValue) { fIncompatible = aValue; }
  // Applying the header changes nothing that matters.
  virtual bool Useless() const = 0;

protected:
  bool fIncompatible = false;
};

class TVarIntegerHeader : public TVarBaseHeader {
public:
  using TVarBaseHeader::TVarBaseHeader;
  TIntegerList& Deltas() { return fDeltas; }
  const TIntegerList& Deltas() const { return fDeltas; }
  // Every delta is 0.
  bool Useless() const override { return fDeltas.AllZero(); }

protected:
  TIntegerList fDeltas;
};

class TVarSingleHeader : public TVarBaseHeader {
public:
  using TVarBaseHeader::TVarBaseHeader;
  TSingleList& Deltas() { return fDeltas; }
  const TSingleList& Deltas() const { return fDeltas; }
  // Every delta below 0.5 in magnitude.
  bool Useless() const override;

protected:
  TSingleList fDeltas;
};

// Deltas of the 38 font-wide metric values, in the order of
// TVariationMetrics::Values().
class TFontMetricsHeader : public TVarIntegerHeader {
public:
  using TVarIntegerHeader::TVarIntegerHeader;
  // Adds scalar times each delta to aSums (one sum per value), unless the
  // scalar at aTuple is 0 within 1e-4. Raises EListError when aSums or the
  // deltas hold fewer than 38 values.
  void Apply(TSingleList& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const;
  // The delta of value aIndex; raises EListError outside the list.
  int32_t Delta(int aIndex) const { return fDeltas.Get(aIndex); }
};

// Deltas of ascender, descender, line gap and italic angle.
class TFontMetricsExHeader : public TVarSingleHeader {
public:
  using TVarSingleHeader::TVarSingleHeader;
  // As TFontMetricsHeader::Apply, over 4 values.
  void Apply(TSingleList& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const;
  // Appends peak − default of the four values, in that order.
  void BuildDeltas(const TMetricsExtended& aMasterDefault, const TMetricsExtended& aMasterPeak);
};

class TTupleVariationHeaderAdvanceWidth : public TVarBaseHeader {
public:
  using TVarBaseHeader::TVarBaseHeader;
  int32_t DeltaAdvanceWidth() const { return fDeltaAdvanceWidth; }
  void SetDeltaAdvanceWidth(int32_t aValue) { fDeltaAdvanceWidth = aValue; }
  bool Useless() const override { return fDeltaAdvanceWidth == 0; }
  // Adds scalar × the delta to the layer's advance width (VFInc), unless
  // the scalar at aLocation is 0 within 1e-4.
  void Apply(TVarOutline& aLayer, const TVarTuple& aLocation, bool aAllowExtrapolation) const;

protected:
  int32_t fDeltaAdvanceWidth = 0;
};

// The regions' side of TObjectVarHeaderList::CanCombine, for a kept region
// aKept and a region aTaken that it would take in.

// The only axis on which the regions differ (start, peak or end), or -1
// when none or more than one does or the tuples differ in length.
inline int SingleDifferingAxis(const TVariationRegion& a, const TVariationRegion& b) {
  const int n = a.PeakTuple().Count();
  for (const TVarTuple* t : {&a.StartTuple(), &a.EndTuple(), &b.StartTuple(), &b.PeakTuple(), &b.EndTuple()})
    if (t->Count() != n) return -1;
  // All six tuples hold n coordinates: they are read without index checks.
  const double* as = a.StartTuple().Items().data();
  const double* ap = a.PeakTuple().Items().data();
  const double* ae = a.EndTuple().Items().data();
  const double* bs = b.StartTuple().Items().data();
  const double* bp = b.PeakTuple().Items().data();
  const double* be = b.EndTuple().Items().data();
  int found = -1;
  for (int k = 0; k < n; ++k) {
    if (SameValueE7(as[k], bs[k]) && SameValueE7(ap[k], bp[k]) && SameValueE7(ae[k], be[k])) continue;
    if (found >= 0) return -1;
    found = k;
  }
  return found;
}
// On axis k, aTaken's peak lies at aKept's end and aTaken starts where
// aKept starts or peaks: aKept's end would move to aTaken's.
inline bool CombineStretchesEnd(const TVariationRegion& aKept, const TVariationRegion& aTaken, int k) {
  return SameValueE7(aKept.EndTuple()[k], aTaken.PeakTuple()[k]) &&
         (SameValueE7(aKept.StartTuple()[k], aTaken.StartTuple()[k]) ||
          SameValueE7(aKept.PeakTuple()[k], aTaken.StartTuple()[k]));
}
// The mirror case: aKept's start would move to aTaken's.
inline bool CombineStretchesStart(const TVariationRegion& aKept, const TVariationRegion& aTaken, int k) {
  return SameValueE7(aKept.StartTuple()[k], aTaken.PeakTuple()[k]) &&
         (SameValueE7(aKept.EndTuple()[k], aTaken.EndTuple()[k]) ||
          SameValueE7(aKept.PeakTuple()[k], aTaken.EndTuple()[k]));
}
// On axis k aKept runs from below the default up to it and aTaken from the
// default upwards, both peaking there: aKept's end would move to aTaken's.
inline bool CombineCrossesDefault(const TVariationRegion& aKept, const TVariationRegion& aTaken, int k) {
  return LessNotSameE7(aKept.StartTuple()[k], 0) && SameValueE7(aKept.PeakTuple()[k], 0) &&
         SameValueE7(aKept.EndTuple()[k], 0) && SameValueE7(aTaken.StartTuple()[k], 0) &&
         SameValueE7(aTaken.PeakTuple()[k], 0) && GreaterNotSameE7(aTaken.EndTuple()[k], 0);
}
// Whether CanCombine could let a header of region aKept take in one of
// region aTaken, by the regions alone (the deltas decide the rest).
inline bool RegionsMayCombine(const TVariationRegion& aKept, const TVariationRegion& aTaken) {
  const int k = SingleDifferingAxis(aKept, aTaken);
  return k >= 0 && (CombineStretchesEnd(aKept, aTaken, k) || CombineStretchesStart(aKept, aTaken, k) ||
                    CombineCrossesDefault(aKept, aTaken, k));
}

// An owning list of headers of kind T over the default object the deltas
// are relative to (not owned).
template <class T>
class TObjectVarHeaderList : public TObjectEx {
public:
  explicit TObjectVarHeaderList(TObjectEx* aDefault = nullptr) : fDefault(aDefault) {}
  TObjectVarHeaderList(const TObjectVarHeaderList&) = delete;
  TObjectVarHeaderList& operator=(const TObjectVarHeaderList&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError for an index outside the list.
  T* Items(int aIndex) const {
    CheckIndex(aIndex);
    return fItems[static_cast<size_t>(aIndex)].get();
  }
  T* operator[](int aIndex) const { return Items(aIndex); }
  // Takes ownership; returns the header.
  T* Add(std::unique_ptr<T> aHeader) {
    fItems.push_back(std::move(aHeader));
    return fItems.back().get();
  }
  // Frees the header at aIndex; raises EListError outside the list.
  void Delete(int aIndex) {
    CheckIndex(aIndex);
    fItems.erase(fItems.begin() + aIndex);
  }
  void Clear() { fItems.clear(); }

  TObjectEx* Default() const { return fDefault; }
  void SetDefault(TObjectEx* aDefault) { fDefault = aDefault; }

  // The largest difference between the deltas of header i and s times the
  // deltas of header j. Raises EListError when header j has fewer deltas.
  virtual double Deviation(int i, int j, double s) const = 0;

  // Every header is Useless (true for an empty list).
  bool Useless() const {
    return std::all_of(fItems.begin(), fItems.end(), [](const std::unique_ptr<T>& h) { return h->Useless(); });
  }

  // Sorts the headers by the distance of their peak from the default,
  // farthest first (equal distances keep their order), then, from the last
  // header to the first, removes each compatible header that a compatible
  // neighbour can take in by stretching its region (CanCombine).
  void DoCombineEx() {
    if (Count() < 2) return;
    // Each distance is computed once; the insertion sort swaps only pairs
    // out of order, so equal distances keep their order.
    thread_local std::vector<double> distances;
    distances.clear();
    for (const std::unique_ptr<T>& h : fItems) distances.push_back(h->PeakTuple().DistanceToDefault());
    for (size_t i = 1; i < fItems.size(); ++i)
      for (size_t j = i; j > 0 && distances[j - 1] < distances[j]; --j) {
        std::swap(distances[j - 1], distances[j]);
        std::swap(fItems[j - 1], fItems[j]);
      }
    for (int i = Count() - 1; i >= 0; --i) {
      if (fItems[size_t(i)]->Incompatible()) continue;
      for (int j = 0; j < Count(); ++j) {
        if (j == i || fItems[size_t(j)]->Incompatible()) continue;
        if (CanCombine(j, i)) {
          Delete(i);
          break;
        }
      }
    }
  }

  // Whether header j (kept) can take in header i (removed): their regions
  // differ on one axis only, i's peak lies at the edge of j's region there,
  // and i's deltas are j's scaled by j's stretched scalar at i's peak within
  // a quarter unit per unit of scalar. On success j's region is stretched.
  bool CanCombine(int j, int i) {
    TVarBaseHeader& p = *fItems[size_t(j)];
    const TVarBaseHeader& q = *fItems[size_t(i)];
    const int k = SingleDifferingAxis(p, q);
    if (k < 0) return false;
    if (CombineStretchesEnd(p, q, k)) {
      const double s = CalcScalar(q.PeakTuple(), p.StartTuple(), p.PeakTuple(), q.EndTuple());
      if (Deviation(i, j, s) < s * 0.25) {
        p.EndTuple().Assign(q.EndTuple());
        return true;
      }
    }
    if (CombineStretchesStart(p, q, k)) {
      const double s = CalcScalar(q.PeakTuple(), q.StartTuple(), p.PeakTuple(), p.EndTuple());
      if (Deviation(i, j, s) < s * 0.25) {
        p.StartTuple().Assign(q.StartTuple());
        return true;
      }
    }
    if (CombineCrossesDefault(p, q, k) && Deviation(i, j, 1) < 0.25) {
      p.EndTuple().Put(k, q.EndTuple()[k]);
      return true;
    }
    return false;
  }

protected:
  void CheckIndex(int aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  }

  std::vector<std::unique_ptr<T>> fItems;
  TObjectEx* fDefault = nullptr;
};

// Deviation over integer deltas.
template <class T>
class TObjectVarIntegerHeaderList : public TObjectVarHeaderList<T> {
public:
  using TObjectVarHeaderList<T>::TObjectVarHeaderList;
  double Deviation(int i, int j, double s) const override {
    const TIntegerList& di = this->Items(i)->Deltas();
    const TIntegerList& dj = this->Items(j)->Deltas();
    double result = 0;
    for (int k = 0; k < di.Count(); ++k) result = std::max(result, std::fabs(di.Get(k) - s * dj.Get(k)));
    return result;
  }
};

// Deviation over single-precision deltas.
template <class T>
class TObjectVarSingleHeaderList : public TObjectVarHeaderList<T> {
public:
  using TObjectVarHeaderList<T>::TObjectVarHeaderList;
  double Deviation(int i, int j, double s) const override {
    const TSingleList& di = this->Items(i)->Deltas();
    const TSingleList& dj = this->Items(j)->Deltas();
    double result = 0;
    for (int k = 0; k < di.Count(); ++k) result = std::max(result, std::fabs(di.Get(k) - s * dj.Get(k)));
    return result;
  }
};

class TFontMetricsHeaders : public TObjectVarIntegerHeaderList<TFontMetricsHeader> {
public:
  using TObjectVarIntegerHeaderList::TObjectVarIntegerHeaderList;
  // aMetrics := the default metrics (which must be a TVariationMetrics, else
  // Exception "Invalid class typecast"), then each of the 38 values grows by the rounded sum of
  // scalar × delta over the headers at aMetrics' location.
  void InterpolateFromDeltas(TVariationMetrics& aMetrics, bool aAllowExtrapolation) const;
};

class TFontMetricsExHeaders : public TObjectVarSingleHeaderList<TFontMetricsExHeader> {
public:
  using TObjectVarSingleHeaderList::TObjectVarSingleHeaderList;
  // aMetrics := the default (a TMetricsExtended, else Exception
  // "Invalid class typecast"); ascender,
  // descender and line gap grow by their rounded sums, the italic angle by
  // its sum unrounded.
  void InterpolateFromDeltas(TMetricsExtended& aMetrics, bool aAllowExtrapolation) const;
};

class TTupleVariationHeadersAdvanceWidth : public TObjectVarHeaderList<TTupleVariationHeaderAdvanceWidth> {
public:
  using TObjectVarHeaderList::TObjectVarHeaderList;
  // |Di − s·Dj| of the advance deltas.
  double Deviation(int i, int j, double s) const override {
    return std::fabs(Items(i)->DeltaAdvanceWidth() - s * Items(j)->DeltaAdvanceWidth());
  }
  // The layer's outline is cleared and its metrics become the default
  // master layer's; then every header adds its share to the advance width.
  void InterpolateFromDeltas(TVarOutline& aLayer, const TVarTuple& aLocation, bool aAllowExtrapolation) const;
};

}  // namespace vc
