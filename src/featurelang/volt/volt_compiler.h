#pragma once
// The compiler of VOLT projects: the layout compiler driver over the VOLT
// tokenizer and parser, with the parser's VOLT options.
//
//   TVOLTCompiler compiler(&font.FeatureSet());
//   compiler.VOLTOptions = {TVOLTParserOption::vpoUseGlyphIds};
//   std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(text);
//   if (set) compiler.FontChanges().Apply(font);   // types, counts, names

#include <memory>

#include "featurelang/framework/otlf_compiler_base.h"
#include "featurelang/volt/volt_parser.h"
#include "featurelang/volt/volt_tokenizer.h"

namespace vc {

class TVOLTCompiler : public TAbstractOTLFCompiler<TVOLTToken> {
public:
  using TAbstractOTLFCompiler::TAbstractOTLFCompiler;

  TVOLTParserOptions VOLTOptions;

protected:
  std::unique_ptr<TTokenizer<TVOLTToken>> CreateTokenizer() override { return std::make_unique<TVOLTTokenizer>(); }
  std::unique_ptr<TOTLFParserEntryPoints<TVOLTToken>> CreateParser() override {
    auto parser = std::make_unique<TVOLTParser>(fTokens, fOutput);
    parser->SetVOLTOptions(VOLTOptions);
    return parser;
  }
};

}  // namespace vc
