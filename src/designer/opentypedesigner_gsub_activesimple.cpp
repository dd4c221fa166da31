/*
 * Tracks the selected item of a simple substitution subtable and the input and output glyphs shown
 * for it, for single, multiple, alternate and ligature lookups alike. Selecting an item picks the
 * primary glyphs of its first classes and marks the flat list of glyph pairs stale; the next
 * SingleSubsList call builds it again. Adding an item or editing its classes sorts the subtable,
 * and because the selection is a pointer and not an index, it survives the new order. What the
 * page has to refresh gathers as flags until ClearChanges.
 */
#include "designer/opentypedesigner_gsub_activesimple.h"

#include <algorithm>

#include "layout/otlf_glyphclass.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

// Where a list has several classes, as with the components of a ligature, only the first one
// supplies the glyph.
TGlyphContainer* FirstGlyphOfFirst(const TGlyphClassReferenceList& aList) {
  return aList.Count() > 0 ? PrimaryGlyphOf(aList[0]) : nullptr;
}

}  // namespace

TActiveGSUBSimpleData::TActiveGSUBSimpleData(TBaseLayer* aLayer) : TActiveData(aLayer) {}

TActiveGSUBSimpleData::~TActiveGSUBSimpleData() = default;

TAbstractGSUBSimpleLookupSub* TActiveGSUBSimpleData::SubTable() const {
  return SubTableAs<TAbstractGSUBSimpleLookupSub>();
}

// Built on demand. The reference is to the member itself, which Init empties and a later rebuild
// refills, so its contents must not be relied on across a change of item.
const TFlatItemList& TActiveGSUBSimpleData::SingleSubsList() {
  if (!fValidSingleSubsList) BuildSingleSubsList();
  return fSingleSubsList;
}

void TActiveGSUBSimpleData::BuildSingleSubsList() {
  // Set before the early returns, so that an item without pairs counts as a valid empty list and
  // is not examined again on each call.
  fValidSingleSubsList = true;
  fSingleSubsList.Clear();
  if (!fSelectedItem || fSelectedItem->Input().Count() == 0 || fSelectedItem->Output().Count() == 0) return;
  if (!fLookup || fLookup->GetLookupKind() != lkGSUBSingle) return;
  const TGlyphClass* input = fSelectedItem->Input()[0];
  const TGlyphClass* output = fSelectedItem->Output()[0];
  if (!input || !output) return;
  const TGlyphContainerList& in = input->Glyphs();
  const TGlyphContainerList& out = output->Glyphs();
  // Many to one: inputs a, b, c with the single output x give the pairs a-x, b-x and c-x.
  if (in.Count() > 1 && out.Count() == 1) {
    for (TGlyphContainer* glyph : in.Items()) fSingleSubsList.Add(glyph, out[0]);
    return;
  }
  // Otherwise glyphs pair by position and the shorter class sets the length: three inputs with two
  // outputs give two pairs, and the third input is left out.
  const int32_t n = std::min(in.Count(), out.Count());
  for (int32_t i = 0; i < n; ++i) fSingleSubsList.Add(in[i], out[i]);
}

void TActiveGSUBSimpleData::SetFlags(TOTLFLookupFlags aValue) {
  TActiveData::SetFlags(aValue);
  Include(TSubSingleDataChange::dcRepaintListBox);
  Include(TSubSingleDataChange::dcRebuildPairCombos);
}

void TActiveGSUBSimpleData::ClearChanges() {
  TActiveData::ClearChanges();
  fRequiredAdditionalUpdatesUI.Clear();
}

void TActiveGSUBSimpleData::Init() {
  TActiveData::Init();
  Include(TSubSingleDataChange::dcRebuildListBox);
  Include(TSubSingleDataChange::dcRebuildPairCombos);
  fSingleSubsList.Clear();
  fValidSingleSubsList = false;
  // Cleared first, so that SetSelectedItem below sees a change even if the first item is the one
  // selected before.
  fSelectedItem = nullptr;
  fGlyphInput = nullptr;
  fGlyphOutput = nullptr;
  if (TAbstractGSUBSimpleLookupSub* sub = SubTable(); sub && sub->Items().Count() > 0)
    SetSelectedItem(sub->Items()[0]);
}

void TActiveGSUBSimpleData::SetSelectedItem(TGSUBSimpleItem* aItem) {
  if (aItem == fSelectedItem) return;
  SelectItem(aItem);
}

