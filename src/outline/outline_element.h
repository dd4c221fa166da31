#pragma once
// The elements of a glyph outline: a path holds one contour, a component
// places another glyph of the font through a composite member. Every element
// lives in exactly one element list (TOutlineElements) and reports its
// changes there; the list marks its derived lists stale and fires its event.
//
// Each element answers the same set of virtual operations (streams, GLIF
// lines, decomposition, transforms, drawing, hit tests, comparisons). The
// base class raises EAbstractError for the operations its kinds must answer.
// Elements also carry a mask flag and stroke attributes, stored after every
// stream record of an element (the attribute record).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_records.h"
#include "fontdata/font_stream_helpers.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "layout/otlf_block_pool.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TOutlineContours;
class TOutlineElements;
class TOutlinePath;
class TOutlineComponent;
class TCoordinateList;
class TBaseLayer;
class TElementSelection;
class TBaseGlyphLayer;
class TPathDecorations;
class TDecorationHitContoursV2;

VC_DECLARE_EXCEPTION(EAbstractError, Exception)
VC_DECLARE_EXCEPTION(EInvalidCast, Exception)

enum class TElementType : uint8_t { etPath, etComponent };
using TElementTypes = TSet<TElementType>;
enum class TElementFlag : uint8_t { efSelected, efMarkedForDeletion };
using TElementFlags = TSet<TElementFlag, uint8_t>;

enum class TCapKind : uint8_t { ckButt, ckRound, ckInsetRound, ckSquare, ckCalligraphic };

// How a stroked path is drawn; a path is stroked when Width > 0.
struct TStrokeAttrs {
  double Width = 0;
  double Height = 0;
  int32_t Pos = 0;
  TCapKind CapStart = TCapKind::ckButt;
  TCapKind CapEnd = TCapKind::ckButt;
  bool Fill = false;
  double MiterLimit = 4.0;
  // All zero, MiterLimit 4.
  static TStrokeAttrs Default() { return {}; }
  friend bool operator==(const TStrokeAttrs&, const TStrokeAttrs&) = default;
};

// Where an element draws itself: the drawing layer's path (a QPainterPath
// adapter lives in outline/qt). Points are already in device units.
class TPathData {
public:
  virtual ~TPathData() = default;
  virtual void MoveTo(const TPointF& aPoint) = 0;
  virtual void LineTo(const TPointF& aPoint) = 0;
  virtual void QuadCurveTo(const TPointF& aControl, const TPointF& aPoint) = 0;
  virtual void CurveTo(const TPointF& aControl1, const TPointF& aControl2, const TPointF& aPoint) = 0;
  virtual void ClosePath() = 0;
};

// The stroke expander of the outline tools: fills aDest (empty on entry)
// with the contours of the stroked aContour. Set once at start-up.
using TStrokeExpandHook =
    std::function<void(const TContour& aContour, const TStrokeAttrs& aAttrs, TBezierCurve aCurve,
                       TOutlineContours& aDest)>;
void SetStrokeExpandHook(TStrokeExpandHook aHook);
bool HasStrokeExpandHook();
// The path merge of the outline tools: for opUnion the selected closed path
// contours of aElements are united; for the other operations the unselected
// closed path contours are the subject and the selected ones the clip. When
// the result holds contours, the selected elements (opUnion) or all elements
// (the other operations) are deleted and the result is appended as path
// elements; an empty result leaves the list as it was. Raises on a failure
// or a timeout (aTimeout milliseconds; 0 is the merge's own choice). Set
// once at start-up.
using TMergeSelectedElementsHook = std::function<void(
    TOutlineElements& aElements, const TElementSelection& aSelection, TMSIOperation aOperation, int32_t aTimeout)>;
void SetMergeSelectedElementsHook(TMergeSelectedElementsHook aHook);
bool HasMergeSelectedElementsHook();
// What MergeSelectedElements raises while no merge is set. Only this error
// passes every step that otherwise copes with a failed merge.
VC_DECLARE_EXCEPTION(EBooleanOperationsNotAvailable, FontException)
// Calls the merge; raises EBooleanOperationsNotAvailable ("Boolean
// operations on outlines are not available yet") when none is set.
void MergeSelectedElements(TOutlineElements& aElements, const TElementSelection& aSelection,
                           TMSIOperation aOperation, int32_t aTimeout);
