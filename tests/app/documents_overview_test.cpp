// The main window with the program's own font panels: the command line
// opens a font into an overview tab, and the window's record, captions and
// closing work on the real overview.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "app/active_form_info.h"
#include "app/filesystem_selectfolder.h"
#include "app/main_frm.h"
#include "app/main_frm_files.h"
#include "document/collection_load.h"
#include "document/qt/document_ui_qt.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "document/true_type_font_manager.h"
#include "app_test_environment.h"
#include "documents_test_support.h"
#include "fontdata/reference_data.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "dialogs/qt/form_export_settings.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "export/open_type_exporter.h"
#include "export/ufo_exporter.h"
#include "support/requires.h"
#include "layout/otlf_featureset.h"
#include "model/glyphcontainer.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "runtime/utils_meminifileex.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "views/qt/font_overview.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class OverviewDocuments : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  void TearDown() override { fWindow.reset(); }

  QTabBar& Tabs() { return *fWindow->findChild<QTabBar*>("ChromeTabs1"); }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  // Every question is answered (OK, or No to a save prompt at the end).
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
};

TEST_F(OverviewDocuments, TheCommandLineDocksTheFontAsOneOverviewTab) {
  fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kDejaVuSans});
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 1; }, 60000));
  EXPECT_EQ(Tabs().tabText(0).toStdString(), "DejaVuSans.ttf");
  auto* panel = qobject_cast<TDockPanelFont*>(fWindow->findChild<QStackedWidget*>("pgDocuments")->currentWidget());
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->FrameFont(), nullptr);
  EXPECT_TRUE(panel->FrameFont()->Available());
  ASSERT_EQ(fWindow->FontPanels().size(), 1u);
  EXPECT_EQ(fSettings.Recents().Fonts().Items(0)->FileName, kDejaVuSans);
  // The overview becomes the active document and names the window.
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
  EXPECT_EQ(fWindow->ActiveFormInfo().FontManager(), panel->FontManager());
  EXPECT_EQ(fWindow->windowTitle().toStdString(),
            fWindow->CaptionBase() + " - [DejaVu Sans Book - " + kDejaVuSans + "]");
  QTest::qWait(100);
  fWindow->grab().save(QDir::tempPath() + "/vc-main-window-dejavu.png");

  // Closing the tab frees the overview and leaves no active document.
  QTest::mouseClick(Tabs().tabButton(0, QTabBar::RightSide), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return fWindow->FontPanels().empty(); }));
  EXPECT_EQ(Tabs().count(), 0);
  ASSERT_TRUE(WaitFor([&] { return fWindow->windowTitle().toStdString() == fWindow->CaptionBase(); }));
  EXPECT_FALSE(fWindow->ActiveFormInfo().IsAvailable());
}

std::string RunCompare(const std::vector<std::string>& aArgs) {
  std::string command = "/usr/bin/python3 '" + std::string(VC_SOURCE_DIR) + "/tests/app/oracle/compare_fonts.py'";
  for (const std::string& a : aArgs) command += " '" + a + "'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST_F(OverviewDocuments, ACollectionDocksEveryMember) {
  // Ten large CJK faces take minutes in the instrumented build; the
  // three-member collection below runs the same road every time.
  if (!getenv("VC_TEST_LARGE_FONTS")) GTEST_SKIP() << "set VC_TEST_LARGE_FONTS=1 to open NotoSansCJK-Regular.ttc";
  const std::string cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const int members = std::stoi(RunCompare({"members", cjk}));
  fWindow->LoadFontFile(cjk, -1);
  EXPECT_EQ(Tabs().count(), members);
  EXPECT_EQ(static_cast<int>(fWindow->FontPanels().size()), members);
  ASSERT_EQ(fSettings.Recents().Fonts().Count(), 1);
  EXPECT_EQ(fSettings.Recents().Fonts().Items(0)->FontIndex, -1);
}

