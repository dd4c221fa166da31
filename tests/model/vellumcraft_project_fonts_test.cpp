// Real fonts through a project file: DejaVu Sans and Noto Sans imported,
// saved as a project, loaded into a fresh font and exported. Every table's
// ttx dump (oracle/ttx_table_digests.py; head.modified and
// checkSumAdjustment aside) equals that of the imported font's own export,
// and the loaded font saved again writes the same font section.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../support/oracle.h"
#include "../support/temp_folder.h"
#include "export/open_type_exporter.h"
#include "fontdata/font_stream_helpers.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project_file.h"
#include "tables/open_type_importer.h"
#include "project_section_fixture.h"
#include "vellumcraft_project_test_support.h"
#include "model_test_support.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

std::vector<uint8_t> Exported(TFontContainer& aFont) {
  TCustomTTFExportOptions options;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  TMemoryStream out;
  exporter.ExportToStream(out);
  std::vector<uint8_t> bytes = out.Bytes();
  // head.checkSumAdjustment and head.modified (stamped by every export) to
  // zero, so equal exports are equal files.
  auto u16 = [&](size_t p) { return size_t(bytes.at(p)) << 8 | bytes.at(p + 1); };
  auto u32 = [&](size_t p) { return u16(p) << 16 | u16(p + 2); };
  for (size_t i = 0, n = u16(4); i < n; ++i) {
    const size_t record = 12 + 16 * i;
    if (std::string(bytes.begin() + std::ptrdiff_t(record), bytes.begin() + std::ptrdiff_t(record + 4)) != "head")
      continue;
    const size_t head = u32(record + 8);
    std::fill_n(bytes.begin() + std::ptrdiff_t(head + 8), 4, 0);
    bytes.at(head + 35);  // the table holds the field
    std::fill_n(bytes.begin() + std::ptrdiff_t(head + 28), 8, 0);
  }
  return bytes;
}

// Writes aBytes to a file of the build folder unless it holds them already,
// so the oracle's cached dump (keyed by size and time) stays valid while
// the export does not change.
std::string KeepInBuildFolder(const std::string& aName, const std::vector<uint8_t>& aBytes) {
  const std::filesystem::path dir = std::filesystem::path(VC_BINARY_DIR) / "project-fonts";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / aName).string();
  const std::string bytes(aBytes.begin(), aBytes.end());
  if (testing::FileText(path) != bytes) {
    const std::string tmp = path + "." + std::to_string(getpid()) + ".tmp";
    std::ofstream(tmp, std::ios::binary) << bytes;
    std::filesystem::rename(tmp, path);
  }
  return path;
}

class VellumcraftProjectFonts : public ::testing::TestWithParam<const char*> {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }
  testing::TTempFolder folder{"vc-project-fonts"};
};

TEST_P(VellumcraftProjectFonts, ImportSaveLoadExport) {
  const std::string source = GetParam();
  const std::string stem = std::filesystem::path(source).stem().string();
  testing::TProjectWithFont imported(folder.Path() + "/" + stem + ".vlp");
  {
    TOpenTypeImporter importer(imported.Font.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(source);
  }
  imported.Project->SaveToFile();

  testing::TProjectWithFont loaded(imported.Project->FileName());
  loaded.Project->LoadFromFile();
  EXPECT_EQ(loaded.Font->Count(), imported.Font->Count());
  // The loaded font knows which glyphs its features and composites use,
  // as the imported one did (the overview's "Unused" reads it).
  auto unused = [](TFontContainer& aFont) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < aFont.Count(); ++i)
      if (!aFont.Items(i)->IsUsed()) names.push_back(aFont.Items(i)->Name());
    return names;
  };
  EXPECT_EQ(unused(*loaded.Font), unused(*imported.Font));

  // Saved again, the loaded font writes the section it was read from.
  auto fontBlock = [](const std::string& aFile) {
    TVellumcraftProjectFile file;
    EXPECT_TRUE(file.LoadFromFile(aFile));
    TStream* s = file.GetStream(TBlockTagRec("FONT"));
    std::vector<uint8_t> bytes(s ? static_cast<size_t>(s->Size()) : 0);
    if (!bytes.empty()) s->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
  };
  const std::vector<uint8_t> saved = fontBlock(imported.Project->FileName());
  loaded.Project->SetFileName(folder.Path() + "/" + stem + "-again.vlp");
  loaded.Project->SaveToFile();
  EXPECT_GT(saved.size(), 100000u);
  EXPECT_EQ(testing::FirstDifference(fontBlock(loaded.Project->FileName()), saved), -1);

  const std::string direct = KeepInBuildFolder(stem + "-direct.ttf", Exported(*imported.Font));
  const std::string viaProject = KeepInBuildFolder(stem + "-project.ttf", Exported(*loaded.Font));
  const auto a = testing::RunOracleCached("model/oracle/ttx_table_digests.py", {direct});
  const auto b = testing::RunOracleCached("model/oracle/ttx_table_digests.py", {viaProject});
  ASSERT_EQ(a.Status, 0) << a.Output;
  ASSERT_EQ(b.Status, 0) << b.Output;
  EXPECT_GT(a.Lines().size(), 10u);
  EXPECT_EQ(a.Lines(), b.Lines());
}

INSTANTIATE_TEST_SUITE_P(Fonts, VellumcraftProjectFonts,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"));

}  // namespace
}  // namespace vc
