/*
 * Runs the registered service procedures in priority order at start-up and in reverse at
 * shut-down. TUnitInitializerCore holds the list and a state that only moves forward; a call made
 * in the wrong state raises an exception. The static TUnitInitializer functions forward to the
 * single core that Program creates on first use, and that core's destructor reports a run that was
 * not finalized.
 */
#include "runtime/utils_initializer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "runtime/utils_exceptions.h"
#include "runtime/utils_performancemanager.h"
#include "runtime/debug_logging.h"
#include "runtime/gui_applicationprogress.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_garbagecollector.h"

#include "runtime/utils_timermanager.h"

namespace vc {
namespace {

std::atomic<TInitializerMisuseHandler> gMisuseHandler{nullptr};

void CallEach(const TInitializerlist& aList, TInitializerEvent aEvent, bool aReverse) {
  auto call = [aEvent](const TInitializerEntry& e) {
    // Each procedure on its own: a failure of one does not stop the others.
    try {
      // An entry with a null procedure is skipped.
      if (e.fProc) e.fProc(aEvent);
    } catch (...) {
    }
  };
  if (aReverse)
    std::for_each(aList.rbegin(), aList.rend(), call);
  else
    std::for_each(aList.begin(), aList.end(), call);
}

TUnitInitializerCore& Program() {
  static TUnitInitializerCore core;
  return core;
}

}  // namespace

TUnitInitializerCore::~TUnitInitializerCore() {
  // A core that was never used stays silent; one registration, or a bare RegisterDone, already
  // counts as started.
  const bool started = fState != TUnitInitializerState::isRegistering || !fList.empty();
  if (fState == TUnitInitializerState::isFinalized || !started) return;
  const std::string msg = "TUnitInitializer.Destroy : State != finalized";
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::fflush(stderr);
  if (TInitializerMisuseHandler handler = gMisuseHandler.load()) {
    // An exception leaving a destructor would end the process, so whatever the handler raises is
    // dropped. The message has already reached standard error by then.
    try {
      handler(msg);
    } catch (...) {
    }
  }
}

void TUnitInitializerCore::Register(TInitializerProc aInitializerProc, int32_t aPriority) {
  if (fState != TUnitInitializerState::isRegistering)
    throw Exception("TUnitInitializer.RegisterFinalizer : You are too late, register process already completed!\"");
  // Entries are not checked for duplicates: a procedure registered twice is called twice per
  // event.
  fList.push_back(TInitializerEntry{aPriority, aInitializerProc});
}

void TUnitInitializerCore::RegisterDone() {
  if (fState != TUnitInitializerState::isRegistering)
    throw Exception("TUnitInitializer.RegisterDone : Invalid State Change!\"");
  fState = TUnitInitializerState::isRegistrationClosed;
}

void TUnitInitializerCore::Initialize() {
  // RegisterDone is optional, since Initialize also accepts the open registering state.
  if (fState != TUnitInitializerState::isRegistering && fState != TUnitInitializerState::isRegistrationClosed)
    throw Exception("TUnitInitializer.Initialize : Already initialized!\"");
  // Set before the procedures run, so one that tries to register another during start-up gets the
  // "too late" exception, which CallEach swallows.
  fState = TUnitInitializerState::isInitializing;
  // Stability keeps registration order among equal priorities: A(4), B(1), C(4) start as B, A, C
  // and finalize as C, A, B.
  std::stable_sort(fList.begin(), fList.end(),
                   [](const TInitializerEntry& a, const TInitializerEntry& b) { return a.fPriority < b.fPriority; });
  CallEach(fList, TInitializerEvent::ieInitialize, false);
  // Reached even when procedures failed, because CallEach lets no exception out.
  fState = TUnitInitializerState::isInitialized;
}

void TUnitInitializerCore::Finalize() {
  // Works once per core; a second call, or one without Initialize before it, raises.
  if (fState != TUnitInitializerState::isInitialized) throw Exception("TUnitInitializer.Finalize : State != initialized!");
  fState = TUnitInitializerState::isFinalizing;
  CallEach(fList, TInitializerEvent::ieFinalize, true);
  fState = TUnitInitializerState::isFinalized;
}

void TUnitInitializer::Register(TInitializerProc aInitializerProc, int32_t aPriority) {
  Program().Register(aInitializerProc, aPriority);
}
void TUnitInitializer::RegisterDone() { Program().RegisterDone(); }
void TUnitInitializer::Initialize() { Program().Initialize(); }
void TUnitInitializer::Finalize() { Program().Finalize(); }
TUnitInitializerState TUnitInitializer::GetState() { return Program().GetState(); }
const TInitializerlist& TUnitInitializer::GetList() { return Program().GetList(); }

void SetInitializerMisuseHandler(TInitializerMisuseHandler aHandler) { gMisuseHandler.store(aHandler); }

void RegisterRuntimeUnits() {
  // One line per service module of the runtime library; each registers
  // itself with its own priority.
  PerformanceManagerInitializer(TInitializerEvent::ieRegister);
  // The order of these calls matters only between modules of equal priority. They must come before
  // registration closes, or Register raises.
  ExceptionHandlerInitializer(TInitializerEvent::ieRegister);
  LoggingInitializer(TInitializerEvent::ieRegister);
  GarbageCollectorInitializer(TInitializerEvent::ieRegister);
  ApplicationProgressInitializer(TInitializerEvent::ieRegister);

  TimerManagerInitializer(TInitializerEvent::ieRegister);
}

}  // namespace vc
