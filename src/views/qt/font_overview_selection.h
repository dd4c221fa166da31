#pragma once
// The overview's selection helper: the selection store that lets the
// overview rebuild its list after a change and select the same glyphs again,
// and the copy of the list's selection into the font document.
//
// A store is filled once (Store, StoreEmpty or ReverseSync) and emptied by
// Restore; a second Store before the Restore keeps the first. A glyph listed
// in several cells (one per code point) is selected in all of them.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TCharacterContainer;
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

  // ---- selection operations and checks (font_overview_selection_ops.cpp)
  void SelectAll();
  void DeselectSelection();
  void Invert();
  // Exactly the cells whose glyph's default master outline is composite.
  void SelectComposites();
  // Exactly the cells whose glyph has the index tag aTagId, or (-1) no tag.
  void SelectTaggedGlyphs(int32_t aTagId);
  // Shows the all-glyphs category when another one is shown, then selects
  // exactly the cells of aGlyph, the first focused and scrolled into view.
  void SelectGlyph(TGlyphContainer* aGlyph);
  bool AllowCutAndCopyToClipboard() const { return Count() > 0; }
  // One cell, and its glyph has a layer for the list's layer.
  bool AllowImportImage() const;
  // One cell: as AllowImportImage; several: the list's layer is a master.
  bool AllowAddCompositeGlyphMember() const;
  // aRange := for every selected cell its character (a character row) or
  // every character of its glyph. Raises EArgumentException without a range.
  void CopyCharactersToDocument(std::vector<TCharacterContainer*>* aRange);
  // The document's selected characters := CopyCharactersToDocument.
  void SyncCharacters();
  // "Used By": syncs, flags the selected glyphs gfUsedBy (clearing it on
  // every other glyph) and answers whether any glyph places one of them
  // in a master layer or as a colour layer.
  bool PrepareUsedBy();

  // ---- the clipboard and file imports (font_overview_selection_ops.cpp)
  // Glyphs on the clipboard are pasted into the selection, else contours,
  // else the clipboard's artwork into the one selected glyph; nothing else.
  void Paste();
  // Glyphs on the clipboard only, replacing what the targets hold.
  void PasteSpecial();
  // One file into each of the glyphs with those indexes (the document's
  // selection and layer become those); true when anything was imported.
  bool ImportFromFiles(const std::vector<int32_t>& aGlyphIndexes, const std::vector<std::string>& aFileNames);
  bool AllowPasteFromClipboard() const;
  bool AllowPasteSpecialFromClipboard() const;

  // ---- commands on the selected glyphs (font_overview_selection_commands.cpp):
  // each copies the selection into the document first, then runs the
  // document's command of that kind.
  void ClearBackground();
  void SetAsBackground();
  void SwapWithBackground();
  void Colorize();
  void ColrToMono();
  void ColrToSvg();
  void Decolorize();
  void CompleteComposites(TCompleteCompositesAction aAction);
  void CompositesAutoAttach(bool aActivate);
  void ContoursOperation(TMSIOperation aOperation);
  void Copy();
  void Cut();
  void Delete();
  void CustomTagColor(TAlphaColor aTagColor, TSelectionTarget aTarget);
  void Tag(int32_t aTag, bool aToggle, TSelectionTarget aTarget);
  void Decompose();
  void DecomposePathDecorations();
  void FlattenOutlines();
  void IncludeExports(int32_t aTag);
  void MakeGlyphsEmpty();
  void OptimizeContours();
  void SelectedGlyphsConvertGlyphOutlines(TBezierCurve aConvertTo);
  void SetType(TGlyphOpenTypeType aType);
  // The selected characters (not glyphs) lose their code points.
  void CharacterDelete();
  // The document's dialogs on the selected glyphs.
  void AddCompositeGlyphMember();
  void CustomFormula();
  void SaveSVG();
  void ShowInsertGlyphs();
  void Transform();
  // Only with exactly one cell selected; otherwise nothing at all.
  void ImportImage();
  // The glyphs that use the selected ones; the index the user picked among
  // them, or -1.
  int32_t ShowUsedBy();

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
