// The designer's feature-parameter and variation pages driven as a user
// drives them: DejaVu Sans with size, ss01, ss05 and cv01 added, and the
// variable Inter for a feature variation; the pages reached by selecting
// the feature (or variation) in the tree, the dialogs scripted. What the
// pages entered is exported and read back with fontTools and shaped with
// HarfBuzz at two locations. The dialogs alone: every refusal.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/qt/add_opentype_item.h"
#include "designer/qt/feature_param_dialogs.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/masters_list.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "designer/qt/page_feature_params.h"
#include "designer/qt/page_pair.h"
#include "designer/qt/page_variations.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "fontdata/name_data_types.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "views/qt/variationaxis.h"

namespace vc::testing {
namespace {

constexpr const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
// The tests address a language system as script plus language, and pair this script with language
// 0, the default language of latn.
const uint32_t kLatn = MakeOTTag("latn");

// Finds a widget or action by its object name, at any depth below aParent. A missing one is
// recorded as a failure and null is returned, so the test goes on and the log shows the name that
// was looked for.
template <class T>
T* Child(QWidget& aParent, const char* aName) {
  T* w = aParent.findChild<T*>(QString::fromLatin1(aName));
  EXPECT_TRUE(w) << aName;
  return w;
}

// Sends a real mouse click instead of calling click() or a slot. The assertion leaves this helper
// alone, not the test that called it.
void Click(QWidget& aParent, const char* aButton) {
  QPushButton* button = Child<QPushButton>(aParent, aButton);
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the whole number key by key, so the field's own validation and change signals run as
// they do for a user. Neither Enter nor a change of focus follows: a test that reads the stored
// value straight afterwards sees what the last key stroke left there.
void TypeNumber(QDoubleSpinBox& aField, const QString& aText) {
  aField.setFocus();
  aField.selectAll();
  QTest::keyClicks(&aField, aText);
}

// Types a language into a dialog's language combo (an id or a name).
void TypeLanguage(QWidget& aDialog, const QString& aText) {
  // The text goes into the combo's line edit, which exists just for an editable combo. No entry is
  // picked from the drop-down, so the dialog has to work out the language from the text itself.
  auto* combo = Child<QComboBox>(aDialog, "cbLanguageID");
  combo->setFocus();
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), aText);
}

// Texts of one column from top to bottom, in the order the list shows its rows. The tests use this
// to check sorting as well as content.
std::vector<std::string> Column(const QTreeWidget& aList, int aColumn) {
  std::vector<std::string> texts;
  for (int i = 0; i < aList.topLevelItemCount(); ++i) texts.push_back(aList.topLevelItem(i)->text(aColumn).toStdString());
  return texts;
}

// All cells of one row. A row that does not exist gives an empty vector, so a comparison fails
// with a readable difference instead of dereferencing null.
std::vector<std::string> Row(const QTreeWidget& aList, int aRow) {
  std::vector<std::string> texts;
  if (QTreeWidgetItem* row = aList.topLevelItem(aRow))
    for (int i = 0; i < aList.columnCount(); ++i) texts.push_back(row->text(i).toStdString());
  return texts;
}

// Scrolls first, because visualItemRect is in viewport coordinates and a row outside the visible
// part could not be hit. The click goes to the viewport, since that is the widget of a scroll area
// that receives mouse events.
void ClickRow(QTreeWidget& aList, int aRow) {
  QTreeWidgetItem* row = aList.topLevelItem(aRow);
  ASSERT_TRUE(row);
  aList.scrollToItem(row);
  QTest::mouseClick(aList.viewport(), Qt::LeftButton, {}, aList.visualItemRect(row).center());
}

// Shared ground for the tests. Each one loads a document into Doc, opens the designer on it with
// Open, drives the form inside the callback and, where the result matters outside the form,
// exports Doc after the callback has returned. The form is reachable just during that callback, so
// references taken from it must not be used later.
class ParameterPages : public ::testing::Test {
protected:
  void SetUp() override { InstallOpenTypeDesignerForm(nullptr, Settings); }
  // The hook that opens the designer sits in the global DocumentForms(). Clearing it keeps one
  // test's installation from reaching into the next, where this fixture and its Settings no longer
  // exist.
  void TearDown() override { DocumentForms().OpenTypeDesignerForm = nullptr; }

  void Load(const std::string& aPath) { Doc = LoadDocument(aPath); }

  // DejaVu Sans with size (no lookups) and ss01, ss05 and cv01, each with
  // one of its single substitutions so that the export keeps them.
  void LoadDejaVuWithParameterFeatures() {
    Load(kDejaVuSans);
    TOpenTypeFeatureSet& set = Doc->FontContainer().FeatureSet();
    // Takes the first GSUB single lookup that holds at least one item. An empty lookup would not
    // do, because the features given it are meant to survive the export.
    TAbstractFeatureSetLookup* single = nullptr;
    for (TAbstractFeatureSetLookup* l : set.Lookups())
      if (!single && l->GetLookupKind() == lkGSUBSingle && l->ItemCount() > 0) single = l;
    ASSERT_TRUE(single);
    for (const char* tag : {"size", "ss01", "ss05", "cv01"}) {
      // A feature has to belong to a language system before ShowFeature can find it under latn,
      // which is why each one is also added to all of them. "size" is the one tag left without a
      // lookup.
      TOpenTypeFeature* feature = set.AddFeature(MakeOTTag(tag), false);
      if (std::string(tag) != "size") feature->Lookups().Add(single);
      set.AddFeatureToAll(feature);
    }
  }

  void Open(const std::function<void(TOpenTypeDesignerForm&)>& aDrive) { OpenDesigner(*Doc, aDrive); }

