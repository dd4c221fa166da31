#pragma once
// The ordered, owning list of the elements (paths and components) of one
// outline, with the two derived lists every reader uses (the paths' contours
// and the components' members, rebuilt on the first read after a change),
// element marks and indexes, the element selection helpers, the project,
// universal, mask and stroke streams, hit tests and compatibility.
//
// Every addition, removal and element change reports through Changed, which
// marks the derived lists stale and fires OnChange.
//
// The list reaches its glyph and font through its parent: an outline that
// implements IOutlineElementsOwner. Operations that need them raise
// EInvalidCast when the parent is anything else.

#include <cstdint>
#include <functional>
#include <memory>
#include <cstddef>
#include <string>
#include <vector>

#include "geometry/composite_member.h"
#include "geometry/contour_editing.h"
#include "geometry/outline_contours.h"
#include "layout/otlf_block_pool.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"

namespace vc {

class TStream;
class TCoordinateList;
class TOutlineBase;

// The outline that owns an element list, as the list sees it.
class IOutlineElementsOwner {
public:
  virtual ~IOutlineElementsOwner() = default;
  // The glyph of the outline's layer; null for an outline outside a glyph.
  virtual IComponentGlyph* ElementsGlyph() const = 0;
  virtual TBaseLayer* GetBaseLayer() const = 0;
};

// Which point a click picks (BestPointInRectangle).
struct TBestPointOptions {
  bool PreferSelected = false;
  bool PreferOnCurve = false;
  bool IgnoreOffCurve = false;
};

struct TElementSelectionInfo {
  int32_t SelectedComponents = 0;
  int32_t SelectedContours = 0;
};

class TOutlineElements {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TOutlineElements)
  // aParent: the owning outline, or any object for a temporary list.
  explicit TOutlineElements(TObjectEx* aParent);
  // A list of the outline aParent, which is its owner without a look-up.
  explicit TOutlineElements(TOutlineBase* aParent);
  explicit TOutlineElements(std::nullptr_t) : TOutlineElements(static_cast<TObjectEx*>(nullptr)) {}
  ~TOutlineElements();
  TOutlineElements(const TOutlineElements&) = delete;
  TOutlineElements& operator=(const TOutlineElements&) = delete;

  // Fired with the list after every change.
  std::function<void(TOutlineElements&)> OnChange;

  TObjectEx* Parent() const { return fParent; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TOutlineElement* Items(int32_t aIndex) const;
  TOutlineElement* operator[](int32_t aIndex) const { return Items(aIndex); }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }

  // The base layer of the parent outline; EInvalidCast for another parent.
  TBaseLayer* GetBaseLayer() const;
  // The glyph of the parent outline (null outside a glyph) and its font.
  IComponentGlyph* ListGlyph() const;
  IComponentFont* ListFont() const;

  // The paths' contours and the components' members, in list order.
  TOutlineContours& OutlineContours();
  TOutlineComponents& OutlineComponents();
  // The placed glyphs' standard names merged into one ligature name in
  // component order ("f" and "i" give "f_i"); empty without components or
  // when two names carry different scripts.
  std::string GenerateGlyphName();
  void Changed();

