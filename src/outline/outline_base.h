#pragma once
// The outline a glyph layer holds: its element list (paths and components),
// the glyph's TrueType instruction bytes, and the cached bounding boxes of
// the outline as it stands and of its flattened form. It answers what the
// program asks about a glyph outline (kind, counts, glyph uses, boxes),
// carries the whole-outline edits and decompositions, reads and writes
// TrueType glyph records (outline_base_glyf.cpp) and has the project and
// exchange stream forms.
//
// The layer that holds an outline is reached through IOutlineLayer, which
// the glyph layer implements; an outline without a layer (a temporary one)
// keeps the boxes it was given.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/intersecting.h"
#include "layout/otlf_block_pool.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"

namespace vc {

class TCoordinateList;
class TFontMasterReferenceList;

// The layer that holds an outline, as the outline sees it.
class IOutlineLayer {
public:
  virtual ~IOutlineLayer() = default;
  // The glyph of the layer's stack; null outside a glyph.
  virtual IComponentGlyph* LayerGlyph() const = 0;
  virtual TBaseLayer* GetBaseLayer() const = 0;
  // The font's italic angle at the base layer, in degrees.
  virtual double ItalicAngle() const = 0;
  // The layer's glyph is being loaded (its boxes are not computed then).
  virtual bool GlyphLoading() const = 0;
  // The layer draws path decorations.
  virtual bool HasPathDecorations() const = 0;
};

class TOutlineBase : public TObjectEx, public IOutlineElementsOwner {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TOutlineBase)
  explicit TOutlineBase(IOutlineLayer* aParent);
  ~TOutlineBase() override;
  TOutlineBase(const TOutlineBase&) = delete;
  TOutlineBase& operator=(const TOutlineBase&) = delete;

  // Fired with the outline after every change.
  std::function<void(TOutlineBase&)> OnChange;

  IOutlineLayer* Parent() const { return fParent; }
  // Hands the outline to another layer (a layer and its background exchange
  // outlines); the boxes are recomputed on the next read.
  void SetParent(IOutlineLayer* aParent) {
    fParent = aParent;
    fBoundingBoxesOutdated = true;
    fBoundingBoxesFlattenedOutdated = true;
    fPointBoxMeasured = false;
    fMemberBoxPreset.reset();
  }
  TOutlineElements& Elements() const { return *fElements; }
  // The instruction bytes; an outline without any (every outline of a CFF
  // font) reads a shared empty stream and holds none. The stream is made on
  // the first EditInstructionStream().
  const TMemoryStream& InstructionStream() const;
  TMemoryStream& EditInstructionStream();
  // The glyph of the parent layer (null without one).
  IComponentGlyph* GetGlyph() const;
  IComponentGlyph* ElementsGlyph() const override { return GetGlyph(); }
  TBaseLayer* GetBaseLayer() const override;

  // Marks every box stale, then OnChange.
  void Changed();
  // Empties the instructions and the elements.
  void Clear();
  // Copies elements (relinked by name between fonts) and instruction bytes.
  void Assign(const TOutlineBase& aSource);
  // The same with components placing the source's glyph objects.
  void CopyFromEx(const TOutlineBase& aSource);
  void AssignWithConnections(const TOutlineBase& aSource) { CopyFromEx(aSource); }
  // CopyFromEx into an empty outline in two steps: the copy, which writes
  // nothing but this outline and reports nothing (see
  // TOutlineElements::AssignUnreported), then the report CopyFromEx makes
  // (none for a source without elements).
  void CopyFromExUnreported(const TOutlineBase& aSource);
  void ReportCopy(const TOutlineBase& aSource);

