// The options dialog as a user changes it: every control of the eight pages
// reaches its settings field only on OK (the written settings file holds
// each value, a new dialog shows them again, Cancel keeps the file's
// values); the preview texts' list with Add and Delete; the vendor list; the
// link buttons open web addresses only; the data files are copied once and
// never over a file the user has; the stored page opens, a page outside the
// pages opens the first.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "dialogs/qt/advanced_edit_frm.h"
#include "dialogs/qt/naming_text_edit.h"
#include "dialogs/qt/options_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "fontdata/font_vendors.h"
#include "fontdata/reference_data.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_numbers.h"
#include "support/temp_folder.h"

namespace vc {

// Checks the options dialog against real settings objects. One table of controls, values and keys
// drives the longest test: SetControl puts each value into a form, Finalize or RestoreSettings
// stands for OK or Cancel, and ExpectKey compares the written JSON. The other tests work single
// pages with simulated keys and clicks. Reference data, vendor list, translations and code point
// notation are shared by the whole process, so the fixture resets the notation and preview texts
// around each test. This recorder takes the place of the system's URL opener while the link
// buttons are clicked.
class TOptionsUrlRecorder : public QObject {
  Q_OBJECT
public:
  // Schemes the dialog has to refuse are registered too: if such a link did get through, it would
  // show up in Opened and start no program on the test machine.
  TOptionsUrlRecorder() {
    // Qt finds the slot by its name at run time, so the string must match the slot's name and the
    // class needs Q_OBJECT.
    for (const char* scheme : {"http", "https", "file", "javascript"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  // Handlers are registered for the whole process; keep this list equal to the constructor's so
  // that later tests get Qt's default handling back.
  ~TOptionsUrlRecorder() override {
    for (const char* scheme : {"http", "https", "file", "javascript"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  // Addresses in the order they were opened, so one comparison shows both the order and the
  // absence of refused links.
  QStringList Opened;
public slots:
  void Open(const QUrl& aUrl) { Opened << aUrl.toString(); }
};

namespace {

using namespace vc::testing;

// The settings file written by the settings object, as JSON.
nlohmann::json WrittenSettings(TAppSettings& aSettings) {
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
  // function that returns one.
  EXPECT_TRUE(aSettings.SaveToFile());
  std::ifstream in(aSettings.GetFileName());
  // parse throws on empty or broken text, so a file that was not written ends the test here and is
  // not taken for empty settings.
  return nlohmann::json::parse(in);
}

// One control of the table, its new value and the settings key.
struct TControlCase {
  // The Qt object name, as findChild looks it up.
  const char* Control;
  // The held type chooses how the value is set and compared: for a combo box an int is an index
  // and a string is edit text. Literals must have the exact type: 31999 instead of 31999.0 would
  // hold an int, and std::get<double> would throw.
  std::variant<bool, int, double, const char*> Value;
  const char* Key;
};

// Sets the value by code, which works on disabled controls as well. A failed ASSERT leaves this
// helper but not the calling test, so the remaining rows are still tried.
void SetControl(TOptionsForm& aForm, const TControlCase& aCase) {
  QObject* control = aForm.findChild<QObject*>(aCase.Control);
  ASSERT_NE(control, nullptr) << aCase.Control;
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    box->setChecked(std::get<bool>(aCase.Value));
  } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
    radio->setChecked(std::get<bool>(aCase.Value));
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // An index picks a list entry, such as 3 for the fourth code point notation. A string goes
    // into the edit, so "No Such Family" needs no list entry, but setEditText has an effect only
    // on an editable combo box.
    if (std::holds_alternative<int>(aCase.Value))
      combo->setCurrentIndex(std::get<int>(aCase.Value));
    else
      combo->setEditText(QString::fromUtf8(std::get<const char*>(aCase.Value)));
  } else if (auto* whole = qobject_cast<QSpinBox*>(control)) {
    // setValue clamps to the box's range, so a table value outside it would come back changed and
    // fail in ExpectKey.
    whole->setValue(std::get<int>(aCase.Value));
  } else if (auto* real = qobject_cast<QDoubleSpinBox*>(control)) {
    // The box also rounds to its number of decimals: -250.25 survives only with two or more.
    real->setValue(std::get<double>(aCase.Value));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(QString::fromUtf8(std::get<const char*>(aCase.Value)));
  } else {
    // A control of a kind not handled above fails the test by name; otherwise its row would be
    // skipped unnoticed.
    ADD_FAILURE() << "no kind for " << aCase.Control;
  }
}

// Compares one key of the file using the type held by the row, the counterpart of SetControl.
void ExpectKey(const nlohmann::json& aFile, const TControlCase& aCase) {
  // The key must be known to exist first: operator[] on a const JSON object has undefined
  // behaviour for a missing key.
  ASSERT_TRUE(aFile.contains(aCase.Key)) << aCase.Key;
  const nlohmann::json& v = aFile[aCase.Key];
  if (std::holds_alternative<bool>(aCase.Value))
    EXPECT_EQ(v.get<bool>(), std::get<bool>(aCase.Value)) << aCase.Key;
  else if (std::holds_alternative<int>(aCase.Value))
    EXPECT_EQ(v.get<int>(), std::get<int>(aCase.Value)) << aCase.Key;
  else if (std::holds_alternative<double>(aCase.Value))
    EXPECT_DOUBLE_EQ(v.get<double>(), std::get<double>(aCase.Value)) << aCase.Key;
  else
    EXPECT_EQ(v.get<std::string>(), std::get<const char*>(aCase.Value)) << aCase.Key;
}

// Rows are applied from top to bottom. A value should differ from the setting's default, or its
// row would pass even if the control were not connected. The value is the control's state, which
// for rbGlobalExtremes is the opposite of what the file holds.
const TControlCase kControls[] = {
    {"cbShowWelcome", false, "OnStartupShowWelcome"},
    {"cbOpenLastFiles", false, "OnStartupOpenFonts"},
    {"cbFillMode", 1, "GlyphOutlineFillMode"},
    {"cbForceLightBackground", true, "ForceLightGlyphBackground"},
    {"edSampleFileName", "/tmp/samples font.ttf", "SampleFileName"},
    {"cbShowSample", false, "OverviewShowSample"},
    {"cbSampleFont", "No Such Family", "OverviewSampleFont"},
    {"cbCodePointNotation", 3, "CodePointNotation"},
    {"cbFriendlyNames", false, "FontOpenFriendlyGlyphNames"},
    {"cbExcludeLegacy", false, "FontExportExcludeLegacy"},
    {"cbExcludeUnused", false, "FontExportExcludeUnusedGlyphs"},
    {"cbCompressOTLF", true, "FontExportCompressOTLF"},
    {"cbForceNotdef", false, "FontExportForceNotdef"},
    {"cbFlattenComponents", true, "FontExportFlattenComponents"},
    {"cbCalcOverlap", true, "FontExportCalcOverlap"},
    {"cbCopyright", true, "DefaultNamingCopyrightIncluded"},
    {"edCopyright", "© 2026 Example Type", "DefaultNamingCopyrightText"},
    {"cbTrademark", true, "DefaultNamingTrademarkIncluded"},
    {"edTrademark", "Example™", "DefaultNamingTrademarkText"},
    {"cbLicenseAgreement", true, "DefaultNamingLicenseAgreementIncluded"},
    {"edLicenseAgreement", "Licensed; $(not a command)", "DefaultNamingLicenseAgreementText"},
    {"cbLicenseURL", true, "DefaultNamingLicenseAgreementLinkIncluded"},
    {"edLicenseURL", "https://example.org/license", "DefaultNamingLicenseAgreementLinkText"},
    {"cbDesigner", true, "DefaultNamingFontDesignerIncluded"},
    {"edDesigner", "A. Designer", "DefaultNamingFontDesignerText"},
    {"cbDesignerURL", true, "DefaultNamingFontDesignerLinkIncluded"},
    {"edDesignerURL", "www.example.org", "DefaultNamingFontDesignerLinkText"},
    {"cbVendorIDIncluded", true, "DefaultVendorIDIncluded"},
    {"cbVendorID", "XMPL", "DefaultPersVendorIDText"},
    {"cbVendor", true, "DefaultVendorIncluded"},
    {"edVendor", "Example Foundry", "DefaultPersVendorText"},
    {"cbVendorURL", true, "DefaultVendorURLIncluded"},
    {"edVendorURL", "https://example.org", "DefaultPersVendorURLText"},
    {"cbEmbedding", 3, "DefaultPersFontEmbeddingItemIndex"},
    {"cbOnCurveDistance", true, "DiagonalRedundantOnCurvePointsDetection"},
    {"seOnCurveDistance", 1.5, "MaximumRedundantOnCurvePointsDistance"},
    {"cbOffCurveDistance", true, "DiagonalRedundantOffCurvePointsDetection"},
    {"seOffCurveDistance", 0.4, "MaximumRedundantOffCurvePointsDistance"},
    {"seMaxPoints", 2500, "ValidationMaxNumberOfPoints"},
    {"seMaxContours", 300, "ValidationMaxNumberOfContours"},
    {"seMaxMembers", 60, "ValidationMaxNumberOfCompositeGlyphMembers"},
    {"rbGlobalExtremes", true, "LocalExtremeCoordinatesDetection"},
    {"sePixelsPerEm", 1024.5, "VectorImageEPSPixelsPerEm"},
    {"seOriginX", -250.25, "VectorImageEPSOriginX"},
    {"seOriginY", 31999.0, "VectorImageEPSOriginY"},
    {"cbMoveToOrigin", false, "VectorImageEPSForceRepositioning"},
    {"cbResetOnNextImport", true, "VectorImageEPSReset"},
    {"cbOutlineFormat", 4, "ExchangeOutlineFormat"},
    {"cbWarnTenFonts", true, "WarnWhenOpening10OrMoreFonts"},
    {"cbBackupCopy", true, "AlwaysCreateBackupCopy"},
    {"cbWarnDesignerClose", false, "WarnBeforeCloseOpenTypeDesigner"},
    {"cbWarnAnchorDelete", false, "WarnBeforeAnchorDelete"},
    {"cbWarnSmallImage", false, "WarnImportSmallImage"},
};

// The test program's reference data (its environment loads them once);
// the preview texts are put back after each test.
class OptionsForm : public ::testing::Test {
protected:
  // A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    // The notation is global and OK changes it, so each test starts from the same value whatever
    // ran before.
    SetCodePointNotation(1);
    ASSERT_NE(dmGlobalNon, nullptr);
    fPreviewTexts = dmGlobalNon->PreviewText();
  }
  void TearDown() override {
    SetCodePointNotation(1);
    // The null check covers the case where SetUp stopped at its ASSERT.
    if (dmGlobalNon) dmGlobalNon->PreviewText() = fPreviewTexts;
  }
  // Gives a reference to the shared object, so assigning to its PreviewText changes what the forms
  // see.
  TdmGlobalNon& Data() { return *dmGlobalNon; }
  // A copy, not a reference, so it keeps the old texts while a test replaces the shared list.
  std::vector<std::string> fPreviewTexts;
};

// Runs the table three times: set and cancelled, set and accepted, then read back from the file
// into new settings and a new form.
TEST_F(OptionsForm, EveryControlReachesItsKeyOnOkAndCancelKeepsTheFile) {
  TAppSettings settings;
  const nlohmann::json before = WrittenSettings(settings);
  {
    TOptionsForm form(settings);
    form.Initialize();
    form.show();
    for (const TControlCase& c : kControls) SetControl(form, c);
    form.RestoreSettings();  // Cancel
  }
  nlohmann::json unchanged = WrittenSettings(settings);
  // The shown page is left out on both sides, so this comparison says nothing about whether Cancel
  // stores it.
  unchanged.erase("OptionsPage");
  nlohmann::json expected = before;
  expected.erase("OptionsPage");
  // Comparing the whole objects also catches changes to keys that are not in the table.
  EXPECT_EQ(unchanged, expected);

  {
    TOptionsForm form(settings);
    form.Initialize();
    form.show();
    for (const TControlCase& c : kControls) SetControl(form, c);
    SavePicture(form, "vc-options-advanced.png");
    form.Finalize();
  }
  const nlohmann::json written = WrittenSettings(settings);
  for (const TControlCase& c : kControls) {
    // Checking the global button turns local detection off, so true in the table means false in
    // the file. The std::string makes this a comparison of text and not of pointers.
    if (std::string(c.Key) == "LocalExtremeCoordinatesDetection") {
      EXPECT_FALSE(written[c.Key].get<bool>());
      continue;
    }
    ExpectKey(written, c);
  }
  // OK also applies the notation to the running program: SetUp set 1, the table chose 3.
  EXPECT_EQ(GetCodePointNotation(), 3);
  // The file read back into new settings: a new dialog shows every value.
  TAppSettings reread;
  // Starts from the parsed file, so what the next form shows has been through writing and reading.
  reread.AssignFromJson(written);
  TOptionsForm again(reread);
  again.Initialize();
  for (const TControlCase& c : kControls) {
    // No null check is needed for the names, since SetControl has already reported any that the
    // form lacks. A radio button matches none of the branches below and is checked after the loop.
    QObject* control = again.findChild<QObject*>(c.Control);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
      EXPECT_EQ(box->isChecked(), std::get<bool>(c.Value)) << c.Control;
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      if (std::holds_alternative<int>(c.Value))
        EXPECT_EQ(combo->currentIndex(), std::get<int>(c.Value)) << c.Control;
      else
        EXPECT_EQ(combo->currentText().toStdString(), std::get<const char*>(c.Value)) << c.Control;
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      EXPECT_EQ(edit->text().toStdString(), std::get<const char*>(c.Value)) << c.Control;
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(control)) {
      EXPECT_DOUBLE_EQ(real->value(), std::get<double>(c.Value)) << c.Control;
    } else if (auto* whole = qobject_cast<QSpinBox*>(control)) {
      EXPECT_EQ(whole->value(), std::get<int>(c.Value)) << c.Control;
    }
  }
  EXPECT_TRUE(again.rbGlobalExtremes->isChecked());
}

TEST_F(OptionsForm, PagesEnabledStatesAndTheLanguageLeftAlone) {
  TAppSettings settings;
  // Pages count from zero, so 6 is the seventh of eight.
  settings.OptionsPage = 6;
  settings.Language = "de";
  {
    TOptionsForm form(settings);
    form.Initialize();
    EXPECT_EQ(form.pcPages->currentIndex(), 6);
    EXPECT_EQ(form.pcPages->count(), 8);
    form.SelectPage(2);
    EXPECT_EQ(form.pcPages->currentWidget()->objectName(), "tsPreview");
    // SelectPage ignores an index outside 0 to 7 and stays on page 2, while an outside page stored
    // in the settings falls back to page 0, as the end of this test shows.
    form.SelectPage(9);
    EXPECT_EQ(form.pcPages->currentIndex(), 2);
    // Each box enables its own edit and button.
    for (const TOptionsForm::TNamingRow& r : form.NamingRows) {
      // Relies on new settings leaving these fields out, so each edit starts disabled.
      EXPECT_FALSE(r.Edit->isEnabled()) << r.Name;
      r.Included->setChecked(true);
      EXPECT_TRUE(r.Edit->isEnabled() && r.Button->isEnabled()) << r.Name;
    }
    EXPECT_FALSE(form.cbVendorID->isEnabled());
    form.cbVendorIDIncluded->setChecked(true);
    EXPECT_TRUE(form.cbVendorID->isEnabled());
    EXPECT_FALSE(form.seOnCurveDistance->isEnabled());
    form.cbOnCurveDistance->setChecked(true);
    EXPECT_TRUE(form.seOnCurveDistance->isEnabled());
    form.Finalize();
  }
  // OK without touching the language list keeps it; the page shown last
  // is stored.
  EXPECT_EQ(settings.Language, "de");
  // The ignored SelectPage(9) has left no trace: page 2 was current at Finalize.
  EXPECT_EQ(settings.OptionsPage, 2);
  settings.OptionsPage = 42;
  TOptionsForm outside(settings);
  outside.Initialize();
  EXPECT_EQ(outside.pcPages->currentIndex(), 0);
}

// Choosing a translation switches the live interface, this dialog
// included; Cancel brings the language of the opening back, and OK then
// leaves the setting as it was.
TEST_F(OptionsForm, TheLanguageSwitchesLiveAndCancelTakesItBack) {
  // The manager is shared by the process, and the two translations added below stay in it after
  // this test.
  TTranslations& translations = LanguageManager().Translations();
  const size_t count = translations.Count();
  // An English and a test translation, as language files give them.
  for (const TStringList& lines :
       {TStringList{"_meta.locale = \"en\";", "_meta.language = \"English\";", "Forms.OptionsForm = \"Options\";"},
        TStringList{"_meta.locale = \"xx-test\";", "_meta.language = \"Testisch\";",
                    "Forms.OptionsForm = \"Einstellungen\";"}}) {
    auto translation = std::make_unique<TTranslation>();
    translation->LoadFromLines(lines);
    // Ownership moves to the list, so the lines have to be loaded before this call.
    translations.Add(std::move(translation));
  }
  // Fixes a known starting language; the title "Options" expected after Cancel comes from this
  // translation.
  ASSERT_TRUE(LanguageManager().TrySetLang("en"));
  const std::string original = LanguageManager().Lang();
  TAppSettings settings;
  settings.Language = original;
  {
    TOptionsForm form(settings);
    form.Initialize();
    form.show();
    // One entry for each translation, with no extra entry in the list.
    ASSERT_EQ(form.cbLanguage->count(), static_cast<int>(translations.Count()));
    // An entry reads as language, then locale in brackets: here "Testisch" and "xx-test" from the
    // two _meta lines.
    const int entry = form.cbLanguage->findText("Testisch (xx-test)");
    ASSERT_GE(entry, 0);
    form.cbLanguage->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // test emits it itself.
    emit form.cbLanguage->activated(entry);
    // Waits while events are processed, as the title need not change within the call. ASSERT keeps
    // Cancel from being tested before the switch has happened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.windowTitle() == "Einstellungen"; }));
    form.RestoreSettings();
    EXPECT_TRUE(QTest::qWaitFor([&] { return LanguageManager().Lang() == original; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.windowTitle() == "Options"; }));
  }
  EXPECT_EQ(settings.Language, original);
  {
    // A new form after the Cancel: accepting it untouched must not store the language tried out
    // before.
    TOptionsForm form(settings);
    form.Initialize();
    form.Finalize();
  }
  EXPECT_EQ(settings.Language, original);
  EXPECT_EQ(translations.Count(), count + 2);
}

TEST_F(OptionsForm, PreviewTextsAddEditDeleteAndReplaceTheList) {
  Data().PreviewText() = {"Hamburgefonstiv", "The quick brown fox"};
  TAppSettings settings;
  TOptionsForm form(settings);
  form.Initialize();
  form.SelectPage(2);
  form.show();
  QListWidget& list = *form.lbPreviewTexts;
  ASSERT_EQ(list.count(), 2);
  // No line is selected after Initialize, so there is nothing to edit yet.
  EXPECT_FALSE(form.edPreviewText->isEnabled());
  list.setCurrentRow(1);
  EXPECT_TRUE(form.edPreviewText->isEnabled());
  EXPECT_EQ(form.edPreviewText->text(), "The quick brown fox");
  // Add appends a line with a default text and selects it: row 2 of three, ready for typing.
  QTest::mouseClick(form.btnAddPreviewText, Qt::LeftButton);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.currentRow(), 2);
  EXPECT_EQ(form.edPreviewText->text(), "New preview text");
  form.edPreviewText->selectAll();
  // Typing goes straight into the selected line of the list, without a separate confirming step.
  QTest::keyClicks(form.edPreviewText, "Vellum");
  EXPECT_EQ(list.item(2)->text(), "Vellum");
  // Delete on the last line selects the new last line.
  QTest::mouseClick(form.btnDeletePreviewText, Qt::LeftButton);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.currentRow(), 1);
  // Finalize does not use up the form: it is edited further and finalized again below. "Vellum"
  // was deleted before this call and so does not reach the shared list.
  form.Finalize();
  EXPECT_EQ(Data().PreviewText(), (std::vector<std::string>{"Hamburgefonstiv", "The quick brown fox"}));
  // Delete on the only line empties the list and disables the edit.
  list.setCurrentRow(0);
  // The first click removes row 0 of two and leaves the remaining line selected, which lets the
  // second click remove it as well.
  QTest::mouseClick(form.btnDeletePreviewText, Qt::LeftButton);
  QTest::mouseClick(form.btnDeletePreviewText, Qt::LeftButton);
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(form.edPreviewText->isEnabled());
  QTest::mouseClick(form.btnDeletePreviewText, Qt::LeftButton);  // nothing selected: nothing happens
  form.Finalize();
  // An emptied list is stored as empty and not filled up with default texts.
  EXPECT_TRUE(Data().PreviewText().empty());
}

TEST_F(OptionsForm, VendorListAndLinkButtons) {
  ASSERT_NE(FontVendorList, nullptr);
  // Added before the form exists, so that the form's list can offer it. The entry stays in the
  // shared vendor list after the test.
  FontVendorList->AddOrReplaceVendor("XMPL", "Example Foundry");
  TAppSettings settings;
  TOptionsForm form(settings);
  form.Initialize();
  form.SelectPage(4);
  form.show();
  form.cbVendorIDIncluded->setChecked(true);
  form.NamingRow("Vendor")->Included->setChecked(true);
  // Typed, unlisted: the text stays (at most four characters).
  QComboBox& ids = *form.cbVendorID;
  ids.lineEdit()->selectAll();
  // Five letters typed, four kept: the last Z is dropped.
  QTest::keyClicks(ids.lineEdit(), "ZZZZZ");
  EXPECT_EQ(ids.currentText(), "ZZZZ");
  EXPECT_EQ(form.NamingRow("Vendor")->Edit->text(), "");
  // Chosen from the list: the vendor's name fills "Vendor".
  const int listed = ids.findText("XMPL");
  ASSERT_GE(listed, 0);
  ids.setCurrentIndex(listed);
  // Emitted by hand, as setCurrentIndex alone does not count as the user's choice and would leave
  // the vendor name unfilled.
  emit ids.activated(listed);
  EXPECT_EQ(form.NamingRow("Vendor")->Edit->text(), "Example Foundry");

  std::vector<std::string> messages;
  // Takes the place of the message box, which would otherwise wait for an answer inside the click.
  // It holds a reference to messages, so it has to be removed before that vector goes away.
  SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    messages.push_back(aMessage);
    return int(mrOk);
  });
  TOptionsUrlRecorder urls;
  TOptionsForm::TNamingRow& link = *form.NamingRow("License URL");
  link.Included->setChecked(true);
  for (const char* text : {"https://example.org", "www.example.org", "file:///etc/passwd", "javascript:x", "/bin/sh"}) {
    link.Edit->setText(QString::fromUtf8(text));
    QTest::mouseClick(link.Button, Qt::LeftButton);
  }
  SetMessageDlgFunction({});
  EXPECT_EQ(urls.Opened, (QStringList{"https://example.org", "http://www.example.org"}));
  EXPECT_EQ(messages.size(), 3u);
}

