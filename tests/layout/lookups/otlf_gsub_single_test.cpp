#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/binary/otlf_reader.h"
#include "layout/lookups/otlf_gsub_alternate.h"
#include "layout/lookups/otlf_gsub_multiple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

// Big-endian words of a subtable.
std::vector<uint8_t> Words(const std::vector<uint32_t>& aWords) {
  std::vector<uint8_t> bytes;
  for (const uint32_t w : aWords) {
    bytes.push_back(static_cast<uint8_t>(w >> 8));
    bytes.push_back(static_cast<uint8_t>(w));
  }
  return bytes;
}

// A font of the glyphs g0 to g9 (ids 0 to 9).
class GSUBReadersTest : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
    fFont->BeginUpdate();
    for (int i = 0; i < 10; ++i) fFont->AddGlyph()->SetName("g" + std::to_string(i));
    fFont->EndUpdate(false);
  }
  void TearDown() override {
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }

  // Reads aBytes into a new subtable of a new lookup of aClass; the rules
  // as "in>out+out" texts, or the error text.
  std::vector<std::string> Read(TLookupClass aClass, const std::vector<uint8_t>& aBytes) {
    TAbstractFeatureSetLookup* lookup = fFont->FeatureSet().AddLookup(aClass);
    auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable());
    TOpenTypeFeatureFontStream stream;
    stream.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
    stream.SetPosition(0);
    try {
      sub->LoadFromFontStream(stream);
    } catch (const Exception& e) {
      EXPECT_EQ(sub->Items().Count(), 0);
      return {std::string("error: ") + e.what()};
    }
    std::vector<std::string> rules;
    for (const TGSUBSimpleItem* item : sub->Items()) {
      std::string text;
      for (const TGlyphClass* cls : item->Input().Items())
        for (const TGlyphContainer* glyph : cls->Glyphs().Items()) text += (text.empty() ? "" : " ") + glyph->Name();
      text += ">";
      bool first = true;
      for (const TGlyphClass* cls : item->Output().Items()) {
        std::string part;
        for (const TGlyphContainer* glyph : cls->Glyphs().Items()) part += (part.empty() ? "" : " ") + glyph->Name();
        text += (first ? "" : "+") + part;
        first = false;
      }
      rules.push_back(text);
    }
    return rules;
  }

  std::unique_ptr<TFontContainer> fFont;
};

using Rules = std::vector<std::string>;

