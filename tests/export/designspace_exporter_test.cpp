// The designspace writer and the two export threads: documents read back
// by fontTools' designspaceLib, their master UFOs compared with the source
// variable font instanced at each master (tests/export/oracle/
// designspace_check.py), rules built into a font by ufo2ft and shaped by
// hb-shape, and the progress and abort rules of both threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "export/designspace_exporter.h"
#include "export/font_export_thread_ufo.h"
#include "export/ufo_exporter.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/model_test_support.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

const std::string kVarTTF = std::string(VC_TEST_DATA_DIR) + "/tables/var-ttf.ttf";
const std::string kFeatureVars = std::string(VC_TEST_DATA_DIR) + "/export/featurevars.ttf";

// Replaces the process-wide feature writer by one that returns empty text, for as long as the
// object lives. The destructor takes it out again, so two of these must not overlap.
struct TFeatureWriterDouble {
  TFeatureWriterDouble() {
    SetUFOFeatureWriter([](TOpenTypeFeatureSet&, const std::string&, const std::string&) { return std::string(); });
  }
  ~TFeatureWriterDouble() { SetUFOFeatureWriter(nullptr); }
};

class DesignspaceExport : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
  }
  void Import(const std::string& aPath) {
    TOpenTypeImporter importer(&font);
    // Names stay as the source has them. The expected lines name glyphs such as "A.alt", and the
    // comparison with the source font depends on unchanged names too.
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aPath);
  }
  // The model as project bytes; equal results before and after an export show that the export
  // changed nothing that gets saved.
  std::vector<std::uint8_t> Streamed() {
    TMemoryStream s;
    font.SaveToProjectStreamEx(s);
    return s.Bytes();
  }
  // Writes to the same path in each call, so a second export in one test replaces the first
  // document.
  std::string Export() {
    const std::string doc = out.Path() + "/font.designspace";
    TDesignSpaceExporter exporter;
    exporter.ExportToFile(font, doc);
    return doc;
  }
  // With aSource the script also compares the outlines and prints an "outlines" line per master.
  // ASSERT cannot be used in a function that returns a value, so a failed script is noted and its
  // lines are still returned.
  std::vector<std::string> Summary(const std::string& aDoc, const std::string& aSource = "") {
    std::vector<std::string> args{"summary", aDoc};
    if (!aSource.empty()) args.push_back(aSource);
    const auto r = testing::RunOracle("export/oracle/designspace_check.py", args);
    EXPECT_EQ(r.Status, 0);
    return r.Lines();
  }
  // Writes a number the way the script prints it: 100 becomes "100.0000", then "100.", then "100",
  // and 62.5 stays "62.5". The point stops the loop, so zeros of the whole part are safe from it.
  static std::string Num(double aValue) {
    std::string t = SafeFormat("%.4f", {aValue});
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
  }
  // Declared before the font and therefore destroyed after it; the replaced writer stays in place
  // for the font's whole life.
  TFeatureWriterDouble features;
  TFontContainer font;
  testing::TTempFolder out{"vc-designspace"};
};

// Compares whole lines, so a line that merely contains the text does not count.
bool Has(const std::vector<std::string>& aLines, const std::string& aLine) {
  return std::find(aLines.begin(), aLines.end(), aLine) != aLines.end();
}

