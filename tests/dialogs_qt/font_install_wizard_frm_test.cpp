/*
 * Runs the install wizard against a private fontconfig setup, so that real exports and cache
 * refreshes touch only a temporary font folder. One small font is built for the whole suite and
 * lent to a fresh project in each test; tests that edit its names must put them back. Open shows
 * an initialized form and RunToEnd clicks it from the start page to success or failure, pumping
 * the event loop while the worker runs. The outcome is then checked on the form, in the folder and
 * through fontconfig's own tools.
 */
#include "dialogs/qt/font_install_wizard_frm.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <filesystem>

#include "dialogs/installed_fonts.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "support/file_whole.h"
#include "support/oracle.h"
#include "support/private_fonts.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "variation/var_instances.h"

namespace vc {
namespace {

namespace fs = std::filesystem;
using testing::PumpUntil;

// The expected file names and messages below spell this name out again, so a change here has to be
// made there too.
const std::string kFamily = "VC Test Sans";

// Sets an environment variable for the test's life.
class TScopedEnv {
public:
  // Keeps the name as a pointer, so pass a literal or something that outlives the object. The old
  // value is copied, because setenv may invalidate what getenv returned.
  TScopedEnv(const char* aName, const std::string& aValue) : fName(aName) {
    if (const char* old = getenv(aName)) fOld = old;
    setenv(aName, aValue.c_str(), 1);
  }
  // A variable that was not set before is removed again rather than left empty; the optional keeps
  // these two cases apart.
  ~TScopedEnv() {
    if (fOld)
      setenv(fName, fOld->c_str(), 1);
    else
      unsetenv(fName);
  }
  // A copy would restore the variable a second time, at the end of its own life.
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
  const char* fName;
  std::optional<std::string> fOld;
};

// fc-list's "family:file" lines for the sandbox's configuration.
std::string FcList() {
  QProcess process;
  // The child process inherits the environment and so sees the private configuration. If it cannot
  // be started, the result is an empty string and the searches in it fail.
  process.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family"), QStringLiteral("file")});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput()).toStdString();
}

// Skips subfolders and sorts, so a whole folder can be compared with a literal list.
std::vector<std::string> FilesIn(const std::string& aFolder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(aFolder))
    if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The user's font folder is the private configuration's only folder; the
// font is a small subset of DejaVu Sans named "VC Test Sans".
class FontInstallWizard : public ::testing::Test {
protected:
  // Builds the font once, as subsetting and importing are the same for each test. release() passes
  // ownership to sFont, which TearDownTestSuite deletes. The subset file is needed only until the
  // import is done.
  static void SetUpTestSuite() {
    const std::string subset = fs::temp_directory_path().string() + "/vc-install-subset.ttf";
    ASSERT_EQ(testing::RunOracle("dialogs_qt/oracle/make_subset.py",
                                 {testing::kDejaVuSans, subset, "VC Test Sans Enjoy! abcdefghijklmnopqrstuvwxyz"})
                  .Status,
              0);
    sFont = testing::ImportFont(subset).release();
    fs::remove(subset);
    sFont->GlobalMetrics().fFontName.SetDefaultName(kFamily);
  }
  static void TearDownTestSuite() { delete sFont; }
  void SetUp() override {
    VC_REQUIRE_FILE(testing::kDejaVuSans);
    InstallQtMainThreadSynchronizer();
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      messages.push_back(aMessage);
      return int(mrOk);
    });
    project.SetFontContainer(sFont);
  }
  void TearDown() override {
    // The font outlives the project, so it is taken back before the project is destroyed.
    project.SetFontContainer(nullptr);
    SetMessageDlgFunction({});
    UninstallQtMainThreadSynchronizer();
  }
  std::unique_ptr<TFontInstallWizardForm> Open() {
    auto form = std::make_unique<TFontInstallWizardForm>(nullptr, project);
    form->Initialize();
    form->show();
    return form;
  }
  // Start, Next, Finish, and the wait for the worker and the install.
  static void RunToEnd(TFontInstallWizardForm& aForm) {
    // A failed ASSERT returns from this helper only, which is why callers check Step() again
    // afterwards.
    ASSERT_EQ(aForm.pcPages->currentWidget(), aForm.tsStart);
    QTest::mouseClick(aForm.btnNext, Qt::LeftButton);
    ASSERT_EQ(aForm.pcPages->currentWidget(), aForm.tsReady);
    EXPECT_EQ(aForm.btnNext->text(), "&Finish");
    EXPECT_TRUE(aForm.btnBack->isVisible());
    QTest::mouseClick(aForm.btnNext, Qt::LeftButton);
    ASSERT_EQ(aForm.pcPages->currentWidget(), aForm.tsProgress);
    EXPECT_FALSE(aForm.btnNext->isEnabled());
    // Success and failure both end the wait, so a failing install is reported by the caller with
    // its error text instead of running into the timeout.
    ASSERT_TRUE(PumpUntil([&] {
      return aForm.Step() == TInstallStep::isSuccess || aForm.Step() == TInstallStep::isFailed;
    }));
  }