TEST_F(OverviewDocuments, ASmallCollectionDocksEveryMemberWithOneRecentEntry) {
  TTempFolder files("vc-ttc");
  const std::string ttc = files.Path() + "/family.ttc";
  const std::string command = "/usr/bin/python3 '" + std::string(VC_SOURCE_DIR) +
                              "/tests/app/oracle/make_collection.py' '" + ttc + "' 3";
  ASSERT_EQ(std::system(command.c_str()), 0);
  fWindow->LoadFontFile(ttc, -1);
  const int members = std::stoi(RunCompare({"members", ttc}));
  ASSERT_EQ(members, 3);
  EXPECT_EQ(Tabs().count(), members);
  // Each member's tab is captioned by its face; the tooltip names the file.
  for (int i = 0; i < Tabs().count(); ++i) {
    EXPECT_EQ(Tabs().tabText(i).toStdString(), "Member " + std::to_string(i));
    EXPECT_EQ(Tabs().tabToolTip(i).toStdString(), "Member " + std::to_string(i) + " - " + ttc);
  }
  ASSERT_EQ(fSettings.Recents().Fonts().Count(), 1);
  EXPECT_EQ(fSettings.Recents().Fonts().Items(0)->FontIndex, -1);
  // Each member in a panel of its own, in the collection's order.
  ASSERT_EQ(static_cast<int>(fWindow->FontPanels().size()), members);
  for (int i = 0; i < members; ++i)
    EXPECT_EQ(fWindow->FontPanels()[i]->PanelFontManager()->FontContainer().DisplayName(), "Member " + std::to_string(i));
}

TEST_F(OverviewDocuments, ADamagedMemberIsReportedAndTheRestIsNotTried) {
  TTempFolder files("vc-ttc");
  const std::string ttc = files.Path() + "/family.ttc";
  const std::string command = "/usr/bin/python3 '" + std::string(VC_SOURCE_DIR) +
                              "/tests/app/oracle/make_collection.py' '" + ttc + "' 3 1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  fSettings.Recents().Fonts().Force(ttc, -1);
  TScriptedDocumentUI ui;
  fWindow->LoadFontFile(ttc, -1);
  EXPECT_EQ(Tabs().count(), 1);
  EXPECT_EQ(Tabs().tabText(0).toStdString(), "Member 0");
  EXPECT_EQ(fSettings.Recents().Fonts().Count(), 0);
  // The members load under one worker, which fails with the second
  // member's error (its progress window tells the user); the third is not
  // docked.
  ASSERT_EQ(ui.Runs.size(), 1u);
  EXPECT_EQ(ui.Runs[0].fResult, TActionResult::arFailed);
  EXPECT_NE(ui.Runs[0].fInfo.find("head"), std::string::npos) << ui.Runs[0].fInfo;
  EXPECT_EQ(fWindow->FontPanels().size(), 1u);
}

// Four DejaVu faces of some thousand glyphs each, joined by fontTools.
std::string DejaVuCollection(const std::string& aFolder) {
  const std::string ttc = aFolder + "/dejavu.ttc";
  std::string command =
      "/usr/bin/python3 '" + std::string(VC_SOURCE_DIR) + "/tests/app/oracle/join_collection.py' '" + ttc + "'";
  for (const char* face : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSansCondensed", "DejaVuSans-Oblique"})
    command += std::string(" /usr/share/fonts/truetype/dejavu/") + face + ".ttf";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return ttc;
}

TEST_F(OverviewDocuments, ACollectionOpenedAtOnceGivesTheTabsOfOpeningItsMembersInTurn) {
  TTempFolder files("vc-ttc");
  const std::string ttc = DejaVuCollection(files.Path());
  // Tab, member and font of a tab's document.
  auto describe = [&](int aTab) {
    TTrueTypeFontManager& document = *fWindow->FontPanels()[static_cast<size_t>(aTab)]->PanelFontManager();
    const TFontContainer& font = document.FontContainer();
    std::string text = Tabs().tabText(aTab).toStdString() + "|" + Tabs().tabToolTip(aTab).toStdString() + "|" +
                       std::to_string(document.FontIndex()) + "|" + document.Project().FileName() + "|" +
                       std::to_string(document.Project().IsDirty()) + "|" +
                       std::to_string(document.Project().ExportSettings().ReadInteger("options.ttf", "contours", -1)) +
                       "|" + std::to_string(font.Count()) + "|";
    for (int32_t i = 0; i < font.Count(); i += 97) text += font.Items(i)->Name() + ",";
    return text;
  };
  fWindow->LoadFontFile(ttc, -1);
  ASSERT_EQ(Tabs().count(), 4);
  QTest::qWait(100);
  fWindow->grab().save(QDir::tempPath() + "/vc-main-window-collection.png");
  TFontDocumentOperations inTurn = ProgramDocumentOperations();
  inTurn.LoadMembers = nullptr;
  fWindow->SetDocumentOperations(inTurn);
  fWindow->LoadFontFile(ttc, -1);
  ASSERT_EQ(Tabs().count(), 8);
  ASSERT_EQ(fWindow->FontPanels().size(), 8u);
  // In the collection's order, both times.
  const char* const styles[] = {"Book", "Bold", "Condensed", "Oblique"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(describe(i), describe(i + 4)) << i;
    const std::string tab = Tabs().tabText(i).toStdString();
    EXPECT_EQ(tab.rfind("DejaVu Sans ", 0), 0u) << tab;
    EXPECT_NE(tab.find(styles[i]), std::string::npos) << tab;
  }
  EXPECT_GT(fWindow->FontPanels()[0]->PanelFontManager()->FontContainer().Count(), 5000);
  ASSERT_EQ(fSettings.Recents().Fonts().Count(), 1);
  EXPECT_EQ(fSettings.Recents().Fonts().Items(0)->FontIndex, -1);
}

// The progress window of a load, when one shows (it need not be modal).
QDialog* ShownProgressWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "ProgressDialog" && w->isVisible()) return qobject_cast<QDialog*>(w);
  return nullptr;
}

