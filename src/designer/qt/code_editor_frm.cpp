#include "designer/qt/code_editor_frm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStringDecoder>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "designer/code_editor_search.h"
#include "dialogs/qt/dialog_buttons.h"
#include "designer/qt/dlg_replace_text.h"
#include "designer/qt/dlg_search_text.h"
#include "designer/qt/feasyn.h"
#include "designer/qt/opentypedesigner_settings_frm.h"
#include "designer/qt/otlfdsyn.h"
#include "designer/qt/voltsyn.h"
#include "document/true_type_font_manager.h"
#include "featurelang/decompiler/otlf_decompiler.h"
#include "featurelang/fea/fea_parser.h"
#include "featurelang/framework/otlf_compiler_thread.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/utils_loop.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dialogs_progress.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_numbers.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

constexpr const char* kCaption = "OpenType Layout Feature Code Editor";
// Limits of the text size in points; SetTextSize ignores requests outside them.
constexpr int kMinTextSize = 5;
constexpr int kMaxTextSize = 63;
// Tells the completion list apart from other user lists when an entry is activated.
constexpr int kCompletionListId = 1;
constexpr int kCompletionLines = 16;

// The search state every code editor of the run shares.
struct TSharedSearchState {
  // Plain values only, so a default-constructed state resets everything at once.
  std::string Text, History, ReplaceText, ReplaceHistory;
  bool Backwards = false, CaseSensitive = false, FromCaret = false, SelectedOnly = false, WholeWords = false,
       RegularExpression = false;
  // Off until the first code editor was initialised.
  bool TextAtCaret = false;
};

TSharedSearchState& SearchState() {
  // Created on first use and kept until the program ends, so the search texts and options outlive
  // a single editor window.
  static TSharedSearchState state;
  return state;
}

QColor ToQColor(TColor aColor) {
  const TColor c = ResolveColor(aColor);
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

const char* LanguageSuffix(TOpenTypeCompilerType aType) {
  switch (aType) {
    case TOpenTypeCompilerType::dcOTLFD: return " - OTLFD";
    case TOpenTypeCompilerType::dcFEA: return " - FEA";
    case TOpenTypeCompilerType::dcVOLT: return " - VOLT";
    default: return "";
  }
}

// Decides how far back a word reaches from the caret. "@" is included so that class names match,
// and "." because glyph names contain it. Bytes from 0x80 up are parts of multi-byte UTF-8
// characters; accepting them keeps the backward walk from stopping inside such a character.
bool IsCompletionChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' ||
         c == '-' || c == '@' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

// With Ctrl held the event ends here, so the editor component does not also apply its own zoom.
// The handler gets a step of 1 or -1 however large the wheel movement was; a purely horizontal
// movement is swallowed without a step.
void TCodeEditorMemo::wheelEvent(QWheelEvent* aEvent) {
  if ((aEvent->modifiers() & Qt::ControlModifier) && OnCtrlWheel) {
    const int delta = aEvent->angleDelta().y();
    if (delta != 0) OnCtrlWheel(delta > 0 ? 1 : -1);
    aEvent->accept();
    return;
  }
  QsciScintilla::wheelEvent(aEvent);
}

// Builds the widgets but loads no text; that waits for Initialize, since the caller may still name
// a file or a lookup. The highlighters belong to the form and are only lent to the editor.
TCodeEditorForm::TCodeEditorForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager,
                                 TOpenTypeFeatureSet& aFeatureSet, TAppSettings& aSettings,
                                 TFormPlacementHooks aPlacement)
    : TQMBaseDialog(aOwner),
      fFontManager(aFontManager),
      fFeatureSet(aFeatureSet),
      fSettings(aSettings),
      fPlacement(std::move(aPlacement)),
      fOTLFDSyn(std::make_unique<TSynOTLFDSyn>()),
      fFEASyn(std::make_unique<TSynFEASyn>()),
      fVOLTSyn(std::make_unique<TSynVoltSyn>()) {
  setObjectName(QStringLiteral("CodeEditorForm"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(140, 200);
  resize(800, 600);

  mmoSource = new TCodeEditorMemo(this);
  mmoSource->setObjectName(QStringLiteral("mmoSource"));
  // In UTF-8 mode the editor's positions are byte offsets, which the completion and search code
  // below relies on.
  mmoSource->setUtf8(true);
  mmoSource->setIndentationsUseTabs(true);
  mmoSource->setEdgeMode(QsciScintilla::EdgeNone);
  mmoSource->setFolding(QsciScintilla::NoFoldStyle);
  mmoSource->setMarginType(0, QsciScintilla::NumberMargin);
  // Margin 0 carries the line numbers; margin 1 is given no width.
  mmoSource->setMarginWidth(1, 0);
  mmoSource->OnCtrlWheel = [this](int aStep) { SetTextSize(TextSize() + aStep); };
  mmoSource->SendScintilla(QsciScintillaBase::SCI_AUTOCSETMAXHEIGHT, kCompletionLines);
  // Matching in the list is case-sensitive, in step with the prefix filter in ShowCompletion.
  mmoSource->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 0L);
  connect(mmoSource, &QsciScintilla::userListActivated, this, [this](int aId, const QString& aText) {
    if (aId != kCompletionListId) return;
    // The list hands back the displayed text, while the inserted text is shorter: a class shows
    // its members but inserts only "@" and its name. The index links the two parallel lists.
    const int index = static_cast<int>(fCompletionShown.indexOf(aText));
    if (index < 0) return;
    // The user list replaces nothing: take out the word typed so far.
    const long pos = mmoSource->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const QByteArray before = mmoSource->bytes(0, static_cast<int>(pos));
    long start = pos;
    while (start > 0 && IsCompletionChar(before[static_cast<int>(start - 1)])) --start;
    // Selecting from the start of the word to the caret makes the next message overwrite it. For
    // "a.s" typed before the caret, all three bytes are replaced by the chosen name.
    mmoSource->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), pos);
    const QByteArray insert = QString::fromStdString(fCompletionInsert[static_cast<size_t>(index)]).toUtf8();
    mmoSource->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, insert.constData());
  });
  // A dot opens the list by itself; otherwise it takes Ctrl+Space.
  connect(mmoSource, &QsciScintilla::SCN_CHARADDED, this, [this](int aChar) {
    if (aChar == '.') ShowCompletion();
  });
  auto* completion = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), mmoSource);
  completion->setContext(Qt::WidgetWithChildrenShortcut);
  connect(completion, &QShortcut::activated, this, [this] { ShowCompletion(); });

  lblCaretPos = new QLabel(this);
  lblCaretPos->setObjectName(QStringLiteral("lblCaretPos"));
  auto* codeArea = new QWidget(this);
  codeArea->setObjectName(QStringLiteral("pnlCode"));
  auto* codeLayout = new QVBoxLayout(codeArea);
  codeLayout->setContentsMargins(0, 0, 0, 0);
  codeLayout->setSpacing(0);
  codeLayout->addWidget(mmoSource);
  auto* statusBar = new QWidget(codeArea);
  statusBar->setObjectName(QStringLiteral("StatusBar1"));
  auto* statusLayout = new QHBoxLayout(statusBar);
  statusLayout->setContentsMargins(2, 1, 2, 1);
  statusLayout->addWidget(lblCaretPos);
  statusLayout->addStretch();
  codeLayout->addWidget(statusBar);

  gbOutput = new QGroupBox(QStringLiteral(" Output "), this);
  gbOutput->setObjectName(QStringLiteral("gbOutput"));
  lbOutput = new QListWidget(gbOutput);
  lbOutput->setObjectName(QStringLiteral("lbOutput"));
  auto* outputLayout = new QVBoxLayout(gbOutput);
  outputLayout->addWidget(lbOutput);
  connect(lbOutput, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* aItem) { JumpToOutputLine(lbOutput->row(aItem)); });

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->addWidget(codeArea);
  Splitter1->addWidget(gbOutput);
  // Extra height goes to the code and the output at four to one.
  Splitter1->setStretchFactor(0, 4);
  Splitter1->setStretchFactor(1, 1);

  cbCompilerSyntax = new QComboBox(this);
  cbCompilerSyntax->setObjectName(QStringLiteral("cbCompilerSyntax"));
  cbCompilerSyntax->addItems({QStringLiteral("OTLFD"), QStringLiteral("FEA"), QStringLiteral("VOLT")});
  connect(cbCompilerSyntax, &QComboBox::currentIndexChanged, this, [this](int aIndex) {
    // While the form is being set up, index changes must not regenerate the text; only after
    // Initialize do they count as a choice of the user.
    if (fInitialized) CompilerSyntaxChange(aIndex);
  });
  cbVOLTUseGlyphIDs = new QCheckBox(QStringLiteral("Debug: VOLT.UseGlyphIds"), this);
  cbVOLTUseGlyphIDs->setObjectName(QStringLiteral("cbVOLTUseGlyphIDs"));
  cbVOLTUseGlyphIDs->setEnabled(false);

  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnOK->setText(QStringLiteral("&OK"));
  btnCancel->setText(QStringLiteral("&Cancel"));
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  CreateActions();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tbMain);
  layout->addWidget(Splitter1, 1);
  layout->addLayout(buttons);

  // The caret label and the search actions are polled, about 25 times a second, and not tied to
  // editor signals. This also picks up changes to the shared search text.
  fCaretTimer.setInterval(40);
  connect(&fCaretTimer, &QTimer::timeout, this, [this] {
    UpdateCaretLabel();
    UpdateSearchActions();
  });
  fCaretTimer.start();
  UpdateCaretLabel();
  UpdateSearchActions();
  DpiChanged();
  // Runs last, when the widgets exist, so a stored placement overrides the default size.
  if (fPlacement.Load) fPlacement.Load(*this);
}

