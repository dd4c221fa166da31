// STAT values from instance names and from the registered axes, named
// instances from STAT values, and names for unnamed masters: on Inter and
// Inter Italic, and on small spaces built in code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "model/design_space_test_support.h"
#include "model/var_instance_names.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::InterFont;

// Rounds to four decimals so that float noise does not reach the compared text. Adding 0.0 turns a
// negative zero into plain zero: -0.00001 rounds to -0, which "%g" would print as "-0".
std::string Num(double aValue) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", std::round(aValue * 10000) / 10000 + 0.0);
  return buffer;
}

// Each STAT value as "format tag value linked flags name" (range: the 16.16
// bounds after the value).
std::vector<std::string> ValuesOf(TFontContainer& aFont) {
  // The lines keep the order of the STAT list, and the tests compare them as vectors, so a change
  // in the generated order fails a test even when the values are right.
  std::vector<std::string> lines;
  const TStatAxisValues& values = aFont.StyleAttributes().StatAxisValues;
  for (int i = 0; i < values.Count(); ++i) {
    const TStatAxisValue& v = values.Items(i);
    std::string line = std::to_string(v.format);
    // A format 4 value holds several axis and value pairs, which all land on one line, as in "4
    // wght 500 wdth 75".
    for (int k = 0; k < v.axisCombinations.Count(); ++k)
      line += " " + TagToString(v.axisCombinations.Items(k).axis->AxisTag) + " " +
              Num(v.axisCombinations.Items(k).value);
    if (v.format == 3) line += " linked " + Num(v.linkedValue);
    // The bounds are printed as raw integers, so the open ends compare exactly: 10 is 655360 and
    // the largest 16.16 value is 2147483647.
    if (v.format == 2)
      line += " [" + std::to_string(v.rangeMinValue.AsInt32()) + " " + std::to_string(v.rangeMaxValue.AsInt32()) + "]";
    line += (v.Elidable ? " E " : " - ") + v.ValueNames.DefaultName();
    lines.push_back(line);
  }
  return lines;
}

// "name wght slnt ... | weight class width class" of each instance.
std::set<std::string> InstancesOf(TFontContainer& aFont, TVarInstances& aInstances) {
  // A set leaves the order of the instances out of the comparison. It also merges instances with
  // equal name, location and classes, so a duplicate does not show here.
  std::set<std::string> lines;
  for (int i = 0; i < aInstances.Count(); ++i) {
    TVarCoordinates user;
    // The stored coordinates are in design space; the expected lines are written in user values,
    // such as wght 700.
    aFont.VariationAxes().DesignSpaceToUser(aInstances[i].Coordinates, user);
    std::string line = aInstances[i].StyleName.DefaultName();
    for (float v : user.Items()) line += " " + Num(v);
    lines.insert(line + " | " + std::to_string(aInstances[i].WeightClass) + " " +
                 std::to_string(aInstances[i].WidthClass));
  }
  return lines;
}

// The range is written after InitByTag, so the arguments win over whatever the tag sets up. The
// font keeps the axis; callers use the pointer but do not free it.
TVariationAxis* AddAxis(TFontContainer& aFont, const char* aTag, double aMin, double aDef, double aMax,
                        bool aGlobal = false) {
  TVariationAxis* axis = aFont.AddVariationAxis(-1, aGlobal);
  axis->InitByTag(TTag(aTag));
  axis->minValue = aMin;
  axis->defaultValue = aDef;
  axis->maxValue = aMax;
  return axis;
}

// The coordinates in aAt follow the order in which the axes were added, one for each axis: {300,
// 75} is wght 300 and wdth 75 when wght was added first.
TVarInstance* AddInstance(TFontContainer& aFont, const std::string& aName, std::initializer_list<float> aAt) {
  TVarInstance* instance = aFont.AddVarInstance();
  instance->Coordinates.Assign(TVarCoordinates(aAt));
  instance->StyleName.SetDefaultName(aName);
  instance->Include = true;
  return instance;
}

TEST(DesignSpaceStat, AxisValuesFromInterInstances) {
  TFontContainer* inter = InterFont();
  VC_REQUIRE(inter, "fonts-inter-variable", "Inter");
  TFontContainer font;
  font.AssignVL14(*inter);
  // Inter's own STAT values are the reference, so they have to be read before the list is cleared
  // below.
  std::vector<std::string> expected = ValuesOf(font);
  // Without this count two empty lists would compare equal and the test would prove nothing.
  ASSERT_EQ(expected.size(), 11u);
  // Only wght 400 and ital 0 are linked when generated.
  for (std::string& line : expected)
    if (line.rfind("3 slnt 0 ", 0) == 0) line = "1 slnt 0 E Regular";
  // Clearing first makes sure that the values compared afterwards come from the instance names
  // alone.
  font.StyleAttributes().StatAxisValues.Clear();
  font.GenerateAxisValuesFromInstances();
  EXPECT_EQ(ValuesOf(font), expected);
}

