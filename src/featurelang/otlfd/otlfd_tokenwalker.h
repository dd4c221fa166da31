#pragma once
// The walker of the feature-definition parser: the language walker
// (tokenizer_walker.h) over the language's keywords and token kinds, with
// the tests for its one operator.

#include <string>

#include "featurelang/framework/tokenizer_walker.h"
#include "featurelang/otlfd/otlfd_tokenizer.h"

namespace vc {

struct TOTLFDTokenTraits {
  using TType = TOTLFTokenType;
  using TKeyword = TOTLFKeyword;
  static constexpr TType kKeywordType = TOTLFTokenType::ttKeyword;
  static constexpr const char* kAnyKeyword = "keyword";
  static std::string KeywordText(TKeyword aKeyword) { return std::string(OTLFKeywordText(aKeyword)); }
  static std::string TypeDescription(TType aType) { return std::string(OTLFTokenTypeDescription(aType)); }
};

class TOTLFDTokenWalker : public TLanguageTokenWalker<TOTLFDToken, TOTLFDTokenTraits> {
public:
  using TLanguageTokenWalker::TLanguageTokenWalker;

  void CheckPivotOperand(TOTLFOperand aOperand) const {
    if (!fPivot || fPivot->TokenType() != TOTLFTokenType::ttOperand || fPivot->Operand() != aOperand)
      fErrors->RaiseExpectError(fPivot, std::string(OTLFOperandText(aOperand)));
  }
  void NextExpectOperator(TOTLFOperand aOperand) {
    NextCheckEOF();
    CheckPivotOperand(aOperand);
  }
};

}  // namespace vc
