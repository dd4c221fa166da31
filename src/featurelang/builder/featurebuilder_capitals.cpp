// Small and petite capitals from names suffixed "sc", "smcp", "c2sc", "pc",
// "pcap" or "c2pc", and capital spacing: every capital widened by a share
// of its advance or of the em, half on each side.

#include "featurelang/builder/featurebuilder.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_names.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Both features are registered under this script, even though the capitals may also be Greek,
// Cyrillic or of another script listed below.
const uint32_t kLatn = MakeOTTag("latn");

// Gives null for a negative code point or when the name table is not loaded, so callers can pass
// the code point of an unencoded glyph unchecked.
const TUnicodeMapping* EntryOf(int32_t aCodePoint) {
  return aCodePoint >= 0 && UnicodeNames ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

// An uppercase letter without a decomposition of another kind than
// canonical or compatibility.
bool IsPlainLetter(const TUnicodeMapping* aEntry, TGeneralCategory aCategory) {
  // The category is the caller's choice, so the same test also serves lowercase letters.
  if (!aEntry || aEntry->GeneralCategory != aCategory) return false;
  // U+00C0 passes with its canonical decomposition, while the fullwidth U+FF21 and the
  // mathematical U+1D400 are uppercase letters too but fail on their wide and font types.
  const TDecompositionType type = aEntry->DecompositionType;
  return type == TDecompositionType::dtNone || type == TDecompositionType::dtCanonical ||
         type == TDecompositionType::dtCompatibility;
}

// Common and inherited glyphs count as well, as they belong to no single script; whether such a
// glyph is a capital is left to its Unicode category.
bool IsCapitalScript(uint32_t aScript) {
  if (aScript == cScriptValueCommon || aScript == cScriptValueInherited) return true;
  for (const char* tag : {"latn", "grek", "cyrl", "armn", "geor", "ogam", "runr"})
    if (aScript == MakeOTTag(tag)) return true;
  return false;
}

}  // namespace

// Pairs each source glyph with its small form in two parallel lists, then turns the lists into
// single substitutions. A tag that is not in the table changes nothing. Each feature also accepts
// the suffix of its counterpart, so one set of drawn glyphs can serve both.
void TOpenTypeFeatureBuilder::AddCapitals(uint32_t aTag) {
  const struct {
    const char* Tag;
    const char* Suffixes[3];
    bool FromCapitals;
  } settings[] = {
      {"c2sc", {"c2sc", "smcp", "sc"}, true},
      {"smcp", {"smcp", "c2sc", "sc"}, false},
      {"c2pc", {"c2pc", "pcap", "pc"}, true},
      {"pcap", {"pcap", "c2pc", "pc"}, false},
  };
  const auto* setting = std::find_if(std::begin(settings), std::end(settings),
                                     [&](const auto& aSetting) { return MakeOTTag(aSetting.Tag) == aTag; });
  if (setting == std::end(settings)) return;
  // The glyphs whose last suffix is one of the three, in glyph order.
  std::vector<int32_t> suffixed;
  for (const char* suffix : setting->Suffixes)
    for (const TSuffixEntry& entry : GlyphsWithSuffix(suffix))
      if (entry.Last) suffixed.push_back(entry.Glyph);
  // Glyph order decides conflicts, since the first target for a source wins: with a.sc at index 40
  // and a.smcp at 50, a goes to a.sc whatever the order of the suffixes in the table.
  std::sort(suffixed.begin(), suffixed.end());
  suffixed.erase(std::unique(suffixed.begin(), suffixed.end()), suffixed.end());

  TGlyphContainerList source, target;
  std::unordered_set<const TGlyphContainer*> inSource;
  // u (named by aName without its last suffix) for aGlyph, when the glyph
  // named without any suffix is encoded and not of the category excluded.
  const auto consider = [&](const TComplexGlyphName& aName, TGlyphContainer* aGlyph, TGeneralCategory aExcluded) {
    TComplexGlyphName baseName = aName;
    baseName.RemoveLastSuffix();
    TGlyphContainer* base = GlyphByName(baseName.GlyphName());
    // A source may be replaced by one glyph only, so later candidates for the same base are
    // ignored.
    if (!base || inSource.count(base)) return;
    // The category comes from the name without any suffix, because a base such as a.alt may itself
    // be unencoded. For a.alt.smcp the source is a.alt and the letter tested is a.
    TGlyphContainer* bare = GlyphByName(aName.GlyphNameWithoutSuffix());
    const TUnicodeMapping* entry = bare ? EntryOf(GlyphCodePoint(IndexOf(bare))) : nullptr;
    if (!entry || entry->GeneralCategory == aExcluded) return;
    inSource.insert(base);
    source.Add(base);
    target.Add(aGlyph);
  };
  // Only the opposite case is shut out, so digits and punctuation with small forms take part in
  // both features.
  const TGeneralCategory excluded =
      setting->FromCapitals ? TGeneralCategory::gcLowercaseLetter : TGeneralCategory::gcUppercaseLetter;
  if (setting->FromCapitals)
    for (const int32_t k : suffixed) {
      // A small form named after the lowercase letter also serves its capital: a.smcp is read as
      // A.smcp, which gives A as the source. This pass runs first, so these pairs win over those
      // from the names as written.
      TComplexGlyphName upper = ParsedName(k);
      if (upper.ToUpperCase()) consider(upper, fGlyphs[static_cast<size_t>(k)].Glyph, excluded);
    }
  // Takes the names as they stand. When starting from capitals this finds A.c2sc for A, while
  // a.smcp is rejected because a is lowercase.
  for (const int32_t k : suffixed) consider(ParsedName(k), fGlyphs[static_cast<size_t>(k)].Glyph, excluded);
  // The count is fixed before the loop, so the glyphs appended here are not visited themselves.
  if (!setting->FromCapitals) {
    // Dotless i and final sigma share the form of i and sigma.
    const int32_t count = source.Count();
    for (int32_t i = 0; i < count; ++i) {
      TComplexGlyphName name(source[i]->Name());
      const std::string bare = name.GlyphNameWithoutSuffix();
      if (bare != "i" && bare != "sigma-grek") continue;
      name.SetBase(bare == "i" ? "idotless" : "finalsigma");
      TGlyphContainer* other = GlyphByName(name.GlyphName());
      // The insert both tests and reserves the glyph, so one that has a small form of its own
      // keeps it.
      if (!other || !inSource.insert(other).second) continue;
      source.Add(other);
      target.Add(target[i]);
    }
  }
  // Returning before the lookup is created leaves no empty feature behind.
  if (source.IsEmpty()) return;
  TAbstractFeatureSetLookup* lookup =
      CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBSingle), std::string("latn_") + setting->Tag);
  TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
  FeatureSet->AddLookupToFeature(kLatn, aTag, lookup, false);
  AddSingleRules(sub, source, target);
  lookup->SortItems();
}

