#pragma once
// Explicit start-up and shut-down order of the program's services.
//
// Every service module offers one procedure of type TInitializerProc. Called
// with ieRegister it registers itself with its priority (TUnitInitializer::
// Register); the program's start-up calls these procedures from an explicit
// list (RegisterRuntimeUnits and the program's own list), because
// self-registering static objects in static libraries are dropped by the
// linker. Initialize then calls every procedure with ieInitialize in
// ascending priority, Finalize with ieFinalize in the reverse order.

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

enum class TInitializerEvent { ieRegister, ieInitialize, ieFinalize };

using TInitializerProc = void (*)(TInitializerEvent aEvent);

struct TInitializerEntry {
  int32_t fPriority = 0;
  TInitializerProc fProc = nullptr;
};

using TInitializerlist = std::vector<TInitializerEntry>;

// States of the initializer, in the order they are entered.
enum class TUnitInitializerState : uint8_t {
  isRegistering,         // 0: start
  isRegistrationClosed,  // 1: RegisterDone
  isInitializing,        // 2: Initialize (start)
  isInitialized,         // 3: Initialize (end)
  isFinalizing,          // 4: Finalize (start)
  isFinalized            // 5: Finalize (end)
};

// The state machine and its list. The program has one (TUnitInitializer's);
// tests make their own.
class TUnitInitializerCore {
public:
  TUnitInitializerCore() = default;
  TUnitInitializerCore(const TUnitInitializerCore&) = delete;
  TUnitInitializerCore& operator=(const TUnitInitializerCore&) = delete;
  // At module unload: a state other than "finalised" after registrations or
  // start-up is a programming error. Raising here would end the process, so
  // it is reported (standard error and the misuse handler) instead.
  ~TUnitInitializerCore();

  void Register(TInitializerProc aInitializerProc, int32_t aPriority);
  void RegisterDone();
  void Initialize();
  void Finalize();

  TUnitInitializerState GetState() const { return fState; }
  const TInitializerlist& GetList() const { return fList; }

private:
  TInitializerlist fList;
  TUnitInitializerState fState = TUnitInitializerState::isRegistering;
};

// The program-wide initializer (class-level operations only). Used from the
// main thread only.
class TUnitInitializer {
public:
  TUnitInitializer() = delete;

  static void Register(TInitializerProc aInitializerProc, int32_t aPriority);
  static void RegisterDone();
  static void Initialize();
  static void Finalize();
  static TUnitInitializerState GetState();
  static const TInitializerlist& GetList();
};

// Receives the text of an initializer misuse found at module unload, after it
// was written to standard error. The exception handler installs one.
using TInitializerMisuseHandler = void (*)(const std::string& aMessage);
void SetInitializerMisuseHandler(TInitializerMisuseHandler aHandler);

// Registers the service modules of the runtime library (calls each module's
// procedure with ieRegister). The program's start-up calls it before
// TUnitInitializer::Initialize.
void RegisterRuntimeUnits();

}  // namespace vc
