/*
 * Paints the cells of a glyph grid and keeps the finished glyph images in a cache limited by
 * bytes. PaintCell draws from a copy of the host's settings; RefreshSettings takes that copy and
 * drops the images when something they depend on has changed. A glyph image comes from the cache,
 * from a render on a worker thread while the cell shows its background, or from drawing it at
 * once. Workers get prepared paths and hand images back through a locked queue, which TakeRendered
 * empties into the cache. The list adapter at the end supplies settings and captions, passes on
 * changes and repaints the viewport when images arrive.
 */
#include "views/qt/glyph_list_view_painter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

#include "fontdata/font_data_types_records.h"
#include "fontdata/glyph_tags.h"
#include "fontdata/unicode_names.h"
#include "model/character_container.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/application_settings.h"
#include "runtime/background_tasks.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_performancemanager.h"
#include "views/glyph_list_view_sorter.h"
#include "views/resultset.h"

namespace vc {

namespace {

// Stands in when the host gives no settings, so the readers below need no null check. It is built
// on first use and shared from then on.
const TAppSettings& DefaultSettings() {
  static const TAppSettings settings;
  return settings;
}

// Starts the named timer for the length of a scope. The destructor pauses it on early returns and
// exceptions too, which the painting code relies on.
class TPaintTimer {
public:
  explicit TPaintTimer(const char* aName) : fName(aName) { TPerformanceManager::StartTimer(fName, ""); }
  ~TPaintTimer() { TPerformanceManager::PauseTimer(fName); }

private:
  std::string fName;
};

// Rounding to nearest, halves to even.
int32_t RoundEven(double aValue) { return static_cast<int32_t>(std::nearbyint(aValue)); }

// fromRgba keeps the alpha byte, while the QColor constructor that takes a QRgb would ignore it.
QColor ArgbColor(TAlphaColor aColor) { return QColor::fromRgba(aColor); }
// An interface colour (0x00BBGGRR) as an opaque QColor.
QColor UiColor(TColor aColor) { return ArgbColor(ColorToARGB(aColor)); }
// Goes from 0xAARRGGBB to an interface colour and drops the alpha: 0xFF4C63B1 gives red 0x4C,
// green 0x63, blue 0xB1.
TColor ToUiColor(TAlphaColor aColor) {
  return MakeRGB(static_cast<int>((aColor >> 16) & 0xFF), static_cast<int>((aColor >> 8) & 0xFF),
                 static_cast<int>(aColor & 0xFF));
}

constexpr TColor kBorderColor = 0x999999;
// Red is the lowest byte in these constants, so 0x5866DD is red 0xDD, green 0x66, blue 0x58: a
// red, not a blue. Swapping in an ordinary RGB hex value would exchange red and blue.
constexpr TColor kAlertColor = 5793501;           // 0x5866DD
constexpr TColor kSystemCaptionColor = 16761000;  // 0xFFC0A8
constexpr TColor kSystemSelectedColor = 16573905;  // 0xFCE5D1

const char* const kCaptionMeasureText = "1!_{]bdpqXHQPDByYjWgq\\|~',./";

}  // namespace

// ---------------------------------------------------------------- style

TAlphaColor GlyphCellStyleColor(const QPalette& aPalette, TGlyphCellStyleColor aColor) {
  // The first entry for the colour wins, and the result is forced opaque.
  for (const TGlyphCellStyleRole& r : kGlyphCellStyleRoles)
    if (r.Color == aColor) return aPalette.color(r.Group, r.Role).rgb() | 0xFF000000u;
  // A colour without an entry in the table comes out as opaque black.
  return 0xFF000000u;
}

QPalette DefaultLightThemePalette() {
  // System-colour indexes of the default light theme.
  auto c = [](int aIndex) { return UiColor(SystemColorValue(aIndex)); };
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Window, c(15));
    p.setColor(g, QPalette::WindowText, c(8));
    p.setColor(g, QPalette::Base, c(5));
    p.setColor(g, QPalette::Text, c(8));
    p.setColor(g, QPalette::Button, c(2));  // active caption
    p.setColor(g, QPalette::ButtonText, c(18));
    p.setColor(g, QPalette::Mid, c(16));  // button shadow
  }
  // The highlight pair differs by group, so a selection in a list without focus looks different.
  // The disabled group gets no highlight here and keeps what the QPalette constructor gave it.
  p.setColor(QPalette::Active, QPalette::Highlight, c(13));
  p.setColor(QPalette::Active, QPalette::HighlightedText, c(14));
  p.setColor(QPalette::Inactive, QPalette::Highlight, c(3));  // inactive caption
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, c(19));
  return p;
}

// RefreshSettings keeps the cached images as long as this returns true, so a new field that
// affects drawing must be compared here or old images stay. FontContainer and Settings are
// compared by address: changes inside them go unnoticed here, which is why the painter also
// remembers fAppValues and fUnitsPerEm.
bool TGlyphListViewPaintSettings::operator==(const TGlyphListViewPaintSettings& o) const {
  return FontContainer == o.FontContainer && Layer == o.Layer && FilledOutlines == o.FilledOutlines &&
         GlyphOutlineMode == o.GlyphOutlineMode && GlyphDrawMode == o.GlyphDrawMode &&
         GridZoomFactor == o.GridZoomFactor && PPI == o.PPI && CaptionsVisible == o.CaptionsVisible &&
         ShowSamples == o.ShowSamples && ListFont == o.ListFont && Palette == o.Palette &&
         SystemStyle == o.SystemStyle && PaletteIndex == o.PaletteIndex && ColorBackground == o.ColorBackground &&
         Settings == o.Settings;
}

// ---------------------------------------------------------------- captions

std::string GlyphCaptionText(const TAbstractRowData& aRow, TGlyphCaptionType aType, bool aSymbol) {
  switch (aType) {
    case TGlyphCaptionType::gctGlyphName: return aRow.Name();
    case TGlyphCaptionType::gctGlyphIndex: {
      // A negative index leaves the bare "#"; index 36 gives "#36".
      const int32_t index = aRow.GlyphIndex();
      return index < 0 ? std::string("#") : "#" + std::to_string(index);
    }
    case TGlyphCaptionType::gctCodePoint: return aRow.CodePointsAsString();
    case TGlyphCaptionType::gctUnicodeName:
      // The name table is a pointer that may be null; the caption is then empty.
      return UnicodeNames ? UnicodeNames->GetCharacterDescription(aRow.CodePoint(), aSymbol) : std::string();
    case TGlyphCaptionType::gctCharacter: return aRow.CodePointsAsChar(aSymbol);
  }
  // Reached for a value outside the cases above.
  return {};
}

