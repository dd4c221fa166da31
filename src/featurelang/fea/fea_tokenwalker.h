#pragma once
// The walker of the feature-file parser: the generic walker with tests for
// the language's keywords and token kinds. "Next..." operations step first;
// a step onto the end-of-data token raises ETokenWalkerEOFException
// ("Unexpected EOF"); a failed expectation is the parser's expect error on
// the current token ("\"%s\" expected but %s found").

#include <string>

#include "featurelang/fea/fea_tokenizer.h"
#include "featurelang/framework/tokenizer_walker.h"
#include "runtime/utils_format.h"

namespace vc {

class TFEATokenWalker : public TTokenWalker<TFEAToken> {
public:
  using TTokenWalker::TTokenWalker;

  // Steps onto the next token when it is that keyword (kind, or not that
  // kind) and not the end of data; true when it stepped.
  bool NextIfKeyword(TFEAKeyword aKeyword) {
    return NextIf([&](const TFEAToken& t) { return t.IsKeyword(aKeyword); });
  }
  bool NextIfType(TFEATokenType aTokenType) {
    return NextIf([&](const TFEAToken& t) { return t.TokenType() == aTokenType; });
  }
  bool NextIfNotType(TFEATokenType aTokenType) {
    return NextIf([&](const TFEAToken& t) { return t.TokenType() != aTokenType; });
  }

  void CheckPivotKeyword(TFEAKeyword aKeyword) const {
    if (!fPivot || !fPivot->IsKeyword(aKeyword)) fErrors->RaiseExpectError(fPivot, std::string(FEAKeywordText(aKeyword)));
  }
  void CheckPivotKeyword() const {
    if (!fPivot || fPivot->TokenType() != TFEATokenType::ttKeyword) fErrors->RaiseExpectError(fPivot, "keyword");
  }
  void CheckPivotType(TFEATokenType aType) const {
    CheckPivotType(aType, std::string(FEATokenTypeDescription(aType)));
  }
  void CheckPivotType(TFEATokenType aType, const std::string& aTypeDesc) const {
    if (!fPivot || fPivot->TokenType() != aType) fErrors->RaiseExpectError(fPivot, aTypeDesc);
  }

  void NextExpectKeyword(TFEAKeyword aKeyword) {
    NextCheckEOF();
    CheckPivotKeyword(aKeyword);
  }
  void NextExpectType(TFEATokenType aTokenType) {
    NextCheckEOF();
    CheckPivotType(aTokenType);
  }
  void NextExpectType(TFEATokenType aTokenType, const std::string& aTypeDesc) {
    NextCheckEOF();
    CheckPivotType(aTokenType, aTypeDesc);
  }
  void SkipNextExpectType(TFEATokenType aTokenType) {
    NextExpectType(aTokenType);
    NextCheckEOF();
  }
  // Steps; a value longer than four characters is the expect error
  // "\"%s\" is not a valid %s tag" (value, aDesc). Shorter values pass as
  // they are.
  void NextExpectTag(const std::string& aDesc) {
    NextCheckEOF();
    if (fPivot->Value().size() > 4)
      fErrors->RaiseExpectError(fPivot, SafeFormat("\"%s\" is not a valid %s tag", {fPivot->Value(), aDesc}));
  }

  // The token after the pivot (the first token without a pivot), or null.
  TFEAToken* PeekNext() const {
    if (!fPivot) return fTokens->First();
    return fPivot->Next() ? TTokenList<TFEAToken>::NextOf(fPivot) : nullptr;
  }

private:
  template <class F>
  bool NextIf(F aTest) {
    CheckCancelled();
    if (!fPivot) Step();
    if (!fPivot || !fPivot->Next()) return false;
    TFEAToken* next = TTokenList<TFEAToken>::NextOf(fPivot);
    if (!next->Next() || !aTest(*next)) return false;
    fPivot = next;
    return true;
  }
};

}  // namespace vc
