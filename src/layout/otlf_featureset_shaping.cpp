// Shaping a script segment with the feature set: the choice of script and
// language system, the steps around the features, and the order in which a
// language system applies its lookups (in lookup-list order for the
// requested features, or in fixed stages for the layout preview).
#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <bit>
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

// A lookup applied in a stage: the group, the lookup's position and the
// entry it is applied for.
struct TPlannedLookup {
  uint32_t Group;
  uint32_t Position;
  uint32_t Entry;
};
using TLookupPlan = std::vector<TPlannedLookup>;

// The stages of one request: the substitutions, then the positionings.
struct TStagePlan {
  TLookupPlan Substitutions;
  TLookupPlan Positions;
};

// The entries of a language system's feature list that reach each lookup
// of the feature set's lookup list, in entry order.
class TLookupMembership {
public:
  TLookupMembership(const TOpenTypeFeatureReferenceList& aFeatures, const TFeatureSetLookupList& aLookups,
                    const TOpenTypeFeatureVariation* aVariation, TOpenTypeFeatureSet* aFeatureSet)
      : fListEpoch(TFeatureSetEdits::Watch()), fVariation(aVariation), fLookupList(&aLookups), fEntries(aFeatureSet) {
    fEntries.Build(aFeatures);
    if (aVariation)
      for (const TVarFeatureSubstitution* pair : aVariation->Substitutions()) {
        const int32_t index = fEntries.FindByFeature(pair->FeatureFrom);
        if (index < 0) continue;
        fEntries.Get(index)->TargetFeature = pair->FeatureTo;
        fEntries.Get(index)->TargetLookups = &pair->FeatureTo->Lookups();
      }
    std::unordered_map<const TAbstractFeatureSetLookup*, std::vector<uint32_t>> reaching;
    for (int32_t e = 0; e < fEntries.Count(); ++e) {
      const TOpenTypeFeatureEx* entry = fEntries.Get(e);
      if (!entry->TargetLookups) continue;
      for (const TAbstractFeatureSetLookup* lookup : *entry->TargetLookups) {
        std::vector<uint32_t>& entries = reaching[lookup];
        if (entries.empty() || entries.back() != static_cast<uint32_t>(e)) entries.push_back(static_cast<uint32_t>(e));
      }
    }
    for (TAbstractFeatureSetLookup* lookup : aLookups) {
      if (!lookup) continue;
      TLookup& item = fLookups.emplace_back();
      item.Lookup = lookup;
      item.GSUB = IsGSUBLookupKind(lookup->GetLookupKind());
      item.GPOS = IsGPOSLookupKind(lookup->GetLookupKind());
      item.First = static_cast<uint32_t>(fReaching.size());
      if (const auto found = reaching.find(lookup); found != reaching.end())
        fReaching.insert(fReaching.end(), found->second.begin(), found->second.end());
      item.Last = static_cast<uint32_t>(fReaching.size());
    }
  }
  bool Fresh(const TFeatureSetLookupList& aLookups, const TOpenTypeFeatureVariation* aVariation) const {
    return fVariation == aVariation && fLookupList == &aLookups && fListEpoch == TFeatureSetEdits::Epoch();
  }
  bool SameVariation(const TOpenTypeFeatureVariation* aVariation) const { return fVariation == aVariation; }
  // The plan of the stages for a request, by aKey (what decides the
  // stages' tag sets), made by aMake the first time the key is asked for.
  template <class TMake>
  std::shared_ptr<const TStagePlan> Plan(const std::vector<uint32_t>& aKey, const TMake& aMake) const {
    const std::lock_guard<std::mutex> lock(fPlanLock);
    for (const TKeptPlan& kept : fPlans)
      if (kept.Key == aKey) return kept.Plan;
    // A few settings are in use at a time: the oldest plan makes room.
    constexpr size_t kKept = 8;
    if (fPlans.size() >= kKept) fPlans.erase(fPlans.begin());
    fPlans.push_back({aKey, std::make_shared<const TStagePlan>(aMake())});
    return fPlans.back().Plan;
  }
  const TOpenTypeFeatureExList& Entries() const { return fEntries; }
  // The entries reaching the lookup at aPosition, by index, in entry order.
  std::pair<const uint32_t*, const uint32_t*> Reaching(size_t aPosition) const {
    const TLookup& item = fLookups[aPosition];
    return {fReaching.data() + item.First, fReaching.data() + item.Last};
  }
  // The non-empty lookups of the list, in list order.
  size_t Count() const { return fLookups.size(); }
  TAbstractFeatureSetLookup* Lookup(size_t aPosition) const { return fLookups[aPosition].Lookup; }
  bool BelongsTo(size_t aPosition, TLookupType aTable) const {
    return aTable == TLookupType::ltGSUB ? fLookups[aPosition].GSUB : fLookups[aPosition].GPOS;
  }
  // The first entry reaching the lookup at aPosition whose source
  // feature's tag is one of aTags, or none.
  template <typename TTags>
  const TOpenTypeFeatureEx* FirstEntry(size_t aPosition, const TTags& aTags) const {
    const TLookup& item = fLookups[aPosition];
    for (uint32_t e = item.First; e < item.Last; ++e) {
      const TOpenTypeFeatureEx* entry = fEntries.Get(static_cast<int32_t>(fReaching[e]));
      if (entry->SourceFeature && aTags.Contains(entry->SourceFeature->Tag().Signature)) return entry;
    }
    return nullptr;
  }

private:
  struct TLookup {
    TAbstractFeatureSetLookup* Lookup = nullptr;
    bool GSUB = false;
    bool GPOS = false;
    // The entries reaching it: fReaching [First, Last).
    uint32_t First = 0;
    uint32_t Last = 0;
  };
  uint64_t fListEpoch;
  const TOpenTypeFeatureVariation* fVariation;
  const TFeatureSetLookupList* fLookupList;
  TOpenTypeFeatureExList fEntries;
  std::vector<TLookup> fLookups;
  std::vector<uint32_t> fReaching;
  struct TKeptPlan {
    std::vector<uint32_t> Key;
    std::shared_ptr<const TStagePlan> Plan;
  };
  mutable std::mutex fPlanLock;
  mutable std::vector<TKeptPlan> fPlans;
};

