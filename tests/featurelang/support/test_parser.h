#pragma once
// A parser of the tests' language for driving the compiler end to end. One
// statement per ";":
//   lookup NAME KIND;   a lookup of that kind named NAME (a quoted NAME may
//                       be empty): single, multiple, alternate, ligature,
//                       singlepos, pair, mark2base, mark2mark, mark2lig
//   class NAME;         a new glyph class (journaled: a lookup compile that
//                       fails removes it again)
//   fail;               a syntax error at "fail"
//   throw;              an exception that is no parser error
//   abort;              calls the abort check
//   false;              the parse ends as "not read"
//   progress N;         reports N percent
// An end of text inside a statement is "Declaration expected but end of file
// found" at the last token read.

#include <memory>
#include <string>

#include "featurelang/framework/otlf_compiler_base.h"
#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer_walker.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_lookup_classes.h"
#include "layout/otlf_lookuptypes.h"
#include "test_language.h"

namespace vc::test {

class TTestParser : public TOTLFParserEntryPoints<TTestToken> {
public:
  TTestParser(TTokenList<TTestToken>& aTokens, TCompilerOutputBase& aOutput)
      : fTokens(aTokens), fErrors(aOutput), fWalker(aTokens, fErrors) {}

  void SetOptions(TOTLFCompilerOptions aOptions) override { fOptions = aOptions; }
  void SetOnCheckAbort(TOnCheckAbort aHandler) override { fOnCheckAbort = std::move(aHandler); }
  void SetOnUpdateProgress(TNotifyProgressEvent aHandler) override { fOnUpdateProgress = std::move(aHandler); }
  void SetCompileContext(TCompilerDataRegistry& aCompilerData, TLookupCompileJournal& aJournal) override {
    fCompilerData = &aCompilerData;
    fJournal = &aJournal;
  }

  bool ParseFeatureSet(TTokenList<TTestToken>&, TOpenTypeFeatureSet& aFeatureSet) override {
    fSet = &aFeatureSet;
    return Run();
  }
  bool ParseLookup(TTokenList<TTestToken>&, TOpenTypeFeatureSet& aFeatureSet,
                   TAbstractFeatureSetLookup*& aLookup) override {
    fSet = &aFeatureSet;
    fLookupOut = &aLookup;
    return Run();
  }

private:
  bool Run() {
    try {
      while (fWalker.Next()) Statement();
    } catch (const ETokenWalkerEOFException&) {
      TTestToken* at = fWalker.Pivot();
      if (at && at->Prev()) at = TTokenList<TTestToken>::PrevOf(at);
      fErrors.RaiseEOFError(at);
    }
    return fResult;
  }

  TTestToken* Step() {
    fWalker.NextCheckEOF();
    return fWalker.Pivot();
  }
  void ExpectSemicolon() {
    TTestToken* t = Step();
    if (t->Value() != ";") fErrors.RaiseExpectError(t, ";");
  }
  std::string NameOf(const TTestToken* aToken) {
    std::string v = aToken->Value();
    if (aToken->Type == TTestTokenType::ttQuotedText && v.size() >= 2) v = v.substr(1, v.size() - 2);
    return v;
  }

  void Statement() {
    TTestToken* first = fWalker.Pivot();
    const std::string& word = first->Value();
    if (word == "lookup") {
      TTestToken* name = Step();
      TTestToken* kindToken = Step();
      const TLookupKind kind = KindOf(kindToken);
      TAbstractFeatureSetLookup* lookup = fSet->AddLookup(kind);
      lookup->SetName(NameOf(name));
      fCompilerData->Attach(lookup, name, TCompilerDataState::udsDeclared);
      if (fLookupOut) *fLookupOut = lookup;
      ExpectSemicolon();
    } else if (word == "class") {
      TTestToken* name = Step();
      TGlyphClass* added = fSet->GlyphClasses().ForceByName(NameOf(name));
      TOpenTypeFeatureSet* set = fSet;
      if (fJournal) fJournal->Record([set, added] { set->RemoveClass(added); });
      ExpectSemicolon();
    } else if (word == "fail") {
      fErrors.RaiseSyntaxError(first, "Bad statement");
    } else if (word == "throw") {
      throw Exception("Model failure");
    } else if (word == "abort") {
      if (fOnCheckAbort) fOnCheckAbort();
      ExpectSemicolon();
    } else if (word == "false") {
      fResult = false;
      ExpectSemicolon();
    } else if (word == "progress") {
      TTestToken* n = Step();
      if (fOnUpdateProgress) fOnUpdateProgress(nullptr, "Parsing", std::stoi(n->Value()));
      ExpectSemicolon();
    } else {
      fErrors.RaiseUnExpectError(first);
    }
  }

  TLookupKind KindOf(TTestToken* aToken) {
    const std::string& k = aToken->Value();
    if (k == "single") return lkGSUBSingle;
    if (k == "multiple") return lkGSUBMultiple;
    if (k == "alternate") return lkGSUBAlternate;
    if (k == "ligature") return lkGSUBLigature;
    if (k == "singlepos") return lkGPOSSingleAdjustment;
    if (k == "pair") return lkGPOSPairAdjustment;
    if (k == "mark2base") return lkGPOSMarkToBase;
    if (k == "mark2mark") return lkGPOSMarkToMark;
    if (k == "mark2lig") return lkGPOSMarkToLigature;
    fErrors.RaiseExpectError(aToken, "lookup kind");
  }

  TTokenList<TTestToken>& fTokens;
  TParserErrorHandler<TTestToken> fErrors;
  TTokenWalker<TTestToken> fWalker;
  TOpenTypeFeatureSet* fSet = nullptr;
  TAbstractFeatureSetLookup** fLookupOut = nullptr;
  TOTLFCompilerOptions fOptions;
  TOnCheckAbort fOnCheckAbort;
  TNotifyProgressEvent fOnUpdateProgress;
  TCompilerDataRegistry* fCompilerData = nullptr;
  TLookupCompileJournal* fJournal = nullptr;
  bool fResult = true;
};

class TTestCompiler : public TAbstractOTLFCompiler<TTestToken> {
public:
  using TAbstractOTLFCompiler::TAbstractOTLFCompiler;

protected:
  std::unique_ptr<TTokenizer<TTestToken>> CreateTokenizer() override { return std::make_unique<TTestTokenizer>(); }
  std::unique_ptr<TOTLFParserEntryPoints<TTestToken>> CreateParser() override {
    return std::make_unique<TTestParser>(fTokens, fOutput);
  }
};

}  // namespace vc::test
