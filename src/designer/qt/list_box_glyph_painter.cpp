/*
 * Paints the rows of a Qt list as glyph pictures with captions, acting both as the list's item
 * delegate and as an event filter on the list and its viewport. Painting, tool tips and type-ahead
 * share one path: FetchRow loads a row into member fields and sets fValid, and then the drawing,
 * hint or key-matching methods read those fields. Nothing is kept per row, so FetchRow must come
 * before any of them. The derived painters differ in what they fetch (a glyph, a class, a pair, a
 * substitution rule) and in how they lay it out. A row picture is built in an off-screen image in
 * device pixels, while positions are worked out in logical pixels.
 */
#include "designer/qt/list_box_glyph_painter.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>

#include <cmath>
#include <vector>

#include "designer/qt/featuresettree.h"
#include "fontdata/font_data_types_geometry.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

// Colours are ARGB with the alpha in the top byte, so these four are opaque. Red marks a real
// class, except for the glyphs of a pair row, where it stands for a KerningAmount of 0.
constexpr TAlphaColor kRed = 0xFFFF0000u;
constexpr TAlphaColor kDarkGreen = 0xFF006400u;
constexpr TAlphaColor kDarkBlue = 0xFF00008Bu;
constexpr TAlphaColor kBlack = 0xFF000000u;

// fromRgba keeps the alpha byte; building a QColor straight from the number would drop it.
QColor QtColor(TColor aColor) { return QColor::fromRgba(ColorToARGB(aColor)); }

// The display name of a class, or "<empty>" for none.
std::string NameOrEmpty(const TGlyphClass* aClass) { return aClass ? aClass->DisplayName() : "<empty>"; }

// A real class (not one standing for a single glyph).
bool IsRealClass(const TGlyphClass* aClass) { return aClass && !aClass->IsSingleClass(); }

// The result of the lookup is not used: callers test the pointer, which starts as nullptr and
// stays so for a null class.
TGlyphContainer* PrimaryGlyph(const TGlyphClass* aClass) {
  TGlyphContainer* glyph = nullptr;
  if (aClass) aClass->TryGetPrimaryGlyph(glyph);
  return glyph;
}

// Only the glyph's first code point counts, and case matters: 'a' (0x61) does not match a glyph
// whose first code point is 0x41.
bool GlyphMatchesKey(const TGlyphContainer* aGlyph, char32_t aChar) {
  return aGlyph && aGlyph->FirstCodePoint() == static_cast<int32_t>(aChar);
}

// ASCII digits and letters only, so an accented letter such as U+00E9 is not a search key.
bool IsTypeAheadKey(char32_t aChar) {
  return (aChar >= U'0' && aChar <= U'9') || (aChar >= U'A' && aChar <= U'Z') || (aChar >= U'a' && aChar <= U'z');
}

}  // namespace

// ================================================================ base

TAbstractGlyphPainter::TAbstractGlyphPainter(QListView* aListBox, TFontContainer* aFont, TBaseLayer* aLayer)
    : fLayerInstance(std::make_unique<TBaseLayerInstance>()), fFontContainer(aFont) {
  // Both pointers are checked before either is dereferenced or the list is altered.
  if (!aListBox) RaiseErrorOf<TAbstractGlyphPainter>("aListBox is nil");
  if (!aFont) RaiseErrorOf<TAbstractGlyphPainter>("aFont is nil");
  fListBox = aListBox;
  // A null layer means the font's default master, the same rule SetLayer follows.
  fLayerInstance->SetLayer(aLayer ? aLayer : aFont->FontMasters().DefaultMaster());
  QPalette palette = aListBox->palette();
  palette.setColor(QPalette::Base, QtColor(clWindow));
  aListBox->setPalette(palette);
  // The old delegate is remembered before it is replaced, so the destructor can put it back. A
  // view does not own its delegate.
  fOriginalDelegate = aListBox->itemDelegate();
  aListBox->setItemDelegate(this);
  // Lets the view measure one row and reuse the size for the rest; this holds because sizeHint
  // gives the same height for every index.
  aListBox->setUniformItemSizes(true);
  // Key presses arrive at the list itself and tool tip events at its viewport, so both need the
  // filter.
  aListBox->installEventFilter(this);
  aListBox->viewport()->installEventFilter(this);
}

