#pragma once
// The glyph window: one glyph of one open font in its own document page
// (TDockPanelGlyph, a page of the main window's document area without a
// menu button) holding TFrameGlyph.
//
// The frame owns the three objects of the glyph editor that do the work:
// the painter (on the canvas PaintBox1), the selection helper and the
// controller. It edits nothing itself: it keeps the view (zoom and the two
// scroll bars, whose positions are the view state; the numbers are
// TGlyphWindowView's), paints through the painter, forwards key events to
// the controller's key map and pointer events to the editor's pointer
// input, and answers the controller through IControllerGlyphActions.
//
// Main thread only. The font document, its commands and the overview
// belong to others and outlive the window.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/glyph_canvas_input.h"
#include "editor/qt/controller_glyph.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "views/glyph_window_view_math.h"
#include "views/qt/font_overview.h"

class QMenu;
class QScrollBar;

namespace vc {

class IGlyphCanvasCommands;
class IGlyphEditCommands;
class TDockPanelGlyph;
class TFrameGlyph;
class TGlyphEditPainter;
class TGlyphSelectionHelper;
class TQmcPaintBox;

using TEditGlyph = std::function<void(TFrameGlyph* aSender, TGlyphContainer* aContainer)>;
using TGlyphUpdateStatusBar = std::function<void(TFrameGlyph* aSender, const std::string& aHint1,
                                                 const std::string& aHintGlyphInfo, const std::string& aHint2)>;
using TGlyphUpdateZoomFactor = std::function<void(TFrameGlyph* aSender, double aActualZoomFactor)>;
using TFrameGlyphNotify = std::function<void(TFrameGlyph* aSender)>;

// What a font overview needs of the main window for its glyph windows
// (beside IFontDocumentHost, which docks and closes the pages).
class IGlyphWindowHost {
public:
  virtual ~IGlyphWindowHost() = default;
  // The editing commands of the document.
  virtual IGlyphEditCommands& GlyphEditCommands(TTrueTypeFontManager& aDocument) = 0;
  // Inserts the page's tab at (place of aParentTab) + aIndex + 1, in one
  // update of the tab bar, and answers it.
  virtual TChromeTab* InsertGlyphTab(TDockPanelGlyph& aPanel, TChromeTab* aParentTab, int32_t aIndex) = 0;
};

// The glyph window's dialogs that live in the dialogs library: one
// guideline, the guideline settings and the SVG text of a colour glyph.
// Registered once by that library; while none is registered their commands
// say "This command is not available yet." and change nothing.
class IGlyphWindowDialogs {
public:
  virtual ~IGlyphWindowDialogs() = default;
  // Modal; on OK a new guideline that replaces aGuideline, null on cancel.
  virtual TGuideline* ModifyGuideline(TGuideLineSettings& aSettings, TGuideline* aGuideline) = 0;
  // The guideline settings of the project; true on OK.
  virtual bool EditGuidelines(TTrueTypeFontManager& aDocument) = 0;
  // Edits aSvg in place; true on OK.
  virtual bool EditSvgText(std::string& aSvg) = 0;
};
// Null unregisters.
void RegisterGlyphWindowDialogs(IGlyphWindowDialogs* aDialogs);
IGlyphWindowDialogs* GlyphWindowDialogs();

// The page of a glyph window's tab.
class TDockPanelGlyph : public QWidget {
  Q_OBJECT
public:
  // Creates the frame filling the panel. aFontActions is the opening
  // overview's side of the controller (may be null).
  TDockPanelGlyph(TTrueTypeFontManager& aFontManager, IGlyphEditCommands& aCommands,
                  IControllerFontActions* aFontActions, QWidget* aParent = nullptr);
  // Raises OnDestroy first.
  ~TDockPanelGlyph() override;

  TFrameGlyph* FrameGlyph() const { return fFrameGlyph; }
  std::function<void(TDockPanelGlyph* aSender)> OnDestroy;

private:
  TFrameGlyph* fFrameGlyph = nullptr;
};

class TFrameGlyph : public TQMBaseFrame, public IControllerGlyphActions, public IOverviewGlyphWindow {
  Q_OBJECT
public:
  TFrameGlyph(TDockPanelGlyph* aOwner, TTrueTypeFontManager& aFontManager, IGlyphEditCommands& aCommands,
              IControllerFontActions* aFontActions);
  // Raises OnFrameGlyphDestroy, then frees controller, helper and painter.
  ~TFrameGlyph() override;

