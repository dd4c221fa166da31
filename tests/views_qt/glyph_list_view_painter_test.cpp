#include <QPainter>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <map>
#include <sstream>

#include "fontdata/glyph_tags.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/utils_exceptionhandler.h"
#include "support/temp_folder.h"
#include "runtime/application_settings.h"
#include "support/oracle.h"
#include "views/resultset.h"
#include "views_qt/views_qt_test_support.h"

namespace vc::testing {
namespace {

constexpr int kCellW = 84, kCellH = 94;

class CellPainter : public ::testing::Test {
protected:
  void SetUp() override { Use(SharedFont(kDejaVuSans)); }
  void Use(TFontContainer& aFont) {
    fFont = &aFont;
    fHost.Settings.FontContainer = fFont;
    fHost.Settings.Layer = fFont->LayerInstance().Layer();
    fHost.Settings.Settings = &fApp;
    fHost.Settings.ListFont = QFont("DejaVu Sans");
    fHost.Settings.ListFont.setPixelSize(12);
    fPainter = std::make_unique<TGlyphListViewPainter>(fHost);
    fPainter->OnGetText = [](const TRow& aRow) { return aRow.Name(); };
    fPainter->SetSampleFont("DejaVu Sans");
  }
  // A row of the glyph in a set of the fixture.
  TRow* Row(TGlyphContainer* aGlyph) { return fRows.AddGlyphRow(aGlyph); }
  // One cell painted alone into an image of the cell's size (white first).
  QImage Cell(const TRow* aRow, int aState = 0, bool aFocused = false, int aW = kCellW, int aH = kCellH) {
    QImage image(aW, aH + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    TGlyphListViewPaintCell cell;
    cell.Row = aRow;
    cell.Rect = QRect(0, 0, aW, aH);
    cell.State = aState;
    cell.Focused = aFocused;
    cell.FirstColumn = true;
    fPainter->PaintCell(p, cell);
    return image;
  }
  void Changed() { fPainter->BeginUpdate(); }

  TFontContainer* fFont = nullptr;
  TAppSettings fApp;
  TestPaintHost fHost;
  std::unique_ptr<TGlyphListViewPainter> fPainter;
  TResultSet fRows{true};
};

// Pixels of the rectangle with this colour (unpremultiplied ARGB).
// Each of the colour's channels within aTolerance of the expected one.
bool Near(uint32_t aColor, uint32_t aExpected, int aTolerance = 4) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(static_cast<int>((aColor >> shift) & 0xFF) - static_cast<int>((aExpected >> shift) & 0xFF)) >
        aTolerance)
      return false;
  return true;
}

[[maybe_unused]] int CountColor(const QImage& aImage, const QRect& aRect, uint32_t aColor) {
  int n = 0;
  for (int y = aRect.top(); y <= aRect.bottom(); ++y)
    for (int x = aRect.left(); x <= aRect.right(); ++x) n += PixelAt(aImage, x, y) == aColor;
  return n;
}

// Pixels of the rectangle whose grey level is below aLevel.
[[maybe_unused]] int CountDarker(const QImage& aImage, const QRect& aRect, int aLevel) {
  int n = 0;
  for (int y = aRect.top(); y <= aRect.bottom(); ++y)
    for (int x = aRect.left(); x <= aRect.right(); ++x) n += qGray(aImage.pixel(x, y)) < aLevel;
  return n;
}

// The box of pixels darker than mid grey in the rectangle; empty when none.
[[maybe_unused]] QRect InkBox(const QImage& aImage, const QRect& aRect) {
  int l = INT32_MAX, t = INT32_MAX, r = -1, b = -1;
  for (int y = aRect.top(); y <= aRect.bottom(); ++y)
    for (int x = aRect.left(); x <= aRect.right(); ++x)
      if (qGray(aImage.pixel(x, y)) < 128) {
        l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
      }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

TEST_F(CellPainter, CaptionTextsAndExportMarks) {
  TGlyphContainer* a = GlyphNamed(*fFont, "A");
  TRow* row = Row(a);
  struct Case {
    TGlyphCaptionType Type;
    std::string Text;
  };
  const std::string index = "#" + std::to_string(a->GlyphIndex());
  for (const Case& c : {Case{TGlyphCaptionType::gctGlyphName, "A"}, Case{TGlyphCaptionType::gctGlyphIndex, index},
                        Case{TGlyphCaptionType::gctCodePoint, row->RowData()->CodePointsAsString()},
                        Case{TGlyphCaptionType::gctUnicodeName, "Latin capital letter A"},
                        Case{TGlyphCaptionType::gctCharacter, "A"}}) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    EXPECT_EQ(GlyphCaptionText(*row->RowData(), c.Type, false), c.Text);
  }
  // A glyph outside any font has index -1: "#" alone.
  TGlyphContainer loose(fFont, true);
  TRowGlyphData looseRow(&loose);
  EXPECT_EQ(GlyphCaptionText(looseRow, TGlyphCaptionType::gctGlyphIndex, false), "#");

  using O = TGlyphExportOption;
  struct Marks {
    TGlyphExportOptions Options;
    std::string Text;
  };
  for (const Marks& m : {Marks{{O::eoAll}, "A"}, Marks{{O::eoAll, O::eoNone}, "A"},
                         Marks{{O::eoDesktop, O::eoWeb}, "(w) (d) A"}, Marks{{O::eoNone}, "(x) A"},
                         Marks{{O::eoNone, O::eoDesktop, O::eoWeb}, "(x) (w) (d) A"}}) {
    SCOPED_TRACE(m.Text);
    EXPECT_EQ(GlyphCaptionWithExportMarks("A", m.Options), m.Text);
  }
}

TEST_F(CellPainter, LooksRight) {
  const char* names[] = {"A", "g", "Aacute", "space", "uni0416"};
  QImage strip(kCellW * 5, (kCellH + 1) * 3, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::white);
  QPainter p(&strip);
  for (int state = 0; state < 3; ++state)
    for (int i = 0; i < 5; ++i) {
      TGlyphListViewPaintCell cell;
      cell.Row = Row(GlyphNamed(*fFont, names[i]));
      cell.Rect = QRect(i * kCellW, state * (kCellH + 1), kCellW, kCellH);
      cell.State = state;
      cell.Focused = i == 2;
      cell.FirstColumn = i == 0;
      fPainter->PaintCell(p, cell);
    }
  p.end();
  SaveImage(strip, "vc_cells.png");
}

}  // namespace
}  // namespace vc::testing

