#include "layout/otlf_featureset.h"

#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"

namespace vc {

TOpenTypeFeatureSet::TOpenTypeFeatureSet(TFontContainer* aFontContainer)
    : fFontContainer(aFontContainer),
      fGlyphClasses(std::make_unique<TGlyphClassList>(this)),
      fAttachmentClasses(std::make_unique<TGlyphClassReferenceList>(this)),
      fFilterClasses(std::make_unique<TGlyphClassReferenceList>(this)),
      fLookups(std::make_unique<TFeatureSetLookupList>(this)),
      fTempRevLookups(std::make_unique<TFeatureSetLookupList>(this)) {}

TOpenTypeFeatureSet::~TOpenTypeFeatureSet() = default;

void TOpenTypeFeatureSet::ForgetClass(const TGlyphClass* aClass) {
  fAttachmentClasses->RemoveAll(aClass);
  fFilterClasses->RemoveAll(aClass);
}

void TOpenTypeFeatureSet::DetachAllClasses() {
  fAttachmentClasses->Clear();
  fFilterClasses->Clear();
}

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

void TOpenTypeFeatureSet::RebuildIds() {
  fLookups->RebuildIds();
  fGlyphClasses->RebuildIds();
}

void TOpenTypeFeatureSet::ClearReferences() {
  fLookups->ClearReferences();
  fGlyphClasses->ClearReferences();
}

void TOpenTypeFeatureSet::UpdateReferenceCounters() { ClearReferences(); }

void TOpenTypeFeatureSet::Clear(bool) {
  fLookups->Clear();
  DetachAllClasses();
  fGlyphClasses->Clear();
}

void TOpenTypeFeatureSet::AssignVL14(TOpenTypeFeatureSet& aSource) {
  if (&aSource == this) return;
  TFeatureSetUpdate update(*this);
  try {
    aSource.RebuildIds();
    // The attachment and filtering lists are not copied: they would refer
    // to the classes the copy below frees.
    fGlyphClasses->Assign(*aSource.fGlyphClasses);
    fLookups->Assign(*aSource.fLookups);
  } catch (...) {
    Clear(true);
    throw;
  }
}

void TOpenTypeFeatureSet::DoLoadFromFontStream(TOpenTypeFeatureFontStream&) {
  CheckCondition(false, "DoLoadFromFontStream not implemented in \"%s\"", {GetClassName()});
}

}  // namespace vc
