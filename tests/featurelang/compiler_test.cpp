#include "featurelang/framework/compiler.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/message_capture.h"
#include "support/test_language.h"

namespace vc {
namespace {

using test::TTestToken;

// A compiler as the skeleton is meant to be used: a run starts, reports an
// error or succeeds, may be cancelled, and always reports its result.
class TTestCompiler : public TAbstractCompiler<TTestToken> {
public:
  enum class TOutcome { Succeed, Fail, Cancel, NoStart };
  void Run(TOutcome aOutcome) {
    if (aOutcome == TOutcome::NoStart) {
      ReportResult();
      return;
    }
    StartCompile();
    TTestToken at(2, 4);
    if (aOutcome == TOutcome::Fail) fOutput.AddError(&at, "Bad text");
    else if (aOutcome == TOutcome::Cancel) CancelCompile();
    else fStatus = TCompileStatus::csSucceeded;
    ReportResult();
  }
};

// True for "Elapsed time: hh:mm:ss.ms" with two-digit fields (the
// milliseconds two or three digits).
bool IsElapsedLine(const std::string& aText) {
  const std::string prefix = "Elapsed time: ";
  if (aText.rfind(prefix, 0) != 0) return false;
  const std::string t = aText.substr(prefix.size());
  if (t.size() != 11 && t.size() != 12) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char want = i == 2 || i == 5 ? ':' : i == 8 ? '.' : '9';
    if (want == '9' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != want) return false;
  }
  return true;
}

// The messages one a line, a well-formed elapsed time written as "*".
std::string Lines(const test::TMessageCapture& aCapture) {
  std::string out;
  for (const test::TCapturedMessage& m : aCapture.Messages) {
    out += IsElapsedLine(m.Text) ? "Elapsed time: *" : FormatCompilerMessage(m.Level, m.Text, m.Line, m.Col);
    out += "\n";
  }
  return out;
}

TEST(AbstractCompiler, EveryRunEndsWithTheElapsedTimeAndOneStatusLine) {
  struct TCase {
    TTestCompiler::TOutcome Outcome;
    uint64_t Options;
    TCompileStatus Status;
    std::string Expected;
  };
  using O = TTestCompiler::TOutcome;
  const std::vector<TCase> cases = {
      {O::Succeed, 7, TCompileStatus::csSucceeded, "Elapsed time: *\nSucceeded\n"},
      {O::Fail, 7, TCompileStatus::csFailed, "[Error] (2: 4): Bad text\nElapsed time: *\nFailed\n"},
      {O::Cancel, 7, TCompileStatus::csCancelled, "Elapsed time: *\nCancelled\n"},
      {O::NoStart, 7, TCompileStatus::csInit, "Elapsed time: *\n"},
      {O::Fail, 0, TCompileStatus::csFailed, "[Error] (2: 4): Bad text\n"},
      {O::Succeed, 4, TCompileStatus::csSucceeded, "Succeeded\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Outcome));
    TTestCompiler compiler;
    EXPECT_EQ(compiler.CompileStatus(), TCompileStatus::csInit);
    EXPECT_EQ(compiler.BaseOptions(), kDefaultBaseCompilerOptions);
    compiler.SetBaseOptions(TBaseCompilerOptions::FromBits(c.Options));
    test::TMessageCapture capture;
    compiler.Output().SetOnMessage(capture.Handler());
    compiler.Run(c.Outcome);
    EXPECT_EQ(compiler.CompileStatus(), c.Status);
    EXPECT_EQ(Lines(capture), c.Expected);
  }
}

TEST(AbstractCompiler, TheElapsedTimeCountsFromTheStart) {
  TTestCompiler compiler;
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  compiler.Run(TTestCompiler::TOutcome::Succeed);
  ASSERT_FALSE(capture.Messages.empty());
  // A run this short stays in its first second.
  EXPECT_TRUE(IsElapsedLine(capture.Messages[0].Text)) << capture.Messages[0].Text;
  EXPECT_EQ(capture.Messages[0].Text.substr(0, 23), "Elapsed time: 00:00:00.");
  EXPECT_EQ(capture.Messages[0].Level, TCompilerMessageLevel::cmlInfo);
  EXPECT_EQ(capture.Messages[1].Level, TCompilerMessageLevel::cmlStatus);
}

}  // namespace
}  // namespace vc
