/*
 * These tests drive the converters that gather glyph-by-glyph kerning pairs and single adjustments
 * into glyph classes. The fixture builds a small two-master font in memory, plus one pair lookup
 * and one single lookup whose subtables the tests fill by hand. A test then runs a converter on a
 * subtable, lets the subtable's own AutoClass do it, or calls Convert for the whole feature set.
 * Results are turned into short texts such as "{L1 L2} {R1 R2} -50" and compared as ordered lists,
 * so the order of the items is checked as well as their content.
 */
#include "layout/class_kern_converter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

// A font with the axis wght, a default master and a Bold master, and boxes
// as glyphs: L1 to L3 of right side bearing 50, L4 of 80; R1, R2 of left
// side bearing 30, R3 of 60; A to D and a to d (mapped from their letters)
// of equal bearings; g1 to g7 for single adjustments.
class KernConverterTest : public ::testing::Test {
protected:
  // The axis comes before the masters, because Bold is placed on it: 1.0 is the normalized end of
  // wght, (900 - 400) / (900 - 400). Glyphs come before characters, which are mapped by glyph
  // index.
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    TVariationAxis* axis = fFont.VariationAxes().AddVariationAxis(-1);
    axis->InitByTag("wght");
    axis->minValue = 100;
    axis->defaultValue = 400;
    axis->maxValue = 900;
    fFont.VariationAxes().RebuildIds();
    fFont.FontMasters().AddDefault()->SetName("Regular");
    fFont.FontMasters().AddMasterAt(TVarTuple{1.0}, false)->SetName("Bold");
    fFont.FontMasters().RebuildIds();
    fFont.BeginUpdate();
    // With an advance width of 500, the right side bearing is 500 - x1 and the left one is x0: L1
    // gives 500 - 450 = 50, L4 gives 500 - 420 = 80. L1 to L3 differ in x0 on purpose, since only
    // the side facing the partner should matter for a left glyph.
    const struct {
      const char* name;
      int x0, x1, cp;
    } glyphs[] = {{".notdef", 0, 500, -1}, {"L1", 20, 450, -1}, {"L2", 70, 450, -1}, {"L3", 0, 450, -1},
                  {"L4", 20, 420, -1},     {"R1", 30, 400, -1}, {"R2", 30, 480, -1}, {"R3", 60, 400, -1},
                  {"A", 10, 490, 'A'},     {"B", 10, 490, 'B'}, {"C", 10, 490, 'C'}, {"D", 10, 490, 'D'},
                  {"a", 10, 490, 'a'},     {"b", 10, 490, 'b'}, {"c", 10, 490, 'c'}, {"d", 10, 490, 'd'}};
    for (const auto& g : glyphs) {
      TGlyphContainer* glyph = fFont.AddGlyph();
      glyph->SetName(g.name);
      glyph->MainOutline()->Elements().AddPath(Box(g.x0, 0, g.x1, 700));
      glyph->DefaultMetrics()->InitAW(500);
    }
    // These glyphs get no outline or width; the single adjustment tests group by value alone.
    for (int i = 1; i <= 7; ++i) fFont.AddGlyph()->SetName("g" + std::to_string(i));
    fFont.EndUpdate(false);
    for (const auto& g : glyphs)
      if (g.cp >= 0) fFont.AddCharacter(g.cp, G(g.name)->GlyphIndex());
    // Both lookups stand outside the feature set's lookup list. A test that calls Convert, which
    // is given no subtable, has to add them to that list first.
    fLookup = std::make_unique<TGPOSPairLookup>(&Set());
    fPairs = static_cast<TGPOSPairLookupSub*>(fLookup->AddSubTable());
    fSingleLookup = std::make_unique<TGPOSSingleLookup>(&Set());
    fSingles = static_cast<TGPOSSingleLookupSub*>(fSingleLookup->AddSubTable());
  }
  void TearDown() override {
    // The lookups go while the font and its feature set still exist, and the collector is switched
    // on again last. After a test has released them to the feature set the pointers are null and
    // these resets do nothing.
    fLookup.reset();
    fSingleLookup.reset();
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  // Runs clockwise from the lower left corner, the TrueType direction for a filled contour.
  static std::unique_ptr<TContour> Box(double x0, double y0, double x1, double y1) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    c->AddNewPointDouble(x0, y0, true);
    c->AddNewPointDouble(x0, y1, true);
    c->AddNewPointDouble(x1, y1, true);
    c->AddNewPointDouble(x1, y0, true);
    c->SetClosed(true);
    return c;
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  // Callers use the result unchecked, so the name has to be one that SetUp added.
  TGlyphContainer* G(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    fFont.GlyphByName(aName, glyph);
    return glyph;
  }
  TGlyphClass* Single(const std::string& aName) { return Set().GlyphClasses().ForceByGlyph(G(aName)); }
  // The class is handed to the feature set by plain pointer and then released here, so the caller
  // gets a pointer it must not delete.
  TGlyphClass* Class(const std::string& aName, std::initializer_list<const char*> aGlyphs) {
    std::unique_ptr<TGlyphClass> cls = Set().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, aName);
    for (const char* g : aGlyphs) cls->Glyphs().Add(G(g));
    Set().GlyphClasses().Add(cls.get());
    return cls.release();
  }
  // The indices follow the order in which SetUp adds the masters.
  TFontMaster* Regular() { return &fFont.FontMasters().Items(0); }
  TFontMaster* Bold() { return &fFont.FontMasters().Items(1); }
  // The x advance at the default master and, when aBold is not 0, at Bold.
  void SetValue(TGPOSValueLayers& aLayers, int aValue, int aBold = 0, bool aPlacement = false) {
    // ForceMaster supplies the layer for a master, so a Bold layer exists only if a Bold value is
    // set. A Bold value of 0 therefore means "no layer", and Value prints "-50" rather than
    // "-50/0".
    const auto set = [&](TFontMaster* aMaster, int aX) {
      TOTGPOSValue& v = aLayers.ForceMaster(aMaster, false)->Value();
      aPlacement ? v.SetXPlacement(static_cast<int16_t>(aX)) : v.SetXAdvance(static_cast<int16_t>(aX));
    };
    set(Regular(), aValue);
    if (aBold) set(Bold(), aBold);
  }
  // Only the first glyph's value is filled, and that is also the only one the text form shows.
  void AddPair(TGlyphClass* aFirst, TGlyphClass* aSecond, int aValue, int aBold = 0) {
    auto* pair = new TGPOSPair(&Set(), aFirst, aSecond);
    SetValue(pair->LayersFirst(), aValue, aBold);
    fPairs->Items().Add(pair);
  }
  // Uses x placement, where pairs use x advance.
  void AddSingle(TGPOSSingleLookupSub& aSub, const std::string& aGlyph, int aValue, int aBold = 0) {
    auto* item = new TGPOSSingle(&Set(), Single(aGlyph));
    SetValue(item->Layers(), aValue, aBold, true);
    aSub.Items().Add(item);
  }
  // A single class prints as the bare glyph name, while other classes get braces even if they hold
  // one glyph. The expected texts can thus tell "A" from "{A}".
  static std::string Side(const TGlyphClass* aClass) {
    if (aClass->IsSingleClass()) return aClass->Glyphs()[0]->Name();
    std::string text = "{";
    for (const TGlyphContainer* g : aClass->Glyphs().Items()) text += (text.size() > 1 ? " " : "") + g->Name();
    return text + "}";
  }
  // A value set as "default" or "default/bold" (x advance or placement).
  static std::string Value(const TGPOSValueLayers& aLayers) {
    std::string text;
    for (int i = 0; i < aLayers.Count(); ++i) {
      const TOTGPOSValue& v = aLayers[i].Value();
      // Falls back to the placement when the advance is 0. This works because SetValue fills just
      // one of the two.
      text += (i ? "/" : "") + std::to_string(v.XAdvance() ? v.XAdvance() : v.XPlacement());
    }
    return text;
  }
  // Keeps the order of the subtable, so expected lists must be in that order too.
  std::vector<std::string> Pairs() const {
    std::vector<std::string> out;
    for (const TGPOSPair* p : fPairs->Items())
      out.push_back(Side(p->ClassFirst()) + " " + Side(p->ClassSecond()) + " " + Value(p->LayersFirst()));
    return out;
  }
  static std::vector<std::string> Singles(const TGPOSSingleLookupSub& aSub) {
    std::vector<std::string> out;
    for (const TGPOSSingle* s : aSub.Items()) out.push_back(Side(s->GlyphClass()) + " " + Value(s->Layers()));
    return out;
  }

  // Declared before the lookups so that it is destroyed after them; they are built on its feature
  // set.
  TFontContainer fFont;
  std::unique_ptr<TGPOSPairLookup> fLookup;
  // Points into fLookup without owning anything, and stays in use after the lookup has moved to
  // the feature set.
  TGPOSPairLookupSub* fPairs = nullptr;
  std::unique_ptr<TGPOSSingleLookup> fSingleLookup;
  TGPOSSingleLookupSub* fSingles = nullptr;
};

