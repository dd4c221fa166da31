// The glyph page and the properties report on a printer.

#include "document/qt/document_printing_qt.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QTextDocument>

#include "dialogs/qt/program_printer.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_data_types_geometry.h"
#include "model/fontcontainer.h"
#include "model/qt/layer_drawing.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "outline/qt/direct_drawing.h"
#include "platform/file_io.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "tools/qt/graphics_utils_ex.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

constexpr int32_t kDpi = 600;

QString Q(const std::string& aText) { return QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size())); }

}  // namespace

TGlyphPageGeometry GlyphPageGeometry(const QSize& aPage, int32_t aUnitsPerEm, int32_t aLeftSideBearing,
                                     int32_t aAdvanceWidth, double aInkLeft) {
  TGlyphPageGeometry g;
  g.Scale = (1000.0 / std::max(aUnitsPerEm, 1)) * (4.0 * kDpi) / kDpi;
  g.AdvanceWidth = static_cast<int32_t>(RoundToInt(aAdvanceWidth * g.Scale));
  g.AdvanceLeft = (aPage.width() - g.AdvanceWidth) / 2;
  g.OriginX = g.AdvanceLeft - static_cast<int32_t>(RoundToInt((aInkLeft - aLeftSideBearing) * g.Scale));
  g.Baseline = static_cast<int32_t>(RoundToInt(aPage.height() * 0.75));
  return g;
}

void PaintGlyphPage(QPainter& aPainter, const QSize& aPage, TTrueTypeFontManager& aDocument, TBaseGlyphLayer& aLayer,
                    const TPrintGlyphOptions& aOptions) {
  TFontContainer& font = aDocument.FontContainer();
  TOutlineBase& outline = aLayer.Outline();
  const TDoubleRect ink = outline.BoundingBoxInk();
  const TGlyphPageGeometry g = GlyphPageGeometry(aPage, font.GlobalMetrics().fUnitsPerEm,
                                                 aLayer.Metrics().IntValueLSB(), aLayer.Metrics().IntValueAW(),
                                                 outline.Elements().Count() > 0 ? ink.Left : 0.0);

  TOutlineDrawOptions options;
  aDocument.InitOutlineDrawOptions(options, kDpi, false);
  options.PenWidth = static_cast<float>(std::trunc(kDpi * 8.0 / 600.0));
  options.GlyphDrawMode = TGlyphDrawMode::gdmMonochrome;
  options.FillOutline = aOptions.FillOutlines;
  options.ShowNodes = aOptions.PrintPoints;
  options.NodeRadiusOn = 12.0f;
  options.NodeRadiusOff = 9.0f;
  options.FillBackground = false;
  options.ShowMetrics = false;
  options.SuperSample = false;

  // The layer is drawn into an image over its ink (with room for the pen
  // and the point markers) and that image onto the page.
  if (outline.Elements().Count() > 0) {
    constexpr int32_t kMargin = 48;
    const double x1 = g.OriginX + std::min(ink.Left, ink.Right) * g.Scale;
    const double x2 = g.OriginX + std::max(ink.Left, ink.Right) * g.Scale;
    const double y1 = g.Baseline - std::max(ink.Top, ink.Bottom) * g.Scale;
    const double y2 = g.Baseline - std::min(ink.Top, ink.Bottom) * g.Scale;
    const QRect area = QRect(QPoint(static_cast<int>(std::floor(x1)) - kMargin, static_cast<int>(std::floor(y1)) - kMargin),
                             QPoint(static_cast<int>(std::ceil(x2)) + kMargin, static_cast<int>(std::ceil(y2)) + kMargin))
                           .intersected(QRect(QPoint(0, 0), aPage));
    if (!area.isEmpty()) {
      QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      TOutlinePositionScaleTransformData data;
      data.Layer = font.FontMasters().DefaultMaster();
      data.Origin = {static_cast<float>(g.OriginX - area.left()), static_cast<float>(g.Baseline - area.top())};
      data.Scale = g.Scale;
      {
        TOutlineCanvas canvas(image);
        if (auto* layer = dynamic_cast<TGlyphLayerNew*>(&aLayer))
          DrawFlattenedOnBitmap(*layer, canvas, options, data);
        else
          DrawOnBitmap(aLayer, canvas, options, data);
      }
      aPainter.drawImage(area.topLeft(), image);
    }
  }

  if (aOptions.PrintBearings) {
    aPainter.save();
    aPainter.setPen(QPen(QColor(128, 128, 128), 4));
    aPainter.drawLine(g.AdvanceLeft, 0, g.AdvanceLeft, aPage.height());
    aPainter.drawLine(g.AdvanceLeft + g.AdvanceWidth, 0, g.AdvanceLeft + g.AdvanceWidth, aPage.height());
    aPainter.drawLine(0, g.Baseline, aPage.width(), g.Baseline);
    aPainter.restore();
  }

  const int32_t glyphIndex = aLayer.GlyphIndex();
  const TGlyphContainer* glyph = font.ValidGlyphId(glyphIndex) ? font.Items(glyphIndex) : nullptr;
  QFont text = QGuiApplication::font();
  text.setPointSize(72);
  aPainter.save();
  aPainter.setFont(text);
  aPainter.setPen(Qt::black);
  aPainter.setOpacity(1.0);
  aPainter.drawText(QRect(QPoint(32, 32), QPoint(aPage.width() - 32, aPage.height())),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    Q(SafeFormat("%s - %s", {aDocument.Filename(), glyph ? glyph->Name() : std::string()})));
  aPainter.drawText(QRect(QPoint(32, 0), QPoint(aPage.width() - 32, aPage.height())),
                    Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                    Q(SafeFormat("Number of glyphs: %d, number of contours: %d, number of points: %d.",
                                 {int64_t{outline.NumberOfComponentsElements()}, int64_t{outline.NumberOfContours()},
                                  int64_t{outline.NumberOfPoints()}})));
  aPainter.restore();
}

