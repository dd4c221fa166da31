/*
 * Prints glyphs of a font as a grid of labelled cells from a worker thread. The layout function is
 * run once to count the pages and again with a callback that starts pages, draws headers and
 * cells, and reports progress to the main thread. The header leaves its small font set on the
 * painter, and the cells that follow use it for their labels. A stop request is checked before
 * each cell and again after the last; a stopped job and an exception during the layout both go
 * through the same abort routine.
 */
#include "dialogs/qt/print_overview_thread.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QRect>

#include <memory>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "outline/qt/direct_drawing.h"
#include "platform/file_io.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_format.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// The length is passed explicitly, so the text is not cut at an embedded zero byte.
QString Q(const std::string& aText) { return QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size())); }

QFont LabelFont(int aPointSize) {
  QFont font(QStringLiteral("Times New Roman"), aPointSize);
  // Steers Qt to another serif face where the named family is not installed.
  font.setStyleHint(QFont::Serif);
  return font;
}

// Windows-style rectangles: right and bottom are one past the last pixel.
struct TBox {
  int32_t Left, Top, Right, Bottom;
  // Example: {0, 0, 100, 80} shrunk by 4 is {4, 4, 96, 76}, so width and height each lose 8.
  TBox Shrunk(int32_t aBy) const { return {Left + aBy, Top + aBy, Right - aBy, Bottom - aBy}; }
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  QRect Rect() const { return QRect(Left, Top, Width(), Height()); }
};

// Draws four filled strips one pixel thick, all inside the box; the last column is Right - 1
// because Right is already outside.
void FrameBox(QPainter& aPainter, const TBox& aBox) {
  aPainter.fillRect(QRect(aBox.Left, aBox.Top, aBox.Width(), 1), Qt::black);
  aPainter.fillRect(QRect(aBox.Left, aBox.Bottom - 1, aBox.Width(), 1), Qt::black);
  aPainter.fillRect(QRect(aBox.Left, aBox.Top, 1, aBox.Height()), Qt::black);
  aPainter.fillRect(QRect(aBox.Right - 1, aBox.Top, 1, aBox.Height()), Qt::black);
}

}  // namespace

// The palette colour is read here, on the main thread, and kept, so the worker need not ask the
// application for it while drawing.
TPrintFontOverviewThread::TPrintFontOverviewThread(QPrinter& aPrinter, TFontContainer& aFont,
                                                   const TSelectedGlyphList& aSelection, std::string aFileName)
    : TProgressThreadEx("TPrintFontOverviewThread", true),
      fPrinter(aPrinter),
      fFont(aFont),
      fSelection(aSelection),
      fFileName(std::move(aFileName)),
      fButtonFace(QGuiApplication::palette().color(QPalette::Button)) {}

// Done in this destructor and not left to the base class, because DoWork uses members that are
// gone once this body has returned.
TPrintFontOverviewThread::~TPrintFontOverviewThread() { DestroyThread(); }

void TPrintFontOverviewThread::TerminatedSet() { Abort(); }

void TPrintFontOverviewThread::Report(int32_t aGlyph, int32_t aCount, int32_t aPage, bool aForce) {
  // Every cell would cost a round trip to the main thread; the labels need
  // a few updates a second, the first and the last.
  if (!aForce && aGlyph != aCount && !ProgressIntervalElapsed(50)) return;
  RestartProgressClock();
  // Copied on the worker's side, so the function run on the main thread carries its own value.
  const int32_t total = fTotalNumberOfPages;
  Synchronize(
      [this, aGlyph, aCount, aPage, total] {
        // Tested when the call runs, not when it is queued: a report still waiting when the user
        // cancels is dropped.
        if (OnOverviewProgress && !IsTerminated()) OnOverviewProgress(aGlyph, aCount, aPage, total);
      },
      "OverviewProgress");
}

void TPrintFontOverviewThread::DoWork() {
  // Sizes are taken from the printer at the start of the run, so its setup must be complete before
  // the worker starts.
  fGeometry = PrintOverviewGeometry(fPrinter.logicalDpiX(), GlyphWidth, GlyphHeight);
  const int32_t count = PrintOverviewOptions == 1 ? fSelection.Count() : fFont.Count();
  const int32_t pageWidth = fPrinter.width();
  const int32_t pageHeight = fPrinter.height();
  fTotalNumberOfPages = LayoutPrintOverview(fGeometry, pageWidth, pageHeight, count);
  // With no page to print, or a stop during the count, no job is started and JobStarted stays
  // false.
  if (fTotalNumberOfPages < 1 || Terminated()) return;
  PrintPages(count, pageWidth, pageHeight);
}

