// Every font file of the installed Debian font packages opens: one case per
// file, a collection through the offset of its first face, and no glyph
// left unread. (The installed collections are the CJK ones, whose faces
// share one CFF table of 65,535 glyphs: one face is what the sanitizer
// build can afford per case.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "table_font_files.h"
#include "tables/open_type_importer.h"
#include "tables/open_type_importer_test_support.h"

namespace vc {
namespace {

using namespace vc::testing;

class InstalledFont : public ::testing::TestWithParam<std::string> {};

TEST_P(InstalledFont, Imports) {
  const std::vector<uint8_t> bytes = FileBytes(GetParam());
  for (int face = 0; face < std::min(FaceCount(bytes), 1); ++face) {
    SCOPED_TRACE("face " + std::to_string(face));
    TImport run;
    ASSERT_EQ(run.Run(bytes, TImportContext::Normal, FaceOffset(bytes, face)), "");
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
