/*
 * Keeps one glyph window in step with the font model: which glyph is edited, which of its layers
 * is active and which metrics go with it. Layer and metrics are cached: UpdateActiveLayer stores
 * the update counter of the base layer instance, and ActiveLayer resolves again once that counter
 * has changed. An auxiliary layer, when set, takes precedence over the resolved one. Glyph
 * switches from the window, the neighbour handlers or the text cursor end in SetGlyphContainer,
 * which carries the selection mode over and tells the selection helper. Font changes arrive
 * between BeginDispatch and EndDispatch, are collected there as flags and answered once at the
 * end.
 */
#include "editor/qt/controller_glyph.h"

#include <QTimer>

#include <algorithm>

#include "document/true_type_font_manager.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/free_draw.h"
#include "editor/qt/glyphedit_painter.h"
#include "fontdata/smart_text.h"
#include "geometry/contour.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

// ---------------------------------------------------------------- small types

void TMouseMoveData::SetFirst(TShiftState, int32_t aX, int32_t aY) { fPointFirst = {aX, aY}; }
void TMouseMoveData::SetLast(TShiftState aShift, int32_t aX, int32_t aY) {
  fPointLast = {aX, aY};
  fShiftLast = aShift;
}
// The shift state counts as part of the position: the same point with another modifier held is not
// the same, so a caller can react to a key change without pointer movement.
bool TMouseMoveData::SameLast(TShiftState aShift, int32_t aX, int32_t aY) const {
  return fShiftLast == aShift && fPointLast.X == aX && fPointLast.Y == aY;
}
// Adds before halving, so (0, 0) and (5, -5) give (2, -2): integer division drops the half on both
// sides of zero.
TPoint TMouseMoveData::MidPoint() const {
  return {(fPointFirst.X + fPointLast.X) / 2, (fPointFirst.Y + fPointLast.Y) / 2};
}

const char* GlyphModeName(TGlyphMode aMode) {
  // The position in this table is the enum value, so a mode added to or moved in TGlyphMode needs
  // the same change at the same place here.
  static const char* const kNames[] = {
      "GM_None", "GM_HandStart", "GM_HandStarted", "GM_RectangleSelectionStarted", "GM_ZoomInStart",
      "GM_ZoomInStarted", "GM_ZoomOutStarted", "GM_MarqueeZoomStart", "GM_MarqueeZoomStarted",
      "GM_MoveBearingLeftStart", "GM_MoveBearingRightStart", "GM_MoveBearingTopStart", "GM_MoveBearingBottomStart",
      "GM_MoveBearingLeftStarted", "GM_MoveBearingRightStarted", "GM_MoveBearingTopStarted",
      "GM_MoveBearingBottomStarted", "GM_MovePointsStart", "GM_MovePointsAlreadySelectedStart",
      "GM_MovePointsStarted", "GM_MoveElementsStart", "GM_MoveElementsAlreadySelectedStart",
      "GM_MoveElementsStarted", "GM_OutlineSelectedStart", "GM_OutlineSelectedStarted", "GM_PointWorkingPointStart",
      "GM_PointWorkingPointStarted", "GM_PointWorkingControlPointStart", "GM_PointWorkingControlPointStarted",
      "GM_ContourWorkingPointStart", "GM_ContourWorkingPointStarted", "GM_ContourWorkingControlPointStart",
      "GM_ContourWorkingControlPointStarted", "GM_GlyphSelectedStart", "GM_UserDefinedContour_First",
      "GM_UserDefinedContour", "GM_UserDefinedContourDragging", "GM_UserDefinedContourSelect",
      "GM_UserDefinedContourSelectMove", "GM_UserDefinedContour_Last", "GM_Guideline_First",
      "GM_MoveGuidelineDiagonalStart", "GM_MoveGuidelineDiagonalStarted", "GM_MoveGuidelineDiagonalAngleStart",
      "GM_MoveGuidelineDiagonalAngleStarted", "GM_GuidelineHorizontalStart", "GM_GuidelineHorizontalStarted",
      "GM_MoveGuidelineHorizontalStart", "GM_MoveGuidelineHorizontalStarted", "GM_MoveGuidelineHorizontalAngleStart",
      "GM_GuidelineVerticalStart", "GM_GuidelineVerticalStarted", "GM_MoveGuidelineVerticalStart",
      "GM_MoveGuidelineVerticalStarted", "GM_MoveGuidelineVerticalAngleStart", "GM_Guideline_Last",
      "GM_FreeDrawStart", "GM_FreeDrawStarted", "GM_FreeDrawRestart", "GM_FreehandStart", "GM_FreehandStarted",
      "GM_MeasureStart", "GM_MeasureStarted", "GM_KnifeStart", "GM_KnifeStarted", "GM_NewObjectStart",
      "GM_NewObjectStarted", "GM_MoveAnchorStart", "GM_MoveAnchorStarted", "GM_MoveArtworkStart",
      "GM_MoveArtworkStarted", "GM_ArtworkWorkingPointStart", "GM_ArtworkWorkingPointStarted",
      "GM_ArtworkRotateStart", "GM_ArtworkRotateStarted", "GM_PaintBucket", "GM_TextToolStart",
      "GM_TextToolStarted", "GM_DUMMY",
  };
  // Catches a missing or surplus name while compiling, as GM_DUMMY is taken as the last mode. It
  // compares the count only: two swapped names still compile.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(TGlyphMode::GM_DUMMY) + 1);
  // The unsigned cast lets the single upper-bound test below cover every value outside the table;
  // such a mode gives an empty string, never null.
  const auto i = static_cast<size_t>(aMode);
  return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "";
}

