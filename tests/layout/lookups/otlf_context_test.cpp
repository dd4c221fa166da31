#include "layout/lookups/otlf_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fontdata/opentype_script_tags.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/otlf_context_dump.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookup_classes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

constexpr int32_t kGlyphs = 12;

std::string Hex(TMemoryStream& aStream) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  const auto* bytes = static_cast<const uint8_t*>(aStream.Memory());
  for (int64_t i = 0; i < aStream.Size(); ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

std::vector<uint8_t> Words(const std::vector<uint32_t>& aWords) {
  std::vector<uint8_t> bytes;
  for (const uint32_t w : aWords) {
    bytes.push_back(static_cast<uint8_t>(w >> 8));
    bytes.push_back(static_cast<uint8_t>(w));
  }
  return bytes;
}

// Classes of a rule in the table of cases: one glyph id, several, or class 0
// (an empty list).
using TIds = std::vector<int32_t>;
struct TRuleSpec {
  std::vector<TIds> BackTrack;
  std::vector<TIds> Input;
  std::vector<TIds> LookAhead;
};

// A font of the glyphs g0 to g11 and a chained context lookup whose rules
// call one single substitution lookup.
class ContextTest : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
    fFont->BeginUpdate();
    for (int i = 0; i < kGlyphs; ++i) fFont->AddGlyph()->SetName("g" + std::to_string(i));
    fFont->EndUpdate(false);
    fSingle = Set().AddLookup(&TGSUBSingleLookup::New);
    fSingle->AddSubTable();
  }
  void TearDown() override {
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  TOpenTypeFeatureSet& Set() { return fFont->FeatureSet(); }
  TGlyphClass* Class0() { return Set().GlyphClasses().Class0(); }

  // One id: the glyph's single class; several: a user class; none: class 0.
  TGlyphClass* Cls(const TIds& aIds) {
    if (aIds.empty()) return Class0();
    if (aIds.size() == 1) return Set().GlyphClasses().ForceByGlyphId(aIds[0]);
    std::unique_ptr<TGlyphClass> cls = Set().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, "");
    for (const int32_t id : aIds) cls->AddGlyphByID(id);
    cls->SetName("c" + std::to_string(Set().GlyphClasses().Count()));
    TGlyphClass* result = cls.get();
    Set().GlyphClasses().Add(cls.release());
    return result;
  }
  TAbstractChainedContextLookupSub* NewSub(const std::vector<TRuleSpec>& aRules) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(&TGSUBChainedContextLookup::New);
    auto* sub = dynamic_cast<TAbstractChainedContextLookupSub*>(lookup->AddSubTable());
    for (const TRuleSpec& spec : aRules) {
      auto rule = std::make_unique<TContextRule>(&Set());
      for (const TIds& ids : spec.BackTrack) rule->BackTrack().Add(Cls(ids));
      for (const TIds& ids : spec.Input) rule->Input().Add(Cls(ids));
      for (const TIds& ids : spec.LookAhead) rule->LookAhead().Add(Cls(ids));
      rule->SubstTables().Add(fSingle, 0);
      sub->Rules().Add(rule.release());
    }
    return sub;
  }
  // The subtable's bytes as written through the optimizer, in hex.
  std::string Write(const TAbstractFeatureSetLookupSub& aSub) {
    Set().Lookups().NeedIds();
    TOpenTypeFeatureFontStream stream;
    TTableOptimizer optimizer(&stream, 0);
    aSub.SaveToFontStream(stream, &optimizer);
    optimizer.ProcessAll(stream, 0);
    return Hex(stream);
  }
  // fontTools' reading of the hex bytes.
  std::vector<std::string> Decode(const std::string& aKind, const std::string& aHex) {
    const testing::TOracleResult result =
        testing::RunOracle("layout/oracle/context_oracle.py", {aKind, std::to_string(kGlyphs), aHex});
    EXPECT_EQ(result.Status, 0);
    return result.Lines();
  }
  // The model's rule lines in the oracle's form.
  std::vector<std::string> ModelLines(const TAbstractContextBaseLookupSub& aSub, const testing::TClassZero& aZero) {
    return testing::ContextRuleLines(aSub, "G 0", Class0(), aZero, [](const TAbstractFeatureSetLookup* aLookup) {
      return "G" + std::to_string(aLookup ? aLookup->Id234() : -1);
    });
  }
  static std::vector<std::string> Only(const std::vector<std::string>& aLines, const std::string& aPrefix) {
    std::vector<std::string> result;
    for (const std::string& line : aLines)
      if (line.rfind(aPrefix, 0) == 0) result.push_back(line);
    return result;
  }
  // Every glyph of the first input set of every rule line is in the
  // Coverage line (no rule is unreachable).
  static void ExpectReachable(const std::vector<std::string>& aDecoded) {
    const std::vector<std::string> cov = Only(aDecoded, "cov ");
    if (cov.empty()) return;
    const auto expand = [](const std::string& aRanges) {
      std::vector<int32_t> ids;
      std::stringstream in(aRanges);
      std::string part;
      while (std::getline(in, part, ',')) {
        if (part == "-") continue;
        const size_t dash = part.find('-');
        const int32_t from = std::stoi(part.substr(0, dash));
        const int32_t to = dash == std::string::npos ? from : std::stoi(part.substr(dash + 1));
        for (int32_t id = from; id <= to; ++id) ids.push_back(id);
      }
      return ids;
    };
    const std::vector<int32_t> covered = expand(cov[0].substr(4));
    for (const std::string& line : Only(aDecoded, "rule ")) {
      const size_t at = line.find(" I:") + 3;
      const std::string first = line.substr(at, line.find_first_of("; ", at) - at);
      for (const int32_t id : expand(first))
        EXPECT_NE(std::find(covered.begin(), covered.end(), id), covered.end()) << line;
    }
  }

  std::unique_ptr<TFontContainer> fFont;
  TAbstractFeatureSetLookup* fSingle = nullptr;
};

