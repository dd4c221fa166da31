#pragma once
// The editing state behind the single adjustment page (GPOS lookup type 1).
//
// It keeps the selected item of the bound subtable, the glyph that stands
// for it (the primary glyph of the item's class, or another glyph of it the
// page chose) and the item's value at the designer's layer: the item's own
// layer of that master when it has one and the master is enabled, else a
// value interpolated for the location that the instance owns (writing into
// it changes nothing in the feature set; the page enables its value fields
// only while IsMaster). The value seen when the item, the glyph or the
// layer was last chosen is kept for ResetValues.

#include <memory>
#include <string>

#include "designer/opentypedesigner_common_active.h"

namespace vc {

class TGlyphContainer;
class TGlyphLayerNew;
class TGPOSLayerInstance;
class TGPOSSingle;
class TGPOSSingleLookupSub;
class TLayerInstance;
class TOTGPOSValue;

enum class TSingleDataChange : uint8_t {
  sdcRebuildSingleListBox,  // 1
  sdcRebuildSingleCombo,    // 2
  sdcHideSettings,          // 4
  sdcGlyph,                 // 8
  sdcValue,                 // 16
};
using TSingleDataChanges = TSet<TSingleDataChange>;

class TActiveGPOSSingleData : public TActiveData {
public:
  explicit TActiveGPOSSingleData(TBaseLayer* aLayer);
  ~TActiveGPOSSingleData() override;

  TSingleDataChanges RequiredAdditionalUpdatesUI() const { return fRequiredAdditionalUpdatesUI; }
  // The bound subtable when it is a single adjustment subtable.
  TGPOSSingleLookupSub* SubTable() const;
  TGPOSSingle* Single() const { return fSingle; }
  // Nothing when aSingle is the selected item; else selects it and shows
  // its primary glyph (values rebuilt also when that glyph is the one
  // shown). sdcRebuildSingleCombo.
  void SetSingle(TGPOSSingle* aSingle);
  // The selected item's class; requires a selected item.
  TGlyphClass* GlyphClass() const;
  TGlyphContainer* Glyph() const { return fGlyph; }
  // Nothing when unchanged; else shows aGlyph, rebuilds the instances and
  // keeps the value for ResetValues. sdcGlyph.
  void SetGlyph(TGlyphContainer* aGlyph);
  // The glyph's outline layer at the designer's layer; nullptr without
  // glyph.
  TGlyphLayerNew* Layer() const;
  // The item's value at the designer's layer; nullptr without item and
  // glyph.
  TOTGPOSValue* Value() const;
  // A value is shown and it is the item's own layer of a master.
  bool IsMaster() const;
  bool ValidSingle() const { return fSingle && fGlyph; }

  void SetFlags(TOTLFLookupFlags aValue) override;
  void ClearChanges() override;
  void Init() override;
  void UpdateTuple(TBaseLayer* aLayer) override;
  // With a selected item: its layer of aMaster, found or made with the
  // value interpolated from its other layers. sdcValue.
  void AddLayer(TFontMaster* aMaster) override;
  // With a selected item: its layer of aMaster goes. sdcValue.
  void DeleteLayer(TFontMaster* aMaster) override;
  // "/" and the glyph's name; empty without glyph.
  std::string SelectionToPreviewText() override;
  // Deletes every item of Selection from the subtable, selects none.
  // sdcRebuildSingleListBox, cdcInvalidateTree.
  void SelectionDelete() override;

  // Writes the four values (each clamped to -32768 ... 32767) into Value
  // unless all four are already held; sdcValue when written. Requires a
  // value.
  void SetValueCoord(int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement);
  void ClearValues() { SetValueCoord(0, 0, 0, 0); }
  // With a value: the value kept when item, glyph or layer were last
  // chosen. sdcValue.
  void ResetValues();
  // Appends aSingle to the subtable (which owns it), sorts the items and
  // selects it. sdcRebuildSingleListBox, cdcInvalidateTree,
  // cdcRepaintEditArea. Requires a bound subtable.
  void AddSingle(std::unique_ptr<TGPOSSingle> aSingle);
  // Deletes the selected item and selects the item now at its index, the
  // one before when it was the last, or none. Nothing without a selected
  // item of the subtable. sdcRebuildSingleListBox, cdcInvalidateTree.
  void DeleteSingle();
  void ForceHideSettingsFlag() { fRequiredAdditionalUpdatesUI.Include(TSingleDataChange::sdcHideSettings); }

private:
  void Include(TSingleDataChange aChange) { fRequiredAdditionalUpdatesUI.Include(aChange); }
  using TActiveData::Include;
  void SelectSingle(TGPOSSingle* aSingle);
  void FreeInstances();
  void RebuildInstances();
  void CopyReset();

  TSingleDataChanges fRequiredAdditionalUpdatesUI;
  TGPOSSingle* fSingle = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  std::unique_ptr<TOTGPOSValue> fReset;
  std::unique_ptr<TLayerInstance> fLayerInstance;
  std::unique_ptr<TGPOSLayerInstance> fGPOSLayerInstance;
};

}  // namespace vc
