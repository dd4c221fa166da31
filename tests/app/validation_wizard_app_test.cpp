// Font ▸ Validate… in the real main window, offscreen, on a copy of DejaVu
// Sans with three damaged glyphs (oracle/damaged_font.py): the wizard
// opens from the menu command, runs with repairs, shows the report, and
// Edit ▸ Undo takes the repairs back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "support/requires.h"
#include "support/temp_folder.h"

extern char** environ;

namespace vc {
namespace {

using namespace vc::testing;

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// True only for exit code 0: a failed spawn, a death by signal and any other code give false. The
// argv entries point into aArgs without copying, which works because the call waits for the child
// before it returns.
bool RunPython(const std::vector<std::string>& aArgs) {
  std::vector<char*> argv{const_cast<char*>("/usr/bin/python3")};
  for (const std::string& a : aArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/usr/bin/python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ValidationWizardApp, FontValidateRepairsAndUndoRestores) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TTempFolder folder("vc-validate-app");
  const std::string damaged = folder.Path() + "/Damaged.ttf";
  ASSERT_TRUE(RunPython({std::string(VC_SOURCE_DIR) + "/tests/app/oracle/damaged_font.py", kDejaVuSans, damaged}))
      << "fontTools (python3-fonttools) makes the fixture";
  EnsureFontData();
  // As the program's application object does: the worker's synchronised
  // calls reach the progress dialog's loop.
  InstallQtMainThreadSynchronizer();
  TAppSettings settings;
  // The test later waits for exactly one tab, which has to be the damaged font, so start-up must
  // not open fonts of its own.
  settings.OnStartupOpenFonts = false;
  settings.OnStartupShowWelcome = false;
  settings.TestRedundantPoints = true;
  auto window = std::make_unique<TMainFormVellumcraft>(settings);
  window->resize(1200, 900);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // An exposed window is not enough: IsFirstTime has to turn false before the command line is
  // handed over.
  ASSERT_TRUE(WaitFor([&] { return !window->IsFirstTime(); }));
  auto* tabs = window->findChild<QTabBar*>("ChromeTabs1");
  window->ProcessCommandLine(TCommandLineArgsSource::casShell, {damaged});
  ASSERT_TRUE(WaitFor([&] { return tabs->count() == 1; }, 60000));
  ASSERT_TRUE(WaitFor([&] { return window->ActiveFormInfo().IsAvailable(); }));
  TTrueTypeFontManager* document = window->ActiveDocumentFont();
  ASSERT_NE(document, nullptr);
  TFontContainer& font = document->FontContainer();
  // Linear search that takes the first glyph of that name. A missing name throws, so callers may
  // use the reference unchecked.
  auto glyph = [&](const std::string& aName) -> TGlyphContainer& {
    for (int32_t g = 0; g < font.Count(); ++g)
      if (font.Items(g)->Name() == aName) return *font.Items(g);
    throw std::runtime_error("no glyph " + aName);
  };
  // Gives -1 when element 0 yields no path, a value that none of the expected counts can match.
  auto firstContourPoints = [&](const std::string& aName) {
    TOutlinePath* path = nullptr;
    glyph(aName).Layers()->DefaultMaster()->Outline().Elements().ElementAsPath(0, path);
    return path ? path->Contour().Count() : -1;
  };
  auto elements = [&](const std::string& aName) {
    return glyph(aName).Layers()->DefaultMaster()->Outline().Elements().Count();
  };
  ASSERT_EQ(firstContourPoints("I"), 5);
  ASSERT_EQ(elements("H"), 2);
  // Taken after loading, so that the later comparison measures only what the wizard adds.
  const int steps = document->UndoRedoRepeat().UndoCount();

  // The wizard, driven from inside its modal loop.
  bool shown = false, reported = false;
  std::string information;
  QElapsedTimer clock;
  clock.start();
  QTimer drive;
  drive.setInterval(20);
  // Runs inside the nested event loop that the menu command starts. A modal widget other than the
  // wizard is left alone until 60 seconds have passed since the clock started, then closed, so
  // that it cannot hang the test.
  QObject::connect(&drive, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (modal->objectName() != "ValidationWizardForm") {
      if (clock.elapsed() > 60000) modal->close();
      return;
    }
    if (shown) return;
    // Flag and timer are settled before the first click, because the second click on Next spins
    // another event loop for the progress dialog, where a further tick would start these steps
    // again.
    shown = true;
    drive.stop();
    auto* pages = modal->findChild<QStackedWidget*>("pcPages");
    auto* next = modal->findChild<QPushButton*>("btnNext");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(pages->currentWidget()->objectName().toStdString(), "tsSettings");
    auto* fix = modal->findChild<QCheckBox*>("cbFixDetectedProblems");
    fix->setChecked(true);
    QTest::mouseClick(next, Qt::LeftButton);  // runs the worker under the progress dialog
    // The click returns only once the worker is done, so the page can be read without waiting.
    reported = pages->currentWidget()->objectName() == "tsReport";
    // Kept as a string because the expectations use it after the wizard has closed.
    information = modal->findChild<QLabel*>("lblInformation")->text().toStdString();
    EXPECT_GT(modal->findChild<QTreeView*>("tvReport")->model()->rowCount(), 0);
    modal->grab().save(QString::fromStdString(folder.Path() + "/../validation_wizard_app.png"));
    QTest::mouseClick(next, Qt::LeftButton);  // Close
  });
  drive.start();
  // Returns only when the wizard has closed, so the timer must already be running here.
  window->Action("acFontValidate")->trigger();
  drive.stop();
  EXPECT_TRUE(shown) << "Font > Validate opens the wizard";
  EXPECT_TRUE(reported) << information;
  EXPECT_NE(information.find("glyphs have been (partially) fixed."), std::string::npos) << information;
  EXPECT_EQ(firstContourPoints("I"), 4);
  EXPECT_EQ(elements("H"), 1);
  // Two glyphs changed, yet the count grows by one: all repairs of a run form a single undo step.
  EXPECT_EQ(document->UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_FALSE(font.IsMutating());

  QAction* undo = window->Action("acEditUndo");
  // Triggering a disabled action does nothing, so the test first lets the event loop enable it.
  ASSERT_TRUE(WaitFor([&] { return undo->isEnabled(); }));
  undo->trigger();
  EXPECT_EQ(firstContourPoints("I"), 5);
  EXPECT_EQ(elements("H"), 2);

  // Answers No to message dialogs while the window is destroyed, since nobody is there to click.
  // The empty function afterwards removes this answer for later tests.
  SetMessageDlgFunction([](const std::string&, TMsgDlgType, TMsgDlgButtons, int) { return int(mrNo); });
  window.reset();
  SetMessageDlgFunction({});
  UninstallQtMainThreadSynchronizer();
}

}  // namespace
}  // namespace vc
