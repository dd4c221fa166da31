// The glyph problem report on small fonts built in code: the tree's texts
// for one and for several masters, kinks, smart components, damaged
// outlines, the repairs, the options' signature, the per-glyph cache and
// the report's text file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "dialogs/problem_report_unit.h"
#include "fontdata/validation_details.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_element.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

using T = TValidationReportType;

// On is true for a point on the curve and false for a control point.
struct TPt {
  double X, Y;
  bool On;
};

// The points are added in list order, so a point's place in the list is the point index that the
// reports name. The contour is quadratic; cubic ones have to be built separately.
std::unique_ptr<TContour> MakeContour(const std::vector<TPt>& aPoints, bool aClosed = true) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  for (const TPt& p : aPoints) c->AddNewPointDouble(p.X, p.Y, p.On);
  c->SetClosed(aClosed);
  return c;
}

// A clockwise square with two extra points on its bottom edge.
std::vector<TPt> SquareWithRedundantPoints() {
  // Points 4 and 5 lie at x = 300 and x = 200 on the straight way from (500, 0) back to (0, 0).
  // Removing them keeps the shape and leaves the four corners.
  return {{0, 0, true}, {0, 500, true}, {500, 500, true}, {500, 0, true}, {300, 0, true}, {200, 0, true}};
}
// Clockwise, with its bottom on y = 0. Square(600, 100) covers x from 600 to 700 and so stays
// clear of the default square, which ends at 500; the two can share a layer without touching.
std::vector<TPt> Square(double aX = 0, double aSize = 500) {
  return {{aX, 0, true}, {aX, aSize, true}, {aX + aSize, aSize, true}, {aX + aSize, 0, true}};
}

// The report as indented lines, for comparisons that show the whole tree.
std::string Text(const TRecurReportList& aRoot) {
  std::string text;
  for (const std::string& line : ReportTextLines(aRoot)) text += line + "\n";
  return text;
}

// Each test gets its own font and a builder with the default options. MakeFont() must come first,
// since Layer() and AddContour() use the masters it stores.
class ProblemReport : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    // The collector's switch is static and outlives the test, so TearDown turns it on again.
    TGarbageCollector::SetActive(false);
    fFont.GlobalMetrics().fUnitsPerEm = 1000;
    fBuilder.FontContainer = &fFont;
  }
  // Closes the updates still open, however many there are, before the font is destroyed.
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  // One master (or two on a weight axis, "Light" the default and "Bold"),
  // and aCount glyphs named g0, g1, ...
  void MakeFont(int32_t aCount, bool aTwoMasters = false) {
    if (aTwoMasters) {
      // The axis is set up before the masters because Bold is placed at a location on it. Its
      // default equals its minimum, so the axis runs only upwards from Light.
      TVariationAxis* axis = fFont.VariationAxes().AddVariationAxis(-1);
      axis->InitByTag("wght");
      axis->minValue = 300;
      axis->defaultValue = 300;
      axis->maxValue = 700;
      fFont.VariationAxes().RebuildIds();
    }
    fMasters.push_back(fFont.FontMasters().AddDefault());
    fMasters[0]->SetName("Light");
    if (aTwoMasters) {
      fMasters.push_back(fFont.FontMasters().AddMasterAt({1}, false));
      fMasters[1]->SetName("Bold");
    }
    // This update stays open when the function returns: the tests work inside it and TearDown ends
    // it.
    fFont.BeginUpdate();
    for (int32_t i = 0; i < aCount; ++i) fFont.AddGlyph()->SetName("g" + std::to_string(i));
  }
  TGlyphContainer& Glyph(int32_t aIndex) { return *fFont.Items(aIndex); }
  // aMaster = 1 is valid only after MakeFont() was called with aTwoMasters.
  TGlyphLayerMaster& Layer(int32_t aGlyph, size_t aMaster = 0) {
    return *Glyph(aGlyph).Layers()->ForceMaster(fMasters[aMaster], false);
  }
  // Each call appends to the layer, so the order of the calls gives the contour indexes.
  void AddContour(int32_t aGlyph, size_t aMaster, const std::vector<TPt>& aPoints, bool aClosed = true) {
    Layer(aGlyph, aMaster).Outline().Elements().AddPath(MakeContour(aPoints, aClosed));
    Layer(aGlyph, aMaster).Outline().Changed();
  }
  // Starts from an empty root on each call, so two reports of the same glyph can be compared
  // directly.
  std::string Report(int32_t aGlyph) {
    TRecurReportList root;
    fBuilder.AddGlyphReport(&Glyph(aGlyph), root);
    return Text(root);
  }

  // Declared before the builder, which holds a pointer to it, so the builder is destroyed first.
  TFontContainer fFont;
  std::vector<TFontMaster*> fMasters;
  TProblemReportBuilder fBuilder;
};

