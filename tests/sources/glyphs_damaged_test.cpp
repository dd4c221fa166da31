// Damaged .glyphs sources: seeded byte flips and cuts of small sources each
// end in a result or a reader's exception (run under ASan/UBSan).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sources/glyphs_test_support.h"

namespace vc {
namespace {

TEST(GlyphsDamaged, FlipsAndCutsEndInAResultOrAnError) {
  const std::string dir = std::string(VC_SOURCE_DIR) + "/fuzz/seeds/glyphs/";
  std::vector<std::string> texts;
  for (const char* name : {"small-v2.glyphs", "small-v3.glyphs", "tree-edge.glyphs"})
    texts.push_back(TGlyphsParser::LoadText(dir + name));
  texts.push_back(TGlyphsParser::LoadText(std::string(VC_TEST_DATA_DIR) + "/sources/damaged/cut.glyphs"));
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(164);
  int errors = 0, results = 0;
  static constexpr char kBytes[] = "{}()<>;,=\"\\ \n0a-9.";
  for (int round = 0; round < 5000; ++round) {
    std::string text = texts[static_cast<size_t>(round) % texts.size()];
    // Three and the four texts share no factor, so each text gets both cuts and flips. A cut may
    // leave nothing or the full text.
    if (round % 3 == 0) {
      text.resize(random() % (text.size() + 1));
    } else {
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips && !text.empty(); ++f) {
        const size_t at = random() % text.size();
        // Half of the flips, on average, put in a syntax character; sizeof less one keeps out the
        // closing zero.
        text[at] = random() % 2 ? kBytes[random() % (sizeof kBytes - 1)] : static_cast<char>(random() % 256);
      }
    }
    TTokenList<TGlyphsToken> tokens;
    // Tokenizing stands outside the try, so the tokenizer itself must accept any bytes without
    // throwing.
    TGlyphsTokenizer().Tokenize(text, tokens);
    TBaseCompilerOptions options = kDefaultBaseCompilerOptions;
    TCompilerOutput<TGlyphsToken> output(options);
    TFontContainer font;
    TGlyphsParser parser(tokens, output);
    try {
      parser.ParseFont(font);
      ++results;
    } catch (const Exception& e) {
      EXPECT_STRNE(e.what(), "");
      ++errors;
    }
  }
  // Both outcomes must occur, or the damage would be exercising one path alone.
  EXPECT_GT(errors, 0);
  EXPECT_GT(results, 0);
}

}  // namespace
}  // namespace vc