TCodeEditorForm::~TCodeEditorForm() {
  if (fPlacement.Save) fPlacement.Save(*this);
  // Closed without done() (freed while open): nothing was handed back.
  if (!fClosing) DeleteStrayLookups(nullptr);
  // The highlighter objects are members and are destroyed before the child widgets, which the base
  // class frees later. Detaching here keeps the editor from holding a pointer to a freed lexer.
  mmoSource->setLexer(nullptr);
  if (fFeatureSetOutput) TGarbageCollector::Collect(std::move(fFeatureSetOutput));
  // The language in use is remembered for the next editor, within the same range of 0 to 2 that
  // Initialize accepts.
  const int type = static_cast<int>(fCompilerType);
  if (type >= 0 && type <= 2) fSettings.OpenTypeCompilerType = type;
}

// Creates the actions, connects them, and places them in the toolbar and the context menus. It
// must run after the editor, the output list and the language box exist, because it connects to or
// inserts them.
void TCodeEditorForm::CreateActions() {
  auto make = [this](QAction*& aAction, const char* aName, const char* aCaption, const char* aHint,
                     const QKeySequence& aShortcut = {}) {
    aAction = new QAction(QString::fromUtf8(aCaption), this);
    aAction->setObjectName(QString::fromLatin1(aName));
    // A hint may hold two parts split by a bar: "Cut|Cuts the selection and puts it on the
    // Clipboard" gives the tool tip "Cut" and the rest as status tip. Without a bar both use the
    // whole hint.
    const QString hint = QString::fromUtf8(aHint);
    aAction->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    aAction->setStatusTip(hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : hint);
    if (!aShortcut.isEmpty()) {
      aAction->setShortcut(aShortcut);
      aAction->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(aAction);
  };
  make(acSettings, "acSettings", "&Settings", "Settings");
  make(acCodeCompile, "acCodeCompile", "&Compile", "Compile", QKeySequence(Qt::CTRL | Qt::Key_F9));
  make(acCodeSyntaxCheck, "acCodeSyntaxCheck", "&Syntax Check", "Syntax Check", QKeySequence(Qt::Key_F9));
  make(acCodeCut, "acCodeCut", "Cu&t", "Cut|Cuts the selection and puts it on the Clipboard",
       QKeySequence(Qt::CTRL | Qt::Key_X));
  make(acCodeCopy, "acCodeCopy", "&Copy", "Copy|Copies the selection and puts it on the Clipboard",
       QKeySequence(Qt::CTRL | Qt::Key_C));
  make(acCodePaste, "acCodePaste", "&Paste", "Paste|Inserts Clipboard contents", QKeySequence(Qt::CTRL | Qt::Key_V));
  make(acCodeUndo, "acCodeUndo", "&Undo", "Undo|Reverts the last action", QKeySequence(Qt::CTRL | Qt::Key_Z));
  make(acCodeDelete, "acCodeDelete", "&Delete", "Delete|Erases the selection");
  make(acCodeSearch, "acCodeSearch", "&Find...", "Find|Finds the specified text", QKeySequence(Qt::CTRL | Qt::Key_F));
  make(acCodeSearchNext, "acCodeSearchNext", "Find &Next", "Find next", QKeySequence(Qt::Key_F3));
  make(acCodeSearchPrev, "acCodeSearchPrev", "Find &Previous", "Find previous", QKeySequence(Qt::SHIFT | Qt::Key_F3));
  make(acCodeSearchReplace, "acCodeSearchReplace", "&Replace...", "Replace text with other text",
       QKeySequence(Qt::CTRL | Qt::Key_H));
  make(acCodeIgnoreUnknownGlyphs, "acCodeIgnoreUnknownGlyphs", "Ignore Unknown Glyphs", "");
  make(acCodeCaseSensitive, "acCodeCaseSensitive", "Case Sensitive", "Treat groups in VOLT case sensitive");
  acCodeIgnoreUnknownGlyphs->setCheckable(true);
  acCodeCaseSensitive->setCheckable(true);
  // Parented to the output list, whose context menu is made of its own actions.
  acOutputCopy = new QAction(QStringLiteral("&Copy output to clipboard"), lbOutput);
  acOutputCopy->setObjectName(QStringLiteral("acOutputCopy"));

  // The text area's own keys stay with it; the actions serve the toolbar
  // and the menus.
  for (QAction* a : {acCodeCut, acCodeCopy, acCodePaste, acCodeUndo}) a->setShortcutContext(Qt::WidgetShortcut);
  connect(acCodeCut, &QAction::triggered, mmoSource, &QsciScintilla::cut);
  connect(acCodeCopy, &QAction::triggered, mmoSource, &QsciScintilla::copy);
  connect(acCodePaste, &QAction::triggered, mmoSource, &QsciScintilla::paste);
  connect(acCodeUndo, &QAction::triggered, mmoSource, &QsciScintilla::undo);
  connect(acCodeDelete, &QAction::triggered, mmoSource, &QsciScintilla::removeSelectedText);
  connect(acCodeCompile, &QAction::triggered, this, [this] { Compile(); });
  connect(acCodeSyntaxCheck, &QAction::triggered, this, [this] { SyntaxCheck(); });
  connect(acCodeSearch, &QAction::triggered, this, [this] { SearchDialog(false); });
  connect(acCodeSearchReplace, &QAction::triggered, this, [this] { SearchDialog(true); });
  connect(acCodeSearchNext, &QAction::triggered, this, [this] { DoSearchReplaceText(false, false); });
  connect(acCodeSearchPrev, &QAction::triggered, this, [this] { DoSearchReplaceText(false, true); });
  connect(acOutputCopy, &QAction::triggered, this, [this] { CopyOutputToClipboard(); });
  connect(acSettings, &QAction::triggered, this, [this] {
    // Cancel leaves before Finalize, so neither the stored settings nor the look of the editor
    // change.
    TFormOpenTypeDesignerSettings dialog(this, fSettings);
    dialog.Initialize(1);
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.Finalize();
    AssignCodeSettings(dialog.CodeSettings());
  });

  tbMain = new QToolBar(this);
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->addWidget(cbCompilerSyntax)->setObjectName(QStringLiteral("tbiCompilerSyntax"));
  tbMain->addSeparator();
  for (QAction* a : {acCodeCut, acCodeCopy, acCodePaste, acCodeDelete}) tbMain->addAction(a);
  tbMain->addSeparator();
  tbMain->addAction(acCodeUndo);
  tbMain->addSeparator();
  tbMain->addAction(acCodeSyntaxCheck);
  tbMain->addSeparator();
  tbMain->addAction(acCodeSearch);
  tbMain->addAction(acCodeSearchReplace);
  tbMain->addSeparator();
  tbMain->addAction(acCodeIgnoreUnknownGlyphs);
  tbMain->addAction(acCodeCaseSensitive);
  tbMain->addSeparator();
  QAction* debugBox = tbMain->addWidget(cbVOLTUseGlyphIDs);
  // A widget in a toolbar is shown or hidden through its action, so the action is what must be
  // hidden here.
  debugBox->setVisible(false);
  // The stretching spacer pushes the settings action to the far end of the toolbar.
  auto* spacer = new QWidget(tbMain);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  tbMain->addWidget(spacer);
  tbMain->addAction(acSettings);

  mmoSource->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mmoSource, &QWidget::customContextMenuRequested, this, [this](const QPoint& aAt) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pmCode"));
    menu.addActions({acCodeCut, acCodeCopy, acCodePaste});
    menu.addSeparator();
    menu.addActions({acCodeSearch, acCodeSearchNext, acCodeSearchPrev, acCodeSearchReplace});
    menu.exec(mmoSource->mapToGlobal(aAt));
  });
  lbOutput->setContextMenuPolicy(Qt::ActionsContextMenu);
  lbOutput->addAction(acOutputCopy);
}

