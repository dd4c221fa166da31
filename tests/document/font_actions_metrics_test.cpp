// The glyph metrics actions: fixed bearings, width and height, optical
// bearings through a runner, the layer auto side bearings, the order that
// puts components before composites, reference cycles, and whole-font runs
// on DejaVu Sans checked on the exported hmtx and glyf tables. Every step
// goes through the round trip (perform, undo, redo, undo restore the font
// exactly).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "metrics_test_support.h"
#include "document/font_actions_metrics.h"
#include "export/open_type_exporter.h"
#include "outline/outline_metrics.h"
#include "runtime/kbl_dialogs.h"
#include "export/true_type_font_exporter_options.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

using TM = TOutlineMetrics;
using ET = TExpressionTarget;

// The glyph indexes of a metrics record in processing order (a horizontal
// or vertical record without edit across layers).
std::vector<int32_t> RecordedGlyphs(const std::vector<uint8_t>& aData) {
  TBytesStream s(aData);
  ReadInt32(s);
  EXPECT_FALSE(ReadBoolean(s));
  const int32_t count = ReadInt32(s);
  std::vector<int32_t> glyphs;
  for (int32_t k = 0; k < count; ++k) {
    glyphs.push_back(ReadInt32(s));
    if (ReadInt32(s) < 0) continue;
    for (int i = 0; i < 3; ++i) {
      ReadInt32(s);
      ReadUnicodeString(s);
      if (i != 1) ReadDouble(s);
    }
  }
  EXPECT_EQ(s.Remaining(), 0);
  return glyphs;
}

// The round trip, then the redo once more so that the caller sees the
// performed state; aCheck runs there and the step is undone again.
void RoundTripAndCheck(TActionSteps& aDriver, TFontContainer& aFont, TActionBase& aAction,
                       const std::function<void(const TRoundTrip&)>& aCheck) {
  const TRoundTrip r = RoundTrip(aDriver, aFont, aAction);
  ASSERT_TRUE(r.Performed.Recorded);
  const TActionRecord undo = aDriver.Replay(r.Undo2);
  aCheck(r);
  aDriver.Replay(undo);
  EXPECT_TRUE(Snapshot(aFont, aDriver.Selection) == r.Before);
}

class MetricsActions : public ActionTest {};

TEST_F(MetricsActions, FixedBearingsWidthAndHeight) {
  TMetricsFont f;
  TActionSteps driver(f.Font);
  struct TCase {
    const char* Glyph;
    TAutoMetricsOption Option;
    TAutoMetricsData Data;
    int32_t LSB, AW;  // expected, horizontal
    int32_t TSB, AH;  // expected, vertical (-1: unchanged)
  };
  const TCase cases[] = {
      {"F", TAutoMetricsOption::amoFixedBearings, {50, 50, 0, 0, 0}, 50, 540, -1, -1},
      {"H", TAutoMetricsOption::amoFixedWidth, {0, 0, 600, 0, 0}, 90, 600, -1, -1},
      {"W1", TAutoMetricsOption::amoFixedWidth, {0, 0, 600, 0, 0}, 40, 600, -1, -1},
      {"W3", TAutoMetricsOption::amoFixedWidth, {0, 0, 600, 0, 0}, 39, 600, -1, -1},
      // The top line goes to the vertical offset (the ascender the wizard
      // offers), 180 above H's 700-unit-high box.
      {"H", TAutoMetricsOption::amoFixedHeight, {0, 0, 0, 880, 1000}, 40, 500, 180, 1000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Glyph) + " option " + std::to_string(static_cast<int>(c.Option)));
    TOutlineMetrics& m = f.Metrics(c.Glyph);
    const ET lsbTarget = m.TargetLSB();
    const std::string lsbFormula = m.ExpressionLSB();
    const int32_t tsb = m.IntValueTSB(), ah = m.IntValueAH();
    Select(driver, f.Font, {c.Glyph});
    TActionFontAutoMetrics action(&f.Font, TActionType::atFontAutoMetrics, TSelectionTarget::stFontGlyphs);
    action.fAutoMetricsOption = c.Option;
    action.fAutoMetricsData = c.Data;
    EXPECT_EQ(action.Name(), "Auto Metrics");
    RoundTripAndCheck(driver, f.Font, action, [&](const TRoundTrip& r) {
      EXPECT_EQ(m.IntValueLSB(), c.LSB);
      EXPECT_EQ(m.IntValueAW(), c.AW);
      EXPECT_EQ(RecordedGlyphs(r.Performed.Record.Data), std::vector<int32_t>{f.Glyph(c.Glyph)->GlyphIndex()});
      if (c.TSB >= 0) {
        EXPECT_EQ(m.IntValueTSB(), c.TSB);
        EXPECT_EQ(m.IntValueAH(), c.AH);
        EXPECT_EQ(m.TargetTSB(), ET::etValue);
        EXPECT_EQ(m.TargetLSB(), lsbTarget);
      } else {
        EXPECT_EQ(m.IntValueTSB(), tsb);
        EXPECT_EQ(m.IntValueAH(), ah);
        EXPECT_EQ(m.TargetLSB(), ET::etValue);
        EXPECT_EQ(m.TargetAW(), ET::etValue);
      }
    });
    // Undone: the formula's target and text are back.
    EXPECT_EQ(m.TargetLSB(), lsbTarget);
    EXPECT_EQ(m.ExpressionLSB(), lsbFormula);
  }
}

