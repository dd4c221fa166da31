/*
 * Checks how font files are read into face entries and how a background scan keeps a list of the
 * faces in a font folder. The reading tests call ProcessFiles() directly and compare the entries
 * with an oracle script's lines, or with expected values for fonts whose bytes were patched. The
 * scan tests fill a private folder, call Touch() after changing it, start Update() and pump
 * main-thread calls until Updating() turns false. Progress and completion reports arrive during
 * that pumping, so a test that merely slept would wait in vain.
 */
#include "dialogs/installed_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "support/file_whole.h"
#include "support/oracle.h"
#include "support/private_fonts.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;
using testing::TPrivateFonts;
using testing::TTempFolder;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kSans = kDejaVu + "DejaVuSans.ttf";
// A collection: one file whose faces each have an index, so it gives more rows than files.
const std::string kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Serves the worker's main-thread calls until aDone or the time-out.
bool PumpUntil(const std::function<bool()>& aDone, int aMilliseconds = 60000) {
  // The steady clock keeps the time-out right when the system's wall clock is set during a run.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(aMilliseconds);
  while (!aDone()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Each wait is bounded, so the condition and the deadline are looked at again even when no
    // call arrives.
    if (TMainThreadSynchronizer::WaitForPending(20)) TMainThreadSynchronizer::CheckSynchronize();
  }
  return true;
}

// The ASSERT leaves only this helper on a time-out; the calling test goes on. The wait relies on
// Updating() being true as soon as Update() returns, otherwise it would end before the scan has
// begun.
void Scan(TInstalledFonts& aFonts) {
  aFonts.Update();
  ASSERT_TRUE(PumpUntil([&] { return !aFonts.Updating(); }));
}

// The fields and their order must match what installed.py prints, since whole lines are compared
// as text. The two flags go through int and appear as 0 or 1.
std::string Line(const std::string& aFile, const TRegistryFontInfoItem& aFace) {
  return aFile + "\t" + std::to_string(aFace.CollectionIndex) + "\t" + aFace.FontFamilyName + "\t" + aFace.Style +
         "\t" + std::to_string(aFace.Weight) + "\t" + std::to_string(int(aFace.Italic)) + "\t" +
         std::to_string(int(aFace.Regular)) + "\t" + aFace.FontTypeToString();
}

// aEvery must be at least 1, or the picking loop would not advance. With 45 files and aEvery = 20
// it picks the sorted files 0, 20 and 40.
std::vector<std::string> FontsIn(const std::string& aFolder, size_t aEvery = 1) {
  std::vector<std::string> files;
  // With the error code a folder that does not exist gives an empty list instead of an exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(aFolder, ec))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  // A directory iterator has no fixed order; sorting makes the picked files the same on each run.
  std::sort(files.begin(), files.end());
  std::vector<std::string> picked;
  for (size_t i = 0; i < files.size(); i += aEvery) picked.push_back(files[i]);
  return picked;
}

TEST(InstalledFontsLight, FacesEqualFontToolsReading) {
  VC_REQUIRE_FILE(kSans);
  VC_REQUIRE_FILE(kCJK);
  std::vector<std::string> files = FontsIn(kDejaVu);
  // These folders are optional: one that is not installed adds no files, while the DejaVu and CJK
  // fonts are required above.
  for (const auto& [folder, every] : std::vector<std::pair<std::string, size_t>>{
           {"/usr/share/fonts/truetype/noto", 20},
           {"/usr/share/fonts/opentype/cantarell", 1},
           {"/usr/share/fonts/truetype/inter-vf", 1}}) {
    const std::vector<std::string> more = FontsIn(folder, every);
    files.insert(files.end(), more.begin(), more.end());
  }
  files.push_back(kCJK);
  std::vector<std::string> ours;
  for (const std::string& file : files) {
    TRegistryFontFileItem item(file);
    item.ProcessFiles();
    EXPECT_GT(item.Count(), 0) << file;
    EXPECT_EQ(item.FileSize(), int64_t(fs::file_size(file))) << file;
    for (int i = 0; i < item.Count(); ++i) ours.push_back(Line(file, item[i]));
  }
  // The oracle gets the files in the same order as the loop above, because the comparison of the
  // rows depends on order.
  const testing::TOracleResult oracle = testing::RunOracleCached("dialogs/oracle/installed.py", files);
  ASSERT_EQ(oracle.Status, 0);
  EXPECT_EQ(ours, oracle.Lines());
  EXPECT_GT(ours.size(), files.size());  // the collection's faces are rows of their own
}

