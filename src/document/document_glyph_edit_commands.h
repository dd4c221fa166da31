#pragma once
// The font document's side of a glyph window's editing commands: every
// method of IGlyphEditCommands either runs the document's own command
// (TTrueTypeFontManager, one undo step) or, where the document has none
// yet, raises FontException "This command is not available yet." before
// touching anything. The application's exception handler shows the text.
//
// One object per open document, owned by whoever hands it to the glyph
// windows (the main window keeps one per open font); it holds the document
// by reference and has no other state. Main thread only.

#include "document/glyph_edit_commands.h"
#include "runtime/kbl_language_manager.h"

namespace vc {

class TTrueTypeFontManager;

// "This command is not available yet." (also the glyph window's own text
// for its dialogs while none is registered).
extern const TSnippetRec GlyphCommandNotAvailableYet;
// Raises FontException with the translated text above.
[[noreturn]] void RaiseGlyphCommandNotAvailable();

class TDocumentGlyphEditCommands final : public IGlyphEditCommands {
public:
  explicit TDocumentGlyphEditCommands(TTrueTypeFontManager& aDocument) : fDocument(aDocument) {}
  TTrueTypeFontManager& Document() const { return fDocument; }

  void ActionOutlineAutoSideBearings() override;
  void ActionConvertCurves(TBezierCurve aConvertTo, TSelectionTarget aTarget) override;
  void ActionFlattenOutlines(TSelectionTarget aTarget) override;
  void ActionGlyphDecompose(TSelectionTarget aTarget) override;
  void ActionDecomposePathDecorations(TSelectionTarget aTarget) override;
  void ActionGlyphMakeEmpty(TSelectionTarget aTarget) override;
  void ContoursOperation(TMSIOperation aOperation, TSelectionTarget aTarget) override;
  void ActionOutlineAddContours(const std::string& aUndoRedoText, TOutlineContours& aOutlineContours,
                                bool aPerformExchangeTransform, bool aFixContourDirection,
                                TSelectionTarget aTarget) override;
  void AddContoursToGlyphEx(TGlyphLayerNew* aLayerMasterSrc, const std::string& aTitle) override;

  void ActionOutlineAddToBackground(TSelectionTarget aTarget) override;
  void ActionOutlineClearBackground(TSelectionTarget aTarget) override;
  void ActionOutlineSetAsBackground(TSelectionTarget aTarget) override;
  void ActionOutlineSwapWithBackground(TSelectionTarget aTarget) override;
  void ActionOutlineToggleMask(TSelectionTarget aTarget) override;
  void ActionOutlineToggleStroke(TSelectionTarget aTarget) override;

  void PasteSelectedContoursToGlyphLayer(TSelectionTarget aTarget) override;
  void CopySelectedContours() override;
  void CutSelectedContours() override;
  void ActionOutlineContoursDirection() override;
  void GlyphDuplicateSelectedElements(double aDiffX, double aDiffY) override;
  void GlyphMoveSelectedElements(double aDiffX, double aDiffY) override;
  void GlyphTransformSelectedElements(const std::string& aTitle, TCM aMatrix) override;
  void DeleteSelectedElements() override;
  void ActionOutlineElementsOrder(TOrderAction aOrderAction) override;
  void ActionOutlineElementsAlign(TAlignAction aAlignAction) override;
  void ActionOutlineElementsDistribute(TDistributeAction aDistributeAction) override;
  void ActionDecomposeComponents() override;
  void ActionDecomposeMask() override;
  void ActionDecomposeStroke() override;
  void ActionDecomposeCorner(int32_t aContourIndex, int32_t aNodeIndex) override;
  void ActionTurnIntoComponent(const std::string& aGlyphName) override;
  void JoinContours() override;
  void SplitContours() override;
  void SplitSelfIntersectingContours() override;
  void ToggleOpenContours() override;
  void OptimizeContours() override;
  void AddOverlap() override;
  void ExtendCorner() override;
  void KnifeOperation(const TCoordinatePoint& aPointStart, const TCoordinatePoint& aPointEnd) override;
  void SegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, double aMargin) override;
  void SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin) override;

  void GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions,
                               double aJoinMarginUnits) override;
  void GlyphTransformSelectedPoints(const std::string& aTitle, TCM aMatrix) override;
  void GlyphSelectedPointsChangeCurveKind(bool aCurveKind) override;
  void DeleteSelectedPoints(bool aSmart) override;
  void AddSelectedPoints() override;
  void ActionContourBreakAtSelectedPoint() override;
  void ActionOutlinePointsAlign(TAlignAction aAlignAction) override;
  void ActionOutlinePointsDistribute(TDistributeAction aDistributeAction) override;
  void ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX, double aValueY,
                          bool aOnCurve) override;
  void SetFirstPoint() override;

  void CompleteComposites(TCompleteCompositesAction aAction) override;
  void CompositesAutoAttach(bool aActivate) override;
  void ShowAddCompositeGlyphMember() override;
  void ShowReplaceCompositeGlyphMember() override;
  void PasteSelectedGlyphsToGlyph(bool aAsColorMembers) override;

  void ActionGlyphColorize() override;
  void ActionGlyphCOLRtoSVG() override;
  void ActionGlyphDecolorize() override;
  void ColorGlyphOrder(int32_t aGlyphIndex, TOrderAction aOrderAction) override;
  void ColorSVGLoadFromFilePerform(int32_t aGlyphIndex, const std::string& aFileName) override;
  void ImportGlyphColorFromClipBoard(int32_t aGlyphIndex) override;

  void ActionLayerPropertyChange(TGlyphProperty aProperty, const std::string& aValue) override;

  bool ActionOutlineImportFromFiles(const std::vector<std::string>& aFileNames, bool aOnePerLayer,
                                    bool aShowUI) override;
  void ImportGlyphOutlineFromClipBoard() override;
  void CustomFormula() override;
  void ImportImage() override;
  void SaveSVG() override;
  void Transform() override;
  std::vector<TGlyphContainer*> SelectCompositeGlyphMembers(TBaseLayerInstance& aLayerInstance,
                                                            TGlyphMemberFormStyle aFormStyle,
                                                            int32_t aGlyphIndex) override;

private:
  TTrueTypeFontManager& fDocument;
};

}  // namespace vc
