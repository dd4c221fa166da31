// The glyph window's context panel as the glyph editor controller fills it
// (a path decoration, a smart component, an anchor or stroked contours),
// and the commands of its controls: path decorations, smart coordinates
// and stroke attributes.

#include "document/true_type_font_manager.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph.h"
#include "fontdata/var_tuple.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "geometry/point_selection.h"
#include "geometry/true_type_point.h"
#include "layout/otlf_anchors.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"

namespace vc {

namespace {

using D = TPathDecorationType;

// The part of a glyph name that offers it for a decoration type; none for
// brushes.
const char* DecorationInfix(TPathDecorationType aType) {
  // A null result also tells the callers that no glyph can be chosen for the type:
  // ChooseDecorationGlyph returns -1 and ChangePathDecorationGlyph stops.
  switch (aType) {
    case D::pdCorner: return "_corner.";
    case D::pdCap: return "_cap.";
    case D::pdSegment: return "_segment.";
    default: return nullptr;
  }
}

// The decoration on the on-curve node (aContour, aNode) of aLayer.
const TPathDecoration* DecorationOnCurve(TGlyphLayerNew& aLayer, int32_t aContour, int32_t aNode) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  // The indices come from a selection and are checked before the element and the node are read. An
  // off-curve node yields null without a lookup.
  if (!elements.ValidIndex(aContour)) return nullptr;
  const TOutlinePath* path = elements.Items(aContour)->AsPath();
  if (!path || aNode < 0 || aNode >= path->Contour().Count() || !path->Contour()[aNode]->OnCurve) return nullptr;
  return aLayer.PathDecorations().FindAt(&aLayer, aContour, aNode);
}

}  // namespace

// ---------------------------------------------------------------- the panel

void TControllerGlyph::UpdateContextInfo() {
  // Shows the first match in a fixed order: decoration, smart component, anchor, stroked contours.
  // Each match selects the panel by number, fills it and returns, so one call shows at most one
  // panel. Reaching the end hides it.
  if (!fControllerGlyphActions) return;
  IControllerGlyphActions& window = *fControllerGlyphActions;
  // For a layer of another type the cast gives null and the panel is hidden, even if an anchor is
  // selected.
  auto* layer = dynamic_cast<TGlyphLayerNew*>(ActiveLayer());
  if (layer) {
    const TGlyphLayerSelection& selection = layer->GetSelection();
    TOutlineElements& elements = layer->Outline().Elements();
    // A decoration on the one selected point.
    if (selection.PointSelection().Count() == 1) {
      const TPointSelectionItem p = selection.PointSelection()[0];
      if (const TPathDecoration* d = DecorationOnCurve(*layer, p.ElementIndex, p.PointIndex)) {
        window.ShowContextInfo(1);
        window.ShowDecorationInfo(d->GlyphName(), d->DecorationType, d->ScaleX, d->ScaleY, d->Options,
                                  p.ElementIndex, p.PointIndex);
        return;
      }
    }
    // The one selected element is a smart component.
    const TElementSelection& chosen = selection.ElementSelection();
    if (chosen.Count() == 1 && elements.ValidIndex(chosen.ElementIndex(0))) {
      if (TOutlineComponent* c = elements.Items(chosen.ElementIndex(0))->AsComponent()) {
        const IComponentGlyph* glyph = c->Component().GetGlyph();
        // The component's glyph can be null. Such a component, like an ordinary one, is no match
        // here, and the checks go on to the anchor.
        if (glyph && glyph->IsSmartComponent()) {
          window.ShowContextInfo(3);
          window.ShowSmartInfo(&c->Component(), chosen.ElementIndex(0));
          return;
        }
      }
    }
    // The one selected anchor, unless it is a NULL anchor.
    if (fGlyphContainer && fGlyphContainer->AnchorSelection().Count() == 1) {
      const TAnchorSelectionItem item = fGlyphContainer->AnchorSelection()[0];
      std::string name;
      // The lookup also fills name, which is why the anchor's name can be shown below without a
      // second search.
      const TOTGPOSAnchor* anchor = AnchorOfSelectionItem(item, &name);
      if (anchor && !anchor->IsNULL()) {
        window.ShowContextInfo(2);
        window.ShowAnchorInfo(name, item.Mark, anchor->XCoord(), anchor->YCoord());
        return;
      }
    }
    // The selected stroked paths, in selection order.
    std::vector<int32_t> stroked;
    // Unlike the cases above, this one accepts several elements and skips those that don't fit:
    // with 4, 1 and 2 selected and 1 a component, stroked becomes 4, 2 if both paths are stroked.
    for (int32_t i = 0; i < chosen.Count(); ++i) {
      const int32_t index = chosen.ElementIndex(i);
      if (!elements.ValidIndex(index)) continue;
      const TOutlinePath* path = elements.Items(index)->AsPath();
      if (path && path->IsStroked()) stroked.push_back(index);
    }
    if (!stroked.empty()) {
      window.ShowContextInfo(4);
      window.ShowStrokeInfo(stroked);
      return;
    }
  }
  window.HideContextInfo();
}

