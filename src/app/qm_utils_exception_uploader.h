#pragma once
// The opt-in upload of error reports.
//
// While the program runs, one thread sends every ".error" report of the
// error folder that has no ".prd" result file beside it to the service host
// ("/error.php", JSON), after asking the host once whether it takes reports
// from this installation. The ".prd" file records what became of a report
// ("Uploaded OK", "Ignored - Empty", "Ignored - Too Large",
// "Ignored - Server Discard"). A lock file keeps two running instances from
// walking the folder at once. At most 10 reports are handled per run.
//
// The upload is off unless the user turned it on (ErrorReportUpload) and
// named the host (ErrorReportServiceUrl, https; http only on loopback).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/qm_utils_http_json.h"
#include "runtime/oop_patterns_singleton.h"
#include "runtime/threading_threadex.h"
#include "runtime/utils_initializer.h"

namespace vc {

class TAppSettings;

// What the service host said about taking reports.
enum class TServerAcceptInfo { saiUnknown, saiNoConnection, saiAccept, saiNotThisSession, saiDiscard };

// The host's answer to the accept check (status and body).
TServerAcceptInfo AcceptStateFromResponse(int aStatus, const std::string& aBody);

// The waits of the work loop, in milliseconds.
struct TExceptionUploaderTimings {
  uint32_t StartDelay = 20000;     // after the start
  uint32_t AfterUpload = 100;      // after a handled report
  uint32_t AfterFailure = 60000;   // after a failed upload
  uint32_t BetweenPasses = 600000; // between walks of the folder
};

struct TExceptionUploaderOptions {
  std::string ServiceUrl;   // the host's base address
  std::string ErrorFolder;  // empty: the program's error folder
  TExceptionUploaderTimings Timings;
  THttpJsonTimeouts HttpTimeouts;
};

class TExceptionUploaderInstance final : public TThreadEx {
  VC_LOG_TAG("TExceptionUploaderInstance")

public:
  static constexpr const char* kLockFileName = "error_uploader.lock";
  static constexpr size_t kMaxReportSize = 524288;  // UTF-8 bytes
  static constexpr int kMaxReportsPerRun = 10;

  // With the options TExceptionUploader::Start gave (the singleton's way).
  TExceptionUploaderInstance();
  // The thread runs at once.
  explicit TExceptionUploaderInstance(TExceptionUploaderOptions aOptions);
  ~TExceptionUploaderInstance() override;

  // The members every request carries, in their order.
  nlohmann::ordered_json BuildBasePayload() const;
  // Writes BOM + aText to aPath unless something (a link too) is there;
  // failures are ignored.
  static void WriteResultFile(const std::string& aPath, const std::string& aText);
  // aText into the result file of every report of aFolder that has none.
  static void MarkAllDiscarded(const std::string& aFolder, const std::string& aText);
  // The reports of aFolder ("*.error", no subfolders, as the folder lists them).
  static std::vector<std::string> ListReports(const std::string& aFolder);
  // The result file's path of a report.
  static std::string ResultFileName(const std::string& aReport);
  // Whether anything (a dangling link too) has the name.
  static bool EntryExists(const std::string& aPath);

  // Reports handled in this run.
  int HandledCount() const { return fHandled.load(); }

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  int PostReport(const nlohmann::ordered_json& aPayload, std::string& aText);
  TServerAcceptInfo QueryAcceptState();
  TServerAcceptInfo GetAcceptState();
  // False when the report was not handled (result "HTTP n"). Raises
  // EInOutError when the report cannot be read.
  bool UploadReport(const std::string& aFile, std::string& aResult);
  // False when the uploader was stopped (at once, also when stopped before).
  bool Wait(uint32_t aMilliseconds);

  const TExceptionUploaderOptions fOptions;
  std::unique_ptr<TEvent> FWaitSignal;
  TServerAcceptInfo FAcceptState = TServerAcceptInfo::saiUnknown;
  std::atomic<int> fHandled{0};
  std::mutex fClientLock;
  THttpJsonClient* fClient = nullptr;  // the request under way
};

// The program's one uploader.
class TExceptionUploader : public TSingleton<TExceptionUploaderInstance> {
public:
  // Starts the uploader with aOptions unless it ran already in this process.
  static void Start(const TExceptionUploaderOptions& aOptions);
  // The options of the one instance.
  static TExceptionUploaderOptions Options();
  // Stops and frees the uploader when it runs.
  static void Stop();

  // Whether the settings ask for the upload to an admissible address.
  static bool UploadWanted(const TAppSettings& aSettings);
  // Starts the upload when the settings ask for it; true when it runs.
  static bool StartFromSettings(const TAppSettings& aSettings);
};

// The uploader's service module (priority 9): nothing at the start (the
// settings are read later, by the main window), the uploader stopped at the end.
void ExceptionUploaderInitializer(TInitializerEvent aEvent);

}  // namespace vc
