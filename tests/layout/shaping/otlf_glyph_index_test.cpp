// The subtables' glyph indexes follow every edit of the rules they stand
// for, and answer several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "layout/lookups/otlf_glyph_index.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/shaping/shaping_fixture.h"

namespace vc {
namespace {

// Base of the index tests. The edit lambdas reach the fixture through a plain GlyphIndexTest
// reference, which gives a derived test class no access to protected members, so the helpers they
// call are made public here.
class GlyphIndexTest : public testing::ShapingFixture {
public:
  // For the edits of the cases.
  using ShapingFixture::Cls;
  using ShapingFixture::Set;
  TGlyphContainer* GlyphNamed(const std::string& aName) { return fFont.Items(Id(aName)); }

protected:
  // Returns the first subtable only. The cast is to a reference, so a lookup of another kind
  // throws std::bad_cast instead of yielding null.
  TAbstractGSUBSimpleLookupSub& Sub(TAbstractFeatureSetLookup* aLookup) {
    return dynamic_cast<TAbstractGSUBSimpleLookupSub&>(*aLookup->SubTables()[0]);
  }
};

// Each case shapes with the index built, edits the rules, and shapes again:
// the second result follows the edit.
TEST_F(GlyphIndexTest, SubstitutionsFollowEditsOfRulesAndClasses) {
  struct TCase {
    const char* Name;
    TLookupKind Kind;
    std::vector<std::pair<std::string, std::vector<std::string>>> Rules;
    const char* Text;
    const char* Before;
    // Gets the fixture, for classes and glyphs, and the subtable whose rules were just shaped
    // with.
    std::function<void(GlyphIndexTest&, TAbstractGSUBSimpleLookupSub&)> Edit;
    const char* After;
  };
  const TCase cases[] = {
      {"a glyph added to an input class", lkGSUBSingle, {{"a c", {"x y"}}}, "abc", "x b y",
       [](GlyphIndexTest& t, TAbstractGSUBSimpleLookupSub& s) {
         // Input and output glyphs pair by position: a gives x and c gives y. The added b comes
         // third, past the two outputs, and is expected to give x.
         s.Items()[0]->Input()[0]->Glyphs().Add(t.GlyphNamed("b"));
       },
       "x x y"},
      {"a glyph taken out of an input class", lkGSUBSingle, {{"a c", {"x y"}}}, "abc", "x b y",
       [](GlyphIndexTest&, TAbstractGSUBSimpleLookupSub& s) {
         TGlyphContainerList& glyphs = s.Items()[0]->Input()[0]->Glyphs();
         // Fetched before Clear, after which position 1 is gone. Alone in the class, c moves to
         // position 0 and so now gives x instead of y.
         TGlyphContainer* c = glyphs[1];
         glyphs.Clear();
         glyphs.Add(c);
       },
       "a b x"},
      {"a rule inserted before the others", lkGSUBSingle, {{"a", {"x"}}}, "ab", "x b",
       [](GlyphIndexTest& t, TAbstractGSUBSimpleLookupSub& s) {
         auto rule = std::make_unique<TGSUBSimpleItem>(&t.Set());
         rule->Input().Add(t.Cls("a"));
         rule->Output().Add(t.Cls("z"));
         // release() hands the rule over to the list, so the unique_ptr no longer deletes it. Both
         // rules now hold a, and the one at position 0 wins, giving z.
         s.Items().Insert(0, rule.release());
       },
       "z b"},
      {"two rules exchanged", lkGSUBSingle, {{"a", {"x"}}, {"a", {"y"}}}, "a", "x",
       [](GlyphIndexTest&, TAbstractGSUBSimpleLookupSub& s) { s.Items().Exchange(0, 1); }, "y"},
      {"the first rule deleted", lkGSUBSingle, {{"a", {"x"}}, {"a", {"y"}}}, "a", "x",
       [](GlyphIndexTest&, TAbstractGSUBSimpleLookupSub& s) { s.Items().Delete(0); }, "y"},
      {"an input class replaced", lkGSUBMultiple, {{"a", {"x", "y"}}}, "ab", "x y b",
       [](GlyphIndexTest& t, TAbstractGSUBSimpleLookupSub& s) { s.Items()[0]->Input().Put(0, t.Cls("b")); },
       "a x y"},
      {"a ligature rule whose first class changes", lkGSUBLigature, {{"f", {"f_f_i"}}}, "fi", "f_f_i i",
       [](GlyphIndexTest& t, TAbstractGSUBSimpleLookupSub& s) {
         // The rule now starts at i instead of f: an index still keyed by f would go on replacing
         // the first glyph.
         s.Items()[0]->Input().Put(0, t.Cls("i"));
       },
       "f f_f_i"},
      {"an alternate rule gets a second input", lkGSUBAlternate, {{"a", {"x", "y"}}}, "ab", "x b",
       [](GlyphIndexTest& t, TAbstractGSUBSimpleLookupSub& s) {
         s.Items()[0]->Input()[0]->Glyphs().Add(t.GlyphNamed("b"));
       },
       "x x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAbstractFeatureSetLookup* lookup = Simple(c.Kind, c.Rules);
    // This first shaping matters beyond its result: without it no index would exist before the
    // edit, and the second shaping could not show a stale one.
    EXPECT_EQ(Shape(lookup, c.Text), c.Before);
    c.Edit(*this, Sub(lookup));
    EXPECT_EQ(Shape(lookup, c.Text), c.After);
  }
}

TEST_F(GlyphIndexTest, PairsFollowTheirClasses) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(lkGPOSPairAdjustment);
  auto& sub = dynamic_cast<TGPOSPairLookupSub&>(*lookup->AddSubTable());
  AddPair(sub, "a", "v", -50, 0);
  AddPair(sub, "a", "w", -20, 0);
  Shape(lookup, "aw");
  EXPECT_EQ(Advances(), "-20 0");
  // Both rules now match a w, and the first wins: -50 replaces -20.
  sub.Items()[0]->SetClassSecond(Cls("w"));
  Shape(lookup, "aw");
  EXPECT_EQ(Advances(), "-50 0");
  // Only the second rule starts with b, so b w gets its -20. This edits the first class, where the
  // step before edited the second.
  sub.Items()[1]->SetClassFirst(Cls("b"));
  Shape(lookup, "bw");
  EXPECT_EQ(Advances(), "-20 0");
  sub.Items().Clear();
  Shape(lookup, "bw");
  EXPECT_EQ(Advances(), "0 0");
}

// Cursive attachment takes the first exit and entry classes holding its two
// glyphs, and reverse chaining asks its nested substitutions whether they
// cover the glyph: both follow edits of those classes and rules.
TEST_F(GlyphIndexTest, CursiveAndReverseChainingFollowTheirClasses) {
  // Exits and entries share this one class; the aEntry flag tells them apart. A glyph's vertical
  // offset is the exit's y of the glyph before it minus its own entry's y: b after a gets 100 - 0
  // = 100, c after b gets -40 - 10 = -50.
  TAnchorClass* entryExit = Set().AnchorClasses().EntryExitClass();
  const auto anchor = [&](const char* aGlyph, bool aEntry, int16_t aX, int16_t aY) {
    TOTGPOSAnchor* at = Set().Anchors().ForceAnchor(GlyphNamed(aGlyph), entryExit, aEntry, 0, &Master());
    at->SetXCoord(aX);
    at->SetYCoord(aY);
  };
  anchor("a", false, 500, 100);
  anchor("b", true, 0, 0);
  anchor("b", false, 450, -40);
  anchor("c", true, 20, 10);
  TAbstractFeatureSetLookup* cursive = Set().AddLookup(lkGPOSCursive);
  auto& sub = dynamic_cast<TGPOSCursiveLookupSub&>(*cursive->AddSubTable());
  // For a cursive subtable Bases holds the exit classes and Marks the entry classes. c has an
  // entry anchor but is in no entry class yet, so at first it hangs from nothing.
  sub.Bases().Add(Cls("a"));
  sub.Bases().Add(Cls("b"));
  sub.Marks().Add(Cls("b"));
  // Each glyph: the glyph it hangs from and the offset from it, "-" for
  // none.
  const auto joins = [&](const char* aText) {
    Shape(cursive, aText);
    std::string out;
    const TScriptSegment& segment = *fRun->Items(0);
    for (int32_t i = 0; i < segment.Count(); ++i) {
      const TGlyphPositioning* glyph = segment.Items(i);
      out += i ? " " : "";
      // The plus sign is a fixed separator, so a negative offset reads "b+-50".
      out += glyph->fCursiveParent ? glyph->fCursiveParent->GlyphName() + "+" + std::to_string(glyph->fYPlacement)
                                   : "-";
    }
    return out;
  };
  EXPECT_EQ(joins("abc"), "- a+100 -");
  sub.Marks().Add(Cls("c"));
  EXPECT_EQ(joins("abc"), "- a+100 b+-50");
  // Removes the entry class of b. b lets go of a, while c still hangs from b, whose exit class
  // remains.
  sub.Marks().Delete(0);
  EXPECT_EQ(joins("abc"), "- - b+-50");
  // The edit goes through the class and leaves the Marks list itself alone. b can hang from a
  // again only because Cls hands back the very class the subtable holds.
  Cls("c")->Glyphs().Add(GlyphNamed("b"));
  EXPECT_EQ(joins("abc"), "- a+100 b+-50");
  sub.Bases().Clear();
  EXPECT_EQ(joins("abc"), "- - -");

  TAbstractFeatureSetLookup* toX = Simple(lkGSUBSingle, {{"b", {"x"}}});
  TAbstractFeatureSetLookup* reverse = Set().AddLookup(lkGSUBReverseChainingContext);
  auto& rule = dynamic_cast<TGSUBRevChainingContextLookupSub&>(*reverse->AddSubTable()).Rule();
  rule.LookAhead().Add(Cls("c"));
  rule.SubstTables().Add(toX, 0);
  EXPECT_EQ(Shape(reverse, "bcdc"), "x c d c");
  // The edit is made in the nested lookup, not in the reverse one being shaped. d before c now
  // becomes x, and b stays as it is.
  Sub(toX).Items()[0]->Input().Put(0, Cls("d"));
  EXPECT_EQ(Shape(reverse, "bcdc"), "b c x c");
  // A second subtable of the nested lookup covers b again.
  auto& second = dynamic_cast<TAbstractGSUBSimpleLookupSub&>(*toX->AddSubTable());
  auto item = std::make_unique<TGSUBSimpleItem>(&Set());
  item->Input().Add(Cls("b"));
  item->Output().Add(Cls("y"));
  second.Items().Add(item.release());
  EXPECT_EQ(Shape(reverse, "bcdc"), "y c x c");
}

// Shaping and the glyph searches themselves edit nothing: a second shaping
// builds no index.
TEST_F(GlyphIndexTest, ShapingAgainBuildsNothing) {
  TAbstractFeatureSetLookup* single = Simple(lkGSUBSingle, {{"a", {"x"}}});
  TAbstractFeatureSetLookup* ligature = Simple(lkGSUBLigature, {{"f", {"f_f_i"}}});
  TAbstractFeatureSetLookup* pairs = Set().AddLookup(lkGPOSPairAdjustment);
  AddPair(dynamic_cast<TGPOSPairLookupSub&>(*pairs->AddSubTable()), "x v", "f_f_i", -10, 0);
  // Substitutions run before positioning on the same run: the pair rule needs x and f_f_i, which
  // appear only once a and f are replaced. The later lookups are applied directly to the run Shape
  // left in fRun.
  const auto shapeAll = [&] {
    Shape(single, "afi");
    ligature->ApplyToRunFull(*fRun->Items(0), 0);
    pairs->ApplyToRunFull(*fRun->Items(0), 0);
    return Names(*fRun->Items(0)) + " / " + Advances();
  };
  EXPECT_EQ(shapeAll(), "x f_f_i i / -10 0 0");
  // Read after the first shaping, which may build indexes. The counter belongs to the class, not
  // to one index, so nothing else may build between the two readings.
  const uint64_t builds = TGlyphRuleIndex::BuildCount();
  EXPECT_EQ(shapeAll(), "x f_f_i i / -10 0 0");
  EXPECT_EQ(TGlyphRuleIndex::BuildCount(), builds);
}

// Threads asking one index after an edit: one builds, all get the rules.
TEST_F(GlyphIndexTest, ThreadsShareOneIndex) {
  std::vector<TGlyphClass*> keys;
  // The position in this list is the rule number: a is in rules 0 and 3, c in rules 1 and 2.
  for (const char* names : {"a b", "b c", "c d", "a"}) keys.push_back(Cls(names));
  // Looks the class up by rule number on each call and holds keys by reference, so keys must
  // outlive every query.
  const auto keyOf = [&keys](int32_t aRule) { return TGlyphRuleIndex::TKey{keys[static_cast<size_t>(aRule)]}; };
  TGlyphRuleIndex index;
  TGlyphContainer* a = GlyphNamed("a");
  TGlyphContainer* c = GlyphNamed("c");
  for (int round = 0; round < 20; ++round) {
    // Made before the threads start and after those of the last round are joined, so no thread
    // reads the class while it changes.
    keys[2]->Glyphs().Add(a);  // an edit: every table is stale; a stays at position 2
    // Threads only count mismatches here; the check itself is made once, on the main thread.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
          std::string rules;
          for (const TGlyphRuleIndex::TEntry& entry : index.RulesOf(a, 4, keyOf))
            rules += std::to_string(entry.Rule) + "@" + std::to_string(entry.Position) + " ";
          // Entries read rule@position in rising rule order: a is first in rules 0 and 3, third in
          // rule 2 and absent from rule 1. c must be found in two rules.
          if (rules != "0@0 2@2 3@0 " || index.RulesOf(c, 4, keyOf).size() != 2) ++wrong;
        }
      });
    // The threads use this round's locals by reference, so all must end before the count is read
    // and the locals go away.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0) << round;
  }
}

}  // namespace
}  // namespace vc
