// The main window as a user meets it: built, shown the first time, closed,
// started again.

#include <gtest/gtest.h>

#include "document/font_actions_import.h"
#include "document/qt/raster_image_tracer_qt.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <fstream>
#include <memory>

#include "runtime/qt/forms_placement.h"
#include "app/forms_splash.h"
#include "app/main_frm.h"
#include "editor/qt/color_dialog.h"
#include "fontdata/font_data_types_records.h"
#include "outline/outline_issues.h"
#include "runtime/utils_numbers.h"
#include "app_test_environment.h"
#include "platform/file_io.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"

namespace vc {
namespace {

using testing::TPrivateUserFolders;

// Drives the real main window through start, close and restart, and checks what it shows, what it
// stores and which program-wide settings it changes. The fixture keeps one settings object and one
// set of user folders for a whole test, so a second window in the same test finds what the first
// one wrote when it closed. Tests of a restart therefore close the first window in an inner block
// before they call Open again. The last test runs the start window alone, without the fixture.
struct TPanel {
  const char* Name;
  const char* Caption;
};
constexpr TPanel kPanels[] = {
    {"dpAnchors", "Anchors"},           {"dpFind", "Find"},
    {"dpFontProperties", "Font Properties"}, {"dpGlyphProperties", "Glyph Properties"},
    {"dpMasters", "Masters and Layers"}, {"dpPalette", "Palette"},
    {"dpPreview", "Preview"},           {"dpTransform", "Transform"},
    {"dpValidation", "Validation"},     {"dpVariations", "Variations"},
};

QDockWidget* Panel(QWidget& aWindow, const char* aName) { return aWindow.findChild<QDockWidget*>(aName); }

// Gives the exact stored text. In "1,0,60,70,640,480" the second field is 1 for a maximized window
// and 0 otherwise; left, top, width and height follow.
std::string StoredPlacement() {
  std::string text;
  ReadRegistryString(TMainFormVellumcraft::PlacementKey(), "Position", text);
  return text;
}

class MainWindow : public ::testing::Test {
protected:
  // Waits until the window is exposed, because visibility and geometry are dependable only then.
  // EXPECT stands here since a fatal ASSERT returns no value and can't be used in a function that
  // returns a pointer.
  std::unique_ptr<TMainFormVellumcraft> Open() {
    auto window = std::make_unique<TMainFormVellumcraft>(fSettings);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }

