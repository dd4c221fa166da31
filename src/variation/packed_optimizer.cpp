#include "variation/packed_optimizer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// RoundToInt (half to even) without the call, for the values of this file.
inline int64_t RoundHalfEven(double aValue) {
  // Adding and taking away 1.5 * 2^52 leaves the nearest integer, ties to
  // even, for any value of smaller magnitude than 2^51.
  constexpr double kShift = 6755399441055744.0;
  if (std::fabs(aValue) < 2251799813685248.0) return static_cast<int64_t>((aValue + kShift) - kShift);
  return RoundToInt(aValue);
}

// One contour of the default outline with what a reader will see: its
// coordinates and the header's deltas, both rounded to integers.
struct TContourView {
  struct TPoint {
    int32_t x, y, dx, dy;
  };
  int n = 0;
  std::vector<TPoint> p;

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
    return RoundHalfEven((1 - t) * d1 + t * d2) == dk;
  }
  // The search for the longest span tries every start at every length:
  // it reads a copy of the contour's values laid out twice over, where a
  // span's points have consecutive indexes.
  std::vector<int32_t> cx, cy, cdx, cdy;
  // The starts (bits, words per length) whose span of a length passes the
  // cheap test of OpenLengths (every span that can be inferred is among
  // them), and the lengths any start passes at (bit len - 1).
  std::vector<uint64_t> starts;
  size_t words = 0;
  uint64_t lengths = 0;
  void PrepareSearch() {
    const size_t twice = 2 * size_t(n);
    cx.resize(twice);
    cy.resize(twice);
    cdx.resize(twice);
    cdy.resize(twice);
    for (size_t i = 0; i < twice; ++i) {
      const TPoint& q = p[i < size_t(n) ? i : i - size_t(n)];
      cx[i] = q.x;
      cy[i] = q.y;
      cdx[i] = q.dx;
      cdy[i] = q.dy;
    }
    const int longest = std::min(n - 1, 64);
    words = (size_t(n) + 63) / 64;
    starts.assign(65 * words, 0);
    lengths = 0;
    for (int s = 0; s < n; ++s) {
      uint64_t bits = OpenLengths(s, longest);
      lengths |= bits;
      for (; bits != 0; bits &= bits - 1) {
        const int len = std::countr_zero(bits) + 1;
        starts[size_t(len) * words + size_t(s) / 64] |= uint64_t(1) << (s % 64);
      }
    }
  }
  // Whether one coordinate's inner deltas, ranging over lo ... hi, can
  // pass Infers between ends (c1, d1) and (c2, d2): apart from ends of
  // equal coordinates, an inner delta never leaves the range of the end
  // deltas.
  static bool RangeOpen(int32_t c1, int32_t c2, int32_t d1, int32_t d2, int32_t lo, int32_t hi) {
    if (c1 == c2) {
      const int32_t d = d1 == d2 ? d1 : 0;
      return lo == d && hi == d;
    }
    return std::min(d1, d2) <= lo && hi <= std::max(d1, d2);
  }
  // The lengths 3 ... aLongest of spans from aStart whose inner deltas lie
  // within the ranges Infers allows. Once the inner deltas of one
  // coordinate lie both above and below the start's, no longer span can
  // pass: the end's delta would have to lie on both sides.
  uint64_t OpenLengths(int aStart, int aLongest) const {
    uint64_t bits = 0;
    const int32_t dxa = cdx[size_t(aStart)], dya = cdy[size_t(aStart)];
    const int32_t xa = cx[size_t(aStart)], ya = cy[size_t(aStart)];
    int32_t loX = INT32_MAX, hiX = INT32_MIN, loY = INT32_MAX, hiY = INT32_MIN;
    for (int len = 3; len <= aLongest; ++len) {
      const size_t inner = size_t(aStart + len - 2), end = inner + 1;
      loX = std::min(loX, cdx[inner]);
      hiX = std::max(hiX, cdx[inner]);
      loY = std::min(loY, cdy[inner]);
      hiY = std::max(hiY, cdy[inner]);
      if ((loX < dxa && hiX > dxa) || (loY < dya && hiY > dya)) break;
      if (RangeOpen(xa, cx[end], dxa, cdx[end], loX, hiX) && RangeOpen(ya, cy[end], dya, cdy[end], loY, hiY))
        bits |= uint64_t(1) << (len - 1);
    }
    return bits;
  }
  bool LengthOpen(int aLength) const { return ((lengths >> (aLength - 1)) & 1) != 0; }
  // Walks the aCount starts from aFrom on (wrapping past the contour's
  // end) and calls aVisit(e, position) for those whose span of aLength
  // points passes the cheap test, in walking order (position 1 is aFrom);
  // stops when aVisit returns true. aCount is at most n.
  template <class F>
  void ForEachOpenStart(int aLength, int aFrom, int aCount, F&& aVisit) const {
    const uint64_t* row = starts.data() + size_t(aLength) * words;
    int pos = aFrom, walked = 0, remaining = aCount;
    while (remaining > 0) {
      const int pieceEnd = std::min(n, pos + remaining);
      for (int w = pos / 64; w <= (pieceEnd - 1) / 64; ++w) {
        const int low = w * 64;
        uint64_t bits = row[size_t(w)];
        if (pos > low) bits &= ~uint64_t(0) << (pos - low);
        if (pieceEnd - low < 64) bits &= (uint64_t(1) << (pieceEnd - low)) - 1;
        for (; bits != 0; bits &= bits - 1) {
          const int e = low + std::countr_zero(bits);
          if (aVisit(e, walked + e - pos + 1)) return;
        }
      }
      walked += pieceEnd - pos;
      remaining -= pieceEnd - pos;
      pos = 0;
    }
  }
  // Every point strictly between a and b (a < b < 2n, as laid out twice)
  // is recovered exactly from a and b.
  bool CanInferLinear(int a, int b) const {
    const int32_t* x = cx.data();
    const int32_t* y = cy.data();
    const int32_t* dx = cdx.data();
    const int32_t* dy = cdy.data();
    for (int k = a + 1; k < b; ++k) {
      if (!Infers(x[a], x[b], x[k], dx[a], dx[b], dx[k])) return false;
      if (!Infers(y[a], y[b], y[k], dy[a], dy[b], dy[k])) return false;
    }
    return true;
  }
};

