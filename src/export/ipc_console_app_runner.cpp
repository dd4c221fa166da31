#include "export/ipc_console_app_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_io.h"

namespace vc {

namespace {

// A fresh channel name from 64 random bits.
std::string NewPipeName() {
  uint64_t value = 0;
  if (getrandom(&value, sizeof value, 0) != ssize_t(sizeof value)) {
    // getrandom does not fail for 8 bytes once the pool is ready; the clock
    // and a counter still keep names apart within the process.
    static std::atomic<uint64_t> counter{0};
    value = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (++counter << 48);
  }
  char text[32];
  std::snprintf(text, sizeof text, "run-%016llx", static_cast<unsigned long long>(value));
  return text;
}

int Milliseconds(std::chrono::steady_clock::time_point aDeadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(aDeadline - std::chrono::steady_clock::now()).count();
  return left <= 0 ? 0 : int(left);
}

int PollFds(pollfd* aFds, nfds_t aCount, int aMilliseconds) {
  int n;
  while ((n = poll(aFds, aCount, aMilliseconds)) < 0 && errno == EINTR) {
  }
  return n;
}

constexpr short kReadable = POLLIN | POLLHUP | POLLERR;

}  // namespace

TThreadedConsoleAppRunner::TThreadedConsoleAppRunner()
    : TThreadEx("TThreadedConsoleAppRunner", true, false),
      fPipeName(NewPipeName()),
      fWritePipe(std::make_unique<TNamedPipeClientSocket>()) {}

TThreadedConsoleAppRunner::~TThreadedConsoleAppRunner() {
  Terminate();
  WaitFor(INFINITE);
  DestroyThread();
  CloseInput();
}

void TThreadedConsoleAppRunner::TerminatedSet() { fTermEvent.SetEvent(); }

std::string TThreadedConsoleAppRunner::ParameterText(const std::vector<std::string>& aParameters) {
  std::string text;
  for (const std::string& p : aParameters) {
    if (!text.empty()) text += ' ';
    bool quote = p.empty();
    for (unsigned char c : p)
      if (c <= ' ' || c == '"' || c == 0x7F) quote = true;
    if (!quote) {
      text += p;
      continue;
    }
    text += '"';
    for (char c : p) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::string TThreadedConsoleAppRunner::CommandLine() const {
  std::string line = "\"" + fFileName + "\"";
  const std::string parameters = ParameterText(fParameters);
  if (!parameters.empty()) line += " " + parameters;
  return line;
}

std::string TThreadedConsoleAppRunner::AbsolutePath(const std::string& aPath) {
  if (aPath.empty() || aPath[0] == '/') return aPath;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(aPath, ec);
  return ec ? aPath : p.lexically_normal().string();
}

std::string TThreadedConsoleAppRunner::ProgramName() const { return platform::ExtractName(fFileName); }

bool TThreadedConsoleAppRunner::Write(const std::string& aData) {
  std::lock_guard<std::mutex> guard(fInputLock);
  if (fReadPipeTx < 0 || fAppState.load() != TConsoleAppState::casRunning) return false;
  return platform::WriteAllTo(fReadPipeTx, aData.data(), aData.size(), kStopWaitMs) == 0;
}

void TThreadedConsoleAppRunner::CloseInput() {
  std::lock_guard<std::mutex> guard(fInputLock);
  if (fReadPipeTx >= 0) close(fReadPipeTx);
  fReadPipeTx = -1;
}

bool TThreadedConsoleAppRunner::ReadChunk() {
  fWritePipe->UpdateReadResult();
  const TNamedPipeRWStatus& status = fWritePipe->ReadStatus();
  if (status.Status() == TNamedPipeSocketStatus::ssBusy) return true;  // nothing had arrived after all
  if (!status.Result()) return false;
  const std::string chunk(reinterpret_cast<const char*>(status.Buffer()), size_t(status.BytesTransferred()));
  fMessage += chunk;
  if (fMessage.size() > kMessageLimit) fMessage.clear();
  DataAvailable(chunk);
  fWritePipe->ReadNP(kReadSize);
  return true;
}

void TThreadedConsoleAppRunner::StopProgram() {
  platform::TChildProcess& process = fProcess->Process();
  process.Signal(SIGTERM);
  if (process.WaitForExit(kStopWaitMs)) return;
  process.Signal(SIGKILL);
  if (!process.WaitForExit(kStopWaitMs)) throw Exception("Failed to terminate process (timeout)");
}

void TThreadedConsoleAppRunner::Execute() {
  fAppState = TConsoleAppState::casFailed;
  auto finish = [this](uint32_t aExitCode) {
    fExitCode = aExitCode;
    AppTerminated(fExitCode, fLastError);
    Terminate();
    fWritePipe->Disconnect();
    CloseInput();
  };

  // The output channel: listened for under a fresh name, connected to and
  // accepted at once, the name removed again; the accepted end becomes the
  // program's output.
  std::string error;
  int childOutput = -1;
  {
    TNamedPipeListener listener;
    TNamedPipeConfig& config = fWritePipe->Config();
    config.fAccess = 3;
    config.fReadMode = TPipeMode::pmByte;
    config.fBlockMode = TPipeBlockingMode::pbmNonBlocking;
    if (listener.Listen(fPipeName, TPipeMode::pmByte, error)) {
      if (fWritePipe->Connect(fPipeName))
        childOutput = listener.Accept(kStopWaitMs, error);
      else
        error = "the channel refused the connection";
    }
    // The connection accepted must be our own client's.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (childOutput >= 0 &&
        (getsockopt(childOutput, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid != getpid())) {
      error = "another process took the channel";
      close(childOutput);
      childOutput = -1;
    }
  }
  int input[2] = {-1, -1};
  if (childOutput >= 0 && pipe2(input, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    close(childOutput);
    childOutput = -1;
  }
  if (childOutput < 0) {
    SetLastError("Cannot open the output channel of " + ProgramName() + ": " + error);
    finish(kNotStartedExitCode);
    return;
  }
  fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);

  const std::string program =
      fFileName.find('/') == std::string::npos ? platform::FindProgram(fFileName) : AbsolutePath(fFileName);
  std::vector<std::string> argv;
  argv.reserve(fParameters.size() + 1);
  argv.push_back(program);
  argv.insert(argv.end(), fParameters.begin(), fParameters.end());
  LogInfo("Starting " + CommandLine());
  pid_t pid = -1;
  const int rc = program.empty() ? ENOENT
                                 : platform::SpawnChild(program, argv, platform::ExtractFolder(program),
                                                        platform::TChildStdio{input[0], childOutput, childOutput}, pid);
  // The program holds its ends now; with ours closed, the channel ends when
  // the program (and whatever it started) has closed its output.
  close(input[0]);
  close(childOutput);
  {
    std::lock_guard<std::mutex> guard(fInputLock);
    fReadPipeTx = input[1];
  }
  if (rc != 0) {
    if (rc == ENOENT || rc == ENOTDIR)
      SetLastErrorFmt("%s not found", {ProgramName()});
    else
      SetLastErrorFmt("(%d) %s", {rc, std::string(std::strerror(rc))});
    finish(kNotStartedExitCode);
    return;
  }
  fProcess = std::make_unique<TExtProcess>(pid);
  fAppState = TConsoleAppState::casRunning;

  fWritePipe->ReadNP(kReadSize);
  bool channelOpen = true;
  bool stopped = false;
  bool ended = false;
  while (!stopped && !ended) {
    if (CheckTerminated() || fTermEvent.IsSet()) {
      stopped = true;
      break;
    }
    pollfd fds[3] = {{fProcess->Handle(), POLLIN, 0},
                     {fTermEvent.Fd(), POLLIN, 0},
                     {channelOpen ? fWritePipe->ReadWaitFd() : -1, POLLIN, 0}};
    if (PollFds(fds, 3, -1) < 0) break;
    if (fds[1].revents & kReadable) {
      stopped = true;
      break;
    }
    if (fds[2].revents & kReadable) channelOpen = ReadChunk();
    if (fds[0].revents & kReadable) ended = true;
  }

  if (stopped) {
    StopProgram();
  } else if (ended) {
    // What the program wrote before it ended is still in the channel.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs);
    while (channelOpen) {
      pollfd fds[2] = {{fTermEvent.Fd(), POLLIN, 0}, {fWritePipe->ReadWaitFd(), POLLIN, 0}};
      const int n = PollFds(fds, 2, Milliseconds(deadline));
      if (n <= 0 || (fds[0].revents & kReadable)) break;
      if (fds[1].revents & kReadable) channelOpen = ReadChunk();
    }
  }

  int code = 0;
  platform::TChildProcess& process = fProcess->Process();
  if (!process.Reap(code)) {
    // The poll failed: the program is stopped rather than left behind.
    StopProgram();
    stopped = true;
    process.Reap(code);
  }
  if (stopped) {
    fExitCode = kStoppedExitCode;
  } else if (code < 0) {
    SetLastErrorFmt("(%d) %s", {ECHILD, std::string(std::strerror(ECHILD))});
    fExitCode = kNotStartedExitCode;
  } else {
    fExitCode = uint32_t(code);
  }
  if (fExitCode != 0 && fLastError.empty()) {
    if (!fMessage.empty())
      SetLastError(fMessage);
    else
      SetLastErrorFmt("%s terminated with errorcode %d", {ProgramName(), int32_t(fExitCode)});
  }
  fAppState = TConsoleAppState::casEnded;
  finish(fExitCode);
}

}  // namespace vc