TAbstractGlyphPainter::~TAbstractGlyphPainter() {
  if (!fListBox) return;
  fListBox->removeEventFilter(this);
  fListBox->viewport()->removeEventFilter(this);
  // Restores the old delegate only while this painter is still the one in use, so a delegate set
  // later by other code stays.
  if (fListBox->itemDelegate() == this) fListBox->setItemDelegate(fOriginalDelegate.data());
}

TBaseLayer* TAbstractGlyphPainter::Layer() const { return fLayerInstance->Layer(); }

// The layer does not affect the row height, so a repaint is enough and no new layout is made.
void TAbstractGlyphPainter::SetLayer(TBaseLayer* aLayer) {
  fLayerInstance->SetLayer(aLayer ? aLayer : fFontContainer->FontMasters().DefaultMaster());
  if (fListBox) fListBox->viewport()->update();
}

void TAbstractGlyphPainter::SetShowCaption(bool aValue) {
  fShowCaption = aValue;
  if (fListBox) fListBox->viewport()->update();
}

// Heights below 1 become 1. The value is stored before the layout is redone, because sizeHint
// reads it then, and all drawing proportions follow from it.
void TAbstractGlyphPainter::SetItemHeight(int aValue) {
  fItemHeight = std::max(1, aValue);
  emit sizeHintChanged(QModelIndex());
  if (fListBox) fListBox->doItemsLayout();
}

QSize TAbstractGlyphPainter::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex&) const {
  return {std::max(1, aOption.rect.width()), fItemHeight};
}

void TAbstractGlyphPainter::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                  const QModelIndex& aIndex) const {
  // Qt hands the delegate a const paint; a row's drawing state (the image,
  // the fetched row, the colours) is the painter's own working storage.
  auto* self = const_cast<TAbstractGlyphPainter*>(this);
  self->PaintRow(*aPainter, aOption.rect, aIndex.row(), aOption.state.testFlag(QStyle::State_Selected));
}

// Builds the whole row in fSmoothBitmap and then copies it to the view. The image is sized in
// device pixels, rounded up so that it covers the row: 101 logical pixels at a ratio of 1.25 are
// 126.25, so 127.
void TAbstractGlyphPainter::PaintRow(QPainter& aPainter, const QRect& aRect, int32_t aRow, bool aSelected) {
  FetchRow(aRow);
  ++fDrawnRows;
  fPixelRatio = aPainter.device() ? aPainter.device()->devicePixelRatioF() : 1.0;
  const QSize pixels(std::max(1, static_cast<int>(std::ceil(aRect.width() * fPixelRatio))),
                     std::max(1, static_cast<int>(std::ceil(aRect.height() * fPixelRatio))));
  // The image is reused from row to row and made anew only when the pixel size changes. The
  // minimum of 1 above keeps it from being a null image, which could not be painted on.
  if (fSmoothBitmap.size() != pixels) fSmoothBitmap = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  // Set on every row, since a new image starts at ratio 1. With it, painters on this image work in
  // logical pixels.
  fSmoothBitmap.setDevicePixelRatio(fPixelRatio);
  const int state = aSelected ? 1 : 0;
  // These two colours must be set before any drawing: DrawingOptions reads the background and
  // ItemTextARGB the text colour.
  fItemBackgroundColor = ColorToARGB(StateBackgroundColor(state));
  fItemTextColor = StateTextColor(state);
  fSmoothBitmap.fill(QColor::fromRgba(fItemBackgroundColor));
  const QRect local(0, 0, aRect.width(), aRect.height());
  // An invalid row shows only its background, but still reaches OnDrawItem below.
  if (fValid) {
    // A glyph that cannot be drawn (a damaged component, a failed
    // interpolation) leaves the row with its caption.
    try {
      DrawGlyphs(aRow, local, aSelected);
    } catch (const std::exception&) {
    }
    // The caption comes after the glyphs, since the substitution painter places its text by the
    // fOffsetX its DrawGlyphs leaves behind.
    if (fShowCaption) DrawCaption(aRow, aRect);
  }
  aPainter.drawImage(aRect.topLeft(), fSmoothBitmap);
  // Runs last and on the view's own painter, so a handler draws over the finished row, in view
  // coordinates.
  if (OnDrawItem) OnDrawItem(aPainter, aRect, aRow, aSelected);
}

// An empty hint makes HandleToolTip hide the tip instead of showing one.
std::string TAbstractGlyphPainter::GetRowHint(int32_t) { return {}; }

bool TAbstractGlyphPainter::MatchesKey(int32_t, char32_t) { return false; }

