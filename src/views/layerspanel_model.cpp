/*
 * Turns a glyph and its font into a tree of panel nodes, plus a flat list of the same nodes for
 * access by row. BuildTree recreates all nodes: masters come first with their elements, helper
 * layers, smart layers and artwork beneath them, then the smart, colour and SVG roots. Focus is
 * stored apart from the nodes, as font object pointers and indexes, and IsNodeFocused matches it
 * against a node when asked. Changes are announced through Notify after the state has been
 * updated. Node pointers and flat indexes hold only until the next BuildTree.
 */
#include "views/layerspanel_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/font_palettes.h"
#include "model/layerspanel_persistence.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

std::string Printf(const char* aFormat, double aValue) {
  char buffer[64];
  // snprintf cuts off text that does not fit the buffer, so a huge value loses digits but cannot
  // overrun it.
  std::snprintf(buffer, sizeof buffer, aFormat, aValue);
  return buffer;
}

std::string Whole(double aValue) { return Printf("%.0f", aValue); }

// The tolerance lets coordinates that are zero but for rounding noise count as the axis default.
bool IsZero(double aValue) { return std::fabs(aValue) <= 1e-12; }

bool Contains(const std::vector<int32_t>& aList, int32_t aValue) {
  return std::find(aList.begin(), aList.end(), aValue) != aList.end();
}

// Shared by BuildTree and RefreshMasterProperties, and needs a non-null fFontMaster. The expanded
// state is left out on purpose of scope: BuildTree reads it separately, so a property refresh does
// not fold or unfold a node.
void ReadMaster(TLayerNodeMaster& aNode) {
  TFontMaster& master = *aNode.fFontMaster;
  aNode.fDisplayName = master.Name();
  aNode.fVisible = master.IsVisible();
  aNode.fLocked = master.Locked();
  aNode.fEnabled = master.Enabled();
}

bool HasExistingAnchors(const TVarAnchorLayerPrimary& aLayer) { return aLayer.Anchors().ContainsExistingAnchors(); }

}  // namespace

// Units step by 1024: 1023 gives "1023 B" and 1536 gives "1.5 KB". From 1048576 bytes on the text
// is in MB.
std::string LayerSizeText(int64_t aBytes) {
  if (aBytes < 1024) return std::to_string(aBytes) + " B";
  if (aBytes >= 1048576) return Printf("%.1f MB", static_cast<double>(aBytes) / 1048576.0);
  return Printf("%.1f KB", static_cast<double>(aBytes) / 1024.0);
}

std::string SmartLayerCaption(TGlyphLayerSmart& aLayer, const TGlyphContainer& aGlyph) {
  const TSmartAxes& axes = aGlyph.SmartAxes();
  const TVarTuple& tuple = aLayer.SmartTuple();
  std::string joined;
  // The tuple is read in axis order, and the shorter of the two lists ends the loop, so a
  // coordinate without an axis is ignored.
  for (int i = 0; i < axes.Count() && i < tuple.Count(); ++i) {
    const double v = tuple[i];
    if (IsZero(v)) continue;
    const TSmartAxis& axis = axes.Items(i);
    // Maps a coordinate back to axis units, with separate spans below and above the default. For
    // an axis 0..300 with default 100, 0.5 gives 100 + 0.5 * 200 = 200 and -0.5 gives 100 - 0.5 *
    // 100 = 50.
    const double user = v < 0 ? axis.DefaultValue() + v * (axis.DefaultValue() - axis.MinValue())
                              : axis.DefaultValue() + v * (axis.MaxValue() - axis.DefaultValue());
    if (!joined.empty()) joined += ", ";
    joined += axis.Name() + "=" + Whole(user);
  }
  const std::string& name = aLayer.Name();
  // Axes at their default are not listed. A layer named "Wide" with one axis "Width" at 200 reads
  // "Wide [Width=200]"; unnamed it reads "Width=200", and with no axis off its default either,
  // "Default".
  if (name.empty()) return joined.empty() ? "Default" : joined;
  return joined.empty() ? name : name + " [" + joined + "]";
}

TLayersPanelModel::TLayersPanelModel() = default;
TLayersPanelModel::~TLayersPanelModel() = default;

// The handler is optional and runs before the call returns, so callers finish updating their state
// first. Notices about the tree or the selection as a whole pass a null node.
void TLayersPanelModel::Notify(TLayersPanelChangeKind aKind, TLayerNode* aNode) {
  if (OnChange) OnChange(TLayersPanelChange{aKind, aNode});
}

