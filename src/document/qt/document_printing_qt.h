#pragma once
// Printing for the font document in the Qt program: the page of one glyph
// and the text report of the font's calculated properties, on the active
// printer, plus the clipboard's bitmap reader of the image import. The
// program installs them at start-up (InstallDocumentPrinters); tests paint
// the page into an image and print into PDF files.

#include <string>
#include <vector>

#include <QPainter>
#include <QPrinter>
#include <QSize>

#include "document/document_forms.h"

namespace vc {

class TBaseGlyphLayer;
class TTrueTypeFontManager;

// Where the glyph page puts things, in device pixels of a 600-dpi page.
struct TGlyphPageGeometry {
  double Scale = 0;         // 4000 / units per em: an em spans 4000 pixels
  int32_t AdvanceLeft = 0;  // the advance box, centred on the page
  int32_t AdvanceWidth = 0;
  int32_t OriginX = 0;  // where x 0 of the layer lands
  int32_t Baseline = 0;  // three quarters down the page
};
TGlyphPageGeometry GlyphPageGeometry(const QSize& aPage, int32_t aUnitsPerEm, int32_t aLeftSideBearing,
                                     int32_t aAdvanceWidth, double aInkLeft);

// Paints the glyph page on a device of aPage pixels at 600 dpi: the whole
// layer (filled and with its points as the options say; with PrintBearings
// the advance box's edges and the baseline as thin grey lines), the file
// and glyph name at the top left and the element, contour and point
// counts at the bottom left, in the user-interface font at 72 points.
void PaintGlyphPage(QPainter& aPainter, const QSize& aPage, TTrueTypeFontManager& aDocument, TBaseGlyphLayer& aLayer,
                    const TPrintGlyphOptions& aOptions);
// The page as one job on aPrinter (set to 600 dpi, titled "Vellumcraft -
// <file name> - Glyph"). Raises FontException when the printer cannot be
// painted on.
void PrintGlyphPageOn(QPrinter& aPrinter, TTrueTypeFontManager& aDocument, TBaseGlyphLayer& aLayer,
                      const TPrintGlyphOptions& aOptions);
// The lines in the fixed-pitch system font at 12 points as one job titled
// aTitle.
void PrintReportOn(QPrinter& aPrinter, const std::vector<std::string>& aLines, const std::string& aTitle);

// Fills the printer and clipboard-bitmap slots of DocumentForms(): the
// printers use the program printer (dialogs/qt/program_printer.h;
// FontException when there is no printer).
void InstallDocumentPrinters();

}  // namespace vc
