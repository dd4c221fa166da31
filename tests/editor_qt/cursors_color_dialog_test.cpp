// The editor's cursors by number and the colour dialog with the program's
// custom colours, driven inside its modal loop.

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "editor/qt/color_dialog.h"
#include "editor/qt/editor_cursors.h"
#include "editor_qt/painter_test_support.h"

namespace vc::testing {
namespace {

TEST(EditorCursors, NumbersAndToolkitShapes) {
  RegisterEditorCursors();
  for (int n = 5; n <= 24; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(IsEditorCursorRegistered(n), n != 6);
    if (n == 6) continue;
    const QCursor c = EditorCursor(n);
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_FALSE(c.pixmap().isNull());
    EXPECT_TRUE(QRect(0, 0, 32, 32).contains(c.hotSpot()));
  }
  EXPECT_NE(EditorCursor(5).pixmap().toImage(), EditorCursor(17).pixmap().toImage());
  EXPECT_EQ(EditorCursor(-21).shape(), Qt::PointingHandCursor);
  EXPECT_EQ(EditorCursor(-3).shape(), Qt::CrossCursor);
  EXPECT_EQ(EditorCursor(-22).shape(), Qt::SizeAllCursor);
  EXPECT_EQ(EditorCursor(6).shape(), Qt::ArrowCursor);
}

// Runs the dialog; inside its loop custom colour 3 becomes red and the
// dialog is accepted or rejected.
bool RunDialog(bool aAccept) {
  QColorDialog dialog;
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  bool driven = false;
  QTimer::singleShot(0, [&] {
    driven = QApplication::activeModalWidget() == &dialog;
    QColorDialog::setCustomColor(3, QColor(255, 0, 0));
    if (aAccept)
      dialog.accept();
    else
      dialog.reject();
  });
  const bool ok = ExecuteColorDialog(dialog, MakeRGB(0, 0, 128));
  EXPECT_TRUE(driven);
  EXPECT_EQ(dialog.currentColor(), QColor(0, 0, 128));
  return ok;
}

TEST(ColorDialog, CancelKeepsOkCopiesAndTextRoundTrips) {
  SetCustomColorsText("ColorA=FF0000\nColorB=00FF00\nnonsense\nColorZ=123456\nColorC=xyz\n");
  EXPECT_EQ(CustomColor(0), 0xFF0000u);  // blue in the 0x00BBGGRR layout
  EXPECT_EQ(CustomColor(1), 0x00FF00u);
  EXPECT_EQ(CustomColor(2), 0xFFFFFFu);  // unreadable line skipped
  const std::string before = CustomColorsText();

  EXPECT_FALSE(RunDialog(false));
  EXPECT_EQ(CustomColorsText(), before);
  EXPECT_EQ(QColorDialog::customColor(3), QColor(255, 255, 255));  // the next dialog sees the kept list

  EXPECT_TRUE(RunDialog(true));
  EXPECT_EQ(CustomColor(3), MakeRGB(255, 0, 0));
  EXPECT_EQ(CustomColor(0), 0xFF0000u);
  ASSERT_EQ(CustomColors().size(), 16u);
  EXPECT_EQ(CustomColors()[3], "ColorD=0000FF");

  // The settings value written at close restores the list at the next start.
  const std::string stored = CustomColorsText();
  SetCustomColorsText("");
  EXPECT_EQ(CustomColor(3), 0xFFFFFFu);
  SetCustomColorsText(stored);
  EXPECT_EQ(CustomColor(3), MakeRGB(255, 0, 0));
  EXPECT_EQ(CustomColorsText(), stored);
}

}  // namespace
}  // namespace vc::testing
