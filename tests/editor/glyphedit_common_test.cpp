// The drag data: how offers are kept and resolved into the end point, the
// direction constraint, the measures and the slant of Ctrl drags.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/glyphedit_common.h"
#include "geometry/true_type_point.h"

namespace vc {
namespace {

constexpr TShiftState kCtrl = ShiftBit(TShiftStateItem::ssCtrl);

// One offer of a script: a point, or a line (with the index of a source
// point, -1 for none).
struct Offer {
  bool Point;
  TCoordinatePoint Target;
  double Dist;
  int Source = -1;
};

struct Script {
  std::string Name;
  std::vector<Offer> Offers;
  TCoordinatePoint ExpectedEnd;
  std::vector<TSnapElement> ExpectedSources;
};

TEST(DragDataTest, OfferScriptsResolveToTheBestCandidate) {
  // The drag ends at (10, 10); the threshold is 6 pixels. Line targets with
  // the end's x go to the vertical slot, with its y to the horizontal slot.
  // The source points lie 1, 2 and 3 units from the end.
  TTrueTypePoint near({11, 10}, true), middle({12, 10}, true), far({13, 10}, true);
  TTrueTypePoint* sources[] = {&near, &middle, &far};
  const auto P = TSnapElement::sePoint;
  const auto L = TSnapElement::seLine;
  const Script scripts[] = {
      {"point beats a closer line offered first", {{false, {10, 12}, 1}, {true, {14, 14}, 5}}, {14, 14}, {P}},
      {"a line after a point is ignored", {{true, {14, 14}, 5}, {false, {10, 12}, 1}}, {14, 14}, {P}},
      {"the closer of two points", {{true, {14, 14}, 5}, {true, {12, 12}, 2}}, {12, 12}, {P}},
      {"equal distance: strictly smaller secondary wins",
       {{false, {10, 12}, 3, 2}, {false, {10, 13}, 3, 0}},
       {10, 13},
       {L}},
      {"equal distance, equal secondary: the first stays",
       {{false, {10, 12}, 3, 1}, {false, {10, 13}, 3.00005, 1}},
       {10, 12},
       {L}},
      {"a guideline without source wins the tie against a point line",
       {{false, {10, 12}, 3, 0}, {false, {10, 13}, 3}},
       {10, 13},
       {L}},
      {"horizontal and vertical give their crossing despite a nearer diagonal",
       {{false, {13, 10}, 4}, {false, {10, 15}, 5}, {false, {11, 11}, 1}},
       {13, 15},
       {L, L}},
      {"vertical and diagonal tie: diagonal", {{false, {10, 14}, 4}, {false, {12, 12}, 4}}, {12, 12}, {L}},
      {"vertical nearer than diagonal", {{false, {10, 14}, 3}, {false, {12, 12}, 4}}, {10, 14}, {L}},
      {"horizontal and diagonal tie: diagonal", {{false, {14, 10}, 4}, {false, {12, 12}, 4}}, {12, 12}, {L}},
      {"the threshold is inclusive", {{true, {15, 15}, 6}}, {15, 15}, {P}},
      {"beyond the threshold nothing", {{true, {15, 15}, 6.000001}, {false, {10, 15}, 6.1}}, {10, 10}, {}},
      {"no offers leave the end under the pointer", {}, {10, 10}, {}},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.Name);
    TDragData drag;
    drag.InitSnapDistance(6);
    drag.StartFrom({0, 0});
    drag.MoveTo({10, 10});
    for (const Offer& o : s.Offers) {
      if (o.Point)
        drag.SnapPoint(o.Target, o.Dist, o.Target);
      else
        drag.SnapLine(o.Target, o.Dist, {o.Target, {o.Target.X + 1, o.Target.Y + 1}},
                      o.Source >= 0 ? sources[o.Source] : nullptr);
    }
    drag.CalculateBestEndPoint(false);
    EXPECT_DOUBLE_EQ(drag.PointEndUnits().X, s.ExpectedEnd.X);
    EXPECT_DOUBLE_EQ(drag.PointEndUnits().Y, s.ExpectedEnd.Y);
    std::vector<TSnapElement> kinds;
    for (const TSnapSource* source : drag.SnapSources()) kinds.push_back(source->SnapElement);
    EXPECT_EQ(kinds, s.ExpectedSources);
  }
}

TEST(DragDataTest, SourcesDescribeTheWinners) {
  TTrueTypePoint through({40, 3}, true);
  TDragData drag;
  drag.InitSnapDistance(6);
  drag.StartFrom({0, 0});
  drag.MoveTo({10, 10});
  drag.SnapLine({10, 12}, 2, {TCoordinatePoint{-5, 12}, TCoordinatePoint{5, 12}}, &through);
  drag.CalculateBestEndPoint(false);
  ASSERT_EQ(drag.SnapSources().size(), 1u);
  const TSnapSource& line = *drag.SnapSources()[0];
  EXPECT_EQ(line.SnapElement, TSnapElement::seLine);
  EXPECT_EQ(line.TTPoint, &through);
  EXPECT_DOUBLE_EQ(line.Point1.X, -5);
  EXPECT_DOUBLE_EQ(line.Point2.X, 5);
  // Resolving again without a move lists the winner again.
  drag.CalculateBestEndPoint(false);
  EXPECT_EQ(drag.SnapSources().size(), 2u);
  // A move forgets every candidate.
  drag.MoveTo({20, 20});
  EXPECT_FALSE(drag.SnapVertical().Available());
  EXPECT_TRUE(drag.SnapSources().empty());
  drag.SnapPoint({21, 21}, 1, {50, 50});
  drag.CalculateBestEndPoint(false);
  EXPECT_EQ(drag.SnapSources()[0]->SnapElement, TSnapElement::sePoint);
  EXPECT_DOUBLE_EQ(drag.SnapSources()[0]->Point1.X, 50);
}

TEST(DragDataTest, OneDirectionConstrainsAfterSnapping) {
  struct Case {
    TCoordinatePoint End;
    TCoordinatePoint Expected;
  } cases[] = {
      {{10, 4}, {10, 0}},      {{10, 5}, {7.5, 7.5}},  {{-10, -5}, {-7.5, -7.5}}, {{4, 10}, {0, 10}},
      {{-4, -10}, {0, -10}},   {{0, 0}, {0, 0}},       {{5, -10}, {7.5, -7.5}},
  };
  for (const Case& c : cases) {
    TDragData drag;
    drag.InitSnapDistance(6);
    drag.StartFrom({0, 0});
    drag.MoveTo(c.End);
    drag.CalculateBestEndPoint(true);
    EXPECT_DOUBLE_EQ(drag.PointEndUnits().X, c.Expected.X) << c.End.X << "," << c.End.Y;
    EXPECT_DOUBLE_EQ(drag.PointEndUnits().Y, c.Expected.Y) << c.End.X << "," << c.End.Y;
  }
  // The constraint moves a snapped end off its target.
  TDragData drag;
  drag.InitSnapDistance(6);
  drag.StartFrom({0, 0});
  drag.MoveTo({10, 3});
  drag.SnapPoint({10, 4}, 1, {10, 4});
  drag.CalculateBestEndPoint(true);
  EXPECT_DOUBLE_EQ(drag.PointEndUnits().Y, 0);
}

TEST(DragDataTest, MeasuresAndAngles) {
  struct Case {
    TCoordinatePoint End;
    double Angle;
  } cases[] = {{{0, 0}, 0}, {{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, 270}, {{-1, -1}, 225}, {{3, 3}, 45}};
  for (const Case& c : cases) {
    TDragData drag;
    drag.StartFrom({0, 0});
    drag.MoveTo(c.End);
    EXPECT_NEAR(drag.AngleDegrees(), c.Angle, 1e-9) << c.End.X << "," << c.End.Y;
  }
  TDragData drag;
  drag.StartFrom({1, 2});
  drag.MoveTo({4, -2});
  EXPECT_DOUBLE_EQ(drag.WidthUnits(), 3);
  EXPECT_DOUBLE_EQ(drag.HeightUnits(), 4);
  EXPECT_DOUBLE_EQ(drag.LenghtUnits(), 5);
  // A drag that comes back to its start has angle 0.
  drag.MoveTo({1, 2});
  EXPECT_EQ(drag.AngleDegrees(), 0);

  // The guideline angle: from the guideline position to the end.
  drag.SetGuidelinePos({0, 0});
  for (auto [end, angle] : std::vector<std::pair<TCoordinatePoint, double>>{
           {{10, 0}, 0}, {{0, 10}, 90}, {{-10, 0}, -180}, {{0, -10}, -90}, {{10, 10}, 45}}) {
    drag.MoveTo(end);
    EXPECT_NEAR(drag.GuidelineAngle(), angle, 1e-9) << end.X << "," << end.Y;
  }
  // The position survives a reset.
  drag.SetGuidelinePos({5, 5});
  drag.ResetAll();
  EXPECT_DOUBLE_EQ(drag.GuidelinePos().X, 5);
}

TEST(DragDataTest, DiffUnitsRoundsEachEndHalvesToEven) {
  struct Case {
    double Start, End;
    int Diff;
  } cases[] = {{0.5, 2.5, 2}, {-0.5, 1.5, 2}, {0.4, 0.6, 1}, {1.5, 2.5, 0}, {-2.5, -0.5, 2}};
  for (const Case& c : cases) {
    TDragData drag;
    drag.StartFrom({c.Start, c.Start});
    drag.MoveTo({c.End, c.End});
    drag.CalculateBestEndPoint(false);
    EXPECT_EQ(drag.DiffUnits().X, c.Diff) << c.Start << " -> " << c.End;
    EXPECT_EQ(drag.DiffUnits().Y, c.Diff);
  }
}

TEST(DragDataTest, CtrlFreezesTheSlantUntilReleased) {
  TDragData drag;
  drag.StartFrom({0, 0});
  drag.UpdateShift(0);
  drag.MoveTo({5, 5});
  EXPECT_FALSE(drag.SlantActive());
  drag.UpdateShift(kCtrl);
  drag.MoveTo({20, 50});  // the first Ctrl move freezes 20
  EXPECT_DOUBLE_EQ(drag.SlantWidth(), 20);
  drag.MoveTo({100, 200});  // still held: unchanged
  EXPECT_DOUBLE_EQ(drag.SlantWidth(), 20);
  drag.UpdateShift(0);
  drag.MoveTo({130, 200});  // released: follows the horizontal movement
  EXPECT_DOUBLE_EQ(drag.SlantWidth(), 50);
  drag.UpdateShift(kCtrl);
  drag.MoveTo({0, 0});  // pressed again: the measure stays active and frozen
  EXPECT_DOUBLE_EQ(drag.SlantWidth(), 50);
  drag.StartFrom({0, 0});
  EXPECT_FALSE(drag.SlantActive());
  EXPECT_EQ(drag.SlantWidth(), 0);
  EXPECT_EQ(drag.Shift(), 0);
}

TEST(DragDataTest, GrabbedPointLandsOnTheTarget) {
  TTrueTypePoint grabbed({100.25, 99.75}, true);
  TDragData drag;
  drag.InitSnapDistance(6);
  drag.StartFrom({101, 99});  // the click, a little off the point
  drag.SnapSelectedPoint(&grabbed);
  EXPECT_EQ(drag.SelectedPoint(), &grabbed);
  EXPECT_DOUBLE_EQ(drag.PointStartUnits().X, 100.25);
  drag.MoveTo({203, 202});
  drag.SnapPoint({200.25, 199.75}, 3, {200.25, 199.75});
  drag.CalculateBestEndPoint(false);
  // Moving the point by the end minus the start puts it on the target.
  EXPECT_DOUBLE_EQ(grabbed.Coordinate.X + drag.PointEndUnits().X - drag.PointStartUnits().X, 200.25);
  EXPECT_DOUBLE_EQ(grabbed.Coordinate.Y + drag.PointEndUnits().Y - drag.PointStartUnits().Y, 199.75);
  EXPECT_EQ(drag.DiffUnits(), (TPoint{100, 100}));
  // SnapStart moves only the start.
  drag.SnapStart({0, 0});
  EXPECT_DOUBLE_EQ(drag.PointEndUnits().X, 200.25);
  EXPECT_EQ(drag.SelectedPoint(), &grabbed);
  drag.ResetAll();
  EXPECT_EQ(drag.SelectedPoint(), nullptr);
  EXPECT_DOUBLE_EQ(drag.PointEndUnits().X, 200.25);  // the end stays
}

}  // namespace
}  // namespace vc