TEST_F(OverviewDocuments, CancellingACollectionStopsEveryMemberAndLeavesNothingHalfOpen) {
  TTempFolder files("vc-ttc");
  const std::string ttc = DejaVuCollection(files.Path());
  // The program's progress windows; Cancel is pressed in the one window
  // as soon as it shows.
  InstallQtMainThreadSynchronizer();
  TQtDocumentUI ui(fWindow.get());
  int windows = 0;
  QTimer press;
  press.setInterval(1);
  QObject::connect(&press, &QTimer::timeout, [&] {
    QWidget* modal = ShownProgressWindow();
    if (!modal || !modal->property("vcPressed").isNull()) return;
    modal->setProperty("vcPressed", true);
    ++windows;
    if (auto* cancel = modal->findChild<QPushButton*>("btnCancel")) QTest::mouseClick(cancel, Qt::LeftButton);
  });
  press.start();
  fWindow->LoadFontFile(ttc, -1);
  press.stop();
  EXPECT_EQ(windows, 1);
  // A member finished before the press stays open with the ones before
  // it; none after the first stopped one is docked.
  EXPECT_LT(Tabs().count(), 4);
  ASSERT_EQ(static_cast<int>(fWindow->FontPanels().size()), Tabs().count());
  for (int i = 0; i < Tabs().count(); ++i)
    EXPECT_EQ(fWindow->FontPanels()[static_cast<size_t>(i)]->PanelFontManager()->FontIndex(), i);
  // A cancelled open is not recorded and shows no message.
  EXPECT_EQ(fSettings.Recents().Fonts().Count(), 0);
  EXPECT_TRUE(fMessages.Messages.empty());
  // The file opens afterwards as a whole.
  fWindow->LoadFontFile(ttc, -1);
  EXPECT_EQ(static_cast<int>(fWindow->FontPanels().size()), Tabs().count());
  EXPECT_GE(Tabs().count(), 4);
}

