#include "variation/packed_optimizer.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// One contour of the default outline with what a reader will see: its
// coordinates and the header's deltas, both rounded to integers.
struct TContourView {
  int n = 0;
  std::vector<int32_t> x, y, dx, dy;

  // The index on the contour; a subtraction covers the indexes the span
  // search makes (0 ... 2n - 1), so no division is needed there.
  int RealIndex(int aIndex) const {
    if (aIndex >= 0 && aIndex < n) return aIndex;
    if (aIndex >= n && aIndex < 2 * n) return aIndex - n;
    return ((aIndex % n) + n) % n;
  }
  // Points from a to b, both included, walking forward.
  int NumberOfPointsInRange(int a, int b) const {
    a = RealIndex(a);
    b = RealIndex(b);
    return b >= a ? b - a + 1 : n - a + b + 1;
  }
  // Whether InterpolateDelta on these integers, as a reader computes it,
  // gives dk. Equal end deltas give that delta, and an interpolated value
  // never leaves the range of the end deltas: both are decided without
  // dividing.
  static bool Infers(int32_t c1, int32_t c2, int32_t c, int32_t d1, int32_t d2, int32_t dk) {
    if (c1 == c2) return dk == (d1 == d2 ? d1 : 0);
    if (d1 == d2) return dk == d1;
    if (dk < std::min(d1, d2) || dk > std::max(d1, d2)) return false;
    if (c <= c1 && c <= c2) return dk == (c1 < c2 ? d1 : d2);
    if (c >= c1 && c >= c2) return dk == (c1 > c2 ? d1 : d2);
    const double t = double(c - c1) / double(c2 - c1);
    return RoundToInt((1 - t) * d1 + t * d2) == dk;
  }
  // Every point strictly between a and b is recovered exactly from a and b.
  bool CanInferSpan(int a, int b) const {
    for (int k = a + 1 == n ? 0 : a + 1; k != b; k = k + 1 == n ? 0 : k + 1) {
      if (!Infers(x[size_t(a)], x[size_t(b)], x[size_t(k)], dx[size_t(a)], dx[size_t(b)], dx[size_t(k)])) return false;
      if (!Infers(y[size_t(a)], y[size_t(b)], y[size_t(k)], dy[size_t(a)], dy[size_t(b)], dy[size_t(k)])) return false;
    }
    return true;
  }
};

struct TSpan {
  int Start = -1;
  int End = -1;
  bool Found() const { return Start >= 0; }
};

TSpan FindFirstSpan(const TContourView& v, bool aAllowSpans) {
  if (!aAllowSpans) return {};
  for (int len = std::min(v.n - 1, 64); len >= 3; --len)
    for (int s = 0; s < v.n; ++s) {
      const int e = v.RealIndex(s + len - 1);
      if (v.CanInferSpan(s, e)) return {s, e};
    }
  return {};
}

TSpan FindNextSpan(const TContourView& v, int aFrom, int aLimit) {
  int count = aLimit - aFrom + 1;
  if (aLimit < aFrom) count += v.n;
  TSpan result;
  for (int len = std::min(count, 64); len >= 3; --len) {
    for (int e = aFrom;; e = v.RealIndex(e + 1)) {
      const int end = v.RealIndex(e + len - 1);
      if (v.CanInferSpan(e, end) &&
          (!result.Found() || v.NumberOfPointsInRange(aFrom, end) <= v.NumberOfPointsInRange(aFrom, result.Start)))
        result = {e, end};
      if (end == aLimit) break;
    }
  }
  return result;
}

// A coordinate or delta rounded half to even; values far outside the font
// range are clamped (they never pass as inferable: their deltas cannot be
// written anyway).
int32_t Rounded(double aValue) {
  if (!std::isfinite(aValue)) return 0;
  return static_cast<int32_t>(RoundToInt(std::clamp(aValue, -1e9, 1e9)));
}

}  // namespace

// ---- header steps of saving -----------------------------------------------

const TPackedPointNumbers& TTupleVariationHeader::Candidate(int aIndex) const { return fPPN[aIndex]; }
int TTupleVariationHeader::CandidateDeltaSize(int aIndex) const { return fVarSize[aIndex]; }
int TTupleVariationHeader::CandidateTotalSize(int aIndex) const { return fTotalSize[aIndex]; }

