// Every font file of the installed Debian font packages opens: one case per
// file, every face of a collection (through the offset the collection
// header gives for it), and no glyph left unread. The installed collections
// are the CJK ones, ten or five faces of 65,535 CFF glyphs each: their
// faces import on a few threads at once, each into its own font.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "table_font_files.h"
#include "tables/open_type_importer.h"
#include "tables/open_type_importer_test_support.h"

namespace vc {
namespace {

using namespace vc::testing;

struct TFaceResult {
  std::string Error;
  int32_t Glyphs = 0;
  std::vector<std::string> Unread;  // the "could not be read" warnings
};

TFaceResult ImportFace(const std::vector<uint8_t>& aBytes, int aFace) {
  TFaceResult result;
  TImport run;
  result.Error = run.Run(aBytes, TImportContext::Normal, FaceOffset(aBytes, aFace));
  result.Glyphs = run.Font.Count();
  for (const std::string& w : run.Importer.Warnings())
    if (w.find("could not be read") != std::string::npos) result.Unread.push_back(w);
  return result;
}

class InstalledFont : public ::testing::TestWithParam<std::string> {};

TEST_P(InstalledFont, ImportsEveryFace) {
  const std::vector<uint8_t> bytes = FileBytes(GetParam());
  const int faces = FaceCount(bytes);
  ASSERT_GE(faces, 1);
  std::vector<TFaceResult> results(static_cast<size_t>(faces));
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int face = next++; face < faces; face = next++) results[size_t(face)] = ImportFace(bytes, face);
  };
  std::vector<std::thread> threads;
  for (int i = 1; i < std::min(faces, 3); ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (int face = 0; face < faces; ++face) {
    SCOPED_TRACE("face " + std::to_string(face) + " of " + std::to_string(faces));
    const TFaceResult& r = results[size_t(face)];
    EXPECT_EQ(r.Error, "");
    EXPECT_GT(r.Glyphs, 0);
    for (const std::string& w : r.Unread) ADD_FAILURE() << w;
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