// Each member of a collection docks as soon as it and those before it have
// opened, while the progress window (not modal) goes on: the first is in
// front and is the active document, the others dock behind it in the
// collection's order. A damaged member keeps its message in the progress
// window until it is closed, with the members before it docked; Cancel
// pressed once the first member is in use keeps the members opened before.
TEST_F(OverviewDocuments, ACollectionsMembersDockAsTheyOpenWhileTheWindowStaysUsable) {
  TTempFolder files("vc-ttc");
  const std::string dejavu = DejaVuCollection(files.Path());
  const std::string damaged = files.Path() + "/damaged.ttc";
  const std::string command = "/usr/bin/python3 '" + std::string(VC_SOURCE_DIR) +
                              "/tests/app/oracle/make_collection.py' '" + damaged + "' 3 1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  InstallQtMainThreadSynchronizer();
  TQtDocumentUI ui(fWindow.get());
  // A progress window that shows an error is read and closed.
  std::string error;
  QTimer close;
  close.setInterval(5);
  QObject::connect(&close, &QTimer::timeout, [&] {
    QDialog* progress = ShownProgressWindow();
    auto* text = progress ? progress->findChild<QPlainTextEdit*>("memError") : nullptr;
    if (!text || !text->isVisible() || !error.empty()) return;
    error = text->toPlainText().toStdString();
    QTest::mouseClick(progress->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
  });
  close.start();
  auto recorded = [&](const std::string& aPath) {
    for (int i = 0; i < fSettings.Recents().Fonts().Count(); ++i)
      if (fSettings.Recents().Fonts().Items(i)->FileName == aPath) return true;
    return false;
  };

  struct TCase {
    const char* Name;
    const std::string& Path;
    bool CancelAtFirst;
    int MinTabs, MaxTabs;
    const char* Error;  // in the progress window; none when empty
    int Members;
  };
  const TCase cases[] = {
      {"every member", dejavu, false, 4, 4, "", 4},
      {"the second of three damaged", damaged, false, 1, 1, "head", 3},
      {"cancelled once the first is docked", dejavu, true, 1, 4, "", 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    error.clear();
    // What the window is like as each member docks.
    struct TSeen {
      int32_t Member, Tabs, Current;
      bool Progress, Modal;
    };
    std::vector<TSeen> seen;
    TFontDocumentOperations operations = ProgramDocumentOperations();
    operations.LoadMembers = [&](const std::string& aPath, std::vector<TCollectionMember>& aMembers,
                                 const TCollectionMemberReady& aReady) {
      LoadCollectionMembers(aPath, aMembers, [&](TCollectionMember& aMember) {
        aReady(aMember);
        seen.push_back({aMember.Member, Tabs().count(), Tabs().currentIndex(), ShownProgressWindow() != nullptr,
                        QApplication::activeModalWidget() != nullptr});
        if (aMember.Member != 0) return;
        // The first member is the active document while the rest opens.
        EXPECT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }, 20000));
        EXPECT_EQ(fWindow->ActiveFormInfo().FontManager(), fWindow->FontPanels()[0]->PanelFontManager());
        EXPECT_NE(fWindow->windowTitle().toStdString().find(" - " + c.Path + "]"), std::string::npos);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (&c == &cases[0]) fWindow->grab().save(QDir::tempPath() + "/vc-collection-first-member.png");
        if (c.CancelAtFirst) {
          QDialog* progress = ShownProgressWindow();
          ASSERT_NE(progress, nullptr);
          QTest::mouseClick(progress->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        }
      });
    };
    fWindow->SetDocumentOperations(operations);
    fWindow->LoadFontFile(c.Path, -1);
    EXPECT_EQ(ShownProgressWindow(), nullptr);

    const int tabs = Tabs().count();
    EXPECT_GE(tabs, c.MinTabs);
    EXPECT_LE(tabs, c.MaxTabs);
    ASSERT_EQ(static_cast<int>(fWindow->FontPanels().size()), tabs);
    ASSERT_EQ(static_cast<int>(seen.size()), tabs);
    for (int i = 0; i < tabs; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(fWindow->FontPanels()[static_cast<size_t>(i)]->PanelFontManager()->FontIndex(), i);
      // One at a time in the collection's order, behind the first, with
      // the progress window up and no window modal.
      EXPECT_EQ(seen[static_cast<size_t>(i)].Member, i);
      EXPECT_EQ(seen[static_cast<size_t>(i)].Tabs, i + 1);
      EXPECT_EQ(seen[static_cast<size_t>(i)].Current, 0);
      EXPECT_TRUE(seen[static_cast<size_t>(i)].Progress);
      EXPECT_FALSE(seen[static_cast<size_t>(i)].Modal);
    }
    EXPECT_EQ(Tabs().currentIndex(), 0);
    if (*c.Error)
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    else
      EXPECT_EQ(error, "");
    // Recorded when every member opened (also when all had before Cancel).
    EXPECT_EQ(recorded(c.Path), tabs == c.Members);
    // The message is the progress window's; nothing else is shown.
    EXPECT_TRUE(fMessages.Messages.empty());

    fWindow->CloseAllFonts(false, true);
    ASSERT_TRUE(WaitFor([&] { return fWindow->FontPanels().empty() && Tabs().count() == 0; }));
    fSettings.Recents().Fonts().Remove(c.Path, -1);
  }
}

// Closing the window while a collection opens stops the opening; the
// window closes once it has stopped, with the members opened before.
TEST_F(OverviewDocuments, ClosingTheWindowWhileACollectionOpensCancelsItThenCloses) {
  TTempFolder files("vc-ttc");
  const std::string ttc = DejaVuCollection(files.Path());
  InstallQtMainThreadSynchronizer();
  TQtDocumentUI ui(fWindow.get());
  bool progressAtClose = false;
  TFontDocumentOperations operations = ProgramDocumentOperations();
  operations.LoadMembers = [&](const std::string& aPath, std::vector<TCollectionMember>& aMembers,
                               const TCollectionMemberReady& aReady) {
    LoadCollectionMembers(aPath, aMembers, [&](TCollectionMember& aMember) {
      aReady(aMember);
      if (aMember.Member != 0) return;
      progressAtClose = ShownProgressWindow() != nullptr;
      fWindow->close();
      // Still open: the opening is being stopped.
      EXPECT_TRUE(fWindow->isVisible());
    });
  };
  fWindow->SetDocumentOperations(operations);
  fWindow->LoadFontFile(ttc, -1);
  EXPECT_TRUE(progressAtClose);
  const int tabs = Tabs().count();
  EXPECT_GE(tabs, 1);
  for (int i = 0; i < tabs; ++i)
    EXPECT_EQ(fWindow->FontPanels()[static_cast<size_t>(i)]->PanelFontManager()->FontIndex(), i);
  EXPECT_TRUE(WaitFor([&] { return !fWindow->isVisible(); }, 20000));
  EXPECT_TRUE(fWindow->FontPanels().empty());
  // Recorded only when every member had opened before the close.
  EXPECT_EQ(fSettings.Recents().Fonts().Count(), tabs == 4 ? 1 : 0);
}