// The path-decoration decomposer of the outline tools. aHost is the layer
// whose font holds the piece glyphs and whose location they are read at;
// aElements and aDecorations are what the decorations are resolved in and
// placed into (the host's own, or working copies of them).
// DecomposeLayer writes every placeable corner, cap and segment into
// aElements and removes exactly the placed decorations from aDecorations;
// ComputeHitContours fills aResults (emptied first) with the placed pieces
// and changes nothing. Both raise as the decomposer does (a piece that
// cannot be read at the host's location). Set once at start-up.
struct TPathDecorationHook {
  std::function<void(const TBaseGlyphLayer& aHost, TOutlineElements& aElements, TPathDecorations& aDecorations)>
      DecomposeLayer;
  std::function<void(const TBaseGlyphLayer& aHost, TOutlineElements& aElements, const TPathDecorations& aDecorations,
                     TDecorationHitContoursV2& aResults)>
      ComputeHitContours;
};
void SetPathDecorationHook(TPathDecorationHook aHook);
bool HasPathDecorationHook();
const TPathDecorationHook& PathDecorationHook();
// The expander's per-thread switch: expanded strokes keep their overlaps.
bool StrokeKeepOverlaps();
void SetStrokeKeepOverlaps(bool aValue);

// The point mapped through aMatrix, in single precision.
TPointF TransformToPointF(const TCoordinatePoint& aPoint, const TCM& aMatrix);

class TOutlineElement : public TObjectEx {
public:
  explicit TOutlineElement(TOutlineElements* aParent);
  TOutlineElement(const TOutlineElement&) = delete;
  TOutlineElement& operator=(const TOutlineElement&) = delete;
  ~TOutlineElement() override = default;

  TElementFlags Flags;

  TOutlineElements* Parent() const { return fParent; }
  int32_t ElementIndex() const { return fElementIndex; }
  TElementType ElementType() const { return GetElementType(); }
  bool Mask() const { return fMask; }
  // Reports a change when the value differs.
  void SetMask(bool aValue);
  // The default attributes while the element has had no others.
  const TStrokeAttrs& StrokeAttrs() const { return fStrokeAttrs ? *fStrokeAttrs : kDefaultStrokeAttrs; }
  // Always reports a change.
  void SetStrokeAttrs(const TStrokeAttrs& aValue);
  bool IsStroked() const { return fStrokeAttrs && fStrokeAttrs->Width > 0; }
  bool Selected() const { return Flags.Contains(TElementFlag::efSelected); }
  void MarkForDeletion() { Flags.Include(TElementFlag::efMarkedForDeletion); }
  void MarkSelected() { Flags.Include(TElementFlag::efSelected); }
  void ClearFlags() { Flags.Clear(); }
  TOutlinePath* AsPath();
  TOutlineComponent* AsComponent();
  const TOutlinePath* AsPath() const;
  const TOutlineComponent* AsComponent() const;
  // Translates by (aX, aY) through TransMatrix.
  void MoveElement(double aX, double aY);
  // The base layer of the outline that owns the list; raises EInvalidCast
  // when the list does not belong to an outline.
  TBaseLayer* GetBaseLayer() const;

  // The attribute record: mask, stroked flag and (when stroked) the six
  // stroke fields. Reading: mask from version 18, stroke from 19; an
  // unstroked record of version 19 resets the attributes to the default.
  // Raises EReadException for a short stream, a non-finite number or an
  // unknown cap kind; the element is unchanged then.
  void SaveAttributesToStream(TStream& aStream) const;
  void LoadAttributesFromStream(TStream& aStream, uint32_t aVersion);
  static void SkipAttributesInStream(TStream& aStream, uint32_t aVersion);
  // Plain copies of the mask and stroke attributes, without a change report.
  void CopyAttributesFrom(const TOutlineElement& aSource);
  void SetAttributesQuiet(bool aMask, const TStrokeAttrs& aAttrs);

