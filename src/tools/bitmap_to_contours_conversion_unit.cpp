#include "tools/bitmap_to_contours_conversion_unit.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "fontdata/color_utils.h"
#include "geometry/intersecting.h"
#include "runtime/parallel_for.h"

namespace vc {

namespace {

constexpr double kZoomBudgetBytes = 230686720.0;

// Corner bits of an ink cell after the corner step.
constexpr int32_t kTopLeft = 2, kTopRight = 8, kBottomRight = 32, kBottomLeft = 128;

enum TCorner : uint8_t { cTopLeft, cTopRight, cBottomRight, cBottomLeft };
constexpr int32_t kCornerBit[4] = {kTopLeft, kTopRight, kBottomRight, kBottomLeft};

// One axis of the smooth scaling: for every destination index the source
// indexes and weights.
struct TTap {
  int32_t Index;
  float Weight;
};

std::vector<std::vector<TTap>> AxisTaps(int32_t aSource, int32_t aDest) {
  std::vector<std::vector<TTap>> taps(static_cast<size_t>(aDest));
  const double scale = double(aSource) / double(aDest);
  for (int32_t i = 0; i < aDest; ++i) {
    auto& t = taps[static_cast<size_t>(i)];
    if (aDest < aSource) {
      // Area averaging over the source footprint [i*scale, (i+1)*scale).
      const double a = i * scale, b = (i + 1) * scale;
      for (int32_t s = int32_t(std::floor(a)); s < int32_t(std::ceil(b)) && s < aSource; ++s) {
        const double w = std::min(b, double(s + 1)) - std::max(a, double(s));
        if (w > 0) t.push_back({s, float(w / scale)});
      }
    } else {
      // Bilinear between the two nearest source centres.
      const double x = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(aSource - 1));
      const int32_t s0 = int32_t(std::floor(x));
      const int32_t s1 = std::min(s0 + 1, aSource - 1);
      const float f = float(x - s0);
      t.push_back({s0, 1.0f - f});
      if (s1 != s0 && f > 0) t.push_back({s1, f});
    }
  }
  return taps;
}

}  // namespace

double TracingZoomLimit(int32_t aWidth, int32_t aHeight) {
  if (aWidth <= 0 || aHeight <= 0) return std::numeric_limits<double>::infinity();
  const double pixels = 4.0 * double(aWidth) * double(aHeight);
  return double(RoundToInt(10.0 * std::sqrt(kZoomBudgetBytes / pixels))) / 10.0;
}

// The binarised image of a run, one bit a pixel: pixel x of row y is bit
// (x + 64) % 64 of word (x + 64) / 64 of that row. Every row has a clear
// word before and after its pixels, and a clear row lies above and below
// the image, so that every neighbour of a pixel reads without a bounds
// test; outside the image is background.
class TInkPlane {
public:
  TInkPlane(int32_t aWidth, int32_t aHeight)
      : fWidth(aWidth), fHeight(aHeight), fWords((aWidth + 63) / 64 + 2),
        fBits(static_cast<size_t>(fWords) * static_cast<size_t>(aHeight + 2), 0) {}

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  int32_t Words() const { return fWords; }
  // Rows -1 .. Height; word 0 is left of the image.
  uint64_t* Row(int32_t y) { return fBits.data() + static_cast<size_t>(y + 1) * fWords; }
  const uint64_t* Row(int32_t y) const { return fBits.data() + static_cast<size_t>(y + 1) * fWords; }
  // x in -64 .. Width + 63, y in -1 .. Height.
  bool Ink(int32_t x, int32_t y) const {
    const uint32_t i = static_cast<uint32_t>(x + 64);
    return (Row(y)[i >> 6] >> (i & 63)) & 1;
  }
  void Set(int32_t x, int32_t y) {
    const uint32_t i = static_cast<uint32_t>(x + 64);
    Row(y)[i >> 6] |= uint64_t(1) << (i & 63);
  }
  // The words of the image's own pixels: 1 .. Words - 2; the last one keeps
  // only the bits of pixels inside the image.
  uint64_t LastWordMask() const {
    const int32_t used = fWidth % 64;
    return used == 0 ? ~uint64_t(0) : (uint64_t(1) << used) - 1;
  }

  // Per word k of row y: the pixels whose left (x - 1) or right (x + 1)
  // neighbour is ink.
  uint64_t LeftOf(const uint64_t* aRow, int32_t k) const { return (aRow[k] << 1) | (aRow[k - 1] >> 63); }
  uint64_t RightOf(const uint64_t* aRow, int32_t k) const { return (aRow[k] >> 1) | (aRow[k + 1] << 63); }

private:
  int32_t fWidth, fHeight, fWords;
  std::vector<uint64_t> fBits;
};

