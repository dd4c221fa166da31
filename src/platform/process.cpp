/*
 * Starts programs through posix_spawn and supervises them with descriptors that can be polled.
 * SpawnDetached and SpawnAndWait go through Spawn, which finds the program and hands it to
 * SpawnChild; a caller of SpawnChild can instead give the resulting pid to TChildProcess. Each
 * started child has to be reaped exactly once, by the background thread, the waiting call or the
 * handle. PollOne is the common waiting step beneath WriteAllTo, TChildProcess and TPollableEvent.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "runtime/utils_exceptions.h"

extern char** environ;

namespace vc::platform {

// Scans once, collecting the current argument in cur. inWord is kept apart from cur so that an
// empty pair of quotes still yields an empty argument, and adjoining pieces merge: a"b c"'d' ''
// gives "ab cd" and "".
std::vector<std::string> SplitCommandLine(const std::string& aText) {
  std::vector<std::string> args;
  std::string cur;
  bool inWord = false;
  size_t i = 0;
  const size_t n = aText.size();
  while (i < n) {
    char c = aText[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (inWord) {
        args.push_back(cur);
        cur.clear();
        inWord = false;
      }
      ++i;
    } else if (c == '\'') {
      inWord = true;
      ++i;
      while (i < n && aText[i] != '\'') cur += aText[i++];
      if (i < n) ++i;
    } else if (c == '"') {
      inWord = true;
      ++i;
      while (i < n && aText[i] != '"') {
        // Only these four characters lose their backslash; before another one, as in "a\n", the
        // backslash itself is kept by the branch below.
        if (aText[i] == '\\' && i + 1 < n &&
            (aText[i + 1] == '"' || aText[i + 1] == '\\' || aText[i + 1] == '$' || aText[i + 1] == '`')) {
          cur += aText[i + 1];
          i += 2;
        } else {
          cur += aText[i++];
        }
      }
      if (i < n) ++i;
    } else if (c == '\\') {
      inWord = true;
      if (i + 1 < n) cur += aText[i + 1];
      // A backslash at the very end adds nothing and moves i past n, which ends the loop; this is
      // why the loop tests i < n rather than inequality.
      i += 2;
    } else {
      inWord = true;
      cur += c;
      ++i;
    }
  }
  if (inWord) args.push_back(cur);
  return args;
}

std::string FindProgram(const std::string& aName) {
  auto executable = [](const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  if (aName.empty()) return {};
  if (aName.find('/') != std::string::npos) return executable(aName) ? aName : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t pos = 0;
  // For "/a:/b" (size 5) pos takes the values 0, 3 and 6. After the last entry it is one past the
  // size, which ends the loop.
  while (pos <= dirs.size()) {
    size_t next = dirs.find(':', pos);
    if (next == std::string::npos) next = dirs.size();
    std::string dir = dirs.substr(pos, next - pos);
    pos = next + 1;
    if (dir.empty() || dir[0] != '/') continue;  // never the current folder
    std::string candidate = dir + "/" + aName;
    if (executable(candidate)) return candidate;
  }
  return {};
}

namespace {

pid_t Spawn(const std::vector<std::string>& aArgv, std::string* aError) {
  if (aArgv.empty()) {
    if (aError) *aError = "No program given";
    return -1;
  }
  // The search happens here because SpawnChild does none. The child still sees aArgv[0] as given,
  // not the path found.
  std::string program = FindProgram(aArgv[0]);
  if (program.empty()) {
    if (aError) *aError = "Program not found: " + aArgv[0];
    return -1;
  }
  pid_t pid = -1;
  const int rc = SpawnChild(program, aArgv, std::string(), TChildStdio{}, pid);
  if (rc != 0) {
    if (aError) *aError = std::string("Cannot start ") + program + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

// Milliseconds left of a wait that began at aStart; -1 without limit.
int Remaining(int aMilliseconds, std::chrono::steady_clock::time_point aStart) {
  if (aMilliseconds < 0) return -1;
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - aStart).count();
  return spent >= aMilliseconds ? 0 : int(aMilliseconds - spent);
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& aArgv, std::string* aError) {
  pid_t pid = Spawn(aArgv, aError);
  if (pid < 0) return false;
  // waitpid blocks until the child ends, so a thread of its own does the reaping; without it the
  // ended child would stay a zombie while this process runs.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

int SpawnAndWait(const std::vector<std::string>& aArgv) {
  pid_t pid = Spawn(aArgv, nullptr);
  if (pid < 0) return -1;
  int status = 0;
  // Only an interrupted wait is repeated; another error means there is no status to collect.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int SpawnChild(const std::string& aProgram, const std::vector<std::string>& aArgv, const std::string& aFolder,
               const TChildStdio& aStdio, pid_t& aPid) {
  if (aProgram.empty() || aArgv.empty()) return EINVAL;
  std::vector<char*> argv;
  argv.reserve(aArgv.size() + 1);
  // posix_spawn takes non-const pointers. They refer to the strings of aArgv, which stay alive
  // throughout the call.
  for (const auto& a : aArgv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int rc = 0;
  // Queues one redirection for the child. rc carries the first failure through the whole setup, so
  // later steps are skipped while both destroy calls below still run.
  auto standard = [&](int aFrom, int aTo, int aFlags) {
    if (rc != 0 || aFrom == kInheritStdio) return;
    rc = aFrom == kNullDevice ? posix_spawn_file_actions_addopen(&actions, aTo, "/dev/null", aFlags, 0)
                              : posix_spawn_file_actions_adddup2(&actions, aFrom, aTo);
  };
  standard(aStdio.StdIn, 0, O_RDONLY);
  standard(aStdio.StdOut, 1, O_WRONLY);
  standard(aStdio.StdErr, 2, O_WRONLY);
  // File actions run in the order they were added, so this must come after the redirections:
  // closing first would take away the descriptors they duplicate.
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (rc == 0 && !aFolder.empty()) rc = posix_spawn_file_actions_addchdir_np(&actions, aFolder.c_str());

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // Signals this process ignores or handles start at their default in the
  // child (an ignored SIGPIPE would otherwise stay ignored there).
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) sigaddset(&defaults, sig);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes, &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without these flags posix_spawn would ignore the mask and the default set stored above.
  if (rc == 0) rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (rc == 0) rc = posix_spawn(&pid, aProgram.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // On failure aPid keeps the caller's value.
  if (rc == 0) aPid = pid;
  return rc;
}

short PollOne(int aFd, short aEvents, int aMilliseconds) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    pollfd p{aFd, aEvents, 0};
    // The time left is worked out anew each round, so signals cannot stretch the wait: 1000 ms
    // interrupted after 300 ms goes on with 700 ms.
    const int n = poll(&p, 1, Remaining(aMilliseconds, start));
    if (n > 0) return p.revents;
    if (n == 0) return 0;
    // A failing poll call is reported like an error on the descriptor, so callers need only look
    // at the event bits.
    if (errno != EINTR) return POLLERR;
  }
}

int WriteAllTo(int aFd, const void* aData, size_t aSize, int aMilliseconds) {
  // SIGPIPE is blocked for this thread while it writes; one raised by the
  // write is taken back before the mask is restored.
  sigset_t pipeSignal, old;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was already pending belongs to someone else and must not be swallowed below.
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  const char* p = static_cast<const char*>(aData);
  int rc = 0;
  while (aSize > 0) {
    const ssize_t n = write(aFd, p, aSize);
    if (n > 0) {
      p += n;
      aSize -= size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The limit applies to each wait for room, not to the whole transfer; a slow but steady
      // reader may take longer in total.
      const short revents = PollOne(aFd, POLLOUT, aMilliseconds);
      if (revents == 0) {
        rc = ETIMEDOUT;
        break;
      }
      if ((revents & POLLOUT) == 0) {
        rc = EPIPE;
        break;
      }
      continue;
    }
    rc = n < 0 ? errno : EIO;
    break;
  }
  // Has to happen before the old mask returns, since a SIGPIPE still pending would then be
  // delivered. The zero timeout keeps the call from blocking when none is there.
  if (rc == EPIPE && !wasPending) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return rc;
}

// --- Process descriptors -----------------------------------------------------

namespace {

// Through the system calls: glibc 2.36's wrappers are not declared for C++.
int OpenProcessFd(pid_t aPid) { return int(syscall(SYS_pidfd_open, aPid, 0)); }

int SignalProcessFd(int aFd, int aSignal) { return int(syscall(SYS_pidfd_send_signal, aFd, aSignal, nullptr, 0)); }

}  // namespace

// --- TChildProcess ---------------------------------------------------------

TChildProcess::TChildProcess(pid_t aPid) : fPid(aPid) {
  fFd = OpenProcessFd(aPid);
  if (fFd < 0) {
    const int error = errno;
    // The destructor does not run for an object whose constructor throws, so the child is ended
    // and reaped here.
    kill(aPid, SIGKILL);
    int status;
    while (waitpid(aPid, &status, 0) < 0 && errno == EINTR) {
    }
    fReaped = true;
    throw Exception(std::string("Cannot watch the started program: ") + std::strerror(error));
  }
}

TChildProcess::~TChildProcess() {
  if (!fReaped) {
    // The kill comes first because the waitpid below has no time limit.
    Signal(SIGKILL);
    int status;
    while (waitpid(fPid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (fFd >= 0) close(fFd);
}

bool TChildProcess::Signal(int aSignal) {
  // After reaping, the pidfd no longer stands for a live child, so the call is not attempted.
  return !fReaped && SignalProcessFd(fFd, aSignal) == 0;
}

bool TChildProcess::WaitForExit(int aMilliseconds) {
  if (fReaped) return true;
  return (PollOne(fFd, POLLIN, aMilliseconds) & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool TChildProcess::Reap(int& aExitCode) {
  if (!fReaped) {
    int status = 0;
    pid_t r;
    while ((r = waitpid(fPid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    // With WNOHANG a result of 0 means the child is still running; nothing is recorded, and Reap
    // can be called again.
    if (r == 0) return false;
    fReaped = true;
    if (r < 0)
      fExitCode = -1;  // reaped elsewhere (no SIGCHLD handler of ours does so)
    else if (WIFEXITED(status))
      fExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      fExitCode = 128 + WTERMSIG(status);
  }
  // The stored code serves repeated calls too; a child ended by SIGKILL (9) gives 128 + 9 = 137
  // each time.
  aExitCode = fExitCode;
  return true;
}

// --- TPollableEvent -----------------------------------------------------------

TPollableEvent::TPollableEvent() {
  // Non-blocking mode lets ResetEvent return at once when the event is not set, instead of waiting
  // for a SetEvent.
  fFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fFd < 0) throw Exception(std::string("Cannot create an event: ") + std::strerror(errno));
}

TPollableEvent::~TPollableEvent() { close(fFd); }

void TPollableEvent::SetEvent() {
  const uint64_t one = 1;
  // A full counter (never reached here) is set as well.
  while (write(fFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void TPollableEvent::ResetEvent() {
  uint64_t value;
  // One read takes the whole counter: after three SetEvent calls it holds 3, and a single reset
  // brings it back to 0.
  while (read(fFd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

bool TPollableEvent::WaitFor(int aMilliseconds) const { return (PollOne(fFd, POLLIN, aMilliseconds) & POLLIN) != 0; }

}  // namespace vc::platform