// "..." of a naming field edits its text in the naming-field editor; the
// samples font's "..." takes the chosen file's path.
TEST_F(OptionsForm, NamingEditorAndSamplesFontBrowse) {
  TAppSettings settings;
  TOptionsForm form(settings);
  form.Initialize();
  // The row's button has to be on the visible page to be clicked, hence also the change to page 0
  // further down.
  form.SelectPage(4);
  form.show();
  TOptionsForm::TNamingRow& copyright = *form.NamingRow("Copyright Notice");
  copyright.Included->setChecked(true);
  std::string caption;
  // The click returns only after the editor closes, so the first function works the editor while
  // the second is still inside the click.
  DriveModal(
      [&](QWidget& aModal) {
        auto& editor = dynamic_cast<TAdvancedEditForm&>(aModal);
        caption = editor.windowTitle().toStdString();
        EXPECT_EQ(editor.Text(), "Typeface © (your company). <year>. All Rights Reserved");
        editor.Memo->SetText("© 2026 Vellum Type");
        QTest::mouseClick(editor.btnOK, Qt::LeftButton);
      },
      [&] { QTest::mouseClick(copyright.Button, Qt::LeftButton); });
  // The caption was copied inside the driver because the editor is no longer at hand once the
  // click has returned.
  EXPECT_EQ(caption, "Edit Naming Field: Copyright Notice");
  EXPECT_EQ(copyright.Edit->text(), "© 2026 Vellum Type");

  testing::TTempFolder folder("vc-options-samples");
  const std::string font = folder.Path() + "/Samples.ttf";
  // The unnamed stream closes at the end of the statement, so the file is on disk before the
  // dialog looks for it.
  std::ofstream(font) << "font";
  form.SelectPage(0);
  DriveModal(
      [&](QWidget& aModal) {
        auto* dialog = qobject_cast<QFileDialog*>(&aModal);
        ASSERT_NE(dialog, nullptr);
        // QFileDialog does not overwrite its file name edit while that has the focus, so without
        // this the selected file might not be the one accepted.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        dialog->selectFile(QString::fromStdString(font));
        // accept is protected in QFileDialog, so it is called by name as a slot.
        QMetaObject::invokeMethod(dialog, "accept");
      },
      [&] { QTest::mouseClick(form.btnSampleFileName, Qt::LeftButton); });
  EXPECT_EQ(form.edSampleFileName->text().toStdString(), font);
}

