/*
 * Implements the elements of a glyph outline: paths, which own one contour each, and components,
 * which place another glyph through a matrix. The base class holds the mask flag and the optional
 * stroke record, passes changes up to the parent list and throws for operations an element type
 * does not supply. Decomposition ties the rest together: a component turns the placed glyph into
 * transformed paths, and drawing, measuring and hit testing work on that result. Stroked paths
 * decompose into a cached expansion, which Changed drops. Stroke expansion, merging and path
 * decoration come in through process-wide hooks, which must be set before the operations that call
 * them.
 */
#include "outline/outline_element.h"

#include <cmath>
#include <utility>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/unit_warning_collector.h"
#include "geometry/coordinate_list.h"
#include "geometry/outline_contours.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {

namespace {

// The static inside the function is constructed on first call, so a hook can be set from other
// static initialisers whatever their order.
TStrokeExpandHook& StrokeExpandHook() {
  static TStrokeExpandHook hook;
  return hook;
}

// Each thread has its own flag. A path's cached expansion therefore records the value it was built
// with, see GetExpandedContours.
thread_local bool tStrokeKeepOverlaps = false;
// Shared by the component methods that descend into placed glyphs, so the levels add up across
// different methods on one thread.
thread_local int tComponentDepth = 0;

// Counts one level of component nesting for as long as it lives.
class TComponentDepthGuard {
public:
  // The check comes before the increment: when a constructor throws, the destructor does not run,
  // so a level counted first would never be taken back. With a limit of N, N guards can be alive
  // at once and the next one throws.
  TComponentDepthGuard() {
    if (tComponentDepth >= kMaxComponentDepth)
      throw FontException(Format("Components are nested deeper than %d levels", {kMaxComponentDepth}));
    ++tComponentDepth;
  }
  ~TComponentDepthGuard() { --tComponentDepth; }
  TComponentDepthGuard(const TComponentDepthGuard&) = delete;
  TComponentDepthGuard& operator=(const TComponentDepthGuard&) = delete;
};

// The attribute record as read, before it is applied.
struct TAttributeRecord {
  // False when the stream's version does not store the field; the loaders then keep the element's
  // present value.
  bool HasMask = false;
  bool Mask = false;
  bool HasStroke = false;
  TStrokeAttrs Stroke;
};

// The byte is checked before the cast, so no value outside the enumeration gets into the
// attributes. This relies on ckCalligraphic being the highest cap kind; a kind added after it must
// move this bound.
TCapKind ReadCapKind(TStream& aStream) {
  const uint8_t v = ReadUInt8(aStream);
  if (v > static_cast<uint8_t>(TCapKind::ckCalligraphic))
    throw EReadException(Format("Invalid cap kind %d in stream", {v}));
  return static_cast<TCapKind>(v);
}

// The six stored stroke fields (MiterLimit is not stored).
void ReadStrokeFields(TStream& aStream, TStrokeAttrs& aAttrs) {
  // Order and widths are the stream format and must match WriteStrokeFields field by field.
  aAttrs.Width = ReadFiniteDouble(aStream);
  aAttrs.Height = ReadFiniteDouble(aStream);
  aAttrs.Pos = ReadInteger(aStream);
  aAttrs.CapStart = ReadCapKind(aStream);
  aAttrs.CapEnd = ReadCapKind(aStream);
  aAttrs.Fill = ReadBoolean(aStream);
}

void WriteStrokeFields(TStream& aStream, const TStrokeAttrs& aAttrs) {
  WriteDouble(aStream, aAttrs.Width);
  WriteDouble(aStream, aAttrs.Height);
  WriteInteger(aStream, aAttrs.Pos);
  WriteUInt8(aStream, static_cast<uint8_t>(aAttrs.CapStart));
  WriteUInt8(aStream, static_cast<uint8_t>(aAttrs.CapEnd));
  WriteBoolean(aStream, aAttrs.Fill);
}

// What is read depends on the version: 17 takes no bytes, 18 one mask byte, 19 the mask byte, a
// stroke flag and, if that is set, the six fields. Nothing is applied here, so a read that throws
// leaves the element as it was.
TAttributeRecord ReadAttributeRecord(TStream& aStream, uint32_t aVersion, const TStrokeAttrs& aCurrent) {
  TAttributeRecord r;
  if (aVersion >= 18) {
    r.HasMask = true;
    r.Mask = ReadBoolean(aStream);
  }
  if (aVersion >= 19) {
    r.HasStroke = true;
    if (ReadBoolean(aStream)) {
      // Starting from the current attributes keeps the element's MiterLimit, which the stream
      // lacks; the read then overwrites the other fields.
      r.Stroke = aCurrent;
      ReadStrokeFields(aStream, r.Stroke);
    } else {
      // A cleared flag resets the stroke to the defaults rather than leaving the current one.
      r.Stroke = TStrokeAttrs::Default();
    }
  }
  return r;
}

// A text XML 1.0 can carry: valid UTF-8 without C0 controls other than tab,
// LF and CR, without surrogates and without U+FFFE and U+FFFF.
bool IsXmlText(const std::string& aText) {
  const auto* s = reinterpret_cast<const unsigned char*>(aText.data());
  const size_t n = aText.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    // The lead byte gives the sequence length and the top bits of the code point; each
    // continuation byte adds six more. C3 A9 starts with 3 and becomes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = 0;
    size_t len = 0;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes would be read.
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Smallest code point for each length, indexed by len. It rejects overlong forms: C0 80
    // decodes to 0 with len 2, which is below 0x80.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF) return false;
    if (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) return false;
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return false;
    i += len;
  }
  return true;
}

}  // namespace

