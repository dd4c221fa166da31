// Diagonal fractions from the font's numerator and denominator figures (or
// ligatures to the precomposed fractions), alternative fractions from
// glyphs named after the fraction in words, and ordinals.

#include "featurelang/builder/featurebuilder.h"

#include <array>

#include "fontdata/opentype_script_tags.h"
#include "layout/lookups/otlf_context.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/utils_loop.h"
#include "runtime/types_mapping.h"

namespace vc {

namespace {

// Builds the Latin fraction and ordinal substitutions from whatever figure forms the font has.
// AddFractions clears the lookups of an earlier run, then tries AddContextualFractions, which
// works with numerator and denominator glyphs, and falls back to AddPrecomposedFractions when that
// returns false. Contextual rules are first collected as TContextRuleSpec values, each naming the
// lookup it belongs to, and AddContextLookup turns them into chained context rules. The single
// substitutions they call are created beforehand, because a rule holds a pointer to its nested
// lookup. AddAltFractions and AddOrdinals stand apart and fill the afrc and ordn features.
const uint32_t kLatn = MakeOTTag("latn");
// A bit mask with one bit per general category, so the enum values used here must stay below 32.
// AddOrdinals passes it on to limit the suffix pairs to letters.
constexpr uint32_t kLetters = (1u << static_cast<uint32_t>(TGeneralCategory::gcUppercaseLetter)) |
                              (1u << static_cast<uint32_t>(TGeneralCategory::gcLowercaseLetter));

// Names used by the math proof variant, the plain variant and the precomposed fallback together.
// AddFractions deletes by this list, since an earlier run may have built a different variant from
// the one now wanted. A lookup added to any of the three needs its name here, or a second run
// would leave the old one in place.
const char* const kFractionLookups[] = {
    "latn_frac_fraction",      "latn_frac_figurestonumr",  "latn_frac_figurestodnom",   "latn_frac_numrparen",
    "latn_frac_basic",         "latn_frac_dnomparen",      "latn_frac_numrtodnom_ref",  "latn_frac_numrtodnom",
    "latn_frac_spacetothin_ref", "latn_frac_spacetothin", "latn_frac"};

// In order of preference. The suffix is appended to the glyph name as it stands, so the older
// style has no dot: "one" gives "one.numr" or "onesuperior".
const char* const kNumeratorSuffixes[] = {".numr", ".sups", "superior"};
const char* const kDenominatorSuffixes[] = {".dnom", ".subs", "inferior"};

// The precomposed fractions: output, numerator digits, denominator digits.
const struct {
  // The code point of the fraction glyph. The digits are strings rather than numbers because a
  // part can have more than one digit, as in 1/10.
  int32_t Output;
  const char* Numerator;
  const char* Denominator;
} kPrecomposed[] = {
    {0x00BD, "1", "2"}, {0x2189, "0", "3"}, {0x2153, "1", "3"}, {0x2154, "2", "3"}, {0x00BC, "1", "4"},
    {0x00BE, "3", "4"}, {0x2155, "1", "5"}, {0x2156, "2", "5"}, {0x2157, "3", "5"}, {0x2158, "4", "5"},
    {0x2159, "1", "6"}, {0x215A, "5", "6"}, {0x2150, "1", "7"}, {0x215B, "1", "8"}, {0x215C, "3", "8"},
    {0x215D, "5", "8"}, {0x215E, "7", "8"}, {0x2151, "1", "9"}, {0x2152, "1", "10"},
};

// The alternative fractions: the name before ".afrc" and the fraction.
const struct {
  // Joined with ".afrc" to find the glyph, so "onehalf" looks up "onehalf.afrc". An entry must
  // match the glyph name letter for letter.
  const char* Name;
  const char* Numerator;
  const char* Denominator;
} kAltFractions[] = {
    {"onehalf", "1", "2"},
    {"onethird", "1", "3"},
    {"twothirds", "2", "3"},
    {"onequarter", "1", "4"},
    {"threequarters", "3", "4"},
    {"onefifth", "1", "5"},
    {"twofifths", "2", "5"},
    {"threefifths", "3", "5"},
    {"fourfifths", "4", "5"},
    {"onesixth", "1", "6"},
    {"fivesixths", "5", "6"},
    {"oneseventh", "1", "7"},
    {"twosevenths", "2", "7"},
    {"threesevenths", "3", "7"},
    {"foursevenths", "4", "7"},
    {"fivesevenths", "5", "7"},
    {"sixsevenths", "6", "7"},
    {"oneeighth", "1", "8"},
    {"threeeighths", "3", "8"},
    {"fiveeighths", "5", "8"},
    {"seveneighths", "7", "8"},
    {"oneninth", "1", "9"},
    {"twoninths", "2", "9"},
    {"fourninths", "4", "9"},
    {"fiveninths", "5", "9"},
    {"sevenninths", "7", "9"},
    {"eightninths", "8", "9"},
    {"onetenth", "1", "10"},
    {"threetenths", "3", "10"},
    {"seventenths", "7", "10"},
    {"ninetenths", "9", "10"},
    {"onesixteenth", "1", "16"},
    {"threesixteenths", "3", "16"},
    {"fivesixteenths", "5", "16"},
    {"sevensixteenths", "7", "16"},
    {"ninesixteenths", "9", "16"},
    {"elevensixteenths", "11", "16"},
    {"thirteensixteenths", "13", "16"},
    {"fifteensixteenths", "15", "16"},
    {"onethirtysecond", "1", "32"},
    {"threethirtyseconds", "3", "32"},
    {"fivethirtyseconds", "5", "32"},
    {"seventhirtyseconds", "7", "32"},
    {"ninethirtyseconds", "9", "32"},
    {"eleventhirtyseconds", "11", "32"},
    {"thirteenthirtyseconds", "13", "32"},
    {"fifteenthirtyseconds", "15", "32"},
    {"seventeenthirtyseconds", "17", "32"},
    {"nineteenthirtyseconds", "19", "32"},
    {"twentyonethirtyseconds", "21", "32"},
    {"twentythreethirtyseconds", "23", "32"},
    {"twentyfivethirtyseconds", "25", "32"},
    {"twentyseventhirtyseconds", "27", "32"},
    {"twentyninethirtyseconds", "29", "32"},
    {"thirtyonethirtyseconds", "31", "32"},
    {"onesixtyfourth", "1", "64"},
    {"threesixtyfourths", "3", "64"},
    {"fivesixtyfourths", "5", "64"},
    {"sevensixtyfourths", "7", "64"},
    {"ninesixtyfourths", "9", "64"},
    {"elevensixtyfourths", "11", "64"},
    {"thirteensixtyfourths", "13", "64"},
    {"fifteensixtyfourths", "15", "64"},
    {"seventeensixtyfourths", "17", "64"},
    {"nineteensixtyfourths", "19", "64"},
    {"twentyonesixtyfourths", "21", "64"},
    {"twentythreesixtyfourths", "23", "64"},
    {"twentyfivesixtyfourths", "25", "64"},
    {"twentysevensixtyfourths", "27", "64"},
    {"twentyninesixtyfourths", "29", "64"},
    {"thirtyonesixtyfourths", "31", "64"},
    {"thirtythreesixtyfourths", "33", "64"},
    {"thirtyfivesixtyfourths", "35", "64"},
    {"thirtysevensixtyfourths", "37", "64"},
    {"thirtyninesixtyfourths", "39", "64"},
    {"fortyonesixtyfourths", "41", "64"},
    {"fortythreesixtyfourths", "43", "64"},
    {"fortyfivesixtyfourths", "45", "64"},
    {"fortysevensixtyfourths", "47", "64"},
    {"fortyninesixtyfourths", "49", "64"},
    {"fiftyonesixtyfourths", "51", "64"},
    {"fiftythreesixtyfourths", "53", "64"},
    {"fiftyfivesixtyfourths", "55", "64"},
    {"fiftysevensixtyfourths", "57", "64"},
    {"fiftyninesixtyfourths", "59", "64"},
    {"sixtyonesixtyfourths", "61", "64"},
    {"sixtythreesixtyfourths", "63", "64"},
};

// The code points of numerator digits, the slash and denominator digits.
std::vector<int32_t> FractionCodePoints(const char* aNumerator, const char* aDenominator) {
  // Each character's value is taken directly as a code point, so the strings must be plain ASCII
  // digits. "1" and "10" give 0x31, 0x2F, 0x31, 0x30.
  std::vector<int32_t> codePoints;
  for (const char* c = aNumerator; *c; ++c) codePoints.push_back(*c);
  codePoints.push_back('/');
  for (const char* c = aDenominator; *c; ++c) codePoints.push_back(*c);
  return codePoints;
}

}  // namespace

// Returns the rules for up to three lookups in one list. Within a lookup the first matching rule
// wins, so the order here is part of the logic: exceptions, which have a null nested lookup, stand
// before the rules they restrain. Backtrack classes are listed nearest glyph first. The
// parenthesis classes are read only when aParentheses is true, so the caller may leave them unset
// otherwise.
std::vector<TOpenTypeFeatureBuilder::TContextRuleSpec> TOpenTypeFeatureBuilder::FractionRules(
    const TFractionClasses& aC, bool aParentheses) {
  std::vector<TContextRuleSpec> rules;
  const auto repeat = [](TGlyphClass* aClass, int aCount) { return std::vector<TGlyphClass*>(size_t(aCount), aClass); };
  const auto join = [](std::vector<TGlyphClass*> aFirst, const std::vector<TGlyphClass*>& aThen) {
    aFirst.insert(aFirst.end(), aThen.begin(), aThen.end());
    return aFirst;
  };
  if (aParentheses) {
    // A context rule has a fixed length, so there is one rule for each count of figures between
    // the parentheses, up to 11. In (12)/3 the opening parenthesis matches with k = 2 and becomes
    // a numerator. The rules below then carry the change along: 1, 2 and the closing parenthesis
    // each follow a numerator, and so does the slash, which becomes the fraction slash.
    for (int k = 1; k <= 11; ++k)
      rules.push_back({"latn_frac_numrparen", {}, {aC.ParenLeft}, join(repeat(aC.Figures, k), {aC.ParenRight, aC.Slash}),
                       aC.ToNumerators});
    rules.push_back({"latn_frac_numrparen", {aC.Numerators}, {aC.Figures}, {}, aC.ToNumerators});
    rules.push_back({"latn_frac_numrparen", {aC.Numerators}, {aC.ParenRight}, {}, aC.ToNumerators});
    // Reads as fraction slash, one denominator, then the closing parenthesis, because the nearest
    // glyph comes first in the backtrack.
    rules.push_back({"latn_frac_numrparen", {aC.Denominators, aC.FractionSlash}, {aC.ParenRight}, {}, nullptr});
    rules.push_back({"latn_frac_numrparen", {aC.Numerators}, {aC.Slash}, {}, aC.Fraction});
  }
  // Leaves dates alone: figures, slash, figures and a second slash match without a substitution.
  // In 12/05/2024 the 12 matches with a = 2 and b = 2, and both figures are passed over in one
  // step.
  for (int a = 1; a <= 5; ++a)
    for (int b = 1; b <= 5; ++b)
      rules.push_back({"latn_frac_basic", {}, repeat(aC.Figures, a), join(join({aC.Slash}, repeat(aC.Figures, b)), {aC.Slash}),
                       nullptr});
  // Protects the rest of a date. In 12/05/2024 the 0 and the first 2 of the year follow an
  // unchanged slash, and the figures after them follow unchanged figures, so they stay as they
  // are. In a real fraction the slash has already become the fraction slash, which is in another
  // class, and this rule doesn't match.
  rules.push_back({"latn_frac_basic", {aC.Slash}, {aC.Figures}, {}, nullptr});
  rules.push_back({"latn_frac_basic", {aC.Figures}, {aC.Figures}, {}, nullptr});
  // Starts or continues a numerator when c more figures and a slash follow. For 12/34 the 1
  // matches with c = 1 and the 2 with c = 0. The slash then follows a numerator and is replaced,
  // the 3 follows the fraction slash and the 4 follows a denominator. The longest numerator is 12
  // figures: in a longer run the first figure stays unchanged, and the exception above then holds
  // back the rest.
  for (int c = 0; c <= 11; ++c)
    rules.push_back({"latn_frac_basic", {}, {aC.Figures}, join(repeat(aC.Figures, c), {aC.Slash}), aC.ToNumerators});
  rules.push_back({"latn_frac_basic", {aC.Numerators}, {aC.Slash}, {}, aC.Fraction});
  rules.push_back({"latn_frac_basic", {aC.FractionSlash}, {aC.Figures}, {}, aC.ToDenominators});
  rules.push_back({"latn_frac_basic", {aC.Denominators}, {aC.Figures}, {}, aC.ToDenominators});
  if (aParentheses) {
    rules.push_back({"latn_frac_dnomparen", {aC.DenominatorParenRight}, {aC.ParenRight}, {}, nullptr});
    rules.push_back({"latn_frac_dnomparen", {aC.FractionSlash}, {aC.ParenLeft}, {}, aC.ToDenominators});
    // Here c is the number of denominators already set since the opening parenthesis. With c = 1,
    // the 3 of (23) qualifies once the parenthesis and the 2 have their denominator forms.
    for (int c = 0; c <= 11; ++c)
      rules.push_back({"latn_frac_dnomparen", join(repeat(aC.Denominators, c), {aC.DenominatorParenLeft}),
                       {aC.Figures}, {}, aC.ToDenominators});
    for (int c = 0; c <= 11; ++c)
      rules.push_back({"latn_frac_dnomparen", join(repeat(aC.Denominators, c), {aC.DenominatorParenLeft}),
                       {aC.ParenRight}, {}, aC.ToDenominators});
  }
  return rules;
}

// Appends one rule, so the order of calls is the order in which rules are tried. The subtable must
// be a contextual one, as the reference cast throws std::bad_cast for another kind.
void TOpenTypeFeatureBuilder::AddContextRule(TAbstractFeatureSetLookupSub& aSubTable, const TContextRuleSpec& aRule) {
  auto& sub = dynamic_cast<TAbstractContextBaseLookupSub&>(aSubTable);
  auto rule = std::make_unique<TContextRule>(FeatureSet);
  for (TGlyphClass* cls : aRule.Backtrack) rule->BackTrack().Add(cls);
  for (TGlyphClass* cls : aRule.Input) rule->Input().Add(cls);
  for (TGlyphClass* cls : aRule.Lookahead) rule->LookAhead().Add(cls);
  // Without a nested lookup the rule still matches, and that is its purpose: the input stays
  // unchanged and later rules are not tried at that position.
  if (aRule.Nested) rule->SubstTables().Add(aRule.Nested, 0);
  // The local owner lets go only here, so a rule that fails while being filled is still freed.
  sub.Rules().Add(rule.release());
}

// Takes from aRules just those that carry aName, which lets AddContextualFractions pass the same
// list for several lookups. A null aFeature leaves the lookup unregistered, for a caller such as
// AddLoclCommon that attaches it to a language itself. The rules are not sorted, since their order
// decides which one applies.
TAbstractFeatureSetLookup* TOpenTypeFeatureBuilder::AddContextLookup(const std::string& aName,
                                                                     const std::vector<TContextRuleSpec>& aRules,
                                                                     uint32_t aScript, const char* aFeature) {
  TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBChainedContext), aName);
  if (aFeature) Register(aScript, aFeature, lookup);
  auto& sub = dynamic_cast<TAbstractContextBaseLookupSub&>(*lookup->AddSubTable());
  for (const TContextRuleSpec& rule : aRules)
    if (rule.Lookup == aName) AddContextRule(sub, rule);
  sub.CreatePrettyRuleNames(false);
  return lookup;
}

