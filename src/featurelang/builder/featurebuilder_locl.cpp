// Localized forms, registered per language system: the fixed Catalan,
// Dutch, Romanian and Turkish forms, and the forms named by "locl"
// suffixes ("a.loclNLD" is the Dutch form of a).

#include "featurelang/builder/featurebuilder.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "fontdata/opentype_script_tags.h"
#include "layout/lookups/otlf_context.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

// Builds locl lookups and attaches them to language systems, creating a system where the font has
// none. AddLoclCommon works from fixed tables and AddLoclCustom from glyph names. Both end in
// RegisterLocl, which relies on ForceLanguageSystem for the language and keeps the lookups in a
// locl feature there. ShareLocl then lets related languages use the same feature object.
const uint32_t kLatn = MakeOTTag("latn");
const uint32_t kLocl = MakeOTTag("locl");
// Languages that receive the Turkish forms too. OpenType tags have four characters, hence the
// trailing space.
const char* const kTurkic[] = {"AZE ", "CRT ", "KAZ ", "TAT "};

}  // namespace

// A system that already exists is returned untouched. A new one starts with the default language's
// features, because in OpenType a language system replaces the default instead of adding to it:
// without the copy, text in that language would lose kerning, ligatures and the rest. The feature
// objects are shared, not duplicated, so a later change to one shows in both systems.
TOpenTypeFeatureLanguage* TOpenTypeFeatureBuilder::ForceLanguageSystem(uint32_t aScript, uint32_t aLanguage) {
  TOpenTypeFeatureScript* script = FeatureSet->Scripts().FindByTag(aScript);
  if (!script) script = FeatureSet->AddScript(aScript);
  if (TOpenTypeFeatureLanguage* language = script->Languages().FindByTag(aLanguage)) return language;
  TOpenTypeFeatureLanguage* language = script->ForceLanguage(aLanguage);
  if (const TOpenTypeFeatureLanguage* defaults = script->DefaultLanguage())
    for (TOpenTypeFeature* feature : defaults->Features()) language->Features().Add(feature);
  return language;
}

TOpenTypeFeature* TOpenTypeFeatureBuilder::RegisterLocl(uint32_t aScript, uint32_t aLanguage,
                                                        TAbstractFeatureSetLookup* aLookup) {
  TOpenTypeFeatureLanguage* language = ForceLanguageSystem(aScript, aLanguage);
  TOpenTypeFeature* feature = language->Features().FindByTag(kLocl);
  if (!feature) {
    feature = FeatureSet->AddFeature(kLocl, false);
    // Languages can have separate locl features under the same tag, so the name has to tell them
    // apart.
    FeatureSet->Features().ForceUniqueName(feature);
    language->Features().Add(feature);
  }
  feature->Lookups().AddUnique(aLookup);
  return feature;
}

// A language without a locl feature gets aFeature itself, so lookups added to that feature later
// reach it too. One that has its own keeps it and receives just this lookup.
void TOpenTypeFeatureBuilder::ShareLocl(uint32_t aScript, uint32_t aLanguage, TOpenTypeFeature* aFeature,
                                        TAbstractFeatureSetLookup* aLookup) {
  TOpenTypeFeatureLanguage* language = ForceLanguageSystem(aScript, aLanguage);
  if (TOpenTypeFeature* own = language->Features().FindByTag(kLocl))
    own->Lookups().AddUnique(aLookup);
  else
    language->Features().Add(aFeature);
}

void TOpenTypeFeatureBuilder::AddLoclCommon() {
  TGlyphContainerList done;
  TGlyphClassList& classes = FeatureSet->GlyphClasses();
  if (TGlyphContainer* middleDot = GlyphByCodePoint(0xB7)) {
    // Joins l and the middle dot into one glyph. It stays unregistered, because the change is
    // wanted only between two l's, which the context rules below check.
    TAbstractFeatureSetLookup* ref =
        CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBLigature), "latn_locl_CAT_cmn_ref");
    TAbstractFeatureSetLookupSub& refSub = *ref->AddSubTable();
    AddSequenceRule(refSub, done, true, GlyphByCodePoint(0x13F), {0x4C, 0xB7});
    AddSequenceRule(refSub, done, true, GlyphByCodePoint(0x140), {0x6C, 0xB7});
    if (refSub.ItemCount() == 0) {
      fItemIndexes.clear();
      FeatureSet->DeleteLookup(ref);
    } else {
      ref->SortItems();
      std::vector<TContextRuleSpec> rules;
      for (const int32_t letter : {0x4C, 0x6C})
        if (TGlyphContainer* glyph = GlyphByCodePoint(letter)) {
          TGlyphClass* cls = classes.ForceByGlyph(glyph);
          // The same class serves as first input and as lookahead, so both letters must have the
          // same case. In l·l the first two glyphs become U+0140 and the second l remains.
          rules.push_back({"latn_locl_CAT_cmn", {}, {cls, classes.ForceByGlyph(middleDot)}, {cls}, ref});
        }
      // The null feature keeps AddContextLookup from registering the lookup for the script as a
      // whole: it belongs to Catalan alone.
      RegisterLocl(kLatn, MakeOTTag("CAT "), AddContextLookup("latn_locl_CAT_cmn", rules, kLatn, nullptr));
    }
  }

  // One row makes one lookup. The Dutch sequences run from longest to shortest, with accents typed
  // as combining marks or as part of the letter. The Romanian row swaps the cedilla letters for
  // those with a comma below, U+015E for U+0218 for instance.
  const struct TTable {
    const char* Name;
    TLookupKind Kind;
    const char* Language;
    std::vector<const char*> Shared;
    struct TRule {
      int32_t Output;       // a code point, or
      const char* Named;    // the glyph's name
      std::vector<int32_t> Input;
    };
    std::vector<TRule> Rules;
  } tables[] = {
      {"latn_locl_NLD_cmn",
       lkGSUBLigature,
       "NLD ",
       {},
       {{0, "Iacute_J_acutecomb", {0x49, 0x301, 0x4A, 0x301}},
        {0, "iacute_j_acutecomb", {0x69, 0x301, 0x6A, 0x301}},
        {0, "Iacute_J_acutecomb", {0xCD, 0x4A, 0x301}},
        {0, "iacute_j_acutecomb", {0xED, 0x6A, 0x301}},
        {0, "Iacute_J_acutecomb", {0xCD, 0x4A}},
        {0, "iacute_j_acutecomb", {0xED, 0x6A}},
        {0x132, nullptr, {0x49, 0x4A}},
        {0x133, nullptr, {0x69, 0x6A}}}},
      {"latn_locl_ROM_cmn",
       lkGSUBSingle,
       "ROM ",
       {"MOL "},
       {{0x218, nullptr, {0x15E}}, {0x219, nullptr, {0x15F}}, {0x21A, nullptr, {0x162}}, {0x21B, nullptr, {0x163}}}},
      {"latn_locl_TRK_cmn", lkGSUBSingle, "TRK ", {std::begin(kTurkic), std::end(kTurkic)}, {{0, "i.dotaccent", {0x69}}}},
  };
  for (const TTable& table : tables) {
    TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(table.Kind), table.Name);
    TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
    for (const TTable::TRule& rule : table.Rules)
      AddSequenceRule(sub, done, true, rule.Named ? GlyphByName(rule.Named) : GlyphByCodePoint(rule.Output),
                      rule.Input);
    // A row for which the font has no glyphs must not leave traces, so this comes before
    // RegisterLocl, which would create the language system.
    if (sub.ItemCount() == 0) {
      fItemIndexes.clear();
      FeatureSet->DeleteLookup(lookup);
      continue;
    }
    lookup->SortItems();
    TOpenTypeFeature* feature = RegisterLocl(kLatn, MakeOTTag(table.Language), lookup);
    for (const char* shared : table.Shared) ShareLocl(kLatn, MakeOTTag(shared), feature, lookup);
  }
}

