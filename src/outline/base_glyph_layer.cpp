/*
 * Implements what the layers of a glyph have in common: an outline with its selection, tag and
 * issues, and the copying, checks and status texts built on them. The selection, its boxes and the
 * tag call back into the layer through OnChange. Matters of the whole glyph go to fOwner, and a
 * layer without one falls back to loose selections or neutral values. Selections hold indexes into
 * the outline, which is why the loading and decomposing commands clear them. The colour-layer hit
 * tests and the colour metrics check share ForEachColorLayer, which borrows each painted glyph's
 * layer for one visit.
 */
#include "outline/base_glyph_layer.h"

#include <cmath>

#include "fontdata/font_data_types_geometry.h"
#include "geometry/contour.h"
#include "geometry/coordinate_list.h"
#include "geometry/intersecting.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_element.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/base_layer.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// The maker's mark on a 2048-unit em: a square frame with a counter, a
// diamond inside it and two bars beside it, all on-curve quadratic contours.
struct TMarkContour {
  std::vector<TCoordinatePoint> Points;
};
// The point order sets the direction of each contour. The frame, diamond and bars run clockwise
// with y pointing up, and the second contour runs the other way, so it cuts a hole under the
// nonzero winding rule. Reversing one list would fill or empty the wrong area.
const TMarkContour kMark[] = {
    {{{0, 0}, {0, 1400}, {1400, 1400}, {1400, 0}}},
    {{{240, 240}, {1160, 240}, {1160, 1160}, {240, 1160}}},
    {{{700, 420}, {420, 700}, {700, 980}, {980, 700}}},
    {{{1560, 0}, {1560, 1400}, {1720, 1400}, {1720, 0}}},
    {{{1840, 0}, {1840, 700}, {2000, 700}, {2000, 0}}},
};

// Gives null both when the layer has no glyph and when its glyph is of another class, so callers
// have to test the result.
TGlyphContainer* GlyphContainerOf(const TBaseGlyphLayer& aLayer) {
  return dynamic_cast<TGlyphContainer*>(aLayer.LayerGlyph());
}

// The horizontal clipping lines of the font's master metrics at aBaseLayer
// (the default master's for none); 0 without a font or master.
struct TClipping {
  double Ascent = 0;
  double Descent = 0;
};
TClipping MasterClipping(TFontContainer* aFont, const TBaseLayer* aBaseLayer) {
  TClipping result;
  if (!aFont) return result;
  TFontMasters& masters = aFont->FontMasters();
  const TBaseLayer* layer = aBaseLayer ? aBaseLayer : masters.DefaultMaster();
  if (!layer) return result;
  // The metrics instance belongs to this function and is freed on return, so the two values are
  // copied out of it.
  const std::unique_ptr<TMetricsInstance> metrics = masters.MetricsNeeded(layer);
  result.Ascent = metrics->Metrics().f_hcla;
  result.Descent = metrics->Metrics().f_hcld;
  return result;
}

// Calls aVisit(index, instance layer) for each colour layer of aLayer's
// glyph that paints a glyph, bottom first or (aTopDown) top first, with
// that glyph's layer at aLayer's base layer; aVisit returns false to stop.
// Each instance is freed before the next is made.
template <class F>
void ForEachColorLayer(const TBaseGlyphLayer& aLayer, bool aTopDown, const F& aVisit) {
  TGlyphContainer* glyph = GlyphContainerOf(aLayer);
  if (!glyph) return;
  const TColorGlyphs& colors = glyph->ColorGlyphs();
  const int32_t count = colors.Count();
  for (int32_t k = 0; k < count; ++k) {
    // The visitor gets the position in the colour list, not the visit number: with 3 layers a
    // top-down walk passes 2, 1, 0. An entry without a glyph is skipped but keeps its index, so
    // the numbers can be used as selection indexes.
    const int32_t index = aTopDown ? count - 1 - k : k;
    TGlyphContainer* painted = colors.Items(index).fGlyph;
    if (!painted) continue;
    // The instance lives until the end of this pass; a visitor must not keep the layer reference
    // it is given.
    const std::unique_ptr<TLayerInstance> instance = painted->Layers()->InstanceNeededEx(aLayer.GetBaseLayer());
    if (!aVisit(index, *instance->Layer())) return;
  }
}