TEST(InstalledFontsLight, TypesAndRegistryNames) {
  VC_REQUIRE_FILE(kSans);
  const std::string cantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
  VC_REQUIRE_FILE(cantarell);
  TOpenTypeLight light;
  light.ExtractFontInfoFromFile(cantarell);
  EXPECT_EQ(light.GeneralFontInfoItem().FontType(), TFontDataType::fdtOpenTypeCFF);
  EXPECT_EQ(light.GeneralFontInfoItem().FontNameForRegistry(), "Cantarell Regular (OpenType)");
  EXPECT_NE(light.FontTableName(), nullptr);
  EXPECT_NE(light.FontTableOS_2(), nullptr);
  // This extraction keeps `name` and `OS/2` at hand but leaves `head` null, so callers cannot
  // count on all three.
  EXPECT_EQ(light.FontTableHead(), nullptr);
  // The same reader object takes a second file, so nothing of the first one may remain in the name
  // or the size.
  light.ExtractFontInfoFromFile(kSans);
  EXPECT_EQ(light.GeneralFontInfoItem().FontNameForRegistry(), "DejaVu Sans (TrueType)");
  EXPECT_EQ(light.FontDataSize(), int64_t(fs::file_size(kSans)));
}

// DejaVu Sans with byte patches: the directory entry of a tag, the table
// count, the file's length.
class TPatchedFont {
public:
  // Each instance reads the font afresh, so a patch made for one case does not reach the next.
  TPatchedFont() : Bytes(testing::ReadFileWhole(kSans)) {}
  // Returns the position of a tag's 16-byte directory record; the records start at byte 12, so the
  // third one is at 12 + 2 * 16 = 44. The table's offset is at +8 in the record and its length at
  // +12. 0 means not found and can be no record's position. aTag must have exactly four
  // characters.
  size_t Entry(const char* aTag) const {
    // The count is big-endian at byte 4: 00 29 gives 41. The casts to uint8_t stop a signed char
    // from spreading its sign bit into the result.
    const uint16_t count = uint16_t(uint8_t(Bytes[4]) << 8 | uint8_t(Bytes[5]));
    for (size_t i = 0; i < count; ++i)
      if (Bytes.compare(12 + 16 * i, 4, aTag) == 0) return 12 + 16 * i;
    return 0;
  }
  uint32_t Get32(size_t aAt) const {
    // Widening to uint32_t before the shift keeps a top byte of 0x80 or more out of an int's sign
    // bit.
    return uint32_t(uint8_t(Bytes[aAt])) << 24 | uint32_t(uint8_t(Bytes[aAt + 1])) << 16 |
           uint32_t(uint8_t(Bytes[aAt + 2])) << 8 | uint8_t(Bytes[aAt + 3]);
  }
  // Writes the highest byte first: 0x12345678 becomes 12 34 56 78. It overwrites in place, so aAt
  // + 3 must lie inside Bytes.
  void Put32(size_t aAt, uint32_t aValue) {
    for (int i = 0; i < 4; ++i) Bytes[aAt + i] = char(aValue >> (24 - 8 * i));
  }
  void Put16(size_t aAt, uint16_t aValue) {
    Bytes[aAt] = char(aValue >> 8);
    Bytes[aAt + 1] = char(aValue);
  }
  std::string Bytes;
};

