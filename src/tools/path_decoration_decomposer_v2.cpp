/*
 * Replaces corner, cap and segment decorations of an outline by the points of their piece glyphs,
 * or computes such points as separate contours without writing them. The pieces are all copied
 * first; then each decoration's host node is looked up, a placing function turns the piece into
 * host coordinates, and a writing function splices the points in. Nodes are looked up again for
 * each piece because earlier pieces shift indices. An empty point list means that a piece could
 * not be placed, and its decoration then stays in the list.
 */
#include "tools/path_decoration_decomposer_v2.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "geometry/contour.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "tools/path_decoration_decomposer_v3.h"
#include "variation/font_master.h"

namespace vc {

using namespace decoration_geometry;

namespace {

constexpr double kPi = std::numbers::pi;
using P = TCoordinatePoint;
using TPoints = std::vector<TDecomposedPointV2>;

// Complex product and quotient.
P CMul(const P& a, const P& b) { return {a.X * b.X - a.Y * b.Y, a.X * b.Y + a.Y * b.X}; }
P CDiv(const P& a, const P& b) {
  const double d = b.X * b.X + b.Y * b.Y;
  return {(a.X * b.X + a.Y * b.Y) / d, (a.Y * b.X - a.X * b.Y) / d};
}

// A working element list seen as a decorated layer.
class TElementsAsLayer final : public IDecoratedLayer {
public:
  // Lets TPathDecorations::Resolve search a list that need not be the layer's own. The list is
  // borrowed and has to outlive this object.
  explicit TElementsAsLayer(TOutlineElements& aElements) : fElements(aElements) {}
  TOutlineElements* DecoratedElements() const override { return &fElements; }

private:
  TOutlineElements& fElements;
};

// The piece of one decoration, read when the work is collected: a copy of
// the first contour of the piece layer and the anchors its kind uses.
struct TWork {
  // Position in the decoration list at collecting time. DecomposeInto deletes by it, so the list
  // must keep its order until all pieces are written.
  int32_t ListIndex = -1;
  const TPathDecoration* Decoration = nullptr;
  std::vector<P> Points;
  std::vector<bool> OnCurve;
  // corner: origin, left, right; cap: node1, node2; segment: origin, width.
  P Anchor[3]{};
};

struct TCollectedWork {
  std::vector<TWork> Corners, Caps, Segments;
  bool Empty() const { return Corners.empty() && Caps.empty() && Segments.empty(); }
};

TFontContainer* FontOf(const TBaseGlyphLayer& aLayer) {
  auto* glyph = dynamic_cast<TGlyphContainer*>(aLayer.LayerGlyph());
  return glyph ? glyph->FontContainer() : nullptr;
}

TGlyphContainer* PieceGlyph(const TPathDecoration& aDecoration, TFontContainer* aFont) {
  if (auto* glyph = dynamic_cast<TGlyphContainer*>(aDecoration.Glyph)) return glyph;
  const std::string name = aDecoration.GlyphName();
  TGlyphContainer* glyph = nullptr;
  if (name.empty() || !aFont || !aFont->GlyphByName(name, glyph)) return nullptr;
  return glyph;
}

// The piece glyph's layer at the host's location (its default master layer
// without one); aInstance keeps an interpolated layer alive.
TGlyphLayerNew* PieceLayer(TGlyphContainer& aGlyph, TBaseLayer* aHostBase, std::unique_ptr<TLayerInstance>& aInstance) {
  TGlyphLayers* layers = aGlyph.Layers();
  if (!layers) return nullptr;
  if (aHostBase) {
    aInstance = layers->InstanceNeededEx(aHostBase);
    if (aInstance && aInstance->Layer()) return aInstance->Layer();
    aInstance.reset();
  }
  return layers->DefaultMaster();
}

const TContour* FirstContour(const TGlyphLayerNew& aLayer) {
  for (const auto& e : aLayer.Outline().Elements())
    if (const TOutlinePath* path = e->AsPath(); path && path->Contour().Count() > 0) return &path->Contour();
  return nullptr;
}

// (0,0) is returned in each failing case, so callers can't tell a missing anchor from one placed
// at the origin. PlaceCornerByAnchors reads three such values as a piece without anchors.
P AnchorPosition(TGlyphContainer& aGlyph, const TGlyphLayerNew& aPieceLayer, TBaseLayer* aHostBase,
                 const char* aName) {
  TFontContainer* font = aGlyph.FontContainer();
  if (!font) return {0, 0};
  TOpenTypeFeatureSet& features = font->FeatureSet();
  TAnchorClass* anchorClass = features.AnchorClasses().FindClass(aName);
  if (!anchorClass) return {0, 0};
  TVarAnchorSet* set = features.Anchors().FindAnchorSet(&aGlyph, anchorClass, false);
  if (!set) return {0, 0};
  if (aHostBase) {
    std::unique_ptr<TVarAnchorLayerInstance> instance = set->AnchorsLayers().InstanceNeededEx(*aHostBase);
    TOTGPOSAnchor* anchor = nullptr;
    if (instance && instance->Anchors().ValidAnchor(0, anchor))
      return {double(anchor->XCoord()), double(anchor->YCoord())};
    // No master value is tried here: an anchor lacking at the host's location counts as missing.
    return {0, 0};
  }
  const TBaseLayer* master = aPieceLayer.MasterRef();
  if (!master) master = font->FontMasters().DefaultMaster();
  TOTGPOSAnchor* anchor = set->FindAnchor(0, master);
  if (!TOTGPOSAnchor::IsSet(anchor)) return {0, 0};
  return {double(anchor->XCoord()), double(anchor->YCoord())};
}

// The order fixes the meaning of TWork::Anchor, and a null name leaves its entry at (0,0).
const char* const kCornerAnchors[3] = {"origin", "left", "right"};
const char* const kCapAnchors[3] = {"node1", "node2", nullptr};
const char* const kSegmentAnchors[3] = {"origin", "width", nullptr};

// Reads the piece of aDecoration; false when it has no glyph, no layer or
// no contour there.
bool ReadPiece(const TPathDecoration& aDecoration, TFontContainer* aFont, TBaseLayer* aHostBase, TWork& aWork) {
  TGlyphContainer* glyph = PieceGlyph(aDecoration, aFont);
  if (!glyph) return false;
  std::unique_ptr<TLayerInstance> instance;
  TGlyphLayerNew* layer = PieceLayer(*glyph, aHostBase, instance);
  if (!layer) return false;
  const TContour* contour = FirstContour(*layer);
  if (!contour) return false;
  // Copied point by point, because layer may belong to instance, which ends with this function.
  // All checks are done by now, so a false return leaves aWork as it was.
  for (int32_t i = 0; i < contour->Count(); ++i) {
    aWork.Points.push_back((*contour)[i]->Coordinate);
    aWork.OnCurve.push_back((*contour)[i]->OnCurve);
  }
  const char* const* names = aDecoration.DecorationType == TPathDecorationType::pdCorner ? kCornerAnchors
                             : aDecoration.DecorationType == TPathDecorationType::pdCap  ? kCapAnchors
                                                                                          : kSegmentAnchors;
  for (int k = 0; k < 3; ++k)
    if (names[k]) aWork.Anchor[k] = AnchorPosition(*glyph, *layer, aHostBase, names[k]);
  aWork.Decoration = &aDecoration;
  return true;
}

TCollectedWork CollectDecorationWork(const TBaseGlyphLayer& aHost, TOutlineElements& aElements,
                                     const TPathDecorations& aDecorations) {
  TCollectedWork work;
  TFontContainer* font = FontOf(aHost);
  TBaseLayer* base = aHost.GetBaseLayer();
  TElementsAsLayer layer(aElements);
  for (int32_t k = 0; k < aDecorations.Count(); ++k) {
    const TPathDecoration* d = aDecorations[k];
    const TPathDecorationType type = d->DecorationType;
    if (type == TPathDecorationType::pdBrush) continue;
    TContour* contour = nullptr;
    int32_t ci = -1, ni = -1;
    // Used as a filter; the indices found here may be out of date by the time the piece is
    // written, so ResolveHost finds them again.
    if (!TPathDecorations::Resolve(d, &layer, contour, ci, ni)) continue;
    TWork w;
    w.ListIndex = k;
    if (!ReadPiece(*d, font, base, w)) continue;
    (type == TPathDecorationType::pdCorner ? work.Corners
     : type == TPathDecorationType::pdCap  ? work.Caps
                                          : work.Segments)
        .push_back(std::move(w));
  }
  return work;
}

// ---- host neighbours: cyclic on a closed contour, none beyond the ends of
// an open one

std::optional<int32_t> PrevIndex(const TContour& aContour, int32_t i) {
  const int32_t n = aContour.Count();
  if (n < 2) return std::nullopt;
  if (i > 0) return i - 1;
  if (aContour.Closed()) return n - 1;
  return std::nullopt;
}

std::optional<int32_t> NextIndex(const TContour& aContour, int32_t i) {
  const int32_t n = aContour.Count();
  if (n < 2) return std::nullopt;
  if (i < n - 1) return i + 1;
  if (aContour.Closed()) return 0;
  return std::nullopt;
}

// The first on-curve point after i (at most once round a closed contour,
// up to the end of an open one).
std::optional<int32_t> NextOnCurve(const TContour& aContour, int32_t i) {
  const int32_t n = aContour.Count();
  std::optional<int32_t> j = NextIndex(aContour, i);
  for (int32_t steps = 0; j && steps < n; ++steps) {
    // Tested before the return to i, so on a closed contour whose only on-curve point is i the
    // result is i itself. PlaceSegmentPiece then finds a length of zero and places nothing.
    if (aContour[*j]->OnCurve) return j;
    if (*j == i) return std::nullopt;
    j = NextIndex(aContour, *j);
  }
  return std::nullopt;
}

// Placements with an unusable coordinate are empty.
TPoints Bounded(TPoints aPoints) {
  // One bad point empties the whole piece, so that a piece is not written in part.
  for (const TDecomposedPointV2& p : aPoints)
    if (!DecorationCoordinateInRange(p.Coordinate)) return {};
  return aPoints;
}

TPoints PlaceCornerByShape(const TWork& aWork, const TContour& aHost, int32_t i, int32_t aPrev, int32_t aNext) {
  TCornerV3Input input;
  input.PieceNodes = aWork.Points;
  input.PieceOnCurve = aWork.OnCurve;
  input.HostPrev = aHost[aPrev]->Coordinate;
  input.HostTarget = aHost[i]->Coordinate;
  input.HostNext = aHost[aNext]->Coordinate;
  input.TargetOnCurve = aHost[i]->OnCurve;
  input.ScaleX = aWork.Decoration->ScaleX;
  input.ScaleY = aWork.Decoration->ScaleY;
  input.Options = aWork.Decoration->Options;
  TPoints result;
  for (const TDecomposedPointV3& p : TPathDecorationDecomposerV3::ComputeCornerTransform(input))
    result.push_back({p.Coordinate, p.OnCurve});
  return result;
}

// Turns and moves the piece so that anchor A faces the incoming side of the host node and anchor B
// the outgoing side. The body of the piece takes one angle chosen by the options, while its two
// end points are turned separately to continue the host's lines.
TPoints PlaceCornerByAnchors(const TWork& aWork, const TContour& aHost, int32_t i) {
  const size_t n = aWork.Points.size();
  if (n < 2) return {};
  const std::optional<int32_t> prev = PrevIndex(aHost, i), next = NextIndex(aHost, i);
  if (!prev || !next) return {};
  const P O = aWork.Anchor[0], Lf = aWork.Anchor[1], Rt = aWork.Anchor[2];
  auto zero = [](const P& p) { return std::fabs(p.X) < 1e-12 && std::fabs(p.Y) < 1e-12; };
  if (zero(O) && zero(Lf) && zero(Rt)) return PlaceCornerByShape(aWork, aHost, i, *prev, *next);

  const double sx = aWork.Decoration->ScaleX, sy = aWork.Decoration->ScaleY;
  const int32_t opt = aWork.Decoration->Options;
  auto scaled = [&](const P& p) { return P{p.X * sx, p.Y * sy}; };
  const P Os = scaled(O);
  // One negative scale flips the piece, so the anchors trade sides and the points are read in
  // reverse below. Scales -1 and 1 mirror; -1 and -1 amount to a half turn and do not.
  const bool mirrored = sx * sy < 0;
  const P A = mirrored ? scaled(Rt) : scaled(Lf);
  const P B = mirrored ? scaled(Lf) : scaled(Rt);
  const P H = aHost[i]->Coordinate, Pv = aHost[*prev]->Coordinate, Nx = aHost[*next]->Coordinate;
  const double thIn = Angle(Sub(H, Pv)), thOut = Angle(Sub(Nx, H));
  const double phiA = Angle(Sub(A, Os)), phiB = Angle(Sub(B, Os));
  // th3 turns B onto the outgoing direction, th4 turns A back along the incoming one. With thIn 0,
  // thOut 60, phiA 180 and phiB 90 degrees, th3 is -30 and th4 is 0.
  const double th3 = thOut - phiB, th4 = thIn + kPi - phiA;
  // Option 2 takes the mean through sines and cosines, -15 degrees in that case, because a plain
  // average fails across the full turn: 350 and 10 degrees give 0 here, not 180. An option other
  // than 0 to 2 leaves the body unturned.
  const double w = opt == 0   ? th3
                   : opt == 1 ? th4
                   : opt == 2 ? std::atan2(std::sin(th4) + std::sin(th3), std::cos(th4) + std::cos(th3))
                              : 0;
  const P dIn{std::cos(thIn), std::sin(thIn)}, dOut{std::cos(thOut), std::sin(thOut)};
  P target = H;
  // X on the line through H along aAlong such that X + v lies on the line
  // through H along aOther.
  auto fit = [&](const P& v, const P& aAlong, const P& aOther) {
    // Solves Cross(t * aAlong + v, aOther) = 0 for t. With aAlong (0,1), aOther (1,0) and v
    // (-10,3), t is -3, and H + (-10,0) lies on the other line. Parallel lines have no crossing,
    // so H itself is used.
    const double det = Cross(aAlong, aOther);
    if (std::fabs(det) < 1e-12) return H;
    return Add(H, Mul(aAlong, Cross(Mul(v, -1), aOther) / det));
  };
  // With option 0 the B side is already aligned, so the piece slides along the outgoing line until
  // A meets the incoming one; option 1 does the opposite. Other options keep the piece's origin on
  // the node.
  if (opt == 0) target = fit(Rotate(Sub(A, Os), w), dOut, dIn);
  if (opt == 1) target = fit(Rotate(Sub(B, Os), w), dIn, dOut);

  std::vector<P> placed(n);
  for (size_t k = 0; k < n; ++k) placed[k] = Add(Rotate(Sub(scaled(aWork.Points[k]), Os), w), target);
  const P placedA = Add(Rotate(Sub(A, Os), w), target);
  const P placedB = Add(Rotate(Sub(B, Os), w), target);
  const size_t aEnd = mirrored ? n - 1 : 0, bEnd = mirrored ? 0 : n - 1;
  // Each end point gets its own angle about its anchor, so it follows the host line even when the
  // body is turned differently. With option 0 w equals th3, so just the A end changes here; with
  // option 1 just the B end.
  placed[aEnd] = Add(Rotate(Sub(scaled(aWork.Points[aEnd]), A), th4), placedA);
  placed[bEnd] = Add(Rotate(Sub(scaled(aWork.Points[bEnd]), B), th3), placedB);

  TPoints result(n);
  for (size_t k = 0; k < n; ++k) {
    const size_t from = mirrored ? n - 1 - k : k;
    if (!DecorationCoordinateInRange(placed[from])) return {};
    result[k].Coordinate = {RoundHalfAway(placed[from].X), RoundHalfAway(placed[from].Y)};
    // The first point overwrites the host node, whose flag is kept.
    result[k].OnCurve = k == 0 ? aHost[i]->OnCurve : aWork.OnCurve[from];
  }
  return result;
}

// Every piece point through the similarity sending aFrom1 to aTo1 and aFrom2
// to aTo2 (a move only when the two source points coincide).
TPoints MapBySimilarity(const TWork& aWork, double sx, double sy, const P& aFrom1, const P& aFrom2, const P& aTo1,
                        const P& aTo2) {
  const P d = Sub(aFrom2, aFrom1);
  const bool moveOnly = d.X * d.X + d.Y * d.Y < 1e-12;
  // As a complex number z holds rotation and scale at once. A source pair (0,0), (0,100) sent to
  // (50,0), (50,50) gives z = 0.5: no turn, half the size. aFrom1 and aFrom2 must already carry sx
  // and sy, like s below.
  const P z = moveOnly ? P{1, 0} : CDiv(Sub(aTo2, aTo1), d);
  TPoints result(aWork.Points.size());
  for (size_t k = 0; k < aWork.Points.size(); ++k) {
    const P s{aWork.Points[k].X * sx, aWork.Points[k].Y * sy};
    result[k] = {Add(aTo1, CMul(z, Sub(s, aFrom1))), aWork.OnCurve[k]};
  }
  return result;
}

// Tries three placements in turn: across the stroke's width on a stroked path, between the node
// and a neighbour at nearly the anchors' distance, or a plain turn and move without fitting the
// size.
TPoints PlaceCapPiece(const TWork& aWork, const TContour& aHost, int32_t i, bool aStroked, double aWidth,
                      double aHeight, int32_t aPos) {
  if (aWork.Points.size() < 2 || i < 0 || i >= aHost.Count() || !aHost[i]->OnCurve) return {};
  const double sx = aWork.Decoration->ScaleX, sy = aWork.Decoration->ScaleY;
  const P H = aHost[i]->Coordinate;
  const P N1{aWork.Anchor[0].X * sx, aWork.Anchor[0].Y * sy};
  const P N2{aWork.Anchor[1].X * sx, aWork.Anchor[1].Y * sy};
  const std::optional<int32_t> prev = PrevIndex(aHost, i), next = NextIndex(aHost, i);
  if (aStroked && aWidth > 1e-9) {
    // The first node looks forward, every other node back, so at either end of a path delta points
    // into it.
    const std::optional<int32_t> nb = i > 0 ? prev : next;
    if (!nb) return {};
    const P delta = Sub(aHost[*nb]->Coordinate, H);
    const double len = Len(delta);
    // Written as a negation so that a NaN length is rejected too.
    if (!(len >= 1e-9)) return {};
    const P u = Mul(delta, 1 / len);
    // v is u turned by 90 degrees, with the width applied to X and the height to Y. For width 20
    // and height 30 a horizontal u (1,0) gives (0,30) and a vertical u (0,1) gives (-20,0).
    const P v{-u.Y * aWidth, u.X * (aHeight > 0 ? aHeight : aWidth)};
    P Pu, Po;
    // Po plus v is Pu in each case; the position decides whether the stroke lies to one side of H
    // or has H as its middle.
    if (aPos == 1) {
      Pu = Add(H, v);
      Po = H;
    } else if (aPos == -1) {
      Pu = H;
      Po = Sub(H, v);
    } else {
      Pu = Add(H, Mul(v, 0.5));
      Po = Sub(H, Mul(v, 0.5));
    }
    return Bounded(MapBySimilarity(aWork, sx, sy, N1, N2, Pu, Po));
  }
  if (!prev && !next) return {};
  const double d = Len(Sub(N2, N1));
  if (d > 1e-6) {
    auto diff = [&](const std::optional<int32_t>& j) {
      return j ? std::fabs(Len(Sub(aHost[*j]->Coordinate, H)) - d) : std::numeric_limits<double>::infinity();
    };
    const double dn = diff(next), dp = diff(prev);
    std::optional<int32_t> g;
    // A neighbour fits when its distance differs from the anchors' by less than a tenth: for 100,
    // 105 fits and 112 does not. On equal differences the next node wins.
    if (next && dn < 0.1 * d && dn <= dp)
      g = next;
    else if (prev && dp < 0.1 * d)
      g = prev;
    if (g) return Bounded(MapBySimilarity(aWork, sx, sy, N1, N2, H, aHost[*g]->Coordinate));
  }
  // One of the two exists, as tested above. Here the piece keeps its scaled size, and the first
  // anchor lands on the node.
  const int32_t toward = next ? *next : *prev;
  const double w = Angle(Sub(aHost[toward]->Coordinate, H)) - Angle(Sub(N2, N1));
  TPoints result(aWork.Points.size());
  const P n1r = Rotate(N1, w);
  for (size_t k = 0; k < aWork.Points.size(); ++k) {
    const P s{aWork.Points[k].X * sx, aWork.Points[k].Y * sy};
    result[k] = {Add(Sub(Rotate(s, w), n1r), H), aWork.OnCurve[k]};
  }
  return Bounded(std::move(result));
}

TPoints PlaceSegmentPiece(const TWork& aWork, const TContour& aHost, int32_t i) {
  if (aWork.Points.size() < 2) return {};
  const std::optional<int32_t> c = NextOnCurve(aHost, i);
  if (!c) return {};
  const P O = aWork.Anchor[0], Wd = aWork.Anchor[1];
  const P A = aHost[i]->Coordinate, B = aHost[*c]->Coordinate;
  const double g = Len(Sub(B, A)), v = Len(Sub(Wd, O));
  // Guards the division by v and drops segments of no length.
  if (!(g >= 0.001) || !(v >= 0.001)) return {};
  const double sx = aWork.Decoration->ScaleX, sy = aWork.Decoration->ScaleY;
  const double w = Angle(Sub(B, A)) - Angle(Sub(Wd, O));
  TPoints result(aWork.Points.size());
  for (size_t k = 0; k < aWork.Points.size(); ++k) {
    // The factor g / v stretches both axes: with g 200 and v 100 the piece doubles, and at scales
    // of 1 its width anchor lands on B.
    const P s{(aWork.Points[k].X - O.X) * sx * g / v, (aWork.Points[k].Y - O.Y) * sy * g / v};
    result[k] = {Add(Rotate(s, w), A), aWork.OnCurve[k]};
  }
  return Bounded(std::move(result));
}

// aPoints must not be empty. The node is overwritten in place, and five points add four nodes
// after it.
void ReplaceNodeWithPoints(TContour& aContour, int32_t i, const TPoints& aPoints) {
  aContour[i]->Coordinate = aPoints[0].Coordinate;
  aContour[i]->OnCurve = aPoints[0].OnCurve;
  for (size_t k = 1; k < aPoints.size(); ++k)
    aContour.InsertNewCoordinatePoint(std::min<int32_t>(i + static_cast<int32_t>(k), aContour.Count()),
                                      aPoints[k].Coordinate, aPoints[k].OnCurve);
}

struct THostNode {
  TContour* Contour = nullptr;
  int32_t ElementIndex = -1;
  int32_t NodeIndex = -1;
  TOutlinePath* Path = nullptr;
};

bool ResolveHost(const TWork& aWork, TOutlineElements& aElements, THostNode& aNode) {
  TElementsAsLayer layer(aElements);
  if (!TPathDecorations::Resolve(aWork.Decoration, &layer, aNode.Contour, aNode.ElementIndex, aNode.NodeIndex))
    return false;
  return aElements.ElementAsPath(aNode.ElementIndex, aNode.Path);
}

TPoints PlaceCap(const TWork& aWork, const THostNode& aNode) {
  const TStrokeAttrs& attrs = aNode.Path->StrokeAttrs();
  return PlaceCapPiece(aWork, *aNode.Contour, aNode.NodeIndex, aNode.Path->IsStroked(), attrs.Width, attrs.Height,
                       attrs.Pos);
}

// Writes a cap placed on an unstroked path over the node and its neighbour.
void WriteOpenCap(TContour& aContour, int32_t i, const TPoints& aPoints) {
  const int32_t n = static_cast<int32_t>(aPoints.size());
  if (!aContour.Closed() && i == aContour.Count() - 1) {
    // The last node of an open path: the cap spans its previous point and
    // the node, the piece running backwards along the path.
    aContour[i]->Coordinate = aPoints[0].Coordinate;
    aContour[i]->OnCurve = aPoints[0].OnCurve;
    aContour[i - 1]->Coordinate = aPoints[n - 1].Coordinate;
    aContour[i - 1]->OnCurve = aPoints[n - 1].OnCurve;
    // Each insert lands at i and pushes the earlier ones back, which reverses the order: four
    // points end up as 3, 2, 1, 0.
    for (int32_t k = 1; k <= n - 2; ++k)
      aContour.InsertNewCoordinatePoint(i, aPoints[k].Coordinate, aPoints[k].OnCurve);
    return;
  }
  // A lone node does not get here, because PlaceCapPiece returns nothing without a neighbour.
  const int32_t next = *NextIndex(aContour, i);
  aContour[i]->Coordinate = aPoints[0].Coordinate;
  aContour[i]->OnCurve = aPoints[0].OnCurve;
  for (int32_t k = 1; k <= n - 2; ++k)
    aContour.InsertNewCoordinatePoint(i + k, aPoints[k].Coordinate, aPoints[k].OnCurve);
  // The inserts move a neighbour behind i by n - 2: with i 2 and five points, 3 becomes 6. A
  // neighbour wrapped round to 0 stays where it is.
  const int32_t shifted = next > i ? next + n - 2 : next;
  aContour[shifted]->Coordinate = aPoints[n - 1].Coordinate;
  aContour[shifted]->OnCurve = aPoints[n - 1].OnCurve;
}

void WriteSegment(TContour& aContour, int32_t i, const TPoints& aPoints) {
  const int32_t c = *NextOnCurve(aContour, i);
  int32_t at = i;
  if (c > i) {
    // The old points between the two end nodes go, from the top down so that lower indices hold;
    // both end nodes stay.
    for (int32_t k = c - 1; k > i; --k) aContour.Delete(k);
  } else if (c < i) {
    for (int32_t k = aContour.Count() - 1; k > i; --k) aContour.Delete(k);
    for (int32_t k = c - 1; k >= 0; --k) aContour.Delete(k);
    // The segment wraps: dropping the nodes before c moves node i down by c. With eight nodes, i 6
    // and c 1, nodes 7 and 0 go and i becomes 5.
    at = std::min(i - c, aContour.Count() - 1);
  }
  ReplaceNodeWithPoints(aContour, at, aPoints);
}

std::unique_ptr<TContour> PointsToOpenContour(const TPoints& aPoints) {
  auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  for (const TDecomposedPointV2& p : aPoints) contour->AddNewCoordinatePoint(p.Coordinate, p.OnCurve);
  contour->SetClosed(false);
  return contour;
}

}  // namespace

void TPathDecorationDecomposerV2::DecomposeInto(const TBaseGlyphLayer& aHost, TOutlineElements& aElements,
                                                TPathDecorations& aDecorations) {
  if (aDecorations.Count() == 0) return;
  // Every piece is read before anything is written.
  const TCollectedWork work = CollectDecorationWork(aHost, aElements, aDecorations);
  if (work.Empty()) return;
  std::vector<int32_t> placed;
  for (const TWork& w : work.Corners) {
    THostNode node;
    if (!ResolveHost(w, aElements, node)) continue;
    const TPoints points = PlaceCornerByAnchors(w, *node.Contour, node.NodeIndex);
    if (points.empty()) continue;
    ReplaceNodeWithPoints(*node.Contour, node.NodeIndex, points);
    node.Path->Changed();
    placed.push_back(w.ListIndex);
  }
  for (const TWork& w : work.Caps) {
    THostNode node;
    if (!ResolveHost(w, aElements, node)) continue;
    const TPoints points = PlaceCap(w, node);
    if (points.size() < 2) continue;
    if (node.Path->IsStroked()) {
      // On a stroked path the cap becomes a closed path of its own, and the host's points stay
      // untouched.
      auto contour = std::make_unique<TContour>(node.Contour->BezierCurve());
      for (const TDecomposedPointV2& p : points) contour->AddNewCoordinatePoint(p.Coordinate, p.OnCurve);
      contour->SetClosed(true);
      // Read before AddPath changes the element list, and carried over so that the cap has its
      // host's mask state.
      const bool mask = node.Path->Mask();
      TOutlinePath* cap = aElements.AddPath(std::move(contour));
      cap->SetMask(mask);
    } else {
      WriteOpenCap(*node.Contour, node.NodeIndex, points);
      node.Path->Changed();
    }
    placed.push_back(w.ListIndex);
  }
  for (const TWork& w : work.Segments) {
    THostNode node;
    if (!ResolveHost(w, aElements, node)) continue;
    const TPoints points = PlaceSegmentPiece(w, *node.Contour, node.NodeIndex);
    if (points.empty()) continue;
    WriteSegment(*node.Contour, node.NodeIndex, points);
    node.Path->Changed();
    placed.push_back(w.ListIndex);
  }
  // The indices arrive by kind, not by position. Sorted and deleted from the highest, 4, 1, 3 go
  // as 4, 3, 1, and no deletion shifts one still to come.
  std::sort(placed.begin(), placed.end());
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) aDecorations.Delete(*it);
}