TEST_F(OverviewDocuments, SaveProjectWritesAProjectThatReopensToTheSameFont) {
  TTempFolder files("vc-save");
  TScriptedDocumentUI ui;
  fSettings.FontExportExcludeUnusedGlyphs = false;  // every glyph, so both exports compare
  fWindow->LoadFontFile(kDejaVuSans, -1);
  ASSERT_EQ(Tabs().count(), 1);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
  const std::string project = files.Path() + "/DejaVuSans.vlp";
  ui.SaveAnswers.push_back(project);
  fWindow->acFileSaveProjectExecute();
  ASSERT_EQ(ui.SaveQuestions.size(), 1u);
  EXPECT_EQ(ui.SaveQuestions[0].ProposedName, "DejaVuSans.vlp");
  ASSERT_TRUE(platform::FileExists(project));
  EXPECT_EQ(Tabs().tabText(0).toStdString(), "DejaVuSans");
  EXPECT_EQ(fSettings.Recents().Projects().Items(0)->FileName, project);
  // Saving again asks nothing.
  fWindow->acFileSaveProjectExecute();
  EXPECT_EQ(ui.SaveQuestions.size(), 1u);

  fWindow->LoadFontFile(project, -1);
  ASSERT_EQ(Tabs().count(), 2);
  std::vector<std::string> exported;
  for (int i = 0; i < 2; ++i) {
    const std::string folder = files.Path() + "/out" + std::to_string(i);
    platform::ForceFolders(folder);
    ConfirmExportFolder(folder);
    TTrueTypeFontManager& document = *fWindow->FontPanels()[static_cast<size_t>(i)]->PanelFontManager();
    document.Project().ExportSettings().WriteString("options.ttf", "path", folder);
    ASSERT_TRUE(fWindow->ExportDesktop(fWindow->FontPanels()[static_cast<size_t>(i)], false));
    for (const auto& e : std::filesystem::directory_iterator(folder)) exported.push_back(e.path().string());
  }
  ASSERT_EQ(exported.size(), 2u);
  EXPECT_EQ(RunCompare({"same", exported[0], exported[1]}), "ok");
}

