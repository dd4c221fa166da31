/*
 * Drives one work method from start to finished state and passes its progress and its end to the
 * main thread. Execute runs DoWork, which may call UpdateProgress and may end early through
 * RaiseAborted. Both notifications go through Synchronize, which blocks the worker until the main
 * thread has run the handler, so the handler reads the title, percentage and text while the worker
 * stands still.
 */
#include "runtime/threading_progressthread.h"

#include <cstdlib>

#include "runtime/utils_exceptionhandler.h"

namespace vc {

void TStopwatch::Start() {
  fStart = TClockType::now();
  // Time from earlier runs is dropped, which is why Restart can simply call this.
  fElapsed = {};
  fRunning = true;
}

void TStopwatch::Stop() {
  if (!fRunning) return;
  fElapsed += TClockType::now() - fStart;
  fRunning = false;
}

int64_t TStopwatch::ElapsedMilliseconds() const {
  const auto total = fRunning ? fElapsed + (TClockType::now() - fStart) : fElapsed;
  return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

void KeepSystemAwake(bool) {}

TProgressThreadEx::TProgressThreadEx(const std::string& aName, bool aSuspended)
    : TThreadEx(aName, aSuspended, false) {}

TProgressThreadEx::~TProgressThreadEx() {
  // The order matters: DestroyThread logs a fatal error for a thread that is not terminated, and
  // the wait gives DoWork time to notice the request.
  Terminate();
  WaitFor(INFINITE);
  KeepSystemAwake(false);
  DestroyThread();
}

void TProgressThreadEx::DoCheckAbort(TObjectEx* aSender, bool& aAbort) {
  aAbort = false;
  if (OnCheckAbortEx) OnCheckAbortEx(aSender, aAbort);
  // A handler can ask for an abort but cannot take back one already requested.
  aAbort = aAbort || fAborted.load();
}

bool TProgressThreadEx::ProgressIntervalElapsed(int64_t aMilliseconds) const {
  return fStopwatch.ElapsedMilliseconds() > aMilliseconds;
}

void TProgressThreadEx::RestartProgressClock() {
  KeepSystemAwake(true);
  fStopwatch.Restart();
}

void TProgressThreadEx::RaiseAborted() {
  fAborted = true;
  throw EProgressThreadAborted("");
}

void TProgressThreadEx::UpdateProgress(const std::string& aTitle, int32_t aPercent, bool aForce) {
  // After a report of 10 percent, 14 is dropped within the next 100 ms and 15 goes through. A
  // changed title alone does not get a report through.
  if (!aForce && fReported && std::abs(aPercent - fProgressPercentage) <= 4 && !ProgressIntervalElapsed(100)) return;
  fReported = true;
  fProgressTitle = aTitle;
  fProgressPercentage = aPercent;
  Synchronize([this] { DoProgress(); }, "DoProgress");
  RestartProgressClock();
}

void TProgressThreadEx::DoProgress() {
  if (OnProgress && !IsTerminated()) OnProgress(this, fProgressTitle, fProgressPercentage);
}

void TProgressThreadEx::DoFinished() {
  if (OnFinished) OnFinished(this, fFinishedState.load(), fFinishedText);
}

// Not reached when the thread is terminated while still suspended; OnFinished is then not called.
void TProgressThreadEx::Execute() {
  fFinishedState = TProgressThreadState::tfBusy;
  fFinishedText.clear();
  fStopwatch.Start();
  try {
    DoWork();
    // A DoWork that sees the abort request and simply returns still counts as aborted.
    fFinishedState = fAborted.load() ? TProgressThreadState::tfAbortedByUser : TProgressThreadState::tfCompleted;
  } catch (const EProgressThreadAborted&) {
    fFinishedState = TProgressThreadState::tfAbortedByUser;
  } catch (const std::exception& e) {
    // An error report (this is not the main thread, so no message box).
    TExceptionHandler::HandleException(e);
    // The text is stored before the state, so whoever sees tfError can read the text that belongs
    // to it.
    fFinishedText = e.what();
    fFinishedState = TProgressThreadState::tfError;
  }
  Synchronize([this] { DoFinished(); }, "DoFinished");
}

}  // namespace vc