TEST_F(ProblemReport, OneMasterHangsTheGroupsUnderTheGlyphHeader) {
  // 37 glyphs have the indexes 0 to 36, just enough for glyph 36.
  MakeFont(37);
  Glyph(36).SetName("A");
  AddContour(36, 0, SquareWithRedundantPoints());
  AddContour(1, 0, Square());
  TRecurReportList root;
  fBuilder.AddGlyphReport(&Glyph(1), root);
  EXPECT_EQ(root.Count(), 0) << "a clean glyph adds nothing, not even a header";
  fBuilder.AddGlyphReport(&Glyph(36), root);
  EXPECT_EQ(Text(root),
            "Simple glyph index: 36 - Name: A\n"
            "  Redundant points (2)\n"
            "    Contour index 0; point index 4\n"
            "    Contour index 0; point index 5\n");
  const TRecurReportList& header = *root.Items(0);
  EXPECT_EQ(header.GlyphIndex, 36);
  // The way down is header, then the group "Redundant points", then its second line.
  const TRecurReportList& line = *header.Items(0)->Items(1);
  EXPECT_EQ(line.HasValidData, TValidationDetailType::dtPoint);
  EXPECT_EQ(line.ElementIndex, 0);
  EXPECT_EQ(line.PointIndex, 5);
  // The line carries no glyph index of its own; to find the glyph one has to go up to the header.
  EXPECT_EQ(line.GlyphIndex, -1);
  EXPECT_EQ(ReportGlyphCount(root), 1);
}

TEST_F(ProblemReport, SeveralMastersGetLayerNodesAndTheCompatibilitySection) {
  MakeFont(2, true);
  AddContour(0, 0, SquareWithRedundantPoints());
  AddContour(0, 1, SquareWithRedundantPoints());
  AddContour(0, 1, Square(600, 100));  // Bold has one contour more
  const std::string text = Report(0);
  // The interpolation section comes before the layer nodes, and each master then lists its own
  // points. The extra square in Bold makes the outlines incompatible but adds no line under Bold
  // itself, as it has nothing redundant.
  EXPECT_EQ(text,
            "Simple glyph index: 0 - Name: g0\n"
            "  Interpolation\n"
            "    Compatibility issues\n"
            "      Bold\n"
            "        Outlines are incompatible\n"
            "  Light\n"
            "    Redundant points (2)\n"
            "      Contour index 0; point index 4\n"
            "      Contour index 0; point index 5\n"
            "  Bold\n"
            "    Redundant points (2)\n"
            "      Contour index 0; point index 4\n"
            "      Contour index 0; point index 5\n");
  TRecurReportList root;
  fBuilder.AddGlyphReport(&Glyph(0), root);
  // Child 0 of the header is the interpolation section, so Light is child 1.
  const TRecurReportList& lightNode = *root.Items(0)->Items(1);
  EXPECT_EQ(lightNode.InterpolationLayer1, fMasters[0]);
  EXPECT_EQ(lightNode.Items(0)->Items(0)->InterpolationLayer1, fMasters[0]) << "children inherit the layer";
}

TEST_F(ProblemReport, ComponentTransformationsAreListedOnlyForUnbalancedComponents) {
  MakeFont(2, true);
  AddContour(0, 0, Square());
  AddContour(0, 1, Square());
  // Both masters place glyph 0 in glyph 1, but only Bold halves its width, so the transformations
  // differ between the masters.
  for (size_t m = 0; m < 2; ++m) {
    TOutlineComponent* component = Layer(1, m).Outline().Elements().AddComponent();
    component->Component().SetGlyph(&Glyph(0));
    if (m == 1) component->Component().xScale = 0.5;
    Layer(1, m).Outline().Changed();
  }
  // Turned off so that the scaling as such is not reported and only the difference between the
  // masters counts.
  fBuilder.TestScaledComponents = false;
  const std::string balanced = Report(1);
  // The same builder and glyph are used again; this option is the only thing that changes between
  // the two reports.
  fBuilder.TestUnbalancedComponents = true;
  const std::string unbalanced = Report(1);
  EXPECT_EQ(balanced.find("Different component transformations"), std::string::npos) << balanced;

  // The indents in the searched text matter: Bold at six spaces is the one in the compatibility
  // section, while a layer node would stand at two.
  EXPECT_NE(unbalanced.find("      Bold\n        Different component transformations\n"), std::string::npos)
      << unbalanced;
}

