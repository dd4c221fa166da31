// Path decorations placed on paths: corners placed from the piece's shape
// (hand-worked cases of every alignment, mirrored and not, left and right
// turns), corners placed by their anchors, caps on stroked and unstroked
// ends, segments (also wrapping round a closed contour), the decorations
// that stay (brush, unresolved, missing glyph, degenerate or hostile
// placements), the hit contours, corner decomposition and the cap
// re-indexing after stroke expansion, and the hook the outline layer calls.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geometry/contour.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/box_glyph_font.h"
#include "model/glyphcontainer.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_element.h"
#include "tools/path_decoration_decomposer_v2.h"
#include "tools/path_decoration_decomposer_v3.h"
#include "tools/stroke_expander.h"

namespace vc {
namespace {

// On defaults to true, so a plain {x, y} is an on-curve point and only off-curve points need the
// third value.
struct TPt {
  double X, Y;
  bool On = true;
};
using TPts = std::vector<TPt>;

// Gives "x,y" pairs separated by spaces, with an "o" after off-curve points, so whole contours
// compare as one string. Adding 0.0 after rounding turns -0 into 0, which would otherwise print as
// "-0" and break a comparison.
std::string Describe(const TPts& aPoints) {
  std::string s;
  // Unrounded placements are shown to 1e-6.
  auto shown = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
  for (const TPt& p : aPoints) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%g,%g%s", s.empty() ? "" : " ", shown(p.X), shown(p.Y), p.On ? "" : "o");
    s += buf;
  }
  return s;
}

std::string Describe(const TContour& aContour) {
  TPts points;
  for (int32_t i = 0; i < aContour.Count(); ++i)
    points.push_back({aContour[i]->Coordinate.X, aContour[i]->Coordinate.Y, aContour[i]->OnCurve});
  return Describe(points) + (aContour.Closed() ? " closed" : " open");
}

std::string Describe(const std::vector<TDecomposedPointV3>& aPoints) {
  TPts points;
  for (const auto& p : aPoints) points.push_back({p.Coordinate.X, p.Coordinate.Y, p.OnCurve});
  return Describe(points);
}

// ---------------------------------------------------------------- corners by shape

TCornerV3Input CornerInput(const TPts& aPiece, TPt aPrev, TPt aTarget, TPt aNext, double sx, double sy, int opt) {
  // PieceNodes and PieceOnCurve are parallel lists: entry i of both describes the same point, so
  // they must be filled together.
  TCornerV3Input in;
  for (const TPt& p : aPiece) {
    in.PieceNodes.push_back({p.X, p.Y});
    in.PieceOnCurve.push_back(p.On);
  }
  in.HostPrev = {aPrev.X, aPrev.Y};
  in.HostTarget = {aTarget.X, aTarget.Y};
  in.HostNext = {aNext.X, aNext.Y};
  in.ScaleX = sx;
  in.ScaleY = sy;
  in.Options = opt;
  return in;
}

// The corner at (100, 0) coming from (0, 0): turning left goes up to
// (100, 100), turning right down to (100, -100). The expected points were
// worked out by hand from the placement steps.
TEST(CornerByShape, HandWorkedPlacements) {
  const TPt P{0, 0}, T{100, 0}, Left{100, 100}, Right{100, -100};
  // The ends of these pieces lie 20 and 30 from the piece's origin. These lengths reappear in the
  // results: a left turn puts the first end at 100 - 20 = 80 on the incoming edge and the last end
  // 30 up the outgoing one.
  const TPts two{{0, 20}, {30, 0}};
  const TPts three{{0, 20}, {10, 10, false}, {30, 0}};
  struct TCase {
    const char* Name;
    TPts Piece;
    TPt Next;
    double Sx, Sy;
    int Options;
    const char* Expected;
  };
  // Mirroring swaps the ends, since the piece has to be walked backwards to keep the host's
  // direction: the arm of 30 then lies on the incoming edge, at 70,0, and the arm of 20 on the
  // outgoing one, at 100,20.
  const TCase cases[] = {
      {"align out, left turn: last at |L| on the outgoing edge", two, Left, 1, 1, 0, "80,0 100,30"},
      {"align out, left turn, three points", three, Left, 1, 1, 0, "80,0 90,10o 100,30"},
      {"align in, left turn: first at |F| on the incoming edge", two, Left, 1, 1, 1, "80,0 100,30"},
      {"align middle, left turn", two, Left, 1, 1, 2, "80,0 100,30"},
      {"align out, right turn", two, Right, 1, 1, 0, "120,0 100,-30"},
      {"align middle, right turn", two, Right, 1, 1, 2, "80,0 100,-30"},
      {"mirrored, align out, left turn: the ends change roles", two, Left, -1, 1, 0, "70,0 100,20"},
      {"mirrored, align out, right turn, three points", three, Right, -1, 1, 0, "70,0 90,-10o 100,-20"},
      {"both scales negative, align out: scaled back to positive", two, Left, -1, -1, 0, "80,0 100,30"},
      {"both scales negative, no alignment: kept as a double mirror", two, Left, -1, -1, 4, "70,0 100,0"},
      // 2.5 becomes 3 and -2.5 becomes -3.
      {"no rotation, halves away from zero", {{0, 20}, {2.5, -2.5, false}, {30, 0}}, Left, 1, 1, 3,
       "102,0 103,-3o 100,0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Describe(TPathDecorationDecomposerV3::ComputeCornerTransform(
                  CornerInput(c.Piece, P, T, c.Next, c.Sx, c.Sy, c.Options))),
              c.Expected);
  }
}

