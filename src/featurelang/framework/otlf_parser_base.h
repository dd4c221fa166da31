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
#include <unordered_set>
#include <vector>

#include "featurelang/framework/otlf_compiler_base.h"
#include "featurelang/framework/otlf_compiler_options.h"
#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer_parser.h"
#include "featurelang/framework/tokenizer_walker.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"

namespace vc {

class TGPOSPair;
class TGPOSPairLookup;
class TGPOSPairLookupSub;
class TGSUBSimpleItem;
class TAbstractGSUBSimpleLookupSub;
class TGlyphClass;
class TAnchorClass;
class TFontMaster;
class TGlyphContainer;
class TOTGPOSAnchor;
class TOTGPOSValue;
class TGPOSValueLayers;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

// Whether a parse reads a whole feature set or one lookup.
enum class TParseMode : uint8_t { pmFeatureSet, pmLookup };

// What ReportNotFound reports.
enum class TNotFoundKind : uint8_t {
  nfInvalidClassName,    // "\"%s\" is not a valid class name", always an error
  nfClassNotFound,       // "Class \"%s\" not found"
  nfGlyphNotFound,       // "Glyph \"%s\" not found"
  nfInvalidCodepoint,    // "\"%s\" is not a valid codepoint", always an error
  nfCodepointNotFound,   // "Codepoint \"%s\" not found"
  nfGlyphIndexNotFound,  // "Glyph index \"%s\" not found"
};

template <class T = void>
class TAbstractOTLFParser;

template <>
class TAbstractOTLFParser<void> {
public:
  // aErrors and aCompilerData belong to the compile and must outlive the
  // parser.
  TAbstractOTLFParser(TParserErrorHandlerBase& aErrors, TCompilerDataRegistry& aCompilerData)
      : fErrors(&aErrors), fCompilerData(&aCompilerData) {}
  TAbstractOTLFParser(const TAbstractOTLFParser&) = delete;
  TAbstractOTLFParser& operator=(const TAbstractOTLFParser&) = delete;
  virtual ~TAbstractOTLFParser() = default;

  TParseMode ParseMode() const { return fParseMode; }
  // The token a message about the current place goes to.
  virtual TAbstractToken* GetCurrentToken() const = 0;
  // The glyph of that name in the font; null after ReportNotFound
  // (nfGlyphNotFound) when there is none.
  virtual TGlyphContainer* FindGlyph(const std::string& aName);
  // The one-glyph class of FindGlyph's glyph (found or added); null when
  // there is no glyph.
  TGlyphClass* GetGlyphClassOfGlyph(const std::string& aName);
  // The class of that name; null after ReportNotFound (nfClassNotFound)
  // when there is none.
  TGlyphClass* GetGlyphClass(const std::string& aName, bool aForceError);
  // Reports a missing or invalid item at the current token: a warning when
  // it may be one (not aForceError, loMissingGlyphIsWarning, a "not found"
  // kind), else a syntax error.
  void ReportNotFound(const std::string& aName, TNotFoundKind aKind, bool aForceError);
  // The text of a string literal token: without its quotes, trimmed;
  // "Unexpected" for a lone quote, "Unterminated string" without the
  // closing quote, the warning "Empty string" for an empty one.
  std::string ParseString(const TAbstractToken* aToken);
  // Progress "Parsing" when aPercentage differs from the last report (a
  // first 0 is not reported).
  void UpdateProgress(int aPercentage);
  void SetOnUpdateProgress(TNotifyProgressEvent aHandler) { fOnUpdateProgress = std::move(aHandler); }
  // Warns of class overlap between a new pair and the pairs of a class-pair
  // subtable (the first conflict only); the caller adds the pair.
  void CheckPairOverlap(const TAbstractToken* aToken, const TGPOSPairLookupSub& aSubTable, const TGPOSPair& aPair);
  // True when a new GSUB simple item must not be added: empty, useless or
  // (unless it is a single substitution and aIgnoreSingleDuplicates) of an
  // input the subtable already has.
  bool CheckSimpleItem(const TAbstractToken* aToken, const TAbstractGSUBSimpleLookupSub& aSubTable,
                       const TGSUBSimpleItem& aItem, bool aIgnoreSingleDuplicates);
  bool CheckEmptySubstitution(const TAbstractToken* aToken, const TGSUBSimpleItem& aItem);
  bool CheckUselessSubstitution(const TAbstractToken* aToken, const TGSUBSimpleItem& aItem);