// The colour-layer hit tests: aGlyphs (when given) emptied, then the index
// of every colour layer aMatch accepts added.
template <class F>
bool CollectColorLayers(const TBaseGlyphLayer& aLayer, bool aTopDown, TElementSelection* aGlyphs, const F& aMatch) {
  if (aGlyphs) aGlyphs->Clear();
  bool found = false;
  ForEachColorLayer(aLayer, aTopDown, [&](int32_t aIndex, TGlyphLayerNew& aInstance) {
    // Returning true here means "go on", not "matched". The walk covers all layers even after a
    // hit, because aGlyphs has to receive each match.
    if (!aMatch(aInstance)) return true;
    found = true;
    if (aGlyphs) aGlyphs->AddSelection(aIndex);
    return true;
  });
  return found;
}

}  // namespace

TBaseGlyphLayer::TBaseGlyphLayer(ILayerStack* aOwner) : fOwner(aOwner) {
  fMain = std::make_unique<TOutlineData>(this);
}

TGlyphLayerSelection& TBaseGlyphLayer::MakeSelection() {
  fSelection = std::make_unique<TGlyphLayerSelection>(this);
  fSelection->OnChange = [this] { SelectionChanged(); };
  return *fSelection;
}

void TBaseGlyphLayer::ClearOwnSelection() {
  // Without a selection object, the colour and anchor selections may still exist in the owner or
  // in the loose members, so they are cleared directly. Nothing is created just to be emptied.
  if (fSelection) {
    fSelection->Clear();
    return;
  }
  ClearColorGlyphSelection();
  ClearAnchorSelection();
}

void TBaseGlyphLayer::ClearColorGlyphSelection() {
  if (fOwner)
    fOwner->ClearGlyphColorSelection();
  else if (fLooseColorSelection)
    fLooseColorSelection->Clear();
}

void TBaseGlyphLayer::ClearAnchorSelection() {
  if (fOwner)
    fOwner->ClearGlyphAnchorSelection();
  else if (fLooseAnchorSelection)
    fLooseAnchorSelection->Clear();
}

TSelectionBoundingBoxes& TBaseGlyphLayer::MakeSelectionBoundingBoxes() {
  fSelectionBoundingBoxes = std::make_unique<TSelectionBoundingBoxes>(this);
  fSelectionBoundingBoxes->OnChange = [this] { SelectionChanged(); };
  return *fSelectionBoundingBoxes;
}

TTagObject& TBaseGlyphLayer::MakeTagObject() const {
  // Callable on a const layer, so that merely asking for the tag can create it. The owner's
  // StackTags is handed over when there is an owner, else null.
  fTagObject = std::make_unique<TTagObject>(fOwner ? fOwner->StackTags() : nullptr);
  fTagObject->OnChange = [this](TTagObject*) {
    if (fOwner) fOwner->TagPropertyChanged();
  };
  return *fTagObject;
}

void TBaseGlyphLayer::SaveTagToStream(TStream& aStream) const {
  // A temporary untagged object is written when the layer has none, so the stream holds a tag
  // record in either case and what follows stays in its place.
  if (fTagObject)
    fTagObject->SaveToStream(aStream);
  else
    TTagObject(nullptr).SaveToStream(aStream);
}

void TBaseGlyphLayer::LoadTagFromStream(TStream& aStream) {
  TTagObject::LoadOnFirstUse(aStream, fTagObject.get(), [this]() -> TTagObject& { return MakeTagObject(); });
}

void TBaseGlyphLayer::AssignTag(const TTagObject& aSource) {
  // An untagged source is skipped only while this layer has no tag object. If one exists it must
  // take the assignment, or the old tag would survive the copy.
  if (fTagObject || !aSource.IsUntagged()) TagObject().Assign(aSource);
}

TOutlineIssues& TBaseGlyphLayer::MakeIssues() const {
  fIssues = std::make_unique<TOutlineIssues>(const_cast<TBaseGlyphLayer*>(this));
  return *fIssues;
}

