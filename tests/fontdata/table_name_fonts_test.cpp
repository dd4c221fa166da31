// The name tables of the Debian fonts: read, written, and decoded again by
// fontTools, which must find every record of the original.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/table_name.h"
#include "platform/process.h"
#include "runtime/streams_stream.h"
#include "runtime/streams_substream.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> DebianFonts() {
  std::vector<std::string> fonts;
  for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/noto"}) {
    // A missing folder is skipped because the directory iterator would throw on it. The test's
    // minimum font count then reports the absence with a readable message.
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".ttf" || ext == ".otf")) fonts.push_back(entry.path().string());
    }
  }
  // Directory order is unspecified, so sorting keeps the numbered table files and the manifest in
  // the same order from run to run.
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

// Position and size of the `name` table in a single-font file.
bool FindNameTable(TStream& aFile, int64_t& aOffset, int64_t& aLength) {
  // The table count sits at byte 4 and the directory starts at byte 12. An entry takes 16 bytes:
  // tag, checksum, offset and length. The out parameters are overwritten for every entry visited,
  // so they mean something only when the result is true.
  aFile.SetPosition(4);
  const uint16_t numTables = ReadUInt16BE(aFile);
  aFile.SetPosition(12);
  for (int i = 0; i < numTables; ++i) {
    const TTag tag = ReadTag(aFile);
    ReadUInt32BE(aFile);  // checksum
    aOffset = ReadUInt32BE(aFile);
    aLength = ReadUInt32BE(aFile);
    if (tag == TTag("name")) return true;
  }
  return false;
}

std::string Bytes(const TTableName& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Owns a fresh folder for one test run and removes it with its contents, also when an ASSERT
// leaves the test early.
class TTempFolder {
public:
  TTempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "vc-name-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer of tmpl.
    fPath = mkdtemp(tmpl.data());
  }
  ~TTempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(fPath, ec);
  }
  const std::string& Path() const { return fPath; }

private:
  std::string fPath;
};

TEST(TableNameFonts, DebianFontsRoundTripThroughFontTools) {
  const std::vector<std::string> fonts = DebianFonts();
  ASSERT_GE(fonts.size(), 20u) << "fonts-dejavu-core and fonts-noto-core are needed";
  TTempFolder temp;
  const std::string manifestPath = temp.Path() + "/manifest.txt";
  std::ofstream manifest(manifestPath);
  int index = 0;
  for (const std::string& font : fonts) {
    SCOPED_TRACE(font);
    TFileStream file(font, TFileMode::fmOpenRead);
    int64_t offset = 0, length = 0;
    ASSERT_TRUE(FindNameTable(file, offset, length));
    TSubStream window(file, offset, length);
    TTableName table;
    table.LoadFromStream(window);
    ASSERT_GT(table.PlatformCount(), 0);

    // Read, write, read: the same records and the same bytes again.
    const std::string written = Bytes(table);
    TTableName reread;
    TBytesStream writtenStream(written);
    reread.LoadFromStream(writtenStream);
    // Bytes are compared, not record lists, so a change in order, offsets or string sharing on the
    // second write fails too.
    ASSERT_EQ(Bytes(reread), written);

    // The light reading keeps the same texts for its names.
    TTableName light;
    // The first load moved the window's position, and loading starts at the current position, so
    // it must go back to 0.
    window.SetPosition(0);
    light.LoadFromStreamLight(window);
    for (uint16_t id : {1, 2, 4, 6, 16, 17})
      EXPECT_EQ(light.GetBestNameString(false, id), table.GetBestNameString(false, id)) << id;

    const std::string tablePath = temp.Path() + "/" + std::to_string(index++) + ".bin";
    TBytesStream(written).SaveToFile(tablePath);
    manifest << font << '\t' << tablePath << '\n';
  }
  // Closing flushes the manifest before the Python process opens it.
  manifest.close();

  const std::string reportPath = temp.Path() + "/report.txt";
  ASSERT_EQ(platform::SpawnAndWait({"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/tests/fontdata/oracle/name_table.py",
                                    manifestPath, reportPath}),
            0);
  std::ifstream report(reportPath);
  int ok = 0;
  for (std::string line; std::getline(report, line);) {
    if (line.rfind("OK ", 0) == 0)
      ++ok;
    else if (!line.empty())
      ADD_FAILURE() << line;
  }
  // Counting the OK lines catches a font for which the script reported nothing at all, which the
  // loop above would not notice.
  EXPECT_EQ(ok, static_cast<int>(fonts.size()));
}

}  // namespace
}  // namespace vc
