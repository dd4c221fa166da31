#include "runtime/threading_threadlist.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "runtime/utils_format.h"

namespace vc {
namespace {

struct TRegistry {
  std::vector<std::unique_ptr<TThreadObject>> fList;
};

// The lock outlives every static object, so that threads still running
// during program exit find a valid lock; the registry itself exists between
// module load and unload.
std::mutex& RegistryLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
TRegistry*& Registry() {
  static TRegistry* registry = nullptr;
  return registry;
}

TThreadObject* LastOf(TRegistry& aRegistry, uint32_t aThreadId) {
  for (auto it = aRegistry.fList.rbegin(); it != aRegistry.fList.rend(); ++it)
    if ((*it)->ThreadId == aThreadId) return it->get();
  return nullptr;
}

// Module load and unload: the registry exists from here on, with the main
// thread's record.
struct TRegistryModule {
  TRegistryModule() {
    {
      std::lock_guard<std::mutex> guard(RegistryLock());
      Registry() = new TRegistry;
    }
    TThreadList::AddThread(nullptr, MainThreadId(), "MainVCL");
  }
  ~TRegistryModule() {
    std::lock_guard<std::mutex> guard(RegistryLock());
    delete Registry();
    Registry() = nullptr;
  }
};
TRegistryModule gRegistryModule;

}  // namespace

const char* ThreadExWaitStateText(TThreadExWaitState aState) {
  switch (aState) {
    case TThreadExWaitState::wsInitializing: return "Initializing";
    case TThreadExWaitState::wsTerminating: return "Terminating";
    case TThreadExWaitState::wsTerminated: return "Terminated";
    case TThreadExWaitState::wsBlocked: return "Blocked";
    case TThreadExWaitState::wsRunning: return "Running";
    case TThreadExWaitState::wsSleeping: return "Sleeping";
    case TThreadExWaitState::wsFinished: return "Finished";
  }
  return "";
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

// On Linux the main thread's id is the process id.
uint32_t MainThreadId() { return static_cast<uint32_t>(::getpid()); }

bool IsMainThread() { return CurrentThreadId() == MainThreadId(); }

void TThreadList::AddThread(const void* aThread, uint32_t aThreadId, const std::string& aThreadName) {
  const TDateTime now = TClock::Now();
  std::lock_guard<std::mutex> guard(RegistryLock());
  TRegistry* registry = Registry();
  if (!registry) return;
  for (const auto& record : registry->fList)
    if (record->Thread == aThread && record->ThreadState != TThreadExWaitState::wsTerminated) return;
  auto record = std::make_unique<TThreadObject>();
  record->Thread = aThread;
  record->ThreadId = aThreadId;
  record->ThreadName = aThreadName;
  record->LastStateChange = now;
  record->ThreadState = TThreadExWaitState::wsInitializing;
  registry->fList.push_back(std::move(record));
}

void TThreadList::SetThreadState(uint32_t aThreadId, TThreadExWaitState aThreadState, const std::string& aInfo) {
  const TDateTime now = TClock::Now();
  std::lock_guard<std::mutex> guard(RegistryLock());
  TRegistry* registry = Registry();
  if (!registry) return;
  if (TThreadObject* record = LastOf(*registry, aThreadId)) {
    record->ThreadState = aThreadState;
    record->ThreadStateInfo = aInfo;
    record->LastStateChange = now;
  }
}

void TThreadList::SetThreadWaitState(bool aBlocked, const std::string& aInfo) {
  const TDateTime now = TClock::Now();
  const uint32_t id = CurrentThreadId();
  std::lock_guard<std::mutex> guard(RegistryLock());
  TRegistry* registry = Registry();
  if (!registry) return;
  if (TThreadObject* record = LastOf(*registry, id)) {
    record->ThreadBlocked = aBlocked;
    record->ThreadBlockedInfo = aInfo;
    record->LastBlockedChange = now;
  }
}

bool TThreadList::GetCurrentThreadObject(TThreadObject& aRecord) { return GetThreadObject(CurrentThreadId(), aRecord); }

bool TThreadList::GetThreadObject(uint32_t aThreadId, TThreadObject& aRecord) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  TRegistry* registry = Registry();
  if (!registry) return false;
  const TThreadObject* record = LastOf(*registry, aThreadId);
  if (!record) return false;
  aRecord = *record;
  return true;
}

std::string TThreadList::RecordLine(const TThreadObject& aRecord) {
  static const char* const kTimeFormat = "yyyy-mm-dd hh:nn:ss:zzz";
  std::string line = Format("%.8x", {aRecord.ThreadId}) + " : " + aRecord.ThreadName + " - " +
                     ThreadExWaitStateText(aRecord.ThreadState) + " (since " +
                     TClock::Format(kTimeFormat, aRecord.LastStateChange) + ") : " + aRecord.ThreadStateInfo;
  if (aRecord.ThreadBlocked)
    line += " - Blocked (since " + TClock::Format(kTimeFormat, aRecord.LastBlockedChange) +
            ") : " + aRecord.ThreadBlockedInfo;
  return line;
}

void TThreadList::Output(std::vector<std::string>& aStringList) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  TRegistry* registry = Registry();
  if (!registry) return;
  for (const auto& record : registry->fList) aStringList.push_back(RecordLine(*record));
}

}  // namespace vc
