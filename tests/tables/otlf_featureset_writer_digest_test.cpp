// The bytes of GSUB, GPOS and GDEF as the exporter writes them (a copy of the
// font's feature set prepared for the split, split, each part written, then
// GDEF) for the fonts of the layout writer benchmark, with packing off and
// on: pinned by their MD5 digests, so that work on the writer's speed that
// changes a single byte shows here. A change that means to alter the tables
// updates the digests (and passes the shaping test of the written fonts).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "open_type_importer_test_support.h"
#include "platform/digest.h"
#include "runtime/application_settings.h"
#include "support/fixture_files.h"
#include "support/oracle.h"
#include "tables/open_type_importer.h"
#include "tables/otlf_split.h"

namespace vc {
namespace {

using namespace vc::testing;

struct TDigestCase {
  const char* Path;  // an installed font, or "fixture:NAME" (layout/oracle/NAME_fixture.py)
  int Face;
  // GSUB, GPOS, GDEF with packing off, then with packing on.
  const char* Digests[2][3];
};

void PrintTo(const TDigestCase& aCase, std::ostream* aOut) { *aOut << aCase.Path << " " << aCase.Face; }

std::string DigestCaseFont(const std::string& aPath) {
  const std::string prefix = "fixture:";
  if (aPath.rfind(prefix, 0) != 0) return aPath;
  const std::string name = aPath.substr(prefix.size());
  return testing::OracleFixtureFile("layout/oracle/" + name + "_fixture.py", name + "-digest.ttf");
}

class WriterDigests : public ::testing::TestWithParam<TDigestCase> {};

TEST_P(WriterDigests, WrittenTablesKeepTheirBytes) {
  const TDigestCase& c = GetParam();
  const std::string path = DigestCaseFont(c.Path);
  ASSERT_FALSE(path.empty()) << c.Path;
  // Imported as the exporter's callers do (glyph names as the importer
  // settles them).
  TFontContainer font;
  {
    TMemoryStream stream;
    stream.LoadFromFile(path);
    stream.SetPosition(FaceOffset(stream.Bytes(), c.Face));
    TOpenTypeImporter(&font).ImportFromStream(stream, TImportContext::Normal);
  }
  for (int packing = 0; packing < 2; ++packing) {
    TOpenTypeFeatureSet copy(&font);
    copy.AssignVL14(font.FeatureSet());
    copy.PrepareBeforeSplit();
    TMemoryStream tables[3];
    {
      TOpenTypeFeatureSplitter splitter(copy);
      splitter.Split();
      TAppSettings settings;
      settings.FontExportCompressOTLF = packing != 0;
      splitter.GSUBSet().SaveToFontStream(tables[0], &settings);
      splitter.GPOSSet().SaveToFontStream(tables[1], &settings);
    }
    copy.SaveToFontGDEFStream(tables[2]);
    const char* tags[3] = {"GSUB", "GPOS", "GDEF"};
    for (int t = 0; t < 3; ++t) {
      const std::string_view data(reinterpret_cast<const char*>(tables[t].Bytes().data()), tables[t].Bytes().size());
      EXPECT_EQ(platform::Md5Hex(data), c.Digests[packing][t]) << tags[t] << (packing ? " packed" : "");
    }
  }
}

const TDigestCase kDigestCases[] = {
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
     0,
     {{"e2d5aa03dd83d39434552a4967667f9f", "f0ece2f957a857ef126e776953c44a0d", "6ed7adc334e6bc9d1af80c0f9dd620ac"},
      {"96fe5f6a36c66a59259ad98f7f354059", "2f726426b8661553021b2a18a639b188", "6ed7adc334e6bc9d1af80c0f9dd620ac"}}},
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf",
     0,
     {{"020c89e7b61cf598c0192358314b5030", "899b2ab59349d7d671f16b529c20d64b", "87a7a4bf92aa4f9efe88dc182cf17d4c"},
      {"2977a2d34cc4e670554a700c0b481af2", "759be5ee0bcef64df31178e420aef77b", "87a7a4bf92aa4f9efe88dc182cf17d4c"}}},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
     0,
     {{"75f9228bb5e97778d5e1bc2714c0734b", "ef729188b7f8da01c4de770a70353dd3", "ea2bea21c4e35c7e85cef725b2c0c6d0"},
      {"ddb1143b70d0aa4af546271d42ae87e6", "6864940fa81e3d9873da4e3fe3bea2d0", "ea2bea21c4e35c7e85cef725b2c0c6d0"}}},
    // 300 x 300 class kerning with 200 glyph exceptions.
    {"fixture:kern_classes",
     0,
     {{"637cfce9802c957905c3bf59654de97d", "7dc696ada3cf22aeff5b3a9c7a0625a3", "52b6ef0899674ea85e500edef2d3cd68"},
      {"637cfce9802c957905c3bf59654de97d", "ca40df9e7ce5cedeb916c88e21caf2d0", "52b6ef0899674ea85e500edef2d3cd68"}}},
};

INSTANTIATE_TEST_SUITE_P(Writer, WriterDigests, ::testing::ValuesIn(kDigestCases));

}  // namespace
}  // namespace vc