namespace vc::testing {
namespace {

TEST_F(CellPainter, BackgroundAndGlyphColoursByState) {
  TRow* row = Row(GlyphNamed(*fFont, "H"));
  const int top = fPainter->CaptionHeight();
  struct Case {
    bool System, ForceLight;
    int State;
    uint32_t Background, Fill;
  };
  const Case cases[] = {
      {true, false, 0, 0xFFFFFFFF, 0xFF000000}, {true, false, 1, 0xFFD1E5FC, 0xFF000000},
      {true, false, 2, 0xFFBFCDDB, 0xFF000000}, {false, false, 1, 0xFF0078D7, 0xFFFFFFFF},
      {false, true, 0, 0xFFFFFFFF, 0xFF000000}, {false, true, 1, 0xFF4C63B1, 0xFFFFFFFF},
      {false, true, 2, 0xFFBDDEFA, 0xFF1A1838}, {true, true, 1, 0xFFD1E5FC, 0xFF000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.System << c.ForceLight << c.State);
    fHost.Settings.SystemStyle = c.System;
    fApp.ForceLightGlyphBackground = c.ForceLight;
    Changed();
    const QImage image = Cell(row, c.State);
    EXPECT_EQ(PixelAt(image, kCellW / 2, top + 6), c.Background);
    // The stems of "H" in the glyph colour.
    EXPECT_GT(CountColor(image, QRect(0, top, kCellW, kCellH - top), c.Fill), 150);
  }
}

TEST_F(CellPainter, CaptionTagBarNoteAndBorder) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVuSans);
  Use(*font);
  TGlyphContainer* h = GlyphNamed(*font, "H");
  const int ch = fPainter->CaptionHeight();
  EXPECT_GT(ch, 10);
  {
    const QImage image = Cell(Row(h));
    // The caption strip's gradient ends in 0xFFC0A8 (interface colour) at
    // its bottom; the border line under it and around the cell is 0x999999.
    EXPECT_TRUE(Near(PixelAt(image, 3, ch - 1), 0xFFA8C0FFu)) << std::hex << PixelAt(image, 3, ch - 1);
    EXPECT_EQ(PixelAt(image, 10, ch), 0xFF999999u);
    EXPECT_EQ(PixelAt(image, kCellW - 1, 40), 0xFF999999u);
    EXPECT_EQ(PixelAt(image, 0, 40), 0xFF999999u);
    EXPECT_EQ(PixelAt(image, 40, kCellH), 0xFF999999u);
  }
  {
    // An undefined character's strip is 0x5866DD (interface colour).
    TResultSet set(true);
    font->AddCharacter(0x0378, h->GlyphIndex());
    TCharacterContainer* undefined = font->CharacterByCodepoint(0x0378);
    ASSERT_NE(undefined, nullptr);
    const QImage image = Cell(set.AddCharacterRow(undefined));
    EXPECT_TRUE(Near(PixelAt(image, 3, ch - 1), 0xFFDD6658u)) << std::hex << PixelAt(image, 3, ch - 1);
  }
  h->EditTagObject().SetTagColor(0xFF00A000);
  fApp.GlyphFillApplyAll = false;
  for (bool captions : {true, false}) {
    SCOPED_TRACE(captions);
    fHost.Settings.CaptionsVisible = captions;
    Changed();
    const QImage image = Cell(Row(h));
    // The tag bar lies one caption height below the top either way, in the
    // tag colour at its bottom row (3 pixels at 96 PPI: rows ch+1 .. ch+2).
    EXPECT_TRUE(Near(PixelAt(image, 20, ch + 2), 0xFF00A000u)) << std::hex << PixelAt(image, 20, ch + 2);
    EXPECT_FALSE(Near(PixelAt(image, 20, ch + 4), 0xFF00A000u, 40));
  }
  fHost.Settings.CaptionsVisible = true;
  h->SetGlyphNote("note");
  Changed();
  fPainter->InvalidateAll();
  const QImage image = Cell(Row(h));
  // The note strip at the bottom in the active-caption colour (0x99B4D1 in
  // the light theme), with text.
  EXPECT_GT(CountColor(image, QRect(0, kCellH - ch, kCellW, ch), 0xFF99B4D1), kCellW * ch / 2);
  SaveImage(image, "vc_cell_note.png");
}

