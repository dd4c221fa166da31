/*
 * Checks GPOS pair kerning subtables through their whole life: building pairs in memory, choosing
 * a table format, writing, reading back, sorting, splitting and undoing. The writing tests share
 * one path: pairs are added to a subtable, the lookup is prepared for saving, and the written
 * bytes are decoded into text lines that can be compared with expected kerning. Preparation comes
 * before writing because the expected format and values are those of the prepared lookup. Other
 * tests feed hand-built words or streams to the loaders and inspect the resulting pairs. Glyph ids
 * serve as short names, so an expected line such as "kern 1 4" reads as A followed by V.
 */
#include "layout/lookups/otlf_gpos_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_reader.h"
#include "layout/lookups/lookup_writer_fixture.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

using PairTest = testing::LookupWriterTest;

// Glyph ids of the kerning cases.
constexpr int A = 1, Aacute = 2, B = 3, V = 4, W = 5, T = 6, Acirc = 7;

// rfind with position 0 can match only at the start of a line, so a prefix found further along
// does not count. The kept lines stay in their original order, which the callers rely on when they
// compare whole lists.
std::vector<std::string> Filter(const std::vector<std::string>& aLines, const std::string& aPrefix) {
  std::vector<std::string> kept;
  for (const std::string& line : aLines)
    if (line.rfind(aPrefix, 0) == 0) kept.push_back(line);
  return kept;
}

// Hands the new pair to the subtable's Items and does not delete it. The returned pointer lets the
// caller set values after the pair is in the list; a pair added without values has no layers on
// either side.
TGPOSPair* AddPair(TGPOSPairLookupSub& aSub, TGlyphClass* aFirst, TGlyphClass* aSecond) {
  auto* pair = new TGPOSPair(aSub.FeatureSet(), aFirst, aSecond);
  aSub.Items().Add(pair);
  return pair;
}

TEST_F(PairTest, ClassPairsWriteFormat2WithTheLargestClassAsClassZero) {
  TGPOSPairLookup lookup(&Set());
  auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  // On the first side {A, Aacute} has two glyphs and {B} one, so the larger becomes class 0 and
  // drops out of classdef1, leaving only "3=1".
  SetValue(AddPair(sub, Class("AA", {A, Aacute}), Class("VW", {V, W}))->LayersFirst(), -50);
  SetValue(AddPair(sub, Glyph(B), Glyph(T))->LayersFirst(), -20);
  lookup.PrepareForFontSave();
  ASSERT_EQ(sub.SaveFormat(), TPairLookupSaveFormat::plsfClasses);
  // Two first classes by three second classes make six cells. Two of them hold -50 and -20, which
  // leaves the four counted by "zero 4". The 4 in "format 2 4 0" is the XAdvance bit of the first
  // side; the second side has no values.
  EXPECT_EQ(Decode("pair", {Write(sub)}), (std::vector<std::string>{
                                              "format 2 4 0",
                                              "classes 2 3",
                                              "classdef1 3=1",
                                              "classdef2 4=1 5=1 6=2",
                                              "zero 4",
                                              "kern 1 4 0,0,-50,0 0,0,0,0",
                                              "kern 1 5 0,0,-50,0 0,0,0,0",
                                              "kern 2 4 0,0,-50,0 0,0,0,0",
                                              "kern 2 5 0,0,-50,0 0,0,0,0",
                                              "kern 3 6 0,0,-20,0 0,0,0,0",
                                          }));
}

// What a measure kept is taken only in the scope it was made in, only once
// and only while the pairs are as measured; taken, it writes the table the
// subtable writes.
TEST_F(PairTest, MeasuredSubtablesAreTakenInTheirScopeOnly) {
  TGPOSPairLookup lookup(&Set());
  auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  SetValue(AddPair(sub, Class("AA", {A, Aacute}), Class("VW", {V, W}))->LayersFirst(), -50);
  SetValue(AddPair(sub, Glyph(B), Glyph(T))->LayersFirst(), -20);
  lookup.PrepareForFontSave();
  // Returns false without touching aHex when nothing valid is held. On success ProcessAll has to
  // run before the bytes are read, as the comparison with Write needs the finished table.
  const auto take = [&sub](std::string& aHex) {
    TOpenTypeFeatureFontStream out;
    TTableOptimizer optimizer(&out, 0);
    if (!sub.TakeMeasured(out, optimizer)) return false;
    optimizer.ProcessAll(out, 0);
    static const char* digits = "0123456789abcdef";
    aHex.clear();
    // Each byte adds its high digit, then its low one, so 0x4f becomes "4f" and the text is twice
    // as long as the table.
    for (const uint8_t b : out.Bytes()) aHex += {digits[b >> 4], digits[b & 15]};
    return true;
  };
  std::string hex;
  sub.MeasureSize();
  EXPECT_FALSE(take(hex)) << "measured outside a scope";
  {
    TPairMeasureScope scope;
    const int64_t size = sub.MeasureSize();
    ASSERT_TRUE(take(hex));
    EXPECT_EQ(hex, Write(sub));
    EXPECT_EQ(static_cast<int64_t>(hex.size() / 2), size);
    EXPECT_FALSE(take(hex)) << "taken twice";

    // The successful take used up the earlier measure, so a new one is needed; otherwise the inner
    // scope would find nothing for the wrong reason.
    sub.MeasureSize();
    {
      TPairMeasureScope inner;
      EXPECT_FALSE(take(hex)) << "measured in the outer scope";
    }
    // Measured again right before the pair is added, so that the changed pairs are the only reason
    // for the refusal.
    sub.MeasureSize();
    SetValue(AddPair(sub, Glyph(A), Glyph(T))->LayersFirst(), -10);
    EXPECT_FALSE(take(hex)) << "a pair added since";
    // Leaves a measure that matches the current pairs. The check after the block then fails
    // because the scope has closed and not because the pairs have changed.
    sub.MeasureSize();
  }
  EXPECT_FALSE(take(hex)) << "the scope closed";
}