  // The start of the window's life: zoom 0.2, the active layer resolved,
  // the selection mode of the glyph's draw mode, the glyph centred and
  // zoomed, the caption.
  void Initialize(TGlyphDrawMode aDrawMode);

  // ---- parts
  TDockPanelGlyph* DockPanelGlyph() const { return fDockPanelGlyph; }
  TControllerGlyph& ControllerGlyph() const { return *fController; }
  TGlyphSelectionHelper& Selection() const { return *fSelection; }
  TGlyphEditPainter& Painter() const { return *fPainter; }
  TTrueTypeFontManager& FontManager() const { return fFontManager; }
  TQmcPaintBox* PaintBox() const { return PaintBox1; }
  QScrollBar* HorizontalScrollBar() const { return ScrollBarWidth; }
  QScrollBar* VerticalScrollBar() const { return ScrollBarHeight; }
  const TGlyphWindowView& View() const { return fView; }
  TChromeTab* ChromeTab() const { return fChromeTab; }
  void SetChromeTab(TChromeTab* aTab) { fChromeTab = aTab; }
  // Where pointer events of the canvas go: the window's controller unless
  // replaced (not owned; null drops them).
  void SetCanvasInput(IGlyphCanvasInput* aInput) { fCanvasInput = aInput; }
  IGlyphCanvasInput* CanvasInput() const { return fCanvasInput; }

  // ---- shown glyph and layer
  TGlyphContainer* GlyphContainer() const { return fController->GlyphContainer(); }
  void SetGlyphContainer(TGlyphContainer* aGlyph);
  int32_t GlyphIndex() const { return fController->GlyphIndex(); }
  bool ValidGlyph() const { return fController->ValidGlyph(); }
  // Another layer than the shown one: shown, and the window refreshed.
  void UpdateLayer(TBaseLayer* aLayer);
  // Another design-space position than the shown one: shown interpolated.
  void UpdateTupleEx(const TVarTuple& aTuple);
  void InvalidateGlyph();
  // Before a document command: the document's shown layer and selected
  // glyphs become this window's (only its glyph when one is shown).
  void SyncNeeded() { fController->SyncNeeded(); }
  std::string Caption() const { return fCaption; }
  // The shown settings: the scroll-bar panels follow it on every refresh.
  void SetShowScrollbars(bool aValue);

  // ---- view
  double ActualZoomFactor() const { return fView.Zoom(); }
  void ZoomByFactor(double aFactor) { SetActualZoomFactor(fView.Zoom() * aFactor, true); }
  double ScrollBarWidthPosition() const { return fView.ScrollXUnits(); }
  double ScrollBarHeightPosition() const { return fView.ScrollYUnits(); }
  float PixelToUnitX(float aX) const { return fView.PixelToUnitX(aX); }
  float PixelToUnitY(float aY) const { return fView.PixelToUnitY(aY); }
  float UnitToPixelX(float aX) const { return fView.UnitToPixelX(aX); }
  float UnitToPixelY(float aY) const { return fView.UnitToPixelY(aY); }
  void ReinitDPIAwareness(int32_t aPixelsPerInch);
  int32_t PixelsPerInch() const { return fPixelsPerInch; }

