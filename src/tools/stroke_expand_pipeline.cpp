/*
 * Takes a contour through the envelope step and then the merge that removes overlaps, collecting
 * the intermediate contours and timings in one snapshot.
 */
#include "tools/stroke_expand_pipeline.h"

#include "runtime/threading_progressthread.h"
#include "runtime/utils_format.h"
#include "tools/stroke_expand_envelope.h"

namespace vc {

std::string TStrokeTiming::Summary() const {
  return Format("Envelope=%dms  Merge=%dms  Total=%dms", {EnvelopeMs, MergeMs, TotalMs});
}

std::unique_ptr<TStrokeDebugSnapshot> RunStrokePipeline(const merge::TContour& aContour, const TStrokeAttrs& aAttrs) {
  auto snapshot = std::make_unique<TStrokeDebugSnapshot>();
  snapshot->Attrs = aAttrs;
  snapshot->Source.push_back(aContour.Clone());
  TStopwatch total, step;
  total.Start();
  step.Start();
  snapshot->Envelope = BuildStrokeEnvelope(aContour, aAttrs);
  snapshot->Timing.EnvelopeMs = step.ElapsedMilliseconds();
  step.Restart();
  if (StrokeKeepOverlaps()) {
    // The clones leave Envelope intact. Rebuilt merely points into a list the snapshot owns, on
    // both paths, so it must not outlive the snapshot.
    snapshot->FBypassRebuilt = std::make_unique<merge::TContourList>();
    for (const auto& c : snapshot->Envelope) snapshot->FBypassRebuilt->push_back(c->Clone());
    snapshot->Rebuilt = snapshot->FBypassRebuilt.get();
  } else {
    merge::TMergeOptions options = merge::TMergeOptions::Default();
    options.FlattenTolerance = 0.25;
    // Under this rule areas the envelope covers twice in the same direction stay filled, while the
    // oppositely wound loops of a ring still leave its hole.
    options.FillRule = merge::TMergeFillRule::mfrNonZero;
    options.Operation = merge::TMergeOperation::moUnion;
    snapshot->FMergeSnapshot = merge::RunMergePipeline(merge::ContourRefs(snapshot->Envelope), nullptr, options);
    snapshot->Prepared = &snapshot->FMergeSnapshot->PreparedContours;
    snapshot->Raw = &snapshot->FMergeSnapshot->RawClipperContours;
    snapshot->Rebuilt = &snapshot->FMergeSnapshot->RebuiltContours;
  }
  // When overlaps are kept this measures the cloning.
  snapshot->Timing.MergeMs = step.ElapsedMilliseconds();
  total.Stop();
  snapshot->Timing.TotalMs = total.ElapsedMilliseconds();
  return snapshot;
}

}  // namespace vc
