// The operations of the feature set that run over the whole layout model:
// masters, glyph deletion, glyph flags, tidying, names and queries.

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/unicode_blocks.h"
#include "layout/binary/otlf_featureset_optimizer.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_data.h"
#include "runtime/utils_format.h"

namespace vc {

// ---- masters ------------------------------------------------------------------------

void TOpenTypeFeatureSet::ForceDefault(TFontMaster* aMaster) {
  fLookups->ForceDefault(aMaster);
  fAnchors->ForceDefault(aMaster);
}

void TOpenTypeFeatureSet::ForceIntersections() {
  fLookups->ForceIntersections();
  fAnchors->ForceIntersections();
}

void TOpenTypeFeatureSet::DeleteMaster(TFontMaster* aFontMaster) {
  fAnchors->DeleteMaster(aFontMaster);
  fLookups->DeleteMaster(aFontMaster);
}

void TOpenTypeFeatureSet::DeleteVarLayers() {
  fAnchors->DeleteVarLayers();
  fLookups->DeleteVarLayers();
  while (fVariations->Count() > 0) DeleteVariation(fVariations->Get(fVariations->Count() - 1));
}

void TOpenTypeFeatureSet::Reinterpolate(TFontMaster* aFontMaster) {
  fAnchors->Reinterpolate(aFontMaster);
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->Reinterpolate(aFontMaster);
}

void TOpenTypeFeatureSet::ImportMaster(TFontMaster* aDstMaster, TOpenTypeFeatureSet& aSrcFeatureSet,
                                       TFontMaster* aSrcMaster) {
  fAnchors->ImportMaster(aDstMaster, *aSrcFeatureSet.fAnchors, aSrcMaster);
  for (const TAbstractFeatureSetLookup* source : *aSrcFeatureSet.fLookups) {
    TAbstractFeatureSetLookup* target = nullptr;
    for (TAbstractFeatureSetLookup* lookup : *fLookups)
      if (lookup->Name() == source->Name()) {
        target = lookup;
        break;
      }
    if (target && target->GetLookupKind() == source->GetLookupKind())
      target->ImportMaster(aDstMaster, *source, aSrcMaster);
  }
}

// ---- glyph deletion --------------------------------------------------------------------

void TOpenTypeFeatureSet::PrepareForGlyphDeletion() {
  RebuildIds();
  fGlyphClasses->CalculateClassDeletionFlags();
  fLookups->CalculateDeletionFlags();
}

void TOpenTypeFeatureSet::DeleteMarkedGlyphs() {
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->DeleteMarkedGlyphs();
  fGlyphClasses->CleanClasses({TGlyphClassCleanFlag::gcfDeleteMarked});
  fAnchors->DeleteMarkedGlyphs();
}

// ---- glyph flags -----------------------------------------------------------------------

void TOpenTypeFeatureSet::MarkGlyphFlags(bool aRecalcOTType) {
  int64_t maxPasses = 1;
  if (fFontContainer) {
    fFontContainer->ClearFlags({TGlyphContainerFlag::gfOTLFGPOS, TGlyphContainerFlag::gfOTLFGSUB});
    fFontContainer->InitOTTypeCalc(aRecalcOTType);
    maxPasses = int64_t{2} * fFontContainer->Count() + 1;
  }
  fLookups->ClearReferences();
  fScripts->ReferenceLookups();
  fVariations->ReferenceLookups();
  // Every pass that reports marks has set at least one new flag (there are
  // two per glyph); a subtable that keeps reporting would loop for ever.
  for (int64_t pass = 0;; ++pass) {
    if (!CheckCondition(pass < maxPasses, "MarkGlyphFlags does not settle")) break;
    if (fLookups->MarkGlyphFlags() == 0) break;
  }
}

// ---- tidying ---------------------------------------------------------------------------

// ---- preparation and clean-up -------------------------------------------------------

void TOpenTypeFeatureSet::CleanUp() { TOpenTypeFeatureSetOptimizer(this).OptimizeGeneric(); }

void TOpenTypeFeatureSet::PrepareAfterCompile() {
  TFeatureSetUpdate update(*this);
  TOpenTypeFeatureSetOptimizer(this).OptimizeAfterFontCompile();
}

void TOpenTypeFeatureSet::PrepareAfterLoad() {
  TFeatureSetUpdate update(*this);
  TOpenTypeFeatureSetOptimizer(this).OptimizeAfterFontLoad();
}

void TOpenTypeFeatureSet::PrepareBeforeSplit() {
  TFeatureSetUpdate update(*this);
  TOpenTypeFeatureSetOptimizer(this).OptimizeBeforeSplit();
}

void TOpenTypeFeatureSet::OptimizeAfterGenerate() {
  TFeatureSetUpdate update(*this);
  fFeatures->SortByTag();
  fScripts->SortByTag();
  TOpenTypeFeatureSetOptimizer(this).OptimizeForSave();
}

void TOpenTypeFeatureSet::PrepareForSave() {
  TFeatureSetUpdate update(*this);
  fFeatures->SortByTag();
  fScripts->SortByTag();
  TOpenTypeFeatureSetOptimizer(this).OptimizeForSave();
  fVariations->PrepareForFontSave();
  fGlyphClasses->RebuildIds();
  fLookups->PrepareForFontSave();
  fLookups->SplitLargeSubTables();
  RebuildIds();
}

void TOpenTypeFeatureSet::Optimize() {
  fLookups->Optimize();
  Changed();
}

void TOpenTypeFeatureSet::AutoClass() { fLookups->AutoClass(); }

void TOpenTypeFeatureSet::BreakReferencedClasses() {
  for (int32_t i = fGlyphClasses->Count() - 1; i >= 0; --i) BreakClass(fGlyphClasses->Get(i));
}

void TOpenTypeFeatureSet::DeleteEmptyGlyphClasses() {
  for (int32_t i = fGlyphClasses->Count() - 1; i >= 0; --i) {
    TGlyphClass* cls = fGlyphClasses->Get(i);
    if (cls->Glyphs().Count() != 0) continue;
    fLookups->RemoveClass(cls);
    fGlyphClasses->RemoveClass(cls);
  }
}

void TOpenTypeFeatureSet::RemoveEmptyLookups() {
  fLookups->DeleteEmptySubTables();
  for (int32_t i = fLookups->Count() - 1; i >= 0; --i) {
    TAbstractFeatureSetLookup* lookup = fLookups->Get(i);
    if (lookup->SubTables().Count() == 0) DeleteLookup(lookup);
  }
}

void TOpenTypeFeatureSet::SortLookupItems() { fLookups->SortItems(); }

void TOpenTypeFeatureSet::CheckRanges() { fLookups->CheckRanges(); }

void TOpenTypeFeatureSet::ForceFeatureLookupOrder() {
  for (TOpenTypeFeature* feature : *fFeatures) feature->Lookups().ForceFeatureLookupOrder(*fLookups);
}

// ---- names -----------------------------------------------------------------------------

void TOpenTypeFeatureSet::ForceValidNames() {
  fFeatures->ForceValidNames();
  fLookups->ForceValidNames();
  fAnchorClasses->ForceValidNames();
  fGlyphClasses->ForceValidNames();
}

void TOpenTypeFeatureSet::CreatePrettyNamesEx(bool aForce, bool aSort) {
  if (aSort) {
    fScripts->SortByTag();
    fScripts->SortScriptLanguagesByTag();
    fFeatures->SortByNaturalName();
  }
  fFeatures->CreatePrettyNames(aForce);
  fLookups->CreatePrettyNames(aForce);
}

// ---- queries ---------------------------------------------------------------------------

int32_t TOpenTypeFeatureSet::GetMaxContext() const { return fLookups->GetMaxContext(); }

bool TOpenTypeFeatureSet::FeatureInRTL(const TOpenTypeFeature* aFeature) const {
  for (const TOpenTypeFeatureScript* script : *fScripts)
    if (IsRightToLeftScript(script->Tag().Signature) && script->ContainsFeature(aFeature)) return true;
  return false;
}

namespace {

// The place of a suffix in the preference order of PreferredFeatureSuffix:
// the listed tags 0 to 23, ss00 to ss99 24 to 123, cv01 to cv99 124 to 222,
// any other text kUnranked.
constexpr int32_t kUnranked = 1000;

int32_t FeatureSuffixRank(const std::string& aTag) {
  static constexpr std::array<const char*, 24> kPriority = {
      "liga", "dlig", "hlig", "rlig", "smcp", "pcap", "c2sc", "c2pc", "sups", "subs", "tnum", "onum",
      "numr", "case", "lnum", "pnum", "dnom", "frac", "salt", "init", "fina", "medi", "isol", "locl"};
  if (aTag.size() != 4) return kUnranked;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (digit(aTag[2]) && digit(aTag[3])) {
    const int32_t n = (aTag[2] - '0') * 10 + (aTag[3] - '0');
    if (aTag[0] == 's' && aTag[1] == 's') return 24 + n;
    if (aTag[0] == 'c' && aTag[1] == 'v' && n >= 1) return 123 + n;
    return kUnranked;
  }
  for (size_t k = 0; k < kPriority.size(); ++k)
    if (aTag == kPriority[k]) return static_cast<int32_t>(k);
  return kUnranked;
}

// An empty suffix takes the tag; a different one the preferred of the two.
void FoldSuffixTag(std::string& aSuffix, const std::string& aTag) {
  if (aSuffix.empty())
    aSuffix = aTag;
  else if (aSuffix != aTag && FeatureSuffixRank(aTag) < FeatureSuffixRank(aSuffix))
    aSuffix = aTag;
}

}  // namespace

bool TOpenTypeFeatureSet::FoldFeatureSuffix(const TAbstractFeatureSetLookup* aLookup, std::string& aSuffix) {
  bool reached = false;
  for (TOpenTypeFeature* feature : *fFeatures) {
    fLookups->ClearReferences();
    feature->ReferenceLookups(true);
    if (aLookup->RefCount() <= 0) continue;
    reached = true;
    FoldSuffixTag(aSuffix, FeatureTagToTrimmedString(feature->Tag()));
  }
  return reached;
}

bool TOpenTypeFeatureSet::GetSuggestedGlyphNameInfo(TGlyphNameData& aData) {
  const size_t entries = static_cast<size_t>(aData.Count());
  GetSuggestedGlyphNameInfo(std::vector<TGlyphNameData*>{&aData});
  return static_cast<size_t>(aData.Count()) > entries;
}

void TOpenTypeFeatureSet::GetSuggestedGlyphNameInfo(const std::vector<TGlyphNameData*>& aData) {
  // The tags of the features reaching each lookup, in feature order: the
  // suffix of a glyph folds them in for every lookup producing it.
  // Folding is a choice of the best ranked tag, the earliest among equals,
  // so the tags reaching a lookup fold into one beforehand.
  std::unordered_map<const TAbstractFeatureSetLookup*, std::string> tags;
  for (TOpenTypeFeature* feature : *fFeatures) {
    fLookups->ClearReferences();
    feature->ReferenceLookups(true);
    const std::string tag = FeatureTagToTrimmedString(feature->Tag());
    for (TAbstractFeatureSetLookup* lookup : *fLookups)
      if (lookup->RefCount() > 0) FoldSuffixTag(tags[lookup], tag);
  }

  TGlyphNameRequests requests;
  std::unordered_map<const TGlyphNameData*, std::string> suffixes;
  requests.Reserve(aData.size());
  for (TGlyphNameData* data : aData) requests.Add(*data);
  int64_t index = 0;
  for (TAbstractFeatureSetLookup* lookup : *fLookups) {
    requests.BeginLookup(index++);
    lookup->CollectSuggestedGlyphNameInfo(requests);
    if (requests.Touched().empty()) continue;
    const auto reaching = tags.find(lookup);
    for (TGlyphNameData* data : requests.Touched()) {
      std::string& suffix = suffixes[data];
      if (reaching != tags.end()) FoldSuffixTag(suffix, reaching->second);
      data->SetSuffix(suffix);
    }
  }
  for (TGlyphNameData* data : aData) data->SortByPreferredPrefix();
}

std::string PreferredFeatureSuffix(const std::string& aA, const std::string& aB) {
  const int32_t rankA = FeatureSuffixRank(aA), rankB = FeatureSuffixRank(aB);
  return rankB < rankA ? aB : aA;
}

}  // namespace vc
