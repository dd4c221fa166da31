// Vector artwork in the running program: Tools > Import Artwork… of SVG,
// PDF, EPS and PostScript files and Edit > Paste of SVG, PDF and EPS data
// into a glyph window of DejaVu Sans, each one step that Undo takes back,
// and damaged files and clipboard data refused with a message that says
// where, adding nothing (the failed file import leaves its empty step, as
// every failed import does).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/qt/controller_glyph.h"
#include "editor/qt/qmc_paint_box.h"
#include "main_window_font_fixture.h"
#include "outline/base_glyph_layer.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"
#include "sources/svg_oracle_support.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using namespace vc::testing;
using vc::test::TCanonical;

const std::string kDamaged = std::string(VC_TEST_DATA_DIR) + "/sources/damaged/";

// The outline moved and scaled so that its bounds start at the origin and
// are 1000 units high, sampled.
std::vector<std::vector<TCoordinatePoint>> Normalised(const std::vector<TCanonical>& aContours) {
  std::vector<std::vector<TCoordinatePoint>> samples;
  double x0 = INFINITY, y0 = INFINITY, y1 = -INFINITY;
  for (const TCanonical& c : aContours) {
    samples.push_back(vc::test::Samples(c));
    for (const TCoordinatePoint& p : samples.back()) {
      x0 = std::min(x0, p.X);
      y0 = std::min(y0, p.Y);
      y1 = std::max(y1, p.Y);
    }
  }
  const double scale = 1000 / (y1 - y0);
  for (auto& contour : samples)
    for (TCoordinatePoint& p : contour) p = {(p.X - x0) * scale, (p.Y - y0) * scale};
  return samples;
}

// The largest distance from a sample of either outline to the other's
// contour of the same index.
double ShapeDistance(const std::vector<TCanonical>& a, const std::vector<TCanonical>& b) {
  const auto na = Normalised(a), nb = Normalised(b);
  double worst = 0;
  for (size_t i = 0; i < na.size() && i < nb.size(); ++i) {
    for (const TCoordinatePoint& p : na[i]) worst = std::max(worst, vc::test::DistanceToPolyline(p, nb[i]));
    for (const TCoordinatePoint& p : nb[i]) worst = std::max(worst, vc::test::DistanceToPolyline(p, na[i]));
  }
  return worst;
}

class ArtworkImport : public TMainWindowWithFont {
protected:
  // The contours of the glyph window's active layer.
  static std::vector<TCanonical> LayerContours(TFrameGlyph& aFrame) {
    std::vector<TCanonical> result;
    TOutlineElements& elements = aFrame.ControllerGlyph().ActiveLayer()->Outline().Elements();
    for (int32_t i = 0; i < elements.Count(); ++i)
      if (const TOutlinePath* path = elements[i]->AsPath()) result.push_back(vc::test::FromContour(path->Contour()));
    return result;
  }

  // Tools > Import Artwork…, answering the file question with aFile.
  void ImportArtwork(const std::string& aFile) {
    TScriptedDocumentUI ui;
    ui.OpenAnswers.push_back(aFile);
    QAction* action = fWindow->Action("acToolsImportImage");
    ASSERT_TRUE(WaitFor([&] { return action->isEnabled(); }));
    action->trigger();
    EXPECT_EQ(ui.OpenQuestions.size(), 1u);
  }

  // Puts aSvg on the clipboard as SVG only and presses Ctrl+V on the canvas.
  void PasteSvg(TFrameGlyph& aFrame, const std::string& aSvg) { Paste(aFrame, "image/x-inkscape-svg", aSvg); }

  // Puts aData on the clipboard as aMime only and presses Ctrl+V on the canvas.
  void Paste(TFrameGlyph& aFrame, const char* aMime, const std::string& aData) {
    auto* data = new QMimeData;
    data->setData(aMime, QByteArray::fromStdString(aData));
    QApplication::clipboard()->setMimeData(data);
    aFrame.PaintBox()->setFocus();
    QAction* paste = fWindow->Action("acEditPaste");
    ASSERT_TRUE(WaitFor([&] { return paste->isEnabled(); }));
    QTest::keyClick(aFrame.PaintBox(), Qt::Key_V, Qt::ControlModifier);
  }

};

TEST_F(ArtworkImport, AnSVGFileOfAGlyphBecomesItsContoursInOneStep) {
  TTempFolder files("vc-svg");
  const std::string svg = files.Path() + "/g.svg";
  const TOracleResult oracle = RunOracle("sources/oracle/svg_paths.py", {"--glyph", kMainWindowDejaVuSans, "g", svg});
  ASSERT_EQ(oracle.Status, 0);
  const std::vector<std::string> lines = oracle.Lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<TCanonical> reference = vc::test::FromPen(lines[1].substr(2));

  TFrameGlyph* frame = OpenByDoubleClick("space");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(LayerContours(*frame).empty());
  const int steps = Undo().UndoCount();
  ImportArtwork(svg);
  ASSERT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_TRUE(fMessages.Messages.empty());

  const std::vector<TCanonical> imported = LayerContours(*frame);
  ASSERT_EQ(imported.size(), reference.size());
  for (size_t i = 0; i < imported.size(); ++i)
    EXPECT_EQ(imported[i].Segments.size(), reference[i].Segments.size()) << "contour " << i;
  EXPECT_LT(ShapeDistance(imported, reference), 1.0);
  frame->grab().save(QDir::temp().filePath("vc-artwork-import-g.png"));

  QTest::keyClick(frame->PaintBox(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps; }));
  EXPECT_TRUE(LayerContours(*frame).empty());
}

