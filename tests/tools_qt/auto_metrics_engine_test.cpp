// The optical metrics engine on DejaVu Sans: its settings and pair cache,
// the pair look-ups, glyph similarity, base glyphs for accented letters,
// and the spacing run's steps and corrections.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "auto_metrics_test_support.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphclass.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "tools/qt/auto_metrics_unit.h"

namespace vc {
namespace {

using testing::kDejaVuSans;

class OpticalEngine : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    fFont = testing::SharedFont(kDejaVuSans, testing::Join({testing::SpacedCharacters(), {0xE9, 0xC9}}), "spaced");
    ASSERT_TRUE(fFont);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }
  TGlyphContainer* Glyph(int32_t aCodePoint) const {
    return fFont->Items(fFont->GlyphIndexByCodepoint(aCodePoint));
  }
  TOutlineMetrics& Metrics(int32_t aCodePoint) const {
    return Glyph(aCodePoint)->Layers()->FindByLayer(testing::DefaultLayer(*fFont))->Metrics();
  }
  TFontContainer* fFont = nullptr;
};

TEST_F(OpticalEngine, SettingsKeepOrEmptyThePairCache) {
  TOpticalMetrics e(*fFont, testing::DefaultLayer(*fFont));
  EXPECT_EQ(e.RasterHeight(), 400);
  EXPECT_DOUBLE_EQ(e.ScaleFactor(), 200.0 / 2048);
  e.SetFaultFactor1(25);
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    bool Emptied;
    std::function<bool()> Check;
  };
  const TCase cases[] = {
      {"UpemPerc 0.6 is 0.5", [&] { e.SetUpemPerc(0.6); }, true, [&] { return e.UpemPerc() == 0.5; }},
      {"UpemPerc 0.5 again", [&] { e.SetUpemPerc(0.5); }, false, [&] { return e.UpemPerc() == 0.5; }},
      {"UpemPerc 0.01 is 0.05", [&] { e.SetUpemPerc(0.01); }, true, [&] { return e.UpemPerc() == 0.05; }},
      {"MarginPerc 0.01 is 0.03", [&] { e.SetMarginPerc(0.01); }, true, [&] { return e.MarginPerc() == 0.03; }},
      {"MarginPerc 0.03 again", [&] { e.SetMarginPerc(0.03); }, false, [] { return true; }},
      {"FaultFactor2 0.4", [&] { e.SetFaultFactor2(0.4); }, true, [] { return true; }},
      {"FaultFactor1 25 again", [&] { e.SetFaultFactor1(25); }, false, [] { return true; }},
      {"RasterHeight 100", [&] { e.SetRasterHeight(100); }, false, [&] { return e.RasterHeight() == 400; }},
      {"RasterHeight 1000", [&] { e.SetRasterHeight(1000); },
       false, [&] { return e.RasterHeight() == 400 && e.ScaleFactor() == 200.0 / 2048; }},
      {"Figures 2", [&] { e.SetFigures(2); }, false, [&] { return e.Figures() == 2; }},
  };
  for (const TCase& c : cases) {
    e.KernValueOfChars('H', 'o');
    ASSERT_EQ(e.KerningPairs().Count(), 1) << c.Name;
    c.Change();
    EXPECT_EQ(e.KerningPairs().Count(), c.Emptied ? 0 : 1) << c.Name;
    EXPECT_TRUE(c.Check()) << c.Name;
    EXPECT_EQ(e.Rasters().Count(), 2) << c.Name << ": the rasters stay";
  }
  // A NaN is always a change.
  e.SetFaultFactor1(std::nan(""));
  e.KernValueOfChars('H', 'o');
  e.SetFaultFactor1(std::nan(""));
  EXPECT_EQ(e.KerningPairs().Count(), 0);
  e.Clear();
  EXPECT_EQ(e.Rasters().Count(), 0);
}

