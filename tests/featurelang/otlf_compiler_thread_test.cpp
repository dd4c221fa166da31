// The front door and the compiler thread: defaults, the four actions over
// the feature-definition language, progress, cancel, messages reaching the
// main thread in order, the font's update bracket, the record of font
// changes, and damaged texts.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "featurelang/framework/otlf_compiler.h"
#include "featurelang/framework/otlf_compiler_thread.h"
#include "layout/otlf_featureset.h"
#include "runtime/streams_stream.h"
#include "runtime/threading_threadex.h"
#include "runtime/threading_threadlist.h"
#include "support/file_whole.h"
#include "support/model_bytes.h"
#include "support/otlfd_fixture.h"
#include "support/test_parser.h"

namespace vc {
namespace {

using namespace std::chrono_literals;

using test::FontBytes;
using test::SetBytes;

// What reached the main thread from one thread run.
struct TThreadRun {
  // Title and percent are joined by a space, so the title "Done." at 100 is stored as "Done. 100"
  // and one string compare covers both.
  std::vector<std::string> Progress;
  std::vector<test::TCapturedMessage> Messages;
  // One message delivered off the main thread turns this false for the rest of the run. Without
  // any message it stays true, so the tests that read it also check the texts that arrived.
  bool AllOnMainThread = true;

