#pragma once
// The nodes of the masters and layers tree: one record per row, each
// pointing at the font object it stands for (a master, a helper or smart
// layer, an outline element, an artwork item, a smart axis, a colour
// member) without owning it. A node owns its children; the whole tree is
// thrown away and built again on every refresh, so a node is valid only
// until the next build (TLayersPanelModel).
//
// Each node also answers which panel commands apply to it
// (AvailableActions) and whether it shows a colour swatch.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontMaster;
class TGlyphLayerDesignHelper;
class TGlyphLayerMaster;
class TGlyphLayerNew;
class TGlyphLayerSmart;
class TOutlineElement;
class TReferenceArtworkItem;
class TSmartAxis;
struct TColorGlyph;

enum class TLayerNodeKind : uint8_t {
  lnkMaster, lnkReferenceArtwork, lnkHelperLayer, lnkContour, lnkComponent, lnkColorGroup, lnkColorGlyph,
  // COLR paint nodes: no build step makes them yet.
  lnkPaintComposite, lnkPaintGlyph, lnkPaintSolid, lnkPaintLinearGradient, lnkPaintRadialGradient,
  lnkPaintSweepGradient, lnkPaintTransform, lnkPaintColrLayers,
  lnkSmartGroup, lnkSmartAxis, lnkSmartExtreme, lnkSmartLayerGroup, lnkSVG,
};

enum class TLayerNodeAction : uint8_t {
  lnaToggleVisibility, lnaToggleLock, lnaChangeColor, lnaDelete, lnaRename, lnaDuplicate, lnaBringToFront,
  lnaSendToBack, lnaBringForward, lnaSendBackward, lnaInterpolate, lnaMakeCompatible, lnaAddLayer,
  lnaCopyForegroundToNewLayer, lnaCopyForegroundHere, lnaSwapWithForeground, lnaClear, lnaProperties,
  lnaAddColorMember, lnaAddReferenceArtwork, lnaAddHelperLayer, lnaConvertArtworkToContours, lnaAddPaintNode,
  lnaEditPaintProperties, lnaAddSmartAxis, lnaAddSmartLayer, lnaEditSVG, lnaLoadSVG, lnaSaveSVG,
  lnaConvertCOLRtoSVG, lnaDeleteSVG, lnaAddSVGColor,
};
using TLayerNodeActions = TSet<TLayerNodeAction>;

class TLayerNode;
using TLayerNodeList = std::vector<std::unique_ptr<TLayerNode>>;

// The first node of aKind in aList itself (not its children), else null.
TLayerNode* FindByKind(const TLayerNodeList& aList, TLayerNodeKind aKind);
// The first master node of aList itself whose master is aMaster, else null.
class TLayerNodeMaster;
TLayerNodeMaster* FindByFontMaster(const TLayerNodeList& aList, const TFontMaster* aMaster);

class TLayerNode : public TObjectEx {
public:
  TLayerNode(TLayerNodeKind aKind, TLayerNode* aParent);
  ~TLayerNode() override;
  TLayerNode(const TLayerNode&) = delete;
  TLayerNode& operator=(const TLayerNode&) = delete;

  TLayerNodeKind Kind() const { return fKind; }
  TLayerNode* Parent() const { return fParent; }
  const TLayerNodeList& Children() const { return fChildren; }
  // Takes aChild (made with this node as parent) and returns it.
  template <class T>
  T* AddChild(std::unique_ptr<T> aChild) {
    T* raw = aChild.get();
    fChildren.push_back(std::move(aChild));
    return raw;
  }
  // Number of ancestors; 0 at the root.
  int32_t Depth() const;
  // The colour group, the smart group and a master's smart-layer group.
  bool IsGroup() const;

  // The base answers for the three groups (their add command) and with
  // nothing for other plain nodes.
  virtual TLayerNodeActions AvailableActions() const;
  virtual bool HasSwatch() const { return false; }
  virtual TAlphaColor Color() const { return 0; }

  bool fExpanded = true;
  std::string fDisplayName;
  bool fVisible = true;
  bool fLocked = false;
  bool fEnabled = true;
  int32_t fTag = 0;
  // The font object the node stands for (identity only; the typed getters
  // of the descendants give it its type); null for masters and groups.
  const void* fDataObject = nullptr;

private:
  TLayerNodeKind fKind;
  TLayerNode* fParent;
  TLayerNodeList fChildren;
};

