// The designer's import, export and whole-set code editor, driven as a
// user drives them over DejaVu Sans: the buttons, the file dialogs and the
// code editor's OK. Exports are read back by fontTools' VOLT parser and
// compiled by feaLib.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "designer/qt/code_editor_frm.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "featurelang/support/model_bytes.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_featureset_lookups.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc::testing {
namespace {

constexpr const char* kOverwrite =
    "This will overwrite all your existing scripts, languages, features, lookups, anchors, and classes. Do you want "
    "to continue? ";

// A dialog handler: true when it took aModal (it closes it), false to wait
// for the next modal window.
using TModalHandler = std::function<bool(QWidget&)>;

// Runs aOpen and hands each new modal window it shows to the next handler,
// in order; fails when some handler got no window.
void DriveModals(std::vector<TModalHandler> aHandlers, const std::function<void()>& aOpen) {
  size_t next = 0;
  QPointer<QWidget> base = QApplication::activeModalWidget();
  QPointer<QWidget> last;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == base || modal == last || next >= aHandlers.size()) return;
    if (aHandlers[next](*modal)) {
      last = modal;
      ++next;
    }
  });
  poll.start();
  aOpen();
  poll.stop();
  EXPECT_EQ(next, aHandlers.size()) << "dialogs answered";
}

// The file dialog named aName: checks its title, picks aFile and accepts.
TModalHandler PickFile(const char* aName, const char* aTitle, std::string aFile) {
  return [=](QWidget& aModal) {
    auto* dialog = qobject_cast<QFileDialog*>(&aModal);
    if (!dialog) return false;
    EXPECT_EQ(dialog->objectName().toStdString(), aName);
    EXPECT_EQ(dialog->windowTitle().toStdString(), aTitle);
    dialog->selectFile(QString::fromStdString(aFile));
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
  };
}

// The code editor: aDrive runs on it, then it is cancelled if still open.
TModalHandler InEditor(std::function<void(TCodeEditorForm&)> aDrive) {
  return [=](QWidget& aModal) {
    auto* editor = qobject_cast<TCodeEditorForm*>(&aModal);
    if (!editor) return false;
    aDrive(*editor);
    if (editor->isVisible()) editor->done(QDialog::Rejected);
    return true;
  };
}

void PressOK(TCodeEditorForm& aEditor) {
  QTest::mouseClick(aEditor.btnOK, Qt::LeftButton);
  EXPECT_FALSE(aEditor.isVisible()) << "the editor stayed open";
}

