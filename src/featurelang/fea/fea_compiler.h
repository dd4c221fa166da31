#pragma once
// The compiler of Adobe feature files: the layout compiler driver over the
// feature-file tokenizer and parser. FEAPath is where include statements
// resolve (empty: no include resolves); FontContainer is the font the text
// belongs to, whose tables the table blocks change (null: they are read
// and validated only).
//
//   TFEACompiler compiler(&font.FeatureSet());
//   compiler.FEAPath = "/fonts/Family-Regular.ufo";
//   compiler.FontContainer = &font;
//   std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(text);

#include <memory>
#include <string>

#include "featurelang/fea/fea_parser.h"
#include "featurelang/fea/fea_tokenizer.h"
#include "featurelang/framework/otlf_compiler_base.h"

namespace vc {

class TFEACompiler : public TAbstractOTLFCompiler<TFEAToken> {
public:
  using TAbstractOTLFCompiler::TAbstractOTLFCompiler;

  std::string FEAPath;
  TFontContainer* FontContainer = nullptr;

protected:
  std::unique_ptr<TTokenizer<TFEAToken>> CreateTokenizer() override { return std::make_unique<TFEATokenizer>(); }
  std::unique_ptr<TOTLFParserEntryPoints<TFEAToken>> CreateParser() override {
    auto parser = std::make_unique<TFEAParser>(fTokens, fOutput);
    parser->SetFEAPath(FEAPath);
    parser->SetFontContainer(FontContainer);
    return parser;
  }
};

}  // namespace vc
