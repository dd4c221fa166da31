#pragma once
// The feature code editor: a modal window in which the user sees and edits
// the layout features of the designer's working copy as text, in the own
// layout-feature language, as a feature file or as VOLT text. It opens in
// one of three modes, fixed before Initialize:
//
//   whole set  nothing set        the working set decompiled   FeatureSetOutput
//   lookup     SetActiveLookup    that lookup decompiled        LookupOutput
//   import     SetFilename        the file's text               FeatureSetOutput
//
//   TCodeEditorForm editor(owner, document, workingCopy, settings);
//   editor.SetActiveLookup(lookup);          // or SetFilename(path), or neither
//   if (editor.Initialize() && editor.exec() == QDialog::Accepted) {
//     editor.Finalize();
//     use(editor.LookupOutput(), editor.FontChangesOutput());
//   }                                        // free the editor afterwards
//
// The text is compiled on the compiler thread under the progress dialog;
// its messages fill the output list, and a message with a position jumps
// there on double-click (the first error of a run jumps at once). OK always
// compiles the current text and stays open when that fails. The window
// never changes the working copy itself, except that a lookup compile
// creates its lookup there; lookups made by compiles that are not handed
// back (earlier compiles, every one after Cancel) are deleted from the
// working copy when the window closes. The font changes of the compile
// handed back are kept for the caller, who applies them.

#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <memory>
#include <string>
#include <vector>

#include "designer/opentypedesigner_codesettings.h"
#include "runtime/qt/forms_placement.h"
#include "featurelang/framework/compiler.h"
#include "featurelang/framework/compiler_output.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "featurelang/framework/otlf_compiler_options.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QToolBar;

namespace vc {

class TAbstractFeatureSetLookup;
class TAppSettings;
class TOpenTypeFeatureSet;
class TSynFEASyn;
class TSynOTLFDSyn;
class TSynVoltSyn;
class TTrueTypeFontManager;

// The text area: Ctrl and the mouse wheel change the text size through
// OnCtrlWheel (+1 away from the user, -1 towards) and the event stops here.
class TCodeEditorMemo : public QsciScintilla {
  Q_OBJECT
public:
  using QsciScintilla::QsciScintilla;
  std::function<void(int aStep)> OnCtrlWheel;

protected:
  void wheelEvent(QWheelEvent* aEvent) override;
};

class TCodeEditorForm : public TQMBaseDialog {
  Q_OBJECT
public:
  TCodeEditorForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager, TOpenTypeFeatureSet& aFeatureSet,
                  TAppSettings& aSettings, TFormPlacementHooks aPlacement = {});
  ~TCodeEditorForm() override;

  // ---- the mode, set before Initialize
  const std::string& Filename() const { return fFilename; }
  void SetFilename(const std::string& aValue) { fFilename = aValue; }
  TAbstractFeatureSetLookup* ActiveLookup() const { return fActiveLookup; }
  void SetActiveLookup(TAbstractFeatureSetLookup* aValue) { fActiveLookup = aValue; }
  TTrueTypeFontManager& FontManager() const { return fFontManager; }

  // Fills the window: language, settings, text and completion list. False
  // (after an error message) when the imported file cannot be read; the
  // window must then not be shown.
  bool Initialize();
  void Finalize() {}
  // Compiles the text of the current mode; true when the compile succeeded.
  bool Compile();
  // Checks the text without keeping anything.
  void SyntaxCheck();
  void PrepareScreenshot();

  // ---- results (owned by the window, or a lookup of the working copy)
  TOpenTypeFeatureSet* FeatureSetOutput() const { return fFeatureSetOutput.get(); }
  TAbstractFeatureSetLookup* LookupOutput() const { return fLookupOutput; }
  // What the compile handed back would write into the font; empty until a
  // compile succeeded.
  const TCompilerFontChanges& FontChangesOutput() const { return fFontChangesOutput; }

  TOpenTypeCompilerType CompilerType() const { return fCompilerType; }
  int TextSize() const { return fCodeSettings.EditorFont().Size; }
  // Takes sizes from 5 to 63 that differ from the current one, stores them
  // at once and re-applies the settings; ignores the rest.
  void SetTextSize(int aValue);
  const TOpenTypeFeatureEditorSettings& CodeSettings() const { return fCodeSettings; }
  // Copies aSettings in and applies them (what the settings dialog's OK does).
  void AssignCodeSettings(const TOpenTypeFeatureEditorSettings& aSettings);
  void ApplyEditorSettings();

