#pragma once
// One closed or open path of a glyph outline: an owning, cyclic list of
// outline points with the curve kind that says how off-curve points are read.

#include <cstdint>
#include <functional>
#include <string>

#include "fontdata/font_data_types.h"
#include "geometry/bezier_records.h"
#include "geometry/contour_analysis.h"
#include "geometry/contour_repair.h"
#include "geometry/contour_segment.h"
#include "geometry/point_object_list.h"
#include "geometry/true_type_point.h"
#include "layout/otlf_block_pool.h"

namespace vc {

class TStream;
class TIntegerList;
class TPointSelection;
class TCoordinateList;

enum class TContourDirection : uint8_t { cdClockwise, cdCounterClockwise, cdUnknown, cdNotCalculated };
enum class TContourDeletionState : uint8_t { cdsNone, cdsSome, cdsAll };

// The callback of a segment walk; setting Abort stops the walk.
using TContourGetSegmentProc = std::function<void(const TContourSegment& aSegment, void* aData, bool& Abort)>;

class TContour : public TPointObjectList<TTrueTypePoint> {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TContour)
  // Empty, owning its points, closed.
  explicit TContour(TBezierCurve aBezierCurve);
  ~TContour() override;

  bool OwnsObjects() const { return fOwnsObjects; }
  void SetOwnsObjects(bool aValue) { fOwnsObjects = aValue; }
  bool Closed() const { return fClosed; }
  void SetClosed(bool aValue) { fClosed = aValue; }
  TContourDirection ContourDirectionTmp() const { return fContourDirectionTmp; }
  // The object that holds the contour (not owned, never used by the contour).
  void* Parent() const { return fParent; }
  void SetParent(void* aParent) { fParent = aParent; }

  // Written by the compatibility check of the outline list.
  int32_t RecommendedStartPoint = 0;
  bool RecommendedChangeDirection = false;
  bool RecommendedSwap = false;

  // ---- building and copying
  // Copies curve kind, Closed and the points (same node ids).
  void Assign(const TContour& Source);
  // Takes aContour's point objects; aContour ends up empty and non-owning.
  void AddFromContour(TContour& aContour);
  // Moves the points aStart .. aEnd - 1 to the end of aContour.
  void MoveRangeTo(TContour& aContour, int32_t aStart, int32_t aEnd);

  // ---- cyclic access
  TTrueTypePoint* PointNear(int32_t aIndex, int32_t aOffset) const;
  TTrueTypePoint* PointAfter(int32_t aIndex) const;
  TTrueTypePoint* PointBefore(int32_t aIndex) const;
  int32_t NumberOfPointsInRange(int32_t aIndex1, int32_t aIndex2) const;
  bool NextNotMarkedForDeletion(int32_t aIndexCur, int32_t& aIndex) const;
  bool PreviousNotMarkedForDeletion(int32_t aIndexCur, int32_t& aIndex) const;

  // ---- adding and inserting
  void AddNewPoint(int32_t X, int32_t Y, bool OnCurve);
  void AddNewPointDouble(double X, double Y, bool OnCurve);
  TTrueTypePoint* AddNewCoordinatePoint(const TCoordinatePoint& aPoint, bool OnCurve,
                                        TTrueTypePointFlags aFlags = {});
  // Appends aCount new points at once, as aCount AddNewCoordinatePoint calls
  // would: aInit(k, point) sets up the k-th (made off-curve at the origin,
  // no flags, a fresh node id) before the list is told of it.
  template <class F>
  void AddNewPoints(int32_t aCount, F&& aInit);
  void AddCopy(const TTrueTypePoint& Value);
  void AddCubic(const TBezierCubic& aCubic);
  void AddCubicABC(const TBezierCubic& aCubic);
  TTrueTypePoint* InsertNewCoordinatePoint(int32_t Index, const TCoordinatePoint& aPoint, bool OnCurve);
  TTrueTypePoint* InsertNewCoordinatePointBefore(const TTrueTypePoint* aCurrentPoint, const TCoordinatePoint& aPoint,
                                                 bool OnCurve);
  TTrueTypePoint* InsertNewCoordinatePointAfter(const TTrueTypePoint* aCurrentPoint, const TCoordinatePoint& aPoint,
                                                bool OnCurve);
  void InsertNewOnCurveCoordinatePoint(int32_t Index, const TCoordinatePoint& aPoint);
  void InsertNewPointDouble(int32_t Index, double X, double Y, bool OnCurve);
  // The quadratic approximation of one cubic segment (start and controls, not the end).
  void AddCubicAsQuadratics(const TBezierCubic& aCubic, double aTolerance);
  void AddCubicAsQuadraticPieces(const TBezierCubic& aCubic, double aTolerance, int32_t aCount);

