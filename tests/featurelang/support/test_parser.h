#pragma once
// A parser of the tests' language on the real parser base, for driving the
// compiler end to end. One statement per ";":
//   lookup NAME KIND;   a lookup of that kind named NAME (a quoted NAME may
//                       be empty): single, multiple, alternate, ligature,
//                       singlepos, pair, mark2base, mark2mark, mark2lig
//   class NAME;         a new glyph class
//   anchor GLYPH CLASS MARK X Y;  sets the glyph's anchor of that anchor
//                       class (forced) at the default master; MARK is 0 or 1
//   sub NAME G1 G2;     a rule G1 -> G2 in the simple substitution
//                       placeholder NAME (made at its first rule)
//   kern NAME G1 G2 X;  a pair G1 G2 with advance X in pair lookup NAME
//   ctx NAME G CALLED;  a rule at G calling CALLED in the context
//                       placeholder NAME (undecided until resolved)
//   feature TAG NAME;   lookup NAME in feature TAG of DFLT's default
//                       language (both made at first use)
//   rename GLYPH NEW;   records a new name for the glyph in the
//                       compile's font changes (the font stays as it is)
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
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"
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
    } else if (word == "sub" || word == "kern" || word == "ctx") {
      TTestToken* name = Step();
      TGlyphClass* first = GetGlyphClassOfGlyph(Step()->Value());
      TAbstractFeatureSetLookup* lookup = fFeatureSet->Lookups().FindByName(name->Value());
      if (!lookup) {
        if (word == "sub") {
          auto* p = static_cast<TCompilerLookup*>(fFeatureSet->AddLookup(&TCompilerLookup::New));
          p->SetCompilerLookupType(TCompilerLookupType::cltSimpleGSUB);
          lookup = p;
        } else if (word == "kern") {
          lookup = fFeatureSet->AddLookup(lkGPOSPairAdjustment);
        } else {
          lookup = fFeatureSet->AddLookup(&TCompilerLookupContext::New);
        }
        lookup->SetName(name->Value());
        SetDeclarationData(lookup, name);
        fLookupOrderList.push_back(lookup->Name());
        lookup->AddSubTable("s");
        if (aLookup) *aLookup = lookup;
      }
      TAbstractFeatureSetLookupSub* sub = lookup->SubTables()[0];
      if (word == "sub") {
        auto* rule = new TGSUBSimpleItem(fFeatureSet);
        rule->Input().Add(first);
        rule->Output().Add(GetGlyphClassOfGlyph(Step()->Value()));
        static_cast<TAbstractGSUBSimpleLookupSub*>(sub)->Items().Add(rule);
      } else if (word == "kern") {
        TGlyphClass* second = GetGlyphClassOfGlyph(Step()->Value());
        const auto advance = static_cast<int16_t>(std::stoi(Step()->Value()));
        auto* pair = new TGPOSPair(fFeatureSet, first, second);
        pair->LayersFirst()
            .ForceMaster(fFeatureSet->FontContainer()->FontMasters().DefaultMaster(), false)
            ->Value()
            .SetXAdvance(advance);
        static_cast<TGPOSPairLookupSub*>(sub)->Items().Add(pair);
        SetDeclarationData(pair, name);
      } else {
        TTestToken* calledName = Step();
        TAbstractFeatureSetLookup* called = fFeatureSet->Lookups().FindByName(calledName->Value());
        if (!called) Errors().RaiseSyntaxError(calledName, "Undeclared lookup \"%s\"", {calledName->Value()});
        GetTypedCompilerData(called).SetRefToken(calledName);
        auto* rule = new TContextRule(fFeatureSet);
        rule->Input().Add(first);
        auto* call = new TContextSubstTable(fFeatureSet);
        call->SetTable(called);
        rule->SubstTables().Add(call);
        dynamic_cast<TAbstractContextBaseLookupSub*>(sub)->Rules().Add(rule);
        SetReferenceData(rule, calledName);
      }
      ExpectSemicolon();
    } else if (word == "feature") {
      TTestToken* tag = Step();
      TTestToken* name = Step();
      TOpenTypeFeatureScript* script = fFeatureSet->Scripts().FindByTag(MakeOTTag("DFLT"));
      if (!script) {
        script = fFeatureSet->AddScript(MakeOTTag("DFLT"));
        SetDeclarationData(fFeatureSet->AddLanguage(script, 0), tag);
      }
      TOpenTypeFeature* feature = nullptr;
      for (TOpenTypeFeature* f : script->DefaultLanguage()->Features())
        if (f->Tag() == MakeOTTag(tag->Value())) feature = f;
      if (!feature) {
        feature = fFeatureSet->AddFeature(MakeOTTag(tag->Value()), false);
        SetDeclarationData(feature, tag)->SetRefToken(tag);
        script->DefaultLanguage()->Features().Add(feature);
      }
      TAbstractFeatureSetLookup* lookup = fFeatureSet->Lookups().FindByName(name->Value());
      if (!lookup) Errors().RaiseSyntaxError(name, "Undeclared lookup \"%s\"", {name->Value()});
      GetTypedCompilerData(lookup).SetRefToken(name);
      feature->Lookups().Add(lookup);
      ExpectSemicolon();
    } else if (word == "rename") {
      TGlyphContainer* glyph = FindGlyph(Step()->Value());
      const std::string name = Step()->Value();
      if (glyph) fFontChanges->SetGlyphName(glyph, name);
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
