// The glyph editor controller on the document's own command layer, wired as
// the glyph window wires it (TDocumentGlyphEditCommands behind the
// selection helper): each gesture changes the glyph as one undo step of the
// document, and undoing it gives back the glyph exactly.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "document/document_glyph_edit_commands.h"
#include "editor/qt/key_codes.h"
#include "editor_qt/controller_test_support.h"
#include "export/open_type_exporter.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "geometry/contour.h"
#include "geometry/true_type_point.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"
#include "model/guide_line_settings.h"
#include "model/metrics_settings.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "support/requires.h"

namespace vc::testing {
namespace {

using M = TGlyphMode;
using B = TMouseButton;
using S = TElementSelectionMode;
// Left button bit as a shift state. A press or a move with the button held carries it; a release
// is sent without it.
constexpr TShiftState kLeft = ShiftBit(TShiftStateItem::ssLeft);

// The whole stream buffer is copied in one go, line ends included. A file that cannot be opened
// gives an empty string and no error, so a comparison against real output then fails on its text.
std::string ReadTextFile(const std::string& aPath) {
  std::ifstream in(aPath);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The outline and advance width of a layer as text: the elements in order,
// each path with its closing flag and its points (x, y, on-curve).
std::string Dump(TBaseGlyphLayer& aLayer) {
  std::ostringstream s;
  // The untouched "box" reads "aw 400 | closed 100,0 100,200 300,200 300,0". The expected strings
  // in the tests use this format, so a change here means changing them too.
  s << "aw " << aLayer.Metrics().AdvanceWidth();
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (int32_t e = 0; e < elements.Count(); ++e) {
    // An element that is no path leaves only the word "element". Its content is not compared, just
    // its place in the order.
    TOutlinePath* path = elements.Items(e)->AsPath();
    if (!path) {
      s << " | element";
      continue;
    }
    s << " | " << (path->Contour().Closed() ? "closed" : "open");
    for (int32_t p = 0; p < path->Contour().Count(); ++p) {
      const TTrueTypePoint* pt = path->Contour().Items(p);
      // An off-curve point gets an "o" after its y, so a changed curve flag shows up even where
      // the coordinates stay the same.
      s << " " << pt->Coordinate.X << "," << pt->Coordinate.Y << (pt->OnCurve ? "" : "o");
    }
  }
  return s.str();
}

// Replaces the controller that the base fixture sets up with one whose gestures go into the
// document's real undo history. The tests can therefore compare undo counts and step titles and
// undo a gesture, instead of looking at recorded command calls.
class ControllerOnDocument : public ControllerFixture {
protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    // The glyph window's wiring: the document's own command layer.
    fController->SetAvailable(false);
    // The old controller goes before its helper, and the new objects are built the other way
    // round: command layer, helper, controller. Each is constructed on a reference to the one
    // before it.
    fController.reset();
    fHelper.reset();
    fDocumentCommands = std::make_unique<TDocumentGlyphEditCommands>(*fDocument);
    fHelper = std::make_unique<TGlyphSelectionHelper>(*fDocument, *fDocumentCommands);
    fController = std::make_unique<TControllerGlyph>(&fFrame, &fWindow, *fDocument, *fHelper, *fPainter);
    // The window still holds the address of the destroyed controller, so it has to be pointed at
    // the new one before any event goes through it.
    fWindow.Controller = fController.get();
    fController->UpdateActiveLayer();
    fController->SetGlyphContainer(Glyph("box"));
    fDocument->Project().GuideLines().SetShowGuideLines(false);
    fSettings.ExchangeOutlineFormat = 2;  // new outlines quadratic
    fDocument->SetAppSettings(&fSettings);
    // Px puts y = 0 on row 800. The lowest pointer position used with this fixture, Px(130, -10),
    // is row 810 and so still lies inside the 900 rows.
    fWindow.Height = 900;
  }
  // The base tears down first, while the command layer the helper was built on still exists.
  // Resetting fDocumentCommands earlier would leave the helper with a dangling reference.
  void TearDown() override {
    ControllerFixture::TearDown();
    fDocumentCommands.reset();
  }
  // Glyph units to canvas pixels at one pixel per unit, with y turned over because canvas rows
  // count downwards: Px(100, 200) is pixel (100, 600) and Px(130, -10) is (130, 810).
  static TPoint Px(double aX, double aY) { return {static_cast<int32_t>(aX), static_cast<int32_t>(800 - aY)}; }
  // Press and release at the same place with no move between them. Extra bits in aShift, such as
  // Ctrl, are held for both events.
  void Click(TPoint aAt, TShiftState aShift = 0) {
    fController->MouseDown(B::mbLeft, aShift | kLeft, aAt.X, aAt.Y);
    fController->MouseUp(B::mbLeft, aShift, aAt.X, aAt.Y);
  }
  // Moves in five equal steps, so the controller has to add up a gesture and not just take one
  // jump. Multiplying before dividing makes the fifth step land exactly on aTo: from x 100 to 130
  // the moves are at 106, 112, 118, 124 and 130.
  void Drag(TPoint aFrom, TPoint aTo, TShiftState aShift = 0) {
    fController->MouseDown(B::mbLeft, aShift | kLeft, aFrom.X, aFrom.Y);
    for (int i = 1; i <= 5; ++i)
      fController->MouseMove(aShift | kLeft, aFrom.X + (aTo.X - aFrom.X) * i / 5,
                             aFrom.Y + (aTo.Y - aFrom.Y) * i / 5);
    fController->MouseUp(B::mbLeft, aShift, aTo.X, aTo.Y);
  }
  TqmcUndoRedoRepeatStreamer& Undo() { return fDocument->UndoRedoRepeat(); }

  // Declared here, after the base's members, so TearDown has to release it by hand in the right
  // order.
  std::unique_ptr<TDocumentGlyphEditCommands> fDocumentCommands;
  // The document is given the address of this member, not a copy made here, so it has to stay in
  // place while the document uses its settings.
  TAppSettings fSettings;
};

// Each row: a gesture on "box" (the square 100..300 x 0..200, advance 400),
// the document's step title it records and the glyph it leaves.
TEST_F(ControllerOnDocument, EachGestureIsOneUndoStepUndoneExactly) {
  // An empty Title means the step's name is not checked, and a null After means only that the
  // glyph must differ from the original.
  struct Row {
    const char* Name;
    std::function<void()> Gesture;
    const char* Title;
    const char* After;
  };
  TMetricsSettings& metrics = fDocument->Project().Metrics();
  const Row rows[] = {
      {"point drag",
       [&] {
         // Presses exactly on point 0 at (100, 0). The drag of (+30, -10) must move that point
         // alone.
         fController->SetSelectionMode(S::smPoint);
         Drag(Px(100, 0), Px(130, -10));
       },
       "Move Points", "aw 400 | closed 130,-10 100,200 300,200 300,0"},
      {"element drag",
       [&] {
         // The press is at the middle of the box, away from its points and edges, so the element
         // as a whole is taken and all four points move by +20 in x.
         fController->SetSelectionMode(S::smElement);
         Drag(Px(200, 100), Px(220, 100));
       },
       "Move Selection", "aw 400 | closed 120,0 120,200 320,200 320,0"},
      {"element copy with Ctrl",
       [&] {
         // With Ctrl held the original stays where it is, and a second contour appears 40 units
         // lower.
         fController->SetSelectionMode(S::smElement);
         Drag(Px(200, 100), Px(200, 60), kCtrl);
       },
       "Duplicate Elements",
       "aw 400 | closed 100,0 100,200 300,200 300,0 | closed 100,-40 100,160 300,160 300,-40"},
      {"segment click inserts a point",
       [&] {
         // (100, 100) is halfway up the left edge between points 0 and 1, so the new point must
         // come between them in the contour order.
         fController->SetSelectionMode(S::smPoint);
         Click(Px(100, 100));
       },
       "", "aw 400 | closed 100,0 100,100 100,200 300,200 300,0"},
      {"arrow nudge",
       [&] {
         // Point 2 is the corner (300, 200). One press of the arrow moves it 10 units, to x = 310.
         fController->SetSelectionMode(S::smPoint);
         Layer().GetSelection().AddPointSelection(0, 2);
         Key(keys::Right);
       },
       "Move Points", "aw 400 | closed 100,0 100,200 310,200 300,0"},
      {"right side bearing drag",
       [&] {
         // The bearing line can be taken only while the metrics are shown and unlocked. The drag
         // starts on the advance width, x = 400, at y = 300, which is above the box, so no outline
         // is hit; 25 pixels to the right make the advance 425. The metrics are then hidden again
         // for the rows that follow.
         metrics.SetVisible(true);
         metrics.SetLocked(false);
         Drag(Px(400, 300), Px(425, 300));
         metrics.SetVisible(false);
       },
       "", "aw 425 | closed 100,0 100,200 300,200 300,0"},
      {"rectangle tool",
       [&] {
         // The contour starts at the pressed corner (500, 300) and goes up first, in the same
         // direction as the box. The row sets the mode back itself, as the loop expects GM_None
         // after each gesture.
         fController->StartNewRectangle();
         Drag(Px(500, 300), Px(600, 400));
         fController->SetGlyphMode(M::GM_None);
       },
       "New Rectangle",
       "aw 400 | closed 100,0 100,200 300,200 300,0 | closed 500,300 500,400 600,400 600,300"},
      {"pen finished with Enter",
       [&] {
         // The clicks go anticlockwise: left, right, top. The finished contour keeps the first
         // point but runs left, top, right, so it has been turned to the clockwise direction of
         // the box.
         fController->NewUserDefinedContour();
         Click(Px(500, 100));
         Click(Px(600, 100));
         Click(Px(550, 200));
         Key(keys::Enter);
       },
       "Insert Contour", "aw 400 | closed 100,0 100,200 300,200 300,0 | closed 500,100 550,200 600,100"},
      {"knife across the box",
       [&] {
         // The cut starts and ends 50 units outside the box, so it crosses both vertical edges at
         // y = 100. The resulting contours are not spelled out; the row checks that the glyph
         // changed in one step and comes back exactly.
         fController->SetGlyphMode(M::GM_KnifeStart);
         Drag(Px(50, 100), Px(350, 100));
         fController->SetGlyphMode(M::GM_None);
       },
       "", nullptr},
      {"delete a selected point",
       [&] {
         // Removing point 1, the corner (100, 200), leaves a closed triangle whose other points
         // keep their order.
         fController->SetSelectionMode(S::smPoint);
         Layer().GetSelection().AddPointSelection(0, 1);
         fController->DeleteSelection();
       },
       "Delete Points", "aw 400 | closed 100,0 300,200 300,0"},
  };
  // Taken once for the whole table. The rows share one document, so each must restore this text
  // before the next one starts.
  const std::string original = Dump(Layer());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    // Drops the tool and the selection of the row before. Without this the point selected by the
    // arrow row, for example, would still be selected in the next gesture.
    fController->SetGlyphMode(M::GM_None);
    fController->ClearLayerSelection();
    // Read after the reset above, so the difference counts the steps of the gesture alone.
    const int32_t before = Undo().UndoCount();
    r.Gesture();
    EXPECT_EQ(fController->GlyphMode(), M::GM_None);
    // Stops the test at once on a wrong count: undoing one step would then not lead back to the
    // original, and the rows after it would start from a changed glyph.
    ASSERT_EQ(Undo().UndoCount(), before + 1);
    if (*r.Title) {
      EXPECT_NE(Undo().GetCurrentUndoName().find(r.Title), std::string::npos) << Undo().GetCurrentUndoName();
    }
    const std::string after = Dump(Layer());
    EXPECT_NE(after, original);
    if (r.After) {
      EXPECT_EQ(after, r.After);
    }
    // Undoing also has to take the step off the undo count, not just restore the outline.
    fDocument->PerformUndo(1);
    EXPECT_EQ(Undo().UndoCount(), before);
    EXPECT_EQ(Dump(Layer()), original);
  }
}

// The transform panel's edits through the controller: each one document
// step with its title, the points where the panel's matrix puts them, and
// undone exactly.
TEST_F(ControllerOnDocument, TransformPanelEditsAreOneStepEach) {
  // 1.3962634016 is 80 degrees in radians, with a tangent of about 5.671. The tangent of 0.5
  // radians is about 0.546.
  const double tan80 = std::tan(1.3962634016), tanHalf = std::tan(0.5);
  struct Row {
    const char* Name;
    // Also decides how Selected is read: as element indexes for smElement, as point indexes of
    // contour 0 for any other kind.
    S Kind;
    std::vector<int32_t> Selected;  // elements, or points of contour 0
    std::function<void()> Edit;
    const char* Title;
    // Exact results of the matrix, not rounded, in the order of the contour's points.
    std::vector<std::array<double, 2>> Points;  // contour 0 afterwards
  };
  // The last argument of each edit is the fixed reference point. Position moves it to the given
  // place: (100, -20) to (250, 0) is a shift of (150, 20), so (100, 0) becomes (250, 20). A
  // quarter turn about (100, 0) takes (100, 200) to (-100, 0). Doubling x from 100 takes 300 to
  // 500, for the two selected points only. A skew of 1.5 radians, about 86 degrees, is held at 80
  // and moves the top edge by about 1134 units.
  const Row rows[] = {
      {"position of a selected element", S::smElement, {0},
       [&] { fController->ApplyPosition(250, 0, {100, -20}); }, "Transform Elements",
       {{250, 20}, {250, 220}, {450, 220}, {450, 20}}},
      {"rotation with nothing selected turns the whole outline", S::smElement, {},
       [&] { fController->ApplyRotation(M_PI / 2, {100, 0}); }, "Rotate Elements",
       {{100, 0}, {-100, 0}, {-100, 200}, {100, 200}}},
      {"scale of two selected points", S::smPoint, {2, 3},
       [&] { fController->ApplyScale(2, 1, {100, 0}); }, "Transform Points",
       {{100, 0}, {100, 200}, {500, 200}, {500, 0}}},
      {"skew clamped to 80 degrees", S::smElement, {0},
       [&] { fController->ApplySkew2(1.5, 0, {100, 0}); }, "Transform Elements",
       {{100, 0}, {100 + 200 * tan80, 200}, {300 + 200 * tan80, 200}, {300, 0}}},
      {"skew in Y applied with the opposite sign", S::smElement, {0},
       [&] { fController->ApplySkew2(0, 0.5, {100, 0}); }, "Transform Elements",
       {{100, 0}, {100, 200}, {300, 200 - 200 * tanHalf}, {300, -200 * tanHalf}}},
      {"a colour kind scales every element", S::smColorCOLR, {},
       [&] { fController->ApplyScale(2, 2, {0, 0}); }, "Transform Elements",
       {{200, 0}, {200, 400}, {600, 400}, {600, 0}}},
  };
  const std::string original = Dump(Layer());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    fController->SetSelectionMode(r.Kind);
    fController->ClearLayerSelection();
    // Runs zero times for the rows with an empty list, which check that an edit without a
    // selection takes in the whole outline.
    for (int32_t i : r.Selected)
      r.Kind == S::smElement ? Layer().GetSelection().AddElementSelection(i)
                             : Layer().GetSelection().AddPointSelection(0, i);
    const int32_t before = Undo().UndoCount();
    r.Edit();
    ASSERT_EQ(Undo().UndoCount(), before + 1);
    EXPECT_NE(Undo().GetCurrentUndoName().find(r.Title), std::string::npos) << Undo().GetCurrentUndoName();
    const TContour& c = Layer().Outline().Elements().Items(0)->AsPath()->Contour();
    // The sizes must agree before the loop below uses the same index for the contour and the
    // expected points.
    ASSERT_EQ(c.Count(), static_cast<int32_t>(r.Points.size()));
    for (int32_t i = 0; i < c.Count(); ++i) {
      // Accepts a coordinate rounded to a whole unit, which can be off by up to 0.5. The skewed
      // corner, for example, is expected at about 1234.26 and may be stored as 1234.
      EXPECT_NEAR(c.Items(i)->Coordinate.X, r.Points[i][0], 0.51) << i;
      EXPECT_NEAR(c.Items(i)->Coordinate.Y, r.Points[i][1], 0.51) << i;
    }
    fDocument->PerformUndo(1);
    EXPECT_EQ(Dump(Layer()), original);
  }
  // The panel's measure of the selection.
  fController->SetSelectionMode(S::smElement);
  fController->ClearLayerSelection();
  // With nothing selected the measure is marked invalid, although an edit in that state works on
  // the whole outline.
  EXPECT_FALSE(fController->CalcSelectionMetrics(TWorkingPoint::wpCenter).Valid);
  Layer().GetSelection().AddElementSelection(0);
  const TSelectionMetrics m = fController->CalcSelectionMetrics(TWorkingPoint::wpCenter);
  EXPECT_TRUE(m.Valid);
  // The box spans 100 to 300 and 0 to 200, so its centre is (200, 100) and both sides measure 200.
  EXPECT_EQ(m.WorkingPoint.X, 200);
  EXPECT_EQ(m.WorkingPoint.Y, 100);
  EXPECT_EQ(m.Width, 200);
  EXPECT_EQ(m.Height, 200);
}

