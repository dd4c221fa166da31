/*
 * Collects context while the program runs and turns a failure into a text report in the error
 * folder. Ordinary failures, and std::terminate through the last-chance handler, go to
 * WriteReport, which lets BuildReport assemble the sections and then publishes the file. Fatal
 * signals take a separate path that relies on texts and a folder descriptor prepared beforehand.
 * Both paths raise one atomic error count against the same limit, while the other records sit
 * behind one recursive mutex. ReInit installs the handlers; SetEnvironment and ResetForTesting
 * later refresh what the signal path has prepared.
 */
#include "runtime/utils_exceptionhandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <typeinfo>

#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/threading_threadex.h"
#include "runtime/threading_threadlist.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "runtime/utils_initializer.h"
#include "platform/user_folders.h"

namespace vc {
namespace {

constexpr const char* kCRLF = "\r\n";
constexpr double kMsPerDay = 86400000.0;

// fLock is recursive because WriteReport holds it while the report is built, and the section
// methods it reaches lock it again. fErrorCount is atomic so that the signal handler can count a
// failure without taking the lock.
struct THandlerState {
  std::recursive_mutex fLock;
  TDateTime fStartTime = 0;
  std::atomic<int> fErrorCount{0};
  std::vector<std::unique_ptr<TInfoObject>> fInfo;
  std::vector<TTrailItem> fTrail;
  std::vector<std::unique_ptr<TTrackItem>> fTracks;
  std::vector<std::unique_ptr<TDBLockItem>> fLocks;
  TExceptionHandlerHooks fHooks;
  std::optional<TReportEnvironment> fEnvironment;
  std::terminate_handler fPreviousTerminate = nullptr;
  bool fInstalled = false;
};

// The state lives for the whole process, so late failures during program
// exit still find it.
THandlerState& State() {
  // The first call creates the state and so fixes the start time that up time and build age are
  // measured from. ReInit makes that call before it installs the signal handlers, so a handler
  // finds the state ready and does not allocate it.
  static THandlerState* state = [] {
    auto* s = new THandlerState;
    s->fStartTime = TClock::Now();
    return s;
  }();
  return *state;
}

std::string FormatTime(const char* aFormat, TDateTime aValue) { return TClock::Format(aFormat, aValue); }

// --- Fatal signals ------------------------------------------------------------
//
// The signal handler does only async-signal-safe work: everything it needs
// (the error folder's descriptor, the file-name base, the texts of the
// report's head) is prepared when the handlers are installed.

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

// Filled in normal context by PrepareSignalContext and InstallSignalHandlers, then read by the
// handler without a lock. fPrevious runs parallel to kFatalSignals, so one index serves both. A
// negative fFolderFd or a true fTooOld turns signal reports off.
struct TSignalContext {
  struct sigaction fPrevious[kSignalCount];
  bool fInstalled = false;
  int fFolderFd = -1;
  char fBaseName[256] = "Report";
  char fHead[4096] = "";  // "Build date" and "Started at" lines, prepared
  long fUtcOffset = 0;    // seconds east of UTC at installation
  bool fTooOld = false;
  std::atomic<int> fInside{0};
};
TSignalContext gSignal;

// Appending to a fixed buffer without allocation.
struct TSafeBuffer {
  char* fData;
  size_t fSize;
  size_t fLength = 0;
  // Text that does not fit is cut off without notice, and the last byte is kept for the
  // terminating zero: with fSize 4, "abcdef" leaves "abc". fSize must be at least 1.
  void Add(const char* s) {
    while (*s && fLength + 1 < fSize) fData[fLength++] = *s++;
    fData[fLength] = 0;
  }
  // Digits come out lowest first, are padded with zeros up to aWidth and are then reversed. 5 with
  // width 3 gives "005", and 255 in base 16 with width 4 gives "00FF".
  void AddNumber(uint64_t aValue, int aWidth = 0, int aBase = 10) {
    char digits[32];
    int n = 0;
    // The test comes after the first digit, so zero still prints as "0".
    do {
      const unsigned d = static_cast<unsigned>(aValue % static_cast<unsigned>(aBase));
      digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
      aValue /= static_cast<unsigned>(aBase);
    } while (aValue && n < 31);
    while (n < aWidth && n < 31) digits[n++] = '0';
    char out[32];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
    Add(out);
  }
};

// Civil date of a day count since 1970-01-01 (arithmetic only).
void SafeCivil(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  // Shifts the count to start at 0000-03-01, so that a leap day ends its year. Day 0 becomes
  // 719468, which gives era 4, doe 135080, yoe 369, doy 306 and mp 10, and from these day 1, month
  // 1, year 369 + 1600 + 1 = 1970.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

// The local time now as "yyyymmdd hhnnss zzz" (aFileForm) or
// "yyyy-mm-dd hh:nn:ss.zzz".
void SafeNow(TSafeBuffer& aOut, bool aFileForm) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // The prepared offset stands in for localtime_r, which may take locks and is not allowed in a
  // signal handler. The printed hour therefore follows the offset of the last preparation.
  const int64_t ms = (static_cast<int64_t>(ts.tv_sec) + gSignal.fUtcOffset) * 1000 + ts.tv_nsec / 1000000;
  const int64_t days = ms / 86400000, msOfDay = ms % 86400000;
  int64_t y = 0, m = 0, d = 0;
  SafeCivil(days, y, m, d);
  aOut.AddNumber(static_cast<uint64_t>(y), 4);
  if (!aFileForm) aOut.Add("-");
  aOut.AddNumber(static_cast<uint64_t>(m), 2);
  if (!aFileForm) aOut.Add("-");
  aOut.AddNumber(static_cast<uint64_t>(d), 2);
  aOut.Add(" ");
  aOut.AddNumber(static_cast<uint64_t>(msOfDay / 3600000), 2);
  if (!aFileForm) aOut.Add(":");
  aOut.AddNumber(static_cast<uint64_t>(msOfDay / 60000 % 60), 2);
  if (!aFileForm) aOut.Add(":");
  aOut.AddNumber(static_cast<uint64_t>(msOfDay / 1000 % 60), 2);
  aOut.Add(aFileForm ? " " : ".");
  aOut.AddNumber(static_cast<uint64_t>(msOfDay % 1000), 3);
}

void SafeWrite(int aFd, const char* aText) {
  size_t length = strlen(aText);
  while (length > 0) {
    // write may accept only part of the text or be interrupted, so the loop continues from where
    // it stopped. Any other failure ends it quietly, because a signal handler has nobody to tell.
    const ssize_t n = write(aFd, aText, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    aText += n;
    length -= static_cast<size_t>(n);
  }
}

const char* SignalName(int aSignal) {
  switch (aSignal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// Reports are written under a hidden name and linked to their own name only
// when complete, so the uploader, a test or a user never reads half a report.
// link() fails when the name is taken (a link planted there included), so a
// report never replaces or writes through another file.
void WriteSignalReport(int aSignal, siginfo_t* aInfo) {
  if (gSignal.fTooOld || gSignal.fFolderFd < 0) return;
  // fetch_add returns the count before this failure, so adding 1 gives its own number. Failure
  // number kMaxReports is still written and the next one is not. Reports from WriteReport use up
  // the same allowance.
  if (State().fErrorCount.fetch_add(1) + 1 > TExceptionHandler::kMaxReports) return;
  char partName[64];
  {
    TSafeBuffer p{partName, sizeof(partName)};
    p.Add(".report-");
    p.AddNumber(static_cast<uint64_t>(getpid()));
    p.Add(".signal.part");
  }
  // A part file left by an earlier process with the same id would make the O_EXCL open below fail,
  // so it is removed first.
  unlinkat(gSignal.fFolderFd, partName, 0);
  const int fd = openat(gSignal.fFolderFd, partName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char text[2048];
  TSafeBuffer t{text, sizeof(text)};
  t.Add("\xEF\xBB\xBF" "Runtime:\r\nCrashed at   : ");
  SafeNow(t, false);
  t.Add("\r\n");
  t.Add(gSignal.fHead);
  t.Add("\r\nException:\r\nAddress      : ");
  // For SIGSEGV and SIGBUS this is the memory address that could not be accessed, for SIGFPE and
  // SIGILL the address of the instruction. It is printed as 16 hexadecimal digits.
  t.AddNumber(reinterpret_cast<uintptr_t>(aInfo ? aInfo->si_addr : nullptr), 16, 16);
  t.Add("\r\nSource       : 3\r\n\r\nMessage:\r\nFatal signal ");
  t.AddNumber(static_cast<uint64_t>(aSignal));
  t.Add(" (");
  t.Add(SignalName(aSignal));
  t.Add(")\r\n\r\nAdditional Call Stack Information:\r\n");
  SafeWrite(fd, text);
  void* frames[64];
  const int count = backtrace(frames, 64);
  // Writes the lines straight to the descriptor. backtrace_symbols, which CallStack uses,
  // allocates its result with malloc and could hang here if the crash happened inside the
  // allocator.
  backtrace_symbols_fd(frames, count, fd);
  close(fd);
  for (int attempt = 0; attempt < 2000; ++attempt) {
    char name[400];
    TSafeBuffer n{name, sizeof(name)};
    n.Add(gSignal.fBaseName);
    n.Add(" ");
    SafeNow(n, true);
    n.Add(".error");
    // The name holds the time to the millisecond. If it is taken, the next round builds a new one
    // from a later time; success and every error other than EEXIST end the loop.
    if (linkat(gSignal.fFolderFd, partName, gSignal.fFolderFd, name, 0) == 0 || errno != EEXIST) break;
  }
  // Runs whether or not the link was made. After a success the file lives on under its report
  // name; after a failure nothing is left behind.
  unlinkat(gSignal.fFolderFd, partName, 0);
}

void FatalSignalHandler(int aSignal, siginfo_t* aInfo, void* aContext) {
  int index = 0;
  while (index < kSignalCount && kFatalSignals[index] != aSignal) ++index;
  // Only the first entry writes a report. A second fault, such as one raised while the report is
  // being written, goes directly to the hand-over below instead of starting again.
  if (gSignal.fInside.fetch_add(1) == 0) WriteSignalReport(aSignal, aInfo);
  // Hand the signal on: to the handler installed before ours (a sanitizer's,
  // for example), else to the system's default action.
  if (index < kSignalCount) {
    const struct sigaction& previous = gSignal.fPrevious[index];
    // The earlier action is restored before its handler is called. If that handler returns and the
    // faulting instruction runs again, the signal goes to it and no longer comes here.
    sigaction(aSignal, &previous, nullptr);
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
      previous.sa_sigaction(aSignal, aInfo, aContext);
      return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(aSignal);
      return;
    }
  }
  // Also reached when the earlier action was to ignore the signal, so the process does not carry
  // on after a fatal fault. The signal is blocked while its handler runs, so raise takes effect
  // once this function returns.
  signal(aSignal, SIG_DFL);
  raise(aSignal);
}

// What the signal handler needs of the environment, without the costly
// parts of it.
TReportEnvironment SignalEnvironment() {
  {
    std::lock_guard<std::recursive_mutex> guard(State().fLock);
    // An environment given through SetEnvironment replaces detection completely, here as in
    // Environment.
    if (State().fEnvironment) return *State().fEnvironment;
  }
  TReportEnvironment env;
  try {
    // The values are fetched in order, and an exception keeps those already stored. If ErrorFolder
    // is the call that fails, the folder stays empty and PrepareSignalContext leaves signal
    // reports without a descriptor.
    env.BuildDate = TClock::FromUnixLocal(static_cast<double>(DateTimeToUnixSeconds(TSystemUtils::LinkerTimestamp())));
    env.ReportBaseName = TSystemUtils::GetValidFileName(TSystemUtils::AppName());
    env.ErrorFolder = TSystemUtils::ErrorFolder();
  } catch (...) {
  }
  return env;
}

// Does in advance whatever the handler may not do itself: allocate, format dates, look up the time
// zone and open the folder. It copies its input, so it has to run again whenever the environment
// or the start time changes.
void PrepareSignalContext() {
  const TReportEnvironment env = SignalEnvironment();
  const TDateTime start = State().fStartTime;
  // Date-time values count days, so a program started more than 100 days after its build date
  // writes no reports. A build date of 45000 and a start at 45100.5 is too old; a start at exactly
  // 45100 is not.
  gSignal.fTooOld = start - env.BuildDate > 100.0;
  // Preparation can run many times, and without this each run would leave one more descriptor
  // open.
  if (gSignal.fFolderFd >= 0) close(gSignal.fFolderFd);
  // The handler names its files relative to this descriptor, so a later change of the working
  // directory does not matter. A failed open also gives -1, which means no signal reports.
  gSignal.fFolderFd = env.ErrorFolder.empty()
                          ? -1
                          : open(env.ErrorFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  const std::string base = env.ReportBaseName.empty() ? "Report" : env.ReportBaseName;
  std::snprintf(gSignal.fBaseName, sizeof(gSignal.fBaseName), "%s", base.c_str());
  const std::string head = "Build date   : " + FormatTime("yyyy-mm-dd hh:nn:ss", env.BuildDate) + kCRLF +
                           "Started at   : " + FormatTime("yyyy-mm-dd hh:nn:ss", start) + kCRLF;
  std::snprintf(gSignal.fHead, sizeof(gSignal.fHead), "%s", head.c_str());
  const time_t now = time(nullptr);
  tm local{};
  gSignal.fUtcOffset = localtime_r(&now, &local) ? local.tm_gmtoff : 0;
  // backtrace loads its unwinder on first use, which must not happen inside
  // the signal handler.
  void* frames[4];
  backtrace(frames, 4);
}

void InstallSignalHandlers() {
  PrepareSignalContext();
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction action {};
    action.sa_sigaction = &FatalSignalHandler;
    // SA_SIGINFO selects the three-argument handler, which receives the fault address. SA_ONSTACK
    // runs it on the thread's alternate stack if the thread has set one up, as is needed after a
    // stack overflow; without one the flag has no effect.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    if (sigaction(kFatalSignals[i], &action, &previous) != 0) continue;
    // Installing again keeps the handler found the first time.
    if (!(previous.sa_flags & SA_SIGINFO) || previous.sa_sigaction != &FatalSignalHandler)
      gSignal.fPrevious[i] = previous;
  }
  // From here on SetEnvironment and ResetForTesting repeat the preparation.
  gSignal.fInstalled = true;
}

// --- Unhandled exceptions -------------------------------------------------------

std::string MessageOfCurrentException() {
  // Rethrowing is the way to learn the type behind an exception_ptr. The result is empty when
  // std::terminate was called with no exception in flight, and the caller then puts in a fixed
  // text.
  std::exception_ptr current = std::current_exception();
  if (!current) return std::string();
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return TExceptionHandler::ExceptionClassName(e) + ": " + e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

[[noreturn]] void LastChanceExceptionHandler() {
  // A failure in here must not come back here.
  std::set_terminate(State().fPreviousTerminate ? State().fPreviousTerminate : std::abort);
  try {
    const std::string message = MessageOfCurrentException();
    TExceptionHandler::WriteReport(TReportSource::rsLastChance, message.empty() ? "Error without message." : message);
  } catch (const std::exception& e) {
    TExceptionHandler::WriteReport(TReportSource::rsLastChanceFailed, std::string("Severe error: ") + e.what());
  } catch (...) {
  }
  // _Exit ends the process with status 1 without running static destructors or atexit functions,
  // which could fail again after an unhandled exception.
  std::_Exit(1);
}

// --- Languages ------------------------------------------------------------------

struct TLanguageEntry {
  const char* fCode;
  int fId;
  const char* fName;
};

// Language ids of the common locales, with their English names.
constexpr TLanguageEntry kLanguages[] = {
    {"en_US", 1033, "English (United States)"}, {"en_GB", 2057, "English (United Kingdom)"},
    {"de_DE", 1031, "German (Germany)"},        {"de_AT", 3079, "German (Austria)"},
    {"de_CH", 2055, "German (Switzerland)"},    {"fr_FR", 1036, "French (France)"},
    {"fr_CA", 3084, "French (Canada)"},         {"es_ES", 3082, "Spanish (Spain)"},
    {"it_IT", 1040, "Italian (Italy)"},         {"nl_NL", 1043, "Dutch (Netherlands)"},
    {"pt_BR", 1046, "Portuguese (Brazil)"},     {"pt_PT", 2070, "Portuguese (Portugal)"},
    {"sv_SE", 1053, "Swedish (Sweden)"},        {"da_DK", 1030, "Danish (Denmark)"},
    {"fi_FI", 1035, "Finnish (Finland)"},       {"nb_NO", 1044, "Norwegian Bokmal (Norway)"},
    {"pl_PL", 1045, "Polish (Poland)"},         {"cs_CZ", 1029, "Czech (Czech Republic)"},
    {"ru_RU", 1049, "Russian (Russia)"},        {"tr_TR", 1055, "Turkish (Turkey)"},
    {"ja_JP", 1041, "Japanese (Japan)"},        {"zh_CN", 2052, "Chinese (Simplified, PRC)"},
    {"zh_TW", 1028, "Chinese (Traditional, Taiwan)"}, {"ko_KR", 1042, "Korean (Korea)"},
};

// The language of a locale name ("de_DE.UTF-8"); "C" and "POSIX" count as
// United States English.
void LanguageOfLocale(const std::string& aLocale, int& aId, std::string& aName) {
  // Cuts off the encoding and the modifier, so "de_DE.UTF-8" and "de_DE@euro" both become "de_DE"
  // and find 1031. A name with neither is kept whole, because substr accepts npos as a length.
  std::string code = aLocale.substr(0, aLocale.find_first_of(".@"));
  if (code.empty() || code == "C" || code == "POSIX") code = "en_US";
  for (const TLanguageEntry& e : kLanguages)
    if (code == e.fCode) {
      aId = e.fId;
      aName = e.fName;
      return;
    }
  // The match is exact: a bare "de" is not in the table and yields id 0 with "de" as its name.
  aId = 0;
  aName = code;
}

std::string LocaleVariable(std::initializer_list<const char*> aNames) {
  // The order of aNames is the order of precedence. A variable that is set but empty is passed
  // over, just like one that is missing.
  for (const char* name : aNames)
    if (const char* value = std::getenv(name); value && *value) return value;
  return std::string();
}

std::string ReadOSRelease() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      // 12 is the length of "PRETTY_NAME=". One pair of enclosing double quotes is removed if both
      // are present. If the file cannot be opened the loop never runs and the result is "Linux".
      std::string v = line.substr(12);
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      return v;
    }
  return "Linux";
}

// The kernel gives the id of the tracing process in TracerPid, and 0 when there is none. atoi
// starts after the 10 characters of the label and skips the tab that follows. A file that cannot
// be read counts as no debugger.
bool DebuggerAttached() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  return false;
}

std::vector<std::string> CommandLineParams() {
  // The kernel ends each argument with a zero byte, so arguments containing spaces or line breaks
  // stay whole and empty ones are kept. The first entry is the program name and is dropped below.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> args;
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  if (!args.empty()) args.erase(args.begin());
  return args;
}

// Every line gets a line end, the last one included. An item that already contains line breaks,
// such as a message or a call stack, is copied as it stands.
void Join(const TReportLines& aLines, std::string& aOut) {
  for (const std::string& line : aLines) {
    aOut += line;
    aOut += kCRLF;
  }
}

}  // namespace

// --- Records ------------------------------------------------------------------

TInfoObject::TInfoObject(std::string aName, std::string aValue)
    : fName(std::move(aName)), fValue(std::move(aValue)), fCreated(TClock::Now()), fModified(fCreated) {}

void TInfoObject::SetValue(const std::string& aValue) {
  fValue = aValue;
  fModified = TClock::Now();
  ++fCounter;
}

TDBLockItem::TDBLockItem(std::string aName, bool aFullAccess)
    : fName(std::move(aName)), fThreadId(CurrentThreadId()), fCreated(TClock::Now()), fFullAccess(aFullAccess) {}

// The released lock stays listed for at least one second, so a report written shortly after the
// release still shows it. 1000.0 / kMsPerDay expresses that second as a fraction of a day.
void TDBLockItem::MarkForDeletion() {
  fDeleted = TClock::Now();
  fMarkedForDeletion = true;
  fDeleteAfter = fDeleted + 1000.0 / kMsPerDay;
}

bool TDBLockItem::CanBeDeleted() const { return fMarkedForDeletion && TClock::Now() > fDeleteAfter; }
std::string TDBLockItem::CreatedToString() const { return FormatTime("yyyy-mm-dd hh:nn:ss:zzz", fCreated); }
std::string TDBLockItem::DeletedToString() const { return FormatTime("yyyy-mm-dd hh:nn:ss:zzz", fDeleted); }

TTrackItem::TTrackItem(std::string aName)
    : fName(std::move(aName)), fThreadId(CurrentThreadId()), fCreated(TClock::Now()), fTouched(fCreated) {}

void TTrackItem::MarkForDeletion() {
  fTouched = TClock::Now();
  fMarkedForDeletion = true;
  // The delay is 50 ms for an item inside a lock and 200 ms for one outside, converted to days.
  fDeleteAfter = fTouched + (fIsInLock ? 50.0 : 200.0) / kMsPerDay;
}

void TTrackItem::MarkFailed() {
  fTouched = TClock::Now();
  fMarkedForFailed = true;
}

bool TTrackItem::CanBeDeleted() const { return fMarkedForDeletion && TClock::Now() > fDeleteAfter; }
std::string TTrackItem::CreatedToString() const { return FormatTime("yyyy-mm-dd hh:nn:ss:zzz", fCreated); }
std::string TTrackItem::TouchedToString() const { return FormatTime("yyyy-mm-dd hh:nn:ss:zzz", fTouched); }

// --- Context --------------------------------------------------------------------

void TExceptionHandler::StoreInfo(const std::string& aName, const std::string& aValue) {
  // Updates the first entry with this name, which keeps its place and its creation time. Only an
  // unknown name adds an entry.
  THandlerState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  for (auto& info : s.fInfo)
    if (info->Name() == aName) {
      info->SetValue(aValue);
      return;
    }
  s.fInfo.push_back(std::make_unique<TInfoObject>(aName, aValue));
}

// Appends without looking for the name, so one name can occur several times. A later StoreInfo
// with that name changes the oldest of them.
void TExceptionHandler::StoreInfoAlways(const std::string& aName, const std::string& aValue) {
  THandlerState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  s.fInfo.push_back(std::make_unique<TInfoObject>(aName, aValue));
}

void TExceptionHandler::StoreTrail(const std::string& aCategory, const std::string& aLabel,
                                   const std::string& aContext) {
  // The time is taken before waiting for the lock, so it tells when the step happened. Entries are
  // ordered by who got the lock first, and their times can therefore be slightly out of order.
  TTrailItem item{aCategory, aLabel, aContext, TClock::Now(), CurrentThreadId()};
  THandlerState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  while (static_cast<int>(s.fTrail.size()) >= kTrailCapacity) s.fTrail.erase(s.fTrail.begin());
  // The loop above has dropped entries from the front until there is room, so the trail keeps the
  // newest kTrailCapacity entries in order.
  s.fTrail.push_back(std::move(item));
}

void TExceptionHandler::BeginDBLock(const std::string& aName, bool aWrite) {
  THandlerState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  // The item records the calling thread as its owner, and EndDBLock must be called from that same
  // thread to release it. aWrite decides between "W" and "R" in the report.
  s.fLocks.push_back(std::make_unique<TDBLockItem>(aName, aWrite));
}

bool TExceptionHandler::EndDBLock(const std::string& aName) {
  const uint32_t self = CurrentThreadId();
  THandlerState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  bool found = false;
  // Runs from newest to oldest, so nested locks of one name are released innermost first: with
  // "Orders", "Items", "Orders" open, EndDBLock("Orders") marks the third. Going backwards also
  // lets an entry be erased without skipping its neighbour.
  for (size_t i = s.fLocks.size(); i-- > 0;) {
    TDBLockItem& item = *s.fLocks[i];
    if (!found && item.fThreadId == self && !item.fMarkedForDeletion) {
      if (item.fName == aName) {
        item.MarkForDeletion();
        found = true;
      }
      // An active lock of this thread is never a candidate for removal, and neither is the one
      // marked just now, whose delay has only begun.
      continue;
    }
    // Clears out released locks of any thread once their delay is over. Active ones reaching this
    // point stay, because CanBeDeleted requires the mark.
    if (item.CanBeDeleted()) s.fLocks.erase(s.fLocks.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return found;
}

int TExceptionHandler::RegisterError() { return State().fErrorCount.fetch_add(1) + 1; }

int TExceptionHandler::ErrorCount() { return State().fErrorCount.load(); }

// --- Sections -------------------------------------------------------------------

void TExceptionHandler::ExportRuntime(TReportLines& aLines) {
  const TReportEnvironment env = Environment();
  const TDateTime now = TClock::Now();
  const TDateTime start = State().fStartTime;
  aLines.push_back("Runtime:");
  aLines.push_back("Crashed at   : " + FormatTime("yyyy-mm-dd hh:nn:ss.zzz", now));
  aLines.push_back("Build date   : " + FormatTime("yyyy-mm-dd hh:nn:ss", env.BuildDate));
  aLines.push_back("Started at   : " + FormatTime("yyyy-mm-dd hh:nn:ss", start));
  // Differences of day fractions are inexact: five seconds may come out as 4.9999999, which floor
  // would turn into 4. The added 1e-6 lifts such values over the border without changing real
  // fractions noticeably.
  aLines.push_back("Up time      : " + std::to_string(std::llround(std::floor((now - start) * 86400.0 + 1e-6))) +
                   " seconds");
  aLines.push_back("Error count  : " + std::to_string(ErrorCount()));
  if (env.DebuggerAttached) aLines.push_back("Debugger     : True");
  aLines.push_back("");
}

void TExceptionHandler::ExportSystem(TReportLines& aLines) {
  // Lines are gathered separately and appended after the try block, so an exception keeps those
  // already made and the closing blank line still follows.
  TReportLines section;
  try {
    const TReportEnvironment env = Environment();
    section.push_back("System:");
    section.push_back("OS           : " + env.OS);
    section.push_back("Architecture : " + env.Architecture);
    if (env.SystemLanguageId == env.UserLanguageId && env.SystemLanguageName == env.UserLanguageName) {
      section.push_back("Language     : " + std::to_string(env.SystemLanguageId) + " - " + env.SystemLanguageName);
    } else {
      section.push_back("Language Sys : " + std::to_string(env.SystemLanguageId) + " - " + env.SystemLanguageName);
      section.push_back("Language User: " + std::to_string(env.UserLanguageId) + " - " + env.UserLanguageName);
    }
    if (env.DiskKnown) {
      section.push_back("Total Disk C : " + BytesToSizeText(env.DiskTotal));
      section.push_back("Free Disk C  : " + BytesToSizeText(env.DiskFree));
    }
  } catch (...) {
    // The section ends here; the rest of the report is still written.
  }
  aLines.insert(aLines.end(), section.begin(), section.end());
  aLines.push_back("");
}

void TExceptionHandler::ExportMonitors(TReportLines& aLines) {
  TReportLines section;
  try {
    std::function<TReportLines()> monitors;
    {
      std::lock_guard<std::recursive_mutex> guard(State().fLock);
      // The hook is copied under the lock and called from the copy, so SetHooks cannot destroy it
      // during the call. Below WriteReport this thread still holds the lock, so a hook must not
      // wait for another thread that needs it.
      monitors = State().fHooks.Monitors;
    }
    section = monitors ? monitors() : TReportLines{"Monitors     : 0"};
  } catch (...) {
  }
  aLines.insert(aLines.end(), section.begin(), section.end());
  aLines.push_back("");
}

void TExceptionHandler::ExportApplication(TReportLines& aLines) {
  const TReportEnvironment env = Environment();
  std::function<std::string()> stateHook;
  {
    std::lock_guard<std::recursive_mutex> guard(State().fLock);
    stateHook = State().fHooks.ApplicationState;
  }
  std::string state = stateHook ? stateHook() : std::string();
  aLines.push_back("Application:");
  aLines.push_back("Name         : " + (env.AppName.empty() ? std::string("-") : env.AppName) + " (64-bit)");
  aLines.push_back("Version      : " + (env.AppVersion.empty() ? std::string("-") : env.AppVersion));
  aLines.push_back("Path         : " + env.AppPath);
  aLines.push_back("Module Path  : " + env.ModulePath);
  aLines.push_back("Hash         : " + env.ModuleHash);
  aLines.push_back("State        : " + (state.empty() ? std::string("-") : state));
  // Params does not include the program name. The count covers all parameters, but only the text
  // of the first is printed.
  if (!env.Params.empty()) {
    aLines.push_back("ParamCount   : " + std::to_string(env.Params.size()));
    aLines.push_back("Param 1      : " + env.Params.front());
  }
  aLines.push_back("");
}

void TExceptionHandler::ExportActiveForm(TReportLines& aLines) {
  // The heading is in place before the hook is tried, so it appears even if there is no hook or
  // the hook throws.
  TReportLines section{"Active form:"};
  try {
    std::function<TReportLines()> activeForm;
    {
      std::lock_guard<std::recursive_mutex> guard(State().fLock);
      activeForm = State().fHooks.ActiveForm;
    }
    if (activeForm) {
      const TReportLines lines = activeForm();
      section.insert(section.end(), lines.begin(), lines.end());
    }
  } catch (...) {
  }
  aLines.insert(aLines.end(), section.begin(), section.end());
  aLines.push_back("");
}

void TExceptionHandler::ExportInfo(TReportLines& aLines) {
  THandlerState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  aLines.push_back("Info:");
  for (const auto& info : s.fInfo) {
    const std::string created = FormatTime("yyyy-mm-dd hh:nn:ss", info->Created());
    // SetValue raises the counter. From 2 on, the line also carries the counter and the time of
    // the last change, in the form "name: value (created - [3] - modified)".
    if (info->Counter() < 2)
      aLines.push_back(info->Name() + ": " + info->Value() + " (" + created + ")");
    else
      aLines.push_back(info->Name() + ": " + info->Value() + " (" + created + " - [" +
                       std::to_string(info->Counter()) + "] - " +
                       FormatTime("yyyy-mm-dd hh:nn:ss", info->Modified()) + ")");
  }
  aLines.push_back("");
}

void TExceptionHandler::ExportTrail(TReportLines& aLines) {
  THandlerState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  if (s.fTrail.empty()) {
    aLines.push_back("Trail: (empty)");
    return;
  }
  aLines.push_back("Trail (most recent last, capacity " + std::to_string(kTrailCapacity) + ", " +
                   std::to_string(s.fTrail.size()) + " entries):");
  for (const TTrailItem& item : s.fTrail) {
    std::string line = "  " + FormatTime("hh:nn:ss.zzz", item.fTimestamp) + "  [tid=" +
                       std::to_string(item.fThreadId) + "]  " + item.fCategory + "  " + item.fLabel;
    // The context is optional; an empty one leaves no empty parentheses behind.
    if (!item.fContext.empty()) line += "  (" + item.fContext + ")";
    aLines.push_back(line);
  }
}

std::string TExceptionHandler::BuildReport(TReportSource aSource, const std::string& aMessage,
                                           const std::string& aCallStack) {
  TReportLines lines;
  ExportRuntime(lines);
  ExportSystem(lines);
  ExportMonitors(lines);
  ExportApplication(lines);
  ExportActiveForm(lines);
  lines.push_back("Exception:");
  // No fault address is known on this path, so the field is filled with zeros to the width that
  // the signal report uses.
  lines.push_back("Address      : " + std::string(16, '0'));
  lines.push_back("Source       : " + std::to_string(static_cast<int>(aSource)));
  TThreadObject self;
  // The line is left out when the thread list does not know the calling thread.
  if (TThreadList::GetCurrentThreadObject(self))
    lines.push_back("Thread       : " + self.ThreadName + " " + Format("%.8x", {self.ThreadId}));
  lines.push_back("");
  lines.push_back("Message:");
  lines.push_back(aMessage);
  lines.push_back("");
  // The stack text starts with a header of 22 characters and a line end. With "*Failed*" behind it
  // that makes 32, so a failed stack walk stays under 64 and the section is left out.
  if (aCallStack.size() > 64) {
    lines.push_back("Additional Call Stack Information:");
    lines.push_back(aCallStack);
  }
  lines.push_back("");
  lines.push_back("Threads:");
  TThreadList::Output(lines);
  lines.push_back("");
  ExportInfo(lines);
  ExportTrail(lines);
  THandlerState& s = State();
  {
    std::lock_guard<std::recursive_mutex> guard(s.fLock);
    if (!s.fLocks.empty()) {
      lines.push_back("");
      lines.push_back("DBLock Items:");
      // Locks are listed newest first, whereas the track items below are listed oldest first.
      for (auto it = s.fLocks.rbegin(); it != s.fLocks.rend(); ++it) {
        const TDBLockItem& item = **it;
        lines.push_back(Format("%.8x", {item.fThreadId}) + " : " + item.fName + " (" + item.CreatedToString() + ")" +
                        (item.fFullAccess ? " W - " : " R - ") +
                        (item.fMarkedForDeletion ? " [Marked For Deletion] since " + item.DeletedToString()
                                                 : std::string(" [Active]")));
      }
    }
    if (!s.fTracks.empty()) {
      lines.push_back("");
      lines.push_back("Track Items:");
      for (const auto& track : s.fTracks) {
        std::string line =
            Format("%.8x", {track->fThreadId}) + " : " + track->fName + " (" + track->CreatedToString() + ")";
        // An item can carry both marks, and the failure mark then decides the text. The time shown
        // is that of the latest mark, since either one sets fTouched.
        if (track->fMarkedForFailed)
          line += " [Marked For Failed!!!] since " + track->TouchedToString();
        else if (track->fMarkedForDeletion)
          line += " [Marked For Deletion] since " + track->TouchedToString();
        else
          line += " [Active]";
        line += track->fIsInLock ? " [InLock]" : " [OutsideLock]";
        lines.push_back(line);
      }
    }
  }
  std::string text;
  Join(lines, text);
  return text;
}

std::string TExceptionHandler::WriteReport(TReportSource aSource, const std::string& aMessage) {
  THandlerState& s = State();
  const TReportEnvironment env = Environment();
  // This check comes before the error is counted, so a program too long past its build date
  // neither writes reports nor raises the count through this method.
  if (s.fStartTime - env.BuildDate > 100.0) return std::string();
  // Held until the file is finished, so ordinary reports are written one after another and threads
  // that store info or trail entries wait meanwhile.
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  try {
    // Counting comes before building, so the "Error count" line includes this failure. Failures
    // above the limit are still counted but leave no file.
    if (RegisterError() > kMaxReports) return std::string();
    std::string stack;
    // A stack walk that throws costs only the stack: the message and all other sections are still
    // reported.
    try {
      stack = "GetCallStackMadExcept:" + std::string(kCRLF) + CallStack();
    } catch (...) {
      stack = "GetCallStackMadExcept:" + std::string(kCRLF) + "*Failed*";
    }
    // The three bytes in front are the UTF-8 byte order mark, which lets editors recognise the
    // encoding.
    const std::string text = "\xEF\xBB\xBF" + BuildReport(aSource, aMessage, stack);
    if (env.ErrorFolder.empty() || !platform::ForcePrivateFolder(env.ErrorFolder)) return std::string();
    const std::string base = env.ReportBaseName.empty() ? "Report" : env.ReportBaseName;
    // Written under a hidden name of its own (created exclusively, never
    // through a link), then linked to a new report name only when complete.
    std::string part;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      // The folder and the file name are joined directly, so ErrorFolder must end with a path
      // separator. The process id keeps programs that share the folder apart, and the attempt
      // number gets past part files left behind earlier.
      part = env.ErrorFolder + ".report-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
      fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) return std::string();
    }
    if (fd < 0) return std::string();
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
      const ssize_t n = write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      data += n;
      left -= static_cast<size_t>(n);
    }
    bool written = left == 0;
    // close can be the first call to report a delayed write error, so its result counts too. A
    // report that is not completely written is never linked to its final name.
    if (close(fd) != 0) written = false;
    std::string published;
    for (int attempt = 0; written && attempt < 10000; ++attempt) {
      const std::string path =
          env.ErrorFolder + base + " " + FormatTime("yyyymmdd hhnnss zzz", TClock::Now()) + ".error";
      if (link(part.c_str(), path.c_str()) == 0) {
        published = path;
        break;
      }
      if (errno != EEXIST) break;
    }
    // Removes the hidden name in every case. published is still empty unless a link succeeded,
    // which tells the caller that there is no report.
    unlink(part.c_str());
    return published;
  } catch (...) {
    // Writing a report never raises to its caller.
  }
  return std::string();
}

void TExceptionHandler::StoreException(const std::string& aMessage) {
  WriteReport(TReportSource::rsStoredException, aMessage);
}

void TExceptionHandler::StoreFrozenException(const std::string& aMessage) {
  WriteReport(TReportSource::rsFrozen, aMessage);
}

namespace {

// Message boxes need a user interface that shows them.
bool MessageBoxesAllowed() { return HasMessageDlgFunction(); }

bool ApplicationTerminating() {
  std::function<std::string()> stateHook;
  {
    std::lock_guard<std::recursive_mutex> guard(State().fLock);
    stateHook = State().fHooks.ApplicationState;
  }
  // Depends on the exact word from the application's state hook. Without a hook the program counts
  // as running.
  return stateHook && stateHook() == "Terminated";
}

std::mutex gMessageLock;
std::string gMessageText;  // the last stored text wins
std::atomic<int> gMessageBoxes{0};

}  // namespace

void TExceptionHandler::ShowError(const std::string& aMessage, uint32_t aThreadID) {
  // Tests the id passed in, not the calling thread: errors of other threads are dropped without a
  // message.
  if (aThreadID != MainThreadId()) return;
  std::function<void(const std::string&)> show;
  {
    std::lock_guard<std::recursive_mutex> guard(State().fLock);
    show = State().fHooks.ShowMessage;
  }
  if (show) show(aMessage);
}

void TExceptionHandler::ShowMessageLater(const std::string& aMessage) {
  if (!MessageBoxesAllowed()) return;
  {
    std::lock_guard<std::mutex> guard(gMessageLock);
    gMessageText = aMessage;
  }
  // A short-lived thread hands the box to the main thread and ends.
  std::thread([] {
    // An exception that leaves a thread function calls std::terminate, so everything is caught
    // here, including a failing Synchronize.
    try {
      TMainThreadSynchronizer::Synchronize([] {
        if (ApplicationTerminating()) return;
        // If another request runs while a box is still open, it finds the counter at 2, shows
        // nothing and only takes its own count back.
        if (++gMessageBoxes == 1) {
          try {
            std::string text;
            {
              // The text is copied and the lock released before the box opens, so other threads
              // can store a new text while the user reads this one.
              std::lock_guard<std::mutex> guard(gMessageLock);
              text = gMessageText;
            }
            MessageDlgTranslated(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
          } catch (...) {
          }
        }
        // Always reached after the increment, because the inner block catches everything. A missed
        // decrement would suppress all later boxes.
        --gMessageBoxes;
      });
    } catch (...) {
    }
  }).detach();
}

void TExceptionHandler::HandleException(const std::exception& aException) {
  if (ApplicationTerminating()) return;
  const std::string report =
      "Exception " + ExceptionClassName(aException) + kCRLF + std::string(aException.what());
  StoreException(report);
  // Failures in other threads are only written to a report. The user sees just the plain message,
  // without the class name.
  if (IsMainThread()) ShowMessageLater(aException.what());
}

void TExceptionHandler::HandleException(std::exception_ptr aException) {
  if (!aException) return;
  try {
    std::rethrow_exception(aException);
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    // Something thrown that is not a std::exception has no text to show, so it gets a fixed report
    // text and no message box.
    if (!ApplicationTerminating()) StoreException("Unknown exception");
  }
}

void TExceptionHandler::HandleApplicationException(const std::exception& aException) {
  const std::string message = "Exception " + ExceptionClassName(aException) + kCRLF + aException.what() +
                              " at address " + std::string(8, '0');
  WriteReport(TReportSource::rsApplication, message);
  std::function<void(const std::string&)> show;
  {
    std::lock_guard<std::recursive_mutex> guard(State().fLock);
    show = State().fHooks.ShowException;
  }
  // The hook runs directly on the calling thread after the report has been attempted, unlike
  // ShowMessageLater, which passes its box to the main thread.
  if (show) show(aException.what());
}

void TExceptionHandler::ReInit() {
  THandlerState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  std::terminate_handler previous = std::set_terminate(&LastChanceExceptionHandler);
  // On a repeated call set_terminate returns our own handler. Storing that as the previous one
  // would make LastChanceExceptionHandler install itself again, and a failure inside it would come
  // back to it.
  if (previous != &LastChanceExceptionHandler) s.fPreviousTerminate = previous;
  InstallSignalHandlers();
  s.fInstalled = true;
}

void TExceptionHandler::CheckCorrectExceptionHandlers() {
  // Looks at the terminate handler only; the signal handlers are not examined.
  if (std::get_terminate() != &LastChanceExceptionHandler)
    throw Exception("Application.OnException is not set correclty for our ExceptionHandler!");
}

void TExceptionHandler::SetHooks(TExceptionHandlerHooks aHooks) {
  std::lock_guard<std::recursive_mutex> guard(State().fLock);
  State().fHooks = std::move(aHooks);
}

TExceptionHandlerHooks TExceptionHandler::GetHooks() {
  std::lock_guard<std::recursive_mutex> guard(State().fLock);
  return State().fHooks;
}

void TExceptionHandler::SetEnvironment(const TReportEnvironment& aEnvironment) {
  {
    std::lock_guard<std::recursive_mutex> guard(State().fLock);
    State().fEnvironment = aEnvironment;
  }
  // The signal path works on copies, so a new folder, base name or build date reaches it only
  // through this call. Before the handlers are installed there is nothing to refresh.
  if (gSignal.fInstalled) PrepareSignalContext();
}

TReportEnvironment TExceptionHandler::Environment() {
  {
    std::lock_guard<std::recursive_mutex> guard(State().fLock);
    // Returned by value, so the caller's copy stays valid when another thread sets a new
    // environment. Without one, detection runs again on every call.
    if (State().fEnvironment) return *State().fEnvironment;
  }
  return SystemEnvironment();
}

TReportEnvironment TExceptionHandler::SystemEnvironment() {
  TReportEnvironment env;
  utsname u{};
  std::string machine;
  if (uname(&u) == 0) {
    env.OS = ReadOSRelease() + " (" + u.sysname + " " + u.release + ")";
    machine = u.machine;
  } else {
    env.OS = ReadOSRelease();
  }
  // "arm64" has to be compared before the "arm" prefix, which would also match it; "armv7l" is
  // left for the prefix. Any other name, and a failed uname, ends up as "IntelX86".
  if (machine == "x86_64")
    env.Architecture = "IntelX64";
  else if (machine == "aarch64" || machine == "arm64")
    env.Architecture = "ARM64";
  else if (machine.rfind("arm", 0) == 0)
    env.Architecture = "ARM32";
  else
    env.Architecture = "IntelX86";
  // LC_ALL overrides the others in both lookups. With LANG=en_US.UTF-8 and LC_MESSAGES=de_DE.UTF-8
  // the system language is 1033 and the user language 1031, and ExportSystem then prints two
  // lines.
  LanguageOfLocale(LocaleVariable({"LC_ALL", "LANG"}), env.SystemLanguageId, env.SystemLanguageName);
  LanguageOfLocale(LocaleVariable({"LC_ALL", "LC_MESSAGES", "LANG"}), env.UserLanguageId, env.UserLanguageName);
  if (const char* home = std::getenv("HOME")) {
    struct statvfs vfs {};
    if (statvfs(home, &vfs) == 0) {
      env.DiskKnown = true;
      // Block counts are in units of f_frsize and are widened first so that the product is
      // computed in 64 bits: 1000000 blocks of 4096 bytes give 4096000000. f_bavail leaves out the
      // blocks reserved for the superuser.
      env.DiskTotal = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
      env.DiskFree = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    }
  }
  env.DebuggerAttached = DebuggerAttached();
  env.Params = CommandLineParams();
  try {
    env.AppName = TSystemUtils::AppName();
    env.AppVersion = TSystemUtils::AppVersion();
    env.AppPath = TSystemUtils::AppFileName();
    env.ModulePath = TSystemUtils::ModuleFileName();
    // The hash is computed on the first successful call and reused afterwards. If the computation
    // throws, the static stays uninitialised and the next call tries again.
    static const std::string hash = TSystemUtils::ModuleHash();  // the program file does not change
    env.ModuleHash = hash;
    env.BuildDate = TClock::FromUnixLocal(static_cast<double>(DateTimeToUnixSeconds(TSystemUtils::LinkerTimestamp())));
    env.ReportBaseName = TSystemUtils::GetValidFileName(env.AppName);
    env.ErrorFolder = TSystemUtils::ErrorFolder();
  } catch (...) {
  }
  return env;
}

std::string TExceptionHandler::ExceptionClassName(const std::exception& aException) {
  if (const auto* own = dynamic_cast<const Exception*>(&aException)) return own->ClassName();
  int status = 0;
  // Turns a mangled name such as "St13runtime_error" into "std::runtime_error". The result is
  // allocated with malloc, hence std::free. If demangling fails, the raw name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(aException).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? name.get() : typeid(aException).name();
}

std::string TExceptionHandler::CallStack() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  // The pointer array and its strings form one malloc block, so a single free releases both. On
  // failure the pointer is null and the loop prints bare addresses.
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  std::string text;
  // Starts at 1 because frame 0 is this function itself.
  for (int i = 1; i < count; ++i) {
    if (!text.empty()) text += kCRLF;
    text += symbols ? symbols.get()[i] : Format("%p", {static_cast<const void*>(frames[i])});
  }
  return text;
}

void TExceptionHandler::ResetForTesting(TDateTime aStartTime) {
  THandlerState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.fLock);
  // Passing 0 means now. Hooks, a set environment and the installed handlers are left as they are;
  // only the start time, the count and the collected records are reset.
  s.fStartTime = aStartTime != 0 ? aStartTime : TClock::Now();
  s.fErrorCount = 0;
  s.fInfo.clear();
  s.fTrail.clear();
  s.fLocks.clear();
  s.fTracks.clear();
  if (gSignal.fInstalled) PrepareSignalContext();
}

void ExceptionHandlerInitializer(TInitializerEvent aEvent) {
  switch (aEvent) {
    case TInitializerEvent::ieRegister:
      TUnitInitializer::Register(&ExceptionHandlerInitializer, 0);
      break;
    case TInitializerEvent::ieInitialize:
      TExceptionHandler::ReInit();
      break;
    case TInitializerEvent::ieFinalize:
      // Finalizing removes nothing, so a failure later during program exit still reaches the
      // handlers.
      break;
  }
}

}  // namespace vc