// A 135-degree corner: whatever the piece's rotation, its ends are snapped
// onto the host's edges as the options promise.
TEST(CornerByShape, EndsLandOnTheEdgesAtAnyAngle) {
  const TPt P{0, 0}, T{100, 0}, N{200, 100};
  const TPts piece{{0, 20}, {8, 8, false}, {14, 4, false}, {30, 0}};
  for (int opt : {0, 1, 2}) {
    SCOPED_TRACE(opt);
    const auto r = TPathDecorationDecomposerV3::ComputeCornerTransform(CornerInput(piece, P, T, N, 1, 1, opt));
    // Must stop the test on failure: front() and back() below need a non-empty result.
    ASSERT_EQ(r.size(), piece.size());
    EXPECT_EQ(r.front().Coordinate.Y, 0) << "first point on the incoming edge";
    // The outgoing edge is the line y = x - 100. Both coordinates are rounded to whole units, by
    // up to 0.5 each, so the point can miss it by up to 1.
    EXPECT_NEAR(r.back().Coordinate.X - 100, r.back().Coordinate.Y, 1.0) << "last point on the outgoing edge";
    for (const auto& p : r) {
      EXPECT_EQ(p.Coordinate.X, std::round(p.Coordinate.X));
      EXPECT_EQ(p.Coordinate.Y, std::round(p.Coordinate.Y));
    }
    if (opt == 0) {
      // 0.71 is just over sqrt(0.5), the furthest that rounding both coordinates can move a point.
      EXPECT_NEAR(std::hypot(r.back().Coordinate.X - 100, r.back().Coordinate.Y), 30, 0.71);
    }
    if (opt == 1) {
      // The first piece point is 20 from the origin, so on the incoming edge it lands at 100 - 20
      // = 80.
      EXPECT_EQ(r.front().Coordinate.X, 80);
    }
  }
}

TEST(CornerByShape, DegenerateAndHostileInputsGiveNothing) {
  const TPt P{0, 0}, T{100, 0}, N{100, 100};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* Name;
    TCornerV3Input Input;
  };
  // Each case removes something the placement needs: a second end, a direction for one of the two
  // edges, or finite coordinates of usable size. The answer is an empty list, not an exception.
  const TCase cases[] = {
      {"one point", CornerInput({{0, 20}}, P, T, N, 1, 1, 0)},
      {"next point on the node", CornerInput({{0, 20}, {30, 0}}, P, T, T, 1, 1, 0)},
      {"previous point on the node", CornerInput({{0, 20}, {30, 0}}, T, T, N, 1, 1, 0)},
      {"huge scale", CornerInput({{0, 20}, {30, 0}}, P, T, N, 1e300, 1e300, 0)},
      {"scale NaN", CornerInput({{0, 20}, {30, 0}}, P, T, N, nan, 1, 4)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(TPathDecorationDecomposerV3::ComputeCornerTransform(c.Input).empty());
  }
}

TEST(CornerByShape, LineHelpers) {
  TCoordinatePoint hit;
  ASSERT_TRUE(CornerLineIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, hit));
  EXPECT_DOUBLE_EQ(hit.X, 5);
  EXPECT_DOUBLE_EQ(hit.Y, 5);
  EXPECT_FALSE(CornerLineIntersection({0, 0}, {10, 0}, {0, 5}, {10, 5}, hit));
  // hit still held 5 from the call before, so this shows that parallel lines reset the output as
  // well as returning false.
  EXPECT_EQ(hit.X, 0);
  const TCoordinatePoint p = ProjectPointOnLine({0, 0}, {10, 0}, {3, 7});
  EXPECT_DOUBLE_EQ(p.X, 3);
  EXPECT_DOUBLE_EQ(p.Y, 0);
  // A line of zero length has no direction to project on; its own point comes back instead of a
  // division by zero.
  const TCoordinatePoint same = ProjectPointOnLine({4, 4}, {4, 4}, {9, 9});
  EXPECT_DOUBLE_EQ(same.X, 4);
}

// ---------------------------------------------------------------- the decomposer on a font

