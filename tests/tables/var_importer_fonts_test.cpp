// The variation import of real variable TrueType fonts against fontTools:
// axes, named instances, STAT, the masters made from gvar's regions, and at
// each master every glyph's points or component offsets, its advance and
// the font-wide values MVAR names, against fontTools' instancer there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "../support/oracle.h"
#include "open_type_importer_test_support.h"
#include "table_font_files.h"
#include "var_import_support.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::Num;
using testing::TupleText;

std::string F4(double aValue) {
  char buffer[32];
  const double v = std::round(aValue * 10000) / 10000;
  std::snprintf(buffer, sizeof buffer, "%.4f", v == 0 ? 0.0 : v);
  return buffer;
}

std::vector<std::string> Split(const std::string& aText, char aSeparator) {
  std::vector<std::string> parts;
  std::stringstream s(aText);
  for (std::string part; std::getline(s, part, aSeparator);) parts.push_back(part);
  return parts;
}

std::vector<double> Numbers(const std::string& aText) {
  std::vector<double> values;
  for (const std::string& part : Split(aText, ',')) values.push_back(std::atof(part.c_str()));
  return values;
}

std::vector<std::vector<std::string>> Lines(const std::string& aOutput, char aKind) {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& line : Split(aOutput, '\n'))
    if (!line.empty() && line[0] == aKind) lines.push_back(Split(line, ' '));
  return lines;
}

