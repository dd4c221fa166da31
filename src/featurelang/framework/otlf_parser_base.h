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

#include <cstdint>
#include <string>
#include <vector>

#include "featurelang/framework/otlf_compiler_options.h"
#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer_parser.h"
#include "layout/otlf_featureset.h"

namespace vc {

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
};

}  // namespace vc
