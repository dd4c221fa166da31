// The glyph window's text run shaped by the font's own features: glyphs and
// pen positions of real fonts against hb-shape, the caret and the edited
// glyph's place on runs the engine laid out, and the language system
// chosen for the run.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "editor/qt/glyphedit_run_shaper.h"
#include "editor_qt/painter_test_support.h"
#include "fontdata/smart_text.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "support/oracle.h"

namespace vc::testing {
namespace {

constexpr const char* kNotoSansArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
constexpr double kZoom = 0.125;

struct TCell {
  long Glyph;
  double X, Y;
};

// hb-shape's glyphs in logical order, X measured from the leftmost origin.
std::vector<TCell> HarfBuzzRun(const std::string& aFont, const std::string& aScript, const std::string& aDirection,
                               const std::string& aText) {
  const TOracleResult oracle =
      RunOracleCached("layout/oracle/shape_oracle.py", {aFont, aScript, aDirection, "", "", aText});
  EXPECT_EQ(oracle.Status, 0);
  std::vector<TCell> cells;
  for (const std::string& line : oracle.Lines()) {
    std::istringstream in(line);
    long g = 0, x = 0, y = 0, ax = 0;
    in >> g >> x >> y >> ax;
    cells.push_back({g, static_cast<double>(x), static_cast<double>(y)});
  }
  double left = cells.empty() ? 0 : cells[0].X;
  for (const TCell& c : cells) left = std::min(left, c.X);
  for (TCell& c : cells) c.X -= left;
  return cells;
}

class PainterRunShaper : public PainterFixture {
protected:
  void SetUp() override {
    PainterFixture::SetUp();
    fPainter->fShaper = &GlyphWindowRunShaper();
    fPainter->fSmartText = &fText;
  }
  void TearDown() override {
    fPainter->DetachFont();
    PainterFixture::TearDown();
  }
  // aText shown in the font, aCurrent the edited character (-1: none), the
  // edited glyph at (150, 200).
  void Show(const char* aFont, const std::string& aText, int aCurrent) {
    TFontContainer& font = SharedFont(aFont);
    // The text replaces the selection: all of the old text.
    fText.SetSelStart(0);
    fText.SetSelEnd(fText.Count());
    fText.SetText(aText);
    fText.SetCurrent(aCurrent < 0 ? fText.Count() : aCurrent);
    ASSERT_GT(font.Count(), 1);
    ShowGlyph(font.Items(1), kZoom, 150, 200);
    fPainter->SetCurrentOffsetUnits({0, 0});
    PaintFrame();
    ASSERT_NE(fPainter->fGlyphRun, nullptr);
  }
  // Our glyphs in logical order, in font units from the leftmost origin
  // and the run's baseline (y up).
  std::vector<TCell> OurRun() const {
    std::vector<TCell> cells;
    const TGlyphRun& run = *fPainter->fGlyphRun;
    for (int32_t s = 0; s < run.Count(); ++s)
      for (int32_t i = 0; i < run.Items(s)->Count(); ++i) {
        const TGlyphPositioning& g = *run.Items(s)->Items(i);
        cells.push_back({g.Glyph()->GlyphIndex(), g.fLeft / kZoom, -(g.fBase - fPainter->fOrigin.Y) / kZoom});
      }
    double left = cells.empty() ? 0 : cells[0].X;
    for (const TCell& c : cells) left = std::min(left, c.X);
    for (TCell& c : cells) c.X -= left;
    return cells;
  }
  TGlyphPositioning* Current() const { return fPainter->fGlyphRun->GetCurrent(); }

