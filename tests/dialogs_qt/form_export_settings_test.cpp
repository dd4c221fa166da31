// The export settings dialog driven through its controls: the rows of a
// static and of a variable font, the path and enabled-state rules, the
// output check of OK, the keys written, the start folder of browsing, and
// real exports of Inter and DejaVu Sans with the settings the dialog wrote,
// read back by fontTools.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "dialogs/qt/form_export_settings.h"
#include "dialogs/qt/subsets_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_meminifileex.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;
using Style = TExportSettingsFormStyle;

// Picks a list's item with the keyboard, as a user would.
void Choose(QComboBox* aList, int aIndex) {
  // Keys go to the widget with focus, so the list takes it first. Home selects item 0 and each
  // Down moves one item on: aIndex 2 is Home, Down, Down.
  aList->setFocus();
  QTest::keyClick(aList, Qt::Key_Home);
  for (int i = 0; i < aIndex; ++i) QTest::keyClick(aList, Qt::Key_Down);
  // Down stops at the last item, so an aIndex past the end fails here. ASSERT leaves only this
  // helper; the calling test runs on with the failure recorded.
  ASSERT_EQ(aList->currentIndex(), aIndex) << aList->objectName().toStdString();
}

// Sends key events instead of calling setText, because QLineEdit emits textEdited only for edits
// made by the user.
void Type(QLineEdit* aEdit, const std::string& aText) {
  // Typing over the selection: one edit, as a user's first key press.
  aEdit->selectAll();
  // keyClicks sends nothing for an empty text, so the selected text has to be removed with a key
  // of its own.
  if (aText.empty())
    QTest::keyClick(aEdit, Qt::Key_Delete);
  else
    QTest::keyClicks(aEdit, QString::fromStdString(aText));
}

std::string Text(const QLineEdit* aEdit) { return aEdit->text().toStdString(); }

// The keys of one section of an ini text, in file order.
std::vector<std::string> SectionKeys(const std::string& aIni, const std::string& aSection) {
  // An empty aSection matches a line "[]" only; keys that stand before the first header belong to
  // no section here and are not returned.
  std::vector<std::string> keys;
  std::istringstream in(aIni);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // getline cuts at the line feed and leaves the carriage return of a CRLF text, which would
    // make "[options.ttf]" differ from the header compared below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Each header switches the state anew, so the next section's header ends the wanted one.
      inside = line == "[" + aSection + "]";
      continue;
    }
    // The key is the text before the first '=', so a value may contain further ones. Keys are
    // neither trimmed nor made unique.
    if (inside && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  }
  return keys;
}

// Exports as the main window does with the project's settings: a file name
// names one file in the folder, else the folder gets the files the
// settings ask for.
void ExportWithSettings(TFontContainer& aFont, TVellumcraftProject& aProject, const std::string& aSection) {
  // The options are taken from the project's store at this point, so the dialog must have written
  // its settings before this call.
  TIniFileTTFExportOptions options(aProject.ExportSettings(), aSection);
  TOpenTypeExporter exporter(aFont, options, nullptr);
  if (!options.FileName.empty())
    exporter.ExportToFile(options.Folder + "/" + options.FileName);
  else
    exporter.ExportToFolder(options.Folder);
}

std::vector<std::string> FilesIn(const std::string& aFolder) {
  // Lists the folder itself without descending into subfolders. The iterator's order is
  // unspecified, so the paths are sorted to make them comparable with a fixed list.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(aFolder)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The two fonts are imported once and shared by the tests of the suite, so a change made to a font
// outlives the test that made it. Settings, messages and the output folder belong to the fixture
// object and are new for each test.
class ExportSettingsDialog : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The suite owns the fonts through these raw pointers; TearDownTestSuite deletes them.
    sInter = testing::ImportFont(testing::kInterVar).release();
    sDejaVu = testing::ImportFont(testing::kDejaVuSans).release();
  }
  static void TearDownTestSuite() {
    delete sInter;
    delete sDejaVu;
  }
  void SetUp() override {
    // Records the text and answers OK at once, where a real message box would wait for a click and
    // block the test. The function captures this, so TearDown has to remove it before the fixture
    // is destroyed.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      messages.push_back(aMessage);
      return int(mrOk);
    });
    // A test below adds a variable font to the shared Inter; clearing here makes the tests
    // independent of their order.
    sInter->VariableFonts().Clear();
  }
  void TearDown() override { SetMessageDlgFunction({}); }

  // The font stays with the suite: several projects refer to the same one in turn, and
  // TearDownTestSuite deletes it.
  std::unique_ptr<TVellumcraftProject> Project(TFontContainer* aFont) {
    auto project = std::make_unique<TVellumcraftProject>();
    project->SetFontContainer(aFont);
    return project;
  }

  static TFontContainer* sInter;
  static TFontContainer* sDejaVu;
  TAppSettings settings;
  std::vector<std::string> messages;
  testing::TTempFolder out{"vc-export-settings"};
};

