// The font-wide metric interpolator against fontTools' instancer on the
// variable fixture (four masters whose ascender, line gap, win ascent,
// x-height, cap height and more differ): masters built from the values the
// instancer writes at their locations, instances compared tag by tag.

#include <gtest/gtest.h>

#include <map>

#include "interpolator_fixture.h"
#include "tuple_variations_fixture.h"
#include "variation/fontvariationmetrics.h"
#include "../support/oracle.h"

namespace vc {
namespace {

using testing::SplitFields;

struct TMetricLocation {
  TVarTuple Tuple;
  bool Master = false;
  std::string Name;
  // Keyed by metric tag; holds just the tags the script printed for this location.
  std::map<std::string, int32_t> Values;
};

class MetricsOracleTest : public testing::InterpolatorFixture {};

TEST_F(MetricsOracleTest, InstancesEqualTheInstancer) {
  const std::string font = std::string(VC_TEST_DATA_DIR) + "/variation/designspace-var.ttf";
  // The four locations before the double dash are the masters and the seven after it are the
  // instances to compare, which makes the 11 checked below.
  const auto out = vc::testing::RunOracleCached(
      "variation/oracle/interpolation_metrics.py",
      {font, "400,100", "100,100", "900,100", "400,75", "--", "250,100", "650,90", "900,80", "175,125", "550,75",
       "100,75", "300,110"});
  ASSERT_EQ(out.Status, 0);
  std::vector<TMetricLocation> locations;
  for (const std::string& line : out.Lines()) {
    const auto f = SplitFields(line, ' ');
    // An L line holds the user values in fields 1 and 2, used for messages, and the normalized
    // tuple in fields 3 and 4. The V lines after it belong to that location.
    if (f.at(0) == "L")
      locations.push_back({TVarTuple{std::stod(f.at(3)), std::stod(f.at(4))}, f.at(5) == "M",
                           "wght " + f[1] + " wdth " + f[2], {}});
    else if (f.at(0) == "V" && !locations.empty())
      locations.back().Values[f.at(1)] = std::stoi(f.at(2));
  }
  ASSERT_EQ(locations.size(), 11u);

  Axis("wght", 100, 400, 900);
  // No master lies above wdth 100, so a place such as 300,110 gets only the weight's share. At
  // 100,75 the shares of two masters add up, as no master sits in that corner.
  Axis("wdth", 75, 100, 125);
  // Tags without a value at aAt leave their field as it was.
  auto fill = [](TVariationMetrics& aMetrics, const TMetricLocation& aAt) {
    for (const auto& v : TVariationMetrics::Values())
      if (aAt.Values.count(std::string(v.Tag))) aMetrics.*v.Field = aAt.Values.at(std::string(v.Tag));
  };
  for (const TMetricLocation& l : locations) {
    if (!l.Master) continue;
    TFontMaster* m = l.Tuple.IsDefault() ? Default() : Master(l.Tuple);
    fill(m->Metrics(), l);
  }
  // The metrics were written straight into the masters' fields, so anything computed earlier has
  // to be dropped before generating.
  masters.InvalidateInstance();
  EXPECT_TRUE(masters.HasVariableMetrics());
  int compared = 0;
  for (const TMetricLocation& l : locations) {
    if (l.Master) continue;
    TVariationMetricsInterpolated ours(l.Tuple);
    TVariationMetricsExInterpolated ex(l.Tuple);
    masters.GenerateMetrics(ours, ex);
    TVariationMetricsInterpolated theirs(l.Tuple);
    fill(theirs, l);
    for (const auto& v : TVariationMetrics::Values()) {
      // A tag the script did not report has no reference value, and comparing it would only test
      // the field's initial value.
      if (!l.Values.count(std::string(v.Tag))) continue;
      EXPECT_NEAR(ours.*v.Field, theirs.*v.Field, 1) << v.Tag << " at " << l.Name;
      ++compared;
    }
  }
  // Seven instances have to supply more than 100 values, so about 15 tags each must take part.
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace vc
