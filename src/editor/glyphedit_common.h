#pragma once
// The measure of one pointer drag in the glyph editor and its snapping
// state. The controller owns one TDragData: a button press starts it
// (StartFrom), every pointer move moves its end (UpdateShift, MoveTo), the
// snap sources then offer candidates (SnapPoint, SnapLine) and
// CalculateBestEndPoint moves the end onto the best of them. The painter
// and the status texts read the result.
//
// Positions are font units (y up). Candidate distances and the snap
// threshold are canvas pixels; the secondary distance that breaks ties is
// in font units. Two values are the same when they differ by at most
// 0.0001. Offers compare and overwrite preallocated slots: nothing is
// allocated per offer. Nothing here raises.

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_data_types_geometry.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TGuideline;
class TTrueTypePoint;

// seUnkown and seLineSegment are never stored.
enum class TSnapElement : uint8_t { seUnkown, seLine, seLineSegment, sePoint };

// What a candidate snapped to, for the painter.
class TSnapSource : public TObjectEx {
public:
  TSnapElement SnapElement = TSnapElement::seUnkown;
  // A line: two of its points. A point: Point1 (Point2 is not touched).
  TCoordinatePoint Point1;
  TCoordinatePoint Point2;
  // The outline point that produced a line candidate, or null; not owned,
  // not touched by point candidates.
  TTrueTypePoint* TTPoint = nullptr;
};

// The sources of the candidates that won the last resolutions (references;
// a resolution run twice without a move lists its winners twice).
using TSnapSources = std::vector<const TSnapSource*>;

// The slot for one kind of candidate: the closest offer so far.
class TSnapDataBase : public TObjectEx {
public:
  bool Available() const { return fAvailable; }
  // Forgets the candidate (only the flag changes).
  void Clear() { fAvailable = false; }
  const TCoordinatePoint& PointUnits() const { return fPointUnits; }
  double Dist() const { return fDist; }
  double DistSecondary() const { return fDistSecondary; }
  const TSnapSource& SnapSource() const { return fSnapSource; }

  // Whether a candidate at these distances replaces the stored one: always
  // for an empty slot; at the same distance (within 0.0001) only with a
  // strictly smaller secondary distance; else only when strictly closer.
  bool IsCloser(double aDist, double aSecondary) const;

protected:
  friend class TDragData;
  void StoreCandidate(const TCoordinatePoint& aPoint, double aDist, double aSecondary);

  bool fAvailable = false;
  TCoordinatePoint fPointUnits;
  double fDist = 0;
  double fDistSecondary = 0;
  TSnapSource fSnapSource;
};

// A line candidate and a point candidate.
class TSnapData : public TSnapDataBase {};
class TSnapDataPoint : public TSnapDataBase {};

class TDragData : public TObjectEx {
public:
  TDragData();

  // The threshold in canvas pixels; clears the candidates.
  void InitSnapDistance(double aSnapDistance);
  // A button went down: start and end at aPointUnits, then ResetAll.
  void StartFrom(const TCoordinatePoint& aPointUnits);
  // Moves only the start.
  void SnapStart(const TCoordinatePoint& aPointUnits);
  // The drag grabbed this outline point (not owned): the start becomes its
  // exact position, so the drag moves it from there.
  void SnapSelectedPoint(TTrueTypePoint* aSelectedPoint);
  void UpdateShift(TShiftState aShift) { fShift = aShift; }
  // A new end. The first move with Ctrl held freezes the horizontal
  // distance from the start as the slant width; once Ctrl is released the
  // width follows the pointer's horizontal movement. Clears the candidates.
  void MoveTo(const TCoordinatePoint& aPointUnits);
  void SetMovingGuideline(TGuideline* aGuideline) { fGuideline = aGuideline; }
  void SetGuidelinePos(const TCoordinatePoint& aPointUnits) { fGuidelinePos = aPointUnits; }

  // Offers a point candidate aSnapDistance pixels away; ignored beyond the
  // threshold.
  void SnapPoint(const TCoordinatePoint& aSnapPoint, double aSnapDistance, const TCoordinatePoint& aElementPoint);
  // Offers a line candidate: the end would move to aSnapPoint on aLine.
  // Ignored beyond the threshold and once a point candidate is stored.
  // aSourcePoint is the outline point the line runs through, or null.
  void SnapLine(const TCoordinatePoint& aSnapPoint, double aSnapDistance, const TLineDouble& aLine,
                TTrueTypePoint* aSourcePoint);
  // Moves the end onto the winning candidate (a point; else the crossing of
  // a horizontal and a vertical line; else the closest line, ties going to
  // horizontal over vertical and to diagonal over both), appends the
  // winners' sources, constrains the direction to multiples of 45 degrees
  // when aOneDirection, and recomputes DiffUnits.
  void CalculateBestEndPoint(bool aOneDirection);
  // Clears candidates and sources, the shift state, the slant measure, the
  // grabbed point and the moving guideline; start, end, DiffUnits and
  // GuidelinePos stay.
  void ResetAll();

  TTrueTypePoint* SelectedPoint() const { return fSelectedPoint; }
  TGuideline* SelectedGuideline() const { return fGuideline; }
  const TCoordinatePoint& GuidelinePos() const { return fGuidelinePos; }
  // Degrees counter-clockwise from +X of the line from the (rounded)
  // guideline position to the (rounded) end, in [-180, 180).
  double GuidelineAngle() const;
  double SnapDistance() const { return fSnapDistance; }
  const TCoordinatePoint& PointStartUnits() const { return fPointStartUnits; }
  const TCoordinatePoint& PointEndUnits() const { return fPointEndUnits; }
  TShiftState Shift() const { return fShift; }
  bool SlantActive() const { return fSlantActive; }
  double SlantWidth() const { return fSlantWidth; }
  // Round(end) - Round(start) per axis, halves to even.
  const TPoint& DiffUnits() const { return fDiffUnits; }
  const TSnapSources& SnapSources() const { return fSnapSources; }
  double WidthUnits() const;
  double HeightUnits() const;
  double LenghtUnits() const;
  // Degrees counter-clockwise from +X of the rounded drag vector, in
  // [0, 360); 0 for a drag of length 0.
  double AngleDegrees() const;

  const TSnapDataPoint& SnapDataPoint() const { return fSnapDataPoint; }
  const TSnapData& SnapHorizontal() const { return fSnapHorizontal; }
  const TSnapData& SnapVertical() const { return fSnapVertical; }
  const TSnapData& SnapDiagonal() const { return fSnapDiagonal; }

private:
  void ClearSnaps();
  void ConstrainToAxes();
  static const TSnapDataBase* PickCloser(const TSnapDataBase* A, const TSnapDataBase* B);

  TCoordinatePoint fPointStartUnits;
  TCoordinatePoint fPointEndUnits;
  TShiftState fShift = 0;
  bool fSlantActive = false;
  double fSlantWidth = 0;
  TPoint fDiffUnits;
  TSnapDataPoint fSnapDataPoint;
  TSnapData fSnapHorizontal;
  TSnapData fSnapVertical;
  TSnapData fSnapDiagonal;
  TSnapSources fSnapSources;
  double fSnapDistance = 0;
  TTrueTypePoint* fSelectedPoint = nullptr;
  TCoordinatePoint fGuidelinePos;
  TGuideline* fGuideline = nullptr;
};

}  // namespace vc