// ---------------------------------------------------------------- life

TControllerGlyph::TControllerGlyph(IControllerFontActions* aControllerFontActions,
                                   IControllerGlyphActions* aControllerGlyphActions, TTrueTypeFontManager& aFontManager,
                                   TGlyphSelectionHelper& aSelection, TGlyphEditPainterBase& aGlyphEditPainter)
    : fControllerFontActions(aControllerFontActions),
      fControllerGlyphActions(aControllerGlyphActions),
      fFontManager(aFontManager),
      fSelection(aSelection),
      fGlyphEditPainter(aGlyphEditPainter) {
  fHoverDecorationIndex = -1;
  fNewTrueTypeContour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  fFreehandContour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  fFreeDrawLayer = std::make_unique<TFreeDrawLayer>();
  // The handler is looked up when the sketch changes, not now, so it may be set or replaced after
  // construction.
  fFreeDrawLayer->fOnChange = [this] {
    if (fOnAppliedUserAction) fOnAppliedUserAction();
  };
  fDragData = std::make_unique<TDragData>();
  // The window has a base layer instance of its own, so SelectGlyphLayer can show another layer
  // here without changing the one of the font.
  fBaseLayerInstance = std::make_unique<TBaseLayerInstance>();
  // A new window shows what the overview shows.
  fBaseLayerInstance->Assign(Font().LayerInstance());
  fSmartText = std::make_unique<TSmartText>();
  fSmartText->SetOnChange([this](TSmartText*) { TextChanged(); });
  TFontContainer* font = &Font();
  // Both lookups capture the font container itself, not the controller, so the container has to
  // outlive the text run.
  fSmartText->SetOnGetGlyphNameByStableId(
      [font](int64_t aStableId, std::string& aName) { return font->GetGlyphNameByStableId(aStableId, aName); });
  fSmartText->SetOnGetStableIdByGlyphName(
      [font](const std::string& aName, int64_t& aStableId) { return font->GetStableIdByGlyphName(aName, aStableId); });
  // Only the intervals (in milliseconds) and the tick handlers are set up here; neither timer is
  // started by the constructor.
  tmrBlinkingCaret = std::make_unique<QTimer>();
  tmrBlinkingCaret->setInterval(650);
  QObject::connect(tmrBlinkingCaret.get(), &QTimer::timeout, [this] { BlinkingCaretTick(); });
  tmrAutoScroll = std::make_unique<QTimer>();
  tmrAutoScroll->setInterval(50);
  QObject::connect(tmrAutoScroll.get(), &QTimer::timeout, [this] { AutoScrollTimerTick(); });
  // The helper gets a plain pointer to the instance. For that reason a later change of layer goes
  // through Assign or SetLayer on the same object and never replaces the object.
  fSelection.SetBaseLayerInstance(fBaseLayerInstance.get());
  // Needs fDragData, which receives the snap distance, so it cannot move above the creation of the
  // drag data.
  InitDistanceValues(1.0);
  // The font model keeps shared references; this one never frees the
  // controller, which unregisters itself before it goes.
  fListenerRef = std::shared_ptr<IFontContainerEventListener>(this, [](IFontContainerEventListener*) {});
  Font().AddListener(fListenerRef);
}

