#pragma once
// The reference lists (Unicode data, glyph names, ...) loaded once per
// benchmark program, with the settings and data folders in a private
// temporary place.

#include <stdlib.h>

#include <string>

#include "fontdata/reference_data.h"

namespace vc::bench {

inline void EnsureReferenceData(const char* aPrefix) {
  static const bool loaded = [aPrefix] {
    std::string home = std::string("/tmp/") + aPrefix + "-XXXXXX";
    if (mkdtemp(home.data())) {
      setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
      setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    }
    (new TdmGlobalNon())->InitFontData();
    return true;
  }();
  (void)loaded;
}

}  // namespace vc::bench
