// Context sections of the feature-definition parser: chained context rules
// with the lookups they call, "ignore" rules (a context without actions),
// reverse chaining rules and the "include" lists of a subtable:
//
//   include input @vowels;
//   context (a b) c d (e);  sub 0 lig; sub 1 kern;
//   ignore context (space) f;
//   reverse context (a) (b c);  sub singles;
//
// The backtrack is written left to right and stored nearest glyph first.
// The rules go into a context placeholder; the parser base decides its
// table (GSUB, GPOS or reverse chaining) once the parse is done.

#include <charconv>
#include <memory>
#include <vector>

#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/otlfd/otlfd_parser.h"
#include "layout/lookups/otlf_context.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

void TOTLFDParser::ReadContextElement(std::vector<TGlyphClass*>& aTarget, TContextElementState& aState) {
  TGlyphClass* glyphClass = ReadGlyphOperand(true);
  ++aState.Count;
  if (!glyphClass) {
    aState.Unknown = true;
    return;
  }
  // A class without glyphs matches nothing; class 0 holds none of its own.
  if (glyphClass->Glyphs().Count() == 0 && glyphClass != fFeatureSet->GlyphClasses().Class0()) {
    aState.Empty = true;
    return;
  }
  aTarget.push_back(glyphClass);
}

void TOTLFDParser::ParseBracketedElements(std::vector<TGlyphClass*>& aTarget, TContextElementState& aState) {
  if (!PivotIs(TOTLFTokenType::ttParenthesisOpen)) return;
  Next();
  while (!PivotIs(TOTLFTokenType::ttParenthesisClose)) {
    ReadContextElement(aTarget, aState);
    Next();
  }
  Next();
}

void TOTLFDParser::ParseIncludeList(TGlyphClassReferenceList& aTarget) {
  // Entries that give no glyphs are left out; the others stay.
  std::vector<TGlyphClass*> classes;
  TContextElementState state;
  while (!PivotIs(TOTLFTokenType::ttSemicolon)) {
    ReadContextElement(classes, state);
    Next();
  }
  for (TGlyphClass* glyphClass : classes) aTarget.Add(glyphClass);
}

void TOTLFDParser::ParseContextLookup() {
  TOTLFDToken* sectionToken = Pivot();
  PrepareLookup(&TCompilerLookupContext::New);
  auto* lookup = dynamic_cast<TAbstractContextBaseLookup*>(fDeclaredLookup);
  if (!lookup) Errors().RaiseInternalError(std::string("Context section without a context lookup"));
  auto* subTable = dynamic_cast<TAbstractContextBaseLookupSub*>(lookup->AddSubTable(fSectionName));
  if (!subTable) Errors().RaiseInternalError(std::string("Context section without a context subtable"));
  SetDeclarationData(subTable, sectionToken);
  while (!AtSectionEnd()) {
    fWalker.CheckPivotKeyword();
    if (Pivot()->IsKeyword(TOTLFKeyword::kwLookupFlags))
      Errors().RaiseSyntaxError(Pivot(), std::string("Lookup flag declarations must be the first entry in a lookup table"));
    ParseContextRule(*lookup, *subTable, sectionToken);
  }
}

