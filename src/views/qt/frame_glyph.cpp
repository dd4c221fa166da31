/*
 * Hosts the glyph canvas with its scroll bars and connects it to the controller, selection,
 * painter and view. Paint box events are translated into the editor's own button, shift and key
 * values and passed on. Scrolling and zooming change fView first, then SyncScrollBars copies the
 * result to the bars and a repaint is queued. PaintCanvas later has the controller draw. The
 * surrounding program is told of changes through optional callbacks, which are tested before each
 * call.
 */
#include "views/qt/frame_glyph.h"
#include "views/qt/frame_glyph_canvas_commands.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "document/document_glyph_edit_commands.h"
#include "document/glyph_edit_clipboard.h"
#include "document/true_type_font_manager.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph_canvas_input.h"
#include "editor/qt/editor_cursors.h"
#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/glyphedit_run_shaper.h"
#include "editor/qt/key_codes.h"
#include "editor/qt/qmc_paint_box.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_exceptionhandler.h"
#include "fontdata/var_tuple.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Not owned here, and null until RegisterGlyphWindowDialogs is called; the guideline commands then
// show the "not available" message instead.
IGlyphWindowDialogs* gGlyphWindowDialogs = nullptr;

TShiftState MouseShiftState(const QMouseEvent& aEvent) {
  TShiftState s = ShiftStateOf(aEvent.modifiers());
  // The buttons held after the event: a press includes its button, a
  // release no longer does (the editor ends a drag on a release without it).
  const Qt::MouseButtons b = aEvent.buttons();
  if (b & Qt::LeftButton) s |= ShiftBit(TShiftStateItem::ssLeft);
  if (b & Qt::RightButton) s |= ShiftBit(TShiftStateItem::ssRight);
  if (b & Qt::MiddleButton) s |= ShiftBit(TShiftStateItem::ssMiddle);
  return s;
}

// Answers false for any button besides the three, such as the back and forward buttons, and leaves
// aResult unset; callers must drop the event then.
bool CanvasButton(Qt::MouseButton aButton, TCanvasMouseButton& aResult) {
  switch (aButton) {
    case Qt::LeftButton: aResult = TCanvasMouseButton::mbLeft; return true;
    case Qt::RightButton: aResult = TCanvasMouseButton::mbRight; return true;
    case Qt::MiddleButton: aResult = TCanvasMouseButton::mbMiddle; return true;
    default: return false;
  }
}

}  // namespace

