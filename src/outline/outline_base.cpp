/*
 * Keeps one layer's outline: its elements, its instruction bytes and the boxes measured from them.
 * Changes reach Changed, which marks the boxes outdated before it tells the owner; the box getters
 * then measure on the next request, provided there is a parent whose glyph is not loading.
 * Questions about placed glyphs recurse into other outlines under a depth limit. Loading and
 * decomposing build a separate element list first and hand it over when it is complete, so the
 * current elements can still be read meanwhile.
 */
#include "outline/outline_base.h"

#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "geometry/coordinate_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {

namespace {

// Counts nesting per thread and is shared by all functions that use the guard, so a recursion that
// passes from one of them to another still adds up to one depth.
thread_local int tCountDepth = 0;

// One level of the recursive counts over placed glyphs.
class TCountDepthGuard {
public:
  TCountDepthGuard() {
    // The limit is tested before the increment because a constructor that throws gets no
    // destructor call; counting first would leave the depth one too high for the rest of the
    // thread.
    if (tCountDepth >= kMaxComponentDepth)
      throw FontException(Format("Components are nested deeper than %d levels", {kMaxComponentDepth}));
    ++tCountDepth;
  }
  ~TCountDepthGuard() { --tCountDepth; }
  TCountDepthGuard(const TCountDepthGuard&) = delete;
  TCountDepthGuard& operator=(const TCountDepthGuard&) = delete;
};

std::string Plural(int32_t aCount, const char* aOne, const char* aMany) {
  return aCount == 1 ? std::string(aOne) : Format(aMany, {aCount});
}

}  // namespace

TOutlineBase::TOutlineBase(IOutlineLayer* aParent)
    : fParent(aParent), fElements(std::make_unique<TOutlineElements>(this)) {
  BindElements(*fElements);
}

TOutlineBase::~TOutlineBase() {
  // The callbacks are cleared first, so nothing that happens while the elements are freed is
  // passed on to the owner.
  OnChange = nullptr;
  fElements->OnChange = nullptr;
}

void TOutlineBase::BindElements(TOutlineElements& aElements) {
  aElements.OnChange = [this](TOutlineElements&) { Changed(); };
}

IComponentGlyph* TOutlineBase::GetGlyph() const { return fParent ? fParent->LayerGlyph() : nullptr; }
TBaseLayer* TOutlineBase::GetBaseLayer() const { return fParent ? fParent->GetBaseLayer() : nullptr; }

// The flags are set before the callback runs, so a listener that asks for a box from inside
// OnChange gets a new measurement and not the old one. The member box preset is dropped because it
// holds only for the geometry it was made for.
void TOutlineBase::Changed() {
  fBoundingBoxesOutdated = true;
  fBoundingBoxesFlattenedOutdated = true;
  fPointBoxMeasured = false;
  fMemberBoxPreset.reset();
  if (OnChange) OnChange(*this);
}

void TOutlineBase::Clear() {
  fInstructionStream.reset();
  fElements->Clear();
}

const TMemoryStream& TOutlineBase::InstructionStream() const {
  // One shared empty stream stands in for missing instructions, so readers need no null test and
  // an outline without instructions allocates nothing.
  static const TMemoryStream kNone;
  return fInstructionStream ? *fInstructionStream : kNone;
}

TMemoryStream& TOutlineBase::EditInstructionStream() {
  if (!fInstructionStream) fInstructionStream = std::make_unique<TMemoryStream>();
  return *fInstructionStream;
}

// Replaces the bytes without reporting a change; a caller whose listeners must know calls Changed
// itself, as LoadHintingDataFromStream does. A count of zero frees the stream, so absent and empty
// instructions are the same state.
void TOutlineBase::SetInstructions(const uint8_t* aBytes, size_t aCount) {
  if (aCount == 0) {
    fInstructionStream.reset();
    return;
  }
  TMemoryStream& stream = EditInstructionStream();
  stream.Clear();
  stream.WriteBuffer(aBytes, static_cast<int64_t>(aCount));
  stream.SetPosition(0);
}

void TOutlineBase::CopyInstructions(const TOutlineBase& aSource) {
  // Copying onto itself would clear the very buffer the bytes are read from.
  if (&aSource == this) return;
  SetInstructions(aSource.InstructionStream().Bytes());
}

void TOutlineBase::Assign(const TOutlineBase& aSource) {
  if (&aSource == this) return;
  fElements->AssignUniversal(*aSource.fElements);
  CopyInstructions(aSource);
}

void TOutlineBase::CopyFromEx(const TOutlineBase& aSource) {
  if (&aSource == this) return;
  fElements->Assign(*aSource.fElements);
  CopyInstructions(aSource);
}

// Leaves the element report out so that the caller can send it later through ReportCopy with the
// same source.
void TOutlineBase::CopyFromExUnreported(const TOutlineBase& aSource) {
  if (&aSource == this) return;
  fElements->AssignUnreported(*aSource.fElements);
  CopyInstructions(aSource);
}

void TOutlineBase::ReportCopy(const TOutlineBase& aSource) {
  if (&aSource != this && aSource.fElements->Count() > 0) fElements->ReportAssigned();
}

// ---------------------------------------------------------------- kind and counts

TGlyphType TOutlineBase::GlyphType() const {
  // Whatever is not a path counts as a component here, so two flags cover the four results, with
  // neither set meaning empty.
  bool paths = false, components = false;
  for (const auto& e : *fElements) {
    if (e->AsPath())
      paths = true;
    else
      components = true;
  }
  if (paths && components) return TGlyphType::gtHybrid;
  if (paths) return TGlyphType::gtSimple;
  if (components) return TGlyphType::gtComposite;
  return TGlyphType::gtEmpty;
}

