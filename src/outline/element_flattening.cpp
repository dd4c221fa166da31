/*
 * Turns an element list that mixes decorations, components, stroked paths and masks into plain
 * contours by editing the list it is given. Decorations go to a hook, components are decomposed,
 * strokes give way to their expansion, and masks are cut out of the closed contours before them by
 * a boolean merge. The steps build on each other, since a decomposition can bring in strokes and
 * masks, while the mask step does not cut components or open paths. Steps that rebuild the list
 * copy elements through scratch lists, so element pointers and indexes taken before such a step no
 * longer hold after it.
 */
#include "outline/element_flattening.h"

#include <algorithm>
#include <memory>

#include "fontdata/font_stream_helpers.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"

namespace vc {

namespace {

bool IsClosedPath(const TOutlineElement& aElement) {
  const TOutlinePath* path = aElement.AsPath();
  return path && path->Contour().Closed();
}

bool IsOpenPath(const TOutlineElement& aElement) {
  const TOutlinePath* path = aElement.AsPath();
  return path && !path->Contour().Closed();
}

// Subtracts nothing from every closed contour: the merge removes overlaps.
void MergeOverlaps(TOutlineElements& aElements, int32_t aTimeout, bool aSwallow) {
  TElementSelection none;
  try {
    MergeSelectedElements(aElements, none, TMSIOperation::opSubtraction, aTimeout);
  } catch (const EBooleanOperationsNotAvailable&) {
    throw;
  } catch (const Exception&) {
    if (!aSwallow) throw;
  }
}

// Cuts the pending masks out of the closed contours of aElements.
void ApplyPendingMasks(TOutlineElements& aElements, TOutlineElements& aPending, int32_t aTimeout, bool aSwallow) {
  if (aPending.Count() == 0) return;
  // Masks cut only what comes before them, so with nothing there they are used up without a merge.
  if (aElements.Count() == 0) {
    aPending.Clear();
    return;
  }
  // The mask copies start at this index. With two contours and one mask, first is 2 and the copy
  // at index 2 is the clip. A merge result of one contour ends the last loop at once, while a mask
  // still found at index 2 means that nothing was left.
  const int32_t first = aElements.Count();
  TElementSelection clip;
  for (const auto& mask : aPending) {
    CopyElementInto(aElements, *mask);
    clip.AddSelection(aElements.Count() - 1);
  }
  // Emptied before the merge, so a failing merge cannot have the same masks applied again to later
  // contours.
  aPending.Clear();
  try {
    MergeSelectedElements(aElements, clip, TMSIOperation::opSubtraction, aTimeout);
  } catch (const EBooleanOperationsNotAvailable&) {
    throw;
  } catch (const Exception&) {
    if (!aSwallow) throw;
    for (int32_t i = aElements.Count() - 1; i >= 0; --i)
      if (aElements[i]->AsPath() && aElements[i]->Mask()) aElements.Delete(i);
    return;
  }
  // A merge whose result is empty leaves the list as it was (the masks
  // covered everything before them); otherwise the list holds the result
  // alone, and no mask: the list here held no mask before the copies.
  for (int32_t i = first; i < aElements.Count(); ++i)
    if (aElements[i]->Mask()) {
      aElements.Clear();
      return;
    }
}

}  // namespace

void DecomposePathDecorations(const TBaseGlyphLayer& aHost, TOutlineElements& aElements,
                              TPathDecorations& aDecorations) {
  if (aDecorations.Count() == 0) return;
  const TPathDecorationHook& hook = PathDecorationHook();
  if (!hook.DecomposeLayer) throw FontException("Path decorations cannot be applied");
  hook.DecomposeLayer(aHost, aElements, aDecorations);
}

void TElementIndexMap::MapSelection(TElementSelection& aSelection) const {
  // Collected aside because the items being read belong to the selection refilled below. With
  // NewIndexes {0}, {1, 2}, {3}, selecting old 1 and 2 gives 1, 2 and 3.
  std::vector<int32_t> mapped;
  for (const TElementSelectionItem& item : aSelection.Items()) {
    if (item.ElementIndex < 0 || item.ElementIndex >= static_cast<int32_t>(NewIndexes.size())) continue;
    for (int32_t index : NewIndexes[static_cast<size_t>(item.ElementIndex)])
      if (std::find(mapped.begin(), mapped.end(), index) == mapped.end()) mapped.push_back(index);
  }
  aSelection.Clear();
  for (int32_t index : mapped) aSelection.AddSelection(index);
}

// Returns null, with nothing appended, for an element that is neither a path nor a component.
TOutlineElement* CopyElementInto(TOutlineElements& aDest, const TOutlineElement& aSource) {
  TOutlineElement* added = nullptr;
  if (const TOutlinePath* path = aSource.AsPath()) {
    TOutlinePath* p = aDest.AddPath(path->Contour().BezierCurve());
    p->Contour().Assign(path->Contour());
    added = p;
  } else if (const TOutlineComponent* component = aSource.AsComponent()) {
    TOutlineComponent* c = aDest.AddComponent();
    c->Component().AssignEx(component->Component());
    added = c;
  }
  if (added) {
    added->CopyAttributesFrom(aSource);
    added->Changed();
  }
  return added;
}

bool ExpandStrokesIn(TOutlineElements& aElements, const TElementSelection* aSelection, TElementIndexMap* aMap) {
  // An empty selection counts as no selection, so all stroked paths qualify then.
  const bool selective = aSelection && aSelection->Count() > 0;
  auto qualifies = [&](int32_t aIndex, TOutlinePath*& aPath) {
    return aElements.ElementAsPath(aIndex, aPath) && aPath->IsStroked() &&
           (!selective || aSelection->SelectionExists(aIndex));
  };
  // How many elements each old one turns into; 1 stands for those that stay, also for a path whose
  // expansion is empty.
  std::vector<int32_t> produced(static_cast<size_t>(aElements.Count()), 1);
  bool any = false;
  for (int32_t i = 0; i < aElements.Count() && !any; ++i) {
    TOutlinePath* path = nullptr;
    any = qualifies(i, path);
  }
  if (any) {
    // Runs from the back so that deletions and insertions move only elements already handled, and
    // i still matches the old indexes that aSelection and produced use.
    for (int32_t i = aElements.Count() - 1; i >= 0; --i) {
      TOutlinePath* path = nullptr;
      if (!qualifies(i, path)) continue;
      TOutlineContours* expanded = path->GetExpandedContours();
      if (!expanded || expanded->Count() == 0) continue;
      // Copies first: the expansion belongs to the path that goes.
      const bool mask = path->Mask();
      const TBezierCurve kind = path->Contour().BezierCurve();
      std::vector<std::unique_ptr<TContour>> copies;
      for (const TContour* source : *expanded) {
        auto copy = std::make_unique<TContour>(kind);
        copy->Assign(*source);
        if (copy->BezierCurve() != kind) copy->SetBezierCurve(kind, 0.5);
        copies.push_back(std::move(copy));
      }
      aElements.Delete(i);
      for (size_t k = 0; k < copies.size(); ++k) {
        TOutlinePath* inserted = aElements.InsertPath(i + static_cast<int32_t>(k), kind);
        inserted->Contour().Assign(*copies[k]);
        inserted->SetMask(mask);
        inserted->Changed();
      }
      produced[static_cast<size_t>(i)] = static_cast<int32_t>(copies.size());
    }
  }
  if (aMap) {
    aMap->NewIndexes.assign(produced.size(), {});
    // Counts of 1, 2 and 1 give the new indexes {0}, {1, 2} and {3}, numbered straight through.
    int32_t next = 0;
    for (size_t i = 0; i < produced.size(); ++i)
      for (int32_t k = 0; k < produced[i]; ++k) aMap->NewIndexes[i].push_back(next++);
  }
  return any;
}

bool DeleteStrokedPathsIn(TOutlineElements& aElements) {
  bool any = false;
  for (int32_t i = aElements.Count() - 1; i >= 0; --i) {
    TOutlinePath* path = nullptr;
    if (aElements.ElementAsPath(i, path) && path->IsStroked()) {
      aElements.Delete(i);
      any = true;
    }
  }
  return any;
}

bool DecomposeComponentsIn(TOutlineElements& aElements, const std::function<bool(const TOutlineElement&)>& aWhich) {
  bool any = false;
  // aWhich is asked here and again while rebuilding, so it must answer the same both times. When
  // it accepts nothing, the list is left untouched.
  for (const auto& e : aElements)
    if (e->AsComponent() && aWhich(*e)) any = true;
  if (!any) return false;
  TOutlineElements rebuilt(aElements.Parent());
  for (const auto& e : aElements) {
    if (e->AsComponent() && aWhich(*e))
      e->CopyDecomposed(rebuilt);
    else
      CopyElementInto(rebuilt, *e);
  }
  aElements.TakeOver(rebuilt);
  return true;
}

bool ApplyOrderBasedMaskSubtractionIn(TOutlineElements& aElements, int32_t aTimeout, bool aFlattenOverlapsAfter,
                                      bool aSwallow) {
  if (aElements.Count() == 0) return false;
  bool anyMask = false, anyAside = false;
  for (const auto& e : aElements) {
    anyMask = anyMask || e->Mask();
    anyAside = anyAside || e->AsComponent() || IsOpenPath(*e);
    if (anyMask && anyAside) break;
  }
  if (!anyMask && !aFlattenOverlapsAfter) return false;
  if (!anyMask && !anyAside) {
    MergeOverlaps(aElements, aTimeout, aSwallow);
    return true;
  }
  TOutlineElements working(aElements.Parent());
  // aElements is refilled from here on; an exception that passes out leaves it partly rebuilt.
  working.TakeOver(aElements);
  TOutlineElements pending(aElements.Parent()), openPaths(aElements.Parent()), components(aElements.Parent());
  for (const auto& e : working) {
    // Masks in a row are gathered and cut in one merge when the next other element comes: for
    // closed contours A, M1, M2, B both masks cut A, and B, added afterwards, stays whole.
    if (IsClosedPath(*e) && e->Mask()) {
      CopyElementInto(pending, *e);
      continue;
    }
    // An open path or a component sets off the waiting masks too; one that is itself a mask is
    // then dropped without cutting anything.
    ApplyPendingMasks(aElements, pending, aTimeout, aSwallow);
    if (IsClosedPath(*e))
      CopyElementInto(aElements, *e);
    else if (e->Mask())
      continue;
    else if (e->AsPath())
      CopyElementInto(openPaths, *e);
    else
      CopyElementInto(components, *e);
  }
  ApplyPendingMasks(aElements, pending, aTimeout, aSwallow);
  if (aFlattenOverlapsAfter && aElements.Count() > 0) MergeOverlaps(aElements, aTimeout, aSwallow);
  // Open paths and components come back uncut behind the closed contours, so their place in the
  // element order can change.
  for (const auto& e : openPaths) CopyElementInto(aElements, *e);
  for (const auto& e : components) CopyElementInto(aElements, *e);
  return true;
}

bool FlattenMasksIn(TOutlineElements& aElements, bool aSwallow) {
  bool anyMask = false;
  for (const auto& e : aElements) anyMask = anyMask || e->Mask();
  if (!anyMask) return false;
  // Mask components have to become paths first, since the subtraction drops a component that is a
  // mask.
  bool changed = DecomposeComponentsIn(aElements, [](const TOutlineElement& e) { return e.Mask(); });
  int32_t maskPaths = 0;
  for (const auto& e : aElements)
    if (e->AsPath() && e->Mask()) ++maskPaths;
  // Two mask paths give a timeout of 16000. The call stands left of the || so that an earlier
  // change cannot skip it.
  if (maskPaths > 0) changed = ApplyOrderBasedMaskSubtractionIn(aElements, maskPaths * 3000 + 10000, false, aSwallow) || changed;
  return changed;
}

bool NeedsFlattening(const TOutlineElements& aElements, const TPathDecorations* aDecorations) {
  if (aDecorations && aDecorations->Count() > 0) return true;
  for (const auto& e : aElements)
    if (e->Mask() || e->IsStroked() || e->AsComponent()) return true;
  return false;
}

}  // namespace vc
