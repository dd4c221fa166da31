/*
 * Runs timer events from one manager thread, which wakes at a fixed interval, collects the timers
 * that are due and fires them one by one. A timer enters or leaves the manager's list through
 * UpdateTimer. Its flags, events and firing count live in a shared core guarded by fLock, so a
 * firing can still read them after the timer is freed. Where both locks are held, the list's is
 * taken before the core's; events run with neither held. Stopping or freeing a timer waits for its
 * running firings, except from within its own event.
 */
#include "runtime/utils_timermanager.h"

#include <chrono>
#include <utility>
#include <vector>

#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

std::unique_ptr<TTimerManagerInstance> gTimerManager;

// The calling thread runs one of the core's events.
bool InsideEvent(const TThreadedTimerCore& aCore) { return aCore.fEventThread == std::this_thread::get_id(); }

}  // namespace

TThreadedTimer::TThreadedTimer() : fCore(std::make_shared<TThreadedTimerCore>()) {}

// The order matters: disabling makes UpdateTimer take the timer off the list, clearing fAlive
// stops later steps of a collected firing, and the wait keeps the object alive until a running
// firing is done with its pointer.
TThreadedTimer::~TThreadedTimer() {
  {
    std::lock_guard<std::mutex> guard(fCore->fLock);
    fCore->fEnabled = false;
  }
  UpdateTimer();
  {
    std::lock_guard<std::mutex> guard(fCore->fLock);
    fCore->fAlive = false;
  }
  WaitForFirings();
}

void TThreadedTimer::SetInterval(int32_t aValue) {
  // Setting the same value does not restart the countdown; a new value does when the timer is
  // enabled.
  if (fInterval.exchange(aValue) == aValue) return;
  UpdateTimer();
}

bool TThreadedTimer::Enabled() const {
  std::lock_guard<std::mutex> guard(fCore->fLock);
  return fCore->fEnabled;
}

void TThreadedTimer::SetEnabled(bool aValue) {
  {
    std::lock_guard<std::mutex> guard(fCore->fLock);
    if (fCore->fEnabled == aValue) return;
    fCore->fEnabled = aValue;
  }
  UpdateTimer();
  // Waits outside the lock, because a firing needs that lock to finish.
  if (!aValue) WaitForFirings();
}

// Setting an event on an enabled timer also restarts its countdown. A firing that has already
// copied the old event still runs it.
void TThreadedTimer::SetOnTimer(TNotifyEvent aEvent) {
  {
    std::lock_guard<std::mutex> guard(fCore->fLock);
    fCore->fOnTimer = std::move(aEvent);
  }
  UpdateTimer();
}

void TThreadedTimer::SetOnSynchronizeTimer(TProc aProc) {
  {
    std::lock_guard<std::mutex> guard(fCore->fLock);
    fCore->fOnSynchronizeTimer = std::move(aProc);
  }
  UpdateTimer();
}

// Arms the timer for one firing: Execute clears fRunning when it collects the timer, which then
// needs another Reset to come due again.
void TThreadedTimer::Reset() {
  std::lock_guard<std::mutex> guard(fCore->fLock);
  fCore->fRunning = true;
  fCore->fStartTick = TickCount();
}

uint64_t TThreadedTimer::ElapsedMilliseconds() const {
  std::lock_guard<std::mutex> guard(fCore->fLock);
  return fCore->fRunning ? TickCount() - fCore->fStartTick : 0;
}

// Adding also resets the timer, so on an enabled timer each call starts the interval anew.
void TThreadedTimer::UpdateTimer() {
  if (Enabled())
    TTimerManager::AddTimer(this);
  else
    TTimerManager::RemoveTimer(this);
}

void TThreadedTimer::WaitForFirings() {
  std::unique_lock<std::mutex> lock(fCore->fLock);
  // A thread inside the timer's own event must not wait, since the firing cannot end before that
  // event returns.
  while (fCore->fFirings > 0 && !InsideEvent(*fCore)) {
    // The manager may be waiting for the main thread in a synchronised call
    // of this timer: answer it (it sees the timer gone and returns).
    lock.unlock();
    // Called without the lock, because the synchronised call takes fLock itself and a std::mutex
    // cannot be locked twice by one thread.
    TMainThreadSynchronizer::CheckSynchronize();
    lock.lock();
    // The short timeout matters: a new synchronised call does not signal fChanged, so the loop has
    // to come back and answer it.
    fCore->fChanged.wait_for(lock, std::chrono::milliseconds(2));
  }
}