bool TOutlineBase::HasContours() const {
  const TGlyphType t = GlyphType();
  return t == TGlyphType::gtSimple || t == TGlyphType::gtHybrid;
}

bool TOutlineBase::HasComposites() const {
  const TGlyphType t = GlyphType();
  return t == TGlyphType::gtComposite || t == TGlyphType::gtHybrid;
}

int32_t TOutlineBase::NumberOfContours() const { return fElements->OutlineContours().Count(); }

int32_t TOutlineBase::NumberOfPoints() const {
  int32_t n = 0;
  for (const TContour* c : fElements->OutlineContours()) n += c->Count();
  return n;
}

int32_t TOutlineBase::NumberOfComponentsElements() const { return fElements->OutlineComponents().Count(); }

// Counts every placement separately and at all levels, through each glyph's main outline. If this
// outline places a glyph with 1 contour that itself places one with 2, the result is 1 + 2 = 3;
// placing that glyph twice gives 6. The outline's own contours are not included.
int32_t TOutlineBase::NumberOfCompositeContours() const {
  TCountDepthGuard depth;
  int32_t n = 0;
  for (const TCompositeMember* m : fElements->OutlineComponents())
    if (m->GetGlyph())
      if (const TOutlineBase* o = m->GetGlyph()->MainOutline())
        n += o->NumberOfContours() + o->NumberOfCompositeContours();
  return n;
}

int32_t TOutlineBase::NumberOfCompositePoints() const {
  TCountDepthGuard depth;
  int32_t n = 0;
  for (const TCompositeMember* m : fElements->OutlineComponents())
    if (m->GetGlyph())
      if (const TOutlineBase* o = m->GetGlyph()->MainOutline())
        n += o->NumberOfPoints() + o->NumberOfCompositePoints();
  return n;
}

// Without components the result is 0, and a component whose glyph holds only contours gives 1. A
// value of 2 or more therefore means nesting, which is what FlattenComponents tests for. A member
// without a glyph or main outline adds nothing.
int32_t TOutlineBase::NumberOfComponentDepth() const {
  TCountDepthGuard depth;
  int32_t result = 0;
  for (const TCompositeMember* m : fElements->OutlineComponents())
    if (m->GetGlyph())
      if (const TOutlineBase* o = m->GetGlyph()->MainOutline())
        result = std::max(result, o->NumberOfComponentDepth() + 1);
  return result;
}

// Prefers the glyph's outline on the same base layer as this one and falls back to its main
// outline. The result can still be null, so callers test it.
TOutlineBase* TOutlineBase::PlacedOutline(IComponentGlyph* aGlyph) const {
  if (!aGlyph) return nullptr;
  TOutlineBase* layer = aGlyph->LayerOutline(GetBaseLayer());
  return layer ? layer : aGlyph->MainOutline();
}

bool TOutlineBase::HasOutlines() const {
  TCountDepthGuard depth;
  for (const auto& e : *fElements) {
    if (e->AsPath()) return true;
    const TOutlineBase* o = PlacedOutline(e->AsComponent()->Component().GetGlyph());
    if (o && o->HasOutlines()) return true;
  }
  return false;
}

bool TOutlineBase::UsesGlyph(int32_t aGlyphIndex) const {
  // Arriving here while the same outline is still being searched means the components form a
  // cycle. The answer is true, which makes AddGlyphMember refuse the glyph instead of recursing
  // further.
  if (fBusy) return true;
  TCountDepthGuard depth;
  // Set only after the depth guard, which may throw; otherwise the flag would stay set and every
  // later search would answer true. Both ways out below reset it for the same reason.
  fBusy = true;
  try {
    const bool result = fElements->UsesGlyph(aGlyphIndex);
    fBusy = false;
    return result;
  } catch (...) {
    fBusy = false;
    throw;
  }
}

// Gives texts such as "2 components, 1 contour, 12 nodes". Nodes are the outline's own and appear
// only along with contours, so a purely composite glyph shows just its components.
std::string TOutlineBase::GetStatusGlyphInfoBasic() const {
  std::string text;
  const int32_t components = NumberOfComponentsElements();
  if (components > 0) text = Plural(components, "1 component", "%d components");
  const int32_t contours = NumberOfContours();
  if (contours > 0) {
    if (!text.empty()) text += ", ";
    text += Plural(contours, "1 contour", "%d contours");
    text += ", ";
    text += Plural(NumberOfPoints(), "1 node", "%d nodes");
  }
  return text.empty() ? "Empty" : text;
}

std::string TOutlineBase::ToPath(bool aSingleLine, const std::string& aFill) const {
  // The work is done on a decomposed copy, so the conversion to cubic curves leaves the stored
  // outline as it is.
  TOutlineContours contours;
  ConvertToSimple(contours);
  contours.SetAllBezierCurves(TBezierCurve::bcCubicCFF, 0);
  return contours.ToPath(aSingleLine, aFill);
}

// ---------------------------------------------------------------- boxes

void TOutlineBase::RefreshBoxes() {
  // Leaving early keeps the outdated flag, so boxes asked for during loading are measured at the
  // first request afterwards. The flag is cleared only after the measurement, and one that throws
  // is tried again next time.
  if (!fParent || fParent->GlyphLoading() || !fBoundingBoxesOutdated) return;
  CalcBoundingBoxes();
  fBoundingBoxesOutdated = false;
}

