/*
 * Stores the program's state for error reports and appends trace lines to a file that is opened at
 * most once and stays open.
 */
#include "app/app_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "runtime/utils_exceptionhandler.h"

namespace vc {

namespace {

int TraceFile() {
  // The variable is read on the first call only; an unset or empty name, or a failed open, leaves
  // -1 for the whole run.
  static const int fd = [] {
    const char* path = std::getenv("VELLUMCRAFT_TRACE");
    if (!path || !*path) return -1;
    return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }();
  return fd;
}

}  // namespace

bool ProgramTraceEnabled() { return TraceFile() >= 0; }

void ProgramTrace(const std::string& aLine) {
  const int fd = TraceFile();
  if (fd < 0) return;
  const std::string line = aLine + "\n";
  // One write per line (O_APPEND), so lines of several processes never mix.
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
}

void StoreProgramState(const std::string& aValue) {
  TExceptionHandler::StoreInfo("Vellumcraft", aValue);
  ProgramTrace("state: " + aValue);
}

}  // namespace vc