TBaseGlyphLayer::~TBaseGlyphLayer() {
  // The handlers come off before anything is freed, since they call back into this layer and a
  // late change would reach an object being taken apart. The outline is the last of these parts to
  // go, after the selection objects that were made for this layer.
  if (fSelection) fSelection->OnChange = nullptr;
  if (fSelectionBoundingBoxes) fSelectionBoundingBoxes->OnChange = nullptr;
  if (fTagObject) fTagObject->OnChange = nullptr;
  fSelectionBoundingBoxes.reset();
  fSelection.reset();
  fTagObject.reset();
  fMain.reset();
}

int32_t TBaseGlyphLayer::GlyphIndex() const {
  // The -1 for a layer without a glyph is what FixCompositeRecursion tests for.
  IComponentGlyph* g = LayerGlyph();
  return g ? g->GlyphIndex() : -1;
}

bool TBaseGlyphLayer::IsMaster() const {
  const TBaseLayer* b = GetBaseLayer();
  // A layer without a base layer is not a master, and neither is one whose base layer has a type
  // other than these two.
  return b && (b->LayerType() == TLayerType::ltPrimaryMaster || b->LayerType() == TLayerType::ltIntermediateMaster);
}

std::string TBaseGlyphLayer::DisplayName() const {
  const TBaseLayer* b = GetBaseLayer();
  return b ? b->Name() : std::string();
}

// ---------------------------------------------------------------- owner services

double TBaseGlyphLayer::ItalicAngle() const { return fOwner ? fOwner->StackItalicAngle(GetBaseLayer()) : 0; }

bool TBaseGlyphLayer::HasPathDecorations() const {
  const TPathDecorations* d = const_cast<TBaseGlyphLayer*>(this)->GetPathDecorations();
  return d && d->Count() > 0;
}

void TBaseGlyphLayer::MoveReferringComponents(double aDiffX) {
  if (fOwner) fOwner->MoveCompositeMembers(aDiffX);
}

TElementSelection& TBaseGlyphLayer::ColorGlyphSelection() {
  // With an owner the selection is the owner's, so what one layer selects is seen by other layers
  // that reach the same owner. The loose one is made on first use and belongs to this layer alone.
  if (fOwner) return fOwner->GlyphColorSelection();
  if (!fLooseColorSelection) fLooseColorSelection = std::make_unique<TElementSelection>();
  return *fLooseColorSelection;
}

TAnchorSelection& TBaseGlyphLayer::AnchorSelection() {
  if (fOwner) return fOwner->GlyphAnchorSelection();
  if (!fLooseAnchorSelection) fLooseAnchorSelection = std::make_unique<TAnchorSelection>();
  return *fLooseAnchorSelection;
}

TElementSelectionMode TBaseGlyphLayer::GlyphSelectionMode() const {
  return fOwner ? fOwner->GlyphDrawSelectionMode() : TElementSelectionMode::smElement;
}

void TBaseGlyphLayer::ResetControlPointContour() {
  if (fOwner)
    fOwner->ResetControlPointContour();
  else
    SelectionBoundingBoxes().ResetControlPointContour();
}

bool TBaseGlyphLayer::ColorLayerBoundingBox(int32_t aIndex, TDoubleRect& aBox) {
  // Without an owner the result is false and aBox keeps the caller's value.
  return fOwner && fOwner->GlyphColorLayerBoundingBox(GetBaseLayer(), aIndex, aBox);
}

// ---------------------------------------------------------------- selection

void TBaseGlyphLayer::SetSelectionMode(TElementSelectionMode aValue) {
  TGlyphLayerSelection& s = GetSelection();
  // Setting the current mode again must not touch the sub-mode. A real switch does reset it: going
  // from element mode with rotate and skew to point mode and back ends in resize.
  if (s.SelectionModeForw() == aValue) return;
  s.SetSelectionModeForw(aValue);
  if (aValue == TElementSelectionMode::smElement)
    s.SetContourSelectionModeForw(TContourSelectionMode::csmResize);
  else if (aValue == TElementSelectionMode::smPoint)
    s.SetPointSelectionMode(TPointSelectionMode::psmMove);
}