// Cuts the ties that lead back to this object before its members go: the auxiliary layer's free
// callback and the font model's listener entry both hold a pointer to the controller, and a timer
// tick would call into it.
TControllerGlyph::~TControllerGlyph() {
  if (fAuxiliaryLayer) fAuxiliaryLayer->UnregisterFreeNotify(this);
  Font().RemoveListener(this);
  tmrBlinkingCaret->stop();
  tmrAutoScroll->stop();
}

TFontContainer& TControllerGlyph::Font() const { return fFontManager.FontContainer(); }

// ---------------------------------------------------------------- state

bool TControllerGlyph::ValidGlyph() const {
  // The null test has to stand before the state query. A glyph that is marked for deletion but
  // still in memory already counts as invalid.
  return fAvailable && fGlyphContainer &&
         !fGlyphContainer->States().Contains(TGlyphContainerState::gsDeletePending);
}

// Looks at the cached instance as it is and resolves nothing, so it can answer false where
// ActiveLayer, called first, would have found a layer.
bool TControllerGlyph::ValidLayer() const { return fAuxiliaryLayer || (fLayerInstance && fLayerInstance->Layer()); }

// The auxiliary layer returns before the counter test, so fActiveLayerIsMaster and
// fActiveLayerMaster go on describing the last resolved layer while an auxiliary one is edited.
// Because this call may resolve again, a layer pointer or master flag read before it can be
// outdated afterwards.
TBaseGlyphLayer* TControllerGlyph::ActiveLayer() {
  if (fAuxiliaryLayer) return fAuxiliaryLayer;
  if (fActiveLayerUpdateCounter != fBaseLayerInstance->UpdateCounter()) UpdateActiveLayer();
  return fLayerInstance ? fLayerInstance->Layer() : nullptr;
}

// Does not look at the update counter: after a change of the base layer the old metrics stay until
// UpdateActiveLayer has run, for instance through ActiveLayer.
TVariationMetrics* TControllerGlyph::ActiveMetrics() const {
  return fMetricsInstance ? &fMetricsInstance->Metrics() : nullptr;
}

int32_t TControllerGlyph::GlyphIndex() const { return fGlyphContainer ? fGlyphContainer->GlyphIndex() : -1; }

bool TControllerGlyph::CurrentGlyphIsColor() const {
  return fGlyphContainer && fGlyphContainer->HostColorLayerCount() > 0;
}

double TControllerGlyph::ActualZoomFactor() const {
  return fControllerGlyphActions ? fControllerGlyphActions->GetActualZoomFactor() : 1.0;
}

TElementSelectionMode TControllerGlyph::SelectionMode() {
  TBaseGlyphLayer* layer = ValidLayer() ? ActiveLayer() : nullptr;
  return layer ? layer->SelectionMode() : TElementSelectionMode::smUnknown;
}

bool TControllerGlyph::InColorEditMode() {
  if (!ValidGlyph()) return false;
  const TElementSelectionMode mode = SelectionMode();
  return mode == TElementSelectionMode::smColorCOLR || mode == TElementSelectionMode::smColorSVG;
}

// True for the modes in which a tool is chosen but no drag is under way. The "Started" modes fall
// to the default, and so do the start modes that already have a target, such as
// GM_MovePointsStart, and both text tool modes. A new mode counts as not normal until it is listed
// here.
bool TControllerGlyph::IsNormalMode(TGlyphMode aMode) {
  switch (aMode) {
    case TGlyphMode::GM_None:
    case TGlyphMode::GM_HandStart:
    case TGlyphMode::GM_ZoomInStart:
    case TGlyphMode::GM_MarqueeZoomStart:
    case TGlyphMode::GM_FreeDrawStart:
    case TGlyphMode::GM_FreehandStart:
    case TGlyphMode::GM_MeasureStart:
    case TGlyphMode::GM_KnifeStart:
    case TGlyphMode::GM_NewObjectStart:
    case TGlyphMode::GM_PaintBucket:
      return true;
    default:
      return false;
  }
}