void TTupleVariationHeader::RoundedDeltas(const TPackedPointNumbers& aPoints, std::vector<int32_t>& aX,
                                          std::vector<int32_t>& aY) const {
  aX.clear();
  aY.clear();
  auto add = [&](int aIndex) {
    const TCoordinatePoint& d = fDeltas[aIndex].delta;
    if (!(std::fabs(d.X) <= 65536) || !(std::fabs(d.Y) <= 65536))
      RaiseError(GlyphText("delta out of range at point " + std::to_string(aIndex)));
    const int64_t rx = RoundToInt(d.X), ry = RoundToInt(d.Y);
    if (rx < -32768 || rx > 32767 || ry < -32768 || ry > 32767)
      RaiseError(GlyphText("delta out of range at point " + std::to_string(aIndex)));
    aX.push_back(static_cast<int32_t>(rx));
    aY.push_back(static_cast<int32_t>(ry));
  };
  if (aPoints.UseAll()) {
    aX.reserve(size_t(fDeltas.Count()));
    aY.reserve(size_t(fDeltas.Count()));
    for (int i = 0; i < fDeltas.Count(); ++i) add(i);
  } else {
    aX.reserve(size_t(aPoints.Count()));
    aY.reserve(size_t(aPoints.Count()));
    for (int32_t i : aPoints.Items()) add(i);
  }
}

int TTupleVariationHeader::DeltaDataSize(const TPackedPointNumbers& aPoints) const {
  std::vector<int32_t> xs, ys;
  RoundedDeltas(aPoints, xs, ys);
  return PackedDeltasSize(xs.data(), xs.size()) + PackedDeltasSize(ys.data(), ys.size());
}

