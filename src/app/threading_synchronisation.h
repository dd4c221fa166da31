#pragma once
// Counted synchronisation objects that raise on misuse, and the named mutex
// that tells the first running instance of the program.
//
// A TNamedMutex stands for a per-user name: it "exists" while some process
// holds a shared flock on "<name>.lock" in the product's runtime folder, and
// FirstInstance tells whether this object was the first to hold it. Acquire
// and TryAcquire own "<name>.own" exclusively (across processes) and count
// per object; the owning thread may acquire again, any other thread waits
// (or fails to try). The system lock is free exactly when the count is 0.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EThreadSynchronisationObjectException, Exception)
VC_DECLARE_EXCEPTION(EMutexException, EThreadSynchronisationObjectException)
VC_DECLARE_EXCEPTION(ENamedMutexException, EMutexException)

class TThreadSynchronisationObject {
public:
  explicit TThreadSynchronisationObject(std::string aDebugName);
  virtual ~TThreadSynchronisationObject() = default;
  TThreadSynchronisationObject(const TThreadSynchronisationObject&) = delete;
  TThreadSynchronisationObject& operator=(const TThreadSynchronisationObject&) = delete;

  int32_t DebugId() const { return fDebugId; }
  const std::string& DebugName() const { return fDebugName; }

private:
  int32_t fDebugId;
  std::string fDebugName;
};

class TCustomMutex : public TThreadSynchronisationObject {
public:
  using TThreadSynchronisationObject::TThreadSynchronisationObject;
  // A count above 0 is reported to the exception handler's store (never
  // thrown); the system lock is given back in any case. Derived classes call
  // ReleaseOnDestroy from their destructor.
  ~TCustomMutex() override = default;

  // Waits without limit; raises EMutexException "Aquire: Failed to aquire
  // mutex" when the wait fails.
  void Acquire();
  // Does not wait; true and counted when the mutex was taken.
  bool TryAcquire();
  bool Acquired() const { return fLockCount.load() > 0; }
  // Gives back one acquisition. Raises (count unchanged) when the calling
  // thread does not own the mutex, or when nothing was acquired.
  void Release();
  // Whether the calling thread holds the mutex; the count is unchanged.
  bool CallerAcquired();
  int32_t LockCount() const { return fLockCount.load(); }

protected:
  // The cross-process lock: take it (waiting or not), give it back.
  virtual bool SystemLock(bool aWait) = 0;
  virtual void SystemUnlock() = 0;
  void ReleaseOnDestroy();

private:
  void UnlockOne();

  std::recursive_mutex fThreadLock;  // the owning thread within this process
  std::atomic<int32_t> fLockCount{0};
};

class TNamedMutex : public TCustomMutex {
public:
  explicit TNamedMutex(const std::string& aName);
  TNamedMutex(const std::string& aName, const std::string& aDebugName);
  ~TNamedMutex() override;

  bool FirstInstance() const { return fFirstInstance; }
  const std::string& Name() const { return fName; }
  // "<runtime folder>/<name>"; the lock files add ".lock", ".gate", ".own".
  static std::string BasePath(const std::string& aName);

protected:
  bool SystemLock(bool aWait) override;
  void SystemUnlock() override;

private:
  std::string fName;
  int fExistsFd = -1;  // the shared lock that makes the name exist
  int fOwnFd = -1;     // opened on first acquisition
  bool fFirstInstance = false;
};

}  // namespace vc
