// The designspace reader over two synthetic master UFOs (oracle/
// make_designspace.py): the whole document against fontTools'
// designspaceLib reading of it (oracle/dump_designspace.py), a table of
// small documents for the reading rules, damaged documents with their
// messages, seeded damage read or refused cleanly, and the worker thread's
// cancel and failure; the import exported as a variable font against
// ufo2ft's build of the same document (oracle/vf_summary.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/document_ui.h"
#include "export/designspace_exporter.h"
#include "export/open_type_exporter.h"
#include "export/ufo_exporter.h"
#include "fontdata/font_data_types.h"
#include "platform/file_io.h"
#include "model/model_test_support.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/designspace_importer.h"
#include "sources/designspace_importer_thread.h"
#include "sources/designspace_test_support.h"
#include "support/requires.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

using testing::DumpDesignspaceModel;
using testing::SyntheticDesignspaceFolder;

// Feature tags have four characters and shorter ones are filled up with spaces, so "abc " becomes
// "abc". A tag of spaces alone gives an empty string.
std::string TrimFeatureTag(const std::string& aText) {
  const size_t end = aText.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : aText.substr(0, end + 1);
}

// Compares whole lines. A line that merely contains the text does not count, so the expected lines
// must match the dump exactly.
bool Has(const std::vector<std::string>& aLines, const std::string& aLine) {
  return std::find(aLines.begin(), aLines.end(), aLine) != aLines.end();
}

// aFont exported as a variable TrueType font into aFile.
void ExportVariable(TFontContainer& aFont, const std::string& aFile) {
  // Unused glyphs are kept, so that the glyph set can be compared with that of the other build.
  TCustomTTFExportOptions options;
  options.ExportVar = TExportVar::evVariable;
  options.ExcludeUnusedGlyphs = false;
  options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  // Font data contains zero bytes, so the string is built from pointer and size and not as a C
  // string.
  testing::WriteFileText(aFile, std::string(reinterpret_cast<const char*>(stream.Memory()),
                                            static_cast<size_t>(stream.Size())));
}

// Runs one import in its constructor and keeps what came of it, so a test can look at the font,
// the error and the warnings together. An empty error means success. After a failure the font
// holds whatever had been read by then.
struct TImport {
  TFontContainer font;
  std::string error;
  std::vector<std::string> warnings;
  std::string rulesFeature;
  int lookupsBefore = 0;

  explicit TImport(const std::string& aPath) {
    TGarbageCollector::SetActive(false);
    // The importer lives only as long as the constructor, so its warnings and the rules' feature
    // tag are copied out before it goes. Both are read after a failed import as well.
    TDesignSpaceImporter importer(&font, aPath);
    try {
      importer.Import();
    } catch (const Exception& e) {
      error = e.what();
    }
    warnings = importer.Warnings();
    // The tag is four characters without an end mark, so it is copied by range. Filling spaces are
    // kept.
    const std::array<char, 4> tag = importer.RulesFeature().Tag();
    rulesFeature.assign(tag.begin(), tag.end());
  }
  std::vector<std::string> Dump() { return DumpDesignspaceModel(font, rulesFeature); }
};

// The whole synthetic document reads as designspaceLib reads it; the
// dropped component of Bold's "b" is one warning naming the source.
TEST(DesignspaceImport, DocumentAsDesignspaceLibReadsIt) {
  const std::string doc = SyntheticDesignspaceFolder() + "/font.designspace";
  TImport imported(doc);
  ASSERT_EQ(imported.error, "");
  // The script reads the same document with designspaceLib and prints it in the form of the dump,
  // so the two lists are compared line by line, order included.
  const testing::TOracleResult oracle = testing::RunOracle("sources/oracle/dump_designspace.py", {doc});
  ASSERT_EQ(oracle.Status, 0);
  EXPECT_EQ(imported.Dump(), oracle.Lines());

  TFontContainer& font = imported.font;
  ASSERT_EQ(font.FontMasters().Count(), 2);
  EXPECT_EQ(font.FontMasters().DefaultMaster()->GetName(), "Light");
  EXPECT_EQ(font.Count(), 6);
  ASSERT_EQ(imported.warnings.size(), 1u);
  // rfind with position 0 finds the text only at the very start, so this checks a prefix.
  EXPECT_EQ(imported.warnings[0].rfind("Source Bold: ", 0), 0u) << imported.warnings[0];
  EXPECT_NE(imported.warnings[0].find("missing"), std::string::npos) << imported.warnings[0];
  // The rule's substitute feature runs where the condition set holds: at
  // Bold (design 70), not at Light.
  const TOpenTypeFeatureVariationList& variations = font.FeatureSet().Variations();
  ASSERT_EQ(variations.Count(), 1);
  EXPECT_EQ(TrimFeatureTag(FeatureTagToString(variations[0]->Substitutions()[0]->FeatureFrom->Tag())), "calt");
  // The tuples are filled from the masters' own coordinates, so the condition is tested exactly at
  // the two ends of the axis and not at values typed in here.
  TVarTuple bold, light;
  font.VariationAxes().SetTuple(bold, font.FontMasters()[1].Coordinates());
  font.VariationAxes().SetTuple(light, font.FontMasters()[0].Coordinates());
  EXPECT_TRUE(variations[0]->MatchesLocation(bold));
  EXPECT_FALSE(variations[0]->MatchesLocation(light));
}