TEST_F(OpticalEngine, PairLookUps) {
  TOpticalMetrics e(*fFont, testing::DefaultLayer(*fFont));
  e.SetFaultFactor1(25);
  TKernPair* ho = e.KernValueOfChars('H', 'o');
  ASSERT_TRUE(ho);
  EXPECT_TRUE(ho->Found);
  EXPECT_EQ(ho->CodePointLeft, 'H');
  EXPECT_EQ(ho->GlyphIndexRight, fFont->GlyphIndexByCodepoint('o'));
  EXPECT_EQ(e.KernValueOfChars('H', 'o'), ho);
  TKernPair* oh = e.KernValueOfChars('o', 'H');
  EXPECT_NE(oh, ho);
  EXPECT_EQ(e.KerningPairs().Count(), 2);
  EXPECT_EQ(e.KernValueOfGlyphIndexes(ho->GlyphIndexLeft, ho->GlyphIndexRight, 1, 2), ho);
  // Not in the font.
  EXPECT_EQ(e.KernValueOfChars('H', 0x3042), nullptr);
  EXPECT_EQ(e.KernValueOfChars(0x3042, 'H'), nullptr);
  // A glyph index of -1 gives a pair that is not found, every time anew.
  TKernPair* none = e.KernValueOfGlyphIndexes(-1, ho->GlyphIndexRight, 7, 8);
  EXPECT_FALSE(none->Found);
  EXPECT_EQ(none->Value, 0);
  EXPECT_EQ(none->CodePointLeft, 7);
  EXPECT_NE(e.KernValueOfGlyphIndexes(-1, ho->GlyphIndexRight, 7, 8), none);
  // The cached pairs measured on several threads equal those measured one
  // by one.
  TOpticalMetrics parallel(*fFont, testing::DefaultLayer(*fFont));
  parallel.SetFaultFactor1(25);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t l : testing::Range('A', 'Z'))
    for (int32_t r : {'o', 'H', 'V', '.'}) pairs.emplace_back(l, r);
  parallel.PrepareCharPairs(pairs);
  EXPECT_EQ(parallel.KerningPairs().Count(), static_cast<int32_t>(pairs.size()));
  for (const auto& [l, r] : pairs) {
    TKernPair* p = parallel.KernValueOfChars(l, r);
    TKernPair* q = e.KernValueOfChars(l, r);
    ASSERT_TRUE(p && q);
    EXPECT_EQ(p->Value, q->Value) << char(l) << char(r);
    EXPECT_EQ(p->Found, q->Found);
  }
}

TEST_F(OpticalEngine, SimilarGlyphsAndClasses) {
  TOpticalMetrics e(*fFont, testing::DefaultLayer(*fFont));
  e.SetFaultFactor1(25);
  TCharList lower;
  lower.NewRange('a', 'z');
  TCharList none;
  // n and h share their right side and its bearing (174 units).
  EXPECT_TRUE(e.IsSimilarGlyphLeft(Glyph('n'), Glyph('h'), lower, true));
  EXPECT_FALSE(e.IsSimilarGlyphLeft(Glyph('n'), Glyph('h'), none, false));
  // An uppercase and a lowercase letter: false without measuring.
  const int32_t before = e.KerningPairs().Count();
  EXPECT_FALSE(e.IsSimilarGlyphLeft(Glyph('H'), Glyph('n'), lower, false));
  EXPECT_EQ(e.KerningPairs().Count(), before);
  // Different right sides; the left sides of n and h agree.
  EXPECT_FALSE(e.IsSimilarGlyphLeft(Glyph('n'), Glyph('o'), lower, false));
  // m and n share their left side and its bearing.
  EXPECT_TRUE(e.IsSimilarGlyphRight(Glyph('n'), Glyph('m'), lower, true));
  // Bearings one unit apart are never similar when they must agree.
  TOutlineMetrics& h = Metrics('h');
  const int32_t lsb = h.IntValueLSB(), rsb = h.IntValueRSB();
  h.InitSB(lsb, rsb + 1);
  EXPECT_FALSE(e.IsSimilarGlyphLeft(Glyph('n'), Glyph('h'), lower, true));
  EXPECT_TRUE(e.IsSimilarGlyphLeft(Glyph('n'), Glyph('h'), lower, false));
  h.InitSB(lsb, rsb);
  // A glyph without a code point is similar to nothing.
  EXPECT_FALSE(e.IsSimilarGlyphLeft(fFont->Items(0), Glyph('n'), lower, false));

  // Classes: the first whose primary glyph is similar on that side.
  TOpenTypeFeatureSet& set = fFont->FeatureSet();
  auto oClass = std::make_unique<TGlyphClass>(&set, TGlyphClassSource::gcsUser);
  oClass->Glyphs().Add(Glyph('o'));
  auto nClass = std::make_unique<TGlyphClass>(&set, TGlyphClassSource::gcsUser);
  nClass->Glyphs().Add(Glyph('n'));
  auto emptyClass = std::make_unique<TGlyphClass>(&set, TGlyphClassSource::gcsUser);
  TGlyphClassReferenceList classes(&set);
  classes.Add(emptyClass.get());
  classes.Add(oClass.get());
  classes.Add(nClass.get());
  EXPECT_EQ(e.FindMatchingGlyphClassLeft(classes, Glyph('h'), lower, true), nClass.get());
  EXPECT_EQ(e.FindMatchingGlyphClassRight(classes, Glyph('H'), lower, false), nullptr);
  EXPECT_EQ(e.FindMatchingGlyphClassRight(classes, Glyph('c'), lower, false), oClass.get());
  // The mean advance of a, b, c (DejaVu: 1255, 1300, 1126).
  TCharList abc;
  abc.NewRange('a', 'c');
  abc.push_back(0x3042);
  EXPECT_EQ(e.CalcAvgWidth(abc), (1255 + 1300 + 1126) / 3);
  EXPECT_EQ(e.CalcAvgWidth(none), 0);
}