  // Built in this order and destroyed in reverse, so the private folders exist before the settings
  // and outlast them.
  TPrivateUserFolders fFolders;
  Tdm fDm;
  TAppSettings fSettings;
};

TEST_F(MainWindow, FirstStartShowsTheFrameWithTheFirstStartPanels) {
  fSettings.ShowToolbarStatus = true;
  auto window = Open();
  EXPECT_EQ(window->windowTitle(), "Vellumcraft");
  ASSERT_NE(window->findChild<QTabBar*>("ChromeTabs1"), nullptr);
  ASSERT_NE(window->findChild<QStackedWidget*>("pgDocuments"), nullptr);
  auto* sb = window->findChild<QStatusBar*>("sb");
  ASSERT_NE(sb, nullptr);
  EXPECT_TRUE(sb->isVisible());
  for (const char* name : {"sbp1", "sbp2", "sbp3"}) EXPECT_NE(sb->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_NE(sb->findChild<QProgressBar*>("ProgressBar1"), nullptr);
  EXPECT_FALSE(window->findChild<QWidget*>("sppnl")->isVisible());
  EXPECT_FALSE(window->ShowProgressBar());
  window->SetShowProgressBar(true);
  EXPECT_TRUE(window->findChild<QWidget*>("sppnl")->isVisible());

  for (const TPanel& p : kPanels) {
    QDockWidget* dock = Panel(*window, p.Name);
    ASSERT_NE(dock, nullptr) << p.Name;
    EXPECT_EQ(dock->windowTitle(), p.Caption);
  }
  EXPECT_FALSE(window->LayoutLoaded());
  for (const char* hidden : {"dpMasters", "dpVariations", "dpValidation", "dpPalette", "dpFontProperties"})
    EXPECT_FALSE(Panel(*window, hidden)->isVisible()) << hidden;
  for (const char* shown : {"dpAnchors", "dpGlyphProperties", "dpPreview", "dpTransform"})
    EXPECT_TRUE(Panel(*window, shown)->isVisible()) << shown;
  // Find is laid out too, but the menu refresh closes it while no font is
  // open.

  // Font Properties floats in the rectangle derived from the work area.
  QDockWidget* properties = Panel(*window, "dpFontProperties");
  EXPECT_TRUE(properties->isFloating());
  // Worked out from the window's own screen, so no resolution is fixed here. A work area of 1280
  // by 800 at the origin gives top 80, left 160 and height 0.7 * (800 - 80) = 504.
  const QRect work = window->screen()->availableGeometry();
  const int top = work.height() / 10;
  EXPECT_EQ(properties->geometry().left(), work.width() / 8);
  EXPECT_EQ(properties->geometry().top(), top);
  // QRect::bottom() is one less than top plus height, hence the + 1.
  EXPECT_EQ(properties->geometry().height(), static_cast<int>(std::nearbyint(0.7 * (work.bottom() + 1 - top))));
  QDockWidget* find = Panel(*window, "dpFind");
  EXPECT_TRUE(find->isFloating());
  EXPECT_EQ(find->geometry().topLeft(), QPoint(100, 200));

  window->grab().save(QDir::temp().filePath("vc-main-window.png"));
}

TEST_F(MainWindow, CloseStoresPlacementAndLayoutAndTheNextStartRestoresThem) {
  {
    auto window = Open();
    window->setGeometry(60, 70, 640, 480);
    // One panel hidden at the first start is shown and one shown is hidden, so the restart can't
    // pass by laying out the first-start panels again.
    Panel(*window, "dpValidation")->show();
    Panel(*window, "dpAnchors")->hide();
    window->findChild<QStatusBar*>("sb")->hide();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->Available());
  }
  EXPECT_EQ(StoredPlacement(), "1,0,60,70,640,480");
  EXPECT_TRUE(platform::FileExists(TMainFormVellumcraft::LayoutFileName()));
  EXPECT_FALSE(fSettings.ShowToolbarStatus);

  auto again = Open();
  EXPECT_TRUE(again->LayoutLoaded());
  EXPECT_EQ(again->geometry(), QRect(60, 70, 640, 480));
  EXPECT_TRUE(Panel(*again, "dpValidation")->isVisible());
  EXPECT_FALSE(Panel(*again, "dpAnchors")->isVisible());
  // Find was closed on the way out, so it stays closed.
  EXPECT_FALSE(Panel(*again, "dpFind")->isVisible());
  EXPECT_FALSE(again->findChild<QStatusBar*>("sb")->isVisible());
}

TEST_F(MainWindow, MaximizedWindowKeepsItsNormalBounds) {
  {
    auto window = Open();
    window->setGeometry(10, 20, 800, 600);
    window->showMaximized();
    // Maximizing may take effect only when the window system's events arrive, so the event loop
    // runs briefly before the close.
    QTest::qWait(20);
    window->close();
  }
  // The flag says maximized, but the bounds are still those from before. With the screen's size
  // stored instead, the restarted window would have no normal size to go back to.
  EXPECT_EQ(StoredPlacement(), "1,1,10,20,800,600");
  auto again = Open();
  EXPECT_TRUE(again->isMaximized());
  EXPECT_EQ(again->normalGeometry(), QRect(10, 20, 800, 600));
}

TEST_F(MainWindow, CreationAppliesTheSettingsProgramWide) {
  fSettings.GlyphOutlineFillMode = 1;
  fSettings.ValidationMaxNumberOfPoints = 77;
  fSettings.CodePointNotation = 2;
  auto window = Open();
  EXPECT_EQ(DefaultGlyphOutlineMode(), TGlyphOutlineMode::gomFMX_Alternate);
  EXPECT_EQ(ValidationParameters().ValidationMaxNumberOfPoints, 77);
  EXPECT_EQ(GetCodePointNotation(), 2);
  fSettings.GlyphOutlineFillMode = 0;
  fSettings.ValidationMaxNumberOfPoints = 1000;
  fSettings.CodePointNotation = 1;
  // This window is never shown, so the constructor alone has to apply the settings, and it has to
  // overwrite the values the first window set.
  TMainFormVellumcraft second(fSettings);
  EXPECT_EQ(DefaultGlyphOutlineMode(), TGlyphOutlineMode::gomFMX_Winding);
  EXPECT_EQ(GetCodePointNotation(), 1);
}

TEST_F(MainWindow, FileImportsTraceImagesWithTheProgramsTracerWhileTheWindowLives) {
  // The call installs its argument and answers the tracer that was there before, so passing null
  // both reads the current one and removes it.
  EXPECT_EQ(InstallRasterImageTracer(nullptr), nullptr);
  {
    auto window = Open();
    IRasterImageTracer* installed = InstallRasterImageTracer(nullptr);
    EXPECT_NE(dynamic_cast<TRasterImageTracerQt*>(installed), nullptr);
    // Reading took the tracer out, so it is put back before the window is destroyed.
    InstallRasterImageTracer(installed);
  }
  EXPECT_EQ(InstallRasterImageTracer(nullptr), nullptr);
}

TEST_F(MainWindow, CustomColorsComeFromTheSettingsAndGoBackOnClose) {
  fSettings.CustomColors = "ColorA=0000FF\nColorB=00FF00\n";
  auto window = Open();
  EXPECT_EQ(CustomColor(0), TColor(0x0000FF));
  EXPECT_EQ(CustomColor(1), TColor(0x00FF00));
  // Replaces the whole list while the window is open. The close has to store this text in place of
  // the old one, not merge the two.
  SetCustomColorsText("ColorC=123456\n");
  window->close();
  EXPECT_EQ(fSettings.CustomColors, CustomColorsText());
  EXPECT_NE(fSettings.CustomColors.find("ColorC=123456"), std::string::npos);
  EXPECT_EQ(fSettings.CustomColors.find("ColorA=0000FF"), std::string::npos);
}

TEST_F(MainWindow, AScreenDpiChangeReappliesTheLookWithDocksRepaintingOnce) {
  auto window = Open();
  auto* tabs = window->findChild<QTabBar*>("ChromeTabs1");
  ASSERT_NE(tabs, nullptr);
  // Both fonts get a size the look isn't expected to choose, so any other size afterwards shows
  // that the look was applied again.
  QFont odd = window->font();
  odd.setPointSize(31);
  window->setFont(odd);
  tabs->setFont(odd);
  // Record whether a dock had its updates off while the look changed.
  struct TUpdatesProbe : QObject {
    QWidget* Watched = nullptr;
    bool SawUpdatesOff = false;
    bool eventFilter(QObject* aObject, QEvent* aEvent) override {
      // The event arrives while the new font is being set, so the flag read here tells whether
      // painting was held back at that moment. The filter then passes the event on, as the dock
      // still needs it.
      if (aEvent->type() == QEvent::FontChange && !Watched->updatesEnabled()) SawUpdatesOff = true;
      return QObject::eventFilter(aObject, aEvent);
    }
  } probe;
  probe.Watched = Panel(*window, "dpPreview");
  ASSERT_NE(probe.Watched, nullptr);
  probe.Watched->installEventFilter(&probe);
  QScreen* screen = window->windowHandle()->screen();
  // Sends the screen's own signal with its present value, so the signal itself has to trigger the
  // work, not a changed number. The direct call lets the checks follow at once.
  ASSERT_TRUE(QMetaObject::invokeMethod(screen, "logicalDotsPerInchChanged", Qt::DirectConnection,
                                        Q_ARG(qreal, screen->logicalDotsPerInch())));
  EXPECT_NE(window->font().pointSize(), 31);
  EXPECT_EQ(tabs->font(), window->font());
  EXPECT_TRUE(probe.SawUpdatesOff);
  for (const TPanel& panel : kPanels) EXPECT_TRUE(Panel(*window, panel.Name)->updatesEnabled()) << panel.Name;
  probe.Watched->removeEventFilter(&probe);
}

TEST_F(MainWindow, FactoryDefaultsIgnoreStoredStateButStillWriteIt) {
  {
    auto window = Open();
    window->setGeometry(60, 70, 640, 480);
    Panel(*window, "dpValidation")->show();
    window->close();
  }
  fSettings.FactoryDefaults = true;
  auto window = Open();
  EXPECT_FALSE(window->LayoutLoaded());
  EXPECT_FALSE(Panel(*window, "dpValidation")->isVisible());
  EXPECT_EQ(window->geometry(), DefaultMainWindowBounds(QPoint(0, 0), ScreenAreas()));
  // These bounds differ from the first run's, so the stored text can match only if this close
  // wrote it too.
  window->setGeometry(90, 80, 500, 400);
  window->close();
  EXPECT_EQ(StoredPlacement(), "1,0,90,80,500,400");
}

TEST_F(MainWindow, DamagedLayoutFilesCountAsNotLoaded) {
  const std::string path = TMainFormVellumcraft::LayoutFileName();
  {
    auto window = Open();
    window->close();
  }
  std::string good;
  ASSERT_TRUE(platform::ReadFileBytes(path, good));
  // The cases range from no text at all through text that isn't XML, another version number and
  // states that must be refused, to a real file cut in half.
  const std::string cases[] = {
      "",
      "not xml at all <<<",
      "<layout version=\"2\"><state>AAAA</state></layout>",
      "<layout version=\"1\"><state>!!!!</state></layout>",
      "<layout version=\"1\"><state>AAAAAAAAAAAAAAAA</state></layout>",
      good.substr(0, good.size() / 2),
  };
  for (const std::string& text : cases) {
    ASSERT_TRUE(platform::WriteFileAtomic(path, text));
    auto window = Open();
    EXPECT_FALSE(window->LayoutLoaded()) << text;
    // A refused file has to leave the first-start panels, not half of a restored layout.
    EXPECT_FALSE(Panel(*window, "dpMasters")->isVisible()) << text;
    EXPECT_TRUE(Panel(*window, "dpFontProperties")->isFloating()) << text;
  }
}

TEST_F(MainWindow, EnterAndEscapeInEditsCommitAndCancel) {
  auto window = Open();
  // The edit is added after the window was built, so SetAllGenericKeyPress has to be called once
  // it exists.
  auto* edit = new QLineEdit(Panel(*window, "dpTransform")->widget());
  edit->setObjectName("edTransformPosX");
  edit->show();
  window->SetAllGenericKeyPress(*window);
  int commits = 0;
  bool documentActive = false;
  window->OnCommitEdit = [&] { ++commits; };
  // The answer decides what Escape does: false leaves the focus in the edit, true takes it away.
  window->OnCancelEdit = [&] { return documentActive; };
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(commits, 1);
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_TRUE(edit->hasFocus());  // no document: the focus stays
  documentActive = true;
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(edit->hasFocus());
  // Other keys reach the edit.
  edit->setFocus();
  QTest::keyClicks(edit, "12");
  EXPECT_EQ(edit->text(), "12");
}

TEST(StartWindow, ClosingItBeforeTheLastStepEndsWithoutOK) {
  TPrivateUserFolders folders;
  TStartupModules modules;
  // Closed as soon as the second step is done.
  QTimer watch;
  // Execute doesn't return until the start window ends, so the test can act only from a timer
  // served by that window's event loop. The window is looked up on each tick because it doesn't
  // exist yet when the timer is set up.
  QObject::connect(&watch, &QTimer::timeout, [] {
    QWidget* splash = QApplication::activeModalWidget();
    auto* bar = splash ? splash->findChild<QProgressBar*>("pbProgress") : nullptr;
    // The bar may move past 20 between two ticks, so a test for equality could miss the step.
    if (bar && bar->value() >= 20) {
      splash->grab().save(QDir::temp().filePath("vc-splash.png"));
      splash->close();
    }
  });
  watch.start(1);
  EXPECT_FALSE(TSplashFormVellumcraft::Execute(modules));
  EXPECT_NE(modules.ResourceModule, nullptr);
  EXPECT_EQ(modules.Dmfmx, nullptr);
}

}  // namespace
}  // namespace vc
