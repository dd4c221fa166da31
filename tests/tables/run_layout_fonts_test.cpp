// Laying out shaped runs of real fonts: mixed directions and alignment,
// wrapping, all-instances cells and vertical columns; hit tests on the
// cells; the dotted circles of the invalid-mark pass against hb-shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "run_layout_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/fixture_files.h"
#include "support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::RunMetrics;

const std::string kFonts = "/usr/share/fonts/truetype/";

class RunLayoutFontsTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  // The imported font at aPath (face aFace); null when it is not installed.
  // Each font is imported once per test.
  TFontContainer* Load(const std::string& aPath, int aFace = 0) {
    const std::string key = aPath + "#" + std::to_string(aFace);
    if (auto found = fLoaded.find(key); found != fLoaded.end()) return found->second;
    TFontContainer*& font = fLoaded[key];
    const std::vector<uint8_t> file = testing::FileBytes(aPath);
    if (file.empty()) return font = nullptr;
    fImports.push_back(std::make_unique<testing::TImport>());
    if (fImports.back()->Run(file, TImportContext::Normal, testing::FaceOffset(file, aFace)) != "") return font = nullptr;
    return font = &fImports.back()->Font;
  }
  // The run-layout fixture (letters 500, space 250, comma 200, marks on
  // (250, 700) anchors, no U+25CC), built once per build folder.
  TFontContainer* Fixture() {
    static const std::string path =
        testing::OracleFixtureFile("layout/oracle/run_layout_fixture.py", "run-layout-fixture.ttf");
    fFixturePath = path;
    return path.empty() ? nullptr : Load(path);
  }
  std::unique_ptr<TGlyphRun> Shaped(TFontContainer& aFont, const std::string& aText,
                                    const TOpenTypeFeatureTagRecList& aTags = {}) {
    auto run = std::make_unique<TGlyphRun>(&aFont);
    run->SetTraced(true);
    run->AddString(aText, aFont.LayerInstance().Layer());
    testing::ShapeRun(*run, aFont, aTags);
    return run;
  }
  std::vector<std::unique_ptr<testing::TImport>> fImports;
  std::map<std::string, TFontContainer*> fLoaded;
  std::string fFixturePath;
};

// "name@x" per glyph ("name@x,y" off the first baseline), segments joined
// by " | "; the cell width follows as ":w" when it is not the glyph's own
// advance.
std::string Cells(const TGlyphRun& aRun) {
  std::ostringstream out;
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    if (aRun.Items(s)->Count() == 0) continue;
    if (out.tellp() > 0) out << " | ";
    for (int32_t i = 0; i < aRun.Items(s)->Count(); ++i) {
      const TGlyphPositioning& g = *aRun.Items(s)->Items(i);
      if (i) out << " ";
      out << g.GlyphName() << "@" << std::llround(g.fLeft);
      if (std::llround(g.fBase) != 0) out << "," << std::llround(g.fBase);
    }
  }
  return out.str();
}

// ---- mixed directions and alignment

struct TMixedCase {
  const char* Name;
  const char* Text;
  bool SingleLine, ForceLeft;
  const char* Expected;
};

