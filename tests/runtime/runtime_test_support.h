#pragma once
// Helpers shared by the runtime tests: private temporary folders and files.

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vc::test {

// A fresh private folder (with a trailing "/"), removed with its files.
class TTempFolder {
public:
  TTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vc_runtime_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) fPath = std::string(buffer.data()) + "/";
  }
  ~TTempFolder() {
    for (const std::string& name : Files()) std::remove((fPath + name).c_str());
    rmdir(fPath.c_str());
  }
  const std::string& Path() const { return fPath; }

  // The names of the files in the folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(fPath.c_str())) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  std::string fPath;
};

inline std::string ReadFile(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace vc::test
