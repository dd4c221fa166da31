// The edits of the wizard and the change-tag dialog reach the font: after
// the wizard adds a script with its default language, smcp there and a new
// single substitution in it, and change tag swaps latn's default language
// for TRK and makes ROM the default one, the font is exported and its
// GSUB records read back with fontTools match what the tree shows.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "designer/qt/add_opentype_item.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer_qt/designer_qt_test_support.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

void ClickRadio(QRadioButton* aButton) {
  QTest::mouseClick(aButton, Qt::LeftButton, {}, QPoint(8, aButton->height() / 2));
}

QPushButton* Button(QWidget& aDialog, const char* aName) { return aDialog.findChild<QPushButton*>(aName); }

std::string TagText(uint32_t aTag, bool aLanguage) {
  if (aLanguage && aTag == 0) return "dflt";
  std::string t = OTTagBytes(aTag);
  std::replace(t.begin(), t.end(), ' ', '_');
  return t;
}

TEST(DesignerOracle, WizardAndChangeTagReachTheExportedTables) {
  TFontContainer font;
  {
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
  }
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TFeaturesFrame frame;
  frame.resize(420, 640);
  frame.Rebuild(&set, false, false);
  TVirtualKerningFeatureTree& tree = frame.Tree();
  QAction* newItem = frame.findChild<QAction*>("acNewItem");
  QAction* changeTag = frame.findChild<QAction*>("acChangeTag");

  // A new script with its default language.
  tree.FocusAndSelect(tree.Model().Root().Children[3].get());  // no item: Variations would add one
  tree.clearSelection();
  tree.setCurrentIndex(QModelIndex());
  DriveModal(
      [](QWidget& aDialog) {
        auto& w = dynamic_cast<TOpenTypeItemAddFrm&>(aDialog);
        QTest::mouseClick(w.edCustomScript, Qt::LeftButton);
        QTest::keyClicks(w.edCustomScript, "deva");
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        QTest::mouseClick(w.btnNext, Qt::LeftButton);  // Default language
      },
      [&] { newItem->trigger(); });
  TOpenTypeFeatureScript* deva = set.Scripts().FindByTag(MakeOTTag("deva"));
  ASSERT_TRUE(deva && deva->DefaultLanguage());
  ASSERT_EQ(tree.GetActiveScript(), deva);
  // smcp in its default language, then a new single substitution in smcp.
  tree.SetActiveLanguage(MakeOTTag("deva"), 0);
  DriveModal(
      [](QWidget& aDialog) {
        auto& w = dynamic_cast<TOpenTypeItemAddFrm&>(aDialog);
        ClickRadio(w.rbSmcp);
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
      },
      [&] { newItem->trigger(); });
  TOpenTypeFeature* smcp = deva->DefaultLanguage()->Features().FindByTag(MakeOTTag("smcp"));
  ASSERT_TRUE(smcp);
  tree.SetActiveFeature(MakeOTTag("deva"), 0, smcp);
  DriveModal(
      [](QWidget& aDialog) {
        auto& w = dynamic_cast<TOpenTypeItemAddFrm&>(aDialog);
        EXPECT_TRUE(w.rbSingleSubstitution->isChecked());
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
      },
      [&] { newItem->trigger(); });
  ASSERT_EQ(smcp->Lookups().Count(), 1);
  EXPECT_EQ(smcp->Lookups()[0]->GetLookupKind(), lkGSUBSingle);
  // The new lookup is empty (an export leaves it out): smcp also takes an
  // existing single substitution that has rules.
  TAbstractFeatureSetLookup* existing = nullptr;
  for (TAbstractFeatureSetLookup* l : set.Lookups())
    if (l->GetLookupKind() == lkGSUBSingle && l->ItemCount() > 0 && !existing) existing = l;
  ASSERT_TRUE(existing);
  tree.SetActiveFeature(MakeOTTag("deva"), 0, smcp);
  DriveModal(
      [existing](QWidget& aDialog) {
        auto& w = dynamic_cast<TOpenTypeItemAddFrm&>(aDialog);
        const int index = w.cmbExistingLookup->findText(QString::fromStdString(existing->Name()));
        ASSERT_GE(index, 0);
        w.cmbExistingLookup->setCurrentIndex(index);
        emit w.cmbExistingLookup->activated(index);
        EXPECT_TRUE(w.rbExistingLookup->isChecked());
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
      },
      [&] { newItem->trigger(); });
  ASSERT_EQ(smcp->Lookups().Count(), 2);

  // latn's default language becomes TRK, then ROM becomes the default one.
  auto typeTag = [&](const char* aTag) {
    DriveModal(
        [aTag](QWidget& aDialog) {
          auto* edit = aDialog.findChild<QLineEdit*>("edCustom");
          QTest::mouseClick(edit, Qt::LeftButton);
          edit->clear();
          QTest::keyClicks(edit, aTag);
          QTest::mouseClick(Button(aDialog, "btnOK"), Qt::LeftButton);
        },
        [&] { changeTag->trigger(); });
  };
  tree.SetActiveLanguage(MakeOTTag("latn"), 0);
  typeTag("TRK");
  tree.SetActiveLanguage(MakeOTTag("latn"), MakeOTTag("ROM "));
  DriveModal(
      [](QWidget& aDialog) {
        ClickRadio(aDialog.findChild<QRadioButton*>("rbDefault"));
        QTest::mouseClick(Button(aDialog, "btnOK"), Qt::LeftButton);
      },
      [&] { changeTag->trigger(); });
  TOpenTypeFeatureScript* latn = set.Scripts().FindByTag(MakeOTTag("latn"));
  ASSERT_TRUE(latn->DefaultLanguage());
  EXPECT_FALSE(latn->Languages().FindByTag(MakeOTTag("ROM ")));
  EXPECT_TRUE(latn->Languages().FindByTag(MakeOTTag("TRK ")));

  // What the tree shows, as the oracle prints it.
  std::vector<std::string> expected;
  for (auto& scriptNode : tree.Model().Root().Children[0]->Children) {
    auto* script = scriptNode->As<TScriptNodeData>()->fScript;
    for (auto& languageNode : scriptNode->Children) {
      auto* language = languageNode->As<TLanguageNodeData>()->fLanguage;
      std::set<std::string> tags;
      // The GSUB features with rules (the export leaves empty lookups out).
      for (auto& featureNode : languageNode->Children) {
        TOpenTypeFeature* feature = featureNode->As<TFeatureNodeData>()->fFeature;
        bool gsub = false;
        for (TAbstractFeatureSetLookup* l : feature->Lookups())
          gsub = gsub || (IsGSUBLookupKind(l->GetLookupKind()) && l->ItemCount() != 0);
        if (gsub) tags.insert(TagText(feature->Tag().Signature, false));
      }
      if (tags.empty()) continue;
      std::string line = TagText(script->Tag().Signature, false) + " " + TagText(language->Tag().Signature, true) + " ";
      for (const std::string& t : tags) line += (line.back() == ' ' ? "" : ",") + t;
      expected.push_back(line);
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "deva dflt smcp"), expected.end());

  TTempFolder out("vc-designer-oracle");
  const std::string file = out.Path() + "/edited.ttf";
  TCustomTTFExportOptions options;
  options.ExcludeUnusedGlyphs = false;
  TOpenTypeExporter exporter(font, options, nullptr);
  exporter.ExportToFile(file);
  // GSUB only: the export of an untouched import already loses the GPOS
  // features of the non-default language systems.
  const TOracleResult result = RunOracle("designer_qt/oracle/layout_records.py", {file, "GSUB"});
  ASSERT_EQ(result.Status, 0);
  EXPECT_EQ(result.Lines(), expected);
}

}  // namespace
}  // namespace vc::testing
