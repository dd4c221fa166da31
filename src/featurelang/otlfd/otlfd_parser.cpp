/*
 * Reads the top level of a feature-definition text, either a whole feature set or a single lookup,
 * with one walker that the statement readers share. The constructor takes the comments out of the
 * token list; each entry point then steps onto the first token and picks a reader by keyword. A
 * reader returns with the pivot on the last token of its statement, so the step to the next one
 * belongs to the entry point. The name and number readers step before they read, so they are
 * called with the pivot one token earlier.
 */
#include "featurelang/otlfd/otlfd_parser.h"

#include <charconv>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otspec_features.h"
#include "runtime/utils_format.h"

namespace vc {

TOTLFDParser::TOTLFDParser(TTokenList<TOTLFDToken>& aTokens, TCompilerOutputBase& aOutput)
    : TAbstractOTLFParser(aTokens, aOutput), fWalker(aTokens, Errors()) {
  // Comments never reach the statements. A deleted token unlinks itself.
  TOTLFDToken* token = aTokens.Last();
  while (token) {
    // The neighbour is fetched before the delete, because the token's links are gone afterwards.
    TOTLFDToken* prev = token->Prev() ? TTokenList<TOTLFDToken>::PrevOf(token) : nullptr;
    if (token->TokenType() == TOTLFTokenType::ttLineComment) delete token;
    token = prev;
  }
}

bool TOTLFDParser::DoParseFeatureSet(TTokenList<TOTLFDToken>& aTokens, TOpenTypeFeatureSet& aFeatureSet) {
  (void)aTokens;
  (void)aFeatureSet;
  // A text that holds nothing but comments already ends here with "Unexpected EOF".
  fWalker.NextCheckEOF();
  while (!PivotIs(TOTLFTokenType::ttEndOfData)) {
    fWalker.CheckPivotKeyword();
    switch (Pivot()->Keyword()) {
      case TOTLFKeyword::kwScript: ParseScript(); break;
      case TOTLFKeyword::kwFeature: ParseFeatureDeclaration(); break;
      case TOTLFKeyword::kwFParams: ParseFeatureParamsDeclaration(); break;
      case TOTLFKeyword::kwLookup: ParseLookupDeclaration(); break;
      case TOTLFKeyword::kwClass: ParseClassDeclaration(); break;
      case TOTLFKeyword::kwGroup: ParseGroupDeclaration(); break;
      default: Errors().RaiseUnExpectError(Pivot());
    }
    CheckAbort();
    UpdateProgress(fWalker.GetProgress());
    // Next, unlike NextCheckEOF, may land on the final token without raising; that is how the loop
    // ends.
    fWalker.Next();
  }
  // A class declared without glyphs stays listed until now, so that a second declaration of its
  // name is still caught.
  RemoveEmptyGlyphClasses();
  return true;
}

bool TOTLFDParser::DoParseLookup(TTokenList<TOTLFDToken>& aTokens, TAbstractFeatureSetLookup*& aLookup) {
  (void)aTokens;
  fWalker.NextCheckEOF();
  fWalker.CheckPivotKeyword(TOTLFKeyword::kwLookup);
  ParseLookupDeclaration();
  if (!fLookup) Errors().RaiseSyntaxError(Pivot(), std::string("Failed to recompile the lookup"));
  aLookup = fLookup;
  fWalker.Next();
  if (!PivotIs(TOTLFTokenType::ttEndOfData))
    Errors().RaiseSyntaxError(Pivot(), std::string("Only 1 lookup may be defined"));
  return true;
}

void TOTLFDParser::RemoveEmptyGlyphClasses() {
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // Counting down keeps the indexes still to be visited valid when an entry is removed.
  for (int32_t i = classes.Count() - 1; i >= 0; --i) {
    TGlyphClass* glyphClass = classes[i];
    if (glyphClass->Glyphs().Count() == 0) fFeatureSet->RemoveClass(glyphClass);
  }
}

// ---- shared lexical rules ----------------------------------------------------

std::string TOTLFDParser::UnquoteInPlace(TOTLFDToken* aToken) {
  const std::string text = ParseString(aToken);
  // The bare text is also stored in the token, since callers such as ReadGlyphOperand read Value()
  // afterwards.
  aToken->SetValue(text);
  return text;
}

std::string TOTLFDParser::GetNameText(TOTLFDToken* aToken) {
  if (aToken->TokenType() == TOTLFTokenType::ttQuotedText) return ParseString(aToken);
  return aToken->Value();
}

std::string TOTLFDParser::NextName(const char* aInvalidIdentifierFormat, const char* aExpectText) {
  TOTLFDToken* token = Next();
  // Quoted names skip the identifier check below, so quoting admits names it would refuse.
  if (token->TokenType() == TOTLFTokenType::ttQuotedText) return UnquoteInPlace(token);
  fWalker.CheckPivotType(TOTLFTokenType::ttIdentifier, aExpectText);
  if (aInvalidIdentifierFormat && !IsOTLFDIdentifier(token->Value()))
    Errors().RaiseSyntaxError(token, aInvalidIdentifierFormat, {token->Value()});
  return token->Value();
}

int64_t TOTLFDParser::NextInteger(int64_t aLow, int64_t aHigh) {
  TOTLFDToken* first = Next();
  bool negative = false;
  if (first->TokenType() == TOTLFTokenType::ttDash) {
    negative = true;
    fWalker.NextExpectType(TOTLFTokenType::ttIdentifier);
  } else {
    fWalker.CheckPivotType(TOTLFTokenType::ttIdentifier);
  }
  TOTLFDToken* number = Pivot();
  const std::string& text = number->Value();
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole token must be digits: "12a" stops early and is refused, as is a number too large for
  // 64 bits. A sign inside the token is refused too, or a dash before "-5" would give 5.
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+')
    Errors().RaiseUnExpectError(number);
  if (negative) value = -value;
  // The bounds apply to the signed value: a dash and 5 read with 0..10 give -5, reported at the
  // dash.
  if (value < aLow || value > aHigh)
    Errors().RaiseSyntaxError(first, "Value out of bounds (%d..%d)", {aLow, aHigh});
  return value;
}

}  // namespace vc
