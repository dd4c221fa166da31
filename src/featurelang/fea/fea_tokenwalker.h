#pragma once
// The walker of the feature-file parser: the language walker
// (tokenizer_walker.h) over the language's keywords and token kinds, with
// the tag test.

#include <string>

#include "featurelang/fea/fea_tokenizer.h"
#include "featurelang/framework/tokenizer_walker.h"
#include "runtime/utils_format.h"

namespace vc {

struct TFEATokenTraits {
  using TType = TFEATokenType;
  using TKeyword = TFEAKeyword;
  static constexpr TType kKeywordType = TFEATokenType::ttKeyword;
  static constexpr const char* kAnyKeyword = "keyword";
  static std::string KeywordText(TKeyword aKeyword) { return std::string(FEAKeywordText(aKeyword)); }
  static std::string TypeDescription(TType aType) { return std::string(FEATokenTypeDescription(aType)); }
};

class TFEATokenWalker : public TLanguageTokenWalker<TFEAToken, TFEATokenTraits> {
public:
  using TLanguageTokenWalker::TLanguageTokenWalker;

  // Steps; a value longer than four characters is the expect error
  // "\"%s\" is not a valid %s tag" (value, aDesc). Shorter values pass as
  // they are.
  void NextExpectTag(const std::string& aDesc) {
    NextCheckEOF();
    if (fPivot->Value().size() > 4)
      fErrors->RaiseExpectError(fPivot, SafeFormat("\"%s\" is not a valid %s tag", {fPivot->Value(), aDesc}));
  }
};

}  // namespace vc
