#pragma once
// The layer stack of one glyph: its master layers (one per font master),
// helper layers (among them each master's "Background") and smart layers,
// in insertion order. It finds the layer of a master or of any
// design-space location, chooses the default master layer (whose outline is
// the glyph's main outline), keeps the cached compatibility verdicts that
// decide whether the layers can be interpolated and share one selection,
// and runs the whole-glyph operations on every layer alike.
//
// The glyph that owns the stack is reached through IGlyphLayersHost, which
// the glyph container implements; a stack without host has no glyph, font
// tags or colour layers.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "layout/otlf_block_pool.h"
#include "outline/composite_auto_positioning.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"

namespace vc {

class TFontMasters;
class TFontMasterReferenceList;
class TGlyphAnchors;
class TGlyphContainer;
class TVarAnchorSetList;
class TGlyphLayerInterpolator;
class TGlyphLayers;
class TSmartAxes;
class TSmartComponentInterpolator;
class TVariationAxes;

// The glyph that owns a layer stack, as the stack sees it.
class IGlyphLayersHost {
public:
  virtual ~IGlyphLayersHost() = default;
  virtual IComponentGlyph* HostGlyph() const = 0;
  virtual TTagSettings* HostTags() const = 0;
  // The font's italic angle at aBaseLayer, in degrees.
  virtual double HostItalicAngle(TBaseLayer* aBaseLayer) const = 0;
  virtual bool HostGlyphLoading() const = 0;
  // The glyph takes a new mutation token from its font.
  virtual void BumpMutationToken() = 0;
  // A state of the stack or of one of its layers was entered.
  virtual void HostStateEntered() {}
  virtual void HostTagPropertyChanged() = 0;
  // Moves the components placing the glyph in every glyph's default master
  // layer by aDiffX.
  virtual void HostMoveCompositeMembers(double aDiffX) = 0;
  virtual bool HostExportCalcOverlap() const = 0;
  // The glyph's colour-layer and anchor selections (a glyph may make them
  // on this first use); the Clear forms empty them without making them.
  virtual TElementSelection& HostColorSelection() = 0;
  virtual TAnchorSelection& HostAnchorSelection() = 0;
  virtual void HostClearColorSelection() { HostColorSelection().Clear(); }
  virtual void HostClearAnchorSelection() { HostAnchorSelection().Clear(); }
  virtual int32_t HostColorLayerCount() const = 0;
  virtual TElementSelectionMode HostDrawSelectionMode() const = 0;
  virtual bool HostColorLayerBoundingBox(TBaseLayer* aBaseLayer, int32_t aIndex, TDoubleRect& aBox) = 0;
  // The glyph's smart-component axes; null for a glyph without any.
  virtual const TSmartAxes* HostSmartAxes() const { return nullptr; }
  // ---- linked metrics; a host outside a font has no glyph-wide formulas,
  // no masters and no update pass to join
  // The glyph-wide formula of a metric (TOutlineMetrics::TMetric order).
  virtual std::string HostExpression(int32_t /*aMetric*/) const { return {}; }
  // Brings the glyph's linked metrics up to date, once per font update.
  virtual void HostUpdateLinkedMetrics() {}
  // The font's master list; null outside a font.
  virtual TFontMasters* HostFontMasters() const { return nullptr; }
  // The font's glyph-anchor store and the glyph it knows this stack by;
  // null outside a font.
  virtual const TGlyphAnchors* HostGlyphAnchors() const { return nullptr; }
  virtual const TGlyphContainer* HostGlyphContainer() const { return nullptr; }
  // The glyph's anchors at aBaseLayer follow a transformation of its
  // outline there (locked ones, and while the glyph's components are placed
  // by anchors all but the inherited ones, stay); nothing outside a font.
  virtual void HostTransformAnchors(const TBaseLayer* /*aBaseLayer*/, const TCM& /*aMatrix*/) {}
};

// A non-owning list of layers that can be put in design-space order.
class TGlyphLayerList {
public:
  std::vector<TBaseGlyphLayer*> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TBaseGlyphLayer* operator[](int32_t aIndex) const { return Items.at(static_cast<size_t>(aIndex)); }
  // Orders by base layer (location, then name), stably; layers without a
  // base layer come first.
  void SortLogical();
};

// The glyph layer for any design-space layer: the stack's master layer
// when one stands for it, else an interpolated layer the instance owns.
class TLayerInstance : public TObjectEx {
public:
  // An interpolated layer is filled through the stack's interpolator when
  // the stack holds layers; interpolation failures pass on.
  TLayerInstance(TGlyphLayers& aGlyphLayers, TBaseLayer* aLayer);
  ~TLayerInstance() override;
  TGlyphLayerNew* Layer() const { return fLayer; }
  bool OwnsLayer() const { return fOwnsLayer; }

private:
  bool fOwnsLayer = false;
  TGlyphLayerNew* fLayer = nullptr;
};

class TGlyphLayers : public TObjectEx, public ILayerStack {
public:
  // One per glyph: from a block pool.
  VC_POOLED_OBJECT(TGlyphLayers)