TEST_F(GSUBReadersTest, SingleFormats) {
  struct TCase {
    const char* Name;
    std::vector<uint32_t> Words;
    Rules Expected;
  };
  const std::vector<TCase> cases = {
      // Two glyphs give per-glyph rules.
      {"format 1, two glyphs", {1, 6, 3, 1, 2, 1, 2}, {"g1>g4", "g2>g5"}},
      // Three give one rule between classes.
      {"format 1, three glyphs", {1, 6, 3, 1, 3, 1, 2, 3}, {"g1 g2 g3>g4 g5 g6"}},
      // The delta wraps: 5 + 0xFFFE is 3.
      {"format 1, negative delta", {1, 6, 0xFFFE, 1, 1, 5}, {"g5>g3"}},
      // g8 + 3 is outside the font: g8 leaves both classes together.
      {"format 1, substitute outside", {1, 6, 3, 1, 4, 1, 2, 3, 8}, {"g1 g2 g3>g4 g5 g6"}},
      {"format 2", {2, 12, 3, 7, 0, 1, 1, 3, 1, 2, 3}, {"g1>g7", "g2>g0", "g3>g1"}},
      // A short substitute array covers its own length only.
      {"format 2, short array", {2, 8, 1, 9, 1, 2, 4, 6}, {"g4>g9"}},
      {"format 2, id outside", {2, 10, 2, 1, 40, 1, 2, 4, 6}, {"g4>g1"}},
      {"format 3", {3, 6, 0}, {"error: Unknown Single Substitution Table format"}},
      {"truncated", {1, 6, 3, 1, 4, 1}, {"error"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Rules rules = Read(&TGSUBSingleLookup::New, Words(c.Words));
    if (c.Expected == Rules{"error"})
      EXPECT_TRUE(rules.size() == 1 && rules[0].rfind("error: ", 0) == 0);
    else
      EXPECT_EQ(rules, c.Expected);
  }
}

// The reader's sorting step after a read leaves the rules as SortItems
// does (order, numbers, repeats marked): also where it skips the sort, for
// a coverage in ascending order read into an empty subtable, and where it
// must sort, for a coverage out of order or with repeats and for a second
// read into the same subtable.
TEST_F(GSUBReadersTest, SortingAfterAReadAsSortItems) {
  // Format 2 mapping each of aGlyphs to aGlyph + 1.
  const auto format2 = [](const std::vector<uint32_t>& aGlyphs) {
    const auto count = static_cast<uint32_t>(aGlyphs.size());
    std::vector<uint32_t> words{2, 6 + 2 * count, count};
    for (const uint32_t g : aGlyphs) words.push_back(g + 1);
    words.push_back(1);
    words.push_back(count);
    words.insert(words.end(), aGlyphs.begin(), aGlyphs.end());
    return Words(words);
  };
  struct TCase {
    const char* Name;
    std::vector<std::vector<uint32_t>> Reads;
  };
  const std::vector<TCase> cases = {
      {"ascending", {{1, 4, 8}}},
      {"out of order", {{8, 1, 4}}},
      {"repeats", {{1, 4, 4, 8}}},
      {"two reads", {{4, 8}, {1, 2}}},
  };
  // The rules of the subtable, with their numbers, after the reads, each
  // followed by the reader's step (aAsReader) or by SortItems.
  const auto read = [&](const TCase& aCase, bool aAsReader) {
    TAbstractFeatureSetLookup* lookup = fFont->FeatureSet().AddLookup(&TGSUBSingleLookup::New);
    auto* sub = dynamic_cast<TGSUBSingleLookupSub*>(lookup->AddSubTable());
    for (const std::vector<uint32_t>& glyphs : aCase.Reads) {
      const std::vector<uint8_t> bytes = format2(glyphs);
      TOpenTypeFeatureFontStream stream;
      stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      stream.SetPosition(0);
      sub->LoadFromFontStream(stream);
      if (aAsReader)
        sub->SortReadItems();
      else
        sub->SortItems();
    }
    std::vector<std::string> rules;
    for (const TGSUBSimpleItem* item : sub->Items())
      rules.push_back(item->Input()[0]->Glyphs()[0]->Name() + ">" + item->Output()[0]->Glyphs()[0]->Name() + "#" +
                      std::to_string(item->ItemIndex()));
    return rules;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::string> sorted = read(c, false);
    EXPECT_EQ(read(c, true), sorted);
    if (std::string(c.Name) == "out of order") {
      EXPECT_EQ(sorted, (Rules{"g1>g2#1", "g4>g5#2", "g8>g9#0"}));
    }
    if (std::string(c.Name) == "repeats") {
      EXPECT_EQ(sorted, (Rules{"g1>g2#0", "g4>g5#1", "g4>g5#-1", "g8>g9#3"}));
    }
  }
}

TEST_F(GSUBReadersTest, MultipleAndAlternate) {
  // Coverage g1 g2; g1's array g3 g4, g2's array empty.
  const std::vector<uint32_t> body = {1, 10, 2, 18, 24, 1, 2, 1, 2, 2, 3, 4, 0};
  EXPECT_EQ(Read(&TGSUBMultipleLookup::New, Words(body)), (Rules{"g1>g3+g4", "g2>"}));
  EXPECT_EQ(Read(&TGSUBAlternateLookup::New, Words(body)), (Rules{"g1>g3+g4"}));
  // One array for two covered glyphs.
  const std::vector<uint32_t> mismatch = {1, 8, 1, 16, 1, 2, 1, 2, 0};
  EXPECT_EQ(Read(&TGSUBMultipleLookup::New, Words(mismatch)),
            (Rules{"error: Expecting coverage table to be the same size as number of Sequences"}));
  EXPECT_EQ(Read(&TGSUBAlternateLookup::New, Words(mismatch)),
            (Rules{"error: Expecting coverage table to be the same size as number of AlternateSets"}));
  // A sequence glyph outside the font drops that rule only.
  const std::vector<uint32_t> outside = {1, 10, 2, 18, 22, 1, 2, 1, 2, 1, 99, 1, 5};
  EXPECT_EQ(Read(&TGSUBMultipleLookup::New, Words(outside)), (Rules{"g2>g5"}));
  EXPECT_EQ(Read(&TGSUBMultipleLookup::New, Words({2, 6, 0})),
            (Rules{"error: ReadSubTableMultiple: Only SubstFormat 1 is supported!"}));
}

TEST_F(GSUBReadersTest, SharedOffsetsStopAtTheItemCap) {
  // 30,000 Sequences, every one the same 2,700 glyphs: 81 million items.
  std::vector<uint32_t> words = {1, 60006, 30000};
  words.insert(words.end(), 30000, 60016);
  for (const uint32_t w : {2u, 1u, 0u, 29999u, 0u}) words.push_back(w);
  words.push_back(2700);
  words.insert(words.end(), 2700, 1);
  const Rules rules = Read(&TGSUBMultipleLookup::New, Words(words));
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_NE(rules[0].find("error:"), std::string::npos);
}

}  // namespace
}  // namespace vc