TFontContainer* ExportSettingsDialog::sInter = nullptr;
TFontContainer* ExportSettingsDialog::sDejaVu = nullptr;

TEST_F(ExportSettingsDialog, StaticFontToCFFThenExport) {
  ASSERT_FALSE(sDejaVu->IsVariable());
  auto project = Project(sDejaVu);
  // Stored before the form exists, because the dialog fills its controls from the project's
  // settings.
  project->ExportSettings().WriteString("options.ttf", "path", out.Path());
  TExportSettingsForm form(*project, settings);
  form.Initialize(Style::esfsExportFont);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Export as Desktop Font (ttf/otf)");
  EXPECT_EQ(form.btnOK->text(), "Export");
  EXPECT_FALSE(form.pcTabs->tabBar()->isVisible());
  EXPECT_EQ(form.pcTabs->currentWidget()->objectName(), "tsDesktop");
  // No "Export" row, a "Version" row on the web page, no subsets, no open
  // contours in this font.
  EXPECT_FALSE(form.Desktop.cbExport->isVisibleTo(&form));
  EXPECT_FALSE(form.Desktop.lblExport->isVisibleTo(&form));
  // The web page is not the current tab, so isVisibleTo would be false for its controls in either
  // case. isHidden looks at the control's own state and can tell a hidden row from one on a
  // covered page.
  EXPECT_TRUE(form.Web.cbExport->isHidden());
  EXPECT_EQ(form.Web.lblExport->text(), "Version");
  EXPECT_FALSE(form.Web.cbVersion->isHidden());
  EXPECT_FALSE(form.btnSubsets->isVisibleTo(&form));
  EXPECT_FALSE(form.Desktop.cbOpenContours->isVisibleTo(&form));
  // Always a single file: the folder becomes a file in it.
  EXPECT_EQ(form.Desktop.lblOutputPath->text(), "Output File");
  // The stored path is the bare folder; the dialog adds a slash, the calculated font name and the
  // extension of the chosen outline format.
  const std::string ttf = out.Path() + "/" + sDejaVu->CalcFileName() + ".ttf";
  EXPECT_EQ(Text(form.Desktop.edOutputPath), ttf);
  EXPECT_EQ(form.Desktop.cbOutlineFormat->itemText(1), "CFF (PostScript)");
  EXPECT_TRUE(form.Desktop.cbHinting->isEnabled());
  testing::SavePicture(form, "vc-export-settings-static.png");

  // CFF: ".otf", components "No change" and disabled, no hinting.
  Choose(form.Desktop.cbOutlineFormat, 1);
  // Only the extension follows the outline format; folder and name stay as they were.
  const std::string otf = out.Path() + "/" + sDejaVu->CalcFileName() + ".otf";
  EXPECT_EQ(Text(form.Desktop.edOutputPath), otf);
  EXPECT_EQ(form.Desktop.cbComponents->currentIndex(), 0);
  EXPECT_FALSE(form.Desktop.cbComponents->isEnabled());
  EXPECT_FALSE(form.Desktop.cbHinting->isEnabled());
  EXPECT_FALSE(form.Desktop.cbGlyphNames->isEnabled());
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  // No message means that the output check accepted the path: the file does not exist yet, but its
  // folder does.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(form.result(), mrOk);
  const TMemIniFileEx& store = project->ExportSettings();
  EXPECT_EQ(store.ReadInteger("options.ttf", "outlinefmt", -1), 1);
  // The path shown is split when written: "path" gets the folder alone, while "filename" keeps the
  // full path of the file.
  EXPECT_EQ(store.ReadString("options.ttf", "path", ""), out.Path());
  EXPECT_EQ(store.ReadString("options.ttf", "filename", ""), otf);
  EXPECT_EQ(store.ReadInteger("", "version", 0), 2);
  EXPECT_TRUE(project->IsDirty());

  ExportWithSettings(*sDejaVu, *project, "options.ttf");
  // Comparing the whole list also shows that no ".ttf" and no second file were written.
  EXPECT_EQ(FilesIn(out.Path()), std::vector<std::string>{otf});
  const std::string summary = testing::RunOracle("dialogs_qt/oracle/font_summary.py", {otf}).Output;
  // The line feed is part of the search text, as "outlines: CFF" alone would also be found in
  // "outlines: CFF2".
  EXPECT_NE(summary.find("outlines: CFF\n"), std::string::npos) << summary;
}

