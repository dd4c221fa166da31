// The feature-definition tokenizer and its word tests: token kinds, values,
// positions and descriptions of small texts, and the keyword and identifier
// rules the writer relies on to decide what to quote.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurelang/otlfd/otlfd_tokenizer.h"
#include "featurelang/otlfd/otlfd_tokens.h"
#include "featurelang/otlfd/otlfd_tokenwalker.h"
#include "support/message_capture.h"

namespace vc {
namespace {

// Gives one line per token with line and column, kind and value, each ended by a carriage return
// and line feed on any platform.
std::string Dump(const std::string& aText) {
  TTokenList<TOTLFDToken> tokens;
  TOTLFDTokenizer().Tokenize(aText, tokens);
  return tokens.DumpToString();
}

// An end-of-data token closes the list even for an empty text, placed just past the last
// character. Columns count characters of the source, not of the value: the quoted text with
// doubled quotes fills columns 1 to 12, so the "a" after it is at column 14. A line break inside
// quotes still counts, which puts z at 2:8. A dash splits "a-b" into three tokens, but "->" is
// taken whole as an operator. Comments stay in the list as tokens, and a two-character line break
// counts as one.
TEST(OTLFDTokenizer, TokensOfSmallTexts) {
  struct TCase {
    const char* Text;
    const char* Dump;
  };
  const std::vector<TCase> cases{
      {"", "[1:1] [<END-OF-DATA>] []\r\n"},
      {"lookup -> x;",
       "[1:1] [Keyword] [lookup]\r\n[1:8] [Operator] [->]\r\n[1:11] [Identifier] [x]\r\n"
       "[1:12] [Semicolon] [;]\r\n[1:13] [<END-OF-DATA>] []\r\n"},
      {"a-b", "[1:1] [Identifier] [a]\r\n[1:2] [Dash] [-]\r\n[1:3] [Identifier] [b]\r\n[1:4] [<END-OF-DATA>] []\r\n"},
      {"a->b",
       "[1:1] [Identifier] [a]\r\n[1:2] [Operator] [->]\r\n[1:4] [Identifier] [b]\r\n[1:5] [<END-OF-DATA>] []\r\n"},
      {"x // note\ny", "[1:1] [Identifier] [x]\r\n[1:3] [LineComment] [// note]\r\n[2:1] [Identifier] [y]\r\n"
                       "[2:2] [<END-OF-DATA>] []\r\n"},
      {"x # note\r\ny", "[1:1] [Identifier] [x]\r\n[1:3] [LineComment] [# note]\r\n[2:1] [Identifier] [y]\r\n"
                        "[2:2] [<END-OF-DATA>] []\r\n"},
      {"\"say \"\"hi\"\"\" a", "[1:1] [QuotedText] [\"say \"hi\"\"]\r\n[1:14] [Identifier] [a]\r\n"
                               "[1:15] [<END-OF-DATA>] []\r\n"},
      {"\"two\nlines\" z", "[1:1] [QuotedText] [\"two\nlines\"]\r\n[2:8] [Identifier] [z]\r\n[2:9] [<END-OF-DATA>] []\r\n"},
      {"SCRIPT NULL null", "[1:1] [Keyword] [script]\r\n[1:8] [Keyword] [NULL]\r\n[1:13] [Keyword] [NULL]\r\n"
                           "[1:17] [<END-OF-DATA>] []\r\n"},
      {"{}()[]@<>/", "[1:1] [CurlyBracketOpen] [{]\r\n[1:2] [CurlyBracketClose] [}]\r\n[1:3] [ParenthesisOpen] [(]\r\n"
                     "[1:4] [ParenthesisClose] [)]\r\n[1:5] [BracketOpen] [[]\r\n[1:6] [BracketClose] []]\r\n"
                     "[1:7] [At] [@]\r\n[1:8] [Lesser-Than] [<]\r\n[1:9] [Greater-Than] [>]\r\n[1:10] [Slash] [/]\r\n"
                     "[1:11] [<END-OF-DATA>] []\r\n"},
      // An unterminated quote runs to the end and keeps no closing quote.
      {"\"open", "[1:1] [QuotedText] [\"open]\r\n[1:6] [<END-OF-DATA>] []\r\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Dump(c.Text), c.Dump) << c.Text;
}

// The dump shows a keyword in the spelling of the table, while Value keeps what was written, so
// "SCRIPT" survives here although the description says "script".
TEST(OTLFDTokenizer, KeywordsKeepTheirTextAndDescribeByTheTable) {
  TTokenList<TOTLFDToken> tokens;
  TOTLFDTokenizer().Tokenize("SCRIPT null -> \"q\" ", tokens);
  // Copies pointers to allow access by index. The tokens belong to the list, which must stay alive
  // and unchanged while they are used.
  std::vector<const TOTLFDToken*> t(tokens.begin(), tokens.end());
  // Four words and the end of data; the trailing blank makes no token.
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0]->Keyword(), TOTLFKeyword::kwScript);
  EXPECT_EQ(t[0]->Value(), "SCRIPT");
  EXPECT_EQ(t[0]->Description(), "keyword \"script\"");
  EXPECT_EQ(t[1]->Keyword(), TOTLFKeyword::kwNULL);
  EXPECT_EQ(t[2]->Description(), "operator \"->\"");
  // An operator carries no text of its own, so code that needs its spelling must take it from the
  // description or the keyword, not from Value.
  EXPECT_EQ(t[2]->Value(), "");
  // The value of quoted text includes its quotes, and the description adds another pair around it.
  EXPECT_EQ(t[3]->Description(), "\"\"q\"\"");
  EXPECT_EQ(t[4]->TokenType(), TOTLFTokenType::ttEndOfData);
  EXPECT_EQ(t[4]->Description(), "\"\"");
}

// Keywords match as whole words and in any letter case, so "scripts" is not one. The arrow is
// refused too, although the tokenizer has a kind for it. In identifiers a dot or plus may follow
// the first character but not start the word, and a digit may start it. The extended test adds
// blanks inside the word, not in front: "small caps" passes and " a" does not.
TEST(OTLFDTokens, KeywordAndIdentifierTests) {
  for (const char* w : {"script", "SCRIPT", "NULL", "null", "characters", "Option"})
    EXPECT_TRUE(IsOTLFDKeyword(w)) << w;
  for (const char* w : {"->", "", "scripts", "kern", "a"}) EXPECT_FALSE(IsOTLFDKeyword(w)) << w;
  struct TCase {
    const char* Word;
    bool Plain;
    bool WithSpace;
  };
  for (const TCase& c : std::vector<TCase>{{"a.sc", true, true},
                                            {"uni0041", true, true},
                                            {"_x+y", true, true},
                                            {"0", true, true},
                                            {"a\\b", true, true},
                                            {".notdef", false, false},
                                            {"a-b", false, false},
                                            {"small caps", false, true},
                                            {" a", false, false},
                                            {"", false, false},
                                            {"+a", false, false},
                                            {"caf\xc3\xa9", false, false}}) {
    EXPECT_EQ(IsOTLFDIdentifier(c.Word), c.Plain) << c.Word;
    EXPECT_EQ(IsOTLFDIdentifierEx(c.Word, true), c.WithSpace) << c.Word;
  }
}

// Drives the walker by hand over "feature", "x", ";" and the end of data. A failed conditional
// step leaves the pivot where it was, except for the very first one, which still moves on to the
// first token; the check of the pivot for "feature" depends on that.
TEST(OTLFDTokenWalker, TypedStepsAndExpectErrors) {
  TTokenList<TOTLFDToken> tokens;
  TOTLFDTokenizer().Tokenize("feature x;", tokens);
  test::TMessageCapture capture;
  TCompilerOutputBase output(kDefaultBaseCompilerOptions);
  output.SetOnMessage(capture.Handler());
  TParserErrorHandler<TOTLFDToken> errors(output);
  TOTLFDTokenWalker walker(tokens, errors);
  EXPECT_FALSE(walker.NextIfKeyword(TOTLFKeyword::kwLookup));  // first step only
  walker.CheckPivotKeyword(TOTLFKeyword::kwFeature);
  EXPECT_TRUE(walker.NextIfType(TOTLFTokenType::ttIdentifier));
  // The handler writes the report itself before the exception reaches the caller, so the message
  // is captured with no compiler around to catch it. The step is taken even though the expectation
  // fails: the pivot is now on the semicolon, and the last step of this test raises because just
  // the end of data follows.
  EXPECT_THROW(walker.NextExpectKeyword(TOTLFKeyword::kwScript), EParserException);
  EXPECT_EQ(capture.Lines(), "[Error] (1: 10): Syntax error: \"script\" expected but \";\" found\n");
  // The end of data is never stepped onto by the tests, and a step onto it
  // raises.
  EXPECT_FALSE(walker.NextIfNotType(TOTLFTokenType::ttSemicolon));
  EXPECT_FALSE(walker.NextIfType(TOTLFTokenType::ttEndOfData));
  EXPECT_THROW(walker.NextCheckEOF(), ETokenWalkerEOFException);
}

}  // namespace
}  // namespace vc
