/*
 * Turns an imported font model into text lines that can be compared with what the oracle script
 * prints, and provides the synthetic source folder for such an import. DumpDesignspaceModel walks
 * the axes, style values, masters, instances, feature variations and variable fonts in turn, and
 * the smaller dump helpers format the locations and substitutions inside its lines. The finished
 * lines are sorted, so the order in which the model holds its items does not matter to a
 * comparison. The sole state kept between calls is the folder, which is filled by the first
 * caller.
 */
#pragma once
// The synthetic designspace of the designspace reader's tests (made once
// per run by oracle/make_designspace.py: two master UFOs and a document
// over them) and a dump of an imported font in the lines
// oracle/dump_designspace.py prints for a document.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "sources/sources_test_support.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/vf_subsets.h"

namespace vc::testing {

// The folder with masters/Light.ufo, masters/Bold.ufo and font.designspace,
// made on first use and kept for the run.
inline const std::string& SyntheticDesignspaceFolder() {
  static TTempFolder folder("vc-designspace-import");
  // The script runs while this static is initialised, so it needs the folder declared above it.
  // Its outcome is kept: after a failed run each later call throws again without starting the
  // script a second time.
  static const bool made = [] {
    return RunOracle("sources/oracle/make_designspace.py", {folder.Path()}).Status == 0;
  }();
  if (!made) throw std::runtime_error("make_designspace.py failed");
  return folder.Path();
}

// Missing parent folders are made first because ofstream does not create them. Binary mode keeps
// the line ends of the text as they are given.
inline void WriteFileText(const std::string& aPath, const std::string& aText) {
  std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
  std::ofstream out(aPath, std::ios::binary);
  out << aText;
}

// "tag=value" per pair, sorted by tag.
inline std::string DumpLocation(std::vector<std::pair<std::string, double>> aPairs) {
  // The list is taken by value, so the sort leaves the caller's order alone. The pairs wght and
  // wdth, given in that order, print with wdth first.
  std::sort(aPairs.begin(), aPairs.end());
  std::string text;
  for (const auto& [tag, value] : aPairs) text += (text.empty() ? "" : " ") + tag + "=" + test::DumpNumber(value);
  return text;
}

inline std::string DumpCoordinates(TFontContainer& aFont, const TVarCoordinates& aCoordinates) {
  TVariationAxes& axes = aFont.VariationAxes();
  std::vector<std::pair<std::string, double>> pairs;
  // The coordinate is found through the axis's own fLocationIndex, not through its position in the
  // axis list. An unused axis, or one whose index has no coordinate, is left out, so a short
  // location shows up as a differing line and not as a bad read.
  for (int i = 0; i < axes.Count(); ++i)
    if (axes[i].axisUsed && aCoordinates.ValidIndex(axes[i].fLocationIndex))
      pairs.emplace_back(TagToString(axes[i].AxisTag), aCoordinates[axes[i].fLocationIndex]);
  return DumpLocation(pairs);
}

// "from>to" of every single substitution the feature's lookups make.
inline std::string DumpSubstitutions(const TOpenTypeFeature& aFeature) {
  std::string text;
  // The cast is there to call Lookups() on a const feature; the loops below just read.
  const TFeatureSetLookupReferenceList& lookups = const_cast<TOpenTypeFeature&>(aFeature).Lookups();
  for (int32_t l = 0; l < lookups.Count(); ++l) {
    auto* lookup = dynamic_cast<TGSUBSingleLookup*>(lookups[l]);
    if (!lookup) continue;
    for (int32_t t = 0; t < lookup->SubTables().Count(); ++t) {
      auto* sub = dynamic_cast<TGSUBSingleLookupSub*>(lookup->SubTables()[t]);
      // A subtable of another type gives a null sub, which ends this loop before its first round.
      // Each item is read through the first glyph of its first input and output class, so all of
      // them must hold at least one glyph.
      for (int32_t k = 0; sub && k < sub->Items().Count(); ++k) {
        const TGSUBSimpleItem* item = sub->Items()[k];
        text += (text.empty() ? "" : " ") + item->Input()[0]->Glyphs()[0]->GlyphName() + ">" +
                item->Output()[0]->Glyphs()[0]->GlyphName();
      }
    }
  }
  return text;
}

// The font as dump_designspace.py prints a document; aRulesFeature is the
// importer's.
inline std::vector<std::string> DumpDesignspaceModel(TFontContainer& aFont, const std::string& aRulesFeature) {
  std::vector<std::string> lines;
  TVariationAxes& axes = aFont.VariationAxes();
  const auto tagOf = [](const TVariationAxis& a) { return TagToString(a.AxisTag); };
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& a = axes[i];
    if (!a.axisUsed) continue;
    lines.push_back("axis " + tagOf(a) + " " + a.InternalName() + " " + test::DumpNumber(a.minValue) + " " +
                    test::DumpNumber(a.defaultValue) + " " + test::DumpNumber(a.maxValue) +
                    " hidden=" + (a.axisHidden ? "1" : "0"));
    for (const TAxisValueMap& m : a.AxisValueMaps.All())
      lines.push_back("map " + tagOf(a) + " " + test::DumpNumber(m.fromCoordinate) + " " +
                      test::DumpNumber(m.toCoordinate));
    for (int n = 0; n < a.Names.Count(); ++n) {
      const TSingleName& name = a.Names.Items(n);
      // The default name is left out when it equals the internal name, which the axis line already
      // shows. Other names, including a default that differs, get a line of their own.
      if (!name.IsDefault() || name.Value != a.InternalName()) lines.push_back("axisname " + tagOf(a) + " " + name.Value);
    }
  }
  const TStatAxisValues& values = aFont.StyleAttributes().StatAxisValues;
  for (int i = 0; i < values.Count(); ++i) {
    const TStatAxisValue& v = values.Items(i);
    // Format 4 places a label at a point on several axes, so it is printed as a whole location and
    // skips the single-axis checks below.
    if (v.format == 4) {
      std::vector<std::pair<std::string, double>> pairs;
      for (int k = 0; k < v.axisCombinations.Count(); ++k)
        pairs.emplace_back(TagToString(v.axisCombinations.Items(k).axis->AxisTag), v.axisCombinations.Items(k).value);
      lines.push_back("locationlabel " + v.ValueNames.DefaultName() + " " + DumpLocation(pairs));
      continue;
    }
    // The count is tested first, so Items(0) is not touched on an empty list. Values on an unused
    // axis are dropped, as the axis lines drop the axis itself.
    if (v.axisCombinations.Count() != 1 || !v.axisCombinations.Items(0).axis->axisUsed) continue;
    std::string extra;
    if (v.format == 2)
      extra = " " + test::DumpNumber(v.rangeMinValue.GetValue()) + ".." + test::DumpNumber(v.rangeMaxValue.GetValue());
    if (v.format == 3) extra = " linked=" + test::DumpNumber(v.linkedValue);
    lines.push_back("label " + tagOf(*v.axisCombinations.Items(0).axis) + " " + v.ValueNames.DefaultName() + " " +
                    std::to_string(v.format) + " " + test::DumpNumber(v.axisCombinations.Items(0).value) + extra +
                    " elidable=" + (v.Elidable ? "1" : "0") + " older=" + (v.OlderSiblingFont ? "1" : "0"));
  }
  TFontMasters& masters = aFont.FontMasters();
  for (int i = 0; i < masters.Count(); ++i)
    lines.push_back("source " + masters[i].GetName() + " " + DumpCoordinates(aFont, masters[i].Coordinates()));
  TVarInstances& instances = aFont.VarInstances();
  // Excluded instances get no line, so a document that yields one must not be expected to list it
  // here.
  for (int i = 0; i < instances.Count(); ++i)
    if (instances[i].Include)
      lines.push_back("instance " + instances[i].StyleName.DefaultName() + " " +
                      DumpCoordinates(aFont, instances[i].Coordinates));
  const TOpenTypeFeatureVariationList& variations = aFont.FeatureSet().Variations();
  for (int32_t i = 0; i < variations.Count(); ++i) {
    const TOpenTypeFeatureVariation& v = *variations[i];
    std::string subs;
    for (int32_t s = 0; s < v.Substitutions().Count(); ++s)
      subs += DumpSubstitutions(*v.Substitutions()[s]->FeatureTo);
    std::vector<std::string> box;
    for (int32_t c = 0; c < v.Conditions().Count(); ++c) {
      const TVarCondition& condition = *v.Conditions()[c];
      // The model's condition limits are in user coordinates, and the axis's own map takes them to
      // design coordinates. On an axis that maps 400 to 80, a minimum of 400 prints as 80.
      box.push_back(TagToString(condition.Axis->AxisTag) + "=" +
                    test::DumpNumber(condition.Axis->UserToDesignSpace(condition.MinValue)) + ".." +
                    test::DumpNumber(condition.Axis->UserToDesignSpace(condition.MaxValue)));
    }
    // Sorting the conditions makes a rule's line independent of the order in which its axes were
    // stated.
    std::sort(box.begin(), box.end());
    std::string conditions;
    for (const std::string& b : box) conditions += (conditions.empty() ? "" : " ") + b;
    lines.push_back("rule " + subs + " if " + conditions);
  }
  TVFVariableFonts& fonts = aFont.VariableFonts();
  for (int i = 0; i < fonts.Count(); ++i) {
    const TVFVariableFont& vf = fonts[i];
    lines.push_back("variablefont " + vf.Name() + " " + vf.FileName());
    for (int s = 0; s < vf.Count(); ++s) {
      const TVFSubset& subset = vf[s];
      // A subset pinned to one user value prints just that value; otherwise it prints minimum,
      // default and maximum.
      if (subset.Includes().Contains(TVFSubsetInclude::siUserValue))
        lines.push_back("subset " + vf.Name() + " " + subset.Name() + " value=" + test::DumpNumber(subset.UserValue()));
      else
        lines.push_back("subset " + vf.Name() + " " + subset.Name() + " " + test::DumpNumber(subset.UserMinimum()) + " " +
                        test::DumpNumber(subset.UserDefault()) + " " + test::DumpNumber(subset.UserMaximum()));
    }
  }
  lines.push_back("rulesfeature " + aRulesFeature);
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace vc::testing