  // ---- the element operations
  virtual TElementType GetElementType() const = 0;
  // Tells the owning list.
  virtual void Changed();
  virtual void BuildDecomposed() {}
  virtual void FreeDecomposed() {}
  virtual void LoadFromStream(TStream& aStream, uint32_t aVersion);
  virtual void SaveToStream(TStream& aStream) const;
  virtual void SaveToStreamUniversal(TStream& aStream) const;
  // Appends the element's GLIF lines.
  virtual void ExportToUFO(std::vector<std::string>& aOutput) const;
  virtual void CopyDecomposed(TOutlineElements& aDest);
  virtual void CopyDecomposed(TOutlineContours& aDest);
  // Widens aBox (aAny: whether it holds a box yet) by the point box of the
  // contours CopyDecomposed(TOutlineElements&) adds, each non-empty one
  // measured by CalculateFullBoundingBox: the same box, made without the
  // copies where the element allows (a path's own contours, a component
  // placed without scale or rotation measured through its glyph's elements
  // and moved by its offset, which moves every point's coordinates alike).
  virtual void AddDecomposedPointBox(TDoubleRect& aBox, bool& aAny);
  virtual void AddFlattened(TOutlineElements& aDest, const TCM& aMatrix);
  virtual void TransMatrix(const TCM& aMatrix);
  virtual void TransMatrixEx(const TCM& aMatrix);
  virtual void SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance);
  virtual void OptimizeContour(double aTolerance);
  virtual void ChangeContourDirection();
  virtual void RoundCoordinates();
  virtual void RoundCoordinatesEx(int32_t aDecimals);
  virtual void ToggleOpenContour();
  // Closed contours go to aPathDataClosed (closed), open ones to aPathDataOpen.
  virtual void AddToPath(TPathData& aPathDataClosed, TPathData& aPathDataOpen,
                         const TOutlineDrawOptions& aOutlineDrawOptions, const TCM& aMatrix);
  virtual bool ElementInContour(const TContour& aContour);
  virtual TContour* PointInElement(const TCoordinatePoint& aPoint, double aMargin);
  virtual bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints);
  virtual bool IntersectsWithElement(TOutlineElement& aElement, TCoordinateList* aPoints);
  virtual bool CompatibleBasic(const TOutlineElement& aElement) const;
  virtual bool IsEmpty() const;
  virtual bool IsInvalid() const;
  virtual TDoubleRect VisualBoundingBox();
  virtual bool IsEqual(const TOutlineElement& aElement) const;
  virtual bool OutOfBounds() const;

protected:
  [[noreturn]] void Abstract(const char* aOperation) const;

private:
  friend class TOutlineElements;

  static const TStrokeAttrs kDefaultStrokeAttrs;
  // Most elements are never stroked: their attributes are made on the first
  // value other than the default, and kept from then on (a reference from
  // StrokeAttrs stays valid while the element lives).
  void StoreStrokeAttrs(const TStrokeAttrs& aValue);

  // Fields ordered for a small element (glyphs hold hundreds of thousands).
  bool fMask = false;
  int32_t fElementIndex = 0;
  int32_t fRevertIndex = 0;
  TOutlineElements* fParent;
  std::unique_ptr<TStrokeAttrs> fStrokeAttrs;
};

class TOutlinePath final : public TOutlineElement {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TOutlinePath)
  // Takes ownership of aContour and becomes its parent.
  TOutlinePath(TOutlineElements* aParent, std::unique_ptr<TContour> aContour);
  // An empty contour of that curve kind.
  TOutlinePath(TOutlineElements* aParent, TBezierCurve aBezierCurve);
  ~TOutlinePath() override;

  TContour& Contour() const { return *fContour; }
  void InvalidateCachedExpansion();
  // The expanded stroke (owned by the path), null for an unstroked path.
  // Raises FontException when no stroke expander is set; a failing
  // expansion leaves no cache.
  TOutlineContours* GetExpandedContours();

  TElementType GetElementType() const override { return TElementType::etPath; }
  void Changed() override;
  void LoadFromStream(TStream& aStream, uint32_t aVersion) override;
  void SaveToStream(TStream& aStream) const override;
  void SaveToStreamUniversal(TStream& aStream) const override;
  void ExportToUFO(std::vector<std::string>& aOutput) const override;
  void CopyDecomposed(TOutlineElements& aDest) override;
  void CopyDecomposed(TOutlineContours& aDest) override;
  void AddDecomposedPointBox(TDoubleRect& aBox, bool& aAny) override;
  void AddFlattened(TOutlineElements& aDest, const TCM& aMatrix) override;
  void TransMatrix(const TCM& aMatrix) override;
  void TransMatrixEx(const TCM& aMatrix) override { TransMatrix(aMatrix); }
  void SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance) override;
  void OptimizeContour(double aTolerance) override;
  void ChangeContourDirection() override;
  void RoundCoordinates() override;
  void RoundCoordinatesEx(int32_t aDecimals) override;
  void ToggleOpenContour() override;
  void AddToPath(TPathData& aPathDataClosed, TPathData& aPathDataOpen,
                 const TOutlineDrawOptions& aOutlineDrawOptions, const TCM& aMatrix) override;
  bool ElementInContour(const TContour& aContour) override;
  TContour* PointInElement(const TCoordinatePoint& aPoint, double aMargin) override;
  bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) override;
  bool IntersectsWithElement(TOutlineElement& aElement, TCoordinateList* aPoints) override;
  bool CompatibleBasic(const TOutlineElement& aElement) const override;
  bool IsEmpty() const override { return fContour->Count() == 0; }
  bool IsInvalid() const override { return fContour->Count() == 0; }
  TDoubleRect VisualBoundingBox() override;
  bool IsEqual(const TOutlineElement& aElement) const override;
  bool OutOfBounds() const override { return fContour->OutOfBounds(); }

