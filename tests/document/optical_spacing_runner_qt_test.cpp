// The auto-metrics command's optical spacing with the program's runner: a
// real run on DejaVu Sans cut down to a few letters applies the run's
// bearings in one reversible step; under the progress window the run is
// captioned "Generating kerning" and only a completed run counts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "document/qt/document_ui_qt.h"
#include "document/qt/optical_spacing_runner_qt.h"
#include "metrics_test_support.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "tools/qt/auto_metrics_unit.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace testing {
namespace {

class OpticalSpacingRunner : public ActionTest {};

// The argument count and array are static because QApplication keeps references to them for its
// whole life. An existing QApplication is reused, since a process may hold only one, and the one
// made here is never deleted.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "vc_test_document";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

// Plain ASCII, so each char is its own code point: 'H' gives 72. The tests below read H, o and n
// by name, so these must stay in the list.
std::vector<int64_t> SmallFontCharacters() {
  std::vector<int64_t> c;
  for (const char* s : {"HOonaveil", "0123"})
    for (const char* p = s; *p; ++p) c.push_back(*p);
  return c;
}

std::unique_ptr<TTestDocument> SmallFont() {
  std::unique_ptr<TTestDocument> doc = ImportFont(kDejaVuSans);
  KeepOnlyGlyphs(doc->FontContainer(), SmallFontCharacters());
  // Shown: the default master.
  doc->FontContainer().LayerInstance().SetLayer(doc->FontContainer().FontMasters().DefaultMaster());
  // The selected layer is taken from the font's layer instance, so that one has to be set first.
  doc->SelectedLayerInstance().Assign(doc->FontContainer().LayerInstance());
  return doc;
}

// aCodePoint must be mapped in the font, as the glyph lookup is not checked here. The reference
// points into the live layer, so it shows the current state after a command or an undo.
TOutlineMetrics& MetricsOf(TFontContainer& aFont, int32_t aCodePoint) {
  TGlyphContainer* glyph = aFont.Items(aFont.GlyphIndexByCodepoint(aCodePoint));
  return glyph->Layers()->FindByLayer(aFont.FontMasters().DefaultMaster())->Metrics();
}

TEST_F(OpticalSpacingRunner, ARealRunOnASmallFontAppliesItsBearingsInOneStep) {
  std::unique_ptr<TTestDocument> doc = SmallFont();
  TFontContainer& font = doc->FontContainer();
  // The bearings the spacing run gives, worked out beforehand.
  TCharMetricsObjectList expected;
  {
    // Factor 25 and figures 1 must equal the settings handed to the document below, or the two
    // sets of bearings would not be comparable.
    TOpticalMetrics engine(font, font.FontMasters().DefaultMaster());
    engine.SetUpemPerc(0.25);
    engine.SetFaultFactor1(25);
    engine.SetFigures(1);
    TOpticalMetricsThread worker;
    // The worker only borrows the engine and the list. The list is declared outside this block
    // because it is read long after both are gone.
    worker.OpticalMetrics = &engine;
    worker.vCharMetricsList = &expected;
    worker.ExecuteByInkloom();
  }
  ASSERT_TRUE(expected.CharMetricsByCodePoint('H'));
  TOpticalSpacingRunnerQt runner;
  // The runner is a local object, so the previous one is put back before the test ends.
  IOpticalSpacingRunner* previous = InstallOpticalSpacingRunner(&runner);
  TAppSettings settings;
  settings.AutoMetricsOpticalFactor = 25;
  settings.AutoMetricsOpticalFigures = 1;
  doc->SetAppSettings(&settings);
  SelectAll(doc->SelectedGlyphList(), font);
  const int32_t shippedH = MetricsOf(font, 'H').IntValueLSB();
  ExpectReversibleCommand(
      *doc, font, "Auto Metrics",
      [&] { doc->ActionFontAutoMetrics(true, TSelectionTarget::stGlyphs, TAutoMetricsOption::amoOpticalMetrics, {}); },
      [&] {
        // Runs in the performed state, before the first undo. A failing ASSERT leaves only this
        // lambda, so the clean-up at the end of the test still happens.
        for (int64_t c : SmallFontCharacters()) {
          const TCharMetrics* e = expected.CharMetricsByCodePoint(static_cast<int32_t>(c));
          ASSERT_TRUE(e) << char(c);
          EXPECT_EQ(MetricsOf(font, e->CodePoint).IntValueLSB(), e->lsb) << char(c);
          EXPECT_EQ(MetricsOf(font, e->CodePoint).IntValueRSB(), e->rsb) << char(c);
        }
        // The round o gets equal bearings on both sides, and the straight stem of n gets more room
        // on its left than the o.
        EXPECT_EQ(MetricsOf(font, 'o').IntValueLSB(), MetricsOf(font, 'o').IntValueRSB());
        EXPECT_GT(MetricsOf(font, 'n').IntValueLSB(), MetricsOf(font, 'o').IntValueLSB());
      });
  // By now the command has been undone, so the comparison uses the computed list. It proves that
  // the run really moves H.
  EXPECT_NE(expected.CharMetricsByCodePoint('H')->lsb, shippedH);
  doc->SetAppSettings(nullptr);
  InstallOpticalSpacingRunner(previous);
}

TEST_F(OpticalSpacingRunner, UnderTheProgressWindowOnlyACompletedRunCounts) {
  Application();
  InstallQtMainThreadSynchronizer();
  std::unique_ptr<TTestDocument> doc = SmallFont();
  TFontContainer& font = doc->FontContainer();
  TBaseLayerInstance layer;
  layer.SetLayer(font.FontMasters().DefaultMaster());
  QWidget main;
  TQtDocumentUI host(&main);
  TOpticalSpacingRunnerQt runner;
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "completed");
    std::string title;
    QTimer poll;
    // Run does not return until the run ends, so the timer has to fire from the event loop turning
    // under the modal window. Ticks before the window is visible do nothing, and polling goes on.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || dialog->objectName() != "ProgressDialog" || !dialog->isVisible()) return;
      title = dialog->windowTitle().toStdString();
      // The title is read before the click, which may close the window.
      if (cancel)
        if (auto* button = dialog->findChild<QPushButton*>("btnCancel")) button->click();
      poll.stop();
    });
    poll.start(5);
    TCharMetricsObjectList list;
    const bool completed = runner.Run(font, &layer, 0.25, 25, 1, list);
    EXPECT_EQ(completed, !cancel);
    EXPECT_EQ(title, "Generating kerning");
    // After a cancelled run the list is not looked at.
    if (!cancel) {
      ASSERT_TRUE(list.CharMetricsByCodePoint('o'));
      EXPECT_EQ(list.CharMetricsByCodePoint('o')->lsb, list.CharMetricsByCodePoint('o')->rsb);
    }
  }
  UninstallQtMainThreadSynchronizer();
}

}  // namespace
}  // namespace testing
}  // namespace vc
