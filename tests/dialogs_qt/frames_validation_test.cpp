// The validation panel over a small font whose glyphs each carry one
// problem (made by oracle/validation_fixture.py with fontTools), static and
// with two masters, driven through its toolbar by objectName: captions,
// tree, hint, enabled commands as the active glyph and layer change; a
// failing build; damaged outlines; the six repairs as undo steps; the three
// toggles; the saved report. The main window is a double
// (IValidationPanelHost); navigation into a glyph window is tested in the
// main window (tests/app).

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/problem_report_unit.h"
#include "dialogs/qt/frames_validation.h"
#include "dialogs/qt/report_tree_model.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "document/true_type_font_manager.h"
#include "fontdata/color_utils.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_issues.h"
#include "variation/font_masters.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "support/fixture_files.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

using namespace vc::testing;
using V = std::vector<std::string>;

// The two variants get different file names. An empty path means that the fixture could not be
// made, which Open checks.
std::string FixtureFont(bool aVariable) {
  return aVariable ? OracleFixtureFile("dialogs_qt/oracle/validation_fixture.py", "validation-var.ttf", {"variable"})
                   : OracleFixtureFile("dialogs_qt/oracle/validation_fixture.py", "validation.ttf");
}

// Lets the panel run without a main window: it keeps the settings the panel reads and writes, the
// last caption, and a count of the repaints asked for.
class THostDouble : public IValidationPanelHost {
public:
  TAppSettings& Settings() override { return App; }
  void SetPanelCaption(const std::string& aCaption, bool aWithGlyph) override {
    // "Auto Validation" becomes "Auto Validation (clean)" for the glyph "clean". With no glyph, or
    // when the panel does not ask for the name, the caption stays bare.
    Caption = aWithGlyph && !GlyphName.empty() ? aCaption + " (" + GlyphName + ")" : aCaption;
  }
  void UpdateAllGlyphForms() override { ++Repaints; }
  void SyncActiveSelection() override {
    // Calling an empty std::function throws, so the double also works before Open has set Sync.
    if (Sync) Sync();
  }
  TAppSettings App;
  std::string Caption;
  std::string GlyphName;
  int Repaints = 0;
  std::function<void()> Sync;
};

// Collects message texts for as long as it lives. The destructor removes the handler rather than
// restoring an earlier one, so two of these must not overlap.
struct TRecordedMessages {
  V Shown;
  TRecordedMessages() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Shown.push_back(aMessage);
      return 1;
    });
  }
  ~TRecordedMessages() { SetMessageDlgFunction({}); }
};

// The validation limits, changed for one scope.
struct TLimits {
  // The old parameters are copied before the change and put back by the destructor, so the limit
  // does not leak into later tests even when an ASSERT leaves the test early.
  explicit TLimits(int32_t aMaxPoints) : fSaved(ValidationParameters()) {
    TValidationParameters p = fSaved;
    p.ValidationMaxNumberOfPoints = aMaxPoints;
    SetValidationParameters(p);
  }
  ~TLimits() { SetValidationParameters(fSaved); }
  TValidationParameters fSaved;
};

