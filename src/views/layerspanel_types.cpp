/*
 * Builds the rows of the masters and layers tree and answers, per row, which commands apply, which
 * colour to show and where it sits. The kind given to the constructor is fixed for life, and both
 * the lookups and the downcasts rely on it instead of runtime type checks. Command sets are worked
 * out afresh on each call, in two cases from flags that whoever fills the node must set first.
 * Font objects are held as bare pointers, so they have to outlive any call that reads through
 * them.
 */
#include "views/layerspanel_types.h"

#include "outline/glyph_layer_new.h"
#include "variation/font_master.h"

namespace vc {

using A = TLayerNodeAction;

// Entries are dereferenced unchecked, so the list must hold no null pointers. The result stays
// owned by the list and dies with it.
TLayerNode* FindByKind(const TLayerNodeList& aList, TLayerNodeKind aKind) {
  for (const auto& node : aList)
    if (node->Kind() == aKind) return node.get();
  return nullptr;
}

TLayerNodeMaster* FindByFontMaster(const TLayerNodeList& aList, const TFontMaster* aMaster) {
  for (const auto& node : aList)
    if (node->Kind() == TLayerNodeKind::lnkMaster) {
      // The cast is valid only because lnkMaster is the kind TLayerNodeMaster passes up; a plain
      // TLayerNode made with that kind would make it undefined behaviour.
      auto* master = static_cast<TLayerNodeMaster*>(node.get());
      if (master->fFontMaster == aMaster) return master;
    }
  return nullptr;
}

// Storing the parent does not add the node to its children. The caller still has to hand it to
// AddChild of that same parent, or Depth and Children would disagree.
TLayerNode::TLayerNode(TLayerNodeKind aKind, TLayerNode* aParent) : fKind(aKind), fParent(aParent) {}

TLayerNode::~TLayerNode() = default;

// Counts parent links upwards, so a contour under a helper layer under a root master gives 2.
int32_t TLayerNode::Depth() const {
  int32_t depth = 0;
  for (const TLayerNode* p = fParent; p; p = p->fParent) ++depth;
  return depth;
}

bool TLayerNode::IsGroup() const {
  return fKind == TLayerNodeKind::lnkColorGroup || fKind == TLayerNodeKind::lnkSmartGroup ||
         fKind == TLayerNodeKind::lnkSmartLayerGroup;
}

// Group rows need no class of their own because their one add command is chosen by kind here.
TLayerNodeActions TLayerNode::AvailableActions() const {
  switch (fKind) {
    case TLayerNodeKind::lnkColorGroup: return {A::lnaAddColorMember};
    case TLayerNodeKind::lnkSmartGroup: return {A::lnaAddSmartAxis};
    case TLayerNodeKind::lnkSmartLayerGroup: return {A::lnaAddSmartLayer};
    default: return {};
  }
}

// ---- masters

TLayerNodeMaster::TLayerNodeMaster(TLayerNode* aParent, TFontMaster* aFontMaster)
    : TLayerNode(TLayerNodeKind::lnkMaster, aParent), fFontMaster(aFontMaster) {}

// With both flags at their defaults the result is the fixed set plus lnaAddSVGColor, without
// lnaAddSmartLayer.
TLayerNodeActions TLayerNodeMaster::AvailableActions() const {
  TLayerNodeActions actions{A::lnaToggleVisibility, A::lnaToggleLock,       A::lnaChangeColor,
                            A::lnaDelete,           A::lnaRename,           A::lnaInterpolate,
                            A::lnaMakeCompatible,   A::lnaAddLayer,         A::lnaCopyForegroundToNewLayer,
                            A::lnaAddColorMember,   A::lnaAddReferenceArtwork, A::lnaAddHelperLayer,
                            A::lnaAddSmartAxis};
  if (fIsSmartComponent) actions.Include(A::lnaAddSmartLayer);
  if (!fGlyphHasSVG) actions.Include(A::lnaAddSVGColor);
  return actions;
}

// HasSwatch stays true even without a master, so 0 is then the colour the swatch gets.
TAlphaColor TLayerNodeMaster::Color() const { return fFontMaster ? fFontMaster->Color() : 0; }

std::string TLayerNodeMaster::CompatibilityText() const {
  // Issue sets left filled on a node without an outline layer are ignored.
  if (!fOutlineLayer) return {};
  using I = TLayerCompatibilityIssue;
  using X = TLayerCompatibilityIssueExtended;
  const TInterpolationIssues& i = fCompatibilityIssues;
  const TInterpolationIssuesExtended& x = fCompatibilityIssuesExtended;
  std::string text;
  if (i.Contains(I::lciOutlines)) text += 'O';
  // Two issues share one letter, so a letter appears at most once: both mismatches together with a
  // contour start issue give "MS", not "MMS".
  if (i.Contains(I::lciOutlineContourMismatch) || i.Contains(I::lciOutlineGlyphMismatch)) text += 'M';
  if (i.Contains(I::lciOutlineContourFlavour)) text += 'F';
  if (i.Contains(I::lciOutlineNodeType)) text += 'N';
  if (i.Contains(I::lciOutlineGlyphMatrix)) text += 'T';
  if (x.Contains(X::lciOutlineContourDirection)) text += 'D';
  if (x.Contains(X::lciOutlineContourStart)) text += 'S';
  if (x.Contains(X::lciOutlineContourSwapped) || x.Contains(X::lciOutlineGlyphSwapped)) text += 'W';
  if (x.Contains(X::lciOutlineAngles)) text += 'C';
  if (x.Contains(X::lciAnchors)) text += 'A';
  return text;
}

// ---- artwork, helpers, elements

TLayerNodeReferenceArtwork::TLayerNodeReferenceArtwork(TLayerNode* aParent)
    : TLayerNode(TLayerNodeKind::lnkReferenceArtwork, aParent) {
  fDisplayName = "Reference";
}

// Sets the typed and the untyped pointer together, so that identity checks through fDataObject
// agree with Item().
void TLayerNodeReferenceArtwork::SetItem(TReferenceArtworkItem* aItem) {
  fItem = aItem;
  fDataObject = aItem;
}

TLayerNodeActions TLayerNodeReferenceArtwork::AvailableActions() const {
  return {A::lnaToggleVisibility, A::lnaToggleLock,   A::lnaDelete,         A::lnaDuplicate,
          A::lnaBringToFront,     A::lnaSendToBack,   A::lnaBringForward,   A::lnaSendBackward,
          A::lnaProperties,       A::lnaConvertArtworkToContours};
}

TLayerNodeHelperLayer::TLayerNodeHelperLayer(TLayerNode* aParent, TFontMaster* aMaster,
                                             TGlyphLayerDesignHelper* aHelperLayer)
    : TLayerNode(TLayerNodeKind::lnkHelperLayer, aParent), fMasterRef(aMaster), fHelperLayer(aHelperLayer) {
  fDataObject = aHelperLayer;
}

TLayerNodeActions TLayerNodeHelperLayer::AvailableActions() const {
  return {A::lnaToggleVisibility, A::lnaToggleLock,          A::lnaDelete, A::lnaDuplicate,
          A::lnaCopyForegroundHere, A::lnaSwapWithForeground, A::lnaClear,  A::lnaProperties};
}

TAlphaColor TLayerNodeHelperLayer::Color() const { return fHelperLayer ? fHelperLayer->LayerColor : 0; }

namespace {
// Shared by contour, component and colour glyph nodes, so a change here reaches all three.
TLayerNodeActions ElementActions() {
  return {A::lnaDelete, A::lnaBringToFront, A::lnaSendToBack, A::lnaBringForward, A::lnaSendBackward};
}
}  // namespace

TLayerNodeContour::TLayerNodeContour(TLayerNode* aParent, int32_t aElementIndex)
    : TLayerNode(TLayerNodeKind::lnkContour, aParent), fElementIndex(aElementIndex) {}
TLayerNodeActions TLayerNodeContour::AvailableActions() const { return ElementActions(); }

TLayerNodeComponent::TLayerNodeComponent(TLayerNode* aParent, int32_t aElementIndex)
    : TLayerNode(TLayerNodeKind::lnkComponent, aParent), fElementIndex(aElementIndex) {}
TLayerNodeActions TLayerNodeComponent::AvailableActions() const { return ElementActions(); }

TLayerNodeColorGlyph::TLayerNodeColorGlyph(TLayerNode* aParent, const TColorGlyph* aColorGlyph, int32_t aIndex)
    : TLayerNode(TLayerNodeKind::lnkColorGlyph, aParent), fColorGlyph(aColorGlyph), fMemberIndex(aIndex) {}
TLayerNodeActions TLayerNodeColorGlyph::AvailableActions() const { return ElementActions(); }

// ---- smart components and SVG

TLayerNodeSmartAxis::TLayerNodeSmartAxis(TLayerNode* aParent) : TLayerNode(TLayerNodeKind::lnkSmartAxis, aParent) {}

// Copies nothing from the axis; the name and the range fields have to be filled separately.
void TLayerNodeSmartAxis::SetAxis(TSmartAxis* aAxis) {
  fAxis = aAxis;
  fDataObject = aAxis;
}

TLayerNodeActions TLayerNodeSmartAxis::AvailableActions() const { return {A::lnaDelete, A::lnaProperties}; }

// The kind is lnkSmartExtreme, which is what a FindByKind search for these rows must ask for.
TLayerNodeSmartLayer::TLayerNodeSmartLayer(TLayerNode* aParent)
    : TLayerNode(TLayerNodeKind::lnkSmartExtreme, aParent) {}

void TLayerNodeSmartLayer::SetSmartLayer(TGlyphLayerSmart* aLayer) {
  fLayer = aLayer;
  // Compare this address with a TGlyphLayerSmart pointer, as a pointer to a base class may hold a
  // different one.
  fDataObject = aLayer;
}

TLayerNodeActions TLayerNodeSmartLayer::AvailableActions() const {
  return {A::lnaDelete, A::lnaDuplicate, A::lnaProperties};
}

TLayerNodeSVG::TLayerNodeSVG(TLayerNode* aParent) : TLayerNode(TLayerNodeKind::lnkSVG, aParent) {}

TLayerNodeActions TLayerNodeSVG::AvailableActions() const {
  TLayerNodeActions actions{A::lnaEditSVG, A::lnaLoadSVG, A::lnaSaveSVG, A::lnaDeleteSVG};
  // Conversion is offered only once fHasCOLR has been set; it starts out false.
  if (fHasCOLR) actions.Include(A::lnaConvertCOLRtoSVG);
  return actions;
}

// A colour glyph node also gives -1, since its fMemberIndex counts colour members, not outline
// elements.
int32_t NodeElementIndex(const TLayerNode* aNode) {
  if (!aNode) return -1;
  if (aNode->Kind() == TLayerNodeKind::lnkContour) return static_cast<const TLayerNodeContour*>(aNode)->fElementIndex;
  if (aNode->Kind() == TLayerNodeKind::lnkComponent)
    return static_cast<const TLayerNodeComponent*>(aNode)->fElementIndex;
  return -1;
}

}  // namespace vc