struct TSpan {
  int Start = -1;
  int End = -1;
  bool Found() const { return Start >= 0; }
};

// The longest span (64 points down to 3) that can be inferred, the first
// of them; aLength becomes its length. Every longer span of the contour
// cannot be inferred then.
TSpan FindFirstSpan(TContourView& v, bool aAllowSpans, int& aLength) {
  if (!aAllowSpans) return {};
  const int longest = std::min(v.n - 1, 64);
  if (longest < 3) return {};
  v.PrepareSearch();
  TSpan found;
  for (int len = longest; len >= 3 && !found.Found(); --len) {
    if (!v.LengthOpen(len)) continue;
    v.ForEachOpenStart(len, 0, v.n, [&](int aStart, int) {
      if (!v.CanInferLinear(aStart, aStart + len - 1)) return false;
      aLength = len;
      found = {aStart, v.RealIndex(aStart + len - 1)};
      return true;
    });
  }
  return found;
}

// Over the spans of 64 points down to 3 lying in aFrom ... aLimit (longer
// first, then from aFrom on), a span that can be inferred becomes the result
// when there is none yet or it ends where the result starts or before. So
// the first span found at each length is the only one there that can
// qualify (a later one ends past its start), and once there is a result
// only spans starting early enough to end by its start need a look.
// aMaxLength: no span longer lies in the range and can be inferred (the
// searches before this one over ranges holding it found none); it becomes
// the length of the first span found here, the longest in the range.
TSpan FindNextSpan(const TContourView& v, int aFrom, int aLimit, int& aMaxLength) {
  int count = aLimit - aFrom + 1;
  if (aLimit < aFrom) count += v.n;
  TSpan result;
  int resultStart = 0;  // points from aFrom to the result's start, both included
  for (int len = std::min({count, 64, aMaxLength}); len >= 3; --len) {
    const int lastStart = result.Found() ? resultStart - len + 1 : count - len + 1;
    if (lastStart < 1 || !v.LengthOpen(len)) continue;
    v.ForEachOpenStart(len, aFrom, lastStart, [&](int aStart, int aPosition) {
      if (!v.CanInferLinear(aStart, aStart + len - 1)) return false;
      if (!result.Found()) aMaxLength = len;
      result = {aStart, v.RealIndex(aStart + len - 1)};
      resultStart = aPosition;
      return true;
    });
  }
  return result;
}

// A coordinate or delta rounded half to even; values far outside the font
// range are clamped (they never pass as inferable: their deltas cannot be
// written anyway).
int32_t Rounded(double aValue) {
  if (!std::isfinite(aValue)) return 0;
  return static_cast<int32_t>(RoundHalfEven(std::clamp(aValue, -1e9, 1e9)));
}

}  // namespace

// ---- header steps of saving -----------------------------------------------

const TPackedPointNumbers& TTupleVariationHeader::Candidate(int aIndex) const { return fPPN[aIndex]; }
int TTupleVariationHeader::CandidateDeltaSize(int aIndex) const { return fVarSize[aIndex]; }
int TTupleVariationHeader::CandidateTotalSize(int aIndex) const { return fTotalSize[aIndex]; }