// ---- writing -------------------------------------------------------------------------------

TEST_F(ContextTest, WriterChoosesTheFormatAndFontToolsReadsTheSameRules) {
  struct TCase {
    const char* Name;
    std::vector<TRuleSpec> Rules;
    int Format;
  };
  const std::vector<TCase> cases = {
      {"three one-glyph classes", {{{{1}}, {{2}}, {{3}}}}, 3},
      {"four one-glyph classes", {{{{1}}, {{2}}, {{3}, {4}}}}, 1},
      {"two rules of one-glyph classes", {{{}, {{5}, {6}}, {}}, {{{1}}, {{2}}, {}}, {{}, {{5}}, {{7}}}}, 1},
      {"one rule with a two-glyph class", {{{}, {{2, 3}}, {{4}}}}, 3},
      {"two rules with a two-glyph class", {{{}, {{2, 3}}, {{4}}}, {{}, {{5}}, {{2, 3}}}}, 2},
      {"class 0 in the lookahead", {{{}, {{2}}, {{}}}}, 2},
      {"class 0 first", {{{}, {{}, {2}}, {}}, {{}, {{3, 4}}, {}}}, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAbstractChainedContextLookupSub* sub = NewSub(c.Rules);
    const testing::TClassZero zero = testing::SubtableClassZero(*sub, Class0(), kGlyphs);
    const std::vector<std::string> decoded = Decode("chained", Write(*sub));
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded[0], "format " + std::to_string(c.Format));
    // The writer sorted the model's rules into the written order.
    EXPECT_EQ(Only(decoded, "rule "), ModelLines(*sub, zero));
    ExpectReachable(decoded);
  }
}