  // ---- adding, copying, removing
  // Room for aCount elements in all, so that adding up to there moves none.
  void Reserve(int32_t aCount) {
    if (aCount > 0) fItems.reserve(static_cast<size_t>(aCount));
  }
  TOutlinePath* AddPath(TBezierCurve aBezierCurve);
  TOutlinePath* InsertPath(int32_t aIndex, TBezierCurve aBezierCurve);
  // The new path owns aContour.
  TOutlinePath* AddPath(std::unique_ptr<TContour> aContour);
  TOutlineComponent* AddComponent();
  TOutlineComponent* InsertComponent(int32_t aIndex);
  // One new path per contour, a copy of it.
  void AddContours(const TOutlineContours& aOutlineContours);
  // Appends a copy of an element of any list; a component is relinked by
  // glyph name in this list's font and refused (null) when the glyph is
  // missing there or would contain itself.
  TOutlineElement* AddElement(const TOutlineElement& aElement);
  // AddElement for every element (nothing for the list itself).
  void AddElements(const TOutlineElements& aElements);
  void AddComponents(const TOutlineElements& aSrc);
  // Copies of the source's elements, components placing the same glyphs.
  void Assign(const TOutlineElements& aSource);
  // Assign into an empty list without reporting the change: the lists are
  // only marked stale, and the caller reports it later with
  // ReportAssigned(). It writes nothing but this list and reads aSource, so
  // lists of different outlines may be filled so on several threads at once.
  void AssignUnreported(const TOutlineElements& aSource);
  // The report of such a copy; the contour and component lists stay as they
  // are (stale, or built since from the copied elements).
  void ReportAssigned() {
    if (OnChange) OnChange(*this);
  }
  // Assign within one font, else AddElement for each source element.
  void AssignUniversal(const TOutlineElements& aSource);
  // Replaces the content by aSource's element objects themselves (aSource
  // ends empty): nothing is copied, every member field stays. The removal of
  // the old content reports per element, the arrival one change in all.
  void TakeOver(TOutlineElements& aSource);
  void MoveEx(int32_t aCurIndex, int32_t aNewIndex);
  // Exchanges two elements without a change report.
  void Exchange(int32_t aIndex1, int32_t aIndex2);
  void Delete(int32_t aIndex);
  // Removes every element, one change report per element.
  void Clear();
  void ClearPaths() { DeleteElementsOfType(TElementType::etPath); }
  void ClearComponents() { DeleteElementsOfType(TElementType::etComponent); }
  void DeleteElementsOfType(TElementType aType);

  // ---- lookups
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  bool ElementAsPath(int32_t aElementIndex, TOutlinePath*& aElement) const;
  bool ElementAsComponent(int32_t aElementIndex, TOutlineComponent*& aElement) const;
  bool FindFirstPath(TOutlinePath*& aElement);
  bool FindFirstComponent(TOutlineComponent*& aElement);
  // Index of the first / last component placing a glyph of that name; -1.
  int32_t FindFirst(const std::string& aGlyphName) const;
  int32_t FindLast(const std::string& aGlyphName) const;
  bool GetNode(int32_t aElementIndex, int32_t aPointIndex, TTrueTypePoint*& aNode) const;
  bool GetNode(const TPointSelectionItem& aItem, TTrueTypePoint*& aNode) const;
  // By a running index over the points of all paths in list order.
  bool GetNode(int32_t aPointIndex, TTrueTypePoint*& aNode) const;

  // ---- element indexes
  void ForceValidIndexes();
  // Each element's ElementIndex (32-bit), in list order; no count.
  void SaveIndexesToStream(TStream& aStream) const;
  // Reads one index per element and sorts the list by them (stable). Raises
  // EReadException for a short stream; the list is unchanged then.
  void RestoreIndexesFromStream(TStream& aStream);

  // ---- marks and the element selection
  void ClearMarks();
  void MarkAllSelected();
  void DeleteMarkedElements();
  // Raises EListError for an index beyond the list before deleting anything.
  void DeleteElements(const TElementSelection& aSelection);
  void UpdateSelection(TElementSelection& aSelection);
  TElementSelectionInfo SelectionInfo(const TElementSelection& aSelection) const;

  // ---- streams
  // The readers build the new content aside and take over only after the
  // whole stream was read: a damaged stream raises EReadException and leaves
  // the list unchanged.
  void LoadFromStreamEx(TStream& aStream, uint32_t aVersion);
  void SaveToStreamEx(TStream& aStream) const;
  // The working copy without the record (glyph_layers_copy.cpp). Whether
  // every element's record reads back without an error into a list of a
  // font of aGlyphCount glyphs: finite coordinates, matrices, smart
  // coordinates and stroke fields, known curve and cap kinds, components of
  // indexes below aGlyphCount.
  bool CopiesAsRead(int32_t aGlyphCount) const;
  // Into an empty list without OnChange: the elements reading aSource's
  // record (SaveToStreamEx) gives, in the same order of object making.
  void CopyAsReadFrom(const TOutlineElements& aSource);
  // One element record: its type byte, then the element's own record.
  void SaveElementToStream(TStream& aStream, int32_t aIndex) const;
  // Reads a record SaveElementToStream wrote and inserts the element at
  // aIndex (0 .. Count), reporting the change; answers it. A component that
  // would make the list's glyph contain itself is read and dropped (null).
  // Raises EListError for an index outside 0 .. Count before reading, and
  // EReadException for a damaged record; the list is unchanged then.
  TOutlineElement* LoadElementFromStream(TStream& aStream, uint32_t aVersion, int32_t aIndex);
  void LoadFromStreamUniversal(TStream& aStream);
  void SaveToStreamUniversal(TStream& aStream) const;
  void SaveElementToStreamUniversal(TStream& aStream, int32_t aIndex) const;
  // Reads one record SaveElementToStreamUniversal wrote and appends the
  // element; false, with the record read past, for a component whose glyph
  // the list cannot place (missing, or containing the list's glyph).
  // Raises EReadException ("Unexpected element type" for a bad type byte)
  // for a damaged record, the list unchanged.
  bool LoadElementFromStreamUniversal(TStream& aStream);
  void LoadMaskFlagsFromStream(TStream& aStream);
  void SaveMaskFlagsToStream(TStream& aStream) const;
  void LoadStrokeAttrsFromStream(TStream& aStream);
  void SaveStrokeAttrsToStream(TStream& aStream) const;