void TOutlineBase::CalcBoundingBoxes() {
  const TBoundingRects r = fElements->CalcBoundings(fParent ? fParent->ItalicAngle() : 0);
  fBoundingBoxPoint = r.BoundingBoxPoint;
  fBoundingBoxInk = r.BoundingBoxInk;
  fBoundingBoxOn = r.BoundingBoxOn;
  fBoundingBoxRevSlanted = r.BoundingBoxRevSlanted;
}

// Accepts boxes measured elsewhere under the same conditions in which RefreshBoxes would measure.
// The values are not compared with the elements, so the caller must have measured the present
// geometry at the parent's italic angle.
void TOutlineBase::TakeMeasuredBoxes(const TBoundingRects& aBoxes) {
  if (!fParent || fParent->GlyphLoading() || !fBoundingBoxesOutdated) return;
  fBoundingBoxPoint = aBoxes.BoundingBoxPoint;
  fBoundingBoxInk = aBoxes.BoundingBoxInk;
  fBoundingBoxOn = aBoxes.BoundingBoxOn;
  fBoundingBoxRevSlanted = aBoxes.BoundingBoxRevSlanted;
  fBoundingBoxesOutdated = false;
}

// Holds one answer for VisualBoundingBoxSkewedMember, for exactly this member and angle. A second
// call replaces the first, and Changed discards it, so it has to be set after the last edit.
void TOutlineBase::PresetMemberBox(int32_t aMemberIndex, double aAngleX, const TDoubleRect& aBox) {
  if (!fMemberBoxPreset) fMemberBoxPreset = std::make_unique<TMemberBoxPreset>();
  fMemberBoxPreset->Member = aMemberIndex;
  fMemberBoxPreset->AngleX = aAngleX;
  fMemberBoxPreset->Box = aBox;
}

TOutlineBase::TFlattenedBoxes& TOutlineBase::MakeFlattenedBoxes() {
  if (!fFlattened) fFlattened = std::make_unique<TFlattenedBoxes>();
  return *fFlattened;
}

void TOutlineBase::RefreshFlattenedBoxes() {
  if (!fParent || fParent->GlyphLoading() || !fBoundingBoxesFlattenedOutdated) return;
  CalcBoundingBoxesFlattened();
  fBoundingBoxesFlattenedOutdated = false;
}

bool TOutlineBase::NeedsFlattenedBoxes() const {
  if (fParent && fParent->HasPathDecorations()) return true;
  for (const auto& e : *fElements)
    if (e->Mask() || e->IsStroked()) return true;
  // A placed glyph that is measured flattened (a stroke, a mask) makes this
  // outline's flattened boxes differ from its plain ones too. The depth
  // bound stops a component cycle.
  thread_local int tDepth = 0;
  // Unlike the counting guard, this limit answers false instead of throwing, so measuring a deeply
  // nested outline falls back to the plain boxes at that level.
  if (tDepth >= kMaxComponentDepth) return false;
  ++tDepth;
  // The result goes through a variable and a break, not a return inside the loop, so that the
  // depth is lowered again below.
  bool placedNeeds = false;
  for (const auto& e : *fElements) {
    const TOutlineComponent* c = e->AsComponent();
    IComponentGlyph* glyph = c ? c->Component().GetGlyph() : nullptr;
    if (!glyph) continue;
    const TOutlineBase* placed = glyph->LayerOutline(GetBaseLayer());
    if (!placed) placed = glyph->MainOutline();
    if (placed && placed != this && placed->NeedsFlattenedBoxes()) {
      placedNeeds = true;
      break;
    }
  }
  --tDepth;
  return placedNeeds;
}

void TOutlineBase::CalcBoundingBoxesFlattened() {
  // A separate measurement needs all three: a reason to flatten, a parent of the layer type that
  // can build the temporary layer, and a layer actually returned. If one is missing, control falls
  // through to the plain boxes.
  if (NeedsFlattenedBoxes())
    if (auto* layer = dynamic_cast<TGlyphLayerNew*>(fParent))
      if (std::unique_ptr<TGlyphLayerTemp> temp = layer->BuildFlattenedTemp()) {
        const TBoundingRects r = temp->Outline().Elements().CalcBoundings(fParent->ItalicAngle());
        TFlattenedBoxes& flat = MakeFlattenedBoxes();
        flat.Point = r.BoundingBoxPoint;
        flat.Ink = r.BoundingBoxInk;
        flat.On = r.BoundingBoxOn;
        flat.RevSlanted = r.BoundingBoxRevSlanted;
        return;
      }
  // The flattened boxes are the plain ones.
  RefreshBoxes();
  // The absence of this record is the signal for the flattened getters to return the plain boxes,
  // so a stale one must not survive.
  fFlattened.reset();
}