TEST_F(ExportSettingsDialog, VariableFontSwitchesBetweenFileAndFolder) {
  ASSERT_TRUE(sInter->IsVariable());
  auto project = Project(sInter);
  TMemIniFileEx& store = project->ExportSettings();
  // The 1 selects "Statics from Masters", which exports to a folder. The contours value is set to
  // 1 so that its later reset to 0 can be noticed.
  store.WriteInteger("options.ttf", "instances", 1);
  store.WriteInteger("options.ttf", "contours", 1);
  store.WriteString("options.ttf", "path", out.Path());
  store.WriteInteger("options.woff", "instances", 3);
  TExportSettingsForm form(*project, settings);
  form.Initialize(Style::esfsSettings);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Font Export Settings");
  EXPECT_TRUE(form.pcTabs->tabBar()->isVisible());
  EXPECT_TRUE(form.Desktop.cbExport->isVisibleTo(&form));
  EXPECT_TRUE(form.btnSubsets->isVisibleTo(&form));
  EXPECT_EQ(form.Desktop.cbExport->currentText(), "Statics from Masters");
  EXPECT_EQ(form.Desktop.lblOutputPath->text(), "Output Folder");
  // Loading leaves a folder path as it was stored, without a slash at the end; compare the path
  // after switching back below.
  EXPECT_EQ(Text(form.Desktop.edOutputPath), out.Path());
  EXPECT_TRUE(form.Desktop.cbContours->isEnabled());
  EXPECT_EQ(form.Desktop.cbOutlineFormat->itemText(1), "CFF (PostScript)");
  // The stored 3 is "Current layer".
  EXPECT_EQ(form.Web.cbExport->currentText(), "Current layer");
  testing::SavePicture(form, "vc-export-settings-variable.png");

  // "Variable font": one file, CFF2, contours reset and disabled.
  Choose(form.Desktop.cbExport, 0);
  // The choice in the export list decides whether the output is a file or a folder, and label,
  // path and the format item change with it.
  EXPECT_EQ(form.Desktop.lblOutputPath->text(), "Output File");
  const std::string file = out.Path() + "/" + sInter->CalcFileName() + ".ttf";
  EXPECT_EQ(Text(form.Desktop.edOutputPath), file);
  EXPECT_EQ(form.Desktop.cbOutlineFormat->itemText(1), "CFF2 (PostScript)");
  EXPECT_EQ(form.Desktop.cbOutlineFormat->currentIndex(), 0);
  EXPECT_EQ(form.Desktop.cbContours->currentIndex(), 0);
  EXPECT_FALSE(form.Desktop.cbContours->isEnabled());
  EXPECT_TRUE(form.Desktop.cbGlyphNames->isEnabled());
  // Back to statics: the file path is cut to its folder.
  Choose(form.Desktop.cbExport, 2);
  EXPECT_EQ(form.Desktop.lblOutputPath->text(), "Output Folder");
  // Cutting "<folder>/<name>.ttf" removes the name but keeps the slash, so the text is not quite
  // the one that was loaded.
  EXPECT_EQ(Text(form.Desktop.edOutputPath), out.Path() + "/");
  EXPECT_EQ(form.Desktop.cbOutlineFormat->itemText(1), "CFF (PostScript)");
  // "Statics from Axis Values" stores 4.
  form.pcTabs->setCurrentIndex(1);
  // List position and stored value are different things: position 3 is stored as 4, because the
  // stored 3 means "Current layer". On the desktop page position 2 is stored as 2.
  Choose(form.Web.cbExport, 3);

  // The settings style writes without a path check.
  Type(form.Web.edOutputPath, "/no/such/folder");
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  // The same missing folder would be refused in the export style, as the next test shows.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(form.result(), mrOk);
  EXPECT_EQ(store.ReadInteger("options.ttf", "instances", -1), 2);
  // Going back to statics enables the list again but does not bring back the 1 that was stored at
  // the start.
  EXPECT_EQ(store.ReadInteger("options.ttf", "contours", -1), 0);  // the reset stays
  EXPECT_EQ(store.ReadInteger("options.woff", "instances", -1), 4);
  // The default "x" would show up if the key were missing, which an empty default could hide.
  EXPECT_EQ(store.ReadString("options.woff", "path", "x"), "/no/such/folder");
}

