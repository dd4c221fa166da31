// The masters and layers panel's dialogs and the colour button, driven
// through their widgets: what each loads, what OK writes back, what Cancel
// leaves, the fallbacks of the smart axis dialog, the palette picker's grid
// and answers, and the colour button's events and disabled face.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "model/font_palettes.h"
#include "model/layerspanel_persistence.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "overview_test_support.h"
#include "variation/ds_location.h"
#include "views/qt/forms_artworkproperties.h"
#include "views/qt/forms_layerproperties.h"
#include "views/qt/forms_palettepicker.h"
#include "views/qt/forms_smartaxis.h"
#include "views/qt/forms_smartlayerproperties.h"
#include "views/qt/qmc_sptbx_color_button.h"

namespace vc {
namespace {

// Runs aAction on the next modal dialog once it is shown.
void OnNextModal(std::function<void(QWidget&)> aAction) {
  // The Execute calls block until their dialog closes, so this must be called before them: the
  // zero timer fires inside the dialog's own event loop. The action is copied into the lambda
  // because this function has returned by then. An action has to close the dialog, or the waiting
  // Execute call does not return.
  QTimer::singleShot(0, [aAction] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    aAction(*modal);
  });
}
// Buttons and fields are looked up by object name, so renaming one in a form breaks these tests at
// run time, not at compile time.
void PressOk(QWidget& aForm) { QTest::mouseClick(aForm.findChild<QPushButton*>("btnOK"), Qt::LeftButton); }
void PressCancel(QWidget& aForm) { QTest::mouseClick(aForm.findChild<QPushButton*>("btnCancel"), Qt::LeftButton); }

class LayersDialogs : public ::testing::Test {
protected:
  // The colour chooser is set through a free function and not held by the fixture, so it is
  // emptied here to keep one test's chooser out of the next.
  void TearDown() override { SetLayerDialogColorChooser({}); }
  TGlyphLayers fLayers{nullptr};
};

// Opacity is edited in whole percent: 0.374 shows as 37 and is stored as 0.37, so OK alone, with
// nothing touched, already changes the value. Colour 0 means unset.
TEST_F(LayersDialogs, LayerPropertiesRoundTheOpacityAndKeepAnUnsetColour) {
  TGlyphLayerDesignHelper& layer = *fLayers.AddHelper(nullptr, "Sketch");
  layer.LayerOpacity = 0.374;
  layer.LayerColor = 0;
  OnNextModal([](QWidget& aForm) {
    EXPECT_EQ(aForm.findChild<QSlider*>("trbOpacity")->value(), 37);
    EXPECT_EQ(aForm.findChild<QLabel*>("lblOpacityValue")->text(), "37%");
    // The patch of a layer without colour is grey.
    EXPECT_NE(aForm.findChild<QFrame*>("pnlColor")->styleSheet().indexOf("rgb(128, 128, 128)"), -1);
    PressOk(aForm);
  });
  EXPECT_TRUE(ExecuteLayerProperties(nullptr, layer));
  EXPECT_DOUBLE_EQ(layer.LayerOpacity, 0.37);
  // The grey patch is display only; OK must not turn it into a stored colour.
  EXPECT_EQ(layer.LayerColor, 0u);
  // A chosen colour is stored opaque; Cancel writes nothing.
  SetLayerDialogColorChooser([](TColor& aColor) {
    // Stands in for the colour dialog; returning true means a colour was accepted. The layer then
    // holds it as alpha, red, green, blue from the top byte down, with alpha FF.
    aColor = MakeRGB(0x11, 0x22, 0x33);
    return true;
  });
  OnNextModal([](QWidget& aForm) {
    QTest::mouseClick(aForm.findChild<QPushButton*>("btnChooseColor"), Qt::LeftButton);
    aForm.findChild<QSlider*>("trbOpacity")->setValue(80);
    PressOk(aForm);
  });
  EXPECT_TRUE(ExecuteLayerProperties(nullptr, layer));
  EXPECT_EQ(layer.LayerColor, 0xFF112233u);
  EXPECT_DOUBLE_EQ(layer.LayerOpacity, 0.8);
  OnNextModal([](QWidget& aForm) {
    aForm.findChild<QLineEdit*>("edName")->setText("Other");
    PressCancel(aForm);
  });
  EXPECT_FALSE(ExecuteLayerProperties(nullptr, layer));
  EXPECT_EQ(layer.Name, "Sketch");
}

// Each field has its own fallback: 0, 50 and 100. "inf" and "nan" count as no number, although
// common parsers accept them. A default outside its range, such as 500 in 10 to 20, is neither
// clamped nor reordered.
TEST_F(LayersDialogs, SmartAxisFallsBackWhereTheTextIsNoNumber) {
  struct TCase {
    const char *Min, *Default, *Max;
    double ExpectMin, ExpectDefault, ExpectMax;
  };
  const TCase cases[] = {
      {"", "", "", 0, 50, 100},
      {"-1", "0", "1", -1, 0, 1},
      {"abc", "inf", "nan", 0, 50, 100},
      {"10", "500", "20", 10, 500, 20},  // stored as typed
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Min) + "/" + c.Default + "/" + c.Max);
    TSmartAxis axis;
    axis.SetName("Width");
    // Capturing the row by reference is fine because ExecuteSmartAxis returns only after this
    // lambda has run and pressed OK.
    OnNextModal([&](QWidget& aForm) {
      EXPECT_EQ(aForm.findChild<QLineEdit*>("edName")->text(), "Width");
      aForm.findChild<QLineEdit*>("edMinValue")->setText(c.Min);
      aForm.findChild<QLineEdit*>("edDefaultValue")->setText(c.Default);
      aForm.findChild<QLineEdit*>("edMaxValue")->setText(c.Max);
      PressOk(aForm);
    });
    ASSERT_TRUE(ExecuteSmartAxis(nullptr, axis));
    EXPECT_EQ(axis.MinValue(), c.ExpectMin);
    EXPECT_EQ(axis.DefaultValue(), c.ExpectDefault);
    EXPECT_EQ(axis.MaxValue(), c.ExpectMax);
  }
}