  // ---- streams (loads clear the contour and create fresh points)
  void LoadFromStream(TStream& StreamData);
  void SaveToStream(TStream& StreamData) const;
  void LoadFromProjectStream(TStream& StreamData, uint32_t aVersion);
  void SaveToProjectStream(TStream& StreamData) const;

  // ---- whole-contour operations
  void TransMatrix(const TCM& aTransformationMatrix);
  void TransMatrixComplete(const TCM& aTransformationMatrix) { TransMatrix(aTransformationMatrix); }
  void MovePoints(double DiffX, double DiffY);
  void RoundCoordinates();
  void RoundCoordinatesEx(int32_t aDecimals);
  void ChangeDirection();
  void ToggleOpenContour() { fClosed = !fClosed; }
  void StartWithON();
  void StartWithOnAtBottomLeft();
  void InitFlags();
  void MarkAllOrg();
  void DeleteByFlag(TTrueTypePointFlag aFlag);
  TContourDeletionState ContourDeletionState() const;
  void AsEllipse(double aCX, double aCY, double aRX, double aRY);

  // ---- segments and walks
  // Cuts the segment starting at aIndex (cyclically) and advances aIndex past it.
  TContourSegment GetSegment(int32_t& aIndex) const;
  // The segment cut at aIndex; a negative index counts from the end.
  TContourSegment SegmentAt(int32_t aIndex) const;
  TContourSegment GetSegmentAt(int32_t aIndex) const { return SegmentAt(aIndex); }
  void IterateSegmentRange(int32_t aFrom, int32_t aTo, const TContourGetSegmentProc& aCallback, void* aData) const;
  void IterateSegments(const TContourGetSegmentProc& aCallback, void* Data) const;