// Without a layer the getters in this group answer a neutral default and the setters do nothing,
// so callers need no test of their own.
TPointSelectionMode TControllerGlyph::PointSelectionMode() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->PointSelectionMode() : TPointSelectionMode::psmMove;
}
void TControllerGlyph::SetPointSelectionMode(TPointSelectionMode aValue) {
  if (TBaseGlyphLayer* layer = ActiveLayer()) layer->SetPointSelectionMode(aValue);
}
TContourSelectionMode TControllerGlyph::ContourSelectionMode() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->ContourSelectionMode() : TContourSelectionMode::csmResize;
}
void TControllerGlyph::SetContourSelectionMode(TContourSelectionMode aValue) {
  if (TBaseGlyphLayer* layer = ActiveLayer()) layer->SetContourSelectionMode(aValue);
}
TCoordinatePoint TControllerGlyph::PointSelectionControlPointUnits() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->SelectionBoundingBoxes().ControlPoint() : TCoordinatePoint{};
}
void TControllerGlyph::SetPointSelectionControlPointUnits(const TCoordinatePoint& aValue) {
  if (TBaseGlyphLayer* layer = ActiveLayer()) layer->SelectionBoundingBoxes().SetControlPoint(aValue);
}
// Reads and writes the same control point as the point selection pair above: a value set for
// contours also replaces the one for points.
TCoordinatePoint TControllerGlyph::ContourSelectionControlPointUnits() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->SelectionBoundingBoxes().ControlPoint() : TCoordinatePoint{};
}
void TControllerGlyph::SetContourSelectionControlPointUnits(const TCoordinatePoint& aValue) {
  if (TBaseGlyphLayer* layer = ActiveLayer()) layer->SelectionBoundingBoxes().SetControlPoint(aValue);
}
TDoubleRect TControllerGlyph::PointSelectionBoundingBoxUnits() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->SelectionBoundingBoxes().Point() : TDoubleRect{};
}
TDoubleRect TControllerGlyph::SelectionBoundingBoxUnitsElements() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->SelectionBoundingBoxes().Elements() : TDoubleRect{};
}
TDoubleRect TControllerGlyph::ColorGlyphSelectionBoundingBoxUnits() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->SelectionBoundingBoxes().ColorGlyph() : TDoubleRect{};
}

int32_t TControllerGlyph::MetricsLeft() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? static_cast<int32_t>(RoundToInt(layer->Metrics().HorizontalOffset())) : 0;
}
// Offset and advance are added before rounding, so the result can differ by one from the sum of
// the rounded parts: 10.4 and 500.4 give 511, not 510.
int32_t TControllerGlyph::MetricsRight() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? static_cast<int32_t>(RoundToInt(layer->Metrics().HorizontalOffset() + layer->Metrics().AdvanceWidth())) : 0;
}
int32_t TControllerGlyph::MetricsTop() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? static_cast<int32_t>(RoundToInt(layer->Metrics().VerticalOffset())) : 0;
}
// Here top and height are rounded separately and then subtracted, as the y axis points up: top
// 800.4 and height 999.6 give 800 - 1000 = -200.
int32_t TControllerGlyph::MetricsBottom() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? MetricsTop() - static_cast<int32_t>(RoundToInt(layer->Metrics().AdvanceHeight())) : 0;
}
// Takes the larger of the outline's own count and its composite count, not their sum: 0 own and 3
// composite contours give 3. NumberOfPoints works the same way.
int32_t TControllerGlyph::NumberOfContours() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? std::max(layer->Outline().NumberOfContours(), layer->Outline().NumberOfCompositeContours()) : 0;
}
int32_t TControllerGlyph::NumberOfPoints() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? std::max(layer->Outline().NumberOfPoints(), layer->Outline().NumberOfCompositePoints()) : 0;
}
int32_t TControllerGlyph::NumberOfCompositeGlyphMembers() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->Outline().NumberOfComponentsElements() : 0;
}
// Zero outside element mode, whatever the layer's element selection still holds;
// NumberOfSelectedPoints does the same for point mode, while the colour glyph count below does not
// look at the mode.
int32_t TControllerGlyph::NumberOfSelectedElements() {
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer || layer->SelectionMode() != TElementSelectionMode::smElement) return 0;
  return layer->GetSelection().ElementSelection().Count();
}
int32_t TControllerGlyph::NumberOfSelectedPoints() {
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer || layer->SelectionMode() != TElementSelectionMode::smPoint) return 0;
  return layer->GetSelection().PointSelection().Count();
}
int32_t TControllerGlyph::NumberOfSelectedColorGlyphs() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->GetSelection().ColorGlyphSelection().Count() : 0;
}
bool TControllerGlyph::FreeDrawIsEmpty() const { return fFreeDrawLayer->IsEmpty(); }

// ---------------------------------------------------------------- forwarding