TEST_F(CellPainter, GlyphCloseToItsBackgroundGetsAnOutline) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVuSans);
  Use(*font);
  // A glyph drawn in white on white (distance 0) gets a black outline.
  fHost.Settings.SystemStyle = false;
  fHost.Settings.Palette.setColor(QPalette::Active, QPalette::Text, Qt::white);
  Changed();
  TRow* row = Row(GlyphNamed(*font, "H"));
  const QImage outlined = Cell(row);
  EXPECT_GT(CountDarker(outlined, QRect(0, 20, kCellW, kCellH - 20), 160), 40);
  // Without the outline rule (black on white) no stroke is needed.
  fHost.Settings.Palette.setColor(QPalette::Active, QPalette::Base, QColor(0x30, 0x30, 0x30));
  Changed();
  const QImage dark = Cell(row);
  EXPECT_EQ(PixelAt(dark, kCellW / 2, 30), 0xFF303030u);
  // Light grey text on dark grey: distance above 50, no outline: only grey and white.
  EXPECT_EQ(CountDarker(dark, QRect(0, 20, kCellW, kCellH - 20), 0x20), 0);
}

TEST_F(CellPainter, PlacementFollowsTheGlyfBoxes) {
  const TOracleResult boxes =
      RunOracleCached(VC_SOURCE_DIR "/tests/views_qt/oracle/glyf_boxes.py", {kDejaVuSans, "50"});
  ASSERT_EQ(boxes.Status, 0) << boxes.Output;
  const std::vector<std::string> lines = boxes.Lines();
  ASSERT_EQ(lines.size(), 51u);
  double upem = 0;
  std::istringstream(lines[0].substr(5)) >> upem;
  fHost.Settings.CaptionsVisible = false;
  Changed();
  const int h = 120, w = 110;
  const double scale = 0.65 * h / upem;
  const double y0 = std::nearbyint(h * 0.7);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string name;
    double xMin, yMin, xMax, yMax;
    in >> name >> xMin >> yMin >> xMax >> yMax;
    SCOPED_TRACE(name);
    const QImage image = Cell(Row(GlyphNamed(*fFont, name)), 0, false, w, h);
    const QRect ink = InkBox(image, QRect(1, 1, w - 2, h - 2));
    ASSERT_FALSE(ink.isEmpty());
    const double width = (xMax - xMin) * scale;
    EXPECT_NEAR(ink.left(), w / 2 - width / 2, 1.5);
    EXPECT_NEAR(ink.right() + 1, w / 2 + width / 2, 1.5);
    EXPECT_NEAR(ink.top(), y0 - yMax * scale, 1.5);
    EXPECT_NEAR(ink.bottom() + 1, y0 - yMin * scale, 1.5);
  }
}