TEST_F(OverviewDocuments, TheDesktopExportAsksForATargetAndWritesASaneFont) {
  TTempFolder files("vc-export");
  fWindow->LoadFontFile(kDejaVuSans, -1);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
  const std::string target = files.Path() + "/DejaVuSans-Export.ttf";
  TModalDriver driver([&](QWidget& aModal) {
    auto* form = qobject_cast<QDialog*>(&aModal);
    ASSERT_NE(form, nullptr);
    auto* edit = aModal.findChild<QLineEdit*>("edTTFOutputPath");
    ASSERT_NE(edit, nullptr) << aModal.objectName().toStdString();
    edit->setText(QString::fromStdString(target));
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  TScriptedDocumentUI ui;
  fWindow->acFileExportTTFExecute();
  EXPECT_EQ(driver.Seen, 1);
  ASSERT_EQ(ui.Runs.size(), 1u);
  EXPECT_TRUE(ui.Runs[0].StatusSucceeded()) << ui.Runs[0].fInfo;
  ASSERT_TRUE(platform::FileExists(target));
  const std::string sanitized = files.Path() + "/sanitized.ttf";
  const std::string ots = "ots-sanitize '" + target + "' '" + sanitized + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(ots.c_str()), 0);
  const std::string source = RunCompare({"tables", kDejaVuSans});
  const std::string written = RunCompare({"tables", target});
  // The export writes the source's tables again, but for the source's
  // generator stamp and its old-style 'kern' (the kerning is in GPOS).
  auto lines = [](const std::string& aText) {
    std::vector<std::string> tags;
    std::istringstream in(aText);
    for (std::string line; std::getline(in, line);)
      if (line != "FFTM" && line != "kern") tags.push_back(line);
    return tags;
  };
  EXPECT_NE(source.find("FFTM"), std::string::npos);
  EXPECT_EQ(lines(written), lines(source)) << written;
  EXPECT_EQ(written.find("FFTM"), std::string::npos);
  // The status bar names the file and counts the warnings; the wide
  // warning lists them: the glyphs left out and MATH renumbered, as the
  // glyphs only MATH uses stay.
  ASSERT_EQ(ui.Statuses.size(), 1u);
  const size_t count = fWindow->FontPanels()[0]->PanelFontManager()->LastExport().Warnings.size();
  EXPECT_EQ(ui.Statuses[0], "Font exported to " + target + ". " + std::to_string(count) + " warnings.");
  ASSERT_EQ(ui.WideWarnings.size(), 1u);
  const std::string& warning = ui.WideWarnings[0];
  EXPECT_EQ(warning.rfind("Font exported with warnings\nFont exported to " + target + ". ", 0), 0u) << warning;
  for (const char* line : {"\r\n- 1 table changed: MATH (glyph ids renumbered to the written glyph order).",
                           "\r\n- 3 glyphs left out: ", "\r\n- 2 tables left out: FFTM, kern"})
    EXPECT_NE(warning.find(line), std::string::npos) << line << "\n" << warning;
  // The target is remembered: the next export asks nothing, and an export
  // changes nothing of the document (the chosen target above is a project
  // setting; here the project counts as just saved).
  TTrueTypeFontManager& document = *fWindow->FontPanels()[0]->PanelFontManager();
  document.Project().ClearDirtyAfterLoad();
  ASSERT_FALSE(fWindow->AnyProjectModified());
  fWindow->acFileExportTTFExecute();
  EXPECT_EQ(driver.Seen, 1);
  EXPECT_EQ(ui.Statuses.size(), 2u);
  EXPECT_EQ(document.UndoRedoRepeat().UndoCount(), 0);
  EXPECT_FALSE(fWindow->AnyProjectModified());
}

// The source exports of File > Export Font on a 200-glyph cut of DejaVu
// Sans: the UFO into the chosen folder and the designspace with its UFO,
// which fontTools reads back with the family name and every glyph, and the
// .glyphs source, which glyphsLib reads back so. The project keeps its file
// name; each written file is a recent entry.
TEST_F(OverviewDocuments, TheSourceExportsWriteWhatFontToolsReadsBack) {
  TTempFolder files("vc-sources");
  const std::string source = std::string(VC_SOURCE_DIR) + "/tests/data/export/dejavu-sans-200-unhinted.ttf";
  fWindow->LoadFontFile(source, -1);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
  TTrueTypeFontManager& document = *fWindow->ActiveOverview()->FontManager();
  const std::string projectName = document.Project().FileName();
  const std::string expected = document.FontContainer().GlobalMetrics().fFontName.DefaultName() + " " +
                               std::to_string(document.FontContainer().Count());

  struct TPicker : IFolderPicker {
    std::string Folder;
    int Asked = 0;
    bool PickFolder(const std::string&, const std::string&, std::string& aChosen) override {
      ++Asked;
      aChosen = Folder;
      return true;
    }
  } picker;
  picker.Folder = files.Path();
  // The document's workers run here, their results kept.
  TScriptedDocumentUI ui;
  SetFolderPicker(&picker);
  fWindow->Action("acFileExportAsUFO")->trigger();
  SetFolderPicker(nullptr);
  EXPECT_EQ(picker.Asked, 1);
  const std::string ufo = files.Path() + "/" + document.FontContainer().CalcFileName() + ".ufo";
  ASSERT_TRUE(std::filesystem::is_directory(ufo)) << ufo;
  const TOracleResult readUfo = RunOracle("app/oracle/source_formats.py", {"ufo", ufo});
  ASSERT_EQ(readUfo.Status, 0);
  EXPECT_EQ(readUfo.Lines(), std::vector<std::string>{expected});
  // The layout features went to features.fea: feaLib compiles them onto
  // the font without its layout tables, and the result shapes as the
  // original.
  {
    const std::string fea = ufo + "/features.fea";
    ASSERT_TRUE(std::filesystem::exists(fea));
    std::string names;
    for (int32_t i = 0; i < document.FontContainer().Count(); ++i)
      names += document.FontContainer().Items(i)->Name() + "\n";
    const std::string namesFile = files.Path() + "/names.txt";
    {
      std::ofstream out(namesFile + ".part", std::ios::binary);
      out << names;
    }
    std::filesystem::rename(namesFile + ".part", namesFile);
    const TOracleResult shaped =
        RunOracle("featurelang/oracle/fea_roundtrip.py", {source, fea, files.Path() + "/rebuilt.ttf",
                                                          OracleScriptPath("featurelang/oracle/fea_strings.txt"),
                                                          namesFile});
    ASSERT_EQ(shaped.Status, 0) << shaped.Output;
    EXPECT_EQ(shaped.Lines(), (std::vector<std::string>{"compiled", "done"}));
  }

  ASSERT_EQ(ui.Runs.size(), 1u);
  EXPECT_TRUE(ui.Runs[0].StatusSucceeded()) << ui.Runs[0].fInfo;
  const std::string designspace = files.Path() + "/Family.designspace";
  const std::string glyphs = files.Path() + "/Family";
  ui.SaveAnswers = {designspace, glyphs};
  fWindow->Action("acFileExportDesignspace")->trigger();
  fWindow->Action("acFileExportAsGlyphs")->trigger();
  ASSERT_EQ(ui.SaveQuestions.size(), 2u);
  EXPECT_EQ(ui.SaveQuestions[1].DefaultExtension, "glyphs");
  const TOracleResult readSpace = RunOracle("app/oracle/source_formats.py", {"designspace", designspace});
  ASSERT_EQ(readSpace.Status, 0);
  EXPECT_EQ(readSpace.Lines(), std::vector<std::string>{expected});
  const TOracleResult readGlyphs = RunOracle("app/oracle/source_formats.py", {"glyphs", glyphs + ".glyphs"});
  ASSERT_EQ(readGlyphs.Status, 0) << readGlyphs.Output;
  EXPECT_EQ(readGlyphs.Lines(), std::vector<std::string>{expected});
  for (const std::string& m : fMessages.Messages) ADD_FAILURE() << m;
  ASSERT_EQ(ui.Runs.size(), 3u);
  EXPECT_TRUE(ui.Runs[2].StatusSucceeded()) << ui.Runs[2].fInfo;
  EXPECT_EQ(fSettings.Recents().Fonts().Items(0)->FileName, glyphs + ".glyphs");
  EXPECT_EQ(document.Project().FileName(), projectName);
}

TEST_F(OverviewDocuments, TheDesignspaceOfAVariableFontWritesEveryUFOWithItsFeatures) {
  const std::string source = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
  VC_REQUIRE_FILE(source);
  TTempFolder files("vc-sources-variable");
  fWindow->LoadFontFile(source, -1);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }, 60000));
  TScriptedDocumentUI ui;
  const std::string designspace = files.Path() + "/Inter.designspace";
  ui.SaveAnswers = {designspace};
  fWindow->Action("acFileExportDesignspace")->trigger();
  ASSERT_EQ(ui.Runs.size(), 1u);
  EXPECT_TRUE(ui.Runs[0].StatusSucceeded()) << ui.Runs[0].fInfo;
  // The master UFOs stand in the folder "masters" beside the document.
  int ufos = 0;
  ASSERT_TRUE(std::filesystem::is_directory(files.Path() + "/masters"));
  for (const auto& entry : std::filesystem::directory_iterator(files.Path() + "/masters"))
    if (entry.path().extension() == ".ufo") {
      ++ufos;
      EXPECT_TRUE(std::filesystem::exists(entry.path() / "features.fea")) << entry.path();
    }
  EXPECT_GE(ufos, 2);
  EXPECT_TRUE(fMessages.Messages.empty());
}

