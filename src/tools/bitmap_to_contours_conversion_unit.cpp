#include "tools/bitmap_to_contours_conversion_unit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "fontdata/color_utils.h"
#include "geometry/dynamic_integer_array_unit.h"
#include "geometry/intersecting.h"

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

void ScaleGreySmooth(const TBitmap32& aSource, int32_t aWidth, int32_t aHeight,
                     const std::function<void(int32_t x, int32_t y, int32_t grey)>& aCell) {
  if (aSource.Empty() || aWidth <= 0 || aHeight <= 0) return;
  const auto xs = AxisTaps(aSource.Width, aWidth);
  const auto ys = AxisTaps(aSource.Height, aHeight);
  // The grey level over white is linear in the colour, so the grey image is
  // scaled: one destination row at a time, from the source rows it covers.
  std::vector<float> column(static_cast<size_t>(aSource.Width));
  for (int32_t y = 0; y < aHeight; ++y) {
    std::fill(column.begin(), column.end(), 0.0f);
    for (const TTap& t : ys[static_cast<size_t>(y)])
      for (int32_t x = 0; x < aSource.Width; ++x)
        column[static_cast<size_t>(x)] += t.Weight * float(ColorToGrayOnWhite(aSource.Pixel(x, t.Index)));
    for (int32_t x = 0; x < aWidth; ++x) {
      float g = 0;
      for (const TTap& t : xs[static_cast<size_t>(x)]) g += t.Weight * column[static_cast<size_t>(t.Index)];
      aCell(x, y, std::clamp(int32_t(std::lround(g)), 0, 255));
    }
  }
}

TBitmapToContours::TBitmapToContours()
    : TProgressThreadEx("TBitmapToContours"), fContours(std::make_unique<TOutlineContours>()) {}

TBitmapToContours::~TBitmapToContours() = default;

void TBitmapToContours::BuildGreyGrid() {
  fGrid = std::make_unique<TDynamicIntegerArray>(fSourceHeight, fSourceWidth, 0);
  fGrid->SetAllowOutOfBoundingBox(true);
  fGrid->SetOutOfBoundingValue(0);
  ScaleGreySmooth(fConversionBitmapOrg, fSourceWidth, fSourceHeight, [&](int32_t x, int32_t y, int32_t grey) {
    fGrid->SetValue(y, x, fInvertBitmap ? 255 - grey : grey);
  });
}

void TBitmapToContours::Init() {
  fGrid.reset();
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

void TBitmapToContours::ApplyThreshold() {
  const int32_t t = fInvertBitmap ? 255 - fThreshold : fThreshold;
  for (int32_t y = 0; y < fSourceHeight; ++y)
    for (int32_t x = 0; x < fSourceWidth; ++x) fGrid->SetValue(y, x, fGrid->GetValue(y, x) > t ? 255 : 0);
}

void TBitmapToContours::Binarise() {
  const int32_t w = fSourceWidth, h = fSourceHeight;
  if (fSmoothFilter != 1 && fSmoothFilter != 2) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) fGrid->SetValue(y, x, fGrid->GetValue(y, x) != 255 ? 1 : 0);
    return;
  }
  static constexpr int32_t kSmooth[3][3] = {{1, 2, 1}, {2, 5, 2}, {1, 2, 1}};
  static constexpr int32_t kSuper[5][5] = {
      {1, 2, 4, 2, 1}, {2, 4, 6, 4, 2}, {4, 6, 8, 6, 4}, {2, 4, 6, 4, 2}, {1, 2, 4, 2, 1}};
  const int32_t r = fSmoothFilter;
  auto weight = [&](int32_t dy, int32_t dx) { return r == 1 ? kSmooth[dy + 1][dx + 1] : kSuper[dy + 2][dx + 2]; };
  int32_t weights = 0;
  for (int32_t dy = -r; dy <= r; ++dy)
    for (int32_t dx = -r; dx <= r; ++dx) weights += weight(dy, dx);
  // Cells outside the image count as light while averaging.
  fGrid->SetOutOfBoundingValue(255);
  auto smoothed = std::make_unique<TDynamicIntegerArray>(h, w, 0);
  smoothed->SetAllowOutOfBoundingBox(true);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int64_t sum = 0;
      for (int32_t dy = -r; dy <= r; ++dy)
        for (int32_t dx = -r; dx <= r; ++dx) sum += int64_t(weight(dy, dx)) * fGrid->GetValue(y + dy, x + dx);
      smoothed->SetValue(y, x, sum / weights < 95 ? 1 : 0);
    }
  fGrid = std::move(smoothed);
  fGrid->SetOutOfBoundingValue(0);
}

