// The grid and metrics options dialogs on settings of their own: "show"
// off disables the panel yet OK writes every value; the chosen lines are
// stored as a set and shown again; Cancel changes nothing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "dialogs/qt/grid_frm.h"
#include "dialogs/qt/metrics_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "model/grid_settings.h"
#include "model/metrics_settings.h"
#include "runtime/kbl_dialogs.h"
#include "views/qt/qmc_sptbx_color_button.h"

namespace vc {
namespace {

using L = TMetricReferenceLine;

// The settings start visible, so the single click on the check box is a switch to off. Edits then
// go into the disabled controls, and the settings are compared only after OK.
TEST(GridOptions, ShowOffDisablesThePanelYetOkWritesEveryValue) {
  TGridSettings settings;
  settings.SetVisible(true);
  settings.SetSnapToGrid(true);
  int changes = 0;
  // The counter is read twice: it must still be 0 after all the edits, which shows that the form
  // holds them back, and above 0 after OK. The exact number of notifications is left open.
  settings.SetOnChange([&](TGridSettings&) { ++changes; });
  TGridForm form(nullptr, settings);
  form.Initialize();
  form.show();
  EXPECT_EQ(form.windowTitle(), "Grid Options");
  EXPECT_TRUE(form.edDistanceInUnits->isEnabled());
  EXPECT_EQ(form.btnColorGridLines->ColorDefault(), MakeRGB(166, 166, 255));
  EXPECT_EQ(form.edDistanceInUnits->minimum(), 4);
  EXPECT_EQ(form.edDistanceInUnits->maximum(), 2500);
  EXPECT_EQ(form.edDistanceInPixels->maximum(), 50);
  testing::ClickCheckBox(form.cbShowGrid);
  for (QWidget* control : std::initializer_list<QWidget*>{form.edDistanceInUnits, form.edDistanceInPixels,
                                                          form.btnColorGridLines, form.rbLineStyleDots,
                                                          form.cbSlanted})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  // Setters work on disabled widgets, while Qt would drop simulated mouse or key input there. The
  // values must lie inside the spin box ranges: 120 fits 4 to 2500 and 9 is below 50, but a pixel
  // distance of 60 would be clamped to 50.
  form.edDistanceInUnits->setValue(120);
  form.edDistanceInPixels->setValue(9);
  form.rbLineStyleDots->setChecked(true);
  form.cbSlanted->setChecked(true);
  form.btnColorGridLines->SetColorActive(MakeRGB(1, 2, 3));
  testing::SavePicture(form, "grid-options-disabled.png");
  EXPECT_EQ(changes, 0);
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), mrOk);
  EXPECT_FALSE(settings.Visible());
  EXPECT_EQ(settings.MinGridUnits(), 120);
  EXPECT_EQ(settings.MinGridPixel(), 9);
  EXPECT_EQ(settings.LineStyle(), 1);
  EXPECT_TRUE(settings.Slanted());
  EXPECT_EQ(settings.LineColor(), static_cast<int32_t>(MakeRGB(1, 2, 3)));
  // No control was touched for this value, so OK has to leave it as it was set at the start.
  EXPECT_TRUE(settings.SnapToGrid());
  EXPECT_GT(changes, 0);
}

TEST(GridOptions, CancelChangesNothing) {
  TGridSettings settings;
  settings.SetMinGridUnits(50);
  settings.SetVisible(true);
  TGridForm form(nullptr, settings);
  form.Initialize();
  form.show();
  EXPECT_EQ(form.edDistanceInUnits->value(), 50);
  // Both edits differ from the stored state, 70 against 50 and off against on, so a write on
  // Cancel would be noticed.
  form.edDistanceInUnits->setValue(70);
  testing::ClickCheckBox(form.cbShowGrid);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.result(), mrCancel);
  EXPECT_EQ(settings.MinGridUnits(), 50);
  EXPECT_TRUE(settings.Visible());
}