// Adds one node per path or component of the layer's outline. It looks up component glyphs in
// fFontContainer, so BuildTree must have set that to a real font first.
void TLayersPanelModel::AddElementChildren(TLayerNode& aParent, TGlyphLayerNew& aLayer) {
  const TOutlineElements& elements = aLayer.Outline().Elements();
  int32_t contours = 0;
  int32_t components = 0;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlineElement* element = elements.Items(i);
    if (TOutlinePath* path = element->AsPath()) {
      // The node gets the element's index in the whole outline, while the caption counts contours
      // alone. In an outline of component, contour, contour, the last node has index 2 but reads
      // "Contour 2".
      auto* node = aParent.AddChild(std::make_unique<TLayerNodeContour>(&aParent, i));
      node->fDataObject = element;
      node->fPointCount = path->Contour().Count();
      node->fDisplayName = "Contour " + std::to_string(++contours) + " (" + std::to_string(node->fPointCount) + " pts)";
      if (element->Mask()) node->fDisplayName += " (mask)";
      if (element->IsStroked()) node->fDisplayName += " (stroke)";
    } else if (TOutlineComponent* component = element->AsComponent()) {
      auto* node = aParent.AddChild(std::make_unique<TLayerNodeComponent>(&aParent, i));
      node->fDataObject = element;
      ++components;
      const int32_t target = component->Component().GlyphIndexOrg;
      // An index at or past the font's glyph count has no glyph to name, so the node falls back to
      // its running number among the components, such as "Component 1".
      if (target < fFontContainer->Count()) {
        TGlyphContainer* placed = fFontContainer->Items(target);
        node->fGlyphName = placed->GlyphName();
        node->fDisplayName = node->fGlyphName;
        if (placed->IsSmartComponent()) node->fDisplayName += " (smart)";
      } else {
        node->fGlyphName = "Component " + std::to_string(components);
        node->fDisplayName = node->fGlyphName;
      }
      if (element->Mask()) node->fDisplayName += " (mask)";
    }
  }
}

// Walks depth first, so a parent comes right before its subtree. Children of collapsed nodes are
// included, which means a flat index is not a count of visible rows.
void TLayersPanelModel::AddFlat(TLayerNode& aNode) {
  // The index is the list's size before the push, so this must stay ahead of push_back.
  fFlatIndex.emplace(&aNode, static_cast<int32_t>(fFlatNodes.size()));
  fFlatNodes.push_back(&aNode);
  for (const auto& child : aNode.Children()) AddFlat(*child);
}

