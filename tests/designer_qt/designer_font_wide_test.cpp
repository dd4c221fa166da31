// Table blocks of a feature file dropped on the designer: the code editor
// compiles it, and Apply in the designer writes the header, OS/2, name and
// STAT values, the metric values and a master for the new location it
// names as one undo step; undo gives back the font as it was, redo the
// step again. Checked on the exported fonts with fontTools.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <fstream>
#include <stdexcept>
#include <string>

#include "designer/qt/code_editor_frm.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc::testing {
namespace {

// A weight axis from 400 to 900 whose only master is the default; 700 is a
// new location, wdth an axis of the style attributes only.
const char* const kTableBlocks = R"(languagesystem DFLT dflt;
table head { FontRevision 2.5; } head;
table OS/2 { FSType 8; Vendor "VCFT"; XHeight (500 wght=700u:540); TypoAscender 777; } OS/2;
table hhea { Ascender 810; } hhea;
table name { nameid 9 "Ann Designer"; nameid 11 "https://example.org/"; } name;
table STAT {
 ElidedFallbackName { name "Regular"; };
 DesignAxis wght 0 { name "Weight"; };
 DesignAxis wdth 1 { name "Width"; };
 AxisValue { location wght 400; name "Regular"; flag ElidableAxisValueName; };
 AxisValue { location wght 700; name "Bold"; };
} STAT;
feature kern { pos a b -40; } kern;
)";

const std::string& VariableFixture() {
  static const std::string path = [] {
    static TTempFolder folder("vc-designer-font-wide");
    const std::string file = folder.Path() + "/variable.ttf";
    if (RunOracle("featurelang/oracle/fea_features.py",
                  {"varfont", std::string(VC_TEST_DATA_DIR) + "/featurelang/glyphset.ttf", file})
            .Status != 0)
      throw std::runtime_error("the fixture font was not built");
    return file;
  }();
  return path;
}

// What the table blocks can set in aFont, one field a line, and the
// sxHeight at wght 700.
std::string Fields(const std::string& aFont) {
  const TOracleResult dump = RunOracle("featurelang/oracle/fea_tables.py", {"dump", aFont});
  EXPECT_EQ(dump.Status, 0) << dump.Output;
  std::string at700;
  for (const std::string& line : RunOracle("featurelang/oracle/fea_tables.py", {"metrics", aFont, "ab", "wght=700"}).Lines())
    if (line.find(" OS/2 sxHeight ") != std::string::npos) at700 = line;
  return dump.Output + at700 + "\n";
}

class DesignerFontWide : public ::testing::Test {
protected:
  void SetUp() override {
    InstallQtMainThreadSynchronizer();
    InstallOpenTypeDesignerForm(nullptr, Settings);
    Settings.WarnBeforeCloseOpenTypeDesigner = false;
    Doc = LoadDocument(VariableFixture());
    std::ofstream(Out.Path() + "/blocks.fea") << kTableBlocks;
  }
  void TearDown() override {
    DocumentForms().OpenTypeDesignerForm = nullptr;
    UninstallQtMainThreadSynchronizer();
  }

  // The feature file dropped on aForm, compiled with OK in the editor that
  // opens for it.
  void DropAndCompile(TOpenTypeDesignerForm& aForm) {
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(Out.Path() + "/blocks.fea"));
    EXPECT_TRUE(AnswerCodeEditor([&] { ASSERT_TRUE(DropUrl(aForm, file)); },
                                 [](TCodeEditorForm& aEditor) {
                                   EXPECT_EQ(aEditor.CompilerType(), TOpenTypeCompilerType::dcFEA);
                                   QTest::mouseClick(aEditor.btnOK, Qt::LeftButton);
                                   EXPECT_FALSE(aEditor.isVisible());
                                 }));
  }

  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
  TTempFolder Out{"vc-designer-font-wide-out"};
};

TEST_F(DesignerFontWide, TableBlocksAreOneStepThatUndoGivesBack) {
  TFontContainer& font = Doc->FontContainer();
  const int32_t masters = font.FontMasters().Count();
  const int32_t axes = font.VariationAxes().Count();
  ASSERT_EQ(masters, 1);
  const std::string before = Fields(ExportDocument(*Doc, Out, "before.ttf"));
  {
    TScriptedMessages answers;
    OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
      DropAndCompile(f);
      EXPECT_FALSE(f.PendingFontChanges().Empty());
      // Nothing reaches the font before Apply.
      EXPECT_EQ(font.FontMasters().Count(), masters);
      QTest::mouseClick(f.btnApply, Qt::LeftButton);
      EXPECT_TRUE(f.PendingFontChanges().Empty());
      QTest::mouseClick(f.btnOK, Qt::LeftButton);
    });
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0], "The changes have been applied.");
  }
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(Doc->UndoRedoRepeat().GetCurrentUndoName(), "OpenType Designer Changes");
  EXPECT_EQ(font.FontMasters().Count(), masters + 1);
  EXPECT_EQ(font.VariationAxes().Count(), axes + 1);
  const std::string after = Fields(ExportDocument(*Doc, Out, "after.ttf"));
  for (const char* line : {"head fontRevision 00028000\n", "OS/2 fsType 8\n", "OS/2 achVendID 'VCFT'\n",
                           "OS/2 sTypoAscender 777\n", "hhea ascent 810\n", "OS/2 sxHeight 500\n",
                           "name 9 3 1 0x409 Ann Designer\n", "name 11 3 1 0x409 https://example.org/\n",
                           "axis wght 0 Weight\n", "axis wdth 1 Width\n", "value 1 2 wght=400 Regular\n",
                           "value 1 0 wght=700 Bold\n", "elided Regular\n", "wght=700 OS/2 sxHeight 540\n"})
    EXPECT_NE(after.find(line), std::string::npos) << line << "in\n" << after;

  // Undo and redo, twice over: each replay writes the record of the next.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Doc->PerformUndo(1);
    EXPECT_EQ(font.FontMasters().Count(), masters);
    EXPECT_EQ(font.VariationAxes().Count(), axes);
    EXPECT_EQ(Fields(ExportDocument(*Doc, Out, "undone.ttf")), before);
    Doc->PerformRedo(1);
    EXPECT_EQ(font.FontMasters().Count(), masters + 1);
    EXPECT_EQ(font.VariationAxes().Count(), axes + 1);
    EXPECT_EQ(Fields(ExportDocument(*Doc, Out, "redone.ttf")), after);
  }
}

}  // namespace
}  // namespace vc::testing