  // ---- curve kind
  void SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance);
  void ConvertBezierCurve(TBezierCurve aBezierCurve, double aTolerance);
  void CompatConvertToQuadraticInit(TIntegerList& aMaxSegments, double aTolerance);
  void CompatConvertToQuadraticApply(const TIntegerList& aMaxSegments, double aTolerance);

  // ---- measures
  TDoubleRect CalculateFullBoundingBox() const;
  TDoubleRect CalculateBoundingBoxOn() const;
  TDoubleRect CalculateVisualBoundingBox() const;
  TDoubleRect VisualBoundingBoxSkewed(const TSkewRecord& aSkewRecord) const;
  TCoordinatePoint CalcCenter() const;
  double CalcContourLength() const;
  double AngleAtIndex(int32_t aIndex) const;
  bool AlmostHorizontalOrVerticalAtIndex(int32_t aIndex) const;
  std::string ToPath(bool aSingleLine) const;
  bool IsTiny() const;
  bool OutOfBounds() const;
  int32_t DiverseCount() const;
  bool CoordinateExists(const TCoordinatePoint& TheCoordinate, bool OnCurveOnly) const;
  bool PointsInRectangle(const TDoubleRect& aRect, TIntegerList& aSelection) const;

  // ---- point editing, repair and simplification
  // Selected-point moves in two phases: Prepare adds constraint flags to the
  // points near the selection, Perform moves and enforces them.
  void TransformSelectedPointsPrepare(TPointActions aActions);
  void TransformSelectedPointsPerform(double aOffsetX, double aOffsetY, TPointActions aActions);
  // Deletion of the points marked for deletion in two phases (see contour_editing.h).
  void DeleteSelectedPointsPrepare();
  void DeleteSelectedPointsPerform(bool aSmart, double aMargin);
  // Inserts a node on the outline nearest aPos (within aMargin; no limit when
  // aMargin < 0); aPointIndex receives its index.
  bool SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin, int32_t& aPointIndex);
  // Bends the segment under aPosStart so that it passes through aPosEnd.
  bool PerformSegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, double aMargin);
  void AddPoint(double TheT);
  TInflectionItem FindFirstInflection() const;
  void SplitCubicCurve(const TInflectionItem& aInflectionItem);

  int32_t NextOnCurveIndex(int32_t aIndex) const;
  TRedundantRun FindStraightRun(int32_t aStart, int32_t aStop, const TRedundantAllowances& aAllow,
                                bool aRounded) const;
  TRedundantRun ChooseStraightRun(int32_t aStart, int32_t aStop, const TRedundantAllowances& aAllow) const;
  // Adds redundant points (on straight runs) and suspicious points (controls
  // that stick out, curve ends that almost continue a line) as
  // (TheContourIndex, point index); either selection may be absent. True when
  // a redundant point exists.
  bool CheckRedundantPoints(int32_t TheContourIndex, TPointSelection* aRedundantPoints,
                            TPointSelection* aSuspiciousPoints, bool AllowOnCurveDiagonals,
                            bool AllowOffCurveDiagonals, double TheMaximumRedundantOnCurvePointDistance,
                            double TheMaximumRedundantOffCurvePointDistance) const;
  bool DeleteRedundantPoints(double aMaximumRedundantOnCurvePointDistance,
                             double aMaximumRedundantOffCurvePointDistance);
  bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                             double TheMaximumRedundantOnCurvePointDistance,
                             double TheMaximumRedundantOffCurvePointDistance);
  void CheckDuplicateKnots(int32_t aElementIndex, TPointSelection& aDuplicateKnots) const;
  bool FixDuplicateKnots();
  void FixOffOff();
  void ForceValidCurve();
  void AddOffCurvesBetweenOnCurves();
  void AddOnCurvesBetweenOffCurves();
  void DeleteVirtualsEx();
  void DeleteRedundantOnBetweenOffs();
  void RemoveCloseOnOffOn();
  bool EqualFirstLastOn() const;
  void DeleteLastPointIfEqualToFirst();
  // Inserts on-curve points at curve extremes (every extreme when Local, else
  // those outside TheVisualGlyphBoundingBox); extremes found are added to
  // TheIntersectingPoints when given. False, and no change, when none.
  bool InsertOnCurveExtremePoints(bool PerformMethod, TCoordinateList* TheIntersectingPoints, bool Local,
                                  bool aRound, const TDoubleRect& TheVisualGlyphBoundingBox);
  // Simplifies the contour within aTolerance (TOutlineOptimizer).
  void OptimizeContour(double aTolerance, bool aForceOnCurveExtremePoints);

  // ---- smooth-node and thickness tools
  // The contour is open and aIndex is its first or last point.
  bool KinkIsEndpoint(int32_t aIndex) const;
  // An on-curve smooth node of a contour of three or more points, not an end point.
  bool KinkIsSmoothOnCurveCandidate(int32_t aIndex) const;
  // No candidate, or a neighbouring point within 0.01 of the node.
  bool KinkHasCollapsedImmediateArm(int32_t aIndex) const;
  // A smooth node that visibly bends or has badly unbalanced arms.
  bool KinkLocalCandidateAt(int32_t aIndex) const;
  // |arm before| / |arm after|.
  bool KinkTryGetDirectionalRatioAt(int32_t aIndex, double& aRatio) const;
  // Where the node goes to divide its arms aTargetRatio : 1 (moved by
  // aStrength of the way); the contour is not changed.
  bool KinkTryGetAdjustedNodeCoordinate(int32_t aIndex, double aTargetRatio, double aStrength,
                                        TCoordinatePoint& aNewCoordinate) const;
  // Offsets the outline by SizeX, SizeY (outwards for positive sizes in the
  // usual direction of the curve kind); sharp corners get a bevel.
  void ChangeThickness(int32_t SizeX, int32_t SizeY);
  // Quadratic contours: implied on-curve points become explicit, marked virtual.
  void AddVirtualOnCurvePoints();
  // Extends every corner point flagged ttpfExtendCorners (ExtendCorner).
  void ExtendCorners();
  // Doubles the corner point and carries lines 40 units and curves to a
  // circle of radius 50 past it.
  void ExtendCorner(int32_t aIndex);
  // A closed path repeats its first point at the end.
  void PerformSingleStroke();
  // The path there and back again.
  void PerformDoubleStroke();

  // ---- analysis and comparison
  TPointInfo GetPointInfo(int32_t aIndex) const;
  // Total turning angle in degrees (about +360 clockwise, -360 counter-clockwise).
  double CalcContourAngleInternal() const;
  // Direction of a copy with on-curve points at its extremes, by the sign of its turning angle.
  TContourDirection TryGetContourDirection() const;
  // cdUnknown when the turning angle is between -180 and 180 (a figure eight).
  TContourDirection GetContourDirection() const;
  TContourDirection ContourDirection() const { return GetContourDirection(); }
  // The direction of the contour split at its self-crossings, when that gives
  // one piece that clearly turns one way; else cdNotCalculated.
  TContourDirection GetContourDirectionSure() const;
  TContourDirection ContourDirectionSure() const { return GetContourDirectionSure(); }
  // The direction is clockwise for a quadratic contour, counter-clockwise for a cubic one.
  bool CommonDirection() const;
  // Stores ContourDirection in ContourDirectionTmp.
  void UpdateDirection();
  // Inside, or on the outline within aMargin.
  bool PointInContour(const TCoordinatePoint& aPoint, double aMargin) const;
  // Inside by the crossing rule (aMargin is not used).
  bool PointInContourInternally(const TCoordinatePoint& aPoint, double aMargin) const;
  // On the outline within aMargin.
  bool PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const;
  // The two contours cross; crossings and touching points are collected in
  // the lists that are given.
  bool OverlapsWithContourInternaly(const TContour& aContour, bool aFindAllIntersections,
                                    TCoordinateList* aIntersectingPoints, TCoordinateList* aTouchingPoints) const;
  bool SelfIntersecting(TCoordinateList* aIntersectingPoints) const;
  // This contour lies inside aContour without crossing it.
  bool InContour(const TContour& aContour) const;
  // A point of the outline (a node, else a midpoint) that is not in aPoints.
  bool GetPointNotInList(const TCoordinateList& aPoints, TCoordinatePoint& aPoint) const;
  // Two non-adjacent on-curve points coincide after rounding.
  bool EqualCoordinates(TCoordinateList* TheIntersectingPoints) const;
  // Same shape, up to start point and direction (coordinates rounded).
  bool Equals(const TContour& OtherContour) const;
  bool CompatibleNodes(const TContour& aContour) const;
  bool CompatibleFlavour(const TContour& aContour) const;
  bool CompatibleAngles(const TContour& aContour) const;
  // The start index and direction of aContour that best match this contour point by point.
  TComparedContours CompareEx(const TContour& aContour) const;
  // Smallest vertex distance of the two flattened contours, or -1.
  double DistanceBetweenContours(const TContour& TheContour) const;
  // Sum of the point distances of a given match, each point taken relative to its offset; -1 when
  // the contours cannot be matched.
  static double ComparedContoursDistance(const TComparedContours& aMatch, const TContour& aContour,
                                         const TContour& aOther, const TCoordinatePoint& aOffset,
                                         const TCoordinatePoint& aOtherOffset);