// Pairs the two lists by index, so they must run in parallel. The lookup is not registered here:
// the caller either does that or uses it as a nested lookup of context rules.
TAbstractFeatureSetLookup* TOpenTypeFeatureBuilder::AddSingleLookup(const std::string& aName,
                                                                    const TGlyphContainerList& aSource,
                                                                    const TGlyphContainerList& aTarget, bool aSort) {
  TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBSingle), aName);
  AddSingleRules(*lookup->AddSubTable(), aSource, aTarget);
  if (aSort) lookup->SortItems();
  return lookup;
}

// Returns false when the font can't supply the forms, before any lookup has been created, so that
// AddFractions can take the precomposed fractions instead. With aMathProof the rules recognise
// fractions in running text. Without it, each figure under the feature becomes a numerator, slash
// or not, so the feature suits text that is the fraction itself.
bool TOpenTypeFeatureBuilder::AddContextualFractions(bool aMathProof) {
  // The first suffix family that has all ten digits.
  const auto choose = [&](const char* const(&aSuffixes)[3]) -> const char* {
    // One missing digit rules out the whole family, which keeps the digits of a fraction in one
    // style. Numerators and denominators choose separately, so ".sups" can be paired with ".dnom".
    for (const char* suffix : aSuffixes) {
      bool all = true;
      for (char digit = '0'; digit <= '9' && all; ++digit) all = GlyphByName(DigitToName(digit) + suffix) != nullptr;
      if (all) return suffix;
    }
    return nullptr;
  };
  const char* numeratorSuffix = choose(kNumeratorSuffixes);
  const char* denominatorSuffix = choose(kDenominatorSuffixes);
  TGlyphContainer* slash = GlyphByCodePoint(0x2F);
  TGlyphContainer* fractionSlash = GlyphByCodePoint(0x2044);
  if (!numeratorSuffix || !denominatorSuffix || !slash || !fractionSlash) return false;

  TGlyphClassList& classes = FeatureSet->GlyphClasses();
  TGlyphContainerList figures, numerators, denominators;
  TGlyphClass* denominatorParenLeft = nullptr;
  TGlyphClass* denominatorParenRight = nullptr;
  // Tries the chosen family first and then the others, so a parenthesis or sign that lacks a form
  // in that family can still take part.
  const auto form = [&](const std::string& aBase, const char* aPreferred, const char* const(&aSuffixes)[3]) {
    if (TGlyphContainer* glyph = GlyphByName(aBase + aPreferred)) return glyph;
    for (const char* suffix : aSuffixes)
      if (TGlyphContainer* glyph = GlyphByName(aBase + suffix)) return glyph;
    // The cast gives this return the same type as the others, which a lambda with a deduced return
    // type requires.
    return static_cast<TGlyphContainer*>(nullptr);
  };
  for (const TGlyphInfo& info : fGlyphs) {
    // Glyphs whose names already have suffixes are passed over, so that variants such as
    // "one.numr" don't become sources themselves.
    if (!info.Name.GlyphIsBasicScript() || !info.Name.SuffixList().empty()) continue;
    const std::string base = info.Name.Base();
    TGlyphContainer* numerator = form(base, numeratorSuffix, kNumeratorSuffixes);
    TGlyphContainer* denominator = form(base, denominatorSuffix, kDenominatorSuffixes);
    if (!numerator || !denominator) continue;
    // The three lists grow together: an index stands for the same character in each. The single
    // lookups below depend on this.
    figures.Add(info.Glyph);
    numerators.Add(numerator);
    denominators.Add(denominator);
    if (info.CodePoint == 0x28) denominatorParenLeft = classes.ForceByGlyph(denominator);
    if (info.CodePoint == 0x29) denominatorParenRight = classes.ForceByGlyph(denominator);
  }
  // Hyphens take the minus sign's forms.
  if (TGlyphContainer* minus = GlyphByCodePoint(0x2212)) {
    // Finds the minus sign's place in the parallel lists. If it has no forms, k stays at -1 and
    // the loop below adds nothing.
    int32_t k = -1;
    for (int32_t i = 0; i < figures.Count() && k < 0; ++i)
      if (figures[i] == minus) k = i;
    for (const int32_t hyphen : {0x2D, 0x2010, 0x2011}) {
      TGlyphContainer* glyph = GlyphByCodePoint(hyphen);
      // A hyphen that has forms of its own keeps them.
      if (k < 0 || !glyph || figures.Contains(glyph)) continue;
      figures.Add(glyph);
      numerators.Add(numerators[k]);
      denominators.Add(denominators[k]);
    }
  }
  if (figures.IsEmpty()) return false;

  TFractionClasses c;
  const auto named = [&](const char* aName, const TGlyphContainerList& aGlyphs) {
    TGlyphClass* cls = CreateClass(aName);
    for (int32_t i = 0; i < aGlyphs.Count(); ++i) cls->Glyphs().Add(aGlyphs[i]);
    return cls;
  };
  c.Figures = named("latn_figures", figures);
  c.Numerators = named("latn_numerators", numerators);
  c.Denominators = named("latn_denominators", denominators);
  c.Slash = classes.ForceByGlyph(slash);
  c.FractionSlash = classes.ForceByGlyph(fractionSlash);
  TGlyphContainerList slashes, fractionSlashes;
  slashes.Add(slash);
  fractionSlashes.Add(fractionSlash);
  c.Fraction = AddSingleLookup("latn_frac_fraction", slashes, fractionSlashes, false);

  if (!aMathProof) {
    // The plain variant works in stages. For 1/2 the registered single lookups give numerator 1,
    // fraction slash, numerator 2. The context lookup then turns the 2 into a denominator because
    // it follows the fraction slash, and further digits because they follow a denominator. Its
    // nested lookup therefore maps numerators, not figures, to denominators.
    Register(kLatn, "frac", c.Fraction);
    Register(kLatn, "frac", AddSingleLookup("latn_frac_figurestonumr", figures, numerators, true));
    c.ToDenominators = AddSingleLookup("latn_frac_numrtodnom_ref", numerators, denominators, true);
    AddContextLookup("latn_frac_numrtodnom",
                     {{"latn_frac_numrtodnom", {c.FractionSlash}, {c.Numerators}, {}, c.ToDenominators},
                      {"latn_frac_numrtodnom", {c.Denominators}, {c.Numerators}, {}, c.ToDenominators}},
                     kLatn, "frac");
  } else {
    // Unlike in the plain variant, these are not registered. They act only where a context rule
    // calls them, so figures outside a fraction keep their shape.
    c.ToNumerators = AddSingleLookup("latn_frac_figurestonumr", figures, numerators, true);
    c.ToDenominators = AddSingleLookup("latn_frac_figurestodnom", figures, denominators, true);
    TGlyphContainer* parenLeft = GlyphByCodePoint(0x28);
    TGlyphContainer* parenRight = GlyphByCodePoint(0x29);
    // (Their denominator forms are known when their glyphs' own code
    // points are the parentheses.)
    const bool parentheses = parenLeft && parenRight && figures.Contains(parenLeft) && figures.Contains(parenRight) &&
                             denominatorParenLeft && denominatorParenRight;
    if (parentheses) {
      c.ParenLeft = classes.ForceByGlyph(parenLeft);
      c.ParenRight = classes.ForceByGlyph(parenRight);
      c.DenominatorParenLeft = denominatorParenLeft;
      c.DenominatorParenRight = denominatorParenRight;
    }
    const std::vector<TContextRuleSpec> rules = FractionRules(c, parentheses);
    // Created ahead of latn_frac_basic, which can carry on from the fraction slash this lookup
    // leaves behind and set the denominators.
    if (parentheses) AddContextLookup("latn_frac_numrparen", rules, kLatn, "frac");
    AddContextLookup("latn_frac_basic", rules, kLatn, "frac");
    if (parentheses) AddContextLookup("latn_frac_dnomparen", rules, kLatn, "frac");
  }

  TGlyphContainer* space = GlyphByCodePoint(0x20);
  TGlyphContainer* thinSpace = GlyphByCodePoint(0x2009);
  // Optional: the fractions count as built even if one of the two spaces is missing. In 1 1/2
  // under the math proof rules the whole number stays a plain figure, as no slash follows it
  // directly, so the space after it becomes thin.
  if (space && thinSpace) {
    TGlyphContainerList spaces, thinSpaces;
    spaces.Add(space);
    thinSpaces.Add(thinSpace);
    TAbstractFeatureSetLookup* toThin = AddSingleLookup("latn_frac_spacetothin_ref", spaces, thinSpaces, false);
    AddContextLookup("latn_frac_spacetothin",
                     {{"latn_frac_spacetothin", {c.Figures}, {classes.ForceByGlyph(space)}, {}, toThin}}, kLatn,
                     "frac");
  }
  return true;
}