// Node 0 of both masters: smooth in both, with arms dividing 1 : 1 in
// Light and 1 : 19 along another direction in Bold, so interpolating
// bends it.
std::vector<TPt> KinkContour(double nx, double ny, double qx, double qy) {
  // The neighbours of node 0 are the last point (0, 0) and the control point (qx, qy). Light has
  // (0, 0), (100, 0), (200, 0) and Bold has (0, 0), (10, 10), (200, 200), each on a straight line.
  // Halfway between them the node is (55, 5) and the control point (200, 100): the curve arrives
  // along (55, 5) and leaves along (145, 95), which is a bend.
  return {{nx, ny, true}, {qx, qy, false}, {300, 100, false}, {300, 300, true}, {0, 300, false}, {0, 0, false}};
}

TEST_F(ProblemReport, KinkedMastersGetAPairNodeWithTheKinkedPoints) {
  MakeFont(1, true);
  // Cubic, because KinkContour puts two control points between its on-curve points; MakeContour
  // would build a quadratic contour.
  auto kinked = [](double nx, double ny, double qx, double qy) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
    for (const TPt& p : KinkContour(nx, ny, qx, qy)) c->AddNewPointDouble(p.X, p.Y, p.On);
    return c;
  };
  Layer(0, 0).Outline().Elements().AddPath(kinked(100, 0, 200, 0));
  Layer(0, 1).Outline().Elements().AddPath(kinked(10, 10, 200, 200));
  // With these four tests off the expected tree holds the kink and nothing else about these
  // strongly curved shapes.
  fBuilder.TestSuspiciousPoints = fBuilder.TestOffCurveExtremeCoordinates = false;
  fBuilder.TestContoursWithIncorrectDirection = fBuilder.TestIntersectingContours = false;
  TRecurReportList root;
  fBuilder.AddGlyphReport(&Glyph(0), root);
  EXPECT_EQ(Text(root),
            "Simple glyph index: 0 - Name: g0\n"
            "  Interpolation\n"
            "    Kinks (1)\n"
            "      Light <-> Bold (1)\n"
            "        Contour index 0; point index 0\n");
  // The levels are glyph header, "Interpolation", "Kinks" and the pair. The pair node names both
  // masters between which the kink arises.
  const TRecurReportList& pair = *root.Items(0)->Items(0)->Items(0)->Items(0);
  EXPECT_EQ(pair.InterpolationLayer1, fMasters[0]);
  EXPECT_EQ(pair.InterpolationLayer2, fMasters[1]);
}

TEST_F(ProblemReport, SmartComponentMissingAContourIsReportedAtTheTopLevel) {
  MakeFont(2);
  AddContour(0, 0, Square());
  AddContour(0, 0, Square(600, 100));
  // The smart axis belongs to glyph 0, whose default outline has two contours; the smart layer
  // below gets only one.
  Glyph(0).SmartAxes().Add()->SetName("Width");
  TGlyphLayers& layers = *Glyph(0).Layers();
  auto smart = std::make_unique<TGlyphLayerSmart>(&layers);
  smart->SetName("Wide");
  // The outline is filled before the layer is handed over, because `smart` is null after the move.
  smart->Outline().Elements().AddPath(MakeContour(Square()));
  layers.Add(std::move(smart));
  // A component with smart coordinates of a glyph without smart axes.
  TOutlineComponent* component = Layer(1).Outline().Elements().AddComponent();
  component->Component().SetGlyph(&Glyph(0));
  TRecurReportList root;
  fBuilder.AddGlyphReport(&Glyph(0), root);
  // The issue stands at the root without a "Simple glyph index" header above it.
  EXPECT_EQ(Text(root),
            "Smart component issues\n"
            "  Wide: Contour count mismatch: default has 2, smart layer has 1\n");
  // With no header to ask, this node must carry the glyph index itself.
  EXPECT_EQ(root.Items(0)->GlyphIndex, 0);
  EXPECT_EQ(root.Items(0)->ValidationReportType(), T::vrtIncompatibleLayer);
}