void TPathDecorationDecomposerV2::DecomposeLayer(TGlyphLayerNew& aLayer) {
  const int32_t before = aLayer.PathDecorations().Count();
  if (before == 0) return;
  TPathDecorations& decorations = aLayer.EditPathDecorations();
  DecomposeInto(aLayer, aLayer.Outline().Elements(), decorations);
  // A shorter list is the sign that something was written.
  if (decorations.Count() != before) aLayer.Outline().Changed();
}

// Runs the same placing functions but writes nothing, so each piece is placed against the
// unchanged outline, whereas in DecomposeInto later pieces meet the nodes left by earlier ones.
void TPathDecorationDecomposerV2::ComputeHitContoursIn(const TBaseGlyphLayer& aHost, TOutlineElements& aElements,
                                                       const TPathDecorations& aDecorations,
                                                       TDecorationHitContoursV2& aResults) {
  aResults.Clear();
  if (aDecorations.Count() == 0) return;
  const TCollectedWork work = CollectDecorationWork(aHost, aElements, aDecorations);
  auto add = [&](const TWork& w, const THostNode& node, const TPoints& points) {
    if (points.empty()) return;
    aResults.Add(node.ElementIndex, node.NodeIndex, w.Decoration->GlyphName(), PointsToOpenContour(points));
  };
  for (const TWork& w : work.Corners) {
    THostNode node;
    if (ResolveHost(w, aElements, node)) add(w, node, PlaceCornerByAnchors(w, *node.Contour, node.NodeIndex));
  }
  for (const TWork& w : work.Caps) {
    THostNode node;
    if (ResolveHost(w, aElements, node)) add(w, node, PlaceCap(w, node));
  }
  for (const TWork& w : work.Segments) {
    THostNode node;
    if (ResolveHost(w, aElements, node)) add(w, node, PlaceSegmentPiece(w, *node.Contour, node.NodeIndex));
  }
}

