#pragma once
// Writes common OpenType layout features into a feature set from what the
// font already says: glyph-name conventions (ligature parts joined by "_",
// variant suffixes after "."), the Unicode properties of the glyphs' code
// points, and the glyphs' anchors. It creates lookups, subtables, rules and
// named classes and registers the lookups under scripts and features.
//
// A builder lives for one run: made over a font container, its Add methods
// called, then freed. It shows and reports nothing; what cannot be built is
// skipped, and an error of the layout model passes to the caller with the
// lookups made so far left in the set (callers work on a copy).
//
// Every generated lookup and class has a fixed name, so a second run over
// the same set refills them where they are: a lookup keeps its position in
// the lookup list and its features (also where the user moved it), and a
// class keeps its object and position, so rules that use it keep it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "layout/otlf_lookup_classes.h"
#include "model/glyph_container_list.h"
#include "model/glyph_name_algebra.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TAnchorClass;
class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TGSUBSimpleItem;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureSet;
class TOpenTypeScripts;

class TOpenTypeFeatureBuilder : public TObjectEx {
public:
  // Reads the font once: each glyph's parsed name, script value and
  // preferred code point, the scripts in use and fNarrowWidth. The font
  // stays in fast glyph-name search until the builder is freed; its glyphs
  // must not be renamed meanwhile.
  explicit TOpenTypeFeatureBuilder(TFontContainer& aFontContainer);
  ~TOpenTypeFeatureBuilder() override;
  TOpenTypeFeatureBuilder(const TOpenTypeFeatureBuilder&) = delete;
  TOpenTypeFeatureBuilder& operator=(const TOpenTypeFeatureBuilder&) = delete;

  // The set that receives everything; the font's own set unless pointed at
  // another (a working copy of the same font) before any Add method.
  TOpenTypeFeatureSet* FeatureSet = nullptr;

  const TOpenTypeScripts& Scripts() const { return *fScripts; }
  int32_t NarrowWidth() const { return fNarrowWidth; }

  // ---- mark and cursive attachment ----------------------------------------
  // Per script in use and per anchor class: mark-to-base
  // ("<script>_mark_<class>", feature mark), mark-to-mark ("_mkmk_", mkmk) and
  // mark-to-ligature
  // ("_mklg_", mark); then the stacked-mark composition ("_ccmp_mark_stacked").
  void AddAnchorBased();
  // Per script in use: "<script>_curs" from the glyphs' entry and exit
  // anchors, ignoring marks (and right to left for right-to-left scripts).
  void AddCursivePositioning();

  // ---- suffix substitutions -----------------------------------------------
  // Per script in use: every glyph whose last suffix is aTag's text (plus
  // the tag's own extra sources: "inferior"/"superior" names for
  // sinf/subs/sups, cap and lf forms for case, enclosed alphanumerics for
  // nalt) becomes the single substitute of the glyph named without it, in
  // "<script>_<tag>", or "common_<tag>" when no base is of the script itself.
  void AddGenericSubst(uint32_t aTag);
  // ss00 to ss99.
  void AddStylisticSets();
  // "latn_ss01" also under salt, then the salt suffix.
  void AddSalt();
  void AddSwash();

  // ---- fractions and ordinals ----------------------------------------------
  // Diagonal fractions under latn/frac from numerator and denominator
  // figures (the contextual form; aMathProof: only digit runs around one
  // slash), else ligatures to the precomposed fractions; with numr and dnom.
  void AddFractions(bool aMathProof);
  // "latn_afrc": digits, slash, digits to the glyphs named after the
  // fraction in words with the suffix "afrc".
  void AddAltFractions();
  // "latn_ordn_numero" and letters after figures turned into their ordinal
  // forms (the indicators, or with aOrdinalsExt every "ordn"/"sups" letter).
  void AddOrdinals(bool aOrdinalsExt);

  // ---- ligatures and historical forms ----------------------------------------
  // Per script in use: "<script>_liga" / "<script>_dlig" from names with
  // the tag as last suffix (and for Latin liga the Unicode ligatures and a
  // few named ones). With aInclude false an earlier run's lookup is removed.
  void AddLigaturesLiga(bool aInclude);
  void AddLigaturesDlig();
  // "latn_hlig": the long s ligatures and names suffixed "hlig".
  void AddLigaturesHlig(bool aInclude);
  // "latn_hist": s to long s and names suffixed "hist".
  void AddHist(bool aInclude);

