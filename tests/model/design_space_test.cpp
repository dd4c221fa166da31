// Reducing a variable font and recomputing its axes: SubSet against
// fontTools' instancer on Inter, TruncateVariableFont, RemoveVar, the range
// and class computations, and subset definitions that must be refused
// without touching the font.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

#include "model/design_space_test_support.h"
#include "support/oracle.h"
#include "tables/var_import_support.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::InterFont;
using testing::StreamsOf;

// Returns the rows whose first word is exactly aKind, split at white space. The kind stays in the
// row as word 0, so the data start at index 1. Blank lines are skipped.
std::vector<std::vector<std::string>> Lines(const std::string& aOutput, const char* aKind) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(aOutput);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (!w.empty() && w[0] == aKind) lines.push_back(w);
  }
  return lines;
}

std::string Num(double aValue) {
  double v = std::round(aValue * 10000) / 10000;
  // Negative zero compares equal to 0, so this assignment drops its sign and "%g" prints "0" and
  // not "-0".
  if (v == 0) v = 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// The oracle's lines are split at spaces, so a name like "Thin Italic" has to be written as one
// word, "Thin_Italic".
std::string Underscored(std::string aText) {
  for (char& c : aText)
    if (c == ' ') c = '_';
  return aText;
}

// The font's axes, instances and STAT values in the oracle's line form.
std::vector<std::string> ModelLines(TFontContainer& aFont) {
  // The result is compared as a vector, so the order counts: first the axes (A), then the
  // instances (I), then the STAT values (S), each in the order of the model's lists.
  std::vector<std::string> lines;
  TVariationAxes& axes = aFont.VariationAxes();
  axes.RebuildIds();
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& a = axes[i];
    // A reduced font keeps its pinned axes in the list with axisUsed off, while the instancer
    // drops them; only the axes still in use are written.
    if (a.axisUsed)
      lines.push_back("A " + TagToString(a.AxisTag) + " " + Num(a.minValue) + " " + Num(a.defaultValue) + " " +
                      Num(a.maxValue));
  }
  TVarInstances& instances = aFont.VarInstances();
  for (int i = 0; i < instances.Count(); ++i) {
    TVarCoordinates user;
    // Instances store design space coordinates and the oracle lists user values, hence the
    // conversion.
    axes.DesignSpaceToUser(instances[i].Coordinates, user);
    std::string line = "I " + Underscored(instances[i].StyleName.DefaultName());
    for (float v : user.Items()) line += " " + Num(v);
    lines.push_back(line);
  }
  TStatAxisValues& values = aFont.StyleAttributes().StatAxisValues;
  for (int i = 0; i < values.Count(); ++i) {
    const TStatAxisValue& v = values.Items(i);
    std::string tag, value;
    // A format 4 value packs its pairs into the tag column, as in "wght:500+wdth:75", and puts "-"
    // into the value column. Every S line thus has the same seven columns.
    if (v.format == 4) {
      for (int k = 0; k < v.axisCombinations.Count(); ++k)
        tag += (k ? "+" : "") + TagToString(v.axisCombinations.Items(k).axis->AxisTag) + ":" +
               Num(v.axisCombinations.Items(k).value);
      value = "-";
    } else {
      tag = TagToString(v.axisCombinations.Items(0).axis->AxisTag);
      value = Num(v.axisCombinations.Items(0).value);
    }
    lines.push_back("S " + std::to_string(v.format) + " " + tag + " " + value + " " +
                    (v.format == 3 ? Num(v.linkedValue) : std::string("-")) + " " + std::to_string(v.Flags()) + " " +
                    Underscored(v.ValueNames.DefaultName()));
  }
  return lines;
}

// Keeps everything except the outline rows (G), which the test compares point by point because
// they need a tolerance that a text comparison cannot give.
std::vector<std::string> OracleLines(const std::string& aOutput) {
  std::vector<std::string> lines;
  std::istringstream in(aOutput);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != 'G') lines.push_back(line);
  return lines;
}

// One row describes the same cut twice: as the text the instancer takes and as the numbers for our
// subset definition. The two must be changed together, or the comparison is between different
// cuts.
struct TSubsetCase {
  const char* Limits;  // the instancer's
  // Our definition: per axis either a value or min/default/max (kNone: not
  // included).
  double WghtValue, WghtMin, WghtDef, WghtMax;
  double SlntValue, SlntMin, SlntDef, SlntMax;
};

// Not included in the definition.
constexpr double kNone = -1e300;