void TBitmapToContours::ErodeOrDilate() {
  const int32_t w = fSourceWidth, h = fSourceHeight;
  // More passes than the larger side change nothing.
  const int32_t passes = std::min<int64_t>(std::abs(int64_t(fErode)), std::max(w, h));
  const bool grow = fErode > 0;
  std::vector<uint8_t> marked(static_cast<size_t>(w) * h);
  for (int32_t pass = 0; pass < passes; ++pass) {
    // Growing marks cells next to ink; shrinking marks cells next to
    // background (outside the image counts as background).
    const int32_t look = grow ? 1 : 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        bool hit = false;
        for (int32_t dy = -1; dy <= 1 && !hit; ++dy)
          for (int32_t dx = -1; dx <= 1 && !hit; ++dx)
            if ((dy || dx) && fGrid->GetValue(y + dy, x + dx) == look) hit = true;
        marked[static_cast<size_t>(y) * w + x] = hit;
      }
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const bool m = marked[static_cast<size_t>(y) * w + x];
        if (grow) {
          if (m) fGrid->SetValue(y, x, 1);
        } else {
          fGrid->SetValue(y, x, m ? 0 : 1);
        }
      }
    CheckStop();
  }
}

void TBitmapToContours::MarkCorners() {
  const int32_t w = fSourceWidth, h = fSourceHeight;
  auto bg = [&](int32_t x, int32_t y) { return fGrid->GetValue(y, x) == 0; };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (fGrid->GetValue(y, x) == 0) continue;
      int32_t v = 1;
      if (bg(x - 1, y) || bg(x - 1, y - 1) || bg(x, y - 1)) v += kTopLeft;
      if (bg(x + 1, y) || bg(x + 1, y - 1) || bg(x, y - 1)) v += kTopRight;
      if (bg(x + 1, y) || bg(x + 1, y + 1) || bg(x, y + 1)) v += kBottomRight;
      if (bg(x - 1, y) || bg(x - 1, y + 1) || bg(x, y + 1)) v += kBottomLeft;
      fGrid->SetValue(y, x, v);
    }
}

