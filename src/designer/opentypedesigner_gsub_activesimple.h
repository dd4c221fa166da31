#pragma once
// The editing state behind the simple substitution page: single, multiple,
// alternate and ligature substitution. It keeps the selected rule, the two
// glyphs shown for it and, for single substitution, the flat glyph-to-glyph
// list that a class-to-class rule stands for (built on first read after
// the rule changed).

#include <string>

#include "designer/opentypedesigner_common_active.h"
#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {

class TGlyphContainer;

enum class TSubSingleDataChange : uint8_t {
  dcRepaintListBox,     // 1
  dcRebuildListBox,     // 2
  dcSelectedItem,       // 4
  dcRebuildPairCombos,  // 8
  dcGlyphInput,         // 16
  dcGlyphOutput,        // 32
};
using TSubSingleDataChanges = TSet<TSubSingleDataChange>;

class TActiveGSUBSimpleData : public TActiveData {
public:
  explicit TActiveGSUBSimpleData(TBaseLayer* aLayer);
  ~TActiveGSUBSimpleData() override;

  TSubSingleDataChanges RequiredAdditionalUpdatesUI() const { return fRequiredAdditionalUpdatesUI; }
  // The bound subtable when it is a simple substitution subtable.
  TAbstractGSUBSimpleLookupSub* SubTable() const;
  // The flat list of the selected single substitution rule: one entry per
  // input glyph to the one output glyph, else input glyph i to output glyph
  // i; empty for other lookups, no rule or a rule without input or output.
  const TFlatItemList& SingleSubsList();
  TGSUBSimpleItem* SelectedItem() const { return fSelectedItem; }
  // Nothing when unchanged; else selects aItem and shows the first glyphs
  // of its first input and output classes (nullptr where there is none).
  // dcSelectedItem, dcRebuildPairCombos, dcGlyphInput, dcGlyphOutput.
  void SetSelectedItem(TGSUBSimpleItem* aItem);
  TGlyphContainer* GlyphInput() const { return fGlyphInput; }
  TGlyphContainer* GlyphOutput() const { return fGlyphOutput; }
  void SetGlyphInput(TGlyphContainer* aGlyph);
  void SetGlyphOutput(TGlyphContainer* aGlyph);

  void SetFlags(TOTLFLookupFlags aValue) override;
  void ClearChanges() override;
  void Init() override;
  // Single, multiple, alternate: "/" and the first glyph of the first input
  // class; ligature: that of every input class in order; else empty.
  std::string SelectionToPreviewText() override;
  void SelectionDelete() override;

  // After the page changed the rule's input (output): the rules sorted by
  // input and the flat list rebuilt.
  void InputChanged();
  void OutputChanged();
  // dcRebuildPairCombos, cdcInvalidateTree, dcRebuildListBox,
  // cdcRepaintEditArea; the flat list is rebuilt on its next read.
  void ForceRebuildSelectedItem();
  // Appends aItem (the subtable owns it), sorts the rules, selects it.
  void AddItem(std::unique_ptr<TGSUBSimpleItem> aItem);
  // Deletes the selected rule and selects the one now at its index, the
  // one before when it was the last, or none.
  void DeleteSelectedItem();

private:
  void Include(TSubSingleDataChange aChange) { fRequiredAdditionalUpdatesUI.Include(aChange); }
  using TActiveData::Include;
  void SelectItem(TGSUBSimpleItem* aItem);
  void BuildSingleSubsList();

  bool fValidSingleSubsList = false;
  TSubSingleDataChanges fRequiredAdditionalUpdatesUI;
  TFlatItemList fSingleSubsList;
  TGSUBSimpleItem* fSelectedItem = nullptr;
  TGlyphContainer* fGlyphOutput = nullptr;
  TGlyphContainer* fGlyphInput = nullptr;
};

}  // namespace vc