// Every context subtable of real fonts, read, prepared and split as the
// writer does, then written: fontTools reads the rules the model holds, with
// class 0 standing for what it stood for when read. Context (non-chained)
// lookups are written as the chained lookups any copy of the set makes.
TEST_F(ContextTest, RealSubtablesWriteBackTheRulesTheyWereReadAs) {
  for (const std::string path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
                                 "/usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoMusic-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSansCoptic-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf",
                                 "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"}) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> file = testing::ReadFontFile(path);
    if (file.empty()) continue;
    TearDown();
    fFont = std::make_unique<TFontContainer>();
    TGarbageCollector::SetActive(false);
    const std::vector<uint8_t> maxp = testing::SfntTableBytes(file, "maxp");
    const int32_t glyphs = (maxp.at(4) << 8) | maxp.at(5);
    fFont->BeginUpdate();
    for (int32_t i = 0; i < glyphs; ++i) fFont->AddGlyph()->SetName("g" + std::to_string(i));
    fFont->EndUpdate(false);
    for (const std::string tag : {"GSUB", "GPOS"}) {
      const std::vector<uint8_t> table = testing::SfntTableBytes(file, tag);
      if (table.empty()) continue;
      TOpenTypeFeatureFontStream stream;
      stream.WriteBuffer(table.data(), static_cast<int64_t>(table.size()));
      stream.SetPosition(0);
      if (tag == "GSUB") {
        TGSUBOpenTypeFeatureSetReader reader(Set());
        reader.LoadFromStream(stream);
      } else {
        TGPOSOpenTypeFeatureSetReader reader(Set());
        reader.LoadFromStream(stream);
      }
    }
    // Context lookups become chained ones, as copies of the set make them.
    Set().RebuildIds();
    std::vector<std::unique_ptr<TAbstractFeatureSetLookup>> copies;
    std::vector<TAbstractFeatureSetLookup*> targets;
    for (TAbstractFeatureSetLookup* lookup : Set().Lookups()) {
      if (dynamic_cast<TAbstractContextLookup*>(lookup)) {
        copies.push_back(LookupClassOfKind(lookup->GetLookupKind())(&Set()));
        copies.back()->Clone(*lookup);
        targets.push_back(copies.back().get());
      } else if (dynamic_cast<TAbstractChainedContextLookup*>(lookup)) {
        targets.push_back(lookup);
      }
    }
    std::vector<const TAbstractContextBaseLookupSub*> subs;
    std::vector<testing::TClassZero> zeros;
    for (TAbstractFeatureSetLookup* lookup : targets) {
      ASSERT_NE(dynamic_cast<TAbstractChainedContextLookup*>(lookup), nullptr);
      std::vector<testing::TClassZero> read;
      for (const TAbstractFeatureSetLookupSub* sub : lookup->SubTables())
        read.push_back(testing::SubtableClassZero(dynamic_cast<const TAbstractContextBaseLookupSub&>(*sub), Class0(),
                                                  glyphs));
      // A split part keeps class 0 of the subtable it came from.
      std::vector<const TAbstractFeatureSetLookupSub*> before(lookup->SubTables().begin(), lookup->SubTables().end());
      lookup->PrepareForFontSave();
      lookup->SplitLargeSubTables();
      size_t from = 0;
      for (const TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
        for (size_t b = 0; b < before.size(); ++b)
          if (before[b] == sub) from = b;
        subs.push_back(dynamic_cast<const TAbstractContextBaseLookupSub*>(sub));
        zeros.push_back(read.at(from));
      }
    }
    ASSERT_FALSE(subs.empty());
    const testing::TTempFolder folder;
    const std::string batch = folder.Path() + "/subtables.txt";
    {
      std::ofstream out(batch);
      for (const TAbstractContextBaseLookupSub* sub : subs) out << "chained " << Write(*sub) << "\n";
    }
    const testing::TOracleResult result =
        testing::RunOracle("layout/oracle/context_oracle.py", {"batch", std::to_string(glyphs), batch});
    ASSERT_EQ(result.Status, 0);
    std::vector<std::string> expected, decoded;
    for (size_t n = 0; n < subs.size(); ++n) {
      expected.push_back("subtable " + std::to_string(n));
      const std::vector<std::string> lines = ModelLines(*subs[n], zeros[n]);
      expected.insert(expected.end(), lines.begin(), lines.end());
    }
    for (const std::string& line : result.Lines())
      if (line.rfind("rule ", 0) == 0 || line.rfind("subtable ", 0) == 0) decoded.push_back(line);
    EXPECT_EQ(decoded.size(), expected.size());
    // The first difference alone: the lists are long.
    const auto diff = std::mismatch(decoded.begin(), decoded.end(), expected.begin(), expected.end());
    if (diff.first != decoded.end() || diff.second != expected.end())
      ADD_FAILURE() << "written: " << (diff.first != decoded.end() ? *diff.first : "(end)")
                    << "\nread:    " << (diff.second != expected.end() ? *diff.second : "(end)");
  }
}

TEST_F(ContextTest, Format2ClassValuesFollowFirstAppearance) {
  // Sorted, the rule starting with g2 comes first; its input class is value
  // 1, the other rule's first class 2, then the other input classes, then
  // the exclusion class.
  TAbstractChainedContextLookupSub* sub =
      NewSub({{{}, {{5, 6}, {9, 10}}, {}}, {{}, {{2, 3}, {}}, {}}});
  sub->InputExcl().Add(Cls({7, 8}));
  const std::vector<std::string> decoded = Decode("chained", Write(*sub));
  EXPECT_EQ(Only(decoded, "class I"),
            (std::vector<std::string>{"class I 1 2-3", "class I 2 5-6", "class I 3 9-10", "class I 4 7-8"}));
  EXPECT_EQ(Only(decoded, "cov "), std::vector<std::string>{"cov 2-3,5-8"});
}