void TTupleVariationHeader::RoundedDeltas(const TPackedPointNumbers& aPoints, std::vector<int32_t>& aX,
                                          std::vector<int32_t>& aY) const {
  const int count = aPoints.UseAll() ? fDeltas.Count() : aPoints.Count();
  aX.resize(size_t(count));
  aY.resize(size_t(count));
  const int32_t* numbers = aPoints.UseAll() ? nullptr : aPoints.Items().data();
  for (int k = 0; k < count; ++k) {
    const int index = numbers ? numbers[k] : k;
    const TCoordinatePoint& d = fDeltas[index].delta;
    // Within 65536 the rounding cannot overflow; the 16-bit test follows.
    if (!(std::fabs(d.X) <= 65536) || !(std::fabs(d.Y) <= 65536))
      RaiseError(GlyphText("delta out of range at point " + std::to_string(index)));
    const int64_t rx = RoundHalfEven(d.X), ry = RoundHalfEven(d.Y);
    if (rx < -32768 || rx > 32767 || ry < -32768 || ry > 32767)
      RaiseError(GlyphText("delta out of range at point " + std::to_string(index)));
    aX[size_t(k)] = static_cast<int32_t>(rx);
    aY[size_t(k)] = static_cast<int32_t>(ry);
  }
}

namespace {

// The rounded deltas of one header, kept per thread between calls.
struct TRoundedScratch {
  std::vector<int32_t> X, Y;
  std::vector<int32_t> AllX, AllY;
  std::vector<uint8_t> Bytes;
};
thread_local TRoundedScratch tRounded;

}  // namespace

void TTupleVariationHeader::SaveDeltas(TStream& aStream, const TPackedPointNumbers& aPoints) const {
  RoundedDeltas(aPoints, tRounded.X, tRounded.Y);
  std::vector<uint8_t>& bytes = tRounded.Bytes;
  bytes.clear();
  AppendPackedDeltas(tRounded.X.data(), tRounded.X.size(), bytes);
  AppendPackedDeltas(tRounded.Y.data(), tRounded.Y.size(), bytes);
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
  aCandidate.Reserve(fDeltas.Count());
  if (fOutline && fOutline->GlyphType() == TGlyphType::gtSimple) {
    int base = 0;
    TContourView v;
    for (int c = 0; c < fOutline->ContourCount(); ++c) {
      const int n = fOutline->ContourPointCount(c);
      if (fDeltas.Active(base, n) == 0) {
        // nothing varies on this contour
      } else if (fDeltas.Same(base, n)) {
        aCandidate.Append(base);
      } else {
        if (aAllowSpans) {
          v.n = n;
          v.p.resize(size_t(n));
          for (int k = 0; k < n; ++k) {
            const TCoordinatePoint p = fOutline->Point(c, k);
            const TCoordinatePoint& d = fDeltas[base + k].delta;
            v.p[size_t(k)] = {Rounded(p.X), Rounded(p.Y), Rounded(d.X), Rounded(d.Y)};
          }
        }
        int maxLength = 0;
        const TSpan first = FindFirstSpan(v, aAllowSpans, maxLength);
        if (!first.Found()) {
          for (int k = 0; k < n; ++k) aCandidate.Append(base + k);
        } else {
          const int r = first.Start;
          TSpan cur = first;
          for (;;) {
            const TSpan next = FindNextSpan(v, cur.End, r, maxLength);
            const int stop = next.Found() ? next.Start : r;
            for (int k = cur.End;; k = v.RealIndex(k + 1)) {
              aCandidate.Append(base + k);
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
      if (fDeltas[i].Active()) aCandidate.Append(i);
  } else {
    for (int i = 0; i < fDeltas.Count(); ++i)
      if (fDeltas[i].Active()) aCandidate.Append(i);
  }
  if (aCandidate.Count() == 0) fEmpty = true;
}

void TTupleVariationHeader::PrepareForSave() {
  fHasPrivatePointNumbers = true;
  // Every delta rounded once (this raises for the first one outside 16
  // bits); the other candidates take their subsets from these.
  fPPN[0].Reset();
  fPPN[0].SetUseAll(true);
  std::vector<int32_t>& allX = tRounded.AllX;
  std::vector<int32_t>& allY = tRounded.AllY;
  RoundedDeltas(fPPN[0], allX, allY);
  for (int c = 0; c <= 2; ++c) {
    if (c == 0) {
      fVarSize[0] = PackedDeltasSize(allX.data(), allX.size()) + PackedDeltasSize(allY.data(), allY.size());
    } else {
      CalcPointNumbers(fPPN[c], c == 2);
      std::vector<int32_t>& xs = tRounded.X;
      std::vector<int32_t>& ys = tRounded.Y;
      xs.clear();
      ys.clear();
      for (int32_t i : fPPN[c].Items()) {
        xs.push_back(allX[size_t(i)]);
        ys.push_back(allY[size_t(i)]);
      }
      fVarSize[c] = PackedDeltasSize(xs.data(), xs.size()) + PackedDeltasSize(ys.data(), ys.size());
    }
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