// The layer stores positions from -1 to 1 around the axis default, while the track bars show user
// units. For Weight, 0.5 becomes 400 + 0.5 * (700 - 400) = 550, and 700 is saved as (700 - 400) /
// 300 = 1.
TEST_F(LayersDialogs, SmartLayerTrackBarsWorkInWholeUserUnits) {
  TSmartAxes axes;
  TSmartAxis* unit = axes.Add();
  unit->SetName("Tilt");
  unit->SetMinValue(-1);
  unit->SetDefaultValue(0);
  unit->SetMaxValue(1);
  TSmartAxis* weight = axes.Add();
  weight->SetName("Weight");
  weight->SetMinValue(100);
  weight->SetDefaultValue(400);
  weight->SetMaxValue(700);
  TGlyphLayerSmart layer(&fLayers);
  layer.SmartTuple().Add(-1.0);
  layer.SmartTuple().Add(0.5);
  TFormSmartLayerProperties form(nullptr);
  form.LoadFromLayer(layer, axes);
  ASSERT_EQ(form.AxisEditors().size(), 2u);
  const QSlider& tilt = *form.AxisEditors()[0].TrackBar;
  EXPECT_EQ(tilt.minimum(), -1);
  EXPECT_EQ(tilt.maximum(), 1);
  // A tenth of this range of 2 would be 0.2, and the interval is expected not to drop below 1.
  // Weight's range of 600 gives 60.
  EXPECT_EQ(tilt.tickInterval(), 1);
  EXPECT_EQ(tilt.value(), -1);
  EXPECT_EQ(form.AxisEditors()[1].TrackBar->value(), 550);
  EXPECT_EQ(form.AxisEditors()[1].TrackBar->tickInterval(), 60);
  EXPECT_EQ(form.AxisEditors()[1].ValueLabel->text(), "550");
  form.AxisEditors()[1].TrackBar->setValue(700);
  EXPECT_EQ(form.AxisEditors()[1].ValueLabel->text(), "700");
  form.edName->setText("Bold");
  form.SaveToLayer(layer);
  EXPECT_EQ(layer.Name(), "Bold");
  ASSERT_EQ(layer.SmartTuple().Count(), 2);
  EXPECT_DOUBLE_EQ(layer.SmartTuple()[0], -1);
  EXPECT_DOUBLE_EQ(layer.SmartTuple()[1], 1);
}

