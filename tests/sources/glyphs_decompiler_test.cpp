// The .glyphs document writer: document keys of small made fonts, the
// feature code through a fixed feature source and through the .fea
// decompiler, the save (atomic, aborts, unwritable folders) and real fonts
// read back by glyphsLib (tests/sources/oracle/glyphs_writer_check.py):
// DejaVu Sans and Inter's variable masters, compared with our model.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontglobalmetrics.h"
#include "fontdata/name_data_types.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "platform/file_io.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/glyphs_decompiler.h"
#include "sources/glyphs_writer_test_support.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
constexpr const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
constexpr const char* kCheck = "sources/oracle/glyphs_writer_check.py";
constexpr const char* kBuild = "sources/oracle/glyphs_writer_build.py";

// Looks for the package's folder and does not start Python, so it is cheap enough to ask in each
// case.
bool GlyphsLibInstalled() { return std::filesystem::exists("/usr/lib/python3/dist-packages/glyphsLib"); }
#define VC_REQUIRE_GLYPHSLIB() VC_REQUIRE(GlyphsLibInstalled(), "python3-glyphslib", "glyphsLib")

std::string ReadText(const std::string& aPath) {
  std::string bytes;
  platform::ReadFileBytes(aPath, bytes);
  return bytes;
}

using testing::Bars;

// A feature source with fixed texts.
struct TFixedFeatures final : IGlyphsFeatureSource {
  bool Global = false;
  std::string Languages;
  std::vector<uint32_t> Tags;
  // Runs inside the writer's Prepare() call, which lets a test act in the middle of an export,
  // such as calling Abort().
  std::function<void()> OnPrepare;
  void Prepare() override {
    if (OnPrepare) OnPrepare();
  }
  bool HasGlobalLookups() const override { return Global; }
  int32_t FeatureCount() const override { return static_cast<int32_t>(Tags.size()); }
  // at() throws on an index outside Tags, so a writer that asks past FeatureCount() fails loudly.
  uint32_t FeatureTag(int32_t aIndex) const override { return Tags.at(static_cast<size_t>(aIndex)); }
  std::string Languagesystems() override { return Languages; }
  std::string GlobalClasses() override { return "@C = [a b];"; }
  std::string GlobalMarks() override { return ""; }
  std::string GlobalLookups() override { return "lookup L {\n sub a by b;\n} L;"; }
  // The code is the same for whichever class is asked, so a case recognises a class by its name.
  void DecompileClass(TGlyphClass* aClass, std::string& aName, std::string& aCode) override {
    aName = aClass->Name();
    aCode = "a b";
  }
  // The index is put into the code so that a case can tell which feature a text was asked for: the
  // second feature gives "# 1".
  std::string DecompileFeature(int32_t aIndex) override { return "sub a by b; # " + std::to_string(aIndex); }
};

uint32_t Tag4(const char* a) {
  // Packs the first character into the highest byte, so "liga" becomes 0x6C696761. The text must
  // have at least four characters, and the uint8_t casts stop a negative char from spreading into
  // the other bytes.
  return uint32_t(uint8_t(a[0])) << 24 | uint32_t(uint8_t(a[1])) << 16 | uint32_t(uint8_t(a[2])) << 8 | uint8_t(a[3]);
}

// A new font with a fixed date, revision and names, written through a
// fixed feature source.
struct TDocFont {
  TDocFont() {
    // Collecting is turned off before the font is filled, as the tests with real fonts also do,
    // and it is not turned on again here.
    TGarbageCollector::SetActive(false);
    font.Init(false, 8);
    TGlobalMetrics& g = font.GlobalMetrics();
    // Zero seconds is the start of the OpenType date range, which is why the cases expect
    // 1904-01-01 00:00:00.
    g.fCreated = 0;
    g.fFontRevision.Major = 1;
    // The fraction counts in 65536ths: 0x8000 is 32768, one half, and is written as versionMinor
    // 500.
    g.fFontRevision.Minor = 0x8000;
    g.fFontName.SetDefaultName("Test Sans");
    g.fVendID = TTag("QMRK");
    // The factory copies features when the writer calls it, not here, so whatever a case sets
    // before the export is seen. It holds a pointer to this object, which must therefore stay
    // where it was built.
    writer.SetFeatureSourceFactory([this](TOpenTypeFeatureSet&) {
      return std::unique_ptr<IGlyphsFeatureSource>(std::make_unique<TFixedFeatures>(features));
    });
  }
  std::string Path() const { return folder.Path() + "/made.glyphs"; }
  // Writes the file and answers its text.
  std::string Write() {
    // A failed export is recorded, but the text is still read and returned, so the caller's own
    // checks report as well.
    EXPECT_TRUE(writer.ExportToFile(font, Path()));
    return ReadText(Path());
  }
  TFontContainer font;
  TFixedFeatures features;
  TGlyphsDecompiler writer;
  testing::TTempFolder folder{"vc-glyphs-writer"};
};

