#pragma once
// The base of every glyph layer (masters, intermediate and interpolated
// layers, smart and helper layers, backgrounds): the layer's outline and
// metrics (its outline data), its own selection with the cached selection
// boxes, and its state set. It wires the change events of its parts to the
// layer's notifications and offers the layer-level commands the document,
// the glyph editor, the panels and the exporter call: clean-ups that keep
// the selection valid, copying between layers, status texts, the TrueType
// glyph record writer and two generated outlines.
//
// A layer lives in the layer stack of its glyph, which it reaches through
// ILayerStack; the stack owns and frees it. The layer kinds decide which
// selection a layer works with and how it reacts to changes.

#include <cstdint>
#include <memory>
#include <string>

#include "fontdata/font_data_types.h"
#include "fontdata/glyph_tags.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_selection.h"
#include "outline/layer_instance.h"
#include "outline/outline_base.h"
#include "outline/outline_issues.h"
#include "outline/outline_metrics.h"
#include "outline/path_decorations.h"

namespace vc {

class TBaseGlyphLayer;

enum class TLayerState : uint8_t {
  lsSelectionChanged, lsOutlineChanged, lsUndoRedo, lsCustom, lsRemoveHinting, lsHasMemberRemoveHinting,
  lsInterpolating,
};
using TLayerStates = TSet<TLayerState>;

// The layer stack that owns a layer, as the layer sees it.
class ILayerStack {
public:
  virtual ~ILayerStack() = default;
  // The stack's glyph; null for a stack outside a glyph.
  virtual IComponentGlyph* StackGlyph() const = 0;
  // The font's italic angle at aBaseLayer, in degrees.
  virtual double StackItalicAngle(TBaseLayer* aBaseLayer) const = 0;
  // The stack's glyph is being loaded.
  virtual bool StackGlyphLoading() const = 0;
  // The layer of the font's default master; null when the stack has none.
  virtual TBaseGlyphLayer* DefaultMasterGlyphLayer() const = 0;
  // Makes every layer's control point follow its element box.
  virtual void ResetControlPointContour() = 0;
  // Reports a change of the stack (its caches go stale).
  virtual void StackChanged() = 0;
  // A layer of the stack entered a state: the stack's glyph is to be
  // visited at the end of its font's update bracket.
  virtual void StackStateEntered() {}
  // Invalidates the selection boxes of every layer of the stack.
  virtual void InvalidateAllSelectionBoxes() = 0;
  // The stack's master layers are compatible (they share one selection).
  virtual bool CompatibleLayers() = 0;
  // Bring the cached compatibility issues of the master layers up to date.
  virtual void UpdateCompatibilityIssues() = 0;
  virtual void UpdateCompatibilityIssuesExtended() = 0;
  // Drops the stack's interpolators and cached instances.
  virtual void InvalidateInstance() = 0;
  // Drops the stack's compatibility results.
  virtual void InvalidateCompatibility() = 0;
  // Moves every component placing the stack's glyph, in the default master
  // layer of every glyph of the font, by aDiffX.
  virtual void MoveCompositeMembers(double aDiffX) = 0;
  // The font's tag list (null outside a font) and the report of a change of
  // a layer's tag to the glyph.
  virtual TTagSettings* StackTags() const = 0;
  virtual void TagPropertyChanged() = 0;
  // The exporter marks overlapping outlines (the user's setting).
  virtual bool ExportCalcOverlap() const = 0;
  // The glyph's colour-layer and anchor selections, its colour layers and
  // its draw mode as a selection mode (see ISelectionLayer).
  virtual TElementSelection& GlyphColorSelection() = 0;
  virtual TAnchorSelection& GlyphAnchorSelection() = 0;
  // Empty them without making a selection not made yet.
  virtual void ClearGlyphColorSelection() { GlyphColorSelection().Clear(); }
  virtual void ClearGlyphAnchorSelection() { GlyphAnchorSelection().Clear(); }
  virtual int32_t GlyphColorLayerCount() const = 0;
  virtual TElementSelectionMode GlyphDrawSelectionMode() const = 0;
  virtual bool GlyphColorLayerBoundingBox(TBaseLayer* aBaseLayer, int32_t aIndex, TDoubleRect& aBox) = 0;
};

class TBaseGlyphLayer : public TObjectEx,
                        public IOutlineLayer,
                        public IMetricsLayer,
                        public ISelectionLayer,
                        public IDecoratedLayer {
public:
  // Makes the outline data and the selection, bound to this layer's
  // notifications (the selection boxes and the issues are made on first
  // use: most layers never need them). aOwner may be null for a layer outside a
  // stack (the owner's services are then absent).
  explicit TBaseGlyphLayer(ILayerStack* aOwner);
  ~TBaseGlyphLayer() override;
  TBaseGlyphLayer(const TBaseGlyphLayer&) = delete;
  TBaseGlyphLayer& operator=(const TBaseGlyphLayer&) = delete;

  ILayerStack* Owner() const { return fOwner; }
  TOutlineData& Main() const { return *fMain; }
  // Made on first use: most layers never carry a tag.
  TTagObject& TagObject() const { return fTagObject ? *fTagObject : MakeTagObject(); }
  // The tag's record; a layer whose tag was never made writes and reads
  // that of an untagged layer without making it.
  void SaveTagToStream(TStream& aStream) const;
  void LoadTagFromStream(TStream& aStream);
  // LoadTagFromStream of aSource's tag record, without the record for an
  // untagged source (glyph_layers_copy.cpp).
  void CopyTagAsReadFrom(const TBaseGlyphLayer& aSource);
  // TagObject().Assign(aSource), without making the tag for an untagged source.
  void AssignTag(const TTagObject& aSource);
  TOutlineBase& Outline() const { return *fMain->Outline(); }
  TOutlineMetrics& Metrics() const { return fMain->Metrics(); }
  // The layer's own selection (GetSelection decides which one it works
  // with), made on first use: most layers of a font are never selected in.
  TGlyphLayerSelection& OwnSelection() { return fSelection ? *fSelection : MakeSelection(); }
  // The own selection when it was made, else null (then it is empty).
  TGlyphLayerSelection* OwnSelectionIfMade() const { return fSelection.get(); }
  // OwnSelection().Clear() without making the selection: a layer without
  // one empties only the glyph's colour-layer and anchor selections, which
  // Clear empties too.
  void ClearOwnSelection();
  TSelectionBoundingBoxes& SelectionBoundingBoxes() {
    return fSelectionBoundingBoxes ? *fSelectionBoundingBoxes : MakeSelectionBoundingBoxes();
  }
  // Marks the selection boxes for recalculation (boxes not made yet are).
  void InvalidateSelectionBoundingBoxes() {
    if (fSelectionBoundingBoxes) fSelectionBoundingBoxes->Invalidate();
  }
  // The owning glyph's index; -1 outside a glyph.
  int32_t GlyphIndex() const;
  // The base layer is a primary or intermediate master.
  bool IsMaster() const;
  // The base layer's name; empty without one.
  std::string DisplayName() const;

  // ---- what the layer kinds provide
  TBaseLayer* GetBaseLayer() const override = 0;
  virtual void OutlineChanged(TObjectEx* Sender) = 0;
  virtual void MetricsChanged() = 0;
  virtual void SelectionChanged() = 0;
  TGlyphLayerSelection& GetSelection() override = 0;
  // The tag, the outline's universal form and the metrics' universal form.
  virtual void SaveToUniversalStream(TStream& aStream);
  // The layer's path decorations; none here.
  virtual TPathDecorations* GetPathDecorations() { return nullptr; }

  // ---- validation: the outline checks' findings, kept until the outline
  // changes in the layer kinds that react to changes, or until invalidated
  TOutlineIssues& Issues() const { return fIssues ? *fIssues : MakeIssues(); }
  void InvalidateValidationIssues() {
    if (fIssues) fIssues->Invalidate();
  }
  // Clean-ups of the outline (results as there; the selection is kept).
  bool CorrectContourDirections() { return Outline().CorrectContourDirections(); }
  bool FixDuplicateKnots() { return Outline().FixDuplicateKnots(); }
  bool RemoveRedundantPoints(bool aAllowOnCurveDiagonals, bool aAllowOffCurveDiagonals,
                             double aMaximumRedundantOnCurvePointDistance,
                             double aMaximumRedundantOffCurvePointDistance) {
    return Outline().RemoveRedundantPoints(aAllowOnCurveDiagonals, aAllowOffCurveDiagonals,
                                           aMaximumRedundantOnCurvePointDistance,
                                           aMaximumRedundantOffCurvePointDistance);
  }
  bool RemoveDuplicateContours() { return Outline().RemoveDuplicateContours(); }
  bool RemoveDuplicateComponents() { return Outline().RemoveDuplicateComponents(); }
  bool RemoveDuplicateElements() { return Outline().RemoveDuplicateElements(); }
  bool RemoveContoursWithOneAndTwoPoints() { return Outline().RemoveContoursWithOneAndTwoPoints(); }
  bool DeleteOpenContours() { return Outline().Elements().DeleteOpenContours(); }
  bool DeleteSinglePointContours() { return Outline().Elements().DeleteSinglePointContours(); }

  // ---- states
  TLayerStates States() const { return fStates; }
  // States := (States + aEnter) - aLeave. Entering a state tells the stack.
  void DoStateChange(TLayerStates aEnter, TLayerStates aLeave) {
    fStates = (fStates + aEnter) - aLeave;
    if (!aEnter.Empty() && fOwner) fOwner->StackStateEntered();
  }
  void MarkForUndoRedo() { DoStateChange({TLayerState::lsUndoRedo}, {}); }

  // ---- selection modes (of the working selection)
  TElementSelectionMode SelectionMode() { return GetSelection().SelectionModeForw(); }
  // smElement resets the contour mode to csmResize, smPoint the point mode
  // to psmMove; setting the current mode changes nothing.
  void SetSelectionMode(TElementSelectionMode aValue);
  TContourSelectionMode ContourSelectionMode() { return GetSelection().ContourSelectionModeForw(); }
  // Switching to csmRotateAndSkew first resets the control point of every
  // layer of the stack.
  void SetContourSelectionMode(TContourSelectionMode aValue);
  TPointSelectionMode PointSelectionMode() { return GetSelection().PointSelectionMode(); }
  void SetPointSelectionMode(TPointSelectionMode aValue) { GetSelection().SetPointSelectionMode(aValue); }
  TOutlineSelectionInfo GetSelectionInfo();
  // Empties the own point selection when a selected point no longer exists,
  // and the own element selection when a selected index is out of range.
  void PreventSelectionOutOfBounds();
  TElementSelectionOptions GetElementSelectionOptions();
  TColorGlyphOrderOptions GetColorGlyphOrderOptions();
  static TPointSelectionOptions GetPointSelectionOptions(TBaseGlyphLayer& aLayer);

  // ---- streams
  void SaveOutlineToStream(TStream& aStream) const { Outline().PreciseSaveToStreamEx(aStream); }
  // Reads the precise project form, then empties the own selection.
  void LoadOutlineFromStream(TStream& aStream, uint32_t aVersion);
  void SaveOutlineToUniversalStream(TStream& aStream) const { Outline().SaveToUniversalStream(aStream); }
  void LoadOutlineFromUniversalStream(TStream& aStream, double aScale);
  // The TrueType glyph record. Overlapping contours or components set the
  // overlap flag only when the owner's export setting asks for it. Raises
  // where the outline's writer does.
  void SaveToStreamTTF(TStream& StreamData, bool aIncludeHinting);

  // ---- copying
  // Takes the source's outline and metrics; reports OutlineChanged with the
  // layer as sender, then drops the stack's instances and compatibility.
  void CopyFrom(TBaseGlyphLayer& aSource);
  // Copies the source outline keeping component links (decomposed when
  // asked; metrics too when asked); a null source clears the outline; the
  // layer itself as source changes nothing.
  void Duplicate_C222(TBaseGlyphLayer* aSource, bool aDecomposeComposite, bool aIncludeMetrics);
  void DuplicateDefaultOutline_C111();
  // Duplicate_C222(&aSource, false, true) for a layer with an empty
  // outline, in two steps: the outline's copy, which writes nothing but
  // this layer's outline and reports nothing (layers of one stack may be
  // filled so on several threads at once), then, on the stack's thread,
  // the metrics and every report in the order Duplicate_C222 makes them.
  void DuplicateOutlineUnreported(const TBaseGlyphLayer& aSource);
  void FinishDuplicate(TBaseGlyphLayer& aSource);

  // ---- commands (those that renumber elements empty the element selection)
  void Decompose();
  void DecomposeHybrids();
  void ProcessElementsOutOfBounds();
  bool RemoveEmptyComponents() { return Outline().Elements().RemoveEmptyComponents(); }
  void FlattenComponents() { Outline().FlattenComponents(); }
  bool ForceSupportedComponents() { return Outline().ForceSupportedComponents(); }
  void InitCompositeConnections() { Outline().InitCompositeConnections(); }
  void ResetComposites() { Outline().Elements().ResetComposites(); }
  // The placeholder rectangle with both side bearings set to aBearings.
  void AddMissingGlyphOutlines(int32_t aWidth, int32_t aHeight, int32_t aThickness, int32_t aBearings);
  // Clears the outline when it places its own glyph.
  void FixCompositeRecursion();
  // Moves the outline by the metrics' pending hmtx difference when it
  // exceeds 1e-4; then the components move back by their glyphs' pending
  // differences (TOutlineElements::ProcessMemberHorDiff).
  void ProcessHorDiff();
  // Replaces the outline by the maker's mark (five quadratic contours drawn
  // on a 2048-unit em, scaled to aUnitsPerEm) with side bearings of
  // aUnitsPerEm * 100 / 2048.
  void MakeQMLogo(int32_t aUnitsPerEm);
  // "Empty", "Simple", "Composite" or "Hybrid".
  std::string OutlineTypeString() const;
  // An element of either kind lies under aPos.
  bool OutlineAtPos(const TCoordinatePoint& aPos);

  // Replaces each stroked path (each selected one when aSelection holds
  // any index) by the contours of its expansion, in place and in order,
  // keeping its mask flag and curve kind; a path whose expansion is empty
  // stays. Removes the hinting data when any path qualifies. Answers where
  // every element went. Raises as the stroke expander does.
  TElementIndexMap ExpandStrokes(const TElementSelection* aSelection);

  // ---- boolean operations, masks and strokes (base_glyph_layer_booleans.cpp).
  // Each works on a copy of the elements (and of the path decorations) and
  // takes the copy over only when every step succeeded: a failure raises
  // FontException naming the glyph and the layer (a missing merge raises
  // EBooleanOperationsNotAvailable as it is) and leaves the outline, its
  // hinting data and the decorations as they were.
  // The decorations become contours (added to a non-empty selection), the
  // selected stroked paths are expanded (the selection follows them); a
  // selection of nothing or of every element flattens the masks first
  // (and stays a selection of every element), otherwise the masks leave the
  // selection; then the merge runs over the selection.
  void ContoursOperation(const TElementSelection& aSelection, TMSIOperation aOperation, int32_t aTimeout);
  // Decomposes the mask components and cuts the masks out of what lies
  // before them (timeout 3000 per mask path plus 10000); drops the hinting
  // data when it did anything. Nothing without a mask.
  void FlattenMasks();
  // Masks cut the closed contours before them in element order; open paths
  // and components go to the end (open and component masks are dropped);
  // with aFlattenOverlapsAfter the overlaps of what remains are merged.
  void ApplyOrderBasedMaskSubtraction(int32_t aTimeout, bool aFlattenOverlapsAfter);
  // When the validation reports overlapping contours: the union of every
  // element (timeout 3000 per element plus 10000), then the hinting data is
  // dropped. Nothing otherwise.
  void RemoveOverlap();

  // ---- colour layers, metric checks and boxes. The colour layers are the
  // glyph's (a layer outside a glyph has none); each is measured through a
  // temporary instance of its glyph at this layer's base layer, freed after
  // use also when an exception passes. The font's master metrics at the
  // base layer give the clipping lines (raises FontException where they
  // have to be interpolated and cannot be).
  // Each clears aGlyphs (when given), adds the index of every colour layer
  // that matches and answers whether any did: an outline of the layer lies
  // under aPos (tested from the top layer down); the layer's ink box lies
  // inside aRect (both normalised, edges included); the layer lies inside
  // aContour.
  bool ColorGlyphAtPos(const TCoordinatePoint& aPos, TElementSelection* aGlyphs);
  bool ColorGlyphInRectangle(const TDoubleRect& aRect, TElementSelection* aGlyphs);
  bool ColorGlyphInContour(const TContour& aContour, TElementSelection* aGlyphs);
  // A colour layer's horizontal offset (within 1e-4) or rounded advance
  // width differs from this layer's.
  bool HasColorMetricsIssues();
  // The outline reaches outside -16384 .. 16383; it reaches more than 0.9 em
  // beyond the clipping lines; a rounded side bearing lies below -0.9 em
  // while the advance is above 0.1 em; the advance exceeds the outline's
  // width by more than an em; or a code point whose category needs an
  // advance has none while the glyph is not used as a mark. Outside a font
  // only the coordinate range is checked.
  bool HasOutlineMetricsIssues();
  // The box the layer shows in aMode (gdmColorIfAvailable resolved by the
  // glyph): the colour layers' union in the COLR modes (for a glyph with
  // colour layers), nothing from the outline in the SVG and bitmap modes,
  // else the flattened ink box of an outline that draws something; failing
  // these (0, hcld, rounded advance, hcla).
  TDoubleRect BoundingBoxByMode(TGlyphDrawMode aMode);

  // ---- status texts
  // Empty when no point is selected (or the only one no longer exists).
  std::string GetStatusGlyphInfoPoints();
  // Only in point mode: the point box, and whether the selected points that
  // exist share the first one's rounded X, rounded Y and curve kind.
  void GetSelectedPointInfo(bool& SameX, bool& SameY, bool& SameCurveType, double& XValue, double& YValue,
                            bool& OnCurve, TDoubleRect& aBoundingBox);

  // ---- IOutlineLayer, IMetricsLayer, ISelectionLayer, IDecoratedLayer
  IComponentGlyph* LayerGlyph() const override { return fOwner ? fOwner->StackGlyph() : nullptr; }
  double ItalicAngle() const override;
  bool GlyphLoading() const override { return fOwner && fOwner->StackGlyphLoading(); }
  bool HasPathDecorations() const override;
  TOutlineBase& MetricsOutline() override { return Outline(); }
  void MoveReferringComponents(double aDiffX) override;
  TBaseGlyphLayer* MetricsGlyphLayer() override { return this; }
  TOutlineElements& SelectionElements() override { return Outline().Elements(); }
  TElementSelection& ColorGlyphSelection() override;
  int32_t ColorLayerCount() const override { return fOwner ? fOwner->GlyphColorLayerCount() : 0; }
  TAnchorSelection& AnchorSelection() override;
  void ClearColorGlyphSelection() override;
  void ClearAnchorSelection() override;
  TElementSelectionMode GlyphSelectionMode() const override;
  void ResetControlPointContour() override;
  bool ColorLayerBoundingBox(int32_t aIndex, TDoubleRect& aBox) override;
  TOutlineElements* DecoratedElements() const override { return &Outline().Elements(); }

private:
  TSelectionBoundingBoxes& MakeSelectionBoundingBoxes();
  TGlyphLayerSelection& MakeSelection();
  TOutlineIssues& MakeIssues() const;
  TTagObject& MakeTagObject() const;

  ILayerStack* fOwner;
  mutable std::unique_ptr<TTagObject> fTagObject;
  std::unique_ptr<TOutlineData> fMain;
  std::unique_ptr<TGlyphLayerSelection> fSelection;
  std::unique_ptr<TSelectionBoundingBoxes> fSelectionBoundingBoxes;
  mutable std::unique_ptr<TOutlineIssues> fIssues;
  TLayerStates fStates;
  // Stand-ins for the glyph's selections of a layer outside a stack.
  std::unique_ptr<TElementSelection> fLooseColorSelection;
  std::unique_ptr<TAnchorSelection> fLooseAnchorSelection;
};

}  // namespace vc
