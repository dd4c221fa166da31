// "Generate and Update OpenType Features" as a user runs it: the dialog's
// stored options, "All" and the enabled states, then the builder over the
// designer's copy of Noto Sans stripped of its layout, shaped by HarfBuzz
// after the designer's OK; and a builder error shown with the copy usable.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "designer/qt/feature_settings_frm.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc::testing {
namespace {

bool HasLookup(TOpenTypeFeatureSet& aSet, const std::string& aName) {
  for (TAbstractFeatureSetLookup* l : aSet.Lookups())
    if (l->Name() == aName) return true;
  return false;
}

// Runs the tree's generate command and aDrive in its dialog; aDrive
// closes it.
void Generate(TOpenTypeDesignerForm& aForm, const std::function<void(TFeatureSettingsForm&)>& aDrive) {
  DriveModal(
      [&](QWidget& aModal) {
        auto* dialog = qobject_cast<TFeatureSettingsForm*>(&aModal);
        ASSERT_TRUE(dialog) << aModal.objectName().toStdString();
        aDrive(*dialog);
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);
      },
      [&] { aForm.FeaturesFrame().acGenerateAndUpdate->trigger(); });
}

// A click on the box's indicator (a click beyond a short caption misses).
void Tick(QCheckBox* aBox) { QTest::mouseClick(aBox, Qt::LeftButton, {}, QPoint(8, aBox->height() / 2)); }

QList<QCheckBox*> Options(TFeatureSettingsForm& aDialog) {
  return aDialog.pnlSettings->findChildren<QCheckBox*>();
}

// The first use: every option ticked except the extended fractions, 5 %
// of the advance width; the extended options follow their parents; "All"
// ticks and clears everything, the disabled and hidden boxes included;
// Cancel stores nothing, OK stores into the settings file.
TEST(FeatureSettings, FirstUseAllEnabledStatesCancelAndOK) {
  TAppSettings settings;
  TFeatureSettingsForm dialog(nullptr, settings);
  dialog.Initialize();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Generate and Update OpenType Features");
  EXPECT_EQ(dialog.size(), QSize(693, 627));
  for (QCheckBox* box : Options(dialog)) {
    if (box->isHidden()) continue;
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(box->isChecked(), box != dialog.cbIncludeFractionsAdv);
  }
  EXPECT_FALSE(dialog.cbAll->isChecked());
  EXPECT_DOUBLE_EQ(dialog.seCapitalSpacing->value(), 5.0);
  EXPECT_EQ(dialog.seCapitalSpacing->suffix().toStdString(), "%");
  EXPECT_EQ(dialog.cbCapitalSpacing->currentText().toStdString(), "Percentage of advance width");
  for (QWidget* hidden : std::initializer_list<QWidget*>{dialog.cbIncludeFractionsOption, dialog.cbIncludeNumr,
                                                          dialog.cbIncludeDnom, dialog.btnHelp})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();

  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  SavePicture(dialog, "feature_settings.png");
  // Unticking a parent disables its extended option, which keeps its tick.
  const struct {
    QCheckBox* Parent;
    std::vector<QWidget*> Children;
  } parents[] = {{dialog.cbIncludeCapitalSpacing, {dialog.seCapitalSpacing, dialog.cbCapitalSpacing}},
                 {dialog.cbIncludeFractions, {dialog.cbIncludeFractionsAdv}},
                 {dialog.cbIncludeOrdinals, {dialog.cbIncludeOrdinalsAdv}}};
  for (const auto& p : parents) {
    SCOPED_TRACE(p.Parent->objectName().toStdString());
    Tick(p.Parent);
    EXPECT_FALSE(p.Parent->isChecked());
    for (QWidget* child : p.Children) EXPECT_FALSE(child->isEnabled());
    EXPECT_TRUE(dialog.cbIncludeOrdinalsAdv->isChecked() || p.Parent != dialog.cbIncludeOrdinals);
  }
  Tick(dialog.cbAll);
  for (QCheckBox* box : Options(dialog)) EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
  for (const auto& p : parents)
    for (QWidget* child : p.Children) EXPECT_TRUE(child->isEnabled());
  Tick(dialog.cbAll);
  for (QCheckBox* box : Options(dialog)) EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();

  // Cancel: nothing stored.
  QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), mrCancel);
  EXPECT_TRUE(settings.OpenTypeGeneratorIncludeLiga);
  EXPECT_FALSE(settings.OpenTypeGeneratorIncludeFractionsAdv);

  // OK after changes: stored, and written to the settings file.
  TFeatureSettingsForm again(nullptr, settings);
  again.Initialize();
  again.show();
  Tick(again.cbIncludeLiga);
  Tick(again.cbIncludeFractionsAdv);
  again.seCapitalSpacing->setValue(7.5);
  again.cbCapitalSpacing->setCurrentIndex(1);
  QTest::mouseClick(again.btnOk, Qt::LeftButton);
  ASSERT_EQ(again.result(), mrOk);
  again.Finalize();
  EXPECT_FALSE(settings.OpenTypeGeneratorIncludeLiga);
  EXPECT_TRUE(settings.OpenTypeGeneratorIncludeFractionsAdv);
  EXPECT_DOUBLE_EQ(settings.OpenTypeGeneratorCPSPPerc, 7.5);
  EXPECT_EQ(settings.OpenTypeGeneratorCPSPKind, 1);
  ASSERT_TRUE(settings.SaveToFile());
  std::ifstream in(settings.GetFileName());
  std::stringstream json;
  json << in.rdbuf();
  EXPECT_NE(json.str().find("\"OpenTypeGeneratorIncludeLiga\": false"), std::string::npos);
  EXPECT_NE(json.str().find("\"OpenTypeGeneratorCPSPPerc\": 7.5"), std::string::npos);
  TAppSettings reread;
  reread.LoadFromFile();
  EXPECT_FALSE(reread.OpenTypeGeneratorIncludeLiga);
  EXPECT_EQ(reread.OpenTypeGeneratorCPSPKind, 1);
}