TEST_F(ProblemReport, DisplayStringAndImageIndexPerType) {
  struct TCase {
    T Type;
    const char* Display;  // with two children
    int32_t Image;
  };
  // vrtNone, vrtGlyph, vrtLayer and vrtIncompatibleLayer show the bare caption; the other types
  // listed append the number of children. Text files and the expected trees in the other tests
  // contain these counts too.
  const TCase cases[] = {
      {T::vrtNone, "c", 50},
      {T::vrtGlyph, "c", 127},
      {T::vrtLayer, "c", -1},
      {T::vrtDuplicateContour, "c (2)", 117},
      {T::vrtContourFewPoints, "c (2)", 115},
      {T::vrtScaled, "c (2)", 127},
      {T::vrtMissingExtremes, "c (2)", 113},
      {T::vrtRedundantPoints, "c (2)", 114},
      {T::vrtDuplicateKnots, "c (2)", 128},
      {T::vrtIntersecting, "c (2)", 118},
      {T::vrtIncorrectContourDirection, "c (2)", 123},
      {T::vrtIncompatibleLayer, "c", -1},
      {T::vrtKinks, "c (2)", -1},
      {T::vrtNoProblems, "c (2)", 46},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    TRecurReportList node(0, "c", c.Type);
    // Two strings make two children, hence the "(2)" in the table.
    node.AddStringList({"a", "b"});
    EXPECT_EQ(node.DisplayString(), c.Display);
    EXPECT_EQ(node.ImageIndex(), c.Image);
  }
  // The caption is stored without a number; the count is worked out from the children when the
  // text is asked for.
  TRecurReportList knots(0, "Duplicate knots", T::vrtDuplicateKnots);
  knots.Add(-1, "x", T::vrtNone);
  EXPECT_EQ(knots.DisplayString(), "Duplicate knots (1)");
}

TEST_F(ProblemReport, ValidationDetailsBecomeNodesByTheirKind) {
  // Five details go in and four nodes come out, because the one without a kind is dropped. The
  // nodes after it move up: the fifth detail becomes node 3.
  TValidationDetails details;
  details.AddPoint2(3, 7, {});
  details.AddPoint({12.25, -4});
  details.AddComponent(2);
  details.Add("nothing");  // no kind: no node
  // Holds a coordinate as well as a point, to show which of the two decides the node's kind.
  TValidationDetail* both = details.Add("both");
  both->StoreCoordinate({1, 1});
  both->StorePoint(1, 2);
  TRecurReportList root;
  root.AddValidationDetails(details);
  ASSERT_EQ(root.Count(), 4);
  EXPECT_EQ(root.Items(0)->HasValidData, TValidationDetailType::dtPoint);
  EXPECT_EQ(root.Items(1)->HasValidData, TValidationDetailType::dtCoordinate);
  EXPECT_EQ(root.Items(1)->Coordinate.X, 12.25);
  EXPECT_EQ(root.Items(2)->HasValidData, TValidationDetailType::dtElement);
  // A component detail brings no text of its own here; the caption is made from its index.
  EXPECT_EQ(root.Items(2)->Caption(), "Component index 2");
  EXPECT_EQ(root.Items(3)->HasValidData, TValidationDetailType::dtPoint) << "a point detail wins";
  EXPECT_EQ(root.Items(3)->PointIndex, 2);
}