TTimerManagerInstance::TTimerManagerInstance(uint32_t aWakeInterval)
    : TThreadEx("TTimerManagerInstance", false, false), fWakeInterval(aWakeInterval) {
  // Execute waits on this signal in its first pass, so it is created before AfterConstruction is
  // called.
  fWaitSignal = CreateObjectEvent(*this, "fWaitSignal");
  AfterConstruction();
}

TTimerManagerInstance::~TTimerManagerInstance() {
  // Terminate comes before the signal, so the woken thread sees the request at once; in the
  // reverse order it could sleep for another whole interval.
  Terminate();
  fWaitSignal->SetEvent();
  WaitFor();
  DestroyThread();
}

void TTimerManagerInstance::StartTimer(TThreadedTimer* aTimer) {
  // Reset before the timer is listed, or the thread could measure from an old start tick and fire
  // too early.
  aTimer->Reset();
  std::lock_guard<TTimerList> guard(fTimers);
  fTimers.AddUnique(aTimer);
}

void TTimerManagerInstance::StopTimer(TThreadedTimer* aTimer) { fTimers.Remove(aTimer); }

int32_t TTimerManagerInstance::TimerCount() {
  std::lock_guard<TTimerList> guard(fTimers);
  return fTimers.Count();
}

bool TTimerManagerInstance::Contains(TThreadedTimer* aTimer) {
  std::lock_guard<TTimerList> guard(fTimers);
  return fTimers.IndexOf(aTimer) >= 0;
}

void TTimerManagerInstance::Execute() {
  struct TDue {
    TThreadedTimer* fTimer;
    std::shared_ptr<TThreadedTimerCore> fCore;
  };
  std::vector<TDue> due;
  while (!CheckTerminated()) {
    fWaitSignal->WaitFor(fWakeInterval);
    if (CheckTerminated()) break;
    due.clear();
    {
      std::lock_guard<TTimerList> guard(fTimers);
      for (int32_t i = fTimers.Count() - 1; i >= 0; --i) {
        TThreadedTimer* timer = fTimers.Items(i);
        const std::shared_ptr<TThreadedTimerCore>& core = timer->Core();
        std::lock_guard<std::mutex> coreGuard(core->fLock);
        // The interval must be exceeded: started at tick 1000 with interval 100, a timer is not
        // due at 1100 but is at 1101. The real delay also depends on the wake interval. A negative
        // interval becomes a huge unsigned value and never comes due.
        if (!core->fRunning || TickCount() - core->fStartTick <= static_cast<uint64_t>(timer->Interval())) continue;
        core->fRunning = false;
        due.push_back({timer, core});
      }
    }
    // A timer stopped or freed after the collection is skipped by Fire.
    for (const TDue& item : due) Fire(item.fTimer, item.fCore);
  }
}

