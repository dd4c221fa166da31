/*
 * Forwards the glyph window's editing actions to the document commands, filling in the arguments
 * that the window does not choose, such as the layer target or a join margin. Nearly every method
 * gets its command object from Sync() and passes its own arguments on; the clipboard import
 * instead calls ApplyWindowSelection itself and goes through fCommands. ApplyWindowSelection
 * writes the window's glyph and layer into the selection held by the font manager, which is shared
 * state outside this class. The wrappers do no checks of their own, so ranges and empty names are
 * left to the caller or the command.
 */
#include "editor/glyph_selection_helper_base.h"

#include "document/true_type_font_manager.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "variation/variation_metrics.h"

namespace vc {

using ST = TSelectionTarget;

// Both arguments are held by reference, so the font manager and the command object must outlive
// this helper.
TGlyphSelectionHelper::TGlyphSelectionHelper(TTrueTypeFontManager& aFontManager, IGlyphEditCommands& aCommands)
    : fFontManager(aFontManager), fCommands(aCommands) {}

// Makes the window's glyph the only selected one in the font manager. The result tells whether
// there is a glyph to act on.
bool TGlyphSelectionHelper::ApplyWindowSelection() {
  // Clearing comes before the test for a glyph, so a window without one leaves the list empty
  // rather than keeping an earlier selection that a command could pick up.
  fFontManager.SelectedGlyphList().Clear();
  if (!fGlyph) return false;
  // Without a layer instance of its own, the window leaves the manager's selected layer instance
  // as it was.
  if (fBaseLayerInstance) fFontManager.SelectedLayerInstance().Assign(*fBaseLayerInstance);
  fFontManager.SelectedGlyphList().SetSelected(fGlyph->GlyphIndex(), true);
  return true;
}

// The property command takes its value as text, so the bearing is rounded to a whole unit first.
// Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
std::string TGlyphSelectionHelper::SideBearingText(double aValue) { return std::to_string(RoundToInt(aValue)); }

void TGlyphSelectionHelper::ActionAutoSideBearings() { Sync().ActionOutlineAutoSideBearings(); }
// The layer target is fixed here, not offered to the caller. Conversion, flattening, decomposing,
// emptying, contour operations and adding contours use stAllLayers.
void TGlyphSelectionHelper::ActionConvertCurves(TBezierCurve aConvertTo) {
  Sync().ActionConvertCurves(aConvertTo, ST::stAllLayers);
}
void TGlyphSelectionHelper::ActionFlattenOutlines() { Sync().ActionFlattenOutlines(ST::stAllLayers); }
void TGlyphSelectionHelper::ActionGlyphDecompose() { Sync().ActionGlyphDecompose(ST::stAllLayers); }
void TGlyphSelectionHelper::ActionDecomposePathDecorations() {
  Sync().ActionDecomposePathDecorations(ST::stAllLayers);
}
void TGlyphSelectionHelper::ActionGlyphMakeEmpty() { Sync().ActionGlyphMakeEmpty(ST::stAllLayers); }
void TGlyphSelectionHelper::ContoursOperation(TMSIOperation aOperation) {
  Sync().ContoursOperation(aOperation, ST::stAllLayers);
}
void TGlyphSelectionHelper::ActionOutlineAddContours(const std::string& aUndoRedoText,
                                                     TOutlineContours& aOutlineContours, bool aFixContourDirection) {
  // The literal false sits just before aFixContourDirection. Both are bool, so swapping them would
  // compile unnoticed. The contours travel by non-const reference, so the command is able to
  // change the caller's object.
  Sync().ActionOutlineAddContours(aUndoRedoText, aOutlineContours, false, aFixContourDirection, ST::stAllLayers);
}
// The background, mask, stroke and paste actions name stActiveLayer, unlike the group above.
// Changing the target here changes it for every caller of the method.
void TGlyphSelectionHelper::ActionOutlineAddToBackground() { Sync().ActionOutlineAddToBackground(ST::stActiveLayer); }
void TGlyphSelectionHelper::ActionOutlineClearBackground() { Sync().ActionOutlineClearBackground(ST::stActiveLayer); }
void TGlyphSelectionHelper::ActionOutlineSetAsBackground() { Sync().ActionOutlineSetAsBackground(ST::stActiveLayer); }
void TGlyphSelectionHelper::ActionOutlineSwapWithBackground() {
  Sync().ActionOutlineSwapWithBackground(ST::stActiveLayer);
}
void TGlyphSelectionHelper::ActionOutlineToggleMask() { Sync().ActionOutlineToggleMask(ST::stActiveLayer); }
void TGlyphSelectionHelper::ActionOutlineToggleStroke() { Sync().ActionOutlineToggleStroke(ST::stActiveLayer); }
void TGlyphSelectionHelper::PasteContours() { Sync().PasteSelectedContoursToGlyphLayer(ST::stActiveLayer); }
// From here to the end no call passes a layer target.
void TGlyphSelectionHelper::ChangeDirectionSelectedContours() { Sync().ActionOutlineContoursDirection(); }
void TGlyphSelectionHelper::Colorize() { Sync().ActionGlyphColorize(); }
void TGlyphSelectionHelper::ColrToSvg() { Sync().ActionGlyphCOLRtoSVG(); }
void TGlyphSelectionHelper::Decolorize() { Sync().ActionGlyphDecolorize(); }
// Despite the word copy, this calls the duplicate command with an offset; CopySelectedContours is
// a separate action.
void TGlyphSelectionHelper::GlyphCopySelectedElements(double aDiffX, double aDiffY) {
  Sync().GlyphDuplicateSelectedElements(aDiffX, aDiffY);
}
void TGlyphSelectionHelper::GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions) {
  // A plain move passes a join margin of 0 and leaves the caller's action set as it is.
  Sync().GlyphMoveSelectedPoints(aDiffX, aDiffY, aActions, 0.0);
}
void TGlyphSelectionHelper::GlyphMoveSelectedPointsAndJoin(double aDiffX, double aDiffY, TPointActions aActions,
                                                           double aJoinMarginUnits) {
  // aActions is a by-value copy, so adding paJoin does not alter the caller's set. Callers need
  // not include it themselves.
  aActions.Include(TPointAction::paJoin);
  Sync().GlyphMoveSelectedPoints(aDiffX, aDiffY, aActions, aJoinMarginUnits);
}
bool TGlyphSelectionHelper::ImportFromFiles(const std::vector<std::string>& aFileNames) {
  // Both trailing options are fixed to false. The command's result is returned, so the caller can
  // tell whether the import succeeded.
  return Sync().ActionOutlineImportFromFiles(aFileNames, false, false);
}
void TGlyphSelectionHelper::ImportGlyphOutlineFromClipBoard() {
  // The selection has to be written before the command runs, and without a glyph the command is
  // not called at all.
  if (ApplyWindowSelection()) fCommands.ImportGlyphOutlineFromClipBoard();
}
void TGlyphSelectionHelper::SegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd,
                                        float aMargin) {
  // Widening the margin from float to double is exact, so the command gets the same value.
  Sync().SegmentMove(aPosStart, aPosEnd, static_cast<double>(aMargin));
}
void TGlyphSelectionHelper::SplitContourSegmentAtPos(const TCoordinatePoint& aPos, float aMargin) {
  Sync().SplitContourSegmentAtPos(aPos, static_cast<double>(aMargin));
}
// The four side bearing setters share one property command and differ only in the property they
// name. A new one should also go through SideBearingText, so that the text keeps the same form.
void TGlyphSelectionHelper::OutlineMetricsLSB(double aValue) {
  Sync().ActionLayerPropertyChange(TGlyphProperty::gpLSB, SideBearingText(aValue));
}
void TGlyphSelectionHelper::OutlineMetricsRSB(double aValue) {
  Sync().ActionLayerPropertyChange(TGlyphProperty::gpRSB, SideBearingText(aValue));
}
void TGlyphSelectionHelper::OutlineMetricsTSB(double aValue) {
  Sync().ActionLayerPropertyChange(TGlyphProperty::gpTSB, SideBearingText(aValue));
}
void TGlyphSelectionHelper::OutlineMetricsBSB(double aValue) {
  Sync().ActionLayerPropertyChange(TGlyphProperty::gpBSB, SideBearingText(aValue));
}