TEST_F(OverviewDocuments, AGlyphNameTheFeatureFileCannotHoldFailsTheUFOExport) {
  TTempFolder files("vc-sources-bad-name");
  const std::string source = std::string(VC_SOURCE_DIR) + "/tests/data/export/dejavu-sans-200-unhinted.ttf";
  fWindow->LoadFontFile(source, -1);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
  TTrueTypeFontManager& document = *fWindow->ActiveOverview()->FontManager();
  // A glyph of a class, which the feature file lists.
  TGlyphContainer* renamed = nullptr;
  for (TGlyphClass* glyphClass : document.FontContainer().FeatureSet().GlyphClasses())
    if (!glyphClass->IsSingleClass() && glyphClass->Glyphs().Count() > 0) {
      renamed = glyphClass->Glyphs()[0];
      break;
    }
  ASSERT_NE(renamed, nullptr);
  renamed->SetName("a;b");
  struct TPicker : IFolderPicker {
    std::string Folder;
    bool PickFolder(const std::string&, const std::string&, std::string& aChosen) override {
      aChosen = Folder;
      return true;
    }
  } picker;
  picker.Folder = files.Path();
  TScriptedDocumentUI ui;
  SetFolderPicker(&picker);
  fWindow->Action("acFileExportAsUFO")->trigger();
  SetFolderPicker(nullptr);
  ASSERT_EQ(ui.Runs.size(), 1u);
  EXPECT_FALSE(ui.Runs[0].StatusSucceeded());
  EXPECT_NE(ui.Runs[0].fInfo.find("The name \"a;b\" cannot be written as feature-file text."), std::string::npos)
      << ui.Runs[0].fInfo;
  EXPECT_FALSE(std::filesystem::exists(files.Path() + "/" + document.FontContainer().CalcFileName() + ".ufo"));
}