TEST_F(ContextTest, ReadingAClassTheRulesDoNotUseKeepsItExcluded) {
  // ChainedSequenceContextFormat2 with an input ClassDef of classes 1 (g2)
  // and 2 (g3, g4); the only rule is "class 1, then class 0".
  const std::vector<uint8_t> bytes = Words({
      2, 16, 0, 22, 0, 2, 0, 38,  // format, Coverage, ClassDefs, 2 sets: none and 38
      1, 1, 2,                     // 16: Coverage format 1 of g2
      2, 2, 2, 2, 1, 3, 4, 2,      // 22: ClassDef format 2: g2 -> 1, g3-g4 -> 2
      1, 4,                        // 38: ChainedClassSequenceRuleSet, one rule at +4
      0, 2, 0, 0, 1, 0, 0,         // 42: no backtrack, input 1 then 0, no lookahead, record (0, lookup 0)
  });
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(&TGSUBChainedContextLookup::New);
  auto* sub = dynamic_cast<TAbstractChainedContextLookupSub*>(lookup->AddSubTable());
  TOpenTypeFeatureFontStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  sub->LoadFromFontStream(stream);
  sub->ResolveLookupReferences(nullptr);
  ASSERT_EQ(sub->Rules().Count(), 1);
  ASSERT_EQ(sub->InputExcl().Count(), 1);
  EXPECT_EQ(testing::ClassIds(*sub->InputExcl().Get(0)), (std::vector<int32_t>{3, 4}));
  // Written back, class 0 still leaves g3 and g4 out.
  sub->PrepareForFontSave();
  const std::vector<std::string> decoded = Decode("chained", Write(*sub));
  ASSERT_EQ(Only(decoded, "rule ").size(), 1u);
  EXPECT_NE(Only(decoded, "rule ")[0].find("I:2;0-1,5-11 "), std::string::npos) << Only(decoded, "rule ")[0];
}

TEST_F(ContextTest, SplitKeepsWhatClass0MatchedInEveryPart) {
  // The second rule's input class overlaps the first's; the first rule uses
  // class 0 and the subtable has an exclusion class.
  TAbstractChainedContextLookupSub* sub =
      NewSub({{{}, {{2, 3}}, {{}}}, {{}, {{3, 4}}, {{5}}}, {{}, {{6}}, {{}}}});
  sub->LookAheadExcl().Add(Cls({9, 10}));
  const testing::TClassZero zero = testing::SubtableClassZero(*sub, Class0(), kGlyphs);
  TAbstractFeatureSetLookup* lookup = sub->Parent();
  lookup->SplitLargeSubTables();
  ASSERT_EQ(lookup->SubTables().Count(), 2);
  EXPECT_EQ(lookup->SubTables().Get(0), sub);
  for (int32_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const auto& part = dynamic_cast<const TAbstractChainedContextLookupSub&>(*lookup->SubTables().Get(k));
    const std::vector<std::string> decoded = Decode("chained", Write(part));
    EXPECT_EQ(Only(decoded, "rule "), ModelLines(part, zero));
    ExpectReachable(decoded);
  }
}

TEST_F(ContextTest, ContextSubtablesRefuseToWriteThemselves) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(&TGSUBContextLookup::New);
  TAbstractFeatureSetLookupSub* sub = lookup->AddSubTable();
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(&stream, 0);
  EXPECT_THROW(sub->SaveToFontStream(stream, &optimizer), FontException);
  // Made again by its kind, as every copy of the set does, it is a chained
  // lookup, which writes.
  EXPECT_EQ(lookup->GetLookupKind(), lkGSUBChainedContext);
  const std::unique_ptr<TAbstractFeatureSetLookup> copy = LookupClassOfKind(lookup->GetLookupKind())(&Set());
  EXPECT_NE(dynamic_cast<TGSUBChainedContextLookup*>(copy.get()), nullptr);
}

TEST_F(ContextTest, FirstUseGivesAContextLookupOneNamedRule) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(&TGPOSChainedContextLookup::New);
  Set().Lookups().InitForFirstUse(lookup);
  EXPECT_FALSE(lookup->Name().empty());
  ASSERT_EQ(lookup->SubTables().Count(), 1);
  EXPECT_EQ(lookup->SubTables().Get(0)->Name(), "Subtable 1");
  const auto& sub = dynamic_cast<const TAbstractContextBaseLookupSub&>(*lookup->SubTables().Get(0));
  ASSERT_EQ(sub.Rules().Count(), 1);
  EXPECT_EQ(sub.Rules().Get(0)->Name(), "Rule 1");
  EXPECT_TRUE(sub.Empty());
  // Other kinds get the subtable alone.
  Set().Lookups().InitForFirstUse(fSingle);
  EXPECT_EQ(fSingle->SubTables().Count(), 2);
}

