#include "runtime/utils_timermanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "runtime/utils_clock.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime_test_support.h"

namespace vc {
namespace {

// Answers synchronised calls on the main thread until aDone holds or
// aMilliseconds passed; whether aDone held.
template <class F>
bool PumpUntil(F aDone, uint32_t aMilliseconds) {
  const uint64_t end = TickCount() + aMilliseconds;
  while (!aDone()) {
    if (TickCount() > end) return false;
    if (TMainThreadSynchronizer::WaitForPending(2)) TMainThreadSynchronizer::CheckSynchronize();
  }
  return true;
}

// How long a wait for an event may take before the test gives up: far more
// than it takes on a loaded machine under the sanitizers.
constexpr uint32_t kPatience = 30000;

// The error reports in a folder (the writer's temporary files left out).
std::vector<std::string> Reports(const test::TTempFolder& aFolder) {
  std::vector<std::string> reports;
  for (const std::string& name : aFolder.Files())
    if (name.size() > 6 && name.compare(name.size() - 6, 6, ".error") == 0) reports.push_back(name);
  return reports;
}

void PumpFor(uint32_t aMilliseconds) {
  PumpUntil([] { return false; }, aMilliseconds);
}

class TimerManagerTest : public testing::Test {
protected:
  void StartManager(uint32_t aWakeInterval) { TTimerManager::Create(aWakeInterval); }
  void TearDown() override { TTimerManager::Free(); }
  TTimerManagerInstance& Manager() { return *TTimerManager::Instance(); }
};

// Many timers at once stand for repeated runs: each keeps its own figures.
struct TFiring {
  std::atomic<int> fSynchronized{0};
  std::atomic<int> fFired{0};
  std::atomic<uint64_t> fFiredAt{0};
};

TEST_F(TimerManagerTest, AnIntervalFiresOnceNotBeforeItAndThenStaysSilent) {
  StartManager(50);
  constexpr int kTimers = 50;
  std::vector<std::unique_ptr<TThreadedTimer>> timers;
  std::vector<std::unique_ptr<TFiring>> firings;
  std::vector<uint64_t> started;
  for (int i = 0; i < kTimers; ++i) {
    timers.push_back(std::make_unique<TThreadedTimer>());
    firings.push_back(std::make_unique<TFiring>());
    TFiring* f = firings.back().get();
    timers.back()->SetInterval(200);
    timers.back()->SetOnSynchronizeTimer([f] {
      EXPECT_TRUE(IsMainThread());
      ++f->fSynchronized;
    });
    timers.back()->SetOnTimer([f](TThreadedTimer*) {
      EXPECT_FALSE(IsMainThread());
      EXPECT_EQ(f->fSynchronized.load(), 1);  // the main-thread part runs first
      f->fFiredAt = TickCount();
      ++f->fFired;
    });
  }
  for (auto& timer : timers) {
    started.push_back(TickCount());
    timer->SetEnabled(true);
  }
  ASSERT_TRUE(PumpUntil(
      [&] { return std::all_of(firings.begin(), firings.end(), [](auto& f) { return f->fFired.load() > 0; }); },
      kPatience));
  PumpFor(400);
  std::vector<uint64_t> delays;
  for (int i = 0; i < kTimers; ++i) {
    EXPECT_EQ(firings[i]->fFired.load(), 1) << i;
    EXPECT_EQ(firings[i]->fSynchronized.load(), 1) << i;
    const uint64_t delay = firings[i]->fFiredAt.load() - started[i];
    EXPECT_GE(delay, 200u) << i;
    // Late only by what a loaded machine adds; a lost wake-up shows as never.
    EXPECT_LT(delay, 5000u) << i;
    delays.push_back(delay);
    // Silent, but still in the list until something restarts it.
    EXPECT_EQ(timers[i]->ElapsedMilliseconds(), 0u);
    EXPECT_TRUE(Manager().Contains(timers[i].get()));
  }
  std::sort(delays.begin(), delays.end());
  std::printf("threaded timer, interval 200: median delay %llu ms, worst %llu ms (aim 250)\n",
              static_cast<unsigned long long>(delays[delays.size() / 2]),
              static_cast<unsigned long long>(delays.back()));
}

TEST_F(TimerManagerTest, TheSameIntervalKeepsTheWaitADifferentOneRestartsIt) {
  StartManager(10);
  constexpr int kPairs = 50;
  std::vector<std::unique_ptr<TThreadedTimer>> same, changed;
  std::vector<std::unique_ptr<TFiring>> sameFired, changedFired;
  auto make = [](std::vector<std::unique_ptr<TThreadedTimer>>& list, std::vector<std::unique_ptr<TFiring>>& fired) {
    list.push_back(std::make_unique<TThreadedTimer>());
    fired.push_back(std::make_unique<TFiring>());
    TFiring* f = fired.back().get();
    list.back()->SetInterval(1000);
    list.back()->SetOnTimer([f](TThreadedTimer*) {
      f->fFiredAt = TickCount();
      ++f->fFired;
    });
    list.back()->SetEnabled(true);
  };
  // The restart comes long before the first wait ends, even on a loaded
  // machine.
  const uint64_t start = TickCount();
  for (int i = 0; i < kPairs; ++i) {
    make(same, sameFired);
    make(changed, changedFired);
  }
  PumpFor(150);
  const uint64_t restart = TickCount();
  for (int i = 0; i < kPairs; ++i) {
    same[i]->SetInterval(1000);
    changed[i]->SetInterval(1001);
  }
  auto allFired = [](const std::vector<std::unique_ptr<TFiring>>& aFired) {
    return std::all_of(aFired.begin(), aFired.end(), [](auto& f) { return f->fFired.load() > 0; });
  };
  ASSERT_TRUE(PumpUntil([&] { return allFired(sameFired) && allFired(changedFired); }, kPatience));
  PumpFor(50);
  for (int i = 0; i < kPairs; ++i) {
    ASSERT_EQ(sameFired[i]->fFired.load(), 1) << i;
    ASSERT_EQ(changedFired[i]->fFired.load(), 1) << i;
    EXPECT_LT(sameFired[i]->fFiredAt.load(), restart + 1000) << i;  // not restarted
    EXPECT_GE(sameFired[i]->fFiredAt.load(), start + 1000) << i;
    EXPECT_GE(changedFired[i]->fFiredAt.load(), restart + 1001) << i;
  }
}

TEST_F(TimerManagerTest, EnablingTwiceLeavesOneEntry) {
  StartManager(50);
  for (int round = 0; round < 50; ++round) {
    TThreadedTimer timer;
    TThreadedTimer other;
    other.SetEnabled(true);
    timer.SetEnabled(true);
    timer.SetEnabled(false);
    EXPECT_FALSE(Manager().Contains(&timer));
    timer.SetEnabled(true);
    timer.SetEnabled(true);
    EXPECT_TRUE(Manager().Contains(&timer));
    EXPECT_EQ(Manager().TimerCount(), 2);
  }
  EXPECT_EQ(Manager().TimerCount(), 0);  // the destructors took them out
}

TEST_F(TimerManagerTest, ATimerThatDisablesItselfLeavesTheListAndTheWalkGoesOn) {
  StartManager(1);
  for (int round = 0; round < 50; ++round) {
    TThreadedTimer first, middle, last;
    std::atomic<int> fired{0};
    for (TThreadedTimer* timer : {&first, &middle, &last}) {
      timer->SetInterval(0);
      timer->SetOnTimer([&fired, &middle](TThreadedTimer* aSender) {
        ++fired;
        if (aSender == &middle) aSender->SetEnabled(false);
      });
      timer->SetEnabled(true);
    }
    ASSERT_TRUE(PumpUntil([&] { return fired.load() == 3; }, kPatience));
    EXPECT_FALSE(Manager().Contains(&middle));
    EXPECT_TRUE(Manager().Contains(&first));
    EXPECT_TRUE(Manager().Contains(&last));
  }
}

TEST_F(TimerManagerTest, ARaisingSynchronizedCallRemovesItsTimerAndIsReported) {
  test::TTempFolder folder;
  TReportEnvironment env = TExceptionHandler::SystemEnvironment();
  env.ErrorFolder = folder.Path();
  env.BuildDate = TClock::Now();
  StartManager(1);
  for (int round = 0; round < 50; ++round) {
    TExceptionHandler::ResetForTesting();
    TExceptionHandler::SetEnvironment(env);
    for (const std::string& name : folder.Files()) std::remove((folder.Path() + name).c_str());
    TThreadedTimer faulty, good;
    std::atomic<int> goodFired{0};
    std::atomic<bool> faultyOnTimer{false};
    faulty.SetInterval(0);
    faulty.SetOnSynchronizeTimer([] { throw EConvertError("bad tick"); });
    faulty.SetOnTimer([&](TThreadedTimer*) { faultyOnTimer = true; });
    good.SetInterval(0);
    good.SetOnTimer([&](TThreadedTimer*) { ++goodFired; });
    faulty.SetEnabled(true);
    good.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return !Manager().Contains(&faulty) && goodFired.load() == 1; }, kPatience));
    EXPECT_FALSE(faultyOnTimer.load());
    EXPECT_TRUE(faulty.Enabled());  // only false and true again restarts it
    // The others keep firing.
    good.SetInterval(1);
    ASSERT_TRUE(PumpUntil([&] { return goodFired.load() == 2; }, kPatience));
    ASSERT_TRUE(PumpUntil([&] { return Reports(folder).size() == 1; }, kPatience));
    EXPECT_NE(test::ReadFile(folder.Path() + Reports(folder)[0])
                  .find("TTimerManagerInstance.fTimers[vI].CheckTimer raised exception."),
              std::string::npos);
  }
  TExceptionHandler::SetEnvironment(TExceptionHandler::SystemEnvironment());
}

