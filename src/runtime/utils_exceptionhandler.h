#pragma once
// Where failures end up: the handlers for unhandled exceptions and fatal
// signals, the running context printed into every report (information
// values, a trail of recent events, announced locks, the threads), and the
// plain-text error reports in the per-user error folder.
//
// Every operation is class-level and safe to call from any thread. At most
// 10 reports are written per run, none when the program runs more than 100
// days after its build date.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "runtime/utils_clock.h"
#include "runtime/utils_initializer.h"

namespace vc {

// A string builder of report lines (each line ends in CR LF when joined).
using TReportLines = std::vector<std::string>;

// Report sources, as printed under "Source".
enum class TReportSource : int {
  rsStoredException = 1,   // StoreException, the crash-reporter callback, fatal log entries
  rsLastChance = 3,        // unhandled exceptions and fatal signals
  rsApplication = 4,       // an exception that escaped a user-interface event handler
  rsLastChanceFailed = 5,  // an error inside the last-chance handler
  rsFrozen = 6             // StoreFrozenException
};

// What a report prints about the machine and the program. The default is
// read from the system (TExceptionHandler::SystemEnvironment); tests set a
// fixed one.
struct TReportEnvironment {
  std::string OS;            // descriptive text of the operating system
  std::string Architecture;  // "IntelX86", "IntelX64", "ARM32", "ARM64"
  int SystemLanguageId = 0;
  std::string SystemLanguageName;
  int UserLanguageId = 0;
  std::string UserLanguageName;
  bool DiskKnown = false;  // the disk holding the home folder
  uint64_t DiskTotal = 0;
  uint64_t DiskFree = 0;
  std::string AppName;  // empty: "-"
  std::string AppVersion;
  std::string AppPath;
  std::string ModulePath;
  std::string ModuleHash;
  std::vector<std::string> Params;  // command-line arguments, without the program
  bool DebuggerAttached = false;
  TDateTime BuildDate = 0;        // local time
  std::string ErrorFolder;        // with a trailing "/"
  std::string ReportBaseName;     // file-name base, "Report" when empty
};

// Hooks filled by the user-interface layers (runtime/qt and the translated
// dialogs). Each is optional.
struct TExceptionHandlerHooks {
  // "Running", "Terminated"; empty when there is no application object.
  std::function<std::string()> ApplicationState;
  // Lines of the monitors section after "Monitors     : " (its first line
  // included); empty when unknown.
  std::function<TReportLines()> Monitors;
  // Lines of the active-form section after "Active form:".
  std::function<TReportLines()> ActiveForm;
  // Shows a plain error message box at once (ShowError).
  std::function<void(const std::string&)> ShowMessage;
  // Shows an exception through the application's standard exception box.
  std::function<void(const std::string&)> ShowException;
};

// One named information value.
class TInfoObject {
public:
  TInfoObject(std::string aName, std::string aValue);
  const std::string& Name() const { return fName; }
  const std::string& Value() const { return fValue; }
  void SetValue(const std::string& aValue);
  TDateTime Created() const { return fCreated; }
  TDateTime Modified() const { return fModified; }
  int32_t Counter() const { return fCounter; }

private:
  std::string fName;
  std::string fValue;
  TDateTime fCreated;
  TDateTime fModified;
  int32_t fCounter = 1;
};

// One event of the trail.
struct TTrailItem {
  std::string fCategory;
  std::string fLabel;
  std::string fContext;
  TDateTime fTimestamp = 0;
  uint32_t fThreadId = 0;
};

// A read or write lock announced through BeginDBLock.
class TDBLockItem {
public:
  TDBLockItem(std::string aName, bool aFullAccess);
  void MarkForDeletion();
  bool CanBeDeleted() const;
  std::string CreatedToString() const;
  std::string DeletedToString() const;