TEST_F(OpticalEngine, BaseGlyphMetricsMeasureAccentedLettersAsTheirBases) {
  TOpticalMetrics e(*fFont, testing::DefaultLayer(*fFont));
  e.SetFaultFactor1(25);
  const int32_t eacute = fFont->GlyphIndexByCodepoint(0xE9), base = fFont->GlyphIndexByCodepoint('e');
  // The imported composite follows its base: "base()" on both sides.
  TOutlineMetrics& m = Metrics(0xE9);
  ASSERT_TRUE(m.UseBaseLeft() && m.UseBaseRight());
  EXPECT_EQ(e.KernValueOfChars(0xE9, 'v')->GlyphIndexLeft, eacute);
  e.SetUseBaseGlyphMetrics(true);
  const TKernPair* based = e.KernValueOfChars(0xE9, 'v');
  EXPECT_EQ(based->GlyphIndexLeft, base);
  EXPECT_EQ(based->CodePointLeft, 0xE9);
  EXPECT_EQ(based, e.KernValueOfChars('e', 'v'));
  EXPECT_EQ(e.KernValueOfChars('v', 0xE9)->GlyphIndexRight, base);
  // Without the formulas in force the accented glyph is measured itself.
  const TExpressionTarget targets[] = {m.TargetLSB(), m.TargetRSB(), m.TargetAW()};
  m.SetTargetLSB(TExpressionTarget::etValue);
  m.SetTargetRSB(TExpressionTarget::etValue);
  m.SetTargetAW(TExpressionTarget::etValue);
  EXPECT_EQ(e.KernValueOfChars(0xE9, 'v')->GlyphIndexLeft, eacute);
  EXPECT_EQ(e.KernValueOfChars('v', 0xE9)->GlyphIndexRight, eacute);
  m.SetTargetLSB(targets[0]);
  m.SetTargetRSB(targets[1]);
  m.SetTargetAW(targets[2]);
  // A glyph without a master on the engine's layer gives no pair.
  TOpticalMetrics other(*fFont, nullptr);
  other.SetUseBaseGlyphMetrics(true);
  EXPECT_EQ(other.KernValueOfChars('e', 'v'), nullptr);
}

