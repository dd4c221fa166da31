#pragma once
// The contours the boolean operations and the knife work on: every point is a
// shared, reference-counted object that may sit in several contours at once
// and carries the connections to the equal points of other contours that the
// crossing search made.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/font_data_types.h"
#include "geometry/bezier_records.h"
#include "geometry/contour.h"
#include "geometry/contour_segment.h"
#include "geometry/point_object_list.h"
#include "geometry/true_type_point.h"

namespace vc {

class TContourMSI;
class TContourMSIList;
class TTrueTypePointMSI;
struct TContourMSIShape;

// While one of these lives on a thread, the points of the boolean-operation
// contours used on that thread keep their coordinates, flags and order: a
// contour's shape, once checked against its points in the scope, is taken as
// it is until the contour's own point list changes (the check walks every
// point and is asked for every location question).
class TContourMSIPointsFixed {
public:
  TContourMSIPointsFixed();
  ~TContourMSIPointsFixed();
  TContourMSIPointsFixed(const TContourMSIPointsFixed&) = delete;
  TContourMSIPointsFixed& operator=(const TContourMSIPointsFixed&) = delete;

private:
  uint64_t fPrevious;
};

// Where a point lies against a boolean-operation contour.
enum class TPointLocation : uint8_t { plInside, plOutside, plOnContour };
// How two boolean-operation contours lie to each other.
enum class TOverlapStatus : uint8_t { osNotOverlapping, osOverlapping, osEqual, osInside, osOutside };
// The ends of a segment that were computed as midpoints (no point object).
enum class TVirtualPoint : uint8_t { vpFirst, vpLast };
using TVirtualPoints = TSet<TVirtualPoint>;

// One connection of a point to the equal point of another contour; neither
// reference is owned.
struct TCrossContourPointItem {
  TContourMSI* Contour = nullptr;
  TTrueTypePointMSI* Point = nullptr;
};

// The owning list of the connections of one point.
class TCrossPointList {
public:
  TCrossPointList() = default;
  TCrossPointList(const TCrossPointList&) = delete;
  TCrossPointList& operator=(const TCrossPointList&) = delete;
  ~TCrossPointList() { Clear(); }

  void Clear() { TheList.clear(); }
  // Takes ownership of aItem; returns its index.
  int32_t Add(TCrossContourPointItem* aItem);
  TCrossContourPointItem* Get(int32_t aIndex) const { return TheList.at(static_cast<size_t>(aIndex)).get(); }
  int32_t Count() const { return static_cast<int32_t>(TheList.size()); }
  void Delete(int32_t aIndex);

  std::vector<std::unique_ptr<TCrossContourPointItem>> TheList;
};

// A point of a boolean-operation contour. It lives as long as some contour
// holds it (RefCount) and is freed by the contour that releases it last,
// always through a pointer of this class (the plain point's destructor is not
// virtual); its own destructor is, for kinds of it that track their points.
class TTrueTypePointMSI : public TTrueTypePoint {
public:
  TTrueTypePointMSI() = default;
  TTrueTypePointMSI(const TCoordinatePoint& aCoordinate, bool aOnCurve) : TTrueTypePoint(aCoordinate, aOnCurve) {}
  virtual ~TTrueTypePointMSI() = default;
  TTrueTypePointMSI(const TTrueTypePointMSI&) = delete;
  TTrueTypePointMSI& operator=(const TTrueTypePointMSI&) = delete;

  // Appends a connection to aPoint of aContour.
  void ConnectToOtherContour(TContourMSI* aContour, TTrueTypePointMSI* aPoint);
  // Some connection leads to exactly this point object.
  bool IsConnectedWithPoint(const TTrueTypePointMSI* aPoint) const;
  // Removes every connection to aPoint.
  void Unconnect(const TTrueTypePointMSI* aPoint);