void TCodeEditorForm::DpiChanged() {
  // The icons come from a shared data module; without it the actions simply keep their captions.
  if (!dm) return;
  const int scale = ScalePercentage(*this);
  const TImageList& menu = dm->GetScaledIcons(scale, true);
  const TImageList& toolbar = dm->GetScaledIcons(scale, false);
  // Pairs an action with its icon index. Find and Replace share one icon, and actions not listed
  // here get none.
  const std::pair<QAction*, int> images[] = {
      {acCodeCut, icons::kCut},       {acCodeCopy, icons::kCopy},     {acCodePaste, icons::kPaste},
      {acCodeUndo, icons::kUndo},     {acCodeDelete, icons::kDeleteRed}, {acCodeSearch, icons::kSearch},
      {acCodeSearchReplace, icons::kSearch}, {acSettings, icons::kSettings}, {acCodeSyntaxCheck, icons::kInformation},
      {acCodeIgnoreUnknownGlyphs, icons::kWarning}};
  for (const auto& [action, index] : images) AssignImageList(*action, toolbar, index, &menu);
  AssignImageList(*tbMain, toolbar);
  ReplaceFormImageLists(*this, menu, toolbar);
}

// Returns false only when the named file could not be loaded, after the reason was shown;
// fInitialized then stays false and the editor stays empty.
bool TCodeEditorForm::Initialize() {
  const int stored = fSettings.OpenTypeCompilerType;
  // The cast relies on the language values matching the order of the box: 0 OTLFD, 1 FEA, 2 VOLT.
  // A stored value outside that range keeps the member's default.
  if (stored >= 0 && stored <= 2) fCompilerType = static_cast<TOpenTypeCompilerType>(stored);
  {
    const QSignalBlocker block(cbCompilerSyntax);
    cbCompilerSyntax->setCurrentIndex(static_cast<int>(fCompilerType));
  }
  // From now on the search dialog proposes the word at the caret, also for editors opened later in
  // the run.
  SearchState().TextAtCaret = true;
  if (!fFilename.empty()) {
    if (!LoadImportedFile()) return false;
    const QString suffix = QFileInfo(QString::fromStdString(fFilename)).suffix().toLower();
    // For a file the suffix overrides the stored language, ignoring case: "Kern.VTP" opens as
    // VOLT, and an unknown suffix counts as OTLFD.
    if (suffix == QLatin1String("vtp")) fCompilerType = TOpenTypeCompilerType::dcVOLT;
    else if (suffix == QLatin1String("fea")) fCompilerType = TOpenTypeCompilerType::dcFEA;
    else fCompilerType = TOpenTypeCompilerType::dcOTLFD;
    const QSignalBlocker block(cbCompilerSyntax);
    cbCompilerSyntax->setCurrentIndex(static_cast<int>(fCompilerType));
    for (QAction* a : tbMain->actions())
      if (tbMain->widgetForAction(a) == cbCompilerSyntax) a->setVisible(false);
  }
  fCodeSettings.LoadFromSettings(fSettings);
  ApplyEditorSettings();
  // The settings must be loaded by now, as LoadCode attaches the highlighter and applies the look
  // again.
  LoadCode();
  BuildCompletionList();
  // Set last, so the steps above cannot trigger a change of syntax.
  fInitialized = true;
  return true;
}