  TSmartText fText;
};

TEST_F(PainterRunShaper, GlyphsAndPenPositionsMatchHarfBuzz) {
  struct Case {
    const char* Name;
    const char* Font;
    std::string Text, Script, Direction;
  };
  const Case cases[] = {
      {"kerned capitals", kDejaVuSans, "AVATAR", "Latn", "ltr"},
      {"joined Arabic words", kNotoSansArabic,
       "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85", "Arab", "rtl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fPainter->fGlyphMode = TGlyphMode::GM_TextToolStarted;
    Show(c.Font, c.Text, -1);
    const std::vector<TCell> ours = OurRun();
    const std::vector<TCell> theirs = HarfBuzzRun(c.Font, c.Script, c.Direction, c.Text);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(ours[i].Glyph, theirs[i].Glyph);
      EXPECT_NEAR(ours[i].X, theirs[i].X, 1.0);
      EXPECT_NEAR(ours[i].Y, theirs[i].Y, 1.0);
    }
    // The run starts at the origin in the text tool (no offset inside it).
    double left = fPainter->fGlyphRun->Items(0)->Items(0)->fLeft;
    for (int32_t s = 0; s < fPainter->fGlyphRun->Count(); ++s)
      for (int32_t i = 0; i < fPainter->fGlyphRun->Items(s)->Count(); ++i)
        left = std::min(left, fPainter->fGlyphRun->Items(s)->Items(i)->fLeft);
    EXPECT_NEAR(left, fPainter->fOrigin.X, 1e-3);
  }
  // The edited character keeps its own glyph: the initial form HarfBuzz
  // gives the first letter is not substituted for it.
  Show(kNotoSansArabic, "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 0);
  TGlyphContainer* seen = nullptr;
  ASSERT_TRUE(SharedFont(kNotoSansArabic).GlyphByCodepoint(0x0633, seen));
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->Glyph(), seen);
}

TEST_F(PainterRunShaper, CaretAndEditedGlyphOnShapedRuns) {
  const std::string salam = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
  struct Case {
    const char* Name;
    const char* Font;
    std::string Text;
    int Current;
    bool RightToLeft;
  };
  const Case cases[] = {
      {"left to right: the caret at the current glyph's left edge", kDejaVuSans, "AVATAR", 3, false},
      {"right to left: the caret at the current glyph's right edge", kNotoSansArabic, salam, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fPainter->fGlyphMode = TGlyphMode::GM_TextToolStarted;
    Show(c.Font, c.Text, c.Current);
    ASSERT_NE(Current(), nullptr);
    EXPECT_FLOAT_EQ(fPainter->fCursorPos.X, static_cast<float>(std::nearbyint(c.RightToLeft ? Current()->fRight
                                                                                             : Current()->fLeft)));
    EXPECT_FLOAT_EQ(fPainter->fCursorPos.Y, static_cast<float>(std::nearbyint(Current()->fBase)));
    // Outside the text tool the edited glyph is moved onto the origin,
    // wherever the shaping and the direction put it.
    fPainter->fGlyphMode = TGlyphMode::GM_None;
    PaintFrame();
    ASSERT_NE(Current(), nullptr);
    EXPECT_NEAR(Current()->fLeft, fPainter->fOrigin.X, 1e-3);
    EXPECT_NEAR(Current()->fBase, fPainter->fOrigin.Y, 1e-3);
  }
}

// Urdu digits in Noto Sans Arabic: the URD language system has forms of
// its own; with only the script chosen the script's default one shapes.
TEST_F(PainterRunShaper, LanguageSystemOfTheChosenScript) {
  const std::string digits = "\xDB\xB4\xDB\xB6\xDB\xB7";  // U+06F4 U+06F6 U+06F7
  TFontContainer& font = SharedFont(kNotoSansArabic);
  TOpenTypeFeatureScript* arab = font.FeatureSet().Scripts().FindByTag(TOpenTypeScriptTag(MakeOTTag("arab")));
  ASSERT_NE(arab, nullptr);
  TOpenTypeFeatureLanguage* urdu = arab->Languages().FindByTag(TOpenTypeLanguageTag(MakeOTTag("URD ")));
  ASSERT_NE(urdu, nullptr);
  struct Case {
    const char* Name;
    TOpenTypeFeatureLanguage* Language;
    const char* HarfBuzzLanguage;
  };
  const Case cases[] = {{"Urdu", urdu, "ur"}, {"script only", nullptr, ""}};
  std::vector<std::vector<std::string>> shaped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fPainter->fScriptLanguageInfo = {arab, c.Language};
    fPainter->fGlyphMode = TGlyphMode::GM_TextToolStarted;
    Show(kNotoSansArabic, digits, -1);
    std::vector<std::string> names;
    const TGlyphRun& run = *fPainter->fGlyphRun;
    for (int32_t s = 0; s < run.Count(); ++s)
      for (int32_t i = 0; i < run.Items(s)->Count(); ++i) names.push_back(run.Items(s)->Items(i)->GlyphName());
    const TOracleResult oracle = RunOracleCached("editor_qt/oracle/hb_glyph_names.py",
                                                 {kNotoSansArabic, "Arab", "rtl", c.HarfBuzzLanguage, digits});
    ASSERT_EQ(oracle.Status, 0);
    EXPECT_EQ(names, oracle.Lines());
    shaped.push_back(names);
  }
  EXPECT_NE(shaped[0], shaped[1]);
}

}  // namespace
}  // namespace vc::testing
