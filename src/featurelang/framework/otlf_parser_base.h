#pragma once
// The base of the layout-language parsers. TAbstractOTLFParser<> holds what
// does not depend on the token class; the language parsers derive from the
// typed form over their token class.
//
// Placeholder resolution and lookup order: while a language parser reads a
// text it often cannot tell yet which lookup class a lookup needs, so it
// puts placeholders (otlf_compiler_utils.h) into the feature set. After the
// parse ProcessUnknownLookups turns each into a concrete lookup in place (the
// same position in the lookup list, in every feature and in every lookup
// reference), deleting the empty ones, and ApplyLookupOrder puts the lookups
// into the order the text defined them:
//
//   ProcessUnknownLookups();   // no lookup of kind lkUnknown is left
//   ApplyLookupOrder();        // fLookupOrderList's lookups first, in order
//
// Errors (an undeclared lookup, rules of incompatible types, a context
// calling both GSUB and GPOS lookups) are raised through the error handler
// at the tokens kept in the objects' compiler data; an object without
// compiler data where the passes need it is an internal error.
//
// The checks after a whole-set parse (CheckScripts ... CheckOtherItems)
// report what the text declared but never used (a hint, or a warning with
// loUnreferencedItemIsWarning), used but never declared (a syntax error),
// defined twice or made unreachable, copy the feature parameters named in
// the text into the set's parameter blocks, and name the lookups that have
// no proper name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "featurelang/framework/otlf_compiler_options.h"
#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer_parser.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"

namespace vc {

class TGPOSPair;
class TGPOSPairLookup;
class TGlyphContainer;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

// Whether a parse reads a whole feature set or one lookup.
enum class TParseMode : uint8_t { pmFeatureSet, pmLookup };

template <class T = void>
class TAbstractOTLFParser;

template <>
class TAbstractOTLFParser<void> : public TObjectEx {
public:
  // aErrors and aCompilerData belong to the compile and must outlive the
  // parser.
  TAbstractOTLFParser(TParserErrorHandlerBase& aErrors, TCompilerDataRegistry& aCompilerData)
      : fErrors(&aErrors), fCompilerData(&aCompilerData) {}

  TOTLFCompilerOptions Options() const { return fOptions; }
  void SetOptions(TOTLFCompilerOptions aOptions) { fOptions = aOptions; }

  // The object's compiler data. Raises the internal error "GetCompilerData:
  // Object not assigned!" for null and "GetCompilerData: Data not assigned
  // to object \"name(class)\" at \"0x...\"!" for an object without data.
  TCompilerDataBase& GetCompilerData(const TObjectExData* aObject) const;

  // Deletes the empty placeholders (TCompilerLookup of type cltEmpty) and
  // resolves all others, in sweeps from the last lookup to the first; a
  // sweep that resolves nothing is followed by a forced sweep, in which
  // every placeholder is resolved or an error raised.
  void ProcessUnknownLookups();
  // Resolves one placeholder: true when aLookup now names the concrete
  // lookup; false when it cannot be decided yet (a context placeholder
  // calling only undecided ones, unforced) or for an empty placeholder.
  // Raises "Undeclared lookup \"%s\"" at the reference for a lookup that was
  // referenced but never defined.
  bool ResolveUnknownLookup(TAbstractFeatureSetLookup*& aLookup, bool aForce);
  // A simple GSUB placeholder becomes a single, multiple, alternate or
  // ligature lookup by the type its rules share (its subtables and their
  // names kept); rules that share none: "Unknown GSUB lookuptype" at the
  // declaration.
  virtual void ResolveSimpleGSUBLookup(TAbstractFeatureSetLookup*& aLookup);
  // A context placeholder becomes a GSUB reverse chaining lookup (one
  // subtable per rule) when it was written as one; otherwise a GPOS or GSUB
  // chained context lookup by the side of the lookups its rules call
  // ("Cannot mix GPOS and GSUB lookup table references" at the rule's
  // reference when both), GSUB when none decides and aForce is set; false
  // when none decides otherwise.
  bool ResolveContextLookup(TAbstractFeatureSetLookup*& aLookup, bool aForce);
  // Puts the lookups named in fLookupOrderList first, in that order; the
  // others follow. Names that name no lookup are skipped.
  void ApplyLookupOrder();

