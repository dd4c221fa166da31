#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fontdata/smart_text.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_alternate.h"
#include "layout/lookups/otlf_gsub_ligature.h"
#include "layout/lookups/otlf_gsub_multiple.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_objects.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/box_glyph_font.h"
#include "layout/shaping/shaping_fixture.h"

namespace vc {
namespace {

class LookupApplyTest : public testing::ShapingFixture {};

TEST_F(LookupApplyTest, LigatureOverTheRunLinksTheSmartText) {
  TAbstractFeatureSetLookup* lookup = fFont.FeatureSet().AddLookup(&TGSUBLigatureLookup::New);
  // One set for f: f f i -> f_f_i.
  Read(lookup, {1, 20, 1, 8, 1, 4, Id("f_f_i"), 3, Id("f"), Id("i"), 1, 1, Id("f")});
  TSmartText text;
  text.SetText("office");
  text.SetCurrent(0);
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddSmartText(text, Layer());  // the current o is not substituted; nothing to do with it here
  run.Prepare(0);
  TScriptSegment* segment = run.Items(0);
  lookup->ApplyToRunFull(*segment, 0);
  EXPECT_EQ(Names(*segment), "o f_f_i c e");
  EXPECT_EQ(segment->Items(1)->SmartChar(), text.Items(1));
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(text.Items(i)->Destination(), segment->Items(1));
  ASSERT_TRUE(text.ForceCharacter(segment->Items(1)));
  EXPECT_EQ(text.GetText(), "o\xEF\xAC\x83" "ce");

  // Shaped again, the ligature glyph stays; a second force changes nothing
  // in the text, and freeing the run leaves no links.
  run.ClearAndInit(false);
  run.AddSmartText(text, Layer());
  run.Prepare(0);
  lookup->ApplyToRunFull(*run.Items(0), 0);
  EXPECT_EQ(Names(*run.Items(0)), "o f_f_i c e");
  ASSERT_TRUE(text.ForceCharacter(run.Items(0)->Items(1)));
  EXPECT_EQ(text.GetText(), "o\xEF\xAC\x83" "ce");
  run.ClearAndInit(false);
  for (int32_t i = 0; i < text.Count(); ++i) EXPECT_EQ(text.Items(i)->Destination(), nullptr);
}

TEST_F(LookupApplyTest, CurrentGlyphAndBreakPointsStopSubstitution) {
  TAbstractFeatureSetLookup* lookup = fFont.FeatureSet().AddLookup(&TGSUBLigatureLookup::New);
  Read(lookup, {1, 20, 1, 8, 1, 4, Id("f_f_i"), 3, Id("f"), Id("i"), 1, 1, Id("f")});
  TSmartText text;
  text.SetText("ffi");
  text.SetCurrent(1);
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddSmartText(text, Layer());
  run.Prepare(0);
  lookup->ApplyToRunFull(*run.Items(0), 0);
  EXPECT_EQ(Names(*run.Items(0)), "f f i");  // the glyph under the cursor is shown as itself

  run.ClearAndInit(true);
  run.SetBreakPoint(0);
  run.AddString("ffi", Layer());
  run.Prepare(0);
  lookup->ApplyToRunFull(*run.Items(0), 0);
  EXPECT_EQ(Names(*run.Items(0)), "f f i");
}

TEST_F(LookupApplyTest, SingleSubstitutionTakesTheFirstRule) {
  TAbstractFeatureSetLookup* lookup = fFont.FeatureSet().AddLookup(&TGSUBSingleLookup::New);
  TAbstractFeatureSetLookupSub* sub = lookup->AddSubTable();
  const uint16_t a = Id("a");
  Read(lookup, {1, 6, static_cast<uint16_t>(Id("x") - a), 1, 1, a}, sub);  // a -> x
  Read(lookup, {1, 6, static_cast<uint16_t>(Id("y") - a), 1, 1, a}, sub);  // a -> y, later
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("bab", Layer());
  run.Prepare(0);
  lookup->ApplyToRunFull(*run.Items(0), 0);
  EXPECT_EQ(Names(*run.Items(0)), "b x b");
  EXPECT_EQ(run.Items(0)->RunIndex(), 3);
}

TEST_F(LookupApplyTest, OutOfTimeRaisesBeforeTheLookupStarts) {
  TAbstractFeatureSetLookup* lookup = fFont.FeatureSet().AddLookup(&TGSUBSingleLookup::New);
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("a", Layer());
  run.Prepare(1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
  while (std::chrono::steady_clock::now() < until) {
  }
  EXPECT_TRUE(run.GetOutOfTime());
  try {
    lookup->ApplyToRunFull(*run.Items(0), 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Shaping engine out of time");
  }
}

TEST_F(LookupApplyTest, MultipleSubstitution) {
  // b in [a b] takes the second glyph of the two-glyph output class and the
  // only glyph of the other; the next glyph after the outputs is offered
  // next, so c -> nothing deletes both c's and leaves d to its own rule.
  TAbstractFeatureSetLookup* lookup =
      Simple(lkGSUBMultiple, {{"a b", {"x z", "y"}}, {"c", {}}, {"d", {"d", "d"}}, {"b", {"q"}}});
  const struct {
    const char* Text;
    const char* Shaped;
  } cases[] = {{"b", "z y"}, {"a", "x y"}, {"ccd", "d d"}, {"eccb", "e z y"}, {"cc", ""}};
  for (const auto& c : cases) EXPECT_EQ(Shape(lookup, c.Text), c.Shaped) << c.Text;
  // The outputs are not offered to the lookup again: y is not replaced.
  TAbstractFeatureSetLookup* chain = Simple(lkGSUBMultiple, {{"a", {"a", "y"}}, {"y", {"z"}}});
  EXPECT_EQ(Shape(chain, "ay"), "a y z");
}

TEST_F(LookupApplyTest, AlternateSubstitution) {
  TAbstractFeatureSetLookup* lookup = Simple(lkGSUBAlternate, {{"a", {"p", "q", "r"}}, {"a", {"s", "t", "u", "v"}}});
  const struct {
    int32_t Alternate;
    const char* Shaped;
  } cases[] = {{0, "p b"}, {1, "q b"}, {3, "v b"}, {4, "a b"}, {-2, "a b"}};
  for (const auto& c : cases) EXPECT_EQ(Shape(lookup, "ab", c.Alternate), c.Shaped) << c.Alternate;
  // At random: one of the first rule's alternates, the same for every run
  // (each run seeds its generator alike).
  const std::string first = Shape(lookup, "aaaaaaaa", -1);
  EXPECT_EQ(Shape(lookup, "aaaaaaaa", -1), first);
  EXPECT_EQ(first.find_first_not_of("pqr "), std::string::npos) << first;
  EXPECT_NE(first, "p p p p p p p p");
}

TEST_F(LookupApplyTest, ContextRuleMatching) {
  TAbstractFeatureSetLookup* toX = Simple(lkGSUBSingle, {{"a", {"x"}}, {"b", {"y"}}, {"c", {"z"}}});
  TAbstractFeatureSetLookup* toQ = Simple(lkGSUBSingle, {{"a", {"q"}}});
  const struct {
    const char* Name;
    std::vector<TRule> Rules;
    uint16_t Flags;
    const char* Text;
    const char* Shaped;
  } cases[] = {
      {"backtrack and lookahead", {{{"b"}, {"a"}, {"c"}, {{toX, 0}}}}, 0, "bacbad", "b x c b a d"},
      {"raw position before the backtrack", {{{"b"}, {"a"}, {}, {{toX, 0}}}}, 0, "ab", "a b"},
      {"first matching rule only", {{{}, {"a"}, {"b"}, {{toX, 0}}}, {{}, {"a"}, {"b"}, {{toQ, 0}}}}, 0, "ab", "x b"},
      {"records in order at their sequence index", {{{}, {"a", "b", "c"}, {}, {{toX, 2}, {toX, 0}}}}, 0, "abc",
       "x b z"},
      {"a record that does not apply does not stop the others", {{{}, {"b", "a"}, {}, {{toQ, 0}, {toQ, 1}}}}, 0,
       "ba", "b q"},
      {"no context and no records never matches", {{{}, {"a"}, {}, {}}, {{}, {"a"}, {}, {{toQ, 0}}}}, 0, "a", "q"},
      {"ignored mark between input glyphs", {{{}, {"a", "b"}, {}, {{toX, 1}}}}, lfIgnoreMarks, "a\xCC\x81" "b",
       "a acute y"},
      {"mark not ignored breaks the input", {{{}, {"a", "b"}, {}, {{toX, 1}}}}, 0, "a\xCC\x81" "b", "a acute b"},
      {"class 0 matches glyphs of no class of the rule", {{{}, {"", "b"}, {}, {{toX, 0}}}}, 0, "abbcb",
       "x b b z b"},
  };
  for (const auto& c : cases) {
    TAbstractFeatureSetLookup* lookup = Chained(c.Rules, c.Flags);
    EXPECT_EQ(Shape(lookup, c.Text), c.Shaped) << c.Name;
  }
}

TEST_F(LookupApplyTest, NestedContextRulesMatchPastTheirRange) {
  // The outer rule [a b] applies a nested rule of three inputs at sequence
  // 0: it matches against the whole run, past the outer input.
  TAbstractFeatureSetLookup* toX = Simple(lkGSUBSingle, {{"a", {"x"}}});
  TAbstractFeatureSetLookup* three = Chained({{{}, {"a", "b", "c"}, {}, {{toX, 0}}}});
  TAbstractFeatureSetLookup* two = Chained({{{}, {"a", "b"}, {}, {{toX, 0}}}});
  EXPECT_EQ(Shape(Chained({{{}, {"a", "b"}, {}, {{three, 0}}}}), "abc"), "x b c");
  EXPECT_EQ(Shape(Chained({{{}, {"a", "b"}, {}, {{three, 0}}}}), "abd"), "a b d");
  EXPECT_EQ(Shape(Chained({{{}, {"a", "b"}, {}, {{two, 0}}}}), "abc"), "x b c");
  // After a nested rule matched, the outer range is restored: a later
  // record of the outer rule reaches its own sequence index again.
  TAbstractFeatureSetLookup* toY = Simple(lkGSUBSingle, {{"b", {"y"}}});
  EXPECT_EQ(Shape(Chained({{{}, {"a", "b"}, {}, {{two, 0}, {toY, 1}}}}), "ab"), "x y");
}

TEST_F(LookupApplyTest, SelfNestingContextStopsAtTheDepthLimit) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(lkGSUBChainedContext);
  auto* sub = dynamic_cast<TAbstractContextBaseLookupSub*>(lookup->AddSubTable());
  AddRule(*sub, {{}, {"a"}, {}, {{lookup, 0}}});
  EXPECT_EQ(Shape(lookup, "ab"), "a b");
  EXPECT_EQ(fRun->Items(0)->Depth(), 0);
  EXPECT_TRUE(TraceHolds(*fRun->Items(0)->DebugData(), "Context depth overrun. Be aware of infinite recursion."));
  // A record past the input sequence is an error in the trace.
  TAbstractFeatureSetLookup* toX = Simple(lkGSUBSingle, {{"b", {"x"}}});
  EXPECT_EQ(Shape(Chained({{{}, {"a"}, {"b"}, {{toX, 1}}}}), "ab"), "a b");
  EXPECT_TRUE(TraceHolds(*fRun->Items(0)->DebugData(), "Sequence index out of bounds 1"));
}

TEST_F(LookupApplyTest, PairAdjustment) {
  const struct {
    const char* Name;
    bool GlyphPairsOnly;  // the class subtable keeps to glyph pairs
    int16_t SecondAdvance;
    const char* Text;
    const char* Advances;
  } cases[] = {
      {"class pair", false, 0, "av", "-50 0"},
      {"a mark the lookup ignores stands between", false, 0, "a\xCC\x81v", "-50 0 0"},
      {"the second glyph starts the next pair", false, 0, "avy", "-50 -20 0"},
      {"with a second value the run goes on after it", false, 5, "avy", "-50 5 0"},
      {"first class matched alone ends the lookup", false, 0, "ax", "0 0"},
      {"glyph pairs only: the next subtable is tried", true, 0, "ax", "-30 0"},
  };
  for (const auto& c : cases) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(lkGPOSPairAdjustment);
    lookup->SetFlags(lfIgnoreMarks);
    auto& classes = dynamic_cast<TGPOSPairLookupSub&>(*lookup->AddSubTable());
    auto& glyphs = dynamic_cast<TGPOSPairLookupSub&>(*lookup->AddSubTable());
    classes.SetPairPosFormat1(c.GlyphPairsOnly);
    AddPair(classes, "a", "v w", -50, c.SecondAdvance);
    AddPair(classes, "v", "y", -20, 0);  // second classes apart: written as class pairs
    AddPair(glyphs, "a", "x", -30, 0);
    Shape(lookup, c.Text);
    EXPECT_EQ(Advances(), c.Advances) << c.Name;
  }
}

TEST_F(LookupApplyTest, ReverseChainingRunsFromTheEnd) {
  // b before c or x becomes x: from the end, each new x is the next b's
  // lookahead.
  TAbstractFeatureSetLookup* toX = Simple(lkGSUBSingle, {{"b", {"x"}}});
  const auto reverse = [&](TAbstractFeatureSetLookup* aNested) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(lkGSUBReverseChainingContext);
    auto& sub = dynamic_cast<TGSUBRevChainingContextLookupSub&>(*lookup->AddSubTable());
    sub.Rule().BackTrack().Add(Cls("a b"));
    sub.Rule().LookAhead().Add(Cls("c x"));
    sub.Rule().SubstTables().Add(aNested, 0);
    return lookup;
  };
  TAbstractFeatureSetLookup* lookup = reverse(toX);
  EXPECT_EQ(Shape(lookup, "abbbc"), "a x x x c");
  EXPECT_EQ(Shape(lookup, "bbc"), "b x c");  // the first b has no backtrack
  EXPECT_EQ(Shape(lookup, "abd"), "a b d");
  // Only single substitutions may be nested.
  TAbstractFeatureSetLookup* multiple = reverse(Simple(lkGSUBMultiple, {{"b", {"x", "x"}}}));
  EXPECT_EQ(Shape(multiple, "abc"), "a b c");
  EXPECT_TRUE(TraceHolds(*fRun->Items(0)->DebugData(), "as only single substitution tables are supported here"));
}

TEST_F(LookupApplyTest, SingleAdjustmentTakesTheFirstItemHoldingTheGlyph) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(lkGPOSSingleAdjustment);
  auto& sub = dynamic_cast<TGPOSSingleLookupSub&>(*lookup->AddSubTable());
  for (const auto& [names, advance] : {std::pair<const char*, int16_t>{"a b", 10}, {"b", 20}, {"c", 30}}) {
    auto item = std::make_unique<TGPOSSingle>(&Set(), Cls(names));
    item->Layers().ForceMaster(&Master(), false)->Value().SetXAdvance(advance);
    sub.Items().Add(item.release());
  }
  Shape(lookup, "abcd");
  EXPECT_EQ(Advances(), "10 10 30 0");
}