TEST(InstalledFontsLight, DamagedFilesAreInvalidOrErrorEntries) {
  VC_REQUIRE_FILE(kSans);
  TTempFolder folder;
  struct TCase {
    const char* Name;
    std::function<void(TPatchedFont&)> Patch;
    // What IsValidOpenTypeFont() must answer. It can be true while reading the file still ends in
    // an fdtError entry.
    bool Valid;
    // The one face's type when valid; fdtUnknown: no face.
    TFontDataType Type;
    const char* Family;
  };
  // The file name's ending chooses the test: the same unknown version number is refused in a .dat
  // file but read as a normal TrueType face in a .ttf file. Damage to `name` or to a table length
  // leaves one error entry, while a bad `head` leaves no entry.
  const std::vector<TCase> cases = {
      {"intact.ttf", [](TPatchedFont&) {}, true, TFontDataType::fdtOpenTypeTT, "DejaVu Sans"},
      {"intact.dat", [](TPatchedFont&) {}, true, TFontDataType::fdtOpenTypeTT, "DejaVu Sans"},
      // The `name` table reaches past the end; `OS/2` comes before it in
      // the directory, so the weight is read but no name.
      {"name-past-end.ttf",
       [](TPatchedFont& f) { f.Put32(f.Entry("name") + 8, uint32_t(f.Bytes.size() - 10)); }, true,
       TFontDataType::fdtError, ""},
      {"length-ffffffff.ttf", [](TPatchedFont& f) { f.Put32(f.Entry("glyf") + 12, 0xFFFFFFFFu); }, true,
       TFontDataType::fdtError, ""},
      // A `head` outside the file makes the file no font at all.
      {"head-past-end.ttf", [](TPatchedFont& f) { f.Put32(f.Entry("head") + 12, 0xFFFFFFFFu); }, false,
       TFontDataType::fdtUnknown, ""},
      {"no-tables.ttf", [](TPatchedFont& f) { f.Put16(4, 0); }, false, TFontDataType::fdtUnknown, ""},
      // 41 tables: the .ttf test only looks for `head`; the strict test
      // refuses the count. The entries after the real ones are table data.
      {"tables-41.dat", [](TPatchedFont& f) { f.Put16(4, 41); }, false, TFontDataType::fdtUnknown, ""},
      {"unknown-version.dat", [](TPatchedFont& f) { f.Put32(0, 0x12345678); }, false, TFontDataType::fdtUnknown,
       ""},
      {"unknown-version.ttf", [](TPatchedFont& f) { f.Put32(0, 0x12345678); }, true, TFontDataType::fdtOpenTypeTT,
       "DejaVu Sans"},
      {"short.ttf", [](TPatchedFont& f) { f.Bytes.resize(199); }, false, TFontDataType::fdtUnknown, ""},
      // A `cmap` announcing 65535 encoding records reads the ones it holds.
      {"cmap-count.ttf", [](TPatchedFont& f) { f.Put16(f.Get32(f.Entry("cmap") + 8) + 2, 0xFFFF); }, true,
       TFontDataType::fdtOpenTypeTT, "DejaVu Sans"},
      // A `name` of 10 bytes cannot hold its records.
      {"name-truncated.ttf", [](TPatchedFont& f) { f.Put32(f.Entry("name") + 12, 10); }, true,
       TFontDataType::fdtError, ""},
  };
  for (const TCase& c : cases) {
    TPatchedFont font;
    // With 0 from Entry() the patches at +8 and +12 would hit the file header and first record
    // instead of the record of `name`.
    ASSERT_NE(font.Entry("name"), 0u);
    c.Patch(font);
    const std::string path = folder.Write(c.Name, font.Bytes);
    EXPECT_EQ(TOpenTypeLight::IsValidOpenTypeFont(path), c.Valid) << c.Name;
    TRegistryFontFileItem item(path);
    item.ProcessFiles();
    if (c.Type == TFontDataType::fdtUnknown) {
      EXPECT_EQ(item.Count(), 0) << c.Name;
      continue;
    }
    ASSERT_EQ(item.Count(), 1) << c.Name;
    EXPECT_EQ(item[0].FVFontType, c.Type) << c.Name;
    EXPECT_EQ(item[0].FontFamilyName, c.Family) << c.Name;
    // -1 marks a face from a plain font file; faces of a collection count from 0.
    EXPECT_EQ(item[0].CollectionIndex, -1) << c.Name;
  }
  // A 41-table .ttf passes the quick test and fails in the walk.
  TPatchedFont font;
  font.Put16(4, 41);
  TRegistryFontFileItem item(folder.Write("tables-41.ttf", font.Bytes));
  item.ProcessFiles();
  // One error entry, whereas the .dat file with the same table count has no entry.
  ASSERT_EQ(item.Count(), 1);
  EXPECT_EQ(item[0].FVFontType, TFontDataType::fdtError);
  // A missing file has no faces.
  TRegistryFontFileItem missing(folder.Path() + "/missing.ttf");
  missing.ProcessFiles();
  EXPECT_EQ(missing.Count(), 0);
}