class PathDecorations : public testing::BoxGlyphFont {
protected:
  // The hook is set through a free function and so outlives the fixture object. It is installed
  // afresh for each test, which lets a test clear or replace it.
  void SetUp() override {
    BoxGlyphFont::SetUp();
    SetPathDecorationHook(
        {&TPathDecorationDecomposerV2::DecomposeInto, &TPathDecorationDecomposerV2::ComputeHitContoursIn});
  }
  void TearDown() override {
    SetPathDecorationHook({});
    BoxGlyphFont::TearDown();
  }
  TGlyphLayerNew& LayerOf(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->DefaultMaster(); }
  // The layer's element list takes ownership of the contour. The returned pointer only borrows it
  // and must not be used once the element has been replaced, as stroke expansion does.
  TOutlinePath* AddPath(TGlyphContainer* aGlyph, const TPts& aPoints, bool aClosed) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const TPt& p : aPoints) c->AddNewPointDouble(p.X, p.Y, p.On);
    c->SetClosed(aClosed);
    return LayerOf(aGlyph).Outline().Elements().AddPath(std::move(c));
  }
  // A piece glyph with one contour and the named anchors.
  TGlyphContainer* Piece(const std::string& aName, const TPts& aPoints,
                         const std::vector<std::pair<const char*, TPt>>& aAnchors) {
    TGlyphContainer* g = Glyph(aName, -1, 100);
    // Piece contours are open: their two ends are what gets joined to the host.
    AddPath(g, aPoints, false);
    for (const auto& [name, at] : aAnchors) {
      TAnchorClass* c = fFont.FeatureSet().AnchorClasses().ForceClass(name);
      TOTGPOSAnchor* a = fFont.FeatureSet().Anchors().ForceAnchor(g, c, false, 0, &Master());
      // The cast to int16_t cuts off a fraction, so anchors should be given in whole units.
      a->SetXCoord(static_cast<int16_t>(at.X));
      a->SetYCoord(static_cast<int16_t>(at.Y));
    }
    return g;
  }
  // Ties the decoration to a node by the node's id, not its index, so it still finds its node
  // after points are inserted before it. The path must be complete before this is called.
  TPathDecoration* Decorate(TGlyphContainer* aHost, int32_t aElement, int32_t aNode, TPathDecorationType aType,
                            TGlyphContainer* aPiece, int32_t aOptions = 0, double sx = 1, double sy = 1) {
    TOutlinePath* path = nullptr;
    // EXPECT does not stop the function and path is dereferenced below, so aElement must name a
    // path element.
    EXPECT_TRUE(LayerOf(aHost).Outline().Elements().ElementAsPath(aElement, path));
    TPathDecoration* d = LayerOf(aHost).EditPathDecorations().Add();
    d->DecorationType = aType;
    d->Glyph = aPiece;
    // With no piece the glyph pointer stays null and no name is set. The caller can then give a
    // name of its own, as the case with an unresolved glyph does.
    if (aPiece) d->SetGlyphName(aPiece->Name());
    d->NodeId = path->Contour()[aNode]->NodeId();
    d->Options = aOptions;
    d->ScaleX = sx;
    d->ScaleY = sy;
    return d;
  }
  // Elements that are not paths are left out, and a mask path is marked, so that the flag a cap
  // takes over from its host becomes visible.
  std::vector<std::string> Contours(TGlyphContainer* aGlyph) {
    std::vector<std::string> r;
    for (const auto& e : LayerOf(aGlyph).Outline().Elements())
      if (const TOutlinePath* p = e->AsPath()) r.push_back(Describe(p->Contour()) + (p->Mask() ? " mask" : ""));
    return r;
  }
  // Lists the decorations still on the layer, in order. A placed one is removed, so this shows
  // what was left unplaced.
  std::vector<TPathDecorationType> Left(TGlyphContainer* aGlyph) {
    std::vector<TPathDecorationType> r;
    const TPathDecorations& d = LayerOf(aGlyph).PathDecorations();
    for (int32_t i = 0; i < d.Count(); ++i) r.push_back(d[i]->DecorationType);
    return r;
  }
};

using DT = TPathDecorationType;
using V = std::vector<std::string>;

const TPts kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const TPts kCornerPiece{{-20, 0}, {-5, 5, false}, {0, 20}};
// The left and right anchors sit on the two ends of the piece. With no rotation, the node simply
// takes the place of the origin.
const std::vector<std::pair<const char*, TPt>> kCornerAnchors{
    {"origin", {0, 0}}, {"left", {-20, 0}}, {"right", {0, 20}}};
const TPts kCapPiece{{0, 0}, {5, 10, false}, {10, 0}};
// The two anchors are 10 apart; this distance sets the scale when a cap has to span a stroke.
const std::vector<std::pair<const char*, TPt>> kCapAnchors{{"node1", {0, 0}}, {"node2", {10, 0}}};