// File > Open (its action, as the menu item triggers it) on files that
// are no font or a font cut short: each shows its message through the
// message hook, no document is docked, and a good font opens afterwards. The loads run without a progress window (the
// scripted host), whose error page would wait for a click; any modal
// window that shows all the same is closed and counted, so nothing waits.
TEST_F(OverviewDocuments, WrongAndDamagedFilesSayWhatIsWrongAndDockNothing) {
  TScriptedDocumentUI host;
  std::vector<std::string> modals;
  TModalDriver closer([&](QWidget& aModal) {
    modals.push_back(aModal.metaObject()->className());
    if (auto* dialog = qobject_cast<QDialog*>(&aModal)) dialog->reject();
    else aModal.close();
  });
  TTempFolder files("vc-wrong-files");
  const auto read = [](const std::string& aPath) {
    QFile file(QString::fromStdString(aPath));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath;
    return file.readAll().toStdString();
  };
  const auto write = [&](const std::string& aName, const std::string& aBytes) {
    const std::string path = files.Path() + "/" + aName;
    EXPECT_TRUE(platform::WriteFileAtomic(path, aBytes));
    return path;
  };
  const std::string source = read(kDejaVuSans);
  // A picture and a PDF document made by Qt, renamed as fonts.
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(files.Path() + "/picture.png"), "PNG"));
  const std::string png = write("Picture.otf", read(files.Path() + "/picture.png"));
  {
    QPdfWriter writer(QString::fromStdString(files.Path() + "/document.pdf"));
    QPainter painter(&writer);
    painter.drawText(100, 100, "Not a font");
  }
  const std::string pdf = write("Document.ttf", read(files.Path() + "/document.pdf"));
  // A WOFF 2 file made by woff2_compress, cut in half.
  const std::string copy = write("Copy.ttf", source);
  ASSERT_EQ(std::system(("woff2_compress '" + copy + "' > /dev/null 2>&1").c_str()), 0);
  const std::string woff2 = read(files.Path() + "/Copy.woff2");
  struct TCase {
    std::string Path;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {write("Empty.ttf", ""), "The file is empty."},
      {write("Cut.ttf", source.substr(0, 5000)), "The file ends at byte 5000, but table '"},
      {png, "The file is not a font: it looks like a PNG image."},
      {pdf, "The file is not a font: it looks like a PDF document."},
      // An empty archive: the end record alone.
      {write("Archive.otf", std::string("PK\x05\x06", 4) + std::string(18, '\0')),
       "The file is not a font: it looks like a ZIP archive."},
      {write("Notes.ttf", "Release notes\n\nThis folder holds the fonts of the family.\n"),
       "The file is not a font: it looks like a text file."},
      {write("Cut.woff2", woff2.substr(0, woff2.size() / 2)),
       "The file ends at byte " + std::to_string(woff2.size() / 2) + ", but the web font runs to byte " +
           std::to_string(woff2.size()) + "."},
  };
  std::vector<std::string> picked;
  TMainFormVellumcraft::SetOpenFilesPicker(
      [&](QWidget*, const std::string&, const std::string&, int, const std::string&) { return picked; });
  struct TPickerReset {
    ~TPickerReset() { TMainFormVellumcraft::SetOpenFilesPicker({}); }
  } reset;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    picked = {c.Path};
    fMessages.Messages.clear();
    fWindow->Action("acFileOpenFont")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !fMessages.Messages.empty(); }, 30000))
        << "loads run: " << host.Runs.size() << ", the last one's result "
        << (host.Runs.empty() ? -1 : int(host.Runs.back().fResult));
    ASSERT_EQ(fMessages.Messages.size(), 1u);
    EXPECT_NE(fMessages.Messages[0].find(c.Message), std::string::npos) << fMessages.Messages[0];
    EXPECT_TRUE(fWindow->FontPanels().empty());
    EXPECT_EQ(Tabs().count(), 0);
  }
  EXPECT_TRUE(modals.empty()) << modals.front();
  // The window stays usable: a good font opens into its tab.
  picked = {kDejaVuSans};
  fMessages.Messages.clear();
  fWindow->Action("acFileOpenFont")->trigger();
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 1; }, 60000));
  EXPECT_TRUE(fMessages.Messages.empty());
}

}  // namespace
}  // namespace vc
