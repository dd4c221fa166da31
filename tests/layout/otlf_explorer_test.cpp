/*
 * Builds small sets of substitution and positioning rules, searches them for a glyph or class
 * name, and compares the resulting tree with expected text. The rule tests add lookups and
 * subtables to the fixture's feature set; Search then hands the text to the root, updates it and
 * flattens the nodes through DumpNode. The root works on the same font and set that the tests
 * fill, so the rules have to be in place before Search runs. The last test loads real fonts
 * instead and compares the lookups left in the tree with those an external script reports.
 */
#include "layout/otlf_explorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/binary/otlf_reader.h"
#include "layout/lookups/lookup_writer_fixture.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_context_dump.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_ligature.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_lookuptypes.h"

namespace vc {
namespace {

// The root is given raw pointers to the base fixture's font and set, so it is created after the
// base has set up and released before the base tears down.
class ExplorerTest : public testing::LookupWriterTest {
protected:
  void SetUp() override {
    LookupWriterTest::SetUp();
    fRoot = std::make_unique<TOTLFExplorerRoot>(fFont.get(), &Set());
  }
  void TearDown() override {
    fRoot.reset();
    LookupWriterTest::TearDown();
  }
  template <class L>
  L* AddLookup(const std::string& aName) {
    auto* lookup = new L(&Set());
    lookup->SetName(aName);
    Set().Lookups().Add(lookup);
    return lookup;
  }
  // The cast is unchecked, so S has to be the type that the lookup's AddSubTable creates, or a
  // base of it.
  template <class S>
  static S& AddSub(TAbstractFeatureSetLookup& aLookup, const std::string& aName) {
    return static_cast<S&>(*aLookup.AddSubTable(aName));
  }
  // The tree as indented display names, icons in brackets.
  static void DumpNode(const TOTLFExplorerBase& aNode, int aDepth, std::vector<std::string>& aOut) {
    std::string line(static_cast<size_t>(aDepth) * 2, ' ');
    line += aNode.DisplayName();
    // A negative icon means none, as with the root's -1.
    if (aNode.GetIcon() >= 0) line += " [" + std::to_string(aNode.GetIcon()) + "]";
    aOut.push_back(line);
    if (const auto* group = dynamic_cast<const TOTLFExplorerGroup*>(&aNode))
      for (int32_t i = 0; i < group->Count(); ++i) DumpNode(*group->Items(i), aDepth + 1, aOut);
  }
  // The root's own name is left out and its children start at depth 0, so an empty result means
  // that the root has no children.
  std::vector<std::string> Search(const std::string& aText) {
    fRoot->SetSearchString(aText);
    fRoot->Update();
    std::vector<std::string> out;
    for (int32_t i = 0; i < fRoot->Count(); ++i) DumpNode(*fRoot->Items(i), 0, out);
    return out;
  }