// A ClassDef table gives a glyph one class only, so classes that share some glyphs cannot be
// written as format 2. The overlap cases therefore expect glyph pairs, and every case must still
// decode to the same kerning as its source pairs.
TEST_F(PairTest, FormatChoice) {
  // Glyph pairs only, overlapping first classes, overlapping second
  // classes, and a subtable kept as glyph pairs by the user.
  struct Case {
    const char* Name;
    // Because 0 is the separator, glyph 0 cannot appear in a case.
    std::vector<std::vector<int>> Pairs;  // per pair: first glyphs, then 0, then second glyphs
    bool KeepGlyphPairs;
    TPairLookupSaveFormat Format;
    // The exact text expected from OverlappingClasses, empty when the classes do not overlap.
    // Classes are numbered in order of creation, so pair 0 uses c0 and c1 and pair 1 uses c2 and
    // c3; two first classes that clash are therefore @c0 and @c2.
    std::string Overlap;
  };
  const std::vector<Case> cases = {
      {"glyphs", {{A, 0, V}, {B, 0, T}}, false, TPairLookupSaveFormat::plsfSingle, ""},
      {"first overlap", {{A, Aacute, 0, V}, {Aacute, Acirc, 0, T}}, false, TPairLookupSaveFormat::plsfSingle,
       "First Classes @c0 and @c2 overlap"},
      {"second overlap", {{A, 0, V, W}, {B, 0, W, T}}, false, TPairLookupSaveFormat::plsfSingle,
       "Second Classes @c1 and @c3 overlap"},
      {"kept", {{A, Aacute, 0, V}}, true, TPairLookupSaveFormat::plsfSingle, ""},
      {"classes", {{A, Aacute, 0, V}, {B, 0, T}}, false, TPairLookupSaveFormat::plsfClasses, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own font, because the class names start again at c0.
    MakeFont(16);
    TGPOSPairLookup lookup(&Set());
    auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
    sub.SetPairPosFormat1(c.KeepGlyphPairs);
    std::map<std::pair<int, int>, int> expected;
    int n = 0;
    for (const std::vector<int>& glyphs : c.Pairs) {
      const auto zero = std::find(glyphs.begin(), glyphs.end(), 0);
      const std::vector<int> firsts(glyphs.begin(), zero), seconds(zero + 1, glyphs.end());
      TGlyphClass* first = Class("c" + std::to_string(n++), firsts);
      TGlyphClass* second = Class("c" + std::to_string(n++), seconds);
      // n has already grown by two for this pair, so the first pair gets -20 and the second -40.
      // Distinct values show which pair a decoded line came from.
      const int value = -10 * n;
      SetValue(AddPair(sub, first, second)->LayersFirst(), value);
      for (const int g1 : firsts)
        for (const int g2 : seconds) expected.emplace(std::pair{g1, g2}, value);
    }
    EXPECT_EQ(sub.OverlappingClasses().Info, c.Overlap);
    lookup.PrepareForFontSave();
    EXPECT_EQ(sub.SaveFormat(), c.Format);
    std::vector<std::string> kerning;
    // The map runs by first glyph and then second glyph, which is the order the decoded lines must
    // have.
    for (const auto& [pair, value] : expected)
      kerning.push_back("kern " + std::to_string(pair.first) + " " + std::to_string(pair.second) + " 0,0," +
                        std::to_string(value) + ",0 0,0,0,0");
    EXPECT_EQ(Filter(Decode("pair", {Write(sub)}), "kern"), kerning);
  }
}

TEST_F(PairTest, EqualPairSetsAreWrittenOnce) {
  TGPOSPairLookup lookup(&Set());
  auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  // A and Aacute get V -10 and W -12, while B differs only in V -7. B is added between the two, so
  // the equal sets are not neighbours in the pair list.
  for (const int first : {A, B, Aacute}) {
    SetValue(AddPair(sub, Glyph(first), Glyph(V))->LayersFirst(), first == B ? -7 : -10);
    SetValue(AddPair(sub, Glyph(first), Glyph(W))->LayersFirst(), -12);
  }
  lookup.PrepareForFontSave();
  const std::vector<std::string> sets = Filter(Decode("pair", {Write(sub)}), "sets");
  ASSERT_EQ(sets.size(), 1u);
  // Skips the five characters of "sets " and leaves the pair set offsets. Equal offsets mean that
  // two first glyphs share one stored set.
  std::istringstream in(sets[0].substr(5));
  int a = 0, aacute = 0, b = 0;
  in >> a >> aacute >> b;  // by first glyph id: A, Aacute, B
  EXPECT_EQ(a, aacute);
  EXPECT_NE(a, b);
}

TEST_F(PairTest, ZeroSubtableBeforeOthersStillWritesXAdvance) {
  TGPOSPairLookup lookup(&Set());
  auto& zero = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  // The pair has an empty value, yet it still has to be written while another subtable follows,
  // because it stops A V from reaching the -30 there. Both subtables have one first glyph, so
  // their set starts at byte 12: ten bytes of header and one two-byte offset.
  AddPair(zero, Glyph(A), Glyph(V))->LayersFirst().SetEmpty();
  auto& kern = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  SetValue(AddPair(kern, Glyph(A), Glyph(V))->LayersFirst(), -30);
  SetValue(AddPair(kern, Glyph(A), Glyph(T))->LayersFirst(), -40);
  lookup.PrepareForFontSave();
  // The zero pair hides A V; A T comes from the second subtable.
  EXPECT_EQ(Decode("pair", {Write(zero), Write(kern)}),
            (std::vector<std::string>{"format 1 4 0", "sets 12", "format 1 4 0", "sets 12",
                                      "kern 1 6 0,0,-40,0 0,0,0,0"}));
  // With no subtable after it the zero pair has nothing left to hide, and its value format drops
  // from 4 to 0.
  lookup.SubTables().Remove(&kern);
  EXPECT_EQ(Filter(Decode("pair", {Write(zero)}), "format"), (std::vector<std::string>{"format 1 0 0"}));
}

TEST_F(PairTest, RepeatedPairsKeepTheFirstAndBreakingKeepsPlaceAndValues) {
  TGPOSPairLookup lookup(&Set());
  auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  // T sorts before V; the first (A, V) stays.
  SetValue(AddPair(sub, Glyph(A), Glyph(V))->LayersFirst(), -1);
  SetValue(AddPair(sub, Glyph(A), Glyph(T))->LayersFirst(), -2);
  SetValue(AddPair(sub, Glyph(A), Glyph(V))->LayersFirst(), -3);
  SetValue(AddPair(sub, Class("AA", {A, Aacute}), Glyph(W))->LayersSecond(), 5);
  // Puts the class pair ahead of the glyph pairs, so that breaking it has to insert its two glyph
  // pairs at the front and not at the end: A W, Aacute W, then the three original pairs, five in
  // all.
  sub.Items().Move(3, 0);
  sub.BreakAllItems();
  ASSERT_EQ(sub.Items().Count(), 5);
  EXPECT_EQ(sub.Items()[0]->ClassFirst(), Glyph(A));
  EXPECT_EQ(sub.Items()[1]->ClassFirst(), Glyph(Aacute));
  EXPECT_EQ(sub.Items()[1]->GetValueFormatsSecond(), 0x0004);
  // The pairs also end up ordered by glyph id. Of the two A V pairs the one with -1 stays and the
  // one with -3 goes, leaving four.
  sub.RemoveDuplicatePairs();
  std::vector<std::string> pairs;
  // A dash stands for a first side without layers, as in the pairs broken out of the class, whose
  // value sits on the second side.
  for (const TGPOSPair* pair : sub.Items())
    pairs.push_back(pair->ClassFirst()->DisplayName() + " " + pair->ClassSecond()->DisplayName() + " " +
                    (pair->LayersFirst().Count() ? std::to_string(pair->LayersFirst()[0].Value().XAdvance()) : "-"));
  EXPECT_EQ(pairs, (std::vector<std::string>{"g1 g4 -1", "g1 g5 -", "g1 g6 -2", "g2 g5 -"}));
}

// Long lists in random order over glyph ids of several thousands, with
// repeats, empty and missing classes: sorted by first then second glyph
// (-1 for none), equal keys by ItemIndex, then by place; of repeats the
// first not yet marked stays. Once numbered in list order (as before a
// save), once with ItemIndex falling along the list.
TEST_F(PairTest, SortingLongListsOrdersByGlyphsThenItemIndexThenPlace) {
  MakeFont(5000);
  TGlyphClass* empty = Class("Empty", {});
  for (const bool numbered : {true, false}) {
    SCOPED_TRACE(numbered);
    TGPOSPairList list(&Set(), true);
    std::mt19937 random(numbered ? 7 : 8);
    // About one side in 200 is missing and one in 200 is the empty class. Roughly half of the rest
    // come from only 40 glyphs, which makes repeated keys frequent, while the others spread over
    // the whole font.
    const auto side = [&]() -> TGlyphClass* {
      const uint32_t r = random() % 200;
      if (r == 0) return nullptr;
      if (r == 1) return empty;
      return Glyph(static_cast<int>(r < 100 ? random() % 40 : random() % 5000));
    };
    for (int i = 0; i < 3000; ++i) {
      // C++ leaves open which side() call runs first. That does no harm, as the expectations are
      // read from the finished pairs.
      TGPOSPair* pair = new TGPOSPair(&Set(), side(), side());
      list.Add(pair);
      // In the falling case three neighbours share an index: i = 0, 1, 2 give 1000 and i = 3 gives
      // 999. Equal keys can then tie on ItemIndex and must fall back to place. The last value is
      // 1, so no pair gets the -1 mark by accident.
      pair->SetItemIndex(numbered ? i : 1000 - i / 3);
    }
    list.Get(0)->SetItemIndex(-1);  // marked before: the next of its key stays
    struct TExpected {
      int32_t First, Second, Index, Place;
      const TGPOSPair* Pair;
    };
    std::vector<TExpected> expected;
    // The snapshot has to precede the sort, because sorting sets ItemIndex to -1 on repeats and
    // changes the places.
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TGPOSPair* pair = list[i];
      const auto index = [](const TGlyphClass* aClass) { return aClass ? aClass->PrimaryGlyphIndex() : -1; };
      expected.push_back({index(pair->ClassFirst()), index(pair->ClassSecond()), pair->ItemIndex(), i, pair});
    }
    // Place is unique, so no two entries compare equal and the result is fixed even though
    // std::sort is not stable.
    std::sort(expected.begin(), expected.end(), [](const TExpected& a, const TExpected& b) {
      return std::tie(a.First, a.Second, a.Index, a.Place) < std::tie(b.First, b.Second, b.Index, b.Place);
    });
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<bool> kept;
    // The order of the two conditions matters: a pair already marked -1 does not enter its key
    // into seen, so the next pair with that key still counts as the first.
    for (const TExpected& e : expected)
      kept.push_back(e.Pair->ItemIndex() != -1 && seen.insert({e.First, e.Second}).second);
    // Sorting reorders and marks but removes nothing, hence the unchanged count.
    list.SortByGlyphIndex();
    ASSERT_EQ(list.Count(), static_cast<int32_t>(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(list[static_cast<int32_t>(k)], expected[k].Pair) << k;
      EXPECT_EQ(list[static_cast<int32_t>(k)]->ItemIndex() != -1, kept[k]) << k;
    }
  }
}

// Reads aWords as a pair subtable; the pairs as "FIRSTS SECONDS XADV" (glyph
// ids joined by ","), or "error: ..." when it raised.
std::vector<std::string> ReadPairs(TOpenTypeFeatureSet& aSet, const std::vector<uint32_t>& aWords) {
  TGPOSPairLookup lookup(&aSet);
  auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  TOpenTypeFeatureFontStream stream;
  for (const uint32_t w : aWords) WriteUInt16BE(stream, w);
  // Loading starts at the stream's current position, which is at the end after writing.
  stream.SetPosition(0);
  try {
    sub.LoadFromFontStream(stream);
  } catch (const Exception& e) {
    return {std::string("error: ") + e.what()};
  }
  std::vector<std::string> pairs;
  const auto ids = [](const TGlyphClass* aClass) {
    std::string text;
    for (const TGlyphContainer* glyph : aClass->Glyphs().Items()) text += (text.empty() ? "" : ",") + std::to_string(glyph->GlyphIndex());
    return text;
  };
  for (const TGPOSPair* pair : sub.Items())
    pairs.push_back(ids(pair->ClassFirst()) + " " + ids(pair->ClassSecond()) + " " +
                    std::to_string(pair->LayersFirst().DefaultMaster()->Value().XAdvance()));
  return pairs;
}

TEST_F(PairTest, ReadingDamagedOrOddSubtables) {
  struct Case {
    const char* Name;
    // Offsets inside the table count bytes while the list counts 16-bit words, so coverage at 24
    // is word 12. Values are two's complement: 0xFFF6 is -10 and 0xFFEC is -20. In the "format 2"
    // case the 5 stands in second class 0 and makes no pair.
    std::vector<uint32_t> Words;
    // A lone "error: " accepts any message. The two cases with 0xFFFF second classes differ in the
    // value format: with 4 the records run past the end and raise, with 0 a record takes no bytes,
    // so loading succeeds without pairs.
    std::vector<std::string> Pairs;
  };
  // Format 2 header: format, coverage, vf1, vf2, classDef1, classDef2,
  // class1Count, class2Count.
  const std::vector<Case> cases = {
      {"format 1",
       {1, 12, 4, 0, 1, 18, /*coverage*/ 1, 1, 3, /*set*/ 2, 4, 0xFFF6, 99, 0xFFF0},
       {"3 4 -10"}},  // the second record's glyph 99 is outside the font
      {"format 1 set count differs",
       {1, 14, 4, 0, 2, 20, 20, 1, 1, 3},
       {"error: Expecting coverage table to be the same size as number of kerning pairs"}},
      {"format 1 records past the end", {1, 12, 4, 0, 1, 18, 1, 1, 3, 0xFFFF}, {"error: "}},
      {"format 2",
       {2, 24, 4, 0, 32, 40, 2, 2, /*records*/ 0, 0xFFF6, 5, 0xFFEC,
        /*coverage at 24*/ 1, 2, 1, 3, /*classDef1 at 32: glyph 3 class 1*/ 1, 3, 1, 1, /*classDef2 at 40*/ 1, 4, 1, 1},
       {"1 4 -10", "3 4 -20"}},  // class 0 is the coverage glyph 1; class-2 value 0 makes no pair
      {"format 2 class count above the ClassDefs", {2, 16, 4, 0, 22, 0, 3, 1, 1, 1, 1, /*classDef1 at 22*/ 1, 1, 1, 5}, {}},
      {"format 2 records past the end", {2, 16, 4, 0, 0, 22, 1, 0xFFFF, 1, 1, 1, 1, 1, 1, 0xFFFE}, {"error: "}},
      {"format 2 without values", {2, 16, 0, 0, 0, 22, 1, 0xFFFF, 1, 1, 1, 1, 1, 1, 0xFFFE}, {}},
      {"unknown format", {3, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> pairs = ReadPairs(Set(), c.Words);
    if (c.Pairs.size() == 1 && c.Pairs[0] == "error: ") {
      ASSERT_EQ(pairs.size(), 1u);
      EXPECT_EQ(pairs[0].rfind("error: ", 0), 0u) << pairs[0];
    } else {
      EXPECT_EQ(pairs, c.Pairs);
    }
  }
}

TEST_F(PairTest, ProjectAndUndoStreams) {
  TGPOSPairLookup lookup(&Set());
  auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable("kern"));
  sub.SetPairPosFormat1(true);
  TGlyphClass* aa = Class("AA", {A, Aacute});
  TGPOSPair* pair = AddPair(sub, aa, Glyph(V));
  // The 3 lands in the first of the four value numbers, ahead of the advance, as the old form
  // written below shows. It makes the comparison cover more than the advance.
  SetValue(pair->LayersFirst(), -50, 3);
  SetValue(pair->LayersSecond(), 0);
  SetValue(AddPair(sub, Glyph(B), Glyph(T))->LayersFirst(), -20);
  // The streams refer to classes by id, so the ids have to be current before anything is saved.
  Set().GlyphClasses().RebuildIds();

  TMemoryStream stream;
  sub.SaveToProjectStreamVL14(stream);
  const std::vector<uint8_t> bytes = stream.Bytes();
  // Name, comment, flags word with bit 1, count, then the first pair's ids.
  const int32_t aaId = aa->Id234();
  // Strings are a 32-bit count of characters followed by two bytes for each: 4, then "kern"; the
  // empty comment is a bare zero count. The flags word 2 and the pair count 2 follow. Only the low
  // byte of the class id is filled in, so the check needs an id below 256.
  const std::vector<uint8_t> head = {4, 0, 0, 0, 'k', 0, 'e', 0, 'r', 0, 'n', 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0,
                                     static_cast<uint8_t>(aaId), 0, 0, 0};
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);

  for (const uint32_t version : {14u, 10u}) {
    SCOPED_TRACE(version);
    TMemoryStream source;
    if (version == 14) {
      sub.SaveToProjectStreamVL14(source);
    } else {
      // The old form: one value of four int16 per side.
      WriteInteger(source, 0), WriteInteger(source, 0), WriteWord(source, ilsfPairFormat1), WriteInteger(source, 1);
      WriteInteger(source, aaId), WriteInteger(source, Glyph(V)->Id234());
      // The first four numbers belong to the first side and the last four to the second, matching
      // the -50 with 3 and the explicit zero set above.
      for (const int16_t v : {3, 0, -50, 0, 0, 0, 0, 0}) WriteWord(source, static_cast<uint16_t>(v));
    }
    source.SetPosition(0);
    TGPOSPairLookupSub copy(&Set(), &lookup);
    copy.LoadFromProjectStreamVL13(source, version);
    EXPECT_TRUE(copy.PairPosFormat1());
    ASSERT_GE(copy.Items().Count(), 1);
    // The old stream holds one pair and the new one two, so only the first pair is compared.
    EXPECT_TRUE(copy.Items()[0]->Matches(*sub.Items()[0]));
  }

  // Deleting the pairs of a class whose glyphs all go, then undoing.
  fFont->BeginUpdate();
  fFont->Items(A)->MarkForDeletion();
  fFont->Items(Aacute)->MarkForDeletion();
  // Both glyphs of AA are marked by now, so the class itself counts as going. The flags are
  // computed before the undo data is saved, and that happens before the deletion, while the pairs
  // still exist.
  Set().GlyphClasses().CalculateClassDeletionFlags();
  TMemoryStream undo;
  sub.SaveToUndoStream(undo);
  sub.DeleteMarkedGlyphs();
  ASSERT_EQ(sub.Items().Count(), 1);
  undo.SetPosition(0);
  sub.LoadFromUndoStream(undo);
  ASSERT_EQ(sub.Items().Count(), 2);
  // The restored pair must return to its old place and refer to the same class object, not to a
  // copy with equal glyphs.
  EXPECT_EQ(sub.Items()[0]->ClassFirst(), aa);
  EXPECT_EQ(sub.Items()[0]->LayersFirst().DefaultMaster()->Value().XAdvance(), -50);
  TMemoryStream bad;
  // The stream ends after two integers, and loading it must raise.
  WriteInteger(bad, 1), WriteInteger(bad, 7);
  bad.SetPosition(0);
  EXPECT_THROW(sub.LoadFromUndoStream(bad), Exception);
}

TEST_F(PairTest, MasterDeletionAndItsUndo) {
  TFontMaster* bold = fFont->FontMasters().AddMasterAt(TVarTuple{}, false);
  TGPOSPairLookup lookup(&Set());
  auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  TGPOSPair* both = AddPair(sub, Glyph(A), Glyph(V));
  SetValue(both->LayersFirst(), -10);
  both->LayersFirst().AddMaster(bold)->Value().SetXAdvance(-20);
  SetValue(both->LayersSecond(), 0);
  TGPOSPair* boldOnly = AddPair(sub, Glyph(B), Glyph(T));
  SetValue(boldOnly->LayersFirst(), -5);
  // This second side has a layer for bold alone, unlike the other pair, which has a default layer
  // on both sides and so outlives the master.
  boldOnly->LayersSecond().AddMaster(bold)->Value().SetXAdvance(7);
  Set().GlyphClasses().RebuildIds();

  bold->MarkForDeletion();
  TMemoryStream undo;
  // The layers have to be saved before DeleteMaster drops them. The data must cover both losses: a
  // single layer from the first pair and the whole second pair.
  sub.SaveToUndoStreamMasters(undo);
  sub.DeleteMaster(bold);
  // The pair whose second side had only the bold layer goes.
  ASSERT_EQ(sub.Items().Count(), 1);
  EXPECT_EQ(sub.Items()[0]->LayersFirst().Count(), 1);
  undo.SetPosition(0);
  sub.LoadFromUndoStreamMasters(undo);
  ASSERT_EQ(sub.Items().Count(), 2);
  EXPECT_EQ(sub.Items()[0]->LayersFirst().Count(), 2);
  EXPECT_EQ(sub.Items()[1]->LayersSecond().Count(), 1);
  EXPECT_EQ(sub.Items()[1]->LayersSecond()[0].Value().XAdvance(), 7);
}

TEST_F(PairTest, ImportMasterTakesValuesByGlyphAndClassName) {
  // The source: a font of the same glyph names and one more, g16.
  auto source = std::make_unique<TFontContainer>();
  source->BeginUpdate();
  for (int g = 0; g < 17; ++g) source->AddGlyph()->SetName("g" + std::to_string(g));
  source->EndUpdate(false);
  TFontMaster* sourceMaster = source->FontMasters().AddDefault();
  TOpenTypeFeatureSet& sourceSet = source->FeatureSet();
  const auto sourceClass = [&](const std::string& aName, const std::vector<int>& aIds) {
    std::unique_ptr<TGlyphClass> cls = sourceSet.GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, aName);
    for (const int id : aIds) cls->Glyphs().Add(source->Items(id));
    // The raw pointer is taken before release() passes ownership to the source font's class list.
    TGlyphClass* result = cls.get();
    sourceSet.GlyphClasses().Add(cls.release());
    return result;
  };
  TGPOSPairLookup from(&sourceSet);
  auto& fromSub = static_cast<TGPOSPairLookupSub&>(*from.AddSubTable());
  const auto sourcePair = [&](TGlyphClass* aFirst, TGlyphClass* aSecond, int aValue) {
    auto* pair = new TGPOSPair(&sourceSet, aFirst, aSecond);
    pair->LayersFirst().AddMaster(sourceMaster)->Value().SetXAdvance(static_cast<int16_t>(aValue));
    fromSub.Items().Add(pair);
  };
  sourcePair(sourceSet.GlyphClasses().ForceByGlyphId(A), sourceSet.GlyphClasses().ForceByGlyphId(V), -30);
  sourcePair(sourceClass("AA", {A, Aacute}), sourceClass("VW", {V, W}), -12);
  sourcePair(sourceSet.GlyphClasses().ForceByGlyphId(B), sourceSet.GlyphClasses().ForceByGlyphId(T), -8);
  sourcePair(sourceClass("AX", {A, 16}), sourceClass("VW", {V, W}), -99);  // g16 is missing here

  TGPOSPairLookup lookup(&Set());
  auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  // A pair of B and T with the same class names already exists.
  TGPOSPair* existing = AddPair(sub, Glyph(B), Glyph(T));
  // Import has to overwrite this -1 with -8 and leave the pair first in the list, not add a second
  // B T pair.
  SetValue(existing->LayersFirst(), -1);
  // The pairs not yet present follow in source order. AA and VW are not created for the target by
  // this test, so the import has to bring them along, and the AX pair is left out entirely because
  // one of its glyphs has no counterpart.
  lookup.ImportMaster(fFont->FontMasters().DefaultMaster(), from, sourceMaster);
  std::vector<std::string> pairs;
  for (const TGPOSPair* pair : sub.Items())
    pairs.push_back(pair->ClassFirst()->DisplayName() + " " + pair->ClassSecond()->DisplayName() + " " +
                    std::to_string(pair->LayersFirst().DefaultMaster()->Value().XAdvance()));
  EXPECT_EQ(pairs, (std::vector<std::string>{"g3 g6 -8", "g1 g4 -30", "@AA @VW -12"}));
}