  // ---- search (state shared by every code editor of the run)
  void SearchDialog(bool aReplace);
  // One run with the shared state; false (after the not-found message)
  // when nothing was found.
  bool DoSearchReplaceText(bool aReplace, bool aBackwards);
  // Resets the shared search state (for tests: a fresh program run).
  static void ResetSearchState();

  // The completion entries as shown, and as inserted.
  const QStringList& CompletionItems() const { return fCompletionShown; }
  QString CompletionInsertText(int aIndex) const;

  // The output lines and their positions (null for a line without one).
  const TLineColItem* LineColOf(int aRow) const;
  void JumpToOutputLine(int aRow);
  void CopyOutputToClipboard();

  // ---- components
  QToolBar* tbMain;
  QComboBox* cbCompilerSyntax;
  QCheckBox* cbVOLTUseGlyphIDs;
  TCodeEditorMemo* mmoSource;
  QLabel* lblCaretPos;
  QSplitter* Splitter1;
  QGroupBox* gbOutput;
  QListWidget* lbOutput;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QAction* acSettings;
  QAction* acCodeCompile;
  QAction* acCodeSyntaxCheck;
  QAction* acCodeCut;
  QAction* acCodeCopy;
  QAction* acCodePaste;
  QAction* acCodeUndo;
  QAction* acCodeDelete;
  QAction* acCodeSearch;
  QAction* acCodeSearchNext;
  QAction* acCodeSearchPrev;
  QAction* acCodeSearchReplace;
  QAction* acCodeIgnoreUnknownGlyphs;
  QAction* acCodeCaseSensitive;
  QAction* acOutputCopy;

public slots:
  void done(int aResult) override;

protected:
  void closeEvent(QCloseEvent* aEvent) override;

private:
  void CreateActions();
  void LoadCode();
  // The imported file's text; false after the error message.
  bool LoadImportedFile();
  void BuildCompletionList();
  void CompilerSyntaxChange(int aIndex);
  void AttachHighlighter();
  void ClearOutput();
  void AddOutputLine(const QString& aText, const TLineColItem* aPosition);
  void CompilerMessage(TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol,
                       const std::string& aFileName);
  // Runs one compile or syntax check; true when it succeeded.
  bool RunCompiler(bool aKeepResult);
  void JumpTo(int aLine, int aCol);
  void UpdateCaretLabel();
  void UpdateSearchActions();
  // Deletes every lookup the compiles created except aKeep.
  void DeleteStrayLookups(TAbstractFeatureSetLookup* aKeep);
  bool HasSeveralMasters() const;
  void ShowCompletion();
  void DpiChanged();

  TTrueTypeFontManager& fFontManager;
  TOpenTypeFeatureSet& fFeatureSet;
  TAppSettings& fSettings;
  TFormPlacementHooks fPlacement;
  std::string fFilename;
  std::string fActiveScript;
  TAbstractFeatureSetLookup* fActiveLookup = nullptr;
  TOpenTypeCompilerType fCompilerType = TOpenTypeCompilerType::dcOTLFD;
  TAbstractFeatureSetLookup* fLookupOutput = nullptr;
  std::unique_ptr<TOpenTypeFeatureSet> fFeatureSetOutput;
  TCompilerFontChanges fFontChangesOutput;
  TOpenTypeFeatureEditorSettings fCodeSettings;
  std::vector<std::unique_ptr<TLineColItem>> fLineColItems;
  std::unique_ptr<TSynOTLFDSyn> fOTLFDSyn;
  std::unique_ptr<TSynFEASyn> fFEASyn;
  std::unique_ptr<TSynVoltSyn> fVOLTSyn;
  bool fSearchFromCaret = false;
  bool fAutoJumpToFirstError = false;
  bool fInitialized = false;
  bool fClosing = false;
  bool fMastersConfirmed = false;
  // Lookups created in the working copy by this window's compiles.
  std::vector<TAbstractFeatureSetLookup*> fCreatedLookups;
  QStringList fCompletionShown;
  std::vector<std::string> fCompletionInsert;
  QTimer fCaretTimer;
};

}  // namespace vc
