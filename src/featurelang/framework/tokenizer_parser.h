#pragma once
// The root of every parser that reads a token list of the token class T:
// the layout parsers (otlf_parser_base.h) and the `.glyphs` reader's parser
// derive from it. It holds nothing; the class marks what a parser is.

#include "featurelang/framework/tokenizer.h"
#include "runtime/utils_exceptions.h"

namespace vc {

template <class T>
class TAbstractTokenParser : public TObjectEx {
  static_assert(std::is_base_of_v<TAbstractToken, T>, "TAbstractTokenParser needs a TAbstractToken descendant");

public:
  TAbstractTokenParser() = default;
  TAbstractTokenParser(const TAbstractTokenParser&) = delete;
  TAbstractTokenParser& operator=(const TAbstractTokenParser&) = delete;
};

}  // namespace vc
