// The main window's documents, part three: the program's font panel (the
// overview's dock page) made, wired to the window and seen through the
// window's panel interface; the window as the overviews' host.

#include <QLabel>

#include "app/chrome_tabs.h"
#include "app/main_frm.h"
#include "app/main_frm_files.h"
#include "document/true_type_font_manager.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "views/qt/font_overview.h"

namespace vc {

namespace {

// The window's view of a TDockPanelFont; owned by the panel.
class TFontPanelLink final : public QObject, public IFontDocumentPanel {
public:
  // The panel is also the QObject parent, so Qt deletes the link together with it. Whoever holds
  // the link must not delete it or use it after the panel is gone.
  explicit TFontPanelLink(TDockPanelFont& aPanel) : QObject(&aPanel), fPanel(aPanel) {}

  QWidget* PanelWidget() override { return &fPanel; }
  IActiveFontFrame* PanelFrame() override { return fPanel.FrameFont(); }
  // The address returned here is what GlyphLinksOf compares to decide whether a document still has
  // an overview.
  TTrueTypeFontManager* PanelFontManager() override { return fPanel.FontManager(); }
  void InitializePanel() override {
    // A panel may have no frame; the call then does nothing. The other calls that go to the frame
    // follow the same rule, and IsTemplate answers false.
    if (TFrameFont* frame = fPanel.FrameFont()) frame->Initialize();
  }
  bool CanClose(bool aForce) override { return fPanel.CanClose(aForce); }
  bool IsTemplate() const override { return fPanel.FrameFont() && fPanel.FrameFont()->IsTemplate(); }
  void SetIsTemplate(bool aValue) override {
    if (TFrameFont* frame = fPanel.FrameFont()) frame->SetIsTemplate(aValue);
  }
  void ProjectSaved() override {
    if (TFrameFont* frame = fPanel.FrameFont()) {
      frame->InvalidateCaption();
      frame->InvalidateFontModified();
    }
  }
  void PrintFont() override {
    if (TFrameFont* frame = fPanel.FrameFont()) frame->PrintFont();
  }

private:
  TDockPanelFont& fPanel;
};

}  // namespace

// The operations capture nothing and get the document as an argument on each call, so one set
// serves many documents and holds no pointer to any of them.
TFontDocumentOperations ProgramDocumentOperations() {
  TFontDocumentOperations ops;
  ops.Load = [](TTrueTypeFontManager& aDocument, const std::string& aPath, int32_t aMember) {
    TActionStatus status;
    // A negative member means the path is loaded as a single font file; 0 or higher is passed on
    // as the member of a collection. Both loaders report through the status, which is returned as
    // it is.
    if (aMember < 0)
      aDocument.LoadFontFromFileEx(aPath, status);
    else
      aDocument.LoadFontFromCollection(aPath, aMember, status);
    return status;
  };
  ops.LoadMembers = [](const std::string& aPath, std::vector<TCollectionMember>& aMembers,
                       const TCollectionMemberReady& aReady) { LoadCollectionMembers(aPath, aMembers, aReady); };
  ops.SaveProject = [](TTrueTypeFontManager& aDocument, bool aBackup) { return aDocument.SaveFontToProject(aBackup); };
  ops.ExportDesktop = [](TTrueTypeFontManager& aDocument) { return aDocument.ExportFontDesktop(); };
  ops.ExportWoff = [](TTrueTypeFontManager& aDocument) { return aDocument.ExportFontWoff(); };
  ops.SaveUFO = [](TTrueTypeFontManager& aDocument, const std::string& aPath) {
    return aDocument.SaveFontToUFO(aPath);
  };
  ops.SaveDesignspace = [](TTrueTypeFontManager& aDocument, const std::string& aPath) {
    return aDocument.SaveFontToDesignspace(aPath);
  };
  ops.SaveGlyphs = [](TTrueTypeFontManager& aDocument, const std::string& aPath) {
    return aDocument.SaveFontToGlyphs(aPath);
  };
  return ops;
}

// The panel is made with the main window as its parent and takes over the document. The frame
// comes first because the callbacks below are set on it, and the caller gets a link that belongs
// to the panel.
IFontDocumentPanel* TMainFormVellumcraft::CreateProgramFontPanel(std::unique_ptr<TTrueTypeFontManager> aDocument) {
  auto* panel = new TDockPanelFont(this);
  panel->setObjectName(QStringLiteral("DockPanelFont"));
  TFrameFont* frame = panel->CreateFrameFont(*this);
  frame->SetGlyphWindowHost(this);
  // The glyph windows opened from an overview close with it. They work with command objects from
  // GlyphLinksOf, which drops those objects once no panel holds the document.
  panel->OnDestroy = [](TDockPanelFont* aPanel) { CloseGlyphWindowsOf(*aPanel); };
  // Ownership moves into the panel here, so aDocument is null from this line on.
  panel->SetFontManager(std::move(aDocument));
  // OnModelChanges is tested at the moment of the call, so a handler may be set or removed after
  // the panel is made.
  auto notify = [this](TModelChanges aChanges) {
    if (OnModelChanges) OnModelChanges(aChanges);
  };
  frame->OnGlyphSelectionChanged = [notify](TFrameFont*) { notify(TModelChanges{TModelChange::mcGlyphSelection}); };
  frame->OnElementSelectionChanged = [notify](TFrameFont*) {
    notify(TModelChanges{TModelChange::mcElementSelection});
  };
  frame->OnGlyphChanged = [notify](TFrameFont*) { notify(TModelChanges{TModelChange::mcGlyph}); };
  frame->OnFontChanged = [notify](void*, TModelChanges aChanges) { notify(aChanges); };
  // The third text the frame sends is dropped; the status bar call takes two.
  frame->UpdateStatusBar = [this](void*, const std::string& aHint1, const std::string& aHint2, const std::string&) {
    FrameFontUpdateStatusBar(aHint1, aHint2);
  };

  // The overview's glyphs as preview text (P replaces it, Shift+P appends).
  frame->SetPreviewText = [this](void*, const std::string& aText, bool aAdd) { SetPreviewText(aText, aAdd); };

  // The panel list is read when the callback runs, so overviews opened later are updated too.
  // Panels without a frame are passed over, and the menus are refreshed once at the end.
  frame->UpdateAllOverviewForms = [this, notify] {
    for (IFontDocumentPanel* p : fFontPanels)
      if (IActiveFontFrame* f = p->PanelFrame()) f->UpdateTheOverview();
    notify(TModelChanges{TModelChange::mcMenu});
  };
  frame->DragFontFiles = [this](void*, const std::vector<std::string>& aFiles) { DropFiles(aFiles); };
  frame->OnTextToolChange = [notify](TFrameFont*) { notify(TModelChanges{TModelChange::mcMenu}); };
  // A master chosen in the overview moves the active document there; images
  // dropped on cells are imported into their glyphs.
  frame->OnLayerChanged = [this](TFrameFont*, TBaseLayer* aLayer) { LayerChange(aLayer); };
  frame->OnImportImageFiles = [this](const std::vector<int32_t>& aGlyphIndexes,
                                     const std::vector<std::string>& aFileNames) {
    return FrameFontImportFromFiles(aGlyphIndexes, aFileNames);
  };
  return new TFontPanelLink(*panel);
}

// ---- the overviews' host

TChromeTab* TMainFormVellumcraft::AddDocumentTab(TDockPanelFont& aPanel) {
  // The cast selects the overload for plain widgets. Without it the call would pick this same
  // method again and recurse without end.
  return AddDocumentTab(static_cast<QWidget&>(aPanel));
}

// The other overload works on panels, so the frame is first mapped back to the panel that holds
// it.
bool TMainFormVellumcraft::SaveToProject(TFrameFont& aFrame) { return SaveToProject(PanelOfFrame(&aFrame), false); }

// As with AddDocumentTab, the cast to the interface keeps this overload from calling itself.
void TMainFormVellumcraft::BeginActivate(TFrameFont& aFrame) { BeginActivate(static_cast<IActiveFontFrame&>(aFrame)); }

}  // namespace vc
