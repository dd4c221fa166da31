// Every font file of the installed Debian font packages opens: one case per
// file, every face of a collection (through the offset the collection
// header gives for it), and no glyph left unread. The installed collections
// are the CJK ones, ten or five faces of 65,535 CFF glyphs each, whose faces
// all point at one CFF, hmtx and vmtx table: a face whose outline tables
// (the same byte ranges) an earlier face of the file has imported already
// imports everything else (directory, characters, metrics, layout, names)
// without reading those outlines again, so the sanitizer build reads each
// distinct outline table once per case.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>

#include "table_font_files.h"
#include "tables/open_type_importer.h"
#include "tables/open_type_importer_test_support.h"

namespace vc {
namespace {

using namespace vc::testing;

// (tag, offset, length) of the tables outlines and their metrics are read
// from, for the face whose directory starts at aStart.
std::set<std::tuple<std::string, uint32_t, uint32_t>> OutlineTables(const std::vector<uint8_t>& aFont, size_t aStart) {
  static const std::set<std::string> kTags = {"glyf", "loca", "CFF ", "CFF2", "gvar", "hmtx", "vmtx", "HVAR", "VVAR"};
  std::set<std::tuple<std::string, uint32_t, uint32_t>> tables;
  const int numTables = (aFont.at(aStart + 4) << 8) | aFont.at(aStart + 5);
  for (int i = 0; i < numTables; ++i) {
    const size_t at = aStart + 12 + 16 * size_t(i);
    const std::string tag(reinterpret_cast<const char*>(&aFont.at(at)), 4);
    if (kTags.count(tag)) tables.emplace(tag, Get32(aFont, at + 8), Get32(aFont, at + 12));
  }
  return tables;
}

class InstalledFont : public ::testing::TestWithParam<std::string> {};

TEST_P(InstalledFont, ImportsEveryFace) {
  const std::vector<uint8_t> bytes = FileBytes(GetParam());
  const int faces = FaceCount(bytes);
  ASSERT_GE(faces, 1);
  std::set<std::set<std::tuple<std::string, uint32_t, uint32_t>>> read;
  for (int face = 0; face < faces; ++face) {
    SCOPED_TRACE("face " + std::to_string(face) + " of " + std::to_string(faces));
    const int64_t offset = FaceOffset(bytes, face);
    TImport run;
    const auto outlines = OutlineTables(bytes, size_t(offset));
    const bool hasOutlines = std::any_of(outlines.begin(), outlines.end(), [](const auto& aTable) {
      const std::string& tag = std::get<0>(aTable);
      return tag == "glyf" || tag == "CFF " || tag == "CFF2";
    });
    if (!hasOutlines) {
      // A face of bitmaps only (a colour emoji font) has no outlines to edit:
      // the import refuses it with the sfnt version it could not place.
      EXPECT_NE(run.Run(bytes, TImportContext::Normal, offset).find("unknown sfnt version"), std::string::npos);
      continue;
    }
    run.Importer.SetOutlinesNeeded(!read.count(outlines));
    ASSERT_EQ(run.Run(bytes, TImportContext::Normal, offset), "");
    if (run.Importer.OutlinesNeeded()) read.insert(outlines);
    EXPECT_GT(run.Font.Count(), 0);
    for (const std::string& w : run.Importer.Warnings())
      EXPECT_EQ(w.find("could not be read"), std::string::npos) << w;
  }
}

INSTANTIATE_TEST_SUITE_P(Debian, InstalledFont, ::testing::ValuesIn(FontFilesIn({"/usr/share/fonts"})),
                         [](const auto& aInfo) {
                           std::string name = std::to_string(aInfo.index) + "_" +
                                              std::filesystem::path(aInfo.param).filename().string();
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace vc