// A test calls Open to load the fixture and create the panel, then Show to hand it a glyph, and
// then reads the caption, tree and actions. Without a new Show the panel keeps working on the data
// it was last given.
class ValidationPanel : public ::testing::Test {
protected:
  // May be called again within a test and then replaces the document and the panel. A failed
  // ASSERT ends only this function, not the test that called it.
  void Open(bool aVariable) {
    const std::string file = FixtureFont(aVariable);
    ASSERT_FALSE(file.empty()) << "the fontTools fixture could not be made";
    fDocument = std::make_unique<TTrueTypeFontManager>();
    TOpenTypeImporter importer(&fDocument->FontContainer());
    // The tests look glyphs up by the names in the fixture, so the import must not change them.
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(file);
    TFontContainer& font = fDocument->FontContainer();
    // The default master becomes the active layer; the tree shows it as "Active layer (Regular)".
    font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    fPanel = std::make_unique<TFrameValidation>(fHost);
    fPanel->resize(420, 300);
    fPanel->show();
    // Clicks and grabbed pixels need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fPanel.get()));
    // Plays the main window's part of bringing the document's selection in line with the glyph
    // shown. Without a glyph it leaves the selection alone.
    fHost.Sync = [this] {
      if (fSelected) fDocument->SetSelectedGlyph(*fSelected);
    };
  }
  TGlyphContainer& Glyph(const std::string& aName) {
    TGlyphContainer* g = nullptr;
    // Throwing ends the test with the glyph's name in the message, instead of handing out a null
    // reference.
    if (!fDocument->FontContainer().GlyphByName(aName, g) || !g) throw std::runtime_error("no glyph " + aName);
    return *g;
  }
  // The overview shows aName selected (with aCount glyphs selected in all);
  // an empty name: no glyph.
  void Show(const std::string& aName, int32_t aCount = 1) {
    TValidationPanelData data;
    data.ActiveForm = TActiveForm::tafFont;
    // An empty name forces the count to 0, whatever aCount says.
    data.OverviewSelectionCount = aName.empty() ? 0 : aCount;
    data.FontManager = fDocument.get();
    // Updated before SetData, because the panel may call Sync while it takes the data, and Sync
    // reads this pointer.
    fSelected = aName.empty() ? nullptr : &Glyph(aName);
    fHost.GlyphName = aName;
    if (fSelected) {
      data.Glyph = fSelected;
      // The layer is the default master's in both the static and the variable font, the same one
      // that Open made active.
      data.Layer = fSelected->Layers()->DefaultMaster();
    }
    fPanel->SetData(data);
    // Lets queued updates and paint events run before the test looks at the panel.
    QCoreApplication::processEvents();
  }
  QAction* Action(const char* aName) { return fPanel->findChild<QAction*>(aName); }
  // Clicks the action's toolbar button, as a user does.
  void Click(const char* aName) {
    // Going through the toolbar's button also proves that the action has a place on the toolbar; a
    // missing one is reported by name.
    QWidget* button = fPanel->tbValidation->widgetForAction(Action(aName));
    ASSERT_NE(button, nullptr) << aName;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The tree's rows, two spaces of indent per level, as the view shows them.
  V Rows() {
    V rows;
    QAbstractItemModel* model = fPanel->vstValidation->model();
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& aParent, int aDepth) {
      for (int r = 0; r < model->rowCount(aParent); ++r) {
        const QModelIndex child = model->index(r, 0, aParent);
        // The model would list the children of a collapsed node too, so this makes sure that each
        // row read here belongs to an expanded parent.
        EXPECT_TRUE(aParent == QModelIndex() || fPanel->vstValidation->isExpanded(aParent));
        // Two spaces for each level: a problem group at depth 2 starts with four spaces, which
        // other tests rely on when they search for one.
        rows.push_back(std::string(static_cast<size_t>(aDepth) * 2, ' ') + child.data().toString().toStdString());
        walk(child, aDepth + 1);
      }
    };
    walk(QModelIndex(), 0);
    return rows;
  }
  // The hint is drawn: pixels of the window-text colour in the middle half
  // of the viewport's top line (the rows' texts are drawn in another
  // colour here, and their icons sit further left).
  bool HintDrawn() {
    TValidationTreeView& tree = *fPanel->vstValidation;
    // Gives the row texts a blue of their own, so that a row in the top line cannot be taken for
    // the hint. The palette stays on the tree afterwards.
    QPalette rows = tree.palette();
    rows.setColor(QPalette::Text, QColor(0, 0, 200));
    tree.setPalette(rows);
    const QImage image = tree.viewport()->grab().toImage();
    const TColor text = SystemColorValue(8);
    const QColor ink(RedOf(text), GreenOf(text), BlueOf(text));
    // Only the first line's height is searched, cut to the image if the viewport is lower than
    // that.
    const int lineHeight = tree.fontMetrics().height() + 4;
    for (int y = 0; y < std::min(lineHeight, image.height()); ++y)
      for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
        if (image.pixelColor(x, y) == ink) return true;
    return false;
  }
  // The six repairs' enabled states, in toolbar order, as "1"/"0".
  std::string Repairs() {
    // "100000" means that only the contour direction repair is enabled, "111111" that all six are.
    std::string states;
    for (const char* n : {"acCorrectContourDirection", "acRemoveDuplicates", "acRemoveEmptyElements",
                          "acRemoveRedundantPoints", "acAddOnCurveExtremes", "acFixDuplicateKnots"})
      states += Action(n)->isEnabled() ? '1' : '0';
    return states;
  }

  // Members are destroyed in reverse order, so the panel goes first, while the host and the
  // document it refers to still exist.
  THostDouble fHost;
  std::unique_ptr<TTrueTypeFontManager> fDocument;
  std::unique_ptr<TFrameValidation> fPanel;
  // Points into the document's font and owns nothing.
  TGlyphContainer* fSelected = nullptr;
};

