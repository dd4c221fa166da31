// Substitution statements of the feature-file parser: single, multiple,
// ligature and alternate rules, the rules of the aalt block, and reverse
// chaining single substitutions.

#include <memory>

#include "featurelang/fea/fea_parser.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

namespace {

// Keeps the order of aFrom and adds behind what aTo already holds.
void AppendAll(TGlyphClassReferenceList& aTo, const TGlyphClassReferenceList& aFrom) {
  for (int32_t i = 0; i < aFrom.Count(); ++i) aTo.Add(aFrom[i]);
}

}  // namespace

// Single, multiple and ligature rules are not told apart here: they share one item, and the
// lengths of its lists show the kind. "sub f i by f_i;" has two inputs and one output, "sub f_i by
// f i;" one input and two outputs. Contextual rules leave early, and "from" goes through
// ParseAlternateFrom.
void TFEAParser::ParseSubstitution() {
  TFEAToken* keyword = Pivot();
  Next();
  TGlyphClassReferenceList input(fFeatureSet);
  const bool inputResolved = ReadGlyphSequence(input, true);
  TFEAToken* token = Pivot();
  if (token->TokenType() == TFEATokenType::ttContextual) {
    ParseContextualSub(input, !inputResolved);
    return;
  }
  if (token->TokenType() != TFEATokenType::ttKeyword) Errors().RaiseUnExpectError(token);
  std::unique_ptr<TGSUBSimpleItem> item;
  bool resolved = inputResolved;
  if (token->IsKeyword(TFEAKeyword::kwby)) {
    Next();
    item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    AppendAll(item->Input(), input);
    // The read stands first in the condition on purpose. With resolved in front, an unresolved
    // input would skip it by short-circuit, and the pivot would not reach the semicolon checked
    // below.
    resolved = ReadGlyphSequence(item->Output(), true) && resolved;
  } else if (token->IsKeyword(TFEAKeyword::kwfrom)) {
    item = ParseAlternateFrom(input);
  } else {
    Errors().RaiseUnExpectError(token);
  }
  // The unknown glyphs were reported; the rule goes.
  if (resolved) AddSimpleSubstitution(keyword, std::move(item));
  fWalker.CheckPivotType(TFEATokenType::ttSemicolon);
}

// Serves both ordinary rules and the aalt block. The pivot is on "from" at entry and on the token
// after the alternates at return. The count test comes first because aInput[0] is used below.
std::unique_ptr<TGSUBSimpleItem> TFEAParser::ParseAlternateFrom(const TGlyphClassReferenceList& aInput) {
  if (aInput.Count() != 1) Errors().RaiseSyntaxError(Pivot(), std::string("A single glyph class expected"));
  TFEAToken* token = Next();
  auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
  TGSUBSimpleItemFlags flags = item->Flags();
  // The flag is needed because the shape alone is ambiguous: "sub a from [a.alt];" has one input
  // and one output, just like a single substitution.
  item->SetFlags(flags.Include(TGSUBSimpleItemFlag::sifMarkedAsAlternate));
  item->Input().Add(aInput[0]);
  TGlyphClass* alternates = nullptr;
  std::unique_ptr<TGlyphClass> owned;
  ParseGlyphOrClass(true, token, true, false, true, alternates, owned);
  // The class is split into one-glyph classes in its own order, so "from [a.1 a.2]" gives two
  // outputs rather than one class of two glyphs.
  if (alternates)
    for (int32_t g = 0; g < alternates->Glyphs().Count(); ++g) {
      TGlyphContainer* glyph = alternates->Glyphs()[g];
      item->Output().Add(fFeatureSet->GlyphClasses().ForceByGlyph(glyph));
    }
  Next();
  return item;
}

void TFEAParser::ParseAaltSubstitution() {
  TFEAToken* keyword = Pivot();
  Next();
  TGlyphClassReferenceList input(fFeatureSet);
  ReadGlyphSequence(input, false);
  TFEAToken* token = Pivot();
  // Besides rejecting ligatures this guards input[0], which both branches below depend on. An
  // empty input is refused here as well.
  if (input.Count() != 1) Errors().RaiseSyntaxError(token, std::string("Ligature substitution not allowed in aalt"));
  if (token->TokenType() == TFEATokenType::ttContextual)
    Errors().RaiseSyntaxError(token, std::string("Contextual substitution not allowed in aalt"));
  fWalker.CheckPivotType(TFEATokenType::ttKeyword, "<keyword>");
  std::unique_ptr<TGSUBSimpleItem> item;
  if (token->IsKeyword(TFEAKeyword::kwby)) {
    Next();
    item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    item->Input().Add(input[0]);
    ReadGlyphSequence(item->Output(), true);
    // The count is of sequence positions, not glyphs, so a class in brackets passes as one output.
    if (item->Output().Count() != 1)
      Errors().RaiseSyntaxError(Pivot(), std::string("Multiple substitution not allowed in aalt"));
  } else if (token->IsKeyword(TFEAKeyword::kwfrom)) {
    item = ParseAlternateFrom(input);
  } else {
    Errors().RaiseUnExpectError(token);
  }
  // aalt rules go to AddAaltEntry instead of AddSimpleSubstitution, apart from the ordinary rules
  // of a lookup.
  AddAaltEntry(keyword, std::move(item));
  fWalker.CheckPivotType(TFEATokenType::ttSemicolon);
}