void TPrintFontOverviewThread::AbortJob(QPainter& aPainter) {
  const bool aborted = fPrinter.abort();
  // The painter is ended before the removal below, so nothing is still writing to the file.
  if (aPainter.isActive()) aPainter.end();
  // The PDF writer cannot abort: a cancelled or failed file is removed
  // instead of being left as a partial document.
  if (!aborted && fPrinter.outputFormat() == QPrinter::PdfFormat && !fPrinter.outputFileName().isEmpty())
    QFile::remove(fPrinter.outputFileName());
}

void TPrintFontOverviewThread::PrintPages(int32_t aCount, int32_t aPageWidth, int32_t aPageHeight) {
  // The name must be set before begin, which starts the job.
  fPrinter.setDocName(Q("Vellumcraft - " + platform::ExtractName(fFileName) + " (Overview)"));
  QPainter painter;
  if (!painter.begin(&fPrinter)) throw FontException("The printer could not be started.");
  fJobStarted = true;
  try {
    // Forced, so the window leaves its initial text at once, whatever the progress clock says.
    Report(0, aCount, 1, true);
    LayoutPrintOverview(fGeometry, aPageWidth, aPageHeight, aCount, [&](const TPrintOverviewCell& aCell) {
      // Returning false tells the layout to stop; the check after the loop then aborts the job.
      if (Terminated()) return false;
      if (aCell.NewPage) {
        // begin has already opened the first page, so cell 0 asks for none; otherwise the printout
        // would start with a blank sheet.
        if (aCell.Index > 0 && !fPrinter.newPage()) throw FontException("The printer could not start a new page.");
        DrawHeader(painter, aCount, aCell.Page);
      }
      // A cell index counts printed cells, not glyphs of the font. With glyphs 5 and 9 selected,
      // cell 1 shows glyph 9.
      const int32_t glyphIndex = PrintOverviewOptions == 1 ? fSelection.Items(aCell.Index) : aCell.Index;
      // A missing glyph leaves its cell blank but still counts as progress.
      if (const TGlyphContainer* glyph = fFont.Items(glyphIndex)) {
        try {
          DrawCell(painter, QRect(aCell.X, aCell.Y, fGeometry.CellWidth, fGeometry.CellHeight), *glyph);
        } catch (const std::exception& e) {
          TExceptionHandler::StoreException(SafeFormat("TPrintFontOverviewThread.DrawGrid1DrawCell: %s", {e.what()}));
        }
      }
      Report(aCell.Index + 1, aCount, aCell.Page, false);
      return true;
    });
  } catch (...) {
    // The job is ended while the painter still exists, then the exception goes on to the caller of
    // DoWork.
    AbortJob(painter);
    throw;
  }
  if (Terminated())
    AbortJob(painter);
  else if (!painter.end())
    throw FontException("The printer could not finish the document.");
}

void TPrintFontOverviewThread::DrawHeader(QPainter& aPainter, int32_t aCount, int32_t aPage) {
  aPainter.setBackgroundMode(Qt::OpaqueMode);
  aPainter.setBackground(Qt::white);
  aPainter.setPen(Qt::black);
  const QFont font = LabelFont(12);
  aPainter.setFont(font);
  const std::string text =
      PrintOverviewOptions == 1
          ? SafeFormat("Font filename: %s - %d out of %d glyphs - Page: %d/%d",
                       {fFileName, int64_t{aCount}, int64_t{fFont.Count()}, int64_t{aPage},
                        int64_t{fTotalNumberOfPages}})
          : SafeFormat("Font filename: %s - %d glyphs - Page: %d/%d",
                       {fFileName, int64_t{fFont.Count()}, int64_t{aPage}, int64_t{fTotalNumberOfPages}});
  // Measured for the printer, because the same point size covers more pixels there than on the
  // screen.
  const QFontMetrics metrics(font, &fPrinter);
  // drawText takes the baseline, so the ascent is added to put the top of the text at the header
  // position.
  aPainter.drawText(kPrintOverviewHeaderX, kPrintOverviewHeaderY + metrics.ascent(), Q(text));
  aPainter.setBackgroundMode(Qt::TransparentMode);
  // DrawCell reads this font back from the painter for its labels; leaving it out would print them
  // in the header size.
  aPainter.setFont(LabelFont(8));
}

