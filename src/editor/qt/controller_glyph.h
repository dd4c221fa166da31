#pragma once
// The controller behind one glyph window: the non-visual half of the glyph
// editor.
//
// The glyph window creates it with its painter and its glyph selection
// helper, forwards pointer, key and scroll input to it and asks it to set up
// painting. The controller keeps the interaction state (the editing mode,
// the drag data and transform records, the text-tool run, the sketch),
// resolves which layer of the glyph is edited, turns input into commands of
// the selection helper and the font document, and talks back to its two
// owners only through IControllerFontActions (the font overview) and
// IControllerGlyphActions (the glyph window). It listens to the font model,
// so the window refreshes when its glyph changes elsewhere; the changes of
// one dispatch give at most one refresh.
//
// Ownership: the controller owns the drag data, both scratch contours, the
// sketch layer, the text run, the layer, metrics and base layer instances and
// both timers. It owns neither the document, the helper, the painter, the
// glyph nor any layer it points to; the owners' interfaces are plain
// pointers, never owned, never queried.
//
// Sources by topic: controller_glyph.cpp (construction, layers, glyph
// switching, navigation, font changes), _modes (mode switch, selection kind,
// text tool, status texts), _keys (key map), _view (zoom and centring),
// _commands (editing commands), _paint (painter hand-over, hover, text-run
// hit, drag helpers). Main thread only.

#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/controller_glyph_geometry.h"
#include "editor/controller_glyph_pointer.h"
#include "editor/controller_glyph_snapping.h"
#include "editor/controller_glyph_transform.h"
#include "editor/glyph_edit_view.h"
#include "editor/glyphedit_common.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "geometry/true_type_point.h"
#include "layout/otlf_featureset_helpers.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_system.h"

class QTimer;

