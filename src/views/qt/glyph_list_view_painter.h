#pragma once
// The painter of the glyph grid's cells. Each cell shows the glyph of its
// row at the list's layer, scaled to the cell and centred on its box, on a
// background that tells selection, colour glyphs and tags apart; above it a
// caption strip, below the caption a tag bar, at the bottom a note strip,
// then the border and the focus rectangle. A glyph without outlines can show
// its character from a sample system font instead.
//
// The painter does not know the list widget: the list implements
// IGlyphListViewPaintHost and hands each cell to PaintCell. The list's
// display values (font, layer, modes, palette, style) are read once at the
// first cell after BeginUpdate and kept until the next.
//
// The glyph images (everything but caption, tag bar, note, border and
// focus) are kept in a cache, bounded in bytes (least recently used go
// first), keyed by glyph, the sample code point, row kind and palette entry,
// cell state and image size. The list tells the painter which glyphs changed
// (InvalidateGlyphs); any change of the display values drops everything. A
// cached image is the same pixels as a fresh one.
//
// In a large font the images missing from the cache are rendered on the
// engine's worker threads: the cell's paths are made from the model on the
// GUI thread (the model is not thread-safe), a worker fills them into an
// image, and the image reaches the cache on the GUI thread, which then
// hears OnRendered and paints again. Until then the cell shows its
// background. A change of the display values, a glyph's change and
// CancelPendingRenders drop the renders still to come.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPalette>
#include <QRawFont>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fontdata/character_mappings.h"
#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_options.h"
#include "views/qt/glyph_list_view.h"

class QPainter;

namespace vc {

class TBackgroundTasks;

class TAbstractRowData;
class TAppSettings;
class TBaseLayer;
class TFontContainer;
class TGlyphContainer;
class TRow;

// The themed colours the painter uses, and the palette entry each is read
// from. Under the system style the palette is the default light theme's.
enum class TGlyphCellStyleColor : uint8_t {
  gscHighlight,            // selected cell, focused list
  gscHighlightText,        // glyph of such a cell
  gscInactiveCaption,      // selected cell, list without focus
  gscInactiveCaptionText,  // glyph of such a cell
  gscListView,             // unselected cell
  gscWindowText,           // glyph and caption text
  gscActiveCaption,        // caption strip and note strip
  gscButtonShadow,         // mixed into the caption strip
};

struct TGlyphCellStyleRole {
  TGlyphCellStyleColor Color;
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

inline constexpr TGlyphCellStyleRole kGlyphCellStyleRoles[] = {
    {TGlyphCellStyleColor::gscHighlight, QPalette::Active, QPalette::Highlight},
    {TGlyphCellStyleColor::gscHighlightText, QPalette::Active, QPalette::HighlightedText},
    {TGlyphCellStyleColor::gscInactiveCaption, QPalette::Inactive, QPalette::Highlight},
    {TGlyphCellStyleColor::gscInactiveCaptionText, QPalette::Inactive, QPalette::HighlightedText},
    {TGlyphCellStyleColor::gscListView, QPalette::Active, QPalette::Base},
    {TGlyphCellStyleColor::gscWindowText, QPalette::Active, QPalette::Text},
    {TGlyphCellStyleColor::gscActiveCaption, QPalette::Active, QPalette::Button},
    {TGlyphCellStyleColor::gscButtonShadow, QPalette::Active, QPalette::Mid},
};

// The colour of aColor in aPalette, as opaque ARGB.
TAlphaColor GlyphCellStyleColor(const QPalette& aPalette, TGlyphCellStyleColor aColor);
// A palette of the default light theme (the system-colour table).
QPalette DefaultLightThemePalette();

// The list's display values the painter reads at the first cell of an update.
struct TGlyphListViewPaintSettings {
  TFontContainer* FontContainer = nullptr;
  TBaseLayer* Layer = nullptr;  // the layer (master or instance) the cells show
  bool FilledOutlines = true;
  TGlyphOutlineMode GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
  TGlyphDrawMode GlyphDrawMode = TGlyphDrawMode::gdmMonochrome;
  double GridZoomFactor = 1;
  int32_t PPI = 96;
  bool CaptionsVisible = true;
  // Samples for glyphs without outlines: the list's setting, false in a
  // symbol font.
  bool ShowSamples = true;
  QFont ListFont;  // the caption font
  QPalette Palette = DefaultLightThemePalette();
  bool SystemStyle = true;
  int32_t PaletteIndex = 0;
  TAlphaColor ColorBackground = 0xFFFFFFFF;  // the palette's background colour
  const TAppSettings* Settings = nullptr;    // null: the defaults

