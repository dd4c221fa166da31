// The consistency checks after a whole-set parse.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "featurelang/framework/otlf_parser_base.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

// Lookup names that start with this are printed without it and are replaced at the end of
// CheckLookups. StripTempPrefix writes out its length, 12, so the two must change together.
constexpr const char* kTempPrefix = "___TMP_PRSR_";

// "ssNN"/"cvNN" with NN in aFirst..aLast: NN; else 0.
int NumberedTag(const std::string& aTag, const char* aPrefix, int aFirst, int aLast) {
  if (aTag.size() != 4 || aTag.compare(0, 2, aPrefix) != 0) return 0;
  if (!std::isdigit(static_cast<unsigned char>(aTag[2])) || !std::isdigit(static_cast<unsigned char>(aTag[3])))
    return 0;
  // "ss07" gives 0 * 10 + 7 = 7. "ss00" and, with the range 1..20, "ss21" both end as 0, so the
  // caller treats them like tags without a number.
  const int n = (aTag[2] - '0') * 10 + (aTag[3] - '0');
  return n >= aFirst && n <= aLast ? n : 0;
}

std::string DisplayName(const TGlyphClass* aClass) { return aClass ? aClass->DisplayName() : std::string(); }

bool EmptyClass(const TGlyphClass* aClass) { return !aClass || aClass->Glyphs().Count() == 0; }

}  // namespace

std::string TAbstractOTLFParser<void>::StripTempPrefix(const std::string& aName) {
  return aName.rfind(kTempPrefix, 0) == 0 ? aName.substr(12) : aName;
}

void TAbstractOTLFParser<void>::ReportUnreferenced(const TAbstractToken* aToken, const std::string& aFormat,
                                                   const std::string& aName) {
  if (fOptions.Contains(TOTLFCompilerOption::loUnreferencedItemIsWarning)) fErrors->RaiseWarning(aToken, aFormat, {aName});
  else fErrors->RaiseHint(aToken, aFormat, {aName});
}

// The two tests are independent: a missing declaration is an error placed at the reference, a
// missing reference only a hint or warning placed at the declaration. aName is printed as given,
// so a caller can pass a shortened name.
void TAbstractOTLFParser<void>::CheckDeclaredAndReferenced(const TObjectExData& aObject, const std::string& aKind,
                                                           const std::string& aName) {
  const TCompilerDataBase& data = GetCompilerData(&aObject);
  if (!data.BaseDeclToken()) fErrors->RaiseSyntaxError(data.BaseRefToken(), "Undeclared " + aKind + " \"%s\"", {aName});
  if (!data.BaseRefToken()) ReportUnreferenced(data.BaseDeclToken(), "Unreferenced " + aKind + " \"%s\"", aName);
}

// Scripts ---------------------------------------------------------------------

void TAbstractOTLFParser<void>::CheckScripts() {
  for (TOpenTypeFeatureScript* script : fFeatureSet->Scripts()) CheckScript(*script);
}

void TAbstractOTLFParser<void>::CheckScript(TOpenTypeFeatureScript& aScript) {
  if (aScript.DefaultLanguage()) CheckLanguage(*aScript.DefaultLanguage());
  for (TOpenTypeFeatureLanguage* language : aScript.Languages()) CheckLanguage(*language);
}

// Warns once for each tag that two or more features of the language share. Features kern1 and
// kern2 with the tag "kern" and one "liga" feature give the tags kern and liga, then a single
// warning that lists "kern1, kern2".
void TAbstractOTLFParser<void>::CheckLanguage(TOpenTypeFeatureLanguage& aLanguage) {
  const TCompilerDataBase& data = GetCompilerData(&aLanguage);
  if (!data.BaseDeclToken()) return;
  std::vector<TOpenTypeFeatureTagRec> tags;
  for (const TOpenTypeFeature* feature : aLanguage.Features()) {
    const TOpenTypeFeatureTagRec tag = feature->Tag();
    if (std::none_of(tags.begin(), tags.end(), [&](TOpenTypeFeatureTagRec t) { return t.Signature == tag.Signature; }))
      tags.push_back(tag);
  }
  for (TOpenTypeFeatureTagRec tag : tags) {
    TOpenTypeFeatureReferenceList same(fFeatureSet);
    same.AddFeaturesByTagByRef(aLanguage.Features(), tag);
    if (same.Count() < 2) continue;
    std::string names;
    for (const TOpenTypeFeature* feature : same) names += (names.empty() ? "" : ", ") + feature->Name();
    fErrors->RaiseWarning(data.BaseDeclToken(), "Feature with same feature tag \"%s\" found (%s)",
                          {FeatureTagToString(tag), names});
  }
}