// Passing an empty hook takes the function away again, and HasStrokeExpandHook then answers false.
void SetStrokeExpandHook(TStrokeExpandHook aHook) { StrokeExpandHook() = std::move(aHook); }

namespace {
TMergeSelectedElementsHook& MergeHook() {
  static TMergeSelectedElementsHook hook;
  return hook;
}
}  // namespace

void SetMergeSelectedElementsHook(TMergeSelectedElementsHook aHook) { MergeHook() = std::move(aHook); }
bool HasMergeSelectedElementsHook() { return static_cast<bool>(MergeHook()); }

// The work is done by the hook. Without one this throws, so callers that want to avoid the
// exception ask HasMergeSelectedElementsHook first.
void MergeSelectedElements(TOutlineElements& aElements, const TElementSelection& aSelection,
                           TMSIOperation aOperation, int32_t aTimeout) {
  const TMergeSelectedElementsHook& hook = MergeHook();
  if (!hook) throw EBooleanOperationsNotAvailable("Boolean operations on outlines are not available yet");
  hook(aElements, aSelection, aOperation, aTimeout);
}

namespace {
TPathDecorationHook& DecorationHook() {
  static TPathDecorationHook hook;
  return hook;
}
}  // namespace

void SetPathDecorationHook(TPathDecorationHook aHook) { DecorationHook() = std::move(aHook); }
// The decoration hook is a group of functions; DecomposeLayer alone decides whether it counts as
// set.
bool HasPathDecorationHook() { return static_cast<bool>(DecorationHook().DecomposeLayer); }
const TPathDecorationHook& PathDecorationHook() { return DecorationHook(); }
bool HasStrokeExpandHook() { return static_cast<bool>(StrokeExpandHook()); }
bool StrokeKeepOverlaps() { return tStrokeKeepOverlaps; }
void SetStrokeKeepOverlaps(bool aValue) { tStrokeKeepOverlaps = aValue; }

TPointF TransformToPointF(const TCoordinatePoint& aPoint, const TCM& aMatrix) {
  return TransformPoint(aMatrix, aPoint).AsPointF();
}

// ---------------------------------------------------------------- element

const TStrokeAttrs TOutlineElement::kDefaultStrokeAttrs{};
// A font holds a path element for each of its contours; 64 bytes is a size
// class of the small-object allocator.
static_assert(sizeof(TOutlinePath) <= 64, "a path element fits 64 bytes");

// The parent is a plain back pointer and may be null: Changed then tells nobody, while
// GetBaseLayer throws.
TOutlineElement::TOutlineElement(TOutlineElements* aParent) : fParent(aParent) {}

// Stores without notifying. An absent record stands for the default attributes, so unstroked
// elements need no allocation. Once a record exists it is overwritten in place, even with
// defaults, and is not freed.
void TOutlineElement::StoreStrokeAttrs(const TStrokeAttrs& aValue) {
  if (fStrokeAttrs) {
    *fStrokeAttrs = aValue;
  } else if (!(aValue == kDefaultStrokeAttrs)) {
    fStrokeAttrs = std::make_unique<TStrokeAttrs>(aValue);
  }
}

void TOutlineElement::SetMask(bool aValue) {
  // Setting the present value again must not count as an edit, or the parent would be told about a
  // change that did not happen.
  if (aValue == fMask) return;
  fMask = aValue;
  Changed();
}

// Unlike SetMask this notifies even when the value is the same.
void TOutlineElement::SetStrokeAttrs(const TStrokeAttrs& aValue) {
  StoreStrokeAttrs(aValue);
  Changed();
}

// The element type names the final class (paths and components have no
// subclasses), so a static cast answers what a dynamic one would, without
// walking the type hierarchy for every element of every glyph.
TOutlinePath* TOutlineElement::AsPath() {
  return GetElementType() == TElementType::etPath ? static_cast<TOutlinePath*>(this) : nullptr;
}
TOutlineComponent* TOutlineElement::AsComponent() {
  return GetElementType() == TElementType::etComponent ? static_cast<TOutlineComponent*>(this) : nullptr;
}
const TOutlinePath* TOutlineElement::AsPath() const {
  return GetElementType() == TElementType::etPath ? static_cast<const TOutlinePath*>(this) : nullptr;
}
const TOutlineComponent* TOutlineElement::AsComponent() const {
  return GetElementType() == TElementType::etComponent ? static_cast<const TOutlineComponent*>(this) : nullptr;
}

// Expressed as a translation matrix, so an element type needs just TransMatrix to be movable.
void TOutlineElement::MoveElement(double aX, double aY) {
  TCM m;
  TranslationMatrix(m, aX, aY);
  TransMatrix(m);
}

TBaseLayer* TOutlineElement::GetBaseLayer() const {
  if (!fParent) throw EInvalidCast("Invalid class typecast");
  return fParent->GetBaseLayer();
}

void TOutlineElement::SaveAttributesToStream(TStream& aStream) const {
  // Both flags in one write, each as WriteBoolean writes it.
  const bool stroked = IsStroked();
  // Mask byte first, then the stroke flag: the layout ReadAttributeRecord expects from version 19
  // on.
  const uint8_t flags[2] = {uint8_t(fMask ? 1 : 0), uint8_t(stroked ? 1 : 0)};
  aStream.WriteBuffer(flags, sizeof flags);
  // The dereference relies on IsStroked being true only when a stroke record exists.
  if (stroked) WriteStrokeFields(aStream, *fStrokeAttrs);
}