std::string ReadBytes(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteText(const std::string& aFile, const std::string& aText) {
  std::ofstream(aFile, std::ios::binary) << aText;
}

bool HasLookup(TOpenTypeFeatureSet& aSet, const std::string& aName) {
  for (TAbstractFeatureSetLookup* l : aSet.Lookups())
    if (l->Name() == aName) return true;
  return false;
}

class DesignerIO : public ::testing::Test {
protected:
  void SetUp() override {
    InstallQtMainThreadSynchronizer();
    InstallOpenTypeDesignerForm(nullptr, Settings);
    Doc = LoadDocument(kDejaVuSans);
  }
  void TearDown() override {
    DocumentForms().OpenTypeDesignerForm = nullptr;
    UninstallQtMainThreadSynchronizer();
  }

  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
  TTempFolder Out{"vc-designer-io"};
};

// Import into a filled copy asks first, and No keeps it; into an empty
// copy it asks nothing, the file's features replace the copy on the
// editor's OK, the folder is kept and the export proposes the file's name.
// A file that does not compile changes nothing.
TEST_F(DesignerIO, ImportAsksOverAFilledCopyAndReplacesItOnOK) {
  const std::string good = Out.Path() + "/imported.fea";
  WriteText(good,
            "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
            "lookup ImportedPair { pos A V -80; } ImportedPair;\n"
            "feature kern { lookup ImportedPair; } kern;\n");
  const std::string bad = Out.Path() + "/unclosed.fea";
  WriteText(bad, "languagesystem DFLT dflt;\nfeature kern {\n  pos A V -80;\n");
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    ASSERT_TRUE(f.btnImport->isEnabled());
    const std::vector<uint8_t> before = test::SetBytes(f.FeatureSet());
    {
      TScriptedMessages messages({mrNo});
      QTest::mouseClick(f.btnImport, Qt::LeftButton);
      EXPECT_EQ(messages.Messages, std::vector<std::string>{kOverwrite});
    }
    EXPECT_EQ(test::SetBytes(f.FeatureSet()), before);

    // Clear everything, anchors too; then the import asks nothing.
    {
      TScriptedMessages messages({mrYes});
      QTest::mouseClick(f.btnClear, Qt::LeftButton);
    }
    ASSERT_EQ(f.FeatureSet().Lookups().Count(), 0);
    {
      TScriptedMessages messages;
      DriveModals({PickFile("odImportScript", "Import Script", good), InEditor(PressOK)},
                  [&] { QTest::mouseClick(f.btnImport, Qt::LeftButton); });
      EXPECT_TRUE(messages.Messages.empty());
    }
    ASSERT_EQ(f.FeatureSet().Lookups().Count(), 1);
    EXPECT_TRUE(HasLookup(f.FeatureSet(), "ImportedPair"));
    EXPECT_FALSE(f.ActiveLookup());
    EXPECT_EQ(Settings.OpenDialogInitialDirOpenTypeScripts, Out.Path());
    EXPECT_EQ(f.ExportFileName, "imported.fea");

    // The unclosed block: OK stays open with the error; Cancel keeps the copy.
    const std::vector<uint8_t> imported = test::SetBytes(f.FeatureSet());
    {
      TScriptedMessages messages({mrYes});
      DriveModals({PickFile("odImportScript", "Import Script", bad), InEditor([](TCodeEditorForm& aEditor) {
                     QTest::mouseClick(aEditor.btnOK, Qt::LeftButton);
                     EXPECT_TRUE(aEditor.isVisible());
                     bool located = false;
                     for (int row = 0; row < aEditor.lbOutput->count(); ++row)
                       if (const TLineColItem* at = aEditor.LineColOf(row)) located = located || at->Line() > 0;
                     EXPECT_TRUE(located) << "no error with a position";
                   })},
                  [&] { QTest::mouseClick(f.btnImport, Qt::LeftButton); });
    }
    EXPECT_EQ(test::SetBytes(f.FeatureSet()), imported);
    // Cancelling the file dialog does nothing.
    {
      TScriptedMessages messages({mrYes});
      DriveModals({[](QWidget& aModal) {
                    auto* dialog = qobject_cast<QFileDialog*>(&aModal);
                    if (dialog) dialog->reject();
                    return dialog != nullptr;
                  }},
                  [&] { QTest::mouseClick(f.btnImport, Qt::LeftButton); });
    }
    EXPECT_EQ(test::SetBytes(f.FeatureSet()), imported);
  });
}