TEST_F(ExportSettingsDialog, InvalidOutputKeepsTheDialogOpenButWrites) {
  auto project = Project(sInter);
  TMemIniFileEx& store = project->ExportSettings();
  // Statics make the output a folder, so the first refusal is the one about folders.
  store.WriteInteger("options.ttf", "instances", 1);
  TExportSettingsForm form(*project, settings);
  form.Initialize(Style::esfsExportFont);
  form.show();
  // A folder path (no file-name part, which a folder export would cut off).
  const std::string missing = out.Path() + "/missing/";
  Type(form.Desktop.edOutputPath, missing);
  // A second changed setting shows that a refused OK writes the other values too, not only the
  // path.
  Choose(form.Desktop.cbColor, 1);
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(messages, std::vector<std::string>{"Please provide a valid output folder."});
  EXPECT_TRUE(form.isVisible());
  // The result is still 0, so the dialog was neither accepted nor rejected.
  EXPECT_EQ(form.result(), 0);
  EXPECT_EQ(store.ReadString("options.ttf", "path", ""), missing);
  EXPECT_EQ(store.ReadInteger("options.ttf", "color", 0), 1);

  // A single file in a missing folder.
  Choose(form.Desktop.cbExport, 0);
  // In single-file mode the check concerns the folder that holds the file, and "missing" was never
  // created.
  Type(form.Desktop.edOutputPath, missing + "Inter.ttf");
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(messages.back(), "Please provide a valid output file path.");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(store.ReadString("options.ttf", "filename", ""), missing + "Inter.ttf");
  // A good file path closes it.
  Type(form.Desktop.edOutputPath, out.Path() + "/Inter.ttf");
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  // Still the two messages of the refused attempts: the accepted path added none.
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(form.result(), mrOk);
}

