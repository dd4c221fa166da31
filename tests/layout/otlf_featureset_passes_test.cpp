/*
 * Checks whole-set operations of the feature set: suffix choice, right-to-left detection, lookup
 * cleanup and ordering, naming, master import and the splitting of overlapping feature variations.
 * The early tests build a bare set without a font, while the import test needs two small fonts
 * because its values hang on masters and glyph classes. The variation tests share a fixture that
 * gives every added variation one numbered lookup. After a split, those numbers show which of the
 * input boxes still act at a location. The last test reads its boxes and expected answers from an
 * external script.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "model/fontcontainer.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_lookuptypes.h"
#include "support/oracle.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/font_master.h"

namespace vc {
namespace {

// The result depends on more than position. "liga" wins over "smcp" from second place, yet "abcd"
// keeps first place against "efgh". Case counts too, since "LIGA" loses to "smcp". The rows with
// 00 and 99 cover the edges of the numbered tags.
TEST(FeatureSetPasses, PreferredFeatureSuffix) {
  struct TCase {
    const char* A;
    const char* B;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {"smcp", "liga", "liga"}, {"ss03", "salt", "salt"}, {"ss03", "cv02", "ss03"}, {"cv07", "abcd", "cv07"},
      {"abcd", "efgh", "abcd"}, {"ss00", "xxxx", "ss00"}, {"cv00", "xxxx", "cv00"}, {"xxxx", "cv00", "xxxx"},
      {"locl", "isol", "isol"}, {"LIGA", "smcp", "smcp"}, {"ss99", "cv01", "ss99"},
  };
  // The message prints both tags, because the compared values alone would not tell which row
  // failed.
  for (const TCase& c : cases) EXPECT_EQ(PreferredFeatureSuffix(c.A, c.B), c.Expected) << c.A << " " << c.B;
}

// FoldFeatureSuffix returns whether a feature reaches the lookup, and reads and updates the suffix
// passed in. Here "smcp" and "liga" both reach the shared lookup, so the fold ends at "liga".
TEST(FeatureSetPasses, SuffixOfFeaturesReachingALookup) {
  TOpenTypeFeatureSet set(nullptr);
  TAbstractFeatureSetLookup* shared = set.AddLookup(lkGSUBSingle);
  TAbstractFeatureSetLookup* other = set.AddLookup(lkGSUBSingle);
  for (const char* tag : {"smcp", "liga", "ss02"}) {
    TOpenTypeFeature* feature = set.AddFeature(MakeOTTag(tag), false);
    if (std::string(tag) != "ss02") feature->Lookups().Add(shared);
  }
  // Index 2 is "ss02", the third feature added, which the loop left without a lookup.
  set.Features()[2]->Lookups().Add(other);
  std::string suffix;
  EXPECT_TRUE(set.FoldFeatureSuffix(shared, suffix));
  EXPECT_EQ(suffix, "liga");
  // The suffix is carried on from lookup to lookup.
  EXPECT_TRUE(set.FoldFeatureSuffix(other, suffix));
  EXPECT_EQ(suffix, "liga");
  std::string alone;
  // Starting from an empty suffix gives "ss02", so the "liga" above came from the earlier call and
  // not from this lookup's own feature.
  EXPECT_TRUE(set.FoldFeatureSuffix(other, alone));
  EXPECT_EQ(alone, "ss02");
  TAbstractFeatureSetLookup* unused = set.AddLookup(lkGSUBSingle);
  std::string none;
  // With no feature reaching the lookup the call returns false and the suffix stays as it was.
  EXPECT_FALSE(set.FoldFeatureSuffix(unused, none));
  EXPECT_EQ(none, "");
}

// One reference from a language system of a right-to-left script is enough, even when a
// left-to-right script uses the same feature.
TEST(FeatureSetPasses, FeatureInRightToLeftScripts) {
  TOpenTypeFeatureSet set(nullptr);
  TOpenTypeFeature* kern = set.AddFeature(MakeOTTag("kern"), false);
  TOpenTypeFeature* mark = set.AddFeature(MakeOTTag("mark"), false);
  // Language tag 0 stands for the script's default language system.
  set.AddScript(MakeOTTag("latn"))->ForceLanguage(TOpenTypeLanguageTag(0))->Features().Add(kern);
  EXPECT_FALSE(set.FeatureInRTL(kern));
  TOpenTypeFeatureScript* arab = set.AddScript(MakeOTTag("arab"));
  // The feature hangs on a named language here and not on the default one, so the search has to
  // cover both places.
  arab->AddLanguage(TOpenTypeLanguageTag(MakeOTTag("URD ")))->Features().Add(kern);
  EXPECT_TRUE(set.FeatureInRTL(kern));
  EXPECT_FALSE(set.FeatureInRTL(mark));
  set.AddScript(MakeOTTag("hebr"))->ForceLanguage(TOpenTypeLanguageTag(0))->Features().Add(mark);
  EXPECT_TRUE(set.FeatureInRTL(mark));
}

// Two kinds of empty are covered: a lookup whose only subtable has no items, and a lookup with no
// subtable at all.
TEST(FeatureSetPasses, RemoveEmptyLookupsTakesThemOutOfFeatures) {
  TOpenTypeFeatureSet set(nullptr);
  EXPECT_EQ(set.GetMaxContext(), 0);
  TAbstractFeatureSetLookup* empty = set.AddLookup(lkGSUBSingle);
  empty->SetName("empty");
  empty->AddSubTable();
  TAbstractFeatureSetLookup* none = set.AddLookup(lkGSUBAlternate);
  none->SetName("none");
  TOpenTypeFeature* feature = set.AddFeature(MakeOTTag("salt"), false);
  feature->Lookups().Add(empty);
  feature->Lookups().Add(none);
  set.RemoveEmptyLookups();
  EXPECT_EQ(set.Lookups().Count(), 0);
  // The references must go together with the lookups, or the feature would keep pointers to
  // lookups no longer in the set.
  EXPECT_EQ(feature->Lookups().Count(), 0);
}

TEST(FeatureSetPasses, FeatureLookupOrderFollowsTheLookupList) {
  TOpenTypeFeatureSet set(nullptr);
  TAbstractFeatureSetLookup* first = set.AddLookup(lkGSUBSingle);
  TAbstractFeatureSetLookup* second = set.AddLookup(lkGSUBSingle);
  TOpenTypeFeature* feature = set.AddFeature(MakeOTTag("liga"), false);
  // Added against the order of the set's list, so the call has something to reorder.
  feature->Lookups().Add(second);
  feature->Lookups().Add(first);
  set.ForceFeatureLookupOrder();
  EXPECT_EQ(feature->Lookups().Get(0), first);
  EXPECT_EQ(feature->Lookups().Get(1), second);
}

TEST(FeatureSetPasses, PrettyNamesSortScriptsAndNameFeatures) {
  TOpenTypeFeatureSet set(nullptr);
  set.AddFeature(MakeOTTag("liga"), false);
  set.AddFeature(MakeOTTag("kern"), false);
  TAbstractFeatureSetLookup* lookup = set.AddLookup(lkGSUBSingle);
  set.CreatePrettyNamesEx(false, true);
  for (TOpenTypeFeature* feature : set.Features()) EXPECT_FALSE(feature->Name().empty());
  EXPECT_FALSE(lookup->Name().empty());
  lookup->SetName("bad name(1)");
  set.ForceValidNames();
  EXPECT_EQ(lookup->Name().find(' '), std::string::npos);
}

// A font of the glyphs g0 to g2 with a default master.
struct TSmallFont {
  std::unique_ptr<TFontContainer> Font = std::make_unique<TFontContainer>();
  // Points to the master made by AddDefault; nothing in this struct deletes it.
  TFontMaster* Master = nullptr;
  TSmallFont() {
    Font->BeginUpdate();
    for (int g = 0; g < 3; ++g) Font->AddGlyph()->SetName("g" + std::to_string(g));
    Font->EndUpdate(false);
    Master = Font->FontMasters().AddDefault();
  }
  TOpenTypeFeatureSet& Set() { return Font->FeatureSet(); }
  // The lookup comes with one subtable already in place, so callers can go straight to
  // SubTables()[0].
  TAbstractFeatureSetLookup* Lookup(TLookupKind aKind, const std::string& aName) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(aKind);
    lookup->SetName(aName);
    lookup->AddSubTable();
    return lookup;
  }
  // Lists each item as class name and advance in the default master, for example "_g1 -30". The
  // cast is unchecked, so this may only be called for single adjustment lookups.
  std::vector<std::string> Values(TAbstractFeatureSetLookup* aLookup) const {
    std::vector<std::string> values;
    for (TAbstractFeatureSetLookupSub* sub : aLookup->SubTables())
      for (const TGPOSSingle* item : static_cast<TGPOSSingleLookupSub*>(sub)->Items())
        values.push_back(item->GlyphClass()->Name() + " " +
                         std::to_string(item->Layers().InstanceNeededEx(Master)->Value().XAdvance()));
    return values;
  }
};

// The source holds three lookups and only "kern" finds a partner in the target. "other" exists
// there under a different kind and "missing" not at all, so the advances 5 and 7 must not turn up.
TEST(FeatureSetPasses, ImportMasterGoesToTheFirstLookupOfTheNameAndKind) {
  TSmallFont source, target;
  // Puts one item into the first subtable of a source lookup. Glyph class and master are both the
  // source's own, so the import has to carry the value over to the target's master.
  const auto value = [&](TAbstractFeatureSetLookup* aLookup, int aGlyph, int aAdvance) {
    auto* item = new TGPOSSingle(&source.Set(), source.Set().GlyphClasses().ForceByGlyphId(aGlyph));
    item->Layers().AddMaster(source.Master)->Value().SetXAdvance(static_cast<int16_t>(aAdvance));
    static_cast<TGPOSSingleLookupSub*>(aLookup->SubTables()[0])->Items().Add(item);
  };
  value(source.Lookup(lkGPOSSingleAdjustment, "kern"), 1, -30);
  value(source.Lookup(lkGPOSSingleAdjustment, "other"), 2, 5);
  value(source.Lookup(lkGPOSSingleAdjustment, "missing"), 2, 7);

  TAbstractFeatureSetLookup* first = target.Lookup(lkGPOSSingleAdjustment, "kern");
  // A second lookup of the same name and kind, which must stay empty.
  TAbstractFeatureSetLookup* second = target.Lookup(lkGPOSSingleAdjustment, "kern");
  // Same name, another kind: left alone.
  TAbstractFeatureSetLookup* other = target.Lookup(lkGPOSPairAdjustment, "other");
  target.Set().ImportMaster(target.Master, source.Set(), source.Master);
  EXPECT_EQ(target.Values(first), (std::vector<std::string>{"_g1 -30"}));
  EXPECT_TRUE(target.Values(second).empty());
  // Counted through GetItemCount because Values casts to the single adjustment subtable, which
  // this pair lookup does not have.
  EXPECT_EQ(other->GetItemCount(), 0);
  // Still the three lookups made above, so no lookup was created for "missing".
  EXPECT_EQ(target.Set().Lookups().Count(), 3);
}


// ---- SplitOverlappingVariations ------------------------------------------------

class SplitVariations : public ::testing::Test {
protected:
  class TTestLookup : public TAbstractFeatureSetLookup {
  public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
    TLookupKind GetLookupKind() const override { return lkGSUBSingle; }
    TLookupSubClass GetSubTableClass() const override { return nullptr; }
  };

  // Two axes from 0 (default) to 1, so user and normalised values agree.
  void SetUp() override {
    for (const char* tag : {"wght", "wdth"}) {
      TVariationAxis* axis = fAxes.AddVariationAxis(-1);
      axis->InitByTag(tag);
      // Set after InitByTag so that these limits are the ones that hold. With them 0.4 normalises
      // to (0.4 - 0) / (1 - 0) = 0.4.
      axis->minValue = 0;
      axis->defaultValue = 0;
      axis->maxValue = 1;
    }
    fAxes.RebuildIds();
    fFrom = fSet.AddFeature(MakeOTTag("rvrn"), false);
  }
  // Relies on the order in which SetUp adds the axes. Any tag other than "wght" gives the second
  // axis.
  TVariationAxis* Axis(const std::string& aTag) { return &fAxes.Items(aTag == "wght" ? 0 : 1); }

  // A variation with the ranges ({axis, lo, hi}) and a substitute feature
  // holding one new lookup of its own (the variation's number).
  struct TRange {
    const char* Axis;
    double Lo, Hi;
  };
  TOpenTypeFeatureVariation* Add(std::initializer_list<TRange> aRanges) {
    TOpenTypeFeatureVariation* v = fSet.Variations().AddVariation();
    for (const TRange& r : aRanges) v->Conditions().AddConditionUser(Axis(r.Axis), r.Lo, r.Hi);
    auto* lookup = new TTestLookup(&fSet);
    fSet.Lookups().Add(lookup);
    // The right side of an assignment is evaluated first since C++17, so the size does not yet
    // count the new entry and the first lookup gets 0.
    fNumbers[lookup] = static_cast<int>(fNumbers.size());
    TOpenTypeFeature* to = fSet.AddVarFeature(MakeOTTag("rvrn"));
    to->Lookups().Add(lookup);
    v->Substitutions().AddSubstitution(fFrom, to);
    return v;
  }

  // The numbers of the lookups that the first variation matching the
  // location carries, sorted and without repeats; "" when none matches.
  std::string CarriedAt(double aWeight, double aWidth) {
    // List order decides, as in OpenType, where the first matching record applies. A split is
    // therefore only right if the overlap comes before any wider variation that also matches
    // there.
    for (const TOpenTypeFeatureVariation* v : fSet.Variations()) {
      bool inside = true;
      for (const TVarCondition* c : v->Conditions()) {
        const double x = c->Axis == Axis("wght") ? aWeight : aWidth;
        // Both ends are inclusive, so a location on a shared edge matches both neighbours and the
        // earlier one wins. An axis without a condition does not restrict the location.
        inside = inside && c->MinValue <= x && x <= c->MaxValue;
      }
      if (!inside) continue;
      std::set<int> numbers;
      // Add makes exactly one substitution per variation, hence index 0. Using at() makes a lookup
      // that Add did not number throw instead of passing as 0.
      for (const TAbstractFeatureSetLookup* l : v->Substitutions().Get(0)->FeatureTo->Lookups()) numbers.insert(fNumbers.at(l));
      std::string text;
      for (const int n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
      return text;
    }
    return "";
  }

  // Conditions in fSet point at these axes. Declared first, the axes are destroyed after the set.
  TVariationAxes fAxes;
  TOpenTypeFeatureSet fSet{nullptr};
  TOpenTypeFeature* fFrom = nullptr;
  std::map<const TAbstractFeatureSetLookup*, int> fNumbers;
};

// One axis: the first variation keeps what lies before the second, the
// second carries the overlap with its lookups and then the first's, and a
// new variation with a new substitute feature takes the rest of the second.
TEST_F(SplitVariations, OneAxisOverlap) {
  // The ranges 0 to 0.6 and 0.4 to 1 overlap from 0.4 to 0.6, so the three results are 0 to 0.4,
  // 0.4 to 0.6 and 0.6 to 1.
  TOpenTypeFeatureVariation* p = Add({{"wght", 0.0, 0.6}});
  TOpenTypeFeatureVariation* q = Add({{"wght", 0.4, 1.0}});
  fSet.SplitOverlappingVariations();
  ASSERT_EQ(fSet.Variations().Count(), 3);
  EXPECT_EQ(fSet.Variations().Get(0), p);
  EXPECT_DOUBLE_EQ(p->Conditions().Get(0)->MaxValue, 0.4);
  EXPECT_DOUBLE_EQ(q->Conditions().Get(0)->MinValue, 0.4);
  EXPECT_DOUBLE_EQ(q->Conditions().Get(0)->MaxValue, 0.6);
  const TFeatureSetLookupReferenceList& carried = q->Substitutions().Get(0)->FeatureTo->Lookups();
  ASSERT_EQ(carried.Count(), 2);
  // The overlap's own lookup 1 stands ahead of the added lookup 0.
  EXPECT_EQ(fNumbers[carried.Get(0)], 1);
  EXPECT_EQ(fNumbers[carried.Get(1)], 0);
  const TOpenTypeFeatureVariation* rest = fSet.Variations().Get(2);
  EXPECT_DOUBLE_EQ(rest->Conditions().Get(0)->MinValue, 0.6);
  EXPECT_DOUBLE_EQ(rest->Conditions().Get(0)->MaxValue, 1.0);
  TOpenTypeFeature* substitute = rest->Substitutions().Get(0)->FeatureTo;
  // The rest needs a feature of its own. If it shared the overlap's, which now holds both lookups,
  // weight 0.8 would give "0 1" and not "1".
  EXPECT_NE(substitute, q->Substitutions().Get(0)->FeatureTo);
  EXPECT_EQ(substitute->Tag().Signature, MakeOTTag("rvrn"));
  EXPECT_EQ(CarriedAt(0.8, 0), "1");
  // The two features made by Add hold indexes 0 and 1, so the new one was appended.
  EXPECT_EQ(fSet.VarFeatures().IndexOf(substitute), 2);
}

// With the same box twice nothing remains outside the overlap, so one variation with both lookups
// is left.
TEST_F(SplitVariations, EqualConditionsMergeIntoTheFirst) {
  TOpenTypeFeatureVariation* p = Add({{"wght", 0.2, 0.6}, {"wdth", 0, 1}});
  Add({{"wght", 0.2, 0.6}, {"wdth", 0, 1}});
  fSet.SplitOverlappingVariations();
  ASSERT_EQ(fSet.Variations().Count(), 1);
  EXPECT_EQ(fSet.Variations().Get(0), p);
  EXPECT_EQ(CarriedAt(0.3, 0.5), "0 1");
}

// The cases of boxes differing on two axes, one of them without a
// condition on the second axis: no location loses its variation.
TEST_F(SplitVariations, BoxesDifferingOnTwoAxesKeepEveryLocation) {
  for (const bool withWidth : {true, false}) {
    SCOPED_TRACE(withWidth);
    // The fixture is set up once for both rounds, so the variations of the first round must go
    // before the second.
    fSet.DeleteVarLayers();
    if (withWidth)
      Add({{"wght", 0, 0.6}, {"wdth", 0, 1}});
    else
      Add({{"wght", 0, 0.6}});
    Add({{"wght", 0.4, 1}, {"wdth", 0.5, 1}});
    // fNumbers is not cleared between the rounds, so the pair is 0 and 1 first and 2 and 3
    // afterwards.
    const int first = fNumbers.size() - 2, second = first + 1;
    const std::string both = std::to_string(first) + " " + std::to_string(second);
    fSet.SplitOverlappingVariations();
    // The boxes share weight 0.4 to 0.6 at width 0.5 to 1. Weight 0.5 at width 0.2 lies in the
    // first box only, and weight 0.8 at width 0.2 lies in neither.
    EXPECT_EQ(CarriedAt(0.2, 0.8), std::to_string(first));
    EXPECT_EQ(CarriedAt(0.5, 0.2), std::to_string(first));
    EXPECT_EQ(CarriedAt(0.5, 0.8), both);
    EXPECT_EQ(CarriedAt(0.8, 0.8), std::to_string(second));
    EXPECT_EQ(CarriedAt(0.8, 0.2), "");
  }
}

// Seeded random one- and two-axis boxes (some without a condition on one
// axis) against fontTools' overlay, at grid points away from every edge:
// the first matching variation carries every input box holding the point,
// which is fontTools' answer wherever its overlay keeps the whole box.
TEST_F(SplitVariations, AgreesWithFontToolsOverlay) {
  // The second argument is the number of cases, which is checked again at the end.
  const testing::TOracleResult oracle = testing::RunOracleCached("layout/oracle/featvar_overlay.py", {"20261219", "150"});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  int cases = 0, points = 0;
  bool split = false;
  std::string boxes;
  // Each line starts with a keyword. "case" begins a set of boxes, "box" gives a number and then
  // axis, low and high triples, "point" gives a location with two expected answers, and "end"
  // closes the case.
  for (const std::string& line : oracle.Lines()) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "case") {
      fSet.DeleteVarLayers();
      // Restarts the numbering at 0 so that it agrees with the box numbers of the next case.
      fNumbers.clear();
      boxes.clear();
      split = false;
    } else if (word == "box") {
      int number = 0;
      in >> number;
      // Made without ranges, since these are known only at run time; the conditions follow from
      // the line.
      TOpenTypeFeatureVariation* v = Add({});
      ASSERT_EQ(fNumbers[v->Substitutions().Get(0)->FeatureTo->Lookups().Get(0)], number);
      std::string axis;
      for (double lo = 0, hi = 0; in >> axis >> lo >> hi;) v->Conditions().AddConditionUser(Axis(axis), lo, hi);
      boxes += line + "; ";
    } else if (word == "point") {
      // Splitting waits for the first point, when the boxes of the case have been read, and the
      // flag keeps it to once per case.
      if (!split) fSet.SplitOverlappingVariations();
      split = true;
      double x = 0, y = 0;
      // The numbers before "|" are what the overlay carries, those after it are the boxes covering
      // the point. They are compared as text, so they have to come in ascending order like those
      // of CarriedAt.
      std::string colon, overlay, covering, number;
      in >> x >> y >> colon;
      while (in >> number && number != "|") overlay += (overlay.empty() ? "" : " ") + number;
      while (in >> number) covering += (covering.empty() ? "" : " ") + number;
      const std::string ours = CarriedAt(x, y);
      EXPECT_EQ(ours, covering) << "at " << x << ", " << y << " of " << boxes;
      // Only points where both expected answers coincide are counted as agreement with the
      // overlay.
      if (overlay == covering) {
        EXPECT_EQ(ours, overlay) << "at " << x << ", " << y << " of " << boxes;
        ++points;
      }
    } else if (word == "end") {
      ++cases;
    }
  }
  EXPECT_EQ(cases, 150);
  // Guards against a run in which the overlay comparison hardly ever took place.
  EXPECT_GT(points, 5000);
}

}  // namespace
}  // namespace vc