TEST_F(TimerManagerTest, ARaisingOnTimerIsReportedAndTheTimerStays) {
  test::TTempFolder folder;
  TReportEnvironment env = TExceptionHandler::SystemEnvironment();
  env.ErrorFolder = folder.Path();
  env.BuildDate = TClock::Now();
  TExceptionHandler::ResetForTesting();
  TExceptionHandler::SetEnvironment(env);
  StartManager(1);
  TThreadedTimer timer;
  std::atomic<int> fired{0};
  timer.SetInterval(0);
  timer.SetOnTimer([&](TThreadedTimer*) {
    ++fired;
    throw EConvertError("broken handler");
  });
  timer.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return fired.load() == 1 && Reports(folder).size() == 1; }, kPatience));
  EXPECT_TRUE(Manager().Contains(&timer));
  const std::string report = test::ReadFile(folder.Path() + Reports(folder)[0]);
  EXPECT_NE(report.find("broken handler"), std::string::npos);
  EXPECT_NE(report.find("EConvertError: broken handler"), std::string::npos);
  timer.SetInterval(1);  // restarts: the manager went on
  ASSERT_TRUE(PumpUntil([&] { return fired.load() == 2; }, kPatience));
  TExceptionHandler::SetEnvironment(TExceptionHandler::SystemEnvironment());
}

