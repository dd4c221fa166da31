/*
 * Checks the recent-file lists in three forms: in memory, as a byte stream and as base64 text in
 * the saved settings. Saved and Names flatten the lists into vectors, so that one comparison
 * covers content and order. The stream tests pin the layout and the exception for damaged input.
 * The settings tests chain lists, stream, base64 and file, and there damaged text gives empty
 * lists instead of an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/application_settings.h"
#include "runtime/kbl_recent_files.h"
#include "runtime/test_helpers.h"

namespace vc {
namespace {

std::vector<uint8_t> Saved(const TRecentFiles& r) {
  TMemoryStream s;
  r.SaveToStream(s);
  return s.Bytes();
}

std::vector<std::string> Names(const TRecentFileList& l) {
  std::vector<std::string> n;
  for (int i = 0; i < l.Count(); ++i) n.push_back(l.Items(i)->FileName + "#" + std::to_string(l.Items(i)->FontIndex));
  return n;
}

TEST(RecentFiles, ForceKeepsOneEntryPerFileAndIndexAtTheTop) {
  TRecentFiles r;
  auto& fonts = r.Fonts();
  fonts.Force("/f/a.ttc", 0);
  fonts.Force("/f/a.ttc", 1);
  fonts.Force("/f/A.ttc", 0);  // another file for the comparison
  TRecentFile* top = fonts.Force("/f/a.ttc", 0);
  EXPECT_EQ(Names(fonts), (std::vector<std::string>{"/f/a.ttc#0", "/f/A.ttc#0", "/f/a.ttc#1"}));
  EXPECT_EQ(top, fonts.Items(0));
  fonts.Remove("/f/A.ttc", 0);
  fonts.Remove("/f/none", 0);
  EXPECT_EQ(Names(fonts), (std::vector<std::string>{"/f/a.ttc#0", "/f/a.ttc#1"}));
  // The list holds 26 entries, newest first. After names 0 to 29, position 0 is 29 and position 25
  // is 29 - 25 = 4, so the two older entries are gone as well.
  for (int i = 0; i < 30; ++i) fonts.Force("/f/" + std::to_string(i) + ".ttf", 0);
  EXPECT_EQ(fonts.Count(), 26);
  EXPECT_EQ(fonts.Items(25)->FileName, "/f/4.ttf");
  for (int i = 0; i < 11; ++i) r.Projects().Force("/p/" + std::to_string(i) + ".vlp", -1);
  EXPECT_EQ(r.Projects().Count(), 10);
  EXPECT_EQ(r.Projects().Items(9)->FileName, "/p/1.vlp");
  r.Projects().SetMax(3);
  EXPECT_EQ(Names(r.Projects()), (std::vector<std::string>{"/p/10.vlp#-1", "/p/9.vlp#-1", "/p/8.vlp#-1"}));
}

TEST(RecentFiles, StreamFormGoldenBytes) {
  TRecentFiles r;
  EXPECT_EQ(Saved(r), std::vector<uint8_t>(16, 0));
  r.Projects().Force("P", -1);
  r.Fonts().Force("ab", 2);
  r.Fonts().Force("\xC3\xA9", 0);  // é: two UTF-8 bytes
  // A list is an 8-byte little-endian count, then for each entry a length, the UTF-8 name and a
  // 4-byte index, with -1 as four FF bytes. The fonts come newest first, so the two-byte name
  // precedes ab.
  const std::vector<uint8_t> expected = {
      1, 0, 0, 0, 0, 0, 0, 0,  'P', 0xFF, 0xFF, 0xFF, 0xFF,                 // projects
      2, 0, 0, 0, 0, 0, 0, 0,  2, 0xC3, 0xA9, 0, 0, 0, 0,  2, 'a', 'b', 2, 0, 0, 0};  // fonts
  std::vector<uint8_t> golden = expected;
  golden.insert(golden.begin() + 8, 1);  // the project name's length byte
  EXPECT_EQ(Saved(r), golden);
  // A 200-byte name has the two-byte length C8 01.
  TRecentFileList l;
  // The length is written in groups of seven bits, low group first, with the top bit set while
  // more follow: 200 = 72 + 1 * 128, so hex 48 + 80 = C8, then 01.
  l.Force(std::string(200, 'n'), 0);
  TMemoryStream s;
  l.SaveToStream(s);
  ASSERT_EQ(s.Size(), 8 + 2 + 200 + 4);
  EXPECT_EQ(s.Memory()[8], 0xC8);
  EXPECT_EQ(s.Memory()[9], 0x01);
  // Round trip.
  s.SetPosition(0);
  TRecentFileList back;
  back.LoadFromStream(s);
  EXPECT_EQ(Names(back), Names(l));
  TBytesStream g(std::string(golden.begin(), golden.end()));
  TRecentFiles r2;
  r2.LoadFromStream(g);
  EXPECT_EQ(Saved(r2), golden);
}

TEST(RecentFiles, DamagedStreamsRaise) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"short count", {1, 0, 0}},
      {"count beyond the data", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0}},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
      {"name past the end", {1, 0, 0, 0, 0, 0, 0, 0, 0x7F, 'a', 0, 0, 0, 0}},
      {"endless length", {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"missing index", {1, 0, 0, 0, 0, 0, 0, 0, 1, 'a', 0, 0}},
  };
  // The inputs stop the read at different steps. The last one, for instance, has a whole name but
  // two of the four index bytes.
  for (const auto& c : cases) {
    TBytesStream s(c.bytes);
    TRecentFileList l;
    EXPECT_THROW(l.LoadFromStream(s), EReadException) << c.what;
  }
}

TEST(RecentFiles, Base64) {
  struct Case {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE", "//4="}};
  for (const auto& c : cases) {
    std::vector<uint8_t> b(c.bytes.begin(), c.bytes.end()), d;
    EXPECT_EQ(EncodeBase64(b), c.text);
    ASSERT_TRUE(DecodeBase64(c.text, d)) << c.text;
    EXPECT_EQ(d, b);
  }
  // 100 bytes make 34 groups of 4 characters, 136 in all, so the text wraps after 76 and the
  // decoder has to skip the line break.
  std::vector<uint8_t> many(100, 7), back;
  const std::string lines = EncodeBase64(many);
  EXPECT_EQ(lines.find("\r\n"), 76u);
  ASSERT_TRUE(DecodeBase64(lines, back));
  EXPECT_EQ(back, many);
  // In turn: an incomplete group, a single character that cannot fill a byte, data after the
  // padding, a character outside the alphabet, and padding at the front.
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "=Zm9"}) EXPECT_FALSE(DecodeBase64(bad, back)) << bad;
}

TEST(RecentFiles, KeptInTheSettings) {
  testing::ScopedUserFolders u;
  {
    TAppSettings s;
    s.LoadFromFile();
    EXPECT_EQ(s.Recents().Fonts().Count(), 0);
    s.Recents().Fonts().Force("/fonts/x.ttf", 0);
    s.Recents().Projects().Force("/projects/y.vlp", -1);
    ASSERT_TRUE(s.SaveToFile());
  }
  TAppSettings s;
  s.LoadFromFile();
  EXPECT_EQ(Names(s.Recents().Fonts()), std::vector<std::string>{"/fonts/x.ttf#0"});
  EXPECT_EQ(Names(s.Recents().Projects()), std::vector<std::string>{"/projects/y.vlp#-1"});

  // Damaged text: an empty list, and the empty list's encoding next time.
  s.Recents64B = "not base64 at all!";
  s.SaveToFile();  // BeforeSave writes the lists again
  TAppSettings s2;
  s2.Recents64B = "@@@@";
  s2.LoadFromFile();  // the file's value wins over the field's
  // One font shows that neither damaged field value survived: the save rebuilt the text from the
  // lists, and the load took it from the file.
  EXPECT_EQ(s2.Recents().Fonts().Count(), 1);
}

TEST(RecentFiles, DamagedSettingsValueGivesEmptyLists) {
  testing::ScopedUserFolders u;
  for (const char* value : {"not base64!", "AQAAAAAAAAA="}) {  // the second: a count without entries
    TAppSettings w;
    w.LoadFromFile();
    w.SaveToFile();
    // Put the damaged value into the file directly.
    TAppSettings raw;
    raw.LoadFromFile();
    auto j = raw.ToJson();
    j["Recents64B"] = value;
    std::string text = "\xEF\xBB\xBF" + j.dump();
    // SaveToFile would rebuild the value from the lists and lose the damage, so the bytes are
    // written by hand.
    FILE* f = std::fopen(raw.GetFileName().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    TAppSettings s;
    s.LoadFromFile();
    EXPECT_EQ(s.Recents().Fonts().Count(), 0) << value;
    EXPECT_EQ(s.Recents().Projects().Count(), 0) << value;
    ASSERT_TRUE(s.SaveToFile());
    EXPECT_EQ(s.Recents64B, "AAAAAAAAAAAAAAAAAAAAAA==") << value;
  }
}

}  // namespace
}  // namespace vc
