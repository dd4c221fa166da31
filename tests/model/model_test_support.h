#pragma once
// Shared fixtures of the model tests: the program-wide reference lists
// (Unicode database from the system's unicode-data, built-in glyph-name
// lists), loaded once per test process with the settings and data folders
// pointed at a private temporary folder, so no user file is read.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "fontdata/reference_data.h"

namespace vc::testing {

// Creates and fills the reference data module on first use; it lives until
// the process ends.
// A fresh private folder under the temporary folder.
inline std::string MakeTempFolder(const std::string& aPrefix) {
  std::string path = (std::filesystem::temp_directory_path() / (aPrefix + "-XXXXXX")).string();
  if (!mkdtemp(path.data())) throw std::runtime_error("mkdtemp failed");
  return path;
}

inline void EnsureReferenceData() {
  static const bool loaded = [] {
    const std::string home = MakeTempFolder("vc-model");
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    auto* module = new TdmGlobalNon();
    module->InitFontData();
    return true;
  }();
  (void)loaded;
}

}  // namespace vc::testing
