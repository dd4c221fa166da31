// The main window's chrome as a user meets it at 1920 pixels: a picture on
// every toolbar button (more than two colours in its grab), toolbars that
// hold all their buttons, the active tool checked, an Undo button that keeps
// its size, first-start docks that fit their contents, text readable in every
// theme (contrast measured on the window's grab) and a start without Qt
// warnings.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main_frm_chrome_icons.h"
#include "app/media/dm_media.h"
#include "main_window_font_fixture.h"

namespace vc {
namespace {

using namespace vc::testing;

constexpr const char* kToolbars[] = {"tbStandard", "tbTools", "tbDrawing", "tbOverview",
                                     "tbGlyph",    "tbGrid",  "tbAlignment"};

// The relative luminance of an sRGB colour and the contrast of two colours.
double Luminance(QRgb aColor) {
  auto channel = [](int aValue) {
    const double c = aValue / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(aColor)) + 0.7152 * channel(qGreen(aColor)) + 0.0722 * channel(qBlue(aColor));
}

double Contrast(QRgb aOne, QRgb aOther) {
  const double a = Luminance(aOne), b = Luminance(aOther);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast of the text in a picture of one line or field of text: the
// most frequent colour is the background, the colour farthest from it the
// text (antialiased text always has fully drawn pixels in its stems).
double TextContrast(const QImage& aImage) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x) ++counts[aImage.pixel(x, y) | 0xff000000u];
  if (counts.empty()) return 0;
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  double best = 1;
  for (const auto& [color, count] : counts) best = std::max(best, Contrast(color, background));
  return best;
}

int Colours(const QImage& aImage) {
  std::set<QRgb> colours;
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x) colours.insert(aImage.pixel(x, y));
  return static_cast<int>(colours.size());
}

// What a widget shows inside the window's picture.
QImage Part(const QImage& aWindow, const QWidget& aWindowWidget, const QWidget& aWidget, QRect aRect = {}) {
  if (aRect.isNull()) aRect = aWidget.rect();
  const QPoint at = aWidget.mapTo(&aWindowWidget, aRect.topLeft());
  const qreal ratio = aWindow.devicePixelRatio();
  return aWindow.copy(QRect(at * ratio, aRect.size() * ratio));
}

class MainChrome : public TMainWindowWithFont {
protected:
  QSize WindowSize() const override { return {1920, 1080}; }
  QToolBar& Bar(const char* aName) { return *fWindow->findChild<QToolBar*>(aName); }
  QWidget* Button(const char* aAction) {
    for (const char* bar : kToolbars)
      if (QWidget* w = Bar(bar).widgetForAction(fWindow->Action(aAction))) return w;
    return nullptr;
  }
};

TEST(CommandIconTable, NamesPicturesTheInstalledThemeHasOrDrawsThem) {
  TPrivateUserFolders folders;
  Tdm module;
  ASSERT_FALSE(IconThemeInUse().empty()) << "breeze-icon-theme is missing (scripts/debian-packages.txt)";
  std::set<std::string> seen;
  for (const TCommandIcon& entry : CommandIcons()) {
    EXPECT_TRUE(seen.insert(entry.Command).second) << entry.Command << " twice";
    EXPECT_TRUE(entry.ThemeName || entry.Badge) << entry.Command;
    if (entry.ThemeName) {
      EXPECT_TRUE(QIcon::hasThemeIcon(entry.ThemeName)) << entry.Command << ": " << entry.ThemeName;
    }
    EXPECT_EQ(FindCommandIcon(entry.Command), &entry);
  }
  EXPECT_EQ(FindCommandIcon("acNoSuchCommand"), nullptr);
  // A picture in every size, light and dark.
  for (const bool dark : {false, true}) {
    module.SetDarkIcons(dark);
    EXPECT_EQ(IconThemeInUse(), dark ? "breeze-dark" : "breeze");
    for (const auto& [theme, badge] : {std::pair<const char*, const char*>{"document-open", nullptr}, {nullptr, "SA"}}) {
      const QIcon icon = module.CommandIcon(theme, badge);
      ASSERT_FALSE(icon.isNull());
      EXPECT_GT(Colours(icon.pixmap(24, 24).toImage()), 2);
    }
  }
  // The stroke of a theme picture follows the theme: dark on light windows.
  module.SetDarkIcons(false);
  const QImage light = module.CommandIcon("edit-cut", nullptr).pixmap(24, 24).toImage();
  module.SetDarkIcons(true);
  const QImage dark = module.CommandIcon("edit-cut", nullptr).pixmap(24, 24).toImage();
  auto meanLightness = [](const QImage& aImage) {
    double sum = 0, weight = 0;
    for (int y = 0; y < aImage.height(); ++y)
      for (int x = 0; x < aImage.width(); ++x) {
        const QColor c = aImage.pixelColor(x, y);
        sum += c.lightness() * c.alphaF();
        weight += c.alphaF();
      }
    return weight > 0 ? sum / weight : 0;
  };
  EXPECT_GT(meanLightness(dark), meanLightness(light) + 60);
  EXPECT_EQ(CaptionOfCommand(QStringLiteral("&Open…")), "Open");
  EXPECT_EQ(CaptionOfCommand(QStringLiteral("Fish && &Chips...")), "Fish & Chips");
}