void ShowGlyphCommandNotAvailable() {
  MessageDlgTranslated(TranslateSnippet(GlyphCommandNotAvailableYet), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

void RegisterGlyphWindowDialogs(IGlyphWindowDialogs* aDialogs) { gGlyphWindowDialogs = aDialogs; }
IGlyphWindowDialogs* GlyphWindowDialogs() { return gGlyphWindowDialogs; }

// ---- TDockPanelGlyph

TDockPanelGlyph::TDockPanelGlyph(TTrueTypeFontManager& aFontManager, IGlyphEditCommands& aCommands,
                                 IControllerFontActions* aFontActions, QWidget* aParent)
    : QWidget(aParent) {
  setObjectName("DockPanelGlyph");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fFrameGlyph = new TFrameGlyph(this, aFontManager, aCommands, aFontActions);
  layout->addWidget(fFrameGlyph);
}

TDockPanelGlyph::~TDockPanelGlyph() {
  if (OnDestroy) OnDestroy(this);
  // Deleted here rather than left to QWidget's child cleanup, which would run only after this
  // class's own part and its callbacks are gone. The frame's destructor thus still finds a
  // complete panel.
  delete fFrameGlyph;
  fFrameGlyph = nullptr;
}

// ---- TFrameGlyph: creation

TFrameGlyph::TFrameGlyph(TDockPanelGlyph* aOwner, TTrueTypeFontManager& aFontManager, IGlyphEditCommands& aCommands,
                         IControllerFontActions* aFontActions)
    : TQMBaseFrame(aOwner), fDockPanelGlyph(aOwner), fFontManager(aFontManager) {
  setObjectName("FrameGlyph");
  PaintBox1 = new TQmcPaintBox(this);
  PaintBox1->setObjectName("PaintBox1");
  // Keys reach the editor only while the paint box has focus, so it takes focus by click and by
  // tab. Mouse tracking delivers moves with no button held.
  PaintBox1->setFocusPolicy(Qt::StrongFocus);
  PaintBox1->setMouseTracking(true);
  PaintBox1->installEventFilter(this);

  pnlScrollbarBottom = new QWidget(this);
  pnlScrollbarBottom->setObjectName("pnlScrollbarBottom");
  ScrollBarWidth = new QScrollBar(Qt::Horizontal, pnlScrollbarBottom);
  ScrollBarWidth->setObjectName("ScrollBarWidth");
  auto* bottom = new QVBoxLayout(pnlScrollbarBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(ScrollBarWidth);

  pnlScrollbarRight = new QWidget(this);
  pnlScrollbarRight->setObjectName("pnlScrollbarRight");
  ScrollBarHeight = new QScrollBar(Qt::Vertical, pnlScrollbarRight);
  ScrollBarHeight->setObjectName("ScrollBarHeight");
  // The right panel spans both grid rows; the filler fills the corner beside the horizontal bar so
  // that the vertical bar ends level with the canvas.
  auto* filler = new QWidget(pnlScrollbarRight);
  filler->setObjectName("pnlScrollbarFiller");
  filler->setFixedSize(16, 16);
  auto* right = new QVBoxLayout(pnlScrollbarRight);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  right->addWidget(ScrollBarHeight, 1);
  right->addWidget(filler, 0);

  for (QScrollBar* bar : {ScrollBarWidth, ScrollBarHeight}) {
    // Without focus of their own, the bars leave the keyboard with the canvas when they are
    // clicked.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setSingleStep(kGlyphScrollSmallChange);
    bar->setPageStep(kGlyphScrollLargeChange);
    connect(bar, &QScrollBar::valueChanged, this, [this] { ScrollBarChanged(); });
  }

  // Panel9 holds canvas and bars and takes dropped files.
  Panel9 = new QWidget(this);
  Panel9->setObjectName("Panel9");
  Panel9->setAcceptDrops(true);
  Panel9->installEventFilter(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Panel9);
  PaintBox1->setParent(Panel9);
  pnlScrollbarBottom->setParent(Panel9);
  pnlScrollbarRight->setParent(Panel9);
  auto* grid = new QGridLayout(Panel9);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(PaintBox1, 0, 0);
  grid->addWidget(pnlScrollbarRight, 0, 1, 2, 1);
  grid->addWidget(pnlScrollbarBottom, 1, 0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);

  fPainter = std::make_unique<TGlyphEditPainter>(PaintBox1);

  // The text run around the edited glyph is shaped with the font's features.
  fPainter->fShaper = &GlyphWindowRunShaper();

  fSelection = std::make_unique<TGlyphSelectionHelper>(fFontManager, aCommands);
  // The controller is given the selection and the painter by reference, so both must exist before
  // it and be released after it. The canvas commands are passed as a bare pointer and stay owned
  // by the frame.
  fController = std::make_unique<TControllerGlyph>(aFontActions, this, fFontManager, *fSelection, *fPainter);
  fCanvasCommands = std::make_unique<TDocumentGlyphCanvasCommands>(fFontManager);
  fController->SetCanvasCommands(fCanvasCommands.get());
  // The paste chooses by what the program's clipboard holds.
  fController->SetClipboard(&ProgramGlyphEditClipboard());
  fControllerInput = std::make_unique<TControllerGlyphCanvasInput>(*fController);
  // The mouse handlers go through this pointer and test it first; the destructor clears it to stop
  // forwarding.
  fCanvasInput = fControllerInput.get();

  PaintBox1->OnPaint = [this](QObject*) { PaintCanvas(); };
  PaintBox1->OnMouseDown = [this](QMouseEvent* e) { CanvasMouseDown(e); };
  PaintBox1->OnMouseMove = [this](QMouseEvent* e) { CanvasMouseMove(e); };
  PaintBox1->OnMouseUp = [this](QMouseEvent* e) { CanvasMouseUp(e); };
  PaintBox1->OnDblClick = [this](QMouseEvent* e) { CanvasDblClick(e); };
  PaintBox1->OnKeyDown = [this](QKeyEvent* e) { CanvasKeyDown(e); };
  PaintBox1->OnKeyUp = [this](QKeyEvent* e) { CanvasKeyUp(e); };

  fFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* aOld, QWidget* aNow) {
    // Only focus coming in from outside the frame counts as activation. The setFocus below raises
    // focusChanged again, but then aOld is already inside the frame and this test ends the second
    // call.
    if (!aNow || !isAncestorOf(aNow) || (aOld && isAncestorOf(aOld))) return;
    if (OnActivate) OnActivate(this);
    if (aNow != PaintBox1) PaintBox1->setFocus(Qt::OtherFocusReason);
  });
  BuildElementsMenu();
  BuildColorMenu();
  BuildTextToolMenu();

  BuildArtworkMenu();

  BuildToolPanels();
  BuildContextPanel();
  UpdateUI();
  ReinitDPIAwareness(logicalDpiY() > 0 ? logicalDpiY() : 96);
}

TFrameGlyph::~TFrameGlyph() {
  // A dying frame is not activated by the focus moving out of it.
  disconnect(fFocusConnection);
  fDestroying = true;
  if (OnFrameGlyphDestroy) OnFrameGlyphDestroy(this);
  // The override cursor belongs to the whole application, so one left behind would stay after the
  // frame is gone.
  if (fCursorOverridden) QApplication::restoreOverrideCursor();
  if (fController) fController->SetAvailable(false);
  // Input is cut off first, then the objects go in the order of their dependence: the input
  // adapter uses the controller, and the controller uses the commands, selection and painter
  // released after it.
  fCanvasInput = nullptr;
  fControllerInput.reset();
  fController.reset();
  fCanvasCommands.reset();
  fSelection.reset();
  fPainter.reset();
}

void TFrameGlyph::Initialize(TGlyphDrawMode aDrawMode) {
  fView.InitZoom(0.2);
  // The view has to know the canvas size before the glyph can be centred and zoomed in it further
  // down.
  ApplyCanvasSize();
  fController->UpdateActiveLayer();
  if (TGlyphContainer* glyph = GlyphContainer()) {
    // The requested mode is first passed through the glyph's ModeNormalized. A mode without a case
    // here, or a missing glyph, leaves the selection mode as it was.
    switch (glyph->ModeNormalized(aDrawMode)) {
      case TGlyphDrawMode::gdmMonochrome: fController->SetSelectionMode(TElementSelectionMode::smElement); break;
      case TGlyphDrawMode::gdmColorCOLR: fController->SetSelectionMode(TElementSelectionMode::smColorCOLR); break;
      case TGlyphDrawMode::gdmColorSVG: fController->SetSelectionMode(TElementSelectionMode::smColorSVG); break;
      default: break;
    }
  }
  fController->CenterAndZoomGlyph();
  UpdateCaption();
}

// ---- shown glyph and layer

QWidget* TFrameGlyph::DockPanel() const { return fDockPanelGlyph; }

bool TFrameGlyph::HasSelection() const {
  if (!ValidLayer()) return false;
  // Colour editing is asked first because it has a count of its own, whatever the selection mode.
  // Outside it, modes other than point and element answer false.
  if (fController->InColorEditMode()) return fController->NumberOfSelectedColorGlyphs() > 0;
  switch (fController->SelectionMode()) {
    case TElementSelectionMode::smPoint: return fController->NumberOfSelectedPoints() > 0;
    case TElementSelectionMode::smElement: return fController->NumberOfSelectedElements() > 0;
    default: return false;
  }
}

void TFrameGlyph::SetGlyphContainer(TGlyphContainer* aGlyph) { fController->SetGlyphContainer(aGlyph); }

void TFrameGlyph::UpdateLayer(TBaseLayer* aLayer) {
  TBaseLayerInstance& instance = fController->BaseLayerInstance();
  // Compares the pointer only: a change inside the same layer is not noticed here and needs
  // InvalidateGlyph.
  if (instance.Layer() == aLayer) return;
  instance.SetLayer(aLayer);
  InvalidateGlyph();
}

void TFrameGlyph::UpdateTupleEx(const TVarTuple& aTuple) {
  TBaseLayerInstance& instance = fController->BaseLayerInstance();
  // The work is skipped only if the instance owns its layer and that layer already has this tuple.
  // A layer it does not own is replaced even when the tuples are equal.
  if (instance.OwnsLayer() && instance.Layer() && instance.Layer()->GetTuple() &&
      instance.Layer()->GetTuple()->Equals(&aTuple))
    return;
  instance.SetInstance(aTuple);
  InvalidateGlyph();
}

void TFrameGlyph::InvalidateGlyph() {
  // The shaped run, caption and canvas are refreshed even without a valid glyph, so that a glyph
  // just removed does not stay on show. Only the controls and the active layer need a valid one.
  fPainter->InvalidateGlyphRun();
  if (fController->ValidGlyph()) {
    UpdateUI();
    fController->UpdateActiveLayer();
  }
  UpdateCaption();
  InvalidateCanvas();
}

void TFrameGlyph::SetShowScrollbars(bool aValue) {
  fShowScrollbars = aValue;
  UpdateUI();
}

void TFrameGlyph::UpdateUI() {
  pnlScrollbarBottom->setVisible(fShowScrollbars);
  pnlScrollbarRight->setVisible(fShowScrollbars);
  // The view keeps its own flag, which has to change together with the two panels.
  fView.BarsVisible = fShowScrollbars;
}

void TFrameGlyph::UpdateCaption() {
  TGlyphContainer* glyph = GlyphContainer();
  std::string caption = glyph ? glyph->Name() : std::string();
  // The last caption is remembered so that the window titles are set only on a real change.
  // InvalidateGlyph calls this often, for instance on each zoom change.
  if (caption != fCaption) {
    fCaption = caption;
    setWindowTitle(QString::fromStdString(fCaption));
    if (fDockPanelGlyph) fDockPanelGlyph->setWindowTitle(QString::fromStdString(fCaption));
  }
}

bool TFrameGlyph::GlyphDeletedPending() const {
  TGlyphContainer* glyph = GlyphContainer();
  return glyph && glyph->States().Contains(TGlyphContainerState::gsDeletePending);
}

void TFrameGlyph::CloseDockPanel() {
  if (!fDockPanelGlyph) return;
  if (QueueClose)
    QueueClose(*fDockPanelGlyph);
  else
    fDockPanelGlyph->deleteLater();
}

// Unlike CloseDockPanel this destroys at once: after the call neither the frame nor its panel may
// be touched.
void TFrameGlyph::FreeDockPanel() {
  if (fDockPanelGlyph)
    delete fDockPanelGlyph;  // deletes this frame too
}

// ---- view

void TFrameGlyph::ReinitDPIAwareness(int32_t aPixelsPerInch) {
  fPixelsPerInch = aPixelsPerInch > 0 ? aPixelsPerInch : 96;
  fController->InitDistanceValues(fPixelsPerInch / 96.0);
  // Whole number arithmetic: the snap distance is 6 pixels at 96 ppi, 9 at 144, and 7 at 120,
  // where 7.5 is cut off.
  fController->DragData().InitSnapDistance(6 * fPixelsPerInch / 96);
}

int32_t TFrameGlyph::GetCanvasWidth() const { return fView.Width(); }
int32_t TFrameGlyph::GetCanvasHeight() const { return fView.Height(); }

TPointF TFrameGlyph::CanvasPointToUnits(const TPointF& aPoint) const {
  return {fView.PixelToUnitX(aPoint.X), fView.PixelToUnitY(aPoint.Y)};
}

TCoordinatePoint TFrameGlyph::GetScrollPosition() const { return {fView.ScrollXUnits(), fView.ScrollYUnits()}; }

void TFrameGlyph::ApplyCanvasSize() {
  fView.SetCanvasSize(PaintBox1->width(), PaintBox1->height(), fController && fController->ValidGlyph());
  SyncScrollBars();
}

bool TFrameGlyph::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // Drops on the panel are tried first, and a handled one goes no further. Resizes are watched on
  // the paint box itself, since its size is what the view needs.
  if (aWatched == Panel9 && DropEvent(aEvent)) return true;
  if (aWatched == PaintBox1 && aEvent->type() == QEvent::Resize) {
    ApplyCanvasSize();
    PlaceContextPanel();
    if (fController->AutoCenterAndZoomGlyph) {
      fController->CenterAndZoomGlyph();
      // Set again because a zoom change can clear the flag (see SetActualZoomFactor), and the next
      // resize has to fit the glyph too.
      fController->AutoCenterAndZoomGlyph = true;
    }
  }
  return TQMBaseFrame::eventFilter(aWatched, aEvent);
}

