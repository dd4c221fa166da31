#include "outline/layer_instance.h"

#include "outline/base_glyph_layer.h"

namespace vc {

TOutlineData::TOutlineData(TBaseGlyphLayer* aOwner) : fOwner(aOwner) {
  fOutline = std::make_unique<TOutlineBase>(aOwner);
  fOutline->OnChange = [aOwner](TOutlineBase& aOutline) { aOwner->OutlineChanged(&aOutline); };
  fMetrics = std::make_unique<TOutlineMetrics>(aOwner);
  fMetrics->OnChange = [aOwner](TOutlineMetrics&) { aOwner->MetricsChanged(); };
}

TOutlineData::~TOutlineData() {
  fMetrics->OnChange = nullptr;
  FreeOutline();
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
