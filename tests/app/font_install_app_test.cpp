// Font ▸ Install… and Font ▸ Test Desktop Font in the real main window,
// offscreen, with the user's font folder inside a private font
// configuration: a small "VC Test Sans" is installed for the user, then
// shown in the test window while other programs see it under its
// temporary name, which is gone again after the window closed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <filesystem>
#include <memory>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "dialogs/qt/font_install_wizard_frm.h"
#include "dialogs/qt/font_test_frm.h"
#include "documents_test_support.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "support/oracle.h"
#include "support/private_fonts.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using namespace vc::testing;
namespace fs = std::filesystem;

// System font that serves as raw material; the test derives its own small font from it and leaves
// this file untouched.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Runs fc-list as a separate process, so the answer is what other programs see and not what Qt has
// loaded here. The whole output comes back as one text that callers search for a family name, and
// each call asks afresh.
std::string FcFamilies() {
  QProcess process;
  process.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput()).toStdString();
}

TEST(FontInstallApp, InstallThenTestTheFont) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TPrivateFonts fonts;
  TTempFolder work("vc-install-app");
  const std::string subset = work.Path() + "/subset.ttf";
  const std::string font = work.Path() + "/VCTestSans.ttf";
  // The two scripts depend on their order: the second reads the subset that the first one wrote
  // and gives it the new family name.
  ASSERT_EQ(RunOracle("dialogs_qt/oracle/make_subset.py", {kDejaVuSans, subset, "VC Test Sans Enjoy! ABCabc"}).Status,
            0);
  ASSERT_EQ(RunOracle("dialogs/oracle/make_fonts.py", {"rename", subset, font, "1,16", "VC Test Sans"}).Status, 0);
  // Copied into a string because setenv may invalidate the pointer from getenv. An unset variable
  // becomes the empty string, which the end of the test turns back into unset.
  const std::string dataHome = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  // The variable names the parent of the font folder: with a private folder of /x/fonts it becomes
  // /x.
  setenv("XDG_DATA_HOME", fs::path(fonts.Folder()).parent_path().c_str(), 1);
  EnsureFontData();
  std::unique_ptr<Tdm> icons;
  if (!dm) icons = std::make_unique<Tdm>();
  InstallQtMainThreadSynchronizer();
  std::vector<std::string> messages;
  // Messages are collected instead of shown, since a modal box would wait for a user. The lambda
  // holds a reference to the local vector, so it has to be removed before the test returns.
  SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    messages.push_back(aMessage);
    return mrOk;
  });
  TAppSettings settings;
  settings.OnStartupOpenFonts = false;
  settings.OnStartupShowWelcome = false;
  auto window = std::make_unique<TMainFormVellumcraft>(settings);
  window->resize(1200, 900);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(WaitFor([&] { return !window->IsFirstTime(); }));
  QApplication::setActiveWindow(window.get());
  window->LoadFontFile(font, -1);
  auto* tabs = window->findChild<QTabBar*>("ChromeTabs1");
  ASSERT_TRUE(WaitFor([&] { return tabs->count() == 1; }, 120000));
  // A tab can exist while its font is still loading, so the count alone is not enough to go on.
  ASSERT_TRUE(WaitFor([&] { return !window->OpeningFontFiles() && !window->WeAreOpeningAFontFile(); }, 120000));

  // Font ▸ Install…: the wizard to "Enjoy!".
  {
    // The driver must exist before the action is triggered, because the wizard runs modally inside
    // that trigger call.
    TModalDriver install([&](QWidget& aModal) {
      auto* form = dynamic_cast<TFontInstallWizardForm*>(&aModal);
      ASSERT_NE(form, nullptr) << aModal.objectName().toStdString();
      QTest::mouseClick(form->btnNext, Qt::LeftButton);
      QTest::mouseClick(form->btnNext, Qt::LeftButton);
      // Waiting for either outcome lets a failed installation end the wait at once instead of
      // using up the two minutes; the next check then tells the two apart.
      ASSERT_TRUE(WaitFor([&] { return form->Step() == TInstallStep::isSuccess || form->Step() == TInstallStep::isFailed; },
                          120000));
      EXPECT_EQ(form->Step(), TInstallStep::isSuccess);
      QTest::mouseClick(form->btnNext, Qt::LeftButton);
    });
    ASSERT_TRUE(WaitFor([&] { return window->Action("acFontInstall")->isEnabled(); }));
    window->Action("acFontInstall")->trigger();
    EXPECT_EQ(install.Seen, 1);
  }
  EXPECT_NE(FcFamilies().find("VC Test Sans"), std::string::npos);
  const std::string installed = FcFamilies();

  // F5: the test window in the temporary family, which others see too.
  std::string family;
  // Filled inside the driver, as the temporary family is expected to be gone once the window has
  // closed.
  std::string whileOpen;
  {
    TModalDriver test([&](QWidget& aModal) {
      auto* form = dynamic_cast<TFontTestForm*>(&aModal);
      if (!form) return;  // the export's progress dialog closes itself
      family = form->TheFontName;
      // QFontInfo reports the font that was really matched, so a silent fallback to another family
      // would show up here.
      EXPECT_EQ(QFontInfo(form->meText->font()).family().toStdString(), family);
      whileOpen = FcFamilies();
      const QImage picture = form->meText->viewport()->grab().toImage();
      int ink = 0;
      // Samples every second pixel both ways and counts the dark ones: an 800 by 600 view gives
      // 400 * 300 = 120000 samples, of which more than 100 must be darker than mid grey.
      for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) ink += qGray(picture.pixel(x, y)) < 128;
      EXPECT_GT(ink, 100);
      form->grab().save(QString::fromStdString((fs::temp_directory_path() / "font_test_app.png").string()));
      form->acClose->trigger();
    });
    ASSERT_TRUE(WaitFor([&] { return window->Action("acFontTestTTFOTF")->isEnabled(); }));
    EXPECT_EQ(window->Action("acFontTestTTFOTF")->shortcut(), QKeySequence(Qt::Key_F5));
    window->Action("acFontTestTTFOTF")->trigger();
    // At least one, not exactly one, because the progress dialog may be seen by the driver as
    // well.
    EXPECT_GE(test.Seen, 1);
  }
  // Has to stop the test: an empty name is found at position 0 of any text, so the searches below
  // would prove nothing.
  ASSERT_FALSE(family.empty()) << (messages.empty() ? "" : messages.front());
  EXPECT_NE(whileOpen.find(family), std::string::npos) << whileOpen;
  EXPECT_EQ(FcFamilies().find(family), std::string::npos);
  EXPECT_TRUE(messages.empty()) << messages.front();

  // The window goes first, while the message function and the synchronizer it may call on are
  // still installed.
  window.reset();
  SetMessageDlgFunction({});
  UninstallQtMainThreadSynchronizer();
  if (dataHome.empty())
    unsetenv("XDG_DATA_HOME");
  else
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
}

}  // namespace
}  // namespace vc
