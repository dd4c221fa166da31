#pragma once
// The command layer between one glyph window and its font document.
//
// The document runs every editing command against its own selection (the
// selected glyph indexes and the selected layer instance); a glyph window
// edits exactly one glyph on one layer or variation location. Each command
// here first overwrites the document's selection with the window's glyph
// and layer instance (the sync below), then calls exactly one of the
// document's editing commands and returns. The document's selection is not
// restored afterwards: it stays at the window's glyph until something else
// changes it.
//
// Without a glyph the sync only empties the document's glyph selection (the
// selected layer instance keeps its content) and the command still runs,
// acting on nothing; only ImportGlyphOutlineFromClipBoard is skipped then.
// Exceptions of the document pass to the caller unchanged (the sync has
// taken effect by then). No precondition is tested. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "document/glyph_edit_commands.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "geometry/contour_editing.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TBaseLayerInstance;
class TGlyphContainer;
class TGlyphLayerNew;
class TOutlineContours;
class TTrueTypeFontManager;

class TGlyphSelectionHelper : public TObjectEx {
public:
  // aFontManager holds the selection that the sync writes; aCommands are
  // its editing commands (the document itself once it implements them).
  // Neither is owned; glyph and layer instance start unset.
  TGlyphSelectionHelper(TTrueTypeFontManager& aFontManager, IGlyphEditCommands& aCommands);

  TTrueTypeFontManager& FontManager() const { return fFontManager; }
  IGlyphEditCommands& Commands() const { return fCommands; }
  TGlyphContainer* Glyph() const { return fGlyph; }
  TBaseLayerInstance* BaseLayerInstance() const { return fBaseLayerInstance; }

  // Writes the window's glyph and layer into the document's selection.
  void SyncNeeded() { ApplyWindowSelection(); }
  // Stored only; takes effect at the next command.
  void SetGlyph(TGlyphContainer* aGlyph) { fGlyph = aGlyph; }
  // The controller's own layer instance (not owned; changed in place).
  void SetBaseLayerInstance(TBaseLayerInstance* aBaseLayerInstance) { fBaseLayerInstance = aBaseLayerInstance; }

  // ---- commands with their own arguments or targets
  void ActionAutoSideBearings();
  void ActionConvertCurves(TBezierCurve aConvertTo);  // stAllLayers
  void ActionFlattenOutlines();                       // stAllLayers
  void ActionGlyphDecompose();                        // stAllLayers
  void ActionDecomposePathDecorations();              // stAllLayers
  void ActionGlyphMakeEmpty();                        // stAllLayers
  void ContoursOperation(TMSIOperation aOperation);   // stAllLayers
  // No exchange transform; stAllLayers.
  void ActionOutlineAddContours(const std::string& aUndoRedoText, TOutlineContours& aOutlineContours,
                                bool aFixContourDirection);
  void ActionOutlineAddToBackground();     // stActiveLayer
  void ActionOutlineClearBackground();     // stActiveLayer
  void ActionOutlineSetAsBackground();     // stActiveLayer
  void ActionOutlineSwapWithBackground();  // stActiveLayer
  void ActionOutlineToggleMask();          // stActiveLayer
  void ActionOutlineToggleStroke();        // stActiveLayer
  // The document's PasteSelectedContoursToGlyphLayer at stActiveLayer.
  void PasteContours();
  // The document's ActionOutlineContoursDirection.
  void ChangeDirectionSelectedContours();
  void Colorize();    // ActionGlyphColorize
  void ColrToSvg();   // ActionGlyphCOLRtoSVG
  void Decolorize();  // ActionGlyphDecolorize
  // The document's GlyphDuplicateSelectedElements.
  void GlyphCopySelectedElements(double aDiffX, double aDiffY);
  // aActions unchanged (also when they hold paJoin), join margin 0.
  void GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions);
  // aActions with paJoin added.
  void GlyphMoveSelectedPointsAndJoin(double aDiffX, double aDiffY, TPointActions aActions,
                                      double aJoinMarginUnits);
  // The document's ActionOutlineImportFromFiles, one import for the whole
  // list, without a dialog; its result.
  bool ImportFromFiles(const std::vector<std::string>& aFileNames);
  // Only when a glyph is set.
  void ImportGlyphOutlineFromClipBoard();
  // Margins widened to double precision.
  void SegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, float aMargin);
  void SplitContourSegmentAtPos(const TCoordinatePoint& aPos, float aMargin);
  // Side bearings: the value rounded (halves to even), as plain decimal
  // text, through ActionLayerPropertyChange (gpLSB, gpRSB, gpTSB, gpBSB).
  void OutlineMetricsLSB(double aValue);
  void OutlineMetricsRSB(double aValue);
  void OutlineMetricsTSB(double aValue);
  void OutlineMetricsBSB(double aValue);
  // The property text of a side-bearing value.
  static std::string SideBearingText(double aValue);

  // ---- commands that pass their arguments on to the method of that name
  void ActionContourBreakAtSelectedPoint();
  void ActionDecomposeComponents();
  void ActionDecomposeMask();
  void ActionDecomposeStroke();
  void ActionDecomposeCorner(int32_t aContourIndex, int32_t aNodeIndex);
  void ActionOutlineElementsOrder(TOrderAction aOrderAction);
  void ActionOutlineElementsAlign(TAlignAction aAlignAction);
  void ActionOutlineElementsDistribute(TDistributeAction aDistributeAction);
  void ActionOutlinePointsAlign(TAlignAction aAlignAction);
  void ActionOutlinePointsDistribute(TDistributeAction aDistributeAction);
  void AddContoursToGlyphEx(TGlyphLayerNew* aLayerMasterSrc, const std::string& aTitle);
  void AddOverlap();
  void AddSelectedPoints();
  void ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX, double aValueY,
                          bool aOnCurve);
  void CompleteComposites(TCompleteCompositesAction aAction);
  void CompositesAutoAttach(bool aActivate);
  void CopySelectedContours();
  void CustomFormula();
  void CutSelectedContours();
  void DeleteSelectedElements();
  void DeleteSelectedPoints(bool aSmart);
  void ExtendCorner();
  void GlyphMoveSelectedElements(double aDiffX, double aDiffY);
  void GlyphSelectedPointsChangeCurveKind(bool aCurveKind);
  void GlyphTransformSelectedElements(const std::string& aTitle, TCM aMatrix);
  void GlyphTransformSelectedPoints(const std::string& aTitle, TCM aMatrix);
  void ImportImage();
  void JoinContours();
  void KnifeOperation(const TCoordinatePoint& aPointStart, const TCoordinatePoint& aPointEnd);
  void OptimizeContours();
  void PasteSelectedGlyphsToGlyph(bool aAsColorMembers);
  void SaveSVG();
  void SetFirstPoint();
  void ShowAddCompositeGlyphMember();
  void ShowReplaceCompositeGlyphMember();
  void SplitContours();
  void SplitSelfIntersectingContours();
  void ToggleOpenContours();
  void Transform();
  void ActionTurnIntoComponent(const std::string& aGlyphName);

private:
  // Empties the document's glyph selection; false without a glyph (the
  // selected layer instance is then left alone); else the document's
  // layer instance takes the window's and the glyph alone is selected.
  bool ApplyWindowSelection();
  // The sync, then the commands.
  IGlyphEditCommands& Sync() {
    ApplyWindowSelection();
    return fCommands;
  }

  TTrueTypeFontManager& fFontManager;
  IGlyphEditCommands& fCommands;
  TBaseLayerInstance* fBaseLayerInstance = nullptr;
  TGlyphContainer* fGlyph = nullptr;
};

}  // namespace vc
