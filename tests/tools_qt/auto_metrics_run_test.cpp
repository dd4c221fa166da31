// The spacing run: on DejaVu Sans cut down to letters, digits and
// punctuation (and to capitals alone), its figure modes, symmetric glyphs,
// the fallback corrections, progress and stopping; and on DejaVu Sans and
// Noto Sans against the shipped bearings and, for kerning, against the
// fonts' own kerning as hb-shape applies it.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "auto_metrics_test_support.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "runtime/threading_threadex.h"
#include "support/temp_folder.h"
#include "tools/qt/auto_metrics_unit.h"

namespace vc {
namespace {

using testing::kDejaVuSans;
using testing::kNotoSans;

TFontContainer* Spaced(const char* aPath) {
  return testing::SharedFont(aPath, testing::SpacedCharacters(), "spaced");
}

TGlyphLayerNew& Master(TFontContainer& aFont, int32_t aCodePoint) {
  return *aFont.Items(aFont.GlyphIndexByCodepoint(aCodePoint))->Layers()->FindByLayer(testing::DefaultLayer(aFont));
}

int32_t InkWidth(TFontContainer& aFont, int32_t aCodePoint) {
  // Rounded to whole units so that ink width plus both bearings gives an advance in the integers
  // the metrics list uses.
  const TDoubleRect& box = Master(aFont, aCodePoint).Outline().BoundingBoxInk();
  return static_cast<int32_t>(std::nearbyint(box.Right - box.Left));
}

// What a run leaves behind: the bearings the worker wrote, the progress reports in the order they
// arrived, and how the worker ended. The state starts as busy, so it can't be mistaken for a
// completed run.
struct TRun {
  TCharMetricsObjectList List;
  std::vector<std::pair<std::string, int32_t>> Progress;
  TProgressThreadState State = TProgressThreadState::tfBusy;
};

// A run on its worker thread, the main thread servicing its progress
// reports; aOnProgress may stop it.
TRun RunSpacing(TFontContainer& aFont, double aFactor, int32_t aFigures,
                const std::function<bool(const std::string&, int32_t)>& aStopAt = {}) {
  // The worker gets plain pointers to the engine and to run.List, and its callback refers to run.
  // Both are declared before the worker and so outlive it.
  TRun run;
  TOpticalMetrics engine(aFont, testing::DefaultLayer(aFont));
  // One factor feeds two settings: 25 becomes a UpemPerc of 0.25 and a FaultFactor1 of 25. Tests
  // that repeat the steps by hand must set both to the same values.
  engine.SetUpemPerc(aFactor / 100);
  engine.SetFaultFactor1(aFactor);
  engine.SetFigures(aFigures);
  TOpticalMetricsThread worker;
  worker.OpticalMetrics = &engine;
  worker.vCharMetricsList = &run.List;
  worker.OnProgress = [&](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
    // The report is recorded before the stop is considered, so the one that triggers a stop is
    // still in the list.
    run.Progress.emplace_back(aTitle, aPercent);
    if (aStopAt && aStopAt(aTitle, aPercent)) {
      worker.Abort();
      worker.Terminate();
    }
  };
  worker.Start();
  // The list and the final state are read only after the worker has ended; until then it may still
  // be writing bearings.
  worker.WaitFor();
  run.State = worker.FinishedState();
  return run;
}

// Completed runs at factor 25, one per font and figure mode per test
// program.
const TRun& SharedRun(TFontContainer& aFont, int32_t aFigures) {
  // References into a std::map stay valid when entries are added, so a test can hold the results
  // of several figure modes at once. The key uses the font's address, which relies on callers
  // passing the same shared font object.
  static std::map<std::pair<TFontContainer*, int32_t>, TRun> runs;
  auto it = runs.find({&aFont, aFigures});
  if (it == runs.end()) it = runs.emplace(std::make_pair(&aFont, aFigures), RunSpacing(aFont, 25, aFigures)).first;
  return it->second;
}

const TCharMetrics& Entry(const TRun& aRun, int32_t aCodePoint) {
  static const TCharMetrics none(-1);
  // A missing entry is reported as a test failure, and a placeholder is returned so that the
  // caller can go on reading bearings without a null pointer. Tests that expect no entry must ask
  // the list directly.
  const TCharMetrics* e = aRun.List.CharMetricsByCodePoint(aCodePoint);
  EXPECT_TRUE(e) << "no entry for " << aCodePoint;
  return e ? *e : none;
}

class OpticalRun : public ::testing::Test {
protected:
  void SetUp() override { TGarbageCollector::SetActive(false); }
  // TearDown also runs when an ASSERT ends a test early, so the collector is active again for the
  // next test.
  void TearDown() override { TGarbageCollector::SetActive(true); }
};

TEST_F(OpticalRun, FiguresSymmetricGlyphsAndProgress) {
  TFontContainer* font = Spaced(kDejaVuSans);
  ASSERT_TRUE(font);
  // The figure modes as the checks below show them: 1 gives each digit its own advance, 2 leaves
  // the digits without entries, and 0 gives them a common advance.
  const TRun& proportional = SharedRun(*font, 1);
  ASSERT_EQ(proportional.State, TProgressThreadState::tfCompleted);
  const TRun& none = SharedRun(*font, 2);
  const TRun& tabular = SharedRun(*font, 0);
  int32_t widest = 0;
  std::set<int32_t> proportionalAdvances, tabularAdvances;
  for (int32_t c : testing::Range('0', '9')) {
    EXPECT_EQ(none.List.CharMetricsByCodePoint(c), nullptr) << char(c);
    const TCharMetrics& p = Entry(proportional, c);
    const TCharMetrics& t = Entry(tabular, c);
    // The advance is the ink width plus both bearings. The widest proportional digit is kept as
    // the yardstick for the tabular advance.
    widest = std::max(widest, InkWidth(*font, c) + p.lsb + p.rsb);
    proportionalAdvances.insert(InkWidth(*font, c) + p.lsb + p.rsb);
    tabularAdvances.insert(InkWidth(*font, c) + t.lsb + t.rsb);
  }
  // Were the proportional digits equally wide already, the tabular check would prove nothing.
  EXPECT_GT(proportionalAdvances.size(), 1u);
  // One advance; a symmetric digit's even split afterwards may drop one
  // unit.
  ASSERT_FALSE(tabularAdvances.empty());
  // An odd sum of bearings loses a unit when it is halved: 29 becomes 14 and 14, so that digit's
  // advance is one less than its neighbours'.
  EXPECT_LE(*tabularAdvances.rbegin() - *tabularAdvances.begin(), 1);
  EXPECT_GE(*tabularAdvances.rbegin(), 0.9 * widest);
  // The letters do not depend on the figure mode.
  for (int32_t c : {'a', 'H', '.'}) {
    // Digits must not feed back into other characters: the bearings have to match between the run
    // without figures and the tabular one.
    EXPECT_EQ(Entry(none, c).lsb, Entry(tabular, c).lsb);
    EXPECT_EQ(Entry(none, c).rsb, Entry(tabular, c).rsb);
  }
  // Symmetric glyphs end with equal bearings.
  for (int32_t c : {'o', 'H', 'O', 'v'}) {
    EXPECT_EQ(Entry(proportional, c).lsb, Entry(proportional, c).rsb) << char(c);
  }
  // The worker passes reports on every 5 points or 100 ms; each names a
  // character.
  ASSERT_FALSE(proportional.Progress.empty());
  for (const auto& p : proportional.Progress) EXPECT_EQ(p.first.rfind("Analyzing character: ", 0), 0u) << p.first;
  // The engine reports every pair, naming the character whose side is set:
  // the right one for a left side, the left one for a right side.
  TOpticalMetrics e(*font, testing::DefaultLayer(*font));
  e.SetFaultFactor1(25);
  std::vector<std::pair<std::string, double>> reports;
  e.ProgressEvent = [&](void*, const std::string& aText, double aPercent) { reports.emplace_back(aText, aPercent); };
  TCharList left, right;
  left.NewRange('a', 'c');
  right.push_back('H');
  right.push_back(0x20AC);
  TCharMetricsObjectList list;
  e.CalcLSB(list, left, right, 0, 40, 50);
  // CalcLSB goes through the right characters and, for each, its three left partners: six pairs
  // share the span from 40 to 50 in steps of 10 / 6. A report comes before its pair is counted, so
  // the first is 40 and none reaches 50. The escaped bytes are the euro sign in UTF-8.
  const std::vector<std::pair<std::string, double>> expected = {
      {"Analyzing character: H", 40},        {"Analyzing character: H", 40 + 10.0 / 6},
      {"Analyzing character: H", 40 + 20.0 / 6}, {"Analyzing character: \xE2\x82\xAC", 45},
      {"Analyzing character: \xE2\x82\xAC", 45 + 10.0 / 6}, {"Analyzing character: \xE2\x82\xAC", 45 + 20.0 / 6}};
  ASSERT_EQ(reports.size(), expected.size());
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].first, expected[i].first);
    EXPECT_NEAR(reports[i].second, expected[i].second, 1e-9);
  }
  reports.clear();
  // Here the left characters form the outer loop with two partners each, so reports 0 and 1 name
  // "a" and report 2 is the first for "b".
  e.CalcRSB(list, left, right, 0, 0, 10);
  ASSERT_EQ(reports.size(), 6u);
  EXPECT_EQ(reports[2].first, "Analyzing character: b");
  // Told to stop, a step ends at its first report.
  reports.clear();
  // The stop is answered at the first report of each step, so the two steps below leave two
  // reports. The average comes back as 0 and no entry is written.
  e.CheckTerminatedEvent = [](void*, bool& aStop) { aStop = true; };
  TCharMetricsObjectList stopped;
  EXPECT_EQ(e.CalcAvgRSBByKernMetrics(stopped, left, right, 0, 10), 0);
  e.CalcRSB(stopped, left, right, 0, 0, 10);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(stopped.Count(), 0);
  EXPECT_GE(proportional.Progress.back().second, 70);
  for (const auto& p : proportional.Progress) EXPECT_LE(p.second, 100);
}

