// Running a transform script: the range the operations work on, the insert
// operations, progress, undo records, stopping, and the italic metrics.

#include <gtest/gtest.h>

#include "model/box_glyph_font.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/outline_base.h"
#include "tools/transform_features_effects.h"
#include "tools/transform_features_glyph.h"
#include "tools/transform_features_metrics.h"
#include "fontdata/font_stream_helpers.h"
#include <cctype>
#include <cmath>
#include "tools/transform_features_outline.h"
#include "tools/transform_run.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

// The document side as a recording double; the inserts use the font's own
// routines, as the document does.
class TRecordingHost : public ITransformRunHost {
public:
  // The host only refers to the font, so the font must outlive it and must be the one passed to
  // the run.
  explicit TRecordingHost(TFontContainer& aFont) : fFont(aFont) {}
  void RecordGlyph(int32_t aGlyph) override { Recorded.push_back(aGlyph); }
  void RecordAllGlyphs() override { ++AllRecorded; }
  void InsertGlyphs(const TTransformFeatureGlyphInsertGlyphs& f) override {
    TransformGlyphInsertGlyphs(fFont, f.GlyphNames, f.Ranges);
  }
  // Only the characters are passed on. OverrideRange concerns the range, which the run decides,
  // not the host.
  void InsertCharacters(const TTransformFeatureGlyphInsertCharacters& f) override {
    TransformGlyphInsertCharacters(fFont, f.Characters);
  }
  // Nothing is completed here; the call is kept with its own copy of the range so a test can
  // inspect it afterwards.
  void CompleteComposites(int32_t aMechanism, const std::vector<int32_t>& aRange) override {
    Completed.push_back({aMechanism, aRange});
  }
  void Progress(const std::string& aText, int32_t aPercent) override {
    Texts.push_back(aText);
    Percents.push_back(aPercent);
    // The limit counts calls already made, so a value of 5 raises the flag on the sixth call. The
    // default of -1 switches this off.
    if (StopAtProgress >= 0 && static_cast<int>(Percents.size()) > StopAtProgress) Stop = true;
  }
  bool Stopped() override { return Stop; }

  std::vector<int32_t> Recorded;
  int AllRecorded = 0;
  std::vector<std::pair<int32_t, std::vector<int32_t>>> Completed;
  std::vector<std::string> Texts;
  std::vector<int32_t> Percents;
  bool Stop = false;
  int StopAtProgress = -1;

private:
  TFontContainer& fFont;
};

class TransformRun : public testing::BoxGlyphFont {
public:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    // The glyphs take indices 0 to 3 in this order, each with its left edge at 100 and its letter
    // as code point. The expected ranges and edges below rely on this.
    for (const char* name : {"a", "b", "c", "d"}) Glyph(name, name[0], 500, 100, 0, 400, 500);
  }
  // The left edge of the ink shows how far a glyph was moved. A missing name fails the test and
  // returns -1 instead of following a null pointer.
  double Left(const char* aName) {
    TGlyphContainer* g = nullptr;
    EXPECT_TRUE(fFont.GlyphByName(aName, g));
    return g ? g->MainOutline()->BoundingBoxInk().Left : -1;
  }
  template <class T>
  T& Add() {
    // The program keeps ownership, so the reference is good only until the feature is removed or
    // the program cleared.
    return static_cast<T&>(*fProgram.Add(std::make_unique<T>()));
  }
  TTransformFeatureOutlineMove& AddMove(int32_t aX) {
    auto& m = Add<TTransformFeatureOutlineMove>();
    m.Horizontal = aX;
    return m;
  }
  TTransformRunResult Run(TRecordingHost& aHost, TTransformRunOptions aOptions = {}) {
    // The fixed seed overrides whatever the caller passed, so operations that use random numbers
    // repeat exactly.
    aOptions.Seed = 1;
    return RunTransformProgram(fProgram, fFont, aHost, aOptions);
  }
  TTransformProgram fProgram;
};

// The range and glyph count are those expected after the run, so inserted glyphs are included in
// the count.
struct TRangeCase {
  const char* name;
  std::function<void(TransformRun&)> build;
  std::vector<double> lefts;  // a, b, c, d after the run
  std::vector<int32_t> range;
  int32_t glyphs;
};