// The reference names a member, so the values behind it change with the next measurement. Copy the
// box before editing the outline if the old extent is still needed.
const TDoubleRect& TOutlineBase::BoundingBox() {
  RefreshBoxes();
  return fBoundingBoxPoint;
}
const TDoubleRect& TOutlineBase::BoundingBoxInk() {
  RefreshBoxes();
  return fBoundingBoxInk;
}
const TDoubleRect& TOutlineBase::BoundingBoxOn() {
  RefreshBoxes();
  return fBoundingBoxOn;
}
const TDoubleRect& TOutlineBase::BoundingBoxRevSlanted() {
  RefreshBoxes();
  return fBoundingBoxRevSlanted;
}
// Measures only the point box and stores it apart from the four regular ones. The outdated flag
// stays set, so a later request for the ink or on-curve box still runs the full measurement.
// Repeated calls between two changes use the stored result.
const TDoubleRect& TOutlineBase::PointBox() {
  // Where BoundingBox() would not measure, it answers.
  if (!fParent || fParent->GlyphLoading() || !fBoundingBoxesOutdated) return fBoundingBoxPoint;
  if (!fPointBoxMeasured) {
    // The point box of CalcBoundings: the contours' own, or the decomposed
    // copy's for an outline with components (measured without copying).
    if (fElements->OutlineComponents().Count() == 0) {
      fPointBox = fElements->OutlineContours().CalculateContourGlyfBoundings();
    } else {
      TDoubleRect box{};
      bool any = false;
      for (const auto& e : *fElements) e->AddDecomposedPointBox(box, any);
      // The flag distinguishes an outline without any contribution, which gets the zero box, from
      // one whose box happens to have zero coordinates.
      fPointBox = any ? box : TDoubleRect{};
    }
    fPointBoxMeasured = true;
  }
  return fPointBox;
}

const TDoubleRect& TOutlineBase::PointBoxFlattened() {
  // Where BoundingBoxFlattened() would not measure, it answers; otherwise
  // its flattened point box is the plain one.
  if (!fParent || fParent->GlyphLoading() || !fBoundingBoxesFlattenedOutdated)
    return fFlattened ? fFlattened->Point : fBoundingBoxPoint;
  if (NeedsFlattenedBoxes()) return BoundingBoxFlattened();
  return PointBox();
}

const TDoubleRect& TOutlineBase::BoundingBoxFlattened() {
  RefreshFlattenedBoxes();
  return fFlattened ? fFlattened->Point : fBoundingBoxPoint;
}
const TDoubleRect& TOutlineBase::BoundingBoxInkFlattened() {
  RefreshFlattenedBoxes();
  return fFlattened ? fFlattened->Ink : fBoundingBoxInk;
}
const TDoubleRect& TOutlineBase::BoundingBoxOnFlattened() {
  RefreshFlattenedBoxes();
  return fFlattened ? fFlattened->On : fBoundingBoxOn;
}
const TDoubleRect& TOutlineBase::BoundingBoxRevSlantedFlattened() {
  RefreshFlattenedBoxes();
  return fFlattened ? fFlattened->RevSlanted : fBoundingBoxRevSlanted;
}

TDoubleRect TOutlineBase::ElementVisualBoundingBox(int32_t aIndex) const {
  return fElements->Items(aIndex)->VisualBoundingBox();
}

TDoubleRect TOutlineBase::VisualBoundingBoxSkewed(double aAngleX) const {
  auto contours = std::make_unique<TOutlineContours>();
  ConvertToSimple(*contours);
  TDoubleRect box{};
  contours->VisualBoundingBoxRangeSkewed(box, 0, 0, aAngleX);
  TGarbageCollector::Collect(std::move(contours));
  return box;
}

// The index counts components only, while the element list also holds paths, so the member is
// looked up by address. With a path followed by two components, index 1 means the third element.
// The contours are the decomposed ones, and without a match aContours stays as it was.
void TOutlineBase::MemberContoursInto(int32_t aIndex, TOutlineContours& aContours) const {
  const TOutlineComponents& members = fElements->OutlineComponents();
  TCompositeMember* member = members.Items(aIndex);
  for (const auto& e : *fElements)
    if (TOutlineComponent* c = e->AsComponent())
      if (&c->Component() == member) {
        c->CopyDecomposed(aContours);
        return;
      }
}

TDoubleRect TOutlineBase::GlyphVisualBoundingBox(int32_t aIndex) const {
  TOutlineContours contours;
  MemberContoursInto(aIndex, contours);
  return contours.CalculateContourVisualBoundings();
}

TDoubleRect TOutlineBase::VisualBoundingBoxSkewedMember(int32_t aMemberIndex, double aAngleX) const {
  // The angle is compared exactly, so even a slightly different one misses the preset and is
  // measured below.
  if (fMemberBoxPreset && aMemberIndex >= 0 && aMemberIndex == fMemberBoxPreset->Member &&
      aAngleX == fMemberBoxPreset->AngleX)
    return fMemberBoxPreset->Box;
  TOutlineContours contours;
  MemberContoursInto(aMemberIndex, contours);
  TSkewRecord skew;
  skew.AngleX = aAngleX;
  // The contours are skewed before they are measured, since skewing the corners of the upright box
  // would in general give a box wider than the shape.
  contours.TransMatrix(skew.Matrix());
  return contours.CalculateContourVisualBoundings();
}

bool TOutlineBase::VisualBoundingBoxRangeSkewed(TDoubleRect& aBoundingBox, int32_t aIndex, int32_t aCount,
                                                double aAngleX) const {
  return fElements->OutlineContours().VisualBoundingBoxRangeSkewed(aBoundingBox, aIndex, aCount, aAngleX);
}

// Turns the corners into a contour of on-curve points and collects where it meets this outline.
// True guarantees at least one point in aPoints, which the callers rely on when they pick one.
bool TOutlineBase::ProbeCrossings(const std::vector<TCoordinatePoint>& aCorners, TCoordinateList& aPoints) {
  TContour probe(TBezierCurve::bcQuadraticTTF);
  for (const TCoordinatePoint& p : aCorners) probe.AddNewPointDouble(p.X, p.Y, true);
  return IntersectsWithContour(probe, &aPoints) && aPoints.Count() > 0;
}