  std::unique_ptr<TOTLFExplorerRoot> fRoot;
};

// A set using g1 to g9: a class, a single substitution, single and pair
// adjustments, a chained context rule, mark-to-base and cursive
// attachment, and a lookup that never mentions g1.
TEST_F(ExplorerTest, TreesShowTheRulesOfAGlyphOrClassAndPruneTheRest) {
  TGlyphClass* caps = Class("caps", {1, 2});
  Class("other", {3});
  auto* subst = AddLookup<TGSUBSingleLookup>("subst");
  auto& substSub = AddSub<TGSUBSingleLookupSub>(*subst, "s1");
  // s1 gets two items that take three glyphs: g1 and g2 through the class, and g6. Its label reads
  // (2/3) in the searches below although only the class item is listed, so it describes the
  // subtable and not the hits.
  auto* rule = new TGSUBSimpleItem(&Set());
  rule->Input().Add(caps);
  rule->Output().Add(Class("smcp", {4, 5}));
  substSub.Items().Add(rule);
  auto* other = new TGSUBSimpleItem(&Set());
  other->Input().Add(Glyph(6));
  other->Output().Add(Glyph(7));
  substSub.Items().Add(other);
  AddSub<TGSUBSingleLookupSub>(*subst, "s2").Items().Add([&] {
    auto* r = new TGSUBSimpleItem(&Set());
    r->Input().Add(Glyph(8));
    r->Output().Add(Glyph(9));
    return r;
  }());

  auto* single = AddLookup<TGPOSSingleLookup>("single");
  auto* item = new TGPOSSingle(&Set(), Glyph(1));
  SetValue(item->Layers(), 0, -20);
  AddSub<TGPOSSingleLookupSub>(*single, "one").Items().Add(item);

  auto* kern = AddLookup<TGPOSPairLookup>("kern");
  auto& kernSub = AddSub<TGPOSPairLookupSub>(*kern, "pairs");
  auto* pair = new TGPOSPair(&Set(), caps, Glyph(3));
  SetValue(pair->LayersFirst(), -50);
  SetValue(pair->LayersSecond(), 0);
  kernSub.Items().Add(pair);
  // Names g1 directly, on the second side. It shows for g1 but drops out of the search for @caps,
  // where the glyph's membership in the class does not count.
  auto* glyphPair = new TGPOSPair(&Set(), Glyph(3), Glyph(1));
  SetValue(glyphPair->LayersFirst(), 10);
  SetValue(glyphPair->LayersSecond(), 0);
  kernSub.Items().Add(glyphPair);

  auto* chain = AddLookup<TGSUBChainedContextLookup>("chain");
  auto& chainSub = AddSub<TAbstractContextBaseLookupSub>(*chain, "ctx");
  auto* ctx = new TContextRule(&Set());
  ctx->SetName("Rule 1");
  // Backtrack glyphs are stored nearest first: g5 is added before g4, and the label turns them
  // round into reading order, g4 g5.
  ctx->BackTrack().Add(Glyph(5));
  ctx->BackTrack().Add(Glyph(4));
  ctx->Input().Add(Glyph(1));
  ctx->LookAhead().Add(Set().GlyphClasses().Class0());
  chainSub.Rules().Add(ctx);

  auto* mark = AddLookup<TGPOSMarkToXXXLookup>("mark");
  auto& markSub = AddSub<TGPOSMarkToXXXLookupSub>(*mark, "m");
  // The side without a match prints as three dots. The base side matches here and gives "@caps -
  // ...", while g1 on the second side of the cursive lookup gives "... - g1".
  markSub.Bases().Add(caps);
  markSub.Marks().Add(Glyph(10));
  auto* curs = AddLookup<TGPOSCursiveLookup>("curs");
  auto& cursSub = AddSub<TGPOSCursiveLookupSub>(*curs, "c");
  cursSub.Bases().Add(Glyph(11));
  cursSub.Marks().Add(Glyph(1));

  // The icons of the lookups' kinds (a chained context substitution's is
  // 195).
  const int gsub = LookupKindImageIndex(lkGSUBSingle);
  const int chained = 195;
  const int single1 = LookupKindImageIndex(lkGPOSSingleAdjustment);
  const int pair2 = LookupKindImageIndex(lkGPOSPairAdjustment);
  const int markIcon = LookupKindImageIndex(lkGPOSMarkToBase);
  const int cursIcon = LookupKindImageIndex(lkGPOSCursive);
  const auto icon = [](int aIndex) { return " [" + std::to_string(aIndex) + "]"; };

  // Blanks around the name; the lookup "subst" keeps only its first
  // subtable; the class rules appear once per mention.
  EXPECT_EQ(Search("  g1 "), (std::vector<std::string>{
                                 "Glyph Classes",
                                 "  @caps",
                                 "Lookups",
                                 "  subst" + icon(gsub),
                                 "    s1 (2/3)",
                                 "      @caps -> @smcp",
                                 "  single" + icon(single1),
                                 "    one (1/1)",
                                 "      g1 - xy (-20, 0)",
                                 "  kern" + icon(pair2),
                                 "    pairs (2/3)",
                                 "      @caps g3 - wh (-50, 0) no change",
                                 "      g3 g1 - wh (10, 0) no change",
                                 "  chain" + icon(chained),
                                 "    ctx (0)",
                                 "      Rule 1 -> Backtrack: g4 g5 Input: g1 Lookahead: @class0",
                                 "  mark" + icon(markIcon),
                                 "    m (2)",
                                 "      @caps - ...",
                                 "  curs" + icon(cursIcon),
                                 "    c (1)",
                                 "      ... - g1",
                             }));
  // A class: only the rules that refer to that very class object.
  EXPECT_EQ(Search("@caps"), (std::vector<std::string>{
                                 "Lookups",
                                 "  subst" + icon(gsub),
                                 "    s1 (2/3)",
                                 "      @caps -> @smcp",
                                 "  kern" + icon(pair2),
                                 "    pairs (2/3)",
                                 "      @caps g3 - wh (-50, 0) no change",
                                 "  mark" + icon(markIcon),
                                 "    m (2)",
                                 "      @caps - ...",
                             }));
  // Three outcomes are told apart: a glyph that exists but occurs in no rule or class, a class
  // that exists but that no rule uses, and a text that names neither.
  EXPECT_EQ(Search("g12"), (std::vector<std::string>{"Info: Glyph not used"}));
  EXPECT_EQ(Search("@other"), (std::vector<std::string>{"Info: Glyph class not used"}));
  EXPECT_EQ(Search("@missing"), (std::vector<std::string>{"Info: Search string not found"}));
  EXPECT_EQ(Search("nothing"), (std::vector<std::string>{"Info: Search string not found"}));
  // A blank search yields no nodes, not even an info line.
  EXPECT_TRUE(Search("   ").empty());
  EXPECT_EQ(fRoot->DisplayName(), "Root");
  EXPECT_EQ(fRoot->GetIcon(), -1);

  // A glyph named like a class reference is searched as a glyph.
  fFont->Items(13)->SetName("@caps");
  // The class caps and its rules still exist, so this message can only come from the glyph: glyph
  // names are tried before class references.
  EXPECT_EQ(Search("@caps"), (std::vector<std::string>{"Info: Glyph not used"}));
}

// A reverse chaining rule shows for a glyph of its context or one its
// nested single substitutions take, and for a class of its context.
TEST_F(ExplorerTest, ReverseChainingRulesShowTheirContextAndNestedInputs) {
  auto* nested = AddLookup<TGSUBSingleLookup>("nested");
  auto& nestedSub = static_cast<TGSUBSingleLookupSub&>(*nested->AddSubTable("n"));
  auto* rule = new TGSUBSimpleItem(&Set());
  rule->Input().Add(Glyph(1));
  rule->Output().Add(Glyph(2));
  nestedSub.Items().Add(rule);
  auto* reverse = AddLookup<TGSUBRevChainingContextLookup>("rev");
  auto& sub = AddSub<TGSUBRevChainingContextLookupSub>(*reverse, "r");
  sub.Rule().SetName("R");
  sub.Rule().BackTrack().Add(Class("ctx", {3, 4}));
  sub.Rule().LookAhead().Add(Glyph(5));
  // This record is the only way from g1 to the reverse rule, whose own context holds just g3, g4
  // and g5.
  auto* record = new TContextSubstTable(&Set());
  record->SetTable(nested);
  sub.Rule().SubstTables().Add(record);
  // Six blanks put the leaf at depth 3, below Lookups, rev and r. The rule's input is empty, which
  // leaves two blanks after "Input:".
  const std::string leaf = "      R -> Backtrack: @ctx Input:  Lookahead: g5";
  // g2 is only an output of the nested substitution and g6 occurs nowhere, so both must miss; g3
  // counts through its class.
  const struct {
    const char* search;
    bool shown;
  } cases[] = {{"g1", true}, {"g2", false}, {"g3", true}, {"g5", true}, {"g6", false}, {"@ctx", true}};
  for (const auto& c : cases) {
    const std::vector<std::string> tree = Search(c.search);
    // Only this one line is looked for, since the nested lookup can also appear in its own right.
    const bool shown = std::find(tree.begin(), tree.end(), leaf) != tree.end();
    EXPECT_EQ(shown, c.shown) << c.search;
  }
}

TEST_F(ExplorerTest, GroupsPruneEmptyChildrenAndLeavesAreNeverEmpty) {
  TOTLFExplorerClasses group(fFont.get(), &Set(), nullptr);
  EXPECT_TRUE(group.IsEmpty());
  auto* inner = group.Add(std::make_unique<TOTLFExplorerClasses>(fFont.get(), &Set(), &group));
  auto* keep = group.Add(std::make_unique<TOTLFExplorerClasses>(fFont.get(), &Set(), &group));
  auto* deeper = keep->Add(std::make_unique<TOTLFExplorerClasses>(fFont.get(), &Set(), keep));
  // deeper holds nothing but an empty group, so it becomes empty only once that child is gone.
  // Pruning has to run from the bottom up to remove both in one call.
  deeper->Add(std::make_unique<TOTLFExplorerClasses>(fFont.get(), &Set(), deeper));
  keep->AddLeaf<TOTLFExplorerInfo>()->fInfo = "x";
  EXPECT_EQ(inner->Parent(), &group);
  EXPECT_FALSE(group.IsEmpty());
  group.RemoveUnused();
  ASSERT_EQ(group.Count(), 1);
  EXPECT_EQ(group.Items(0), keep);
  ASSERT_EQ(keep->Count(), 1);
  EXPECT_EQ(keep->Items(0)->DisplayName(), "Info: x");
  EXPECT_FALSE(keep->Items(0)->IsEmpty());

  // Attachment leaves: the second side's text replaces the first's.
  TOTLFExplorerGPOSXXX both(&group);
  both.fGlyphClassFirst = Glyph(1);
  both.fGlyphClassSecond = Glyph(2);
  EXPECT_EQ(both.DisplayName(), "... - g2");
  TOTLFExplorerGPOSXXX none(&group);
  EXPECT_EQ(none.DisplayName(), "");
}

// Every 25th glyph of real fonts and two named ones: the lookups whose
// subtables mention the glyph, as fontTools reads them, are exactly the
// lookups the tree keeps.
TEST_F(ExplorerTest, LookupsKeptMatchFontTools) {
  for (const std::string path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"}) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> file = testing::ReadFontFile(path);
    if (file.empty()) continue;
    // The root points into the fixture's font, so it goes before that font is replaced by one with
    // as many glyphs as the file.
    fRoot.reset();
    TearDown();
    fFont = std::make_unique<TFontContainer>();
    TGarbageCollector::SetActive(false);
    const std::vector<uint8_t> maxp = testing::SfntTableBytes(file, "maxp");
    // The glyph count is the big-endian 16-bit value at offset 4 of maxp: bytes 0x01 and 0x2C
    // would give 300. A table too short for it makes at() throw.
    const int32_t glyphs = (maxp.at(4) << 8) | maxp.at(5);
    fFont->BeginUpdate();
    for (int32_t i = 0; i < glyphs; ++i) fFont->AddGlyph()->SetName("g" + std::to_string(i));
    fFont->EndUpdate(false);
    fFont->FontMasters().AddDefault();
    // Maps a lookup to its table and index in the font, such as U3 for GSUB lookup 3. The letter
    // keeps it apart from GPOS lookup 3, which becomes P3.
    std::map<const TAbstractFeatureSetLookup*, std::string> ids;
    for (const std::string tag : {"GSUB", "GPOS"}) {
      const std::vector<uint8_t> table = testing::SfntTableBytes(file, tag);
      ASSERT_FALSE(table.empty());
      TOpenTypeFeatureFontStream stream;
      stream.WriteBuffer(table.data(), static_cast<int64_t>(table.size()));
      stream.SetPosition(0);
      std::unique_ptr<TOpenTypeFeatureSetReader> reader;
      if (tag == "GSUB")
        reader = std::make_unique<TGSUBOpenTypeFeatureSetReader>(Set());
      else
        reader = std::make_unique<TGPOSOpenTypeFeatureSetReader>(Set());
      reader->LoadFromStream(stream);
      // Entries without a lookup are skipped but still counted, so the number stays the font's own
      // index: entry 5 is U5 even if entry 4 is null.
      for (int32_t i = 0; i < reader->LookupList().Count(); ++i)
        if (const TAbstractFeatureSetLookup* lookup = reader->LookupList().Get(i).Lookup)
          ids[lookup] = (tag == "GSUB" ? "U" : "P") + std::to_string(i);
    }
    fRoot = std::make_unique<TOTLFExplorerRoot>(fFont.get(), &Set());

    const testing::TOracleResult oracle = testing::RunOracleCached("layout/oracle/explorer_oracle.py", {path, "25", "f", "acutecomb"});
    ASSERT_EQ(oracle.Status, 0);
    ASSERT_GT(oracle.Lines().size(), 20u);
    int used = 0;
    for (const std::string& line : oracle.Lines()) {
      std::istringstream in(line);
      std::string id, gsub, gpos;
      in >> id >> gsub >> gpos;
      std::set<std::string> expected;
      // substr(2) cuts two leading characters off each column and leaves a comma-separated list:
      // 3,7 for GPOS becomes P3 and P7. An empty list adds nothing, as the first getline already
      // fails.
      for (const auto& [prefix, list] : {std::pair{"U", gsub.substr(2)}, std::pair{"P", gpos.substr(2)}}) {
        std::istringstream items(list);
        for (std::string n; std::getline(items, n, ',');) expected.insert(prefix + n);
      }
      fRoot->SetSearchString("g" + id);
      fRoot->Update();
      std::set<std::string> got;
      for (int32_t i = 0; i < fRoot->Count(); ++i) {
        const auto* lookups = dynamic_cast<const TOTLFExplorerLookups*>(fRoot->Items(i));
        if (!lookups) continue;
        for (int32_t j = 0; j < lookups->Count(); ++j) {
          const auto* node = dynamic_cast<const TOTLFExplorerLookup*>(lookups->Items(j));
          ASSERT_NE(node, nullptr);
          EXPECT_GT(node->Count(), 0);
          const auto it = ids.find(node->Lookup());
          // Lookups the reader made itself (a reverse chaining subtable's
          // substitutions) have no index of the font.
          if (it != ids.end()) got.insert(it->second);
        }
      }
      EXPECT_EQ(got, expected) << "glyph " << id;
      // Adds one for a glyph with at least one expected lookup. More than ten are required below,
      // so the test cannot pass by comparing empty sets alone.
      used += !expected.empty();
    }
    EXPECT_GT(used, 10);
  }
}

}  // namespace
}  // namespace vc