  // The checks, in the order a whole-set parse runs them.
  // Per language system declared in the text: features sharing a tag.
  virtual void CheckScripts();
  // Undeclared (error) and unreferenced (warning or hint) features.
  virtual void CheckFeatures();
  // Undeclared and unreferenced feature parameters; each parameter the text
  // assigns to an ss01-ss20, cv01-cv99 or size feature goes into the set's
  // parameter block ("FeatureParam mismatch" when its type does not fit).
  virtual void CheckFeatureParams();
  // Pair lookups (CheckPairLookup), what reverse chaining lookups call,
  // undeclared and unreferenced lookups, identical lookups (a hint per
  // pair), and names for the lookups without one.
  virtual void CheckLookups();
  // Glyph classes no lookup uses and the text never referenced.
  virtual void CheckGlyphClasses();
  // Language-specific checks; none in the base.
  virtual void CheckOtherItems() {}
  void CheckScript(TOpenTypeFeatureScript& aScript);
  void CheckLanguage(TOpenTypeFeatureLanguage& aLanguage);
  // Decides each subtable's save format, then warns of empty glyph pairs no
  // later pair covers and of pairs that earlier class subtables make
  // unreachable.
  void CheckPairLookup(TGPOSPairLookup& aLookup);
  // The first pair after (aSubTableIndex, aPairIndex) whose classes hold
  // the two glyphs, or null.
  TGPOSPair* FindCoveringPair(TGPOSPairLookup& aLookup, int32_t aSubTableIndex, int32_t aPairIndex,
                              const TGlyphContainer* aFirstGlyph, const TGlyphContainer* aSecondGlyph) const;

  // The abort check; the callback raises to stop.
  void CheckAbort() {
    if (fOnCheckAbort) fOnCheckAbort();
  }
  void SetOnCheckAbort(std::function<void()> aHandler) { fOnCheckAbort = std::move(aHandler); }
  // The name without the temporary prefix "___TMP_PRSR_" of lookups the
  // text gave no name.
  static std::string StripTempPrefix(const std::string& aName);

protected:
  // The content of a placeholder into its concrete lookup.
  void MoveSimpleSubTables(TAbstractFeatureSetLookup& aOld, TAbstractFeatureSetLookup& aNew);
  void CopyContextSubTables(TAbstractFeatureSetLookup& aOld, TAbstractFeatureSetLookup& aNew);
  void CopyReverseChainRules(TAbstractFeatureSetLookup& aOld, TAbstractFeatureSetLookup& aNew);
  // Name, flags, filter class and compiler data go from aOld to aNew, which
  // takes aOld's place everywhere; aOld is deleted and aLookup becomes aNew.
  void ReplacePlaceholder(TAbstractFeatureSetLookup*& aLookup, TAbstractFeatureSetLookup* aNew);

  TParserErrorHandlerBase* fErrors;
  TCompilerDataRegistry* fCompilerData;
  TOpenTypeFeatureSet* fFeatureSet = nullptr;
  TOTLFCompilerOptions fOptions;
  TParseMode fParseMode = TParseMode::pmFeatureSet;
  // The names of the lookups the text defines, in order of definition.
  std::vector<std::string> fLookupOrderList;
  // The feature parameters named in the text, and the one the text assigns
  // to a feature (keys by identity).
  TFeatureParamList fFeatureParamList{nullptr};
  std::unordered_map<const TOpenTypeFeature*, TFeatureParam*, TTOpenTypeFeatureEqualityComparer,
                     TTOpenTypeFeatureEqualityComparer>
      fFeatureFeatureParamDictionary;
  std::function<void()> fOnCheckAbort;

private:
  // A warning with loUnreferencedItemIsWarning, else a hint.
  void ReportUnreferenced(const TAbstractToken* aToken, const std::string& aFormat, const std::string& aName);
  // The declared/referenced test of one object: "Undeclared <kind>" as a
  // syntax error at the reference, "Unreferenced <kind>" at the declaration.
  void CheckDeclaredAndReferenced(const TObjectExData& aObject, const std::string& aKind, const std::string& aName);
};

}  // namespace vc
