// The `.glyphs` import: the pipeline (files, packages, errors, cancel), the
// font-level and glyph-level readers on small sources, and the real-font
// oracle (glyphsLib's reading of files made from DejaVu Sans, Noto Sans
// Arabic and an Inter master pair by glyphs_make_fixtures.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "outline/path_decorations.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/glyphs_test_support.h"
#include "sources/sources_test_support.h"
#include "support/oracle.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using test::ImportGlyphs;
using test::TGlyphsTempFolder;

// Both folder paths end in a slash, so the tests append a bare file name to them.
const std::string kFixtures = std::string(VC_TEST_DATA_DIR) + "/sources/glyphs/";
const std::string kDamaged = std::string(VC_TEST_DATA_DIR) + "/sources/damaged/";

// Numbers as the oracle scripts write them (4 decimals at the most).
std::string Num(double aValue) { return test::DumpNumber(aValue); }

// Writes a contour in a form that does not depend on its start point. A closed contour is written
// from each of its points in turn and the smallest text is kept, so two readers that begin at
// different nodes still agree. Direction is not evened out: a reversed contour gives another text.
// Off-curve points stand in brackets, and an open contour keeps its own order because its ends
// matter.
std::string ContourText(const TContour& aContour) {
  std::vector<std::string> points;
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    const TTrueTypePoint& p = *aContour[i];
    const std::string xy = Num(p.Coordinate.X) + "," + Num(p.Coordinate.Y);
    points.push_back(p.OnCurve ? xy : "(" + xy + ")");
  }
  const auto join = [](const std::vector<std::string>& aPoints) {
    std::string s;
    for (const std::string& p : aPoints) s += (s.empty() ? "" : " ") + p;
    return s;
  };
  std::string best = join(points);
  // Example: 3,3 (1,1) (2,2) becomes "(1,1) (2,2) 3,3", because "(" sorts before digits. The order
  // is that of the text, not of the numbers, which is enough as long as both sides use the same
  // rule. With no points or a single point the loop does not run.
  if (aContour.Closed())
    for (size_t k = 1; k < points.size(); ++k) {
      // One step further on each pass, so the points must stay rotated between passes. Size - 1
      // passes together with the text made before the loop cover every start point.
      std::rotate(points.begin(), points.begin() + 1, points.end());
      best = std::min(best, join(points));
    }
  return (aContour.Closed() ? "closed " : "open ") + best;
}

// Our import in the line form of glyphs_font_dump.py, sorted.
std::vector<std::string> DumpFont(TFontContainer& aFont) {
  std::vector<std::string> lines;
  TVariationAxes& axes = aFont.VariationAxes();
  for (int i = 0; i < axes.Count(); ++i)
    lines.push_back("axis " + TagToString(axes[i].AxisTag) + " " + axes[i].Names.DefaultName());
  // Layers and anchors are looked up per master below, so the same master list gives both the
  // master lines here and the ID that heads each layer's lines.
  TFontMasters& masters = aFont.FontMasters();
  for (int m = 0; m < masters.Count(); ++m) {
    const TFontMaster& master = masters[m];
    std::string coords;
    for (int c = 0; c < master.Coordinates().Count(); ++c) coords += (c ? "," : "") + Num(master.Coordinates()[c]);
    lines.push_back("master " + master.ID() + " coords " + coords + " ascender " +
                    Num(master.MetricsEx().Ascender()) + " descender " + Num(master.MetricsEx().Descender()) +
                    " xheight " + Num(master.Metrics().f_xhgt) + " capheight " + Num(master.Metrics().f_cpht));
  }
  TOpenTypeFeatureSet& set = aFont.FeatureSet();
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    TGlyphContainer& glyph = *aFont.Items(g);
    std::vector<int32_t> codes;
    // Sorted before printing, so that the order in which a source lists a glyph's code points
    // makes no difference.
    for (int32_t c = 0; c < glyph.CodePoints().Count(); ++c) codes.push_back(glyph.CodePoints()[c]);
    std::sort(codes.begin(), codes.end());
    std::string unicodes;
    for (int32_t code : codes) {
      char buf[16];
      // At least four upper-case hex digits: 65 is written 0041. A 32-bit value takes eight digits
      // at the most, so 16 characters hold it with its end mark.
      std::snprintf(buf, sizeof buf, "%04X", code);
      unicodes += (unicodes.empty() ? "" : ",") + std::string(buf);
    }
    const std::string name = glyph.GlyphName();
    lines.push_back("glyph " + name + " unicodes " + unicodes);
    for (int m = 0; m < masters.Count(); ++m) {
      TFontMaster& master = masters[m];
      // A glyph need not have a layer for each master. Without one it gets no width, outline or
      // anchor lines for that master, and a layer present on one side alone shows up as a
      // difference.
      TGlyphLayerMaster* layer = glyph.Layers()->FindByMaster(&master);
      if (!layer) continue;
      const std::string head = name + " " + master.ID();
      lines.push_back("width " + head + " " + Num(layer->Metrics().AdvanceWidth()));
      const TOutlineElements& elements = layer->Outline().Elements();
      for (int32_t e = 0; e < elements.Count(); ++e) {
        TOutlineElement* element = elements[e];
        // Paths and components are the two kinds written; an element that is neither leaves no
        // line.
        if (TOutlinePath* path = element->AsPath()) {
          lines.push_back("contour " + head + " " + ContourText(path->Contour()));
        } else if (TOutlineComponent* component = element->AsComponent()) {
          const TCompositeMember& c = component->Component();
          // The cast gives null when the component has no glyph or one of another class. The line
          // is then written with "?" in place of the name, so a lost reference appears in the
          // comparison rather than stopping the dump.
          const auto* ref = dynamic_cast<const TGlyphContainer*>(c.GetGlyph());
          // The matrix goes out as x to x, x to y, y to x, y to y, then the offset, the same order
          // as a format-2 transform string such as "{-1, 0, 0, 1, 500, 0}".
          lines.push_back("component " + head + " " + (ref ? ref->GlyphName() : "?") + " " + Num(c.xScale) + "," +
                          Num(c.scale01) + "," + Num(c.scale10) + "," + Num(c.yScale) + "," + Num(c.offsetX) + "," +
                          Num(c.offsetY));
        }
      }
      // Anchors are not read from the layer. They are kept in the feature set by anchor class,
      // glyph and master, so each class is asked for a base and a mark anchor of this glyph.
      for (int32_t a = 0; a < set.AnchorClasses().Count(); ++a) {
        TAnchorClass* anchorClass = set.AnchorClasses().Items(a);
        for (const bool mark : {false, true}) {
          const TOTGPOSAnchor* anchor = set.Anchors().FindAnchor(&glyph, anchorClass, mark, 0, &master);
          if (!anchor) continue;
          // The underscore puts the mark side back into the source's spelling: the mark anchor of
          // class "top" is written "_top", its base anchor "top".
          lines.push_back("anchor " + head + " " + (mark ? "_" : "") + anchorClass->Name() + " " +
                          Num(anchor->XCoord()) + "," + Num(anchor->YCoord()));
        }
      }
    }
  }
  // ExpectSameLines needs sorted input. Sorting also means that the order of glyphs and of
  // elements within a layer is not compared here; the package test checks glyph order by itself.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The oracle's lines, sorted with the same string comparison as DumpFont's. The status is checked
