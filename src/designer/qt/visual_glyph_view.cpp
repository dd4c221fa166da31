/*
 * Draws the glyphs of the current lookup entry into an image and lets the mouse drag their
 * positioning values or anchors. The lookup kind and the type of the state object choose one of
 * four pages, and painting, hit testing and dragging all branch on that page. Changes only mark
 * the image dirty; it is rendered at the next paint event, or earlier when the mouse needs
 * up-to-date positions. Painting stores the canvas origins of the glyphs and the anchor marker,
 * and hit tests read them back, so a hit test is only as current as the last rendering. A drag
 * goes from press through a distance threshold to writes into the state object.
 */
#include "designer/qt/visual_glyph_view.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/opentypedesigner_gpos_activesingle.h"
#include "designer/opentypedesigner_gsub_activesimple.h"
#include "designer/opentypedesigner_guisettings.h"
#include "designer/opentypedesigner_zoom.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/application_settings.h"
#include "runtime/utils_numbers.h"
#include "variation/base_layer.h"

namespace vc {

namespace {

constexpr QRgb kNavy = 0xFF000080u;
constexpr QRgb kGreen = 0xFF008000u;
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kSilver = 0xFFC0C0C0u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
// Pixels, not font units: the bars keep their thickness at every zoom.
constexpr int kBarHeight = 8;

// In the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double aValue) { return static_cast<int32_t>(std::nearbyint(aValue)); }

// A value record's four coordinates (all 0 without record).
TKerningValues ValuesOf(const TOTGPOSValue* aValue) {
  if (!aValue) return {};
  return {aValue->XAdvance(), aValue->YAdvance(), aValue->XPlacement(), aValue->YPlacement()};
}

// A null anchor gives (0, 0), the same as a real anchor at the origin, so callers that must tell
// them apart test the anchor itself.
TViewPoint AnchorPoint(const TOTGPOSAnchor* aAnchor) {
  return aAnchor ? TViewPoint{aAnchor->XCoord(), aAnchor->YCoord()} : TViewPoint{};
}

bool RightToLeftOf(const TActiveData& aState) {
  return aState.Lookup() && (aState.Lookup()->Flags() & lfRightToLeft) != 0;
}

// Without a base layer the answer is false, as it is for a layer that is not a master.
bool AtMaster(const TActiveData& aState) {
  const TBaseLayer* layer = aState.BaseLayer();
  return layer && layer->IsMaster();
}

// The glyph's outline at aLayer; the instance owns an interpolated one.
std::unique_ptr<TLayerInstance> InstanceOf(TGlyphContainer* aGlyph, TBaseLayer* aLayer) {
  if (!aGlyph || !aGlyph->Layers()) return nullptr;
  auto instance = std::make_unique<TLayerInstance>(*aGlyph->Layers(), aLayer);
  // The move is spelled out because a conditional expression does not move a local by itself, and
  // a unique_ptr cannot be copied. An instance that found no layer is dropped here, so callers may
  // use Layer() of a non-null result unchecked.
  return instance->Layer() ? std::move(instance) : nullptr;
}

}  // namespace

// A layer's rounded left side bearing, advance width and ink-box left edge.
struct TVisualGlyphView::TGlyphBox {
  // With an ink box starting at 30 and a side bearing of 50, Offset() is -20: the origin line
  // stands 20 units left of the drawn origin.
  int32_t LSB = 0;
  int32_t AW = 0;
  int32_t InkLeft = 0;
  // The origin line's offset from the drawn origin (ink left - LSB).
  int32_t Offset() const { return InkLeft - LSB; }
};

// The paint box forwards its events to the view (eventFilter) and paints
// the view's image.
class TKerningMarkPaintBox : public QWidget {
public:
  using QWidget::QWidget;
};

// Builds the paint box with a scroll bar to its right and one below. The font, viewport and
// settings are kept by reference and must outlive the view.
TVisualGlyphView::TVisualGlyphView(QWidget* aParent, TFontContainer& aFont, TDesignerViewport& aViewport,
                                   const TDesignerSettings& aGUISettings, const TAppSettings& aSettings)
    : QWidget(aParent), fFont(aFont), fViewport(aViewport), fGUISettings(aGUISettings), fSettings(aSettings) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pbKerningMark = new TKerningMarkPaintBox(this);
  pbKerningMark->setObjectName("pbKerningMark");
  // Each paint event covers the whole box with the image, so Qt need not erase the background
  // first, which would flicker.
  pbKerningMark->setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, move events would come only while a button is down, and the cursor could not
  // change over something draggable.
  pbKerningMark->setMouseTracking(true);
  pbKerningMark->setFocusPolicy(Qt::NoFocus);
  pbKerningMark->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  pbKerningMark->installEventFilter(this);
  ScrollBarWidth = new QScrollBar(Qt::Horizontal, this);
  ScrollBarWidth->setObjectName("ScrollBarWidth");
  ScrollBarHeight = new QScrollBar(Qt::Vertical, this);
  ScrollBarHeight->setObjectName("ScrollBarHeight");
  for (QScrollBar* bar : {ScrollBarWidth, ScrollBarHeight}) {
    bar->setSingleStep(10);
    bar->setPageStep(200);
  }
  layout->addWidget(pbKerningMark, 0, 0);
  layout->addWidget(ScrollBarHeight, 0, 1);
  layout->addWidget(ScrollBarWidth, 1, 0);
  // A bar moved by the user writes its position into the viewport. The opposite direction,
  // viewport to bar, is ShowScrollBars, which blocks this signal.
  connect(ScrollBarWidth, &QScrollBar::valueChanged, this, [this](int aValue) {
    fViewport.Horizontal.Position = aValue;
    Invalidate();
    emit scrolled();
  });
  connect(ScrollBarHeight, &QScrollBar::valueChanged, this, [this](int aValue) {
    fViewport.Vertical.Position = aValue;
    Invalidate();
    emit scrolled();
  });
}

