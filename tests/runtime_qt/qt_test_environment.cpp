/*
 * Sets up what the Qt tests of this program share: one QApplication and a temporary folder with an
 * English and a German language file. A global gtest environment, added while static objects are
 * initialised, creates both before the first test and loads the folder into the language manager.
 * After the last test it deletes the folder and the application. Tests that load a folder of their
 * own use LanguageFolder() to load the shared files again.
 */
#include "qt_test_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

#include <filesystem>
#include <fstream>

#include "runtime/kbl_language_manager.h"
#include "runtime/qt/kbl_language_manager_qt.h"

namespace vc::testing {
namespace {
namespace fs = std::filesystem;

// Empty until the environment's SetUp has run, so it must not be read while static objects are
// initialised.
std::string gFolder;

// Holds fewer keys than the German table: cmbThree, grpMode and the Globals entry, for example,
// have no English text here.
const char* kEnglish =
    "_meta.locale = \"en\";\n_meta.language = \"English\";\n"
    "Forms.OptionsForm = \"Options\";\n"
    "Forms.OptionsForm.btnOK = \"OK\";\n"
    "Forms.OptionsForm.btnOK.Hint = \"Accept the options\";\n"
    "Forms.OptionsForm.lblName = \"Name\";\n"
    "Forms.OptionsForm.btnHelp = \"Help\";\n"
    "Forms.OptionsForm.cmbUnits.Items[0] = \"Points\";\n"
    "Forms.OptionsForm.cmbUnits.Items[1] = \"Inches\";\n"
    "Forms.OptionsForm.cmbUnits.Items[2] = \"Millimetres\";\n"
    "Forms.OptionsForm.cmbUnits.Items[3] = \"Units\";\n"
    "Forms.OptionsForm.actOpen = \"&Open...\";\n"
    "DataModules.MediaModule.actSave = \"Save\";\n"
    "Frames.OuterFrame.lblOuter = \"Outer\";\n"
    "Frames.InnerFrame.lblInner = \"Inner\";\n";

// Literals are split where a hex escape is followed by a letter that is also a hex digit, as in
// "\xB6" "ffnen"; before "&" no split is needed. The entry "falsch" sits under the outer frame's
// key for the inner label, while the inner frame's own key says "Innen", so a lookup by the wrong
// path shows in the text.
const char* kGerman =
    "_meta.locale = \"de\";\n_meta.language = \"Deutsch\";\n"
    "Forms.OptionsForm = \"Optionen\";\n"
    "Forms.OptionsForm.btnOK = \"Gut\";\n"
    "Forms.OptionsForm.btnOK.Hint = \"Optionen annehmen\";\n"
    "Forms.OptionsForm.lblName = \"Name:\";\n"
    "Forms.OptionsForm.btnHelp = \"Hilfe\";\n"
    "Forms.OptionsForm.cmbUnits.Items[0] = \"Punkte\";\n"
    "Forms.OptionsForm.cmbUnits.Items[1] = \"Zoll\";\n"
    "Forms.OptionsForm.cmbUnits.Items[2] = \"Millimeter\";\n"
    "Forms.OptionsForm.cmbUnits.Items[3] = \"Einheiten\";\n"
    "Forms.OptionsForm.cmbThree.Items[0] = \"a\";\n"
    "Forms.OptionsForm.cmbThree.Items[1] = \"b\";\n"
    "Forms.OptionsForm.cmbThree.Items[2] = \"c\";\n"
    "Forms.OptionsForm.grpMode = \"Modus\";\n"
    "Forms.OptionsForm.grpMode.Items[0] = \"Schnell\";\n"
    "Forms.OptionsForm.grpMode.Items[1] = \"Genau\";\n"
    "Forms.OptionsForm.tabGeneral = \"Allgemein\";\n"
    "Forms.OptionsForm.tabGeneral.Hint = \"Allgemeine Optionen\";\n"
    "Forms.OptionsForm.edtSearch.TextPrompt = \"Suchen\";\n"
    "Forms.OptionsForm.actOpen = \"\xC3\x96&ffnen...\";\n"
    "Forms.OptionsForm.actOpen.Hint = \"Eine Datei \xC3\xB6" "ffnen\";\n"
    "Forms.OptionsForm.mnuFile = \"&Datei\";\n"
    "Forms.OptionsForm.itmExit = \"&Beenden\";\n"
    "Forms.OptionsForm.lvFiles.Columns[0] = \"Datei\";\n"
    "Forms.OptionsForm.lvFiles.Columns[1] = \"Gr\xC3\xB6\xC3\x9F" "e\";\n"
    "Forms.OptionsForm.lvFiles.Items[0] = \"eins\";\n"
    "Forms.OptionsForm.lvHidden.Columns[0] = \"versteckt\";\n"
    "Frames.PreviewFrame.lblSample = \"Beispiel\";\n"
    "Frames.OuterFrame.lblOuter = \"Au\xC3\x9F" "en\";\n"
    "Frames.InnerFrame.lblInner = \"Innen\";\n"
    "Frames.OuterFrame.InnerFrame.lblInner = \"falsch\";\n"
    "DataModules.MediaModule.actSave = \"Speichern\";\n"
    "Globals.btnCancel = \"Abbrechen\";\n"
    "Snippets.GlobalMsgDlgYes = \"&Ja\";\n"
    "Snippets.GlobalMsgDlgNo = \"&Nein\";\n"
    "Snippets.GlobalMsgDlgAll = \"&Alle\";\n";

class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static and not locals that end with this method.
    static int argc = 1;
    static char name[] = "vc_test_runtime_qt";
    static char* argv[] = {name, nullptr};
    fApp = new QApplication(argc, argv);
    // mkdtemp replaces the six X in place and so needs a writable buffer, which a string of its
    // own provides.
    std::string tmpl = (fs::temp_directory_path() / "vc-qtlang-XXXXXX").string();
    gFolder = mkdtemp(tmpl.data());
    // Each stream is a temporary that is closed at the end of its statement, so both files are
    // complete when Load reads them.
    std::ofstream(fs::path(gFolder) / "lang.en") << kEnglish;
    std::ofstream(fs::path(gFolder) / "lang.de") << kGerman;
    InstallQtLocalization();
    LanguageManager().Load(gFolder);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // stop the application from being deleted.
    fs::remove_all(gFolder, ec);
    delete fApp;
    fApp = nullptr;
  }

private:
  QApplication* fApp = nullptr;
};

// The variable exists for the call that initialises it, which runs before main. gtest takes
// ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

// Returns a reference to the global, so the path is the one current at the time of reading.
const std::string& LanguageFolder() { return gFolder; }

}  // namespace vc::testing