private:
  std::unique_ptr<TContour> fContour;
  std::unique_ptr<TOutlineContours> fCachedExpansion;
  bool fCachedExpansionKeepOverlaps = false;
};

class TOutlineComponent final : public TOutlineElement {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TOutlineComponent)
  explicit TOutlineComponent(TOutlineElements* aParent);
  ~TOutlineComponent() override;

  TCompositeMember& Component() const { return *fCompositeMember; }

  TElementType GetElementType() const override { return TElementType::etComponent; }
  // Member, glyph link (the list's font at GlyphIndexOrg), attribute record.
  // Raises EReadException for an index beyond the font; a component that
  // would make the list's glyph contain itself is read but left unlinked
  // (the list drops it). Nothing is reported.
  void LoadFromStream(TStream& aStream, uint32_t aVersion) override;
  void SaveToStream(TStream& aStream) const override;
  void SaveToStreamUniversal(TStream& aStream) const override;
  // What reading aSource's project record into a new component of a list
  // in a font gives (the glyph found by index there), without the record.
  void CopyAsReadFrom(const TOutlineComponent& aSource);
  void ExportToUFO(std::vector<std::string>& aOutput) const override;
  void TransMatrix(const TCM& aMatrix) override { fCompositeMember->TransMatrix(aMatrix); }
  void TransMatrixEx(const TCM& aMatrix) override { fCompositeMember->TransMatrixEx(aMatrix); }
  void SetBezierCurve(TBezierCurve, double) override {}
  void OptimizeContour(double) override {}
  // Decomposition goes through the placed glyph's elements at this
  // element's base layer; nesting deeper than kMaxComponentDepth raises
  // FontException. A component without glyph decomposes into nothing.
  void BuildDecomposed() override;
  void FreeDecomposed() override;
  void CopyDecomposed(TOutlineElements& aDest) override;
  void CopyDecomposed(TOutlineContours& aDest) override;
  void AddDecomposedPointBox(TDoubleRect& aBox, bool& aAny) override;
  void AddFlattened(TOutlineElements& aDest, const TCM& aMatrix) override;
  void AddToPath(TPathData& aPathDataClosed, TPathData& aPathDataOpen,
                 const TOutlineDrawOptions& aOutlineDrawOptions, const TCM& aMatrix) override;
  // 21 to 24 answer through the decomposition cache (built on demand when
  // called outside a BuildDecomposed / FreeDecomposed bracket).
  bool ElementInContour(const TContour& aContour) override;
  TContour* PointInElement(const TCoordinatePoint& aPoint, double aMargin) override;
  bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) override;
  bool IntersectsWithElement(TOutlineElement& aElement, TCoordinateList* aPoints) override;
  TDoubleRect VisualBoundingBox() override;
  void ChangeContourDirection() override;
  void RoundCoordinates() override { fCompositeMember->RoundOffset(); }
  void RoundCoordinatesEx(int32_t) override { fCompositeMember->RoundOffsetEx(); }
  void ToggleOpenContour() override {}
  bool CompatibleBasic(const TOutlineElement& aElement) const override;
  bool IsEmpty() const override;
  bool IsInvalid() const override { return fCompositeMember->GetGlyph() == nullptr; }
  bool IsEqual(const TOutlineElement& aElement) const override;
  bool OutOfBounds() const override { return fCompositeMember->OutOfBounds(); }

private:
  // A new element list beside the owning list (same parent).
  std::unique_ptr<TOutlineElements> NewSiblingList() const;
  TOutlineElements& DecompositionCache();

  std::unique_ptr<TCompositeMember> fCompositeMember;
  std::unique_ptr<TOutlineElements> fDecomposed;
};

}  // namespace vc
