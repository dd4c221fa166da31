// The main window's documents as a user drives them: opening through the
// queue, the command line, drops and the Reopen menu; closing tabs, all
// documents and the window; the last-run list; the commit of pending edits.
// The font panels and the loading are doubles here; the program's own are
// driven end to end in program_documents_test.cpp.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QDropEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <cstdlib>
#include <fstream>

#include "app/chrome_tabs.h"
#include "app/main_frm.h"
#include "app/main_frm_files.h"
#include "app_test_environment.h"
#include "documents_test_support.h"
#include "model/vellumcraft_project.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_recent_files.h"
#include "runtime/qt/dm_unit.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using namespace vc::testing;

// Drives the main window through opening, closing, saving and editing, with panels and loading
// replaced by doubles that write to two logs. A test prepares files and settings first, then calls
// Open(), which installs the doubles before the window is shown. It next acts on the window
// through events, actions or direct calls and compares the logs, tabs, recent lists and settings.
// Opening from the queue and freeing closed panels happen later in the event loop, so such checks
// sit behind WaitFor. The DocumentRules tests need no window and pin down the parsing, folder and
// message functions by themselves.
std::string Oracle(const std::string& aScript) { return std::string(VC_SOURCE_DIR) + "/tests/app/oracle/" + aScript; }

// One byte is enough, since the tests that open such a file load it through the double.
void Touch(const std::string& aPath) { std::ofstream(aPath) << "x"; }

// The window is not a member: each test opens its own once its settings are in place, and it is
// gone before the logs and folders that its doubles use.
class Documents : public ::testing::Test {
protected:
  void SetUp() override {
    fSettings.OnStartupOpenFonts = false;
    // No welcome dialog over the window these tests drive.
    fSettings.OnStartupShowWelcome = false;
  }

  // The doubles go in before show(), because a window told to reopen the last files does so soon
  // after starting and those loads must reach the log too.
  std::unique_ptr<TMainFormVellumcraft> Open() {
    auto window = std::make_unique<TMainFormVellumcraft>(fSettings);
    window->SetFontPanelFactory(PanelDoubleFactory(fPanels));
    window->SetDocumentOperations(OperationsDouble(fLoads));
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The first idle moment passes.
    EXPECT_TRUE(WaitFor([&] { return !window->IsFirstTime(); }));
    return window;
  }

  // aDamaged is the zero-based index of the member to spoil, and -1 leaves the collection whole.
  // The file name is fixed, so a second call in the same test replaces the first collection.
  std::string Collection(int aCount, int aDamaged = -1) {
    const std::string path = fFiles.Path() + "/family.ttc";
    std::string command = "/usr/bin/python3 '" + Oracle("make_collection.py") + "' '" + path + "' " +
                          std::to_string(aCount) + (aDamaged >= 0 ? " " + std::to_string(aDamaged) : "");
    EXPECT_EQ(std::system(command.c_str()), 0);
    return path;
  }

  std::string Font(const std::string& aName) {
    const std::string path = fFiles.Path() + "/" + aName;
    Touch(path);
    return path;
  }

  static QTabBar& Tabs(TMainFormVellumcraft& aWindow) { return *aWindow.findChild<QTabBar*>("ChromeTabs1"); }

  TPrivateUserFolders fFolders;
  TTempFolder fFiles{"vc-docs"};
  Tdm fDm;
  TAppSettings fSettings;
  // Panels stay listed in the order they were made, and an entry turns null when its panel is
  // freed. An index thus keeps meaning the same document after others have closed.
  TPanelLog fPanels;
  // Calls lists path and member index of the loads in order; Script makes the load of a chosen
  // path fail.
  TLoadLog fLoads;
};

TEST(DocumentRules, QueueEntriesKeepAQuestionMarkInTheName) {
  struct TCase {
    const char* Text;
    const char* Path;
    int32_t Index;
  };
  // The text is split at the last question mark, and only if a number that fits 32 bits follows.
  // "/f/a?b.ttf?3" gives "/f/a?b.ttf" and 3, while "?1x", a bare "?" and "?99999999999" stay part
  // of the path with index -1.
  const TCase cases[] = {
      {"/f/a.ttf?0", "/f/a.ttf", 0},          {"/f/a.ttc?12", "/f/a.ttc", 12},
      {"/f/a?b.ttf?3", "/f/a?b.ttf", 3},      {"/f/what?.ttf", "/f/what?.ttf", -1},
      {"/f/a.ttf?", "/f/a.ttf?", -1},         {"/f/a.ttf?-1", "/f/a.ttf", -1},
      {"/f/a.ttf?1x", "/f/a.ttf?1x", -1},     {"/f/a.ttf?99999999999", "/f/a.ttf?99999999999", -1},
      {"/f/plain.ttf", "/f/plain.ttf", -1},
  };
  for (const TCase& c : cases) {
    const TQueueEntry entry = ParseQueueEntry(c.Text);
    EXPECT_EQ(entry.Path, c.Path) << c.Text;
    EXPECT_EQ(entry.Index, c.Index) << c.Text;
  }
}