bool TOutlineBase::HasPointOnOutlineMostLeft(double aYPos, TCoordinatePoint& aPoint) {
  TCoordinateList points;
  // The probe is a large rectangle whose lower edge is the line at aYPos. As long as the outline
  // lies inside -50000 to 50000, its other three sides are out of reach and every crossing found
  // is on that line.
  if (!ProbeCrossings({{-50000, aYPos}, {50000, aYPos}, {50000, 50000}, {-50000, 50000}}, points)) return false;
  aPoint = points.PointMostLeft();
  return true;
}

bool TOutlineBase::HasPointOnOutlineMostRight(double aYPos, TCoordinatePoint& aPoint) {
  TCoordinateList points;
  if (!ProbeCrossings({{-50000, aYPos}, {50000, aYPos}, {50000, 50000}, {-50000, 50000}}, points)) return false;
  aPoint = points.PointMostRight();
  return true;
}

bool TOutlineBase::HasPointOnCenterLeftStem(double aYPos, TCoordinatePoint& aPoint) {
  TCoordinateList points;
  if (!ProbeCrossings({{-50000, aYPos}, {50000, aYPos}, {50000, 50000}, {-50000, 50000}}, points)) return false;
  aPoint = points.PointCenterLeft();
  return true;
}

bool TOutlineBase::HasPointOnOutlineMostTop(double aXPos, TCoordinatePoint& aPoint) {
  TCoordinateList points;
  // Here the left edge of the rectangle is the vertical line at aXPos; the same range applies to
  // the other three sides.
  if (!ProbeCrossings({{aXPos, -50000}, {aXPos, 50000}, {50000, 50000}, {50000, -50000}}, points)) return false;
  aPoint = points.PointMostTop();
  return true;
}

bool TOutlineBase::HasPointOnOutlineVertTopBot(double aXPos, TCoordinatePoint& aPoint) {
  TCoordinateList points;
  if (!ProbeCrossings({{aXPos, -50000}, {aXPos, 50000}, {50000, 50000}, {50000, -50000}}, points)) return false;
  points.SortVertical();
  // At least one crossing is certain at this point, so the first entry exists. A single crossing
  // is taken as it is; with two or more, the second in vertical order is used.
  aPoint = points.Count() == 1 ? points[0] : points[1];
  return true;
}

// Fixes the box from outside and clears both outdated flags, so the getters return it without
// measuring. It lasts until the next Changed, after which the elements decide again.
void TOutlineBase::WOFF2ForceBoundingBox(int32_t axMin, int32_t ayMin, int32_t axMax, int32_t ayMax) {
  fBoundingBoxPoint = DoubleRect(axMin, ayMin, axMax, ayMax);
  TFlattenedBoxes& flat = MakeFlattenedBoxes();
  flat.Point = flat.Ink = flat.On = flat.RevSlanted = fBoundingBoxPoint;
  fBoundingBoxesOutdated = false;
  fBoundingBoxesFlattenedOutdated = false;
}

// ---------------------------------------------------------------- geometry

void TOutlineBase::MoveOutline(double aDiffX, double aDiffY) {
  TCM m;
  TranslationMatrix(m, aDiffX, aDiffY);
  // Going through TransMatrix takes the glyph's anchors along and reports the change.
  TransMatrix(m);
}

void TOutlineBase::ScaleOutline(double aScale) {
  TCM m;
  IdentityMatrix(m);
  MatrixScale(m, aScale, aScale);
  // This way does not call TransformGlyphAnchors, unlike MoveOutline, so a caller that scales a
  // glyph has to consider its anchors separately.
  fElements->TransMatrixEx(m);
  Changed();
}

void TOutlineBase::TransMatrix(const TCM& aMatrix) {
  fElements->TransMatrix(aMatrix);
  TransformGlyphAnchors(aMatrix);
  Changed();
}

// Components keep their placement and only the contours drawn in this outline move, together with
// the anchors.
void TOutlineBase::TransMatrixPathsAndAnchors(const TCM& aMatrix) {
  for (int32_t i = 0; i < fElements->Count(); ++i)
    if (TOutlinePath* path = fElements->Items(i)->AsPath()) path->TransMatrix(aMatrix);
  TransformGlyphAnchors(aMatrix);
  Changed();
}

void TOutlineBase::TransformGlyphAnchors(const TCM& aMatrix) {
  IComponentGlyph* glyph = GetGlyph();
  TBaseLayer* base = GetBaseLayer();
  if (!glyph || !base) return;
  // Only the glyph's own layer carries its anchors: an instance or smart
  // layer computed at the same location, or a background, moves alone.
  if (glyph->LayerOutline(base) != this) return;
  if (TGlyphLayers* layers = glyph->Layers())
    if (IGlyphLayersHost* host = layers->Host()) host->HostTransformAnchors(base, aMatrix);
}

void TOutlineBase::DoTransformScale(double aScaleX, double aScaleY, const TCoordinatePoint& aPoint) {
  TCM m;
  IdentityMatrix(m);
  MatrixScaleAt(m, aPoint, aScaleX, aScaleY);
  TransMatrix(m);
}

void TOutlineBase::DoTransformScalePerContour(double aScaleX, double aScaleY, TCornerKind aCornerKind) {
  TCM m;
  IdentityMatrix(m);
  MatrixScale(m, aScaleX, aScaleY);
  fElements->TransMatrixSolo(m, aCornerKind);
  Changed();
}

void TOutlineBase::ChangeThickness(int32_t SizeX, int32_t SizeY) {
  fElements->ChangeThickness(SizeX, SizeY);
  Changed();
}

