#include "layout/otlf_featureset.h"

namespace vc {

TOpenTypeFeatureSet::TOpenTypeFeatureSet(TFontContainer* aFontContainer) : fFontContainer(aFontContainer) {}

TOpenTypeFeatureSet::~TOpenTypeFeatureSet() = default;

void TOpenTypeFeatureSet::EndUpdate() {
  // A negative depth would keep every later Changed from recounting.
  if (CheckCondition(fUpdateCount > 0, "EndUpdate without BeginUpdate!")) --fUpdateCount;
  Changed();
}

void TOpenTypeFeatureSet::Changed() {
  if (fUpdateCount == 0) UpdateReferenceCounters();
}

void TOpenTypeFeatureSet::RebuildIds() {}

void TOpenTypeFeatureSet::ClearReferences() {}

void TOpenTypeFeatureSet::UpdateReferenceCounters() { ClearReferences(); }

void TOpenTypeFeatureSet::Clear(bool) {}

void TOpenTypeFeatureSet::AssignVL14(TOpenTypeFeatureSet& aSource) {
  if (&aSource == this) return;
  TFeatureSetUpdate update(*this);
  try {
    aSource.RebuildIds();
  } catch (...) {
    Clear(true);
    throw;
  }
}

void TOpenTypeFeatureSet::DoLoadFromFontStream(TOpenTypeFeatureFontStream&) {
  CheckCondition(false, "DoLoadFromFontStream not implemented in \"%s\"", {GetClassName()});
}

}  // namespace vc