// Has no equality test, unlike SetSelectedItem. The delete methods need this: they have already
// set fSelectedItem to null, and when no item is left SetSelectedItem(nullptr) would return at
// once, leaving the glyphs and pairs of the deleted item in place.
void TActiveGSUBSimpleData::SelectItem(TGSUBSimpleItem* aItem) {
  fSelectedItem = aItem;
  fValidSingleSubsList = false;
  fGlyphInput = aItem ? FirstGlyphOfFirst(aItem->Input()) : nullptr;
  fGlyphOutput = aItem ? FirstGlyphOfFirst(aItem->Output()) : nullptr;
  fRequiredAdditionalUpdatesUI += {TSubSingleDataChange::dcSelectedItem, TSubSingleDataChange::dcRebuildPairCombos,
                                   TSubSingleDataChange::dcGlyphInput, TSubSingleDataChange::dcGlyphOutput};
}

// Changes only which glyph is shown. The item's classes are untouched, so the pair list stays
// valid.
void TActiveGSUBSimpleData::SetGlyphInput(TGlyphContainer* aGlyph) {
  fGlyphInput = aGlyph;
  Include(TSubSingleDataChange::dcGlyphInput);
}

void TActiveGSUBSimpleData::SetGlyphOutput(TGlyphContainer* aGlyph) {
  fGlyphOutput = aGlyph;
  Include(TSubSingleDataChange::dcGlyphOutput);
}

// To be called once the selected item's input has been edited in place. The item may now belong
// elsewhere in the order, hence the sort; fGlyphInput itself is not recomputed.
void TActiveGSUBSimpleData::InputChanged() {
  if (TAbstractGSUBSimpleLookupSub* sub = SubTable()) sub->SortItems();
  Include(TSubSingleDataChange::dcGlyphInput);
  ForceRebuildSelectedItem();
}

void TActiveGSUBSimpleData::OutputChanged() {
  if (TAbstractGSUBSimpleLookupSub* sub = SubTable()) sub->SortItems();
  Include(TSubSingleDataChange::dcGlyphOutput);
  ForceRebuildSelectedItem();
}

void TActiveGSUBSimpleData::ForceRebuildSelectedItem() {
  // The item pointer is the same after an edit to its classes, so the cached pairs have to be
  // dropped explicitly.
  fValidSingleSubsList = false;
  Include(TSubSingleDataChange::dcRebuildPairCombos);
  Include(TSubSingleDataChange::dcRebuildListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
  Include(TCommonDataChange::cdcRepaintEditArea);
}

void TActiveGSUBSimpleData::AddItem(std::unique_ptr<TGSUBSimpleItem> aItem) {
  TAbstractGSUBSimpleLookupSub* sub = SubTable();
  // Taken before release, since the list owns the item from then on and this pointer is what gets
  // selected. A subtable must be bound.
  TGSUBSimpleItem* item = aItem.get();
  sub->Items().Add(aItem.release());
  sub->SortItems();
  SetSelectedItem(item);
  Include(TSubSingleDataChange::dcRebuildListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGSUBSimpleData::DeleteSelectedItem() {
  TAbstractGSUBSimpleLookupSub* sub = SubTable();
  if (!fSelectedItem || !sub) return;
  const int32_t index = sub->Items().IndexOf(fSelectedItem);
  if (index < 0) return;
  // Dropped before the entry is deleted, so that the selection never points at a deleted item.
  fSelectedItem = nullptr;
  const int32_t next = DeleteListEntry(sub->Items(), index);
  SelectItem(next < 0 ? nullptr : sub->Items()[next]);
  Include(TSubSingleDataChange::dcRebuildListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGSUBSimpleData::SelectionDelete() {
  if (TAbstractGSUBSimpleLookupSub* sub = SubTable()) {
    fSelectedItem = nullptr;
    for (TAbstractFeatureSetObject* object : fSelection) {
      // Found anew for each object, because earlier deletions move the remaining items down.
      const int32_t index = sub->Items().IndexOf(dynamic_cast<TGSUBSimpleItem*>(object));
      if (index >= 0) sub->Items().Delete(index);
    }
    SelectItem(nullptr);
  }
  // The entries may refer to items that no longer exist, so the list is emptied as well.
  fSelection.clear();
  Include(TSubSingleDataChange::dcRebuildListBox);
  Include(TCommonDataChange::cdcInvalidateTree);
}

std::string TActiveGSUBSimpleData::SelectionToPreviewText() {
  if (!fSelectedItem || !fLookup) return std::string();
  switch (fLookup->GetLookupKind()) {
    case lkGSUBSingle:
    case lkGSUBMultiple:
    case lkGSUBAlternate:
      return fSelectedItem->Input().Count() > 0 ? PrimaryGlyphPreview(fSelectedItem->Input()[0]) : std::string();
    // A ligature is triggered by its whole input sequence, so all components are written: f and i
    // give "/f/i". The kinds above replace one glyph, for which the first input class is enough.
    case lkGSUBLigature: {
      std::string text;
      for (const TGlyphClass* c : fSelectedItem->Input()) text += PrimaryGlyphPreview(c);
      return text;
    }
    default:
      return std::string();
  }
}

}  // namespace vc