  // Appends every element's decomposition (CopyDecomposed) to aDest.
  void Decompose(TOutlineElements& aDest);

  // ---- whole-list edits (outline_elements_upkeep.cpp); each element
  // reports its own changes
  void TransMatrix(const TCM& aMatrix);
  void TransMatrixEx(const TCM& aMatrix);
  void SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance);
  void OptimizeContours(double aTolerance);
  void ChangeContourDirections();
  void RoundCoordinates();
  void RoundCoordinatesEx(int32_t aDecimals);
  // Every element's AddFlattened into aDest.
  void AddFlattened(TOutlineElements& aDest, const TCM& aMatrix);
  // The paths' contours only; reports nothing.
  void ChangeThickness(int32_t SizeX, int32_t SizeY);
  // Contour operations on every path, one change report when there is a path.
  void ExtendCorners() { ApplyContourOperation(0); }
  void PerformSingleStroke() { ApplyContourOperation(1); }
  void PerformDoubleStroke() { ApplyContourOperation(2); }
  void InitContourFlags() { ApplyContourOperation(3); }
  // Every path starts on an on-curve point; reports nothing.
  void ForceFirstOnCurve();
  // TContour::InsertOnCurveExtremePoints on every path; one change report
  // when aPerform is set and some contour answered true.
  bool InsertOnCurveExtremePoints(bool aPerform, TCoordinateList* aIntersectingPoints, bool aLocal, bool aRound,
                                  const TDoubleRect& aBoundingBox);
  // OptimizeContour with tolerance 2 on every selected element.
  void OptimizeSelectedContours(const TElementSelection& aSelection);
  // Every path becomes a ring of two contours running opposite ways.
  void MakeHollow(int32_t SizeX, int32_t SizeY);
  // Each element transformed by T(p) M T(-p), p the corner point of its own
  // visual box before the transform.
  void TransMatrixSolo(const TCM& aMatrix, TCornerKind aCornerKind);
  // Moves the components placing exactly aGlyph.
  void MoveGlyph(const IComponentGlyph* aGlyph, double aDiffX, double aDiffY);
  // Replaces the element by its decomposition at the end of the list.
  void DecomposeElement(int32_t aIndex);
  // Replaces each selected component whose glyph has a layer stack by a
  // copy of the elements of that glyph's layer at this list's base layer
  // (its smart instance for a smart member of a smart glyph), placed by the
  // member's matrix, reversed when OppositeDirection is set, masks when the
  // component is one. Nested components stay components; the copies end the
  // list, selected. Other selected items and indexes outside the list are
  // left alone.
  void DecomposeSelectedComponents(const TElementSelection& aSelection);
  // Removes empty components and decomposes those whose scale a font file
  // cannot hold or that are reversed; true when anything changed.
  bool ForceSupportedComponents();
  // Links each component to the font's glyph at its stored index (unless
  // the glyph would contain itself), then deletes invalid elements. Does
  // nothing for a list outside a font.
  void InitCompositeConnections();
  // Every element is a path with points: InitCompositeConnections and the
  // recursion check leave such a list as it is. Only reads the list, so
  // lists of different glyphs may be asked side by side.
  bool HoldsOnlyValidPaths() const;
  // Point-matched components get the offsets that put their point Match2
  // onto point Match1 of the points before them.
  void FixAllNotAreXYValues();
  // Moves every component back by the pending horizontal shift (HorDiff)
  // of its glyph's default master layer, when that exceeds 1e-4.
  void ProcessMemberHorDiff();
  void ResetComposites();
  // Every component whose placed glyph is marked for automatic attachment
  // lets that glyph place its own components first
  // (TGlyphContainer::DoPositionGlyphMembers, once per update bracket);
  // nesting deeper than kMaxComponentDepth raises FontException.
  void ComponentsAutoAttach();
  // A component places the glyph, directly or through main outlines.
  bool UsesGlyph(int32_t aGlyphIndex) const;

  // ---- what the font's change passes ask (outline_dependencies.cpp)
  // Asks every placed glyph whether a member of it changed (all are asked,
  // so each caches its answer); true when one did.
  bool HasMemberChanges() const;
  // True at the first placed glyph that reports a changed dependency.
  bool HasChangedDependancy() const;
  // The union of the placed glyphs' states and of what their layer stacks
  // report in turn. A stack already asked in the same question
  // (CheckingDependancy) is not asked again, so glyphs that place each other
  // end and a glyph placed many times is walked once.
  TGlyphContainerStates HasChangingDependancy() const;
  // A component places a glyph pending deletion (gsDeletePending).
  bool HasComponentsMarkedForDeletion() const;
  // A component places a glyph flagged gfUsedBy.
  bool ContainsMarkedComponent() const;
  // Point, ink, on-curve and reverse-slanted boxes (aAngle in degrees), of
  // the decomposition when there are components. With aFirstInk, also the
  // ink box of what the first element draws (for a component, what
  // TOutlineBase::VisualBoundingBoxSkewedMember(0, 0) answers), measured
  // from the same decomposition.
  TBoundingRects CalcBoundings(double aAngle, TDoubleRect* aFirstInk = nullptr);

  // ---- validation and clean-up
  void DeleteInvalidElements();
  bool CheckEmptyComposites(TElementSelection& aSelection);
  bool RemoveEmptyComponents();
  // aSelection may be null.
  bool CheckScaledComponents(TElementSelection* aSelection);
  bool ContainsScaledComponent() { return CheckScaledComponents(nullptr); }
  void ProcessElementsOutOfBounds();
  // Adds every element equal to an earlier one (both of kinds in the set).
  bool CheckDuplicateElements(TElementSelection& aSelection, TElementTypes aElementTypes);
  // Self-intersecting paths and crossing elements; duplicates take no part.
  bool CheckIntersectingElements(TElementSelection& aIntersectingElements, TElementSelection& aIntersectingComponents,
                                 TCoordinateList* aContoursPoints, TCoordinateList* aComponentsPoints);

  // ---- drawing
  void AddToPath(TPathData& aPathDataClosed, TPathData& aPathDataOpen,
                 const TOutlineDrawOptions& aOutlineDrawOptions, const TCM& aMatrix);

  // ---- hit tests (each builds and frees the elements' decomposition caches)
  // The elements of those kinds under aPos, best first.
  bool ElementsAtPos(const TCoordinatePoint& aPos, double aMargin, TElementSelection& aSelection,
                     TElementTypes aElementTypes);
  bool ElementsInContour(const TContour& aContour, TElementSelection* aSelection, bool aAll);
  bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aPoints);
  bool IntersectsWithElement(TOutlineElement& aElement, TCoordinateList* aPoints);

  // ---- compatibility
  TInterpolationIssues Compatible(TOutlineElements& aElements);
  TInterpolationIssuesExtended CompatibleEx(TOutlineElements& aElements);

  // ---- point hit tests and point editing (outline_editing.cpp). Element
  // indexes put into point selections are list positions.
  // Add every path point inside the rectangle (edges included; either
  // orientation) or inside the contour; nothing is cleared first. True when
  // a point was added.
  bool PointsInRectangle(const TDoubleRect& aRect, TPointSelection& aSelection);
  bool PointsInContour(const TContour& aContour, TPointSelection& aSelection);
  // Some path passes within aMargin of aPos.
  bool PointOnOutline(const TCoordinatePoint& aPos, double aMargin) const;
  // The point a click in aRect picks: the one nearest the rectangle's centre
  // of the first pass that finds one (selected on-curve, selected, on-curve,
  // any; the options decide which passes run). Outputs -1, -1, null and the
  // result false when none qualifies.
  bool BestPointInRectangle(const TDoubleRect& aRect, const TPointSelection* aPreferredSelection,
                            TBestPointOptions aOptions, int32_t& aElementIndex, int32_t& aPointIndex,
                            TTrueTypePoint*& aNode);
  // The first path point with that node id, with the element's stored
  // ElementIndex (not renumbered); id 0 finds nothing (-1, -1, null).
  bool FindPointByNodeId(int64_t aNodeId, int32_t& aElementIndex, int32_t& aPointIndex, TTrueTypePoint*& aNode) const;
  // Moves the selected points by the offsets with the contours' smooth-node
  // rules. With an undo stream it first writes the selection, then the move
  // record: a 32-bit count and, per point the move can change (selected or
  // constrained), list position, point index (32-bit each) and the point's
  // font-stream record, all holding the positions before the move. With
  // paJoin, closes one open contour whose selected end met its other end, or
  // else joins two open contours whose ends met (within aJoinMargin); true
  // when that changed the structure. Items addressing no point are skipped.
  bool DoMovePoints(const TPointSelection& aPointSelection, double aOffsetX, double aOffsetY, TPointActions aActions,
                    double aJoinMargin, TStream* aUndoStream);
  // Deletes the selected points (aSmart keeps the curve's shape across
  // them); paths whose points are all deleted, and empty paths, leave the
  // list. With an undo stream it writes the deletion record first: the
  // element count (32-bit), then per element a byte (0 component or no point
  // deleted, 1 some, 2 all) and, for 1 and 2, the contour's font-stream
  // record as it was.
  void DoDeletePoints(const TPointSelection& aPointSelection, bool aSmart, double aMargin, TStream* aUndoStream);
  // Inserts a point on the first segment under aPos and makes it the only
  // selected point; nothing changes when no path takes the request.
  void SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin, TPointSelection& aPointSelection);
  // Bends the first segment under aPosStart through aPosEnd.
  void PerformSegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, double aMargin);
  // Splices contours at the points marked ttpfCornerStart, nearest pairs
  // first: the contour of the second point is inserted into the first one's
  // after it and its element deleted. Every pair's marks are cleared.
  void AddOverlap();

  // ---- direction, duplicates, points, small and open contours
  // (outline_validation.cpp). Element indexes are list positions.
  // Adds the closed paths whose direction does not fit their nesting
  // (quadratic outer contours run clockwise, cubic ones counter-clockwise)
  // and the paths that overlap another; nothing is cleared first. A path
  // inside one contour and overlapping another is not judged. True when a
  // wrong path was added.
  bool CheckContourDirection(TElementSelection& aContoursWrongDirection, TElementSelection& aContoursOverlapping);
  // The same check judged on copies of the paths rounded to aDecimals.
  bool CheckContourDirectionRounded(TElementSelection& aContoursWrongDirection,
                                    TElementSelection& aContoursOverlapping, int32_t aDecimals);
  // Reverses every wrong path at or after aStartIndex; true when one was.
  bool CorrectContourDirections(int32_t aStartIndex);
  // Reverses the listed paths at or after aStartIndex; true when one was.
  bool ReverseContours(const TElementSelection& aContours, int32_t aStartIndex);
  bool CheckDuplicateContours(TElementSelection& aSelection) {
    return CheckDuplicateElements(aSelection, {TElementType::etPath});
  }
  bool CheckDuplicateComponents(TElementSelection& aSelection) {
    return CheckDuplicateElements(aSelection, {TElementType::etComponent});
  }
  // The later element of every equal pair leaves the list.
  bool RemoveDuplicateContours();
  bool RemoveDuplicateComponents();
  // Clear the selections first.
  bool CheckDuplicateKnots(TPointSelection& aDuplicateKnots);
  bool FixDuplicateKnots();
  // True when a redundant or a suspicious point was found.
  bool CheckRedundantPoints(TPointSelection& aRedundantPoints, TPointSelection& aSuspiciousPoints,
                            bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                            double TheMaximumRedundantOnCurvePointDistance,
                            double TheMaximumRedundantOffCurvePointDistance);
  bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                             double TheMaximumRedundantOnCurvePointDistance,
                             double TheMaximumRedundantOffCurvePointDistance);
  // Clears the selection, adds the paths with fewer than aLimit points.
  bool SelectSmallContours(TElementSelection& aSelection, int32_t aLimit);
  bool DeleteSmallContours(int32_t aLimit);
  bool NeedsRemoveContoursWithOneAndTwoPoints(TElementSelection& aSelection) {
    return SelectSmallContours(aSelection, 3);
  }
  bool RemoveContoursWithOneAndTwoPoints() { return DeleteSmallContours(3); }
  // Empty and one-point paths.
  bool DeleteSinglePointContours() { return DeleteSmallContours(2); }
  bool HasOpenContours() const;
  // Clears every element's marks and deletes the open paths.
  bool DeleteOpenContours();

  // ---- making compatible with a main list (outline_compatible.cpp)
  // Components first (order, missing ones as copies of the main list's,
  // surplus ones deleted), then the paths' order, start points and
  // directions; one change report.
  void PerformMakeCompatible(TOutlineElements& aMainElements);
  void MatchComponents(TOutlineElements& aMainElements);
  void MatchContours(TOutlineElements& aMainElements);