// The whole record is read before anything is assigned, so an exception from the stream leaves
// mask and stroke untouched. Parents are not notified.
void TOutlineElement::LoadAttributesFromStream(TStream& aStream, uint32_t aVersion) {
  const TAttributeRecord r = ReadAttributeRecord(aStream, aVersion, StrokeAttrs());
  if (r.HasMask) fMask = r.Mask;
  if (r.HasStroke) StoreStrokeAttrs(r.Stroke);
}

void TOutlineElement::SkipAttributesInStream(TStream& aStream, uint32_t aVersion) {
  // Runs the same reader and drops the result, so the stream ends up exactly where loading would
  // leave it.
  ReadAttributeRecord(aStream, aVersion, TStrokeAttrs::Default());
}

void TOutlineElement::CopyAttributesFrom(const TOutlineElement& aSource) {
  fMask = aSource.fMask;
  // Copies the values, not the pointer: each element keeps a stroke record of its own.
  StoreStrokeAttrs(aSource.StrokeAttrs());
}

// Sets both without Changed, for elements still being built or loaded; a caller that needs the
// parent informed must call Changed itself.
void TOutlineElement::SetAttributesQuiet(bool aMask, const TStrokeAttrs& aAttrs) {
  fMask = aMask;
  StoreStrokeAttrs(aAttrs);
}

void TOutlineElement::Changed() {
  if (fParent) fParent->Changed();
}

// Throws on every call, which is why the stubs below that have a result type need no return
// statement.
void TOutlineElement::Abstract(const char* aOperation) const {
  throw EAbstractError(std::string("Abstract Error: ") + aOperation + " is not available for this element");
}

void TOutlineElement::LoadFromStream(TStream&, uint32_t) { Abstract("LoadFromStream"); }
void TOutlineElement::SaveToStream(TStream&) const { Abstract("SaveToStream"); }
void TOutlineElement::SaveToStreamUniversal(TStream&) const { Abstract("SaveToStreamUniversal"); }
void TOutlineElement::ExportToUFO(std::vector<std::string>&) const { Abstract("ExportToUFO"); }
void TOutlineElement::CopyDecomposed(TOutlineElements&) { Abstract("CopyDecomposed"); }
void TOutlineElement::CopyDecomposed(TOutlineContours&) { Abstract("CopyDecomposed"); }

namespace {

void AddPointBox(const TDoubleRect& aPart, TDoubleRect& aBox, bool& aAny) {
  // The first part replaces the box instead of being merged. Merged with an all-zero start box, a
  // part from 100 to 200 would give 0 to 200 and pull the origin in.
  aBox = aAny ? TIntersecting::MergeBoundingBoxes(aBox, aPart) : aPart;
  aAny = true;
}

// Contours without points are skipped, as they have no box that could widen the result. aAny stays
// as it was when no contour has points.
void AddContourPointBoxes(TOutlineContours& aContours, TDoubleRect& aBox, bool& aAny) {
  for (const TContour* c : aContours)
    if (c->Count() > 0) AddPointBox(c->CalculateFullBoundingBox(), aBox, aAny);
}

}  // namespace

// General way for any element that can decompose: copy into a temporary list and measure its
// contours. Paths and components override it to avoid the copy where they can.
void TOutlineElement::AddDecomposedPointBox(TDoubleRect& aBox, bool& aAny) {
  auto temp = std::make_unique<TOutlineElements>(fParent ? fParent->Parent() : nullptr);
  try {
    CopyDecomposed(*temp);
    AddContourPointBoxes(temp->OutlineContours(), aBox, aAny);
  } catch (...) {
    // The list goes to the collector on failure as well, so both ways out release it by the same
    // route.
    TGarbageCollector::Collect(std::move(temp));
    throw;
  }
  TGarbageCollector::Collect(std::move(temp));
}
void TOutlineElement::AddFlattened(TOutlineElements&, const TCM&) { Abstract("AddFlattened"); }
void TOutlineElement::TransMatrix(const TCM&) { Abstract("TransMatrix"); }
void TOutlineElement::TransMatrixEx(const TCM&) { Abstract("TransMatrixEx"); }
void TOutlineElement::SetBezierCurve(TBezierCurve, double) { Abstract("SetBezierCurve"); }
void TOutlineElement::OptimizeContour(double) { Abstract("OptimizeContour"); }
void TOutlineElement::ChangeContourDirection() { Abstract("ChangeContourDirection"); }
void TOutlineElement::RoundCoordinates() { Abstract("RoundCoordinates"); }
void TOutlineElement::RoundCoordinatesEx(int32_t) { Abstract("RoundCoordinatesEx"); }
void TOutlineElement::ToggleOpenContour() { Abstract("ToggleOpenContour"); }
void TOutlineElement::AddToPath(TPathData&, TPathData&, const TOutlineDrawOptions&, const TCM&) {
  Abstract("AddToPath");
}
bool TOutlineElement::ElementInContour(const TContour&) { Abstract("ElementInContour"); }
TContour* TOutlineElement::PointInElement(const TCoordinatePoint&, double) { Abstract("PointInElement"); }
bool TOutlineElement::IntersectsWithContour(const TContour&, TCoordinateList*) {
  Abstract("IntersectsWithContour");
}
bool TOutlineElement::IntersectsWithElement(TOutlineElement&, TCoordinateList*) {
  Abstract("IntersectsWithElement");
}
bool TOutlineElement::CompatibleBasic(const TOutlineElement&) const { Abstract("CompatibleBasic"); }
bool TOutlineElement::IsEmpty() const { Abstract("IsEmpty"); }
bool TOutlineElement::IsInvalid() const { Abstract("IsInvalid"); }
TDoubleRect TOutlineElement::VisualBoundingBox() { Abstract("VisualBoundingBox"); }
bool TOutlineElement::IsEqual(const TOutlineElement&) const { Abstract("IsEqual"); }
bool TOutlineElement::OutOfBounds() const { Abstract("OutOfBounds"); }