void TBaseGlyphLayer::SetContourSelectionMode(TContourSelectionMode aValue) {
  TGlyphLayerSelection& s = GetSelection();
  if (s.ContourSelectionModeForw() == aValue) return;
  // Entering rotate and skew starts from a reset control point contour. The test above keeps a
  // repeated call from resetting it midway.
  if (aValue == TContourSelectionMode::csmRotateAndSkew) ResetControlPointContour();
  s.SetContourSelectionModeForw(aValue);
}

TOutlineSelectionInfo TBaseGlyphLayer::GetSelectionInfo() {
  TOutlineSelectionInfo info;
  TGlyphLayerSelection& s = GetSelection();
  const TElementSelectionMode mode = s.SelectionModeForw();
  // In the colour modes the outline is not consulted, so only the colour glyph count is filled in.
  if (mode == TElementSelectionMode::smColorCOLR || mode == TElementSelectionMode::smColorSVG) {
    info.NumberOfColorGlyphs = s.ColorGlyphSelection().Count();
    return info;
  }
  const TElementSelectionInfo e = Outline().Elements().SelectionInfo(s.ElementSelection());
  info.NumberOfComponents = e.SelectedComponents;
  info.NumberOfConctours = e.SelectedContours;
  info.NumberOfPoints = s.PointSelection().Count();
  return info;
}

void TBaseGlyphLayer::PreventSelectionOutOfBounds() {
  // Works on the member rather than GetSelection(), so a layer that never had a selection does not
  // get one here.
  if (!fSelection) return;
  const TOutlineElements& elements = Outline().Elements();
  for (const TPointSelectionItem& item : fSelection->PointSelection().Items()) {
    TTrueTypePoint* node;
    if (!elements.GetNode(item, node)) {
      // One item without a node drops the whole point selection, not just that item. The loop must
      // end at once, because the list it walks has been cleared.
      fSelection->ClearPointSelection();
      break;
    }
  }
  for (const TElementSelectionItem& item : fSelection->ElementSelection().Items()) {
    if (item.ElementIndex < 0 || item.ElementIndex >= elements.Count()) {
      fSelection->ClearElementSelection();
      break;
    }
  }
}

TElementSelectionOptions TBaseGlyphLayer::GetElementSelectionOptions() {
  TElementSelectionOptions o;
  const TElementSelection& sel = GetSelection().ElementSelection();
  const TOutlineElements& elements = Outline().Elements();
  const int32_t n = sel.Count();
  const int32_t e = elements.Count();
  o.HasSelection = n > 0;
  // Element 0 lies at the front. With 3 elements, a selected index 0 can only go back, index 2 can
  // only come forward, and index 1 can do both.
  if (n == 1) {
    const int32_t i = sel[0].ElementIndex;
    TOutlineComponent* component;
    o.SingleComponent = elements.ElementAsComponent(i, component);
    o.BringToFront = o.BringForward = i > 0;
    o.SendToBack = o.SendBackward = i < e - 1;
  } else if (n > 1 && n < e) {
    o.BringToFront = o.SendToBack = o.BringForward = o.SendBackward = true;
  }
  o.CanAlign = n > 1;
  o.CanDistribute = n > 2;
  return o;
}

TColorGlyphOrderOptions TBaseGlyphLayer::GetColorGlyphOrderOptions() {
  TColorGlyphOrderOptions o;
  const TElementSelection& sel = GetSelection().ColorGlyphSelection();
  if (sel.Count() != 1) return o;
  const int32_t i = sel[0].ElementIndex;
  const int32_t c = ColorLayerCount();
  // Colour layers count the other way from outline elements: index 0 is the bottom. Of 3 layers,
  // index 0 can only come forward and index 2 can only go back. Unless exactly one layer is
  // selected, the options stay at their defaults.
  o.SendToBack = o.SendBackward = i > 0;
  o.BringToFront = o.BringForward = i < c - 1;
  return o;
}