TEST(DocumentRules, TheLastRunListQuotesAndSplitsBack) {
  // The entries cover the quoting rule: a blank, a semicolon or a quote in the path calls for
  // quotes, a question mark does not.
  const std::vector<TQueueEntry> entries = {
      {"/fonts/plain.ttf", -1}, {"/my fonts/blank.ttf", 0}, {"/q/what?.ttf", 2}, {"/x/semi;colon\"q\".otf", 1}};
  const std::string text = FormatLastRunList(entries);
  // Inside a quoted entry a quote is doubled, so q".otf becomes q"".otf, and the index stays
  // within the quotes.
  EXPECT_EQ(text, "/fonts/plain.ttf?-1;\"/my fonts/blank.ttf?0\";/q/what?.ttf?2;\"/x/semi;colon\"\"q\"\".otf?1\"");
  EXPECT_EQ(ParseLastRunList(text), entries);
  EXPECT_TRUE(ParseLastRunList("").empty());
  EXPECT_EQ(FormatLastRunList({}), "");
  // An unquoted entry ends at a blank; empty parts are left out.
  EXPECT_EQ(ParseLastRunList("/a.ttf?0;;/b c.ttf?1"),
            (std::vector<TQueueEntry>{{"/a.ttf", 0}, {"/b", -1}, {"c.ttf", 1}}));
}

TEST(DocumentRules, TheDefaultFolderIsTheFilesOrTheLastSaveFolderButNeverAFontsFolder) {
  TPrivateUserFolders folders;
  TTempFolder files("vc-folder");
  TAppSettings settings;
  settings.SaveDialogInitialDirNew = files.Path() + "/last";
  // This folder has to exist, in contrast to "/gone" below, which is never made and so is passed
  // over.
  platform::ForceFolders(settings.SaveDialogInitialDirNew);
  const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  EXPECT_EQ(DefaultSaveFolder(files.Path() + "/a.ttf", settings), files.Path());
  EXPECT_EQ(DefaultSaveFolder(files.Path() + "/gone/a.ttf", settings), settings.SaveDialogInitialDirNew);
  EXPECT_EQ(DefaultSaveFolder("", settings), settings.SaveDialogInitialDirNew);
  // For a file in a fonts folder the answer is the documents folder, even though a usable
  // last-save folder is still set here.
  EXPECT_EQ(DefaultSaveFolder("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", settings), documents);
  settings.SaveDialogInitialDirNew.clear();
  // A bare name has no folder and the setting is now empty, which leaves the documents folder.
  EXPECT_EQ(DefaultSaveFolder("Font1.ttf", settings), documents);
}

TEST(DocumentRules, MessagesAndCaptions) {
  EXPECT_EQ(ReopenCaption(TRecentFile("/f/a.ttc", -1)), "/f/a.ttc");
  // Index -1 stands for the file as a whole and is not shown; 0 is a real member and is.
  EXPECT_EQ(ReopenCaption(TRecentFile("/f/a.ttc", 2)), "/f/a.ttc 2");
  EXPECT_EQ(ReopenCaption(TRecentFile("/f/a.ttc", 0)), "/f/a.ttc 0");
  const std::string hint =
      " To import an image, drag and drop it onto a cell in the font overview panel or in a glyph panel.";
  // The first number chooses the wording: 2 and 1 already give "Several files", although the
  // second number is 1.
  EXPECT_EQ(UnidentifiedFilesMessage(1, 1), "The file could not be identified as a font file." + hint);
  EXPECT_EQ(UnidentifiedFilesMessage(2, 1), "Several files could not be identified as a font file." + hint);
  EXPECT_EQ(UnidentifiedFilesMessage(3, 3), "Several files could not be identified as a font file." + hint);
}

TEST_F(Documents, AWholeCollectionIsOneRecentEntryAndItsReopenItemOpensItAgain) {
  const std::string ttc = Collection(3);
  auto window = Open();
  // Index -1 on a collection opens every member: three loads with indexes 0 to 2 and a panel for
  // each, but one recent entry that keeps the -1.
  window->LoadFontFile(ttc, -1);
  EXPECT_EQ(fPanels.Alive(), 3);
  EXPECT_EQ(Tabs(*window).count(), 3);
  EXPECT_EQ(fLoads.Calls, (std::vector<std::pair<std::string, int32_t>>{{ttc, 0}, {ttc, 1}, {ttc, 2}}));
  // A reference to the live list, so the last check of this test sees its state after the reopen.
  const TRecentFileList& fonts = fSettings.Recents().Fonts();
  ASSERT_EQ(fonts.Count(), 1);
  EXPECT_EQ(fonts.Items(0)->FileName, ttc);
  EXPECT_EQ(fonts.Items(0)->FontIndex, -1);
  EXPECT_EQ(fSettings.Recents().Projects().Count(), 0);

  QMenu* reopen = window->ReopenMenu();
  ASSERT_NE(reopen, nullptr);
  // The menu's slots exist from the start and are hidden while unused, which is why the tests look
  // at visibility and not at whether the action is there.
  auto* slot = reopen->findChild<QAction*>("miFileReopenFont0");
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->isVisible());
  EXPECT_EQ(slot->text().toStdString(), ttc);
  EXPECT_FALSE(reopen->findChild<QAction*>("miFileReopenFont1")->isVisible());
  EXPECT_FALSE(reopen->findChild<QAction*>("miFileReopenProjects")->isVisible());
  EXPECT_TRUE(reopen->findChild<QAction*>("miFileReopenFonts")->isVisible());
  slot->trigger();
  // The reopen adds three more panels beside the first three, while the recent entry is reused and
  // not doubled.
  EXPECT_EQ(fPanels.Alive(), 6);
  EXPECT_EQ(fonts.Count(), 1);
}