#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/lookup_writer_fixture.h"
#include "model/glyph_name_data.h"

namespace vc {
namespace {

// Subtables of single, multiple and alternate substitution written and
// decoded by fontTools.
class SubstWriterTest : public testing::LookupWriterTest {
protected:
  void TearDown() override {
    fLookups.clear();
    LookupWriterTest::TearDown();
  }
  // A new subtable of a new lookup of aClass.
  template <class TSub>
  TSub& NewSub(TLookupClass aClass) {
    fLookups.push_back(aClass(&Set()));
    return static_cast<TSub&>(*fLookups.back()->AddSubTable());
  }
  // Appends the rule aInput to aOutput (classes in order).
  static TGSUBSimpleItem* AddRule(TAbstractGSUBSimpleLookupSub& aSub, const std::vector<TGlyphClass*>& aInput,
                                  const std::vector<TGlyphClass*>& aOutput) {
    auto* item = new TGSUBSimpleItem(aSub.FeatureSet());
    for (TGlyphClass* cls : aInput) item->Input().Add(cls);
    for (TGlyphClass* cls : aOutput) item->Output().Add(cls);
    aSub.Items().Add(item);
    return item;
  }
  // The rules as "in>out+out" with every glyph of every class, classes
  // of several glyphs in brackets.
  static std::vector<std::string> RuleTexts(const TAbstractGSUBSimpleLookupSub& aSub) {
    const auto side = [](const TGlyphClassReferenceList& aList) {
      std::string text;
      for (const TGlyphClass* cls : aList.Items()) {
        std::string glyphs;
        for (const TGlyphContainer* glyph : cls->Glyphs().Items()) glyphs += (glyphs.empty() ? "" : " ") + glyph->Name();
        text += (text.empty() ? "" : "+") + (cls->Glyphs().Count() > 1 ? "[" + glyphs + "]" : glyphs);
      }
      return text;
    };
    std::vector<std::string> rules;
    for (const TGSUBSimpleItem* item : aSub.Items()) rules.push_back(side(item->Input()) + ">" + side(item->Output()));
    return rules;
  }

  // Reads the subtable aHex into aSub.
  static void ReadHex(TAbstractFeatureSetLookupSub& aSub, const std::string& aHex) {
    TOpenTypeFeatureFontStream stream;
    for (size_t i = 0; i + 1 < aHex.size(); i += 2) WriteUInt8(stream, std::stoi(aHex.substr(i, 2), nullptr, 16));
    stream.SetPosition(0);
    aSub.LoadFromFontStream(stream);
  }

