/*
 * Checks feature variations: records that swap features for others when a location on the
 * variation axes meets their conditions. The fixture tests work on bare lists with two axes and a
 * set that has no font, covering condition arithmetic, record choice, sorting and upkeep when
 * features or axes go away. The stream tests use TVariableFont, where set and axes belong to one
 * font, and check that axis and feature references are mapped onto the receiving font after a load
 * or a copy. Conditions store user values such as 650, while locations are matched in normalised
 * values such as 0.5.
 */
#include "layout/otlf_featurevariations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_lookup_classes.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_numbers.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

constexpr uint32_t T(const char* aTag) { return MakeOTTag(std::string_view(aTag)); }

// A lookup reduced to its kind, which is fixed by the template argument. It names no subtable
// class, which is enough for tests that ask merely whether a feature has lookups and of which
// type.
template <TLookupKind Kind>
class TKindLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupKind GetLookupKind() const override { return Kind; }
  TLookupSubClass GetSubTableClass() const override { return nullptr; }
};

// Two axes: wght 100 ... 400 ... 900 and a unit axis 0 ... 0 ... 1, no maps.
class VariationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    fWeight = fAxes.AddVariationAxis(-1);
    fWeight->InitByTag("wght");
    fWeight->minValue = 100;
    fWeight->defaultValue = 400;
    fWeight->maxValue = 900;
    fUnit = fAxes.AddVariationAxis(-1);
    fUnit->InitByTag("XUNI");
    fUnit->minValue = 0;
    fUnit->defaultValue = 0;
    fUnit->maxValue = 1;
    fAxes.RebuildIds();
  }
  TAbstractFeatureSetLookup* AddLookup(bool aGPOS) {
    // The two branches are unrelated instantiations of the template, so one is cast to the base
    // class to give the expression a single type.
    TAbstractFeatureSetLookup* lookup = aGPOS ? static_cast<TAbstractFeatureSetLookup*>(new TKindLookup<lkGPOSPairAdjustment>(&fSet))
                                              : new TKindLookup<lkGSUBLigature>(&fSet);
    fSet.Lookups().Add(lookup);
    return lookup;
  }

  // Declared before fSet and therefore destroyed after it, so the axes outlive a set that may
  // refer to them.
  TVariationAxes fAxes;
  TVariationAxis* fWeight = nullptr;
  TVariationAxis* fUnit = nullptr;
  TOpenTypeFeatureSet fSet{nullptr};
};

TEST_F(VariationsTest, Conditions) {
  TVarConditions conditions(&fSet);
  TVarCondition* a = conditions.AddConditionUser(fWeight, 100, 400);
  TVarCondition b(&fSet, fWeight, 400, 900);
  TVarCondition c(&fSet, fWeight, 100, 401);
  // Ranges that just touch, here at 400, do not overlap; one unit more, 401, is enough.
  EXPECT_FALSE(a->Overlaps(b));
  EXPECT_TRUE(c.Overlaps(b));
  // Bounds are compared with a small tolerance, so a difference of 5e-8 still matches.
  EXPECT_TRUE(a->Matches(TVarCondition(&fSet, fWeight, 100 + 5e-8, 400)));
  EXPECT_FALSE(a->Matches(TVarCondition(&fSet, fUnit, 100, 400)));
  EXPECT_DOUBLE_EQ(b.NormalizedMinValue(), 0.0);
  EXPECT_DOUBLE_EQ(b.NormalizedMaxValue(), 1.0);
  // Bounds compare at 2.14 precision.
  TVarCondition upper(&fSet, fWeight, 650, 900);  // normalised 0.5 ... 1
  EXPECT_TRUE(upper.MatchesT(0.5));
  // 0.5 is 8192 steps of 1/16384. 8191.8 rounds to the same step and matches; 8190 in the next
  // line does not.
  EXPECT_TRUE(upper.MatchesT(0.5 - 0.2 / 16384));
  EXPECT_FALSE(upper.MatchesT(0.5 - 2.0 / 16384));
  conditions.AddConditionUser(fUnit, 0.25, 0.75);
  // The separator follows the user's settings, so the expected text is built with it rather than
  // with a fixed point.
  EXPECT_EQ(conditions.GetDisplayName(), "(wght: 100 to 400) (XUNI: 0" + std::string(1, UserDecimalSeparator()) +
                                             "25 to 0" + std::string(1, UserDecimalSeparator()) + "75)");
  EXPECT_EQ(conditions.FindByAxis(fUnit)->MinValue, 0.25);
  TVarConditions copy(&fSet);
  copy.Assign(conditions);
  EXPECT_TRUE(copy.Matches(conditions));
  // Index 0 is wght, so its condition goes and the one on the unit axis stays.
  copy.DeleteVariationAxis(0);
  EXPECT_FALSE(copy.Matches(conditions));
  EXPECT_EQ(copy.FindByAxis(fWeight), nullptr);
}