// Marks are put in front one after the other, so the last one added comes first: desktop and web
// together turn "A" into "(w) (d) A". With eoAll set the text stays unmarked, whatever else is
// set.
std::string GlyphCaptionWithExportMarks(const std::string& aText, TGlyphExportOptions aOptions) {
  std::string text = aText;
  if (!aOptions.Contains(TGlyphExportOption::eoAll)) {
    if (aOptions.Contains(TGlyphExportOption::eoDesktop)) text = "(d) " + text;
    if (aOptions.Contains(TGlyphExportOption::eoWeb)) text = "(w) " + text;
    if (aOptions.Contains(TGlyphExportOption::eoNone)) text = "(x) " + text;
  }
  return text;
}

// ---------------------------------------------------------------- painter

TGlyphListViewPainter::TGlyphListViewPainter(IGlyphListViewPaintHost& aHost) : fHost(aHost) {}

// Cancelling first lets renders that have not started return at once, so the wait lasts little
// longer than the drawings already under way. The wait is needed because the render tasks hold raw
// pointers to this painter and to fReceiver. Reports already posted but not delivered are dropped
// by Qt when the receiver is destroyed.
TGlyphListViewPainter::~TGlyphListViewPainter() {
  // The renders still running end before the receiver of their reports goes.
  CancelPendingRenders();
  if (fRenders) fRenders->Wait();
}