void PrintGlyphPageOn(QPrinter& aPrinter, TTrueTypeFontManager& aDocument, TBaseGlyphLayer& aLayer,
                      const TPrintGlyphOptions& aOptions) {
  aPrinter.setResolution(kDpi);
  aPrinter.setDocName(Q("Vellumcraft - " + platform::ExtractName(aDocument.Filename()) + " - Glyph"));
  QPainter painter;
  if (!painter.begin(&aPrinter)) throw FontException("The printer could not be started.");
  try {
    const QRect page = aPrinter.pageLayout().paintRectPixels(aPrinter.resolution());
    PaintGlyphPage(painter, page.size(), aDocument, aLayer, aOptions);
  } catch (...) {
    painter.end();
    throw;
  }
  painter.end();
}

void PrintReportOn(QPrinter& aPrinter, const std::vector<std::string>& aLines, const std::string& aTitle) {
  QTextDocument report;
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(12);
  report.setDefaultFont(fixed);
  QString text;
  for (const std::string& line : aLines) {
    if (!text.isEmpty()) text += '\n';
    text += Q(line);
  }
  report.setPlainText(text);
  aPrinter.setDocName(Q(aTitle));
  report.print(&aPrinter);
}

void InstallDocumentPrinters() {
  TDocumentForms& forms = DocumentForms();
  forms.GlyphPagePrinter = [](TTrueTypeFontManager& aDocument, TBaseGlyphLayer& aLayer,
                              const TPrintGlyphOptions& aOptions) {
    RequireProgramPrinter();
    PrintGlyphPageOn(ProgramPrinter(), aDocument, aLayer, aOptions);
  };
  forms.ReportPrinter = [](const std::vector<std::string>& aLines, const std::string& aTitle) {
    RequireProgramPrinter();
    PrintReportOn(ProgramPrinter(), aLines, aTitle);
  };
  forms.ClipboardBitmapReader = [](TBitmap32& aBitmap) { return PasteFromClipboard(aBitmap); };
}

}  // namespace vc
