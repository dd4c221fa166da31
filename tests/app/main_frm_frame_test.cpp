// The frame of the main window as a user drives it: the status bar's layout
// and progress, the panel and toolbar commands of the View menu, floating
// panels brought back into view, the dock-site guard after a layout load,
// the Find panel that only floats, and the colour themes with the desktop's
// colour scheme (the portal's answer given by the test).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app/main_frm_preview.h"
#include "app/media/dm_media.h"
#include "app_test_environment.h"
#include "documents_test_support.h"
#include "fontdata/color_utils.h"
#include "runtime/application_settings.h"
#include "runtime/gui_applicationprogress.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"

namespace vc {
namespace {

using namespace vc::testing;

// Drives a real main window through its commands, keys and notifications and reads the result back
// from widgets found by object name; the panel geometry and theme tables are checked as plain
// functions without a window. A fixture test that needs a special start sets the settings, colour
// scheme or modifiers first and then calls MakeWindow, because the media module and the window
// take their start-up state from them. Later changes go through the window's actions or the media
// module's SettingChanged. The window is always torn down before the media module, and both before
// the settings they were built on.
class MainFrame : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    // No welcome dialog over the window these tests drive.
    fSettings.OnStartupShowWelcome = false;
    // Both queries read the fixture's field at the moment they are called, so a test changes the
    // desktop's or keyboard's answer by assigning to fScheme or fModifiers, also while the window
    // is open.
    SetDesktopColorSchemeQuery([this] { return fScheme; });
    SetKeyboardModifiersQuery([this] { return fModifiers; });
  }
  void TearDown() override {
    fWindow.reset();
    fMedia.reset();
    // The lambdas hold this, so they are replaced before the fixture goes away; nothing may call
    // them once it is destroyed.
    SetDesktopColorSchemeQuery({});
    SetKeyboardModifiersQuery({});
  }
  // Keeps a media module that the test has already made, which lets a test watch its constructor
  // separately. It waits until the window is exposed and IsFirstTime has turned false, so that the
  // checks do not race with start-up.
  void MakeWindow() {
    if (!fMedia) fMedia = std::make_unique<TdmMedia>(fSettings);
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1000, 700);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  QDockWidget& Dock(const char* aName) { return *fWindow->findChild<QDockWidget*>(aName); }
  QColor WindowColour() { return QApplication::palette().color(QPalette::Window); }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  // The tests use 1 for a dark desktop, 2 for a light one and -1 for no answer, which ends up
  // light.
  int fScheme = -1;
  Qt::KeyboardModifiers fModifiers = Qt::NoModifier;
  std::unique_ptr<TdmMedia> fMedia;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
};

TEST_F(MainFrame, StatusBarFieldsFollowItsWidth) {
  MakeWindow();
  auto& sb = *fWindow->findChild<QStatusBar*>("sb");
  sb.resize(600, sb.height());
  // The expected widths below hold only if the bar has no side margins and the screen runs at 96
  // dpi, so both are asserted first.
  ASSERT_EQ(sb.contentsRect().width(), 600);
  ASSERT_EQ(fWindow->logicalDpiX(), 96);
  // The first field gets a third of the width, 600 / 3 = 200, and the second what is left after a
  // further 151 pixels: 600 - 200 - 151 = 249.
  EXPECT_EQ(fWindow->findChild<QLabel*>("sbp1")->maximumWidth(), 200);
  EXPECT_EQ(fWindow->findChild<QLabel*>("sbp2")->maximumWidth(), 249);
  auto& bar = *fWindow->findChild<QProgressBar*>("ProgressBar1");
  // The progress bar covers the whole status bar less 4 pixels in width and 3 in height.
  EXPECT_EQ(bar.maximumWidth(), 596);
  EXPECT_EQ(bar.maximumHeight(), sb.height() - 3);
  // Every resize lays it out again.
  sb.resize(900, sb.height());
  EXPECT_EQ(fWindow->findChild<QLabel*>("sbp1")->maximumWidth(), 300);
  EXPECT_EQ(fWindow->findChild<QLabel*>("sbp2")->maximumWidth(), 900 - 300 - 151);
}