void TFrameGlyph::SyncScrollBars() {
  // setRange and setValue both emit valueChanged. Without the flag, ScrollBarChanged would write
  // the bars back into fView while one of them still holds its old position.
  fSyncingBars = true;
  const auto apply = [](QScrollBar* aBar, const TGlyphScrollBarState& aState) {
    aBar->setRange(aState.Min, aState.Max);
    aBar->setValue(aState.Position);
    aBar->setEnabled(aState.Enabled);
  };
  apply(ScrollBarWidth, fView.HorizontalBar());
  apply(ScrollBarHeight, fView.VerticalBar());
  fSyncingBars = false;
}

void TFrameGlyph::ScrollBarChanged() {
  if (fSyncingBars) return;
  // Both positions are taken whichever bar moved; the other bar still matches the view, so its
  // value changes nothing.
  fView.HorizontalBar().SetPosition(ScrollBarWidth->value());
  fView.VerticalBar().SetPosition(ScrollBarHeight->value());
  fController->Scrolled();
  InvalidateCanvas();
}

void TFrameGlyph::ZoomChanged() {
  SyncScrollBars();
  if (UpdateZoomFacor) UpdateZoomFacor(this, fView.Zoom());
  InvalidateGlyph();
}

void TFrameGlyph::SetActualZoomFactor(double aValue, bool aStopAutoCenterAndZoomGlyph) {
  // Comes before the early return, so asking for the zoom already in use still ends the automatic
  // fitting.
  if (aStopAutoCenterAndZoomGlyph) fController->AutoCenterAndZoomGlyph = false;
  if (!fView.SetZoom(aValue)) return;
  ZoomChanged();
}