  // ---- capitals ----------------------------------------------------------------
  // "latn_c2sc", "latn_smcp", "latn_c2pc" or "latn_pcap" (aTag): the glyphs
  // suffixed with the tag's forms become the single substitutes of their
  // capitals (c2sc, c2pc; also through the upper-cased names of lowercase
  // forms) or lowercase letters (smcp, pcap; also dotless i and final
  // sigma).
  void AddCapitals(uint32_t aTag);
  // "latn_cpsp": every capital with default-master metrics moved right by
  // v and widened by 2 v, v half the share aCPSPFactor of its advance
  // (aCPSPKind 0) or of the em (any other kind), rounded half to even; a v
  // of 0 or less gives no adjustment. Raises FontException, before any
  // lookup is made, when the largest v does not fit a value record.
  void AddCapitalSpacing(int32_t aCPSPKind, double aCPSPFactor);

  // ---- localized forms ----------------------------------------------------------
  // The Catalan ("latn_locl_CAT_cmn", with "latn_locl_CAT_cmn_ref"),
  // Dutch, Romanian and Turkish forms, each under latn and its language
  // system's locl (Romanian shared with MOL, Turkish with AZE, CRT, KAZ and
  // TAT).
  void AddLoclCommon();
  // Per language named in "locl" suffixes ("a.loclTRK_AZE"): "<script>_locl_<language>",
  // single or ligature substitutions from the names without the suffix,
  // under the language's script (else the script of most inputs, else
  // DFLT) and the language system's locl (TRK also AZE, CRT, KAZ, TAT).
  void AddLoclCustom();

  // ---- positional forms --------------------------------------------------------
  // "<script>_<tag>" for init, medi, fina, isol (every script of its own),
  // med2, fin2 and fin3 (syrc only): the presentation forms whose
  // decomposition is of the tag's type (initial, medial, final,
  // isolated) and the glyphs suffixed with the tag, from their bases; a
  // Common or Inherited glyph takes part only in the complex scripts.
  void AddIMF(uint32_t aTag);

  // ---- alternates ------------------------------------------------------------
  // "latn_cv00" to "latn_cv99" (alternate substitutions under latn and the
  // variant's tag): a glyph carrying the variant's text among its suffixes
  // is an alternate of the glyph named without that suffix and the ones
  // after it; alternates ordered by name.
  void AddCharacterVariants();
  // "latn_ornm_bullet" (the bullet to every "ornm" glyph, by code point)
  // and "latn_ornm_letters" (basic Latin letters to their ornaments).
  void AddOrnaments();
  // "aalt_substitutes" and "aalt_alternates" under aalt in every script:
  // every encoded input glyph of the set's single and alternate
  // substitutions (every alternate of a rule, in order) with its
  // substitutes, one of them a single, several an alternate rule.
  void AddAalt();

  // ---- the glyphs by suffix ----------------------------------------------------
  // A glyph carrying a suffix: its index and whether the suffix is its last
  // (the suffix's first occurrence in the name is its last suffix).
  struct TSuffixEntry {
    int32_t Glyph = 0;
    bool Last = false;
  };
  // Every glyph whose name carries aSuffix (at any position), in glyph
  // order; indexed once per builder, on first use.
  const std::vector<TSuffixEntry>& GlyphsWithSuffix(const std::string& aSuffix);

  // One rule of a chained context lookup: backtrack (nearest first), input
  // and lookahead classes, and the lookup applied at input position 0
  // (none: the rule matches and changes nothing).
  struct TContextRuleSpec {
    std::string Lookup;  // the name of the context lookup it belongs to
    std::vector<TGlyphClass*> Backtrack, Input, Lookahead;
    TAbstractFeatureSetLookup* Nested = nullptr;
  };
  // The classes and lookups the fraction rules refer to.
  struct TFractionClasses {
    TGlyphClass *Figures = nullptr, *Numerators = nullptr, *Denominators = nullptr;
    TGlyphClass *Slash = nullptr, *FractionSlash = nullptr, *ParenLeft = nullptr, *ParenRight = nullptr;
    TGlyphClass *DenominatorParenLeft = nullptr, *DenominatorParenRight = nullptr;
    TAbstractFeatureSetLookup *Fraction = nullptr, *ToNumerators = nullptr, *ToDenominators = nullptr;
  };
  // The rules of the extended fractions in lookup order: "latn_frac_numrparen"
  // and "latn_frac_dnomparen" only with aParentheses, "latn_frac_basic".
  static std::vector<TContextRuleSpec> FractionRules(const TFractionClasses& aClasses, bool aParentheses);