void TOutlineBase::MakeHollow(int32_t SizeX, int32_t SizeY) {
  fElements->MakeHollow(SizeX, SizeY);
  Changed();
}

void TOutlineBase::OptimizeContours(double aTolerance) { fElements->OptimizeContours(aTolerance); }

bool TOutlineBase::AddOnCurveExtremes(bool Local) {
  // The box is copied once before any point is inserted, so each contour is compared with the same
  // extent. With Local set, an empty box is passed and nothing is measured.
  const TDoubleRect box = Local ? TDoubleRect() : BoundingBoxOn();
  bool added = false;
  for (TContour* c : fElements->OutlineContours())
    if (c->InsertOnCurveExtremePoints(true, nullptr, Local, true, box)) added = true;
  if (added) Changed();
  return added;
}

// Draws a frame from two rectangles, 256 units right of the origin. With width 1000, height 1400
// and thickness 100 the outer one spans x 256 to 1256 and y 0 to 1400, the inner one x 356 to 1156
// and y 100 to 1300. Their points run in opposite directions, which makes the inner one a hole
// under the nonzero winding rule.
void TOutlineBase::AddMissingGlyphOutlines(int32_t TheWidth, int32_t TheHeight, int32_t Thickness) {
  Clear();
  TContour& outer = fElements->AddPath(TBezierCurve::bcQuadraticTTF)->Contour();
  outer.AddNewPoint(256, 0, true);
  outer.AddNewPoint(256, TheHeight, true);
  outer.AddNewPoint(TheWidth + 256, TheHeight, true);
  outer.AddNewPoint(TheWidth + 256, 0, true);
  TContour& inner = fElements->AddPath(TBezierCurve::bcQuadraticTTF)->Contour();
  inner.AddNewPoint(Thickness + 256, Thickness, true);
  inner.AddNewPoint(TheWidth + 256 - Thickness, Thickness, true);
  inner.AddNewPoint(TheWidth + 256 - Thickness, TheHeight - Thickness, true);
  inner.AddNewPoint(Thickness + 256, TheHeight - Thickness, true);
  Changed();
}

bool TOutlineBase::AddGlyphMember(IComponentGlyph* aGlyph) {
  if (!aGlyph) return false;
  IComponentGlyph* own = GetGlyph();
  // A glyph must not reach itself through its components. Both the outline that would be placed on
  // this layer and the glyph as a whole are asked, because layers can differ in their components.
  // All tests come before the component is added, so a refusal changes nothing. Without an own
  // glyph no cycle can be checked.
  if (own) {
    if (aGlyph == own) return false;
    const TOutlineBase* placed = PlacedOutline(aGlyph);
    if (placed && placed->UsesGlyph(own->GlyphIndex())) return false;
    if (aGlyph->UsesGlyph(own->GlyphIndex())) return false;
  }
  fElements->AddComponent()->Component().SetGlyph(aGlyph);
  Changed();
  return true;
}

// ---------------------------------------------------------------- decomposition

void TOutlineBase::ConvertToSimple(TOutlineContours& aOutlineContours) const {
  TCM identity;
  IdentityMatrix(identity);
  ConvertToSimple(aOutlineContours, identity, false);
}

void TOutlineBase::ConvertToSimple(TOutlineContours& aOutlineContours, const TCM& aMatrix,
                                   bool aOppositeDirection) const {
  // The cast only gives the temporary list its owner. Direction and matrix are applied to the
  // decomposed contours in that list, not to the ones stored here.
  auto temp = std::make_unique<TOutlineElements>(const_cast<TOutlineBase*>(this));
  try {
    fElements->Decompose(*temp);
    for (TContour* c : temp->OutlineContours()) {
      if (aOppositeDirection) c->ChangeDirection();
      c->TransMatrixComplete(aMatrix);
      // Contours are appended as duplicates because the temporary list is given up afterwards.
      // Whatever aOutlineContours already held stays in front.
      aOutlineContours.AddDuplicateFrom(*c);
    }
  } catch (...) {
    TGarbageCollector::Collect(std::move(temp));
    throw;
  }
  TGarbageCollector::Collect(std::move(temp));
}

void TOutlineBase::ConvertToSimple(TOutlineElements& aElements, const TElementSelection& aSelectionIn,
                                   TElementSelection& aSelectionOut) {
  // The selection is matched by element index, so the indexes must agree with the list before the
  // loop starts.
  fElements->ForceValidIndexes();
  aSelectionOut.Clear();
  for (const auto& e : *fElements) {
    if (!aSelectionIn.SelectionExists(e->ElementIndex())) {
      aElements.AddElement(*e);
      continue;
    }
    // One selected element can turn into several, so everything added from this position on
    // becomes the new selection. If three elements are already in the list and a component yields
    // two contours, 3 and 4 are selected.
    const int32_t first = aElements.Count();
    e->CopyDecomposed(aElements);
    for (int32_t i = first; i < aElements.Count(); ++i) aSelectionOut.AddSelection(i);
  }
}

void TOutlineBase::Decompose(const TElementSelection& aSelectionIn, TElementSelection& aSelectionOut) {
  // With nothing selected the outline, its instructions and aSelectionOut are left untouched.
  if (aSelectionIn.Count() == 0) return;
  TOutlineElements result(this);
  ConvertToSimple(result, aSelectionIn, aSelectionOut);
  // The result is already built from the old elements, so they can go now. The instructions go
  // with them, as TrueType instructions address points by number and decomposing changes the
  // numbering.
  Clear();
  fElements->TakeOver(result);
  Changed();
}