TEST_F(Documents, OneMemberIsRecordedWithItsIndex) {
  const std::string ttc = Collection(3);
  auto window = Open();
  window->LoadFontFile(ttc, 2);
  EXPECT_EQ(fPanels.Alive(), 1);
  EXPECT_EQ(fLoads.Calls, (std::vector<std::pair<std::string, int32_t>>{{ttc, 2}}));
  ASSERT_EQ(fSettings.Recents().Fonts().Count(), 1);
  EXPECT_EQ(fSettings.Recents().Fonts().Items(0)->FontIndex, 2);
  EXPECT_EQ(window->ReopenMenu()->findChild<QAction*>("miFileReopenFont0")->text().toStdString(), ttc + " 2");
}

TEST_F(Documents, ADamagedMemberStopsTheCollectionAndDropsItsRecentEntry) {
  // The member is damaged in the file, and the double is told to fail at the same index, so both
  // agree on member 1.
  const std::string ttc = Collection(3, 1);
  fLoads.Script[ttc] = "fail:1";
  // Put in beforehand so that the zero count below proves a removal and not merely that nothing
  // was added.
  fSettings.Recents().Fonts().Force(ttc, -1);
  TScriptedMessages messages;
  auto window = Open();
  window->LoadFontFile(ttc, -1);
  // Member 0 was loaded before the failure and stays open.
  EXPECT_EQ(fPanels.Alive(), 1);
  // The third member is not tried.
  EXPECT_EQ(fLoads.Calls, (std::vector<std::pair<std::string, int32_t>>{{ttc, 0}, {ttc, 1}}));
  EXPECT_EQ(fSettings.Recents().Fonts().Count(), 0);
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_EQ(messages.Messages[0], "Failed to load font 1 from collection " + ttc + ".");
  EXPECT_FALSE(window->ReopenMenu()->findChild<QAction*>("miFileReopenFont0")->isVisible());
  // Both states must be released after a failure as well; opening left marked as running would
  // turn away the next file.
  EXPECT_FALSE(window->WeAreOpeningAFontFile());
  EXPECT_FALSE(window->IgnoringControlChanges());
}

TEST_F(Documents, DroppingAnImageAndAFontOpensTheFontThenShowsThePluralMessage) {
  const std::string image = Font("photo.png");
  const std::string font = Font("Sans.ttf");
  TScriptedMessages messages;
  auto window = Open();
  QMimeData data;
  // The web address is no local file and never gets into the queue, so two entries are expected
  // from three URLs.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(image)), QUrl::fromLocalFile(QString::fromStdString(font)),
                QUrl(QStringLiteral("https://example.org/remote.ttf"))});
  const QPoint centre = window->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  // The drop itself only queues. Loading waits for the event loop, which is why both files are
  // still listed here.
  EXPECT_EQ(window->FilesToBeOpened(), (std::vector<TQueueEntry>{{image, -1}, {font, -1}}));
  ASSERT_TRUE(WaitFor([&] { return !messages.Messages.empty(); }));
  EXPECT_EQ(fPanels.Alive(), 1);
  EXPECT_EQ(fLoads.Calls, (std::vector<std::pair<std::string, int32_t>>{{font, -1}}));
  // Two files were handled and one was not identified, yet the wording is plural, as the first
  // number decides.
  EXPECT_EQ(messages.Messages[0], UnidentifiedFilesMessage(2, 1));
  EXPECT_TRUE(window->FilesToBeOpened().empty());
}

TEST_F(Documents, TwelveFilesAskOnceNoEmptiesTheQueueYesWithTheBoxTickedStopsAsking) {
  fSettings.WarnWhenOpening10OrMoreFonts = true;
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) files.push_back(Font("f" + std::to_string(i) + ".ttf"));
  auto window = Open();
  {
    // Each driver lives in its own block, so the first has gone before the second one answers the
    // next question.
    TModalDriver driver([](QWidget& aModal) {
      ASSERT_EQ(aModal.objectName(), "WideWarningForm");
      QTest::mouseClick(aModal.findChild<QPushButton*>("btnNo"), Qt::LeftButton);
    });
    window->DropFiles(files);
    // Waits for the opening to end as well as for the empty queue, so that no late load can slip
    // past the check for zero panels.
    ASSERT_TRUE(WaitFor([&] { return window->FilesToBeOpened().empty() && !window->OpeningFontFiles(); }));
    EXPECT_EQ(driver.Seen, 1);
  }
  EXPECT_EQ(fPanels.Alive(), 0);
  // Answering No drops the files but leaves the warning switched on, so the second drop asks
  // again.
  EXPECT_TRUE(fSettings.WarnWhenOpening10OrMoreFonts);
  {
    TModalDriver driver([](QWidget& aModal) {
      // The box is ticked before Yes is clicked, because the click closes the dialog.
      aModal.findChild<QCheckBox*>("cbDontShowAgain")->setChecked(true);
      QTest::mouseClick(aModal.findChild<QPushButton*>("btnYes"), Qt::LeftButton);
    });
    window->DropFiles(files);
    ASSERT_TRUE(WaitFor([&] { return fPanels.Alive() == 12; }));
    EXPECT_EQ(driver.Seen, 1);
  }
  EXPECT_FALSE(fSettings.WarnWhenOpening10OrMoreFonts);
  EXPECT_EQ(Tabs(*window).count(), 12);
}

