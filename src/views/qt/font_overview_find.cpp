/*
 * Connects the overview frame to its glyph list, its search helper, its context menu and file
 * drops. TFrameFontSearch answers the search helper's questions from the frame's category tree and
 * list, and moves the selection to a hit. InstallCellsAndSearch creates these parts and sets the
 * list's callbacks; until it has run, Find does nothing and SearchHelper returns null.
 */
#include "views/qt/font_overview_find.h"

#include <QKeyEvent>

#include "document/true_type_font_manager.h"
#include "views/categories.h"
#include "views/qt/categoryframe.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_drops.h"
#include "views/qt/font_overview_glyph_menu.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"
#include "views/qt/glyph_list_view_painter.h"

namespace vc {

TFrameFontSearch::TFrameFontSearch(TFrameFont& aFrame) : fFrame(aFrame) {
  // The helper works through this object as its view, so it is created in the body, after fFrame
  // is bound.
  fHelper = std::make_unique<TFontOverViewFrmSearchHelper>(*this);
}

// Needs a frame with a font manager, since the pointer is used without a test.
TFontContainer& TFrameFontSearch::SearchFontContainer() { return fFrame.FontManager()->FontContainer(); }
TRootCategory& TFrameFontSearch::SearchRootCategory() {
  return *fFrame.FrameCategory()->CategoryManager().RootItem();
}
TAbstractCategory* TFrameFontSearch::SearchGlyphsCategory() { return fFrame.FrameCategory()->GetGlyphsCategory(); }
TAbstractCategory* TFrameFontSearch::SearchSelectedCategory() {
  return fFrame.FrameCategory()->GetSelectedCategory();
}
void TFrameFontSearch::SearchExecuteCategory(TAbstractCategory& aCategory) { aCategory.NeedExecute(); }
int32_t TFrameFontSearch::SearchCellCount() { return fFrame.GlyphListView()->CellCount(); }
TGlyphContainer* TFrameFontSearch::SearchCellGlyph(int32_t aPosition) {
  return fFrame.GlyphListView()->CellGlyph(aPosition);
}

// Gives the lowest selected position, not the one selected first, or -1. The count test spares a
// walk over all cells when nothing is selected.
int32_t TFrameFontSearch::SearchFirstSelectedCell() {
  TGlyphListView& list = *fFrame.GlyphListView();
  if (list.SelectedCount() == 0) return -1;
  for (int32_t i = 0; i < list.CellCount(); ++i)
    if (list.IsSelected(i)) return i;
  return -1;
}

// Selection, focus and anchor move together within one update, so none of them stays at the former
// cell. Scrolling follows once the update has ended.
void TFrameFontSearch::SearchSelectCell(int32_t aPosition) {
  TGlyphListView& list = *fFrame.GlyphListView();
  list.BeginUpdate();
  list.ClearSelection();
  list.SetSelected(aPosition, true);
  list.SetFocusedItem(aPosition);
  list.SetAnchorItem(aPosition);
  list.EndUpdate(true);
  list.ScrollNodeIntoView(aPosition);
}

// ---------------------------------------------------------------- the frame

void TFrameFont::InstallCellsAndSearch() {
  fGlyphListView->SetPainter(std::make_unique<TGlyphListCellPainter>(*fGlyphListView, &fHost.Settings()));
  fSearch = std::make_unique<TFrameFontSearch>(*this);
  // The frame is the menu's Qt parent and deletes it, so the callback below can keep a plain
  // pointer.
  auto* menu = new TGlyphCellMenu(*this, this);
  fGlyphListView->OnContextMenu = [this, menu](const QPoint& aPos) {
    menu->popup(fGlyphListView->viewport()->mapToGlobal(aPos));
  };
  // Enter opens the selected glyphs, Delete deletes them.
  fGlyphListView->OnKeyAction = [this](QKeyEvent& aEvent) {
    // Enter on the numeric keypad arrives with KeypadModifier, so that one is let through;
    // Shift+Delete, for example, is ignored.
    if (aEvent.modifiers() != Qt::NoModifier && aEvent.modifiers() != Qt::KeypadModifier) return;
    if (!fFontManager || !fSelection) return;
    if (aEvent.key() == Qt::Key_Return || aEvent.key() == Qt::Key_Enter)
      EditSelectedGlyphs();
    else if (aEvent.key() == Qt::Key_Delete)
      fSelection->Delete();
  };

  // P sends the selected glyphs to the main window's preview text; Shift+P
  // appends them.
  fGlyphListView->OnKeyAction = [this, enterDelete = std::move(fGlyphListView->OnKeyAction)](QKeyEvent& aEvent) {
    // The keypad flag is masked out before comparing, so only plain P and Shift+P match, and
    // Ctrl+P does not.
    const Qt::KeyboardModifiers modifiers = aEvent.modifiers() & ~Qt::KeypadModifier;
    if (aEvent.key() == Qt::Key_P && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
      // The preview text is asked of the font manager, not of the list, so the list's selection
      // has to be synchronised first.
      SyncNeeded();
      if (SetPreviewText && fFontManager)
        SetPreviewText(this, fFontManager->SelectedGlyphsPreviewText(), modifiers == Qt::ShiftModifier);
    }
    // The handler set before was moved into this one and still gets each key event. It acts on
    // Enter and Delete only, so P is not handled twice.
    if (enterDelete) enterDelete(aEvent);
  };

  auto* drops = new TOverviewFileDropTarget(*this, *fGlyphListView);
  drops->setObjectName("DropFileTarget1");
  // OnImportImageFiles is looked up at the time of the drop, so it may be assigned after this
  // method has run. Without it the answer is false, which lets DropFiles hand on any fonts.
  drops->ImportImageFiles = [this](const std::vector<int32_t>& aGlyphIndexes,
                                   const std::vector<std::string>& aFileNames) {
    return OnImportImageFiles ? OnImportImageFiles(aGlyphIndexes, aFileNames) : false;
  };
  // Files from the category tree have no cell under them; the empty point is never read because
  // aOnList is false.
  fFrameCategory->DragFontFiles = [drops](void*, const std::vector<std::string>& aFiles) {
    drops->DropFiles(aFiles, QPoint(), false);
  };
}

TFontOverViewFrmSearchHelper* TFrameFont::SearchHelper() const { return fSearch ? &fSearch->Helper() : nullptr; }

void TFrameFont::Find(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags, TSearchScope aScope,
                      TSearchPerformAction aAction) {
  if (fSearch) fSearch->Helper().Find(aQuery, aFields, aFlags, aScope, aAction);
}

void TFrameFont::SelectGlyph(int32_t aGlyphIndex) {
  // The index is written as an unsigned number after the #, so 5 gives "#5" and a negative index
  // never puts a minus sign into the query.
  Find("#" + std::to_string(static_cast<uint32_t>(aGlyphIndex)), {TSearchField::sfiGlyphIndex},
       {TSearchFlag::sflQueryChanged}, TSearchScope::sscGlobal, TSearchPerformAction::spaFindFirst);
}

}  // namespace vc
