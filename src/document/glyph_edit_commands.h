#pragma once
// The font document's editing commands that a glyph window calls: each acts
// on the document's selection (the selected glyphs and the selected layer
// instance) and records its own undo step. The glyph selection helper
// (editor/glyph_selection_helper_base.h) writes the window's glyph and layer
// into that selection and then calls exactly one of these.
//
// The font document implements this interface; views hold it by plain
// pointer or reference (never owned, never queried). Arguments are passed
// on as the caller gave them; what a command does with an empty selection
// is the document's.

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "geometry/contour_editing.h"

namespace vc {

class TBaseLayerInstance;
class TGlyphContainer;
class TGlyphLayerNew;
class TOutlineContours;

// The program's own clipboard contents as a glyph window's paste asks for
// them, first match winning.
class IGlyphEditClipboard {
public:
  virtual ~IGlyphEditClipboard() = default;
  // The selection format ("QM Selection": glyphs of a font).
  virtual bool HasSelectionFormat() = 0;
  // The contour format ("QM Contour Data").
  virtual bool HasContourFormat() = 0;
  // The platform's list of dropped or copied files; false when it holds none.
  virtual bool GetFileNames(std::vector<std::string>& aFileNames) = 0;
  // Plain text (what the text tool pastes).
  virtual bool HasText() = 0;
  // SVG data (what a colour glyph's SVG paste takes).
  virtual bool HasSVG() = 0;
  // Picture data of other programs: a bitmap, SVG, PDF or EPS.
  virtual bool HasImageData() = 0;
};

class IGlyphEditCommands {
public:
  virtual ~IGlyphEditCommands() = default;

  // ---- outline of the whole glyph
  virtual void ActionOutlineAutoSideBearings() = 0;
  virtual void ActionConvertCurves(TBezierCurve aConvertTo, TSelectionTarget aTarget) = 0;
  virtual void ActionFlattenOutlines(TSelectionTarget aTarget) = 0;
  virtual void ActionGlyphDecompose(TSelectionTarget aTarget) = 0;
  virtual void ActionDecomposePathDecorations(TSelectionTarget aTarget) = 0;
  virtual void ActionGlyphMakeEmpty(TSelectionTarget aTarget) = 0;
  virtual void ContoursOperation(TMSIOperation aOperation, TSelectionTarget aTarget) = 0;
  virtual void ActionOutlineAddContours(const std::string& aUndoRedoText, TOutlineContours& aOutlineContours,
                                        bool aPerformExchangeTransform, bool aFixContourDirection,
                                        TSelectionTarget aTarget) = 0;
  virtual void AddContoursToGlyphEx(TGlyphLayerNew* aLayerMasterSrc, const std::string& aTitle) = 0;

  // ---- background, mask and stroke
  virtual void ActionOutlineAddToBackground(TSelectionTarget aTarget) = 0;
  virtual void ActionOutlineClearBackground(TSelectionTarget aTarget) = 0;
  virtual void ActionOutlineSetAsBackground(TSelectionTarget aTarget) = 0;
  virtual void ActionOutlineSwapWithBackground(TSelectionTarget aTarget) = 0;
  virtual void ActionOutlineToggleMask(TSelectionTarget aTarget) = 0;
  virtual void ActionOutlineToggleStroke(TSelectionTarget aTarget) = 0;