void TOutlineBase::Decompose() {
  TOutlineElements decomposed(this);
  fElements->Decompose(decomposed);
  fInstructionStream.reset();
  fElements->TakeOver(decomposed);
  Changed();
}

void TOutlineBase::DecomposeHybrids() {
  if (GlyphType() == TGlyphType::gtHybrid) Decompose();
}

void TOutlineBase::FlattenComponents() {
  // Below a depth of 2 no component places another one, so there is nothing to flatten.
  if (NumberOfComponentDepth() < 2) return;
  auto flat = std::make_unique<TOutlineElements>(this);
  TCM identity;
  IdentityMatrix(identity);
  fElements->AddFlattened(*flat, identity);
  // The new list has to report to this outline before it takes over, and the old one is silenced
  // so that freeing it cannot pass on a change.
  BindElements(*flat);
  fElements->OnChange = nullptr;
  fElements = std::move(flat);
}

bool TOutlineBase::ForceSupportedComponents() {
  const bool changed = fElements->ForceSupportedComponents();
  // Instructions are given up only if a component was really altered. RemoveHintingData also
  // reports the change.
  if (changed) RemoveHintingData();
  return changed;
}

// ---------------------------------------------------------------- instructions

void TOutlineBase::RemoveHintingData() {
  fInstructionStream.reset();
  Changed();
}

int64_t TOutlineBase::HintingDataCopyFrom(TStream& aSource, int64_t aCount) {
  if (aCount <= 0) return 0;
  // The length is checked before the instruction stream is created or moved, so a source that is
  // too short leaves the present instructions alone.
  aSource.CheckRemaining(aCount);
  TMemoryStream& stream = EditInstructionStream();
  // Writing starts at the end, so repeated calls append their pieces in order instead of replacing
  // earlier ones.
  stream.Seek(0, TSeekOrigin::soEnd);
  return stream.CopyFrom(aSource, aCount);
}

// ---------------------------------------------------------------- streams

namespace {

// Count (uint32 big-endian), then the bytes.
void WriteInstructionBlock(TStream& aStream, const TMemoryStream& aInstructions) {
  // The count is written even for empty instructions, since the reader expects it. Three bytes
  // become 00 00 00 03 and the bytes themselves, seven in all.
  WriteUInt32BE(aStream, static_cast<int64_t>(aInstructions.Bytes().size()));
  if (!aInstructions.Bytes().empty())
    aStream.WriteBuffer(aInstructions.Bytes().data(), static_cast<int64_t>(aInstructions.Bytes().size()));
}

std::vector<uint8_t> ReadInstructionBlock(TStream& aStream) {
  const uint32_t count = ReadUInt32BE(aStream);
  // The count is checked against the stream before the vector is sized, so a damaged value cannot
  // request gigabytes of memory.
  aStream.CheckRemaining(count);
  std::vector<uint8_t> bytes(count);
  if (count) aStream.ReadBuffer(bytes.data(), count);
  return bytes;
}

// The older records store a 16-bit count, which limits them to 65535 bytes.
std::vector<uint8_t> ReadInstructions16(TStream& aStream) {
  const uint16_t count = ReadUInt16BE(aStream);
  aStream.CheckRemaining(count);
  std::vector<uint8_t> bytes(count);
  if (count) aStream.ReadBuffer(bytes.data(), count);
  return bytes;
}

TDoubleRect ReadFiniteRect(TStream& aStream) {
  TDoubleRect r;
  // One statement per side fixes the reading order as left, top, right, bottom; as arguments of a
  // single call the order would be unspecified.
  r.Left = ReadFiniteDouble(aStream);
  r.Top = ReadFiniteDouble(aStream);
  r.Right = ReadFiniteDouble(aStream);
  r.Bottom = ReadFiniteDouble(aStream);
  return r;
}

}  // namespace

void TOutlineBase::PreciseSaveToStreamEx(TStream& aStream) const {
  fElements->SaveToStreamEx(aStream);
  WriteInstructionBlock(aStream, InstructionStream());
}