TEST(DesignSpaceStat, InstancesFromInterAxisValuesAndMasterNames) {
  TFontContainer* inter = InterFont();
  VC_REQUIRE(inter, "fonts-inter-variable", "Inter");
  TFontContainer font;
  font.AssignVL14(*inter);
  TVarInstances generated(font.VariationAxes());
  font.GenerateInstancesFromAxisValues(generated);
  // Inter's instances, with weight class = wght and width class 5.
  TVarInstances& own = font.VarInstances();
  // LocationIndex gives the place of the weight within an instance's Coordinates, which is what
  // the loop below indexes.
  const int wght = font.VariationAxes().FindByTag(TTag("wght"))->LocationIndex();
  for (int i = 0; i < own.Count(); ++i) {
    own[i].WeightClass = static_cast<int32_t>(std::lround(own[i].Coordinates[wght]));
    own[i].WidthClass = 5;
  }
  const std::set<std::string> expected = InstancesOf(font, own);
  // The size is that of a set, so it also proves that Inter's 18 instances give 18 different lines
  // and none was merged away.
  ASSERT_EQ(expected.size(), 18u);
  EXPECT_EQ(InstancesOf(font, generated), expected);
  for (int i = 0; i < generated.Count(); ++i) EXPECT_TRUE(generated[i].Include);

  // The six masters (the gvar peaks) are named after the instances there.
  TFontMasters& masters = font.FontMasters();
  ASSERT_EQ(masters.Count(), 6);
  // The names are blanked so that the ones checked below must have been given by
  // ProcessFontMasters.
  for (int m = 0; m < masters.Count(); ++m) masters[m].SetName("");
  font.ProcessFontMasters();
  // Six masters and six different expected names: two masters with the same name would leave the
  // set one short.
  std::set<std::string> masterNames;
  for (int m = 0; m < masters.Count(); ++m) masterNames.insert(masters[m].Name());
  EXPECT_EQ(masterNames,
            (std::set<std::string>{"Thin", "Regular", "Black", "Thin Italic", "Italic", "Black Italic"}));
}

TEST(DesignSpaceStat, AnItalicFamilyWithAGlobalItalAxis) {
  const std::string path = "/usr/share/fonts/truetype/inter-vf/Inter-italic.var.ttf";
  VC_REQUIRE_FILE(path);
  testing::TImport import;
  ASSERT_EQ(import.Run(testing::FileBytes(path)), "");
  TFontContainer& font = import.Font;
  // The axis runs from 0 to 1 with default 0, although the family is italic. The place on it has
  // to come from the word "Italic" in the instance names, which is why the only value expected is
  // 1.
  TVariationAxis* ital = AddAxis(font, "ital", 0, 0, 1, true);
  // The new axis is already counted here, so Count() - 1 orders it last, behind the font's own
  // axes.
  ital->axisOrdering = static_cast<uint16_t>(font.VariationAxes().Count() - 1);
  font.StyleAttributes().StatAxisValues.Clear();
  font.GenerateAxisValuesFromInstances();
  const std::vector<std::string> values = ValuesOf(font);
  int italValues = 0;
  for (const std::string& line : values) {
    // Once an ital axis exists, "Italic" belongs to its value. A weight value that still carried
    // the word would repeat it in every name composed from both axes.
    EXPECT_EQ(line.find("wght") != std::string::npos && line.find("Italic") != std::string::npos, false) << line;
    if (line.find(" ital ") != std::string::npos) {
      ++italValues;
      EXPECT_EQ(line, "1 ital 1 - Italic");
    }
  }
  EXPECT_EQ(italValues, 1);
  EXPECT_GE(values.size(), 9u);
}

