#pragma once
// The editing state behind the pair adjustment page (GPOS lookup type 2,
// kerning).
//
// The pair model keeps first and second in logical order; the page shows
// left and right as on screen, so with the lookup's right-to-left bit set
// left is the second side and right the first. Each side has a glyph
// standing for its class, the glyph's outline at the designer's layer and
// the side's value there (the pair's own layer of that master, or an
// interpolated value the instance owns). Every value write at a master
// first makes sure the pair has that master's own layer, so a write always
// lands in the model. The values seen when pair, glyphs or layer were last
// chosen are kept for ResetValues. Whether every pair of the subtable is
// plain kerning (IsBasic) is cached and recomputed only when an edit may
// have changed it.

#include <memory>
#include <string>

#include "designer/opentypedesigner_common_active.h"

namespace vc {

class TGlyphContainer;
class TGlyphLayerNew;
class TGPOSLayerInstance;
class TGPOSPair;
class TGPOSPairLookupSub;
class TLayerInstance;
class TOTGPOSValue;

enum class TPairDataChange : uint8_t {
  pdcRebuildPairListBox,  // 1
  pdcRebuildPairCombos,   // 2
  pdcHideSettings,        // 4
  pdcGlyphLeft,           // 8
  pdcGlyphRight,          // 16
  pdcValueLeft,           // 32
  pdcValueRight,          // 64
};
using TPairDataChanges = TSet<TPairDataChange>;

class TActiveGPOSPairData : public TActiveData {
public:
  explicit TActiveGPOSPairData(TBaseLayer* aLayer);
  ~TActiveGPOSPairData() override;

  TPairDataChanges RequiredAdditionalUpdatesUI() const { return fRequiredAdditionalUpdatesUI; }
  // The bound subtable when it is a pair adjustment subtable.
  TGPOSPairLookupSub* SubTable() const;
  TGPOSPair* Pair() const { return fPair; }
  // Nothing when unchanged; else selects the pair and shows the primary
  // glyphs of its classes (none unless both have one); the values are
  // rebuilt also when those are the glyphs shown. pdcRebuildPairCombos.
  void SetPair(TGPOSPair* aPair);
  // Nothing when both are unchanged; else shows both, rebuilds their
  // instances and keeps their values. pdcGlyphLeft, pdcGlyphRight.
  void SetGlyphs(TGlyphContainer* aFirst, TGlyphContainer* aSecond);

  // Visual sides (see above); nullptr without pair, glyph or value layer.
  TGlyphClass* GroupLeft() const;
  TGlyphClass* GroupRight() const;
  TGlyphContainer* GlyphLeft() const;
  TGlyphContainer* GlyphRight() const;
  // Nothing when equal to the side's glyph; else shows aGlyph on that side
  // (not checked against the side's class), rebuilds its instances and
  // keeps both values. pdcGlyphLeft (pdcGlyphRight).
  void SetGlyphLeft(TGlyphContainer* aGlyph);
  void SetGlyphRight(TGlyphContainer* aGlyph);
  TGlyphLayerNew* LayerLeft() const;
  TGlyphLayerNew* LayerRight() const;
  TOTGPOSValue* ValueLeft() const;
  TOTGPOSValue* ValueRight() const;
  // Logical order.
  TGlyphContainer* GlyphFirst() const { return fGlyphFirst; }
  TGlyphContainer* GlyphSecond() const { return fGlyphSecond; }
  // A pair and both glyphs are set.
  bool ValidPair() const { return fPair && fGlyphFirst && fGlyphSecond; }
  // Every pair of the subtable is plain kerning (TGPOSPair::IsBasic with the
  // lookup's right-to-left bit); true for an empty or missing subtable.
  bool IsBasic();
  // The designer's layer is a master.
  bool IsMasterLeft() const { return CurrentMaster() != nullptr; }
  bool IsMasterRight() const { return CurrentMaster() != nullptr; }

  // Base SetFlags, then both sides rebuilt with their values kept;
  // always pdcRebuildPairListBox, pdcRebuildPairCombos.
  void SetFlags(TOTLFLookupFlags aValue) override;
  void ClearChanges() override;
  void Init() override;
  void UpdateTuple(TBaseLayer* aLayer) override;
  // With a selected pair: the master's layer found or made (interpolated)
  // in both value sets. pdcValueLeft, pdcValueRight.
  void AddLayer(TFontMaster* aMaster) override;
  // With a selected pair: the master's layers go. pdcValueLeft,
  // pdcValueRight.
  void DeleteLayer(TFontMaster* aMaster) override;
  // "/first/second" in logical order; empty unless both glyphs are set.
  std::string SelectionToPreviewText() override;
  // Deletes every pair of Selection from the subtable, selects none.
  // pdcRebuildPairListBox, cdcInvalidateTree.
  void SelectionDelete() override;

  // At a master: the master's own layer found or made (interpolated) in the
  // first (aFirst) or second value set, and that side rebuilt. Nothing at a
  // location.
  void ForceMaster(bool aFirst);
  void ForceMasterLeft() { ForceMaster(!RightToLeft()); }
  void ForceMasterRight() { ForceMaster(RightToLeft()); }
  // ForceMasterLeft, then the four values (each clamped to -32768 ...
  // 32767) unless all are held already; pdcValueLeft when written.
  // Requires a left value.
  void SetValueLeftCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement);
  void SetValueRightCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement);
  void ClearValues();
  // With both values: the values kept when pair, glyphs or layer were last
  // chosen. pdcValueLeft, pdcValueRight.
  void ResetValues();
  // Appends aPair to the subtable (which owns it), sorts and selects it.
  // pdcRebuildPairListBox, cdcInvalidateTree, cdcRepaintEditArea.
  void AddPair(std::unique_ptr<TGPOSPair> aPair);
  // Deletes the selected pair and selects the pair now at its index, the
  // one before when it was the last, or none. pdcRebuildPairListBox,
  // cdcInvalidateTree.
  void DeletePair();
  void ForceRebuildPairListBox() { fRequiredAdditionalUpdatesUI.Include(TPairDataChange::pdcRebuildPairListBox); }
  void ForceHideSettingsFlag() { fRequiredAdditionalUpdatesUI.Include(TPairDataChange::pdcHideSettings); }

private:
  void Include(TPairDataChange aChange) { fRequiredAdditionalUpdatesUI.Include(aChange); }
  using TActiveData::Include;
  void SelectPair(TGPOSPair* aPair);
  void FreeSide(bool aFirst);
  void RebuildSide(bool aFirst);
  void RebuildBoth();
  void CopyReset();
  void SetValueCoord(bool aLeft, int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement);
  TOTGPOSValue* ValueOf(bool aFirst) const;
  TGlyphLayerNew* LayerOf(bool aFirst) const;

  TPairDataChanges fRequiredAdditionalUpdatesUI;
  TGPOSPair* fPair = nullptr;
  TGlyphContainer* fGlyphFirst = nullptr;
  TGlyphContainer* fGlyphSecond = nullptr;
  std::unique_ptr<TOTGPOSValue> fResetFirst;
  std::unique_ptr<TOTGPOSValue> fResetSecond;
  bool fIsBasic = true;
  bool fRecalcIsBasic = true;
  std::unique_ptr<TLayerInstance> fLayerInstanceFirst;
  std::unique_ptr<TLayerInstance> fLayerInstanceSecond;
  std::unique_ptr<TGPOSLayerInstance> fGPOSLayerInstanceFirst;
  std::unique_ptr<TGPOSLayerInstance> fGPOSLayerInstanceSecond;
};

}  // namespace vc
