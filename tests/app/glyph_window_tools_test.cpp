// The glyph window's tools in the main window as a user drives them on
// DejaVu Sans: the rectangle tool's click, Union on contours apart, the
// measure bar's readout, the zoom box at a glyph window's opening and the
// window's shortcuts typed in a panel's text field.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app/main_frm_preview.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/qmc_paint_box.h"
#include "geometry/contour.h"
#include "main_window_font_fixture.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace vc {
namespace {

using namespace vc::testing;

class GlyphWindowTools : public TMainWindowWithFont {
protected:
  QWidget& Canvas(TFrameGlyph& aFrame) { return *aFrame.findChild<QWidget*>("PaintBox1"); }
  QPoint Pixel(TFrameGlyph& aFrame, double aX, double aY) {
    return {static_cast<int>(std::lround(aFrame.UnitToPixelX(static_cast<float>(aX)))),
            static_cast<int>(std::lround(aFrame.UnitToPixelY(static_cast<float>(aY))))};
  }
  TBaseGlyphLayer& Shown(TFrameGlyph& aFrame) { return *aFrame.ControllerGlyph().ActiveLayer(); }
  // Chooses a tool as its toolbar button does.
  void Choose(const char* aAction) {
    QAction* action = fWindow->Action(aAction);
    ASSERT_NE(action, nullptr) << aAction;
    ASSERT_TRUE(WaitFor([&] { return action->isEnabled(); })) << aAction;
    action->trigger();
    QApplication::processEvents();
  }
};

// A click of the rectangle tool, with a pixel of jitter, adds one 100 x 100
// unit square as one step; the tool stays chosen and its button shows it.
TEST_F(GlyphWindowTools, ARectangleClickAddsTheHundredUnitSquare) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  Choose("btnNewRectangle");
  const int elements = Shown(*frame).Outline().Elements().Count();
  const int steps = Undo().UndoCount();
  QWidget& canvas = Canvas(*frame);
  const QPoint at = Pixel(*frame, 1700, 300);
  ASSERT_TRUE(canvas.rect().contains(at));
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseMove(&canvas, at + QPoint(1, 1));
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, at + QPoint(1, 1));
  ASSERT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName(), "New Rectangle");
  const TOutlineElements& now = Shown(*frame).Outline().Elements();
  ASSERT_EQ(now.Count(), elements + 1);
  const TContour& square = now[now.Count() - 1]->AsPath()->Contour();
  ASSERT_EQ(square.Count(), 4);
  double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
  for (int32_t i = 0; i < square.Count(); ++i) {
    left = std::min(left, square[i]->Coordinate.X);
    right = std::max(right, square[i]->Coordinate.X);
    bottom = std::min(bottom, square[i]->Coordinate.Y);
    top = std::max(top, square[i]->Coordinate.Y);
  }
  EXPECT_EQ(right - left, 100);
  EXPECT_EQ(top - bottom, 100);
  EXPECT_NEAR(left, 1700, 2 / frame->ActualZoomFactor() + 1);
  EXPECT_EQ(frame->ControllerGlyph().GlyphMode(), TGlyphMode::GM_NewObjectStart);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  EXPECT_TRUE(fWindow->Action("btnNewRectangle")->isChecked());
}

// Union on "!" (its dot and its bar apart) changes nothing: no step is
// recorded and the glyph keeps its instructions and its selection.
TEST_F(GlyphWindowTools, UnionOfContoursApartRecordsNoStep) {
  TFrameGlyph* frame = OpenByDoubleClick("exclam");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  TBaseGlyphLayer& layer = Shown(*frame);
  ASSERT_EQ(layer.Outline().Elements().Count(), 2);
  const bool hinted = layer.Outline().HasHintingData();
  const int steps = Undo().UndoCount();
  QAction* merge = fWindow->Action("acGlyphMSIContoursMerge");
  ASSERT_NE(merge, nullptr);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(WaitFor([&] { return merge->isEnabled(); }));
  merge->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Undo().UndoCount(), steps);
  EXPECT_EQ(Shown(*frame).Outline().Elements().Count(), 2);
  EXPECT_EQ(Shown(*frame).Outline().HasHintingData(), hinted);
  EXPECT_EQ(Shown(*frame).GetSelection().ElementSelection().Count(), 0);
  EXPECT_FALSE(Document().Project().IsDirty());
}

