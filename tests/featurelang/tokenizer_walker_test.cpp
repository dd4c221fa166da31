/*
 * Checks how a token list is walked and how parse errors are reported, by driving both through one
 * small bundle that owns the list, the output, the error handler and the walker. The table tests
 * build a fresh bundle for each case, so a cancelled walker or a changed option cannot leak into
 * the next one. Walker cases turn return values, pivot and exception text into one string and
 * compare that. Error cases compare two texts for the same event: the exception's message and the
 * line that reached the output's message handler.
 */
#include "featurelang/framework/tokenizer_walker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "featurelang/framework/parser_errors.h"
#include "support/message_capture.h"
#include "support/test_language.h"

namespace vc {
namespace {

using test::TTestToken;
using test::TTestTokenizer;
using test::TTestTokenType;
using TList = TTokenList<TTestToken>;

// A token list, its output, error handler and walker, as a parser holds them.
struct TParse {
  // Declaration order matters here: Output is built from Options and Errors from Output, so each
  // must stand below what it uses.
  TList Tokens;
  TBaseCompilerOptions Options = kDefaultBaseCompilerOptions;
  TCompilerOutput<TTestToken> Output{Options};
  test::TMessageCapture Capture;
  TParserErrorHandler<TTestToken> Errors{Output};
  std::unique_ptr<TTokenWalker<TTestToken>> Walker;

  // The list is filled before the walker is made over it, and the capture is attached before a
  // test can raise anything.
  explicit TParse(const std::string& aText) {
    TTestTokenizer().Tokenize(aText, Tokens);
    Output.SetOnMessage(Capture.Handler());
    Walker = std::make_unique<TTokenWalker<TTestToken>>(Tokens, Errors);
  }
  std::string PivotValue() const { return Walker->Pivot() ? Walker->Pivot()->Value() : "<none>"; }
};

// The exception's text, or "no exception".
template <class E>
std::string Raised(const std::function<void()>& aCall) {
  try {
    // Only E is caught. An exception of another class leaves this function and fails the test
    // instead of passing as "no exception".
    aCall();
  } catch (const E& e) {
    return e.Message();
  }
  return "no exception";
}

TEST(TokenWalker, MovesStopsAndRaises) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::function<std::string(TParse&)> Run;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"end-only list: NextCheckEOF raises, last line 0", "",
       [](TParse& p) {
         return std::to_string(p.Walker->LastLine()) + " " +
                Raised<ETokenWalkerEOFException>([&] { p.Walker->NextCheckEOF(); });
       },
       "0 TTokenWalker<vc::test::TTestToken>.Unexpected EOF"},
      {"Next walks and stays on the final token", "a b",
       [](TParse& p) {
         std::string out;
         for (int i = 0; i < 4; ++i) {
           const bool more = p.Walker->Next();
           out += (more ? "T" : "F") + p.PivotValue() + " ";
         }
         return out;
       },
       "Ta Tb F F "},
      {"Prev without pivot and on the first token", "a b",
       [](TParse& p) {
         std::string out = p.Walker->Prev() ? "T" : "F";
         p.Walker->Next();
         out += p.Walker->Prev() ? "T" : "F";
         p.Walker->Next();
         // A failed Prev must leave the pivot on "a": the Next above then reaches "b" and this
         // Prev returns to "a". Had the pivot been dropped, the result would be "FFF".
         out += p.Walker->Prev() ? "T" + p.PivotValue() : "F";
         return out;
       },
       "FFTa"},
      {"NextCheckEOF passes real tokens", "a b",
       [](TParse& p) {
         p.Walker->NextCheckEOF();
         p.Walker->NextCheckEOF();
         const std::string before = p.PivotValue();
         return before + " " + Raised<ETokenWalkerEOFException>([&] { p.Walker->NextCheckEOF(); });
       },
       "b TTokenWalker<vc::test::TTestToken>.Unexpected EOF"},
      {"every move raises after Cancel", "a b",
       [](TParse& p) {
         p.Walker->Next();
         p.Walker->Cancel();
         std::string out;
         // Cancel is lasting: four moves in a row raise, not just the first. The pivot appended at
         // the end is still "a", so a refused move changes nothing.
         for (auto move : std::vector<std::function<void()>>{[&] { p.Walker->Next(); }, [&] { p.Walker->Prev(); },
                                                             [&] { p.Walker->NextCheckEOF(); },
                                                             [&] { p.Walker->SetPivot(p.Tokens.Last()); }})
           out += Raised<ETokenWalkerCancelled>(move) + "|";
         return out + p.PivotValue();
       },
       "TTokenWalker<vc::test::TTestToken>.TokenWalker cancelled|TTokenWalker<vc::test::TTestToken>.TokenWalker "
       "cancelled|TTokenWalker<vc::test::TTestToken>.TokenWalker cancelled|TTokenWalker<vc::test::TTestToken>."
       "TokenWalker cancelled|a"},
      {"progress by line", std::string(99, '\n') + "x" + std::string(300, '\n') + "y",
       [](TParse& p) {
         p.Walker->Next();
         return std::to_string(p.Walker->LastLine()) + " " + std::to_string(p.Walker->GetProgress());
       },
       "400 25"},
      {"progress is 0 without a pivot or last line", "",
       [](TParse& p) {
         std::string out = std::to_string(p.Walker->GetProgress());
         // The pivot is now the end token of an otherwise empty list. Its last line is 0, so a
         // plain percentage would divide by zero.
         p.Walker->Next();
         return out + std::to_string(p.Walker->GetProgress());
       },
       "00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TParse p(c.Text);
    EXPECT_EQ(c.Run(p), c.Expected);
  }
}

