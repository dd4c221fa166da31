// Feature variations of a variable font, imported, against what fontTools
// stores and selects (tables/oracle/feature_variations_oracle.py builds the
// font): the condition bounds in user units through the inverted avar map,
// and the first matching record at a grid of locations.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featurevariations.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer_test_support.h"

namespace vc {
namespace {

using testing::FileBytes;
using testing::TImport;

TEST(FeatureVariationsFonts, ConditionsAndSelectionMatchFontTools) {
  testing::TTempFolder folder;
  const std::string path = folder.Path() + "/featvar.ttf";
  const testing::TOracleResult oracle = testing::RunOracle("tables/oracle/feature_variations_oracle.py", {path});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;

  TImport import;
  ASSERT_EQ(import.Run(FileBytes(path)), "");
  TFontContainer& font = import.Font;
  ASSERT_EQ(font.VariationAxes().Count(), 2);
  TOpenTypeFeatureVariationList& variations = font.FeatureSet().Variations();

  int records = 0, conditions = 0, points = 0;
  for (const std::string& line : oracle.Lines()) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "axis") {
      continue;
    } else if (kind == "record") {
      ++records;
    } else if (kind == "cond") {
      int record = 0, axis = 0;
      double nmin = 0, nmax = 0, umin = 0, umax = 0;
      in >> record >> axis >> nmin >> nmax >> umin >> umax;
      ASSERT_LT(record, variations.Count()) << line;
      TVariationAxis& wanted = font.VariationAxes().Items(axis);
      const TVarCondition* condition = variations.Get(record)->Conditions().FindByAxis(&wanted);
      ASSERT_NE(condition, nullptr) << line;
      // User values to the axis's resolution (a 2.14 step of its range).
      const double step = (wanted.maxValue - wanted.minValue) / 32768;
      EXPECT_NEAR(condition->MinValue, umin, step) << line;
      EXPECT_NEAR(condition->MaxValue, umax, step) << line;
      // Back to normalised values, the stored 2.14 bounds again (a bound at
      // the user resolution alone drifts by more than a 2.14 step where the
      // avar map is steep, and then admits locations outside).
      EXPECT_EQ(std::lround(condition->NormalizedMinValue() * 16384), std::lround(nmin * 16384)) << line;
      EXPECT_EQ(std::lround(condition->NormalizedMaxValue() * 16384), std::lround(nmax * 16384)) << line;
      ++conditions;
    } else if (kind == "grid") {
      double x = 0, y = 0;
      int expected = 0;
      in >> x >> y >> expected;
      TVarTuple location{0.0, 0.0};
      location.Put(font.VariationAxes().Items(0).LocationIndex(), x);
      location.Put(font.VariationAxes().Items(1).LocationIndex(), y);
      const TOpenTypeFeatureVariation* found = variations.FindReplacement(location, TLookupType::ltGSUB);
      EXPECT_EQ(found ? variations.IndexOf(found) : -1, expected) << line;
      ++points;
    }
  }
  EXPECT_EQ(variations.Count(), records);
  // Each record's conditions are the stored ones, no more.
  int ours = 0;
  for (int i = 0; i < variations.Count(); ++i) ours += variations.Get(i)->Conditions().Count();
  EXPECT_EQ(ours, conditions);
  // The oracle's font has a record without conditions, and the grid reaches
  // every record's bounds.
  EXPECT_EQ(variations.Get(records - 1)->Conditions().Count(), 0);
  EXPECT_GT(points, 400);
}


// The imported records split so that no two overlap: at every grid
// location (normalised, through the record selection of shaping) the first
// matching record carries the substitute lookups of every record that
// matched there before, and no location loses or gains a record.
TEST(FeatureVariationsFonts, SplitRecordsCarryEveryOverlappingRecord) {
  testing::TTempFolder folder;
  const std::string path = folder.Path() + "/featvar.ttf";
  const testing::TOracleResult oracle = testing::RunOracle("tables/oracle/feature_variations_oracle.py", {path});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  TImport import;
  ASSERT_EQ(import.Run(FileBytes(path)), "");
  TFontContainer& font = import.Font;
  TOpenTypeFeatureVariationList& variations = font.FeatureSet().Variations();
  ASSERT_GT(variations.Count(), 2);

  std::vector<TVarTuple> locations;
  for (int x = -20; x <= 20; ++x)
    for (int y = -20; y <= 20; ++y) {
      TVarTuple location{0.0, 0.0};
      location.Put(font.VariationAxes().Items(0).LocationIndex(), x / 20.0 * 0.97 + 0.013);
      location.Put(font.VariationAxes().Items(1).LocationIndex(), y / 20.0 * 0.97 + 0.017);
      locations.push_back(location);
    }
  const auto lookupsOf = [](const TOpenTypeFeatureVariation* aVariation) {
    std::set<const TAbstractFeatureSetLookup*> lookups;
    if (aVariation && aVariation->Substitutions().Count() > 0)
      for (const TAbstractFeatureSetLookup* l : aVariation->Substitutions().Get(0)->FeatureTo->Lookups()) lookups.insert(l);
    return lookups;
  };
  std::vector<std::set<const TAbstractFeatureSetLookup*>> expected;
  for (const TVarTuple& location : locations) {
    std::set<const TAbstractFeatureSetLookup*> all;
    for (const TOpenTypeFeatureVariation* v : variations)
      if (v->MatchesLocation(location)) all.merge(lookupsOf(v));
    expected.push_back(all);
  }
  font.FeatureSet().SplitOverlappingVariations();
  for (int i = 0; i < variations.Count(); ++i)
    for (int j = i + 1; j < variations.Count(); ++j) {
      bool overlap = true;
      for (const TVarCondition* c : variations.Get(i)->Conditions())
        if (const TVarCondition* d = variations.Get(j)->Conditions().FindByAxis(c->Axis)) overlap = overlap && c->Overlaps(*d);
      EXPECT_FALSE(overlap)
          << variations.Get(i)->Conditions().GetDisplayName() << " / " << variations.Get(j)->Conditions().GetDisplayName();
    }
  for (size_t k = 0; k < locations.size(); ++k) {
    const TOpenTypeFeatureVariation* found = nullptr;
    for (const TOpenTypeFeatureVariation* v : variations)
      if (v->MatchesLocation(locations[k])) {
        found = v;
        break;
      }
    EXPECT_EQ(lookupsOf(found), expected[k]) << "at " << locations[k].Get(0) << ", " << locations[k].Get(1);
  }
}

}  // namespace
}  // namespace vc