// ---- reverse chaining -----------------------------------------------------------------------

TEST_F(ContextTest, ReverseChainingWritesTheFirstSubstituteOfEveryGlyph) {
  // Two nested single lookups both substitute g2; the first record's g7
  // wins. Without context the subtable stays after preparation.
  const auto single = [&](std::vector<std::pair<int32_t, int32_t>> aPairs) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(&TGSUBSingleLookup::New);
    auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable());
    for (const auto& [from, to] : aPairs) {
      auto item = std::make_unique<TGSUBSimpleItem>(&Set());
      item->Input().Add(Cls({from}));
      item->Output().Add(Cls({to}));
      sub->Items().Add(item.release());
    }
    return lookup;
  };
  TAbstractFeatureSetLookup* first = single({{2, 7}});
  TAbstractFeatureSetLookup* second = single({{3, 8}, {2, 9}});
  struct TCase {
    std::vector<TIds> BackTrack, LookAhead;
    std::string Expected;
  };
  for (const TCase& c : std::vector<TCase>{{{{4, 5}}, {{6}}, "rev G 0 B:4-5 L:6 S:2>7,3>8"},
                                           {{}, {}, "rev G 0 B: L: S:2>7,3>8"}}) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(&TGSUBRevChainingContextLookup::New);
    auto* sub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(lookup->AddSubTable());
    for (const TIds& ids : c.BackTrack) sub->Rule().BackTrack().Add(Cls(ids));
    for (const TIds& ids : c.LookAhead) sub->Rule().LookAhead().Add(Cls(ids));
    sub->Rule().SubstTables().Add(first, 0);
    sub->Rule().SubstTables().Add(second, 0);
    EXPECT_EQ(sub->ItemCount(), 3);
    dynamic_cast<TGSUBRevChainingContextLookup*>(lookup)->SaveToInternalStream();
    EXPECT_EQ(sub->Rule().SubstTables().Count(), 0);
    EXPECT_FALSE(sub->Empty());
    lookup->RemoveEmptySubTables();
    ASSERT_EQ(lookup->SubTables().Count(), 1);
    const std::vector<std::string> decoded = Decode("reverse", Write(*sub));
    EXPECT_EQ(decoded, (std::vector<std::string>{"format 1", c.Expected}));
  }
}

TEST_F(ContextTest, ReverseChainingReadsIntoAParkedSingleLookup) {
  // ReverseChainSingleSubstFormat1: coverage g2, g3; backtrack g5; no
  // lookahead; substitutes g7, g8.
  const std::vector<uint8_t> good = Words({1, 16, 1, 24, 0, 2, 7, 8, 1, 2, 2, 3, 1, 1, 5});
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(&TGSUBRevChainingContextLookup::New);
  auto* sub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(lookup->AddSubTable());
  TOpenTypeFeatureFontStream stream;
  stream.WriteBuffer(good.data(), static_cast<int64_t>(good.size()));
  stream.SetPosition(0);
  sub->LoadFromFontStream(stream);
  ASSERT_EQ(Set().TempRevLookups().Count(), 1);
  ASSERT_EQ(sub->Rule().SubstTables().Count(), 1);
  EXPECT_EQ(sub->Rule().SubstTables().Get(0)->Sequence(), -1);
  EXPECT_EQ(sub->Rule().SubstTables().Get(0)->Table(), Set().TempRevLookups().Get(0));
  ASSERT_EQ(sub->Rule().BackTrack().Count(), 1);
  EXPECT_EQ(sub->Rule().BackTrack().Get(0)->PrimaryGlyphIndex(), 5);
  TFlatItemList pairs;
  sub->BuildFlatList(pairs);
  ASSERT_EQ(pairs.Count(), 2);
  EXPECT_EQ(pairs.Get(1).Right->GlyphIndex(), 8);
  // A substitute count that differs from the coverage adds nothing.
  std::vector<uint8_t> bad = good;
  bad[11] = 1;
  auto* other = dynamic_cast<TGSUBRevChainingContextLookupSub*>(lookup->AddSubTable());
  TOpenTypeFeatureFontStream damaged;
  damaged.WriteBuffer(bad.data(), static_cast<int64_t>(bad.size()));
  damaged.SetPosition(0);
  EXPECT_THROW(other->LoadFromFontStream(damaged), EFeatureSetException);
  EXPECT_EQ(Set().TempRevLookups().Count(), 1);
  EXPECT_EQ(other->Rule().BackTrack().Count(), 0);
}