TEST_F(ValidationPanel, CaptionsTreeHintAndCommandsFollowTheActiveLayer) {
  struct TCase {
    const char* Name;
    bool Variable;
    const char* Glyph;  // "" : no glyph
    bool RealTime;
    int32_t Selected;
    bool OverLimits;
    std::string Caption;
    V Rows;
    bool Hint;
    bool Refresh, Save, Overlays;
    std::string Repairs;
  };
  // Expected by two cases that differ only in the number of selected glyphs: the tree is the same,
  // the repairs are not.
  const V reversedStatic = {"Active layer (Regular)", "  Simple glyph index: 2 - Name: reversed",
                            "    Contours with incorrect direction (1)", "      Element index 0"};
  // The repairs follow a pattern. With one glyph in real time, a repair is on only if its problem
  // was found; with one glyph in manual mode or over the limits all are off; with two glyphs all
  // are on, even for a clean one. The hint appears where a glyph is shown but nothing was
  // validated, not where there is no glyph.
  const TCase cases[] = {
      {"no layer", false, "", true, 0, false, "Validation", {}, false, false, false, false, "000000"},
      {"no layer, manual", false, "", false, 0, false, "Validation", {}, false, true, false, false, "000000"},
      {"clean, real time", false, "clean", true, 1, false, "Auto Validation (clean)", {"Active layer (Regular)"},
       false, false, true, true, "000000"},
      {"clean, variable", true, "clean", true, 1, false, "Auto Validation (clean)",
       {"Interpolation", "Active layer (Regular)"}, false, false, true, true, "000000"},
      {"problems, real time", false, "reversed", true, 1, false, "Auto Validation (reversed)", reversedStatic, false,
       false, true, true, "100000"},
      {"problems, two selected", false, "reversed", true, 2, false, "Auto Validation (reversed)", reversedStatic,
       false, false, true, true, "111111"},
      {"clean, two selected", false, "clean", true, 2, false, "Auto Validation (clean)", {"Active layer (Regular)"},
       false, false, true, true, "111111"},
      {"problems, manual", false, "reversed", false, 1, false, "Manual Validation (reversed)", {}, true, true, false,
       true, "000000"},
      {"problems, manual, two selected", true, "reversed", false, 2, false, "Manual Validation (reversed)", {}, true,
       true, false, true, "111111"},
      {"over the limits", false, "redundant", true, 1, true, "Validation Skipped (too complex) (redundant)", {}, true,
       true, false, true, "000000"},
      {"over the limits, variable, manual", true, "redundant", false, 1, true,
       "Validation Skipped (too complex) (redundant)", {}, true, true, false, true, "000000"},
      {"each repair: duplicate", false, "duplicate", true, 1, false, "Auto Validation (duplicate)", {}, false, false,
       true, true, "010000"},
      {"each repair: marginal", false, "marginal", true, 1, false, "Auto Validation (marginal)", {}, false, false,
       true, true, "001000"},
      {"each repair: redundant", false, "redundant", true, 1, false, "Auto Validation (redundant)", {}, false, false,
       true, true, "000100"},
      {"each repair: extremes", false, "extremes", true, 1, false, "Auto Validation (extremes)", {}, false, false,
       true, true, "000010"},
      {"each repair: knots", false, "knots", true, 1, false, "Auto Validation (knots)", {}, false, false, true, true,
       "000001"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a new document and panel, so nothing carries over from the case before.
    Open(c.Variable);
    // Has to be set before Show, which is when the panel decides whether to validate by itself.
    fHost.App.EnableGlyphProblemDetection = c.RealTime;
    std::unique_ptr<TLimits> limits;
    // A limit of 3 points makes the glyph "redundant" too complex. The pointer keeps the limit
    // until the end of this pass and restores it before the next.
    if (c.OverLimits) limits = std::make_unique<TLimits>(3);
    Show(c.Glyph, c.Selected);
    EXPECT_EQ(fHost.Caption, c.Caption);
    // The "each repair" cases leave their rows empty because they are about the buttons, so their
    // tree is not compared. In the other cases an empty list means that the tree must be empty.
    if (!c.Rows.empty() || std::string(c.Name).find("each repair") == std::string::npos) {
      EXPECT_EQ(Rows(), c.Rows);
    }
    EXPECT_EQ(HintDrawn(), c.Hint);
    EXPECT_EQ(Action("acRefresh")->isEnabled(), c.Refresh);
    EXPECT_EQ(Action("acSave")->isEnabled(), c.Save);
    EXPECT_EQ(Action("acShowIntersecting")->isEnabled(), c.Overlays);
    EXPECT_EQ(Action("acShowWarningPoints")->isEnabled(), c.Overlays);
    // Stays available even without a glyph, as it switches a setting and does not need a report.
    EXPECT_TRUE(Action("acRealTime")->isEnabled());
    EXPECT_EQ(Action("acRealTime")->isChecked(), c.RealTime);
    EXPECT_EQ(Repairs(), c.Repairs);
  }
}

TEST_F(ValidationPanel, AcrossLayersACleanGlyphHasNoNodeAndTheNoProblemsHint) {
  Open(false);
  fHost.App.EditAcrossLayers = true;
  Show("clean");
  // When only the active layer is validated, a clean glyph still gets a layer node; across layers
  // nothing is left to show.
  EXPECT_TRUE(Rows().empty());
  // Tells "checked and found nothing" from "not checked", as both leave the tree empty.
  EXPECT_TRUE(fPanel->Validated());
  EXPECT_EQ(fPanel->vstValidation->Hint().toStdString(), "No problems detected.");
  EXPECT_TRUE(HintDrawn());
  EXPECT_FALSE(Action("acSave")->isEnabled());
  Show("reversed");
  // There is no layer node above the glyph in this mode, so each row stands one level further
  // left.
  EXPECT_EQ(Rows(), (V{"Simple glyph index: 2 - Name: reversed", "  Contours with incorrect direction (1)",
                       "    Element index 0"}));
  EXPECT_FALSE(HintDrawn());
}

TEST_F(ValidationPanel, ManualModeKeepsTheReportUntilRefresh) {
  Open(false);
  Show("reversed");
  // Four rows: the layer, the glyph, the problem group and its one element.
  ASSERT_EQ(Rows().size(), 4u);
  Click("acRealTime");
  EXPECT_FALSE(fHost.App.EnableGlyphProblemDetection);
  // The click repaints the glyph windows once, and the caption changes without a new SetData.
  EXPECT_EQ(fHost.Repaints, 1);
  EXPECT_EQ(fHost.Caption, "Manual Validation (reversed)");
  Show("redundant");
  EXPECT_EQ(fHost.Caption, "Manual Validation (redundant)");
  // The caption already names the new glyph while the tree still describes the previous one; in
  // manual mode only Refresh replaces the report.
  EXPECT_EQ(Rows()[1], "  Simple glyph index: 2 - Name: reversed") << "the old report stays";
  EXPECT_EQ(Repairs(), "000000");
  ASSERT_TRUE(Action("acRefresh")->isEnabled());
  Click("acRefresh");
  // The glyph index changes from 2 to 3, so the report is now really the one of the glyph in the
  // caption.
  EXPECT_EQ(Rows(), (V{"Active layer (Regular)", "  Simple glyph index: 3 - Name: redundant",
                       "    Redundant points (1)", "      Contour index 0; point index 1"}));
  EXPECT_EQ(Repairs(), "000000") << "manual mode offers the repairs for two or more glyphs only";
  // The same glyph is shown again, now with two selected, which turns on all repairs.
  Show("redundant", 2);
  EXPECT_EQ(Repairs(), "111111");
  // Back to real time: the next refresh validates by itself.
  Click("acRealTime");
  EXPECT_TRUE(fHost.App.EnableGlyphProblemDetection);
  EXPECT_EQ(fHost.Caption, "Auto Validation (redundant)");
  Show("");
  // Showing no glyph empties the tree and takes back the validated state, so the hint about a
  // glyph without problems cannot appear.
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(fPanel->Validated());
  EXPECT_FALSE(HintDrawn());
}

TEST_F(ValidationPanel, AFailedBuildKeepsItsNodesAndSaysItStopped) {
  Open(true);
  // The hook throws when the layer's report is about to be built. The nodes added up to then stay,
  // and the failure becomes a row of its own at the top level.
  fPanel->OnBeforeLayerReport = [] { throw FontException("the outline cannot be read"); };
  Show("reversed");
  EXPECT_EQ(Rows(), (V{"Interpolation", "Active layer (Regular)", "Validation stopped: the outline cannot be read"}));
  EXPECT_FALSE(HintDrawn()) << "a failed report is not one without problems";
  // Checks the text as well as the pixels, because a hint that is set could still be covered by
  // the rows.
  EXPECT_TRUE(fPanel->vstValidation->Hint().isEmpty());
  // Nothing built at all: still the failure line, never the hint.
  fHost.App.EditAcrossLayers = false;
  // With the hook removed, the next Show builds the whole report and the failure line is gone.
  fPanel->OnBeforeLayerReport = nullptr;
  Show("clean");
  EXPECT_EQ(Rows(), (V{"Interpolation", "Active layer (Regular)"}));
}

TEST_F(ValidationPanel, DamagedOutlinesValidateWithoutACrash) {
  Open(false);
  // The same outline that Show passes to the panel as the layer to validate.
  TOutlineBase& outline = Glyph("clean").Layers()->DefaultMaster()->Outline();
  auto contour = [](std::initializer_list<std::pair<double, double>> aPoints) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const auto& [x, y] : aPoints) c->AddNewPointDouble(x, y, true);
    c->SetClosed(true);
    return c;
  };
  outline.Elements().AddPath(contour({{10, 10}}));                                // one point
  outline.Elements().AddPath(contour({{5, 5}, {5, 5}, {5, 5}, {5, 5}}));          // all points equal
  // The elements were changed directly, so the outline has to be told before it is validated.
  outline.Changed();
  Show("clean");
  const V rows = Rows();
  // Stops before the rows are indexed if the report came out too short.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "Active layer (Regular)");
  // The count is 1: only the contour with a single point belongs to this group, while the one with
  // four equal points still counts as having four.
  EXPECT_NE(std::find(rows.begin(), rows.end(), "    Contours with one or two points (1)"), rows.end())
      << ::testing::PrintToString(rows);
  EXPECT_TRUE(Action("acRemoveEmptyElements")->isEnabled());
}