// A class pair kerns every left glyph against every right glyph, so a block may be combined only
// if all its cells exist with the same value and each side shares its facing bearing. The cases
// also expect a lone row or column to stay flat: L1 R1 and L1 R2 remain two pairs.
TEST_F(KernConverterTest, PairsBecomeClassPairsOfEqualSideBearings) {
  struct Pair {
    const char* first;  // "{x y}" for a class
    const char* second;
    int value, bold;
  };
  // In the diagonal case a block of A, B by a, b would also kern A b and B a, which have no pair,
  // so it shrinks to A a, which moves to the end. In the odd pair case L3 R2 is -40 instead of
  // -50; dropping row L3 leaves the full block of L1, L2 by R1, R2, placed after the flat pairs.
  const struct {
    const char* name;
    std::vector<Pair> pairs;
    std::vector<std::string> after;  // the subtable after the conversion, in order
  } cases[] = {
      {"three by two of one value",
       {{"L1", "R1", -50, 0}, {"L1", "R2", -50, 0}, {"L2", "R1", -50, 0},
        {"L2", "R2", -50, 0}, {"L3", "R1", -50, 0}, {"L3", "R2", -50, 0}},
       {"{L1 L2 L3} {R1 R2} -50"}},
      {"a diagonal shrinks to one cell",
       {{"A", "a", -30, 0}, {"B", "b", -30, 0}, {"C", "c", -30, 0}, {"D", "d", -30, 0}},
       {"B b -30", "C c -30", "D d -30", "A a -30"}},
      {"different side bearings are not combined",
       {{"L1", "R1", -50, 0}, {"L1", "R2", -50, 0}, {"L4", "R1", -50, 0}, {"L4", "R2", -50, 0},
        {"L1", "R3", -50, 0}},
       {"L1 R1 -50", "L1 R2 -50", "L1 R3 -50", "L4 R1 -50", "L4 R2 -50"}},
      {"class sides are left alone and count for nothing",
       {{"{L1 L2}", "R1", -50, 0}, {"L1", "R2", -50, 0}, {"L2", "R2", -50, 0}, {"L3", "R1", -50, 0}},
       {"{L1 L2} R1 -50", "L1 R2 -50", "L2 R2 -50", "L3 R1 -50"}},
      {"the odd pair drops its row",
       {{"L1", "R1", -50, 0}, {"L1", "R2", -50, 0}, {"L2", "R1", -50, 0},
        {"L2", "R2", -50, 0}, {"L3", "R1", -50, 0}, {"L3", "R2", -40, 0}},
       {"L3 R1 -50", "L3 R2 -40", "{L1 L2} {R1 R2} -50"}},
      // Equal default values whose Bold values differ are different values:
      // every master's kerning stays.
      {"two masters",
       {{"L1", "R1", -50, -70}, {"L1", "R2", -50, -70}, {"L2", "R1", -50, -70},
        {"L2", "R2", -50, -70}, {"L3", "R1", -50, -70}, {"L3", "R2", -50, -90}},
       {"L3 R1 -50/-70", "L3 R2 -50/-90", "{L1 L2} {R1 R2} -50/-70"}},
      {"two masters agreeing",
       {{"L1", "R1", -50, -70}, {"L1", "R2", -50, -70}, {"L2", "R1", -50, -70},
        {"L2", "R2", -50, -70}},
       {"{L1 L2} {R1 R2} -50/-70"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one subtable, so the pairs of the previous case have to go.
    fPairs->Items().Clear();
    for (const Pair& p : c.pairs) {
      // Knows one braced text, "{L1 L2}", and gives null for others. A case with another class
      // needs its own branch here.
      const auto side = [&](const std::string& s) {
        if (s[0] != '{') return Single(s);
        return s == "{L1 L2}" ? Class("pl", {"L1", "L2"}) : nullptr;
      };
      AddPair(side(p.first), side(p.second), p.value, p.bold);
    }
    fPairs->SortItems();
    // A new converter for each case keeps groups from one case out of the next.
    TAdvancedPairToClassKernConverter converter(&Set());
    converter.ConvertPairLookupSub(*fPairs);
    EXPECT_EQ(Pairs(), c.after);
  }
}

TEST_F(KernConverterTest, PairClassesAreNamedSharedAndGroupedBySideBearing) {
  for (const char* l : {"L1", "L2", "L3"})
    for (const char* r : {"R1", "R2"}) AddPair(Single(l), Single(r), -50);
  TAdvancedPairToClassKernConverter converter(&Set());
  converter.ConvertPairLookupSub(*fPairs);
  ASSERT_EQ(fPairs->Items().Count(), 1);
  TGPOSPair* pair = fPairs->Items()[0];
  // rfind with position 0 can match only at the start, so 0 means the name begins with the prefix.
  EXPECT_EQ(pair->ClassFirst()->Name().rfind("PairClass", 0), 0u) << pair->ClassFirst()->Name();
  EXPECT_EQ(pair->ClassFirst()->Source(), TGlyphClassSource::gcsAuto);
  EXPECT_NE(pair->ClassFirst()->Name(), pair->ClassSecond()->Name());
  // The groups: left by right side bearing, right by left side bearing.
  ASSERT_EQ(converter.ClassesLeft().Count(), 1);
  // L1, L2 and L3 all have a right side bearing of 50 and so form one group.
  EXPECT_EQ(converter.ClassesLeft()[0]->Glyphs.Count(), 3);
  ASSERT_EQ(converter.ClassesRight().Count(), 1);

  // Another subtable of the same glyph sets reuses both classes.
  auto* other = static_cast<TGPOSPairLookupSub*>(fLookup->AddSubTable());
  // Glyphs come in reverse order and with another value, so the classes must be found again by
  // their set of glyphs alone.
  for (const char* l : {"L3", "L2", "L1"})
    for (const char* r : {"R2", "R1"}) {
      auto* p = new TGPOSPair(&Set(), Single(l), Single(r));
      SetValue(p->LayersFirst(), -10);
      other->Items().Add(p);
    }
  other->AutoClass();
  ASSERT_EQ(other->Items().Count(), 1);
  EXPECT_EQ(other->Items()[0]->ClassFirst(), pair->ClassFirst());
  EXPECT_EQ(other->Items()[0]->ClassSecond(), pair->ClassSecond());

  // Every left glyph with its own bearing: R1/R2 against L1 and L4 stay.
  TAdvancedPairToClassKernConverter groups(&Set());
  fPairs->Items().Clear();
  for (const char* l : {"L1", "L4", "L2"}) AddPair(Single(l), Single("R3"), -5);
  groups.ConvertPairLookupSub(*fPairs);
  // L1 and L2 share bearing 50 and L4 has 80, giving two left groups; R3 is the only right glyph.
  EXPECT_EQ(groups.ClassesLeft().Count(), 2);
  EXPECT_EQ(groups.ClassesRight().Count(), 1);
}

// A subtable of glyph pairs lets the next subtable kern the pairs it lacks
// (L1 R3 here); once it holds class pairs it must still be written as glyph
// pairs for that, unless it is the lookup's last. Repeated glyph pairs go
// (the first of the two glyphs applies), as do nothing else.
TEST_F(KernConverterTest, AutoClassKeepsWhatTheNextSubtableKerns) {
  // In the third row a subtable follows, yet the class format is expected, because the subtable
  // already held a class pair before AutoClass ran.
  const struct {
    bool followed;
    bool preset;  // the subtable held a class pair before
    TPairLookupSaveFormat format;
  } cases[] = {{true, false, TPairLookupSaveFormat::plsfSingle},
               {false, false, TPairLookupSaveFormat::plsfClasses},
               {true, true, TPairLookupSaveFormat::plsfClasses}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.followed) + std::to_string(c.preset));
    // A lookup of its own per case, so that whether the subtable is the last one depends on
    // c.followed alone.
    TGPOSPairLookup lookup(&Set());
    auto* first = static_cast<TGPOSPairLookupSub*>(lookup.AddSubTable());
    const auto add = [&](TGPOSPairLookupSub& aSub, TGlyphClass* aLeft, TGlyphClass* aRight, int aValue) {
      auto* pair = new TGPOSPair(&Set(), aLeft, aRight);
      SetValue(pair->LayersFirst(), aValue);
      aSub.Items().Add(pair);
    };
    for (const char* l : {"L1", "L2", "L3"})
      for (const char* r : {"R1", "R2"}) add(*first, Single(l), Single(r), -50);
    // If this pair survived, it would show up as an extra item or keep L2 out of the class.
    add(*first, Single("L2"), Single("R1"), -99);  // hidden by the earlier L2 R1
    if (c.preset) add(*first, Class("p", {"A", "B"}), Single("a"), -7);
    if (c.followed) add(*static_cast<TGPOSPairLookupSub*>(lookup.AddSubTable()), Class("l", {"L1", "L2", "L3"}),
                        Single("R3"), -20);
    first->AutoClass();
    std::vector<std::string> got;
    for (const TGPOSPair* p : first->Items())
      got.push_back(Side(p->ClassFirst()) + " " + Side(p->ClassSecond()) + " " + Value(p->LayersFirst()));
    std::vector<std::string> expected{"{L1 L2 L3} {R1 R2} -50"};
    if (c.preset) expected.push_back("{A B} a -7");
    EXPECT_EQ(got, expected);
    // The flag is checked right after AutoClass; PrepareSaveFormat has to run before SaveFormat is
    // read.
    EXPECT_EQ(first->PairPosFormat1(), c.format == TPairLookupSaveFormat::plsfSingle);
    first->PrepareSaveFormat();
    EXPECT_EQ(first->SaveFormat(), c.format);
  }
}

