// Feature variations of a variable font, imported, against what fontTools
// stores and selects (tables/oracle/feature_variations_oracle.py builds the
// font): the condition bounds in user units through the inverted avar map,
// and the first matching record at a grid of locations.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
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

}  // namespace
}  // namespace vc
