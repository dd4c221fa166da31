// The main window as the host of the overviews' glyph windows: the
// document's editing commands they call and their tabs in the document tab
// bar, each right after the tab it was opened from.

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <functional>

#include "app/chrome_tabs.h"
#include "app/main_frm.h"
#include "app/main_frm_chrome_icons.h"
#include "app/main_frm_preview.h"
#include "editor/qt/controller_glyph.h"
#include "document/document_glyph_edit_commands.h"
#include "document/true_type_font_manager.h"
#include "views/qt/frame_glyph.h"

namespace vc {

namespace {

// A glyph window's link to its font on the main window's side: the text run
// is shaped with the script, language and alternate chosen in the preview
// panel.
class TGlyphWindowFontActions : public IControllerFontActions {
public:
  TGlyphWindowFontActions(std::function<TScriptLanguageInfo()> aScriptLanguage, std::function<int32_t()> aAlternate,
                          std::function<void()> aRepaintFont, std::function<void()> aToggleBackgroundNodes)
      : fScriptLanguage(std::move(aScriptLanguage)),
        fAlternate(std::move(aAlternate)),
        fRepaintFont(std::move(aRepaintFont)),
        fToggleBackgroundNodes(std::move(aToggleBackgroundNodes)) {}

  void UpdateAllGlyphForms() override { fRepaintFont(); }
  TScriptLanguageInfo GetScriptLanguageInfo() override { return fScriptLanguage(); }
  int32_t AlternateIndex() override { return fAlternate(); }
  void ToggleShowBackgroundNodes() override { fToggleBackgroundNodes(); }

private:
  std::function<TScriptLanguageInfo()> fScriptLanguage;
  std::function<int32_t()> fAlternate;
  std::function<void()> fRepaintFont;
  std::function<void()> fToggleBackgroundNodes;
};

}  // namespace

TMainFormVellumcraft::TDocumentGlyphLinks& TMainFormVellumcraft::GlyphLinksOf(TTrueTypeFontManager& aDocument) {
  // The objects of documents whose overview is gone are dropped first (the
  // glyph windows of a document go with its overview).
  std::erase_if(fGlyphLinks, [this](const TDocumentGlyphLinks& aEntry) {
    return std::none_of(fFontPanels.begin(), fFontPanels.end(), [&](IFontDocumentPanel* aPanel) {
      return aPanel->PanelFontManager() == aEntry.Document;
    });
  });
  for (TDocumentGlyphLinks& entry : fGlyphLinks)
    if (entry.Document == &aDocument) return entry;
  TTrueTypeFontManager* document = &aDocument;
  TDocumentGlyphLinks entry;
  entry.Document = document;
  entry.Commands = std::make_unique<TDocumentGlyphEditCommands>(aDocument);
  entry.FontActions = std::make_unique<TGlyphWindowFontActions>(
      [this, document] {
        return fPreview ? GetScriptLanguageInfo(document->FontContainer().FeatureSet()) : TScriptLanguageInfo{};
      },
      [this] { return fPreview ? fPreview->AlternateIndex() : 0; },
      [this, document] {
        for (IFontDocumentPanel* panel : fFontPanels)
          if (panel && panel->PanelFontManager() == document)
            if (IActiveFontFrame* overview = panel->PanelFrame()) overview->InvalidateGlyphWindows();
      },
      [this] {
        if (QAction* action = Action("acBackgroundNodesShow")) action->trigger();
      });
  fGlyphLinks.push_back(std::move(entry));
  return fGlyphLinks.back();
}

IGlyphEditCommands& TMainFormVellumcraft::GlyphEditCommands(TTrueTypeFontManager& aDocument) {
  return *GlyphLinksOf(aDocument).Commands;
}

IControllerFontActions& TMainFormVellumcraft::GlyphWindowFontActions(TTrueTypeFontManager& aDocument) {
  return *GlyphLinksOf(aDocument).FontActions;
}

TChromeTab* TMainFormVellumcraft::InsertGlyphTab(TDockPanelGlyph& aPanel, TChromeTab* aParentTab, int32_t aIndex) {
  ApplyCommandIcons(aPanel);  // the window's menus and pen bar get their pictures
  const int parent = ChromeTabs1->IndexOfTab(aParentTab);
  const int place = parent < 0 ? ChromeTabs1->count() : parent + 1 + std::max(aIndex, 0);
  const QString caption = aPanel.FrameGlyph() ? QString::fromStdString(aPanel.FrameGlyph()->Caption()) : QString();
  TChromeTab* tab = ChromeTabs1->InsertPanelTab(place, &aPanel, caption);
  const int index = ChromeTabs1->IndexOfTab(tab);
  if (ChromeTabs1->currentIndex() == index)
    ChromeTabs1ActiveTabChanged(index);
  else
    ChromeTabs1->setCurrentIndex(index);
  // The window's zoom and tool changes reach the zoom box and the tool
  // buttons while it is the active document.
  if (TFrameGlyph* frame = aPanel.FrameGlyph()) {
    frame->UpdateZoomFacor = [this](TFrameGlyph* aSender, double aZoom) {
      if (aSender != ActiveGlyphWindow()) return;
      edZoomFactor->setEditText(QString::fromStdString(FormatZoomFactor(aZoom, true)));
      UpdateMenuAndToolWindows({TModelChange::mcMenu});
    };
    frame->ResetToolBar = [this](TFrameGlyph* aSender) {
      if (aSender == ActiveGlyphWindow()) ResetDrawingToolButtons();
    };
    // The element menu's Paste runs inside the bracket of the window's own.
    frame->PasteFromMenu = [this](TFrameGlyph& aFrame) { FrameGlyphPaste(aFrame); };
    frame->OnBrushWidthChanged = [this](int32_t aWidth) { fSettings.FreeDrawBrushWidth = aWidth; };
    frame->GlyphPropertiesVisible = [this] { return dpGlyphProperties && dpGlyphProperties->isVisible(); };
    frame->ToggleGlyphProperties = [this] {
      if (dpGlyphProperties) dpGlyphProperties->setVisible(!dpGlyphProperties->isVisible());
    };
  }
  connect(&aPanel, &QWidget::windowTitleChanged, this,
          [this, tab](const QString& aTitle) { SetDocumentTabCaption(tab, aTitle.toStdString()); });
  // The tab goes with its window; the tab bar may already be gone when the
  // window goes last.
  // The tab bar's own change of the current tab is not followed at once
  // (the neighbour may be an overview that is going too); the window shows
  // the current tab's document after the event.
  QPointer<TChromeTabs> tabs(ChromeTabs1);
  connect(&aPanel, &QObject::destroyed, ChromeTabs1, [this, tabs, tab] {
    if (!tabs) return;
    const bool blocked = tabs->blockSignals(true);
    tabs->RemovePanelTab(tab);
    tabs->blockSignals(blocked);
    QMetaObject::invokeMethod(
        this,
        [this, tabs] {
          if (!tabs || fDestroyingDocuments || QCoreApplication::closingDown()) return;
          if (tabs->currentIndex() >= 0) ChromeTabs1ActiveTabChanged(tabs->currentIndex());
        },
        Qt::QueuedConnection);
  });
  return tab;
}

void TMainFormVellumcraft::CloseGlyphWindowsOf(TDockPanelFont& aPanel) {
  if (TFrameFont* frame = aPanel.FrameFont()) frame->WindowManager().CloseAll();
}

void TMainFormVellumcraft::GlyphTabCloseRequested(int aIndex) {
  if (auto* panel = qobject_cast<TDockPanelGlyph*>(ChromeTabs1->PanelOf(aIndex))) QueueDockPanelClose(*panel);
}

}  // namespace vc