  // The handlers capture this run by address, so it must not move and must outlive the thread;
  // declaring the run before the thread gives that order of destruction. A test that wants its own
  // handler sets it after this call, because a later assignment replaces the one made here.
  void Hook(TOpenTypeCompilerThread& aThread) {
    aThread.OnProgress = [this](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
      Progress.push_back(aTitle + " " + std::to_string(aPercent));
    };
    aThread.OnMessage = [this](TCompilerMessageLevel aLevel, const std::string& aText, int aLine, int aCol) {
      AllOnMainThread = AllOnMainThread && IsMainThread();
      Messages.push_back({aLevel, aText, aLine, aCol, ""});
    };
  }
  std::vector<std::string> Texts(TCompilerMessageLevel aLevel) const {
    std::vector<std::string> out;
    for (const test::TCapturedMessage& m : Messages)
      if (m.Level == aLevel) out.push_back(m.Text);
    return out;
  }
  // Wraps the messages in a TMessageCapture, so a threaded run is formatted by the same helper as
  // a capture filled directly.
  std::string Reports() const {
    test::TMessageCapture capture;
    capture.Messages = Messages;
    return test::Reports(capture);
  }
};

// Starts the thread and waits (pumping the main thread's queue) until it
// has finished.
void RunToEnd(TOpenTypeCompilerThread& aThread) {
  // Messages are delivered through the main thread's queue, so waiting has to alternate with
  // CheckSynchronize instead of blocking until the end. The deadline keeps a thread that never
  // finishes from hanging the test; the WaitFor below then decides whether the run counts as
  // ended.
  aThread.Start();
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!aThread.Finished() && std::chrono::steady_clock::now() < deadline) {
    TMainThreadSynchronizer::WaitForPending(20);
    TMainThreadSynchronizer::CheckSynchronize();
  }
  // An ASSERT returns from this helper alone, so after a timeout the calling test still goes on to
  // its own checks.
  ASSERT_TRUE(aThread.WaitFor(60000));
}

TEST(OpenTypeCompiler, DefaultsAbortAndUnknownType) {
  test::TOpenedFont font;
  TOpenTypeCompiler compiler(&font->FeatureSet());
  EXPECT_EQ(compiler.BaseOptions().Bits(), 7u);
  EXPECT_EQ(compiler.Options().Bits(), 240u);
  {
    TOpenTypeCompilerThread thread(&font->FeatureSet(), font.get());
    thread.IgnoreUnknownGlyphs = true;
    thread.CompilerAction = TCompilerAction::caSyntaxCheckScript;
    thread.Script = "class @x [a];";
    thread.ExecuteDirect();
    // 242 is the default 240 plus 2, the bit of loMissingGlyphIsWarning: IgnoreUnknownGlyphs is
    // added to the default options and replaces none of them.
    EXPECT_EQ(thread.Compiler().Options().Bits(), 242u);
  }

  // An abort before any language compiler exists only marks the request;
  // the first check point of the script compile ends it.
  compiler.Abort();
  EXPECT_TRUE(compiler.Aborted());
  // Abort leaves the status alone. The pending request is what makes the next compile return null
  // with csCancelled, although its script has no error.
  EXPECT_EQ(compiler.Status(), TCompileStatus::csInit);
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  EXPECT_EQ(compiler.CompileFeatureSet(TOpenTypeCompilerType::dcOTLFD, "class @x [a]; class @y [b];"), nullptr);
  EXPECT_EQ(compiler.Status(), TCompileStatus::csCancelled);
  EXPECT_EQ(capture.Messages.back().Text, "Cancelled");

  // No language compiler for the type: an error, csFailed, nothing made.
  TOpenTypeCompiler other(&font->FeatureSet());
  // The capture still holds the messages of the cancelled compile; without clearing, the exact
  // comparison of Lines() below would include them.
  capture.Clear();
  other.Output().SetOnMessage(capture.Handler());
  EXPECT_EQ(other.CompileFeatureSet(static_cast<TOpenTypeCompilerType>(7), "class @x [a];"), nullptr);
  EXPECT_EQ(other.Status(), TCompileStatus::csFailed);
  EXPECT_EQ(capture.Lines(), "Compile script\n[Error] : Unknown compiler type!\n");
}

TEST(OpenTypeCompilerThread, ScriptCompileReportsProgressAndMessages) {
  test::TOpenedFont font;
  TThreadRun run;
  TOpenTypeCompilerThread thread(&font->FeatureSet(), font.get());
  run.Hook(thread);
  // The language system names feature f before its definition, and the feature names params p
  // before theirs. The dump shows both forward references resolved, with the design size of 100 in
  // the set.
  thread.Script = "class @x [a b];\nscript latn { language DEU { feature f; } }\nfeature f size { params p; }\n"
                  "params p sizeparams { designsize 100; }";
  RunToEnd(thread);
  EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted);
  ASSERT_EQ(thread.CompilerStatus(), TCompileStatus::csSucceeded) << run.Reports();
  ASSERT_NE(thread.FeatureSetOutput(), nullptr);
  EXPECT_EQ(test::DumpSet(*thread.FeatureSetOutput()),
            "script latn\n  DEU: f\nfeature f size:\nclass x: a b\nsize 100 0 0..0:\n");
  ASSERT_GE(run.Progress.size(), 2u);
  EXPECT_EQ(run.Progress.front(), "Compiling script... 0");
  EXPECT_EQ(run.Progress.back(), "Done. 100");
  EXPECT_TRUE(run.AllOnMainThread);
  EXPECT_EQ(run.Texts(TCompilerMessageLevel::cmlStatus), (std::vector<std::string>{"Compile script", "Succeeded"}));
  // Taking the output moves ownership to the caller, so the thread answers null from then on.
  std::unique_ptr<TOpenTypeFeatureSet> taken = thread.TakeFeatureSetOutput();
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(thread.FeatureSetOutput(), nullptr);
}