// Rebuilds everything from the given objects. The focus is not touched, so it can match the new
// nodes if the objects it points to are still the same. aGlyph may be null, which leaves just the
// master nodes of a full font.
void TLayersPanelModel::BuildTree(TFontContainer* aFontContainer, TGlyphContainer* aGlyph, bool aIsFullFont) {
  fFontContainer = aFontContainer;
  fGlyph = aGlyph;
  fIsFullFont = aIsFullFont;
  // The flat list and its index hold raw pointers into fRootChildren, so they are emptied before
  // the nodes are destroyed.
  fFlatNodes.clear();
  fFlatIndex.clear();
  fRootChildren.clear();
  if (!aFontContainer) return;
  TFontMasters& masters = aFontContainer->FontMasters();

  auto masterNode = [&](TFontMaster* aMaster) {
    // Returns the existing node or appends a new one, so a master found through the font, a layer
    // and an anchor set still gets a single node. The order of first finding is the order in the
    // tree.
    if (TLayerNodeMaster* found = FindByFontMaster(fRootChildren, aMaster)) return found;
    auto node = std::make_unique<TLayerNodeMaster>(nullptr, aMaster);
    ReadMaster(*node);
    node->fExpanded = aMaster->Expanded();
    TLayerNodeMaster* raw = node.get();
    // Moving the unique_ptr does not move the node, so the raw pointer taken before stays good.
    fRootChildren.push_back(std::move(node));
    return raw;
  };
  // Only a full font lists masters that the glyph has no layer for. Otherwise nodes come just from
  // the glyph's own layers and anchors below.
  if (aIsFullFont)
    for (int i = 0; i < masters.Count(); ++i) masterNode(&masters.Items(i));
  // Master layers without a master are skipped. Should two layers name the same master, the later
  // one becomes fOutlineLayer.
  TGlyphLayers* layers = aGlyph ? aGlyph->Layers() : nullptr;
  if (layers)
    for (int32_t i = 0; i < layers->Count(); ++i)
      if (TGlyphLayerMaster* layer = layers->Items(i)->AsLayerMaster())
        if (layer->Master()) masterNode(layer->Master())->fOutlineLayer = layer;

  // Masters with anchors for the glyph get a node even without a layer.
  TVarAnchorSetList* anchorSets = nullptr;
  if (aGlyph && aFontContainer->FeatureSet().Anchors().FindByGlyph(aGlyph, anchorSets) && anchorSets)
    for (int s = 0; s < anchorSets->Count(); ++s) {
      TVarAnchorLayers& anchorLayers = anchorSets->Items(s).AnchorsLayers();
      for (int l = 0; l < anchorLayers.Count(); ++l) {
        TVarAnchorLayerPrimary& anchorLayer = anchorLayers.Items(l);
        // Anchor layers without a master or without existing anchors add nothing, so an empty
        // anchor set does not bring up a master.
        if (anchorLayer.Master() && HasExistingAnchors(anchorLayer)) masterNode(anchorLayer.Master())->fHasAnchors = true;
      }
    }

  const bool smart = aGlyph && aGlyph->SmartAxes().Count() > 0;
  const bool hasSvg = aGlyph && !aGlyph->ColorSVGDocument().Bytes().empty();
  for (const auto& root : fRootChildren) {
    // The cast holds because fRootChildren contains only master nodes at this point; the smart,
    // colour and SVG roots are appended after this loop.
    auto& node = static_cast<TLayerNodeMaster&>(*root);
    TFontMaster* master = node.fFontMaster;
    node.fIsSmartComponent = smart;
    node.fGlyphHasSVG = hasSvg;
    if (node.fOutlineLayer) {
      node.fCompatibilityIssues = node.fOutlineLayer->CompatibilityIssues();
      node.fCompatibilityIssuesExtended = node.fOutlineLayer->CompatibilityIssuesExtended();
      AddElementChildren(node, *node.fOutlineLayer);
    }
    // Layers come from the glyph, so passing this test also means that aGlyph is not null for the
    // smart and artwork code below.
    if (!layers) continue;
    for (int32_t i = 0; i < layers->Count(); ++i) {
      TGlyphLayerNew* layer = layers->Items(i);
      // The kind is checked before the static_cast that follows, and the master test sorts each
      // helper layer under its own master.
      if (layer->LayerKind() != TGlyphLayerKind::glkHelper || layer->MasterRef() != master) continue;
      auto* helper = static_cast<TGlyphLayerDesignHelper*>(layer);
      auto* child = node.AddChild(std::make_unique<TLayerNodeHelperLayer>(&node, master, helper));
      child->fDisplayName = helper->Name;
      child->fVisible = helper->LayerVisible;
      child->fLocked = helper->LayerLocked;
      child->fOpacity = helper->LayerOpacity;
      child->fExpanded = helper->Expanded;
      AddElementChildren(*child, *helper);
    }
    if (smart) {
      // The group appears under each master of a smart glyph that has layers, even when no smart
      // layer belongs to that master.
      auto* group = node.AddChild(std::make_unique<TLayerNode>(TLayerNodeKind::lnkSmartLayerGroup, &node));
      group->fDisplayName = "Smart layers";
      for (int32_t i = 0; i < layers->Count(); ++i) {
        TGlyphLayerNew* layer = layers->Items(i);
        if (layer->LayerKind() != TGlyphLayerKind::glkSmart || layer->MasterRef() != master) continue;
        auto* smartLayer = static_cast<TGlyphLayerSmart*>(layer);
        // Smart layers hang below the group, not directly below the master node, so their elements
        // sit one level deeper than those of helper layers.
        auto* child = group->AddChild(std::make_unique<TLayerNodeSmartLayer>(group));
        child->SetSmartLayer(smartLayer);
        child->fDisplayName = SmartLayerCaption(*smartLayer, *aGlyph);
        AddElementChildren(*child, *smartLayer);
      }
    }
    // The master's own items and those shown on every master.
    TReferenceArtworkItems& artwork = aGlyph->EditReferenceArtwork();
    for (int i = 0; i < artwork.Count(); ++i) {
      TReferenceArtworkItem& item = artwork.Items(i);
      // An item without a MasterRef passes for each master, so one artwork item can have several
      // nodes in the tree.
      if (item.MasterRef && item.MasterRef != master) continue;
      auto* child = node.AddChild(std::make_unique<TLayerNodeReferenceArtwork>(&node));
      child->SetItem(&item);
      child->fDisplayName = item.Name;
      child->fArtworkName = item.Name;
      child->fVisible = item.Visible;
      child->fLocked = item.Locked;
      child->fOpacity = item.Opacity;
      child->fHasImage = item.HasImage();
    }
  }

  if (aGlyph) {
    if (smart) {
      auto group = std::make_unique<TLayerNode>(TLayerNodeKind::lnkSmartGroup, nullptr);
      group->fDisplayName = "Smart Component";
      // The node is new on each rebuild, so its expanded state comes from the model. The colour
      // group does the same.
      group->fExpanded = fSmartGroupExpanded;
      const TSmartAxes& axes = aGlyph->SmartAxes();
      for (int i = 0; i < axes.Count(); ++i) {
        TSmartAxis& axis = axes.Items(i);
        // Children store the group's address, which stays the same when the group is later moved
        // into fRootChildren.
        auto* child = group->AddChild(std::make_unique<TLayerNodeSmartAxis>(group.get()));
        child->SetAxis(&axis);
        child->fAxisName = axis.Name();
        child->fMinValue = axis.MinValue();
        child->fMaxValue = axis.MaxValue();
        child->fDefaultValue = axis.DefaultValue();
        child->fDisplayName = axis.Name() + " [" + Whole(axis.MinValue()) + " - " + Whole(axis.MaxValue()) + "] (" +
                              Whole(axis.DefaultValue()) + ")";
      }
      fRootChildren.push_back(std::move(group));
    }
    const TColorGlyphs& members = aGlyph->ColorGlyphs();
    if (members.Count() > 0) {
      auto group = std::make_unique<TLayerNode>(TLayerNodeKind::lnkColorGroup, nullptr);
      group->fDisplayName = "Color Layers";
      group->fExpanded = fColorGroupExpanded;
      // The swatches show the palette the glyph window paints with.
      const TPalettesList& palettes = aFontContainer->Palettes();
      const int32_t paletteIndex = aFontContainer->ColorPaletteIndex();
      // With an index outside the palette list there is no palette, and the swatches keep the
      // node's default colour.
      const TFontPalette* palette = palettes.ValidIndex(paletteIndex) ? &palettes.Items(paletteIndex) : nullptr;
      for (int32_t i = 0; i < members.Count(); ++i) {
        const TColorGlyph& member = members.Items(i);
        // The member's position goes into the node; IsNodeFocused compares fMemberIndex with the
        // selected colour indexes.
        auto* child = group->AddChild(std::make_unique<TLayerNodeColorGlyph>(group.get(), &member, i));
        // A member without a glyph still gets a node, with an empty name, so that positions keep
        // matching the member list.
        child->fGlyphName = member.fGlyph ? member.fGlyph->GlyphName() : std::string();
        child->fDisplayName = child->fGlyphName;
        if (palette) child->fPaletteColor = palette->GetColor(member.fPaletteEntryIndex);
      }
      fRootChildren.push_back(std::move(group));
    }
    if (hasSvg) {
      auto node = std::make_unique<TLayerNodeSVG>(nullptr);
      node->fSVGSize = static_cast<int64_t>(aGlyph->ColorSVGDocument().Bytes().size());
      // Records whether the glyph has colour members beside its SVG document.
      node->fHasCOLR = members.Count() > 0;
      node->fDisplayName = "SVG Color (" + LayerSizeText(node->fSVGSize) + ")";
      node->fExpanded = false;
      fRootChildren.push_back(std::move(node));
    }
  }

  // Flattening waits until the tree is complete, because AddFlat records final positions and does
  // not revisit a node. The notice follows it, so a handler can already use the flat indexes.
  for (const auto& root : fRootChildren) AddFlat(*root);
  Notify(TLayersPanelChangeKind::lpckRebuilt, nullptr);
}