namespace {

// The corners of an ink pixel that touch background: a corner counts when
// one of the three pixels around it beside this one is background.
int32_t CornerBits(const TInkPlane& aInk, int32_t x, int32_t y) {
  const bool l = !aInk.Ink(x - 1, y), r = !aInk.Ink(x + 1, y);
  const bool u = !aInk.Ink(x, y - 1), d = !aInk.Ink(x, y + 1);
  int32_t v = 0;
  if (l || u || !aInk.Ink(x - 1, y - 1)) v |= kTopLeft;
  if (r || u || !aInk.Ink(x + 1, y - 1)) v |= kTopRight;
  if (r || d || !aInk.Ink(x + 1, y + 1)) v |= kBottomRight;
  if (l || d || !aInk.Ink(x - 1, y + 1)) v |= kBottomLeft;
  return v;
}

// The corners a walk has passed, four bits a pixel, in one plane per
// corner laid out like the ink.
class TVisitedCorners {
public:
  explicit TVisitedCorners(const TInkPlane& aInk)
      : fWords(aInk.Words()), fHeight(aInk.Height()),
        fBits(4 * static_cast<size_t>(fWords) * static_cast<size_t>(fHeight + 2), 0) {}
  int32_t Of(int32_t x, int32_t y) const {
    const uint32_t i = static_cast<uint32_t>(x + 64);
    const size_t word = static_cast<size_t>(y + 1) * fWords + (i >> 6);
    int32_t v = 0;
    for (int c = 0; c < 4; ++c)
      if ((fBits[c * Plane() + word] >> (i & 63)) & 1) v |= kCornerBit[c];
    return v;
  }
  void Mark(int32_t x, int32_t y, TCorner aCorner) {
    const uint32_t i = static_cast<uint32_t>(x + 64);
    fBits[aCorner * Plane() + static_cast<size_t>(y + 1) * fWords + (i >> 6)] |= uint64_t(1) << (i & 63);
  }

private:
  size_t Plane() const { return static_cast<size_t>(fWords) * static_cast<size_t>(fHeight + 2); }
  int32_t fWords, fHeight;
  std::vector<uint64_t> fBits;
};

// The grey levels of the source scaled, every destination cell handed to
// aCell in row order.
template <class TCell>
void ScaleGrey(const TBitmap32& aSource, int32_t aWidth, int32_t aHeight, const TCell& aCell) {
  if (aSource.Empty() || aWidth <= 0 || aHeight <= 0) return;
  if (aWidth == aSource.Width && aHeight == aSource.Height) {
    // Unscaled, every cell has the one tap of weight 1.
    for (int32_t y = 0; y < aHeight; ++y) {
      const uint32_t* row = aSource.Pixels.data() + static_cast<size_t>(y) * aSource.Width;
      for (int32_t x = 0; x < aWidth; ++x) aCell(x, y, ColorToGrayOnWhite(row[x]));
    }
    return;
  }
  const auto xs = AxisTaps(aSource.Width, aWidth);
  const auto ys = AxisTaps(aSource.Height, aHeight);
  // The grey level over white is linear in the colour, so the grey image is
  // scaled: one destination row at a time, from the source rows it covers.
  std::vector<float> column(static_cast<size_t>(aSource.Width));
  std::vector<float> grey(static_cast<size_t>(aSource.Width));
  int32_t greyRow = -1;
  for (int32_t y = 0; y < aHeight; ++y) {
    std::fill(column.begin(), column.end(), 0.0f);
    for (const TTap& t : ys[static_cast<size_t>(y)]) {
      if (t.Index != greyRow) {
        const uint32_t* row = aSource.Pixels.data() + static_cast<size_t>(t.Index) * aSource.Width;
        for (int32_t x = 0; x < aSource.Width; ++x) grey[static_cast<size_t>(x)] = float(ColorToGrayOnWhite(row[x]));
        greyRow = t.Index;
      }
      for (int32_t x = 0; x < aSource.Width; ++x)
        column[static_cast<size_t>(x)] += t.Weight * grey[static_cast<size_t>(x)];
    }
    for (int32_t x = 0; x < aWidth; ++x) {
      float g = 0;
      for (const TTap& t : xs[static_cast<size_t>(x)]) g += t.Weight * column[static_cast<size_t>(t.Index)];
      aCell(x, y, std::clamp(int32_t(std::lround(g)), 0, 255));
    }
  }
}

}  // namespace

