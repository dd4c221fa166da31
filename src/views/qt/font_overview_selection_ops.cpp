/*
 * Turns the overview's selection operations into passes over the list's cells, and its paste and
 * import requests into document calls. Selecting by a property sets every cell to the result of a
 * test within one list update, so an earlier selection does not survive. Work on the document
 * first copies the list's selection into it, except in the file import, which builds the selection
 * from the indexes it is given. The Allow checks read the list, the font and the clipboard without
 * changing the document.
 */
#include <algorithm>

#include "document/clipboard_access.h"
#include "document/true_type_font_manager.h"
#include "fontdata/glyph_tags.h"
#include "model/character_container.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include "views/categories.h"
#include "views/qt/categoryframe.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"
#include "model/selected_glyph_list.h"
#include "views/resultset.h"

namespace vc {

namespace {

// Selects exactly the cells whose glyph passes aTest, inside one update of
// the list (one selection report).
template <class F>
void SelectWhere(TGlyphListView& aList, const F& aTest) {
  // Every cell is set to true or false, which is what removes the old selection. A cell can have
  // no glyph, so aTest must accept null.
  aList.BeginUpdate();
  for (int32_t i = 0; i < aList.CellCount(); ++i) aList.SetSelected(i, aTest(aList.CellGlyph(i)));
  aList.EndUpdate(true);
}

// Counts cells, not glyphs: one glyph listed under two code points with both cells selected gives
// null, as does an empty selection.
TGlyphContainer* OnlySelectedGlyph(const TGlyphListView& aList) {
  if (aList.SelectedCount() != 1) return nullptr;
  const std::vector<int32_t> items = aList.SelectedItems();
  return items.empty() ? nullptr : aList.CellGlyph(items.front());
}

}  // namespace

void TFontOverViewFrmSelectionHelper::SelectAll() { fListView->SelectAll(); }
void TFontOverViewFrmSelectionHelper::DeselectSelection() { fListView->ClearSelection(); }
void TFontOverViewFrmSelectionHelper::Invert() { fListView->InvertSelection(); }

void TFontOverViewFrmSelectionHelper::SelectComposites() {
  SelectWhere(*fListView, [](TGlyphContainer* aGlyph) {
    // A cell without a glyph, without layers or without a default master counts as not composite
    // and is deselected.
    TGlyphLayerMaster* master = aGlyph && aGlyph->Layers() ? aGlyph->Layers()->DefaultMaster() : nullptr;
    return master && master->Outline().GlyphType() == TGlyphType::gtComposite;
  });
}

void TFontOverViewFrmSelectionHelper::SelectTaggedGlyphs(int32_t aTagId) {
  SelectWhere(*fListView, [aTagId](TGlyphContainer* aGlyph) {
    if (!aGlyph) return false;
    const TTagObject& tag = aGlyph->TagObject();
    // An index tag is compared by number: with aTagId 3, a glyph tagged 3 is selected and one
    // tagged 2 is not. A tag that is neither an index nor ttNone never matches, not even for -1.
    if (tag.TagType() == TTagType::ttIndex) return tag.TagIndex() == aTagId;
    return tag.TagType() == TTagType::ttNone && aTagId == -1;
  });
}

void TFontOverViewFrmSelectionHelper::SelectGlyph(TGlyphContainer* aGlyph) {
  // The category switch has to precede the loop, because cell indexes taken from the previous list
  // would not fit the new one.
  if (TAbstractCategory* glyphs = fFrameCategory ? fFrameCategory->GetGlyphsCategory() : nullptr;
      glyphs && fFrameCategory->GetSelectedCategory() != glyphs)
    glyphs->NeedExecute();
  // Stays -1 when no cell shows aGlyph; then all cells end up deselected, and focus, anchor and
  // scroll position are not touched here.
  int32_t first = -1;
  fListView->BeginUpdate();
  for (int32_t i = 0; i < fListView->CellCount(); ++i) {
    const bool hit = fListView->CellGlyph(i) == aGlyph;
    fListView->SetSelected(i, hit);
    if (hit && first < 0) first = i;
  }
  if (first >= 0) {
    fListView->SetFocusedItem(first);
    fListView->SetAnchorItem(first);
  }
  fListView->EndUpdate(true);
  if (first >= 0) fListView->ScrollNodeIntoView(first);
}

bool TFontOverViewFrmSelectionHelper::AllowImportImage() const {
  TGlyphContainer* glyph = OnlySelectedGlyph(*fListView);
  return glyph && glyph->Layers() && glyph->Layers()->FindByLayer(fListView->LayerInstance().Layer());
}

bool TFontOverViewFrmSelectionHelper::AllowAddCompositeGlyphMember() const {
  const int32_t count = fListView->SelectedCount();
  if (count == 0) return false;
  // A single glyph must itself hold the list's layer. For several cells the font is asked whether
  // the layer is a master, and the individual glyphs are not examined.
  if (count == 1) return AllowImportImage();
  TFontContainer* font = fListView->FontContainer();
  TFontMaster* master = nullptr;
  return font && font->FontMasters().FindByLayer(fListView->LayerInstance().Layer(), master);
}

void TFontOverViewFrmSelectionHelper::CopyCharactersToDocument(std::vector<TCharacterContainer*>* aRange) {
  if (!aRange) throw EArgumentException("aRange must be caller supplied!");
  // The range is replaced, not extended, so an empty selection leaves it empty.
  aRange->clear();
  for (int32_t item : fListView->SelectedItems()) {
    const TAbstractRowData* row = fListView->GetRowData(item);
    if (!row) continue;
    // The character is tested first because a row may offer both: a character row then adds itself
    // alone instead of all characters of its glyph.
    if (TCharacterContainer* character = row->CharacterContainer())
      aRange->push_back(character);
    else if (TGlyphContainer* glyph = row->GlyphContainer())
      glyph->AddCharactersToRange(*aRange);
  }
}

void TFontOverViewFrmSelectionHelper::SyncCharacters() {
  if (fFontManager) CopyCharactersToDocument(&fFontManager->SelectedCharacterList());
}

bool TFontOverViewFrmSelectionHelper::PrepareUsedBy() {
  SyncNeeded();
  TFontContainer* font = fListView->FontContainer();
  if (!font) return false;
  const TGlyphContainerFlags used{TGlyphContainerFlag::gfUsedBy};
  // DoFlagChange takes the flags to set, then the flags to clear. Clearing the whole font before
  // marking keeps marks of an earlier run from counting as used components in the scan below.
  for (int32_t i = 0; i < font->Count(); ++i) font->Items(i)->DoFlagChange({}, used);
  for (int32_t item : fListView->SelectedItems())
    if (TGlyphContainer* glyph = fListView->CellGlyph(item)) glyph->DoFlagChange(used, {});
  for (int32_t i = 0; i < font->Count(); ++i) {
    TGlyphContainer* glyph = font->Items(i);
    // The first hit ends the scan. The gfUsedBy flags stay set after either answer, so they remain
    // available to the caller.
    if (glyph->ContainsMarkedComponent() || glyph->ColorGlyphs().ContainsMarkedComponent()) return true;
  }
  return false;
}

// ---------------------------------------------------------------- clipboard and imports

void TFontOverViewFrmSelectionHelper::Paste() {
  // The order sets the priority: when the clipboard holds both glyphs and contours, the glyphs
  // win. If no branch applies, the document is not synced.
  if (ClipboardHasFormat(kClipboardGlyphData)) {
    SyncNeeded();
    fFontManager->PasteSelectedGlyphs(false);
  } else if (ClipboardHasFormat(kClipboardContourData)) {
    SyncNeeded();
    fFontManager->PasteSelectedContours();
  } else if (Count() == 1) {
    SyncNeeded();
    fFontManager->ImportGlyphOutlineFromClipBoard();
  }
}

void TFontOverViewFrmSelectionHelper::PasteSpecial() {
  if (!ClipboardHasFormat(kClipboardGlyphData)) return;
  SyncNeeded();
  // The true asks for replacement; the glyph branch of Paste passes false.
  fFontManager->PasteSelectedGlyphs(true);
}

bool TFontOverViewFrmSelectionHelper::ImportFromFiles(const std::vector<int32_t>& aGlyphIndexes,
                                                      const std::vector<std::string>& aFileNames) {
  TSelectedGlyphList& selected = fFontManager->SelectedGlyphList();
  // The old selection must be cleared first, since SetSelected adds one index at a time.
  // SyncNeeded is not used here because it would overwrite these indexes with the list's
  // selection.
  selected.Clear();
  for (int32_t index : aGlyphIndexes) selected.SetSelected(index, true);
  fFontManager->SelectedLayerInstance().Assign(fFontManager->FontContainer().LayerInstance());
  return fFontManager->ActionOutlineImportFromFiles(aFileNames, true, false);
}

bool TFontOverViewFrmSelectionHelper::AllowPasteFromClipboard() const {
  if (Count() == 0) return false;
  // Glyph or contour data is enough for any non-empty selection. Image data also needs a single
  // cell whose glyph holds the list's layer, so three selected cells with just an image on the
  // clipboard give false.
  return ClipboardHasFormat(kClipboardGlyphData) || ClipboardHasFormat(kClipboardContourData) ||
         (AllowImportImage() && ClipboardHasImageData());
}

bool TFontOverViewFrmSelectionHelper::AllowPasteSpecialFromClipboard() const {
  return ClipboardHasFormat(kClipboardGlyphData);
}

}  // namespace vc
