#pragma once
// Shared fixtures of the model tests: the program-wide reference lists
// (Unicode database from the system's unicode-data, built-in glyph-name
// lists), loaded once per test process with the settings and data folders
// pointed at a private temporary folder, so no user file is read; and the
// set-up of a small test font.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "fontdata/reference_data.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"

namespace vc::testing {

// A fresh private folder under the temporary folder.
inline std::string MakeTempFolder(const std::string& aPrefix) {
  std::string path = (std::filesystem::temp_directory_path() / (aPrefix + "-XXXXXX")).string();
  if (!mkdtemp(path.data())) throw std::runtime_error("mkdtemp failed");
  return path;
}

// Creates and fills the reference data module on first use; it lives until
// the process ends.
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

// The font the model and view fixtures start from: the reference data
// loaded, the collector off, 1,000 units per em, the default instance, and
// an update bracket open for the glyphs the test adds.
inline void OpenTestFont(TFontContainer& aFont) {
  EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  aFont.GlobalMetrics().fUnitsPerEm = 1000;
  aFont.ForceDefaultInstance();
  aFont.BeginUpdate();
}

// Closes every bracket the test left open and turns the collector on again.
inline void CloseTestFont(TFontContainer& aFont) {
  while (aFont.IsUpdating()) aFont.EndUpdate(false);
  TGarbageCollector::SetActive(true);
}

}  // namespace vc::testing