// Updates master nodes in place, so node pointers, flat indexes and expanded states survive. It
// sends one notice per master, and a handler must not call BuildTree from it, since the loop is
// still walking fRootChildren.
void TLayersPanelModel::RefreshMasterProperties() {
  for (const auto& root : fRootChildren)
    if (root->Kind() == TLayerNodeKind::lnkMaster) {
      auto& node = static_cast<TLayerNodeMaster&>(*root);
      ReadMaster(node);
      Notify(TLayersPanelChangeKind::lpckNodeUpdated, &node);
    }
}

// Repeats the last BuildTree with its stored arguments, which replaces all nodes and not just the
// colour ones. Node pointers taken earlier must be fetched again.
void TLayersPanelModel::RefreshColorGlyphs() { BuildTree(fFontContainer, fGlyph, fIsFullFont); }

// ---- focus

void TLayersPanelModel::BeginFocus() {
  fFocusState.Clear();
  fSelectedElementIndices.clear();
  fSelectedColorIndices.clear();
}

void TLayersPanelModel::ClearFocus() {
  BeginFocus();
  Notify(TLayersPanelChangeKind::lpckSelectionChanged, nullptr);
}

void TLayersPanelModel::SetFocusToMaster(TFontMaster* aMaster) {
  BeginFocus();
  fFocusState.Kind = TLayerFocusKind::lfkMaster;
  fFocusState.MasterRef = aMaster;
  Notify(TLayersPanelChangeKind::lpckSelectionChanged, nullptr);
}