// "Co&de Editor..." shows the whole copy in the own language; OK without
// edits leaves it as it was (the result replaces the copy, it is not added
// to it): the same lookups in the same order with the same rules, the
// same features, anchors and anchor classes. (The text carries only the
// classes the lookups use, so unused ones do not come back.)
TEST_F(DesignerIO, CodeEditorOverTheCopyAndOKWithoutEditsKeepsIt) {
  Settings.OpenTypeCompilerType = static_cast<int>(TOpenTypeCompilerType::dcOTLFD);
  const auto lookupRows = [](TOpenTypeFeatureSet& aSet) {
    std::vector<std::string> rows;
    for (TAbstractFeatureSetLookup* l : aSet.Lookups())
      rows.push_back(l->Name() + " " + std::to_string(l->ItemCount()) + " " + std::to_string(l->SubTables().Count()));
    return rows;
  };
  // The declared classes (not the one-glyph ones) with their glyphs.
  const auto classRows = [](TOpenTypeFeatureSet& aSet) {
    std::vector<std::string> rows;
    for (const TGlyphClass* glyphClass : aSet.GlyphClasses()) {
      if (glyphClass->IsSingleClass()) continue;
      std::string row = glyphClass->Name() + ":";
      for (int32_t g = 0; g < glyphClass->Glyphs().Count(); ++g) row += " " + glyphClass->Glyphs()[g]->Name();
      rows.push_back(row);
    }
    return rows;
  };
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    ASSERT_TRUE(f.btnCodeEditor->isEnabled());
    TOpenTypeFeatureSet& font = Doc->FontContainer().FeatureSet();
    const std::vector<std::string> before = lookupRows(f.FeatureSet());
    const std::vector<std::string> classesBefore = classRows(f.FeatureSet());
    ASSERT_GT(classesBefore.size(), 100U);
    ASSERT_GT(before.size(), 10U);
    DriveModals({InEditor([&](TCodeEditorForm& aEditor) {
                  EXPECT_EQ(aEditor.CompilerType(), TOpenTypeCompilerType::dcOTLFD);
                  EXPECT_FALSE(aEditor.mmoSource->text().isEmpty());
                  PressOK(aEditor);
                })},
                [&] { QTest::mouseClick(f.btnCodeEditor, Qt::LeftButton); });
    TOpenTypeFeatureSet& copy = f.FeatureSet();
    EXPECT_EQ(lookupRows(copy), before);
    EXPECT_EQ(classRows(copy), classesBefore);
    EXPECT_EQ(copy.Features().Count(), font.Features().Count());
    EXPECT_EQ(copy.Anchors().Count(), font.Anchors().Count());
    EXPECT_EQ(copy.AnchorClasses().Count(), font.AnchorClasses().Count());
    EXPECT_FALSE(f.ActiveLookup());
  });
}

// Export by extension: .VTP is VOLT in ASCII, .otlfd the own language
// with a byte-order mark, anything else a feature file; every line ends
// with CR LF. VOLT's parser reads the project and feaLib compiles the
// feature file into DejaVu Sans.
TEST_F(DesignerIO, ExportWritesTheLanguageOfTheExtension) {
  struct TCase {
    const char* Name;
    bool ByteOrderMark;
    const char* FirstWord;  // the text's first word, after the mark
  };
  const TCase cases[] = {{"features.VTP", false, "DEF_GLYPH"},
                         {"features.otlfd", true, ""},
                         {"features.txt", false, ""}};
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    ASSERT_TRUE(f.btnExport->isEnabled());
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      const std::string file = Out.Path() + "/" + c.Name;
      TScriptedMessages messages({mrYes});
      DriveModals({PickFile("sdExportScript", "Export Script", file)},
                  [&] { QTest::mouseClick(f.btnExport, Qt::LeftButton); });
      for (const std::string& m : messages.Messages)
        EXPECT_EQ(m.rfind("This format cannot hold everything in the features:\n", 0), 0U) << m;
      const std::string bytes = ReadBytes(file);
      ASSERT_GT(bytes.size(), 100U);
      EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0) == 0, c.ByteOrderMark);
      const std::string text = c.ByteOrderMark ? bytes.substr(3) : bytes;
      if (*c.FirstWord) {
        EXPECT_EQ(text.rfind(c.FirstWord, 0), 0U) << text.substr(0, 40);
      }
      // CR LF after every line, the last one included, and nowhere a bare CR or LF.
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
      EXPECT_NE(text.substr(text.size() - 4), "\r\n\r\n");
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
          ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
        if (text[i] == '\r') {
          ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
        }
      }
      if (std::string(c.Name).ends_with(".VTP")) {
        for (const char ch : text) ASSERT_LT(static_cast<unsigned char>(ch), 0x80U);
        const TOracleResult parsed = RunOracle("designer_qt/oracle/volt_parse.py", {file});
        EXPECT_EQ(parsed.Status, 0) << parsed.Output;
      } else if (std::string(c.Name).ends_with(".txt")) {
        // Over the glyphs as the program names them.
        std::string names;
        for (int32_t i = 0; i < Doc->FontContainer().Count(); ++i) names += Doc->FontContainer().Items(i)->Name() + "\n";
        WriteText(Out.Path() + "/glyphs.txt", names);
        const TOracleResult compiled =
            RunOracle("designer_qt/oracle/fea_compile.py", {Out.Path() + "/glyphs.txt", file});
        ASSERT_EQ(compiled.Status, 0) << compiled.Output;
        // DejaVu's lookups come back.
        const std::vector<std::string> counts = compiled.Lines();
        ASSERT_EQ(counts.size(), 2U);
        EXPECT_NE(counts[0], "GSUB 0");
        EXPECT_NE(counts[1], "GPOS 0");
      }
      EXPECT_EQ(Settings.OpenDialogInitialDirOpenTypeScripts, Out.Path());
      EXPECT_EQ(f.ExportFileName, c.Name);
    }
  });
}