// Mixes the fields of the key one by one into the hash of the glyph's address. A field added to
// the key should be mixed in here as well, or keys that differ in it alone share a bucket.
size_t TGlyphListViewPainter::TCacheKeyHash::operator()(const TCacheKey& k) const {
  size_t h = std::hash<const void*>()(k.Glyph);
  auto mix = [&h](int64_t v) { h ^= std::hash<int64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(k.SampleCodePoint);
  mix(k.RowKind);
  mix(k.State);
  // Width goes into the upper 32 bits and height into the lower. The cast to unsigned stops a
  // negative height from spreading its sign over the width.
  mix((static_cast<int64_t>(k.Width) << 32) | static_cast<uint32_t>(k.Height));
  return h;
}

// Takes a fresh copy of the host's settings. The comparisons must run before the copy is stored,
// as they are made against the previous values.
void TGlyphListViewPainter::RefreshSettings() {
  TGlyphListViewPaintSettings s;
  fHost.GetPaintSettings(s);
  const TAppSettings& app = s.Settings ? *s.Settings : DefaultSettings();
  // These values are read out of the settings object because it is compared by address alone; an
  // edit made in place shows up here.
  const std::array<int32_t, 4> values = {app.ForceLightGlyphBackground, app.GlyphFillApplyAll, app.GlyphFillAlpha,
                                         app.FilledOutline};
  // The value is a divisor in PaintGlyph, so it is kept at 1 or more. Without a font 1000 is used.
  const int32_t upm = s.FontContainer ? std::max(1, s.FontContainer->GlobalMetrics().fUnitsPerEm) : 1000;
  if (!fSettingsRead || !(s == fSettings) || values != fAppValues || upm != fUnitsPerEm) InvalidateAll();
  // Zero means not measured; CaptionHeight measures again when next asked. Other changes keep the
  // height, since it depends on the list font alone.
  if (!fSettingsRead || !(s.ListFont == fSettings.ListFont)) fCaptionHeight = 0;
  fSettings = s;
  fAppValues = values;
  fUnitsPerEm = upm;
  fSettingsRead = true;
  fFirstPaint = false;
}

TAlphaColor TGlyphListViewPainter::Style(TGlyphCellStyleColor aColor) const {
  return GlyphCellStyleColor(fSettings.Palette, aColor);
}

// QFontInfo gives the size in pixels even when the list font was set in points. The caption takes
// nine tenths of it: 12 pixels give 10.8, rounded to 11. The minimum of 1 is there because Qt
// refuses a pixel size of zero.
QFont TGlyphListViewPainter::CaptionFont() const {
  QFont font = fSettings.ListFont;
  const int32_t height = QFontInfo(font).pixelSize();
  font.setPixelSize(std::max(1, RoundEven(height * 0.9)));
  return font;
}

// May be called before anything was painted, for a layout for instance, so it reads the settings
// itself if needed. The result is kept until RefreshSettings sees another list font.
int32_t TGlyphListViewPainter::CaptionHeight() {
  if (fFirstPaint) RefreshSettings();
  if (fCaptionHeight == 0) {
    const QFont font = CaptionFont();
    const QSize extent = QFontMetrics(font).size(Qt::TextSingleLine, QString::fromLatin1(kCaptionMeasureText));
    const int32_t height = extent.height() > 0 ? extent.height() : -font.pixelSize();
    fCaptionHeight = height + 2;
  }
  return fCaptionHeight;
}

// fSampleMapped tells a name already looked up from the initial state, so that the first call does
// its work even if the name equals the initial fSampleFont.
void TGlyphListViewPainter::SetSampleFont(const std::string& aFontName) {
  if (aFontName == fSampleFont && fSampleMapped) return;
  fSampleFont = aFontName;
  fSampleMapped = true;
  // Reset before the search: if no file is found the font stays invalid, and SamplePath then draws
  // nothing.
  fSampleRawFont = QRawFont();
  std::string file;
  int32_t index = 0;
  // The search fills in file and index, which the second condition needs; a result of 0 from the
  // mapping call counts as success.
  if (FindInstalledFontFile(aFontName, false, false, file, index) &&
      fFontCharacterMappings.GetFontDataMappingsFromFile(file, index) == 0) {
    // QRawFont opens the first face of a file; another face of a
    // collection shows no samples.
    if (index == 0) fSampleRawFont = QRawFont(QString::fromStdString(file), 12);
  } else {
    fFontCharacterMappings.Clear();
  }
  InvalidateAll();
}

void TGlyphListViewPainter::SetOpenContours(TOpenContours aValue) {
  // An unchanged value must not cost the whole cache.
  if (aValue == fOpenContours) return;
  fOpenContours = aValue;
  InvalidateAll();
}

bool TGlyphListViewPainter::ShowSamples() const {
  return fSettings.ShowSamples && !(fSettings.FontContainer && fSettings.FontContainer->IsSymbol());
}

// Draws the parts in a fixed order: the separator under the caption and the tag bar lie on top of
// the glyph image, and the border comes last, over everything. An empty row, a missing font or a
// font being changed leaves the border and focus alone.
void TGlyphListViewPainter::PaintCell(QPainter& aCanvas, const TGlyphListViewPaintCell& aCell) {
  TPaintTimer timer("TGlyphListViewPainter.ItemImageDraw");
  if (fFirstPaint) RefreshSettings();
  TFontContainer* font = fSettings.FontContainer;
  if (aCell.Row && aCell.Row->RowData() && font && !font->IsMutating()) {
    const TGlyphContainer* glyph = aCell.Row->RowData()->GlyphContainer();
    try {
      // A glyph that raised before is skipped until an invalidation removes it from fFailed. A row
      // without a glyph is not looked up and still gets its caption.
      if (!glyph || !fFailed.contains(glyph)) {
        PaintGlyph(aCanvas, aCell.Rect, *aCell.Row, aCell.State);
        PaintCaption(aCanvas, aCell.Rect, *aCell.Row, aCell.State);
        PaintTagBar(aCanvas, aCell.Rect, *aCell.Row);
        PaintNote(aCanvas, aCell.Rect, *aCell.Row);
      }
    } catch (const std::exception& e) {
      // Remembering the glyph means the exception is reported once and not again at each repaint.
      fFailed.insert(glyph);
      TExceptionHandler::HandleException(e);
    }
  }
  PaintBorderAndFocus(aCanvas, aCell);
}

// What an image of a glyph is drawn from. Without a layer the image is
// the background alone.
struct TGlyphListViewPainter::TGlyphRender {
  TAlphaColor Background = 0;
  // Kept next to Layer because Layer is the raw pointer obtained from it; both are used until the
  // drawing or the path preparation is finished.
  std::unique_ptr<TLayerInstance> Instance;
  TGlyphLayerNew* Layer = nullptr;
  TOutlineDrawOptions Options;
  TOutlinePositionScaleTransformData Data;
  bool Missing = false;  // no outlines: the sample character instead
};

// The renders on worker threads and what they hand back.
struct TGlyphListViewPainter::TRenderQueue {
  struct TRendered {
    TCacheKey Key;
    // Compared with the id in fPending, so that an outdated image is told from a newer one with
    // the same key.
    uint64_t Id = 0;
    QImage Image;
  };
  // Guards Done and Posted, which workers and the GUI thread both change. Generation is atomic and
  // is read without it.
  std::mutex Lock;
  std::vector<TRendered> Done;
  bool Posted = false;  // a report to the GUI thread is on its way
  // Renders of an older generation are not drawn any more.
  std::atomic<uint64_t> Generation{0};
};

void TGlyphListViewPainter::PaintGlyph(QPainter& aCanvas, QRect aRect, const TRow& aRow, int32_t aState) {
  TPaintTimer timer("TGlyphListViewPainter.DrawItem");
  const TAbstractRowData& row = *aRow.RowData();
  TGlyphContainer* glyph = row.GlyphContainer();
  if (!glyph) return;
  // QRect::bottom() would be one less than this: bottom here is the first row below the cell, so
  // bottom - top is the height.
  int32_t top = aRect.top(), bottom = aRect.top() + aRect.height();
  const int32_t left = aRect.left(), width = aRect.width();
  if (fSettings.CaptionsVisible) top += CaptionHeight();
  const int32_t height = bottom - top;
  // At zoom factor 1 an em takes 65 percent of the height: 100 pixels and 1000 units per em give
  // 0.065 pixels per unit, so an em of 65 pixels. A larger factor makes glyphs smaller.
  const double scale = 0.65 / fSettings.GridZoomFactor * height / fUnitsPerEm;
  const double x0 = static_cast<float>(width / 2);
  // The baseline lies 70 percent down, at row 70 of 100, counted from the top of the image and not
  // of the cell.
  const double y0 = RoundEven(height * 0.7);
  // Comes after scale and baseline are fixed: a note cuts rows off the bottom of the image but
  // does not shrink or move the glyph, so it lines up with its neighbours.
  if (!glyph->GlyphNote().empty()) bottom -= CaptionHeight();
  // Caption and note may use up a low cell; there is no image to make then.
  if (width <= 0 || bottom - top <= 0) return;

  TCacheKey key;
  key.Glyph = glyph;
  // Part of the key because an image without outlines may show this character instead.
  key.SampleCodePoint = row.CodePoint() >= 0 ? row.CodePoint() : glyph->FallbackCodePoint();
  // Separates rows that share a glyph but are drawn differently: 0 for a glyph without a
  // character, 1 for one with a character, and from 2 on the colour layers, so that palette entry
  // 3 gives 5.
  if (const auto* color = dynamic_cast<const TRowColorGlyphData*>(&row))
    key.RowKind = 2 + color->PaletteEntryIndex();
  else
    key.RowKind = row.CharacterContainer() ? 1 : 0;
  key.State = aState;
  key.Width = width;
  key.Height = bottom - top;
  if (fCacheEnabled)
    if (const QImage* image = CacheFind(key)) {
      aCanvas.drawImage(QPoint(left, top), *image);
      return;
    }
  if (Threaded()) {
    // A render already on its way for this key is not queued again, however often the cell is
    // repainted. If QueueRender declines, there is still no entry and the glyph is drawn directly
    // below.
    auto pending = fPending.find(key);
    if (pending == fPending.end() && QueueRender(key, scale, x0, y0, aRow, aState)) pending = fPending.find(key);
    if (pending != fPending.end()) {
      // The background until the image comes.
      aCanvas.fillRect(QRect(left, top, key.Width, key.Height), ArgbColor(pending->second.Background));
      return;
    }
  }
  // With the cache on, the previous image shares its pixels with the cache entry, and drawing into
  // it would first copy them all. A new image avoids that. With the cache off the same bitmap
  // serves all cells of one size, which works because rendering covers the background completely.
  if (fPaintBitmap.width() != key.Width || fPaintBitmap.height() != key.Height || fCacheEnabled)
    fPaintBitmap = QImage(key.Width, key.Height, QImage::Format_ARGB32_Premultiplied);
  RenderGlyph(fPaintBitmap, scale, x0, y0, aRow, aState);
  aCanvas.drawImage(QPoint(left, top), fPaintBitmap);
  if (fCacheEnabled) CacheStore(key, fPaintBitmap);
}

// Collects everything a drawing needs from the row, the font and the settings. Both RenderGlyph
// and QueueRender call it, on the thread that paints, so worker threads do not read the font
// model.
TGlyphListViewPainter::TGlyphRender TGlyphListViewPainter::PrepareGlyph(double aScale, double aX0, double aY0,
                                                                        const TRow& aRow, int32_t aState) {
  TGlyphRender r;
  const TAbstractRowData& row = *aRow.RowData();
  TGlyphContainer* glyph = row.GlyphContainer();
  TFontContainer& font = *fSettings.FontContainer;
  const TAppSettings& app = fSettings.Settings ? *fSettings.Settings : DefaultSettings();
  const bool forceLight = app.ForceLightGlyphBackground;
  const auto* colorRow = dynamic_cast<const TRowColorGlyphData*>(&row);

  // Background.
  TAlphaColor background = 0;
  // State 1 is a selected cell while the list has focus, 2 a selected cell without focus, anything
  // else an ordinary cell.
  switch (aState) {
    case 1:
      background = fSettings.SystemStyle ? ColorToARGB(kSystemSelectedColor)
                   : forceLight          ? 0xFF4C63B1u
                                         : Style(TGlyphCellStyleColor::gscHighlight);
      break;
    case 2: background = forceLight ? 0xFFBDDEFAu : Style(TGlyphCellStyleColor::gscInactiveCaption); break;
    default:
      // Colour drawings stand on the background chosen for them, as their colours do not follow
      // the theme.
      if (colorRow || glyph->ModeNormalized(fSettings.GlyphDrawMode) != TGlyphDrawMode::gdmMonochrome)
        background = fSettings.ColorBackground;
      else
        background = forceLight ? 0xFFFFFFFFu : Style(TGlyphCellStyleColor::gscListView);
      break;
  }
  r.Background = background;
  // Without a tag the tag colour equals the background.
  TAlphaColor glyphTag = background;
  if (glyph->TagObject().Available()) glyphTag = BlendColors(glyph->TagObject().TagColor() | 0xFF000000u, background, 25);

  if (glyph->Layers() && glyph->Layers()->Count() > 0) r.Instance = glyph->Layers()->InstanceNeededEx(fSettings.Layer);
  TGlyphLayerNew* layer = r.Instance ? r.Instance->Layer() : nullptr;
  r.Layer = layer;
  // The background is already set, which is all the callers use in this case.
  if (!layer) return r;
  TAlphaColor layerTag = 0;
  if (auto* master = dynamic_cast<TGlyphLayerMaster*>(layer); master && master->TagObject().Available())
    layerTag = BlendColors(master->TagObject().TagColor() | 0xFF000000u, background, 25);

  // In monochrome mode missing outlines are enough to call for the sample character; in the other
  // modes a glyph that has colour data is drawn from that instead.
  if (!layer->Outline().HasOutlines() && row.MissingOutlines())
    r.Missing = fSettings.GlyphDrawMode == TGlyphDrawMode::gdmMonochrome ? true : !row.HasColor();

  TOutlineDrawOptions& o = r.Options;
  // Fills in the defaults first; the assignments below replace some of them, so this call has to
  // stay ahead of them.
  font.InitOutlineDrawOptions(o, fSettings.PPI, fSettings.GlyphDrawMode, fSettings.GlyphOutlineMode,
                              fSettings.FilledOutlines, false);
  switch (fOpenContours) {
    case TOpenContours::ocClose: o.OpenContourMode = TOpenContourMode::ocmClose; break;
    case TOpenContours::ocExclude: o.OpenContourMode = TOpenContourMode::ocmExclude; break;
    default: o.OpenContourMode = TOpenContourMode::ocmOpen; break;
  }
  o.FillBackground = true;
  o.BackgroundColor = background;
  o.IncludeLayerTag = glyph->Layers()->HasTags();
  o.GlyphTagColor = glyphTag;
  o.LayerTagColor = layerTag;
  o.ShowMetrics = true;
  o.AdvanceWidth = layer->Metrics().IntValueAW();
  const TSlantData slant = font.SlantData(fSettings.Layer);
  o.SlantOffset = slant.SlantOffset;
  o.SlantAngle = slant.SlantAngle;
  // A row for a colour layer takes its fill from the chosen palette in any state, so selecting it
  // changes the background but not the glyph. A palette index that does not exist gives black.
  if (colorRow) {
    const int32_t palette = fSettings.PaletteIndex;
    o.FillColor = font.Palettes().ValidIndex(palette)
                      ? font.Palettes().Items(palette).GetColor(colorRow->PaletteEntryIndex())
                      : 0xFF000000u;
  } else if (aState == 1) {
    o.FillColor = fSettings.SystemStyle ? 0xFF000000u
                  : forceLight          ? 0xFFFFFFFFu
                                        : Style(TGlyphCellStyleColor::gscHighlightText);
  } else if (aState == 2) {
    o.FillColor = forceLight ? 0xFF1A1838u : Style(TGlyphCellStyleColor::gscInactiveCaptionText);
  } else {
    o.FillColor = forceLight ? 0xFF000000u : Style(TGlyphCellStyleColor::gscWindowText);
  }
  o.DrawLine = false;
  // Without a fill the contour line is all that shows the glyph.
  if (!fSettings.FilledOutlines) {
    o.DrawLine = true;
    o.LineColor = Style(TGlyphCellStyleColor::gscWindowText);
  } else if (ColorDistance(o.FillColor, background) < 50) {
    // Keeps the glyph visible on a background of about its own colour: a
    // black outline on a light background, a white one on a dark one.
    o.DrawLine = true;
    o.LineColor = ColorToGrayOnWhite(background) <= 128 ? 0xFFFFFFFFu : 0xFF000000u;
  }
  o.PaletteIndex = fSettings.PaletteIndex;
  // Overrides the choices above and so comes last: the line is drawn in any case and the fill gets
  // the alpha from the settings. The colour distance was therefore tested with the fill before
  // this alpha was applied.
  if (app.GlyphFillApplyAll) {
    o.DrawLine = true;
    o.FillColor = SetAlpha(o.FillColor, app.GlyphFillAlpha);
    o.FillOutline = app.FilledOutline;
  } else {
    o.FillOutline = fSettings.FilledOutlines;
  }
  o.SuperSample = true;

  // Uses the draw mode stored in the options, so the options must be set up by now.
  const TDoubleRect box = layer->BoundingBoxByMode(o.GlyphDrawMode);
  TOutlinePositionScaleTransformData& d = r.Data;
  d.Layer = fSettings.Layer;
  // Centres the drawn shape, not the advance width. A box from 100 to 500 at scale 0.065 with aX0
  // 40 gives 40 - 0.065 * 300 = 20.5; the shape then runs from 27 to 53, with its middle at 40.
  d.Origin = TPointF{static_cast<float>(aX0 - aScale * 0.5 * (box.Left + box.Right)), static_cast<float>(aY0)};
  d.Scale = aScale;
  return r;
}

namespace {

// Runs on worker threads too, which Qt allows for a QPainter on a QImage. The painter ends with
// the function, before the image is handed on.
void FillSample(QImage& aImage, const QPainterPath& aPath, const QColor& aColor) {
  QPainter p(&aImage);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(aPath, aColor);
}

}  // namespace

// Draws at once on the calling thread, for cells that do not go through the queue.
void TGlyphListViewPainter::RenderGlyph(QImage& aImage, double aScale, double aX0, double aY0, const TRow& aRow,
                                        int32_t aState) {
  TGlyphRender r = PrepareGlyph(aScale, aX0, aY0, aRow, aState);
  if (!r.Layer) {
    aImage.fill(ArgbColor(r.Background));
    return;
  }
  {
    TPaintTimer timer("vRowData.DrawBitmap");
    DrawFlattenedAlpha(*r.Layer, aImage, r.Options, r.Data);
  }
  QPainterPath sample;
  QColor color;
  // The sample goes on after the layer drawing, which fills the background and would cover it.
  if (r.Missing && SamplePath(aRow, aState, aImage.size(), RoundEven(aY0), sample, color))
    FillSample(aImage, sample, color);
}

// Prepares the drawing here and leaves the filling of pixels to a worker. False means nothing was
// queued and the caller has to draw the cell itself.
bool TGlyphListViewPainter::QueueRender(const TCacheKey& aKey, double aScale, double aX0, double aY0,
                                        const TRow& aRow, int32_t aState) {
  TGlyphRender r = PrepareGlyph(aScale, aX0, aY0, aRow, aState);
  // A background alone is quickly drawn here, and a drawing that cannot
  // be made raises here.
  if (!r.Layer) return false;
  // Other outline modes are left to direct drawing.
  if (r.Options.GlyphOutlineMode != TGlyphOutlineMode::gomFMX_Winding &&
      r.Options.GlyphOutlineMode != TGlyphOutlineMode::gomFMX_Alternate &&
      r.Options.GlyphOutlineMode != TGlyphOutlineMode::gomFMX_OpenContours)
    return false;
  // Handed to FlattenedPaths and used for its size; nothing is painted on it.
  const QImage size(aKey.Width, aKey.Height, QImage::Format_ARGB32_Premultiplied);
  std::optional<TFlattenedPaths> paths = FlattenedPaths(*r.Layer, size, r.Options, r.Data);
  if (!paths) return false;
  QPainterPath sample;
  QColor color;
  // The sample path is made here and not in the task, because SamplePath changes the pixel size of
  // the shared fSampleRawFont.
  const bool withSample = r.Missing && SamplePath(aRow, aState, size.size(), RoundEven(aY0), sample, color);

  // Made at the first queued render, so a painter that draws directly has no worker threads. The
  // receiver belongs to the thread that creates it, and that is where TakeRendered will run.
  if (!fQueue) {
    fQueue = std::make_shared<TRenderQueue>();
    fReceiver = std::make_unique<QObject>();
    fRenders = std::make_unique<TBackgroundTasks>();
  }
  // A glyph that is invalidated and asked for again has the same key but a new id, which lets
  // TakeRendered reject the older image.
  const uint64_t id = fNextRender++;
  fPending[aKey] = TPendingRender{id, r.Background};
  const uint64_t generation = fQueue->Generation.load();
  fRenders->Run([queue = fQueue, receiver = fReceiver.get(), this, key = aKey, id, generation,
                 drawing = std::move(*paths), withSample, samplePath = std::move(sample), color] {
    // A cancelled render ends without a report; its entry in fPending was removed when the
    // generation went up.
    if (queue->Generation.load() != generation) return;
    QImage image(key.Width, key.Height, QImage::Format_ARGB32_Premultiplied);
    DrawFlattenedPathsAlpha(drawing, image);
    if (withSample) FillSample(image, samplePath, color);
    // Taken after the drawing is done, so workers do not hold each other up while they fill
    // pixels.
    const std::lock_guard<std::mutex> guard(queue->Lock);
    queue->Done.push_back({key, id, std::move(image)});
    // One report covers all images that arrive before it is handled, which spares the event queue
    // a call for each glyph.
    if (queue->Posted) return;
    queue->Posted = true;
    // The receiver (and the painter) outlive every render: the painter
    // waits for them before it goes.
    QMetaObject::invokeMethod(receiver, [this] { TakeRendered(); }, Qt::QueuedConnection);
  });
  return true;
}

void TGlyphListViewPainter::TakeRendered() {
  std::vector<TRenderQueue::TRendered> done;
  {
    const std::lock_guard<std::mutex> guard(fQueue->Lock);
    // The swap empties the queue in one step, and the lock is released before the cache is
    // touched. Posted is cleared under the same lock, so an image added afterwards is certain to
    // post a new report.
    done.swap(fQueue->Done);
    fQueue->Posted = false;
  }
  bool stored = false;
  for (TRenderQueue::TRendered& r : done) {
    // Only the render still asked for: not one of a glyph changed since.
    auto pending = fPending.find(r.Key);
    if (pending == fPending.end() || pending->second.Id != r.Id) continue;
    fPending.erase(pending);
    CacheStore(r.Key, r.Image);
    stored = true;
  }
  // Called once for the whole batch, and not at all if each image in it was outdated.
  if (stored && OnRendered) OnRendered();
}

// Rendered images reach the cells through the cache, so without it there is no threading. A
// negative minimum switches threading off; otherwise the font needs at least that many glyphs.
bool TGlyphListViewPainter::Threaded() const {
  const TFontContainer* font = fSettings.FontContainer;
  return fCacheEnabled && fThreadedMinimumGlyphs >= 0 && font && font->Count() >= fThreadedMinimumGlyphs;
}

// Raising the generation stops renders that have not begun. One already drawing still delivers its
// image, but TakeRendered finds no entry for it and drops it.
void TGlyphListViewPainter::CancelPendingRenders() {
  if (fQueue) ++fQueue->Generation;
  fPending.clear();
}

// Builds the outline of the sample character and its colour without drawing. False leaves the cell
// without a sample.
bool TGlyphListViewPainter::SamplePath(const TRow& aRow, int32_t aState, const QSize& aSize, int32_t aBaseline,
                                       QPainterPath& aPath, QColor& aColor) {
  if (!ShowSamples()) return false;
  const TAbstractRowData& row = *aRow.RowData();
  int32_t character = row.CodePoint();
  if (character < 0 && row.GlyphContainer()) character = row.GlyphContainer()->FallbackCodePoint();
  if (character < 0 || !fSampleRawFont.isValid()) return false;
  int32_t glyphIndex = fFontCharacterMappings.GetGlyphIndexFromStream(character).GlyphIndex;
  // Falls back to the question mark (0x3F) when the sample font lacks the character; if that is
  // missing too there is no sample.
  if (glyphIndex <= 0) glyphIndex = fFontCharacterMappings.GetGlyphIndexFromStream(0x3F).GlyphIndex;
  if (glyphIndex <= 0) return false;
  const int32_t pixels = RoundEven(0.7 * aSize.height());
  if (pixels <= 0) return false;
  // Changes the shared font object, so this method belongs on the painting thread.
  fSampleRawFont.setPixelSize(pixels);
  const quint32 index = static_cast<quint32>(glyphIndex);
  const QList<QPointF> advances = fSampleRawFont.advancesForGlyphIndexes(QList<quint32>{index});
  const double advance = advances.isEmpty() ? 0 : advances.first().x();
  aPath = fSampleRawFont.pathForGlyph(index);
  // The glyph path starts at x 0 on its baseline. It is centred by its advance: in an image 80
  // wide an advance of 40 moves it to x 20.
  aPath.translate(aSize.width() / 2.0 - advance / 2.0, aBaseline);
  static constexpr TColor kSampleColors[3] = {0xD8D8D8, 0xC0C0C0, 0xD8D8D8};
  // The clamp keeps an unexpected state inside the array.
  aColor = UiColor(kSampleColors[std::clamp(aState, 0, 2)]);
  return true;
}

void TGlyphListViewPainter::PaintCaption(QPainter& aCanvas, const QRect& aRect, const TRow& aRow, int32_t aState) {
  if (!fSettings.CaptionsVisible) return;
  const TAbstractRowData& row = *aRow.RowData();
  TGlyphContainer* glyph = row.GlyphContainer();
  const int32_t height = CaptionHeight();
  // One past the last column, as QRect::right() would be one less.
  const int32_t left = aRect.left(), top = aRect.top(), right = aRect.left() + aRect.width();

  TColor base = fSettings.SystemStyle ? kSystemCaptionColor
                                      : BlendColors(ToUiColor(Style(TGlyphCellStyleColor::gscActiveCaption)),
                                                    ToUiColor(Style(TGlyphCellStyleColor::gscButtonShadow)), 80);
  // Done before light is derived, so that both ends of the gradient follow the selection.
  if (aState == 1) base = ShiftColorForContrast(base, 20);
  if (aState == 2) base = ShiftColorForContrast(base, 10);
  TColor light = AdjustRGB(base, 20);
  TAlphaColor text = Style(TGlyphCellStyleColor::gscWindowText);
  TCharacterContainer* character = row.CharacterContainer();
  // An undefined character or a glyph whose layers are not compatible gets the alert colours. They
  // replace the shades set for selection, so such a caption looks the same in any state.
  if ((character && character->IsUndefined()) || (glyph && glyph->Layers() && !glyph->Layers()->GetCompatibleLayers())) {
    light = AdjustRGB(kAlertColor, 20);
    base = kAlertColor;
    text = Style(TGlyphCellStyleColor::gscHighlightText);
  }
  QLinearGradient gradient(0, top, 0, top + height);
  gradient.setColorAt(0, UiColor(light));
  gradient.setColorAt(1, UiColor(base));
  aCanvas.fillRect(QRect(left, top, right - left, height), gradient);
  aCanvas.setPen(UiColor(kBorderColor));
  // This row is the first one below the caption and belongs to the glyph image, which is why the
  // caption has to be painted after the glyph.
  aCanvas.drawLine(left, top + height, right, top + height);

  // A row without a glyph is treated as exported everywhere, which yields a caption without marks.
  const std::string caption = GlyphCaptionWithExportMarks(
      OnGetText ? OnGetText(aRow) : std::string("<empty>"),
      glyph ? glyph->ExportOptions() : TGlyphExportOptions{TGlyphExportOption::eoAll});
  const QFont font = CaptionFont();
  const QRect textRect(left + 2, top + 1, right - left - 4, height - 1);
  // Measured with the caption font that is also used for drawing; another font would cut the text
  // at the wrong place.
  const QString elided = QFontMetrics(font).elidedText(QString::fromStdString(caption), Qt::ElideRight,
                                                       textRect.width());
  aCanvas.setFont(font);
  aCanvas.setPen(ArgbColor(text));
  aCanvas.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, elided);
}