namespace vc {

class TBaseGlyphLayer;
class TBaseLayer;
class TBaseLayerInstance;
class TCompositeMember;
class TContour;
class TFreeDrawLayer;
class TGlyphContainer;
class TGlyphEditPainterBase;
class TGlyphLayerMaster;
class TGlyphLayerNew;
class TGlyphSelectionHelper;
class TGuideLineSettings;
class TGuideline;
class TLayerInstance;
class TMetricsInstance;
class TSmartText;
class TTrueTypeFontManager;
class TVariationMetrics;
class TReferenceArtworkItem;
class IGlyphEditClipboard;
class IGlyphCanvasCommands;
class TAnchorSelection;
struct TAnchorSelectionItem;
class TFontMaster;
class TGlyphLayerDesignHelper;
class TOTGPOSAnchor;
class TVarCoordinates;
struct TStrokeAttrs;

// A cursor by number (editor_cursors.h): the program's own positive
// numbers, the toolkit's negative ones, 0 the default cursor.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHandPoint = -21;

// First and last pointer positions of a press and the last shift state.
struct TMouseMoveData {
  TPoint fPointFirst;
  TPoint fPointLast;
  TShiftState fShiftLast = 0;
  // Stores the point only; the shift state is not stored.
  void SetFirst(TShiftState aShift, int32_t aX, int32_t aY);
  void SetLast(TShiftState aShift, int32_t aX, int32_t aY);
  bool SameLast(TShiftState aShift, int32_t aX, int32_t aY) const;
  // The midpoint of first and last point, halves truncated toward zero.
  TPoint MidPoint() const;
};

enum class TGlyphInvalidateEvent : uint8_t { gieCaption, gieGlyph, gieGlyphDeleted };
using TGlyphInvalidateEvents = TSet<TGlyphInvalidateEvent>;
enum class TObjectType : uint8_t { Rectangle, Ellipse };
enum class TInitialZoomMode : uint8_t { IZM_None, IZM_ZoomIn, IZM_ZoomOut };
enum class TCanvasHideMode : uint8_t { hmNone, hmTemporary, hmPermanent };

// The member name of a mode ("GM_KnifeStart").
const char* GlyphModeName(TGlyphMode aMode);

// What the controller asks of the font overview frame.
class IControllerFontActions {
public:
  virtual ~IControllerFontActions() = default;
  // Repaints every glyph window of this font (guidelines are shared).
  virtual void UpdateAllGlyphForms() = 0;
  // The script and language chosen for the font's features (text run).
  virtual TScriptLanguageInfo GetScriptLanguageInfo() = 0;
  // The alternate index chosen in the main window (text run).
  virtual int32_t AlternateIndex() = 0;
  // Toggles the option that shows background nodes.
  virtual void ToggleShowBackgroundNodes() = 0;
};

// What the controller asks of the glyph window. Units are font units,
// canvas is the window's paint surface in pixels; the conversions and the
// canvas size are those of IGlyphEditView.
class IControllerGlyphActions : public IGlyphEditView {
public:
  // Marks the painter's text run outdated; with a valid glyph updates the
  // window and calls back UpdateActiveLayer; updates the caption; repaints.
  virtual void RefreshGlyph() = 0;
  virtual void InvalidateCanvas() = 0;
  // A repaint for the caret blink.
  virtual void InvalidateCaret() = 0;
  // Calls GetStatus and passes the texts on when it answers true.
  virtual void UpdateStatus() = 0;
  virtual void SetStatusText(const std::string& aHint, const std::string& aHintInfo, const std::string& aHint2) = 0;
  virtual void AutoScrollTick() = 0;
  virtual void GlyphModeChanged(TGlyphMode aOldMode, TGlyphMode aNewMode) = 0;
  virtual void SetMeasureInfo(const std::string& aPosition, const std::string& aSize, const std::string& aDistance,
                              const std::string& aAngle) = 0;
  virtual void FreeDrawGlobalInc() = 0;
  virtual void FreeDrawGlobalDec() = 0;
  virtual void TextToolChanged() = 0;
  // The tool was changed by keyboard: the window updates its tool buttons.
  virtual void DoResetToolBar() = 0;
  virtual void UpdateCaption() = 0;
  // The modal guideline dialog; on OK the old guideline is replaced by the
  // returned one; null on cancel.
  virtual TGuideline* EditGuideline(TGuideLineSettings& aSettings, TGuideline* aGuideline) = 0;
  // Scrolls the canvas point to the view centre, then SetActualZoomFactor
  // (aZoom, true).
  virtual void ZoomAtPoint(double aZoom, const TPointF& aCanvasPoint) = 0;
  // Clamped to 0.001 .. 500, keeping the view centre; true also clears the
  // controller's AutoCenterAndZoomGlyph.
  virtual void SetActualZoomFactor(double aValue, bool aStopAutoCenterAndZoomGlyph) = 0;
  virtual void CenterCoordinate(const TPointF& aPointUnits) = 0;
  // A zero component leaves that axis alone.
  virtual void ScrollByUnits(float aDX, float aDY) = 0;
  virtual void ScrollByPixels(int32_t aDX, int32_t aDY) = 0;
  virtual void SetCanvasCursor(TCursor aCursor, bool aScreenOnly) = 0;
  // A new pointer move arrives at the pointer's position.
  virtual void RepeatMousePosition() = 0;
  virtual int32_t GetSelectedPaletteIndex() = 0;
  // The guideline settings dialog on the project's settings, then repaint.
  virtual void GuidelinesChanged() = 0;
  // 0 hides the context panel; 1 decoration, 2 anchor, 3 smart component,
  // 4 stroke.
  virtual void ShowContextInfo(uint8_t aKind) = 0;
  virtual void HideContextInfo() = 0;
  virtual void ShowDecorationInfo(const std::string& aName, TPathDecorationType aDecorationType, double aScaleX,
                                  double aScaleY, int32_t aAlign, int32_t aContourIndex, int32_t aNodeIndex) = 0;
  virtual void ShowSmartInfo(TCompositeMember* aMember, int32_t aElementIndex) = 0;
  virtual void ShowAnchorInfo(const std::string& aName, bool aIsMark, int32_t aX, int32_t aY) = 0;
  virtual void ShowStrokeInfo(const std::vector<int32_t>& aIndices) = 0;
};

// TSetPreviewText (text of the run, add) and TGetPrevNextGlyph (the
// neighbour of aIndex in aNewIndex, which starts as aIndex) are the font
// data's event types; the controller is their sender.
using TNotifyEvent = std::function<void()>;

class TControllerGlyph : public TObjectEx, public IFontContainerEventListener {
public:
  // Stores the owners, the document, the helper and the painter; makes the
  // owned objects; hands the base layer instance to the helper; distance
  // values at factor 1; registers with the font model.
  TControllerGlyph(IControllerFontActions* aControllerFontActions, IControllerGlyphActions* aControllerGlyphActions,
                   TTrueTypeFontManager& aFontManager, TGlyphSelectionHelper& aSelection,
                   TGlyphEditPainterBase& aGlyphEditPainter);
  ~TControllerGlyph() override;
  TControllerGlyph(const TControllerGlyph&) = delete;
  TControllerGlyph& operator=(const TControllerGlyph&) = delete;

  // ---- owned and referenced objects
  TTrueTypeFontManager& FontManager() const { return fFontManager; }
  TFontContainer& Font() const;
  TGlyphSelectionHelper& Selection() const { return fSelection; }
  TGlyphEditPainterBase& Painter() const { return fGlyphEditPainter; }
  TDragData& DragData() const { return *fDragData; }
  TSmartText& SmartText() const { return *fSmartText; }
  TFreeDrawLayer& FreeDrawLayer() const { return *fFreeDrawLayer; }
  TBaseLayerInstance& BaseLayerInstance() const { return *fBaseLayerInstance; }
  QTimer& BlinkingCaretTimer() const { return *tmrBlinkingCaret; }
  QTimer& AutoScrollTimer() const { return *tmrAutoScroll; }
  // The program's clipboard formats (not owned); unset, the clipboard holds
  // none of them.
  void SetClipboard(IGlyphEditClipboard* aClipboard) { fClipboard = aClipboard; }