void ScaleGreySmooth(const TBitmap32& aSource, int32_t aWidth, int32_t aHeight,
                     const std::function<void(int32_t x, int32_t y, int32_t grey)>& aCell) {
  ScaleGrey(aSource, aWidth, aHeight, aCell);
}

TBitmapToContours::TBitmapToContours()
    : TProgressThreadEx("TBitmapToContours"), fContours(std::make_unique<TOutlineContours>()) {}

TBitmapToContours::~TBitmapToContours() = default;

void TBitmapToContours::BuildGreyGrid() {
  fGrey.assign(static_cast<size_t>(fSourceWidth) * static_cast<size_t>(fSourceHeight), 0);
  uint8_t* grey = fGrey.data();
  const size_t width = static_cast<size_t>(fSourceWidth);
  ScaleGrey(fConversionBitmapOrg, fSourceWidth, fSourceHeight, [&](int32_t x, int32_t y, int32_t g) {
    grey[static_cast<size_t>(y) * width + static_cast<size_t>(x)] = static_cast<uint8_t>(fInvertBitmap ? 255 - g : g);
  });
}

void TBitmapToContours::Init() {
  fGrey.clear();
  fInk.reset();
  if (!std::isfinite(fResize) || fResize <= 0) throw Exception("Invalid resize factor for tracing.");
  if (!std::isfinite(fMultiplier)) throw Exception("Invalid multiplier for tracing.");
  if (fConversionBitmapOrg.Empty()) return;
  // The budget holds for every caller, whatever factor they stored.
  const double resize = std::min(fResize, TracingZoomLimit(fConversionBitmapOrg.Width, fConversionBitmapOrg.Height));
  fSourceWidth = int32_t(RoundToInt(resize * fConversionBitmapOrg.Width));
  fSourceHeight = int32_t(RoundToInt(resize * fConversionBitmapOrg.Height));
  if (fSourceWidth <= 0 || fSourceHeight <= 0) return;
  BuildGreyGrid();
}

void TBitmapToContours::CheckStop() {
  if (Terminated()) RaiseAborted();
}

void TBitmapToContours::Binarise() {
  const int32_t w = fSourceWidth, h = fSourceHeight;
  // Ink: grey levels at the threshold or darker.
  const int32_t t = fInvertBitmap ? 255 - fThreshold : fThreshold;
  auto ink = std::make_unique<TInkPlane>(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* grey = fGrey.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    uint64_t* row = ink->Row(y);
    for (int32_t x0 = 0; x0 < w; x0 += 64) {
      const int32_t n = std::min(64, w - x0);
      uint64_t bits = 0;
      for (int32_t b = 0; b < n; ++b) bits |= uint64_t(grey[x0 + b] <= t) << b;
      row[1 + x0 / 64] = bits;
    }
  }
  fGrey.clear();
  fGrey.shrink_to_fit();
  if (fSmoothFilter == 1 || fSmoothFilter == 2) {
    static constexpr int32_t kSmooth[3][3] = {{1, 2, 1}, {2, 5, 2}, {1, 2, 1}};
    static constexpr int32_t kSuper[5][5] = {
        {1, 2, 4, 2, 1}, {2, 4, 6, 4, 2}, {4, 6, 8, 6, 4}, {2, 4, 6, 4, 2}, {1, 2, 4, 2, 1}};
    const int32_t r = fSmoothFilter;
    auto weight = [&](int32_t dy, int32_t dx) { return r == 1 ? kSmooth[dy + 1][dx + 1] : kSuper[dy + 2][dx + 2]; };
    int32_t weights = 0;
    for (int32_t dy = -r; dy <= r; ++dy)
      for (int32_t dx = -r; dx <= r; ++dx) weights += weight(dy, dx);
    // Light cells count 255, ink 0; cells outside the image count as light.
    auto smoothed = std::make_unique<TInkPlane>(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        int64_t sum = 0;
        for (int32_t dy = -r; dy <= r; ++dy) {
          const int32_t yy = y + dy;
          for (int32_t dx = -r; dx <= r; ++dx) {
            const int32_t xx = x + dx;
            const bool light = yy < 0 || yy >= h || xx < 0 || xx >= w || !ink->Ink(xx, yy);
            if (light) sum += int64_t(weight(dy, dx)) * 255;
          }
        }
        if (sum / weights < 95) smoothed->Set(x, y);
      }
    ink = std::move(smoothed);
  }
  fInk = std::move(ink);
}