TEST(TokenWalker, InsertTokensAfterThePivotKeepsTheirOrder) {
  TParse p("t1 t2 t3 t4 t5 t6");
  for (int i = 0; i < 5; ++i) p.Walker->Next();
  ASSERT_EQ(p.PivotValue(), "t5");
  TList extra;
  TTestTokenizer().Tokenize("i1\ni2\ni3\n\n\n\n\n\n\n\n\n\n", extra);
  // Deleting a token must also unlink it from its list. The order checked below has one empty
  // value at its end, that of the end token of p.
  delete extra.Last();  // the caller decides about the end-of-data token
  p.Walker->InsertTokens(extra);
  // The tokens are moved, not copied: the source list ends up empty and the walked list holds
  // them.
  EXPECT_EQ(extra.Count(), 0);
  EXPECT_EQ(p.PivotValue(), "t5");
  std::string order;
  for (const TTestToken* t : p.Tokens) order += t->Value() + " ";
  EXPECT_EQ(order, "t1 t2 t3 t4 t5 i1 i2 i3 t6  ");
  EXPECT_EQ(p.Tokens.GetItem(5)->Value(), "i1");
  EXPECT_EQ(p.Tokens.GetItem(7)->Value(), "i3");
  // Progress now counts against the line of t6, the token before the end.
  EXPECT_EQ(p.Walker->LastLine(), 1);
  p.Walker->Next();
  EXPECT_EQ(p.PivotValue(), "i1");

  // Without a pivot they go to the front.
  TParse q("b");
  TList front;
  TTestTokenizer().Tokenize("a", front);
  q.Walker->InsertTokens(front);
  q.Walker->Next();
  EXPECT_EQ(q.PivotValue(), "a");
  // This time the inserted list kept its end token, so the four are "a", its end token, "b" and
  // the last end token.
  EXPECT_EQ(q.Tokens.Count(), 4);
  // The walked list cannot be inserted into itself.
  EXPECT_THROW(q.Walker->InsertTokens(q.Tokens), ETokenWalkerException);
}

TEST(TokenWalker, CancelFromAnotherThreadStopsTheWalk) {
  TParse p("a b c");
  // The join comes before the Next, so the outcome does not depend on timing.
  std::thread([&] { p.Walker->Cancel(); }).join();
  EXPECT_THROW(p.Walker->Next(), ETokenWalkerCancelled);
}

