/*
 * Keeps the state of a walk outside the contour, so that counts, boxes and flags can carry over
 * from one segment to the next. A caller sets the input fields, runs the walk and reads the
 * results from the same object, so one object serves one walk at a time. Most records are plain
 * data, while those derived from TContourIterationContourBase also create their output contour on
 * construction. Raw pointers are borrowed: nothing here frees them, so what they point to must
 * outlive the walk.
 */
#pragma once
// The visitor objects of the segment walks: each holds the input and the
// running result of one kind of walk over a contour.

#include <cstdint>
#include <memory>
#include <string>

#include "fontdata/font_data_types.h"
#include "geometry/contour.h"
#include "geometry/contour_segment.h"
#include "geometry/coordinate_list.h"
#include "geometry/intersecting.h"

namespace vc {

// Only pointers to these two types appear below, so a declaration is enough; code that looks
// inside one must include its definition.
class TIntegerList;
class TPointSelection;

struct TContourIterationPath {
  std::string Path;
  bool RoundFloats = false;
  bool Closed = false;
  TSegmentType PreviousSegmentType = TSegmentType::stUndefined;
};

struct TContourIterationBounding {
  TDoubleRect BoundingBox{};
  int32_t SegmentCount = 0;
};

struct TContourIterationBoundingSkewed {
  // Reads the matrix once; the skew record itself is not kept.
  explicit TContourIterationBoundingSkewed(const TSkewRecord& aSkewRecord) : fMatrix(aSkewRecord.Matrix()) {}
  TCM fMatrix{};
  TDoubleRect BoundingBox{};
  int32_t SegmentCount = 0;
};

struct TContourIterationIntersecting {
  TCoordinateList* TheIntersectingPoints = nullptr;  // not owned, may be absent
  TCoordinateList* TouchingPoints = nullptr;         // not owned, may be absent
  bool FindAllIntersections = false;
  TContourSegment Segment{};
  const TContour* Contour = nullptr;
  bool Intersecting = false;
  bool SimilarCurve = false;

  // Clears the two results only, so the segment, the contour, the lists and FindAllIntersections
  // stay set for another run.
  void Init() {
    Intersecting = false;
    SimilarCurve = false;
  }
  // Classifies one crossing of the two segments as touching or crossing.
  void ProcessMatch(const TCoordinatePoint& aCrossPoint, const TContourSegment& aSegment1,
                    const TContourSegment& aSegment2);
};

struct TContourIterationCheckRedundantPointsCubic {
  int32_t ContourIndex = 0;
  bool ValidCheckLine = false;
  TLineDouble CheckLine{};
  TCoordinatePoint CheckPoint{};
  TPointSelection* SuspiciousPoints = nullptr;  // not owned, may be absent
  bool PointsRounded = false;
  bool AllowOnCurveDiagonals = false;
  bool AllowOffCurveDiagonals = false;
  double TheMaximumRedundantOnCurvePointDistance = 0;
  double TheMaximumRedundantOffCurvePointDistance = 0;
  int32_t SuspiciousPointCount = 0;

  void SetSuspiciousPoint(int32_t aIndex);
};

struct TContourIterationPointInContour {
  TCoordinatePoint Point{};
  TLineDouble VertLineDouble{};
  int32_t LeftCount = 0;
  int32_t RightCount = 0;
  TCoordinateList* TheIntersectingPoints = nullptr;
  bool Local = false;
  TDoubleRect TheVisualGlyphBoundingBox{};
  bool aPointsRounded = false;
  int32_t ExtremesCount = 0;
};

struct TContourIterationPointOnOutline {
  TCoordinatePoint Point{};
  TCoordinatePoint PointEnd{};
  double Margin = 0;
  bool OnlyHorizontalOrVertical = false;
  bool Found = false;
  bool Process = false;
  bool ProcessMove = false;
  int32_t PointIndex = 0;
};

struct TContourIterationContourDirection {
  double ContourAngle = 0;
  double PreviousAngle = 0;
  TContourDirection ContourDirection = TContourDirection::cdClockwise;
  bool FirstAngle = false;
  bool LastAngle = false;
  bool Done = false;

  // Needed even on a new object, where FirstAngle is still false. ContourAngle and PreviousAngle
  // keep their values, so a sum from zero needs ContourAngle at 0 beforehand.
  void Init() {
    Done = false;
    FirstAngle = true;
    LastAngle = false;
  }
  // Adds the turn from the previous direction (degrees); a reversal is not counted.
  void AddAngle(double aAngle);
  // Adds the value as given, with no reversal check and no wrapping: 350 and then 20 make 370.
  // PreviousAngle is not touched.
  void AddAngleComplete(double aAngle) { ContourAngle += aAngle; }
};

struct TContourIterationContourLength {
  double ContourLength = 0;
};

struct TContourIterationLocationNext {
  enum class TPointLocation : uint8_t { plUndefined, plSame, plAbove, plBelow };
  TCoordinatePoint Point{};
  TPointLocation PointLocation = TPointLocation::plUndefined;
};

// Base of the visitors that build a new contour (owned).
struct TContourIterationContourBase {
  // Contour is set from the start and stays so until a caller moves it out to keep the result. The
  // object itself can be neither copied nor moved: the unique_ptr rules out the copy, and the
  // declared destructor the implicit move.
  explicit TContourIterationContourBase(TBezierCurve aBezierCurve) : Contour(std::make_unique<TContour>(aBezierCurve)) {}
  virtual ~TContourIterationContourBase() = default;
  std::unique_ptr<TContour> Contour;
};

struct TContourIterationExtremes : TContourIterationContourBase {
  using TContourIterationContourBase::TContourIterationContourBase;
  bool PerformMethod = false;
  TCoordinateList* ExtremePoints = nullptr;  // not owned, may be absent
  bool Local = false;
  bool Round = false;
  TDoubleRect BoundingBox{};
  int32_t ExtremesCount = 0;

  void AddToExtremeList(const TCoordinatePoint& aPoint);
  void PerformAddToContour(const TCoordinatePoint& aPoint, bool OnCurve);
};

struct TContourIterationFirstInflection {
  TInflectionItem Inflection{};
};

struct TContourIterationConvertBezier : TContourIterationContourBase {
  using TContourIterationContourBase::TContourIterationContourBase;
  double Tolerance = 0;
};

struct TContourIterationCompatConvertInit {
  double Tolerance = 0;
  TIntegerList* MaxSegments = nullptr;
  int32_t Index = 0;
};

struct TContourIterationCompatConvertApply : TContourIterationConvertBezier {
  using TContourIterationConvertBezier::TContourIterationConvertBezier;
  // Const, unlike the pointer in TContourIterationCompatConvertInit: this walk can read the list
  // but not change it. Null until the caller sets it.
  const TIntegerList* MaxSegments = nullptr;
  int32_t Index = 0;
};

}  // namespace vc