TEST(MetricsOptions, ChosenLinesAreStoredAndShownAgain) {
  TMetricsSettings settings;
  // Collects the captions of the checked rows from top to bottom, so comparisons with the result
  // depend on row order.
  auto items = [](TMetricsForm& aForm) {
    std::vector<std::string> checked;
    for (int i = 0; i < aForm.clbInclude->count(); ++i)
      if (aForm.clbInclude->item(i)->checkState() == Qt::Checked)
        checked.push_back(aForm.clbInclude->item(i)->text().toStdString());
    return checked;
  };
  {
    // This form lives in an inner block and is destroyed before the second one is built, leaving
    // the settings object as the only link between them.
    TMetricsForm form(nullptr, settings);
    form.Initialize();
    form.show();
    EXPECT_EQ(form.windowTitle(), "Metrics Options");
    EXPECT_EQ(form.btnColorRefLines->ColorDefault(), MakeRGB(223, 96, 2));
    ASSERT_EQ(form.clbInclude->count(), 12);
    for (int i = 0; i < form.clbInclude->count(); ++i) {
      const QString text = form.clbInclude->item(i)->text();
      // Every row is set explicitly, checked or unchecked, so the stored set does not depend on
      // which lines new settings start with.
      form.clbInclude->item(i)->setCheckState(text == "Baseline" || text == "x-Height" ? Qt::Checked : Qt::Unchecked);
    }
    // Switched off: the panel goes grey, but its values are written.
    testing::ClickCheckBox(form.cbShowFixedGridLines);
    // Nothing called SetVisible here, so the click counts on new settings being visible. If they
    // started hidden, it would switch the panel on and these checks would fail.
    EXPECT_FALSE(form.clbInclude->isEnabled());
    EXPECT_FALSE(form.cbLockMetrics->isEnabled());
    form.rbLineStyleDashDotDot->setChecked(true);
    form.cbLockMetrics->setChecked(true);
    testing::SavePicture(form, "metrics-options.png");
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
  }
  EXPECT_EQ(settings.Lines(), (TMetricReferenceLines{L::mrlBaseLine, L::mrlXHeight}));
  EXPECT_FALSE(settings.Visible());
  EXPECT_TRUE(settings.Locked());
  EXPECT_EQ(settings.LineStyle(), 2);

  TMetricsForm again(nullptr, settings);
  again.Initialize();
  again.show();
  // The list gives x-Height before Baseline because it follows the rows, not the order in which
  // the set is written above.
  EXPECT_EQ(items(again), (std::vector<std::string>{"x-Height", "Baseline"}));
  EXPECT_TRUE(again.rbLineStyleDashDotDot->isChecked());
  EXPECT_FALSE(again.rbLineStyleSolid->isChecked());
  again.clbInclude->item(0)->setCheckState(Qt::Checked);
  QTest::mouseClick(again.btnCancel, Qt::LeftButton);
  EXPECT_EQ(again.result(), mrCancel);
  EXPECT_EQ(settings.Lines(), (TMetricReferenceLines{L::mrlBaseLine, L::mrlXHeight}));
}

// Every item stands for its own line, and all twelve are distinct.
TEST(MetricsOptions, EachItemStandsForItsLine) {
  // Captions are compared as whole strings, so each must match its item's text exactly, including
  // case and hyphens.
  const std::pair<const char*, L> expected[] = {
      {"Left side bearing", L::mrlLeftSideBearing}, {"Right side bearing", L::mrlRightSideBearing},
      {"Top side bearing", L::mrlTopSideBearing},   {"Bottom side bearing", L::mrlBottomSideBearing},
      {"Y-Axis", L::mrlYAxis},                       {"Win Ascent", L::mrlWinAscent},
      {"Typo Ascender", L::mrlTypoAscender},         {"CapHeight", L::mrlCapHeight},
      {"x-Height", L::mrlXHeight},                   {"Baseline", L::mrlBaseLine},
      {"Typo Descender", L::mrlTypoDescender},       {"Win Descent", L::mrlWinDescent},
  };
  // Each pass uses new settings and a new form, so no check mark carries over from the previous
  // line.
  for (const auto& [caption, line] : expected) {
    TMetricsSettings settings;
    settings.SetLines(TMetricReferenceLines{line});
    TMetricsForm form(nullptr, settings);
    form.Initialize();
    std::vector<std::string> checked;
    for (int i = 0; i < form.clbInclude->count(); ++i)
      if (form.clbInclude->item(i)->checkState() == Qt::Checked)
        checked.push_back(form.clbInclude->item(i)->text().toStdString());
    EXPECT_EQ(checked, std::vector<std::string>{caption});
    // Emptying the settings after the form has loaded them makes OK prove that it writes. For
    // "Baseline", the set goes from {mrlBaseLine} to {} and must return to {mrlBaseLine} from the
    // checked row alone; without this step the last check would pass even if OK stored nothing.
    settings.SetLines({});
    form.show();
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    EXPECT_EQ(settings.Lines(), TMetricReferenceLines{line}) << caption;
  }
}

}  // namespace
}  // namespace vc