void TLayersPanelModel::SetFocusToHelperLayer(TFontMaster* aMaster, TGlyphLayerDesignHelper* aLayer) {
  BeginFocus();
  fFocusState.Kind = TLayerFocusKind::lfkHelperLayer;
  fFocusState.MasterRef = aMaster;
  fFocusState.DataObject = aLayer;
  Notify(TLayersPanelChangeKind::lpckSelectionChanged, nullptr);
}

// The item's address is what IsNodeFocused compares; the master is stored but not checked for
// artwork.
void TLayersPanelModel::SetFocusToArtwork(TFontMaster* aMaster, TReferenceArtworkItem* aItem) {
  BeginFocus();
  fFocusState.Kind = TLayerFocusKind::lfkReferenceArtwork;
  fFocusState.MasterRef = aMaster;
  fFocusState.DataObject = aItem;
  Notify(TLayersPanelChangeKind::lpckSelectionChanged, nullptr);
}

// A one-element list, so single and multiple selection share the same path and the same notice.
void TLayersPanelModel::SetFocusToElement(TFontMaster* aMaster, TGlyphLayerNew* aParentLayer, int32_t aElementIndex,
                                          TLayerFocusKind aKind) {
  SetFocusToElements(aMaster, aParentLayer, {aElementIndex}, aKind);
}

void TLayersPanelModel::SetFocusToElements(TFontMaster* aMaster, TGlyphLayerNew* aParentLayer,
                                           const std::vector<int32_t>& aIndices, TLayerFocusKind aKind) {
  BeginFocus();
  fFocusState.Kind = aKind;
  fFocusState.MasterRef = aMaster;
  fFocusState.ParentLayerObject = aParentLayer;
  // ElementIndex holds just the first index, or -1 for an empty list; matching uses the full list.
  // For {2, 5} it is 2, yet the nodes of elements 2 and 5 are both focused.
  fFocusState.ElementIndex = aIndices.empty() ? -1 : aIndices.front();
  fSelectedElementIndices = aIndices;
  Notify(TLayersPanelChangeKind::lpckSelectionChanged, nullptr);
}

// The focus is a position in the member list, not a glyph: if the members are reordered, it stays
// with the position.
void TLayersPanelModel::SetFocusToColorGlyph(int32_t aIndex) {
  BeginFocus();
  fFocusState.Kind = TLayerFocusKind::lfkColorGlyph;
  fSelectedColorIndices = {aIndex};
  Notify(TLayersPanelChangeKind::lpckSelectionChanged, nullptr);
}

void TLayersPanelModel::SetFocusToColorGroup() {
  BeginFocus();
  fFocusState.Kind = TLayerFocusKind::lfkColorGroup;
  Notify(TLayersPanelChangeKind::lpckSelectionChanged, nullptr);
}

void TLayersPanelModel::SetFocusToSVG() {
  BeginFocus();
  fFocusState.Kind = TLayerFocusKind::lfkSVG;
  Notify(TLayersPanelChangeKind::lpckSelectionChanged, nullptr);
}

void TLayersPanelModel::SetFocusToSmartLayer(TFontMaster* aMaster, TGlyphLayerSmart* aLayer) {
  BeginFocus();
  fFocusState.Kind = TLayerFocusKind::lfkSmartLayer;
  fFocusState.MasterRef = aMaster;
  fFocusState.DataObject = aLayer;
  Notify(TLayersPanelChangeKind::lpckSelectionChanged, nullptr);
}

