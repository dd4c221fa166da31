#pragma once
// The concrete glyph layer and its kinds. TGlyphLayerNew adds to the layer
// base the layer kind, the master the layer belongs to, path decorations,
// the background layer (made on first use, never in the stack's list), the
// cached compatibility issues against the default master, an ignore flag,
// free notifications and the per-layer stream records.
//
// The kinds decide how a layer reacts to changes and which selection it
// works with:
// - TGlyphLayerMaster: the glyph's layer for one font master; shares the
//   default master's selection while the stack's layers are compatible;
// - TGlyphLayerIntermediate (and TGlyphLayerInterpolated, TGlyphLayerTemp):
//   a layer at any design-space location with a location object of its own;
// - TGlyphLayerSmart: a variant at a location of the glyph's smart axes;
// - TGlyphLayerDesignHelper: a named helper layer beside a master layer;
// - TBackgroundLayer: the helper that serves as one layer's background.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/color_utils.h"
#include "layout/otlf_block_pool.h"
#include "outline/base_glyph_layer.h"
#include "fontdata/var_tuple.h"

namespace vc {

class TBackgroundLayer;
class TFontMaster;
class TGlyphLayerDesignHelper;
class TGlyphLayerNew;
class TLayerInterpolated;
class TVarAnchorSetList;

// Called with the layer while it is destroyed.
using TGlyphLayerFreeNotify = std::function<void(TGlyphLayerNew& aLayer)>;

class TGlyphLayerMaster;
class TGlyphLayerTemp;

class TGlyphLayerNew : public TBaseGlyphLayer {
public:
  // Runs the free notifications, last registered first.
  ~TGlyphLayerNew() override;

  TGlyphLayerKind LayerKind() const { return fLayerKind; }
  TFontMaster* MasterRef() const { return fMasterRef; }
  // This layer as a master layer, or nullptr (a dynamic_cast without the
  // cost, for the searches that run over every layer of every glyph).
  virtual TGlyphLayerMaster* AsLayerMaster() { return nullptr; }
  // The path decorations, made on the first EditPathDecorations (most
  // layers never have any): a layer without them reads a shared empty list.
  const TPathDecorations& PathDecorations() const { return fParts ? fParts->PathDecorations : NoPathDecorations(); }
  TPathDecorations& EditPathDecorations() { return MakeParts().PathDecorations; }
  // The layer's decorations when they were made, else null.
  TPathDecorations* GetPathDecorations() override { return fParts ? &fParts->PathDecorations : nullptr; }
  // The part holding the free notifications, decorations and compatibility
  // findings was made.
  bool PartsMade() const { return fParts != nullptr; }
  bool Ignore() const { return fIgnore; }
  void SetIgnore(bool aValue) { fIgnore = aValue; }

  // Adds the notification under aKey unless one is registered under it;
  // removes the one registered under aKey.
  void RegisterFreeNotify(const void* aKey, TGlyphLayerFreeNotify aNotify);
  void UnregisterFreeNotify(const void* aKey);

  // ---- background
  // The background, made on the first call; null for a background layer.
  TGlyphLayerNew* Background();
  TBackgroundLayer* BackgroundIfExists() const { return fBackgroundLayer.get(); }
  // Empties an existing background's outline and anchor sets; makes none.
  void ClearBackground();
  // Copies the selected elements (all without a selection) to the
  // background, after emptying it unless aAdd. Without a selection the
  // glyph's anchors of this layer's master go along
  // (CopyMainAnchorsToBackground(not aAdd)).
  void CopyToBackground(bool aAdd);
  // Exchanges the outline objects of this layer and its background and the
  // glyph's anchors of this layer's master with the background's
  // (SwapMainAnchorsWithHelperLayer), then empties the working selection and
  // reports OutlineChanged(self).
  void SwapWithBackground();

