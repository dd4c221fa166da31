#pragma once
// The middle step of stroke expansion on the merge's curve model: the
// envelope of one contour, then the merge's non-zero union of its contours
// (skipped while the thread keeps overlaps). Every intermediate list and the
// time of each step stay in the snapshot; the expander reads only Rebuilt.

#include <cstdint>
#include <memory>
#include <string>

#include "outline/outline_element.h"
#include "tools/merge/qm_merge_model.h"
#include "tools/merge/qm_merge_pipeline.h"

namespace vc {

struct TStrokeTiming {
  int64_t EnvelopeMs = 0;
  int64_t MergeMs = 0;
  int64_t TotalMs = 0;
  // "Envelope=%dms  Merge=%dms  Total=%dms".
  std::string Summary() const;
};

class TStrokeDebugSnapshot {
public:
  TStrokeDebugSnapshot() = default;
  TStrokeDebugSnapshot(const TStrokeDebugSnapshot&) = delete;
  TStrokeDebugSnapshot& operator=(const TStrokeDebugSnapshot&) = delete;

  std::unique_ptr<merge::TMergeDebugSnapshot> FMergeSnapshot;  // null when the merge was skipped
  std::unique_ptr<merge::TContourList> FBypassRebuilt;         // only when the merge was skipped
  merge::TContourList Source;                                  // a copy of the input contour
  merge::TContourList Envelope;                                // the envelope's contours
  // The merge snapshot's prepared, raw and rebuilt lists, or null, null and
  // FBypassRebuilt when the merge was skipped. Rebuilt is the result.
  const merge::TContourList* Prepared = nullptr;
  const merge::TContourList* Raw = nullptr;
  const merge::TContourList* Rebuilt = nullptr;
  merge::TContourList Reference;  // left empty here
  TStrokeAttrs Attrs;
  TStrokeTiming Timing;
};

// aAttrs must be resolved (Height and MiterLimit positive). Raises what the
// merge raises (FontException for coordinates out of its range).
std::unique_ptr<TStrokeDebugSnapshot> RunStrokePipeline(const merge::TContour& aContour, const TStrokeAttrs& aAttrs);

}  // namespace vc
