// Contextual positioning and substitution rules of the feature-file parser
// (a rule with a marked glyph "'") and the ignore statements.

#include <memory>
#include <vector>

#include "featurelang/fea/fea_parser.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_gposvalues.h"

namespace vc {

// Turns rules with marked glyphs into TContextRule objects, for positioning, substitution and
// ignore statements. StartContextRule takes over at the first mark and sorts the glyphs read so
// far into input and backtrack; ReadContextElement then adds what follows as input or lookahead,
// moving the shared pivot along. A rule with a glyph or class that could not be resolved is
// flagged lost: its tokens are still consumed, but it does not reach AddContextRule.
// SettleActionlessPositioningContexts reads no tokens and works on rules already added, so it has
// to run after them.
std::unique_ptr<TContextRule> TFEAParser::StartContextRule(TGlyphClassReferenceList& aSequence) {
  TFEAToken* mark = Pivot();
  Next();
  auto rule = std::make_unique<TContextRule>(fFeatureSet);
  SetReferenceData(rule.get(), mark);
  if (aSequence.Count() > 0) {
    rule->Input().Add(aSequence[aSequence.Count() - 1]);
    // The backtrack is stored nearest glyph first: for a b c' the input gets c, then the backtrack
    // gets b and a.
    for (int32_t i = aSequence.Count() - 2; i >= 0; --i) rule->BackTrack().Add(aSequence[i]);
  }
  return rule;
}

bool TFEAParser::ReadContextElement(TContextRule& aRule, bool aAllowDuplicates) {
  TGlyphClassReferenceList sequence(fFeatureSet);
  const bool resolved = ReadGlyphSequence(sequence, aAllowDuplicates);
  const bool marked = fWalker.Pivot()->TokenType() == TFEATokenType::ttContextual;
  if (marked) Next();
  // One mark covers the whole sequence just read, which then goes to the input; without a mark the
  // glyphs are lookahead. In a' b' this call reads b, stops at its mark and extends the input.
  TGlyphClassReferenceList& target = marked ? aRule.Input() : aRule.LookAhead();
  for (int32_t i = 0; i < sequence.Count(); ++i) target.Add(sequence[i]);
  return resolved;
}

void TFEAParser::ParseContextualPos(TGlyphClassReferenceList& aSequence, bool aLost) {
  std::unique_ptr<TContextRule> rule = StartContextRule(aSequence);
  bool lost = aLost;
  // The actions in order: a named lookup, or an in-line value record for
  // the helper lookup, which gets it only when the rule is kept.
  struct TAction {
    // Exactly one of Lookup and Values is set, and the closing semicolon tells the two kinds apart
    // by testing Values. Position indexes the rule's input as it stood when the action was read.
    TAbstractFeatureSetLookup* Lookup = nullptr;
    int32_t Position = 0;
    TFEAToken* Token = nullptr;
    std::unique_ptr<TGPOSValueLayers> Values;
  };
  std::vector<TAction> actions;
  for (;;) {
    TFEAToken* token = Pivot();
    if (token->TokenType() == TFEATokenType::ttSemicolon) {
      // A lost rule leaves before the check for actions, so an unresolved glyph does not also
      // bring a complaint about missing statements, and no helper rules are made for it.
      if (lost) return;
      if (actions.empty()) Errors().RaiseSyntaxError(token, std::string("Missing contextual statements"));
      for (TAction& action : actions) {
        TAbstractFeatureSetLookup* lookup =
            action.Values ? AddHelperSingleRule(action.Token, rule->Input()[action.Position], *action.Values)
                          : action.Lookup;
        rule->SubstTables().Add(lookup, action.Position);
      }
      AddContextRule(std::move(rule), TLookupContextType::ctGPOS);
      return;
    }
    // Taken anew on each pass, so that an action belongs to the last marked glyph before it: in a'
    // lookup X b' 10 the lookup gets position 0 and the value position 1.
    const int32_t last = rule->Input().Count() - 1;
    if (token->TokenType() == TFEATokenType::ttKeyword) {
      if (!token->IsKeyword(TFEAKeyword::kwlookup)) Errors().RaiseUnExpectError(token);
      TAbstractFeatureSetLookup* lookup = ResolveLookupReference();
      if (!lookup->IsGPOS()) Errors().RaiseSyntaxError(Pivot(), "lookup \"%s\" is not GPOS based", {lookup->Name()});
      actions.push_back({lookup, last, token, nullptr});
      if (fParseMode == TParseMode::pmFeatureSet) MarkReferenced(lookup, Pivot());
      Next();
      continue;
    }
    // "<" opens a value record as a number does.
    if (IsValueStart() || token->TokenType() == TFEATokenType::ttLesserThan) {
      auto values = std::make_unique<TGPOSValueLayers>(fFeatureSet);
      ParseValueRecord(*values);
      Next();
      // Without an input glyph there is no position for the value, so the rule is given up while
      // parsing goes on to the semicolon.
      if (last < 0) lost = true;
      else actions.push_back({nullptr, last, token, std::move(values)});
      continue;
    }
    // The read stands first because it moves the pivot; with lost tested first, the loop would
    // stay on the same token forever once a glyph had failed.
    lost = !ReadContextElement(*rule, false) || lost;
  }
}

void TFEAParser::ParseContextualSub(TGlyphClassReferenceList& aSequence, bool aLost) {
  TFEAToken* firstMark = Pivot();
  std::unique_ptr<TContextRule> rule = StartContextRule(aSequence);
  bool lost = aLost;
  bool namedLookup = false;
  int32_t placeholders = 0;
  // Shared by both ways out, the semicolon after named lookups and the one after an in-line
  // replacement. It may run only once, since it moves the rule away.
  auto finish = [&](TFEAToken* aToken) {
    if (lost) return;
    if (rule->SubstTables().Count() == 0)
      Errors().RaiseSyntaxError(aToken, std::string("Missing contextual statements"));
    AddContextRule(std::move(rule), TLookupContextType::ctGSUB);
  };
  for (;;) {
    TFEAToken* token = Pivot();
    if (token->TokenType() == TFEATokenType::ttSemicolon) {
      finish(token);
      return;
    }
    if (token->IsKeyword(TFEAKeyword::kwlookup)) {
      TAbstractFeatureSetLookup* lookup = ResolveLookupReference();
      if (!lookup->IsGSUB()) Errors().RaiseSyntaxError(Pivot(), "lookup \"%s\" is not GSUB based", {lookup->Name()});
      // A NULL' adds no glyph to the input but still takes up a position: with one input glyph and
      // one placeholder the lookup gets 1 + 1 - 1 = 1.
      rule->SubstTables().Add(lookup, placeholders + rule->Input().Count() - 1);
      if (fParseMode == TParseMode::pmFeatureSet) MarkReferenced(lookup, Pivot());
      namedLookup = true;
      Next();
      continue;
    }
    // NULL is a keyword too, so it must be caught before the general refusal of keywords further
    // down.
    if (token->IsKeyword(TFEAKeyword::kwNULL)) {
      Next();
      fWalker.CheckPivotType(TFEATokenType::ttContextual);
      Next();
      ++placeholders;
      continue;
    }
    if (token->IsKeyword(TFEAKeyword::kwby)) {
      if (namedLookup)
        Errors().RaiseSyntaxError(token, std::string("Mixing reference named lookups with in-line is not allowed"));
      Next();
      auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
      // "by NULL" gives an empty output without losing the rule, because ReadGlyphSequence counts
      // NULL as resolved.
      lost = !ReadGlyphSequence(item->Output(), true) || lost;
      if (!lost) {
        for (int32_t i = 0; i < rule->Input().Count(); ++i) item->Input().Add(rule->Input()[i]);
        // The helper covers the whole input and is therefore called at position 0: f' i' by f_i
        // makes one item with input f, i and output f_i.
        rule->SubstTables().Add(AddHelperSimpleSubstitution(firstMark, std::move(item)), 0);
      }
      fWalker.CheckPivotType(TFEATokenType::ttSemicolon);
      finish(Pivot());
      return;
    }
    if (token->TokenType() == TFEATokenType::ttKeyword) Errors().RaiseUnExpectError(token);
    lost = !ReadContextElement(*rule, true) || lost;
  }
}

// Ignore statements add rules without actions. A positioning lookup made up of such rules calls
// nothing that could decide its kind, so it is replaced by a chained context lookup. Reverse
// contexts and lookups with at least one calling rule are left alone.
void TFEAParser::SettleActionlessPositioningContexts() {
  TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  for (int32_t i = lookups.Count() - 1; i >= 0; --i) {
    auto* context = dynamic_cast<TCompilerLookupContext*>(lookups[i]);
    if (!context || !context->IsGPOS() || context->ParserIsReverse()) continue;
    bool calls = false;
    for (const TAbstractFeatureSetLookupSub* sub : context->SubTables())
      if (const auto* rules = dynamic_cast<const TAbstractContextBaseLookupSub*>(sub))
        for (const TContextRule* rule : rules->Rules()) calls = calls || rule->SubstTables().Count() > 0;
    // What the rules call decides the others.
    if (calls) continue;
    TAbstractFeatureSetLookup* lookup = context;
    // Compared before the replacement, because fLookup is afterwards set to whatever lookup holds
    // once ReplacePlaceholder has run.
    const bool isResult = fLookup == lookup;
    TAbstractFeatureSetLookup* concrete = fFeatureSet->AddLookup(&TGPOSChainedContextLookup::New);
    CopyContextSubTables(*lookup, *concrete);
    ReplacePlaceholder(lookup, concrete);
    if (isResult) fLookup = lookup;
  }
}

void TFEAParser::ParseIgnore() {
  TFEAToken* token = Next();
  if (token->IsKeyword(TFEAKeyword::kwpos) || token->IsKeyword(TFEAKeyword::kwposition))
    ParseIgnoreRules(TLookupContextType::ctGPOS);
  else if (token->IsKeyword(TFEAKeyword::kwsub) || token->IsKeyword(TFEAKeyword::kwsubstitute))
    ParseIgnoreRules(TLookupContextType::ctGSUB);
  else
    Errors().RaiseUnExpectError(token);
}

// Commas separate independent rules: ignore sub a b' c, d'; gives one rule with backtrack a, input
// b and lookahead c, and a second with just the input d. No actions are attached.
void TFEAParser::ParseIgnoreRules(TLookupContextType aType) {
  for (;;) {
    Next();
    TGlyphClassReferenceList sequence(fFeatureSet);
    // The flag starts afresh for each rule, so an unresolved glyph drops its own rule and not the
    // ones after the next comma.
    bool lost = !ReadGlyphSequence(sequence, false);
    fWalker.CheckPivotType(TFEATokenType::ttContextual);
    std::unique_ptr<TContextRule> rule = StartContextRule(sequence);
    while (Pivot()->TokenType() != TFEATokenType::ttSemicolon && Pivot()->TokenType() != TFEATokenType::ttComma)
      lost = !ReadContextElement(*rule, true) || lost;
    // Every rule carries the statement's table, the last one too.
    if (!lost) AddContextRule(std::move(rule), aType);
    if (Pivot()->TokenType() == TFEATokenType::ttSemicolon) return;
  }
}

}  // namespace vc
