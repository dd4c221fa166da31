#pragma once
// The glyph overview printout: all glyphs of a font, or the selected ones,
// as a grid of labelled cells (the glyph name over the glyph) on as many
// pages as needed, each page headed by the file name, the glyph count and
// "Page: n/total".
//
// The worker paints on a QPrinter made on the main thread (Qt allows a
// QPainter on a printer in another thread). It runs the page layout twice:
// a counting pass that draws nothing, then the printing pass with that
// total. While it runs, the caller keeps the font in its mutation bracket
// and its modal abort dialog (TPrintAbortForm) blocks the user interface;
// the worker only reads the font and the selection.
//
// Outcome: completed (the job ended), aborted by the user (Terminate or
// Abort: the job is aborted at the next glyph, and a PDF file that the
// printer cannot abort is removed) or an error (the printer could not be
// started or could not make a new page: the job is aborted too). An
// exception while one cell is drawn is stored as an error report and the
// next cell follows.

#include <cstdint>
#include <functional>
#include <string>

#include <QColor>

#include "dialogs/print_overview_layout.h"
#include "fontdata/font_data_types_records.h"
#include "runtime/threading_progressthread.h"

class QPainter;
class QPrinter;
class QRect;

namespace vc {

class TBaseLayer;
class TFontContainer;
class TGlyphContainer;
class TSelectedGlyphList;

// Progress: glyphs printed and to print, the page and the total pages.
using TNotifyPrintFontOverviewEvent = std::function<void(int32_t aCurrentNumberOfGlyphs, int32_t aTotalNumberOfGlyphs,
                                                         int32_t aCurrentNumberOfPages, int32_t aTotalNumberOfPages)>;

class TPrintFontOverviewThread : public TProgressThreadEx {
public:
  // Created suspended on the main thread; the printer, font and selection
  // must outlive the worker.
  TPrintFontOverviewThread(QPrinter& aPrinter, TFontContainer& aFont, const TSelectedGlyphList& aSelection,
                           std::string aFileName);
  ~TPrintFontOverviewThread() override;

  // Set before the start.
  int32_t PrintOverviewOptions = 0;  // 0 all glyphs, 1 the selected glyphs
  TBaseLayer* Layer = nullptr;       // the master or location shown; null: the default master
  TOutlineDrawOptions DrawOptions;   // for the printer's resolution
  int32_t GlyphWidth = 350;          // the nominal cell at 600 pixels per inch
  int32_t GlyphHeight = 350;
  // Called on the main thread, never once the worker was asked to stop.
  TNotifyPrintFontOverviewEvent OnOverviewProgress;

  // After the end: the geometry used and the pages of the counting pass.
  const TPrintOverviewGeometry& Geometry() const { return fGeometry; }
  int32_t TotalNumberOfPages() const { return fTotalNumberOfPages; }
  // Whether a print job was started.
  bool JobStarted() const { return fJobStarted; }

  // The label as it fits a cell of aCellWidth: the name, or its first
  // characters followed by "...", down to "..." alone.
  template <class TWidth>
  static std::string FitLabel(const std::string& aName, int32_t aCellWidth, TWidth aWidth);

protected:
  void DoWork() override;
  void TerminatedSet() override;

private:
  void PrintPages(int32_t aCount, int32_t aPageWidth, int32_t aPageHeight);
  void DrawHeader(QPainter& aPainter, int32_t aCount, int32_t aPage);
  void DrawCell(QPainter& aPainter, const QRect& aCell, const TGlyphContainer& aGlyph);
  void Report(int32_t aGlyph, int32_t aCount, int32_t aPage, bool aForce);
  // Ends a job that was asked to stop or failed.
  void AbortJob(QPainter& aPainter);

  QPrinter& fPrinter;
  TFontContainer& fFont;  // read only
  const TSelectedGlyphList& fSelection;
  const std::string fFileName;
  const QColor fButtonFace;
  TPrintOverviewGeometry fGeometry;
  int32_t fTotalNumberOfPages = 0;
  bool fJobStarted = false;
};

template <class TWidth>
std::string TPrintFontOverviewThread::FitLabel(const std::string& aName, int32_t aCellWidth, TWidth aWidth) {
  std::string text = aName;
  // Cut at character (not byte) boundaries of the UTF-8 name.
  size_t n = aName.size();
  while (aCellWidth - aWidth(text) - 21 <= 0 && n > 0) {
    do --n;
    while (n > 0 && (static_cast<unsigned char>(aName[n]) & 0xC0) == 0x80);
    text = aName.substr(0, n) + "...";
  }
  return text;
}

}  // namespace vc
