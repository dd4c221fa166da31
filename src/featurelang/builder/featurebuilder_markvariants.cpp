// The Latin contextual mark variants: dotless i and j under top marks, and
// marks swapped for their narrow, case and cap forms after the letters that
// need them. Each is a single substitution reached only from a chained
// context rule.

#include "featurelang/builder/featurebuilder.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "layout/lookups/otlf_context.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/outline_metrics.h"
#include "runtime/types_mapping.h"

namespace vc {

namespace {

// Each mask holds one bit per general category, so a single argument can admit several categories:
// kLetters lets both cases through, kNonspacingMarks just the combining marks.
constexpr uint32_t kLetters = (1u << static_cast<uint32_t>(TGeneralCategory::gcUppercaseLetter)) |
                              (1u << static_cast<uint32_t>(TGeneralCategory::gcLowercaseLetter));
constexpr uint32_t kNonspacingMarks = 1u << static_cast<uint32_t>(TGeneralCategory::gcNonspacingMark);
const uint32_t kLatn = MakeOTTag("latn");

bool IsLetter(TGeneralCategory aCategory) {
  return aCategory == TGeneralCategory::gcUppercaseLetter || aCategory == TGeneralCategory::gcLowercaseLetter;
}

}  // namespace

// Looks up the glyph whose name is that of fGlyphs[aIndex] without its suffix. The callers test
// the result for nullptr and read the letter category from it, so a suffixed variant is judged by
// its plain form. aIndex must be a valid index into fGlyphs.
TGlyphContainer* TOpenTypeFeatureBuilder::UnsuffixedGlyph(int32_t aIndex) const {
  return GlyphByName(fGlyphs[static_cast<size_t>(aIndex)].Name.GlyphNameWithoutSuffix());
}

// Builds two lookups: a single substitution named with "_ref" and a chained context that calls it.
// Just the context is registered under ccmp; registering the single one too would replace the
// glyphs everywhere, whatever their neighbours. aSource and aTarget run in parallel, entry by
// entry. A null aBacktrack or aLookahead leaves that side of the rule empty.
void TOpenTypeFeatureBuilder::AddVariantPair(const std::string& aStem, const TGlyphContainerList& aSource,
                                             const TGlyphContainerList& aTarget, TGlyphClass* aCollect,
                                             TGlyphClass* aBacktrack, TGlyphClass* aInput, TGlyphClass* aLookahead,
                                             TGlyphClass* aFilter) {
  TAbstractFeatureSetLookup* single = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBSingle), aStem + "_ref");
  TAbstractFeatureSetLookupSub& singleSub = *single->AddSubTable();
  AddSingleRules(singleSub, aSource, aTarget);
  // The callers pass one class as both aCollect and aInput, so this step fills the very class the
  // rule matches on. Adding uniquely matters because that class may already hold some of these
  // glyphs.
  for (int32_t i = 0; i < aSource.Count(); ++i) aCollect->AddUniqueByGlyph(aSource[i]);

  TAbstractFeatureSetLookup* context = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBChainedContext), aStem);
  Register(kLatn, "ccmp", context);
  context->SetFilterClass(aFilter);
  // The cast is to a reference, so a subtable that is not a context one raises std::bad_cast here
  // instead of yielding a null pointer.
  auto& sub = dynamic_cast<TAbstractContextBaseLookupSub&>(*context->AddSubTable());
  TContextRuleSpec rule{aStem, {}, {aInput}, {}, single};
  if (aBacktrack) rule.Backtrack.push_back(aBacktrack);
  if (aLookahead) rule.Lookahead.push_back(aLookahead);
  AddContextRule(sub, rule);
  sub.CreatePrettyRuleNames(false);
}

void TOpenTypeFeatureBuilder::AddDotlessForms() {
  if (!fClassMarkTop) return;
  TGlyphContainerList source, target;
  // The pairs are i (U+0069) to dotless i (U+0131) and j (U+006A) to dotless j (U+0237). A pair
  // counts only when the font has both glyphs, which keeps the two lists the same length.
  for (const auto& [dotted, dotless] : {std::pair{0x69, 0x131}, std::pair{0x6A, 0x237}}) {
    TGlyphContainer* from = GlyphByCodePoint(dotted);
    TGlyphContainer* to = GlyphByCodePoint(dotless);
    if (from && to) {
      source.Add(from);
      target.Add(to);
    }
  }
  CollectSuffixPairs(source, target, "dotless", kLetters);
  if (source.IsEmpty()) return;
  TGlyphClass* bases = FeatureSet->GlyphClasses().ForceByName("latn_base_todotless");
  // Here the letter changes and the mark is the context, so the letters are the input and the top
  // marks the lookahead. The other methods do the reverse: the mark is the input and the letter
  // before it the backtrack.
  AddVariantPair("latn_ccmp_todotless", source, target, bases, nullptr, bases, fClassMarkTop, fClassMarkTop);
}