TEST_F(OpticalRun, ACapitalsOnlyFontSpacesItsCapitalsAgainstEachOther) {
  TFontContainer* caps = testing::SharedFont(kDejaVuSans, testing::Range('A', 'Z'), "capitals");
  ASSERT_TRUE(caps);
  const TRun run = RunSpacing(*caps, 25, 1);
  ASSERT_EQ(run.State, TProgressThreadState::tfCompleted);
  for (int32_t c : testing::Range('a', 'z')) EXPECT_EQ(run.List.CharMetricsByCodePoint(c), nullptr);
  // The capitals' right sides from their pairs with capitals alone: the
  // lowercase partners have no glyphs.
  TOpticalMetrics e(*caps, testing::DefaultLayer(*caps));
  // The same settings as RunSpacing derives from 25, otherwise the pair values would differ from
  // those of the run.
  e.SetUpemPerc(0.25);
  e.SetFaultFactor1(25);
  TCharList AZ;
  AZ.NewRange('A', 'Z');
  TCharMetricsObjectList expected;
  // The order matters. An average right bearing, half the mean pair value, is estimated first.
  // CalcRSB subtracts that estimate from each capital's mean pair value: a mean of 300 and an
  // estimate of 140 give 160. CalcLSB then subtracts the average of the right bearings just
  // stored, so it can't come before CalcRSB.
  const int32_t v = e.CalcAvgRSBByKernMetrics(expected, AZ, AZ, 0, 0);
  e.CalcRSB(expected, AZ, AZ, v, 0, 0);
  e.CalcLSB(expected, AZ, AZ, e.CalcAvgRSB(expected, AZ), 0, 0);
  // The corrections look up rasters in the engine they are given, so it must be the one that
  // measured these pairs; characters without a raster would be left as they are.
  TOpticalMetricsThread::CorrectBearings(e, expected);
  for (int32_t c : AZ) {
    EXPECT_EQ(Entry(run, c).rsb, expected.CharMetricsByCodePoint(c)->rsb) << char(c);
    EXPECT_EQ(Entry(run, c).lsb, expected.CharMetricsByCodePoint(c)->lsb) << char(c);
  }
}