  std::vector<std::unique_ptr<TAbstractFeatureSetLookup>> fLookups;
};

using Lines = std::vector<std::string>;

TEST_F(SubstWriterTest, SingleChoosesTheFormatByTheDelta) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<std::vector<int>, std::vector<int>>> Rules;  // input, output glyph ids
    std::string Header;                                                // the first words, as hex
    Lines Decoded;
  };
  const std::vector<TCase> cases = {
      {"common delta", {{{5}, {8}}, {{6}, {9}}, {{7}, {10}}}, "000100060003", {"format 1", "map 5>8", "map 6>9", "map 7>10"}},
      {"two deltas", {{{5}, {8}}, {{6}, {10}}}, "0002000a0002", {"format 2", "map 5>8", "map 6>10"}},
      // -2 is written as FF FE and read back as 5 + 65534 = 3 (mod 65536).
      {"negative delta", {{{5}, {3}}}, "00010006fffe", {"format 1", "map 5>3"}},
      {"empty", {}, "000100060000", {"format 1"}},
      // Counts differ: every input glyph takes the first output glyph.
      {"class to shorter class", {{{1, 2, 3}, {7, 8}}}, "0002000c0003", {"format 2", "map 1>7", "map 2>7", "map 3>7"}},
      {"class to class", {{{3, 1, 2}, {9, 7, 8}}}, "000100060006", {"format 1", "map 1>7", "map 2>8", "map 3>9"}},
      // The earlier rule of a glyph is the one written.
      {"two rules of a glyph", {{{1}, {4}}, {{1}, {5}}, {{2}, {5}}}, "000100060003", {"format 1", "map 1>4", "map 2>5"}},
      {"a glyph again after others", {{{1}, {4}}, {{2}, {5}}, {{3}, {6}}, {{1}, {9}}}, "000100060003",
       {"format 1", "map 1>4", "map 2>5", "map 3>6"}},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto& sub = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
    for (const auto& [in, out] : c.Rules) {
      const auto cls = [&](const std::vector<int>& aIds) {
        return aIds.size() == 1 ? Glyph(aIds[0]) : Class("c" + std::to_string(n++), aIds);
      };
      AddRule(sub, {cls(in)}, {cls(out)});
    }
    const std::string hex = Write(sub);
    EXPECT_EQ(hex.substr(0, c.Header.size()), c.Header);
    EXPECT_EQ(Decode("ssub", {hex}), c.Decoded);
  }
}

TEST_F(SubstWriterTest, SingleWritesWhatItReads) {
  // Format 1 of three glyphs reads as one class rule; format 2 as glyph rules.
  auto& sub = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
  AddRule(sub, {Class("in", {1, 2, 3})}, {Class("out", {11, 12, 13})});
  AddRule(sub, {Glyph(6)}, {Glyph(0)});
  AddRule(sub, {Glyph(7)}, {Glyph(15)});
  fLookups.back()->PrepareForFontSave();
  auto& read = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
  ReadHex(read, Write(sub));
  EXPECT_EQ(RuleTexts(read), (Lines{"g1>g11", "g2>g12", "g3>g13", "g6>g0", "g7>g15"}));
}

TEST_F(SubstWriterTest, SingleSplitsPast65000BytesOfRules) {
  // A glyph rule counts 2 x (1 + 1 + 2) = 8 bytes: 8125 rules fit.
  MakeFont(8200);
  for (const int count : {8125, 8126}) {
    SCOPED_TRACE(count);
    auto& sub = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
    TFastGlyphIdScope fast(&Set());
    for (int i = 0; i < count; ++i) AddRule(sub, {Glyph(1 + i)}, {Glyph(1 + (i * 7) % 8199)});
    TAbstractFeatureSetLookup& lookup = *fLookups.back();
    lookup.PrepareForFontSave();
    lookup.SplitLargeSubTables();
    ASSERT_EQ(lookup.SubTables().Count(), count == 8125 ? 1 : 2);
    std::vector<std::string> hexes;
    for (const TAbstractFeatureSetLookupSub* part : lookup.SubTables()) hexes.push_back(Write(*part));
    const Lines decoded = Decode("ssub", hexes);
    Lines expected;
    for (int i = 0; i < count; ++i) {
      if (i == 0) expected.push_back("format 2");
      if (i == 8125) expected.push_back("format 1");  // one pair
      expected.push_back("map " + std::to_string(1 + i) + ">" + std::to_string(1 + (i * 7) % 8199));
    }
    EXPECT_EQ(decoded, expected);
  }
}