TEST_F(LayersDialogs, PalettePickerGridAndAnswers) {
  TFontPalette palette;
  // Fifteen distinct opaque greys. With the foreground cell in front they make 16 cells, exactly
  // two rows of eight.
  for (int i = 0; i < 15; ++i) palette.Add(0xFF000000u | static_cast<uint32_t>(i * 0x101010));
  {
    TPalettePickerForm picker(nullptr, &palette, 3);
    EXPECT_EQ(picker.CellCount(), 16);
    EXPECT_EQ(picker.CellRect(15).top(), picker.CellRect(8).top());
    EXPECT_GT(picker.CellRect(8).top(), picker.CellRect(7).top());
    EXPECT_EQ(picker.height(), 2 * 6 + 2 * 22 + 2);
    EXPECT_EQ(picker.CellOfEntry(kForegroundPaletteEntry), 0);
    // Cell 0 is the foreground, so entry n sits in cell n + 1. Entry 15 has no cell because the
    // last index is 14.
    EXPECT_EQ(picker.CellOfEntry(3), 4);
    EXPECT_EQ(picker.CellOfEntry(15), -1);
  }
  // Changed is the expected return value and Result the expected out value. Clicking cell 6 gives
  // entry 5, while clicking cell 4 picks the current entry 3 again and counts as no change.
  struct TCase {
    const char* Title;
    std::function<void(TPalettePickerForm&)> Act;
    bool Changed;
    int32_t Result;
  };
  const TCase cases[] = {
      {"another entry", [](TPalettePickerForm& p) { QTest::mouseClick(&p, Qt::LeftButton, {}, p.CellRect(6).center()); },
       true, 5},
      {"the foreground", [](TPalettePickerForm& p) { QTest::mouseClick(&p, Qt::LeftButton, {}, p.CellRect(0).center()); },
       true, kForegroundPaletteEntry},
      {"the current entry", [](TPalettePickerForm& p) { QTest::mouseClick(&p, Qt::LeftButton, {}, p.CellRect(4).center()); },
       false, 3},
      {"Escape", [](TPalettePickerForm& p) { QTest::keyClick(&p, Qt::Key_Escape); }, false, 3},
      {"outside the cells", [](TPalettePickerForm& p) { QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(1, 1)); },
       false, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Title);
    // Queued before the blocking call below. The picker is searched for among the visible
    // top-level widgets, not taken as the active modal one.
    QTimer::singleShot(20, [&c] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* picker = qobject_cast<TPalettePickerForm*>(w); picker && picker->isVisible()) c.Act(*picker);
    });
    // No palette index is negative, so finding 3 after a false return shows that the current entry
    // is written back even when nothing was chosen.
    int32_t result = -7;
    EXPECT_EQ(ExecutePalettePicker(&palette, 3, 10, 10, result), c.Changed);
    EXPECT_EQ(result, c.Result);
  }
  // No action is queued here, so without a palette the call has to return by itself, still handing
  // back the entry it was given.
  int32_t result = -7;
  EXPECT_FALSE(ExecutePalettePicker(nullptr, 3, 0, 0, result));
  EXPECT_EQ(result, 3);
}