TEST_F(VariationsTest, AddConditionKeepsFractionalUserValues) {
  TOpenTypeFeatureVariation record(&fSet);
  TVarCondition* weight = record.AddCondition(fWeight, 0.5, 1.0);
  // AddCondition takes normalised bounds, unlike AddConditionUser: 400 + 0.5 * (900 - 400) = 650.
  EXPECT_DOUBLE_EQ(weight->MinValue, 650);
  EXPECT_DOUBLE_EQ(weight->MaxValue, 900);
  TVarCondition* unit = record.AddCondition(fUnit, 0.3, 0.7);
  // The tolerance is half a 2.14 step. 0.3 is 4915.2 steps, so rounding to 4915 gives about
  // 0.29999.
  EXPECT_NEAR(unit->MinValue, 0.3, 1.0 / 32768);
  EXPECT_NEAR(unit->MaxValue, 0.7, 1.0 / 32768);
  // Calling rfind with position 0 tests for a prefix; the digits after it depend on rounding and
  // separator.
  EXPECT_EQ(record.DisplayNameEx().rfind("Variation (wght: 650 to 900) (XUNI: ", 0), 0u);
}

TEST_F(VariationsTest, SubSetsClampOrDrop) {
  TOpenTypeFeatureVariationList list(&fSet);
  TOpenTypeFeatureVariation* out = list.AddVariation();
  out->Conditions().AddConditionUser(fWeight, 700, 900);
  TOpenTypeFeatureVariation* clamped = list.AddVariation();
  clamped->Conditions().AddConditionUser(fWeight, 500, 900);
  TOpenTypeFeatureVariation* none = list.AddVariation();
  // The tuples hold user values in axis order, so wght is limited to 300 ... 600. The range 700
  // ... 900 falls outside and its record is dropped, 500 ... 900 is cut to 500 ... 600, and a
  // record without conditions stays.
  list.SubSet(TVarTuple{300, 0}, TVarTuple{600, 1});
  EXPECT_EQ(list.Items(), (std::vector<TOpenTypeFeatureVariation*>{clamped, none}));
  EXPECT_EQ(clamped->Conditions().Get(0)->MinValue, 500);
  EXPECT_EQ(clamped->Conditions().Get(0)->MaxValue, 600);
  list.DeleteVariationAxis(0);
  // Removing an axis takes away conditions but keeps the record, even when none are left.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(clamped->Conditions().Count(), 0);
}

