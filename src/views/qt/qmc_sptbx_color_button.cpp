/*
 * Builds a tool button whose popup menu picks a colour, and paints that colour as a swatch on its
 * face. The default entry, the grid cells and the dialog all end in SetColorActive, which drops a
 * repeated value, keeps the default entry's check mark in step and reports the change. Painting
 * takes its colour from FaceColor, so the stored colour stays the same while the button is
 * disabled.
 */
#include "views/qt/qmc_sptbx_color_button.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QWidgetAction>

#include "editor/qt/color_dialog.h"

namespace vc {

namespace {
// System colours are resolved to plain RGB first. TColor keeps red in the low byte, so 0x0000FF
// becomes QColor(255, 0, 0).
QColor ToQColor(TColor aColor) {
  const TColor c = ResolveColor(aColor);
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
}  // namespace

// Eight columns of five rows, dark to light.
const TColor TSpTBXColorButton::kPaletteColors[40] = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
    0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

TSpTBXColorButton::TSpTBXColorButton(QWidget* aOwner) : QToolButton(aOwner) {
  setObjectName(QStringLiteral("SpTBXColorButton"));
  resize(43, 21);
  setPopupMode(QToolButton::InstantPopup);
  pmColor = new QMenu(this);
  pmColor->setObjectName(QStringLiteral("pmColor"));
  btnColorDefault = pmColor->addAction(QStringLiteral("Default"));
  btnColorDefault->setObjectName(QStringLiteral("btnColorDefault"));
  btnColorDefault->setCheckable(true);
  // The default is read when the entry is clicked, not when it is connected, so a later
  // SetColorDefault takes effect here.
  connect(btnColorDefault, &QAction::triggered, this, [this] { SetColorActive(FColorDefault); });
  pmColor->addSeparator();
  btnColorPalette = new QWidgetAction(pmColor);
  btnColorPalette->setObjectName(QStringLiteral("btnColorPalette"));
  auto* grid = new QWidget(pmColor);
  grid->setObjectName(QStringLiteral("ColorPaletteGrid"));
  auto* layout = new QGridLayout(grid);
  layout->setSpacing(2);
  layout->setContentsMargins(4, 4, 4, 4);
  for (int i = 0; i < 40; ++i) {
    auto* cell = new QToolButton(grid);
    const TColor color = kPaletteColors[i];
    cell->setObjectName(QStringLiteral("ColorCell%1").arg(i));
    cell->setFixedSize(16, 16);
    cell->setAutoRaise(false);
    const QColor q = ToQColor(color);
    cell->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(q.name()));
    // The colour is captured by value because it is local to the loop. The menu is closed by hand,
    // since a click on a widget inside a QWidgetAction does not close the popup.
    connect(cell, &QToolButton::clicked, this, [this, color] {
      pmColor->close();
      SetColorActive(color);
    });
    // The table is laid out row by row: entry 10 goes to row 1, column 2.
    layout->addWidget(cell, i / 8, i % 8);
  }
  btnColorPalette->setDefaultWidget(grid);
  pmColor->addAction(btnColorPalette);
  pmColor->addSeparator();
  btnColorMore = pmColor->addAction(QStringLiteral("More Colors..."));
  btnColorMore->setObjectName(QStringLiteral("btnColorMore"));
  connect(btnColorMore, &QAction::triggered, this, [this] { MoreColors(); });
  setMenu(pmColor);
  // Both colours start at 0, so the default is the active colour from the start.
  btnColorDefault->setChecked(true);
}

void TSpTBXColorButton::SetColorActive(TColor aValue, bool aLoading) {
  if (aValue == FColorActive) return;
  FColorActive = aValue;
  btnColorDefault->setChecked(FColorActive == FColorDefault);
  if (aLoading) return;
  update();
  if (OnChange) OnChange();
}

void TSpTBXColorButton::SetColorDefault(TColor aValue) {
  FColorDefault = aValue;
  QPixmap swatch(12, 12);
  swatch.fill(ToQColor(aValue));
  btnColorDefault->setIcon(QIcon(swatch));
  btnColorDefault->setChecked(FColorDefault == FColorActive);
  update();
}

void TSpTBXColorButton::MoreColors() {
  // The hook works on a copy, so whatever it writes there is dropped when it returns false.
  TColor color = FColorActive;
  if (ChooseMoreColor) {
    if (ChooseMoreColor(color)) SetColorActive(color);
    return;
  }
  QColorDialog dialog(this);
  dialog.setOptions(QColorDialog::DontUseNativeDialog);
  if (!ExecuteColorDialog(dialog, FColorActive)) return;
  const QColor chosen = dialog.currentColor();
  SetColorActive(MakeRGB(chosen.red(), chosen.green(), chosen.blue()));
}

TColor TSpTBXColorButton::FaceColor() const {
  const TColor c = ResolveColor(FColorActive);
  if (isEnabled()) return c;
  const QColor face = palette().color(QPalette::Active, QPalette::Button);
  // The weights add up to 256, which keeps the result between the two inputs. Red 255 on a face of
  // 240 gives 62880 / 256, cut to 245.
  auto mix = [](int aColor, int aFace) { return (aColor * 96 + aFace * 160) / 256; };
  return MakeRGB(mix(RedOf(c), face.red()), mix(GreenOf(c), face.green()), mix(BlueOf(c), face.blue()));
}

void TSpTBXColorButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // Without text and icon the style draws just the button and its menu mark, leaving the face free
  // for the swatch.
  option.text.clear();
  option.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  const double scale = logicalDpiX() / 96.0;
  QRect r = rect().adjusted(static_cast<int>(6 * scale), static_cast<int>(5 * scale), -static_cast<int>(6 * scale),
                            -static_cast<int>(5 * scale));
  // Leaves room for the menu arrow. At 96 dpi a 43 by 21 button ends up with a swatch of 21 by 11
  // pixels.
  r.setRight(r.right() - static_cast<int>(10 * scale));
  // A one-pixel border on each side would leave nothing to fill.
  if (r.width() <= 2 || r.height() <= 2) return;
  painter.setPen(QColor(0xAC, 0xA8, 0x99));
  // A pen outline reaches one pixel past the rectangle's width and height, so it is shrunk by one
  // to stay inside r.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  painter.fillRect(r.adjusted(1, 1, -1, -1), ToQColor(FaceColor()));
}

}  // namespace vc
