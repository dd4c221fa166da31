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
inline void EnsureReferenceData() {
  static const bool loaded = [] {
    std::string home = (std::filesystem::temp_directory_path() / "vc-model-XXXXXX").string();
    if (!mkdtemp(home.data())) throw std::runtime_error("mkdtemp failed");
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    auto* module = new TdmGlobalNon();
    module->InitFontData();
    return true;
  }();
  (void)loaded;
}

}  // namespace vc::testing