// Features and their parameters -------------------------------------------------

void TAbstractOTLFParser<void>::CheckFeatures() {
  for (const TOpenTypeFeature* feature : fFeatureSet->Features())
    CheckDeclaredAndReferenced(*feature, "feature", feature->Name());
}

// Checks each FeatureParam for declaration and use, then looks at the features that have one: the
// feature's tag decides which kind of parameter is required, and the parameter's data is copied
// into the matching block of the feature set. A tag that is neither a numbered ss or cv tag in
// range nor "size" is passed over.
void TAbstractOTLFParser<void>::CheckFeatureParams() {
  for (const TFeatureParam* param : fFeatureParamList) CheckDeclaredAndReferenced(*param, "FeatureParam", param->Name());
  TFeatureParams& blocks = fFeatureSet->FeatureParams();
  for (const TOpenTypeFeature* feature : fFeatureSet->Features()) {
    const auto it = fFeatureFeatureParamDictionary.find(feature);
    if (it == fFeatureFeatureParamDictionary.end() || !it->second) continue;
    const TFeatureParam& param = *it->second;
    const std::string tag = FeatureTagToString(feature->Tag());
    TFeatureParamType required = TFeatureParamType::fptUnknown;
    int n = 0;
    if ((n = NumberedTag(tag, "ss", 1, 20)) != 0) required = TFeatureParamType::fptsset;
    else if ((n = NumberedTag(tag, "cv", 1, 99)) != 0) required = TFeatureParamType::fptcvar;
    else if (tag == "size") required = TFeatureParamType::fptsize;
    else continue;
    if (param.FeatureParamType() != required)
      fErrors->RaiseSyntaxError(GetCompilerData(&param).BaseRefToken(), "FeatureParam mismatch \"%s\" for feature \"%s\"",
                                {param.Name(), feature->Name()});
    // AddSet takes the number from the tag, while the character variant items are indexed from
    // zero: "ss07" is added as set 7, "cv07" goes to item 6. A parameter without data of the
    // required kind copies nothing.
    if (required == TFeatureParamType::fptsset && param.StylisticSet())
      blocks.StylisticSets().AddSet(n, *param.StylisticSet());
    else if (required == TFeatureParamType::fptcvar && param.CharacterVariant())
      blocks.CharacterVariants().Items(n - 1).Assign(*param.CharacterVariant());
    else if (required == TFeatureParamType::fptsize && param.OpticalSize())
      blocks.OpticalSize().Assign(*param.OpticalSize());
  }
}

// Lookups -----------------------------------------------------------------------

