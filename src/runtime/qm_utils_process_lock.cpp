/*
 * Holds an exclusive flock on one file for as long as its descriptor stays open, and derives a
 * GUID text from the system's machine id. TryLock opens the file, takes the lock without waiting
 * and only then replaces the content with the holder's JSON record. Unlock and the destructor
 * close the descriptor, which ends the lock. The machine id part shares no state with the lock.
 */
#include "runtime/qm_utils_process_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/digest.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"

namespace vc {
namespace {

// Local time with milliseconds and the offset from UTC ("Z" when zero).
std::string LocalIsoTimestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  std::string r = buf;
  // The offset is in seconds east of UTC. For -12600, a is 12600, which gives 3 hours and 1800 /
  // 60 = 30 minutes, so "-03:30" is appended.
  const long off = tm.tm_gmtoff;
  if (off == 0) return r + "Z";
  const long a = off < 0 ? -off : off;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", off < 0 ? '-' : '+', a / 3600, (a % 3600) / 60);
  return r + buf;
}

}  // namespace

TFileProcessLock::TFileProcessLock(std::string ABaseFolder, std::string ALockName, std::string AOwnerName)
    : FBaseFolder(std::move(ABaseFolder)), FLockName(std::move(ALockName)), FOwnerName(std::move(AOwnerName)) {}

TFileProcessLock::~TFileProcessLock() { Unlock(); }

std::string TFileProcessLock::LockFilePath() const { return platform::JoinPath(FBaseFolder, FLockName); }

std::string TFileProcessLock::LockContent(long aPid, const std::string& aOwner) {
  nlohmann::ordered_json j;
  j["pid"] = aPid;
  j["owner"] = aOwner;
  j["started_utc"] = LocalIsoTimestamp();
  // ensure_ascii: everything outside printable ASCII as \u escapes.
  return j.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

bool TFileProcessLock::TryLock() {
  // A second open would get its own file description, and its flock would conflict with the one
  // this object already holds.
  if (FLocked) return true;
  try {
    if (!platform::DirectoryExists(FBaseFolder) && !platform::ForcePrivateFolder(FBaseFolder)) return false;
    const std::string path = LockFilePath();
    // There is no O_TRUNC because the file may still describe another holder. O_CLOEXEC keeps a
    // program started from here from inheriting the descriptor and with it the lock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return false;
    }
    int rc;
    // LOCK_NB makes a held lock fail at once; only a call interrupted by a signal is repeated.
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      close(fd);
      return false;
    }
    FStream = fd;
    FLocked = true;
    // Only the holder rewrites the content; a failure here is not fatal.
    const std::string content = LockContent(static_cast<long>(getpid()), FOwnerName);
    // Emptied first, so that a shorter record leaves no tail of a longer old one. The loop carries
    // on after partial writes, at the offset reached so far.
    if (ftruncate(fd, 0) == 0) {
      size_t done = 0;
      while (done < content.size()) {
        ssize_t n = pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

void TFileProcessLock::Unlock() {
  // Lets the destructor run after an explicit Unlock without closing the descriptor twice.
  if (!FLocked) return;
  close(FStream);  // releases the lock
  FStream = -1;
  FLocked = false;
}

std::string MachineGuidFromFile(const std::string& aMachineIdFile) {
  std::string raw;
  if (!platform::ReadFileBytes(aMachineIdFile, raw)) return {};
  while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r' || raw.back() == ' ')) raw.pop_back();
  if (raw.empty()) return {};
  std::string h = platform::HmacSha256(raw, "Quillmark Vellumcraft machine id 1");
  if (h.size() < 16) return {};
  // Shape the first 16 bytes as a version-4 GUID.
  h[6] = static_cast<char>((static_cast<unsigned char>(h[6]) & 0x0F) | 0x40);
  // Sets the top two bits to 10, so this byte's first hex digit is 8, 9, a or b: 0xC7 becomes
  // 0x87.
  h[8] = static_cast<char>((static_cast<unsigned char>(h[8]) & 0x3F) | 0x80);
  const std::string hex = platform::ToHex(std::string_view(h).substr(0, 16));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

std::string GetMachineGuid() {
  // The first file that yields an id wins; an unreadable or blank one passes on to the next.
  for (const char* f : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id = MachineGuidFromFile(f);
    if (!id.empty()) return id;
  }
  return {};
}

std::string GetMachineGuidText() { return GetMachineGuid(); }

}  // namespace vc