TEST_F(OpticalRun, AStopLeavesTheListUncorrected) {
  TFontContainer* font = Spaced(kDejaVuSans);
  ASSERT_TRUE(font);
  // Stopped once the capitals are being measured: the lowercase steps are
  // done, their symmetric "o" not evened out.
  const TRun run = RunSpacing(*font, 25, 1, [](const std::string&, int32_t aPercent) { return aPercent >= 36; });
  EXPECT_EQ(run.State, TProgressThreadState::tfAbortedByUser);
  TOpticalMetrics e(*font, testing::DefaultLayer(*font));
  e.SetUpemPerc(0.25);
  e.SetFaultFactor1(25);
  TCharList az;
  az.NewRange('a', 'z');
  TCharMetricsObjectList expected;
  const int32_t avgRSB = e.CalcAvgRSBByKernMetrics(expected, az, az, 0, 0);
  // The lowercase letters use the Freq variants, left side first, and their right sides then start
  // from the average of those left sides. CorrectBearings is deliberately absent here: a stopped
  // run must equal the bare steps.
  e.CalcFreqLSB(expected, az, az, avgRSB, 0, 0);
  e.CalcFreqRSB(expected, az, az, e.CalcAvgLSB(expected, az), 0, 0);
  for (int32_t c : az) {
    EXPECT_EQ(Entry(run, c).lsb, expected.CharMetricsByCodePoint(c)->lsb) << char(c);
    EXPECT_EQ(Entry(run, c).rsb, expected.CharMetricsByCodePoint(c)->rsb) << char(c);
  }
  // CorrectBearings would have made the two sides of the symmetric "o" equal, so unequal bearings
  // show that it did not run.
  EXPECT_NE(Entry(run, 'o').lsb, Entry(run, 'o').rsb);
  EXPECT_EQ(run.List.CharMetricsByCodePoint('0'), nullptr);
}

