// The welcome dialog at the program's start, and the rich-text dialogs on
// monitors of other densities.

#include <gtest/gtest.h>


#include <QDialog>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

#include "app/dialogs_richview.h"
#include "app/main_frm.h"
#include "app_test_environment.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/utils_screen.h"
#include "support/temp_folder.h"
#include "support/two_monitors.h"

namespace vc {
namespace {

using testing::TPrivateUserFolders;

// Runs the event loop as the program does (waiting for events, so idle
// moments happen) until aDone or aMilliseconds passed.
bool RunUntil(const std::function<bool()>& aDone, int aMilliseconds = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(aMilliseconds);
  while (!aDone()) {
    if (std::chrono::steady_clock::now() > end) return aDone();
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

void RunFor(int aMilliseconds) {
  RunUntil([] { return false; }, aMilliseconds);
}

// ---- the welcome dialog at start

class WelcomeAtStart : public ::testing::Test {
protected:
  std::unique_ptr<TMainFormVellumcraft> Open() {
    auto window = std::make_unique<TMainFormVellumcraft>(fSettings);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }
  static TWelcomeForm* Welcome(QWidget& aWindow) { return aWindow.findChild<TWelcomeForm*>("WelcomeForm"); }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TAppSettings fSettings;
};

TEST_F(WelcomeAtStart, TheFirstIdleMomentShowsItModelessOnlyWhenTheUserWantsIt) {
  for (const bool wanted : {true, false}) {
    fSettings.OnStartupShowWelcome = wanted;
    auto window = Open();
    if (wanted) {
      ASSERT_TRUE(RunUntil([&] { return Welcome(*window) && Welcome(*window)->isVisible(); }));
      TWelcomeForm* welcome = Welcome(*window);
      EXPECT_FALSE(welcome->isModal());
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      EXPECT_EQ(welcome->parentWidget(), window.get());
      EXPECT_TRUE(welcome->ShowStartup()->isChecked());
      welcome->grab().save(QDir::temp().filePath("vc-welcome-at-start.png"));
      // Only once: later idle moments show no second one.
      RunFor(100);
      // Counted by name: the form has no meta-object of its own, so a type
      // search would count every dialog of the window (the validation
      // panel's save dialog among them).
      EXPECT_EQ(window->findChildren<QDialog*>("WelcomeForm").size(), 1);
    } else {
      RunFor(300);
      EXPECT_EQ(Welcome(*window), nullptr);
    }
  }
}

TEST_F(WelcomeAtStart, ClearingTheBoxReachesTheSettingsFileAlsoWhenTheWindowClosesFirst) {
  fSettings.OnStartupShowWelcome = true;
  auto window = Open();
  ASSERT_TRUE(RunUntil([&] { return Welcome(*window) && Welcome(*window)->isVisible(); }));
  QTest::mouseClick(Welcome(*window)->ShowStartup(), Qt::LeftButton);
  // The main window closes with the welcome dialog still open.
  window->close();
  window.reset();
  TAppSettings next;
  next.LoadFromFile();
  EXPECT_FALSE(next.OnStartupShowWelcome);
  // And the next start shows none.
  auto again = std::make_unique<TMainFormVellumcraft>(next);
  again->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
  RunFor(300);
  EXPECT_EQ(Welcome(*again), nullptr);
}

// Start-up of the main window warns of nothing (a font sized from a point
// size the window never had, a status bar field put at an index that is not
// its own).
TEST_F(WelcomeAtStart, TheMainWindowStartsWithoutQtWarnings) {
  static QStringList messages;
  messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType aType, const QMessageLogContext&, const QString& aText) {
    if (aType == QtWarningMsg || aType == QtCriticalMsg) messages << aText;
  });
  fSettings.OnStartupShowWelcome = true;
  {
    auto window = Open();
    RunUntil([&] { return Welcome(*window) && Welcome(*window)->isVisible(); });
    RunFor(200);
  }
  qInstallMessageHandler(previous);
  QStringList ours;
  for (const QString& m : messages)
    if (m.startsWith(QLatin1String("QFont::")) || m.startsWith(QLatin1String("QStatusBar::"))) ours << m;
  EXPECT_TRUE(ours.isEmpty()) << ours.join(QLatin1Char('\n')).toStdString();
}

// ---- densities

class TMarkupView : public TRichViewDialog {
public:
  TMarkupView() { BuildContent(); }
  void GetContent(std::string& aText) override {
    aText = "[h1]Title[/h1][br]Body text that wraps over a few lines of the dialog when it is narrow enough to "
            "need them.[br][h2]Heading[/h2][br]see [a=https://x.example/]the site[/a].";
    for (int i = 0; i < 8; ++i) aText += "[br]More lines of text, so that the content is higher than the least height.";
  }
  int PixelSizeOf(const QString& aText) const {
    for (QTextBlock b = Content()->document()->begin(); b.isValid(); b = b.next())
      for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == aText) return it.fragment().charFormat().font().pixelSize();
    return -1;
  }
};

// The sizes of body, heading 1, heading 2 and link at a density (points
// 10, 16, 12, 10; a point is 1/72 inch; sized first for the screen's density).
std::vector<int> ExpectedPixels(int aPixelsPerInch) {
  std::vector<int> pixels;
  for (int points : {10, 16, 12, 10})
    pixels.push_back(ScaleFromScreenPPI(static_cast<int>(std::lround(points * ScreenPixelsPerInch() / 72.0)),
                                        aPixelsPerInch));
  return pixels;
}

std::vector<int> Pixels(const TMarkupView& aView) {
  return {aView.PixelSizeOf("Body text that wraps over a few lines of the dialog when it is narrow enough to need them."),
          aView.PixelSizeOf("Title"), aView.PixelSizeOf("Heading"), aView.PixelSizeOf("the site")};
}

TEST(RichViewDensity, TheMonitorsDensityScalesTheTextStylesAndRebuildsTheContent) {
  TPrivateUserFolders folders;
  TMarkupView view;
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const int start = view.PixelsPerInch();
  EXPECT_EQ(Pixels(view), ExpectedPixels(start));
  const int startHeight = view.height();

  // The monitor's density changes (the system reports it for the screen).
  QScreen* screen = view.windowHandle()->screen();
  ASSERT_TRUE(QMetaObject::invokeMethod(screen, "logicalDotsPerInchChanged", Qt::DirectConnection,
                                        Q_ARG(qreal, 2.0 * start)));
  EXPECT_EQ(view.PixelsPerInch(), 2 * start);
  EXPECT_EQ(Pixels(view), ExpectedPixels(2 * start));
  EXPECT_GT(view.height(), startHeight);  // the larger text needs room
  // The links still lead to their targets after the rebuild.
  EXPECT_EQ(view.URLs().front(), "https://x.example/");
  view.grab().save(QDir::temp().filePath("vc-richview-dense.png"));

  // Back: the sizes and the height return.
  ASSERT_TRUE(QMetaObject::invokeMethod(screen, "logicalDotsPerInchChanged", Qt::DirectConnection,
                                        Q_ARG(qreal, 1.0 * start)));
  EXPECT_EQ(Pixels(view), ExpectedPixels(start));
  EXPECT_LE(std::abs(view.height() - startHeight), 10);
}

// The child run of the next test: two monitors of 96 and 144 dpi.
TEST(RichViewDensity, TwoMonitorsChild) {
  if (!testing::IsTwoMonitorsChild()) GTEST_SKIP() << "runs as a child of the next test";
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2);
  // The right monitor reports 144 dpi to the program (its pixels are not
  // scaled by Qt: device pixel ratio 1).
  ASSERT_EQ(std::lround(screens[1]->logicalDotsPerInch()), 144);
  ASSERT_EQ(screens[1]->devicePixelRatio(), 1.0);
  TPrivateUserFolders folders;
  TMarkupView view;
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.windowHandle()->setScreen(screens[0]);
  RunFor(20);
  EXPECT_EQ(view.PixelsPerInch(), 96);
  EXPECT_EQ(Pixels(view), ExpectedPixels(96));
  const int height = view.height();
  // The dialog moves to the denser monitor.
  view.windowHandle()->setScreen(screens[1]);
  ASSERT_TRUE(RunUntil([&] { return view.PixelsPerInch() == 144; }));
  EXPECT_EQ(Pixels(view), ExpectedPixels(144));
  EXPECT_GT(view.height(), height);
  view.windowHandle()->setScreen(screens[0]);
  ASSERT_TRUE(RunUntil([&] { return view.PixelsPerInch() == 96; }));
  EXPECT_EQ(Pixels(view), ExpectedPixels(96));
}

TEST(RichViewDensity, MovingToAMonitorOfAnotherDensityRescalesTheStyles) {
  testing::ExpectChildPasses("RichViewDensity.TwoMonitorsChild");
}

}  // namespace
}  // namespace vc