void TAbstractOTLFParser<void>::CheckLookups() {
  // The order of the steps matters: pair lookups settle their save formats first, the messages
  // that print lookup names follow, and the temporary names are dropped last because those
  // messages still derive the printed name from them.
  TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  for (TAbstractFeatureSetLookup* lookup : lookups)
    if (auto* pairs = dynamic_cast<TGPOSPairLookup*>(lookup)) CheckPairLookup(*pairs);
  for (TAbstractFeatureSetLookup* lookup : lookups) {
    if (lookup->GetLookupKind() != lkGSUBReverseChainingContext) continue;
    for (const TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
      const auto* reverse = dynamic_cast<const TGSUBRevChainingContextLookupSub*>(sub);
      if (!reverse) continue;
      for (const TContextSubstTable* call : reverse->Rule().SubstTables()) {
        const TAbstractFeatureSetLookup* called = call->Table();
        if (called && called->GetLookupKind() != lkGSUBSingle)
          fErrors->RaiseSyntaxError(
              GetCompilerData(lookup).BaseDeclToken(),
              "Reverse Chaining Context may only reference GSUB Single Substitution tables, but also refs %s",
              {called->Name()});
      }
    }
  }
  CheckAbort();
  for (const TAbstractFeatureSetLookup* lookup : lookups)
    CheckDeclaredAndReferenced(*lookup, "lookup", StripTempPrefix(lookup->Name()));

  // Identical lookups: Matches only within a group of equal content keys;
  // the hints come in the order of the pairs (i, j), i < j.
  const int32_t n = lookups.Count();
  // The groups only narrow the search. Two lookups that share a key by chance cost one extra
  // Matches call, but lookups with different keys are never compared, so whatever goes into the
  // key must be equal for lookups that Matches accepts.
  std::unordered_map<uint64_t, std::vector<int32_t>> groups;
  std::vector<uint64_t> keyOf(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const TAbstractFeatureSetLookup* l = lookups[i];
    // The kind is shifted above the low 32 bits to keep it apart from small flag values.
    // Multiplying before each xor makes the key depend on subtable order: item counts 2, 3 and 3,
    // 2 are mixed differently.
    uint64_t key = std::hash<uint64_t>{}((uint64_t{l->GetLookupKind()} << 32) ^ l->Flags());
    key = key * 1000003u ^ static_cast<uint64_t>(l->SubTables().Count());
    for (const TAbstractFeatureSetLookupSub* sub : l->SubTables())
      key = key * 1000003u ^ static_cast<uint64_t>(static_cast<uint32_t>(sub->GetFullItemCount()));
    keyOf[static_cast<size_t>(i)] = key;
    groups[key].push_back(i);
  }
  for (int32_t i = 0; i < n; ++i) {
    // Indexes were pushed in rising order, and j <= i drops the lookup itself and pairs already
    // seen: a group of 0, 2 and 5 is compared as (0,2), (0,5), (2,5).
    for (int32_t j : groups[keyOf[static_cast<size_t>(i)]]) {
      if (j <= i || !lookups[i]->Matches(*lookups[j])) continue;
      fErrors->RaiseHint(GetCompilerData(lookups[j]).BaseDeclToken(), "Identical lookups found \"%s\" and \"%s\"",
                         {StripTempPrefix(lookups[i]->Name()), StripTempPrefix(lookups[j]->Name())});
    }
  }
  CheckAbort();
  // All temporary names are cleared before the first unique name is made. The second loop also
  // names lookups that had no name to begin with.
  for (TAbstractFeatureSetLookup* lookup : lookups)
    if (lookup->Name().rfind(kTempPrefix, 0) == 0) lookup->SetName("");
  for (TAbstractFeatureSetLookup* lookup : lookups)
    if (lookup->Name().empty()) lookups.ForceUniqueName(lookup, true);
}

void TAbstractOTLFParser<void>::CheckPairLookup(TGPOSPairLookup& aLookup) {
  CheckAbort();
  std::vector<TGPOSPairLookupSub*> subs;
  for (TAbstractFeatureSetLookupSub* sub : aLookup.SubTables())
    if (auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub)) {
      pairs->DetermineFormat();
      subs.push_back(pairs);
    } else {
      // A null entry holds the place of a subtable of another type, so an index into subs is also
      // an index into SubTables, which FindCoveringPair relies on.
      subs.push_back(nullptr);
    }
  // Empty glyph pairs that no later pair covers.
  for (int32_t i = 0; i < static_cast<int32_t>(subs.size()); ++i) {
    TGPOSPairLookupSub* sub = subs[static_cast<size_t>(i)];
    if (!sub || sub->SaveFormat() != TPairLookupSaveFormat::plsfSingle) continue;
    for (int32_t j = 0; j < sub->Items().Count(); ++j) {
      const TGPOSPair* pair = sub->Items()[j];
      if (!pair->AllEmpty()) continue;
      // hollow is tested first because the call reads glyph 0 of both classes, which exists only
      // when neither class is null or empty. An empty pair A, V at position 3 of subtable 0 gives
      // no warning if a pair in subtable 1 covers A and V, since it then acts as an exception to
      // that pair.
      const bool hollow = EmptyClass(pair->ClassFirst()) || EmptyClass(pair->ClassSecond());
      if (hollow || !FindCoveringPair(aLookup, i, j, pair->ClassFirst()->Glyphs()[0], pair->ClassSecond()->Glyphs()[0]))
        fErrors->RaiseWarning(GetCompilerData(pair).BaseDeclToken(), "Empty pair \"%s\", \"%s\"",
                              {DisplayName(pair->ClassFirst()), DisplayName(pair->ClassSecond())});
    }
  }
  // Pairs that the first classes of an earlier class subtable shadow. The
  // marks are a local glyph set; the glyphs themselves are not touched.
  std::vector<const TGPOSPair*> flagged;
  std::vector<char> isFlagged;  // by pair position over all subtables
  // Running totals give every pair a position of its own: subtables with 3 pairs, a null entry and
  // 4 pairs give 0, 3, 3, 7, so pair 2 of the last one has position 5.
  std::vector<int32_t> firstIndex(subs.size() + 1, 0);
  for (size_t s = 0; s < subs.size(); ++s)
    firstIndex[s + 1] = firstIndex[s] + (subs[s] ? subs[s]->Items().Count() : 0);
  isFlagged.assign(static_cast<size_t>(firstIndex.back()), 0);
  std::vector<char> collected;
  auto mark = [&](const TGlyphContainer* g) {
    const int32_t index = g ? g->GlyphIndex() : -1;
    if (index < 0) return;
    if (static_cast<size_t>(index) >= collected.size()) collected.resize(static_cast<size_t>(index) + 1, 0);
    collected[static_cast<size_t>(index)] = 1;
  };
  auto marked = [&](const TGlyphContainer* g) {
    const int32_t index = g ? g->GlyphIndex() : -1;
    return index >= 0 && static_cast<size_t>(index) < collected.size() && collected[static_cast<size_t>(index)];
  };
  // In OpenType a class subtable ends the lookup as soon as it covers the first glyph, whatever
  // the second glyph is, so later subtables of either format no longer see that first glyph.
  for (size_t i = 0; i < subs.size(); ++i) {
    if (!subs[i] || subs[i]->SaveFormat() != TPairLookupSaveFormat::plsfClasses) continue;
    collected.assign(collected.size(), 0);
    for (const TGPOSPair* pair : subs[i]->Items())
      if (pair->ClassFirst())
        for (int32_t g = 0; g < pair->ClassFirst()->Glyphs().Count(); ++g) mark(pair->ClassFirst()->Glyphs()[g]);
    for (size_t k = i + 1; k < subs.size(); ++k) {
      if (!subs[k]) continue;
      for (int32_t p = 0; p < subs[k]->Items().Count(); ++p) {
        const TGPOSPair* pair = subs[k]->Items()[p];
        char& seen = isFlagged[static_cast<size_t>(firstIndex[k] + p)];
        // A pair already found behind another class subtable is not examined again, so it is
        // reported once; a single marked glyph is enough.
        if (seen || !pair->ClassFirst()) continue;
        for (int32_t g = 0; g < pair->ClassFirst()->Glyphs().Count(); ++g)
          if (marked(pair->ClassFirst()->Glyphs()[g])) {
            seen = 1;
            flagged.push_back(pair);
            break;
          }
      }
    }
  }
  for (const TGPOSPair* pair : flagged) {
    CheckAbort();
    fErrors->RaiseWarning(GetCompilerData(pair).BaseDeclToken(), "One or more glyphs unreachable in pair \"%s\", \"%s\"",
                          {DisplayName(pair->ClassFirst()), DisplayName(pair->ClassSecond())});
  }
}

