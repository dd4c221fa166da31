// The operations of the feature set that run over the whole layout model:
// masters, glyph deletion, glyph flags, tidying, names and queries.

#include <algorithm>
#include <array>
#include <cmath>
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
#include "variation/variation_axis.h"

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
  TGlyphNameRequests requests;
  requests.Reserve(aData.size());
  for (TGlyphNameData* data : aData) requests.Add(*data);
  GetSuggestedGlyphNameInfo(requests);
  for (TGlyphNameData* data : aData) data->SortByPreferredPrefix();
}

void TOpenTypeFeatureSet::GetSuggestedGlyphNameInfo(TGlyphNameRequests& aRequests) {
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

  std::unordered_map<const TGlyphNameData*, std::string> suffixes;
  int64_t index = 0;
  for (TAbstractFeatureSetLookup* lookup : *fLookups) {
    aRequests.BeginLookup(index++);
    lookup->CollectSuggestedGlyphNameInfo(aRequests);
    if (aRequests.Touched().empty()) continue;
    const auto reaching = tags.find(lookup);
    for (TGlyphNameData* data : aRequests.Touched()) {
      std::string& suffix = suffixes[data];
      if (reaching != tags.end()) FoldSuffixTag(suffix, reaching->second);
      data->SetSuffix(suffix);
    }
  }
}

// ---- feature variations ----------------------------------------------------------------

namespace {

using TVariation = TOpenTypeFeatureVariation;

bool SameE7(double a, double b) { return std::fabs(a - b) <= 1e-7; }

// A range on one axis; Present false stands for the whole axis.
struct TAxisRange {
  TVariationAxis* Axis = nullptr;
  bool Present = false;
  double Lo = 0, Hi = 0;

  double Low() const { return Present ? Lo : Axis->minValue; }
  double High() const { return Present ? Hi : Axis->maxValue; }
};

// A box over the axes of the variations, in axis order.
using TBox = std::vector<TAxisRange>;

TBox BoxOf(const TVarConditions& aConditions, const std::vector<TVariationAxis*>& aAxes) {
  TBox box;
  for (TVariationAxis* axis : aAxes) {
    const TVarCondition* c = aConditions.FindByAxis(axis);
    box.push_back(c ? TAxisRange{axis, true, c->MinValue, c->MaxValue} : TAxisRange{axis, false, 0, 0});
  }
  return box;
}

TBox BoxOf(const TVariation& aVariation, const std::vector<TVariationAxis*>& aAxes) {
  return BoxOf(aVariation.Conditions(), aAxes);
}

void SetConditions(TVarConditions& aConditions, const TBox& aBox) {
  aConditions.Clear();
  for (const TAxisRange& r : aBox)
    if (r.Present) aConditions.AddConditionUser(r.Axis, r.Lo, r.Hi);
}

bool SameRange(const TAxisRange& a, const TAxisRange& b) {
  return a.Present == b.Present && (!a.Present || (SameE7(a.Lo, b.Lo) && SameE7(a.Hi, b.Hi)));
}

TOpenTypeFeature* SubstituteOf(const TVariation* aVariation) {
  return aVariation->Substitutions().Count() > 0 ? aVariation->Substitutions().Get(0)->FeatureTo : nullptr;
}

// aTo absorbs aFrom: aFrom's substitute lookups are appended to aTo's.
void Absorb(TVariation* aTo, const TVariation* aFrom) {
  TOpenTypeFeature* to = SubstituteOf(aTo);
  const TOpenTypeFeature* from = SubstituteOf(aFrom);
  if (!to || !from || to == from) return;
  const std::vector<TAbstractFeatureSetLookup*> lookups(from->Lookups().begin(), from->Lookups().end());
  for (TAbstractFeatureSetLookup* lookup : lookups) to->Lookups().Add(lookup);
}

class TVariationSplitter {
public:
  explicit TVariationSplitter(TOpenTypeFeatureSet& aSet) : fSet(aSet), fVariations(aSet.Variations()) {
    for (const TVariation* v : fVariations)
      for (const TVarCondition* c : v->Conditions())
        if (std::find(fAxes.begin(), fAxes.end(), c->Axis) == fAxes.end()) fAxes.push_back(c->Axis);
    std::stable_sort(fAxes.begin(), fAxes.end(),
                     [](const TVariationAxis* a, const TVariationAxis* b) { return a->ItemIndex() < b->ItemIndex(); });
    // New bounds are old bounds or axis ends: the distinct condition sets
    // are finite, and a new variation is made only for a set no variation
    // has at that moment.
    double boxes = 1;
    for (const TVariationAxis* axis : fAxes) {
      std::vector<double> bounds{axis->minValue, axis->maxValue};
      for (const TVariation* v : fVariations)
        if (const TVarCondition* c = v->Conditions().FindByAxis(axis)) {
          bounds.push_back(c->MinValue);
          bounds.push_back(c->MaxValue);
        }
      boxes *= static_cast<double>(bounds.size() * bounds.size() + 1);
    }
    fMaxCreated = static_cast<int64_t>(std::min(boxes * 2.0 + 16.0, 1e6));
  }

