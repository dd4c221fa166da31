// The main window's documents, part one: opening (the open dialog, the
// queue, the command line, drops, the recent lists and the Reopen menu),
// the active document and the commit of pending edits.

#include "app/main_frm_files.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>

#include <charconv>
#include <climits>

#include "app/active_form_info.h"
#include "app/chrome_tabs.h"
#include "app/drop_handler.h"
#include "app/main_frm.h"
#include "dialogs/qt/wide_warning_frm.h"
#include "document/document_ui.h"
#include "document/qt/document_ui_qt.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_data_types.h"
#include "model/vellumcraft_project.h"
#include "platform/file_io.h"
#include "runtime/application_settings.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_recent_files.h"
#include "runtime/gui_applicationprogress.h"
#include "runtime/kbl_system.h"
#include "runtime/qmc_inline_payloads.h"
#include "runtime/qmc_resource_group_inline.h"
#include "runtime/utils_format.h"
#include "tables/true_type_collection.h"

namespace vc {

// The template fonts, written at build time (src/app/templates).
extern const TInlinePayload vcTemplateFontsPayload;

namespace {

// Asked by acFileReopenClearExecute before both recent lists are emptied.
const TSnippetRec DialogsConfirmClearRecentFiles{"Dialogs.ConfirmClearRecentFiles",
                                                 "Are you sure you want to clear the recent file lists?"};

// Slots are created once and reused, so these numbers limit what the Reopen menu can show: entries
// past the tenth project or the twenty-sixth font would have no slot.
constexpr int kReopenProjectSlots = 10;
constexpr int kReopenFontSlots = 26;

// Pairs of caption and patterns separated by "|". The order matters, because callers choose an
// entry by its zero-based position: acFileOpenFontExecute passes 1, which is "All Font Files". A
// new entry put before that one would shift the default.
const char* const kOpenFilter =
    "All Files (*.*)|*.*|"
    "All Font Files (*.vlp;*.ttf;*.otf;*.woff;*.woff2;*.ttc;*.otc;*.plist;*.designspace;*.glyphs)|"
    "*.vlp;*.ttf;*.otf;*.woff;*.woff2;*.ttc;*.otc;*.plist;*.designspace;*.glyphs|"
    "Vellumcraft Projects (*.vlp)|*.vlp|"
    "TrueType/OpenType Fonts (*.ttf)|*.ttf|"
    "OpenType Fonts (*.otf)|*.otf|"
    "Web Open Font Format 1 (*.woff)|*.woff|"
    "Web Open Font Format 2 (*.woff2)|*.woff2|"
    "TrueType Collections (*.ttc)|*.ttc|"
    "OpenType Font Collections (*.otc)|*.otc|"
    "Unified Font Object (*.plist)|*.plist|"
    "Designspace (*.designspace)|*.designspace|"
    "Glyphs (*.glyphs)|*.glyphs|"
    "Backup Projects (*.bck)|*.bck";

// The default picker. A cancelled dialog gives an empty list, which callers take as nothing to do.
std::vector<std::string> QtOpenFiles(QWidget* aOwner, const std::string& aTitle, const std::string& aFilter,
                                     int aFilterIndex, const std::string& aStartFolder) {
  QFileDialog dialog(aOwner, QString::fromStdString(aTitle), QString::fromStdString(aStartFolder));
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = TQtDocumentUI::NameFilters(ParseFileFilters(aFilter));
  dialog.setNameFilters(filters);
  // An index outside the list is ignored and the dialog keeps its own first choice.
  if (aFilterIndex >= 0 && aFilterIndex < filters.size()) dialog.selectNameFilter(filters[aFilterIndex]);
  std::vector<std::string> files;
  if (dialog.exec() != QDialog::Accepted) return files;
  for (const QString& file : dialog.selectedFiles()) files.push_back(file.toStdString());
  return files;
}

// One picker shared by the whole program, created on first use. It is returned by reference so
// that SetOpenFilesPicker can replace it.
TOpenFilesPicker& OpenFilesPicker() {
  static TOpenFilesPicker picker = QtOpenFiles;
  return picker;
}

// Combo boxes and spin boxes are tested as well as line edits, because the focus may rest on the
// outer control and not on the edit inside it.
bool IsEditControl(const QWidget* aWidget) {
  return qobject_cast<const QLineEdit*>(aWidget) || qobject_cast<const QComboBox*>(aWidget) ||
         qobject_cast<const QAbstractSpinBox*>(aWidget);
}

}  // namespace

// ---- the small rules

bool IsCommandLineSwitch(const std::string& aArg) {
  // An absolute path begins with "/" too: a switch is one word after the
  // "/" that names nothing on disk.
  return aArg.size() > 1 && aArg.front() == '/' && aArg.find('/', 1) == std::string::npos &&
         !platform::FileExists(aArg) && !platform::DirectoryExists(aArg);
}

// The index is written even when it is -1. ParseQueueEntry splits at the last "?", so a path that
// itself ends in "?5" becomes "...?5?-1" and is read back whole.
std::string FormatQueueEntry(const TQueueEntry& aEntry) { return aEntry.Path + "?" + std::to_string(aEntry.Index); }

// Reverses FormatQueueEntry: "/f/a.ttc?2" gives the path "/f/a.ttc" and index 2. Text without a
// "?" is taken as a plain path with index -1.
TQueueEntry ParseQueueEntry(const std::string& aText) {
  const size_t mark = aText.rfind('?');
  if (mark != std::string::npos && mark + 1 < aText.size()) {
    const char* first = aText.data() + mark + 1;
    const char* last = aText.data() + aText.size();
    int32_t index = 0;
    const auto [end, error] = std::from_chars(first, last, index);
    // The number must fill the rest of the text. In "what?.ttf" the part after the mark is no
    // number, so the "?" belongs to the file name and the whole text stays the path. An
    // overflowing number is treated the same way.
    if (error == std::errc() && end == last) return {aText.substr(0, mark), index};
  }
  return {aText, -1};
}

// Writes the form that ParseLastRunList reads at the next start; no entries give an empty string.
std::string FormatLastRunList(const std::vector<TQueueEntry>& aEntries) {
  std::vector<std::string> parts;
  parts.reserve(aEntries.size());
  for (const TQueueEntry& entry : aEntries) parts.push_back(FormatQueueEntry(entry));
  return parts.empty() ? std::string() : JoinDelimitedText(parts, ';');
}

// Empty parts are skipped, so an empty setting or a doubled ";" queues nothing.
std::vector<TQueueEntry> ParseLastRunList(const std::string& aText) {
  std::vector<TQueueEntry> entries;
  for (const std::string& part : SplitDelimitedText(aText, ';'))
    if (!part.empty()) entries.push_back(ParseQueueEntry(part));
  return entries;
}

// Tries the file's own folder, then the folder kept in the settings, then the user's documents
// folder. The system fonts folder is refused even when the file came from it, so a font opened
// from there is offered the documents folder.
std::string DefaultSaveFolder(const std::string& aFileName, const TAppSettings& aSettings) {
  std::string folder = aFileName.empty() ? std::string() : platform::ExtractFolder(aFileName);
  if (folder.empty() || !platform::DirectoryExists(folder)) folder = aSettings.SaveDialogInitialDirNew;
  if (folder.empty() || TSystemUtils::InFontsFolder(folder))
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  return folder;
}

// A collection member shows its index after the name, as in "a.ttc 2"; an index of -1 shows the
// name alone.
std::string ReopenCaption(const TRecentFile& aFile) {
  return aFile.FontIndex >= 0 ? aFile.FileName + " " + std::to_string(aFile.FontIndex) : aFile.FileName;
}

std::string UnidentifiedFilesMessage(int aQueued, int aUnidentified) {
  // The singular text needs both counts to be 1. One bad file among three queued gives the plural
  // text.
  const std::string first = aQueued == 1 && aUnidentified == 1
                                ? "The file could not be identified as a font file."
                                : "Several files could not be identified as a font file.";
  return first +
         " To import an image, drag and drop it onto a cell in the font overview panel or in a glyph panel.";
}

// The names must match those in the template payload, since NewDocumentFromTemplate looks the
// resource up by this string. Regular and any other style share the default.
std::string TemplateFontName(TFontSubfamilyStyle aStyle) {
  switch (aStyle) {
    case TFontSubfamilyStyle::fsfsItalic: return "UnicodeItalic.ttf";
    case TFontSubfamilyStyle::fsfsBold: return "UnicodeBold.ttf";
    case TFontSubfamilyStyle::fsfsBoldItalic: return "UnicodeBoldItalic.ttf";
    default: return "UnicodeRegular.ttf";
  }
}

// ---- set-up and idle

void TMainFormVellumcraft::SetOpenFilesPicker(TOpenFilesPicker aPicker) {
  // An empty function restores the Qt dialog, so the picker can be called without a test.
  OpenFilesPicker() = aPicker ? std::move(aPicker) : TOpenFilesPicker(QtOpenFiles);
}

// Builds the state the document methods rely on, then the timer, menu and connections that use it.
// Queuing the fonts of the last run comes at the end and opens nothing yet: DocumentsIdle starts
// the timer later.
void TMainFormVellumcraft::CreateDocumentsPart() {
  fActiveFormInfo = std::make_unique<TActiveFormInfo>();
  fFontPanelFactory = [](TMainFormVellumcraft& aWindow, std::unique_ptr<TTrueTypeFontManager> aDocument) {
    return aWindow.CreateProgramFontPanel(std::move(aDocument));
  };
  fDocumentOperations = ProgramDocumentOperations();
  fCaptionBase = windowTitle().toStdString();
  rgTemplates = std::make_unique<TqmcResourceGroupInline>();
  rgTemplates->LoadFromPayload(vcTemplateFontsPayload.Data, vcTemplateFontsPayload.Size);

  tmrOpenFiles = new QTimer(this);
  tmrOpenFiles->setObjectName(QStringLiteral("tmrOpenFiles"));
  // The timer repeats every 400 milliseconds until its handler stops it, so a tick that comes at a
  // bad moment is simply tried again.
  tmrOpenFiles->setInterval(400);
  connect(tmrOpenFiles, &QTimer::timeout, this, &TMainFormVellumcraft::tmrOpenFilesTimer);

  // The Reopen menu: the clear item, then a hidden slot for every possible
  // entry of each list after the list's separator.
  miFileReopen = new QMenu(QStringLiteral("&Reopen"), this);
  miFileReopen->setObjectName(QStringLiteral("miFileReopen"));
  miFileReopenClear = miFileReopen->addAction(QStringLiteral("Clear recent file lists"));
  miFileReopenClear->setObjectName(QStringLiteral("miFileReopenClear"));
  connect(miFileReopenClear, &QAction::triggered, this, [this] { acFileReopenClearExecute(); });
  auto addSlots = [this](const char* aSeparator, const char* aSlotName, int aCount, std::vector<QAction*>& aSlots,
                         QAction*& aSeparatorAction) {
    aSeparatorAction = miFileReopen->addSeparator();
    aSeparatorAction->setObjectName(QString::fromLatin1(aSeparator));
    for (int k = 0; k < aCount; ++k) {
      QAction* slot = miFileReopen->addAction(QString());
      slot->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(aSlotName)).arg(k));
      slot->setVisible(false);
      // The entry is read from the action's data at the click, not captured here.
      // RefreshReopenMenu can therefore refill a slot without connecting it again, and a slot
      // whose data was cleared does nothing.
      connect(slot, &QAction::triggered, this, [this, slot] {
        const QVariantList entry = slot->data().toList();
        if (entry.size() == 2) LoadFontFile(entry[0].toString().toStdString(), entry[1].toInt());
      });
      aSlots.push_back(slot);
    }
  };
  addSlots("miFileReopenProjects", "miFileReopenProject", kReopenProjectSlots, fReopenProjectSlots,
           miFileReopenProjects);
  addSlots("miFileReopenFonts", "miFileReopenFont", kReopenFontSlots, fReopenFontSlots, miFileReopenFonts);
  RefreshReopenMenu();

  connect(ChromeTabs1, &QTabBar::currentChanged, this, &TMainFormVellumcraft::ChromeTabs1ActiveTabChanged);
  // Two handlers listen to the same close request. This one acts only when the tab belongs to a
  // font panel; the one connected next is for glyph tabs.
  connect(ChromeTabs1, &QTabBar::tabCloseRequested, this, [this](int aIndex) {
    if (IFontDocumentPanel* font = FontPanelOf(ChromeTabs1->PanelOf(aIndex))) DockPanelFontCloseRequest(font);
  });
  connect(ChromeTabs1, &QTabBar::tabCloseRequested, this, &TMainFormVellumcraft::GlyphTabCloseRequested);

  DropFileTarget1->OnDrop = [this](const std::vector<std::string>& aFiles) { DropFiles(aFiles); };
  // A handler set earlier is kept. The default forces the commit, so it also works while the focus
  // stays in the edited control.
  if (!OnCommitEdit) OnCommitEdit = [this] { CommitCheck(true); };
  TCommandLineArgsProcessor::SetOnProcessArgs(
      [this](TCommandLineArgsSource aSource, const std::vector<std::string>& aArgs) {
        ProcessCommandLine(aSource, aArgs);
      });
  fFocusConnection = connect(qApp, &QApplication::focusChanged, this, &TMainFormVellumcraft::ApplicationFocusChanged);
  // Dragging a tool panel is one bracket: the press on its title bar to
  // the release.
  for (QDockWidget* dock : findChildren<QDockWidget*>()) dock->installEventFilter(this);

  // The fonts that were open when the program last closed.
  if (!fSettings.FactoryDefaults && fSettings.OnStartupOpenFonts)
    for (const TQueueEntry& entry : ParseLastRunList(fSettings.FilesFromLastTime2)) QueueFile(entry);
}