  static TFontContainer* sFont;
  // Must stay above the two environment members: their initializers call fonts.Folder().
  // Destruction runs in reverse, so the environment is restored before the private fonts go.
  testing::TPrivateFonts fonts;
  // The parent of the private folder, so that the wizard's per-user location falls on
  // fonts.Folder() itself.
  TScopedEnv dataHome{"XDG_DATA_HOME", fs::path(fonts.Folder()).parent_path().string()};
  TScopedEnv cacheHome{"XDG_CACHE_HOME", fs::path(fonts.Folder()).parent_path().string() + "/cache"};
  TVellumcraftProject project;
  std::vector<std::string> messages;
};

TFontContainer* FontInstallWizard::sFont = nullptr;

TEST_F(FontInstallWizard, InstallsForTheUserThenReplacesItsOwnFile) {
  // Family, "-", style and extension: "VC Test Sans" and "Book" give "VC Test Sans-Book.ttf".
  const std::string target = fonts.Folder() + "/VC Test Sans-Book.ttf";
  {
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Font Installation Wizard");
    EXPECT_FALSE(form->btnBack->isVisible());
    const std::string start = form->lblStartText->text().toStdString();
    EXPECT_NE(start.find("After completing this wizard, the font named 'VC Test Sans Book' will be installed and "
                         "located at:\n" + target),
              std::string::npos)
        << start;
    RunToEnd(*form);
    ASSERT_EQ(form->Step(), TInstallStep::isSuccess) << form->lblError->text().toStdString();
    EXPECT_EQ(form->pcPages->currentWidget(), form->tsFinished);
    EXPECT_EQ(form->btnNext->text(), "&Close");
    EXPECT_FALSE(form->btnCancel->isEnabled());
    // QFont::family() returns the family asked for, so this checks what the label requests and not
    // which face is drawn.
    EXPECT_EQ(form->lblEnjoy->font().family().toStdString(), kFamily);
    EXPECT_EQ(form->lblEnjoy->font().pointSize(), 32);
    testing::SavePicture(*form, "vc-install-finished.png");
    QTest::mouseClick(form->btnNext, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
  }
  EXPECT_EQ(FilesIn(fonts.Folder()), std::vector<std::string>{"VC Test Sans-Book.ttf"});
  // Matches the start of the family list only, so further names after the first do no harm.
  EXPECT_NE(FcList().find(target + ": " + kFamily), std::string::npos) << FcList();
  // fontTools and fc-scan read the installed file.
  const testing::TOracleResult faces = testing::RunOracle("dialogs/oracle/installed.py", {target});
  EXPECT_EQ(faces.Status, 0);
  // The exporter's names: "VC Test Sans Book" Regular for old programs,
  // "VC Test Sans" Book as the typographic pair.
  EXPECT_NE(faces.Output.find(target + "\t-1\t" + kFamily + " Book\tRegular\t"), std::string::npos) << faces.Output;
  QProcess scan;
  scan.start(QStringLiteral("fc-scan"), {QStringLiteral("--format"), QStringLiteral("%{family}|%{style}"),
                                         QString::fromStdString(target)});
  scan.waitForFinished(30000);
  // Both name pairs come out, the typographic one first: families "VC Test Sans" and "VC Test Sans
  // Book", styles "Book" and "Regular".
  EXPECT_EQ(QString::fromUtf8(scan.readAllStandardOutput()).toStdString(), kFamily + "," + kFamily + " Book|Book,Regular");
  // The catalogue was refreshed.
  ASSERT_TRUE(PumpUntil([] { return !InstalledFonts().Updating(); }));
  // rfind at position 0 is a prefix test, so an entry named "VC Test Sans Book" counts as well.
  bool listed = false;
  for (int i = 0; i < InstalledFonts().Count(); ++i)
    listed = listed || (InstalledFonts()[i].FileName == target && InstalledFonts()[i].FontFamilyName.rfind(kFamily, 0) == 0);
  EXPECT_TRUE(listed);

  // The second install finds the first and replaces it in place.
  const auto firstTime = fs::last_write_time(target);
  {
    auto form = Open();
    EXPECT_TRUE(form->AlreadyInstalled());
    EXPECT_NE(form->lblStartText->text().toStdString().find(
                  "A font named 'VC Test Sans Book' is already installed and will be replaced with this font. After "
                  "completing this wizard, the font file will be installed and located at:\n" + target),
              std::string::npos);
    RunToEnd(*form);
    ASSERT_EQ(form->Step(), TInstallStep::isSuccess) << form->lblError->text().toStdString();
  }
  // Still one file: the font's own earlier install is overwritten, not avoided with a "_0" name.
  EXPECT_EQ(FilesIn(fonts.Folder()), std::vector<std::string>{"VC Test Sans-Book.ttf"});
  // Name and place are unchanged, so the time stamp is what shows that the file was written again.
  EXPECT_NE(fs::last_write_time(target), firstTime);
}

TEST_F(FontInstallWizard, NamesAndLocations) {
  // Someone else's file under the wanted name: the new one gets "_0".
  fonts.Add(testing::kDejaVuSans, "VC Test Sans-Book.ttf");
  {
    auto form = Open();
    // The file has the wanted name but holds DejaVu Sans, so it does not count as an earlier
    // install and must not be overwritten.
    EXPECT_FALSE(form->AlreadyInstalled());
    EXPECT_EQ(form->InstallFontLocation(), fonts.Folder() + "/VC Test Sans-Book_0.ttf");
  }
  // Gone again, so that the cases below get names without a suffix.
  fonts.Remove(fonts.Folder() + "/VC Test Sans-Book.ttf");

  // Edited in place in the suite's shared font, hence the saved names here and their return after
  // the loop.
  TVarInstance& instance = const_cast<TVarInstance&>(sFont->GetDefaultVarInstance());
  const std::string family = sFont->GlobalMetrics().fFontName.DefaultName();
  const std::string style = instance.StyleName.DefaultName();
  const std::string postScript = instance.NamePostScript.DefaultName();
  struct TCase {
    const char* Family;
    const char* Style;
    const char* PostScript;
    bool AutoNaming;
    int OutlineFormat;
    // Empty means that the registry name is not checked for this case.
    const char* RegistryName;
    const char* FileName;
  };
  // Outline format 1 changes the extension to ".otf". With no names at all, the registry name is
  // "Undefined" but the file is "file.ttf". With automatic naming off and no PostScript name,
  // family and style are left out of the file name, which becomes "Undefined.ttf".
  const TCase cases[] = {
      {"VC Test Sans", "Book", "", true, 1, "VC Test Sans Book", "VC Test Sans-Book.otf"},
      {"", "", "", true, 0, "Undefined", "file.ttf"},
      {"VC Test Sans", "Book", "", false, 0, "", "Undefined.ttf"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FileName);
    sFont->GlobalMetrics().fFontName.SetDefaultName(c.Family);
    instance.StyleName.SetDefaultName(c.Style);
    instance.NamePostScript.SetDefaultName(c.PostScript);
    // The settings are written before Open, so that the new form is initialized with them.
    project.ExportSettings().WriteBool("options", "autocalcnaming", c.AutoNaming);
    project.ExportSettings().WriteInteger("options.ttf", "outlinefmt", c.OutlineFormat);
    auto form = Open();
    if (*c.RegistryName) {
      EXPECT_EQ(form->FontRegistryName(), c.RegistryName);
    }
    EXPECT_EQ(form->InstallFontLocation(), fonts.Folder() + "/" + c.FileName);
  }
  // The loop uses EXPECT, so a failed case still reaches these lines and later tests find the
  // original names.
  sFont->GlobalMetrics().fFontName.SetDefaultName(family);
  instance.StyleName.SetDefaultName(style);
  instance.NamePostScript.SetDefaultName(postScript);
  project.ExportSettings().WriteBool("options", "autocalcnaming", true);
  project.ExportSettings().WriteInteger("options.ttf", "outlinefmt", 0);

  // A CFF export installs as ".otf", and fontconfig reads it.
  project.ExportSettings().WriteInteger("options.ttf", "outlinefmt", 1);
  {
    auto form = Open();
    RunToEnd(*form);
    ASSERT_EQ(form->Step(), TInstallStep::isSuccess) << form->lblError->text().toStdString();
  }
  project.ExportSettings().WriteInteger("options.ttf", "outlinefmt", 0);
  // The forms opened in the loop were never run, so this export is the only file.
  EXPECT_EQ(FilesIn(fonts.Folder()), std::vector<std::string>{"VC Test Sans-Book.otf"});
  EXPECT_NE(FcList().find(fonts.Folder() + "/VC Test Sans-Book.otf: " + kFamily), std::string::npos);
}

TEST_F(FontInstallWizard, FailedCacheRefreshKeepsTheEarlierFont) {
  const std::string target = fonts.Folder() + "/VC Test Sans-Book.ttf";
  {
    auto form = Open();
    RunToEnd(*form);
    ASSERT_EQ(form->Step(), TInstallStep::isSuccess);
  }
  // Taken while the real fc-cache is still in use; the comparison at the end needs a good first
  // install.
  const std::string before = testing::ReadFileWhole(target);
  // The new attempt writes different bytes.
  const std::string copyright = sFont->GlobalMetrics().fNameCopyright.DefaultName();
  // Without a change the two exports could be identical, and a kept file could not be told from a
  // replaced one.
  sFont->GlobalMetrics().fNameCopyright.SetDefaultName("Copyright changed for the second attempt");
  testing::TTempFolder bin{"vc-fake-bin"};
  const std::string fake = bin.Write("fc-cache", "#!/bin/sh\necho 'cache folder not writable' >&2\nexit 1\n");
  fs::permissions(fake, fs::perms::owner_all);
  // The fake comes first and hides the real fc-cache; the rest of PATH stays for the other
  // programs.
  TScopedEnv path{"PATH", bin.Path() + ":" + getenv("PATH")};
  auto form = Open();
  RunToEnd(*form);
  // Restored before the checks, so that a failed one cannot leave the shared font changed.
  sFont->GlobalMetrics().fNameCopyright.SetDefaultName(copyright);
  EXPECT_EQ(form->Step(), TInstallStep::isFailed);
  EXPECT_EQ(form->lblStatus->text(), "Operation failed.");
  // The script's exit code and its error output both reach the user.
  EXPECT_EQ(form->lblError->text().toStdString(),
            "Could not complete font installation:\nfc-cache failed (exit code 1): cache folder not writable");
  EXPECT_TRUE(form->btnBack->isEnabled());
  testing::SavePicture(*form, "vc-install-failed.png");
  EXPECT_EQ(testing::ReadFileWhole(target), before);
  // No temporary or backup file is left beside the restored font.
  EXPECT_EQ(FilesIn(fonts.Folder()), std::vector<std::string>{"VC Test Sans-Book.ttf"});
  // Back returns to Ready for another attempt.
  QTest::mouseClick(form->btnBack, Qt::LeftButton);
  EXPECT_EQ(form->pcPages->currentWidget(), form->tsReady);
  EXPECT_TRUE(form->btnNext->isEnabled());
}

TEST_F(FontInstallWizard, CancelDuringTheExportWaitsAndWritesNothing) {
  auto form = Open();
  QTest::mouseClick(form->btnNext, Qt::LeftButton);
  QTest::mouseClick(form->btnNext, Qt::LeftButton);
  // The worker reports through the event loop, which is not pumped between the clicks, so the
  // export should still be running; the ASSERT makes sure of it.
  ASSERT_EQ(form->Step(), TInstallStep::isExporting);
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  // Cancel only asks the worker to stop. The form stays open until the worker has ended.
  EXPECT_EQ(form->Step(), TInstallStep::isAbortExport);
  EXPECT_EQ(form->lblStatus->text(), "Cancelling...");
  EXPECT_TRUE(form->isVisible());
  // Escape normally closes a QDialog at once; here it must not, as the worker is still busy.
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  ASSERT_TRUE(PumpUntil([&] { return !form->isVisible(); }));
  EXPECT_EQ(form->Step(), TInstallStep::isAborted);
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_TRUE(FilesIn(fonts.Folder()).empty());
}

}  // namespace
}  // namespace vc