  int32_t RefCount = 0;
  TCrossPointList CrossContourPointList;
  int32_t AlreadyWalked = 0;
};

// One segment of a boolean-operation contour, read by TContourMSI::GetSegment.
struct TContourMSISegment {
  TCoordinatePoint fPoint1{};
  TCoordinatePoint fPoint2{};
  TCoordinatePoint fPoint3{};
  TCoordinatePoint fPoint4{};
  TContourMSI* Source = nullptr;
  TSegmentType SegmentType = TSegmentType::stUndefined;
  TVirtualPoints VirtualPoints{};
  int32_t FirstIndex = 0;
  int32_t LastIndex = 0;
  TTrueTypePointMSI* PointMSIFirst = nullptr;  // nil for a computed start
  TTrueTypePointMSI* PointMSILast = nullptr;   // nil for a computed end

  // The points the segment type uses; (0, 0) for the others.
  TCoordinatePoint GetPoint1() const;
  TCoordinatePoint GetPoint2() const;
  TCoordinatePoint GetPoint3() const;
  TCoordinatePoint GetPoint4() const;
  TCoordinatePoint LastPoint() const;
  TCoordinatePoint PointBeforeLast() const;
  // Points on the segment just after its start / just before its end.
  TCoordinatePoint PointCloseToStart() const;
  TCoordinatePoint PointCloseToEnd() const;
  // The point equals the start / end (each coordinate within 1e-7).
  bool PointIsFirst(const TCoordinatePoint& aPoint) const;
  bool PointIsLast(const TCoordinatePoint& aPoint) const;
  bool PointIsFirstOrLast(const TCoordinatePoint& aPoint) const;
  // Every point of the segment coincides with every other (false for a point).
  bool SameLocation() const;
  // Directions (degrees clockwise from +Y) back into the start and into the end.
  double AngleAtStart() const;
  double AngleAtEnd() const;
  TContourMSISegment GetNextSegment() const;
  TContourMSISegment GetPrevSegment() const;
  int32_t OffsetFromFirstIndex(int32_t aOffset) const;
  // The segment closes the contour (aIndex is not used).
  bool IsLastIndex(int32_t aIndex = 0) const;
  TLineDouble ToLine() const;
  // Raise an exception "Wrong bezier curver type" for another segment type.
  TBezierQuadratic ToBezierRecQuadratic() const;
  TBezierCubic ToBezierRecCubic() const;
  // Moves the control points halfway towards the chord's midpoint.
  void Pull();
  // Rounds every point but the computed ends.
  void RoundAll();
  void RoundAllIncludingVirtual();
};

using TContourMSIGetSegmentProc = std::function<void(const TContourMSISegment& aSegment, void* aData, bool& Abort)>;

// A contour of shared points. Adding a point to the list counts it, removing
// it (deleting or clearing) releases it; extraction and reordering leave the
// counts alone.
class TContourMSI : public TPointObjectList<TTrueTypePointMSI> {
public:
  explicit TContourMSI(TBezierCurve aBezierCurve);
  ~TContourMSI() override;

  // A fresh copy of Source's points (not its flags); a quadratic contour gets
  // virtual on-curve points between two off-curve points.
  void Assign(const TContour& Source);
  // Writes the points that are not virtual into aContour (cleared first).
  void AssignTo(TContour& aContour) const;
  // Shares Source's point objects; BasicCopy keeps this contour's curve kind.
  void BasicCopy(const TContourMSI& Source);
  void ListCopy(const TContourMSI& Source);

  // RealPoint and RealIndex without their divisions where the index lies in
  // the list or one round past it.
  TTrueTypePointMSI* CyclicPoint(int64_t aIndex) const {
    const auto n = static_cast<int64_t>(fItems.size());
    if (aIndex >= 0 && aIndex < n) return fItems[static_cast<size_t>(aIndex)];
    if (aIndex >= n && aIndex - n < n) return fItems[static_cast<size_t>(aIndex - n)];
    return RealPoint(aIndex);
  }
  int32_t CyclicIndex(int64_t aIndex) const {
    const auto n = static_cast<int64_t>(fItems.size());
    if (aIndex >= 0 && aIndex < n) return static_cast<int32_t>(aIndex);
    if (aIndex >= n && aIndex - n < n) return static_cast<int32_t>(aIndex - n);
    return RealIndex(aIndex);
  }