bool TAbstractGlyphPainter::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (fListBox) {
    if (aObject == fListBox->viewport() && aEvent->type() == QEvent::ToolTip) return HandleToolTip(aEvent);
    if (aObject == fListBox.data() && aEvent->type() == QEvent::KeyPress) return HandleKeyPress(aEvent);
    // The list and its viewport are watched for the hints and the type-ahead
    // only: the delegate's own filter takes whatever it watches for an
    // editor and commits it when the focus leaves.
    if (aObject == fListBox.data() || aObject == fListBox->viewport()) return false;
  }
  return QStyledItemDelegate::eventFilter(aObject, aEvent);
}

// Shows the hint of the row under the pointer. Returning false leaves the event to the list,
// returning true ends its handling here.
bool TAbstractGlyphPainter::HandleToolTip(QEvent* aEvent) {
  if (!fShowHint) return false;
  auto* help = static_cast<QHelpEvent*>(aEvent);
  const QModelIndex index = fListBox->indexAt(help->pos());
  const int32_t row = index.isValid() ? index.row() : -1;
  // The old tip is hidden on a change of row, so the next one appears at the new pointer position.
  if (row != fOldIndex) QToolTip::hideText();
  fOldIndex = row;
  const int rows = fListBox->model() ? fListBox->model()->rowCount() : 0;
  if (row < 0 || row >= rows) {
    fHint.clear();
  } else {
    // Painting may have left another row in the fields, so the row is fetched again before its
    // hint is asked for.
    FetchRow(row);
    fHint = GetRowHint(row);
  }
  fListBox->setToolTip(QString::fromStdString(fHint));
  // The row's rectangle, in viewport coordinates, makes Qt hide the tip once the pointer leaves
  // that row.
  if (fHint.empty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), QString::fromStdString(fHint), fListBox->viewport(),
                       fListBox->visualRect(index));
  return true;
}

// Type-ahead: selects the first row whose glyph matches the typed character. True means the key is
// used up, false passes it on to the list.
bool TAbstractGlyphPainter::HandleKeyPress(QEvent* aEvent) {
  auto* key = static_cast<QKeyEvent*>(aEvent);
  const QString text = key->text();
  // Ctrl+A, for example, gives a control character as text and the arrow keys give none, so both
  // keep their normal effect in the list.
  if (text.size() != 1 || !text.at(0).isPrint()) return false;  // navigation and control keys
  const char32_t ch = text.at(0).unicode();
  // Other printable characters do not search (the list's own search by
  // item text would jump to rows the pictures do not show).
  if (!IsTypeAheadKey(ch)) return true;
  const int rows = fListBox->model() ? fListBox->model()->rowCount() : 0;
  // The search starts at the top on every key press, not at the current row, and fetches each row
  // until one matches.
  for (int32_t row = 0; row < rows; ++row) {
    FetchRow(row);
    if (!MatchesKey(row, ch)) continue;
    const QModelIndex index = fListBox->model()->index(row, 0);
    fListBox->setCurrentIndex(index);
    // Setting the current index does not emit clicked, so it is emitted here for handlers that
    // react to a mouse click. They already find the new row current.
    emit fListBox->clicked(index);
    return true;
  }
  // With no match the selection stays as it was, and the key is still used up.
  QApplication::beep();
  return true;
}

// ---- drawing helpers

int TAbstractGlyphPainter::Round(double aValue) { return static_cast<int>(RoundToInt(aValue)); }

// Logical pixels per font unit, with the em taking 65% of the row height: a height of 40 and 1000
// units per em give 0.026. An em of 0 or less gives 0 instead of a division by zero.
double TAbstractGlyphPainter::Scale() const {
  const double upm = fFontContainer->GlobalMetrics().fUnitsPerEm;
  return upm > 0 ? fItemHeight * 0.65 / upm : 0;
}

// Measured from the top of the row: a height of 40 puts the baseline at 28.
int TAbstractGlyphPainter::Baseline() const { return Round(fItemHeight * 0.7); }

TAlphaColor TAbstractGlyphPainter::ItemTextARGB() const { return ColorToARGB(fItemTextColor); }

