// Placement texts and the monitor decisions, then the round trip through the
// registry on a real window.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "runtime/qt/forms_placement.h"
#include "app_test_environment.h"

namespace vc {
namespace {

TEST(Placement, NextIntFieldTakesOneFieldAndRepeatsTheLast) {
  struct TCase {
    const char* Text;
    bool Ok;
    int Value;
    const char* Rest;
  };
  const TCase cases[] = {
      {"1,0,100", true, 1, "0,100"}, {"120", true, 120, "120"},   {",5", false, 0, ",5"},
      {"", false, 0, ""},            {"-7,1", true, -7, "1"},     {"12a,3", false, 0, "3"},
      {"+4", true, 4, "+4"},         {"99999999999,1", false, 0, "1"}, {"-,1", false, 0, "1"},
  };
  for (const TCase& c : cases) {
    std::string text = c.Text;
    int value = 0;
    EXPECT_EQ(NextIntField(text, value), c.Ok) << c.Text;
    EXPECT_EQ(value, c.Value) << c.Text;
    EXPECT_EQ(text, c.Rest) << c.Text;
  }
}

// Two monitors side by side; the first has a panel along its top.
const std::vector<TMonitorArea> kMonitors = {
    {QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)},
    {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 984)},
};

TEST(Placement, OrdinaryFormDecisions) {
  const QRect current(0, 0, 300, 200);
  const QRect mainWork = kMonitors[0].WorkArea;
  const QRect centred(mainWork.left() + (1920 - 300) / 2, mainWork.top() + (1050 - 200) / 2, 300, 200);
  struct TCase {
    const char* Text;
    bool AllowMaximize;
    bool Applied;
    QRect Bounds;
    bool Maximize;
  };
  const TCase cases[] = {
      {"1,0,100,120,640,480", true, true, QRect(100, 120, 640, 480), false},
      {"1,1,100,120,640,480", true, true, QRect(100, 120, 640, 480), true},
      // Never maximized where the caller does not allow it.
      {"1,1,100,120,640,480", false, true, QRect(100, 120, 640, 480), false},
      // Four fields: the last one is read again as width and height.
      {"1,0,100,120", true, true, QRect(100, 120, 120, 120), false},
      // Above the work area: moved down to its top; the left stays.
      {"1,0,-50,5,640,480", true, true, QRect(-50, 30, 640, 480), false},
      // The second monitor.
      {"1,0,2000,100,640,480", true, true, QRect(2000, 100, 640, 480), false},
      // A monitor that is gone, nothing stored, an unreadable first field.
      {"1,0,5000,100,640,480", true, false, centred, false},
      {"", true, false, centred, false},
      {"x,0,100,120,640,480", true, false, centred, false},
      // Field 2 unreadable: the current bounds stay (raised into the work area).
      {"1,x,100,120,640,480", true, true, QRect(0, 30, 300, 200), false},
  };
  for (const TCase& c : cases) {
    const TPlacementDecision d = DecideFormPlacement(c.Text, current, c.AllowMaximize, kMonitors, mainWork);
    EXPECT_EQ(d.Applied, c.Applied) << c.Text;
    EXPECT_EQ(d.Bounds, c.Bounds) << c.Text;
    EXPECT_EQ(d.Maximize, c.Maximize) << c.Text;
  }
}

TEST(Placement, MainWindowDecisionsAndDefaultBounds) {
  // 5 % and 90 % of the work area, halves to even: 1050 * 0.05 = 52.5 -> 52.
  const QRect defaults(96, 30 + 52, 1728, 945);
  EXPECT_EQ(DefaultMainWindowBounds(QPoint(10, 10), kMonitors), defaults);
  EXPECT_EQ(DefaultMainWindowBounds(QPoint(9000, 10), kMonitors),
            QRect(1920 + 64, 49, 1152, 886));  // nearest: the second monitor
  struct TCase {
    const char* Text;
    bool Applied;
    QRect Bounds;
    bool Maximize;
  };
  const TCase cases[] = {
      {"1,1,10,50,800,600", true, QRect(10, 50, 800, 600), true},
      {"0,0,2000,100,640,480", true, QRect(2000, 100, 640, 480), false},
      {"1,0,100,120", true, QRect(100, 120, 120, 120), false},  // the last field read again
      {"1,0,100,,640,480", false, defaults, false},             // an empty field
      {"1,0,5000,100,640,480", false, defaults, false},  // monitor gone
      {"1,0,100,0,640,20", false, defaults, false},      // centre on the panel, not the work area
      {"", false, defaults, false},
  };
  for (const TCase& c : cases) {
    const TPlacementDecision d = DecideMainWindowPlacement(c.Text, QRect(0, 0, 100, 100), true, kMonitors);
    EXPECT_EQ(d.Applied, c.Applied) << c.Text;
    EXPECT_EQ(d.Bounds, c.Bounds) << c.Text;
    EXPECT_EQ(d.Maximize, c.Maximize) << c.Text;
  }
}

TEST(Placement, FormatAndRegistryRoundTrips) {
  testing::TPrivateUserFolders folders;
  EXPECT_EQ(FormatPlacement(true, false, QRect(100, 120, 640, 480)), "1,0,100,120,640,480");
  QWidget form;
  form.setGeometry(100, 120, 640, 480);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const std::string key = PositionKey("Test Window");
  ASSERT_TRUE(SaveFormPlacement(form, key, true));
  std::string text;
  ASSERT_TRUE(ReadRegistryString(key, "Position", text));
  EXPECT_EQ(text, "1,0,100,120,640,480");
  EXPECT_FALSE(ReadRegistryString(PositionKey("Missing"), "Position", text));

  // A maximized window saved and loaded ten times keeps 800 x 600.
  QWidget main;
  main.setGeometry(10, 20, 800, 600);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  main.showMaximized();
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(SaveMainWindowPlacement(main, key, true));
    ASSERT_TRUE(ReadRegistryString(key, "Position", text));
    EXPECT_EQ(text, "1,1,10,20,800,600") << round;
    EXPECT_TRUE(LoadMainWindowPlacement(main, key, true, true));
    EXPECT_TRUE(main.isMaximized());
    EXPECT_EQ(main.normalGeometry().size(), QSize(800, 600)) << round;
  }
  // An ordinary form not allowed to maximize comes back normal.
  EXPECT_TRUE(LoadFormPlacement(form, key, false));
  EXPECT_FALSE(form.isMaximized());
  EXPECT_EQ(form.geometry(), QRect(10, 20, 800, 600));
}

}  // namespace
}  // namespace vc
