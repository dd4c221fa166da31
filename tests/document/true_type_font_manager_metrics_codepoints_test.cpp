// The document's metrics commands: the auto-metrics command over the whole
// font with the spacing settings it hands on, the optical-metrics command,
// and the glyph editor's automatic side bearings, each one reversible step.

#include <gtest/gtest.h>

#include "document/font_actions_metrics.h"
#include "metrics_test_support.h"

namespace vc {
namespace testing {
namespace {

// Runs metrics commands on a test font through the document and checks side bearings and advance
// widths. Each command goes to ExpectReversibleCommand with the step title it must record, a
// lambda that runs it and a lambda that checks the result. For the optical variant a stub runner
// takes the place of the spacing computation: it keeps the arguments it gets and returns fixed
// bearings, so both the settings handed on and the values applied can be checked.
class MetricsCommands : public ActionTest {};

// Hands back one entry and remembers the settings it was run with.
class TSpacingRunner final : public IOpticalSpacingRunner {
public:
  // Installing returns the runner that was active before; the destructor puts it back, so the stub
  // is in force just for the lifetime of this object.
  TSpacingRunner() : fPrevious(InstallOpticalSpacingRunner(this)) {}
  ~TSpacingRunner() override { InstallOpticalSpacingRunner(fPrevious); }
  double UpemPerc = 0, Factor = 0;
  int32_t Figures = -1;
  bool Run(TFontContainer&, TBaseLayerInstance* aLayer, double aUpemPerc, double aFaultFactor1, int32_t aFigures,
           TCharMetricsObjectList& aList) override {
    EXPECT_TRUE(aLayer && aLayer->Layer());
    UpemPerc = aUpemPerc;
    Factor = aFaultFactor1;
    Figures = aFigures;
    aList.SetLSB('A', 33);
    aList.SetRSB('A', 44);
    return true;
  }

private:
  IOpticalSpacingRunner* fPrevious;
};

TEST_F(MetricsCommands, AutoMetricsOverTheWholeFont) {
  TMetricsFont f;
  TAppSettings settings;
  settings.AutoMetricsOpticalFactor = 30;
  settings.AutoMetricsOpticalFigures = 2;
  f.Doc.SetAppSettings(&settings);
  SelectAll(f.Doc.SelectedGlyphList(), f.Font);
  ExpectReversibleCommand(
      f.Doc, f.Font, "Auto Metrics",
      [&] {
        f.Doc.ActionFontAutoMetrics(true, TSelectionTarget::stGlyphs, TAutoMetricsOption::amoFixedWidth,
                                    {0, 0, 700, 0, 0});
      },
      [&] {
        for (const char* name : {"H", "A", "Aacute", "empty"}) EXPECT_EQ(f.Metrics(name).IntValueAW(), 700) << name;
      });
  TSpacingRunner runner;
  ExpectReversibleCommand(
      f.Doc, f.Font, "Auto Metrics",
      [&] {
        f.Doc.ActionFontAutoMetrics(true, TSelectionTarget::stGlyphs, TAutoMetricsOption::amoOpticalMetrics, {});
      },
      [&] {
        EXPECT_EQ(f.Metrics("A").IntValueLSB(), 33);
        EXPECT_EQ(f.Metrics("A").IntValueRSB(), 44);
      });
  // One setting feeds two arguments: the optical factor 30 arrives as the fraction 30 / 100 = 0.3
  // and also unscaled as 30.
  EXPECT_DOUBLE_EQ(runner.UpemPerc, 0.3);
  EXPECT_DOUBLE_EQ(runner.Factor, 30);
  EXPECT_EQ(runner.Figures, 2);
  // The settings object is declared after f and is destroyed first, so the pointer is cleared
  // before f is torn down.
  f.Doc.SetAppSettings(nullptr);
}

TEST_F(MetricsCommands, OpticalMetricsAndAutoSideBearings) {
  TMetricsFont f;
  TCharMetricsObjectList list;
  list.SetLSB('H', 5);
  list.SetRSB('H', 6);
  SelectAll(f.Doc.SelectedGlyphList(), f.Font);
  ExpectReversibleCommand(
      f.Doc, f.Font, "Optical Metrics",
      [&] { f.Doc.ActionFontOpticalMetrics(TSelectionTarget::stGlyphs, list); },
      [&] {
        EXPECT_EQ(f.Metrics("H").IntValueLSB(), 5);
        EXPECT_EQ(f.Metrics("H").IntValueRSB(), 6);
        // The list holds entries for H alone, so A, though selected, must keep its bearing of 40.
        EXPECT_EQ(f.Metrics("A").IntValueLSB(), 40);
      });
  Select(f.Doc.SelectedGlyphList(), f.Font, {"A", "H"});
  ExpectReversibleCommand(
      f.Doc, f.Font, "All Layers - Auto Metrics", [&] { f.Doc.ActionOutlineAutoSideBearings(); },
      [&] {
        EXPECT_EQ(f.Metrics("A").IntValueLSB(), 20);
        EXPECT_EQ(f.Metrics("H").IntValueRSB(), 20);
      });
}

}  // namespace
}  // namespace testing
}  // namespace vc