// ---------------------------------------------------------------- path

TOutlinePath::TOutlinePath(TOutlineElements* aParent, std::unique_ptr<TContour> aContour)
    : TOutlineElement(aParent), fContour(std::move(aContour)) {
  // The contour must not be null: it is dereferenced here, and the other methods use it without a
  // check.
  fContour->SetParent(this);
}

TOutlinePath::TOutlinePath(TOutlineElements* aParent, TBezierCurve aBezierCurve)
    : TOutlinePath(aParent, std::make_unique<TContour>(aBezierCurve)) {}

TOutlinePath::~TOutlinePath() = default;

void TOutlinePath::InvalidateCachedExpansion() {
  // Measuring reads paths on several threads: nothing is written without a cache.
  if (fCachedExpansion) fCachedExpansion.reset();
}

// Returns null for an unstroked path, otherwise contours owned by this path. The pointer is good
// until the next Changed, or until a call made with a different keep-overlaps flag.
TOutlineContours* TOutlinePath::GetExpandedContours() {
  if (!IsStroked()) {
    InvalidateCachedExpansion();
    return nullptr;
  }
  // The expansion depends on the thread's keep-overlaps flag, so one built with false is not
  // reused after the flag turns true.
  if (fCachedExpansion && fCachedExpansionKeepOverlaps != StrokeKeepOverlaps()) InvalidateCachedExpansion();
  if (!fCachedExpansion) {
    const TStrokeExpandHook& hook = StrokeExpandHook();
    if (!hook) throw FontException("Stroke expansion is not available");
    // Filled aside and moved in at the end: if the hook throws, no half-built expansion is left to
    // be taken for a finished one.
    auto cache = std::make_unique<TOutlineContours>();
    const bool keep = StrokeKeepOverlaps();
    hook(*fContour, StrokeAttrs(), fContour->BezierCurve(), *cache);
    fCachedExpansion = std::move(cache);
    fCachedExpansionKeepOverlaps = keep;
  }
  return fCachedExpansion.get();
}

void TOutlinePath::Changed() {
  // Dropped before the parent hears of the change, so whoever reacts to the notification and asks
  // for the expansion gets a new one.
  InvalidateCachedExpansion();
  TOutlineElement::Changed();
}

void TOutlinePath::LoadFromStream(TStream& aStream, uint32_t aVersion) {
  auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  contour->LoadFromProjectStream(aStream, aVersion);
  // Contour and attributes are both read before the element is altered; a damaged stream throws
  // with the old contour still in place.
  const TAttributeRecord r = ReadAttributeRecord(aStream, aVersion, StrokeAttrs());
  contour->SetParent(this);
  fContour = std::move(contour);
  SetAttributesQuiet(r.HasMask ? r.Mask : Mask(), r.HasStroke ? r.Stroke : StrokeAttrs());
  Changed();
}

void TOutlinePath::SaveToStream(TStream& aStream) const {
  fContour->SaveToProjectStream(aStream);
  SaveAttributesToStream(aStream);
}

void TOutlinePath::SaveToStreamUniversal(TStream& aStream) const {
  // The leading byte tells element types apart in this format: 0 for a path, 1 for a component.
  WriteUInt8(aStream, 0);
  SaveToStream(aStream);
}

void TOutlinePath::ExportToUFO(std::vector<std::string>& aOutput) const {
  const TContour& c = *fContour;
  const char* curveType = c.BezierCurve() == TBezierCurve::bcCubicCFF ? " type=\"curve\"" : " type=\"qcurve\"";
  aOutput.emplace_back("    <contour>");
  for (int32_t i = 0; i < c.Count(); ++i) {
    const TTrueTypePoint* p = c[i];
    const char* type = "";
    // Off-curve points get no type attribute. An on-curve point is a line end if the point before
    // it is on the curve too, otherwise it ends a curve: in a quadratic contour with on, off, on,
    // the third point is written as qcurve.
    if (p->OnCurve) {
      // An open contour has no segment leading to its first point, so that point becomes a move.
      if (i == 0 && !c.Closed())
        type = " type=\"move\"";
      else if (c.PointBefore(i)->OnCurve)
        type = " type=\"line\"";
      else
        type = curveType;
    }
    const TPoint q = p->Coordinate.AsPoint();
    aOutput.push_back(Format("      <point x=\"%d\" y=\"%d\"%s/>", {q.X, q.Y, type}));
  }
  aOutput.emplace_back("    </contour>");
}

// A stroked path yields one path per non-empty contour of its expansion. Without a stroke, or when
// the expansion has no contours, its own contour is copied.
void TOutlinePath::CopyDecomposed(TOutlineElements& aDest) {
  TOutlineContours* expanded = GetExpandedContours();
  if (expanded && expanded->Count() > 0) {
    for (const TContour* c : *expanded) {
      if (c->Count() == 0) continue;
      TOutlinePath* path = aDest.AddPath(TBezierCurve::bcQuadraticTTF);
      path->Contour().Assign(*c);
      // The stroke is now part of the shape itself. Keeping the attributes would stroke the
      // expanded outline a second time.
      path->SetAttributesQuiet(Mask(), TStrokeAttrs::Default());
    }
    return;
  }
  TOutlinePath* path = aDest.AddPath(TBezierCurve::bcQuadraticTTF);
  path->Contour().Assign(*fContour);
  // Nothing was expanded here, so the stroke attributes travel with the contour.
  path->SetAttributesQuiet(Mask(), StrokeAttrs());
}