void TPathDecorationDecomposerV2::ComputeHitContours(TGlyphLayerNew& aLayer, TDecorationHitContoursV2& aResults) {
  ComputeHitContoursIn(aLayer, aLayer.Outline().Elements(), aLayer.PathDecorations(), aResults);
}

// Places a single corner. Every test comes before the first write, so a false return leaves the
// outline's points and the decoration list as they were.
bool TPathDecorationDecomposerV2::DecomposeCornerAt(TGlyphLayerNew& aLayer, int32_t aContourIndex,
                                                    int32_t aNodeIndex) {
  const TPathDecorations& decorations = aLayer.PathDecorations();
  TPathDecoration* found = decorations.FindAt(&aLayer, aContourIndex, aNodeIndex);
  if (!found || found->DecorationType != TPathDecorationType::pdCorner) return false;
  TOutlineElements& elements = aLayer.Outline().Elements();
  TOutlinePath* path = nullptr;
  if (!elements.ElementAsPath(aContourIndex, path) || aNodeIndex < 0 || aNodeIndex >= path->Contour().Count())
    return false;
  TWork w;
  if (!ReadPiece(*found, FontOf(aLayer), aLayer.GetBaseLayer(), w)) return false;
  const TPoints points = PlaceCornerByAnchors(w, path->Contour(), aNodeIndex);
  if (points.empty()) return false;
  ReplaceNodeWithPoints(path->Contour(), aNodeIndex, points);
  path->Changed();
  for (int32_t k = 0; k < decorations.Count(); ++k)
    if (decorations[k] == found) {
      // Deletion goes by index, so the position is searched by pointer; the loop has to end here
      // because the list has changed.
      aLayer.EditPathDecorations().Delete(k);
      break;
    }
  aLayer.Outline().Changed();
  return true;
}