void TTimerManagerInstance::Fire(TThreadedTimer* aTimer, const std::shared_ptr<TThreadedTimerCore>& aCore) {
  bool hasSync = false;
  {
    std::lock_guard<std::mutex> guard(aCore->fLock);
    if (!aCore->fAlive || !aCore->fEnabled) return;
    hasSync = static_cast<bool>(aCore->fOnSynchronizeTimer);
    // From here on a timer stopped or freed waits for this firing to end, so
    // aTimer stays valid unless its own event frees it.
    ++aCore->fFirings;
  }
  // Ends the firing on every way out, early returns and exceptions included; without it
  // WaitForFirings would never return.
  struct TFinish {
    TThreadedTimerCore& fCore;
    ~TFinish() {
      std::lock_guard<std::mutex> guard(fCore.fLock);
      fCore.fEventThread = std::thread::id();
      --fCore.fFirings;
      fCore.fChanged.notify_all();
    }
  } finish{*aCore};
  if (hasSync) {
    try {
      TThreadEx::Synchronize(
          [aCore] {
            std::function<void()> proc;
            {
              std::lock_guard<std::mutex> guard(aCore->fLock);
              // Checked again because the timer may have been stopped between the request and this
              // call.
              if (!aCore->fAlive || !aCore->fEnabled) return;
              // The copy lets the event run without the lock and even replace itself.
              proc = aCore->fOnSynchronizeTimer;
              aCore->fEventThread = std::this_thread::get_id();
            }
            // Clears the event thread as soon as the event ends, even by an exception, so that
            // this thread no longer counts as inside it while the firing goes on.
            struct TLeave {
              TThreadedTimerCore& fCore;
              ~TLeave() {
                std::lock_guard<std::mutex> guard(fCore.fLock);
                fCore.fEventThread = std::thread::id();
              }
            } leave{*aCore};
            if (proc) proc();
          },
          "TThreadedTimer.OnSynchronizeTimer");
    } catch (const Exception& e) {
      // A failed synchronised event takes the timer off the list and skips OnTimer, whereas an
      // exception in OnTimer is reported and leaves the timer listed.
      ReportCheckException(aTimer, *aCore, e.Message());
      return;
    }
  }
  std::function<void(TThreadedTimer*)> onTimer;
  {
    std::lock_guard<std::mutex> guard(aCore->fLock);
    // The synchronised event may have stopped or freed the timer, so the flags are read again.
    if (!aCore->fAlive || !aCore->fEnabled || !aCore->fOnTimer) return;
    onTimer = aCore->fOnTimer;
    aCore->fEventThread = std::this_thread::get_id();
  }
  try {
    // The event may free aTimer, so nothing after this call uses it; the clean-up works on the
    // core.
    onTimer(aTimer);
  } catch (const Exception& e) {
    TExceptionHandler::StoreInfo(Format("TSubThread.Execute Exception %d", {static_cast<int64_t>(TickCount())}),
                                 Format("%s: %s", {std::string(e.ClassName()), e.Message()}));
    TExceptionHandler::HandleException(e);
  }
}

void TTimerManagerInstance::ReportCheckException(TThreadedTimer* aTimer, TThreadedTimerCore& aCore,
                                                 const std::string& aMessage) {
  {
    // Same lock order as in Execute; the reverse could deadlock with it.
    std::lock_guard<TTimerList> guard(fTimers);
    std::lock_guard<std::mutex> coreGuard(aCore.fLock);
    // A timer freed by its own event has left the list already.
    if (aCore.fAlive) fTimers.Remove(aTimer);
  }
  LogDebug("TTimerManagerInstance.fTimers[vI].CheckTimer raised exception: %s", {aMessage});
  TExceptionHandler::StoreException("TTimerManagerInstance.fTimers[vI].CheckTimer raised exception.");
}

void TTimerManager::AddTimer(TThreadedTimer* aTimer) {
  // Without a manager the call has no effect, and the timer is not remembered for a later Create.
  if (gTimerManager) gTimerManager->StartTimer(aTimer);
}

void TTimerManager::RemoveTimer(TThreadedTimer* aTimer) {
  if (gTimerManager) gTimerManager->StopTimer(aTimer);
}

TTimerManagerInstance* TTimerManager::Instance() { return gTimerManager.get(); }

void TTimerManager::Create(uint32_t aWakeInterval) {
  // An existing manager is kept, and aWakeInterval is then ignored.
  if (!gTimerManager) gTimerManager = std::make_unique<TTimerManagerInstance>(aWakeInterval);
}

// The pointer is already null while the old manager's destructor waits for its thread, so timers
// stopped meanwhile skip the manager.
void TTimerManager::Free() { gTimerManager.reset(); }

void TimerManagerInitializer(TInitializerEvent aEvent) {
  switch (aEvent) {
    case TInitializerEvent::ieRegister:
      TUnitInitializer::Register(&TimerManagerInitializer, 6);
      break;
    case TInitializerEvent::ieInitialize:
      TTimerManager::Create();
      break;
    case TInitializerEvent::ieFinalize:
      TTimerManager::Free();
      break;
  }
}

}  // namespace vc
