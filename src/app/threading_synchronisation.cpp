/*
 * Implements a mutex that works across threads and processes by stacking two locks: a recursive
 * lock inside the process, then a system lock that derived classes supply, here flock on a file.
 * The thread lock is taken first and given back last. The system lock is touched only when the
 * count leaves or reaches 0, so nested acquisitions need no system call. A second, shared file
 * lock, kept until destruction, decides which object is the first instance.
 */
#include "app/threading_synchronisation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/threading_threadmanager.h"
#include "platform/user_folders.h"
#include "runtime/utils_exceptionhandler.h"

namespace vc {

// fDebugId is declared before fDebugName, so the name is read here before it is moved away.
TThreadSynchronisationObject::TThreadSynchronisationObject(std::string aDebugName)
    : fDebugId(TThreadManager::RegisterObject(this, aDebugName)), fDebugName(std::move(aDebugName)) {}

// ---------------------------------------------------------------------------
// TCustomMutex

void TCustomMutex::Acquire() {
  fThreadLock.lock();
  if (fLockCount.load() == 0 && !SystemLock(true)) {
    fThreadLock.unlock();
    throw EMutexException("Aquire: Failed to aquire mutex");
  }
  ++fLockCount;
}

bool TCustomMutex::TryAcquire() {
  if (!fThreadLock.try_lock()) return false;
  if (fLockCount.load() == 0 && !SystemLock(false)) {
    fThreadLock.unlock();
    return false;
  }
  ++fLockCount;
  return true;
}

// The system lock goes back before the thread lock. In the other order a waiting thread could see
// count 0 and lock the same descriptor, and this thread's late unlock would then strip it of that
// lock.
void TCustomMutex::UnlockOne() {
  if (--fLockCount == 0) SystemUnlock();
  fThreadLock.unlock();
}

// TryAcquire doubles as the ownership test. A count of 2 rises to 3 with the probe, then falls to
// 2 and 1; a free mutex reaches just 1, which is undone before raising.
void TCustomMutex::Release() {
  if (!TryAcquire()) throw EMutexException("Release: Thread not owning the mutex is trying to release it!");
  if (fLockCount.load() == 1) {
    UnlockOne();
    throw EMutexException("Release: Thread is trying to release an unlocked mutex!");
  }
  UnlockOne();  // the probe
  UnlockOne();  // one acquisition
}

bool TCustomMutex::CallerAcquired() {
  if (!TryAcquire()) return false;
  const int32_t count = fLockCount.load();
  UnlockOne();
  // The probe itself counts one, so a count of 2 or more shows an earlier acquisition.
  return count > 1;
}

// SystemUnlock is virtual, so this has to run while the derived object and its descriptor still
// exist.
void TCustomMutex::ReleaseOnDestroy() {
  const int32_t count = fLockCount.load();
  if (count <= 0) return;
  TExceptionHandler::StoreException("Destroy: Mutex was not released! " + std::to_string(count));
  fLockCount = 0;
  SystemUnlock();
}

// ---------------------------------------------------------------------------
// TNamedMutex

namespace {

// A name as a file name: path separators become "_".
std::string FileSafe(const std::string& aName) {
  std::string result = aName;
  for (char& c : result)
    if (c == '/' || c == '\\' || c == 0) c = '_';
  if (result.empty() || result == "." || result == "..") result = "_" + result;
  return result;
}

// O_CLOEXEC keeps a program started from here from inheriting the descriptor, which could hold the
// flock after this process has closed its own.
int OpenLockFile(const std::string& aPath, int aFlags) {
  return ::open(aPath.c_str(), aFlags | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int FlockRetry(int aFd, int aOperation) {
  int rc;
  do rc = ::flock(aFd, aOperation);
  while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

std::string TNamedMutex::BasePath(const std::string& aName) {
  return platform::JoinPath(platform::ProductRuntimeFolder(), FileSafe(aName));
}

TNamedMutex::TNamedMutex(const std::string& aName) : TNamedMutex(aName, aName) {}

TNamedMutex::TNamedMutex(const std::string& aName, const std::string& aDebugName)
    : TCustomMutex(aDebugName), fName(aName) {
  const std::string folder = platform::ProductRuntimeFolder();
  if (folder.empty() || !platform::ForcePrivateFolder(folder)) {
    // Without a place for the lock nothing tells instances apart: as when the
    // system cannot create a mutex, this one counts as the first.
    fFirstInstance = true;
    return;
  }
  const std::string base = BasePath(aName);
  fExistsFd = OpenLockFile(base + ".lock", O_RDWR | O_CREAT);
  if (fExistsFd < 0) {
    if (errno != EACCES) {
      fFirstInstance = true;
      return;
    }
    // Another user's or a read-only file: the name exists, we only join it.
    fExistsFd = OpenLockFile(base + ".lock", O_RDONLY);
    if (fExistsFd < 0)
      throw ENamedMutexException("Create: Failed to create mutex: " + std::string(std::strerror(errno)));
    FlockRetry(fExistsFd, LOCK_SH | LOCK_NB);
    fFirstInstance = false;
    return;
  }
  // Converting a lock is not atomic: the gate keeps two starting instances
  // from both seeing the name free.
  const int gate = OpenLockFile(base + ".gate", O_RDWR | O_CREAT);
  if (gate >= 0) FlockRetry(gate, LOCK_EX);
  // The exclusive try succeeds when no other descriptor holds the file: the first process gets
  // true, and its shared lock from the next line makes a second one's try fail.
  fFirstInstance = FlockRetry(fExistsFd, LOCK_EX | LOCK_NB) == 0;
  FlockRetry(fExistsFd, LOCK_SH);
  if (gate >= 0) ::close(gate);  // closing gives the gate back
}

TNamedMutex::~TNamedMutex() {
  ReleaseOnDestroy();
  if (fOwnFd >= 0) ::close(fOwnFd);
  if (fExistsFd >= 0) ::close(fExistsFd);
}

bool TNamedMutex::SystemLock(bool aWait) {
  if (fOwnFd < 0) {
    const std::string folder = platform::ProductRuntimeFolder();
    if (folder.empty() || !platform::ForcePrivateFolder(folder)) return false;
    fOwnFd = OpenLockFile(BasePath(fName) + ".own", O_RDWR | O_CREAT);
    if (fOwnFd < 0) return false;
  }
  return FlockRetry(fOwnFd, LOCK_EX | (aWait ? 0 : LOCK_NB)) == 0;
}

void TNamedMutex::SystemUnlock() {
  if (fOwnFd >= 0) FlockRetry(fOwnFd, LOCK_UN);
}

}  // namespace vc