// Calls a setter only for the numbers given, so a kNone stays unset in the definition. NaN is
// unequal to everything, kNone included, and therefore does reach its setter, which the damaged
// definitions rely on.
void AddSubset(TVFVariableFont& aFont, const std::string& aName, double aValue, double aMin, double aDef,
               double aMax) {
  TVFSubset* s = aFont.AddSubset();
  s->SetName(aName);
  if (aValue != kNone) s->SetUserValue(aValue);
  if (aMin != kNone) s->SetUserMinimum(aMin);
  if (aDef != kNone) s->SetUserDefault(aDef);
  if (aMax != kNone) s->SetUserMaximum(aMax);
}

TEST(DesignSpaceReduction, SubSetMatchesTheInstancerOnInter) {
  TFontContainer* inter = InterFont();
  VC_REQUIRE(inter, "fonts-inter-variable", "Inter");
  // The slant is given as -10 to 0 where it stays an axis, because an axis without a subset would
  // be pinned at its default. The last row pins it at -10. Where the weight default is kNone, the
  // cut keeps the axis's own default.
  const TSubsetCase cases[] = {
      {"wght=300:700", kNone, 300, kNone, 700, kNone, -10, kNone, 0},
      {"wght=300:500:700", kNone, 300, 500, 700, kNone, -10, kNone, 0},
      {"wght=500", 500, kNone, kNone, kNone, kNone, -10, kNone, 0},
      {"wght=400:900,slnt=-10", kNone, 400, kNone, 900, -10, kNone, kNone, kNone},
  };
  for (const TSubsetCase& c : cases) {
    SCOPED_TRACE(c.Limits);
    const auto dump = testing::RunOracleCached("model/oracle/design_space_instancer.py",
                                               {testing::kInterPath, c.Limits, "25"});
    ASSERT_EQ(dump.Status, 0) << dump.Output;
    // SubSet changes the font in place, so each case starts from its own copy of the shared Inter.
    TFontContainer font;
    font.AssignVL14(*inter);
    TVFVariableFont v;
    v.SetName("Cut");
    AddSubset(v, "Weight", c.WghtValue, c.WghtMin, c.WghtDef, c.WghtMax);
    AddSubset(v, "Slant", c.SlntValue, c.SlntMin, c.SlntDef, c.SlntMax);
    font.SubSet(v);
    EXPECT_EQ(ModelLines(font), OracleLines(dump.Output));
    // The name of the definition ends up as the style name of the dummy instance.
    EXPECT_EQ(font.VarInstances().Dummy().StyleName.DefaultName(), "Cut");
    // Axes the instancer dropped are out of use; every list follows.
    TFontMasters& masters = font.FontMasters();
    // Read after SubSet: every master and instance must have exactly one coordinate for each axis
    // still in use, with none left over from a pinned axis.
    const int used = font.VariationAxes().Used();
    for (int m = 0; m < masters.Count(); ++m) {
      EXPECT_EQ(masters[m].Coordinates().Count(), used);
      EXPECT_EQ(masters[m].Tuple().Count(), used);
    }
    for (int i = 0; i < font.VarInstances().Count(); ++i)
      EXPECT_EQ(font.VarInstances()[i].Coordinates.Count(), used);

    // The new default master's outlines are the instancer's default glyf,
    // within its rounding.
    int differences = 0, compared = 0;
    // A G row is the kind, the glyph name, then one "x,y" word per point, so the points start at
    // index 2 and number g.size() - 2.
    for (const auto& g : Lines(dump.Output, "G")) {
      TGlyphContainer* glyph = nullptr;
      ASSERT_TRUE(font.GlyphByName(g[1], glyph)) << g[1];
      const TGlyphLayerMaster* layer = glyph->Layers()->FindByMaster(masters.DefaultMaster());
      ASSERT_NE(layer, nullptr) << g[1];
      const testing::TLayerPoints points = testing::PointsOf(*layer);
      bool same = points.X.size() == g.size() - 2;
      // The loop ends at the first point that differs. It does not start at all when the counts
      // differ, which keeps g[k + 2] within the row.
      for (size_t k = 0; same && k < points.X.size(); ++k) {
        double x = 0, y = 0;
        std::sscanf(g[k + 2].c_str(), "%lf,%lf", &x, &y);
        // The instancer rounds its scaled deltas to whole units; ours are exact.
        same = std::abs(points.X[k] - x) <= 1 && std::abs(points.Y[k] - y) <= 1;
      }
      ++compared;
      // Every differing glyph is counted, but only the first three are written out, so one
      // systematic error does not flood the log.
      if (!same && ++differences <= 3) {
        std::string mine;
        for (size_t k = 0; k < points.X.size() && k < 6; ++k) mine += Num(points.X[k]) + "," + Num(points.Y[k]) + " ";
        ADD_FAILURE() << "glyph " << g[1] << " differs from the instancer's: " << mine << "; expected " << g[2] << " "
                      << g[3] << " " << g[4];
      }
    }
    // Guards against a dump with few or no glyph rows, for which zero differences would mean
    // nothing.
    EXPECT_GT(compared, 20);
    EXPECT_EQ(differences, 0);
  }
}