// Draws one line of text from the given point to the row's right and bottom edges, in logical
// pixels. The font size follows the row height: 40 gives 11 pixels.
void TAbstractGlyphPainter::DrawCaptionText(int aX, int aY, const std::string& aText, bool aRed) {
  QPainter p(&fSmoothBitmap);
  QFont font = p.font();
  font.setPixelSize(std::max(1, Round(fItemHeight * 0.275)));
  p.setFont(font);
  p.setPen(aRed ? QColor::fromRgba(kRed) : QColor::fromRgba(ItemTextARGB()));
  // The image width is in device pixels, so it is divided by the ratio (300 at 1.5 is 200). A
  // start beyond the right edge gives width 0, not a negative one.
  const QRect rect(aX, aY, std::max(0, static_cast<int>(fSmoothBitmap.width() / fPixelRatio) - aX),
                   fItemHeight - aY);
  p.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(aText));
}

TOutlineDrawOptions TAbstractGlyphPainter::DrawingOptions(TAlphaColor aFillColor) const {
  TOutlineDrawOptions options;
  // The resolution grows with the pixel ratio: 96 at 1, 144 at 1.5.
  fFontContainer->InitOutlineDrawOptions(options, static_cast<int32_t>(std::lround(96 * fPixelRatio)),
                                         TGlyphDrawMode::gdmColorIfAvailable, TGlyphOutlineMode::gomFMX_Winding,
                                         true, false);
  options.SuperSample = true;
  // The row image is filled with the background before any glyph is drawn;
  // glyphs are drawn on a clear image laid over it (DrawGlyphAt).
  options.FillBackground = false;
  options.BackgroundColor = fItemBackgroundColor;
  options.LineColor = kBlack;
  options.PenWidth = 1.0f;
  options.DrawLine = false;
  options.FillColor = aFillColor;
  return options;
}

// Turns a logical position into device pixels, because DrawGlyphAt draws on an image at ratio 1.
// At ratio 1.5, x 20 becomes 30 and a scale of 0.026 becomes 0.039.
TOutlinePositionScaleTransformData TAbstractGlyphPainter::TransformAt(int aX, int aY) const {
  TOutlinePositionScaleTransformData data;
  data.Layer = Layer();
  data.Origin.X = static_cast<float>(aX * fPixelRatio);
  data.Origin.Y = static_cast<float>(aY * fPixelRatio);
  data.Scale = Scale() * fPixelRatio;
  return data;
}

// The position is that of the glyph's origin on the baseline, in logical pixels. A glyph without
// layers, or without an instance at the current layer, draws nothing.
void TAbstractGlyphPainter::DrawGlyphAt(TGlyphContainer& aGlyph, int aX, int aY, TAlphaColor aColor) {
  TGlyphLayers* layers = aGlyph.Layers();
  if (!layers) return;
  TLayerInstance instance(*layers, Layer());
  if (!instance.Layer()) return;
  // Each glyph goes through a clear image laid over the row: super-sampling
  // the row itself would blur the glyphs drawn before this one.
  if (fGlyphBitmap.size() != fSmoothBitmap.size())
    fGlyphBitmap = QImage(fSmoothBitmap.size(), QImage::Format_ARGB32_Premultiplied);
  fGlyphBitmap.setDevicePixelRatio(1);  // drawn in device pixels
  fGlyphBitmap.fill(Qt::transparent);
  DrawFlattenedAlpha(*instance.Layer(), fGlyphBitmap, DrawingOptions(aColor), TransformAt(aX, aY));
  // Back to the row's ratio before the copy, so that both images have the same logical size and
  // the glyph image covers the row exactly.
  fGlyphBitmap.setDevicePixelRatio(fPixelRatio);
  QPainter p(&fSmoothBitmap);
  p.drawImage(0, 0, fGlyphBitmap);
}

// Results are in font units, at the painter's current layer. Without a layer the default-built
// metrics are returned.
TAbstractGlyphPainter::TGlyphMetrics TAbstractGlyphPainter::MetricsOf(TGlyphContainer& aGlyph) const {
  TGlyphMetrics metrics;
  TGlyphLayers* layers = aGlyph.Layers();
  if (!layers) return metrics;
  TLayerInstance instance(*layers, Layer());
  TGlyphLayerNew* layer = instance.Layer();
  if (!layer) return metrics;
  // Uses the same colour mode as DrawingOptions, so the measured box belongs to the form that is
  // drawn.
  const TDoubleRect box = layer->BoundingBoxByMode(aGlyph.ModeNormalized(TGlyphDrawMode::gdmColorIfAvailable));
  metrics.InkLeft = box.Left;
  metrics.InkRight = box.Right;
  metrics.LSB = layer->Metrics().IntValueLSB();
  metrics.AW = layer->Metrics().IntValueAW();
  return metrics;
}