void TBitmapToContours::ErodeOrDilate() {
  const int32_t w = fSourceWidth, h = fSourceHeight;
  // More passes than the larger side change nothing.
  const int32_t passes = std::min<int64_t>(std::abs(int64_t(fErode)), std::max(w, h));
  const bool grow = fErode > 0;
  if (passes == 0) return;
  const int32_t words = fInk->Words();
  const uint64_t lastMask = fInk->LastWordMask();
  auto next = std::make_unique<TInkPlane>(w, h);
  for (int32_t pass = 0; pass < passes; ++pass) {
    // Growing inks every cell next to ink; shrinking keeps as ink only the
    // cells whose eight neighbours are all ink (outside the image counts as
    // background).
    for (int32_t y = 0; y < h; ++y) {
      const uint64_t* up = fInk->Row(y - 1);
      const uint64_t* row = fInk->Row(y);
      const uint64_t* down = fInk->Row(y + 1);
      uint64_t* out = next->Row(y);
      for (int32_t k = 1; k < words - 1; ++k) {
        const uint64_t around[8] = {fInk->LeftOf(up, k),   up[k],   fInk->RightOf(up, k),   fInk->LeftOf(row, k),
                                    fInk->RightOf(row, k), fInk->LeftOf(down, k), down[k], fInk->RightOf(down, k)};
        uint64_t v;
        if (grow) {
          v = row[k];
          for (uint64_t a : around) v |= a;
        } else {
          v = ~uint64_t(0);
          for (uint64_t a : around) v &= a;
        }
        out[k] = k == words - 2 ? v & lastMask : v;
      }
    }
    std::swap(fInk, next);
    CheckStop();
  }
}

void TBitmapToContours::TraceBoundaries() {
  const int32_t w = fSourceWidth, h = fSourceHeight;
  const int64_t maxSteps = 4 * int64_t(w) * h + 16;
  const TInkPlane& ink = *fInk;
  TVisitedCorners visited(ink);
  const int32_t words = ink.Words();
  // Every pixel is scanned in row order, the last row and column too (ink
  // there is traced); only ink pixels with a background neighbour have
  // corners to start from.
  for (int32_t sy = 0; sy < h; ++sy) {
    const uint64_t* up = ink.Row(sy - 1);
    const uint64_t* row = ink.Row(sy);
    const uint64_t* down = ink.Row(sy + 1);
    for (int32_t k = 1; k < words - 1; ++k) {
      if (!row[k]) continue;
      const uint64_t inner = up[k] & down[k] & ink.LeftOf(up, k) & ink.RightOf(up, k) & ink.LeftOf(row, k) &
                             ink.RightOf(row, k) & ink.LeftOf(down, k) & ink.RightOf(down, k);
      for (uint64_t edge = row[k] & ~inner; edge; edge &= edge - 1) {
        const int32_t sx = (k - 1) * 64 + std::countr_zero(edge);
        const int32_t startValue = CornerBits(ink, sx, sy) & ~visited.Of(sx, sy);
        if (!startValue) continue;
        TCorner startCorner = cTopLeft;
        if (!(startValue & kTopLeft)) {
          if (startValue & kTopRight)
            startCorner = cTopRight;
          else if (startValue & kBottomLeft)
            startCorner = cBottomLeft;
          else
            startCorner = cBottomRight;
        }
        std::vector<TAdvancedTrueTypePoint> points;
        int32_t x = sx, y = sy;
        TCorner corner = startCorner;
        for (int64_t steps = 0;; ++steps) {
          if (steps > maxSteps) throw Exception("Tracing walk did not close.");
          if (x == sx && y == sy && corner == startCorner && points.size() > 1) break;
          TAdvancedTrueTypePoint p;
          switch (corner) {
            case cTopLeft: p = {x, y}; break;
            case cTopRight: p = {x + 1, y}; break;
            case cBottomRight: p = {x + 1, y + 1}; break;
            case cBottomLeft: p = {x, y + 1}; break;
          }
          auto same = [&](const TAdvancedTrueTypePoint& q) { return q.X == p.X && q.Y == p.Y; };
          if (points.empty() || (!same(points.back()) && !same(points.front()))) points.push_back(p);
          // A corner visited before ends the walk, as does one inside the ink.
          const int32_t bit = kCornerBit[corner];
          if (!(CornerBits(ink, x, y) & bit) || (visited.Of(x, y) & bit)) break;
          visited.Mark(x, y, corner);
          switch (corner) {
            case cTopLeft:
              if (ink.Ink(x, y - 1)) --y, corner = cBottomLeft; else corner = cTopRight;
              break;
            case cTopRight:
              if (ink.Ink(x + 1, y)) ++x, corner = cTopLeft; else corner = cBottomRight;
              break;
            case cBottomRight:
              if (ink.Ink(x, y + 1)) ++y, corner = cTopRight; else corner = cBottomLeft;
              break;
            case cBottomLeft:
              if (ink.Ink(x - 1, y)) --x, corner = cBottomRight; else corner = cTopLeft;
              break;
          }
        }
        fStairs.push_back(std::move(points));
      }
    }
  }
}