  void Run() {
    for (int32_t i = 0; i < fVariations.Count() && !fStopped; ++i)
      for (int32_t j = i + 1; j < fVariations.Count() && !fStopped; ++j)
        SplitPair(fVariations.Get(i), fVariations.Get(j));
    for (int32_t i = 0; i < fVariations.Count(); ++i) {
      TVariation* p = fVariations.Get(i);
      for (int32_t k = fVariations.Count() - 1; k > i; --k) {
        TVariation* other = fVariations.Get(k);
        if (!SameBox(*p, *other)) continue;
        Absorb(p, other);
        fSet.DeleteVariation(other);
      }
    }
  }

private:
  void SplitPair(TVariation* aP, TVariation* aQ) {
    const TBox p = BoxOf(*aP, fAxes), q = BoxOf(*aQ, fAxes);
    std::vector<size_t> differing;
    for (size_t a = 0; a < fAxes.size(); ++a)
      if (!SameRange(p[a], q[a])) differing.push_back(a);
    if (differing.empty()) return;
    const size_t a = differing[0];
    if (differing.size() == 1 && p[a].Present && q[a].Present) {
      for (TVariationAxis* axis : fAxes) SplitOnAxis(aP, aQ, axis);
      return;
    }
    SplitBoxes(aP, aQ, p, q, differing);
  }

  // Cuts the ranges of two variations on one axis so that they touch,
  // the overlap carried by one of them with the lookups of both.
  void SplitOnAxis(TVariation* aP, TVariation* aQ, TVariationAxis* aAxis) {
    TVarCondition* p = aP->Conditions().FindByAxis(aAxis);
    TVarCondition* q = aQ->Conditions().FindByAxis(aAxis);
    if (!p || !q || !p->Overlaps(*q)) return;
    if (!SameE7(p->MinValue, q->MinValue) && q->MinValue > p->MinValue) {
      if (!SameE7(p->MaxValue, q->MaxValue)) {
        if (q->MaxValue > p->MaxValue) {
          SplitOffRange(aQ, aAxis, p->MaxValue, q->MaxValue);
          q->MaxValue = p->MaxValue;
        } else {
          SplitOffRange(aP, aAxis, q->MaxValue, p->MaxValue);
        }
      }
      p->MaxValue = q->MinValue;
      Absorb(aQ, aP);
    } else if (!SameE7(p->MinValue, q->MinValue)) {
      if (!SameE7(p->MaxValue, q->MaxValue)) {
        if (q->MaxValue > p->MaxValue) {
          SplitOffRange(aQ, aAxis, p->MaxValue, q->MaxValue);
        } else {
          SplitOffRange(aP, aAxis, q->MaxValue, p->MaxValue);
          p->MaxValue = q->MaxValue;
        }
      }
      q->MaxValue = p->MinValue;
      Absorb(aP, aQ);
    } else if (!SameE7(p->MaxValue, q->MaxValue)) {
      if (q->MaxValue > p->MaxValue) {
        q->MinValue = p->MaxValue;
        Absorb(aP, aQ);
      } else {
        p->MinValue = q->MaxValue;
        Absorb(aQ, aP);
      }
    }
  }

  // Two variations differing on several axes, or on one where only one of
  // them has a condition (cutting per axis would lose locations there):
  // when their boxes overlap,
  // the second becomes the intersection with the lookups of both, and the
  // rest of each box is split into boxes (one per cut) that keep their
  // owner's lookups; the first keeps one of its boxes.
  void SplitBoxes(TVariation* aP, TVariation* aQ, const TBox& aPBox, const TBox& aQBox,
                  const std::vector<size_t>& aDiffering) {
    TBox meet = aPBox;
    for (size_t a = 0; a < fAxes.size(); ++a) {
      const TAxisRange& p = aPBox[a];
      const TAxisRange& q = aQBox[a];
      if (!p.Present && !q.Present) continue;
      const double lo = std::max(p.Low(), q.Low()), hi = std::min(p.High(), q.High());
      if (hi < lo || SameE7(lo, hi)) return;  // disjoint boxes
      meet[a] = TAxisRange{fAxes[a], true, lo, hi};
    }
    const std::vector<TBox> pRest = Rest(aPBox, meet, aDiffering);
    const std::vector<TBox> qRest = Rest(aQBox, meet, aDiffering);
    for (const TBox& box : qRest) SplitOff(aQ, box);
    for (size_t k = 1; k < pRest.size(); ++k) SplitOff(aP, pRest[k]);
    SetConditions(aQ->Conditions(), meet);
    Absorb(aQ, aP);
    // A first box inside the second is the intersection itself: it takes
    // the second's lookups and the second is merged into it afterwards.
    if (pRest.empty())
      Absorb(aP, aQ);
    else
      SetConditions(aP->Conditions(), pRest[0]);
  }