// Gives the origin that puts the middle of the ink at half the row height from the left, as in a
// square cell. With height 40, scale 0.026 and ink from 50 to 550, the half sum is 7.8, rounded to
// 8, so the origin is at 12.
int TAbstractGlyphPainter::CentredGlyphX(TGlyphContainer& aGlyph) const {
  const TGlyphMetrics metrics = MetricsOf(aGlyph);
  return fItemHeight / 2 - Round(Scale() * (metrics.InkLeft + metrics.InkRight) / 2);
}

// ================================================================ single

void TListBoxGlyphPainterSingle::FetchRow(int32_t aRow) {
  // Cleared first, so a handler that sets nothing leaves an invalid row and not the glyph of the
  // row before.
  fGlyph = nullptr;
  fValue = nullptr;
  fValid = false;
  // A handler decides alone what a row shows; without one the row number is taken as the glyph id.
  if (OnGetSingle) {
    OnGetSingle(*this, aRow, fGlyph, fValue, fValid);
    // A valid row has a glyph, whatever the handler reports. The other methods rely on this when
    // they dereference fGlyph.
    fValid = fValid && fGlyph;
  } else if (fontcontainer().ValidGlyphId(aRow)) {
    fGlyph = fontcontainer().Items(aRow);
    fValid = fGlyph != nullptr;
  }
}

void TListBoxGlyphPainterSingle::DrawGlyphs(int32_t, const QRect&, bool) {
  DrawGlyphAt(*fGlyph, CentredGlyphX(*fGlyph), Baseline(), ItemTextARGB());
}

void TListBoxGlyphPainterSingle::DrawCaption(int32_t, const QRect&) {
  // The text starts at 1.1 times the row height, right of the square cell the glyph is centred in:
  // x 44 and y 15 for a height of 40.
  DrawCaptionText(Round(1.1 * ItemHeight()), Round(0.375 * ItemHeight()), fGlyph->GlyphName(), false);
}

std::string TListBoxGlyphPainterSingle::GetRowHint(int32_t) { return fValid ? fGlyph->GlyphName() : std::string(); }

bool TListBoxGlyphPainterSingle::MatchesKey(int32_t, char32_t aChar) { return fValid && GlyphMatchesKey(fGlyph, aChar); }

// ================================================================ single group

void TListBoxGlyphPainterSingleGroup::FetchRow(int32_t aRow) {
  fGroup = nullptr;
  fValid = false;
  // There is no fallback here: without a handler every row stays invalid.
  if (OnGetSingleGroup) OnGetSingleGroup(*this, aRow, fGroup, fValid);
  fValid = fValid && fGroup;
}

void TListBoxGlyphPainterSingleGroup::DrawGlyphs(int32_t, const QRect&, bool) {
  // A system class gets a caption but no picture, and MatchesKey leaves it out of the type-ahead
  // too.
  if (fGroup->Source() == TGlyphClassSource::gcsSystem) return;
  TGlyphContainer* glyph = PrimaryGlyph(fGroup);
  if (!glyph) return;
  DrawGlyphAt(*glyph, CentredGlyphX(*glyph), Baseline(), IsRealClass(fGroup) ? kRed : ItemTextARGB());
}

void TListBoxGlyphPainterSingleGroup::DrawCaption(int32_t, const QRect&) {
  DrawCaptionText(Round(1.1 * ItemHeight()), Round(0.375 * ItemHeight()), fGroup->DisplayName(),
                  IsRealClass(fGroup));
}

std::string TListBoxGlyphPainterSingleGroup::GetRowHint(int32_t) {
  return fValid ? fGroup->DisplayName() : std::string();
}

bool TListBoxGlyphPainterSingleGroup::MatchesKey(int32_t, char32_t aChar) {
  return fValid && fGroup->Source() != TGlyphClassSource::gcsSystem && GlyphMatchesKey(PrimaryGlyph(fGroup), aChar);
}

// ================================================================ pair group