TEST_F(MainFrame, ProgressShowsItsStates) {
  // The program's progress exists while its units are initialised.
  ApplicationProgressInitializer(TInitializerEvent::ieInitialize);
  // A destructor does the finalising, so it also runs when a failed ASSERT leaves the test early.
  struct TFinalize {
    ~TFinalize() { ApplicationProgressInitializer(TInitializerEvent::ieFinalize); }
  } finalize;
  MakeWindow();
  auto& bar = *fWindow->findChild<QProgressBar*>("ProgressBar1");
  TApplicationProgress& progress = *TApplicationProgressManager::Instance();
  EXPECT_FALSE(fWindow->ShowProgressBar());
  progress.BeginProgress();
  EXPECT_TRUE(fWindow->ShowProgressBar());
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(fWindow->ProgressState(), "normal");
  progress.SetProgress("Exporting", 40);
  EXPECT_EQ(bar.value(), 40);
  struct {
    TApplicationProgressState State;
    const char* Shown;
  } states[] = {{TApplicationProgressState::apsPause, "paused"},
                {TApplicationProgressState::apsError, "error"},
                {TApplicationProgressState::apsNormal, "normal"}};
  for (const auto& s : states) {
    progress.SetProgressState(s.State);
    EXPECT_EQ(fWindow->ProgressState(), s.Shown);
  }
  // The run ends in the error state on purpose: only then does the next BeginProgress show that
  // the state is reset and not just left at normal.
  progress.SetProgressState(TApplicationProgressState::apsError);
  progress.EndProgress();
  EXPECT_FALSE(fWindow->ShowProgressBar());
  // A new run starts normal again.
  progress.BeginProgress();
  EXPECT_EQ(fWindow->ProgressState(), "normal");
  progress.EndProgress();
  // The window listens to the progress object, which outlives it here, so its destruction has to
  // take its listener off; a count above 0 would leave a dangling one.
  fWindow.reset();
  EXPECT_EQ(progress.ListenerCount(), 0u);
}

TEST_F(MainFrame, PanelKeysCloseAndReopenInPlace) {
  MakeWindow();
  QDockWidget& transform = Dock("dpTransform");
  ASSERT_TRUE(fWindow->PanelVisible(transform));
  // Remembered before closing, since reopening must bring the panel back to the same side and
  // still docked.
  const Qt::DockWidgetArea area = fWindow->dockWidgetArea(&transform);
  // The key goes to the main window and not to the panel, so the shortcut has to work from there.
  QTest::keyClick(fWindow.get(), Qt::Key_F6);
  EXPECT_FALSE(fWindow->PanelVisible(transform));
  QTest::keyClick(fWindow.get(), Qt::Key_F6);
  EXPECT_TRUE(fWindow->PanelVisible(transform));
  EXPECT_EQ(fWindow->dockWidgetArea(&transform), area);
  EXPECT_FALSE(transform.isFloating());

  // F8 closing the preview gives the focus back to the window.
  QDockWidget& preview = Dock("dpPreview");
  ASSERT_TRUE(fWindow->PanelVisible(preview));
  fWindow->activateWindow();
  fWindow->PreviewPanel()->edPreviewText->setFocus();
  QTest::keyClick(fWindow.get(), Qt::Key_F8);
  EXPECT_FALSE(fWindow->PanelVisible(preview));
  // isAncestorOf gives false for a null pointer, so the check also passes when no widget has the
  // focus.
  EXPECT_FALSE(preview.isAncestorOf(QApplication::focusWidget()));

  // Forced, as the font's properties command opens its panel: never closed.
  QDockWidget& properties = Dock("dpFontProperties");
  // The second pass finds the panel already open, where an unforced toggle would close it.
  for (int i = 0; i < 2; ++i) {
    fWindow->TogglePanel(properties, true);
    EXPECT_TRUE(fWindow->PanelVisible(properties)) << i;
  }
  // The Panels menu shows which are open.
  fWindow->SubmenuPopupPanels();
  EXPECT_FALSE(fWindow->Action("acPanelsPreview")->isChecked());
  EXPECT_TRUE(fWindow->Action("acPanelsTransformation")->isChecked());
  EXPECT_TRUE(fWindow->Action("acPanelsFontProperties")->isChecked());
}

