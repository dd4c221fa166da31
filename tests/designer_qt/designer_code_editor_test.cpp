// The code editor opened from the designer on one lookup, as a user does
// it: the tree's "Open in Code Editor", the text edited, OK or Cancel. The
// compiled lookup takes the old one's place; what an editor's compile would
// write into the font waits in the window's pending list until Apply or OK
// put it into the designer's one undo step. Checked on a small fixture
// built by feaLib, exported and shaped by HarfBuzz.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "designer/qt/code_editor_frm.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer/qt/page_pair.h"
#include "views/qt/preview_paint_box.h"
#include "designer_qt/designer_qt_test_support.h"
#include "dialogs/qt/wide_warning_frm.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

const char* const kGlyphs = "A=41 V=56 I=49";
const char* const kFeatures = R"(
languagesystem DFLT dflt; languagesystem latn dflt;
lookup PairAV { pos A V -80; pos V A -70; } PairAV;
feature kern { lookup PairAV; } kern;
)";

const std::string& Fixture() {
  static const std::string path = [] {
    static TTempFolder folder("vc-designer-code-editor");
    const std::string file = folder.Path() + "/fixture.ttf";
    if (RunOracle("layout/oracle/fea_fixture.py", {file, kGlyphs, kFeatures}).Status != 0)
      throw std::runtime_error("the fixture font was not built");
    return file;
  }();
  return path;
}

// The first glyph's advance in HarfBuzz's shaping of aText in aFont.
int FirstAdvance(const std::string& aFont, const char* aText) {
  const TOracleResult shaped = RunOracle("layout/oracle/shape_oracle.py", {aFont, "Latn", "ltr", "", "", aText});
  EXPECT_EQ(shaped.Status, 0);
  const std::vector<std::string> lines = shaped.Lines();
  if (lines.empty()) return -1;
  return std::stoi(lines[0].substr(lines[0].rfind(' ') + 1));
}

// The real editor in the slot again when a test ends, however it ends.
struct TSlotRestorer {
  ~TSlotRestorer() { CodeEditorSlot() = ExecuteCodeEditor; }
};