  // ---- kind and counts (component counts follow the placed glyphs' main outlines)
  TGlyphType GlyphType() const;
  bool IsEmpty() const { return GlyphType() == TGlyphType::gtEmpty; }
  bool HasContours() const;
  bool HasComposites() const;
  int32_t NumberOfContours() const;
  int32_t NumberOfPoints() const;
  int32_t NumberOfComponentsElements() const;
  // Raise FontException beyond kMaxComponentDepth levels of nesting.
  int32_t NumberOfCompositeContours() const;
  int32_t NumberOfCompositePoints() const;
  int32_t NumberOfComponentDepth() const;
  int64_t SizeOfInstructions() const {
    return fInstructionStream ? static_cast<int64_t>(fInstructionStream->Bytes().size()) : 0;
  }
  bool HasHintingData() const { return SizeOfInstructions() > 0; }
  // A path, or a component whose glyph draws something at this base layer.
  bool HasOutlines() const;
  // A component places the glyph, directly or nested; a cycle counts as a use.
  bool UsesGlyph(int32_t aGlyphIndex) const;
  // "2 components, 3 contours, 16 nodes", or "Empty".
  std::string GetStatusGlyphInfoBasic() const;
  // The decomposed outline as cubic SVG path text.
  std::string ToPath(bool aSingleLine, const std::string& aFill) const;

  // ---- boxes (refreshed on reading unless the outline has no layer or
  // its glyph is loading)
  const TDoubleRect& BoundingBox();
  const TDoubleRect& BoundingBoxInk();
  const TDoubleRect& BoundingBoxOn();
  const TDoubleRect& BoundingBoxRevSlanted();
  // The flattened boxes: the plain ones when nothing needs flattening,
  // else those of the layer's flattened copy (TGlyphLayerNew::
  // BuildFlattenedTemp; the plain ones outside a font). Raises what the
  // flattening raises (a missing merge, decomposer or stroke expander).
  const TDoubleRect& BoundingBoxFlattened();
  const TDoubleRect& BoundingBoxInkFlattened();
  // Whether the next read of a flattened box measures them (and writes
  // them): false once they are measured and nothing changed since.
  bool FlattenedBoxesDue() const { return fBoundingBoxesFlattenedOutdated && fParent && !fParent->GlyphLoading(); }
  const TDoubleRect& BoundingBoxOnFlattened();
  const TDoubleRect& BoundingBoxRevSlantedFlattened();
  // The point box alone, equal to what BoundingBox() and
  // BoundingBoxFlattened() return: taken from their boxes when those are
  // current, otherwise measured without the ink boxes (kept until the
  // outline changes). Whoever reads only point boxes (glyf records, side
  // bearings, font-wide extremes) is spared measuring the curves.
  const TDoubleRect& PointBox();
  // Raises as BoundingBoxFlattened() does.
  const TDoubleRect& PointBoxFlattened();
  void CalcBoundingBoxes();
  void CalcBoundingBoxesFlattened();
  bool BoxesOutdated() const { return fBoundingBoxesOutdated; }
  // Boxes measured elsewhere (on a worker thread, by the elements'
  // CalcBoundings at the layer's italic angle) for the outline as it stands
  // now: taken where a read would compute them, that is when the boxes are
  // outdated and the outline has a layer whose glyph is not loading.
  void TakeMeasuredBoxes(const TBoundingRects& aBoxes);
  // A member's box measured ahead as VisualBoundingBoxSkewedMember measures
  // it: until the outline changes or the preset is dropped, that call
  // answers it for the same member and angle. Whoever presets must drop it
  // once the glyphs it places may change unseen.
  void PresetMemberBox(int32_t aMemberIndex, double aAngleX, const TDoubleRect& aBox);
  void DropMemberBoxPreset() { fMemberBoxPreset.reset(); }
  // Raises EListError for an index outside the list.
  TDoubleRect ElementVisualBoundingBox(int32_t aIndex) const;
  TDoubleRect VisualBoundingBoxSkewed(double aAngleX) const;
  // The component at aIndex (of the components, not the elements) as
  // drawn, measured straight or skewed by aAngleX (radians) around the
  // origin. Raise EListError outside the component list.
  TDoubleRect GlyphVisualBoundingBox(int32_t aIndex) const;
  TDoubleRect VisualBoundingBoxSkewedMember(int32_t aMemberIndex, double aAngleX) const;
  // The same measure over a range of the outline's own path contours.
  bool VisualBoundingBoxRangeSkewed(TDoubleRect& aBoundingBox, int32_t aIndex, int32_t aCount, double aAngleX) const;
  // Probes along a line through the outline: each intersects a large
  // half-plane contour with the outline and leaves aPoint untouched when
  // nothing meets. MostLeft/Right/CenterLeft along y = aYPos; MostTop and
  // VertTopBot (one hit, else the second from the bottom) along x = aXPos.
  bool HasPointOnOutlineMostLeft(double aYPos, TCoordinatePoint& aPoint);
  bool HasPointOnOutlineMostRight(double aYPos, TCoordinatePoint& aPoint);
  bool HasPointOnCenterLeftStem(double aYPos, TCoordinatePoint& aPoint);
  bool HasPointOnOutlineMostTop(double aXPos, TCoordinatePoint& aPoint);
  bool HasPointOnOutlineVertTopBot(double aXPos, TCoordinatePoint& aPoint);
  // Every element lies inside aContour.
  bool GlyphInContour(const TContour& aContour) { return fElements->ElementsInContour(aContour, nullptr, true); }
  bool ElementsInContour(const TContour& aContour, TElementSelection& aSelection) {
    return fElements->ElementsInContour(aContour, &aSelection, false);
  }
  // Moves the components placing aGlyph (no change report of the outline's own).
  void MoveGlyph(const IComponentGlyph* aGlyph, double aDiffX, double aDiffY) {
    fElements->MoveGlyph(aGlyph, aDiffX, aDiffY);
  }
  // Sets the point box (and all flattened boxes) to the given values until
  // the next change.
  void WOFF2ForceBoundingBox(int32_t axMin, int32_t ayMin, int32_t axMax, int32_t ayMax);
  THasOverlap HasOverlap() const { return fHasOverlap2; }