// Axes, maps, sources and instances as the model holds them, an unused
// "ital" axis as the statmake lib entry, every master UFO equal to the
// font at that master, and the user's font untouched.
TEST_F(DesignspaceExport, DocumentReadsBackAsTheModel) {
  Import(kVarTTF);
  font.BeginUpdate();
  TVariationAxis* ital = font.AddVariationAxis(-1, true);
  ital->AxisTag = TTag("ital");
  ital->Names.SetDefaultName("Italic");
  ital->maxValue = 1;
  TStatAxisValue* upright = font.StyleAttributes().StatAxisValues.AddStatAxisValue();
  upright->format = 1;
  // The label puts the added axis at 0, the value that the statmake line at the end of the test
  // expects.
  upright->AddAxisValue(ital, 0);
  upright->ValueNames.SetDefaultName("Upright");
  font.EndUpdate(false);
  // Taken after the changes above and right before the export, so that the comparison covers the
  // export alone.
  const std::vector<std::uint8_t> before = Streamed();
  const std::vector<std::string> lines = Summary(Export(), kVarTTF);
  EXPECT_EQ(Streamed(), before);

  TVariationAxes& axes = font.VariationAxes();
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& a = axes[i];
    // The document lists no axis that the masters do not use; the added one is looked for in the
    // lib instead.
    if (!a.axisUsed) continue;
    EXPECT_TRUE(Has(lines, "axis " + TagToString(a.AxisTag) + " " + Num(a.minValue) + " " + Num(a.defaultValue) + " " +
                               Num(a.maxValue) + " " + a.Names.DefaultName()))
        << TagToString(a.AxisTag);
    if (a.AxisValueMaps.NonLinear()) {
      for (const TAxisValueMap& m : a.AxisValueMaps.All()) {
        EXPECT_TRUE(Has(lines, "map " + TagToString(a.AxisTag) + " " + Num(m.fromCoordinate) + " " + Num(m.toCoordinate)));
      }
    }
  }
  // Makes sure that the loop above really met a mapped axis; without one, no map line would have
  // been checked.
  EXPECT_TRUE(axes.FindByTag(TTag("wght"))->AxisValueMaps.NonLinear());
  TFontMasters& masters = font.FontMasters();
  ASSERT_GE(masters.Count(), 2);
  for (int i = 0; i < masters.Count(); ++i) {
    std::string location;
    for (int k = 0; k < axes.Count(); ++k)
      if (axes[k].axisUsed)
        location += (location.empty() ? "" : ",") + axes[k].Names.DefaultName() + "=" +
                    Num(masters[i].Coordinates()[axes[k].fLocationIndex]);
    // designspaceLib sorts the location by axis name.
    std::vector<std::string> parts;
    // Splits at the commas: "Weight=400,Width=100" gives two parts. The last part has no comma
    // behind it, so the loop ends by the break after storing it.
    for (size_t at = 0; at <= location.size();) {
      const size_t comma = location.find(',', at);
      parts.push_back(location.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    std::sort(parts.begin(), parts.end());
    std::string sorted;
    for (const std::string& p : parts) sorted += (sorted.empty() ? "" : ",") + p;
    const std::string name = masters[i].GetName();
    EXPECT_TRUE(Has(lines, "source masters/" + name + ".ufo|" + name + "|" + sorted)) << name;
    EXPECT_TRUE(Has(lines, "outlines " + std::to_string(i) + " ok")) << name;
  }
  int instances = 0;
  // Only instances marked Include are written, so the expected number is counted from that flag
  // and not from the list's size.
  for (int i = 0; i < font.VarInstances().Count(); ++i) instances += font.VarInstances()[i].Include ? 1 : 0;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("instance ", 0) == 0; }),
            instances);
  EXPECT_TRUE(Has(lines, "lib org.statmake.additionalLocations {'Italic': 0}"));
}

// Master names become folder names inside "masters/": separators and ".."
// cannot leave it, names equal but for case get numbers, and each UFO
// holds its own master's outlines.
TEST_F(DesignspaceExport, MasterFoldersStayInsideAndApart) {
  Import(kVarTTF);
  TFontMasters& masters = font.FontMasters();
  ASSERT_GE(masters.Count(), 3);
  const char* names[] = {"../x", "a/b", "New Master", "new master"};
  // The pair that differs only in case needs a fourth master; with three, the last name is left
  // out and so is its check below.
  for (int i = 0; i < masters.Count() && i < 4; ++i) masters[i].SetName(names[i]);
  const std::vector<std::string> lines = Summary(Export(), kVarTTF);
  std::vector<std::string> files;
  // The file name starts behind the 7 characters of "source " and ends at the first bar.
  for (const std::string& l : lines)
    if (l.rfind("source ", 0) == 0) files.push_back(l.substr(7, l.find('|', 7) - 7));
  ASSERT_EQ(static_cast<int>(files.size()), masters.Count());
  // Without its slash "../x" is the plain name "..x", which no longer leads to the parent folder.
  EXPECT_EQ(files[0], "masters/..x.ufo");
  EXPECT_EQ(files[1], "masters/ab.ufo");
  EXPECT_EQ(files[2], "masters/New Master.ufo");
  if (masters.Count() > 3) {
    // On a file system that ignores case, "New Master" and "new master" would be one folder, so
    // the later one gets a number.
    EXPECT_EQ(files[3], "masters/new master 2.ufo");
  }
  for (int i = 0; i < masters.Count(); ++i) {
    EXPECT_TRUE(fs::is_directory(out.Path() + "/" + files[static_cast<size_t>(i)])) << files[static_cast<size_t>(i)];
    // Two masters written to one folder would leave the outlines of the later one for both, and
    // one of these lines would be absent.
    EXPECT_TRUE(Has(lines, "outlines " + std::to_string(i) + " ok")) << i;
  }
  // This is where "masters/../x.ufo" would have ended up.
  EXPECT_FALSE(fs::exists(out.Path() + "/x.ufo"));
}