  std::string fName;
  uint32_t fThreadId;
  TDateTime fCreated;
  TDateTime fDeleted = 0;
  bool fMarkedForDeletion = false;
  TDateTime fDeleteAfter = 0;
  bool fFullAccess;
};

// A tracked object (nothing in the program adds one; the report section
// stays absent).
class TTrackItem {
public:
  explicit TTrackItem(std::string aName);
  void MarkForDeletion();
  void MarkFailed();
  void InLock() { fIsInLock = true; }
  void AddLockInfo(const std::string& aInfo) { fName = aInfo + " --<> " + fName; }
  bool CanBeDeleted() const;
  std::string CreatedToString() const;
  std::string TouchedToString() const;

  std::string fName;
  uint32_t fThreadId;
  TDateTime fCreated;
  TDateTime fTouched;
  bool fMarkedForDeletion = false;
  bool fMarkedForFailed = false;
  TDateTime fDeleteAfter = 0;
  bool fIsInLock = false;
};

class TExceptionHandler {
public:
  TExceptionHandler() = delete;

  static constexpr int kMaxReports = 10;
  static constexpr int kTrailCapacity = 50;

  // Context.
  static void StoreInfo(const std::string& aName, const std::string& aValue);
  static void StoreInfoAlways(const std::string& aName, const std::string& aValue);
  static void StoreTrail(const std::string& aCategory, const std::string& aLabel, const std::string& aContext);
  static void BeginDBLock(const std::string& aName, bool aWrite);
  static bool EndDBLock(const std::string& aName);
  static int RegisterError();

  // Reports.
  static void StoreException(const std::string& aMessage);
  static void StoreFrozenException(const std::string& aMessage);
  // Shows a message box at once when aThreadID is the main thread's.
  static void ShowError(const std::string& aMessage, uint32_t aThreadID);
  // Shows the message in the main thread later, one box at a time.
  static void ShowMessageLater(const std::string& aMessage);

  // Hands an exception that a thread caught to the crash reporter: a report
  // of source 1, and for the main thread a message box later.
  static void HandleException(const std::exception& aException);
  static void HandleException(std::exception_ptr aException);
  // An exception that escaped a user-interface event handler: a report of
  // source 4, then the application's exception box.
  static void HandleApplicationException(const std::exception& aException);

  // Installs the handlers for unhandled exceptions (std::terminate) and fatal
  // signals (again). The signal handlers chain to those installed before.
  static void ReInit();
  // Raises when the handlers are not installed.
  static void CheckCorrectExceptionHandlers();

  // Report sections.
  static void ExportRuntime(TReportLines& aLines);
  static void ExportSystem(TReportLines& aLines);
  static void ExportMonitors(TReportLines& aLines);
  static void ExportApplication(TReportLines& aLines);
  static void ExportActiveForm(TReportLines& aLines);
  static void ExportInfo(TReportLines& aLines);
  static void ExportTrail(TReportLines& aLines);

  // The complete text of a report (CR LF line ends), as WriteReport writes it.
  static std::string BuildReport(TReportSource aSource, const std::string& aMessage, const std::string& aCallStack);
  // Writes one report; returns the file written, or empty.
  static std::string WriteReport(TReportSource aSource, const std::string& aMessage);

  static void SetHooks(TExceptionHandlerHooks aHooks);
  static TExceptionHandlerHooks GetHooks();
  static void SetEnvironment(const TReportEnvironment& aEnvironment);
  static TReportEnvironment SystemEnvironment();
  static TReportEnvironment Environment();

  // The class name of an exception as reports print it.
  static std::string ExceptionClassName(const std::exception& aException);
  // The calling thread's call stack as text.
  static std::string CallStack();

  // Test support: forgets the context and the error count, and sets the
  // start time (0: now).
  static void ResetForTesting(TDateTime aStartTime = 0);
  static int ErrorCount();
};

// Unit initializer procedure (priority 0): installs the handlers at start-up.
void ExceptionHandlerInitializer(TInitializerEvent aEvent);

}  // namespace vc
