#pragma once
// One lazily created instance per service class, created under a lock, freed
// exactly once, and refused during and after its destruction.
//
// A service's public face derives from TSingleton<T> and reaches the one T
// through Instance():
//
//   class TPerformanceManager : public TSingleton<TPerformanceManagerInstance> {
//   public:
//     static void StartTimer(...) { Instance()->...; }
//   };
//
// The second template argument is the exception class Instance() raises for
// use during or after shutdown and for recursive creation.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "runtime/utils_exceptions.h"

namespace vc {

// Life of a singleton instantiation; "freed" is final.
enum class TSingletonState : uint8_t { ssNone, ssCreating, ssCreated, ssFreeing, ssFreed };

template <class T, class E = Exception>
class TSingleton : public TObjectEx {
  VC_EXCEPTION_CLASS(E)

public:
  // The one instance, created on first use. Never null.
  static T* Instance() {
    Data& d = GetData();
    // Cheap checks without the lock first: the state is atomic.
    const TSingletonState state = d.fState.load(std::memory_order_acquire);
    if (state == TSingletonState::ssFreeing)
      RaiseErrorOf<TSingleton>("It is not wise to talk to me while I'm moving out of here!");
    if (state == TSingletonState::ssFreed) RaiseErrorOf<TSingleton>("You are too late, as I'm already gone...");
    if (T* p = d.fInstance.load(std::memory_order_acquire)) return p;

    // The lock is re-entrant, so a constructor of T asking for its own
    // singleton reaches the check below instead of dead-locking.
    std::lock_guard<std::recursive_mutex> guard(d.fLock);
    if (T* p = d.fInstance.load(std::memory_order_acquire)) return p;
    switch (d.fState.load(std::memory_order_acquire)) {
      case TSingletonState::ssCreating:
        RaiseErrorOf<TSingleton>("It's me again, so big problem here...");
      case TSingletonState::ssFreeing:
        RaiseErrorOf<TSingleton>("It is not wise to talk to me while I'm moving out of here!");
      case TSingletonState::ssFreed:
        RaiseErrorOf<TSingleton>("You are too late, as I'm already gone...");
      default:
        break;
    }
    d.fState.store(TSingletonState::ssCreating, std::memory_order_release);
    T* created = nullptr;
    try {
      created = new T();
    } catch (...) {
      // A failed creation leaves the singleton as it was, so a later call
      // may try again instead of reporting a recursive creation.
      d.fState.store(TSingletonState::ssNone, std::memory_order_release);
      throw;
    }
    d.fInstance.store(created, std::memory_order_release);
    d.fState.store(TSingletonState::ssCreated, std::memory_order_release);
    if (!d.fExitHookSet) {
      d.fExitHookSet = true;
      std::atexit(&ModuleUnload);
    }
    return created;
  }

  // Frees the instance (once). A second call raises; a call when no instance
  // was ever created leaves the state as it is.
  static void FreeInstance() {
    Data& d = GetData();
    if (!d.fAlive.exchange(false)) throw Exception("This singleton has already been freed!");
    FreeLocked(d);
  }

  static TSingletonState GetState() { return GetData().fState.load(std::memory_order_acquire); }
  static bool Assigned() { return GetData().fInstance.load(std::memory_order_acquire) != nullptr; }

private:
  struct Data {
    std::recursive_mutex fLock;
    std::atomic<T*> fInstance{nullptr};
    std::atomic<TSingletonState> fState{TSingletonState::ssNone};
    std::atomic<bool> fAlive{true};
    bool fExitHookSet = false;  // guarded by fLock
  };

  // The class data lives for the whole process (it is never destroyed), so
  // late callers during program exit still find a valid lock and state.
  static Data& GetData() {
    static Data* data = new Data;
    return *data;
  }

  static void FreeLocked(Data& d) {
    std::lock_guard<std::recursive_mutex> guard(d.fLock);
    if (d.fState.load(std::memory_order_acquire) == TSingletonState::ssFreed) return;
    T* p = d.fInstance.load(std::memory_order_acquire);
    if (!p) return;
    d.fState.store(TSingletonState::ssFreeing, std::memory_order_release);
    struct MarkFreed {
      Data& d;
      ~MarkFreed() {
        d.fInstance.store(nullptr, std::memory_order_release);
        d.fState.store(TSingletonState::ssFreed, std::memory_order_release);
      }
    } markFreed{d};
    delete p;
  }

  // Program exit: frees an instance that the unit finalisation did not free.
  static void ModuleUnload() {
    Data& d = GetData();
    d.fAlive.store(false);
    try {
      FreeLocked(d);
    } catch (...) {
      // Nothing can be reported from here any more.
    }
  }
};

}  // namespace vc