TEST_F(VariationsTest, FirstMatchingRecordWins) {
  TAbstractFeatureSetLookup* gsub = AddLookup(false);
  TOpenTypeFeature* rvrn = fSet.AddFeature(T("rvrn"), false);
  TOpenTypeFeature* heavy = fSet.AddFeature(T("rvrn"), false);
  TOpenTypeFeature* light = fSet.AddFeature(T("rvrn"), false);
  heavy->Lookups().Add(gsub);
  light->Lookups().Add(gsub);
  TOpenTypeFeatureVariationList list(&fSet);
  TOpenTypeFeatureVariation* bold = list.AddVariation();
  bold->Conditions().AddConditionUser(fWeight, 650, 900);
  bold->Substitutions().AddSubstitution(rvrn, heavy);
  // Having no conditions, this record fits every location, so it must stand behind the narrower
  // one or it would hide it.
  TOpenTypeFeatureVariation* any = list.AddVariation();
  any->Substitutions().AddSubstitution(rvrn, light);
  struct Case {
    TVarTuple location;
    TOpenTypeFeatureVariation* gsubRecord;
  };
  // 650 is 0.5 in normalised terms, so 0.5 still selects bold and 0.49 falls through to the second
  // record. An empty location does the same.
  const Case cases[] = {{{0.5}, bold}, {{1.0, 0.0}, bold}, {{0.49}, any}, {{}, any}, {{-1.0}, any}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.FindReplacement(c.location, TLookupType::ltGSUB), c.gsubRecord);
    // The substitutes hold just a GSUB lookup, so the same records give nothing for GPOS.
    EXPECT_EQ(list.FindReplacement(c.location, TLookupType::ltGPOS), nullptr);
  }
  // The effective features of a language system at a location.
  TOpenTypeFeatureReferenceList features(&fSet);
  features.Add(rvrn);
  TOpenTypeFeatureExList effective(&fSet);
  effective.Build(features);
  effective.ApplyVariations(list, TVarTuple{0.75}, TLookupType::ltGSUB);
  EXPECT_EQ(effective.Get(0)->TargetFeature, heavy);
  // The target is the substitute's own lookup list, compared by address and not by content.
  EXPECT_EQ(effective.Get(0)->TargetLookups, &heavy->Lookups());
  effective.ResetTargetLookups();
  EXPECT_EQ(effective.Get(0)->TargetLookups, &rvrn->Lookups());

  // Feature upkeep.
  EXPECT_TRUE(list.FeatureInUse(heavy));
  EXPECT_FALSE(list.FeatureInUseAsFrom(heavy));
  EXPECT_TRUE(list.CanReplaceFeature(rvrn, heavy));
  // With this pair in place, putting heavy where rvrn stands would make heavy its own substitute,
  // so the list refuses.
  bold->Substitutions().AddSubstitution(heavy, rvrn);
  EXPECT_FALSE(list.CanReplaceFeature(rvrn, heavy));  // heavy leads to rvrn, rvrn to heavy
  list.ReplaceFeature(heavy, light);
  EXPECT_EQ(bold->Substitutions().Get(0)->FeatureTo, light);
  // A pair goes when the deleted feature stands on either side. After the replacement above, bold
  // holds rvrn to light and light to rvrn, so both vanish while the record remains.
  list.DeleteFeature(light);
  EXPECT_EQ(bold->Substitutions().Count(), 0);
  EXPECT_EQ(any->Substitutions().Count(), 0);
  EXPECT_TRUE(bold->Substitutions().Useless());
}

TEST_F(VariationsTest, PairsSortedOnePerFeature) {
  TOpenTypeFeature* liga = fSet.AddFeature(T("liga"), false);
  TOpenTypeFeature* calt = fSet.AddFeature(T("calt"), false);
  TOpenTypeFeature* liga2 = fSet.AddFeature(T("liga"), false);
  TOpenTypeFeature* calt2 = fSet.AddFeature(T("calt"), false);
  TOpenTypeFeature* liga3 = fSet.AddFeature(T("liga"), false);
  TVarFeatureSubstitutions pairs(&fSet);
  pairs.AddSubstitution(liga, liga2);
  pairs.AddSubstitution(calt, calt2);
  // A second pair for liga: the first one, to liga2, must win.
  pairs.AddSubstitution(liga, liga3);
  pairs.SortAndRemoveDupes();
  ASSERT_EQ(pairs.Count(), 2);
  EXPECT_EQ(pairs.Get(0)->FeatureTo, liga2);
  // liga stays ahead of calt, which matches the order the features were added in and not the
  // alphabet.
  EXPECT_EQ(pairs.Get(1)->FeatureFrom, calt);
  EXPECT_TRUE(pairs.Useless());  // no feature has a lookup
  pairs.Get(0)->FeatureTo->Lookups().Add(AddLookup(true));
  EXPECT_FALSE(pairs.Useless());
  // The calt pair has no lookups on either side and is removed; the liga pair stays because liga2
  // now has one.
  pairs.CleanUp();
  ASSERT_EQ(pairs.Count(), 1);
  EXPECT_EQ(pairs.Get(0)->FeatureTo, liga2);
  EXPECT_TRUE(pairs.ContainsLookupType(TLookupType::ltGPOS));
  EXPECT_FALSE(pairs.ContainsLookupType(TLookupType::ltGSUB));
}