TEST_F(ValidationPanel, EachRepairIsOneUndoStepThatRemovesItsProblem) {
  struct TCase {
    const char* Glyph;
    const char* Action;
    const char* Group;
  };
  const TCase cases[] = {
      {"reversed", "acCorrectContourDirection", "Contours with incorrect direction"},
      {"duplicate", "acRemoveDuplicates", "Duplicate contours"},
      {"marginal", "acRemoveEmptyElements", "Contours with one or two points"},
      {"redundant", "acRemoveRedundantPoints", "Redundant points"},
      {"extremes", "acAddOnCurveExtremes", "Off-curve extreme coordinates"},
      {"knots", "acFixDuplicateKnots", "Duplicate knots"},
  };
  // One document serves the six cases, because each ends by undoing its repair.
  Open(false);
  // Compares up to the opening bracket, so the number of problems in the group does not matter.
  // The four spaces are the indent of depth 2.
  auto hasGroup = [this](const std::string& aGroup) {
    for (const std::string& row : Rows())
      if (row.starts_with("    " + aGroup + " (")) return true;
    return false;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Glyph);
    Show(c.Glyph);
    ASSERT_TRUE(hasGroup(c.Group)) << ::testing::PrintToString(Rows());
    ASSERT_TRUE(Action(c.Action)->isEnabled());
    const int steps = fDocument->UndoRedoRepeat().UndoCount();
    const V before = Rows();
    Click(c.Action);
    // Exactly one more step, so a single undo takes back the whole repair.
    EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 1);
    // The repair changes the font but not the report on display; the Show below hands the glyph
    // over again and brings the tree up to date.
    EXPECT_EQ(Rows(), before) << "the panel waits for the next SetData";
    Show(c.Glyph);
    EXPECT_FALSE(hasGroup(c.Group)) << ::testing::PrintToString(Rows());
    // Once the problem is gone its button goes off, as the enabled state comes from the new
    // report.
    EXPECT_FALSE(Action(c.Action)->isEnabled());
    // Takes back the repair, which also leaves the font unrepaired for the next case.
    fDocument->PerformUndo(1);
    Show(c.Glyph);
    EXPECT_TRUE(hasGroup(c.Group)) << "undo brings the problem back";
  }
}