void TBitmapToContours::TraceBoundaries() {
  const int32_t w = fSourceWidth, h = fSourceHeight;
  const int64_t maxSteps = 4 * int64_t(w) * h + 16;
  // Every cell is scanned, the last row and column too: ink there is traced.
  for (int32_t sy = 0; sy < h; ++sy)
    for (int32_t sx = 0; sx < w; ++sx) {
      const int32_t startValue = fGrid->GetValue(sy, sx);
      if (startValue <= 1) continue;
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
        const int32_t value = fGrid->GetValue(y, x);
        const int32_t bit = kCornerBit[corner];
        // A corner visited before ends the walk (its bit is gone).
        if (!(value & bit)) break;
        fGrid->SetValue(y, x, value - bit);
        auto ink = [&](int32_t cx, int32_t cy) { return fGrid->GetValue(cy, cx) > 0; };
        switch (corner) {
          case cTopLeft:
            if (ink(x, y - 1)) --y, corner = cBottomLeft; else corner = cTopRight;
            break;
          case cTopRight:
            if (ink(x + 1, y)) ++x, corner = cTopLeft; else corner = cBottomRight;
            break;
          case cBottomRight:
            if (ink(x, y + 1)) ++y, corner = cTopRight; else corner = cBottomLeft;
            break;
          case cBottomLeft:
            if (ink(x - 1, y)) --x, corner = cBottomRight; else corner = cTopLeft;
            break;
        }
      }
      fStairs.push_back(std::move(points));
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

// The segment's points by offset 0..k-1 from its start.
struct TSegment {
  const std::vector<TAdvancedTrueTypePoint>& Points;
  int32_t Start;
  int32_t Count;
  const TAdvancedTrueTypePoint& operator[](int32_t aOffset) const {
    const int32_t n = int32_t(Points.size());
    return Points[static_cast<size_t>((Start + aOffset) % n)];
  }
};

void Evaluate(const TSegment& aSeg, TCoordinatePoint aControl, int32_t aSmoothFilter, TQuadraticFit& aFit) {
  const TCoordinatePoint p0 = Pt(aSeg[0]), p2 = Pt(aSeg[aSeg.Count - 1]);
  const double minX = double(RoundToInt(std::min(p0.X, p2.X))), maxX = double(RoundToInt(std::max(p0.X, p2.X)));
  const double minY = double(RoundToInt(std::min(p0.Y, p2.Y))), maxY = double(RoundToInt(std::max(p0.Y, p2.Y)));
  aControl.X = std::clamp(aControl.X, minX, maxX);
  aControl.Y = std::clamp(aControl.Y, minY, maxY);
  const double r = 5.0 * double(RoundToInt(PointDistance(p0, aControl) + PointDistance(aControl, p2))) + 100.0;
  const double step = 1.0 / std::min(r + 1.0, 1000.0);
  double t = 0, sum = 0, run = 0;
  aFit = {};
  aFit.Control = aControl;
  const int32_t last = aSeg.Count - 1;
  for (int32_t j = 1; j < last; ++j) {
    const TCoordinatePoint p = Pt(aSeg[j]);
    auto dist = [&](double tt) {
      const TCoordinatePoint q = Quadratic(p0, aControl, p2, tt);
      return (q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y);
    };
    // The nearest sample, searched forwards from the previous point's.
    double best = dist(t);
    for (double nt = t + step; nt <= 1.0; nt += step) {
      const double d = dist(nt);
      if (d >= best) break;
      best = d;
      t = nt;
    }
    if (best < 0.1)
      run = 0;
    else
      run += best;
    aFit.MaxRun = std::max(aFit.MaxRun, run);
    aFit.MaxDeviation = std::max(aFit.MaxDeviation, best);
    const int32_t fromEnd = std::min(j, last - j);
    sum += best * (fromEnd == 1 ? 3 : fromEnd == 2 ? 2 : 1);
  }
  const double interior = double(std::max(0, aSeg.Count - 2));
  aFit.Error = sum / ((interior + 1) * (interior + 1));
  aFit.Straight = (p0.X == aControl.X && aControl.X == p2.X) || (p0.Y == aControl.Y && aControl.Y == p2.Y);
  aFit.Accepted = aFit.Error <= 0.45 && aFit.MaxDeviation <= aSmoothFilter / 4.0 + 1.45 && aFit.MaxRun <= 500;
}

TQuadraticFit FitSegment(const TSegment& aSeg, int32_t aSmoothFilter) {
  const TCoordinatePoint p0 = Pt(aSeg[0]), p2 = Pt(aSeg[aSeg.Count - 1]);
  const TLineDouble line{p0, p2};
  double far = 0;
  int32_t farIndex = -1;
  for (int32_t j = 1; j < aSeg.Count - 1; ++j) {
    const double d = TIntersecting::DistancePointToLine(Pt(aSeg[j]), line);
    if (d > far) far = d, farIndex = j;
  }
  TQuadraticFit best;
  if (farIndex < 0) {
    best.Straight = true;
    best.Accepted = true;
    best.Control = p0.Round();
    return best;
  }
  TCoordinatePoint centre = Pt(aSeg[farIndex]).Round();
  Evaluate(aSeg, centre, aSmoothFilter, best);
  static constexpr int32_t kAround[8][2] = {{1, 1}, {0, 1}, {1, 0}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}};
  for (double step = aSeg.Count / 2.0; step >= 0.2; step /= 2) {
    const TCoordinatePoint around = best.Control;
    for (const auto& d : kAround) {
      TQuadraticFit fit;
      Evaluate(aSeg, {around.X + d[0] * step, around.Y + d[1] * step}, aSmoothFilter, fit);
      if (fit.Error < best.Error) best = fit;
    }
  }
  return best;
}

}  // namespace

