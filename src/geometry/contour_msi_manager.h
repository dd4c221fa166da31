#pragma once
// Boolean operations on all contours of an outline: the contours are
// connected at their meeting points, every closed contour their pieces form is
// enumerated, classified by the winding sum of the input contours around it,
// filtered by the operation and merged with its neighbours. Curves stay
// curves: crossings split them exactly.

#include <cstdint>
#include <memory>

#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TOutlineContours;

class TContourMSIManager : public TObjectEx {
public:
  // aBezierCurve: the curve kind of the contours the operation builds (all
  // input contours must be of one kind); aTimeout in milliseconds, normalised
  // as for TContourMSIList. The stopwatch starts now.
  TContourMSIManager(TBezierCurve aBezierCurve, uint64_t aTimeout, TMillisecondClock aClock = {});
  ~TContourMSIManager() override;
  TContourMSIManager(const TContourMSIManager&) = delete;
  TContourMSIManager& operator=(const TContourMSIManager&) = delete;

  // Combines every contour of aSource by aOperation and appends the result
  // to OutlineContours. False for an empty source or when two contours could
  // not be connected (OutlineContours is then unchanged). aSource loses its
  // redundant points. Raises vc::Exception when the operation is too complex
  // or takes too long, and for opSubtraction.
  bool OverlapAdd(TOutlineContours& aSource, TMSIOperation aOperation);

  // The knife: cuts one contour along aCutLine and appends the pieces (or the
  // contour itself when the line misses it). False when the contour has at
  // most one point (it is not changed then). aSource loses its redundant points.
  bool CutThroughContour(TContour& aSource, const TLineDouble& aCutLine);
  // Cuts every contour of aSource along aCutLine and appends the pieces; for
  // ccrOverlappingContours and ccrInternalFailure nothing is appended.
  TCutThroughResult CutThroughContours(TOutlineContours& aSource, const TLineDouble& aCutLine);

  // Receives the results of every call; it is not emptied between calls.
  TOutlineContours& OutlineContours() { return *fOutlineContours; }
  const TOutlineContours& OutlineContours() const { return *fOutlineContours; }

  TBezierCurve BezierCurve() const { return fBezierCurve; }
  uint64_t Timeout() const { return fTimeout; }
  // Raises E8140 once more milliseconds than the limit have passed.
  void CheckTimeLimit() const;

  // Enumerates the closed contours that the pieces of the connected contours
  // of aInitial form, into aResult.
  void BuildElementaryContours(TContourMSIList& aInitial, TContourMSIList& aResult);
  // One walk from msi[aStart] forward, changing to aPartner at the crossings
  // where its pieces enclose a region; a closed walk is added to aPending.
  // aTrace (empty) receives the walk and is freed unless it is added.
  bool WalkContour(TContourMSI* msi, TContourMSI* aPartner, std::unique_ptr<TContourMSI> aTrace, int32_t aStart,
                   bool aStartFlag, TContourMSIList& aPending);

private:
  std::unique_ptr<TContourMSIList> NewList() const;

  uint64_t fTimeout;
  TOperationStopwatch fStopwatch;
  TBezierCurve fBezierCurve;
  std::unique_ptr<TOutlineContours> fOutlineContours;
};

}  // namespace vc