TEST_F(Documents, TheCommandLineQueuesPathsAndIgnoresEmptyArguments) {
  TScriptedMessages messages;
  auto window = Open();
  const std::string font = Font("Cmd.ttf");
  window->ProcessCommandLine(TCommandLineArgsSource::casShell, {""});
  EXPECT_TRUE(window->FilesToBeOpened().empty());
  EXPECT_TRUE(messages.Messages.empty());
  {
    // The switch opens the new-font dialog; cancelled, it makes nothing.
    TModalDriver driver([](QWidget& aModal) {
      EXPECT_EQ(aModal.objectName(), "NewTrueTypeFontForm");
      QTest::keyClick(&aModal, Qt::Key_Escape);
    });
    window->ProcessCommandLine(TCommandLineArgsSource::casShell, {"/newproject"});
    EXPECT_EQ(driver.Seen, 1);
  }
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_EQ(Tabs(*window).count(), 0);
  // The unknown switch is passed over without a message, and the path given twice is queued once.
  window->ProcessCommandLine(TCommandLineArgsSource::casShell, {"/unknown", font, font});
  EXPECT_EQ(window->FilesToBeOpened(), (std::vector<TQueueEntry>{{font, -1}}));
  ASSERT_TRUE(WaitFor([&] { return fPanels.Alive() == 1; }));
  EXPECT_TRUE(IsCommandLineSwitch("/newproject"));
  EXPECT_TRUE(IsCommandLineSwitch("/unknown"));
  // Absolute paths begin with a slash just as switches do, so the rule has to tell "/usr" and a
  // font's path from "/unknown".
  EXPECT_FALSE(IsCommandLineSwitch("/"));
  EXPECT_FALSE(IsCommandLineSwitch("/usr"));
  EXPECT_FALSE(IsCommandLineSwitch(font));
  EXPECT_FALSE(IsCommandLineSwitch("relative.ttf"));
  // The registered handler is the window's.
  TCommandLineArgsProcessor::ProcessArgs(TCommandLineArgsSource::casOtherInstance, {Font("Other.ttf")});
  ASSERT_TRUE(WaitFor([&] { return fPanels.Alive() == 2; }));
}

TEST_F(Documents, ASecondOpenWhileOneRunsOnlyBeeps) {
  TScriptedDocumentUI ui;
  auto window = Open();
  const std::string inner = Font("Inner.ttf");
  const std::string outer = Font("Outer.ttf");
  auto ops = OperationsDouble(fLoads);
  // The double's load is copied out before ops.Load is replaced; calling ops.Load from inside the
  // lambda would make it call itself.
  auto load = ops.Load;
  ops.Load = [&](TTrueTypeFontManager& aDocument, const std::string& aPath, int32_t aMember) {
    // Asks for a second file in the middle of loading the first, the moment when an open must be
    // refused.
    if (aPath == outer) window->LoadFontFile(inner, -1);
    return load(aDocument, aPath, aMember);
  };
  window->SetDocumentOperations(ops);
  window->LoadFontFile(outer, -1);
  EXPECT_EQ(ui.Beeps, 1);
  // The inner file is missing from the log, so it was turned away before any load and not put off
  // until later.
  EXPECT_EQ(fLoads.Calls, (std::vector<std::pair<std::string, int32_t>>{{outer, -1}}));
}

TEST_F(Documents, ClosingTheWindowStoresTheTabsInOrderAndTheyReopen) {
  fSettings.OnStartupOpenFonts = true;
  const std::string a = Font("A.ttf");
  const std::string b = Font("B with blank.ttf");
  // A question mark in the name puts the stored form to the test: the entry ends in "what?.ttf?-1"
  // and must split at the second mark.
  const std::string c = Font("what?.ttf");
  {
    auto window = Open();
    for (const std::string& path : {a, b, c}) window->LoadFontFile(path, -1);
    ASSERT_EQ(Tabs(*window).count(), 3);
    // A template is never recorded.
    window->LoadFontFile(Font("Font1.ttf"), -1);
    // Marks the fourth document as a template after loading it; the stored list below must still
    // hold just three entries.
    fPanels.Last()->SetIsTemplate(true);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(fPanels.Alive(), 0);
  }
  EXPECT_EQ(fSettings.FilesFromLastTime2,
            FormatLastRunList({{a, -1}, {b, -1}, {c, -1}}));
  EXPECT_EQ(ParseLastRunList(fSettings.FilesFromLastTime2), (std::vector<TQueueEntry>{{a, -1}, {b, -1}, {c, -1}}));
  // Emptied so that the log shows only what the second window loads by itself from the stored
  // list.
  fLoads.Calls.clear();
  auto window = Open();
  ASSERT_TRUE(WaitFor([&] { return Tabs(*window).count() == 3; }));
  EXPECT_EQ(fLoads.Calls, (std::vector<std::pair<std::string, int32_t>>{{a, -1}, {b, -1}, {c, -1}}));
  EXPECT_EQ(Tabs(*window).tabText(1).toStdString(), "B with blank.ttf");
}

TEST_F(Documents, ACancelledPromptStopsClosingAllAndKeepsTheWindowOpen) {
  fSettings.OnStartupOpenFonts = true;
  // A marker that no real list would equal, so any write during the cancelled close shows up.
  fSettings.FilesFromLastTime2 = "untouched";
  fSettings.FactoryDefaults = true;  // nothing is queued from the stored list
  auto window = Open();
  for (const char* name : {"A.ttf", "B.ttf", "C.ttf"}) window->LoadFontFile(Font(name), -1);
  ASSERT_EQ(fPanels.Alive(), 3);
  TFontPanelDouble* a = fPanels.Panels[0];
  TFontPanelDouble* b = fPanels.Panels[1];
  // B refuses to close. As the middle one of three it shows both the order of asking and where the
  // closing stops.
  b->Answer = [](TFontPanelDouble&, bool) { return false; };
  window->close();
  EXPECT_TRUE(window->isVisible());
  // Closing runs from the last document to the first: C has gone, B was asked and refused, and A
  // was never asked. The two that remain keep their tabs.
  EXPECT_FALSE(fPanels.Panels[2]);
  EXPECT_TRUE(fPanels.Panels[0] && fPanels.Panels[1]);
  EXPECT_EQ(a->Asked, 0);
  EXPECT_EQ(b->Asked, 1);
  EXPECT_EQ(fSettings.FilesFromLastTime2, "untouched");
  EXPECT_EQ(Tabs(*window).count(), 2);
  // The destructor closes whatever is answered.
  window.reset();
  EXPECT_EQ(fPanels.Alive(), 0);
  EXPECT_EQ(fSettings.FilesFromLastTime2, "untouched");
}

