// The property panels driven as a user drives them, offscreen: the
// transform panel over a glyph-window double (what it enables, shows and
// applies), the variations and axis location boxes on their own, the
// anchor dialogs, and the glyph properties frame on DejaVu Sans against
// fontTools' hmtx.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <array>
#include <clocale>
#include <cmath>
#include <sstream>

#include "../support/oracle.h"
#include "document/true_type_font_manager.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "outline/outline_element.h"
#include "geometry/composite_member.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "fontdata/glyph_tags.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "overview_test_support.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_numbers.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "views/qt/add_anchor_frm.h"
#include "views/qt/axislocation.h"
#include "views/qt/edit_anchor_frm.h"
#include "views/qt/frames_glyphproperties.h"
#include "views/qt/transform_panel.h"
#include "views/qt/variationaxis.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

// Finds a descendant widget by its object name and type. A wrong name or type records a failure
// but still returns null, so a caller that dereferences the result at once depends on the name
// being right.
template <class T>
T* Child(QWidget& aParent, const char* aName) {
  T* child = aParent.findChild<T*>(QString::fromLatin1(aName));
  EXPECT_NE(child, nullptr) << aName;
  return child;
}

// ---- transform panel

class TTransformHostDouble : public ITransformPanelHost {
public:
  bool GlyphWindowActive() override { return Active; }
  TElementSelectionMode SelectionMode() override { return Mode; }
  // Returns the same metrics whatever point is asked for and only logs the point. Moving the
  // working point therefore changes Measured but not the numbers shown.
  TSelectionMetrics CalcSelectionMetrics(TWorkingPoint aWorkingPoint) override {
    Measured.push_back(aWorkingPoint);
    return Metrics;
  }
  void ApplyTransform(const TTransformRequest& aRequest) override { Requests.push_back(aRequest); }
  bool ArtworkSelected() override { return Artwork; }
  void ApplyArtworkTransform(const TTransformRequest& aRequest) override { ArtworkRequests.push_back(aRequest); }

  bool Artwork = false;
  std::vector<TTransformRequest> ArtworkRequests;
  bool Active = true;
  TElementSelectionMode Mode = TElementSelectionMode::smElement;
  TSelectionMetrics Metrics;
  std::vector<TWorkingPoint> Measured;
  std::vector<TTransformRequest> Requests;
};

// Builds valid metrics with the working point at (aX, aY). Angle and skew keep their defaults, so
// a test that needs them sets them on the result.
TSelectionMetrics Box(double aX, double aY, double aWidth, double aHeight) {
  TSelectionMetrics m;
  m.Valid = true;
  m.WorkingPoint = {aX, aY};
  m.Width = aWidth;
  m.Height = aHeight;
  return m;
}

// Each case starts with a selection measured at (100, 50), 200 wide and 100 high. The 2:1
// proportion is what the aspect-ratio and scale expectations are worked out from. The panel holds
// a reference to fHost, which is declared first and so destroyed last.
class TransformPanel : public ::testing::Test {
protected:
  void SetUp() override {
    fHost.Metrics = Box(100, 50, 200, 100);
    fPanel = std::make_unique<TTransformPanel>(fHost);
    fPanel->show();
  }
  QLineEdit& PosX() { return *Child<QLineEdit>(*fPanel, "edTransformPosX"); }
  QLineEdit& PosY() { return *Child<QLineEdit>(*fPanel, "edTransformPosY"); }
  QSpinBox& SizeH() { return *Child<QSpinBox>(*fPanel, "edTransformSizeH"); }
  QSpinBox& SizeV() { return *Child<QSpinBox>(*fPanel, "edTransformSizeV"); }
  QDoubleSpinBox& Float(const char* aName) { return *Child<QDoubleSpinBox>(*fPanel, aName); }
  // Types into a box as a user does and commits it.
  void Type(QWidget& aBox, const QString& aText, bool aCommit = true) {
    aBox.setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(&aBox)) {
      edit->selectAll();
      QTest::keyClicks(edit, aText);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&aBox)) {
      spin->selectAll();
      QTest::keyClicks(spin, aText);
      QTest::keyClick(spin, Qt::Key_Return);  // the spin box takes the value
    }
    if (aCommit) fPanel->ApplyBox(&aBox);
  }
  TTransformHostDouble fHost;
  std::unique_ptr<TTransformPanel> fPanel;
};

// Zero width and height stand for a single point: there is nothing to scale, rotate or skew, so
// only the position stays editable. The position is shown as the nearest integer, 120.4 as 120 and
// -30.6 as -31.
TEST_F(TransformPanel, OneSelectedPointShowsAndEnablesOnlyXAndY) {
  fHost.Metrics = Box(120.4, -30.6, 0, 0);
  fPanel->UpdateTransformPanel();
  EXPECT_TRUE(PosX().isEnabled());
  EXPECT_TRUE(PosY().isEnabled());
  EXPECT_EQ(PosX().text(), "120");
  EXPECT_EQ(PosY().text(), "-31");
  for (const char* name : {"edTransformSizeH", "edTransformSizeV", "edTransformScaleH", "edTransformScaleV",
                           "edTransformRotate", "edTransformSkewH", "cbTransformLockAspectRatio", "rbPositionMiddle"}) {
    QWidget* w = Child<QWidget>(*fPanel, name);
    EXPECT_FALSE(w->isEnabled()) << name;
    // The list also holds a check box and a radio button, which have no text to empty, so the cast
    // picks out the spin boxes.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
      EXPECT_TRUE(spin->text().isEmpty()) << name;
    }
  }
}

