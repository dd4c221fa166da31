/*
 * Keeps which lookup and subtable are bound and turns a rebinding into refresh flags. SetLookup,
 * SetLookupSub, SetSubTable and ClearLookupSub end in the virtual Init, directly or through
 * Invalidate, so a subclass finds the new pointers already stored when it picks its selection.
 * Flags and filter class are not cached: they are read from and written to the bound lookup. The
 * FillFeatureSetPosition functions are separate from that state and collect references while
 * climbing from a node to its root.
 */
#include "designer/opentypedesigner_common_active.h"

#include <algorithm>

#include "layout/otlf_explorer.h"
#include "layout/otlf_glyphclass.h"
#include "model/glyphcontainer.h"
#include "layout/shaping/otlf_shapingengine_debug.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"
#include "variation/variation_metrics.h"

namespace vc {

// Clamps while the value is still an int: 40000 becomes 32767, where a bare cast would wrap it to
// -25536.
int16_t ClampInt16(int aValue) { return static_cast<int16_t>(std::clamp(aValue, -32768, 32767)); }

TGlyphContainer* PrimaryGlyphOf(const TGlyphClass* aClass) {
  TGlyphContainer* glyph = nullptr;
  if (aClass) aClass->TryGetPrimaryGlyph(glyph);
  return glyph;
}

std::string PrimaryGlyphPreview(const TGlyphClass* aClass) {
  const TGlyphContainer* glyph = PrimaryGlyphOf(aClass);
  return glyph ? "/" + glyph->Name() : std::string();
}

// The layer instance is created even when aLayer is nullptr, so BaseLayer and UpdateTuple can use
// it without a test.
TActiveData::TActiveData(TBaseLayer* aLayer) : fBaseLayerInstance(std::make_unique<TBaseLayerInstance>()) {
  if (aLayer) fBaseLayerInstance->SetLayer(aLayer);
}

// Defined here because the header only forward-declares TBaseLayerInstance, and unique_ptr needs
// the complete type to delete it.
TActiveData::~TActiveData() = default;

TBaseLayer* TActiveData::BaseLayer() const { return fBaseLayerInstance->Layer(); }

TFontMaster* TActiveData::CurrentMaster() const {
  TBaseLayer* layer = BaseLayer();
  return layer ? layer->MasterOrNull() : nullptr;
}

bool TActiveData::RightToLeft() const { return fLookup && (fLookup->Flags() & lfRightToLeft) != 0; }

TOTLFLookupFlags TActiveData::GetFlags() const { return fLookup->Flags(); }

void TActiveData::SetFlags(TOTLFLookupFlags aValue) {
  // Leaves before a flag is set, so storing the same word again asks for no refresh.
  if (fLookup->Flags() == aValue) return;
  Include(TCommonDataChange::cdcRepaintEditArea);
  Include(TCommonDataChange::cdcFlags);
  fLookup->SetFlags(aValue);
}

TGlyphClass* TActiveData::GetFilterClass() const { return fLookup->FilterClass(); }

void TActiveData::SetFilterClass(TGlyphClass* aClass) {
  if (fLookup->FilterClass() == aClass) return;
  Include(TCommonDataChange::cdcFilterClass);
  fLookup->SetFilterClass(aClass);
}

void TActiveData::ClearChanges() { fRequiredUpdatesUI.Clear(); }

void TActiveData::Init() {
  // Adds to the pending set instead of replacing it, so cdcRebuildSubTableList from Invalidate
  // survives until the page's refresh.
  fRequiredUpdatesUI += {TCommonDataChange::cdcRepaintEditArea, TCommonDataChange::cdcInvalidateTree,
                         TCommonDataChange::cdcFlags, TCommonDataChange::cdcRebuildFilterClass};
}

void TActiveData::UpdateTuple(TBaseLayer* aLayer) { fBaseLayerInstance->SetLayer(aLayer); }

void TActiveData::AddLayer(TFontMaster*) {}

void TActiveData::DeleteLayer(TFontMaster*) {}

std::string TActiveData::SelectionToPreviewText() { return std::string(); }

void TActiveData::SelectionDelete() {}

void TActiveData::SetLookup(TAbstractFeatureSetLookup* aLookup) {
  fLookup = aLookup;
  Invalidate();
}

void TActiveData::Invalidate() {
  Include(TCommonDataChange::cdcRebuildSubTableList);
  // Must precede Init, whose overrides read the bound subtable to choose their first item.
  fLookupSub = fLookup && fLookup->SubTables().Count() > 0 ? fLookup->SubTables()[0] : nullptr;
  Init();
}

void TActiveData::SetLookupSub(TAbstractFeatureSetLookupSub* aLookupSub) {
  fLookupSub = aLookupSub;
  Init();
}

void TActiveData::SetSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aLookupSub) {
  fLookup = aLookup;
  fLookupSub = aLookupSub;
  Init();
}

void TActiveData::ClearLookupSub() {
  // The subtable stays bound after it is emptied; Init then replaces selections that referred to
  // its former items.
  if (fLookupSub) fLookupSub->Clear();
  Init();
}

// ---- positions ------------------------------------------------------------------

void FillFeatureSetPosition(TFeatureSetPosition& aPosition, const TOTLFDebugBase* aNode) {
  aPosition.Clear();
  // With nested lookups the innermost wins. Starting at subtable S2 under lookup L2 under subtable
  // S1 under lookup L1 gives LookupSub S2 and Lookup L2; S1 and L1 are passed over because Lookup
  // is already set.
  for (const TOTLFDebugBase* node = aNode; node; node = node->Parent()) {
    if (const auto* variation = dynamic_cast<const TOTLFDebugVariation*>(node)) {
      aPosition.Variation = variation->Variation();
    } else if (const auto* data = dynamic_cast<const TOTLFDebugData*>(node)) {
      aPosition.Script = data->Script();
      aPosition.Language = data->Language();
    } else if (const auto* feature = dynamic_cast<const TOTLFDebugFeature*>(node)) {
      aPosition.Feature = feature->TargetFeature() ? feature->TargetFeature() : feature->SourceFeature();
    } else if (const auto* lookup = dynamic_cast<const TOTLFDebugLookup*>(node)) {
      if (!aPosition.Lookup) aPosition.Lookup = lookup->Lookup();
    } else if (const auto* sub = dynamic_cast<const TOTLFDebugLookupSub*>(node)) {
      if (!aPosition.Lookup && !aPosition.LookupSub) aPosition.LookupSub = sub->LookupSub();
    }
  }
}

void FillFeatureSetPosition(TFeatureSetPosition& aPosition, const TOTLFExplorerBase* aNode) {
  aPosition.Clear();
  // Unlike the trace walk, nothing guards a field already filled, so among several nodes of one
  // kind the one nearest the root remains.
  for (const TOTLFExplorerBase* node = aNode; node; node = node->Parent()) {
    if (const auto* lookup = dynamic_cast<const TOTLFExplorerLookup*>(node))
      aPosition.Lookup = lookup->Lookup();
    else if (const auto* sub = dynamic_cast<const TOTLFExplorerLookupSub*>(node))
      aPosition.LookupSub = sub->LookupSub();
  }
}

}  // namespace vc