TEST_F(RunLayoutFontsTest, MixedDirectionsAndAlignment) {
  TFontContainer* font = Fixture();
  ASSERT_TRUE(font);
  // Area 0 ... 10000 wide, origin (0, 0), scale 1: line height 1000.
  const TMixedCase cases[] = {
      // Right-aligned (the first strong letter is Hebrew); the space moves
      // into the digits' segment, which stands left of the Hebrew.
      {"hebrew-space-digits", "\xD7\x90\xD7\x91 123", true, false,
       "uni05D0@9500 uni05D1@9000 | space@7250 one@7500 two@8000 three@8500"},
      // Arabic-Indic digits stay in the Arabic segment and read left to
      // right between the letters around them.
      {"arabic-indic-digits", "\xD8\xA8\xD9\xA1\xD9\xA2\xD8\xA7", true, false,
       "uni0628@9500 uni0661@8500 uni0662@9000 uni0627@8000"},
      {"arabic-indic-digits-left", "\xD8\xA8\xD9\xA1\xD9\xA2\xD8\xA7", true, true,
       "uni0628@1500 uni0661@500 uni0662@1000 uni0627@0"},
      // Latin after Hebrew follows the run's right alignment, unless left
      // justification is forced.
      {"hebrew-then-latin", "\xD7\x90\xD7\x91 cd", true, false,
       "uni05D0@9500 uni05D1@9000 | space@7750 c@8000 d@8500"},
      {"hebrew-then-latin-forced-left", "\xD7\x90\xD7\x91 cd", true, true,
       "uni05D0@500 uni05D1@0 | space@1000 c@1250 d@1750"},
      {"latin-then-hebrew", "ab \xD7\x90\xD7\x91", true, false, "a@0 b@500 space@1000 | uni05D0@1750 uni05D1@1250"},
      // A mark sits on its base's anchor and does not move the pen.
      {"mark-on-base", "ab\xCC\x81" "c", true, false, "a@0 b@500 acutecomb@750,-700 c@1000"},
      // A line break ends its segment: the next one starts at the origin's
      // x one line lower, but not in single-line mode.
      {"line-break", "ab\ncd", false, false, "a@0 b@500 newline@1000 | c@0,1000 d@500,1000"},
      {"line-break-single-line", "ab\ncd", true, false, "a@0 b@500 newline@1000 | c@1000 d@1500"},
  };
  for (const TMixedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TGlyphRun> run = Shaped(*font, c.Text);
    run->CalcPositions(TRect{0, 0, 10000, 10000}, 1.0, TPointF{0, 0}, c.SingleLine, false,
                       TWritingMode::wmHorizontalTB, RunMetrics(*run), false, c.ForceLeft,
                       TGlyphDrawMode::gdmMonochrome);
    EXPECT_EQ(Cells(*run), c.Expected);
  }
}

// Digits with a separator inside Hebrew: the digits' own segment stands
// where hb-shape puts it when the text is cut into its bidi runs by hand
// and the runs are set in visual order, right-aligned.
TEST_F(RunLayoutFontsTest, NumberInsideHebrewMatchesTheRunsInVisualOrder) {
  TFontContainer* font = Fixture();
  ASSERT_TRUE(font);
  const std::string alef = "\xD7\x90", bet = "\xD7\x91";
  std::unique_ptr<TGlyphRun> run = Shaped(*font, alef + " 1,234 " + bet);
  ASSERT_EQ(run->Count(), 3);
  run->CalcPositions(TRect{0, 0, 10000, 10000}, 1.0, TPointF{0, 0}, true, false, TWritingMode::wmHorizontalTB,
                     RunMetrics(*run), false, false, TGlyphDrawMode::gdmMonochrome);
  // Visual order from the right: alef, " 1,234 ", bet.
  const auto shape = [&](const std::string& aText, const char* aScript, const char* aDirection) {
    const testing::TOracleResult oracle =
        testing::RunOracleCached("layout/oracle/shape_oracle.py", {fFixturePath, aScript, aDirection, "", "", aText});
    EXPECT_EQ(oracle.Status, 0);
    return oracle.Lines();
  };
  const auto advance = [](const std::vector<std::string>& aLines) {
    long sum = 0;
    for (const std::string& line : aLines) {
      std::istringstream in(line);
      long g, x, y, ax;
      in >> g >> x >> y >> ax;
      sum += ax;
    }
    return sum;
  };
  const std::vector<std::string> number = shape(" 1,234 ", "Latn", "ltr");
  const long numberLeft = 10000 - advance(shape(alef, "Hebr", "rtl")) - advance(number);
  const TScriptSegment& digits = *run->Items(1);
  ASSERT_EQ(digits.Count(), static_cast<int32_t>(number.size()));
  for (int32_t i = 0; i < digits.Count(); ++i) {
    std::istringstream in(number[static_cast<size_t>(i)]);
    long g, x, y, ax;
    in >> g >> x >> y >> ax;
    EXPECT_EQ(digits.Items(i)->Glyph()->GlyphIndex(), g);
    EXPECT_EQ(std::llround(digits.Items(i)->fLeft), numberLeft + x) << i;
  }
  EXPECT_EQ(std::llround(run->Items(2)->Items(0)->fLeft), numberLeft - 500);
}

// ---- wrapping

struct TWrapCase {
  const char* Name;
  const char* Text;
  int32_t Width;
  const char* Expected;
  int32_t Lines;
};