TEST_F(ExportSettingsDialog, KeysWrittenInOrderAndPageRemembered) {
  auto project = Project(sInter);
  TMemIniFileEx& store = project->ExportSettings();
  // An empty store makes the dialog show its defaults, and the key order found later comes from
  // its own writing rather than from keys that were there before.
  store.Clear();
  settings.ExportSettingsPage = 1;
  {
    // The form lives in its own block, so it is gone before the settings and the store are read.
    TExportSettingsForm form(*project, settings);
    form.Initialize(Style::esfsSettings);
    EXPECT_EQ(form.pcTabs->currentIndex(), 1);
    // The "Missing" defaults.
    EXPECT_EQ(form.Desktop.cbComponents->currentIndex(), 2);
    EXPECT_EQ(form.Desktop.cbOpenContours->currentIndex(), 1);
    EXPECT_EQ(form.Desktop.cbHinting->currentIndex(), 0);
    form.show();
    // The page is changed before OK, so that the remembered 0 differs from the 1 it started with.
    form.pcTabs->setCurrentIndex(0);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
  }
  EXPECT_EQ(settings.ExportSettingsPage, 0);
  const std::string ini = store.GetText();
  const std::vector<std::string> ttf{"instances", "outlinefmt", "components", "contours",
                                     "color",     "psnames",    "hinting",    "opencontours",
                                     "path",      "filename",   "files"};
  // Names, number and order are compared together, so a renamed, added or moved key fails here.
  EXPECT_EQ(SectionKeys(ini, "options.ttf"), ttf) << ini;
  // The web section starts with "versions" and then repeats the desktop keys in the same order.
  std::vector<std::string> woff{"versions"};
  woff.insert(woff.end(), ttf.begin(), ttf.end());
  EXPECT_EQ(SectionKeys(ini, "options.woff"), woff) << ini;
  EXPECT_EQ(SectionKeys(ini, ""), std::vector<std::string>{"version"}) << ini;
  // The exporter reads back what the dialog showed.
  const TIniFileTTFExportOptions read(store, "options.ttf");
  // Ties the list positions checked above to the exporter's meaning: components 2 is
  // comDecomposeScaled, open contours 1 is ocExclude and hinting 0 is tsvNever.
  EXPECT_EQ(read.ComponentAction, TComponentAction::comDecomposeScaled);
  EXPECT_EQ(read.OpenContours, TOpenContours::ocExclude);
  EXPECT_EQ(read.IncludeHinting, TTTFETriStateValue::tsvNever);
  EXPECT_EQ(read.ExportVar, TExportVar::evVariable);

  // A stored value the list does not offer (hinting 3) is kept.
  store.WriteInteger("options.ttf", "hinting", 3);
  // A second form is needed to load the value that was just changed in the store.
  TExportSettingsForm again(*project, settings);
  again.Initialize(Style::esfsSettings);
  // Without a matching item the list has no selection. Saving must then leave the key alone, since
  // writing the index would replace the 3 with -1.
  EXPECT_EQ(again.Desktop.cbHinting->currentIndex(), -1);
  again.SaveSettings();
  EXPECT_EQ(store.ReadInteger("options.ttf", "hinting", 0), 3);
}

TEST_F(ExportSettingsDialog, StartFolderIsNeverAFontFolder) {
  auto project = Project(sDejaVu);
  TExportSettingsForm form(*project, settings);
  const std::string fonts = "/usr/share/fonts/truetype/dejavu/";
  // The checks below mean something only if this path counts as a font folder, so the test stops
  // here otherwise.
  ASSERT_TRUE(InFontFolder(fonts));
  EXPECT_FALSE(InFontFolder(out.Path()));
  EXPECT_FALSE(form.IsUsableExportFolder(fonts));
  EXPECT_FALSE(form.IsUsableExportFolder(""));
  EXPECT_TRUE(form.IsUsableExportFolder(out.Path()));
  // A usable folder is returned itself, without its final slash.
  EXPECT_EQ(form.GetStartFolder(out.Path() + "/"), out.Path());
  // The remembered folder, then the project's folder.
  testing::TTempFolder remembered{"vc-remembered"};
  // The project has no file name yet, so the remembered folder is the one that replaces the
  // refused font folder.
  settings.SaveDialogInitialDirNew = remembered.Path();
  EXPECT_EQ(form.GetStartFolder(fonts), remembered.Path());
  // Font.vcp is never created; its folder is enough. The project's folder now wins over the
  // remembered one, which is still set.
  project->SetFileName(out.Path() + "/Font.vcp");
  EXPECT_EQ(form.GetStartFolder(fonts), out.Path());
}

TEST_F(ExportSettingsDialog, StaticsFromMastersExport) {
  auto project = Project(sInter);
  TMemIniFileEx& store = project->ExportSettings();
  store.WriteString("options.ttf", "path", out.Path());
  TExportSettingsForm form(*project, settings);
  form.Initialize(Style::esfsExportFont);
  form.show();
  // The new project's "Variable font" made a file path of the folder;
  // statics cut it back to the folder.
  EXPECT_EQ(Text(form.Desktop.edOutputPath), out.Path() + "/" + sInter->CalcFileName() + ".ttf");
  // No "instances" key was stored, so the form started with its default, the variable font, and
  // has to be switched to statics first.
  Choose(form.Desktop.cbExport, 1);
  EXPECT_EQ(Text(form.Desktop.edOutputPath), out.Path() + "/");
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  ASSERT_EQ(form.result(), mrOk);
  // A folder export writes an empty "filename", which sends ExportWithSettings to its folder
  // branch. The default "x" tells an empty value from a missing key.
  EXPECT_EQ(store.ReadString("options.ttf", "filename", "x"), "");
  ExportWithSettings(*sInter, *project, "options.ttf");
  const std::vector<std::string> files = FilesIn(out.Path());
  // One static file is expected for each master of the font.
  EXPECT_EQ(static_cast<int>(files.size()), sInter->FontMasters().Count());
  for (const std::string& file : files) {
    const std::string summary = testing::RunOracle("dialogs_qt/oracle/font_summary.py", {file}).Output;
    EXPECT_NE(summary.find("outlines: glyf\n"), std::string::npos) << file << "\n" << summary;
    // A file without an axis line is a static font, not a copy of the variable one.
    EXPECT_EQ(summary.find("axis:"), std::string::npos) << file << "\n" << summary;
  }
}