// An anchor of the font dragged on the canvas moves through the document's
// element move as one step; undo puts it back.
TEST_F(ControllerOnDocument, AnchorDragMovesTheFontsAnchor) {
  TOpenTypeFeatureSet& set = Font().FeatureSet();
  TAnchorClass* top = set.AnchorClasses().CreateClass("top");
  set.AnchorClasses().RebuildIds();
  TFontMaster* master = Font().FontMasters().DefaultMaster();
  // Builds the anchor level by level: the glyph's set for the class, in it the layer of the
  // default master, in that layer the anchor at index 0.
  TOTGPOSAnchor* a = set.Anchors()
                         .ForceAnchorSet(Glyph("box"), top, false)
                         ->AnchorsLayers()
                         .ForceMaster(master, false)
                         ->Anchors()
                         .ForceAnchor(0);
  // (200, 500) is well above the box, whose top is at 200, so the press can hit only the anchor
  // and no point or edge.
  a->SetXCoord(200);
  a->SetYCoord(500);
  const int32_t before = Undo().UndoCount();
  Drag(Px(200, 500), Px(220, 480));
  ASSERT_EQ(Undo().UndoCount(), before + 1);
  EXPECT_EQ(a->XCoord(), 220);
  EXPECT_EQ(a->YCoord(), 480);
  fDocument->PerformUndo(1);
  // The pointer from before the drag is read again, so the move and its undo must both work on
  // this same anchor object.
  EXPECT_EQ(a->XCoord(), 200);
  EXPECT_EQ(a->YCoord(), 500);
}