// Compares a node with the stored focus by kind first, which also makes the static_casts below
// valid. The rest is decided by object address or by index, so several nodes can be focused at
// once.
bool TLayersPanelModel::IsNodeFocused(const TLayerNode* aNode) const {
  if (!aNode) return false;
  const TLayerFocusState& f = fFocusState;
  const TLayerNodeKind kind = aNode->Kind();
  switch (f.Kind) {
    case TLayerFocusKind::lfkNone: return false;
    case TLayerFocusKind::lfkMaster:
      return kind == TLayerNodeKind::lnkMaster && static_cast<const TLayerNodeMaster*>(aNode)->fFontMaster == f.MasterRef;
    case TLayerFocusKind::lfkHelperLayer:
      return kind == TLayerNodeKind::lnkHelperLayer && aNode->fDataObject == f.DataObject;
    case TLayerFocusKind::lfkReferenceArtwork:
      return kind == TLayerNodeKind::lnkReferenceArtwork && aNode->fDataObject == f.DataObject;
    case TLayerFocusKind::lfkSmartLayer:
      return kind == TLayerNodeKind::lnkSmartExtreme && aNode->fDataObject == f.DataObject;
    case TLayerFocusKind::lfkContour:
    // Contours and components are handled alike: a focus of either kind accepts nodes of both, so
    // a mixed selection works whichever kind was set.
    case TLayerFocusKind::lfkComponent: {
      if (kind != TLayerNodeKind::lnkContour && kind != TLayerNodeKind::lnkComponent) return false;
      const TLayerNode* parent = aNode->Parent();
      if (!parent) return false;
      // An element index means something only within one layer, so the parent must match too. If
      // no layer was given, the parent has to be the master's own node, which keeps element 0 of a
      // helper layer from matching element 0 of the master.
      const bool parentMatches =
          f.ParentLayerObject ? parent->fDataObject == f.ParentLayerObject
                              : parent->Kind() == TLayerNodeKind::lnkMaster &&
                                    static_cast<const TLayerNodeMaster*>(parent)->fFontMaster == f.MasterRef;
      return parentMatches && Contains(fSelectedElementIndices, NodeElementIndex(aNode));
    }
    case TLayerFocusKind::lfkColorGlyph:
      return kind == TLayerNodeKind::lnkColorGlyph &&
             Contains(fSelectedColorIndices, static_cast<const TLayerNodeColorGlyph*>(aNode)->fMemberIndex);
    case TLayerFocusKind::lfkColorGroup: return kind == TLayerNodeKind::lnkColorGroup;
    case TLayerFocusKind::lfkSVG: return kind == TLayerNodeKind::lnkSVG;
  }
  return false;
}

TLayerNodeActions TLayersPanelModel::FocusedAvailableActions() const {
  TLayerNodeActions result;
  for (const TLayerNode* node : fFlatNodes) {
    if (!IsNodeFocused(node)) continue;
    if (result.Empty())
      result = node->AvailableActions();
    else
      result *= node->AvailableActions();
  }
  return result;
}

// ---- lookups

TLayerNodeMaster* TLayersPanelModel::FindMasterNode(const TBaseLayer* aLayer) const {
  for (const auto& root : fRootChildren)
    if (root->Kind() == TLayerNodeKind::lnkMaster) {
      auto* node = static_cast<TLayerNodeMaster*>(root.get());
      // The master is matched by address. A null aLayer finds nothing, even if a node had a null
      // master.
      if (aLayer && node->fFontMaster == aLayer) return node;
    }
  return nullptr;
}

// Finds a master by its place in the design space, not by identity. If several have an equal
// tuple, the first in tree order is returned.
TLayerNodeMaster* TLayersPanelModel::FindMasterNodeByTuple(const TVarTuple& aTuple) const {
  for (const auto& root : fRootChildren)
    if (root->Kind() == TLayerNodeKind::lnkMaster) {
      auto* node = static_cast<TLayerNodeMaster*>(root.get());
      if (node->fFontMaster && node->fFontMaster->Tuple().Equals(&aTuple)) return node;
    }
  return nullptr;
}

// Out-of-range indexes, including the -1 that FlatIndexOf returns for a miss, give null, so the
// two calls can be chained.
TLayerNode* TLayersPanelModel::NodeAtFlatIndex(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= FlatCount()) return nullptr;
  return fFlatNodes[static_cast<size_t>(aIndex)];
}

// aNode is only a lookup key and is not dereferenced. Null is not in the map and gives -1.
int32_t TLayersPanelModel::FlatIndexOf(const TLayerNode* aNode) const {
  const auto it = fFlatIndex.find(aNode);
  return it == fFlatIndex.end() ? -1 : it->second;
}

}  // namespace vc