// Reads the file into fActiveScript, which LoadCode then shows. The checks run from existence to
// type to size, and reading starts only when they pass, so an oversized file is never read into
// memory.
bool TCodeEditorForm::LoadImportedFile() {
  const QString path = QString::fromStdString(fFilename);
  const QFileInfo info(path);
  QString reason;
  QByteArray bytes;
  if (!info.exists()) reason = QStringLiteral("The file does not exist.");
  else if (!info.isFile()) reason = QStringLiteral("It is not a regular file.");
  else if (static_cast<uintmax_t>(info.size()) > TFEAParser::kMaxIncludeFileSize)
    reason = QStringLiteral("The file is too large.");
  else {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) reason = file.errorString();
    else bytes = file.readAll();
  }
  if (!reason.isEmpty()) {
    ShowErrorMessage(SafeFormat("Cannot open file \"%s\". %s", {fFilename, reason.toStdString()}));
    return false;
  }
  // A byte-order mark decides; else UTF-8, broken bytes shown as U+FFFD.
  const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
  // The decoder replaces invalid input and does not fail, so a damaged file still opens.
  QStringDecoder decoder(bom.value_or(QStringConverter::Utf8));
  const QString text = decoder(bytes);
  fActiveScript = text.toStdString();
  return true;
}

// Takes the text from the first source that applies: the imported file, the active lookup, or the
// whole feature set. It is called again after a change of language, when the current text is
// thrown away.
void TCodeEditorForm::LoadCode() {
  std::string text;
  if (!fFilename.empty()) {
    text = fActiveScript;
  } else if (fActiveLookup) {
    if (fActiveLookup->SubTables().Count() > 0 && fActiveLookup->ItemCount() != 0)
      text = TOpenTypeDecompiler().DecompileLookup(fCompilerType, *fActiveLookup);
  } else {
    TFontContainer& font = fFontManager.FontContainer();
    text = TOpenTypeDecompiler().DecompileFeatureSet(fCompilerType, fFeatureSet, font.DisplayName(),
                                                     font.GlobalMetrics().fNameCopyright.DefaultName());
    if (text.empty()) text = "script latn {\n}\n";
  }
  mmoSource->setText(QString::fromStdString(text));
  // The loaded text becomes the starting point: Undo cannot go back before it, and the modified
  // flag, which CompilerSyntaxChange asks about, starts out false.
  mmoSource->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  mmoSource->setModified(false);
  setWindowTitle(QString::fromLatin1(kCaption) + QString::fromLatin1(LanguageSuffix(fCompilerType)));
  AttachHighlighter();
  // The note goes out only for OTLFD and VOLT. It is added after the text is set and stays in the
  // output until the next ClearOutput, for example at a compile.
  if (fCompilerType != TOpenTypeCompilerType::dcFEA && HasSeveralMasters())
    AddOutputLine(QStringLiteral("This text holds only the default master's values; the other masters' values "
                                 "are not shown."),
                  nullptr);
}

bool TCodeEditorForm::HasSeveralMasters() const {
  return fFontManager.FontContainer().FontMasters().Count() > 1;
}

void TCodeEditorForm::AttachHighlighter() {
  TSynFeatureHighlighter* lexer = nullptr;
  switch (fCompilerType) {
    case TOpenTypeCompilerType::dcOTLFD: lexer = fOTLFDSyn.get(); break;
    case TOpenTypeCompilerType::dcFEA: lexer = fFEASyn.get(); break;
    case TOpenTypeCompilerType::dcVOLT: lexer = fVOLTSyn.get(); break;
    // For a language without a highlighter the pointer stays null, which takes the previous one
    // off the editor.
    default: break;
  }
  mmoSource->setLexer(lexer);
  // Setting a lexer resets the margins' look.
  ApplyEditorSettings();
}