// With one anchor selected, G adds a vertical and a horizontal guideline
// through it: project settings, no undo step, the project asks to be saved.
TEST_F(ControllerOnDocument, GuidelinesThroughTheSelectedAnchor) {
  TOpenTypeFeatureSet& set = Font().FeatureSet();
  TAnchorClass* top = set.AnchorClasses().CreateClass("top");
  set.AnchorClasses().RebuildIds();
  TOTGPOSAnchor* a = set.Anchors()
                         .ForceAnchorSet(Glyph("box"), top, false)
                         ->AnchorsLayers()
                         .ForceMaster(Font().FontMasters().DefaultMaster(), false)
                         ->Anchors()
                         .ForceAnchor(0);
  // Different x and y values, so that a swap of the vertical and the horizontal guideline would be
  // noticed.
  a->SetXCoord(210);
  a->SetYCoord(640);
  TGuideLineSettings& g = fDocument->Project().GuideLines();
  fController->SetSelectionMode(S::smPoint);
  // Taken before the first key and compared after the click and the second key, so neither
  // selecting the anchor nor adding guidelines may record a step.
  const int32_t before = Undo().UndoCount();
  // Nothing selected: nothing to add.
  Key(keys::Letter('G'));
  EXPECT_EQ(g.GuidelinesVertical().Count() + g.GuidelinesHorizontal().Count(), 0);
  Click(Px(210, 640));
  ASSERT_EQ(Glyph("box")->AnchorSelection().Count(), 1);
  Key(keys::Letter('G'));
  ASSERT_EQ(g.GuidelinesVertical().Count(), 1);
  ASSERT_EQ(g.GuidelinesHorizontal().Count(), 1);
  // A vertical guideline is stored by its x and a horizontal one by its y.
  EXPECT_EQ(g.GuidelinesVertical().Get(0).Value(), 210);
  EXPECT_EQ(g.GuidelinesHorizontal().Get(0).Value(), 640);
  EXPECT_EQ(g.GuidelinesDiagonal().Count(), 0);
  EXPECT_EQ(Undo().UndoCount(), before);
  EXPECT_TRUE(fDocument->Project().IsDirty());
  // One update of the frame in all: the first G, which had nothing to add, must not have asked for
  // one.
  EXPECT_EQ(fFrame.UpdateAll, 1);
  // A point selection wins over the anchor.
  fController->ClearLayerSelection();
  // The anchor is selected directly and not by a click, so that it and a point can be selected
  // together. Point 2 is the corner (300, 200).
  Glyph("box")->EditAnchorSelection().AddSelection(top->Id(), false, 0);
  Layer().GetSelection().AddPointSelection(0, 2);
  Key(keys::Letter('G'));
  // New guidelines go to the end of the list, so the last entry is the one this key press added.
  EXPECT_EQ(g.GuidelinesVertical().Get(g.GuidelinesVertical().Count() - 1).Value(), 300);
  EXPECT_EQ(g.GuidelinesHorizontal().Get(g.GuidelinesHorizontal().Count() - 1).Value(), 200);
}