TEST_F(MainFrame, ToolbarsLockAndToggle) {
  MakeWindow();
  const auto toolbars = fWindow->findChildren<QToolBar*>();
  ASSERT_FALSE(toolbars.isEmpty());
  // The first trigger must lock, so the test relies on the toolbars starting unlocked; the second
  // trigger takes it back.
  fWindow->Action("acToolbarsLock")->trigger();
  EXPECT_TRUE(fSettings.LockToolbars);
  for (QToolBar* t : toolbars) EXPECT_FALSE(t->isMovable()) << t->objectName().toStdString();
  fWindow->Action("acToolbarsLock")->trigger();
  for (QToolBar* t : toolbars) EXPECT_TRUE(t->isMovable()) << t->objectName().toStdString();
  auto& grid = *fWindow->findChild<QToolBar*>("tbGrid");
  // The grid toolbar's start state is not assumed: the checks compare against it, so a bar that
  // was shown must now be hidden, and the reverse.
  const bool shown = !grid.isHidden();
  fWindow->Action("acToolbarsGrid")->trigger();
  EXPECT_EQ(grid.isHidden(), shown);
  fWindow->Action("acToolbarsStatusbar")->trigger();
  EXPECT_TRUE(fWindow->findChild<QStatusBar*>("sb")->isHidden());
  // Brings the check marks up to date with the toolbars before they are read.
  fWindow->SubmenuPopupToolbars();
  EXPECT_FALSE(fWindow->Action("acToolbarsStatusbar")->isChecked());
  EXPECT_EQ(fWindow->Action("acToolbarsGrid")->isChecked(), !shown);
  // The docks' popup menu holds both submenus.
  std::unique_ptr<QMenu> popup(fWindow->createPopupMenu());
  ASSERT_EQ(popup->actions().size(), 2);
  // QMenu counts separators as actions too, so adding either an entry or a separator to a submenu
  // changes these sums.
  EXPECT_EQ(popup->actions()[0]->menu()->actions().size(), 7 + 1 + 2 + 1 + 1);
  EXPECT_EQ(popup->actions()[1]->menu()->actions().size(), 9 + 1);
}

// At 96 dpi a strip of 64 pixels must stay in view sideways and 32 at the bottom, and the top edge
// may not leave the screen. Off the left, x becomes 64 - 300 = -236; off the right, 1920 - 64 =
// 1856; below, y becomes 1080 - 32 = 1048. At 192 dpi the strips double: 128 - 300 = -172 and 1080
// - 64 = 1016.
TEST(PanelGeometry, FloatingFramesComeBackIntoView) {
  const QRect work(0, 0, 1920, 1080);
  struct TCase {
    QRect Frame;
    int PPI;
    QPoint At;
    const char* What;
  } cases[] = {
      {{-1000, 100, 300, 200}, 96, {-236, 100}, "off the left: 64 px stay"},
      {{5000, 100, 300, 200}, 96, {1856, 100}, "off the right"},
      {{100, -400, 300, 200}, 96, {100, 0}, "above the top"},
      {{100, 3000, 300, 200}, 96, {100, 1048}, "below the bottom: 32 px stay"},
      {{100, 100, 300, 200}, 96, {100, 100}, "inside"},
      {{-1000, 3000, 300, 200}, 192, {-172, 1016}, "both, at 192 dpi"},
  };
  for (const TCase& c : cases) EXPECT_EQ(BringFrameIntoView(c.Frame, work, c.PPI), c.At) << c.What;
}