void TFrameGlyph::ZoomAtPoint(double aZoom, const TPointF& aCanvasPoint) {
  fView.MovePixelToCentre(aCanvasPoint);
  SyncScrollBars();
  SetActualZoomFactor(aZoom, true);
  // Needed when the zoom stays the same: SetActualZoomFactor then returns early without a repaint,
  // although the point has already been moved to the centre.
  InvalidateCanvas();
}

void TFrameGlyph::CenterCoordinate(const TPointF& aPointUnits) {
  fView.CenterCoordinate(aPointUnits, fPainter->fRulerSize);
  SyncScrollBars();
  InvalidateCanvas();
}

void TFrameGlyph::ScrollByUnits(float aDX, float aDY) {
  fView.ScrollByUnits(aDX, aDY);
  SyncScrollBars();
  InvalidateCanvas();
}

void TFrameGlyph::ScrollByPixels(int32_t aDX, int32_t aDY) {
  fView.ScrollByPixels(aDX, aDY);
  SyncScrollBars();
  InvalidateCanvas();
}

void TFrameGlyph::wheelEvent(QWheelEvent* aEvent) {
  aEvent->accept();
  // The vertical delta wins; the horizontal one is used if there is no vertical turn, as with a
  // sideways wheel. An event with neither is accepted but does nothing.
  const int delta = aEvent->angleDelta().y() != 0 ? aEvent->angleDelta().y() : aEvent->angleDelta().x();
  if (delta == 0) return;
  const QPoint mouse = PaintBox1->mapFrom(this, aEvent->position().toPoint());
  // Only the direction of the turn is passed on, not its size: deltas of -120 and -240 lead to the
  // same call.
  const TGlyphWheelAction action = GlyphWheelAction(delta < 0, ShiftStateOf(aEvent->modifiers()), mouse.x(),
                                                    mouse.y(), fView.Width(), fView.Height(), fView.Zoom());
  switch (action.Kind) {
    case TGlyphWheelAction::wkZoom:
      ZoomAtPoint(action.Zoom, {static_cast<float>(action.ZoomPoint.X), static_cast<float>(action.ZoomPoint.Y)});
      break;
    case TGlyphWheelAction::wkScrollHorizontal: ScrollByPixels(action.Delta, 0); break;
    case TGlyphWheelAction::wkScrollVertical: ScrollByPixels(0, action.Delta); break;
  }
}