  // ---- state read by the window and the other editor units
  bool Available() const { return fAvailable; }
  void SetAvailable(bool aValue) { fAvailable = aValue; }
  // Available, a glyph is set and it is not pending deletion.
  bool ValidGlyph() const;
  bool ValidLayer() const;
  // The auxiliary layer when set; else the resolved layer (re-resolved
  // first when the base layer instance changed since), or null.
  TBaseGlyphLayer* ActiveLayer();
  bool ActiveLayerIsEditable() const { return fActiveLayerIsMaster || fAuxiliaryLayer; }
  bool ActiveLayerIsMaster() const { return fActiveLayerIsMaster; }
  TGlyphLayerMaster* ActiveLayerMaster() const { return fActiveLayerMaster; }
  TGlyphLayerNew* AuxiliaryLayer() const { return fAuxiliaryLayer; }
  TVariationMetrics* ActiveMetrics() const;
  TGlyphContainer* GlyphContainer() const { return fGlyphContainer; }
  int32_t GlyphIndex() const;
  bool CurrentGlyphIsColor() const;
  double ActualZoomFactor() const;
  TGlyphMode GlyphMode() const { return fGlyphMode; }
  void SetGlyphMode(TGlyphMode aValue);
  // smUnknown without a valid layer.
  TElementSelectionMode SelectionMode();
  void SetSelectionMode(TElementSelectionMode aValue);
  bool InColorEditMode();
  bool InNormalMode() const { return IsNormalMode(fGlyphMode); }
  static bool IsNormalMode(TGlyphMode aMode);
  TPointSelectionMode PointSelectionMode();
  void SetPointSelectionMode(TPointSelectionMode aValue);
  TContourSelectionMode ContourSelectionMode();
  void SetContourSelectionMode(TContourSelectionMode aValue);
  TCoordinatePoint PointSelectionControlPointUnits();
  void SetPointSelectionControlPointUnits(const TCoordinatePoint& aValue);
  TCoordinatePoint ContourSelectionControlPointUnits();
  void SetContourSelectionControlPointUnits(const TCoordinatePoint& aValue);
  TDoubleRect PointSelectionBoundingBoxUnits();
  TDoubleRect SelectionBoundingBoxUnitsElements();
  TDoubleRect ColorGlyphSelectionBoundingBoxUnits();
  int32_t MetricsLeft();
  int32_t MetricsRight();
  int32_t MetricsTop();
  int32_t MetricsBottom();
  int32_t NumberOfContours();
  int32_t NumberOfPoints();
  int32_t NumberOfCompositeGlyphMembers();
  int32_t NumberOfSelectedElements();
  int32_t NumberOfSelectedPoints();
  int32_t NumberOfSelectedColorGlyphs();
  bool FreeDrawIsEmpty() const;
  bool LeftMouseButtonDown() const { return fLeftMouseButtonDown; }
  void SetLeftMouseButtonDown(bool aValue) { fLeftMouseButtonDown = aValue; }
  TCanvasHideMode GetCanvasHideMode() const { return CanvasHideMode; }
  TInitialZoomMode InitialZoomMode() const { return FInitialZoomMode; }
  bool TemporaryMarqueeZoom() const { return fTemporaryMarqueeZoom; }
  bool CaretVisible() const { return fCaretVisible; }
  const TCoordinatePoint& CurrentOffsetUnits() const { return fCurrentOffsetUnits; }
  int32_t NoneCount() const { return fNoneCount; }

  // The font's side, given when the controller is made (null: the text run
  // uses the default script).
  IControllerFontActions* ControllerFontActions() const { return fControllerFontActions; }

  // ---- events
  void SetOnGlyphChanged(TNotifyEvent aValue) { fGlyphChanged = std::move(aValue); }
  void SetOnSetPreviewText(TSetPreviewText aValue) { FSetPreviewText = std::move(aValue); }
  void SetOnSelectionChanged(TNotifyEvent aValue) { FSelectionChanged = std::move(aValue); }
  void SetGetPrevGlyph(TGetPrevNextGlyph aValue) { fGetPrevGlyph = std::move(aValue); }
  void SetGetNextGlyph(TGetPrevNextGlyph aValue) { fGetNextGlyph = std::move(aValue); }
  void SetOnAppliedUserAction(TNotifyEvent aValue) { fOnAppliedUserAction = std::move(aValue); }

  // ---- forwarding helpers
  // Open and close an update bracket of the font model (close dispatches).
  void BeginFontUpdate();
  void EndFontUpdate();
  void RefreshGlyph();
  void InvalidateCanvas();
  void SetCanvasCursor(TCursor aCursor);
  void ZoomBy(double aFactor);
  // Copies the window's glyph and layer into the document's selection.
  void SyncNeeded();
  // After the window scrolled: restarts the caret.
  void Scrolled();

