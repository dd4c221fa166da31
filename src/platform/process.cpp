#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace vc::platform {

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
  std::string program = FindProgram(aArgv[0]);
  if (program.empty()) {
    if (aError) *aError = "Program not found: " + aArgv[0];
    return -1;
  }
  std::vector<char*> argv;
  argv.reserve(aArgv.size() + 1);
  for (const auto& a : aArgv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (aError) *aError = std::string("Cannot start ") + program + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& aArgv, std::string* aError) {
  pid_t pid = Spawn(aArgv, aError);
  if (pid < 0) return false;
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
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vc::platform