TVisualGlyphView::~TVisualGlyphView() = default;

// The view keeps the bare pointer and does not delete it, so the state must stay alive until
// another is set. A running drag is ended, because its start values were read from the previous
// state. Null is allowed and leaves just the background.
void TVisualGlyphView::SetState(TActiveData* aState) {
  fState = aState;
  fUserAction = TUserActionKerning::UA_KerningNone;
  Invalidate();
}

// The masks decide nothing in painting, hence no repaint. The next hit test reads them, and so
// does the next step of a placement drag.
void TVisualGlyphView::SetValueMasks(const TKerningValueMask& aLeft, const TKerningValueMask& aRight) {
  fMaskLeft = aLeft;
  fMaskRight = aRight;
}

// Both locks go into the hit test of the mark page; the second one is also read at each step of an
// anchor drag, so changing it affects a drag already running.
void TVisualGlyphView::SetLocks(bool aLockFirst, bool aLockSecond) {
  fLockFirst = aLockFirst;
  fLockSecond = aLockSecond;
}

// Cheap to call repeatedly: Qt merges pending updates into one paint event, and the image is
// rendered once for all of them.
void TVisualGlyphView::Invalidate() {
  fDirty = true;
  pbKerningMark->update();
}

void TVisualGlyphView::ShowScrollBars() {
  const auto copy = [](QScrollBar& aBar, const TViewScrollBar& aModel) {
    // Signals must stay blocked for both setters. If a bar stood at 500 and the new range ended at
    // 300, setRange would report 300, the handler would store that in the viewport, and setValue
    // would then read the overwritten position instead of the intended one.
    const QSignalBlocker block(aBar);
    aBar.setRange(aModel.Minimum, aModel.Maximum);
    aBar.setValue(aModel.Position);
    aBar.setEnabled(aModel.Enabled());
  };
  copy(*ScrollBarWidth, fViewport.Horizontal);
  copy(*ScrollBarHeight, fViewport.Vertical);
}

// Works on the mark page when the first anchor exists; otherwise it returns false and changes
// nothing. The viewport is moved first, then the bars are matched to it and a repaint is
// requested.
bool TVisualGlyphView::CentreOnAnchor() {
  auto* mark = Page() == TPage::Mark ? static_cast<TActiveGPOSMarkData*>(fState) : nullptr;
  if (!mark || !mark->ValueLeft()) return false;
  fViewport.CentreOn(mark->ValueLeft()->XCoord(), mark->ValueLeft()->YCoord());
  ShowScrollBars();
  Invalidate();
  return true;
}

// At least 1, so that scaling by the resolution never works with zero or a negative number.
int32_t TVisualGlyphView::PPI() const { return std::max(1, pbKerningMark->logicalDpiX()); }

// The gatekeeper for the casts in this class: a page other than None means that state and lookup
// exist and that the state really has the page's type. The static_casts in painting, hit testing
// and dragging rely on it. A new lookup kind needs its dynamic_cast here before it can share a
// page.
TVisualGlyphView::TPage TVisualGlyphView::Page() const {
  if (!fState || !fState->Lookup()) return TPage::None;
  switch (fState->Lookup()->GetLookupKind()) {
    case lkGPOSSingleAdjustment:
      return dynamic_cast<TActiveGPOSSingleData*>(fState) ? TPage::Single : TPage::None;
    case lkGPOSPairAdjustment:
      return dynamic_cast<TActiveGPOSPairData*>(fState) ? TPage::Pair : TPage::None;
    case lkGPOSMarkToBase:
    case lkGPOSMarkToMark:
    case lkGPOSMarkToLigature:
    case lkGPOSCursive:
      return dynamic_cast<TActiveGPOSMarkData*>(fState) ? TPage::Mark : TPage::None;
    case lkGSUBSingle:
    case lkGSUBMultiple:
    case lkGSUBAlternate:
    case lkGSUBLigature:
      return dynamic_cast<TActiveGSUBSimpleData*>(fState) ? TPage::Simple : TPage::None;
    default:
      return TPage::None;
  }
}

// ---------------------------------------------------------------- painting

int32_t TVisualGlyphView::X(double aX) const { return FontToCanvasX(fViewport, aX); }
int32_t TVisualGlyphView::Y(double aY) const { return FontToCanvasY(fViewport, aY); }

// While Updating() holds, nothing is drawn and the dirty flag stays set, so a later paint event or
// mouse event tries again. Callers that ignore the result go on with the previous image and
// origins.
bool TVisualGlyphView::RenderNow() {
  if (Updating()) return false;
  Paint();
  fDirty = false;
  return true;
}

void TVisualGlyphView::Paint() {
  const QSize size = pbKerningMark->size();
  // The image is reallocated just when the box changed size; otherwise its memory is reused and
  // overwritten by the fill.
  if (fBitmap.size() != size) fBitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
  fBitmap.fill(QColor::fromRgb(fGUISettings.Background()));
  // An empty size gives a null image, on which a QPainter cannot be opened.
  if (size.isEmpty()) return;
  // Worked out once per rendering; DrawGlyph copies it for each glyph and may change the copy.
  fDrawOptions = DrawOptions();
  QPainter painter(&fBitmap);
  switch (Page()) {
    case TPage::Single: PaintSingleView(painter); break;
    case TPage::Pair: PaintPairView(painter); break;
    case TPage::Mark: PaintMarkView(painter); break;
    case TPage::Simple: PaintSimpleView(painter); break;
    case TPage::None: break;
  }
}

