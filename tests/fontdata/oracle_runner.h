#pragma once
// Runs the reference scripts of the fontdata tests with Debian's Python.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace vc::testing {

// Runs a reference script of tests/fontdata/oracle/ with Debian's Python and
// returns its non-empty output lines. Arguments are file paths and fixed
// words of our own, quoted for the shell.
inline std::vector<std::string> RunPythonOracle(const std::string& aScript, const std::vector<std::string>& aArgs,
                                                int& aStatus) {
  std::string cmd = "/usr/bin/python3 '" + std::string(VC_SOURCE_DIR) + "/tests/fontdata/oracle/" + aScript + "'";
  for (const std::string& a : aArgs) cmd += " '" + a + "'";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    aStatus = -1;
    return lines;
  }
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  aStatus = pclose(p);
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> RunOracle(const std::vector<std::string>& aArgs, int& aStatus) {
  return RunPythonOracle("font_numbers.py", aArgs, aStatus);
}

}  // namespace vc::testing