// Copies the contour as drawn, without expanding a stroke, unlike the overload that fills an
// element list.
void TOutlinePath::CopyDecomposed(TOutlineContours& aDest) { aDest.AddDuplicateFrom(*fContour); }

void TOutlinePath::AddDecomposedPointBox(TDoubleRect& aBox, bool& aAny) {
  // The contours CopyDecomposed copies, as they are.
  TOutlineContours* expanded = GetExpandedContours();
  if (expanded && expanded->Count() > 0) {
    AddContourPointBoxes(*expanded, aBox, aAny);
    return;
  }
  if (fContour->Count() > 0) AddPointBox(fContour->CalculateFullBoundingBox(), aBox, aAny);
}

void TOutlinePath::AddFlattened(TOutlineElements& aDest, const TCM& aMatrix) {
  TOutlinePath* path = aDest.AddPath(TBezierCurve::bcQuadraticTTF);
  path->Contour().Assign(*fContour);
  path->Contour().TransMatrixComplete(aMatrix);
}

void TOutlinePath::TransMatrix(const TCM& aMatrix) {
  // The contour is edited first and Changed follows, so an expansion built from the old points
  // does not outlive the edit. The other editing methods that call Changed keep this order too.
  fContour->TransMatrixComplete(aMatrix);
  Changed();
}

void TOutlinePath::SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance) {
  fContour->SetBezierCurve(aBezierCurve, aTolerance);
  Changed();
}

void TOutlinePath::OptimizeContour(double aTolerance) {
  fContour->OptimizeContour(aTolerance, true);
  Changed();
}

void TOutlinePath::ChangeContourDirection() {
  fContour->ChangeDirection();
  Changed();
}

void TOutlinePath::RoundCoordinates() {
  fContour->RoundCoordinates();
  Changed();
}

void TOutlinePath::RoundCoordinatesEx(int32_t aDecimals) { fContour->RoundCoordinatesEx(aDecimals); }

void TOutlinePath::ToggleOpenContour() { fContour->ToggleOpenContour(); }

void TOutlinePath::AddToPath(TPathData& aPathDataClosed, TPathData& aPathDataOpen, const TOutlineDrawOptions&,
                             const TCM& aMatrix) {
  const TContour& c = *fContour;
  const int32_t n = c.Count();
  if (n == 0) return;
  // Open and closed contours go to separate paths, so the caller can treat them differently, for
  // instance by filling only the closed one.
  TPathData& sink = c.Closed() ? aPathDataClosed : aPathDataOpen;
  // RealPoint is used where an index can leave 0 to n - 1, such as -1 before the first point or n
  // after the last; plain c[i] is used for indices within the range.
  const auto at = [&](int32_t i) { return c.RealPoint(i)->Coordinate; };
  const auto map = [&](const TCoordinatePoint& p) { return TransformToPointF(p, aMatrix); };
  // A lone point becomes a line of zero length, so the path holds a segment and not just a move.
  if (n == 1) {
    sink.MoveTo(map(at(0)));
    sink.LineTo(map(at(0)));
  } else if (c.BezierCurve() == TBezierCurve::bcQuadraticTTF) {
    // Emitted from the end towards the start.
    int32_t i;
    // The walk needs an on-curve start. With on (0,0), off (50,100), on (100,0) it moves to
    // (100,0), draws one curve through (50,100) to (0,0) and leaves the loop with i at -1;
    // ClosePath adds the straight side if the contour is closed.
    if (c[n - 1]->OnCurve) {
      sink.MoveTo(map(at(n - 1)));
      i = n - 2;
    } else {
      // With the last point off the curve, the start is the first point or, if that is off too,
      // the midpoint between both. The last point is still to be used as a control point, so the
      // walk begins with it.
      sink.MoveTo(map(c[0]->OnCurve ? at(0) : MidPoint(at(0), at(n - 1))));
      i = n - 1;
    }
    while (i >= 0) {
      if (c[i]->OnCurve) {
        sink.LineTo(map(at(i)));
        --i;
      } else if (c.RealPoint(i - 1)->OnCurve) {
        sink.QuadCurveTo(map(at(i)), map(at(i - 1)));
        // The curve used up its control point and its on-curve end, hence two steps.
        i -= 2;
      } else {
        // Between two neighbouring off-curve points TrueType implies an on-curve point halfway:
        // controls at x 200 and x 100 end this curve at 150. Just one step back, because the
        // second control still shapes the next curve.
        sink.QuadCurveTo(map(at(i)), map(MidPoint(at(i), at(i - 1))));
        --i;
      }
    }
  } else {
    int32_t i;
    // Finds an on-curve start for cubic contours, where off-curve points come in pairs. If the
    // first point is on the curve, the walk goes on with the second.
    if (c[0]->OnCurve) {
      sink.MoveTo(map(at(0)));
      i = 1;
    } else if (c[1]->OnCurve) {
      // The first point is then the second control of the curve that closes the contour. Starting
      // behind it leaves that curve to the end of the loop, which reaches it through indices n and
      // n + 1.
      sink.MoveTo(map(at(1)));
      i = 2;
    } else {
      // Both leading points are controls, so the curve through them starts at the contour's last
      // point.
      sink.MoveTo(map(at(-1)));
      i = 0;
    }
    while (i < n) {
      if (c[i]->OnCurve) {
        sink.LineTo(map(at(i)));
        ++i;
      } else {
        // Takes two controls and the end point at once, relying on off-curve points being paired.
        // For on, off, off, on the walk starts at i = 1, draws one curve and ends at i = 4.
        sink.CurveTo(map(at(i)), map(at(i + 1)), map(at(i + 2)));
        i += 3;
      }
    }
  }
  if (c.Closed()) sink.ClosePath();
}