// The measure tool's bar reads position, size, length and angle while the
// line is drawn, each label wide enough for its text.
TEST_F(GlyphWindowTools, TheMeasureBarReadsTheDraggedLine) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  Choose("btnMeasure");
  auto* bar = frame->findChild<QWidget*>("pnlMeasure");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  QWidget& canvas = Canvas(*frame);
  const QPoint from = Pixel(*frame, 100, 100), to = Pixel(*frame, 400, 500);
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= 8; ++i) QTest::mouseMove(&canvas, from + (to - from) * i / 8);
  canvas.repaint();
  QApplication::processEvents();
  auto text = [&](const char* aName) { return frame->findChild<QLabel*>(aName)->text().toStdString(); };
  const double length = std::atof(text("lblMeasureD").c_str());
  EXPECT_NEAR(length, 500, 10) << text("lblMeasureD");
  EXPECT_NEAR(std::atof(text("lblMeasureA").c_str()), 53.13, 1.5) << text("lblMeasureA");
  EXPECT_NE(text("lblMeasureXY").find(','), std::string::npos) << text("lblMeasureXY");
  EXPECT_NE(text("lblMeasureWH"), "-");
  for (const char* name : {"lblMeasureXY", "lblMeasureWH", "lblMeasureD", "lblMeasureA"}) {
    QLabel* label = frame->findChild<QLabel*>(name);
    EXPECT_GE(label->width(), label->sizeHint().width()) << name << " cut: " << label->text().toStdString();
    EXPECT_TRUE(bar->rect().contains(label->geometry())) << name;
  }
  if (const char* dir = std::getenv("VC_TEST_GRAB_DIR")) frame->grab().save(QString(dir) + "/glyph_measure.png");
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, to);
}

// The zoom box shows the glyph window's zoom once it opened, at the size a
// 1920 x 1080 screen gives the window, not the overview's cell size.
TEST_F(GlyphWindowTools, TheZoomBoxShowsTheGlyphWindowsZoomAtFullHd) {
  fWindow->resize(1920, 1080);
  QApplication::processEvents();
  auto* box = fWindow->findChild<QComboBox*>("edZoomFactor");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(WaitFor([&] { return box->currentText() == QString::number(fSettings.OverviewFontZoom); }))
      << box->currentText().toStdString();
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  QTest::qWait(200);
  fWindow->ApplicationIdle();
  EXPECT_EQ(box->currentText().toStdString(), FormatZoomFactor(frame->ActualZoomFactor(), false));
  EXPECT_NE(box->currentText().toStdString(), std::to_string(fSettings.OverviewFontZoom) + "%");
  EXPECT_GT(frame->ActualZoomFactor(), 0.1);
}

// Ctrl+O typed in the preview's text field opens the file dialog and
// leaves the text as it was; Ctrl+A there still selects the field's text.
TEST_F(GlyphWindowTools, WindowShortcutsWorkFromThePreviewTextField) {
  TPreviewPanel& preview = *fWindow->PreviewPanel();
  fWindow->TogglePanel(*fWindow->findChild<QDockWidget*>("dpPreview"), true);
  QLineEdit* field = preview.edPreviewText->lineEdit();
  ASSERT_NE(field, nullptr);
  field->setText("Hamburg");
  fWindow->activateWindow();
  QTest::qWait(100);
  QTest::mouseClick(field, Qt::LeftButton);
  field->setFocus(Qt::MouseFocusReason);
  // The editable box holds the focus for its line edit.
  QComboBox* box = preview.edPreviewText;
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == box; }))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none")
      << " visible " << field->isVisible() << " enabled " << field->isEnabled();
  int asked = 0;
  TMainFormVellumcraft::SetOpenFilesPicker(
      [&asked](QWidget*, const std::string&, const std::string&, int, const std::string&) {
        ++asked;
        return std::vector<std::string>{};
      });
  ASSERT_TRUE(WaitFor([&] { return fWindow->Action("acFileOpenFont")->isEnabled(); }));
  QTest::keyClick(box, Qt::Key_O, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(field->text().toStdString(), "Hamburg");
  // A key the field uses itself stays the field's.
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(field->selectedText().toStdString(), "Hamburg");
  TMainFormVellumcraft::SetOpenFilesPicker({});
}

}  // namespace
}  // namespace vc