// A composite follows its updated components: the record lists A and acute
// before Aacute and Aacute before Adot, whatever the selection order, and
// each composite's bearings are measured on its components' new places.
TEST_F(MetricsActions, ComponentsBeforeComposites) {
  TMetricsFont f;
  TActionSteps driver(f.Font);
  Select(driver, f.Font, {"Adot", "Aacute", "acute", "A", "H"});
  TActionFontAutoMetrics action(&f.Font, TActionType::atFontAutoMetrics, TSelectionTarget::stFontGlyphs);
  action.fAutoMetricsOption = TAutoMetricsOption::amoFixedBearings;
  action.fAutoMetricsData = {50, 50, 0, 0, 0};
  RoundTripAndCheck(driver, f.Font, action, [&](const TRoundTrip& r) {
    const std::vector<int32_t> order = RecordedGlyphs(r.Performed.Record.Data);
    auto at = [&](const char* aName) {
      return std::find(order.begin(), order.end(), f.Glyph(aName)->GlyphIndex()) - order.begin();
    };
    ASSERT_EQ(order.size(), 5u);
    EXPECT_LT(at("A"), at("Aacute"));
    EXPECT_LT(at("acute"), at("Aacute"));
    EXPECT_LT(at("Aacute"), at("Adot"));
    for (const char* name : {"A", "acute", "Aacute", "Adot", "H"}) {
      SCOPED_TRACE(name);
      f.Layer(f.Glyph(name)).Outline().Changed();
      EXPECT_EQ(f.Metrics(name).IntValueLSB(), 50);
      EXPECT_EQ(f.Metrics(name).IntValueRSB(), 50);
    }
  });
}

// Two glyphs placing each other are never processed and write no record;
// the glyphs around them are, and the replays stay aligned.
TEST_F(MetricsActions, ReferenceCycleWritesNoRecord) {
  TMetricsFont f;
  TActionSteps driver(f.Font);
  f.Font.BeginUpdate();
  TGlyphContainer* x = f.Box("x", -1, 300, 10, 200);
  TGlyphContainer* y = f.Box("y", -1, 300, 20, 250);
  f.Place(x, y, 0);
  f.Place(y, x, 0);
  f.Font.EndUpdate();
  Select(driver, f.Font, {"H", "x", "y", "A"});
  TActionFontAutoMetrics action(&f.Font, TActionType::atFontAutoMetrics, TSelectionTarget::stFontGlyphs);
  action.fAutoMetricsOption = TAutoMetricsOption::amoFixedBearings;
  action.fAutoMetricsData = {30, 30, 0, 0, 0};
  RoundTripAndCheck(driver, f.Font, action, [&](const TRoundTrip& r) {
    EXPECT_EQ(RecordedGlyphs(r.Performed.Record.Data),
              (std::vector<int32_t>{f.Glyph("H")->GlyphIndex(), f.Glyph("A")->GlyphIndex()}));
    EXPECT_EQ(f.Metrics("H").IntValueLSB(), 30);
  });
}

