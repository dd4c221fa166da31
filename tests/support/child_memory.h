#pragma once
// Runs one case of a test in a forked child process and measures the memory
// that case needs: how far the child's peak resident size (ru_maxrss) grew
// past its size when it started. Unlike the process's own peak, the figure
// does not depend on what ran before in the same process.
//
// The case runs in the child only: it returns a text for the parent to
// check (GoogleTest assertions made in the child are lost with it).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace vc::testing {

struct TChildRun {
  bool Ended = false;        // the child ran the case to its end
  long PeakGrowthKiB = -1;   // its peak resident size less its size at the start
  std::string Output;        // what the case returned, or "raised: <what>"
};

namespace detail {

// The resident size of this process now, in KiB.
inline long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline void WriteAll(int aFd, const std::string& aText) {
  const char* data = aText.data();
  size_t left = aText.size();
  while (left > 0) {
    const ssize_t n = write(aFd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace detail

inline TChildRun RunInChild(const std::function<std::string()>& aCase) {
  TChildRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return run;
  }
  if (pid == 0) {
    close(fds[0]);
    const long start = detail::ResidentKiB();
    std::string output;
    try {
      output = aCase();
    } catch (const std::exception& e) {
      output = std::string("raised: ") + e.what();
    } catch (...) {
      output = "raised";
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    detail::WriteAll(fds[1], std::to_string(usage.ru_maxrss - start) + "\n" + output);
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const size_t line = text.find('\n');
  run.Ended = WIFEXITED(status) && WEXITSTATUS(status) == 0 && line != std::string::npos;
  if (run.Ended) {
    run.PeakGrowthKiB = std::stol(text.substr(0, line));
    run.Output = text.substr(line + 1);
  }
  return run;
}

}  // namespace vc::testing
