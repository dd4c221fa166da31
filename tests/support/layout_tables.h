// The GPOS and GDEF a font's feature set exports to, written to files for
// the layout oracles (layout/oracle/kern_effective.py and others), and
// kern_effective.py's verdict on two of them.

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "support/oracle.h"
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

// kern_effective.py over aArgs (font, face, kind, the tables before and
// after): every lookup gives the same adjustments and the shaped pairs are
// the same; at least one lookup was compared.
inline void ExpectSameKerning(const std::vector<std::string>& aArgs) {
  const TOracleResult effective = RunOracle("layout/oracle/kern_effective.py", aArgs);
  ASSERT_EQ(effective.Status, 0) << effective.Output;
  const std::vector<std::string> lines = effective.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("lookups ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0], "lookups 0 0");
  bool compared = false;
  for (const std::string& line : lines) {
    if (line.rfind("lookups", 0) == 0 || line.rfind("formats", 0) == 0) continue;
    if (line.rfind("shape", 0) == 0) {
      EXPECT_EQ(line.rfind("shape SAME", 0), 0u) << line;
    } else {
      EXPECT_EQ(line.rfind("same ", 0), 0u) << line;
      compared = true;
    }
  }
  EXPECT_TRUE(compared) << effective.Output;
}

}  // namespace vc::testing