  // ---- coordinates and distances
  TCoordinatePoint CanvasToUnits(float aX, float aY) const;
  TCoordinatePoint CanvasToUnitsCP(const TPoint& aPoint) const;
  TPoint UnitsToCanvas(const TCoordinatePoint& aPointUnits) const;
  // Each distance := aFactor x its base at 96 PPI, rounded halves to even.
  void InitDistanceValues(double aFactor);
  int32_t SelectionMargin() const { return fSelectionMargin; }
  int32_t DragDist() const { return fDragDist; }
  int32_t SnapDist() const { return fSnapDist; }
  int32_t WorkDist() const { return fWorkDist; }
  int32_t WorkingPointHalfSize() const { return fWorkingPointHalfSize; }
  int32_t WorkingPointSkewHalfSizeSmall() const { return fWorkingPointSkewHalfSizeSmall; }
  int32_t WorkingPointSkewHalfSizeLarge() const { return fWorkingPointSkewHalfSizeLarge; }

  // ---- layers and glyphs
  // A helper or smart layer edited instead of the master layer; the same
  // layer again changes nothing. Freeing the layer clears it here and in
  // the document.
  void SetAuxiliaryLayer(TGlyphLayerNew* aLayer);
  void ClearAuxiliaryLayer();
  void QuietClearAuxiliaryLayer();
  // Resolves the shown layer and its metrics for the glyph; sets Available.
  void UpdateActiveLayer();
  void SetGlyphContainer(TGlyphContainer* aGlyph);
  // SetGlyphContainer, then the selection kind from the glyph's colour data.
  void SelectGlyph(TGlyphContainer* aGlyph);
  void SelectGlyphLayer(TGlyphContainer* aGlyph, TBaseLayer* aLayer);
  // False for an index that is not a glyph of the font.
  bool JumpToGlyph(int32_t aGlyphIndex);
  bool GlyphPrevious();
  bool GlyphNext();
  bool CanNavPrevious();
  bool CanNavNext();
  // The edited glyph follows the text run's item at the cursor.
  void FollowTextCursor();

  // ---- modes, tools and status (controller_glyph_modes.cpp)
  void StartNewRectangle();
  void StartNewEllipse();
  void ResetMode();
  // The pointer position as aHint; the mode's info text as aHintInfo.
  // False without a valid glyph and in the measure and angle drags; never
  // raises.
  bool GetStatus(std::string& aHint, std::string& aHintInfo);
  std::string StatusGlyphInfo();
  void UpdateMeasureInfo();
  void TextToolAddGlyphs();
  // The caret restarts a fresh period, visible, repainted.
  void RestartCaret();
  // The caret timer's tick: flips the caret and asks for a caret repaint.
  void BlinkingCaretTick();
  // The auto-scroll timer's tick.
  void AutoScrollTimerTick();

  // ---- key map (controller_glyph_keys.cpp); key codes as key_codes.h
  void FormKeyDown(uint16_t& aKey, TShiftState aShift);
  void FormKeyDown(uint16_t& aKey, char32_t& aKeyChar, TShiftState aShift);
  void FormKeyUp(uint16_t& aKey, TShiftState aShift);
  void FormKeyUp(uint16_t& aKey, char32_t& aKeyChar, TShiftState aShift);
  void FormKeyPress(char32_t& aChar);

  // ---- view (controller_glyph_view.cpp)
  void CenterAndZoomGlyph();
  void ZoomToSelection(double aScale);
  void StartTemporaryMarqueeZoom(bool aZoomOut);
  void EndTemporaryMarqueeZoom();
  void SelectAndCenterContour(int32_t aElementIndex);
  void SelectAndCenterPoint(int32_t aContourIndex, int32_t aPointIndex);

  // ---- editing commands (controller_glyph_commands.cpp)
  void SelectAll();
  void CutSelection();
  void PasteSelection();
  void PasteSelectedGlyphsToGlyph();
  void RotateSelection(double aAngle);
  bool EditSelectedComponent();
  void ActionAlign(TAlignAction aAlignAction);
  void ActionDistribute(TDistributeAction aDistributeAction);
  void ActionOrder(TOrderAction aOrderAction);
  void CustomFormula();
  void ImportImage();
  void SaveSVG();
  void DecomposeSelectedCornerDecoration();
  void Union();
  void SetFirstPoint();
  // The transform panel: the selection measured at aWorkingPoint, and one
  // edit as one command of the selected points or elements (all elements
  // first when none is selected outside point mode).
  TSelectionMetrics CalcSelectionMetrics(TWorkingPoint aWorkingPoint);
  void ApplyTransform(const TTransformRequest& aRequest);
  void ApplyPosition(double aValueX, double aValueY, const TCoordinatePoint& aPerformPoint);
  void ApplyScale(double aScaleX, double aScaleY, const TCoordinatePoint& aPerformPoint);
  // Radians, counter-clockwise.
  void ApplyRotation(double aAngle, const TCoordinatePoint& aPerformPoint);
  // Both clamped to 80 degrees; the Y angle applied negated.
  void ApplySkew2(double aAngleX, double aAngleY, const TCoordinatePoint& aPerformPoint);
  // Guidelines at the selection (G key); true when any was added.
  bool AddGuidelinesFromSelection();