  // Sets one anchor of aGlyph at aMaster (none: the default master),
  // forcing its container, set, layer and slot, and answers it. In a lookup
  // parse the glyph's anchors as they were before the parse first wrote
  // them go into the journal, so that a rollback gives them back (a glyph
  // that had none loses its container again). Language parsers write glyph
  // anchors only through this.
  TOTGPOSAnchor* SetGlyphAnchorJournaled(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass, bool aMark,
                                         int aComponentIndex, TFontMaster* aMaster, int16_t aXCoord,
                                         int16_t aYCoord);

  TOTLFCompilerOptions Options() const { return fOptions; }
  void SetOptions(TOTLFCompilerOptions aOptions) { fOptions = aOptions; }

  // An unregistered tag: a hint under loUnknownTagIsHint, else a warning,
  // of aFormat with aText.
  void ReportUnknownTag(const TAbstractToken* aToken, const char* aFormat, const std::string& aText);
  // The layout tag of aText (at most four characters of the allowed set),
  // or the syntax error aInvalidFormat with aText at aToken.
  uint32_t ConvertTag(const TAbstractToken* aToken, const std::string& aText, const char* aInvalidFormat);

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
  // others follow. Names that name no lookup are skipped; lookups sharing a
  // name are taken one a mention, in list order.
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
  // The value of the font's default master in aLayers (added when missing).
  TOTGPOSValue& DefaultMasterValue(TGPOSValueLayers& aLayers);
  // A mark attachment lookup of kind mark-to-ligature that is no
  // TGPOSMarkToLigatureLookup moves its subtables' bases, marks and pairs
  // (and their compiler data) into one, which takes its place
  // (ReplacePlaceholder); aLookup becomes it. Ligature subtables write a
  // LigatureArray where the others write a BaseArray.
  void MoveToMarkToLigatureLookup(TAbstractFeatureSetLookup*& aLookup);
  // The content of a placeholder into its concrete lookup.
  void MoveSimpleSubTables(TAbstractFeatureSetLookup& aOld, TAbstractFeatureSetLookup& aNew);
  void CopyContextSubTables(TAbstractFeatureSetLookup& aOld, TAbstractFeatureSetLookup& aNew);
  void CopyReverseChainRules(TAbstractFeatureSetLookup& aOld, TAbstractFeatureSetLookup& aNew);
  // Name, flags, filter class and compiler data go from aOld to aNew, which
  // takes aOld's place everywhere; aOld is deleted and aLookup becomes aNew.
  void ReplacePlaceholder(TAbstractFeatureSetLookup*& aLookup, TAbstractFeatureSetLookup* aNew);

  // Runs the passes of a whole-set parse after the language has read it.
  void RunFeatureSetPasses();
  // Journals, for a lookup parse, every lookup, glyph class and anchor
  // class that the set holds now and did not hold in the snapshot (except
  // aResult, which the driver deletes itself).
  struct TSetSnapshot {
    std::vector<const void*> Lookups, Classes, AnchorClasses;
  };
  TSetSnapshot Snapshot() const;
  // After a lookup parse: a placeholder result is resolved (forced; an
  // empty one stays), a pair lookup post-processed.
  void FinishLookup(TAbstractFeatureSetLookup*& aLookup);
  // The lookup a lookup parse made (after resolution).
  TAbstractFeatureSetLookup* fLookup = nullptr;
  void JournalAdditions(const TSetSnapshot& aBefore, const TAbstractFeatureSetLookup* aResult);