void TFrameGlyph::AutoScrollTick() {
  if (GlyphAutoScrollIdle(fController->GlyphMode())) return;
  // The pointer is read from the system because one held still outside or at the edge sends no
  // move events, yet the scrolling has to go on.
  const QPoint p = PaintBox1->mapFromGlobal(QCursor::pos());
  const TPoint step = GlyphAutoScrollStep(p.x(), p.y(), fView.Width(), fView.Height());
  if (step.X == 0 && step.Y == 0) return;
  // The drag position is taken with the scroll position as it was before this step; the view moves
  // only afterwards.
  fController->DragData().MoveTo(fController->CanvasToUnits(static_cast<float>(p.x()), static_cast<float>(p.y())));
  ScrollByPixels(step.X, step.Y);
}

// ---- painting and refreshes

void TFrameGlyph::PaintCanvas() {
  // Nothing may leave the paint event: a failure is reported and the canvas
  // shows its background. The paint box is opaque, so a paint that draws
  // nothing would leave whatever the window system had there (black).
  const uint64_t shown = fPainter->FramesShown();
  try {
    if (fController->ValidGlyph()) fController->PaintTheGlyph();
  } catch (...) {
    TExceptionHandler::HandleException(std::current_exception());
  }
  // An unchanged frame count means that nothing was drawn, either because there is no valid glyph
  // or because the painting failed before its frame was shown.
  if (fPainter->FramesShown() != shown) return;
  if (QPainter* p = PaintBox1->Painter()) {
    // The painter's colour once it has painted, the box's own before.
    const TAlphaColor canvas = fPainter->fBackgroundColor;
    // Source mode replaces the pixels instead of blending with what is there. A colour with zero
    // alpha counts as not yet set, and the box's own colour is used.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(PaintBox1->rect(), (canvas >> 24) != 0 ? ToQColor(canvas) : PaintBox1->Color());
  }
}