class TLayerNodeMaster : public TLayerNode {
public:
  TLayerNodeMaster(TLayerNode* aParent, TFontMaster* aFontMaster);
  TLayerNodeActions AvailableActions() const override;
  bool HasSwatch() const override { return true; }
  TAlphaColor Color() const override;
  // The compatibility letters of the outline layer ("OMFNTDSWCA" order);
  // empty without an outline layer.
  std::string CompatibilityText() const;

  TFontMaster* fFontMaster;
  // The glyph's layer for the master; null when the glyph has none.
  TGlyphLayerMaster* fOutlineLayer = nullptr;
  bool fHasAnchors = false;
  bool fIsSmartComponent = false;
  bool fGlyphHasSVG = false;
  TInterpolationIssues fCompatibilityIssues;
  TInterpolationIssuesExtended fCompatibilityIssuesExtended;
};

class TLayerNodeReferenceArtwork : public TLayerNode {
public:
  explicit TLayerNodeReferenceArtwork(TLayerNode* aParent);
  TLayerNodeActions AvailableActions() const override;
  TReferenceArtworkItem* Item() const { return fItem; }
  void SetItem(TReferenceArtworkItem* aItem);

  double fOpacity = 1.0;
  bool fHasImage = false;
  std::string fArtworkName;

private:
  TReferenceArtworkItem* fItem = nullptr;
};

class TLayerNodeHelperLayer : public TLayerNode {
public:
  TLayerNodeHelperLayer(TLayerNode* aParent, TFontMaster* aMaster, TGlyphLayerDesignHelper* aHelperLayer);
  TLayerNodeActions AvailableActions() const override;
  bool HasSwatch() const override { return true; }
  // The helper layer's colour; 0 without a layer.
  TAlphaColor Color() const override;

  TFontMaster* fMasterRef;
  TGlyphLayerDesignHelper* fHelperLayer;
  double fOpacity = 1.0;
};

class TLayerNodeContour : public TLayerNode {
public:
  TLayerNodeContour(TLayerNode* aParent, int32_t aElementIndex);
  TLayerNodeActions AvailableActions() const override;
  int32_t fElementIndex;
  int32_t fPointCount = 0;
};

class TLayerNodeComponent : public TLayerNode {
public:
  TLayerNodeComponent(TLayerNode* aParent, int32_t aElementIndex);
  TLayerNodeActions AvailableActions() const override;
  int32_t fElementIndex;
  std::string fGlyphName;
};

class TLayerNodeColorGlyph : public TLayerNode {
public:
  TLayerNodeColorGlyph(TLayerNode* aParent, const TColorGlyph* aColorGlyph, int32_t aIndex);
  TLayerNodeActions AvailableActions() const override;
  const TColorGlyph* fColorGlyph;
  int32_t fMemberIndex;
  TAlphaColor fPaletteColor = 0;
  std::string fGlyphName;
};

class TLayerNodeSmartAxis : public TLayerNode {
public:
  explicit TLayerNodeSmartAxis(TLayerNode* aParent);
  TLayerNodeActions AvailableActions() const override;
  TSmartAxis* Axis() const { return fAxis; }
  void SetAxis(TSmartAxis* aAxis);

  std::string fAxisName;
  double fMinValue = 0;
  double fMaxValue = 0;
  double fDefaultValue = 0;

private:
  TSmartAxis* fAxis = nullptr;
};

class TLayerNodeSmartLayer : public TLayerNode {
public:
  explicit TLayerNodeSmartLayer(TLayerNode* aParent);
  TLayerNodeActions AvailableActions() const override;
  TGlyphLayerSmart* SmartLayer() const { return fLayer; }
  void SetSmartLayer(TGlyphLayerSmart* aLayer);

private:
  TGlyphLayerSmart* fLayer = nullptr;
};

class TLayerNodeSVG : public TLayerNode {
public:
  explicit TLayerNodeSVG(TLayerNode* aParent);
  TLayerNodeActions AvailableActions() const override;
  int64_t fSVGSize = 0;
  bool fHasCOLR = false;
};

// The element index of a contour or component node, -1 for other nodes.
int32_t NodeElementIndex(const TLayerNode* aNode);

}  // namespace vc
