/*
 * Drives the feature code editor window through its widgets, actions and a few direct calls, and
 * checks the text, caret, output list, settings and compiled lookups or feature sets that come
 * out. The fixture imports one font, keeps a working feature set taken from it, and opens editors
 * on the whole set, on a single lookup or on an imported file. An editor needs its lookup and file
 * name before Initialize, and its results are read after Compile or after a click on OK. Message
 * boxes are answered by scripted replies and modal dialogs by callbacks, so no test waits for a
 * person. Search state outlives a single editor, so it is reset before each test.
 */
#include "designer/qt/code_editor_frm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <Qsci/qsciscintilla.h>

#include <filesystem>
#include <fstream>

#include "designer/qt/feature_highlighter.h"
#include "designer/qt/dlg_replace_text.h"
#include "designer/qt/opentypedesigner_settings_frm.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/true_type_font_manager.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"
#include "runtime/application_settings.h"
#include "support/oracle.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

using testing::kDejaVuSans;
using testing::TScriptedMessages;

// Editors are locals of the test bodies, so they are destroyed before TearDown runs and before the
// members they work on go away.
class CodeEditor : public ::testing::Test {
protected:
  void SetUp() override {
    // The compiler's messages reach the window through synchronised calls.
    InstallQtMainThreadSynchronizer();
    // The order matters here: the font must be imported before its feature set can be taken over
    // into Working, and the reference counters are updated once the lookups are in place.
    Doc = std::make_unique<TTrueTypeFontManager>();
    TOpenTypeImporter importer(&Doc->FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
    TFontContainer& font = Doc->FontContainer();
    Working = std::make_unique<TOpenTypeFeatureSet>(&font);
    Working->AssignVL14(font.FeatureSet());
    Working->UpdateReferenceCounters();
    // Without this reset, a search made by an earlier test in the same process would leave Find
    // Next enabled, and SearchAndReplace expects it to start disabled.
    TCodeEditorForm::ResetSearchState();
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process reuse the name, which works because TearDown removes the folder each time.
    Folder = std::filesystem::temp_directory_path() / ("code_editor_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override {
    UninstallQtMainThreadSynchronizer();
    std::filesystem::remove_all(Folder);
  }

  // A null aSet means Working, a null aLookup means the whole set, and an empty aFile means no
  // import. The editor works on the fixture's Settings object itself, which is why tests can read
  // its changes there, even after the window is gone.
  std::unique_ptr<TCodeEditorForm> Open(TOpenTypeCompilerType aType, TOpenTypeFeatureSet* aSet = nullptr,
                                        TAbstractFeatureSetLookup* aLookup = nullptr,
                                        const std::string& aFile = {}) {
    // This is only the starting language; the extension of an imported file overrides it during
    // Initialize.
    Settings.OpenTypeCompilerType = static_cast<int>(aType);
    auto editor = std::make_unique<TCodeEditorForm>(nullptr, *Doc, aSet ? *aSet : *Working, Settings);
    editor->SetActiveLookup(aLookup);
    editor->SetFilename(aFile);
    EXPECT_TRUE(editor->Initialize());
    return editor;
  }
  // Binary mode keeps damaged and UTF-16 bytes exactly as given. The stream is a temporary that
  // closes at the end of its statement, so the file is complete before its path is returned.
  std::string Write(const std::string& aName, const std::string& aBytes) {
    const std::filesystem::path path = Folder / aName;
    std::ofstream(path, std::ios::binary) << aBytes;
    return path.string();
  }
  static std::string Text(const TCodeEditorForm& aEditor) { return aEditor.mmoSource->text().toStdString(); }
  static std::vector<std::string> Output(const TCodeEditorForm& aEditor) {
    std::vector<std::string> lines;
    for (int i = 0; i < aEditor.lbOutput->count(); ++i) lines.push_back(aEditor.lbOutput->item(i)->text().toStdString());
    return lines;
  }
  // Scintilla counts lines and columns from 0 and compiler messages count from 1, so both values
  // are raised by one to be comparable with the positions in the output list.
  static std::pair<int, int> Caret(const TCodeEditorForm& aEditor) {
    int line = 0, index = 0;
    aEditor.mmoSource->getCursorPosition(&line, &index);
    return {line + 1, index + 1};
  }

  TAppSettings Settings;
  // Declared before Working because members are destroyed in reverse order: the feature set has to
  // go before the font container it was built on.
  std::unique_ptr<TTrueTypeFontManager> Doc;
  std::unique_ptr<TOpenTypeFeatureSet> Working;
  std::filesystem::path Folder;
};

// The three modes and how the language is chosen.
TEST_F(CodeEditor, ModesFillTheText) {
  // A set without lookups still produces a script block, whereas a new lookup without content,
  // tested below, produces no text at all.
  TOpenTypeFeatureSet empty(&Doc->FontContainer());
  EXPECT_EQ(Text(*Open(TOpenTypeCompilerType::dcOTLFD, &empty)), "script latn {\n}\n");

  TFeatureSetLookupList& lookups = Working->Lookups();
  auto* fresh = new TGSUBSingleLookup(Working.get());
  lookups.Add(fresh);
  auto lookupEditor = Open(TOpenTypeCompilerType::dcOTLFD, nullptr, fresh);
  EXPECT_EQ(Text(*lookupEditor), "");
  lookupEditor.reset();
  auto single = Open(TOpenTypeCompilerType::dcOTLFD, nullptr, lookups[0]);
  EXPECT_NE(Text(*single).find("lookup SingleSubstitution1 {"), std::string::npos) << Text(*single);
  EXPECT_NE(Text(*single).find("sub exclamdown -> exclamdown.case;"), std::string::npos);
  // Filling the text must not count as an edit, otherwise a change of language would ask about
  // changes nobody made.
  EXPECT_FALSE(single->mmoSource->isModified());

  struct TCase {
    const char* File;
    TOpenTypeCompilerType Type;
    const char* Caption;
  };
  // The extensions vary in case to show that matching ignores it, and x.txt shows that an unknown
  // extension falls back to OTLFD.
  for (const TCase& c : {TCase{"x.FEA", TOpenTypeCompilerType::dcFEA, " - FEA"},
                         TCase{"x.otlfd", TOpenTypeCompilerType::dcOTLFD, " - OTLFD"},
                         TCase{"x.txt", TOpenTypeCompilerType::dcOTLFD, " - OTLFD"},
                         TCase{"x.Vtp", TOpenTypeCompilerType::dcVOLT, " - VOLT"}}) {
    const std::string path = Write(c.File, "# imported\n");
    // The starting language always differs from the expected one: FEA when VOLT is expected, VOLT
    // otherwise. A match can therefore only come from the file name.
    auto editor = Open(TOpenTypeCompilerType::dcVOLT == c.Type ? TOpenTypeCompilerType::dcFEA
                                                              : TOpenTypeCompilerType::dcVOLT,
                       nullptr, nullptr, path);
    EXPECT_EQ(editor->CompilerType(), c.Type) << c.File;
    EXPECT_EQ(Text(*editor), "# imported\n");
    EXPECT_EQ(editor->windowTitle().toStdString(), std::string("OpenType Layout Feature Code Editor") + c.Caption);
    // Child widgets report themselves as not visible until their window is shown, so without this
    // call the next check would pass whatever the editor did.
    editor->show();
    EXPECT_FALSE(editor->cbCompilerSyntax->isVisible()) << c.File;
    // The language used last is remembered when the window goes.
    editor.reset();
    EXPECT_EQ(Settings.OpenTypeCompilerType, static_cast<int>(c.Type));
  }
}

// Changing the language of an edited text asks first; No keeps box and text.
TEST_F(CodeEditor, LanguageChangeAsksForEditedText) {
  // A set without lookups keeps the texts short.
  TOpenTypeFeatureSet empty(&Doc->FontContainer());
  // Steps through the pairs 0 to 1, 1 to 2 and 2 to 0, so each language is left once with edited
  // text and once, on the way back, with unedited text.
  for (int from = 0; from < 3; ++from) {
    auto editor = Open(static_cast<TOpenTypeCompilerType>(from), &empty);
    const int to = (from + 1) % 3;
    // Inserting through the widget marks the text as modified, which is what triggers the
    // question.
    editor->mmoSource->insert(QStringLiteral("# edited\n"));
    const std::string edited = Text(*editor);
    {
      TScriptedMessages answers({mrNo});
      editor->cbCompilerSyntax->setCurrentIndex(to);
      // Exactly one message also shows that putting the box back to its old entry after No does
      // not ask a second time.
      ASSERT_EQ(answers.Messages.size(), 1u);
      EXPECT_NE(answers.Messages[0].find("Do you want to continue?"), std::string::npos);
    }
    EXPECT_EQ(editor->cbCompilerSyntax->currentIndex(), from);
    EXPECT_EQ(static_cast<int>(editor->CompilerType()), from);
    EXPECT_EQ(Text(*editor), edited);
    {
      TScriptedMessages answers({mrYes});
      editor->cbCompilerSyntax->setCurrentIndex(to);
      EXPECT_EQ(answers.Messages.size(), 1u);
    }
    EXPECT_EQ(static_cast<int>(editor->CompilerType()), to);
    // After Yes the text is written anew from the feature set, so the edit is gone and the new
    // text counts as unmodified.
    EXPECT_EQ(Text(*editor).find("# edited"), std::string::npos);
    // Unmodified now: no question.
    TScriptedMessages none;
    editor->cbCompilerSyntax->setCurrentIndex(from);
    EXPECT_TRUE(none.Messages.empty());
    EXPECT_EQ(static_cast<int>(editor->CompilerType()), from);
  }
}

// Messages with a position jump; the first error of a run moves the caret
// at once, warnings and lines without a position never do.
TEST_F(CodeEditor, CompilerMessagesJumpToTheirPlace) {
  auto editor = Open(TOpenTypeCompilerType::dcOTLFD);
  editor->acCodeIgnoreUnknownGlyphs->setChecked(true);
  editor->mmoSource->setText("class @x [a q1];\nclass @y [q2];\n  bogus;\n");
  editor->mmoSource->setCursorPosition(0, 0);
  // The name of the first lookup serves as a marker that failed compiles leave the working set
  // alone; an empty set gives an empty name.
  const std::string before = Working->Lookups().Count() ? Working->Lookups()[0]->Name() : "";
  EXPECT_FALSE(editor->Compile());
  // The warnings come from earlier lines, so a caret at 3, 3 shows that they were passed over in
  // favour of the error.
  EXPECT_EQ(Caret(*editor), std::make_pair(3, 3));
  int warning = -1, plain = -1;
  for (int row = 0; row < editor->lbOutput->count(); ++row) {
    const std::string line = editor->lbOutput->item(row)->text().toStdString();
    // Finding the text at position 0 with rfind is a test for a prefix, so the rest of the message
    // may vary.
    if (line.rfind("[Warning] (2: 11)", 0) == 0) warning = row;
    if (!editor->LineColOf(row)) plain = row;
  }
  ASSERT_GE(warning, 0) << ::testing::PrintToString(Output(*editor));
  ASSERT_GE(plain, 0);
  editor->show();
  // The clicks below aim at item rectangles in the viewport, which need a window that is really on
  // screen and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
  QListWidgetItem* item = editor->lbOutput->item(warning);
  editor->lbOutput->scrollToItem(item);
  QTest::mouseClick(editor->lbOutput->viewport(), Qt::LeftButton, {},
                    editor->lbOutput->visualItemRect(item).center());
  QTest::mouseDClick(editor->lbOutput->viewport(), Qt::LeftButton, {},
                     editor->lbOutput->visualItemRect(item).center());
  EXPECT_EQ(Caret(*editor), std::make_pair(2, 11));
  // The caret still stands where the double click put it, so a row without a position must leave
  // it at 2, 11.
  editor->JumpToOutputLine(plain);
  EXPECT_EQ(Caret(*editor), std::make_pair(2, 11));

  // OK compiles again, fails, says so and stays open.
  TScriptedMessages answers;
  QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  ASSERT_EQ(answers.Messages.size(), 1u);
  EXPECT_EQ(answers.Messages[0], "Failed to compile the code. See the output for more information.");
  EXPECT_TRUE(editor->isVisible());
  // A result of 0 is also what a rejected dialog returns, so it needs the visibility check above
  // to show that the dialog was not closed at all.
  EXPECT_EQ(editor->result(), 0);
  EXPECT_EQ(Working->Lookups().Count() ? Working->Lookups()[0]->Name() : "", before);
  testing::SavePicture(*editor, "code_editor_errors.png");
}

// Only the last successful lookup compile is handed back; the lookups of
// the others leave the working copy when the window closes.
TEST_F(CodeEditor, LookupCompilesLeaveNoStrayLookups) {
  TFeatureSetLookupList& lookups = Working->Lookups();
  const int32_t count = lookups.Count();
  // The first pass closes the window with OK, the second with Cancel. Both start from the same
  // lookup count because the first pass deletes the lookup it was handed.
  for (bool ok : {true, false}) {
    auto editor = Open(TOpenTypeCompilerType::dcOTLFD, nullptr, lookups[0]);
    ASSERT_TRUE(editor->Compile());
    TAbstractFeatureSetLookup* first = editor->LookupOutput();
    ASSERT_TRUE(first);
    ASSERT_TRUE(editor->Compile());
    TAbstractFeatureSetLookup* second = editor->LookupOutput();
    EXPECT_NE(first, second);
    // Each successful compile adds its own lookup to the working set while the window is open, so
    // two compiles give count + 2; closing has to clear them up.
    EXPECT_EQ(lookups.Count(), count + 2);
    EXPECT_TRUE(editor->FontChangesOutput().Empty());
    editor->show();
    QTest::mouseClick(ok ? editor->btnOK : editor->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(lookups.Contains(first));
    EXPECT_FALSE(lookups.Contains(second));
    if (ok) {
      // OK compiled once more: that lookup is the one handed back.
      ASSERT_TRUE(editor->LookupOutput());
      EXPECT_TRUE(lookups.Contains(editor->LookupOutput()));
      EXPECT_EQ(lookups.Count(), count + 1);
      // The lookup handed back stays in the set after OK, so it is removed here to bring the count
      // back for the Cancel pass.
      Working->DeleteLookup(editor->LookupOutput());
    } else {
      EXPECT_FALSE(editor->LookupOutput());
      EXPECT_EQ(lookups.Count(), count);
    }
  }
}

// A whole feature file with feature blocks compiles in FEA mode into a
// feature set holding its features.
TEST_F(CodeEditor, FeatureFileCompiles) {
  // No lookup is passed, so the result arrives as a whole feature set in FeatureSetOutput instead
  // of through LookupOutput.
  auto editor = Open(TOpenTypeCompilerType::dcFEA);
  editor->mmoSource->setText(
      "languagesystem DFLT dflt;\nfeature aalt { feature smcp; } aalt;\nfeature smcp { sub a by b; } smcp;\n");
  ASSERT_TRUE(editor->Compile()) << ::testing::PrintToString(Output(*editor));
  ASSERT_TRUE(editor->FeatureSetOutput());
  // The languagesystem statement registers both features under the default language of the DFLT
  // script, so that is where they are looked up.
  TOpenTypeFeatureLanguage* language = editor->FeatureSetOutput()->Scripts().FindByTag(MakeOTTag("DFLT"))->DefaultLanguage();
  ASSERT_TRUE(language);
  EXPECT_TRUE(language->Features().FindByTag(MakeOTTag("aalt")));
  EXPECT_TRUE(language->Features().FindByTag(MakeOTTag("smcp")));
}

// Includes resolve beside the imported file only; devices never.
TEST_F(CodeEditor, IncludesResolveBesideTheImportedFile) {
  Write("x.fea", "languagesystem DFLT dflt;\n");
  // The file does nothing but include its neighbour, so a successful compile depends on the
  // include being found in the folder of main.fea.
  const std::string main = Write("main.fea", "include(x.fea)\n");
  auto imported = Open(TOpenTypeCompilerType::dcOTLFD, nullptr, nullptr, main);
  EXPECT_TRUE(imported->Compile()) << ::testing::PrintToString(Output(*imported));

  // This editor has no file name and so no folder to start from; the same include that worked
  // above has to fail.
  auto whole = Open(TOpenTypeCompilerType::dcFEA);
  whole->mmoSource->setText("include(x.fea)\n");
  EXPECT_FALSE(whole->Compile());
  // One path is absolute and the other climbs out of the folder; surplus ".." steps stop at the
  // root. Reading /dev/zero would never reach an end, so an include that was followed would hang
  // the test instead of failing it.
  for (const char* text : {"include(/dev/zero)\n", "include(../../../../../../dev/zero)\n"}) {
    imported->mmoSource->setText(QString::fromLatin1(text));
    EXPECT_FALSE(imported->Compile()) << text;
    whole->mmoSource->setText(QString::fromLatin1(text));
    EXPECT_FALSE(whole->Compile()) << text;
  }

  // A message from the included file names it and jumps nowhere.
  Write("bad.fea", "languagesystem DFLT dflt;\n@c = [nosuchglyph];\n");
  imported->mmoSource->setText("\n\ninclude(bad.fea)\n");
  imported->mmoSource->setCursorPosition(0, 0);
  EXPECT_FALSE(imported->Compile());
  bool named = false;
  for (int row = 0; row < imported->lbOutput->count(); ++row)
    if (imported->lbOutput->item(row)->text().startsWith(QString::fromStdString((Folder / "bad.fea").string()))) {
      named = true;
      // A row with a position would send the caret to a place in the main text that has nothing to
      // do with the message.
      EXPECT_FALSE(imported->LineColOf(row)) << imported->lbOutput->item(row)->text().toStdString();
    }
  EXPECT_TRUE(named) << ::testing::PrintToString(Output(*imported));
  EXPECT_EQ(Caret(*imported), std::make_pair(1, 1));
}

// Damaged and unreadable imports.
TEST_F(CodeEditor, DamagedImports) {
  // The bytes FF FE stand in the middle of the text, so they are invalid UTF-8 and not a
  // byte-order mark. The feature block is also never closed, so the compile has to fail.
  const std::string fea = Write("broken.fea", "languagesystem DFLT dflt;\nfeature liga {\n  sub f i by f\xFF\xFEi;\n");
  auto editor = Open(TOpenTypeCompilerType::dcOTLFD, nullptr, nullptr, fea);
  // Undecodable bytes show up as replacement characters; the import itself still succeeds.
  EXPECT_NE(editor->mmoSource->text().indexOf(QChar(0xFFFD)), -1);
  const int32_t count = Working->Lookups().Count();
  EXPECT_FALSE(editor->Compile());
  ASSERT_GT(editor->lbOutput->count(), 0);
  const TLineColItem* first = nullptr;
  // Stops at the first row that has a position, since messages without one give null and cannot be
  // compared with the caret.
  for (int row = 0; row < editor->lbOutput->count() && !first; ++row) first = editor->LineColOf(row);
  ASSERT_TRUE(first) << ::testing::PrintToString(Output(*editor));
  EXPECT_EQ(Caret(*editor), std::make_pair(first->Line(), first->Col()));
  EXPECT_EQ(Working->Lookups().Count(), count);

  // The text breaks off inside a lookup definition, and the .vtp extension selects VOLT although
  // the editor is opened with OTLFD.
  const std::string vtp = Write("cut.vtp", "DEF_GLYPH \"a\" ID 1 TYPE BASE END_GLYPH\nDEF_LOOKUP \"x\" PROCESS_BASE");
  auto volt = Open(TOpenTypeCompilerType::dcOTLFD, nullptr, nullptr, vtp);
  EXPECT_FALSE(volt->Compile());
  volt->show();
  TScriptedMessages answers;
  QTest::mouseClick(volt->btnOK, Qt::LeftButton);
  EXPECT_TRUE(volt->isVisible());
  EXPECT_EQ(answers.Messages.size(), 1u);
  // Neither the failed compiles nor the refused OK may leave half-built lookups in the working
  // set.
  EXPECT_EQ(Working->Lookups().Count(), count);

  // A byte-order mark decides the encoding.
  const std::string utf16 = Write("bom.fea", std::string("\xFF\xFE#\0 \0\xE9\0\n\0", 10));
  EXPECT_EQ(Text(*Open(TOpenTypeCompilerType::dcOTLFD, nullptr, nullptr, utf16)), "# \xC3\xA9\n");

  // Covers a path that does not exist, a folder and a device; each must be refused with one
  // message before any text is loaded.
  for (const std::string& path : {(Folder / "missing.fea").string(), Folder.string(), std::string("/dev/zero")}) {
    TScriptedMessages errors;
    // Built by hand because Open expects Initialize to succeed.
    TCodeEditorForm refused(nullptr, *Doc, *Working, Settings);
    refused.SetFilename(path);
    EXPECT_FALSE(refused.Initialize()) << path;
    ASSERT_EQ(errors.Messages.size(), 1u) << path;
    EXPECT_NE(errors.Messages[0].find("Cannot open file"), std::string::npos);
  }
}

TEST_F(CodeEditor, CtrlWheelChangesTheTextSize) {
  auto editor = Open(TOpenTypeCompilerType::dcOTLFD);
  // A delta of 120 is one notch of a common mouse wheel. The event goes to the viewport, where
  // Scintilla receives its wheel input.
  auto wheel = [&](int aDelta) {
    QWheelEvent event(QPointF(20, 20), editor->mmoSource->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, aDelta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->mmoSource->viewport(), &event);
  };
  EXPECT_EQ(editor->TextSize(), 8);
  wheel(120);
  EXPECT_EQ(editor->TextSize(), 9);
  // The new size is written to the settings at once, not only when the window closes.
  EXPECT_NE(Settings.OTLFEditorSettings.find("editorfont=Courier New, 9"), std::string::npos);
  EXPECT_EQ(editor->mmoSource->lexer()->font(TSynFeatureHighlighter::stIdentifier).pointSize(), 9);
  // The sizes 5 and 63 are the limits: a wheel step beyond either is ignored. A direct call with
  // 64 is ignored too and not clamped, so the size stays 5 and does not become 63.
  editor->SetTextSize(63);
  wheel(120);
  EXPECT_EQ(editor->TextSize(), 63);
  editor->SetTextSize(5);
  wheel(-120);
  EXPECT_EQ(editor->TextSize(), 5);
  editor->SetTextSize(64);
  EXPECT_EQ(editor->TextSize(), 5);
}

TEST_F(CodeEditor, CompletionListsGlyphsAndClasses) {
  auto editor = Open(TOpenTypeCompilerType::dcOTLFD);
  const QStringList& items = editor->CompletionItems();
  TFontContainer& font = Doc->FontContainer();
  // The list holds one entry per glyph followed by the classes, so it must be longer than the
  // glyph count, and the index GlyphCount is the first class.
  ASSERT_GT(items.size(), font.GlyphCount());
  EXPECT_EQ(items[0].toStdString(), ".notdef");
  EXPECT_EQ(editor->CompletionInsertText(0).toStdString(), ".notdef");
  // The displayed entry carries the code point in hexadecimal, but only the bare glyph name is
  // inserted.
  const int a = static_cast<int>(items.indexOf(QStringLiteral("A ($41)")));
  ASSERT_GE(a, 0) << items.mid(30, 5).join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(editor->CompletionInsertText(a).toStdString(), "A");
  // Classes follow the glyphs; runs of names are written first-last.
  const QString firstClass = items[font.GlyphCount()];
  EXPECT_TRUE(firstClass.startsWith(QLatin1Char('@'))) << firstClass.toStdString();
  EXPECT_TRUE(firstClass.endsWith(QLatin1Char(']')));
  // A class entry shows its members in brackets after the name; only the part before the first
  // space, the @ name, is inserted.
  EXPECT_EQ(editor->CompletionInsertText(font.GlyphCount()), firstClass.section(QLatin1Char(' '), 0, 0));
  bool range = false;
  // The spaces on both sides make sure that A-Z is a complete range inside a class and not part of
  // a longer name.
  for (int i = font.GlyphCount(); i < items.size(); ++i) range = range || items[i].contains(QStringLiteral(" A-Z "));
  EXPECT_TRUE(range);
}

// Find, Find Next and Replace through the dialogs, with the state every
// editor of the run shares.
TEST_F(CodeEditor, SearchAndReplace) {
  TOpenTypeFeatureSet empty(&Doc->FontContainer());
  auto editor = Open(TOpenTypeCompilerType::dcOTLFD, &empty);
  editor->mmoSource->setText("sub a;\nsub b;\nSUB c;\n");
  editor->mmoSource->setCursorPosition(0, 0);
  EXPECT_FALSE(editor->acCodeSearchNext->isEnabled());
  EXPECT_FALSE(editor->acCodeSearchPrev->isEnabled());
  EXPECT_TRUE(editor->acCodeSearchReplace->isEnabled());
  // SearchDialog blocks until its dialog closes, so aFill and the click on OK run from within
  // DriveModal while the dialog is open. The cast accepts the find dialog and the replace dialog
  // alike.
  auto search = [&](bool aReplace, const std::function<void(TTextSearchDialog&)>& aFill) {
    testing::DriveModal(
        [&](QWidget& aModal) {
          auto* dialog = qobject_cast<TTextSearchDialog*>(&aModal);
          ASSERT_TRUE(dialog);
          aFill(*dialog);
          QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        },
        [&] { editor->SearchDialog(aReplace); });
  };
  auto selection = [&] { return editor->mmoSource->selectedText().toStdString(); };
  // The word at the caret is proposed.
  search(false, [](TTextSearchDialog& aDialog) {
    EXPECT_EQ(aDialog.SearchText(), "sub");
    aDialog.SetSearchCaseSensitive(true);
  });
  EXPECT_EQ(selection(), "sub");
  EXPECT_TRUE(editor->acCodeSearchNext->isEnabled());
  EXPECT_TRUE(editor->DoSearchReplaceText(false, false));
  EXPECT_EQ(Caret(*editor), std::make_pair(2, 4));
  {
    // The case-sensitive search finds no third "sub": the selection collapses.
    TScriptedMessages answers;
    EXPECT_FALSE(editor->DoSearchReplaceText(false, false));
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0], "Search string 'sub' not found.");
    EXPECT_FALSE(editor->mmoSource->hasSelectedText());
    EXPECT_EQ(Caret(*editor), std::make_pair(2, 4));
  }
  // The second argument turns the search backwards. From 2, 4 it finds the same "sub" again, this
  // time with the caret at its start.
  EXPECT_TRUE(editor->DoSearchReplaceText(false, true));
  EXPECT_EQ(Caret(*editor), std::make_pair(2, 1));

  // A regular-expression replace changes every match and undoes in one step.
  const std::string before = Text(*editor);
  search(true, [](TTextSearchDialog& aDialog) {
    auto& replace = dynamic_cast<TTextReplaceDialog&>(aDialog);
    replace.SetSearchText("^(sub) (\\w)");
    replace.SetReplaceText("pos $2");
    replace.SetSearchCaseSensitive(false);
    replace.SetSearchRegularExpression(true);
    replace.SetSearchFromCursor(false);
  });
  EXPECT_EQ(Text(*editor), "pos a;\npos b;\npos c;\n");
  editor->mmoSource->undo();
  EXPECT_EQ(Text(*editor), before);

  // A run that reaches the match limit stops with its message.
  editor->mmoSource->setText(QString(30, QLatin1Char('a')) + QStringLiteral("b"));
  TScriptedMessages answers;
  search(false, [](TTextSearchDialog& aDialog) {
    aDialog.SetSearchText("(a+)+$");
    aDialog.SetSearchRegularExpression(true);
  });
  ASSERT_EQ(answers.Messages.size(), 1u);
  EXPECT_EQ(answers.Messages[0], "Search stopped: the expression is too complex.");
}

// The settings command opens the code-editor page; OK applies its values.
TEST_F(CodeEditor, SettingsDialogAppliesToTheEditor) {
  auto editor = Open(TOpenTypeCompilerType::dcFEA);
  editor->show();
  testing::DriveModal(
      [&](QWidget& aModal) {
        auto* dialog = qobject_cast<TFormOpenTypeDesignerSettings*>(&aModal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->pcTabs->currentWidget(), dialog->tsCodeEditor);
        dialog->cbQuickPick->setCurrentIndex(2);
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user, so the signal is sent by hand.
        emit dialog->cbQuickPick->activated(2);
        dialog->cbShowLineNumbers->click();
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
      },
      [&] { editor->acSettings->trigger(); });
  EXPECT_EQ(editor->CodeSettings().QuickPick(), 2);
  EXPECT_FALSE(editor->CodeSettings().ShowLineNumbers());
  EXPECT_NE(Settings.OTLFEditorSettings.find("quickpick=2"), std::string::npos);
  // Hiding the line numbers means shrinking margin 0 to nothing, which shows that the setting
  // reached the widget as well as the settings object.
  EXPECT_EQ(editor->mmoSource->marginWidth(0), 0);
  editor->mmoSource->setCursorPosition(0, 0);
  const QImage picture = editor->mmoSource->grab().toImage();
  testing::SavePicture(*editor, "code_editor_dark.png");
  // Dark: the text area is black and shows silver text.
  EXPECT_EQ(picture.pixelColor(picture.width() - 30, picture.height() - 30), QColor(Qt::black));
}

// The VOLT text the editor shows for DejaVu Sans parses with fontTools.
TEST_F(CodeEditor, VoltTextParsesWithFontTools) {
  auto editor = Open(TOpenTypeCompilerType::dcVOLT);
  const std::string path = Write("dejavu.vtp", Text(*editor));
  const testing::TOracleResult result = testing::RunOracle("designer_qt/oracle/volt_parse.py", {path});
  EXPECT_EQ(result.Status, 0) << result.Output;
  // The output must start with a number, as atoi gives 0 for anything else. The high threshold
  // keeps a parse that stops early, or finds next to nothing, from passing.
  EXPECT_GT(std::atoi(result.Output.c_str()), 6000) << result.Output;
}

// The own language and VOLT carry only the default master: the editor says
// so, and OK asks once before compiling over the other masters' values.
TEST_F(CodeEditor, SeveralMastersAskBeforeCompiling) {
  Doc = std::make_unique<TTrueTypeFontManager>();
  TOpenTypeImporter importer(&Doc->FontContainer());
  importer.ImportFromFile("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf");
  ASSERT_GT(Doc->FontContainer().FontMasters().Count(), 1);
  // Built on the font just loaded; Working belongs to the font it replaced, so the editors in this
  // test are given this set.
  TOpenTypeFeatureSet empty(&Doc->FontContainer());
  auto fea = Open(TOpenTypeCompilerType::dcFEA, &empty);
  // The FEA editor shows no notice, while the OTLFD editor below starts with exactly one line
  // about the default master.
  EXPECT_TRUE(Output(*fea).empty());
  auto editor = Open(TOpenTypeCompilerType::dcOTLFD, &empty);
  ASSERT_EQ(Output(*editor).size(), 1u);
  EXPECT_NE(Output(*editor)[0].find("default master"), std::string::npos);
  editor->show();
  {
    TScriptedMessages answers({mrNo});
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0],
              "The OTLFD and VOLT texts hold only the default master's values. Compiling replaces the other "
              "masters' values of the edited lookups. Continue?");
  }
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(Output(*editor).size(), 1u);  // nothing compiled
  TScriptedMessages answers({mrYes});
  QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  // One message in total means that the question was asked a single time and the compile that
  // followed reported no failure.
  EXPECT_EQ(answers.Messages.size(), 1u);
  EXPECT_FALSE(editor->isVisible());
  ASSERT_TRUE(editor->FeatureSetOutput());
}

}  // namespace
}  // namespace vc