// "A" as fontTools dumps its glyf record (instructions included) from our
// export of the font.
std::string ExportedGlyfOfA(TTrueTypeFontManager& aDocument) {
  // The folder has to live until the script has read the font, so the script runs before this
  // function returns.
  TTempFolder out{"vc-controller-drag-out"};
  TCustomTTFExportOptions options;
  // The script is asked for the glyph by the name "A", so names have to be written to the exported
  // font.
  options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  options.ExcludeUnusedGlyphs = false;
  options.ExcludeLegacyFontData = false;
  const std::string file = out.Path() + "/A.ttf";
  TOpenTypeExporter exporter(aDocument.FontContainer(), options, nullptr);
  exporter.ExportToFile(file);
  const TOracleResult r = RunOracle("editor/oracle/glyf_glyph.py", {file, "A"});
  // A failed run is reported together with the script's own output, and the text is still
  // returned, so the caller's comparison runs as well.
  EXPECT_EQ(r.Status, 0) << r.Output;
  return r.Output;
}

// DejaVu Sans "A" through the document's command layer: a point dragged 30
// pixels in five moves is one "Move Points" step; after undo the glyf
// record equals the committed ttx dump of the font's own "A".
TEST(ControllerOnDejaVu, PointDragThroughTheDocumentsCommands) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE_FILE(path);
  // Switched off while the document is loaded and edited, and on again only after the controller
  // is gone.
  TGarbageCollector::SetActive(false);
  TTrueTypeFontManager doc;
  ImportFontFile(doc, path);
  TDocumentGlyphEditCommands commands(doc);
  TRecordingWindow window;
  window.ScrollY = -1600;
  window.Width = 1600;
  window.Height = 1700;
  TRecordingFontFrame frame;
  TGlyphEditPainter painter(nullptr);
  TGlyphSelectionHelper helper(doc, commands);
  {
    // The inner block ends the controller's life before garbage collection is switched on again,
    // while its window, document, helper and painter still exist.
    TControllerGlyph controller(&frame, &window, doc, helper, painter);
    window.Controller = &controller;
    controller.UpdateActiveLayer();
    TGlyphContainer* a = nullptr;
    ASSERT_TRUE(doc.FontContainer().GlyphByName("A", a));
    controller.SetGlyphContainer(a);
    controller.SetSelectionMode(TElementSelectionMode::smPoint);
    const std::string original = Dump(*controller.ActiveLayer());
    TTrueTypePoint* node = nullptr;
    ASSERT_TRUE(controller.ActiveLayer()->Outline().Elements().GetNode(1, 0, node));
    // A copy, because the drag changes the node's own coordinate.
    const TCoordinatePoint start = node->Coordinate;
    // The press position comes from the controller's own mapping, so the test needs no knowledge
    // of how scroll and window size place the glyph.
    const TPoint at = controller.UnitsToCanvas(start);
    const int32_t steps = doc.UndoRedoRepeat().UndoCount();
    controller.MouseDown(B::mbLeft, kLeft, at.X, at.Y);
    for (int i = 1; i <= 5; ++i) controller.MouseMove(kLeft, at.X + 6 * i, at.Y);
    controller.MouseUp(B::mbLeft, 0, at.X + 30, at.Y);
    EXPECT_EQ(doc.UndoRedoRepeat().UndoCount(), steps + 1);
    EXPECT_NE(doc.UndoRedoRepeat().GetCurrentUndoName().find("Move Points"), std::string::npos);
    // Looked up afresh, so the check does not depend on the pointer from before the edit. The 30
    // pixels must come out as 30 units, one unit per pixel.
    ASSERT_TRUE(controller.ActiveLayer()->Outline().Elements().GetNode(1, 0, node));
    EXPECT_EQ(node->Coordinate.X, start.X + 30);
    EXPECT_NE(Dump(*controller.ActiveLayer()), original);
    doc.PerformUndo(1);
    EXPECT_EQ(Dump(*controller.ActiveLayer()), original);
    EXPECT_EQ(ExportedGlyfOfA(doc), ReadTextFile(OracleScriptPath("editor/oracle/dejavu_sans_A.ttx")));
    // The window outlives the controller, so the link between them is cut before the block ends.
    controller.SetAvailable(false);
    window.Controller = nullptr;
  }
  TGarbageCollector::SetActive(true);
}