bool TOutlinePath::ElementInContour(const TContour& aContour) { return fContour->InContour(aContour); }

TContour* TOutlinePath::PointInElement(const TCoordinatePoint& aPoint, double aMargin) {
  // The result points into this path, which keeps ownership.
  return fContour->PointInContour(aPoint, aMargin) ? fContour.get() : nullptr;
}

bool TOutlinePath::IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) {
  return fContour->OverlapsWithContourInternaly(aContour, true, aIntersectingPoints, nullptr);
}

bool TOutlinePath::IntersectsWithElement(TOutlineElement& aElement, TCoordinateList* aPoints) {
  // Hands its own contour to the other element, so a path tests its contour and a component its
  // decomposed paths.
  return aElement.IntersectsWithContour(*fContour, aPoints);
}

bool TOutlinePath::CompatibleBasic(const TOutlineElement& aElement) const {
  // AsPath gives null for a component, so the types must match first; then only the number of
  // points is compared, not their positions or kinds.
  const TOutlinePath* other = aElement.AsPath();
  return other && other->fContour->Count() == fContour->Count();
}

TDoubleRect TOutlinePath::VisualBoundingBox() { return fContour->CalculateVisualBoundingBox(); }

bool TOutlinePath::IsEqual(const TOutlineElement& aElement) const {
  const TOutlinePath* other = aElement.AsPath();
  return other && fContour->Equals(*other->fContour);
}

// ---------------------------------------------------------------- component

TOutlineComponent::TOutlineComponent(TOutlineElements* aParent)
    : TOutlineElement(aParent), fCompositeMember(std::make_unique<TCompositeMember>()) {}

TOutlineComponent::~TOutlineComponent() = default;

void TOutlineComponent::LoadFromStream(TStream& aStream, uint32_t aVersion) {
  auto member = std::make_unique<TCompositeMember>();
  member->LoadFromStreamEx(aStream, aVersion);
  IComponentGlyph* owner = Parent() ? Parent()->ListGlyph() : nullptr;
  IComponentFont* font = owner ? owner->ComponentFont() : nullptr;
  // Reached with a null font also when the parent or the owner is missing. Past this check owner
  // is not null, which ownerName and the placement check rely on.
  if (!font) throw EReadException("A component cannot be read outside a font");
  // The owner's name only for the messages.
  auto ownerName = [owner] { return owner->GlyphName(); };
  // Indices count from zero: a font with 10 glyphs accepts 0 to 9. The test must come before
  // GlyphAt.
  if (member->GlyphIndexOrg >= font->GlyphCount())
    throw EReadException(Format("Glyph %s: component glyph index %d is beyond the font's %d glyphs",
                                {ownerName(), member->GlyphIndexOrg, font->GlyphCount()}));
  IComponentGlyph* placed = font->GlyphAt(member->GlyphIndexOrg);
  // Read before the placement is decided, so the stream stands behind this component's record even
  // if the component is dropped.
  const TAttributeRecord r = ReadAttributeRecord(aStream, aVersion, StrokeAttrs());
  // Kept aside and written back after SetGlyph, so the member holds the index from the stream
  // whatever SetGlyph does to it.
  const uint16_t storedIndex = member->GlyphIndexOrg;
  fCompositeMember = std::move(member);
  // With a capture active the glyph is set without MayPlaceGlyph. The recorded pair of owner and
  // placed glyph is what the later check needs.
  if (TDeferredLoadCapture* capture = ActiveDeferredLoadCapture()) {
    // Read aside: the caller checks the placement.
    capture->Placements.emplace_back(owner, placed);
    fCompositeMember->SetGlyph(placed);
    fCompositeMember->GlyphIndexOrg = storedIndex;
  } else if (placed && MayPlaceGlyph(owner, placed)) {
    fCompositeMember->SetGlyph(placed);
    fCompositeMember->GlyphIndexOrg = storedIndex;
  } else {
    // Loading goes on with a component that has no glyph. Decomposing it yields nothing, whereas
    // ExportToUFO throws for it.
    TWarningCollector::AddFmt("Glyph %s: component placing glyph %d dropped, a glyph cannot contain itself",
                              {ownerName(), storedIndex});
  }
  SetAttributesQuiet(r.HasMask ? r.Mask : Mask(), r.HasStroke ? r.Stroke : StrokeAttrs());
}

void TOutlineComponent::SaveToStream(TStream& aStream) const {
  fCompositeMember->SaveToStreamEx(aStream);
  SaveAttributesToStream(aStream);
}

void TOutlineComponent::SaveToStreamUniversal(TStream& aStream) const {
  WriteUInt8(aStream, 1);
  // Uses the member's own universal form, so unlike a path this cannot simply reuse SaveToStream
  // behind the type byte.
  fCompositeMember->SaveToStreamUniversal(aStream);
  SaveAttributesToStream(aStream);
}