TEST_F(CellPainter, SamplesForGlyphsWithoutOutlines) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVuSans);
  Use(*font);
  // Two empty glyphs: one for U+0416 (in DejaVu Sans), one for U+E000 (not).
  font->BeginUpdate();
  TGlyphContainer* zhe = font->AddGlyph();
  zhe->SetName("zhe.empty");
  TGlyphContainer* pua = font->AddGlyph();
  pua->SetName("pua.empty");
  TGlyphContainer* question = font->AddGlyph();
  question->SetName("question.empty");
  font->EndUpdate(false);
  TResultSet set(true);
  auto cell = [&](TGlyphContainer* aGlyph, int32_t aCodePoint) {
    TCharacterContainer* c = font->CharacterByCodepoint(aCodePoint);
    if (!c || c->Glyph() != aGlyph) {
      if (c) font->RemoveCharacter(c);
      font->AddCharacter(aCodePoint, aGlyph->GlyphIndex());
      c = font->CharacterByCodepoint(aCodePoint);
    }
    return Cell(set.AddCharacterRow(c));
  };
  const int ch = fPainter->CaptionHeight();
  const QRect area(1, ch + 4, kCellW - 2, kCellH - ch - 5);
  const QImage zheImage = cell(zhe, 0x0416);
  EXPECT_GT(CountColor(zheImage, area, 0xFFD8D8D8), 30);
  const QImage puaImage = cell(pua, 0xE000);
  const QImage questionImage = cell(question, 0x3F);
  EXPECT_GT(CountColor(puaImage, area, 0xFFD8D8D8), 10);
  EXPECT_EQ(puaImage.copy(area), questionImage.copy(area));
  // Selected: 0xC0C0C0.
  EXPECT_GT(CountColor(Cell(set.AddCharacterRow(font->CharacterByCodepoint(0x0416)), 1), area, 0xFFC0C0C0), 30);
  // Samples off, or a symbol font: nothing but background.
  fHost.Settings.ShowSamples = false;
  Changed();
  EXPECT_EQ(CountColor(cell(zhe, 0x0416), area, 0xFFD8D8D8), 0);
  fHost.Settings.ShowSamples = true;
  font->SetIsSymbol(true);
  Changed();
  fPainter->InvalidateAll();
  EXPECT_EQ(CountColor(Cell(Row(zhe)), area, 0xFFD8D8D8), 0);
}

}  // namespace
}  // namespace vc::testing