// DejaVu Sans "a": a press at each mark-to-base anchor fontTools reads from
// GPOS selects an anchor there, and a drag of 20 units moves it through the
// document as one step, undone to its place.
TEST(ControllerOnDejaVu, EveryBaseAnchorOfAIsPressedAndDragged) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE_FILE(path);
  const TOracleResult oracle = RunOracle("editor/oracle/base_anchors.py", {path, "a"});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  // Without this check an empty answer would let the loop below run zero times and the test pass
  // without pressing an anchor.
  ASSERT_FALSE(oracle.Lines().empty());
  TGarbageCollector::SetActive(false);
  TTrueTypeFontManager doc;
  ImportFontFile(doc, path);
  TDocumentGlyphEditCommands commands(doc);
  TRecordingWindow window;
  window.ScrollY = -1600;
  window.Width = 1600;
  window.Height = 1900;
  TRecordingFontFrame frame;
  TGlyphEditPainter painter(nullptr);
  TGlyphSelectionHelper helper(doc, commands);
  {
    TControllerGlyph controller(&frame, &window, doc, helper, painter);
    window.Controller = &controller;
    controller.UpdateActiveLayer();
    TGlyphContainer* a = nullptr;
    ASSERT_TRUE(doc.FontContainer().GlyphByName("a", a));
    controller.SetGlyphContainer(a);
    const TGlyphAnchors& anchors = doc.FontContainer().FeatureSet().Anchors();
    for (const std::string& line : oracle.Lines()) {
      SCOPED_TRACE(line);
      std::istringstream in(line);
      double x = 0, y = 0;
      in >> x >> y;
      // Removes the anchor selected for the line before, so the count of one below belongs to this
      // press.
      controller.ClearLayerSelection();
      const TPoint at = controller.UnitsToCanvas({x, y});
      controller.MouseDown(B::mbLeft, kLeft, at.X, at.Y);
      // The press alone already starts the anchor move, before the pointer has moved.
      EXPECT_EQ(controller.GlyphMode(), M::GM_MoveAnchorStart);
      ASSERT_EQ(a->AnchorSelection().Count(), 1);
      const TAnchorSelectionItem item = a->AnchorSelection()[0];
      // Finds the anchor again at each use from the selection item, so no pointer has to stay
      // valid across the drag and the undo.
      auto anchor = [&] {
        return anchors.FindAnchor(a, item.AnchorClassIndex, item.Mark, item.ComponentIndex,
                                  controller.ActiveLayer()->GetBaseLayer());
      };
      ASSERT_NE(anchor(), nullptr);
      // The start is read from the anchor that was really selected. Where anchors lie close
      // together the press may take a neighbour up to 3 units from the position the script gave.
      const int32_t x0 = anchor()->XCoord(), y0 = anchor()->YCoord();
      EXPECT_LE(std::abs(x0 - x), 3);
      EXPECT_LE(std::abs(y0 - y), 3);
      const int32_t steps = doc.UndoRedoRepeat().UndoCount();
      // Four moves of 5 pixels, all at the same height: x must grow by 20 and y must stay the
      // same.
      for (int i = 1; i <= 4; ++i) controller.MouseMove(kLeft, at.X + 5 * i, at.Y);
      controller.MouseUp(B::mbLeft, 0, at.X + 20, at.Y);
      EXPECT_EQ(controller.GlyphMode(), M::GM_None);
      EXPECT_EQ(doc.UndoRedoRepeat().UndoCount(), steps + 1);
      EXPECT_EQ(anchor()->XCoord(), x0 + 20);
      EXPECT_EQ(anchor()->YCoord(), y0);
      // Puts the anchor back before the next line, whose position was read from the unedited font.
      doc.PerformUndo(1);
      EXPECT_EQ(anchor()->XCoord(), x0);
    }
    controller.SetAvailable(false);
    window.Controller = nullptr;
  }
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc::testing