void TBitmapToContours::DeleteOutOfSizeContours() {
  std::erase_if(fStairs, [&](const auto& s) {
    const auto n = int64_t(s.size());
    return n < fMinimumPointsInCountour || n > fMaximumPointsInCountour;
  });
}

void TBitmapToContours::MarkSegmentEnds() {
  for (auto& stair : fStairs) {
    const int32_t n = int32_t(stair.size());
    if (n < 3) continue;
    auto at = [&](int32_t i) -> TAdvancedTrueTypePoint& { return stair[static_cast<size_t>(((i % n) + n) % n)]; };
    for (int axis = 0; axis < 2; ++axis) {
      auto value = [&](int32_t i) { return axis == 0 ? at(i).X : at(i).Y; };
      int32_t first = -1;
      for (int32_t i = 0; i < n && first < 0; ++i)
        if (value(i) != value(i - 1)) first = i;
      if (first < 0) continue;
      int32_t i = first;
      do {
        int32_t l = i;
        while (value(l + 1) == value(i) && l + 1 < i + n) ++l;
        const int32_t m = l - i;
        const int32_t c = value(i - 1), g = value(l + 1);
        if (c == g || m > 3) {
          int32_t t = 0, v = 0;
          while (t < n && value(i - 1 - t) == c) ++t;
          while (v < n && value(l + 1 + v) == g) ++v;
          if (m > 0 && (c == g || double(t) / m < 0.2 || double(v) / m < 0.2)) {
            const int32_t C = (3 * t - 3) / 2, D = (3 * v - 3) / 2;
            if (m < C + D) {
              at(i + ((3 * m * t) / 2) / (C + D)).IsOncurve = true;
            } else {
              at(i + C).IsOncurve = true;
              at(l - D).IsOncurve = true;
            }
          }
        }
        i = l + 1;
      } while (((i - first) % n + n) % n != 0 && i < first + n);
    }
  }
}