TEST_F(PathDecorations, DecomposeLayerCases) {
  struct TCase {
    const char* Name;
    std::function<TGlyphContainer*()> Build;
    V Contours;
    std::vector<DT> Left;
  };
  const TCase cases[] = {
      {"a brush alone stays",
       [&] {
         TGlyphContainer* h = Glyph("h1", -1, 500);
         AddPath(h, kSquare, true);
         Decorate(h, 0, 1, DT::pdBrush, Piece("p1", kCornerPiece, kCornerAnchors));
         return h;
       },
       {"0,0 100,0 100,100 0,100 closed"},
       {DT::pdBrush}},
      {"brush and corner: the corner is placed, the brush stays",
       [&] {
         TGlyphContainer* h = Glyph("h2", -1, 500);
         AddPath(h, kSquare, true);
         TGlyphContainer* p = Piece("p2", kCornerPiece, kCornerAnchors);
         Decorate(h, 0, 0, DT::pdBrush, p);
         // Option 4 places the piece unrotated, by shifting it to the node at (100, 0): (-20, 0)
         // becomes (80, 0), (-5, 5) becomes (95, 5) and (0, 20) becomes (100, 20). These three
         // replace the node.
         Decorate(h, 0, 1, DT::pdCorner, p, 4);
         return h;
       },
       {"0,0 80,0 95,5o 100,20 100,100 0,100 closed"},
       {DT::pdBrush}},
      {"corner by anchors at 135 degrees, aligned out",
       [&] {
         TGlyphContainer* h = Glyph("h3", -1, 500);
         AddPath(h, {{0, 0}, {100, 0}, {200, 100}}, false);
         // The piece turns by -45 degrees to follow the outgoing edge, then slides back along that
         // edge by (-14.14, -14.14) until its first end meets the incoming one. The ends land at
         // 100 - 28.28 = 71.72, rounded to 72, and on the node itself; the middle point (85.86,
         // -7.07) becomes (86, -7).
         Decorate(h, 0, 1, DT::pdCorner, Piece("p3", kCornerPiece, kCornerAnchors), 0);
         return h;
       },
       {"0,0 72,0 86,-7o 100,0 200,100 open"},
       {}},
      {"corner by anchors, mirrored, not rotated",
       [&] {
         TGlyphContainer* h = Glyph("h4", -1, 500);
         AddPath(h, kSquare, true);
         // The mirror turns (-20, 0) into (20, 0), so the left end lands at (120, 0). The point
         // order is then reversed, and the contour enters at (100, 20).
         Decorate(h, 0, 1, DT::pdCorner, Piece("p4", kCornerPiece, kCornerAnchors), 4, -1, 1);
         return h;
       },
       {"0,0 100,20 105,5o 120,0 100,100 0,100 closed"},
       {}},
      {"corner without anchors: by shape",
       [&] {
         TGlyphContainer* h = Glyph("h5", -1, 500);
         AddPath(h, kSquare, true);
         Decorate(h, 0, 1, DT::pdCorner, Piece("p5", {{0, 20}, {30, 0}}, {}), 0);
         return h;
       },
       {"0,0 80,0 100,30 100,100 0,100 closed"},
       {}},
      {"corner with only an origin at (0, 0): by shape",
       [&] {
         TGlyphContainer* h = Glyph("h6", -1, 500);
         AddPath(h, kSquare, true);
         // The result equals that of the piece without anchors: an origin alone says nothing about
         // where the two arms end.
         Decorate(h, 0, 1, DT::pdCorner, Piece("p6", {{0, 20}, {30, 0}}, {{"origin", {0, 0}}}), 0);
         return h;
       },
       {"0,0 80,0 100,30 100,100 0,100 closed"},
       {}},
      {"corner on the end of an open path: not placed",
       [&] {
         TGlyphContainer* h = Glyph("h7", -1, 500);
         AddPath(h, {{0, 0}, {100, 0}, {100, 100}}, false);
         // The last node of an open path has no outgoing edge, so there is no corner to fit. Both
         // the contour and the decoration stay as they were.
         Decorate(h, 0, 2, DT::pdCorner, Piece("p7", kCornerPiece, kCornerAnchors), 4);
         return h;
       },
       {"0,0 100,0 100,100 open"},
       {DT::pdCorner}},
      {"cap on a stroked end: its own closed contour with the mask flag",
       [&] {
         TGlyphContainer* h = Glyph("h8", -1, 500);
         TOutlinePath* path = AddPath(h, {{0, 0}, {100, 0}}, false);
         TStrokeAttrs attrs;
         attrs.Width = 20;
         path->SetStrokeAttrs(attrs);
         path->SetMask(true);
         // The stroke is 20 wide, so the cap runs from (0, 10) to (0, -10). Its anchors are 10
         // apart, which scales the piece by 2: the bulge of 10 reaches 20, giving the off-curve
         // point (20, 0). The host path itself is not changed.
         Decorate(h, 0, 0, DT::pdCap, Piece("p8", kCapPiece, kCapAnchors));
         return h;
       },
       {"0,0 100,0 open mask", "0,10 20,0o 0,-10 closed mask"},
       {}},
      {"cap on the first node of an unstroked open path spans the node and the next point",
       [&] {
         TGlyphContainer* h = Glyph("h9", -1, 500);
         AddPath(h, {{0, 0}, {10, 0}, {200, 0}}, false);
         // The anchors fall on (0, 0) and (10, 0), so the piece fits unscaled and only its
         // off-curve point is new.
         Decorate(h, 0, 0, DT::pdCap, Piece("p9", kCapPiece, kCapAnchors));
         return h;
       },
       {"0,0 5,10o 10,0 200,0 open"},
       {}},
      {"cap on the last node of an unstroked open path: the first point is untouched",
       [&] {
         TGlyphContainer* h = Glyph("h10", -1, 500);
         AddPath(h, {{0, 0}, {190, 0}, {200, 0}}, false);
         // At the last node the piece is turned by 180 degrees: node1 goes to (200, 0), node2 to
         // (190, 0), and (5, 10) to (195, -10). Its points are then inserted backwards to follow
         // the path.
         Decorate(h, 0, 2, DT::pdCap, Piece("p10", kCapPiece, kCapAnchors));
         return h;
       },
       {"0,0 190,0 195,-10o 200,0 open"},
       {}},
      {"cap on a closed path",
       [&] {
         TGlyphContainer* h = Glyph("h11", -1, 500);
         AddPath(h, {{0, 0}, {0, 10}, {100, 10}, {100, 0}}, true);
         // Node 0 leads up to (0, 10), so the piece turns by 90 degrees and (5, 10) goes to (-10,
         // 5).
         Decorate(h, 0, 0, DT::pdCap, Piece("p11", kCapPiece, kCapAnchors));
         return h;
       },
       {"0,0 -10,5o 0,10 100,10 100,0 closed"},
       {}},
      {"segment on the last node of a closed contour removes the off-curve points round the wrap",
       [&] {
         TGlyphContainer* h = Glyph("h12", -1, 500);
         // The side from (0, 100) down to (0, 0) has its off-curve points at both ends of the
         // list, indices 5 and 0. Removing them shifts the indices of the remaining points.
         AddPath(h, {{-5, 60, false}, {0, 0}, {100, 0}, {100, 100}, {0, 100}, {-5, 40, false}}, true);
         // Origin maps to (0, 100) and width to (0, 0), a turn of -90 degrees at scale 1, so (50,
         // 20) lands on (20, 50).
         Decorate(h, 0, 4, DT::pdSegment,
                  Piece("p12", {{0, 0}, {50, 20, false}, {100, 0}}, {{"origin", {0, 0}}, {"width", {100, 0}}}));
         return h;
       },
       {"0,0 100,0 100,100 0,100 20,50o 0,0 closed"},
       {}},
      {"segment on the last node of an open path: not placed",
       [&] {
         TGlyphContainer* h = Glyph("h13", -1, 500);
         AddPath(h, {{0, 0}, {100, 0}}, false);
         // A segment needs a following node to span to, and the last node of an open path has
         // none.
         Decorate(h, 0, 1, DT::pdSegment,
                  Piece("p13", {{0, 0}, {100, 0}}, {{"origin", {0, 0}}, {"width", {100, 0}}}));
         return h;
       },
       {"0,0 100,0 open"},
       {DT::pdSegment}},
      {"a missing piece glyph is kept",
       [&] {
         TGlyphContainer* h = Glyph("h14", -1, 500);
         AddPath(h, kSquare, true);
         Decorate(h, 0, 1, DT::pdCorner, nullptr)->SetGlyphName("nowhere");
         return h;
       },
       {"0,0 100,0 100,100 0,100 closed"},
       {DT::pdCorner}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGlyphContainer* host = c.Build();
    TPathDecorationDecomposerV2::DecomposeLayer(LayerOf(host));
    EXPECT_EQ(Contours(host), c.Contours);
    EXPECT_EQ(Left(host), c.Left);
  }
}

// The pieces are read before anything is written: a glyph whose corners
// place its own first contour places it as it was.
TEST_F(PathDecorations, AGlyphDecoratingItselfReadsItsContourAsItWas) {
  TGlyphContainer* h = Glyph("self", -1, 500);
  const TPts own{{0, 20}, {30, 0}, {130, 0}, {130, 100}};
  AddPath(h, own, true);
  Decorate(h, 0, 2, DT::pdCorner, h, 0);
  Decorate(h, 0, 3, DT::pdCorner, h, 0);
  TCornerV3Input first = CornerInput(own, {30, 0}, {130, 0}, {130, 100}, 1, 1, 0);
  const auto expected = TPathDecorationDecomposerV3::ComputeCornerTransform(first);
  ASSERT_EQ(expected.size(), 4u);
  TPathDecorationDecomposerV2::DecomposeLayer(LayerOf(h));
  const TContour& c = *LayerOf(h).Outline().Elements().OutlineContours()[0];
  // Four points, less the two decorated nodes, plus four placed points for each of them: 4 - 2 + 8
  // = 10.
  EXPECT_EQ(c.Count(), 10);
  // The first decorated node was at index 2 with nothing inserted before it, so its placed points
  // start there. Had the second corner been written first and read back, they would differ.
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c[2 + i]->Coordinate.X, expected[i].Coordinate.X) << i;
    EXPECT_EQ(c[2 + i]->Coordinate.Y, expected[i].Coordinate.Y) << i;
  }
  EXPECT_EQ(LayerOf(h).PathDecorations().Count(), 0);
}