TEST_F(LookupApplyTest, MarkAttachment) {
  // acute and grave attach to a through "top"; grave attaches to acute
  // through "top2". b is a base without an anchor.
  TAnchorClass* top = Set().AnchorClasses().ForceClass("top");
  TAnchorClass* top2 = Set().AnchorClasses().ForceClass("top2");
  const auto anchor = [&](const char* aGlyph, TAnchorClass* aClass, bool aMark, int16_t x, int16_t y) {
    TOTGPOSAnchor* at = Set().Anchors().ForceAnchor(fFont.Items(Id(aGlyph)), aClass, aMark, 0, &Master());
    at->SetXCoord(x);
    at->SetYCoord(y);
  };
  anchor("a", top, false, 250, 700);
  anchor("acute", top, true, 100, 0);
  anchor("grave", top, true, 60, 0);
  anchor("acute", top2, false, 100, 300);
  anchor("grave", top2, true, 50, 0);
  const auto markLookup = [&](TLookupKind aKind, const char* aBases, TAnchorClass* aClass) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(aKind);
    auto& sub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(*lookup->AddSubTable());
    sub.Bases().Add(Cls(aBases));
    sub.Marks().Add(Cls("acute grave"));
    sub.Pairs().ForceAnchor(Cls("acute grave"), aClass);
    return lookup;
  };
  TAbstractFeatureSetLookup* toBase = markLookup(lkGPOSMarkToBase, "a b", top);
  TAbstractFeatureSetLookup* toMark = markLookup(lkGPOSMarkToMark, "acute", top2);
  // The offset of each glyph from the glyph it is attached to ("-": none).
  const auto attachments = [&]() {
    std::string out;
    const TScriptSegment& segment = *fRun->Items(0);
    for (int32_t i = 0; i < segment.Count(); ++i) {
      const TGlyphPositioning* glyph = segment.Items(i);
      out += i ? " " : "";
      if (!glyph->fPlacementGlyphMarkPos) out += "-";
      else
        out += glyph->fPlacementGlyphMarkPos->GlyphName() + "+" + std::to_string(glyph->fXPlacementMrk) + "," +
               std::to_string(glyph->fYPlacement);
    }
    return out;
  };
  Shape(toBase, "a\xCC\x81");
  EXPECT_EQ(attachments(), "- a+150,700");
  // A mark after a mark passes over it to the base.
  Shape(toBase, "a\xCC\x81\xCC\x80");
  EXPECT_EQ(attachments(), "- a+150,700 a+190,700");
  // Mark to mark: only the nearest preceding glyph, a mark.
  Shape(toMark, "a\xCC\x81\xCC\x80");
  EXPECT_EQ(attachments(), "- - acute+50,300");
  Shape(toMark, "a\xCC\x80");
  EXPECT_EQ(attachments(), "- -");
  // A base without the anchor: applied, nothing moves; a mark at the start
  // of the run has no base.
  Shape(toBase, "b\xCC\x81");
  EXPECT_EQ(attachments(), "- -");
  EXPECT_TRUE(toBase->ApplyToRun1255(*fRun->Items(0), 1, 0));
  Shape(toBase, "\xCC\x81" "a");
  EXPECT_EQ(attachments(), "- -");
  EXPECT_FALSE(toBase->ApplyToRun1255(*fRun->Items(0), 0, 0));
}

}  // namespace
}  // namespace vc