namespace {

TCoordinatePoint Pt(const TAdvancedTrueTypePoint& p) { return {double(p.X), double(p.Y)}; }

TCoordinatePoint Quadratic(const TCoordinatePoint& a, const TCoordinatePoint& c, const TCoordinatePoint& b,
                           double t) {
  const double u = 1 - t;
  return {u * u * a.X + 2 * u * t * c.X + t * t * b.X, u * u * a.Y + 2 * u * t * c.Y + t * t * b.Y};
}

// The points of one segment, from its start to its end.
using TSegmentPoints = std::vector<TCoordinatePoint>;

// A control point kept within the box of the segment's ends.
TCoordinatePoint ClampControl(const TSegmentPoints& aSeg, TCoordinatePoint aControl) {
  const TCoordinatePoint& p0 = aSeg.front();
  const TCoordinatePoint& p2 = aSeg.back();
  const double minX = double(RoundToInt(std::min(p0.X, p2.X))), maxX = double(RoundToInt(std::max(p0.X, p2.X)));
  const double minY = double(RoundToInt(std::min(p0.Y, p2.Y))), maxY = double(RoundToInt(std::max(p0.Y, p2.Y)));
  return {std::clamp(aControl.X, minX, maxX), std::clamp(aControl.Y, minY, maxY)};
}

// The fit of the curve with the (clamped) control aControl. A fit whose
// error is sure to reach aBound is left unfinished: false.
bool Evaluate(const TSegmentPoints& aSeg, TCoordinatePoint aControl, int32_t aSmoothFilter, TQuadraticFit& aFit,
              double aBound = std::numeric_limits<double>::infinity()) {
  const TCoordinatePoint p0 = aSeg.front(), p2 = aSeg.back();
  const int32_t count = int32_t(aSeg.size());
  const double r = 5.0 * double(RoundToInt(PointDistance(p0, aControl) + PointDistance(aControl, p2))) + 100.0;
  const double step = 1.0 / std::min(r + 1.0, 1000.0);
  const double interior = double(std::max(0, count - 2));
  const double denominator = (interior + 1) * (interior + 1);
  // The error only grows with each point: once it reaches the bound the
  // fit cannot win (checked exactly, after a cheaper test).
  const double roughBound = aBound * denominator * (1 - 1e-9);
  double t = 0, sum = 0, run = 0;
  aFit = {};
  aFit.Control = aControl;
  // The curve at t, and at the sample past it where the last search stopped
  // (the next search starts there).
  TCoordinatePoint atT = Quadratic(p0, aControl, p2, t);
  bool haveNext = false;
  double nextT = 0;
  TCoordinatePoint atNext;
  const int32_t last = count - 1;
  for (int32_t j = 1; j < last; ++j) {
    const TCoordinatePoint p = aSeg[static_cast<size_t>(j)];
    auto dist = [&](const TCoordinatePoint& q) { return (q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y); };
    // The nearest sample, searched forwards from the previous point's.
    double best = dist(atT);
    haveNext = haveNext && nextT == t + step;
    for (double nt = t + step; nt <= 1.0; nt += step) {
      const TCoordinatePoint q = haveNext && nt == nextT ? atNext : Quadratic(p0, aControl, p2, nt);
      haveNext = false;
      const double d = dist(q);
      if (d >= best) {
        haveNext = true;
        nextT = nt;
        atNext = q;
        break;
      }
      best = d;
      t = nt;
      atT = q;
    }
    if (best < 0.1)
      run = 0;
    else
      run += best;
    aFit.MaxRun = std::max(aFit.MaxRun, run);
    aFit.MaxDeviation = std::max(aFit.MaxDeviation, best);
    const int32_t fromEnd = std::min(j, last - j);
    sum += best * (fromEnd == 1 ? 3 : fromEnd == 2 ? 2 : 1);
    if (sum >= roughBound && sum / denominator >= aBound) return false;
  }
  aFit.Error = sum / denominator;
  aFit.Straight = (p0.X == aControl.X && aControl.X == p2.X) || (p0.Y == aControl.Y && aControl.Y == p2.Y);
  aFit.Accepted = aFit.Error <= 0.45 && aFit.MaxDeviation <= aSmoothFilter / 4.0 + 1.45 && aFit.MaxRun <= 500;
  return true;
}

TQuadraticFit FitSegment(const TSegmentPoints& aSeg, int32_t aSmoothFilter) {
  const int32_t count = int32_t(aSeg.size());
  const TCoordinatePoint p0 = aSeg.front(), p2 = aSeg.back();
  const TLineDouble line{p0, p2};
  double far = 0;
  int32_t farIndex = -1;
  for (int32_t j = 1; j < count - 1; ++j) {
    const double d = TIntersecting::DistancePointToLine(aSeg[static_cast<size_t>(j)], line);
    if (d > far) far = d, farIndex = j;
  }
  TQuadraticFit best;
  if (farIndex < 0) {
    best.Straight = true;
    best.Accepted = true;
    best.Control = p0.Round();
    return best;
  }
  TCoordinatePoint centre = aSeg[static_cast<size_t>(farIndex)].Round();
  Evaluate(aSeg, ClampControl(aSeg, centre), aSmoothFilter, best);
  // Controls tried already (after clamping) cannot beat the best again.
  std::vector<TCoordinatePoint> tried{best.Control};
  static constexpr int32_t kAround[8][2] = {{1, 1}, {0, 1}, {1, 0}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}};
  for (double step = count / 2.0; step >= 0.2; step /= 2) {
    const TCoordinatePoint around = best.Control;
    for (const auto& d : kAround) {
      const TCoordinatePoint control = ClampControl(aSeg, {around.X + d[0] * step, around.Y + d[1] * step});
      if (std::find_if(tried.begin(), tried.end(), [&](const TCoordinatePoint& c) {
            return c.X == control.X && c.Y == control.Y;
          }) != tried.end())
        continue;
      tried.push_back(control);
      TQuadraticFit fit;
      if (Evaluate(aSeg, control, aSmoothFilter, fit, best.Error) && fit.Error < best.Error) best = fit;
    }
  }
  return best;
}

// One fitted point of a contour.
struct TFittedPoint {
  double X, Y;
  bool OnCurve;
};