  // aBox without aMeet (which lies inside it) as disjoint boxes: per
  // differing axis in order, the parts below and above aMeet's range, the
  // axes before it already cut down to aMeet.
  static std::vector<TBox> Rest(const TBox& aBox, const TBox& aMeet, const std::vector<size_t>& aDiffering) {
    std::vector<TBox> rest;
    TBox current = aBox;
    for (const size_t a : aDiffering) {
      const double lo = current[a].Low(), hi = current[a].High();
      if (aMeet[a].Low() > lo && !SameE7(aMeet[a].Low(), lo)) {
        TBox below = current;
        below[a] = TAxisRange{current[a].Axis, true, lo, aMeet[a].Low()};
        rest.push_back(below);
      }
      if (aMeet[a].High() < hi && !SameE7(aMeet[a].High(), hi)) {
        TBox above = current;
        above[a] = TAxisRange{current[a].Axis, true, aMeet[a].High(), hi};
        rest.push_back(above);
      }
      current[a] = aMeet[a];
    }
    return rest;
  }

  void SplitOffRange(TVariation* aV, TVariationAxis* aAxis, double aLo, double aHi) {
    TVarConditions conditions(&fSet);
    conditions.Assign(aV->Conditions());
    if (TVarCondition* c = conditions.FindByAxis(aAxis)) {
      c->MinValue = aLo;
      c->MaxValue = aHi;
    }
    SplitOff(aV, conditions);
  }

  void SplitOff(TVariation* aV, const TBox& aBox) {
    TVarConditions conditions(&fSet);
    SetConditions(conditions, aBox);
    SplitOff(aV, conditions);
  }

  // The variation with these conditions, made when missing with a new
  // substitute feature of aV's tag, absorbs aV.
  void SplitOff(TVariation* aV, const TVarConditions& aConditions) {
    TOpenTypeFeature* substitute = SubstituteOf(aV);
    if (!substitute) return;
    TVariation* target = nullptr;
    for (TVariation* v : fVariations)
      if (SameBox(v->Conditions(), aConditions)) {
        target = v;
        break;
      }
    if (target == aV) return;
    if (!target) {
      if (!fSet.CheckCondition(fCreated < fMaxCreated, "SplitOverlappingVariations does not settle")) {
        fStopped = true;
        return;
      }
      ++fCreated;
      target = fVariations.AddVariation();
      target->Conditions().Assign(aConditions);
      TOpenTypeFeature* feature = nullptr;
      if (fSet.VarFeatures().IndexOf(substitute) >= 0) {
        feature = fSet.AddVarFeature(substitute->Tag().Signature);
        fSet.VarFeatures().ForceUniqueName(feature);
      } else {
        feature = fSet.AddFeature(substitute->Tag().Signature, false);
        fSet.Features().ForceUniqueName(feature);
      }
      target->Substitutions().AddSubstitution(aV->Substitutions().Get(0)->FeatureFrom, feature);
    }
    Absorb(target, aV);
  }

  // Equal conditions in any order (the cuts write theirs in axis order).
  bool SameBox(const TVarConditions& a, const TVarConditions& b) const {
    const TBox x = BoxOf(a, fAxes), y = BoxOf(b, fAxes);
    for (size_t k = 0; k < x.size(); ++k)
      if (!SameRange(x[k], y[k])) return false;
    return a.Count() == b.Count();
  }
  bool SameBox(const TVariation& a, const TVariation& b) const { return SameBox(a.Conditions(), b.Conditions()); }

  TOpenTypeFeatureSet& fSet;
  TOpenTypeFeatureVariationList& fVariations;
  std::vector<TVariationAxis*> fAxes;
  int64_t fCreated = 0;
  int64_t fMaxCreated = 0;
  bool fStopped = false;
};

}  // namespace

void TOpenTypeFeatureSet::SplitOverlappingVariations() {
  if (fVariations->Count() < 2) return;
  TVariationSplitter(*this).Run();
  Changed();
}

std::string PreferredFeatureSuffix(const std::string& aA, const std::string& aB) {
  const int32_t rankA = FeatureSuffixRank(aA), rankB = FeatureSuffixRank(aB);
  return rankB < rankA ? aB : aA;
}

}  // namespace vc
