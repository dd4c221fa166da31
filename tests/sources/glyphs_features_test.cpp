// The `.glyphs` import of feature code, kerning, instances and names: the
// gathered feature text of small sources (golden), its compile (errors,
// includes), the kerning lookups, instances and the properties list; and
// the DejaVu Sans fixture, exported, shaping kerned text as DejaVu Sans.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "fontdata/fontglobalmetrics.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/glyphs_test_support.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "variation/font_master.h"
#include "variation/var_instances.h"

namespace vc {

// The feature text a source's classes, prefixes and features gather.
class TGlyphsParserTest {
public:
  // Runs only the tokenizer and the parser, without a font, so a case sees the gathered text
  // before any feature compile. A failure comes back as text too, which lets one table of strings
  // hold good and failing sources alike.
  static std::string FeatureText(const std::string& aSource) {
    TTokenList<TGlyphsToken> tokens;
    TGlyphsTokenizer().Tokenize(aSource, tokens);
    TBaseCompilerOptions options = kDefaultBaseCompilerOptions;
    TCompilerOutput<TGlyphsToken> output(options);
    TGlyphsParser parser(tokens, output);
    try {
      parser.ParseTreeOnly();
      const TGlyphsItems& root = parser.Root().Children();
      // Has to be set before ReadFeatures, whose choice of key follows the version: a source
      // without .formatVersion counts as 2 and names its features by "name", while version 3 asks
      // for "tag".
      parser.fFormatVersion = root.ValueAsIntegerDef(".formatVersion", 2);
      TGlyphsItem* item = nullptr;
      // The fixed order of these three calls decides the order of the text, not the order of the
      // keys in the source. Classes come first, so the prefixes and features after them can use
      // the @names.
      if (root.Find("classes", item)) parser.ReadClasses(*item);
      if (root.Find("featurePrefixes", item)) parser.ReadFeaturePrefixes(*item);
      if (root.Find("features", item)) parser.ReadFeatures(*item);
    } catch (const std::exception& e) {
      // Drops whatever was gathered before the exception; the caller gets the error alone.
      return std::string("error: ") + e.what();
    }
    return parser.fFeatureScript;
  }
};

namespace {

using test::TGlyphsTempFolder;

const std::string kFixtures = std::string(VC_TEST_DATA_DIR) + "/sources/glyphs/";

// A format-3 source of two masters and the glyphs A V T o; aExtra goes
// into the root dictionary.
std::string Source3(const std::string& aExtra, const std::string& aGlyphKeys = "") {
  std::string glyphs;
  for (const char* name : {"A", "V", "T", "o"}) {
    // Only V and T receive the extra keys, and both receive the same ones; A and o stay plain, so
    // a kerning case can pair grouped glyphs with ungrouped ones.
    const std::string keys = std::string(name) == "V" || std::string(name) == "T" ? aGlyphKeys : "";
    glyphs += std::string(glyphs.empty() ? "" : ",\n") + "{glyphname = " + name + "; " + keys +
              "layers = ({layerId = m1; width = 600;},{layerId = m2; width = 700;});}";
  }
  return "{\n.formatVersion = 3;\naxes = ({name = Weight; tag = wght;});\nfamilyName = Test;\n"
         "fontMaster = ({id = m1; name = Light; axesValues = (300);},{id = m2; name = Bold; axesValues = (700);});\n"
         "unitsPerEm = 1000;\nversionMajor = 1;\nversionMinor = 0;\n" +
         aExtra + "\nglyphs = (\n" + glyphs + "\n);\n}\n";
}

// Imports a source as soon as it is constructed and keeps the outcome for the checks. Error holds
// the text of an exception that ended the import; Messages holds what the compiler reported along
// the way. A broken feature shows up in Messages while Error stays empty.
struct TImport {
  TGlyphsTempFolder Folder;
  TFontContainer Font;
  std::string Error;
  std::vector<std::string> Messages;
  explicit TImport(const std::string& aText) {
    const std::string path = Folder.Write("test.glyphs", aText);
    Run(path);
  }
  TImport(const std::string& aText, const std::string& aName, const std::string& aOther) {
    // The second file must exist before Run, because an include is read during the import. Both
    // files land in the same folder, so a bare file name in the include can find it.
    Folder.Write(aName, aOther);
    Run(Folder.Write("test.glyphs", aText));
  }
  void Run(const std::string& aPath) {
    TGlyphsCompiler compiler(&Font);
    // Set before CompileFont, or messages of the import would be lost. The lambda captures this
    // object by reference, which holds because the compiler lives no longer than Run.
    compiler.Output().SetOnMessage([&](TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine,
                                       int aCol, const std::string&) {
      // Levels other than error and warning are dropped, so an empty Messages means that neither
      // was reported.
      if (aLevel == TCompilerMessageLevel::cmlError || aLevel == TCompilerMessageLevel::cmlWarning)
        Messages.push_back(FormatCompilerMessage(aLevel, aMessage, aLine, aCol));
    });
    try {
      compiler.CompileFont(aPath);
    } catch (const std::exception& e) {
      Error = e.what();
    }
  }
  bool HasFeature(const char* aTag) {
    return Font.FeatureSet().Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag(aTag))) != nullptr;
  }
  // "lookup flags", then per subtable "name: first/second master:xadv,xpl ..."
  std::vector<std::string> Kerning() {
    std::vector<std::string> lines;
    TFeatureSetLookupList& lookups = Font.FeatureSet().Lookups();
    for (int32_t l = 0; l < lookups.Count(); ++l) {
      // Lookups of other kinds are passed over, so the result lists pair kerning only and is empty
      // when the import made none.
      auto* lookup = dynamic_cast<TGPOSPairLookup*>(lookups[l]);
      if (!lookup) continue;
      lines.push_back("lookup " + lookup->Name() + " flags " + std::to_string(lookup->Flags()));
      for (int32_t s = 0; s < lookup->SubTables().Count(); ++s) {
        auto* sub = dynamic_cast<TGPOSPairLookupSub*>(lookup->SubTables()[s]);
        for (int32_t p = 0; p < sub->Items().Count(); ++p) {
          const TGPOSPair& pair = *sub->Items()[p];
          std::string line = sub->Name() + ": " + pair.ClassFirst()->Name() + "/" + pair.ClassSecond()->Name();
          // One entry per master that has a value for the pair: kerning in m1 and m2 gives two
          // entries on the same line, kerning in m1 alone gives one.
          for (int v = 0; v < pair.LayersFirst().Count(); ++v) {
            const TGPOSValueLayerMasterPrimary& layer = pair.LayersFirst()[v];
            line += " " + layer.Master()->ID() + ":" + std::to_string(layer.Value().XAdvance()) + "," +
                    std::to_string(layer.Value().XPlacement());
          }
          // For the second glyph only the number of layers is printed, not their values. The cases
          // expect it to equal the number of entries of the first glyph.
          line += " second " + std::to_string(pair.LayersSecond().Count());
          lines.push_back(line);
        }
      }
    }
    return lines;
  }
};