// with EXPECT because a fatal ASSERT cannot be used in a function that returns a value; after a
// failure the caller still gets whatever lines came back.
std::vector<std::string> OracleDump(const std::string& aFile) {
  const testing::TOracleResult result = testing::RunOracleCached("sources/oracle/glyphs_font_dump.py", {aFile});
  EXPECT_EQ(result.Status, 0) << aFile;
  std::vector<std::string> lines = result.Lines();
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Compares two sorted lists and reports what each has that the other lacks. Unsorted input would
// give wrong differences. Repeats count: a line found twice in ours and once in theirs is reported
// once as ours.
void ExpectSameLines(const std::vector<std::string>& aOurs, const std::vector<std::string>& aTheirs) {
  std::vector<std::string> onlyOurs, onlyTheirs;
  std::set_difference(aOurs.begin(), aOurs.end(), aTheirs.begin(), aTheirs.end(), std::back_inserter(onlyOurs));
  std::set_difference(aTheirs.begin(), aTheirs.end(), aOurs.begin(), aOurs.end(), std::back_inserter(onlyTheirs));
  const auto head = [](const std::vector<std::string>& aLines) {
    std::string s;
    // At most eight lines from each side are printed, since one systematic difference in a real
    // font can touch thousands of lines. The full counts are printed beside them.
    for (size_t i = 0; i < aLines.size() && i < 8; ++i) s += "\n  " + aLines[i];
    return s;
  };
  EXPECT_TRUE(onlyOurs.empty() && onlyTheirs.empty())
      << onlyOurs.size() << " lines only ours:" << head(onlyOurs) << "\n"
      << onlyTheirs.size() << " lines only glyphsLib's:" << head(onlyTheirs);
}

// Formats 2 and 3 of each font are checked against glyphsLib's reading. The package is then
// checked against our own format-3 dump, which by that point has been compared with the oracle.
TEST(GlyphsOracle, RealFontsMatchGlyphsLib) {
  for (const char* name : {"dejavu-sans", "noto-sans-arabic", "inter-pair"}) {
    std::vector<std::string> v3;
    for (const char* version : {"-v2", "-v3"}) {
      const std::string file = kFixtures + name + version + ".glyphs";
      SCOPED_TRACE(file);
      // A new container for each file, so nothing from the format-2 import can be carried into the
      // format-3 result.
      TFontContainer font;
      ASSERT_EQ(ImportGlyphs(font, file, false), "");
      const std::vector<std::string> ours = DumpFont(font);
      ExpectSameLines(ours, OracleDump(file));
      // Kept for the package comparison after this loop. An ASSERT that fails earlier leaves the
      // whole test, so the list is not used empty.
      if (std::string(version) == "-v3") v3 = ours;
    }
    SCOPED_TRACE(std::string(name) + ".glyphspackage");
    TFontContainer package;
    ASSERT_EQ(ImportGlyphs(package, kFixtures + name + ".glyphspackage", true), "");
    ExpectSameLines(DumpFont(package), v3);
  }
}

// A second check that does not rest on glyphsLib: the outlines are compared with those of the
// installed TrueType font. It covers contours and components, the two kinds of line picked out of
// our dump.
TEST(GlyphsOracle, OutlinesMatchTheOriginalFonts) {
  const std::pair<const char*, const char*> fonts[] = {
      {"dejavu-sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"noto-sans-arabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"}};
  for (const auto& [name, ttf] : fonts) {
    // The skip leaves the whole test, not just this pass: if the first font is missing, the second
    // is not compared either.
    if (!std::filesystem::exists(ttf)) GTEST_SKIP() << ttf << " is not installed";
    for (const char* version : {"-v2", "-v3"}) {
      const std::string file = kFixtures + name + version + ".glyphs";
      SCOPED_TRACE(file);
      TFontContainer font;
      ASSERT_EQ(ImportGlyphs(font, file, false), "");
      std::vector<std::string> ours;
      // DumpFont's lines are already sorted and filtering keeps their order, so ours need no
      // second sort, while the oracle's lines do.
      for (const std::string& line : DumpFont(font))
        if (line.rfind("contour ", 0) == 0 || line.rfind("component ", 0) == 0) ours.push_back(line);
      const testing::TOracleResult pen = testing::RunOracleCached("sources/oracle/glyphs_ttf_dump.py", {file, ttf});
      ASSERT_EQ(pen.Status, 0);
      std::vector<std::string> theirs = pen.Lines();
      std::sort(theirs.begin(), theirs.end());
      ExpectSameLines(ours, theirs);
    }
  }
}

TEST(GlyphsOracle, TreesMatchOpenStepPlist) {
  // Makes line ends in the dumps equal. The dumps hold them as written-out escapes, so the search
  // is for the characters backslash and r, not for a real carriage return. Both "\r\n" and a lone
  // "\r" become "\n".
  const auto normalise = [](std::string aDump) {
    std::string out;
    for (size_t i = 0; i < aDump.size(); ++i) {
      // The four-character form must be tried first; otherwise its "\r" would be turned by itself
      // and the pair would end as two line breaks.
      if (aDump.compare(i, 4, "\\r\\n") == 0) {
        out += "\\n";
        // Three here and one from the loop's own step pass over the four characters; the shorter
        // form below adds one for its two.
        i += 3;
      } else if (aDump.compare(i, 2, "\\r") == 0) {
        out += "\\n";
        i += 1;
      } else {
        out += aDump[i];
      }
    }
    return out;
  };
  std::vector<std::string> files = {kFixtures + "tree-edge.glyphs"};
  for (const char* name : {"dejavu-sans", "noto-sans-arabic", "inter-pair"})
    for (const char* version : {"-v2.glyphs", "-v3.glyphs", ".glyphspackage/fontinfo.plist",
                                ".glyphspackage/order.plist", ".glyphspackage/glyphs/A_.glyph"})
      files.push_back(kFixtures + name + version);
  // The list is made by joining every font name with every ending, and not every combination has
  // to exist. A combination without a file is dropped without a message.
  files.erase(std::remove_if(files.begin(), files.end(), [](const std::string& f) {
                return !std::filesystem::exists(f);
              }),
              files.end());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::string text = TGlyphsParser::LoadText(file);
    // The parser wants a dictionary at the root, so an array is put under a key: "(A, B)" becomes
    // "{list = (A, B);}". The oracle reads the file as it is, so its dump has to be changed to
    // match below.
    if (text.rfind("(", 0) == 0) text = "{list = " + text + ";}";  // an order list is an array
    const test::TGlyphsTreeResult ours = test::ParseGlyphsTree(text);
    ASSERT_EQ(ours.Error, "");
    const testing::TOracleResult theirs = testing::RunOracleCached("sources/oracle/glyphs_tree_dump.py", {file});
    ASSERT_EQ(theirs.Status, 0);
    std::string expected = normalise(theirs.Output);
    // The wrapping adds a root dictionary line with an empty path, and each of the oracle's lines
    // moves one level down by getting "/list" in front. getline takes off the line end, so it is
    // put back.
    if (file.find("order.plist") != std::string::npos) {
      // Our dump of the wrapped list: the same lines under "/list".
      std::string wrapped = " {}\n";
      std::istringstream in(expected);
      for (std::string line; std::getline(in, line);) wrapped += "/list" + line + "\n";
      expected = wrapped;
    }
    EXPECT_EQ(normalise(ours.Dump), expected);
  }
}

// ---------------------------------------------------------------------------
// Small sources

// A format-3 font with the given glyph entries (and extra root keys).
std::string Font3(const std::string& aGlyphs, const std::string& aExtra = "") {
  // The extra keys are placed before the glyphs, so each must bring its own semicolon. Other tests
  // depend on this layout: Packages cuts the text at "glyphs = (", and
  // OverlappingBracketRangesAreSplit replaces the single line that holds fontMaster. The font has
  // one axis and one master, m1 at 400.
  return "{\n.formatVersion = 3;\naxes = ({name = Weight; tag = wght;});\nfamilyName = Test;\n"
         "fontMaster = ({id = m1; name = Regular; axesValues = (400);});\nunitsPerEm = 1000;\n"
         "versionMajor = 1;\nversionMinor = 5;\n" +
         aExtra + "glyphs = (\n" + aGlyphs + "\n);\n}\n";
}

// Writes a source text into a temporary folder and imports it on construction. The message is kept
// in Error instead of being checked here, so the same type serves tests that expect a failure. A
// test that expects success must check Error before it uses the font.
struct TImported {
  TGlyphsTempFolder Folder;
  TFontContainer Font;
  std::string Error;
  explicit TImported(const std::string& aText, const std::string& aName = "test.glyphs") {
    Error = ImportGlyphs(Font, Folder.Write(aName, aText), false);
  }
  // Gives null for a name that is not in the font; tests use this to show that a glyph was not
  // made.
  TGlyphContainer* Glyph(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    Font.GlyphByName(aName, glyph);
    return glyph;
  }
  // Null when the glyph is missing, or when it has no layer for that master. The master is given
  // by its place in the imported list, which must exist: brace layers, for example, add a master
  // after those of the source.
  TGlyphLayerMaster* Layer(const std::string& aName, int aMaster = 0) {
    TGlyphContainer* glyph = Glyph(aName);
    return glyph ? glyph->Layers()->FindByMaster(&Font.FontMasters()[aMaster]) : nullptr;
  }
};

TEST(GlyphsPipeline, FilesAndErrors) {
  const std::string good = Font3("{glyphname = A; unicode = 65; layers = ({layerId = m1; width = 600;});}");
  {
    // The same text with a UTF-8 byte order mark in front must be read as if the mark were not
    // there.
    TImported bom("\xEF\xBB\xBF" + good);
    EXPECT_EQ(bom.Error, "");
    ASSERT_NE(bom.Glyph("A"), nullptr);
  }
  // The numbers in the messages are the missing indexes, counted from 0: the node (1,2) has no
  // entry 2, and the position (1) has no entry 1. The axis rule case gives two rules to a font
  // with one axis.
  const struct {
    const char* Name;
    std::string Text;
    std::string Error;
  } cases[] = {
      {"invalid UTF-8", "{familyName = \"Caf\xE9\";}", "\"test.glyphs\" is not a valid UTF-8 .glyphs file"},
      {"empty file", "", "Syntax error line 1 at position 1 Unexpected EOF"},
      {"first token", "(a)", "\"{\" expected but \"(\" found"},
      {"no unitsPerEm", "{familyName = x;}", "Key unitsPerEm not found."},
      {"short node tuple", Font3("{glyphname = A; layers = ({layerId = m1; shapes = ({nodes = ((1,2));});});}"),
       "List index out of bounds (2)"},
      {"short pos", Font3("{glyphname = A; layers = ({layerId = m1; anchors = ({name = top; pos = (1);});});}"),
       "List index out of bounds (1)"},
      {"mixed curves",
       Font3("{glyphname = A; layers = ({layerId = m1; shapes = ({nodes = ((0,0,l),(1,1,c),(2,2,q));});});}"),
       "Can not mix cubic with quadratic bezier curves"},
      {"axis rules longer than the axes",
       Font3("{glyphname = A; layers = ({layerId = m1;},{layerId = b1; associatedMasterId = m1;"
             " attr = {axisRules = ({min = 1;},{min = 2;});};});}"),
       "More axis rules than axes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TImported imported(c.Text);
    // The expected text is searched for inside the message, because an import error can carry a
    // file name or position around it.
    EXPECT_NE(imported.Error.find(c.Error), std::string::npos) << imported.Error;
  }
}

TEST(GlyphsPipeline, DamagedFixturesGiveTheirMessages) {
  TFontContainer font;
  const std::string cut = ImportGlyphs(font, kDamaged + "cut.glyphs", false);
  // Start and end are checked separately and whatever stands between them is left open. rfind with
  // position 0 is used as a "starts with" test.
  EXPECT_EQ(cut.rfind("cut.glyphs: ", 0), 0u) << cut;
  const std::string tail = "Syntax error line 19 at position 1 Unexpected EOF";
  // The lengths are compared first because the subtraction is unsigned: with a message shorter
  // than the tail it would wrap round to a huge position.
  EXPECT_TRUE(cut.size() > tail.size() && cut.compare(cut.size() - tail.size(), tail.size(), tail) == 0) << cut;
  EXPECT_EQ(ImportGlyphs(font, kDamaged + "bad-utf8.glyphs", false).rfind(
                "\"bad-utf8.glyphs\" is not a valid UTF-8 .glyphs file. Re-export from Glyphs.app or restore from a "
                "backup.",
                0),
            0u);
}

TEST(GlyphsPipeline, Packages) {
  TGlyphsTempFolder folder;
  // The text is cut just before the glyph list, which also removes the root's closing brace; the
  // next step adds it again.
  const std::string info = Font3("", "").substr(0);
  // fontinfo.plist is the font without its glyphs.
  std::string fontInfo = info.substr(0, info.find("glyphs = (")) + "}\n";
  folder.Write("p.glyphspackage/fontinfo.plist", fontInfo);
  TFontContainer font;
  EXPECT_NE(ImportGlyphs(font, folder.Path() + "/p.glyphspackage", true), "");  // no order.plist

  // Without its brackets the text is not an array. The import is expected to report no error and
  // to bring in no glyphs.
  folder.Write("p.glyphspackage/order.plist", "\"a.sc\", Aacute");
  EXPECT_EQ(ImportGlyphs(font, folder.Path() + "/p.glyphspackage", true), "");
  EXPECT_EQ(font.Count(), 0);

  folder.Write("p.glyphspackage/order.plist", "(\n\"a.sc\",\nAacute\n)\n");
  EXPECT_NE(ImportGlyphs(font, folder.Path() + "/p.glyphspackage", true), "");  // glyph files missing
  // The glyph name gives the file name, with an underscore after a capital letter: Aacute is
  // looked for in A_acute.glyph, while a.sc keeps its spelling. This keeps names that differ in
  // case apart on file systems that ignore case.
  folder.Write("p.glyphspackage/glyphs/a.sc.glyph", "{glyphname = a.sc; layers = ({layerId = m1; width = 500;});}");
  folder.Write("p.glyphspackage/glyphs/A_acute.glyph", "{glyphname = Aacute; layers = ({layerId = m1;});}");
  EXPECT_EQ(ImportGlyphs(font, folder.Path() + "/p.glyphspackage", true), "");
  ASSERT_EQ(font.Count(), 2);
  // The glyphs stand in the order of order.plist. The container has been through earlier imports,
  // including a failed one, and still ends with just these two glyphs.
  EXPECT_EQ(font.Items(0)->GlyphName(), "a.sc");
  EXPECT_EQ(font.Items(1)->GlyphName(), "Aacute");

  // Names that would leave the glyphs folder are made plain file names
  // there: the file beside it is never read.
  folder.Write("p.glyphspackage/x.glyph", "{glyphname = x; layers = ();}");
  folder.Write("p.glyphspackage/b.glyph", "{glyphname = b; layers = ();}");
  for (const char* bad : {"../x", "a/../../b"}) {
    SCOPED_TRACE(bad);
    folder.Write("p.glyphspackage/order.plist", std::string("(\"") + bad + "\")");
    // The message matters here, not just the failure: "../x" taken as a path from the glyphs
    // folder would reach the x.glyph written above, which can be opened.
    EXPECT_NE(ImportGlyphs(font, folder.Path() + "/p.glyphspackage", true).find("Cannot open file"), std::string::npos);
  }
}

TEST(GlyphsPipeline, AbortAtAStageIsACancel) {
  TGlyphsTempFolder folder;
  const std::string file = folder.Write("t.glyphs", Font3("{glyphname = A; layers = ({layerId = m1;});}"));
  TFontContainer font;
  TGlyphsCompiler compiler(&font);
  // The cancel is tied to the stage that reports exactly 20 percent. If the stages are given other
  // percentages and none reports 20, Abort is not called and this test fails.
  compiler.OnUpdateProgress = [&](const std::string&, int32_t aPercent) {
    if (aPercent == 20) compiler.Abort();
  };
  compiler.CompileFont(file);  // raises nothing
  EXPECT_EQ(compiler.CompileStatus(), TCompileStatus::csCancelled);
  EXPECT_EQ(font.Count(), 0);  // cancelled before the glyph pass

  TFontContainer threadFont;
  TGlyphsCompilerThread thread(&threadFont);
  thread.Source = file;
  std::vector<TGlyphsCompilerMessage> messages;
  thread.OnMessage = [&](const TGlyphsCompilerMessage& aMessage) { messages.push_back(aMessage); };
  // The thread has its own compiler, so the progress hook is set on that one. The hooks must be in
  // place before Start, and the messages are read after WaitFor, when the thread no longer adds to
  // them.
  thread.Compiler().OnUpdateProgress = [&](const std::string&, int32_t aPercent) {
    if (aPercent == 20) thread.Abort();
  };
  thread.Start();
  thread.WaitFor();
  EXPECT_EQ(thread.CompilerStatus(), TCompileStatus::csCancelled);
  EXPECT_TRUE(thread.Aborted());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().Text, "Cancelled");
}

TEST(GlyphsPipeline, SyntaxErrorsReachTheThreadsHandler) {
  TGlyphsTempFolder folder;
  TFontContainer font;
  TGlyphsCompilerThread thread(&font);
  thread.Source = folder.Write("t.glyphs", "{\na = b\n}");
  std::vector<TGlyphsCompilerMessage> messages;
  thread.OnMessage = [&](const TGlyphsCompilerMessage& aMessage) { messages.push_back(aMessage); };
  thread.Start();
  thread.WaitFor();
  EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfError);
  // The syntax error comes first and the closing "Failed" last; messages between them are allowed.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0].Kind, 3);
  EXPECT_EQ(messages[0].Text, "[Error] (3: 1): Syntax error: \";\" expected but \"}\" found");
  EXPECT_EQ(messages.back().Text, "Failed");
}

TEST(GlyphsFont, FontLevelData) {
  TImported f(Font3("{glyphname = A; layers = ({layerId = m1;});}",
                    "customParameters = ({name = fsType; value = (1);},{name = winDescent; value = 250;},"
                    "{name = \"Variable Font Origin\"; value = nothing;});\n"
                    "metrics = ({type = ascender;},{type = \"cap height\";},{type = \"x-height\";},"
                    "{type = descender;});\n"));
  ASSERT_EQ(f.Error, "");
  const TGlobalMetrics& metrics = f.Font.GlobalMetrics();
  EXPECT_EQ(metrics.fUnitsPerEm, 1000);
  EXPECT_EQ(metrics.fFontRevision.Major, 1);
  // The revision is a 16.16 fixed number and the minor version counts thousandths: 5 is 0.005, and
  // 0.005 × 65536 = 327.68, which rounds to 328.
  EXPECT_EQ(metrics.fFontRevision.Minor, 328);
  // fsType is given as a list of bit numbers, so (1) means bit 1, which has the value 2.
  EXPECT_EQ(metrics.fFontEmbedding, 2);
  EXPECT_EQ(metrics.fFontName.DefaultName(), "Test");
  ASSERT_EQ(f.Font.FontMasters().Count(), 1);
  TFontMaster& master = f.Font.FontMasters()[0];
  EXPECT_EQ(f.Font.FontMasters().DefaultMaster(), &master);  // the origin names no master
  // The source names the metric types but gives the master no values for them, so 700, 500 and the
  // -50 below are the importer's defaults.
  EXPECT_EQ(master.Metrics().f_cpht, 700);
  EXPECT_EQ(master.Metrics().f_xhgt, 500);
  EXPECT_EQ(master.Metrics().f_undo, -50);
  EXPECT_EQ(master.Metrics().f_hcld, -250);
  EXPECT_FLOAT_EQ(master.Coordinates()[0], 400);
  EXPECT_EQ(f.Font.VariationAxes()[0].Names.DefaultName(), "Weight");
}

TEST(GlyphsFont, Format2And3GiveTheSameFont) {
  // The two sources state one font in each format's own way. The code point is hexadecimal 0041
  // here and decimal 65 in format 3, nodes and positions are strings here and tuples there, and
  // the mirrored component is a full matrix here but a scale and a position there.
  const std::string v2 =
      "{\nfamilyName = Test;\nunitsPerEm = 1000;\nversionMajor = 1;\nversionMinor = 0;\n"
      "customParameters = ({name = Axes; value = ({Name = Weight; Tag = wght;});});\n"
      "fontMaster = ({id = m1; weightValue = 400; ascender = 800; descender = -200;});\n"
      "glyphs = (\n{glyphname = A; unicode = 0041; layers = ({layerId = m1; width = 600; paths = ("
      "{closed = 1; nodes = (\"0 0 LINE\", \"100 0 LINE\", \"50 80 OFFCURVE\", \"20 80 OFFCURVE\", \"0 50 CURVE\");})"
      "; anchors = ({name = top; position = \"{50, 700}\";});});},\n"
      "{glyphname = B; layers = ({layerId = m1; width = 600; components = ({name = A; transform = \"{-1, 0, 0, 1, "
      "500, 0}\";});});}\n);\n}\n";
  const std::string v3 =
      "{\n.formatVersion = 3;\naxes = ({name = Weight; tag = wght;});\nfamilyName = Test;\nunitsPerEm = 1000;\n"
      "versionMajor = 1;\nversionMinor = 0;\nmetrics = ({type = ascender;},{type = descender;});\n"
      "fontMaster = ({id = m1; axesValues = (400); metricValues = ({pos = 800;},{pos = -200;});});\n"
      "glyphs = (\n{glyphname = A; unicode = 65; layers = ({layerId = m1; width = 600; shapes = ("
      "{closed = 1; nodes = ((0,0,l),(100,0,l),(50,80,o),(20,80,o),(0,50,c));});"
      " anchors = ({name = top; pos = (50,700);});});},\n"
      "{glyphname = B; layers = ({layerId = m1; width = 600; shapes = ({ref = A; pos = (500,0); scale = (-1,1);});});}"
      "\n);\n}\n";
  TImported a(v2), b(v3);
  ASSERT_EQ(a.Error, "");
  ASSERT_EQ(b.Error, "");
  // The dumps hold matrices but not the direction flag, so they can be equal although the two
  // components differ in it. That is why the flag is checked separately.
  EXPECT_EQ(DumpFont(a.Font), DumpFont(b.Font));
  // The format-3 mirror sets the direction flag; the format-2 transform does not.
  EXPECT_TRUE(b.Layer("B")->Outline().Elements()[0]->AsComponent()->Component().OppositeDirection);
  EXPECT_FALSE(a.Layer("B")->Outline().Elements()[0]->AsComponent()->Component().OppositeDirection);
}

TEST(GlyphsGlyphs, GlyphKeysAndLayerKinds) {
  TImported f(Font3(
      "{glyphname = A; unicode = (65,192); export = 0; color = 3; metricLeft = \"=H\";\n"
      " layers = (\n"
      "  {layerId = m1; width = 600; attr = {}; metricRight = \"=|H\";},\n"
      "  {layerId = h1; associatedMasterId = m1; name = Sketch; width = 300;},\n"
      "  {layerId = x1; associatedMasterId = nowhere;},\n"
      "  {layerId = c1; associatedMasterId = m1; attr = {colorPalette = 0;};},\n"
      "  {layerId = c2; associatedMasterId = m1; attr = {colorPalette = 1;};},\n"
      "  {layerId = c3; associatedMasterId = m1; attr = {colorPalette = 7;};},\n"
      "  {layerId = b1; associatedMasterId = m1; attr = {coordinates = (700);}; width = 650;}\n"
      " );},\n"
      "{glyphname = B; layers = ({layerId = m1;},{layerId = b2; associatedMasterId = m1;"
      " attr = {coordinates = (700);};});},\n"
      "{glyphname = H; layers = ({layerId = m1; hints = ("
      "{type = Corner; name = _corner.a; origin = (0,1);},{type = Cap; name = _cap.b; origin = \"{0, 2}\";"
      " scale = \"{2, 3}\"; options = 1;},{type = Segment; name = s;},{type = Brush; name = b;},{type = Stem;"
      " name = x;}); shapes = ({closed = 1; nodes = ((0,0,l),(10,0,l),(10,10,l));});});}",
      "customParameters = ({name = \"Color Palettes\"; value = ((\n(255,0,0,255),\n(0,0,255,255)\n));});\n"));
  ASSERT_EQ(f.Error, "");
  TGlyphContainer* a = f.Glyph("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->CodePoints().Count(), 2);
  EXPECT_TRUE(a->ExportOptions().Contains(TGlyphExportOption::eoNone));
  // "=H" on the glyph's left side is kept as "lsb(H)", naming the side it is taken from.
  EXPECT_EQ(a->ExpressionLSB(), "lsb(H)");
  TGlyphLayerMaster* layer = f.Layer("A");
  EXPECT_EQ(layer->Metrics().AdvanceWidth(), 600);
  // The layer has no left key, so the glyph's expression applies; its own metricRight makes the
  // right side a matter of the layer. The bar in "=|H" asks for the opposite side, so the right
  // bearing follows H's left one.
  EXPECT_EQ(layer->Metrics().TargetLSB(), TExpressionTarget::etGlyph);
  EXPECT_EQ(layer->Metrics().TargetRSB(), TExpressionTarget::etLayer);
  EXPECT_EQ(layer->Metrics().ExpressionRSB(), "lsb(H)");
  // Helper layer: named, hidden.
  TGlyphLayerList helpers = a->Layers()->FindHelpers(&f.Font.FontMasters()[0]);
  // One helper out of the six further layers: h1. The layer x1 names a master that does not exist,
  // and the colour and brace layers are turned into other things.
  ASSERT_EQ(helpers.Count(), 1);
  // Colour layers: A.clr0 and A.clr1; the bad palette index makes nothing.
  ASSERT_NE(f.Glyph("A.clr0"), nullptr);
  ASSERT_NE(f.Glyph("A.clr1"), nullptr);
  // The palette has two colours, 0 and 1, so index 7 is outside it. A.clr2 is the next name in the
  // row and must not have been taken.
  EXPECT_EQ(f.Glyph("A.clr2"), nullptr);
  EXPECT_EQ(a->ColorGlyphs().Count(), 2);
  // Brace layers of two glyphs at one location: one intermediate master.
  ASSERT_EQ(f.Font.FontMasters().Count(), 2);
  // The master made for the brace layers comes after the source's own. A and B both give 700, so
  // they share it instead of adding one each.
  TFontMaster& brace = f.Font.FontMasters()[1];
  EXPECT_FALSE(brace.IsPrimary());
  EXPECT_EQ(f.Layer("A", 1)->Metrics().AdvanceWidth(), 650);
  EXPECT_NE(f.Layer("B", 1), nullptr);
  // Hints of the four types; the unknown one is skipped.
  const TPathDecorations& hints = f.Layer("H")->PathDecorations();
  ASSERT_EQ(hints.Count(), 4);
  const TContour& contour = f.Layer("H")->Outline().Elements()[0]->AsPath()->Contour();
  // The second number of an origin is an index into the contour as imported: (0,1) is contour[1],
  // and the string form "{0, 2}" is contour[2]. Node IDs are compared, so the hint is tied to the
  // node itself and not to its place.
  EXPECT_EQ(hints[0]->NodeId, contour[1]->NodeId());
  EXPECT_EQ(hints[1]->NodeId, contour[2]->NodeId());
  EXPECT_EQ(hints[1]->ScaleX, 2);
  EXPECT_EQ(hints[1]->ScaleY, 3);
  EXPECT_EQ(hints[1]->Options, 1);
  EXPECT_EQ(hints[1]->DecorationType, TPathDecorationType::pdCap);
  // The Segment hint has no origin and is expected on the first node.
  EXPECT_EQ(hints[2]->NodeId, contour[0]->NodeId());
}

TEST(GlyphsGlyphs, BracketLayers) {
  TImported f(Font3(
      "{glyphname = a; layers = ({layerId = m1; width = 500;},"
      "{layerId = b1; associatedMasterId = m1; attr = {axisRules = ({min = 600;});}; width = 510;},"
      "{layerId = b2; associatedMasterId = m1; attr = {axisRules = ({max = 300;});};"
      " shapes = ({closed = 1; nodes = ((0,0,l),(10,0,l),(10,10,l));});},"
      "{layerId = b3; associatedMasterId = m1; attr = {axisRules = ({min = 600;});};});}"));
  ASSERT_EQ(f.Error, "");
  // One alternate glyph for all bracket layers of a glyph.
  ASSERT_NE(f.Glyph("a.BRACKET"), nullptr);
  EXPECT_EQ(f.Font.Count(), 2);
  // The alternate glyph gathers its data from several layers: the width 510 comes from b1 and the
  // single path from b2. b3 repeats b1's rule without a width, and the 510 must survive it.
  EXPECT_EQ(f.Layer("a.BRACKET")->Metrics().AdvanceWidth(), 510);
  EXPECT_EQ(f.Layer("a.BRACKET")->Outline().Elements().Count(), 1);
  // Two condition sets: two variations, each substituting the base feature.
  TOpenTypeFeatureSet& set = f.Font.FeatureSet();
  // Three layers but two different rules, from 600 up and up to 300, since b1 and b3 share theirs.
  ASSERT_EQ(set.Variations().Count(), 2);
  EXPECT_EQ(set.VarFeatures().Count(), 2);
  EXPECT_EQ(set.Features().Count(), 1);
}

// Bracket layers of two glyphs whose ranges overlap: the variations are
// split so that no two condition boxes share a location (the font format
// applies only the first that matches).
TEST(GlyphsGlyphs, OverlappingBracketRangesAreSplit) {
  // A second master at 900 gives the axis a range to split. The text ends in a line break because
  // the replacement below takes out the old line together with its own.
  const std::string masters = "fontMaster = ({id = m1; name = Light; axesValues = (100);},"
                              "{id = m2; name = Bold; axesValues = (900);});\n";
  const auto glyph = [](const std::string& aName, const std::string& aRule) {
    return "{glyphname = " + aName + "; layers = ({layerId = m1; width = 500;},{layerId = m2; width = 500;},"
           "{layerId = b1; associatedMasterId = m1; attr = {axisRules = ({" + aRule + "});}; width = 510;},"
           "{layerId = b2; associatedMasterId = m2; attr = {axisRules = ({" + aRule + "});}; width = 510;});}";
  };
  std::string text = Font3(glyph("a", "min = 600;") + ",\n" + glyph("b", "min = 400; max = 800;"));
  const size_t at = text.find("fontMaster = ");
  // The + 1 includes the line break in the part that is replaced.
  text.replace(at, text.find('\n', at) - at + 1, masters);
  TImported f(text);
  ASSERT_EQ(f.Error, "");
  ASSERT_NE(f.Glyph("a.BRACKET"), nullptr);
  ASSERT_NE(f.Glyph("b.BRACKET"), nullptr);
  TOpenTypeFeatureSet& set = f.Font.FeatureSet();
  std::vector<std::pair<double, double>> ranges;
  for (const TOpenTypeFeatureVariation* v : set.Variations()) {
    // The font has one axis, so a variation holds one condition and its range can be read from
    // entry 0.
    ASSERT_EQ(v->Conditions().Count(), 1);
    ranges.emplace_back(v->Conditions().Get(0)->MinValue, v->Conditions().Get(0)->MaxValue);
  }
  // 400–600 b alone, 600–800 both, 800 to the axis' end (a "min" alone
  // reaches there) a alone.
  ASSERT_EQ(ranges.size(), 3u);
  // The order in which the variations are stored is not checked, so they are sorted by lower end
  // before neighbours are compared.
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ(ranges.front().first, 400);
  EXPECT_EQ(ranges.back().second, 900);
  // Equal ends are accepted: one range may stop at 600 where the next begins, but it may not reach
  // beyond that.
  for (size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first) << i;
}

TEST(GlyphsGlyphs, SmartComponents) {
  TImported f(Font3(
      "{glyphname = _part; partsSettings = ({name = Width; bottomValue = 0; topValue = 100;},"
      "{name = Height; bottomValue = 10; topValue = 50;});\n"
      " layers = ({layerId = m1; partSelection = {Width = 2;};"
      " shapes = ({closed = 1; nodes = ((0,0,l),(10,0,l),(10,10,l));});},\n"
      "  {layerId = s1; associatedMasterId = m1; name = Wide; partSelection = {Width = 2;};"
      " shapes = ({closed = 1; nodes = ((0,0,l),(100,0,l),(100,10,l));});});},\n"
      "{glyphname = a; layers = ({layerId = m1; shapes = ({ref = _part; piece = {Height = 30;};});},"
      "{layerId = s2; associatedMasterId = m1; partSelection = {Width = 2;};});}"));
  ASSERT_EQ(f.Error, "");
  TGlyphContainer* part = f.Glyph("_part");
  ASSERT_EQ(part->SmartAxes().Count(), 2);
  // In a part selection 2 stands for the top value, so Width = 2 gives 100. Height is not selected
  // and takes its bottom value, 10.
  EXPECT_EQ(part->SmartAxes().Items(0).DefaultValue(), 100);  // the primary layer's selection
  EXPECT_EQ(part->SmartAxes().Items(1).DefaultValue(), 10);
  TGlyphLayerSmart* smart = nullptr;
  for (int32_t i = 0; i < part->Layers()->Count(); ++i)
    if (auto* s = dynamic_cast<TGlyphLayerSmart*>((*part->Layers())[i])) smart = s;
  ASSERT_NE(smart, nullptr);
  // The coordinates follow the order of the axes, Width then Height. The layer selects Width
  // alone, so Height is filled with 10.
  EXPECT_EQ(smart->SmartCoordinates().Items(), (std::vector<float>{100, 10}));
  EXPECT_EQ(smart->Name(), "Wide");
  const TCompositeMember& member = f.Layer("a")->Outline().Elements()[0]->AsComponent()->Component();
  // The piece sets Height to 30 and leaves out Width, which takes the axis default of 100.
  EXPECT_EQ(member.SmartCoordinates().Items(), (std::vector<float>{100, 30}));
  // A part selection on a glyph without smart axes drops the layer.
  for (int32_t i = 0; i < f.Glyph("a")->Layers()->Count(); ++i)
    EXPECT_EQ(dynamic_cast<TGlyphLayerSmart*>((*f.Glyph("a")->Layers())[i]), nullptr);
}

TEST(GlyphsShapes, CurveKindsStartPointsAndTransforms) {
  TImported f(Font3(
      "{glyphname = q; layers = ({layerId = m1; shapes = ({closed = 1; nodes = ((0,0,l),(5,9,o),(10,0,q));});});},\n"
      "{glyphname = l; layers = ({layerId = m1; shapes = ({closed = 1; nodes = ((1,1,o),(2,2,o),(3,3,l));},"
      "{closed = 0; nodes = ((1,1,o),(3,3,l));},{nodes = ();});});},\n"
      "{glyphname = r; layers = ({layerId = m1; shapes = ({ref = q; pos = (100,0); scale = (2,2); angle = 90;});});}"));
  ASSERT_EQ(f.Error, "");
  // The file's first curved path is quadratic: line-only contours follow it.
  const TOutlineElements& l = f.Layer("l")->Outline().Elements();
  ASSERT_EQ(l.Count(), 2);  // the empty path adds nothing
  EXPECT_EQ(l[0]->AsPath()->Contour().BezierCurve(), TBezierCurve::bcQuadraticTTF);
  // ContourText picks its own start point, so this text does not show where the contour begins;
  // the checks that follow do that on the points.
  EXPECT_EQ(ContourText(l[0]->AsPath()->Contour()), "closed (1,1) (2,2) 3,3");
  const TContour& closed = l[0]->AsPath()->Contour();
  EXPECT_TRUE(closed[0]->OnCurve);  // starts at the former last node
  EXPECT_EQ(closed[0]->Coordinate.X, 3);
  EXPECT_FALSE(l[1]->AsPath()->Contour()[0]->OnCurve);  // an open path keeps its order
  const TCompositeMember& c = f.Layer("r")->Outline().Elements()[0]->AsComponent()->Component();
  // (10, 0) is rotated, scaled, then moved: (100, 20).
  EXPECT_NEAR(c.xScale * 10 + c.offsetX, 100, 1e-9);
  // Worked through: turned by 90 degrees (10, 0) becomes (0, 10), doubled (0, 20), and moved by
  // (100, 0) it ends at (100, 20). The point's y is 0, so the other two matrix entries play no
  // part. The tolerance is there because the cosine of 90 degrees is not exactly zero in floating
  // point.
  EXPECT_NEAR(c.scale01 * 10 + c.offsetY, 20, 1e-9);
}

}  // namespace
}  // namespace vc
