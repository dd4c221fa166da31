// Export, import, export: a DejaVu Sans subset with kerning (make_ufo.py,
// kerned_ufo.py: group pairs, glyph pairs, and glyphs kerned alone that are
// also in a group of the same side) imported and written by the UFO
// exporter, that UFO read back and written again; the two exports hold the
// same files with the same bytes, the first the source's kerning groups and
// pairs, and the mark anchors ("_top") stay mark anchors. A ligature's
// anchors come back on the components they were on.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "export/ufo_exporter.h"
#include "platform/file_io.h"
#include "sources/ufo_test_support.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace vc {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every file of the folder by its path inside it.
std::map<std::string, std::string> Files(const std::string& aFolder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(aFolder)) {
    if (!entry.is_regular_file()) continue;
    std::string text;
    EXPECT_TRUE(platform::ReadFileBytes(entry.path().string(), text));
    files[std::filesystem::relative(entry.path(), aFolder).string()] = text;
  }
  return files;
}

void ImportAndExport(const std::string& aFrom, const std::string& aTo) {
  TFontContainer font;
  TUFOImporter importer(&font, aFrom);
  importer.Import(false, false);
  TUFOExporter exporter;
  exporter.ExportToFolder(font, font.FontMasters().DefaultMaster(), aTo);
}

TEST(UfoRoundTrip, ExportImportExportKeepsEveryFile) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TGarbageCollector::SetActive(false);
  SetUFOFeatureWriter([](TOpenTypeFeatureSet&, const std::string&, const std::string&) { return std::string(); });
  struct TReset {
    ~TReset() { SetUFOFeatureWriter(nullptr); }
  } reset;
  testing::TTempFolder folder("vc-ufo-trip");
  const std::string source = folder.Path() + "/s.ufo";
  ASSERT_EQ(testing::RunOracle("sources/oracle/make_ufo.py", {kDejaVuSans, source, "120"}).Status, 0);
  ASSERT_EQ(testing::RunOracle("sources/oracle/kerned_ufo.py", {source, folder.Path() + "/o.ttf"}).Status, 0);
  ImportAndExport(source, folder.Path() + "/a.ufo");
  ImportAndExport(folder.Path() + "/a.ufo", folder.Path() + "/b.ufo");
  const std::map<std::string, std::string> a = Files(folder.Path() + "/a.ufo");
  const std::map<std::string, std::string> b = Files(folder.Path() + "/b.ufo");
  ASSERT_GT(a.size(), 120u);
  EXPECT_EQ(a.count("kerning.plist") + a.count("groups.plist"), 2u);
  for (const auto& [path, text] : a) {
    SCOPED_TRACE(path);
    ASSERT_EQ(b.count(path), 1u);
    EXPECT_EQ(b.at(path), text);
  }
  EXPECT_EQ(a.size(), b.size());
  size_t marks = 0;
  for (const auto& [path, text] : a)
    if (path.starts_with("glyphs/")) marks += text.find("name=\"_top\"") != std::string::npos;
  EXPECT_GT(marks, 5u);
  const auto kerning = [](const std::string& aUfo) {
    const testing::TOracleResult dump = testing::RunOracle("sources/oracle/dump_ufo.py", {"--kerning", aUfo});
    EXPECT_EQ(dump.Status, 0) << dump.Output;
    return dump.Output;
  };
  const std::string expected = kerning(source);
  EXPECT_NE(expected.find("kern T public.kern2.A -50\n"), std::string::npos) << expected;
  EXPECT_EQ(kerning(folder.Path() + "/a.ufo"), expected);
}

// Every ligature anchor of the font by glyph name: "glyph class component: x,y".
std::vector<std::string> LigatureAnchors(TFontContainer& aFont) {
  std::vector<std::string> lines;
  TOpenTypeFeatureSet& set = aFont.FeatureSet();
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    TGlyphContainer& glyph = *aFont.Items(g);
    if (glyph.OTTypeUsed() != TGlyphOpenTypeType::gotLigature) continue;
    for (int32_t a = 0; a < set.AnchorClasses().Count(); ++a)
      for (int component = 0; component < glyph.LigaCompCount(); ++component)
        if (const TOTGPOSAnchor* anchor =
                set.Anchors().FindAnchor(&glyph, set.AnchorClasses().Items(a), false, component, nullptr))
          lines.push_back(SafeFormat("%s %s %d: %d,%d", {glyph.GlyphName(), set.AnchorClasses().Items(a)->Name(),
                                                          component, anchor->XCoord(), anchor->YCoord()}));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(UfoRoundTrip, LigatureAnchorsStayOnTheirComponents) {
  const std::string path = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
  VC_REQUIRE_FILE(path);
  TGarbageCollector::SetActive(false);
  SetUFOFeatureWriter([](TOpenTypeFeatureSet&, const std::string&, const std::string&) { return std::string(); });
  struct TReset {
    ~TReset() { SetUFOFeatureWriter(nullptr); }
  } reset;
  testing::TTempFolder folder("vc-ufo-liga");
  TFontContainer font;
  {
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(path);
  }
  const std::vector<std::string> expected = LigatureAnchors(font);
  ASSERT_GT(expected.size(), 20u);
  TUFOExporter exporter;
  exporter.ExportToFolder(font, font.FontMasters().DefaultMaster(), folder.Path() + "/a.ufo");
  TFontContainer back;
  TUFOImporter importer(&back, folder.Path() + "/a.ufo");
  importer.Import(false, false);
  EXPECT_EQ(LigatureAnchors(back), expected);
}

}  // namespace
}  // namespace vc
