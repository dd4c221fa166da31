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
#include "fontdata/color_utils.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "fontdata/var_tuple.h"
#include "outline/outline_element.h"
#include "views/glyph_window_panels.h"
#include "views/glyph_window_view_math.h"
#include "views/qt/font_overview.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QToolBar;
class QToolButton;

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
  // The font's side of the document's glyph windows (text-run script and
  // alternate, repaint of all its windows), handed to each window as it is
  // made; it lives as long as the document's overview.
  virtual IControllerFontActions& GlyphWindowFontActions(TTrueTypeFontManager& aDocument) = 0;
  // Inserts the page's tab at (place of aParentTab) + aIndex + 1, in one
  // update of the tab bar, and answers it.
  virtual TChromeTab* InsertGlyphTab(TDockPanelGlyph& aPanel, TChromeTab* aParentTab, int32_t aIndex) = 0;
  // The focus entered the window: it becomes the active document after the
  // current event.
  virtual void ActivateGlyphWindow(TFrameGlyph& aFrame) { (void)aFrame; }
  // The window is being destroyed: it is no longer a document to act on.
  virtual void GlyphWindowClosed(TFrameGlyph& aFrame) { (void)aFrame; }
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
// Says "This command is not available yet." (translated).
void ShowGlyphCommandNotAvailable();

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

