/*
 * Tracks a pointer drag and lets nearby points and lines pull its end onto them. Each move drops
 * the old candidates; new offers then compete for four slots, one for points and three for lines,
 * sorted by the direction in which they shift the end. The resolution picks the winner, can
 * straighten the drag and derives the whole-unit difference. Offers are measured against the
 * current end, so they belong between move and resolution.
 */
#include "editor/glyphedit_common.h"

#include <cmath>

#include "geometry/true_type_point.h"

namespace vc {

namespace {

constexpr double kSameTolerance = 0.0001;
constexpr double kPi = 3.14159265358979323846;

bool Same(double a, double b) { return std::fabs(a - b) <= kSameTolerance; }

TPoint RoundedPoint(const TCoordinatePoint& p) {
  return {static_cast<int32_t>(RoundToInt(p.X)), static_cast<int32_t>(RoundToInt(p.Y))};
}

}  // namespace

// With distance 3 and secondary 40 stored, an offer at 3.00005 wins with secondary 25 but not with
// 60; at 2.9 it wins with either.
bool TSnapDataBase::IsCloser(double aDist, double aSecondary) const {
  if (!fAvailable) return true;
  if (Same(aDist, fDist)) return aSecondary < fDistSecondary;
  return aDist < fDist;
}

void TSnapDataBase::StoreCandidate(const TCoordinatePoint& aPoint, double aDist, double aSecondary) {
  fAvailable = true;
  fPointUnits = aPoint;
  fDist = aDist;
  fDistSecondary = aSecondary;
}

TDragData::TDragData() {
  // Room for the winners of a few resolutions without a move in between.
  fSnapSources.reserve(16);
}

// The source list points into the slots, which later offers overwrite, so list and candidates are
// dropped together.
void TDragData::ClearSnaps() {
  fSnapDataPoint.Clear();
  fSnapHorizontal.Clear();
  fSnapVertical.Clear();
  fSnapDiagonal.Clear();
  fSnapSources.clear();
}

void TDragData::InitSnapDistance(double aSnapDistance) {
  fSnapDistance = aSnapDistance;
  ClearSnaps();
}

// ResetAll also clears the shift state and the grabbed point, so UpdateShift and SnapSelectedPoint
// have to follow this call.
void TDragData::StartFrom(const TCoordinatePoint& aPointUnits) {
  fPointStartUnits = aPointUnits;
  fPointEndUnits = aPointUnits;
  ResetAll();
}

void TDragData::SnapStart(const TCoordinatePoint& aPointUnits) { fPointStartUnits = aPointUnits; }

void TDragData::SnapSelectedPoint(TTrueTypePoint* aSelectedPoint) {
  fSelectedPoint = aSelectedPoint;
  if (aSelectedPoint) fPointStartUnits = aSelectedPoint->Coordinate;
}

void TDragData::MoveTo(const TCoordinatePoint& aPointUnits) {
  if (TSystemUtils::IncludesCtrlCommand(fShift)) {
    if (!fSlantActive) {
      fSlantActive = true;
      fSlantWidth = aPointUnits.X - fPointStartUnits.X;
    }
  } else if (fSlantActive) {
    // Needs the previous end, so it runs before the end is overwritten. Without snapping and with
    // the start at X 100, a Ctrl move to 130 gives width 30, a second to 150 keeps it, and a move
    // to 160 without Ctrl makes it 40.
    fSlantWidth += aPointUnits.X - fPointEndUnits.X;
  }
  fPointEndUnits = aPointUnits;
  ClearSnaps();
}

void TDragData::SnapPoint(const TCoordinatePoint& aSnapPoint, double aSnapDistance,
                          const TCoordinatePoint& aElementPoint) {
  if (aSnapDistance > fSnapDistance) return;
  const double secondary = PointDistance(fPointEndUnits, aSnapPoint);
  if (!fSnapDataPoint.IsCloser(aSnapDistance, secondary)) return;
  fSnapDataPoint.StoreCandidate(aSnapPoint, aSnapDistance, secondary);
  fSnapDataPoint.fSnapSource.SnapElement = TSnapElement::sePoint;
  fSnapDataPoint.fSnapSource.Point1 = aElementPoint;
}

void TDragData::SnapLine(const TCoordinatePoint& aSnapPoint, double aSnapDistance, const TLineDouble& aLine,
                         TTrueTypePoint* aSourcePoint) {
  if (fSnapDataPoint.Available() || aSnapDistance > fSnapDistance) return;
  // A line without an outline point gets 0 and so wins ties against lines whose point lies away
  // from the end.
  const double secondary = aSourcePoint ? PointDistance(fPointEndUnits, aSourcePoint->Coordinate) : 0;
  TSnapData* slot;
  // Equal X means the end would shift vertically. An offer at the end itself passes both tests and
  // lands in the vertical slot.
  if (Same(aSnapPoint.X, fPointEndUnits.X))
    slot = &fSnapVertical;
  else if (Same(aSnapPoint.Y, fPointEndUnits.Y))
    slot = &fSnapHorizontal;
  else
    slot = &fSnapDiagonal;
  if (!slot->IsCloser(aSnapDistance, secondary)) return;
  slot->StoreCandidate(aSnapPoint, aSnapDistance, secondary);
  TSnapSource& source = slot->fSnapSource;
  source.SnapElement = TSnapElement::seLine;
  source.Point1 = aLine[0];
  source.Point2 = aLine[1];
  source.TTPoint = aSourcePoint;
}

const TSnapDataBase* TDragData::PickCloser(const TSnapDataBase* A, const TSnapDataBase* B) {
  const bool a = A && A->Available();
  const bool b = B && B->Available();
  if (a && b) return B->Dist() > A->Dist() ? A : B;
  if (a) return A;
  if (b) return B;
  return nullptr;
}

void TDragData::CalculateBestEndPoint(bool aOneDirection) {
  if (fSnapDataPoint.Available()) {
    fPointEndUnits = fSnapDataPoint.PointUnits();
    fSnapSources.push_back(&fSnapDataPoint.SnapSource());
  } else if (fSnapHorizontal.Available() && fSnapVertical.Available()) {
    // Each line supplies the coordinate it shifts: with the end at (100, 50), a horizontal offer
    // (103, 50) and a vertical one (100, 48) give (103, 48).
    fPointEndUnits = {fSnapHorizontal.PointUnits().X, fSnapVertical.PointUnits().Y};
    fSnapSources.push_back(&fSnapHorizontal.SnapSource());
    fSnapSources.push_back(&fSnapVertical.SnapSource());
  } else {
    const TSnapDataBase* best = PickCloser(&fSnapVertical, &fSnapHorizontal);
    best = PickCloser(best, &fSnapDiagonal);
    if (best) {
      fPointEndUnits = best->PointUnits();
      fSnapSources.push_back(&best->SnapSource());
    }
  }
  if (aOneDirection) ConstrainToAxes();
  // Rounding before subtracting keeps the difference in step with the rounded positions: 10.6 to
  // 20.4 gives 20 - 11 = 9, although 9.8 alone would round to 10.
  fDiffUnits = {static_cast<int32_t>(RoundToInt(fPointEndUnits.X) - RoundToInt(fPointStartUnits.X)),
                static_cast<int32_t>(RoundToInt(fPointEndUnits.Y) - RoundToInt(fPointStartUnits.Y))};
}

void TDragData::ConstrainToAxes() {
  constexpr double k = 0.414213562373095;  // tan 22.5 degrees
  const double dx = fPointEndUnits.X - fPointStartUnits.X;
  const double dy = fPointEndUnits.Y - fPointStartUnits.Y;
  if (dx == 0 && dy == 0) return;
  if (std::fabs(dx) * k >= std::fabs(dy)) {
    fPointEndUnits.Y = fPointStartUnits.Y;
  } else if (std::fabs(dy) * k >= std::fabs(dx)) {
    fPointEndUnits.X = fPointStartUnits.X;
  } else {
    // Both axes take the mean length: a drag of (100, 60) fails both tests, as 41.4 < 60 and 24.9
    // < 100, and becomes (80, 80).
    const double d = (std::fabs(dx) + std::fabs(dy)) / 2;
    fPointEndUnits.X = dx < 0 ? fPointStartUnits.X - d : fPointStartUnits.X + d;
    fPointEndUnits.Y = dy < 0 ? fPointStartUnits.Y - d : fPointStartUnits.Y + d;
  }
}

void TDragData::ResetAll() {
  ClearSnaps();
  fShift = 0;
  fSlantActive = false;
  fSlantWidth = 0;
  fSelectedPoint = nullptr;
  fGuideline = nullptr;
}

double TDragData::WidthUnits() const { return std::fabs(fPointEndUnits.X - fPointStartUnits.X); }
double TDragData::HeightUnits() const { return std::fabs(fPointEndUnits.Y - fPointStartUnits.Y); }
double TDragData::LenghtUnits() const {
  const double w = WidthUnits(), h = HeightUnits();
  return std::sqrt(w * w + h * h);
}

double TDragData::AngleDegrees() const {
  if (LenghtUnits() == 0) return 0;
  // The end is passed first here but second in GuidelineAngle; starting from 270 instead of 90
  // degrees offsets that swap.
  return (3 * kPi / 2 - IntPointDirection(RoundedPoint(fPointEndUnits), RoundedPoint(fPointStartUnits))) *
         57.29577951308232;
}

double TDragData::GuidelineAngle() const {
  return 90 - IntPointDirection(RoundedPoint(fGuidelinePos), RoundedPoint(fPointEndUnits)) / kPi * 180;
}

}  // namespace vc