// Swaps marks for their narrow forms after narrow Latin letters. The width is taken from the glyph
// itself but the letter test from its unsuffixed form, so a narrow variant counts even if its base
// letter is wide.
void TOpenTypeFeatureBuilder::AddNarrowForms() {
  TGlyphContainerList source, target;
  CollectSuffixPairs(source, target, "narrow", kNonspacingMarks);
  if (source.IsEmpty()) return;
  TGlyphClass* bases = FeatureSet->GlyphClasses().ForceByName("latn_base_narrow");
  for (int32_t k = 0; k < static_cast<int32_t>(fGlyphs.size()); ++k) {
    const TGlyphInfo& info = fGlyphs[static_cast<size_t>(k)];
    const TOutlineMetrics* metrics = info.Glyph->DefaultMetrics();
    if (!metrics || !ScriptMatches(kLatn, info.Script, true)) continue;
    TGlyphContainer* plain = UnsuffixedGlyph(k);
    if (!plain || !IsLetter(plain->GeneralCategory())) continue;
    const double width = metrics->AdvanceWidth();
    // Both bounds are exclusive: with fNarrowWidth at 300, a width of 299 is in, while 300 and 0
    // are out.
    if (width > 0 && width < fNarrowWidth) bases->AddUniqueByGlyph(info.Glyph);
  }
  TGlyphClass* marks = FeatureSet->GlyphClasses().ForceByName("latn_mark_tonarrow");
  AddVariantPair("latn_ccmp_tonarrow", source, target, marks, bases, marks, nullptr, marks);
}

void TOpenTypeFeatureBuilder::AddCaseForms() {
  TGlyphContainerList source, target;
  CollectSuffixPairs(source, target, "case", kNonspacingMarks);
  CollectSuffixPairs(source, target, "cap", kNonspacingMarks);
  // Leaving before ForceByName means that a font without such marks gets neither the classes nor
  // the lookups.
  if (source.IsEmpty()) return;
  TGlyphClass* bases = FeatureSet->GlyphClasses().ForceByName("latn_base_case");
  for (int32_t k = 0; k < static_cast<int32_t>(fGlyphs.size()); ++k) {
    const TGlyphInfo& info = fGlyphs[static_cast<size_t>(k)];
    if (!ScriptMatches(kLatn, info.Script, true)) continue;
    bool fits = false;
    TGlyphContainer* plain = UnsuffixedGlyph(k);
    const TGeneralCategory plainCategory = plain ? plain->GeneralCategory() : TGeneralCategory::gcUnassigned;
    // A glyph with a cap suffix fits when its plain form is a letter of either case; another glyph
    // needs an uppercase plain form. With a lowercase "a" as the plain form, the cap variant joins
    // the class and a variant with some other suffix does not.
    if (plain)
      fits = info.Name.HasCapSuffix() ? IsLetter(plainCategory) : plainCategory == TGeneralCategory::gcUppercaseLetter;
    // The second chance goes by the glyph's own category, which also covers glyphs whose plain
    // form is not in the font.
    if (!fits) fits = info.Glyph->GeneralCategory() == TGeneralCategory::gcUppercaseLetter;
    if (fits) bases->AddUniqueByGlyph(info.Glyph);
  }
  TGlyphClass* marks = FeatureSet->GlyphClasses().ForceByName("latn_mark_tocase");
  AddVariantPair("latn_ccmp_tocase", source, target, marks, bases, marks, nullptr, marks);
}

void TOpenTypeFeatureBuilder::AddCapForms() {
  TGlyphContainerList source, target;
  CollectSuffixPairs(source, target, "cap", kNonspacingMarks);
  if (source.IsEmpty()) return;
  TGlyphClass* bases = CreateClass("latn_base_cap");
  for (int32_t k = 0; k < static_cast<int32_t>(fGlyphs.size()); ++k) {
    const TGlyphInfo& info = fGlyphs[static_cast<size_t>(k)];
    if (!ScriptMatches(kLatn, info.Script, true) || !info.Name.HasCapSuffix()) continue;
    TGlyphContainer* plain = UnsuffixedGlyph(k);
    if (plain && IsLetter(plain->GeneralCategory())) bases->Glyphs().Add(info.Glyph);
  }
  // The class was created before it was known whether a glyph would enter it. An empty one would
  // give a rule with nothing to match, so it is offered for removal after the references are
  // recounted, and no lookup is built.
  if (bases->Glyphs().Count() == 0) {
    RecountClassReferences();
    RemoveIfUnused(bases);
    return;
  }
  TGlyphClass* marks = FeatureSet->GlyphClasses().ForceByName("latn_mark_tocap");
  AddVariantPair("latn_ccmp_tocap", source, target, marks, bases, marks, nullptr, marks);
}

}  // namespace vc