void TTupleVariationHeader::SaveDeltas(TStream& aStream, const TPackedPointNumbers& aPoints) const {
  std::vector<int32_t> xs, ys;
  RoundedDeltas(aPoints, xs, ys);
  std::vector<uint8_t> bytes;
  AppendPackedDeltas(xs.data(), xs.size(), bytes);
  AppendPackedDeltas(ys.data(), ys.size(), bytes);
  if (!bytes.empty()) aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TTupleVariationHeader::SaveVariationData(TStream& aStream, const TPackedPointNumbers& aSharedPointNumbers) const {
  if (!fHasPrivatePointNumbers) {
    SaveDeltas(aStream, aSharedPointNumbers);
    return;
  }
  try {
    fPrivatePointNumbers.SaveToFontStream(aStream);
  } catch (const Exception& e) {
    RaiseError(GlyphText(e.Message()));
  }
  SaveDeltas(aStream, fPrivatePointNumbers);
}

void TTupleVariationHeader::CalcPointNumbers(TPackedPointNumbers& aCandidate, bool aAllowSpans) {
  aCandidate.Reset();
  if (fOutline && fOutline->GlyphType() == TGlyphType::gtSimple) {
    int base = 0;
    TContourView v;
    for (int c = 0; c < fOutline->ContourCount(); ++c) {
      const int n = fOutline->ContourPointCount(c);
      if (fDeltas.Active(base, n) == 0) {
        // nothing varies on this contour
      } else if (fDeltas.Same(base, n)) {
        aCandidate.Add(base);
      } else {
        if (aAllowSpans) {
          v.n = n;
          v.x.resize(size_t(n));
          v.y.resize(size_t(n));
          v.dx.resize(size_t(n));
          v.dy.resize(size_t(n));
          for (int k = 0; k < n; ++k) {
            const TCoordinatePoint p = fOutline->Point(c, k);
            v.x[size_t(k)] = Rounded(p.X);
            v.y[size_t(k)] = Rounded(p.Y);
            v.dx[size_t(k)] = Rounded(fDeltas[base + k].delta.X);
            v.dy[size_t(k)] = Rounded(fDeltas[base + k].delta.Y);
          }
        }
        const TSpan first = FindFirstSpan(v, aAllowSpans);
        if (!first.Found()) {
          for (int k = 0; k < n; ++k) aCandidate.Add(base + k);
        } else {
          const int r = first.Start;
          TSpan cur = first;
          for (;;) {
            const TSpan next = FindNextSpan(v, cur.End, r);
            const int stop = next.Found() ? next.Start : r;
            for (int k = cur.End;; k = v.RealIndex(k + 1)) {
              aCandidate.Add(base + k);
              if (k == stop) break;
            }
            if (!next.Found()) break;
            cur = next;
          }
        }
      }
      base += n;
    }
    aCandidate.Sort();
    for (int i = base; i < fDeltas.Count(); ++i)
      if (fDeltas[i].Active()) aCandidate.Add(i);
  } else {
    for (int i = 0; i < fDeltas.Count(); ++i)
      if (fDeltas[i].Active()) aCandidate.Add(i);
  }
  if (aCandidate.Count() == 0) fEmpty = true;
}

void TTupleVariationHeader::PrepareForSave() {
  fHasPrivatePointNumbers = true;
  for (int c = 0; c <= 2; ++c) {
    if (c == 0) {
      fPPN[0].Reset();
      fPPN[0].SetUseAll(true);
    } else {
      CalcPointNumbers(fPPN[c], c == 2);
    }
    fVarSize[c] = DeltaDataSize(fPPN[c]);
    fTotalSize[c] = fPPN[c].CalcDataSize() + fVarSize[c];
  }
  int chosen = 2;
  if (fTotalSize[1] >= fTotalSize[0] && fTotalSize[2] >= fTotalSize[0])
    chosen = 0;
  else if (fTotalSize[0] >= fTotalSize[1] && fTotalSize[2] >= fTotalSize[1])
    chosen = 1;
  fPrivatePointNumbers.AssignEx(fPPN[chosen]);
  fTotalSizeMin = fTotalSize[chosen];
}

// ---- sharing --------------------------------------------------------------

void TPackedSet::AddMatch(TTupleVariationHeader* aHeader, const TPackedPointNumbers* aPoints, int aDeltaDataSize) {
  fItems.push_back(std::make_unique<TPackedMatch>(aHeader, aPoints, aDeltaDataSize));
}

int TPackedSet::CalcSavings() const {
  if (fItems.empty()) return 0;
  int savings = 0;
  for (const auto& m : fItems) savings += m->TupleVariationHeader->TotalSizeMin() - m->DeltaDataSize;
  return savings - fItems.front()->PackedPointNumbers->CalcDataSize();
}

TPackedSet& TPackedOptimizer::SetFor(const TPackedPointNumbers& aPoints) {
  for (auto& s : fItems)
    if (s->Items(0).PackedPointNumbers->MatchesEx(aPoints)) return *s;
  fItems.push_back(std::make_unique<TPackedSet>());
  return *fItems.back();
}

void TPackedOptimizer::AddItem(TTupleVariationHeader* aTupleVariationHeader) {
  TTupleVariationHeader* h = aTupleVariationHeader;
  const TPackedPointNumbers& p0 = h->Candidate(0);
  const TPackedPointNumbers& p1 = h->Candidate(1);
  const TPackedPointNumbers& p2 = h->Candidate(2);
  SetFor(p0).AddMatch(h, &p0, h->CandidateDeltaSize(0));
  if (!p1.MatchesEx(p0)) SetFor(p1).AddMatch(h, &p1, h->CandidateDeltaSize(1));
  if (!p2.MatchesEx(p0) && !p2.MatchesEx(p1)) SetFor(p2).AddMatch(h, &p2, h->CandidateDeltaSize(2));
}

const TPackedSet* TPackedOptimizer::CalcCandidate() const {
  const TPackedSet* best = nullptr;
  int bestSavings = 0;
  for (const auto& s : fItems) {
    if (s->Count() < 2) continue;
    const int savings = s->CalcSavings();
    if (savings < 0) continue;
    if (!best || savings > bestSavings) {
      best = s.get();
      bestSavings = savings;
    }
  }
  return best;
}

void TTupleVariationHeaders::ChooseSharedPointNumbers(TPackedPointNumbers& aSharedPointNumbers) {
  TPackedOptimizer optimizer;
  for (auto& h : fItems) optimizer.AddItem(h.get());
  const TPackedSet* set = optimizer.CalcCandidate();
  if (!set) return;
  aSharedPointNumbers.AssignEx(*set->Items(0).PackedPointNumbers);
  for (int k = 0; k < set->Count(); ++k) set->Items(k).TupleVariationHeader->SetHasPrivatePointNumbers(false);
}

}  // namespace vc