  // ---- IGlyphEditView and IControllerGlyphActions
  int32_t GetCanvasWidth() const override;
  int32_t GetCanvasHeight() const override;
  int32_t ScaleToPPI(int32_t aValue) const override { return aValue * fPixelsPerInch / 96; }
  TPointF CanvasPointToUnits(const TPointF& aPoint) const override;
  float CanvasXToUnits(float aX) const override { return fView.PixelToUnitX(aX); }
  float CanvasYToUnits(float aY) const override { return fView.PixelToUnitY(aY); }
  float UnitsXToCanvas(float aX) const override { return fView.UnitToPixelX(aX); }
  float UnitsYToCanvas(float aY) const override { return fView.UnitToPixelY(aY); }
  double GetActualZoomFactor() const override { return fView.Zoom(); }
  TCoordinatePoint GetScrollPosition() const override;
  void RefreshGlyph() override { InvalidateGlyph(); }
  void InvalidateCanvas() override;
  void InvalidateCaret() override;
  void UpdateStatus() override;
  void SetStatusText(const std::string& aHint, const std::string& aHintInfo, const std::string& aHint2) override;
  void AutoScrollTick() override;
  void GlyphModeChanged(TGlyphMode aOldMode, TGlyphMode aNewMode) override;
  void SetMeasureInfo(const std::string& aPosition, const std::string& aSize, const std::string& aDistance,
                      const std::string& aAngle) override;
  void FreeDrawGlobalInc() override;
  void FreeDrawGlobalDec() override;
  void TextToolChanged() override;
  void DoResetToolBar() override;
  void UpdateCaption() override;
  TGuideline* EditGuideline(TGuideLineSettings& aSettings, TGuideline* aGuideline) override;
  void ZoomAtPoint(double aZoom, const TPointF& aCanvasPoint) override;
  void SetActualZoomFactor(double aValue, bool aStopAutoCenterAndZoomGlyph) override;
  void CenterCoordinate(const TPointF& aPointUnits) override;
  void ScrollByUnits(float aDX, float aDY) override;
  void ScrollByPixels(int32_t aDX, int32_t aDY) override;
  void SetCanvasCursor(TCursor aCursor, bool aScreenOnly) override;
  void RepeatMousePosition() override;
  int32_t GetSelectedPaletteIndex() override { return fSelectedPaletteIndex; }
  void GuidelinesChanged() override;
  void ShowContextInfo(uint8_t aKind) override;
  void HideContextInfo() override;
  void ShowDecorationInfo(const std::string& aName, TPathDecorationType aDecorationType, double aScaleX,
                          double aScaleY, int32_t aAlign, int32_t aContourIndex, int32_t aNodeIndex) override;
  void ShowSmartInfo(TCompositeMember* aMember, int32_t aElementIndex) override;
  void ShowAnchorInfo(const std::string& aName, bool aIsMark, int32_t aX, int32_t aY) override;
  void ShowStrokeInfo(const std::vector<int32_t>& aIndices) override;

  // ---- commands and the element menu (frame_glyph_commands.cpp)
  // The context menu at aPoint (canvas pixels; (-1, -1): at the mouse
  // cursor): none while the left button is down, in the pen and free-draw
  // tools or without a glyph and layer; else, after leaving a running
  // interaction, the element menu. True when a menu opened.
  bool ShowContextMenu(const QPoint& aPoint);
  QMenu* ElementsMenu() const { return pmElements; }
  // The element menu's items shown and enabled for the current selection.
  void UpdateElementsMenu();
  void CutSelection();
  void CopySelection();
  void ActionAlign(TAlignAction aAlignAction);
  void ActionDistribute(TDistributeAction aDistributeAction);
  void ChangeSelectedPointsCurveKind(bool aOnCurve);
  void SelectedPointsForceG1();
  void SelectedPointsForceAlign();
  void SelectedPointsHarmonize();
  void SelectedPointsRound();
  void ConvertGlyphOutlines(TBezierCurve aConvertTo);
  void Colorize();
  // Only while no interaction runs: the document's undo and redo.
  void PerformUndo(int32_t aCount);
  void PerformRedo(int32_t aCount);
  // Only while no interaction runs: every element, point or colour member
  // of the shown layer (by the selection mode) changes its selected state.
  void InvertSelection();
  void RotateSelection(double aAngle) { fController->RotateSelection(aAngle); }
  void ObjectBringtoFront() { fController->ActionOrder(TOrderAction::oaBringToFront); }
  void ObjectSendtoBack() { fController->ActionOrder(TOrderAction::oaSendToBack); }
  void ObjectBringForward() { fController->ActionOrder(TOrderAction::oaBringForward); }
  void ObjectSendBackward() { fController->ActionOrder(TOrderAction::oaSendBackward); }
  void AddSelectedPoints();
  void ChangeSelectedContoursDirection();
  void MakeEmpty();
  void Decompose();
  void DecomposePathDecorations();
  void FlattenOutlines();
  void AddToBackground();
  void SetAsBackground();
  void ClearBackground();
  void SwapWithBackground();
  void CustomFormula();
  void SaveSVG();
  void ImportImage();
  void AddCompositeGlyphMember();
  void NewUserDefinedContour() { fController->NewUserDefinedContour(); }
  void NewFreeDraw() { fController->NewFreeDraw(); }
  void FreeDrawCancelled() { fController->FreeDrawCancelled(); }
  // Asks for the component's name ("Enter new glyph name"), then turns the
  // selection into a component of that name.
  void TurnIntoComponent();
  // The name prompt of TurnIntoComponent (default: an input box); false
  // on cancel.
  std::function<bool(std::string& aName)> AskComponentName;