// About 300 x 300 class kerning with glyph exceptions: more than 64 KB, so
// the class subtable splits; every glyph pair keeps its value.
TEST_F(PairTest, LargeClassKerningSplitsAndKeepsEveryPair) {
  constexpr int kFirst = 300, kSecond = 300;
  MakeFont(1 + 2 * kFirst + kSecond);
  // First class i owns glyphs 1 + 2i and 2 + 2i, so class 7 has 15 and 16. First glyphs fill 1 to
  // 600 and second glyphs 601 to 900, so no glyph belongs to two classes on a side, apart from the
  // twin.
  const auto firstGlyph = [](int aClass, int k) { return 1 + 2 * aClass + k; };
  const auto secondGlyph = [](int aClass) { return 1 + 2 * kFirst + aClass; };
  TGPOSPairLookup lookup(&Set());
  // The exceptions come first in the lookup because the first subtable that holds a pair decides
  // its value.
  auto& exceptions = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  auto& classes = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
  std::vector<TGlyphClass*> firsts, seconds;
  for (int i = 0; i < kFirst; ++i) firsts.push_back(Class("F" + std::to_string(i), {firstGlyph(i, 0), firstGlyph(i, 1)}));
  for (int j = 0; j < kSecond; ++j) seconds.push_back(Class("S" + std::to_string(j), {secondGlyph(j)}));
  // A twin of first class 7: a distinct object with the same glyphs.
  TGlyphClass* twin = Class("F7twin", {firstGlyph(7, 0), firstGlyph(7, 1)});
  std::map<std::pair<int, int>, int> expected;
  for (int i = 0; i < kFirst; ++i)
    for (int j = 0; j < kSecond; ++j) {
      // Values run from -48 to 48. Zero is replaced by 1, as for i = 5, j = 1 where 35 + 13 = 48,
      // because a zero value would not show up as a kerning line.
      int value = (i * 7 + j * 13) % 97 - 48;
      if (value == 0) value = 1;
      // First class 7 alternates between the two objects by the parity of j, so its row is spread
      // over both.
      SetValue(AddPair(classes, i == 7 && j % 2 ? twin : firsts[i], seconds[j])->LayersFirst(), value);
      for (int k = 0; k < 2; ++k) expected[{firstGlyph(i, k), secondGlyph(j)}] = value;
    }
  std::mt19937 random(50);
  for (int e = 0; e < 200; ++e) {
    const int g1 = firstGlyph(static_cast<int>(random() % kFirst), static_cast<int>(random() % 2));
    const int g2 = secondGlyph(static_cast<int>(random() % kSecond));
    // Exceptions start at 100, above any class value, so a test against 100 tells whether a pair
    // already has one.
    SetValue(AddPair(exceptions, Glyph(g1), Glyph(g2))->LayersFirst(), 100 + e);
    expected.try_emplace({g1, g2}, 0);
    if (expected[{g1, g2}] < 100) expected[{g1, g2}] = 100 + e;  // the first exception of a pair wins
  }
  lookup.PrepareForFontSave();
  ASSERT_EQ(classes.SaveFormat(), TPairLookupSaveFormat::plsfClasses);
  // The values alone take 300 * 300 * 2 = 180000 bytes, well past what a 16-bit offset can reach.
  EXPECT_GT(classes.MeasureSize(), 65535);
  lookup.SplitLargeSubTables();
  ASSERT_GT(lookup.SubTables().Count(), 2);

  std::vector<std::string> hex;
  std::vector<const TAbstractFeatureSetLookupSub*> holding7;
  for (const TAbstractFeatureSetLookupSub* sub : lookup.SubTables()) {
    const auto& pairs = static_cast<const TGPOSPairLookupSub&>(*sub);
    EXPECT_LE(pairs.MeasureSize(), 65535);
    if (sub != &exceptions) {
      // The original class subtable keeps its name; only the ones made by the split get the
      // prefix.
      EXPECT_EQ(sub->Name().rfind("AutoSplit_", 0) == 0, sub != &classes) << sub->Name();
    }
    // Matches compares glyphs, so it finds both F7 and its twin. The pairs of a subtable are
    // visited together, so comparing with the last entry is enough to list a subtable once. If the
    // twins were parted, the first subtable covering glyph 15 would also answer for the second
    // classes it lacks, with zero, and hide the other.
    for (const TGPOSPair* pair : pairs.Items())
      if (pair->ClassFirst()->Matches(*twin) && (holding7.empty() || holding7.back() != sub)) holding7.push_back(sub);
    hex.push_back(Write(*sub));
  }
  EXPECT_EQ(holding7.size(), 1u) << "the twins of first class 7 part";

  std::vector<std::string> kerning;
  for (const auto& [pair, value] : expected)
    kerning.push_back("kern " + std::to_string(pair.first) + " " + std::to_string(pair.second) + " 0,0," +
                      std::to_string(value) + ",0 0,0,0,0");
  // Compares the ids as numbers; as text, "kern 10" would come before "kern 9".
  std::sort(kerning.begin(), kerning.end(), [](const std::string& a, const std::string& b) {
    int a1, a2, b1, b2;
    std::sscanf(a.c_str(), "kern %d %d", &a1, &a2);
    std::sscanf(b.c_str(), "kern %d %d", &b1, &b2);
    return std::pair{a1, a2} < std::pair{b1, b2};
  });
  EXPECT_EQ(Filter(Decode("pair", hex), "kern"), kerning);
}

