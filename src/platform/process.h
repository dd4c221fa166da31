#pragma once
// Starting other programs without a shell.

#include <sys/types.h>

#include <string>
#include <vector>

namespace vc::platform {

// Splits a parameter text into arguments the way a POSIX shell splits words,
// but with quoting only: blanks separate words; '...' keeps everything
// literally; "..." keeps everything except that a backslash escapes ", \, $
// and `; outside quotes a backslash keeps the next character. Nothing is
// expanded or substituted ($HOME, *, ~ and `cmd` stay as they are). An
// unterminated quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(const std::string& aText);

// The full path of a program found in $PATH (or aName itself when it holds a
// "/" and is executable); empty when there is none.
std::string FindProgram(const std::string& aName);

// Starts aArgv[0] with the given arguments, standard input from /dev/null,
// detached from this process (it is reaped in the background). True when
// the program was started.
bool SpawnDetached(const std::vector<std::string>& aArgv, std::string* aError = nullptr);

// Starts the program and waits for it; returns its exit status, or -1 when it
// could not be started or ended by a signal.
int SpawnAndWait(const std::vector<std::string>& aArgv);

// ---- Children with descriptors of their own ---------------------------------

// What a child gets as descriptors 0, 1 and 2: a descriptor of this process
// to duplicate there, kNullDevice for /dev/null or kInheritStdio for this
// process's own descriptor of that number.
constexpr int kNullDevice = -1;
constexpr int kInheritStdio = -2;
struct TChildStdio {
  int StdIn = kNullDevice;
  int StdOut = kInheritStdio;
  int StdErr = kInheritStdio;
};

// Starts aProgram (a path; nothing is searched, and a relative path is taken
// from aFolder) with the argument vector aArgv (aArgv[0] is the name the
// program sees) and this process's environment, in aFolder when it is not
// empty, with default signal handling and no blocked signals. The child
// holds descriptors 0, 1 and 2 only, whatever else this process has open.
// Returns 0 and sets aPid, or the errno value of the failure (ENOENT for a
// missing program or folder, EACCES, ENOEXEC, ...).
int SpawnChild(const std::string& aProgram, const std::vector<std::string>& aArgv, const std::string& aFolder,
               const TChildStdio& aStdio, pid_t& aPid);

// A child process of this process, held through a process descriptor
// (pidfd): the descriptor polls readable once the child has ended, and
// signals sent through it never reach another process that reuses the id.
// Reap collects the end; a handle destroyed before that kills the child and
// reaps it, so no zombie stays behind.
class TChildProcess {
public:
  // Takes over the child aPid (started by this process, not yet reaped).
  // Raises vc::Exception when no process descriptor can be opened; the child
  // is killed and reaped first.
  explicit TChildProcess(pid_t aPid);
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  pid_t Pid() const { return fPid; }
  // The process descriptor, for poll (POLLIN once the child has ended).
  int Fd() const { return fFd; }
  // Sends aSignal; false when the child is already reaped or the call fails.
  bool Signal(int aSignal);
  // Waits up to aMilliseconds (negative: without limit); true once the
  // child has ended.
  bool WaitForExit(int aMilliseconds);
  // Collects an ended child without waiting: true and aExitCode = its exit
  // status, or 128 + the signal that ended it; false while it runs. Once
  // reaped, returns the same code again.
  bool Reap(int& aExitCode);
  bool Reaped() const { return fReaped; }

private:
  pid_t fPid;
  int fFd = -1;
  bool fReaped = false;
  int fExitCode = 0;
};

// An event a poll loop can wait for together with other descriptors (an
// eventfd). Set and Reset may be called from any thread.
class TPollableEvent {
public:
  // Raises vc::Exception when the system has no descriptor left.
  TPollableEvent();
  ~TPollableEvent();
  TPollableEvent(const TPollableEvent&) = delete;
  TPollableEvent& operator=(const TPollableEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  bool IsSet() const { return WaitFor(0); }
  // Waits up to aMilliseconds (negative: without limit); true when set. The
  // event stays set.
  bool WaitFor(int aMilliseconds) const;
  // The descriptor, for poll (POLLIN while set).
  int Fd() const { return fFd; }

private:
  int fFd = -1;
};

// Waits up to aMilliseconds (negative: without limit) for aEvents on aFd,
// resuming after signals; the poll result's revents, 0 on time-out.
short PollOne(int aFd, short aEvents, int aMilliseconds);

// Writes all aSize bytes to the pipe or socket aFd (blocking or not), each
// wait for room at most aMilliseconds. A reader that has gone away fails
// the write with EPIPE instead of raising SIGPIPE in this process. Returns 0
// or the errno value (ETIMEDOUT when no room came in time).
int WriteAllTo(int aFd, const void* aData, size_t aSize, int aMilliseconds);

}  // namespace vc::platform