  // ---- anchors of helper layers. The glyph's anchors live in the font's
  // glyph-anchor store, per anchor class and side, per master; a helper
  // layer keeps its own sets. Only the anchors of this layer's master
  // (MasterRef) travel.
  void CopyMainAnchorsToBackground(bool aClear);
  // Empties aHelper's sets when aClear; then, for each of the glyph's sets
  // with anchors of this master, aHelper's set of that class and side (made
  // when missing) gets its anchors of this master replaced by copies.
  // Nothing for a null helper; outside a font only the emptying happens.
  void CopyMainAnchorsToHelperLayer(TGlyphLayerDesignHelper* aHelper, bool aClear);
  // The glyph's anchors of this master and aHelper's change places: aHelper
  // then holds (only) the glyph's, and the glyph's sets hold what aHelper
  // had for this master, every other master's glyph anchors untouched.
  // Nothing for a null helper, for a layer that is not a master layer (the
  // glyph's anchors are its master layers') and outside a font (the
  // helper's anchors stay).
  void SwapMainAnchorsWithHelperLayer(TGlyphLayerDesignHelper* aHelper);
  // Decomposes the components placing glyphs pending deletion in this
  // outline, empties the element selection of the layer's own selection,
  // then does the same decomposition in the background (made when missing).
  void DecomposeComponentsMarkedForDeletion();
  // Places the layer's decorations into its outline through the decoration
  // decomposer and removes those it placed (the others stay); reports the
  // outline's change when any was. Raises FontException ("Path decorations
  // cannot be applied") without a decomposer, and as the decomposer does,
  // the layer unchanged then.
  void ApplyPathDecorations();

  // ---- the flattened form: decorations, components, strokes and masks
  // resolved into plain contours (merge failures drop the masks of the
  // failed step; the error of a missing merge or decomposer passes on).
  // A copy of the layer at its base layer's location (the default master's
  // without one), not added to the stack, holding the flattened outline;
  // null for a layer outside a stack, glyph or font.
  std::unique_ptr<TGlyphLayerTemp> BuildFlattenedTemp();
  // The flattened elements alone, in a list beside this outline's; null
  // when the outline holds nothing to resolve or the layer is outside a
  // font (the outline draws as it is then).
  std::unique_ptr<TOutlineElements> FlattenedElements();

  // Makes this layer's elements compatible with aMain's (the stack's default
  // master layer when null); nothing without a main layer or for this one.
  void MakeCompatible(TGlyphLayerNew* aMain);

  // ---- compatibility (cached; the stack brings the caches up to date)
  TInterpolationIssues CompatibilityIssues();
  TInterpolationIssuesExtended CompatibilityIssuesExtended();
  // Against aDefaultMaster: lciOutlines alone without one, nothing against
  // itself, else the outlines compared.
  TInterpolationIssues CalcCompatibilityIssues(TGlyphLayerNew* aDefaultMaster);
  TInterpolationIssuesExtended CalcCompatibilityIssuesExtended(TGlyphLayerNew* aDefaultMaster);
  // No issue among lciOutlines, lciOutlineContourFlavour, lciOutlineNodeType
  // and lciOutlineGlyphMatrix.
  bool CompatibleOutlines();

  // Spreads hinting removal from component glyphs to this layer: unless
  // lsCustom (the walk's visited mark) is set, sets it, runs this on the
  // layer of every placed glyph for this layer's base layer first, and adds
  // lsHasMemberRemoveHinting when one of them holds lsRemoveHinting or
  // lsHasMemberRemoveHinting (outline_dependencies.cpp).
  void SetHasMemberRemoveHinting();