  // ---- painting and pointer helpers (controller_glyph_paint.cpp)
  // Hands the document's project, the shown layer, metrics, active layer,
  // text-run settings, zoom and scroll to the painter and rebuilds its run.
  void PaintSetup();
  // A character item of the text run, other than the current one, whose
  // glyph's laid-out cell holds canvas (aX, aY); with aActivate it becomes
  // the cursor's item and the edited glyph.
  bool TextRunGlyphAt(int32_t aX, int32_t aY, bool aActivate);
  // The snapping context of the controller's state.
  TSnapContext SnapContext();
  void UpdateHover(int32_t aX, int32_t aY);
  void ClearHover();
  // The end of a move: back to the lasso when it started there.
  void FinishMoveMode();
  // Beyond the drag distance and the kind's layer condition.
  bool CanStartDrag(uint8_t aKind);
  bool IsInsideCanvas(int32_t aX, int32_t aY) const;
  void ResetGuidelineHit();
  // Keyboard moves are allowed: an editable master layer whose base layer
  // is not locked (or an auxiliary layer).
  bool LayerUnlocked();
  bool HasEditableElements();

  // ---- pointer, drawing tools, selection commands and anchors
  // (controller_glyph_press.cpp, _move, _release, _drawing, _selection)
  // The document's anchor, colour and sketch commands (not owned); unset,
  // those operations do nothing.
  void SetCanvasCommands(IGlyphCanvasCommands* aCommands) { fCanvasCommands = aCommands; }
  // Canvas pixels; a double click calls DblClick, then MouseDown with
  // ssDouble.
  void MouseDown(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY);
  void MouseMove(TShiftState aShift, int32_t aX, int32_t aY);
  void MouseUp(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY);
  void DblClick();
  // aLine: 1 left, 2 right, 3 top, 4 bottom.
  bool HitMetricLine(const TPoint& aCanvasPoint, int32_t aLine);
  bool PointNearLine(const TPoint& aCanvasPoint, const TCoordinatePoint& aLinePoint, double aAngle);
  void SelectNextItem(bool aReplace);
  void SelectPreviousItem(bool aReplace);
  // Drawing tools and painting.
  void NewUserDefinedContour();
  void NewFreeDraw();
  // Prepares the preview of the running drag and paints the canvas.
  void PaintTheGlyph();
  QRectF GlyphContentRect() const;
  void BuildNewObjectContour(TContour& aContour);
  void CommitNewObject();
  void ApplyNewUserDefinedContour();
  void ApplyBackNewUserDefinedContour();
  void ApplyPreviewNewUserDefinedContour();
  void CancelUserDefinedContour();
  void DoAppliedUserAction();
  void CommitFreeDraw();
  void FreeDrawCancelled();
  void FreeDrawUndo();
  // Queries and selection commands.
  bool AllowCopyToClipboard();
  bool AllowCutToClipboard();
  bool AllowPasteImageFromClipboard();
  bool AllowPasteOutlineFromClipboard();
  bool CanDelete();
  void DeleteSelection();
  void DeselectSelection();
  void InvertSelection();
  void CopySelection();
  void ClearLayerSelection();
  void FlipSelection(double aScaleX, double aScaleY);
  void TransformFlip();
  void TransformMirror();
  // Forwarding commands (one helper command each).
  void AddCompositeGlyphMember();
  void AddSelectedPoints();
  void ChangeSelectedContoursDirection();
  void ChangeSelectedPointsCurveKind(bool aCurveKind);
  void ClearElements();
  void Colorize();
  void ColrToSvg();
  void CompleteComposites(TCompleteCompositesAction aAction);
  void ContoursOperation(TMSIOperation aOperation);
  void ConvertGlyphOutlines(TBezierCurve aConvertTo);
  void Decolorize();
  void Decompose();
  void OptimizeContours();
  void FlattenOutlines();
  void DecomposePathDecorations();
  void AddToBackground();
  void SetAsBackground();
  void ClearBackground();
  void SwapWithBackground();
  // Anchors.
  bool AnchorsInRectangleEx(TBaseGlyphLayer& aLayer, const TDoubleRect& aRect, TAnchorSelection* aAnchors);
  void UpdateAnchorPosition(int32_t aX, int32_t aY);
  void MoveHelperLayerAnchors(int32_t aDiffX, int32_t aDiffY);
  void DeleteSelectedAnchors();