TEST_F(TransformPanel, ColourModesAndNoGlyphWindowDisableAndEmptyEverything) {
  // Every round first refills the panel with an active outline selection and confirms the 200.
  // Otherwise boxes left empty by the previous round would let this one pass without testing
  // anything.
  for (int step = 0; step < 3; ++step) {
    fHost.Active = true;
    fHost.Mode = TElementSelectionMode::smElement;
    fPanel->UpdateTransformPanel();
    ASSERT_EQ(SizeH().text(), "200");
    if (step == 0) fHost.Mode = TElementSelectionMode::smColorCOLR;
    if (step == 1) fHost.Mode = TElementSelectionMode::smColorSVG;
    if (step == 2) fHost.Active = false;
    fPanel->UpdateTransformPanel();
    for (QWidget* box : fPanel->Boxes()) {
      EXPECT_FALSE(box->isEnabled()) << step << box->objectName().toStdString();
      // Relies on Boxes() holding just line edits and spin boxes: whatever is not a line edit is
      // cast to a spin box unchecked.
      const QString text = qobject_cast<QLineEdit*>(box) ? static_cast<QLineEdit*>(box)->text()
                                                         : static_cast<QAbstractSpinBox*>(box)->text();
      EXPECT_TRUE(text.isEmpty()) << step << box->objectName().toStdString();
    }
    EXPECT_FALSE(Child<QWidget>(*fPanel, "rbPositionLeftTop")->isEnabled());
  }
  // An unknown mode leaves the panel as it is.
  fHost.Active = true;
  fHost.Mode = TElementSelectionMode::smElement;
  fPanel->UpdateTransformPanel();
  fHost.Mode = TElementSelectionMode::smUnknown;
  // The metrics change to 10 by 10 while the mode is unknown, so a panel that refreshed anyway
  // would show 10 and not the earlier 200.
  fHost.Metrics = Box(0, 0, 10, 10);
  fPanel->UpdateTransformPanel();
  EXPECT_EQ(SizeH().text(), "200");
}

// Clicking a button must measure again at once, without a separate refresh. The button named
// LeftTop selects wpLeftBottom, and setting wpNone falls back to the centre, so a working point is
// still there to measure at.
TEST_F(TransformPanel, TheRadioButtonsChooseWhereTheSelectionIsMeasured) {
  fPanel->UpdateTransformPanel();
  QTest::mouseClick(Child<QRadioButton>(*fPanel, "rbPositionLeftTop"), Qt::LeftButton);
  ASSERT_FALSE(fHost.Measured.empty());
  EXPECT_EQ(fHost.Measured.back(), TWorkingPoint::wpLeftBottom);
  EXPECT_EQ(fPanel->GetWorkingPoint(), TWorkingPoint::wpLeftBottom);
  fPanel->SetWorkingPoint(TWorkingPoint::wpNone);
  EXPECT_EQ(fPanel->GetWorkingPoint(), TWorkingPoint::wpCenter);
  fPanel->FillTransformPanel();
  EXPECT_EQ(fHost.Measured.back(), TWorkingPoint::wpCenter);
}

// With the lock on, typing one size sets the other from the shown 200 by 100: 300 wide gives 300 *
// 100 / 200 = 150 high. The scale boxes copy the percentage instead, 50 to 50. After unlocking,
// the refresh brings the height back to 100 and typing 400 leaves it there.
TEST_F(TransformPanel, TheLockKeepsTheProportionOfTheShownSelection) {
  fPanel->SetLockAspectRatio(true);
  fPanel->UpdateTransformPanel();
  Type(SizeH(), "300", false);
  EXPECT_EQ(SizeV().value(), 150);
  Type(Float("edTransformScaleH"), "50", false);
  EXPECT_DOUBLE_EQ(Float("edTransformScaleV").value(), 50);
  fPanel->SetLockAspectRatio(false);
  fPanel->UpdateTransformPanel();
  Type(SizeH(), "400", false);
  EXPECT_EQ(SizeV().value(), 100);
}

// The host works in radians and the panel shows degrees; kDeg converts between them. Rotation is
// sent relative to the shown angle: with 30 shown, typing 45 requests 15 degrees. A position is
// sent as the target coordinate, not as an offset.
TEST_F(TransformPanel, CommitsApplyTheDifferenceToTheShownValueOnly) {
  constexpr double kDeg = 0.017453292519943295;
  fHost.Metrics.Angle = 30 * kDeg;
  fHost.Metrics.SkewX = 10 * kDeg;
  fPanel->UpdateTransformPanel();
  EXPECT_DOUBLE_EQ(Float("edTransformRotate").value(), 30);
  // Called right after a refresh, each of these finds its box equal to the shown value. A request
  // here would mean that merely leaving a box could transform the outline.
  fPanel->ApplyPanelRotation();
  fPanel->ApplyPanelSkew();
  fPanel->ApplyPanelPosition();
  fPanel->ApplyPanelSize();
  fPanel->ApplyPanelScale();
  EXPECT_TRUE(fHost.Requests.empty()) << "unchanged boxes apply nothing";

  Type(Float("edTransformRotate"), "45");
  ASSERT_EQ(fHost.Requests.size(), 1u);
  EXPECT_EQ(fHost.Requests[0].Action, TTransformAction::taRotate);
  EXPECT_NEAR(fHost.Requests[0].Rotate, 15 * kDeg, 1e-9);
  // The transform is carried out about the measured working point, whose X is 100 in the fixture's
  // box.
  EXPECT_EQ(fHost.Requests[0].PerformPoint.X, 100);

  // Position boxes accept arithmetic: 100+20 is sent as 120, while the untouched Y goes along with
  // its shown value of 50.
  Type(PosX(), "100+20");
  ASSERT_EQ(fHost.Requests.size(), 2u);
  EXPECT_DOUBLE_EQ(fHost.Requests[1].PosX, 120);
  EXPECT_DOUBLE_EQ(fHost.Requests[1].PosY, 50);

  // The unclosed bracket makes the formula unreadable. No request is sent and the text is kept, so
  // the user can correct it in place.
  Type(PosY(), "2*(3");
  EXPECT_EQ(fHost.Requests.size(), 2u) << "a refused formula applies nothing";
  EXPECT_EQ(PosY().text(), "2*(3") << "and stays until the next refresh";
}