// A VOLT project refuses a character outside ASCII with the line it is on
// and writes nothing, an earlier file staying as it was; declining the
// loss report writes nothing either.
TEST_F(DesignerIO, ExportRefusalsWriteNothing) {
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    const std::string file = Out.Path() + "/refused.vtp";
    WriteText(file, "earlier");
    TAbstractFeatureSetLookup* lookup = f.FeatureSet().Lookups()[0];
    lookup->SetName("Kern\xc3\xa9");
    {
      TScriptedMessages messages({mrYes, mrYes});
      EXPECT_FALSE(f.ExportToFile(file));
      ASSERT_FALSE(messages.Messages.empty());
      const std::string& refusal = messages.Messages.back();
      EXPECT_EQ(refusal.rfind("Line ", 0), 0U) << refusal;
      EXPECT_NE(refusal.find(" holds characters that a VOLT project file (ASCII) cannot hold."), std::string::npos);
      const int line = std::stoi(refusal.substr(5));
      // The line named holds the name.
      lookup->SetName("KernX");
      ASSERT_TRUE(f.ExportToFile(file));
      std::istringstream lines(ReadBytes(file));
      std::string at;
      for (int i = 0; i < line && std::getline(lines, at);) ++i;
      EXPECT_NE(at.find("KernX"), std::string::npos) << at;
      lookup->SetName("Kern\xc3\xa9");
      WriteText(file, "earlier");
    }
    EXPECT_EQ(ReadBytes(file), "earlier");
    // VOLT cannot say "ignore ligatures": the report asks, one line per
    // entry; No writes nothing, Yes writes.
    lookup->SetName("KernX");
    lookup->SetFlags(lookup->Flags() | lfIgnoreLigatures);
    {
      TScriptedMessages messages({mrNo});
      EXPECT_FALSE(f.ExportToFile(file));
      ASSERT_EQ(messages.Messages.size(), 1U);
      const std::string& question = messages.Messages[0];
      EXPECT_EQ(question.rfind("This format cannot hold everything in the features:\n", 0), 0U) << question;
      EXPECT_NE(question.find("\nKernX: "), std::string::npos) << question;
      EXPECT_EQ(question.substr(question.size() - 15), "\nExport anyway?");
    }
    EXPECT_EQ(ReadBytes(file), "earlier");
    {
      TScriptedMessages messages({mrYes});
      EXPECT_TRUE(f.ExportToFile(file));
    }
    EXPECT_NE(ReadBytes(file), "earlier");
  });
}

// The toolbar's "&Code Editor" is enabled exactly with an active lookup
// that has a subtable.
TEST_F(DesignerIO, ToolbarCodeEditorFollowsTheActiveLookup) {
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    TScriptedMessages messages({mrYes});
    f.FeaturesFrame().Tree().SelectFirstLookup();
    ASSERT_TRUE(f.ActiveLookup());
    EXPECT_TRUE(f.acCodeEditor->isEnabled());
    QTest::mouseClick(f.btnClear, Qt::LeftButton);
    EXPECT_FALSE(f.ActiveLookup());
    EXPECT_FALSE(f.acCodeEditor->isEnabled());
  });
}

}  // namespace
}  // namespace vc::testing
