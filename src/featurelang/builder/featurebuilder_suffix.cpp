// Single substitutions from glyph-name suffixes: a glyph "two.tnum" is the
// tnum form of "two". One engine serves the figure, superscript, subscript,
// titling, case, annotation, stylistic-set, alternate and swash features
// and the numerator and denominator forms of the fractions.

#include "featurelang/builder/featurebuilder.h"

#include <algorithm>

#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_data.h"
#include "model/glyphcontainer.h"
#include "runtime/types_mapping.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Shifting works because the category values used here are below 32; CollectEnginePairs checks the
// same limit before it tests a mask.
constexpr uint32_t Category(TGeneralCategory aCategory) { return 1u << static_cast<uint32_t>(aCategory); }
constexpr uint32_t kNumbers = Category(TGeneralCategory::gcDecimalNumber) |
                              Category(TGeneralCategory::gcLetterNumber) |
                              Category(TGeneralCategory::gcOtherNumber);

}  // namespace

// OpenType pads short tags with spaces to four bytes. Trimming them turns "abc " into "abc", which
// can then be compared with a glyph-name suffix.
std::string TOpenTypeFeatureBuilder::TagText(uint32_t aTag) {
  std::string text = OTTagBytes(aTag);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The index from suffix to glyphs is built on the first call and kept, so fGlyphs must be complete
// by then: later changes to it are not picked up. Entries stay in glyph order, and Last tells
// whether the suffix ends the name. For suffixes "sc" and "ss01" in that order, the glyph is
// listed under both, with Last set just for "ss01".
const std::vector<TOpenTypeFeatureBuilder::TSuffixEntry>& TOpenTypeFeatureBuilder::GlyphsWithSuffix(
    const std::string& aSuffix) {
  if (!fBySuffixBuilt) {
    fBySuffixBuilt = true;
    for (int32_t k = 0; k < static_cast<int32_t>(fGlyphs.size()); ++k) {
      const std::vector<std::string>& suffixes = fGlyphs[static_cast<size_t>(k)].Name.SuffixList();
      for (size_t i = 0; i < suffixes.size(); ++i) {
        // Once per glyph: a suffix that repeats counts where it first occurs.
        if (std::find(suffixes.begin(), suffixes.begin() + static_cast<std::ptrdiff_t>(i), suffixes[i]) !=
            suffixes.begin() + static_cast<std::ptrdiff_t>(i))
          continue;
        fBySuffix[suffixes[i]].push_back(TSuffixEntry{k, i + 1 == suffixes.size()});
      }
    }
  }
  // The result is a reference, so a miss needs an empty list that outlives the call.
  static const std::vector<TSuffixEntry> kNone;
  const auto found = fBySuffix.find(aSuffix);
  return found == fBySuffix.end() ? kNone : found->second;
}

// Appends a base to aSource and its variant to aTarget at the same position. aInSource is shared
// between calls so that a base is replaced once and the earlier call wins: if "case" has already
// paired a parenthesis, its "cap" form is passed over later. A zero aCategoryMask accepts every
// category.
void TOpenTypeFeatureBuilder::CollectEnginePairs(uint32_t aScript, const std::string& aSuffix,
                                                 uint32_t aCategoryMask, const char* aSourceTail,
                                                 TGlyphContainerList& aSource, TGlyphContainerList& aTarget,
                                                 std::unordered_set<const TGlyphContainer*>& aInSource) {
  const auto consider = [&](int32_t aIndex) {
    const TGlyphInfo& info = fGlyphs[static_cast<size_t>(aIndex)];
    TGlyphContainer* base = nullptr;
    // Just the last suffix is removed, so "a.sc.ss01" is a variant of "a.sc" and not of "a".
    if (info.Name.LastSuffixEquals(aSuffix)) {
      TComplexGlyphName baseName = info.Name;
      baseName.RemoveLastSuffix();
      base = GlyphByName(baseName.GlyphName());
    }
    // The second route serves names without a suffix: with the tail "superior", "twosuperior"
    // leads to "two". It is tried when the suffix gave no base, and not for names with several
    // ligature parts.
    if (!base && aSourceTail && info.Name.Ligatures().size() == 1) {
      TComplexGlyphName baseName = info.Name;
      if (baseName.BaseRemoveTail(aSourceTail)) base = GlyphByName(baseName.GlyphName());
    }
    if (!base) return;
    // The script is tested on the base, not on the variant, and is read from fGlyphs, so a base
    // without an index there is dropped.
    const int32_t baseIndex = IndexOf(base);
    if (baseIndex < 0 || !ScriptMatches(aScript, fGlyphs[static_cast<size_t>(baseIndex)].Script, false)) return;
    if (aCategoryMask != 0) {
      if (fGlyphs[static_cast<size_t>(baseIndex)].CodePoint < 0) return;
      // Shifting a 32-bit value by 32 or more is undefined in C++, hence the range test before the
      // mask is used.
      const auto bit = static_cast<uint32_t>(base->GeneralCategory());
      if (bit >= 32 || (aCategoryMask & (1u << bit)) == 0) return;
    }
    // The base is marked as taken after the filters, so one refused by this call's mask can still
    // be paired by a later call.
    if (!aInSource.insert(base).second) return;
    aSource.Add(base);
    aTarget.Add(info.Glyph);
  };
  if (aSourceTail) {
    // Names ending in the tail carry no suffix to index by.
    for (int32_t k = 0; k < static_cast<int32_t>(fGlyphs.size()); ++k) consider(k);
    return;
  }
  for (const TSuffixEntry& entry : GlyphsWithSuffix(aSuffix))
    if (entry.Last) consider(entry.Glyph);
}

void TOpenTypeFeatureBuilder::AddSuffixLookup(uint32_t aScript, uint32_t aTag) {
  const std::string tagText = TagText(aTag);
  const char* tail = nullptr;
  if (aTag == MakeOTTag("sinf") || aTag == MakeOTTag("subs")) tail = "inferior";
  if (aTag == MakeOTTag("sups")) tail = "superior";
  TGlyphContainerList source, target;
  std::unordered_set<const TGlyphContainer*> inSource;
  CollectEnginePairs(aScript, tagText, 0, tail, source, target, inSource);
  // The order sets the priority: "case" first, then "cap", then "lf" for numbers alone.
  if (aTag == MakeOTTag("case")) {
    CollectEnginePairs(aScript, "cap", 0, nullptr, source, target, inSource);
    CollectEnginePairs(aScript, "lf", kNumbers, nullptr, source, target, inSource);
  }
  // Without any "nalt" names the circled characters stand in. Zero is listed apart because U+24EA
  // does not adjoin the circled 1 at U+2460. The loops run up to 9 (0x39 to 0x2468), Z (0x5A to
  // 0x24CF) and z (0x7A to 0x24E9).
  if (aTag == MakeOTTag("nalt") && source.IsEmpty()) {
    const auto enclose = [&](int32_t aFrom, int32_t aTo) {
      TGlyphContainer* from = GlyphByCodePoint(aFrom);
      TGlyphContainer* to = GlyphByCodePoint(aTo);
      if (!from || !to || !inSource.insert(from).second) return;
      source.Add(from);
      target.Add(to);
    };
    enclose(0x30, 0x24EA);
    for (int32_t i = 0; i < 9; ++i) enclose(0x31 + i, 0x2460 + i);
    for (int32_t i = 0; i < 26; ++i) enclose(0x41 + i, 0x24B6 + i);
    for (int32_t i = 0; i < 26; ++i) enclose(0x61 + i, 0x24D0 + i);
  }
  if (source.IsEmpty()) return;
  // One source glyph of exactly this script is enough to name the lookup after it, such as
  // "latn_tnum"; otherwise the name starts with "common". AddSalt relies on this naming.
  bool own = false;
  for (int32_t i = 0; i < source.Count() && !own; ++i) {
    const int32_t index = IndexOf(source[i]);
    own = index >= 0 && fGlyphs[static_cast<size_t>(index)].Script == aScript;
  }
  const std::string name = (own ? TagText(aScript) : std::string("common")) + "_" + tagText;
  TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBSingle), name);
  AddSingleRules(*lookup->AddSubTable(), source, target);
  lookup->SortItems();
  FeatureSet->AddLookupToFeature(aScript, aTag, lookup, false);
}