// Records where each cap on a stroked path sits: the end point, the unit direction into the path
// and the stroke width. UpdateCapIndicesAfterExpansion works from these once the path's nodes have
// changed.
std::vector<TCapReindexInfo> TPathDecorationDecomposerV2::CaptureCapsForReindex(TGlyphLayerNew& aLayer) {
  std::vector<TCapReindexInfo> result;
  const TPathDecorations& decorations = aLayer.PathDecorations();
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (int32_t k = 0; k < decorations.Count(); ++k) {
    const TPathDecoration* d = decorations[k];
    if (d->DecorationType != TPathDecorationType::pdCap) continue;
    // Just Decoration is set, because ResolveHost reads nothing else of it.
    TWork probe;
    probe.Decoration = d;
    THostNode node;
    if (!ResolveHost(probe, elements, node) || !node.Path->IsStroked()) continue;
    const TContour& contour = *node.Contour;
    const int32_t i = node.NodeIndex;
    const int32_t nb = i > 0 ? i - 1 : i + 1;
    if (nb >= contour.Count()) continue;
    const P H = contour[i]->Coordinate;
    const P delta = Sub(contour[nb]->Coordinate, H);
    const double len = Len(delta);
    if (!(len >= 1e-9)) continue;
    result.push_back({k, d->NodeId, node.ElementIndex, H, delta.X / len, delta.Y / len,
                      node.Path->StrokeAttrs().Width});
  }
  return result;
}

