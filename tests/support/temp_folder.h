#pragma once
// A private temporary folder for one test, removed with its files.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/file_whole.h"

namespace vc::testing {

class TTempFolder {
public:
  // A fresh folder made by mkdtemp under the temporary folder, named
  // "<aPrefix>-XXXXXX". Raises std::runtime_error when it cannot be made.
  explicit TTempFolder(const std::string& aPrefix = "vc-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (aPrefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    fPath = pattern;
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(fPath, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return fPath; }

  // Writes the bytes to a file of the folder and returns its path. The file
  // appears whole (written aside and renamed), for programs that watch the
  // folder.
  std::string Write(const std::string& aName, const std::string& aBytes) const {
    const std::string path = fPath + "/" + aName;
    WriteFileWhole(path, aBytes);
    return path;
  }
  std::string Write(const std::string& aName, const std::vector<uint8_t>& aBytes) const {
    return Write(aName, std::string(aBytes.begin(), aBytes.end()));
  }

private:
  std::string fPath;
};

}  // namespace vc::testing