// With a reference image selected the panel measures it in any selection
// mode and its commits go to the image; a skew beyond the outline's 80
// degrees is passed whole.
TEST_F(TransformPanel, ASelectedImageTakesTheCommits) {
  constexpr double kDeg = 0.017453292519943295;
  fHost.Artwork = true;
  fHost.Mode = TElementSelectionMode::smColorSVG;
  fHost.Metrics.SkewX = -40 * kDeg;
  fPanel->UpdateTransformPanel();
  ASSERT_TRUE(SizeH().isEnabled());
  EXPECT_EQ(SizeH().text(), "200");
  Type(Float("edTransformSkewH"), "45");
  Type(Float("edTransformRotate"), "30");
  Type(SizeH(), "300");
  Type(PosX(), "150");
  EXPECT_TRUE(fHost.Requests.empty());
  ASSERT_EQ(fHost.ArtworkRequests.size(), 4u);
  EXPECT_EQ(fHost.ArtworkRequests[0].Action, TTransformAction::taSkew);
  // From the shown -40 to the typed 45 is a change of 85 degrees, more than the outline limit,
  // which makes it a value that tells the two paths apart.
  EXPECT_NEAR(fHost.ArtworkRequests[0].SkewX, 85 * kDeg, 1e-9);
  EXPECT_EQ(fHost.ArtworkRequests[0].SkewY, 0);
  EXPECT_EQ(fHost.ArtworkRequests[1].Action, TTransformAction::taRotate);
  EXPECT_NEAR(fHost.ArtworkRequests[1].Rotate, 30 * kDeg, 1e-9);
  EXPECT_EQ(fHost.ArtworkRequests[2].Action, TTransformAction::taScale);
  // Size commits are turned into a factor of the shown size: 300 / 200 = 1.5.
  EXPECT_DOUBLE_EQ(fHost.ArtworkRequests[2].ScaleX, 1.5);
  EXPECT_EQ(fHost.ArtworkRequests[3].Action, TTransformAction::taPos);
  EXPECT_DOUBLE_EQ(fHost.ArtworkRequests[3].PosX, 150);
  // The same skew on the outline is clamped.
  fHost.Artwork = false;
  // The mode must return to an outline mode as well, since the colour mode was usable only because
  // of the image. The same 85 degree change now arrives as 80.
  fHost.Mode = TElementSelectionMode::smElement;
  fPanel->UpdateTransformPanel();
  Type(Float("edTransformSkewH"), "45");
  ASSERT_EQ(fHost.Requests.size(), 1u);
  EXPECT_NEAR(fHost.Requests[0].SkewX, 80 * kDeg, 1e-9);
}

// The width is zero, so a factor for it would be a division by zero; the request carries 1 for
// that axis instead. The height still scales normally, 200 / 100 = 2.
TEST_F(TransformPanel, AZeroExtentAxisScalesByOne) {
  fHost.Metrics = Box(0, 0, 0, 100);
  fPanel->UpdateTransformPanel();
  Type(SizeV(), "200");
  ASSERT_EQ(fHost.Requests.size(), 1u);
  EXPECT_DOUBLE_EQ(fHost.Requests[0].ScaleX, 1);
  EXPECT_DOUBLE_EQ(fHost.Requests[0].ScaleY, 2);
}

// ---- variations box

class VariationBox : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* tag : {"wght", "wdth", "opsz"}) fAxes.AddVariationAxis(-1)->InitByTag(tag);
    TVariationAxis& weight = fAxes[0];
    weight.minValue = 100;
    weight.defaultValue = 400;
    weight.maxValue = 900;
    fAxes[1].axisUsed = false;
    TVariationAxis& slant = fAxes[2];
    slant.minValue = -0.25;
    slant.defaultValue = 0;
    slant.maxValue = 0.25;
    // Must follow the change of axisUsed, because the positions among the used axes are worked out
    // here; the coordinate lists below hold two values, not three.
    fAxes.RebuildIds();
    fBox.resize(300, 400);
    fBox.show();
    fBox.OnCoordinatesChanged = [this](QObject*, const TVarCoordinates& aCoordinates) {
      Reported.push_back(aCoordinates.Items());
    };
  }
  // Declared before fBox and so destroyed after it, as the box is given a pointer to these axes.
  TVariationAxes fAxes;
  TVariationBox fBox;
  // One entry per report, each with the coordinates of all used axes. Counting the entries shows
  // both missing and repeated notifications.
  std::vector<std::vector<float>> Reported;
  int Calls = 0;
};

// Rows are 52 high, so two used axes give 104 and one gives 52. A slider holds integers only, so
// the fractional axis is multiplied by its factor of 1000: -0.25 becomes -250, 0.1 becomes 100,
// and a single step of 5 stands for 0.005.
TEST_F(VariationBox, UsedAxesGetRowsAndTheBoxIsTheirHeight) {
  fBox.SetData(TVarCoordinates{400, 0.1f}, &fAxes);
  ASSERT_EQ(fBox.VariationPanels().size(), 2u);
  EXPECT_EQ(fBox.MainPanel().height(), 104);
  TVariationPanel& slant = *fBox.VariationPanels()[1];
  EXPECT_FALSE(slant.isHidden());
  EXPECT_EQ(slant.Factor(), 1000);
  EXPECT_EQ(slant.Trackbar().minimum(), -250);
  EXPECT_EQ(slant.Trackbar().maximum(), 250);
  EXPECT_EQ(slant.Trackbar().singleStep(), 5);
  EXPECT_EQ(slant.Trackbar().pageStep(), 50);
  EXPECT_EQ(slant.Trackbar().value(), 100);
  EXPECT_EQ(slant.Edit().decimals(), 4);
  EXPECT_TRUE(Reported.empty()) << "showing data raises nothing";
  // Another font with one axis hides the second row and keeps it.
  fAxes[2].axisUsed = false;
  fAxes.RebuildIds();
  fBox.SetData(TVarCoordinates{400}, &fAxes);
  EXPECT_EQ(fBox.VariationPanels().size(), 2u);
  EXPECT_TRUE(fBox.VariationPanels()[1]->isHidden());
  EXPECT_EQ(fBox.MainPanel().height(), 52);
  // One axis is in use but no coordinate is given, which is refused with an exception. The update
  // status must still return to idle, because a box left in an updating state would go on ignoring
  // data.
  EXPECT_THROW(fBox.SetData(TVarCoordinates{}, &fAxes), EListError);
  EXPECT_EQ(fBox.UpdateStatus(), TUpdateStatus::usIdle) << "reset by the failing step";
}

// The typed text arrives as five key presses and Return, yet one report is expected, so neither
// the partial values nor the mirrored slider move may notify. The slider ends at 0.125 * 1000 =
// 125.
TEST_F(VariationBox, TypingMovesTheSliderAndReportsOnce) {
  fBox.SetData(TVarCoordinates{400, 0}, &fAxes);
  TVariationPanel& slant = *fBox.VariationPanels()[1];
  slant.Edit().setFocus();
  slant.Edit().selectAll();
  QTest::keyClicks(&slant.Edit(), "0.125");
  QTest::keyClick(&slant.Edit(), Qt::Key_Return);
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_EQ(Reported[0], (std::vector<float>{400, 0.125f}));
  EXPECT_EQ(slant.Trackbar().value(), 125);
  // Moving the slider reports the value of its step.
  fBox.VariationPanels()[0]->Trackbar().setValue(650);
  ASSERT_EQ(Reported.size(), 2u);
  // The report carries the full location: the second coordinate is still the 0.125 typed earlier,
  // although only the first row moved.
  EXPECT_EQ(Reported[1], (std::vector<float>{650, 0.125f}));
  EXPECT_DOUBLE_EQ(fBox.VariationPanels()[0]->Edit().value(), 650);
}