// The catalogue over a private font folder.
class InstalledFontsScan : public ::testing::Test {
protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running at all.
    if (!fs::exists(kSans)) GTEST_SKIP() << kSans << " is missing";
  }
  // The catalogue's rows as "file name:index:family:style".
  static std::vector<std::string> Rows(const TInstalledFonts& aFonts) {
    std::vector<std::string> rows;
    for (int i = 0; i < aFonts.Count(); ++i)
      rows.push_back(fs::path(aFonts[i].FileName).filename().string() + ":" +
                     std::to_string(aFonts[i].CollectionIndex) + ":" + aFonts[i].FontFamilyName + ":" +
                     aFonts[i].Style);
    return rows;
  }
  std::string MakeFont(const std::vector<std::string>& aArgs) {
    // The script writes a font file, so it is run each time; a cached answer would not produce the
    // file.
    const testing::TOracleResult made = testing::RunOracle("dialogs/oracle/make_fonts.py", aArgs);
    EXPECT_EQ(made.Status, 0);
    return aArgs[1];
  }
  // The catalogues are locals of the test bodies and are therefore destroyed before this folder.
  TPrivateFonts fonts;
  TTempFolder work;
};

TEST_F(InstalledFontsScan, RescansKeepMetEntriesAndFollowTheFolder) {
  const std::string sans = fonts.Add(kSans);
  const std::string serif = fonts.Add(kDejaVu + "DejaVuSerif.ttf");
  MakeFont({"collection", fonts.Folder() + "/pair.ttc", kDejaVu + "DejaVuSansMono.ttf",
            kDejaVu + "DejaVuSansMono-Bold.ttf"});
  fonts.Touch();
  TInstalledFonts catalogue;
  int progress = 0, updated = 0;
  catalogue.OnProgress = [&](TObjectEx*) { ++progress; };
  catalogue.OnUpdated = [&](TObjectEx*) { ++updated; };
  Scan(catalogue);
  EXPECT_EQ(Rows(catalogue),
            (std::vector<std::string>{"DejaVuSans.ttf:-1:DejaVu Sans:Book", "DejaVuSerif.ttf:-1:DejaVu Serif:Book",
                                      "pair.ttc:0:DejaVu Sans Mono:Book", "pair.ttc:1:DejaVu Sans Mono:Bold"}));
  // Three files but four rows, since pair.ttc holds two faces.
  EXPECT_EQ(catalogue.NumberOfFilesFound(), 3u);
  EXPECT_EQ(catalogue.NumberOfFilesProcessed(), 3);
  EXPECT_GE(progress, 2);  // the file list, then at least one batch
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(catalogue[2].FVFontType, TFontDataType::fdtTrueTypeCollectionTT);
  EXPECT_EQ(catalogue[0].FileSize, int64_t(fs::file_size(sans)));
  // The addresses are compared after the rescan, to show that an entry met again is the same
  // object and not an equal new one.
  TFontItem* const kept = &catalogue[0];
  TFontItem* const mono = &catalogue[2];
  catalogue[0].Selected = true;
  catalogue[3].Selected = true;
  EXPECT_TRUE(TInstalledFonts::InFontsRegistry(sans));
  // The detour through "/./" must not matter: the path is compared by the file it leads to, not by
  // its spelling.
  EXPECT_TRUE(TInstalledFonts::InFontsRegistry(fonts.Folder() + "/./DejaVuSerif.ttf"));
  EXPECT_FALSE(TInstalledFonts::InFontsRegistry(kSans));

  // Serif leaves the folder, Sans Bold joins it, and the collection's
  // first face changes its style (same family, weight and flags): it is
  // the same entry, updated.
  fonts.Remove(serif);
  fonts.Add(kDejaVu + "DejaVuSans-Bold.ttf");
  // Name ID 2 is the style name and ID 1, used further down, the family name.
  MakeFont({"rename", kDejaVu + "DejaVuSansMono.ttf", work.Path() + "/mono.ttf", "2", "Plain"});
  MakeFont({"collection", fonts.Folder() + "/pair.ttc", work.Path() + "/mono.ttf",
            kDejaVu + "DejaVuSansMono-Bold.ttf"});
  fonts.Touch();
  // Already false before the catalogue is updated: the answer does not come from the catalogue's
  // rows.
  EXPECT_FALSE(TInstalledFonts::InFontsRegistry(serif));
  std::vector<std::string> atFirstReport;
  catalogue.OnProgress = [&](TObjectEx*) {
    // Keeps the rows of the first report only; later reports find the list filled.
    if (atFirstReport.empty()) atFirstReport = Rows(catalogue);
  };
  catalogue.Update();
  // Checked before any pumping, so Update() itself must have cleared the selection of rows 0 and
  // 3.
  for (int i = 0; i < catalogue.Count(); ++i) EXPECT_FALSE(catalogue[i].Selected) << i;
  ASSERT_TRUE(PumpUntil([&] { return !catalogue.Updating(); }));
  // The file list alone already drops the file that went.
  EXPECT_EQ(atFirstReport,
            (std::vector<std::string>{"DejaVuSans.ttf:-1:DejaVu Sans:Book", "pair.ttc:0:DejaVu Sans Mono:Book",
                                      "pair.ttc:1:DejaVu Sans Mono:Bold"}));
  // Entries met again keep their places and new ones go to the end, so DejaVuSans-Bold follows
  // pair.ttc although its name sorts before it.
  EXPECT_EQ(Rows(catalogue),
            (std::vector<std::string>{"DejaVuSans.ttf:-1:DejaVu Sans:Book", "pair.ttc:0:DejaVu Sans Mono:Plain",
                                      "pair.ttc:1:DejaVu Sans Mono:Bold", "DejaVuSans-Bold.ttf:-1:DejaVu Sans:Bold"}));
  EXPECT_EQ(&catalogue[0], kept);
  EXPECT_EQ(&catalogue[1], mono);
  // A match needs the same index and the same path including case, as the next two calls show.
  EXPECT_EQ(catalogue.FindSimilar(fonts.Folder() + "/pair.ttc", 1, catalogue[2]), &catalogue[2]);
  EXPECT_EQ(catalogue.FindSimilar(fonts.Folder() + "/PAIR.ttc", 1, catalogue[2]), nullptr);
  EXPECT_EQ(catalogue.FindSimilar(fonts.Folder() + "/pair.ttc", 0, catalogue[2]), nullptr);

  // A family change is a new entry at the end; the old one goes when the
  // scan ends.
  MakeFont({"rename", kSans, sans, "1", "Renamed Sans"});
  fonts.Touch();
  Scan(catalogue);
  EXPECT_EQ(Rows(catalogue),
            (std::vector<std::string>{"pair.ttc:0:DejaVu Sans Mono:Plain", "pair.ttc:1:DejaVu Sans Mono:Bold",
                                      "DejaVuSans-Bold.ttf:-1:DejaVu Sans:Bold",
                                      "DejaVuSans.ttf:-1:Renamed Sans:Book"}));
}