private:
  friend class TOutlineElement;
  bool CloseJoinedContour(double aJoinMargin);
  bool JoinOpenContours(double aJoinMargin);
  IOutlineElementsOwner& Owner() const;
  // A list beside this one: the same parent and owner.
  TOutlineElements(TObjectEx* aParent, IOutlineElementsOwner* aOwner);
  void UpdateLists();
  // Appends a copy of every element of aSource, reporting nothing.
  void CopyItemsFrom(const TOutlineElements& aSource);
  // 0 extend corners, 1 single stroke, 2 double stroke, 3 reset point flags.
  void ApplyContourOperation(int aOperation);
  TOutlineElement* InsertItem(int32_t aIndex, std::unique_ptr<TOutlineElement> aElement);
  // Reads one element record of the project stream into this list.
  void ReadElement(TStream& aStream, uint32_t aVersion);
  // The element of one record, not in the list yet; null for a dropped one.
  std::unique_ptr<TOutlineElement> ReadElementRecord(TStream& aStream, uint32_t aVersion);
  void ReadElementUniversal(TStream& aStream);
  // The glyph of that name in this list's font when it may be placed here.
  IComponentGlyph* PlaceableGlyph(const std::string& aName) const;
  TObjectEx* fParent;
  // fParent as the owner when it was made by an outline; else null, and
  // Owner() looks it up.
  IOutlineElementsOwner* fOwner = nullptr;
  std::vector<std::unique_ptr<TOutlineElement>> fItems;
  bool fListsValid = false;
  TOutlineContours fOutlineContours;
  TOutlineComponents fOutlineComponents;
};