// The feature carrying the rules: "rvrn" needs nothing, "rclt" processes
// last, any other is named in the lib.
TEST_F(DesignspaceExport, RulesFeature) {
  struct TCase {
    const char* Tag;
    bool Last;
    bool LibKey;
  };
  for (const TCase& c : {TCase{"rvrn", false, false}, TCase{"rclt", true, false}, TCase{"calt", false, true}}) {
    SCOPED_TRACE(c.Tag);
    // Changing the tag alters the model, so each case imports the font anew instead of using the
    // fixture's.
    TFontContainer fresh;
    TOpenTypeImporter importer(&fresh);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kFeatureVars);
    TOpenTypeFeatureVariationList& variations = fresh.FeatureSet().Variations();
    ASSERT_GT(variations.Count(), 0);
    TOpenTypeFeatureTagRec tag;
    ASSERT_TRUE(StringToFeatureTag(c.Tag, tag));
    variations[0]->Substitutions()[0]->FeatureFrom->SetTag(tag);
    const std::string doc = out.Path() + "/" + c.Tag + ".designspace";
    TDesignSpaceExporter exporter;
    exporter.ExportToFile(fresh, doc);
    const std::vector<std::string> lines = Summary(doc);
    // The rule itself is the same for all three tags: from weight 650 upward, A gives way to
    // A.alt. Only the lines checked below depend on the tag.
    EXPECT_TRUE(Has(lines, "rule Weight:650:- -> A>A.alt"));
    // Compared with the flag instead of merely expected, so that a line appearing for the wrong
    // tag fails as well.
    EXPECT_EQ(Has(lines, "rules processing last"), c.Last);
    EXPECT_EQ(Has(lines, std::string("lib com.github.fonttools.varLib.featureVarsFeatureTag ") + c.Tag), c.LibKey);
  }
}

// Conditions are written in design coordinates: on a mapped axis the
// glyph switch of the built font stays at the user location of the model.
TEST_F(DesignspaceExport, RuleSwitchesAtTheSameUserLocation) {
  Import(kFeatureVars);
  TVariationAxis& wght = *font.VariationAxes().FindByTag(TTag("wght"));
  // With this map, user weight 650 lies a sixth of the way from 600 to 900, which is about 816.7
  // in design coordinates. If 650 were written unchanged, it would mean user weight 525, and the
  // glyph would already have switched at 640.
  wght.AxisValueMaps.Clear();
  for (auto [in, outValue] : {std::pair{100.0, 100.0}, {400.0, 400.0}, {600.0, 800.0}, {900.0, 900.0}})
    wght.AxisValueMaps.AddMap(in, outValue);
  const TVarCondition* condition = font.FeatureSet().Variations()[0]->Conditions()[0];
  // The tolerance allows for rounding, since the font stores the limit as a normalized fraction
  // and not as 650.
  ASSERT_NEAR(condition->MinValue, 650, 0.5);
  const std::string doc = Export();
  // The two probes lie on either side of the user limit 650, so both the position and the
  // direction of the switch are tested.
  const auto r = testing::RunOracle("export/oracle/designspace_check.py", {"switch", doc, "A", "640", "660"});
  ASSERT_EQ(r.Status, 0);
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"640 [A]", "660 [A.alt]"}));
}

// Axis labels of formats 1 to 3 inside their axis (a range, an escaped
// name), a discrete axis with the masters' distinct values, and
// designspaceLib reading all of it.
TEST_F(DesignspaceExport, LabelsAndDiscreteAxes) {
  Import(kVarTTF);
  TVariationAxis& wght = *font.VariationAxes().FindByTag(TTag("wght"));
  TVariationAxis& wdth = *font.VariationAxes().FindByTag(TTag("wdth"));
  TStatAxisValue* range = font.StyleAttributes().StatAxisValues.AddStatAxisValue();
  // Format 2 gives a nominal value with a range around it: 400, valid from 300 to 500. The
  // ampersand in the name has to be escaped in the XML.
  range->format = 2;
  range->AddAxisValue(&wght, 400);
  range->rangeMinValue.SetValue(300);
  range->rangeMaxValue.SetValue(500);
  range->ValueNames.SetDefaultName("Book & Text");
  // A discrete axis is written as the list of values its masters use, here 75 and 100, in place of
  // a minimum and a maximum.
  wdth.axisDiscrete = true;
  const std::string doc = out.Path() + "/labels.designspace";
  TDesignSpaceExporter exporter;
  exporter.ExportToFile(font, doc);
  // The builder's own lines show the exact text with its escape; the summary further down shows
  // that a reader gets the plain name back.
  const std::vector<std::string>& text = exporter.Builder().Lines();
  EXPECT_TRUE(Has(text, R"(        <label userminimum="300" uservalue="400" usermaximum="500" name="Book &amp; Text"/>)"));
  const std::vector<std::string> lines = Summary(doc);
  EXPECT_TRUE(Has(lines, "label wght Book & Text 400"));
  EXPECT_TRUE(Has(lines, "axis wdth values=75 100 default=100 Width"));
}