TEST_F(SubstWriterTest, MultipleBreaksOnlyRulesWithOneMatchingClass) {
  struct TCase {
    const char* Name;
    std::vector<std::vector<int>> Output;  // output classes
    Lines AfterBreakItem;                  // "" when the rule stays whole
    Lines AfterBreakAll;
  };
  // The input is [g1 g2], or [g1 g2 g3] for three-glyph output classes.
  const std::vector<TCase> cases = {
      {"one matching class", {{4, 5}, {9}}, {"g1>g4+g9", "g2>g5+g9"}, {"g1>g4+g9", "g2>g5+g9"}},
      {"three glyphs", {{4, 5, 6}, {9}}, {"g1>g4+g9", "g2>g5+g9", "g3>g6+g9"}, {"g1>g4+g9", "g2>g5+g9", "g3>g6+g9"}},
      // Two several-glyph classes: BreakItem leaves the rule whole, the
      // writer's breaking keeps every input glyph.
      {"two several-glyph classes", {{4, 5}, {9}, {6, 7}}, {}, {"g1>g4+g9+g6", "g2>g5+g9+g7"}},
      {"class of another size", {{4, 5, 6}}, {}, {"g1>g4", "g2>g4"}},
      {"deletion", {}, {}, {"g1>", "g2>"}},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool all : {false, true}) {
      auto& sub = NewSub<TGSUBMultipleLookupSub>(&TGSUBMultipleLookup::New);
      const bool three = c.Output.size() > 0 && c.Output[0].size() == 3 && c.AfterBreakItem.size() == 3;
      std::vector<TGlyphClass*> outputs;
      for (const std::vector<int>& ids : c.Output)
        outputs.push_back(ids.size() == 1 ? Glyph(ids[0]) : Class("o" + std::to_string(n++), ids));
      AddRule(sub, {Glyph(14)}, {Glyph(15)});  // a rule before it
      AddRule(sub, {Class("i" + std::to_string(n++), three ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2})}, outputs);
      const Lines whole = RuleTexts(sub);
      if (all)
        sub.BreakAllItems();
      else
        sub.BreakItem(1);
      Lines expected{"g14>g15"};
      const Lines& broken = all ? c.AfterBreakAll : c.AfterBreakItem;
      if (broken.empty())
        expected = whole;
      else
        expected.insert(expected.end(), broken.begin(), broken.end());
      EXPECT_EQ(RuleTexts(sub), expected) << (all ? "BreakAllItems" : "BreakItem");
    }
  }
  // An empty output class raises and leaves the rule as it was.
  auto& sub = NewSub<TGSUBMultipleLookupSub>(&TGSUBMultipleLookup::New);
  AddRule(sub, {Class("ab", {1, 2})}, {Class("xy", {4, 5}), Class("none", {})});
  EXPECT_THROW(sub.BreakItem(0), EListError);
  EXPECT_THROW(sub.BreakAllItems(), EListError);
  EXPECT_EQ(RuleTexts(sub), (Lines{"[g1 g2]>[g4 g5]+"}));
}

TEST_F(SubstWriterTest, MultipleWritesSequencesFontToolsReads) {
  auto& sub = NewSub<TGSUBMultipleLookupSub>(&TGSUBMultipleLookup::New);
  AddRule(sub, {Class("del", {1, 2})}, {});                                  // deletion
  AddRule(sub, {Glyph(9)}, {Glyph(4), Glyph(5)});
  AddRule(sub, {Glyph(9)}, {Glyph(6)});                                      // a repeat: the first stays
  AddRule(sub, {Class("in", {6, 7})}, {Class("out", {10, 11}), Glyph(12)});  // glyph by glyph
  AddRule(sub, {Glyph(3)}, {Glyph(4), Glyph(5)});                            // the same Sequence as g9's
  EXPECT_EQ(sub.GetFullItemCount(), 7);
  fLookups.back()->PrepareForFontSave();
  const std::string hex = Write(sub);
  EXPECT_EQ(Decode("msub", {hex}), (Lines{"map 1>", "map 2>", "map 3>4+5", "map 6>10+12", "map 7>11+12", "map 9>4+5"}));
  // Reading it back: a deletion is a multiple rule without output.
  auto& read = NewSub<TGSUBMultipleLookupSub>(&TGSUBMultipleLookup::New);
  ReadHex(read, hex);
  ASSERT_EQ(read.Items().Count(), 6);
  EXPECT_EQ(read.Items()[0]->ItemType(), TGSUBSimpleItemType::sitMultiple);
  EXPECT_EQ(read.Items()[0]->Output().Count(), 0);
}