TEST_F(VariationsTest, LanguageSystemsInFeatureFileOrder) {
  TOpenTypeFeatureScript* cyrl = fSet.AddScript(T("cyrl"));
  TOpenTypeFeatureScript* latn = fSet.AddScript(T("latn"));
  TOpenTypeFeatureScript* arab = fSet.AddScript(T("arab"));
  TOpenTypeFeatureScript* dflt = fSet.AddScript(T("DFLT"));
  TLanguageSystems systems(&fSet);
  systems.Add(cyrl->ForceLanguage(0));
  systems.Add(latn->ForceLanguage(T("TRK ")));
  systems.Add(arab->ForceLanguage(0));
  systems.Add(latn->ForceLanguage(0));
  systems.Add(dflt->ForceLanguage(0));
  // The expected order puts DFLT first and latn second, then the other scripts by tag. Within latn
  // the default language system comes before TRK.
  systems.SortByFea();
  std::vector<std::string> order;
  for (const TOpenTypeFeatureLanguage* l : systems)
    order.push_back(OTTagToTrimmedString(l->Parent()->Parent()->Tag().Signature) + "/" +
                    (l->IsDefault() ? "dflt" : OTTagToTrimmedString(l->Tag().Signature)));
  EXPECT_EQ(order, (std::vector<std::string>{"DFLT/dflt", "latn/dflt", "latn/TRK", "arab/dflt", "cyrl/dflt"}));

  TLookupList lookups(&fSet);
  TLookupList more(&fSet);
  TAbstractFeatureSetLookup* a = AddLookup(true);
  TAbstractFeatureSetLookup* b = AddLookup(false);
  lookups.AddUnique(a);
  more.Add(b);
  more.Add(a);
  // more holds b and a, but a is already present, so b alone is appended.
  lookups.AddUniqueRange(more);
  EXPECT_EQ(lookups.Items(), (std::vector<TAbstractFeatureSetLookup*>{a, b}));
  lookups.RemoveRange(more);
  EXPECT_EQ(lookups.Count(), 0);
}

TEST_F(VariationsTest, TheSetKeepsVariationsInStep) {
  TAbstractFeatureSetLookup* lookup = AddLookup(false);
  TOpenTypeFeature* from = fSet.AddFeature(T("rvrn"), false);
  TOpenTypeFeature* to = fSet.AddFeature(T("rvrn"), false);
  TOpenTypeFeature* other = fSet.AddFeature(T("rvrn"), false);
  to->Lookups().Add(lookup);
  TOpenTypeFeatureVariation* record = fSet.Variations().AddVariation();
  record->Substitutions().AddSubstitution(from, to);
  // The pair was added directly to the record, so the counters are brought up to date before they
  // are read.
  fSet.UpdateReferenceCounters();
  EXPECT_EQ(to->RefCount(), 1);  // counted through the variation alone
  EXPECT_EQ(from->RefCount(), 0);
  EXPECT_EQ(lookup->RefCount(), 1);
  // From here on the edits go through the set, which has to pass them on to its variations.
  fSet.ReplaceFeature(to, other);
  EXPECT_EQ(record->Substitutions().Get(0)->FeatureTo, other);
  fSet.DeleteFeature(from);
  EXPECT_EQ(record->Substitutions().Count(), 0);
  fSet.DeleteVariation(record);
  EXPECT_EQ(fSet.Variations().Count(), 0);
}