  TParserErrorHandlerBase* fErrors;
  TCompilerDataRegistry* fCompilerData;
  TLookupCompileJournal* fJournal = nullptr;
  // Where the parse records what it would write into the font (never the
  // font itself); null outside a compile.
  TCompilerFontChanges* fFontChanges = nullptr;
  // The glyphs whose anchors this parse has journaled.
  std::unordered_set<const TGlyphContainer*> fAnchorJournaledGlyphs;
  TNotifyProgressEvent fOnUpdateProgress;
  int fLastProgress = 0;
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

// The base of the parsers over the token class T. A language parser
// overrides DoParseFeatureSet and DoParseLookup (read the text, make the
// objects with their compiler data, fill fLookupOrderList and the feature
// parameters), GetCurrentToken (its walker's pivot) and, where its glyph
// naming differs, FindGlyph. The entry points run the passes around them.
template <class T>
class TAbstractOTLFParser : public TAbstractTokenParser<T>,
                            public TAbstractOTLFParser<void>,
                            public TOTLFParserEntryPoints<T> {
public:
  // aTokens and aOutput belong to the compiler and outlive the parser.
  TAbstractOTLFParser(TTokenList<T>& aTokens, TCompilerOutputBase& aOutput)
      : TAbstractOTLFParser(aTokens, std::make_unique<TParserErrorHandler<T>>(aOutput)) {}

  TParserErrorHandler<T>& Errors() { return *fOwnErrors; }

  void SetOptions(TOTLFCompilerOptions aOptions) override { TAbstractOTLFParser<void>::SetOptions(aOptions); }
  void SetOnCheckAbort(TOnCheckAbort aHandler) override {
    TAbstractOTLFParser<void>::SetOnCheckAbort(std::move(aHandler));
  }
  void SetOnUpdateProgress(TNotifyProgressEvent aHandler) override {
    TAbstractOTLFParser<void>::SetOnUpdateProgress(std::move(aHandler));
  }
  void SetCompileContext(TCompilerDataRegistry& aCompilerData, TLookupCompileJournal& aJournal) override {
    fCompilerData = &aCompilerData;
    fJournal = &aJournal;
  }
  void SetFontChanges(TCompilerFontChanges& aFontChanges) override { fFontChanges = &aFontChanges; }

  // The whole text into aFeatureSet (empty), inside one update bracket: the
  // language's parse, then removal of invalid items, placeholder
  // resolution, lookup order and the checks, with an abort check after
  // each. False, without any pass, when the language did not read the text.
  bool ParseFeatureSet(TTokenList<T>& aTokens, TOpenTypeFeatureSet& aFeatureSet) override {
    fParseMode = TParseMode::pmFeatureSet;
    fFeatureSet = &aFeatureSet;
    aFeatureSet.BeginUpdate();
    struct TEnd {
      TOpenTypeFeatureSet& Set;
      ~TEnd() { Set.EndUpdate(); }
    } end{aFeatureSet};
    return WithEndOfData([&] {
      if (!DoParseFeatureSet(aTokens, aFeatureSet)) return false;
      RunFeatureSetPasses();
      return true;
    });
  }
  // One lookup into the live aFeatureSet: the language's parse, then the
  // resolution of a placeholder result and the pair post-processing.
  // Lookups, classes and anchor classes the parse added besides the result,
  // and the glyph anchors it wrote, go into the journal, also when the
  // parse fails.
  bool ParseLookup(TTokenList<T>& aTokens, TOpenTypeFeatureSet& aFeatureSet,
                   TAbstractFeatureSetLookup*& aLookup) override {
    fParseMode = TParseMode::pmLookup;
    fFeatureSet = &aFeatureSet;
    fAnchorJournaledGlyphs.clear();
    const TSetSnapshot before = Snapshot();
    try {
      const bool result = WithEndOfData([&] { return DoParseLookup(aTokens, aLookup); });
      FinishLookup(aLookup);
      JournalAdditions(before, aLookup);
      return result;
    } catch (...) {
      JournalAdditions(before, aLookup);
      throw;
    }
  }

  T* GetCurrentToken() const override = 0;

  // New compiler data for aObject at a first reference or a declaration.
  // Raises Exception "Object already has userdata assigned! ..." when it
  // carries data.
  TCompilerData<T>* SetReferenceData(TObjectExData* aObject, T* aToken) {
    return fCompilerData->Attach(aObject, aToken, TCompilerDataState::udsReference);
  }
  TCompilerData<T>* SetDeclarationData(TObjectExData* aObject, T* aToken) {
    return fCompilerData->Attach(aObject, aToken, TCompilerDataState::udsDeclared);
  }
  TCompilerData<T>& GetTypedCompilerData(const TObjectExData* aObject) const {
    return static_cast<TCompilerData<T>&>(GetCompilerData(aObject));
  }
  // A new placeholder lookup of that name and kind in the set, with its
  // reference compiler data at aToken.
  TCompilerLookup* AddPlaceholderLookup(const std::string& aName, TCompilerLookupType aType, T* aToken) {
    auto* placeholder = static_cast<TCompilerLookup*>(fFeatureSet->AddLookup(&TCompilerLookup::New));
    placeholder->SetCompilerLookupType(aType);
    placeholder->SetName(aName);
    SetReferenceData(placeholder, aToken);
    return placeholder;
  }
  // Marks aObject referenced at aToken unless it has a reference token.
  void MarkReferenced(const TObjectExData* aObject, T* aToken) {
    TCompilerData<T>& data = GetTypedCompilerData(aObject);
    if (!data.RefToken()) data.SetRefToken(aToken);
  }

  // A declared class holds known glyphs (an empty one is an error, or a
  // warning where missing glyphs are), and warns when a glyph repeats.
  void CheckDeclaredClass(TGlyphClass& aClass, T* aToken) {
    if (aClass.Glyphs().Count() == 0) {
      if (Options().Contains(TOTLFCompilerOption::loMissingGlyphIsWarning))
        Errors().RaiseWarning(aToken, std::string("Class is empty as it does not contain known glyphs"));
      else
        Errors().RaiseSyntaxError(aToken, std::string("Class cannot be empty"));
    }
    std::string repeated;
    if (!aClass.GetIsUnique(repeated)) Errors().RaiseWarning(aToken, "Class does not contain unique glyphs: " + repeated);
  }

protected:
  // The language's parse; the base reads nothing.
  virtual bool DoParseLookup(TTokenList<T>& aTokens, TAbstractFeatureSetLookup*& aLookup) {
    (void)aTokens;
    (void)aLookup;
    return false;
  }
  virtual bool DoParseFeatureSet(TTokenList<T>& aTokens, TOpenTypeFeatureSet& aFeatureSet) {
    (void)aTokens;
    (void)aFeatureSet;
    return false;
  }

  TTokenList<T>* fTokens;

private:
  TAbstractOTLFParser(TTokenList<T>& aTokens, std::unique_ptr<TParserErrorHandler<T>> aErrors)
      : TAbstractOTLFParser<void>(*aErrors, fOwnCompilerData), fTokens(&aTokens), fOwnErrors(std::move(aErrors)) {}

  // Runs aParse; an end of the token list inside it becomes "Declaration
  // expected but end of file found" at the current token.
  template <class F>
  bool WithEndOfData(F aParse) {
    try {
      return aParse();
    } catch (const ETokenWalkerEOFException&) {
      fErrors->RaiseEOFError(GetCurrentToken());
    }
  }
  TCompilerDataRegistry fOwnCompilerData;
  std::unique_ptr<TParserErrorHandler<T>> fOwnErrors;
};

}  // namespace vc