TEST_F(ArtworkImport, PastedSVGOfAGlyphIsOneImportStep) {
  // The SVG that Tools > Save as SVG… writes for "at" (curves and a hole).
  TTempFolder files("vc-svg");
  const std::string svg = files.Path() + "/at.svg";
  TFrameGlyph* source = OpenByDoubleClick("at");
  ASSERT_NE(source, nullptr);
  const std::vector<TCanonical> reference = LayerContours(*source);
  {
    TScriptedDocumentUI ui;
    ui.SaveAnswers.push_back(svg);
    QAction* save = fWindow->Action("acToolsSaveSVG");
    ASSERT_TRUE(WaitFor([&] { return save->isEnabled(); }));
    save->trigger();
    ASSERT_EQ(ui.SaveQuestions.size(), 1u);
  }
  TFileStream in(svg, TFileMode::fmOpenRead);
  std::string text(static_cast<size_t>(in.Size()), '\0');
  in.ReadBuffer(text.data(), in.Size());

  Tabs().setCurrentIndex(0);
  TFrameGlyph* frame = OpenByDoubleClick("space");
  ASSERT_NE(frame, nullptr);
  const int steps = Undo().UndoCount();
  PasteSvg(*frame, text);
  ASSERT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName(), "Import Vector Data");
  const std::vector<TCanonical> pasted = LayerContours(*frame);
  ASSERT_EQ(pasted.size(), reference.size());
  EXPECT_LT(ShapeDistance(pasted, reference), 1.0);
}

TEST_F(ArtworkImport, DamagedSVGIsRefusedWithWhereAndAddsNothing) {
  TFrameGlyph* frame = OpenByDoubleClick("space");
  ASSERT_NE(frame, nullptr);
  const struct {
    const char* File;
    const char* Where;
  } cases[] = {
      {"bad-path.svg", "line 4, path data character 14)"},
      {"use-bomb.svg", "SVG document too complex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string file = kDamaged + c.File;
    fMessages.Messages.clear();
    ImportArtwork(file);
    ASSERT_EQ(fMessages.Messages.size(), 1u);
    EXPECT_NE(fMessages.Messages[0].find(std::string("(") + c.File + ", "), std::string::npos) << fMessages.Messages[0];
    EXPECT_NE(fMessages.Messages[0].find(c.Where), std::string::npos) << fMessages.Messages[0];
    // The import step that failed holds no change.
    EXPECT_TRUE(LayerContours(*frame).empty());

    TFileStream in(file, TFileMode::fmOpenRead);
    std::string text(static_cast<size_t>(in.Size()), '\0');
    in.ReadBuffer(text.data(), in.Size());
    TShownExceptions shown;
    fMessages.Messages.clear();
    const int steps = Undo().UndoCount();
    PasteSvg(*frame, text);
    EXPECT_EQ(Undo().UndoCount(), steps);
    std::vector<std::string> told = shown.Messages;
    told.insert(told.end(), fMessages.Messages.begin(), fMessages.Messages.end());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("(clipboard, "), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(c.Where), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("Not available yet."), std::string::npos);
    EXPECT_TRUE(LayerContours(*frame).empty());
  }
}

std::string FileText(const std::string& aFile) {
  TFileStream in(aFile, TFileMode::fmOpenRead);
  std::string text(static_cast<size_t>(in.Size()), '\0');
  in.ReadBuffer(text.data(), in.Size());
  return text;
}