// The fallback for fonts without a full set of numerators and denominators. It replaces the typed
// sequence, such as 1/2, with one glyph, so a fraction outside the table stays as typed. If no
// rule comes about, RegisterOrDelete removes the lookup.
void TOpenTypeFeatureBuilder::AddPrecomposedFractions() {
  TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBLigature), "latn_frac");
  TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
  TGlyphContainerList done;
  for (const auto& entry : kPrecomposed)
    AddSequenceRule(sub, done, true, GlyphByCodePoint(entry.Output),
                    FractionCodePoints(entry.Numerator, entry.Denominator));
  RegisterOrDelete(lookup, kLatn, "frac", true);
}

// The deletion must come first, since the builders below create lookups under the same names. The
// dnom and numr features are added whichever kind of fraction is built.
void TOpenTypeFeatureBuilder::AddFractions(bool aMathProof) {
  for (const char* name : kFractionLookups) DeleteLookupByName(name);
  AddGenericSubst(MakeOTTag("dnom"));
  AddGenericSubst(MakeOTTag("numr"));
  if (!AddContextualFractions(aMathProof)) AddPrecomposedFractions();
}

// Some sequences begin like others: 1/3 is also the start of 1/32, and 1/6 of 1/64. A ligature
// lookup takes the first match, so order matters. The table's order is not the final one, because
// RegisterOrDelete sorts the items before registering.
void TOpenTypeFeatureBuilder::AddAltFractions() {
  TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBLigature), "latn_afrc");
  TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
  TGlyphContainerList done;
  for (const auto& entry : kAltFractions)
    AddSequenceRule(sub, done, true, GlyphByName(std::string(entry.Name) + ".afrc"),
                    FractionCodePoints(entry.Numerator, entry.Denominator));
  RegisterOrDelete(lookup, kLatn, "afrc", true);
}

