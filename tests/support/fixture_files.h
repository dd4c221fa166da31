#pragma once
// Files that tests make and that other tests, running at the same time in
// other processes, read: each appears under its name only when complete.
//
// OracleFixtureFile and OracleFixtureFolder make a fixture once
// per build folder with a reference script: the fixture's name carries a
// digest of the script and of the other scripts of its folder (which it may
// import), so a changed script makes a new fixture and an old one is never
// replaced under a reader.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/digest.h"
#include "support/file_whole.h"
#include "support/oracle.h"

namespace vc::testing {

namespace detail {

// The digest of a script and of the other Python files of its folder.
inline std::string ScriptFolderDigest(const std::string& aScript) {
  namespace fs = std::filesystem;
  const fs::path script = OracleScriptPath(aScript);
  std::string key = script.filename().string();
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(script.parent_path(), ec))
    if (entry.path().extension() == ".py") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    key += '\0' + file.filename().string() + '\0' + bytes.str();
  }
  return vc::platform::Md5Hex(key).substr(0, 12);
}

inline std::filesystem::path FixtureFolder() {
  const std::filesystem::path dir = std::filesystem::path(VC_BINARY_DIR) / "oracle-cache";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace detail

// The file that `python3 aScript <output> aArgs...` writes, made once per
// build folder as <build>/oracle-cache/<stem>-<digest><extension of aName>;
// "" when the script failed.
inline std::string OracleFixtureFile(const std::string& aScript, const std::string& aName,
                                     const std::vector<std::string>& aArgs = {}) {
  namespace fs = std::filesystem;
  const fs::path name(aName);
  const fs::path file =
      detail::FixtureFolder() / (name.stem().string() + "-" + detail::ScriptFolderDigest(aScript) + name.extension().string());
  if (fs::exists(file)) return file.string();
  std::string aside = (file.parent_path() / ("." + file.filename().string() + "-XXXXXX")).string();
  if (!mkdtemp(aside.data())) return "";
  const fs::path made = fs::path(aside) / aName;
  std::vector<std::string> args{made.string()};
  args.insert(args.end(), aArgs.begin(), aArgs.end());
  std::error_code ec;
  if (RunOracle(aScript, args).Status == 0 && fs::is_regular_file(made)) fs::rename(made, file, ec);
  fs::remove_all(aside, ec);
  return fs::exists(file) ? file.string() : "";
}

// The folder that `python3 aScript <folder>` fills, made once per build
// folder as <build>/oracle-cache/<aName>-<digest>, with what the script
// printed kept in its file "stdout.txt"; "" when the script failed.
inline std::string OracleFixtureFolder(const std::string& aScript, const std::string& aName) {
  namespace fs = std::filesystem;
  const fs::path folder = detail::FixtureFolder() / (aName + "-" + detail::ScriptFolderDigest(aScript));
  if (fs::exists(folder / "stdout.txt")) return folder.string();
  std::string aside = (folder.parent_path() / ("." + folder.filename().string() + "-XXXXXX")).string();
  if (!mkdtemp(aside.data())) return "";
  const TOracleResult made = RunOracle(aScript, {aside});
  std::error_code ec;
  // A folder is renamed over an empty one only: when a test beside this one
  // was first, its folder stays and this one is dropped.
  if (made.Status == 0 && WriteFileWhole(aside + "/stdout.txt", made.Output)) fs::rename(aside, folder, ec);
  fs::remove_all(aside, ec);
  return fs::exists(folder / "stdout.txt") ? folder.string() : "";
}

}  // namespace vc::testing