void TGlyphListViewPainter::PaintTagBar(QPainter& aCanvas, const QRect& aRect, const TRow& aRow) {
  TGlyphContainer* glyph = aRow.RowData()->GlyphContainer();
  if (!glyph || !glyph->TagObject().Available()) return;
  const TAlphaColor tag = glyph->TagObject().TagColor() | 0xFF000000u;
  const int32_t height = CaptionHeight();
  const int32_t top = aRect.top() + height + 1;
  // The thickness follows the screen resolution. At 96 PPI the bar ends 3 pixels below the caption
  // height and starts 1 below it, so it is 2 high; at 192 PPI it is 5 high.
  const int32_t bottom = aRect.top() + height + 3 * fSettings.PPI / 96;
  // At a very low PPI nothing is left: 32 gives an end of 1, equal to the start.
  if (bottom <= top) return;
  QLinearGradient gradient(0, top, 0, bottom);
  gradient.setColorAt(0, ArgbColor(AdjustColorChannels(tag, 14)));
  gradient.setColorAt(1, ArgbColor(tag));
  aCanvas.fillRect(QRect(aRect.left(), top, aRect.width(), bottom - top), gradient);
}

void TGlyphListViewPainter::PaintNote(QPainter& aCanvas, const QRect& aRect, const TRow& aRow) {
  TGlyphContainer* glyph = aRow.RowData()->GlyphContainer();
  if (!glyph || glyph->GlyphNote().empty()) return;
  const int32_t height = CaptionHeight();
  const int32_t bottom = aRect.top() + aRect.height();
  // Has the height that PaintGlyph took off the bottom of the image for a glyph with a note, so
  // the two meet without overlapping. Both must use the same measure.
  const QRect strip(aRect.left(), bottom - height, aRect.width(), height);
  aCanvas.fillRect(strip, ArgbColor(Style(TGlyphCellStyleColor::gscActiveCaption)));
  const QRect textRect = strip.adjusted(2, -1, -2, 1);
  const QFont font = CaptionFont();
  const QString elided =
      QFontMetrics(font).elidedText(QString::fromStdString(glyph->GlyphNote()), Qt::ElideRight, textRect.width());
  aCanvas.setFont(font);
  aCanvas.setPen(ArgbColor(Style(TGlyphCellStyleColor::gscWindowText)));
  aCanvas.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, elided);
}