TEST_F(RunLayoutFontsTest, WrappingBreaksLinesInTheArea) {
  TFontContainer* font = Fixture();
  ASSERT_TRUE(font);
  const TWrapCase cases[] = {
      // "ab " fits, "cd" would reach 2250: the line breaks before it.
      {"before-the-word", "ab cd", 2000, "a@0 b@500 space@1000 c@0,1000 d@500,1000", 2},
      // The first letter of "cdef" still fits: the break goes back to the
      // word's start.
      {"word-start", "ab cdef", 2000,
       "a@0 b@500 space@1000 c@0,1000 d@500,1000 e@1000,1000 f@0,2000", 3},
      // A word wider than the area breaks at the glyph that overflows.
      {"long-word", "abcde", 1600, "a@0 b@500 c@1000 d@0,1000 e@500,1000", 2},
      // Spaces at the end of a line never break it.
      {"trailing-spaces", "ab    ", 1100, "a@0 b@500 space@1000 space@1250 space@1500 space@1750", 1},
      // A mark stays with its base at the end of the line.
      {"mark-stays", "ab\xCC\x81" "c", 1100, "a@0 b@500 acutecomb@750,-700 c@0,1000", 2},
      // Several lines: fLineCount counts them.
      {"three-lines", "ab cd ef", 1100,
       "a@0 b@500 space@1000 c@0,1000 d@500,1000 space@1000,1000 e@0,2000 f@500,2000", 3},
  };
  for (const TWrapCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TGlyphRun> run = Shaped(*font, c.Text);
    run->CalcPositions(TRect{0, 0, c.Width, 10000}, 1.0, TPointF{0, 0}, false, true, TWritingMode::wmHorizontalTB,
                       RunMetrics(*run), false, false, TGlyphDrawMode::gdmMonochrome);
    EXPECT_EQ(Cells(*run), c.Expected);
    EXPECT_EQ(run->LineCount(), c.Lines);
    EXPECT_EQ(run->Bottom(), (c.Lines - 1) * 1000 - 800);
  }
}

TEST_F(RunLayoutFontsTest, RightAlignedWrappingAndAFixedBaseline) {
  TFontContainer* font = Fixture();
  ASSERT_TRUE(font);
  const std::string alef = "\xD7\x90", bet = "\xD7\x91", gimel = "\xD7\x92";
  std::unique_ptr<TGlyphRun> run = Shaped(*font, alef + bet + " " + gimel + bet + gimel);
  // From the top of the first line at (100, 50): the first baseline is one
  // ascent lower; lines end at the area's right edge.
  run->CalcPositions(TRect{100, 50, 1700, 10000}, 1.0, TPointF{100, 50}, false, true, TWritingMode::wmHorizontalTB,
                     RunMetrics(*run), true, false, TGlyphDrawMode::gdmMonochrome);
  EXPECT_EQ(Cells(*run), "uni05D0@1200,850 uni05D1@700,850 space@450,850 uni05D2@1200,1850 uni05D1@700,1850 "
                         "uni05D2@200,1850");
  EXPECT_EQ(run->Origin().Y, 850);
  EXPECT_EQ(run->LineCount(), 1850 / 1000 + 1);
  EXPECT_EQ(run->Bottom(), 1850 - 800);
  const TGlyphPositioning& first = *run->Items(0)->Items(0);
  EXPECT_EQ(first.fTop, 50);
  EXPECT_EQ(first.fBottom, 1050);
  EXPECT_EQ(first.fLineHeight, 1000);
  EXPECT_EQ(first.fScale, 1.0);
}

// With all instances shown each glyph has a cell of its own whose ink
// starts one eighth of an em after the cell's left.
TEST_F(RunLayoutFontsTest, AllInstancesCellsKeepTheirMargin) {
  TFontContainer* font = Fixture();
  ASSERT_TRUE(font);
  TGlyphRun run(font);
  run.SetTraced(true);
  run.SetAllInstances(true);
  TBaseLayer* layer = font->LayerInstance().Layer();
  for (const char* name : {"a", "comma", "b"}) {
    TScriptSegment* segment = run.NewSegment(ShapingTag("latn"), TBidiClass::bcLeftToRight, layer);
    TGlyphContainer* glyph = font->Items(font->GlyphIndexByName(name));
    segment->AddGlyphPositioning(glyph, layer, nullptr, glyph->FirstCodePoint());
  }
  run.CalcPositions(TRect{0, 0, 10000, 10000}, 0.5, TPointF{0, 0}, false, true, TWritingMode::wmHorizontalTB,
                    RunMetrics(run), false, false, TGlyphDrawMode::gdmMonochrome);
  // Margin 1000 / 8 * 0.5; inks 400 and 100 units wide from x 50.
  double cellLeft = 0;
  for (int32_t s = 0; s < run.Count(); ++s) {
    const TGlyphPositioning& g = *run.Items(s)->Items(0);
    const double inkWidth = g.GlyphName() == "comma" ? 100 : 400;
    EXPECT_DOUBLE_EQ(g.fLeft + 50 * 0.5, cellLeft + 62.5) << s;
    EXPECT_DOUBLE_EQ(g.fRight - g.fLeft, 62.5 + 62.5 + inkWidth * 0.5) << s;
    cellLeft = g.fRight;
  }
}