TEST_F(MainChrome, EveryToolbarButtonShowsAPictureAndItsCaptionAsTooltip) {
  TFrameGlyph* glyph = OpenByDoubleClick("a");
  ASSERT_NE(glyph, nullptr);
  // The glyph window's and the panels' commands have their pictures too.
  for (const char* name : {"miUnion", "miCut", "miAlignLeft"}) {
    auto* item = glyph->findChild<QAction*>(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_FALSE(item->icon().isNull()) << name;
  }
  for (const char* name : {"acAddAnchor", "acLayerDeleteLayer"}) {
    auto* item = fWindow->findChild<QAction*>(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_FALSE(item->icon().isNull()) << name;
  }
  QApplication::processEvents();
  const QImage window = fWindow->grab().toImage();
  window.save(QDir::tempPath() + "/chrome_toolbars.png");
  int buttons = 0;
  for (const char* name : kToolbars) {
    QToolBar& bar = Bar(name);
    if (bar.isHidden()) continue;
    for (QToolButton* button : bar.findChildren<QToolButton*>()) {
      if (!button->isVisible() || button->objectName() == QLatin1String("qt_toolbar_ext_button")) continue;
      ++buttons;
      const QString what = QString::fromLatin1(name) + "/" +
                           (button->defaultAction() ? button->defaultAction()->objectName() : button->objectName());
      EXPECT_FALSE(button->icon().isNull()) << what.toStdString();
      EXPECT_GT(Colours(Part(window, *fWindow, *button)), 2) << what.toStdString();
      EXPECT_FALSE(button->toolTip().isEmpty()) << what.toStdString();
      EXPECT_FALSE(button->toolTip().contains(QLatin1Char('&'))) << what.toStdString();
      // A picture, no caption beside it.
      EXPECT_LE(button->width(), bar.iconSize().width() * 2 + 16) << what.toStdString();
    }
  }
  EXPECT_GT(buttons, 60);
  // In menus the picture sits beside the caption.
  auto* edit = fWindow->findChild<QMenu*>("miEdit");
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(fWindow->Action("acEditCut")->icon().isNull());
  EXPECT_TRUE(edit->actions().contains(fWindow->Action("acEditCut")));
  EXPECT_FALSE(QApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
  EXPECT_TRUE(fWindow->Action("acEditCut")->isIconVisibleInMenu());
  // The tooltip is the caption; the hint stays on the status bar.
  EXPECT_EQ(fWindow->Action("acEditCut")->toolTip(), "Cut");
  EXPECT_EQ(fWindow->Action("acEditCut")->statusTip(), "Cut to clipboard");
}

TEST_F(MainChrome, ToolbarsHoldAllTheirButtonsAt1920AndShowTheActiveTool) {
  ASSERT_NE(OpenByDoubleClick("a"), nullptr);
  QApplication::processEvents();
  for (const char* name : kToolbars) {
    QToolBar& bar = Bar(name);
    ASSERT_FALSE(bar.isHidden()) << name;
    if (auto* more = bar.findChild<QToolButton*>("qt_toolbar_ext_button")) {
      EXPECT_FALSE(more->isVisible()) << name << " hides buttons behind its extension";
    }
    for (QAction* action : bar.actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      QWidget* widget = bar.widgetForAction(action);
      ASSERT_NE(widget, nullptr) << name;
      EXPECT_TRUE(widget->isVisible()) << name << "/" << action->objectName().toStdString();
      EXPECT_TRUE(bar.rect().contains(widget->geometry())) << name << "/" << action->objectName().toStdString();
    }
    EXPECT_LE(bar.mapTo(fWindow.get(), QPoint(bar.width(), 0)).x(), 1920) << name;
  }
  // The tool chosen shows checked, the one before does not.
  auto* hand = qobject_cast<QToolButton*>(Button("btnHand"));
  auto* selection = qobject_cast<QToolButton*>(Button("btnSelection"));
  ASSERT_TRUE(hand && selection);
  ASSERT_TRUE(hand->isEnabled());
  const QImage before = hand->grab().toImage();
  QTest::mouseClick(hand, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(hand->isChecked());
  EXPECT_FALSE(selection->isChecked());
  EXPECT_NE(hand->grab().toImage(), before);
}

TEST_F(MainChrome, TheUndoButtonKeepsItsSizeAndNamesTheStepInItsTooltip) {
  auto* undo = fWindow->findChild<QToolButton*>("btnUndo");
  ASSERT_NE(undo, nullptr);
  const int width = undo->width();
  const int left = Bar("tbStandard").widgetForAction(fWindow->Action("acEditCut"))->x();
  TFrameGlyph* glyph = OpenByDoubleClick("a");
  ASSERT_NE(glyph, nullptr);
  glyph->setFocus();
  QApplication::processEvents();
  fWindow->Action("acEditSelectAll")->trigger();
  fWindow->UpdateMenuItems();
  const int steps = Undo().UndoCount();
  QWidget* direction = Button("acGlyphChangeDirection");
  ASSERT_TRUE(direction && direction->isEnabled());
  QTest::mouseClick(direction, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps + 1; }));
  fWindow->UpdateMenuItems();
  const QString step = QString::fromStdString(Undo().GetUndoName(0));
  EXPECT_TRUE(undo->toolTip().contains(step)) << undo->toolTip().toStdString() << " / " << step.toStdString();
  QApplication::processEvents();
  EXPECT_EQ(undo->width(), width);
  EXPECT_EQ(Bar("tbStandard").widgetForAction(fWindow->Action("acEditCut"))->x(), left);
}

TEST_F(MainChrome, FirstStartDocksFitTheirContents) {
  // The right column shows its panels' fields and tab captions whole.
  for (const char* name : {"dpGlyphProperties", "dpTransform"}) {
    auto* dock = fWindow->findChild<QDockWidget*>(name);
    ASSERT_TRUE(dock && dock->isVisible()) << name;
    EXPECT_GE(dock->widget()->width(), dock->widget()->minimumSizeHint().width()) << name;
    EXPECT_GE(dock->widget()->width(), std::min(dock->widget()->sizeHint().width(), 1920 / 5 - 24)) << name;
  }
  for (QTabBar* tabs : fWindow->findChildren<QTabBar*>()) {
    if (!tabs->isVisible() || tabs->objectName() == QLatin1String("ChromeTabs1")) continue;
    for (int i = 0; i < tabs->count(); ++i)
      EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
          << tabs->tabText(i).toStdString();
  }
  // The preview: its controls and at least four lines of text.
  auto* preview = fWindow->findChild<QDockWidget*>("dpPreview");
  ASSERT_TRUE(preview->isVisible());
  auto* top = preview->findChild<QWidget*>("pnlPreviewTop");
  ASSERT_NE(top, nullptr);
  auto* features = preview->findChild<QListWidget*>("clbFeatures");
  ASSERT_NE(features, nullptr);
  EXPECT_GE(features->viewport()->height(), 4 * features->fontMetrics().lineSpacing());
  fWindow->grab().save(QDir::tempPath() + "/chrome_docks.png");
}

TEST_F(MainChrome, EveryThemeKeepsTextReadable) {
  TdmMedia media(fSettings);
  ASSERT_NE(OpenByDoubleClick("a"), nullptr);
  QApplication::processEvents();
  // The themes this system has: no "Windows" on Linux.
  auto* themes = fWindow->findChild<QMenu*>("miViewTheme");
  ASSERT_NE(themes, nullptr);
  QStringList captions;
  for (QAction* action : themes->actions())
    if (!action->isSeparator()) captions << CaptionOfCommand(action->text());
  EXPECT_FALSE(captions.contains(QStringLiteral("Windows")));
  EXPECT_EQ(captions, (QStringList{"Auto", "Light", "Dark", "System"}));
  // The system theme applies the style the desktop gave the program.
  EXPECT_TRUE(QStyleFactory::keys().contains(DesktopStyleName(), Qt::CaseInsensitive))
      << DesktopStyleName().toStdString();

  for (const char* theme : {"acThemeLight", "acThemeDark", "acThemeWindows"}) {
    fWindow->Action(theme)->trigger();
    QApplication::processEvents();
    QTest::qWait(20);
    const QImage window = fWindow->grab().toImage();
    window.save(QDir::tempPath() + "/chrome_" + theme + ".png");
    auto check = [&](const QWidget& aWidget, QRect aRect, const std::string& aWhat) {
      if (!aWidget.isVisible() || aRect.isEmpty()) return;
      EXPECT_GE(TextContrast(Part(window, *fWindow, aWidget, aRect)), 4.5) << theme << ": " << aWhat;
    };
    // Tab captions of the documents and the docks.
    for (QTabBar* tabs : fWindow->findChildren<QTabBar*>())
      for (int i = 0; i < tabs->count() && (tabs->count() > 1 || tabs == &Tabs()); ++i)
        check(*tabs, tabs->tabRect(i).intersected(tabs->rect()), "tab " + tabs->tabText(i).toStdString());
    // Property labels and the preview's feature list.
    for (const char* dock : {"dpGlyphProperties", "dpTransform", "dpPreview"})
      for (QLabel* label : fWindow->findChild<QDockWidget*>(dock)->findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->pixmap().isNull())
          check(*label, label->contentsRect(), std::string(dock) + "/" + label->objectName().toStdString());
    if (auto* features = fWindow->findChild<QListWidget*>("clbFeatures"); features && features->count() > 0)
      check(*features->viewport(), features->visualItemRect(features->item(0)), "feature list");
    // The overview's cell captions (the band over each cell).
    Tabs().setCurrentIndex(0);
    QApplication::processEvents();
    const QImage overview = fWindow->grab().toImage();
    overview.save(QDir::tempPath() + "/chrome_overview_" + theme + ".png");
    TGlyphListView& list = *fOverview->FrameFont()->GlyphListView();
    for (int32_t item : {1, 5}) {
      const QRect cell = list.GetItemRect(item);
      const QRect band(cell.left() + 2, cell.top() + 1, cell.width() - 4, list.fontMetrics().height());
      EXPECT_GE(TextContrast(Part(overview, *fWindow, *list.viewport(), band)), 4.5) << theme << ": cell " << item;
    }
    Tabs().setCurrentIndex(1);
    QApplication::processEvents();
  }
  fWindow->Action("acThemeLight")->trigger();
}

// Qt warnings while the window starts and opens a font fail the test.
std::vector<std::string>* gWarnings = nullptr;
void RecordWarnings(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage) {
  // The offscreen platform's notes on what it cannot do (raise a window,
  // pass size hints on) are the test platform's, not the program's.
  if (aMessage.startsWith(QLatin1String("This plugin does not support"))) return;
  if (gWarnings && aType >= QtWarningMsg)
    gWarnings->push_back(std::string(aContext.category ? aContext.category : "") + ": " + aMessage.toStdString());
}

TEST(MainChromeStart, StartsWithoutQtWarnings) {
  TPrivateUserFolders folders;
  Tdm module;
  TScriptedMessages messages;
  EnsureFontData();
  TAppSettings settings;
  settings.OnStartupOpenFonts = false;
  settings.OnStartupShowWelcome = false;
  std::vector<std::string> warnings;
  gWarnings = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(RecordWarnings);
  // The first start, then one that restores the layout the first stored.
  for (int start = 0; start < 2; ++start) {
    TdmMedia media(settings);
    TMainFormVellumcraft window(settings);
    window.resize(1920, 1080);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(WaitFor([&] { return !window.IsFirstTime(); }));
    window.ProcessCommandLine(TCommandLineArgsSource::casShell, {kMainWindowDejaVuSans});
    WaitFor([&] { return window.findChild<QTabBar*>("ChromeTabs1")->count() == 1; }, 60000);
    QTest::qWait(50);
    window.close();
  }
  qInstallMessageHandler(previous);
  gWarnings = nullptr;
  for (const std::string& warning : warnings) ADD_FAILURE() << warning;
}

}  // namespace
}  // namespace vc