// ---------------------------------------------------------------- decorations

bool TControllerGlyph::SelectedDecorationNode(TGlyphLayerNew*& aLayer, int32_t& aContourIndex,
                                              int32_t& aNodeIndex) {
  // The gate for the decoration commands: an editable layer with exactly one selected point. On
  // false the indices keep the caller's values, while aLayer may already be set, so callers must
  // go by the result. The indices are passed on as selected, without a range check.
  aLayer = ValidGlyph() ? dynamic_cast<TGlyphLayerNew*>(ActiveLayer()) : nullptr;
  if (!aLayer || aLayer->GetSelection().PointSelection().Count() != 1) return false;
  const TPointSelectionItem p = aLayer->GetSelection().PointSelection()[0];
  aContourIndex = p.ElementIndex;
  aNodeIndex = p.PointIndex;
  return true;
}

// Returns the index of the chosen glyph, or -1 both for a type without a name part and for an
// empty choice. The name part narrows what is offered; from the resulting list just the first
// glyph is taken.
int32_t TControllerGlyph::ChooseDecorationGlyph(TPathDecorationType aType) {
  const char* infix = DecorationInfix(aType);
  if (!infix) return -1;
  TSelectedGlyphList glyphs;
  fFontManager.SelectCompositeGlyphMembers(*fBaseLayerInstance, glyphs, TGlyphMemberFormStyle::gmfsCompositeMemberSingle,
                                           GlyphIndex(), nullptr, infix);
  return glyphs.Count() > 0 ? glyphs.Items(0) : -1;
}

void TControllerGlyph::AddPathDecoration(TPathDecorationType aType) {
  TGlyphLayerNew* layer = nullptr;
  int32_t contour = -1, node = -1;
  if (!SelectedDecorationNode(layer, contour, node)) return;
  // The choice comes before the synchronisation and the document action, so a choice that ends
  // empty leaves the document as it was.
  const int32_t glyph = ChooseDecorationGlyph(aType);
  if (glyph < 0) return;
  fSelection.SyncNeeded();
  // A new decoration starts at scale 1.0 in both directions with no options set.
  fFontManager.ActionAddPathDecoration(glyph, aType, contour, node, 1.0, 1.0, 0);
}

void TControllerGlyph::ChangePathDecorationGlyph() {
  TGlyphLayerNew* layer = nullptr;
  int32_t contour = -1, node = -1;
  if (!SelectedDecorationNode(layer, contour, node)) return;
  // Replaces the glyph by removing the decoration and adding one of the same type, scale and
  // options on the same node.
  const TPathDecoration* d = layer->PathDecorations().FindAt(layer, contour, node);
  if (!d || !DecorationInfix(d->DecorationType)) return;
  // The removal frees the decoration: what the new one keeps is copied first.
  const TPathDecorationType type = d->DecorationType;
  const double scaleX = d->ScaleX, scaleY = d->ScaleY;
  const int32_t options = d->Options;
  const int32_t glyph = ChooseDecorationGlyph(type);
  // Leaving here, before the removal, keeps the old decoration when nothing was chosen.
  if (glyph < 0) return;
  fSelection.SyncNeeded();
  fFontManager.ActionRemovePathDecoration(contour, node);
  fFontManager.ActionAddPathDecoration(glyph, type, contour, node, scaleX, scaleY, options);
}

void TControllerGlyph::RemovePathDecoration() {
  TGlyphLayerNew* layer = nullptr;
  int32_t contour = -1, node = -1;
  // A node without a decoration ends the call before any document action is made.
  if (!SelectedDecorationNode(layer, contour, node) || !layer->PathDecorations().FindAt(layer, contour, node)) return;
  fSelection.SyncNeeded();
  fFontManager.ActionRemovePathDecoration(contour, node);
}

void TControllerGlyph::UpdateDecorationScale(double aScaleX, double aScaleY) {
  TGlyphLayerNew* layer = nullptr;
  int32_t contour = -1, node = -1;
  if (!SelectedDecorationNode(layer, contour, node)) return;
  const TPathDecoration* d = layer->PathDecorations().FindAt(layer, contour, node);
  if (!d) return;
  // The action writes scale and options together, so the part that is not being edited is read
  // from the decoration and passed back. Here that is the options, in UpdateDecorationOptions the
  // two scales.
  const int32_t options = d->Options;
  fSelection.SyncNeeded();
  fFontManager.ActionUpdatePathDecoration(contour, node, aScaleX, aScaleY, options);
}