int TListBoxGlyphPainterPairGroup::KerningAmount(const TOTGPOSValue& aLeft, const TOTGPOSValue& aRight,
                                                  bool aRightToLeft) {
  // Returns the kerning only when the two values express nothing else, and 0 otherwise. Left to
  // right, that is an XAdvance on the left glyph alone: -50 with an empty right value gives -50,
  // but an added YPlacement gives 0. Right to left, it is an equal XPlacement and XAdvance on the
  // right glyph.
  if (aRightToLeft) {
    if (aLeft.Empty() && aRight.XPlacement() == aRight.XAdvance() && aRight.YPlacement() == 0 &&
        aRight.YAdvance() == 0)
      return aRight.XAdvance();
    return 0;
  }
  if (aRight.Empty() && aLeft.XPlacement() == 0 && aLeft.YPlacement() == 0 && aLeft.YAdvance() == 0)
    return aLeft.XAdvance();
  return 0;
}

void TListBoxGlyphPainterPairGroup::FetchRow(int32_t aRow) {
  fGPOSPair = nullptr;
  fRTL = false;
  fValid = false;
  if (OnGetPairGroup) OnGetPairGroup(*this, aRow, fGPOSPair, fRTL, fValid);
  // Both classes must be present, so the drawing, caption and hint methods can use them unchecked.
  fValid = fValid && fGPOSPair && fGPOSPair->ClassFirst() && fGPOSPair->ClassSecond();
}

void TListBoxGlyphPainterPairGroup::DrawGlyphs(int32_t, const QRect&, bool) {
  // First and second are in reading order, left and right in picture order: right to left, the
  // first class stands on the right. The values are swapped the same way below.
  TGlyphClass* leftClass = fRTL ? fGPOSPair->ClassSecond() : fGPOSPair->ClassFirst();
  TGlyphClass* rightClass = fRTL ? fGPOSPair->ClassFirst() : fGPOSPair->ClassSecond();
  TGlyphContainer* left = PrimaryGlyph(leftClass);
  TGlyphContainer* right = PrimaryGlyph(rightClass);
  // With either glyph missing there is no picture, but the caption is still drawn.
  if (!left || !right) return;
  std::unique_ptr<TGPOSLayerInstance> first = fGPOSPair->LayersFirst().InstanceNeededEx(Layer());
  std::unique_ptr<TGPOSLayerInstance> second = fGPOSPair->LayersSecond().InstanceNeededEx(Layer());
  const TOTGPOSValue empty;
  // A missing instance or layer falls back to the default-built value.
  const TOTGPOSValue& firstValue = first && first->Layer() ? first->Value() : empty;
  const TOTGPOSValue& secondValue = second && second->Layer() ? second->Value() : empty;
  const TOTGPOSValue& leftValue = fRTL ? secondValue : firstValue;
  const TOTGPOSValue& rightValue = fRTL ? firstValue : secondValue;

  const double s = Scale();
  const int h = ItemHeight();
  const int x0 = Round(h * 0.2);
  const int baseline = Baseline();
  const TGlyphMetrics leftMetrics = MetricsOf(*left);
  // Places the origin so that the ink starts LSB units after x0, even when the outline's left edge
  // differs from its side bearing, and then adds the placement.
  const int leftX = x0 - Round((leftMetrics.InkLeft - leftMetrics.LSB) * s) + Round(leftValue.XPlacement() * s);
  // Font y runs upwards and image y downwards, so a positive placement is subtracted.
  const int leftY = baseline - Round(leftValue.YPlacement() * s);
  // The right glyph starts where the left one's adjusted advance ends. With x0 8, scale 0.026, AW
  // 600 and XAdvance -50, this is 8 + 16 - 1 = 23; each term is rounded by itself.
  const int rightX = x0 + Round(leftMetrics.AW * s) + Round(leftValue.XAdvance() * s) +
                     Round(rightValue.XPlacement() * s);
  const int rightY = baseline - Round(rightValue.YPlacement() * s);
  const int k = KerningAmount(leftValue, rightValue, fRTL);
  // Green is a negative kerning and blue a positive one. Red covers both a zero amount and values
  // that are more than plain kerning.
  const TAlphaColor color = k == 0 ? kRed : (k < 0 ? kDarkGreen : kDarkBlue);
  DrawGlyphAt(*left, leftX, leftY, color);
  DrawGlyphAt(*right, rightX, rightY, color);
}

void TListBoxGlyphPainterPairGroup::DrawCaption(int32_t, const QRect&) {
  const int h = ItemHeight();
  // The caption keeps reading order, first class above second, even when the picture is mirrored
  // for right to left.
  DrawCaptionText(Round(1.6 * h), Round(0.15 * h), fGPOSPair->ClassFirst()->DisplayName(),
                  IsRealClass(fGPOSPair->ClassFirst()));
  DrawCaptionText(Round(1.6 * h), Round(0.55 * h), fGPOSPair->ClassSecond()->DisplayName(),
                  IsRealClass(fGPOSPair->ClassSecond()));
}