TEST_F(Documents, ATabsCloseButtonAsksOnceAndCancelKeepsTheTab) {
  auto window = Open();
  window->LoadFontFile(Font("A.ttf"), -1);
  window->LoadFontFile(Font("B.ttf"), -1);
  TFontPanelDouble* b = fPanels.Panels[1];
  bool agree = false;
  // Refers to agree, so flipping that variable later changes the answer without replacing the
  // function.
  b->Answer = [&](TFontPanelDouble&, bool) { return agree; };
  QTabBar& tabs = Tabs(*window);
  auto clickClose = [&](int aTab) {
    QWidget* button = tabs.tabButton(aTab, QTabBar::RightSide);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  };
  clickClose(1);
  EXPECT_EQ(b->Asked, 1);
  // Gives a close that was queued by mistake the time to run before the tabs are counted.
  QTest::qWait(50);
  EXPECT_EQ(tabs.count(), 2);
  agree = true;
  clickClose(1);
  EXPECT_EQ(b->Asked, 2);
  // Freed after the click's own handling, once.
  EXPECT_TRUE(fPanels.Panels[1]);
  ASSERT_TRUE(WaitFor([&] { return !fPanels.Panels[1]; }));
  EXPECT_EQ(tabs.count(), 1);
  EXPECT_EQ(window->FontPanels().size(), 1u);
  // The remaining document becomes the active one.
  ASSERT_TRUE(WaitFor([&] { return window->ActiveFormInfo().IsFont(); }));
  EXPECT_EQ(window->ActiveFormInfo().RecordedFrameFont(), fPanels.Panels[0].data());
}

// The queue must cope with the same panel twice and with a panel already deleted by someone else.
// Freeing A a second time, or touching B after its deletion, would crash here.
TEST_F(Documents, QueuedClosesFreeAPanelOnceEvenWhenItWentFirst) {
  auto window = Open();
  window->LoadFontFile(Font("A.ttf"), -1);
  window->LoadFontFile(Font("B.ttf"), -1);
  window->QueueDockPanelClose(*fPanels.Panels[0]);
  window->QueueDockPanelClose(*fPanels.Panels[0]);
  window->QueueDockPanelClose(*fPanels.Panels[1]);
  delete fPanels.Panels[1].data();  // gone before the queue runs
  QTest::qWait(50);
  EXPECT_EQ(fPanels.Alive(), 0);
  EXPECT_TRUE(window->FontPanels().empty());
  // With the last panel gone the window must not keep pointing at it: no form is active and none
  // is available.
  EXPECT_EQ(window->ActiveFormInfo().GetActiveForm(), TActiveForm::tafNone);
  EXPECT_FALSE(window->ActiveFormInfo().IsAvailable());
}

TEST_F(Documents, TheWindowCaptionFollowsTheActiveDocument) {
  auto window = Open();
  const std::string base = window->CaptionBase();
  const std::string a = Font("A.ttf");
  window->LoadFontFile(a, -1);
  // Setting the focus is what makes the document the active one, and the caption follows from
  // that.
  fPanels.Last()->setFocus();
  ASSERT_TRUE(WaitFor([&] { return window->ActiveFormInfo().IsFont(); }));
  TTrueTypeFontManager& document = *fPanels.Last()->PanelFontManager();
  // The caption is the base, then the font's display name and the full path in brackets; panels
  // show only the file name, as in "Masters and Layers - A.ttf".
  EXPECT_EQ(window->windowTitle().toStdString(),
            base + " - [" + document.FontContainer().DisplayName() + " - " + a + "]");
  auto* panel = window->findChild<QWidget*>("dpMasters");
  window->UpdatePanelCaptionProject(*panel, "Masters and Layers");
  EXPECT_EQ(panel->windowTitle().toStdString(), "Masters and Layers - A.ttf");
  window->UpdatePanelCaption(*panel, "Glyph Properties");
  EXPECT_EQ(panel->windowTitle().toStdString(), "Glyph Properties");  // no glyph selected
  window->acFileCloseExecute();
  ASSERT_TRUE(WaitFor([&] { return window->windowTitle().toStdString() == base; }));
  // The tool panel belongs to the window and outlives the document, so its caption has to fall
  // back to the plain text.
  window->UpdatePanelCaptionProject(*panel, "Masters and Layers");
  EXPECT_EQ(panel->windowTitle().toStdString(), "Masters and Layers");
}