// ---- project and undo streams ---------------------------------------------------------------

TEST_F(ContextTest, ProjectStreamsOfVersion7And12) {
  // Version 7: name and comment of the subtable, then one rule's three class
  // lists and records, without a rule count or exclusions.
  TMemoryStream old;
  for (const int32_t value : {0, 0, /* backtrack */ 1, -1, /* input */ 1, 0, /* lookahead */ 0,
                              /* records */ 1, 0, 2})
    WriteInteger(old, value);
  Set().GlyphClasses().ForceByGlyphId(4);
  Set().RebuildIds();
  TAbstractChainedContextLookupSub* sub = NewSub({});
  old.SetPosition(0);
  sub->LoadFromProjectStreamVL13(old, 7);
  ASSERT_EQ(sub->Rules().Count(), 1);
  const TContextRule& rule = *sub->Rules().Get(0);
  EXPECT_EQ(rule.Name(), "Rule 1");
  EXPECT_EQ(rule.BackTrack().Get(0), Class0());
  EXPECT_EQ(rule.Input().Get(0)->PrimaryGlyphIndex(), 4);
  EXPECT_EQ(rule.SubstTables().Get(0)->Index(), 0);
  EXPECT_EQ(rule.SubstTables().Get(0)->Sequence(), 2);
  EXPECT_EQ(sub->InputExcl().Count(), 0);
  EXPECT_EQ(old.Position(), old.Size());

  // Version 12 and later: a round trip keeps rules, names and exclusions.
  TAbstractChainedContextLookupSub* full = NewSub({{{{1}}, {{2, 3}, {}}, {{4}}}, {{}, {{5}}, {}}});
  full->CreatePrettyRuleNames(false);
  full->InputExcl().Add(Cls({8, 9}));
  Set().RebuildIds();
  TMemoryStream saved;
  full->SaveToProjectStreamVL14(saved);
  TAbstractChainedContextLookupSub* copy = NewSub({});
  saved.SetPosition(0);
  copy->LoadFromProjectStreamVL13(saved, 12);
  copy->ResolveLookupReferences(nullptr);
  EXPECT_EQ(saved.Position(), saved.Size());
  EXPECT_TRUE(copy->Rules().Matches(full->Rules()));
  EXPECT_EQ(copy->Rules().Get(1)->Name(), "Rule 2");
  EXPECT_TRUE(copy->InputExcl().Matches(full->InputExcl()));
}

TEST_F(ContextTest, ProjectStreamGoldenBytes) {
  // One unnamed rule "g3 then class 0" calling lookup 0 at 1, and one input
  // exclusion class.
  TAbstractChainedContextLookupSub* sub = NewSub({});
  sub->SetName("");
  auto rule = std::make_unique<TContextRule>(&Set());
  rule->Input().Add(Cls({3}));
  rule->Input().Add(Class0());
  rule->SubstTables().Add(fSingle, 1);
  sub->Rules().Add(rule.release());
  sub->InputExcl().Add(Cls({5, 6}));
  Set().RebuildIds();
  const int32_t single = sub->Rules().Get(0)->Input().Get(0)->Id234();
  const int32_t excluded = sub->InputExcl().Get(0)->Id234();
  TMemoryStream expected;
  WriteInteger(expected, 0);  // name
  WriteInteger(expected, 0);  // comment
  WriteWord(expected, 0);     // internal flags
  for (const int32_t value : {1, /* rule name, comment */ 0, 0, /* backtrack */ 0, /* input */ 2, single, -1,
                              /* lookahead */ 0, /* records */ 1, 0, 1,
                              /* exclusions */ 0, 1, excluded, 0})
    WriteInteger(expected, value);
  TMemoryStream saved;
  sub->SaveToProjectStreamVL14(saved);
  EXPECT_EQ(Hex(saved), Hex(expected));

  // A reverse chaining subtable whose marker is not 1 reads an empty rule.
  TAbstractFeatureSetLookup* reverse = Set().AddLookup(&TGSUBRevChainingContextLookup::New);
  auto* rsub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(reverse->AddSubTable());
  rsub->SetName("");
  rsub->Rule().BackTrack().Add(Cls({4}));
  rsub->Rule().SubstTables().Add(fSingle, 0);
  Set().RebuildIds();
  TMemoryStream form;
  rsub->SaveToProjectStreamVL14(form);
  const std::string hex = Hex(form);
  EXPECT_EQ(hex.substr(0, 28), "00000000000000000000" "01000000");
  for (const int32_t marker : {1, 0}) {
    SCOPED_TRACE(marker);
    form.Memory()[10] = static_cast<uint8_t>(marker);
    form.SetPosition(0);
    auto* copy = dynamic_cast<TGSUBRevChainingContextLookupSub*>(reverse->AddSubTable());
    copy->LoadFromProjectStreamVL13(form, 12);
    copy->ResolveLookupReferences(nullptr);
    EXPECT_EQ(copy->Rule().Matches(rsub->Rule()), marker == 1);
    EXPECT_EQ(copy->Rule().BackTrack().Count(), marker);
  }
}