  // Selects the feature tagged aTag under latn's default language.
  static void ShowFeature(TOpenTypeDesignerForm& aForm, const char* aTag, const char* aPage) {
    // Looks in the form's feature set and then selects through the tree, the way a user reaches a
    // page. The final check on the current page's object name proves that the tag chose the
    // expected page, so later steps do not drive a hidden one.
    TOpenTypeFeature* feature = aForm.FeatureSet().FindFeature(kLatn, 0, MakeOTTag(aTag));
    ASSERT_TRUE(feature) << aTag;
    aForm.FeaturesFrame().Tree().SetActiveFeature(kLatn, 0, feature);
    ASSERT_EQ(aForm.pcMain->currentWidget()->objectName().toStdString(), aPage);
  }

  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
};

// ---------------------------------------------------------------- size

TEST_F(ParameterPages, SizeValuesClampAndSubfamilyNames) {
  LoadDejaVuWithParameterFeatures();
  TTempFolder out("vc-param-pages-size");
  Open([&](TOpenTypeDesignerForm& f) {
    ShowFeature(f, "size", "tsFPSZ");
    TSizeParamPage& page = f.SizeParamPage();
    // A reference into the form's live parameters. The table below takes pointers to its members
    // once and reads them again after each entry, so they show what the page has stored and not
    // just what the field displays.
    const TFeatureParamOpticalSize& size = f.FeatureSet().FeatureParams().OpticalSize();
    // One step: the text typed into Field and the value expected behind Stored. The steps build on
    // each other, because nothing is reset between them.
    struct Case {
      QDoubleSpinBox* Field;
      const char* Typed;
      const uint16_t* Stored;
      uint16_t Expected;
    };
    // Sizes are stored in tenths, so 12.5 becomes 125, while the subfamily value is stored
    // unscaled. 7000 would be 70000 and stops at 65535; a 16-bit wrap would leave 70000 - 65536 =
    // 4464, and 6553.6 would wrap from 65536 to 0. The start of the range stops one lower, at
    // 65534. Negative entries become 0. The last four rows also set the values the export is
    // checked for: 95, 3, 80 and 120.
    const Case cases[] = {
        {page.seFPSZDesignSize, "12.5", &size.DesignSize, 125},
        {page.seFPSZRangeEndAt, "7000", &size.RangeEndAt, 65535},
        {page.seFPSZRangeStartAfter, "7000", &size.RangeStartAfter, 65534},
        {page.seFPSZRangeStartAfter, "-5", &size.RangeStartAfter, 0},
        {page.seFPSZRangeEndAt, "-5", &size.RangeEndAt, 0},
        {page.seFPSZDesignSize, "7000", &size.DesignSize, 65535},  // not 4464 (a 16-bit wrap)
        {page.seFPSZDesignSize, "6553.6", &size.DesignSize, 65535},  // not 0
        {page.seFPSZSubfamilyValue, "70000", &size.SubfamilyValue, 65535},
        {page.seFPSZSubfamilyValue, "-3", &size.SubfamilyValue, 0},
        {page.seFPSZDesignSize, "10.25", &size.DesignSize, 102},  // 102.5: half to even
        {page.seFPSZDesignSize, "9.5", &size.DesignSize, 95},
        {page.seFPSZSubfamilyValue, "3", &size.SubfamilyValue, 3},
        {page.seFPSZRangeStartAfter, "8", &size.RangeStartAfter, 80},
        {page.seFPSZRangeEndAt, "12", &size.RangeEndAt, 120},
    };
    for (const Case& c : cases) {
      // Read back at once, with the field still focused: the page has to store while the user
      // types and may not wait until the field is left.
      TypeNumber(*c.Field, c.Typed);
      EXPECT_EQ(*c.Stored, c.Expected) << c.Field->objectName().toStdString() << " " << c.Typed;
    }

    // Subfamily names: English preselected, a second English refused, a
    // typed id taken, a negative one refused.
    TNamingList& list = *page.lvFPSizeNamingFields;
    // No names exist yet, so there is no row that Modify could act on.
    EXPECT_FALSE(page.Buttons.Modify->isEnabled());
    // Collects the texts of the message boxes, in order, so that a refusal can be checked without
    // anyone there to close the box. The vector keeps growing until a test clears it, which is why
    // the counts below are running totals.
    TScriptedMessages messages;
    // DriveModal takes the script for the dialog first and the action that opens it second. The
    // click on Add does not return until the dialog has closed, so the script has to end by
    // closing it.
    DriveModal(
        [](QWidget& aDialog) {
          EXPECT_EQ(aDialog.windowTitle(), "Add Subfamily Name");
          // 1033 is the Windows language id of English (United States), 1031 that of German.
          EXPECT_EQ(TLanguageCombo::LanguageID(*Child<QComboBox>(aDialog, "cbLanguageID")), 1033);
          TypeInto(*Child<QLineEdit>(aDialog, "edContent"), "Semibold Condensed");
          Click(aDialog, "btnOK");
        },
        [&] { Click(page, "btnFPSZAdd"); });
    // One dialog goes through three attempts. A refusal leaves it open with its fields intact, so
    // each correction starts from the state the last attempt left: English is a duplicate, -4 is
    // no language id, and 1031 is free and closes the dialog.
    DriveModal(
        [&](QWidget& aDialog) {
          TypeInto(*Child<QLineEdit>(aDialog, "edContent"), "Again");
          Click(aDialog, "btnOK");
          ASSERT_EQ(messages.Messages.size(), 1u);
          EXPECT_EQ(messages.Messages[0], "This field already exists. Please provide a unique language id.");
          TypeLanguage(aDialog, "-4");
          Click(aDialog, "btnOK");
          ASSERT_EQ(messages.Messages.size(), 2u);
          EXPECT_EQ(messages.Messages[1], "Please provide a valid language id.");
          TypeLanguage(aDialog, "1031");
          TypeInto(*Child<QLineEdit>(aDialog, "edContent"), "Halbfett");
          Click(aDialog, "btnOK");
        },
        [&] { Click(page, "btnFPSZAdd"); });
    // Still two: the accepted third attempt raised no message.
    EXPECT_EQ(messages.Messages.size(), 2u);
    ASSERT_EQ(size.Names.Count(), 2);
    // The records keep the order in which they were added, German second, while the list sorts its
    // rows by language name. Here both orders agree, since English comes before German, but a row
    // number must not be taken for a record index in general.
    EXPECT_EQ(size.Names.Items(1).LanguageID, 1031);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"Semibold Condensed", "Halbfett"}));  // by language name
    EXPECT_TRUE(page.Buttons.Modify->isEnabled());
    // Modify the English one (double click).
    ClickRow(list, 0);
    DriveModal(
        [](QWidget& aDialog) {
          EXPECT_EQ(aDialog.windowTitle(), "Optical Size - Edit Subfamily Name");
          auto* edit = Child<QLineEdit>(aDialog, "edContent");
          EXPECT_EQ(edit->text(), "Semibold Condensed");
          TypeInto(*edit, "Semibold");
          Click(aDialog, "btnOK");
        },
        [&] {
          // The row is fetched inside the opening action, so the double click uses its position at
          // that moment. The press lands on the viewport, as in ClickRow.
          QTreeWidgetItem* row = list.topLevelItem(0);
          QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(row).center());
        });
    // Names are keyed by language and name id; a subfamily name uses id 0. Editing replaced the
    // text under the same key, and the next line checks that the row followed.
    EXPECT_EQ(size.Names.FindByLangName(1033, 0)->NameString, "Semibold");
    EXPECT_EQ(list.topLevelItem(0)->text(1), "Semibold");
    SavePicture(f, "vc-param-pages-size.png");
    // The form is closed with OK before the export reads Doc.
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  // The script reads the written file independently of the exporter. Its status is checked first,
  // so a failed run is not mistaken for missing features.
  const TOracleResult read = RunOracle("designer_qt/oracle/feature_params.py", {ExportDocument(*Doc, out, "size.ttf")});
  ASSERT_EQ(read.Status, 0);
  const std::vector<std::string> lines = read.Lines();
  ASSERT_FALSE(lines.empty());
  // Design size, subfamily value, range start and range end, then the names by ascending language
  // id: 1031 comes before 1033 here although the page listed English first. Just the first line is
  // compared.
  EXPECT_EQ(lines[0], "size 95 3 80 120 names=1031:Halbfett|1033:Semibold");
}