TEST_F(PathDecorations, HitContoursLeaveTheLayerAndRepeat) {
  TGlyphContainer* h = Glyph("hit", -1, 500);
  AddPath(h, kSquare, true);
  TGlyphContainer* corner = Piece("hc", kCornerPiece, kCornerAnchors);
  // The next node is 100 away, yet the cap keeps its own width: it runs only 10 along the edge,
  // from (100, 0) to (100, 10), with its bulge at (90, 5).
  Decorate(h, 0, 1, DT::pdCap, Piece("hcap", kCapPiece, kCapAnchors));
  Decorate(h, 0, 2, DT::pdCorner, corner, 4);
  Decorate(h, 0, 3, DT::pdBrush, corner);
  const V before = Contours(h);
  TDecorationHitContoursV2 hits;
  // Each entry reads "contour:node glyph shape", which ties a hit contour to the node that it
  // decorates.
  auto describe = [&] {
    V r;
    for (int32_t i = 0; i < hits.Count(); ++i) {
      const TDecorationHitContourV2& item = hits.Items(i);
      r.push_back(std::to_string(item.ContourIndex) + ":" + std::to_string(item.NodeIndex) + " " + item.GlyphName +
                  " " + Describe(*item.Contour));
    }
    return r;
  };
  TPathDecorationDecomposerV2::ComputeHitContours(LayerOf(h), hits);
  const V first = describe();
  // Corners first, then caps; the brush has none.
  EXPECT_EQ(first, (V{"0:2 hc 80,100 95,105o 100,120 open", "0:1 hcap 100,0 90,5o 100,10 open"}));
  // The same list is passed again without being emptied. Equal output shows that the call replaces
  // the earlier items and does not append to them.
  TPathDecorationDecomposerV2::ComputeHitContours(LayerOf(h), hits);
  EXPECT_EQ(describe(), first);
  EXPECT_EQ(Contours(h), before);
  EXPECT_EQ(LayerOf(h).PathDecorations().Count(), 3);

  TGlyphContainer* plain = Glyph("plain", -1, 500);
  AddPath(plain, kSquare, true);
  TPathDecorationDecomposerV2::ComputeHitContours(LayerOf(plain), hits);
  // The list still held two items from the other glyph, so a layer without decorations must clear
  // it too.
  EXPECT_EQ(hits.Count(), 0);
}

