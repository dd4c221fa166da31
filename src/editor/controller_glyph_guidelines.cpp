/*
 * Turns the release of a guideline drag into edits of the project's three guideline lists. Modes
 * that move or turn a guideline first look the grabbed one up and give up when it is no longer
 * listed; the old entry is then removed or kept, and a new one is built from the drag's units. The
 * result tells the caller whether a list changed.
 */
#include "editor/controller_glyph_guidelines.h"

#include "editor/glyphedit_common.h"
#include "model/guide_line_settings.h"

namespace vc {

namespace {

// Compares addresses, not positions, so two guidelines lying on the same spot stay distinct, and
// the pointer is never dereferenced. Gives -1 when nothing matches, null included.
template <class TList>
int32_t IndexIn(const TList& aList, const TGuideline* aGuideline) {
  for (int32_t i = 0; i < aList.Count(); ++i)
    if (&aList.Get(i) == aGuideline) return i;
  return -1;
}

// Whether aGuideline is one of the three lists' guidelines.
bool Listed(TGuideLineSettings& aSettings, const TGuideline* aGuideline) {
  return aGuideline && (IndexIn(aSettings.GuidelinesHorizontal(), aGuideline) >= 0 ||
                        IndexIn(aSettings.GuidelinesVertical(), aGuideline) >= 0 ||
                        IndexIn(aSettings.GuidelinesDiagonal(), aGuideline) >= 0);
}

// The lists are tried in turn, and the first one that reports a removal ends the search.
bool RemoveAnywhere(TGuideLineSettings& aSettings, const TGuideline* aGuideline) {
  return aSettings.GuidelinesHorizontal().Remove(aGuideline) || aSettings.GuidelinesVertical().Remove(aGuideline) ||
         aSettings.GuidelinesDiagonal().Remove(aGuideline);
}

TPoint Rounded(const TCoordinatePoint& aPoint) {
  return {static_cast<int32_t>(RoundToInt(aPoint.X)), static_cast<int32_t>(RoundToInt(aPoint.Y))};
}

}  // namespace

bool CommitGuidelineDrag(TGuideLineSettings& aSettings, TGlyphMode aMode, TGuideline* aGrabbed,
                         const TDragData& aDrag, bool aCtrl, bool aInsideCanvas) {
  using M = TGlyphMode;
  const TCoordinatePoint end = aDrag.PointEndUnits();
  switch (aMode) {
    case M::GM_GuidelineHorizontalStarted:
      return aInsideCanvas && aSettings.GuidelinesHorizontal().Add(end.Y) != nullptr;
    case M::GM_GuidelineVerticalStarted:
      return aInsideCanvas && aSettings.GuidelinesVertical().Add(end.X) != nullptr;
    case M::GM_MoveGuidelineHorizontalStarted:
    case M::GM_MoveGuidelineVerticalStarted: {
      const bool horizontal = aMode == M::GM_MoveGuidelineHorizontalStarted;
      if (!Listed(aSettings, aGrabbed)) return false;
      bool changed = false;
      // Ctrl keeps the grabbed guideline, which makes the move a copy. Without Ctrl it goes even
      // when the pointer is outside the canvas, and as nothing is added there, the drag deletes
      // it.
      if (!aCtrl) changed = RemoveAnywhere(aSettings, aGrabbed);
      if (aInsideCanvas && horizontal) changed |= aSettings.GuidelinesHorizontal().Add(end.Y) != nullptr;
      if (aInsideCanvas && !horizontal) changed |= aSettings.GuidelinesVertical().Add(end.X) != nullptr;
      return changed;
    }
    case M::GM_MoveGuidelineDiagonalStarted: {
      TGuidelinesDiagonal& diagonals = aSettings.GuidelinesDiagonal();
      const int32_t index = IndexIn(diagonals, aGrabbed);
      if (index < 0) return false;
      bool changed = false;
      // The copy is made before the removal below, since index counts the list with the grabbed
      // guideline still in it.
      if (aInsideCanvas)
        if (TGuidelineDiagonal* copy = diagonals.Duplicate(index)) {
          copy->Move(aDrag.DiffUnits().X, aDrag.DiffUnits().Y);
          diagonals.Changed();
          changed = true;
        }
      if (!aCtrl) changed |= diagonals.Remove(aGrabbed);
      return changed;
    }
    case M::GM_MoveGuidelineDiagonalAngleStarted: {
      if (!Listed(aSettings, aGrabbed)) return false;
      // The grabbed guideline may come from any of the lists, but its replacement is always
      // diagonal.
      RemoveAnywhere(aSettings, aGrabbed);
      aSettings.GuidelinesDiagonal().Add(Rounded(aDrag.PointStartUnits()), Rounded(end), 0,
                                         TGuideType::gtDiagonalPoints);
      return true;
    }
    default: return false;
  }
}

}  // namespace vc