// User values map to design values in straight pieces: 300 to 30, 400 to 40, 700 to 70. A user
// value of 600 lies two thirds of the way from 400 to 700 and so gives 40 + 20 = 60. The default
// 300 is design 30, which is where a default source has to lie. The text is one line in the file,
// which the expected line numbers rely on.
const std::string kAxis =
    "<axes><axis tag=\"wght\" name=\"Weight\" minimum=\"300\" maximum=\"700\" default=\"300\">"
    "<map input=\"300\" output=\"30\"/><map input=\"400\" output=\"40\"/><map input=\"700\" output=\"70\"/>"
    "</axis></axes>\n";

// aLocation is the attribute text itself, such as xvalue="30", so a case can choose the kind of
// value. aExtra goes straight after the last attribute and must begin with a space. The UFO is
// given apart from the name, so several sources can share one master.
std::string Source(const std::string& aName, const std::string& aUfo, const std::string& aLocation,
                   const std::string& aExtra = "") {
  return "<source filename=\"masters/" + aUfo + ".ufo\" name=\"" + aName + "\" stylename=\"" + aName + "\"" + aExtra +
         "><location><dimension name=\"Weight\" " + aLocation + "/></location></source>\n";
}

// One source at each end of the axis, the first at its default. The text takes up three lines in a
// document, as each source ends with a line break.
const std::string kTwoSources =
    "<sources>" + Source("Light", "Light", "xvalue=\"30\"") + Source("Bold", "Bold", "xvalue=\"70\"") + "</sources>\n";

// The default substitution uses two glyphs of the synthetic masters. aRulesAttributes must begin
// with a space, like aExtra above. The rule's name "r" appears in the warnings.
std::string Rule(const std::string& aConditions, const std::string& aSubs = "<sub name=\"dollar\" with=\"dollar.rvrn\"/>",
                 const std::string& aRulesAttributes = "") {
  return "<rules" + aRulesAttributes + "><rule name=\"r\"><conditionset>" + aConditions + "</conditionset>" + aSubs +
         "</rule></rules>\n";
}

// One small document and what its import must give. Name also becomes the file name and so turns
// up in the error messages. Present and Absent hold whole lines of the dump. When Error is set,
// nothing but the error is compared, so the other expectations of such a case have no effect.
struct TCase {
  const char* Name;
  std::string Body;  // inside the root element
  std::vector<std::string> Present;
  std::vector<std::string> Absent;
  std::string Error;    // the exact message; empty for success
  std::string Warning;  // one warning that must be given
  std::function<void(TImport&)> Check;
  const char* Root = "<designspace format=\"5.0\">";
};