TPointSelectionOptions TBaseGlyphLayer::GetPointSelectionOptions(TBaseGlyphLayer& aLayer) {
  TPointSelectionOptions o;
  const TPointSelection& sel = aLayer.GetSelection().PointSelection();
  const int32_t n = sel.Count();
  o.HasPoints = n > 0;
  o.CanAlign = n > 1;
  o.CanDistribute = n > 2;
  o.CanJoin = n == 2 || n == 4;
  // A split needs both points on the same contour. The count is tested first, so sel[0] and sel[1]
  // are read only when both exist.
  o.CanSplit = n == 2 && sel[0].ElementIndex == sel[1].ElementIndex;
  o.CanAddOverlap = n >= 2;
  return o;
}

// ---------------------------------------------------------------- streams

void TBaseGlyphLayer::LoadOutlineFromStream(TStream& aStream, uint32_t aVersion) {
  Outline().PreciseLoadFromStreamEx(aStream, aVersion);
  // The old indexes referred to the outline just replaced.
  ClearOwnSelection();
}

void TBaseGlyphLayer::LoadOutlineFromUniversalStream(TStream& aStream, double aScale) {
  Outline().LoadFromUniversalStream(aStream, aScale);
  ClearOwnSelection();
}

void TBaseGlyphLayer::SaveToUniversalStream(TStream& aStream) {
  // Tag, outline, metrics is the stored order; a reader has to take them in the same sequence.
  SaveTagToStream(aStream);
  fMain->SaveToUniversalStream(aStream);
  Metrics().SaveToUniversalStream(aStream);
}

void TBaseGlyphLayer::SaveToStreamTTF(TStream& StreamData, bool aIncludeHinting) {
  // The tests run from cheap to costly: Issues() is created and asked for intersections only if
  // the owner wants overlaps worked out for the export.
  const bool hasOverlap = fOwner && fOwner->ExportCalcOverlap() && Issues().HasIntersections();
  Outline().SaveToStreamTTF(StreamData, hasOverlap, aIncludeHinting, false);
}

// ---------------------------------------------------------------- copying

void TBaseGlyphLayer::CopyFrom(TBaseGlyphLayer& aSource) {
  Outline().Assign(aSource.Outline());
  Metrics().Assign(aSource.Metrics());
  InvalidateSelectionBoundingBoxes();
  OutlineChanged(this);
  // The owner is told only after outline and metrics are both in place, so whatever it rebuilds is
  // based on the finished copy.
  if (fOwner) {
    fOwner->InvalidateInstance();
    fOwner->InvalidateCompatibility();
  }
}

void TBaseGlyphLayer::Duplicate_C222(TBaseGlyphLayer* aSource, bool aDecomposeComposite, bool aIncludeMetrics) {
  if (aSource == this) return;
  if (aSource) {
    Outline().AssignWithConnections(aSource->Outline());
    if (aDecomposeComposite) Outline().Decompose();
    if (aIncludeMetrics) Metrics().Assign(aSource->Metrics());
  } else {
    // A null source empties the outline but leaves the metrics as they are, even with
    // aIncludeMetrics set.
    Outline().Clear();
  }
  InvalidateSelectionBoundingBoxes();
  OutlineChanged(this);
}

void TBaseGlyphLayer::DuplicateOutlineUnreported(const TBaseGlyphLayer& aSource) {
  if (&aSource == this) return;
  // First half of a two-step copy: only the outline is taken over, with no metrics, no box update
  // and no OutlineChanged. FinishDuplicate must follow with the same source to supply these.
  Outline().CopyFromExUnreported(aSource.Outline());
}

void TBaseGlyphLayer::FinishDuplicate(TBaseGlyphLayer& aSource) {
  if (&aSource == this) return;
  Outline().ReportCopy(aSource.Outline());
  Metrics().Assign(aSource.Metrics());
  InvalidateSelectionBoundingBoxes();
  OutlineChanged(this);
}

void TBaseGlyphLayer::DuplicateDefaultOutline_C111() {
  // Without an owner the source is null, so the outline is cleared. If this layer is itself the
  // default master layer, the call does nothing.
  Duplicate_C222(fOwner ? fOwner->DefaultMasterGlyphLayer() : nullptr, false, true);
}