void TPrintFontOverviewThread::DrawCell(QPainter& aPainter, const QRect& aCell, const TGlyphContainer& aGlyph) {
  const TBox cell{aCell.left(), aCell.top(), aCell.left() + aCell.width(), aCell.top() + aCell.height()};
  aPainter.fillRect(cell.Rect(), Qt::white);
  const TBox inner = cell.Shrunk(4);
  const TBox band{inner.Left, inner.Top, inner.Right, inner.Top + fGeometry.LabelHeight};
  // Starts one pixel above the band's end, so the two frames share a line instead of doubling it.
  const TBox glyphBox{inner.Left, band.Bottom - 1, inner.Right, inner.Bottom};

  aPainter.fillRect(band.Rect(), fButtonFace);
  FrameBox(aPainter, band);
  // Four nested one-pixel frames make a border of 4, which the area below leaves out. Example: a
  // cell 350 wide has an inner box of 342 and a drawing area of 334.
  for (int32_t i = 0; i < 4; ++i) FrameBox(aPainter, glyphBox.Shrunk(i));
  const TBox area = glyphBox.Shrunk(4);
  aPainter.fillRect(area.Rect(), Qt::white);

  // The label.
  const QFont font = aPainter.font();
  const QFontMetrics metrics(font, &fPrinter);
  // FitLabel keeps 21 pixels free: in a cell 350 wide a name of 328 fits, while one of 329 is
  // shortened.
  const std::string label = FitLabel(aGlyph.Name(), fGeometry.CellWidth, [&](const std::string& aText) {
    return metrics.horizontalAdvance(Q(aText));
  });
  const Qt::BGMode mode = aPainter.backgroundMode();
  aPainter.setBackgroundMode(Qt::TransparentMode);
  aPainter.setPen(Qt::black);
  aPainter.drawText(band.Left + 10, band.Top + 1 + metrics.ascent(), Q(label));
  aPainter.setBackgroundMode(mode);

  // The glyph.
  TGlyphLayers* layers = aGlyph.Layers();
  // From here on each early return leaves a framed, labelled cell with an empty area.
  if (!layers || area.Width() <= 0 || area.Height() <= 0) return;
  TBaseLayer* at = Layer ? Layer : fFont.FontMasters().DefaultMaster();
  // The layer pointer is taken from this instance, so the instance must live until the drawing is
  // done.
  const std::unique_ptr<TLayerInstance> instance = layers->InstanceNeededEx(at);
  TGlyphLayerNew* layer = instance ? instance->Layer() : nullptr;
  if (!layer || layer->Outline().Elements().Count() == 0) return;
  // At least 1, so that the division below cannot be by zero.
  const double unitsPerEm = std::max<int32_t>(fFont.GlobalMetrics().fUnitsPerEm, 1);
  // One em takes 65% of the area's height: 400 pixels and 1000 units per em give 0.26 pixels per
  // unit.
  const double scale = area.Height() * 0.65 / unitsPerEm;
  const TDoubleRect& ink = layer->Outline().BoundingBoxInk();
  const int32_t x0 = area.Left + area.Width() / 5;
  // Puts the start of the left side bearing, not the ink, one fifth into the area. With ink from
  // 80, a bearing of 50 and a scale of 0.26, the 30 units between them make 8 pixels, so the
  // origin lies 8 left of x0.
  const auto originX =
      static_cast<int32_t>(x0 - RoundToInt((std::min(ink.Left, ink.Right) - layer->Metrics().IntValueLSB()) * scale));
  // The baseline lies a quarter of the height above the bottom, leaving room for descenders.
  const auto originY = static_cast<int32_t>(area.Bottom - RoundToInt(area.Height() * 0.25));

  // The glyph is drawn into an image of the area's size, so parts that reach beyond it are cut off
  // and cannot run into neighbouring cells.
  QImage image(area.Width(), area.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  // A copy, since the caller's options serve all cells and two fields are replaced here.
  TOutlineDrawOptions options = DrawOptions;
  options.DrawLine = false;
  options.CurrentPPI = fGeometry.LPX;
  TOutlinePositionScaleTransformData data;
  data.Layer = at;
  // The origin was worked out in page coordinates; subtracting the area's corner makes it relative
  // to the image.
  data.Origin = {static_cast<float>(originX - area.Left), static_cast<float>(originY - area.Top)};
  data.Scale = scale;
  {
    // The inner block destroys the canvas before the image is copied to the page.
    TOutlineCanvas canvas(image);
    DrawFlattenedOnBitmap(*layer, canvas, options, data);
  }
  aPainter.drawImage(area.Left, area.Top, image);
}

}  // namespace vc
