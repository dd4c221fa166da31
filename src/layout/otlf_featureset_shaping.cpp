// Shaping a script segment with the feature set: the choice of script and
// language system, the steps around the features, and the order in which a
// language system applies its lookups (in lookup-list order for the
// requested features, or in fixed stages for the layout preview).
#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "fontdata/unicode_blocks.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"

namespace vc {

namespace {

constexpr uint32_t kNormalizeRequest = 0x01010101;

// The entries of the language system's feature list that reach each lookup,
// in entry order; built once per shaping request.
class TLookupMembership {
public:
  explicit TLookupMembership(const TOpenTypeFeatureExList& aEntries) {
    for (int32_t e = 0; e < aEntries.Count(); ++e) {
      const TOpenTypeFeatureEx* entry = aEntries.Get(e);
      if (!entry->TargetLookups) continue;
      for (const TAbstractFeatureSetLookup* lookup : *entry->TargetLookups) {
        std::vector<const TOpenTypeFeatureEx*>& entries = fEntries[lookup];
        if (entries.empty() || entries.back() != entry) entries.push_back(entry);
      }
    }
  }
  // The first entry reaching aLookup whose source feature's tag is one of
  // aTags, or none.
  template <typename TTags>
  const TOpenTypeFeatureEx* FirstEntry(const TAbstractFeatureSetLookup* aLookup, const TTags& aTags) const {
    const auto found = fEntries.find(aLookup);
    if (found == fEntries.end()) return nullptr;
    for (const TOpenTypeFeatureEx* entry : found->second)
      if (entry->SourceFeature && aTags.Contains(entry->SourceFeature->Tag().Signature)) return entry;
    return nullptr;
  }

private:
  std::unordered_map<const TAbstractFeatureSetLookup*, std::vector<const TOpenTypeFeatureEx*>> fEntries;
};

// The features switched off for a layout-mode request: those the
// segment's settings exclude (the text's own settings, and the preview's
// unchecked features). Requested tags only add to the stages.
class TSwitchedOff {
public:
  explicit TSwitchedOff(const TOpenTypeFeatureTagRecList& aExcluded) : fExcluded(aExcluded) {}
  bool Contains(uint32_t aTag) const { return fExcluded.Contains(TOpenTypeFeatureTagRec(aTag)); }

private:
  const TOpenTypeFeatureTagRecList& fExcluded;
};

// A group's tag set: the requested tags (for the last groups) and the fixed
// ones, less those switched off.
class TGroupTags {
public:
  TGroupTags(const TSwitchedOff& aOff, const TOpenTypeFeatureTagRecList* aRequested,
             std::initializer_list<const char*> aFixed)
      : fOff(aOff), fRequested(aRequested) {
    for (const char* tag : aFixed) fFixed.push_back(MakeOTTag(tag));
  }
  bool Contains(uint32_t aTag) const {
    if (std::find(fFixed.begin(), fFixed.end(), aTag) != fFixed.end()) return !fOff.Contains(aTag);
    return fRequested && fRequested->Contains(TOpenTypeFeatureTagRec(aTag));
  }

private:
  const TSwitchedOff& fOff;
  const TOpenTypeFeatureTagRecList* fRequested;
  std::vector<uint32_t> fFixed;
};

// Scripts whose letters join (the shaping model of Arabic): their
// required ligatures, then the contextual alternates, then the other
// ligatures apply as stages of their own.
bool IsJoiningScript(uint32_t aScript) {
  static constexpr std::array<uint32_t, 12> kTags = {
      MakeOTTag("arab"), MakeOTTag("syrc"), MakeOTTag("nko "), MakeOTTag("mong"), MakeOTTag("phag"), MakeOTTag("mand"),
      MakeOTTag("mani"), MakeOTTag("phlp"), MakeOTTag("adlm"), MakeOTTag("rohg"), MakeOTTag("sogd"), MakeOTTag("chrs")};
  return std::find(kTags.begin(), kTags.end(), aScript) != kTags.end();
}

class TRequestedTags {
public:
  explicit TRequestedTags(const TOpenTypeFeatureTagRecList& aTags) : fTags(aTags) {}
  bool Contains(uint32_t aTag) const { return fTags.Contains(TOpenTypeFeatureTagRec(aTag)); }

private:
  const TOpenTypeFeatureTagRecList& fTags;
};

bool BelongsTo(const TAbstractFeatureSetLookup* aLookup, TLookupType aTable) {
  return aTable == TLookupType::ltGSUB ? IsGSUBLookupKind(aLookup->GetLookupKind())
                                       : IsGPOSLookupKind(aLookup->GetLookupKind());
}

void ApplyEntry(TScriptSegment& aSegment, const TOpenTypeFeatureEx& aEntry, TAbstractFeatureSetLookup* aLookup,
                int32_t aAlternateIndex) {
  if (TOTLFDebugData* trace = aSegment.DebugData()) {
    trace->StoreFeature(aEntry);
    trace->StoreLookup(aLookup, -1);
  }
  aSegment.SetFeatureTag(aEntry.SourceFeature ? aEntry.SourceFeature->Tag().Signature : 0);
  aLookup->ApplyToRunFull(aSegment, aAlternateIndex);
  aSegment.SetFeatureTag(0);
}

// Applies, in the working list's order, each lookup of aTable first reached
// by a feature of aTags, and takes the applied ones off the list.
template <typename TTags>
void ApplyFeatureGroup(TScriptSegment& aSegment, const TLookupMembership& aMembership,
                       std::vector<TAbstractFeatureSetLookup*>& aWorking, TLookupType aTable, const TTags& aTags,
                       int32_t aAlternateIndex) {
  size_t kept = 0;
  for (size_t i = 0; i < aWorking.size(); ++i) {
    TAbstractFeatureSetLookup* lookup = aWorking[i];
    const TOpenTypeFeatureEx* entry = BelongsTo(lookup, aTable) ? aMembership.FirstEntry(lookup, aTags) : nullptr;
    if (entry) ApplyEntry(aSegment, *entry, lookup, aAlternateIndex);
    else aWorking[kept++] = lookup;
  }
  aWorking.resize(kept);
}

std::vector<TAbstractFeatureSetLookup*> AllLookups(const TFeatureSetLookupList& aLookups) {
  std::vector<TAbstractFeatureSetLookup*> lookups;
  lookups.reserve(static_cast<size_t>(aLookups.Count()));
  for (TAbstractFeatureSetLookup* lookup : aLookups)
    if (lookup) lookups.push_back(lookup);
  return lookups;
}

}  // namespace

// ---- the feature set --------------------------------------------------------------------

void TOpenTypeFeatureSet::ApplyToRun(TScriptSegment& aScriptSegment, TOpenTypeFeatureTagRecList& aFeatureTags,
                                     int32_t aAlternateIndex, bool aLayoutMode) {
  TOpenTypeFeatureScript* script = nullptr;
  TOpenTypeFeatureLanguage* language = nullptr;
  for (TOpenTypeFeatureScript* candidate : Scripts())
    if (candidate->Tag().Signature == aScriptSegment.Script() && candidate->DefaultLanguage()) {
      script = candidate;
      language = candidate->DefaultLanguage();
      break;
    }
  // Without the run's script: the default script, else Latin, where older
  // fonts keep the features they mean for every script (a font kerned by a
  // legacy kern table is one of them).
  for (const char* fallback : {"DFLT", "dflt", "latn"}) {
    if (script) break;
    script = Scripts().FindByTag(TOpenTypeScriptTag(MakeOTTag(fallback)));
    language = script ? script->DefaultLanguage() : nullptr;
  }
  ApplyToRunSL(script, language, aScriptSegment, aFeatureTags, aAlternateIndex, aLayoutMode);
}

void TOpenTypeFeatureSet::ApplyToRunSL(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLang,
                                       TScriptSegment& aScriptSegment, TOpenTypeFeatureTagRecList& aFeatureTags,
                                       int32_t aAlternateIndex, bool aLayoutMode) {
  aScriptSegment.Start();
  TOTLFDebugData* trace = aScriptSegment.DebugData();
  if (trace) trace->StoreScriptLanguage(aScript, aLang, aScriptSegment.Script());
  if (aScript && aLayoutMode && aScript->Tag().Signature != aScriptSegment.Script() &&
      aScriptSegment.Script() == MakeOTTag("arab")) {
    if (trace) trace->StoreError("Script mismatch; ensure the OpenType features are within the correct script");
    return;
  }
  if (FontContainer() && FontContainer()->IsVariable()) aScriptSegment.StoreInstance();
  aScriptSegment.StoreGlyphNames("Input", true);
  if (aLayoutMode || aFeatureTags.Contains(TOpenTypeFeatureTagRec(kNormalizeRequest))) aScriptSegment.ScriptShapeOpenType();
  aScriptSegment.ValidateGlyphType();
  aScriptSegment.MarkSkippedIgnorables();
  if (aScript && aLang) aLang->ApplyFeatures(Lookups(), aScriptSegment, aFeatureTags, aAlternateIndex, aLayoutMode);
  if (aLayoutMode) aScriptSegment.HideDefaultIgnorables();
  aScriptSegment.StoreGlyphNames("Output", false);
}

// ---- the language system -------------------------------------------------------------

void TOpenTypeFeatureLanguage::ApplyFeatures(const TFeatureSetLookupList& aLookups, TScriptSegment& aScriptSegment,
                                             TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex,
                                             bool aLayoutMode) {
  aScriptSegment.OverrideFeatureSettings(aFeatureTags);
  TOpenTypeFeatureExList entries(FeatureSet());
  entries.Build(fFeatures);
  if (aLayoutMode) ApplyInStages(aLookups, entries, aScriptSegment, aFeatureTags, aAlternateIndex);
  else ApplyInLookupOrder(aLookups, entries, aScriptSegment, aFeatureTags, aAlternateIndex);
}

void TOpenTypeFeatureLanguage::ApplyInLookupOrder(const TFeatureSetLookupList& aLookups,
                                                  const TOpenTypeFeatureExList& aEntries,
                                                  TScriptSegment& aScriptSegment,
                                                  const TOpenTypeFeatureTagRecList& aFeatureTags,
                                                  int32_t aAlternateIndex) {
  const TLookupMembership membership(aEntries);
  const TRequestedTags requested(aFeatureTags);
  for (const TLookupType table : {TLookupType::ltGSUB, TLookupType::ltGPOS}) {
    if (table == TLookupType::ltGPOS) aScriptSegment.CalcComponentIndex();
    for (TAbstractFeatureSetLookup* lookup : aLookups) {
      if (!lookup || !BelongsTo(lookup, table)) continue;
      if (const TOpenTypeFeatureEx* entry = membership.FirstEntry(lookup, requested))
        ApplyEntry(aScriptSegment, *entry, lookup, aAlternateIndex);
    }
  }
}

void TOpenTypeFeatureLanguage::ApplyVariationSubstitutions(TOpenTypeFeatureExList& aEntries,
                                                           TScriptSegment& aScriptSegment) {
  aEntries.ResetTargetLookups();
  const TOpenTypeFeatureVariation* variation =
      FeatureSet()->Variations().FindReplacement(aScriptSegment.LayerInstance().Layer()->Tuple(), TLookupType::ltGSUB);
  if (!variation) return;
  TOTLFDebugData* trace = aScriptSegment.DebugData();
  if (trace) trace->StoreVariation(const_cast<TOpenTypeFeatureVariation*>(variation));
  for (const TVarFeatureSubstitution* pair : variation->Substitutions()) {
    const int32_t index = aEntries.FindByFeature(pair->FeatureFrom);
    if (index < 0) continue;
    if (trace) trace->StoreVariationSubstitution(pair->FeatureFrom, pair->FeatureTo);
    aEntries.Get(index)->TargetFeature = pair->FeatureTo;
    aEntries.Get(index)->TargetLookups = &pair->FeatureTo->Lookups();
  }
}

void TOpenTypeFeatureLanguage::ApplyInStages(const TFeatureSetLookupList& aLookups, TOpenTypeFeatureExList& aEntries,
                                             TScriptSegment& aScriptSegment,
                                             const TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex) {
  std::vector<TAbstractFeatureSetLookup*> working = AllLookups(aLookups);
  ApplyVariationSubstitutions(aEntries, aScriptSegment);
  const TLookupMembership membership(aEntries);
  const bool ltr = aScriptSegment.IsLTR();
  const bool complex = IsListedComplexScript(aScriptSegment.Script());
  const auto group = [&](const TGroupTags& aTags, TLookupType aTable) {
    ApplyFeatureGroup(aScriptSegment, membership, working, aTable, aTags, aAlternateIndex);
  };
  const TSwitchedOff off(aScriptSegment.FeatureTagsExclude());
  const auto fixed = [&](std::initializer_list<const char*> aTags) { return TGroupTags(off, nullptr, aTags); };
  const auto withRequested = [&](std::initializer_list<const char*> aTags) {
    return TGroupTags(off, &aFeatureTags, aTags);
  };
  const TLookupType gsub = TLookupType::ltGSUB;
  group(fixed({"rvrn"}), gsub);
  group(fixed({ltr ? "ltrm" : "rtlm"}), gsub);
  group(fixed({ltr ? "ltra" : "rtla"}), gsub);
  const bool joining = IsJoiningScript(aScriptSegment.Script());
  if (complex || joining) {
    group(fixed({"locl", "ccmp", "nukt", "akhn"}), gsub);
    group(fixed({"rkrf", "abvf", "blwf", "half", "pstf", "vatu", "cjct"}), gsub);
    for (const char* tag : {"rphf", "pref", "isol", "fina", "fin2", "fin3", "medi", "med2", "init"})
      group(fixed({tag}), gsub);
    if (joining) {
      group(fixed({"rlig"}), gsub);
      group(fixed({"rclt", "calt"}), gsub);
    }
    group(withRequested({"abvs", "blws", "calt", "clig", "haln", "liga", "pres", "psts", "rclt", "rlig", "rand"}), gsub);
  } else {
    group(withRequested({"locl", "ccmp", "calt", "clig", "liga", "rclt", "rlig", "rand"}), gsub);
  }
  aScriptSegment.CalcComponentIndex();
  working = AllLookups(aLookups);
  if (complex || joining)
    group(withRequested({"curs", "dist", "kern", "mark", "abvm", "blwm", "mkmk"}), TLookupType::ltGPOS);
  else
    group(withRequested({"curs", "dist", "kern", "mark", "mkmk"}), TLookupType::ltGPOS);
}

}  // namespace vc
