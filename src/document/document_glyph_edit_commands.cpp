/*
 * Passes glyph editing commands on to the font document behind fDocument, so callers can work
 * against this class and not the document itself. The one-line methods hand their arguments over
 * in the order received, and they check nothing, keep nothing and catch nothing: preconditions are
 * the document's matter, and an exception it raises reaches the caller unchanged.
 * SelectCompositeGlyphMembers does work of its own, as it lets the document fill a list of glyph
 * indexes and turns that list into glyph containers. A small helper beside them reports an
 * unavailable command by raising a translated message.
 */
#include "document/document_glyph_edit_commands.h"

#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"

namespace vc {

const TSnippetRec GlyphCommandNotAvailableYet{"GlyphCommands.NotAvailableYet", "This command is not available yet."};

// The text is translated when the error is raised, not at program start, so it follows the
// language in force at that moment. Unlike ReportFormNotAvailable, which shows a dialog and
// returns, this reports through an exception, so the steps a caller has after it are skipped.
void RaiseGlyphCommandNotAvailable() { RaiseFontException(TranslateSnippet(GlyphCommandNotAvailableYet)); }

using C = TDocumentGlyphEditCommands;

// One row per command, in the interface's order: the document's command, or
// RaiseGlyphCommandNotAvailable() while the document has none.
// clang-format off
void C::ActionOutlineAutoSideBearings() { fDocument.ActionOutlineAutoSideBearings(); }
// The fDocument prefix matters in each of these rows: the methods carry the same names on both
// sides, so a call without it would still compile but call itself without end. aTarget is passed
// through as given; no row narrows it or replaces it with a default.
void C::ActionConvertCurves(TBezierCurve aConvertTo, TSelectionTarget aTarget) { fDocument.ActionConvertCurves(aConvertTo, aTarget); }
void C::ActionFlattenOutlines(TSelectionTarget aTarget) { fDocument.ActionFlattenOutlines(aTarget); }
void C::ActionGlyphDecompose(TSelectionTarget aTarget) { fDocument.ActionGlyphDecompose(aTarget); }
void C::ActionDecomposePathDecorations(TSelectionTarget aTarget) { fDocument.ActionDecomposePathDecorations(aTarget); }
void C::ActionGlyphMakeEmpty(TSelectionTarget aTarget) { fDocument.ActionGlyphMakeEmpty(aTarget); }
void C::ContoursOperation(TMSIOperation aOperation, TSelectionTarget aTarget) { fDocument.ContoursOperation(aOperation, aTarget); }
// The contours go on by reference, so the document works on the caller's own object and any change
// it makes there is seen by the caller. The two flags are both bool: swapping them would compile
// without complaint, so keep exchange transform before contour direction.
void C::ActionOutlineAddContours(const std::string& aUndoRedoText, TOutlineContours& aOutlineContours, bool aPerformExchangeTransform, bool aFixContourDirection, TSelectionTarget aTarget) { fDocument.ActionOutlineAddContours(aUndoRedoText, aOutlineContours, aPerformExchangeTransform, aFixContourDirection, aTarget); }
// The layer pointer is passed on without a null test, and nothing here takes ownership of it.
void C::AddContoursToGlyphEx(TGlyphLayerNew* aLayerMasterSrc, const std::string& aTitle) { fDocument.AddContoursToGlyphEx(aLayerMasterSrc, aTitle); }
void C::ActionOutlineAddToBackground(TSelectionTarget aTarget) { fDocument.ActionOutlineAddToBackground(aTarget); }
void C::ActionOutlineClearBackground(TSelectionTarget aTarget) { fDocument.ActionOutlineClearBackground(aTarget); }
void C::ActionOutlineSetAsBackground(TSelectionTarget aTarget) { fDocument.ActionOutlineSetAsBackground(aTarget); }
void C::ActionOutlineSwapWithBackground(TSelectionTarget aTarget) { fDocument.ActionOutlineSwapWithBackground(aTarget); }
void C::ActionOutlineToggleMask(TSelectionTarget aTarget) { fDocument.ActionOutlineToggleMask(aTarget); }
void C::ActionOutlineToggleStroke(TSelectionTarget aTarget) { fDocument.ActionOutlineToggleStroke(aTarget); }
void C::PasteSelectedContoursToGlyphLayer(TSelectionTarget aTarget) { fDocument.PasteSelectedContoursToGlyphLayer(aTarget); }
void C::CopySelectedContours() { fDocument.CopySelectedContours(); }
void C::CutSelectedContours() { fDocument.CutSelectedContours(); }
void C::ActionOutlineContoursDirection() { fDocument.ActionOutlineContoursDirection(); }
// Both offsets are doubles, so the compiler can't catch a swap; X comes before Y here as in the
// other move commands. Moving by 10 across and 0 up arrives as 10, 0.
void C::GlyphDuplicateSelectedElements(double aDiffX, double aDiffY) { fDocument.GlyphDuplicateSelectedElements(aDiffX, aDiffY); }
void C::GlyphMoveSelectedElements(double aDiffX, double aDiffY) { fDocument.GlyphMoveSelectedElements(aDiffX, aDiffY); }
void C::GlyphTransformSelectedElements(const std::string& aTitle, TCM aMatrix) { fDocument.GlyphTransformSelectedElements(aTitle, aMatrix); }
void C::DeleteSelectedElements() { fDocument.DeleteSelectedElements(); }
void C::ActionOutlineElementsOrder(TOrderAction aOrderAction) { fDocument.ActionOutlineElementsOrder(aOrderAction); }
void C::ActionOutlineElementsAlign(TAlignAction aAlignAction) { fDocument.ActionOutlineElementsAlign(aAlignAction); }
void C::ActionOutlineElementsDistribute(TDistributeAction aDistributeAction) { fDocument.ActionOutlineElementsDistribute(aDistributeAction); }
void C::ActionDecomposeComponents() { fDocument.ActionDecomposeComponents(); }
void C::ActionDecomposeMask() { fDocument.ActionDecomposeMask(); }
void C::ActionDecomposeStroke() { fDocument.ActionDecomposeStroke(); }
// Contour index first, then the node index; both are int32_t, and neither is checked against the
// glyph here.
void C::ActionDecomposeCorner(int32_t aContourIndex, int32_t aNodeIndex) { fDocument.ActionDecomposeCorner(aContourIndex, aNodeIndex); }
void C::ActionTurnIntoComponent(const std::string& aGlyphName) { fDocument.ActionTurnIntoComponent(aGlyphName); }
void C::JoinContours() { fDocument.JoinContours(); }
void C::SplitContours() { fDocument.SplitContours(); }
void C::SplitSelfIntersectingContours() { fDocument.SplitSelfIntersectingContours(); }
void C::ToggleOpenContours() { fDocument.ToggleOpenContours(); }
void C::OptimizeContours() { fDocument.OptimizeContours(); }
void C::AddOverlap() { fDocument.AddOverlap(); }
void C::ExtendCorner() { fDocument.ExtendCorner(); }
// The two points share one type, so only their position in the call tells start from end.
void C::KnifeOperation(const TCoordinatePoint& aPointStart, const TCoordinatePoint& aPointEnd) { fDocument.KnifeOperation(aPointStart, aPointEnd); }
void C::SegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, double aMargin) { fDocument.SegmentMove(aPosStart, aPosEnd, aMargin); }
void C::SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin) { fDocument.SplitContourSegmentAtPos(aPos, aMargin); }
void C::GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions, double aJoinMarginUnits) { fDocument.GlyphMoveSelectedPoints(aDiffX, aDiffY, aActions, aJoinMarginUnits); }
void C::GlyphTransformSelectedPoints(const std::string& aTitle, TCM aMatrix) { fDocument.GlyphTransformSelectedPoints(aTitle, aMatrix); }
void C::GlyphSelectedPointsChangeCurveKind(bool aCurveKind) { fDocument.GlyphSelectedPointsChangeCurveKind(aCurveKind); }
void C::DeleteSelectedPoints(bool aSmart) { fDocument.DeleteSelectedPoints(aSmart); }
void C::AddSelectedPoints() { fDocument.AddSelectedPoints(); }
void C::ActionContourBreakAtSelectedPoint() { fDocument.ActionContourBreakAtSelectedPoint(); }
void C::ActionOutlinePointsAlign(TAlignAction aAlignAction) { fDocument.ActionOutlinePointsAlign(aAlignAction); }
void C::ActionOutlinePointsDistribute(TDistributeAction aDistributeAction) { fDocument.ActionOutlinePointsDistribute(aDistributeAction); }
// Bool and double convert to each other silently, so a misplaced argument here would still
// compile. The values travel whether or not their flag is set: with aUpdateX true, aUpdateY false,
// aValueX 120 and aValueY 0, the document receives the 0 as well, and the flag is what tells it
// apart from a wanted 0.
void C::ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX, double aValueY, bool aOnCurve) { fDocument.ApplyPointPosition(aUpdateX, aUpdateY, aUpdateCurve, aValueX, aValueY, aOnCurve); }
void C::SetFirstPoint() { fDocument.SetFirstPoint(); }
void C::CompleteComposites(TCompleteCompositesAction aAction) { fDocument.CompleteComposites(aAction); }
void C::CompositesAutoAttach(bool aActivate) { fDocument.CompositesAutoAttach(aActivate); }
void C::ShowAddCompositeGlyphMember() { fDocument.ShowAddCompositeGlyphMember(); }
void C::ShowReplaceCompositeGlyphMember() { fDocument.ShowReplaceCompositeGlyphMember(); }
void C::PasteSelectedGlyphsToGlyph(bool aAsColorMembers) { fDocument.PasteSelectedGlyphsToGlyph(aAsColorMembers); }
void C::ActionGlyphColorize() { fDocument.ActionGlyphColorize(); }
void C::ActionGlyphCOLRtoSVG() { fDocument.ActionGlyphCOLRtoSVG(); }
void C::ActionGlyphDecolorize() { fDocument.ActionGlyphDecolorize(); }
void C::ColorGlyphOrder(int32_t aGlyphIndex, TOrderAction aOrderAction) { fDocument.ColorGlyphOrder(aGlyphIndex, aOrderAction); }
void C::ColorSVGLoadFromFilePerform(int32_t aGlyphIndex, const std::string& aFileName) { fDocument.ColorSVGLoadFromFilePerform(aGlyphIndex, aFileName); }
void C::ImportGlyphColorFromClipBoard(int32_t aGlyphIndex) { fDocument.ImportGlyphColorFromClipBoard(aGlyphIndex); }
void C::ActionLayerPropertyChange(TGlyphProperty aProperty, const std::string& aValue) { fDocument.ActionLayerPropertyChange(aProperty, aValue); }
// The only one-line forward with a result: the document's bool is returned as it is.
bool C::ActionOutlineImportFromFiles(const std::vector<std::string>& aFileNames, bool aOnePerLayer, bool aShowUI) { return fDocument.ActionOutlineImportFromFiles(aFileNames, aOnePerLayer, aShowUI); }
void C::ImportGlyphOutlineFromClipBoard() { fDocument.ImportGlyphOutlineFromClipBoard(); }
void C::CustomFormula() { fDocument.CustomFormula(); }
void C::ImportImage() { fDocument.ImportImage(); }
void C::SaveSVG() { fDocument.SaveSVG(); }
void C::Transform() { fDocument.Transform(); }
// clang-format on

std::vector<TGlyphContainer*> C::SelectCompositeGlyphMembers(TBaseLayerInstance& aLayerInstance,
                                                            TGlyphMemberFormStyle aFormStyle, int32_t aGlyphIndex) {
  TSelectedGlyphList picked;
  // The last two arguments are fixed, so callers of this method can't set them. No result of the
  // call is looked at; what it leaves in picked is all that counts, and a list left empty gives an
  // empty vector.
  fDocument.SelectCompositeGlyphMembers(aLayerInstance, picked, aFormStyle, aGlyphIndex, nullptr, {});
  std::vector<TGlyphContainer*> glyphs;
  // The list holds glyph indexes, which are resolved through the font container at once and in
  // list order: 5 then 12 gives Items(5), Items(12). The vector holds plain pointers, so it
  // doesn't keep the glyphs alive.
  for (int32_t i = 0; i < picked.Count(); ++i) glyphs.push_back(fDocument.FontContainer().Items(picked.Items(i)));
  return glyphs;
}

}  // namespace vc
