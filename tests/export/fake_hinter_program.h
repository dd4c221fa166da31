#pragma once
// Puts the fake console program (programs/fake_console_program.py) on the
// search path under the name ttfautohint for the life of the object, in the
// mode given, and reads back the argument vectors of its runs.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vc::testing {

class TFakeHinterProgram {
public:
  TFakeHinterProgram(const std::string& aFolder, const char* aMode) : fLog(aFolder + "/hinter-runs.log") {
    const std::string bin = aFolder + "/fake-bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(std::string(VC_SOURCE_DIR) + "/tests/export/programs/fake_console_program.py",
                                    bin + "/ttfautohint");
    if (const char* path = std::getenv("PATH")) fOldPath = path;
    setenv("PATH", (bin + ":" + fOldPath).c_str(), 1);
    setenv("FAKE_PROGRAM_LOG", fLog.c_str(), 1);
    SetMode(aMode);
  }
  ~TFakeHinterProgram() {
    setenv("PATH", fOldPath.c_str(), 1);
    unsetenv("FAKE_PROGRAM_LOG");
    unsetenv("FAKE_PROGRAM_MODE");
  }
  TFakeHinterProgram(const TFakeHinterProgram&) = delete;
  TFakeHinterProgram& operator=(const TFakeHinterProgram&) = delete;

  void SetMode(const char* aMode) { setenv("FAKE_PROGRAM_MODE", aMode, 1); }
  // The arguments of every run so far, oldest first.
  std::vector<std::vector<std::string>> Runs() const {
    std::vector<std::vector<std::string>> runs;
    std::ifstream in(fLog);
    for (std::string line; std::getline(in, line);)
      if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_array())  // a line being written is skipped
        runs.push_back(j.get<std::vector<std::string>>());
    return runs;
  }
  void ClearRuns() const { std::filesystem::remove(fLog); }

private:
  std::string fLog;
  std::string fOldPath;
};

}  // namespace vc::testing