TEST(DesignspaceImport, Cases) {
  // Most cases change one thing against the axis and the two sources above. In "discrete" the
  // values 400 100 700 give an axis from 100 to 700 with 400 as its default. In "uservalues" the
  // instance with both a user value of 400 and an xvalue of 99 lands on 40, so the user value
  // wins.
  const std::vector<TCase> cases = {
      {"format4", kAxis + kTwoSources, {"source Light wght=30", "source Bold wght=70"}, {}, "", "",
       [](TImport& i) { EXPECT_EQ(i.font.FontMasters().DefaultMaster()->GetName(), "Light"); },
       "<designspace format=\"4.1\">"},
      {"wrongroot", kAxis, {}, {}, "designspace not found in wrongroot.designspace, line 2", "", nullptr,
       "<designspacedocument format=\"5.0\">"},
      {"discrete",
       "<axes><axis tag=\"wght\" name=\"Weight\" values=\"400 100 700\" default=\"400\"/></axes><sources>" +
           Source("Light", "Light", "xvalue=\"400\"") + Source("Bold", "Bold", "xvalue=\"700\"") + "</sources>",
       {"axis wght Weight 100 400 700 hidden=0"}, {}, "", "",
       [](TImport& i) { EXPECT_TRUE(i.font.VariationAxes()[0].axisDiscrete); }},
      {"uservalues",
       kAxis + kTwoSources +
           "<instances><instance stylename=\"U\"><location><dimension name=\"Weight\" uservalue=\"600\"/></location>"
           "</instance><instance stylename=\"UX\"><location><dimension name=\"Weight\" uservalue=\"400\" "
           "xvalue=\"99\"/></location></instance></instances>",
       {"instance U wght=60", "instance UX wght=40"}, {}, "", "",
       [](TImport& i) {
         // The weight class comes from the user value 600, not from the design value 60. That an
         // instance U exists at all is checked by the dump line, since this loop passes when it
         // finds none.
         TVarInstances& instances = i.font.VarInstances();
         for (int k = 0; k < instances.Count(); ++k)
           if (instances[k].StyleName.DefaultName() == "U") {
             EXPECT_EQ(instances[k].WeightClass, 600);
           }
       }},
      {"defaultsecond",
       kAxis + "<sources>" + Source("Bold", "Bold", "xvalue=\"70\"") + Source("Light", "Light", "xvalue=\"30\"") +
           Source("Medium", "Bold", "xvalue=\"50\"") + "</sources>",
       {}, {}, "", "",
       [](TImport& i) {
         // The document lists Bold, Light and Medium. Light lies at the default and moves to the
         // front, while the other two keep their order.
         TFontMasters& m = i.font.FontMasters();
         ASSERT_EQ(m.Count(), 3);
         // Compared by address, so the default master must be the first entry itself and not one
         // equal to it.
         EXPECT_EQ(m.DefaultMaster(), &m[0]);
         EXPECT_EQ(m[0].GetName() + " " + m[1].GetName() + " " + m[2].GetName(), "Light Bold Medium");
       }},
      {"nodefault",
       kAxis + "<sources>" + Source("Light", "Light", "xvalue=\"40\"") + Source("Bold", "Bold", "xvalue=\"70\"") +
           "</sources>",
       {"source Bold wght=70"}, {}, "", "No source lies at the default location: source Light is the default master",
       [](TImport& i) {
         // The sources lie at 40 and 70, none at the default's 30. The import goes on with a
         // warning and keeps both.
         EXPECT_EQ(i.font.FontMasters().Count(), 2);
         EXPECT_EQ(i.font.FontMasters().DefaultMaster()->GetName(), "Light");
       }},
      {"duplicatename",
       kAxis + "<sources>" + Source("Light", "Light", "xvalue=\"30\"") + Source("Bold", "Bold", "xvalue=\"70\"") +
           Source("Light", "Bold", "xvalue=\"50\"") + "</sources>",
       {}, {"source Light wght=50"}, "", "", [](TImport& i) { EXPECT_EQ(i.font.FontMasters().Count(), 2); }},
      {"emptyrule", kAxis + kTwoSources + Rule("<condition name=\"Weight\" minimum=\"50\"/>", "<sub name=\"x\" with=\"y\"/>"),
       {}, {}, "", "",
       [](TImport& i) {
         // The substitution from x to y leaves no feature variation behind. The feature itself is
         // still made, with a single substitution lookup and one script.
         TOpenTypeFeatureSet& set = i.font.FeatureSet();
         EXPECT_EQ(set.Variations().Count(), 0);
         ASSERT_EQ(set.VarFeatures().Count(), 1);
         EXPECT_EQ(TrimFeatureTag(FeatureTagToString(set.VarFeatures().Get(0)->Tag())), "rvrn");
         const TFeatureSetLookupReferenceList& lookups = set.VarFeatures().Get(0)->Lookups();
         ASSERT_EQ(lookups.Count(), 1);
         EXPECT_NE(dynamic_cast<TGSUBSingleLookup*>(lookups[0]), nullptr);
         EXPECT_EQ(set.Scripts().Count(), 1);
       }},
      {"processinglast",
       kAxis + kTwoSources + Rule("<condition name=\"Weight\" minimum=\"50\"/>", "<sub name=\"dollar\" with=\"dollar.rvrn\"/>",
                                  " processing=\"last\"") +
           "<lib><dict><key>com.github.fonttools.varLib.featureVarsFeatureTag</key><string>calt</string></dict></lib>",
       {"rulesfeature rclt", "rule dollar>dollar.rvrn if wght=50..70"}, {}, "", "", nullptr},
      {"italic1",
       kAxis + kTwoSources +
           "<lib><dict><key>org.statmake.additionalLocations</key><dict><key>Italic</key><integer>1</integer></dict>"
           "</dict></lib>",
       {}, {}, "", "",
       [](TImport& i) {
         // A whole italic value from the lib adds an axis for the style attributes only: it is
         // marked as not used and the masters keep their one coordinate, the weight. The next case
         // gives 0.5 in the same place and gets no axis.
         TVariationAxis* ital = i.font.VariationAxes().FindByTag(TTag("ital"));
         ASSERT_NE(ital, nullptr);
         EXPECT_FALSE(ital->axisUsed);
         EXPECT_EQ(i.font.FontMasters()[1].Coordinates().Count(), 1);
         const TStatAxisValue* v = i.font.StyleAttributes().StatAxisValues.GetBestValue(ital, 1);
         ASSERT_NE(v, nullptr);
         EXPECT_EQ(v->format, 1);
         EXPECT_EQ(v->ValueNames.DefaultName(), "Italic");
       }},
      {"italichalf",
       kAxis + kTwoSources +
           "<lib><dict><key>org.statmake.additionalLocations</key><dict><key>Italic</key><real>0.5</real></dict>"
           "</dict></lib>",
       {}, {}, "", "", [](TImport& i) { EXPECT_EQ(i.font.VariationAxes().FindByTag(TTag("ital")), nullptr); }},
      {"instancenames",
       kAxis + kTwoSources +
           "<instances><instance name=\"nostyle\"><location><dimension name=\"Weight\" xvalue=\"45\"/></location>"
           "</instance><instance stylename=\"\"><location><dimension name=\"Weight\" xvalue=\"55\"/></location>"
           "</instance></instances>",
       {}, {}, "", "",
       [](TImport& i) {
         // One instance has no stylename and the other an empty one, at 45 and 55. Neither may be
         // imported, and the instance's name attribute does not stand in for the style. An empty
         // list passes as well.
         TVarInstances& instances = i.font.VarInstances();
         for (int k = 0; k < instances.Count(); ++k) {
           EXPECT_FALSE(instances[k].StyleName.DefaultName().empty());
           EXPECT_NE(instances[k].Coordinates[0], 45.0f);
           EXPECT_NE(instances[k].Coordinates[0], 55.0f);
         }
       }},
      {"subsetvalue",
       kAxis + kTwoSources +
           "<variable-fonts><variable-font name=\"VF\"><axis-subsets><axis-subset name=\"Weight\" uservalue=\"400\" "
           "userminimum=\"300\"/></axis-subsets></variable-font></variable-fonts>",
       {"subset VF Weight value=400"}, {}, "", "", nullptr},
      {"renamedaxis",
       "<axes><axis tag=\"wght\" name=\"Weight\" minimum=\"300\" maximum=\"700\" default=\"300\"><labelname "
       "xml:lang=\"en\">Heaviness</labelname><map input=\"300\" output=\"30\"/><map input=\"700\" output=\"70\"/>"
       "</axis></axes>" +
           kTwoSources + Rule("<condition name=\"Weight\" minimum=\"50\"/>"),
       {"axisname wght Heaviness", "rule dollar>dollar.rvrn if wght=50..70"}, {}, "", "", nullptr},
      {"unknownaxis",
       kAxis + kTwoSources +
           Rule("<condition name=\"Weight\" minimum=\"50\"/><condition name=\"Slant\" minimum=\"1\"/>"),
       {}, {}, "", "Rule r: condition on unknown axis Slant ignored",
       [](TImport& i) { EXPECT_EQ(i.font.FeatureSet().Variations().Count(), 0); }},
      {"mappedcondition", kAxis + kTwoSources + Rule("<condition name=\"Weight\" minimum=\"40\" maximum=\"70\"/>"), {},
       {}, "", "",
       [](TImport& i) {
         // The document states conditions in design values, 40 to 70, but the model keeps them in
         // user values, 400 to 700, through the axis map turned round. The dump writes them as
         // design values again. Where a condition has no maximum, as in "processinglast", the end
         // of the axis, 70, is taken.
         ASSERT_EQ(i.font.FeatureSet().Variations().Count(), 1);
         const TVarCondition& c = *i.font.FeatureSet().Variations()[0]->Conditions()[0];
         EXPECT_DOUBLE_EQ(c.MinValue, 400);
         EXPECT_DOUBLE_EQ(c.MaxValue, 700);
       }},
      {"sparse",
       kAxis + "<sources>" + Source("Light", "Light", "xvalue=\"30\"") + Source("Bold", "Bold", "xvalue=\"70\"") +
           Source("Half", "Bold", "xvalue=\"50\"", " layer=\"support\"") + "</sources>",
       {}, {"source Half wght=50"}, "", "Source Half: sparse layer sources are not imported",
       [](TImport& i) { EXPECT_EQ(i.font.FontMasters().Count(), 2); }},
      {"missingtag", "<axes>\n<axis name=\"Weight\" minimum=\"300\" maximum=\"700\" default=\"300\"/></axes>", {}, {},
       "tag not found in missingtag.designspace, line 4", "", nullptr},
      {"badnumber",
       "<axes>\n<axis tag=\"wght\" name=\"Weight\" minimum=\"light\" maximum=\"700\" default=\"300\"/></axes>", {}, {},
       "Expecting a value: minimum - light in badnumber.designspace, line 4", "", nullptr},
      {"libarray",
       kAxis + kTwoSources + "<lib><dict><key>com.github.googlei18n.ufo2ft.featureWriters</key><dict/></dict></lib>",
       {}, {}, "Expecting an array: dict in libarray.designspace, line 7", "", nullptr},
  };
  // The case files are written beside the synthetic document because their sources name the
  // masters by a relative path.
  const std::string folder = SyntheticDesignspaceFolder();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = folder + "/" + c.Name + ".designspace";
    const std::string root = c.Root;
    // Takes the element's name out of the opening tag. In <designspace format="5.0"> the first
    // space is at 12, so the 11 characters from 1 on are "designspace". This keeps start and end
    // in step when a case has another root.
    const std::string end = "</" + root.substr(1, root.find_first_of(" >") - 1) + ">\n";
    testing::WriteFileText(path, "<?xml version=\"1.0\"?>\n" + root + "\n" + c.Body + end);
    TImport imported(path);
    // Compared for the good cases too, where it must be empty, so an unexpected failure shows with
    // its message.
    EXPECT_EQ(imported.error, c.Error);
    // After a refusal the font is incomplete and there is nothing more to compare.
    if (!c.Error.empty()) continue;
    const std::vector<std::string> dump = imported.Dump();
    for (const std::string& line : c.Present) EXPECT_TRUE(Has(dump, line)) << line;
    for (const std::string& line : c.Absent) EXPECT_FALSE(Has(dump, line)) << line;
    if (!c.Warning.empty()) {
      // Looks for the one warning among all that were given; further warnings do not fail the
      // case.
      EXPECT_TRUE(Has(imported.warnings, c.Warning)) << c.Warning;
    }
    if (c.Check) c.Check(imported);
  }
}