TEST_F(Documents, SaveProjectAsksForAFontAndWritesSilentlyAfterwards) {
  // No answer is queued at first, and a save question without an answer counts as cancelled.
  TScriptedDocumentUI ui;
  int saves = 0;
  std::vector<bool> backups;
  auto window = Open();
  TFontDocumentOperations ops = OperationsDouble(fLoads);
  ops.SaveProject = [&](TTrueTypeFontManager& aDocument, bool aBackup) {
    ++saves;
    backups.push_back(aBackup);
    aDocument.Project().SetState(TVLProjectState::psSavedProject);
    return true;
  };
  window->SetDocumentOperations(ops);
  const std::string font = Font("Sans.ttf");
  window->LoadFontFile(font, -1);
  IFontDocumentPanel* panel = window->FontPanels().front();
  fSettings.AlwaysCreateBackupCopy = true;
  // Cancelled: nothing written.
  EXPECT_FALSE(window->SaveToProject(panel, false));
  // The proposal takes the font's name with the project extension, and the dialog starts in the
  // font's own folder.
  ASSERT_EQ(ui.SaveQuestions.size(), 1u);
  EXPECT_EQ(ui.SaveQuestions[0].ProposedName, "Sans.vlp");
  EXPECT_EQ(ui.SaveQuestions[0].StartFolder, fFiles.Path());
  EXPECT_EQ(saves, 0);
  // Chosen without extension: ".vlp" is added.
  ui.SaveAnswers.push_back(fFiles.Path() + "/Project");
  EXPECT_TRUE(window->SaveToProject(panel, false));
  EXPECT_EQ(panel->PanelFontManager()->Project().FileName(), fFiles.Path() + "/Project.vlp");
  // The folder of the chosen file becomes the start for later saves, and the project enters the
  // recent list with the extension added.
  EXPECT_EQ(fSettings.SaveDialogInitialDirNew, fFiles.Path());
  EXPECT_EQ(fSettings.Recents().Projects().Items(0)->FileName, fFiles.Path() + "/Project.vlp");
  // Again: silently, with the backup the setting asks for.
  EXPECT_TRUE(window->SaveToProject(panel, false));
  EXPECT_EQ(ui.SaveQuestions.size(), 2u);
  // The first save creates the project, so no backup is asked for although the setting is on; the
  // second one overwrites it and asks for a backup.
  EXPECT_EQ(backups, (std::vector<bool>{false, true}));
  // Its folder deleted: Save As again.
  panel->PanelFontManager()->Project().SetFileName(fFiles.Path() + "/gone/Project.vlp");
  EXPECT_FALSE(window->SaveToProject(panel, false));
  EXPECT_EQ(ui.SaveQuestions.size(), 3u);
  // Two saves succeeded and two were cancelled; only the successful ones reach the panel. The cast
  // holds because the factory in Open() makes doubles.
  EXPECT_EQ(static_cast<TFontPanelDouble*>(panel)->Saved, 2);
}

TEST_F(Documents, ClosingAllSavesAnUnsavedFontThroughItsOwnPanel) {
  TScriptedDocumentUI ui;
  auto window = Open();
  TFontDocumentOperations ops = OperationsDouble(fLoads);
  std::vector<std::string> written;
  ops.SaveProject = [&](TTrueTypeFontManager& aDocument, bool) {
    written.push_back(aDocument.Project().FileName());
    return true;
  };
  window->SetDocumentOperations(ops);
  window->LoadFontFile(Font("A.ttf"), -1);
  window->LoadFontFile(Font("B.ttf"), -1);
  fPanels.Panels[1]->setFocus();
  ASSERT_TRUE(WaitFor([&] { return window->ActiveFormInfo().IsFont(); }));
  // A's prompt answers Yes after the active B has gone.
  fPanels.Panels[0]->Answer = [&](TFontPanelDouble& aPanel, bool) { return window->SaveToProject(&aPanel, false); };
  ui.SaveAnswers.push_back(fFiles.Path() + "/A.vlp");
  EXPECT_TRUE(window->CloseAllFonts(false, false));
  EXPECT_EQ(written, std::vector<std::string>{fFiles.Path() + "/A.vlp"});
  EXPECT_EQ(fPanels.Alive(), 0);
}

TEST_F(Documents, APendingEditCommitsOnceOnFocusChangeAtOnceOnEnterAndNotInsideTheBracket) {
  auto window = Open();
  window->LoadFontFile(Font("A.ttf"), -1);
  TFontPanelDouble* panel = fPanels.Last();
  panel->setFocus();
  ASSERT_TRUE(WaitFor([&] { return window->ActiveFormInfo().IsFont(); }));
  // The edit is made by the test inside one of the window's own panels, and its commit is then
  // registered as a counter.
  auto* edit = new QLineEdit(window->findChild<QWidget*>("pnlTransform"));
  edit->setObjectName("edTransformPosX");
  edit->show();
  window->SetAllGenericKeyPress(*edit->parentWidget());
  int commits = 0;
  window->RegisterControlCommit(edit, [&] { ++commits; });

  edit->setFocus();
  QTest::keyClicks(edit, "120");
  // Typing alone commits nothing; the edit stays pending until the focus leaves or Enter is
  // pressed.
  EXPECT_EQ(commits, 0);
  panel->setFocus();
  EXPECT_EQ(commits, 1);
  // The focus is already on the panel and nothing is pending, so the count must stay at 1.
  panel->setFocus();
  EXPECT_EQ(commits, 1);

  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  // Enter commits while the focus stays in the field.
  EXPECT_EQ(commits, 2);

  // Inside the bracket nothing commits, not even the focus change.
  panel->setFocus();
  // Leaving the field after Enter counts once more, even though nothing was typed in between. The
  // bracket part below starts from this 3.
  EXPECT_EQ(commits, 3);
  window->BeginIgnoreControlChanges();
  edit->setFocus();
  QTest::keyClicks(edit, "5");
  panel->setFocus();
  window->EndIgnoreControlChanges();
  // The digit typed inside the bracket is not made up for when the bracket ends: the count is
  // still 3.
  EXPECT_EQ(commits, 3);
  EXPECT_FALSE(window->IgnoringControlChanges());
}

