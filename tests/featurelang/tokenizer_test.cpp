/*
 * Feeds short texts, odd bytes and very long lines to TTestTokenizer and checks the tokens,
 * positions and blank flags that come out. Table tests flatten a token list into one string
 * through Tokenize and Positions, so a wrong line, column, type or flag shows up in a single
 * comparison. Other tests drive the protected readers directly after Start and look at where they
 * leave the line, column and byte position. The bad-input test goes one step further: it walks the
 * finished list past its end and follows the error through the parser's error handler to a
 * captured message.
 */
#include "featurelang/framework/tokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer_walker.h"
#include "support/message_capture.h"
#include "support/test_language.h"

namespace vc {
namespace {

using test::TTestToken;
using test::TTestTokenizer;
using test::TTestTokenType;
using TList = TTokenList<TTestToken>;
using namespace std::string_literals;

// "line:col Type [value]" per token, with "+" when blanks came before it and
// the raw byte after a dash.
std::string Positions(const TList& aTokens) {
  std::string out;
  for (const TTestToken* t : aTokens) {
    if (!out.empty()) out += " | ";
    out += std::to_string(t->Line()) + ":" + std::to_string(t->Col()) + " " + test::TestTokenTypeName(t->Type) +
           " [" + t->Value() + "]";
    // The flag belongs to the token after the blanks, so "a - b" gives "-" a plus as well as "b".
    if (t->PrevIsSA) out += "+";
    // A NextRaw of 0 prints as "end" and a space as "blank", since a bare space would be hard to
    // see in the expected strings. The type test keeps the suffix to real dash symbols.
    if (t->Value() == "-" && t->Type == TTestTokenType::ttSymbol)
      out += t->NextRaw ? std::string(" next=") + (t->NextRaw == ' ' ? "blank" : std::string(1, t->NextRaw)) : " next=end";
  }
  return out;
}

std::string Tokenize(const std::string& aText) {
  // List and tokenizer are new on each call, so no position or flag can carry over from one case
  // to the next.
  TList tokens;
  TTestTokenizer().Tokenize(aText, tokens);
  return Positions(tokens);
}

TEST(Tokenizer, PositionsKindsAndBlankFlags) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"empty text", "", "1:1 EndOfData []"},
      {"only blanks", " \t ", "1:4 EndOfData []+"},
      {"CR LF consumed by the word", "a\r\nb", "1:1 Identifier [a] | 2:1 Identifier [b] | 2:2 EndOfData []"},
      {"lone CR", "a\rb", "1:1 Identifier [a] | 2:1 Identifier [b] | 2:2 EndOfData []"},
      {"lone LF", "a\nb", "1:1 Identifier [a] | 2:1 Identifier [b] | 2:2 EndOfData []"},
      {"blank after the break", "a\r\n b", "1:1 Identifier [a] | 2:2 Identifier [b]+ | 2:3 EndOfData []"},
      {"second break is skipped as blank", "a\n\r\nb",
       "1:1 Identifier [a] | 3:1 Identifier [b]+ | 3:2 EndOfData []"},
      {"tab is one column", "\tx\t", "1:2 Identifier [x]+ | 1:4 EndOfData []+"},
      {"command characters end words", "a;b{c",
       "1:1 Identifier [a] | 1:2 Symbol [;] | 1:3 Identifier [b] | 1:4 Symbol [{] | 1:5 Identifier [c] | "
       "1:6 EndOfData []"},
      {"keyword in capitals keeps its spelling", "FEATURE liga",
       "1:1 Keyword [FEATURE] | 1:9 Identifier [liga]+ | 1:13 EndOfData []"},
      {"operand list", "x Minus", "1:1 Identifier [x] | 1:3 Operand [Minus]+ | 1:8 EndOfData []"},
      {"keyword only as a whole word", "features pos", "1:1 Identifier [features] | 1:10 Keyword [pos]+ | 1:13 EndOfData []"},
      {"two-byte character", "\xC3\xA9;", "1:1 Identifier [\xC3\xA9] | 1:2 Symbol [;] | 1:3 EndOfData []"},
      {"four-byte character counts two", "\xF0\x9F\x98\x80;",
       "1:1 Identifier [\xF0\x9F\x98\x80] | 1:3 Symbol [;] | 1:4 EndOfData []"},
      {"inside a word", "a\xC3\xA9" "b c", "1:1 Identifier [a\xC3\xA9" "b] | 1:5 Identifier [c]+ | 1:6 EndOfData []"},
      {"invalid byte counts one", "\xFF;", "1:1 Identifier [\xFF] | 1:2 Symbol [;] | 1:3 EndOfData []"},
      {"cut sequence counts per byte", "\xE2\x82;", "1:1 Identifier [\xE2\x82] | 1:3 Symbol [;] | 1:4 EndOfData []"},
      {"overlong form counts per byte", "\xC0\xAF;", "1:1 Identifier [\xC0\xAF] | 1:3 Symbol [;] | 1:4 EndOfData []"},
      {"surrogate counts per byte", "\xED\xA0\x80;",
       "1:1 Identifier [\xED\xA0\x80] | 1:4 Symbol [;] | 1:5 EndOfData []"},
      {"lone continuation byte", "\x80\x80 z", "1:1 Identifier [\x80\x80] | 1:4 Identifier [z]+ | 1:5 EndOfData []"},
      {"high bytes never blank or command", "\xA0\xBB\xA7",
       "1:1 Identifier [\xA0\xBB\xA7] | 1:4 EndOfData []"},
      {"NUL belongs to the word", "x\0y z"s, "1:1 Identifier [x\0y] | 1:5 Identifier [z]+ | 1:6 EndOfData []"s},
      {"quoted text keeps CR and drops the LF after it", "\"ab\r\ncd\" e",
       "1:1 QuotedText [\"ab\rcd\"] | 2:5 Identifier [e]+ | 2:6 EndOfData []"},
      {"quoted text keeps a lone LF", "\"a\nb\"", "1:1 QuotedText [\"a\nb\"] | 2:3 EndOfData []"},
      {"unterminated quote takes the rest", "x \"open", "1:1 Identifier [x] | 1:3 QuotedText [\"open]+ | 1:8 EndOfData []"},
      {"comment to the end of the line", "# c\r\nx", "1:1 Comment [# c] | 2:1 Identifier [x] | 2:2 EndOfData []"},
      {"comment on the last line", "a # last", "1:1 Identifier [a] | 1:3 Comment [# last]+ | 1:9 EndOfData []"},
      {"lone CR as the last byte", "a\r", "1:1 Identifier [a] | 2:1 EndOfData []"},
      {"dash between words", "a-b", "1:1 Identifier [a] | 1:2 Symbol [-] next=b | 1:3 Identifier [b] | 1:4 EndOfData []"},
      {"dash with blanks", "a - b",
       "1:1 Identifier [a] | 1:3 Symbol [-]+ next=blank | 1:5 Identifier [b]+ | 1:6 EndOfData []"},
      {"dash after a line break consumed by the word", "a\n-",
       "1:1 Identifier [a] | 2:1 Symbol [-] next=end | 2:2 EndOfData []"},
  };
  // The case name is streamed into the failure, and EXPECT lets the remaining cases run.
  for (const TCase& c : cases) EXPECT_EQ(Tokenize(c.Text), c.Expected) << c.Name;
}