const TRangeCase kRangeCases[] = {
      {"names then a move",
       [](TransformRun& t) {
         // Line breaks and spaces both separate names. The font has no x, and the name is passed
         // over without an error.
         t.Add<TTransformFeatureGlyphOverrideRangeByGlyphNames>().GlyphNames = "a\r\nb x";
         t.AddMove(10);
       },
       {110, 110, 100, 100}, {0, 1}, 4},
      {"a name range",
       [](TransformRun& t) {
         t.Add<TTransformFeatureGlyphOverrideRangeByGlyphNames>().GlyphNames = "b-d";
         t.AddMove(10);
       },
       {100, 110, 110, 110}, {1, 2, 3}, 4},
      {"code points",
       [](TransformRun& t) {
         // $63 is c. $7A is z, which the font does not have, so only glyph 2 moves, from 100 to
         // 95.
         t.Add<TTransformFeatureGlyphOverrideRangeByCodepoints>().Characters = "$63, $7A";
         t.AddMove(-5);
       },
       {100, 100, 95, 100}, {2}, 4},
      {"an empty range changes nothing",
       [](TransformRun& t) {
         // A range operation with an empty list selects no glyphs at all; it does not fall back to
         // the whole font.
         t.Add<TTransformFeatureGlyphOverrideRangeByGlyphNames>();
         t.AddMove(10);
       },
       {100, 100, 100, 100}, {}, 4},
      {"inserted characters keep the old range",
       [](TransformRun& t) {
         t.Add<TTransformFeatureGlyphOverrideRangeByGlyphNames>().GlyphNames = "d";
         // $61 exists already, so only two glyphs are added, making six. Without OverrideRange the
         // move still applies to d alone.
         t.Add<TTransformFeatureGlyphInsertCharacters>().Characters = "$61, $65, $66";
         t.AddMove(10);
       },
       {100, 100, 100, 110}, {3}, 6},
      {"inserted characters as the range",
       [](TransformRun& t) {
         // With OverrideRange the range becomes the glyphs actually inserted. All four characters
         // exist, so nothing is added and the move has nothing to change.
         auto& c = t.Add<TTransformFeatureGlyphInsertCharacters>();
         c.Characters = "$61-$64";
         c.OverrideRange = true;
         t.AddMove(10);
       },
       {100, 100, 100, 100}, {}, 4},
      {"an existing name inserts nothing",
       [](TransformRun& t) {
         // Inserting by name always replaces the range, even when no glyph is new, so the move
         // that follows leaves a where it was.
         t.Add<TTransformFeatureGlyphInsertGlyphs>().GlyphNames = "a";
         t.AddMove(10);
       },
       {100, 100, 100, 100}, {}, 4},
      {"new glyphs by definition",
       [](TransformRun& t) { t.Add<TTransformFeatureGlyphInsertGlyphs>().GlyphNames = "a\r\nab=a+b\r\nq"; },
       {100, 100, 100, 100}, {4, 5}, 6},
      {"every glyph by default",
       [](TransformRun& t) {
         // A comment does not count as a range operation, so the run still covers every glyph.
         t.Add<TTransformFeatureOtherComments>();
         t.AddMove(1);
       },
       {101, 101, 101, 101}, {0, 1, 2, 3}, 4},
};

class TransformRunRanges : public TransformRun, public ::testing::WithParamInterface<TRangeCase> {};

TEST_P(TransformRunRanges, DecideWhatTheOperationsChange) {
  const TRangeCase& c = GetParam();
  // The case fills the fixture's program before anything runs, so build must not run it itself.
  c.build(*this);
  TRecordingHost host(fFont);
  const TTransformRunResult result = Run(host);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_EQ(fFont.Count(), c.glyphs);
  EXPECT_EQ(result.Range, c.range);
  const char* names[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Left(names[i]), c.lefts[static_cast<size_t>(i)]) << names[i];
}