  // ---- streams
  // Project record: tag, outline, background outline (always written; read
  // from version 10 on), metrics, decorations (read from version 14 on).
  void SaveToStreamVL14(TStream& aStream);
  void LoadFromStreamVL14(TStream& aStream, int32_t aVersion);
  // The working copy without the record (glyph_layers_copy.cpp): whether
  // this layer's record reads back into a font of aGlyphCount glyphs
  // without an error and CopyAsReadFrom gives what it would (no path
  // decorations, no background or an empty one, elements and metrics that
  // copy as read); then LoadFromStreamVL14 of aSource's record into this
  // new layer, without the record.
  bool CopiesAsRead(int32_t aGlyphCount) const;
  void CopyAsReadFrom(const TGlyphLayerNew& aSource);
  // The same with the outlines in universal form (scaled on reading).
  void SaveToStreamVL14Universal(TStream& aStream);
  void LoadFromStreamVL14Universal(TStream& aStream, int32_t aVersion, double aScale);
  // The offset-table record: six offsets from the record's start, then the
  // tag, outline, decomposed outline (only with components), background
  // (its outline, then its anchor sets), metrics and decorations sections.
  void SaveToUniversalStream(TStream& aStream) override;
  // Reads the sections the flags select from a record that ends at
  // aRecordEnd (a stream position). Raises EReadException when the tag
  // offset is not 24 or a non-zero offset lies outside the record or before
  // the section it follows; nothing is read then. The background's anchor
  // sets are read when its section holds them (outside a font only an
  // empty record is taken, FontException otherwise).
  void LoadFromUniversalStream(TStream& aStream, int64_t aRecordEnd, bool aSameFont, double aScale,
                               TGlyphPropertyFlags aGlyphPropertyFlags, TMetricsPropertyFlags aMetricsPropertyFlags);
  // Background record: a Boolean byte telling whether a background exists,
  // then its outline in the precise project form and its anchor sets (the
  // helper-anchor record). The reader makes the background when the record
  // has one and reads the outline as project version 27; a record without
  // background empties an existing one (ClearBackground). Outside a font a
  // record with anchor sets is refused (FontException). It raises
  // EReadException on a damaged record with the background unchanged.
  void SaveBackgroundToStream(TStream& aStream) const;
  void LoadBackgroundFromStream(TStream& aStream);
  void SaveMaskFlagsToStream(TStream& aStream) const;
  void LoadMaskFlagsFromStream(TStream& aStream);
  void SaveStrokeAttrsToStream(TStream& aStream) const;
  void LoadStrokeAttrsFromStream(TStream& aStream);

protected:
  TGlyphLayerNew(ILayerStack* aOwner, TGlyphLayerKind aKind, TFontMaster* aMaster);
  // The part every kind but the master and intermediate ones shares.
  void HelperOutlineChanged();
  TGlyphLayerKind fLayerKind;
  TFontMaster* fMasterRef;

private:
  IComponentFont* Font() const;
  bool InFont() const;
  // Fills aWork (empty, beside this outline) with the flattened elements.
  void FlattenInto(TOutlineElements& aWork);

  // What most layers never have, made on first use: the free notifications,
  // the path decorations and the cached compatibility findings (made only
  // for a layer that has some).
  struct TLayerParts {
    std::vector<std::pair<const void*, TGlyphLayerFreeNotify>> FreeNotifyList;
    TPathDecorations PathDecorations;
    TInterpolationIssues CompatibilityIssues;
    TInterpolationIssuesExtended CompatibilityIssuesExtended;
  };
  TLayerParts& MakeParts() {
    if (!fParts) fParts = std::make_unique<TLayerParts>();
    return *fParts;
  }
  static const TPathDecorations& NoPathDecorations();
  // TPathDecorations::LoadFromStream into the layer's list, made only for a
  // record that holds decorations.
  void LoadPathDecorationsFromStream(TStream& aStream);

  std::unique_ptr<TLayerParts> fParts;
  std::unique_ptr<TBackgroundLayer> fBackgroundLayer;
  bool fIgnore = false;
};

class TGlyphLayerMaster final : public TGlyphLayerNew {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TGlyphLayerMaster)
  TGlyphLayerMaster(ILayerStack* aOwner, TFontMaster* aMaster);
  TGlyphLayerMaster* AsLayerMaster() override { return this; }
  TFontMaster* Master() const { return fMasterRef; }
  TBaseLayer* GetBaseLayer() const override;
  // Its own outline's change (outside interpolation) drops the stack's
  // interpolators; then as a helper layer.
  void OutlineChanged(TObjectEx* Sender) override;
  void MetricsChanged() override;
  void SelectionChanged() override;
  // The default master's selection while the stack's layers are compatible.
  TGlyphLayerSelection& GetSelection() override;
};

