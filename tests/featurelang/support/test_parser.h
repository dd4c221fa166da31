#pragma once
// A parser of the tests' language on the real parser base, for driving the
// compiler end to end. One statement per ";":
//   lookup NAME KIND;   a lookup of that kind named NAME (a quoted NAME may
//                       be empty): single, multiple, alternate, ligature,
//                       singlepos, pair, mark2base, mark2mark, mark2lig
//   class NAME;         a new glyph class
//   anchor GLYPH CLASS MARK X Y;  sets the glyph's anchor of that anchor
//                       class (forced) at the default master; MARK is 0 or 1
//   fail;               a syntax error at "fail"
//   throw;              an exception that is no parser error
//   abort;              the abort check
//   false;              the parse ends as "not read"
//   progress N;         reports N percent

#include <memory>
#include <string>

#include "featurelang/framework/otlf_compiler_base.h"
#include "featurelang/framework/otlf_parser_base.h"
#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer_walker.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_lookup_classes.h"
#include "layout/otlf_lookuptypes.h"
#include "test_language.h"

namespace vc::test {

class TTestParser : public TAbstractOTLFParser<TTestToken> {
public:
  TTestParser(TTokenList<TTestToken>& aTokens, TCompilerOutputBase& aOutput)
      : TAbstractOTLFParser(aTokens, aOutput), fWalker(aTokens, Errors()) {}

  TTestToken* GetCurrentToken() const override { return fWalker.Pivot(); }

protected:
  bool DoParseFeatureSet(TTokenList<TTestToken>&, TOpenTypeFeatureSet&) override { return Run(nullptr); }
  bool DoParseLookup(TTokenList<TTestToken>&, TAbstractFeatureSetLookup*& aLookup) override { return Run(&aLookup); }

private:
  bool Run(TAbstractFeatureSetLookup** aLookup) {
    while (fWalker.Next())
      if (!Statement(aLookup)) return false;
    return true;
  }
  TTestToken* Step() {
    fWalker.NextCheckEOF();
    return fWalker.Pivot();
  }
  void ExpectSemicolon() {
    TTestToken* t = Step();
    if (t->Value() != ";") Errors().RaiseExpectError(t, ";");
  }
  static std::string NameOf(const TTestToken* aToken) {
    std::string v = aToken->Value();
    if (aToken->Type == TTestTokenType::ttQuotedText && v.size() >= 2) v = v.substr(1, v.size() - 2);
    return v;
  }

  bool Statement(TAbstractFeatureSetLookup** aLookup) {
    TTestToken* first = fWalker.Pivot();
    const std::string& word = first->Value();
    if (word == "lookup") {
      TTestToken* name = Step();
      TTestToken* kindToken = Step();
      TAbstractFeatureSetLookup* lookup = fFeatureSet->AddLookup(KindOf(kindToken));
      lookup->SetName(NameOf(name));
      SetDeclarationData(lookup, name);
      fLookupOrderList.push_back(lookup->Name());
      if (aLookup) *aLookup = lookup;
      ExpectSemicolon();
    } else if (word == "class") {
      TTestToken* name = Step();
      SetDeclarationData(fFeatureSet->GlyphClasses().ForceByName(NameOf(name)), name);
      ExpectSemicolon();
    } else if (word == "anchor") {
      TTestToken* glyph = Step();
      TTestToken* anchorClass = Step();
      const bool mark = Step()->Value() == "1";
      const int x = std::stoi(Step()->Value());
      const int y = std::stoi(Step()->Value());
      TGlyphContainer* g = FindGlyph(glyph->Value());
      if (g)
        SetGlyphAnchorJournaled(g, fFeatureSet->AnchorClasses().ForceClass(anchorClass->Value()), mark, 0, nullptr,
                                static_cast<int16_t>(x), static_cast<int16_t>(y));
      ExpectSemicolon();
    } else if (word == "fail") {
      Errors().RaiseSyntaxError(first, "Bad statement");
    } else if (word == "throw") {
      throw Exception("Model failure");
    } else if (word == "abort") {
      CheckAbort();
      ExpectSemicolon();
    } else if (word == "false") {
      ExpectSemicolon();
      return false;
    } else if (word == "progress") {
      TTestToken* n = Step();
      UpdateProgress(std::stoi(n->Value()));
      ExpectSemicolon();
    } else {
      Errors().RaiseUnExpectError(first);
    }
    return true;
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
    Errors().RaiseExpectError(aToken, "lookup kind");
  }

  TTokenWalker<TTestToken> fWalker;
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