namespace vc::testing {
namespace {

// A page of cells painted with and without the cache gives the same pixels.
class CellCache : public CellPainter {
protected:
  // Cells aFirst .. aFirst + aCount - 1 of the rows, 5 per line.
  QImage Page(const std::vector<TRow*>& aRows, size_t aFirst, size_t aCount, int aSelected = -1) {
    QImage image(kCellW * 5, (kCellH + 1) * static_cast<int>((aCount + 4) / 5), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    for (size_t i = 0; i < aCount && aFirst + i < aRows.size(); ++i) {
      TGlyphListViewPaintCell cell;
      cell.Row = aRows[aFirst + i];
      const int column = static_cast<int>(i % 5), line = static_cast<int>(i / 5);
      cell.Rect = QRect(column * kCellW, line * (kCellH + 1), kCellW, kCellH);
      cell.State = static_cast<int>(aFirst + i) == aSelected ? 1 : 0;
      cell.FirstColumn = column == 0;
      fPainter->PaintCell(p, cell);
    }
    return image;
  }
  // The page drawn cached (twice: the second from the cache) equals the page
  // drawn by a painter without a cache.
  void ExpectSameAsUncached(const std::vector<TRow*>& aRows, size_t aFirst, size_t aCount, int aSelected = -1) {
    const QImage cached = Page(aRows, aFirst, aCount, aSelected);
    const QImage again = Page(aRows, aFirst, aCount, aSelected);
    auto plain = std::make_unique<TGlyphListViewPainter>(fHost);
    plain->OnGetText = fPainter->OnGetText;
    plain->SetSampleFont("DejaVu Sans");
    plain->SetCacheEnabled(false);
    std::swap(fPainter, plain);
    const QImage fresh = Page(aRows, aFirst, aCount, aSelected);
    std::swap(fPainter, plain);
    EXPECT_TRUE(cached == fresh);
    EXPECT_TRUE(again == fresh);
  }
};

TEST_F(CellCache, SamePixelsAcrossScrollsAndEdits) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVuSans);
  Use(*font);
  std::vector<TRow*> rows;
  for (int32_t i = 0; i < 200; ++i) rows.push_back(Row(font->Items(i)));
  // A scroll by a line and by a page, the selection moving.
  ExpectSameAsUncached(rows, 0, 40, 3);
  ExpectSameAsUncached(rows, 5, 40, 4);
  ExpectSameAsUncached(rows, 45, 40, 50);
  EXPECT_GT(fPainter->CacheCount(), 80u);

  // An edit of a component glyph: the font reports the composite with it.
  TGlyphContainer* a = GlyphNamed(*font, "A");
  TGlyphContainer* aacute = GlyphNamed(*font, "Aacute");
  std::vector<TRow*> edited = {Row(a), Row(aacute)};
  ExpectSameAsUncached(edited, 0, 2);
  font->BeginUpdate();
  a->MainOutline()->Elements().Clear();
  font->EndUpdate(false);
  fPainter->InvalidateGlyphs({a, aacute});
  ExpectSameAsUncached(edited, 0, 2);

  // A colour glyph whose layer glyph changes is dropped too, though only the
  // layer glyph is reported.
  TGlyphContainer* o = GlyphNamed(*font, "O");
  TGlyphContainer* x = GlyphNamed(*font, "x");
  font->BeginUpdate();
  font->InitPalette();
  font->AddColorLayer(o->GlyphIndex(), x->GlyphIndex(), 0);
  font->EndUpdate(false);
  fHost.Settings.GlyphDrawMode = TGlyphDrawMode::gdmColorIfAvailable;
  Changed();
  std::vector<TRow*> colour = {Row(o), Row(x)};
  ExpectSameAsUncached(colour, 0, 2);
  const size_t before = fPainter->CacheCount();
  font->BeginUpdate();
  x->MainOutline()->Elements().Clear();
  font->EndUpdate(false);
  fPainter->InvalidateGlyphs({x});
  EXPECT_EQ(fPainter->CacheCount(), before - 2);
  ExpectSameAsUncached(colour, 0, 2);