namespace {

constexpr uint32_t kNormalizeRequest = 0x01010101;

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
    for (const char* tag : aFixed)
      if (fCount < fFixed.size()) fFixed[fCount++] = MakeOTTag(tag);
  }
  bool Contains(uint32_t aTag) const {
    if (std::find(fFixed.begin(), fFixed.begin() + fCount, aTag) != fFixed.begin() + fCount) return !fOff.Contains(aTag);
    return fRequested && fRequested->Contains(TOpenTypeFeatureTagRec(aTag));
  }

private:
  const TSwitchedOff& fOff;
  const TOpenTypeFeatureTagRecList* fRequested;
  // No group names more tags.
  std::array<uint32_t, 12> fFixed{};
  size_t fCount = 0;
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

// The lookups of aTable in stages: each lookup once, in the first group
// whose tags hold the tag of an entry reaching it, for the first such
// entry; a group's lookups in lookup-list order.
TLookupPlan PlanGroups(const TLookupMembership& aMembership, const std::vector<TGroupTags>& aGroups,
                       TLookupType aTable) {
  // The groups holding each entry's tag, as bits.
  std::vector<uint32_t> groupsOf(static_cast<size_t>(aMembership.Entries().Count()), 0);
  for (size_t e = 0; e < groupsOf.size(); ++e) {
    const TOpenTypeFeatureEx* entry = aMembership.Entries().Get(static_cast<int32_t>(e));
    if (!entry->SourceFeature) continue;
    const uint32_t tag = entry->SourceFeature->Tag().Signature;
    for (size_t g = 0; g < aGroups.size(); ++g)
      if (aGroups[g].Contains(tag)) groupsOf[e] |= 1u << g;
  }
  TLookupPlan planned;
  for (size_t at = 0; at < aMembership.Count(); ++at) {
    if (!aMembership.BelongsTo(at, aTable)) continue;
    const auto [first, last] = aMembership.Reaching(at);
    uint32_t any = 0;
    for (const uint32_t* e = first; e != last; ++e) any |= groupsOf[*e];
    if (!any) continue;
    const uint32_t group = static_cast<uint32_t>(std::countr_zero(any));
    const uint32_t* entry = first;
    while (!(groupsOf[*entry] & (1u << group))) ++entry;
    planned.push_back({group, static_cast<uint32_t>(at), *entry});
  }
  std::sort(planned.begin(), planned.end(), [](const TPlannedLookup& aOne, const TPlannedLookup& aOther) {
    return aOne.Group != aOther.Group ? aOne.Group < aOther.Group : aOne.Position < aOther.Position;
  });
  return planned;
}