class TFrameGlyph : public TQMBaseFrame,
                    public IControllerGlyphActions,
                    public IOverviewGlyphWindow,
                    public IActiveGlyphFrame {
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
  void SyncNeeded() override { fController->SyncNeeded(); }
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
  // The palette entry the paint bucket applies: the font's active entry,
  // the one the palette panel shows picked.
  int32_t GetSelectedPaletteIndex() override;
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
  QMenu* ColorMenu() const { return TBpmColor; }
  QMenu* TextToolMenu() const { return pmTextTool; }

  // The reference artwork menu (opens while the artwork context is active)
  // and its order items enabled by where the selected item stands.
  QMenu* ArtworkMenu() const { return pmArtwork; }
  void UpdateArtworkMenu();

  // The colour-member menu's items enabled for the current selection.
  void UpdateColorMenu();
  // Where the last element or colour menu opened, in font units.
  TCoordinatePoint PopupPositionInUnits() const { return fPopupPositionInUnits; }
  // The panel holding the canvas and the scroll bars; files dropped on it
  // go to DropFiles.
  QWidget* DropPanel() const { return Panel9; }
  // Other files are imported (an SVG document in SVG colour mode); font
  // files go to DragFontFiles when nothing was imported.
  void DropFiles(const std::vector<std::string>& aFiles);
  // The SVG document in the registered text editor, one step on OK.
  void EditSVG();
  void Decolorize();
  // Guidelines around the selection (Qt-free rules: BoundingGuidelines).
  void AddBoundingGuidelines();
  // A path decoration sits at the one selected point.
  bool SelectedPointHasDecoration() const;
  // The decoration at the one selected point goes, as one step.
  void RemoveSelectedPointDecoration();
  // The components of the outline go into the text run after the cursor.
  void AddComponentsToText();
  // The glyph of the single selected component in a new window.
  void OpenComponentInNewWindow();
  // The element menu's items shown and enabled for the current selection.
  void UpdateElementsMenu();
  void CutSelection();
  void CopySelection();
  // In the text tool the run's paste; else what the clipboard holds
  // (glyphs, contours, files, then artwork), in normal mode.
  void PasteSelection();
  // Shows the first glyph from the start place of aAction (forward for
  // first and next) that the query matches; asks to restart a next or
  // previous search that found nothing.
  void Find(const std::string& aSearchText, TSearchFields aFields, TSearchFlags aFlags,
            TSearchPerformAction aAction);
  // The glyph's tag (-1: none) on all its layers, as one step.
  void GlyphTagClick(int32_t aTagIndex);
  // The document cannot print yet: says so.
  void PrintGlyph();
  // The glyphs that place the selected components' glyphs (or this one);
  // the one the user picks is shown.
  void UsedBy();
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
  // The colour prompt of the tag's Custom... item (default: the colour
  // dialog on navy blue); false on cancel.
  std::function<bool(TColor& aColor)> AskTagColor;
  // The main window's glyph-properties panel: shown, and shown or hidden.
  std::function<bool()> GlyphPropertiesVisible;
  // The element menu's Paste (the main window's bracket around
  // PasteSelection); unset, PasteSelection alone.
  std::function<void(TFrameGlyph& aFrame)> PasteFromMenu;
  // The free-draw brush box changed: the program's setting takes it.
  std::function<void(int32_t aWidth)> OnBrushWidthChanged;
  std::function<void()> ToggleGlyphProperties;

  // ---- IActiveGlyphFrame: the main window's view of the window
  // The overview that opened the window (may be null).
  void SetFrameFont(IActiveFontFrame* aFrameFont) { fFrameFont = aFrameFont; }
  IActiveFontFrame* FrameFont() const override { return fFrameFont; }
  bool ControllerAvailable() const override { return fController->Available(); }
  bool HasValidGlyph() const override { return ValidGlyph(); }
  TGlyphContainer* Glyph() const override { return GlyphContainer(); }
  TBaseLayerInstance& BaseLayerInstance() const override { return fController->BaseLayerInstance(); }
  QWidget* DockPanel() const override;
  // A layer is shown.
  bool ValidLayer() const { return fController->ValidLayer(); }
  // With a layer: the colour members (colour-edit mode), the points
  // (point mode) or the elements (element mode) that are selected.
  bool HasSelection() const;
  // The glyph of aGlyphIndex is shown instead.
  void SelectGlyph(int32_t aGlyphIndex) { fController->JumpToGlyph(aGlyphIndex); }

  // ---- tool and context panels (frame_glyph_panels.cpp)
  // The tool panels' enabled buttons from the sketch and the pen contour.
  void UpdateToolPanels();
  // Pending previews of the smart sliders and the stroke panel become one
  // undoable step each.
  void CommitSmartSliders();
  void CommitStroke();
  void PreviewStroke();
  // A slider row's track bar or number box changed (aFromTrack: the track bar).
  void SmartSliderChange(int32_t aRow, bool aFromTrack);
  QWidget* ContextPanel() const { return pnlContextInfo; }
  int32_t SmartSliderCount() const { return static_cast<int32_t>(fSmartSliders.size()); }
  QSlider* SmartTrackBar(int32_t aRow) const { return fSmartSliders[static_cast<size_t>(aRow)].Trackbar; }
  QDoubleSpinBox* SmartEdit(int32_t aRow) const { return fSmartSliders[static_cast<size_t>(aRow)].Edit; }
  QLabel* SmartLabel(int32_t aRow) const { return fSmartSliders[static_cast<size_t>(aRow)].SliderLabel; }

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
  std::function<void(TFrameGlyph* aSender, const std::vector<std::string>& aFiles)> DragFontFiles;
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
  void BuildColorMenu();
  void BuildTextToolMenu();

  void BuildArtworkMenu();

  // The five tag items and their captions and checks.
  void UpdateTagMenu();
  void ChooseCustomTag();
  // The popup point in canvas pixels as PopupPositionInUnits.
  void StorePopupPosition(const QPoint& aCanvasPoint);
  bool DropEvent(QEvent* aEvent);
  void BuildToolPanels();
  void BuildContextPanel();
  void PlaceContextPanel();
  void EnsureSmartSlider(int32_t aRow);
  std::vector<float> SmartSliderValues() const;
  // The smart coordinates (or stroke attributes) shown without an undo step.
  void ApplySmartPreview(const std::vector<float>& aValues);
  void ApplyStrokeAttrsQuiet(const std::vector<TStrokeAttrs>& aAttrs);
  // The stroke controls as the panel state, and back.
  TStrokePanelState ReadStrokePanel() const;
  void WriteStrokePanel(const TStrokePanelState& aState);
  void StrokedClick();
  void UpdateDecoration();

  TDockPanelGlyph* fDockPanelGlyph;
  IActiveFontFrame* fFrameFont = nullptr;
  TTrueTypeFontManager& fFontManager;
  TChromeTab* fChromeTab = nullptr;
  QWidget* pnlScrollbarBottom = nullptr;
  QWidget* pnlScrollbarRight = nullptr;
  QScrollBar* ScrollBarWidth = nullptr;
  QScrollBar* ScrollBarHeight = nullptr;
  TQmcPaintBox* PaintBox1 = nullptr;
  QMenu* pmElements = nullptr;
  QMenu* TBpmColor = nullptr;
  QMenu* pmTextTool = nullptr;

  QMenu* pmArtwork = nullptr;

  QMenu* miTag = nullptr;
  QWidget* Panel9 = nullptr;
  // Tool panels over the canvas.
  QWidget* pnlMeasure = nullptr;
  QLabel* lblMeasureXY = nullptr;
  QLabel* lblMeasureWH = nullptr;
  QLabel* lblMeasureD = nullptr;
  QLabel* lblMeasureA = nullptr;
  QWidget* pnlFreeDraw = nullptr;
  QSpinBox* seBrushWidth = nullptr;
  QPushButton* btnFreeDrawDeleteLast = nullptr;
  QPushButton* btnFreeDrawConvert = nullptr;
  QToolBar* tbNewContour = nullptr;
  QAction* btnNewContourApply = nullptr;
  QAction* btnNewContourBack = nullptr;
  // The context panel and its four editors.
  QWidget* pnlContextInfo = nullptr;
  QWidget* pnlInfoDecoration = nullptr;
  QWidget* pnlInfoAnchor = nullptr;
  QWidget* pnlInfoSmart = nullptr;
  QWidget* pnlInfoStroke = nullptr;
  QLabel* lblDecoName = nullptr;
  QSpinBox* seDecoScaleX = nullptr;
  QSpinBox* seDecoScaleY = nullptr;
  QToolButton* btnDecoAlign[4] = {};
  QLabel* lblAnchorName = nullptr;
  QLabel* lblAnchorType = nullptr;
  QSpinBox* seAnchorX = nullptr;
  QSpinBox* seAnchorY = nullptr;
  QLabel* lblSmartName = nullptr;
  struct TSmartSliderInfo {
    QLabel* SliderLabel = nullptr;
    QSlider* Trackbar = nullptr;
    QDoubleSpinBox* Edit = nullptr;
    TSmartSliderRange Range;
  };
  std::vector<TSmartSliderInfo> fSmartSliders;
  QCheckBox* cbStroked = nullptr;
  QCheckBox* cbStrokeFill = nullptr;
  QDoubleSpinBox* edStrokeWidth = nullptr;
  QDoubleSpinBox* edStrokeHeight = nullptr;
  QComboBox* cbStrokePos = nullptr;
  QComboBox* cbStrokeCapStart = nullptr;
  QComboBox* cbStrokeCapEnd = nullptr;
  // Edit state of the context panel.
  bool fUpdatingContextInfo = false;
  int32_t fContextDecoContourIndex = -1;
  int32_t fContextDecoNodeIndex = -1;
  int32_t fSmartElementIndex = -1;
  int32_t fSmartAxisCount = 0;
  TVarCoordinates fSmartOriginalCoordinates;
  bool fSmartDragging = false;
  std::vector<int32_t> fStrokeElementIndices;
  std::vector<TStrokeAttrs> fStrokeOriginalAttrs;
  bool fStrokeDragging = false;
  bool fStrokePosEdited = false;
  bool fDestroying = false;
  TCoordinatePoint fPopupPositionInUnits;
  std::unique_ptr<TGlyphEditPainter> fPainter;
  std::unique_ptr<TGlyphSelectionHelper> fSelection;
  std::unique_ptr<TControllerGlyph> fController;
  std::unique_ptr<IGlyphCanvasInput> fControllerInput;
  std::unique_ptr<IGlyphCanvasCommands> fCanvasCommands;
  IGlyphCanvasInput* fCanvasInput = nullptr;
  TGlyphWindowView fView;
  std::string fCaption;
  int32_t fPixelsPerInch = 96;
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
