/*
 * Converts font heights and lengths from the primary screen's logical density to a requested one.
 * ScreenPixelsPerInch is the base of these conversions; it falls back to 96 and never returns zero
 * or less, so it can be used as a divisor. ApplySystemFont puts the scaled font on a form, and
 * FollowScreenDensity tells a caller when the density may have changed.
 */
#include "runtime/qt/utils_screen.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>

#include "runtime/utils_numbers.h"

namespace vc {

int ScreenPixelsPerInch() {
  if (!QGuiApplication::instance()) return 96;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 96;
  const int ppi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
  return ppi > 0 ? ppi : 96;
}

namespace {
QFont MessageFont() {
  if (!QGuiApplication::instance()) return QFont();
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

// The font's height in pixels at the screen's density.
int ScreenPixelHeight(const QFont& aFont) {
  // A font set in points reports a pixel size of -1, so its height is computed at 72 points per
  // inch: 9 points at 96 ppi are 12 pixels.
  if (aFont.pixelSize() > 0) return aFont.pixelSize();
  return static_cast<int>(std::lround(aFont.pointSizeF() * ScreenPixelsPerInch() / 72.0));
}
}  // namespace

void AssignSystemFont(QFont& aFont) {
  const QFont f = MessageFont();
  aFont = f;
  aFont.setPixelSize(std::max(1, ScreenPixelHeight(f)));
}

void AssignSystemMessageFont(QFont& aFont, QColor& aColor, int aPixelsPerInch) {
  const QFont f = MessageFont();
  const int height = MulDivInt(ScreenPixelHeight(f), aPixelsPerInch, ScreenPixelsPerInch());
  aFont = f;
  // QFont accepts only pixel sizes above zero, so a height scaled down to nothing is raised to 1.
  aFont.setPixelSize(std::max(1, height));
  aColor = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

void ApplySystemFont(QWidget& aForm, int aPixelsPerInch) {
  const int ppi = aPixelsPerInch != 0 ? aPixelsPerInch : aForm.logicalDpiY();
  QFont font;
  QColor text;
  AssignSystemMessageFont(font, text, ppi);
  aForm.setFont(font);
  // Works on a copy of the form's palette, so colour roles other than the two set here keep their
  // values.
  QPalette pal = aForm.palette();
  pal.setColor(QPalette::WindowText, text);
  pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Active, QPalette::Button));
  aForm.setPalette(pal);
  aForm.setAutoFillBackground(true);
}

int ScaleFromScreenPPI(int aLength, int aPixelsPerInch) {
  // In the default rounding mode halves go to the even neighbour: from 96 to 144 ppi, 3 gives 4.5
  // and becomes 4, while 5 gives 7.5 and becomes 8.
  return static_cast<int>(std::nearbyint(static_cast<double>(aLength) * aPixelsPerInch / ScreenPixelsPerInch()));
}

void CenterHorizontally(QWidget& aControl, int aWidth) {
  aControl.move(aWidth / 2 - aControl.width() / 2, aControl.y());
}

void FollowScreenDensity(QWidget& aForm, const std::function<void()>& aChanged) {
  QWindow* shown = aForm.window()->windowHandle();
  // The followed window is remembered in a property of the form, so a repeated call adds no second
  // set of connections, while a newly created native window is followed afresh.
  if (!shown || aForm.property("vcFollowedWindow").value<QObject*>() == shown) return;
  aForm.setProperty("vcFollowedWindow", QVariant::fromValue<QObject*>(shown));
  // Shared by the copies of the lambda below, so that a move to another screen drops the
  // connection to the previous one.
  auto density = std::make_shared<QMetaObject::Connection>();
  QWidget* form = &aForm;
  auto follow = [form, density, aChanged](QScreen* aScreen) {
    QObject::disconnect(*density);
    if (aScreen)
      *density = QObject::connect(aScreen, &QScreen::logicalDotsPerInchChanged, form, aChanged, Qt::QueuedConnection);
  };
  QObject::connect(shown, &QWindow::screenChanged, form, [form, follow, aChanged](QScreen* aScreen) {
    follow(aScreen);
    QMetaObject::invokeMethod(form, aChanged, Qt::QueuedConnection);
  });
  // screenChanged reports only later moves, so the present screen is connected here, without
  // calling aChanged.
  follow(shown->screen());
}

}  // namespace vc