// ---------------------------------------------------------------- commands

void TBaseGlyphLayer::Decompose() {
  Outline().Decompose();
  // Decomposing can change the number and order of elements, so the selected indexes would point
  // at other elements afterwards.
  GetSelection().ClearElementSelection();
}

void TBaseGlyphLayer::DecomposeHybrids() {
  Outline().DecomposeHybrids();
  GetSelection().ClearElementSelection();
}

void TBaseGlyphLayer::ProcessElementsOutOfBounds() {
  Outline().ProcessElementsOutOfBounds();
  GetSelection().ClearElementSelection();
}

void TBaseGlyphLayer::AddMissingGlyphOutlines(int32_t aWidth, int32_t aHeight, int32_t aThickness, int32_t aBearings) {
  Outline().AddMissingGlyphOutlines(aWidth, aHeight, aThickness);
  Metrics().InitSB(aBearings, aBearings);
}

void TBaseGlyphLayer::FixCompositeRecursion() {
  const int32_t index = GlyphIndex();
  // A glyph that uses itself would never finish resolving, so the entire outline is dropped, not
  // just the offending component. Without a glyph there is no index to look for and the outline
  // stays.
  if (index >= 0 && Outline().UsesGlyph(index)) Outline().Clear();
}

void TBaseGlyphLayer::ProcessHorDiff() {
  const double d = Metrics().HorDiff();
  // Differences up to 1e-4 count as none and leave the outline where it is; the members are
  // processed in either case.
  if (std::fabs(d) > 1e-4) Outline().MoveOutline(d, 0);
  Outline().Elements().ProcessMemberHorDiff();
}

void TBaseGlyphLayer::MakeQMLogo(int32_t aUnitsPerEm) {
  Outline().Clear();
  for (const TMarkContour& m : kMark) {
    auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const TCoordinatePoint& p : m.Points) contour->AddNewPointDouble(p.X, p.Y, true);
    Outline().Elements().AddPath(std::move(contour));
  }
  TCM m;
  IdentityMatrix(m);
  // The mark is drawn in 2048 units and scaled afterwards. For an em of 1024 the factor is 0.5, so
  // the 1400-high frame becomes 700 high and the bearing 1024 * 100 / 2048 = 50.
  MatrixScale(m, aUnitsPerEm / 2048.0, aUnitsPerEm / 2048.0);
  Outline().TransMatrix(m);
  const int32_t bearing = static_cast<int32_t>(RoundToInt(aUnitsPerEm * 100 / 2048.0));
  Metrics().InitSB(bearing, bearing);
}

std::string TBaseGlyphLayer::OutlineTypeString() const {
  switch (Outline().GlyphType()) {
    case TGlyphType::gtEmpty: return "Empty";
    case TGlyphType::gtSimple: return "Simple";
    case TGlyphType::gtComposite: return "Composite";
    case TGlyphType::gtHybrid: return "Hybrid";
  }
  // Reached only by a value outside the four listed types.
  return "Unknown";
}

bool TBaseGlyphLayer::OutlineAtPos(const TCoordinatePoint& aPos) {
  TElementSelection found;
  return Outline().Elements().ElementsAtPos(aPos, 0, found, {TElementType::etPath, TElementType::etComponent});
}

// ---------------------------------------------------------------- colour layers, checks, boxes

bool TBaseGlyphLayer::ColorGlyphAtPos(const TCoordinatePoint& aPos, TElementSelection* aGlyphs) {
  // Walks top first, so the first index collected is the uppermost layer under the position.
  return CollectColorLayers(*this, true, aGlyphs, [&](TGlyphLayerNew& aLayer) { return aLayer.OutlineAtPos(aPos); });
}

bool TBaseGlyphLayer::ColorGlyphInRectangle(const TDoubleRect& aRect, TElementSelection* aGlyphs) {
  TDoubleRect rect = aRect;
  // The caller's corners may come in either order, so both rectangles are normalised before the
  // test. A layer counts only when its ink box lies wholly inside; touching or overlapping is not
  // enough.
  rect.NormalizeRect();
  return CollectColorLayers(*this, false, aGlyphs, [&](TGlyphLayerNew& aLayer) {
    TDoubleRect box = aLayer.Outline().BoundingBoxInk();
    box.NormalizeRect();
    return rect.Contains(box);
  });
}