  // ---- shared mechanics ----------------------------------------------------
  // A new empty lookup of aClass named aName, appended; an existing lookup
  // of that name gives up its place in the lookup list, the features and
  // nested records to the new one and is deleted.
  TAbstractFeatureSetLookup* CreateLookup(TLookupClass aClass, const std::string& aName);
  // The class named aName, emptied: an existing one is kept (same object,
  // same position, its references intact), else a new one.
  TGlyphClass* CreateClass(const std::string& aName);
  void DeleteLookupByName(const std::string& aName);
  // IgnoreMarks, plus RightToLeft for a right-to-left script.
  static void SetScriptLookupFlags(TAbstractFeatureSetLookup& aLookup, uint32_t aScript);
  // The first rule of a simple substitution subtable whose input is one
  // class with aClass's glyphs in aClass's order; nullptr when none. A hash
  // of the subtable's rules by input, kept while rules are only appended
  // (callers add rules and ask again in loops); the input classes of the
  // rules are not to be refilled meanwhile.
  TGSUBSimpleItem* FindItemByInput(TAbstractFeatureSetLookupSub& aSubTable, const TGlyphClass& aClass);
  // The glyph for ligature part aIndex of aName: part + script + suffixes,
  // else part + script when that is a mark (a non-mark of that name gives
  // none), else, when no glyph of that name exists, the bare part.
  TGlyphContainer* FindLigaturePart(const TComplexGlyphName& aName, int32_t aIndex);
  // A rule from the ligature parts of aName to aGlyph when aGlyph is not in
  // aDone, every part resolves, the first is no mark and the part count is
  // aCount (aExact) or at least aCount; aGlyph then joins aDone.
  void AddPartsRule(TAbstractFeatureSetLookupSub& aSubTable, TGlyphContainerList& aDone, TGlyphContainer* aGlyph,
                    const TComplexGlyphName& aName, int32_t aCount, bool aExact);
  // The glyphs of aName's ligature parts (FindLigaturePart); empty when a
  // part resolves to none or the first is a mark.
  std::vector<TGlyphContainer*> PartsInput(const TComplexGlyphName& aName);
  // A rule from the glyphs of aCodePoints (1 to 5) to aGlyph; nothing when
  // aGlyph is null, a code point has no glyph, or (without aAllowRepeats)
  // aGlyph is already in aDone.
  void AddSequenceRule(TAbstractFeatureSetLookupSub& aSubTable, TGlyphContainerList& aDone, bool aAllowRepeats,
                       TGlyphContainer* aGlyph, const std::vector<int32_t>& aCodePoints);
  // (base, suffixed) pairs, in glyph order: every glyph whose last suffix is
  // aSuffix and whose name without it names a glyph not yet in aSource
  // whose code point's category is in aCategoryMask (bit = category; 0 any).
  void CollectSuffixPairs(TGlyphContainerList& aSource, TGlyphContainerList& aTarget, const std::string& aSuffix,
                          uint32_t aCategoryMask);
  // One rule aSource[i] -> aTarget[i] per index; nothing for lists of
  // different lengths.
  void AddSingleRules(TAbstractFeatureSetLookupSub& aSubTable, const TGlyphContainerList& aSource,
                      const TGlyphContainerList& aTarget);

  // The tag's four characters without trailing blanks.
  static std::string TagText(uint32_t aTag);

  // The parsed name, script value and preferred code point of glyph aIndex,
  // as read at creation.
  const TComplexGlyphName& ParsedName(int32_t aIndex) const;
  uint32_t GlyphScript(int32_t aIndex) const;
  int32_t GlyphCodePoint(int32_t aIndex) const;

private:
  // What a run reads of a glyph, read once.
  struct TGlyphInfo {
    TGlyphContainer* Glyph = nullptr;
    TComplexGlyphName Name;
    uint32_t Script = 0;
    int32_t CodePoint = -1;
  };

