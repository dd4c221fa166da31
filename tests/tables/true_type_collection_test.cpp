/*
 * Exercises the reading, checking and splitting of collections, files that hold several fonts
 * behind one header of face offsets. Headers built byte by byte drive the quick validity test and
 * the stream readers that raise on a false claim. A generated and an installed collection go the
 * whole way: the face list is filled, faces are selected in it, and the save writes them for
 * scripts and the importer to check. Filling comes before selecting, and selecting before saving,
 * because the saver takes its choice from the list.
 */
#include "tables/true_type_collection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer_test_support.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A collection header: tag, version, the face offsets, then zero bytes up
// to aSize.
std::vector<uint8_t> CollectionHeader(uint32_t aVersion, const std::vector<uint32_t>& aOffsets, size_t aSize) {
  std::vector<uint8_t> b(std::max(aSize, 12 + 4 * aOffsets.size()), 0);
  std::memcpy(b.data(), "ttcf", 4);
  Put32(b, 4, aVersion);
  Put32(b, 8, uint32_t(aOffsets.size()));
  for (size_t i = 0; i < aOffsets.size(); ++i) Put32(b, 12 + 4 * i, aOffsets[i]);
  return b;
}

// The collection the fontTools script builds (DejaVu Sans, DejaVu Sans Mono
// sharing its gasp, Cantarell Regular), made once per test run.
const std::string& MadeCollection() {
  // Declared before path because the script writes into it. As a function static it lives until
  // the program ends, so later tests can still open the file.
  static TTempFolder folder("vc-ttc");
  static const std::string path = [] {
    const std::string p = folder.Path() + "/three.ttc";
    const TOracleResult r = RunOracle("tables/oracle/make_collection.py", {p});
    // ASSERT_EQ would not compile here, since it returns without a value and this lambda returns a
    // string. A failed script is recorded and the path still goes back to the caller.
    EXPECT_EQ(r.Status, 0);
    return p;
  }();
  return path;
}

TEST(TrueTypeCollection, HeaderTest) {
  TTempFolder folder;
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Valid;
    // Compared for refused files too. One turned down for its size or version reports 0, while one
    // turned down for its offsets still reports the count claimed in the header.
    uint32_t NumFonts;
  };
  // The limits are met to the byte. Two offsets end the header at 12 + 8 = 20, so a face at 16
  // lies inside it; a face at 189 needs 12 bytes for its offset table and would end at 201 of 200.
  const std::vector<Case> cases = {
      {"199 bytes", CollectionHeader(0x00010000, {20}, 199), false, 0},
      {"200 bytes", CollectionHeader(0x00010000, {20}, 200), true, 1},
      {"version 2", CollectionHeader(0x00020000, {20, 40}, 200), true, 2},
      {"version 3", CollectionHeader(0x00030000, {20}, 200), false, 0},
      {"second face past the end", CollectionHeader(0x00010000, {20, 5000}, 200), false, 2},
      {"face count past the end", CollectionHeader(0x00010000, {20}, 200), false, 0x40000000},
      {"no faces", CollectionHeader(0x00010000, {}, 200), false, 0},
      {"a face inside the header", CollectionHeader(0x00010000, {20, 16}, 200), false, 2},
      {"a face's offset table cut by the end", CollectionHeader(0x00010000, {20, 189}, 200), false, 2},
      // Offsets of zero: as many faces as fill the rest of the file.
      {"a quarter of the file in faces", CollectionHeader(0x00010000, std::vector<uint32_t>(47), 200), false, 47},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.Bytes;
    // The helper takes the count from the offsets it is given, so this false claim is patched in
    // afterwards. Four bytes for each of 0x40000000 faces make 2^32, which is 0 in 32-bit
    // arithmetic, so a bound computed that way would let the claim through.
    if (c.NumFonts == 0x40000000) Put32(bytes, 8, 0x40000000);
    const std::string path = folder.Write("x.ttc", bytes);
    uint32_t n = 99;
    EXPECT_EQ(TTrueTypeCollection::IsValidTrueTypeCollection(path, n), c.Valid) << c.Name;
    EXPECT_EQ(n, c.NumFonts) << c.Name;
  }
  uint32_t n = 99;
  EXPECT_FALSE(TTrueTypeCollection::IsValidTrueTypeCollection(folder.Path() + "/missing.ttc", n));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(TTrueTypeCollection::IsValidTrueTypeCollection(MadeCollection(), n));
  EXPECT_EQ(n, 3u);
  EXPECT_FALSE(TTrueTypeCollection::IsValidTrueTypeCollection("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", n));
}

