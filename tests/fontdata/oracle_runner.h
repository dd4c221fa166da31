#pragma once
// Runs the fontTools reference script of the fontdata tests with Debian's
// Python and returns its output lines.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace vc::testing {

inline std::string OracleScript() { return std::string(VC_SOURCE_DIR) + "/tests/fontdata/oracle/font_numbers.py"; }

// Arguments are file paths and fixed words of our own, quoted for the shell.
inline std::vector<std::string> RunOracle(const std::vector<std::string>& aArgs, int& aStatus) {
  std::string cmd = "/usr/bin/python3 '" + OracleScript() + "'";
  for (const std::string& a : aArgs) cmd += " '" + a + "'";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    aStatus = -1;
    return lines;
  }
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  aStatus = pclose(p);
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace vc::testing