TEST_F(ArtworkImport, PDFEPSAndPostScriptFilesOfAGlyphBecomeItsContours) {
  // DejaVu Sans "a" drawn into PDF by rsvg-convert and into EPS and
  // PostScript by Ghostscript.
  TTempFolder files("vc-pdf");
  const TOracleResult oracle =
      RunOracle("sources/oracle/make_artwork.py", {kMainWindowDejaVuSans, "a", files.Path()});
  ASSERT_EQ(oracle.Status, 0);
  const std::vector<std::string> lines = oracle.Lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<TCanonical> reference = vc::test::FromPen(lines[1].substr(2));

  TFrameGlyph* frame = OpenByDoubleClick("space");
  ASSERT_NE(frame, nullptr);
  for (const char* name : {"a.pdf", "a.eps", "a.ps"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(LayerContours(*frame).empty());
    const int steps = Undo().UndoCount();
    ImportArtwork(files.Path() + "/" + name);
    ASSERT_EQ(Undo().UndoCount(), steps + 1);
    EXPECT_TRUE(fMessages.Messages.empty());
    const std::vector<TCanonical> imported = LayerContours(*frame);
    ASSERT_EQ(imported.size(), reference.size());
    EXPECT_LT(ShapeDistance(imported, reference), 1.0);
    frame->grab().save(QDir::temp().filePath(QString("vc-artwork-import-%1.png").arg(name)));
    QTest::keyClick(frame->PaintBox(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps; }));
    EXPECT_TRUE(LayerContours(*frame).empty());
  }

  // The PDF alone on the clipboard.
  const int steps = Undo().UndoCount();
  Paste(*frame, "application/pdf", FileText(files.Path() + "/a.pdf"));
  ASSERT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName(), "Import Vector Data");
  const std::vector<TCanonical> pasted = LayerContours(*frame);
  ASSERT_EQ(pasted.size(), reference.size());
  EXPECT_LT(ShapeDistance(pasted, reference), 1.0);
}

TEST_F(ArtworkImport, CopiedEPSOfAGlyphPastesAsItsContours) {
  // "O" lies below the first rows of the overview: scroll it into view.
  TGlyphListView& list = *fOverview->FrameFont()->GlyphListView();
  for (int32_t i = 0; i < list.CellCount(); ++i)
    if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == "O") {
      QScrollBar* bar = list.verticalScrollBar();
      bar->setValue(bar->value() + list.GetItemRect(i).center().y() - list.viewport()->height() / 2);
      QApplication::processEvents();
    }
  TFrameGlyph* source = OpenByDoubleClick("O");
  ASSERT_NE(source, nullptr);
  const std::vector<TCanonical> reference = LayerContours(*source);
  ASSERT_EQ(reference.size(), 2u);
  source->ControllerGlyph().SelectAll();
  source->PaintBox()->setFocus();
  QAction* copy = fWindow->Action("acEditCopy");
  ASSERT_TRUE(WaitFor([&] { return copy->isEnabled(); }));
  copy->trigger();
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  ASSERT_TRUE(copied->hasFormat("application/postscript")) << copied->formats().join(",").toStdString();
  const std::string eps = copied->data("application/postscript").toStdString();

  // The source window closes; the paste goes to a window of its own.
  const int tabs = Tabs().count();
  emit Tabs().tabCloseRequested(1);
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == tabs - 1; }));
  Tabs().setCurrentIndex(0);
  list.verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  TFrameGlyph* frame = OpenByDoubleClick("space");
  ASSERT_NE(frame, nullptr);
  const int steps = Undo().UndoCount();
  // The window becomes the one the edit commands go to on the next
  // update of the actions.
  QTest::qWait(200);
  Paste(*frame, "application/postscript", eps);

  ASSERT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName(), "Import Vector Data");
  const std::vector<TCanonical> pasted = LayerContours(*frame);
  ASSERT_EQ(pasted.size(), reference.size());
  EXPECT_LT(ShapeDistance(pasted, reference), 1.0);
}

TEST_F(ArtworkImport, DamagedPDFAndEPSAreRefusedAndAddNothing) {
  TFrameGlyph* frame = OpenByDoubleClick("space");
  ASSERT_NE(frame, nullptr);
  const std::string where = "Cross-reference section past the end of the file at offset 99999";
  {
    // From a file: the failed-import question names the file and the offset.
    ImportArtwork(kDamaged + "xref-past-end.pdf");
    ASSERT_EQ(fMessages.Messages.size(), 1u);
    EXPECT_NE(fMessages.Messages[0].find("xref-past-end.pdf: " + where), std::string::npos) << fMessages.Messages[0];
    EXPECT_TRUE(LayerContours(*frame).empty());
    // A file that ends inside its only path draws nothing.
    fMessages.Messages.clear();
    ImportArtwork(kDamaged + "cut.eps");
    for (const std::string& m : fMessages.Messages) EXPECT_EQ(m.find("Not available yet."), std::string::npos) << m;
    EXPECT_TRUE(LayerContours(*frame).empty());
  }
  const struct {
    const char* File;
    const char* Mime;
    std::string Told;
  } cases[] = {
      {"xref-past-end.pdf", "application/pdf",
       "Vector data format is either not valid or contains unsupported features.\n\nclipboard: " + where},
      {"cut.eps", "application/postscript", "No contours found in the vector data."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    TShownExceptions shown;
    fMessages.Messages.clear();
    const int steps = Undo().UndoCount();
    Paste(*frame, c.Mime, FileText(kDamaged + c.File));
    EXPECT_EQ(Undo().UndoCount(), steps);
    std::vector<std::string> told = shown.Messages;
    told.insert(told.end(), fMessages.Messages.begin(), fMessages.Messages.end());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], c.Told);
    EXPECT_TRUE(LayerContours(*frame).empty());
  }
}

}  // namespace
}  // namespace vc