// Above version 8 the elements read their own format. Up to 8 a kind byte decides: 1 for contours,
// 2 for components, and any other value gives an empty outline.
void TOutlineBase::PreciseLoadFromStreamEx(TStream& aStream, uint32_t aVersion) {
  // Everything is read aside first: a damaged stream leaves the outline as it was.
  TOutlineElements elements(this);
  std::vector<uint8_t> instructions;
  TDoubleRect boxes[4];
  bool restoreBoxes = false;
  bool boxesOutdated = true;
  // Starts with the current state, so a stream that carries no overlap information leaves it
  // unchanged.
  THasOverlap overlap = fHasOverlap2;
  TDoubleRect pointBox = fBoundingBoxPoint;
  if (aVersion > 8) {
    elements.LoadFromStreamEx(aStream, aVersion);
    instructions = ReadInstructionBlock(aStream);
  } else {
    const uint8_t kind = ReadUInt8(aStream);
    if (kind == 1) {
      if (aVersion >= 7) {
        for (TDoubleRect& b : boxes) b = ReadFiniteRect(aStream);
        const uint8_t o = ReadUInt8(aStream);
        // The range is tested before the cast, so the enumeration never holds a value it does not
        // define.
        if (o > static_cast<uint8_t>(THasOverlap::hoNo)) throw EReadException("Invalid overlap state in stream");
        overlap = static_cast<THasOverlap>(o);
        boxesOutdated = ReadUInt8(aStream) != 0;
        restoreBoxes = true;
      }
      const int16_t n = ReadInt16BE(aStream);
      if (n <= 0) RaiseFontExceptionFmt("Simple Glyph with %d number of contours", {n});
      if (aVersion < 7) pointBox = ReadFiniteRect(aStream);
      aStream.CheckRemaining(static_cast<int64_t>(n) * 5);
      for (int16_t i = 0; i < n; ++i) elements.AddPath(TBezierCurve::bcQuadraticTTF)->Contour().LoadFromStream(aStream);
      if (aVersion >= 7) {
        elements.DeleteInvalidElements();
        instructions = ReadInstructionBlock(aStream);
      } else {
        instructions = ReadInstructions16(aStream);
      }
    } else if (kind == 2) {
      const int16_t n = ReadInt16BE(aStream);
      // A contour count of -1 marks a composite glyph, as in the TrueType glyf table.
      if (n != -1) RaiseFontExceptionFmt("Composite Glyph with %d number of contours", {n});
      pointBox = ReadFiniteRect(aStream);
      const uint16_t members = ReadUInt16BE(aStream);
      aStream.CheckRemaining(static_cast<int64_t>(members) * 62);
      for (uint16_t i = 0; i < members; ++i) elements.AddComponent()->Component().LoadFromStream(aStream);
      instructions = ReadInstructions16(aStream);
      elements.InitCompositeConnections();
    }
  }
  Clear();
  fElements->TakeOver(elements);
  SetInstructions(instructions);
  fHasOverlap2 = overlap;
  // The boxes and flags are written after the elements have been taken over, because a change
  // reported by that step would mark them outdated again.
  if (restoreBoxes) {
    fBoundingBoxPoint = boxes[0];
    fBoundingBoxInk = boxes[1];
    fBoundingBoxOn = boxes[2];
    fBoundingBoxRevSlanted = boxes[3];
    // Stored boxes count as current only if the stream says so and there are no elements. With two
    // contours and a stored flag of 0 they are still measured again; until then they serve as the
    // answer.
    fBoundingBoxesOutdated = boxesOutdated || fElements->Count() > 0;
  } else {
    fBoundingBoxPoint = pointBox;
  }
  fBoundingBoxesFlattenedOutdated = true;
  fPointBoxMeasured = false;
}

void TOutlineBase::SaveToUniversalStream(TStream& aStream) const {
  fElements->SaveToStreamUniversal(aStream);
  WriteInstructionBlock(aStream, InstructionStream());
}

void TOutlineBase::LoadFromUniversalStream(TStream& aStream, double aScale) {
  TOutlineElements elements(this);
  elements.LoadFromStreamUniversal(aStream);
  const std::vector<uint8_t> instructions = ReadInstructionBlock(aStream);
  Clear();
  fElements->TakeOver(elements);
  // A factor within 0.0001 of 1 is treated as no scaling, which keeps the coordinates exactly as
  // read. 1.00005 is skipped, while 2.048 is applied.
  if (std::fabs(aScale - 1) > 1e-4) ScaleOutline(aScale);
  // The instructions are set last because Clear above would have removed them.
  SetInstructions(instructions);
}

void TOutlineBase::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  TOutlineElements elements(this);
  std::vector<uint8_t> instructions;
  TDoubleRect pointBox = fBoundingBoxPoint;
  // Only the low byte selects the kind, so 0x0101 is read as 1. A kind other than 1 or 2 leaves an
  // empty outline.
  const uint16_t kind = ReadUInt16BE(aStream) & 0xFF;
  if (kind == 1) {
    pointBox = ReadFiniteRect(aStream);
    const uint32_t n = ReadUInt32BE(aStream);
    if (n < 1 || n > 0x7FFFFFFF) RaiseFontExceptionFmt("Simple Glyph with %d number of contours", {n});
    // The product is formed in 64 bits: the largest count accepted above times 7 is about 15
    // billion, which would overflow 32 bits and defeat the check.
    aStream.CheckRemaining(static_cast<int64_t>(n) * 7);
    for (uint32_t i = 0; i < n; ++i)
      elements.AddPath(TBezierCurve::bcQuadraticTTF)->Contour().LoadFromProjectStream(aStream, aVersion);
    instructions = ReadInstructionBlock(aStream);
    // The value is not used, but the byte has to be consumed so that the next record starts at the
    // right position.
    if (aVersion >= 4) ReadUInt8(aStream);
  } else if (kind == 2) {
    pointBox = ReadFiniteRect(aStream);
    const uint32_t members = ReadUInt32BE(aStream);
    aStream.CheckRemaining(static_cast<int64_t>(members) * 62);
    for (uint32_t i = 0; i < members; ++i) elements.AddComponent()->Component().LoadFromStream(aStream);
    instructions = ReadInstructionBlock(aStream);
  }
  Clear();
  fElements->TakeOver(elements);
  SetInstructions(instructions);
  // The stored box answers while the glyph is loading. Afterwards an outdated flag leads to a new
  // measurement, which replaces it.
  fBoundingBoxPoint = pointBox;
}

void TOutlineBase::SaveHintingDataToStream(TStream& StreamData) const {
  WriteInstructionBlock(StreamData, InstructionStream());
}

void TOutlineBase::LoadHintingDataFromStream(TStream& StreamData) {
  // The block is read completely before the old instructions are replaced, so a read that throws
  // leaves them in place.
  SetInstructions(ReadInstructionBlock(StreamData));
  Changed();
}

}  // namespace vc
