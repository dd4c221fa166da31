/*
 * Gives the program its view of the system: its own path and version, the folders it uses, file
 * replacement and deletion, launching of other programs, stored settings values, file name
 * cleaning and date conversion. Most calls are stateless and ask the platform layer anew each
 * time. The shared state is a pair of replaceable hooks behind one lock, through which launches
 * and error messages pass before the default action is taken. Failures are reported in two ways:
 * some routines raise an exception, while others return false or an empty string, so callers must
 * know which kind they use.
 */
#include "runtime/kbl_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <thread>

#include "platform/digest.h"
#include "platform/file_io.h"
#include "platform/process.h"
#include "platform/user_folders.h"
#include "runtime/kbl_dialogs.h"
#include "vc_build_info.h"

namespace vc {
namespace {

using platform::JoinPath;

// Guards both hooks below. It is held only while a hook is set or copied, never while one runs.
std::mutex gHookLock;
TSystemUtils::TLaunchHook gLaunchHook;
TSystemUtils::TErrorMessageHook gErrorMessageHook;

// Changes only a to z, whatever the locale; bytes of multi-byte UTF-8 characters pass through
// unchanged.
std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string WithTrailingSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string ExeFileName() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink adds no terminating zero, so the string is built from the returned length.
  return std::string(buf, static_cast<size_t>(n));
}

[[noreturn]] void RaiseErrno(const std::string& aWhat, int aErrno) {
  throw EInOutError(aWhat + ": " + std::strerror(aErrno));
}

// Every launch in this class ends here, so a hook sees the complete argument list and its result
// replaces that of the real start.
bool Launch(const std::vector<std::string>& aArgv) {
  TSystemUtils::TLaunchHook hook;
  {
    std::lock_guard<std::mutex> lock(gHookLock);
    // The hook is copied under the lock and called after it is released. A hook that itself sets a
    // hook would otherwise deadlock on this non-recursive mutex.
    hook = gLaunchHook;
  }
  if (hook) return hook(aArgv);
  return platform::SpawnDetached(aArgv);
}

// A URL scheme ("https" of "https://x"): letters, digits, "+", "-", "." after
// a first letter, ended by ":". Empty for a plain path.
std::string UrlScheme(const std::string& aText) {
  // The cast matters: isalpha is undefined for negative char values, which UTF-8 bytes can be.
  if (aText.empty() || !std::isalpha(static_cast<unsigned char>(aText[0]))) return {};
  for (size_t i = 1; i < aText.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(aText[i]);
    if (c == ':') return i >= 2 ? aText.substr(0, i) : std::string();  // "C:" is no scheme
    // A character outside the scheme set ends the search, so "dir/a:b" stops at the slash and
    // counts as a path.
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
  }
  return {};
}

// Follows symbolic links, so a link whose target is gone counts as missing.
bool Exists(const std::string& aPath) {
  struct stat st;
  return !aPath.empty() && stat(aPath.c_str(), &st) == 0;
}

// Looks at the name itself, so a dangling link still counts as present.
bool ExistsNoFollow(const std::string& aPath) {
  struct stat st;
  return !aPath.empty() && lstat(aPath.c_str(), &st) == 0;
}

// Copies aFrom to a new temporary file in aTo's folder and renames it over
// aTo, so the target is replaced in one step even across file systems.
void CopyReplace(const std::string& aFrom, const std::string& aTo) {
  std::string bytes;
  if (!platform::ReadFileBytes(aFrom, bytes)) RaiseErrno("Cannot read " + aFrom, errno);
  struct stat st;
  // The copy keeps the source's permission bits; 0644 serves when they cannot be read.
  unsigned mode = stat(aFrom.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  std::string error;
  if (!platform::WriteFileAtomic(aTo, bytes, mode, &error)) throw EInOutError(error);
}

// Moves aFrom to aTo with one rename within aTo's folder; across file
// systems the data is first copied into that folder.
void MoveReplace(const std::string& aFrom, const std::string& aTo) {
  if (rename(aFrom.c_str(), aTo.c_str()) == 0) return;
  // errno is saved at once because building the message strings may change it.
  int e = errno;
  // Only a move between file systems falls back to copying. Any other rename error, such as a lack
  // of permission, would not be cured by a copy and is raised.
  if (e != EXDEV) RaiseErrno("Cannot move " + aFrom + " to " + aTo, e);
  // The source is unlinked only after the copy is in place; if copying raises, the source is still
  // there.
  CopyReplace(aFrom, aTo);
  unlink(aFrom.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Program and version

std::string TSystemUtils::AppFileName() { return ExeFileName(); }

// The result ends in a slash, so callers may append a file name directly.
std::string TSystemUtils::AppPath() { return WithTrailingSlash(platform::ExtractFolder(AppFileName())); }

std::string TSystemUtils::AppName() { return "Vellumcraft"; }

std::string TSystemUtils::AppVersion() {
  return std::to_string(VC_VERSION_MAJOR) + "." + std::to_string(VC_VERSION_MINOR) + "." +
         std::to_string(VC_VERSION_PATCH) + ".0";
}

void TSystemUtils::AppVersion(int& aMajor, int& aMinor, int& aBuild) {
  aMajor = VC_VERSION_MAJOR;
  aMinor = VC_VERSION_MINOR;
  aBuild = 0;
}

// A zero minor number is left out: 3 and 0 give "Vellumcraft 3", while 3 and 2 give "Vellumcraft
// 3.2".
std::string TSystemUtils::AppNameVersion(int aMajor, int aMinor) {
  if (aMinor == 0) return AppName() + " " + std::to_string(aMajor);
  return AppName() + " " + std::to_string(aMajor) + "." + std::to_string(aMinor);
}

std::string TSystemUtils::MakerWebAddress() { return "vellumcraft.example"; }

std::string TSystemUtils::AppNameVersion() {
  int major, minor, build;
  AppVersion(major, minor, build);
  return AppNameVersion(major, minor);
}

// Reports no version for any file: the four numbers are set to zero, so they are defined even if
// the caller ignores the result.
bool TSystemUtils::GetFileVersionEx(const std::string&, int& aMajor, int& aMinor, int& aRelease, int& aBuild) {
  aMajor = aMinor = aRelease = aBuild = 0;
  return false;
}

std::string TSystemUtils::ModuleFileName() { return ExeFileName(); }

// Reads and hashes the whole executable on each call, with no caching. Empty when the path of the
// executable cannot be found.
std::string TSystemUtils::ModuleHash() {
  const std::string f = ModuleFileName();
  return f.empty() ? std::string() : platform::Md5HexOfFile(f);
}

// Turns the build date, written as year-month-day, into a day number. Returns 0 when the text does
// not hold three numbers.
TDateTime TSystemUtils::LinkerTimestamp() {
  std::tm tm{};
  const char* d = VC_BUILD_DATE;
  if (std::sscanf(d, "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3) return 0;
  // struct tm counts years from 1900 and months from 0, so 2024-03-05 is stored as 124, 2 and 5.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm reads the fields as UTC, so the result does not depend on the time zone of the machine.
  return UnixToDateTimeDays(static_cast<int64_t>(timegm(&tm)));
}

std::string TSystemUtils::GetOSPlatform() {
#if defined(__linux__)
  return "linux";
#else
  return "unknown";
#endif
}

// Chosen when the program is compiled, so it names the target of the build: a 32-bit x86 build
// reports "x86" on a 64-bit system too.
std::string TSystemUtils::GetOSArchitecture() {
#if defined(__x86_64__)
  return "x64";
#elif defined(__i386__)
  return "x86";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__arm__)
  return "arm32";
#else
  return "unknown";
#endif
}

// ---------------------------------------------------------------------------
// Folders

std::string TSystemUtils::GetUserAppDataFolder() { return platform::UserConfigFolder(); }

std::string TSystemUtils::GetSettingsFolder() { return platform::ProductConfigFolder(); }

std::string TSystemUtils::GetProductDataFolder() { return GetSettingsFolder(); }

std::string TSystemUtils::GetPublicPath() { return platform::UserDataFolder(); }

std::string TSystemUtils::GetPublicSettingsFolder() { return platform::ProductDataFolder(); }

// Creates the folder if needed and returns it with a trailing slash. Empty means it could not be
// prepared, so callers must test before appending a name.
std::string TSystemUtils::ErrorFolder() {
  const std::string folder = JoinPath(GetPublicPath(), "Quillmark/Errors");
  if (!platform::ForcePrivateFolder(folder)) return {};
  return WithTrailingSlash(folder);
}

// Like the error folder, this is prepared on each call and empty on failure, but the path comes
// back without an added slash.
std::string TSystemUtils::GetRuntimeFolder() {
  const std::string folder = platform::ProductRuntimeFolder();
  return platform::ForcePrivateFolder(folder) ? folder : std::string();
}

std::string TSystemUtils::PersonalFontsFolder() { return JoinPath(platform::UserDataFolder(), "fonts"); }

std::string TSystemUtils::FontsFolderEx() { return "/usr/share/fonts"; }

std::string TSystemUtils::FontsFolderPath(const std::string& aFileName) { return JoinPath(FontsFolderEx(), aFileName); }

std::string TSystemUtils::GetWindowsDirectory() { return {}; }

std::string TSystemUtils::GetSystemDirectory() { return {}; }

bool TSystemUtils::GetAppResourceFolder(const std::string& aFolder, std::string& aPath) {
  aPath = JoinPath(AppPath(), aFolder);
  return platform::DirectoryExists(aPath);
}

// Builds a path below the settings folder and creates the subfolder, open to the owner only, when
// it is absent. With aCheck false the result says that the folder is usable, which suits a file
// about to be written; with aCheck true the file must exist as well. In that case aPath is still
// filled in when the file is missing.
bool TSystemUtils::GetDataPath(const std::string& aFolder, const std::string& aFileName, std::string& aPath,
                               bool aCheck) {
  const std::string folder = JoinPath(GetSettingsFolder(), aFolder);
  if (!platform::DirectoryExists(folder) && !platform::ForceFolders(folder, 0700)) {
    aPath.clear();
    return false;
  }
  aPath = JoinPath(folder, aFileName);
  return aCheck ? platform::FileExists(aPath) : true;
}

bool TSystemUtils::GetBestSourceDataPath(const std::string& aFolder, const std::string& aFileName,
                                         std::string& aPath) {
  // The folder of the running program is tried first. On a false result aPath holds the last
  // candidate tried, not an empty string.
  aPath = JoinPath(JoinPath(AppPath(), aFolder), aFileName);
  if (platform::FileExists(aPath)) return true;
  const std::string exe = GetVellumcraftExeFileName();
  if (exe.empty()) return false;
  aPath = JoinPath(JoinPath(platform::ExtractFolder(exe), aFolder), aFileName);
  return platform::FileExists(aPath);
}

// A file in the user's settings folder wins over one of the same name beside the program, so a
// user's own copy overrides the supplied one.
bool TSystemUtils::GetBestDataPath(const std::string& aFolder, const std::string& aFileName, std::string& aPath) {
  aPath = JoinPath(JoinPath(GetSettingsFolder(), aFolder), aFileName);
  if (platform::FileExists(aPath)) return true;
  return GetBestSourceDataPath(aFolder, aFileName, aPath);
}

// ---------------------------------------------------------------------------
// Files

std::string TSystemUtils::GetValidFileName(const std::string& aFileName) {
  return MakeValidFileName(aFileName, "");
}

int64_t TSystemUtils::GetFileSize(const std::string& aFileName) {
  struct stat st;
  if (stat(aFileName.c_str(), &st) != 0) RaiseErrno("Cannot read the size of " + aFileName, errno);
  return static_cast<int64_t>(st.st_size);
}

// Returns the name unchanged if it is free, else the first free numbered form: "a.txt" becomes
// "a(1).txt", then "a(2).txt". The name is only looked up; no file is created to hold it.
std::string TSystemUtils::ForceUniqueFileName(const std::string& aFileName) {
  if (!ExistsNoFollow(aFileName)) return aFileName;
  const std::string folder = platform::ExtractFolder(aFileName);
  const std::string name = platform::ExtractName(aFileName);
  size_t dot = name.rfind('.');
  std::string base = name, ext;
  // Only the last dot splits off the extension, so "a.tar.gz" gives "a.tar(1).gz". A leading dot
  // is part of the name, so ".profile" gives ".profile(1)".
  if (dot != std::string::npos && dot > 0) {
    base = name.substr(0, dot);
    ext = name.substr(dot);
  }
  for (int64_t i = 1;; ++i) {
    std::string candidate = base + "(" + std::to_string(i) + ")" + ext;
    if (!folder.empty()) candidate = JoinPath(folder, candidate);
    if (!ExistsNoFollow(candidate)) return candidate;
  }
}

// On success an empty file already exists under the returned name, and the caller is responsible
// for deleting it.
bool TSystemUtils::TryGetTempFileName(std::string& aFileName) {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR counts only when it is an absolute path; a relative one would depend on the current
  // directory.
  std::string folder = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  std::string tmpl = JoinPath(folder, "vc-XXXXXX");
  // mkostemp overwrites the X characters in place, so it needs a writable buffer with a
  // terminating zero.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    aFileName.clear();
    return false;
  }
  close(fd);
  aFileName = buf.data();
  return true;
}

void TSystemUtils::DeleteFile(const std::string& aPath) {
  if (unlink(aPath.c_str()) != 0) RaiseErrno("Cannot delete " + aPath, errno);
}

bool TSystemUtils::TryDeleteFile(const std::string& aPath) { return unlink(aPath.c_str()) == 0; }

// Retries a delete that may fail for a short time, waiting 100, 200, 300, 400 and 500 ms, so a
// lasting failure blocks the caller for about 1.5 seconds. A missing file is a failure too and
// takes the full wait.
void TSystemUtils::DeleteFileEx(const std::string& aPath) {
  for (int attempt = 1; attempt <= 5; ++attempt) {
    if (TryDeleteFile(aPath)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
  }
  // The sixth and last attempt uses the raising form, so the caller gets the system's reason.
  DeleteFile(aPath);
}

void TSystemUtils::ReplaceFile(const std::string& aFrom, const std::string& aTo) {
  if (!Exists(aFrom)) throw EFileNotFoundException("The specified file was not found: " + aFrom);
  MoveReplace(aFrom, aTo);
}

void TSystemUtils::ReplaceFileEx(const std::string& aFrom, const std::string& aTo) {
  // This test stands outside the try block, so a missing source keeps its own exception class.
  // Failures of the move itself are raised again as EInOutError with both paths in the text.
  if (!Exists(aFrom)) throw EFileNotFoundException("The specified file was not found: " + aFrom);
  try {
    MoveReplace(aFrom, aTo);
  } catch (const Exception& e) {
    throw EInOutError(std::string(e.ClassName()) + ": " + e.Message() + "\r\nMove source: [" + aFrom +
                      "]\r\nMove destination: [" + aTo + "]");
  }
}

// Takes what follows the last slash: "x/a.zip?v=1" gives "a.zip?v=1", query included, and an
// address ending in a slash gives an empty name.
std::string TSystemUtils::ExtractFileNameFromURL(const std::string& aURL) {
  size_t p = aURL.rfind('/');
  return p == std::string::npos ? aURL : aURL.substr(p + 1);
}

// True for the system or personal fonts folder and for folders below them, ignoring ASCII case.
// The added slash keeps "/usr/share/fonts-old" from matching "/usr/share/fonts".
bool TSystemUtils::InFontsFolder(const std::string& aFolder) {
  const std::string f = UpperAscii(WithTrailingSlash(aFolder));
  const std::string system = UpperAscii(WithTrailingSlash(FontsFolderEx()));
  const std::string personal = UpperAscii(WithTrailingSlash(PersonalFontsFolder()));
  return f.rfind(system, 0) == 0 || f.rfind(personal, 0) == 0;
}

// Completes a relative name to a path in the system fonts folder; an absolute path keeps its
// folder and an empty value stays empty. Trailing blanks and control characters are cut in either
// case.
std::string TSystemUtils::IncludeFontsFolder(const std::string& aValue) {
  std::string r = aValue;
  if (!r.empty() && r[0] != '/') r = WithTrailingSlash(FontsFolderEx()) + r;
  while (!r.empty() && static_cast<unsigned char>(r.back()) <= ' ') r.pop_back();
  return r;
}

// Shortens only files directly in the system fonts folder: "/usr/share/fonts/a.ttf" becomes
// "a.ttf", while a file in a subfolder keeps its full path, since the bare name would lose the
// subfolder.
std::string TSystemUtils::ExcludeFontsFolder(const std::string& aValue) {
  const std::string folder = WithTrailingSlash(platform::ExtractFolder(aValue));
  if (platform::ExtractFolder(aValue).empty()) return aValue;
  if (UpperAscii(folder) == UpperAscii(WithTrailingSlash(FontsFolderEx()))) return platform::ExtractName(aValue);
  return aValue;
}

// ---------------------------------------------------------------------------
// Launching

bool TSystemUtils::LaunchFile(const std::string& aFilePath) {
  if (aFilePath.empty()) return false;
  std::string target = aFilePath;
  const std::string scheme = UpperAscii(UrlScheme(aFilePath));
  if (!scheme.empty()) {
    // Only these four schemes are passed on; any other is refused. An address is not checked for
    // existence, unlike a path.
    if (scheme != "HTTP" && scheme != "HTTPS" && scheme != "FILE" && scheme != "MAILTO") return false;
  } else {
    // A relative path is made absolute, so the opener does not depend on its working directory and
    // cannot take a name starting with "-" for an option.
    if (target[0] != '/') {
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd) == nullptr) return false;
      target = JoinPath(cwd, target);
    }
    if (!Exists(target)) return false;
  }
  return Launch({"xdg-open", target});
}

// Starts a program with parameters, or opens a document when no program of that name is found.
// Parameters make sense only for a program, so a document given with any is refused.
bool TSystemUtils::ExecuteApplication(const std::string& aFilePath, const std::string& aParams) {
  if (aFilePath.empty()) return false;
  std::string program = platform::FindProgram(aFilePath);
  if (program.empty()) {
    // Not a program: a document or folder opens with its application.
    return aParams.empty() && LaunchFile(aFilePath);
  }
  std::vector<std::string> argv{program};
  // Each parameter becomes its own argument after the program path.
  for (auto& a : platform::SplitCommandLine(aParams)) argv.push_back(std::move(a));
  return Launch(argv);
}

// Expects an existing path: anything else, a web address included, ends in the "File not found"
// message. An empty title is replaced by a general wording.
void TSystemUtils::LaunchExternal(const std::string& aFileName, const std::string& aTitle) {
  const std::string title = aTitle.empty() ? std::string("external application") : aTitle;
  try {
    if (Exists(aFileName)) {
      if (!LaunchFile(aFileName)) ShowErrorMessage(SafeFormat("Can not open %s.", {title}));
    } else {
      ShowErrorMessage(SafeFormat("Can not open %s. File not found. %s", {title, aFileName}));
    }
  } catch (...) {
    // Reported to the user above; launching never raises to the caller.
  }
}

// Uses the first program found. If that one fails to start, the error is shown and the second is
// not tried.
void TSystemUtils::LaunchCharMap() {
  for (const char* name : {"gucharmap", "kcharselect"}) {
    const std::string program = platform::FindProgram(name);
    if (!program.empty()) {
      if (!Launch({program})) ShowErrorMessage(SafeFormat("Can not open %s.", {"character map"}));
      return;
    }
  }
  ShowErrorMessage(SafeFormat("Can not open %s. File not found. %s", {"character map", "gucharmap, kcharselect"}));
}

void TSystemUtils::LaunchWindowsFontsFolder() { LaunchFile(FontsFolderEx()); }

void TSystemUtils::LaunchShelfkeeper() { LaunchExternal(GetShelfkeeperExeFileName()); }

void TSystemUtils::OpenUserManualPDF() { LaunchExternal(AppPath() + "VellumcraftManual.pdf", "user manual"); }

// ---------------------------------------------------------------------------
// Registry and input

std::string TSystemUtils::GetVellumcraftExeFileName() { return {}; }

std::string TSystemUtils::GetShelfkeeperExeFileName() { return {}; }

bool TSystemUtils::GetRegValue(platform::TRegRootKey aRootKey, const std::string& aBaseRegKey,
                               const std::string& aRegName, std::string& aRegValue) {
  // Cleared first, and again after an exception, so a false result comes with an empty value.
  aRegValue.clear();
  try {
    platform::TRegistry reg;
    reg.SetRootKey(aRootKey);
    if (!reg.OpenKey(aBaseRegKey, true) || !reg.ValueExists(aRegName)) return false;
    aRegValue = reg.ReadBinaryData(aRegName);
    return true;
  } catch (const Exception&) {
    aRegValue.clear();
    return false;
  }
}

// Unlike GetRegValue, which turns failures into false, this raises when the key cannot be opened.
void TSystemUtils::SetRegValue(platform::TRegRootKey aRootKey, const std::string& aBaseRegKey,
                               const std::string& aRegName, const std::string& aRegValue) {
  platform::TRegistry reg;
  reg.SetRootKey(aRootKey);
  if (!reg.OpenKey(aBaseRegKey, true))
    throw ERegistryException("Failed to set data for '" + aRegName + "'");
  reg.WriteBinaryData(aRegName, aRegValue);
}

// Tests the Ctrl bit alone, so Ctrl+Shift counts as well.
bool TSystemUtils::IncludesCtrlCommand(TShiftState aShift) {
  return (aShift & ShiftBit(TShiftStateItem::ssCtrl)) != 0;
}

// An empty hook brings back the standard message.
void TSystemUtils::SetErrorMessageHook(TErrorMessageHook aHook) {
  std::lock_guard<std::mutex> lock(gHookLock);
  gErrorMessageHook = std::move(aHook);
}

// The vc:: prefix in the fallback is needed: the plain name would find this method and call itself
// without end.
void TSystemUtils::ShowErrorMessage(const std::string& aMessage) {
  TErrorMessageHook hook;
  {
    std::lock_guard<std::mutex> lock(gHookLock);
    hook = gErrorMessageHook;
  }
  if (hook)
    hook(aMessage);
  else
    vc::ShowErrorMessage(aMessage);
}

void TSystemUtils::SetLaunchHook(TLaunchHook aHook) {
  std::lock_guard<std::mutex> lock(gHookLock);
  gLaunchHook = std::move(aHook);
}

// ---------------------------------------------------------------------------
// Routines outside the class

std::string MakeValidFileName(const std::string& aText, const std::string& aExtension) {
  // Covers the space and all control characters below it. Bytes of multi-byte characters are above
  // that range and are kept.
  auto isTrimmed = [](unsigned char c) { return c <= ' '; };
  auto trimTrailingBlanksDots = [](std::string& s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
  };
  // 1. Blanks (and control characters) at both ends.
  size_t b = 0, e = aText.size();
  while (b < e && isTrimmed(static_cast<unsigned char>(aText[b]))) ++b;
  while (e > b && isTrimmed(static_cast<unsigned char>(aText[e - 1]))) --e;
  // 2. Characters a file name cannot hold.
  std::string name;
  for (size_t i = b; i < e; ++i) {
    unsigned char c = static_cast<unsigned char>(aText[i]);
    // These characters are dropped, not replaced, so "a/b:c" becomes "abc". The test for c < 32
    // also keeps zero away from strchr, which would match its own terminator.
    if (c < 32 || c == 127 || std::strchr("\"*/:<>?\\|", c) != nullptr) continue;
    name += static_cast<char>(c);
  }
  // 3.
  trimTrailingBlanksDots(name);
  // A name made up only of removed characters still has to be usable.
  if (name.empty()) name = "file";
  // 4. Reserved device names of other systems, so files move between them.
  if (aExtension.empty()) {
    // Compared without ASCII case, so "con" becomes "con_" and "com1" becomes "com1_", while
    // "COM0" and "COM10" are kept. A caller that passes an extension skips this step.
    const std::string up = UpperAscii(name);
    bool reserved = up == "CON" || up == "PRN" || up == "AUX" || up == "NUL";
    if (up.size() == 4 && (up.rfind("COM", 0) == 0 || up.rfind("LPT", 0) == 0) && up[3] >= '1' && up[3] <= '9')
      reserved = true;
    if (reserved) name += "_";
  }
  // 5. File names here hold at most 255 bytes: cut at a character boundary.
  const size_t limit = aExtension.size() >= 255 ? 0 : 255 - aExtension.size();
  if (name.size() > limit) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the start of
    // that character. If a three-byte character begins at byte 250 and the limit is 251, the cut
    // falls at 250.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  // 6.
  trimTrailingBlanksDots(name);
  // Cutting can expose a blank or dot at the new end, hence the second trim, and that can leave
  // nothing.
  if (name.empty()) name = "file";
  return name;
}

// Days with the time as a fraction, where Unix time 0 is 25569.0 and noon on that day, 43200
// seconds, is 25569.5.
TDateTime UnixToDateTimeDays(int64_t aSeconds) { return static_cast<double>(aSeconds) / 86400.0 + 25569.0; }

TDateTime UnixToLocalDateTime(int64_t aSeconds) {
  std::time_t t = static_cast<std::time_t>(aSeconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return UnixToDateTimeDays(aSeconds);
  // Adds the zone offset in force at that moment, daylight saving included: one hour east of UTC
  // adds 3600 seconds. When the local time cannot be found, the UTC value is returned.
  return UnixToDateTimeDays(aSeconds + tm.tm_gmtoff);
}

// Inverse of UnixToDateTimeDays. Most seconds have no exact fraction of a day, so the product can
// land just below a whole number; rounding avoids losing a second. A value from
// UnixToLocalDateTime would come back still shifted by its offset.
int64_t DateTimeToUnixSeconds(TDateTime aValue) {
  return static_cast<int64_t>(std::nearbyint((aValue - 25569.0) * 86400.0));
}

}  // namespace vc
