// The font document's editing commands that build one action each, and the
// glyph selection commands.

#include "document/font_actions_points.h"
#include "document/true_type_font_manager.h"
#include "document/typed_action.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"

namespace vc {
// ---------------------------------------------------------------------------
// Points

void TTrueTypeFontManager::ActionOutlineTransformPoints(const std::string& aTitle, const TCM& aMatrix) {
  // The caller's title becomes the action name, so one action type can appear under different
  // names. The target is the active layer, so a caller that needs other layers changed has to use
  // a different command.
  auto action = CreateTypedAction<TActionOutlineTransformPoints>(*this, TActionType::atOutlineTransformPoints,
                                                                 TSelectionTarget::stActiveLayer);
  action->SetName(aTitle);
  action->fMatrix = aMatrix;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::GlyphTransformSelectedPoints(const std::string& aTitle, TCM aMatrix) {
  ActionOutlineTransformPoints(aTitle, aMatrix);
}

// The meaning of aDiffX and aDiffY depends on aActions: they are stored as the action's offset,
// and ApplyPointPosition sends target coordinates through the same two parameters.
// aJoinMarginUnits is handed on unchanged.
void TTrueTypeFontManager::GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions,
                                                   double aJoinMarginUnits) {
  auto action = CreateTypedAction<TActionOutlineMovePoints>(*this, TActionType::atOutlineMovePoints,
                                                            TSelectionTarget::stActiveLayer);
  action->fActions = aActions;
  action->fOffset = {aDiffX, aDiffY};
  action->fJoinMargin = aJoinMarginUnits;
  PerformSelectionAction(*action);
}

// Reuses the move action with a zero offset, so that the single curve flag is the whole request.
// Unlike GlyphMoveSelectedPoints it targets all layers, which applies the change of point kind
// beyond the active one.
void TTrueTypeFontManager::GlyphSelectedPointsChangeCurveKind(bool aOnCurve) {
  auto action = CreateTypedAction<TActionOutlineMovePoints>(*this, TActionType::atOutlineMovePoints,
                                                            TSelectionTarget::stAllLayers);
  action->fActions = {aOnCurve ? TPointAction::paSetOnCurve : TPointAction::paSetOffCurve};
  action->fOffset = {0, 0};
  PerformSelectionAction(*action);
}

// Builds the flag set for ApplyPointPosition. paSet is present even when all three update flags
// are false, and aOnCurve counts only when aUpdateCurve is true. For example, (true, false, true,
// false) gives paSet, paSetPosX and paSetOffCurve.
TPointActions TTrueTypeFontManager::PointPositionActions(bool aUpdateX, bool aUpdateY, bool aUpdateCurve,
                                                         bool aOnCurve) {
  TPointActions actions{TPointAction::paSet};
  if (aUpdateX) actions.Include(TPointAction::paSetPosX);
  if (aUpdateY) actions.Include(TPointAction::paSetPosY);
  if (aUpdateCurve) actions.Include(aOnCurve ? TPointAction::paSetOnCurve : TPointAction::paSetOffCurve);
  return actions;
}

void TTrueTypeFontManager::ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX,
                                              double aValueY, bool aOnCurve) {
  // Both values are passed on even if only one axis is to be updated; the flags tell the action
  // which of them to use. With aUpdateX alone and values 120 and 50, the offset is {120, 50} but
  // only paSetPosX accompanies paSet. The join margin is 0.
  GlyphMoveSelectedPoints(aValueX, aValueY, PointPositionActions(aUpdateX, aUpdateY, aUpdateCurve, aOnCurve), 0);
}

// ---------------------------------------------------------------------------
// Glyph selection

void TTrueTypeFontManager::SelectComposites() {
  TFontContainer& font = *fFontContainer;
  TSelectedGlyphList& selection = *fSelectedGlyphList;
  // Clearing first makes this replace the selection instead of adding to it.
  selection.Clear();
  for (int32_t g = 0; g < font.Count(); ++g) {
    const TOutlineBase* main = font.Items(g)->MainOutline();
    // A glyph without a main outline is skipped, so it ends up unselected.
    if (main && main->GlyphType() == TGlyphType::gtComposite) selection.SetSelected(g, true);
  }
}

void TTrueTypeFontManager::InvertGlyphSelection() {
  TSelectedGlyphList& selection = *fSelectedGlyphList;
  // The old selection is copied into one flag per glyph before the list is cleared, because Clear
  // would otherwise discard what has to be inverted. With five glyphs and 1 and 3 selected, the
  // result is 0, 2 and 4.
  std::vector<bool> selected(static_cast<size_t>(fFontContainer->Count()), false);
  for (int32_t n = 0; n < selection.Count(); ++n) {
    const int32_t g = selection.Items(n);
    // An index outside the font is ignored, as it would write past the end of the flags. A
    // repeated index just sets the same flag again.
    if (g >= 0 && g < fFontContainer->Count()) selected[static_cast<size_t>(g)] = true;
  }
  selection.Clear();
  for (int32_t g = 0; g < fFontContainer->Count(); ++g)
    if (!selected[static_cast<size_t>(g)]) selection.SetSelected(g, true);
}

}  // namespace vc
