/*
 * Runs small workers through the progress-thread base class and checks what reaches the main
 * thread: throttled progress reports, the final state and text, abort handling and the error
 * report of failing work. A test passes a function as the work, attaches a TRun before Start, then
 * waits with WaitFor; the callbacks run on the main thread. TRun stores the final state as a
 * number before a colon: 1 completed, 2 aborted by the user, 3 error. The last test covers the
 * plain status record TActionStatus, which needs no thread.
 */
#include "runtime/threading_progressthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/utils_exceptionhandler.h"
#include "runtime_test_support.h"

namespace vc {
namespace {

using namespace std::chrono_literals;

// A worker whose work is a function given by the test.
class TTestWorker : public TProgressThreadEx {
public:
  using TWork = std::function<void(TTestWorker&)>;
  explicit TTestWorker(TWork aWork) : TProgressThreadEx("TTestWorker"), fWork(std::move(aWork)) {}

  void Report(const std::string& aTitle, int aPercent, bool aForce = false) { UpdateProgress(aTitle, aPercent, aForce); }
  [[noreturn]] void Aborting() { RaiseAborted(); }

  // Set by the worker and polled by the main thread, hence atomic. It lets a test cancel once the
  // loop has surely been entered.
  std::atomic<bool> fInLoop{false};

protected:
  void DoWork() override { fWork(*this); }

private:
  TWork fWork;
};

// Runs a worker to its end from the main thread and records what reached
// the main thread.
struct TRun {
  std::vector<std::string> fProgress;
  std::vector<std::string> fFinished;
  std::vector<uint32_t> fThreads;

