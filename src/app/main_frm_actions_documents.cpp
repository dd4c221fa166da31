// The window's commands on the program's own documents: the active font
// overview as the commands reach it, the document side's File and window
// commands, the overview's zoom, grouping and sorting, and which projects
// are modified.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "document/clipboard_access.h"
#include "document/true_type_font_manager.h"
#include "fontdata/glyph_tags.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"

namespace vc {

namespace {

// The font overview as the window's commands reach it: undo and redo, the
// Edit commands on its command layer, its search and complete composites
// over the selected glyphs.
class TOverviewActionDocument : public IActionDocument {
public:
  // aPaste: the window's paste into the overview (inside its bracket).
  TOverviewActionDocument(TFrameFont& aFrame, std::function<void()> aPaste)
      : fFrame(aFrame), fPaste(std::move(aPaste)) {}

  // Kind is set before the font is checked, so a caller can still tell that an overview is active
  // when its font is unavailable. In that case nothing else is written, and every other field
  // keeps the value the caller passed in.
  void ReadMenuState(TMenuStateSnapshot& aState) const override {
    aState.Kind = TActiveForm::tafFont;
    // This test also settles the null questions for the rest of the method: past the return below,
    // both the font manager and the selection are known to exist and are dereferenced without
    // further checks.
    aState.FontAvailable = fFrame.Available() && fFrame.FontManager() && fFrame.Selection();
    if (!aState.FontAvailable) return;
    TFontOverViewFrmSelectionHelper& selection = *fFrame.Selection();
    TFontContainer& container = fFrame.FontManager()->FontContainer();
    aState.GlyphCount = container.Count();
    // Descriptions are appended and the list is not cleared first, so the snapshot must arrive
    // with an empty list or the tags would appear twice. The order matters as well: the position
    // in the list is the tag index that ecSelectTaggedGlyphs later receives, so skipping or
    // sorting entries here would select the wrong tag's glyphs.
    for (int i = 0; i < container.Tags().Count(); ++i)
      aState.TagDescriptions.push_back(container.Tags().Items(i).TagDescription());
    aState.SelectedGlyphs = selection.Count();
    aState.AllowAddCompositeGlyphMember = selection.AllowAddCompositeGlyphMember();
    // The glyph list is tested on its own because an available font does not imply one here;
    // without it OverviewZoom stays as the caller passed it.
    if (TGlyphListView* list = fFrame.GlyphListView()) aState.OverviewZoom = list->FontZoomFactor();
    aState.EditCommands = aState.ClipboardCommands = aState.CanFind = aState.CanCompleteComposites = true;
    // The clipboard: glyphs, else contours, else artwork into one glyph.
    aState.AllowCut = aState.AllowCopy = selection.AllowCutAndCopyToClipboard();
    aState.AllowPasteSpecial = ClipboardHasFormat(kClipboardGlyphData);
    // Glyph or contour data enables Paste whatever the selection is, while an image needs exactly
    // one target glyph. With only an image on the clipboard, one selected glyph gives true, and
    // none or three give false. The image check comes last, so it runs only when the cheaper
    // answers have not decided the matter.
    aState.AllowPaste = aState.AllowPasteSpecial || ClipboardHasFormat(kClipboardContourData) ||
                        (aState.SelectedGlyphs == 1 && ClipboardHasImageData());
  }
  TTrueTypeFontManager* DocumentFontManager() const override { return fFrame.FontManager(); }
  void PerformUndo(int32_t aCount) override { fFrame.PerformUndo(aCount); }
  void PerformRedo(int32_t aCount) override { fFrame.PerformRedo(aCount); }
  // Does nothing unless both the font and its selection exist. Nearly all commands go straight to
  // the selection helper; Paste and Delete are the exceptions, and aArgument is read by
  // ecSelectTaggedGlyphs alone.
  void EditCommand(TEditCommand aCommand, int32_t aArgument) override {
    TTrueTypeFontManager* font = fFrame.FontManager();
    TFontOverViewFrmSelectionHelper* selection = fFrame.Selection();
    if (!font || !selection) return;
    switch (aCommand) {
      case TEditCommand::ecCut: selection->Cut(); break;
      case TEditCommand::ecCopy: selection->Copy(); break;
      case TEditCommand::ecPasteSpecial: selection->PasteSpecial(); break;
      // Paste runs the function handed to the constructor, which ConnectDocumentActions sets to
      // FrameFontPaste. Calling the selection helper here instead would bypass the window's
      // bracket.
      case TEditCommand::ecPaste: fPaste(); break;
      case TEditCommand::ecDelete: {
        // Only where the glyph list has the focus (the category tree's
        // Delete deletes nothing).
        TGlyphListView* list = fFrame.GlyphListView();
        QWidget* focused = QApplication::focusWidget();
        // QWidget::isAncestorOf is false for the widget itself, hence the separate comparison with
        // the list. Together they accept the list and any child widget inside it, and when nothing
        // has the focus no glyph is deleted.
        if (list && focused && (focused == list || list->isAncestorOf(focused))) selection->Delete();
        break;
      }
      case TEditCommand::ecSelectAll: selection->SelectAll(); break;
      case TEditCommand::ecSelectComposites: selection->SelectComposites(); break;
      case TEditCommand::ecSelectTaggedGlyphs: selection->SelectTaggedGlyphs(aArgument); break;
      case TEditCommand::ecClearSelection: selection->DeselectSelection(); break;
      case TEditCommand::ecInvertSelection: selection->Invert(); break;
    }
  }
  void Find(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags, TSearchScope aScope,
            TSearchPerformAction aAction) override {
    fFrame.Find(aQuery, aFields, aFlags, aScope, aAction);
  }
  void CompleteComposites(TCompleteCompositesAction aAction) override {
    if (TFontOverViewFrmSelectionHelper* selection = fFrame.Selection()) selection->CompleteComposites(aAction);
  }

private:
  TFrameFont& fFrame;
  std::function<void()> fPaste;
};

}  // namespace

// Null when there is no form info, when the active form is not a font, or when its frame is of
// another class than TFrameFont, which the dynamic_cast turns into null. Callers have to test the
// result each time, since the active form can change between two commands.
TFrameFont* TMainFormVellumcraft::ActiveOverview() const {
  if (!fActiveFormInfo) return nullptr;
  IActiveFontFrame* frame = nullptr;
  if (!fActiveFormInfo->IfFont(frame)) return nullptr;
  return dynamic_cast<TFrameFont*>(frame);
}

// More than a query, although it is const: each project first receives the modified state of its
// font's undo history, and only then is its dirty flag read. The loop therefore has no early exit.
// With three open fonts of which the first is dirty, the other two still get their state updated.
bool TMainFormVellumcraft::AnyProjectModified() const {
  bool modified = false;
  for (IFontDocumentPanel* panel : fFontPanels) {
    IActiveFontFrame* frame = panel ? panel->PanelFrame() : nullptr;
    TTrueTypeFontManager* font = panel ? panel->PanelFontManager() : nullptr;
    // A panel lacking a frame or a font manager, or whose frame is not available, is passed over
    // and counts as unmodified.
    if (!frame || !font || !frame->Available()) continue;
    font->Project().FontDirtyChanged(font->UndoRedoRepeat().Modified());
    // The short circuit skips only IsDirty once a modified project is known; FontDirtyChanged
    // stands in its own statement above so that it runs for every panel that gets this far.
    modified = modified || font->Project().IsDirty();
  }
  return modified;
}

// Installs the document source first, then connects the commands, and ends with one full menu
// refresh. The handlers look up the active overview when they are triggered, not here, so they
// follow the user from one window to the next and do nothing when no overview is active.
void TMainFormVellumcraft::ConnectDocumentActions() {
  // The active document: a glyph window or an overview. A test may install
  // its own source first.
  if (!fActionDocumentSource)
    fActionDocumentSource = [this]() -> IActionDocument* {
      // The glyph window is asked first, and the overview is considered only when no glyph window
      // is active.
      if (TFrameGlyph* glyph = ActiveGlyphWindow()) return GlyphActionDocument(*glyph);
      TFrameFont* overview = ActiveOverview();
      if (!overview) return nullptr;
      // The adapter is kept for as long as the same overview stays active and is rebuilt when
      // another one takes its place: going from A to B and back to A builds three. The window owns
      // it through fOverviewDocument, so a pointer returned earlier dies with the switch and must
      // not be kept by callers.
      if (!fOverviewDocument || fOverviewDocumentFrame != overview) {
        fOverviewDocument = std::make_unique<TOverviewActionDocument>(*overview, [this] { FrameFontPaste(); });
        fOverviewDocumentFrame = overview;
      }
      return fOverviewDocument.get();
    };
  OnModelChanges = [this](TModelChanges aChanges) { NotifyModelChanges(aChanges); };
  // Escape in a panel's field: the panels show the model's values again, so
  // the commit that follows the focus change finds nothing changed.
  if (!OnCancelEdit)
    OnCancelEdit = [this] {
      // Without an active font there are no model values to show again, so nothing is refreshed
      // and the result is false.
      if (!fActiveFormInfo->FontManager()) return false;
      UpdateMenuAndToolWindows({TModelChange::mcFontProperties, TModelChange::mcGlyph});
      return true;
    };

  // File and window commands of the document side.
  Connect("acFileNewProject", [this] { acFileNewProjectExecute(); });
  Connect("acFileOpenFont", [this] { acFileOpenFontExecute(); });
  Connect("acFileOpenInstalledFont", [this] { acFileOpenInstalledFontExecute(); });
  Connect("acFileReopenClear", [this] { acFileReopenClearExecute(); });
  Connect("acFileClose", [this] { acFileCloseExecute(); });
  Connect("acFileCloseAll", [this] { acFileCloseAllExecute(); });
  Connect("acFileSaveProject", [this] { acFileSaveProjectExecute(); });
  Connect("acFileSaveProjectAs", [this] { acFileSaveProjectAsExecute(); });
  Connect("acFileSaveAll", [this] { acFileSaveAllExecute(); });
  Connect("acFileExportSettings", [this] { acFileExportSettingsExecute(); });
  Connect("acFileExportTTF", [this] { acFileExportTTFExecute(); });
  Connect("acFileExportTTFAs", [this] { acFileExportTTFAsExecute(); });
  Connect("acFileExportWoff", [this] { acFileExportWoffExecute(); });
  Connect("acFileExportWoffAs", [this] { acFileExportWoffAsExecute(); });
  Connect("acFileExportAllFormats", [this] { acFileExportAllFormatsExecute(); });
  Connect("acFileExportAllFontsTTF", [this] { acFileExportAllFontsTTFExecute(); });
  Connect("acFileExportAllFontsWoff", [this] { acFileExportAllFontsWoffExecute(); });
  Connect("acFileExportAllFontsAllFormats", [this] { acFileExportAllFontsAllFormatsExecute(); });
  Connect("acFileExportAsUFO", [this] { acFileExportAsUFOExecute(); });
  Connect("acFileExportDesignspace", [this] { acFileExportDesignspaceExecute(); });
  Connect("acFileExportAsGlyphs", [this] { acFileExportAsGlyphsExecute(); });
  Connect("acFilePrint", [this] { acFilePrintExecute(); });
  Connect("acWindowClose", [this] { acWindowCloseExecute(); });
  // The Reopen submenu follows the open commands.
  if (QMenu* file = findChild<QMenu*>(QStringLiteral("miFile")); file && miFileReopen)
    file->insertMenu(Action("acFileClose"), miFileReopen)->setObjectName(QStringLiteral("miFileReopen"));

  // The overview's zoom (a glyph window's is in main_frm_actions_glyph.cpp).
  auto zoom = [this](TZoomAction aAction) {
    // The lambda is local to this function, so the handlers below copy it; a reference would
    // dangle by the time an action fires.
    if (TFrameFont* overview = ActiveOverview())
      if (TGlyphListView* list = overview->GlyphListView()) list->ZoomGrid(aAction);
  };
  Connect("acViewZoomIn", [zoom] { zoom(TZoomAction::zaZoomIn); });
  Connect("acViewZoomOut", [zoom] { zoom(TZoomAction::zaZoomOut); });
  Connect("btnZoomIn", [zoom] { zoom(TZoomAction::zaZoomIn); });
  Connect("btnZoomOut", [zoom] { zoom(TZoomAction::zaZoomOut); });
  Connect("acViewZoomReset", [this, zoom] {
    zoom(TZoomAction::zaZoomReset);
    UpdateMenuAndToolWindows({TModelChange::mcMenu});
  });
  // The zoom box: the overview reads a whole number (one trailing "%"
  // dropped); another text keeps the zoom and shows it again.
  auto applyZoom = [this] {
    TFrameFont* overview = ActiveOverview();
    TGlyphListView* list = overview ? overview->GlyphListView() : nullptr;
    if (!list) return;
    // Starting from the current zoom makes an empty box a request for no change. After a failed
    // parse the value is read from the list again, so nothing the parser may have stored is used.
    // At zoom 100, the text "abc" beeps and puts 100 back into the box, while "150%" sets 150.
    int32_t value = list->FontZoomFactor();
    const QString text = edZoomFactor->currentText().trimmed();
    if (!text.isEmpty() && !ParseOverviewZoom(text.toStdString(), value)) {
      QApplication::beep();
      value = list->FontZoomFactor();
    }
    list->SetFontZoomFactor(value);
    // The overview stores the zoom and gives it to every overview.
    if (list->OnZoomChanged) list->OnZoomChanged();
    // The box is filled from the list and not from the typed text, so it shows the zoom the list
    // really holds.
    edZoomFactor->setEditText(QString::number(list->FontZoomFactor()));
  };
  connect(edZoomFactor, &QComboBox::textActivated, this, applyZoom);
  // The hook is a child of the box, so Qt deletes it together with the box. The event type is
  // checked before the cast because the filter sees every event of the box, and only a key press
  // is a QKeyEvent.
  edZoomFactor->installEventFilter(new TEventHook(edZoomFactor, [this, applyZoom](QEvent* aEvent) {
    if (aEvent->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    // Returning true keeps the key from the combo box, whose own handling of Enter can emit
    // textActivated and would then apply the zoom a second time.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      applyZoom();
      return true;
    }
    // The overview takes digits only.
    const bool allowed = (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Backspace || key == Qt::Key_Tab;
    // The restriction holds only while an overview is active; otherwise the result is false and
    // the key reaches the box as usual. Digits from the numeric keypad pass too, since Qt reports
    // them with the same key codes.
    return ActiveOverview() && !allowed;
  }));

  // Grouping and sorting of the active overview.
  const std::pair<const char*, TGroupColumn> groups[] = {{"miGroupNone", TGroupColumn::gcNone},
                                                         {"miGroupDefault", TGroupColumn::gcDefaultGroup},
                                                         {"miGroupAdvanceWidth", TGroupColumn::gcAdvanceWidth},
                                                         {"miGroupLSB", TGroupColumn::gcLeftSideBearing},
                                                         {"miGroupRSB", TGroupColumn::gcRightSideBearing}};
  // The init capture copies the column under its own name, because a structured binding cannot be
  // captured directly before C++20. The copy also outlives the local table.
  for (const auto& [name, column] : groups)
    Connect(name, [this, column = column] {
      if (TFrameFont* overview = ActiveOverview()) overview->SetGroupColumn(column);
    });
  const std::pair<const char*, TSortColumn> sorts[] = {{"miSortGlyphName", TSortColumn::scGlyphName},
                                                       {"miSortGlyphIndex", TSortColumn::scGlyphIndex},
                                                       {"miSortCodePoint", TSortColumn::scCodePoint},
                                                       {"miSortAdvanceWidth", TSortColumn::scAdvanceWidth},
                                                       {"miSortLSB", TSortColumn::scLeftSideBearing},
                                                       {"miSortRSB", TSortColumn::scRightSideBearing}};
  for (const auto& [name, column] : sorts)
    Connect(name, [this, column = column] {
      if (TFrameFont* overview = ActiveOverview()) overview->SetSortColumn(column);
    });
  Connect("miSortingOrderToggle", [this] {
    if (TFrameFont* overview = ActiveOverview()) overview->ReverseSorting();
    UpdateMenuAndToolWindows({TModelChange::mcMenu});
  });
  // The actions are looked up once and stored with their columns in vectors that the menu handlers
  // copy, since the tables above are gone when this function returns.
  std::vector<std::pair<QAction*, TGroupColumn>> groupItems;
  for (const auto& [name, column] : groups) groupItems.emplace_back(Action(name), column);
  std::vector<std::pair<QAction*, TSortColumn>> sortItems;
  for (const auto& [name, column] : sorts) sortItems.emplace_back(Action(name), column);
  // The check marks are set just before the menu opens, by comparing each item's column with the
  // sorter's. With gcLeftSideBearing active, miGroupLSB is checked and the other four are cleared.
  // Both submenus must already be attached to their actions at this point. Without an active
  // overview the marks stay as they were.
  connect(Action("miGlyphOverviewGrouping")->menu(), &QMenu::aboutToShow, this, [this, groupItems] {
    TFrameFont* overview = ActiveOverview();
    if (!overview || !overview->GlyphListView()) return;
    for (const auto& [item, column] : groupItems)
      item->setChecked(overview->GlyphListView()->Sorter().GroupColumn() == column);
  });
  connect(Action("miGlyphOverviewSorting")->menu(), &QMenu::aboutToShow, this, [this, sortItems] {
    TFrameFont* overview = ActiveOverview();
    if (!overview || !overview->GlyphListView()) return;
    for (const auto& [item, column] : sortItems)
      item->setChecked(overview->GlyphListView()->Sorter().SortColumn() == column);
  });

  // These two connect the remaining commands and have to come before the refresh below, so that it
  // already finds them connected.
  ConnectGlyphWindowActions();
  ConnectFontActions();

  UpdateMenuAndToolWindows({TModelChange::mcAny});
}

// Walks the panels, not the active form, so overviews in the background are updated too. Empty
// panels and panels without a frame are skipped.
void TMainFormVellumcraft::UpdateAllOverviews() {
  for (IFontDocumentPanel* panel : fFontPanels)
    if (IActiveFontFrame* frame = panel ? panel->PanelFrame() : nullptr) frame->UpdateTheOverview();
}

}  // namespace vc
