/*
 * Sends the error reports of one folder to the service host from a background thread and leaves a
 * result file beside those it is finished with. Execute takes the folder lock, lists the reports,
 * asks for the host's accept state when it meets one without a result, and then hands reports to
 * UploadReport and the verdict to WriteResultFile. Requests go through PostReport, which publishes
 * its client in fClient so that TerminatedSet can cancel it from another thread. The result files
 * are the memory between passes: a report without one is tried again.
 */
#include "app/qm_utils_exception_uploader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_system.h"
#include "runtime/qm_utils_process_lock.h"
#include "runtime/utils_format.h"

namespace vc {
namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";
constexpr const char* kUploadedOK = "Uploaded OK";
constexpr const char* kIgnoredEmpty = "Ignored - Empty";
constexpr const char* kIgnoredTooLarge = "Ignored - Too Large";
constexpr const char* kIgnoredDiscard = "Ignored - Server Discard";

std::string Lower(const std::string& aText) { return QString::fromStdString(aText).toLower().toStdString(); }

bool Contains(const std::string& aText, const char* aPart) { return aText.find(aPart) != std::string::npos; }

// "major.minor" of the kernel release ("6.1.0-18-amd64" gives "6.1").
std::string OSVersionText() {
  utsname u{};
  if (uname(&u) != 0) return "0.0";
  // A release that gives only one number still counts, with minor left at 0; with no leading
  // number the answer is "0.0".
  int major = 0, minor = 0;
  if (std::sscanf(u.release, "%d.%d", &major, &minor) < 1) return "0.0";
  return std::to_string(major) + "." + std::to_string(minor);
}

// The report's text without its byte-order mark, as UTF-8. Reads at most
// one byte past the limit: a longer report is too large whatever it holds.
// False when the file cannot be read (it is not a regular file, or is open
// in a way that refuses reading).
bool ReadReport(const std::string& aPath, std::string& aText, bool& aTooLarge) {
  aText.clear();
  aTooLarge = false;
  // O_NOFOLLOW refuses a symbolic link as the last path part, and O_NONBLOCK keeps the open from
  // hanging on a FIFO that has no writer; fstat below then turns away whatever is not a regular
  // file.
  const int fd = open(aPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  // Room for the largest report, the three bytes of the mark and one more: 524288 + 3 + 1 =
  // 524292. The extra byte is what shows that a report is over the limit, whether or not it starts
  // with the mark.
  const size_t limit = TExceptionUploaderInstance::kMaxReportSize + 3 + 1;
  std::string bytes(limit, '\0');
  size_t done = 0;
  while (done < limit) {
    const ssize_t n = read(fd, bytes.data() + done, limit - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(done);
  if (bytes.compare(0, 3, kBom) == 0) bytes.erase(0, 3);
  if (bytes.size() > TExceptionUploaderInstance::kMaxReportSize) {
    aTooLarge = true;
    return true;
  }
  // Bytes that are not UTF-8 become U+FFFD, as the text is sent.
  aText = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
  // Measured again because the replacement can lengthen the text: one bad byte becomes the three
  // bytes of U+FFFD, so 200000 of them grow to 600000 and pass the limit.
  aTooLarge = aText.size() > TExceptionUploaderInstance::kMaxReportSize;
  return true;
}

// Parsing runs without exceptions, so malformed text gives a discarded value that fails the object
// test. Only the boolean true counts as ok; 1 or "true" do not.
bool IsOkAnswer(const std::string& aBody, nlohmann::json* aParsed = nullptr) {
  nlohmann::json j = nlohmann::json::parse(aBody, nullptr, false);
  if (!j.is_object()) return false;
  const auto ok = j.find("ok");
  const bool isOk = ok != j.end() && ok->is_boolean() && ok->get<bool>();
  if (aParsed) *aParsed = std::move(j);
  return isOk;
}

// The options Start hands to the singleton's instance.
std::mutex gOptionsLock;
TExceptionUploaderOptions gOptions;

}  // namespace

// A JSON object must carry ok = true and a known data.status. Any other body, a bare JSON string
// included, is searched as plain lower-case text, so both accept and "Accept" in quotes give
// saiAccept. In that search the order of the tests decides when several words occur.
TServerAcceptInfo AcceptStateFromResponse(int aStatus, const std::string& aBody) {
  if (aStatus != 200) return TServerAcceptInfo::saiUnknown;
  nlohmann::json j = nlohmann::json::parse(aBody, nullptr, false);
  if (j.is_object()) {
    if (!IsOkAnswer(aBody)) return TServerAcceptInfo::saiUnknown;
    const auto data = j.find("data");
    if (data == j.end() || !data->is_object()) return TServerAcceptInfo::saiUnknown;
    std::string status;
    if (const auto s = data->find("status"); s != data->end() && s->is_string()) status = Lower(s->get<std::string>());
    if (status == "accept") return TServerAcceptInfo::saiAccept;
    if (status == "discard") return TServerAcceptInfo::saiDiscard;
    if (status == "not_this_session" || status == "notthissession") return TServerAcceptInfo::saiNotThisSession;
    return TServerAcceptInfo::saiUnknown;
  }
  const std::string text = Lower(QString::fromStdString(aBody).trimmed().toStdString());
  if (Contains(text, "accept")) return TServerAcceptInfo::saiAccept;
  if (Contains(text, "notthissession") || Contains(text, "not_this_session")) return TServerAcceptInfo::saiNotThisSession;
  if (Contains(text, "discard")) return TServerAcceptInfo::saiDiscard;
  return TServerAcceptInfo::saiUnknown;
}

// TExceptionUploaderInstance -------------------------------------------------

TExceptionUploaderInstance::TExceptionUploaderInstance() : TExceptionUploaderInstance(TExceptionUploader::Options()) {}

TExceptionUploaderInstance::TExceptionUploaderInstance(TExceptionUploaderOptions aOptions)
    : TThreadEx("TExceptionUploaderInstance", false, false), fOptions(std::move(aOptions)) {
  // Made before AfterConstruction because Execute begins by waiting on it.
  FWaitSignal = CreateObjectEvent(*this, "FWaitSignal");
  FAcceptState = TServerAcceptInfo::saiUnknown;
  AfterConstruction();
}

// The thread is ended here, while the members of this class still exist, since Execute uses the
// signal, the options and the client lock until it returns.
TExceptionUploaderInstance::~TExceptionUploaderInstance() {
  Terminate();
  WaitFor();
  DestroyThread();
}

// Wakes a waiting Execute and cancels a request under way, so that stopping need not sit out a
// long pause or a time-out. Holding fClientLock keeps the client alive during Cancel, because
// PostReport must take the same lock to withdraw the pointer before it destroys the client.
void TExceptionUploaderInstance::TerminatedSet() {
  FWaitSignal->SetEvent();
  std::lock_guard<std::mutex> guard(fClientLock);
  if (fClient) fClient->Cancel();
}

bool TExceptionUploaderInstance::Wait(uint32_t aMilliseconds) {
  if (IsTerminated()) return false;
  FWaitSignal->WaitFor(aMilliseconds);
  return !IsTerminated();
}

// The ordered JSON type keeps the members as inserted, and callers append theirs after these.
nlohmann::ordered_json TExceptionUploaderInstance::BuildBasePayload() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["actor_type"] = "";
  j["actor_id"] = "";
  j["os"] = TSystemUtils::GetOSPlatform();
  j["os_version"] = OSVersionText();
  j["os_architecture"] = TSystemUtils::GetOSArchitecture();
  j["product"] = TSystemUtils::AppName();
  j["app_ver"] = TSystemUtils::AppVersion();
  j["device_id"] = GetMachineGuidText();
  j["build_target"] = CompiledPlatformName();
  return j;
}

// Returns the HTTP status, or 0 with "No connection" when the client throws, so callers see a
// failed or cancelled request as an ordinary status other than 200.
int TExceptionUploaderInstance::PostReport(const nlohmann::ordered_json& aPayload, std::string& aText) {
  try {
    THttpJsonClient client(fOptions.ServiceUrl, fOptions.HttpTimeouts);
    {
      std::lock_guard<std::mutex> guard(fClientLock);
      // Covers a stop that came before the client was published: TerminatedSet would have found no
      // client to cancel. A stop that comes later finds fClient set.
      if (IsTerminated()) client.Cancel();
      fClient = &client;
    }
    // Declared after the client and therefore destroyed first, on a throw as well, so fClient
    // never points to a destroyed client.
    struct TRelease {
      TExceptionUploaderInstance& Owner;
      ~TRelease() {
        std::lock_guard<std::mutex> guard(Owner.fClientLock);
        Owner.fClient = nullptr;
      }
    } release{*this};
    return client.PostJson("/error.php", aPayload, aText);
  } catch (...) {
    aText = "No connection";
    return 0;
  }
}

TServerAcceptInfo TExceptionUploaderInstance::QueryAcceptState() {
  nlohmann::ordered_json payload = BuildBasePayload();
  payload["size"] = "0";
  payload["accept_check"] = true;
  std::string text;
  const int status = PostReport(payload, text);
  return AcceptStateFromResponse(status, text);
}

// Only a known answer is kept. A reply that leaves the state at saiUnknown, such as status 500,
// makes the next call ask the host again.
TServerAcceptInfo TExceptionUploaderInstance::GetAcceptState() {
  if (FAcceptState != TServerAcceptInfo::saiUnknown) return FAcceptState;
  try {
    FAcceptState = QueryAcceptState();
  } catch (...) {
    FAcceptState = TServerAcceptInfo::saiNoConnection;
  }
  return FAcceptState;
}

// True means that the report is finished with and aResult belongs in its result file, which
// includes the ignored cases; these send nothing. False leaves the report for a later pass.
bool TExceptionUploaderInstance::UploadReport(const std::string& aFile, std::string& aResult) {
  std::string text;
  bool tooLarge = false;
  if (!ReadReport(aFile, text, tooLarge)) throw EInOutError("The report " + aFile + " cannot be read.");
  if (tooLarge) {
    aResult = kIgnoredTooLarge;
    return true;
  }
  if (text.empty()) {
    aResult = kIgnoredEmpty;
    return true;
  }
  nlohmann::ordered_json payload = BuildBasePayload();
  payload["content"] = text;
  std::string answer;
  const int status = PostReport(payload, answer);
  // Both are required: a 200 whose body is not a JSON object with ok = true counts as a failure.
  if (status == 200 && IsOkAnswer(answer)) {
    aResult = kUploadedOK;
    return true;
  }
  aResult = Format("HTTP %d", {status});
  return false;
}

// The dot must come after the last slash, so a dotted folder name is left alone: "/a.b/x.error"
// gives "/a.b/x.prd" and "/a.b/x" also gives "/a.b/x.prd".
std::string TExceptionUploaderInstance::ResultFileName(const std::string& aReport) {
  const size_t dot = aReport.rfind('.');
  const size_t slash = aReport.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? aReport.substr(0, dot) : aReport) + ".prd";
}

bool TExceptionUploaderInstance::EntryExists(const std::string& aPath) {
  struct stat st {};
  // lstat looks at the link itself, where stat would report a dangling link as absent.
  return lstat(aPath.c_str(), &st) == 0;
}

void TExceptionUploaderInstance::WriteResultFile(const std::string& aPath, const std::string& aText) {
  // The result appears whole or not at all (the next pass, or another
  // instance, may look at it at any moment): it is written under a private
  // name and then linked to its own name. Like an exclusive create, the link
  // never replaces a file or link planted at that name.
  std::string temp = aPath + ".XXXXXX";
  // The temporary file lies in the target's folder because a hard link cannot cross file systems.
  // Its name ends in six generated characters after a dot, so ListReports does not take it for a
  // report.
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  const std::string content = std::string(kBom) + aText;
  size_t done = 0;
  // write may accept only part of the text. After an error done stays short of the full size, so
  // the link step is skipped and the temporary file is just removed.
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  // When the link fails a result is already there or the folder takes no
  // new names; either way the report is left as it is for a later pass.
  if (done == content.size()) (void)!link(temp.c_str(), aPath.c_str());
  unlink(temp.c_str());
}

// The names are gathered before any report is handled, so result files made during the walk do not
// disturb the directory reading. A folder that cannot be opened gives an empty list.
std::vector<std::string> TExceptionUploaderInstance::ListReports(const std::string& aFolder) {
  std::vector<std::string> reports;
  DIR* dir = opendir(aFolder.c_str());
  if (!dir) return reports;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // A name that is nothing but ".error" has six characters and is passed over, since a report
    // needs something before the extension.
    if (name.size() <= 6 || name.compare(name.size() - 6, 6, ".error") != 0) continue;
    reports.push_back(platform::JoinPath(aFolder, name));
  }
  closedir(dir);
  return reports;
}

