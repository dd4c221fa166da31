// .glyphs sources: the text is tokenized, parsed into the item tree and
// read into a fresh font, as a .glyphs file reaches the importer. Every
// input must end in a result or a reader's exception.

#include <cstdint>
#include <string>

#include "featurelang/framework/compiler_output.h"
#include "fuzz_support.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "sources/glyphs/glyphs_compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace vc;
  fuzz::Setup();
  const std::string text(reinterpret_cast<const char*>(aData), aSize);
  TTokenList<TGlyphsToken> tokens;
  TGlyphsTokenizer().Tokenize(text, tokens);
  TBaseCompilerOptions options = kDefaultBaseCompilerOptions;
  TCompilerOutput<TGlyphsToken> output(options);
  TFontContainer font;
  TGlyphsParser parser(tokens, output);
  try {
    parser.ParseFont(font);
  } catch (const Exception&) {
  }
  return 0;
}
