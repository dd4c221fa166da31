// The glyph page on a 600-dpi page image (DejaVu Sans, 2048 units per em):
// the advance boxes of .notdef and "A" at their scaled widths, centred, the
// baseline three quarters down, probed on the pixels; and one-page PDF
// files from a PDF printer for the page and the properties report.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <filesystem>
#include <unistd.h>

#include "action_test_support.h"
#include "document/qt/document_printing_qt.h"
#include "outline/glyph_layers.h"
#include "platform/file_io.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

QApplication& Application() {
  static int argc = 1;
  static char name[] = "vc_test_document";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

bool Grey(QRgb aPixel) {
  return std::abs(qRed(aPixel) - 128) < 24 && qRed(aPixel) == qGreen(aPixel) && qGreen(aPixel) == qBlue(aPixel);
}

// The columns of grey pixels in row aY.
std::vector<int> GreyColumns(const QImage& aImage, int aY) {
  std::vector<int> columns;
  for (int x = 0; x < aImage.width(); ++x)
    if (Grey(aImage.pixel(x, aY))) columns.push_back(x);
  return columns;
}

class GlyphPagePrinting : public ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    Application();
    VC_REQUIRE_FILE(kDejaVuSans);
    fDoc = ImportFont(kDejaVuSans);
    fDoc->SetFilename("/home/user/DejaVuSans.vcp");
  }
  std::unique_ptr<TTestDocument> fDoc;
};

TEST_F(GlyphPagePrinting, TheAdvanceBoxIsScaledCentredAndOnTheBaseline) {
  TFontContainer& font = fDoc->FontContainer();
  ASSERT_EQ(font.GlobalMetrics().fUnitsPerEm, 2048);
  struct TRow {
    const char* Glyph;
    int32_t Advance;
    int32_t Span;
  };
  const TRow rows[] = {{".notdef", 1229, 2400}, {"A", 1401, 2736}};
  // A 5.5 x 9 inch page at 600 dpi.
  const QSize page(3300, 5400);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Glyph);
    TGlyphContainer* glyph = GlyphByName(font, row.Glyph);
    ASSERT_NE(glyph, nullptr);
    TGlyphLayerMaster& layer = *glyph->Layers()->DefaultMaster();
    ASSERT_EQ(layer.Metrics().IntValueAW(), row.Advance);
    QImage image(page, QImage::Format_RGB32);
    image.setDotsPerMeterX(23622);
    image.setDotsPerMeterY(23622);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      TPrintGlyphOptions options;
      options.PrintBearings = true;
      options.FillOutlines = true;
      PaintGlyphPage(painter, page, *fDoc, layer, options);
    }
    const int left = (page.width() - row.Span) / 2;
    const int baseline = page.height() * 3 / 4;
    // Below the glyph and above the counts at the bottom.
    const std::vector<int> columns = GreyColumns(image, baseline + 300);
    ASSERT_FALSE(columns.empty());
    EXPECT_NEAR(columns.front(), left, 2);
    EXPECT_NEAR(columns.back(), left + row.Span, 2);
    const QRgb onBaseline = image.pixel(left + row.Span + 100, baseline);
    EXPECT_TRUE(Grey(onBaseline)) << std::hex << onBaseline;
    EXPECT_FALSE(Grey(image.pixel(left + row.Span + 100, baseline + 8)));
    // Ink inside the box, between the baseline and the top of the page.
    int ink = 0;
    for (int x = left; x < left + row.Span; x += 4)
      if (qRed(image.pixel(x, baseline - 200)) < 64) ++ink;
    EXPECT_GT(ink, 10);
    // The texts: the file and glyph name at the top left, the counts at
    // the bottom left.
    int top = 0, bottom = 0;
    for (int y = 32; y < 700; y += 4)
      for (int x = 32; x < 1500; x += 4) {
        top += qRed(image.pixel(x, y)) < 64;
        bottom += qRed(image.pixel(x, page.height() - 1 - y)) < 64;
      }
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    if (std::string(row.Glyph) == "A")
      image.scaled(page / 6, Qt::KeepAspectRatio, Qt::SmoothTransformation)
          .save(QString::fromStdString(::testing::TempDir() + "/vc_glyph_page_A.png"));
  }
}

int PdfPages(const std::string& aPath) {
  std::string bytes;
  if (!platform::ReadFileBytes(aPath, bytes) || bytes.rfind("%PDF", 0) != 0) return -1;
  int pages = 0;
  for (const std::string key : {"/Type /Page", "/Type/Page"})
    for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1))
      if (at + key.size() < bytes.size() && bytes[at + key.size()] != 's') ++pages;
  return pages;
}

TEST_F(GlyphPagePrinting, APdfPrinterGetsOnePageForTheGlyphAndForTheReport) {
  const std::string glyphPdf = ::testing::TempDir() + "/vc_glyph_page_" + std::to_string(::getpid()) + ".pdf";
  const std::string reportPdf = ::testing::TempDir() + "/vc_report_" + std::to_string(::getpid()) + ".pdf";
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(glyphPdf));
    TGlyphContainer* glyph = GlyphByName(fDoc->FontContainer(), "A");
    ASSERT_NE(glyph, nullptr);
    PrintGlyphPageOn(printer, *fDoc, *glyph->Layers()->DefaultMaster(), TPrintGlyphOptions{});
    EXPECT_EQ(printer.resolution(), 600);
    EXPECT_EQ(printer.docName().toStdString(), "Vellumcraft - DejaVuSans.vcp - Glyph");
  }
  EXPECT_EQ(PdfPages(glyphPdf), 1);
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(reportPdf));
    PrintReportOn(printer, fDoc->FontPropertiesReportLines(), "Font Properties - x");
    EXPECT_EQ(printer.docName().toStdString(), "Font Properties - x");
  }
  EXPECT_EQ(PdfPages(reportPdf), 1);
  std::filesystem::remove(glyphPdf);
  std::filesystem::remove(reportPdf);

  TDocumentFormsRestorer restore;
  DocumentForms() = TDocumentForms{};
  InstallDocumentPrinters();
  EXPECT_TRUE(DocumentForms().GlyphPagePrinter && DocumentForms().ReportPrinter &&
              DocumentForms().ClipboardBitmapReader);
}

}  // namespace
}  // namespace testing
}  // namespace vc
