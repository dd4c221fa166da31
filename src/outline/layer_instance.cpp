/*
 * Ties a layer's outline and metrics to the layer through change callbacks that name the owner
 * directly, and renews that tie whenever outline objects change hands.
 */
#include "outline/layer_instance.h"

#include "outline/base_glyph_layer.h"

namespace vc {

void TOutlineData::BindOutline() {
  // The callback captures the owner, not this object, so after a swap it still names the old layer
  // until this runs again.
  TBaseGlyphLayer* owner = fOwner;
  fOutline->SetParent(owner);
  fOutline->OnChange = [owner](TOutlineBase& aOutline) { owner->OutlineChanged(&aOutline); };
}

TOutlineData::TOutlineData(TBaseGlyphLayer* aOwner) : fOwner(aOwner) {
  fOutline = std::make_unique<TOutlineBase>(aOwner);
  BindOutline();
  fMetrics = std::make_unique<TOutlineMetrics>(aOwner);
  fMetrics->OnChange = [aOwner](TOutlineMetrics&) { aOwner->MetricsChanged(); };
}

TOutlineData::~TOutlineData() {
  // Both callbacks are cleared before their objects go, so teardown reports nothing to the layer.
  fMetrics->OnChange = nullptr;
  FreeOutline();
}

void TOutlineData::SwapOutline(TOutlineData& aOther) {
  std::swap(fOutline, aOther.fOutline);
  BindOutline();
  aOther.BindOutline();
}

void TOutlineData::FreeOutline() {
  if (fOutline) fOutline->OnChange = nullptr;
  fOutline.reset();
}

void TOutlineData::LoadFromUniversalStream(TStream& aStream, bool aSameFont, double aScale) {
  fOutline->LoadFromUniversalStream(aStream, aScale);
  if (!aSameFont) fOutline->RemoveHintingData();
}

void TOutlineData::SaveToUniversalStream(TStream& aStream) const { fOutline->SaveToUniversalStream(aStream); }

}  // namespace vc
