/*
 * Runs a wrapper's Execute on a thread of its own and lets that thread call methods in the main
 * thread. The TThreadEx constructor starts a TSubThread, which registers itself and then waits
 * until the sleep event is set. Synchronised calls pass through one process-wide queue that the
 * main thread empties in CheckSynchronize, also while it waits for a thread in WaitFor. When the
 * work ends, the thread sets the finished flag and then the termination event, and DestroyThread
 * joins it before freeing it.
 */
#include "runtime/threading_threadex.h"

#include <pthread.h>

#include <deque>
#include <exception>

#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_format.h"

namespace vc {
namespace {

// The wrapper whose work runs on this thread, null elsewhere. CheckTerminated uses it to tell the
// worker from outside callers, and Synchronize to decide whether a wait state is recorded.
thread_local TThreadEx* tCurrentThreadEx = nullptr;

std::atomic<uint64_t> gObjectCounter{0};

// One queued synchronised call and its outcome.
struct TSyncRequest {
  TMainThreadSynchronizer::TMethod fMethod;
  // Carries an exception from the main thread back to the caller that waits for the request.
  std::exception_ptr fError;
  bool fDone = false;
};

// fLock guards the pending list, the hook and the outcome fields of the requests. fQueued wakes a
// main thread that waits for work; fDone wakes the callers that wait for their results.
struct TSyncQueue {
  std::mutex fLock;
  std::condition_variable fDone;
  std::condition_variable fQueued;
  std::deque<std::shared_ptr<TSyncRequest>> fPending;
  TMainThreadSynchronizer::TWakeHook fWakeHook;
};

TSyncQueue& SyncQueue() {
  static TSyncQueue* queue = new TSyncQueue;  // outlives every thread
  return *queue;
}

std::string ExceptionText(const std::exception& e) {
  return TExceptionHandler::ExceptionClassName(e) + ": " + e.what();
}

}  // namespace

// --- TEvent -----------------------------------------------------------------

TEvent::TEvent(bool aManualReset, bool aInitialState, std::string aName)
    : fManualReset(aManualReset), fName(std::move(aName)), fSignaled(aInitialState) {}

void TEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> guard(fLock);
    fSignaled = true;
  }
  // A manual-reset event stays set and lets all waiters through. Otherwise one waiter is enough,
  // as it clears the signal again in WaitFor.
  if (fManualReset)
    fCondition.notify_all();
  else
    fCondition.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> guard(fLock);
  fSignaled = false;
}

bool TEvent::WaitFor(uint32_t aTimeOut) {
  std::unique_lock<std::mutex> lock(fLock);
  const auto signaled = [this] { return fSignaled; };
  // The predicate covers an event set before the wait began as well as spurious wake-ups. A
  // timeout of 0 just tests the state.
  if (aTimeOut == INFINITE)
    fCondition.wait(lock, signaled);
  else if (!fCondition.wait_for(lock, std::chrono::milliseconds(aTimeOut), signaled))
    return false;
  if (!fManualReset) fSignaled = false;
  return true;
}

bool TEvent::IsSet() const {
  std::lock_guard<std::mutex> guard(fLock);
  return fSignaled;
}

std::unique_ptr<TEvent> CreateObjectEvent(const TObjectEx& aObject, const std::string& aName) {
  // The counter, shared with the thread names, keeps two events of the same class and name apart.
  const std::string name = aObject.GetClassName() + "." + aName + "@" + std::to_string(++gObjectCounter);
  return std::make_unique<TEvent>(false, false, name);
}

void NameCurrentThread(const std::string& aName) {
  // Linux takes thread names of at most 15 bytes plus the terminator and rejects longer ones.
  std::string name = aName.substr(0, 15);
  // Never cut inside a UTF-8 sequence.
  if (aName.size() > 15) {
    // Looks at the first byte cut off and steps back while it is a continuation byte. With 14
    // ASCII letters and a two-byte character, byte 15 is such a byte, so the cut moves to 14 and
    // drops the character whole.
    size_t end = name.size();
    while (end > 0 && (static_cast<unsigned char>(aName[end]) & 0xC0) == 0x80) --end;
    name.resize(end);
  }
  pthread_setname_np(pthread_self(), name.c_str());
}