void TControllerGlyph::BeginFontUpdate() { Font().BeginUpdate(); }
void TControllerGlyph::EndFontUpdate() { Font().EndUpdate(true); }
void TControllerGlyph::RefreshGlyph() {
  if (fControllerGlyphActions) fControllerGlyphActions->RefreshGlyph();
}
void TControllerGlyph::InvalidateCanvas() {
  if (fControllerGlyphActions) fControllerGlyphActions->InvalidateCanvas();
}
void TControllerGlyph::SetCanvasCursor(TCursor aCursor) {
  if (fControllerGlyphActions) fControllerGlyphActions->SetCanvasCursor(aCursor, false);
}
// Multiplies the present zoom, so repeated calls compound: twice 1.5 gives 2.25. The true argument
// ends automatic centring, as a zoom chosen by the user should stay.
void TControllerGlyph::ZoomBy(double aFactor) {
  if (fControllerGlyphActions) fControllerGlyphActions->SetActualZoomFactor(ActualZoomFactor() * aFactor, true);
}
void TControllerGlyph::SyncNeeded() { fSelection.SyncNeeded(); }
void TControllerGlyph::Scrolled() { RestartCaret(); }

// ---------------------------------------------------------------- coordinates

TCoordinatePoint TControllerGlyph::CanvasToUnits(float aX, float aY) const {
  // The three conversions dereference the window's interface without a test, so they need a
  // controller that was made with a window, unlike the forwarding calls above.
  return vc::CanvasToUnits(*fControllerGlyphActions, aX, aY);
}
TCoordinatePoint TControllerGlyph::CanvasToUnitsCP(const TPoint& aPoint) const {
  return vc::CanvasToUnitsCP(*fControllerGlyphActions, aPoint);
}
TPoint TControllerGlyph::UnitsToCanvas(const TCoordinatePoint& aPointUnits) const {
  return UnitsToCanvasPoint(*fControllerGlyphActions, aPointUnits);
}

// Each value is scaled from its fixed base and not from the current value, so repeated calls do
// not drift. At 1.25 the bases 3, 6, 20, 4, 4, 2 and 3 become 4, 8, 25, 5, 5, 2 and 4.
void TControllerGlyph::InitDistanceValues(double aFactor) {
  auto scaled = [aFactor](int32_t aBase) { return static_cast<int32_t>(RoundToInt(aFactor * aBase)); };
  fDragDist = scaled(3);
  fSnapDist = scaled(6);
  fWorkDist = scaled(20);
  fSelectionMargin = scaled(4);
  fWorkingPointHalfSize = scaled(4);
  fWorkingPointSkewHalfSizeSmall = scaled(2);
  fWorkingPointSkewHalfSizeLarge = scaled(3);
  // The drag data keeps its own snap distance and has to follow each change of scale, or snapping
  // would go on with the old one.
  fDragData->InitSnapDistance(fSnapDist);
}

// ---------------------------------------------------------------- layers

void TControllerGlyph::FreeAuxiliaryLayer(TGlyphLayerNew& aLayer) {
  if (fAuxiliaryLayer == &aLayer) fAuxiliaryLayer = nullptr;
  if (fFontManager.AuxiliaryLayer() == &aLayer) fFontManager.SetAuxiliaryLayer(nullptr);
}

void TControllerGlyph::SetAuxiliaryLayer(TGlyphLayerNew* aLayer) {
  if (aLayer == fAuxiliaryLayer) return;
  // The registration with the old layer has to end before the pointer is overwritten; otherwise
  // its later release would still call back into this controller.
  if (fAuxiliaryLayer) fAuxiliaryLayer->UnregisterFreeNotify(this);
  fAuxiliaryLayer = aLayer;
  if (aLayer) aLayer->RegisterFreeNotify(this, [this](TGlyphLayerNew& aFreed) { FreeAuxiliaryLayer(aFreed); });
  fFontManager.SetAuxiliaryLayer(aLayer);
}

void TControllerGlyph::ClearAuxiliaryLayer() {
  if (fAuxiliaryLayer) fAuxiliaryLayer->UnregisterFreeNotify(this);
  fAuxiliaryLayer = nullptr;
  fFontManager.SetAuxiliaryLayer(nullptr);
}

void TControllerGlyph::QuietClearAuxiliaryLayer() { ClearAuxiliaryLayer(); }