TEST_F(ProblemReport, DamagedOutlinesAreReportedWithoutReadingOutside) {
  MakeFont(4);
  AddContour(0, 0, {{10, 10, true}});                                       // one point
  AddContour(1, 0, {{5, 5, true}, {5, 5, true}, {5, 5, true}, {5, 5, true}});  // all points equal
  AddContour(2, 0, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {0, 0, true}});  // zero-length closing segment
  // A component of glyph 3 that refers to glyph 3 itself.
  TOutlineComponent* self = Layer(3).Outline().Elements().AddComponent();
  self->Component().SetGlyph(&Glyph(3));
  Layer(3).Outline().Changed();
  // Without this FixLayer() would leave the outlines alone and the repair code would not be
  // exercised.
  fBuilder.FixValidations = true;
  for (int32_t g = 0; g < 4; ++g) {
    SCOPED_TRACE(g);
    TRecurReportList root;
    // For glyph 3 this call must come back although its component leads to the glyph itself,
    // instead of following the reference without end.
    fBuilder.AddGlyphReport(&Glyph(g), root);
    if (g == 0) {
      EXPECT_NE(Text(root).find("Contours with one or two points (1)"), std::string::npos) << Text(root);
    }
    if (g == 1) {
      EXPECT_NE(Text(root).find("Redundant points"), std::string::npos) << Text(root);
    }
    // A repair may refuse the damaged outline, with an error rather than a crash.
    try {
      if (fBuilder.HasFixableIssuesOnLayer(&Layer(g))) fBuilder.FixLayer(&Layer(g));
    } catch (const Exception&) {
      // Only the glyph that contains itself may be refused; an exception for one of the other
      // three fails the test.
      EXPECT_EQ(g, 3);
    }
  }
}