// Four equal flat items are the least that make a class. Items already holding a class are not
// counted and not extended.
TEST_F(KernConverterTest, SingleAdjustmentsOfFourOrMoreBecomeOneClassItem) {
  for (const char* g : {"g1", "g2", "g3", "g4"}) AddSingle(*fSingles, g, -20);
  AddSingle(*fSingles, "g5", -10);
  TAdvancedSingleToClassKernConverter converter(&Set());
  converter.ConvertSingleLookupSub(*fSingles);
  EXPECT_EQ(Singles(*fSingles), (std::vector<std::string>{"g5 -10", "{g1 g2 g3 g4} -20"}));
  TGlyphClass* made = fSingles->Items()[1]->GlyphClass();
  EXPECT_EQ(made->Name().rfind("SingleClass", 0), 0u) << made->Name();

  // Three more of -20 stay flat; the class item stays as it is.
  for (const char* g : {"g5", "g6", "g7"}) AddSingle(*fSingles, g, -20);
  // Removes the old "g5 -10", leaving g5 with its new -20 only. Seven glyphs now have -20, but
  // just three of them are flat, which is below four.
  fSingles->Items().Delete(0);
  converter.ConvertSingleLookupSub(*fSingles);
  EXPECT_EQ(Singles(*fSingles), (std::vector<std::string>{"{g1 g2 g3 g4} -20", "g5 -20", "g6 -20", "g7 -20"}));
  EXPECT_EQ(fSingles->Items()[0]->GlyphClass(), made);

  // The same glyphs in another subtable share the class; three stay flat.
  auto* other = static_cast<TGPOSSingleLookupSub*>(fSingleLookup->AddSubTable());
  for (const char* g : {"g1", "g2", "g3", "g4"}) AddSingle(*other, g, 7);
  for (const char* g : {"g5", "g6", "g7"}) AddSingle(*other, g, 3);
  other->AutoClass();
  EXPECT_EQ(Singles(*other), (std::vector<std::string>{"{g1 g2 g3 g4} 7", "g5 3", "g6 3", "g7 3"}));
  // The class is shared although the value here is 7 and not -20: its glyphs decide, not the
  // adjustment.
  EXPECT_EQ(other->Items()[0]->GlyphClass(), made);

  // Two masters: equal default values, Bold values 3 and 1 apart.
  auto* masters = static_cast<TGPOSSingleLookupSub*>(fSingleLookup->AddSubTable());
  for (const char* g : {"g1", "g2", "g3"}) AddSingle(*masters, g, -20, -30);
  AddSingle(*masters, "g4", -20, -40);
  // By default value alone g1 to g4 would be four equal items. Bold splits them into three of -30
  // and one of -40, so nothing is combined until g5 brings the fourth -20/-30.
  masters->AutoClass();
  EXPECT_EQ(Singles(*masters), (std::vector<std::string>{"g1 -20/-30", "g2 -20/-30", "g3 -20/-30", "g4 -20/-40"}));
  AddSingle(*masters, "g5", -20, -30);
  masters->AutoClass();
  EXPECT_EQ(Singles(*masters), (std::vector<std::string>{"{g1 g2 g3 g5} -20/-30", "g4 -20/-40"}));
}

