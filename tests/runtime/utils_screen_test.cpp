#include "runtime/qt/utils_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "runtime/utils_numbers.h"

namespace vc {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "vc_test_runtime";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

TEST(ScreenHelpers, PixelDensityArithmetic) {
  EXPECT_EQ(ScaleToPPI(10, 144), 15);
  EXPECT_EQ(ScaleToPPI(10, 96), 10);
  EXPECT_EQ(ScaleToPPI(3, 16), 0);   // 0.5 rounds to even
  EXPECT_EQ(ScaleToPPI(9, 16), 2);   // 1.5 rounds to even
  EXPECT_DOUBLE_EQ(ScaleToPPIFloat(10, 120), 12.5);
  EXPECT_EQ(MulDivInt(1, 1, 2), 1);  // a multiply-divide rounds halves away from zero
  EXPECT_EQ(MulDivInt(-1, 1, 2), -1);
  EXPECT_EQ(MulDivInt(7, 1, 0), -1);
  EXPECT_EQ(MulDivInt(100000, 100000, 100000), 100000);
}

TEST(ScreenHelpers, FontsAndControls) {
  App();
  const int screen = ScreenPixelsPerInch();
  ASSERT_GT(screen, 0);
  EXPECT_EQ(ScaleFromScreenPPI(screen, 2 * screen), 2 * screen);

  QFont base;
  AssignSystemFont(base);
  ASSERT_GT(base.pixelSize(), 0);
  QFont doubled;
  QColor color;
  AssignSystemMessageFont(doubled, color, 2 * screen);
  EXPECT_EQ(doubled.pixelSize(), 2 * base.pixelSize());
  EXPECT_EQ(color, QApplication::palette().color(QPalette::Active, QPalette::WindowText));

  QWidget form;
  ApplySystemFont(form, 2 * screen);
  EXPECT_EQ(form.font().pixelSize(), 2 * base.pixelSize());
  EXPECT_EQ(form.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Active, QPalette::Button));
  ApplySystemFont(form, 0);  // the form's own density
  EXPECT_EQ(form.font().pixelSize(), MulDivInt(base.pixelSize(), form.logicalDpiY(), screen));

  QWidget control;
  control.setGeometry(5, 7, 31, 10);
  CenterHorizontally(control, 100);
  EXPECT_EQ(control.x(), 50 - 15);
  EXPECT_EQ(control.y(), 7);
}

}  // namespace
}  // namespace vc