TEST_F(MetricsActions, LayerAutoSideBearingsFollowTheEmSize) {
  struct TCase {
    int32_t UnitsPerEm;
    int32_t Bearing;
    int32_t MarkLSB;
  };
  for (const TCase c : {TCase{1000, 20, -350}, TCase{2048, 40, -400}}) {
    SCOPED_TRACE(c.UnitsPerEm);
    TMetricsFont f(c.UnitsPerEm);
    TActionSteps driver(f.Font);
    f.Metrics("H").SetTargetRSB(ET::etLayer);
    f.Metrics("H").SetExpressionRSB("=A");
    Select(driver, f.Font, {"H", "acute"});
    TActionLayerAutoMetrics action(&f.Font, TActionType::atOutlineAutoMetrics, TSelectionTarget::stAllLayers);
    EXPECT_EQ(action.Name(), "All Layers - Auto Metrics");
    RoundTripAndCheck(driver, f.Font, action, [&](const TRoundTrip&) {
      EXPECT_EQ(f.Metrics("H").IntValueLSB(), c.Bearing);
      EXPECT_EQ(f.Metrics("H").IntValueRSB(), c.Bearing);
      EXPECT_EQ(f.Metrics("H").ExpressionRSB(), "");
      EXPECT_EQ(f.Metrics("acute").IntValueLSB(), c.MarkLSB);
      EXPECT_EQ(f.Metrics("acute").IntValueAW(), 0);
    });
    EXPECT_EQ(f.Metrics("H").ExpressionRSB(), "=A");
  }
}

// With edit across layers every master layer of the glyph is recorded and
// set; with a helper layer shown, that layer alone (edit across layers is
// then off).
TEST_F(MetricsActions, EveryMasterLayerOrTheAuxiliaryLayer) {
  THelperBetweenMasters f;
  f.Font.LayerInstance().SetLayer(f.Regular);
  TActionSteps driver(f.Font);
  TGlyphLayers& layers = *f.Glyph->Layers();
  auto lsb = [&](int32_t aIndex) { return layers[aIndex]->Metrics().IntValueLSB(); };
  struct TCase {
    bool Across;
    bool Helper;
    std::vector<int32_t> Expected;  // LSB of Regular, the helper, Bold
  };
  for (const TCase& c : {TCase{true, false, {25, 150, 25}}, TCase{false, false, {25, 150, 80}},
                        TCase{true, true, {100, 25, 80}}}) {
    SCOPED_TRACE(std::to_string(c.Across) + std::to_string(c.Helper));
    driver.EditAcrossLayers = c.Across;
    driver.AuxiliaryLayer = c.Helper ? layers[1] : nullptr;
    Select(driver, f.Font, {"a"});
    TActionFontAutoMetrics action(&f.Font, TActionType::atFontAutoMetrics, TSelectionTarget::stFontGlyphs);
    action.fAutoMetricsData = {25, 25, 0, 0, 0};
    RoundTripAndCheck(driver, f.Font, action, [&](const TRoundTrip& r) {
      EXPECT_EQ((std::vector<int32_t>{lsb(0), lsb(1), lsb(2)}), c.Expected);
      TBytesStream data(r.Performed.Record.Data);
      ReadInt32(data);
      EXPECT_EQ(ReadBoolean(data), c.Across && !c.Helper);
      EXPECT_EQ(ReadInt32(data), 1);
      EXPECT_EQ(ReadInt32(data), f.Glyph->GlyphIndex());
      if (!c.Across || c.Helper) {
        EXPECT_EQ(ReadInt32(data), c.Helper ? 1 : 0);
      }
    });
  }
}

// ---------------------------------------------------------------------------
// Optical metrics