// A listener that answers a change by calling SetData would overwrite the value just entered and
// could start an endless exchange. The box drops such a nested call: the row keeps 500 instead of
// taking 900, and the listener runs once.
TEST_F(VariationBox, DataArrivingWhileARowMirrorsAChangeIsIgnored) {
  fBox.SetData(TVarCoordinates{400, 0}, &fAxes);
  fBox.OnCoordinatesChanged = [this](QObject*, const TVarCoordinates&) {
    fBox.SetData(TVarCoordinates{900, 0.25f}, &fAxes);
    ++Calls;
  };
  fBox.VariationPanels()[0]->Trackbar().setValue(500);
  EXPECT_EQ(Calls, 1);
  EXPECT_DOUBLE_EQ(fBox.VariationPanels()[0]->Edit().value(), 500);
  EXPECT_EQ(fBox.UpdateStatus(), TUpdateStatus::usIdle);
  // No caller shows the smart part; without a smart component it stays hidden.
  fBox.SetSmartData(nullptr);
  EXPECT_TRUE(fBox.SmartContainer().isHidden());
  EXPECT_EQ(fBox.SmartContainer().height(), 0);
}

// The smart part with a real smart component: "Aacute" of DejaVu Sans holds
// "A", made a smart component with two axes. The part names the component,
// shows a row per axis (a missing coordinate at its axis default), reports
// a moved slider once with every row's value, and hides for a plain one.
TEST_F(VariationBox, TheSmartPartShowsARealSmartComponentsAxes) {
  std::unique_ptr<TTrueTypeFontManager> document = ImportDocument(kDejaVuSans);
  TFontContainer& font = document->FontContainer();
  TGlyphContainer* a = nullptr;
  TGlyphContainer* aacute = nullptr;
  ASSERT_TRUE(font.GlyphByName("A", a) && font.GlyphByName("Aacute", aacute));
  // Relies on the first outline element of Aacute being the component that refers to A; the two
  // assertions below stop the case if the font is built differently.
  TOutlineComponent* component = aacute->Layers()->DefaultMaster()->Outline().Elements()[0]->AsComponent();
  ASSERT_NE(component, nullptr);
  ASSERT_EQ(component->Component().GetGlyph(), a);
  fBox.SetSmartData(&component->Component());
  EXPECT_TRUE(fBox.SmartContainer().isHidden()) << "not smart yet";
  TSmartAxis* weight = a->SmartAxes().Add();
  weight->SetName("Weight");
  weight->SetMinValue(0);
  weight->SetDefaultValue(250);
  weight->SetMaxValue(1000);
  TSmartAxis* slant = a->SmartAxes().Add();
  slant->SetName("Slant");
  slant->SetMinValue(0);
  slant->SetDefaultValue(0.5);
  slant->SetMaxValue(1);
  // Only one coordinate is stored for two axes on purpose, so the second row has to fall back to
  // its axis default of 0.5.
  component->Component().SetSmartCoordinates(TVarCoordinates{600});
  std::vector<std::vector<float>> smart;
  fBox.OnSmartCoordinatesChanged = [&](QObject*, const TVarCoordinates& aCoordinates) {
    smart.push_back(aCoordinates.Items());
  };
  fBox.SetData(TVarCoordinates{400, 0}, &fAxes);
  // Has to be called again after the axes were added: the first call found none and hid the part,
  // and it is this call that builds the rows.
  fBox.SetSmartData(&component->Component());
  EXPECT_FALSE(fBox.SmartContainer().isHidden());
  EXPECT_EQ(fBox.SmartLabel().text().toStdString(), "  Smart component: A");
  ASSERT_GE(fBox.SmartPanels().size(), 2u);
  // At least two panels are asked for and not exactly two, since panels can be kept hidden for
  // reuse; the visible height below settles how many are shown.
  EXPECT_FALSE(fBox.SmartPanels()[1]->isHidden());
  EXPECT_DOUBLE_EQ(fBox.SmartPanels()[0]->Value(), 600);
  EXPECT_DOUBLE_EQ(fBox.SmartPanels()[1]->Value(), 0.5);
  EXPECT_TRUE(smart.empty()) << "showing data raises nothing";
  EXPECT_EQ(fBox.SmartContainer().height(), fBox.SmartLabel().height() + 2 * 52);
  fBox.SmartPanels()[0]->Trackbar().setValue(700);
  ASSERT_EQ(smart.size(), 1u);
  // The report fills in the coordinate that was missing from the component, so the listener gets
  // 700 and the default 0.5 as a complete list.
  EXPECT_EQ(smart[0], (std::vector<float>{700, 0.5f}));
  EXPECT_TRUE(Reported.empty()) << "the location rows did not move";
  // Without axes the glyph is an ordinary one again, and handing over the same component must hide
  // the part that was shown a moment ago.
  a->SmartAxes().Clear();
  fBox.SetSmartData(&component->Component());
  EXPECT_TRUE(fBox.SmartContainer().isHidden());
}