void TExceptionUploaderInstance::MarkAllDiscarded(const std::string& aFolder, const std::string& aText) {
  for (const std::string& report : ListReports(aFolder)) {
    const std::string result = ResultFileName(report);
    if (!EntryExists(result)) WriteResultFile(result, aText);
  }
}

// Each pass holds the folder lock from the listing to the last report, and a pass that cannot get
// the lock waits for the next one. The accept state outlives the pass, so a known answer is not
// asked for again.
void TExceptionUploaderInstance::Execute() {
  const std::string folder = fOptions.ErrorFolder.empty() ? TSystemUtils::ErrorFolder() : fOptions.ErrorFolder;
  if (folder.empty()) return;
  TFileProcessLock lock(folder, kLockFileName, "Vellumcraft");
  TServerAcceptInfo state = TServerAcceptInfo::saiUnknown;
  fHandled = 0;
  // The result of Wait matters here because nothing has begun; the later waits can ignore it, as
  // the loop conditions test for termination themselves.
  if (!Wait(fOptions.Timings.StartDelay)) return;
  while (!IsTerminated() && fHandled < kMaxReportsPerRun) {
    if (lock.TryLock() && platform::DirectoryExists(folder)) {
      for (const std::string& report : ListReports(folder)) {
        if (IsTerminated()) break;
        const std::string result = ResultFileName(report);
        if (EntryExists(result)) continue;
        // Asked only when a report without a result exists, so a folder with nothing to do causes
        // no traffic.
        if (state == TServerAcceptInfo::saiUnknown) state = GetAcceptState();
        if (state == TServerAcceptInfo::saiNoConnection) break;
        // Ends the thread for this run and writes no result files, which leaves the reports for
        // the next start of the program.
        if (state == TServerAcceptInfo::saiNotThisSession) {
          lock.Unlock();
          return;
        }
        // One call marks the whole folder, so the walk can stop. The state stays at saiDiscard,
        // and reports that appear later are marked on a following pass.
        if (state == TServerAcceptInfo::saiDiscard) {
          MarkAllDiscarded(folder, kIgnoredDiscard);
          break;
        }
        // Still unknown: the report is passed over without a result, and the next one asks the
        // host again.
        if (state != TServerAcceptInfo::saiAccept) continue;
        std::string text;
        bool handled = false;
        try {
          handled = UploadReport(report, text);
        } catch (const EInOutError&) {
          // Still being written, or not a report: tried again next pass.
          continue;
        }
        if (handled) {
          // This file is what keeps the report from being sent again on the next pass.
          WriteResultFile(result, text);
          ++fHandled;
          Wait(fOptions.Timings.AfterUpload);
          if (fHandled >= kMaxReportsPerRun) break;
        } else {
          // The failed report gets no result file and does not count towards the limit; the walk
          // goes on with the next report after the pause.
          Wait(fOptions.Timings.AfterFailure);
        }
      }
      lock.Unlock();
    }
    Wait(fOptions.Timings.BetweenPasses);
  }
}

