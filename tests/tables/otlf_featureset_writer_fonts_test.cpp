// GSUB, GPOS and GDEF of real fonts read into the layout model, split and
// written back: the font with our tables passes ots-sanitize, shapes as the
// original over a corpus and dumps the same layout
// (layout/oracle/replace_tables.py).

#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "open_type_importer_test_support.h"
#include "runtime/application_settings.h"
#include "support/fixture_files.h"
#include "support/oracle.h"
#include "tables/otlf_split.h"

namespace vc {
namespace {

using namespace vc::testing;

struct TFontCase {
  const char* Path;
  int Face;
  // hb-shape --variations settings, and "no:<script>" for scripts left
  // out of the corpus.
  std::vector<std::string> Options;
  // A known fault outside the writer that keeps the font from passing.
  const char* KnownFault = nullptr;
  // "FontExportCompressOTLF": leaves packed into the bytes before them.
  bool Packing = false;
};

void PrintTo(const TFontCase& aCase, std::ostream* aOut) {
  *aOut << aCase.Path << " " << aCase.Face << (aCase.Packing ? " packed" : "");
}

// The font a case names: an installed file, or for "fixture:NAME" the font
// that layout/oracle/NAME_fixture.py builds into the build folder.
std::string CaseFont(const std::string& aPath) {
  const std::string prefix = "fixture:";
  if (aPath.rfind(prefix, 0) != 0) return aPath;
  const std::string name = aPath.substr(prefix.size());
  return testing::OracleFixtureFile("layout/oracle/" + name + "_fixture.py", name + ".ttf");
}

class WriterFonts : public ::testing::TestWithParam<TFontCase> {};

TEST_P(WriterFonts, WrittenTablesShapeAndDumpAsTheOriginal) {
  const TFontCase& c = GetParam();
  if (c.KnownFault) GTEST_SKIP() << c.KnownFault;
  const std::string path = CaseFont(c.Path);
  ASSERT_FALSE(path.empty()) << c.Path;
  TImport import;
  ASSERT_EQ(import.Run(FileBytes(path), TImportContext::Normal, FaceOffset(FileBytes(path), c.Face)), "");

  // Written from a copy, as on export: context lookups become chained ones
  // there.
  TOpenTypeFeatureSet copy(&import.Font);
  copy.AssignVL14(import.Font.FeatureSet());
  copy.PrepareBeforeSplit();
  TMemoryStream tables[3];
  {
    TOpenTypeFeatureSplitter splitter(copy);
    splitter.Split();
    TOpenTypeFeatureSet* parts[2] = {&splitter.GSUBSet(), &splitter.GPOSSet()};
    for (int i = 0; i < 2; ++i) {
      if (parts[i]->Scripts().Count() == 0) continue;
      TAppSettings settings;
      settings.FontExportCompressOTLF = c.Packing;
      parts[i]->SaveToFontStream(tables[i], &settings);
    }
  }
  copy.SaveToFontGDEFStream(tables[2]);

  char folder[] = "/tmp/vc-writer-fonts-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::vector<std::string> args{path, std::to_string(c.Face), std::string(VC_BINARY_DIR) + "/oracle-cache"};
  for (const char* tag : {"GSUB", "GPOS", "GDEF"}) {
    const std::string file = std::string(folder) + "/" + tag;
    tables[args.size() - 3].SaveToFile(file);
    args.push_back(file);
  }
  args.insert(args.end(), c.Options.begin(), c.Options.end());
  const TOracleResult result = RunOracle("layout/oracle/replace_tables.py", args);
  if (!getenv("VC_KEEP_WRITER_TABLES")) std::filesystem::remove_all(folder);
  ASSERT_EQ(result.Status, 0) << result.Output;
  const std::vector<std::string> lines = result.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ots OK"), 1) << result.Output;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "shape SAME"), 1) << result.Output;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "dump SAME"), 1) << result.Output;
}

const TFontCase kFonts[] = {
    // The model keeps no required feature: DejaVu's N'Ko one becomes an
    // ordinary first feature, which HarfBuzz does not apply the same way.
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, {"no:Nkoo"}},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, {}},
    {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", 0, {}},
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0, {}},
    {"/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf", 0, {}},
    {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", 0, {}},
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0, {"wght=100", "wght=900", "slnt=-10"}},
    // Extension lookups; its large single substitutions are split at other
    // places than the font's.
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, {}},
    // Class kerning of 194 x 153 records, close to 64 KB.
    {"/usr/share/fonts/truetype/noto/NotoSerifEthiopic-Regular.ttf", 0, {}},
    // Context formats 1 and 2 in GSUB and GPOS.
    {"/usr/share/fonts/truetype/noto/NotoMusic-Regular.ttf", 0, {}},
    // GPOS chained context formats 1 to 3.
    {"/usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf", 0, {}},
    {"/usr/share/fonts/truetype/noto/NotoSansTelugu-Regular.ttf", 0, {}},
    {"/usr/share/fonts/truetype/noto/NotoLoopedLao-Regular.ttf", 0, {}},
    // A reverse chaining lookup.
    {"/usr/share/fonts/truetype/noto/NotoSansCoptic-Regular.ttf", 0, {}},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, {"no:Nkoo"}, nullptr, true},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, {}, nullptr, true},
    {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", 0, {}, nullptr, true},
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0, {}, nullptr, true},
    {"/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf", 0, {}, nullptr, true},
    {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", 0, {}, nullptr, true},
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0, {"wght=100", "wght=900", "slnt=-10"}, nullptr, true},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, {}, nullptr, true},
    // 300 x 300 class kerning with glyph exceptions, split past 64 KB: every
    // first glyph shaped before every second one.
    {"fixture:kern_classes", 0, {"pairs:4E00-5057:5058-5183"}},
    // Context rules (class 0 first, in the input and lookahead, a ClassDef
    // class no rule uses) and rsub with and without context: every word of
    // up to four letters shaped, so each rule meets every short sequence.
    {"fixture:context_rules", 0, {"words:61-68:4"}},
};

INSTANTIATE_TEST_SUITE_P(Writer, WriterFonts, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<TFontCase>& aInfo) {
                           std::string name = std::filesystem::path(aInfo.param.Path).stem().string();
                           if (name.rfind("fixture:", 0) == 0) name = name.substr(8);
                           name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }),
                                      name.end());
                           return name + (aInfo.param.Packing ? "Packed" : "");
                         });

}  // namespace
}  // namespace vc