// aLayer as a master layer; nullptr for nullptr or another kind.
inline TGlyphLayerMaster* AsLayerMaster(TGlyphLayerNew* aLayer) { return aLayer ? aLayer->AsLayerMaster() : nullptr; }

class TGlyphLayerIntermediate : public TGlyphLayerNew {
public:
  TGlyphLayerIntermediate(ILayerStack* aOwner, const TVarTuple& aTuple, TFontMaster* aMasterHint);
  ~TGlyphLayerIntermediate() override;
  TBaseLayer* GetBaseLayer() const override;
  void OutlineChanged(TObjectEx*) override {}
  void MetricsChanged() override {}
  void SelectionChanged() override;
  // The default master's selection; the own one without a default master.
  TGlyphLayerSelection& GetSelection() override;

private:
  std::unique_ptr<TLayerInterpolated> fLayer;
};

class TGlyphLayerInterpolated : public TGlyphLayerIntermediate {
public:
  using TGlyphLayerIntermediate::TGlyphLayerIntermediate;
};

class TGlyphLayerTemp : public TGlyphLayerIntermediate {
public:
  using TGlyphLayerIntermediate::TGlyphLayerIntermediate;
};

class TGlyphLayerSmart : public TGlyphLayerNew {
public:
  explicit TGlyphLayerSmart(ILayerStack* aOwner);
  ~TGlyphLayerSmart() override;
  TBaseLayer* GetBaseLayer() const override;
  void OutlineChanged(TObjectEx*) override { HelperOutlineChanged(); }
  void MetricsChanged() override { DoStateChange({TLayerState::lsOutlineChanged}, {}); }
  void SelectionChanged() override;
  TGlyphLayerSelection& GetSelection() override { return OwnSelection(); }

  TVarTuple& SmartTuple() { return fSmartTuple; }
  TVarCoordinates& SmartCoordinates() { return fSmartCoordinates; }
  const std::string& Name() const { return fName; }
  void SetName(const std::string& aName) { fName = aName; }
  TFontMaster* Master() const { return fMasterRef; }
  void SetMaster(TFontMaster* aMaster) { fMasterRef = aMaster; }
  // The layer's own anchor sets (a list without parent).
  TVarAnchorSetList& Anchors() const { return *fAnchors; }

private:
  std::unique_ptr<TVarAnchorSetList> fAnchors;
  TVarTuple fSmartTuple;
  TVarCoordinates fSmartCoordinates;
  std::string fName;
};

class TGlyphLayerDesignHelper : public TGlyphLayerNew {
public:
  TGlyphLayerDesignHelper(ILayerStack* aOwner, TFontMaster* aMaster);
  ~TGlyphLayerDesignHelper() override;
  TBaseLayer* GetBaseLayer() const override;
  void OutlineChanged(TObjectEx*) override { HelperOutlineChanged(); }
  void MetricsChanged() override { DoStateChange({TLayerState::lsOutlineChanged}, {}); }
  void SelectionChanged() override;
  TGlyphLayerSelection& GetSelection() override { return OwnSelection(); }

  std::string Name = "Helper";
  bool LayerVisible = true;
  bool LayerLocked = false;
  TAlphaColor LayerColor = 0xFF808080;
  double LayerOpacity = 1.0;
  bool Expanded = true;
  // The layer's own anchor sets (a list without parent).
  TVarAnchorSetList& Anchors() const { return *fAnchors; }

private:
  std::unique_ptr<TVarAnchorSetList> fAnchors;
};

class TBackgroundLayer : public TGlyphLayerDesignHelper {
public:
  TBackgroundLayer(ILayerStack* aOwner, TFontMaster* aMaster);
};

}  // namespace vc