// Takes the script's output as the reference twice: for the captions of the rows, and for the
// normalised coordinates that follow from each value entered. The box reports user values, and the
// axes turn them into a normalised tuple before the comparison.
TEST(VariationBoxOnInter, UserCaptionsAndReportedCoordinatesMatchFontTools) {
  const std::string inter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  const TOracleResult oracle = RunOracleCached(VC_SOURCE_DIR "/tests/views_qt/oracle/fvar_axes.py", {inter});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  std::unique_ptr<TTrueTypeFontManager> document = ImportDocument(inter);
  TVariationAxes& axes = document->FontContainer().VariationAxes();
  TVariationBox box;
  box.SetDisplayMode(TDisplayMode::dmUser);
  box.resize(300, 300);
  TVarCoordinates defaults;
  axes.DefaultCoordinates(defaults);
  box.SetData(defaults, &axes);
  TVarCoordinates reported;
  box.OnCoordinatesChanged = [&](QObject*, const TVarCoordinates& aCoordinates) { reported = aCoordinates; };
  // The first word of a line tells its kind. Axis lines hold five fields separated by bars; the
  // other lines hold a tag, a user value and one normalised number per axis. Axis lines must come
  // first, because their count sets how many numbers are read from the others.
  std::istringstream lines(oracle.Output);
  std::string kind;
  int axesSeen = 0, positions = 0;
  while (lines >> kind) {
    if (kind == "axis") {
      std::string record;
      lines >> std::ws;
      // Reads the rest of the line as a whole and splits it at the bars, since an axis name may
      // contain spaces that the stream operator would break at.
      std::getline(lines, record);
      std::vector<std::string> f;
      std::istringstream fields(record);
      for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
      ASSERT_EQ(f.size(), 5u) << record;
      TVariationAxis* axis = axes.FindByTag(f[0]);
      ASSERT_NE(axis, nullptr) << f[0];
      // The caption puts the range first and the default last, so field 4 is used before field 3.
      const std::string caption = f[1] + " [" + FloatToDisplayStr(std::stod(f[2]), true) + " - " +
                                  FloatToDisplayStr(std::stod(f[4]), true) + "] (" +
                                  FloatToDisplayStr(std::stod(f[3]), true) + ")";
      // Rows are ordered by position among the used axes, so the index comes from LocationIndex
      // and not from the order of the lines.
      EXPECT_EQ(box.VariationPanels()[static_cast<size_t>(axis->LocationIndex())]->Label().text().toStdString(),
                caption);
      ++axesSeen;
      continue;
    }
    std::string tag;
    double value = 0;
    lines >> tag >> value;
    std::vector<double> normalised(static_cast<size_t>(axesSeen));
    for (double& n : normalised) lines >> n;
    // Back to the defaults, then the user's value on the one axis (a value
    // equal to the shown one changes nothing and reports nothing).
    box.SetData(defaults, &axes);
    // SetData raises no report, and neither does setting a value that is already shown. Without
    // this line a position at the default would be compared with the coordinates left from the
    // previous line.
    reported = defaults;
    TVariationAxis* axis = axes.FindByTag(tag);
    ASSERT_NE(axis, nullptr);
    box.VariationPanels()[static_cast<size_t>(axis->LocationIndex())]->Edit().setValue(value);
    TVarTuple tuple;
    axes.SetTuple(tuple, reported);
    ASSERT_EQ(tuple.Count(), axesSeen) << tag << " " << value;
    for (int i = 0; i < axesSeen; ++i)
      EXPECT_NEAR(tuple[axes[i].LocationIndex()], normalised[static_cast<size_t>(i)], 1e-4) << tag << " " << value;
    ++positions;
  }
  EXPECT_GE(axesSeen, 2);
  // Five positions per axis are expected. Without this count, output that breaks off early would
  // end the loop quietly and pass.
  EXPECT_EQ(positions, 5 * axesSeen);
}

// ---- axis location box

TEST(AxisLocationBox, HeightsFollowTheUsedAxes) {
  TVariationAxes axes;
  TAxisLocationBox box;
  box.SetAxes(axes);
  EXPECT_EQ(box.height(), 7);
  for (const char* tag : {"wght", "wdth", "ital"}) axes.AddVariationAxis(-1)->InitByTag(tag);
  axes[1].axisUsed = false;
  axes.RebuildIds();
  box.SetAxes(axes);
  EXPECT_EQ(box.height(), 59);
  ASSERT_EQ(box.AxisPanels().size(), 2u);
  EXPECT_EQ(box.AxisPanels()[1]->Label().text().toStdString(), axes[2].Names.DefaultName());
}

// A selection may agree on a value, differ or have none, and each state looks different: text, an
// empty enabled field with a placeholder, or a disabled field without one. The 5 stored beside
// cpMultiple must not appear, as it does not hold for the whole selection.
TEST(AxisLocationBox, CombinedValuesShowAsTextPlaceholderOrNothing) {
  TVariationAxes axes;
  for (const char* tag : {"wght", "wdth", "opsz"}) axes.AddVariationAxis(-1)->InitByTag(tag);
  axes.RebuildIds();
  TAxisLocationBox box;
  box.SetAxes(axes);
  TAxesLocation location(3);
  location[0] = {TCombinedProperty::cpSingle, 0.123456};
  location[1] = {TCombinedProperty::cpMultiple, 5};
  location[2] = {TCombinedProperty::cpNone, 0};
  box.SetAxesLocation(location);
  QLineEdit& first = box.AxisPanels()[0]->Edit();
  QLineEdit& mixed = box.AxisPanels()[1]->Edit();
  QLineEdit& none = box.AxisPanels()[2]->Edit();
  EXPECT_EQ(first.text(), "0.12346");
  EXPECT_TRUE(mixed.isEnabled());
  EXPECT_TRUE(mixed.text().isEmpty());
  EXPECT_EQ(mixed.placeholderText(), "Multiple");
  EXPECT_FALSE(none.isEnabled());
  EXPECT_TRUE(none.placeholderText().isEmpty());

  TChangedFontData change;
  ASSERT_TRUE(box.DetermineChangedFontData(&first, change));
  EXPECT_EQ(change.PropertyType, TFontPropertyType::fptFloat);
  // The value is read back from the text and not from the location, so it is the rounded 0.12346
  // and not 0.123456. Displaying and committing a field thus loses the digits beyond the fifth
  // decimal.
  EXPECT_DOUBLE_EQ(change.ValueDouble, 0.12346);
  EXPECT_EQ(change.Index, 0);
  EXPECT_FALSE(box.DetermineChangedFontData(&mixed, change)) << "a mixed field left empty is no change";
  first.setText("heavy");
  EXPECT_FALSE(box.DetermineChangedFontData(&first, change));
  // The text inf is one that common number parsers accept, so it needs a refusal of its own; an
  // infinite axis location must not be passed on as a change.
  first.setText("inf");
  EXPECT_FALSE(box.DetermineChangedFontData(&first, change));
  // The sender must be one of the box's edits; the box itself is a widget too, but matches no row
  // and yields no change.
  EXPECT_FALSE(box.DetermineChangedFontData(&box, change));
  // Four locations for three axes are refused with an exception and not cut to fit.
  EXPECT_THROW(box.SetAxesLocation(TAxesLocation(4)), EListError);
}