void TFrameGlyph::InvalidateCanvas() { PaintBox1->update(); }

void TFrameGlyph::InvalidateCaret() {
  QWidget* form = window();
  if (!form || form == this) return;
  // A visible caret is repainted only in the active window. A caret just switched off is repainted
  // in any case, or its last image would remain in an inactive window. A frame that is itself the
  // window does nothing.
  if (!fController->CaretVisible() || form->isActiveWindow()) PaintBox1->update();
}

void TFrameGlyph::UpdateStatus() {
  if (!UpdateStatusBar) return;
  std::string hint, info;
  // When the controller has no status to give, nothing is sent and the bar keeps its text.
  if (fController->GetStatus(hint, info)) UpdateStatusBar(this, hint, info, std::string());
}

void TFrameGlyph::SetStatusText(const std::string& aHint, const std::string& aHintInfo, const std::string& aHint2) {
  if (UpdateStatusBar) UpdateStatusBar(this, aHint, aHintInfo, aHint2);
}

void TFrameGlyph::SetCanvasCursor(TCursor aCursor, bool aScreenOnly) {
  const auto setScreen = [this](TCursor aScreen) {
    // Qt stacks override cursors, so the frame's earlier one is removed before another is set. The
    // frame never has more than one on the stack, and the destructor can undo it with a single
    // restore.
    if (fCursorOverridden) {
      QApplication::restoreOverrideCursor();
      fCursorOverridden = false;
    }
    if (aScreen != crDefault) {
      QApplication::setOverrideCursor(EditorCursor(aScreen));
      fCursorOverridden = true;
    }
  };
  if (aScreenOnly) {
    setScreen(aCursor);
    return;
  }
  if (aCursor == crDefault) {
    PaintBox1->unsetCursor();
    setScreen(crDefault);
  } else if (!QWidget::mouseGrabber()) {
    PaintBox1->setCursor(EditorCursor(aCursor));
    setScreen(crDefault);
  } else {
    setScreen(aCursor);
  }
}