TEST_F(OpticalRun, CorrectionsFallBackToFiftyUnitsAndEvenOutSymmetricGlyphs) {
  TFontContainer* font = Spaced(kDejaVuSans);
  ASSERT_TRUE(font);
  TOpticalMetrics e(*font, testing::DefaultLayer(*font));
  // Only "r" and "o" get rasters. The last case below depends on "H" having none, so it must not
  // be built here.
  for (int32_t c : {'r', 'o'}) e.BuildChar(font->GlyphIndexByCodepoint(c));
  const double wi = e.Raster(font->GlyphIndexByCodepoint('r'))->fOutlineWidth;
  // With a symmetry of 0 the "r" is not evened out afterwards, and the cases on it show the
  // fallback alone.
  ASSERT_EQ(e.Raster(font->GlyphIndexByCodepoint('r'))->fSymmetric, 0);
  struct TCase {
    const char* Name;
    int32_t CodePoint, Lsb, Rsb, ExpectedLsb, ExpectedRsb;
  };
  // The smallest whole number above three quarters of the ink width. For an ink of 800 units big
  // is 601: two sides of -301 add up to -602 and both fall back, a single -601 falls back alone,
  // and -599 is kept.
  const int32_t big = static_cast<int32_t>(wi * 0.75) + 1;
  // The limit is tested on the sum of both sides and on each side by itself. In the symmetric case
  // 30 and -1 add up to 29, and half of that is cut to 14 for both sides.
  const TCase cases[] = {
      {"both together too negative", 'r', -big / 2 - 1, -big / 2 - 1, 50, 50},
      {"left alone too negative", 'r', -big, 100 + big, 50, 100 + big},
      {"right alone too negative", 'r', 100 + big, -big, 100 + big, 50},
      {"within three quarters", 'r', -big + 2, 30, -big + 2, 30},
      {"symmetric: halved sum, truncated", 'o', 30, -1, 14, 14},
      {"no raster: kept", 'H', -5000, -5000, -5000, -5000},
  };
  for (const TCase& c : cases) {
    TCharMetricsObjectList list;
    list.SetLSB(c.CodePoint, c.Lsb);
    list.SetRSB(c.CodePoint, c.Rsb);
    TOpticalMetricsThread::CorrectBearings(e, list);
    EXPECT_EQ(list.CharMetricsByCodePoint(c.CodePoint)->lsb, c.ExpectedLsb) << c.Name;
    EXPECT_EQ(list.CharMetricsByCodePoint(c.CodePoint)->rsb, c.ExpectedRsb) << c.Name;
  }
  // The 50 is in font units at any units per em: here 1000.
  TFontContainer* noto = Spaced(kNotoSans);
  ASSERT_TRUE(noto);
  TOpticalMetrics n(*noto, testing::DefaultLayer(*noto));
  // The raster has to exist before the correction. A left bearing of -1000, a whole em in this
  // font, is far beyond the ink of an "l".
  n.BuildChar(noto->GlyphIndexByCodepoint('l'));
  TCharMetricsObjectList list;
  list.SetLSB('l', -1000);
  TOpticalMetricsThread::CorrectBearings(n, list);
  EXPECT_EQ(list.CharMetricsByCodePoint('l')->lsb, 50);
}