TEST(Tokenizer, KeywordIndexesFollowTheListWhateverTheCase) {
  TList tokens;
  TTestTokenizer().Tokenize("markclass MARKCLASS markClass NULL null lookupFlag marks", tokens);
  std::vector<int> indexes;
  for (const TTestToken* t : tokens)
    if (t->Type != TTestTokenType::ttEndOfData) indexes.push_back(t->Type == TTestTokenType::ttKeyword ? t->Index : -1);
  // markClass is entry 25 counting from 0, NULL is 27 and lookupflag 23. "marks" begins with the
  // keyword "mark" but is an identifier, hence -1.
  EXPECT_EQ(indexes, (std::vector<int>{25, 25, 25, 27, 27, 23, -1}));
  // The second token was written MARKCLASS. Its description takes the spelling from the keyword
  // list through Index, while its value keeps the spelling of the text.
  EXPECT_EQ(TList::NextOf(tokens.First())->Description(), "keyword \"markClass\"");
}

TEST(KeywordList, FirstPositionWinsAndLookupIgnoresAsciiCaseOnly) {
  TKeywordList list;
  EXPECT_EQ(list.IndexOf("a"), -1);
  EXPECT_EQ(list.Add("Table"), 0);
  // A repeat in another case still takes a position of its own, so later entries keep indexes that
  // match their place in the source array. Lookup answers with the first one, 0, and position 1
  // stays reachable through operator[].
  EXPECT_EQ(list.Add("TABLE"), 1);
  EXPECT_EQ(list.Add("\xC3\xA9t\xC3\xA9"), 2);
  EXPECT_EQ(list.IndexOf("table"), 0);
  EXPECT_EQ(list.IndexOf("tAbLe"), 0);
  EXPECT_EQ(list.IndexOf("tabl"), -1);
  EXPECT_EQ(list.IndexOf("tables"), -1);
  // The T folds to t while the bytes of é have to match exactly.
  EXPECT_EQ(list.IndexOf("\xC3\xA9T\xC3\xA9"), 2);
  EXPECT_EQ(list.IndexOf("\xC3\x89T\xC3\x89"), -1);  // É is not é here
  EXPECT_EQ(list[1], "TABLE");
  list.Clear();
  EXPECT_EQ(list.IndexOf("table"), -1);
}

