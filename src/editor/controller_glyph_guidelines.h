#pragma once
// The project guideline changes that end a guideline drag in the glyph
// editor: a guideline pulled out of a ruler, a horizontal, vertical or
// diagonal guideline moved or copied (Ctrl) or dropped outside the canvas
// (deleted), and a guideline turned into a diagonal one (Shift).
//
// Guidelines are project settings without an undo step; the caller marks
// the project changed when these report a change.

#include "fontdata/font_data_types.h"

namespace vc {

class TDragData;
class TGuideline;
class TGuideLineSettings;

// The release of a started guideline mode (GM_GuidelineHorizontalStarted,
// GM_GuidelineVerticalStarted, GM_MoveGuidelineHorizontalStarted,
// GM_MoveGuidelineVerticalStarted, GM_MoveGuidelineDiagonalStarted,
// GM_MoveGuidelineDiagonalAngleStarted) with the drag's final (snapped)
// state. aGrabbed is the guideline the press took (the drag data's), null
// when the drag made a new one; a grabbed guideline that is no longer in
// the lists changes nothing. Added guidelines go at the drag end (moves:
// the grabbed one shifted by the drag's whole-unit difference; turning:
// through the rounded drag start and end). Other modes: nothing. True when
// the guidelines changed.
bool CommitGuidelineDrag(TGuideLineSettings& aSettings, TGlyphMode aMode, TGuideline* aGrabbed,
                         const TDragData& aDrag, bool aCtrl, bool aInsideCanvas);

}  // namespace vc