// The relay: the master phase is one run over all masters.
TEST(DesignspaceProgress, MastersMakeOneRun) {
  TDesignSpaceExporter exporter;
  std::vector<std::pair<std::string, int32_t>> seen;
  exporter.SetOnProgress([&](const std::string& aActivity, int32_t aPercent) { seen.emplace_back(aActivity, aPercent); });
  // Four masters, now at the one with index 1. Half of its work gives (1 * 100 + 50) / 4 = 37.5,
  // reported as 37.
  exporter.SetMasterPhase(4, 1);
  exporter.RelayProgress("Exporting lib", 50);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].second, 37);
  EXPECT_EQ(seen[0].first.rfind("Master: ", 0), 0u);
  EXPECT_NE(seen[0].first.find(" -> Exporting lib"), std::string::npos);
}

TEST_F(DesignspaceExport, ThreeMastersReportOneRun) {
  Import(kVarTTF);
  // The test needs at least three masters; further ones are deleted from the end, so those that
  // remain keep their indexes.
  ASSERT_GE(font.FontMasters().Count(), 3);
  while (font.FontMasters().Count() > 3) font.DeleteMaster(font.FontMasters().Count() - 1);
  TDesignspaceExportThread thread(font, nullptr, out.Path() + "/three.designspace");
  std::vector<int32_t> percents;
  std::vector<std::string> activities;
  // Installed before Start so that the first report is not lost. The vectors have no lock and are
  // read only after WaitFor.
  thread.Exporter().SetOnProgress([&](const std::string& aActivity, int32_t aPercent) {
    percents.push_back(aPercent);
    activities.push_back(aActivity);
  });
  thread.Start();
  ASSERT_TRUE(thread.WaitFor(120000));
  EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted) << thread.FinishedText();
  ASSERT_FALSE(percents.empty());
  // Equal neighbours are allowed, a step back is not. Progress that began at 0 again for each
  // master would fail here.
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_LE(percents.front(), 1);
  // The third of three masters starts at about 66, so a last value of 90 shows that its own
  // progress was counted in.
  EXPECT_GE(percents.back(), 90);
  EXPECT_LE(percents.back(), 100);
  for (const std::string& a : activities) EXPECT_EQ(a.rfind("Master: ", 0), 0u) << a;
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(fs::exists(out.Path() + "/masters/" + font.FontMasters()[i].GetName() + ".ufo/fontinfo.plist"));
}

// An abort during the glyph files keeps the files written; the later
// steps write nothing.
TEST_F(DesignspaceExport, AbortDuringGlyphFilesKeepsThem) {
  Import(std::string(VC_TEST_DATA_DIR) + "/export/dejavu-sans-200-unhinted.ttf");
  const std::string folder = out.Path() + "/aborted.ufo";
  TUFOExportThread thread(font, font.FontMasters().DefaultMaster(), nullptr, folder);
  thread.Exporter().SetOnProgress([&](const std::string& aActivity, int32_t aPercent) {
    // The abort comes from inside the progress report. At 60 percent some glyph files exist and
    // others do not, which the two limits on the count below rely on.
    if (aActivity == "Exporting glyph outlines" && aPercent >= 60) thread.Abort();
  });
  thread.Start();
  ASSERT_TRUE(thread.WaitFor(120000));
  size_t glyphs = 0;
  // Only glyph files count, because contents.plist lies in the same folder.
  for (const auto& entry : fs::directory_iterator(folder + "/glyphs"))
    if (entry.path().extension() == ".glif") ++glyphs;
  EXPECT_GT(glyphs, 0u);
  EXPECT_LT(glyphs, static_cast<size_t>(font.Count()));
  // The list of glyph files is present even after the abort, and fontinfo.plist is kept too; the
  // three files checked below belong to steps that no longer run.
  EXPECT_TRUE(fs::exists(folder + "/glyphs/contents.plist"));
  EXPECT_TRUE(fs::exists(folder + "/fontinfo.plist"));
  EXPECT_FALSE(fs::exists(folder + "/lib.plist"));
  EXPECT_FALSE(fs::exists(folder + "/features.fea"));
  EXPECT_FALSE(fs::exists(folder + "/layercontents.plist"));
}

}  // namespace
}  // namespace vc
