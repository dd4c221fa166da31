// The GPOS and GDEF a font's feature set exports to, written to files for
// the layout oracles (layout/oracle/kern_effective.py and others).

#pragma once

#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "tables/otlf_split.h"

namespace vc::testing {

// Writes GPOS and GDEF of aFont's set as export does (from a copy, split)
// into aFolder/<aName>.GPOS and .GDEF; answers the two paths.
inline std::vector<std::string> WriteLayoutTables(TFontContainer& aFont, const std::string& aFolder,
                                                  const std::string& aName) {
  TOpenTypeFeatureSet copy(&aFont);
  copy.AssignVL14(aFont.FeatureSet());
  copy.PrepareBeforeSplit();
  TMemoryStream gpos, gdef;
  {
    TOpenTypeFeatureSplitter splitter(copy);
    splitter.Split();
    TAppSettings settings;
    if (splitter.GPOSSet().Scripts().Count() > 0) splitter.GPOSSet().SaveToFontStream(gpos, &settings);
  }
  copy.SaveToFontGDEFStream(gdef);
  const std::vector<std::string> paths{aFolder + "/" + aName + ".GPOS", aFolder + "/" + aName + ".GDEF"};
  gpos.SaveToFile(paths[0]);
  gdef.SaveToFile(paths[1]);
  return paths;
}

}  // namespace vc::testing