TOutlineDrawOptions TVisualGlyphView::DrawOptions() const {
  TOutlineDrawOptions options;
  // A hook set from outside replaces the font's own defaults. The fill settings below are applied
  // after either source, so they win over both.
  if (InitOutlineDrawOptions)
    InitOutlineDrawOptions(options, PPI());
  else
    fFont.InitOutlineDrawOptions(options, PPI(), TGlyphDrawMode::gdmColorIfAvailable,
                                 TGlyphOutlineMode::gomFMX_Winding, true, false);
  options.FillOutline = fSettings.OTDFillGlyphOutlines;
  options.FillColor = fSettings.OTDGlyphFillColor;
  // Glyphs are drawn onto the image that already holds the grid and bars.
  options.FillBackground = false;
  return options;
}

// Without a layer all values are 0, so a missing glyph takes no width in the layout calculations.
TVisualGlyphView::TGlyphBox TVisualGlyphView::BoxOf(TGlyphLayerNew* aLayer) const {
  TGlyphBox box;
  if (!aLayer) return box;
  box.LSB = aLayer->Metrics().IntValueLSB();
  box.AW = aLayer->Metrics().IntValueAW();
  box.InkLeft = RoundEven(aLayer->BoundingBoxByMode(TGlyphDrawMode::gdmMonochrome).Left);
  return box;
}

// The origin is in canvas pixels, already converted by X() and Y(). With aNormal the two colours
// are ignored, which is why such callers pass 0; without it they replace the user's colours and
// filling is forced on. Drawing goes straight into the image, so any painter open on it has to be
// ended before the call.
void TVisualGlyphView::DrawGlyph(TGlyphLayerNew& aLayer, TViewPoint aOrigin, uint32_t aLine, uint32_t aFill,
                                 bool aNormal) {
  TOutlineDrawOptions options = fDrawOptions;
  if (!aNormal) {
    options.LineColor = aLine;
    options.FillColor = aFill;
    options.FillOutline = true;
  }
  TOutlinePositionScaleTransformData data;
  data.Layer = fState ? fState->BaseLayer() : nullptr;
  data.Origin = TPointF{static_cast<float>(aOrigin.X), static_cast<float>(aOrigin.Y)};
  data.Scale = fViewport.Zoom();
  DrawFlattenedAlpha(aLayer, fBitmap, options, data);
}

void TVisualGlyphView::PaintGrid(QPainter& aPainter) {
  if (!fGUISettings.GridEnabled()) return;
  const int w = fBitmap.width(), h = fBitmap.height();
  const double step = GridStep(PPI(), fViewport.Zoom());
  aPainter.setPen(QPen(QColor::fromRgb(fGUISettings.GridColor()), 0, Qt::SolidLine));
  // Walks outwards from aStart in both directions. With a start of 300, a step of 50 and a limit
  // of 400 it draws 300, 250 and so on down to 50, then 350. The position stays a double and is
  // rounded per line, so rounding errors do not add up. The step must be greater than 0, or the
  // loops would not end.
  const auto lines = [&](double aStart, int aLimit, const std::function<void(int)>& aDraw) {
    for (double p = aStart; p > 0; p -= step) aDraw(RoundEven(p));
    for (double p = aStart + step; p < aLimit; p += step) aDraw(RoundEven(p));
  };
  lines(X(0), w, [&](int x) { aPainter.drawLine(x, 0, x, h); });
  lines(h - RoundEven(0.25 * h), h, [&](int y) { aPainter.drawLine(0, y, w, y); });
}

// The two dotted lines cross at the font's origin and move with scrolling. Width 0 is Qt's
// cosmetic pen, one pixel at any scale.
void TVisualGlyphView::PaintBaseLine(QPainter& aPainter) {
  if (!fGUISettings.BaseLineEnabled()) return;
  aPainter.setBrush(Qt::NoBrush);
  aPainter.setPen(QPen(QColor::fromRgb(kRed), 0, Qt::DotLine));
  const int y = Y(0), x = X(0);
  aPainter.drawLine(0, y, fBitmap.width(), y);
  aPainter.drawLine(x, 0, x, fBitmap.height());
}