// ---- vertical columns

TEST_F(RunLayoutFontsTest, VerticalColumnsMatchHarfBuzzAdvances) {
  const std::string path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  TFontContainer* font = Load(path, 0);
  VC_REQUIRE(font, ::vc::testing::DebianPackageOf(path), path);
  // One script (Han and punctuation): 「日本語、漢字。中国語」
  const std::string text = "\xE3\x80\x8C\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x80\x81\xE6\xBC\xA2\xE5\xAD\x97"
                           "\xE3\x80\x82\xE4\xB8\xAD\xE5\x9B\xBD\xE8\xAA\x9E\xE3\x80\x8D";
  TOpenTypeFeatureTagRecList tags;
  TOpenTypeFeatureTagRec vert;
  ASSERT_TRUE(StringToFeatureTag("vert", vert));
  tags.Add(vert);
  std::unique_ptr<TGlyphRun> run = Shaped(*font, text, tags);
  const testing::TOracleResult oracle =
      testing::RunOracleCached("layout/oracle/shape_oracle.py", {path, "Zyyy", "ttb", "", "", text});
  ASSERT_EQ(oracle.Status, 0);
  const std::vector<std::string> expected = oracle.Lines();
  // Columns of 4000 device units at scale 0.5, from the area's right edge.
  const TRect area{0, 0, 20000, 4000};
  run->CalcPositions(area, 0.5, TPointF{0, 0}, false, true, TWritingMode::wmVerticalRL, RunMetrics(*run), false,
                     false, TGlyphDrawMode::gdmMonochrome);
  const double lineHeight = std::nearbyint(font->GetSafeLineHeight(RunMetrics(*run)) * 0.5);
  std::vector<std::string> glyphs;
  double top = 0, right = area.Right;
  size_t k = 0;
  for (int32_t s = 0; s < run->Count(); ++s)
    for (int32_t i = 0; i < run->Items(s)->Count(); ++i, ++k) {
      const TGlyphPositioning& g = *run->Items(s)->Items(i);
      ASSERT_LT(k, expected.size());
      std::istringstream in(expected[k]);
      long id, height;
      in >> id >> height;
      EXPECT_EQ(g.Glyph()->GlyphIndex(), id) << k;
      EXPECT_DOUBLE_EQ(g.fBottom - g.fTop, height * 0.5) << k;
      if (top + height * 0.5 >= area.Bottom) {  // the column is full: the next one, L to the left
        top = 0;
        right -= lineHeight;
      }
      EXPECT_DOUBLE_EQ(g.fTop, top) << k;
      EXPECT_DOUBLE_EQ(g.fRight, right) << k;
      top += height * 0.5;
    }
  EXPECT_EQ(k, expected.size());
  EXPECT_LT(right, area.Right);  // the text did not fit one column
}

// ---- hit tests

