#pragma once
// Runs the reference scripts of the tests (fontTools and friends) with
// Debian's Python, and keeps the output of slow runs in the build folder.
//
// RunOracle starts /usr/bin/python3 with an argument vector (no shell) and
// returns what the script printed on standard output. RunOracleCached does
// the same once per key: the key is the script's bytes, the arguments, and
// for every argument naming an existing file its size and modification
// time, so a dump of a big font is made again only when the font or the
// script changes. The cache lives in <build>/oracle-cache/.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/digest.h"
#include "support/file_whole.h"

extern char** environ;

namespace vc::testing {

struct TOracleResult {
  int Status = -1;  // exit status of the script; -1 when it did not run or was killed
  std::string Output;

  // The non-empty lines of the output.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(Output);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }
};

// A script path relative to the checkout's tests/ folder ("tables/oracle/x.py")
// made absolute; absolute paths stay as they are.
inline std::string OracleScriptPath(const std::string& aScript) {
  if (!aScript.empty() && aScript[0] == '/') return aScript;
  return std::string(VC_SOURCE_DIR) + "/tests/" + aScript;
}

// Runs /usr/bin/python3 <script> <args...>; standard error passes through.
inline TOracleResult RunOracle(const std::string& aScript, const std::vector<std::string>& aArgs) {
  TOracleResult result;
  std::vector<std::string> argv{"/usr/bin/python3", OracleScriptPath(aScript)};
  argv.insert(argv.end(), aArgs.begin(), aArgs.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return result;
  }
  char buf[65536];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.Output.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// RunOracle, with the output of a successful run kept in the build folder
// under a key of the script, the arguments and the files they name.
inline TOracleResult RunOracleCached(const std::string& aScript, const std::vector<std::string>& aArgs) {
  namespace fs = std::filesystem;
  const std::string script = OracleScriptPath(aScript);
  std::string key;
  {
    std::ifstream in(script, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    key = bytes.str();
  }
  // The arguments with the size and time of each file they name.
  auto files = [&aArgs] {
    std::string stamps;
    for (const std::string& a : aArgs) {
      stamps += '\0' + a;
      struct stat st {};
      if (stat(a.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        stamps += '\0' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
                  std::to_string(st.st_mtim.tv_nsec);
    }
    return stamps;
  };
  const std::string before = files();
  key += before;
  const fs::path dir = fs::path(VC_BINARY_DIR) / "oracle-cache";
  const fs::path file = dir / (vc::platform::Md5Hex(key) + ".out");
  if (std::ifstream in{file, std::ios::binary}) {
    TOracleResult cached;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    cached.Status = 0;
    cached.Output = bytes.str();
    return cached;
  }
  TOracleResult result = RunOracle(aScript, aArgs);
  // Kept only when the files it read did not change while it ran (a file
  // still being written gives an answer about half a file).
  if (result.Status == 0 && files() == before) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Written aside and renamed, so tests running in parallel never read a
    // half-written dump.
    WriteFileWhole(file.string(), result.Output);
  }
  return result;
}

}  // namespace vc::testing
