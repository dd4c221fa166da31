#pragma once
// Anchor positions per font master.
//
// In a variable font an anchor has a position in every master. A
// TVarAnchorLayers holds, for one glyph, one anchor class and one side, one
// anchor list (one slot per ligature component) per master: a
// TVarAnchorLayerPrimary bound to its TFontMaster. It answers the anchors at
// any design location (InstanceNeededEx: the master's own layer when it holds
// a set anchor, else a layer interpolated from the masters), keeps its layers
// in step with the font's masters, compares and copies layer sets, and has a
// project form (masters by index) and a clipboard form per layer.
//
// A set reaches the font (masters, default master, axes) through its feature
// set. It holds at most one layer per master; the default layer is the layer
// of the font's default master, else the first layer. A set without layers
// means the glyph has no anchor of this class and side.
//
// Readers check before they read: counts against the remaining bytes, master
// indexes against the font's master list, coordinates against the 16-bit
// range; damaged data raises EReadException and leaves the set unchanged.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/font_data_types.h"
#include "layout/otlf_anchors.h"

namespace vc {

class TBaseLayer;
class TFontMaster;
class TFontMasters;
class TLayerInterpolated;
class TOpenTypeFeatureSet;
class TStream;
class TVarTuple;
class TVariationAxes;

// One anchor layer: the anchors at one place of the design space.
class TVarAnchorLayerMaster : public TObjectEx {
public:
  TVarAnchorLayerMaster();
  TVarAnchorLayerMaster(const TVarAnchorLayerMaster&) = delete;
  TVarAnchorLayerMaster& operator=(const TVarAnchorLayerMaster&) = delete;
  ~TVarAnchorLayerMaster() override;

  TOTGPOSAnchorList& Anchors() const { return *fAnchors; }
  // The layer whose location this anchor layer stands for.
  virtual TBaseLayer* BaseLayer() const = 0;

  // Clipboard form: int32 slot count; per slot a byte (1 set, 0 null) and,
  // for a set slot, int32 X and int32 Y.
  void SaveToUniversalStream(TStream& aStream) const;
  // Adds the stored set slots (each coordinate times aScale, rounded halves
  // to even) to the current anchors, forcing the slots before them as null
  // ones; trailing null slots leave no trace. Raises EReadException at the
  // end of the data, for a slot count beyond 65535 or the bytes, a present
  // byte other than 0 or 1, or a scaled coordinate outside -32768..32767;
  // the anchors are unchanged then.
  void LoadFromUniversalStream(TStream& aStream, double aScale);

private:
  std::unique_ptr<TOTGPOSAnchorList> fAnchors;
};

// The anchors of one font master.
class TVarAnchorLayerPrimary : public TVarAnchorLayerMaster {
public:
  VC_POOLED_OBJECT(TVarAnchorLayerPrimary)

  explicit TVarAnchorLayerPrimary(TFontMaster* aMaster) : fMaster(aMaster) {}
  TBaseLayer* BaseLayer() const override;
  TFontMaster* Master() const { return fMaster; }
  // True only while the layer is re-interpolated: it then serves as no
  // source.
  bool Ignore() const { return fIgnore; }
  void SetIgnore(bool aValue) { fIgnore = aValue; }

private:
  TFontMaster* fMaster;
  bool fIgnore = false;
};

// Anchors at a location of its own (an owned interpolated layer at a copy
// of the tuple).
class TVarAnchorLayerIntermediate : public TVarAnchorLayerMaster {
public:
  explicit TVarAnchorLayerIntermediate(const TVarTuple& aTuple);
  ~TVarAnchorLayerIntermediate() override;
  TBaseLayer* BaseLayer() const override;

private:
  std::unique_ptr<TLayerInterpolated> fLayer;
};

// A computed instance layer.
class TVarAnchorLayerInterpolated : public TVarAnchorLayerIntermediate {
public:
  using TVarAnchorLayerIntermediate::TVarAnchorLayerIntermediate;
};

class TVarAnchorLayers;

// The anchors at one layer, handed to a caller that frees it: either a
// set's own master layer (not owned) or a computed layer (owned).
class TVarAnchorLayerInstance : public TObjectEx {
public:
  // The anchors of aLayers at aLayer: the set's layer for aLayer when aLayer
  // is enabled and that layer holds a set anchor, else a layer interpolated
  // from the set's masters at aLayer's location.
  TVarAnchorLayerInstance(const TVarAnchorLayers& aLayers, TBaseLayer& aLayer);
  // An instance owning a new layer at aLayer's location without anchors.
  explicit TVarAnchorLayerInstance(TBaseLayer& aLayer);
  TVarAnchorLayerInstance(const TVarAnchorLayerInstance&) = delete;
  TVarAnchorLayerInstance& operator=(const TVarAnchorLayerInstance&) = delete;
  ~TVarAnchorLayerInstance() override;

  TVarAnchorLayerMaster& Layer() const { return *fLayer; }
  TOTGPOSAnchorList& Anchors() const { return fLayer->Anchors(); }
  bool OwnsLayer() const { return fOwnsLayer; }

private:
  bool fOwnsLayer = false;
  TVarAnchorLayerMaster* fLayer = nullptr;
};

class TVarAnchorLayers : public TObjectEx {
public:
  VC_POOLED_OBJECT(TVarAnchorLayers)

  // An empty set of aFeatureSet's font.
  explicit TVarAnchorLayers(TOpenTypeFeatureSet* aFeatureSet);
  TVarAnchorLayers(const TVarAnchorLayers&) = delete;
  TVarAnchorLayers& operator=(const TVarAnchorLayers&) = delete;
  ~TVarAnchorLayers() override;

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside the list.
  TVarAnchorLayerPrimary& Items(int aIndex) const;

