/*
 * Keeps the program's progress and passes its changes on to the registered listeners. The manager
 * class forwards to one instance, which the initializer procedure creates and deletes. A run goes
 * from BeginProgress through SetProgress and SetProgressState calls to EndProgress, and runs
 * cannot be nested. There is no lock: the listener list and the state rely on the main-thread
 * check instead.
 */
#include "runtime/gui_applicationprogress.h"

#include <algorithm>

#include "runtime/threading_threadlist.h"

namespace vc {
namespace {

TApplicationProgress* gInstance = nullptr;

// Turns a call outside the instance's life into an exception. Instance() returns null in that
// case.
TApplicationProgress& Required() {
  if (!gInstance) throw Exception("TApplicationProgressManager: there is no application progress");
  return *gInstance;
}

}  // namespace

TApplicationProgress::~TApplicationProgress() {
  CheckCondition(fListeners.empty(), "Not all application progress listeners have unregistered themselves!");
}

void TApplicationProgress::CheckMainThread() const {
  if (!IsMainThread())
    throw Exception("ApplicationProgress not updated from main thread context! Make sure you synchronize!!");
}

void TApplicationProgress::CheckInProgress() const {
  if (!fInProgress) throw Exception("Not in Begin/EndProgress!");
}

void TApplicationProgress::AddListener(IApplicationProcessListener* aListener) {
  CheckMainThread();
  fListeners.push_back(aListener);
}

void TApplicationProgress::RemoveListener(IApplicationProcessListener* aListener) {
  CheckMainThread();
  // An unknown listener is ignored. One entry is removed per call, so a listener added twice needs
  // two removals.
  auto it = std::find(fListeners.begin(), fListeners.end(), aListener);
  if (it != fListeners.end()) fListeners.erase(it);
}

void TApplicationProgress::BeginProgress() {
  fProgress = 0;
  fLastAction.clear();
  CheckMainThread();
  if (fInProgress) throw Exception("Cannot nest Begin/EndProgress calls!");
  fInProgress = true;
  // A listener may remove itself while notified: walk a copy.
  const auto listeners = fListeners;
  // A listener added during this walk is not in the copy and first hears of the next event.
  for (IApplicationProcessListener* listener : listeners) listener->ProgressBegin(this);
}

void TApplicationProgress::EndProgress() {
  CheckMainThread();
  CheckInProgress();
  const auto listeners = fListeners;
  for (IApplicationProcessListener* listener : listeners) listener->ProgressEnd(this);
  // Cleared after the notifications, so listeners still see InProgress() as true and may set
  // progress, but cannot begin a new run from ProgressEnd.
  fInProgress = false;
}

void TApplicationProgress::SetProgress(const std::string& aAction, int32_t aProgress) {
  // A repeated report returns before the checks and notifies nobody. Right after BeginProgress the
  // stored pair is an empty action and 0, so reporting exactly that is silent too.
  if (aAction == fLastAction && aProgress == fProgress) return;
  CheckMainThread();
  CheckInProgress();
  fLastAction = aAction;
  fProgress = aProgress;
  const auto listeners = fListeners;
  for (IApplicationProcessListener* listener : listeners) listener->ProgressChanged(this, aAction, aProgress);
}

void TApplicationProgress::SetProgress(int32_t aProgress) { SetProgress(fLastAction, aProgress); }

// The state is passed on but not stored: repeated states are sent again, and a listener added
// later does not learn the current one.
void TApplicationProgress::SetProgressState(TApplicationProgressState aState) {
  CheckMainThread();
  CheckInProgress();
  const auto listeners = fListeners;
  for (IApplicationProcessListener* listener : listeners) listener->ProgressStateChanged(this, aState);
}

TApplicationProgress* TApplicationProgressManager::Instance() { return gInstance; }
void TApplicationProgressManager::AddListener(IApplicationProcessListener* aListener) {
  Required().AddListener(aListener);
}
void TApplicationProgressManager::RemoveListener(IApplicationProcessListener* aListener) {
  Required().RemoveListener(aListener);
}
void TApplicationProgressManager::BeginProgress() { Required().BeginProgress(); }
void TApplicationProgressManager::EndProgress() { Required().EndProgress(); }

void ApplicationProgressInitializer(TInitializerEvent aEvent) {
  switch (aEvent) {
    case TInitializerEvent::ieRegister:
      TUnitInitializer::Register(&ApplicationProgressInitializer, 7);
      break;
    case TInitializerEvent::ieInitialize:
      if (!gInstance) gInstance = new TApplicationProgress;
      break;
    case TInitializerEvent::ieFinalize:
      delete gInstance;
      // Reset so that Instance() answers null afterwards and a later initialisation can create a
      // new instance.
      gInstance = nullptr;
      break;
  }
}

}  // namespace vc
