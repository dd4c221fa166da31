#pragma once
// The model behind the masters and layers panel: BuildTree turns a font
// and one glyph into a tree of nodes (layerspanel_types.h) and a flat
// pre-order list of them that the tree view indexes by position, and the
// model keeps the panel's focus, i.e. the font objects the user works on,
// apart from the view's own selection. The focus refers to font objects,
// not nodes, so it survives a rebuild.
//
// Nothing here raises for ordinary input: a null font gives an empty tree,
// a null glyph master nodes only (full font) or nothing, indexes outside
// the flat list give null.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "views/layerspanel_types.h"

namespace vc {

class TBaseLayer;
class TFontContainer;
class TGlyphContainer;
class TVarTuple;

enum class TLayerFocusKind : uint8_t {
  lfkNone, lfkMaster, lfkHelperLayer, lfkReferenceArtwork, lfkContour, lfkComponent, lfkColorGlyph,
  lfkColorGroup, lfkSmartLayer, lfkSVG,
};

struct TLayerFocusState {
  TLayerFocusKind Kind = TLayerFocusKind::lfkNone;
  TFontMaster* MasterRef = nullptr;
  // The focused helper layer, artwork item or smart layer (identity).
  const void* DataObject = nullptr;
  int32_t ElementIndex = -1;
  // For element focus: the helper or smart layer holding the elements,
  // null for the master layer.
  TGlyphLayerNew* ParentLayerObject = nullptr;
  void Clear() { *this = TLayerFocusState(); }
};

enum class TLayersPanelChangeKind : uint8_t {
  lpckRebuilt, lpckNodeUpdated, lpckSelectionChanged, lpckStructureChanged,
};
struct TLayersPanelChange {
  TLayersPanelChangeKind Kind;
  TLayerNode* Node;
};
using TLayersPanelChangeEvent = std::function<void(const TLayersPanelChange& aChange)>;

// "SVG Color (<size>)" text of a document of aBytes bytes: "1023 B",
// "1.0 KB", "1.0 MB".
std::string LayerSizeText(int64_t aBytes);
// The caption of a smart layer from its location and the glyph's axes:
// "Default", "Weight=700", "Bold [Weight=700]".
std::string SmartLayerCaption(TGlyphLayerSmart& aLayer, const TGlyphContainer& aGlyph);

class TLayersPanelModel : public TObjectEx {
public:
  TLayersPanelModel();
  ~TLayersPanelModel() override;
  TLayersPanelModel(const TLayersPanelModel&) = delete;
  TLayersPanelModel& operator=(const TLayersPanelModel&) = delete;

  // Rebuilds every node. aIsFullFont lists every master in master order;
  // otherwise only the masters the glyph has layers (or anchors) for, in
  // layer order. A null font leaves the tree empty and raises no change.
  void BuildTree(TFontContainer* aFontContainer, TGlyphContainer* aGlyph, bool aIsFullFont);
  // Name, visibility, lock and enabled flag of every master node again.
  void RefreshMasterProperties();
  // BuildTree again with the stored arguments.
  void RefreshColorGlyphs();

  const TLayerNodeList& RootChildren() const { return fRootChildren; }
  TFontContainer* FontContainer() const { return fFontContainer; }
  TGlyphContainer* Glyph() const { return fGlyph; }
  bool IsFullFont() const { return fIsFullFont; }
  bool fColorGroupExpanded = true;
  bool fSmartGroupExpanded = true;
  TLayersPanelChangeEvent OnChange;

  // ---- focus: each setter replaces the whole focus
  const TLayerFocusState& FocusState() const { return fFocusState; }
  const std::vector<int32_t>& SelectedElementIndices() const { return fSelectedElementIndices; }
  const std::vector<int32_t>& SelectedColorIndices() const { return fSelectedColorIndices; }
  void ClearFocus();
  void SetFocusToMaster(TFontMaster* aMaster);
  void SetFocusToHelperLayer(TFontMaster* aMaster, TGlyphLayerDesignHelper* aLayer);
  void SetFocusToArtwork(TFontMaster* aMaster, TReferenceArtworkItem* aItem);
  void SetFocusToElement(TFontMaster* aMaster, TGlyphLayerNew* aParentLayer, int32_t aElementIndex,
                         TLayerFocusKind aKind);
  void SetFocusToElements(TFontMaster* aMaster, TGlyphLayerNew* aParentLayer, const std::vector<int32_t>& aIndices,
                          TLayerFocusKind aKind);
  void SetFocusToColorGlyph(int32_t aIndex);
  void SetFocusToColorGroup();
  void SetFocusToSVG();
  void SetFocusToSmartLayer(TFontMaster* aMaster, TGlyphLayerSmart* aLayer);
  bool IsNodeFocused(const TLayerNode* aNode) const;
  // The actions every focused node offers (the first one's set intersected
  // with the others'); empty without focus.
  TLayerNodeActions FocusedAvailableActions() const;

  // ---- lookups
  TLayerNodeMaster* FindMasterNode(const TBaseLayer* aLayer) const;
  TLayerNodeMaster* FindMasterNodeByTuple(const TVarTuple& aTuple) const;
  TLayerNode* NodeAtFlatIndex(int32_t aIndex) const;
  int32_t FlatCount() const { return static_cast<int32_t>(fFlatNodes.size()); }
  int32_t FlatIndexOf(const TLayerNode* aNode) const;

private:
  void Notify(TLayersPanelChangeKind aKind, TLayerNode* aNode);
  void BeginFocus();
  void AddElementChildren(TLayerNode& aParent, TGlyphLayerNew& aLayer);
  void AddFlat(TLayerNode& aNode);

  TLayerNodeList fRootChildren;
  TFontContainer* fFontContainer = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  bool fIsFullFont = false;
  TLayerFocusState fFocusState;
  std::vector<int32_t> fSelectedElementIndices;
  std::vector<int32_t> fSelectedColorIndices;
  std::vector<TLayerNode*> fFlatNodes;
  std::unordered_map<const TLayerNode*, int32_t> fFlatIndex;
};

}  // namespace vc