void TOutlineComponent::ExportToUFO(std::vector<std::string>& aOutput) const {
  const TCompositeMember& m = *fCompositeMember;
  if (!m.GetGlyph()) throw FontException("A component without glyph cannot be exported");
  const std::string name = m.GetGlyph()->GlyphName();
  // Escaping covers markup characters, but control characters and broken UTF-8 have no valid form
  // in XML 1.0, so such a name stops the export.
  if (!IsXmlText(name))
    throw FontException("Glyph name \"" + XmlEscape(name) + "\" cannot be written into a GLIF file");
  std::string transform;
  // Values equal to the GLIF defaults, 1 for the two scales and 0 for the cross terms, are left
  // out. The tolerance absorbs rounding noise: 1.00000001 is omitted, 0.5 is written.
  if (std::fabs(m.xScale - 1) > 1e-7) transform += SafeFormat(" xScale=\"%g\"", {m.xScale});
  if (std::fabs(m.scale01) > 1e-7) transform += SafeFormat(" xyScale=\"%g\"", {m.scale01});
  if (std::fabs(m.scale10) > 1e-7) transform += SafeFormat(" yxScale=\"%g\"", {m.scale10});
  if (std::fabs(m.yScale - 1) > 1e-7) transform += SafeFormat(" yScale=\"%g\"", {m.yScale});
  // Rounded before the comparison with zero, so an offset of 0.3 produces no attribute instead of
  // one saying 0.
  const int64_t dx = RoundToInt(m.offsetX);
  const int64_t dy = RoundToInt(m.offsetY);
  if (dx != 0) transform += SafeFormat(" xOffset=\"%d\"", {dx});
  if (dy != 0) transform += SafeFormat(" yOffset=\"%d\"", {dy});
  aOutput.push_back("  <component base=\"" + XmlEscape(name) + "\"" + transform + "/>");
}

std::unique_ptr<TOutlineElements> TOutlineComponent::NewSiblingList() const {
  // The temporary list gets the same parent as the list holding this component, or null if the
  // component stands alone.
  return std::make_unique<TOutlineElements>(Parent() ? Parent()->Parent() : nullptr);
}

void TOutlineComponent::CopyDecomposed(TOutlineElements& aDest) {
  IComponentGlyph* glyph = fCompositeMember->GetGlyph();
  if (!glyph) return;
  // Placed glyphs may hold components themselves, and Decompose comes back here for those; the
  // guard turns endless or very deep nesting into an exception instead of a stack overflow.
  TComponentDepthGuard depth;
  // The shared pointer keeps the placed elements alive while they are being decomposed.
  const std::shared_ptr<TOutlineElements> placed =
      glyph->PlacedElements(GetBaseLayer(), fCompositeMember->SmartCoordinates());
  if (!placed) return;
  std::unique_ptr<TOutlineElements> temp = NewSiblingList();
  // Working on a decomposed copy lets the loop reverse and transform contours without touching the
  // placed glyph.
  placed->Decompose(*temp);
  const TCM matrix = fCompositeMember->GetMatrix();
  for (const auto& e : *temp) {
    TOutlinePath* p = e->AsPath();
    if (!p) continue;
    if (fCompositeMember->OppositeDirection) p->Contour().ChangeDirection();
    // The matrix is this component's own. Inner levels were already applied while decomposing, so
    // placements build up from the inside out.
    p->Contour().TransMatrixComplete(matrix);
    TOutlinePath* copy = aDest.AddPath(TBezierCurve::bcQuadraticTTF);
    copy->Contour().Assign(p->Contour());
    // A path is a mask if either the component or the inner path is one. The stroke comes from the
    // inner path; the component's own stroke attributes are not applied.
    copy->SetAttributesQuiet(Mask() || p->Mask(), p->StrokeAttrs());
  }
}

void TOutlineComponent::AddDecomposedPointBox(TDoubleRect& aBox, bool& aAny) {
  const TCM matrix = fCompositeMember->GetMatrix();
  // TransformPoint gives x + offset for 1 * x + 0 * y + offset, a function
  // that never decreases in x: the extremes of the moved points are the
  // moved extremes (reversing a contour keeps its points).
  if (!(matrix[0] == 1 && matrix[1] == 0 && matrix[3] == 0 && matrix[4] == 1)) {
    // Scaling or rotation can move the extremes to other points, so the contours really have to be
    // transformed. The comparison is exact: a scale of 1.0000001 takes this way too.
    TOutlineElement::AddDecomposedPointBox(aBox, aAny);
    return;
  }
  IComponentGlyph* glyph = fCompositeMember->GetGlyph();
  if (!glyph) return;
  TComponentDepthGuard depth;
  const std::shared_ptr<TOutlineElements> placed =
      glyph->PlacedElements(GetBaseLayer(), fCompositeMember->SmartCoordinates());
  if (!placed) return;
  // Collected apart from aBox, because the offset applies to this component's part and not to what
  // the caller gathered before.
  TDoubleRect box{};
  bool any = false;
  for (const auto& e : *placed) e->AddDecomposedPointBox(box, any);
  // Without any points there is nothing to move; adding the zero box would bring in a point at the
  // offset.
  if (!any) return;
  // Elements 2 and 5 are the offsets: a box from 0 to 100 across with dx = 50 is added as 50 to
  // 150.
  const double dx = matrix[2], dy = matrix[5];
  AddPointBox(TDoubleRect{box.Left + dx, box.Top + dy, box.Right + dx, box.Bottom + dy}, aBox, aAny);
}