// Groups the glyphs by language first, so that each language gets one lookup with all its rules.
// The sorted map makes the order of the lookups independent of the order of the glyphs.
void TOpenTypeFeatureBuilder::AddLoclCustom() {
  // The languages of every glyph's last suffix, sorted.
  std::map<std::string, std::vector<int32_t>> byLanguage;
  for (int32_t k = 0; k < static_cast<int32_t>(fGlyphs.size()); ++k) {
    const std::string last = fGlyphs[static_cast<size_t>(k)].Name.LastSuffix();
    if (last.rfind("locl", 0) != 0) continue;
    const std::vector<std::string> languages = TLoclSuffix(last).Languages();
    for (size_t i = 0; i < languages.size(); ++i)
      if (std::find(languages.begin(), languages.begin() + static_cast<std::ptrdiff_t>(i), languages[i]) ==
          languages.begin() + static_cast<std::ptrdiff_t>(i))
        byLanguage[languages[i]].push_back(k);
  }
  for (const auto& [text, glyphs] : byLanguage) {
    uint32_t language = 0;
    // Text that can't be read as a language tag is passed over along with its glyphs.
    if (!TryStrToTag(text, language)) continue;
    struct TRule {
      std::vector<TGlyphContainer*> Input;
      TGlyphContainer* Output;
    };
    std::vector<TRule> rules;
    bool ligature = false;
    for (const int32_t k : glyphs) {
      TComplexGlyphName name = ParsedName(k);
      name.RemoveLastSuffix();
      std::vector<TGlyphContainer*> input = PartsInput(name);
      if (input.empty()) continue;
      // One input of several glyphs is enough to make the whole lookup a ligature lookup, since a
      // single substitution can't hold it. Rules with one input glyph then go in there as well.
      ligature = ligature || input.size() > 1;
      rules.push_back(TRule{std::move(input), fGlyphs[static_cast<size_t>(k)].Glyph});
    }
    if (rules.empty()) continue;
    uint32_t script = GetScriptTagForLanguage(language);
    if (IsSpecialTagValue(script)) {
      // The script most input glyphs have, the first found on a tie.
      std::vector<std::pair<uint32_t, int32_t>> counts;
      for (const TRule& rule : rules)
        for (TGlyphContainer* glyph : rule.Input) {
          const uint32_t value = GlyphScript(IndexOf(glyph));
          auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& aEntry) { return aEntry.first == value; });
          if (found == counts.end())
            counts.emplace_back(value, 1);
          else
            ++found->second;
        }
      std::pair<uint32_t, int32_t> best{cScriptValueNone, 0};
      for (const auto& entry : counts)
        if (entry.second > best.second) best = entry;
      script = IsSpecialTagValue(best.first) || !IsKnownScriptTag(best.first) ? MakeOTTag("DFLT") : best.first;
    }
    TAbstractFeatureSetLookup* lookup =
        CreateLookup(FeatureSet->LookupClassOfKind(ligature ? lkGSUBLigature : lkGSUBSingle),
                     OTTagBytes(script) + "_locl_" + TagText(language));
    TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
    for (const TRule& rule : rules) AppendRule(sub, rule.Input, rule.Output);
    lookup->SortItems();
    RegisterLocl(script, language, lookup);
    // The other Turkic languages get the same lookup through RegisterLocl, each in its own locl
    // feature unless it already has one to add to.
    if (language == MakeOTTag("TRK "))
      for (const char* other : kTurkic) RegisterLocl(script, MakeOTTag(other), lookup);
  }
}

}  // namespace vc