// The points of one staircase rebuilt from lines and curves; aDone counts
// the staircase points passed.
std::vector<TFittedPoint> FitStair(const std::vector<TAdvancedTrueTypePoint>& aStair, int32_t aSmoothFilter,
                                   const std::function<void(int32_t aPassed)>& aPassed) {
  std::vector<TFittedPoint> out;
  const int32_t n = int32_t(aStair.size());
  int32_t s = 0;
  for (int32_t i = 0; i < n; ++i)
    if (aStair[static_cast<size_t>(i)].IsOncurve) {
      s = i;
      break;
    }
  TSegmentPoints points;
  auto segment = [&](int32_t aStart, int32_t aEnd) -> const TSegmentPoints& {
    points.clear();
    for (int32_t o = aStart; o <= aEnd; ++o) points.push_back(Pt(aStair[static_cast<size_t>((s + o) % n)]));
    return points;
  };
  // Offsets from s; the contour is done when they reach n.
  int32_t a = 0;
  while (a < n) {
    int32_t b = a + 1;
    while (b < n && !aStair[static_cast<size_t>((s + b) % n)].IsOncurve) ++b;
    const bool endMarked = aStair[static_cast<size_t>((s + b) % n)].IsOncurve;
    const int32_t k = b - a + 1;
    const TAdvancedTrueTypePoint& start = aStair[static_cast<size_t>((s + a) % n)];
    TQuadraticFit fit = FitSegment(segment(a, b), aSmoothFilter);
    int32_t end = b;
    bool accepted = fit.Accepted;
    if (!accepted && k >= 3) {
      // Shorter ends by halving: forwards after an accepted try, back
      // after a rejected one.
      int32_t h = k / 2;
      int32_t tryEnd = b - h;
      end = tryEnd;
      TQuadraticFit t = FitSegment(segment(a, tryEnd), aSmoothFilter);
      bool last = t.Accepted;
      if (last) fit = t, end = tryEnd, accepted = true;
      while (h > 0) {
        const int32_t w = (h + 1) / 2;
        h -= w;
        if (last || tryEnd <= a + 1)
          tryEnd = std::min(tryEnd + w, b);
        else
          tryEnd = std::max(tryEnd - w, a + 1);
        t = FitSegment(segment(a, tryEnd), aSmoothFilter);
        last = t.Accepted;
        if (last) fit = t, end = tryEnd, accepted = true;
      }
    }
    if (accepted || endMarked) out.push_back({double(start.X), double(start.Y), true});
    if (accepted && !fit.Straight) out.push_back({fit.Control.X, fit.Control.Y, false});
    aPassed(end - a);
    a = std::max(end, a + 1);
  }
  return out;
}

}  // namespace

void TBitmapToContours::FitCurves() {
  int64_t all = 0;
  for (const auto& s : fStairs) all += int64_t(s.size());
  // The staircases of a large image are fitted on several threads (a
  // glyph's few are not worth waking them); this thread reports the
  // progress and asks whether to stop, the others only count.
  std::vector<std::vector<TFittedPoint>> fitted(fStairs.size());
  std::atomic<int64_t> done{0};
  std::atomic<bool> stop{false};
  const std::thread::id caller = std::this_thread::get_id();
  constexpr int64_t kPointsForThreads = 16384;
  ParallelForEachIndex(fStairs.size(), 1, all < kPointsForThreads ? 1 : 64, [&](size_t c) {
    if (stop.load(std::memory_order_relaxed)) return;
    const bool reporting = std::this_thread::get_id() == caller;
    fitted[c] = FitStair(fStairs[c], fSmoothFilter, [&](int32_t aPassed) {
      const int64_t passed = done.fetch_add(aPassed, std::memory_order_relaxed) + aPassed;
      if (!reporting) return;
      UpdateProgress("Retrieving Contours",
                     11 + int32_t(RoundToInt(88.0 * double(passed) / double(std::max<int64_t>(all, 1)))));
      if (Terminated()) stop = true;
    });
  });
  if (stop) RaiseAborted();
  auto result = std::make_unique<TOutlineContours>();
  for (const auto& points : fitted) {
    if (points.empty()) continue;
    auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const TFittedPoint& p : points) contour->AddNewPointDouble(p.X, p.Y, p.OnCurve);
    contour->SetClosed(true);
    result->Add(contour.release());
  }
  fContours = std::move(result);
}