void TGlyphListViewPainter::PaintBorderAndFocus(QPainter& aCanvas, const TGlyphListViewPaintCell& aCell) {
  const QRect& r = aCell.Rect;
  const int32_t left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
  // Pen, brush, render hint and composition mode are changed below; restoring them keeps the
  // inverting mode out of the next cell.
  aCanvas.save();
  aCanvas.setRenderHint(QPainter::Antialiasing, false);
  aCanvas.setBrush(Qt::NoBrush);
  // Width 0 is a cosmetic pen, one pixel wide under any scaling.
  aCanvas.setPen(QPen(UiColor(kBorderColor), 0));
  // The first column draws all four sides. Later ones leave out the left side, since the right
  // line of the cell before stands at left - 1, and begin their top line there to close the
  // corner.
  if (aCell.FirstColumn) {
    const QPoint points[] = {{left, bottom}, {right - 1, bottom}, {right - 1, top}, {left, top}, {left, bottom}};
    aCanvas.drawPolyline(points, 5);
  } else {
    const QPoint points[] = {{left, bottom}, {right - 1, bottom}, {right - 1, top}, {left - 1, top}};
    aCanvas.drawPolyline(points, 4);
  }
  if (aCell.Focused) {
    // The focus rectangle inverts what lies under its dots.
    // The rectangle (left - 1 after the first column, top, right, bottom + 1)
    // shrunk by 1; its dots lie on the pixels l .. rt - 1, t .. b - 1.
    const int32_t l = (left > 0 ? left - 1 : left) + 1, t = top + 1, rt = right - 1, b = bottom;
    aCanvas.setCompositionMode(QPainter::RasterOp_NotDestination);
    aCanvas.setPen(QPen(Qt::black, 0, Qt::DotLine));
    // A rectangle drawn with a pen reaches one pixel past its width and height, hence the
    // subtraction. For a cell at 0, 0 of 80 by 100 the values are l 1, t 1, rt 79, b 100, and the
    // dots run from 1 to 78 across and 1 to 99 down. Cells too small for that get no focus mark.
    if (rt - 1 > l && b - 1 > t) aCanvas.drawRect(QRect(l, t, rt - 1 - l, b - 1 - t));
  }
  aCanvas.restore();
}