  // The entries of the script list that are registered OpenType script
  // tags (not Common, Inherited, none or mixed), in list order.
  std::vector<uint32_t> OwnScripts() const;
  TGlyphContainer* GlyphByName(const std::string& aName) const;
  TGlyphContainer* GlyphByCodePoint(int32_t aCodePoint) const;
  int32_t IndexOf(const TGlyphContainer* aGlyph) const;
  // Counts, for every glyph class, the lookups' references to it.
  void RecountClassReferences();
  // Removes aClass from the set when no lookup referred to it at the last
  // recount.
  void RemoveIfUnused(TGlyphClass* aClass);
  void Register(uint32_t aScript, const char* aFeature, TAbstractFeatureSetLookup* aLookup);
  // The locl feature of language system aLanguage of aScript (both made
  // when missing; a new language system starts with the default one's
  // features), aLookup added to it.
  TOpenTypeFeature* RegisterLocl(uint32_t aScript, uint32_t aLanguage, TAbstractFeatureSetLookup* aLookup);
  // aLookup also under aLanguage: in its own locl feature, else aLanguage
  // takes aFeature.
  void ShareLocl(uint32_t aScript, uint32_t aLanguage, TOpenTypeFeature* aFeature, TAbstractFeatureSetLookup* aLookup);
  TOpenTypeFeatureLanguage* ForceLanguageSystem(uint32_t aScript, uint32_t aLanguage);
  void AddMarkLookups(uint32_t aScript, TAnchorClass& aAnchorClass);
  void AddStackedMarks(uint32_t aScript);
  void AddCursive(uint32_t aScript);
  // The Latin contextual mark variants, in this order.
  void AddDotlessForms();
  void AddNarrowForms();
  void AddCaseForms();
  void AddCapForms();
  // "<aStem>_ref", a single substitution aSource[i] -> aTarget[i] whose
  // inputs join aCollect, and "<aStem>", registered under latn/ccmp with
  // aFilter as its mark filtering class and one rule: backtrack aBacktrack
  // (when given), input aInput, lookahead aLookahead (when given), the
  // single lookup at input position 0.
  void AddVariantPair(const std::string& aStem, const TGlyphContainerList& aSource, const TGlyphContainerList& aTarget,
                      TGlyphClass* aCollect, TGlyphClass* aBacktrack, TGlyphClass* aInput, TGlyphClass* aLookahead,
                      TGlyphClass* aFilter);
  // The pairs of the suffix engine for one script and suffix (see
  // AddGenericSubst): aSourceTail ("inferior", "superior" or empty) also
  // takes one-part names ending in it.
  void CollectEnginePairs(uint32_t aScript, const std::string& aSuffix, uint32_t aCategoryMask,
                          const char* aSourceTail, TGlyphContainerList& aSource, TGlyphContainerList& aTarget,
                          std::unordered_set<const TGlyphContainer*>& aInSource);
  void AddSuffixLookup(uint32_t aScript, uint32_t aTag);
  // The contextual fractions; false when the font lacks their glyphs.
  bool AddContextualFractions(bool aMathProof);
  void AddPrecomposedFractions();
  void AddLigaturePass(uint32_t aScript, const char* aTag, bool aInclude);
  // Sorts the rules and registers aLookup when aInclude and it has rules;
  // deletes it otherwise.
  void RegisterOrDelete(TAbstractFeatureSetLookup* aLookup, uint32_t aScript, const char* aFeature, bool aInclude);
  void AddContextRule(TAbstractFeatureSetLookupSub& aSubTable, const TContextRuleSpec& aRule);
  // The chained context lookup aName, registered (when aFeature is given),
  // with the rules of aRules that name it, named "Rule n".
  TAbstractFeatureSetLookup* AddContextLookup(const std::string& aName, const std::vector<TContextRuleSpec>& aRules,
                                              uint32_t aScript, const char* aFeature);
  // The single lookup aName with aSource[i] -> aTarget[i], sorted or not.
  TAbstractFeatureSetLookup* AddSingleLookup(const std::string& aName, const TGlyphContainerList& aSource,
                                             const TGlyphContainerList& aTarget, bool aSort);
  // The glyph named by aIndex's name without any suffix.
  TGlyphContainer* UnsuffixedGlyph(int32_t aIndex) const;
  // The rule of a simple substitution subtable whose input is aInput's
  // one-glyph class (FindItemByInput), else a new one of that input
  // without outputs, appended.
  TGSUBSimpleItem& ForceItemByInput(TAbstractFeatureSetLookupSub& aSubTable, TGlyphContainer* aInput);
  void AppendRule(TAbstractFeatureSetLookupSub& aSubTable, const std::vector<TGlyphContainer*>& aInput,
                  TGlyphContainer* aOutput);

  struct TGlyphSequenceHash {
    size_t operator()(const std::vector<const TGlyphContainer*>& aKey) const;
  };
  // The first one-class rule of a subtable per input glyph sequence, over
  // its first Indexed rules (Last: the last of them).
  struct TItemIndex {
    size_t Indexed = 0;
    const TGSUBSimpleItem* Last = nullptr;
    std::unordered_map<std::vector<const TGlyphContainer*>, TGSUBSimpleItem*, TGlyphSequenceHash> First;
  };

  TFontContainer& fFontContainer;
  std::unordered_map<std::string, std::vector<TSuffixEntry>> fBySuffix;
  bool fBySuffixBuilt = false;
  std::unordered_map<const TAbstractFeatureSetLookupSub*, TItemIndex> fItemIndexes;
  std::vector<TGlyphInfo> fGlyphs;
  std::unordered_map<const TGlyphContainer*, int32_t> fIndexOf;
  std::unordered_map<int32_t, TGlyphContainer*> fByCodePoint;
  std::unique_ptr<TOpenTypeScripts> fScripts;
  // The done list of the ligature families.
  TGlyphContainerList fLigatures;
  // The Latin mark class of the anchor class "top", once built.
  TGlyphClass* fClassMarkTop = nullptr;
  // The widest ink width of a mark that has a "narrow" variant; -1 for none.
  int32_t fNarrowWidth = -1;
  bool fFastSearch = false;
};

}  // namespace vc