void TBitmapToContours::PlaceContours() {
  const double m = fMultiplier, H = fSourceHeight;
  for (int32_t c = 0; c < fContours->Count(); ++c) {
    TContour* contour = fContours->Items(c);
    for (int32_t i = 0; i < contour->Count(); ++i) {
      TTrueTypePoint* p = contour->Items(i);
      p->Coordinate = {p->Coordinate.X * m, p->Coordinate.Y * m};
    }
  }
  fCountoursBoundingRectangle = fContours->CalculateContourVisualBoundings();
  // The reference box in upward coordinates: bottom and top edges.
  double left, right, bottom, top;
  if (fBitmapPositionType == TBitmapPositionType::bptContours) {
    left = fCountoursBoundingRectangle.Left;
    right = fCountoursBoundingRectangle.Right;
    top = H * m - fCountoursBoundingRectangle.Top;
    bottom = H * m - fCountoursBoundingRectangle.Bottom;
  } else {
    left = 0;
    right = (fSourceWidth - 1) * m;
    bottom = 0;
    top = (H - 1) * m;
  }
  const int origin = static_cast<int>(fBitmapPositionOrigin);
  const int column = origin % 3, row = origin / 3;  // left, mid, right; top, mid, bottom
  const double rx = column == 0 ? left : column == 2 ? right : (left + right) / 2;
  const double ry = row == 0 ? top : row == 2 ? bottom : (top + bottom) / 2;
  for (int32_t c = 0; c < fContours->Count(); ++c) {
    TContour* contour = fContours->Items(c);
    for (int32_t i = 0; i < contour->Count(); ++i) {
      TTrueTypePoint* p = contour->Items(i);
      const double y = H * m - p->Coordinate.Y;
      p->Coordinate = {fGlyphPosition.X + p->Coordinate.X - rx, fGlyphPosition.Y + y - ry};
    }
  }
}

void TBitmapToContours::Run() {
  UpdateProgress("Analyze Image", 1);
  CheckStop();
  UpdateProgress("Smooth Image", 3);
  Binarise();
  CheckStop();
  UpdateProgress("Erode or Dilate", 5);
  ErodeOrDilate();
  CheckStop();
  UpdateProgress("Retrieving Contours", 7);
  CheckStop();
  UpdateProgress("Retrieving Contours", 8);
  TraceBoundaries();
  CheckStop();
  if (!fPixelTrace) {
    DeleteOutOfSizeContours();
    UpdateProgress("Retrieving Contours", 9);
    MarkSegmentEnds();
    CheckStop();
    UpdateProgress("Retrieving Contours", 10);
    FitCurves();
    CheckStop();
  } else {
    for (const auto& stair : fStairs) {
      auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
      for (const auto& p : stair) contour->AddNewPointDouble(p.X, p.Y, true);
      contour->SetClosed(true);
      fContours->Add(contour.release());
    }
  }
  UpdateProgress("Clean up contours", 99);
  fContours->RemoveRedundantPoints(true, true, 0, 0);
  CheckStop();
  UpdateProgress("Calculate Glyph Coordinates", 100);
  PlaceContours();
}

void TBitmapToContours::DoWork() {
  UpdateProgress("Start Generating", 0, true);
  fContours->Clear();
  fStairs.clear();
  fErrorText.clear();
  if (fGrey.empty()) return;
  auto release = [&] {
    fGrey.clear();
    fInk.reset();
    fStairs.clear();
  };
  try {
    Run();
  } catch (const EProgressThreadAborted&) {
    release();
    throw;
  } catch (const std::exception&) {
    // A failed run is a failure: nothing traced reaches the callers.
    release();
    fContours->Clear();
    UpdateProgress(kTooComplex, 100, true);
    throw Exception(kTooComplex);
  }
  release();
}

TProgressThreadState TBitmapToContours::ExecuteWithoutMultiThreadingEx() {
  try {
    Init();
    DoWork();
  } catch (const EProgressThreadAborted&) {
    return TProgressThreadState::tfAbortedByUser;
  } catch (const std::exception& e) {
    fContours->Clear();
    fErrorText = e.what();
    return TProgressThreadState::tfError;
  }
  return TProgressThreadState::tfCompleted;
}

const TBitmap32& TBitmapToContours::PreviewContours() {
  if (fConversionBitmapOrg.Empty()) return fPreviewBitmap;
  const double resize =
      std::isfinite(fResize) && fResize > 0
          ? std::min(fResize, TracingZoomLimit(fConversionBitmapOrg.Width, fConversionBitmapOrg.Height))
          : 0.0;
  fSourceWidth = int32_t(RoundToInt(resize * fConversionBitmapOrg.Width));
  fSourceHeight = int32_t(RoundToInt(resize * fConversionBitmapOrg.Height));
  fPreviewBitmap = TBitmap32(std::max(fSourceWidth, 0), std::max(fSourceHeight, 0));
  if (fSourceWidth <= 0 || fSourceHeight <= 0) return fPreviewBitmap;
  BuildGreyGrid();
  fContours->Clear();
  Binarise();
  ErodeOrDilate();
  for (int32_t y = 0; y < fSourceHeight; ++y)
    for (int32_t x = 0; x < fSourceWidth; ++x)
      fPreviewBitmap.SetPixel(x, y, fInk->Ink(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
  fInk.reset();
  return fPreviewBitmap;
}

}  // namespace vc