// The checks every reader of a collection makes before it allocates or
// loops per member: the claimed count against the offsets the file holds,
// each member's offset table and table records against the file.
TEST(TrueTypeCollection, MemberClaimsAreCheckedAgainstTheFile) {
  // Member 1 at 40 lies among member 0's table records. The bytes there are zero, which gives it a
  // table count of 0, and its 12-byte offset table ends at 52.
  std::vector<uint8_t> tables = CollectionHeader(0x00020000, {24, 40}, 100);
  tables[24 + 5] = 4;  // member 0: four table records, 24 + 12 + 64 = 100 bytes
  std::vector<uint8_t> overlong = tables;
  // A fifth record moves the end to 24 + 12 + 80 = 116, past the 100 bytes.
  overlong[24 + 5] = 5;
  std::vector<uint8_t> huge = CollectionHeader(0x00010000, {}, 100);
  Put32(huge, 8, 23);  // 23 offsets are 92 bytes: the 88 after the header hold 22
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    uint32_t Member;
    std::string Outcome;  // the offset, or the message raised
  };
  // With two offsets the header runs to byte 20, so a member at 12 points into the offsets
  // themselves; a member at 89 would end its offset table at 101 of 100.
  const std::vector<Case> cases = {
      {"the last byte of the table records at the end", tables, 0, "24"},
      {"a member with no tables", tables, 1, "40"},
      {"table records past the end", overlong, 0, "Collection member 0 lies outside the file."},
      {"more offsets than the file holds", huge, 0, "The collection claims 23 members, more than its file can hold."},
      {"a member inside the offsets", CollectionHeader(0x00010000, {20, 12}, 100), 1,
       "Collection member 1 lies outside the file."},
      {"a member's offset table cut by the end", CollectionHeader(0x00010000, {89}, 100), 0,
       "Collection member 0 lies outside the file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytesStream s(c.Bytes);
    std::string outcome;
    try {
      TCollectionHeader header;
      ASSERT_TRUE(ReadCollectionHeader(s, header));
      outcome = std::to_string(ReadCollectionMemberOffset(s, header, c.Member));
    } catch (const EReadException& e) {
      outcome = e.what();
    }
    EXPECT_EQ(outcome, c.Outcome);
  }
}

class CollectionFaces : public ::testing::TestWithParam<bool> {};

