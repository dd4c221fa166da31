/*
 * Exercises the thread wrapper TThreadEx together with the thread registry, the events and the
 * calls handed over to the main thread. Two small workers do the running: one counts steps until
 * told to stop, the other runs a function given by the test. Tests poll with Eventually and read a
 * thread's registry record with RecordOf, even after the thread object is gone. A call passed to
 * Synchronize by another thread waits until the main thread runs it, inside WaitFor or
 * CheckSynchronize, so a test that blocks the main thread in some other way would hang.
 */
#include "runtime/threading_threadex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runtime/threading_threadlist.h"
#include "runtime/utils_exceptionhandler.h"

namespace vc {
namespace {

using namespace std::chrono_literals;

// A worker that counts its steps until it is terminated; each step checks
// the flag (and so blocks while paused).
class TCountingThread : public TThreadEx {
public:
  explicit TCountingThread(bool aSuspended = true) : TThreadEx("TCountingThread", aSuspended, false) {}
  // The thread has to end here and not in the base destructor: by then fSteps and the Execute
  // override are gone, while the thread might still be using them.
  ~TCountingThread() override { DestroyThread(); }
  std::atomic<int> fSteps{0};
  std::atomic<bool> fExecuted{false};

protected:
  // fExecuted is set before the first check, so it shows that Execute was entered even if the loop
  // ends without a step.
  void Execute() override {
    fExecuted = true;
    while (!CheckTerminated()) {
      ++fSteps;
      Sleep(1);
    }
  }
};

// A worker that runs one function.
class TFunctionThread : public TThreadEx {
public:
  // Created suspended because fWork is initialised after the base class; a thread running at once
  // could call an empty function.
  explicit TFunctionThread(std::function<void(TFunctionThread&)> aWork)
      : TThreadEx("TFunctionThread", true, false), fWork(std::move(aWork)) {}
  // Ends the thread while fWork still exists, since Execute may be in the middle of it.
  ~TFunctionThread() override { DestroyThread(); }
  bool IsTerminatedNow() { return CheckTerminated(); }

protected:
  void Execute() override { fWork(*this); }

private:
  std::function<void(TFunctionThread&)> fWork;
};

// Polls about every millisecond. The extra check at the end covers a condition that came true
// during the last sleep, and gives a limit of zero one try.
bool Eventually(const std::function<bool()>& aCondition, std::chrono::milliseconds aLimit = 30s) {
  const auto end = std::chrono::steady_clock::now() + aLimit;
  while (std::chrono::steady_clock::now() < end) {
    if (aCondition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return aCondition();
}

// A missing record marks the test as failed but does not stop it; the caller then gets a default
// record.
TThreadObject RecordOf(uint32_t aThreadId) {
  TThreadObject record;
  EXPECT_TRUE(TThreadList::GetThreadObject(aThreadId, record));
  return record;
}

TEST(ThreadList, MainThreadIsRegisteredAtLoad) {
  TThreadObject main;
  ASSERT_TRUE(TThreadList::GetThreadObject(MainThreadId(), main));
  EXPECT_EQ(main.ThreadName, "MainVCL");
  // The main thread was not started through a thread object, so its record holds none.
  EXPECT_EQ(main.Thread, nullptr);
  EXPECT_TRUE(IsMainThread());
}

TEST(ThreadList, AddsAThreadObjectAgainOnlyAfterItTerminated) {
  // Stand-ins for a platform thread object and its id, new in every
  // repetition of the test.
  static int objects[1000];
  static int run = 0;
  int& object = objects[run % 1000];
  // The increment comes after the object was picked, so both use the same index: the first run
  // takes objects[0] with id 0x7ffff000, the second objects[1] with 0x7ffff001. With a fixed pair,
  // a repeated run would meet the record "third" left by the one before.
  const uint32_t id = 0x7ffff000u + static_cast<uint32_t>(run++ % 1000);
  TThreadList::AddThread(&object, id, "first");
  TThreadList::SetThreadState(id, TThreadExWaitState::wsRunning, "Running");
  // The id still belongs to a live record, so this call changes nothing.
  TThreadList::AddThread(&object, id, "second");
  EXPECT_EQ(RecordOf(id).ThreadName, "first");
  TThreadList::SetThreadState(id, TThreadExWaitState::wsTerminated, "Destroyed");
  TThreadList::AddThread(&object, id, "third");
  // After termination the entry is replaced as a whole: new name, first state, and no text left
  // over from "Destroyed".
  const TThreadObject record = RecordOf(id);
  EXPECT_EQ(record.ThreadName, "third");
  EXPECT_EQ(record.ThreadState, TThreadExWaitState::wsInitializing);
  EXPECT_EQ(record.ThreadStateInfo, "");
}

TEST(ThreadList, OutputLineShowsStateAndBlockedText) {
  TThreadObject record;
  // Shown as eight upper-case hex digits, so 0x1a2b becomes 00001A2B. The milliseconds are padded
  // too: 89 becomes 089.
  record.ThreadId = 0x1a2b;
  record.ThreadName = "Worker.@3";
  record.ThreadState = TThreadExWaitState::wsRunning;
  record.ThreadStateInfo = "Running";
  record.LastStateChange = TClock::EncodeDateTime(2026, 3, 4, 5, 6, 7, 89);
  EXPECT_EQ(TThreadList::RecordLine(record),
            "00001A2B : Worker.@3 - Running (since 2026-03-04 05:06:07:089) : Running");
  record.ThreadBlocked = true;
  record.ThreadBlockedInfo = "Synchronizing...";
  record.LastBlockedChange = TClock::EncodeDateTime(2026, 3, 4, 5, 6, 8, 0);
  EXPECT_EQ(TThreadList::RecordLine(record),
            "00001A2B : Worker.@3 - Running (since 2026-03-04 05:06:07:089) : Running"
            " - Blocked (since 2026-03-04 05:06:08:000) : Synchronizing...");
}

TEST(ThreadEx, RunsOnlyWhileStartedAndStopsAtPause) {
  TCountingThread thread;
  // Gives a thread that wrongly started by itself the time to show it.
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(thread.fExecuted);
  EXPECT_TRUE(thread.Suspended());
  EXPECT_EQ(RecordOf(thread.ThreadId()).ThreadState, TThreadExWaitState::wsInitializing);

  thread.Start();
  ASSERT_TRUE(Eventually([&] { return thread.fSteps > 3; }));
  EXPECT_EQ(RecordOf(thread.ThreadId()).ThreadStateInfo, "Running");

  thread.Pause();
  // The step under way when pausing still ends; then the count stands.
  int paused = thread.fSteps;
  // Each poll compares with the reading before it and then stores the new one. Readings of 7, 8
  // and 8 give false for the second and true for the third, which leaves paused at 8.
  ASSERT_TRUE(Eventually([&] {
    std::this_thread::sleep_for(20ms);
    const int now = thread.fSteps;
    const bool still = now == paused;
    paused = now;
    return still;
  }));
  std::this_thread::sleep_for(40ms);
  EXPECT_EQ(thread.fSteps, paused);

  thread.Resume();
  ASSERT_TRUE(Eventually([&] { return thread.fSteps > paused + 3; }));
  // The loop in Execute has no end of its own, so an unlimited WaitFor must follow a Terminate.
  thread.Terminate();
  EXPECT_TRUE(thread.WaitFor());
  EXPECT_TRUE(thread.Finished());
  const TThreadObject record = RecordOf(thread.ThreadId());
  EXPECT_EQ(record.ThreadState, TThreadExWaitState::wsTerminated);
  EXPECT_EQ(record.ThreadStateInfo, "You have been Terminated");
}

TEST(ThreadEx, NotSuspendedStartsAfterConstruction) {
  // With aSuspended false the thread may not run before the derived constructor is done, or
  // Execute could be reached while the object is half built. New creates the object and brings the
  // start after that.
  auto thread = TThreadEx::New<TCountingThread>(false);
  ASSERT_TRUE(Eventually([&] { return thread->fSteps > 0; }));
  thread->Terminate();
  EXPECT_TRUE(thread->WaitFor());
}

TEST(ThreadEx, PausedThreadWakesToTerminate) {
  TCountingThread thread;
  thread.Start();
  ASSERT_TRUE(Eventually([&] { return thread.fSteps > 0; }));
  thread.Pause();
  // Time for the worker to reach its next check and block there, so that Terminate really has to
  // wake it.
  std::this_thread::sleep_for(10ms);
  thread.Terminate();
  EXPECT_TRUE(thread.WaitFor());
}

TEST(ThreadEx, NeverStartedThreadEndsCleanlyWithoutWork) {
  // Kept outside the block because the record is looked up by id once the thread object is
  // destroyed.
  uint32_t id = 0;
  {
    TCountingThread thread;
    id = thread.ThreadId();
  }
  const TThreadObject record = RecordOf(id);
  EXPECT_EQ(record.ThreadState, TThreadExWaitState::wsTerminated);
  EXPECT_EQ(record.ThreadStateInfo, "Destroyed");
}

TEST(ThreadEx, TerminateTwiceRecordsOnce) {
  TCountingThread thread;
  thread.Terminate();
  EXPECT_TRUE(thread.WaitFor());
  // Overwrites the terminated state with a marker. A second Terminate that recorded again would
  // replace it.
  TThreadList::SetThreadState(thread.ThreadId(), TThreadExWaitState::wsSleeping, "marker");
  thread.Terminate();
  const TThreadObject record = RecordOf(thread.ThreadId());
  EXPECT_EQ(record.ThreadState, TThreadExWaitState::wsSleeping);
  EXPECT_EQ(record.ThreadStateInfo, "marker");
}

TEST(ThreadEx, WaitForTimesOutOnMainThreadAfterThreeSlices) {
  TCountingThread thread;
  thread.Start();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(thread.WaitFor(250));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The wait on the main thread goes in whole slices of about 100 ms. A limit of 250 therefore
  // takes three of them, some 300 ms, and 290 leaves a little room.
  EXPECT_GE(elapsed, 290ms);
  thread.Terminate();
  EXPECT_TRUE(thread.WaitFor());
}

TEST(ThreadEx, WaitForFromAnotherThreadUsesTheTimeOut) {
  TCountingThread thread;
  thread.Start();
  bool result = true;
  // The result is written by the waiter and read after join, so it needs no lock.
  std::thread waiter([&] { result = thread.WaitFor(50); });
  waiter.join();
  EXPECT_FALSE(result);
  thread.Terminate();
  EXPECT_TRUE(thread.WaitFor());
}

TEST(ThreadEx, SameNameGivesDifferentNames) {
  TCountingThread a, b;
  EXPECT_NE(a.Name(), b.Name());
  EXPECT_EQ(a.Name().rfind("TCountingThread.@", 0), 0u);
  EXPECT_EQ(RecordOf(a.ThreadId()).ThreadName, a.Name());
}

TEST(ThreadEx, WorkerBlockedInSynchronizeWhileMainWaits) {
  std::atomic<uint32_t> ranOn{0};
  std::string blockedInfo;
  TFunctionThread thread([&](TFunctionThread&) {
    // The lambda runs on the main thread while the worker is still waiting for it, the one moment
    // when the registry can show the worker as blocked.
    TThreadEx::Synchronize([&] {
      ranOn = CurrentThreadId();
      // The registry shows the worker waiting for the main thread.
      std::vector<std::string> lines;
      TThreadList::Output(lines);
      for (const std::string& line : lines)
        if (line.find("TFunctionThread") != std::string::npos && line.find("Blocked") != std::string::npos)
          blockedInfo = line;
    }, "Probe");
  });
  thread.Start();
  // The main thread waits; the wait runs the queued call.
  EXPECT_TRUE(thread.WaitFor());
  EXPECT_EQ(ranOn, MainThreadId());
  EXPECT_NE(blockedInfo.find(" - Blocked (since "), std::string::npos) << blockedInfo;
  EXPECT_EQ(blockedInfo.substr(blockedInfo.size() - std::string(") : Synchronizing...").size()),
            ") : Synchronizing...");
  const TThreadObject record = RecordOf(thread.ThreadId());
  // A call that succeeds clears the blocked flag but leaves its last text in the record.
  EXPECT_FALSE(record.ThreadBlocked);
  EXPECT_EQ(record.ThreadBlockedInfo, "Synchronized");
}

TEST(ThreadEx, DestroyingARunningThreadDrainsItsSynchronizedCalls) {
  // Declared outside the block, because a queued call can still add to it while the thread is
  // being destroyed.
  std::atomic<int> calls{0};
  {
    TFunctionThread thread([&](TFunctionThread& self) {
      while (!self.IsTerminatedNow()) {
        TThreadEx::Synchronize([&] { ++calls; });
        std::this_thread::sleep_for(1ms);
      }
    });
    thread.Start();
    // The main thread must serve the queue here, or the worker would wait in its first call and
    // the count would stay 0.
    ASSERT_TRUE(Eventually([&] {
      TMainThreadSynchronizer::CheckSynchronize();
      return calls > 2;
    }));
  }  // destroyed while running, possibly inside a synchronised call
  EXPECT_GT(calls, 2);
}

TEST(ThreadEx, ExceptionOfASynchronizedMethodBecomesSynchronizedException) {
  std::string message;
  std::string className;
  TFunctionThread thread([&](TFunctionThread&) {
    try {
      // The exception is thrown on the main thread but caught here in the worker, wrapped in
      // another type whose message holds the call's name and the first message.
      TThreadEx::Synchronize([] { throw EConvertError("bad value"); }, "Convert");
    } catch (const ESynchronizedException& e) {
      message = e.what();
      className = e.ClassName();
    }
  });
  thread.Start();
  EXPECT_TRUE(thread.WaitFor());
  EXPECT_EQ(message, "Synchronize (Convert) raised an exception: bad value");
  EXPECT_EQ(className, "ESynchronizedException");
  // The registry keeps the thread marked blocked.
  EXPECT_TRUE(RecordOf(thread.ThreadId()).ThreadBlocked);
}

TEST(ThreadEx, SynchronizeFromMainThreadRunsDirectly) {
  int calls = 0;
  // Runs at once: queueing the call and waiting for it would block the very thread that has to run
  // it.
  TThreadEx::Synchronize([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(ThreadEx, SynchronizeFromAPlainThreadPassesExceptionsOn) {
  std::string message;
  std::atomic<bool> finished{false};  // the message is read once this is set
  std::thread plain([&] {
    try {
      // This std::thread has no TThreadEx behind it, so the exception arrives with its own type
      // instead of as ESynchronizedException.
      TThreadEx::Synchronize([] { throw EConvertError("plain"); });
    } catch (const EConvertError& e) {
      message = e.what();
    }
    finished.store(true, std::memory_order_release);
  });
  ASSERT_TRUE(Eventually([&] {
    TMainThreadSynchronizer::CheckSynchronize();
    return finished.load(std::memory_order_acquire);
  }));
  // Joined after finished is set; joining earlier would block the main thread while the other
  // thread waits for it.
  plain.join();
  EXPECT_EQ(message, "plain");
}

TEST(ThreadEx, EscapedExceptionIsRecordedAndTerminatesTheWrapper) {
  // Empties the stored info, so the entry made by this failure is found at index 1, right after
  // the heading.
  TExceptionHandler::ResetForTesting();
  TFunctionThread thread([](TFunctionThread&) { throw EReadException("truncated table"); });
  thread.Start();
  EXPECT_TRUE(thread.WaitFor());
  // Nobody called Terminate: the escaped exception alone sets this.
  EXPECT_TRUE(thread.IsTerminated());
  EXPECT_TRUE(thread.Finished());
  TReportLines info;
  TExceptionHandler::ExportInfo(info);
  ASSERT_GE(info.size(), 2u);
  EXPECT_EQ(info[1].rfind("TSubThread.Execute Exception ", 0), 0u) << info[1];
  EXPECT_NE(info[1].find(": EReadException: truncated table ("), std::string::npos) << info[1];
}

TEST(ThreadEx, EventsAndObjectEvents) {
  // Manual reset and initially unset: once set, it satisfies one wait after another until
  // ResetEvent.
  TEvent manual(true, false);
  EXPECT_FALSE(manual.WaitFor(1));
  manual.SetEvent();
  EXPECT_TRUE(manual.WaitFor(0));
  EXPECT_TRUE(manual.WaitFor(0));
  manual.ResetEvent();
  EXPECT_FALSE(manual.IsSet());

  TCountingThread owner;
  // The owner gives the class name before the dot, and the part after "@" keeps two events of the
  // same name apart.
  auto a = CreateObjectEvent(owner, "fEventObject");
  auto b = CreateObjectEvent(owner, "fEventObject");
  EXPECT_EQ(a->Name().rfind("TCountingThread.fEventObject@", 0), 0u) << a->Name();
  EXPECT_NE(a->Name(), b->Name());
  a->SetEvent();
  EXPECT_TRUE(a->WaitFor(0));
  EXPECT_FALSE(a->WaitFor(0));  // auto-reset
}

}  // namespace
}  // namespace vc