TEST(Tokenizer, ReadersStopAtTheirCharactersAndAtTheEnd) {
  TTestTokenizer t;
  struct TCase {
    const char* Name;
    std::string Text;
    std::function<std::string(TTestTokenizer&)> Read;
    std::string Result;
    int Line, Col;
    size_t Pos;
  };
  // The lambdas below capture this set by reference, so it has to be declared before the table and
  // outlive the loop.
  const TAnsiCharSet stops(";}");
  const std::vector<TCase> cases = {
      {"ReadUntil over CR LF", "ab\r\ncd;e", [](TTestTokenizer& k) { return k.ReadUntil(';'); }, "ab\rcd", 2, 3, 6},
      {"ReadUntil keeps a lone LF", "a\nb;", [](TTestTokenizer& k) { return k.ReadUntil(';'); }, "a\nb", 2, 2, 3},
      {"ReadUntil to the end", "abc", [](TTestTokenizer& k) { return k.ReadUntil(';'); }, "abc", 1, 4, 3},
      {"ReadUntil on the stop", ";", [](TTestTokenizer& k) { return k.ReadUntil(';'); }, "", 1, 1, 0},
      {"ReadUntil counts columns of characters", "\xC3\xA9\xF0\x9F\x98\x80;",
       [](TTestTokenizer& k) { return k.ReadUntil(';'); }, "\xC3\xA9\xF0\x9F\x98\x80", 1, 4, 6},
      {"ReadUntilAny finds the second stop", "x}y",
       [&](TTestTokenizer& k) {
         // Starts as a value that is neither stop, so a reader that failed to set it would be
         // noticed.
         char found = 'X';
         std::string s = k.ReadUntilAny(stops, found);
         return s + "/" + found;
       },
       "x/}", 1, 2, 1},
      {"ReadUntilAny at the end gives 0", "x\r\ny",
       [&](TTestTokenizer& k) {
         char found = 'X';
         std::string s = k.ReadUntilAny(stops, found);
         // The NUL is turned into a visible "0" to keep it out of the compared string.
         return s + "/" + (found == '\0' ? "0" : "?");
       },
       "x\ry/0", 2, 2, 4},
      {"ReadToEndOfLine at CR LF", "ab\r\ncd", [](TTestTokenizer& k) { return k.ReadToEndOfLine(); }, "ab", 2, 1, 4},
      {"ReadToEndOfLine at a lone CR", "ab\rcd", [](TTestTokenizer& k) { return k.ReadToEndOfLine(); }, "ab", 2, 1, 3},
      {"ReadToEndOfLine at the end", "a\xC3\xA9", [](TTestTokenizer& k) { return k.ReadToEndOfLine(); }, "a\xC3\xA9", 1, 3, 3},
      {"ReadToEndOfLine of a CR as the last byte", "\r", [](TTestTokenizer& k) { return k.ReadToEndOfLine(); }, "", 2, 1, 1},
      {"ReadWord consumes the break", "ab\r\n", [](TTestTokenizer& k) { return std::string(k.ReadWord()); }, "ab", 2, 1, 4},
      {"ReadWord stops at a blank", "ab c", [](TTestTokenizer& k) { return std::string(k.ReadWord()); }, "ab", 1, 3, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // One tokenizer serves all cases; Start resets it, so the positions checked below count from
    // the beginning of this text.
    t.Start(c.Text);
    // The read happens inside this check, so it must stay ahead of the three position checks.
    EXPECT_EQ(c.Read(t), c.Result);
    EXPECT_EQ(t.CurLine(), c.Line);
    EXPECT_EQ(t.CurCol(), c.Col);
    EXPECT_EQ(t.CurPos(), c.Pos);
  }
}

TEST(Tokenizer, CurrentCharPastTheEndRaises) {
  TTestTokenizer t;
  t.Start("a");
  EXPECT_EQ(t.CurrentChar(), 'a');
  t.Advance();
  EXPECT_FALSE(t.HasData());
  t.Advance();  // does not move past the end
  EXPECT_EQ(t.CurPos(), 1u);
  try {
    t.CurrentChar();
    // Reached when CurrentChar returns normally, which would otherwise let the test pass without
    // an exception.
    FAIL();
  } catch (const ETokenizerException& e) {
    EXPECT_EQ(e.Message(), "Tokenizer out of data");
  }
}

// A language whose command-character hook reads nothing.
class TSilentTokenizer : public TTestTokenizer {
protected:
  // Leaves the position where it was, unlike the base hook, which advances past the character.
  void ParseCommandChar(char, TTestToken& aToken) override { aToken.Set(TTestTokenType::ttUnknown, "?"); }
};

TEST(Tokenizer, ACommandHookThatReadsNothingStillMovesOn) {
  TList tokens;
  // The tokenizer itself has to step over the character here, or it would meet the same "{"
  // forever. Columns 1, 2 and 3 show that it steps by exactly one.
  TSilentTokenizer().Tokenize("{{a", tokens);
  EXPECT_EQ(Positions(tokens), "1:1 Unknown [?] | 1:2 Unknown [?] | 1:3 Identifier [a] | 1:4 EndOfData []");
}

TEST(Tokenizer, TokenizeAppendsAndCanRunAgain) {
  TTestTokenizer t;
  TList tokens;
  t.Tokenize("a", tokens);
  t.Tokenize("\nb", tokens);
  EXPECT_EQ(Positions(tokens), "1:1 Identifier [a] | 1:2 EndOfData [] | 2:1 Identifier [b]+ | 2:2 EndOfData []");
  EXPECT_EQ(test::DumpTokens(tokens), "1:1 \"a\"\n1:2 <end-of-data>\n2:1 \"b\"\n2:2 <end-of-data>\n");
}

// Bad input ------------------------------------------------------------------

// 4 KB of random bytes, with NULs and lone continuation bytes mixed in.
std::string Noise() {
  // With a fixed seed the standard defines this generator's sequence, so the bytes are the same on
  // each run. Taking remainders keeps it that way, whereas library distributions may differ
  // between implementations.
  std::mt19937 rng(20261229);
  std::string s;
  for (int i = 0; i < 4096; ++i) {
    const unsigned r = rng() % 16;
    if (r == 0) s += '\0';
    else if (r == 1) s += static_cast<char>(0x80 + rng() % 64);
    else s += static_cast<char>(rng() % 256);
  }
  return s;
}

// A text ending inside a four-byte sequence.
std::string CutUtf8() { return "sub a by \xF0\x9F\x98\x80 \"\xF0\x9F\x98"; }

// The line the text ends on: one more than its line breaks (CR LF is one).
int LinesOf(const std::string& aText) {
  int lines = 1;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] == '\n' || aText[i] == '\r') ++lines;
    // Steps over the LF of a CR LF pair so that it is not counted twice: "a\r\n\rb" gives 3, and
    // so does "a\n\rb".
    if (aText[i] == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
  }
  return lines;
}