void TOutlineComponent::CopyDecomposed(TOutlineContours& aDest) {
  TComponentDepthGuard depth;
  fCompositeMember->ConvertCompositeIndexToSimpleEx(aDest, GetBaseLayer());
}

// Flattens nesting but keeps components: one whose glyph contains further components is replaced
// by that glyph's elements, one whose glyph has none is kept as a single component.
void TOutlineComponent::AddFlattened(TOutlineElements& aDest, const TCM& aMatrix) {
  IComponentGlyph* glyph = fCompositeMember->GetGlyph();
  if (!glyph) return;
  TComponentDepthGuard depth;
  // Passed down as the outer matrix, so placements add up: an offset of 100 around one of 20 gives
  // the innermost component 120.
  const TCM combined = MatrixMultiply(aMatrix, fCompositeMember->GetMatrix());
  const std::shared_ptr<TOutlineElements> placed = glyph->PlacedElements(GetBaseLayer(), TVarCoordinates());
  if (placed && placed->OutlineComponents().Count() > 0) {
    for (const auto& e : *placed) e->AddFlattened(aDest, combined);
    return;
  }
  // The new component places the same glyph directly, with the matrix of all levels above it
  // folded in.
  TOutlineComponent* c = aDest.AddComponent();
  c->Component().SetGlyph(glyph);
  c->Component().SetMatrix(combined);
}

void TOutlineComponent::AddToPath(TPathData& aPathDataClosed, TPathData& aPathDataOpen,
                                  const TOutlineDrawOptions& aOutlineDrawOptions, const TCM& aMatrix) {
  std::unique_ptr<TOutlineElements> temp = NewSiblingList();
  // A decomposed list holds paths, so the AddToPath call below does not come back to this method
  // for it.
  CopyDecomposed(*temp);
  temp->AddToPath(aPathDataClosed, aPathDataOpen, aOutlineDrawOptions, aMatrix);
  TGarbageCollector::Collect(std::move(temp));
}

void TOutlineComponent::BuildDecomposed() {
  std::unique_ptr<TOutlineElements> cache = NewSiblingList();
  // Built completely before the earlier cache is given up; if decomposing throws, that one stays
  // in use.
  CopyDecomposed(*cache);
  // An outer bracket may still read the earlier cache.
  if (fDecomposed) TGarbageCollector::Collect(std::move(fDecomposed));
  fDecomposed = std::move(cache);
}

void TOutlineComponent::FreeDecomposed() {
  if (fDecomposed) TGarbageCollector::Collect(std::move(fDecomposed));
}

TOutlineElements& TOutlineComponent::DecompositionCache() {
  // An existing cache is returned as it is, without a check for later edits. BuildDecomposed
  // replaces it and FreeDecomposed makes the next query build a new one.
  if (!fDecomposed) BuildDecomposed();
  return *fDecomposed;
}

bool TOutlineComponent::ElementInContour(const TContour& aContour) {
  return DecompositionCache().ElementsInContour(aContour, nullptr, true);
}

TContour* TOutlineComponent::PointInElement(const TCoordinatePoint& aPoint, double aMargin) {
  TOutlineElements& cache = DecompositionCache();
  TElementSelection hits;
  if (!cache.ElementsAtPos(aPoint, aMargin, hits, {TElementType::etPath, TElementType::etComponent})) return nullptr;
  // The first hit decides. The contour returned belongs to the decomposition cache, not to the
  // placed glyph, so editing it does not change the glyph and it should not be kept beyond the
  // cache.
  TOutlinePath* path = cache[hits.ElementIndex(0)]->AsPath();
  return path ? &path->Contour() : nullptr;
}

bool TOutlineComponent::IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) {
  return DecompositionCache().IntersectsWithContour(aContour, aIntersectingPoints);
}

bool TOutlineComponent::IntersectsWithElement(TOutlineElement& aElement, TCoordinateList* aPoints) {
  return DecompositionCache().IntersectsWithElement(aElement, aPoints);
}

TDoubleRect TOutlineComponent::VisualBoundingBox() {
  // Decomposes anew instead of using the cache, so the box reflects the present state even while
  // an older cache is held.
  std::unique_ptr<TOutlineElements> temp = NewSiblingList();
  CopyDecomposed(*temp);
  return temp->OutlineContours().CalculateContourVisualBoundings();
}

void TOutlineComponent::ChangeContourDirection() {
  // Only the flag flips; CopyDecomposed reverses the contours when it reads it. The placed glyph,
  // which others may use, stays as it is, and a second call restores the first state.
  fCompositeMember->OppositeDirection = !fCompositeMember->OppositeDirection;
  Changed();
}

bool TOutlineComponent::CompatibleBasic(const TOutlineElement& aElement) const {
  const TOutlineComponent* other = aElement.AsComponent();
  // Compares the glyph by identity and leaves the matrix out, so two placements of one glyph at
  // different offsets are compatible.
  return other && other->fCompositeMember->GetGlyph() == fCompositeMember->GetGlyph();
}

bool TOutlineComponent::IsEmpty() const {
  const IComponentGlyph* glyph = fCompositeMember->GetGlyph();
  // A component without a glyph is not reported as empty; the answer is true only for a placed
  // glyph whose main outline is empty.
  return glyph && glyph->MainOutlineIsEmpty();
}

bool TOutlineComponent::IsEqual(const TOutlineElement& aElement) const {
  const TOutlineComponent* other = aElement.AsComponent();
  return other && fCompositeMember->Equals(*other->fCompositeMember);
}

}  // namespace vc
