// AutoClass of the single and pair adjustment subtables of real fonts keeps
// what the font does: the GPOS written before and after gives every glyph
// (pair) the same adjustment in every master, as fontTools decodes them,
// and HarfBuzz shapes the kerned pairs alike
// (layout/oracle/kern_effective.py).

#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "open_type_importer_test_support.h"
#include "support/layout_tables.h"
#include "support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

struct TAutoClassCase {
  // A font file, or "fixture:NAME" for the font layout/oracle/NAME_fixture.py
  // builds.
  const char* Path;
  int Face;
  // The lookup kind whose subtables get AutoClass.
  TLookupKind Kind;
  // The subtable formats of the first lookup of the kind written after
  // AutoClass, "" when not checked.
  const char* FormatsAfter = "";
};

void PrintTo(const TAutoClassCase& aCase, std::ostream* aOut) { *aOut << aCase.Path << " " << int(aCase.Kind); }

class AutoClassFonts : public ::testing::TestWithParam<TAutoClassCase> {};

TEST_P(AutoClassFonts, KeepTheAdjustmentsOfEveryMaster) {
  const TAutoClassCase& c = GetParam();
  char folder[] = "/tmp/vc-autoclass-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string path = c.Path;
  if (path.rfind("fixture:", 0) == 0) {
    const std::string name = path.substr(8);
    path = std::string(folder) + "/" + name + ".ttf";
    ASSERT_EQ(RunOracle("layout/oracle/" + name + "_fixture.py", {path}).Status, 0);
  }
  if (!std::filesystem::exists(path)) std::filesystem::remove_all(folder);
  VC_REQUIRE_FILE(path);
  TImport import;
  const std::vector<uint8_t> bytes = FileBytes(path);
  ASSERT_EQ(import.Run(bytes, TImportContext::Normal, FaceOffset(bytes, c.Face)), "");

  std::vector<std::string> args{path, std::to_string(c.Face), c.Kind == lkGPOSPairAdjustment ? "pair" : "single"};
  for (const std::string& path : WriteLayoutTables(import.Font, folder, "before")) args.push_back(path);

  int32_t itemsBefore = 0, itemsAfter = 0, classItems = 0;
  for (TAbstractFeatureSetLookup* lookup : import.Font.FeatureSet().Lookups()) {
    if (lookup->GetLookupKind() != c.Kind) continue;
    itemsBefore += lookup->GetItemCount();
    for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) sub->AutoClass();
    itemsAfter += lookup->GetItemCount();
    for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
      if (auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub))
        for (const TGPOSPair* p : pairs->Items())
          classItems += p->ClassFirst()->Name().rfind("PairClass", 0) == 0 ||
                        p->ClassSecond()->Name().rfind("PairClass", 0) == 0;
      if (auto* singles = dynamic_cast<TGPOSSingleLookupSub*>(sub))
        for (const TGPOSSingle* s : singles->Items()) classItems += s->GlyphClass()->Name().rfind("SingleClass", 0) == 0;
    }
  }
  // The conversion did something.
  EXPECT_LT(itemsAfter, itemsBefore);
  EXPECT_GT(classItems, 0);
  for (const std::string& path : WriteLayoutTables(import.Font, folder, "after")) args.push_back(path);

  const TOracleResult result = RunOracle("layout/oracle/kern_effective.py", args);
  if (!getenv("VC_KEEP_AUTOCLASS_TABLES")) std::filesystem::remove_all(folder);
  ASSERT_EQ(result.Status, 0) << result.Output;
  const std::vector<std::string> lines = result.Lines();
  ASSERT_FALSE(lines.empty());
  const std::string counts = lines[0];
  EXPECT_EQ(counts.substr(0, 8), "lookups ");
  const std::string n = counts.substr(8, counts.find(' ', 8) - 8);
  EXPECT_EQ(counts, "lookups " + n + " " + n);
  EXPECT_NE(n, "0");
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].rfind("formats", 0) == 0) {
      if (*c.FormatsAfter && lines[i].rfind("formats 0 ", 0) == 0) {
        EXPECT_EQ(lines[i].substr(lines[i].rfind(' ') + 1), c.FormatsAfter) << lines[i];
      }
    } else if (lines[i].rfind("shape", 0) == 0) {
      EXPECT_EQ(lines[i].substr(0, 10), "shape SAME") << lines[i];
    } else {
      EXPECT_EQ(lines[i].substr(0, 5), "same ") << lines[i];
    }
  }
  std::cout << result.Output;
}

const TAutoClassCase kCases[] = {
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, lkGPOSPairAdjustment},
    // Masters from a VariationIndex in every adjustment.
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0, lkGPOSPairAdjustment},
    // palt, halt, vpal and vhal.
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, lkGPOSSingleAdjustment},
    // Glyph pairs only, every one of them part of a block: written as class
    // pairs afterwards.
    {"fixture:flat_kern", 0, lkGPOSPairAdjustment, "2"},
};

INSTANTIATE_TEST_SUITE_P(Fonts, AutoClassFonts, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace vc
