// The usage analysis of the .fea writer: which lookups each language system
// uses per feature, which are shared, and which are written globally.

#include <algorithm>

#include "featurelang/decompiler/otlf_decompiler_fea.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "variation/font_master.h"

namespace vc {

namespace {

template <class T>
bool ContainsItem(const std::vector<T*>& aList, const T* aItem) {
  return std::find(aList.begin(), aList.end(), aItem) != aList.end();
}

// Pairs compare by their first number, so DFLT comes first, latn second and the other scripts
// follow in tag order. For example cyrl gets {2, tag} and lands after latn although c precedes l.
std::pair<int, uint32_t> ScriptRank(uint32_t aTag) {
  if (aTag == MakeOTTag('D', 'F', 'L', 'T')) return {0, 0};
  if (aTag == MakeOTTag('l', 'a', 't', 'n')) return {1, 0};
  return {2, aTag};
}

// The script sits two levels above the language. A language with a missing parent link gives 0
// instead of a null access, and such languages then share script 0.
uint32_t ScriptTagOf(const TOpenTypeFeatureLanguage* aLanguage) {
  const TOpenTypeFeatureScript* script = aLanguage->Parent() ? aLanguage->Parent()->Parent() : nullptr;
  return script ? script->Tag().Signature : 0;
}

// Trailing blanks are padding and are cut first, so a blank that remains is a leading or inner one
// and fails the test. "abc " passes as "abc", while " RQD" is refused at its first character.
bool IsWritableFeatureTag(uint32_t aTag) {
  static const std::string kSyntax = ";,{}[]()<>#\"'@\\=";
  std::string text;
  for (int i = 0; i < 4; ++i) text += static_cast<char>((aTag >> (24 - 8 * i)) & 0xFF);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return false;
  // A byte above 0x7F fails whether char is signed or not: as a negative value it is below 0x20,
  // as a positive one it is above 0x7F.
  for (char c : text)
    if (c <= 0x20 || c >= 0x7F || kSyntax.find(c) != std::string::npos) return false;
  return true;
}

// Recounts the set's references when it leaves scope, also on a raise.
class TReferenceCountersGuard {
public:
  explicit TReferenceCountersGuard(TOpenTypeFeatureSet& aSet) : fSet(aSet) {}
  // AnalyseUsage clears and refills the counters several times as scratch, so the true counts have
  // to be rebuilt however it is left.
  ~TReferenceCountersGuard() { fSet.UpdateReferenceCounters(); }
  TReferenceCountersGuard(const TReferenceCountersGuard&) = delete;
  TReferenceCountersGuard& operator=(const TReferenceCountersGuard&) = delete;

private:
  TOpenTypeFeatureSet& fSet;
};

}  // namespace

// ---- TScriptLanguageUsage -----------------------------------------------------

TScriptLanguageUsage::TScriptLanguageUsage(uint32_t aScript, uint32_t aLanguage)
    : fScript(aScript), fLanguage(aLanguage), fIsDefault(aLanguage == 0) {}

// Decides whether this language can build on its script's default. With default {A, B}, the list
// {A, B, C} shrinks to {C} and the flag becomes true, while {A, C} lacks B, keeps its list and
// gets false. An empty default passes the test and removes nothing.
void TScriptLanguageUsage::CalcIncludeDefault(const std::vector<TAbstractFeatureSetLookup*>& aDefault) {
  fIncludeDefault = std::all_of(aDefault.begin(), aDefault.end(),
                                [&](const TAbstractFeatureSetLookup* aLookup) { return ContainsItem(fLookups, aLookup); });
  if (!fIncludeDefault) return;
  fLookups.erase(std::remove_if(fLookups.begin(), fLookups.end(),
                                [&](const TAbstractFeatureSetLookup* aLookup) { return ContainsItem(aDefault, aLookup); }),
                 fLookups.end());
}

// The default language has tag 0, so it comes first within its script. For example DFLT, latn
// default, latn TRK, then cyrl.
void TScriptLanguageUsageList::SortByFea() {
  std::stable_sort(begin(), end(), [](const auto& a, const auto& b) {
    const auto ra = ScriptRank(a->fScript);
    const auto rb = ScriptRank(b->fScript);
    if (ra != rb) return ra < rb;
    return a->fLanguage < b->fLanguage;
  });
}

void TScriptLanguageUsageList::CalcIncludeDefault() {
  // Default entries are read here but never changed, so the order in which the others are compared
  // with them does not matter. An entry whose script has no default entry is not touched.
  for (const auto& defaultEntry : *this) {
    if (!defaultEntry->fIsDefault) continue;
    for (const auto& entry : *this)
      if (entry->fScript == defaultEntry->fScript && !entry->fIsDefault) entry->CalcIncludeDefault(defaultEntry->fLookups);
  }
}

// ---- TFeatureUsage ------------------------------------------------------------

TScriptLanguageUsage* TFeatureUsage::ForceEntry(uint32_t aScript, uint32_t aLanguage) {
  // Finds or creates the entry. The list holds unique_ptr, so the returned pointer stays valid
  // when the vector grows or is sorted.
  for (const auto& entry : fUsageList)
    if (entry->fScript == aScript && entry->fLanguage == aLanguage) return entry.get();
  fUsageList.push_back(std::make_unique<TScriptLanguageUsage>(aScript, aLanguage));
  return fUsageList.back().get();
}

void TFeatureUsage::IncludeLookup(TOpenTypeFeatureLanguage* aLanguage, TAbstractFeatureSetLookup* aLookup) {
  // An id of -1 means that no lookup has been counted yet. The lookups must have their ids by now,
  // because SortByLookupId orders the features by this minimum.
  if (fLowestLookupId == -1 || fLowestLookupId > aLookup->Id234()) fLowestLookupId = aLookup->Id234();
  TScriptLanguageUsage* entry = ForceEntry(ScriptTagOf(aLanguage), aLanguage->Tag().Signature);
  // Two features with the same tag in one language merge into one list, and a lookup they share is
  // kept once.
  if (!ContainsItem(entry->fLookups, aLookup)) entry->fLookups.push_back(aLookup);
}

// Splits a feature's lookups into a feature-wide list and what each language adds. Take DFLT {1,
// 2}, latn {1, 2, 3} and latn TRK {1, 3}: lookup 1 is mutual, the rests are {2}, {2, 3} and {3}.
// TRK lacks 2 of its default, so it excludes the default and gets {1, 3} back.
void TFeatureUsage::CalcUsage(const std::vector<TOpenTypeFeatureLanguage*>& aLanguageSystems) {
  // A language system that lacks the feature still gets an empty entry. That keeps a lookup from
  // counting as mutual when some system does not use it.
  for (const TOpenTypeFeatureLanguage* language : aLanguageSystems)
    ForceEntry(ScriptTagOf(language), language->Tag().Signature);
  fUsageList.SortByFea();
  // The full lists must be saved before the mutual lookups are removed, as the last step of this
  // method restores from them.
  for (const auto& entry : fUsageList) entry->fAllLookups = entry->fLookups;
  if (fUsageList.empty()) return;
  if (fFeature == MakeOTTag('a', 'a', 'l', 't')) {
    // aalt has one list: every lookup any language system gives it.
    for (const auto& entry : fUsageList)
      for (TAbstractFeatureSetLookup* lookup : entry->fLookups)
        if (!ContainsItem(fMutualLookups, lookup)) fMutualLookups.push_back(lookup);
  } else {
    // A lookup used everywhere is also in the first entry, so testing that entry's list is enough,
    // and the mutual list keeps its order.
    for (TAbstractFeatureSetLookup* lookup : fUsageList.front()->fLookups) {
      const bool everywhere = std::all_of(fUsageList.begin() + 1, fUsageList.end(),
                                          [&](const auto& aEntry) { return ContainsItem(aEntry->fLookups, lookup); });
      if (everywhere) fMutualLookups.push_back(lookup);
    }
  }
  for (const auto& entry : fUsageList)
    entry->fLookups.erase(std::remove_if(entry->fLookups.begin(), entry->fLookups.end(),
                                         [&](const TAbstractFeatureSetLookup* aLookup) {
                                           return ContainsItem(fMutualLookups, aLookup);
                                         }),
                          entry->fLookups.end());
  fUsageList.CalcIncludeDefault();
  // A language written "exclude_dflt" loses the feature-wide lookups too,
  // so it lists every lookup it uses.
  for (const auto& entry : fUsageList)
    if (!entry->fIsDefault && !entry->fIncludeDefault) entry->fLookups = entry->fAllLookups;
}

// Adds one reference for each place where the lookup would be written. In the example of
// CalcUsage, lookup 1 gets two, one as mutual and one from TRK's full list, while lookup 2 gets
// one and can stay inside the feature block.
void TFeatureUsage::ReferenceLookups() {
  for (TAbstractFeatureSetLookup* lookup : fMutualLookups) lookup->Reference();
  for (const auto& entry : fUsageList)
    for (TAbstractFeatureSetLookup* lookup : entry->fLookups) lookup->Reference();
}

// ---- TFeatureLanguageUsageList --------------------------------------------------

TFeatureUsage* TFeatureLanguageUsageList::ForceFeature(uint32_t aFeature) {
  for (const auto& usage : *this)
    if (usage->Feature() == aFeature) return usage.get();
  push_back(std::make_unique<TFeatureUsage>(aFeature));
  return back().get();
}

void TFeatureLanguageUsageList::AddLookupUsage(uint32_t aFeature, TOpenTypeFeatureLanguage* aLanguage,
                                               TAbstractFeatureSetLookup* aLookup) {
  ForceFeature(aFeature)->IncludeLookup(aLanguage, aLookup);
}

void TFeatureLanguageUsageList::SortByLookupId() {
  // The sort is stable, so features with the same lowest id stay in the order in which they were
  // first met.
  std::stable_sort(begin(), end(),
                   [](const auto& a, const auto& b) { return a->LowestLookupId() < b->LowestLookupId(); });
}

void TFeatureLanguageUsageList::ReferenceLookups() {
  for (const auto& usage : *this) usage->ReferenceLookups();
}

// ---- TFontLocations ---------------------------------------------------------------

void TFontLocations::AddLocation(const std::string& aName, const std::string& aLocation, TFontMaster* aMaster) {
  push_back(std::make_unique<TFontLocation>(aName, aLocation, aMaster));
}

TFontMaster* TFontLocations::ByName(const std::string& aName) const {
  for (const auto& entry : *this)
    if (entry->Name() == aName) return entry->Master();
  return nullptr;
}

// Numbers are added to the given name, not to the last candidate: with Bold and Bold1 taken the
// result is Bold2. The name is not reserved, so it must be added before the next call or the same
// text can come back.
std::string TFontLocations::ForceUnique(const std::string& aName) const {
  const auto taken = [&](const std::string& aText) {
    return std::any_of(begin(), end(), [&](const auto& aEntry) { return aEntry->Name() == aText; });
  };
  if (!taken(aName)) return aName;
  for (int n = 1;; ++n) {
    const std::string candidate = aName + std::to_string(n);
    if (!taken(candidate)) return candidate;
  }
}

// Returns the first name listed for the master. A master that is not in the list gives the text
// UNKNOWN, not an empty string.
std::string TFontLocations::ByMaster(const TFontMaster* aMaster) const {
  for (const auto& entry : *this)
    if (entry->Master() == aMaster) return entry->Name();
  return "UNKNOWN";
}

void TFontLocations::PrettySort() {
  std::stable_sort(begin(), end(), [](const auto& a, const auto& b) {
    return CompareVarCoordinates(a->Master()->Coordinates(), b->Master()->Coordinates()) < 0;
  });
}

// ---- the analysis ---------------------------------------------------------------

void TFEADecompiler::MakeGlobal(TAbstractFeatureSetLookup* aLookup) {
  if (IsGlobal(aLookup)) return;
  TFeatureSetLookupList used(fFeatureSet, false);
  aLookup->GetUsedLookups(&used, 5);
  for (TAbstractFeatureSetLookup* inner : used)
    if (inner && fGlobalSet.insert(inner).second) fGlobalLookups.push_back(inner);
  if (fGlobalSet.insert(aLookup).second) fGlobalLookups.push_back(aLookup);
}

void TFEADecompiler::AnalyseUsage() {
  if (fAnalysed) return;
  fAnalysed = true;
  TOpenTypeFeatureSet& set = *fFeatureSet;
  TReferenceCountersGuard recount(set);
  // Ids have to exist before the loop below, since IncludeLookup compares them.
  set.Lookups().NeedIds();

  TLanguageSystems languages(&set);
  for (TOpenTypeFeatureScript* script : set.Scripts()) {
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) {
      languages.Add(aLanguage);
      for (TOpenTypeFeature* feature : aLanguage->Features()) {
        // Called even when the feature has no lookups, so that it still gets a usage of its own.
        fFeaturesAll.ForceFeature(feature->Tag().Signature);
        for (TAbstractFeatureSetLookup* lookup : feature->Lookups())
          fFeaturesAll.AddLookupUsage(feature->Tag().Signature, aLanguage, lookup);
      }
    });
  }
  languages.SortByFea();
  fLanguageSystems.assign(languages.begin(), languages.end());
  // A feature whose tag the language cannot spell (a leading blank, a
  // syntax character, as the required feature's) gets no block; its
  // lookups stay, written globally, and the report names the feature.
  // The Access All Alternates feature comes back as lookups the compiler
  // builds from its rules, one feature for every language system.
  for (const auto& usage : fFeaturesAll) {
    if (!IsWritableFeatureTag(usage->Feature()))
      fReport.AddSet(std::string(kReportUnwritableFeature) + " (\"" + OTTagToUnicodeText(usage->Feature()) + "\")");
    else if (usage->Feature() == MakeOTTag('a', 'a', 'l', 't'))
      fReport.AddSet(kReportAalt);
  }
  // An erased feature no longer adds references in the last pass below. A lookup that just this
  // feature used then has a count of 0 and becomes global there, unless other lookups use it.
  fFeaturesAll.erase(std::remove_if(fFeaturesAll.begin(), fFeaturesAll.end(),
                                    [](const auto& aUsage) { return !IsWritableFeatureTag(aUsage->Feature()); }),
                     fFeaturesAll.end());
  fFeaturesAll.SortByLookupId();
  for (const auto& usage : fFeaturesAll) usage->CalcUsage(fLanguageSystems);

  const auto addTag = [](std::vector<uint32_t>& aTags, uint32_t aTag) {
    if (std::find(aTags.begin(), aTags.end(), aTag) == aTags.end()) aTags.push_back(aTag);
  };
  const auto addLookup = [](std::vector<TAbstractFeatureSetLookup*>& aList, TAbstractFeatureSetLookup* aLookup) {
    if (!ContainsItem(aList, aLookup)) aList.push_back(aLookup);
  };
  // Lookups reached through features come first, in feature order. A feature with lookups of both
  // tables is entered in both tag lists, one without lookups in neither.
  for (TOpenTypeFeature* feature : set.Features()) {
    for (TAbstractFeatureSetLookup* lookup : feature->Lookups()) {
      if (lookup->IsGPOS()) {
        addLookup(fLookupsGPOS, lookup);
        addTag(fFeaturesGPOS, feature->Tag().Signature);
      } else if (lookup->IsGSUB()) {
        addLookup(fLookupsGSUB, lookup);
        addTag(fFeaturesGSUB, feature->Tag().Signature);
      }
    }
  }
  {
    std::unordered_set<const TAbstractFeatureSetLookup*> seen(fLookupsGPOS.begin(), fLookupsGPOS.end());
    seen.insert(fLookupsGSUB.begin(), fLookupsGSUB.end());
    for (TAbstractFeatureSetLookup* lookup : set.Lookups()) {
      // A failed insert means that the feature loop has already listed the lookup, so this loop
      // appends just the remaining ones, in the set's order.
      if (!seen.insert(lookup).second) continue;
      if (lookup->IsGPOS())
        fLookupsGPOS.push_back(lookup);
      else if (lookup->IsGSUB())
        fLookupsGSUB.push_back(lookup);
    }
  }
  // The first character of a tag is in the highest byte, so comparing the numbers gives
  // alphabetical order.
  const auto byTagText = [](uint32_t a, uint32_t b) { return a < b; };
  std::stable_sort(fFeaturesGPOS.begin(), fFeaturesGPOS.end(), byTagText);
  std::stable_sort(fFeaturesGSUB.begin(), fFeaturesGSUB.end(), byTagText);

  // Global lookups, with the reference counters as scratch.
  std::unordered_set<const TAbstractFeatureSetLookup*> usedByLookups;
  // Each pass clears the counters first, or the references of the pass before would be counted
  // again. This pass just records its result for the test in the last one.
  set.ClearReferences();
  set.Lookups().ReferenceLookups(true);
  for (TAbstractFeatureSetLookup* lookup : set.Lookups())
    if (lookup->RefCount() > 0) usedByLookups.insert(lookup);

  set.ClearReferences();
  set.Lookups().ReferenceLookups(false);
  for (TAbstractFeatureSetLookup* lookup : set.Lookups())
    if (lookup->RefCount() >= 1) MakeGlobal(lookup);

  // One reference from the feature variations is enough to make a lookup global, unlike the
  // references from features below, where one lets it stay in its block.
  set.ClearReferences();
  set.Variations().ReferenceLookups();
  for (TAbstractFeatureSetLookup* lookup : set.Lookups())
    if (lookup->RefCount() >= 1) MakeGlobal(lookup);

  set.ClearReferences();
  fFeaturesAll.ReferenceLookups();
  for (TAbstractFeatureSetLookup* lookup : set.Lookups()) {
    const bool onlyByLookups = usedByLookups.count(lookup) != 0 && lookup->RefCount() == 0;
    // A count of 1 leaves the lookup in its one feature block. With 2 or more it is shared and
    // needs a global definition. With 0 it has no block to stand in and would be lost, unless
    // other lookups use it.
    if (!onlyByLookups && lookup->RefCount() != 1) MakeGlobal(lookup);
  }
  KeepLookupOrder();
}