TEST(DesignSpaceStat, PartCases) {
  {
    SCOPED_TRACE("names split across two axes");
    TFontContainer font;
    TVariationAxis* wght = AddAxis(font, "wght", 300, 300, 700);
    TVariationAxis* wdth = AddAxis(font, "wdth", 75, 100, 100);
    // The orderings put weight before width, and the names built back below follow them:
    // "Condensed Light" returns as "Light Condensed".
    wght->axisOrdering = 0;
    wdth->axisOrdering = 1;
    AddInstance(font, "Light", {300, 100});
    AddInstance(font, "Bold", {700, 100});
    AddInstance(font, "Condensed Light", {300, 75});
    AddInstance(font, "Condensed Bold", {700, 75});
    font.GenerateAxisValuesFromInstances();
    // No instance has a word of its own for wdth 100, since "Light" and "Bold" are explained by
    // the weight. That value therefore becomes an elidable "Normal", which stays out of the
    // composed names.
    EXPECT_EQ(ValuesOf(font), (std::vector<std::string>{"1 wdth 75 - Condensed", "1 wdth 100 E Normal",
                                                        "1 wght 300 - Light", "1 wght 700 - Bold"}));
    // And back: the four instances with their classes.
    TVarInstances generated(font.VariationAxes());
    font.GenerateInstancesFromAxisValues(generated);
    // Weight classes equal the wght value, and the width percentages map to classes: 75 to 3 and
    // 100 to 5.
    EXPECT_EQ(InstancesOf(font, generated),
              (std::set<std::string>{"Light Condensed 300 75 | 300 3", "Light 300 100 | 300 5",
                                     "Bold Condensed 700 75 | 700 3", "Bold 700 100 | 700 5"}));
  }
  {
    SCOPED_TRACE("optical sizes become ranges");
    TFontContainer font;
    AddAxis(font, "opsz", 8, 12, 72);
    AddInstance(font, "Caption", {8});
    AddInstance(font, "Text", {12});
    AddInstance(font, "Display", {72});
    font.GenerateAxisValuesFromInstances();
    // Neighbouring ranges meet halfway: (8 + 12) / 2 = 10 is 655360 in 16.16, and (12 + 72) / 2 =
    // 42 is 2752512. The first range starts at 0 and the last one ends at the largest 16.16 value.
    EXPECT_EQ(ValuesOf(font), (std::vector<std::string>{"2 opsz 8 [0 655360] - Caption",
                                                        "2 opsz 12 [655360 2752512] - Text",
                                                        "2 opsz 72 [2752512 2147483647] - Display"}));
  }
  {
    SCOPED_TRACE("one group only, and a word every value shares");
    TFontContainer font;
    AddAxis(font, "wght", 100, 400, 900);
    AddInstance(font, "Bold", {700});
    font.GenerateAxisValuesFromInstances();
    // The axis default 400 has no instance, and no value is made up for it.
    EXPECT_EQ(ValuesOf(font), (std::vector<std::string>{"1 wght 700 - Bold"}));
    TFontContainer italic;
    AddAxis(italic, "wght", 100, 400, 900);
    // Both names contain "Italic" and there is no ital axis to take it, so the word tells the
    // weights nothing apart and is left out of both values.
    AddInstance(italic, "Light Italic", {300});
    AddInstance(italic, "Bold Italic", {700});
    italic.GenerateAxisValuesFromInstances();
    EXPECT_EQ(ValuesOf(italic), (std::vector<std::string>{"1 wght 300 - Light", "1 wght 700 - Bold"}));
  }
  {
    SCOPED_TRACE("add operations");
    TFontContainer font;
    TVariationAxis* wght = AddAxis(font, "wght", 100, 400, 600);
    TVariationAxis* wdth = AddAxis(font, "wdth", 75, 100, 100);
    EXPECT_EQ(font.AddAxisValueLinked(wght, 400, 700, "Regular", true)->format, 1);  // 700 is out of range
    // Here the linked value 500 lies within 100 to 600, so the link is kept and the format is 3.
    EXPECT_EQ(font.AddAxisValueLinked(wght, 300, 500, "Light", false)->format, 3);
    EXPECT_EQ(font.AddAxisValue(wght, 650, "Over", false), nullptr);
    EXPECT_EQ(font.AddAxisValueCombi(wght, 500, wdth, 75, "Medium Condensed", false)->format, 4);
    // Four adds, three values: the refused wght 650 left nothing in the list.
    EXPECT_EQ(font.StyleAttributes().StatAxisValues.Count(), 3);
  }
  {
    SCOPED_TRACE("registered defaults");
    TFontContainer font;
    AddAxis(font, "wght", 75, 400, 1000);
    AddAxis(font, "ital", 0, 0, 1);
    AddAxis(font, "slnt", -12, 0, 0);
    AddAxis(font, "opsz", 10, 14, 20);
    font.GenerateDefaultAxisValues();
    // Registered values appear only inside an axis's range: opsz 10 to 20 gets 12 and 14, and the
    // minimum wght 75 gets none because it has no registered name. The values come in the order
    // wght, opsz, ital, slnt, not in the order in which the axes were added.
    EXPECT_EQ(ValuesOf(font),
              (std::vector<std::string>{"1 wght 100 - Thin", "1 wght 200 - ExtraLight", "1 wght 300 - Light",
                                        "3 wght 400 linked 700 E Regular", "1 wght 500 - Medium",
                                        "1 wght 600 - SemiBold", "1 wght 700 - Bold", "1 wght 800 - ExtraBold",
                                        "1 wght 900 - Black", "1 wght 1000 - ExtraBlack", "1 opsz 12 - 12pt",
                                        "1 opsz 14 - 14pt", "3 ital 0 linked 1 E Roman", "1 ital 1 - Italic",
                                        "1 slnt -12 - Slanted", "3 slnt 0 linked -12 E Upright"}));
  }
  {
    SCOPED_TRACE("default value names");
    TVariationAxis wght, wdth, ital, opsz;
    wght.InitByTag(TTag("wght"));
    wdth.InitByTag(TTag("wdth"));
    ital.InitByTag(TTag("ital"));
    opsz.InitByTag(TTag("opsz"));
    // A registered value gives its name; other values give tag=value with at most two decimals, so
    // 12.346 becomes "opsz=12.35" and -0.001 becomes 0 without a sign.
    const struct {
      const TVariationAxis* Axis;
      double Value;
      const char* Name;
    } cases[] = {{&wght, 700, "Bold"},          {&wght, 400, ""},           {&wght, 450.5, "wght=450.5"},
                 {&wdth, 62.5, "ExtraCondensed"}, {&wdth, 100, ""},          {&ital, 1, "Italic"},
                 {&opsz, 12.346, "opsz=12.35"},   {&wght, -0.001, "wght=0"}, {&wdth, 80, "wdth=80"}};
    for (const auto& c : cases) EXPECT_EQ(TFontContainer::DefaultAxisValueName(*c.Axis, c.Value), c.Name);
  }
  {
    SCOPED_TRACE("master names");
    TFontContainer font;
    testing::BuildSmallSpace(font, false);
    for (int m = 0; m < font.FontMasters().Count(); ++m) font.FontMasters()[m].SetName("");
    // Instances name the masters at their places; elsewhere the STAT values
    // or the registered names do.
    font.VarInstances().Items(0).StyleName.SetDefaultName("Bold Condensed");
    font.VarInstances().DeleteInstance(1);
    // Count() is read after the deletion above, so this removes the last of the instances that
    // remain.
    font.DeleteInstance(font.VarInstances().Count() - 1);
    font.AddAxisValue(font.VariationAxes().FindByTag(TTag("wdth")), 100, "Normal", true);
    font.ProcessFontMasters();
    std::vector<std::string> names;
    for (int m = 0; m < font.FontMasters().Count(); ++m) names.push_back(font.FontMasters()[m].Name());
    // Sorting takes the order of the masters out of the comparison; each name still has to occur
    // exactly once.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Black", "Bold Condensed", "Thin", "wght 400 wdth 100",
                                               "wght 400 wdth 75", "wght 900 wdth 75"}));
  }
  {
    SCOPED_TRACE("a static font's master");
    TFontContainer font;
    font.ForceDefaultInstance();
    // The cast makes it possible to rename the default instance in place, so that the master has a
    // name to take over.
    const_cast<TVarInstance&>(font.GetDefaultVarInstance()).StyleName.SetDefaultName("Book");
    font.FontMasters()[0].SetName("");
    font.ProcessFontMasters();
    EXPECT_EQ(font.FontMasters()[0].Name(), "Book");
  }
}