TEST_F(SubstWriterTest, AlternateWritesEveryAlternateOfItsRule) {
  auto& sub = NewSub<TGSUBAlternateLookupSub>(&TGSUBAlternateLookup::New);
  AddRule(sub, {Glyph(1)}, {Glyph(4), Glyph(5), Glyph(6)});
  AddRule(sub, {Glyph(2)}, {});                                              // no alternates: not covered
  AddRule(sub, {Glyph(1)}, {Glyph(7)});                                      // a repeat: the first stays
  AddRule(sub, {Class("ab", {8, 9})}, {Class("a1", {10, 11}), Glyph(12)});  // every glyph of every class
  EXPECT_EQ(sub.GetFullItemCount(), 5);
  const std::string hex = Write(sub);
  EXPECT_EQ(Decode("asub", {hex}), (Lines{"map 1>4|5|6", "map 8>10|11|12", "map 9>10|11|12"}));
  // Read back, a rule of one alternate is a single substitution rule.
  auto& one = NewSub<TGSUBAlternateLookupSub>(&TGSUBAlternateLookup::New);
  AddRule(one, {Glyph(3)}, {Glyph(4)});
  auto& read = NewSub<TGSUBAlternateLookupSub>(&TGSUBAlternateLookup::New);
  ReadHex(read, Write(one));
  ASSERT_EQ(RuleTexts(read), Lines{"g3>g4"});
  EXPECT_EQ(read.Items()[0]->ItemType(), TGSUBSimpleItemType::sitSingle);
  // An empty subtable covers nothing.
  EXPECT_EQ(Write(NewSub<TGSUBAlternateLookupSub>(&TGSUBAlternateLookup::New)), "000100060000" "00020000");
}