// OK normalises values the user never touched: 0.456 rounds to 46% and is stored as 0.46, and the
// single colour's alpha goes from 80 to FF.
TEST_F(LayersDialogs, ArtworkPropertiesWriteBackOnOkOnly) {
  TReferenceArtworkItem item(nullptr);
  item.Name = "scan";
  item.Opacity = 0.456;
  item.UseSingleColor = true;
  item.SingleColor = 0x80112233u;  // partly transparent
  OnNextModal([](QWidget& aForm) {
    EXPECT_EQ(aForm.findChild<QSlider*>("trbOpacity")->value(), 46);
    EXPECT_EQ(aForm.findChild<QLabel*>("lblOpacityValue")->text(), "46%");
    EXPECT_TRUE(aForm.findChild<QCheckBox*>("cbUseSingleColor")->isChecked());
    PressOk(aForm);
  });
  EXPECT_TRUE(EditArtworkProperties(nullptr, item));
  EXPECT_DOUBLE_EQ(item.Opacity, 0.46);
  EXPECT_EQ(item.SingleColor, 0xFF112233u);
  // Both edits reach the widgets only; the item keeps the values from the earlier OK.
  OnNextModal([](QWidget& aForm) {
    aForm.findChild<QLineEdit*>("edName")->setText("changed");
    aForm.findChild<QSlider*>("trbOpacity")->setValue(10);
    PressCancel(aForm);
  });
  EXPECT_FALSE(EditArtworkProperties(nullptr, item));
  EXPECT_EQ(item.Name, "scan");
  EXPECT_DOUBLE_EQ(item.Opacity, 0.46);
}

// The counter rises only when the active colour really changes, so triggering the default item
// twice counts once. The default item stays checked only while its colour is the active one.
TEST_F(LayersDialogs, ColorButtonRaisesOnChangeOncePerNewColour) {
  TSpTBXColorButton button;
  button.SetColorDefault(MakeRGB(0, 0, 255));
  int changes = 0;
  button.OnChange = [&] { ++changes; };
  button.btnColorDefault->trigger();
  EXPECT_EQ(button.ColorActive(), MakeRGB(0, 0, 255));
  EXPECT_TRUE(button.btnColorDefault->isChecked());
  EXPECT_EQ(changes, 1);
  button.btnColorDefault->trigger();
  EXPECT_EQ(changes, 1);
  // A colour of the grid, then "More Colors...".
  auto* cell = button.findChild<QToolButton*>("ColorCell5");
  ASSERT_NE(cell, nullptr);
  cell->click();
  EXPECT_EQ(button.ColorActive(), TSpTBXColorButton::kPaletteColors[5]);
  EXPECT_FALSE(button.btnColorDefault->isChecked());
  EXPECT_EQ(changes, 2);
  // Replaces the colour dialog behind the "More Colors..." item; true accepts the colour.
  button.ChooseMoreColor = [](TColor& aColor) {
    aColor = MakeRGB(1, 2, 3);
    return true;
  };
  button.btnColorMore->trigger();
  EXPECT_EQ(button.ColorActive(), MakeRGB(1, 2, 3));
  EXPECT_EQ(changes, 3);
  // Disabled, the swatch is washed out towards the button face.
  button.SetColorActive(MakeRGB(0, 0, 0));
  // Black is the strictest start for the disabled check: any red above 60 can only come from the
  // blend.
  EXPECT_EQ(button.FaceColor(), MakeRGB(0, 0, 0));
  button.setEnabled(false);
  const TColor faded = button.FaceColor();
  EXPECT_GT(RedOf(faded), 60);
  button.resize(43, 21);
  const QImage shot = button.grab().toImage();
  // Samples the painted widget as well as FaceColor, five pixels left of the middle: x = 21 - 5 =
  // 16, y = 10 in an image of 43 x 21 pixels.
  const QColor centre = shot.pixelColor(shot.width() / 2 - 5, shot.height() / 2);
  EXPECT_GT(centre.red(), 60) << "a disabled swatch is not drawn black";
}

}  // namespace
}  // namespace vc