// The steps on a hand-made list of bearings and on real pairs.
TEST_F(OpticalEngine, SpacingStepsAverageAndSplitPairValues) {
  TOpticalMetrics e(*fFont, testing::DefaultLayer(*fFont));
  e.SetFaultFactor1(25);
  TCharList left, right;
  left.push_back('H');
  left.push_back('o');
  left.push_back(0x3042);  // no glyph: no pairs
  right.push_back('n');
  right.push_back('d');
  TCharMetricsObjectList list;
  int64_t sum = 0;
  std::vector<int32_t> hValues;
  for (int32_t l : {'H', 'o'})
    for (int32_t r : {'n', 'd'}) {
      sum += e.KernValueOfChars(l, r)->Value;
      if (l == 'H') hValues.push_back(e.KernValueOfChars(l, r)->Value);
    }
  EXPECT_EQ(e.CalcAvgRSBByKernMetrics(list, left, right, 0, 10), static_cast<int32_t>(sum / 8));
  e.CalcRSB(list, left, right, 7, 0, 10);
  ASSERT_TRUE(list.CharMetricsByCodePoint('H'));
  EXPECT_EQ(list.CharMetricsByCodePoint('H')->rsb, (hValues[0] + hValues[1]) / 2 - 7);
  EXPECT_EQ(list.CharMetricsByCodePoint(0x3042), nullptr);
  EXPECT_EQ(list.CharMetricsByCodePoint('n'), nullptr);
  e.CalcLSB(list, left, right, 3, 0, 10);
  const int32_t nValues[] = {e.KernValueOfChars('H', 'n')->Value, e.KernValueOfChars('o', 'n')->Value};
  EXPECT_EQ(list.CharMetricsByCodePoint('n')->lsb, (nValues[0] + nValues[1]) / 2 - 3);
  e.CalcFreqLSB(list, left, right, 3, 0, 10);
  EXPECT_EQ(list.CharMetricsByCodePoint('n')->lsb,
            static_cast<int32_t>(std::nearbyint((nValues[0] + nValues[1]) / 2.0)) - 3);
  EXPECT_EQ(e.CalcAvgLSB(list, right), (list.CharMetricsByCodePoint('n')->lsb + list.CharMetricsByCodePoint('d')->lsb) / 2);
  EXPECT_EQ(e.CalcAvgRSB(list, right), 0);

  // Outliers beyond two spreads are left out of the average.
  TCharList many;
  many.NewRange('a', 'z');
  TCharList one;
  one.push_back('o');
  TCharMetricsObjectList l2;
  e.CalcLSB(l2, many, one, 0, 0, 10);
  std::vector<int32_t> v;
  for (int32_t c : many) v.push_back(e.KernValueOfChars(c, 'o')->Value);
  int64_t s = 0;
  for (int32_t x : v) s += x;
  const int64_t avg = s / static_cast<int64_t>(v.size());
  double sq = 0;
  for (int32_t x : v) sq += double(x - avg) * double(x - avg);
  const double sd = std::sqrt(sq / v.size());
  int64_t ks = 0, kc = 0;
  for (int32_t x : v)
    if (std::abs(double(avg - x)) < 2 * sd) ks += x, ++kc;
  EXPECT_EQ(l2.CharMetricsByCodePoint('o')->lsb, kc ? ks / kc : avg);

  // Tabular figures: one advance for every digit, the difference shared by
  // both sides.
  TCharMetricsObjectList digits;
  for (int32_t c : testing::Range('0', '9')) {
    digits.SetLSB(c, 100 + (c - '0') * 10);
    digits.SetRSB(c, 80);
  }
  digits.SetLSB('A', 5);
  e.CalculateTabularFigures(digits);
  std::set<int32_t> advances;
  for (int32_t c : testing::Range('0', '9')) {
    const TDoubleRect& box = Glyph(c)->Layers()->FindByLayer(testing::DefaultLayer(*fFont))->Outline().BoundingBoxInk();
    advances.insert(static_cast<int32_t>(std::nearbyint(box.Right - box.Left)) + digits.CharMetricsByCodePoint(c)->lsb +
                    digits.CharMetricsByCodePoint(c)->rsb);
  }
  EXPECT_EQ(advances.size(), 1u);
  EXPECT_EQ(digits.CharMetricsByCodePoint('A')->lsb, 5);
}

}  // namespace
}  // namespace vc
