// The icon data module: the list chosen for a scale, every image of every
// list (blank exactly at the blank positions), the theme pictures found, and
// a window at 144 dpi getting the 24- and 32-pixel lists.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>

#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"

namespace vc {
namespace {

// Converting to ARGB32 first gives every pixmap an alpha channel to read, whatever its own format.
// A null pixmap has no pixels and so also counts as transparent, which is why the callers check
// for null or for the size as well.
bool FullyTransparent(const QPixmap& aPixmap) {
  const QImage image = aPixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

// The positions the lists hold blank, by size.
std::set<int> BlankIcons(int aSize) {
  // These five are blank at every size. Size 16 adds 200 to 206, which makes 199 to 207 one
  // unbroken run and 12 blanks in all; size 48 adds 171 to 195 and 208, 31 in all; 24 and 32 keep
  // just the five.
  std::set<int> blank{199, 207, 209, 210, 219};
  if (aSize == 16)
    for (int i = 200; i <= 206; ++i) blank.insert(i);
  if (aSize == 48) {
    for (int i = 171; i <= 195; ++i) blank.insert(i);
    blank.insert(208);
  }
  return blank;
}

// Here the smallest list is the fullest: three blanks at 16 pixels, five at the other sizes.
std::set<int> BlankIndicators(int aSize) {
  std::set<int> blank{12, 13, 14};
  if (aSize != 16) blank.insert({15, 16});
  return blank;
}

TEST(IconDataModule, ListForEachScale) {
  Tdm module;
  // Constructing a module makes it the global dm, so each test works with its own local one.
  EXPECT_EQ(dm, &module);
  struct TCase {
    int Scale;
    bool Menu;
    const TImageList* Expected;
  };
  // The cases sit on the steps. With Menu set, the list goes from 16 to 24 pixels at 125 percent
  // and from 24 to 32 at 175. Without it the choice is one size larger, so 174 gives 32 and 175
  // gives 48. Zero and negative scales get the smallest list of their kind.
  const TCase cases[] = {{124, true, &module.ilIcons16}, {125, true, &module.ilIcons24},
                         {175, false, &module.ilIcons48}, {100, false, &module.ilIcons24},
                         {174, true, &module.ilIcons24},  {174, false, &module.ilIcons32},
                         {175, true, &module.ilIcons32},  {0, true, &module.ilIcons16},
                         {-50, false, &module.ilIcons24}, {400, true, &module.ilIcons32}};
  for (const TCase& c : cases) EXPECT_EQ(&module.GetScaledIcons(c.Scale, c.Menu), c.Expected) << c.Scale << c.Menu;
  // Indicators step later than icons: 149 percent still gives 16 pixels, 150 gives 24 and 200
  // gives 32.
  const std::pair<int, const TImageList*> indicatorCases[] = {
      {149, &module.ilIndicators16}, {150, &module.ilIndicators24}, {199, &module.ilIndicators24},
      {200, &module.ilIndicators32}, {-1, &module.ilIndicators16}};
  for (const auto& [scale, expected] : indicatorCases) EXPECT_EQ(&module.GetScaledIndicators(scale), expected) << scale;
}

TEST(IconDataModule, EveryImageOfEveryListIsThereOrBlank) {
  Tdm module;
  const TImageList* iconLists[] = {&module.ilIcons16, &module.ilIcons24, &module.ilIcons32, &module.ilIcons48};
  for (const TImageList* list : iconLists) {
    SCOPED_TRACE(list->Name());
    // Fatal on purpose: the loop below and the positions in the blank set make sense only for this
    // count.
    ASSERT_EQ(list->Count(), 241);
    const std::set<int> blank = BlankIcons(list->Size());
    for (int i = 0; i < list->Count(); ++i) {
      const QPixmap pixmap = list->Pixmap(i);
      ASSERT_FALSE(pixmap.isNull()) << i;
      EXPECT_EQ(pixmap.size(), QSize(list->Size(), list->Size())) << i;
      // The list's own answer and the actual pixels are both held against the expected set, so a
      // blank flag on a drawn picture, or an empty picture without the flag, fails.
      EXPECT_EQ(list->IsBlank(i), blank.count(i) == 1) << i;
      EXPECT_EQ(FullyTransparent(pixmap), blank.count(i) == 1) << i;
    }
    // Valid positions are 0 to 240. One outside gives a null result, unlike a blank position,
    // which gives a transparent picture of full size.
    EXPECT_TRUE(list->Pixmap(241).isNull());
    EXPECT_TRUE(list->Icon(-1).isNull());
  }
  const TImageList* indicatorLists[] = {&module.ilIndicators16, &module.ilIndicators24, &module.ilIndicators32};
  for (const TImageList* list : indicatorLists) {
    SCOPED_TRACE(list->Name());
    ASSERT_EQ(list->Count(), 19);
    const std::set<int> blank = BlankIndicators(list->Size());
    for (int i = 0; i < list->Count(); ++i) {
      const QPixmap pixmap = list->Pixmap(i);
      EXPECT_EQ(pixmap.size(), QSize(list->Size(), list->Size())) << i;
      EXPECT_EQ(FullyTransparent(pixmap), blank.count(i) == 1) << i;
    }
  }
  // The pictures named by the table come from the icon theme, not from the
  // drawn fallback.
  for (int i = 0; i < Tdm::kIconCount; ++i) {
    const std::string name = IconThemeName(i);
    // An empty name marks a position without a theme picture, such as 199, so there is nothing to
    // look up.
    if (!name.empty()) {
      EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromStdString(name))) << i << " " << name;
    }
  }
  EXPECT_EQ(IconThemeName(icons::kOpen), "document-open");
  EXPECT_EQ(IconThemeName(199), "");

