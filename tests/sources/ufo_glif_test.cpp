// Glyph files read into a font: each case writes a few .glif files, reads
// them as the import's glyph stage does and compares the font's dump (or
// the exact message of the failure).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sources/ufo_test_support.h"

namespace vc {
namespace {

using testing::Glif;
using testing::TGlifFile;
using testing::TUFOFixture;

struct TGlifCase {
  const char* Name;
  std::vector<TGlifFile> Files;
  std::vector<std::string> Expected;  // the dump; or one line, the message
  // Read after Files, into the background of the same glyphs; when empty, that stage is skipped.
  // The initialiser lets a case leave it out.
  std::vector<TGlifFile> Background = {};
};

void PrintTo(const TGlifCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

std::string Contour(const std::vector<std::string>& aPoints) {
  std::string text = "    <contour>\n";
  for (const std::string& p : aPoints) text += "      <point " + p + "/>\n";
  return text + "    </contour>\n";
}

// aHead followed by aTail.
std::string Join(std::string aHead, const std::string& aTail) { return aHead.append(aTail); }

std::string Outline(const std::string& aParts) { return "  <outline>\n" + aParts + "  </outline>\n"; }

// aMore goes in verbatim with its leading blank. The dump lists xScale, xyScale, yxScale, yScale
// and the two offsets; attributes left out take the identity's 1,0,0,1,0,0, and offsets keep their
// fractions, 7.5 staying 7.5.
std::string Component(const std::string& aBase, const std::string& aMore = "") {
  return "    <component base=\"" + aBase + "\"" + aMore + "/>\n";
}

// Closed, as no point has the type move. Straight lines alone do not tell the kind of curve: the
// square is dumped as cubic except in QuadraticFirstFont, where the first glyph is quadratic and
// the square follows it, although the glyph before it is cubic.
const std::string kSquare = Contour({R"(x="0" y="0" type="line")", R"(x="10" y="0" type="line")",
                                     R"(x="10" y="10" type="line")"});
// A point's type tells of the segment that ends at it. The last two off-curve points lead back to
// 0,0, whose type curve closes the contour. Two off-curve points before each curve make it cubic;
// with just one before a curve, the contour is read as quadratic.
const std::string kCubic = Contour({R"(x="0" y="0" type="curve")", R"(x="1" y="5")", R"(x="5" y="9")",
                                    R"(x="10" y="10" type="curve")", R"(x="9" y="4")", R"(x="4" y="1")"});
const std::string kQuad = Contour({R"(x="0" y="0" type="qcurve")", R"(x="5" y="9")"});
const std::string kCubicPoints = "0,0,on 1,5,off 5,9,off 10,10,on 9,4,off 4,1,off";

// Halves round to even: 10.5 gives 10, 11.5 gives 12, and the advance 500.5 gives 500. An anchor
// name's ligComponent number counts from 1, so 3 makes a ligature of 3 and fills index 2, while 0
// leaves the name whole. A leading underscore makes a mark anchor. Code point 41 stays with glyph
// A, which has it first. A glyph in a component cycle, or using one, loses its outline, so A, B
// and C come out empty. Classes follow assembly order, in which component C precedes the A that
// uses it.
const std::vector<TGlifCase> kGlifCases = {
    {"FormatThreeRefused", {{"a", Glif(kSquare, "3")}}, {"Unsupported Glyph Interchange Format: 3 in glyphs/a.glif, line 2"}},
    {"FormatsOneAndTwoAlike",
     {{"a", Glif(Outline(kSquare), "1")}, {"b", Glif(Outline(kSquare), "2")}},
     {"a aw=0", "  cubic closed: 0,0,on 10,0,on 10,10,on", "b aw=0", "  cubic closed: 0,0,on 10,0,on 10,10,on",
      "classes:"}},
    {"CurveOffOffTwiceIsCubic",
     {{"a", Glif(Join("  <advance width=\"500.5\"/>\n", Outline(kCubic)))}},
     {"a aw=500", "  cubic closed: " + kCubicPoints, "classes:"}},
    {"MoveFirstIsOpen",
     {{"a", Glif(Outline(Contour({R"(x="0" y="0" type="move")", R"(x="10" y="0" type="line")",
                                   R"(x="10" y="10" type="line")"})))}},
     {"a aw=0", "  cubic open: 0,0,on 10,0,on 10,10,on", "classes:"}},
    {"OffCurvesOnlyAreQuadratic",
     {{"a", Glif(Outline(Contour({R"(x="0" y="0")", R"(x="10" y="0")", R"(x="10" y="10")", R"(x="0" y="10")"})))}},
     {"a aw=0", "  quad closed: 0,0,off 10,0,off 10,10,off 0,10,off", "classes:"}},
    {"MixedCurvesRefused",
     {{"a", Glif(Outline(Contour({R"(x="0" y="0" type="qcurve")", R"(x="1" y="1")", R"(x="2" y="2")",
                                   R"(x="3" y="3" type="curve")"})))}},
     {"Unsupported mixed curves in contour in glyphs/a.glif, line 4"}},
    {"OneOffCurveBeforeCurveIsQuadratic",
     {{"a", Glif(Outline(Contour({R"(x="0" y="0" type="line")", R"(x="5" y="9")", R"(x="10" y="0" type="curve")"})))}},
     {"a aw=0", "  quad closed: 0,0,on 5,9,off 10,0,on", "classes:"}},
    {"HalvesRoundToEven",
     {{"a", Glif(Outline(Contour({R"(x="10.5" y="11.5" type="line")", R"(x="-2.5" y="0.5" type="line")"})))}},
     {"a aw=0", "  cubic closed: 10,12,on -2,0,on", "classes:"}},
    {"OnePointMoveIsAnAnchor",
     {{"a", Glif(Outline(Contour({R"(x="100" y="200" type="move" name="top")"}) + kSquare))}},
     {"a aw=0", "  cubic closed: 0,0,on 10,0,on 10,10,on", "  anchor top base 0: 100,200", "classes: top"},
     {{"a", Glif(Outline(Contour({R"(x="1" y="2" type="move" name="bottom")"})))}}},
    {"ComponentCycle",
     {{"A", Glif(Outline(Component("B") + kSquare))},
      {"B", Glif(Outline(Component("A")))},
      {"C", Glif(Outline(Component("A")))},
      {"D", Glif(Outline(kSquare))}},
     {"A aw=0", "B aw=0", "C aw=0", "D aw=0", "  cubic closed: 0,0,on 10,0,on 10,10,on", "classes:",
      "warning: Glyph 'A' was not imported: its components form a cycle",
      "warning: Glyph 'B' was not imported: its components form a cycle",
      "warning: Glyph 'C' was not imported: its components form a cycle"}},
    {"MissingAndSelfComponentsWarned",
     {{"A", Glif(Outline(Component("Z") + Component("A") + kSquare))}},
     {"A aw=0", "  cubic closed: 0,0,on 10,0,on 10,10,on", "classes:",
      "warning: Component 'Z' referenced in glyph 'A' does not exist in the font",
      "warning: Component 'A' references itself"}},
    {"AssemblyOrder",
     {{"A", Glif(Outline(Component("C") + Contour({R"(x="1" y="1" type="move" name="fromA")"})))},
      {"B", Glif(Outline(Component("D", R"a( xOffset="5" yScale="-1")a")))},
      {"C", Glif(Outline(Contour({R"(x="2" y="2" type="move" name="fromC")"}) + kSquare))},
      {"D", Glif(Outline(kSquare))}},
     {"A aw=0", "  component C 1,0,0,1,0,0", "  anchor fromA base 0: 1,1", "B aw=0",
      "  component D 1,0,0,-1,5,0", "C aw=0", "  cubic closed: 0,0,on 10,0,on 10,10,on",
      "  anchor fromC base 0: 2,2", "D aw=0", "  cubic closed: 0,0,on 10,0,on 10,10,on", "classes: fromC fromA"}},
    {"FirstGlyphKeepsCodePoint",
     {{"A", Glif("  <unicode hex=\"0041\"/>\n  <unicode hex=\"e000\"/>\n")}, {"B", Glif("  <unicode hex=\"41\"/>\n")}},
     {"A aw=0", "  unicode 0041", "  unicode E000", "B aw=0", "classes:"}},
    {"BadCodePointsRefused", {{"A", Glif("  <unicode hex=\"D800\"/>\n")}}, {"Expecting a value: hex - D800 in glyphs/A.glif, line 3"}},
    {"ComponentTransform",
     {{"A", Glif(Outline(kSquare))},
      {"B", Glif(Outline(Component("A", R"a( xScale="2" xyScale="0.5" yxScale="-0.25" yScale="3" xOffset="7.5" yOffset="-8")a")))}},
     {"A aw=0", "  cubic closed: 0,0,on 10,0,on 10,10,on", "B aw=0", "  component A 2,0.5,-0.25,3,7.5,-8", "classes:"}},
    {"QuadraticFirstFont",
     {{"a", Glif(Outline(kQuad))}, {"b", Glif(Outline(kCubic))}, {"c", Glif(Outline(kSquare))}},
     {"a aw=0", "  quad closed: 0,0,on 5,9,off", "b aw=0", "  cubic closed: " + kCubicPoints, "c aw=0",
      "  quad closed: 0,0,on 10,0,on 10,10,on", "classes:"}},
    {"AnchorNames",
     {{"lig", Glif("  <anchor x=\"1\" y=\"2\" name=\"_\"/>\n  <anchor x=\"3\" y=\"4\" name=\"top_ligComponent_0\"/>\n"
                   "  <anchor x=\"5.5\" y=\"6.5\" name=\"a_b_ligComponent_3\"/>\n  <anchor x=\"7\" y=\"8\"/>\n"
                   "  <anchor x=\"9\" y=\"10\" name=\"_top\"/>\n")}},
     {"lig aw=0", "  ligature of 3", "  anchor noname base 0: 7,8", "  anchor noname mark 0: 1,2",
      "  anchor top_ligComponent_0 base 0: 3,4",
      // The third component's anchor comes with empty slots before it.
      "  anchor a_b base 0: 0,0", "  anchor a_b base 1: 0,0", "  anchor a_b base 2: 6,6", "  anchor top mark 0: 9,10",
      "classes: noname top_ligComponent_0 a_b top"}},
    {"AnchorOutsideSixteenBitsRefused",
     {{"a", Glif("  <anchor x=\"40000\" y=\"2\" name=\"top\"/>\n")}},
     {"Expecting a value: x - 40000 in glyphs/a.glif, line 3"}},
    {"MarkColorTag",
     {{"a", Glif("  <lib>\n    <dict>\n      <key>public.markColor</key>\n      <string>1,0,0,1</string>\n"
                 "    </dict>\n  </lib>\n")}},
     {"a aw=0", "  tag FFFF0000", "classes:"}},
    {"NotANumberRefused",
     {{"a", Glif(Outline(Contour({R"(x="1" y="1" type="line")", R"(x="nan" y="1" type="line")"})))}},
     {"Expecting a value: x - nan in glyphs/a.glif, line 6"}},
    {"UnknownPointTypeRefused",
     {{"a", Glif(Outline(Contour({R"(x="1" y="1" type="corner")"})))}},
     {"Unknown point type: corner in glyphs/a.glif, line 5"}},
    {"ContourChildMustBePoint",
     {{"a", Glif(Outline("    <contour>\n      <anchor/>\n    </contour>\n"))}},
     {"point not found in glyphs/a.glif, line 5"}},
    {"BackgroundDecomposesComponents",
     {{"A", Glif(Outline(kSquare))}, {"B", Glif("")}},
     {"A aw=0", "  cubic closed: 0,0,on 10,0,on 10,10,on", "B aw=0",
      "  background cubic closed: 5,0,on 15,0,on 15,10,on", "classes:"},
     {{"A", Glif("  <anchor x=\"1\" y=\"2\" name=\"top\"/>\n")},
      {"B", Glif(Outline(Component("A", R"a( xOffset="5")a")))}}},
};

// DocumentFailures below registers under GlifFiles, while these cases run as Cases/GlifFiles, so a
// filter of GlifFiles.* picks only the former.
class GlifFiles : public ::testing::TestWithParam<TGlifCase> {};

TEST_P(GlifFiles, ReadIntoTheFont) {
  const TGlifCase& c = GetParam();
  TUFOFixture f;
  try {
    f.ImportGlyphs(c.Files);
    // Must follow the foreground: a background component is replaced by contours, and in
    // BackgroundDecomposesComponents the square comes from A's foreground, since A's background
    // file has just an anchor. An xOffset of 5 moves its x range from 0-10 to 5-15.
    if (!c.Background.empty()) f.ImportBackground(c.Background);
  } catch (const EUFOException& e) {
    // A case that expects a dump fails here too, as the lone message differs from its lines. The
    // return keeps a partly read font from being dumped.
    EXPECT_EQ(std::vector<std::string>{e.Message()}, c.Expected);
    return;
  }
  // The dump holds glyphs, classes and warnings together, so an unexpected warning fails a case as
  // well.
  EXPECT_EQ(f.Dump(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlifFiles, ::testing::ValuesIn(kGlifCases),
                         [](const ::testing::TestParamInfo<TGlifCase>& aInfo) { return aInfo.param.Name; });

// A single-glyph import reads only the outline: contours in file order, a
// one-point move contour kept as a path, components dropped with a warning.
TEST(GlifSingleGlyph, ReadsTheOutlineOnly) {
  TUFOFixture f;
  f.ImportGlyphs({{"target", Glif("")}});
  // A second importer on the same font, with no UFO folder and without SetFullImport. Its one slot
  // is set up by hand and tied to glyph 0, "target", which the import above has to create first.
  TUFOImporter single(&f.font, "");
  single.GlyphOutlines().Init(1);
  single.GlyphOutlines()[0]->fGlyphIndex = 0;
  const std::string path = f.folder.Path() + "/art.glif";
  testing::WriteText(path, Glif(Join("  <unicode hex=\"0041\"/>\n  <advance width=\"300\"/>\n",
                                     Outline(Component("target") + kCubic + Contour({R"(x="1" y="2" type="move")"})))));
  single.ImportGlifFile(0, path);
  single.GlyphOutlines().PreProcess();
  TOutlineElements elements(nullptr);
  // The contours go into a list of the test's own, so the check is on what the slot holds and not
  // on the outline of glyph 0.
  single.GlyphOutlines()[0]->AddToContours(elements);
  std::vector<std::string> lines;
  TUFOFixture::DumpElements(elements, "", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"cubic closed: " + kCubicPoints, "cubic open: 1,2,on"}));
  // Slot 0 stands for the glyph "target", so a component with that base refers to the glyph being
  // read.
  EXPECT_EQ(single.Warnings(), std::vector<std::string>{"Component 'target' references itself"});
  // The file does give the code point 0041, so a count of zero shows that it was not taken over.
  EXPECT_EQ(f.font.Items(0)->CodePoints().Count(), 0);
}

// Files that are not there, not XML or not glyphs.
TEST(GlifFiles, DocumentFailures) {
  TUFOFixture f;
  // Gives the importer a slot 0, which the calls below read into one after another.
  f.ImportGlyphs({{"a", Glif("")}});
  const std::string dir = f.Ufo() + "/glyphs/";
  const auto message = [&](const std::string& aFile, const std::string& aText) {
    testing::WriteText(dir + aFile, aText);
    try {
      f.importer.ImportGlifFile(0, dir + aFile);
    } catch (const EUFOException& e) {
      return e.Message();
    }
    return std::string("read");
  };
  EXPECT_EQ(message("root.glif", "<?xml version=\"1.0\"?>\n\n<font format=\"2\"/>\n"),
            "glyph not found in glyphs/root.glif, line 3");
  EXPECT_EQ(message("noformat.glif", "<glyph>\n</glyph>\n"), "format not found in glyphs/noformat.glif, line 1");
  EXPECT_EQ(message("syntax.glif", "<glyph format=\"2\">\n  <outline>\n</glyph>\n"),
            "Failed to import UFO glyphs/syntax.glif: Start-end tags mismatch, line 3");
  try {
    f.importer.ImportGlifFile(0, dir + "none.glif");
    ADD_FAILURE() << "read a missing file";
  } catch (const EUFOException& e) {
    // A missing file is named by its full path, unlike the other messages, which shorten it to the
    // glyphs folder and the file name.
    EXPECT_EQ(e.Message(), "Required file is missing: " + dir + "none.glif");
  }
  // An entity the document type declares is not expanded.
  EXPECT_EQ(message("entity.glif", "<?xml version=\"1.0\"?>\n<!DOCTYPE glyph [<!ENTITY n \"3\">]>\n"
                                   "<glyph format=\"&n;\"/>\n"),
            "Unsupported Glyph Interchange Format: &n; in glyphs/entity.glif, line 3");
}

}  // namespace
}  // namespace vc
