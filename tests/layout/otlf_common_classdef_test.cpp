/*
 * Checks how TOTClassDef stores glyph classes, writes and reads them as bytes, and answers
 * ClassOf, along with the range lists that group glyph ids into runs. Small helpers turn hex and
 * JSON text into bytes, classes and maps, so a test can build a class definition, save or load it
 * and compare plain values. The first tests use fixed tables and seeded random edits. The oracle
 * tests pass data as text lines to a Python script and match the answers by line index, so the
 * lines sent must stay in the order of the maps or lists.
 */
#include "layout/otlf_common_classdef.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_common_rangelist.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "support/temp_folder.h"
#include "support/requires.h"

namespace vc {
namespace {

using TClasses = std::vector<std::vector<int>>;
using TMap = std::map<int, int>;

// Takes two digits at a time, so "000a" gives the bytes 0 and 10. An empty string gives no bytes
// and an odd last digit is dropped.
std::vector<uint8_t> FromHex(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Digits come out in lower case, so expected strings compared with the result must be lower case
// too.
std::string ToHex(const std::vector<uint8_t>& aBytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const uint8_t b : aBytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// Every integer of a line of JSON, in order.
std::vector<int> Integers(const std::string& aText) {
  std::vector<int> numbers;
  for (size_t i = 0; i < aText.size();) {
    // The cast matters because isdigit is undefined for negative char values.
    if (isdigit(static_cast<unsigned char>(aText[i]))) {
      size_t end = i;
      while (end < aText.size() && isdigit(static_cast<unsigned char>(aText[end]))) ++end;
      // A minus sign counts as a separator, so "-3" reads as 3.
      numbers.push_back(std::stoi(aText.substr(i, end - i)));
      i = end;
    } else {
      ++i;
    }
  }
  return numbers;
}

// A JSON object {"id": class, ...}.
TMap ParseMap(const std::string& aJson) {
  // Keys and values are paired purely by position: {"5": 2, "7": 1} gives 5, 2, 7, 1 and then 5 to
  // 2 and 7 to 1. Any other digits in the text would shift the pairs.
  const std::vector<int> numbers = Integers(aJson);
  TMap map;
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) map[numbers[i]] = numbers[i + 1];
  return map;
}

std::string MapJson(const TMap& aMap) {
  std::string json = "{";
  // A length above 1 means an entry already follows the brace, so a comma is needed first.
  for (const auto& [id, cls] : aMap) json += (json.size() > 1 ? ", \"" : "\"") + std::to_string(id) + "\": " + std::to_string(cls);
  return json + "}";
}

void Build(TOTClassDef& aClassDef, const TClasses& aClasses) {
  aClassDef.Clear();
  for (size_t c = 0; c < aClasses.size(); ++c) {
    // Forcing the class first makes it exist even when its list is empty, so {{}, {5}} keeps an
    // empty class 0.
    aClassDef.ForceClass(static_cast<int32_t>(c));
    for (const int id : aClasses[c]) aClassDef.AddSingle(static_cast<int32_t>(c), static_cast<GlyphID>(id));
  }
}

// Keeps the stored order and any repeats, so tests can see exactly what an edit did to a class.
TClasses Classes(const TOTClassDef& aClassDef) {
  TClasses classes;
  for (int32_t c = 0; c < aClassDef.ClassCount(); ++c)
    classes.emplace_back(aClassDef.GetClass(c).Items().begin(), aClassDef.GetClass(c).Items().end());
  return classes;
}

// The glyphs of the classes from 1 on, each with the first class holding it.
TMap NonZeroMap(const TOTClassDef& aClassDef) {
  TMap map;
  // Counting down lets the lowest class write last: a glyph in classes 1 and 2 is first mapped to
  // 2, then overwritten with 1.
  for (int32_t c = aClassDef.ClassCount() - 1; c >= 1; --c)
    for (const GlyphID id : aClassDef.GetClass(c).Items()) map[id] = c;
  return map;
}

// The parameter is not const because saving may sort the classes. Exceptions from the save pass
// through to the caller.
std::vector<uint8_t> Save(TOTClassDef& aClassDef) {
  TBytesStream stream;
  aClassDef.SaveToStream(stream);
  return stream.Bytes();
}

// Nothing is cleared here: a successful load replaces the old classes itself, and a failed one
// must leave them alone.
void Load(TOTClassDef& aClassDef, const std::vector<uint8_t>& aBytes) {
  TBytesStream stream(aBytes);
  aClassDef.LoadFromStream(stream);
}

// ---- writing ---------------------------------------------------------------

TEST(ClassDef, WritesTheSmallerFormFormat2OnATie) {
  struct Case {
    const char* name;
    TClasses classes;
    const char* bytes;
  };
  // Format 1 takes 6 bytes plus 2 for each id from the first to the last glyph; format 2 takes 4
  // plus 6 for each run. For glyphs 1 to 5 in alternating classes that is 16 against 34, so format
  // 1 wins; for 10 and 11 in one class both take 10. A glyph in two classes rules out format 2:
  // {4, 5} and {5} also span 10 bytes in format 1, which is written with the first class for glyph
  // 5.
  const Case cases[] = {
      {"two runs", {{}, {5, 6, 7}, {20}}, "0002" "0002" "000500070001" "001400140002"},
      {"alternating", {{}, {1, 3, 5}, {2, 4}}, "0001" "0001" "0005" "00010002000100020001"},
      {"tie", {{}, {10, 11}}, "0002" "0001" "000a000b0001"},
      {"only class 0", {{}}, "0002" "0000"},
      {"class 0 is never written", {{3, 4}, {9}}, "0001" "0009" "0001" "0001"},
      {"glyph in two classes", {{}, {4, 5}, {5}}, "0001" "0004" "0002" "00010001"},
      {"repeated glyph", {{}, {5, 5}}, "0001" "0005" "0001" "0001"},
      {"unsorted class", {{}, {7, 5, 6}}, "0002" "0001" "000500070001"},
      {"ids 0 and 65535", {{}, {0, 65535}}, "0002" "0002" "000000000001" "ffffffff0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOTClassDef classDef;
    Build(classDef, c.classes);
    EXPECT_EQ(ToHex(Save(classDef)), c.bytes);
  }
}

// Three ways to fit neither form: 65536 runs over 65536 glyphs, where neither count fits in 16
// bits; a glyph in two classes together with a full-width span; and a class number that does not
// fit in 16 bits.
TEST(ClassDef, NeitherFormRaisesAndWritesNothing) {
  TOTClassDef alternating;
  // The counter is wider than 16 bits so that it can reach 65536 and end the loop.
  for (int32_t id = 0; id <= 65535; ++id) alternating.AddSingle(1 + id % 2, static_cast<GlyphID>(id));
  TOTClassDef overlapAndWide;
  Build(overlapAndWide, {{}, {0, 65535}, {0}});
  TOTClassDef highClass;
  highClass.AddSingle(65536, 3);
  for (TOTClassDef* classDef : {&alternating, &overlapAndWide, &highClass}) {
    TBytesStream target(std::string("keep"));
    // Position 4 is the end of "keep", so any byte written before the exception would grow the
    // stream and fail the size check below. From position 0 a short write could go unnoticed.
    target.SetPosition(4);
    try {
      classDef->SaveToStream(target);
      ADD_FAILURE() << "no exception";
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), "TOTClassDef.SaveToStream failed.");
    }
    EXPECT_EQ(target.Size(), 4);
  }
  // An empty class above 65535 is not written at all.
  TOTClassDef emptyHigh;
  emptyHigh.AddSingle(1, 8);
  emptyHigh.ForceClass(70000);
  EXPECT_EQ(ToHex(Save(emptyHigh)), "0001" "0008" "0001" "0001");
}

// ---- reading ---------------------------------------------------------------

TEST(ClassDef, ReadsBothFormats) {
  struct Case {
    const char* name;
    const char* bytes;
    TClasses classes;
  };
  // Glyphs that a table puts in class 0 explicitly are kept there, as 10 is in the first case. A
  // record whose start lies after its end (30 to 20) still creates its class, but empty. An
  // unknown format does not raise; it leaves a single empty class.
  const Case cases[] = {
      {"format 1", "0001" "000a" "0003" "000000010001", {{10}, {11, 12}}},
      {"format 1, empty", "0001" "0000" "0000", {{}}},
      {"format 2", "0002" "0002" "000500070002" "000100010001", {{}, {1}, {5, 6, 7}}},
      {"format 2, reversed record", "0002" "0001" "001e00140001", {{}, {}}},
      {"format 2, class 0 record", "0002" "0001" "000300030000", {{3}}},
      {"unknown format", "0003" "0001" "0001", {{}}},
      {"ids 0 and 65535", "0002" "0002" "000000000001" "ffffffff0001", {{}, {0, 65535}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOTClassDef classDef;
    // The old content makes leftovers visible: a load that merely added to the classes would fail
    // the comparison.
    Build(classDef, {{1}, {2}, {3}});
    Load(classDef, FromHex(c.bytes));
    EXPECT_EQ(Classes(classDef), c.classes);
  }
  TOTClassDef classDef;
  Load(classDef, FromHex("0001" "000a" "0003" "000000010001"));
  // An explicit class 0 answers 0, while a glyph the table does not mention answers -1, as do ids
  // outside 0 to 65535.
  EXPECT_EQ(classDef.ClassOf(10), 0);
  EXPECT_EQ(classDef.ClassOf(12), 1);
  EXPECT_EQ(classDef.ClassOf(99), -1);
  EXPECT_EQ(classDef.ClassOf(-1), -1);
  EXPECT_EQ(classDef.ClassOf(65536), -1);
}

TEST(ClassDef, DamagedTablesRaiseAndLeaveTheClassDefUnchanged) {
  const char* invalid[] = {
      "",
      "00",
      "0001" "fffe" "0003" "000100010001",  // runs past glyph 65535
      "0001" "0000" "ffff",                 // 65535 values announced, none there
      "0002" "ffff" "000000000001",         // 65535 records announced
      "0002" "0002" "0000ffff0001" "000000000002",  // 65537 glyph ids in all
  };
  const std::vector<std::string> valid = {"0001" "000a" "0003" "000000010001",
                                          "0002" "0002" "000500070002" "000100010001"};
  std::vector<std::vector<uint8_t>> damaged;
  for (const char* hex : invalid) damaged.push_back(FromHex(hex));
  for (const std::string& hex : valid) {
    const std::vector<uint8_t> bytes = FromHex(hex);
    // Adds each proper prefix, from no bytes up to one byte short. The 12-byte and 16-byte tables
    // give 12 and 16 damaged inputs; the full length is left out because it loads.
    for (size_t n = 0; n < bytes.size(); ++n) damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(n));
  }
  for (const std::vector<uint8_t>& bytes : damaged) {
    SCOPED_TRACE(ToHex(bytes));
    TOTClassDef classDef;
    Build(classDef, {{1}, {2, 3}});
    EXPECT_THROW(Load(classDef, bytes), EReadException);
    // The list contents and ClassOf are checked separately because ClassOf answers from an index,
    // which has to survive the failed load as well.
    EXPECT_EQ(Classes(classDef), (TClasses{{1}, {2, 3}}));
    EXPECT_EQ(classDef.ClassOf(3), 1);
  }
}

TEST(ClassDef, ByteFlipsReadOrRaise) {
  const std::vector<uint8_t> tables[] = {FromHex("0001" "000a" "0004" "0000000100020003"),
                                         FromHex("0002" "0003" "000500070002" "000100010001" "002000300003")};
  // The fixed seed repeats the same flips on every run, so a failing round can be reproduced.
  std::mt19937 random(1234);
  for (const std::vector<uint8_t>& table : tables) {
    for (int round = 0; round < 400; ++round) {
      std::vector<uint8_t> bytes = table;
      const int flips = 1 + static_cast<int>(random() % 3);
      // The mask lies between 1 and 255, so each flip changes its byte, though a second flip on
      // the same byte can undo the first.
      for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
      TOTClassDef classDef;
      try {
        Load(classDef, bytes);
      } catch (const EReadException&) {
        // A new class definition has one class, and a failed load must not add to it.
        EXPECT_EQ(classDef.ClassCount(), 1);
        continue;
      }
      // Whatever was read writes out or refuses cleanly.
      try {
        // Damaged input may load as classes that cannot be saved, such as overlapping records.
        // Only FontException is accepted here; another type of exception fails the test.
        Save(classDef);
      } catch (const FontException&) {
      }
    }
  }
}

// ---- editing and ClassOf -----------------------------------------------------

TEST(ClassDef, ClassOfFollowsEveryEdit) {
  // ClassOf answers from an index: compare it with a scan of the classes
  // after each of a long series of edits.
  std::mt19937 random(77);
  TOTClassDef classDef;
  // Searches from class 0 upwards, so a glyph held by several classes answers with the lowest,
  // which is the rule ClassOf has to match.
  const auto scan = [&](int32_t id) {
    for (int32_t c = 0; c < classDef.ClassCount(); ++c)
      if (classDef.GetClass(c).Contains(static_cast<GlyphID>(id))) return c;
    return -1;
  };
  for (int step = 0; step < 600; ++step) {
    const int32_t cls = static_cast<int32_t>(random() % 6);
    const GlyphID id = static_cast<GlyphID>(random() % 40);
    switch (random() % 6) {
      case 0:
      case 1:
        classDef.AddSingle(cls, id);
        break;
      case 2:
        classDef.AddRange(cls, id, static_cast<GlyphID>(id + random() % 4));
        break;
      case 3: {
        // The remainder needs at least one class. ClearFull leaves the count at 0 and so cannot
        // join the edits of this loop as it stands.
        const int32_t from = static_cast<int32_t>(random() % classDef.ClassCount());
        // The check is needed because moving an id that the class does not hold raises EListError.
        if (classDef.GetClass(from).Contains(id)) classDef.MoveToClass(id, from, cls);
        break;
      }
      case 4: {
        TOTClassDef copy;
        // Copying out and back must rebuild the index each way. A save in between may reorder the
        // original, and assigning the copy brings back the earlier order.
        copy.Assign(classDef);
        if (random() % 2) Save(classDef);  // sorts the classes
        classDef.Assign(copy);
        break;
      }
      default:
        if (random() % 20 == 0) classDef.Clear();
        break;
    }
    // Ids go up to 39 and ranges add at most 3, so 42 is the highest glyph in use; probing to 43
    // also covers an id that is never added.
    for (int32_t probe = 0; probe < 44; ++probe) ASSERT_EQ(classDef.ClassOf(probe), scan(probe)) << step;
  }
}

TEST(ClassDef, EditsAtTheEdges) {
  TOTClassDef classDef;
  classDef.AddRange(3, 10, 9);  // end before start: the class exists, empty
  EXPECT_EQ(Classes(classDef), (TClasses{{}, {}, {}, {}}));
  classDef.AddRange(1, 65534, 65535);
  // ForceValue appends even when the class already holds the id, which leaves 65534 in class 1
  // twice.
  classDef.ForceValue(1, 65534);
  EXPECT_EQ(Classes(classDef)[1], (std::vector<int>{65534, 65535, 65534}));
  classDef.MoveToClass(65534, 1, 1);
  // Takes out only one of the two copies of 65534. The other stays in class 1, so ClassOf still
  // answers 1 although class 2 holds the glyph too.
  classDef.MoveToClass(65534, 1, 2);
  EXPECT_EQ(Classes(classDef)[1], (std::vector<int>{65535, 65534}));
  EXPECT_EQ(Classes(classDef)[2], (std::vector<int>{65534}));
  EXPECT_EQ(classDef.ClassOf(65534), 1);
  // An id the old class does not hold raises; the classes forced on the way stay.
  EXPECT_THROW(classDef.MoveToClass(7, 2, 6), EListError);
  // Classes 0 to 6 exist now: the target class 6 was created before the missing glyph was noticed.
  EXPECT_EQ(classDef.ClassCount(), 7);
  EXPECT_THROW(classDef.MoveToClass(7, 9, 1), EListError);
  // Index 7 is one past the last class, so this also shows that the failed move from class 9
  // created no classes.
  EXPECT_THROW(classDef.GetClass(7), EListError);
  // Unlike a new object, which has one class, this leaves none, and the index behind ClassOf must
  // be emptied with them.
  classDef.ClearFull();
  EXPECT_EQ(classDef.ClassCount(), 0);
  EXPECT_EQ(classDef.ClassOf(65534), -1);
}

// ---- range lists -------------------------------------------------------------

TEST(GlyphRangeList, RunsOfIds) {
  struct Run {
    int32_t start, end, data;
    bool operator==(const Run&) const = default;
  };
  const auto runs = [](const TAbstractGlyphRangeList& aList) {
    std::vector<Run> result;
    for (const TGlyphRangeEntry& e : aList.Items()) result.push_back({e.StartGlyph, e.EndGlyph, e.Data});
    return result;
  };
  const auto ids = [](std::vector<GlyphID> aIds) {
    TGlyphIdList list;
    for (const GlyphID id : aIds) list.Add(id);
    return list;
  };
  TCoverageRangeList coverage;
  coverage.Assign(ids({3, 4, 5, 9, 10}));
  coverage.SortByRange();
  // Data is the position of the run's first glyph in the whole list: 3, 4 and 5 take positions 0
  // to 2, so the run from 9 starts at 3.
  EXPECT_EQ(runs(coverage), (std::vector<Run>{{3, 5, 0}, {9, 10, 3}}));
  // Unsorted ids give runs in the given order; sorting renumbers them.
  TCoverageRangeList unsorted;
  unsorted.Assign(ids({20, 21, 1, 2, 3, 65535}));
  // Positions follow the given order here, so 1 to 3 starts at 2. After sorting, that run takes 0
  // to 2 and the run from 20 moves to 3.
  EXPECT_EQ(runs(unsorted), (std::vector<Run>{{20, 21, 0}, {1, 3, 2}, {65535, 65535, 5}}));
  unsorted.SortByRange();
  EXPECT_EQ(runs(unsorted), (std::vector<Run>{{1, 3, 0}, {20, 21, 3}, {65535, 65535, 5}}));
  // A class range list is not cleared by Assign; each run takes the class
  // current when it closed. Repeats make runs of their own.
  TClassRangeList classes;
  classes.SetClassId(2);
  classes.Assign(ids({7, 8, 8}));
  classes.SetClassId(1);
  // An empty list adds no run, so class 1 first shows up with glyph 0. In the list before it, the
  // second 8 does not continue 7 to 8 because a run grows only by the next id.
  classes.Assign(ids({}));
  classes.Assign(ids({0}));
  classes.SortByRange();
  EXPECT_EQ(runs(classes), (std::vector<Run>{{0, 0, 1}, {7, 8, 2}, {8, 8, 2}}));
  EXPECT_THROW(classes.Get(3), EListError);
}

// Glyph 6 is in both lists, first with class 1, and that answer must hold before and after
// sorting. A glyph in neither list answers 0 here, not the -1 of TOTClassDef::ClassOf.
TEST(GlyphRangeList, GlyphClassTableAnswersTheFirstEntry) {
  rangelist::TGlyphClassList table;
  TGlyphIdList a, b;
  for (const GlyphID id : {9, 4, 6}) a.Add(id);
  for (const GlyphID id : {6, 2}) b.Add(id);
  table.AddGlyphList(a, 1);
  EXPECT_EQ(table.GlyphClass(6), 1);
  table.AddGlyphList(b, 2);
  EXPECT_EQ(table.GlyphClass(6), 1);
  EXPECT_EQ(table.GlyphClass(2), 2);
  EXPECT_EQ(table.GlyphClass(5), 0);
  table.SortByGlyphId();
  std::vector<int32_t> order;
  // Packs both values into one number, so glyph 6 in class 2 gives 62. This works only while class
  // ids stay below 10. In the sorted result 61 comes before 62, so equal glyphs keep the order in
  // which they were added.
  for (const TGlyphClassEntry& e : table.Items()) order.push_back(e.GlyphId * 10 + e.ClassId);
  EXPECT_EQ(order, (std::vector<int32_t>{22, 41, 61, 62, 91}));
  EXPECT_EQ(table.GlyphClass(6), 1);
}

// ---- against fontTools -------------------------------------------------------

// Random maps of a few shapes: scattered glyphs, runs, a narrow or a wide
// span, many or few classes.
std::vector<TMap> RandomMaps(uint32_t aSeed, int aCount) {
  std::mt19937 random(aSeed);
  std::vector<TMap> maps;
  for (int n = 0; n < aCount; ++n) {
    TMap map;
    const int span = 1 + static_cast<int>(random() % (n % 3 == 0 ? 65535 : 300));
    // The span is at most 65535, so the divisor is at least 1, and each start below stays within
    // the glyph range.
    const int base = static_cast<int>(random() % (65536 - span));
    const int classes = 1 + static_cast<int>(random() % (n % 2 ? 3 : 40));
    const int runs = 1 + static_cast<int>(random() % 30);
    for (int r = 0; r < runs; ++r) {
      const int start = base + static_cast<int>(random() % span);
      const int length = 1 + static_cast<int>(random() % (n % 4 == 1 ? 1 : 12));
      const int cls = 1 + static_cast<int>(random() % classes);
      // Later runs overwrite earlier ones where they overlap, and runs are cut off at 65535. Each
      // map has at least one entry, which the size calculation in RandomMapsBothWays relies on
      // when it reads the first and last key.
      for (int id = start; id < start + length && id <= 65535; ++id) map[id] = cls;
    }
    maps.push_back(map);
  }
  return maps;
}

// Goes both ways: the script decodes our bytes back to the map, and we load the bytes the script
// compiled from the same map.
TEST(ClassDefOracle, RandomMapsBothWays) {
  const std::vector<TMap> maps = RandomMaps(2024, 60);
  const testing::TTempFolder temp("vc-classdef");
  std::string mapLines;
  std::string ourLines;
  std::vector<int> ourFormats;
  for (const TMap& map : maps) {
    TOTClassDef classDef;
    for (const auto& [id, cls] : map) classDef.AddSingle(cls, static_cast<GlyphID>(id));
    const std::vector<uint8_t> bytes = Save(classDef);
    // The format is a big-endian 16-bit number at the start, so its value, 1 or 2, is in the
    // second byte.
    ourFormats.push_back(bytes[1]);
    ourLines += ToHex(bytes) + "\n";
    mapLines += MapJson(map) + "\n";
  }
  const auto decompiled =
      testing::RunOracle("layout/oracle/classdef_oracle.py", {"decompile", temp.Write("ours.txt", ourLines)});
  ASSERT_EQ(decompiled.Status, 0);
  const auto compiled =
      testing::RunOracle("layout/oracle/classdef_oracle.py", {"compile", temp.Write("maps.txt", mapLines)});
  ASSERT_EQ(compiled.Status, 0);
  const std::vector<std::string> decompiledLines = decompiled.Lines();
  const std::vector<std::string> compiledLines = compiled.Lines();
  // These must stop the test on failure, because the loop below indexes both outputs by map
  // number.
  ASSERT_EQ(decompiledLines.size(), maps.size());
  ASSERT_EQ(compiledLines.size(), maps.size());
  for (size_t i = 0; i < maps.size(); ++i) {
    SCOPED_TRACE(i);
    const TMap& map = maps[i];
    EXPECT_EQ(ParseMap(decompiledLines[i]), map);
    // Each compiled line holds the format number, a tab and the table in hex.
    const size_t tab = compiledLines[i].find('\t');
    const int theirFormat = std::stoi(compiledLines[i].substr(0, tab));
    TOTClassDef theirs;
    Load(theirs, FromHex(compiledLines[i].substr(tab + 1)));
    EXPECT_EQ(NonZeroMap(theirs), map);
    // Sizes of the two forms: a tie is ours format 2, theirs format 1.
    int ranges = 0;
    // Neither value can match a real glyph or class, so the first entry opens a range, even for
    // glyph 0.
    int previousId = -2, previousClass = -1;
    for (const auto& [id, cls] : map) {
      if (id != previousId + 1 || cls != previousClass) ++ranges;
      previousId = id;
      previousClass = cls;
    }
    // Ids missing between the first and last glyph still cost 2 bytes each. For {10: 1, 11: 1}
    // this gives 6 + 2 * 2 = 10, and the ranges below give 4 + 6 = 10, a tie.
    const int size1 = 6 + 2 * (map.rbegin()->first - map.begin()->first + 1);
    const int size2 = 4 + 6 * ranges;
    if (size1 != size2)
      EXPECT_EQ(ourFormats[i], theirFormat);
    else
      EXPECT_EQ(ourFormats[i], 2);
  }
}

TEST(ClassDefOracle, CoverageRangesMatch) {
  std::mt19937 random(99);
  std::vector<std::vector<GlyphID>> lists;
  std::string lines;
  for (int n = 0; n < 20; ++n) {
    std::vector<GlyphID> ids;
    int id = static_cast<int>(random() % 500);
    const int runs = 1 + static_cast<int>(random() % 20);
    for (int r = 0; r < runs && id < 65536; ++r) {
      // With at least 5 glyphs, a run costs 10 bytes or more as single ids in a coverage table but
      // 6 as a range.
      const int length = 5 + static_cast<int>(random() % 30);
      for (int k = 0; k < length && id < 65536; ++k) ids.push_back(static_cast<GlyphID>(id++));
      // The id already stands one past the run, so adding at least 1 leaves a gap and keeps
      // neighbouring runs from merging.
      id += 1 + static_cast<int>(random() % (n % 2 ? 3 : 3000));
    }
    std::string json = "[";
    for (const GlyphID g : ids) json += (json.size() > 1 ? "," : "") + std::to_string(g);
    lines += json + "]\n";
    lists.push_back(ids);
  }
  const testing::TTempFolder temp("vc-classdef");
  const auto result = testing::RunOracle("layout/oracle/classdef_oracle.py", {"coverage", temp.Write("cov.txt", lines)});
  ASSERT_EQ(result.Status, 0);
  const std::vector<std::string> out = result.Lines();
  ASSERT_EQ(out.size(), lists.size());
  for (size_t i = 0; i < lists.size(); ++i) {
    TGlyphIdList ids;
    for (const GlyphID g : lists[i]) ids.Add(g);
    TCoverageRangeList ranges;
    ranges.Assign(ids);
    ranges.SortByRange();
    std::vector<int> ours;
    // Flattens the entries into start, end, position, the order in which the script's integers are
    // expected. A list that begins with 5 to 9 begins with 5, 9, 0.
    for (const TGlyphRangeEntry& e : ranges.Items()) ours.insert(ours.end(), {e.StartGlyph, e.EndGlyph, e.Data});
    EXPECT_EQ(ours, Integers(out[i])) << i;
  }
}

// Loads tables taken from real fonts, saves them again, and has the script decode the saved bytes
// as a second check.
TEST(ClassDefOracle, RealFontTables) {
  const std::vector<std::string> fonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};
  for (const std::string& font : fonts)
    VC_REQUIRE_FILE(font);
  std::vector<std::string> args{"fonts"};
  args.insert(args.end(), fonts.begin(), fonts.end());
  const auto dump = testing::RunOracleCached("layout/oracle/classdef_oracle.py", args);
  ASSERT_EQ(dump.Status, 0);
  const std::vector<std::string> lines = dump.Lines();
  ASSERT_GE(lines.size(), 6u);  // GDEF and the kerning classes of both fonts
  std::vector<TMap> maps;
  std::string ourLines;
  for (const std::string& line : lines) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    // Fields 0 and 1 label the trace, field 2 is the table in hex and field 3 is its map as JSON.
    // An empty last field would be lost by getline and fail the count check.
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 4u);
    SCOPED_TRACE(fields[0] + " " + fields[1]);
    const TMap map = ParseMap(fields[3]);
    const std::vector<uint8_t> bytes = FromHex(fields[2]);
    TOTClassDef classDef;
    Load(classDef, bytes);
    EXPECT_EQ(NonZeroMap(classDef), map);
    const std::vector<uint8_t> ours = Save(classDef);
    // Only the choice on a tie differs; elsewhere the bytes are fontTools'.
    EXPECT_EQ(ours.size(), bytes.size());
    // Tables of equal size can still differ in format on a tie, and then their bytes cannot match,
    // so the hex is compared only when the formats agree.
    if (ours.size() == bytes.size() && ours[1] == bytes[1]) {
      EXPECT_EQ(ToHex(ours), fields[2]);
    }
    // Both lists grow by one per table, so the decoded line at an index belongs to the map at the
    // same index.
    maps.push_back(map);
    ourLines += ToHex(ours) + "\n";
  }
  const testing::TTempFolder temp("vc-classdef");
  const auto decompiled =
      testing::RunOracle("layout/oracle/classdef_oracle.py", {"decompile", temp.Write("ours.txt", ourLines)});
  ASSERT_EQ(decompiled.Status, 0);
  const std::vector<std::string> back = decompiled.Lines();
  ASSERT_EQ(back.size(), maps.size());
  for (size_t i = 0; i < maps.size(); ++i) EXPECT_EQ(ParseMap(back[i]), maps[i]) << i;
}

}  // namespace
}  // namespace vc