TEST_F(PathDecorations, DecomposeCornerAtOneNode) {
  TGlyphContainer* h = Glyph("one", -1, 500);
  AddPath(h, kSquare, true);
  TGlyphContainer* corner = Piece("oc", kCornerPiece, kCornerAnchors);
  Decorate(h, 0, 1, DT::pdCorner, corner, 4);
  Decorate(h, 0, 2, DT::pdCap, Piece("ocap", kCapPiece, kCapAnchors));
  EXPECT_FALSE(TPathDecorationDecomposerV2::DecomposeCornerAt(LayerOf(h), 0, 2)) << "a cap";
  EXPECT_FALSE(TPathDecorationDecomposerV2::DecomposeCornerAt(LayerOf(h), 0, 3)) << "nothing there";
  // A refused call must leave the outline alone; this is checked before the successful one changes
  // it.
  EXPECT_EQ(Contours(h), (V{"0,0 100,0 100,100 0,100 closed"}));
  EXPECT_TRUE(TPathDecorationDecomposerV2::DecomposeCornerAt(LayerOf(h), 0, 1));
  EXPECT_EQ(Contours(h), (V{"0,0 80,0 95,5o 100,20 100,100 0,100 closed"}));
  // Only the corner at the given node is used up; the cap on the next node remains for a later
  // call.
  EXPECT_EQ(Left(h), (std::vector<DT>{DT::pdCap}));
}

// Caps at both ends of a stroked open path follow the stroke expansion onto
// the expanded outline's corner beside each end (a band expander: the
// outline's corners sit at the ends, half a width to each side).
TEST_F(PathDecorations, CapsFollowTheStrokeExpansion) {
  SetStrokeExpandHook([](const TContour& aContour, const TStrokeAttrs& aAttrs, TBezierCurve aCurve,
                         TOutlineContours& aDest) {
    const TCoordinatePoint a = aContour[0]->Coordinate, b = aContour[aContour.Count() - 1]->Coordinate;
    const double w = aAttrs.Width / 2;
    auto c = std::make_unique<TContour>(aCurve);
    c->AddNewPointDouble(a.X, a.Y - w, true);
    c->AddNewPointDouble(b.X, b.Y - w, true);
    c->AddNewPointDouble(b.X, b.Y + w, true);
    c->AddNewPointDouble(a.X, a.Y + w, true);
    c->SetClosed(true);
    // release() hands the contour over to aDest, which owns it from here on.
    aDest.Add(c.release());
  });
  TGlyphContainer* h = Glyph("stroked", -1, 500);
  TOutlinePath* path = AddPath(h, {{0, 0}, {100, 0}}, false);
  TStrokeAttrs attrs;
  attrs.Width = 20;
  path->SetStrokeAttrs(attrs);
  TGlyphContainer* cap = Piece("sc", kCapPiece, kCapAnchors);
  Decorate(h, 0, 0, DT::pdCap, cap);
  Decorate(h, 0, 1, DT::pdCap, cap);
  Decorate(h, 0, 1, DT::pdCorner, cap);
  // Has to run before the expansion, while the decorated nodes and the open path's ends still
  // exist. The expansion replaces the path, and the node ids held by the decorations then lead
  // nowhere.
  const std::vector<TCapReindexInfo> info = TPathDecorationDecomposerV2::CaptureCapsForReindex(LayerOf(h));
  ASSERT_EQ(info.size(), 2u);
  // The tangent points from the end into the path: at (100, 0) it runs back towards (0, 0), so its
  // X is -1.
  EXPECT_EQ(info[1].HostTangentX, -1);
  LayerOf(h).ExpandStrokes(nullptr);
  TPathDecorationDecomposerV2::UpdateCapIndicesAfterExpansion(LayerOf(h), info);
  TGlyphLayerNew& layer = LayerOf(h);
  TContour* contour = nullptr;
  int32_t ci = -1, ni = -1;
  ASSERT_TRUE(TPathDecorations::Resolve(layer.PathDecorations()[0], &layer, contour, ci, ni));
  // Seen along the inward tangent, the chosen corner lies half a stroke width to the left: above
  // the start, where the path runs right, and below the end, where it runs left.
  EXPECT_EQ(ni, 3) << "start: (0, 10)";
  ASSERT_TRUE(TPathDecorations::Resolve(layer.PathDecorations()[1], &layer, contour, ci, ni));
  EXPECT_EQ(ni, 1) << "end: (100, -10)";
  EXPECT_FALSE(TPathDecorations::Resolve(layer.PathDecorations()[2], &layer, contour, ci, ni))
      << "the corner is no cap";
  // The fixture's teardown resets only the decoration hook, so a test that installs a stroke
  // expander has to remove it itself.
  SetStrokeExpandHook(nullptr);
}