TEST_F(OptionsForm, DataFilesAreCopiedOnceAndNeverOverAUsersFile) {
  testing::TTempFolder folder("vc-options-data");
  const std::string program = folder.Path() + "/program";
  const std::string user = folder.Path() + "/settings";
  // Creates the parent folders first, since a stream cannot. Binary mode keeps the bytes exactly
  // as given.
  const auto write = [](const std::string& aPath, const std::string& aText) {
    std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
    std::ofstream(aPath, std::ios::binary) << aText;
  };
  const auto read = [](const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  write(program + "/vendor.dat", "vendors");
  write(program + "/tags.txt", "program tags");
  write(program + "/Unicode/Blocks.txt", "blocks");
  write(program + "/Composites/CompositeData.xml", "<composites/>");
  write(program + "/Transform/Slant.txt", "slant");
  write(program + "/Transform/More/Deep.txt", "deep");
  // Exists on both sides with different text, so an overwriting copy would show.
  write(user + "/tags.txt", "the user's tags");
  // The second source does not exist; it must be passed over without stopping the copy from the
  // first.
  TOptionsForm::CopyDataFiles({program, folder.Path() + "/missing"}, user);
  EXPECT_EQ(read(user + "/vendor.dat"), "vendors");
  EXPECT_EQ(read(user + "/tags.txt"), "the user's tags");
  EXPECT_EQ(read(user + "/Unicode/Blocks.txt"), "blocks");
  EXPECT_EQ(read(user + "/Composites/CompositeData.xml"), "<composites/>");
  EXPECT_EQ(read(user + "/Transform/Slant.txt"), "slant");
  // Transform is copied with its subfolders, not just its top level.
  EXPECT_EQ(read(user + "/Transform/More/Deep.txt"), "deep");
  EXPECT_FALSE(std::filesystem::exists(user + "/preview.txt"));  // no source: skipped
  // This folder is created although the source has none of that name.
  EXPECT_TRUE(std::filesystem::is_directory(user + "/WOFFTest"));
  // The second copy copies nothing: an edited copy keeps its bytes.
  write(user + "/vendor.dat", "edited");
  TOptionsForm::CopyDataFiles({program}, user);
  EXPECT_EQ(read(user + "/vendor.dat"), "edited");
  // Nothing else, no temporary file, is left behind.
  int files = 0;
  // Adds 1 for a regular file and 0 for a folder, so WOFFTest and the other folders do not count.
  for (const auto& e : std::filesystem::recursive_directory_iterator(user)) files += e.is_regular_file();
  // Five copied files (vendor.dat, Blocks.txt, CompositeData.xml, Slant.txt, Deep.txt) and the
  // user's own tags.txt.
  EXPECT_EQ(files, 6);
}

}  // namespace
}  // namespace vc

#include "options_frm_test.moc"
