// The feature-file tokenizer, its walker checks and its word tests: token
// kinds (the four dash kinds, directives, comments), values and positions
// of small texts, case-sensitive keywords, and the identifier and octal
// rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurelang/fea/fea_tokenizer.h"
#include "featurelang/fea/fea_tokenwalker.h"
#include "featurelang/framework/compiler_output.h"
#include "support/message_capture.h"

namespace vc {
namespace {

// "line:col Kind value" of every token, joined by " | ".
std::string Tokens(const std::string& aText) {
  TTokenList<TFEAToken> tokens;
  TFEATokenizer().Tokenize(aText, tokens);
  std::string out;
  for (const TFEAToken* t : tokens) {
    if (!out.empty()) out += " | ";
    // The enum value is the index into the name table, so the table has to keep the order of
    // TFEATokenType; otherwise the rows below compare against the wrong names.
    out += std::to_string(t->Line()) + ":" + std::to_string(t->Col()) + " " +
           std::string(kFEATokenTypeDumpNames[static_cast<size_t>(t->TokenType())]);
    // The dash kinds share the dump name "Dash", so a letter shows where the blank is: L before
    // the dash ("0 -5"), R after it ("a- b"), B on both sides ("a - z"). The dash of "a-b" gets no
    // letter.
    if (t->TokenType() == TFEATokenType::ttDashSALeft) out += "L";
    if (t->TokenType() == TFEATokenType::ttDashSARight) out += "R";
    if (t->TokenType() == TFEATokenType::ttDashSABoth) out += "B";
    // The end token has an empty value, so its entry stops after the name, without a trailing
    // blank.
    if (!t->Value().empty()) out += " " + t->Value();
  }
  return out;
}

// Lines and columns count from 1 and refer to the source text, not to the token's value. In the
// doubled-quote row the inner pair becomes one quote in the value, yet the end token stands at
// column 9, after all 8 source characters. An unclosed quote runs to the end of the text, "\r\n"
// counts as one line break and stays out of the directive's value, and "#if" is an ordinary
// comment, unlike "#ifdef".
TEST(FEATokenizer, TokensOfSmallTexts) {
  struct TCase {
    const char* Text;
    const char* Tokens;
  };
  const std::vector<TCase> cases{
      {"", "1:1 <END-OF-DATA>"},
      {"sub a-b by c;",
       "1:1 Keyword sub | 1:5 Identifier a | 1:6 Dash - | 1:7 Identifier b | 1:9 Keyword by | 1:12 Identifier c | "
       "1:13 Semicolon ; | 1:14 <END-OF-DATA>"},
      {"[a - z]", "1:1 BracketOpen [ | 1:2 Identifier a | 1:4 DashB - | 1:6 Identifier z | 1:7 BracketClose ] | "
                  "1:8 <END-OF-DATA>"},
      {"0 -5", "1:1 Identifier 0 | 1:3 DashL - | 1:4 Identifier 5 | 1:5 <END-OF-DATA>"},
      {"a- b", "1:1 Identifier a | 1:2 DashR - | 1:4 Identifier b | 1:5 <END-OF-DATA>"},
      // A dash at the very end has nothing after it; a line break the word
      // before consumed is no blank before the dash.
      {"x -", "1:1 Identifier x | 1:3 DashL - | 1:4 <END-OF-DATA>"},
      {"x\n-y", "1:1 Identifier x | 2:1 Dash - | 2:2 Identifier y | 2:3 <END-OF-DATA>"},
      {"x -\ny", "1:1 Identifier x | 1:3 DashB - | 2:1 Identifier y | 2:2 <END-OF-DATA>"},
      // A comment on the last line without a line break.
      {"a;\n# last", "1:1 Identifier a | 1:2 Semicolon ; | 2:1 LineComment # last | 2:7 <END-OF-DATA>"},
      {"\"ab\"\"cd\"", "1:1 QuotedText \"ab\"cd\" | 1:9 <END-OF-DATA>"},
      {"\"open", "1:1 QuotedText \"open | 1:6 <END-OF-DATA>"},
      {"@Upper=[A B];", "1:1 At @ | 1:2 Identifier Upper | 1:7 Equal = | 1:8 BracketOpen [ | 1:9 Identifier A | "
                        "1:11 Identifier B | 1:12 BracketClose ] | 1:13 Semicolon ; | 1:14 <END-OF-DATA>"},
      {"#ifdef X\r\n#ifndef Y\n#endif\n#if", "1:1 #ifdef #ifdef X | 2:1 #ifndef #ifndef Y | 3:1 #endif #endif | "
                                            "4:1 LineComment #if | 4:4 <END-OF-DATA>"},
      {"sub a' b, c:d <x> (e)", "1:1 Keyword sub | 1:5 Identifier a | 1:6 SingleQuote ' | 1:8 Identifier b | "
                                 "1:9 Comma , | 1:11 Identifier c | 1:12 Colon : | 1:13 Identifier d | "
                                 "1:15 Lesser-Than < | 1:16 Identifier x | 1:17 Greater-Than > | "
                                 "1:19 ParenthesisOpen ( | 1:20 Identifier e | 1:21 ParenthesisClose ) | "
                                 "1:22 <END-OF-DATA>"},
      // Keywords only as the table spells them.
      {"Feature feature FEATURE markclass markClass Base NULL",
       "1:1 Identifier Feature | 1:9 Keyword feature | 1:17 Identifier FEATURE | 1:25 Identifier markclass | "
       "1:35 Keyword markClass | 1:45 Identifier Base | 1:50 Keyword NULL | 1:54 <END-OF-DATA>"},
      {"\\sub 0x1F $x 017", "1:1 Identifier \\sub | 1:6 Identifier 0x1F | 1:11 Identifier $x | 1:14 Identifier 017 | "
                            "1:17 <END-OF-DATA>"},
  };
  // The source text is added to a failure because the token strings alone do not name the row;
  // EXPECT lets the later rows still run.
  for (const TCase& c : cases) EXPECT_EQ(Tokens(c.Text), c.Tokens) << c.Text;
}

TEST(FEATokenizer, DescriptionsAndDumpLines) {
  TTokenList<TFEAToken> tokens;
  TFEATokenizer().Tokenize("feature \"q\" -", tokens);
  std::vector<const TFEAToken*> t(tokens.begin(), tokens.end());
  // Three written tokens plus the end token. This is an ASSERT because the lines below index into
  // the vector.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0]->Description(), "keyword \"feature\"");
  // The value of a quoted token keeps its own quotes, and the description puts another pair around
  // it.
  EXPECT_EQ(t[1]->Description(), "\"\"q\"\"");
  // The last dump line ends in a line break too, and the end token prints empty brackets for its
  // value.
  EXPECT_EQ(tokens.DumpToString(), "[1:1] [Keyword] [feature]\r\n[1:9] [QuotedText] [\"q\"]\r\n"
                                   "[1:13] [Dash] [-]\r\n[1:14] [<END-OF-DATA>] []\r\n");
}

// A digit or "-" may not start an identifier but may follow later, while "." and "_" may start
// one. The tokenizer is more lenient: it makes "017" an Identifier token, so the token kind does
// not prove that a word passes this rule.
TEST(FEATokenizer, IdentifierRule) {
  // One letter plus 62 makes 63 characters, the longest length accepted; the row that adds "c"
  // reaches 64 and fails.
  const std::string long63 = "a" + std::string(62, 'b');
  struct TCase {
    std::string Word;
    bool Expected;
  };
  const std::vector<TCase> cases{
      {long63, true},        {long63 + "c", false}, {"1abc", false},  {"-abc", false}, {".notdef", true},
      {"_x*+-.9\\^|~", true}, {"a b", false},        {"", false},      {"a$", false},   {"Z", true},
  };
  for (const TCase& c : cases) EXPECT_EQ(IsFEAIdentifier(c.Word), c.Expected) << c.Word;
}

// A leading zero is allowed but not needed to mark the base: "017" is 1*8 + 7 = 15, and "02011" is
// 2*512 + 1*8 + 1 = 1033. Empty text, the digits 8 and 9, letters and a value too large to hold
// raise the same message.
TEST(FEATokenizer, OctalToInt) {
  EXPECT_EQ(OctalToInt("017"), 15);
  EXPECT_EQ(OctalToInt("0"), 0);
  EXPECT_EQ(OctalToInt("02011"), 1033);
  for (const char* bad : {"019", "", "08", "7x", "7777777777777777777777777"}) {
    // EXPECT_THROW would check the type but not the text, hence the explicit catch. ADD_FAILURE is
    // reached when the call returns normally, and the loop then goes on.
    try {
      OctalToInt(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid string for conversion to octal") << bad;
    }
  }
}

TEST(FEATokenWalker, ExpectTagAndKeywordMessages) {
  TBaseCompilerOptions options = kDefaultBaseCompilerOptions;
  TCompilerOutput<TFEAToken> output(options);
  test::TMessageCapture capture;
  output.SetOnMessage(capture.Handler());
  TParserErrorHandler<TFEAToken> errors(output);
  TTokenList<TFEAToken> tokens;
  TFEATokenizer().Tokenize("liga ligat script", tokens);
  TFEATokenWalker walker(tokens, errors);
  // A new walker stands before the first token, so this first step lands on "liga". The argument
  // is the kind of tag named in the error message, not a tag to match.
  walker.NextExpectTag("feature");
  EXPECT_EQ(walker.Pivot()->Value(), "liga");
  // The five letters of "ligat" are too many for a tag. The walker has already moved when it
  // raises, so the pivot stays on "ligat" and the next token is "script".
  EXPECT_THROW(walker.NextExpectTag("feature"), EParserException);
  // A keyword that does not match leaves the pivot where it is; otherwise the next line could not
  // find "script".
  EXPECT_FALSE(walker.NextIfKeyword(TFEAKeyword::kwlookup));
  EXPECT_TRUE(walker.NextIfKeyword(TFEAKeyword::kwscript));
  EXPECT_THROW(walker.NextCheckEOF(), ETokenWalkerEOFException);
  // CheckPivotKeyword tests the pivot itself without stepping, so the pivot is put back on "liga"
  // first.
  walker.SetPivot(tokens.First());
  EXPECT_THROW(walker.CheckPivotKeyword(TFEAKeyword::kwfeature), EParserException);
  // There are two lines for three exceptions: running past the end raises without reporting a
  // message.
  EXPECT_EQ(capture.Lines(),
            "[Error] (1: 6): Syntax error: \"\"ligat\" is not a valid feature tag\" expected but \"ligat\" found\n"
            "[Error] (1: 1): Syntax error: \"feature\" expected but \"liga\" found\n");
}

}  // namespace
}  // namespace vc