class DesignerCodeEditor : public ::testing::Test {
protected:
  void SetUp() override {
    // The compiler's messages reach the editor through synchronised calls.
    InstallQtMainThreadSynchronizer();
    InstallOpenTypeDesignerForm(nullptr, Settings);
    // Lookups open as text in the own layout-feature language.
    Settings.OpenTypeCompilerType = static_cast<int>(TOpenTypeCompilerType::dcOTLFD);
    Doc = std::make_unique<TTrueTypeFontManager>();
    TOpenTypeImporter importer(&Doc->FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(Fixture());
    Doc->Project().SetState(TVLProjectState::psProjectFromFont);
    Doc->Project().SetFileName(Fixture());
  }
  void TearDown() override {
    DocumentForms().OpenTypeDesignerForm = nullptr;
    UninstallQtMainThreadSynchronizer();
  }

  TAbstractFeatureSetLookup* PairLookup(TOpenTypeDesignerForm& aForm) {
    for (TAbstractFeatureSetLookup* l : aForm.FeatureSet().Lookups())
      if (l->GetLookupKind() == lkGPOSPairAdjustment) return l;
    ADD_FAILURE() << "no pair lookup";
    return nullptr;
  }

  // Opens aLookup with the tree's "Open in Code Editor" and runs aDrive in
  // the editor's modal loop; aDrive closes it.
  static void OpenInCodeEditor(TOpenTypeDesignerForm& aForm, TAbstractFeatureSetLookup* aLookup,
                               const std::function<void(TCodeEditorForm&)>& aDrive) {
    aForm.FeaturesFrame().Tree().SetActiveLookupInLookupsCategory(aLookup);
    ASSERT_EQ(aForm.ActiveLookup(), aLookup);
    ASSERT_TRUE(aForm.FeaturesFrame().acCodeEditor->isEnabled());
    DriveModal(
        [&](QWidget& aModal) {
          auto* editor = qobject_cast<TCodeEditorForm*>(&aModal);
          ASSERT_TRUE(editor) << aModal.objectName().toStdString();
          aDrive(*editor);
          if (editor->isVisible()) editor->done(QDialog::Rejected);
        },
        [&] { aForm.FeaturesFrame().acCodeEditor->trigger(); });
  }

  // Replaces the first aOld of the editor's text by typing aNew over it.
  static void TypeOver(TCodeEditorForm& aEditor, const QString& aOld, const QString& aNew) {
    QsciScintilla& memo = *aEditor.mmoSource;
    for (int line = 0; line < memo.lines(); ++line) {
      const int index = static_cast<int>(memo.text(line).indexOf(aOld));
      if (index < 0) continue;
      memo.setFocus();
      memo.setSelection(line, index, line, index + static_cast<int>(aOld.size()));
      QTest::keyClicks(&memo, aNew);
      return;
    }
    ADD_FAILURE() << "not in the text: " << aOld.toStdString();
  }

  std::string Export() {
    const std::string file = Out.Path() + "/exported.ttf";
    TCustomTTFExportOptions options;
    options.ExcludeUnusedGlyphs = false;
    TOpenTypeExporter exporter(Doc->FontContainer(), options, nullptr);
    exporter.ExportToFile(file);
    return file;
  }

  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
  TTempFolder Out{"vc-designer-code-editor-out"};
};

// OK in the editor: the compiled lookup replaces the old one in the tree
// and the page; the designer's OK applies it, and HarfBuzz kerns the
// export by the typed value.
TEST_F(DesignerCodeEditor, EditedLookupReplacesTheOldOneAndReachesTheExport) {
  const int before = FirstAdvance(Fixture(), "AV");
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    TAbstractFeatureSetLookup* pair = PairLookup(f);
    ASSERT_TRUE(pair);
    const int32_t index = f.FeatureSet().Lookups().IndexOf(pair);
    const int32_t count = f.FeatureSet().Lookups().Count();
    OpenInCodeEditor(f, pair, [&](TCodeEditorForm& e) {
      EXPECT_EQ(e.ActiveLookup(), pair);
      EXPECT_EQ(e.CompilerType(), TOpenTypeCompilerType::dcOTLFD);
      TypeOver(e, "-80", "-150");
      EXPECT_TRUE(e.mmoSource->isModified());
      testing::SavePicture(e, "designer_code_editor.png");
      QTest::mouseClick(e.btnOK, Qt::LeftButton);
      EXPECT_FALSE(e.isVisible()) << e.lbOutput->count();
    });
    TAbstractFeatureSetLookup* built = f.ActiveLookup();
    ASSERT_TRUE(built);
    EXPECT_NE(built, pair);
    EXPECT_FALSE(f.FeatureSet().Lookups().Contains(pair));
    EXPECT_EQ(f.FeatureSet().Lookups().IndexOf(built), index);
    EXPECT_EQ(f.FeatureSet().Lookups().Count(), count);
    EXPECT_EQ(f.FeaturesFrame().Tree().GetActiveLookup(), built);
    EXPECT_EQ(f.pcEditor->currentIndex(), lpPair);
    EXPECT_EQ(f.PairPage().seKerning->value(), -150);
    EXPECT_TRUE(f.PendingFontChanges().Empty());
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(FirstAdvance(Export(), "AV"), before - 70);
  EXPECT_EQ(FirstAdvance(Export(), "VA"), FirstAdvance(Fixture(), "VA"));
}

// Cancel in the editor, also after a compile, leaves lookup, tree and set
// as they were.
TEST_F(DesignerCodeEditor, CancelLeavesEverythingAsItWas) {
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    TAbstractFeatureSetLookup* pair = PairLookup(f);
    ASSERT_TRUE(pair);
    const int32_t count = f.FeatureSet().Lookups().Count();
    for (bool compiled : {false, true}) {
      SCOPED_TRACE(compiled ? "compiled first" : "edited only");
      OpenInCodeEditor(f, pair, [&](TCodeEditorForm& e) {
        TypeOver(e, "-80", "-150");
        if (compiled) {
          e.acCodeCompile->trigger();
          EXPECT_EQ(f.FeatureSet().Lookups().Count(), count + 1);
        }
        QTest::mouseClick(e.btnCancel, Qt::LeftButton);
      });
      EXPECT_EQ(f.ActiveLookup(), pair);
      EXPECT_EQ(f.FeatureSet().Lookups().Count(), count);
      EXPECT_TRUE(f.FeatureSet().Lookups().Contains(pair));
      EXPECT_EQ(f.PairPage().seKerning->value(), -80);
      EXPECT_FALSE(Doc->OpenTypeDesignerChanges(f.FeatureSet()));
    }
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(Doc->UndoRedoRepeat().UndoCount(), 0);
}

// What an accepted editor result would write into the font waits for
// Apply or OK and goes into their one step; Cancel drops it.
TEST_F(DesignerCodeEditor, PendingFontChangesJoinTheDesignersStep) {
  TSlotRestorer restore;
  TGlyphContainer* glyphA = nullptr;
  ASSERT_TRUE(Doc->FontContainer().GlyphByName("A", glyphA));
  const TGlyphOpenTypeType typeBefore = glyphA->OTType();
  ASSERT_NE(typeBefore, TGlyphOpenTypeType::gotMark);
  // A scripted editor: the lookup cloned with a new value, and A made a mark.
  CodeEditorSlot() = [&](const TCodeEditorInput& aInput) {
    TCodeEditorOutput output;
    output.Lookup = aInput.FeatureSet.CloneLookup(aInput.Lookup);
    output.Lookup->SetName("Edited");
    output.FontChanges.SetGlyphType(glyphA, TGlyphOpenTypeType::gotMark);
    return output;
  };
  TOpenTypeFeatureSet original(&Doc->FontContainer());
  original.AssignVL14(Doc->FontContainer().FeatureSet());

  // Cancel: the pending change is dropped, after the close question.
  Settings.WarnBeforeCloseOpenTypeDesigner = false;
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    f.OpenLookupInCodeEditor(PairLookup(f), true);
    EXPECT_FALSE(f.PendingFontChanges().Empty());
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(glyphA->OTType(), typeBefore);
  EXPECT_EQ(Doc->UndoRedoRepeat().UndoCount(), 0);

  // OK: one step with the change and the edit; undo reverts both.
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    f.OpenLookupInCodeEditor(PairLookup(f), true);
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(Doc->UndoRedoRepeat().GetCurrentUndoName(), "OpenType Designer Changes");
  EXPECT_EQ(glyphA->OTType(), TGlyphOpenTypeType::gotMark);
  EXPECT_FALSE(Doc->FontContainer().FeatureSet().EqualContent(original));
  Doc->PerformUndo(1);
  EXPECT_EQ(glyphA->OTType(), typeBefore);
  EXPECT_TRUE(Doc->FontContainer().FeatureSet().EqualContent(original));
  Doc->PerformRedo(1);
  EXPECT_EQ(glyphA->OTType(), TGlyphOpenTypeType::gotMark);
  Doc->PerformUndo(1);

  // Apply takes the pending list along and empties it; a second Apply
  // finds nothing; Cancel then asks nothing and keeps what Apply did.
  Settings.WarnBeforeCloseOpenTypeDesigner = true;
  {
    TScriptedMessages answers;
    OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
      f.OpenLookupInCodeEditor(PairLookup(f), true);
      QTest::mouseClick(f.btnApply, Qt::LeftButton);
      EXPECT_TRUE(f.PendingFontChanges().Empty());
      QTest::mouseClick(f.btnApply, Qt::LeftButton);
      QTest::mouseClick(f.btnCancel, Qt::LeftButton);
      EXPECT_FALSE(f.isVisible());
    });
    ASSERT_EQ(answers.Messages.size(), 2u);
    EXPECT_EQ(answers.Messages[0], "The changes have been applied.");
    EXPECT_EQ(answers.Messages[1], "No changes have been found.");
  }
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(glyphA->OTType(), TGlyphOpenTypeType::gotMark);
  Doc->PerformUndo(1);

  // A change alone (the lookup compiled as it was) is an edit: closing
  // asks and No keeps the window; OK records a step for it.
  CodeEditorSlot() = [&](const TCodeEditorInput& aInput) {
    TCodeEditorOutput output;
    output.Lookup = aInput.FeatureSet.CloneLookup(aInput.Lookup);
    output.Lookup->SetName(aInput.Lookup->Name());
    output.FontChanges.SetGlyphType(glyphA, TGlyphOpenTypeType::gotMark);
    return output;
  };
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    f.OpenLookupInCodeEditor(PairLookup(f), true);
    EXPECT_FALSE(Doc->OpenTypeDesignerChanges(f.FeatureSet()));
    DriveModal(
        [](QWidget& aModal) {
          auto* warning = dynamic_cast<TWideWarningForm*>(&aModal);
          ASSERT_TRUE(warning) << aModal.objectName().toStdString();
          QTest::mouseClick(warning->btnNo, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(f.btnCancel, Qt::LeftButton); });
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(glyphA->OTType(), TGlyphOpenTypeType::gotMark);
  EXPECT_TRUE(Doc->FontContainer().FeatureSet().EqualContent(original));
}