TEST(Tokenizer, BadInputGivesTokensAndTheWalkerReportsEndOfFileWithAPlace) {
  struct TCase {
    const char* Name;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {"noise", Noise()},
      {"cut-utf8", CutUtf8()},
      {"unterminated quote", "feature \"abc\r\ndef"},
      {"unterminated comment", "feature # no end"},
      {"lone CR at the end", "feature x\r"},
      {"10 MB line without a break", "feature " + std::string(10 * 1024 * 1024, 'x')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TList tokens;
    ASSERT_NO_THROW(TTestTokenizer().Tokenize(c.Text, tokens));
    // Stops here on an empty list, before Last() is dereferenced.
    ASSERT_GE(tokens.Count(), 1);
    EXPECT_EQ(tokens.Last()->Type, TTestTokenType::ttEndOfData);
    EXPECT_EQ(tokens.Last()->Line(), LinesOf(c.Text));
    int count = 0;
    // Column 0 lets a first token at 1:1 pass the strict comparison.
    int prevLine = 1, prevCol = 0;
    for (const TTestToken* t : tokens) {
      ++count;
      // Positions must strictly increase, so two tokens can never share a place.
      EXPECT_TRUE(t->Line() > prevLine || (t->Line() == prevLine && t->Col() > prevCol))
          << t->Line() << ":" << t->Col();
      if (t != tokens.Last()) {
        EXPECT_NE(t->Type, TTestTokenType::ttEndOfData);
      }
      prevLine = t->Line();
      prevCol = t->Col();
    }
    EXPECT_EQ(count, tokens.Count());

    // A parser that wants more than the text has hits the end with a place.
    TBaseCompilerOptions options = kDefaultBaseCompilerOptions;
    TCompilerOutput<TTestToken> output(options);
    test::TMessageCapture capture;
    output.SetOnMessage(capture.Handler());
    TParserErrorHandler<TTestToken> errors(output);
    TTokenWalker<TTestToken> walker(tokens, errors);
    try {
      // The loop has no exit but an exception. Any type other than the one caught below fails the
      // test.
      for (;;) walker.NextCheckEOF();
    } catch (const ETokenWalkerEOFException& e) {
      EXPECT_NE(std::string(e.what()).find("Unexpected EOF"), std::string::npos);
      // The error is placed at the token before the pivot, falling back to the pivot when nothing
      // precedes it, as with a list holding just EndOfData.
      EXPECT_THROW(errors.RaiseEOFError(TList::PrevOf(walker.Pivot()) ? TList::PrevOf(walker.Pivot()) : walker.Pivot()),
                   EParserException);
    }
    // Exactly one message is expected from the walker's exception and the raised error together.
    ASSERT_EQ(capture.Messages.size(), 1u);
    EXPECT_EQ(capture.Messages[0].Text, "Syntax error: Declaration expected but end of file found");
    EXPECT_GT(capture.Messages[0].Line, 0);
    EXPECT_GT(capture.Messages[0].Col, 0);
  }
}

TEST(Tokenizer, ColumnsAfterTheTenMegabyteWordCountEveryByte) {
  TList tokens;
  const std::string text = std::string(10 * 1024 * 1024, 'x') + " y";
  TTestTokenizer().Tokenize(text, tokens);
  ASSERT_EQ(tokens.Count(), 3);
  // The word fills columns 1 to 10485760 and the blank is 10485761, which puts "y" at 10485762.
  EXPECT_EQ(TList::NextOf(tokens.First())->Col(), 10 * 1024 * 1024 + 2);
}

}  // namespace
}  // namespace vc
