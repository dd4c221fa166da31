// Reference artwork in the glyph editor controller, driven as the window
// delivers the pointer: presses select the image under the pointer, drags
// move, scale, rotate and skew its placement (checked against fontTools'
// Transform of the same composition after the original placement), and
// the menu, Delete and the transform panel act on the selected image.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "editor/controller_glyph_artwork.h"
#include "editor/editor_cursor_numbers.h"
#include "editor_qt/controller_test_support.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "support/oracle.h"

namespace vc::testing {
namespace {

using M = TGlyphMode;
using B = TMouseButton;
using W = TWorkingPoint;
constexpr TShiftState kLeft = ShiftBit(TShiftStateItem::ssLeft);
constexpr double kDeg = 0.017453292519943295;

// A 200 x 100 picture as PNG bytes.
std::vector<uint8_t> PngBytes(QRgb aColor) {
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(aColor);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// Scale 2, moved to (500, 300): the box is (500, 300) .. (900, 500) in units,
// x 500 .. 900 and y 300 .. 500 on the canvas.
TCM Placement(double aX = 500, double aY = 300) {
  TCM m;
  IdentityMatrix(m);
  MatrixTranslate(m, aX, aY);
  MatrixScale(m, 2, 2);
  return m;
}

// fontTools' Transform for transforms.py's case (pivot, scale, rotation,
// skew) after aOriginal, compared with aActual on the image corners.
void ExpectComposition(const std::vector<double>& aCase, const TCM& aOriginal, const TCM& aActual,
                       const std::string& aName) {
  const std::vector<std::vector<double>> points = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
  const nlohmann::json input = {
      {"cases", {aCase}},
      {"points", points},
      {"originals", {{aOriginal[0], aOriginal[3], aOriginal[1], aOriginal[4], aOriginal[2], aOriginal[5]}}}};
  const TOracleResult r = RunOracle("editor/oracle/transforms.py", {input.dump()});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const nlohmann::json expected = nlohmann::json::parse(r.Output);
  for (size_t k = 0; k < points.size(); ++k) {
    const TCoordinatePoint p = TransformPoint(aActual, {points[k][0], points[k][1]});
    EXPECT_NEAR(p.X, expected[0][k][0].get<double>(), 1e-9) << aName << " corner " << k;
    EXPECT_NEAR(p.Y, expected[0][k][1].get<double>(), 1e-9) << aName << " corner " << k;
  }
}

class ControllerArtwork : public ControllerFixture {
protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    fDocument->Project().GuideLines().SetShowGuideLines(false);
    fController->SetOnSelectionChanged([this] { ++fSelectionChanged; });
  }
  TReferenceArtworkItem& Add(const TCM& aMatrix, QRgb aColor = 0xFF808080) {
    auto item = std::make_unique<TReferenceArtworkItem>(fController->ActiveLayerMaster()->Master());
    const std::vector<uint8_t> png = PngBytes(aColor);
    item->ImageData.Write(png.data(), static_cast<int64_t>(png.size()));
    item->Matrix = aMatrix;
    return *Artwork().Add(std::move(item));
  }
  TReferenceArtworkItems& Artwork() { return Glyph("box")->EditReferenceArtwork(); }
  void Press(TPoint aAt, TShiftState aShift = 0, B aButton = B::mbLeft) {
    fController->MouseDown(aButton, aShift | (aButton == B::mbLeft ? kLeft : 0), aAt.X, aAt.Y);
  }
  void Move(TPoint aAt, TShiftState aShift = 0) { fController->MouseMove(aShift | kLeft, aAt.X, aAt.Y); }
  void Release(TPoint aAt, TShiftState aShift = 0, B aButton = B::mbLeft) {
    fController->MouseUp(aButton, aShift, aAt.X, aAt.Y);
  }
  // Press, two moves (halfway, then the end) and the release.
  void Drag(TPoint aFrom, TPoint aTo, TShiftState aShift = 0) {
    Press(aFrom, aShift);
    Move({(aFrom.X + aTo.X) / 2 + 1, (aFrom.Y + aTo.Y) / 2 - 1}, aShift);
    Move(aTo, aShift);
    Release(aTo, aShift);
  }
  // The canvas pixel of a unit position (zoom 1, units y 800 at the top).
  static TPoint Px(double aX, double aY) { return {static_cast<int32_t>(aX), static_cast<int32_t>(800 - aY)}; }
  M Mode() const { return fController->GlyphMode(); }

  int fSelectionChanged = 0;
};

TEST_F(ControllerArtwork, ClicksSelectMoveAndToggleHandles) {
  TReferenceArtworkItem& item = Add(Placement());
  fDocument->Project().ClearDirtyAfterLoad();
  Layer().GetSelection().AddElementSelection(0);
  Press(Px(700, 400));
  EXPECT_EQ(Mode(), M::GM_MoveArtworkStart);
  EXPECT_EQ(fController->SelectedArtworkItem(), &item);
  EXPECT_EQ(fWindow.Cursor, cursors::crSizeAll);
  EXPECT_EQ(Layer().GetSelection().ElementSelection().Count(), 0);
  Release(Px(700, 400));
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_FALSE(fController->ArtworkRotateMode());  // the first click only selects
  EXPECT_EQ(fSelectionChanged, 1);
  // Each further click on it switches between scale and rotate handles.
  for (bool rotate : {true, false, true}) {
    Press(Px(650, 350));
    Release(Px(650, 350));
    EXPECT_EQ(fController->ArtworkRotateMode(), rotate);
  }
  EXPECT_FALSE(fDocument->Project().IsDirty());

  // A move: the painter shows the offset, the release writes the matrix.
  const TCM before = item.Matrix;
  Drag(Px(700, 400), Px(740, 370));
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_EQ(fController->SelectedArtworkItem(), &item);
  EXPECT_TRUE(fController->ArtworkRotateMode());  // a drag does not toggle
  ExpectComposition({0, 0, 1, 1, 0, 0, 0}, [&] {
    TCM t = before;
    t[2] += 40;
    t[5] -= 30;
    return t;
  }(), item.Matrix, "move");
  // Not undoable, but the project asks to be saved.
  EXPECT_TRUE(fDocument->Project().IsDirty());
  EXPECT_TRUE(fCommands->Calls.empty());

  // A press on the outline selects it and drops the artwork.
  Press(Px(100, 100));
  Release(Px(100, 100));
  EXPECT_EQ(fController->SelectedArtworkItem(), nullptr);
  EXPECT_FALSE(fController->ArtworkRotateMode());
  // A press on nothing drops it too; a click on another image selects that
  // one with scale handles.
  fController->SelectArtworkItem(&item);
  Press(Px(50, 700));
  EXPECT_EQ(fController->SelectedArtworkItem(), nullptr);
  Release(Px(50, 700));
}

TEST_F(ControllerArtwork, HandleDragsAgreeWithFontTools) {
  struct Case {
    const char* Name;
    bool Rotate;
    TPoint From;
    TPoint To;
    TShiftState Shift;
    std::vector<double> Oracle;  // pivot, scale, rotation, skew
  } cases[] = {
      // Scale handles: (Right, Bottom) is the upper right corner on screen.
      {"corner, proportional", false, Px(900, 500), Px(980, 530), 0, {500, 300, 1.15, 1.15, 0, 0, 0}},
      {"corner with Shift", false, Px(900, 500), Px(980, 530), kShift, {500, 300, 1.2, 1.15, 0, 0, 0}},
      {"left edge", false, Px(500, 400), Px(420, 300), 0, {900, 400, 1.2, 1, 0, 0, 0}},
      {"top edge", false, Px(700, 300), Px(640, 250), 0, {700, 500, 1, 1.25, 0, 0, 0}},
      // Rotate handles: edges skew about the opposite edge.
      {"skew at the top", true, Px(700, 300), Px(760, 300), 0, {500, 500, 1, 1, 0, -std::atan(0.3), 0}},
      {"skew at the right", true, Px(900, 400), Px(900, 440), 0, {500, 500, 1, 1, 0, 0, -std::atan(-0.1)}},
  };
  for (const Case& c : cases) {
    Artwork().Clear();
    TReferenceArtworkItem& item = Add(Placement());
    fController->SelectArtworkItem(&item);
    if (c.Rotate) {
      Press(Px(700, 400));
      Release(Px(700, 400));
    }
    ASSERT_EQ(fController->ArtworkRotateMode(), c.Rotate) << c.Name;
    Press(c.From, c.Shift);
    EXPECT_EQ(Mode(), c.Rotate ? M::GM_ArtworkRotateStart : M::GM_ArtworkWorkingPointStart) << c.Name;
    Move({(c.From.X + c.To.X) / 2, (c.From.Y + c.To.Y) / 2}, c.Shift);
    Move(c.To, c.Shift);
    // The matrix follows the pointer live, from the matrix the drag began
    // with.
    ExpectComposition(c.Oracle, Placement(), item.Matrix, std::string(c.Name) + " live");
    const int changed = fSelectionChanged;
    Release(c.To, c.Shift);
    EXPECT_EQ(Mode(), M::GM_None) << c.Name;
    EXPECT_EQ(fSelectionChanged, changed + 1) << c.Name;
    ExpectComposition(c.Oracle, Placement(), item.Matrix, c.Name);
  }
}

TEST_F(ControllerArtwork, CornerRotationSnapsWithShift) {
  // The pointer turns about the image's centre (700, 400) from the corner
  // handle at (900, 500), clockwise on the canvas.
  struct Case {
    double Turn;
    double Snapped;  // degrees, counter-clockwise in font units
  } cases[] = {{22, -15}, {23, -30}, {-22, 15}, {-23, 30}};
  const TPoint centre = Px(700, 400), from = Px(900, 500);
  for (const Case& c : cases) {
    Artwork().Clear();
    TReferenceArtworkItem& item = Add(Placement());
    fController->SelectArtworkItem(&item);
    Press(centre);
    Release(centre);
    const double t = c.Turn * kDeg, dx = from.X - centre.X, dy = from.Y - centre.Y;
    const TPoint to{centre.X + static_cast<int32_t>(RoundToInt(dx * std::cos(t) - dy * std::sin(t))),
                    centre.Y + static_cast<int32_t>(RoundToInt(dx * std::sin(t) + dy * std::cos(t)))};
    Press(from, kShift);
    ASSERT_EQ(Mode(), M::GM_ArtworkRotateStart);
    Move(to, kShift);
    Release(to, kShift);
    // The snapped angle is computed in single precision.
    const double angle = std::copysign(static_cast<double>(static_cast<float>(std::fabs(c.Snapped) * kDeg)),
                                       c.Snapped);
    ExpectComposition({700, 400, 1, 1, angle, 0, 0}, Placement(), item.Matrix, std::to_string(c.Turn));
  }
}

TEST_F(ControllerArtwork, DegenerateBoxesAndClicksOnHandlesChangeNothing) {
  TCM flat;
  IdentityMatrix(flat);
  MatrixTranslate(flat, 500, 300);
  MatrixScale(flat, 2, 0.0004);  // 0.04 units high
  TReferenceArtworkItem& item = Add(flat);
  fController->SelectArtworkItem(&item);
  // The handles lie on one canvas row; the right corner is hit first.
  EXPECT_EQ(fController->ArtworkHandleAt(900, 500), W::wpRightTop);
  Drag({900, 500}, {960, 450});
  EXPECT_EQ(item.Matrix, flat);
  // A click on a handle without moving: back to idle, nothing changed.
  Artwork().Clear();
  TReferenceArtworkItem& other = Add(Placement());
  fController->SelectArtworkItem(&other);
  Press(Px(900, 500));
  Release(Px(900, 500));
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_EQ(other.Matrix, Placement());
}

TEST_F(ControllerArtwork, WhatThePointerHits) {
  // Index 0 is the front image; it overlaps the second one on x 600 .. 900.
  TReferenceArtworkItem& front = Add(Placement(), 0xFFFF0000);
  TReferenceArtworkItem& back = Add(Placement(200, 300), 0xFF0000FF);
  // A picture whose header reads but whose pixel data is broken.
  TReferenceArtworkItem& broken = Add(Placement(100, 550));
  std::vector<uint8_t> bytes = broken.ImageData.Bytes();
  for (size_t i = 45; i < bytes.size() - 12; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  broken.ImageData.Clear();
  broken.ImageData.Write(bytes.data(), static_cast<int64_t>(bytes.size()));

  EXPECT_EQ(fController->ArtworkBounds(front, front.Matrix), (TDoubleRect{500, 300, 900, 500}));
  EXPECT_EQ(fController->ArtworkBounds(broken, broken.Matrix), TDoubleRect{});
  Press(Px(550, 400));  // inside both
  EXPECT_EQ(fController->SelectedArtworkItem(), &front);
  Release(Px(550, 400));
  Press(Px(300, 400));
  EXPECT_EQ(fController->SelectedArtworkItem(), &back);
  Release(Px(300, 400));
  // Edges count; the broken picture has no area.
  EXPECT_TRUE(fController->ArtworkAt(200, 500));
  EXPECT_FALSE(fController->ArtworkAt(199, 500));
  EXPECT_FALSE(fController->ArtworkAt(Px(150, 600).X, Px(150, 600).Y));

  // Hidden and locked images are never hit, but the layers panel selects
  // them, and then the menu acts on them.
  fController->ClearArtworkSelection();
  front.Visible = false;
  back.Locked = true;
  EXPECT_FALSE(fController->ArtworkAt(Px(650, 400).X, Px(650, 400).Y));
  EXPECT_FALSE(fController->ArtworkAt(Px(300, 400).X, Px(300, 400).Y));
  fWindow.Cursor = 99;
  fController->MouseMove(0, Px(310, 400).X, Px(310, 400).Y);
  EXPECT_EQ(fWindow.Cursor, cursors::crDefault);
  fController->SelectArtworkItem(&back);
  EXPECT_EQ(fController->SelectedArtworkItem(), &back);
  EXPECT_TRUE(fController->ArtworkContextActive());
  front.Visible = true;
  back.Locked = false;

  // Hover cursors: the image, then its handles in both modes.
  fController->MouseMove(0, Px(300, 450).X, Px(300, 450).Y);
  EXPECT_EQ(fWindow.Cursor, cursors::crSizeAll);
  struct Hover {
    TPoint At;
    bool Rotate;
    int32_t Cursor;
  } hovers[] = {{Px(200, 400), false, cursors::crSizeWE}, {Px(400, 300), false, cursors::crSizeNS},
                {Px(600, 500), false, cursors::crSizeNESW}, {Px(200, 300), false, cursors::crSizeNESW},
                {Px(600, 300), false, cursors::crSizeNWSE}, {Px(200, 500), false, cursors::crSizeNWSE},
                {Px(200, 400), true, cursors::crSizeNS},  {Px(400, 300), true, cursors::crSizeWE},
                {Px(600, 500), true, cursors::crRotate}};
  for (const Hover& h : hovers) {
    while (fController->ArtworkRotateMode() != h.Rotate) {
      Press(Px(300, 450));
      Release(Px(300, 450));
    }
    fController->MouseMove(0, h.At.X + 1, h.At.Y);
    EXPECT_EQ(fWindow.Cursor, h.Cursor) << h.At.X << ", " << h.At.Y << (h.Rotate ? " rotate" : "");
  }

  // A right press inside the active image keeps everything for the menu.
  Layer().GetSelection().AddPointSelection(0, 0);
  Press(Px(300, 450), 0, B::mbRight);
  EXPECT_EQ(fController->SelectedArtworkItem(), &back);
  EXPECT_EQ(Layer().GetSelection().PointSelection().Count(), 1);
  Release(Px(300, 450), 0, B::mbRight);
}

TEST_F(ControllerArtwork, MenuCommandsAndDelete) {
  TReferenceArtworkItem& a = Add(Placement());
  bool first = false, last = false;
  EXPECT_FALSE(fController->SelectedArtworkSiblingInfo(first, last));
  EXPECT_TRUE(first && last);
  fController->SelectArtworkItem(&a);
  EXPECT_TRUE(fController->SelectedArtworkSiblingInfo(first, last));
  EXPECT_TRUE(first && last);  // the only image of its master

  TReferenceArtworkItem& b = Add(Placement(100, 100));
  TReferenceArtworkItem& c = Add(Placement(200, 200));
  // Restacking goes through the document and keeps the selection.
  struct Step {
    TOrderAction Action;
    std::vector<TReferenceArtworkItem*> Order;
    bool First, Last;
  } steps[] = {{TOrderAction::oaSendBackward, {&b, &a, &c}, false, false},
               {TOrderAction::oaSendToBack, {&b, &c, &a}, false, true},
               {TOrderAction::oaBringToFront, {&a, &b, &c}, true, false},
               {TOrderAction::oaBringForward, {&a, &b, &c}, true, false}};
  for (const Step& s : steps) {
    fController->OrderSelectedArtwork(s.Action);
    for (size_t i = 0; i < s.Order.size(); ++i) EXPECT_EQ(&Artwork()[static_cast<int>(i)], s.Order[i]);
    EXPECT_TRUE(fController->SelectedArtworkSiblingInfo(first, last));
    EXPECT_EQ(first, s.First);
    EXPECT_EQ(last, s.Last);
  }

  // Delete acts on the artwork while no element is selected.
  Layer().GetSelection().AddElementSelection(0);
  EXPECT_FALSE(fController->ArtworkContextActive());
  fController->ClearArtworkSelection();
  fController->SelectArtworkItem(&a);  // clears the layer selection
  EXPECT_TRUE(fController->ArtworkContextActive());
  EXPECT_TRUE(fController->CanDelete());
  const int changed = fSelectionChanged;
  fController->DeleteSelection();
  EXPECT_EQ(Artwork().Count(), 2);
  EXPECT_EQ(fController->SelectedArtworkItem(), nullptr);
  EXPECT_EQ(fSelectionChanged, changed + 1);
  EXPECT_TRUE(fCommands->Calls.empty());
  EXPECT_FALSE(fController->CanDelete());

  // Hide and lock drop the selection.
  fController->SelectArtworkItem(&b);
  fController->HideSelectedArtwork();
  EXPECT_FALSE(b.Visible);
  EXPECT_EQ(fController->SelectedArtworkItem(), nullptr);
  fController->SelectArtworkItem(&c);
  fController->LockSelectedArtwork();
  EXPECT_TRUE(c.Locked);
  EXPECT_EQ(fController->SelectedArtworkItem(), nullptr);
  EXPECT_TRUE(fDocument->Project().IsDirty());
}

TEST_F(ControllerArtwork, AnItemRemovedElsewhereIsNoSelection) {
  TReferenceArtworkItem& item = Add(Placement());
  fController->SelectArtworkItem(&item);
  fController->PaintSetup();
  EXPECT_EQ(fPainter->fSelectedArtworkItem, &item);
  // The layers panel deletes it behind the controller's back.
  Artwork().Delete(0);
  fController->PaintSetup();
  EXPECT_EQ(fPainter->fSelectedArtworkItem, nullptr);
  EXPECT_EQ(fController->SelectedArtworkItem(), nullptr);
  EXPECT_EQ(fController->ArtworkCanvasRect(), TRect{});
  EXPECT_EQ(fController->ArtworkHandleAt(900, 300), W::wpNone);
  EXPECT_FALSE(fController->CalcSelectionMetrics(W::wpLeftTop).Valid);
  fController->MouseMove(0, 900, 300);
  Drag({900, 300}, {950, 250});
  fController->DeleteSelection();
  fController->ApplyArtworkPosition(1, 2, {0, 0});
  EXPECT_EQ(Artwork().Count(), 0);
}

TEST_F(ControllerArtwork, PanelEditsAndMetrics) {
  TCM placed;
  IdentityMatrix(placed);
  MatrixTranslate(placed, 500, 300);
  MatrixRotate(placed, 30 * kDeg);
  MatrixScale(placed, 2, 3);
  TReferenceArtworkItem& item = Add(placed);
  fController->SelectArtworkItem(&item);
  const TSelectionMetrics m = fController->CalcSelectionMetrics(W::wpLeftTop);
  const TDoubleRect box = ArtworkBox(placed, 200, 100);
  EXPECT_TRUE(m.Valid);
  EXPECT_NEAR(m.ScaleX, 2, 1e-9);
  EXPECT_NEAR(m.ScaleY, 3, 1e-9);
  EXPECT_NEAR(m.Angle, 30 * kDeg, 1e-9);
  EXPECT_NEAR(m.SkewX, 0, 1e-9);
  EXPECT_NEAR(m.Width, box.GetWidth(), 1e-9);
  EXPECT_NEAR(m.Height, box.GetHeight(), 1e-9);
  EXPECT_NEAR(m.WorkingPoint.X, box.Left, 1e-9);
  EXPECT_NEAR(m.WorkingPoint.Y, box.Top, 1e-9);

  // Each edit acts after the placement, about the panel's working point.
  const TCoordinatePoint p = m.WorkingPoint;
  struct Edit {
    const char* Name;
    std::function<void()> Apply;
    std::vector<double> Oracle;
  } edits[] = {
      {"scale", [&] { fController->ApplyArtworkScaleFromPanel(0.5, 1.5, p); }, {p.X, p.Y, 0.5, 1.5, 0, 0, 0}},
      {"rotation", [&] { fController->ApplyArtworkRotationFromPanel(-0.75, p); }, {p.X, p.Y, 1, 1, -0.75, 0, 0}},
      {"skew unclamped", [&] { fController->ApplyArtworkSkewFromPanel(1.5, p); }, {p.X, p.Y, 1, 1, 0, 1.5, 0}},
  };
  for (const Edit& e : edits) {
    item.Matrix = placed;
    const int changed = fSelectionChanged;
    e.Apply();
    EXPECT_EQ(fSelectionChanged, changed + 1) << e.Name;
    ExpectComposition(e.Oracle, placed, item.Matrix, e.Name);
  }
  // The panel's requests reach the same four edits.
  struct Request {
    TTransformRequest Panel;
    std::function<void()> Direct;
  } requests[] = {
      {PositionRequest(100, -50, p), [&] { fController->ApplyArtworkPosition(100, -50, p); }},
      {ScaleRequest(0.5, 1.5, p), [&] { fController->ApplyArtworkScaleFromPanel(0.5, 1.5, p); }},
      {RotationRequest(-0.75, p), [&] { fController->ApplyArtworkRotationFromPanel(-0.75, p); }},
      {TTransformRequest{0, 0, 1, 1, 0, 1.5, 0, p, TTransformAction::taSkew},
       [&] { fController->ApplyArtworkSkewFromPanel(1.5, p); }},
  };
  for (const Request& r : requests) {
    item.Matrix = placed;
    r.Direct();
    const TCM direct = item.Matrix;
    item.Matrix = placed;
    fController->ApplyArtworkTransform(r.Panel);
    EXPECT_EQ(item.Matrix, direct) << static_cast<int>(r.Panel.Action);
    EXPECT_NE(item.Matrix, placed);
  }
  item.Matrix = placed;
  fController->ApplyArtworkPosition(100, -50, p);
  const TSelectionMetrics moved = fController->CalcSelectionMetrics(W::wpLeftTop);
  EXPECT_NEAR(moved.WorkingPoint.X, 100, 1e-9);
  EXPECT_NEAR(moved.WorkingPoint.Y, -50, 1e-9);
  EXPECT_TRUE(fCommands->Calls.empty());

  // Without an image the panel shows nothing, even with elements selected.
  item.ImageData.Clear();
  Layer().GetSelection().AddElementSelection(0);
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  EXPECT_FALSE(fController->CalcSelectionMetrics(W::wpLeftTop).Valid);
}

}  // namespace
}  // namespace vc::testing
