// vc-glyphs-dump FILE: prints the item tree of a .glyphs file (or of one
// file of a .glyphspackage) as the reader builds it, one line per item
// (DumpGlyphsTree); a syntax error is printed with its line and column and
// the exit status is 1.

#include <cstdio>
#include <exception>
#include <string>

#include "featurelang/framework/compiler_output.h"
#include "sources/glyphs/glyphs_compiler.h"
#include "sources/glyphs/glyphs_items.h"
#include "sources/glyphs/glyphs_tokens.h"

int main(int argc, char** argv) {
  using namespace vc;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vc-glyphs-dump FILE\n");
    return 2;
  }
  try {
    std::string text = TGlyphsParser::LoadText(argv[1]);
    if (text.size() > 2 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    TTokenList<TGlyphsToken> tokens;
    TGlyphsTokenizer().Tokenize(text, tokens);
    TBaseCompilerOptions options = kDefaultBaseCompilerOptions;
    TCompilerOutput<TGlyphsToken> output(options);
    TGlyphsParser parser(tokens, output);
    parser.ParseTreeOnly();
    const std::string dump = DumpGlyphsTree(parser.Root());
    std::fwrite(dump.data(), 1, dump.size(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