  // ---- reference artwork (controller_glyph_artwork.cpp). One item of the
  // glyph's artwork can be selected; its placement matrix is changed in
  // place (not undoable; the project becomes changed). Items are also
  // removed elsewhere, so every use first checks that the selected item is
  // still among the glyph's artwork: a removed item reads as none.
  TReferenceArtworkItem* SelectedArtworkItem();
  // The selected item shows rotate and skew handles instead of scale ones.
  bool ArtworkRotateMode() const { return fArtworkRotateMode; }
  void ClearArtworkSelection();
  // Selects aItem (any item of the glyph, also hidden or locked ones) with
  // scale handles and clears the layer's selection.
  void SelectArtworkItem(TReferenceArtworkItem* aItem);
  // A visible item with an image is selected and the active layer has no
  // selected element: Delete and the transform panel act on the artwork.
  bool ArtworkContextActive();
  // Where the selected item stands among its master's items (index 0 is
  // the front); false without one.
  bool SelectedArtworkSiblingInfo(bool& aIsFirst, bool& aIsLast);
  void HideSelectedArtwork();
  void LockSelectedArtwork();
  void DeleteSelectedArtwork();
  void OrderSelectedArtwork(TOrderAction aOrderAction);
  // After the item was changed elsewhere (its properties dialog).
  void NotifyArtworkChanged();
  // The transform panel's edits of the selected item about aPerformPoint.
  void ApplyArtworkPosition(double aValueX, double aValueY, const TCoordinatePoint& aPerformPoint);
  void ApplyArtworkScaleFromPanel(double aScaleX, double aScaleY, const TCoordinatePoint& aPerformPoint);
  void ApplyArtworkRotationFromPanel(double aAngle, const TCoordinatePoint& aPerformPoint);
  // Horizontal skew, radians, not clamped.
  void ApplyArtworkSkewFromPanel(double aAngleX, const TCoordinatePoint& aPerformPoint);
  // One of the four above for a panel request by its action (taPos,
  // taScale, taRotate, taSkew with SkewX); other actions do nothing.
  void ApplyArtworkTransform(const TTransformRequest& aRequest);
  // The item's box in font units under aMatrix; empty for an item without
  // image, SVG artwork and a picture that does not decode. The pixel size
  // is decoded once per item and image data.
  TDoubleRect ArtworkBounds(const TReferenceArtworkItem& aItem, const TCM& aMatrix);
  // The selected item's box on the canvas, all zero without one.
  TRect ArtworkCanvasRect();
  // A visible, unlocked item of the active master with an image under the
  // canvas point, the front item first.
  bool ArtworkAt(int32_t aX, int32_t aY);
  // The same search; a hit becomes the selection and starts a move.
  bool SelectArtworkAt(int32_t aX, int32_t aY);
  // The selected item's handle under the canvas point, or wpNone.
  TWorkingPoint ArtworkHandleAt(int32_t aX, int32_t aY);
  // The drag steps: from the matrix the drag began with to the pointer.
  void DragMoveArtwork();
  void DragScaleArtwork();
  void DragRotateSkewArtwork();

  // ---- context panel, path decorations, smart coordinates and stroke
  // attributes (controller_glyph_context.cpp). The decoration commands act
  // on the one selected point of an editable layer (a master, helper or
  // smart layer); each is one undo step of the document.
  // Chooses the panel for the selection and fills it (every paint).
  void UpdateContextInfo();
  // The glyph chooser offers glyphs named for aType ("_corner.", "_cap.",
  // "_segment."; brushes are not added here); cancelling adds nothing.
  void AddPathDecoration(TPathDecorationType aType);
  // Another glyph of the same type: two steps, remove and add, keeping the
  // scales and options.
  void ChangePathDecorationGlyph();
  void RemovePathDecoration();
  // 1.0 = 100 %; the options stay.
  void UpdateDecorationScale(double aScaleX, double aScaleY);
  void UpdateDecorationOptions(int32_t aOptions);
  // The window edits the decoration's glyph.
  void GoToPathDecorationSource();
  void GoToPathDecorationSourceAt(int32_t aContourIndex, int32_t aNodeIndex);
  // Previews change the glyph without undo; a commit first restores the
  // originals, so the step runs from them to the new values.
  void PreviewSmartCoordinates(int32_t aElementIndex, const TVarCoordinates& aCoordinates);
  void CommitSmartCoordinates(int32_t aElementIndex, const TVarCoordinates& aOriginalCoordinates,
                              const TVarCoordinates& aNewCoordinates);
  // One record per index; indexes of elements that are no paths are skipped.
  void PreviewStrokeAttrs(const std::vector<int32_t>& aIndices, const std::vector<TStrokeAttrs>& aAttrsPerIndex);
  void CommitStrokeAttrs(const std::vector<int32_t>& aIndices, const std::vector<TStrokeAttrs>& aOriginalAttrs,
                         const std::vector<TStrokeAttrs>& aNewAttrs);

