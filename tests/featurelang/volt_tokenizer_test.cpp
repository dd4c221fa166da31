// VOLT tokens and the VOLT walker: token dumps of small texts, the token
// texts in messages, and each walker operation at the last token and at the
// end of the data.

#include <gtest/gtest.h>

#include <string>

#include "featurelang/framework/compiler_output.h"
#include "featurelang/framework/parser_errors.h"
#include "featurelang/volt/volt_tokenizer.h"
#include "support/decompiler_fixture.h"

namespace vc {
namespace {

std::string Dump(const std::string& aText) {
  TTokenList<TVOLTToken> tokens;
  TVOLTTokenizer().Tokenize(aText, tokens);
  return test::Lines(tokens.DumpToString());
}

TEST(VOLTTokenizer, TokenDumps) {
  const struct {
    const char* Text;
    const char* Dump;
  } kCases[] = {
      {"", "[1:1] [End-Of-Data] []\n"},
      {"DEF_GLYPH \"a\" ID 3 END_GLYPH",
       "[1:1] [Keyword] [DEF_GLYPH]\n[1:11] [QuotedText] [a]\n[1:15] [Keyword] [ID]\n[1:18] [Data] [3]\n"
       "[1:20] [Keyword] [END_GLYPH]\n[1:29] [End-Of-Data] []\n"},
      // Lower case is still the keyword; the dump shows the list's text.
      {"def_glyph\tId", "[1:1] [Keyword] [DEF_GLYPH]\n[1:11] [Keyword] [ID]\n[1:13] [End-Of-Data] []\n"},
      // An unterminated quote takes the rest, line breaks included.
      {"NAME \"a b\r\nc", "[1:1] [Keyword] [NAME]\n[1:6] [QuotedText] [a b<CR>c]\n[2:2] [End-Of-Data] []\n"},
      // A word ends at a quote; the misspelt setting is data.
      {"x\"y\" POSITIONING_PPEM PPOSITIONING_PPEM",
       "[1:1] [Data] [x]\n[1:2] [QuotedText] [y]\n[1:6] [Data] [POSITIONING_PPEM]\n"
       "[1:23] [Keyword] [PPOSITIONING_PPEM]\n[1:40] [End-Of-Data] []\n"},
      {"END\n\nCOMMENTS", "[1:1] [Keyword] [END]\n[3:1] [Keyword] [COMMENTS]\n[3:9] [End-Of-Data] []\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Dump(c.Text), c.Dump) << c.Text;
}

TEST(VOLTTokenizer, KeywordTableAndDescriptions) {
  ASSERT_EQ(kVOLTKeywordTexts.size(), size_t{kVOLTKeywordCount});
  EXPECT_EQ(VOLTKeywordText(TVOLTKeyword::kwEnd), "END");
  EXPECT_EQ(VOLTKeywordText(TVOLTKeyword::kwPositioningPPWM), "PPOSITIONING_PPEM");
  EXPECT_EQ(VOLTKeywordText(TVOLTKeyword::kwComments), "COMMENTS");
  TTokenList<TVOLTToken> tokens;
  TVOLTTokenizer().Tokenize("lookup \"q\"", tokens);
  TVOLTToken* keyword = tokens.First();
  EXPECT_EQ(keyword->Description(), "keyword \"LOOKUP\"");
  EXPECT_EQ(keyword->Value(), "lookup");
  TVOLTToken* quoted = TTokenList<TVOLTToken>::NextOf(keyword);
  quoted->SetValue("r");
  EXPECT_EQ(quoted->TokenType(), TVoltTokenType::ttData);
  EXPECT_EQ(quoted->Description(), "\"r\"");
}

// Each walker operation on "GLYPH "a"": from the start, at the last token
// and at the end of the data.
TEST(VOLTTokenWalker, OperationsAtTheEnd) {
  TTokenList<TVOLTToken> tokens;
  TVOLTTokenizer().Tokenize("GLYPH \"a\"", tokens);
  TCompilerOutput<TVOLTToken> output(kDefaultBaseCompilerOptions);
  TParserErrorHandler<TVOLTToken> errors(output);
  TVOLTTokenWalker walker(tokens, errors);
  auto message = [&](auto aStep) -> std::string {
    try {
      aStep();
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_FALSE(walker.NextIfKeyword(TVOLTKeyword::kwName));
  ASSERT_EQ(walker.Pivot(), tokens.First());  // no pivot: moved to the first token
  EXPECT_TRUE(walker.NextIfType(TVoltTokenType::ttQuotedText));
  // At the last token before the end: nothing may step onto the end.
  EXPECT_FALSE(walker.NextIfType(TVoltTokenType::ttEndOfData));
  EXPECT_FALSE(walker.NextIfNotType(TVoltTokenType::ttData));
  EXPECT_EQ(walker.Pivot()->Value(), "a");
  EXPECT_NE(message([&] { walker.CheckPivotKeyword(); }).find("\"<keyword>\" expected but \"a\" found"),
            std::string::npos);
  EXPECT_NE(message([&] { walker.CheckPivotType(TVoltTokenType::ttData); }).find("\"<data>\" expected"),
            std::string::npos);
  EXPECT_EQ(message([&] { walker.CheckPivotType(TVoltTokenType::ttQuotedText); }), "");
  EXPECT_NE(message([&] { walker.NextExpectType(TVoltTokenType::ttQuotedText); }).find("Unexpected EOF"),
            std::string::npos);
  ASSERT_TRUE(walker.AtEnd());
  // At the end of the data the tests fail and the expectations raise.
  EXPECT_FALSE(walker.NextIfNotType(TVoltTokenType::ttKeyword));
  EXPECT_NE(message([&] { walker.NextExpectKeyword(TVOLTKeyword::kwEnd); }).find("Unexpected EOF"),
            std::string::npos);
  EXPECT_NE(message([&] { walker.SkipNextExpectType(TVoltTokenType::ttData); }).find("Unexpected EOF"),
            std::string::npos);
  EXPECT_NE(message([&] { walker.CheckPivotKeyword(TVOLTKeyword::kwEnd); }).find("\"END\" expected"),
            std::string::npos);
  EXPECT_EQ(walker.PeekNext(), nullptr);
}

}  // namespace
}  // namespace vc