// A glyph may place aCandidate when it is another glyph that does not use
// aOwner (no glyph can contain itself).
bool MayPlaceGlyph(const IComponentGlyph* aOwner, const IComponentGlyph* aCandidate);

// What reading a glyph's layers aside on a worker thread leaves for the
// calling thread: while a TDeferredLoadScope is active on a thread, a
// component read there is linked to its glyph without the containment
// check (which looks at other glyphs) and its owner and glyph are listed
// here instead; the glyph's mutation-token bumps are counted here instead
// of drawing on the font's counter. The caller checks the placements and
// replays the bumps in glyph order, or reads the glyph again.
struct TDeferredLoadCapture {
  std::vector<std::pair<const IComponentGlyph*, const IComponentGlyph*>> Placements;
  int32_t MutationBumps = 0;
};

// The capture active on this thread; nullptr outside a TDeferredLoadScope.
TDeferredLoadCapture* ActiveDeferredLoadCapture();

class TDeferredLoadScope {
public:
  explicit TDeferredLoadScope(TDeferredLoadCapture& aCapture);
  ~TDeferredLoadScope();
  TDeferredLoadScope(const TDeferredLoadScope&) = delete;
  TDeferredLoadScope& operator=(const TDeferredLoadScope&) = delete;

private:
  TDeferredLoadCapture* fPrevious;
};

// Raised beyond this depth of nested components.
constexpr int kMaxComponentDepth = 64;

}  // namespace vc