void TGlyphSelectionHelper::ActionContourBreakAtSelectedPoint() { Sync().ActionContourBreakAtSelectedPoint(); }
void TGlyphSelectionHelper::ActionDecomposeComponents() { Sync().ActionDecomposeComponents(); }
void TGlyphSelectionHelper::ActionDecomposeMask() { Sync().ActionDecomposeMask(); }
void TGlyphSelectionHelper::ActionDecomposeStroke() { Sync().ActionDecomposeStroke(); }
void TGlyphSelectionHelper::ActionDecomposeCorner(int32_t aContourIndex, int32_t aNodeIndex) {
  // Both indices are int32_t and go on unchecked, contour first and node second.
  Sync().ActionDecomposeCorner(aContourIndex, aNodeIndex);
}
void TGlyphSelectionHelper::ActionOutlineElementsOrder(TOrderAction aOrderAction) {
  Sync().ActionOutlineElementsOrder(aOrderAction);
}
void TGlyphSelectionHelper::ActionOutlineElementsAlign(TAlignAction aAlignAction) {
  Sync().ActionOutlineElementsAlign(aAlignAction);
}
void TGlyphSelectionHelper::ActionOutlineElementsDistribute(TDistributeAction aDistributeAction) {
  Sync().ActionOutlineElementsDistribute(aDistributeAction);
}
void TGlyphSelectionHelper::ActionOutlinePointsAlign(TAlignAction aAlignAction) {
  Sync().ActionOutlinePointsAlign(aAlignAction);
}
void TGlyphSelectionHelper::ActionOutlinePointsDistribute(TDistributeAction aDistributeAction) {
  Sync().ActionOutlinePointsDistribute(aDistributeAction);
}
void TGlyphSelectionHelper::AddContoursToGlyphEx(TGlyphLayerNew* aLayerMasterSrc, const std::string& aTitle) {
  Sync().AddContoursToGlyphEx(aLayerMasterSrc, aTitle);
}
void TGlyphSelectionHelper::AddOverlap() { Sync().AddOverlap(); }
void TGlyphSelectionHelper::AddSelectedPoints() { Sync().AddSelectedPoints(); }
void TGlyphSelectionHelper::ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX,
                                               double aValueY, bool aOnCurve) {
  // The three update flags come before the values they govern, and aOnCurve comes last. Several
  // neighbours share a type, so a wrong order would still compile.
  Sync().ApplyPointPosition(aUpdateX, aUpdateY, aUpdateCurve, aValueX, aValueY, aOnCurve);
}
void TGlyphSelectionHelper::CompleteComposites(TCompleteCompositesAction aAction) {
  Sync().CompleteComposites(aAction);
}
void TGlyphSelectionHelper::CompositesAutoAttach(bool aActivate) { Sync().CompositesAutoAttach(aActivate); }
void TGlyphSelectionHelper::CopySelectedContours() { Sync().CopySelectedContours(); }
void TGlyphSelectionHelper::CustomFormula() { Sync().CustomFormula(); }
void TGlyphSelectionHelper::CutSelectedContours() { Sync().CutSelectedContours(); }
void TGlyphSelectionHelper::DeleteSelectedElements() { Sync().DeleteSelectedElements(); }
void TGlyphSelectionHelper::DeleteSelectedPoints(bool aSmart) { Sync().DeleteSelectedPoints(aSmart); }
void TGlyphSelectionHelper::ExtendCorner() { Sync().ExtendCorner(); }
void TGlyphSelectionHelper::GlyphMoveSelectedElements(double aDiffX, double aDiffY) {
  Sync().GlyphMoveSelectedElements(aDiffX, aDiffY);
}
void TGlyphSelectionHelper::GlyphSelectedPointsChangeCurveKind(bool aCurveKind) {
  Sync().GlyphSelectedPointsChangeCurveKind(aCurveKind);
}
// The title and matrix match what TransformCommandFor and TransformMatrix produce. The Points flag
// of that command decides between this method and the point version below; SelectAllFirst is not
// handled here, so the caller has to act on it beforehand.
void TGlyphSelectionHelper::GlyphTransformSelectedElements(const std::string& aTitle, TCM aMatrix) {
  Sync().GlyphTransformSelectedElements(aTitle, aMatrix);
}
void TGlyphSelectionHelper::GlyphTransformSelectedPoints(const std::string& aTitle, TCM aMatrix) {
  Sync().GlyphTransformSelectedPoints(aTitle, aMatrix);
}
void TGlyphSelectionHelper::ImportImage() { Sync().ImportImage(); }
void TGlyphSelectionHelper::JoinContours() { Sync().JoinContours(); }
void TGlyphSelectionHelper::KnifeOperation(const TCoordinatePoint& aPointStart, const TCoordinatePoint& aPointEnd) {
  Sync().KnifeOperation(aPointStart, aPointEnd);
}
void TGlyphSelectionHelper::OptimizeContours() { Sync().OptimizeContours(); }
void TGlyphSelectionHelper::PasteSelectedGlyphsToGlyph(bool aAsColorMembers) {
  Sync().PasteSelectedGlyphsToGlyph(aAsColorMembers);
}
void TGlyphSelectionHelper::SaveSVG() { Sync().SaveSVG(); }
void TGlyphSelectionHelper::SetFirstPoint() { Sync().SetFirstPoint(); }
void TGlyphSelectionHelper::ShowAddCompositeGlyphMember() { Sync().ShowAddCompositeGlyphMember(); }
void TGlyphSelectionHelper::ShowReplaceCompositeGlyphMember() { Sync().ShowReplaceCompositeGlyphMember(); }
void TGlyphSelectionHelper::SplitContours() { Sync().SplitContours(); }
void TGlyphSelectionHelper::SplitSelfIntersectingContours() { Sync().SplitSelfIntersectingContours(); }
void TGlyphSelectionHelper::ToggleOpenContours() { Sync().ToggleOpenContours(); }
void TGlyphSelectionHelper::Transform() { Sync().Transform(); }
void TGlyphSelectionHelper::ActionTurnIntoComponent(const std::string& aGlyphName) {
  // The name is passed on as given, with no test here for an empty or already used one.
  Sync().ActionTurnIntoComponent(aGlyphName);
}

}  // namespace vc