void TCodeEditorForm::CompilerSyntaxChange(int aIndex) {
  if (mmoSource->isModified()) {
    const int answer = MessageDlgTranslated(
        "When you switch to another syntax, that code will be regenerated from the visual OpenType layout "
        "features. Any changes in the code editor will be lost. Do you want to continue?",
        TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    if (answer != mrYes) {
      // The box already shows the new language when this runs, so it is set back. Signals are
      // blocked because fInitialized is true by now and the reset would otherwise call this method
      // again.
      const QSignalBlocker block(cbCompilerSyntax);
      cbCompilerSyntax->setCurrentIndex(static_cast<int>(fCompilerType));
      return;
    }
  }
  switch (aIndex) {
    case 1: fCompilerType = TOpenTypeCompilerType::dcFEA; break;
    case 2: fCompilerType = TOpenTypeCompilerType::dcVOLT; break;
    default: fCompilerType = TOpenTypeCompilerType::dcOTLFD; break;
  }
  // Must come before LoadCode, which may add its own note to the output.
  ClearOutput();
  LoadCode();
}

// Fills two parallel lists, one to show and one to insert, first with the glyphs and then with the
// classes. They must grow together, because an activated entry is found in the first and read from
// the second by the same index. The lists are built once in Initialize.
void TCodeEditorForm::BuildCompletionList() {
  fCompletionShown.clear();
  fCompletionInsert.clear();
  TFontContainer& font = fFontManager.FontContainer();
  const int32_t glyphCount = font.GlyphCount();
  fCompletionShown.reserve(glyphCount);
  fCompletionInsert.reserve(static_cast<size_t>(glyphCount));
  for (int32_t i = 0; i < glyphCount; ++i) {
    TGlyphContainer* glyph = font.Items(i);
    std::string shown = glyph->Name();
    const int32_t cp = glyph->PreferredCodePoint();
    // A negative code point marks a glyph without a character, which is then shown by name alone.
    if (cp >= 0) shown += SafeFormat(" (%s)", {CodePointToStr(cp)});
    fCompletionShown.append(QString::fromStdString(shown));
    fCompletionInsert.push_back(glyph->Name());
  }
  const TGlyphClassList& classes = fFeatureSet.GlyphClasses();
  for (int32_t c = 0; c < classes.Count(); ++c) {
    const TGlyphClass* glyphClass = classes.Get(c);
    // Classes that stand for a single glyph are left out, as the glyph is already in the list
    // under its own name.
    if (glyphClass->Source() == TGlyphClassSource::gcsSingle) continue;
    const TGlyphContainerList& members = glyphClass->Glyphs();
    std::string shown = "@" + glyphClass->Name() + " [";
    for (int32_t m = 0; m < members.Count(); ++m) {
      if (m > 0) shown += ' ';
      shown += members[m]->Name();
      // Runs of names are written in short form. If the range starting at member 2 ends at member
      // 5, both names are joined with a hyphen and m moves to 5, so the loop continues with member
      // 6.
      const TGlyphNameRange range = FindGlyphNameRange(members, m);
      if (range.LastIndex > m) {
        shown += "-" + members[range.LastIndex]->Name();
        m = range.LastIndex;
      }
    }
    shown += "]";
    fCompletionShown.append(QString::fromStdString(shown));
    fCompletionInsert.push_back("@" + glyphClass->Name());
  }
}

QString TCodeEditorForm::CompletionInsertText(int aIndex) const {
  // An index out of range gives an empty string, so callers need not know the size of the list.
  if (aIndex < 0 || static_cast<size_t>(aIndex) >= fCompletionInsert.size()) return {};
  return QString::fromStdString(fCompletionInsert[static_cast<size_t>(aIndex)]);
}

void TCodeEditorForm::ShowCompletion() {
  // The entries that start with the word before the caret, case-sensitively.
  const long pos = mmoSource->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const QByteArray before = mmoSource->bytes(0, static_cast<int>(pos));
  long start = pos;
  while (start > 0 && IsCompletionChar(before[static_cast<int>(start - 1)])) --start;
  // The offsets count bytes, so the word is cut from the byte array first and decoded afterwards.
  // Cutting decoded text by them would miss as soon as a non-ASCII character came before the
  // caret.
  const QString prefix = QString::fromUtf8(before.constData() + start, static_cast<int>(pos - start));
  QStringList matching;
  for (const QString& entry : fCompletionShown)
    if (entry.startsWith(prefix)) matching.append(entry);
  // Nothing matches, so no empty list pops up. With no word before the caret the prefix is empty
  // and matches all entries.
  if (matching.isEmpty()) return;
  mmoSource->showUserList(kCompletionListId, matching);
}

// Pushes the stored look to the editor, the highlighter, the margins and the output list. It can
// run at any time and is repeated after a change of highlighter, text size or settings.
void TCodeEditorForm::ApplyEditorSettings() {
  const TEditorFont& stored = fCodeSettings.EditorFont();
  QFont font = mmoSource->font();
  // An empty name or a size of 0 keeps what the editor has now.
  if (!stored.Name.empty()) font.setFamily(QString::fromStdString(stored.Name));
  if (stored.Size > 0) font.setPointSize(stored.Size);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setBold(stored.Bold);
  font.setItalic(stored.Italic);
  const QColor fore = ToQColor(fCodeSettings.EditorForeColor());
  const QColor back = ToQColor(fCodeSettings.EditorBackColor());
  mmoSource->setFont(font);
  // While a highlighter is attached, its own fonts and colours decide how text is drawn, so
  // setting them on the editor alone would show little effect.
  if (auto* lexer = qobject_cast<TSynFeatureHighlighter*>(mmoSource->lexer()))
    lexer->ApplyEditorLook(font, fore, back);
  mmoSource->setColor(fore);
  mmoSource->setPaper(back);
  mmoSource->setCaretForegroundColor(fore);
  mmoSource->setMarginLineNumbers(0, fCodeSettings.ShowLineNumbers());
  mmoSource->setMarginsFont(font);
  // The width is measured from five digits in the margin's font, which is why the font is set just
  // before. Hidden line numbers measure an empty text instead.
  mmoSource->setMarginWidth(0, fCodeSettings.ShowLineNumbers() ? QStringLiteral("00000") : QString());
  mmoSource->setMarginsForegroundColor(ToQColor(fCodeSettings.LineForeColor()));
  mmoSource->setMarginsBackgroundColor(ToQColor(fCodeSettings.LineBackColor()));
  mmoSource->setWrapMode(fCodeSettings.UseLineWrapping() ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
  QPalette palette = lbOutput->palette();
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Text, fore);
  lbOutput->setPalette(palette);
}

void TCodeEditorForm::SetTextSize(int aValue) {
  // Requests out of range are dropped and not clamped: at 63 a further step up asks for 64 and
  // changes nothing. An unchanged size returns early and saves no settings.
  if (aValue == TextSize() || aValue < kMinTextSize || aValue > kMaxTextSize) return;
  fCodeSettings.SetTextSize(aValue);
  // Saved at once, so a size set with the wheel lasts even when the dialog is cancelled.
  fCodeSettings.SaveToSettings(fSettings);
  ApplyEditorSettings();
}

void TCodeEditorForm::AssignCodeSettings(const TOpenTypeFeatureEditorSettings& aSettings) {
  fCodeSettings.Assign(aSettings);
  ApplyEditorSettings();
}

// ---- output ------------------------------------------------------------------

void TCodeEditorForm::ClearOutput() {
  lbOutput->clear();
  // The rows hold plain pointers to these positions, so the rows are removed first and the
  // positions freed after them.
  fLineColItems.clear();
  fAutoJumpToFirstError = true;
}

void TCodeEditorForm::AddOutputLine(const QString& aText, const TLineColItem* aPosition) {
  auto* item = new QListWidgetItem(aText, lbOutput);
  // The row keeps only the address; the position must stay alive in fLineColItems as long as the
  // row does.
  if (aPosition) item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(aPosition)));
  lbOutput->scrollToItem(item, QAbstractItemView::PositionAtBottom);
}