// TExceptionUploader ----------------------------------------------------------

void TExceptionUploader::Start(const TExceptionUploaderOptions& aOptions) {
  // Any state but ssNone means that an instance exists or existed, and then the new options are
  // not taken over.
  if (GetState() != TSingletonState::ssNone) return;
  {
    std::lock_guard<std::mutex> guard(gOptionsLock);
    // Stored before Instance() because the instance's default constructor fetches them through
    // Options().
    gOptions = aOptions;
  }
  Instance();
}

TExceptionUploaderOptions TExceptionUploader::Options() {
  std::lock_guard<std::mutex> guard(gOptionsLock);
  return gOptions;
}

void TExceptionUploader::Stop() {
  // The state is tested first so that stopping an uploader that never started does nothing.
  if (GetState() == TSingletonState::ssCreated) FreeInstance();
}

bool TExceptionUploader::UploadWanted(const TAppSettings& aSettings) {
  return aSettings.ErrorReportUpload && IsAdmissibleServiceUrl(aSettings.ErrorReportServiceUrl);
}

// True also when the uploader was already running, in which case it keeps the options it was
// started with.
bool TExceptionUploader::StartFromSettings(const TAppSettings& aSettings) {
  if (!UploadWanted(aSettings)) return false;
  TExceptionUploaderOptions options;
  options.ServiceUrl = aSettings.ErrorReportServiceUrl;
  Start(options);
  return GetState() == TSingletonState::ssCreated;
}

void ExceptionUploaderInitializer(TInitializerEvent aEvent) {
  switch (aEvent) {
    case TInitializerEvent::ieRegister:
      TUnitInitializer::Register(&ExceptionUploaderInitializer, 9);
      break;
    case TInitializerEvent::ieInitialize:
      // Started by the main window once the settings are read.
      break;
    case TInitializerEvent::ieFinalize:
      TExceptionUploader::Stop();
      break;
  }
}

}  // namespace vc
