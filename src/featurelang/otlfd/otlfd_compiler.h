#pragma once
// The compiler of the feature-definition language: the layout compiler
// driver over the .otlfd tokenizer and parser.
//
//   TOTLFDCompiler compiler(&font.FeatureSet());
//   std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(text);

#include <memory>

#include "featurelang/framework/otlf_compiler_base.h"
#include "featurelang/otlfd/otlfd_parser.h"
#include "featurelang/otlfd/otlfd_tokenizer.h"

namespace vc {

class TOTLFDCompiler : public TAbstractOTLFCompiler<TOTLFDToken> {
public:
  using TAbstractOTLFCompiler::TAbstractOTLFCompiler;

protected:
  std::unique_ptr<TTokenizer<TOTLFDToken>> CreateTokenizer() override { return std::make_unique<TOTLFDTokenizer>(); }
  std::unique_ptr<TOTLFParserEntryPoints<TOTLFDToken>> CreateParser() override {
    return std::make_unique<TOTLFDParser>(fTokens, fOutput);
  }
};

}  // namespace vc