  bool operator==(const TGlyphListViewPaintSettings& aOther) const;
};

// What the painter asks its list.
class IGlyphListViewPaintHost {
public:
  virtual ~IGlyphListViewPaintHost() = default;
  virtual void GetPaintSettings(TGlyphListViewPaintSettings& aSettings) = 0;
};

// One cell to paint.
struct TGlyphListViewPaintCell {
  const TRow* Row = nullptr;
  QRect Rect;              // the cell's image rectangle on the canvas
  int32_t State = 0;       // 0 not selected, 1 selected in the focused list, 2 selected otherwise
  bool Focused = false;
  bool FirstColumn = false;  // the cell's bounds start at x = 0
};

using TGlyphListViewPainterGetText = std::function<std::string(const TRow& aRow)>;

class TGlyphListViewPainter {
public:
  // aHost must outlive the painter.
  explicit TGlyphListViewPainter(IGlyphListViewPaintHost& aHost);
  ~TGlyphListViewPainter();
  TGlyphListViewPainter(const TGlyphListViewPainter&) = delete;
  TGlyphListViewPainter& operator=(const TGlyphListViewPainter&) = delete;

  // Marks the display values to be read again at the next cell (the list
  // calls it at every begin-update and when a display property changes).
  // When they differ from the ones in use, the cache is dropped then.
  void BeginUpdate() { fFirstPaint = true; }

  // Draws one cell (ItemImageDraw). Never raises: a failure goes to the
  // exception handler (once per glyph until it changes) and leaves the cell
  // empty but for border and focus.
  void PaintCell(QPainter& aCanvas, const TGlyphListViewPaintCell& aCell);

  // The caption strip's height for the current list font; measured once.
  int32_t CaptionHeight();
  void InvalidateCaptionHeight() { fCaptionHeight = 0; }

  // Loads the character map of the installed font of that name when the
  // name differs from the current one. An unknown name leaves no samples.
  void SetSampleFont(const std::string& aFontName);
  const std::string& SampleFont() const { return fSampleFont; }
  void SetOpenContours(TOpenContours aValue);
  TOpenContours OpenContours() const { return fOpenContours; }

  TGlyphListViewPainterGetText OnGetText;

  // ---- the glyph-image cache
  // Drops the images of these glyphs (which may be deleted ones: they are
  // compared, not read) and of every colour glyph with one of them as a
  // layer glyph.
  void InvalidateGlyphs(const std::vector<const TGlyphContainer*>& aGlyphs);
  // Drops the images of glyphs no longer in the font (after a deletion).
  void InvalidateDeletedGlyphs();
  void InvalidateAll();
  void SetCacheEnabled(bool aValue);
  void SetCacheLimit(size_t aBytes);
  size_t CacheBytes() const { return fCacheBytes; }
  size_t CacheLimit() const { return fCacheLimit; }
  size_t CacheCount() const { return fCacheIndex.size(); }
  static constexpr size_t kDefaultCacheLimit = 64u << 20;

  // ---- rendering on worker threads (with the cache on)
  // Fonts of at least aMinimumGlyphs glyphs render on worker threads; a
  // negative value (the default) never does. The glyph list's painter
  // starts with kThreadedMinimumGlyphs.
  void SetThreadedRendering(int32_t aMinimumGlyphs) { fThreadedMinimumGlyphs = aMinimumGlyphs; }
  int32_t ThreadedRendering() const { return fThreadedMinimumGlyphs; }
  static constexpr int32_t kThreadedMinimumGlyphs = 10000;
  // Drops the renders not delivered yet (the view moved far away: the cells
  // that show now ask again).
  void CancelPendingRenders();
  // Cell images asked for and not in the cache yet.
  size_t PendingRenders() const { return fPending.size(); }
  // On the GUI thread, after rendered images reached the cache.
  std::function<void()> OnRendered;

private:
  struct TCacheKey {
    const TGlyphContainer* Glyph = nullptr;
    int32_t SampleCodePoint = -1;
    int32_t RowKind = 0;  // 0 glyph, 1 character, 2 + palette entry for a colour row
    int32_t State = 0;
    int32_t Width = 0, Height = 0;
    bool operator==(const TCacheKey&) const = default;
  };
  struct TCacheKeyHash {
    size_t operator()(const TCacheKey& k) const;
  };
  struct TCacheEntry {
    TCacheKey Key;
    QImage Image;
  };
  using TCacheList = std::list<TCacheEntry>;
  struct TGlyphRender;
  struct TRenderQueue;
  struct TPendingRender {
    uint64_t Id = 0;
    TAlphaColor Background = 0;
  };