bool TBaseGlyphLayer::ColorGlyphInContour(const TContour& aContour, TElementSelection* aGlyphs) {
  return CollectColorLayers(*this, false, aGlyphs,
                            [&](TGlyphLayerNew& aLayer) { return aLayer.Outline().GlyphInContour(aContour); });
}

bool TBaseGlyphLayer::HasColorMetricsIssues() {
  const double offset = Metrics().HorizontalOffset();
  const int32_t width = Metrics().IntValueAW();
  bool issue = false;
  ForEachColorLayer(*this, false, [&](int32_t, TGlyphLayerNew& aLayer) {
    // The walk stops at the first difference, which also keeps a later matching layer from setting
    // issue back to false. A glyph without colour layers has no issue.
    issue = std::fabs(aLayer.Metrics().HorizontalOffset() - offset) > 1e-4 || aLayer.Metrics().IntValueAW() != width;
    return !issue;
  });
  return issue;
}

bool TBaseGlyphLayer::HasOutlineMetricsIssues() {
  const TDoubleRect box = Outline().BoundingBox();
  // Top is the lower edge and Bottom the upper one, since y grows upwards. This test needs no
  // font, so it also works for a loose layer.
  if (box.Left < -16384 || box.Top < -16384 || box.Right > 16383 || box.Bottom > 16383) return true;
  TGlyphContainer* glyph = GlyphContainerOf(*this);
  TFontContainer* font = glyph ? glyph->FontContainer() : nullptr;
  if (!font) return false;
  const double upm = font->GlobalMetrics().fUnitsPerEm;
  const TClipping clipping = MasterClipping(font, GetBaseLayer());
  // With 1000 units per em, ascent 800 and descent -200, an outline is reported above 1700 or
  // below -1100.
  if (box.Bottom > clipping.Ascent + 0.9 * upm || box.Top < clipping.Descent - 0.9 * upm) return true;
  const int32_t width = Metrics().IntValueAW();
  // Strongly negative bearings are reported only for glyphs with a real advance. At 1000 units per
  // em that means a width above 100 and a bearing below -900.
  if (width > 0.1 * upm && (Metrics().IntValueRSB() < -0.9 * upm || Metrics().IntValueLSB() < -0.9 * upm))
    return true;
  if (width - box.GetWidth() > upm) return true;
  // From here on only zero-width glyphs matter. Marks may have no advance, and without the Unicode
  // table the code points cannot be judged.
  if (width != 0 || !UnicodeNames || glyph->OTTypeUsed() == TGlyphOpenTypeType::gotMark) return false;
  for (int32_t codePoint : glyph->CodePoints().Items()) {
    const TUnicodeMapping* info = UnicodeNames->GetUnicodeCodePointInfo(codePoint);
    if (info && info->RequiresPositiveAW()) return true;
  }
  return false;
}

TDoubleRect TBaseGlyphLayer::BoundingBoxByMode(TGlyphDrawMode aMode) {
  using M = TGlyphDrawMode;
  TGlyphContainer* glyph = GlyphContainerOf(*this);
  M mode = aMode;
  if (glyph)
    mode = glyph->ModeNormalized(aMode);
  else if (mode == M::gdmColorIfAvailable)
    mode = M::gdmMonochrome;
  switch (mode) {
    case M::gdmColorCOLR:
    case M::gdmColorDev:
      if (glyph && glyph->ColorGlyphs().Count() > 0) return glyph->ColorGlyphs().GetBoundingBox(GetBaseLayer());
      break;
    case M::gdmColorSVG:
    case M::gdmColorSBIX:
      break;
    default:
      if (Outline().HasOutlines()) return Outline().BoundingBoxInkFlattened();
  }
  // Reached when the mode has nothing to measure: an empty outline, no colour layers, or the SVG
  // and SBIX modes. The box then spans the advance width and the master's clipping lines, so a
  // space still gets an area.
  const TClipping clipping = MasterClipping(glyph ? glyph->FontContainer() : nullptr, GetBaseLayer());
  return DoubleRect(0, clipping.Descent, Metrics().IntValueAW(), clipping.Ascent);
}