TEST_F(SubstWriterTest, SingleAutoClassesMergeRunsOfThree) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, int>> Pairs;
    Lines Rules;  // after AutoClass
  };
  const std::vector<TCase> cases = {
      {"run first", {{1, 11}, {2, 12}, {3, 13}, {5, 7}, {6, 9}}, {"[g1 g2 g3]>[g11 g12 g13]", "g5>g7", "g6>g9"}},
      {"run last", {{5, 7}, {7, 1}, {8, 2}, {9, 3}}, {"g5>g7", "[g7 g8 g9]>[g1 g2 g3]"}},
      {"two runs", {{1, 5}, {2, 6}, {3, 7}, {4, 9}, {5, 10}, {6, 11}}, {"[g1 g2 g3]>[g5 g6 g7]", "[g4 g5 g6]>[g9 g10 g11]"}},
      {"two in a row stay", {{1, 11}, {2, 12}, {4, 13}}, {"g1>g11", "g2>g12", "g4>g13"}},
      {"not ascending outputs", {{1, 4}, {2, 6}, {3, 5}}, {"g1>g4", "g2>g6", "g3>g5"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto& sub = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
    for (const auto& [in, out] : c.Pairs) AddRule(sub, {Glyph(in)}, {Glyph(out)});
    sub.AutoClass();
    EXPECT_EQ(RuleTexts(sub), c.Rules);
  }
  // A merged class equal to an existing one is that class; new ones are
  // named from "SingleClass".
  TGlyphClass* existing = Class("known", {10, 11, 12});
  auto& sub = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
  for (int i = 0; i < 3; ++i) AddRule(sub, {Glyph(10 + i)}, {Glyph(13 + i)});
  sub.AutoClass();
  ASSERT_EQ(sub.Items().Count(), 1);
  EXPECT_EQ(sub.Items()[0]->Input()[0], existing);
  EXPECT_EQ(sub.Items()[0]->Output()[0]->Name().rfind("SingleClass", 0), 0u);
}

TEST_F(SubstWriterTest, MarkGlyphFlagsFollowsTheSubstitutions) {
  // g1 is mapped; g1 > g2 > g3 (listed backwards), g4 (unmapped) > g5.
  fFont->BeginUpdate();
  fFont->AddCharacter(0x61, 1);
  fFont->EndUpdate(false);
  auto& single = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
  AddRule(single, {Glyph(2)}, {Glyph(3)});
  AddRule(single, {Glyph(1)}, {Glyph(2)});
  AddRule(single, {Glyph(4)}, {Glyph(5)});
  const auto flagged = [&](int aId) { return fFont->Items(aId)->Flags().Contains(TGlyphContainerFlag::gfOTLFGSUB); };
  EXPECT_EQ(single.MarkGlyphFlags(), 1);  // g2
  EXPECT_EQ(single.MarkGlyphFlags(), 1);  // g3, reached through g2
  EXPECT_EQ(single.MarkGlyphFlags(), 0);
  EXPECT_TRUE(flagged(2) && flagged(3));
  EXPECT_FALSE(flagged(5));
  // Class to class: the glyphs that correspond; to a one-glyph class: its glyph.
  auto& classes = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
  AddRule(classes, {Class("in", {1, 2, 3})}, {Class("out", {6, 7})});
  AddRule(classes, {Class("in2", {1, 2})}, {Glyph(8)});
  EXPECT_EQ(classes.MarkGlyphFlags(), 3);
  EXPECT_TRUE(flagged(6) && flagged(7) && flagged(8));
  // Multiple: the first glyph of each output class; alternate: every glyph.
  auto& multiple = NewSub<TGSUBMultipleLookupSub>(&TGSUBMultipleLookup::New);
  AddRule(multiple, {Glyph(1)}, {Class("m1", {9, 10}), Glyph(11)});
  AddRule(multiple, {Glyph(4)}, {Glyph(12)});  // g4 is not used
  EXPECT_EQ(multiple.MarkGlyphFlags(), 2);
  EXPECT_TRUE(flagged(9) && !flagged(10) && flagged(11) && !flagged(12));
  auto& alternate = NewSub<TGSUBAlternateLookupSub>(&TGSUBAlternateLookup::New);
  AddRule(alternate, {Glyph(1)}, {Class("a1", {10, 12}), Glyph(13)});
  EXPECT_EQ(alternate.MarkGlyphFlags(), 3);
  EXPECT_TRUE(flagged(10) && flagged(12) && flagged(13));
  // A single rule hands on the input's computed type.
  fFont->BeginUpdate();
  fFont->Items(1)->SetOTTypeCalc(TGlyphOpenTypeType::gotBase);
  fFont->Items(4)->SetOTType(TGlyphOpenTypeType::gotLigature);
  fFont->Items(4)->SetLigaCompCount(3);
  fFont->EndUpdate(false);
  auto& types = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
  AddRule(types, {Glyph(1)}, {Glyph(14)});
  AddRule(types, {Glyph(4)}, {Glyph(15)});
  types.MarkGlyphFlags();
  EXPECT_EQ(fFont->Items(14)->OTTypeCalc(), TGlyphOpenTypeType::gotBase);
  EXPECT_EQ(fFont->Items(15)->OTTypeCalc(), TGlyphOpenTypeType::gotLigature);
  EXPECT_EQ(fFont->Items(15)->LigaCompCountCalc(), 3);
}

TEST_F(SubstWriterTest, SingleMovesCodepointsAndSuggestsNames) {
  fFont->BeginUpdate();
  fFont->AddCharacter(0x61, 1);
  fFont->AddCharacter(0x62, 2);
  fFont->AddCharacter(0x63, 3);
  auto& sub = NewSub<TGSUBSingleLookupSub>(&TGSUBSingleLookup::New);
  AddRule(sub, {Class("in", {1, 2})}, {Class("out", {6, 7})});
  AddRule(sub, {Glyph(3)}, {Class("out2", {8, 9})});
  sub.MoveCodepoints();
  fFont->EndUpdate(false);
  const auto codepoints = [&](int aId) { return fFont->Items(aId)->CodePoints().Items(); };
  EXPECT_TRUE(codepoints(1).empty() && codepoints(2).empty() && codepoints(3).empty());
  EXPECT_EQ(codepoints(6), std::vector<int32_t>{0x61});
  EXPECT_EQ(codepoints(7), std::vector<int32_t>{0x62});
  EXPECT_EQ(codepoints(8), std::vector<int32_t>{0x63});

  // Names for g7: the rule's input glyph at g7's position.
  TNewNames names;
  TGlyphNameData data(names);
  data.Glyph = fFont->Items(7);
  EXPECT_TRUE(sub.GetSuggestedGlyphNameInfo(data));
  ASSERT_EQ(data.Count(), 1);
  EXPECT_EQ(data.Items(0).Glyphs[0], fFont->Items(2));
  data.Glyph = fFont->Items(9);  // position 1 of [g8 g9]; the input has one glyph
  EXPECT_FALSE(sub.GetSuggestedGlyphNameInfo(data));
  EXPECT_TRUE(sub.IncludesGlyph(fFont->Items(2)));
  EXPECT_FALSE(sub.IncludesGlyph(fFont->Items(7)));
}

}  // namespace
}  // namespace vc