TEST(DesignSpaceReduction, TruncateAndRemoveVarOnInter) {
  TFontContainer* inter = InterFont();
  VC_REQUIRE(inter, "fonts-inter-variable", "Inter");
  {
    const auto dump =
        testing::RunOracleCached("model/oracle/design_space_instancer.py", {testing::kInterPath, "wght=300:700", "25"});
    ASSERT_EQ(dump.Status, 0) << dump.Output;
    TFontContainer font;
    font.AssignVL14(*inter);
    TVariationAxis* wght = font.VariationAxes().FindByTag(TTag("wght"));
    // The range is narrowed on the axis itself, without a subset definition. TruncateVariableFont
    // then has to bring masters, instances and STAT values into line with it, and the result must
    // equal the instancer's cut to the same limits.
    wght->minValue = 300;
    wght->maxValue = 700;
    font.TruncateVariableFont();
    EXPECT_EQ(ModelLines(font), OracleLines(dump.Output));
    EXPECT_EQ(font.FontMasters().Count(), 6);
  }
  {
    // Pinning both axes at their defaults is the instancer's counterpart of RemoveVar, which keeps
    // only the default master.
    const auto dump = testing::RunOracleCached("model/oracle/design_space_instancer.py",
                                               {testing::kInterPath, "wght=400,slnt=0", "25"});
    ASSERT_EQ(dump.Status, 0) << dump.Output;
    TFontContainer font;
    font.AssignVL14(*inter);
    font.RemoveVar();
    EXPECT_EQ(font.FontMasters().Count(), 1);
    ASSERT_EQ(font.VarInstances().Count(), 1);
    EXPECT_EQ(font.VarInstances()[0].StyleName.DefaultName(), "Regular");
    EXPECT_EQ(font.VarInstances()[0].Coordinates.Count(), 0);
    EXPECT_EQ(font.FontMasters()[0].Coordinates().Count(), 0);
    EXPECT_EQ(font.FontMasters()[0].Tuple().Count(), 0);
    EXPECT_EQ(font.VariationAxes().Used(), 0);
    EXPECT_FALSE(font.IsVariable());
    // Every glyph keeps exactly the one master layer.
    for (TGlyphContainer* glyph : font.List()) ASSERT_EQ(glyph->Layers()->MasterCount(), 1) << glyph->Name();
    // The instancer drops fvar with its instances; the STAT values agree.
    std::vector<std::string> lines = ModelLines(font);
    // With no axis in use there are no A lines, so the first line is that of the single instance
    // checked above. It has no counterpart in the oracle's output and is removed before the
    // comparison.
    lines.erase(lines.begin());
    EXPECT_EQ(lines, OracleLines(dump.Output));
  }
}