TEST_F(ProblemReport, FixLayerRepairsPerOptionAndRemovesHinting) {
  MakeFont(2);
  struct TCase {
    const char* Name;
    // A pointer to member lets each row name the one option to switch on; it is applied to a
    // builder with `builder.*c.Option`.
    bool TProblemReportBuilder::*Option;
    std::vector<std::vector<TPt>> Contours;
    int32_t ContoursAfter;
    int32_t PointsAfter;  // of the first contour
  };
  const std::vector<TPt> counterClockwise = {{0, 0, true}, {500, 0, true}, {500, 500, true}, {0, 500, true}};
  // The redundant case goes from six points to four. The small and the duplicate contour each go
  // from two contours to one, and the first contour keeps its four corners.
  const TCase cases[] = {
      {"redundant", &TProblemReportBuilder::TestRedundantPoints, {SquareWithRedundantPoints()}, 1, 4},
      {"small contour", &TProblemReportBuilder::TestContoursWithOneOrTwoPoints, {Square(), {{900, 900, true}}}, 1, 4},
      {"duplicate contour", &TProblemReportBuilder::TestDuplicateContours, {Square(), Square()}, 1, 4},
      {"direction", &TProblemReportBuilder::TestContoursWithIncorrectDirection, {counterClockwise}, 1, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGlyphLayerMaster& layer = Layer(0);
    // All cases share the layer of glyph 0, so what the previous repair left must go first.
    layer.Outline().Elements().Clear();
    for (const auto& contour : c.Contours) AddContour(0, 0, contour);
    TProblemReportBuilder builder;
    builder.FontContainer = &fFont;
    // Turns off the options that can lead to a repair. The tests for scaled and intersecting
    // components, suspicious points and intersecting contours stay on, and the check below shows
    // that they do not make a layer fixable.
    for (bool TProblemReportBuilder::*option :
         {&TProblemReportBuilder::TestDuplicateComponents, &TProblemReportBuilder::TestEmptyComponents,
          &TProblemReportBuilder::TestDuplicateContours, &TProblemReportBuilder::TestContoursWithOneOrTwoPoints,
          &TProblemReportBuilder::TestOffCurveExtremeCoordinates, &TProblemReportBuilder::TestRedundantPoints,
          &TProblemReportBuilder::TestDuplicateKnots, &TProblemReportBuilder::TestContoursWithIncorrectDirection,
          &TProblemReportBuilder::TestIncompatibleLayers})
      builder.*option = false;
    EXPECT_FALSE(builder.HasFixableIssuesOnLayer(&layer)) << "every repair off";
    builder.*c.Option = true;
    EXPECT_TRUE(builder.HasFixableIssuesOnLayer(&layer));
    EXPECT_FALSE(builder.FixLayer(&layer)) << "FixValidations off changes nothing";
    EXPECT_EQ(layer.Outline().Elements().Count(), static_cast<int32_t>(c.Contours.size()));
    builder.FixValidations = true;
    // Gives the layer hinting data, so that the check after the repair has something to see
    // removed.
    const uint8_t instructions[] = {0xB0, 0x00};
    layer.Outline().EditInstructionStream().WriteBuffer(instructions, 2);
    EXPECT_TRUE(builder.FixLayer(&layer));
    EXPECT_EQ(layer.Outline().Elements().Count(), c.ContoursAfter);
    TOutlinePath* path = nullptr;
    // An ASSERT, because path is still null if this fails and is used on the next line.
    ASSERT_TRUE(layer.Outline().Elements().ElementAsPath(0, path));
    EXPECT_EQ(path->Contour().Count(), c.PointsAfter);
    EXPECT_FALSE(layer.Outline().HasHintingData()) << "hinting removed on change";
    // For the direction case this is the check that counts: reversing a contour leaves both the
    // contour and the point count as they were.
    EXPECT_FALSE(builder.HasFixableIssuesOnLayer(&layer)) << "nothing left to repair";
  }
  // A null layer is answered with false by both calls instead of an error.
  EXPECT_FALSE(fBuilder.HasFixableIssuesOnLayer(nullptr));
  EXPECT_FALSE(fBuilder.FixLayer(nullptr));
}

TEST_F(ProblemReport, SettingsSignatureIsExactAndEveryOptionChangesIt) {
  TProblemReportBuilder defaults;
  // The lookup3 value (tests/runtime/oracle) of the defaults' text form
  // "0|1|1|1|1|1|1|1|1|1|1|1|1|1|0|0|0|0|0000000000000000|0000000000000000|0|0|".
  EXPECT_EQ(defaults.ComputeSettingsHash(), 0x536e78e6u) << std::hex << defaults.ComputeSettingsHash();
  using B = TProblemReportBuilder;
  // Each entry changes one option of a fresh builder, so a field left out of the signature would
  // give the default hash again. OpenContours appears twice, since its two other values must
  // differ from each other as well.
  const std::vector<void (*)(B&)> changes = {
      [](B& b) { b.FixValidations = true; },
      [](B& b) { b.TestDuplicateComponents = false; },
      [](B& b) { b.TestEmptyComponents = false; },
      [](B& b) { b.TestScaledComponents = false; },
      [](B& b) { b.TestIntersectingComponents = false; },
      [](B& b) { b.TestDuplicateContours = false; },
      [](B& b) { b.TestContoursWithOneOrTwoPoints = false; },
      [](B& b) { b.TestOffCurveExtremeCoordinates = false; },
      [](B& b) { b.TestRedundantPoints = false; },
      [](B& b) { b.TestSuspiciousPoints = false; },
      [](B& b) { b.TestDuplicateKnots = false; },
      [](B& b) { b.TestIntersectingContours = false; },
      [](B& b) { b.TestContoursWithIncorrectDirection = false; },
      [](B& b) { b.TestIncompatibleLayers = false; },
      [](B& b) { b.TestUnbalancedComponents = true; },
      [](B& b) { b.TestInterpolationKinks = true; },
      [](B& b) { b.AllowOnCurveDiagonals = true; },
      [](B& b) { b.AllowOffCurveDiagonals = true; },
      [](B& b) { b.TheMaximumRedundantOnCurvePointDistance = 0.8; },
      [](B& b) { b.TheMaximumRedundantOffCurvePointDistance = 0.2; },
      [](B& b) { b.LocalExtremeCoordinatesDetection = true; },
      [](B& b) { b.OpenContours = TOpenContours::ocExclude; },
      [](B& b) { b.OpenContours = TOpenContours::ocDoubleStroke; },
  };
  std::vector<uint32_t> seen{defaults.ComputeSettingsHash()};
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    B builder;
    changes[i](builder);
    const uint32_t hash = builder.ComputeSettingsHash();
    // Compared with all earlier hashes and not just the default one, so two options that yield the
    // same signature are caught too.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), hash), 0);
    seen.push_back(hash);
  }
}