// The rule for the selection after a deletion: the row above is selected; if the first row went,
// the new first row is; if none is left, Modify and Delete are disabled. The three deletions below
// go through these cases in turn.
TEST_F(ParameterPages, DeletingSelectsThePreviousRowAndTheLastDisablesModifyAndDelete) {
  LoadDejaVuWithParameterFeatures();
  // The names are put in before the designer opens, so this also covers a page that fills its list
  // from existing data and selects the first row.
  TFeatureParamOpticalSize& size = Doc->FontContainer().FeatureSet().FeatureParams().OpticalSize();
  for (int language : {1031, 1033, 1036}) size.Names.AddName(language, 0, "n" + std::to_string(language));
  Open([&](TOpenTypeDesignerForm& f) {
    ShowFeature(f, "size", "tsFPSZ");
    TSizeParamPage& page = f.SizeParamPage();
    TNamingList& list = *page.lvFPSizeNamingFields;
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.SelectedRow(), list.topLevelItem(0));
    ClickRow(list, 2);
    // The text is remembered before the deletion because the rows are sorted by language name and
    // not by id: which of n1031, n1033 and n1036 stands last depends on that sorting. Once the row
    // is gone, the text is what identifies the record that must have gone with it.
    const std::string third = list.topLevelItem(2)->text(1).toStdString();
    Click(page, "btnFPSZDelete");
    EXPECT_EQ(list.topLevelItemCount(), 2);
    // Row 2 was deleted, so row 1 is selected.
    EXPECT_EQ(list.SelectedRow(), list.topLevelItem(1));
    const TNameInfoList& names = f.FeatureSet().FeatureParams().OpticalSize().Names;
    ASSERT_EQ(names.Count(), 2);
    // A matching count alone would not show that the right record was removed, so each remaining
    // name is compared with the deleted one.
    for (int i = 0; i < names.Count(); ++i) EXPECT_NE(names.Items(i).NameString, third);
    ClickRow(list, 0);
    Click(page, "btnFPSZDelete");
    // Row 0 had nothing above it, so the row that moved up into its place is selected. That lets
    // the next Delete work without another click.
    EXPECT_EQ(list.SelectedRow(), list.topLevelItem(0));
    Click(page, "btnFPSZDelete");
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_FALSE(page.Buttons.Modify->isEnabled());
    EXPECT_FALSE(page.Buttons.Delete->isEnabled());
    // Closes the form directly; nothing is exported here.
    f.done(QDialog::Accepted);
  });
}

// ---------------------------------------------------------------- stylistic sets and character variants