// Returns the first pair after the given one whose classes hold both glyphs, or null if there is
// none. In the starting subtable the search begins just behind the pair itself, in later ones at
// position 0.
TGPOSPair* TAbstractOTLFParser<void>::FindCoveringPair(TGPOSPairLookup& aLookup, int32_t aSubTableIndex,
                                                       int32_t aPairIndex, const TGlyphContainer* aFirstGlyph,
                                                       const TGlyphContainer* aSecondGlyph) const {
  for (int32_t s = aSubTableIndex; s < aLookup.SubTables().Count(); ++s) {
    auto* sub = dynamic_cast<TGPOSPairLookupSub*>(aLookup.SubTables()[s]);
    if (!sub) continue;
    for (int32_t p = s == aSubTableIndex ? aPairIndex + 1 : 0; p < sub->Items().Count(); ++p) {
      TGPOSPair* pair = sub->Items()[p];
      if (pair->ClassFirst() && pair->ClassSecond() && pair->ClassFirst()->Glyphs().Contains(aFirstGlyph) &&
          pair->ClassSecond()->Glyphs().Contains(aSecondGlyph))
        return pair;
    }
  }
  return nullptr;
}

// Glyph classes -------------------------------------------------------------------

void TAbstractOTLFParser<void>::CheckGlyphClasses() {
  // The counts are reset before the lookups are counted, or older references could keep an unused
  // class from being noticed. A class with a count of 0 is still not reported when it has a
  // reference token, that is, when the source mentions it.
  fFeatureSet->ClearReferences();
  fFeatureSet->Lookups().ReferenceClasses(true);
  for (const TGlyphClass* glyphClass : fFeatureSet->GlyphClasses()) {
    if (glyphClass->IsSingleClass() || glyphClass->RefCount() != 0) continue;
    const TCompilerDataBase& data = GetCompilerData(glyphClass);
    if (!data.BaseRefToken()) ReportUnreferenced(data.BaseDeclToken(), "Unreferenced class \"%s\"", glyphClass->Name());
  }
}

}  // namespace vc