  // The layer of the master aLayer (identity), or none.
  TVarAnchorLayerPrimary* FindByLayer(const TBaseLayer* aLayer) const;
  // The master's layer; a missing one is made (interpolated from the other
  // layers when aInterpolate and the set has layers) and appended.
  TVarAnchorLayerPrimary* ForceMaster(TFontMaster* aMaster, bool aInterpolate);
  // The layer of the font's master at aIndex, made empty when missing.
  // Raises EListError for an index outside the font's master list.
  TVarAnchorLayerPrimary* ForceMasterByIndex(int aIndex);
  // The layer of the font's default master, else the first, else none.
  TVarAnchorLayerPrimary* DefaultMaster() const;
  bool IsNull() const { return fItems.empty(); }
  void SetEmpty() { fItems.clear(); }
  // Room for aCount layers without growing the list again.
  void Reserve(int aCount) { fItems.reserve(static_cast<size_t>(std::max(aCount, 0))); }
  // Removes the layer of aLayer (identity of the master); false when none.
  bool DeleteLayer(const TBaseLayer* aLayer);

  // The anchors at aLayer (see TVarAnchorLayerInstance); the caller frees
  // the instance.
  std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededEx(TBaseLayer& aLayer) const;

  // The anchors InstanceNeededEx hands out at aLayer when they are the
  // set's own (aLayer enabled, its layer holding a set anchor); none when
  // they would be interpolated.
  const TOTGPOSAnchorList* OwnAnchors(const TBaseLayer& aLayer) const;

  // Replaces the layers by copies of aSource's, each in the layer of the
  // master at the same position of this font (EListError when this font has
  // no master there).
  void Assign(const TVarAnchorLayers& aSource);
  // Builds a ligature's anchors: with aComponentIndex 0 the layers are
  // removed first; every source layer with a slot gives its slot-0 anchor
  // (null state included) to slot aComponentIndex of the layer of the master
  // at the same position.
  void AssignToComponent(const TVarAnchorLayers& aSource, int aComponentIndex);
  // Adds each layer's master unless listed already.
  void CollectMasters(std::vector<TFontMaster*>& aFontMasters) const;
  // From the last layer to the first: compacts the anchors and drops layers
  // left without slots.
  void Compact();
  // Some layer has a set anchor in that slot.
  bool ContainsAnchor(int aComponentIndex) const;
  // drAll when every layer's master is marked for deletion (also without
  // layers), drSome when some, else drNone.
  TDeleteRange ContainsMasterMarkedForDeletion() const;
  // The largest slot count of any layer (0 without layers).
  int MaxComponents() const;
  // Whether component aComponentIndex of aOther is described by this
  // single-component set: per master of either set, both slots absent or
  // both set and matching.
  bool MatchesComponent(const TVarAnchorLayers& aOther, int aComponentIndex) const;
  // Same layer count and, position by position, matching anchor lists.
  bool SameEx(const TVarAnchorLayers& aOther) const;
  // Whether every set anchor of the slot (at least one) has one X (Y);
  // aValue is that coordinate (0 when no anchor was seen, else the first).
  bool SameX(int aComponentIndex, int32_t& aValue) const;
  bool SameY(int aComponentIndex, int32_t& aValue) const;

  void LockAnchors(bool aLock);
  void ClearInternalFlags();
  void ClearReferences();
  void ReferenceAnchor(int aComponentIndex);
  void RemoveInheritedAnchors();

  // Master maintenance. ForceDefault adds an interpolated layer for aMaster
  // when it has none; ForceIntersections one for every font master without
  // a layer, all from the layers as they were; DeleteMaster removes the
  // master's layer; DeleteVarLayers every layer but the default master's;
  // Reinterpolate recomputes (or makes) the master's layer from the other
  // layers and answers it (an enabled master's layer holding a set anchor
  // stays as it is).
  void ForceDefault(TFontMaster* aMaster);
  void ForceIntersections();
  void DeleteMaster(const TFontMaster* aFontMaster);
  void DeleteVarLayers();
  TVarAnchorLayerPrimary* Reinterpolate(TFontMaster* aFontMaster);

  // int32 layer count; per layer int32 master index and the anchor list's
  // project form. Raises EWriteException for a master the font does not
  // list.
  void SaveToProjectStream(TStream& aStream) const;
  // Replaces the layers by the stored ones (all or nothing). Raises
  // EReadException on damaged data or a master index the font does not
  // have.
  void LoadFromStreamVL14(TStream& aStream);

  // The font's masters and axes (raise FontException when the feature set
  // has no font).
  TFontMasters& FontMasters() const;
  TVariationAxes& VariationAxes() const;

private:
  friend class TVarAnchorLayerInstance;
  using TItems = TPoolVector<std::unique_ptr<TVarAnchorLayerPrimary>>;
  // Fills aLayer's anchors with the instance at its base layer.
  void InterpolateLayer(TVarAnchorLayerMaster& aLayer) const;
  // The master's position in its font; EWriteException when not listed.
  static int MasterIndexOf(const TFontMaster* aMaster);
  // This font's master standing for aMaster in a copy.
  TFontMaster* TargetMaster(TFontMaster* aMaster) const;
  // Over the layers with a set anchor in the slot, whether aCoord agrees.
  bool SameCoord(int aComponentIndex, int32_t& aValue, const std::function<int32_t(const TOTGPOSAnchor&)>& aCoord) const;

  TOpenTypeFeatureSet* fFeatureSet;
  TItems fItems;
};

}  // namespace vc