// A runner that hands back fixed bearings, or reports a cancelled run.
class TRunnerDouble final : public IOpticalSpacingRunner {
public:
  TRunnerDouble() : fPrevious(InstallOpticalSpacingRunner(this)) {}
  ~TRunnerDouble() override { InstallOpticalSpacingRunner(fPrevious); }
  bool Succeed = true;
  int Runs = 0;
  double UpemPerc = 0, Factor = 0;
  int32_t Figures = -1;
  bool Run(TFontContainer&, TBaseLayerInstance*, double aUpemPerc, double aFaultFactor1, int32_t aFigures,
           TCharMetricsObjectList& aList) override {
    ++Runs;
    UpemPerc = aUpemPerc;
    Factor = aFaultFactor1;
    Figures = aFigures;
    aList.SetLSB('H', 70);
    aList.SetRSB('H', 80);
    aList.SetLSB('A', 15);
    aList.SetRSB('A', 25);
    return Succeed;
  }

private:
  IOpticalSpacingRunner* fPrevious;
};

struct TShownMessages {
  std::vector<std::string> Texts;
  TShownMessages() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Texts.push_back(aMessage);
      return 1;
    });
  }
  ~TShownMessages() { SetMessageDlgFunction({}); }
};

TEST_F(MetricsActions, OpticalMetricsApplyTheRunnersBearingsAndUndoEveryGlyph) {
  TMetricsFont f;
  TActionSteps driver(f.Font);
  TRunnerDouble runner;
  const int32_t fLSB = f.Metrics("F").IntValueLSB();
  // The whole font becomes the selection; it is so already, so that the
  // snapshots, which hold it, compare.
  SelectAll(driver, f.Font);
  TActionFontAutoMetrics action(&f.Font, TActionType::atFontAutoMetrics, TSelectionTarget::stFontGlyphs);
  action.fAutoMetricsOption = TAutoMetricsOption::amoOpticalMetrics;
  action.fWholeFont = true;
  action.fOpticalFactor = 25;
  action.fOpticalFigures = 1;
  RoundTripAndCheck(driver, f.Font, action, [&](const TRoundTrip& r) {
    EXPECT_EQ(f.Metrics("H").IntValueLSB(), 70);
    EXPECT_EQ(f.Metrics("H").IntValueRSB(), 80);
    EXPECT_EQ(f.Metrics("A").IntValueLSB(), 15);
    EXPECT_EQ(f.Metrics("F").IntValueLSB(), fLSB);
    // Every glyph of the font is recorded, also those without an entry.
    EXPECT_EQ(RecordedGlyphs(r.Performed.Record.Data).size(), static_cast<size_t>(f.Font.Count()));
  });
  EXPECT_EQ(runner.Runs, 1);
  EXPECT_DOUBLE_EQ(runner.UpemPerc, 0.25);
  EXPECT_DOUBLE_EQ(runner.Factor, 25);
  EXPECT_EQ(runner.Figures, 1);
}

TEST_F(MetricsActions, AnOpticalRunThatDoesNotCompleteRecordsNothing) {
  TMetricsFont f;
  TActionSteps driver(f.Font);
  Select(driver, f.Font, {"H"});
  const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
  for (bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "cancelled" : "no runner");
    std::unique_ptr<TRunnerDouble> runner;
    if (installed) {
      runner = std::make_unique<TRunnerDouble>();
      runner->Succeed = false;
    }
    TShownMessages messages;
    TActionFontAutoMetrics action(&f.Font, TActionType::atFontAutoMetrics, TSelectionTarget::stFontGlyphs);
    action.fAutoMetricsOption = TAutoMetricsOption::amoOpticalMetrics;
    EXPECT_FALSE(driver.Perform(action).Recorded);
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
    EXPECT_EQ(messages.Texts, installed ? std::vector<std::string>{}
                                        : std::vector<std::string>{"Optical spacing is not available yet"});
  }
}

