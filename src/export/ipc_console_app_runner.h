#pragma once
// Runs an outside console program in a thread of its own: the program gets
// its arguments as a vector (never through a shell), a pipe as standard
// input and one local channel (named_pipes.h) as standard output and error,
// which the runner reads in chunks of 2048 bytes. A descendant receives each
// chunk (DataAvailable) and the end of the run (AppTerminated, with the exit
// code and an error text).
//
// The program runs in its own folder and holds descriptors 0, 1 and 2 only.
// When it ends, what it wrote is still read to the end before the run is
// reported (at most 500 ms more, so a grandchild that keeps the channel
// open cannot keep the run alive). A stop request (Terminate) asks the
// program to end with SIGTERM, kills it after 5000 ms, and reports the exit
// code kStoppedExitCode; a program that ended by signal s reports 128 + s.
// A program that cannot be started reports kNotStartedExitCode.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "export/named_pipes.h"
#include "platform/process.h"
#include "runtime/threading_threadex.h"

namespace vc {

enum class TConsoleAppState { casNotRunning, casFailed, casRunning, casEnded };

// A started program, held so that its end can be polled together with
// other descriptors. Destroying it before the program was reaped kills the
// program.
class TExtProcess : public TObjectEx {
public:
  explicit TExtProcess(pid_t aPid) : fProcess(aPid) {}
  platform::TChildProcess& Process() { return fProcess; }
  // The descriptor that polls readable once the program has ended.
  int Handle() const { return fProcess.Fd(); }

private:
  platform::TChildProcess fProcess;
};

class TThreadedConsoleAppRunner : public TThreadEx {
  VC_LOG_TAG("TThreadedConsoleAppRunner")

public:
  static constexpr uint32_t kNotStartedExitCode = 0xFFFFFFFFu;
  static constexpr uint32_t kStoppedExitCode = 0xFFFFFFFEu;
  // Bytes asked by every read of the program's output.
  static constexpr uint32_t kReadSize = 2048;
  // Output kept for the error text: the collected text restarts empty once
  // it grows past this many bytes.
  static constexpr size_t kMessageLimit = 1024;
  // How long a program may take to end after SIGTERM, and after SIGKILL.
  static constexpr int kStopWaitMs = 5000;
  // How long the output is still read after the program has ended.
  static constexpr int kDrainMs = 500;

  // Created suspended (Start runs the program once). Raises Exception when
  // the system has no descriptor left for the stop event.
  TThreadedConsoleAppRunner();
  // Stops a running program and waits for the thread.
  ~TThreadedConsoleAppRunner() override;

  // The program and its parameters, set before Start. A bare name (no "/")
  // is looked up on the search path; another relative path is taken from
  // the current folder.
  std::string fFileName;
  std::vector<std::string> fParameters;

  // Writes aData to the program's standard input; false when the program
  // is not running, has closed its input, or took no byte for 5000 ms.
  bool Write(const std::string& aData);

  uint32_t ExitCode() const { return fExitCode; }
  const std::string& LastError() const { return fLastError; }
  TConsoleAppState AppState() const { return fAppState.load(); }
  const std::string& PipeName() const { return fPipeName; }

  // The parameters joined by blanks, a parameter quoted when it holds
  // blanks, quotation marks or control characters (a quotation mark in it
  // doubled). For logs and display only: nothing parses it.
  static std::string ParameterText(const std::vector<std::string>& aParameters);
  // The quoted program and the parameter text, as logs show the run.
  std::string CommandLine() const;
  // aPath made absolute from the current folder (and normalised); an
  // absolute or empty path stays as it is.
  static std::string AbsolutePath(const std::string& aPath);

protected:
  void TerminatedSet() override;
  void Execute() override;
  // Every chunk of output, on the runner's thread.
  virtual void DataAvailable(const std::string& aChunk) { (void)aChunk; }
  virtual void SetLastError(const std::string& aText) { fLastError = aText; }
  virtual void SetLastErrorFmt(const std::string& aFormat, const TVarRecs& aArgs) {
    SetLastError(SafeFormat(aFormat, aArgs));
  }
  // Once at the end of a started run, on the runner's thread.
  virtual void AppTerminated(uint32_t aExitCode, const std::string& aMessage) {
    (void)aExitCode;
    (void)aMessage;
  }

  uint32_t fExitCode = kNotStartedExitCode;
  std::atomic<TConsoleAppState> fAppState{TConsoleAppState::casNotRunning};
  std::string fLastError;
  std::string fMessage;

private:
  // The program's name for messages.
  std::string ProgramName() const;
  // Reads a chunk the channel announced; false once the channel has ended.
  bool ReadChunk();
  // SIGTERM, then SIGKILL; raises "Failed to terminate process (timeout)".
  void StopProgram();
  void CloseInput();

  platform::TPollableEvent fTermEvent;
  std::string fPipeName;
  std::unique_ptr<TNamedPipeClientSocket> fWritePipe;
  std::unique_ptr<TExtProcess> fProcess;
  std::mutex fInputLock;
  int fReadPipeTx = -1;
};

}  // namespace vc