void TBitmapToContours::FitCurves() {
  auto result = std::make_unique<TOutlineContours>();
  int64_t all = 0, done = 0;
  for (const auto& s : fStairs) all += int64_t(s.size());
  for (const auto& stair : fStairs) {
    const int32_t n = int32_t(stair.size());
    auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    int32_t s = 0;
    for (int32_t i = 0; i < n; ++i)
      if (stair[static_cast<size_t>(i)].IsOncurve) {
        s = i;
        break;
      }
    // Offsets from s; the contour is done when they reach n.
    int32_t a = 0;
    while (a < n) {
      int32_t b = a + 1;
      while (b < n && !stair[static_cast<size_t>((s + b) % n)].IsOncurve) ++b;
      const bool endMarked = stair[static_cast<size_t>((s + b) % n)].IsOncurve;
      const int32_t k = b - a + 1;
      const TAdvancedTrueTypePoint& start = stair[static_cast<size_t>((s + a) % n)];
      auto segment = [&](int32_t aEnd) { return TSegment{stair, (s + a) % n, aEnd - a + 1}; };
      TQuadraticFit fit = FitSegment(segment(b), fSmoothFilter);
      int32_t end = b;
      bool accepted = fit.Accepted;
      if (!accepted && k >= 3) {
        // Shorter ends by halving: forwards after an accepted try, back
        // after a rejected one.
        int32_t h = k / 2;
        int32_t tryEnd = b - h;
        end = tryEnd;
        TQuadraticFit t = FitSegment(segment(tryEnd), fSmoothFilter);
        bool last = t.Accepted;
        if (last) fit = t, end = tryEnd, accepted = true;
        while (h > 0) {
          const int32_t w = (h + 1) / 2;
          h -= w;
          if (last || tryEnd <= a + 1)
            tryEnd = std::min(tryEnd + w, b);
          else
            tryEnd = std::max(tryEnd - w, a + 1);
          t = FitSegment(segment(tryEnd), fSmoothFilter);
          last = t.Accepted;
          if (last) fit = t, end = tryEnd, accepted = true;
        }
      }
      if (accepted || endMarked) contour->AddNewPointDouble(start.X, start.Y, true);
      if (accepted && !fit.Straight) contour->AddNewPointDouble(fit.Control.X, fit.Control.Y, false);
      done += end - a;
      a = std::max(end, a + 1);
      UpdateProgress("Retrieving Contours", 11 + int32_t(RoundToInt(88.0 * double(done) / double(std::max<int64_t>(all, 1)))));
    }
    contour->SetClosed(true);
    if (contour->Count() > 0) result->Add(contour.release());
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
  ApplyThreshold();
  Binarise();
  CheckStop();
  UpdateProgress("Erode or Dilate", 5);
  ErodeOrDilate();
  CheckStop();
  UpdateProgress("Retrieving Contours", 7);
  MarkCorners();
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
  if (!fGrid) return;
  try {
    Run();
  } catch (const EProgressThreadAborted&) {
    fGrid.reset();
    fStairs.clear();
    throw;
  } catch (const std::exception&) {
    // A failed run is a failure: nothing traced reaches the callers.
    fGrid.reset();
    fStairs.clear();
    fContours->Clear();
    UpdateProgress(kTooComplex, 100, true);
    throw Exception(kTooComplex);
  }
  fGrid.reset();
  fStairs.clear();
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
  ApplyThreshold();
  Binarise();
  ErodeOrDilate();
  for (int32_t y = 0; y < fSourceHeight; ++y)
    for (int32_t x = 0; x < fSourceWidth; ++x)
      fPreviewBitmap.SetPixel(x, y, fGrid->GetValue(y, x) == 1 ? 0xFF000000u : 0xFFFFFFFFu);
  fGrid.reset();
  return fPreviewBitmap;
}

}  // namespace vc
