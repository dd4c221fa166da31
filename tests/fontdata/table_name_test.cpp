/*
 * Checks TTableName by building raw name tables byte by byte, loading them, and comparing the
 * resulting tree of platforms, languages and names with expected records. The write tests go the
 * other way: they fill a table through its setters, save it, and take the bytes apart with a small
 * parser that shares no code with the class. Several of them then load the saved bytes again to
 * show that nothing was lost. The last group queries tables held in memory: best name, name lists,
 * ID allocation and font info. Tests share no state, since each builds its own tables and streams.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "fontdata/code_pages.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/table_name.h"
#include "runtime/streams_stream.h"
#include "runtime/streams_substream.h"
#include "runtime/utils_textconv.h"

namespace vc {
namespace {

// ---- building and taking apart raw tables -----------------------------------

struct TRawRecord {
  // One name record as a test wants it stored. The two optional fields let a test state a length
  // or offset that disagrees with the bytes, which is how damaged records are made.
  uint16_t platform, encoding, language, nameID;
  std::string bytes;
  int32_t length = -1;  // stored length when not the bytes' size
  int32_t offset = -1;  // stored offset when not where the bytes go
};

// Appends big-endian and keeps the low 16 bits only, so 0x10041 would be stored as 00 41. Callers
// must keep sizes and offsets below 65536.
void Put16(std::string& aOut, uint32_t aValue) {
  aOut += static_cast<char>((aValue >> 8) & 0xFF);
  aOut += static_cast<char>(aValue & 0xFF);
}

// The casts to unsigned char stop sign extension where char is signed: without them a byte such as
// 0xD6 would turn into a negative number and spoil the high bits. Reading past the end throws
// through at().
uint16_t Get16(const std::string& aData, size_t aAt) {
  return static_cast<uint16_t>((static_cast<unsigned char>(aData.at(aAt)) << 8) |
                               static_cast<unsigned char>(aData.at(aAt + 1)));
}

// Lays out the 6-byte header, 12 bytes per record, the optional extra block, then string storage.
// The extra block counts towards the storage offset: two records and a 6-byte block give 6 + 24 +
// 6 = 36. Records keep the order given; nothing is sorted or shared here.
std::string BuildTable(const std::vector<TRawRecord>& aRecords, uint16_t aFormat = 0,
                       const std::string& aAfterRecords = std::string()) {
  std::string head, storage;
  Put16(head, aFormat);
  Put16(head, static_cast<uint32_t>(aRecords.size()));
  Put16(head, static_cast<uint32_t>(6 + 12 * aRecords.size() + aAfterRecords.size()));
  for (const TRawRecord& r : aRecords) {
    Put16(head, r.platform);
    Put16(head, r.encoding);
    Put16(head, r.language);
    Put16(head, r.nameID);
    Put16(head, static_cast<uint32_t>(r.length >= 0 ? r.length : static_cast<int32_t>(r.bytes.size())));
    // The offset is taken before this record's bytes are appended, so it marks where they start.
    // An overridden offset or length changes the record only; the bytes still go into storage, and
    // later strings keep their places.
    Put16(head, static_cast<uint32_t>(r.offset >= 0 ? r.offset : static_cast<int32_t>(storage.size())));
    storage += r.bytes;
  }
  return head + aAfterRecords + storage;
}

// Characters above U+FFFF become two units. U+1F600, used in the tests below, gives D8 3D DE 00,
// four bytes for one character.
std::string Utf16BE(const std::string& aUtf8) {
  std::string out;
  for (char16_t u : Utf8ToUtf16(aUtf8)) Put16(out, u);
  return out;
}

// A record as found in saved bytes. The offset is relative to string storage, so two records that
// share a string can be compared by it.
struct TWrittenRecord {
  uint16_t platform, encoding, language, nameID, length, offset;
  std::string bytes;
};

// Accepts only what the writer should produce: format 0 with storage directly behind the records.
// A table with language-tag records between them would fail the storage check, so this parser
// cannot be used on every BuildTable result.
std::vector<TWrittenRecord> ParseTable(const std::string& aData) {
  EXPECT_EQ(Get16(aData, 0), 0);
  const uint16_t count = Get16(aData, 2);
  const uint16_t storage = Get16(aData, 4);
  EXPECT_EQ(storage, 6 + 12 * count);
  std::vector<TWrittenRecord> records;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + 12 * i;
    TWrittenRecord r{Get16(aData, at),     Get16(aData, at + 2), Get16(aData, at + 4), Get16(aData, at + 6),
                     Get16(aData, at + 8), Get16(aData, at + 10), {}};
    // Checked first so that a string running past the end is reported, because substr would
    // silently shorten it.
    EXPECT_LE(storage + r.offset + r.length, aData.size());
    r.bytes = aData.substr(storage + r.offset, r.length);
    records.push_back(r);
  }
  return records;
}

// The stream is new and stands at position 0, so the table has to begin at the first byte of
// aData. Exceptions from loading pass through to the caller, which the truncation test relies on.
void Load(TTableName& aTable, const std::string& aData, bool aLight = false) {
  TBytesStream stream(aData);
  if (aLight)
    aTable.LoadFromStreamLight(stream);
  else
    aTable.LoadFromStream(stream);
}

std::string Save(const TTableName& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Returns a marker for an absent name, so that a test can tell it from a name that exists with
// empty text. Both a missing platform list and a missing language or name ID give the marker.
std::string Text(const TTableName& aTable, int aPlatform, int aEncoding, uint16_t aLanguage, uint16_t aNameID) {
  const TNamePlatformList* list = aTable.GetPlatform(aPlatform, aEncoding);
  std::string text;
  if (!list || !list->GetNameStringEx(aLanguage, aNameID, text)) return "<missing>";
  return text;
}

// All records of a table as (platform, encoding, language, name ID, text).
using TRecordKey = std::tuple<int, int, int, int, std::string>;
// Sorting makes the comparison independent of the order in which lists were created. Duplicates
// are not removed, so a key entered twice would show up as two records.
std::vector<TRecordKey> Records(const TTableName& aTable) {
  std::vector<TRecordKey> out;
  for (const auto& p : aTable.NameList.NamePlatformList)
    for (const auto& l : p->NameLanguageList)
      for (const auto& f : l->NameLanguageList)
        out.emplace_back(p->PlatformID, p->PlatformSpecificEncodingID, l->LanguageID, f->NameID, f->NameString);
  std::sort(out.begin(), out.end());
  return out;
}

// ---- creation and the name tree ---------------------------------------------

TEST(TableName, OnlyTheNameTagIsAccepted) {
  EXPECT_NO_THROW(TTableName(TTag("name")));
  try {
    TTableName table(TTag("head"));
    FAIL();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Creating Fonttable TTableName with tag head");
  }
  // A tag shorter than four characters is refused as well; it is not padded or matched by prefix.
  EXPECT_THROW(TTableName(TTag("nam")), FontException);
}

TEST(TableName, SettersKeepOneEntryPerKeyAndCutAtNul) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 1, "Family");
  // The explicit length 7 is needed, since a plain literal would already end at the NUL and the
  // cut inside the setter would go untested.
  table.SetNameString(3, 1, 1033, 1, std::string("Fam\0ily", 7));
  table.SetNameString(3, 1, 1031, 1, "Familie");
  table.SetNameString(1, 0, 0, 1, "Mac");
  ASSERT_EQ(table.PlatformCount(), 2);
  // The first list is (3,1), the first one created. It holds two languages, and US English still
  // has one field after two calls with the same key.
  EXPECT_EQ(table.GetPlatforms(0)->Count(), 2);
  EXPECT_EQ(table.GetPlatforms(0)->Get(0)->Count(), 1);
  EXPECT_EQ(Text(table, 3, 1, 1033, 1), "Fam");
  EXPECT_EQ(table.GetPlatform(-1, 1), nullptr);
  EXPECT_EQ(table.GetPlatform(3, -1), nullptr);

  // Deleting the only German name leaves its language list behind, empty. The clean-up call
  // further down is what brings the language count from 2 to 1.
  table.DeleteNameString(3, 1, 1031, 1);
  EXPECT_EQ(Text(table, 3, 1, 1031, 1), "<missing>");
  struct Missing {
    // Every row fails at a different level of the tree: no list for encoding 10, no language 1036
    // in (3,1), and no name ID 2 under 1033. The error text is the same for the three.
    int platform, encoding, language, nameID;
  } missing[] = {{3, 10, 1033, 1}, {3, 1, 1036, 1}, {3, 1, 1033, 2}};
  for (const Missing& m : missing) {
    try {
      table.DeleteNameString(m.platform, m.encoding, m.language, m.nameID);
      FAIL() << m.encoding << " " << m.language << " " << m.nameID;
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), "Name string not found!");
    }
  }

  // An empty language list goes, its platform list stays.
  table.RemoveEmptyLanguageLists();
  EXPECT_EQ(table.GetPlatform(3, 1)->Count(), 1);
  table.DeleteNameString(1, 0, 0, 1);
  table.RemoveEmptyLanguageLists();
  ASSERT_NE(table.GetPlatform(1, 0), nullptr);
  EXPECT_EQ(table.GetPlatform(1, 0)->Count(), 0);

  // A duplicate platform list hides the earlier one; ChangePlatform merges nothing.
  table.AddPlatform(3, 1)->SetNameStringEx(1033, 1, "Second");
  // The three are the first (3,1), the emptied (1,0) and the new (3,1). AddPlatform appends even
  // when the key already exists, unlike the setter, which finds and reuses a list.
  EXPECT_EQ(table.PlatformCount(), 3);
  EXPECT_EQ(Text(table, 3, 1, 1033, 1), "Second");
  // Only the later duplicate is removed, so the name it was hiding can be found again.
  table.DeletePlatform(3, 1);
  EXPECT_EQ(Text(table, 3, 1, 1033, 1), "Fam");
  // Rekeys the list from encoding 1 to 10 and leaves its names untouched, so a lookup under the
  // old key finds no list.
  table.ChangePlatform(3, 1, 10);
  EXPECT_EQ(table.GetPlatform(3, 1), nullptr);
  EXPECT_EQ(Text(table, 3, 10, 1033, 1), "Fam");
}

TEST(TableName, PlatformAssignCopiesTextsNotKeys) {
  TNamePlatformList source(1, 0);
  source.SetNameStringEx(0, 1, "A");
  source.SetNameStringEx(0, 2, "B");
  source.SetNameStringEx(11, 1, "C");
  TNamePlatformList target(3, 1);
  target.SetNameStringEx(1033, 9, "old");
  // The target keeps its own platform and encoding, but its previous content is dropped: name ID 9
  // under 1033 must be gone. Language IDs are copied as they are, so Macintosh languages 0 and 11
  // end up in a Windows list without translation.
  target.Assign(source);
  EXPECT_EQ(target.PlatformID, 3);
  EXPECT_EQ(target.PlatformSpecificEncodingID, 1);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Get(0)->LanguageID, 0);
  EXPECT_EQ(target.Get(0)->Count(), 2);
  std::string text;
  EXPECT_TRUE(target.GetNameStringEx(11, 1, text));
  EXPECT_EQ(text, "C");
  EXPECT_FALSE(target.ContainsNameId(9));
}

// ---- reading ----------------------------------------------------------------

TEST(TableNameRead, DecodesEachPlatformsByteForm) {
  // In the mixed GBK case D6 D0 00 41 the first unit, 0xD6D0, is 256 or more and gives two bytes,
  // while 0x0041 gives one, so the code page sees D6 D0 41. The form 00 D6 00 D0 00 41 starts with
  // a unit below 256, gives one byte per unit, and arrives at the same three bytes.
  struct Case {
    TRawRecord record;
    std::string text;
  } cases[] = {
      {{3, 1, 1033, 1, Utf16BE("Caf\xC3\xA9 \xF0\x9F\x98\x80")}, "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {{0, 3, 0, 1, Utf16BE("Unicode")}, "Unicode"},
      {{3, 10, 1033, 1, Utf16BE("Full")}, "Full"},
      // An odd last byte is ignored.
      {{3, 1, 1033, 2, Utf16BE("Odd") + "x"}, "Odd"},
      // Mac Roman: 0x8E is e acute, 0xDB the currency sign of the standard
      // Macintosh glyph table; CR and LF stay.
      {{1, 0, 0, 1, "Caf\x8E \xDB\r\n"}, "Caf\xC3\xA9 \xC2\xA4\r\n"},
      // Other platforms: Windows-1252.
      {{2, 0, 0, 1, "Caf\xE9 \x80"}, "Caf\xC3\xA9 \xE2\x82\xAC"},
      // Code pages, two-byte units (high byte first): GBK, Big5, UHC.
      {{3, 3, 2052, 1, std::string("\xD6\xD0\xCE\xC4", 4)}, "\xE4\xB8\xAD\xE6\x96\x87"},
      {{3, 4, 1028, 1, std::string("\xA4\xA4\xA4\xE5", 4)}, "\xE4\xB8\xAD\xE6\x96\x87"},
      {{3, 5, 1042, 1, std::string("\xC7\xD1\xB1\xDB", 4)}, "\xED\x95\x9C\xEA\xB8\x80"},
      // One unit per byte when the first unit is below 256; a small unit
      // between two-byte units stays one byte.
      {{3, 3, 2052, 2, std::string("\0\xD6\0\xD0\0A", 6)}, "\xE4\xB8\xAD" "A"},
      {{3, 3, 2052, 3, std::string("\xD6\xD0\0A", 4)}, "\xE4\xB8\xAD" "A"},
      // Not valid in the code page: empty.
      {{3, 3, 2052, 4, std::string("\0\xD6", 2)}, ""},
      {{3, 5, 1042, 4, std::string("\xFF\xFF", 2)}, ""},
  };
  for (const Case& c : cases) {
    TTableName table;
    // Names invalid in their code page are expected as empty text, not as the missing marker, so
    // such a record must still be loaded.
    Load(table, BuildTable({c.record}));
    const TRawRecord& r = c.record;
    EXPECT_EQ(Text(table, r.platform, r.encoding, r.language, r.nameID), c.text)
        << r.platform << "/" << r.encoding << "/" << r.nameID;
  }
}

TEST(TableNameRead, BadRecordsAreSkippedAndTheOthersLoad) {
  std::vector<TRawRecord> records = {
      {3, 1, 1033, 1, Utf16BE("Family")},
      {3, 1, 1033, 2, Utf16BE("Style")},
      {3, 1, 1033, 4, Utf16BE("Family Style")},
  };
  const std::string good = BuildTable(records);
  // Start of string storage: 6 + 36 = 42. The strings take 12, 10 and 24 bytes, which makes the
  // whole table 88 bytes long.
  const size_t storage = 6 + 12 * records.size();

  // Record 2's string runs one byte past the end.
  records[1].offset = static_cast<int32_t>(good.size() - storage - records[1].bytes.size() + 1);
  TTableName table;
  Load(table, BuildTable(records));
  EXPECT_EQ(Records(table), (std::vector<TRecordKey>{{3, 1, 1033, 1, "Family"}, {3, 1, 1033, 4, "Family Style"}}));

  // Ending exactly at the end is fine.
  records[1].offset = static_cast<int32_t>(good.size() - storage - records[1].bytes.size());
  Load(table, BuildTable(records));
  EXPECT_EQ(Text(table, 3, 1, 1033, 2), "Style");

  // The stream's end counts, not the table's stated size: a sub-stream
  // window cuts the last string.
  const std::string file = "head" + good + "tail";
  TBytesStream fileStream(file);
  // The window is 87 bytes long, one short of the table, although the file goes on behind it. Only
  // the last record reaches that final byte, so the other two must survive.
  TSubStream window(fileStream, 4, static_cast<int64_t>(good.size()) - 1);
  table.LoadFromStream(window);
  EXPECT_EQ(table.GetPlatform(3, 1)->Get(0)->Count(), 2);
  EXPECT_EQ(Text(table, 3, 1, 1033, 4), "<missing>");

  // A later record with the same keys wins; a NUL cuts the text.
  Load(table, BuildTable({{3, 1, 1033, 1, Utf16BE("First")},
                          {3, 1, 1033, 1, Utf16BE("Second") + std::string("\0\0", 2) + Utf16BE("hidden")}}));
  // The single record also shows that a load replaces what the table held before, since the same
  // object was loaded several times above.
  EXPECT_EQ(Records(table), (std::vector<TRecordKey>{{3, 1, 1033, 1, "Second"}}));
}

TEST(TableNameRead, ReadsFromTheStreamsPosition) {
  const std::string data = BuildTable({{3, 1, 1033, 1, Utf16BE("Family")}});
  TBytesStream stream("prefix" + data);
  // Offsets inside the table count from where the table starts, not from byte 0 of the stream.
  // Here storage begins at 6 + 18 = 24; a reader that ignored the start position would take its
  // text from the wrong place.
  stream.SetPosition(6);
  TTableName table;
  table.LoadFromStream(stream);
  EXPECT_EQ(Text(table, 3, 1, 1033, 1), "Family");
}

TEST(TableNameRead, TruncatedHeaderOrRecordArrayRaisesAndKeepsTheTable) {
  const std::string data = BuildTable({{3, 1, 1033, 1, Utf16BE("Family")}, {3, 1, 1033, 2, Utf16BE("Style")}});
  // The first three cuts fall inside the 6-byte header, the last two inside the second record,
  // which covers bytes 18 to 29. The cut at 29 lacks a single byte. The old name has to survive
  // each of them, so the table may be replaced only once this part has been read.
  for (size_t cut : {size_t(0), size_t(3), size_t(5), size_t(6 + 12 + 5), size_t(6 + 12 + 11)}) {
    TTableName table;
    table.SetNameString(3, 1, 1033, 1, "Kept");
    EXPECT_THROW(Load(table, data.substr(0, cut)), EReadException) << cut;
    EXPECT_EQ(Records(table), (std::vector<TRecordKey>{{3, 1, 1033, 1, "Kept"}})) << cut;
  }
  // With the record array whole, missing string storage only skips.
  TTableName table;
  // These 30 bytes are the header and both records. Both strings then lie beyond the end, so both
  // records are skipped, and an empty table is a normal result without an exception.
  Load(table, data.substr(0, 6 + 24));
  EXPECT_TRUE(Records(table).empty());
}

TEST(TableNameRead, FormatOneLoadsItsNameRecordsAndWritesFormatZero) {
  // Language-tag records follow the name records; a record whose language
  // ID refers to a tag keeps the ID.
  std::string langTags;
  Put16(langTags, 1);  // langTagCount
  Put16(langTags, 4);  // length
  Put16(langTags, 0);  // offset
  const std::string tagText = Utf16BE("en");
  std::vector<TRawRecord> records = {{3, 1, 1033, 1, Utf16BE("Family")}, {3, 1, 0x8000, 1, Utf16BE("Tagged")}};
  // The tag block moves storage from 30 to 36. The texts come out right only if the reader uses
  // the storage offset from the header instead of computing it from the record count.
  std::string data = BuildTable(records, 1, langTags);
  TTableName table;
  Load(table, data);
  EXPECT_EQ(Records(table),
            (std::vector<TRecordKey>{{3, 1, 1033, 1, "Family"}, {3, 1, 0x8000, 1, "Tagged"}}));
  // ParseTable insists on format 0 and on storage right behind the records, so this call also
  // proves that the language-tag block is not written back.
  const std::vector<TWrittenRecord> written = ParseTable(Save(table));
  ASSERT_EQ(written.size(), 2u);

  // In a format-1 table an implausible record ends the reading.
  records.insert(records.begin() + 1, TRawRecord{7, 11, 0, 21, "x"});
  Load(table, BuildTable(records, 1));
  EXPECT_EQ(Records(table), (std::vector<TRecordKey>{{3, 1, 1033, 1, "Family"}}));
  // In a format-0 table it is just a record of an unknown platform.
  Load(table, BuildTable(records, 0));
  EXPECT_EQ(Records(table).size(), 3u);
}

TEST(TableNameRead, LightReadingKeepsTheFontListNames) {
  std::vector<TRawRecord> records;
  // IDs 0 to 25 surround the wanted ones on both sides, so an ID kept or dropped by mistake
  // changes the resulting list.
  for (uint16_t id = 0; id < 26; ++id) records.push_back({3, 1, 1033, id, Utf16BE("n" + std::to_string(id))});
  TTableName table;
  Load(table, BuildTable(records), true);
  std::vector<int> ids;
  for (const auto& field : table.GetPlatform(3, 1)->Get(0)->NameLanguageList) ids.push_back(field->NameID);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 6, 16, 17}));
}

// ---- writing ----------------------------------------------------------------

TEST(TableNameWrite, RecordsAreSortedAndStringsShared) {
  TTableName table;
  // Names are entered out of order so that the sorting has work to do. The expected order is by
  // platform, encoding, language and then name ID.
  table.SetNameString(3, 1, 1036, 2, "Regular");
  table.SetNameString(3, 1, 1033, 4, "Sample Sans Regular");
  table.SetNameString(1, 0, 0, 2, "Regular");
  table.SetNameString(3, 1, 1033, 2, "Regular");
  table.SetNameString(3, 1, 1033, 1, "Sample Sans");
  table.SetNameString(1, 0, 0, 4, "Sample Sans Regular");
  table.SetNameString(3, 0, 1033, 1, "");
  const std::string data = Save(table);
  const std::vector<TWrittenRecord> written = ParseTable(data);

  std::vector<std::tuple<int, int, int, int>> keys;
  for (const TWrittenRecord& r : written) keys.emplace_back(r.platform, r.encoding, r.language, r.nameID);
  EXPECT_EQ(keys, (std::vector<std::tuple<int, int, int, int>>{
                      {1, 0, 0, 2}, {1, 0, 0, 4}, {3, 0, 1033, 1}, {3, 1, 1033, 1},
                      {3, 1, 1033, 2}, {3, 1, 1033, 4}, {3, 1, 1036, 2}}));
  const TWrittenRecord& macStyle = written[0];
  const TWrittenRecord& macFull = written[1];
  const TWrittenRecord& winFamily = written[3];
  const TWrittenRecord& winStyle = written[4];
  const TWrittenRecord& winFull = written[5];
  const TWrittenRecord& winStyleFr = written[6];
  // Windows strings live inside the Windows full name, at character offsets
  // times two; the same text under two languages is stored once.
  EXPECT_EQ(winFamily.offset, winFull.offset);
  // "Regular" begins at character 12 of "Sample Sans Regular", and characters take two bytes under
  // Windows, hence 24. The Mac string below has one byte per character, hence plain 12.
  EXPECT_EQ(winStyle.offset, winFull.offset + 12 * 2);
  EXPECT_EQ(winStyleFr.offset, winStyle.offset);
  EXPECT_EQ(winStyle.bytes, Utf16BE("Regular"));
  // Mac strings share among themselves, never with Windows strings.
  EXPECT_EQ(macStyle.offset, macFull.offset + 12);
  EXPECT_EQ(macStyle.bytes, "Regular");
  // Only the two full names and the empty string own storage.
  EXPECT_EQ(data.size(), 6 + 12 * written.size() + 19 + 19 * 2);
  EXPECT_EQ(written[2].length, 0);

  TTableName reread;
  Load(reread, data);
  // Sharing must not be visible after loading: every record comes back with its own text, and the
  // empty name remains a record of length 0.
  EXPECT_EQ(Records(reread), Records(table));
}

TEST(TableNameWrite, NestedSharingAddsTheHostsOffsets) {
  // "Bold" sits in "Sans Bold", which sits in "Sample Sans Bold".
  TExtendedNameFieldList fields;
  // Entered as IDs 2, 4, 3 but expected back as 2, 3, 4, so the indexes used below refer to the
  // sorted order.
  fields.AddExtendedNameField(3, 1, 1033, 2, "Bold");
  fields.AddExtendedNameField(3, 1, 1033, 4, "Sample Sans Bold");
  fields.AddExtendedNameField(3, 1, 1033, 3, "Sans Bold");
  fields.CalculateOffsets();
  ASSERT_EQ(fields.Count(), 3);
  const TExtendedNameField* bold = fields.Get(0);
  const TExtendedNameField* sansBold = fields.Get(1);
  const TExtendedNameField* full = fields.Get(2);
  EXPECT_EQ(full->EmbeddedField, nullptr);
  EXPECT_EQ(sansBold->EmbeddedField, full);
  EXPECT_EQ(bold->EmbeddedField, full);  // the longest host found first
  // "Bold" starts at character 12 of the full name, and the full name itself stands at storage
  // offset 0, which leaves 12 * 2 = 24.
  EXPECT_EQ(bold->GetEmbeddedFieldStringOffset(), 12 * 2);

  // The chain is linked by hand, because CalculateOffsets above pointed "Bold" straight at the
  // longest name and so gave no nested case.
  TExtendedNameField host, middle, guest;
  host.SetPlatformID(3);
  host.StringOffset = 100;
  middle.SetPlatformID(3);
  middle.EmbeddedField = &host;
  middle.EmbeddedOffset = 5;
  guest.SetPlatformID(3);
  guest.EmbeddedField = &middle;
  guest.EmbeddedOffset = 2;
  // The host contributes 100, the middle field 5 characters and the guest 2 more, at two bytes
  // each: 114. Each step of the chain has to be added; stopping at the middle field would lose the
  // host's 100.
  EXPECT_EQ(guest.GetEmbeddedFieldStringOffset(), 100 + 10 + 4);
  guest.SetPlatformID(1);
  // On platform 1 the guest's own 2 characters count one byte each, giving 112. The middle field
  // keeps its platform and still counts double, so the width depends on each field and not on the
  // host.
  EXPECT_EQ(guest.GetEmbeddedFieldStringOffset(), 100 + 10 + 2);
}

TEST(TableNameWrite, StoredFormsRoundTrip) {
  struct Case {
    uint16_t platform, encoding, language;
    std::string text, bytes;
  } cases[] = {
      {3, 1, 1033, "Caf\xC3\xA9 \xF0\x9F\x98\x80", Utf16BE("Caf\xC3\xA9 \xF0\x9F\x98\x80")},
      {1, 0, 0, "Caf\xC3\xA9 \xC2\xA4\r\n", "Caf\x8E \xDB\r\n"},
      {2, 0, 0, "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80"},
      // One 16-bit unit per code-page byte; GBK's U+4E02 is 81 40 and its
      // U+00B7 is A1 A4.
      {3, 3, 2052, "\xE4\xB8\xAD\xE4\xB8\x82\xC2\xB7" "A", std::string("\0\xD6\0\xD0\0\x81\0\x40\0\xA1\0\xA4\0A", 14)},
      {3, 4, 1028, "\xE4\xB8\xAD\xE6\x96\x87", std::string("\0\xA4\0\xA4\0\xA4\0\xE5", 8)},
      {3, 5, 1042, "\xED\x95\x9C\xEA\xB8\x80", std::string("\0\xC7\0\xD1\0\xB1\0\xDB", 8)},
  };
  for (const Case& c : cases) {
    TTableName table;
    // The check runs in three steps: the stored bytes, the text read back from them, and a second
    // save. The first catches a writer and a reader that are wrong in the same way.
    table.SetNameString(c.platform, c.encoding, c.language, 1, c.text);
    const std::string data = Save(table);
    const std::vector<TWrittenRecord> written = ParseTable(data);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].bytes, c.bytes) << c.platform << "/" << c.encoding;
    TTableName reread;
    Load(reread, data);
    EXPECT_EQ(Text(reread, c.platform, c.encoding, c.language, 1), c.text) << c.platform << "/" << c.encoding;
    // Holds for the code-page cases too, where reading accepts more than one byte form: what has
    // been written once is written the same way again.
    EXPECT_EQ(Save(reread), data);
  }
  // The euro sign has no row of its own in the Macintosh table: it is
  // stored as 0xDB, which reads back as the currency sign.
  TTableName euro;
  euro.SetNameString(1, 0, 0, 1, "\xE2\x82\xAC");
  EXPECT_EQ(ParseTable(Save(euro)).at(0).bytes, "\xDB");
}

TEST(TableNameWrite, CodePageStringsShareOnlyTheirOwnBytes) {
  // A (3,3) string stores bytes as units 00 XX: an ASCII text under (3,1)
  // has the same bytes and may share; the Mac text may not.
  TTableName table;
  // "Sans" occurs in "Sample Sans" both as text and as stored bytes, because an ASCII byte XX and
  // the UTF-16 character are both stored as 00 XX.
  table.SetNameString(3, 3, 2052, 1, "Sans");
  table.SetNameString(3, 1, 1033, 1, "Sample Sans");
  table.SetNameString(1, 0, 0, 1, "Sans");
  const std::string data = Save(table);
  TTableName reread;
  Load(reread, data);
  EXPECT_EQ(Records(reread), Records(table));
  // Header and three records take 42 bytes, the Windows name 22 and the separate Mac copy 4, which
  // makes 68. The (3,3) string adds nothing.
  EXPECT_EQ(data.size(), 6 + 36 + 11 * 2 + 4);
}

TEST(TableNameWrite, WritesAtThePositionAndEndsAtTheEnd) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 1, "A");
  TMemoryStream stream;
  // The table takes 6 + 12 + 2 = 20 bytes and goes to positions 4 to 23. The 40 bytes already
  // there show whether anything outside that range changes.
  stream.WriteBuffer("0123456789012345678901234567890123456789", 40);
  stream.SetPosition(4);
  table.SaveToStream(stream);
  // Afterwards the position is the end of the stream, 40, and not the end of the table, 24. Code
  // that writes something behind the table must not expect to stand there.
  EXPECT_EQ(stream.Position(), 40);
  const std::string all(stream.Bytes().begin(), stream.Bytes().end());
  EXPECT_EQ(all.substr(0, 4), "0123");
  EXPECT_EQ(ParseTable(all.substr(4, 20)).at(0).bytes, Utf16BE("A"));
  EXPECT_EQ(all.substr(24), "4567890123456789");

  TTableName empty;
  // A table without names is still a valid 6-byte header: format 0, no records, storage offset 6.
  EXPECT_EQ(Save(empty), std::string("\0\0\0\0\0\6", 6));
}

TEST(TableNameWrite, TooLargeTablesRaiseAndWriteNothing) {
  // The stream holds "keep" before the attempt, so even a partly written header would show. Sizes
  // therefore have to be checked before the first byte goes out.
  auto expectTooLarge = [](const TTableName& aTable, const char* aWhat) {
    TMemoryStream stream;
    stream.WriteBuffer("keep", 4);
    try {
      aTable.SaveToStream(stream);
      ADD_FAILURE() << aWhat;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "One or more naming fields too large. Check fields in Font Properties dialog.") << aWhat;
    }
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), "keep") << aWhat;
  };

  // More records than the 16-bit storage offset can pass.
  TTableName many;
  // Splitting i over language and name ID keeps the keys distinct; a repeated key would only
  // replace a name. With 5461 records storage would start at 6 + 12 * 5461 = 65538, too large for
  // 16 bits.
  for (int i = 0; i < 5461; ++i)
    many.SetNameString(3, 1, static_cast<uint16_t>(i / 256), static_cast<uint16_t>(256 + i % 256), "x");
  expectTooLarge(many, "5461 records");
  many.DeleteNameString(3, 1, 0, 256);
  // One record fewer puts storage at 65526, which fits, so this is the largest possible record
  // count.
  EXPECT_EQ(ParseTable(Save(many)).size(), 5460u);

  // One string longer than 65535 bytes.
  TTableName longString;
  // 32768 characters make 65536 bytes, one more than the length field can hold. With 32767
  // characters the length is 65534 and the save succeeds.
  longString.SetNameString(3, 1, 1033, 1, std::string(32768, 'a'));
  expectTooLarge(longString, "long string");
  longString.SetNameString(3, 1, 1033, 1, std::string(32767, 'a'));
  EXPECT_NO_THROW(Save(longString));

  // Storage that outgrows 64 KiB: the string starting past 65535 fails.
  TTableName storage;
  // Different letters prevent sharing, so the two strings really occupy 32000 bytes each.
  for (uint16_t id = 0; id < 2; ++id) storage.SetNameString(3, 1, 1033, id, std::string(16000, char('a' + id)));
  storage.SetNameString(3, 1, 1033, 3, std::string(2000, 'z'));
  EXPECT_NO_THROW(Save(storage));  // the last string starts at 64000 and ends past 65535
  // Storage already holds 68000 bytes and "end" is not part of any earlier string, so its offset
  // would pass 65535. The limit applies to where a string starts, not to the total size.
  storage.SetNameString(3, 1, 1033, 4, "end");
  expectTooLarge(storage, "storage");
}

// ---- queries ----------------------------------------------------------------

TEST(TableNameQuery, GetBestNameStringOrder) {
  // The rows fix the order of preference: US English Windows names, Mac language 0, other Windows
  // languages, platform 2, then other Mac languages. A symbol font looks at (3,0) before (3,1).
  // For ID 18 only the Mac name of language 0 is found, and for ID 20 a platform 2 name is not
  // used.
  struct Case {
    std::vector<std::tuple<int, int, int, std::string>> names;  // platform, encoding, language, text
    bool symbol;
    uint16_t nameID;
    std::string expected;
  } cases[] = {
      {{{3, 1, 1031, "de"}, {1, 0, 0, "mac"}, {3, 1, 1033, "en"}}, false, 1, "en"},
      {{{3, 1, 1033, "unicode"}, {3, 0, 1033, "symbol"}}, true, 1, "symbol"},
      {{{3, 1, 1031, "de"}, {1, 0, 0, "mac"}}, false, 1, "mac"},
      {{{2, 0, 0, "iso"}, {3, 10, 1031, "de"}, {3, 1, 1036, "fr"}}, false, 1, "de"},
      {{{2, 0, 0, "iso"}, {1, 0, 11, "mac-ja"}}, false, 1, "iso"},
      {{{1, 0, 0, "mac"}}, false, 18, "mac"},
      {{{1, 0, 11, "mac-ja"}}, false, 18, ""},
      {{{2, 0, 0, "iso"}}, false, 20, ""},
      {{}, false, 1, ""},
  };
  for (const Case& c : cases) {
    TTableName table;
    for (const auto& [platform, encoding, language, text] : c.names)
      table.SetNameString(platform, encoding, language, c.nameID, text);
    EXPECT_EQ(table.GetBestNameString(c.symbol, c.nameID), c.expected) << c.expected;
  }
}

TEST(TableNameQuery, FillSingleNameListFromTheBestPlatform) {
  TTableName table;
  table.SetNameString(1, 0, 0, 1, "Mac");
  table.SetNameString(1, 0, 2, 1, "Mac de");
  table.SetNameString(3, 1, 1031, 1, "Windows de");
  table.SetNameString(3, 1, 1036, 1, "Windows fr");
  TSingleNameList list;
  // The list is filled from one platform only. Without a US English Windows name the Mac list is
  // chosen, and the two German and French Windows names stay out.
  table.FillSingleNameList(list, 1, false);  // (1,0) language 0 comes before other Windows languages
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.DefaultName(), "Mac de");  // both Mac languages go to 1033; the last wins

  table.SetNameString(3, 1, 1033, 1, "Windows");
  list.Clear();
  table.FillSingleNameList(list, 1, false);
  // The added US English name makes the Windows list the best one, and now its three languages
  // arrive under their own IDs.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.NameByLanguage(1031), "Windows de");
  EXPECT_EQ(list.DefaultName(), "Windows");

  list.Clear();
  table.FillSingleNameList(list, 9, false);
  EXPECT_EQ(list.Count(), 0);
}

TEST(TableNameQuery, ForceNameStringReusesOrAllocates) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 2, "Bold");
  table.SetNameString(3, 1, 1033, 300, "Wide");
  table.SetNameString(3, 1, 1031, 300, "Breit");
  table.SetNameString(1, 0, 0, 256, "Mac only");
  table.SetNameString(1, 0, 0, 257, "Mac only");

  TSingleNameList wide;
  wide.ForceName(1033, "Wide");
  wide.ForceName(1031, "Breit");
  // ID 300 has exactly these two texts in these two languages, so it is returned and no record is
  // added.
  EXPECT_EQ(table.ForceNameString(wide, TValidNameIds::vniFontSpecific), 300);
  EXPECT_EQ(Records(table).size(), 5u);

  // IDs used only on the Mac platform are taken as well.
  EXPECT_EQ(table.NameList.GetNextAvailableFontSpecificNameId(), 258);

  // Three near misses of ID 300: another text, a language too few and a language too many. None
  // may reuse it, which gives the new IDs 258, 259 and 260 in turn.
  TSingleNameList differing = wide;
  differing.ForceName(1031, "Weit");
  TSingleNameList fewer;
  fewer.ForceName(1033, "Wide");
  TSingleNameList more = wide;
  more.ForceName(1036, "Large");
  uint16_t expected = 258;
  for (const TSingleNameList* list : {&differing, &fewer, &more}) {
    EXPECT_EQ(table.ForceNameString(*list, TValidNameIds::vniFontSpecific), expected);
    EXPECT_EQ(Text(table, 3, 1, 1033, expected), "Wide");
    EXPECT_EQ(Text(table, 1, 0, 0, expected), "Wide");  // the default text on the Mac
    ++expected;
  }

  // Which existing IDs may be reused.
  TSingleNameList bold;
  bold.ForceName("Bold");
  // The existing "Bold" has ID 2. Where the allowed range excludes that ID, a new one is allocated
  // from 256 upwards, even though the text matches.
  struct Case {
    TValidNameIds valid;
    bool reused;
  } cases[] = {{TValidNameIds::vniAll, true},
               {TValidNameIds::vniSubfamily, true},
               {TValidNameIds::vniFontSpecific, false},
               {TValidNameIds::vniPostScript, false}};
  for (const Case& c : cases) {
    // A fresh table per row is needed because a row that allocates would leave ID 256 behind for
    // the next one to find.
    TTableName copy;
    copy.SetNameString(3, 1, 1033, 2, "Bold");
    EXPECT_EQ(copy.ForceNameString(bold, c.valid), c.reused ? 2 : 256) << static_cast<int>(c.valid);
  }
  TTableName postScript;
  postScript.SetNameString(3, 0, 1033, 6, "Sample-Bold");
  TSingleNameList ps;
  ps.ForceName("Sample-Bold");
  // The match is found in a symbol list, (3,0), so the search is not limited to encoding 1.
  EXPECT_EQ(postScript.ForceNameString(ps, TValidNameIds::vniPostScript), 6);

  // Without a Windows list the texts still get one.
  TTableName macOnly;
  macOnly.SetNameString(1, 0, 0, 1, "Family");
  EXPECT_EQ(macOnly.ForceNameString(wide, TValidNameIds::vniFontSpecific), 256);
  // The call created a (3,1) list and stored both languages there, while the existing Mac list
  // received only the default text.
  EXPECT_EQ(Text(macOnly, 3, 1, 1031, 256), "Breit");
  EXPECT_EQ(Text(macOnly, 1, 0, 0, 256), "Wide");
}

TEST(TableNameQuery, FromSingleNameListPerPlatform) {
  TTableName table;
  table.AddPlatform(3, 1);
  table.AddPlatform(1, 0);
  table.AddPlatform(2, 0);
  TSingleNameList names;
  names.ForceName(1031, "de");
  table.FromSingleNameList(names, 18);
  // ID 18 goes to the Mac list alone. The names have no default text, only a German one, so the
  // Mac record is created with empty text.
  EXPECT_EQ(Records(table), (std::vector<TRecordKey>{{1, 0, 0, 18, ""}}));
  table.FromSingleNameList(names, 300);
  names.ForceName("en");
  table.FromSingleNameList(names, 301);
  // For the other IDs the Windows list takes every language and the Mac list the default text,
  // which is empty until "en" is added. The (2,0) list receives nothing from the three calls.
  EXPECT_EQ(Records(table), (std::vector<TRecordKey>{{1, 0, 0, 18, ""},
                                                     {1, 0, 0, 300, ""},
                                                     {1, 0, 0, 301, "en"},
                                                     {3, 1, 1031, 300, "de"},
                                                     {3, 1, 1031, 301, "de"},
                                                     {3, 1, 1033, 301, "en"}}));
}

TEST(TableNameQuery, AdditionalFontNameInfo) {
  TTableName table;
  // With no platform list at all the result is a structure of empty texts, not an error.
  EXPECT_EQ(table.GetAdditionalFontNameInfoEx(3, 1).Copyright, "");
  table.SetNameString(1, 0, 0, 0, "Mac copyright");
  table.SetNameString(3, 1, 1031, 0, "Copyright de");
  table.SetNameString(3, 1, 1031, 16, "Familie");
  // One language only: that language.
  TAdditionalFontNameInfo info = table.GetAdditionalFontNameInfoEx(-1, -1);
  EXPECT_EQ(info.Copyright, "Copyright de");
  EXPECT_EQ(info.PreferredFamily, "Familie");
  // More than one: US English.
  table.SetNameString(3, 1, 1033, 14, "https://example.org/license");
  info = table.GetAdditionalFontNameInfoEx(-1, -1);
  EXPECT_EQ(info.Copyright, "");
  EXPECT_EQ(info.LicenseAgreementLink, "https://example.org/license");
  // The preferred platform first.
  EXPECT_EQ(table.GetAdditionalFontNameInfoEx(1, 0).Copyright, "Mac copyright");
  EXPECT_EQ(table.GetPreferredPlatform(), table.GetPlatform(3, 1));
}

TEST(TableNameQuery, AddFontNameInfo) {
  {
    TTableName table;
    table.SetNameString(3, 1, 1033, 1, "Sample");
    // The blanks around the style reveal where trimming happens. Joining gives "Sample", a blank
    // and " Bold ", and trimming only the ends leaves two blanks in the middle, while the style on
    // its own is trimmed to "Bold".
    table.SetNameString(3, 1, 1033, 2, " Bold ");
    table.SetNameString(3, 1, 1033, 6, "Sample-Bold");
    table.SetNameString(3, 1, 1033, 16, "Sample Family");
    table.SetNameString(3, 1, 1031, 4, "Sample Fett");
    table.SetNameString(3, 1, 1031, 17, "Fett");
    TGeneralFontInfoItem item;
    table.AddFontNameInfo(item, 3, 1);
    EXPECT_EQ(item.FullFontName(), "Sample  Bold");  // ID 1, a blank, ID 2, trimmed
    EXPECT_EQ(item.FullFontNameKnownByWindows(), "Sample Fett");  // from another language
    EXPECT_EQ(item.FontFamilyName(), "Sample");
    EXPECT_EQ(item.FontStyle(), "Bold");
    EXPECT_EQ(item.PreferredFontFamilyName(), "Sample Family");
    EXPECT_EQ(item.PreferredFontStyle(), "Fett");

    TGeneralFontInfoItem cff;
    // For a CFF font the name known by Windows comes from ID 6 instead of ID 4, so the font type
    // must be set before the call.
    cff.SetFontType(TFontDataType::fdtOpenTypeCFF);
    table.AddFontNameInfo(cff, 3, 1);
    EXPECT_EQ(cff.FullFontNameKnownByWindows(), "Sample-Bold");
  }
  {
    // A Windows list without US English falls back to the Mac list.
    TTableName table;
    table.SetNameString(3, 1, 1031, 1, "Familie");
    table.SetNameString(1, 0, 0, 2, "Regular");
    table.SetNameString(1, 0, 0, 4, "Mac Full");
    TGeneralFontInfoItem item;
    // A value set beforehand shows that a name which is not found leaves the field alone instead
    // of clearing it. Callers that reuse an item keep its older values.
    item.SetPreferredFontStyle("kept");
    table.AddFontNameInfo(item, 3, 1);
    EXPECT_EQ(item.FontFamilyName(), "Familie");
    EXPECT_EQ(item.FontStyle(), "Regular");
    // The full name is the Mac list's ID 4 and not "Familie Regular" put together from the two
    // lists, although both parts were found.
    EXPECT_EQ(item.FullFontName(), "Mac Full");
    EXPECT_EQ(item.FullFontNameKnownByWindows(), "Mac Full");
    EXPECT_EQ(item.PreferredFontStyle(), "kept");  // not found: not set
  }
  {
    // Not Windows: every list in table order.
    TTableName table;
    table.SetNameString(2, 0, 0, 1, "Iso");
    table.SetNameString(1, 0, 0, 1, "Mac");
    table.SetNameString(1, 0, 0, 4, "Mac Full");
    table.SetNameString(1, 0, 0, 6, "Mac-PS");
    TGeneralFontInfoItem item;
    item.SetFontType(TFontDataType::fdtOpenTypeCFF);
    table.AddFontNameInfo(item, 2, 0);
    // Both lists have ID 1, and the first in the table wins. ID 4 exists only in the Mac list, so
    // the search goes on past the first list for names still lacking.
    EXPECT_EQ(item.FontFamilyName(), "Iso");
    EXPECT_EQ(item.FullFontName(), "Mac Full");
    EXPECT_EQ(item.FullFontNameKnownByWindows(), "Mac Full");  // no PostScript name off Windows
  }
  {
    TTableName empty;
    TGeneralFontInfoItem item;
    empty.AddFontNameInfo(item, 3, 1);
    EXPECT_EQ(item.FullFontName(), "");
  }
}

}  // namespace
}  // namespace vc