  // ---- geometry (each reports a change)
  void MoveOutline(double aDiffX, double aDiffY);
  void ScaleOutline(double aScale);
  // The elements, then the glyph's anchors of this layer (when this is the
  // glyph's own layer at its base layer), by the same matrix.
  void TransMatrix(const TCM& aMatrix);
  // The paths and the glyph's anchors of this layer by aMatrix; components
  // stay where they are.
  void TransMatrixPathsAndAnchors(const TCM& aMatrix);
  void DoTransformScale(double aScaleX, double aScaleY, const TCoordinatePoint& aPoint);
  void DoTransformScalePerContour(double aScaleX, double aScaleY, TCornerKind aCornerKind);
  void ChangeThickness(int32_t SizeX, int32_t SizeY);
  void MakeHollow(int32_t SizeX, int32_t SizeY);
  void OptimizeContours(double aTolerance);
  // On-curve points at the extremes of every path (Local: every extreme,
  // else those outside the on-curve box); true when any was added.
  bool AddOnCurveExtremes(bool Local);
  // A hollow rectangle of two quadratic contours, 256 units from the origin.
  void AddMissingGlyphOutlines(int32_t TheWidth, int32_t TheHeight, int32_t Thickness);
  // Appends a component placing aGlyph unless that would make a cycle.
  bool AddGlyphMember(IComponentGlyph* aGlyph);

