// Transform scripts as files: the exact bytes written, what old and odd
// files read as, and texts that survive being saved again and again.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "runtime/utils_exceptions.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tools/transform_features_effects.h"
#include "tools/transform_features_glyph.h"
#include "tools/transform_features_metrics.h"
#include "tools/transform_features_outline.h"
#include "tools/transform_program.h"

namespace vc {
namespace {

// Binary mode keeps CR LF pairs as they are on disk, which the byte comparisons depend on. A file
// that cannot be opened gives an empty string rather than an error, so a failed save shows up as a
// mismatch in the caller.
std::string ReadBytes(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Wrats the operations in the frame the reader expects. The body must bring its own indentation
// and line ends. It goes in unescaped, so a case can close the script element itself and open a
// second one. Unlike saved files, the text has no byte order mark, so the loading tests also show
// that the mark is optional.
std::string Script(const std::string& aBody, const char* aRoot = "DATA") {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<") + aRoot + ">\r\n  <TransformScript>\r\n" +
         aBody + "  </TransformScript>\r\n</" + aRoot + ">\r\n";
}

// Gives typed access to the one operation a case loaded. The checks are EXPECTs because an ASSERT
// cannot be used in a function that returns a value; they do not stop the function, so it may only
// be called where exactly one operation of type T is expected.
template <class T>
T& Only(TTransformProgram& aProgram) {
  EXPECT_EQ(aProgram.Count(), 1);
  auto* feature = dynamic_cast<T*>(aProgram[0]);
  EXPECT_NE(feature, nullptr);
  return *feature;
}

TEST(TransformScriptFile, WritesTheExactBytes) {
  const std::string bom = "\xEF\xBB\xBF";
  TTransformProgram empty;
  // An empty program still writes the root and the script element, with the closing tag on a line
  // of its own.
  EXPECT_EQ(empty.GetXMLText(), bom +
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DATA>\r\n  <TransformScript>\r\n"
                                    "  </TransformScript>\r\n</DATA>\r\n");
  TTransformProgram program;
  // The first two operations show the two plain layouts: whole numbers are written without
  // decimals, and an operation without settings still gets an opening and a closing line instead
  // of a self-closing tag.
  program.Add(std::make_unique<TTransformFeatureOutlineMove>());
  program.Add(std::make_unique<TTransformFeatureOutlineRound>());
  auto scale = std::make_unique<TTransformFeatureOutlineScale>();
  // Percentages are written with four decimals, so 12.5 becomes 12.5000 and the untouched vertical
  // scale 100.0000, while the metrics width further down has two, 1500.00. The Around settings
  // come before the scale's own, and a true boolean is written as TRUE. Changing any of this
  // changes the files users have saved.
  scale->Horizontal = 12.5;
  scale->PreserveBearings = true;
  program.Add(std::move(scale));
  program.Add(std::make_unique<TTransformFeatureMetricsWidth>());
  EXPECT_EQ(program.GetXMLText(),
            bom +
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DATA>\r\n  <TransformScript>\r\n"
                "    <OutlineMove>\r\n      <Horizontal>0</Horizontal>\r\n      <Vertical>0</Vertical>\r\n"
                "    </OutlineMove>\r\n"
                "    <OutlineRound>\r\n    </OutlineRound>\r\n"
                "    <OutlineScale>\r\n      <AroundType>0</AroundType>\r\n      <AroundCorner>0</AroundCorner>\r\n"
                "      <AroundXPos>0</AroundXPos>\r\n      <AroundYPos>0</AroundYPos>\r\n"
                "      <Horizontal>12.5000</Horizontal>\r\n      <Vertical>100.0000</Vertical>\r\n"
                "      <PreserveBearings>TRUE</PreserveBearings>\r\n    </OutlineScale>\r\n"
                "    <MetricsWidth>\r\n      <WidthType>0</WidthType>\r\n      <Width>1500.00</Width>\r\n"
                "      <Adjust>0</Adjust>\r\n    </MetricsWidth>\r\n"
                "  </TransformScript>\r\n</DATA>\r\n");
}

// Every kind with settings away from its defaults: saved, read back and
// saved again gives the same bytes and the same descriptions, and Python's
// XML parser reads the file.
TEST(TransformScriptFile, EveryKindReadsBackEqual) {
  TTransformProgram program;
  // Kinds are numbered from 1 to the count without gaps, so a new kind enters this loop as soon as
  // the count grows. It then also needs a case in the switch below if it has settings of its own.
  for (int kind = 1; kind <= kTransformFeatureCount; ++kind) {
    std::unique_ptr<TBaseTransformFeature> f = CreateTransformFeature(static_cast<TFeature>(kind));
    ASSERT_NE(f, nullptr) << kind;
    EXPECT_EQ(static_cast<int>(f->Feature()), kind);
    // The name is what the file stores as the element name, so creating a feature from its own
    // name must lead back to the same kind.
    EXPECT_EQ(CreateTransformFeature(f->GetName())->Feature(), f->Feature()) << f->GetName();
    // Several kinds share these settings through a common base, so a cast finds them all without
    // listing each kind. The switch runs afterwards, and a value set there wins over one set here.
    if (auto* a = dynamic_cast<TTransformFeatureAround*>(f.get())) {
      a->AroundType = 2;
      a->AroundCorner = 5;
      a->AroundXPos = -12;
      a->AroundYPos = 34;
    }
    if (auto* t = dynamic_cast<TTransformFeatureEffectsThickness*>(f.get())) {
      t->Horizontal = -7;
      t->Vertical = 9;
      t->PreserveBearings = true;
    }
    switch (f->Feature()) {
      case TFeature::fGlyphOverrideRangeByCodepoints:
        // The text mixes a range with the characters that clash with XML markup and with the
        // script's own percent escapes.
        static_cast<TTransformFeatureGlyphOverrideRangeByCodepoints&>(*f).Characters = "A-Z <&>% x";
        break;
      case TFeature::fGlyphOverrideRangeByGlyphNames:
        // A CR LF inside a value is the hard part for XML, since parsers turn a plain pair into a
        // single LF.
        static_cast<TTransformFeatureGlyphOverrideRangeByGlyphNames&>(*f).GlyphNames = "a-z\r\nA.sc";
        break;
      case TFeature::fGlyphInsertGlyphs: {
        auto& g = static_cast<TTransformFeatureGlyphInsertGlyphs&>(*f);
        g.GlyphNames = "Aacute=A+acute";
        g.Ranges = false;
        break;
      }
      case TFeature::fGlyphInsertCharacters: {
        auto& c = static_cast<TTransformFeatureGlyphInsertCharacters&>(*f);
        c.Characters = "U+0100-U+017F";
        c.OverrideRange = true;
        break;
      }
      case TFeature::fGlyphCompleteComposites:
        static_cast<TTransformFeatureGlyphCompleteComposites&>(*f).Mechanism = 1;
        break;
      case TFeature::fOutlinePosition: {
        auto& p = static_cast<TTransformFeatureOutlinePosition&>(*f);
        p.Coverage = 2;
        p.Horizontal = 11;
        p.Vertical = -22;
        p.AroundCorner = 8;
        break;
      }
      case TFeature::fOutlineMove: {
        auto& m = static_cast<TTransformFeatureOutlineMove&>(*f);
        m.Horizontal = -5;
        m.Vertical = 7;
        break;
      }
      case TFeature::fOutlineRotate: static_cast<TTransformFeatureOutlineRotate&>(*f).Angle = -33.25; break;
      case TFeature::fOutlineScale: {
        auto& s = static_cast<TTransformFeatureOutlineScale&>(*f);
        // Four decimals are exactly what the file keeps. A value with more digits would come back
        // rounded and no longer match the original.
        s.Horizontal = 33.3333;
        s.Vertical = 250;
        s.PreserveBearings = true;
        break;
      }
      case TFeature::fOutlineMirror: {
        auto& m = static_cast<TTransformFeatureOutlineMirror&>(*f);
        m.Horizontal = false;
        m.Vertical = true;
        m.PreserveBearings = true;
        break;
      }
      case TFeature::fOutlineSkew: {
        auto& s = static_cast<TTransformFeatureOutlineSkew&>(*f);
        // The skew is set through its setters, which limit the angle to 75 degrees either way.
        // Both values lie inside that range and are stored unchanged.
        s.SetHorizontal(-12.5);
        s.SetVertical(3);
        break;
      }
      case TFeature::fOutlineOnOffCurve: static_cast<TTransformFeatureOutlineOnOffCurve&>(*f).OnCurve = true; break;
      case TFeature::fMetricsWidth: {
        auto& w = static_cast<TTransformFeatureMetricsWidth&>(*f);
        // Widths keep two decimals in the file, so 55.5 is written as 55.50 and reads back equal.
        w.Width = 55.5;
        w.WidthType = 3;
        w.Adjust = 2;
        break;
      }
      case TFeature::fMetricsBearings: {
        auto& b = static_cast<TTransformFeatureMetricsBearings&>(*f);
        b.LeftSideType = 4;
        b.LeftSideValue = 150;
        b.RightSideType = 2;
        b.RightSideValue = -3;
        break;
      }
      case TFeature::fEffectsItalic: {
        auto& i = static_cast<TTransformFeatureEffectsItalic&>(*f);
        i.Angle = -9.5;
        i.UpdateMetrics = true;
        i.PreserveBearings = true;
        break;
      }
      case TFeature::fEffectsBold: static_cast<TTransformFeatureEffectsBold&>(*f).UpdateMetrics = true; break;
      case TFeature::fEffectsRandomPointMovement: {
        auto& r = static_cast<TTransformFeatureEffectsRandomMovePoints&>(*f);
        r.MoveType = 2;
        r.MaxHorizontal = 3;
        r.MaxVertical = 0;
        break;
      }
      case TFeature::fOtherComments:
        // Quotes, an ampersand, angle brackets and a line break together check that comment text
        // cannot be taken for markup.
        static_cast<TTransformFeatureOtherComments&>(*f).Content = "Line one & \"two\"\r\n<three>";
        break;
      // Kinds without a case have only what the two casts above gave them, if anything.
      default: break;
    }
    // Ownership passes to the program here, so f must not be used after this line.
    program.Add(std::move(f));
  }
  testing::TTempFolder folder;
  const std::string path = folder.Path() + "/all.xml";
  program.SaveToFile(path);
  TTransformProgram read;
  read.LoadFromFile(path);
  // This has to stop the test on a mismatch, because the loop below indexes both programs up to
  // the full count.
  ASSERT_EQ(read.Count(), kTransformFeatureCount);
  for (int i = 0; i < kTransformFeatureCount; ++i)
    EXPECT_EQ(read[i]->ToFullString(), program[i]->ToFullString()) << read[i]->GetName();
  // Both sides begin with the byte order mark. Equality means that the loaded program would write
  // the very file it came from.
  EXPECT_EQ(read.GetXMLText(), ReadBytes(path));
  // A separate parser catches mistakes that our writer and reader share, which a round trip alone
  // would hide.
  EXPECT_EQ(testing::RunOracle("tools/oracle/parse_xml.py", {path}).Output, "DATA 29\n");
}

TEST(TransformScriptFile, ReadsOldAndOddFiles) {
  // Each check receives the program after its text has loaded without an exception.
  struct Case {
    const char* name;
    std::string text;
    std::function<void(TTransformProgram&)> check;
  };
  // Older property names carry other units. Angle holds hundredths of a degree, so 1050 reads as
  // 10.5, while Angle2 holds degrees. Skew went from slope times 100, to slope, to degrees in
  // Horizontal3. Degrees from a file bypass the setter's limit, so 100 stays 100. A root other
  // than DATA gives an empty program without an error, an entity XML does not know stays as typed,
  // and a width type of 7 is kept as read.
  const Case cases[] = {
      {"rotate angle in hundredths", Script("    <OutlineRotate><Angle>1050</Angle></OutlineRotate>\r\n"),
       [](TTransformProgram& p) { EXPECT_DOUBLE_EQ(Only<TTransformFeatureOutlineRotate>(p).Angle, 10.5); }},
      {"rotate angle as real", Script("    <OutlineRotate><Angle2>10.5000</Angle2></OutlineRotate>\r\n"),
       [](TTransformProgram& p) { EXPECT_DOUBLE_EQ(Only<TTransformFeatureOutlineRotate>(p).Angle, 10.5); }},
      {"skew slope times 100", Script("    <OutlineSkew><Horizontal>50</Horizontal></OutlineSkew>\r\n"),
       [](TTransformProgram& p) {
         // 50 stands for a slope of 0.5, and the arc tangent of 0.5 is about 26.565 degrees. In
         // the next case a slope of 1.0 gives 45.
         EXPECT_NEAR(Only<TTransformFeatureOutlineSkew>(p).Horizontal(), 26.56505117707799, 1e-12);
       }},
      {"skew slope", Script("    <OutlineSkew><Horizontal2>1.0</Horizontal2></OutlineSkew>\r\n"),
       [](TTransformProgram& p) { EXPECT_NEAR(Only<TTransformFeatureOutlineSkew>(p).Horizontal(), 45, 1e-12); }},
      {"skew degrees unclamped", Script("    <OutlineSkew><Horizontal3>100</Horizontal3></OutlineSkew>\r\n"),
       [](TTransformProgram& p) { EXPECT_EQ(Only<TTransformFeatureOutlineSkew>(p).Horizontal(), 100); }},
      {"root in lower case", Script("    <outlinemove/>\r\n", "data"),
       [](TTransformProgram& p) {
         // Both the root and the operation are in lower case here, so names match without regard
         // to case. The self-closing element leaves the settings at their defaults.
         auto& m = Only<TTransformFeatureOutlineMove>(p);
         EXPECT_EQ(m.Horizontal, 0);
         EXPECT_EQ(m.Vertical, 0);
       }},
      {"another root", Script("    <OutlineMove/>\r\n", "Script"),
       [](TTransformProgram& p) { EXPECT_EQ(p.Count(), 0); }},
      {"two scripts and an unknown operation",
       Script("    <OutlineRound/>\r\n    <Sparkle/>\r\n  </TransformScript>\r\n  <TransformScript>\r\n"
              "    <OutlineOptimize/>\r\n"),
       [](TTransformProgram& p) {
         // The operations of both script elements end up in one list, in file order. The unknown
         // operation between them is skipped silently, unlike an unknown property, which is an
         // error.
         ASSERT_EQ(p.Count(), 2);
         EXPECT_EQ(p[0]->Feature(), TFeature::fOutlineRound);
         EXPECT_EQ(p[1]->Feature(), TFeature::fOutlineOptimize);
       }},
      {"entities in a list",
       Script("    <GlyphOverrideRange><Characters>%lt;a%lt b&amp;%pc;</Characters></GlyphOverrideRange>\r\n"),
       [](TTransformProgram& p) {
         // Two layers are undone in turn. XML turns &amp; into &, giving %lt;a%lt b&%pc;. Then the
         // script escapes are resolved: %lt; becomes < and %pc; becomes %, while %lt without its
         // semicolon stays as it is.
         EXPECT_EQ(Only<TTransformFeatureGlyphOverrideRangeByCodepoints>(p).Characters, "<a%lt b&%");
       }},
      {"booleans",
       Script("    <OutlineMirror><Horizontal>1</Horizontal><Vertical>tRuE</Vertical>"
              "<PreserveBearings>yes</PreserveBearings></OutlineMirror>\r\n"),
       [](TTransformProgram& p) {
         // Only the word TRUE, in any mix of case, counts as true. Both 1 and yes read as false,
         // without an error.
         auto& m = Only<TTransformFeatureOutlineMirror>(p);
         EXPECT_FALSE(m.Horizontal);
         EXPECT_TRUE(m.Vertical);
         EXPECT_FALSE(m.PreserveBearings);
       }},
      {"empty elements",
       Script("    <OutlineMirror><Horizontal/></OutlineMirror>\r\n"
              "    <GlyphInsertGlyphs><GlyphNames></GlyphNames></GlyphInsertGlyphs>\r\n"),
       [](TTransformProgram& p) {
         // An empty boolean is false and an empty list is an empty text. An empty integer, by
         // contrast, is refused, as the next test shows.
         ASSERT_EQ(p.Count(), 2);
         EXPECT_FALSE(static_cast<TTransformFeatureOutlineMirror*>(p[0])->Horizontal);
         EXPECT_EQ(static_cast<TTransformFeatureGlyphInsertGlyphs*>(p[1])->GlyphNames, "");
       }},
      {"an undeclared entity stays text",
       Script("    <OtherComments><Content>a &foo; b</Content></OtherComments>\r\n"),
       [](TTransformProgram& p) { EXPECT_EQ(Only<TTransformFeatureOtherComments>(p).Content, "a &foo; b"); }},
      {"width type 7", Script("    <MetricsWidth><WidthType>7</WidthType></MetricsWidth>\r\n"),
       [](TTransformProgram& p) { EXPECT_EQ(Only<TTransformFeatureMetricsWidth>(p).WidthType, 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh program for each case keeps operations from one text out of the next.
    TTransformProgram program;
    program.LoadFromText(c.text);
    c.check(program);
  }
}

TEST(TransformScriptFile, RefusesBadPropertiesKeepingWhatCameBefore) {
  // The message is compared in full, so its wording and the element names in it are part of what
  // is fixed here.
  struct Case {
    const char* name;
    std::string body;
    const char* message;
  };
  // 2147483648 is one more than the largest 32-bit signed integer. NaN and inf are spellings that
  // C's strtod accepts as numbers, so the reader has to refuse them itself. The last case shows
  // that an operation without settings rejects even an empty property.
  const Case cases[] = {
      {"unknown property", "<OutlineMove><Horizontal>3</Horizontal><Depth>1</Depth></OutlineMove>",
       "Unknown attribute <Depth> at <OutlineMove>"},
      {"empty integer", "<OutlineMove><Horizontal></Horizontal></OutlineMove>",
       "Invalid value <> at <Horizontal>"},
      {"not a whole number", "<OutlineMove><Horizontal>3x</Horizontal></OutlineMove>",
       "Invalid value <3x> at <Horizontal>"},
      {"beyond 32 bits", "<OutlineMove><Vertical>2147483648</Vertical></OutlineMove>",
       "Invalid value <2147483648> at <Vertical>"},
      {"not a number", "<OutlineRotate><Angle2>NaN</Angle2></OutlineRotate>", "Invalid value <NaN> at <Angle2>"},
      {"infinite", "<MetricsWidth><Width>inf</Width></MetricsWidth>", "Invalid value <inf> at <Width>"},
      {"no settings", "<OutlineRound><Depth/></OutlineRound>", "Unknown attribute <Depth> at <OutlineRound>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTransformProgram program;
    try {
      // The bad operation sits between two good ones, so the check below can tell what happens to
      // those before it and those after it.
      program.LoadFromText(Script("    <OutlineOptimize/>\r\n    " + c.body + "\r\n    <OutlineRound/>\r\n"));
      ADD_FAILURE() << "no error";
    } catch (const EReadException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Only the operation before the error remains. The faulty one is not kept even when a property
    // was read first, as with the Horizontal of 3 in the first case, and the one behind it is
    // never reached.
    ASSERT_EQ(program.Count(), 1);
    EXPECT_EQ(program[0]->Feature(), TFeature::fOutlineOptimize);
  }
  TTransformProgram program;
  // Unclosed elements and a missing file raise the same exception type as a bad property, so a
  // caller needs a single handler.
  EXPECT_THROW(program.LoadFromText("<DATA><TransformScript>"), EReadException);
  testing::TTempFolder folder;
  EXPECT_THROW(program.LoadFromFile(folder.Path() + "/missing.xml"), EReadException);
}

// Line breaks in lists and comments: the file does not grow and the texts
// stay as they were.
TEST(TransformScriptFile, LineBreaksSurviveRepeatedSaves) {
  TTransformProgram program;
  auto range = std::make_unique<TTransformFeatureGlyphOverrideRangeByGlyphNames>();
  // CR LF, a lone LF and a trailing break are mixed on purpose. A reader or writer that unified
  // line ends would change at least one of them.
  range->GlyphNames = "a\r\nb\nc\r\n";
  program.Add(std::move(range));
  auto comment = std::make_unique<TTransformFeatureOtherComments>();
  comment->Content = "first\r\nsecond\r\n\r\nthird";
  program.Add(std::move(comment));
  testing::TTempFolder folder;
  const std::string path = folder.Path() + "/CurrentTransformProgram.xml";
  program.SaveToFile(path);
  const std::string first = ReadBytes(path);
  // Each cycle loads what the previous one saved and compares it with the first file, so even one
  // extra byte per save is noticed.
  for (int cycle = 0; cycle < 5; ++cycle) {
    TTransformProgram read;
    read.LoadFromFile(path);
    EXPECT_EQ(static_cast<TTransformFeatureGlyphOverrideRangeByGlyphNames*>(read[0])->GlyphNames, "a\r\nb\nc\r\n");
    EXPECT_EQ(static_cast<TTransformFeatureOtherComments*>(read[1])->Content, "first\r\nsecond\r\n\r\nthird");
    read.SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), first) << "cycle " << cycle;
  }
}

TEST(TransformScriptTexts, EncodingsAndDescriptions) {
  // CR is written as %#xD; because an XML parser would drop a bare one in front of LF. The percent
  // sign needs its own escape, or a text that happens to contain %lt; would come back as <. With
  // it, that text is stored as %pc;lt; instead.
  EXPECT_EQ(EncodeScriptText("a\r\n%&<>b"), "a%#xD;\n%pc;%amp;%lt;%gt;b");
  EXPECT_EQ(DecodeScriptText("a%#xD;\n%pc;%amp;%lt;%gt;b"), "a\r\n%&<>b");
  // Anything that is not a complete, known escape is left alone: a missing semicolon, an unknown
  // name, a percent sign at the end.
  EXPECT_EQ(DecodeScriptText("%lt %foo; 100%"), "%lt %foo; 100%");
  EXPECT_EQ(EscapeXMLText("\"a&b'<c>"), "&quot;a&amp;b&apos;&lt;c&gt;");

  TTransformFeatureGlyphOverrideRangeByGlyphNames names;
  // The short form is cut to 200 characters, while the full form keeps all 500 names plus the
  // caption and one separator, hence 501.
  names.GlyphNames = std::string(500, 'n');
  EXPECT_EQ(names.ToShortString().size(), 200u);
  EXPECT_EQ(names.ToFullString().size(), names.Caption().size() + 501);
  TTransformFeatureOtherComments comment;
  // Blanks and breaks around the text are trimmed and the inner CR LF becomes one space. The
  // result is then cut to 40 characters: 38 times x, the space and y, so z no longer fits.
  comment.Content = "  \r\n" + std::string(38, 'x') + "\r\nyz and more  ";
  EXPECT_EQ(comment.ToFullString(), "Comments - " + std::string(38, 'x') + " y");

  TTransformFeatureOutlineSkew skew;
  // Angles above 180 first have 360 taken off, then the limit of 75 applies. So 270 becomes -90
  // and is stored as -75, and 181 becomes -179 and ends at -75 too, whereas 100 is only limited,
  // to 75.
  const std::pair<double, double> setter[] = {{100, 75}, {270, -75}, {-30, -30}, {190, -75}, {181, -75}};
  for (const auto& [in, stored] : setter) {
    skew.SetHorizontal(in);
    EXPECT_EQ(skew.Horizontal(), stored) << in;
  }
  TTransformFeatureOutlineRotate rotate;
  // The description shows the angle with its sign reversed, so 10 reads as -10.00. With an around
  // type of 2, the custom point is added in brackets.
  rotate.Angle = 10;
  rotate.AroundType = 2;
  rotate.AroundXPos = 3;
  rotate.AroundYPos = -4;
  EXPECT_EQ(rotate.ToFullString(), "Rotate -10.00 deg. (3, -4)");
  TTransformFeatureMetricsBearings bearings;
  // The left side has a type but its value was never set, and the description leaves it out. Only
  // the right side appears.
  bearings.LeftSideType = 3;
  bearings.RightSideType = 4;
  bearings.RightSideValue = 150;
  EXPECT_EQ(bearings.ToFullString(), "Bearings RS perc:150");
  EXPECT_EQ(TransformGroupCaption(2), "Outlines");
  // Numbers outside the known groups or features give an empty caption, not an exception.
  EXPECT_EQ(TransformGroupCaption(6), "");
  EXPECT_EQ(TransformFeatureCaption(16), "Round X/Y Coordinates");
  EXPECT_EQ(TransformFeatureCaption(0), "");
}

TEST(TransformProgramList, AddMoveRemove) {
  TTransformProgram program;
  // The program owns the features; the returned pointers serve here to recognise them after the
  // list is reordered.
  auto* a = program.Add(std::make_unique<TTransformFeatureOutlineMove>());
  auto* b = program.Add(std::make_unique<TTransformFeatureOutlineRound>());
  auto* c = program.Add(std::make_unique<TTransformFeatureOutlineOptimize>());
  // Moving takes the item out and inserts it at the new place, so a, b, c becomes c, a, b. A swap
  // would have given c, b, a.
  program.Move(2, 0);
  EXPECT_EQ(program[0], c);
  EXPECT_EQ(program[1], a);
  // Removal goes by pointer, not by index. The pointer is not used again afterwards.
  program.Remove(a);
  ASSERT_EQ(program.Count(), 2);
  EXPECT_EQ(program[1], b);
  // With two items left, 2 is the first index past the end. Bad positions throw and are not
  // clamped, for the target of a move as well.
  EXPECT_THROW(program.Get(2), Exception);
  EXPECT_THROW(program.Move(0, 5), Exception);
}

}  // namespace
}  // namespace vc