// Compares a font's variable model with the oracle's dump; with aLayers
// also every master layer and MVAR value.
void CheckModel(TFontContainer& aFont, const std::string& aDump, bool aLayers) {
  TVariationAxes& axes = aFont.VariationAxes();
  const testing::TOracleResult dump{0, aDump};

  // Axes.
  const auto axisLines = Lines(dump.Output, 'A');
  ASSERT_EQ(axes.Used(), static_cast<int>(axisLines.size()));
  for (size_t i = 0; i < axisLines.size(); ++i) {
    const TVariationAxis& a = axes[static_cast<int>(i)];
    EXPECT_EQ((std::vector<std::string>{"A", TagToString(a.AxisTag), F4(a.minValue), F4(a.defaultValue),
                                         F4(a.maxValue), a.axisHidden ? "1" : "0", std::to_string(a.axisNameID)}),
              axisLines[i]);
    EXPECT_EQ(a.Selected(), i == 0);
  }

  // Named instances, normalised, within one F2Dot14 step.
  const auto instanceLines = Lines(dump.Output, 'I');
  TVarInstances& instances = aFont.VarInstances();
  // ForceDefaultInstance adds an instance when fvar has none at the default.
  ASSERT_GE(instances.Count(), static_cast<int>(instanceLines.size()));
  for (size_t i = 0; i < instanceLines.size(); ++i) {
    const TVarInstance& inst = instances[static_cast<int>(i)];
    EXPECT_EQ(inst.SubfamilyNameID, std::atoi(instanceLines[i][1].c_str()));
    EXPECT_EQ(inst.PostScriptNameID, std::atoi(instanceLines[i][2].c_str()));
    EXPECT_EQ(inst.flags, std::atoi(instanceLines[i][3].c_str()));
    TVarTuple tuple;
    axes.SetTuple(tuple, inst.Coordinates);
    const std::vector<double> expected = Numbers(instanceLines[i][4]);
    ASSERT_EQ(tuple.Count(), static_cast<int>(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k)
      EXPECT_NEAR(tuple[static_cast<int>(k)], expected[k], 1.0 / 16384 + 1e-9) << "instance " << i << " axis " << k;
  }

  // STAT.
  TStyleAttributes& style = aFont.StyleAttributes();
  for (const auto& e : Lines(dump.Output, 'E'))
    EXPECT_EQ(style.ElidedFallbackNameID, e[1] == "-" ? -1 : std::atoi(e[1].c_str()));
  for (const auto& d : Lines(dump.Output, 'D')) {
    const TVariationAxis* axis = axes.FindByTag(TTag(d[1].c_str()));
    ASSERT_NE(axis, nullptr) << d[1];
    EXPECT_EQ(axis->axisOrdering, std::atoi(d[3].c_str())) << d[1];
  }
  const auto valueLines = Lines(dump.Output, 'V');
  ASSERT_EQ(style.StatAxisValues.Count(), static_cast<int>(valueLines.size()));
  for (size_t i = 0; i < valueLines.size(); ++i) {
    const TStatAxisValue& v = style.StatAxisValues.Items(static_cast<int>(i));
    std::string pairs;
    for (int k = 0; k < v.axisCombinations.Count(); ++k) {
      const TAxisItem& item = v.axisCombinations.Items(k);
      pairs += (k ? ";" : "") + TagToString(item.axis->AxisTag) + "=" + F4(item.value);
    }
    EXPECT_EQ((std::vector<std::string>{"V", std::to_string(v.format), std::to_string(v.Flags()),
                                         std::to_string(v.valueNameID), pairs,
                                         std::to_string(v.format == 2 ? v.rangeMinValue.AsInt32() : 0),
                                         std::to_string(v.format == 2 ? v.rangeMaxValue.AsInt32() : 0),
                                         F4(v.format == 3 ? v.linkedValue : 0)}),
              valueLines[i]);
  }

  // Masters: one at each distinct start, peak and end, and none else.
  std::set<std::string> expectedTuples, tuples;
  for (const auto& t : Lines(dump.Output, 'T')) expectedTuples.insert(t[1]);
  TFontMasters& masters = aFont.FontMasters();
  for (int m = 0; m < masters.Count(); ++m) tuples.insert(TupleText(*masters[m].GetTuple()));
  EXPECT_EQ(tuples, expectedTuples);
  for (int m = 0; m < masters.Count(); ++m) EXPECT_TRUE(masters[m].IsPrimary()) << m;
  if (!aLayers) return;

  // Every glyph at every master.
  TFontMaster* master = nullptr;
  int differences = 0;
  for (const std::string& line : Split(dump.Output, '\n')) {
    const std::vector<std::string> p = Split(line, ' ');
    if (p.empty()) continue;
    if (p[0] == "L") {
      master = nullptr;
      for (int m = 0; m < masters.Count(); ++m)
        if (TupleText(*masters[m].GetTuple()) == p[1]) master = &masters[m];
      ASSERT_NE(master, nullptr) << p[1];
    } else if (p[0] == "P" && master) {
      const int glyph = std::atoi(p[1].c_str());
      TGlyphLayers& layers = *aFont.Items(glyph)->Layers();
      // A glyph without a region there gets its layer from its others.
      const TGlyphLayerMaster* layer = layers.FindByMaster(master);
      if (!layer) layer = layers.ForceMaster(master, true);
      const testing::TLayerPoints points = testing::PointsOf(*layer);
      std::vector<double> expected;
      if (p[4] != "-")
        for (const std::string& xy : Split(p[4], ';'))
          for (double v : Numbers(xy)) expected.push_back(v);
      bool same = std::abs(layer->Metrics().AdvanceWidth() - std::atof(p[2].c_str())) <= 1 &&
                  points.Composite == (p[3] == "c") && expected.size() == 2 * points.X.size();
      for (size_t k = 0; same && k < points.X.size(); ++k)
        same = std::abs(points.X[k] - expected[2 * k]) <= 1 && std::abs(points.Y[k] - expected[2 * k + 1]) <= 1;
      if (!same && ++differences <= 5)
        ADD_FAILURE() << "glyph " << glyph << " at " << TupleText(*master->GetTuple()) << ": advance "
                      << Num(layer->Metrics().AdvanceWidth()) << ", " << points.X.size() << " points; expected "
                      << line;
    } else if (p[0] == "M" && master) {
      EXPECT_EQ(master->Metrics().Value(TTag(p[1].c_str())), std::atoi(p[2].c_str()))
          << p[1] << " at " << TupleText(*master->GetTuple());
    }
  }
  EXPECT_EQ(differences, 0);
}

// Fills the font the way the importer does around the variation tables.
void CheckFont(const std::string& aFile, bool aLayers) {
  const auto dump = testing::RunOracleCached("tables/oracle/var_import_dump.py", {aFile, "masters"});
  ASSERT_EQ(dump.Status, 0) << dump.Output;
  testing::TVarImportFixture f;
  const testing::TTableBytes tables = testing::ReadFontTables(aFile);
  f.LoadBase(tables);
  f.LoadVariations(tables, false);
  EXPECT_TRUE(f.Importer.Warnings().empty()) << f.Importer.Warnings().front();
  CheckModel(f.Font, dump.Output, aLayers);
}

// The whole font import: the same model, and no warning.
void CheckImportedFont(const std::string& aFile) {
  const auto dump = testing::RunOracleCached("tables/oracle/var_import_dump.py", {aFile, "masters"});
  ASSERT_EQ(dump.Status, 0) << dump.Output;
  testing::TImport import;
  ASSERT_EQ(import.Run(testing::FileBytes(aFile)), "");
  EXPECT_TRUE(import.Importer.Warnings().empty()) << import.Importer.Warnings().front();
  EXPECT_FALSE(import.Importer.FontWasCFF());
  CheckModel(import.Font, dump.Output, true);
}

TEST(VarImportFonts, DesignspaceFixtureAgainstFontTools) {
  CheckFont(std::string(VC_TEST_DATA_DIR) + "/variation/designspace-var.ttf", true);
}

// Five masters plus a corner one with its own x-height (MVAR's corner
// region), an intermediate weight, a moving component, instances with
// PostScript names.
TEST(VarImportFonts, TrueTypeFixtureAgainstFontTools) {
  CheckFont(std::string(VC_TEST_DATA_DIR) + "/tables/var-ttf.ttf", true);
}

TEST(VarImportFonts, InterAgainstFontTools) {
  const char* inter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  VC_REQUIRE_FILE(inter);
  CheckFont(inter, true);
}

// The font importer calls the variation import in its steps: the same
// masters, layers and metrics come out of a whole import.
TEST(VarImportFonts, ThroughTheFontImporter) {
  for (const std::string& file : {std::string(VC_TEST_DATA_DIR) + "/variation/designspace-var.ttf",
                                 std::string(VC_TEST_DATA_DIR) + "/tables/var-ttf.ttf"}) {
    SCOPED_TRACE(file);
    CheckImportedFont(file);
    // An old project's font block carries no variations; an abort after
    // the advance widths leaves them unread.
    testing::TImport project;
    ASSERT_EQ(project.Run(testing::FileBytes(file), TImportContext::FromProject), "");
    EXPECT_EQ(project.Font.VariationAxes().Count(), 0);
    EXPECT_EQ(project.Font.FontMasters().Count(), 1);
    testing::TImport aborted;
    int tests = 0;
    aborted.Importer.SetOnCheckAbortEx([&](TObjectEx*, bool& aAbort) { aAbort = ++tests == 3; });
    ASSERT_EQ(aborted.Run(testing::FileBytes(file)), "");
    EXPECT_GT(aborted.Font.VariationAxes().Used(), 0);
    EXPECT_EQ(aborted.Font.FontMasters().Count(), 1);
  }
}

TEST(VarImportFonts, InterThroughTheFontImporter) {
  const char* inter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  VC_REQUIRE_FILE(inter);
  CheckImportedFont(inter);
}

}  // namespace
}  // namespace vc
