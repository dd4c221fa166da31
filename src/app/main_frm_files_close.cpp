// The main window's documents, part two: docking and tabs, closing one,
// all or at program end, the captions, and the file actions (save,
// exports, export settings, print).

#include <QApplication>
#include <QIcon>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include "app/active_form_info.h"
#include "app/app_state.h"
#include "app/chrome_tabs.h"
#include "app/main_frm.h"
#include "app/main_frm_files.h"
#include "app/shell_helpers.h"
#include "dialogs/qt/form_export_settings.h"
#include "document/document_ui.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/memory_use.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_meminifileex.h"

namespace vc {

namespace {

// The name part of aPath with its extension replaced by aExtension.
std::string WithExtension(const std::string& aPath, const std::string& aExtension) {
  // Only the last extension is replaced and the folder is dropped: "/f/Foo.Bold.ttf" with ".vlp"
  // gives "Foo.Bold.vlp". A dot in first place is part of the name, so ".foo" becomes ".foo.vlp".
  std::string name = platform::ExtractName(aPath);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name + aExtension;
}

// Looks at the name part only, so a dot in a folder name does not count, and neither does a
// leading dot: "Foo.vlp" has an extension, "Foo" and ".vlp" have none.
bool HasExtension(const std::string& aPath) {
  const std::string name = platform::ExtractName(aPath);
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && dot > 0;
}

// The ignore bracket around a document command or dialog.
class TIgnoreBracket {
public:
  // Begin and end are tied to the object's scope, so the early returns inside a command (a
  // cancelled dialog, a failed write) still end the ignoring. It cannot be copied, as a copy would
  // end it twice.
  explicit TIgnoreBracket(TMainFormVellumcraft& aWindow) : fWindow(aWindow) { fWindow.BeginIgnoreControlChanges(); }
  ~TIgnoreBracket() { fWindow.EndIgnoreControlChanges(); }
  TIgnoreBracket(const TIgnoreBracket&) = delete;
  TIgnoreBracket& operator=(const TIgnoreBracket&) = delete;

private:
  TMainFormVellumcraft& fWindow;
};

// A closed document is freed on the garbage collector's thread, which then
// returns the allocators' free memory; what the small-object allocator
// keeps for the main thread (blocks of objects made here) goes back here,
// once the collector is done. One check for a Close All of many documents.
void ReturnMemoryAfterClose() {
  // Made at the first close and used again for later ones; the application object owns it.
  static QTimer* sTimer = nullptr;
  if (!sTimer) {
    sTimer = new QTimer(qApp);
    sTimer->setInterval(250);
    QObject::connect(sTimer, &QTimer::timeout, [] {
      // While the collector is busy the timer keeps running and asks again 250 ms later; it stops
      // just before the memory is returned.
      if (TGarbageCollector::ShuttingDown() || TGarbageCollector::Instance()->IsBusy()) return;
      sTimer->stop();
      ReturnFreeMemory();
    });
  }
  // A running timer is left alone: starting it again would put the check off with each further
  // close.
  if (!sTimer->isActive()) sTimer->start();
}

}  // namespace

// ---- docking and tabs

IFontDocumentPanel* TMainFormVellumcraft::DockFontDocument(std::unique_ptr<TTrueTypeFontManager> aDocument,
                                                           bool aTemplate, bool aBehind) {
  // Returns null when there is no factory or it makes no panel; the caller has given the document
  // away in either case.
  if (!fFontPanelFactory) return nullptr;
  IFontDocumentPanel* panel = fFontPanelFactory(*this, std::move(aDocument));
  if (!panel) return nullptr;
  QWidget* widget = panel->PanelWidget();
  // Both lists grow together and must keep the same order: FontPanelDestroyed finds the index in
  // fPanelFrames and erases it from both. They are filled before InitializePanel, because the tab
  // code run from there looks the panel up in fFontPanels.
  fFontPanels.push_back(panel);
  fPanelFrames.emplace_back(widget, panel->PanelFrame());
  panel->SetIsTemplate(aTemplate);
  {
    // Resets the flag when the block is left, also by an exception; otherwise later documents
    // would stay behind too.
    struct TBehind {
      bool& Flag;
      ~TBehind() { Flag = false; }
    } behind{fDockBehind};
    // Behind makes sense only when another document is shown. The first document is docked in
    // front whatever aBehind says.
    fDockBehind = aBehind && fDocuments->currentWidget() != nullptr;
    DockAsTabbedDoc(*widget);
    panel->InitializePanel();
  }
  // The window is the connection's context, so the handler is not called once the window itself is
  // gone.
  connect(widget, &QObject::destroyed, this, [this](QObject* aPanel) { FontPanelDestroyed(aPanel); });
  // A panel behind the one shown shows when its tab is chosen.
  if (fDocuments->currentWidget() == widget) widget->show();
  // For the start-up probes: a document is on screen.
  if (ProgramTraceEnabled()) ProgramTrace("dock: " + std::to_string(fFontPanels.size()));
  return panel;
}

void TMainFormVellumcraft::DockAsTabbedDoc(QWidget& aPanel) {
  // A panel already in the stack is not added twice; docking it again only brings it to the front.
  if (fDocuments->indexOf(&aPanel) < 0) fDocuments->addWidget(&aPanel);
  if (!fDockBehind) fDocuments->setCurrentWidget(&aPanel);
}

TChromeTab* TMainFormVellumcraft::AddDocumentTab(QWidget& aPanel) {
  // One tab for each panel: a second call hands back the tab that is already there.
  const int existing = ChromeTabs1->IndexOfPanel(&aPanel);
  if (existing >= 0) return ChromeTabs1->TabAt(existing);
  TChromeTab* tab = ChromeTabs1->AddPanelTab(&aPanel, QString());
  // The first tab became the current one before it knew its panel.
  const int index = ChromeTabs1->IndexOfTab(tab);
  // When the new tab is already current, setting the index would report no change, so the handler
  // is called directly, now that the tab has its panel. Any other tab is made current, unless the
  // panel is docked behind.
  if (ChromeTabs1->currentIndex() == index)
    ChromeTabs1ActiveTabChanged(index);
  else if (!fDockBehind)
    ChromeTabs1->setCurrentIndex(index);
  return tab;
}

void TMainFormVellumcraft::DeleteDocumentTab(TChromeTab* aTab) {
  if (ChromeTabs1) ChromeTabs1->RemovePanelTab(aTab);
}

void TMainFormVellumcraft::SetDocumentTabModified(TChromeTab* aTab, bool aModified, int /*aImageIndex*/) {
  // The lookup comes before any use of aTab, so a tab that is not in the strip is ignored and not
  // written to.
  const int index = ChromeTabs1->IndexOfTab(aTab);
  if (index < 0) return;
  aTab->Modified = aModified;
  ChromeTabs1->setTabIcon(index, aModified ? QIcon::fromTheme(QStringLiteral("document-save")) : QIcon());
}

void TMainFormVellumcraft::SetDocumentTabCaption(TChromeTab* aTab, const std::string& aCaption) {
  const int index = ChromeTabs1->IndexOfTab(aTab);
  if (index < 0) return;
  ChromeTabs1->setTabText(index, QString::fromStdString(aCaption));
  // A collection's member is captioned by its face; the tip names the file.
  std::string hint = aCaption;
  // The file is added only for a collection member (index 0 or higher) whose project still has the
  // state psProjectFromFont: "Foo Bold" in /f/Foo.ttc gives the tip "Foo Bold - /f/Foo.ttc". In
  // other cases the tip equals the caption.
  if (IFontDocumentPanel* panel = FontPanelOf(aTab->Panel.data()))
    if (TTrueTypeFontManager* document = panel->PanelFontManager())
      if (document->FontIndex() >= 0 && document->Project().State() == TVLProjectState::psProjectFromFont)
        hint += " - " + document->Project().FileName();
  ChromeTabs1->setTabToolTip(index, QString::fromStdString(hint));
}

IFontDocumentPanel* TMainFormVellumcraft::FontPanelOf(const QWidget* aWidget) const {
  // Goes from the widget up through its parents, so the focused control deep inside a panel finds
  // that panel. A null widget gives null.
  for (const QWidget* w = aWidget; w; w = w->parentWidget())
    for (IFontDocumentPanel* panel : fFontPanels)
      if (panel->PanelWidget() == w) return panel;
  return nullptr;
}

IFontDocumentPanel* TMainFormVellumcraft::PanelOfFrame(const IActiveFontFrame* aFrame) const {
  // Without this check, a null frame would match a panel whose PanelFrame() is null.
  if (!aFrame) return nullptr;
  for (IFontDocumentPanel* panel : fFontPanels)
    if (panel->PanelFrame() == aFrame) return panel;
  return nullptr;
}

IFontDocumentPanel* TMainFormVellumcraft::ActiveFontPanel() const {
  return PanelOfFrame(fActiveFormInfo->RecordedFrameFont());
}

IFontDocumentPanel* TMainFormVellumcraft::PanelForFileAction() const {
  // Null when no font is available. The file actions pass the result on unchecked, because the
  // methods they call treat a null panel as nothing to do.
  return fActiveFormInfo->IsAvailableFont() ? ActiveFontPanel() : nullptr;
}

// ---- closing

void TMainFormVellumcraft::QueueDockPanelClose(QWidget& aPanel) {
  // A second request for the same panel is dropped while the first still waits, so a panel is
  // deleted by one queued call only.
  for (const QPointer<QWidget>& queued : fDockPanelsPendingClose)
    if (queued == &aPanel) return;
  fDockPanelsPendingClose.emplace_back(&aPanel);
  QPointer<QWidget> guard(&aPanel);
  // The deletion waits for the event loop, so a panel that asks for its own closing is not
  // destroyed while its code is still running.
  QMetaObject::invokeMethod(
      this,
      [this, guard] {
        // By the time this runs the panel may be gone, or DestroyDocuments may have taken over the
        // deleting.
        if (fDestroyingDocuments || QCoreApplication::closingDown() || !guard) return;
        const auto it = std::find(fDockPanelsPendingClose.begin(), fDockPanelsPendingClose.end(), guard);
        if (it == fDockPanelsPendingClose.end()) return;
        // Taken out before the delete, because deleting the panel runs FontPanelDestroyed, which
        // changes the same list and would make the iterator invalid.
        fDockPanelsPendingClose.erase(it);
        delete guard.data();
      },
      Qt::QueuedConnection);
}

void TMainFormVellumcraft::DockPanelFontCloseRequest(IFontDocumentPanel* aPanel) {
  // The question is asked at once, while the deletion is queued; a refusal leaves the panel as it
  // was.
  if (aPanel && aPanel->CanClose(false)) QueueDockPanelClose(*aPanel->PanelWidget());
}

void TMainFormVellumcraft::FontPanelDestroyed(QObject* aPanel) {
  // The guarded pointer to a widget being destroyed may already read null, so null entries are
  // removed along with the matching one.
  std::erase_if(fDockPanelsPendingClose, [aPanel](const QPointer<QWidget>& p) { return !p || p == aPanel; });
  // The panel's objects are gone: only the pointers recorded at docking are
  // compared.
  IActiveFontFrame* frame = nullptr;
  for (size_t i = 0; i < fPanelFrames.size(); ++i)
    if (fPanelFrames[i].first == aPanel) {
      frame = fPanelFrames[i].second;
      fPanelFrames.erase(fPanelFrames.begin() + static_cast<std::ptrdiff_t>(i));
      fFontPanels.erase(fFontPanels.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  // The lists are updated before this return on purpose: DestroyDocuments loops until fFontPanels
  // is empty and relies on each deleted panel taking itself out. Only the work on the active form
  // is skipped at that stage.
  if (fDestroyingDocuments || QCoreApplication::closingDown()) return;
  ReturnMemoryAfterClose();
  // The frame is null here when the panel was not in the list.
  fActiveFormInfo->Closed(frame);
  PostActivate();
}

namespace {

// Frees a font panel, leaving the close in the error trail first.
void FreeFontPanel(IFontDocumentPanel& aPanel) {
  // The trail entry is optional: a standard exception while reading the name or storing it must
  // not keep the panel from being freed.
  try {
    if (TTrueTypeFontManager* document = aPanel.PanelFontManager())
      TExceptionHandler::StoreTrail("File.close", document->Project().Name(), "font");
  } catch (const std::exception&) {
  }
  // The panel link lives only as long as its widget, so aPanel must not be used after this.
  // FontPanelDestroyed runs within the delete.
  delete aPanel.PanelWidget();
}

}  // namespace

bool TMainFormVellumcraft::CloseFrameFont(IFontDocumentPanel* aPanel) {
  // True only when the panel was really closed. Unlike DockPanelFontCloseRequest, this deletes at
  // once, and null is accepted so that the actions can pass a lookup that found nothing.
  if (!aPanel || !aPanel->CanClose(false)) return false;
  FreeFontPanel(*aPanel);
  return true;
}

void TMainFormVellumcraft::acFileCloseExecute() { CloseFrameFont(ActiveFontPanel()); }

// Goes by the keyboard focus, where acFileCloseExecute goes by the recorded font frame; the two
// can name different panels.
void TMainFormVellumcraft::acWindowCloseExecute() { CloseFrameFont(FontPanelOf(QApplication::focusWidget())); }

bool TMainFormVellumcraft::CloseAllFonts(bool aRemember, bool aForce) {
  TChromeTabList tabs(*ChromeTabs1);
  tabs.SortByPosition();
  std::vector<TQueueEntry> closed;
  bool all = true;
  // Closes from the last tab to the first.
  for (auto it = tabs.Items().rbegin(); it != tabs.Items().rend(); ++it) {
    IFontDocumentPanel* panel = FontPanelOf(it->Panel.data());
    // FontPanelOf also finds a panel through a child widget, so a tab counts only when its widget
    // is the panel itself.
    if (!panel || panel->PanelWidget() != it->Panel) continue;
    // A refusal ends the run: the panels freed so far stay closed and the remaining ones are not
    // asked.
    if (!panel->CanClose(aForce)) {
      all = false;
      break;
    }
    // Read before the panel is freed. Each entry goes in at the front, which turns the backward
    // run round again: tabs A, B, C close as C, B, A and are listed as A, B, C. Templates are left
    // out.
    if (!panel->IsTemplate())
      if (TTrueTypeFontManager* document = panel->PanelFontManager())
        closed.insert(closed.begin(), TQueueEntry{document->Project().FileName(), document->FontIndex()});
    FreeFontPanel(*panel);
  }
  // A refused close leaves the window open; the list is written by the
  // close that gets through.
  if (aRemember && all) fSettings.FilesFromLastTime2 = FormatLastRunList(closed);
  ChromeTabs1->update();
  return all;
}

void TMainFormVellumcraft::acFileCloseAllExecute() { CloseAllFonts(false, false); }

// With the startup setting off, the stored list is left as it is. False means a document refused
// to close.
bool TMainFormVellumcraft::CloseDocumentsOnClose() { return CloseAllFonts(fSettings.OnStartupOpenFonts, false); }

void TMainFormVellumcraft::DestroyDocuments() {
  // Set first, because queued closes and FontPanelDestroyed test it. The focus connection and the
  // argument handler go next, so neither calls into the window while its documents are being
  // destroyed.
  fDestroyingDocuments = true;
  QObject::disconnect(fFocusConnection);
  TCommandLineArgsProcessor::SetOnProcessArgs({});
  CloseAllFonts(false, true);
  // Panels without a tab go too, while the window can still hear of it.
  while (!fFontPanels.empty()) delete fFontPanels.back()->PanelWidget();
}

// ---- captions

void TMainFormVellumcraft::RefreshCaption() {
  // Built anew each time. With a glyph window active it reads like "<base> - [A - Foo Regular -
  // /f/Foo.vlp]"; other windows leave out the glyph, and a project without a file shows its name.
  std::string caption = fCaptionBase;
  if (fActiveFormInfo->IsAvailable() && fActiveFormInfo->GetActiveForm() != TActiveForm::tafNone) {
    if (TTrueTypeFontManager* document = fActiveFormInfo->FontManager()) {
      const TVellumcraftProject& project = document->Project();
      caption += " - [";
      if (fActiveFormInfo->GetActiveForm() == TActiveForm::tafGlyph && fActiveFormInfo->IsValidGlyph())
        if (TGlyphContainer* glyph = fActiveFormInfo->GetSelectedGlyph()) caption += glyph->Name() + " - ";
      caption += document->FontContainer().DisplayName() + " - " +
                 (project.FileName().empty() ? project.Name() : project.FileName()) + "]";
    }
  }
  setWindowTitle(QString::fromStdString(caption));
}

void TMainFormVellumcraft::UpdatePanelCaption(QWidget& aPanel, const std::string& aCaption) {
  // Starts from the caption passed in, not from the window title, so glyph names do not pile up:
  // "Metrics" becomes "Metrics (A)".
  std::string text = aCaption;
  if (TGlyphContainer* glyph = fActiveFormInfo->GetSelectedGlyph()) text += " (" + glyph->DisplayName() + ")";
  aPanel.setWindowTitle(QString::fromStdString(text));
}

void TMainFormVellumcraft::UpdatePanelCaptionProject(QWidget& aPanel, const std::string& aCaption) {
  std::string text = aCaption;
  if (fActiveFormInfo->IsAvailable())
    if (TTrueTypeFontManager* document = fActiveFormInfo->FontManager()) text += " - " + document->Project().Name();
  aPanel.setWindowTitle(QString::fromStdString(text));
}

// ---- file actions

bool TMainFormVellumcraft::SaveToProject(IFontDocumentPanel* aPanel, bool aForce) {
  // The panel's own document, whichever is active: a Close All asks the
  // panels after the active one has gone.
  TTrueTypeFontManager* document = aPanel ? aPanel->PanelFontManager() : nullptr;
  if (!document || !fDocumentOperations.SaveProject) return false;
  bool written = false;
  {
    // Covers the dialog and the writing, and ends before the captions are refreshed below.
    TIgnoreBracket bracket(*this);
    TVellumcraftProject& project = document->Project();
    const TVLProjectState state = project.State();
    // Writes without asking only for a saved or older project whose folder still exists. A project
    // made from a font file always asks, so project data is not written to the font's path.
    const bool saveAs = aForce ||
                        (state != TVLProjectState::psSavedProject && state != TVLProjectState::psOlderProject) ||
                        project.FileName().empty() ||
                        !platform::DirectoryExists(platform::ExtractFolder(project.FileName()));
    if (saveAs) {
      // A project without a file name falls back to the document's: /f/Foo.ttf proposes "Foo.vlp".
      // With neither, the name is calculated from the font.
      const std::string fileName = project.FileName().empty() ? document->Filename() : project.FileName();
      TFileQuestion question;
      question.Title = "Save project";
      question.Filters = ParseFileFilters("Vellumcraft Project (*.vlp)|*.vlp");
      question.StartFolder = DefaultSaveFolder(fileName, fSettings);
      question.ProposedName = fileName.empty() ? document->FontContainer().CalcFileName() + ".vlp"
                                               : WithExtension(fileName, ".vlp");
      question.DefaultExtension = "vlp";
      question.ConfirmOverwrite = true;
      const std::optional<std::string> chosen = DocumentUI().AskSaveFile(question);
      if (!chosen || chosen->empty()) return false;
      const std::string path = HasExtension(*chosen) ? *chosen : *chosen + ".vlp";
      // SaveProject takes no path and writes to the project's file name, so the name has to be set
      // before the call.
      project.SetFileName(path);
      fSettings.SaveDialogInitialDirNew = platform::ExtractFolder(path);
      // Save As makes no backup; the backup setting applies only to saving over the known file.
      written = fDocumentOperations.SaveProject(*document, false);
    } else {
      written = fDocumentOperations.SaveProject(*document, fSettings.AlwaysCreateBackupCopy);
    }
  }
  if (!written) return false;
  // From here on CloseAllFonts puts the document in the last-run list, which leaves templates out.
  aPanel->SetIsTemplate(false);
  AddRecentFile(document->Project().FileName(), -1, true);
  aPanel->ProjectSaved();
  RefreshCaption();
  return true;
}

void TMainFormVellumcraft::acFileSaveProjectExecute() { SaveToProject(PanelForFileAction(), false); }

void TMainFormVellumcraft::acFileSaveProjectAsExecute() { SaveToProject(PanelForFileAction(), true); }

void TMainFormVellumcraft::acFileSaveAllExecute() {
  // Loops over a copy, since fFontPanels can change while a dialog is open. The results are not
  // used, so cancelling one font goes on to the next.
  const std::vector<IFontDocumentPanel*> panels = fFontPanels;
  for (IFontDocumentPanel* panel : panels) SaveToProject(panel, false);
}

bool TMainFormVellumcraft::ShowExportSettings(IFontDocumentPanel* aPanel, int aKind) {
  TTrueTypeFontManager* document = aPanel ? aPanel->PanelFontManager() : nullptr;
  if (!document) return false;
  bool confirmed = false;
  {
    TIgnoreBracket bracket(*this);
    TExportSettingsForm form(document->Project(), fSettings, this);
    // Kind 0 is the desktop export, 1 the webfont export; any other value shows the general
    // settings.
    form.Initialize(aKind == 0   ? TExportSettingsFormStyle::esfsExportFont
                    : aKind == 1 ? TExportSettingsFormStyle::esfsExportWebfont
                                 : TExportSettingsFormStyle::esfsSettings);
    confirmed = form.exec() == QDialog::Accepted;
  }
  // The exports read false as "do not export".
  if (!confirmed) return false;
  if (IActiveFontFrame* frame = aPanel->PanelFrame()) {
    frame->UpdateTheOverview();
    frame->InvalidateGlyphWindows();
  }
  if (OnModelChanges) OnModelChanges(TModelChanges{TModelChange::mcAny});
  return true;
}

namespace {

bool ExportTargetMissing(TTrueTypeFontManager& aDocument, const char* aSection) {
  // A missing entry reads as empty and counts as missing, just like a folder that no longer
  // exists.
  const std::string path = aDocument.Project().ExportSettings().ReadString(aSection, "path", "");
  return path.empty() || !platform::DirectoryExists(path);
}

}  // namespace

bool TMainFormVellumcraft::ExportDesktop(IFontDocumentPanel* aPanel, bool aAsk) {
  TTrueTypeFontManager* document = aPanel ? aPanel->PanelFontManager() : nullptr;
  if (!document || !fDocumentOperations.ExportDesktop) return false;
  // A plain export shows the settings only when its folder is missing; the "As" actions pass true
  // and always show them. Cancelling them stops the export.
  if (!aAsk) aAsk = ExportTargetMissing(*document, "options.ttf");
  if (aAsk && !ShowExportSettings(aPanel, 0)) return false;
  TIgnoreBracket bracket(*this);
  return fDocumentOperations.ExportDesktop(*document);
}

bool TMainFormVellumcraft::ExportWoff(IFontDocumentPanel* aPanel, bool aAsk) {
  TTrueTypeFontManager* document = aPanel ? aPanel->PanelFontManager() : nullptr;
  if (!document || !fDocumentOperations.ExportWoff) return false;
  // Each format has its own section and path, so one can ask while the other exports at once.
  if (!aAsk) aAsk = ExportTargetMissing(*document, "options.woff");
  if (aAsk && !ShowExportSettings(aPanel, 1)) return false;
  TIgnoreBracket bracket(*this);
  return fDocumentOperations.ExportWoff(*document);
}

void TMainFormVellumcraft::acFileExportTTFExecute() { ExportDesktop(PanelForFileAction(), false); }
void TMainFormVellumcraft::acFileExportTTFAsExecute() { ExportDesktop(PanelForFileAction(), true); }
void TMainFormVellumcraft::acFileExportWoffExecute() { ExportWoff(PanelForFileAction(), false); }
void TMainFormVellumcraft::acFileExportWoffAsExecute() { ExportWoff(PanelForFileAction(), true); }

void TMainFormVellumcraft::acFileExportAllFormatsExecute() {
  // The two exports are independent: cancelling the first still starts the second.
  acFileExportTTFExecute();
  acFileExportWoffExecute();
}

void TMainFormVellumcraft::acFileExportAllFontsTTFExecute() {
  const std::vector<IFontDocumentPanel*> panels = fFontPanels;
  for (IFontDocumentPanel* panel : panels) ExportDesktop(panel, false);
}

void TMainFormVellumcraft::acFileExportAllFontsWoffExecute() {
  const std::vector<IFontDocumentPanel*> panels = fFontPanels;
  for (IFontDocumentPanel* panel : panels) ExportWoff(panel, false);
}

void TMainFormVellumcraft::acFileExportAllFontsAllFormatsExecute() {
  const std::vector<IFontDocumentPanel*> panels = fFontPanels;
  // Both formats of one font are done before the next font, and a failure or cancel does not stop
  // the run.
  for (IFontDocumentPanel* panel : panels) {
    ExportDesktop(panel, false);
    ExportWoff(panel, false);
  }
}

void TMainFormVellumcraft::acFileExportSettingsExecute() {
  if (IFontDocumentPanel* panel = ActiveFontPanel()) ShowExportSettings(panel, 2);
}

void TMainFormVellumcraft::acFileExportAsUFOExecute() {
  IFontDocumentPanel* panel = fActiveFormInfo->IsAvailable() ? ActiveFontPanel() : nullptr;
  TTrueTypeFontManager* document = panel ? panel->PanelFontManager() : nullptr;
  if (!document || !fDocumentOperations.SaveUFO) return;
  // The folder goes in as the dialog's start and is read back as the choice.
  std::string folder = DefaultSaveFolder(document->Project().FileName(), fSettings);
  if (!SelectFolder(folder, "Select a folder for the UFO export")) return;
  fSettings.SaveDialogInitialDirNew = folder;
  // A UFO is a folder, hence the folder test below: /f and a calculated name of Foo-Regular give
  // /f/Foo-Regular.ufo.
  const std::string target = platform::JoinPath(folder, document->FontContainer().CalcFileName() + ".ufo");
  if (platform::DirectoryExists(target) &&
      MessageDlgTranslated("The UFO export folder already exists. Do you want to continue?", TMsgDlgType::mtWarning,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes)
    return;
  bool written = false;
  {
    TIgnoreBracket bracket(*this);
    written = fDocumentOperations.SaveUFO(*document, target);
  }
  if (!written) return;
  AddRecentFile(target, -1, false);
  RefreshCaption();
}

void TMainFormVellumcraft::acFileExportDesignspaceExecute() {
  IFontDocumentPanel* panel = PanelForFileAction();
  TTrueTypeFontManager* document = panel ? panel->PanelFontManager() : nullptr;
  if (!document || !fDocumentOperations.SaveDesignspace) return;
  TFileQuestion question;
  question.Title = "Export designspace";
  question.Filters = ParseFileFilters("Designspace (*.designspace)|*.designspace");
  question.ProposedName = document->FontContainer().DisplayName() + ".designspace";
  question.DefaultExtension = "designspace";
  std::string path;
  // Asks again until the folder lies outside the fonts folder or the dialog is cancelled.
  for (;;) {
    const std::optional<std::string> chosen = DocumentUI().AskSaveFile(question);
    if (!chosen || chosen->empty()) return;
    path = *chosen;
    const std::string folder = platform::ExtractFolder(path);
    fSettings.SaveDialogInitialDirNew = folder;
    if (!TSystemUtils::InFontsFolder(folder)) break;
    MessageDlgTranslated(
        "Cannot export fonts into the Windows Fonts Folder. If you want to install your font, please select Install "
        "Font from the Font menu",
        TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
    // The next round opens where the user was, with the name just typed.
    question.StartFolder = folder;
    question.ProposedName = platform::ExtractName(path);
  }
  bool written = false;
  {
    TIgnoreBracket bracket(*this);
    written = fDocumentOperations.SaveDesignspace(*document, path);
  }
  if (!written) return;
  AddRecentFile(path, -1, false);
  RefreshCaption();
}

void TMainFormVellumcraft::acFileExportAsGlyphsExecute() {
  IFontDocumentPanel* panel = PanelForFileAction();
  TTrueTypeFontManager* document = panel ? panel->PanelFontManager() : nullptr;
  if (!document || !fDocumentOperations.SaveGlyphs) return;
  std::string path;
  {
    TIgnoreBracket bracket(*this);
    const std::string fileName = document->Project().FileName();
    // The start folder is the project's own if it exists, else the last one used for saving. A
    // fonts folder is replaced by the desktop, where DefaultSaveFolder would take the documents
    // folder.
    std::string folder = fileName.empty() ? std::string() : platform::ExtractFolder(fileName);
    if (folder.empty() || !platform::DirectoryExists(folder)) folder = fSettings.SaveDialogInitialDirNew;
    if (!folder.empty() && TSystemUtils::InFontsFolder(folder))
      folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
    TFileQuestion question;
    question.Title = "Save project";
    question.Filters = ParseFileFilters("Glyphs (*.glyphs)|*.glyphs");
    question.StartFolder = folder;
    question.ProposedName = fileName.empty() ? document->FontContainer().CalcFileName() + ".glyphs"
                                             : WithExtension(fileName, ".glyphs");
    question.DefaultExtension = "glyphs";
    const std::optional<std::string> chosen = DocumentUI().AskSaveFile(question);
    if (!chosen || chosen->empty()) return;
    // "Foo" becomes "Foo.glyphs"; a name with an extension of its own is kept.
    path = HasExtension(*chosen) ? *chosen : *chosen + ".glyphs";
    fSettings.SaveDialogInitialDirNew = platform::ExtractFolder(path);
    // The project keeps its own file name: a later Save Project must not
    // write project data over the exported file.
    if (!fDocumentOperations.SaveGlyphs(*document, path)) return;
  }
  AddRecentFile(path, -1, false);
  RefreshCaption();
}

void TMainFormVellumcraft::acFilePrintExecute() {
  // Printing needs more than a recorded font panel: unless IsFont agrees, nothing happens.
  if (!fActiveFormInfo->IsFont()) return;
  if (IFontDocumentPanel* panel = ActiveFontPanel()) panel->PrintFont();
}

}  // namespace vc