TEST(AxisLocationBox, GermanLocaleWritesAndReadsTheComma) {
  // Copied into a string because a later setlocale call may overwrite the buffer behind the
  // returned pointer.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  VC_REQUIRE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), "locales", "the de_DE.UTF-8 locale (scripts/deps.sh makes it)");
  TVariationAxes axes;
  axes.AddVariationAxis(-1)->InitByTag("wght");
  axes.RebuildIds();
  TAxisLocationBox box;
  box.SetAxes(axes);
  box.SetAxesLocation({{TCombinedProperty::cpSame, 0.123456}});
  QLineEdit& edit = box.AxisPanels()[0]->Edit();
  const QString shown = edit.text();
  TChangedFontData change;
  edit.setText("2,5");
  const bool read = box.DetermineChangedFontData(&edit, change);
  // The numeric locale belongs to the whole process, so it is put back before the checks: a failed
  // ASSERT leaves the function early and would otherwise carry the comma into later tests. For
  // this reason the results are stored in locals first.
  std::setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(shown, "0,12346");
  ASSERT_TRUE(read);
  EXPECT_DOUBLE_EQ(change.ValueDouble, 2.5);
}

// Return must reach the listener once, with the row's panel as sender and not the edit inside it.
// The text stays as typed.
TEST(AxisLocationBox, EnterForcesTheValueAndNeverReachesTheBox) {
  TVariationAxes axes;
  axes.AddVariationAxis(-1)->InitByTag("wght");
  axes.RebuildIds();
  TAxisLocationBox box;
  std::vector<QObject*> forced;
  box.OnForceValueChanged = [&](QObject* aSender) { forced.push_back(aSender); };
  box.SetAxes(axes);
  box.show();
  QLineEdit& edit = box.AxisPanels()[0]->Edit();
  edit.setText("300");
  QTest::keyClick(&edit, Qt::Key_Return);
  ASSERT_EQ(forced.size(), 1u);
  EXPECT_EQ(forced[0], box.AxisPanels()[0]);
  EXPECT_EQ(edit.text(), "300");
}

// ---- anchor dialogs

class AnchorDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    fDocument = ImportDocument(kDejaVuSans);
    TFontContainer& font = fDocument->FontContainer();
    fGlyph = nullptr;
    font.GlyphByName("a", fGlyph);
    ASSERT_NE(fGlyph, nullptr);
    fMaster = font.FontMasters().DefaultMaster();
    fFeatures = &font.FeatureSet();
    fTop = fFeatures->AnchorClasses().ForceClass("Top test");
    fFeatures->AnchorClasses().ForceClass("Bottom test");
    fFeatures->Anchors().ForceAnchor(fGlyph, fTop, false, 0, fMaster)->SetXCoord(250);
    // Replaces the message box, which would otherwise wait for a user. The text is recorded and OK
    // is returned as the answer.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Messages.push_back(aMessage);
      return static_cast<int>(mrOk);
    });
  }
  // The replacement captures this fixture, so it must be removed before the fixture is destroyed.
  void TearDown() override { SetMessageDlgFunction(nullptr); }
  std::unique_ptr<TTrueTypeFontManager> fDocument;
  TGlyphContainer* fGlyph = nullptr;
  TFontMaster* fMaster = nullptr;
  TOpenTypeFeatureSet* fFeatures = nullptr;
  TAnchorClass* fTop = nullptr;
  std::vector<std::string> Messages;
};

// The captions of the two radio buttons follow the chosen class: Exit and Entry for the cursive
// class, Base for the first button with an ordinary one. An anchor counts as a duplicate only if
// the side matches too, so the same class is accepted once the second button is checked.
TEST_F(AnchorDialogs, AddRefusesAnAnchorThatExistsAndKeepsTheDialogOpen) {
  TFormAddAnchor form;
  form.Initialize(*fFeatures, *fGlyph, *fMaster, 10, 20);
  form.show();
  auto* classes = Child<QListWidget>(form, "lbClasses");
  ASSERT_GE(classes->count(), 3);  // the cursive class first
  EXPECT_EQ(form.SelectedClass(), fFeatures->AnchorClasses().EntryExitClass());
  EXPECT_EQ(Child<QRadioButton>(form, "rgAnchorType0")->text(), "Exit");
  EXPECT_EQ(Child<QRadioButton>(form, "rgAnchorType1")->text(), "Entry");
  EXPECT_FALSE(Child<QLabel>(form, "lblInfo")->isVisible());
  // The row is searched by its text, so the case does not depend on where the class is listed.
  for (int i = 0; i < classes->count(); ++i)
    if (classes->item(i)->text() == "Top test") classes->setCurrentRow(i);
  EXPECT_EQ(Child<QRadioButton>(form, "rgAnchorType0")->text(), "Base");
  EXPECT_EQ(form.ValueX(), 10);
  EXPECT_EQ(form.ValueY(), 20);
  QTest::mouseClick(Child<QPushButton>(form, "btnOK"), Qt::LeftButton);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "This anchor already exists. Please provide another anchor.");
  EXPECT_TRUE(form.isVisible());
  // Rejected is also the result a QDialog has before it is closed, so it is the visibility check
  // above that shows the dialog stayed open.
  EXPECT_EQ(form.result(), QDialog::Rejected);
  Child<QRadioButton>(form, "rgAnchorType1")->setChecked(true);  // the mark side is free
  QTest::mouseClick(Child<QPushButton>(form, "btnOK"), Qt::LeftButton);
  EXPECT_EQ(Messages.size(), 1u);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(form.IsMark());
  EXPECT_EQ(form.SelectedClass(), fTop);
}

// A Y of 40000 does not fit a signed 16-bit coordinate and is limited to 32767. The add dialog is
// not initialised here, so its range has to be in place from construction on.
TEST_F(AnchorDialogs, CoordinatesRunOverTheSixteenBitRange) {
  TFormAddAnchor add;
  TFormEditAnchor edit;
  edit.Initialize(-5, 40000);
  EXPECT_EQ(edit.ValueX(), -5);
  EXPECT_EQ(edit.ValueY(), 32767);
  for (QWidget* form : {static_cast<QWidget*>(&add), static_cast<QWidget*>(&edit)})
    for (const char* name : {"seXValue", "seYValue"}) {
      auto* spin = Child<QSpinBox>(*form, name);
      EXPECT_EQ(spin->minimum(), -32768) << name;
      EXPECT_EQ(spin->maximum(), 32767) << name;
    }
  EXPECT_EQ(add.windowTitle(), "Add Anchor");
  EXPECT_EQ(edit.windowTitle(), "Edit Anchor");
}