TEST_F(ContextTest, UndoOfAGlyphDeletionAndRemovedLookups) {
  TAbstractChainedContextLookupSub* sub = NewSub({{{}, {{2}}, {}}, {{}, {{3}}, {}}});
  TAbstractFeatureSetLookup* lookup = sub->Parent();
  lookup->AddSubTable();  // a subtable without rules
  Set().RebuildIds();
  // Every subtable with flags is recorded: the first changes, the empty one
  // goes whole.
  fFont->Items(2)->MarkForDeletion();
  Set().GlyphClasses().CalculateClassDeletionFlags();
  lookup->CalculateDeletionFlags();
  TMemoryStream undo;
  lookup->SaveToUndoStream(undo);
  lookup->DeleteMarkedGlyphs();
  ASSERT_EQ(lookup->SubTables().Count(), 1);
  undo.SetPosition(0);
  lookup->LoadFromUndoStream(undo);
  EXPECT_EQ(lookup->SubTables().Count(), 2);
  EXPECT_EQ(dynamic_cast<TAbstractContextBaseLookupSub&>(*lookup->SubTables().Get(0)).Rules().Count(), 2);

  // An index beyond the subtables.
  TMemoryStream bad;
  lookup->SaveFilterClass(bad);
  for (const int32_t value : {1, 7}) WriteInteger(bad, value);
  WriteByte(bad, 0);
  bad.SetPosition(0);
  try {
    lookup->LoadFromUndoStream(bad);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Undo/Redo stream error: Chain index out of bounds (7)");
  }

  // Removing the nested lookup drops the rules calling it and the subtables
  // left without rules (also the one that had none).
  lookup->RemoveLookup(fSingle);
  EXPECT_EQ(lookup->SubTables().Count(), 0);
}

// ---- damaged input ----------------------------------------------------------------------------

