// The UFO writer: the files it writes for small made fonts (line by line)
// and, for real fonts, what fontTools' UFO reader and ufoLib2 read back
// (tests/export/oracle/ufo_check.py), and what ufo2ft compiles from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/ufo_exporter.h"
#include "export/ufo_plist_values.h"
#include "geometry/outline_contours.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "model/project_section_fixture.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "outline/outline_test_support.h"
#include "variation/font_master.h"
#include "variation/var_instances.h"
#include "platform/file_io.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "support/requires.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// Builds small fonts in memory or imports real ones, exports them to a UFO in a temporary folder
// and checks what lands on disk. TMadeFont carries the in-memory route: a case adds glyphs,
// Export() writes made.ufo, and Glif() or ReadText with SplitCrLf turns a written file into lines
// for an exact comparison. The real-font and kerning suites go through ImportFont and pass the
// result to Python scripts, which print "ok" on success. The collector switch, the feature writer
// and the stroke hook are shared by the whole process, so they must be set before an export, and
// the two hooks are cleared afterwards.
std::string ReadText(const std::string& aPath) {
  std::string bytes;
  platform::ReadFileBytes(aPath, bytes);
  return bytes;
}

// Turns glyph name fixing off before the file is loaded, so names reach the exporter as the
// importer finds them. The kerning test depends on names, since it asks for pairs such as A,V.
void ImportFont(TFontContainer& aFont, const std::string& aPath) {
  TOpenTypeImporter importer(&aFont);
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
}