// The tag also gives the axis its name: the cases expect Weight for wght and Width for wdth. The
// limits are set after InitByTag, so those of the caller stand.
TVariationAxis* AddAxis(TFontContainer& aFont, const char* aTag, double aMin, double aDef, double aMax) {
  TVariationAxis* axis = aFont.AddVariationAxis(-1, false);
  axis->InitByTag(TTag(aTag));
  axis->minValue = aMin;
  axis->defaultValue = aDef;
  axis->maxValue = aMax;
  return axis;
}

// The master is made at the default location and then moved, so aCoordinates needs one value per
// axis, in design coordinates.
TFontMaster* AddMaster(TFontContainer& aFont, std::initializer_list<float> aCoordinates, const char* aName) {
  TVarTuple zero;
  aFont.VariationAxes().DefaultTuple(zero);
  TFontMaster* master = aFont.FontMasters().AddMasterAt(zero, false);
  master->SetCoordinates(TVarCoordinates(aCoordinates));
  master->SetName(aName);
  return master;
}

void AddUserClass(TOpenTypeFeatureSet& aSet, const std::string& aName, TGlyphClassSource aSource) {
  // The set does not hold the new class yet: it comes back in a unique_ptr, and release() hands
  // the ownership on to Add(). Without that second call the class would be destroyed at the end of
  // the function.
  std::unique_ptr<TGlyphClass> glyphClass = aSet.GlyphClasses().AddGlyphClass(aSource, aName);
  aSet.GlyphClasses().Add(glyphClass.release());
}

// The status check alone proves that glyphsLib could read the file, so a caller may ignore the
// returned text.
std::string CheckSummary(const std::string& aPath) {
  const testing::TOracleResult result = testing::RunOracle(kCheck, {aPath, "summary"});
  EXPECT_EQ(result.Status, 0) << aPath;
  return result.Output;
}

// ---- whole file ----------------------------------------------------------------

TEST(GlyphsDocument, WholeFileOfAFontWithoutAxes) {
  TDocFont made;
  // A zero embedding value is not left out but written as fsType with an empty list.
  made.font.GlobalMetrics().fFontEmbedding = 0;
  // With the flag off, the expected text has no "Use Typo Metrics" entry; the first of the
  // document cases below leaves it alone and expects the entry with value 1.
  made.font.GlobalMetrics().fUseTypoMetrics = false;
  // Without outlines each layer comes down to its id and width, which keeps the expected text
  // short.
  for (TGlyphContainer* glyph : made.font.List()) glyph->Layers()->DefaultMaster()->Outline().Elements().Clear();
  const std::string text = made.Write();
  // Bars shows each line break as "|", so the document can be compared as one string. The true
  // line ends are checked separately below.
  EXPECT_EQ(Bars(text),
            "{|.formatVersion = 3;|customParameters = (|{|name = fsType;|value = (|);|},|{|"
            "name = \"Variable Font Origin\";|value = m000;|},|{|name = glyphOrder;|value = (|.notdef,|space|);|"
            "}|);|date = \"1904-01-01 00:00:00\";|familyName = \"Test Sans\";|fontMaster = (|{|"
            "customParameters = (|{|name = typoAscender;|value = 0;|},|{|name = typoDescender;|value = 0;|},|{|"
            "name = typoLineGap;|value = 0;|},|{|name = hheaAscender;|value = 0;|},|{|name = hheaDescender;|"
            "value = 0;|},|{|name = hheaLineGap;|value = 0;|},|{|name = winAscent;|value = 0;|},|{|"
            "name = winDescent;|value = 0;|},|{|name = underlineThickness;|value = 0;|},|{|"
            "name = underlinePosition;|value = 0;|},|{|name = openTypeOS2StrikeoutPosition;|value = 0;|},|{|"
            "name = openTypeOS2StrikeoutSize;|value = 0;|}|);|id = m000;|metricValues = (|{|},|{|},|{|},|{|},|{|"
            "},|{|}|);|name = \"\";|}|);|glyphs = (|{|glyphname = .notdef;|layers = (|{|layerId = m000;|"
            "width = 1384;|}|);|},|{|glyphname = space;|layers = (|{|layerId = m000;|width = 550;|}|);|"
            "unicode = (32,160);|}|);|instances = (|{|name = \"\";|properties = (||);|}|);|metrics = (|{|"
            "type = ascender;|},|{|type = \"cap height\";|},|{|type = \"x-height\";|},|{|type = baseline;|},|{|"
            "type = descender;|},|{|type = \"italic angle\";|}|);|properties = (|{|key = familyNames;|values = (|"
            "{|language = dflt;|value = \"Test Sans\";|}|);|},|{|key = vendorID;|value = QMRK;|}|);|"
            "unitsPerEm = 2048;|versionMajor = 1;|versionMinor = 500;|}");
  // No byte-order mark, CR LF only, no line break after the last "}".
  EXPECT_EQ(text.substr(0, 3), "{\r\n");
  // The exact text has been compared by now, so a machine without glyphsLib loses just the second
  // reading and the test still counts as passed.
  if (!GlyphsLibInstalled()) return;
  const std::string summary = CheckSummary(made.Path());
  EXPECT_NE(summary.find("version=1.500"), std::string::npos) << summary;
  EXPECT_NE(summary.find("crlf=True"), std::string::npos) << summary;
}