void TMainFormVellumcraft::ChromeTabs1ActiveTabChanged(int aIndex) {
  QWidget* panel = ChromeTabs1->PanelOf(aIndex);
  // The tab bar may report an index without a panel, or a panel that is not in the document stack;
  // neither may change what is shown.
  if (!panel || fDocuments->indexOf(panel) < 0) return;
  fDocuments->setCurrentWidget(panel);
  if (IFontDocumentPanel* font = FontPanelOf(panel))
    if (fActiveFormInfo->BeginActivate(font->PanelFrame())) PostActivate();

  if (auto* glyph = qobject_cast<TDockPanelGlyph*>(panel))
    if (TFrameGlyph* frame = glyph->FrameGlyph()) ActivateGlyphWindow(*frame);
}

void TMainFormVellumcraft::FrameFontUpdateStatusBar(const std::string& aHint1, const std::string& aHint2) {
  sbp1->setText(QString::fromStdString(aHint1));
  sbp2->setText(QString::fromStdString(aHint2));
}

void TMainFormVellumcraft::DocumentsIdle() {
  // Idle calls come often, so the timer is started only when files wait and nothing is opening;
  // the test for an active timer keeps each call from restarting the 400 milliseconds.
  if (!fWeAreOpeningAFontFile && !fOpeningFontFiles && !fFilesToBeOpened.empty() && !tmrOpenFiles->isActive())
    tmrOpenFiles->start();
}