  // ---- public fields
  bool AutoCenterAndZoomGlyph = false;
  TObjectType ObjectType = TObjectType::Rectangle;
  TCoordinatePoint CursorPositionInUnits;
  TMouseMoveData MouseMoveData;
  TTransformDragState fTransform;
  bool CompositeDoubleClick = false;
  bool GuidelineDoubleClick = false;
  int32_t TheHorizontalGuidelineIndex = -1;
  int32_t TheVerticalGuidelineIndex = -1;
  int32_t TheDiagonalGuidelineIndex = -1;
  TCoordinatePoint TheDiagonalCrossPoint;
  bool fMoveStartedFromLasso = false;
  TContour& NewTrueTypeContour() const { return *fNewTrueTypeContour; }
  TContour& FreehandContour() const { return *fFreehandContour; }
  int32_t fNewContourPointIndex = -1;
  TReferenceArtworkItem* fSelectedArtworkItem = nullptr;
  bool fHoverPointVisible = false;
  int32_t fHoverDecorationIndex = -1;
  int64_t fHoverPointNodeId = 0;
  TPoint fLastMousePos;

  // ---- IFontContainerEventListener
  void BeginDispatch(TFontContainerEventManager& aSender) override;
  void EndDispatch(TFontContainerEventManager& aSender) override;
  void FontChanged(TFontContainerEventManager& aSender, TFontChangeStates aStates) override;
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphsChanged(TFontContainerEventManager& aSender, const TGlyphListEx& aGlyphs) override;
  void GlyphsDeleted(TFontContainerEventManager& aSender, const TGlyphListEx& aGlyphs) override;
  void GlyphPropertiesChanged(TFontContainerEventManager& aSender, const TGlyphListEx& aGlyphs) override;
  void GlyphOutlineSelectionChanged(TFontContainerEventManager& aSender, const TGlyphListEx& aGlyphs) override;
  void GlyphSyncSelection(TFontContainerEventManager&) override {}

private:
  // An update bracket of the font model, closed on every path.
  class TFontUpdate {
  public:
    explicit TFontUpdate(TControllerGlyph& aController) : fController(aController) { fController.BeginFontUpdate(); }
    ~TFontUpdate() { fController.EndFontUpdate(); }
    TFontUpdate(const TFontUpdate&) = delete;
    TFontUpdate& operator=(const TFontUpdate&) = delete;

  private:
    TControllerGlyph& fController;
  };

  bool GlyphInList(const TGlyphListEx& aGlyphs) const;
  // The painter's fields from the controller's state (PaintSetup without
  // rebuilding the run).
  void HandPainterState();
  void TextChanged();
  void FreeAuxiliaryLayer(TGlyphLayerNew& aLayer);
  // The unit offset of the run's current glyph from the run origin.
  void UpdateCurrentOffsetUnits();
  bool ProcessKeyDown(uint16_t aKey, TShiftState aShift);
  bool ProcessKeyUp(uint16_t& aKey, TShiftState aShift);
  bool ProcessKeyPress(char32_t aChar);
  bool ProcessLetterKeys(uint16_t aKey, TShiftState aShift);
  bool ProcessArrowKey(uint16_t aKey, TShiftState aShift);
  void StartSpacePan();
  void EndSpacePan();
  bool HasSelectionOfCurrentKind();
  std::string OutlineSummary();

  IControllerFontActions* fControllerFontActions;
  IControllerGlyphActions* fControllerGlyphActions;
  TTrueTypeFontManager& fFontManager;
  TGlyphSelectionHelper& fSelection;
  TGlyphEditPainterBase& fGlyphEditPainter;
  IGlyphEditClipboard* fClipboard = nullptr;
  std::shared_ptr<IFontContainerEventListener> fListenerRef;

  std::unique_ptr<TDragData> fDragData;
  std::unique_ptr<TContour> fNewTrueTypeContour;
  std::unique_ptr<TContour> fFreehandContour;
  TGlyphMode fGlyphMode = TGlyphMode::GM_None;
  int32_t fNoneCount = 0;
  TCoordinatePoint fCurrentOffsetUnits;
  int32_t fSelectionMargin = 4, fDragDist = 3, fSnapDist = 6, fWorkDist = 20, fWorkingPointHalfSize = 4,
          fWorkingPointSkewHalfSizeSmall = 2, fWorkingPointSkewHalfSizeLarge = 3;
  TNotifyEvent fGlyphChanged;
  bool fAvailable = false;
  TShiftState fKeyDownShiftState = 0;
  uint16_t fPreviousKey = 0;
  TCanvasHideMode CanvasHideMode = TCanvasHideMode::hmNone;
  bool KeyAlreadyDown_A = false, KeyAlreadyDown_F = false, KeyAlreadyDown_G = false, KeyAlreadyDown_D = false,
       KeyAlreadyDown_N = false, KeyAlreadyDown_Q = false, KeyAlreadyDown_S = false, KeyAlreadyDown_W = false,
       KeyAlreadyDown_Spacebar = false;
  uint16_t fLastKey = 0;
  std::unique_ptr<TBaseLayerInstance> fBaseLayerInstance;
  int32_t fActiveLayerUpdateCounter = -1;
  bool fActiveLayerIsMaster = false;
  TGlyphLayerMaster* fActiveLayerMaster = nullptr;
  TGlyphLayerNew* fAuxiliaryLayer = nullptr;
  std::unique_ptr<TMetricsInstance> fMetricsInstance;
  std::unique_ptr<TLayerInstance> fLayerInstance;
  TGlyphInvalidateEvents fInvalidateEvents;
  TSetPreviewText FSetPreviewText;
  TNotifyEvent FSelectionChanged;
  TGetPrevNextGlyph fGetPrevGlyph;
  TGetPrevNextGlyph fGetNextGlyph;
  TInitialZoomMode FInitialZoomMode = TInitialZoomMode::IZM_None;
  TGlyphContainer* fGlyphContainer = nullptr;
  bool fCaretVisible = false;
  std::unique_ptr<TFreeDrawLayer> fFreeDrawLayer;
  std::unique_ptr<TSmartText> fSmartText;
  std::unique_ptr<QTimer> tmrBlinkingCaret;
  std::unique_ptr<QTimer> tmrAutoScroll;
  bool fLeftMouseButtonDown = false;
  TNotifyEvent fOnAppliedUserAction;
  bool fTemporaryMarqueeZoom = false;
  bool fTemporaryMarqueeZoomKeyDown = false;
  TGlyphMode fTemporaryMarqueeZoomRestoreMode = TGlyphMode::GM_None;