// Oversized sites keep their position and shrink to 200 x 200, whether docked or floating. A
// floating site whose centre is out of view keeps its size and moves to a cascade on a screen,
// stepped by its index in the list so that several lost panels do not cover each other.
TEST(PanelGeometry, DockSiteGuard) {
  const std::vector<QRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const std::vector<QRect> work{{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  const std::vector<TDockSiteFrame> sites{
      {{50, 50, 30000, 400}, false},    // 0: docked, oversized
      {{100, 100, 300, 200}, true},     // 1: floating, on screen
      {{5000, 300, 300, 200}, true},    // 2: floating on a lost monitor right of screen 1
      {{5200, 900, 300, 200}, true},    // 3: likewise
      {{200, 200, 30000, 30000}, true}, // 4: floating, oversized
      {{10, 1020, 300, 200}, true},     // 5: centre below the work area
  };
  const std::vector<QRect> fixed = GuardDockSites(sites, screens, work);
  EXPECT_EQ(fixed[0], QRect(50, 50, 200, 200));
  EXPECT_EQ(fixed[1], sites[1].Frame);
  // Index 2 on the second screen: steps of 1280 / 20 = 64 and 1024 / 20 = 51 give 1920 + 128 =
  // 2048 and 102.
  EXPECT_EQ(fixed[2], QRect(1920 + 2 * (1280 / 20), 2 * (1024 / 20), 300, 200));
  EXPECT_EQ(fixed[3], QRect(1920 + 3 * (1280 / 20), 3 * (1024 / 20), 300, 200));
  EXPECT_EQ(fixed[4], QRect(200, 200, 200, 200));
  // The centre is at y = 1020 + 100 = 1120, under the work area's 1040. The cascade step comes
  // from the full screen, not the work area: 5 * 96 = 480 and 5 * 54 = 270.
  EXPECT_EQ(fixed[5], QRect(5 * (1920 / 20), 5 * (1080 / 20), 300, 200));
}

TEST_F(MainFrame, FindOnlyFloatsAndLostPanelsComeBack) {
  MakeWindow();
  QDockWidget& find = Dock("dpFind");
  EXPECT_EQ(find.allowedAreas(), Qt::NoDockWidgetArea);
  EXPECT_TRUE(find.isFloating());
  // Left off-screen, it comes back when opened again.
  find.close();
  // Moved only after closing, so that TogglePanel has to correct the position while opening.
  find.move(-5000, -5000);
  fWindow->TogglePanel(find, false);
  const QRect screen = fWindow->screen()->availableGeometry();
  const QRect frame = find.geometry();
  EXPECT_GE(frame.top(), screen.top());
  // QRect::right() is left + width - 1, so the 1 is added back to get the number of pixels in
  // view.
  EXPECT_GE(frame.right() - screen.left() + 1, 64);
}

// Mode 0 alone looks at the desktop. Modes 1 and 2 are tried with the opposite desktop to show
// that it is ignored, and a mode outside 0 to 3, here 7, falls back to light.
TEST(Themes, StylesOfTheModes) {
  struct TCase {
    int Mode;
    bool DesktopDark;
    const char* Window;
    const char* Dock;
  } cases[] = {{0, true, "Windows11 Polar Dark", "VS2012Dark"},
               {0, false, "Windows11 Impressive Light QM", "VS2012"},
               {1, true, "Windows11 Impressive Light QM", "VS2012"},
               {2, false, "Windows11 Polar Dark", "VS2012Dark"},
               {3, true, "Windows", "VCLStyle"},
               {7, true, "Windows11 Impressive Light QM", "VS2012"}};
  for (const TCase& c : cases) {
    const TThemeStyles s = ThemeStylesForMode(c.Mode, c.DesktopDark);
    EXPECT_EQ(s.WindowStyle, c.Window) << c.Mode;
    EXPECT_EQ(s.DockStyle, c.Dock) << c.Mode;
  }
}

TEST_F(MainFrame, AutoThemeFollowsTheDesktopWithoutARestart) {
  fSettings.ThemeMode = 0;
  fScheme = 1;
  MakeWindow();
  EXPECT_EQ(fMedia->DPStyle(), "VS2012Dark");
  EXPECT_EQ(fWindow->DockStyleName(), "VS2012Dark");
  // Lightness runs from 0 to 255, so the limits of 80 and 200 tell dark from light without fixing
  // an exact colour.
  EXPECT_LT(WindowColour().lightness(), 80);
  EXPECT_EQ(ResolveColor(clBtnFace), MakeRGB(55, 55, 55));
  fWindow->grab().save(QDir::tempPath() + "/theme_dark.png");
  // The desktop turns light: the portal's change re-styles the window.
  fScheme = 2;
  // The notification carries only names; the new value is fetched through the scheme query, so
  // fScheme has to change first.
  fMedia->SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"));
  EXPECT_EQ(fWindow->DockStyleName(), "VS2012");
  EXPECT_GT(WindowColour().lightness(), 200);
  // Other settings of the portal change nothing.
  fScheme = 1;
  fMedia->SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"));
  EXPECT_EQ(fWindow->DockStyleName(), "VS2012");
  // The theme commands.
  fWindow->Action("acThemeDark")->trigger();
  EXPECT_EQ(fSettings.ThemeMode, 2);
  EXPECT_EQ(fWindow->DockStyleName(), "VS2012Dark");
  fWindow->Action("acThemeWindows")->trigger();
  EXPECT_EQ(fWindow->DockStyleName(), "VCLStyle");
  fWindow->Action("acThemeLight")->trigger();
  EXPECT_EQ(fWindow->DockStyleName(), "VS2012");
  EXPECT_GT(WindowColour().lightness(), 200);
  // No portal: light.
  fScheme = -1;
  fWindow->Action("acThemeAuto")->trigger();
  EXPECT_EQ(fWindow->DockStyleName(), "VS2012");
}

TEST_F(MainFrame, CtrlAtStartOffersTheReset) {
  fSettings.ThemeMode = 2;
  fModifiers = Qt::ControlModifier;
  // Declined: nothing changes, the theme is applied.
  fMessages.Answers.push_back(mrNo);
  fMedia = std::make_unique<TdmMedia>(fSettings);
  ASSERT_EQ(fMessages.Messages.size(), 1u);
  EXPECT_NE(fMessages.Messages[0].find("Do you want to reset these settings?"), std::string::npos);
  EXPECT_FALSE(fSettings.FactoryDefaults);
  EXPECT_EQ(fMedia->WindowStyle(), "Windows11 Polar Dark");
  // A window that stores its layout for the next start.
  MakeWindow();
  // Closing, not just destroying, comes first so that a layout exists which the confirmed reset
  // can then ignore.
  fWindow->close();
  fWindow.reset();
  fMedia.reset();
  // Confirmed: no theme, and the stored layout is not restored.
  fMessages.Answers.push_back(mrYes);
  fMedia = std::make_unique<TdmMedia>(fSettings);
  EXPECT_TRUE(fSettings.FactoryDefaults);
  // After a confirmed reset no window style is set, though the ThemeMode of 2 was in the settings;
  // the dock style falls back to the light one.
  EXPECT_TRUE(fMedia->WindowStyle().empty());
  EXPECT_EQ(fMedia->DPStyle(), "VS2012");
  MakeWindow();
  EXPECT_FALSE(fWindow->LayoutLoaded());
  // Without Ctrl nobody is asked.
  fModifiers = Qt::NoModifier;
  // The confirmed reset left this flag set in the shared settings, so it is cleared to get an
  // ordinary start.
  fSettings.FactoryDefaults = false;
  const size_t asked = fMessages.Messages.size();
  TdmMedia quiet(fSettings);
  EXPECT_EQ(fMessages.Messages.size(), asked);
}

}  // namespace
}  // namespace vc