uint64_t TickCount() {
  // The steady clock is not affected by changes of the system time; its values are good for
  // differences, not as dates.
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// --- TMainThreadSynchronizer ------------------------------------------------

void TMainThreadSynchronizer::Synchronize(const TMethod& aMethod) {
  // Queueing from the main thread would make it wait for itself.
  if (IsMainThread()) {
    aMethod();
    return;
  }
  TSyncQueue& queue = SyncQueue();
  auto request = std::make_shared<TSyncRequest>();
  request->fMethod = aMethod;
  TWakeHook hook;
  {
    std::lock_guard<std::mutex> guard(queue.fLock);
    queue.fPending.push_back(request);
    // The hook is copied under the lock but called after its release, so it may use the queue
    // itself without a deadlock.
    hook = queue.fWakeHook;
  }
  queue.fQueued.notify_all();
  if (hook) hook();
  std::unique_lock<std::mutex> lock(queue.fLock);
  // All waiting callers share this condition, so each tests its own request. The test also catches
  // a request that the main thread finished before this wait began.
  queue.fDone.wait(lock, [&] { return request->fDone; });
  if (request->fError) std::rethrow_exception(request->fError);
}

bool TMainThreadSynchronizer::CheckSynchronize() {
  if (!IsMainThread()) return false;
  TSyncQueue& queue = SyncQueue();
  bool any = false;
  for (;;) {
    std::shared_ptr<TSyncRequest> request;
    {
      std::lock_guard<std::mutex> guard(queue.fLock);
      if (queue.fPending.empty()) break;
      // Requests are taken one at a time and run without the lock, so other threads can go on
      // queueing and the method itself may use the queue. Calls added meanwhile are served in the
      // same loop.
      request = queue.fPending.front();
      queue.fPending.pop_front();
    }
    any = true;
    std::exception_ptr error;
    try {
      request->fMethod();
    } catch (...) {
      // The exception belongs to the waiting caller. Letting it escape here would leave that
      // caller blocked, because its request would not be marked done.
      error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> guard(queue.fLock);
      // The outcome is set under the lock, so a caller cannot test fDone, miss the notification
      // and then go to sleep.
      request->fError = error;
      request->fDone = true;
    }
    queue.fDone.notify_all();
  }
  return any;
}

bool TMainThreadSynchronizer::WaitForPending(uint32_t aMilliseconds) {
  TSyncQueue& queue = SyncQueue();
  std::unique_lock<std::mutex> lock(queue.fLock);
  // Returns at once when something is already queued and false on timeout; running the requests is
  // left to CheckSynchronize.
  return queue.fQueued.wait_for(lock, std::chrono::milliseconds(aMilliseconds),
                                [&] { return !queue.fPending.empty(); });
}

bool TMainThreadSynchronizer::HasPending() {
  TSyncQueue& queue = SyncQueue();
  std::lock_guard<std::mutex> guard(queue.fLock);
  return !queue.fPending.empty();
}

void TMainThreadSynchronizer::SetWakeMainThreadHook(TWakeHook aHook) {
  TSyncQueue& queue = SyncQueue();
  std::lock_guard<std::mutex> guard(queue.fLock);
  queue.fWakeHook = std::move(aHook);
}

// --- TSubThread -------------------------------------------------------------

TSubThread::TSubThread(TThreadEx* aThreadEx, bool aNeedsCom) : fNeedsCom(aNeedsCom), fThreadEx(aThreadEx) {}

// Destroying a std::thread that is still joinable ends the process, hence the join.
TSubThread::~TSubThread() { WaitFor(); }

void TSubThread::Start() {
  fThread = std::thread([this] {
    const uint32_t tid = CurrentThreadId();
    NameCurrentThread(fThreadEx->fName);
    TThreadList::AddThread(this, tid, fThreadEx->fName);
    {
      std::lock_guard<std::mutex> guard(fStartLock);
      fThreadId = tid;
      fStartedUp = true;
      fStarted.notify_all();
    }
    Execute();
  });
  std::unique_lock<std::mutex> lock(fStartLock);
  // Start returns after the new thread has registered and stored its id, which the TThreadEx
  // constructor reads right afterwards.
  fStarted.wait(lock, [this] { return fStartedUp; });
}

void TSubThread::WaitFor() {
  // A thread can be joined once; the test turns the destructor's call after DestroyThread into a
  // no-op.
  if (fThread.joinable()) fThread.join();
}

void TSubThread::Execute() {
  TThreadEx& wrapper = *fThreadEx;
  tCurrentThreadEx = &wrapper;
  const uint32_t tid = CurrentThreadId();
  try {
    try {
      // Blocks here until the sleep event is set, which holds back a suspended thread. If
      // Terminate set it, the next check skips the work altogether.
      wrapper.CheckTerminated();
      TThreadList::SetThreadState(tid, TThreadExWaitState::wsInitializing, "Runnable");
      if (!wrapper.CheckTerminated()) {
        TThreadList::SetThreadState(tid, TThreadExWaitState::wsRunning, "Running");
        // fNeedsCom: there is no per-thread component runtime to set up here.
        wrapper.Execute();
      }
      if (!wrapper.CheckTerminated()) TThreadList::SetThreadState(tid, TThreadExWaitState::wsFinished, "Finished");
    } catch (const std::exception& e) {
      TExceptionHandler::StoreInfo(Format("TSubThread.Execute Exception %d", {TickCount()}), ExceptionText(e));
      // Passed on to the outer handler, which catches everything: an exception leaving the thread
      // function would end the process.
      throw;
    }
  } catch (...) {
    // Marks a failed thread as terminated and sets the sleep event, so later checks do not block.
    // A normal end leaves the flag alone.
    wrapper.fTerminated = true;
    wrapper.fSleepEvent.SetEvent();
  }
  // Finished is true whenever a waiter sees the end of the thread.
  wrapper.fFinished = true;
  wrapper.fTermEvent.SetEvent();
  tCurrentThreadEx = nullptr;
}

// --- TThreadEx --------------------------------------------------------------

TThreadEx::TThreadEx(const std::string& aName, bool aSuspended, bool aNeedsCom)
    : fName(aName + ".@" + std::to_string(++gObjectCounter)), fSuspended(aSuspended) {
  fVCLThread = std::make_unique<TSubThread>(this, aNeedsCom);
  fVCLThread->Start();
  fThreadId = fVCLThread->ThreadId();
}

TThreadEx::TThreadEx(bool aSuspended) : TThreadEx("TThreadEx", aSuspended, false) {}

TThreadEx::~TThreadEx() { DestroyThread(); }

void TThreadEx::AfterConstruction() {
  // Releases the thread from its first wait. The constructor cannot do this, because the thread
  // would call the virtual Execute while the derived part of the object is still being built.
  if (!fSuspended) fSleepEvent.SetEvent();
}

void TThreadEx::Terminate() {
  // The exchange lets one caller through; a second returns at once, perhaps before the first has
  // finished.
  if (fTerminated.load() || fTerminating.exchange(true)) return;
  TThreadList::SetThreadState(fThreadId, TThreadExWaitState::wsTerminating,
                              Format("Terminating by %.8x", {CurrentThreadId()}));
  // The flag must be set before the event, or a woken worker could still read false and carry on.
  fTerminated = true;
  fSleepEvent.SetEvent();
  TerminatedSet();
  TThreadList::SetThreadState(fThreadId, TThreadExWaitState::wsTerminated, "You have been Terminated");
}

bool TThreadEx::CheckTerminated() {
  // Blocks just the worker itself while it is paused; other threads merely read the flag.
  if (tCurrentThreadEx == this) fSleepEvent.WaitFor(INFINITE);
  return fTerminated.load();
}

void TThreadEx::Sleep(uint32_t aTimeOut) { std::this_thread::sleep_for(std::chrono::milliseconds(aTimeOut)); }

bool TThreadEx::WaitFor(uint32_t uTimeOut) {
  if (!IsMainThread()) return fTermEvent.WaitFor(uTimeOut);
  int64_t remaining = uTimeOut;
  for (;;) {
    // The main thread waits in slices and serves the queue between them; otherwise it and a worker
    // inside Synchronize would wait for each other. A timeout of 250 leaves 150, 50 and then -50,
    // so it gives up after about 300 ms.
    if (fTermEvent.WaitFor(100)) return true;
    const uint64_t start = TickCount();
    TMainThreadSynchronizer::CheckSynchronize();
    if (uTimeOut != INFINITE) {
      remaining -= 100 + static_cast<int64_t>(TickCount() - start);
      if (remaining < 0) return false;
    }
  }
}

void TThreadEx::Synchronize(const std::function<void()>& aMethod, const std::string& aMethodName) {
  const std::string name = aMethodName.empty() ? std::string(aMethod.target_type().name()) : aMethodName;
  if (IsMainThread()) {
    // A synchronised call from the main thread itself: a misuse worth an
    // error log entry, which does nothing in this configuration.
    aMethod();
    return;
  }
  // On a thread without a wrapper an exception of the method arrives unchanged; below it is
  // replaced by ESynchronizedException, which names the method.
  if (!tCurrentThreadEx) {
    TMainThreadSynchronizer::Synchronize(aMethod);
    return;
  }
  TThreadList::SetThreadWaitState(true, "Synchronizing...");
  try {
    TMainThreadSynchronizer::Synchronize(aMethod);
  } catch (const std::exception& e) {
    throw ESynchronizedException(Format("Synchronize (%s) raised an exception: %s", {name, std::string(e.what())}));
  }
  TThreadList::SetThreadWaitState(false, "Synchronized");
}

TThreadEx* TThreadEx::CurrentThreadEx() { return tCurrentThreadEx; }

void TThreadEx::DestroyThread() {
  // A derived destructor calls this first, so that the thread ends while the derived members still
  // exist; the call from the base destructor then does nothing.
  if (fDestroyed) return;
  fDestroyed = true;
  TThreadList::SetThreadState(fThreadId, TThreadExWaitState::wsRunning, "Destroying...");
  // Terminate is expected beforehand even for a thread whose work ended normally, since that does
  // not set the flag.
  if (!fTerminated.load()) {
    LogFatal(GetClassName() + " is not yet terminated!! terminate TThreadEx before calling \"inherited Destroy\"!");
    Terminate();
    WaitFor(INFINITE);
  }
  // A terminated thread may still be on its way out.
  WaitFor(INFINITE);
  // The termination event is set shortly before the thread function returns, so the thread is also
  // joined before its object goes.
  fVCLThread->WaitFor();
  fVCLThread.reset();
  TThreadList::SetThreadState(fThreadId, TThreadExWaitState::wsTerminated, "Destroyed");
}

}  // namespace vc