class DesignerGenerate : public ::testing::Test {
protected:
  void SetUp() override { InstallOpenTypeDesignerForm(nullptr, Settings); }
  void TearDown() override { DocumentForms().OpenTypeDesignerForm = nullptr; }

  TAppSettings Settings;
  TTempFolder Out{"vc-designer-generate"};
};

// Noto Sans stripped of its layout (anchors kept), generated with the
// first-use options: after the designer's OK HarfBuzz shapes small
// capitals, fractions, ligatures and case forms with the generated
// features; a second run without "Standard Ligatures (liga)" removes
// latn_liga and keeps the rest.
TEST_F(DesignerGenerate, NotoSansStrippedThenGeneratedShapesTheFamilies) {
  auto doc = LoadDocument(kNotoSans);
  OpenDesigner(*doc, [&](TOpenTypeDesignerForm& f) {
    {
      TScriptedMessages messages({mrNo});
      QTest::mouseClick(f.btnClear, Qt::LeftButton);
    }
    ASSERT_EQ(f.FeatureSet().Lookups().Count(), 0);
    Generate(f, [](TFeatureSettingsForm& aDialog) { QTest::mouseClick(aDialog.btnOk, Qt::LeftButton); });
    EXPECT_FALSE(f.IsLookupChanging());
    for (const char* name : {"latn_liga", "latn_smcp", "latn_c2sc", "common_case", "latn_cpsp"})
      EXPECT_TRUE(HasLookup(f.FeatureSet(), name)) << name;
    SavePicture(f, "designer_generated.png");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  ASSERT_EQ(doc->UndoRedoRepeat().UndoCount(), 1);
  const std::string file = ExportDocument(*doc, Out, "generated.ttf");
  const std::vector<std::string> texts = {"smcp\tSmall caps", "frac\t1/2 3/4", "liga\tfi fl", "case\t(H-)",
                                          "smcp,frac,liga,case\tOffice 1/2 (H)"};
  std::vector<std::string> args{"names", file};
  args.insert(args.end(), texts.begin(), texts.end());
  const TOracleResult shaped = RunOracle("featurelang/oracle/subst_fixture.py", args);
  ASSERT_EQ(shaped.Status, 0) << shaped.Output;
  // The export keeps Noto's glyph order but writes no glyph names: glyph
  // ids, as Noto Sans's own features give them for the single families
  // (S m.sc a.sc l.sc l.sc; one.numr fraction two.dnom; fi, fl; no case
  // form of parentheses). Together the generated lookups run in the
  // builder's order, ligatures before small capitals: "ffi" becomes f_f_i
  // (1969) where Noto's own order gives f.sc f.sc i.sc; parentheses take
  // their small capitals (2747, 2748).
  EXPECT_EQ(shaped.Lines(), (std::vector<std::string>{
                                "[gid54|gid2246|gid2182|gid2240|gid2240|gid3|gid2196|gid2182|gid2265|gid2272]",
                                "[gid2603|gid534|gid2594|gid3|gid2605|gid534|gid2596]",
                                "[gid1967|gid3|gid1968]",
                                "[gid11|gid43|gid16|gid12]",
                                "[gid50|gid1969|gid2196|gid2206|gid3|gid2603|gid534|gid2594|gid3|gid2747|gid43|gid2748]",
                            }));
  // The same ids as Noto Sans's own layout for each family alone.
  std::vector<std::string> own{"names", kNotoSans};
  own.insert(own.end(), texts.begin(), texts.end() - 1);
  const TOracleResult noto = RunOracle("featurelang/oracle/subst_fixture.py", own);
  ASSERT_EQ(noto.Status, 0);
  ASSERT_EQ(noto.Lines().size(), 4U);
  EXPECT_EQ(noto.Lines()[2], "[fi|space|fl]");

  OpenDesigner(*doc, [&](TOpenTypeDesignerForm& f) {
    const int lookups = f.FeatureSet().Lookups().Count();
    Generate(f, [](TFeatureSettingsForm& aDialog) {
      EXPECT_TRUE(aDialog.cbIncludeLiga->isChecked());
      Tick(aDialog.cbIncludeLiga);
      QTest::mouseClick(aDialog.btnOk, Qt::LeftButton);
    });
    EXPECT_FALSE(HasLookup(f.FeatureSet(), "latn_liga"));
    EXPECT_TRUE(HasLookup(f.FeatureSet(), "latn_smcp"));
    EXPECT_EQ(f.FeatureSet().Lookups().Count(), lookups - 1);
    EXPECT_FALSE(Settings.OpenTypeGeneratorIncludeLiga);
  });
}

// A builder error (capital spacing too wide for a value record) is shown;
// the lookup change ends, the tree is rebuilt and the families made before
// the error stay in the copy.
TEST_F(DesignerGenerate, BuilderErrorIsShownAndTheCopyKeepsWhatWasMade) {
  auto doc = LoadDocument(kDejaVuSans);
  OpenDesigner(*doc, [&](TOpenTypeDesignerForm& f) {
    TScriptedMessages messages;
    Generate(f, [](TFeatureSettingsForm& aDialog) {
      aDialog.seCapitalSpacing->setValue(30000);
      QTest::mouseClick(aDialog.btnOk, Qt::LeftButton);
    });
    ASSERT_EQ(messages.Messages.size(), 1U);
    EXPECT_FALSE(messages.Messages[0].empty());
    EXPECT_FALSE(f.IsLookupChanging());
    EXPECT_TRUE(HasLookup(f.FeatureSet(), "latn_liga"));
    EXPECT_FALSE(HasLookup(f.FeatureSet(), "latn_cpsp"));
    // The tree shows the generated lookups and still selects.
    f.FeaturesFrame().Tree().SelectFirstLookup();
    EXPECT_TRUE(f.ActiveLookup());
  });
}

}  // namespace
}  // namespace vc::testing