void TOTLFDParser::ParseContextRule(TAbstractContextBaseLookup& aLookup, TAbstractContextBaseLookupSub& aSubTable,
                                    TOTLFDToken* aSectionToken) {
  TOTLFDToken* ruleToken = Pivot();
  bool reverse = false;
  bool ignore = false;
  if (Pivot()->IsKeyword(TOTLFKeyword::kwReverse)) {
    // Only a lookup's first subtable, before any other rule, may start the
    // reverse rules; every later rule of the lookup is one.
    if (!aLookup.ParserIsReverse()) {
      if (aLookup.SubTables().Count() > 1 || aSubTable.Rules().Count() > 0)
        Errors().RaiseSyntaxError(Pivot(), std::string("Reverse not expected"));
      aLookup.SetParserIsReverse(true);
    }
    reverse = true;
    fWalker.NextExpectKeyword(TOTLFKeyword::kwContext);
  } else if (aLookup.ParserIsReverse()) {
    Errors().RaiseSyntaxError(Pivot(), std::string("Reverse expected"));
  } else {
    while (Pivot()->IsKeyword(TOTLFKeyword::kwInclude)) {
      Next();
      fWalker.CheckPivotKeyword();
      TGlyphClassReferenceList* target = nullptr;
      switch (Pivot()->Keyword()) {
        case TOTLFKeyword::kwBackTrack: target = &aSubTable.BackTrackExcl(); break;
        case TOTLFKeyword::kwInput: target = &aSubTable.InputExcl(); break;
        case TOTLFKeyword::kwLookAhead: target = &aSubTable.LookAheadExcl(); break;
        default: Errors().RaiseUnExpectError(Pivot());
      }
      Next();
      ParseIncludeList(*target);
      Next();
      fWalker.CheckPivotKeyword();
    }
    ruleToken = Pivot();
    if (Pivot()->IsKeyword(TOTLFKeyword::kwIgnore)) {
      ignore = true;
      fWalker.NextExpectKeyword(TOTLFKeyword::kwContext);
    }
    if (!Pivot()->IsKeyword(TOTLFKeyword::kwContext)) Errors().RaiseUnExpectError(Pivot());
  }
  Next();

  auto rule = std::make_unique<TContextRule>(fFeatureSet);
  // The rule's own place stands for it where the later passes report on
  // it (GPOS and GSUB calls mixed).
  SetDeclarationData(rule.get(), aSectionToken)->SetRefToken(ruleToken);
  TContextElementState state;
  std::vector<TGlyphClass*> backtrack, input, lookahead;
  ParseBracketedElements(backtrack, state);
  const int32_t inputStart = state.Count;
  if (!reverse) {
    while (!PivotIs(TOTLFTokenType::ttParenthesisOpen) && !PivotIs(TOTLFTokenType::ttSemicolon)) {
      ReadContextElement(input, state);
      Next();
    }
  }
  // Every element written counts, found or not.
  const auto inputCount = static_cast<size_t>(state.Count - inputStart);
  ParseBracketedElements(lookahead, state);
  if (state.Count == 0) Errors().RaiseExpectError(Pivot(), "Class reference");
  fWalker.CheckPivotType(TOTLFTokenType::ttSemicolon);
  // Written order left to right; the model keeps the backtrack nearest
  // glyph first.
  for (auto it = backtrack.rbegin(); it != backtrack.rend(); ++it) rule->BackTrack().Add(*it);
  for (TGlyphClass* glyphClass : input) rule->Input().Add(glyphClass);
  for (TGlyphClass* glyphClass : lookahead) rule->LookAhead().Add(glyphClass);
  const bool keep = !state.Unknown && !state.Empty;
  if (state.Unknown) Errors().RaiseWarning(ruleToken, std::string("Skipping rule, as its context holds an unknown glyph"));
  Next();
  if (!ignore) {
    fWalker.CheckPivotKeyword(TOTLFKeyword::kwSub);
    while (Pivot()->IsKeyword(TOTLFKeyword::kwSub)) ParseContextAction(*rule, reverse, inputCount, aSectionToken);
  }
  if (keep) aSubTable.Rules().Add(rule.release());
}

void TOTLFDParser::ParseContextAction(TContextRule& aRule, bool aReverse, size_t aInputCount,
                                      TOTLFDToken* aSectionToken) {
  int32_t sequence = -1;
  if (!aReverse) {
    fWalker.NextExpectType(TOTLFTokenType::ttIdentifier);
    TOTLFDToken* indexToken = Pivot();
    const std::string& text = indexToken->Value();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), sequence);
    if (error != std::errc() || end != text.data() + text.size() || sequence < 0)
      Errors().RaiseSyntaxError(indexToken, std::string("Not a valid sequence index"));
    if (static_cast<size_t>(sequence) >= aInputCount)
      Errors().RaiseWarning(indexToken, std::string("Possible sequence index out of bounds"));
  }
  const std::string name = NextName();
  TOTLFDToken* nameToken = Pivot();
  TAbstractFeatureSetLookup* called = fFeatureSet->Lookups().FindByName(name);
  if (!called) {
    if (fParseMode == TParseMode::pmLookup)
      Errors().RaiseSyntaxError(nameToken, "Undeclared lookup \"%s\"", {name});
    // Its declaration later in the text takes this placeholder's place.
    called = AddPlaceholderLookup(name, TCompilerLookupType::cltContextRef, aSectionToken);
  } else if (fParseMode == TParseMode::pmFeatureSet) {
    MarkReferenced(called, aSectionToken);
  }
  TContextSubstTable* record = aRule.SubstTables().Add(called, sequence);
  SetReferenceData(record, nameToken);
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
  Next();
}

}  // namespace vc