TEST_F(TimerManagerTest, AFreedTimerLeavesTheListAndNeverFiresAfterwards) {
  StartManager(1);
  for (int round = 0; round < 50; ++round) {
    auto fired = std::make_shared<std::atomic<int>>(0);
    auto timer = std::make_unique<TThreadedTimer>();
    TThreadedTimer* raw = timer.get();
    timer->SetInterval(0);
    timer->SetOnTimer([fired](TThreadedTimer*) { ++*fired; });
    timer->SetEnabled(true);
    PumpFor(static_cast<uint32_t>(round % 3));
    timer.reset();
    EXPECT_FALSE(Manager().Contains(raw));
    const int afterFree = fired->load();
    PumpFor(5);
    EXPECT_EQ(fired->load(), afterFree);
  }
  // Freed from its own event on the manager thread.
  std::atomic<bool> freed{false};
  auto* self = new TThreadedTimer;
  self->SetInterval(0);
  self->SetOnTimer([&freed](TThreadedTimer* aSender) {
    delete aSender;
    freed = true;
  });
  self->SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return freed.load(); }, kPatience));
  EXPECT_EQ(Manager().TimerCount(), 0);
}

TEST_F(TimerManagerTest, FreeingOnTheMainThreadWhileItsSynchronizedCallWaitsNeitherHangsNorRunsIt) {
  StartManager(1);
  std::atomic<int> ran{0};
  for (int round = 0; round < 1000; ++round) {
    auto timer = std::make_unique<TThreadedTimer>();
    timer->SetInterval(0);
    timer->SetOnSynchronizeTimer([&ran] { ++ran; });
    timer->SetEnabled(true);
    // Not answered: the manager now waits for the main thread.
    const uint64_t end = TickCount() + kPatience;
    while (!TMainThreadSynchronizer::HasPending() && TickCount() < end) std::this_thread::yield();
    ASSERT_TRUE(TMainThreadSynchronizer::HasPending()) << round;
    timer.reset();
    EXPECT_EQ(ran.load(), 0) << round;
  }
  PumpFor(5);
  EXPECT_EQ(ran.load(), 0);
}

TEST_F(TimerManagerTest, StoppingATimerFromItsSynchronizedCallOrAnotherTimersEventDoesNotWait) {
  StartManager(1);
  for (int round = 0; round < 50; ++round) {
    auto victim = std::make_unique<TThreadedTimer>();
    TThreadedTimer killer;
    std::atomic<bool> done{false};
    victim->SetInterval(0);
    victim->SetOnTimer([](TThreadedTimer*) {});
    killer.SetInterval(0);
    // Main thread, inside a synchronised call: frees another timer and
    // disables itself.
    killer.SetOnSynchronizeTimer([&] {
      victim.reset();
      killer.SetEnabled(false);
      done = true;
    });
    victim->SetEnabled(true);
    killer.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }, kPatience)) << round;
    EXPECT_EQ(Manager().TimerCount(), 0);
  }
}

}  // namespace
}  // namespace vc