// The outline layer's callers reach the decomposer through the hook: a
// component placing a decorated glyph, the flattened copy and the layer's
// own decomposition; without the hook they raise.
TEST_F(PathDecorations, CallersThroughTheHook) {
  TGlyphContainer* h = Glyph("decorated", -1, 500);
  AddPath(h, kSquare, true);
  Decorate(h, 0, 1, DT::pdCorner, Piece("wc", kCornerPiece, kCornerAnchors), 4);
  const std::string placed = "0,0 80,0 95,5o 100,20 100,100 0,100 closed";

  // The caller gets elements with the corner already placed; they are a copy, as the source layer
  // keeps its decoration.
  std::shared_ptr<TOutlineElements> elements = h->PlacedElements(nullptr, {});
  ASSERT_EQ(elements->Count(), 1);
  EXPECT_EQ(Describe(elements->Items(0)->AsPath()->Contour()), placed);
  EXPECT_EQ(LayerOf(h).PathDecorations().Count(), 1) << "the glyph keeps its decoration";

  std::unique_ptr<TGlyphLayerTemp> flat = LayerOf(h).BuildFlattenedTemp();
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(Describe(flat->Outline().Elements().Items(0)->AsPath()->Contour()), placed);

  SetPathDecorationHook({});
  // With a decoration present and no hook, the call raises and does not hand out the undecorated
  // outline, which would pass for a finished result.
  EXPECT_THROW(h->PlacedElements(nullptr, {}), FontException);
  EXPECT_THROW(LayerOf(h).ApplyPathDecorations(), FontException);
  // The failed call has left the outline as it was, so the same layer can be decomposed once the
  // hook is back.
  EXPECT_EQ(Contours(h), (V{"0,0 100,0 100,100 0,100 closed"}));
  SetPathDecorationHook(
      {&TPathDecorationDecomposerV2::DecomposeInto, &TPathDecorationDecomposerV2::ComputeHitContoursIn});
  LayerOf(h).ApplyPathDecorations();
  EXPECT_EQ(Contours(h), (V{placed}));
}

// Caps on stroked ends (positions 1, 0 and -1) and segments with DejaVu Sans
// pieces on DejaVu Sans hosts, against the placements fontTools builds from
// the anchor mapping alone (oracle/decorations.py).
TEST_F(PathDecorations, CapsAndSegmentsMatchFontTools) {
  std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/decorations/placements.json");
  ASSERT_TRUE(in.good());
  const nlohmann::json data = nlohmann::json::parse(in);
  // Each point in the data is a list of x, y and the on-curve flag.
  auto points = [](const nlohmann::json& aList) {
    TPts r;
    for (const auto& p : aList) r.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<bool>()});
    return r;
  };
  std::map<std::string, TGlyphContainer*> pieces;
  for (const auto& [name, piece] : data["pieces"].items()) {
    auto at = [&](const char* aKey) { return TPt{piece[aKey][0].get<double>(), piece[aKey][1].get<double>()}; };
    // Every piece gets all four anchors, so the same glyph serves as a cap, by node1 and node2,
    // and as a segment, by origin and width.
    pieces[name] = Piece("piece." + name, points(piece["points"]),
                         {{"node1", at("node1")}, {"node2", at("node2")}, {"origin", at("origin")},
                          {"width", at("width")}});
  }
  int serial = 0;
  int compared = 0;
  for (const auto& c : data["cases"]) {
    const bool cap = c["kind"] == "cap";
    const std::string hostName = c["host"];
    SCOPED_TRACE(c["kind"].get<std::string>() + " of " + c["piece"].get<std::string>() + " on " + hostName +
                 " node " + std::to_string(c["node"].get<int>()) +
                 (cap ? " pos " + std::to_string(c["pos"].get<int>()) : ""));
    TGlyphContainer* host = Glyph("host" + std::to_string(++serial), -1, 1000);
    // Cap hosts are open, because a cap needs a stroked end; segment hosts are closed, so that
    // every node has a following one.
    TOutlinePath* path = AddPath(host, points(data["hosts"][hostName]), !cap);
    if (cap) {
      TStrokeAttrs attrs;
      attrs.Width = c["width"].get<double>();
      attrs.Pos = c["pos"].get<int>();
      path->SetStrokeAttrs(attrs);
    }
    Decorate(host, 0, c["node"].get<int>(), cap ? DT::pdCap : DT::pdSegment, pieces[c["piece"].get<std::string>()]);
    TDecorationHitContoursV2 hits;
    // Hit contours give the placed piece by itself, before it is joined to the host, which is what
    // the expected points describe.
    TPathDecorationDecomposerV2::ComputeHitContours(LayerOf(host), hits);
    ASSERT_EQ(hits.Count(), 1);
    const TContour& placed = *hits.Items(0).Contour;
    const TPts expected = points(c["expected"]);
    // Stops the test on a mismatch, since the loop below indexes both lists by the placed count.
    ASSERT_EQ(placed.Count(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < placed.Count(); ++i) {
      EXPECT_NEAR(placed[i]->Coordinate.X, expected[i].X, 1e-6) << i;
      EXPECT_NEAR(placed[i]->Coordinate.Y, expected[i].Y, 1e-6) << i;
      EXPECT_EQ(placed[i]->OnCurve, expected[i].On) << i;
    }
    ++compared;
  }
  // Guards against a data file with an empty case list, which would otherwise pass without
  // comparing anything.
  EXPECT_GT(compared, 0);
}