const TLineColItem* TCodeEditorForm::LineColOf(int aRow) const {
  const QListWidgetItem* item = lbOutput->item(aRow);
  if (!item) return nullptr;
  const QVariant data = item->data(Qt::UserRole);
  // Rows without a position, such as notes and messages from included files, give null, and a
  // double click on them does nothing.
  return data.isValid() ? reinterpret_cast<const TLineColItem*>(data.value<quintptr>()) : nullptr;
}

// Turns one compiler message into an output row. Only a message with a line and column in the
// edited text gets a position to jump to.
void TCodeEditorForm::CompilerMessage(TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol,
                                      const std::string& aFileName) {
  const std::string line = FormatCompilerMessage(aLevel, aMessage, aLine, aCol);
  // A message from an included file names the file and jumps nowhere.
  if (!aFileName.empty()) {
    AddOutputLine(QString::fromStdString(aFileName + ": " + line), nullptr);
    return;
  }
  if (aLine <= 0 || aCol <= 0) {
    AddOutputLine(QString::fromStdString(line), nullptr);
    return;
  }
  // Held through a unique pointer, so the address given to the row stays the same when the vector
  // grows.
  fLineColItems.push_back(std::make_unique<TLineColItem>(aLine, aCol));
  AddOutputLine(QString::fromStdString(line), fLineColItems.back().get());
  if (aLevel == TCompilerMessageLevel::cmlError && fAutoJumpToFirstError) {
    // The flag is cleared at the first error, so later ones do not pull the caret away; warnings
    // never move it. ClearOutput sets it again for the next run.
    fAutoJumpToFirstError = false;
    JumpTo(aLine, aCol);
  }
}

void TCodeEditorForm::JumpToOutputLine(int aRow) {
  if (const TLineColItem* position = LineColOf(aRow)) JumpTo(position->Line(), position->Col());
}