void TControllerGlyph::UpdateDecorationOptions(int32_t aOptions) {
  TGlyphLayerNew* layer = nullptr;
  int32_t contour = -1, node = -1;
  if (!SelectedDecorationNode(layer, contour, node)) return;
  const TPathDecoration* d = layer->PathDecorations().FindAt(layer, contour, node);
  if (!d) return;
  const double scaleX = d->ScaleX, scaleY = d->ScaleY;
  fSelection.SyncNeeded();
  fFontManager.ActionUpdatePathDecoration(contour, node, scaleX, scaleY, aOptions);
}

void TControllerGlyph::GoToPathDecorationSource() {
  TGlyphLayerNew* layer = nullptr;
  int32_t contour = -1, node = -1;
  if (SelectedDecorationNode(layer, contour, node)) GoToPathDecorationSourceAt(contour, node);
}

// Takes the node from the caller and needs no selection. Nothing happens if the node has no
// decoration or the decoration has no glyph.
void TControllerGlyph::GoToPathDecorationSourceAt(int32_t aContourIndex, int32_t aNodeIndex) {
  auto* layer = ValidGlyph() ? dynamic_cast<TGlyphLayerNew*>(ActiveLayer()) : nullptr;
  if (!layer) return;
  const TPathDecoration* d = layer->PathDecorations().FindAt(layer, aContourIndex, aNodeIndex);
  if (d && d->Glyph) JumpToGlyph(d->Glyph->GlyphIndex());
}

// ---------------------------------------------------------------- previews

void TControllerGlyph::PreviewSmartCoordinates(int32_t aElementIndex, const TVarCoordinates& aCoordinates) {
  // Writes the coordinates straight into the layer's component without a document action, so the
  // change can be shown while a control is being moved. CommitSmartCoordinates makes it permanent.
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return;
  TOutlineElements& elements = layer->Outline().Elements();
  if (!elements.ValidIndex(aElementIndex)) return;
  TOutlineComponent* component = elements.Items(aElementIndex)->AsComponent();
  if (!component) return;
  component->Component().SetSmartCoordinates(aCoordinates);
  // Components attached to this one follow it.
  if (auto* editable = dynamic_cast<TGlyphLayerNew*>(layer))
    if (auto* layers = dynamic_cast<TGlyphLayers*>(editable->Owner())) layers->UpdateConnectAlignment(*editable);
  layer->Outline().Changed();
  RefreshGlyph();
}

void TControllerGlyph::CommitSmartCoordinates(int32_t aElementIndex, const TVarCoordinates& aOriginalCoordinates,
                                              const TVarCoordinates& aNewCoordinates) {
  // Puts the original values back first, so that the document action starts from the state before
  // the preview. If a coordinate was dragged from 100 to 250, it returns to 100 here and the
  // action then sets 250.
  PreviewSmartCoordinates(aElementIndex, aOriginalCoordinates);
  fSelection.SyncNeeded();
  fFontManager.ActionSmartCoordinates(aElementIndex, aNewCoordinates);
}

void TControllerGlyph::PreviewStrokeAttrs(const std::vector<int32_t>& aIndices,
                                          const std::vector<TStrokeAttrs>& aAttrsPerIndex) {
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return;
  TOutlineElements& elements = layer->Outline().Elements();
  // The two lists are matched by position and the shorter one sets the end: three indices with two
  // attribute sets change the first two paths. Invalid indices and elements that are not paths are
  // skipped without shifting the pairs.
  for (size_t i = 0; i < aIndices.size() && i < aAttrsPerIndex.size(); ++i) {
    if (!elements.ValidIndex(aIndices[i])) continue;
    if (TOutlinePath* path = elements.Items(aIndices[i])->AsPath()) path->SetStrokeAttrs(aAttrsPerIndex[i]);
  }
  // Called once after the loop, so several contours cost one redraw.
  layer->Outline().Changed();
  RefreshGlyph();
}

void TControllerGlyph::CommitStrokeAttrs(const std::vector<int32_t>& aIndices,
                                         const std::vector<TStrokeAttrs>& aOriginalAttrs,
                                         const std::vector<TStrokeAttrs>& aNewAttrs) {
  // As with smart coordinates, the previewed attributes are undone before the action applies the
  // new ones. aOriginalAttrs must therefore be in the order of aIndices and as long; a path beyond
  // its end would keep its previewed stroke when the action starts.
  PreviewStrokeAttrs(aIndices, aOriginalAttrs);
  fSelection.SyncNeeded();
  fFontManager.ActionStrokeAttrs(aIndices, aNewAttrs);
}

}  // namespace vc
