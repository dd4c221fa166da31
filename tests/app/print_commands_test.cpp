// The main window's print and font information commands on DejaVu Sans, as
// a user drives them: Ctrl+P on the overview opens "Print Font", OK prints
// the selected glyph through the "Printing" window into the program
// printer's PDF file; Font > Information shows the font's figures. Every
// modal window is closed by a bounded guard, so a window that does not
// close fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "app_test_environment.h"
#include "dialogs/qt/program_printer.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"

namespace vc {
namespace {

using namespace vc::testing;

// Drives the main window's print and information commands through their real dialogs and compares
// the outcome with outside tools: pdfinfo and pdftotext read the printed file, and fontTools
// recomputes the point maximum. The fixture shows a window, loads the font by the command-line
// route and keeps the overview that results. A test then sets up a TModalGuard and a TModalDriver
// before it triggers the command, because the command's modal window runs its own event loop. The
// driver's callback operates the dialog and leaves what it saw in local variables, which the test
// compares afterwards.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Returns an empty string when the tool cannot start, runs longer than 60 s or exits with a code
// other than 0. A caller cannot tell these cases from a tool that printed nothing.
std::string RunTool(const QString& aProgram, const QStringList& aArgs) {
  QProcess process;
  process.start(aProgram, aArgs);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return process.readAllStandardOutput().toStdString();
}

// Closes whatever modal window is still open after aMilliseconds and fails.
class TModalGuard {
public:
  explicit TModalGuard(int aMilliseconds) {
    // The timer is not single-shot: with several modal windows stacked, each tick closes the
    // active one and the next tick takes the one beneath.
    fTimer.setInterval(aMilliseconds);
    QObject::connect(&fTimer, &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      // A tick without a modal window does nothing, so the guard may outlive the dialogs it
      // watches.
      if (!modal) return;
      ADD_FAILURE() << "the window " << modal->objectName().toStdString() << " did not close";
      // The dialog's own cancel button is preferred, so that its normal cancel path runs; close()
      // serves windows without one.
      if (auto* cancel = modal->findChild<QPushButton*>("btnCancel"))
        cancel->click();
      else
        modal->close();
    });
    fTimer.start();
  }

private:
  // Destroying the timer stops it and drops the connection, so the guard ends with its scope.
  QTimer fTimer;
};

class PrintCommands : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVu);
    VC_REQUIRE(std::filesystem::exists("/usr/bin/pdfinfo"), "poppler-utils", "pdfinfo");
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    // A window that already has a Load operation keeps it. Otherwise the set is copied and only
    // Load is filled in, which leaves the other operations as they were.
    if (!fWindow->DocumentOperations().Load) {
      TFontDocumentOperations ops = fWindow->DocumentOperations();
      ops.Load = [](TTrueTypeFontManager& aDocument, const std::string& aPath, int32_t) {
        TActionStatus status;
        TOpenTypeImporter importer(&aDocument.FontContainer());
        importer.ImportFromFile(aPath);
        aDocument.Project().SetState(TVLProjectState::psProjectFromFont);
        aDocument.Project().SetFileName(aPath);
        status.Success();
        return status;
      };
      fWindow->SetDocumentOperations(ops);
    }
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    // The font is passed in only after the window's first-time phase is over; the next wait then
    // covers the loading itself.
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kDejaVu});
    ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }, 60000));
    fOverview = fWindow->ActiveOverview();
    ASSERT_NE(fOverview, nullptr);
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  }
  void TearDown() override {
    // The program printer is shared and outlives the test, so the file name must not stay behind
    // for the next one.
    ProgramPrinter().setOutputFileName({});
    fWindow.reset();
  }

  // Searches in font order and returns the first glyph of that name, or nullptr if there is none.
  TGlyphContainer* Glyph(const std::string& aName) {
    TFontContainer& font = fOverview->FontManager()->FontContainer();
    for (int32_t g = 0; g < font.Count(); ++g)
      if (font.Items(g)->Name() == aName) return font.Items(g);
    return nullptr;
  }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  // Not owned. It comes from fWindow once the font is loaded and must not be used after the window
  // is reset.
  TFrameFont* fOverview = nullptr;
};