TEST_F(RunLayoutFontsTest, HitTestsFindTheGlyphsUnderThePoint) {
  TFontContainer* font = Load(kFonts + "dejavu/DejaVuSans.ttf");
  VC_REQUIRE(font, ::vc::testing::DebianPackageOf(kFonts + "dejavu/DejaVuSans.ttf"), kFonts + "dejavu/DejaVuSans.ttf");
  std::unique_ptr<TGlyphRun> run = Shaped(*font, "Hoq\xCC\x81" "x");
  ASSERT_EQ(run->Count(), 1);
  // Nothing is found before the run is laid out.
  EXPECT_EQ(run->GlyphAtPos(10.0, 10.0, false), nullptr);
  const double scale = 0.05;
  run->CalcPositions(TRect{0, 0, 2000, 500}, scale, TPointF{10, 80}, false, false, TWritingMode::wmHorizontalTB,
                     RunMetrics(*run), false, false, TGlyphDrawMode::gdmMonochrome);
  const TScriptSegment& segment = *run->Items(0);
  ASSERT_EQ(segment.Count(), 5);
  TGlyphPositioning* o = segment.Items(1);
  TGlyphPositioning* q = segment.Items(2);
  TGlyphPositioning* acute = segment.Items(3);
  for (int32_t i : {0, 1, 2, 4}) {
    TGlyphPositioning* g = segment.Items(i);
    const double x = (g->fLeft + g->fRight) / 2, y = (g->fTop + g->fBottom) / 2;
    EXPECT_EQ(run->GlyphAtPos(x, y, false), g) << g->GlyphName();
  }
  // Precise tests ask the outline: the corner of the box of "o" lies off
  // its ring, the ring's left side on it; the counter is inside the inner
  // contour, which counts as an element under the point.
  const TDoubleRect& box = o->OutlineBoundingBox();
  const double cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
  const auto nameAt = [&](double aX, double aY, bool aPrecise) {
    const TGlyphPositioning* g = run->GlyphAtPos(aX, aY, aPrecise);
    return g ? g->GlyphName() : std::string("none");
  };
  EXPECT_EQ(nameAt(box.Left + 0.5, box.Top + 0.5, false), "o");
  EXPECT_EQ(nameAt(box.Left + 0.5, box.Top + 0.5, true), "none");
  EXPECT_EQ(nameAt(box.Left + 1, cy, true), "o");
  EXPECT_EQ(nameAt(cx, cy, true), "o");
  // The acute sits above the q, inside its cell; the mark is found first.
  const TDoubleRect& mark = acute->OutlineBoundingBox();
  const double mx = (mark.Left + mark.Right) / 2, my = (mark.Top + mark.Bottom) / 2;
  ASSERT_TRUE(q->InCell(TPointF{static_cast<float>(mx / scale), static_cast<float>(my / scale)}));
  EXPECT_EQ(run->GlyphAtPos(mx, my, false), acute);
  // Rectangles pick the glyphs whose boxes they touch, in order; a second
  // selection toggles the first.
  TGlyphPositioningList picked;
  run->AddGlyphsInRect(TRect{static_cast<int32_t>(o->fLeft), 0, static_cast<int32_t>(q->fRight), 500}, picked);
  EXPECT_EQ(picked, (TGlyphPositioningList{o, q, acute}));
  TGlyphPositioningList toggled{segment.Items(0), o};
  toggled.Merge(picked);
  EXPECT_EQ(toggled, (TGlyphPositioningList{segment.Items(0), q, acute}));
  // Scrolling moves cells and boxes alike.
  run->Scroll(3, 200);
  EXPECT_EQ(run->GlyphAtPos(cx + 3, cy + 200, false), o);
  EXPECT_EQ(run->GlyphAtPos(cx, cy, false), nullptr);
}

// ---- dotted circles before misplaced marks

struct TMarkCase {
  const char* Name;
  const char* Font;
  const char* Text;
  const char* Circled;  // the text with U+25CC where the pass puts one
};