// ---------------------------------------------------------------- cache

const QImage* TGlyphListViewPainter::CacheFind(const TCacheKey& aKey) {
  auto it = fCacheIndex.find(aKey);
  if (it == fCacheIndex.end()) return nullptr;
  // Moves the entry to the front as the most recently used. splice moves the node itself, so the
  // iterators in the index stay valid. The pointer returned holds until the entry is erased.
  fCacheList.splice(fCacheList.begin(), fCacheList, it->second);
  return &it->second->Image;
}

void TGlyphListViewPainter::CacheStore(const TCacheKey& aKey, const QImage& aImage) {
  // An older image under the same key must go first: emplace would leave the existing index entry
  // in place, and the new list entry could not be found.
  if (auto it = fCacheIndex.find(aKey); it != fCacheIndex.end()) CacheErase(it->second);
  const size_t bytes = static_cast<size_t>(aImage.sizeInBytes());
  // An image larger than the whole limit would push out all others and then itself.
  if (bytes > fCacheLimit) return;
  fCacheList.push_front(TCacheEntry{aKey, aImage});
  fCacheIndex.emplace(aKey, fCacheList.begin());
  fCacheBytes += bytes;
  Trim();
}

// Byte count and index are updated first because both read the entry that the last line destroys.
void TGlyphListViewPainter::CacheErase(TCacheList::iterator aIt) {
  fCacheBytes -= static_cast<size_t>(aIt->Image.sizeInBytes());
  fCacheIndex.erase(aIt->Key);
  fCacheList.erase(aIt);
}