// A host layer of a second master places the piece's layer of that master.
TEST_F(PathDecorations, ThePieceIsReadAtTheHostsMaster) {
  TFontMaster* bold = fFont.FontMasters().AddMaster();
  TGlyphContainer* piece = Piece("master.piece", {{0, 20}, {30, 0}}, {});
  auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  // The second master's piece is exactly twice the size of the first, so the arms in a result tell
  // which layer was read.
  contour->AddNewPointDouble(0, 40, true);
  contour->AddNewPointDouble(60, 0, true);
  piece->Layers()->ForceMaster(bold, false)->Outline().Elements().AddPath(std::move(contour));
  TGlyphContainer* h = Glyph("two", -1, 500);
  TGlyphLayerNew& regular = LayerOf(h);
  TGlyphLayerNew& heavy = *h->Layers()->ForceMaster(bold, false);
  for (TGlyphLayerNew* layer : {&regular, &heavy}) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const TPt& p : kSquare) c->AddNewPointDouble(p.X, p.Y, true);
    c->SetClosed(true);
    layer->Outline().Elements().AddPath(std::move(c));
    TContour& square = *layer->Outline().Elements().OutlineContours()[0];
    TPathDecoration* d = layer->EditPathDecorations().Add();
    d->DecorationType = DT::pdCorner;
    d->Glyph = piece;
    // Each layer has its own contour with its own node ids, so the id has to be taken from the
    // square just added to that layer.
    d->NodeId = square[1]->NodeId();
  }
  TPathDecorationDecomposerV2::DecomposeLayer(heavy);
  TPathDecorationDecomposerV2::DecomposeLayer(regular);
  // Arms of 40 and 60 give (60, 0) and (100, 60) here, while the other master's arms of 20 and 30
  // give (80, 0) and (100, 30). Each layer used the piece of its own master.
  EXPECT_EQ(Describe(*heavy.Outline().Elements().OutlineContours()[0]), "0,0 60,0 100,60 100,100 0,100 closed");
  EXPECT_EQ(Describe(*regular.Outline().Elements().OutlineContours()[0]), "0,0 80,0 100,30 100,100 0,100 closed");
}

// With the program's stroke expander, caps at both ends of a stroked open
// path move onto the expanded outline's corner nodes beside the ends.
TEST_F(PathDecorations, CapsLandOnTheExpandedOutlinesCorners) {
  SetStrokeExpandHook(&TStrokeExpander::Expand);
  TGlyphContainer* h = Glyph("expanded", -1, 500);
  TOutlinePath* path = AddPath(h, {{0, 0}, {100, 0}, {200, 50}}, false);
  TStrokeAttrs attrs;
  attrs.Width = 20;
  path->SetStrokeAttrs(attrs);
  TGlyphContainer* cap = Piece("ec", kCapPiece, kCapAnchors);
  Decorate(h, 0, 0, DT::pdCap, cap);
  Decorate(h, 0, 2, DT::pdCap, cap);
  TGlyphLayerNew& layer = LayerOf(h);
  const std::vector<TCapReindexInfo> info = TPathDecorationDecomposerV2::CaptureCapsForReindex(layer);
  ASSERT_EQ(info.size(), 2u);
  layer.ExpandStrokes(nullptr);
  // The cap nodes can only be moved once the stroked path has been replaced by a plain outline.
  ASSERT_FALSE(layer.Outline().Elements()[0]->IsStroked());
  TPathDecorationDecomposerV2::UpdateCapIndicesAfterExpansion(layer, info);
  // The end at (200, 50) runs in along (-2, -1)/sqrt(5): its corner lies
  // 10 units to the left of that, at (200 + 10/sqrt(5), 50 - 20/sqrt(5)).
  const double r5 = std::sqrt(5.0);
  // 10/sqrt(5) is about 4.47, so the second corner is near (204.47, 41.06), exactly 10 from the
  // path's end. The half unit allowed below leaves room for small differences in the expanded
  // outline.
  const TCoordinatePoint expected[2] = {{0, 10}, {200 + 10 / r5, 50 - 20 / r5}};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    TContour* contour = nullptr;
    int32_t ci = -1, ni = -1;
    ASSERT_TRUE(TPathDecorations::Resolve(layer.PathDecorations()[k], &layer, contour, ci, ni));
    EXPECT_NEAR((*contour)[ni]->Coordinate.X, expected[k].X, 0.5);
    EXPECT_NEAR((*contour)[ni]->Coordinate.Y, expected[k].Y, 0.5);
    // A cap must sit on a true corner of the outline, not on an off-curve point that happens to be
    // close by.
    EXPECT_TRUE((*contour)[ni]->OnCurve);
  }
  SetStrokeExpandHook(nullptr);
}

}  // namespace
}  // namespace vc