TEST_F(RunLayoutFontsTest, DottedCirclesMatchHarfBuzzOnTheCircledText) {
  const TMarkCase cases[] = {
      {"hebrew-leading-mark", "noto/NotoSansHebrew-Regular.ttf", "\xD6\xB7\xD7\x91",
       "\xE2\x97\x8C\xD6\xB7\xD7\x91"},
      {"three-patah", "noto/NotoSansHebrew-Regular.ttf", "\xD7\x91\xD6\xB7\xD6\xB7\xD6\xB7",
       "\xD7\x91\xD6\xB7\xE2\x97\x8C\xD6\xB7\xE2\x97\x8C\xD6\xB7"},
      {"fatha-kasra", "noto/NotoSansArabic-Regular.ttf", "\xD8\xA8\xD9\x8E\xD9\x90",
       "\xD8\xA8\xD9\x8E\xE2\x97\x8C\xD9\x90"},
      {"fatha-shadda", "noto/NotoSansArabic-Regular.ttf", "\xD8\xA8\xD9\x8E\xD9\x91", "\xD8\xA8\xD9\x8E\xD9\x91"},
      {"hamza-above-below", "noto/NotoSansArabic-Regular.ttf", "\xD8\xA8\xD9\x94\xD9\x95",
       "\xD8\xA8\xD9\x94\xE2\x97\x8C\xD9\x95"},
      {"arabic-leading-mark", "noto/NotoSansArabic-Regular.ttf", "\xD9\x8E\xD8\xA8", "\xE2\x97\x8C\xD9\x8E\xD8\xA8"},
      // U+0615 is in no class: never invalid on a base, but needs one.
      {"unclassed-mark", "noto/NotoSansArabic-Regular.ttf", "\xD8\xA8\xD8\x95\xD8\x95",
       "\xD8\xA8\xD8\x95\xD8\x95"},
      {"thai-two-tone-marks", "noto/NotoSansThai-Regular.ttf", "\xE0\xB8\x81\xE0\xB9\x88\xE0\xB9\x89",
       "\xE0\xB8\x81\xE0\xB9\x88\xE2\x97\x8C\xE0\xB9\x89"},
      // A base between marks starts a new cluster.
      {"thai-new-cluster", "noto/NotoSansThai-Regular.ttf", "\xE0\xB8\x81\xE0\xB9\x88\xE0\xB8\x82\xE0\xB9\x88",
       "\xE0\xB8\x81\xE0\xB9\x88\xE0\xB8\x82\xE0\xB9\x88"},
      {"lao-below-classes", "noto/NotoSansLao-Regular.ttf", "\xE0\xBA\x81\xE0\xBA\xB8\xE0\xBA\xBC",
       "\xE0\xBA\x81\xE0\xBA\xB8\xE0\xBA\xBC"},
      {"lao-leading-mark", "noto/NotoSansLao-Regular.ttf", "\xE0\xBB\x88\xE0\xBA\x81",
       "\xE2\x97\x8C\xE0\xBB\x88\xE0\xBA\x81"},
  };
  for (const TMarkCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFontContainer* font = Load(kFonts + c.Font);
    VC_REQUIRE(font, ::vc::testing::DebianPackageOf(c.Font), c.Font);
    std::unique_ptr<TGlyphRun> run = Shaped(*font, c.Text);
    ASSERT_EQ(run->Count(), 1);
    testing::LayOutSingleLine(*run);
    const TScriptSegment& segment = *run->Items(0);
    int status = -1;
    const std::vector<std::string> expected = testing::HarfBuzzCellsOf(kFonts + c.Font, segment, c.Circled, "", "",
                                                                       status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(testing::SegmentCells(segment), expected);
  }
}

// The entry under the smart text's cursor (no substitutions) neither counts
// as a mark nor as a base.
TEST_F(RunLayoutFontsTest, AnEntryWithoutSubstitutionsIsPassedOver) {
  TFontContainer* font = Load(kFonts + "noto/NotoSansHebrew-Regular.ttf");
  VC_REQUIRE(font, ::vc::testing::DebianPackageOf(kFonts + "noto/NotoSansHebrew-Regular.ttf"), kFonts + "noto/NotoSansHebrew-Regular.ttf");
  TBaseLayer* layer = font->LayerInstance().Layer();
  TGlyphRun run(font);
  run.SetTraced(true);
  for (int32_t codePoint : {0x05D1, 0x05B7, 0x05B7, 0x05B7}) run.AddChar(codePoint, nullptr, layer);
  run.Items(0)->Items(2)->IncludeGSUB = false;
  testing::ShapeRun(run, *font);
  TGlyphContainer* circle = nullptr;
  ASSERT_TRUE(font->GlyphByCodepoint(0x25CC, circle));
  const TScriptSegment& segment = *run.Items(0);
  ASSERT_EQ(segment.Count(), 5);
  EXPECT_EQ(segment.Items(3)->Glyph(), circle);
  EXPECT_EQ(segment.Items(3)->OriginalCodepoint(), 0x25CC);
  EXPECT_EQ(segment.Items(3)->SmartChar(), nullptr);
  EXPECT_TRUE(testing::TraceHoldsText(run.DebugRoot(),
                                      "Inserted dotted circle at index 3 because of invalid combining marks"));
}

// Without U+25CC the font's glyph 0 stands in; with all instances shown the
// pass does not run.
TEST_F(RunLayoutFontsTest, AFontWithoutADottedCircleShowsGlyphZero) {
  TFontContainer* font = Fixture();
  ASSERT_TRUE(font);
  std::unique_ptr<TGlyphRun> run = Shaped(*font, "\xD6\xB7\xD7\x90");
  ASSERT_EQ(run->Items(0)->Count(), 3);
  EXPECT_EQ(run->Items(0)->Items(0)->Glyph(), font->Items(0));
  TGlyphRun all(font);
  all.SetTraced(true);
  all.SetAllInstances(true);
  all.AddString("\xD6\xB7\xD7\x90", font->LayerInstance().Layer());
  testing::ShapeRun(all, *font);
  EXPECT_EQ(all.Items(0)->Count(), 2);
}

}  // namespace
}  // namespace vc
