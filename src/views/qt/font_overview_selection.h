#pragma once
// The overview's selection helper: the selection store that lets the
// overview rebuild its list after a change and select the same glyphs again,
// and the copy of the list's selection into the font document.
//
// A store is filled once (Store, StoreEmpty or ReverseSync) and emptied by
// Restore; a second Store before the Restore keeps the first. A glyph listed
// in several cells (one per code point) is selected in all of them.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TFrameCategory;
class TGlyphContainer;
class TGlyphListEx;
class TGlyphListView;
class TSelectedGlyphList;
class TTrueTypeFontManager;

class TFontOverViewFrmSelectionHelper : public TObjectEx {
public:
  TFontOverViewFrmSelectionHelper(TFrameCategory* aFrameCategory, TTrueTypeFontManager* aFontManager,
                                  TGlyphListView* aListView);

  // The glyphs of the selected cells, and with aStoreFocused the focused
  // cell's glyph when it is selected; nothing when a selection is stored.
  void Store(bool aStoreFocused);
  void Store(const TGlyphListEx& aGlyphs);
  // Stores nothing: the next Restore deselects every cell.
  void StoreEmpty();
  // Stores the document's selected glyphs (replacing any store).
  void ReverseSync();
  // Selects exactly the cells of the stored glyphs (one report), focuses the
  // stored focused glyph's cell or else the first selected, and empties the
  // store.
  void Restore();
  bool IsStored() const { return fIsStored; }
  const std::vector<TGlyphContainer*>& StoredGlyphs() const { return fSelectStore; }

  // aList := the glyph indexes of the selected cells. Raises
  // EArgumentException without a list.
  void CopyGlyphsToDocument(TSelectedGlyphList* aList);
  // The document's selected glyphs := the list's selection; its selected
  // layer instance := the font's.
  void SyncNeeded();
  // The number of selected cells.
  int32_t Count() const;

  TFrameCategory* FrameCategory() const { return fFrameCategory; }
  TTrueTypeFontManager* FontManager() const { return fFontManager; }
  TGlyphListView* ListView() const { return fListView; }

private:
  void ClearStore();

  TFrameCategory* fFrameCategory;      // not owned
  TTrueTypeFontManager* fFontManager;  // not owned
  TGlyphListView* fListView;           // not owned
  std::vector<TGlyphContainer*> fSelectStore;
  std::unordered_set<const TGlyphContainer*> fStoreSet;
  bool fIsStored = false;
  TGlyphContainer* fFocusedStore = nullptr;
};

}  // namespace vc
