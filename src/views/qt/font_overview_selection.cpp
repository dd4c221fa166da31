/*
 * Carries the glyph selection between the list and the font manager, and across changes of the
 * list's cells. Store or ReverseSync remembers glyphs, and Restore selects the cells that show
 * them and empties the store. SyncNeeded goes the other way, from the list to the manager.
 */
#include "views/qt/font_overview_selection.h"

#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "variation/variation_metrics.h"
#include "views/qt/glyph_list_view.h"

namespace vc {

TFontOverViewFrmSelectionHelper::TFontOverViewFrmSelectionHelper(TFrameCategory* aFrameCategory,
                                                                 TTrueTypeFontManager* aFontManager,
                                                                 TGlyphListView* aListView)
    : fFrameCategory(aFrameCategory), fFontManager(aFontManager), fListView(aListView) {}

void TFontOverViewFrmSelectionHelper::ClearStore() {
  fSelectStore.clear();
  fStoreSet.clear();
  fFocusedStore = nullptr;
  fIsStored = false;
}

// Glyph pointers are kept instead of positions, so Restore finds a glyph even if its cell has
// moved. The set drops duplicates and the vector keeps the order.
void TFontOverViewFrmSelectionHelper::Store(bool aStoreFocused) {
  if (fIsStored) return;  // the first store wins
  fIsStored = true;
  for (int32_t item : fListView->SelectedItems())
    if (TGlyphContainer* g = fListView->CellGlyph(item); g && fStoreSet.insert(g).second) fSelectStore.push_back(g);
  const int32_t focus = fListView->FocusedItem();
  fFocusedStore = aStoreFocused && fListView->IsSelected(focus) ? fListView->CellGlyph(focus) : nullptr;
}

// Adds to what is already stored instead of giving way to it, and blocks a later Store of the
// list's selection.
void TFontOverViewFrmSelectionHelper::Store(const TGlyphListEx& aGlyphs) {
  fIsStored = true;
  for (TGlyphContainer* g : aGlyphs.List())
    if (fStoreSet.insert(g).second) fSelectStore.push_back(g);
}

// With nothing stored but the flag set, a later Store of the list's selection is ignored, and
// Restore deselects all cells.
void TFontOverViewFrmSelectionHelper::StoreEmpty() { fIsStored = true; }

void TFontOverViewFrmSelectionHelper::ReverseSync() {
  ClearStore();
  fIsStored = true;
  TFontContainer& font = fFontManager->FontContainer();
  TSelectedGlyphList& selected = fFontManager->SelectedGlyphList();
  for (int32_t i = 0; i < selected.Count(); ++i) {
    int32_t index = selected.Items(i);
    // Indexes outside the font are skipped: with 100 glyphs, 99 is the last one taken.
    if (index < 0 || index >= font.Count()) continue;
    TGlyphContainer* g = font.Items(index);
    if (fStoreSet.insert(g).second) fSelectStore.push_back(g);
  }
}

void TFontOverViewFrmSelectionHelper::Restore() {
  fListView->BeginSelectionUpdate();
  int32_t focus = -1;
  for (int32_t i = 0; i < fListView->CellCount(); ++i) {
    TGlyphContainer* g = fListView->CellGlyph(i);
    fListView->SetSelected(i, g && fStoreSet.count(g) > 0);
    if (focus < 0 && g && g == fFocusedStore) focus = i;
  }
  // If the stored focus is unset or no longer shown, the first selected cell takes it; with no
  // selection it stays -1.
  if (focus < 0)
    for (int32_t i = 0; i < fListView->CellCount() && focus < 0; ++i)
      if (fListView->IsSelected(i)) focus = i;
  fListView->SetFocusedItem(focus);
  fListView->SetAnchorItem(focus);
  fListView->EndSelectionUpdate();
  // A store serves one Restore; clearing it lets the next Store record again.
  ClearStore();
}

void TFontOverViewFrmSelectionHelper::CopyGlyphsToDocument(TSelectedGlyphList* aList) {
  if (!aList) throw EArgumentException("aList must be caller supplied!");
  // The list is replaced, not extended, and receives glyph indexes, which need not equal cell
  // positions.
  aList->Clear();
  for (int32_t item : fListView->SelectedItems())
    if (TGlyphContainer* g = fListView->CellGlyph(item)) aList->SetSelected(g->GlyphIndex(), true);
}

void TFontOverViewFrmSelectionHelper::SyncNeeded() {
  CopyGlyphsToDocument(&fFontManager->SelectedGlyphList());
  fFontManager->SelectedLayerInstance().Assign(fFontManager->FontContainer().LayerInstance());
}

int32_t TFontOverViewFrmSelectionHelper::Count() const { return fListView->SelectedCount(); }

}  // namespace vc