TEST_F(ContextTest, DamagedSubtablesDropRulesOrRaise) {
  struct TCase {
    const char* Name;
    TLookupClass Lookup;
    std::vector<uint32_t> Words;
    int Rules;  // -1: the read raises
  };
  const std::vector<TCase> cases = {
      // Context format 2, ClassDef of one class (g2); the set's first rule
      // uses the undefined class 5 and is dropped, the second stays.
      {"undefined class value", &TGSUBContextLookup::New,
       {2, 0, 12, 2, 0, 20, /* ClassDef */ 1, 2, 1, 1, /* set */ 2, 6, 16, /* rules */ 2, 1, 5, 0, 0, 1, 0},
       1},
      // Chained format 1 whose rule set claims 200 rules.
      {"count past the data", &TGSUBChainedContextLookup::New, {1, 8, 1, 14, 1, 1, 2, 200, 4}, -1},
      // A rule offset far outside its set.
      {"rule offset outside", &TGSUBChainedContextLookup::New, {1, 8, 1, 14, 1, 1, 2, 1, 0x7000}, -1},
      // Chained format 3 whose three positions share one Coverage.
      {"shared coverage", &TGSUBChainedContextLookup::New, {3, 1, 16, 1, 16, 1, 16, 0, 1, 2, 2, 3}, 1},
      {"unknown format", &TGSUBChainedContextLookup::New, {4, 0}, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(c.Lookup);
    auto* sub = dynamic_cast<TAbstractContextBaseLookupSub*>(lookup->AddSubTable());
    const std::vector<uint8_t> bytes = Words(c.Words);
    TOpenTypeFeatureFontStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    if (c.Rules < 0) {
      EXPECT_THROW(sub->LoadFromFontStream(stream), Exception);
      continue;
    }
    sub->LoadFromFontStream(stream);
    EXPECT_EQ(sub->Rules().Count(), c.Rules);
  }
  // The shared Coverage became one class, used at all three positions.
  const auto& shared = dynamic_cast<const TAbstractContextBaseLookupSub&>(
      *Set().Lookups().Get(Set().Lookups().Count() - 2)->SubTables().Get(0));
  const TContextRule& rule = *shared.Rules().Get(0);
  EXPECT_EQ(rule.BackTrack().Get(0), rule.Input().Get(0));
  EXPECT_EQ(rule.LookAhead().Get(0), rule.Input().Get(0));
}

// ---- reference counts -----------------------------------------------------------------------

// The recount of a feature set takes the nested lookups of context rules
// from lists it keeps for the pass; the counts must equal those of walking
// every rule of every lookup each time a language reaches it, with lookups
// nested in one another (up to the nesting limit) as well as plain ones.
TEST_F(ContextTest, RecountInAPassEqualsWalkingEveryRule) {
  TAbstractChainedContextLookupSub* outer = NewSub({{{}, {{1}}, {}}, {{}, {{2}}, {}}, {{}, {{3}}, {}}});
  TAbstractChainedContextLookupSub* inner = NewSub({{{}, {{4}}, {}}, {{}, {{5}}, {}}});
  TAbstractChainedContextLookupSub* cycle = NewSub({{{}, {{6}}, {}}});
  TAbstractFeatureSetLookup* outerLookup = Set().Lookups().Get(Set().Lookups().Count() - 3);
  TAbstractFeatureSetLookup* innerLookup = Set().Lookups().Get(Set().Lookups().Count() - 2);
  TAbstractFeatureSetLookup* cycleLookup = Set().Lookups().Get(Set().Lookups().Count() - 1);
  ASSERT_EQ(outerLookup->SubTables().Get(0), static_cast<TAbstractFeatureSetLookupSub*>(outer));
  // outer: the single lookup three times, inner twice; inner: the single
  // lookup and the cycle; the cycle calls itself and outer.
  outer->Rules().Get(0)->SubstTables().Add(innerLookup, 0);
  outer->Rules().Get(2)->SubstTables().Add(innerLookup, 0);
  // Records left once the lookups they name have reached the limit, behind
  // records of two nested lookups that get there at different times.
  for (int k = 0; k < 4; ++k) outer->Rules().Get(2)->SubstTables().Add(k % 2 ? innerLookup : cycleLookup, 0);
  inner->Rules().Get(1)->SubstTables().Add(cycleLookup, 0);
  cycle->Rules().Get(0)->SubstTables().Add(cycleLookup, 0);
  cycle->Rules().Get(0)->SubstTables().Add(outerLookup, 0);
  TOpenTypeFeature* feature = Set().AddFeature(MakeOTTag("calt"), false);
  feature->Lookups().Add(outerLookup);
  feature->Lookups().Add(fSingle);
  for (const char* script : {"latn", "cyrl", "grek"}) {
    TOpenTypeFeatureScript* entry = Set().Scripts().ForceByEnum(TOpenTypeScriptTag(MakeOTTag(script)));
    for (const char* language : {"", "ROM ", "TRK "}) {
      TOpenTypeFeatureLanguage* lang =
          entry->ForceLanguage(TOpenTypeLanguageTag(*language ? MakeOTTag(language) : 0));
      lang->Features().Add(feature);
    }
  }
  const std::vector<TAbstractFeatureSetLookup*> lookups = {fSingle, outerLookup, innerLookup, cycleLookup};
  const auto counts = [&] {
    std::vector<int32_t> result;
    for (const TAbstractFeatureSetLookup* lookup : lookups) result.push_back(lookup->RefCount());
    return result;
  };
  // Walking outside a pass, as the recount did before it kept lists.
  Set().ClearReferences();
  Set().Scripts().ReferenceFeatures();
  Set().Scripts().ReferenceLookups();
  const std::vector<int32_t> walked = counts();
  EXPECT_GE(walked[3], 100);  // the cycle went round up to the limit
  for (int round = 0; round < 2; ++round) {
    Set().UpdateReferenceCounters();
    EXPECT_EQ(counts(), walked) << "round " << round;
  }
  // A rule dropped between passes is not counted from the last pass's lists.
  outer->Rules().Delete(1);
  Set().ClearReferences();
  Set().Scripts().ReferenceFeatures();
  Set().Scripts().ReferenceLookups();
  const std::vector<int32_t> fewer = counts();
  EXPECT_NE(fewer, walked);
  Set().UpdateReferenceCounters();
  EXPECT_EQ(counts(), fewer);
}

}  // namespace
}  // namespace vc