// Face names and types as fontTools reads them; every extracted face equal
// to fontTools' face table by table, summing to 0xB1B0AFBA, passing
// ots-sanitize, and importing (the first of the ten large CJK faces).
TEST_P(CollectionFaces, ExtractedFacesMatchFontTools) {
  {
    const std::string ttc = GetParam() ? kCJK : MadeCollection();
    TTrueTypeCollection collection;
    collection.ExtractFontInfoFromFile(ttc);
    TGeneralFontInfoList& list = collection.FontInfoList();
    std::string registry;
    for (int i = 0; i < list.Count(); ++i) {
      // Each face is to carry the names of all faces, joined in list order as "A & B & C
      // (TrueType)", so the string must be complete before the first comparison. Faces are
      // selected in the same pass because the save skips the others.
      registry += (i ? " & " : "") + list.GetGeneralFontInfo(i)->FullFontName();
      list.GetGeneralFontInfo(i)->Selected = true;
    }
    for (int i = 0; i < list.Count(); ++i)
      EXPECT_EQ(list.GetGeneralFontInfo(i)->FontNameForRegistry(), registry + " (TrueType)");
    TTempFolder out;
    collection.SaveExtractedTrueTypeFontsToFileFromFile(ttc, out.Path(), "face");
    const TOracleResult check = RunOracle("tables/oracle/collection_check.py", {ttc, out.Path(), "face"});
    ASSERT_EQ(check.Status, 0);
    const std::vector<std::string> lines = check.Lines();
    ASSERT_EQ(int(lines.size()), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
      const TGeneralFontInfoItem* item = list.GetGeneralFontInfo(i);
      const bool tt = item->FontType() == TFontDataType::fdtTrueTypeCollectionTT;
      EXPECT_TRUE(tt || item->FontType() == TFontDataType::fdtTrueTypeCollectionCFF);
      EXPECT_EQ(lines[size_t(i)],
                "face " + std::to_string(i) + " " + item->FullFontName() + "|" + (tt ? "TT" : "CFF") + "|ok");
    }
    for (int i = 0; i < (ttc == kCJK ? 1 : list.Count()); ++i) {
      TImport run;
      EXPECT_EQ(run.Run(FileBytes(out.Path() + "/face" + std::to_string(i) + ".ttf")), "") << i;
      EXPECT_GT(run.Font.Count(), 100) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Collections, CollectionFaces, ::testing::Values(false, true),
                         [](const auto& aInfo) { return aInfo.param ? "NotoSansCJK" : "MadeOfThree"; });

// Used for its terminated state alone: the test never starts it and only hands it over as
// CallingThread.
class TStoppedWorker : public TProgressThreadEx {
protected:
  void DoWork() override {}
};

TEST(TrueTypeCollection, ExtractsSelectedFacesWithProgress) {
  TTrueTypeCollection collection;
  collection.ExtractFontInfoFromFile(MadeCollection());
  ASSERT_EQ(collection.FontInfoList().Count(), 3);
  collection.FontInfoList().GetGeneralFontInfo(2)->Selected = true;
  std::vector<std::string> progress;
  collection.OnProgress = [&](TObjectEx* aSender, const std::string& aText, int32_t aPercent) {
    EXPECT_EQ(aSender, &collection);
    progress.push_back(aText + " " + std::to_string(aPercent));
  };
  TTempFolder out;
  collection.SaveExtractedTrueTypeFontsToFileFromFile(MadeCollection(), out.Path(), "F");
  // One selected face gives two reports, one for extracting and one for saving. The file number is
  // the face's index in the collection, so the third face becomes F2 although it is the only one
  // written.
  EXPECT_EQ(progress, (std::vector<std::string>{"Extract font Cantarell Regular 33", "Saving font file F2.ttf 66"}));
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(out.Path())) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"F2.ttf"});

  // A face with no item in the list is not selected; a stopped worker
  // skips the work but the progress still walks every selected face.
  collection.FontInfoList().Delete(2);
  collection.FontInfoList().GetGeneralFontInfo(0)->Selected = true;
  collection.FontInfoList().GetGeneralFontInfo(1)->Selected = true;
  TStoppedWorker worker;
  worker.Terminate();
  collection.CallingThread = &worker;
  progress.clear();
  TTempFolder none;
  collection.SaveExtractedTrueTypeFontsToFileFromFile(MadeCollection(), none.Path(), "G");
  // Two selected faces times two reports; the third face of the file has lost its list item and
  // adds none.
  EXPECT_EQ(progress.size(), 4u);
  EXPECT_TRUE(std::filesystem::is_empty(none.Path()));
}

TEST(TrueTypeCollection, DamagedCollectionsRaise) {
  std::vector<uint8_t> ttc = FileBytes(MadeCollection());
  struct Case {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
  };
  // Face offsets sit at bytes 12, 16 and 20. The table case moves the first record's table to 4
  // bytes before the end and keeps its length. The last case puts the third face 14 bytes before
  // the end, where its 12-byte header fits, and gives it 5 tables, so 80 bytes of records would
  // have to fit in the 2 that remain.
  const std::vector<Case> cases = {
      {"face count past the end", [](auto& b) { Put32(b, 8, 0x7FFFFFFF); }},
      {"face offset past the end", [](auto& b) { Put32(b, 16, uint32_t(b.size()) + 10); }},
      {"face offset inside the header", [](auto& b) { Put32(b, 16, 0); }},
      {"table past the end", [](auto& b) { Put32(b, Get32(b, 12) + 12 + 8, uint32_t(b.size()) - 4); }},
      {"directory past the end",
       [](auto& b) {
         Put32(b, 20, uint32_t(b.size()) - 14);
         b[b.size() - 10] = 0;
         b[b.size() - 9] = 5;
       }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = ttc;
    c.Damage(bytes);
    TBytesStream s(bytes);
    TTrueTypeCollection collection;
    try {
      collection.ExtractFontInfoFromStream(s);
      ADD_FAILURE() << c.Name;
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), "This is not a valid font file.") << c.Name;
    }
  }
  // Not a collection: nothing listed, nothing written.
  TBytesStream plain(FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  TTrueTypeCollection collection;
  collection.ExtractFontInfoFromStream(plain);
  EXPECT_EQ(collection.FontInfoList().Count(), 0);
}

}  // namespace
}  // namespace vc