void TFEADecompiler::KeepLookupOrder() {
  // A feature-file compiler numbers lookups in the order the text defines
  // them, and a table applies a feature's lookups in that order. The
  // global lookups go by the set's order (each after the lookups it
  // calls); a lookup written inside a feature block that would come
  // before a lookup of its table defined earlier in the set becomes global
  // too, until the text's order is the set's.
  const auto sortGlobals = [&]() {
    // A copy is needed because MakeGlobal refills the list. Both containers are emptied first, or
    // the insert would fail and nothing would be added again. If lookup 3 uses lookup 7, the ids
    // 3, 5, 7 come out as 7, 3, 5.
    std::vector<TAbstractFeatureSetLookup*> byId = fGlobalLookups;
    std::stable_sort(byId.begin(), byId.end(),
                     [](const auto* a, const auto* b) { return a->Id234() < b->Id234(); });
    fGlobalLookups.clear();
    fGlobalSet.clear();
    for (TAbstractFeatureSetLookup* lookup : byId) MakeGlobal(lookup);
  };
  sortGlobals();
  const uint32_t aalt = MakeOTTag('a', 'a', 'l', 't');
  // Each repeated pass has made at least one more lookup global and none ever leaves the set, so
  // the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    // GSUB uses index 0 and GPOS index 1, as the order matters within one table. Starting at -1
    // lets a lookup with id 0 pass.
    int32_t highest[2] = {-1, -1};
    for (const TAbstractFeatureSetLookup* lookup : fGlobalLookups) {
      int32_t& top = highest[lookup->IsGPOS() ? 1 : 0];
      top = std::max(top, lookup->Id234());
    }
    std::unordered_set<const TAbstractFeatureSetLookup*> seen;
    for (const auto& usage : fFeaturesAll) {
      if (usage->Feature() == aalt) continue;
      // Mutual lookups come first, then those of each language. A lookup can occur in several of
      // these lists, and its first place is the one that counts.
      std::vector<TAbstractFeatureSetLookup*> written = usage->MutualLookups();
      for (const auto& entry : usage->UsageList())
        written.insert(written.end(), entry->fLookups.begin(), entry->fLookups.end());
      for (TAbstractFeatureSetLookup* lookup : written) {
        if (IsGlobal(lookup) || !seen.insert(lookup).second) continue;
        int32_t& top = highest[lookup->IsGPOS() ? 1 : 0];
        // With a highest global id of 4, a block lookup 6 stays and raises the mark to 6. A later
        // lookup 5 of the same table would then follow 6 in the text, so it becomes global.
        if (lookup->Id234() < top) {
          MakeGlobal(lookup);
          changed = true;
        } else {
          top = lookup->Id234();
        }
      }
    }
    // MakeGlobal has appended at the end, so the list must be sorted again before the next pass
    // takes the highest ids from it.
    if (changed) sortGlobals();
  }
}

}  // namespace vc
