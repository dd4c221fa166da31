#pragma once
// The thread wrapper every program thread is built on, the events it uses,
// and the main thread's synchronisation queue.
//
// Synchronised calls: a thread other than the main thread hands a call to
// the main thread with TThreadEx::Synchronize and waits until it has run.
// The main thread runs the queued calls in CheckSynchronize, which the Qt
// event loop calls (runtime/qt) and which every wait of the main thread for
// a worker (TThreadEx::WaitFor, destroying a running wrapper) calls too, so
// a worker waiting in a synchronised call never dead-locks the main thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "runtime/threading_threadlist.h"
#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EThreadExException, Exception)
VC_DECLARE_EXCEPTION(ESynchronizedException, Exception)

// Waits without limit when given as a time-out.
constexpr uint32_t INFINITE = 0xFFFFFFFFu;

// A signalling event. A manual-reset event stays set until ResetEvent; an
// auto-reset event releases one waiter and resets itself.
class TEvent {
public:
  TEvent(bool aManualReset, bool aInitialState, std::string aName = std::string());
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits up to aTimeOut milliseconds (INFINITE: without limit); true when
  // the event was set.
  bool WaitFor(uint32_t aTimeOut = INFINITE);
  bool IsSet() const;
  const std::string& Name() const { return fName; }

private:
  const bool fManualReset;
  const std::string fName;
  mutable std::mutex fLock;
  std::condition_variable fCondition;
  bool fSignaled;
};

// An auto-reset event, initially not set, named after the object's class, the
// given name and a number unique in the process ("TClass.name@7").
std::unique_ptr<TEvent> CreateObjectEvent(const TObjectEx& aObject, const std::string& aName);

// Names the calling thread for debuggers and crash reports. The system keeps
// at most 15 bytes of it (cut at a character boundary).
void NameCurrentThread(const std::string& aName);

// Milliseconds of a monotonic clock (the system's tick count).
uint64_t TickCount();

// The main thread's queue of synchronised calls.
class TMainThreadSynchronizer {
public:
  using TMethod = std::function<void()>;
  using TWakeHook = std::function<void()>;

  TMainThreadSynchronizer() = delete;

  // Runs aMethod on the main thread and waits for it; an exception it raises
  // is raised again in the calling thread. From the main thread the method
  // runs at once.
  static void Synchronize(const TMethod& aMethod);
  // Main thread: runs every queued call (also those queued while running);
  // returns whether there was one. Does nothing on other threads.
  static bool CheckSynchronize();
  static bool HasPending();
  // Blocks until a call is queued or aMilliseconds passed; true when one is
  // pending. A waiting main thread uses it to answer calls at once.
  static bool WaitForPending(uint32_t aMilliseconds);
  // Called (from any thread) whenever a call is queued, so that an event loop
  // can schedule CheckSynchronize. The Qt layer installs one.
  static void SetWakeMainThreadHook(TWakeHook aHook);
};

class TThreadEx;

// The platform thread under a wrapper: runs the wrapper's work protocol.
class TSubThread {
public:
  TSubThread(TThreadEx* aThreadEx, bool aNeedsCom);
  ~TSubThread();
  TSubThread(const TSubThread&) = delete;
  TSubThread& operator=(const TSubThread&) = delete;

  // Starts the system thread and returns once it has registered itself.
  void Start();
  // Waits until the system thread has ended.
  void WaitFor();
  uint32_t ThreadId() const { return fThreadId; }

private:
  void Execute();

  std::mutex fStartLock;
  std::condition_variable fStarted;
  bool fStartedUp = false;

  const bool fNeedsCom;
  TThreadEx* const fThreadEx;
  std::thread fThread;
  uint32_t fThreadId = 0;
};

// Base of all program threads. The wrapper starts its system thread at
// construction; the thread waits until the wrapper is started (Start,
// Resume) and then calls Execute once.
//
// C++ specifics:
// - A wrapper created not suspended starts its work only when
//   AfterConstruction is called (New<T> does so), since Execute must not run
//   before the derived class is fully built.
// - A derived class whose Execute uses its own members must end the thread
//   in its own destructor (DestroyThread), before those members go away.
class TThreadEx : public TObjectEx {
  VC_EXCEPTION_CLASS(EThreadExException)
  VC_LOG_TAG("TThreadEx")

public:
  TThreadEx(const std::string& aName, bool aSuspended, bool aNeedsCom);
  explicit TThreadEx(bool aSuspended = true);
  ~TThreadEx() override;

  // Creates a T and starts it unless it was created suspended.
  template <class T, class... A>
  static std::unique_ptr<T> New(A&&... aArgs) {
    auto thread = std::make_unique<T>(std::forward<A>(aArgs)...);
    thread->AfterConstruction();
    return thread;
  }
  // Starts the work of a wrapper that was not created suspended.
  void AfterConstruction();

  void Start() { fSleepEvent.SetEvent(); }
  void Resume() { fSleepEvent.SetEvent(); }
  // The work stops at its next CheckTerminated.
  void Pause() { fSleepEvent.ResetEvent(); }
  void Suspend() { fSleepEvent.ResetEvent(); }
  bool Running() const { return fSleepEvent.IsSet(); }
  bool Suspended() const { return !Running(); }

  void Terminate();
  // Waits for the end of the thread. From the main thread the wait runs the
  // main thread's queued synchronised calls every 100 ms.
  bool WaitFor(uint32_t uTimeOut);
  bool WaitFor() { return WaitFor(INFINITE); }

  // Runs aMethod on the main thread and waits for it (see the file comment).
  // From a wrapper's thread the registry shows the thread blocked while it
  // waits, and an exception of the method becomes an ESynchronizedException.
  static void Synchronize(const std::function<void()>& aMethod, const std::string& aMethodName = std::string());

  uint32_t ThreadId() const { return fThreadId; }
  const std::string& Name() const { return fName; }
  TSubThread* VCLThread() const { return fVCLThread.get(); }
  bool Finished() const { return fFinished.load(); }
  bool IsTerminated() const { return fTerminated.load(); }

  // The wrapper whose thread is calling, or none.
  static TThreadEx* CurrentThreadEx();

protected:
  // Called by Terminate after the flag is set.
  virtual void TerminatedSet() {}
  // The work method, run once on the wrapper's thread.
  virtual void Execute() = 0;

  // Looks at the terminated flag; on the wrapper's own thread it first waits
  // while the wrapper is paused.
  bool CheckTerminated();
  void Sleep(uint32_t aTimeOut);

  // Ends the thread (terminating it first when needed) and waits for it.
  // Derived destructors call it; later calls do nothing.
  void DestroyThread();

private:
  friend class TSubThread;

  std::unique_ptr<TSubThread> fVCLThread;
  std::string fName;
  uint32_t fThreadId = 0;
  std::atomic<bool> fTerminated{false};
  TEvent fSleepEvent{true, false};
  TEvent fTermEvent{true, false};
  const bool fSuspended;
  std::atomic<bool> fFinished{false};
  std::atomic<bool> fTerminating{false};
  bool fDestroyed = false;
};

}  // namespace vc