  // A palette switch drops everything.
  font->BeginUpdate();
  font->InsertPalette(1).Add(0xFF00FF00);
  font->EndUpdate(false);
  fHost.Settings.PaletteIndex = 1;
  Changed();
  ExpectSameAsUncached(colour, 0, 2);
}

// The cells of a large font rendered on worker threads: first their
// background, then, once the images came back to the GUI thread, the pixels
// the painter draws itself.
class ThreadedCells : public CellCache {
protected:
  // Waits (handing out the GUI thread's events) until no render is pending.
  bool Rendered() {
    for (int i = 0; i < 4000 && fPainter->PendingRenders() > 0; ++i) QTest::qWait(5);
    return fPainter->PendingRenders() == 0;
  }
  // The page painted here, by a painter of its own without threads.
  QImage PaintedHere(const std::vector<TRow*>& aRows, int aSelected = -1) {
    auto plain = std::make_unique<TGlyphListViewPainter>(fHost);
    plain->OnGetText = fPainter->OnGetText;
    plain->SetSampleFont("DejaVu Sans");
    std::swap(fPainter, plain);
    const QImage page = Page(aRows, 0, aRows.size(), aSelected);
    std::swap(fPainter, plain);
    return page;
  }
  static int Differences(const QImage& aA, const QImage& aB) {
    if (aA.size() != aB.size()) return -1;
    int n = 0;
    for (int y = 0; y < aA.height(); ++y)
      for (int x = 0; x < aA.width(); ++x) n += aA.pixel(x, y) != aB.pixel(x, y);
    return n;
  }
};

TEST_F(ThreadedCells, ShowTheirBackgroundThenThePixelsPaintedHere) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVuSans);
  Use(*font);
  // A plain glyph, composites, a glyph without outlines (the sample font's
  // character), a tagged one, a selected one.
  std::vector<TRow*> rows;
  for (const char* name : {"A", "g", "Aacute", "uni0416", "ampersand", "space", "Q", "adieresis", "uni04D0", "B"})
    rows.push_back(Row(GlyphNamed(*font, name)));
  font->BeginUpdate();
  TGlyphContainer* empty = font->AddGlyph();
  empty->SetName("zhe.empty");
  font->AddCharacter(0x0436, empty->GlyphIndex());
  GlyphNamed(*font, "Q")->EditTagObject().SetTagColor(0xFFC08040);
  font->EndUpdate(false);
  rows.push_back(Row(empty));
  const QImage here = PaintedHere(rows, 2);

  fPainter->SetThreadedRendering(0);
  int reports = 0;
  fPainter->OnRendered = [&] { ++reports; };
  const QImage waiting = Page(rows, 0, rows.size(), 2);
  SaveImage(waiting, "vc_cells_threaded_waiting.png");
  // Nothing of a glyph yet: each glyph area is its background.
  EXPECT_GE(fPainter->PendingRenders(), rows.size() - 1);
  EXPECT_EQ(fPainter->CacheCount(), rows.size() - fPainter->PendingRenders());
  EXPECT_EQ(InkBox(waiting, QRect(1, 20, kCellW - 2, kCellH - 30)), QRect());
  EXPECT_NE(InkBox(here, QRect(1, 20, kCellW - 2, kCellH - 30)), QRect());
  // Painting again before the images came asks for nothing more.
  const size_t pending = fPainter->PendingRenders();
  Page(rows, 0, rows.size(), 2);
  EXPECT_EQ(fPainter->PendingRenders(), pending);

  ASSERT_TRUE(Rendered());
  EXPECT_GE(reports, 1);
  EXPECT_EQ(fPainter->CacheCount(), rows.size());
  const QImage threaded = Page(rows, 0, rows.size(), 2);
  SaveImage(threaded, "vc_cells_threaded.png");
  SaveImage(here, "vc_cells_here.png");
  EXPECT_EQ(Differences(threaded, here), 0);
}