// The committed damaged documents name their file and line, or the source.
TEST(DesignspaceImport, DamagedDocuments) {
  const std::string dir = std::string(VC_TEST_DATA_DIR) + "/sources/damaged/";
  struct TDamaged {
    const char* File;
    const char* Error;
  } const damaged[] = {
      {"cut.designspace", "Failed to import UFO cut.designspace: Start-end tags mismatch, line 6"},
      {"missing-source.designspace", "Source Regular: Required file is missing: metainfo.plist"},
  };
  // The first message names the document and its line. The second comes from a master, so it names
  // the source and the file missing in it.
  for (const TDamaged& d : damaged) {
    TImport imported(dir + d.File);
    EXPECT_EQ(imported.error, d.Error) << d.File;
  }
}

// Cut and flipped copies of the synthetic document read or fail with a
// message; the sanitizers watch every run.
TEST(DesignspaceImport, SeededDamageReadsOrFailsCleanly) {
  const std::string folder = SyntheticDesignspaceFolder();
  std::string text;
  ASSERT_TRUE(platform::ReadFileBytes(folder + "/font.designspace", text));
  // A fixed seed, so a failing run comes back with the same standard library. The distributions
  // may give other numbers with another one.
  std::mt19937 random(20261230);
  const std::string path = folder + "/damaged.designspace";
  int failed = 0;
  for (int run = 0; run < 1000; ++run) {
    std::string damaged = text;
    if (run % 2 == 0) {
      // Even runs cut the text. The length may be 0, which gives an empty file, or the full size,
      // which leaves the document whole.
      damaged.resize(std::uniform_int_distribution<size_t>(0, text.size())(random));
    } else {
      for (int k = 0; k < 4; ++k) {
        // Odd runs overwrite four bytes. The same place may be drawn twice and a byte may get its
        // old value, so fewer than four may differ. The upper limit needs a text that is not
        // empty.
        const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
        damaged[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
      }
    }
    // Each run overwrites the same file, in the folder where the masters are found, so a document
    // that still reads goes on to import them.
    testing::WriteFileText(path, damaged);
    TImport imported(path);
    if (!imported.error.empty()) ++failed;
  }
  // Which runs fail is not fixed. At least one must, as otherwise the damage would not have
  // reached the reader.
  EXPECT_GT(failed, 0);
}

// The synthetic document built into a variable font by ufo2ft (as fontmake
// does) and our import exported as one agree: fvar, avar and STAT, the
// feature variation's conditions and substitutions, and hb-shape's
// advances at every named instance.
TEST(DesignspaceImport, BuiltBackAsUfo2ftBuildsIt) {
  TGarbageCollector::SetActive(false);
  testing::EnsureReferenceData();
  testing::TTempFolder out("vc-designspace-built");
  const std::string doc = SyntheticDesignspaceFolder() + "/font.designspace";
  const std::string theirs = out.Path() + "/theirs.ttf";
  // With --build the script makes the font from the document; without it, as further down, it
  // prints a summary of a finished font.
  ASSERT_EQ(testing::RunOracle("sources/oracle/vf_summary.py", {"--build", doc, theirs}).Status, 0);
  TImport imported(doc);
  ASSERT_EQ(imported.error, "");
  // The whole design space on both sides, not the document's subset.
  imported.font.VariableFonts().Clear();
  const std::string ours = out.Path() + "/ours.ttf";
  ExportVariable(imported.font, ours);
  // The same script summarises both fonts, so a difference between the lists comes from the fonts
  // and not from two ways of reading them.
  const testing::TOracleResult expected = testing::RunOracle("sources/oracle/vf_summary.py", {theirs});
  const testing::TOracleResult got = testing::RunOracle("sources/oracle/vf_summary.py", {ours});
  ASSERT_EQ(expected.Status, 0);
  ASSERT_EQ(got.Status, 0);
  EXPECT_EQ(got.Lines(), expected.Lines());
}

// A real variable font (a subset of Inter) saved as designspace and master
// UFOs by the designspace writer and read back: the model is what
// designspaceLib reads from the written document, and ufo2ft's build of
// that document agrees with our import exported again.
TEST(DesignspaceImport, InterRoundTrip) {
  // Needs this font installed on the system, as it is not part of the test data.
  const std::string inter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
  VC_REQUIRE_FILE(inter);
  TGarbageCollector::SetActive(false);
  testing::EnsureReferenceData();
  // The writer refuses features without a feature writer; the subset has
  // none to write.
  SetUFOFeatureWriter([](TOpenTypeFeatureSet&, const std::string&, const std::string&) { return std::string(); });
  testing::TTempFolder out("vc-designspace-inter");
  const std::string subset = out.Path() + "/inter.ttf";
  ASSERT_EQ(testing::RunOracle("sources/oracle/inter_subset.py", {inter, subset, "Hamburgefonstiv"}).Status, 0);
  const std::string doc = out.Path() + "/inter.designspace";
  {
    // The font, importer and exporter end with this block. What the import below sees comes from
    // the written files alone.
    TFontContainer font;
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(subset);
    TDesignSpaceExporter exporter;
    exporter.ExportToFile(font, doc);
  }
  SetUFOFeatureWriter(nullptr);
  TImport imported(doc);
  ASSERT_EQ(imported.error, "");
  // Checks a lower limit, since the number of masters follows from the font. One master alone
  // would give nothing to interpolate.
  EXPECT_GE(imported.font.FontMasters().Count(), 2);
  const testing::TOracleResult oracle = testing::RunOracle("sources/oracle/dump_designspace.py", {doc});
  ASSERT_EQ(oracle.Status, 0);
  EXPECT_EQ(imported.Dump(), oracle.Lines());

  const std::string theirs = out.Path() + "/theirs.ttf";
  ASSERT_EQ(testing::RunOracle("sources/oracle/vf_summary.py", {"--build", doc, theirs}).Status, 0);
  const std::string ours = out.Path() + "/ours.ttf";
  ExportVariable(imported.font, ours);
  // The text given here is the one the subset was made for, so its glyphs are in both fonts. It is
  // shaped in each and the results are among the compared lines.
  const testing::TOracleResult expected = testing::RunOracle("sources/oracle/vf_summary.py", {theirs, "Hamburgefonstiv"});
  const testing::TOracleResult got = testing::RunOracle("sources/oracle/vf_summary.py", {ours, "Hamburgefonstiv"});
  ASSERT_EQ(expected.Status, 0);
  ASSERT_EQ(got.Status, 0);
  // Kept for the count below, which makes sure that shaping took place: two lists without any
  // shape lines would also be equal.
  const std::vector<std::string> lines = got.Lines();
  EXPECT_EQ(lines, expected.Lines());
  // Nine named instances, each shaped.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("shape ", 0) == 0; }),
            9);
}