  // ---- IOverviewGlyphWindow
  void PublicInvalidateGlyph() override { InvalidateGlyph(); }
  bool GlyphDeletedPending() const override;
  void CloseDockPanel() override;
  void FreeDockPanel() override;

  // ---- events
  TFrameGlyphNotify OnFrameGlyphDestroy;
  TGlyphUpdateStatusBar UpdateStatusBar;
  TGlyphUpdateZoomFactor UpdateZoomFacor;
  TFrameGlyphNotify ResetToolBar;
  TFrameGlyphNotify OnTextToolChange;
  TFrameGlyphNotify UpdateAllGlyphs;
  TLayerChangeEvent OnLayerChange;
  TEditGlyph EditGlyph;
  // The focus entered the frame from outside it; the canvas then takes it.
  TFrameGlyphNotify OnActivate;
  // The panel closes after the current event (the main window's queue);
  // unset, the panel is deleted later by the toolkit.
  std::function<void(TDockPanelGlyph& aPanel)> QueueClose;

protected:
  // The canvas's resizes reach the view here.
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void wheelEvent(QWheelEvent* aEvent) override;
  void contextMenuEvent(QContextMenuEvent* aEvent) override;

private:
  void PaintCanvas();
  void CanvasMouseDown(QMouseEvent* aEvent);
  void CanvasMouseMove(QMouseEvent* aEvent);
  void CanvasMouseUp(QMouseEvent* aEvent);
  void CanvasDblClick(QMouseEvent* aEvent);
  void CanvasKeyDown(QKeyEvent* aEvent);
  void CanvasKeyUp(QKeyEvent* aEvent);
  void ApplyCanvasSize();
  // The view's bars into the QScrollBars, without their change signals.
  void SyncScrollBars();
  void ScrollBarChanged();
  void UpdateUI();
  void ZoomChanged();
  void BuildElementsMenu();

  TDockPanelGlyph* fDockPanelGlyph;
  TTrueTypeFontManager& fFontManager;
  TChromeTab* fChromeTab = nullptr;
  QWidget* pnlScrollbarBottom = nullptr;
  QWidget* pnlScrollbarRight = nullptr;
  QScrollBar* ScrollBarWidth = nullptr;
  QScrollBar* ScrollBarHeight = nullptr;
  TQmcPaintBox* PaintBox1 = nullptr;
  QMenu* pmElements = nullptr;
  std::unique_ptr<TGlyphEditPainter> fPainter;
  std::unique_ptr<TGlyphSelectionHelper> fSelection;
  std::unique_ptr<TControllerGlyph> fController;
  std::unique_ptr<IGlyphCanvasInput> fControllerInput;
  std::unique_ptr<IGlyphCanvasCommands> fCanvasCommands;
  IGlyphCanvasInput* fCanvasInput = nullptr;
  TGlyphWindowView fView;
  std::string fCaption;
  int32_t fPixelsPerInch = 96;
  int32_t fSelectedPaletteIndex = 0;
  bool fShowScrollbars = true;
  bool fSyncingBars = false;
  bool fCursorOverridden = false;
  // The last release of a button on the canvas, to recognise the second
  // press of a double click.
  struct TLastRelease {
    bool Valid = false;
    Qt::MouseButton Button = Qt::NoButton;
    uint64_t Time = 0;
    QPoint Pos;
  };
  TLastRelease fLastRelease;
  bool fSwallowDblClick = false;
  QMetaObject::Connection fFocusConnection;
};

}  // namespace vc