  // Equal point by point for some start offset, read forward or backward.
  bool IsEqual(const TContourMSI& OtherContour) const;
  bool IsEqualSameDirection(const TContourMSI& OtherContour) const;
  int32_t GetIndexOfEqualPointByPoint(const TTrueTypePoint& aPoint) const;
  int32_t GetIndexOfEqualPoint(const TContourMSI& aContour, int32_t aIndex, bool aOnlyOncurve) const;
  // GetIndexOfEqualPoint(...) >= 0, through an index of this contour's points.
  bool HasEqualPoint(const TContourMSI& aContour, int32_t aIndex, bool aOnlyOncurve) const;
  int32_t NumberOfConnectionsWithContour(const TContourMSI* aContour) const;
  void ClearConnections();

  void InsertVirtualOnCurvePoints();
  void RemoveAdjacentPoints();
  void StartWithOnCurvePoint();
  void ReverseDirection();

  // Cached direction of the contour as a TContour (cdNotCalculated until asked).
  TContourDirection ContourDirection() const;
  double CalcContourAngle() const;
  double CalcContourLength() const;
  bool PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const;

  // Segment reading and walks.
  TContourMSISegment GetSegment(int32_t& aIndex);
  TContourMSISegment GetSegmentAt(int32_t aIndex);
  void IterateSegments(const TContourMSIGetSegmentProc& aCallback, void* Data);
  void IterateSegmentRange(int32_t aFirst, int32_t aLast, const TContourMSIGetSegmentProc& aCallback, void* Data);

  // Even-odd test of (X, Y) against the contour, curves flattened where the
  // horizontal line through the point needs it. The contour must not be empty.
  bool PointInContour(double X, double Y) const;
  TCoordinatePoint HalfWayAfterPoint(int32_t Index) const;
  TPointLocation PointLocationHalfWayAfterPoint(const TContourMSI& aOtherContour, int32_t aPointIndex) const;
  // PointLocationHalfWayAfterPoint for the point before aPointIndex and for
  // aPointIndex itself.
  void PointLocationsAroundPoint(const TContourMSI& aOtherContour, int32_t aPointIndex, TPointLocation& aBefore,
                                 TPointLocation& aAt) const;
  TOverlapStatus RelativeOverlapStatus(const TContourMSI& aOtherContour) const;
  TOverlapStatus OverlapStatus(const TContourMSI& TheOtherContour) const;
  bool UnsharedEdgesInside(const TContourMSI& aOtherContour) const;
  double CalcFlattenedTurningAngle() const;

  // The contours a walk has already combined this one with; created empty
  // with the contour. Defined with the list class, which is the only code
  // that needs its complete type.
  TContourMSIList& TheProcessedContours();

  int32_t RefCount = 0;
  bool IsWanted = true;
  bool IsValidElementaryContour = false;
  int32_t ElementDepth = 0;
  int32_t ElementDepth2 = 0;  // -1 marks the contour for removal
  int32_t UnitedDirection = 0;

protected:
  void Notify(TTrueTypePointMSI* aItem, TCollectionNotification aAction) override;

  mutable TContourDirection FContourDirection = TContourDirection::cdNotCalculated;
  // What the location tests read, built from the points on first use and
  // rebuilt whenever a point, its order, its flags or the curve kind differ
  // from what it was built from.
  mutable std::unique_ptr<TContourMSIShape> fShape;
  // Freed with the contour; filled by TheProcessedContours.
  std::shared_ptr<TContourMSIList> fTheProcessedContours;

private:
  // The shape of the current points (see fShape).
  const TContourMSIShape& Shape() const;
  // PointLocationHalfWayAfterPoint with this contour's shape and the build
  // number of aOtherContour's shape at hand.
  TPointLocation LocationAfter(const TContourMSIShape& aShape, uint64_t aOtherBuild, const TContourMSI& aOtherContour,
                               int32_t aPointIndex) const;
  // RelativeOverlapStatus with both contours' shapes at hand.
  TOverlapStatus RelativeOverlapStatusOfShapes(const TContourMSIShape& aMine, const TContourMSIShape& aOther,
                                               const TContourMSI& aOtherContour) const;
  // Appends a new point that this contour owns alone so far.
  TTrueTypePointMSI* AddNewPoint(const TCoordinatePoint& aCoordinate, bool aOnCurve);
  bool MatchesAt(const TContourMSI& aOther, int32_t aOffset, bool aBackward) const;
};

}  // namespace vc