void TCodeEditorForm::JumpTo(int aLine, int aCol) {
  mmoSource->setFocus();
  // Compiler positions count from 1, the editor's from 0.
  mmoSource->setCursorPosition(aLine - 1, aCol - 1);
  const int visible = static_cast<int>(mmoSource->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
  mmoSource->setFirstVisibleLine(std::max(0, aLine - 1 - visible / 2));
  mmoSource->ensureCursorVisible();
}

void TCodeEditorForm::CopyOutputToClipboard() {
  QStringList lines;
  for (int i = 0; i < lbOutput->count(); ++i) lines.append(lbOutput->item(i)->text());
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void TCodeEditorForm::UpdateCaretLabel() {
  int line = 0, index = 0;
  mmoSource->getCursorPosition(&line, &index);
  // Shown counting from 1, as in the compiler's messages, so the two can be compared directly.
  lblCaretPos->setText(QString::fromStdString(SafeFormat(" %6d:%3d ", {line + 1, index + 1})));
}

// ---- compiling -----------------------------------------------------------------

bool TCodeEditorForm::RunCompiler(bool aKeepResult) {
  ClearOutput();
  const bool lookupMode = fActiveLookup != nullptr;
  // The old result of a whole-set compile is dropped before the run, so a failed compile leaves
  // none behind. In lookup mode the previous output stays until a compile succeeds.
  if (aKeepResult && !lookupMode) {
    if (fFeatureSetOutput) TGarbageCollector::Collect(std::move(fFeatureSetOutput));
    fFontChangesOutput.Clear();
  }
  bool succeeded = false;
  {
    TOpenTypeCompilerThread thread(&fFeatureSet, &fFontManager.FontContainer());
    // Four actions from two questions: keep the result or only check, and one lookup or the whole
    // script.
    if (aKeepResult)
      thread.CompilerAction = lookupMode ? TCompilerAction::caCompileLookup : TCompilerAction::caCompileScript;
    else
      thread.CompilerAction =
          lookupMode ? TCompilerAction::caSyntaxCheckLookup : TCompilerAction::caSyntaxCheckScript;
    thread.CompilerType = fCompilerType;
    if (!fFilename.empty()) {
      const size_t slash = fFilename.find_last_of('/');
      // The slash stays in the path: for "/fonts/kern.fea" the include folder is "/fonts/". Text
      // that came from the font itself has no folder.
      if (slash != std::string::npos) thread.FEAPath = fFilename.substr(0, slash + 1);
    }
    thread.Script = mmoSource->text().toStdString();
    thread.OnMessageWithFile = [this](TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol,
                                      const std::string& aFileName) {
      CompilerMessage(aLevel, aMessage, aLine, aCol, aFileName);
    };
    thread.UseGlyphIds = cbVOLTUseGlyphIDs->isChecked();
    thread.IgnoreUnknownGlyphs = acCodeIgnoreUnknownGlyphs->isChecked();
    thread.CaseSensitive = acCodeCaseSensitive->isChecked();
    thread.LookupInput = fActiveLookup;
    const char* caption = aKeepResult ? (lookupMode ? "Compiling lookup" : "Compiling script")
                                      : (lookupMode ? "Syntax check lookup" : "Syntax check script");
    ExecuteWithProgressDialog(this, &thread, caption);
    succeeded = thread.CompilerStatus() == TCompileStatus::csSucceeded;
    // The outputs are read before this block ends, because the thread object is local and goes
    // away with it. A syntax check stores nothing.
    if (succeeded && aKeepResult) {
      if (lookupMode) {
        fLookupOutput = thread.LookupOutput();
        // Repeated compiles may return the same lookup. It is recorded once, so the list names the
        // distinct lookups that DeleteStrayLookups may have to remove.
        if (fLookupOutput &&
            std::find(fCreatedLookups.begin(), fCreatedLookups.end(), fLookupOutput) == fCreatedLookups.end())
          fCreatedLookups.push_back(fLookupOutput);
      } else {
        fFeatureSetOutput = thread.TakeFeatureSetOutput();
      }
      fFontChangesOutput = thread.FontChangesOutput();
    }
  }
  return succeeded;
}

bool TCodeEditorForm::Compile() { return RunCompiler(true); }

void TCodeEditorForm::SyntaxCheck() { RunCompiler(false); }

// Removes the lookups that compiles of this session produced, except aKeep. OK passes the final
// output to keep; null removes them all.
void TCodeEditorForm::DeleteStrayLookups(TAbstractFeatureSetLookup* aKeep) {
  std::vector<TAbstractFeatureSetLookup*> created;
  // The list is emptied before the deletions, so a second call finds nothing left to delete.
  created.swap(fCreatedLookups);
  for (TAbstractFeatureSetLookup* lookup : created)
    if (lookup != aKeep && fFeatureSet.Lookups().IndexOf(lookup) >= 0) fFeatureSet.DeleteLookup(lookup);
  if (fLookupOutput != aKeep) fLookupOutput = nullptr;
}

// The single way out of the dialog: OK arrives here as accepted, Cancel and the close box as
// rejected. The early returns keep the dialog open with the text intact.
void TCodeEditorForm::done(int aResult) {
  if (aResult == QDialog::Accepted) {
    // FEA is exempt from the question. A confirmed answer is remembered, so pressing OK again
    // after a failed compile does not ask twice.
    if (fCompilerType != TOpenTypeCompilerType::dcFEA && !fMastersConfirmed && HasSeveralMasters()) {
      const int answer = MessageDlgTranslated(
          "The OTLFD and VOLT texts hold only the default master's values. Compiling replaces the other masters' "
          "values of the edited lookups. Continue?",
          TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
      if (answer != mrYes) return;
      fMastersConfirmed = true;
    }
    if (!Compile()) {
      MessageDlgTranslated("Failed to compile the code. See the output for more information.",
                           TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
      return;
    }
    // Several attempts may have left several lookups behind; only the last output survives.
    DeleteStrayLookups(fLookupOutput);
  } else {
    DeleteStrayLookups(nullptr);
  }
  // Tells the destructor that the lookups are settled. Without it the destructor would delete the
  // lookup just handed over.
  fClosing = true;
  TQMBaseDialog::done(aResult);
}

void TCodeEditorForm::closeEvent(QCloseEvent* aEvent) {
  // The close box closes without compiling.
  aEvent->ignore();
  done(QDialog::Rejected);
}

void TCodeEditorForm::PrepareScreenshot() { btnOK->setFocus(); }

// ---- search ----------------------------------------------------------------------

void TCodeEditorForm::ResetSearchState() { SearchState() = TSharedSearchState(); }

void TCodeEditorForm::UpdateSearchActions() {
  // Repeating a search needs a text, so both actions stay disabled until one has been entered in
  // some editor of this run.
  const bool has = !SearchState().Text.empty();
  acCodeSearchNext->setEnabled(has);
  acCodeSearchPrev->setEnabled(has);
}

void TCodeEditorForm::SearchDialog(bool aReplace) {
  TSharedSearchState& state = SearchState();
  std::unique_ptr<TTextSearchDialog> dialog;
  // A second, typed view of the same dialog object; dialog keeps the ownership. It is null for a
  // plain search, which skips the replace fields below.
  TTextReplaceDialog* replace = nullptr;
  if (aReplace) {
    auto r = std::make_unique<TTextReplaceDialog>(this);
    replace = r.get();
    dialog = std::move(r);
  } else {
    dialog = std::make_unique<TTextSearchDialog>(this);
  }
  std::string text;
  if (state.TextAtCaret) {
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    mmoSource->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    // A selection within one line becomes the proposed search text. One that spans lines is more
    // likely a search area than a phrase, so the word at the caret is used.
    if (mmoSource->hasSelectedText() && lineFrom == lineTo) {
      text = mmoSource->selectedText().toStdString();
    } else {
      int line = 0, index = 0;
      mmoSource->getCursorPosition(&line, &index);
      text = mmoSource->wordAtLineIndex(line, index).toStdString();
    }
  }
  // With no word at the caret the last search text is offered again.
  if (text.empty()) text = state.Text;
  dialog->SetSearchTextHistory(state.History);
  dialog->SetSearchText(text);
  dialog->SetSearchBackwards(state.Backwards);
  dialog->SetSearchCaseSensitive(state.CaseSensitive);
  dialog->SetSearchFromCursor(state.FromCaret);
  dialog->SetSearchInSelectionOnly(state.SelectedOnly);
  dialog->SetSearchWholeWords(state.WholeWords);
  dialog->SetSearchRegularExpression(state.RegularExpression);
  if (replace) {
    replace->SetReplaceTextHistory(state.ReplaceHistory);
    replace->SetReplaceText(state.ReplaceText);
  }
  // Cancel leaves the shared state as it was, since the values are copied back only after this
  // point.
  if (dialog->exec() != QDialog::Accepted) return;
  state.Text = dialog->SearchText();
  state.History = dialog->SearchTextHistory();
  state.Backwards = dialog->SearchBackwards();
  state.CaseSensitive = dialog->SearchCaseSensitive();
  state.FromCaret = dialog->SearchFromCursor();
  state.SelectedOnly = dialog->SearchInSelectionOnly();
  state.WholeWords = dialog->SearchWholeWords();
  state.RegularExpression = dialog->SearchRegularExpression();
  if (replace) {
    state.ReplaceText = replace->ReplaceText();
    state.ReplaceHistory = replace->ReplaceTextHistory();
  }
  fSearchFromCaret = state.FromCaret;
  UpdateSearchActions();
  if (!state.Text.empty()) {
    DoSearchReplaceText(aReplace, state.Backwards);
    // Only the first search after the dialog may start at the edge of the scope. From then on Find
    // Next goes on from the last match and does not find the first one again.
    fSearchFromCaret = true;
  }
}

// Finds the next match, or replaces in one go, and reports whether anything was found. The search
// runs on a UTF-8 copy of the text, so its offsets can be handed to the editor unchanged.
bool TCodeEditorForm::DoSearchReplaceText(bool aReplace, bool aBackwards) {
  const TSharedSearchState& state = SearchState();
  if (state.Text.empty()) return false;
  TTextSearch search(state.Text, {state.CaseSensitive, state.WholeWords, state.RegularExpression});
  // A pattern that cannot be used, such as a broken regular expression, is reported before the
  // text is touched.
  if (!search.Valid()) {
    ShowErrorMessage(search.Error());
    return false;
  }
  // This array must outlive the view taken from it below, which copies nothing.
  const QByteArray bytes = mmoSource->text().toUtf8();
  const std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
  auto pos = [this](int aMessage) {
    return static_cast<size_t>(mmoSource->SendScintilla(static_cast<unsigned int>(aMessage)));
  };
  const size_t selStart = pos(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const size_t selEnd = pos(QsciScintillaBase::SCI_GETSELECTIONEND);
  size_t scopeStart = 0, scopeEnd = text.size();
  // With nothing selected the option has no effect and the whole text is searched.
  if (state.SelectedOnly && selEnd > selStart) {
    scopeStart = selStart;
    scopeEnd = selEnd;
  }
  const bool entireScope = !fSearchFromCaret;
  // Starting points: a search over the entire scope begins at its start, or at its end when going
  // backwards. A continued one begins behind the selection, or before it when going backwards, so
  // with a match selected at 10 to 14 it goes on from 14 or from 10.
  size_t from = aBackwards ? (entireScope ? scopeEnd : selStart) : (entireScope ? scopeStart : selEnd);
  // The selection may lie outside the scope, so the start is brought back into it.
  from = std::clamp(from, scopeStart, scopeEnd);
  bool found = false;
  TSearchStatus status = TSearchStatus::ssNotFound;
  if (aReplace) {
    // Replacing covers the part of the scope that lies in the search direction: from the starting
    // point to the end, or from the start up to that point when going backwards.
    const size_t start = aBackwards ? scopeStart : from;
    const size_t end = aBackwards ? from : scopeEnd;
    const TReplaceResult result = search.ReplaceAll(text, start, end, state.ReplaceText);
    status = result.Status;
    if (status == TSearchStatus::ssFound) {
      found = true;
      const QByteArray replacement = QByteArray::fromStdString(result.Replacement);
      // All replacements come back as one changed span and go in as one undo step, so a single
      // Undo restores the text.
      mmoSource->beginUndoAction();
      mmoSource->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(result.SpanStart),
                               static_cast<long>(result.SpanEnd));
      // The length is passed explicitly, so the replacement does not depend on a terminating zero.
      mmoSource->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(replacement.size()),
                               replacement.constData());
      mmoSource->endUndoAction();
      // The caret goes behind the replaced span, measured with the new length: a span starting at
      // 100 that is now 30 bytes long puts it at 130.
      const unsigned long caret = static_cast<unsigned long>(result.SpanStart + replacement.size());
      mmoSource->SendScintilla(QsciScintillaBase::SCI_SETSEL, caret, static_cast<long>(caret));
    }
  } else {
    const TSearchMatch match = search.Find(text, scopeStart, scopeEnd, from, aBackwards, !entireScope);
    status = match.Status;
    if (status == TSearchStatus::ssFound) {
      found = true;
      // Backwards the caret sits at the match's start.
      if (aBackwards)
        mmoSource->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(match.End),
                                 static_cast<long>(match.Start));
      else
        mmoSource->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(match.Start),
                                 static_cast<long>(match.End));
    }
  }
  // Handled before the "not found" message, because a search that was given up says nothing about
  // whether the text occurs.
  if (status == TSearchStatus::ssTooComplex) {
    MessageDlgTranslated(kSearchTooComplex, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return false;
  }
  if (!found) {
    MessageDlgTranslated(SafeFormat("Search string '%s' not found.", {state.Text}), TMsgDlgType::mtInformation,
                         {TMsgDlgBtn::mbOK});
    // The selection collapses to the side the search was heading for, so the old match no longer
    // looks like a result.
    const unsigned long collapse = static_cast<unsigned long>(aBackwards ? selStart : selEnd);
    mmoSource->SendScintilla(QsciScintillaBase::SCI_SETSEL, collapse, static_cast<long>(collapse));
    return false;
  }
  mmoSource->ensureCursorVisible();
  return true;
}

}  // namespace vc