TEST(DesignSpaceStat, InstancesFromAxisValuesEdgeCases) {
  {
    SCOPED_TRACE("no values: one default instance");
    TFontContainer font;
    AddAxis(font, "wght", 100, 400, 900);
    TVarInstances generated(font.VariationAxes());
    font.GenerateInstancesFromAxisValues(generated);
    EXPECT_EQ(InstancesOf(font, generated), (std::set<std::string>{"Regular 400 | 400 5"}));
    font.StyleAttributes().ElidedFallbackNames.SetDefaultName("Book");
    font.GenerateInstancesFromAxisValues(generated);
    // The same list is passed a second time. Only the new name is found, so the call replaces the
    // earlier content and does not append to it.
    EXPECT_EQ(InstancesOf(font, generated), (std::set<std::string>{"Book 400 | 400 5"}));
  }
  {
    SCOPED_TRACE("more combinations than fvar counts");
    TFontContainer font;
    TVariationAxis* a = AddAxis(font, "wght", 0, 0, 1000);
    TVariationAxis* b = AddAxis(font, "wdth", 0, 0, 1000);
    // 300 values on each axis make 300 * 300 = 90000 combinations, while fvar stores its instance
    // count in 16 bits, at most 65535.
    for (int i = 0; i < 300; ++i) {
      font.AddAxisValue(a, i, "A" + std::to_string(i), false);
      font.AddAxisValue(b, i, "B" + std::to_string(i), false);
    }
    TVarInstances generated(font.VariationAxes());
    AddInstance(font, "Kept", {1, 1});
    // One instance is put into the target beforehand. It must still be there after the exception,
    // so the count has to be checked before the list is cleared or filled.
    generated.Assign(font.VarInstances());
    EXPECT_THROW(font.GenerateInstancesFromAxisValues(generated), FontException);
    EXPECT_EQ(generated.Count(), 1);
  }
}

}  // namespace
}  // namespace vc