  // ---- pointer and drawing tools
  void RecordPress(TShiftState aShift, int32_t aX, int32_t aY);
  void PressIdle(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY);
  bool PressMetricLinesAndGuidelines(TShiftState aShift, int32_t aX, int32_t aY);
  void PressPen(TMouseButton aButton, int32_t aX, int32_t aY);
  void PressLasso(TShiftState aShift, int32_t aX, int32_t aY);
  void DragMove(TShiftState aShift, int32_t aX, int32_t aY, int32_t& aCursor);
  void DragPen(int32_t aX, int32_t aY);
  void ContourHandleDrag(TShiftState aShift, int32_t aX, int32_t aY, bool aFirst);
  void HoverMove(TShiftState aShift, int32_t aX, int32_t aY, int32_t& aCursor);
  int32_t HoverCursorIdle(TShiftState aShift, int32_t aX, int32_t aY);
  // The release step of the left button; false skips the follow-ups.
  bool ReleaseLeft(TShiftState aShift, int32_t aX, int32_t aY);
  TMetricLineHitData MetricLineHitData();
  // The shown layer is a master layer (anchors of the font live there).
  TFontMaster* ShownMaster();
  TGlyphLayerDesignHelper* EditedHelperLayer() const;
  bool AnchorPosition(const TAnchorSelectionItem& aItem, TCoordinatePoint& aPosition);
  // The anchor object of a selection item (NULL anchors too) and, when
  // aClassName is given, the class name of its set (empty without one).
  const TOTGPOSAnchor* AnchorOfSelectionItem(const TAnchorSelectionItem& aItem, std::string* aClassName);
  void UpdatePenPreview(int32_t aX, int32_t aY);

  IGlyphCanvasCommands* fCanvasCommands = nullptr;
  // Where the next pen point goes (the painter's rubber band end).
  TAbstractPoint fPenPoint;

  // ---- reference artwork: the pointer's steps and state
  // A right press inside the active artwork keeps everything for the
  // context menu.
  bool PressArtworkContextMenu(TMouseButton aButton, int32_t aX, int32_t aY);
  bool PressArtworkHandle(int32_t aX, int32_t aY);
  bool PressArtworkImage(int32_t aX, int32_t aY);
  // After the press tests: the artwork selection goes unless the press
  // started an artwork drag.
  void PressArtworkDone(bool aHit);
  // The cursor of the selected item's handle under the pointer; false for
  // none.
  bool HoverArtworkHandle(int32_t aX, int32_t aY, int32_t& aCursor);
  // The drag feedback and the release of the artwork modes; false for
  // other modes.
  bool DragArtwork();
  bool ReleaseArtwork();
  // The glyph's items shown with the active master (bound to it or to no
  // master), in list order; empty without one.
  std::vector<TReferenceArtworkItem*> ActiveMasterArtwork();
  TReferenceArtworkItem* ArtworkItemAt(int32_t aX, int32_t aY);
  void ArtworkChanged();
  void NotifySelectionChanged();

  struct TArtworkSize {
    size_t DataHash = 0;
    size_t DataSize = 0;
    bool Decodable = false;
    int32_t Width = 0;
    int32_t Height = 0;
  };
  std::map<const TReferenceArtworkItem*, TArtworkSize> fArtworkSizes;
  TWorkingPoint fArtworkWorkingPoint = TWorkingPoint::wpNone;
  TCM fArtworkOriginalMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool fArtworkRotateMode = false;
  bool fArtworkAlreadySelected = false;

  // ---- context panel: the editable layer with exactly one selected point
  // and that point; false otherwise.
  bool SelectedDecorationNode(TGlyphLayerNew*& aLayer, int32_t& aContourIndex, int32_t& aNodeIndex);
  // The glyph the user picks for a decoration of aType; -1 on cancel.
  int32_t ChooseDecorationGlyph(TPathDecorationType aType);
};

}  // namespace vc