  void RefreshSettings();
  TAlphaColor Style(TGlyphCellStyleColor aColor) const;
  void PaintGlyph(QPainter& aCanvas, QRect aRect, const TRow& aRow, int32_t aState);
  // What drawing the glyph's image needs, read from the model.
  TGlyphRender PrepareGlyph(double aScale, double aX0, double aY0, const TRow& aRow, int32_t aState);
  void RenderGlyph(QImage& aImage, double aScale, double aX0, double aY0, const TRow& aRow, int32_t aState);
  // Hands the image to a worker; false when it is to be drawn here.
  bool QueueRender(const TCacheKey& aKey, double aScale, double aX0, double aY0, const TRow& aRow,
                   int32_t aState);
  // Takes the images the workers rendered into the cache.
  void TakeRendered();
  bool Threaded() const;
  // The sample character's outline for a glyph without outlines and its
  // colour; false when there is none.
  bool SamplePath(const TRow& aRow, int32_t aState, const QSize& aSize, int32_t aBaseline, QPainterPath& aPath,
                  QColor& aColor);
  void PaintCaption(QPainter& aCanvas, const QRect& aRect, const TRow& aRow, int32_t aState);
  void PaintTagBar(QPainter& aCanvas, const QRect& aRect, const TRow& aRow);
  void PaintNote(QPainter& aCanvas, const QRect& aRect, const TRow& aRow);
  void PaintBorderAndFocus(QPainter& aCanvas, const TGlyphListViewPaintCell& aCell);
  QFont CaptionFont() const;
  bool ShowSamples() const;

  // Drops the cached images and the renders on their way of the glyphs
  // aAffected(glyph) names.
  template <class TAffected>
  void DropImagesOf(const TAffected& aAffected);
  const QImage* CacheFind(const TCacheKey& aKey);
  void CacheStore(const TCacheKey& aKey, const QImage& aImage);
  void CacheErase(TCacheList::iterator aIt);
  void Trim();

  IGlyphListViewPaintHost& fHost;
  TGlyphListViewPaintSettings fSettings;
  std::array<int32_t, 4> fAppValues{};  // the program settings the images depend on
  bool fFirstPaint = true;
  bool fSettingsRead = false;
  int32_t fUnitsPerEm = 1000;
  TOpenContours fOpenContours = TOpenContours::ocClose;
  std::string fSampleFont;
  TFontCharacterMappings fFontCharacterMappings;
  bool fSampleMapped = false;
  QRawFont fSampleRawFont;
  QImage fPaintBitmap;
  int32_t fCaptionHeight = 0;

  bool fCacheEnabled = true;
  size_t fCacheLimit = kDefaultCacheLimit;
  size_t fCacheBytes = 0;
  TCacheList fCacheList;  // most recent first
  std::unordered_map<TCacheKey, TCacheList::iterator, TCacheKeyHash> fCacheIndex;
  std::unordered_set<const TGlyphContainer*> fFailed;  // reported, not retried until changed

  int32_t fThreadedMinimumGlyphs = -1;
  std::unordered_map<TCacheKey, TPendingRender, TCacheKeyHash> fPending;
  uint64_t fNextRender = 1;
  std::shared_ptr<TRenderQueue> fQueue;  // shared with the renders running
  std::unique_ptr<QObject> fReceiver;    // GUI-thread end of the renders' reports
  std::unique_ptr<TBackgroundTasks> fRenders;
};

// The painter installed in a glyph list (the list's cell painter): reads
// the list's display values, draws its cells and follows its reports.
class TGlyphListCellPainter final : public IGlyphListCellPainter, private IGlyphListViewPaintHost {
public:
  // aSettings: the program settings (not owned; null: the defaults).
  TGlyphListCellPainter(TGlyphListView& aList, const TAppSettings* aSettings);
  ~TGlyphListCellPainter() override;
  TGlyphListViewPainter& Painter() { return fPainter; }

  int CaptionHeight(TGlyphListView& aList) override;
  void DropCaptionHeight() override { fPainter.InvalidateCaptionHeight(); }
  void MarkTextHeightDirty() override { fPainter.InvalidateCaptionHeight(); }
  void SettingsChanged() override;
  void GlyphsChanged(const TGlyphListEx& aGlyphs) override;
  void PaintCell(QPainter& aPainter, const QRect& aRect, const TRow& aRow, const TGlyphCellState& aState,
                 TGlyphListView& aList) override;

private:
  void GetPaintSettings(TGlyphListViewPaintSettings& aSettings) override;

  TGlyphListView& fList;
  const TAppSettings* fSettings;
  TGlyphListViewPainter fPainter;
  QMetaObject::Connection fScrolled;
  int fScrolledFrom = 0;
};

// ---- caption texts

// The caption of a row for a caption type (the list's text while its
// automatic caption is off); aSymbol: the font is a symbol font.
std::string GlyphCaptionText(const TAbstractRowData& aRow, TGlyphCaptionType aType, bool aSymbol);
// The list's caption of a cell (GetItemCaption): with automatic captions
// what the list is grouped by (code points, or the metric as an integer) or,
// not grouped, sorted by; otherwise GlyphCaptionText of the caption type.
std::string GetItemCaption(const TGlyphListView& aList, const TRow& aRow);
// The caption strip's text: aText (or "<empty>" when the getter is unset)
// with the export marks in front.
std::string GlyphCaptionWithExportMarks(const std::string& aText, TGlyphExportOptions aOptions);

}  // namespace vc