// ---- document fragments ------------------------------------------------------

struct TDocCase {
  // One change to the made font and what it does to the document. Holds and Lacks are searched in
  // the text after Bars, so a fragment that spans lines must use "|" for the breaks.
  const char* Name;
  std::function<void(TDocFont&)> Build;
  std::vector<std::string> Holds;
  std::vector<std::string> Lacks;
};

// GoogleTest finds this by the argument's type and prints the name in its messages in place of the
// raw bytes of the struct.
void PrintTo(const TDocCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class GlyphsDocumentKeys : public ::testing::TestWithParam<TDocCase> {};

TEST_P(GlyphsDocumentKeys, WritesTheKeys) {
  // Each case starts from a new font, so the changes of one case cannot reach another.
  TDocFont made;
  GetParam().Build(made);
  const std::string text = Bars(made.Write());
  for (const std::string& f : GetParam().Holds) EXPECT_NE(text.find(f), std::string::npos) << f << "\nin " << text;
  for (const std::string& f : GetParam().Lacks) EXPECT_EQ(text.find(f), std::string::npos) << f << "\nin " << text;
  // Fragments can match in a document that is malformed elsewhere, so the whole file is read by
  // glyphsLib too.
  if (GlyphsLibInstalled()) CheckSummary(made.Path());
}

const TDocCase kDocCases[] = {
    {"NoAxesDateZeroRevisionHalf", [](TDocFont&) {},
     {"date = \"1904-01-01 00:00:00\";", "versionMajor = 1;", "versionMinor = 500;", "name = typoAscender;",
      "name = openTypeOS2StrikeoutSize;", "name = \"Use Typo Metrics\";|value = 1;",
      "{|key = vendorID;|value = QMRK;|}",
      "{|key = familyNames;|values = (|{|language = dflt;|value = \"Test Sans\";|}|);|}",
      "metrics = (|{|type = ascender;|},|{|type = \"cap height\";|},|{|type = \"x-height\";|},|{|type = baseline;|},|"
      "{|type = descender;|},|{|type = \"italic angle\";|}|);"},
     {"axes =", "Axis Mappings", "Axis Location", "axesValues", "featurePrefixes", "classes =", "features ="}},
    {"RevisionFractionAtMost999", [](TDocFont& m) { m.font.GlobalMetrics().fFontRevision.Minor = 0xFFFF; },
     {"versionMinor = 999;"}, {}},
    {"FsTypeZero", [](TDocFont& m) { m.font.GlobalMetrics().fFontEmbedding = 0; },
     {"{|name = fsType;|value = (|);|}"}, {}},
    {"AxisMapInStringOrder",
     [](TDocFont& m) {
       // The keys of the mapping are sorted as strings, so "1000" comes before "200" in the
       // expected text although it is the larger number.
       TVariationAxis* axis = AddAxis(m.font, "wght", 100, 100, 1000);
       axis->AddMap(100, 20);
       axis->AddMap(200, 40);
       axis->AddMap(1000, 200);
       // Master coordinates are on the design scale. The map takes 100 to 20, so the master at 20
       // must give axesValues 20 and go back to 100 for its Axis Location.
       m.font.FontMasters().DefaultMaster()->SetCoordinates(TVarCoordinates{20.0f});
     },
     {"{|name = \"Axis Mappings\";|value = {|wght = {|\"100\" = 20;|\"1000\" = 200;|\"200\" = 40;|};|};|}",
      "axes = (|{|name = Weight;|tag = wght;|}|);", "axesValues = (|20|);",
      "{|name = \"Axis Location\";|value = (|{|Axis = Weight;|Location = 100;|}|);|}"},
     {}},
    {"TwoMastersOneNotPrimary",
     [](TDocFont& m) {
       AddAxis(m.font, "wght", 400, 400, 700)->axisHidden = true;
       m.font.FontMasters().DefaultMaster()->SetCoordinates(TVarCoordinates{400.0f});
       m.font.FontMasters().DefaultMaster()->SetName("Regular");
       TFontMaster* bold = AddMaster(m.font, {700.0f}, "Bold");
       // Each glyph needs a layer for the new master, as the expected text is looked for inside a
       // glyph's layers.
       for (TGlyphContainer* g : m.font.List()) g->Layers()->ForceMaster(bold, false);
       bold->SetLayerType(TLayerType::ltIntermediateMaster);
     },
     {"{|hidden = 1;|name = Weight;|tag = wght;|}", "{|name = \"Variable Font Origin\";|value = m000;|}",
      "id = m000;", "{|associatedMasterId = m000;|attr = {|coordinates = (|700|);|};|layerId = m001;|name = Bold;|"},
     {"id = m001;"}},
    {"ExcludedAndPlainInstances",
     [](TDocFont& m) {
       TVarInstance* plain = m.font.VarInstances().ForceInstance(TVarCoordinates{});
       plain->Include = true;
       plain->StyleName.SetDefaultName("Regular");
       TVarInstance* excluded = m.font.VarInstances().ForceInstance(TVarCoordinates{});
       // Both requests name the same empty location, so ForceInstance may answer the first
       // instance again. A separate one is then added, or the lines below would overwrite Regular.
       if (excluded == plain) excluded = m.font.VarInstances().AddInstance();
       // An excluded instance stays in the document, marked with exports = 0. Its classes 700 and
       // 3 are written out, while the plain instance is expected without either class.
       excluded->Include = false;
       excluded->WeightClass = 700;
       excluded->WidthClass = 3;
       excluded->StyleName.SetDefaultName("Bold Condensed");
       excluded->NamePostScript.SetDefaultName("TestSans-BoldCondensed");
     },
     {"{|name = Regular;|properties = (||);|}",
      "{|exports = 0;|name = \"Bold Condensed\";|properties = (|{|key = postscriptFullName;|value = "
      "\"TestSans-BoldCondensed\";|}|);|weightClass = 700;|widthClass = 3;|}"},
     {"weightClass = 400", "widthClass = 5"}},
    {"FeatureCodeWithoutGlobalLookups",
     [](TDocFont& m) {
       m.features.Languages = "languagesystem DFLT dflt;\nlanguagesystem latn dflt;";
       m.features.Tags = {Tag4("liga"), Tag4("ss03")};
       TOpenTypeFeatureSet& set = m.font.FeatureSet();
       AddUserClass(set, "Letters", TGlyphClassSource::gcsUser);
       // This class must not appear: the expected list ends after Letters, so a class with the
       // source gcsSingle is not written as a named class.
       AddUserClass(set, "space", TGlyphClassSource::gcsSingle);
       TFeatureParamStylisticSets& sets = set.FeatureParams().StylisticSets();
       // The three names belong to set 3, so they are expected as labels of ss03 and not of liga.
       // In the expected text 1033 becomes dflt and 1031 becomes deu, while the name under 1041 is
       // not written at all.
       sets.AddNaming(1033, 3, "Alternate a");
       sets.AddNaming(1031, 3, "Anderes a");
       sets.AddNaming(1041, 3, "J");
     },
     {"featurePrefixes = (|{|automatic = 1;|code = \"languagesystem DFLT dflt;|languagesystem latn dflt;\";|"
      "name = Languagesystems;|}|);",
      "classes = (|{|automatic = 1;|code = \"a b\";|name = Letters;|}|);",
      "{|automatic = 1;|code = \"sub a by b; # 0\";|tag = liga;|}",
      "{|automatic = 1;|code = \"sub a by b; # 1\";|labels = (|{|language = dflt;|value = \"Alternate a\";|},|"
      "{|language = deu;|value = \"Anderes a\";|}|);|tag = ss03;|}"},
     {"name = Classes;", "value = J;"}},
    {"FeatureCodeWithGlobalLookups",
     [](TDocFont& m) {
       // With global lookups the classes move into a prefix named Classes, ahead of Marks and
       // Lookups, and the separate classes list goes away even though a user class exists. The
       // empty marks text still gets its entry.
       m.features.Global = true;
       m.features.Tags = {Tag4("ss03")};
       AddUserClass(m.font.FeatureSet(), "Letters", TGlyphClassSource::gcsUser);
     },
     {"featurePrefixes = (|{|code = \"@C = [a b];\";|name = Classes;|},|{|code = \"\";|name = Marks;|},|"
      "{|code = \"lookup L {| sub a by b;|} L;\";|name = Lookups;|}|);"},
     {"classes =", "labels", "Languagesystems"}},
};

// The case name becomes part of the test name, so it must be unique and hold nothing but letters
// and digits, or GoogleTest refuses it.
INSTANTIATE_TEST_SUITE_P(Cases, GlyphsDocumentKeys, ::testing::ValuesIn(kDocCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(GlyphsDocument, MasterWithoutCoordinateForAnAxisRaises) {
  TDocFont made;
  AddAxis(made.font, "wght", 400, 400, 700);
  AddAxis(made.font, "wdth", 75, 100, 100);
  TFontMaster* master = made.font.FontMasters().DefaultMaster();
  master->SetName("Regular");
  // A damaged project can leave a master short of coordinates.
  master->Coordinates().Clear();
  // One value for two axes: wght is covered and wdth is not, so the error has to name the axis
  // Width.
  master->Coordinates().Add(400.0f);
  // A try block is used and not EXPECT_THROW, because the message must name both the master and
  // the axis.
  try {
    made.writer.ExportToFile(made.font, made.Path());
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Master Regular has no coordinate for axis Width");
  }
  // The error must come before anything is put at the target path, so a failed export leaves no
  // file to be taken for a finished one.
  EXPECT_FALSE(std::filesystem::exists(made.Path()));
}

// ---- the save ----------------------------------------------------------------

TEST(GlyphsDocument, AbortAtACheckpointLeavesTheOlderFile) {
  TDocFont made;
  platform::WriteFileAtomic(made.Path(), "older", 0644);
  made.writer.SetOnProgress([&](const std::string& aActivity, int32_t aProgress) {
    EXPECT_EQ(aActivity, "Exporting glyphs file");
    EXPECT_EQ(aProgress, 26);
    // The abort is asked for from within the progress call, so the export is already under way. It
    // has to notice the request after the callback returns and answer false.
    made.writer.Abort();
  });
  EXPECT_FALSE(made.writer.ExportToFile(made.font, made.Path()));
  EXPECT_EQ(ReadText(made.Path()), "older");
  // A second run stops before it starts.
  EXPECT_FALSE(made.writer.ExportToFile(made.font, made.Path()));
  EXPECT_EQ(ReadText(made.Path()), "older");
  // Counts the entries in the folder. The one left is the older file, so the aborted runs left no
  // temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(made.folder.Path()), {}), 1);
}

TEST(GlyphsDocument, AbortAfterTheGlyphsStartStillWritesTheFile) {
  TDocFont made;
  // The mode 0600 differs from the 0644 of the test above, so that the last check can tell a kept
  // mode from a newly chosen one.
  platform::WriteFileAtomic(made.Path(), "older", 0600);
  // Prepare() comes late enough in the export that an abort no longer stops it: the result is true
  // and the older text is replaced.
  made.features.OnPrepare = [&] { made.writer.Abort(); };
  EXPECT_TRUE(made.writer.ExportToFile(made.font, made.Path()));
  // rfind with position 0 can match nowhere but at the start, so this tests for a prefix.
  EXPECT_EQ(ReadText(made.Path()).rfind("{\r\n.formatVersion = 3;", 0), 0u);
  struct stat st {};
  // The mode is read from st next, so a failed stat must end the test here.
  ASSERT_EQ(stat(made.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the replaced file's permissions
}

TEST(GlyphsDocument, UnwritableFolderRaisesWithThePath) {
  TDocFont made;
  // A folder the process cannot write to; for root, who writes anywhere, a
  // path below a plain file.
  const std::string folder = made.folder.Path() + "/locked";
  std::filesystem::create_directory(folder);
  const bool root = geteuid() == 0;
  // Permission bits do not hold root back, so for root the name is made a plain file, below which
  // no path can be created. Both ways must end in the same exception.
  if (root) {
    std::filesystem::remove(folder);
    platform::WriteFileAtomic(folder, "file", 0644);
  } else {
    chmod(folder.c_str(), 0555);
  }
  const std::string path = folder + "/x.glyphs";
  try {
    made.writer.ExportToFile(made.font, path);
    ADD_FAILURE() << "no exception";
  } catch (const EFCreateError& e) {
    // The path must be in the message, since that is what tells the user which file could not be
    // made.
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  if (!root) {
    // Mode 0555 still allows the folder to be listed, so it can be checked for leftovers before it
    // is opened up again.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);
    // Write permission is given back before the temporary folder is cleaned up.
    chmod(folder.c_str(), 0755);
  }
  // Whichever way was taken, the outer folder holds the single entry "locked" and no stray
  // temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(made.folder.Path()), {}), 1);
}

// ---- real fonts, read back by glyphsLib ----------------------------------------

std::string Num3(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Starts at aStart and wraps round, so a, b, c from 1 gives b, c, a. With an empty list the loop
// does not run, so there is no division by zero.
std::string Joined(const std::vector<std::string>& aItems, const std::string& aSeparator, size_t aStart = 0) {
  std::string s;
  for (size_t k = 0; k < aItems.size(); ++k) {
    // The separator depends on the position and not on the text so far, so empty items keep their
    // place. The tab-separated glyph lines rely on this when a glyph has no code points or no
    // components.
    if (k > 0) s += aSeparator;
    s += aItems[(aStart + k) % aItems.size()];
  }
  return s;
}

// The smallest rotation: contours compared as cyclic sequences.
std::string Cyclic(const std::vector<std::string>& aItems) {
  std::string best;
  for (size_t start = 0; start < aItems.size(); ++start) {
    std::string s = Joined(aItems, " ", start);
    // Three nodes stored as b, c, a and as a, b, c both give "a b c", so the choice of start point
    // does not count as a difference. The direction still does, as the nodes are not reversed.
    if (start == 0 || s < best) best = s;
  }
  return best;
}

// Returns the contours and puts the components into aComponents, replacing what was there.
// Elements that are neither are passed over.
std::string PathsOf(const TOutlineElements& aElements, std::string& aComponents) {
  std::vector<std::string> paths, components;
  for (int32_t e = 0; e < aElements.Count(); ++e) {
    if (const TOutlinePath* path = aElements[e]->AsPath()) {
      std::vector<std::string> nodes;
      const TContour& c = path->Contour();
      for (int32_t k = 0; k < c.Count(); ++k)
        nodes.push_back(Num3(c[k]->Coordinate.X) + "," + Num3(c[k]->Coordinate.Y) + "," +
                        (c[k]->OnCurve ? "on" : "off"));
      // An open path has a real first node, so it keeps its order; just the closed ones are
      // rotated.
      paths.push_back(c.Closed() ? "closed " + Cyclic(nodes) : "open " + Joined(nodes, " "));
    } else if (const TOutlineComponent* component = aElements[e]->AsComponent()) {
      const TCompositeMember& m = component->Component();
      const TCM M = m.GetMatrix();
      // The order 0, 3, 1, 4, 2, 5 has to agree with the one in the oracle's lines; a change on
      // one side alone makes each glyph with components differ. A component without a glyph prints
      // an empty name before the "@".
      components.push_back((m.GetGlyph() ? m.GetGlyph()->GlyphName() : std::string()) + "@" +
                           Joined({Num3(M[0]), Num3(M[3]), Num3(M[1]), Num3(M[4]), Num3(M[2]), Num3(M[5])}, ","));
    }
  }
  // Contours are sorted, so their order in the glyph is not compared. Components are left
  // unsorted, so theirs is.
  std::sort(paths.begin(), paths.end());
  aComponents = Joined(components, " ");
  return Joined(paths, " | ");
}

std::string AnchorsOf(TFontContainer& aFont, TGlyphContainer& aGlyph, TFontMaster& aMaster) {
  std::vector<std::string> anchors;
  TVarAnchorSetList* sets = nullptr;
  // A glyph without anchor sets gives an empty string, which becomes an empty last column in its
  // line.
  if (aFont.FeatureSet().Anchors().FindByGlyph(&aGlyph, sets) && sets)
    for (int s = 0; s < sets->Count(); ++s) {
      TVarAnchorSet& set = sets->Items(s);
      // A set without a class has no name to print and is passed over.
      if (!set.AnchorClass()) continue;
      const auto instance = set.AnchorsLayers().InstanceNeededEx(aMaster);
      // The test of instance in the loop condition covers a master for which the set has no
      // anchors.
      for (int k = 0; instance && k < set.UsedAnchorCount(); ++k) {
        TOTGPOSAnchor* anchor = nullptr;
        // The anchors of marks get an underscore before the class name, as Glyphs names them: a
        // class top is _top in the accent and top in the base.
        if (instance->Anchors().ValidAnchor(k, anchor) && anchor)
          anchors.push_back((set.Mark() ? "_" : "") + set.AnchorClass()->Name() + "@" +
                            std::to_string(anchor->XCoord()) + "," + std::to_string(anchor->YCoord()));
      }
    }
  std::sort(anchors.begin(), anchors.end());
  return Joined(anchors, " ");
}

// What the oracle prints in dump mode, from our model.
std::vector<std::string> ModelDump(TFontContainer& aFont) {
  std::vector<std::string> lines;
  TVariationAxes& axes = aFont.VariationAxes();
  for (int i = 0; i < axes.Count(); ++i)
    lines.push_back("A\t" + axes[i].Names.DefaultName() + "\t" + TagToString(axes[i].AxisTag));
  TFontMasters& masters = aFont.FontMasters();
  for (int i = 0; i < masters.Count(); ++i) {
    // Masters that are not primary are written as glyph layers and not as masters, so they get no
    // M line. Their layers still get G lines below.
    if (!masters[i].IsPrimary()) continue;
    std::vector<std::string> coordinates;
    for (int k = 0; k < masters[i].Coordinates().Count(); ++k) coordinates.push_back(Num3(masters[i].Coordinates()[k]));
    lines.push_back("M\t" + GlyphsMasterId(masters[i].ItemIndex()) + "\t" + masters[i].GetName() + "\t" +
                    Joined(coordinates, ","));
  }
  for (TGlyphContainer* glyph : aFont.List()) {
    std::vector<std::string> unicodes;
    for (int32_t k = 0; k < glyph->CodePoints().Count(); ++k) unicodes.push_back(std::to_string(glyph->CodePoints()[k]));
    for (int32_t l = 0; l < glyph->Layers()->Count(); ++l) {
      TGlyphLayerMaster* layer = AsLayerMaster(glyph->Layers()->Items(l));
      // Layers that do not belong to a master give null here and are not compared.
      if (!layer) continue;
      std::string components;
      const std::string paths = PathsOf(layer->Outline().Elements(), components);
      lines.push_back(Joined({"G", glyph->GlyphName(), GlyphsMasterId(layer->Master()->ItemIndex()),
                              Joined(unicodes, ","), std::to_string(layer->Metrics().IntValueAW()), paths, components,
                              AnchorsOf(aFont, *glyph, *layer->Master())},
                             "\t"));
    }
  }
  return lines;
}

// Writes aFont with the .fea decompiler, compares what glyphsLib reads with
// our model and answers the oracle's summary lines.
std::vector<std::string> WriteAndCompare(TFontContainer& aFont, const std::string& aName) {
  testing::TTempFolder folder{"vc-glyphs-real"};
  const std::string path = folder.Path() + "/" + aName + ".glyphs";
  TGlyphsDecompiler writer;
  EXPECT_TRUE(writer.ExportToFile(aFont, path));
  const testing::TOracleResult result = testing::RunOracle(kCheck, {path, "dump"});
  EXPECT_EQ(result.Status, 0);
  std::vector<std::string> read, summary;
  // A tab as the second character marks a dump line, and the rest, such as "glyphs=..." lines, is
  // returned as the summary. The size check keeps line[1] from being read on lines that are too
  // short.
  for (const std::string& line : result.Lines()) (line.size() > 1 && line[1] == '\t' ? read : summary).push_back(line);
  std::vector<std::string> ours = ModelDump(aFont);
  // set_difference needs both lists sorted the same way. The order of glyphs and layers therefore
  // does not count, but a line that occurs twice on one side and once on the other does.
  std::sort(read.begin(), read.end());
  std::sort(ours.begin(), ours.end());
  std::vector<std::string> onlyOurs, onlyRead;
  std::set_difference(ours.begin(), ours.end(), read.begin(), read.end(), std::back_inserter(onlyOurs));
  std::set_difference(read.begin(), read.end(), ours.begin(), ours.end(), std::back_inserter(onlyRead));
  // The first differences, not thousands of lines.
  EXPECT_TRUE(onlyOurs.empty() && onlyRead.empty())
      << onlyOurs.size() << " lines only in our model, first:\n" << (onlyOurs.empty() ? "" : onlyOurs[0]) << "\n"
      << onlyRead.size() << " only in glyphsLib, first:\n" << (onlyRead.empty() ? "" : onlyRead[0]);
  EXPECT_EQ(read.size(), ours.size());
  return summary;
}

void ImportFont(TFontContainer& aFont, const std::string& aPath) {
  TOpenTypeImporter importer(&aFont);
  // Has to be set before the import, so that the glyph names are the font's own and not corrected
  // ones.
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
}

bool Has(const std::vector<std::string>& aLines, const std::string& aLine) {
  return std::find(aLines.begin(), aLines.end(), aLine) != aLines.end();
}

TEST(GlyphsDocument, DejaVuSansReadsBackInGlyphsLib) {
  VC_REQUIRE_FILE(kDejaVuSans);
  VC_REQUIRE_GLYPHSLIB();
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  ImportFont(font, kDejaVuSans);
  const std::vector<std::string> summary = WriteAndCompare(font, "DejaVuSans");
  EXPECT_TRUE(Has(summary, "formatVersion=3"));
  EXPECT_TRUE(Has(summary, "familyName=DejaVu Sans"));
  EXPECT_TRUE(Has(summary, "glyphs=" + std::to_string(font.Count())));
  EXPECT_TRUE(Has(summary, "crlf=True"));
  // Both stay false when the summary has no features line at all, so that fails the test too.
  bool kern = false, mark = false;
  for (const std::string& line : summary)
    if (line.rfind("features=", 0) == 0) {
      kern = line.find("kern") != std::string::npos;
      mark = line.find("mark") != std::string::npos;
    }
  EXPECT_TRUE(kern);
  EXPECT_TRUE(mark);
}

TEST(GlyphsDocument, NotoSansArabicReadsBackInGlyphsLib) {
  VC_REQUIRE_FILE(kNotoArabic);
  VC_REQUIRE_GLYPHSLIB();
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  ImportFont(font, kNotoArabic);
  // The comparison of outlines, widths and anchors happens inside this call; the line after it
  // adds that no glyph was lost.
  const std::vector<std::string> summary = WriteAndCompare(font, "NotoSansArabic");
  EXPECT_TRUE(Has(summary, "glyphs=" + std::to_string(font.Count())));
}

TEST(GlyphsDocument, InterMastersReadBackInGlyphsLib) {
  VC_REQUIRE_FILE(kInter);
  VC_REQUIRE_GLYPHSLIB();
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  ImportFont(font, kInter);
  // Without axes the rest would examine a static font, so the test ends here.
  ASSERT_GT(font.VariationAxes().Count(), 0);
  const std::vector<std::string> summary = WriteAndCompare(font, "Inter");
  int primary = 0;
  for (int i = 0; i < font.FontMasters().Count(); ++i) primary += font.FontMasters()[i].IsPrimary() ? 1 : 0;
  // At least two primary masters are needed for this to test more than the default. Their number
  // must also equal the masters that glyphsLib counts, since the others are written as layers.
  EXPECT_GT(primary, 1);
  EXPECT_TRUE(Has(summary, "masters=" + std::to_string(primary)));
}

struct TBuildCase {
  const char* Name;
  const char* Font;
  // Used twice: together the strings decide which glyphs the cut font keeps, and each is then
  // shaped on its own.
  std::vector<std::string> Strings;
};

void PrintTo(const TBuildCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class GlyphsFontmake : public ::testing::TestWithParam<TBuildCase> {};

// A cut of the font to the glyphs of the strings, written by us, built by
// fontmake; hb-shape gives the glyphs and advances of the original.
TEST_P(GlyphsFontmake, BuildsTheFeatureCode) {
  const TBuildCase& c = GetParam();
  VC_REQUIRE_FILE(c.Font);
  VC_REQUIRE_FILE("/usr/bin/fontmake");
  VC_REQUIRE_FILE("/usr/bin/hb-shape");
  TGarbageCollector::SetActive(false);
  testing::TTempFolder folder{"vc-glyphs-build"};
  const std::string subset = folder.Path() + "/subset.ttf";
  std::string text;
  // The strings are run together without separators, since just the set of characters matters for
  // the cut.
  for (const std::string& s : c.Strings) text += s;
  // The later steps all work on this file, so a failure has to end the test here.
  ASSERT_EQ(testing::RunOracle(kBuild, {"subset", c.Font, subset, text}).Status, 0);
  TFontContainer font;
  // The cut font is imported, not the full one, so the fontmake build stays small and both sides
  // of the comparison start from the same glyphs.
  ImportFont(font, subset);
  const std::string path = folder.Path() + "/" + c.Name + ".glyphs";
  TGlyphsDecompiler writer;
  ASSERT_TRUE(writer.ExportToFile(font, path));
  // The cut font is the reference, path is the document to build, and the built font goes below
  // the temporary folder. The strings follow as separate arguments.
  std::vector<std::string> args = {"shape", subset, path, folder.Path() + "/built"};
  args.insert(args.end(), c.Strings.begin(), c.Strings.end());
  const testing::TOracleResult result = testing::RunOracle(kBuild, args);
  ASSERT_EQ(result.Status, 0) << result.Output;
  // The oracle must print "built" and then one line per string in the given order, such as "same
  // AVATAR Tow". Comparing the whole list also catches a missing or an extra line.
  std::vector<std::string> expected = {"built"};
  for (const std::string& s : c.Strings) expected.push_back("same " + s);
  EXPECT_EQ(result.Lines(), expected);
}

// The second string holds letters followed by combining marks in UTF-8; the bytes CC 81, for
// instance, are U+0301. The space after each mark also ends the hex escape, which would otherwise
// take in a following "a" as another digit.
const TBuildCase kBuildCases[] = {
    {"DejaVuSans", kDejaVuSans, {"AVATAR Tow", "e\xCC\x81 a\xCC\x88 o\xCC\x83", "office fluff", "LTAVYWa."}},
};

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphsFontmake, ::testing::ValuesIn(kBuildCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
}  // namespace vc