int32_t TFrameGlyph::GetSelectedPaletteIndex() { return fFontManager.FontContainer().ColorPaletteEntryIndex(); }

void TFrameGlyph::RepeatMousePosition() {
  // A synthetic move at the pointer's place: moving the system pointer to
  // where it is does not produce a move on every platform.
  if (!fCanvasInput) return;
  const QPoint p = PaintBox1->mapFromGlobal(QCursor::pos());
  // Only keyboard modifiers are passed and no mouse buttons, so the repeated move is reported as
  // one without a button held.
  fCanvasInput->MouseMove(ShiftStateOf(QApplication::queryKeyboardModifiers()), p.x(), p.y());
}

// ---- input forwarding

void TFrameGlyph::CanvasMouseDown(QMouseEvent* aEvent) {
  TCanvasMouseButton button;
  if (!fCanvasInput || !CanvasButton(aEvent->button(), button)) return;
  const QPoint p = aEvent->position().toPoint();
  // The toolkit reports the second press of a double click as a press and
  // then a double click; the editor wants the double click first and the
  // press marked ssDouble. The press is recognised here by the toolkit's
  // own interval and distance; the double click that follows is dropped.
  const QStyleHints* hints = QGuiApplication::styleHints();
  // With limits of 400 ms and 5 pixels, a release at 1000 ms at (50, 50) followed by a press of
  // the same button at 1300 ms at (52, 51) is a second press: 300 ms and a distance of 2 + 1 = 3.
  const bool second = fLastRelease.Valid && fLastRelease.Button == aEvent->button() &&
                      aEvent->timestamp() - fLastRelease.Time <= static_cast<uint64_t>(hints->mouseDoubleClickInterval()) &&
                      (p - fLastRelease.Pos).manhattanLength() <= hints->mouseDoubleClickDistance();
  // Used up by this press, so that a release counts for one following press at most.
  fLastRelease.Valid = false;
  TShiftState shift = MouseShiftState(*aEvent);
  if (second) {
    // Read twice later: CanvasDblClick drops the toolkit's own double click, and CanvasMouseUp
    // learns that this release ends a pair.
    fSwallowDblClick = true;
    fCanvasInput->DblClick();
    shift |= ShiftBit(TShiftStateItem::ssDouble);
  }
  fCanvasInput->MouseDown(button, shift, p.x(), p.y());
}