// A cancel asked while the second source is read ends the import there:
// no lib, rules or variable fonts, and the thread ends as aborted. A file
// that is not XML fails with its name.
TEST(DesignspaceImporterThread, CancelDuringSecondSourceAndFailure) {
  TGarbageCollector::SetActive(false);
  {
    TFontContainer font;
    // The thread gets a pointer to the font, so the font is declared first and outlives it. The
    // hooks have to be set before the worker runs.
    TDesignSpaceImporterThread thread(&font, SyntheticDesignspaceFolder() + "/font.designspace");
    std::vector<int32_t> percents;
    // The list has no lock. It is read after RunWorkerHeadless has returned, when no more reports
    // come in.
    thread.OnProgress = [&](TObjectEx*, const std::string&, int32_t aPercent) { percents.push_back(aPercent); };
    // Asked on the worker: once the first master is in, the second source
    // is being read.
    thread.OnCheckAbortEx = [&](TObjectEx*, bool& aAbort) { aAbort = font.FontMasters().Count() == 1; };
    TActionStatus status;
    RunWorkerHeadless(status, thread);
    EXPECT_EQ(status.fResult, TActionResult::arCancelled);
    EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfAbortedByUser);
    // The second source was under way when the cancel came, and no half-read master is left
    // behind. Rules and variable fonts are read after the sources, so both lists are still empty.
    EXPECT_EQ(font.FontMasters().Count(), 1);
    EXPECT_EQ(font.FeatureSet().Variations().Count(), 0);
    EXPECT_EQ(font.VariableFonts().Count(), 0);
    // The first source's progress is the first half of the whole (its
    // glyph files go up to 80 percent of it, reported in steps).
    ASSERT_FALSE(percents.empty());
    // With two sources, 80 percent of the first is 40 percent of the whole. The lower limit of 25
    // leaves room for the steps in which progress is reported; a value above 50 would mean that
    // the second source had reported progress.
    const int32_t highest = *std::max_element(percents.begin(), percents.end());
    EXPECT_GT(highest, 25);
    EXPECT_LE(highest, 50);
  }
  {
    const std::string path = SyntheticDesignspaceFolder() + "/not-xml.designspace";
    testing::WriteFileText(path, "designspace, but not as XML\n");
    TFontContainer font;
    TDesignSpaceImporterThread thread(&font, path);
    TActionStatus status;
    // The exception does not reach the caller. The worker ends as failed, and the message is left
    // in FinishedText.
    RunWorkerHeadless(status, thread);
    EXPECT_EQ(status.fResult, TActionResult::arFailed);
    // Compares the beginning only, as the parser's own explanation follows the file's name.
    EXPECT_EQ(thread.FinishedText().rfind("Failed to import UFO not-xml.designspace", 0), 0u) << thread.FinishedText();
  }
}

}  // namespace
}  // namespace vc