// Opens one ignore bracket at the press and closes it at the release. It returns false in every
// case, so the dock still handles the event and the drag works as usual.
bool TMainFormVellumcraft::DockPanelDragFilter(QObject* aWatched, QEvent* aEvent) {
  auto* dock = qobject_cast<QDockWidget*>(aWatched);
  if (!dock) return false;
  if (aEvent->type() == QEvent::MouseButtonPress && !fDraggedDock) {
    const auto* press = static_cast<QMouseEvent*>(aEvent);
    const QWidget* content = dock->widget();
    // The title bar is the part of the panel above its content.
    if (press->button() == Qt::LeftButton && (!content || press->position().y() < content->geometry().top())) {
      fDraggedDock = dock;
      BeginIgnoreControlChanges();
    }
  } else if ((aEvent->type() == QEvent::MouseButtonRelease || aEvent->type() == QEvent::Hide) &&
             fDraggedDock == dock) {
    fDraggedDock = nullptr;
    EndIgnoreControlChanges();
  }
  return false;
}

// ---- opening

void TMainFormVellumcraft::LoadFontFile(const std::string& aPath, int32_t aIndex) {
  // Loading can let events run, so a second request may arrive before the first is finished. It is
  // refused with a beep and not queued.
  if (fWeAreOpeningAFontFile) {
    DocumentUI().Beep();
    return;
  }
  struct TGuard {
    TMainFormVellumcraft& W;
    // Tells whether cursor and bracket were already given back, so that WindowUsable and the
    // destructor together do it exactly once.
    bool Usable = false;
    explicit TGuard(TMainFormVellumcraft& aW) : W(aW) {
      // Comes before the flag and the wait cursor, because the outermost Begin commits the pending
      // edit.
      W.BeginIgnoreControlChanges();
      W.fWeAreOpeningAFontFile = true;
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // A document is docked and the window is the user's while the rest
    // opens: the cursor and the control changes are given back (no second
    // file opens until the end).
    void WindowUsable() {
      if (Usable) return;
      Usable = true;
      QApplication::restoreOverrideCursor();
      W.EndIgnoreControlChanges();
    }
    ~TGuard() {
      if (!Usable) QApplication::restoreOverrideCursor();
      // Cleared whether or not the window was made usable early: until this point LoadFontFile
      // refuses a second file and the queue timer waits.
      W.fWeAreOpeningAFontFile = false;
      if (!Usable) W.EndIgnoreControlChanges();
    }
  };
  // Becomes true only for a file opened as a whole and docked as a project; it chooses between the
  // two recent lists below.
  bool project = false;
  TActionStatus status;
  {
    // The inner block exists for this guard: the cursor, the flag and the bracket are restored
    // before any message box appears.
    TGuard guard(*this);
    auto create = [&] {
      auto document = std::make_unique<TTrueTypeFontManager>();
      document->SetAppSettings(&fSettings);
      document->SetWritableAppSettings(&fSettings);
      return document;
    };
    // A loaded document docked (false, with the status an error, when it
    // could not be); aBehind: behind the tab shown.
    auto dock = [&](std::unique_ptr<TTrueTypeFontManager> aDocument, bool aBehind = false) {
      if (DockFontDocument(std::move(aDocument), false, aBehind)) return true;
      status.Error("Cannot open file " + aPath + ".");
      return false;
    };
    // One document: loaded, then docked, or freed.
    auto open = [&](int32_t aMember) {
      auto document = create();
      if (fDocumentOperations.Load)
        status = fDocumentOperations.Load(*document, aPath, aMember);
      else
        status.Error("Cannot open file " + aPath + ".");
      if (!status.StatusSucceeded()) return;
      // Read before the document is moved into its panel, after which the local pointer is empty.
      const bool isProject = document->Project().State() != TVLProjectState::psProjectFromFont;
      if (dock(std::move(document)) && aMember < 0) project = isProject;
    };
    uint32_t members = 0;
    if (TTrueTypeCollection::IsValidTrueTypeCollection(aPath, members)) {
      // A single member was asked for, so the others are not loaded.
      if (aIndex >= 0) {
        open(aIndex);
      } else if (fDocumentOperations.LoadMembers) {
        // Every member imported at once; each docked in the collection's
        // order as soon as it and those before it have opened, up to the
        // first that did not open (the rest are freed). The first is shown
        // and usable while the others import behind the progress window;
        // they dock behind it.
        std::vector<std::unique_ptr<TTrueTypeFontManager>> documents;
        std::vector<TCollectionMember> loads(members);
        for (uint32_t m = 0; m < members; ++m) {
          // The vector owns the documents and loads only points at them. Growing the vector moves
          // the owning pointers but not the documents, so the addresses stay good.
          documents.push_back(create());
          loads[m].Document = documents.back().get();
          loads[m].Member = static_cast<int32_t>(m);
        }
        bool docking = true;
        fDocumentOperations.LoadMembers(aPath, loads, [&](TCollectionMember& aMember) {
          // After a failed docking the later members stay in the vector and are freed with it.
          if (!docking) return;
          // guard.Usable is still false for the first member, which is therefore docked in front.
          // It is true from then on, so members 1, 2 and so on go behind the tab the user may
          // already be working in.
          docking = dock(std::move(documents[static_cast<size_t>(aMember.Member)]), guard.Usable);
          if (docking) guard.WindowUsable();
        });
        // If a docking failed, status already holds that error and must not be overwritten.
        // Otherwise the first member without success decides: with success, failure, success the
        // status is that of member 1.
        if (docking) {
          for (uint32_t m = 0; m < members; ++m) {
            status = loads[m].Status;
            if (!status.StatusSucceeded()) break;
          }
        }
      } else {
        for (uint32_t m = 0; m < members; ++m) {
          open(static_cast<int32_t>(m));
          // One at a time, stopping at the first member that does not open; those before it stay
          // docked.
          if (!status.StatusSucceeded()) break;
        }
      }
    } else {
      open(-1);
    }
  }
  // The window was asked to close while a collection was opening: it closes
  // now that the opening has stopped.
  if (fCloseWhenOpened) {
    // The flag is cleared first and the close is posted, so the window closes from the event loop
    // and not while this method is still on the stack.
    fCloseWhenOpened = false;
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
  }
  switch (status.fResult) {
    // The path is remembered with the index that was asked for, so a collection opened whole is
    // stored with -1 and reopens whole.
    case TActionResult::arSucceeded: AddRecentFile(aPath, aIndex, project); break;
    case TActionResult::arFailed:
      RemoveRecentFile(aPath, aIndex, project);
      // A worker that failed where no progress window showed its error
      // hands the text on: it is shown here, or nobody would see it.
      if (!status.fInfo.empty()) MessageDlgTranslated(status.fInfo, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
      break;
    case TActionResult::arError:
      RemoveRecentFile(aPath, aIndex, project);
      MessageDlgTranslated(status.fInfo, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
      break;
    // Nothing was opened and nothing failed, so the recent lists stay and no message is shown.
    case TActionResult::arInit:
    case TActionResult::arCancelled: break;
  }
}

void TMainFormVellumcraft::acFileOpenFontExecute() {
  const std::vector<std::string> files =
      OpenFilesPicker()(this, "Open file", kOpenFilter, 1, fSettings.OpenDialogInitialDir);
  if (files.empty()) return;
  // Remembered before the confirmation, so the folder is kept even when the user then declines to
  // open so many files.
  fSettings.OpenDialogInitialDir = platform::ExtractFolder(files.front());
  if (!ConfirmOpenFonts(static_cast<int>(files.size()))) return;
  for (const std::string& file : files) LoadFontFile(file, -1);
}

void TMainFormVellumcraft::acFileOpenInstalledFontExecute() {
  // The dialog is a replaceable function that may be unset; the user is then told that the feature
  // is not available.
  if (!fInstalledFontDialog) {
    MessageDlgTranslated(TranslateSnippet(GlobalTextNotAvailableYet), TMsgDlgType::mtInformation,
                         {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  const std::vector<TInstalledFontChoice> chosen = fInstalledFontDialog(this);
  if (chosen.empty() || !ConfirmOpenFonts(static_cast<int>(chosen.size()))) return;
  // The index selects the chosen face when the file is a collection, so its other members are not
  // opened.
  for (const TInstalledFontChoice& face : chosen) LoadFontFile(face.FileName, face.CollectionIndex);
}

void TMainFormVellumcraft::acFileNewProjectExecute() {
  if (!fNewFontDialog) {
    MessageDlgTranslated(TranslateSnippet(GlobalTextNotAvailableYet), TMsgDlgType::mtInformation,
                         {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  std::optional<TNewFontChoice> choice;
  {
    // The bracket covers only the dialog. The local struct closes it even if the dialog throws,
    // and it is closed before the new document is made.
    BeginIgnoreControlChanges();
    struct TEnd {
      TMainFormVellumcraft& W;
      ~TEnd() { W.EndIgnoreControlChanges(); }
    } end{*this};
    choice = fNewFontDialog(this);
  }
  if (!choice) return;
  // The document takes the family and style chosen before its tab exists:
  // the designer never sees it as "Font<n>" first.
  NewDocumentFromTemplate(TemplateFontName(choice->Style), !choice->Quadratic, choice->IncludeOutlines,
                          [&](TTrueTypeFontManager& aDocument) {
                            aDocument.InitializeNewProjectProperties(choice->FamilyName, choice->Style);
                          });
}

// Loads a template from the built-in resources, names the document and docks it. Returns the
// document, which its panel owns from then on, or null when loading or docking failed.
TTrueTypeFontManager* TMainFormVellumcraft::NewDocumentFromTemplate(
    const std::string& aName, bool aConvertToCubic, bool aIncludeOutlines,
    const std::function<void(TTrueTypeFontManager&)>& aNameDocument) {
  TMemoryStream stream;
  rgTemplates->SaveResourceToStream(aName, stream);
  // Writing the resource leaves the position at the end; loading has to start from the beginning.
  stream.SetPosition(0);
  auto document = std::make_unique<TTrueTypeFontManager>();
  document->SetAppSettings(&fSettings);
  document->SetWritableAppSettings(&fSettings);
  {
    // Restores the cursor and ends the progress at the end of the block, also after an exception,
    // so the error message below is not shown under a wait cursor. The progress object may be
    // null.
    struct TBusy {
      TApplicationProgress* Progress = TApplicationProgressManager::Instance();
      TBusy() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (Progress) Progress->BeginProgress();
      }
      ~TBusy() {
        if (Progress) Progress->EndProgress();
        QApplication::restoreOverrideCursor();
      }
    } busy;
    try {
      document->LoadFontFromStream(stream, aConvertToCubic ? TBezierCurve::bcCubicCFF : TBezierCurve::bcQuadraticTTF,
                                   aIncludeOutlines);
    } catch (const std::exception&) {
      // A failed load is turned into an empty pointer, which the test after the block reports.
      document.reset();
    }
  }
  if (!document) {
    MessageDlgTranslated("The specified file cannot be identified as a font file.", TMsgDlgType::mtError,
                         {TMsgDlgBtn::mbOK}, 0);
    return nullptr;
  }
  // Counts each template that loaded, also when the callback names the document. If the first was
  // named by the dialog, the next unnamed one is "Font2.ttf".
  ++fTemplateCount;
  if (aNameDocument) {
    aNameDocument(*document);
  } else {
    // The name without a folder: the tab shows it, and a save asks where.
    const std::string name = "Font" + std::to_string(fTemplateCount) + ".ttf";
    document->Project().SetFileName(name);
    document->SetFilename(name);
  }
  // Taken before the move, since the local pointer is empty once the document has gone to
  // DockFontDocument.
  TTrueTypeFontManager* made = document.get();
  IFontDocumentPanel* panel = DockFontDocument(std::move(document), true);
  return panel ? made : nullptr;
}

void TMainFormVellumcraft::acFileReopenClearExecute() {
  RegisterSnippet(DialogsConfirmClearRecentFiles);
  // Any answer but Yes, closing the box included, keeps the lists.
  if (MessageDlgTranslated(TranslateSnippet(DialogsConfirmClearRecentFiles), TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes)
    return;
  fSettings.Recents().Clear();
  RefreshReopenMenu();
}

void TMainFormVellumcraft::ProcessCommandLine(TCommandLineArgsSource aSource, const std::vector<std::string>& aArgs) {
  for (const std::string& arg : aArgs) {
    if (arg.empty()) continue;
    // Compared before the switch test, which would otherwise class it as a switch and ignore it.
    // This one acts at once, whereas file names are only queued and open later from the timer.
    if (arg == "/newproject")
      acFileNewProjectExecute();
    else if (!IsCommandLineSwitch(arg))
      QueueFile({arg, -1});
    // Any other switch is unknown and left alone.
  }
  // Arguments handed over by another instance also bring this window forward, even when the list
  // is empty: a minimised window is restored, any other is shown if hidden and then raised.
  if (aSource == TCommandLineArgsSource::casOtherInstance) {
    if (isMinimized()) {
      showNormal();
    } else {
      if (!isVisible()) show();
      raise();
      activateWindow();
    }
  }
}

void TMainFormVellumcraft::DropFiles(const std::vector<std::string>& aFiles) {
  // No drop while a modal window is up.
  if (QApplication::activeModalWidget()) return;
  // An index of -1 asks for the whole file, so a dropped collection opens with all its members.
  for (const std::string& file : aFiles) QueueFile({file, -1});
}

void TMainFormVellumcraft::QueueFile(const TQueueEntry& aEntry) {
  // An entry equal to one still waiting is dropped. Only the waiting ones are compared, so a file
  // already taken from the queue can be queued again.
  for (const TQueueEntry& queued : fFilesToBeOpened)
    if (queued == aEntry) return;
  fFilesToBeOpened.push_back(aEntry);
}

// When control changes are ignored or a file is opening it returns without stopping the timer, so
// the next tick tries again.
void TMainFormVellumcraft::tmrOpenFilesTimer() {
  // Also not while a collection opens behind its progress window.
  if (IgnoringControlChanges() || fWeAreOpeningAFontFile) return;
  tmrOpenFiles->stop();
  fOpeningFontFiles = true;
  // Clears the flag even if processing throws; left set, it would keep DocumentsIdle from ever
  // starting the timer again.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{fOpeningFontFiles};
  ProcessFilesQueue();
}

void TMainFormVellumcraft::ProcessFilesQueue() {
  // Taken before the loop, since the queue is empty by the time the message needs the number.
  // Files added during the loop are opened too but not counted.
  const int queued = static_cast<int>(fFilesToBeOpened.size());
  if (!ConfirmOpenFonts(queued)) {
    // Declining drops the whole queue; otherwise the next idle call would start the timer and ask
    // again.
    fFilesToBeOpened.clear();
  } else {
    int unidentified = 0;
    while (!fFilesToBeOpened.empty()) {
      // Copied and removed before loading: a reference would not survive the erase, nor an append
      // by QueueFile while the file loads.
      const TQueueEntry entry = fFilesToBeOpened.front();
      fFilesToBeOpened.erase(fFilesToBeOpened.begin());
      // An empty path is skipped and not counted as unidentified.
      if (entry.Path.empty()) continue;
      if (IsSupportedFontFile(entry.Path))
        LoadFontFile(entry.Path, entry.Index);
      else
        ++unidentified;
    }
    if (unidentified > 0)
      MessageDlgTranslated(UnidentifiedFilesMessage(queued, unidentified), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                           0);
  }
  if (OnModelChanges) OnModelChanges(TModelChanges{TModelChange::mcMenu});
}

bool TMainFormVellumcraft::ConfirmOpenFonts(int aCount) { return ConfirmOpenFiles(this, fSettings, aCount); }

// Projects are stored with index -1 whatever was passed, as only fonts can be members of a
// collection. RemoveRecentFile uses the same keys, so an entry is found again.
void TMainFormVellumcraft::AddRecentFile(const std::string& aPath, int32_t aIndex, bool aProject) {
  if (aProject)
    fSettings.Recents().Projects().Force(aPath, -1);
  else
    fSettings.Recents().Fonts().Force(aPath, aIndex);
  RefreshReopenMenu();
}

void TMainFormVellumcraft::RemoveRecentFile(const std::string& aPath, int32_t aIndex, bool aProject) {
  if (aProject)
    fSettings.Recents().Projects().Remove(aPath, -1);
  else
    fSettings.Recents().Fonts().Remove(aPath, aIndex);
  RefreshReopenMenu();
}

// Brings the fixed slots in line with the lists, so it must follow every change to them. With
// three recent projects, slots 0 to 2 are filled and shown and slots 3 to 9 are hidden.
void TMainFormVellumcraft::RefreshReopenMenu() {
  auto fill = [](const TRecentFileList& aList, QAction* aSeparator, const std::vector<QAction*>& aSlots) {
    aSeparator->setVisible(aList.Count() > 0);
    for (size_t k = 0; k < aSlots.size(); ++k) {
      QAction* slot = aSlots[k];
      if (static_cast<int>(k) >= aList.Count()) {
        slot->setVisible(false);
        // Emptied as well as hidden, because the click handler acts only on data with two items.
        slot->setData(QVariant());
        continue;
      }
      const TRecentFile& file = *aList.Items(static_cast<int>(k));
      slot->setText(QString::fromStdString(ReopenCaption(file)));
      // Path and index in this order, as the click handler reads them by position.
      slot->setData(QVariantList{QString::fromStdString(file.FileName), file.FontIndex});
      slot->setVisible(true);
    }
  };
  fill(fSettings.Recents().Projects(), miFileReopenProjects, fReopenProjectSlots);
  fill(fSettings.Recents().Fonts(), miFileReopenFonts, fReopenFontSlots);
}

// ---- the active document

void TMainFormVellumcraft::BeginActivate(IActiveFontFrame& aFrame) { fActiveFormInfo->BeginActivate(&aFrame); }

void TMainFormVellumcraft::PostActivate() {
  // Queued, so the commit runs after the current event has been handled. With the window as
  // context, Qt drops the call if the window is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Tested when the call runs and not when it is posted, since the closing may have begun in
        // between.
        if (fDestroyingDocuments) return;
        fActiveFormInfo->CommitActivate();
        ActiveFormChange();
      },
      Qt::QueuedConnection);
}

// Works out which document is active from the focus, or from the tab shown when the focus tells
// nothing, and passes the change on to menus and panels. It does nothing during creation, closing
// or an ignore bracket.
void TMainFormVellumcraft::ActiveFormChange() {
  if (fCreating || fDestroyingDocuments || !fAvailable || fIsFirstTime || IgnoringControlChanges()) return;
  TModelChanges changes{TModelChange::mcMenu};
  // Must come before the activation. CommitCheck commits only while the document is the same as at
  // the last check, so after a switch the edit left behind would be dropped.
  CommitCheck(false);
  // No window of the program is active: the main window takes the focus
  // and the documents stay as they are.
  if (!QApplication::activeWindow()) {
    if (isVisible()) {
      activateWindow();
      setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  // The document that holds the focus; else the one shown.
  IFontDocumentPanel* panel = FontPanelOf(QApplication::focusWidget());
  if (!panel) panel = FontPanelOf(fDocuments->currentWidget());

  // A glyph window that holds the focus, or is shown, is the active one.
  if (!panel) {
    TDockPanelGlyph* glyph = nullptr;
    // The focus is usually on a control deep inside the glyph window, so the parents are followed
    // up until a glyph panel is found or the chain ends.
    for (QWidget* w = QApplication::focusWidget(); w && !glyph; w = w->parentWidget())
      glyph = qobject_cast<TDockPanelGlyph*>(w);
    if (!glyph) glyph = qobject_cast<TDockPanelGlyph*>(fDocuments->currentWidget());
    if (glyph && glyph->FrameGlyph()) {
      if (fActiveFormInfo->Activate(static_cast<IActiveGlyphFrame*>(glyph->FrameGlyph()))) {
        // Another glyph of the same font needs only the narrower mcGlyph refresh; a change of font
        // needs mcAny.
        const TModelChanges changes = fActiveFormInfo->SameFont() ? TModelChanges{TModelChange::mcGlyph}
                                                                  : TModelChanges{TModelChange::mcAny};
        if (OnModelChanges) OnModelChanges(changes);
        ResetDrawingToolButtons();
      }
      // Done even when the activation reported no change, so the caption and the percentage list
      // always fit the glyph window shown.
      RefreshCaption();
      RefillZoomFactorList(true);
      return;
    }
  }
  bool activated = false;
  if (panel) {
    activated = fActiveFormInfo->Activate(panel->PanelFrame());
    if (activated)
      changes = fActiveFormInfo->SameFont() ? TModelChanges{TModelChange::mcGlyph} : TModelChanges{TModelChange::mcAny};
    const int tab = ChromeTabs1->IndexOfPanel(panel->PanelWidget());
    // Keeps the tab bar in step when the focus, not a tab click, chose the document. The
    // comparison avoids a needless change, which would come back through
    // ChromeTabs1ActiveTabChanged.
    if (tab >= 0 && tab != ChromeTabs1->currentIndex()) ChromeTabs1->setCurrentIndex(tab);
  }
  // With no active form the first docked font is taken, if there is one, and everything is
  // refreshed because the earlier state no longer applies.
  if (fActiveFormInfo->GetActiveForm() == TActiveForm::tafNone) {
    changes = TModelChanges{TModelChange::mcAny};
    if (!fFontPanels.empty()) fActiveFormInfo->Activate(fFontPanels.front()->PanelFrame());
  }
  // A document was found but its activation changed nothing, so the refresh is spared. Without a
  // panel the method goes on, so the menus are still brought up to date.
  if (panel && !activated) return;
  if (OnModelChanges) OnModelChanges(changes);
  RefreshCaption();
  RefillZoomFactorList(false);
}

// Glyph windows zoom in percent, the overview by plain sizes, so the combo box needs another list
// when the kind of window changes.
void TMainFormVellumcraft::RefillZoomFactorList(bool aGlyphWindow) {
  static const char* const kGlyphZooms = "1%;5%;10%;25%;50%;75%;100%;200%;300%;400%;500%;1000%;2500%;5000%";
  static const char* const kOverviewZooms = "12;14;16;18;20;22;24;26;28;36;48;72;128";
  const QStringList items = QString::fromLatin1(aGlyphWindow ? kGlyphZooms : kOverviewZooms).split(';');
  // Compared item by item, so that an unchanged list is left alone along with any text being
  // typed.
  bool same = edZoomFactor->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) same = edZoomFactor->itemText(i) == items[i];
  if (!same) {
    // The refresh wrote the zoom text already; the new list keeps it.
    const QString text = edZoomFactor->currentText();
    // Clearing and refilling would otherwise send change signals, which could be taken for a zoom
    // chosen by the user.
    const QSignalBlocker quiet(edZoomFactor);
    edZoomFactor->clear();
    edZoomFactor->addItems(items);
    edZoomFactor->setEditText(text);
  }
  if (QToolBar* drawing = findChild<QToolBar*>(QStringLiteral("tbDrawing"))) drawing->update();
}

void TMainFormVellumcraft::RegisterControlCommit(QWidget* aControl, std::function<void()> aCommit) {
  // Drops entries whose control is gone and any earlier one for this control, so a control has at
  // most one commit. Passing an empty function therefore just unregisters it.
  std::erase_if(fControlCommits, [aControl](const auto& aItem) { return !aItem.first || aItem.first == aControl; });
  if (aControl && aCommit) fControlCommits.emplace_back(aControl, std::move(aCommit));
}

// Commits the control that had the focus at the last check. When the focus goes from control A to
// B, an unforced call runs A's commit; with the focus still in A, only a forced call does. After a
// change of document nothing is committed, so a value cannot land in the wrong font.
void TMainFormVellumcraft::CommitCheck(bool aForce) {
  if (IgnoringControlChanges()) return;
  // The snapshot is copied before it is overwritten, and it is updated even when the method then
  // returns early, so the next call compares with the present state.
  const TActiveControlInfo previous = fActiveControlInfo;
  fActiveControlInfo.FontManager = fActiveFormInfo->FontManager();
  fActiveControlInfo.Control = QApplication::focusWidget();
  if (!fActiveControlInfo.FontManager || fActiveControlInfo.FontManager != previous.FontManager) return;
  if (!aForce && fActiveControlInfo.Control == previous.Control) return;
  if (!previous.Control) return;
  for (const auto& [control, commit] : fControlCommits)
    if (control == previous.Control) {
      commit();
      return;
    }
}

void TMainFormVellumcraft::BeginIgnoreControlChanges() {
  // Has to precede the increment, since CommitCheck returns at once while the count is above zero.
  // Inner brackets skip it: a paste during a panel drag takes the count from 1 to 2 and back
  // without another commit.
  if (fIgnoreControlChangeCount == 0) CommitCheck(true);
  ++fIgnoreControlChangeCount;
}

void TMainFormVellumcraft::EndIgnoreControlChanges() {
  // Never falls below zero, so an unmatched End cannot cancel the next Begin. Changes count again
  // only when the outermost bracket closes.
  if (fIgnoreControlChangeCount > 0) --fIgnoreControlChangeCount;
}

void TMainFormVellumcraft::ApplicationFocusChanged(QWidget* /*aOld*/, QWidget* aNow) {
  if (fDestroyingDocuments || IgnoringControlChanges()) return;
  // Runs before the test for a null widget, so the check is made even when the focus leaves the
  // program.
  CommitCheck(false);
  if (!aNow) return;
  // In an edit the Delete key edits text.
  if (IsEditControl(aNow)) {
    if (auto* del = findChild<QAction*>(QStringLiteral("miEditDelete"))) del->setEnabled(false);
  } else if (OnModelChanges) {
    // Outside an edit the menu state is asked for afresh, which gives the Delete item, disabled
    // above, the chance to be enabled again.
    OnModelChanges(TModelChanges{TModelChange::mcMenu});
  }
}

}  // namespace vc