TEST(OpenTypeCompilerThread, ChecksAndFailedLookupCompilesLeaveTheInputAsItWas) {
  test::TOpenedFont font;
  const std::vector<uint8_t> before = SetBytes(font->FeatureSet());
  struct TRow {
    TCompilerAction Action;
    std::string Script;
    TCompileStatus Status;
  };
  // Each row is an action, a script and the status it must end with. The second row fails because
  // the font has no glyph q and IgnoreUnknownGlyphs is off; the lookup actions fail for this
  // language whatever the script holds. Even the successful check must hand out no set, no lookup
  // and no font changes.
  for (const TRow& row : std::vector<TRow>{
           {TCompilerAction::caSyntaxCheckScript, "class @x [a];", TCompileStatus::csSucceeded},
           {TCompilerAction::caSyntaxCheckScript, "class @x [q];", TCompileStatus::csFailed},
           {TCompilerAction::caCompileLookup, "lookup l { }", TCompileStatus::csFailed},
           {TCompilerAction::caCompileLookup, "feature f liga { }", TCompileStatus::csFailed},
           {TCompilerAction::caSyntaxCheckLookup, "lookup l { }", TCompileStatus::csFailed},
       }) {
    TThreadRun run;
    TOpenTypeCompilerThread thread(&font->FeatureSet(), font.get());
    thread.CompilerAction = row.Action;
    thread.Script = row.Script;
    run.Hook(thread);
    RunToEnd(thread);
    // tfCompleted says that the run ended, not that the compile succeeded; the outcome is in
    // CompilerStatus, so a failed script still gives a completed thread.
    EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted) << row.Script;
    EXPECT_EQ(thread.CompilerStatus(), row.Status) << row.Script << run.Reports();
    EXPECT_EQ(thread.FeatureSetOutput(), nullptr) << row.Script;
    EXPECT_EQ(thread.LookupOutput(), nullptr) << row.Script;
    EXPECT_TRUE(thread.FontChangesOutput().Empty()) << row.Script;
    EXPECT_EQ(SetBytes(font->FeatureSet()), before) << row.Script;
  }
}

TEST(OpenTypeCompilerThread, AbortDuringALongScriptCancels) {
  test::TOpenedFont font;
  std::string script;
  // The script has to be long enough for parsing to report a percentage strictly between 0 and 50,
  // since the abort below hangs on such a report.
  for (int i = 0; i < 50000; ++i) script += "class @c" + std::to_string(i) + " [a b];\n";
  TThreadRun run;
  TOpenTypeCompilerThread thread(&font->FeatureSet(), font.get());
  run.Hook(thread);
  // Set after Hook, this replaces the run's progress handler while its message handler stays in
  // place, so the strings have to be recorded here again.
  thread.OnProgress = [&](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
    run.Progress.push_back(aTitle + " " + std::to_string(aPercent));
    if (aTitle == "Parsing" && aPercent > 0 && aPercent < 50) thread.Abort();
  };
  thread.Script = script;
  RunToEnd(thread);
  EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted);
  EXPECT_EQ(thread.CompilerStatus(), TCompileStatus::csCancelled);
  EXPECT_EQ(thread.FeatureSetOutput(), nullptr);
  EXPECT_EQ(run.Texts(TCompilerMessageLevel::cmlStatus).back(), "Cancelled");
  EXPECT_NE(std::find(run.Progress.begin(), run.Progress.end(), "Aborting... 100"), run.Progress.end());
}

TEST(OpenTypeCompilerThread, MessagesArriveInOrderEachOnce) {
  test::TOpenedFont font;
  std::string list;
  std::vector<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    list += " q" + std::to_string(i);
    expected.push_back("Glyph \"q" + std::to_string(i) + "\" not found");
  }
  TThreadRun run;
  TOpenTypeCompilerThread thread(&font->FeatureSet(), font.get());
  run.Hook(thread);
  thread.IgnoreUnknownGlyphs = true;
  thread.CompilerAction = TCompilerAction::caSyntaxCheckScript;
  thread.Script = "class @x [a" + list + "];";
  RunToEnd(thread);
  EXPECT_EQ(thread.CompilerStatus(), TCompileStatus::csSucceeded);
  std::vector<std::string> warnings = run.Texts(TCompilerMessageLevel::cmlWarning);
  // The size check has to come before the resize, which would otherwise fill a short list with
  // empty strings. Cutting to 5000 entries allows further warnings after the expected ones, while
  // a lost, repeated or swapped message among the first 5000 still breaks the comparison.
  ASSERT_GE(warnings.size(), expected.size());
  warnings.resize(expected.size());
  EXPECT_EQ(warnings, expected);
  EXPECT_TRUE(run.AllOnMainThread);

  // Without a message handler the same compile still runs.
  TOpenTypeCompilerThread quiet(&font->FeatureSet(), font.get());
  quiet.IgnoreUnknownGlyphs = true;
  // With CompilerAction left at its default the script is compiled and not just checked, so a set
  // is expected here, unlike in the run above.
  quiet.Script = "class @x [a" + list + "];";
  RunToEnd(quiet);
  EXPECT_EQ(quiet.CompilerStatus(), TCompileStatus::csSucceeded);
  EXPECT_NE(quiet.FeatureSetOutput(), nullptr);
}