// Splits at CR LF pairs, so a lone LF stays inside its line and makes a comparison fail. The text
// after the last break is pushed too: "a\r\nb" gives {a, b}, "a\r\n" gives {a, ""} and an empty
// text gives one empty line. A line break at the end of a written file therefore shows up as an
// extra element.
std::vector<std::string> SplitCrLf(const std::string& aText) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (true) {
    const size_t end = aText.find("\r\n", at);
    lines.push_back(aText.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

// A new font (".notdef" and "space") with one master, its glyphs added by
// the cases.
struct TMadeFont {
  // The collector is switched off before Init, so it is already inactive when the font creates its
  // first glyphs.
  TMadeFont() {
    TGarbageCollector::SetActive(false);
    font.Init(false, 8);
  }
  // Names the glyph, then maps each code to it by index, which is why the glyph must be in the
  // font before AddCharacter runs. The font keeps the glyph; callers borrow the pointer and do not
  // delete it.
  TGlyphContainer* Add(const std::string& aName, std::vector<int32_t> aCodes = {}) {
    font.BeginUpdate();
    TGlyphContainer* g = font.AddGlyph();
    g->SetName(aName);
    for (int32_t c : aCodes) font.AddCharacter(c, font.IndexOf(g));
    font.EndUpdate(false);
    return g;
  }
  // The layer of the default master, which is also the master Export() hands to the exporter, so
  // edits made here are what gets written.
  TGlyphLayerMaster& Layer(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->DefaultMaster(); }
  // Exports and answers the folder.
  std::string Export() {
    // The temporary folder exists but made.ufo does not until the exporter creates it. The refusal
    // tests rely on that when they check that nothing was written.
    exporter.ExportToFolder(font, font.FontMasters().DefaultMaster(), folder.Path() + "/made.ufo");
    return folder.Path() + "/made.ufo";
  }
  // Takes the file name with its extension and reads from the last export, so Export() has to run
  // first.
  std::vector<std::string> Glif(const std::string& aFile) {
    return SplitCrLf(ReadText(folder.Path() + "/made.ufo/glyphs/" + aFile));
  }
  TFontContainer font;
  TUFOExporter exporter;
  testing::TTempFolder folder{"vc-ufo-made"};
};

// An empty feature file for any feature set.
struct TFeatureWriterDouble {
  // A font with features is refused when no writer is set. This one returns an empty text, which
  // lets such fonts be exported without the real feature writer.
  TFeatureWriterDouble() {
    SetUFOFeatureWriter([](TOpenTypeFeatureSet&, const std::string&, const std::string&) { return std::string(); });
  }
  // The refusal test below needs the writer to be unset when it runs, so the double must not
  // outlive its test.
  ~TFeatureWriterDouble() { SetUFOFeatureWriter(nullptr); }
};

// GLIF files line by line: the parts a glyph adds to the file.
struct TGlifCase {
  const char* Name;
  // Fills a fresh TMadeFont before the export, so no case sees the glyphs of another.
  std::function<void(TMadeFont&)> Build;
  const char* File;
  std::vector<std::string> Lines;
};

// gtest finds this overload through the argument's namespace and prints the case name instead of
// the bytes of the struct.
void PrintTo(const TGlifCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class GlifLines : public ::testing::TestWithParam<TGlifCase> {};

// Compares the whole file, so an extra element fails just as a missing one does.
TEST_P(GlifLines, WritesTheGlyph) {
  const TGlifCase& c = GetParam();
  TMadeFont made;
  c.Build(made);
  made.Export();
  EXPECT_EQ(made.Glif(c.File), c.Lines);
}

const TGlifCase kGlifCases[] = {
    {"code points and a quadratic start after an off-curve point",
     [](TMadeFont& m) {
       // Code points are written with at least four hex digits and more where needed: 0x41 becomes
       // 0041 and 0x1F600 keeps its five.
       TGlyphContainer* g = m.Add("A", {0x41, 0x1F600});
       // The contour is closed and ends with the off-curve point (100, 100). Its first point
       // therefore ends a quadratic segment and is written as qcurve, the second follows an
       // on-curve point and is a line, and the off-curve point gets no type.
       m.Layer(g).Outline().Elements().AddPath(testing::MakeContour(
           TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {100, 100, false}}));
       // 500.4 is rounded, giving width="500".
       m.Layer(g).Metrics().InitAW(500.4);
     },
     "A_.glif",
     {R"(<?xml version="1.0" encoding="UTF-8"?>)", R"(<glyph name="A" format="2">)", R"(  <advance width="500"/>)",
      R"(  <unicode hex="0041"/>)", R"(  <unicode hex="1F600"/>)", "  <outline>", "    <contour>",
      R"(      <point x="0" y="0" type="qcurve"/>)", R"(      <point x="100" y="0" type="line"/>)",
      R"(      <point x="100" y="100"/>)", "    </contour>", "  </outline>", "</glyph>"}},
    {"open contours: a move only at an on-curve start",
     [](TMadeFont& m) {
       TGlyphContainer* g = m.Add("open");
       TOutlineElements& e = m.Layer(g).Outline().Elements();
       // The start is on-curve, so it becomes a move. The last point follows two off-curve points
       // in a cubic contour and becomes a curve.
       e.AddPath(testing::MakeContour(TBezierCurve::bcCubicCFF,
                                      {{0, 0, true}, {10, 20, false}, {20, 20, false}, {30, 0, true}}, false));
       // An open contour that starts off-curve has no move. Its on-curve point is still a curve,
       // though a single off-curve point stands before it.
       e.AddPath(testing::MakeContour(TBezierCurve::bcCubicCFF, {{5, 5, false}, {9, 9, true}}, false));
       // An advance of 0 is written out as width="0", not dropped.
       m.Layer(g).Metrics().InitAW(0);
     },
     "open.glif",
     {R"(<?xml version="1.0" encoding="UTF-8"?>)", R"(<glyph name="open" format="2">)", R"(  <advance width="0"/>)",
      "  <outline>", "    <contour>", R"(      <point x="0" y="0" type="move"/>)", R"(      <point x="10" y="20"/>)",
      R"(      <point x="20" y="20"/>)", R"(      <point x="30" y="0" type="curve"/>)", "    </contour>",
      "    <contour>", R"(      <point x="5" y="5"/>)", R"(      <point x="9" y="9" type="curve"/>)", "    </contour>",
      "  </outline>", "</glyph>"}},
    {"components: offsets rounded half to even, scales only when not 1",
     [](TMadeFont& m) {
       TGlyphContainer* base = m.Add("base");
       TGlyphContainer* g = m.Add("comp");
       TOutlineElements& e = m.Layer(g).Outline().Elements();
       TCompositeMember& moved = e.AddComponent()->Component();
       moved.SetGlyph(base);
       // 10.4 rounds to 10. The -0.5 below lies halfway between -1 and 0 and goes to the even 0,
       // and a zero offset is left out, so the component has an xOffset and no yOffset.
       moved.offsetX = 10.4;
       moved.offsetY = -0.5;
       TCompositeMember& scaled = e.AddComponent()->Component();
       scaled.SetGlyph(base);
       // The offsets of this member stay at zero, so its line holds nothing but the base and the
       // two scales.
       scaled.xScale = 0.5;
       scaled.yScale = 0.5;
       m.Layer(g).Metrics().InitAW(600);
     },
     "comp.glif",
     {R"(<?xml version="1.0" encoding="UTF-8"?>)", R"(<glyph name="comp" format="2">)", R"(  <advance width="600"/>)",
      "  <outline>", R"(  <component base="base" xOffset="10"/>)",
      R"(  <component base="base" xScale="0.5" yScale="0.5"/>)", "  </outline>", "</glyph>"}},
    {"mark colour and an integer vertical origin",
     [](TMadeFont& m) {
       m.font.SetIncludesVertical(true);
       TGlyphContainer* g = m.Add("v");
       // The glyph has no contours or components, and the expected file has no outline element at
       // all.
       m.Layer(g).Metrics().InitAW(1000);
       m.Layer(g).Metrics().InitAH(1000);
       // A whole number is written as an integer element; the next case uses 880.5, which needs a
       // real one.
       m.Layer(g).Metrics().SetVerticalOffset(880);
       m.Layer(g).TagObject().SetTagType(TTagType::ttCustom);
       // The bytes run alpha, red, green, blue, while markColor lists red, green, blue, alpha,
       // each scaled to 0 to 1. FF FF 00 00 thus becomes 1,0,0,1.
       m.Layer(g).TagObject().SetTagColor(0xFFFF0000u);
     },
     "v.glif",
     {R"(<?xml version="1.0" encoding="UTF-8"?>)", R"(<glyph name="v" format="2">)",
      R"(  <advance width="1000" height="1000"/>)", "  <lib>", "    <dict>", "      <key>public.markColor</key>",
      "      <string>1,0,0,1</string>", "      <key>public.verticalOrigin</key>", "      <integer>880</integer>",
      "    </dict>", "  </lib>", "</glyph>"}},
    {"a real vertical origin",
     [](TMadeFont& m) {
       m.font.SetIncludesVertical(true);
       TGlyphContainer* g = m.Add("w");
       m.Layer(g).Metrics().InitAW(1000);
       // No InitAH comes before this, and the advance element then has no height attribute.
       m.Layer(g).Metrics().SetVerticalOffset(880.5);
     },
     "w.glif",
     {R"(<?xml version="1.0" encoding="UTF-8"?>)", R"(<glyph name="w" format="2">)", R"(  <advance width="1000"/>)",
      "  <lib>", "    <dict>", "      <key>public.verticalOrigin</key>", "      <real>880.5</real>", "    </dict>",
      "  </lib>", "</glyph>"}},
};

// gtest accepts letters, digits and underscores in a test name, and the case names hold spaces and
// punctuation, so the position in the table is used.
INSTANTIATE_TEST_SUITE_P(Cases, GlifLines, ::testing::ValuesIn(kGlifCases),
                         [](const auto& aInfo) { return "case" + std::to_string(aInfo.index); });

// Names that map to one file name, exactly or but for case, get counters
// in font order; contents.plist lists the names sorted.
TEST(UFOGlyphFileNames, ClashingNamesTakeCounters) {
  TMadeFont made;
  // A colon is replaced by an underscore, so this glyph takes a_b first. The real a_b comes later
  // in the font and gets the fifteen-digit counter.
  made.Add("a:b");
  made.Add("a_b");
  // A capital is followed by an underscore in the file name, so A wants A_, which differs from a_
  // in case alone. On a file system that ignores case the two would be one file, hence the counter
  // for A, the later glyph.
  made.Add("a_");
  made.Add("A");
  made.Export();
  std::map<std::string, std::string> files;
  // FileName carries no extension; the existence check below adds .glif, as contents.plist does.
  for (const auto& f : made.exporter.GlyphFilenames()) files[f.Glyph->GlyphName()] = f.FileName;
  EXPECT_EQ(files["a:b"], "a_b");
  EXPECT_EQ(files["a_b"], "a_b000000000000001");
  EXPECT_EQ(files["a_"], "a_");
  EXPECT_EQ(files["A"], "A_000000000000001");
  for (const auto& f : files) EXPECT_TRUE(fs::exists(made.folder.Path() + "/made.ufo/glyphs/" + f.second + ".glif"));
  const std::vector<std::string> contents = SplitCrLf(ReadText(made.folder.Path() + "/made.ufo/glyphs/contents.plist"));
  // The order goes by character code: the dot (0x2E) before A (0x41), a:b before a_ because the
  // colon (0x3A) is below the underscore (0x5F), and a_ before the longer a_b.
  const std::vector<std::string> expected{
      R"(<?xml version="1.0" encoding="UTF-8"?>)",
      R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)",
      R"(<plist version="1.0">)", "<dict>", "  <key>.notdef</key>", "  <string>_notdef.glif</string>",
      "  <key>A</key>", "  <string>A_000000000000001.glif</string>", "  <key>a:b</key>",
      "  <string>a_b.glif</string>", "  <key>a_</key>", "  <string>a_.glif</string>", "  <key>a_b</key>",
      "  <string>a_b000000000000001.glif</string>", "  <key>space</key>", "  <string>space.glif</string>",
      "</dict>", "</plist>"};
  EXPECT_EQ(contents, expected);
}

// The frame of every property list: CR LF between lines, none at the end.
TEST(UFOPlists, MetaInfoFrame) {
  TMadeFont made;
  made.Export();
  EXPECT_EQ(ReadText(made.folder.Path() + "/made.ufo/metainfo.plist"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
            "<plist version=\"1.0\">\r\n<dict>\r\n  <key>creator</key>\r\n"
            "  <string>com.quillmark.ufoexporter</string>\r\n  <key>formatVersion</key>\r\n"
            "  <integer>3</integer>\r\n</dict>\r\n</plist>");
}

// fontinfo.plist keys of the made font, each the lines after its key.
std::vector<std::string> ValueOf(const std::vector<std::string>& aLines, const std::string& aKey) {
  // Gathers lines from the key up to the next key at the same depth or the closing dict. Nested
  // keys are indented further, so they fail the two-space prefix test and stay in the value. A
  // missing key gives an empty result, which is how the tests check absence, and a key written
  // twice would give both values and fail the comparison.
  std::vector<std::string> value;
  for (size_t i = 0; i < aLines.size(); ++i) {
    if (aLines[i] != "  <key>" + aKey + "</key>") continue;
    for (size_t k = i + 1; k < aLines.size() && aLines[k].rfind("  <key>", 0) != 0 && aLines[k] != "</dict>"; ++k)
      value.push_back(aLines[k]);
  }
  return value;
}

TEST(UFOFontInfo, ValuesAsFontToolsReadThem) {
  TMadeFont made;
  TGlobalMetrics& g = made.font.GlobalMetrics();
  g.fFontRevision.Major = 1;
  // The minor part is a fraction of 0x10000, so 0x8000 is one half, and versionMinor counts in
  // thousandths: 500.
  g.fFontRevision.Minor = 0x8000;  // 1.5
  g.fNameCopyright.Clear();
  // Flags are written as a list of the bits that are set; 3 is binary 11, which gives bits 0 and
  // 1.
  g.fFlags = 3;
  // The getter returns a const reference, and the cast lets the test edit the font's own default
  // instance in place before the export.
  TVarInstance& instance = const_cast<TVarInstance&>(made.font.GetDefaultVarInstance());
  // The two bytes are written apart: 0x08 is the class, 8, and 0x01 the subclass, 1.
  instance.FamilyClass = 0x0801;
  instance.Selection = 0x61;  // bits 0, 5 and 6, which a UFO may not hold
  instance.WeightClass = 700;
  instance.StyleName.SetDefaultName("Bold Italic");
  instance.NameFontFamily.Clear();
  g.fFontName.SetDefaultName("Made");
  // The plain keys hold one language, so this second name is expected as a record in
  // openTypeNameRecords. The default name "Made" gets no record there.
  g.fFontName.ForceName(1031, "Gemacht");
  made.Export();
  const std::vector<std::string> info = SplitCrLf(ReadText(made.folder.Path() + "/made.ufo/fontinfo.plist"));
  EXPECT_EQ(ValueOf(info, "versionMajor"), std::vector<std::string>{"  <integer>1</integer>"});
  EXPECT_EQ(ValueOf(info, "versionMinor"), std::vector<std::string>{"  <integer>500</integer>"});
  EXPECT_TRUE(ValueOf(info, "copyright").empty());
  EXPECT_EQ(ValueOf(info, "openTypeHeadFlags"),
            (std::vector<std::string>{"  <array>", "    <integer>0</integer>", "    <integer>1</integer>", "  </array>"}));
  EXPECT_EQ(ValueOf(info, "openTypeOS2FamilyClass"),
            (std::vector<std::string>{"  <array>", "    <integer>8</integer>", "    <integer>1</integer>", "  </array>"}));
  // All three set bits are filtered out, yet the key stays, with an empty array as its value.
  EXPECT_EQ(ValueOf(info, "openTypeOS2Selection"), (std::vector<std::string>{"  <array>", "  </array>"}));
  EXPECT_EQ(ValueOf(info, "styleMapFamilyName"), std::vector<std::string>{"  <string>Made</string>"});
  EXPECT_EQ(ValueOf(info, "styleMapStyleName"), std::vector<std::string>{"  <string>bold italic</string>"});
  EXPECT_EQ(ValueOf(info, "openTypeNameRecords"),
            (std::vector<std::string>{"  <array>", "    <dict>", "      <key>nameID</key>",
                                      "      <integer>16</integer>", "      <key>platformID</key>",
                                      "      <integer>3</integer>", "      <key>encodingID</key>",
                                      "      <integer>1</integer>", "      <key>languageID</key>",
                                      "      <integer>1031</integer>", "      <key>string</key>",
                                      "      <string>Gemacht</string>", "    </dict>", "  </array>"}));
  EXPECT_EQ(ValueOf(info, "italicAngle"), std::vector<std::string>{"  <real>0</real>"});
  // SetIncludesVertical(true) is not called in this test, and no vertical header key is written.
  EXPECT_TRUE(ValueOf(info, "openTypeVheaVertTypoAscender").empty());
  // Keys sorted by UTF-16 code units: capitals first.
  std::vector<std::string> keys;
  // The prefix picks the top-level keys and skips those nested in name records. Byte order equals
  // UTF-16 order here because the keys are plain ASCII.
  for (const std::string& l : info)
    if (l.rfind("  <key>", 0) == 0) keys.push_back(l);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  const auto check = testing::RunOracle("export/oracle/ufo_check.py", {made.folder.Path() + "/made.ufo"});
  EXPECT_EQ(check.Output, "ok\n");
}

// Style-map names from the style name when there is no legacy family name.
TEST(UFOFontInfo, StyleMapping) {
  // Bold and italic words move to the style-map style, and the rest of the style name stays with
  // the family. "Condensed Italic" gives "Made Condensed" and "italic"; "Light" has neither word,
  // so it gives "Made Light" and "regular".
  struct TCase {
    const char* Style;
    int32_t Weight;
    const char* Family;
    const char* MapStyle;
  };
  for (const TCase& c : {TCase{"Bold Italic", 700, "Made", "bold italic"}, TCase{"Light", 300, "Made Light", "regular"},
                         TCase{"Bold", 700, "Made", "bold"}, TCase{"Condensed Italic", 400, "Made Condensed", "italic"}}) {
    SCOPED_TRACE(c.Style);
    // Each row gets its own font and folder, so a file from an earlier row cannot be read by
    // mistake.
    TMadeFont made;
    made.font.GlobalMetrics().fFontName.SetDefaultName("Made");
    TVarInstance& instance = const_cast<TVarInstance&>(made.font.GetDefaultVarInstance());
    instance.StyleName.SetDefaultName(c.Style);
    instance.WeightClass = c.Weight;
    instance.NameFontFamily.Clear();
    made.Export();
    const std::vector<std::string> info = SplitCrLf(ReadText(made.folder.Path() + "/made.ufo/fontinfo.plist"));
    EXPECT_EQ(ValueOf(info, "styleMapFamilyName"), std::vector<std::string>{std::string("  <string>") + c.Family + "</string>"});
    EXPECT_EQ(ValueOf(info, "styleMapStyleName"), std::vector<std::string>{std::string("  <string>") + c.MapStyle + "</string>"});
  }
}

// Variation sequences by selector, then base, in lib.plist.
TEST(UFOLib, VariationSequences) {
  TMadeFont made;
  TGlyphContainer* zero = made.Add("zero.slash");
  TGlyphContainer* a = made.Add("A.alt");
  // Both sequences use selector FE00, so they share one inner dictionary. Keys are four-digit hex,
  // which turns 0x30 into 0030.
  made.font.UniVarSequences().AddSequence(0x30, 0xFE00, zero);
  made.font.UniVarSequences().AddSequence(0x41, 0xFE00, a);
  made.Export();
  const std::vector<std::string> lib = SplitCrLf(ReadText(made.folder.Path() + "/made.ufo/lib.plist"));
  const std::vector<std::string> expected{"  <dict>", "    <key>FE00</key>", "    <dict>", "      <key>0030</key>",
                                          "      <string>zero.slash</string>", "      <key>0041</key>",
                                          "      <string>A.alt</string>", "    </dict>", "  </dict>"};
  EXPECT_EQ(ValueOf(lib, "public.unicodeVariationSequences"), expected);
  const auto check = testing::RunOracle("export/oracle/ufo_check.py", {made.folder.Path() + "/made.ufo"});
  EXPECT_EQ(check.Output, "ok\n");
}

struct TRealFont {
  std::string Path;
};

void PrintTo(const TRealFont& aFont, std::ostream* aOut) { *aOut << aFont.Path; }

class UFOExportRealFont : public ::testing::TestWithParam<TRealFont> {
protected:
  // Runs before the test body, so the collector is inactive by the time the font is created there.
  // TMadeFont, which does this itself, is not used in this suite.
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
  }
  testing::TTempFolder out{"vc-ufo-out"};
};

TEST_P(UFOExportRealFont, FontToolsReadWhatWasWritten) {
  const std::string& path = GetParam().Path;
  // Some fonts in the list are installed by the system and may be absent on a machine, so the path
  // is checked before the import.
  VC_REQUIRE_FILE(path);
  TFontContainer font;
  ImportFont(font, path);
  // Has to be alive during ExportToFolder, because a font with features is refused without a
  // writer.
  TFeatureWriterDouble features;
  TUFOExporter exporter;
  const std::string ufo = out.Path() + "/font.ufo";
  exporter.ExportToFolder(font, font.FontMasters().DefaultMaster(), ufo);
  // The source font goes along as the reference for the comparison, and --compile adds a run of
  // ufo2ft over the written UFO.
  const auto check = testing::RunOracle("export/oracle/ufo_check.py", {ufo, path, "--compile"});
  EXPECT_EQ(check.Status, 0);
  EXPECT_EQ(check.Output, "ok\n");
}

const TRealFont kRealFonts[] = {
    {std::string(VC_TEST_DATA_DIR) + "/export/dejavu-sans-200-unhinted.ttf"},
    {std::string(VC_TEST_DATA_DIR) + "/export/dejavu-composites.ttf"},
    {std::string(VC_TEST_DATA_DIR) + "/export/gpos-latn.ttf"},
    // Anchors and ligatures; cubic outlines; the default master of a
    // variable font.
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
    {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"},
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"},
};

INSTANTIATE_TEST_SUITE_P(Fonts, UFOExportRealFont, ::testing::ValuesIn(kRealFonts),
                         [](const auto& aInfo) { return "font" + std::to_string(aInfo.index); });

// Class kerning that fits the UFO form becomes groups and kerning that
// ufo2ft compiles back to the same advances; kerning that does not fit
// (a glyph in two classes of a side, two pair lookups) writes neither file.
struct TKernCase {
  const char* Name;
  const char* Fea;
  // True when both groups.plist and kerning.plist must exist, false when neither may.
  bool Groups;
};

void PrintTo(const TKernCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class UFOKerning : public ::testing::TestWithParam<TKernCase> {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
  }
  testing::TTempFolder out{"vc-ufo-kern"};
};

TEST_P(UFOKerning, GroupsOnlyForPlainClassKerning) {
  const TKernCase& c = GetParam();
  const std::string fixture = out.Path() + "/fixture.ttf";
  // The script compiles the feature text together with the base font into fixture.ttf. The
  // exporter thus sees the kerning as the importer reads it from a compiled font, not as feature
  // text.
  const auto made = testing::RunOracle("export/oracle/kern_check.py",
                                       {"make", std::string(VC_TEST_DATA_DIR) + "/export/dejavu-sans-200-unhinted.ttf",
                                        out.Write("kern.fea", c.Fea), fixture});
  // Without the fixture there is nothing to import, so the test stops here.
  ASSERT_EQ(made.Status, 0);
  TFontContainer font;
  ImportFont(font, fixture);
  TFeatureWriterDouble features;
  TUFOExporter exporter;
  const std::string ufo = out.Path() + "/kern.ufo";
  exporter.ExportToFolder(font, font.FontMasters().DefaultMaster(), ufo);
  EXPECT_EQ(fs::exists(ufo + "/groups.plist"), c.Groups);
  EXPECT_EQ(fs::exists(ufo + "/kerning.plist"), c.Groups);
  if (!c.Groups) return;
  // The pairs follow the first case: A or B before V or W goes through the classes (-50), T,o and
  // V,A are glyph pairs (-40 and -70), and T,A has no rule there, so kerning that appears from
  // nowhere would show.
  const auto check = testing::RunOracle("export/oracle/kern_check.py",
                                        {"compare", fixture, ufo, "A,V", "B,V", "A,W", "B,W", "T,o", "V,A", "T,A"});
  EXPECT_EQ(check.Output, "ok\n");
}

// In the second case B is in both @L and @M, while a UFO glyph may be in one kerning group for
// each side. In the last, <10 0 -50 0> moves the glyph by 10 as well as changing the advance by
// -50, and a UFO kerning value is a single number.
const TKernCase kKernCases[] = {
    {"classes and a glyph pair of their own",
     "@L = [A B]; @R = [V W];\n"
     "feature kern { lookup k { pos T o -40; pos @L @R -50; pos V A -70; } k; } kern;\n",
     true},
    {"a glyph in two first classes",
     "@L = [A B]; @M = [B C]; @R = [V W];\n"
     "feature kern { lookup k { pos @L @R -50; subtable; pos @M @R -20; } k; } kern;\n",
     false},
    {"two pair lookups",
     "feature kern { lookup k1 { pos A V -50; } k1; lookup k2 { pos T o -40; } k2; } kern;\n", false},
    {"a placement value",
     "feature kern { lookup k { pos A V <10 0 -50 0>; } k; } kern;\n", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, UFOKerning, ::testing::ValuesIn(kKernCases),
                         [](const auto& aInfo) { return "case" + std::to_string(aInfo.index); });

// Conditions found before anything is written: a font with features and
// no feature writer, and a stroked path without the stroke expander.
TEST(UFOExportRefusal, NothingIsWritten) {
  struct TCase {
    const char* Name;
    std::function<void(TMadeFont&)> Build;
  };
  const TCase cases[] = {
      {"features without a feature writer",
       [](TMadeFont& m) {
         // TMadeFont has already put glyphs in the font, so it is emptied before the import.
         m.font.ClearAll();
         ImportFont(m.font, std::string(VC_TEST_DATA_DIR) + "/export/gpos-latn.ttf");
       }},
      {"a stroked path without the stroke expander",
       [](TMadeFont& m) {
         TGlyphContainer* g = m.Add("stroked");
         m.Layer(g).Outline().Elements().AddPath(
             testing::MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {100, 0, true}}, false));
         TStrokeAttrs stroke;
         stroke.Width = 20;
         m.Layer(g).Outline().Elements()[0]->SetStrokeAttrs(stroke);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // With an expander set, the stroked path would be exported instead of refused. The row is
    // recognised by the word "stroke" in its name, so renaming a row can change whether it runs.
    if (std::string(c.Name).find("stroke") != std::string::npos && HasStrokeExpandHook()) continue;
    TMadeFont made;
    c.Build(made);
    EXPECT_ANY_THROW(made.Export());
    // Not even the folder may exist, so the exporter has to check these conditions before it
    // creates anything.
    EXPECT_FALSE(fs::exists(made.folder.Path() + "/made.ufo"));
  }
}

// With the stroke expander, a glyph holds its plain contour and the
// expansions of its stroked paths, and no stroked path; a stroke that gives
// no ink (too thin) leaves nothing, not a filled contour.
TEST(UFOExportStrokes, ExpandedBeforeWriting) {
  // The test installs its own hook and clears it at the end, which would remove an expander set by
  // the program.
  if (HasStrokeExpandHook()) GTEST_SKIP() << "the program's expander is set";
  int calls = 0;
  // Stands in for the expander with shapes that are easy to predict. Whatever it adds to aDest
  // takes the place of the stroked path.
  SetStrokeExpandHook([&](const TContour& aContour, const TStrokeAttrs& aAttrs, TBezierCurve, TOutlineContours& aDest) {
    ++calls;
    // The call is counted before this return, so the hairline of 0.05 raises the counter but adds
    // no contour.
    if (aAttrs.Width < 0.1) return;
    // A box around the stroked contour's first point, as wide as the stroke.
    const TTrueTypePoint* p = aContour[0];
    const double x = p->Coordinate.X, y = p->Coordinate.Y, w = aAttrs.Width;
    aDest.Add(testing::MakeContour(TBezierCurve::bcQuadraticTTF,
                                   {{x, y, true}, {x, y + w, true}, {x + w, y + w, true}, {x + w, y, true}})
                  .release());
  });
  // Clears the hook however the test ends. The lambda refers to the local counter, so it must not
  // stay installed after the test returns.
  struct TReset {
    ~TReset() { SetStrokeExpandHook(nullptr); }
  } reset;
  TMadeFont made;
  TGlyphContainer* g = made.Add("s");
  TOutlineElements& e = made.Layer(g).Outline().Elements();
  // Element 0 has no stroke, so it is written as it is and does not reach the hook.
  testing::AddBox(made.Layer(g), 0, 0, 10, 10);
  e.AddPath(testing::MakeContour(TBezierCurve::bcQuadraticTTF,
                                 {{100, 100, true}, {200, 100, true}, {200, 200, true}}));
  e.AddPath(testing::MakeContour(TBezierCurve::bcQuadraticTTF, {{300, 0, true}, {400, 0, true}}, false));
  TStrokeAttrs closed;
  closed.Width = 20;
  // Width 20 at the first point (100, 100) gives the box up to (120, 120).
  e[1]->SetStrokeAttrs(closed);
  TStrokeAttrs open;
  open.Width = 30;
  open.CapStart = TCapKind::ckRound;
  open.CapEnd = TCapKind::ckRound;
  // Width 30 at (300, 0) gives the box up to (330, 30). The round caps do not change it, since the
  // hook reads nothing but the width.
  e[2]->SetStrokeAttrs(open);
  e.AddPath(testing::MakeContour(TBezierCurve::bcQuadraticTTF,
                                 {{500, 500, true}, {600, 500, true}, {600, 600, true}}));
  TStrokeAttrs hairline;
  hairline.Width = 0.05;
  e[3]->SetStrokeAttrs(hairline);
  made.Layer(g).Metrics().InitAW(500);
  made.Export();
  // One call for each stroked path: the two triangles and the open line.
  EXPECT_EQ(calls, 3);
  const std::vector<std::string> lines = made.Glif("s.glif");
  // Points such as (200, 100) and (500, 500) are absent, which shows that the stroked paths
  // themselves are gone and that the hairline triangle was not kept as a filled shape.
  const std::vector<std::string> expected{
      R"(<?xml version="1.0" encoding="UTF-8"?>)", R"(<glyph name="s" format="2">)", R"(  <advance width="500"/>)",
      "  <outline>", "    <contour>", R"(      <point x="0" y="0" type="line"/>)",
      R"(      <point x="0" y="10" type="line"/>)", R"(      <point x="10" y="10" type="line"/>)",
      R"(      <point x="10" y="0" type="line"/>)", "    </contour>", "    <contour>",
      R"(      <point x="100" y="100" type="line"/>)", R"(      <point x="100" y="120" type="line"/>)",
      R"(      <point x="120" y="120" type="line"/>)", R"(      <point x="120" y="100" type="line"/>)",
      "    </contour>", "    <contour>", R"(      <point x="300" y="0" type="line"/>)",
      R"(      <point x="300" y="30" type="line"/>)", R"(      <point x="330" y="30" type="line"/>)",
      R"(      <point x="330" y="0" type="line"/>)", "    </contour>", "  </outline>", "</glyph>"};
  EXPECT_EQ(lines, expected);
}

// A glyph name XML cannot carry is refused before anything is written.
TEST(UFOExportRefusal, NameXmlCannotCarry) {
  TMadeFont made;
  // XML 1.0 has no way to write U+0001, not even as a character reference. The escape ends before
  // the n, which is not a hex digit.
  made.Add(std::string("bad\x01name"));
  try {
    made.Export();
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    // The message has to name the glyph so that a user can find it; the part before the control
    // character is enough to search for.
    EXPECT_NE(std::string(e.what()).find("bad"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(made.folder.Path() + "/made.ufo/metainfo.plist"));
}

}  // namespace
}  // namespace vc