TEST_F(MetricsActions, OpticalMetricsFromAListSelectEveryGlyph) {
  TMetricsFont f;
  TActionSteps driver(f.Font);
  TCharMetricsObjectList list;
  list.SetLSB('H', 11);
  list.SetRSB('H', 12);
  Select(driver, f.Font, {"A"});
  {
    TActionFontOpticalMetrics action(&f.Font, TActionType::atFontOpticalMetrics, TSelectionTarget::stFontGlyphs);
    action.fCharMetricsList = &list;
    EXPECT_EQ(action.Name(), "Optical Metrics");
    const TActionSteps::TPerformed performed = driver.Perform(action);
    ASSERT_TRUE(performed.Recorded);
    EXPECT_EQ(driver.Selection.Count(), f.Font.Count());
    EXPECT_EQ(f.Metrics("H").IntValueLSB(), 11);
    driver.Replay(performed.Record);
    EXPECT_EQ(f.Metrics("H").IntValueLSB(), 40);
  }
  TActionFontOpticalMetrics action(&f.Font, TActionType::atFontOpticalMetrics, TSelectionTarget::stFontGlyphs);
  action.fCharMetricsList = &list;
  RoundTripAndCheck(driver, f.Font, action, [&](const TRoundTrip&) {
    EXPECT_EQ(f.Metrics("H").IntValueLSB(), 11);
    EXPECT_EQ(f.Metrics("H").IntValueRSB(), 12);
    EXPECT_EQ(f.Metrics("A").IntValueLSB(), 40);
  });
}

TEST_F(MetricsActions, DamagedRecordsRaiseTheMisfit) {
  TMetricsFont f;
  TActionSteps driver(f.Font);
  Select(driver, f.Font, {"H"});
  struct TCase {
    size_t Offset;
    int32_t Value;
  };
  // The property, the count, the glyph index and the layer position; each
  // failed replay clears the history, so every case performs anew.
  for (const TCase c : {TCase{0, 99}, TCase{5, 1000}, TCase{9, 5000}, TCase{13, 7}}) {
    SCOPED_TRACE(c.Offset);
    TActionFontAutoMetrics action(&f.Font, TActionType::atFontAutoMetrics, TSelectionTarget::stFontGlyphs);
    action.fAutoMetricsData = {50, 50, 0, 0, 0};
    const TActionSteps::TPerformed performed = driver.Perform(action);
    ASSERT_TRUE(performed.Recorded);
    const std::vector<uint8_t> after = Snapshot(f.Font, driver.Selection);
    TActionRecord damaged = performed.Record;
    std::memcpy(&damaged.Data[c.Offset], &c.Value, 4);
    EXPECT_THROW(driver.Replay(damaged), FontException);
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == after);
  }
}

// ---------------------------------------------------------------------------
// DejaVu Sans: the whole font, exported, checked with fontTools

TEST_F(MetricsActions, WholeFontBearingsAndWidthOnDejaVuSans) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TTempFolder folder;
  setenv("XDG_CONFIG_HOME", (folder.Path() + "/config").c_str(), 1);
  std::unique_ptr<TTestDocument> doc = ImportFont(kDejaVuSans);
  TFontContainer& font = doc->FontContainer();
  TActionSteps driver(font);
  auto exportTo = [&](const std::string& aName) {
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    TOpenTypeExporter exporter(font, options, nullptr);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    return folder.Write(aName, stream.Bytes());
  };
  const std::string original = exportTo("original.ttf");
  std::vector<std::string> files{original};
  for (TAutoMetricsOption option : {TAutoMetricsOption::amoFixedBearings, TAutoMetricsOption::amoFixedWidth}) {
    TActionFontAutoMetrics action(&font, TActionType::atFontAutoMetrics, TSelectionTarget::stFontGlyphs);
    action.fAutoMetricsOption = option;
    action.fAutoMetricsData = {50, 50, 600, 0, 0};
    action.fWholeFont = true;
    const TActionSteps::TPerformed performed = driver.Perform(action);
    ASSERT_TRUE(performed.Recorded);
    files.push_back(exportTo("performed.ttf" + std::to_string(files.size())));
    driver.Replay(performed.Record);
    files.push_back(exportTo("undone.ttf" + std::to_string(files.size())));
  }
  const TOracleResult r = RunOracle("document/oracle/fixed_metrics.py", files);
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"bearings ok", "undo ok", "width ok", "undo ok"})) << r.Output;
}

}  // namespace
}  // namespace testing
}  // namespace vc
