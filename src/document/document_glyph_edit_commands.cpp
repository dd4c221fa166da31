#include "document/document_glyph_edit_commands.h"

#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"

namespace vc {

const TSnippetRec GlyphCommandNotAvailableYet{"GlyphCommands.NotAvailableYet", "This command is not available yet."};

void RaiseGlyphCommandNotAvailable() { RaiseFontException(TranslateSnippet(GlyphCommandNotAvailableYet)); }

namespace {
[[noreturn]] void NotYet() { RaiseGlyphCommandNotAvailable(); }
}  // namespace

using C = TDocumentGlyphEditCommands;

// One row per command, in the interface's order: the document's command, or
// NotYet() while the document has none.
// clang-format off
void C::ActionOutlineAutoSideBearings() { NotYet(); }
void C::ActionConvertCurves(TBezierCurve, TSelectionTarget) { NotYet(); }
void C::ActionFlattenOutlines(TSelectionTarget) { NotYet(); }
void C::ActionGlyphDecompose(TSelectionTarget) { NotYet(); }
void C::ActionDecomposePathDecorations(TSelectionTarget) { NotYet(); }
void C::ActionGlyphMakeEmpty(TSelectionTarget) { NotYet(); }
void C::ContoursOperation(TMSIOperation, TSelectionTarget) { NotYet(); }
void C::ActionOutlineAddContours(const std::string&, TOutlineContours&, bool, bool, TSelectionTarget) { NotYet(); }
void C::AddContoursToGlyphEx(TGlyphLayerNew*, const std::string&) { NotYet(); }
void C::ActionOutlineAddToBackground(TSelectionTarget) { NotYet(); }
void C::ActionOutlineClearBackground(TSelectionTarget) { NotYet(); }
void C::ActionOutlineSetAsBackground(TSelectionTarget) { NotYet(); }
void C::ActionOutlineSwapWithBackground(TSelectionTarget) { NotYet(); }
void C::ActionOutlineToggleMask(TSelectionTarget) { NotYet(); }
void C::ActionOutlineToggleStroke(TSelectionTarget) { NotYet(); }
void C::PasteSelectedContoursToGlyphLayer(TSelectionTarget) { NotYet(); }
void C::CopySelectedContours() { NotYet(); }
void C::CutSelectedContours() { NotYet(); }
void C::ActionOutlineContoursDirection() { NotYet(); }
void C::GlyphDuplicateSelectedElements(double, double) { NotYet(); }
void C::GlyphMoveSelectedElements(double, double) { NotYet(); }
void C::GlyphTransformSelectedElements(const std::string&, TCM) { NotYet(); }
void C::DeleteSelectedElements() { NotYet(); }
void C::ActionOutlineElementsOrder(TOrderAction) { NotYet(); }
void C::ActionOutlineElementsAlign(TAlignAction) { NotYet(); }
void C::ActionOutlineElementsDistribute(TDistributeAction) { NotYet(); }
void C::ActionDecomposeComponents() { NotYet(); }
void C::ActionDecomposeMask() { NotYet(); }
void C::ActionDecomposeStroke() { NotYet(); }
void C::ActionDecomposeCorner(int32_t, int32_t) { NotYet(); }
void C::ActionTurnIntoComponent(const std::string&) { NotYet(); }
void C::JoinContours() { NotYet(); }
void C::SplitContours() { NotYet(); }
void C::SplitSelfIntersectingContours() { NotYet(); }
void C::ToggleOpenContours() { NotYet(); }
void C::OptimizeContours() { NotYet(); }
void C::AddOverlap() { NotYet(); }
void C::ExtendCorner() { NotYet(); }
void C::KnifeOperation(const TCoordinatePoint&, const TCoordinatePoint&) { NotYet(); }
void C::SegmentMove(const TCoordinatePoint&, const TCoordinatePoint&, double) { NotYet(); }
void C::SplitContourSegmentAtPos(const TCoordinatePoint&, double) { NotYet(); }
void C::GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions, double aJoinMarginUnits) { fDocument.GlyphMoveSelectedPoints(aDiffX, aDiffY, aActions, aJoinMarginUnits); }
void C::GlyphTransformSelectedPoints(const std::string& aTitle, TCM aMatrix) { fDocument.GlyphTransformSelectedPoints(aTitle, aMatrix); }
void C::GlyphSelectedPointsChangeCurveKind(bool aCurveKind) { fDocument.GlyphSelectedPointsChangeCurveKind(aCurveKind); }
void C::DeleteSelectedPoints(bool) { NotYet(); }
void C::AddSelectedPoints() { NotYet(); }
void C::ActionContourBreakAtSelectedPoint() { NotYet(); }
void C::ActionOutlinePointsAlign(TAlignAction) { NotYet(); }
void C::ActionOutlinePointsDistribute(TDistributeAction) { NotYet(); }
void C::ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX, double aValueY, bool aOnCurve) { fDocument.ApplyPointPosition(aUpdateX, aUpdateY, aUpdateCurve, aValueX, aValueY, aOnCurve); }
void C::SetFirstPoint() { NotYet(); }
void C::CompleteComposites(TCompleteCompositesAction) { NotYet(); }
void C::CompositesAutoAttach(bool) { NotYet(); }
void C::ShowAddCompositeGlyphMember() { NotYet(); }
void C::ShowReplaceCompositeGlyphMember() { NotYet(); }
void C::PasteSelectedGlyphsToGlyph(bool) { NotYet(); }
void C::ActionGlyphColorize() { NotYet(); }
void C::ActionGlyphCOLRtoSVG() { NotYet(); }
void C::ActionGlyphDecolorize() { NotYet(); }
void C::ColorGlyphOrder(int32_t, TOrderAction) { NotYet(); }
void C::ColorSVGLoadFromFilePerform(int32_t, const std::string&) { NotYet(); }
void C::ImportGlyphColorFromClipBoard(int32_t) { NotYet(); }
void C::ActionLayerPropertyChange(TGlyphProperty, const std::string&) { NotYet(); }
bool C::ActionOutlineImportFromFiles(const std::vector<std::string>&, bool, bool) { NotYet(); }
void C::ImportGlyphOutlineFromClipBoard() { NotYet(); }
void C::CustomFormula() { NotYet(); }
void C::ImportImage() { NotYet(); }
void C::SaveSVG() { NotYet(); }
void C::Transform() { NotYet(); }
std::vector<TGlyphContainer*> C::SelectCompositeGlyphMembers(TBaseLayerInstance&, TGlyphMemberFormStyle, int32_t) { NotYet(); }
// clang-format on

}  // namespace vc