protected:
  void Notify(TTrueTypePoint* aItem, TCollectionNotification aAction) override;

private:
  // Walks every segment of the contour as if it were closed.
  void IterateAllClosed(const TContourGetSegmentProc& aCallback, void* aData);

  bool fOwnsObjects = true;
  bool fClosed = true;
  TContourDirection fContourDirectionTmp = TContourDirection::cdClockwise;
  void* fParent = nullptr;
};

template <class F>
void TContour::AddNewPoints(int32_t aCount, F&& aInit) {
  if (aCount <= 0) return;
  const size_t first = fItems.size();
  const auto count = static_cast<size_t>(aCount);
  // An empty contour takes the points as one block (flat).
  TTrueTypePoint* block = first == 0 ? TTrueTypePoint::NewBlock(count) : nullptr;
  if (block) {
    fItems.AdoptBlock(block, count);
  } else {
    fItems.Resize(first + count);
    try {
      TTrueTypePoint::NewPoints(fItems.Pointers() + first, count);
    } catch (...) {
      fItems.Resize(first);
      throw;
    }
  }
  for (size_t k = first; k < fItems.size(); ++k) {
    aInit(k - first, *fItems[k]);
    Notify(fItems[k], TCollectionNotification::cnAdded);
  }
}

// The angle in radians between aP1->aP2 and aP2->aP3 (0 for a straight run,
// pi for a reversal); 0 when either vector is shorter than 1e-6.
double KinkTurnAngle(const TCoordinatePoint& aP1, const TCoordinatePoint& aP2, const TCoordinatePoint& aP3);

}  // namespace vc