void ApplyPlan(TScriptSegment& aSegment, const TLookupMembership& aMembership, const TLookupPlan& aPlan,
               int32_t aAlternateIndex) {
  for (const TPlannedLookup& step : aPlan)
    ApplyEntry(aSegment, *aMembership.Entries().Get(static_cast<int32_t>(step.Entry)), aMembership.Lookup(step.Position),
               aAlternateIndex);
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

std::shared_ptr<const TLookupMembership> TOpenTypeFeatureLanguage::Membership(
    const TFeatureSetLookupList& aLookups, const TOpenTypeFeatureVariation* aVariation) const {
  const std::lock_guard<std::mutex> lock(fMembershipLock);
  for (std::shared_ptr<const TLookupMembership>& table : fMemberships) {
    if (!table->SameVariation(aVariation)) continue;
    if (!table->Fresh(aLookups, aVariation))
      table = std::make_shared<const TLookupMembership>(fFeatures, aLookups, aVariation, FeatureSet());
    return table;
  }
  return fMemberships.emplace_back(
      std::make_shared<const TLookupMembership>(fFeatures, aLookups, aVariation, FeatureSet()));
}

void TOpenTypeFeatureLanguage::ApplyFeatures(const TFeatureSetLookupList& aLookups, TScriptSegment& aScriptSegment,
                                             TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex,
                                             bool aLayoutMode) {
  aScriptSegment.OverrideFeatureSettings(aFeatureTags);
  if (!aLayoutMode) {
    ApplyInLookupOrder(*Membership(aLookups, nullptr), aScriptSegment, aFeatureTags, aAlternateIndex);
    return;
  }
  // The layout preview takes the GSUB feature variation of the segment's
  // location.
  const TOpenTypeFeatureVariation* variation =
      FeatureSet()->Variations().FindReplacement(aScriptSegment.LayerInstance().Layer()->Tuple(), TLookupType::ltGSUB);
  const std::shared_ptr<const TLookupMembership> membership = Membership(aLookups, variation);
  if (TOTLFDebugData* trace = aScriptSegment.DebugData(); trace && variation) {
    trace->StoreVariation(const_cast<TOpenTypeFeatureVariation*>(variation));
    for (const TVarFeatureSubstitution* pair : variation->Substitutions())
      if (membership->Entries().FindByFeature(pair->FeatureFrom) >= 0)
        trace->StoreVariationSubstitution(pair->FeatureFrom, pair->FeatureTo);
  }
  ApplyInStages(*membership, aScriptSegment, aFeatureTags, aAlternateIndex);
}

void TOpenTypeFeatureLanguage::ApplyInLookupOrder(const TLookupMembership& aMembership, TScriptSegment& aScriptSegment,
                                                  const TOpenTypeFeatureTagRecList& aFeatureTags,
                                                  int32_t aAlternateIndex) {
  const TRequestedTags requested(aFeatureTags);
  for (const TLookupType table : {TLookupType::ltGSUB, TLookupType::ltGPOS}) {
    if (table == TLookupType::ltGPOS) aScriptSegment.CalcComponentIndex();
    for (size_t at = 0; at < aMembership.Count(); ++at) {
      if (!aMembership.BelongsTo(at, table)) continue;
      if (const TOpenTypeFeatureEx* entry = aMembership.FirstEntry(at, requested))
        ApplyEntry(aScriptSegment, *entry, aMembership.Lookup(at), aAlternateIndex);
    }
  }
}

void TOpenTypeFeatureLanguage::ApplyInStages(const TLookupMembership& aMembership, TScriptSegment& aScriptSegment,
                                             const TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex) {
  const bool ltr = aScriptSegment.IsLTR();
  const bool complex = IsListedComplexScript(aScriptSegment.Script());
  const bool joining = IsJoiningScript(aScriptSegment.Script());
  const TOpenTypeFeatureTagRecList& excluded = aScriptSegment.FeatureTagsExclude();
  // The stages' tag sets follow from the direction, the script's kind, the
  // tags switched off and the requested ones: the plan is kept by these.
  thread_local std::vector<uint32_t> key;
  key.clear();
  key.push_back(uint32_t{ltr} | uint32_t{complex} << 1 | uint32_t{joining} << 2);
  key.push_back(static_cast<uint32_t>(excluded.Count()));
  for (const TOpenTypeFeatureTagRec& tag : excluded) key.push_back(tag.Signature);
  for (const TOpenTypeFeatureTagRec& tag : aFeatureTags) key.push_back(tag.Signature);
  const std::shared_ptr<const TStagePlan> plan = aMembership.Plan(key, [&] {
    const TSwitchedOff off(excluded);
    std::vector<TGroupTags> groups;
    const auto fixed = [&](std::initializer_list<const char*> aTags) { groups.emplace_back(off, nullptr, aTags); };
    const auto withRequested = [&](std::initializer_list<const char*> aTags) {
      groups.emplace_back(off, &aFeatureTags, aTags);
    };
    fixed({"rvrn"});
    fixed({ltr ? "ltrm" : "rtlm"});
    fixed({ltr ? "ltra" : "rtla"});
    if (complex || joining) {
      fixed({"locl", "ccmp", "nukt", "akhn"});
      fixed({"rkrf", "abvf", "blwf", "half", "pstf", "vatu", "cjct"});
      for (const char* tag : {"rphf", "pref", "isol", "fina", "fin2", "fin3", "medi", "med2", "init"}) fixed({tag});
      if (joining) {
        fixed({"rlig"});
        fixed({"rclt", "calt"});
      }
      withRequested({"abvs", "blws", "calt", "clig", "haln", "liga", "pres", "psts", "rclt", "rlig", "rand"});
    } else {
      withRequested({"locl", "ccmp", "calt", "clig", "liga", "rclt", "rlig", "rand"});
    }
    TStagePlan made;
    made.Substitutions = PlanGroups(aMembership, groups, TLookupType::ltGSUB);
    groups.clear();
    if (complex || joining) withRequested({"curs", "dist", "kern", "mark", "abvm", "blwm", "mkmk"});
    else withRequested({"curs", "dist", "kern", "mark", "mkmk"});
    made.Positions = PlanGroups(aMembership, groups, TLookupType::ltGPOS);
    return made;
  });
  ApplyPlan(aScriptSegment, aMembership, plan->Substitutions, aAlternateIndex);
  aScriptSegment.CalcComponentIndex();
  ApplyPlan(aScriptSegment, aMembership, plan->Positions, aAlternateIndex);
}

}  // namespace vc
