#include "featurelang/framework/compiler_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurelang/framework/compiler.h"
#include "support/message_capture.h"
#include "support/test_language.h"

namespace vc {
namespace {

using L = TCompilerMessageLevel;

// Sends one message of each kind (a token at 12:5 where one is taken) and
// returns what arrived, with AddWarning's results.
std::string SendAll(TCompilerOutputBase& aOutput, test::TMessageCapture& aCapture) {
  test::TTestToken token(12, 5);
  aOutput.AddError(&token, "e%d", {1});
  const bool warned = aOutput.AddWarning(&token, "w");
  aOutput.AddHint(&token, "h");
  aOutput.AddInfo("i");
  aOutput.AddStatus("s%s", {"!"});
  return aCapture.Lines() + (warned ? "warned" : "refused");
}

TEST(CompilerOutput, DeliveryFollowsTheOptionBitsAtEveryMessage) {
  struct TCase {
    uint64_t Bits;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {0, "[Error] (12: 5): e1\n[Warning] (12: 5): w\nwarned"},
      {7, "[Error] (12: 5): e1\n[Warning] (12: 5): w\n[Hint] (12: 5): h\ni\ns!\nwarned"},
      {1, "[Error] (12: 5): e1\n[Warning] (12: 5): w\n[Hint] (12: 5): h\nwarned"},
      {2 | 4, "[Error] (12: 5): e1\n[Warning] (12: 5): w\ni\ns!\nwarned"},
      {16, "[Error] (12: 5): e1\nrefused"},
      {8, "[Error] (12: 5): e1\n[Warning] (12: 5): w\nwarned"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bits);
    TBaseCompilerOptions options = TBaseCompilerOptions::FromBits(c.Bits);
    TCompilerOutput<test::TTestToken> output(options);
    test::TMessageCapture capture;
    output.SetOnMessage(capture.Handler());
    EXPECT_EQ(SendAll(output, capture), c.Expected);
  }
  EXPECT_EQ(kDefaultBaseCompilerOptions.Bits(), 7u);
}

TEST(CompilerOutput, ReadsTheOwnersOptionsLiveAndNeedsNoReceiver) {
  TBaseCompilerOptions options;
  TCompilerOutputDing output(options);
  test::TTestToken token(1, 2);
  output.AddError(&token, "nobody listens");
  EXPECT_TRUE(output.AddWarning(nullptr, "w"));
  test::TMessageCapture capture;
  output.SetOnMessage(capture.Handler());
  output.AddHint(nullptr, "first");
  options.Include(TBaseCompilerOption::bcoOutputHints);
  output.AddHint(nullptr, "second");
  options.Include(TBaseCompilerOption::bcoWarningIsError);
  EXPECT_FALSE(output.AddWarning(&token, "w"));
  ASSERT_EQ(capture.Messages.size(), 1u);
  EXPECT_EQ(capture.Messages[0].Level, L::cmlHint);
  EXPECT_EQ(capture.Messages[0].Text, "second");
  EXPECT_EQ(capture.Messages[0].Line, 0);
  EXPECT_EQ(capture.Messages[0].Col, 0);
  EXPECT_EQ(capture.Messages[0].File, "");
}

TEST(CompilerOutput, LevelOrdinalsAreTheMessageKinds) {
  EXPECT_EQ(static_cast<int>(L::cmlInfo), 0);
  EXPECT_EQ(static_cast<int>(L::cmlError), 3);
  EXPECT_EQ(static_cast<int>(L::cmlStatus), 4);
  EXPECT_EQ(static_cast<int>(L::cmlCustom4), 8);
}

TEST(FormatCompilerMessage, EachLevelWithAndWithoutAPlace) {
  struct TCase {
    L Level;
    int Line, Col;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {L::cmlError, 12, 5, "[Error] (12: 5): text"},
      {L::cmlError, 0, 0, "[Error] : text"},
      {L::cmlError, 4, 0, "[Error] : text"},
      {L::cmlError, -1, 3, "[Error] : text"},
      {L::cmlWarning, 1, 1, "[Warning] (1: 1): text"},
      {L::cmlWarning, 0, 0, "[Warning] : text"},
      {L::cmlHint, 7, 80, "[Hint] (7: 80): text"},
      {L::cmlHint, 0, 0, "[Hint] : text"},
      {L::cmlInfo, 3, 3, "text"},
      {L::cmlStatus, 0, 0, "text"},
      {L::cmlCustom1, 0, 0, " : text"},
      {L::cmlCustom3, 2, 9, " (2: 9): text"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatCompilerMessage(c.Level, "text", c.Line, c.Col), c.Expected)
        << static_cast<int>(c.Level) << " " << c.Line << ":" << c.Col;
}

TEST(FormatElapsedTime, TemplatesAndEveryPlaceholder) {
  const int64_t hms = ((1 * 60 + 2) * 60 + 3) * 1000 + 4;
  const int64_t big = ((400LL * 24 + 5) * 60 + 6) * 60 * 1000 + 7 * 1000 + 89;  // 400 days 5 h 6 min 7.089 s
  struct TCase {
    std::string Template;
    int64_t Ms;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"%hh:%mm:%ss.%ms", 1234, "00:00:01.234"},
      {"%hh:%mm:%ss.%ms", 5, "00:00:00.05"},
      {"%hh:%mm:%ss.%ms", hms, "01:02:03.04"},
      {"%S|%s", 61000, "61|1"},
      {"%SS %ss %S %s", 5000, "05 05 5 5"},
      {"%MS", 7, "07"},
      {"%MS", 123456, "123456"},
      {"%ms", 123456, "456"},
      {"%MM %mm %M %m", 3 * 3600000 + 7 * 60000, "187 07 187 7"},
      {"%HH %hh %H %h", big, "9605 05 9605 5"},
      {"%DD %dd %D %d", big, "400 35 400 35"},
      {"%YY %yy %Y %y", big, "01 01 1 1"},
      {"%YY %Y", 365LL * 24 * 3600000 * 3, "03 3"},
      {"no placeholder %x %", 5, "no placeholder %x %"},
      {"%s%s", 2000, "22"},
  };
  for (const TCase& c : cases) EXPECT_EQ(FormatElapsedTime(c.Template, c.Ms), c.Expected) << c.Template;
}

}  // namespace
}  // namespace vc