// Shows one advance width along the upper or lower edge; the first three positions are in font
// units. Origin 0, end 600 and adjusted 550 give a navy bar from 0 to 600 with a red piece from
// 550 to 600 and the number centred over the unadjusted width. An adjusted end of 650 gives a
// green piece from 600 to 650 instead.
void TVisualGlyphView::PaintBar(QPainter& aPainter, int32_t aOrigin, int32_t aEnd, int32_t aAdjusted,
                                int32_t aNumber, bool aTop) {
  if (!fGUISettings.BearingsEnabled()) return;
  const int h = fBitmap.height();
  const int po = X(aOrigin), pe = X(aEnd), pa = X(aAdjusted);
  aPainter.setBrush(Qt::NoBrush);
  aPainter.setPen(QPen(QColor::fromRgb(kNavy), 0, Qt::DotLine));
  aPainter.drawLine(po, 0, po, h);
  aPainter.drawLine(pa, 0, pa, h);
  const QString text = QStringLiteral(" %1 ").arg(aNumber);
  const QFontMetrics metrics(aPainter.font());
  const int left = (po + pe - metrics.horizontalAdvance(text)) / 2;
  const int top = aTop ? 9 : h - metrics.height() - 9;
  // The opaque background keeps dotted lines from showing through the digits. It is switched back
  // afterwards, because the same painter draws further dotted lines and their gaps would be filled
  // too.
  aPainter.setBackgroundMode(Qt::OpaqueMode);
  aPainter.setBackground(QColor::fromRgb(fGUISettings.Background()));
  aPainter.setPen(QColor::fromRgb(kNavy));
  aPainter.drawText(QRect(left, top, metrics.horizontalAdvance(text), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                    text);
  aPainter.setBackgroundMode(Qt::TransparentMode);
  const int y = aTop ? 0 : h - kBarHeight;
  const auto bar = [&](int aFrom, int aTo, QRgb aColor) {
    // A QRect made of two points includes both corners, hence the -1. The ends are sorted because
    // the adjusted position may lie left of the end.
    aPainter.fillRect(QRect(QPoint(std::min(aFrom, aTo), y), QPoint(std::max(aFrom, aTo) - 1, y + kBarHeight - 1)),
                      QColor::fromRgb(aColor));
  };
  bar(po, pe, kNavy);
  // Has to follow the navy bar: a narrowed advance lies inside it and would otherwise be covered.
  if (aEnd != aAdjusted) bar(pe, pa, aEnd < aAdjusted ? kGreen : kRed);
}

void TVisualGlyphView::PaintSingleView(QPainter& aPainter) {
  auto& state = static_cast<TActiveGPOSSingleData&>(*fState);
  // An invalid entry leaves the plain background, and the stored origin keeps its earlier value.
  if (!state.ValidSingle()) return;
  const TKerningValues v = ValuesOf(state.Value());
  TGlyphLayerNew* layer = state.Layer();
  const TGlyphBox box = BoxOf(layer);
  const int32_t d = box.Offset();
  PaintGrid(aPainter);
  PaintBar(aPainter, d, d + box.AW, d + box.AW + v.XAdvance, box.AW, true);
  PaintBaseLine(aPainter);
  // Placement moves the drawn glyph, while the bar shows just the advance. The origin is stored
  // even without a layer, since hit tests read it later.
  fGlyphLeftOriginCanvas = {X(v.XPlacement), Y(v.YPlacement)};
  // Qt allows one active painter per device, and DrawGlyph works on the image itself, so the grid
  // and bars are finished first and the glyph lands on top of them.
  aPainter.end();
  if (layer) DrawGlyph(*layer, fGlyphLeftOriginCanvas, 0, 0, true);
}

void TVisualGlyphView::PaintPairView(QPainter& aPainter) {
  auto& state = static_cast<TActiveGPOSPairData&>(*fState);
  if (!state.ValidPair()) return;
  const TKerningValues lv = ValuesOf(state.ValueLeft());
  const TKerningValues rv = ValuesOf(state.ValueRight());
  TGlyphLayerNew* left = state.LayerLeft();
  TGlyphLayerNew* right = state.LayerRight();
  const TGlyphBox b1 = BoxOf(left);
  const TGlyphBox b2 = BoxOf(right);
  const int32_t h2 = right ? RoundEven(right->Metrics().HorizontalOffset()) : 0;
  const int32_t d = b1.Offset();
  // The second glyph starts where the first one's adjusted advance ends. A width of 600 with an
  // adjustment of -50 and no horizontal offset puts it at 550. The first glyph's placement is left
  // out, as it shifts that glyph alone.
  const int32_t e2 = b1.AW + lv.XAdvance - h2;
  const int32_t g = b1.AW + lv.XAdvance + b2.AW;
  const bool rtl = RightToLeftOf(state);
  PaintGrid(aPainter);
  // The two bars take opposite edges so that their numbers cannot collide: the first glyph's is on
  // top, or at the bottom for a right-to-left lookup.
  PaintBar(aPainter, d, d + b1.AW, d + b1.AW + lv.XAdvance, b1.AW, !rtl);
  PaintBar(aPainter, d + b1.AW + lv.XAdvance, g, g + rv.XAdvance, b2.AW, rtl);
  PaintBaseLine(aPainter);
  fGlyphLeftOriginCanvas = {X(lv.XPlacement), Y(lv.YPlacement)};
  fGlyphRightOriginCanvas = {X(e2 + rv.XPlacement), Y(rv.YPlacement)};
  aPainter.end();
  if (left) DrawGlyph(*left, fGlyphLeftOriginCanvas, 0, 0, true);
  if (right) DrawGlyph(*right, fGlyphRightOriginCanvas, 0, 0, true);
}

void TVisualGlyphView::PaintMarkView(QPainter& aPainter) {
  auto& state = static_cast<TActiveGPOSMarkData&>(*fState);
  TGlyphLayerNew* left = state.LayerLeft();
  TGlyphLayerNew* right = state.LayerRight();
  // Both outlines are needed to show an attachment; with one missing the page is blank white, and
  // neither the origins nor the anchor marker are updated.
  if (!left || !right) {
    aPainter.fillRect(fBitmap.rect(), QColor::fromRgb(kWhite));
    return;
  }
  // One unset anchor makes both count as (0, 0), so the glyphs are shown with their origins
  // together rather than attached halfway.
  const bool anchors = TOTGPOSAnchor::IsSet(state.ValueLeft()) && TOTGPOSAnchor::IsSet(state.ValueRight());
  const TViewPoint al = anchors ? AnchorPoint(state.ValueLeft()) : TViewPoint{};
  const TViewPoint ar = anchors ? AnchorPoint(state.ValueRight()) : TViewPoint{};
  const TGlyphBox b1 = BoxOf(left);
  const int32_t d = b1.Offset();
  const TLookupKind kind = state.Lookup()->GetLookupKind();
  const bool cursive = kind == lkGPOSCursive;
  PaintGrid(aPainter);
  PaintBar(aPainter, d, d + b1.AW, d + b1.AW, b1.AW, true);
  if (cursive) {
    const TGlyphBox b2 = BoxOf(right);
    // The second glyph is placed so that its anchor meets the first one's. With d at 0 and anchors
    // at x 300 and 100, its origin comes to 200. The same difference positions the drawn glyph
    // below.
    const int32_t o = d + al.X - ar.X;
    PaintBar(aPainter, o, o + b2.AW, o + b2.AW, b2.AW, false);
  }
  PaintBaseLine(aPainter);
  fGlyphLeftOriginCanvas.X = X(d);
  fGlyphRightOriginCanvas.X = X(d + al.X - ar.X);
  // In a right-to-left cursive lookup the second glyph stays on the baseline and the first one
  // moves; in all other cases it is the reverse. With anchor heights of 500 and 450 the first
  // glyph goes to -50, or else the second to 50: the distance between them is the same.
  if (cursive && RightToLeftOf(state)) {
    fGlyphLeftOriginCanvas.Y = Y(ar.Y - al.Y);
    fGlyphRightOriginCanvas.Y = Y(0);
  } else {
    fGlyphLeftOriginCanvas.Y = Y(0);
    fGlyphRightOriginCanvas.Y = Y(al.Y - ar.Y);
  }
  // Ended before the first DrawGlyph, and also because a second painter is opened on the same
  // image for the marker.
  aPainter.end();

  DrawGlyph(*left, fGlyphLeftOriginCanvas, 0, 0, true);
  TVarAnchorLayerMaster* baseAnchors = state.AnchorLayerLeft();
  TBaseLayer* layer = state.BaseLayer();
  // Without a glyph container a single component is assumed, so its anchor 0 is still used.
  const int components = state.GlyphLeft() ? state.GlyphLeft()->LigaCompCountUsed() : 1;
  // The cloud: the other marks of the group, drawn faintly at each component's anchor, to show how
  // the anchor suits all of them. It comes after the base glyph and before the selected mark,
  // which therefore stays on top.
  if (baseAnchors && fGUISettings.AnchorCloudEnabled() && state.GroupRight() && state.AnchorClass() && layer) {
    const TGlyphAnchors& store = state.LookupSub()->FeatureSet()->Anchors();
    // Keeps the colour of the setting but replaces its alpha by 32 of 255, so that overlapping
    // marks remain distinguishable.
    const uint32_t fill = (fGUISettings.AnchorCloudColor() & 0x00FFFFFFu) | (32u << 24);
    for (TGlyphContainer* glyph : state.GroupRight()->Glyphs().Items()) {
      if (glyph == state.GlyphRight()) continue;
      // Anchor and outline are both taken at the current layer, so the cloud matches the design
      // position on show. Marks lacking either one are skipped.
      std::unique_ptr<TVarAnchorLayerInstance> mark = store.InstanceNeededEx(glyph, state.AnchorClass(), true, layer);
      const TOTGPOSAnchor* m = mark ? mark->Anchors().FindAnchor(0) : nullptr;
      if (!TOTGPOSAnchor::IsSet(m)) continue;
      std::unique_ptr<TLayerInstance> outline = InstanceOf(glyph, layer);
      if (!outline) continue;
      for (int c = 0; c < components; ++c) {
        const TOTGPOSAnchor* p = baseAnchors->Anchors().FindAnchor(c);
        if (!TOTGPOSAnchor::IsSet(p)) continue;
        DrawGlyph(*outline->Layer(), {X(d + p->XCoord() - m->XCoord()), Y(p->YCoord() - m->YCoord())}, kNavy, fill,
                  false);
      }
    }
  }
  // For a ligature, the selected mark is repeated in silver at the anchors of the other
  // components; the current component is left out, as the real drawing follows.
  if (kind == lkGPOSMarkToLigature && baseAnchors) {
    for (int c = 0; c < components; ++c) {
      if (c == state.ComponentIndex()) continue;
      const TOTGPOSAnchor* p = baseAnchors->Anchors().FindAnchor(c);
      if (!TOTGPOSAnchor::IsSet(p)) continue;
      DrawGlyph(*right, {X(d + p->XCoord() - ar.X), Y(p->YCoord() - ar.Y)}, kSilver, kSilver, false);
    }
  }
  DrawGlyph(*right, fGlyphRightOriginCanvas, 0, 0, true);
  // The marker's position is in canvas pixels. Besides drawing it, this sets the spot that HitTest
  // compares with the pointer.
  fAnchorObject.SetPosition(TPoint{X(d + al.X), Y(al.Y)});
  QPainter marker(&fBitmap);
  fAnchorObject.Draw(marker);
}

void TVisualGlyphView::PaintSimpleView(QPainter& aPainter) {
  auto& state = static_cast<TActiveGSUBSimpleData&>(*fState);
  const TLookupKind kind = state.Lookup()->GetLookupKind();
  std::vector<TGlyphContainer*> input, output;
  const auto add = [](std::vector<TGlyphContainer*>& aTo, TGlyphContainer* aGlyph) {
    if (aGlyph) aTo.push_back(aGlyph);
  };
  if (TGSUBSimpleItem* item = state.SelectedItem()) {
    TGlyphClassReferenceList& in = item->Input();
    TGlyphClassReferenceList& out = item->Output();
    const auto first = [](TGlyphClassReferenceList& aList) {
      return aList.Count() > 0 ? PrimaryGlyphOf(aList[0]) : nullptr;
    };
    const auto every = [&](TGlyphClassReferenceList& aList, std::vector<TGlyphContainer*>& aTo) {
      for (int i = 0; i < aList.Count(); ++i) add(aTo, PrimaryGlyphOf(aList[i]));
    };
    // Takes the side with several glyphs from the whole list and the other from its first entry.
    // For an alternate substitution the output is the one chosen in the state, not the full set.
    // The default branch is the ligature case, since Page() admits no other kind here.
    switch (kind) {
      case lkGSUBSingle: add(input, state.GlyphInput()); add(output, state.GlyphOutput()); break;
      case lkGSUBMultiple: add(input, first(in)); every(out, output); break;
      case lkGSUBAlternate: add(input, first(in)); add(output, state.GlyphOutput()); break;
      default: every(in, input); add(output, first(out)); break;
    }
  }
  TBaseLayer* layer = state.BaseLayer();
  struct TPlaced {
    std::unique_ptr<TLayerInstance> Outline;
    TGlyphBox Box;
  };
  // Loads the outlines and adds up their widths. The result owns the outlines, so they live until
  // both passes below are done. A glyph without an outline stays in the list with width 0.
  const auto place = [&](const std::vector<TGlyphContainer*>& aGlyphs, int32_t& aWidth) {
    std::vector<TPlaced> placed;
    aWidth = 0;
    for (TGlyphContainer* glyph : aGlyphs) {
      TPlaced p{InstanceOf(glyph, layer), {}};
      p.Box = BoxOf(p.Outline ? p.Outline->Layer() : nullptr);
      aWidth += p.Box.AW;
      placed.push_back(std::move(p));
    }
    return placed;
  };
  int32_t wi = 0, wo = 0;
  std::vector<TPlaced> in = place(input, wi);
  std::vector<TPlaced> out = place(output, wo);
  const int32_t upm = fFont.GlobalMetrics().fUnitsPerEm;
  const int32_t ppi = PPI();
  const int32_t gap = ScaleToPPI(RoundEven(0.4 * upm), ppi);
  int32_t n = 0;
  // Keeps the output's overhang clear of the gap: n is at most minus a tenth of the em, or the
  // first output glyph's side bearing if that is lower. Taking the scaled tenth as 100, a bearing
  // of 20 gives -100 and one of -150 gives -150.
  if (!out.empty()) n = std::min(-ScaleToPPI(RoundEven(0.1 * upm), ppi), std::min(out.front().Box.LSB, 0));
  const bool rtl = RightToLeftOf(state);
  // Each sequence's start and whether it is drawn in reverse.
  struct TRun {
    std::vector<TPlaced>* Glyphs;
    int32_t Start;
  };
  // The output starts at 0 in either direction. Left to right, the input ends one gap before n:
  // with n at -100, a gap of 400 and an input width of 1200 it runs from -1700 to -500. Right to
  // left, the input begins one gap after the output's end.
  const std::vector<TRun> runs = rtl ? std::vector<TRun>{{&out, 0}, {&in, wo + gap}}
                                     : std::vector<TRun>{{&in, n - wi - gap}, {&out, 0}};
  // Both the bar pass and the glyph pass go through here, so they get identical pen positions.
  // Right to left the glyphs are taken from last to first: widths 600 and 400 starting at 0 put
  // the second glyph at 0 and the first at 400.
  const auto walk = [&](const std::function<void(TPlaced&, int32_t aPen, int aK)>& aDo) {
    for (const TRun& run : runs) {
      int32_t pen = run.Start;
      const int count = static_cast<int>(run.Glyphs->size());
      for (int k = 0; k < count; ++k) {
        TPlaced& p = (*run.Glyphs)[rtl ? count - 1 - k : k];
        aDo(p, pen, k);
        pen += p.Box.AW;
      }
    }
  };
  PaintGrid(aPainter);
  walk([&](TPlaced& aGlyph, int32_t aPen, int aK) {
    const int32_t o = aPen + aGlyph.Box.Offset();
    // Neighbouring bars alternate between the top and bottom edge, which keeps their numbers
    // apart. End and adjusted end are equal, so no coloured piece appears.
    PaintBar(aPainter, o, o + aGlyph.Box.AW, o + aGlyph.Box.AW, aGlyph.Box.AW, aK % 2 == 0);
  });
  PaintBaseLine(aPainter);
  // The arrow's unit is a hundredth of the em, scaled like the gap, so the arrow and the space for
  // it grow together.
  const int32_t c = ScaleToPPI(RoundEven(upm / 100.0), ppi);
  static constexpr int kRight[7][2] = {{12, 20}, {32, 20}, {32, 14}, {44, 24}, {32, 34}, {32, 28}, {12, 28}};
  // The right-pointing arrow mirrored by x = 48 - x: the tip at 44 comes to 4. Changing one table
  // calls for the same change in the other.
  static constexpr int kLeft[7][2] = {{36, 20}, {16, 20}, {16, 14}, {4, 24}, {16, 34}, {16, 28}, {36, 28}};
  // The left edge of the gap: the end of the output when reading right to left, otherwise the end
  // of the input.
  const int32_t ax = rtl ? wo : n - gap;
  QPolygon arrow;
  for (const auto& pt : rtl ? kLeft : kRight) arrow << QPoint(X(ax + pt[0] * c), Y(pt[1] * c));
  aPainter.setPen(QColor::fromRgb(kNavy));
  aPainter.setBrush(QColor::fromRgb(kNavy));
  aPainter.drawPolygon(arrow);
  aPainter.end();
  walk([&](TPlaced& aGlyph, int32_t aPen, int) {
    if (aGlyph.Outline) DrawGlyph(*aGlyph.Outline->Layer(), {X(aPen - aGlyph.Box.Offset()), Y(0)}, 0, 0, true);
  });
}

// ---------------------------------------------------------------- pointer

bool TVisualGlyphView::OnGlyph(TGlyphLayerNew* aLayer, TViewPoint aOrigin, TViewPoint aPixel) const {
  // A missing layer is never hit. Otherwise the pixel is converted to the glyph's own coordinates,
  // relative to the origin it was last painted at, and tested against the outline.
  if (!aLayer) return false;
  TCoordinatePoint point;
  CanvasToGlyph(fViewport, aPixel.X, aPixel.Y, aOrigin, point.X, point.Y);
  return aLayer->OutlineAtPos(point);
}

// Collects the facts about the state and the pointer, and leaves the decision to the hit function
// of the page. It changes nothing, so it serves both the hover cursor and the press. The
// substitution page falls to the default: nothing there can be dragged.
TUserActionKerning TVisualGlyphView::HitTest(TViewPoint aPixel, Qt::KeyboardModifiers aModifiers) const {
  const bool ctrl = aModifiers.testFlag(Qt::ControlModifier);
  switch (Page()) {
    case TPage::Single: {
      auto& state = static_cast<TActiveGPOSSingleData&>(*fState);
      TSingleHit hit;
      hit.Valid = state.ValidSingle();
      hit.AtMaster = AtMaster(state);
      hit.HasLayer = state.Layer() != nullptr;
      // Validity is tested first, so an invalid entry, whose painting left an old origin behind,
      // does not get as far as the outline test.
      hit.OnGlyph = hit.Valid && OnGlyph(state.Layer(), fGlyphLeftOriginCanvas, aPixel);
      hit.Ctrl = ctrl;
      hit.Mask = fMaskLeft;
      return HitTestSingle(hit);
    }
    case TPage::Pair: {
      auto& state = static_cast<TActiveGPOSPairData&>(*fState);
      TPairHit hit;
      hit.Valid = state.ValidPair();
      hit.AtMaster = AtMaster(state);
      hit.Selected = state.Pair() != nullptr;
      hit.Basic = hit.Valid && state.IsBasic();
      hit.RightToLeft = RightToLeftOf(state);
      hit.OnFirst = hit.Valid && OnGlyph(state.LayerLeft(), fGlyphLeftOriginCanvas, aPixel);
      hit.HasSecondLayer = state.LayerRight() != nullptr;
      hit.OnSecond = hit.Valid && OnGlyph(state.LayerRight(), fGlyphRightOriginCanvas, aPixel);
      hit.Ctrl = ctrl;
      hit.First = fMaskLeft;
      hit.Second = fMaskRight;
      return HitTestPair(hit);
    }
    case TPage::Mark: {
      auto& state = static_cast<TActiveGPOSMarkData&>(*fState);
      TMarkHit hit;
      hit.AtMaster = AtMaster(state);
      // Asks just for the two anchor records to exist and for editing to be enabled, unlike
      // painting, which also requires IsSet.
      hit.AnchorsSet = fAnchorsEditable && state.ValueLeft() && state.ValueRight();
      hit.LockFirst = fLockFirst;
      hit.LockSecond = fLockSecond;
      hit.HasSecondLayer = state.LayerRight() != nullptr;
      hit.OnSecond = OnGlyph(state.LayerRight(), fGlyphRightOriginCanvas, aPixel);
      hit.OnAnchor = fAnchorObject.HitTest(TPoint{aPixel.X, aPixel.Y});
      return HitTestMark(hit);
    }
    default:
      return TUserActionKerning::UA_KerningNone;
  }
}

void TVisualGlyphView::MousePress(TViewPoint aPixel, Qt::KeyboardModifiers aModifiers) {
  using A = TUserActionKerning;
  // A press during a running action is ignored; otherwise it would replace the start point and the
  // start values in mid-drag.
  if (fUserAction != A::UA_KerningNone) return;
  // The hit tests use the origins of the last painting: bring it up to date.
  if (fDirty) RenderNow();
  const A action = HitTest(aPixel, aModifiers);
  if (action == A::UA_KerningNone) return;
  // The action is armed but not yet started: MouseMove turns it into its started form once the
  // pointer has gone far enough, so a plain click changes no value.
  fUserAction = action;
  fStartPoint = aPixel;
  const auto advance = [](const TKerningValues& aV) { return TViewPoint{aV.XAdvance, aV.YAdvance}; };
  const auto placement = [](const TKerningValues& aV) { return TViewPoint{aV.XPlacement, aV.YPlacement}; };
  switch (Page()) {
    case TPage::Single: {
      const TKerningValues v = ValuesOf(static_cast<TActiveGPOSSingleData*>(fState)->Value());
      // The values at the press are kept, and each step adds the whole distance to them. Adding
      // step by step would pile up rounding errors.
      fInitialKerningValue = action == A::UA_KerningMoveLeftAdvanceStart ? advance(v) : placement(v);
      break;
    }
    case TPage::Pair: {
      auto* state = static_cast<TActiveGPOSPairData*>(fState);
      const bool left = action == A::UA_KerningMoveLeftAdvanceStart || action == A::UA_KerningMoveLeftPlacementStart;
      const TKerningValues v = ValuesOf(left ? state->ValueLeft() : state->ValueRight());
      const bool adv = action == A::UA_KerningMoveLeftAdvanceStart || action == A::UA_KerningMoveRightAdvanceStart;
      fInitialKerningValue = adv ? advance(v) : placement(v);
      break;
    }
    case TPage::Mark: {
      auto* state = static_cast<TActiveGPOSMarkData*>(fState);
      fInitialKerningValueLeft = AnchorPoint(state->ValueLeft());
      fInitialKerningValueRight = AnchorPoint(state->ValueRight());
      break;
    }
    default: break;
  }
}

void TVisualGlyphView::MouseMove(TViewPoint aPixel, Qt::KeyboardModifiers aModifiers) {
  using A = TUserActionKerning;
  // No action pending: the pointer is merely hovering, and the cursor shows whether a press here
  // would begin one.
  if (fUserAction == A::UA_KerningNone) {
    if (fDirty) RenderNow();
    const bool hot = HitTest(aPixel, aModifiers) != A::UA_KerningNone;
    pbKerningMark->setCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return;
  }
  const TViewPoint delta = DragDelta(fStartPoint, aPixel, fViewport.Zoom(), aModifiers.testFlag(Qt::ShiftModifier));
  // The threshold is checked until it is passed once. After that the drag stays started, even if
  // the pointer returns to its starting point, so the original value can be reached again.
  if (!IsStarted(fUserAction) && PastDragDistance(fStartPoint, aPixel, DragDistance(PPI())))
    fUserAction = StartedAction(fUserAction);
  if (!IsStarted(fUserAction)) return;
  DragTo(delta);
}

// Computes the new values first and packs the writing into a closure, so that EditBracket can wrap
// whatever it needs around the change. A page without a record to change returns early, with no
// write, repaint or signal.
void TVisualGlyphView::DragTo(TViewPoint aDelta) {
  using A = TUserActionKerning;
  const bool rtl = RightToLeftOf(*fState);
  std::function<void()> write;
  switch (Page()) {
    case TPage::Single: {
      auto* state = static_cast<TActiveGPOSSingleData*>(fState);
      if (!state->Value()) return;
      const TKerningValues now = ValuesOf(state->Value());
      const TKerningValues v = fUserAction == A::UA_KerningMoveLeftAdvanceStarted
                                   ? AdvanceDragValues(now, fInitialKerningValue, aDelta, rtl)
                                   : PlacementDragValues(now, fInitialKerningValue, aDelta, fMaskLeft);
      // Captures the computed values by copy. All four coordinates are written together; those the
      // drag does not affect are meant to come through from the current record.
      write = [state, v] { state->SetValueCoord(v.XAdvance, v.YAdvance, v.XPlacement, v.YPlacement); };
      break;
    }
    case TPage::Pair: {
      auto* state = static_cast<TActiveGPOSPairData*>(fState);
      const bool left =
          fUserAction == A::UA_KerningMoveLeftAdvanceStarted || fUserAction == A::UA_KerningMoveLeftPlacementStarted;
      const TOTGPOSValue* value = left ? state->ValueLeft() : state->ValueRight();
      if (!value) return;
      const TKerningValues now = ValuesOf(value);
      TKerningValues v;
      switch (fUserAction) {
        // The first glyph's advance is always dragged as left to right; just the second one's
        // takes the lookup's direction.
        case A::UA_KerningMoveLeftAdvanceStarted: v = AdvanceDragValues(now, fInitialKerningValue, aDelta, false); break;
        case A::UA_KerningMoveRightAdvanceStarted: v = AdvanceDragValues(now, fInitialKerningValue, aDelta, rtl); break;
        case A::UA_KerningMoveLeftPlacementStarted:
          v = PlacementDragValues(now, fInitialKerningValue, aDelta, fMaskLeft);
          break;
        default: v = PlacementDragValues(now, fInitialKerningValue, aDelta, fMaskRight); break;
      }
      write = [state, left, v] {
        if (left)
          state->SetValueLeftCoord(v.XAdvance, v.YAdvance, v.XPlacement, v.YPlacement);
        else
          state->SetValueRightCoord(v.XAdvance, v.YAdvance, v.XPlacement, v.YPlacement);
      };
      break;
    }
    case TPage::Mark: {
      auto* state = static_cast<TActiveGPOSMarkData*>(fState);
      const TMarkDragAnchors anchors =
          MarkDragAnchors(fUserAction, fInitialKerningValueLeft, fInitialKerningValueRight, aDelta, fLockSecond);
      write = [state, anchors] {
        // Either anchor may be left alone, depending on the action and the lock on the second one,
        // so each has its own write flag.
        if (anchors.WriteFirst) state->SetValueLeftCoord(anchors.First.X, anchors.First.Y);
        if (anchors.WriteSecond) state->SetValueRightCoord(anchors.Second.X, anchors.Second.Y);
      };
      break;
    }
    default: return;
  }
  if (EditBracket)
    EditBracket(write);
  else
    write();
  Invalidate();
  emit valuesDragged();
}

bool TVisualGlyphView::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject != pbKerningMark) return QWidget::eventFilter(aObject, aEvent);
  switch (aEvent->type()) {
    case QEvent::Paint: {
      // The size check covers an image that does not match the box yet. If rendering is refused
      // during an update, the existing image is drawn as it is.
      if (fDirty || fBitmap.size() != pbKerningMark->size()) RenderNow();
      QPainter painter(pbKerningMark);
      painter.drawImage(0, 0, fBitmap);
      return true;
    }
    case QEvent::Resize:
      // The viewport must know the new size before its scroll ranges are copied to the bars.
      fViewport.SetSize(pbKerningMark->width(), pbKerningMark->height());
      ShowScrollBars();
      Invalidate();
      break;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(aEvent);
      // Arrow keys must not go on to a spin edit of the page.
      if (QWidget* focus = QApplication::focusWidget(); focus && focus != pbKerningMark) focus->clearFocus();
      // Other buttons start nothing, but their press is consumed as well.
      if (e->button() == Qt::LeftButton) MousePress({e->position().toPoint().x(), e->position().toPoint().y()}, e->modifiers());
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(aEvent);
      MouseMove({e->position().toPoint().x(), e->position().toPoint().y()}, e->modifiers());
      return true;
    }
    case QEvent::MouseButtonRelease:
      // Ends the drag whichever button is released. Nothing is left to commit, because each step
      // has already written its values.
      fUserAction = TUserActionKerning::UA_KerningNone;
      return true;
    default: break;
  }
  return QWidget::eventFilter(aObject, aEvent);
}

}  // namespace vc
