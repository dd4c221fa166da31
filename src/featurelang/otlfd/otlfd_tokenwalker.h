#pragma once
// The walker of the feature-definition parser: the generic walker with
// tests for the language's keywords, operator and token kinds. "Next..."
// operations step first; a step onto the end-of-data token raises
// ETokenWalkerEOFException ("Unexpected EOF"); a failed expectation is the
// parser's expect error on the current token ("\"%s\" expected but %s
// found").

#include <string>

#include "featurelang/framework/tokenizer_walker.h"
#include "featurelang/otlfd/otlfd_tokenizer.h"

namespace vc {

class TOTLFDTokenWalker : public TTokenWalker<TOTLFDToken> {
public:
  using TTokenWalker::TTokenWalker;

  // Steps onto the next token when it is that keyword (kind, or not that
  // kind) and not the end of data; true when it stepped.
  bool NextIfKeyword(TOTLFKeyword aKeyword) {
    return NextIf([&](const TOTLFDToken& t) { return t.IsKeyword(aKeyword); });
  }
  bool NextIfType(TOTLFTokenType aTokenType) {
    return NextIf([&](const TOTLFDToken& t) { return t.TokenType() == aTokenType; });
  }
  bool NextIfNotType(TOTLFTokenType aTokenType) {
    return NextIf([&](const TOTLFDToken& t) { return t.TokenType() != aTokenType; });
  }

  void CheckPivotKeyword(TOTLFKeyword aKeyword) const {
    if (!fPivot || !fPivot->IsKeyword(aKeyword)) fErrors->RaiseExpectError(fPivot, std::string(OTLFKeywordText(aKeyword)));
  }
  void CheckPivotKeyword() const {
    if (!fPivot || fPivot->TokenType() != TOTLFTokenType::ttKeyword) fErrors->RaiseExpectError(fPivot, "keyword");
  }
  void CheckPivotOperand(TOTLFOperand aOperand) const {
    if (!fPivot || fPivot->TokenType() != TOTLFTokenType::ttOperand || fPivot->Operand() != aOperand)
      fErrors->RaiseExpectError(fPivot, std::string(OTLFOperandText(aOperand)));
  }
  void CheckPivotType(TOTLFTokenType aType) const {
    CheckPivotType(aType, std::string(OTLFTokenTypeDescription(aType)));
  }
  void CheckPivotType(TOTLFTokenType aType, const std::string& aTypeDesc) const {
    if (!fPivot || fPivot->TokenType() != aType) fErrors->RaiseExpectError(fPivot, aTypeDesc);
  }

  void NextExpectKeyword(TOTLFKeyword aKeyword) {
    NextCheckEOF();
    CheckPivotKeyword(aKeyword);
  }
  void NextExpectOperator(TOTLFOperand aOperand) {
    NextCheckEOF();
    CheckPivotOperand(aOperand);
  }
  void NextExpectType(TOTLFTokenType aTokenType) {
    NextCheckEOF();
    CheckPivotType(aTokenType);
  }
  void NextExpectType(TOTLFTokenType aTokenType, const std::string& aTypeDesc) {
    NextCheckEOF();
    CheckPivotType(aTokenType, aTypeDesc);
  }
  void SkipNextExpectType(TOTLFTokenType aTokenType) {
    NextExpectType(aTokenType);
    NextCheckEOF();
  }

  // The token after the pivot (the first token without a pivot), or null.
  TOTLFDToken* PeekNext() const {
    if (!fPivot) return fTokens->First();
    return fPivot->Next() ? TTokenList<TOTLFDToken>::NextOf(fPivot) : nullptr;
  }

private:
  template <class F>
  bool NextIf(F aTest) {
    CheckCancelled();
    if (!fPivot) Step();
    if (!fPivot || !fPivot->Next()) return false;
    TOTLFDToken* next = TTokenList<TOTLFDToken>::NextOf(fPivot);
    if (!next->Next() || !aTest(*next)) return false;
    fPivot = next;
    return true;
  }
};

}  // namespace vc