TEST(ParserErrors, MessagesGoToTheOutputBeforeTheParseEnds) {
  struct TCase {
    const char* Name;
    bool WarningIsError;
    std::function<void(TParse&, TTestToken*)> Raise;
    std::string Exception;  // "" when nothing is raised
    std::string Output;
  };
  // The class prefix belongs to the exception text alone; the captured output lines are expected
  // without it.
  const std::string cls = "TParserErrorHandler<vc::test::TTestToken>.";
  const std::vector<TCase> cases = {
      {"expect error at 3:7", false, [](TParse& p, TTestToken* t) { p.Errors.RaiseExpectError(t, ";"); },
       cls + "Syntax error line 3 at position 7 \";\" expected but keyword \"feature\" found",
       "[Error] (3: 7): Syntax error: \";\" expected but keyword \"feature\" found\n"},
      {"expect error with a format", false,
       [](TParse& p, TTestToken* t) { p.Errors.RaiseExpectError(t, "%s or %s", {"{", "}"}); },
       cls + "Syntax error line 3 at position 7 \"{ or }\" expected but keyword \"feature\" found",
       "[Error] (3: 7): Syntax error: \"{ or }\" expected but keyword \"feature\" found\n"},
      {"syntax error without a token", false,
       [](TParse& p, TTestToken*) { p.Errors.RaiseSyntaxError(nullptr, "Lost"); }, cls + "Syntax error Lost",
       "[Error] : Syntax error: Lost\n"},
      {"unexpected token", false, [](TParse& p, TTestToken* t) { p.Errors.RaiseUnExpectError(TList::NextOf(t)); },
       cls + "Syntax error line 3 at position 15 Unexpected \"x\"", "[Error] (3: 15): Syntax error: Unexpected \"x\"\n"},
      {"end of file", false, [](TParse& p, TTestToken* t) { p.Errors.RaiseEOFError(t); },
       cls + "Syntax error line 3 at position 7 Declaration expected but end of file found",
       "[Error] (3: 7): Syntax error: Declaration expected but end of file found\n"},
      {"warning goes on", false, [](TParse& p, TTestToken* t) { p.Errors.RaiseWarning(t, "Odd %d", {5}); }, "",
       "[Warning] (3: 7): Odd 5\n"},
      {"warning as error ends the parse", true, [](TParse& p, TTestToken* t) { p.Errors.RaiseWarning(t, "Odd"); },
       cls + "Syntax error line 3 at position 7 Odd", "[Error] (3: 7): Syntax error: Odd\n"},
      {"hint never raises", true, [](TParse& p, TTestToken* t) { p.Errors.RaiseHint(t, "Unused"); }, "",
       "[Hint] (3: 7): Unused\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Two line breaks and six blanks put "feature" at 3:7. It is seven letters long, so after one
    // blank "x" is at column 15, the place the unexpected-token case names.
    TParse p("\n\n      feature x");
    // The option is set after Output was built from Options, so the setting has to be seen through
    // the bundle's own Options object.
    if (c.WarningIsError) p.Options.Include(TBaseCompilerOption::bcoWarningIsError);
    TTestToken* t = p.Tokens.First();
    ASSERT_EQ(t->Line(), 3);
    ASSERT_EQ(t->Col(), 7);
    std::string raised;
    // The text stays empty when nothing is raised, which is what the plain warning and the hint
    // expect.
    try {
      c.Raise(p, t);
    } catch (const EParserException& e) {
      raised = e.Message();
    }
    EXPECT_EQ(raised, c.Exception);
    EXPECT_EQ(p.Capture.Lines(), c.Output);
  }
}

TEST(ParserErrors, InternalErrorIsItsOwnClassAndListedWithoutPlace) {
  TParse p("a");
  try {
    p.Errors.RaiseInternalError("bad state %d", {3});
    // This class is caught first on purpose: if the internal error were derived from it, this
    // handler would take it and fail the test.
    FAIL();
  } catch (const EParserException&) {
    FAIL() << "an internal error is no parser error";
  } catch (const EInternalParserError& e) {
    EXPECT_EQ(e.Message(), "TParserErrorHandler<vc::test::TTestToken>.Internal error: bad state 3");
  }
  ASSERT_EQ(p.Capture.Messages.size(), 1u);
  EXPECT_EQ(p.Capture.Messages[0].Line, 0);
  EXPECT_EQ(p.Capture.Lines(), "[Error] : Internal error: bad state 3\n");
}

TEST(ParserErrors, AnIncludedFilesTokenNamesItsFile) {
  TParse p("a");
  // The source adds the file name in front of the message. The place remains the token's own 1:1;
  // the 12 given here does not appear in it.
  p.Tokens.First()->SetSource(std::make_shared<TTokenSource>(TTokenSource{"inc/kern.fea", 12}));
  EXPECT_THROW(p.Errors.RaiseUnExpectError(p.Tokens.First()), EParserException);
  EXPECT_EQ(p.Capture.Lines(), "inc/kern.fea: [Error] (1: 1): Syntax error: Unexpected \"a\"\n");
}

}  // namespace
}  // namespace vc
