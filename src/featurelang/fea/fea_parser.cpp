/*
 * Drives the parse of a token list: comment tokens are dropped first, then each statement is
 * handed to the handler its keyword has in the table of the current level. Control rests on one
 * shared position, the walker's pivot. A handler starts with the pivot on its keyword and leaves
 * it on the statement's last token, and the top-level loop then steps on. Work that needs the
 * whole text, such as the aalt rules and the removal of empty classes, waits until the last
 * statement is done.
 */
#include "featurelang/fea/fea_parser.h"

#include "layout/lookups/otlf_gpos_cursive.h"

#include "featurelang/fea/fea_aalt.h"

#include <initializer_list>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"

namespace vc {

TFEAParser::TFEAParser(TTokenList<TFEAToken>& aTokens, TCompilerOutputBase& aOutput)
    : TAbstractOTLFParser(aTokens, aOutput), fWalker(aTokens, Errors()) {
  fRootLastLine = fWalker.LastLine();
  fProvider = std::make_unique<TFeatureLookupProvider>(*this);
  fAaltGroups = std::make_unique<TAaltGroups>();
  // Comments never reach the statements. A deleted token unlinks itself.
  TFEAToken* token = aTokens.Last();
  while (token) {
    // The previous token is fetched before the delete, because the deleted token can no longer be
    // asked for it.
    TFEAToken* prev = token->Prev() ? TTokenList<TFEAToken>::PrevOf(token) : nullptr;
    if (token->TokenType() == TFEATokenType::ttLineComment) delete token;
    token = prev;
  }
}

// Defined here because the header only forward-declares TAaltGroups, and unique_ptr needs the full
// type to delete it.
TFEAParser::~TFEAParser() = default;

void TFEAParser::SetFontContainer(TFontContainer* aFontContainer) {
  fFontContainer = aFontContainer;
  fIgnoreTables = aFontContainer == nullptr;
  fVarInstance = aFontContainer ? &aFontContainer->GetDefaultVarInstance() : nullptr;
}

// The glyphs come from the feature set's font, not from fFontContainer, so names can resolve even
// when table blocks are ignored. Without a feature set or font the answer is null.
TGlyphContainer* TFEAParser::LookUpGlyph(const std::string& aName) const {
  TFontContainer* font = fFeatureSet ? fFeatureSet->FontContainer() : nullptr;
  TGlyphContainer* glyph = nullptr;
  if (font) font->GlyphFromDefinition(aName, glyph);
  return glyph;
}

TGlyphContainer* TFEAParser::FindGlyph(const std::string& aName) {
  TGlyphContainer* glyph = LookUpGlyph(aName);
  if (!glyph) ReportNotFound(aName, TNotFoundKind::nfGlyphNotFound, false);
  return glyph;
}

void TFEAParser::MarkReferenced(TObjectExData* aObject, TFEAToken* aToken) {
  if (!aObject->UserData()) {
    SetReferenceData(aObject, aToken);
    return;
  }
  TCompilerData<TFEAToken>& data = GetTypedCompilerData(aObject);
  // The first reference stays: later uses of the same object do not move its token.
  if (!data.RefToken()) data.SetRefToken(aToken);
}

// ---- dispatch ----------------------------------------------------------------

std::span<const TFEAParser::TStatementRow> TFEAParser::TopLevelStatements() {
  // The rule keywords have no row here, so a "sub" or "pos" outside a block ends as an unexpected
  // token.
  static const TStatementRow kRows[] = {
      {TFEAKeyword::kwinclude, &TFEAParser::ParseInclude},
      {TFEAKeyword::kwlanguagesystem, &TFEAParser::ParseLanguageSystem},
      {TFEAKeyword::kwfeature, &TFEAParser::ParseFeatureBlock},
      {TFEAKeyword::kwvariation, &TFEAParser::ParseVariationBlock},
      {TFEAKeyword::kwlookup, &TFEAParser::ParseLookupStatement},
      {TFEAKeyword::kwanon, &TFEAParser::ParseAnonymousBlock},
      {TFEAKeyword::kwanonymous, &TFEAParser::ParseAnonymousBlock},
      {TFEAKeyword::kwconditionset, &TFEAParser::ParseConditionSet},
      {TFEAKeyword::kwlocationDef, &TFEAParser::ParseLocationDef},
      {TFEAKeyword::kwmarkClass, &TFEAParser::ParseMarkClass},
      {TFEAKeyword::kwanchorDef, &TFEAParser::ParseAnchorDef},
      {TFEAKeyword::kwvalueRecordDef, &TFEAParser::ParseValueRecordDef},
      {TFEAKeyword::kwtable, &TFEAParser::ParseTableBlock},
  };
  return kRows;
}

std::vector<TFEAParser::TStatementRow> TFEAParser::WithRuleRows(std::initializer_list<TStatementRow> aOwn) {
  std::vector<TFEAParser::TStatementRow> rows(aOwn);
  rows.insert(rows.end(), {
      {TFEAKeyword::kwpos, &TFEAParser::ParsePosition},
      {TFEAKeyword::kwposition, &TFEAParser::ParsePosition},
      {TFEAKeyword::kwenum, &TFEAParser::ParseEnumPos},
      {TFEAKeyword::kwenumerate, &TFEAParser::ParseEnumPos},
      {TFEAKeyword::kwsub, &TFEAParser::ParseSubstitution},
      {TFEAKeyword::kwsubstitute, &TFEAParser::ParseSubstitution},
      {TFEAKeyword::kwrsub, &TFEAParser::ParseReverseChaining},
      {TFEAKeyword::kwreversesub, &TFEAParser::ParseReverseChaining},
      {TFEAKeyword::kwignore, &TFEAParser::ParseIgnore},
      {TFEAKeyword::kwmarkClass, &TFEAParser::ParseMarkClass},
      {TFEAKeyword::kwanchorDef, &TFEAParser::ParseAnchorDef},
      {TFEAKeyword::kwvalueRecordDef, &TFEAParser::ParseValueRecordDef},
  });
  return rows;
}

std::span<const TFEAParser::TStatementRow> TFEAParser::FeatureStatements() {
  // The rows must be static because the returned span only points into them; they are built once,
  // on the first call.
  static const std::vector<TStatementRow> kRows = WithRuleRows({
      {TFEAKeyword::kwinclude, &TFEAParser::ParseInclude},
      {TFEAKeyword::kwlanguage, &TFEAParser::ParseLanguageStatement},
      {TFEAKeyword::kwlocationDef, &TFEAParser::ParseLocationDef},
      {TFEAKeyword::kwlookup, &TFEAParser::ParseLookupStatement},
      {TFEAKeyword::kwlookupflag, &TFEAParser::ParseLookupFlag},
      {TFEAKeyword::kwscript, &TFEAParser::ParseScript},
      {TFEAKeyword::kwsubtable, &TFEAParser::ParseSubtableBreak},
  });
  return kRows;
}

std::span<const TFEAParser::TStatementRow> TFEAParser::LookupStatements() {
  // "script", "language" and a nested "lookup" have no row, so DispatchStatement rejects them
  // inside a lookup block.
  static const std::vector<TStatementRow> kRows = WithRuleRows({
      {TFEAKeyword::kwinclude, &TFEAParser::ParseInclude},
      {TFEAKeyword::kwlookupflag, &TFEAParser::ParseLookupFlag},
      {TFEAKeyword::kwsubtable, &TFEAParser::ParseSubtableBreak},
  });
  return kRows;
}

void TFEAParser::DispatchStatement(std::span<const TStatementRow> aRows) {
  TFEAToken* token = Pivot();
  if (token->TokenType() == TFEATokenType::ttAt) {
    // Class definitions stand at every level.
    ParseClassDefinition();
    return;
  }
  if (token->TokenType() == TFEATokenType::ttKeyword) {
    for (const TStatementRow& row : aRows) {
      if (row.Keyword != token->Keyword()) continue;
      (this->*row.Handler)();
      // Recorded only once the handler has returned, and taken from the row because the pivot has
      // moved on by then.
      fProcessedKeywords.insert(row.Keyword);
      return;
    }
  }
  Errors().RaiseUnExpectError(token);
}

void TFEAParser::DispatchFeatureStatement(uint32_t aFeatureTag) {
  TFEAToken* token = Pivot();
  switch (token->TokenType()) {
    case TFEATokenType::ttIfDef:
    case TFEATokenType::ttIfNotDef:
      SkipConditional();
      return;
    case TFEATokenType::ttIdentifier:
      ParseFeatureIdentifier(aFeatureTag);
      return;
    default:
      break;
  }
  // Tested before the table lookup, where "parameters" has no row and would get only the general
  // error.
  if (token->IsKeyword(TFEAKeyword::kwparameters))
    Errors().RaiseSyntaxError(
        token, std::string("The parameters statement is only supported in the optical size feature (size)"));
  DispatchStatement(FeatureStatements());
}

void TFEAParser::DispatchLookupStatement() {
  // The pivot stays on the semicolon, just as it does after a full statement.
  if (Pivot()->TokenType() == TFEATokenType::ttSemicolon) return;
  DispatchStatement(LookupStatements());
}

int TFEAParser::Progress() const {
  const TFEAToken* token = Pivot();
  if (!token || fRootLastLine <= 0) return 0;
  const int line = token->Source() ? token->Source()->IncludeLine : token->Line();
  return static_cast<int>(int64_t{line} * 100 / fRootLastLine);
}

bool TFEAParser::DoParseFeatureSet(TTokenList<TFEAToken>& aTokens, TOpenTypeFeatureSet& aFeatureSet) {
  (void)aTokens;
  (void)aFeatureSet;
  // An empty text, or one of comments only, compiles to an empty set.
  fWalker.Next();
  while (Pivot() && Pivot()->TokenType() != TFEATokenType::ttEndOfData) {
    DispatchStatement(TopLevelStatements());
    CheckAbort();
    UpdateProgress(Progress());
    fWalker.Next();
  }
  // This has to follow the loop, since any later feature block may still create lookups that the
  // aalt feature collects.
  FinishAalt();
  SettleActionlessPositioningContexts();
  SettleCursiveAnchorClasses(fCursiveSubTables);
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // Counting down keeps the index valid while classes are removed: taking out 3 moves 4 into its
  // place, and 4 has been checked already.
  for (int32_t i = classes.Count() - 1; i >= 0; --i)
    if (classes[i]->Glyphs().Count() == 0) fFeatureSet->RemoveClass(classes[i]);
  return true;
}

bool TFEAParser::DoParseLookup(TTokenList<TFEAToken>& aTokens, TAbstractFeatureSetLookup*& aLookup) {
  (void)aTokens;
  fWalker.NextCheckEOF();
  // With the keyword checked first, the top-level table can only run ParseLookupStatement.
  fWalker.CheckPivotKeyword(TFEAKeyword::kwlookup);
  DispatchStatement(TopLevelStatements());
  if (!fLookup) Errors().RaiseSyntaxError(Pivot(), std::string("Failed to recompile the lookup"));
  SettleActionlessPositioningContexts();
  SettleCursiveAnchorClasses(fCursiveSubTables);
  aLookup = fLookup;
  // Plain Next is used because the end of the data is the expected outcome here; a second lookup
  // or any other token is an error.
  fWalker.Next();
  if (Pivot()->TokenType() != TFEATokenType::ttEndOfData)
    Errors().RaiseSyntaxError(Pivot(), std::string("Only 1 lookup may be defined"));
  return true;
}

// A closing bracket counts only with the label and semicolon after it on its own line: "} foo;"
// ends the block foo, while an inner "} bar;" or a bracket alone is passed over. The label and
// semicolon are examined without moving the pivot, so a failed match resumes right after the
// bracket.
void TFEAParser::SkipBlock(const std::string& aLabel) {
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  for (;;) {
    TFEAToken* token = Next();
    if (token->TokenType() != TFEATokenType::ttCurlyBracketClose) continue;
    const TFEAToken* label = fWalker.PeekNext();
    if (!label || !label->Next() || label->Line() != token->Line() || label->Value() != aLabel) continue;
    const TFEAToken* semicolon = TTokenList<TFEAToken>::NextOf(label);
    if (!semicolon->Next() || semicolon->Line() != label->Line() ||
        semicolon->TokenType() != TFEATokenType::ttSemicolon)
      continue;
    // One step onto the label, one onto the semicolon.
    Next();
    Next();
    return;
  }
}

void TFEAParser::SkipConditional() {
  Errors().RaiseWarning(Pivot(), std::string("ifdef and ifndef not supported yet"));
  // The first #endif ends the skip, whatever stands before it, and the pivot stays on it.
  while (Next()->TokenType() != TFEATokenType::ttEndIf) {
  }
}

}  // namespace vc