TEST_F(ProblemReport, CachedReportsMatchTheirGlyphAndItsLayers) {
  MakeFont(3, true);
  AddContour(1, 0, SquareWithRedundantPoints());
  AddContour(1, 1, SquareWithRedundantPoints());
  const uint32_t hash = fBuilder.ComputeSettingsHash();
  // Puts a foreign node at position 0 before the glyph's report. The last argument, 1, is the
  // number of root nodes that were there already, so only those from position 1 on may be cached.
  auto capture = [&](int32_t aGlyph) {
    TRecurReportList root;
    root.Add(-1, "earlier glyph", T::vrtGlyph);
    fBuilder.AddGlyphReport(&Glyph(aGlyph), root);
    fBuilder.CaptureGlyphReport(&Glyph(aGlyph), hash, fFont.CurrentMutationToken(), root, 1);
    // Cuts off the foreign node's line; it is exactly this text because a vrtGlyph node shows no
    // count.
    return Text(root).substr(std::string("earlier glyph\n").size());
  };
  const std::string report = capture(1);
  ASSERT_FALSE(report.empty());
  EXPECT_TRUE(fBuilder.CanSkipGlyph(&Glyph(1), hash));
  EXPECT_FALSE(fBuilder.CanSkipGlyph(&Glyph(1), hash + 1)) << "another signature";
  EXPECT_FALSE(fBuilder.CanSkipGlyph(&Glyph(0), hash)) << "nothing cached";
  EXPECT_FALSE(fBuilder.CanSkipGlyph(nullptr, hash));
  TRecurReportList merged;
  // Adds the stored nodes to another tree without building the report again; the text must equal
  // that of the first report.
  fBuilder.MergeCachedReportInto(&Glyph(1), merged);
  EXPECT_EQ(Text(merged), report) << "exactly the nodes this glyph added";

  Glyph(1).SetName("renamed");
  EXPECT_FALSE(fBuilder.CanSkipGlyph(&Glyph(1), hash)) << "a rename";
  // Captured again under the new name, so the next refusal can come only from the move.
  capture(1);
  fFont.MoveGlyph(1, 2);
  // Ends the update after the move and opens a new one, so that the glyph is looked up at its new
  // index once the move has been completed.
  fFont.EndUpdate();
  fFont.BeginUpdate();
  ASSERT_EQ(fFont.Items(2)->Name(), "renamed");
  EXPECT_FALSE(fBuilder.CanSkipGlyph(fFont.Items(2), hash)) << "a new index";
  capture(2);
  // Shows that the fresh capture is valid, so the refusal below is due to the deleted master.
  EXPECT_TRUE(fBuilder.CanSkipGlyph(&Glyph(2), hash));
  fFont.EndUpdate();
  // Removes Bold, which the cached nodes name because this glyph has redundant points in both
  // masters. fMasters[1] must not be used after this.
  fFont.FontMasters().DeleteMaster(1);
  fFont.BeginUpdate();
  EXPECT_FALSE(fBuilder.CanSkipGlyph(&Glyph(2), hash)) << "a cached node names a master no longer there";
}

TEST_F(ProblemReport, TextFileIsUtf16WithByteOrderMarkAndCrLf) {
  TRecurReportList root;
  // The last letter takes two bytes in UTF-8 but a single UTF-16 unit, 00E9, so a plain
  // byte-by-byte copy would fail the comparison.
  TRecurReportList* header = root.Add(5, "Simple glyph index: 5 - Name: \xC3\xA9", T::vrtGlyph);
  header->Add(5, "Redundant points", T::vrtRedundantPoints)->Add(-1, "Contour index 0; point index 1", T::vrtNone);
  const std::string folder = testing::MakeTempFolder("vc-report");
  const std::string path = folder + "/report.txt";
  SaveReportAsText(root, path);
  // Binary mode keeps the line ends as they are in the file, so that CR LF is really checked.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string expected =
      u"\xFEFFSimple glyph index: 5 - Name: \u00E9\r\n  Redundant points (1)\r\n    Contour index 0; point index 1\r\n";
  std::string expectedBytes;
  // Low byte first: the mark U+FEFF becomes FF FE and U+00E9 becomes E9 00.
  for (char16_t u : expected) {
    expectedBytes += static_cast<char>(u & 0xFF);
    expectedBytes += static_cast<char>(u >> 8);
  }
  EXPECT_EQ(bytes, expectedBytes);

  // A folder that cannot be written: an error naming the file, no file left.
  const std::string locked = folder + "/locked";
  std::filesystem::create_directory(locked);
  // The folder can be read and entered but not written.
  chmod(locked.c_str(), 0500);
  // The superuser may write despite the mode, and then no error can be expected; the check is left
  // out in that case.
  if (access(locked.c_str(), W_OK) != 0) {
    try {
      SaveReportAsText(root, locked + "/report.txt");
      // Reached only when saving raised nothing; it records the failure and lets the clean-up
      // below run.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(locked + "/report.txt"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_empty(locked));
  }
  // Write access comes back before the clean-up, in case a failed check left a file inside.
  chmod(locked.c_str(), 0700);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vc