// A font with the axes wght (100 ... 900) and wdth (50 ... 200) and three
// features, for the stream forms and whole-set copies.
struct TVariableFont {
  TVariableFont() {
    for (const char* tag : {"wght", "wdth"}) font.VariationAxes().AddVariationAxis(-1)->InitByTag(tag);
    Axis(0)->minValue = 100;
    Axis(0)->defaultValue = 400;
    Axis(0)->maxValue = 900;
    Axis(1)->minValue = 50;
    Axis(1)->defaultValue = 100;
    Axis(1)->maxValue = 200;
    font.VariationAxes().RebuildIds();
    // The three features share one tag, so they can be told apart by index or address but not by
    // name.
    for (const char* tag : {"rvrn", "rvrn", "rvrn"}) font.FeatureSet().AddFeature(MakeOTTag(std::string_view(tag)), false);
  }
  TVariationAxis* Axis(int aIndex) { return &font.VariationAxes().Items(aIndex); }
  TOpenTypeFeatureSet& Set() { return font.FeatureSet(); }
  TOpenTypeFeature* Feature(int aIndex) { return Set().Features().Get(aIndex); }

  TFontContainer font;
};

TEST(FeatureVariationStreams, ProjectFormsAndCopies) {
  TVariableFont source;
  TOpenTypeFeatureVariationList& list = source.Set().Variations();
  TOpenTypeFeatureVariation* record = list.AddVariation();
  // The first condition uses axis 1 and the substitute is feature 2, so a reader that fell back to
  // index 0 would be caught. 75.5 is exact in binary and can be compared with equality.
  record->Conditions().AddConditionUser(source.Axis(1), 75.5, 200);
  record->Conditions().AddConditionUser(source.Axis(0), 600, 900);
  record->Substitutions().AddSubstitution(source.Feature(0), source.Feature(2));
  list.AddVariation()->Substitutions().AddSubstitution(source.Feature(0), source.Feature(1));
  // Indices are renumbered before saving, here and for the target below, so both streams are
  // written from current ids.
  source.Set().RebuildIds();
  TMemoryStream stream;
  list.SaveToProjectStream(stream);

  TVariableFont target;
  TOpenTypeFeatureVariationList& read = target.Set().Variations();
  stream.SetPosition(0);
  read.LoadFromProjectStream(stream, 14);
  ASSERT_EQ(read.Count(), 2);
  const TVarCondition* first = read.Get(0)->Conditions().Get(0);
  // Comparing with the target's own axis shows that the stream carries an index and not a link to
  // the source font.
  EXPECT_EQ(first->Axis, target.Axis(1));
  EXPECT_EQ(first->MinValue, 75.5);
  EXPECT_EQ(read.Get(0)->Substitutions().Get(0)->FeatureTo, target.Feature(2));
  TMemoryStream again;
  target.Set().RebuildIds();
  read.SaveToProjectStream(again);
  EXPECT_EQ(again.Bytes(), stream.Bytes());

  // Damaged forms raise; a bad axis or feature index names it.
  const std::vector<uint8_t> bytes = stream.Bytes();
  for (size_t n = 0; n < bytes.size(); n += 3) {
    TBytesStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
    EXPECT_THROW(read.LoadFromProjectStream(cut, 14), EReadException) << n;
  }
  struct Bad {
    size_t at;
    uint8_t value;
    const char* message;
  };
  // Byte 8 is the low byte of the first condition's axis index, after two 4-byte counts. Bytes 12
  // to 19 hold its lower bound as a little-endian double, so byte 19 is the highest.
  const Bad bad[] = {{8, 7, "Axis index out of range (7)"}, {19, 0xff, "not a finite number"}};
  for (const Bad& b : bad) {
    std::vector<uint8_t> damaged = bytes;
    damaged[b.at] = b.value;
    if (b.value == 0xff) damaged[b.at - 1] = 0xff;  // the high bytes of a double: NaN
    TBytesStream in(damaged);
    try {
      read.LoadFromProjectStream(in, 14);
      ADD_FAILURE() << b.message;
    } catch (const EReadException& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
  }

  // A whole-set copy puts the conditions on the copy's own axes, and a
  // substitute of the variation-substitute list (as the font reader makes
  // them) in the copy's list of those.
  source.Set().AddVarFeature(T("rvrn"));
  TOpenTypeFeature* substitute = source.Set().AddVarFeature(T("rclt"));
  list.AddVariation()->Substitutions().AddSubstitution(source.Feature(0), substitute);
  source.Set().RebuildIds();
  TVariableFont copy;
  copy.Set().AssignVL14(source.Set());
  ASSERT_EQ(copy.Set().Variations().Count(), 3);
  // Condition 1 of the first record was on wght, which is axis 0.
  EXPECT_EQ(copy.Set().Variations().Get(0)->Conditions().Get(1)->Axis, copy.Axis(0));
  EXPECT_EQ(copy.Set().Variations().Get(1)->Substitutions().Get(0)->FeatureTo, copy.Set().Features().Get(1));
  ASSERT_EQ(copy.Set().VarFeatures().Count(), 2);
  const TVarFeatureSubstitution* pair = copy.Set().Variations().Get(2)->Substitutions().Get(0);
  EXPECT_EQ(pair->FeatureFrom, copy.Set().Features().Get(0));
  EXPECT_EQ(pair->FeatureTo, copy.Set().VarFeatures().Get(1));
  EXPECT_EQ(pair->FeatureTo->Tag(), TOpenTypeFeatureTagRec(T("rclt")));
}

TEST(FeatureVariationStreams, AxisUndo) {
  TVariableFont font;
  TOpenTypeFeatureVariationList& list = font.Set().Variations();
  TOpenTypeFeatureVariation* a = list.AddVariation();
  a->Conditions().AddConditionUser(font.Axis(0), 100, 300);
  a->Conditions().AddConditionUser(font.Axis(1), 60, 70);
  a->Conditions().AddConditionUser(font.Axis(0), 500, 600);
  TOpenTypeFeatureVariation* b = list.AddVariation();
  b->Conditions().AddConditionUser(font.Axis(1), 80, 90);
  TMemoryStream nothing;
  list.SaveToUndoStreamAxis(nothing);
  EXPECT_EQ(nothing.Bytes(), std::vector<uint8_t>(8, 0));  // a count 0 per record

  // The undo stream takes in just the conditions on axes marked for deletion, so the mark must
  // come first, and the save must come before the conditions are removed.
  font.Axis(0)->MarkForDeletion();
  TMemoryStream undo;
  list.SaveToUndoStreamAxis(undo);
  list.DeleteVariationAxis(0);
  EXPECT_EQ(a->Conditions().Count(), 1);
  undo.SetPosition(0);
  list.LoadFromUndoStreamAxis(undo);
  ASSERT_EQ(a->Conditions().Count(), 3);
  // The restored conditions return to positions 0 and 2, around the wdth condition that was never
  // removed.
  EXPECT_EQ(a->Conditions().Get(0)->MinValue, 100);
  EXPECT_EQ(a->Conditions().Get(1)->Axis, font.Axis(1));
  EXPECT_EQ(a->Conditions().Get(2)->MaxValue, 600);
  EXPECT_EQ(b->Conditions().Count(), 1);
  // The stream announces one entry, gives the number 9 and then ends, so the load must raise.
  TBytesStream bad(std::vector<uint8_t>{1, 0, 0, 0, 9, 0, 0, 0});
  EXPECT_THROW(a->Conditions().LoadFromUndoStreamAxis(bad), EReadException);
}

}  // namespace
}  // namespace vc