// Adds two independent things to ordn: the numero sign, and raised letters after figures. With
// aOrdinalsExt the letters come from suffixed glyphs, otherwise only A, a, O and o take part,
// through the two ordinal indicators.
void TOpenTypeFeatureBuilder::AddOrdinals(bool aOrdinalsExt) {
  TAbstractFeatureSetLookup* numero =
      CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBLigature), "latn_ordn_numero");
  TAbstractFeatureSetLookupSub& numeroSub = *numero->AddSubTable();
  TGlyphContainerList done;
  TGlyphContainer* numeroSign = GlyphByCodePoint(0x2116);
  // "No." goes in before "No": if the short sequence were matched first, the period would be left
  // standing after the sign.
  AddSequenceRule(numeroSub, done, true, numeroSign, {0x4E, 0x6F, 0x2E});
  AddSequenceRule(numeroSub, done, true, numeroSign, {0x4E, 0x6F});
  RegisterOrDelete(numero, kLatn, "ordn", true);

  TGlyphContainerList letters, forms;
  if (aOrdinalsExt) {
    CollectSuffixPairs(letters, forms, "ordn", kLetters);
    // The superior forms are a second choice, used only if no letter has an ordn form.
    if (letters.IsEmpty()) CollectSuffixPairs(letters, forms, "sups", kLetters);
  } else {
    for (const auto& [letter, indicator] : {std::pair{0x41, 0xAA}, std::pair{0x61, 0xAA}, std::pair{0x4F, 0xBA},
                                            std::pair{0x6F, 0xBA}}) {
      TGlyphContainer* from = GlyphByCodePoint(letter);
      TGlyphContainer* to = GlyphByCodePoint(indicator);
      if (from && to) {
        letters.Add(from);
        forms.Add(to);
      }
    }
  }
  // The numero lookup is already settled at this point and stays, even if the font has no ordinal
  // letters.
  if (letters.IsEmpty()) return;
  TGlyphClass* figures = CreateClass("latn_ordn_figures");
  TGlyphClass* alpha = CreateClass("latn_ordn_alpha");
  TGlyphClass* ordinals = CreateClass("latn_ordn");
  // The period counts as a figure here, so that 1.a gets its ordinal as well as 1a.
  for (const int32_t codePoint : {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x2E})
    if (TGlyphContainer* glyph = GlyphByCodePoint(codePoint)) figures->Glyphs().Add(glyph);
  TAbstractFeatureSetLookup* toOrdinals = AddSingleLookup("latn_ordn_toordn_ref", letters, forms, false);
  for (int32_t i = 0; i < letters.Count(); ++i) {
    // Two letters can share a form, as A and a both give U+00AA, so the classes take each glyph
    // once.
    alpha->AddUniqueByGlyph(letters[i]);
    ordinals->AddUniqueByGlyph(forms[i]);
  }
  std::vector<TContextRuleSpec> rules = {{"latn_ordn_toordn", {figures}, {alpha}, {}, toOrdinals}};
  // Lets the change run through a whole ending: in 1st the s follows a figure and the t follows
  // the s already raised. Without this rule only the letter next to the figure changes.
  if (aOrdinalsExt) rules.push_back({"latn_ordn_toordn", {ordinals}, {alpha}, {}, toOrdinals});
  AddContextLookup("latn_ordn_toordn", rules, kLatn, "ordn");
}

}  // namespace vc
