#pragma once
// The entry point of the path merge: RunMergePipeline combines a subject and
// an optional clip list of merge contours with a polygon boolean operation
// and returns contours that keep the input curves wherever the result
// follows them. The steps, in order: filter (closed contours with segments),
// range check, cut curves at crossings, flatten with provenance, the boolean
// operation on a 1/1000-unit integer grid (Clipper), curve rebuild, reorder.
// The snapshot records every intermediate list and the time of each step;
// its RebuiltContours are the result.
//
// Failures raise FontException and leave the inputs untouched: a finite
// coordinate beyond +-kMergeMaxCoordinate units (before anything is
// flattened), a flattening past kMergeMaxChords chords, or a failure of the
// boolean operation. Inputs without polygons simply give an empty result.
// Runs share no state, so separate runs may go on separate threads.

#include <cstdint>
#include <memory>
#include <string>

#include <polyclipping/clipper.hpp>

#include "tools/merge/qm_merge_curve_prepare.h"
#include "tools/merge/qm_merge_model.h"
#include "tools/merge/qm_merge_provenance.h"

namespace vc::merge {

inline constexpr double kMergeMaxCoordinate = 1000000.0;

enum class TMergeOperation : uint8_t { moUnion, moIntersection, moDifference, moXor };
enum class TMergeFillRule : uint8_t { mfrNonZero, mfrEvenOdd };

struct TMergeOptions {
  double Scale = 1000.0;           // merge units to integer polygon units
  double FlattenTolerance = 0.25;  // of the prepared polylines
  TMergeFillRule FillRule = TMergeFillRule::mfrNonZero;
  TMergeOperation Operation = TMergeOperation::moUnion;  // difference: subject minus clip
  bool SplitCurves = true;         // cut curves at crossings first
  TCurvePrepareOptions CurvePrepare;
  static TMergeOptions Default() { return {}; }
};

struct TPipelineTiming {
  int64_t FilterMs = 0, SplitCurvesMs = 0, BuildPreparedMs = 0, ClipperMs = 0, RebuildMs = 0, ReorderMs = 0,
          TotalMs = 0;
  // "Filter=%dms  SplitCurves=%dms  ..." (two blanks between items).
  std::string Summary() const;
};

// The record of one run; whoever receives it owns everything in it.
class TMergeDebugSnapshot {
public:
  TContourList OriginalSubjectContours;  // clones of the subject contours that took part
  TContourList OriginalClipContours;     // clones of the clip contours that took part
  TContourList OriginalContours;         // subject then clip clones: the provenance sources
  TContourList PreparedContours;         // flattened line contours
  TContourList RawClipperContours;       // the boolean operation's polygons (after trimming)
  TContourList RebuiltContours;          // the result
  TPreparedMetaStore PreparedMeta;
  TPipelineTiming Timing;
};

// aClip may be null. Contour ids must be unique over both lists.
std::unique_ptr<TMergeDebugSnapshot> RunMergePipeline(const TContourRefs& aSubject, const TContourRefs* aClip,
                                                      const TMergeOptions& aOptions);

// Flattens aContours into aSnapshot.PreparedContours, recording provenance
// in aSnapshot.PreparedMeta (both emptied first).
void BuildPreparedContours(const TContourRefs& aContours, const TMergeOptions& aOptions,
                           TMergeDebugSnapshot& aSnapshot);

// The closed contours with at least one segment, in list order.
TContourRefs FilterMergeableContours(const TContourRefs& aList);
TContourList CloneContours(const TContourRefs& aList);
TContourRefs ContourRefs(const TContourList& aList);
bool HasCurvedContours(const TContourRefs& aList);
// Points scaled and rounded (halves to even); NaN and infinite points skipped.
ClipperLib::Path ContourToPath64(const TLineContour& aContour, double aScale);
std::unique_ptr<TLineContour> Path64ToLineContour(const ClipperLib::Path& aPath, double aScale, int32_t aId);
ClipperLib::ClipType OperationToClipType(TMergeOperation aOperation);
ClipperLib::PolyFillType FillRuleToClipper(TMergeFillRule aFillRule);
// Removes duplicate and collinear vertices of a closed polygon (exact
// integer cross products); empty when two or fewer vertices remain.
ClipperLib::Path TrimCollinear(const ClipperLib::Path& aPath);
// The source whose first start point lies nearest to a segment start of
// aRebuilt (ties: the earlier source); 0 when none has segments.
int32_t MatchSourceContour(const TContour& aRebuilt, const TContourList& aSources);
// aRebuilt rotated to start at the segment whose start is nearest aTarget.
std::unique_ptr<TContour> RotateToNearestStart(const TContour& aRebuilt, const TMergePoint& aTarget);

}  // namespace vc::merge