// Works out every value first, checks the largest, and only then creates the lookup, so a failure
// leaves the feature set untouched. Kind 0 takes a share of each glyph's own advance; any other
// kind gives all capitals the same share of the em.
void TOpenTypeFeatureBuilder::AddCapitalSpacing(int32_t aCPSPKind, double aCPSPFactor) {
  // Half of the total spacing, for one side of the glyph. A width of 600 with factor 0.05 gives
  // 15; exact halves go to the even number in the default rounding mode, so 2.5 becomes 2.
  const auto spacing = [&](double aWidth) { return static_cast<int64_t>(std::nearbyint(aWidth * 0.5 * aCPSPFactor)); };
  struct TCapital {
    TGlyphContainer* Glyph;
    int64_t Value;
  };
  std::vector<TCapital> capitals;
  const int64_t perEm = spacing(fFontContainer.GlobalMetrics().fUnitsPerEm);
  const auto isCapital = [&](const TGlyphInfo& aInfo) {
    // For these scripts the glyph's own code point settles the matter; the name tests below are
    // reached only by glyphs of other scripts.
    if (IsCapitalScript(aInfo.Script))
      return IsPlainLetter(EntryOf(aInfo.CodePoint), TGeneralCategory::gcUppercaseLetter);
    if (aInfo.Name.LastSuffixEquals("case")) {
      const int32_t base = IndexOf(GlyphByName(aInfo.Name.GlyphNameWithoutLastSuffix()));
      return base >= 0 && IsCapitalScript(GlyphScript(base)) &&
             IsPlainLetter(EntryOf(GlyphCodePoint(base)), TGeneralCategory::gcLowercaseLetter);
    }
    const auto parts = static_cast<int32_t>(aInfo.Name.Ligatures().size());
    // Without the check for zero parts the loop would run no times and a name without parts would
    // pass as a capital.
    if (parts == 0 || aInfo.Name.ContainsSuffix("smcp")) return false;
    for (int32_t i = 0; i < parts; ++i) {
      const int32_t part = IndexOf(GlyphByName(aInfo.Name.LigatureWithoutSuffix(i)));
      // One missing or non-uppercase part is enough to refuse the whole ligature.
      if (part < 0 || !IsPlainLetter(EntryOf(GlyphCodePoint(part)), TGeneralCategory::gcUppercaseLetter))
        return false;
    }
    return true;
  };
  int64_t largest = 0;
  for (const TGlyphInfo& info : fGlyphs) {
    const TOutlineMetrics* metrics = info.Glyph->DefaultMetrics();
    if (!metrics || metrics->AdvanceWidth() <= 0 || !isCapital(info)) continue;
    const int64_t value = aCPSPKind == 0 ? spacing(metrics->AdvanceWidth()) : perEm;
    capitals.push_back(TCapital{info.Glyph, value});
    largest = std::max(largest, value);
  }
  if (capitals.empty()) return;
  // XAdvance holds twice the value in 16 bits.
  if (2 * largest > INT16_MAX)
    throw FontException(
        SafeFormat("Capital spacing of %d units does not fit a value record.", {static_cast<int32_t>(
                                                                                   std::min<int64_t>(largest, INT32_MAX))}));
  TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(lkGPOSSingleAdjustment), "latn_cpsp");
  auto& sub = dynamic_cast<TGPOSSingleLookupSub&>(*lookup->AddSubTable());
  FeatureSet->AddLookupToFeature(kLatn, MakeOTTag("cpsp"), lookup, false);
  TFontMaster* master = fFontContainer.FontMasters().DefaultMaster();
  TGlyphClassList& classes = FeatureSet->GlyphClasses();
  for (const TCapital& capital : capitals) {
    // Small widths can round to zero, and a negative factor gives negative values; neither gets a
    // rule.
    if (capital.Value <= 0) continue;
    auto item = std::make_unique<TGPOSSingle>(FeatureSet, classes.ForceByGlyph(capital.Glyph));
    TOTGPOSValue& value = item->Layers().AddMaster(master)->Value();
    // Moving the glyph by half and widening the advance by the whole leaves equal space on both
    // sides: 15 and 30 for the 600-unit glyph.
    value.SetXPlacement(static_cast<int16_t>(capital.Value));
    value.SetXAdvance(static_cast<int16_t>(2 * capital.Value));
    sub.Items().Add(item.release());
  }
}

}  // namespace vc