// Drops entries from the back, the least recently used, until the total fits.
void TGlyphListViewPainter::Trim() {
  while (fCacheBytes > fCacheLimit && !fCacheList.empty()) CacheErase(std::prev(fCacheList.end()));
}

// Drops the images of the changed glyphs and of colour glyphs built from them. Cached glyphs are
// dereferenced here, so they must still exist; after deletions InvalidateDeletedGlyphs is the one
// to call.
void TGlyphListViewPainter::InvalidateGlyphs(const std::vector<const TGlyphContainer*>& aGlyphs) {
  const std::unordered_set<const TGlyphContainer*> changed(aGlyphs.begin(), aGlyphs.end());
  auto affected = [&changed](const TGlyphContainer* aGlyph) {
    if (changed.contains(aGlyph)) return true;
    // A colour glyph is drawn from its layer glyphs, which the font reports alone.
    const TColorGlyphs& layers = aGlyph->ColorGlyphs();
    for (int32_t i = 0; i < layers.Count(); ++i)
      if (changed.contains(layers.Items(i).fGlyph)) return true;
    return false;
  };
  DropImagesOf(affected);
  // A glyph that failed and has now changed is tried again at the next paint.
  for (auto it = fFailed.begin(); it != fFailed.end();) it = changed.contains(*it) ? fFailed.erase(it) : std::next(it);
}

template <class TAffected>
void TGlyphListViewPainter::DropImagesOf(const TAffected& aAffected) {
  for (auto it = fCacheList.begin(); it != fCacheList.end();) {
    // Taken before the erase, which invalidates the current iterator.
    auto next = std::next(it);
    if (aAffected(it->Key.Glyph)) CacheErase(it);
    it = next;
  }
  // A render on its way shows the glyph as it was: it is not taken.
  std::erase_if(fPending, [&](const auto& aPending) { return aAffected(aPending.first.Glyph); });
}

// Works out which glyphs are gone by comparing addresses with those the font still holds, since a
// deleted glyph cannot be asked anything.
void TGlyphListViewPainter::InvalidateDeletedGlyphs() {
  TFontContainer* font = fSettings.FontContainer;
  if (!font) {
    InvalidateAll();
    return;
  }
  std::unordered_set<const TGlyphContainer*> live;
  live.reserve(static_cast<size_t>(font->Count()));
  for (int32_t i = 0; i < font->Count(); ++i) live.insert(font->Items(i));
  DropImagesOf([&live](const TGlyphContainer* aGlyph) {
    // Has to come first: the lines below read from the glyph, and that is allowed only once it is
    // known to be alive.
    if (!live.contains(aGlyph)) return true;
    // A colour glyph whose layer glyph went.
    const TColorGlyphs& layers = aGlyph->ColorGlyphs();
    for (int32_t i = 0; i < layers.Count(); ++i)
      if (!live.contains(layers.Items(i).fGlyph)) return true;
    return false;
  });
  // Cleared as a whole, since it may hold addresses of deleted glyphs that a new glyph could later
  // receive.
  fFailed.clear();
}