TEST_F(ValidationPanel, TogglesWriteTheirSettingsAndRepaintTheGlyphWindows) {
  Open(false);
  Show("clean");
  struct TCase {
    const char* Action;
    // A pointer to the member lets one loop read and compare a different setting in each case.
    bool TAppSettings::*Setting;
  };
  const TCase cases[] = {{"acRealTime", &TAppSettings::EnableGlyphProblemDetection},
                         {"acShowIntersecting", &TAppSettings::ShowIntersections},
                         {"acShowWarningPoints", &TAppSettings::ShowWarningPoints}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    ASSERT_TRUE(Action(c.Action)->isCheckable());
    // The start value is read rather than assumed, so the test does not depend on the default
    // settings.
    const bool before = fHost.App.*c.Setting;
    const int repaints = fHost.Repaints;
    Click(c.Action);
    EXPECT_EQ(fHost.App.*c.Setting, !before);
    EXPECT_EQ(Action(c.Action)->isChecked(), !before);
    EXPECT_EQ(fHost.Repaints, repaints + 1);
    // The second click tests the way back and leaves the setting as it was found.
    Click(c.Action);
    EXPECT_EQ(fHost.App.*c.Setting, before);
  }
  // The toolbar holds the ten commands in their order, two separators between the groups.
  V names;
  // Separators are written as "|", so their places are compared together with the order of the
  // commands.
  for (QAction* a : fPanel->tbValidation->actions()) names.push_back(a->isSeparator() ? "|" : a->objectName().toStdString());
  EXPECT_EQ(names, (V{"acRealTime", "acRefresh", "acSave", "|", "acShowIntersecting", "acShowWarningPoints", "|",
                      "acCorrectContourDirection", "acRemoveDuplicates", "acRemoveEmptyElements",
                      "acRemoveRedundantPoints", "acAddOnCurveExtremes", "acFixDuplicateKnots"}));
}