TEST_F(ExportSettingsDialog, SubsetsButtonThenVariableExport) {
  auto project = Project(sInter);
  TMemIniFileEx& store = project->ExportSettings();
  store.WriteString("options.ttf", "path", out.Path());
  TExportSettingsForm form(*project, settings);
  form.Initialize(Style::esfsExportFont);
  form.show();
  // The click on Subsets does not return until the modal dialog closes, so the steps inside it are
  // passed as a function that runs while it is open.
  testing::DriveModal(
      [](QWidget& aDialog) {
        // The cast to a reference throws if some other dialog has opened, so the steps cannot run
        // on the wrong one.
        auto& subsets = dynamic_cast<TSubsetsForm&>(aDialog);
        subsets.actAddVariableFont->trigger();
        // The name fields are filled after the variable font has been added, and the axis fields
        // after its subset.
        Type(subsets.edVFName, "Inter Text");
        Type(subsets.edVFFileName, "InterText.ttf");
        subsets.actAddSubset->trigger();
        subsets.cbAxis->lineEdit()->selectAll();
        QTest::keyClicks(subsets.cbAxis->lineEdit(), "Weight");
        QTest::keyClicks(subsets.edAxisValueMin, "400");
        QTest::keyClicks(subsets.edAxisValueMax, "700");
        QTest::mouseClick(subsets.btnOK, Qt::LeftButton);
      },
      [&] { QTest::mouseClick(form.btnSubsets, Qt::LeftButton); });
  // Copied into the font at once.
  ASSERT_EQ(sInter->VariableFonts().Count(), 1);
  // The font has the new entry although OK of the export dialog has not been pressed yet.
  EXPECT_EQ(sInter->VariableFonts()[0].Name(), "Inter Text");
  // Cancelling the subsets dialog changes nothing.
  testing::DriveModal([](QWidget& aDialog) { QTest::keyClick(&aDialog, Qt::Key_Escape); },
                      [&] { QTest::mouseClick(form.btnSubsets, Qt::LeftButton); });
  ASSERT_EQ(sInter->VariableFonts().Count(), 1);
  EXPECT_EQ(sInter->VariableFonts()[0].Count(), 1);

  // Export the variable font to the folder: the subset font.
  Choose(form.Desktop.cbExport, 0);
  // Choosing the variable font turned the path into a file path, so the folder is typed over it.
  Type(form.Desktop.edOutputPath, out.Path());
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  ASSERT_EQ(form.result(), mrOk);
  TIniFileTTFExportOptions options(store, "options.ttf");
  TOpenTypeExporter exporter(*sInter, options, nullptr);
  // Called directly, because ExportWithSettings would take its single-file branch if a file name
  // is stored.
  exporter.ExportToFolder(options.Folder);
  const std::vector<std::string> files = FilesIn(out.Path());
  // The file has the name typed in the subsets dialog, and no file for the complete font stands
  // beside it.
  ASSERT_EQ(files, std::vector<std::string>{out.Path() + "/InterText.ttf"});
  const std::string summary = testing::RunOracle("dialogs_qt/oracle/font_summary.py", {files[0]}).Output;
  // The typed limits 400 and 700 appear in the weight axis of the written font.
  EXPECT_NE(summary.find("axis: wght 400 400 700\n"), std::string::npos) << summary;
}

}  // namespace
}  // namespace vc
