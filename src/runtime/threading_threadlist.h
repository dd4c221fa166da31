#pragma once
// The thread registry: one record per thread of the program with its id,
// name and what it was last doing, so that an error report can list the
// state of every thread.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/utils_clock.h"

namespace vc {

enum class TThreadExWaitState {
  wsInitializing,
  wsTerminating,
  wsTerminated,
  wsBlocked,
  wsRunning,
  wsSleeping,
  wsFinished
};

// The text of a state in listings ("Initializing", "Running", ...).
const char* ThreadExWaitStateText(TThreadExWaitState aState);

// The id of the calling thread (the kernel's thread id).
uint32_t CurrentThreadId();
// The id of the program's main thread.
uint32_t MainThreadId();
bool IsMainThread();

// One registry record.
struct TThreadObject {
  const void* Thread = nullptr;  // the platform thread object; none for the main thread
  uint32_t ThreadId = 0;
  std::string ThreadName;
  TDateTime LastStateChange = 0;
  TThreadExWaitState ThreadState = TThreadExWaitState::wsInitializing;
  std::string ThreadStateInfo;
  bool ThreadBlocked = false;
  TDateTime LastBlockedChange = 0;
  std::string ThreadBlockedInfo;
};

// Every operation is class-level, may be called from any thread, and does
// nothing before the registry module is loaded or after it is unloaded.
// Records are never removed.
class TThreadList {
public:
  TThreadList() = delete;

  static void AddThread(const void* aThread, uint32_t aThreadId, const std::string& aThreadName);
  static void SetThreadState(uint32_t aThreadId, TThreadExWaitState aThreadState, const std::string& aInfo);
  static void SetThreadWaitState(bool aBlocked, const std::string& aInfo);
  // A copy of the last record of the calling thread; false when there is none.
  static bool GetCurrentThreadObject(TThreadObject& aRecord);
  // A copy of the last record with that id; false when there is none.
  static bool GetThreadObject(uint32_t aThreadId, TThreadObject& aRecord);
  // Appends one line per record to aStringList.
  static void Output(std::vector<std::string>& aStringList);
  // The listing line of one record.
  static std::string RecordLine(const TThreadObject& aRecord);
};

}  // namespace vc
