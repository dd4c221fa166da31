// Every lookup kind the designer's pages edit, built from nothing on the
// pages over a font without layout: a single adjustment, a pair adjustment
// left to right and one right to left, a ligature, a multiple and an
// alternate substitution, a chained substitution with backtrack, input,
// lookahead and a nested single substitution, and a reverse chaining
// substitution. The lookups start empty (one empty subtable, registered
// under their feature); everything in them is entered through the pages
// and their dialogs. The export must shape the test strings as a font
// compiled by feaLib from the committed feature file does, glyph ids and
// positions alike, with the same lookup types.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/kerning_new_pair_frm.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "designer/qt/page_chained.h"
#include "designer/qt/page_pair.h"
#include "designer/qt/page_reverse.h"
#include "designer/qt/page_simple.h"
#include "designer/qt/page_single.h"
#include "designer/qt/select_lookup_table_frm.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/document_forms.h"
#include "fontdata/opentype_script_tags.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

const char* const kGlyphs = "a=61 b=62 c=63 d=64 e=65 x=78 y=79 z=7A A=41 V=56 beh=628 alef=627 a.alt1 a.alt2 c_d";

std::string CommittedFeatures() {
  std::ifstream in(std::string(VC_SOURCE_DIR) + "/tests/designer_qt/oracle/all_kinds.fea");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

template <class T>
T* Child(QWidget& aParent, const char* aName) {
  T* w = aParent.findChild<T*>(QString::fromLatin1(aName));
  EXPECT_TRUE(w) << aName;
  return w;
}

void ClickItem(QListWidget& aList, const char* aText) {
  const QList<QListWidgetItem*> found = aList.findItems(QString::fromLatin1(aText), Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << aText;
  aList.scrollToItem(found[0]);
  QTest::mouseClick(aList.viewport(), Qt::LeftButton, {}, aList.visualItemRect(found[0]).center());
}

// The pair dialog (new pairs and new substitutions): aLeft in the left
// list, aRight in the right one, OK.
void ChoosePair(QWidget& aDialog, const char* aLeft, const char* aRight) {
  auto& d = dynamic_cast<TKerningNewPairForm&>(aDialog);
  ClickItem(*d.lbGlyphsLeft, aLeft);
  ClickItem(*d.lbGlyphsRight, aRight);
  ASSERT_TRUE(d.btnOK->isEnabled());
  QTest::mouseClick(d.btnOK, Qt::LeftButton);
}

// The glyph-or-class picker: aName, OK.
void ChooseGlyph(QWidget& aDialog, const char* aName) {
  auto* list = aDialog.findChild<QListWidget*>("lbGlyphs");
  ASSERT_TRUE(list);
  // The font has no glyph classes: every glyph is listed under "All".
  if (auto* type = aDialog.findChild<QComboBox*>("cbGlyphType")) type->setCurrentIndex(0);
  const QList<QListWidgetItem*> found = list->findItems(QString::fromLatin1(aName), Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << aName;
  list->setCurrentItem(found[0]);
  QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
}

void TypeValue(QDoubleSpinBox& aField, const QString& aText) {
  aField.setFocus();
  aField.selectAll();
  QTest::keyClicks(&aField, aText);
}

class AllKinds : public ::testing::Test {
protected:
  void SetUp() override { InstallOpenTypeDesignerForm(nullptr, Settings); }
  void TearDown() override { DocumentForms().OpenTypeDesignerForm = nullptr; }

  // An empty lookup of aKind named aName with one empty subtable, under
  // aFeature of aScript (none without a feature), selected in the tree.
  static TAbstractFeatureSetLookup* NewLookup(TOpenTypeDesignerForm& aForm, TLookupKind aKind, const char* aName,
                                              const char* aScript, const char* aFeature) {
    TOpenTypeFeatureSet& set = aForm.FeatureSet();
    aForm.BeginLookupChange();
    TAbstractFeatureSetLookup* lookup = set.AddLookup(aKind);
    lookup->SetName(aName);
    lookup->AddSubTable();
    if (aFeature) set.AddLookupToFeature(MakeOTTag(aScript), MakeOTTag(aFeature), lookup, false);
    set.UpdateReferenceCounters();
    aForm.RebuildTree(false, false);
    aForm.EndLookupChange();
    Select(aForm, lookup);
    return lookup;
  }

  static void Select(TOpenTypeDesignerForm& aForm, TAbstractFeatureSetLookup* aLookup) {
    aForm.FeaturesFrame().Tree().SetActiveLookupInLookupsCategory(aLookup);
    EXPECT_EQ(aForm.ActiveLookup(), aLookup);
    EXPECT_TRUE(aForm.ActiveLookupSub());
  }

  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
};

TEST_F(AllKinds, BuiltOnThePagesShapeAsTheFeatureFileDoes) {
  TTempFolder folder("vc-designer-all-kinds");
  const std::string bare = folder.Path() + "/bare.ttf";
  const std::string compiled = folder.Path() + "/fealib.ttf";
  ASSERT_EQ(RunOracle("layout/oracle/fea_fixture.py", {bare, kGlyphs, ""}).Status, 0);
  ASSERT_EQ(RunOracle("layout/oracle/fea_fixture.py", {compiled, kGlyphs, CommittedFeatures()}).Status, 0);
  Doc = LoadDocument(bare);
  ASSERT_EQ(Doc->FontContainer().FeatureSet().Lookups().Count(), 0);
  Settings.OpenTypeDesignerPairKindFirst = 2;  // glyphs
  Settings.OpenTypeDesignerPairKindSecond = 2;
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    // Single adjustment: A -40.
    NewLookup(f, lkGPOSSingleAdjustment, "SingleA", "latn", "kern");
    ASSERT_EQ(f.pcEditor->currentIndex(), lpSingle);
    TSinglePage& single = f.SinglePage();
    DriveModal([](QWidget& aDialog) { ChooseGlyph(aDialog, "A"); }, [&] { single.acSingleAdd->trigger(); });
    ASSERT_TRUE(single.seSingleXAdvance->isEnabled());
    TypeValue(*single.seSingleXAdvance, "-40");

    // Pair adjustment, left to right: V A -80.
    TAbstractFeatureSetLookup* pairVA = NewLookup(f, lkGPOSPairAdjustment, "PairVA", "latn", "kern");
    TPairPage& pair = f.PairPage();
    DriveModal([](QWidget& aDialog) { ChoosePair(aDialog, "V", "A"); }, [&] { pair.acPairAdd->trigger(); });
    TypeValue(*pair.seKerning, "-80");
    EXPECT_EQ(pairVA->ItemCount(), 1);

    // Pair adjustment, right to left: beh then alef, -50.
    TAbstractFeatureSetLookup* pairRtl = NewLookup(f, lkGPOSPairAdjustment, "PairRtl", "arab", "kern");
    QTest::mouseClick(f.cbRightToLeft, Qt::LeftButton, {}, QPoint(6, f.cbRightToLeft->height() / 2));
    ASSERT_TRUE(pairRtl->Flags() & lfRightToLeft);
    // Right to left the left list holds the second glyph.
    DriveModal([](QWidget& aDialog) { ChoosePair(aDialog, "alef", "beh"); }, [&] { pair.acPairAdd->trigger(); });
    TypeValue(*pair.seKerning, "-50");
    auto* rtlPair = static_cast<TGPOSPairLookupSub*>(pairRtl->SubTables()[0])->Items()[0];
    EXPECT_EQ(rtlPair->ClassFirst()->DisplayName(), "beh");

    // Ligature c d -> c_d: the dialog makes c -> c_d, the input box adds d.
    NewLookup(f, lkGSUBLigature, "Lig", "latn", "liga");
    TSimplePage& simple = f.SimplePage();
    DriveModal([](QWidget& aDialog) { ChoosePair(aDialog, "c", "c_d"); }, [&] { simple.acSubSingleAdd->trigger(); });
    TypeAndLeave(*simple.edSubInput, *simple.lbSubSingle, "c d");
    // Multiple e -> x y.
    NewLookup(f, lkGSUBMultiple, "Mult", "latn", "ss01");
    DriveModal([](QWidget& aDialog) { ChoosePair(aDialog, "e", "x"); }, [&] { simple.acSubSingleAdd->trigger(); });
    TypeAndLeave(*simple.edSubOutput, *simple.lbSubSingle, "x y");
    // Alternate a -> a.alt1 a.alt2.
    NewLookup(f, lkGSUBAlternate, "Alt", "latn", "salt");
    DriveModal([](QWidget& aDialog) { ChoosePair(aDialog, "a", "a.alt1"); }, [&] { simple.acSubSingleAdd->trigger(); });
    TypeAndLeave(*simple.edSubOutput, *simple.lbSubSingle, "a.alt1 a.alt2");
    // The nested single substitutions x -> z (chained) and x -> y (reverse).
    TAbstractFeatureSetLookup* nestXZ = NewLookup(f, lkGSUBSingle, "NestXZ", "", nullptr);
    DriveModal([](QWidget& aDialog) { ChoosePair(aDialog, "x", "z"); }, [&] { simple.acSubSingleAdd->trigger(); });
    TAbstractFeatureSetLookup* nestXY = NewLookup(f, lkGSUBSingle, "NestXY", "", nullptr);
    DriveModal([](QWidget& aDialog) { ChoosePair(aDialog, "x", "y"); }, [&] { simple.acSubSingleAdd->trigger(); });

    // Chained: b x' d, x through NestXZ.
    TAbstractFeatureSetLookup* chain = NewLookup(f, lkGSUBChainedContext, "Chain", "latn", "calt");
    TChainedPage& chained = f.ChainedPage();
    {
      TScriptedInputs inputs({std::string("Rule 1")});
      DriveModal(
          [](QWidget& aDialog) {
            QTest::mouseClick(aDialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
            QTest::mouseClick(aDialog.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
          },
          [&] { QTest::mouseClick(chained.spbManageChainRules, Qt::LeftButton); });
    }
    const std::pair<const char*, const char*> lists[] = {{"acBacktrackAdd", "b"}, {"acInputAdd", "x"},
                                                         {"acLookaheadAdd", "d"}};
    for (const auto& [action, glyph] : lists) {
      QAction* add = Child<QAction>(f, action);
      ASSERT_TRUE(add->isEnabled()) << action;
      DriveModal([glyph](QWidget& aDialog) { ChooseGlyph(aDialog, glyph); }, [&] { add->trigger(); });
    }
    const auto pickNested = [](TAbstractFeatureSetLookup* aNested) {
      return [aNested](QWidget& aDialog) {
        auto& picker = dynamic_cast<TSelectLookupTableForm&>(aDialog);
        bool offered = false;
        for (int row = 0; row < picker.lbLookupTables->count(); ++row)
          if (picker.LookupAt(row) == aNested) {
            picker.lbLookupTables->item(row)->setSelected(true);
            offered = true;
          }
        EXPECT_TRUE(offered);
        QTest::mouseClick(picker.btnOK, Qt::LeftButton);
      };
    };
    DriveModal(pickNested(nestXZ), [&] { Child<QAction>(f, "acSubstAdd")->trigger(); });
    auto* rule = static_cast<TAbstractContextBaseLookupSub*>(chain->SubTables()[0])->Rules()[0];
    EXPECT_EQ(rule->SubstTables().Count(), 1);

    // Reverse chaining: a x' d by y.
    TAbstractFeatureSetLookup* reverse = NewLookup(f, lkGSUBReverseChainingContext, "Rev", "latn", "calt");
    ASSERT_EQ(f.pcEditor->currentIndex(), lpReverse);
    for (const auto& [action, glyph] : {std::pair{"acRevBackTrackAdd", "a"}, std::pair{"acRevLookAheadAdd", "d"}}) {
      QAction* add = Child<QAction>(f, action);
      DriveModal([glyph](QWidget& aDialog) { ChooseGlyph(aDialog, glyph); }, [&] { add->trigger(); });
    }
    DriveModal(pickNested(nestXY), [&] { Child<QAction>(f, "acRevSubstAdd")->trigger(); });
    EXPECT_EQ(f.ReversePage().lbRevChainSubst->count(), 1);
    EXPECT_EQ(reverse->SubTables().Count(), 1);
    QApplication::processEvents();
    SavePicture(f, "vc-designer-all-kinds.png");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });

  const std::string exported = ExportDocument(*Doc, folder, "designer.ttf");
  // Default features, then the multiple substitution and the second
  // alternate (as the preview's alternate box chooses it).
  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {"", {"AV", "VA", "AVA", "cd", "bxd", "axd", "bxdaxd", "\u0628\u0627", "ace"}},
      {"ss01,salt=2", {"e", "a", "ae", "bxd"}},
      {"salt=1", {"a"}},
  };
  std::vector<std::string> types;
  for (const auto& [features, texts] : runs) {
    std::vector<std::string> args = {exported, compiled, features};
    args.insert(args.end(), texts.begin(), texts.end());
    const TOracleResult compared = RunOracle("designer_qt/oracle/shape_compare.py", args);
    ASSERT_EQ(compared.Status, 0);
    std::vector<std::string> lines = compared.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ots-sanitize 0");
    lines.erase(lines.begin());
    types = {lines[lines.size() - 2], lines.back()};
    lines.resize(lines.size() - 2);
    EXPECT_TRUE(lines.empty()) << features << ": " << (lines.empty() ? "" : lines[0]);
  }
  EXPECT_EQ(types[0], types[1]);
  EXPECT_EQ(types[1], "GPOS1 GPOS2 GSUB1 GSUB2 GSUB3 GSUB4 GSUB6 GSUB8");
}

}  // namespace
}  // namespace vc::testing