// List, index and byte count are reset together, as they describe the same entries. The settings
// and the measured caption height stay.
void TGlyphListViewPainter::InvalidateAll() {
  fCacheList.clear();
  fCacheIndex.clear();
  fCacheBytes = 0;
  fFailed.clear();
  CancelPendingRenders();
}

// Switching the cache off also ends threaded rendering, which depends on it.
void TGlyphListViewPainter::SetCacheEnabled(bool aValue) {
  fCacheEnabled = aValue;
  if (!aValue) InvalidateAll();
}

void TGlyphListViewPainter::SetCacheLimit(size_t aBytes) {
  fCacheLimit = aBytes;
  Trim();
}

// ---------------------------------------------------------------- in the list

TGlyphListCellPainter::TGlyphListCellPainter(TGlyphListView& aList, const TAppSettings* aSettings)
    : fList(aList), fSettings(aSettings), fPainter(*this) {
  // The callbacks capture this; they are stored in fPainter, a member.
  fPainter.OnGetText = [this](const TRow& aRow) { return GetItemCaption(fList, aRow); };
  fPainter.SetSampleFont(fList.SampleFont());
  fPainter.SetOpenContours(fList.OpenContours());
  fPainter.SetThreadedRendering(TGlyphListViewPainter::kThreadedMinimumGlyphs);
  fPainter.OnRendered = [this] { fList.viewport()->update(); };
  // A scroll by more than a screen leaves nothing of what was asked for in
  // view: those renders are dropped, the cells now shown ask afresh.
  QScrollBar* bar = fList.verticalScrollBar();
  fScrolledFrom = bar->value();
  // The connection would last as long as the list and its scroll bar, so its handle is kept for
  // the destructor to end it.
  fScrolled = QObject::connect(bar, &QScrollBar::valueChanged, &fList, [this](int aValue) {
    // Measured from the position of the last cancellation, not of the last event, so small steps
    // add up. With a viewport 600 high, starting at 0, positions 200 and 400 change nothing, while
    // 600 cancels and becomes the new start.
    if (std::abs(aValue - fScrolledFrom) < fList.viewport()->height()) return;
    fScrolledFrom = aValue;
    fPainter.CancelPendingRenders();
  });
}

// The connected function uses this object; a scroll after its destruction would otherwise still
// call it.
TGlyphListCellPainter::~TGlyphListCellPainter() { QObject::disconnect(fScrolled); }

void TGlyphListCellPainter::GetPaintSettings(TGlyphListViewPaintSettings& s) {
  TFontContainer* font = fList.FontContainer();
  s.FontContainer = font;
  s.Layer = fList.LayerInstance().Layer();
  s.FilledOutlines = fList.FilledOutlines();
  s.GlyphOutlineMode = fList.GlyphOutlineMode();
  s.GlyphDrawMode = fList.GlyphDrawMode();
  s.GridZoomFactor = fList.GridZoomFactor();
  s.PPI = fList.CurrentPPI();
  s.CaptionsVisible = fList.CaptionsVisible();
  s.ShowSamples = fList.ShowSamples();
  s.ListFont = fList.font();
  // A light theme paints in the system style; a dark one in the list's own
  // palette (captions, selection and text from the active theme).
  const QPalette& palette = fList.palette();
  // The theme counts as light when the window colour is in the upper half of the lightness range,
  // from 128 to 255.
  s.SystemStyle = palette.color(QPalette::Window).lightness() >= 128;
  s.Palette = s.SystemStyle ? DefaultLightThemePalette() : palette;
  s.PaletteIndex = fList.PaletteIndex();
  s.ColorBackground = fList.ColorBackground().rgba();
  // May be null, in which case the painter uses the defaults.
  s.Settings = fSettings;
}

int TGlyphListCellPainter::CaptionHeight(TGlyphListView&) { return fPainter.CaptionHeight(); }

void TGlyphListCellPainter::SettingsChanged() {
  fPainter.SetSampleFont(fList.SampleFont());
  fPainter.SetOpenContours(fList.OpenContours());
  fPainter.BeginUpdate();
  // The setters above drop the images only if their own value changed; this drops them in any
  // case.
  fPainter.InvalidateAll();
}

void TGlyphListCellPainter::GlyphsChanged(const TGlyphListEx& aGlyphs) {
  fPainter.InvalidateGlyphs({aGlyphs.List().begin(), aGlyphs.List().end()});
}

void TGlyphListCellPainter::PaintCell(QPainter& aPainter, const QRect& aRect, const TRow& aRow,
                                      const TGlyphCellState& aState, TGlyphListView& aList) {
  TGlyphListViewPaintCell cell;
  cell.Row = &aRow;
  cell.Rect = aRect;
  // Gives the state numbers that the painter uses for its colours and in its cache key. Moving the
  // focus to or from the list therefore shows a selected cell with a different image.
  cell.State = aState.Selected ? (aList.hasFocus() ? 1 : 2) : 0;
  cell.Focused = aState.Focused;
  cell.FirstColumn = aRect.left() == 0;
  fPainter.PaintCell(aPainter, cell);
}

// With automatic captions the cell shows the value the list is arranged by. Grouping goes before
// sorting: a list grouped by advance width and sorted by name shows "500" for a glyph 500 wide.
std::string GetItemCaption(const TGlyphListView& aList, const TRow& aRow) {
  const TAbstractRowData& row = *aRow.RowData();
  const bool symbol = aList.FontContainer() && aList.FontContainer()->IsSymbol();
  if (!aList.AutoCaption()) return GlyphCaptionText(row, aList.CaptionType(), symbol);
  const TGlyphListViewSorter& sorter = aList.Sorter();
  switch (sorter.GroupColumn()) {
    // Without grouping the sort column decides.
    case TGroupColumn::gcNone: break;
    case TGroupColumn::gcDefaultGroup: return row.CodePointsAsString();
    case TGroupColumn::gcAdvanceWidth: return std::to_string(row.Width());
    case TGroupColumn::gcLeftSideBearing: return std::to_string(row.LSB());
    case TGroupColumn::gcRightSideBearing: return std::to_string(row.RSB());
  }
  switch (sorter.SortColumn()) {
    case TSortColumn::scGlyphIndex: return GlyphCaptionText(row, TGlyphCaptionType::gctGlyphIndex, symbol);
    case TSortColumn::scCodePoint: return row.CodePointsAsString();
    case TSortColumn::scGlyphName: return row.Name();
    case TSortColumn::scAdvanceWidth: return std::to_string(row.Width());
    case TSortColumn::scLeftSideBearing: return std::to_string(row.LSB());
    case TSortColumn::scRightSideBearing: return std::to_string(row.RSB());
  }
  // Reached for a sort column without a case above.
  return row.Name();
}

}  // namespace vc