TEST_F(InstalledFontsScan, StopEndsAScanPromptlyAndNothingReportsAfterwards) {
  const std::string first = fonts.Add(kDejaVu + "DejaVuSans-ExtraLight.ttf", "copy000.ttf");
  // Hard links give 199 more files that share the first one's data, 200 in all.
  for (int i = 1; i < 200; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "copy%03d.ttf", i);
    fs::create_hard_link(first, fonts.Folder() + "/" + name);
  }
  fonts.Touch();
  TInstalledFonts catalogue;
  int reports = 0;
  catalogue.OnProgress = [&](TObjectEx*) { ++reports; };
  catalogue.OnUpdated = [&](TObjectEx*) { ++reports; };
  catalogue.Update();
  // Waits just until the file list is known, so that Stop() comes while faces are still being
  // read.
  ASSERT_TRUE(PumpUntil([&] { return catalogue.NumberOfFilesFound() > 0; }));
  const auto start = std::chrono::steady_clock::now();
  catalogue.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(catalogue.Updating());
  EXPECT_EQ(catalogue.NumberOfFilesFound(), 200u);
  const int met = catalogue.Count();
  EXPECT_LT(met, 200);
  // Each face read before the stop was met once, so the entries left behind are complete and not
  // counted twice.
  for (int i = 0; i < met; ++i) EXPECT_EQ(catalogue[i].TouchCount, 1);
  const int reported = reports;
  // The condition never holds, so this pumps for 300 ms to let any late call arrive; the false
  // result is expected.
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(reports, reported);
  EXPECT_EQ(catalogue.Count(), met);

  // The next scan finds them all again.
  Scan(catalogue);
  // Exactly 200: the entries left by the stopped scan are met again, not added a second time.
  EXPECT_EQ(catalogue.Count(), 200);
  EXPECT_EQ(catalogue.NumberOfFilesProcessed(), 200);
}

}  // namespace
}  // namespace vc