TEST_F(ThreadedCells, AnEditRendersItsGlyphsAgainAndDropsTheirRendersOnTheWay) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVuSans);
  Use(*font);
  fPainter->SetThreadedRendering(0);
  TGlyphContainer* a = GlyphNamed(*font, "A");
  TGlyphContainer* aacute = GlyphNamed(*font, "Aacute");
  std::vector<TRow*> rows;
  for (const char* name : {"A", "Aacute", "B", "C", "D"}) rows.push_back(Row(GlyphNamed(*font, name)));
  Page(rows, 0, rows.size());
  ASSERT_TRUE(Rendered());
  ASSERT_EQ(Differences(Page(rows, 0, rows.size()), PaintedHere(rows)), 0);

  // The edit reports A and the composite placing it: their two images go,
  // the other three stay and are drawn from the cache at once.
  font->BeginUpdate();
  a->MainOutline()->Elements().Clear();
  font->EndUpdate(false);
  fPainter->InvalidateGlyphs({a, aacute});
  EXPECT_EQ(fPainter->CacheCount(), 3u);
  const QImage waiting = Page(rows, 0, rows.size());
  EXPECT_EQ(fPainter->PendingRenders(), 2u);
  const QImage edited = PaintedHere(rows);
  // B, C and D (the second line's and the last three cells) are final.
  for (int column = 2; column < 5; ++column) {
    const QRect cell(column * kCellW, 0, kCellW, kCellH);
    EXPECT_TRUE(waiting.copy(cell) == edited.copy(cell)) << column;
  }
  ASSERT_TRUE(Rendered());
  EXPECT_EQ(Differences(Page(rows, 0, rows.size()), edited), 0);

  // A render asked for before an edit is not taken when it comes after it:
  // the cell is asked for again and shows the glyph as it is now.
  TGlyphContainer* b = GlyphNamed(*font, "B");
  fPainter->InvalidateGlyphs({b});
  Page(rows, 0, rows.size());
  ASSERT_EQ(fPainter->PendingRenders(), 1u);
  font->BeginUpdate();
  b->MainOutline()->Elements().Clear();
  font->EndUpdate(false);
  fPainter->InvalidateGlyphs({b});
  EXPECT_EQ(fPainter->PendingRenders(), 0u);
  QTest::qWait(200);  // the old render arrives and is dropped
  EXPECT_EQ(fPainter->CacheCount(), 4u);
  Page(rows, 0, rows.size());
  ASSERT_TRUE(Rendered());
  SaveImage(Page(rows, 0, rows.size()), "vc_cells_threaded_edited.png");
  EXPECT_EQ(Differences(Page(rows, 0, rows.size()), PaintedHere(rows)), 0);

  // Cancelled (the view scrolled far), nothing comes; a change of the
  // display values cancels too.
  fPainter->InvalidateAll();
  Page(rows, 0, rows.size());
  EXPECT_EQ(fPainter->PendingRenders(), 5u);
  fPainter->CancelPendingRenders();
  QTest::qWait(200);
  EXPECT_EQ(fPainter->CacheCount(), 0u);
  Page(rows, 0, rows.size());
  fHost.Settings.FilledOutlines = false;
  Changed();
  Page(rows, 0, 1);
  EXPECT_EQ(fPainter->PendingRenders(), 1u);
  ASSERT_TRUE(Rendered());
  EXPECT_EQ(fPainter->CacheCount(), 1u);
}

TEST_F(CellCache, CharacterRowsOfOneEmptyGlyph) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVuSans);
  Use(*font);
  font->BeginUpdate();
  TGlyphContainer* empty = font->AddGlyph();
  empty->SetName("two.codes");
  font->AddCharacter(0x0416, empty->GlyphIndex());
  font->AddCharacter(0x0417, empty->GlyphIndex());
  font->EndUpdate(false);
  TResultSet set(true);
  std::vector<TRow*> rows = {set.AddCharacterRow(font->CharacterByCodepoint(0x0416)),
                             set.AddCharacterRow(font->CharacterByCodepoint(0x0417))};
  ExpectSameAsUncached(rows, 0, 2);
  // Two samples, two images.
  EXPECT_EQ(fPainter->CacheCount(), 2u);
  EXPECT_FALSE(Cell(rows[0]) == Cell(rows[1]));
}