void TFrameGlyph::CanvasMouseMove(QMouseEvent* aEvent) {
  if (!fCanvasInput) return;
  const QPoint p = aEvent->position().toPoint();
  fCanvasInput->MouseMove(MouseShiftState(*aEvent), p.x(), p.y());
}

void TFrameGlyph::CanvasMouseUp(QMouseEvent* aEvent) {
  TCanvasMouseButton button;
  if (!fCanvasInput || !CanvasButton(aEvent->button(), button)) return;
  const QPoint p = aEvent->position().toPoint();
  // Kept before the flag is cleared, because the release record below depends on it. In three
  // quick clicks the second release is therefore not recorded, and the third press counts as a
  // plain one.
  const bool wasSecond = fSwallowDblClick;
  fSwallowDblClick = false;
  // A release ending a double click starts no new one.
  fLastRelease = {!wasSecond, aEvent->button(), aEvent->timestamp(), p};
  fCanvasInput->MouseUp(button, MouseShiftState(*aEvent), p.x(), p.y());
}

void TFrameGlyph::CanvasDblClick(QMouseEvent* aEvent) {
  TCanvasMouseButton button;
  if (!fCanvasInput || !CanvasButton(aEvent->button(), button)) return;
  if (fSwallowDblClick) return;  // its press already went out as the double
  // A double click without a recognised second press (a synthetic one).
  fSwallowDblClick = true;
  fCanvasInput->DblClick();
  const QPoint p = aEvent->position().toPoint();
  fCanvasInput->MouseDown(button, MouseShiftState(*aEvent) | ShiftBit(TShiftStateItem::ssDouble), p.x(), p.y());
}

void TFrameGlyph::CanvasKeyDown(QKeyEvent* aEvent) {
  TKeyInput input = KeyInputOf(*aEvent);
  // A key event that yields neither a key code nor a character has nothing for the controller and
  // is dropped. Keys go straight to the controller, not through fCanvasInput as the mouse does.
  if (input.Key == 0 && input.KeyChar == 0) return;
  uint16_t key = input.Key;
  char32_t keyChar = input.KeyChar;
  fController->FormKeyDown(key, keyChar, input.Shift);
}

void TFrameGlyph::CanvasKeyUp(QKeyEvent* aEvent) {
  // X11 reports a held key as release and press pairs; those releases are
  // not key-ups.
  if (aEvent->isAutoRepeat()) return;
  TKeyInput input = KeyInputOf(*aEvent);
  if (input.Key == 0 && input.KeyChar == 0) return;
  uint16_t key = input.Key;
  char32_t keyChar = input.KeyChar;
  fController->FormKeyUp(key, keyChar, input.Shift);
}

// ---- the controller's other requests

void TFrameGlyph::TextToolChanged() {
  if (OnTextToolChange) OnTextToolChange(this);
}
void TFrameGlyph::DoResetToolBar() {
  if (ResetToolBar) ResetToolBar(this);
}
TGuideline* TFrameGlyph::EditGuideline(TGuideLineSettings& aSettings, TGuideline* aGuideline) {
  if (!gGlyphWindowDialogs) {
    ShowGlyphCommandNotAvailable();
    // Null means that no guideline was produced; the user has already been told why.
    return nullptr;
  }
  return gGlyphWindowDialogs->ModifyGuideline(aSettings, aGuideline);
}

void TFrameGlyph::GuidelinesChanged() {
  if (!gGlyphWindowDialogs) {
    ShowGlyphCommandNotAvailable();
    return;
  }
  gGlyphWindowDialogs->EditGuidelines(fFontManager);
  // The other glyph views are told only after the dialog has returned, so they refresh with the
  // edited guidelines. This frame then refreshes itself, whether or not a callback is set.
  if (UpdateAllGlyphs) UpdateAllGlyphs(this);
  InvalidateGlyph();
}

}  // namespace vc