// ---- real fonts ---------------------------------------------------------------

double Percentile(std::vector<double> aValues, double aFraction) {
  // The values are a copy, so sorting leaves the caller's list alone. The index is cut to a whole
  // number: with 104 values the median is entry 51 and the 90th percentile entry 92. The list must
  // not be empty, as size() - 1 would wrap around.
  std::sort(aValues.begin(), aValues.end());
  return aValues[static_cast<size_t>(aFraction * static_cast<double>(aValues.size() - 1))];
}

TEST_F(OpticalRun, LettersOfRealFontsLandNearTheShippedBearings) {
  for (const char* path : {kDejaVuSans, kNotoSans}) {
    SCOPED_TRACE(path);
    TFontContainer* font = Spaced(path);
    ASSERT_TRUE(font);
    const TRun& run = SharedRun(*font, 1);
    ASSERT_EQ(run.State, TProgressThreadState::tfCompleted);
    // Dividing by the units per em lets one limit serve fonts of 2048 and 1000 units.
    const double em = font->GlobalMetrics().fUnitsPerEm;
    std::vector<double> deltas;
    for (int32_t c : testing::Join({testing::Range('a', 'z'), testing::Range('A', 'Z')})) {
      TOutlineMetrics& m = Master(*font, c).Metrics();
      const TCharMetrics& e = Entry(run, c);
      deltas.push_back(std::abs(e.lsb - m.IntValueLSB()) / em);
      deltas.push_back(std::abs(e.rsb - m.IntValueRSB()) / em);
    }
    const double median = Percentile(deltas, 0.5), p90 = Percentile(deltas, 0.9);
    // The 90th percentile is only printed; the limit below applies to the median, so a few letters
    // may lie far off without failing the test.
    std::cout << "[ figures  ] " << path << ": |delta| median " << median << " em, 90th percentile " << p90
              << " em\n";
    EXPECT_LE(median, 0.03);
    // Straight sides need more room than round ones, whatever the overall tightness, so the order
    // is checked as well as the size.
    EXPECT_GT(Entry(run, 'n').lsb, Entry(run, 'o').lsb);
    EXPECT_GT(Entry(run, 'H').lsb, Entry(run, 'O').lsb);
  }
}