// Ties each captured cap to the node that now lies at the edge of its stroke. A cap for which no
// such node is found keeps its old node id.
void TPathDecorationDecomposerV2::UpdateCapIndicesAfterExpansion(TGlyphLayerNew& aLayer,
                                                                 const std::vector<TCapReindexInfo>& aInfo) {
  const TPathDecorations& decorations = aLayer.PathDecorations();
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TCapReindexInfo& info : aInfo) {
    // The captured decoration: at its list position when it is still there,
    // else the first cap on the captured node.
    TPathDecoration* d = nullptr;
    // The id test catches a list whose positions have moved since the capture.
    if (info.DecorationIndex >= 0 && info.DecorationIndex < decorations.Count() &&
        decorations[info.DecorationIndex]->NodeId == info.NodeId)
      d = decorations[info.DecorationIndex];
    for (int32_t k = 0; !d && k < decorations.Count(); ++k)
      if (decorations[k]->DecorationType == TPathDecorationType::pdCap && decorations[k]->NodeId == info.NodeId)
        d = decorations[k];
    TOutlinePath* path = nullptr;
    if (!d || !elements.ElementAsPath(info.HostElementIndex, path) || path->Contour().Count() <= 2) continue;
    // The point half a stroke width to the side of the end, along the direction turned by 90
    // degrees: end (100,50), direction (1,0) and width 20 give (100,60).
    const P target{info.HostEndpoint.X - info.HostTangentY * info.StrokeWidth / 2,
                   info.HostEndpoint.Y + info.HostTangentX * info.StrokeWidth / 2};
    const TContour& contour = path->Contour();
    for (int32_t j = 0; j < contour.Count(); ++j) {
      const P& c = contour[j]->Coordinate;
      // Less than half a unit on each axis allows for rounded coordinates; the first node that
      // fits is taken.
      if (std::fabs(c.X - target.X) < 0.5 && std::fabs(c.Y - target.Y) < 0.5) {
        d->NodeId = contour[j]->NodeId();
        break;
      }
    }
  }
}

}  // namespace vc