TEST_F(PrintCommands, CtrlPPrintsTheSelectedGlyphOfTheOverview) {
  TTempFolder folder("vc-print-command");
  const std::string file = folder.Path() + "/overview.pdf";
  QPrinter& printer = ProgramPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file));
  printer.setResolution(300);
  TGlyphContainer* a = Glyph("A");
  ASSERT_NE(a, nullptr);
  fOverview->Selection()->SelectGlyph(a);
  ASSERT_EQ(fOverview->Selection()->Count(), 1);

  // A set makes the later comparison independent of the order and number of the callback's calls.
  std::set<std::string> seen;
  const TModalGuard guard(60000);
  const TModalDriver driver([&](QWidget& aModal) {
    seen.insert(aModal.objectName().toStdString());
    // Other windows are only recorded. The printing window has to close by itself, or the guard
    // reports it.
    if (aModal.objectName() != "PrintFontForm") return;
    auto* selected = aModal.findChild<QRadioButton*>("rbRangeSelected");
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->isEnabled());
    // Aims at the indicator on the left, since a radio button wider than its text may ignore a
    // click at its centre.
    QTest::mouseClick(selected, Qt::LeftButton, {}, QPoint(8, selected->height() / 2));
    aModal.grab().save(QDir::temp().filePath("print_command_font_form.png"));
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  QTest::keyClick(fWindow.get(), Qt::Key_P, Qt::ControlModifier);
  // The file can exist while pages are still being written, so the wait also requires that no
  // modal window is left.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(file) && !QApplication::activeModalWidget(); }, 60000));
  EXPECT_EQ(seen, (std::set<std::string>{"PrintFontForm", "PrintAbortForm"}));
  const std::string info = RunTool("/usr/bin/pdfinfo", {QString::fromStdString(file)});
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // "Pages:" has six characters, so the number is read from behind the colon; stoi skips the
  // padding blanks.
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
  std::string text = RunTool("/usr/bin/pdftotext", {QString::fromStdString(file), "-"});
  // Turns the ligature in the extracted text back into the two letters "fi", so that "filename"
  // can be found below.
  for (size_t at; (at = text.find("\xef\xac\x81")) != std::string::npos;) text.replace(at, 3, "fi");
  EXPECT_NE(text.find("Font filename: " + kDejaVu + " - 1 out of " +
                      std::to_string(fOverview->FontManager()->FontContainer().Count()) + " glyphs - Page: 1/1"),
            std::string::npos)
      << text;
}

TEST_F(PrintCommands, FontInformationShowsTheFiguresAndCloses) {
  std::string maxPoints, glyphs;
  const TModalGuard guard(30000);
  const TModalDriver driver([&](QWidget& aModal) {
    if (aModal.objectName() != "FontPropertiesForm") return;
    auto* list = aModal.findChild<QTreeWidget*>("lvCalculatedFields");
    ASSERT_NE(list, nullptr);
    // Rows are found by their label, not their position. A missing label leaves its string empty
    // and fails a comparison below.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = list->topLevelItem(i);
      if (row->text(0) == "Max. Points") maxPoints = row->text(1).toStdString();
      if (row->text(0) == "Number of Glyphs") glyphs = row->text(1).toStdString();
    }
    aModal.grab().save(QDir::temp().filePath("font_information_command.png"));
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  fWindow->findChild<QAction*>("acFontInformation")->trigger();
  EXPECT_EQ(driver.Seen, 1);
  EXPECT_EQ(glyphs, std::to_string(fOverview->FontManager()->FontContainer().Count()));
  // fontTools' recalculated maxp.maxPoints.
  const std::string oracle =
      RunTool("/usr/bin/python3", {"-c", "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                                         "f['maxp'].recalc(f); print(f['maxp'].maxPoints)",
                                   QString::fromStdString(kDejaVu)});
  // Without this check a failed tool and a missing row would compare as two equal empty strings.
  ASSERT_FALSE(oracle.empty());
  EXPECT_EQ(maxPoints, oracle.substr(0, oracle.find('\n')));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace vc