// A VOLT project dropped on the window opens in the code editor after the
// drop; OK replaces the copy and its glyph types wait for the designer's
// OK. Drops of other than local files are refused.
TEST_F(DesignerCodeEditor, DroppedVoltProjectReplacesTheCopyWithItsGlyphTypes) {
  const std::string file = Out.Path() + "/types.vtp";
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fputs("DEF_GLYPH \"A\" ID 1 UNICODE 65 TYPE MARK END_GLYPH\n"
               "DEF_SCRIPT NAME \"Latin\" TAG \"latn\" END_SCRIPT\nEND\n",
               out);
    std::fclose(out);
  }
  TGlyphContainer* glyphA = nullptr;
  ASSERT_TRUE(Doc->FontContainer().GlyphByName("A", glyphA));
  const TGlyphOpenTypeType typeBefore = glyphA->OTType();
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    EXPECT_FALSE(DropUrl(f, QUrl("https://example.org/types.vtp")));
    EXPECT_TRUE(f.FileToBeOpened.empty());
    // The editor opens from the timer: answer it once it is the modal window.
    EXPECT_TRUE(AnswerCodeEditor(
        [&] {
          ASSERT_TRUE(DropUrl(f, QUrl::fromLocalFile(QString::fromStdString(file))));
          EXPECT_EQ(f.FileToBeOpened, file);
          EXPECT_TRUE(f.tmrOpenFiles->isActive());
        },
        [](TCodeEditorForm& aEditor) {
          EXPECT_EQ(aEditor.CompilerType(), TOpenTypeCompilerType::dcVOLT);
          QTest::mouseClick(aEditor.btnOK, Qt::LeftButton);
          EXPECT_FALSE(aEditor.isVisible());
        }));
    EXPECT_TRUE(f.FileToBeOpened.empty());
    EXPECT_EQ(f.FeatureSet().Lookups().Count(), 0);
    EXPECT_FALSE(f.ActiveLookup());
    EXPECT_EQ(f.PendingFontChanges().PendingGlyphType(glyphA), TGlyphOpenTypeType::gotMark);
    EXPECT_EQ(glyphA->OTType(), typeBefore);
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(glyphA->OTType(), TGlyphOpenTypeType::gotMark);
  EXPECT_EQ(Doc->FontContainer().FeatureSet().Lookups().Count(), 0);
  Doc->PerformUndo(1);
  EXPECT_EQ(glyphA->OTType(), typeBefore);
  EXPECT_EQ(Doc->FontContainer().FeatureSet().Lookups().Count(), 1);
}