void TOpenTypeFeatureBuilder::AddGenericSubst(uint32_t aTag) {
  for (const uint32_t script : OwnScripts()) AddSuffixLookup(script, aTag);
}

// Tries ss00 to ss99. Numbers the font has no glyphs for cost little, since AddSuffixLookup
// returns before it creates a lookup.
void TOpenTypeFeatureBuilder::AddStylisticSets() {
  for (int32_t n = 0; n <= 99; ++n) {
    uint32_t tag = 0;
    if (TryStrToTag(SafeFormat("ss%.2d", {n}), tag)) AddGenericSubst(tag);
  }
}

// Reuses the Latin ss01 lookup for salt, so that lookup must exist before this runs. It is found
// by name, and an ss01 whose sources are all outside Latin is called "common_ss01" and does not
// count here.
void TOpenTypeFeatureBuilder::AddSalt() {
  if (TAbstractFeatureSetLookup* ss01 = FeatureSet->Lookups().FindByName("latn_ss01"))
    Register(MakeOTTag("latn"), "salt", ss01);
  AddGenericSubst(MakeOTTag("salt"));
}

void TOpenTypeFeatureBuilder::AddSwash() {
  uint32_t tag = 0;
  if (TryStrToTag("swsh", tag)) AddGenericSubst(tag);
}

}  // namespace vc