// Optical kerning (pair value minus the shipped right and left bearings)
// against the font's kerning: the advance difference hb-shape gives with
// and without the kern feature.
TEST_F(OpticalRun, OpticalKerningAgreesInSignWithTheKerningOfDejaVuSans) {
  TFontContainer* font = Spaced(kDejaVuSans);
  ASSERT_TRUE(font);
  std::vector<int32_t> chars = testing::Join({testing::Range('A', 'Z'), testing::Range('a', 'z'), {'.', ','}});
  testing::TTempFolder folder("vc-optical-kern");
  const std::string textFile = folder.Path() + "/pairs.txt";
  {
    // The block closes the stream, and so writes out the file, before hb-shape reads it. Each line
    // holds one pair, 54 * 54 = 2916 in all.
    std::ofstream out(textFile);
    for (int32_t l : chars)
      for (int32_t r : chars) out << char(l) << char(r) << '\n';
  }
  auto shape = [&](bool aKern) {
    QProcess p;
    QStringList args{"--output-format=json", "--no-glyph-names", "--text-file=" + QString::fromStdString(textFile),
                     QString::fromLatin1(kDejaVuSans)};
    // Kerning is on by default in hb-shape, so only the plain run needs a feature switch.
    if (!aKern) args.prepend("--features=-kern");
    p.start("hb-shape", args);
    EXPECT_TRUE(p.waitForFinished(60000));
    std::vector<int32_t> advances;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
      // The output ends with a newline, which leaves an empty last piece after the split; counting
      // it would break the match between lines and pairs.
      if (line.trimmed().isEmpty()) continue;
      int32_t sum = 0;
      for (const QJsonValue& g : QJsonDocument::fromJson(line).array()) sum += g.toObject()["ax"].toInt();
      advances.push_back(sum);
    }
    return advances;
  };
  const std::vector<int32_t> kerned = shape(true), plain = shape(false);
  // Results are matched to pairs by position alone, so a missing line would shift all that follow.
  // The size check also catches a run that gave no output.
  ASSERT_EQ(kerned.size(), chars.size() * chars.size());
  ASSERT_EQ(plain.size(), kerned.size());
  TOpticalMetrics e(*font, testing::DefaultLayer(*font));
  e.SetUpemPerc(0.25);
  e.SetFaultFactor1(25);
  const double em = font->GlobalMetrics().fUnitsPerEm;
  int agree = 0, total = 0;
  std::vector<double> xs, ys;
  for (size_t i = 0; i < kerned.size(); ++i) {
    const int32_t kern = kerned[i] - plain[i];
    // Small kerns say little about the sign: at 2048 units the limit is 40.96, so a kern of 40 is
    // skipped and one of 41 counts.
    if (std::abs(kern) < 0.02 * em) continue;
    // The inverse of the order in which the file was written: with 54 characters, i = 55 gives 1
    // and 1, the pair "BB".
    const int32_t l = chars[i / chars.size()], r = chars[i % chars.size()];
    const TKernPair* p = e.KernValueOfChars(l, r);
    ASSERT_TRUE(p && p->Found);
    // The pair value is the whole space between the two inks, so taking off both shipped bearings
    // leaves the change: a value of 250 with bearings 150 and 140 gives -40, a tighter pair.
    const int32_t optical =
        p->Value - Master(*font, l).Metrics().IntValueRSB() - Master(*font, r).Metrics().IntValueLSB();
    ++total;
    if ((optical < 0) == (kern < 0)) ++agree;
    xs.push_back(optical);
    ys.push_back(kern);
  }
  // Enough pairs must remain for the rate to mean something, and the divisions below need a total
  // above zero.
  ASSERT_GT(total, 50);
  double mx = 0, my = 0;
  for (size_t i = 0; i < xs.size(); ++i) mx += xs[i], my += ys[i];
  mx /= xs.size(), my /= ys.size();
  double sxy = 0, sxx = 0, syy = 0;
  // The sums of a Pearson correlation between optical and font kerning. It is printed for
  // information; only the share of agreeing signs is checked.
  for (size_t i = 0; i < xs.size(); ++i)
    sxy += (xs[i] - mx) * (ys[i] - my), sxx += (xs[i] - mx) * (xs[i] - mx), syy += (ys[i] - my) * (ys[i] - my);
  const double rate = static_cast<double>(agree) / total;
  std::cout << "[ figures  ] DejaVu Sans kerned pairs " << total << ", signs agree " << rate << ", correlation "
            << sxy / std::sqrt(sxx * syy) << "\n";
  EXPECT_GE(rate, 0.8);
}

}  // namespace
}  // namespace vc