std::string TListBoxGlyphPainterPairGroup::GetRowHint(int32_t) {
  if (!fValid) return {};
  return fGPOSPair->ClassFirst()->DisplayName() + "\r\n" + fGPOSPair->ClassSecond()->DisplayName();
}

bool TListBoxGlyphPainterPairGroup::MatchesKey(int32_t, char32_t aChar) {
  // Searches by the first class in reading order, which is the right glyph of a right-to-left
  // pair.
  return fValid && fGPOSPair->ClassFirst()->Source() != TGlyphClassSource::gcsSystem &&
         GlyphMatchesKey(PrimaryGlyph(fGPOSPair->ClassFirst()), aChar);
}

// ================================================================ substitution rule

void TListBoxGlyphPainterSubSingle::FetchRow(int32_t aRow) {
  fGlyphClassRef1 = nullptr;
  fGlyphClassRef2 = nullptr;
  fRightToLeft = false;
  fValid = false;
  if (OnGetSubSingle) OnGetSubSingle(*this, aRow, fGlyphClassRef1, fGlyphClassRef2, fRightToLeft, fValid);
  // Both lists must exist but may be empty, so later code checks Count before taking the first
  // entry.
  fValid = fValid && fGlyphClassRef1 && fGlyphClassRef2;
}

// Picks the classes to draw as pictures, in reading order; the lookup type decides which side can
// hold more than one.
void TListBoxGlyphPainterSubSingle::Sequences(std::vector<TGlyphClass*>& aInput,
                                              std::vector<TGlyphClass*>& aOutput) const {
  aInput.clear();
  aOutput.clear();
  const TGlyphClassReferenceList& in = *fGlyphClassRef1;
  const TGlyphClassReferenceList& out = *fGlyphClassRef2;
  switch (fLookupType) {
    case lkGSUBMultiple:
      if (in.Count() > 0) aInput.push_back(in[0]);
      for (int32_t i = 0; i < out.Count(); ++i) aOutput.push_back(out[i]);
      break;
    // The alternates are not drawn, only listed in the caption. The empty output also leaves out
    // the arrow in a left-to-right row.
    case lkGSUBAlternate:
      if (in.Count() > 0) aInput.push_back(in[0]);
      break;
    case lkGSUBLigature:
      for (int32_t i = 0; i < in.Count(); ++i) aInput.push_back(in[i]);
      if (out.Count() > 0) aOutput.push_back(out[0]);
      break;
    default:  // single
      if (in.Count() > 0) aInput.push_back(in[0]);
      if (out.Count() > 0) aOutput.push_back(out[0]);
      break;
  }
}

// Draws the glyph with its ink starting about at aX, then moves aX past the ink and a gap of a
// tenth of an em. At height 40 and 1000 units per em, an ink width of 500 moves it by 13 + 3 = 16.
// A class without a glyph leaves aX alone.
void TListBoxGlyphPainterSubSingle::DrawClass(TGlyphClass* aClass, int& aX) {
  TGlyphContainer* glyph = PrimaryGlyph(aClass);
  if (!glyph) return;
  const double s = Scale();
  const TGlyphMetrics metrics = MetricsOf(*glyph);
  DrawGlyphAt(*glyph, aX - Round(metrics.LSB * s), Baseline(), IsRealClass(aClass) ? kRed : ItemTextARGB());
  aX += Round((metrics.InkRight - metrics.InkLeft) * s) +
        Round(fontcontainer().GlobalMetrics().fUnitsPerEm * 0.1 * s);
}

// The arrow is 10 logical pixels wide at any row height, and the step of 14 adds a gap of 4 behind
// it.
void TListBoxGlyphPainterSubSingle::DrawArrow(int& aX, bool aRightPointing) {
  const int cy = ItemHeight() / 2;
  QPolygon arrow;
  if (aRightPointing)
    arrow << QPoint(aX, cy - 1) << QPoint(aX + 6, cy - 1) << QPoint(aX + 6, cy - 3) << QPoint(aX + 10, cy)
          << QPoint(aX + 6, cy + 3) << QPoint(aX + 6, cy + 1) << QPoint(aX, cy + 1);
  else
    arrow << QPoint(aX + 10, cy - 1) << QPoint(aX + 4, cy - 1) << QPoint(aX + 4, cy - 3) << QPoint(aX, cy)
          << QPoint(aX + 4, cy + 3) << QPoint(aX + 4, cy + 1) << QPoint(aX + 10, cy + 1);
  {
    // An image takes one painter at a time, so this one ends with its block, before DrawClass
    // draws the next glyph on the same image.
    QPainter p(&Bitmap());
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
  }
  aX += 14;
}