  // A contact sheet of the 24-pixel icons and the indicators, to look at.
  const int columns = 20;
  // A cell is 26 pixels, a 24-pixel picture with a margin of one on each side. 241 / 20 is 12, so
  // the icons fill rows 0 to 12, row 13 stays empty and the indicators go in row 14: 15 rows, 390
  // pixels high.
  QImage sheet(columns * 26, (241 / columns + 3) * 26, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  // Icon 45 lands in column 5 of row 2, at x 131 and y 53.
  for (int i = 0; i < 241; ++i) painter.drawPixmap(i % columns * 26 + 1, i / columns * 26 + 1, module.ilIcons24.Pixmap(i));
  for (int i = 0; i < 19; ++i) painter.drawPixmap(i * 26 + 1, (241 / columns + 2) * 26 + 1, module.ilIndicators24.Pixmap(i));
  // Painting has to end before the image is saved.
  painter.end();
  sheet.save(QDir::temp().filePath("vc-icons24.png"));
}

// A window whose screen has 144 logical dots per inch.
class THighDpiWindow : public QWidget {
public:
  THighDpiWindow() {
    auto* layout = new QVBoxLayout(this);
    toolbar = new QToolBar(this);
    action = toolbar->addAction("Open");
    button = new QPushButton("Save", this);
    layout->addWidget(toolbar);
    layout->addWidget(button);
  }
  QToolBar* toolbar;
  QAction* action;
  QPushButton* button;

protected:
  // logicalDpiX() and logicalDpiY() read these two metrics, so code asking this window for its
  // density gets 144 whatever screen the test runs on. The child widgets do not have this
  // override.
  int metric(PaintDeviceMetric aMetric) const override {
    if (aMetric == PdmDpiX || aMetric == PdmDpiY) return 144;
    return QWidget::metric(aMetric);
  }
};

TEST(IconDataModule, WindowAt144DpiGetsThe24And32PixelLists) {
  Tdm module;
  THighDpiWindow window;
  EXPECT_EQ(ScalePercentage(window), 150);
  // The lists for an unscaled window, which ReinitDPIAwareness has to replace.
  AssignImageList(*window.toolbar, module.ilIcons24);
  AssignImageList(*window.action, module.ilIcons16, icons::kOpen, &module.ilIcons24);
  AssignImageList(*window.button, module.ilIcons16, icons::kSave);
  QFont font;
  module.ReinitDPIAwareness(window, font);
  // 150 percent falls between the steps at 125 and 175, so the toolbar gets 32 pixels and the
  // button, which follows the menu size, gets 24.
  EXPECT_EQ(ImageListName(*window.toolbar), "ilIcons32");
  EXPECT_EQ(window.toolbar->iconSize(), QSize(32, 32));
  EXPECT_EQ(ImageListName(*window.button), "ilIcons24");
  EXPECT_EQ(window.button->iconSize(), QSize(24, 24));
  // Changing the list must keep the position, or the button would show another picture.
  EXPECT_EQ(ImageIndexOf(*window.button), icons::kSave);
  EXPECT_EQ(window.button->icon().pixmap(24, 24).toImage(), module.ilIcons24.Pixmap(icons::kSave).toImage());
  // The action holds its menu picture and its toolbar picture.
  EXPECT_EQ(ImageListName(*window.action), "ilIcons24");
  // One icon carries both sizes, so the menu and the toolbar can each draw theirs without scaling.
  const QList<QSize> sizes = window.action->icon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(24, 24)));
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  // The message font at the window's density.
  QFont font96;
  QColor color;
  AssignSystemMessageFont(font96, color, 96);
  // 144 / 96 is 1.5; the tolerance of one pixel allows for rounding in both sizes.
  EXPECT_NEAR(font.pixelSize(), font96.pixelSize() * 1.5, 1.0);
}

}  // namespace
}  // namespace vc