  // The callbacks keep a pointer to this TRun, so it has to outlive the worker. The tests declare
  // it first, as locals are destroyed in reverse order.
  void Hook(TTestWorker& aWorker) {
    aWorker.OnProgress = [this](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
      fProgress.push_back(aTitle + " " + std::to_string(aPercent));
      fThreads.push_back(CurrentThreadId());
    };
    // State number and text are joined, so a completed run without text gives "1:".
    aWorker.OnFinished = [this](TObjectEx*, TProgressThreadState aState, const std::string& aText) {
      fFinished.push_back(std::to_string(static_cast<int>(aState)) + ":" + aText);
      fThreads.push_back(CurrentThreadId());
    };
  }
};

TEST(ProgressThread, ReportsAreThrottledUnlessForced) {
  TRun run;
  bool quick = true;  // false when the machine stalled the worker past the interval
  TTestWorker worker([&](TTestWorker& w) {
    w.Report("step", 1);
    w.Report("step", 2);
    w.Report("step", 3);
    // Measured after the reports: if the interval passed meanwhile, "step 2" or "step 3" may
    // rightly have been delivered and the exact list below no longer holds. The worker writes the
    // flag and the main thread reads it after WaitFor, so a plain bool will do.
    quick = quick && !w.ProgressIntervalElapsed(100);
    // 2 and 3 were held back, so the last report is still 1 and 8 lies 7 points past it.
    w.Report("step", 8);  // more than 4 points past the last report
    w.Report("step", 9);
    quick = quick && !w.ProgressIntervalElapsed(100);
    // An ordinary 9 is one point past 8 and was held back; forcing the same value delivers it.
    w.Report("step", 9, true);
  });
  run.Hook(worker);
  worker.Start();
  ASSERT_TRUE(worker.WaitFor());
  if (quick) {
    EXPECT_EQ(run.fProgress, (std::vector<std::string>{"step 1", "step 8", "step 9"}));
  } else {
    // On a stalled machine just the first report and the forced last one are certain.
    EXPECT_EQ(run.fProgress.front(), "step 1");
    EXPECT_EQ(run.fProgress.back(), "step 9");
  }
  EXPECT_EQ(run.fFinished, std::vector<std::string>{"1:"});
  EXPECT_EQ(worker.FinishedState(), TProgressThreadState::tfCompleted);
  for (uint32_t id : run.fThreads) EXPECT_EQ(id, MainThreadId());
}

TEST(ProgressThread, ReportAfterTheIntervalIsDelivered) {
  TRun run;
  TTestWorker worker([](TTestWorker& w) {
    w.Report("a", 50);
    // 51 is one point past 50, too little to be reported by itself, so the elapsed time must let
    // it through.
    std::this_thread::sleep_for(130ms);
    EXPECT_TRUE(w.ProgressIntervalElapsed(100));
    w.Report("a", 51);
  });
  run.Hook(worker);
  worker.Start();
  ASSERT_TRUE(worker.WaitFor());
  EXPECT_EQ(run.fProgress, (std::vector<std::string>{"a 50", "a 51"}));
}

TEST(ProgressThread, CancelEndsAsAbortedByUser) {
  TRun run;
  TTestWorker worker([](TTestWorker& w) {
    while (!w.Terminated()) {
      w.fInLoop = true;
      std::this_thread::sleep_for(1ms);
    }
  });
  run.Hook(worker);
  worker.Start();
  while (!worker.fInLoop) std::this_thread::sleep_for(1ms);
  // Abort goes first: after Terminate the loop can end at once, possibly before the abort was
  // recorded.
  worker.Abort();
  worker.Terminate();
  ASSERT_TRUE(worker.WaitFor());
  EXPECT_EQ(worker.FinishedState(), TProgressThreadState::tfAbortedByUser);
  EXPECT_EQ(run.fFinished, std::vector<std::string>{"2:"});
}

TEST(ProgressThread, RaisedAbortEndsAsAbortedByUser) {
  TTestWorker worker([](TTestWorker& w) { w.Aborting(); });
  worker.Start();
  ASSERT_TRUE(worker.WaitFor());
  EXPECT_EQ(worker.FinishedState(), TProgressThreadState::tfAbortedByUser);
  EXPECT_TRUE(worker.Aborted());
}

TEST(ProgressThread, FailingWorkGivesErrorStateTextAndReport) {
  test::TTempFolder folder;
  TReportEnvironment env = TExceptionHandler::SystemEnvironment();
  env.ErrorFolder = folder.Path();
  // Reports are dropped when the build is too old, so the build date is set to now.
  env.BuildDate = TClock::Now();
  TExceptionHandler::ResetForTesting();
  TExceptionHandler::SetEnvironment(env);

  TRun run;
  TTestWorker worker([](TTestWorker&) { throw EReadException("The font file is damaged"); });
  run.Hook(worker);
  worker.Start();
  ASSERT_TRUE(worker.WaitFor());
  EXPECT_EQ(worker.FinishedState(), TProgressThreadState::tfError);
  EXPECT_EQ(worker.FinishedText(), "The font file is damaged");
  EXPECT_EQ(run.fFinished, std::vector<std::string>{"3:The font file is damaged"});
  // One failure leaves exactly one report; its source number 1 stands for a stored exception.
  ASSERT_EQ(folder.Files().size(), 1u);
  const std::string report = test::ReadFile(folder.Path() + folder.Files()[0]);
  EXPECT_NE(report.find("Source       : 1\r\n"), std::string::npos);
  EXPECT_NE(report.find("Thread       : TTestWorker.@"), std::string::npos);
  EXPECT_NE(report.find("Exception EReadException\r\nThe font file is damaged"), std::string::npos);
  // The environment is shared by the whole process, so it must not keep pointing into this test's
  // folder.
  TExceptionHandler::SetEnvironment(TExceptionHandler::SystemEnvironment());
}

// The inner scope ends the worker's life without a Start: the destructor has to finish the waiting
// thread without running the work.
TEST(ProgressThread, DestroyingAnUnstartedWorkerEndsIt) {
  bool worked = false;
  { TTestWorker worker([&](TTestWorker&) { worked = true; }); }
  EXPECT_FALSE(worked);
}

TEST(ProgressThread, CheckAbortCombinesTheEventAndTheFlag) {
  TTestWorker worker([](TTestWorker&) {});
  // Starts as true to prove that the call overwrites the value instead of just leaving it.
  bool abort = true;
  worker.DoCheckAbort(&worker, abort);
  EXPECT_FALSE(abort);
  worker.OnCheckAbortEx = [](TObjectEx*, bool& aAbort) { aAbort = true; };
  worker.DoCheckAbort(&worker, abort);
  EXPECT_TRUE(abort);
  // With the event gone, a true result can come from the abort flag alone.
  worker.OnCheckAbortEx = nullptr;
  worker.Abort();
  worker.DoCheckAbort(&worker, abort);
  EXPECT_TRUE(abort);
}

TEST(ActionStatus, Operations) {
  TActionStatus status;
  EXPECT_EQ(status.fResult, TActionResult::arInit);
  status.Error("went wrong");
  EXPECT_EQ(status.fResult, TActionResult::arError);
  EXPECT_EQ(status.fInfo, "went wrong");
  const struct {
    void (TActionStatus::*fOperation)();
    TActionResult fResult;
    bool fSucceeded;
  } cases[] = {{&TActionStatus::Success, TActionResult::arSucceeded, true},
               {&TActionStatus::Failed, TActionResult::arFailed, false},
               {&TActionStatus::Abort, TActionResult::arCancelled, false},
               {&TActionStatus::ResetStatus, TActionResult::arInit, false}};
  for (const auto& c : cases) {
    // Puts a foreign state and text in place first. Without it ResetStatus could do nothing and
    // still pass, as a new status is already arInit with an empty text.
    status.Error("info");
    (status.*c.fOperation)();
    EXPECT_EQ(status.fResult, c.fResult);
    EXPECT_EQ(status.fInfo, "");
    EXPECT_EQ(status.StatusSucceeded(), c.fSucceeded);
  }
}

}  // namespace
}  // namespace vc