// ---------------------------------------------------------------- status texts

std::string TBaseGlyphLayer::GetStatusGlyphInfoPoints() {
  const TPointSelection& sel = GetSelection().PointSelection();
  const TOutlineElements& elements = Outline().Elements();
  if (sel.Count() == 0) return std::string();
  if (sel.Count() == 1) {
    TTrueTypePoint* p;
    if (!elements.GetNode(sel[0], p)) return std::string();
    std::string text = Format("%s [contour index: %d point index: %d] selected (%d, %d)",
                              {p->OnCurve ? "Node" : "Handle", sel[0].ElementIndex, sel[0].PointIndex,
                               RoundToInt(p->Coordinate.X), RoundToInt(p->Coordinate.Y)});
    TOutlinePath* path;
    if (p->OnCurve && elements.ElementAsPath(sel[0].ElementIndex, path))
      text += Format(" Angle (%.2f)", {path->Contour().AngleAtIndex(sel[0].PointIndex)});
    return text;
  }
  std::string text = Format("%d points selected", {sel.Count()});
  // GetSelectedPointInfo returns without writing to its arguments outside point mode, so these
  // starting values decide that case: the text then has no coordinates.
  bool sameX = false, sameY = false, sameCurve = false, onCurve = false;
  double x = 0, y = 0;
  TDoubleRect box;
  GetSelectedPointInfo(sameX, sameY, sameCurve, x, y, onCurve, box);
  if (sameX && sameY)
    text += Format(" (%d, %d)", {RoundToInt(x), RoundToInt(y)});
  else if (sameX)
    text += Format(" (%d, *)", {RoundToInt(x)});
  else if (sameY)
    text += Format(" (*, %d)", {RoundToInt(y)});
  TTrueTypePoint *p1, *p2;
  // In point mode, points at (100, 200) and (100, 350) give "2 points selected (100, *), distance
  // between them (150.0000)".
  if (sel.Count() == 2 && elements.GetNode(sel[0], p1) && elements.GetNode(sel[1], p2))
    text += Format(", distance between them (%.4f)",
                   {TIntersecting::DistanceBetweenPoints(p1->Coordinate, p2->Coordinate)});
  return text;
}

void TBaseGlyphLayer::GetSelectedPointInfo(bool& SameX, bool& SameY, bool& SameCurveType, double& XValue,
                                           double& YValue, bool& OnCurve, TDoubleRect& aBoundingBox) {
  if (GetSelection().SelectionModeForw() != TElementSelectionMode::smPoint) return;
  aBoundingBox = SelectionBoundingBoxes().Point();
  // The flags start as true and are only ever lowered. With an empty selection they stay true
  // while XValue, YValue and OnCurve keep what the caller passed in, so a caller has to check the
  // count first.
  SameX = SameY = SameCurveType = true;
  const TPointSelection& sel = GetSelection().PointSelection();
  const TOutlineElements& elements = Outline().Elements();
  TTrueTypePoint* first;
  if (sel.Count() == 0 || !elements.GetNode(sel[0], first)) return;
  XValue = first->Coordinate.X;
  YValue = first->Coordinate.Y;
  OnCurve = first->OnCurve;
  // Positions are compared as rounded, in line with the whole numbers of the status text: x values
  // 99.6 and 100.4 count as the same. XValue and YValue themselves stay unrounded.
  const int64_t fx = RoundToInt(XValue), fy = RoundToInt(YValue);
  for (const TPointSelectionItem& item : sel.Items()) {
    TTrueTypePoint* p;
    // An item without a node is left out of the comparison and does not lower a flag.
    if (!elements.GetNode(item, p)) continue;
    SameX = SameX && RoundToInt(p->Coordinate.X) == fx;
    SameY = SameY && RoundToInt(p->Coordinate.Y) == fy;
    SameCurveType = SameCurveType && p->OnCurve == OnCurve;
  }
}

}  // namespace vc