TEST_F(ValidationPanel, SaveWritesTheReportsTextFormAndSaysWhenItCannot) {
  Open(false);
  Show("redundant");
  TTempFolder folder("vc-validation-panel");
  const std::string file = folder.Path() + "/report.txt";
  auto save = [this](const std::string& aFile) {
    // Saving opens a modal file dialog inside the click, so the name is chosen from the function
    // that runs while that dialog is open.
    DriveModal(
        [&](QWidget& aModal) {
          auto* dialog = qobject_cast<QFileDialog*>(&aModal);
          ASSERT_NE(dialog, nullptr);
          // A focused name box keeps its own text.
          if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
          // The folder is set before the file is selected, so the dialog is already looking at the
          // place where the file is to go.
          dialog->setDirectory(QString::fromStdString(std::filesystem::path(aFile).parent_path().string()));
          dialog->selectFile(QString::fromStdString(aFile));
          // accept is a protected member of QFileDialog, so it is called by name through the meta
          // object.
          QMetaObject::invokeMethod(dialog, "accept");
        },
        [&] { Click("acSave"); });
  };
  save(file);
  // Read as binary, so that the line ends are compared byte by byte.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The mark that opens a UTF-16 little-endian text.
  std::string expected = "\xFF\xFE";
  for (const std::string& line : ReportTextLines(fPanel->ProblemReport()))
    for (char ch : line + "\r\n") expected += std::string{ch, '\0'};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(ReportTextLines(fPanel->ProblemReport()).front(), "Active layer (Regular)");

  const std::string locked = folder.Path() + "/locked";
  std::filesystem::create_directory(locked);
  // The owner may read and enter the folder but not create a file in it.
  chmod(locked.c_str(), 0500);
  // (Root writes into a read-only folder: the failure is then not made.)
  if (access(locked.c_str(), W_OK) != 0) {
    // Limited to this block, so its handler is gone before the second recorder below sets its own.
    TRecordedMessages messages;
    save(locked + "/report.txt");
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_NE(messages.Shown[0].find(locked + "/report.txt"), std::string::npos) << messages.Shown[0];
    // The failed save leaves no empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(locked + "/report.txt"));
  }
  chmod(locked.c_str(), 0700);
  // Where nobody may write, whoever runs the test: the same message.
  TRecordedMessages messages;
  // The kernel's /proc does not let even root create a file. The function is called directly here,
  // without the file dialog, and reports the failure by returning false as well as by its message.
  EXPECT_FALSE(SaveReportShowingErrors(fPanel->ProblemReport(), "/proc/vc-validation-report.txt"));
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_NE(messages.Shown[0].find("/proc/vc-validation-report.txt"), std::string::npos) << messages.Shown[0];
}

TEST_F(ValidationPanel, Picture) {
  Open(false);
  Show("redundant");
  // Called before the picture is taken, so that it shows the panel with its style applied.
  fPanel->StyleChanged();
  SavePicture(*fPanel, "validation-panel.png");
  Show("clean");
  fHost.App.EditAcrossLayers = true;
  // The changed setting reaches the tree only with new data, so the same glyph is shown again
  // before the second picture.
  Show("clean");
  SavePicture(*fPanel, "validation-panel-clean.png");
}

}  // namespace
}  // namespace vc