TEST_F(ParameterPages, StylisticSetAndCharacterVariantNamesReachTheFont) {
  LoadDejaVuWithParameterFeatures();
  TTempFolder out("vc-param-pages-names");
  Open([&](TOpenTypeDesignerForm& f) {
    TScriptedMessages messages;
    ShowFeature(f, "ss01", "tsFPSS");
    TStylisticSetParamPage& ss = f.StylisticSetParamPage();
    // Adds one name in the preselected language. The dialog offers two sets because the loaded
    // features hold two ss tags, ss01 and ss05; size and cv01 add no entry.
    const auto addSet = [&](const char* aSet, const char* aText) {
      DriveModal(
          [&](QWidget& aDialog) {
            auto* sets = Child<QComboBox>(aDialog, "cbNamingID");
            EXPECT_EQ(sets->count(), 2);
            EXPECT_EQ(sets->itemText(0), "Stylistic Set 1");
            EXPECT_EQ(sets->itemText(1), "Stylistic Set 5");
            sets->setCurrentIndex(sets->findText(aSet));
            TypeInto(*Child<QLineEdit>(aDialog, "edContent"), aText);
            Click(aDialog, "btnOK");
            // A refused entry leaves the dialog open. Without Cancel the modal dialog would stay
            // up and the click that opened it would never return.
            if (aDialog.isVisible()) Click(aDialog, "btnCancel");
          },
          [&] { Click(ss, "btnFPSSAdd"); });
    };
    // Set 5 goes in before set 1 so that the order checked below can come from sorting alone. The
    // third call repeats set 5 in the same language and is the one expected refusal; its text
    // "Twice" must appear nowhere.
    addSet("Stylistic Set 5", "Barred seven");
    addSet("Stylistic Set 1", "Single-storey a");
    addSet("Stylistic Set 5", "Twice");
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0],
              "This field already exists. Please provide a unique combination of stylistic set and language id.");
    EXPECT_EQ(Column(*ss.lvFPSSNamingFields, 0), (std::vector<std::string>{"Stylistic Set 1", "Stylistic Set 5"}));
    EXPECT_EQ(Column(*ss.lvFPSSNamingFields, 2), (std::vector<std::string>{"Single-storey a", "Barred seven"}));
    SavePicture(f, "vc-param-pages-ss.png");

    ShowFeature(f, "cv01", "tsFPCV");
    TCharacterVariantParamPage& cv = f.CharacterVariantParamPage();
    TCharacterVariant* variant = f.ActiveCharacterVariant();
    // The variant being edited is the entry for cv01, which stands at index 0: the number in the
    // tag less one.
    ASSERT_EQ(variant, &f.FeatureSet().FeatureParams().CharacterVariants().Items(0));
    TNamingList& texts = *cv.lvFPCVNamingFieldsLabelTooltipSample;
    // Label, tooltip and sample: a language with only a tooltip takes a
    // label; one with a label is refused.
    const auto addTexts = [&](const char* aLanguage, const char* aLabel, const char* aTooltip, const char* aSample) {
      // The three texts share one dialog but are separate records, with name ids 1 for the label,
      // 2 for the tooltip and 3 for the sample. Cancel closes the dialog after a refusal, as in
      // addSet.
      DriveModal(
          [&](QWidget& aDialog) {
            EXPECT_EQ(aDialog.windowTitle(), "Add Label, Tooltip, and Sample");
            TypeLanguage(aDialog, aLanguage);
            TypeInto(*Child<QLineEdit>(aDialog, "edLabel"), aLabel);
            TypeInto(*Child<QLineEdit>(aDialog, "edTooltip"), aTooltip);
            TypeInto(*Child<QLineEdit>(aDialog, "edSample"), aSample);
            Click(aDialog, "btnOK");
            if (aDialog.isVisible()) Click(aDialog, "btnCancel");
          },
          [&] { Click(cv, "btnFPCVTextAdd"); });
    };
    // Drops the refusal from the stylistic sets, so that the counts below start at zero.
    messages.Messages.clear();
    // Just a tooltip, so German still has no label and the next call may complete it. That call
    // leaves its tooltip field empty, which must not wipe the tooltip already stored. The third
    // call finds a label and is refused, and the fourth adds English, so one message is expected
    // in all.
    addTexts("1031", "", "Sieben mit Strich", "");
    addTexts("1031", "Sieben", "", "7");
    EXPECT_TRUE(messages.Messages.empty());
    addTexts("1031", "Nochmal", "", "");
    addTexts("1033", "Digit Seven with bar", "Dig Seven bar", "7");
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0], "These fields already exists. Please provide a unique language id.");
    ASSERT_EQ(texts.topLevelItemCount(), 2);
    // English was added last but is row 0, since the rows are sorted by language name. German is
    // therefore row 1 in the steps that follow.
    EXPECT_EQ(Column(texts, 1), (std::vector<std::string>{"Digit Seven with bar", "Sieben"}));
    EXPECT_EQ(Column(texts, 2), (std::vector<std::string>{"Dig Seven bar", "Sieben mit Strich"}));
    // Modify German, clearing the tooltip: only that record goes.
    ClickRow(texts, 1);
    // Six at this point: label, tooltip and sample in each of the two languages.
    const int records = variant->Names.Count();
    DriveModal(
        [](QWidget& aDialog) {
          // The language is the key of the records being edited, so the dialog does not offer it
          // for change here. The fields come filled with the stored texts.
          EXPECT_FALSE(Child<QComboBox>(aDialog, "cbLanguageID")->isVisible());
          EXPECT_EQ(Child<QLineEdit>(aDialog, "edTooltip")->text(), "Sieben mit Strich");
          TypeInto(*Child<QLineEdit>(aDialog, "edTooltip"), "");
          Click(aDialog, "btnOK");
        },
        [&] { Click(cv, "btnFPCVTextModify"); });
    // A cleared field removes its record instead of storing an empty text, so 6 becomes 5 and the
    // label and sample of the same language stay.
    EXPECT_EQ(variant->Names.Count(), records - 1);
    EXPECT_FALSE(variant->Names.Exists(1031, 2));
    EXPECT_TRUE(variant->Names.Exists(1031, 1));
    EXPECT_TRUE(variant->Names.Exists(1031, 3));
    EXPECT_EQ(texts.topLevelItem(1)->text(2), "");
    // Delete German: its label and sample go too.
    Click(cv, "btnFPCVTextDelete");
    // One row stands for all the texts of its language, so deleting it removes whatever records
    // are left there: 5 - 2 leaves the three English ones.
    EXPECT_FALSE(variant->Names.Exists(1031, 1));
    EXPECT_FALSE(variant->Names.Exists(1031, 3));
    EXPECT_EQ(variant->Names.Count(), 3);

    // Variant names: "Variant 1" to "Variant 1000".
    DriveModal(
        [](QWidget& aDialog) {
          EXPECT_EQ(aDialog.windowTitle(), "Add Variant Description");
          auto* variants = Child<QComboBox>(aDialog, "cbNamingID");
          // Unlike the stylistic sets, which depend on the features present, the variants are a
          // fixed run of numbers.
          ASSERT_EQ(variants->count(), 1000);
          EXPECT_EQ(variants->itemText(0), "Variant 1");
          EXPECT_EQ(variants->itemText(999), "Variant 1000");
          EXPECT_EQ(variants->currentIndex(), 0);
          // Index 1 is "Variant 2", whose name is stored under id 101: variant names start at 100,
          // so the id is 100 plus the index.
          variants->setCurrentIndex(1);
          TypeInto(*Child<QLineEdit>(aDialog, "edContent"), "With bar");
          Click(aDialog, "btnOK");
        },
        [&] { Click(cv, "btnFPCVVariantAdd"); });
    // This dialog is left at its preselected first entry, so "Plain" becomes Variant 1, id 100. It
    // was added second but is listed first, as the check below shows.
    DriveModal(
        [](QWidget& aDialog) {
          TypeInto(*Child<QLineEdit>(aDialog, "edContent"), "Plain");
          Click(aDialog, "btnOK");
        },
        [&] { Click(cv, "btnFPCVVariantAdd"); });
    EXPECT_EQ(Column(*cv.lvFPCVNamingFieldsVariants, 0), (std::vector<std::string>{"Variant 1", "Variant 2"}));
    EXPECT_TRUE(variant->Names.Exists(1033, 101));

    // Code points: a repeat stored once, one without a glyph gone after
    // leaving the edit; a text that does not parse keeps what was stored.
    TypeInto(*cv.edFPCVCodepoints, "$0037, $0037, $10FFFD, $0031");
    // Moving the focus away is what commits the edit, so this line has to come before the checks
    // on the stored characters.
    cv.lvFPCVNamingFieldsVariants->setFocus();
    ASSERT_EQ(variant->Characters.Count(), 2);
    // The order of entry is kept and not sorted: 0x37 comes before 0x31, and the export at the end
    // shows the same order.
    EXPECT_EQ(variant->Characters[0], 0x37);
    EXPECT_EQ(variant->Characters[1], 0x31);
    // The text after the clean-up. It serves below as the reference for what the edit must return
    // to.
    const QString stored = cv.edFPCVCodepoints->text();
    EXPECT_FALSE(stored.contains("10FFFD"));
    messages.Messages.clear();
    // The first text is not hexadecimal; the second is a number but lies beyond U+10FFFF, the last
    // Unicode code point. Each is tried twice, by leaving the edit and with the Validate button,
    // and neither way may touch the two stored characters.
    for (const char* bad : {"U+ZZZZ", "$110000"}) {
      TypeInto(*cv.edFPCVCodepoints, bad);
      cv.lvFPCVNamingFieldsVariants->setFocus();
      EXPECT_EQ(cv.edFPCVCodepoints->text(), stored) << bad;
      EXPECT_EQ(variant->Characters.Count(), 2) << bad;
      TypeInto(*cv.edFPCVCodepoints, bad);
      Click(cv, "btnValidateCodepoints");
      EXPECT_EQ(variant->Characters.Count(), 2) << bad;
    }
    // Four attempts, two messages: one for each bad text. The wording is left open, but a message
    // must not be empty.
    ASSERT_EQ(messages.Messages.size(), 2u);
    for (const std::string& m : messages.Messages) EXPECT_FALSE(m.empty());
    messages.Messages.clear();
    // Blanks separate the values here, where commas did before. Of the four, the second $0031 is a
    // repeat and $10FFFD has no glyph, which leaves 2.
    TypeInto(*cv.edFPCVCodepoints, "$0037 $0031 $0031 $10FFFD");
    Click(cv, "btnValidateCodepoints");
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0], "Number of characters after validating and clean-up: 2");
    EXPECT_EQ(variant->Characters.Count(), 2);
    SavePicture(f, "vc-param-pages-cv.png");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  const TOracleResult read =
      RunOracle("designer_qt/oracle/feature_params.py", {ExportDocument(*Doc, out, "names.ttf")});
  ASSERT_EQ(read.Status, 0);
  const std::vector<std::string> lines = read.Lines();
  // Picks the output line of one feature by its start; the blank after the tag keeps a longer word
  // from matching. A feature without a line gives an empty string, so the comparison shows what is
  // absent.
  const auto line = [&](const std::string& aTag) {
    for (const std::string& l : lines)
      if (l.rfind(aTag + " ", 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(line("ss01"), "ss01 names=1033:Single-storey a");
  EXPECT_EQ(line("ss05"), "ss05 names=1033:Barred seven");
  // The German texts were deleted and must not turn up. The two variant names come in the order of
  // their numbers, and the characters in the order of entry.
  EXPECT_EQ(line("cv01"), "cv01 label=1033:Digit Seven with bar tooltip=1033:Dig Seven bar sample=1033:7 params=2 "
                          "p1=1033:Plain p2=1033:With bar chars=0037,0031");
}

// ss01 made with the tree's wizard (and given a lookup with it), named on
// its page, reaches the exported font.
TEST_F(ParameterPages, StylisticSetAddedWithTheWizardIsNamedOnItsPage) {
  Load(kDejaVuSans);
  TTempFolder out("vc-param-pages-wizard");
  Open([&](TOpenTypeDesignerForm& f) {
    TVirtualKerningFeatureTree& tree = f.FeaturesFrame().Tree();
    // One action serves both steps: what the wizard adds depends on what is selected in the tree.
    // With a language selected it adds a feature, with a feature selected it adds a lookup, so the
    // selection has to be set before each trigger.
    QAction* newItem = Child<QAction>(f.FeaturesFrame(), "acNewItem");
    ASSERT_TRUE(tree.SetActiveLanguage(kLatn, 0));
    DriveModal(
        [](QWidget& aDialog) {
          auto& w = dynamic_cast<TOpenTypeItemAddFrm&>(aDialog);
          // Clicked near the left edge at half height. A radio button reacts on its indicator and
          // label but not across its full width, so the centre of a wide one could miss.
          QTest::mouseClick(w.rbCustomFeature, Qt::LeftButton, {}, QPoint(8, w.rbCustomFeature->height() / 2));
          TypeInto(*w.edCustomFeature, "ss01");
          QTest::mouseClick(w.btnNext, Qt::LeftButton);
        },
        [&] { newItem->trigger(); });
    TOpenTypeFeature* ss01 = f.FeatureSet().FindFeature(kLatn, 0, MakeOTTag("ss01"));
    ASSERT_TRUE(ss01);
    // An existing lookup with at least one item is reused, so that the new feature has something
    // to do in the exported font.
    TAbstractFeatureSetLookup* single = nullptr;
    for (TAbstractFeatureSetLookup* l : f.FeatureSet().Lookups())
      if (!single && l->GetLookupKind() == lkGSUBSingle && l->ItemCount() > 0) single = l;
    ASSERT_TRUE(single);
    ASSERT_TRUE(tree.SetActiveFeature(kLatn, 0, ss01));
    DriveModal(
        [single](QWidget& aDialog) {
          auto& w = dynamic_cast<TOpenTypeItemAddFrm&>(aDialog);
          const int index = w.cmbExistingLookup->findText(QString::fromStdString(single->Name()));
          ASSERT_GE(index, 0);
          w.cmbExistingLookup->setCurrentIndex(index);
          // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
          // It is sent by hand so that the wizard reacts as it would to a pick from the drop-down.
          emit w.cmbExistingLookup->activated(index);
          QTest::mouseClick(w.btnNext, Qt::LeftButton);
        },
        [&] { newItem->trigger(); });
    ASSERT_EQ(ss01->Lookups().Count(), 1);
    ShowFeature(f, "ss01", "tsFPSS");
    TStylisticSetParamPage& page = f.StylisticSetParamPage();
    DriveModal(
        [](QWidget& aDialog) {
          // ss01 is the sole stylistic set in this font, so the dialog already stands on it and
          // just the text is entered.
          EXPECT_EQ(Child<QComboBox>(aDialog, "cbNamingID")->currentText(), "Stylistic Set 1");
          TypeInto(*Child<QLineEdit>(aDialog, "edContent"), "Round dots");
          Click(aDialog, "btnOK");
        },
        [&] { Click(page, "btnFPSSAdd"); });
    ASSERT_EQ(page.lvFPSSNamingFields->topLevelItemCount(), 1);
    EXPECT_EQ(Row(*page.lvFPSSNamingFields, 0),
              (std::vector<std::string>{"Stylistic Set 1", "English - United States", "Round dots"}));
    SavePicture(page, "vc-param-pages-wizard-ss01.png");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  const TOracleResult read = RunOracle("designer_qt/oracle/feature_params.py", {ExportDocument(*Doc, out, "ss01.ttf")});
  ASSERT_EQ(read.Status, 0);
  // The whole output is compared, so this also shows that no other feature with parameters was
  // written along with ss01.
  EXPECT_EQ(read.Lines(), std::vector<std::string>{"ss01 names=1033:Round dots"});
}

// ---------------------------------------------------------------- the dialogs alone

TEST_F(ParameterPages, DialogsRefuseWhatIsNotValid) {
  TScriptedMessages messages;
  // Each record prepares one collision, given as language and name id: 0 is a size name, 5 the
  // name of stylistic set 5, 1 a label, 2 a tooltip and 100 the name of variant 1. The German
  // tooltip and the French label tell apart a language that can still take texts from one that
  // cannot.
  TNameInfoList names;
  names.AddName(1033, 0, "size name");
  names.AddName(1033, 5, "set name");
  names.AddName(1031, 2, "tooltip only");
  names.AddName(1036, 1, "label");
  names.AddName(1033, 100, "variant one");
  TOpenTypeFeatureSet noSets(nullptr);
  // Make builds a fresh dialog for each case, so no input carries over. Fill may be empty, which
  // means that OK is pressed on the preset values.
  struct Case {
    std::function<std::unique_ptr<QDialog>()> Make;
    std::function<void(QDialog&)> Fill;
    const char* Message;  // nullptr: accepted
  };
  // Returns a step that types the language later, once the dialog is shown. It keeps the bare
  // pointer, so aText has to outlive the table; the string literals passed here do.
  const auto language = [](const char* aText) { return [aText](QDialog& d) { TypeLanguage(d, aText); }; };
  const auto sizeForm = [&] {
    auto d = std::make_unique<TAddFPSizeNameForm>(nullptr);
    d->Names = &names;
    return std::unique_ptr<QDialog>(std::move(d));
  };
  // Names, Features and the type are set before Initialize, which fills the combo from them. The
  // inner lambda copies aType and aSets because these parameters end with the outer call, and
  // refers to names, which lives as long as the test.
  const auto setForm = [&](TAddFPStylisticSetNameForm::TFeatureParamType aType, const TOpenTypeFeatureList* aSets) {
    return [&names, aType, aSets] {
      auto d = std::make_unique<TAddFPStylisticSetNameForm>(nullptr);
      d->Names = &names;
      d->Features = aSets;
      d->FeatureParamType = aType;
      d->Initialize();
      return std::unique_ptr<QDialog>(std::move(d));
    };
  };
  // fEditMode switches between adding and editing and is set before Initialize, like the other
  // inputs.
  const auto textsForm = [&](bool aEdit) {
    return [&names, aEdit] {
      auto d = std::make_unique<TAddFPCVLTSForm>(nullptr);
      d->Names = &names;
      d->fEditMode = aEdit;
      d->Initialize();
      return std::unique_ptr<QDialog>(std::move(d));
    };
  };
  // An empty language leaves the combo alone. The edit case needs that, since the language combo
  // is hidden there.
  const auto label = [](const char* aLanguage, const char* aText) {
    return [aLanguage, aText](QDialog& d) {
      if (*aLanguage) TypeLanguage(d, aLanguage);
      TypeInto(*Child<QLineEdit>(d, "edLabel"), aText);
    };
  };
  using P = TAddFPStylisticSetNameForm::TFeatureParamType;
  // ss05 twice and out of order, to show that the dialog offers each set once and sorted. In the
  // cases below index 0 is therefore set 2 and index 1 is set 5.
  TOpenTypeFeatureSet withSets(nullptr);
  withSets.AddFeature(MakeOTTag("ss05"), false);
  withSets.AddFeature(MakeOTTag("ss05"), false);
  withSets.AddFeature(MakeOTTag("ss02"), false);
  // With English preset, set 5 collides with the record (1033, 5), while set 2 is free and
  // accepted. Variant 1 collides with (1033, 100) without any input. For label, tooltip and
  // sample, the held language is checked before the empty fields: 1036 with nothing filled in
  // still reports the duplicate, while 1040, which has no records, reports that a field is needed.
  const Case cases[] = {
      {sizeForm, language("English - United States"), "This field already exists. Please provide a unique language id."},
      {sizeForm, language("abc"), "Please provide a valid language id."},
      {sizeForm, language("1031"), nullptr},  // an empty content is accepted
      {setForm(P::fptStylisticSet, &noSets.Features()), {}, "Please provide a valid stylistic set."},
      {setForm(P::fptStylisticSet, &withSets.Features()),
       [](QDialog& d) { Child<QComboBox>(d, "cbNamingID")->setCurrentIndex(1); },
       "This field already exists. Please provide a unique combination of stylistic set and language id."},
      {setForm(P::fptStylisticSet, &withSets.Features()), language("-1"), "Please provide a valid language id."},
      {setForm(P::fptStylisticSet, &withSets.Features()), {}, nullptr},  // set 2
      {setForm(P::fptCharacterVariant, nullptr), {},
       "This field already exists. Please provide a unique combination of variant and language id."},
      {setForm(P::fptCharacterVariant, nullptr),
       [](QDialog& d) { Child<QComboBox>(d, "cbNamingID")->setCurrentIndex(-1); }, "Please provide a valid variant."},
      {textsForm(false), label("1031", "Etikett"), nullptr},  // only a tooltip held
      {textsForm(false), label("1036", "Encore"), "These fields already exists. Please provide a unique language id."},
      {textsForm(false), label("1036", ""), "These fields already exists. Please provide a unique language id."},
      {textsForm(false), label("1040", ""), "Please make sure at least one field is provided."},
      {textsForm(false), label("none", "x"), "Please provide a valid language id."},
      {textsForm(true), label("", "x"), nullptr},  // the language is not checked
  };
  // The dialogs are shown without a modal loop, so OK returns here and the dialog can be
  // inspected. Messages are cleared after Fill, so just those caused by OK count.
  for (const Case& c : cases) {
    std::unique_ptr<QDialog> dialog = c.Make();
    dialog->show();
    if (c.Fill) c.Fill(*dialog);
    messages.Messages.clear();
    Click(*dialog, "btnOK");
    const std::string expected = c.Message ? c.Message : "";
    EXPECT_EQ(messages.Messages.empty() ? std::string() : messages.Messages[0], expected)
        << dialog->windowTitle().toStdString();
    // Refused and accepted must agree in three signs: the message, the result code and whether the
    // dialog is still open. A refusal that closed the dialog, or an acceptance with a message,
    // fails here.
    EXPECT_EQ(dialog->result() == mrOk, c.Message == nullptr) << expected;
    EXPECT_EQ(dialog->isVisible(), c.Message != nullptr) << expected;
  }
  // The stylistic sets offered: each number once, ascending.
  TAddFPStylisticSetNameForm sets(nullptr);
  // Built directly to look at the entries of the combo, which the table above covers just through
  // their effect.
  sets.Features = &withSets.Features();
  sets.Initialize();
  ASSERT_EQ(sets.cbNamingID->count(), 2);
  EXPECT_EQ(sets.cbNamingID->itemText(0), "Stylistic Set 2");
  EXPECT_EQ(sets.cbNamingID->itemText(1), "Stylistic Set 5");
  // The naming text: Escape closes without a text.
  DriveModal([](QWidget& aDialog) { QTest::keyClick(&aDialog, Qt::Key_Escape); },
             [] { EXPECT_FALSE(EditNamingField(nullptr, "Title", "text")); });
}

// ---------------------------------------------------------------- feature variations

// Inter (one axis, wght 100-400-900, no rvrn, no avar): an empty rvrn in
// every language system, a second rvrn feature holding one single
// substitution ( -> (.case, and an empty variation.
class VariationPages : public ParameterPages {
protected:
  // Runs the base set-up first, then extends the loaded font in memory. A failed assertion in here
  // keeps the test body from running, so the tests can rely on both features, the lookup and the
  // variation.
  void SetUp() override {
    ParameterPages::SetUp();
    Load(kInter);
    TFontContainer& font = Doc->FontContainer();
    TOpenTypeFeatureSet& set = font.FeatureSet();
    // The feature to be replaced. A feature variation swaps a feature that a language system
    // already uses, so this one is added to all of them although it does nothing by itself.
    TOpenTypeFeature* plain = set.AddFeature(MakeOTTag("rvrn"), false);
    // Both features carry the tag rvrn. The names are what tells them apart in the combos of the
    // substitution dialog.
    plain->SetName("rvrn_plain");
    set.AddFeatureToAll(plain);
    TAbstractFeatureSetLookup* lookup = set.AddLookup(lkGSUBSingle);
    lookup->SetName("parenCase");
    // Found by name so that no glyph number is fixed in the test. A negative index means that the
    // glyph is missing; this is checked before the numbers are split into bytes for the table.
    const int32_t from = font.GlyphIndexByName("uni0028");
    const int32_t to = font.GlyphIndexByName("uni0028.case");
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    // SingleSubstFormat2: one input, one output.
    const uint8_t table[] = {0, 2, 0, 8, 0, 1, uint8_t(to >> 8), uint8_t(to), 0, 1, 0, 1, uint8_t(from >> 8),
                             uint8_t(from)};
    TOpenTypeFeatureFontStream stream;
    stream.WriteBuffer(table, sizeof table);
    // Writing leaves the position at the end; without going back to the start the subtable would
    // find nothing to read.
    stream.SetPosition(0);
    lookup->AddSubTable()->LoadFromFontStream(stream);
    // Not added to any language system: its lookup can take effect just through the variation.
    // That way, a changed parenthesis in the shaping check proves that the variation was applied.
    TOpenTypeFeature* replacement = set.AddFeature(MakeOTTag("rvrn"), false);
    replacement->SetName("rvrn_case");
    replacement->Lookups().Add(lookup);
    // Left without conditions and substitutions. The tests reach it as Variations()[0], and the
    // first of them fills it through the page.
    set.Variations().AddVariation();
  }
};

TEST_F(VariationPages, ConditionAndSubstitutionShapeByLocation) {
  TTempFolder out("vc-variation-pages");
  Open([&](TOpenTypeDesignerForm& f) {
    TOpenTypeFeatureVariation* variation = f.FeatureSet().Variations()[0];
    ASSERT_TRUE(f.FeaturesFrame().Tree().SetActiveVariation(variation));
    ASSERT_EQ(f.pcMain->currentWidget()->objectName(), "tsVariations");
    ASSERT_EQ(f.ActiveVariation(), variation);
    TVariationsPage& page = f.VariationsPage();
    // Both lists start empty, so neither offers anything to modify or delete.
    EXPECT_FALSE(page.ConditionButtons.Modify->isEnabled());
    EXPECT_FALSE(page.SubstitutionButtons.Delete->isEnabled());
    TScriptedMessages messages;
    // Adding and modifying use the same dialog, so one helper serves both buttons. Limits are
    // entered in the axis' own units, here 100 to 900; the normalised values appear just in the
    // exported font.
    const auto condition = [&](const char* aButton, const char* aMin, const char* aMax) {
      DriveModal(
          [&](QWidget& aDialog) {
            auto* axes = Child<QComboBox>(aDialog, "cbAxis");
            ASSERT_EQ(axes->count(), 1);
            EXPECT_EQ(axes->currentText(), "wght (Weight) range [100, 900]");
            TypeNumber(*Child<QDoubleSpinBox>(aDialog, "seMin"), aMin);
            TypeNumber(*Child<QDoubleSpinBox>(aDialog, "seMax"), aMax);
            Click(aDialog, "btnOK");
          },
          [&] { Click(page, aButton); });
    };
    // A minimum above the maximum becomes the maximum.
    condition("btnVarConditionAdd", "500", "300");
    ASSERT_EQ(variation->Conditions().Count(), 1);
    EXPECT_EQ(variation->Conditions()[0]->MinValue, 300);
    EXPECT_EQ(variation->Conditions()[0]->MaxValue, 300);
    EXPECT_EQ(Row(*page.lvVariationConditions, 0), (std::vector<std::string>{"wght (Weight)", "300", "300"}));
    EXPECT_TRUE(page.ConditionButtons.Modify->isEnabled());
    // A quarter step shows that fractions survive in the list and are not rounded to whole units.
    // The next call goes back to 600, the limit the export and the shaping are checked for.
    condition("btnVarConditionModify", "600.25", "900");
    EXPECT_EQ(Row(*page.lvVariationConditions, 0), (std::vector<std::string>{"wght (Weight)", "600.25", "900"}));
    condition("btnVarConditionModify", "600", "900");
    // Still one condition after two changes: Modify rewrites the selected entry and adds none.
    ASSERT_EQ(variation->Conditions().Count(), 1);
    EXPECT_EQ(variation->Conditions()[0]->MinValue, 600);

    // A feature replaced by itself is refused.
    DriveModal(
        [&](QWidget& aDialog) {
          // The combos show the name with the tag behind it, as in "rvrn_plain (rvrn)", so the
          // entries are searched by their start.
          auto* from = Child<QComboBox>(aDialog, "cbFeatureFrom");
          auto* to = Child<QComboBox>(aDialog, "cbFeatureTo");
          from->setCurrentIndex(from->findText("rvrn_plain", Qt::MatchStartsWith));
          to->setCurrentIndex(to->findText("rvrn_plain", Qt::MatchStartsWith));
          // findText gives -1 for no match. Checked here, because -1 would leave the combo without
          // a choice and lead to the other refusal.
          ASSERT_GE(to->currentIndex(), 0) << to->itemText(0).toStdString();
          Click(aDialog, "btnOK");
          ASSERT_EQ(messages.Messages.size(), 1u);
          EXPECT_EQ(messages.Messages[0], "Feature From and Feature To can not be the same.");
          // Index -1 is a combo with nothing chosen. The same dialog stays open through both
          // refusals and is then completed with the second feature.
          to->setCurrentIndex(-1);
          Click(aDialog, "btnOK");
          ASSERT_EQ(messages.Messages.size(), 2u);
          EXPECT_EQ(messages.Messages[1], "Please provide features.");
          to->setCurrentIndex(to->findText("rvrn_case", Qt::MatchStartsWith));
          Click(aDialog, "btnOK");
        },
        [&] { Click(page, "btnVarSubstitutionAdd"); });
    ASSERT_EQ(variation->Substitutions().Count(), 1);
    EXPECT_EQ(variation->Substitutions()[0]->FeatureTo->Name(), "rvrn_case");
    EXPECT_EQ(Row(*page.lvVariationSubstitutions, 0),
              (std::vector<std::string>{"rvrn_plain (rvrn)", "rvrn_case (rvrn)"}));
    EXPECT_TRUE(page.SubstitutionButtons.Delete->isEnabled());
    // The lists are filled anew when the variation is selected again.
    f.FeaturesFrame().Tree().SetActiveVariation(nullptr);
    // Selecting nothing first makes this a real change of selection. One row in each list shows
    // that refilling neither loses entries nor doubles them.
    f.FeaturesFrame().Tree().SetActiveVariation(variation);
    EXPECT_EQ(page.lvVariationConditions->topLevelItemCount(), 1);
    EXPECT_EQ(page.lvVariationSubstitutions->topLevelItemCount(), 1);
    SavePicture(f, "vc-variation-page.png");

    // Without an axis in use the condition dialog cannot be confirmed.
    TVariationAxis& axis = f.FontContainer().VariationAxes().Items(0);
    // The dialog lists just the axes in use, and the font has a single one, so switching it off
    // leaves the combo empty.
    axis.axisUsed = false;
    // Created and shown directly, not through the page, so the code goes on while it is open and
    // no modal script is needed.
    TAddVariationConditionForm dialog(&f);
    dialog.VariationAxes = &f.FontContainer().VariationAxes();
    dialog.Initialize();
    dialog.show();
    EXPECT_EQ(dialog.cbAxis->count(), 0);
    Click(dialog, "btnOK");
    // Put back before the next assertion, which can leave this lambda, and before the form is
    // accepted: the export below needs the weight axis.
    axis.axisUsed = true;
    ASSERT_EQ(messages.Messages.size(), 3u);
    EXPECT_EQ(messages.Messages[2], "Please provide a valid axis.");
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  const std::string file = ExportDocument(*Doc, out, "variation.ttf");
  const TOracleResult read = RunOracle("designer_qt/oracle/feature_params.py", {file});
  ASSERT_EQ(read.Status, 0);
  std::vector<std::string> variations;
  // Keeps the condition and the replaced tag and cuts off what follows the arrow, which is not
  // compared. A line without an arrow would be kept whole.
  for (const std::string& l : read.Lines())
    if (l.rfind("variation ", 0) == 0) variations.push_back(l.substr(0, l.find(" -> ")));
  // (600 - 400) / (900 - 400) and (900 - 400) / (900 - 400).
  EXPECT_EQ(variations, (std::vector<std::string>{"variation wght 0.4000 1.0000 rvrn"}));
  // The export keeps no glyph names.
  const std::string paren = "gid" + std::to_string(Doc->FontContainer().GlyphIndexByName("uni0028"));
  // The glyph numbers are taken from the document and compared with those in the file, so the
  // check relies on the export keeping the glyph order.
  const std::string parenCase = "gid" + std::to_string(Doc->FontContainer().GlyphIndexByName("uni0028.case"));
  // 700 lies inside the condition and 400, the default, outside it. 600 sits exactly on the
  // minimum, which belongs to the range. 550 is (550 - 400) / 500 = 0.3, just below the limit of
  // 0.4, and must still give the plain parenthesis. Without an avar table this scale is linear.
  for (const auto& [location, expected] : {std::pair{"wght=700", parenCase}, std::pair{"wght=400", paren},
                                           std::pair{"wght=600", parenCase}, std::pair{"wght=550", paren}}) {
    const TOracleResult shaped = RunOracle("designer_qt/oracle/hb_shape_at.py", {file, location, "("});
    ASSERT_EQ(shaped.Status, 0);
    EXPECT_EQ(shaped.Lines(), std::vector<std::string>{expected}) << location;
  }
}

TEST_F(VariationPages, MastersListFollowsTheSlidersAndMarksThePairsOwnValues) {
  Open([&](TOpenTypeDesignerForm& f) {
    TFontMasters& masters = f.FontContainer().FontMasters();
    TMastersList& list = *f.vstMasters;
    // One row for each master, in the same order, so a row number can be used as a master index
    // throughout this test.
    ASSERT_EQ(list.topLevelItemCount(), masters.Count());
    ASSERT_GT(masters.Count(), 1);
    EXPECT_EQ(list.headerItem()->text(0), "First");
    EXPECT_EQ(list.headerItem()->text(2), "Name");
    EXPECT_EQ(list.columnWidth(0), 20);
    // Picks a master that is not the default, so that the click has to move the location. The
    // check for more than one master above guarantees that row 1 exists.
    const int other = &masters.Items(0) == masters.DefaultMaster() ? 1 : 0;
    ClickRow(list, other);
    ASSERT_EQ(f.BaseLayerInstance().Layer(), &masters.Items(other));
    // Off the master and back onto its exact location.
    QSlider& slider = f.VariationBox().VariationPanels().at(0)->Trackbar();
    // The slider value that belongs to the clicked master, noted so that the exact location can be
    // set again.
    const int onMaster = slider.value();
    // One step away is enough to leave the master. The step goes down if the slider stands at its
    // maximum, where a step up would be clamped and change nothing.
    slider.setValue(onMaster == slider.maximum() ? onMaster - 1 : onMaster + 1);
    // -1 stands for a location that matches no master; coming back to the exact value must mark
    // the same row again.
    EXPECT_EQ(list.ChosenRow(), -1);
    slider.setValue(onMaster);
    EXPECT_EQ(list.ChosenRow(), other);

    // The "V" marks of a pair whose first glyph varies at some master and
    // its second does not; right to left swaps the columns.
    TGPOSPair* chosen = nullptr;
    int master = -1;
    TAbstractFeatureSetLookup* lookup = nullptr;
    for (TAbstractFeatureSetLookup* l : f.FeatureSet().Lookups()) {
      // Once a pair is found, the test on chosen skips the remaining lookups, so lookup, master
      // and chosen stay together. Just the first subtable of each lookup is searched, and if it is
      // of another class the cast gives null and the loop below does not run.
      if (chosen || l->GetLookupKind() != lkGPOSPairAdjustment || l->SubTables().Count() == 0) continue;
      auto* sub = dynamic_cast<TGPOSPairLookupSub*>(l->SubTables()[0]);
      for (int i = 0; sub && i < sub->Items().Count() && !chosen; ++i)
        for (int m = 0; m < masters.Count() && !chosen; ++m) {
          TGPOSPair* pair = sub->Items()[i];
          // Values of its own on one side and none on the other: with both or neither, swapping
          // the columns would change nothing to check.
          if (pair->LayersFirst().FindByLayer(&masters.Items(m)) && !pair->LayersSecond().FindByLayer(&masters.Items(m))) {
            chosen = pair;
            master = m;
            lookup = l;
          }
        }
    }
    ASSERT_TRUE(chosen);
    f.FeaturesFrame().Tree().SetActiveLookupInLookupsCategory(lookup);
    ASSERT_EQ(f.pcEditor->currentIndex(), lpPair);
    TPairPage& page = f.PairPage();
    // The position in Listed() is used as the row in the list widget, so the pair is looked up
    // there and not by its index in the subtable.
    const auto it = std::find(page.Listed().begin(), page.Listed().end(), chosen);
    ASSERT_NE(it, page.Listed().end());
    page.lbKerningPairs->setCurrentRow(static_cast<int>(it - page.Listed().begin()));
    // The second argument is the column: for left to right, 0 stands for the pair's first glyph
    // and 1 for its second.
    EXPECT_TRUE(f.MasterHasValues(master, 0));
    EXPECT_FALSE(f.MasterHasValues(master, 1));
    SavePicture(list, "vc-masters-ltr.png");
    QTest::mouseClick(f.cbRightToLeft, Qt::LeftButton);
    ASSERT_TRUE(f.cbRightToLeft->isChecked());
    // The pair is the same; just the columns have changed places.
    EXPECT_FALSE(f.MasterHasValues(master, 0));
    EXPECT_TRUE(f.MasterHasValues(master, 1));
    SavePicture(list, "vc-masters-rtl.png");
    // Other pages mark nothing.
    f.FeaturesFrame().Tree().SetActiveVariation(f.FeatureSet().Variations()[0]);
    // Column 1 was marked a moment ago, so this false shows that leaving the pair page takes the
    // mark away.
    EXPECT_FALSE(f.MasterHasValues(master, 1));
    // Closed as cancelled; this test exports nothing.
    f.done(QDialog::Rejected);
  });
}

}  // namespace
}  // namespace vc::testing