TEST(OpenTypeCompilerThread, ExecuteDirectOnAWorkerOfTheCaller) {
  test::TOpenedFont font;
  std::unique_ptr<TOpenTypeFeatureSet> result;
  TThreadRun run;
  std::atomic<bool> done{false};
  TCompileStatus status = TCompileStatus::csInit;
  // The thread object is made, run and freed on the caller's worker; its
  // messages still reach the main thread, which pumps its queue.
  std::thread worker([&] {
    TOpenTypeCompilerThread thread(&font->FeatureSet(), font.get());
    run.Hook(thread);
    thread.Script = "class @x [a q];";
    thread.IgnoreUnknownGlyphs = true;
    thread.ExecuteDirect();
    status = thread.CompilerStatus();
    // The set is moved out before the thread object ends with this lambda, so it can be examined
    // after the worker is gone.
    result = thread.TakeFeatureSetOutput();
    // Set last, once status and result are written, because it ends the pumping loop of the main
    // thread.
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!done && std::chrono::steady_clock::now() < deadline) {
    TMainThreadSynchronizer::WaitForPending(20);
    TMainThreadSynchronizer::CheckSynchronize();
  }
  // The join also orders the worker's writes before the reads below, which is what lets status, a
  // plain variable, and result be read without a lock.
  worker.join();
  EXPECT_EQ(status, TCompileStatus::csSucceeded);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(test::DumpSet(*result), "class x: a\n");
  EXPECT_EQ(run.Texts(TCompilerMessageLevel::cmlWarning).front(), "Glyph \"q\" not found");
  EXPECT_TRUE(run.AllOnMainThread);
}

// Counts the dispatch cycles a font's listeners see.
class TDispatchCounter : public IFontContainerEventListener {
public:
  int Cycles = 0;
  // Counting at the start of a dispatch is enough: the tests ask how often the font notified, not
  // what changed, so the other callbacks stay empty.
  void BeginDispatch(TFontContainerEventManager&) override { ++Cycles; }
  void EndDispatch(TFontContainerEventManager&) override {}
  void FontChanged(TFontContainerEventManager&, TFontChangeStates) override {}
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphSyncSelection(TFontContainerEventManager&) override {}
};

TEST(OpenTypeCompilerThread, TheFontSeesOneChangeAfterTheThreadAndFontWritesWaitForApply) {
  test::TOpenedFont font;
  auto counter = std::make_shared<TDispatchCounter>();
  font->AddListener(counter);
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(font->GlyphByName("a", a));
  {
    TOpenTypeCompilerThread thread(&font->FeatureSet(), font.get());
    thread.Script = "class @x [a];";
    RunToEnd(thread);
    a->SetName("a.renamed");  // a change while the thread lives: held back
    // This pair is nested inside the update bracket that the thread holds on the font, so even its
    // closing EndUpdate must not start a dispatch.
    font->BeginUpdate();
    font->EndUpdate(true);
    EXPECT_EQ(counter->Cycles, 0);
  }
  // Destroying the thread closes its bracket, and the rename and the inner pair arrive as a single
  // cycle.
  EXPECT_EQ(counter->Cycles, 1);
  // The scripts below look the glyph up as "a", so the temporary name has to go first.
  a->SetName("a");

  // A parser records a font write; the font changes only through Apply, and
  // only a successful compile keeps the record.
  test::TTestCompiler compiler(&font->FeatureSet());
  std::unique_ptr<TOpenTypeFeatureSet> result = compiler.CompileFeatureSet("rename a alpha; class c;");
  ASSERT_EQ(compiler.CompileStatus(), TCompileStatus::csSucceeded);
  EXPECT_EQ(a->Name(), "a");
  // The rename is pending here: the glyph still answers "a", while the record already answers
  // "alpha" for it. Apply is the step that writes the name.
  ASSERT_EQ(compiler.FontChanges().Entries().size(), 1u);
  EXPECT_EQ(compiler.FontChanges().PendingGlyphName(a), std::optional<std::string>("alpha"));
  compiler.FontChanges().Apply(*font);
  EXPECT_EQ(a->Name(), "alpha");

  test::TTestCompiler failing(&font->FeatureSet());
  // The rename is parsed before "fail;" ends the compile, so an empty record shows that the
  // failure dropped what had been collected.
  EXPECT_EQ(failing.CompileFeatureSet("rename alpha beta; fail;"), nullptr);
  EXPECT_TRUE(failing.FontChanges().Empty());
  EXPECT_EQ(a->Name(), "alpha");

  // A record for another font's glyph is refused whole.
  test::TOpenedFont other;
  TCompilerFontChanges foreign;
  // The glyph belongs to the first font, so applying this record to the second one must throw.
  foreign.SetGlyphName(a, "x");
  EXPECT_THROW(foreign.Apply(*other), Exception);
  font->RemoveListener(counter.get());
}

TEST(OpenTypeCompilerThread, DamagedTextsFailWithAPlaceAndChangeNothing) {
  test::TOpenedFont font;
  const std::string dir = std::string(VC_TEST_DATA_DIR) + "/featurelang/damaged/";
  struct TRow {
    const char* File;
    const char* Error;
  };
  // noise.otlfd: 4 KB of seeded random bytes with NULs and lone UTF-8
  // continuation bytes (the framework's noise fixture).
  for (const TRow& row : std::vector<TRow>{
           {"cut.otlfd", "[Error] (2: 16): Syntax error: Declaration expected but end of file found\n"},
           {"noise.otlfd", nullptr},
       }) {
    const std::vector<uint8_t> setBefore = SetBytes(font->FeatureSet());
    const std::vector<uint8_t> fontBefore = FontBytes(*font);
    const std::string text = testing::ReadFileWhole(dir + row.File);
    ASSERT_FALSE(text.empty()) << row.File;
    {
      // The inner scope ends the thread, and with it the update bracket on the font, before the
      // bytes of set and font are compared.
      TThreadRun run;
      TOpenTypeCompilerThread thread(&font->FeatureSet(), font.get());
      run.Hook(thread);
      thread.Script = text;
      RunToEnd(thread);
      EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted) << row.File;
      EXPECT_EQ(thread.CompilerStatus(), TCompileStatus::csFailed) << row.File;
      EXPECT_EQ(thread.FeatureSetOutput(), nullptr) << row.File;
      EXPECT_TRUE(thread.FontChangesOutput().Empty()) << row.File;
      const std::string reports = run.Reports();
      // For cut.otlfd the whole report is compared. The null entry of noise.otlfd asks for the
      // form only: the report starts with an error at a position and contains a syntax error.
      if (row.Error) EXPECT_EQ(reports, row.Error) << row.File;
      else EXPECT_TRUE(reports.rfind("[Error] (", 0) == 0 && reports.find("): Syntax error: ") != std::string::npos)
          << reports;
    }
    EXPECT_EQ(SetBytes(font->FeatureSet()), setBefore) << row.File;
    EXPECT_EQ(FontBytes(*font), fontBefore) << row.File;
  }
}

}  // namespace
}  // namespace vc