TEST_F(Documents, ATaggedTabShowsABandInItsColour) {
  auto window = Open();
  window->LoadFontFile(Font("A.ttf"), -1);
  window->LoadFontFile(Font("B.ttf"), -1);
  auto* tabs = static_cast<TChromeTabs*>(&Tabs(*window));
  QWidget* tagged = fPanels.Panels[1];
  // The tab bar asks this function for a panel's colour; an empty result means no band.
  tabs->TagColorOf = [tagged](QWidget* aPanel) -> std::optional<QColor> {
    if (aPanel == tagged) return QColor(255, 0, 0);
    return std::nullopt;
  };
  tabs->update();
  const QImage image = tabs->grab().toImage();
  image.save(QDir::tempPath() + "/vc-document-tabs.png");
  // Loose limits instead of pure red, so that a band blended with its surroundings still counts.
  auto reddish = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 140 && qBlue(c) < 140; };
  // Counts reddish pixels along a single row near the tab's lower edge, leaving out three at
  // either end. For a tab from 0 to 99 that covers x from 3 to 95, or 93 pixels.
  auto bandPixels = [&](int aTab) {
    const QRect r = tabs->tabRect(aTab);
    int n = 0;
    for (int x = r.left() + 3; x < r.right() - 3; ++x) n += reddish(image.pixel(x, r.bottom() - 1)) ? 1 : 0;
    return n;
  };
  // More than half the width must be red, which a few stray pixels or a small mark could not
  // reach. The untagged tab must have none.
  EXPECT_GT(bandPixels(1), tabs->tabRect(1).width() / 2);
  EXPECT_EQ(bandPixels(0), 0);
}

// File > Open: the open dialog starts in the last folder, the chosen files
// open in order and the folder is remembered; a cancelled dialog opens
// nothing.
TEST_F(Documents, TheOpenDialogOpensTheChosenFilesAndRemembersTheFolder) {
  const std::string a = Font("One.ttf"), b = Font("Two.otf");
  fSettings.OpenDialogInitialDir = "/start/here";
  std::vector<std::string> starts;
  std::vector<std::string> answer{a, b};
  // The picker is static and so shared by all windows. It replaces the file dialog and notes the
  // folder it was given.
  TMainFormVellumcraft::SetOpenFilesPicker(
      [&](QWidget*, const std::string&, const std::string& aFilter, int, const std::string& aStart) {
        starts.push_back(aStart);
        EXPECT_NE(aFilter.find("*.ttf"), std::string::npos) << aFilter;
        return answer;
      });
  // Takes the picker away again when the test ends, also after a failed ASSERT; it refers to local
  // variables that would be gone.
  struct TPickerReset {
    ~TPickerReset() { TMainFormVellumcraft::SetOpenFilesPicker({}); }
  } reset;
  auto window = Open();
  // Goes through the Ctrl+O shortcut; the second open below triggers the action itself, so both
  // ways are covered.
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(starts, std::vector<std::string>{"/start/here"});
  EXPECT_EQ(fLoads.Calls, (std::vector<std::pair<std::string, int32_t>>{{a, -1}, {b, -1}}));
  EXPECT_EQ(fSettings.OpenDialogInitialDir, fFiles.Path());
  // The picker refers to this list, so emptying it makes the next dialog count as cancelled.
  answer.clear();
  window->Action("acFileOpenFont")->trigger();
  EXPECT_EQ(starts.size(), 2u);
  // The second dialog starts in the folder of the files chosen first, and cancelling it adds no
  // load to the two already logged.
  EXPECT_EQ(starts.back(), fFiles.Path());
  EXPECT_EQ(fLoads.Calls.size(), 2u);
}

// Clear recent file lists asks first: No keeps both lists, Yes empties them
// and hides every Reopen slot.
TEST_F(Documents, ClearingTheRecentListsAsksAndHidesTheReopenSlots) {
  const std::string font = Font("Recent.ttf");
  auto window = Open();
  window->LoadFontFile(font, -1);
  // The last argument sends the entry to the project list, so that both lists have something to
  // lose.
  window->AddRecentFile(fFiles.Path() + "/Project.vlp", -1, true);
  QMenu* reopen = window->ReopenMenu();
  ASSERT_TRUE(reopen->findChild<QAction*>("miFileReopenFont0")->isVisible());
  ASSERT_TRUE(reopen->findChild<QAction*>("miFileReopenProject0")->isVisible());
  QAction* clear = reopen->findChild<QAction*>("miFileReopenClear");
  ASSERT_NE(clear, nullptr);
  TScriptedMessages messages;
  // Answers are used in order: the first trigger gets No, the second Yes.
  messages.Answers = {mrNo, mrYes};
  clear->trigger();
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_EQ(fSettings.Recents().Fonts().Count(), 1);
  EXPECT_EQ(fSettings.Recents().Projects().Count(), 1);
  clear->trigger();
  EXPECT_EQ(messages.Messages.size(), 2u);
  EXPECT_EQ(fSettings.Recents().Fonts().Count(), 0);
  EXPECT_EQ(fSettings.Recents().Projects().Count(), 0);
  // The headings of the two groups must vanish along with the slots once their lists are empty.
  for (const char* name : {"miFileReopenFont0", "miFileReopenProject0", "miFileReopenFonts", "miFileReopenProjects"})
    EXPECT_FALSE(reopen->findChild<QAction*>(name)->isVisible()) << name;
}

