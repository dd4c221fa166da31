// Damaged VOLT projects: every committed project cut after each token, and
// projects of noise bytes or numbers beyond their fields, either compile or
// fail with an error at a place; the font is left as it was.

#include <gtest/gtest.h>

#include <string>

#include "support/file_whole.h"
#include "support/model_bytes.h"
#include "support/volt_fixture.h"

namespace vc {
namespace {

using test::CompileVOLT;
using test::TOpenedFont;
using test::VoltDataPath;

// The first error line of a run's reports, or "".
std::string FirstError(const std::string& aReports) {
  const size_t at = aReports.find("[Error]");
  return at == std::string::npos ? "" : aReports.substr(at, aReports.find('\n', at) - at);
}

TEST(VOLTDamaged, CutAfterEveryToken) {
  TOpenedFont font;
  const auto before = test::FontBytes(*font);
  const std::string text = testing::ReadFileWhole(VoltDataPath("glyphset.vtp"));
  TTokenList<TVOLTToken> tokens;
  TVOLTTokenizer().Tokenize(text, tokens);
  // The byte offset after each token: the start of the next token's line
  // and column, found by walking the text.
  size_t line = 1, col = 1, pos = 0, cuts = 0;
  for (const TVOLTToken* token : tokens) {
    while (pos < text.size() && (static_cast<int>(line) < token->Line() || static_cast<int>(col) < token->Col())) {
      if (text[pos] == '\n') {
        ++line;
        col = 1;
      } else if (text[pos] != '\r') {
        ++col;
      }
      ++pos;
    }
    const test::TVOLTRun run = CompileVOLT(*font, text.substr(0, pos), {TVOLTParserOption::vpoUseGlyphIds});
    ++cuts;
    if (run.Status == TCompileStatus::csSucceeded) continue;
    const std::string error = FirstError(run.Reports);
    EXPECT_EQ(error.rfind("[Error] (", 0), 0u) << "cut at " << pos << ": " << run.Reports;
    EXPECT_EQ(error.find("[Error] (0: 0)"), std::string::npos) << "cut at " << pos;
  }
  EXPECT_GT(cuts, 100u);
  EXPECT_EQ(test::FontBytes(*font), before);
}

// The lookup project of the shaping comparison cut after every character:
// each cut compiles, or fails with its first error at a place; the font
// keeps its bytes.
TEST(VOLTDamaged, LookupsCutAtEveryCharacter) {
  TOpenedFont font;
  const auto before = test::FontBytes(*font);
  const std::string text =
      testing::ReadFileWhole(std::string(VC_SOURCE_DIR) + "/tests/featurelang/oracle/volt_vs_fea/lookups.vtp");
  size_t failures = 0;
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    const test::TVOLTRun run = CompileVOLT(*font, text.substr(0, cut));
    if (run.Status == TCompileStatus::csSucceeded) continue;
    ++failures;
    const std::string error = FirstError(run.Reports);
    EXPECT_EQ(error.rfind("[Error] (", 0), 0u) << "cut at " << cut << ": " << run.Reports;
    EXPECT_EQ(error.find("[Error] (0: 0)"), std::string::npos) << "cut at " << cut;
    if (HasFailure()) break;
  }
  EXPECT_GT(failures, text.size() / 2);
  EXPECT_EQ(test::FontBytes(*font), before);
}

TEST(VOLTDamaged, NoiseAndNumbersBeyondTheirFields) {
  const struct {
    const char* File;
    const char* Error;
  } kCases[] = {
      {"damaged/noise.vtp", "[Error] (1: 1): Syntax error: \"<keyword>\" expected but "},
      {"damaged/ids.vtp", "[Error] (2: 18): Syntax error: \"Glyph ID\" expected but \"70000\" found"},
      {"damaged/unicode.vtp", "[Error] (2: 28): Syntax error: \"Unicode Index\" expected but \"0x1FFFFFFFFF\" found"},
  };
  TOpenedFont font;
  const auto before = test::FontBytes(*font);
  for (const auto& c : kCases) {
    const test::TVOLTRun run = CompileVOLT(*font, testing::ReadFileWhole(VoltDataPath(c.File)),
                                           {TVOLTParserOption::vpoCopyGlyphNames});
    EXPECT_EQ(run.Status, TCompileStatus::csFailed) << c.File;
    EXPECT_EQ(FirstError(run.Reports).rfind(c.Error, 0), 0u) << c.File << ": " << run.Reports;
    EXPECT_TRUE(run.Changes.empty()) << c.File;
  }
  EXPECT_EQ(test::FontBytes(*font), before);
}

}  // namespace
}  // namespace vc
