#pragma once
// Timers that need no window and no event loop: one program-wide manager
// thread wakes every 50 ms and fires the enabled timers that are due.
//
// A timer fires once after each start (enabling it, a different interval, or
// setting an event while enabled): first OnSynchronizeTimer on the main
// thread, the manager waiting for it, then OnTimer on the manager thread.
//
// The manager collects the due timers under the list lock and fires them
// after releasing it, so a timer started or stopped on the main thread never
// waits for a manager that waits for the main thread. Once Enabled := false
// or the destructor has returned, the timer does not fire any more; both wait
// for a firing that is under way (the main thread answering synchronised calls
// meanwhile), except from inside the timer's own events.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "runtime/lists_threadlist.h"
#include "runtime/threading_threadex.h"
#include "runtime/utils_initializer.h"

namespace vc {

class TThreadedTimer;

// The state a firing shares with its timer; it outlives a timer freed while
// one of its events runs.
struct TThreadedTimerCore {
  std::mutex fLock;
  std::condition_variable fChanged;
  bool fAlive = true;
  bool fEnabled = false;
  int fFirings = 0;                // firings under way
  std::thread::id fEventThread;    // the thread running one of its events
  std::function<void(TThreadedTimer*)> fOnTimer;
  std::function<void()> fOnSynchronizeTimer;
  // The stopwatch: started at fStartTick, reads 0 while stopped.
  bool fRunning = false;
  uint64_t fStartTick = 0;
};

class TThreadedTimer : public TObjectEx {
  VC_LOG_TAG("TThreadedTimer")

public:
  using TNotifyEvent = std::function<void(TThreadedTimer* aSender)>;
  using TProc = std::function<void()>;

  TThreadedTimer();
  ~TThreadedTimer() override;
  TThreadedTimer(const TThreadedTimer&) = delete;
  TThreadedTimer& operator=(const TThreadedTimer&) = delete;

  int32_t Interval() const { return fInterval.load(); }
  void SetInterval(int32_t aValue);
  bool Enabled() const;
  void SetEnabled(bool aValue);
  void SetOnTimer(TNotifyEvent aEvent);
  void SetOnSynchronizeTimer(TProc aProc);

  // Starts the stopwatch anew from zero.
  void Reset();
  // Milliseconds since the last start; 0 while stopped (after firing).
  uint64_t ElapsedMilliseconds() const;

  const std::shared_ptr<TThreadedTimerCore>& Core() const { return fCore; }

private:
  void UpdateTimer();
  // Waits until no firing of this timer is under way, unless the calling
  // thread is inside one of its events.
  void WaitForFirings();

  std::atomic<int32_t> fInterval{1000};
  std::shared_ptr<TThreadedTimerCore> fCore;
};

using TTimerList = lists::TThreadList<TThreadedTimer*>;

class TTimerManagerInstance : public TThreadEx {
  VC_LOG_TAG("TTimerManagerInstance")

public:
  // aWakeInterval: milliseconds between check passes (tests shorten it).
  explicit TTimerManagerInstance(uint32_t aWakeInterval = 50);
  ~TTimerManagerInstance() override;

  void StartTimer(TThreadedTimer* aTimer);
  void StopTimer(TThreadedTimer* aTimer);
  // The number of timers in the list.
  int32_t TimerCount();
  bool Contains(TThreadedTimer* aTimer);

protected:
  void Execute() override;

private:
  void Fire(TThreadedTimer* aTimer, const std::shared_ptr<TThreadedTimerCore>& aCore);
  void ReportCheckException(TThreadedTimer* aTimer, TThreadedTimerCore& aCore, const std::string& aMessage);

  const uint32_t fWakeInterval;
  std::unique_ptr<TEvent> fWaitSignal;
  TTimerList fTimers;
};

// The program-wide manager. Timers may be used while it exists.
class TTimerManager {
public:
  TTimerManager() = delete;

  static void AddTimer(TThreadedTimer* aTimer);
  static void RemoveTimer(TThreadedTimer* aTimer);
  static TTimerManagerInstance* Instance();
  // Creates or frees the program-wide manager (the initializer does so).
  static void Create(uint32_t aWakeInterval = 50);
  static void Free();
};

// The manager's service module (priority 6).
void TimerManagerInitializer(TInitializerEvent aEvent);

}  // namespace vc