// A second instance hands its files over: they are queued and a minimised
// window comes back; the shell's own command line leaves the window as it is.
TEST_F(Documents, AHandOverQueuesTheFilesAndBringsTheWindowBack) {
  const std::string font = Font("Handed.ttf");
  auto window = Open();
  window->showMinimized();
  ASSERT_TRUE(WaitFor([&] { return window->isMinimized(); }));
  // Queued from the shell the file still gets loaded, but the window stays minimised.
  window->ProcessCommandLine(TCommandLineArgsSource::casShell, {font});
  EXPECT_TRUE(window->isMinimized());
  // Waits until the first load is through. The same path has then left the queue, so handing it
  // over again leads to a second load instead of being dropped as a duplicate.
  ASSERT_TRUE(WaitFor([&] { return fLoads.Calls.size() == 1; }));
  window->ProcessCommandLine(TCommandLineArgsSource::casOtherInstance, {font});
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(WaitFor([&] { return fLoads.Calls.size() == 2; }));
}

TEST_F(Documents, WithoutAnActiveWindowTheMainWindowTakesTheFocusAndNothingIsRefreshed) {
  auto window = Open();
  window->LoadFontFile(Font("A.ttf"), -1);
  fPanels.Last()->setFocus();
  ASSERT_TRUE(WaitFor([&] { return window->ActiveFormInfo().IsFont(); }));
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  int refreshes = 0;
  // The window's own handler is kept and called from the counting one, so that counting does not
  // switch off its work.
  const auto refresh = window->OnModelChanges;
  window->OnModelChanges = [&](TModelChanges aChanges) {
    ++refreshes;
    if (refresh) refresh(aChanges);
  };

  // Stands for another program being in front. The two asserts below make sure that the panel
  // still holds the window's focus before the change is reported.
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  ASSERT_EQ(window->focusWidget(), fPanels.Last());
  // Called directly, so that the case is tested without waiting for a real change of windows.
  window->ActiveFormChange();
  EXPECT_EQ(refreshes, 0);
  // The window's focus moved from the panel to the window itself; it has
  // it once the window is active again.
  EXPECT_EQ(window->focusWidget(), window.get());
  QApplication::setActiveWindow(window.get());
  EXPECT_EQ(QApplication::focusWidget(), window.get());

  // The document stayed the active one.
  EXPECT_TRUE(window->ActiveFormInfo().IsFont());
  // Losing the focus must not be taken for closing or switching the document.
  EXPECT_EQ(window->ActiveFormInfo().FontManager(), fPanels.Last()->PanelFontManager());
}

TEST_F(Documents, PressingAToolPanelsTitleBarIgnoresControlChangesUntilTheRelease) {
  auto window = Open();
  auto* dock = window->findChild<QDockWidget*>("dpAnchors");
  ASSERT_NE(dock, nullptr);
  // Docked, the title bar is a strip of the dock widget itself, above the content, where a
  // simulated click can hit it.
  dock->setFloating(false);
  dock->show();
  dock->raise();
  // Until the layout has run the content may still start at the top; more than 4 pixels above it
  // means there is a title bar to press.
  ASSERT_TRUE(WaitFor([&] { return dock->isVisible() && dock->widget() && dock->widget()->geometry().top() > 4; }));
  // Half-way down the strip above the content: with the content starting at 24, the press lands at
  // 12.
  const QPoint title(dock->width() / 2, dock->widget()->geometry().top() / 2);
  const QPoint content = dock->widget()->geometry().center();

  struct TCase {
    const char* Name;
    Qt::MouseButton Button;
    QPoint At;
    bool Ignoring;  // while the button is down
  };
  // Of the three presses only the left button on the title bar starts a drag and so opens the
  // bracket.
  const TCase cases[] = {
      {"left on the title bar", Qt::LeftButton, title, true},
      {"left on the content", Qt::LeftButton, content, false},
      {"right on the title bar", Qt::RightButton, title, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTest::mousePress(dock, c.Button, {}, c.At);
    EXPECT_EQ(window->IgnoringControlChanges(), c.Ignoring);
    QTest::mouseRelease(dock, c.Button, {}, c.At);
    EXPECT_FALSE(window->IgnoringControlChanges());
  }

  // The queue waits while a panel is dragged and opens after the release.
  const std::string font = Font("Queued.ttf");
  window->QueueFile({font, -1});
  QTest::mousePress(dock, Qt::LeftButton, {}, title);
  // The timer's handler is called by hand, so that the result does not depend on when the timer
  // fires. While the title bar is held, the file must stay queued.
  window->tmrOpenFilesTimer();
  EXPECT_TRUE(fLoads.Calls.empty());
  QTest::mouseRelease(dock, Qt::LeftButton, {}, title);
  window->tmrOpenFilesTimer();
  ASSERT_EQ(fLoads.Calls.size(), 1u);
  EXPECT_EQ(fLoads.Calls[0].first, font);

  // A panel hidden mid-drag ends its bracket once: the release after it
  // leaves an enclosing bracket open.
  window->BeginIgnoreControlChanges();
  // The brackets nest: the test's own makes one and the press a second, which the hide event ends.
  // A release that ended another would close the test's bracket, and the check after it would
  // fail.
  QTest::mousePress(dock, Qt::LeftButton, {}, title);
  QHideEvent hidden;
  QApplication::sendEvent(dock, &hidden);
  QTest::mouseRelease(dock, Qt::LeftButton, {}, title);
  EXPECT_TRUE(window->IgnoringControlChanges());
  window->EndIgnoreControlChanges();
  EXPECT_FALSE(window->IgnoringControlChanges());
}

}  // namespace
}  // namespace vc
