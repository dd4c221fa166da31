#pragma once
// Program-wide debug logging: tagged entries, watched values and counters
// for a separate log-server program. Logging is switched off in this
// configuration: every entry does nothing, except LogFatal (an error report)
// and RegLogTag (tag numbers; the first use starts the log client).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/debug_logging_pipes_client.h"
#include "runtime/oop_patterns_singleton.h"
#include "runtime/threading_threadex.h"
#include "runtime/utils_format.h"
#include "runtime/utils_initializer.h"

namespace vc {

// Fixed tag numbers.
struct TLogTags {
  static constexpr int32_t Info = 0;
  static constexpr int32_t FontIssue = 100;
  static constexpr int32_t Performance = 200;
  static constexpr int32_t Garbage = 210;
  static constexpr int32_t Thread = 300;
  static constexpr int32_t SQLite = 400;
  static constexpr int32_t Progress = 500;
  static constexpr int32_t Console = 600;
  static constexpr int32_t Object = 700;
  static constexpr int32_t Order = 800;
  static constexpr int32_t NativeObject = 1234;
  static constexpr int32_t Communication = 2500;
  static constexpr int32_t Important = 2900;
  static constexpr int32_t Warning = 6666;
  static constexpr int32_t Fatal = 8877;
  static constexpr int32_t Error = 9999;
  // Numbers of registered names start here.
  static constexpr int32_t FirstRegistered = 1000;
};

// The background thread that owns the connection to the log server and the
// queue of outgoing messages. It never connects in this configuration.
class TLogClient : public TObjectEx {
public:
  TLogClient();
  ~TLogClient() override;

  // The number of a tag name (names compared without regard to case).
  int32_t LogRegTag(const std::string& aName);

  bool Active() const { return fActive.load(); }
  void SetActive(bool aValue);
  bool Instant() const { return fInstant.load(); }
  void SetInstant(bool aValue) { fInstant = aValue; }

  // Switched off: nothing is queued.
  void LogString(const std::string&, int32_t) {}
  void LogAlert(const std::string&, int32_t) {}
  void LogCommand(const std::string&, int32_t) {}
  void WatchValue(const std::string&, const std::string&) {}
  void TouchCounter(const std::string&) {}
  void ReleaseCounter(const std::string&) {}

  // The client's clock (milliseconds of a monotonic clock since creation).
  int64_t Clock() const;
  size_t QueueCount();
  uint32_t ThreadId() const { return fThreadId.load(); }

private:
  void Execute();
  void SendQueue();
  // Obtains a connection id from the server; does nothing in this
  // configuration (the id stays 0).
  void Connect() {}

  TPipeClient fPipeClient{"", "QM_LogServer_1"};
  std::mutex fCriticalSection;
  TEvent fEventObject{false, false};
  std::vector<std::unique_ptr<TNamedPipeObject>> fLogMessages;
  std::chrono::steady_clock::time_point fStart;
  uint32_t fLogSignature = 0;
  std::atomic<bool> fActive{true};
  std::atomic<bool> fInstant{false};
  std::vector<std::string> fRegLogTags;  // guarded by fCriticalSection
  std::atomic<bool> fTerminated{false};
  std::atomic<uint32_t> fThreadId{0};
  std::thread fThread;
};

using TLogClientSingleton = TSingleton<TLogClient>;

// The logging entry points (class-level). The client is the single instance
// of TLogClientSingleton.
class TLogCollector {
public:
  TLogCollector() = delete;

  static int32_t RegLogTag(const std::string& aName) { return TLogClientSingleton::Instance()->LogRegTag(aName); }

  // An error report of source 1.
  static void LogFatal(const std::string& aString);
  static void LogFatal(const std::string& aFormat, const TVarRecs& aArgs);

  // Switched off: they do nothing (and never create the client).
  static void LogError(const std::string&) {}
  static void LogError(const std::string&, const TVarRecs&) {}
  static void LogWarning(const std::string&) {}
  static void LogWarning(const std::string&, const TVarRecs&) {}
  static void LogCommand(const std::string&, int32_t) {}
  static void LogAlert(const std::string&, int32_t) {}
  static void LogAlert(const std::string&, const TVarRecs&) {}
  static void LogString(const std::string&, int32_t) {}
  static void LogString(const std::string&, const TVarRecs&) {}
  static void WatchValue(const std::string&, int64_t) {}
  static void WatchValue(const std::string&, const std::string&) {}
  static void WatchValue(const std::string&, const TVarRecs&, const std::string&) {}
  static void TouchCounter(const std::string&) {}
  static void TouchCounter(const std::string&, const TVarRecs&) {}
  static void ReleaseCounter(const std::string&) {}
  static void ReleaseCounter(const std::string&, const TVarRecs&) {}
  static void CleanUp() {}

  // Connects the root class's tag registration and command entry to the
  // collector (done when this module loads).
  static void InstallHooks();
};

// Unit initializer procedure (priority 0, finalised last): frees the client.
void LoggingInitializer(TInitializerEvent aEvent);

}  // namespace vc