// Definitions from project files and designspace documents: each one that
// cannot describe a subspace raises and leaves every stream as it was.
TEST(DesignSpaceReduction, DamagedDefinitionsLeaveTheFontAlone) {
  TFontContainer* inter = InterFont();
  VC_REQUIRE(inter, "fonts-inter-variable", "Inter");
  TFontContainer font;
  font.AssignVL14(*inter);
  // Taken once, before the loop. All cases run on the same font, so a change left behind by one of
  // them would also show in those that follow.
  const std::string before = StreamsOf(font);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each row breaks one rule: numbers must be finite, the minimum may not exceed the maximum (700
  // to 300), the default may not lie below the minimum (400 under 500), and values must lie on the
  // axis, which 50 and 950 do not.
  const struct {
    const char* Name;
    double Value, Min, Def, Max;
  } cases[] = {
      {"NaN value", nan, kNone, kNone, kNone},    {"NaN minimum", kNone, nan, kNone, kNone},
      {"infinite maximum", kNone, kNone, kNone, inf}, {"reversed", kNone, 700, kNone, 300},
      {"default below minimum", kNone, 500, 400, 700}, {"below the axis", kNone, 50, kNone, kNone},
      {"above the axis", 950, kNone, kNone, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TVFVariableFont v;
    v.SetName("Bad");
    AddSubset(v, "Weight", c.Value, c.Min, c.Def, c.Max);
    EXPECT_THROW(font.SubSet(v), FontException);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both complete streams.
    EXPECT_TRUE(StreamsOf(font) == before);
  }
}

TEST(DesignSpaceReduction, SubsetCasesOnASmallSpace) {
  // Two axes with masters at the corners of wght 100..900 x wdth 75..100.
  const auto build = [](TFontContainer& aFont, bool aDiscreteItal) {
    testing::BuildSmallSpace(aFont, aDiscreteItal);
  };
  {
    SCOPED_TRACE("every axis pinned");
    TFontContainer font;
    build(font, false);
    TVFVariableFont v;
    v.SetName("Pinned");
    AddSubset(v, "Weight", 700, kNone, kNone, kNone);
    AddSubset(v, "Width", 75, kNone, kNone, kNone);
    font.SubSet(v);
    EXPECT_EQ(font.FontMasters().Count(), 1);
    EXPECT_EQ(font.VariationAxes().Used(), 0);
    EXPECT_EQ(font.VarInstances().Dummy().StyleName.DefaultName(), "Pinned");
    // The other masters' layers have to go from every glyph too, or they would refer to masters
    // that no longer exist.
    for (TGlyphContainer* glyph : font.List()) EXPECT_EQ(glyph->Layers()->MasterCount(), 1);
  }
  {
    SCOPED_TRACE("an axis without a subset is pinned at its default");
    TFontContainer font;
    build(font, false);
    TVFVariableFont v;
    // The weight gets a minimum and a maximum but no default, so its default must stay 400. The
    // width is not mentioned at all.
    AddSubset(v, "Weight", kNone, 300, kNone, 900);
    font.SubSet(v);
    ASSERT_EQ(font.VariationAxes().Used(), 1);
    const TVariationAxis* wght = font.VariationAxes().FindByTag(TTag("wght"));
    EXPECT_TRUE(wght->axisUsed);
    EXPECT_DOUBLE_EQ(wght->minValue, 300);
    EXPECT_DOUBLE_EQ(wght->defaultValue, 400);
    EXPECT_DOUBLE_EQ(wght->maxValue, 900);
    EXPECT_FALSE(font.VariationAxes().FindByTag(TTag("wdth"))->axisUsed);
    // The remaining axis reads its own values: the wdth coordinate left.
    for (int i = 0; i < font.VarInstances().Count(); ++i) {
      ASSERT_EQ(font.VarInstances()[i].Coordinates.Count(), 1);
      // The width values run from 75 to 100, so a coordinate of at least 300 can only be the
      // weight. If the wrong coordinate had been removed, this would fail.
      EXPECT_GE(font.VarInstances()[i].Coordinates[0], 300);
    }
  }
  {
    SCOPED_TRACE("a discrete ital axis pinned at 1");
    TFontContainer font;
    build(font, true);
    TVFVariableFont v;
    AddSubset(v, "Italic", 1, kNone, kNone, kNone);
    AddSubset(v, "Weight", kNone, 100, kNone, 900);
    AddSubset(v, "Width", kNone, 75, kNone, 100);
    font.SubSet(v);
    // With the axis gone, no STAT value on it can add the word to a name, so the fallback for
    // fully elided names has to say "Italic".
    EXPECT_EQ(font.StyleAttributes().ElidedFallbackNames.DefaultName(), "Italic");
    EXPECT_FALSE(font.VariationAxes().FindByTag(TTag("ital"))->axisUsed);
    EXPECT_EQ(font.VariationAxes().Used(), 2);
    EXPECT_EQ(font.FontMasters().Count(), 6);
  }
  {
    SCOPED_TRACE("a discrete axis pinned where no master lies");
    TFontContainer font;
    build(font, true);
    TFontMaster* italic = nullptr;
    // Deletes the master at ital 1 with wght and wdth at their defaults. The definition below pins
    // ital at 1 and leaves the other two at their defaults, so it asks for exactly this location.
    ASSERT_TRUE(font.FontMasters().FindByCoordinates(TVarCoordinates{1, 400, 100}, italic));
    font.DeleteMaster(font.FontMasters().IndexOf(italic));
    const std::string before = StreamsOf(font);
    TVFVariableFont v;
    AddSubset(v, "Italic", 1, kNone, kNone, kNone);
    try {
      font.SubSet(v);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      // Only the beginning of the message is compared; the location that follows it is left open.
      EXPECT_NE(std::string(e.what()).find("No default master defined at location ("), std::string::npos) << e.what();
    }
    EXPECT_TRUE(StreamsOf(font) == before);
  }
  {
    SCOPED_TRACE("no masters");
    TFontContainer font;
    TVFVariableFont v;
    v.SetName("Empty");
    try {
      font.SubSet(v);
      ADD_FAILURE() << "no exception";
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), "No masters found in subset Empty");
    }
  }
}