  explicit TGlyphLayers(IGlyphLayersHost* aHost);
  ~TGlyphLayers() override;
  TGlyphLayers(const TGlyphLayers&) = delete;
  TGlyphLayers& operator=(const TGlyphLayers&) = delete;

  IGlyphLayersHost* Host() const { return fHost; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TGlyphLayerNew* Items(int32_t aIndex) const;
  TGlyphLayerNew* operator[](int32_t aIndex) const { return Items(aIndex); }
  // Takes the layer (made with this stack as owner) and appends it.
  TGlyphLayerNew* Add(std::unique_ptr<TGlyphLayerNew> aLayer);
  // Room for aCount layers in all, so that adding up to them moves none.
  void Reserve(int32_t aCount) { fItems.reserve(static_cast<size_t>(std::max(aCount, 0))); }
  // Frees the layer at aIndex; raises EListError outside the list.
  void Delete(int32_t aIndex);
  // Moves the layer at aIndex to aNewIndex, the layers between shifting by
  // one; raises EListError, unchanged, for an index outside the list.
  void Move(int32_t aIndex, int32_t aNewIndex);
  bool CheckingDependancy = false;

  // ---- adding and removing
  TGlyphLayerMaster* AddMaster(TFontMaster* aFontMaster);
  // The master's layer, else a new one, interpolated when aInterpolate and
  // the stack holds layers.
  TGlyphLayerMaster* ForceMaster(TFontMaster* aMaster, bool aInterpolate);
  // Recomputes the master's layer from the other masters (made when
  // missing); the layer's Ignore flag is restored on every way out.
  TGlyphLayerMaster* Reinterpolate(TFontMaster* aMaster);
  // A layer for every master of aMasters (in list order) that has none,
  // interpolated when the stack held layers before; Changed once at the end.
  void ForceIntersections(TFontMasters& aMasters);
  // Fills aLayer (outline and metrics) for the location of its base layer
  // from the master layers. False when the location lies inside the region
  // of an incompatible master (the layer is then empty with the default
  // metrics).
  bool InterpolateInstance(TGlyphLayerNew& aLayer);
  // The glyph-layer interpolator, made over the axes of the masters' list
  // and prepared on first use; kept until InvalidateInstance.
  TGlyphLayerInterpolator* PrepareInterpolator();
  TGlyphLayerInterpolator* GetInterpolator() { return PrepareInterpolator(); }
  // A new smart layer of this stack (not added; the caller owns it): aBase's
  // outline and metrics plus the difference between the smart-component
  // instance at aSmartCoordinates and the default master layer, per
  // contour (when contour counts agree, for contours whose point counts
  // agree), per component (when component counts agree) and on the
  // metrics. The smart interpolator is made and prepared on first use.
  std::unique_ptr<TGlyphLayerSmart> SmartInstanceFromBase(TBaseGlyphLayer& aBase,
                                                          const TVarCoordinates& aSmartCoordinates);
  // Drops the smart-component interpolator only.
  void InvalidateSmartInterpolator();
  TGlyphLayerDesignHelper* AddHelper(TFontMaster* aMaster, const std::string& aName);
  TGlyphLayerDesignHelper* AddBackground(TFontMaster* aMaster);
  // Frees the master layers of aFontMaster (helpers and smart layers stay).
  void DeleteMaster(TFontMaster* aFontMaster);
  void DeleteVarLayers();
  void DeleteSmartLayers();
  void RemoveHelperLayers();
  void MigrateLegacyMaskToBackground();

  // ---- lookups
  // The first non-ignored master layer of the font's default master, else
  // the first non-ignored master layer; null when none.
  TGlyphLayerMaster* DefaultMaster() const;
  TOutlineBase* MainOutline() const;
  TGlyphLayerMaster* FindByMaster(const TFontMaster* aMaster) const;
  TGlyphLayerMaster* FindByLayer(TBaseLayer* aLayer) const;
  int32_t IndexByLayer(const TBaseLayer* aLayer) const;
  TGlyphLayerDesignHelper* FindBackground(const TFontMaster* aMaster) const;
  TGlyphLayerList FindHelpers(const TFontMaster* aMaster) const;
  int32_t MasterCount() const;
  // A new instance for aLayer; raises as TLayerInstance does.
  std::unique_ptr<TLayerInstance> InstanceNeededEx(TBaseLayer* aLayer);
  // Every layer's metrics run ClearInvalidExpressions, in stack order.
  void ClearInvalidExpressions();

  // ---- automatic positioning of the components (composite_auto_positioning.cpp)
  // Gives every master the composite needs (its components' masters and
  // its anchors' masters) a master layer holding the main outline's
  // components, with every member reset. Master layers of other masters
  // are removed; helper and smart layers stay. A master layer without
  // master raises Exception "Error TBaseLayer.GetAsMaster but no master!".
  void PrepareAutoAttach();
  // Lays out the components of a composite main outline in every master
  // layer from the font's anchors, cursive connections and kerning, fills
  // the glyph's anchors from the components', shifts a right-to-left
  // layout right and sets each layer's advance width. Nothing for a main
  // outline with contours or outside a font. A kern step that raises
  // vc::Exception leaves that pair unkerned and is reported in the answer;
  // every other failure passes on.
  TAutoPositionReport DoPositionGlyphMembers();
  // Chains aLayer's components by their "connect" anchors: each component
  // after the first is moved so its entry meets the previous exit. Nothing
  // for a layer with contours or fewer than two components.
  void UpdateConnectAlignment(TGlyphLayerNew& aLayer);

  // ---- repairs across the master layers (glyph_layers_repairs.cpp)
  // Both layers have locations with the same number of axes that differ on
  // exactly one axis, and no third master layer lies between them on it.
  bool KinkLayersAreAdjacentInDesignSpace(TGlyphLayerMaster* aLayer1, TGlyphLayerMaster* aLayer2) const;
  // For each adjacent pair of master layers, moves the interpolation-kinked
  // smooth nodes of the layer farther from the default master toward the
  // arm ratio of the nearer one; a move stays only when it lowers the worst
  // interpolated turn by half a degree or more. True when a node moved;
  // each moved outline reports its change.
  bool FixKinks();
  // Converts the path at aIndex in aLayers to aBezierCurve, unless the main
  // outline's element there is no path or already of that kind. To cubic:
  // every path converts alone (tolerance 0.5). To quadratic: the paths with
  // the main contour's structure split at every inflection any of them has
  // and share the piece count per segment, so they keep equal point
  // structures; other paths convert alone within aTolerance. Converted
  // outlines report their change and the instances drop.
  void ConvertElementCompatible(const TGlyphLayerList& aLayers, int32_t aIndex, TBezierCurve aBezierCurve,
                                double aTolerance);
  // ConvertElementCompatible over every layer for each selected element
  // (tolerance 0.5).
  void KeepCompatibleCurves(const TElementSelection& aElementSelection, TBezierCurve aBezierCurve);
  // Converts every element: the master and smart layers with compatible
  // outlines as one group (they stay compatible), the others contour by
  // contour, simplified within 0.5 afterwards. Helper layers stay.
  void ForceCompatibleCurves(TBezierCurve aBezierCurve, double aTolerance);
  // Every layer's ExpandStrokes, then InvalidateInstance.
  void ExpandStrokes(const TElementSelection* aSelection);
  // Expands the stroked paths (the selected ones when aSelection holds any)
  // of aLayers with the same split parameters in every layer, so the
  // expanded layers stay compatible; one layer expands alone. Raises as the
  // stroke expander does (FontException "Stroke expansion is not available"
  // without one, before any layer changed); the thread's schedule and
  // keep-overlaps switch are restored on every way out.
  void ExpandStrokesCompatible(const TGlyphLayerList* aLayers, const TElementSelection* aSelection);

  // ---- compatibility (cached until InvalidateCompatibility)
  bool GetCompatibleLayers();
  TInterpolationIssues InterpolationIssues();
  TInterpolationIssuesExtended InterpolationIssuesExtended();
  bool AllowMakeCompatible();
  bool HasCompatibleOutlines();

  // ---- states
  TLayerStates States() const { return fStates; }
  void Changed();
  TLayerStates CalcCombinedStates();
  void ResetStates();

  // ---- whole-stack operations
  void Decompose();
  void DecomposeHybrids();
  // When a master layer places a component with smart coordinates: every
  // layer decomposed (each smart component drawn at its coordinates), then
  // the smart layers deleted. Otherwise nothing changes.
  void DecomposeSmartComponents();
  // Gives every master needed by a component placing a glyph pending
  // deletion an interpolated layer, then every layer (the new ones too)
  // decomposes those components, in its background as well.
  void DecomposedComponentsMarkedForDeletion();
  // Every layer with a path decoration binding a glyph pending deletion
  // gets its decorations placed (TGlyphLayerNew::ApplyPathDecorations);
  // raises where that does, the layers done before staying done.
  void DecomposeDecorationsMarkedForDeletion();
  // Nothing at all for an empty list; else gives each listed master a
  // layer (interpolated when the master has none), then decomposes every
  // layer (Decompose).
  void ForceDecomposedInstances(const TFontMasterReferenceList& aMasters);
  void ForceSupportedComponents();
  void ProcessElementsOutOfBounds();
  void FlattenComponents();
  // Every layer's FlattenMasks or RemoveOverlap, then InvalidateInstance
  // (also when a layer raises; the layers before it keep their change).
  void FlattenMasks();
  void RemoveOverlap();
  void PreventSelectionOutOfBounds();
  void ResetComposites();
  void ClearTags();
  void ColorSelectionChanged();
  void InvalidateSelectionBoundingBoxes();
  // Every layer forgets its outline issues.
  void InvalidateValidationIssues();
  // Per layer; InvalidateInstance follows DeleteSinglePointContours.
  void DeleteSinglePointContours();
  void DeleteOpenContours();

  // ---- queries
  // A layer or its existing background has an open contour.
  bool HasOpenContours() const;
  // A layer or its background has a component marked for deletion; every
  // layer is asked and gets its background on the way.
  bool HasComponentsMarkedForDeletion();
  // Empties aMasters, then lets each layer's outline add the masters its
  // components need (TOutlineBase::NeedsSimplification); stops at the first
  // layer answering true, so the list holds what the layers up to it added.
  bool NeedsSimplification(TFontMasterReferenceList& aMasters, bool aAllMembers);
  bool ContainsScaledComponent() const;
  bool ContainsOverlappingComponents() const;
  bool HasTags() const;
  bool UsesGlyph(int32_t aGlyphIndex) const;
  // The glyph-dependency questions (outline_dependencies.cpp).
  // A layer's states hold lsOutlineChanged or its outline reports member
  // changes; stops at the first.
  bool HasMemberChanges();
  // A layer's outline places a glyph that reports a changed dependency.
  bool HasChangedDependancy();
  // The union of what every layer's outline reports (no early stop).
  TGlyphContainerStates HasChangingDependancy();
  // A path decoration of a layer binds a glyph pending deletion.
  bool HasDecorationsMarkedForDeletion() const;
  // Every layer's SetHasMemberRemoveHinting.
  void SetHasMemberRemoveHinting();
  // Every layer tagged with one colour (given in aColor); false for an
  // empty stack or any untagged layer.
  bool SameTagColor(TAlphaColor& aColor) const;

  // ---- streams (glyph_layers_streams.cpp)
  // Master indexes are ItemIndex values of the font's master list
  // (aMasters); names are a 16-bit big-endian byte length and UTF-16BE
  // code units. Writers raise EWriteException for a master layer without
  // master and for a name longer than 65534 bytes, before writing
  // anything. Readers check every count, length and offset against the
  // bytes that remain and raise EReadException on a short or damaged stream
  // or a master index outside aMasters where a master is required; the
  // layers are read aside first, so the stack (and the font's master list)
  // is unchanged then. The helper readers read helper and background
  // anchors with the font's glyph anchors (aGlyphAnchors); without them a
  // helper that carries anchors is refused (FontException).

  // Master layers: a count, then per master layer its master index and
  // project record (layer version aVersion on reading). The reader
  // replaces every layer of the stack.
  void SaveToStreamVL14(TStream& aStream);
  // LoadGlyphFromStreamVL14 of aSource's SaveToStreamVL14 record, the
  // layers copied object to object (glyph_layers_copy.cpp); false, with
  // nothing changed, when a layer's record would not read back as copied
  // (CopiesAsRead) or the record could not be written: the caller takes
  // the stream then. aGlyphCount: the glyph count of this stack's font.
  bool CopyMasterLayersFrom(const TGlyphLayers& aSource, TFontMasters& aMasters, int32_t aGlyphCount);
  void LoadGlyphFromStreamVL14(TStream& aStream, int32_t aVersion, TFontMasters& aMasters);
  // The master layers read aside (on a worker thread, touching only this
  // stack's glyph: see TDeferredLoadScope) and what their reading left for
  // the calling thread. Valid when the read succeeded and needs nothing
  // from other glyphs' state (no path decorations, which take other
  // glyphs' names).
  struct TDecodedMasterLayers {
    std::vector<std::unique_ptr<TGlyphLayerNew>> Layers;
    TDeferredLoadCapture Capture;
    int64_t End = 0;  // the stream position after the layers
    bool Valid = false;
    // Set by the caller before installing, when it knows glyphs none of
    // whose layers places a glyph: answers true for such a glyph (false
    // where it does not know). Placing one of those is checked by its
    // glyph index alone.
    const std::function<bool(const IComponentGlyph&)>* PlacesNoGlyph = nullptr;
  };
  // Reads what LoadGlyphFromStreamVL14 reads into aDecoded, the stack
  // unchanged; never raises (a failed read leaves aDecoded invalid).
  void DecodeMasterLayersVL14(TStream& aStream, int32_t aVersion, TFontMasters& aMasters,
                              TDecodedMasterLayers& aDecoded) noexcept;
  // On the calling thread, in glyph order: when every component read may
  // be placed, replays the mutation-token bumps, puts the layers in place
  // as LoadGlyphFromStreamVL14 does and moves aStream to aDecoded.End;
  // false (nothing changed) otherwise.
  bool InstallDecodedMasterLayers(TDecodedMasterLayers& aDecoded, TStream& aStream);
  // Helper layers: a count, then per helper its master index (-1 without
  // one), name, visibility, lock, colour, opacity, layer record (project or
  // universal form), helper anchors (read from layer version 15 on) and the
  // background-anchor slot (from container version 23 on). A master index
  // outside aMasters binds the helper to no master. The readers replace the
  // stack's helper layers and append the read ones.
  void SaveAuxiliaryToStream(TStream& aStream);
  void LoadAuxiliaryFromStream(TStream& aStream, int32_t aVersion, int32_t aContainerVersion, TFontMasters& aMasters,
                               const TGlyphAnchors* aGlyphAnchors = nullptr);
  void SaveAuxiliaryToUniversalStream(TStream& aStream);
  void LoadAuxiliaryFromUniversalStream(TStream& aStream, int32_t aVersion, int32_t aContainerVersion,
                                        double aScale, TFontMasters& aMasters,
                                        const TGlyphAnchors* aGlyphAnchors = nullptr);
  // Smart layers: a count, then per smart layer its master index (-1
  // without one; read from aVersion 13 on), name, smart tuple (a count and
  // F2Dot14 values) and project record (read as layer version 21). The
  // reader appends the read layers; existing smart layers stay.
  void SaveSmartToStream(TStream& aStream);
  void LoadSmartFromStream(TStream& aStream, int32_t aVersion, TFontMasters& aMasters);
  // The master, helper and smart streams, each behind its 32-bit byte
  // length. The reader replaces the whole stack: master layers, then
  // helpers, then smart layers, each in written order.
  void SaveCompleteToStream(TStream& aStream);
  void LoadCompleteFromStream(TStream& aStream, TFontMasters& aMasters, const TGlyphAnchors* aGlyphAnchors = nullptr);
  // Master layers keyed by place: a count, the entries' offsets from the
  // record's start, and per entry the designspace location of the layer
  // (through aAxes) and its offset-table record.
  void SaveToUniversalStream(TStream& aStream, const TVariationAxes& aAxes);
  // Reads each entry into the layer of the master at its location, adding
  // a master named after the location when none of that name is there (a
  // master at the same place under another name does not count); entries
  // take the masters of their place and name in order, one master each. With
  // gpOutline the master's layer is made when missing, and afterwards
  // every layer that no entry was read into is removed; without it an
  // entry whose master has no layer is not read. The read layers get
  // lsCustom. Returns the masters added to aMasters, in order. Raises
  // FontException, unchanged, when a master must be added to a list
  // without default master. Leaves the stream after the last entry.
  std::vector<TFontMaster*> LoadFromUniversalStream(TStream& aStream, TFontMasters& aMasters, bool aSameFont,
                                                    double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                                                    TMetricsPropertyFlags aMetricsPropertyFlags);
  // The master layers whose master is marked for deletion: a count, then
  // per layer its list position, master index and project record. The
  // reader inserts each read layer at its stored position, in stream
  // order; a position beyond the list raises EReadException.
  void SaveToUndoStreamMasters(TStream& aStream);
  void LoadFromUndoStreamMasters(TStream& aStream, TFontMasters& aMasters);
  // Every layer's outline record, in stack order, without count or keys;
  // fits only the stack it was written from (same layers, same order).
  void OutlinesSaveToStream(TStream& aStream) const;
  void OutlinesLoadFromStream(TStream& aStream);
  // One anchor-set list record: the list's project form.
  static void SaveHelperLayerAnchors(TStream& aStream, const TVarAnchorSetList& aAnchors);
  // Gives aAnchors the feature set of aGlyphAnchors, then reads the record
  // (classes by id through aGlyphAnchors); each set read replaces the
  // list's set of its class and side. Raises EReadException on a damaged
  // record; the sets are unchanged then.
  static void LoadHelperLayerAnchors(TStream& aStream, TVarAnchorSetList& aAnchors, const TGlyphAnchors& aGlyphAnchors);

  // ---- ILayerStack
  IComponentGlyph* StackGlyph() const override { return fHost ? fHost->HostGlyph() : nullptr; }
  double StackItalicAngle(TBaseLayer* aBaseLayer) const override {
    return fHost ? fHost->HostItalicAngle(aBaseLayer) : 0;
  }
  bool StackGlyphLoading() const override { return fHost && fHost->HostGlyphLoading(); }
  TBaseGlyphLayer* DefaultMasterGlyphLayer() const override { return DefaultMaster(); }
  void ResetControlPointContour() override;
  void StackChanged() override { Changed(); }
  void StackStateEntered() override {
    if (fHost) fHost->HostStateEntered();
  }
  void InvalidateAllSelectionBoxes() override { InvalidateSelectionBoundingBoxes(); }
  bool CompatibleLayers() override { return GetCompatibleLayers(); }
  void UpdateCompatibilityIssues() override { InterpolationIssues(); }
  void UpdateCompatibilityIssuesExtended() override { InterpolationIssuesExtended(); }
  // Drops both interpolators and marks every instance computed so far as
  // stale: the generation grows.
  void InvalidateInstance() override;
  // Grows with every InvalidateInstance; an instance computed at another
  // generation is stale.
  int64_t InstanceGeneration() const { return fInstanceGeneration; }
  void InvalidateCompatibility() override;
  void MoveCompositeMembers(double aDiffX) override {
    if (fHost) fHost->HostMoveCompositeMembers(aDiffX);
  }
  TTagSettings* StackTags() const override { return fHost ? fHost->HostTags() : nullptr; }
  void TagPropertyChanged() override {
    if (fHost) fHost->HostTagPropertyChanged();
  }
  bool ExportCalcOverlap() const override { return fHost && fHost->HostExportCalcOverlap(); }
  TElementSelection& GlyphColorSelection() override;
  TAnchorSelection& GlyphAnchorSelection() override;
  void ClearGlyphColorSelection() override;
  void ClearGlyphAnchorSelection() override;
  int32_t GlyphColorLayerCount() const override { return fHost ? fHost->HostColorLayerCount() : 0; }
  TElementSelectionMode GlyphDrawSelectionMode() const override {
    return fHost ? fHost->HostDrawSelectionMode() : TElementSelectionMode::smElement;
  }
  bool GlyphColorLayerBoundingBox(TBaseLayer* aBaseLayer, int32_t aIndex, TDoubleRect& aBox) override {
    return fHost && fHost->HostColorLayerBoundingBox(aBaseLayer, aIndex, aBox);
  }

private:
  template <class F>
  void RemoveWhere(F aPredicate);

  IGlyphLayersHost* fHost;
  std::vector<std::unique_ptr<TGlyphLayerNew>> fItems;
  TLayerStates fStates;
  int64_t fInstanceGeneration = 0;
  bool fCalcCompatibleLayers = false;
  bool fCalcInterpolationIssues = false;
  bool fCalcInterpolationIssuesExtended = false;
  bool fCompatibleLayers = false;
  TInterpolationIssues fInterpolationIssues;
  TInterpolationIssuesExtended fInterpolationIssuesExtended;
  std::unique_ptr<TElementSelection> fLooseColorSelection;
  std::unique_ptr<TAnchorSelection> fLooseAnchorSelection;
  std::unique_ptr<TGlyphLayerInterpolator> fInterpolator;
  std::unique_ptr<TSmartComponentInterpolator> fSmartInterpolator;
};

}  // namespace vc