// Rebuilds the cache from nothing: old instances and master fields are dropped first, so a glyph
// without layers leaves them empty instead of keeping those of the previous glyph. The metrics
// depend on the base layer alone and are resolved even without a glyph.
void TControllerGlyph::UpdateActiveLayer() {
  // Has to come first, since ValidGlyph below tests this flag and would otherwise refuse the
  // glyph.
  fAvailable = true;
  // With synchronised coordinates the window follows the font's layer at each resolve, which
  // overrides a layer chosen for this window alone.
  if (Font().SyncCoordinates()) fBaseLayerInstance->Assign(Font().LayerInstance());
  fLayerInstance.reset();
  fMetricsInstance.reset();
  fActiveLayerIsMaster = false;
  fActiveLayerMaster = nullptr;
  TBaseLayer* baseLayer = fBaseLayerInstance->Layer();
  if (ValidGlyph() && fGlyphContainer->Layers()->Count() > 0) {
    fLayerInstance = fGlyphContainer->Layers()->InstanceNeededEx(baseLayer);
    if (TGlyphLayerNew* layer = fLayerInstance->Layer()) {
      fActiveLayerIsMaster = layer->IsMaster();
      fActiveLayerMaster = layer->AsLayerMaster();
    }
  }
  if (baseLayer) fMetricsInstance = Font().FontMasters().MetricsNeeded(baseLayer);
  // Read last, after the Assign above may have changed the counter; an earlier reading could make
  // the next ActiveLayer resolve again for nothing.
  fActiveLayerUpdateCounter = fBaseLayerInstance->UpdateCounter();
}

// ---------------------------------------------------------------- glyphs

void TControllerGlyph::SetGlyphContainer(TGlyphContainer* aGlyph) {
  bool haveMode = false;
  TElementSelectionMode mode = TElementSelectionMode::smUnknown;
  // The mode is read before the switch, as afterwards ActiveLayer answers for the new glyph.
  // Without a valid old glyph there is nothing to carry over and the new layer keeps its own mode.
  if (ValidGlyph() && ActiveLayer()) {
    mode = SelectionMode();
    haveMode = true;
  }
  if (aGlyph != fGlyphContainer) {
    fSelectedArtworkItem = nullptr;
    // The cached layer belongs to the old glyph and must not be reached through the new one. The
    // counter value -1 marks the cache as unresolved, so the next ActiveLayer call resolves for
    // the new glyph.
    fLayerInstance.reset();
    fActiveLayerIsMaster = false;
    fActiveLayerMaster = nullptr;
    fActiveLayerUpdateCounter = -1;
    fGlyphContainer = aGlyph;
    if (aGlyph) {
      // The text run gets either a code point or a stable id, with 0 for the other: an encoded
      // glyph with code point 65 passes (65, 0), one without a positive code point passes (0, its
      // stable id).
      const int32_t cp = aGlyph->PreferredCodePoint();
      fSmartText->SetCurrentCharEx(cp > 0 ? cp : 0, cp > 0 ? 0 : aGlyph->StableId());
    }
    RefreshGlyph();
    // The refresh normally resolves the layer through the window's callback. This covers the case
    // where it did not, for instance without a window.
    if (ActiveLayer() == nullptr && fAvailable) UpdateActiveLayer();
    if (haveMode && ValidGlyph() && ActiveLayer()) ActiveLayer()->SetSelectionMode(mode);
  }
  // Runs for an unchanged glyph as well, so selecting the same glyph again still reaches the
  // helper and the change handler.
  fSelection.SetGlyph(aGlyph);
  if (fGlyphChanged) fGlyphChanged();
}

void TControllerGlyph::SelectGlyph(TGlyphContainer* aGlyph) {
  SetGlyphContainer(aGlyph);
  if (!aGlyph || !ValidLayer()) return;
  const TElementSelectionMode current = SelectionMode();
  // Either colour kind counts, so a mode already in colour is kept even if it is not the glyph's
  // own: in SVG mode a COLR glyph does not switch to COLR. A change happens only between colour
  // and outline editing.
  const bool inColor =
      current == TElementSelectionMode::smColorCOLR || current == TElementSelectionMode::smColorSVG;
  switch (aGlyph->ModeNormalized(TGlyphDrawMode::gdmColorIfAvailable)) {
    case TGlyphDrawMode::gdmColorCOLR:
      if (!inColor) SetSelectionMode(TElementSelectionMode::smColorCOLR);
      break;
    case TGlyphDrawMode::gdmColorSVG:
      if (!inColor) SetSelectionMode(TElementSelectionMode::smColorSVG);
      break;
    default:
      if (inColor) SetSelectionMode(TElementSelectionMode::smElement);
      break;
  }
}

