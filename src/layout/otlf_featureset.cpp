#include "layout/otlf_featureset.h"

#include "layout/otlf_featureset_lookuplist.h"

namespace vc {

TOpenTypeFeatureSet::TOpenTypeFeatureSet(TFontContainer* aFontContainer)
    : fFontContainer(aFontContainer),
      fLookups(std::make_unique<TFeatureSetLookupList>(this)),
      fTempRevLookups(std::make_unique<TFeatureSetLookupList>(this)) {}

TOpenTypeFeatureSet::~TOpenTypeFeatureSet() = default;

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::AddLookup(TLookupClass aClass) {
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = aClass(this);
  TAbstractFeatureSetLookup* result = lookup.get();
  fLookups->Add(lookup.release());
  return result;
}

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::AddLookup(TLookupKind aKind) {
  return AddLookup(LookupClassOfKind(aKind));
}

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::AddTempRevLookup(TLookupClass aClass) {
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = aClass(this);
  TAbstractFeatureSetLookup* result = lookup.get();
  fTempRevLookups->Add(lookup.release());
  return result;
}

void TOpenTypeFeatureSet::MoveRevToActualLookups() {
  fTempRevLookups->SetOwnsObjects(false);
  for (TAbstractFeatureSetLookup* lookup : *fTempRevLookups) fLookups->Add(lookup);
  fTempRevLookups->Clear();
}

void TOpenTypeFeatureSet::EndUpdate() {
  // A negative depth would keep every later Changed from recounting.
  if (CheckCondition(fUpdateCount > 0, "EndUpdate without BeginUpdate!")) --fUpdateCount;
  Changed();
}

void TOpenTypeFeatureSet::Changed() {
  if (fUpdateCount == 0) UpdateReferenceCounters();
}

void TOpenTypeFeatureSet::RebuildIds() { fLookups->RebuildIds(); }

void TOpenTypeFeatureSet::ClearReferences() { fLookups->ClearReferences(); }

void TOpenTypeFeatureSet::UpdateReferenceCounters() { ClearReferences(); }

void TOpenTypeFeatureSet::Clear(bool) { fLookups->Clear(); }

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