  // ---- contours and elements
  virtual void PasteSelectedContoursToGlyphLayer(TSelectionTarget aTarget) = 0;
  virtual void CopySelectedContours() = 0;
  virtual void CutSelectedContours() = 0;
  virtual void ActionOutlineContoursDirection() = 0;
  virtual void GlyphDuplicateSelectedElements(double aDiffX, double aDiffY) = 0;
  virtual void GlyphMoveSelectedElements(double aDiffX, double aDiffY) = 0;
  virtual void GlyphTransformSelectedElements(const std::string& aTitle, TCM aMatrix) = 0;
  virtual void DeleteSelectedElements() = 0;
  virtual void ActionOutlineElementsOrder(TOrderAction aOrderAction) = 0;
  virtual void ActionOutlineElementsAlign(TAlignAction aAlignAction) = 0;
  virtual void ActionOutlineElementsDistribute(TDistributeAction aDistributeAction) = 0;
  virtual void ActionDecomposeComponents() = 0;
  virtual void ActionDecomposeMask() = 0;
  virtual void ActionDecomposeStroke() = 0;
  virtual void ActionDecomposeCorner(int32_t aContourIndex, int32_t aNodeIndex) = 0;
  virtual void ActionTurnIntoComponent(const std::string& aGlyphName) = 0;
  virtual void JoinContours() = 0;
  virtual void SplitContours() = 0;
  virtual void SplitSelfIntersectingContours() = 0;
  virtual void ToggleOpenContours() = 0;
  virtual void OptimizeContours() = 0;
  virtual void AddOverlap() = 0;
  virtual void ExtendCorner() = 0;
  virtual void KnifeOperation(const TCoordinatePoint& aPointStart, const TCoordinatePoint& aPointEnd) = 0;
  virtual void SegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, double aMargin) = 0;
  virtual void SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin) = 0;

  // ---- points
  virtual void GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions,
                                       double aJoinMarginUnits) = 0;
  virtual void GlyphTransformSelectedPoints(const std::string& aTitle, TCM aMatrix) = 0;
  virtual void GlyphSelectedPointsChangeCurveKind(bool aCurveKind) = 0;
  virtual void DeleteSelectedPoints(bool aSmart) = 0;
  virtual void AddSelectedPoints() = 0;
  virtual void ActionContourBreakAtSelectedPoint() = 0;
  virtual void ActionOutlinePointsAlign(TAlignAction aAlignAction) = 0;
  virtual void ActionOutlinePointsDistribute(TDistributeAction aDistributeAction) = 0;
  virtual void ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX, double aValueY,
                                  bool aOnCurve) = 0;
  virtual void SetFirstPoint() = 0;

  // ---- components
  virtual void CompleteComposites(TCompleteCompositesAction aAction) = 0;
  virtual void CompositesAutoAttach(bool aActivate) = 0;
  virtual void ShowAddCompositeGlyphMember() = 0;
  virtual void ShowReplaceCompositeGlyphMember() = 0;
  virtual void PasteSelectedGlyphsToGlyph(bool aAsColorMembers) = 0;

  // ---- colour
  virtual void ActionGlyphColorize() = 0;
  virtual void ActionGlyphCOLRtoSVG() = 0;
  virtual void ActionGlyphDecolorize() = 0;
  virtual void ColorGlyphOrder(int32_t aGlyphIndex, TOrderAction aOrderAction) = 0;
  virtual void ColorSVGLoadFromFilePerform(int32_t aGlyphIndex, const std::string& aFileName) = 0;
  virtual void ImportGlyphColorFromClipBoard(int32_t aGlyphIndex) = 0;

  // ---- layer properties (aValue: the property's text form)
  virtual void ActionLayerPropertyChange(TGlyphProperty aProperty, const std::string& aValue) = 0;

  // ---- import, export and dialogs
  // True when anything was imported.
  virtual bool ActionOutlineImportFromFiles(const std::vector<std::string>& aFileNames, bool aOnePerLayer,
                                            bool aShowUI) = 0;
  virtual void ImportGlyphOutlineFromClipBoard() = 0;
  virtual void CustomFormula() = 0;
  virtual void ImportImage() = 0;
  virtual void SaveSVG() = 0;
  virtual void Transform() = 0;
  // The modal glyph picker at aLayerInstance; the picked glyphs in picking
  // order, none on cancel.
  virtual std::vector<TGlyphContainer*> SelectCompositeGlyphMembers(TBaseLayerInstance& aLayerInstance,
                                                                    TGlyphMemberFormStyle aFormStyle,
                                                                    int32_t aGlyphIndex) = 0;
};

}  // namespace vc