void TControllerGlyph::SelectGlyphLayer(TGlyphContainer* aGlyph, TBaseLayer* aLayer) {
  // The layer is set before the glyph, so that the glyph is resolved for it. The Matches test
  // saves a refresh when the window already shows that layer.
  if (aLayer && !fBaseLayerInstance->Matches(aLayer)) {
    fBaseLayerInstance->SetLayer(aLayer);
    RefreshGlyph();
  }
  SelectGlyph(aGlyph);
}

bool TControllerGlyph::JumpToGlyph(int32_t aGlyphIndex) {
  if (aGlyphIndex < 0 || aGlyphIndex >= Font().GlyphCount()) return false;
  // The running tool is ended while its glyph is still the current one; after the switch its drag
  // state would refer to another glyph.
  if (fGlyphMode != TGlyphMode::GM_None) SetGlyphMode(TGlyphMode::GM_None);
  SetGlyphContainer(Font().Items(aGlyphIndex));
  return true;
}

bool TControllerGlyph::GlyphPrevious() {
  if (!fGetPrevGlyph) return false;
  const int32_t current = GlyphIndex();
  // Starts as the current index, so a handler that finds no neighbour simply leaves it alone and
  // the answer is false. An index outside the font is turned down by JumpToGlyph.
  int32_t next = current;
  fGetPrevGlyph(this, current, next);
  return next != current ? JumpToGlyph(next) : false;
}

bool TControllerGlyph::GlyphNext() {
  if (!fGetNextGlyph) return false;
  const int32_t current = GlyphIndex();
  int32_t next = current;
  fGetNextGlyph(this, current, next);
  return next != current ? JumpToGlyph(next) : false;
}

// Asks the same handler as GlyphPrevious but does not move. The handler is therefore called for
// mere queries too and should have no side effects.
bool TControllerGlyph::CanNavPrevious() {
  if (!fGetPrevGlyph) return false;
  int32_t next = GlyphIndex();
  fGetPrevGlyph(this, GlyphIndex(), next);
  return next != GlyphIndex();
}

bool TControllerGlyph::CanNavNext() {
  if (!fGetNextGlyph) return false;
  int32_t next = GlyphIndex();
  fGetNextGlyph(this, GlyphIndex(), next);
  return next != GlyphIndex();
}

// Makes the item at the text cursor the edited glyph while the text run stays in place on screen.
// The painter is set up first, then the offset of the new current item is measured, the view is
// scrolled by the difference, and last the glyph is switched.
void TControllerGlyph::FollowTextCursor() {
  const TCoordinatePoint oldOffset = fCurrentOffsetUnits;
  PaintSetup();
  UpdateCurrentOffsetUnits();
  TGlyphContainer* glyph = nullptr;
  if (TSmartChar* item = fSmartText->CurrentChar()) {
    // Stays -1 for an item that is neither a character nor a stable id and for one the font does
    // not have; the range test below then turns it into glyph 0. Without a current item, or in an
    // empty font, the edited glyph does not change.
    int32_t index = -1;
    if (item->CharType() == TCharType::ctChar)
      index = Font().GlyphIndexByCodepoint(item->CodePoint());
    else if (item->CharType() == TCharType::ctStableId)
    {
      TGlyphContainer* byId = nullptr;
      if (Font().GlyphFromStableId(item->StableId(), byId) && byId) index = byId->GlyphIndex();
    }
    if (index < 0 || index >= Font().GlyphCount()) index = 0;
    if (Font().GlyphCount() > 0) glyph = Font().Items(index);
  }
  if (fControllerGlyphActions) {
    // Old minus new offset: if the current glyph moves from 1000 to 1600 units along the run, dx
    // is -600, which makes up for the run now being laid out from the new glyph.
    const float dx = static_cast<float>(oldOffset.X - fCurrentOffsetUnits.X);
    const float dy = static_cast<float>(oldOffset.Y - fCurrentOffsetUnits.Y);
    if (dx != 0 || dy != 0) fControllerGlyphActions->ScrollByUnits(dx, dy);
  }
  if (glyph) SetGlyphContainer(glyph);
  RefreshGlyph();
}