TEST_F(AnchorDialogs, TheRecordsCarryTheChoiceBackOnOkOnly) {
  TEditAnchorFormData edit{12, 34};
  // ExecuteEditAnchor blocks in the dialog's own event loop, so the clicks have to be queued
  // beforehand. The zero timer fires inside that loop, when the dialog is the active modal widget.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TFormEditAnchor*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    form->findChild<QSpinBox*>("seXValue")->setValue(-700);
    QTest::mouseClick(form->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  ASSERT_TRUE(ExecuteEditAnchor(nullptr, edit));
  EXPECT_EQ(edit.X, -700);
  // Only X was edited, and Y comes back as it went in.
  EXPECT_EQ(edit.Y, 34);
  TAddAnchorFormData add;
  add.FeatureSet = fFeatures;
  add.Glyph = fGlyph;
  add.FontMaster = fMaster;
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TFormAddAnchor*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(ExecuteAddAnchor(nullptr, add));
  // Cancel must leave the record untouched, so the class is still the null it started with and not
  // the one the dialog preselected.
  EXPECT_EQ(add.SelectedClass, nullptr);
}

// ---- glyph properties frame

class TGlyphPropertiesHostDouble : public IGlyphPropertiesHost {
public:
  TTrueTypeFontManager* FontManager() override { return Document; }
  TGlyphContainer* SelectedGlyph() override { return Glyph; }
  TGlyphLayerNew* Layer() override {
    return Glyph ? Glyph->Layers()->FindByLayer(Document->FontContainer().FontMasters().DefaultMaster()) : nullptr;
  }
  TBaseLayer* BaseLayer() override { return Document ? Document->FontContainer().FontMasters().DefaultMaster() : nullptr; }
  void SyncActiveSelection() override { ++Syncs; }
  void SyncSelectedGlyph() override { ++Syncs; }
  void GenerateName() override {}
  void GenerateCodePoint() override {}
  TTrueTypeFontManager* Document = nullptr;
  TGlyphContainer* Glyph = nullptr;
  int Syncs = 0;
};

// The font is imported once and shared by the cases of this suite. Changes to the document carry
// over from one case to the next, so a case that alters something others look at has to put it
// back.
class GlyphPropertiesFrame : public ::testing::Test {
protected:
  // A static raw pointer takes over the document from the unique_ptr, and TearDownTestSuite
  // deletes it.
  static void SetUpTestSuite() { sDocument = ImportDocument(kDejaVuSans).release(); }
  static void TearDownTestSuite() {
    delete sDocument;
    sDocument = nullptr;
  }
  void SetUp() override {
    fHost.Document = sDocument;
    TFontContainer& font = sDocument->FontContainer();
    sDocument->SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  }
  // Replaces the selection. The first glyph listed also becomes the host's selected glyph, and an
  // empty list clears it. The pointers must not be null, as each is asked for its index.
  void Select(std::initializer_list<TGlyphContainer*> aGlyphs) {
    sDocument->SelectedGlyphList().Clear();
    for (TGlyphContainer* g : aGlyphs) sDocument->SelectedGlyphList().SetSelected(g->GlyphIndex(), true);
    fHost.Glyph = aGlyphs.size() ? *aGlyphs.begin() : nullptr;
  }
  TGlyphContainer* Named(const char* aName) {
    TGlyphContainer* g = nullptr;
    sDocument->FontContainer().GlyphByName(aName, g);
    EXPECT_NE(g, nullptr) << aName;
    return g;
  }
  static TTrueTypeFontManager* sDocument;
  TGlyphPropertiesHostDouble fHost;
};
TTrueTypeFontManager* GlyphPropertiesFrame::sDocument = nullptr;

// Metric fields are addressed by position: 0 is the left bearing, 1 the right bearing and 2 the
// advance width. The script prints the width first, so the order of the columns differs from that
// of the fields.
TEST_F(GlyphPropertiesFrame, MetricsOfThirtyGlyphsMatchTheFontsHorizontalMetrics) {
  const TOracleResult oracle = RunOracleCached(VC_SOURCE_DIR "/tests/views_qt/oracle/hmtx_metrics.py", {kDejaVuSans, "30"});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  TGlyphPropertiesFrame frame(fHost);
  std::istringstream lines(oracle.Output);
  std::string name;
  int aw = 0, lsb = 0, rsb = 0, rows = 0;
  while (lines >> name >> aw >> lsb >> rsb) {
    TGlyphContainer* glyph = Named(name.c_str());
    if (!glyph) continue;
    Select({glyph});
    frame.SetData();
    EXPECT_EQ(frame.edName->text().toStdString(), name);
    EXPECT_EQ(frame.fMetricValues[2]->text().toInt(), aw) << name;
    EXPECT_EQ(frame.fMetricValues[0]->text().toInt(), lsb) << name;
    EXPECT_EQ(frame.fMetricValues[1]->text().toInt(), rsb) << name;
    EXPECT_EQ(frame.fMetricEdits[2]->text().toInt(), aw) << name;
    ++rows;
  }
  // Catches a script that prints fewer rows than asked for, which would otherwise just shorten the
  // loop. Glyphs skipped because their name was not found lower the count as well.
  EXPECT_EQ(rows, 30);
}

TEST_F(GlyphPropertiesFrame, ChecksWarnWhileTypingAndNoDocumentDisablesAll) {
  TGlyphPropertiesFrame frame(fHost);
  Select({Named("b")});
  frame.SetData();
  EXPECT_FALSE(frame.fNameMarker->isVisible());
  const std::string aIndex = std::to_string(Named("a")->GlyphIndex());
  // Hint is a std::string because one of the texts contains the index of glyph "a", known only at
  // run time. An empty hint means the name is accepted and the marker stays hidden.
  const struct {
    const char* Text;
    std::string Hint;
  } names[] = {{"b\"", "Double quotation marks are not allowed in the glyph name"},
               {"", "Glyph name should not be empty"},
               {"a", "This name is also used by glyph " + aIndex},
               {"b.new", ""}};
  for (const auto& c : names) {
    frame.edName->selectAll();
    // Clearing by deletion is itself an edit, so the case with an empty name is checked even
    // though no key is typed for it.
    frame.edName->del();
    QTest::keyClicks(frame.edName, c.Text);
    EXPECT_EQ(frame.fNameMarker->isVisible(), !c.Hint.empty()) << c.Text;
    EXPECT_EQ(frame.edName->toolTip().toStdString(), c.Hint) << c.Text;
  }
  // Code points of "a" and "c" belong to other glyphs, so both are counted. That of "b" is the
  // selected glyph's own mapping and is no conflict.
  frame.edCodePoints->setText(QString::fromStdString(CodePointToStr('a') + ", " + CodePointToStr('c')));
  EXPECT_TRUE(frame.fCodePointsMarker->isVisible());
  EXPECT_EQ(frame.edCodePoints->toolTip().toStdString(), "2 code-points are already mapped to other glyphs.");
  frame.edCodePoints->setText(QString::fromStdString(CodePointToStr('b')));
  EXPECT_FALSE(frame.fCodePointsMarker->isVisible());

  const int without = frame.height();
  EXPECT_TRUE(frame.pnlVertMet->isHidden()) << "DejaVu Sans has no vertical metrics";
  sDocument->FontContainer().SetIncludesVertical(true);
  frame.SetData();
  const int with = frame.height();
  const bool shown = !frame.pnlVertMet->isHidden();
  // The document is shared, so the flag is reset as soon as the height and visibility are noted
  // and before anything is checked. The frame must have grown by exactly the height the vertical
  // panel asks for.
  sDocument->FontContainer().SetIncludesVertical(false);
  EXPECT_TRUE(shown);
  EXPECT_EQ(with - without, frame.pnlVertMet->sizeHint().height());
  // A host without a document: SetData has to cope with null from each getter, disable the frame
  // and replace the metrics with dashes.
  TGlyphPropertiesHostDouble none;
  TGlyphPropertiesFrame empty(none);
  empty.SetData();
  EXPECT_FALSE(empty.isEnabled());
  for (QLabel* value : empty.fMetricValues) EXPECT_EQ(value->text(), "--");
  EXPECT_TRUE(empty.edName->text().isEmpty());
}

TEST_F(GlyphPropertiesFrame, MixedSelectionsShowTheCommonTextOrMultiple) {
  TGlyphPropertiesFrame frame(fHost);
  // Three glyphs of one width but different bearings: AW is common, LSB
  // differs in value and text.
  Select({Named("b"), Named("d"), Named("q")});
  frame.SetData();
  EXPECT_TRUE(frame.fMetricEdits[0]->text().isEmpty());
  EXPECT_EQ(frame.fMetricEdits[0]->placeholderText(), "Multiple");
  // The field stays enabled although it shows no value, so that one entry can be applied to all
  // selected glyphs.
  EXPECT_TRUE(frame.fMetricEdits[0]->isEnabled());
  // The width of "b" serves for all three, as it is the value they have in common.
  EXPECT_EQ(frame.fMetricEdits[2]->text().toInt(), Named("b")->Layers()->FindByLayer(
                                                         sDocument->FontContainer().FontMasters().DefaultMaster())
                                                         ->Metrics().IntValueAW());
  EXPECT_EQ(frame.cbGlyphType->currentIndex(), 2) << "Base, as the font's glyph classes say";
  EXPECT_FALSE(frame.seLigaCompCount->isVisible());
  EXPECT_EQ(frame.cbTagLayer->itemText(0), "No Layer Tag");
  EXPECT_EQ(frame.cbTagGlyph->itemText(0), "No Glyph Tag");
}

// One formula typed for three selected glyphs is one step that links each
// of them; the layer-tag list's "none" entry clears the tags of every layer
// of the selection and leaves the glyph tags.
TEST_F(GlyphPropertiesFrame, OneFormulaOverThreeGlyphsAndTheLayerTagListCommitOneStepEach) {
  TGlyphPropertiesFrame frame(fHost);
  TFontMaster* master = sDocument->FontContainer().FontMasters().DefaultMaster();
  // Looks the layer up anew on each call, so what is read after a commit or an undo does not
  // depend on a pointer taken before it.
  const auto layerOf = [&](const char* aName) { return Named(aName)->Layers()->FindByLayer(master); };
  TqmcUndoRedoRepeatStreamer& undo = sDocument->UndoRedoRepeat();
  const int n = layerOf("o")->Metrics().IntValueLSB();
  std::vector<int> before;
  for (const char* name : {"b", "d", "q"}) before.push_back(layerOf(name)->Metrics().IntValueLSB());
  // If "b" already had the bearing of "o", linking it would change nothing and the value checks
  // below would prove little.
  ASSERT_NE(before[0], n);
  Select({Named("b"), Named("d"), Named("q")});
  frame.SetData();
  const int steps = undo.UndoCount();
  // The formula links the left bearing to that of glyph "o". Setting the text does not apply it;
  // CommitControl does, for the whole selection in a single undo step.
  frame.fMetricEdits[0]->setText(QStringLiteral("=o"));
  EXPECT_TRUE(frame.CommitControl(frame.fMetricEdits[0]));
  EXPECT_EQ(undo.UndoCount(), steps + 1);
  for (const char* name : {"b", "d", "q"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(layerOf(name)->Metrics().ExpressionLSB(), "=o");
    EXPECT_EQ(layerOf(name)->Metrics().IntValueLSB(), n);
  }
  sDocument->PerformUndo(1);
  // One undo must bring back all three bearings, which shows that the step covers every glyph and
  // not just the first.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(layerOf(std::array{"b", "d", "q"}[i])->Metrics().IntValueLSB(), before[i]);

  for (const char* name : {"b", "d", "q"}) {
    // The tags are set directly on the model and not through the frame, so they add no undo step;
    // the count below depends on that.
    Named(name)->EditTagObject().SetTagIndex(2);
    layerOf(name)->TagObject().SetTagIndex(1);
  }
  frame.SetData();
  // Entry 0 of each list means no tag, so the list index is the tag index plus one: layer tag 1
  // shows as 2 and glyph tag 2 as 3.
  EXPECT_EQ(frame.cbTagLayer->currentIndex(), 2);
  EXPECT_EQ(frame.cbTagGlyph->currentIndex(), 3);
  frame.cbTagLayer->setCurrentIndex(0);
  EXPECT_TRUE(frame.CommitControl(frame.cbTagLayer));
  // The undo above took the count back to steps, so clearing three layer tags adds exactly one.
  EXPECT_EQ(undo.UndoCount(), steps + 1);
  for (const char* name : {"b", "d", "q"}) {
    SCOPED_TRACE(name);
    // An index of -1 is how an object without a tag reports itself; the glyph tags keep their 2,
    // as only the layer list was committed.
    EXPECT_EQ(layerOf(name)->TagObject().TagIndex(), -1);
    EXPECT_EQ(Named(name)->TagObject().TagIndex(), 2);
  }
  frame.SetData();
  EXPECT_EQ(frame.cbTagLayer->currentIndex(), 0);
}

}  // namespace
}  // namespace vc