INSTANTIATE_TEST_SUITE_P(Cases, TransformRunRanges, ::testing::ValuesIn(kRangeCases),
                         [](const ::testing::TestParamInfo<TRangeCase>& aInfo) {
                           std::string name = aInfo.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the other characters are replaced. Two case names must
                           // therefore differ in more than punctuation.
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(TransformRun, SelectionProgressRecordsAndCompositeCompletion) {
  TSelectedGlyphList selection;
  // The glyphs are selected in reverse, yet the run reports them in index order, 1 before 3.
  selection.SetSelected(3, true);
  selection.SetSelected(1, true);
  AddMove(10);
  AddMove(20);
  Add<TTransformFeatureGlyphCompleteComposites>().Mechanism = 2;
  TRecordingHost host(fFont);
  TTransformRunOptions options;
  options.RangeSelection = &selection;
  Run(host, options);
  EXPECT_EQ(Left("a"), 100);
  // Both moves add up, 100 + 10 + 20, while the unselected a stays in place.
  EXPECT_EQ(Left("b"), 130);
  EXPECT_EQ(Left("d"), 130);
  // Each glyph is recorded once although two operations change it, so one undo step covers both
  // moves.
  EXPECT_EQ(host.Recorded, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(host.AllRecorded, 1);
  ASSERT_EQ(host.Completed.size(), 1u);
  EXPECT_EQ(host.Completed[0].first, 2);
  EXPECT_EQ(host.Completed[0].second, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(host.Texts.front(), "Preparing the glyphs");

  // Two operations over four glyphs: halves round to even.
  fProgram.Clear();
  AddMove(1);
  AddMove(1);
  TRecordingHost all(fFont);
  Run(all);
  // The first 0 belongs to the preparation. Then comes one call for each of the eight steps, made
  // before the work: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38. The last call is 7/8, so
  // 100 is never reported.
  EXPECT_EQ(all.Percents, (std::vector<int32_t>{0, 0, 12, 25, 38, 50, 62, 75, 88}));
}

TEST_F(TransformRun, StoppingSkipsTheRestAndTheItalicMetrics) {
  auto& italic = Add<TTransformFeatureEffectsItalic>();
  italic.UpdateMetrics = true;
  AddMove(10);
  TRecordingHost host(fFont);
  // One call for the preparation and four for the italic come first, so the sixth belongs to the
  // move on a.
  host.StopAtProgress = 5;  // during the move, after its first glyph
  const TTransformRunResult result = Run(host);
  EXPECT_TRUE(result.Cancelled);
  // The italic metrics and name are set only after the operations have finished, so a cancelled
  // run leaves them alone although the glyphs are already slanted.
  EXPECT_EQ(Master().MetricsEx().ItalicAngle(), 0);
  EXPECT_EQ(Master().GetName().find("Italic"), std::string::npos);
  // The slant turns about half the cap height, so the bottom corner at height 0 shifts left. With
  // a cap height of 700, for instance, the edge would land near 100 - 0.2126 * 350 = 25.6.
  const double slanted = 100 - std::tan(12 * M_PI / 180) * (Master().Metrics().f_cpht / 2);
  std::vector<double> lefts;
  for (const char* n : {"a", "b", "c", "d"}) lefts.push_back(Left(n));
  // The glyph whose progress call raised the flag is still moved; the stop takes effect before the
  // next one. Glyphs changed so far are not put back.
  EXPECT_NEAR(lefts[0], slanted + 10, 1e-9);
  for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(lefts[i], slanted, 1e-9);
}

TEST_F(TransformRun, TheLastItalicSetsTheMastersItalicMetrics) {
  Master().SetName("Bold");
  TVarInstance& instance = fFont.VarInstances()[0];
  instance.StyleName.SetDefaultName("Bold");
  Glyph("I", 'I', 300, 50, 0, 250, 700);
  auto& first = Add<TTransformFeatureEffectsItalic>();
  first.UpdateMetrics = true;
  first.Angle = 9;
  auto& second = Add<TTransformFeatureEffectsItalic>();
  // The last italic operation decides alone. Its flag is off, so the first one's request is
  // ignored and nothing is renamed.
  second.UpdateMetrics = false;
  TRecordingHost host(fFont);
  Run(host);
  EXPECT_EQ(Master().GetName(), "Bold");
  EXPECT_EQ(Master().MetricsEx().ItalicAngle(), 0);

  // Now the first italic is also the last, and its angle of 9 counts.
  fProgram.Remove(&second);
  TTransformRunOptions active;
  active.Target = TSelectionTarget::stActiveLayer;
  active.Layer = &Master();
  Run(host, active);
  EXPECT_EQ(Master().GetName(), "Bold Italic");
  EXPECT_EQ(instance.StyleName.DefaultName(), "Bold Italic");
  // The font stores the angle with the opposite sign, so a slant of 9 to the right is -9.
  EXPECT_EQ(Master().MetricsEx().ItalicAngle(), -9);
  int rise = 0, run = 0;
  // The expected caret slope comes from the same helper, so the check that the run is not 0 is
  // needed to rule out an upright caret on both sides.
  ItalicAngleToCaretSlope(-9, 1000, rise, run);
  EXPECT_EQ(Master().Metrics().f_hcrs, rise);
  EXPECT_EQ(Master().Metrics().f_hcrn, run);
  EXPECT_NE(run, 0);
}

TEST_F(TransformRun, AnExceptionPassesOut) {
  // A bearing beyond 32 bits.
  auto& bearings = Add<TTransformFeatureMetricsBearings>();
  bearings.LeftSideType = 1;
  bearings.LeftSideValue = INT32_MAX;
  TRecordingHost host(fFont);
  // An error inside an operation reaches the caller as an exception and is not reported as a
  // cancelled run.
  EXPECT_THROW(Run(host), FontException);
}

}  // namespace
}  // namespace vc