void TControllerGlyph::UpdateCurrentOffsetUnits() {
  // The painter lays the run out from fOrigin minus the offset; laid out
  // without compensation, the current glyph then stands (offset - true
  // offset) x scale away from fOrigin, which gives the true offset. Without
  // a shaping engine there is no layout and the offset stays.
  TGlyphEditPainterBase& p = fGlyphEditPainter;
  // Canvas distance per font unit in the painter's own scale. Example for the formula below: with
  // k = 2, a stored offset of 500 and a true one of 600, the glyph lands at d.X = -200, and 500 -
  // (-200 / 2) gives 600.
  const double k = ActualZoomFactor() / p.GetPaintScale();
  if (!p.fShaper || k <= 0) return;
  HandPainterState();
  // False lays the run out without compensation, which the measurement relies on; a compensated
  // layout would hide the very difference that is read next.
  p.UpdateSmartText(false);
  const TPointF d = p.CurrentGlyphOffset();
  fCurrentOffsetUnits = {fCurrentOffsetUnits.X - d.X / k, fCurrentOffsetUnits.Y - d.Y / k};
  // The painter needs the corrected offset before the second layout below, which would otherwise
  // still use the old one.
  p.SetCurrentOffsetUnits(fCurrentOffsetUnits);
  // The run is left laid out as the canvas shows it: the pointer's
  // text-run hits read it between paints.
  p.UpdateSmartText(fGlyphMode != TGlyphMode::GM_TextToolStarted);
}

// ---------------------------------------------------------------- font changes

bool TControllerGlyph::GlyphInList(const TGlyphListEx& aGlyphs) const {
  return fGlyphContainer && aGlyphs.IndexOf(fGlyphContainer) >= 0;
}

// Flags left from an earlier dispatch must not cause a refresh in this one.
void TControllerGlyph::BeginDispatch(TFontContainerEventManager&) { fInvalidateEvents.Clear(); }

// The strongest event wins: a deletion suppresses everything, as there is no glyph left to show,
// and a glyph refresh includes the caption update, so the caption is done alone only when nothing
// else is due.
void TControllerGlyph::EndDispatch(TFontContainerEventManager&) {
  if (fInvalidateEvents.Contains(TGlyphInvalidateEvent::gieGlyphDeleted)) return;
  if (fInvalidateEvents.Contains(TGlyphInvalidateEvent::gieGlyph))
    RefreshGlyph();
  else if (fInvalidateEvents.Contains(TGlyphInvalidateEvent::gieCaption) && fControllerGlyphActions)
    fControllerGlyphActions->UpdateCaption();
}

void TControllerGlyph::FontChanged(TFontContainerEventManager&, TFontChangeStates aStates) {
  fInvalidateEvents.Include(TGlyphInvalidateEvent::gieCaption);
  if (aStates.Contains(TFontChangeState::fsSettings) || aStates.Contains(TFontChangeState::fsOpenTypeFeatures))
    fInvalidateEvents.Include(TGlyphInvalidateEvent::gieGlyph);
  if (aStates.Contains(TFontChangeState::fsMasters) || aStates.Contains(TFontChangeState::fsAxes)) {
    // A change of masters or axes can make the window's layer choice meaningless, so it falls back
    // to the font's. This happens at once and not in EndDispatch, because the cached layer may no
    // longer match the masters.
    fBaseLayerInstance->Assign(Font().LayerInstance());
    UpdateActiveLayer();
  }
}

void TControllerGlyph::GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) {
  if (fAvailable && GlyphInList(aGlyphs)) fInvalidateEvents.Include(TGlyphInvalidateEvent::gieGlyph);
}

void TControllerGlyph::GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) {
  // The test depends on fGlyphContainer and so has to precede the clearing below. Once that
  // pointer is null, later events of the same dispatch no longer match this window.
  if (!GlyphInList(aGlyphs)) return;
  fInvalidateEvents.Include(TGlyphInvalidateEvent::gieGlyphDeleted);
  fAvailable = false;
  // The glyph is freed right after this dispatch: nothing may point to it
  // or to its layers afterwards.
  fLayerInstance.reset();
  fActiveLayerIsMaster = false;
  fActiveLayerMaster = nullptr;
  fGlyphContainer = nullptr;
  // The helper holds the glyph separately and has to let go of it within this dispatch too.
  fSelection.SetGlyph(nullptr);
}

void TControllerGlyph::GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) {
  if (!GlyphInList(aGlyphs)) return;
  fInvalidateEvents.Include(TGlyphInvalidateEvent::gieCaption);
  fInvalidateEvents.Include(TGlyphInvalidateEvent::gieGlyph);
}

void TControllerGlyph::GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) {
  if (ValidGlyph() && GlyphInList(aGlyphs)) fInvalidateEvents.Include(TGlyphInvalidateEvent::gieGlyph);
}

}  // namespace vc
