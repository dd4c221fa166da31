#pragma once
// Our exported font against fontTools' feaLib build of a feature file into
// the glyph-set font (oracle/otlfd_vs_fea.py): PAIRS/NAME.fea built, both
// fonts dumped and shaped on PAIRS/NAME.txt.

#include <string>
#include <vector>

#include "support/oracle.h"
#include "otlfd_fixture.h"

namespace vc::test {

inline testing::TOracleResult CompareWithFeaLib(const std::string& aOurs, const std::string& aPairs,
                                                const std::string& aName, const std::string& aFolder) {
  return testing::RunOracle("featurelang/oracle/otlfd_vs_fea.py",
                            {GlyphSetPath(), aOurs, aPairs + aName + ".fea", aPairs + aName + ".txt",
                             aFolder + "/fealib.ttf"});
}

// The comparison's lines without the table dump differences: where the
// tables may be built otherwise, only the shaping has to agree.
inline std::vector<std::string> ShapingLines(const testing::TOracleResult& aResult) {
  std::vector<std::string> lines;
  for (const std::string& line : aResult.Lines())
    if (line.rfind("dump ", 0) != 0) lines.push_back(line);
  return lines;
}

}  // namespace vc::test