TEST(DesignSpaceRanges, UpdateAxesValuesAndAxisValues) {
  TFontContainer font;
  font.ForceDefaultInstance();
  TVariationAxis* wght = font.AddVariationAxis(-1, false);
  wght->InitByTag(TTag("wght"));
  // The range starts out empty at 0, so the values expected after UpdateAxesValues can come only
  // from the masters' coordinates.
  wght->minValue = wght->defaultValue = wght->maxValue = 0;
  TFontMasters& masters = font.FontMasters();
  TVarCoordinates at;
  for (float w : {100.0f, 400.0f, 900.0f}) {
    TVarTuple tuple;
    tuple.Add(0);
    // The existing default master takes 400, and the other two are added for 100 and 900. Their
    // tuples are all 0 at first; UpdateAxesValues works them out from the coordinates.
    TFontMaster* m = w == 400.0f ? masters.DefaultMaster() : masters.AddMasterAt(tuple, false);
    at.Clear();
    at.Add(w);
    m->SetCoordinates(at);
  }
  font.UpdateAxesValues();
  EXPECT_DOUBLE_EQ(wght->minValue, 100);
  EXPECT_DOUBLE_EQ(wght->defaultValue, 400);
  EXPECT_DOUBLE_EQ(wght->maxValue, 900);
  // Master 1 is the one added at 100, and (100 - 400) / (400 - 100) = -1.
  EXPECT_DOUBLE_EQ(masters[1].Tuple()[0], -1);
  // A map widens the range by its ends; a global axis keeps its range.
  wght->AddMap(50, 50);
  wght->AddMap(400, 400);
  wght->AddMap(1000, 1000);
  TVariationAxis* global = font.AddVariationAxis(-1, true);
  global->minValue = 3;
  global->maxValue = 4;
  // The masters still lie at 100, 400 and 900. The new limits 50 and 1000 therefore come from the
  // map, while the global axis, which has no coordinate in any master, keeps 3 and 4.
  font.MastersChanged();
  EXPECT_DOUBLE_EQ(wght->minValue, 50);
  EXPECT_DOUBLE_EQ(wght->maxValue, 1000);
  EXPECT_DOUBLE_EQ(global->minValue, 3);
  EXPECT_DOUBLE_EQ(global->maxValue, 4);

  // Halves round to the even number: 450.5 gives 450 and 451.5 gives 452, where rounding halves up
  // would give 451 for the first.
  const struct {
    float Weight;
    int WeightClass;
  } weights[] = {{450.5f, 450}, {451.5f, 452}, {300.0f, 300}, {699.6f, 700}};
  for (const auto& w : weights) {
    TVarInstance instance;
    instance.Coordinates.Add(w.Weight);
    // With family type 2 the PANOSE weight is derived from the weight class; the check further
    // down with type 5 shows that other families are left alone.
    instance.Panose.FamilyType = 2;
    font.UpdateAxisValues(instance);
    EXPECT_EQ(instance.WeightClass, w.WeightClass) << w.Weight;
    EXPECT_EQ(instance.Panose.Weight, WeightClassToPanoseWeight(w.WeightClass)) << w.Weight;
  }
  // Width: the coordinate as a percentage; PANOSE of other families stays.
  TVariationAxis* wdth = font.AddVariationAxis(-1, false);
  wdth->InitByTag(TTag("wdth"));
  TVarInstance instance;
  // Two coordinates for three axes: the global axis takes no place in a location, so wdth is at
  // index 1 although it was added after that axis.
  instance.Coordinates.Add(400);
  instance.Coordinates.Add(75);
  instance.Panose.FamilyType = 5;
  instance.Panose.Weight = 1;
  font.UpdateAxisValues(instance);
  // 75 percent is width class 3. The PANOSE weight stays 1 although weight 400 would set another
  // one for family type 2.
  EXPECT_EQ(instance.WidthClass, 3);
  EXPECT_EQ(instance.Panose.Weight, 1);
  // A static font keeps its PANOSE weight.
  TFontContainer plain;
  // Without axes there is no coordinate to read a weight from, so both the PANOSE weight 6 and the
  // weight class 400 must come through the call unchanged.
  plain.ForceDefaultInstance();
  TVarInstance& own = plain.VarInstances()[0];
  own.Panose.FamilyType = 2;
  own.Panose.Weight = 6;
  plain.UpdateAxisValues(own);
  EXPECT_EQ(own.Panose.Weight, 6);
  EXPECT_EQ(own.WeightClass, 400);
}

}  // namespace
}  // namespace vc