// Clicking a kerned glyph in the preview selects the pair lookup, its pair
// and both glyphs on the pair page.
TEST_F(DesignerCodeEditor, PreviewClickPointsThePairPageAtThePair) {
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    TOpenTypeDesignerPreview& p = f.Preview();
    p.cbFeatures->setCurrentIndex(TOpenTypeDesignerPreview::fcDefault);
    emit p.cbFeatures->activated(TOpenTypeDesignerPreview::fcDefault);
    p.edPreviewText->setEditText("IVA");
    ASSERT_EQ(p.edPreviewOutput->text().toStdString(), "/I/V/A");
    f.LookupChanged(nullptr, nullptr);
    // The V's body, from the shaped run.
    ASSERT_EQ(p.GlyphRunComplete().Count(), 1);
    TScriptSegment& segment = *p.GlyphRunComplete().Items(0);
    ASSERT_EQ(segment.Count(), 3);
    const TRect box = segment.Items(1)->SelectedRect();
    QTest::mouseClick(p.pbPreview, Qt::LeftButton, {}, QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
    TAbstractFeatureSetLookup* pair = PairLookup(f);
    ASSERT_EQ(f.ActiveLookup(), pair);
    EXPECT_EQ(f.pcEditor->currentIndex(), lpPair);
    TActiveGPOSPairData& state = dynamic_cast<TActiveGPOSPairData&>(*f.CurrentPageState());
    ASSERT_TRUE(state.Pair());
    ASSERT_TRUE(state.GlyphFirst() && state.GlyphSecond());
    EXPECT_EQ(state.GlyphFirst()->Name(), "V");
    EXPECT_EQ(state.GlyphSecond()->Name(), "A");
    EXPECT_EQ(f.PairPage().seKerning->value(), -70);
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
}

// Opened to kern automatically, the window opens the kern wizard over
// itself once it shows; Cancel of the wizard changes nothing.
TEST_F(DesignerCodeEditor, DelayedStartOpensTheKernWizard) {
  TScriptedMessages messages;
  bool shownFirst = false;
  std::string wizard;
  QTimer watch;
  watch.setInterval(5);
  int ticks = 0;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ++ticks;
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog || !dialog->isVisible()) return;
    if (auto* form = qobject_cast<TOpenTypeDesignerForm*>(dialog)) {
      // Closed once the wizard was over it (or after 5 seconds without one).
      if (!wizard.empty() || ticks > 1000) form->done(QDialog::Rejected);
      return;
    }
    wizard = dialog->windowTitle().toStdString();
    shownFirst = dialog->parentWidget() && dialog->parentWidget()->isVisible();
    dialog->reject();
  });
  watch.start();
  Doc->ShowAutoKern();
  watch.stop();
  EXPECT_TRUE(shownFirst);
  EXPECT_EQ(wizard, "Automatic Kerning Wizard");
  EXPECT_TRUE(messages.Messages.empty());
}

}  // namespace
}  // namespace vc::testing
