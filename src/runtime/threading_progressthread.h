#pragma once
// The base of all worker threads: a thread wrapper that runs one work method,
// reports progress to the main thread at a limited rate, can be asked to
// abort, and ends in a finished state with a text.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/threading_progress_types.h"
#include "runtime/threading_threadex.h"

namespace vc {

enum class TProgressThreadState { tfBusy, tfCompleted, tfAbortedByUser, tfError };

using TNotifyProgressEvent =
    std::function<void(TObjectEx* aSender, const std::string& aProgressTitle, int32_t aProgressPercentage)>;
using TNotifyFinishedEvent =
    std::function<void(TObjectEx* aSender, TProgressThreadState aFinishedState, const std::string& aFinishedText)>;
using TOnCheckAbortEx = std::function<void(TObjectEx* aSender, bool& aAbort)>;

// Raised inside a work method to end it as aborted by the user.
VC_DECLARE_EXCEPTION(EProgressThreadAborted, Exception)

// A high-resolution stopwatch.
class TStopwatch {
public:
  void Start();
  void Stop();
  void Restart() { Start(); }
  bool IsRunning() const { return fRunning; }
  int64_t ElapsedMilliseconds() const;

private:
  using TClockType = std::chrono::steady_clock;
  TClockType::time_point fStart{};
  TClockType::duration fElapsed{};
  bool fRunning = false;
};

// Keeps the machine from sleeping while work runs. Linux has no such
// per-thread request; the layer keeps the calls' places and does nothing.
void KeepSystemAwake(bool aAwake);

// A worker. Create it suspended, set its events, start it (Start/Resume),
// and destroy it from the thread that owns it; destroying terminates it and
// waits for it.
class TProgressThreadEx : public TThreadEx {
public:
  explicit TProgressThreadEx(const std::string& aName = "TProgressThreadEx", bool aSuspended = true);
  ~TProgressThreadEx() override;

  // CheckTerminated: blocks while paused. Work methods test it between steps.
  bool Terminated() { return CheckTerminated(); }
  virtual void Abort() { fAborted = true; }
  // Called just before the worker is started by a progress dialog.
  virtual void Init() {}

  // A TOnCheckAbortEx for the engines a worker drives.
  void DoCheckAbort(TObjectEx* aSender, bool& aAbort);
  bool ProgressIntervalElapsed(int64_t aMilliseconds) const;
  void RestartProgressClock();

  bool Aborted() const { return fAborted.load(); }
  TProgressThreadState FinishedState() const { return fFinishedState.load(); }
  const std::string& FinishedText() const { return fFinishedText; }
  const std::string& ProgressTitle() const { return fProgressTitle; }
  int32_t ProgressPercentage() const { return fProgressPercentage; }

  // Set before the worker starts; called in the main thread.
  TOnCheckAbortEx OnCheckAbortEx;
  TNotifyFinishedEvent OnFinished;
  TNotifyProgressEvent OnProgress;

protected:
  void Execute() override;
  // The work method, on the worker thread; must not touch the user interface.
  virtual void DoWork() = 0;
  [[noreturn]] void RaiseAborted();
  // Reports progress to the main thread: only when aForce, the first time,
  // when the percentage moved by more than 4, or after more than 100 ms.
  void UpdateProgress(const std::string& aTitle, int32_t aPercent, bool aForce = false);

private:
  void DoProgress();
  void DoFinished();

  std::string fProgressTitle;
  int32_t fProgressPercentage = 0;
  bool fReported = false;
  std::atomic<TProgressThreadState> fFinishedState{TProgressThreadState::tfBusy};
  std::string fFinishedText;
  std::atomic<bool> fAborted{false};
  TStopwatch fStopwatch;
};

}  // namespace vc