TEST_F(CellCache, TheBoundHolds) {
  Use(SharedFont(kNotoSansCJK));
  const size_t limit = 2u << 20;
  fPainter->SetCacheLimit(limit);
  std::vector<TRow*> rows;
  for (int32_t i = 0; i < 600; ++i) rows.push_back(Row(fFont->Items(i * (fFont->Count() / 600))));
  size_t most = 0;
  for (size_t first = 0; first < rows.size(); first += 40) {
    Page(rows, first, 40);
    most = std::max(most, fPainter->CacheBytes());
  }
  EXPECT_LE(most, limit);
  EXPECT_GT(most, limit - 40 * kCellW * kCellH * 4);
  // The most recent images stay.
  const size_t count = fPainter->CacheCount();
  Page(rows, rows.size() - 20, 20);
  EXPECT_EQ(fPainter->CacheCount(), count);
}

TEST_F(CellPainter, AFontBeingChangedShowsBordersOnly) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVuSans);
  Use(*font);
  TRow* row = Row(GlyphNamed(*font, "H"));
  font->BeginMutation();
  const QImage image = Cell(row);
  font->EndMutation();
  EXPECT_EQ(PixelAt(image, kCellW / 2, 50), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(image, 0, 50), 0xFF999999u);
  EXPECT_NE(InkBox(Cell(row), QRect(1, 20, kCellW - 2, kCellH - 21)), QRect());
}

// A glyph whose drawing fails (a path decoration with no decomposer to
// place it) is reported once however often it is painted, keeps its
// border, and leaves the other cells alone; once it changes it is tried,
// and reported, again.
TEST_F(CellPainter, AFailingGlyphIsReportedOnceAndKeepsItsBorder) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVuSans);
  Use(*font);
  // The program's decomposer is taken away for this case.
  TFailingDecorationsScope noDecomposer;
  const auto reported = [&] { return noDecomposer.Reports(); };
  TGlyphContainer* h = GlyphNamed(*font, "H");
  TGlyphLayerMaster& layer = *h->Layers()->DefaultMaster();
  TOutlinePath* path = nullptr;
  ASSERT_TRUE(layer.Outline().Elements().ElementAsPath(0, path));
  TPathDecoration* decoration = layer.EditPathDecorations().Add();
  decoration->DecorationType = TPathDecorationType::pdCorner;
  decoration->Glyph = GlyphNamed(*font, "I");
  decoration->SetGlyphName("I");
  decoration->NodeId = path->Contour()[0]->NodeId();
  TRow* failing = Row(h);
  TRow* plain = Row(GlyphNamed(*font, "O"));

  const QImage first = Cell(failing);
  const QImage second = Cell(failing);
  SaveImage(first, "vc_cell_failed.png");
  EXPECT_EQ(reported(), 1);
  // Border and focus stay, the glyph area stays empty.
  EXPECT_EQ(PixelAt(first, 0, 50), 0xFF999999u);
  EXPECT_EQ(PixelAt(first, kCellW - 1, 50), 0xFF999999u);
  EXPECT_EQ(InkBox(first, QRect(1, 20, kCellW - 2, kCellH - 21)), QRect());
  EXPECT_EQ(first, second);
  EXPECT_NE(InkBox(Cell(plain), QRect(1, 20, kCellW - 2, kCellH - 21)), QRect());
  EXPECT_EQ(reported(), 1);
  // Changed, it is drawn again: still failing, a second report; without the
  // decoration it draws.
  fPainter->InvalidateGlyphs({h});
  Cell(failing);
  EXPECT_EQ(reported(), 2);
  layer.EditPathDecorations().Clear();
  fPainter->InvalidateGlyphs({h});
  EXPECT_NE(InkBox(Cell(failing), QRect(1, 20, kCellW - 2, kCellH - 21)), QRect());
  EXPECT_EQ(reported(), 2);
}

}  // namespace
}  // namespace vc::testing