TEST_F(KernConverterTest, ConvertRunsOverSingleAndPairLookups) {
  // Ownership moves to the feature set, where Convert finds the lookups. fPairs and fSingles still
  // point to the same subtables, so they can be filled afterwards.
  Set().Lookups().Add(fLookup.release());
  Set().Lookups().Add(fSingleLookup.release());
  for (const char* l : {"L1", "L2"})
    for (const char* r : {"R1", "R2"}) AddPair(Single(l), Single(r), -50);
  // Added in reverse so that the sorting done by the pair converter becomes visible.
  for (const char* g : {"g4", "g3", "g2", "g1"}) AddSingle(*fSingles, g, 5);
  TAdvancedPairToClassKernConverter pairs(&Set());
  pairs.Convert();
  EXPECT_EQ(Pairs(), (std::vector<std::string>{"{L1 L2} {R1 R2} -50"}));
  // Untouched by the pair converter but sorted, as every lookup of the
  // two kinds.
  EXPECT_EQ(Singles(*fSingles), (std::vector<std::string>{"g1 5", "g2 5", "g3 5", "g4 5"}));
  TAdvancedSingleToClassKernConverter singles(&Set());
  singles.Convert();
  EXPECT_EQ(Singles(*fSingles), (std::vector<std::string>{"{g1 g2 g3 g4} 5"}));
  // The class pair made earlier has to come through the single converter unchanged.
  EXPECT_EQ(Pairs(), (std::vector<std::string>{"{L1 L2} {R1 R2} -50"}));
}

}  // namespace
}  // namespace vc