  // ---- decomposition and component upkeep
  void ConvertToSimple(TOutlineContours& aOutlineContours) const;
  void ConvertToSimple(TOutlineContours& aOutlineContours, const TCM& aMatrix, bool aOppositeDirection) const;
  // Appends to aElements a copy of every element whose index is not in
  // aSelectionIn and the decomposition of every one that is; aSelectionOut
  // receives the indexes of the appended decompositions.
  void ConvertToSimple(TOutlineElements& aElements, const TElementSelection& aSelectionIn,
                       TElementSelection& aSelectionOut);
  // Decomposes the selected elements in place (nothing for an empty
  // selection); drops the instructions.
  void Decompose(const TElementSelection& aSelectionIn, TElementSelection& aSelectionOut);
  // Replaces the elements by their full decomposition; drops the instructions.
  void Decompose();
  void DecomposeHybrids();
  // Decomposes in place the components whose placed glyph is pending
  // deletion (gsDeletePending); nothing changes when there is none.
  void DecomposeComponentsMarkedForDeletion();
  // Nested components become one level of components (geometry unchanged).
  void FlattenComponents();
  // Removes empty components, decomposes those a font file cannot hold;
  // drops the instructions when it changed anything.
  bool ForceSupportedComponents();
  void FixAllNotAreXYValues() { fElements->FixAllNotAreXYValues(); }
  void InitCompositeConnections() { fElements->InitCompositeConnections(); }
  void ProcessElementsOutOfBounds() { fElements->ProcessElementsOutOfBounds(); }
  bool CheckEmptyComposites(TElementSelection& aSelection) { return fElements->CheckEmptyComposites(aSelection); }
  bool CheckScaledComponents(TElementSelection& aSelection) { return fElements->CheckScaledComponents(&aSelection); }
  bool ContainsScaledComponent() { return fElements->ContainsScaledComponent(); }
  // The element list's dependency questions (outline_dependencies.cpp);
  // HasMemberChanges reports a change of the outline when it answers true.
  bool HasMemberChanges();
  bool HasChangedDependancy() const { return fElements->HasChangedDependancy(); }
  TGlyphContainerStates HasChangingDependancy() const { return fElements->HasChangingDependancy(); }
  bool HasComponentsMarkedForDeletion() const { return fElements->HasComponentsMarkedForDeletion(); }
  // Adds to aMasters, once each, the font master of every master layer of
  // each placed glyph pending deletion (of every placed glyph when
  // aAllMembers); true when at least one component was taken. Components
  // not linked to a glyph are never taken.
  bool NeedsSimplification(TFontMasterReferenceList& aMasters, bool aAllMembers) const;
  // Adds to aFontMasters, once each, the font master of every master layer
  // of every placed glyph.
  void CollectMasters(TFontMasterReferenceList& aFontMasters) const;
  bool ContainsMarkedComponent() const { return fElements->ContainsMarkedComponent(); }
  bool CheckIntersectingElements(TElementSelection& aIntersectingElements,
                                 TElementSelection& aIntersectingComponents, TCoordinateList* aContoursPoints,
                                 TCoordinateList* aComponentsPoints) {
    return fElements->CheckIntersectingElements(aIntersectingElements, aIntersectingComponents, aContoursPoints,
                                                aComponentsPoints);
  }
  bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) {
    return fElements->IntersectsWithContour(aContour, aIntersectingPoints);
  }
  TInterpolationIssues Compatible(TOutlineBase& aOutline) { return fElements->Compatible(*aOutline.fElements); }
  TInterpolationIssuesExtended CompatibleEx(TOutlineBase& aOutline) {
    return fElements->CompatibleEx(*aOutline.fElements);
  }

  // ---- outline checks, clean-ups and point edits (outline_checks.cpp);
  // element indexes are list positions
  // Wrong directions judged on a copy rounded to 3 decimals.
  bool CheckContourDirection(TElementSelection& aContoursWrongDirection, TElementSelection& aContoursOverlapping) {
    return fElements->CheckContourDirectionRounded(aContoursWrongDirection, aContoursOverlapping, 3);
  }
  bool CheckDuplicateKnots(TPointSelection& aSelection) { return fElements->CheckDuplicateKnots(aSelection); }
  bool CheckRedundantPoints(TPointSelection& aRedundantPoints, TPointSelection& aSuspiciousPoints,
                            bool aAllowOnCurveDiagonals, bool aAllowOffCurveDiagonals,
                            double aMaximumRedundantOnCurvePointDistance,
                            double aMaximumRedundantOffCurvePointDistance) {
    return fElements->CheckRedundantPoints(aRedundantPoints, aSuspiciousPoints, aAllowOnCurveDiagonals,
                                           aAllowOffCurveDiagonals, aMaximumRedundantOnCurvePointDistance,
                                           aMaximumRedundantOffCurvePointDistance);
  }
  bool CheckDuplicateContours(TElementSelection& aSelection) { return fElements->CheckDuplicateContours(aSelection); }
  bool CheckDuplicateCompositeGlyphs(TElementSelection& aSelection) {
    return fElements->CheckDuplicateComponents(aSelection);
  }
  // The curve extremes without an on-curve point (nothing is inserted).
  bool NeedsAddOnCurveExtremes(TCoordinateList& aOffCurveExtremePoints, bool aLocal);
  bool NeedsRemoveContoursWithOneAndTwoPoints(TElementSelection& aSelection) {
    return fElements->NeedsRemoveContoursWithOneAndTwoPoints(aSelection);
  }
  // The glyph is small enough to validate (points, contours, components
  // within the program-wide limits, components counted decomposed).
  bool AllowValidation() const;
  // Reverses the contours the direction check lists; true when one was.
  bool CorrectContourDirections();
  bool FixDuplicateKnots() { return fElements->FixDuplicateKnots(); }
  bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                             double TheMaximumRedundantOnCurvePointDistance,
                             double TheMaximumRedundantOffCurvePointDistance) {
    return fElements->RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                            TheMaximumRedundantOnCurvePointDistance,
                                            TheMaximumRedundantOffCurvePointDistance);
  }
  bool RemoveDuplicateContours() { return fElements->RemoveDuplicateContours(); }
  bool RemoveDuplicateComponents() { return fElements->RemoveDuplicateComponents(); }
  // Contours first; true when either removed something.
  bool RemoveDuplicateElements();
  bool RemoveEmptyComponents() { return fElements->RemoveEmptyComponents(); }
  bool RemoveContoursWithOneAndTwoPoints() { return fElements->RemoveContoursWithOneAndTwoPoints(); }
  bool PointsInRectangle(const TDoubleRect& aRect, TPointSelection& aSelection) {
    return fElements->PointsInRectangle(aRect, aSelection);
  }
  bool PointsInContour(const TContour& aContour, TPointSelection& aSelection) {
    return fElements->PointsInContour(aContour, aSelection);
  }
  bool PointOnOutline(const TCoordinatePoint& aPos, double aMargin) const {
    return fElements->PointOnOutline(aPos, aMargin);
  }
  void PerformMakeCompatible(TOutlineBase& aMainOutline) { fElements->PerformMakeCompatible(*aMainOutline.fElements); }

  // ---- instructions
  void RemoveHintingData();
  // Appends aCount bytes of aSource; raises EReadException when fewer remain.
  int64_t HintingDataCopyFrom(TStream& aSource, int64_t aCount);

  // ---- TrueType glyph records (outline_base_glyf.cpp)
  // Reads the record in [aStartPos, aEndPos) of the stream. A field outside
  // the window raises EReadException naming the glyph; the outline is
  // unchanged then.
  void LoadFromGlyfStream(TStream& StreamData, int32_t aGlyphId, int64_t aStartPos, int64_t aEndPos);
  // A simple record decoded into plain values, apart from any outline:
  // DecodeSimpleGlyfRecord touches nothing but its arguments, so records
  // may be decoded on several threads; TakeSimpleGlyfRecord then makes the
  // values the outline's elements, as LoadFromGlyfStream would. The
  // instructions point into the record's bytes, which must outlive the
  // values.
  struct TSimpleGlyfValues {
    TDoubleRect Box;
    std::vector<uint16_t> EndPts;
    std::vector<uint8_t> Flags;  // one per point
    std::vector<uint8_t> Data;   // scratch: the coordinate bytes
    std::vector<int32_t> Xs, Ys;
    const uint8_t* Instructions = nullptr;
    size_t InstructionCount = 0;
    size_t Length = 0;  // the bytes of the record read
  };
  // Decodes the aSize bytes of a record when it is a simple one and answers
  // true; false (nothing decoded) for a composite or empty record, which
  // LoadFromGlyfStream reads. Raises what LoadFromGlyfStream raises for the
  // record.
  static bool DecodeSimpleGlyfRecord(const uint8_t* aBytes, size_t aSize, int32_t aGlyphId,
                                     TSimpleGlyfValues& aValues);
  // Encodes a simple record into aRecord (cleared first): the box, aContours
  // end points, the instructions, then aPoints points (integer coordinates;
  // bit 0 of aOnCurve on-curve), with the overlap flag on the first point
  // when aOverlap. Answers false, aRecord then unspecified, when a step
  // between two points does not fit 16 bits.
  static bool EncodeSimpleGlyfRecord(std::vector<uint8_t>& aRecord, const int16_t aBox[4], const uint16_t* aEndPts,
                                     size_t aContours, const int32_t* aXs, const int32_t* aYs,
                                     const uint8_t* aOnCurve, size_t aPoints, const uint8_t* aInstructions,
                                     size_t aInstructionCount, bool aOverlap);
  // Takes over values decoded from the record at aStartPos of StreamData
  // and leaves the stream after the record.
  void TakeSimpleGlyfRecord(TStream& StreamData, int64_t aStartPos, const TSimpleGlyfValues& aValues);
  // Writes the record (nothing for an empty outline). Raises FontException
  // for a hybrid outline and for values the record cannot hold; nothing is
  // written then.
  void SaveToStreamTTF(TStream& StreamData, bool aHasOverlap, bool aIncludeHinting, bool aInternal = false);
  // The component entries alone, for the WOFF 2 glyph transform.
  void SaveToStreamWoffComposite(TStream& StreamData);

  // ---- project and exchange streams
  void PreciseSaveToStreamEx(TStream& aStream) const;
  void PreciseLoadFromStreamEx(TStream& aStream, uint32_t aVersion);
  // PreciseSaveToStreamEx of aSource read back into this outline with the
  // newest version, without the record; aSource's elements must copy as
  // read (TOutlineElements::CopiesAsRead) (glyph_layers_copy.cpp).
  void CopyAsReadFrom(const TOutlineBase& aSource);
  // No elements and no instructions: the record of an empty outline.
  bool IsEmptyRecord() const;
  void SaveToUniversalStream(TStream& aStream) const;
  // Scales the outline when aScale differs from 1 by more than 1e-4.
  void LoadFromUniversalStream(TStream& aStream, double aScale);
  // The oldest glyph-outline form of project files.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion);
  void SaveHintingDataToStream(TStream& StreamData) const;
  void LoadHintingDataFromStream(TStream& StreamData);