// One first glyph and n second glyphs: a format-1 subtable of 20 + 4n bytes.
TEST_F(PairTest, GlyphSubtablesSplitOnlyPast65535Bytes) {
  // The fixed 20 bytes are ten of header, two for the set offset, six of coverage and two for the
  // record count; each record adds a glyph id and an advance. 16378 pairs give 65532 bytes and
  // still fit, while 16379 give 65536, one byte too many.
  for (const int n : {16378, 16379}) {
    SCOPED_TRACE(n);
    MakeFont(n + 2);
    TGPOSPairLookup lookup(&Set());
    auto& sub = static_cast<TGPOSPairLookupSub&>(*lookup.AddSubTable());
    Set().GlyphClasses().BeginFastGlyphId();
    // The minus binds before the remainder, so -g % 50 lies between -49 and 0 and the value
    // between -50 and -1. For g = 50 it is -1, and no pair gets zero.
    for (int g = 2; g < n + 2; ++g) SetValue(AddPair(sub, Glyph(1), Glyph(g))->LayersFirst(), -g % 50 - 1);
    Set().GlyphClasses().EndFastGlyphId();
    lookup.PrepareForFontSave();
    EXPECT_EQ(sub.MeasureSize(), 20 + 4 * n);
    lookup.SplitLargeSubTables();
    int32_t pairs = 0;
    // Splitting may only move pairs, so the counts over all subtables must still add up to n.
    for (const TAbstractFeatureSetLookupSub* s : lookup.SubTables()) pairs += s->ItemCount();
    EXPECT_EQ(pairs, n);
    EXPECT_EQ(lookup.SubTables().Count(), n == 16378 ? 1 : 2);
    if (lookup.SubTables().Count() == 2) {
      EXPECT_EQ(lookup.SubTables()[1]->Name().rfind("AutoSplit_", 0), 0u);
    }
  }
}

}  // namespace
}  // namespace vc
