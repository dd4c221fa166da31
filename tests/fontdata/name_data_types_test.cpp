/*
 * Exercises two lists of localised texts, one keyed by language alone and one keyed by language
 * and name id. Each test builds its own lists, changes them step by step and checks counts and
 * look-ups, so later expectations in a test rest on the entries earlier lines left behind. The
 * stream tests compare saved bytes exactly, load them back, and then feed hand-made bytes whose
 * counts or lengths the data cannot satisfy. Language 1033 (0x0409) is the one both lists treat as
 * the default.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fontdata/name_data_types.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

std::vector<uint8_t> BytesOf(TMemoryStream& s) { return std::vector<uint8_t>(s.Memory(), s.Memory() + s.GetSize()); }

void Load(TMemoryStream& s, const std::vector<uint8_t>& bytes) {
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end, so without the rewind a load would find nothing to
  // read.
  s.SetPosition(0);
}

TEST(SingleNameList, DefaultEntry) {
  TSingleNameList names;
  names.AddName(1036, "Fr");
  EXPECT_FALSE(names.ContainsDefault());
  EXPECT_EQ(names.DefaultName(), "");
  names.SetDefaultName("En");
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Items(1).Language, 1033);  // appended at the end
  EXPECT_TRUE(names.Items(1).IsDefault());
  EXPECT_EQ(names.DefaultName(), "En");
  EXPECT_EQ(names.NonDefaultCount(), 1);
  // With a default entry present its text is replaced in place, so the count stays at 2.
  names.ForceName("En2");
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(names.DefaultName(), "En2");
  EXPECT_THROW(names.Items(2), EListError);
}

TEST(SingleNameList, DuplicatesAndClearing) {
  TSingleNameList names;
  // Adding doesn't look for an existing language; both entries stay and look-ups return the first.
  names.AddName(1031, "a");
  names.AddName(1031, "b");
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(names.NameByLanguage(1031), "a");
  EXPECT_EQ(names.FindName(1031), &names.Items(0));
  EXPECT_EQ(names.FindName(7), nullptr);

  TIntegerList languages;
  languages.Add(1033);
  names.AddName(1033, "");
  names.CollectLanguages(languages);
  // Only languages not yet collected are appended: 1033 was there beforehand, and 1031 occurs
  // twice in the names but is added once.
  EXPECT_EQ(languages.Items(), (std::vector<int32_t>{1033, 1031}));

  names.ClearEmpty();
  EXPECT_EQ(names.Count(), 2);
  names.AddName(1036, "c");
  names.ForceName(1033, "d");
  names.ClearNonDefault();
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(names.DefaultName(), "d");

  // Two neighbouring empties catch a removal loop that steps over the entry following a deleted
  // one.
  TSingleNameList empties;
  empties.AddName(1, "");
  empties.AddName(2, "");
  empties.ClearEmpty();
  EXPECT_EQ(empties.Count(), 0);

  names.AddName(5, "x");
  names.AddName(5, "y");
  names.DeleteName(5);
  EXPECT_EQ(names.Count(), 1);
}

TEST(SingleNameList, SameSortsBothLists) {
  TSingleNameList a, b;
  a.AddName(1036, "Fr");
  a.AddName(1033, "En");
  b.AddName(1033, "En");
  b.AddName(1036, "Fr");
  EXPECT_TRUE(a.Same(b));
  // The comparison reordered the list itself by language, so an index taken before it may now
  // address another entry.
  EXPECT_EQ(a.Items(0).Language, 1033);

  b.ForceName(1036, "fr");
  EXPECT_FALSE(a.Same(b));  // texts compare exactly

  TSingleNameList c, d;
  c.AddName(1033, "En");
  c.AddName(1033, "En");
  d.AddName(1033, "En");
  EXPECT_FALSE(c.Same(d));

  TSingleNameList copy;
  copy.Assign(a);
  EXPECT_TRUE(copy.Same(a));
  copy.Items(0).Value = "changed";
  EXPECT_EQ(a.Items(0).Value, "En");  // a deep copy
}

TEST(SingleNameList, StreamForms) {
  TSingleNameList names;
  names.AddName(1033, "A\xE2\x82\xAC");  // "A€": two UTF-16 units
  names.AddName(1031, "");
  TMemoryStream s;
  names.SaveToStream(s);
  // Little-endian 32-bit fields: the count, then per entry the language and the length in UTF-16
  // units, followed by the units. An empty text is just a length of 0.
  EXPECT_EQ(BytesOf(s), (std::vector<uint8_t>{2, 0, 0, 0, 0x09, 0x04, 0, 0, 2, 0, 0, 0, 'A', 0, 0xAC, 0x20,
                                              0x07, 0x04, 0, 0, 0, 0, 0, 0}));
  s.SetPosition(0);
  TSingleNameList loaded;
  // Loading must replace what the list held; a surviving entry would make the comparison below
  // fail.
  loaded.AddName(5, "stale");
  loaded.LoadFromStream(s);
  EXPECT_TRUE(loaded.Same(names));

  // The old form carries a second, ignored value per entry.
  TMemoryStream old;
  Load(old, {1, 0, 0, 0, 0x0C, 0x04, 0, 0, 99, 0, 0, 0, 1, 0, 0, 0, 'x', 0});
  loaded.LoadFromStream(old, true);
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.Items(0).Language, 1036 + 0);  // 0x040C
  EXPECT_EQ(loaded.Items(0).Value, "x");

  TMemoryStream huge;
  Load(huge, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0});
  EXPECT_THROW(loaded.LoadFromStream(huge), EReadException);
  TMemoryStream negative;
  Load(negative, {0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_THROW(loaded.LoadFromStream(negative), EReadException);
  TMemoryStream truncated;
  // The length promises 5 units, which is 10 bytes, but only 2 follow.
  Load(truncated, {1, 0, 0, 0, 0x09, 0x04, 0, 0, 5, 0, 0, 0, 'A', 0});
  EXPECT_THROW(loaded.LoadFromStream(truncated), EReadException);
}

TEST(NameInfoList, OneEntryPerLanguageAndNameId) {
  TNameInfoList list;
  list.AddName(1033, 256, "a");
  // Unlike the list keyed by language alone, adding an existing key overwrites its text.
  list.AddName(1033, 256, "b");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.DefaultName(256), "b");
  list.ForceName(1031, 256, "c");
  list.SetDefaultName(257, "d");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.Exists(1031, 256));
  EXPECT_FALSE(list.Exists(1031, 257));
  EXPECT_EQ(list.DefaultName(300), "");

  TSingleNameList names;
  names.AddName(1033, "skip");
  names.AddName(1036, "fr");
  names.AddName(1031, "de");
  // The 1033 entry is skipped, 1036 is new and 1031 overwrites "c", so the count goes from 3 to 4.
  list.AddNonDefault(names, 256);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.FindByLangName(1031, 256)->NameString, "de");
  EXPECT_EQ(list.DefaultName(256), "b");

  list.SortByNameId();
  std::vector<std::pair<int, int>> order;
  for (int i = 0; i < list.Count(); ++i) order.push_back({list.Items(i).NameID, list.Items(i).LanguageID});
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{256, 1031}, {256, 1033}, {256, 1036}, {257, 1033}}));

  list.DeleteByLanguageName(1033, 256);
  EXPECT_FALSE(list.Exists(1033, 256));
  TNameInfoList copy;
  copy.Assign(list);
  EXPECT_EQ(copy.Count(), 3);
}

TEST(NameInfoList, DeleteFreesOnlyThatRecordAndKeepsTheOthersAddresses) {
  TNameInfoList list;
  TNameInfo* first = list.AddName(1033, 1, "label");
  TNameInfo* second = list.AddName(1033, 2, "tooltip");
  TNameInfo* third = list.AddName(1031, 1, "Etikett");
  TNameInfoList other;
  other.AddName(1033, 2, "tooltip");
  // Deletion goes by address: this record has the same contents as the second one but belongs to
  // another list.
  EXPECT_FALSE(list.Delete(&other.Items(0)));
  EXPECT_FALSE(list.Delete(nullptr));
  EXPECT_TRUE(list.Delete(second));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(&list.Items(0), first);
  EXPECT_EQ(&list.Items(1), third);
  EXPECT_FALSE(list.Exists(1033, 2));
  EXPECT_EQ(other.Count(), 1);
}

TEST(NameInfoList, UpdateTagsToV5) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"<Font Family> <Font Subfamily>", "<Font Family Localized> <Localized>"},
      {"<Font Family Not Localized>-<Font Subfamily Not Localized>", "<Font Family>-<Font Subfamily>"},
      {"<font family> <FONT FAMILY NOT LOCALIZED>", "<Font Family Localized> <Font Family>"},
      {"plain", "plain"},
  };
  TNameInfoList list;
  for (int i = 0; i < 4; ++i) list.AddName(1033, i, cases[i].before);
  // A tag that was just written must not be converted again: "Not Localized" becomes <Font
  // Family>, which is itself a tag to convert. Tags match in any letter case.
  list.UpdateTagsToV5();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.DefaultName(i), cases[i].after);
}

TEST(NameInfoList, Stream) {
  TNameInfoList list;
  list.AddName(1033, 256, "Ab");
  list.AddName(1031, 1, "");
  TMemoryStream s;
  list.SaveToStream(s);
  // Here the name id stands between language and length; 256 is stored as 0, 1, 0, 0.
  EXPECT_EQ(BytesOf(s), (std::vector<uint8_t>{2, 0, 0, 0, 0x09, 0x04, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 'A', 0, 'b',
                                              0, 0x07, 0x04, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  s.SetPosition(0);
  TNameInfoList loaded;
  loaded.LoadFromStream(s);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Items(0).NameString, "Ab");
  EXPECT_EQ(loaded.Items(1).NameID, 1);

  TMemoryStream huge;
  // The count reads as 0x10000000 entries with only four bytes behind it.
  Load(huge, {0, 0, 0, 0x10, 0, 0, 0, 0});
  EXPECT_THROW(loaded.LoadFromStream(huge), EReadException);
}

}  // namespace
}  // namespace vc