private:
  // The glyph's anchors at this outline's base layer follow aMatrix, when
  // this outline is the glyph's own layer there.
  void TransformGlyphAnchors(const TCM& aMatrix);
  void BindElements(TOutlineElements& aElements);
  void CopyInstructions(const TOutlineBase& aSource);
  // Replaces the instruction bytes (none: the stream is given back).
  void SetInstructions(const uint8_t* aBytes, size_t aCount);
  void SetInstructions(const std::vector<uint8_t>& aBytes) { SetInstructions(aBytes.data(), aBytes.size()); }
  void RefreshBoxes();
  void RefreshFlattenedBoxes();
  // Path decorations, masks or stroked paths: the flattened boxes are
  // measured on the layer's flattened copy.
  bool NeedsFlattenedBoxes() const;
  // The outline of a placed glyph at this base layer (its main outline when
  // its stack has no layer there).
  TOutlineBase* PlacedOutline(IComponentGlyph* aGlyph) const;
  std::string GlyphLabel(int32_t aGlyphId) const;
  void WriteCompositeEntries(TStream& aStream, bool aHasOverlap, bool aInstructions) const;
  // The crossings of the outline with the closed contour through the points.
  bool ProbeCrossings(const std::vector<TCoordinatePoint>& aCorners, TCoordinateList& aPoints);
  void MemberContoursInto(int32_t aIndex, TOutlineContours& aContours) const;

  // The four boxes of the flattened outline where they differ from the
  // plain ones (path decorations, masks, strokes, placed glyphs that have
  // them); without this part the flattened boxes are the plain ones.
  struct TFlattenedBoxes {
    TDoubleRect Point{}, Ink{}, On{}, RevSlanted{};
  };
  struct TMemberBoxPreset {
    int32_t Member = -1;
    double AngleX = 0;
    TDoubleRect Box{};
  };
  TFlattenedBoxes& MakeFlattenedBoxes();

  IOutlineLayer* fParent;
  std::unique_ptr<TMemoryStream> fInstructionStream;
  std::unique_ptr<TOutlineElements> fElements;
  TDoubleRect fBoundingBoxPoint;
  TDoubleRect fBoundingBoxInk;
  TDoubleRect fBoundingBoxOn;
  TDoubleRect fBoundingBoxRevSlanted;
  // The point box measured alone while the full boxes are outdated.
  TDoubleRect fPointBox;
  std::unique_ptr<TFlattenedBoxes> fFlattened;
  std::unique_ptr<TMemberBoxPreset> fMemberBoxPreset;
  THasOverlap fHasOverlap2 = THasOverlap::hoUnknown;
  bool fBoundingBoxesOutdated = false;
  bool fBoundingBoxesFlattenedOutdated = false;
  bool fPointBoxMeasured = false;
  mutable bool fBusy = false;
};

}  // namespace vc
