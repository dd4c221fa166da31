/*
 * Applies one boolean operation to the closed paths of an element list. The contours are gathered
 * as borrowed pointers, converted on copies when curve kinds are mixed, then run through the merge
 * pipeline one kind at a time, with the results collected as copies. The element list is changed
 * only at the very end, after every early return, so the deletions and the append form one closing
 * block.
 */
#include "tools/merge/qm_merge_vl_operation.h"

#include <memory>
#include <vector>

#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "tools/merge/qm_merge_pipeline.h"
#include "tools/merge/qm_merge_vl_adapter.h"

namespace vc::merge {

namespace {

TMergeOperation MSIOperationToMerge(TMSIOperation aOperation) {
  switch (aOperation) {
    case TMSIOperation::opIntersection:
      return TMergeOperation::moIntersection;
    case TMSIOperation::opExclusion:
      return TMergeOperation::moXor;
    case TMSIOperation::opSubtraction:
      return TMergeOperation::moDifference;
    default:
      return TMergeOperation::moUnion;
  }
}

bool HasKind(const TOutlineContours& aContours, TBezierCurve aKind) {
  for (int32_t i = 0; i < aContours.Count(); ++i)
    if (aContours[i]->BezierCurve() == aKind) return true;
  return false;
}

// Owning copies of the contours of aSource, appended to aCopies and listed in aTarget.
void CopyContours(const TOutlineContours& aSource, TOutlineContours& aCopies, TOutlineContours& aTarget) {
  for (int32_t i = 0; i < aSource.Count(); ++i) aTarget.Add(aCopies.AddDuplicateFrom(*aSource[i]));
}

}  // namespace

void MergeSelectedElements(TOutlineElements& aElements, const TElementSelection& aSelection,
                           TMSIOperation aOperation, int32_t aTimeLimit) {
  (void)aTimeLimit;
  const int32_t count = aElements.Count();
  std::vector<bool> selected(static_cast<size_t>(count), false);
  for (int32_t i = 0; i < count; ++i) selected[static_cast<size_t>(i)] = aSelection.SelectionExists(i);

  const bool unite = aOperation == TMSIOperation::opUnion;
  // These lists borrow the elements' own contours, so no element may be deleted before the results
  // have been copied.
  TOutlineContours subject(false), clip(false);
  if (unite) {
    CollectClosedPathContours(aElements, selected, true, subject);
  } else {
    CollectClosedPathContours(aElements, selected, false, subject);
    CollectClosedPathContours(aElements, selected, true, clip);
  }
  if (subject.Count() == 0) return;

  TMergeOptions options = TMergeOptions::Default();
  options.Operation = MSIOperationToMerge(aOperation);
  options.FillRule = TMergeFillRule::mfrNonZero;

  // Both kinds together: all are merged as cubic, from copies, so that a
  // failing or empty merge leaves every element as it was.
  TOutlineContours copies;
  TOutlineContours convertedSubject(false), convertedClip(false);
  TOutlineContours* subj = &subject;
  TOutlineContours* clp = &clip;
  const bool quadratic = HasKind(subject, TBezierCurve::bcQuadraticTTF) || HasKind(clip, TBezierCurve::bcQuadraticTTF);
  const bool cubic = HasKind(subject, TBezierCurve::bcCubicCFF) || HasKind(clip, TBezierCurve::bcCubicCFF);
  if (quadratic && cubic) {
    CopyContours(subject, copies, convertedSubject);
    CopyContours(clip, copies, convertedClip);
    // Both converted lists point into copies, so this one call converts subject and clip together.
    copies.SetAllBezierCurves(TBezierCurve::bcCubicCFF, 1.0);
    subj = &convertedSubject;
    clp = &convertedClip;
  }

  TOutlineContours result;
  bool clipTookPart = false;
  for (TBezierCurve kind : {TBezierCurve::bcQuadraticTTF, TBezierCurve::bcCubicCFF}) {
    TOutlineContours s(false), c(false);
    FilterContoursByCurveKind(*subj, kind, s);
    FilterContoursByCurveKind(*clp, kind, c);
    if (s.Count() == 0) continue;
    std::unique_ptr<TImpliedPointSet> implied;
    if (kind == TBezierCurve::bcQuadraticTTF) implied = std::make_unique<TImpliedPointSet>();
    const TContourList ms = OutlineContoursToMerge(s, 0, implied.get(), kind);
    // Clip Ids continue after the subject's: three subject contours take 0 to 2 and the clip
    // starts at 3, even when a subject contour was left out. Both calls add to the same implied
    // point set.
    const TContourList mc = OutlineContoursToMerge(c, s.Count(), implied.get(), kind);
    const TContourRefs subjectRefs = ContourRefs(ms), clipRefs = ContourRefs(mc);
    const std::unique_ptr<TMergeDebugSnapshot> snapshot = RunMergePipeline(subjectRefs, &clipRefs, options);
    // Remembered before the empty check, so that an empty result with usable clip contours still
    // counts as an answer.
    if (!FilterMergeableContours(clipRefs).empty()) clipTookPart = true;
    if (snapshot->RebuiltContours.empty()) continue;
    std::unique_ptr<TOutlineContours> converted = MergeContoursToOutline(snapshot->RebuiltContours, kind, implied.get());
    // converted owns its contours and ends with this pass, so the result needs duplicates.
    for (int32_t i = 0; i < converted->Count(); ++i) result.AddDuplicateFrom(*(*converted)[i]);
  }
  if (result.Count() == 0 && !clipTookPart) return;

  // Going backwards keeps i in step with selected, which describes the list before any deletion.
  for (int32_t i = count - 1; i >= 0; --i) {
    const auto* path = dynamic_cast<const TOutlinePath*>(aElements[i]);
    if (path == nullptr || !path->Contour().Closed()) continue;
    // A union consumes just its selected paths; the other operations consume subject and clip,
    // which together are all the closed paths.
    if (unite && !selected[static_cast<size_t>(i)]) continue;
    aElements.Delete(i);
  }
  aElements.AddContours(result);
}

}  // namespace vc::merge