void TListBoxGlyphPainterSubSingle::DrawGlyphs(int32_t, const QRect&, bool) {
  std::vector<TGlyphClass*> input, output;
  Sequences(input, output);
  int x = Round(ItemHeight() * 0.2);
  // Set before the first glyph: if drawing throws, PaintRow still draws the caption, which must
  // not use the offset of an earlier row.
  fOffsetX = x;
  if (!fRightToLeft) {
    for (TGlyphClass* c : input) DrawClass(c, x);
    if (!output.empty()) {
      DrawArrow(x, true);
      for (TGlyphClass* c : output) DrawClass(c, x);
    }
  } else {
    // Right to left mirrors the whole rule: inputs A B with output C are drawn as C, a
    // left-pointing arrow, B, A.
    for (auto it = output.rbegin(); it != output.rend(); ++it) DrawClass(*it, x);
    if (!input.empty()) {
      DrawArrow(x, false);
      for (auto it = input.rbegin(); it != input.rend(); ++it) DrawClass(*it, x);
    }
  }
  // Leaves a margin of a fifth of the row height between the picture and the caption.
  fOffsetX = x + Round(ItemHeight() * 0.2);
}

// Builds the input line and the output line for both caption and hint. Each starts with the first
// entry of its list, or "<empty>", so the loops below begin at 1.
void TListBoxGlyphPainterSubSingle::CaptionLines(std::string& aLine1, std::string& aLine2, bool aForHint) const {
  const TGlyphClassReferenceList& in = *fGlyphClassRef1;
  const TGlyphClassReferenceList& out = *fGlyphClassRef2;
  aLine1 = NameOrEmpty(in.Count() > 0 ? in[0] : nullptr);
  aLine2 = NameOrEmpty(out.Count() > 0 ? out[0] : nullptr);
  switch (fLookupType) {
    case lkGSUBMultiple:
      // Only the hint says "<delete>" for a multiple substitution without output; the caption
      // keeps "<empty>".
      if (aForHint && out.Count() == 0) aLine2 = "<delete>";
      for (int32_t i = 1; i < out.Count(); ++i) aLine2 += " " + out[i]->DisplayName();
      break;
    case lkGSUBAlternate:
      // Commas set alternates apart as choices, where the parts of a sequence are joined by
      // spaces.
      for (int32_t i = 1; i < out.Count(); ++i) aLine2 += ", " + out[i]->DisplayName();
      break;
    case lkGSUBLigature:
      for (int32_t i = 1; i < in.Count(); ++i) aLine1 += " " + in[i]->DisplayName();
      break;
    default:
      break;
  }
}

void TListBoxGlyphPainterSubSingle::DrawCaption(int32_t, const QRect&) {
  std::string line1, line2;
  CaptionLines(line1, line2, false);
  const int h = ItemHeight();
  // The smallest text position for each lookup type, so that captions line up from row to row: at
  // height 40 this is 80, 120 for sequences, and 50 for alternates, which draw just the input.
  int x = Round(2.0 * h);
  if (fLookupType == lkGSUBMultiple || fLookupType == lkGSUBLigature) x = Round(3.0 * h);
  if (fLookupType == lkGSUBAlternate) x = Round(1.25 * h);
  // A picture wider than that pushes the text to the right instead of running under it.
  x = std::max(x, fOffsetX);
  DrawCaptionText(x, Round(0.15 * h), line1, false);
  DrawCaptionText(x, Round(0.55 * h), line2, false);
}

std::string TListBoxGlyphPainterSubSingle::GetRowHint(int32_t) {
  if (!fValid) return {};
  std::string line1, line2;
  CaptionLines(line1, line2, true);
  return line1 + "\r\n" + line2;
}

bool TListBoxGlyphPainterSubSingle::MatchesKey(int32_t, char32_t aChar) {
  // Matches the first input class only, so a ligature rule is found by its first component.
  return fValid && fGlyphClassRef1->Count() > 0 && GlyphMatchesKey(PrimaryGlyph((*fGlyphClassRef1)[0]), aChar);
}

}  // namespace vc