// Compares the text exactly, CRLF line ends and the blank line after each block included. A class
// name gets its @ only when it lacks one, so caps and @caps give the same line. Disabled entries
// vanish, and a label whose language has no id is left out while its neighbours stay.
TEST(GlyphsFeatures, GatheredFeatureText) {
  const struct {
    const char* Name;
    std::string Source;
    std::string Text;
  } cases[] = {
      {"classes, one disabled, one without @",
       "{classes = ({name = caps; code = \"A B\";},{name = \"@caps\"; code = \"A B\";},"
       "{disabled = 1; name = off; code = C;});}",
       "@caps = [A B];\r\n\r\n@caps = [A B];\r\n\r\n"},
      {"prefixes: disabled and empty ones give nothing",
       "{featurePrefixes = ({code = \"languagesystem DFLT dflt;\";},{disabled = 1; code = x;},{code = \"\";});}",
       "languagesystem DFLT dflt;\r\n\r\n"},
      {"format 2 takes the name",
       "{features = ({name = liga; code = \"sub f i by f_i;\";},{disabled = 1; name = smcp; code = x;});}",
       "feature liga {\r\nsub f i by f_i;\r\n} liga;\r\n\r\n"},
      {"format 3 takes the tag", "{.formatVersion = 3; features = ({tag = calt; code = \"sub a by b;\";});}",
       "feature calt {\r\nsub a by b;\r\n} calt;\r\n\r\n"},
      {"labels: dflt, DEU, and a language without id",
       "{.formatVersion = 3; features = ({tag = ss01; code = \"sub a by a.alt;\"; labels = ("
       "{language = dflt; value = Round;},{language = DEU; value = Rund;},{language = XYZ; value = Nope;});});}",
       "feature ss01 {\r\n  featureNames {\r\nname \"Round\";\r\nname 3 1 0x0407 \"Rund\";\r\n\r\n  };\r\n"
       "\r\nsub a by a.alt;\r\n} ss01;\r\n\r\n"},
      {"order: classes, prefixes, features",
       "{features = ({name = kern; code = k;}); featurePrefixes = ({code = p;}); classes = ({name = c; code = x;});}",
       "@c = [x];\r\n\r\np\r\n\r\nfeature kern {\r\nk\r\n} kern;\r\n\r\n"},
      {"a class without code", "{classes = ({name = c;});}", "error: Key code not found"},
      {"a format-3 feature without tag", "{.formatVersion = 3; features = ({name = liga; code = x;});}",
       "error: Key tag not found"},
      {"a label without value", "{features = ({name = liga; code = x; labels = ({language = dflt;});});}",
       "error: Key value not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = TGlyphsParserTest::FeatureText(c.Source);
    // An expected text that starts with "error: " is compared as a prefix only, so the real
    // message may go on after it. All other texts must match in full.
    if (c.Text.rfind("error: ", 0) == 0) EXPECT_EQ(text.rfind(c.Text, 0), 0u) << text;
    else EXPECT_EQ(text, c.Text);
  }
}

TEST(GlyphsFeatures, CompileErrorsAndIncludes) {
  {
    TImport good(Source3("classes = ({name = round; code = \"o\";});\n"
                         "featurePrefixes = ({code = \"languagesystem DFLT dflt;\";});\n"
                         "features = ({tag = ss01; code = \"sub @round by A;\";});"));
    EXPECT_EQ(good.Error, "");
    EXPECT_TRUE(good.HasFeature("ss01"));
    // The streamed front() is evaluated only when the expectation fails, that is when Messages has
    // an entry; on success the empty vector is never touched.
    EXPECT_TRUE(good.Messages.empty()) << good.Messages.front();
  }
  {
    // The import completes without the features; the error says what
    // failed, with its place in the gathered text.
    TImport bad(Source3("features = ({tag = liga; code = \"sub A V by T\";},{tag = ss01; code = \"sub o by A;\";});"));
    EXPECT_EQ(bad.Error, "");
    EXPECT_FALSE(bad.HasFeature("liga"));
    // The rule of ss01 is sound by itself. It is lost as well because the error in liga, a missing
    // semicolon, costs the import all of its features and not just the broken one.
    EXPECT_FALSE(bad.HasFeature("ss01"));
    ASSERT_FALSE(bad.Messages.empty());
    // Checks the level and that a position follows it, without fixing the line and column numbers.
    EXPECT_EQ(bad.Messages.front().rfind("[Error] (", 0), 0u) << bad.Messages.front();
    EXPECT_NE(bad.Messages.front().find("Feature code of the .glyphs source could not be compiled: "),
              std::string::npos)
        << bad.Messages.front();
    // The four glyphs of Source3 are still there after the failed feature compile.
    EXPECT_EQ(bad.Font.Count(), 4);
  }
  {
    // The whole feature comes from the included file; the source itself holds nothing but the
    // include.
    TImport beside(Source3("featurePrefixes = ({code = \"include(more.fea);\";});"), "more.fea",
                   "languagesystem DFLT dflt;\nfeature ss02 { sub A by V; } ss02;\n");
    EXPECT_EQ(beside.Error, "");
    EXPECT_TRUE(beside.HasFeature("ss02")) << (beside.Messages.empty() ? "" : beside.Messages.front());
  }
  {
    // Reading /dev/zero never reaches an end, so an import that tried to load it whole would hang
    // or run out of memory. The expected result is an ordinary compile error, which again takes
    // ss01 with it.
    TImport device(Source3("featurePrefixes = ({code = \"include(/dev/zero);\";});\n"
                           "features = ({tag = ss01; code = \"sub o by A;\";});"));
    EXPECT_EQ(device.Error, "");
    EXPECT_FALSE(device.HasFeature("ss01"));
    ASSERT_FALSE(device.Messages.empty());
    EXPECT_NE(device.Messages.front().find("could not be compiled: Syntax error: include file could not be read: "
                                           "/dev/zero"),
              std::string::npos)
        << device.Messages.front();
  }
}

TEST(GlyphsFeatures, Kerning) {
  // V and T are in the groups V (both sides) and T (right side only).
  const std::string groups = "kernLeft = V; kernRight = V;";
  // Halves round to the even number: -40.5 becomes -40 and -61.5 becomes -62. Pairs with a single
  // glyph on either side go into subtable 1 and class/class pairs into subtable 2; since the first
  // matching subtable wins in OpenType, the exceptions must come first. Flag 8 ignores marks, and
  // 9 adds the right-to-left bit. Right-to-left kerning sets the placement along with the advance,
  // hence 30,30.
  const struct {
    const char* Name;
    std::string Extra;
    std::vector<std::string> Lines;
  } cases[] = {
      {"glyph/glyph, in two masters: one pair, two layers",
       "kerningLTR = {m1 = {A = {V = -40.5;};}; m2 = {A = {V = -61.5;};};};",
       {"lookup Kerning1 flags 8", "Subtable 1: A/V m1:-40,0 m2:-62,0 second 2"}},
      {"glyph/@MMK and @MMK/@MMK",
       "kerningLTR = {m1 = {A = {\"@MMK_R_V\" = -30;}; \"@MMK_L_V\" = {\"@MMK_R_V\" = 12; o = -8;};};};",
       {"lookup Kerning1 flags 8", "Subtable 1: A/MMK_R_V m1:-30,0 second 1", "Subtable 1: MMK_L_V/o m1:-8,0 second 1",
        "Subtable 2: MMK_L_V/MMK_R_V m1:12,0 second 1"}},
      {"right to left", "kerningRTL = {m2 = {o = {A = 30;};};};", {"lookup Kerning2 flags 9", "Subtable 1: o/A m2:30,30 second 1"}},
      {"unknown master, missing glyph and class: nothing left",
       "kerningLTR = {m9 = {A = {V = 5;};}; m1 = {Z = {V = 5;}; A = {Z = 3; \"@MMK_R_none\" = 4;};};};",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TImport imported(Source3(c.Extra, groups));
    ASSERT_EQ(imported.Error, "");
    EXPECT_EQ(imported.Kerning(), c.Lines);
    // Without any surviving pair there must be no kern feature either, rather than an empty one.
    EXPECT_EQ(imported.HasFeature("kern"), !c.Lines.empty());
  }
}

TEST(GlyphsFeatures, InstancesAndProperties) {
  // Mixes in a language without an id and an unknown key; both must be passed over without ending
  // the import.
  const std::string properties =
      "properties = ({key = familyNames; values = ({language = dflt; value = Test;},{language = DEU; value = "
      "Prüfung;},{language = XYZ; value = Nope;});},{key = copyrights; values = ({language = ENG; value = "
      "\"(c) me\";});},{key = vendorID; value = ABCD;},{key = designerURL; value = \"https://a.example\";},"
      "{key = unknownKey; value = x;});\n";
  // Three entries, of which the variable one is not to become an instance. Bold gives its classes
  // as words and turns export off; Light gives its weight as a number and has a second family
  // name.
  const std::string instances =
      "instances = ({name = Variable; type = variable;},"
      "{name = Bold; axesValues = (700); weightClass = SemiBold; widthClass = Condensed; exports = 0;"
      " properties = ({key = familyNames; values = ({language = dflt; value = \"Test Condensed\";});},"
      "{key = postscriptFontName; value = Test-CondBold;});},"
      "{name = Light; axesValues = (300); weightClass = 300; customParameters = ({name = familyName; value = Other;});"
      " properties = ({key = familyNames; values = ({language = dflt; value = \"Test Wide\";},"
      "{language = FRA; value = \"Test Large\";});});});\n";
  TImport imported(Source3(properties + instances));
  ASSERT_EQ(imported.Error, "");
  const TGlobalMetrics& metrics = imported.Font.GlobalMetrics();
  EXPECT_EQ(metrics.fFontName.DefaultName(), "Test");
  EXPECT_EQ(metrics.fFontName.NameByLanguage(0x0407), "Prüfung");
  // Two names remain, the default and the German one; the entry for XYZ is gone.
  EXPECT_EQ(metrics.fFontName.Count(), 2);
  EXPECT_EQ(metrics.fNameCopyright.NameByLanguage(0x0409), "(c) me");
  EXPECT_EQ(metrics.fNameDesignerURL.DefaultName(), "https://a.example");
  EXPECT_EQ(TagToString(metrics.fVendID), "ABCD");

  TVarInstances& list = imported.Font.VarInstances();
  ASSERT_EQ(list.Count(), 2);
  const TVarInstance& bold = list[0];
  // The instance family "Test Condensed" begins with the font family "Test". Its remainder moves
  // in front of the style, giving "Condensed Bold", and no typographic family is left to store.
  EXPECT_EQ(bold.StyleName.DefaultName(), "Condensed Bold");
  EXPECT_EQ(bold.NameTypographicFamily.Count(), 0);
  EXPECT_FALSE(bold.Include);
  // SemiBold maps to 600 and Condensed to 3, the OpenType values for these names.
  EXPECT_EQ(bold.WeightClass, 600);
  EXPECT_EQ(bold.WidthClass, 3);
  EXPECT_EQ(bold.NamePostScriptCIDFindfontName.DefaultName(), "Test-CondBold");
  ASSERT_EQ(bold.Coordinates.Count(), 1);
  EXPECT_EQ(bold.Coordinates[0], 700.0f);
  // Light also carries a custom parameter familyName with the value Other; the familyNames
  // property takes precedence over it. Without an exports key the instance is included.
  const TVarInstance& light = list[1];
  EXPECT_TRUE(light.Include);
  EXPECT_EQ(light.WeightClass, 300);
  EXPECT_EQ(light.StyleName.DefaultName(), "Light");
  // A second language keeps the family as read.
  EXPECT_EQ(light.NameTypographicFamily.DefaultName(), "Test Wide");
  EXPECT_EQ(light.NameTypographicFamily.NameByLanguage(0x040C), "Test Large");
}

// The default master gets an instance of its own only when no instance
// lies on it: a source without instances still exports its names.
TEST(GlyphsFeatures, DefaultMasterInstance) {
  // The default master here is m1, Light at 300. Bold at 700 leaves it uncovered, so "Light 300"
  // is appended after the source's own instances. Book sits at 300 and covers it although the
  // names differ: the position decides.
  const struct {
    const char* Instances;
    std::vector<std::string> Expected;  // "style coordinate" per instance
  } cases[] = {
      {"", {"Light 300"}},
      {"instances = ({name = Bold; axesValues = (700);});", {"Bold 700", "Light 300"}},
      {"instances = ({name = Book; axesValues = (300);});", {"Book 300"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Instances);
    TImport imported(Source3(c.Instances));
    ASSERT_EQ(imported.Error, "");
    std::vector<std::string> got;
    TVarInstances& list = imported.Font.VarInstances();
    for (int i = 0; i < list.Count(); ++i)
      got.push_back(list[i].StyleName.DefaultName() + " " +
                    (list[i].Coordinates.Count() > 0 ? std::to_string(int(list[i].Coordinates[0])) : "-"));
    EXPECT_EQ(got, c.Expected);
  }
}

TEST(GlyphsFeatures, Format2InterpolationKeys) {
  // No .formatVersion and no axes: the weight axis has to come from weightValue of the masters and
  // interpolationWeight of the instances.
  const std::string source =
      "{\nfamilyName = Test;\nfontMaster = ({id = m1; weightValue = 100;},{id = m2; weightValue = 900;});\n"
      "unitsPerEm = 1000;\nversionMajor = 1;\nversionMinor = 0;\n"
      "instances = ({name = Black; interpolationWeight = 800; weightClass = Black;},{name = Thin;});\n"
      "glyphs = ({glyphname = A; layers = ({layerId = m1; width = 500;},{layerId = m2; width = 600;});});\n}\n";
  TImport imported(source);
  ASSERT_EQ(imported.Error, "");
  TVarInstances& list = imported.Font.VarInstances();
  ASSERT_EQ(list.Count(), 2);
  ASSERT_GE(list[0].Coordinates.Count(), 1);
  EXPECT_EQ(list[0].Coordinates[0], 800.0f);
  // The class word and the position are independent: Black gives 900 while the instance stays at
  // 800 on the axis.
  EXPECT_EQ(list[0].WeightClass, 900);
  // Thin states no position and ends up at 100, where m1 lies. That also covers the default
  // master, so the count stays at two.
  EXPECT_EQ(list[1].Coordinates[0], 100.0f);
}

// Round trip of a real font: the fixture is imported and exported to a file, then the same oracle
// script shapes the same text with that file and with the installed font. Only the results of
// shaping are compared, not the tables of the fonts.
TEST(GlyphsFeatures, DejaVuKerningShapesAsTheOriginal) {
  constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE_FILE(kDejaVuSans);
  TGlyphsTempFolder folder;
  const std::string ours = folder.Path() + "/ours.ttf";
  {
    TFontContainer font;
    ASSERT_EQ(test::ImportGlyphs(font, kFixtures + "dejavu-sans-v3.glyphs", false), "");
    // Stops early when the import lost the kerning, which is clearer than differing positions
    // later on.
    ASSERT_TRUE(font.FeatureSet().Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag("kern"))));
    TCustomTTFExportOptions options;
    TOpenTypeExporter exporter(font, options, nullptr);
    exporter.ExportToFile(ours);
  }
  // Kerned capitals next to a lowercase o, and a text with a space between its pairs.
  for (const char* text : {"AVATo", "To Vo"}) {
    SCOPED_TRACE(text);
    const testing::TOracleResult expected =
        testing::RunOracle("designer_qt/oracle/hb_positions.py", {kDejaVuSans, text});
    const testing::TOracleResult got = testing::RunOracle("designer_qt/oracle/hb_positions.py", {ours, text});
    // The reference run must succeed as well, or two failed runs could compare as equal.
    ASSERT_EQ(expected.Status, 0);
    ASSERT_EQ(got.Status, 0) << got.Output;
    // Cuts each line after its first space, so the fonts may differ in the first field; a line "7
    // 600 0" would become "600 0". A line without a space is kept whole, since npos + 1 wraps to
    // 0.
    const auto positions = [](const std::vector<std::string>& aLines) {
      std::vector<std::string> result;
      for (const std::string& line : aLines) result.push_back(line.substr(line.find(' ') + 1));
      return result;
    };
    EXPECT_EQ(positions(got.Lines()), positions(expected.Lines()));
  }
}

}  // namespace
}  // namespace vc