// For "rsub a b c' d by x;" the input is c, the backtrack is b then a, the lookahead is d, and the
// substitution of c by x lives in a helper lookup that the rule refers to.
void TFEAParser::ParseReverseChaining() {
  TFEAToken* keyword = Pivot();
  if (fParseMode == TParseMode::pmLookup)
    Errors().RaiseSyntaxError(
        keyword, std::string("Can not compile reverse chaining single substitution while editing a single lookup"));
  Next();
  TGlyphClassReferenceList sequence(fFeatureSet);
  ReadGlyphSequence(sequence, false);
  fWalker.CheckPivotType(TFEATokenType::ttContextual);
  if (sequence.Count() == 0) Errors().RaiseUnExpectError(Pivot());
  Next();
  // Taken before ForceReverseChainLookup, after which LookupReverseContext() yields the subtable
  // for the new rule and the earlier rule could no longer be reached this way.
  const TContextRule* previous = nullptr;
  if (const TGSUBRevChainingContextLookupSub* current = fActiveLookup.LookupReverseContext())
    previous = &current->Rule();
  ForceReverseChainLookup(fActiveLookup);
  TContextRule& rule = fActiveLookup.LookupReverseContext()->Rule();
  // The sequence ends at the contextual mark, so its last entry is the marked glyph. The emptiness
  // test above makes this index valid.
  TGlyphClass* input = sequence[sequence.Count() - 1];
  rule.Input().Add(input);
  // Backtrack is stored nearest glyph first, the order in which it is matched outwards from the
  // input; hence the loop runs down from the entry before the input.
  for (int32_t i = sequence.Count() - 2; i >= 0; --i) rule.BackTrack().Add(sequence[i]);
  bool complete = false;
  while (Pivot()->TokenType() != TFEATokenType::ttSemicolon) {
    TFEAToken* token = Pivot();
    if (token->IsKeyword(TFEAKeyword::kwby)) {
      Next();
      auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
      ReadGlyphSequence(item->Output(), true);
      if (item->Output().Count() != 1)
        Errors().RaiseSyntaxError(
            Pivot(), std::string("Reverse chaining single substitution can specify only single substitutions"));
      item->Input().Add(input);
      TAbstractFeatureSetLookup* helper = AddHelperSimpleSubstitution(keyword, std::move(item));
      rule.SubstTables().Add(helper, 0);
      fWalker.CheckPivotType(TFEATokenType::ttSemicolon);
      complete = true;
      break;
    }
    if (token->IsKeyword(TFEAKeyword::kwlookup))
      Errors().RaiseSyntaxError(
          token, std::string("Reverse chaining single substitution does not support reference to a named lookup"));
    if (token->TokenType() == TFEATokenType::ttKeyword) Errors().RaiseUnExpectError(token);
    TGlyphClassReferenceList lookAhead(fFeatureSet);
    ReadGlyphSequence(lookAhead, false);
    // A second marked glyph ends up here, since the marked one was consumed before the loop.
    if (Pivot()->TokenType() == TFEATokenType::ttContextual)
      Errors().RaiseSyntaxError(
          Pivot(), std::string("Reverse chaining single substitution can specify only single substitutions"));
    AppendAll(rule.LookAhead(), lookAhead);
  }
  // Reached without "by" when the semicolon follows the context directly; such a rule would have
  // nothing to substitute.
  if (!complete) Errors().RaiseSyntaxError(Pivot(), std::string("Missing contextual statement"));
  // Compared last, when context and helper lookup are in place. If the new rule matches the
  // preceding one, its subtable is removed again; this relies on ForceReverseChainLookup having
  // opened a subtable of its own for the rule.
  if (previous && rule.Matches(*previous)) fActiveLookup.DeleteLastSub();
}

}  // namespace vc
