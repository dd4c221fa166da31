/*
 * Converts glyph outlines to and from Type 2 charstrings. When reading, GetGlyphOutline has a
 * fresh TType2Interpreter run one charstring: it takes operands off a stack, tracks the current
 * point in charstring units and hands whole contours to an ICFFOutlineSink, whose implementations
 * collect them, store them as paths or record them for later. When writing,
 * TCFFCharStrings::SaveToStream rebuilds the item list from the glyph source, and a TCFFCharString
 * encodes each glyph as rounded relative moves. Both directions depend on order: the interpreter
 * must deal with the width before a move takes its operands, and the writer holds each operator
 * back until it knows whether the next one can share it.
 */
#include "tables/cff/cff_charstrings.h"

#include <cmath>
#include <vector>

#include "outline/outline_elements.h"
#include "runtime/lists_integerlist.h"

namespace vc {

// ---- collecting sink -------------------------------------------------------------

void TCFFContourSink::BeginContour() {
  // The list and fCurrent hold the same pointer, so points added later go straight into the
  // collected contour.
  fCurrent = new TContour(TBezierCurve::bcCubicCFF);
  Contours.Add(fCurrent);
}

void TCFFContourSink::AddPoint(const TCoordinatePoint& aPoint, bool aOnCurve) {
  // A point that arrives with no contour open starts one, so BeginContour is optional here.
  if (!fCurrent) BeginContour();
  fCurrent->AddNewCoordinatePoint(aPoint, aOnCurve);
}

void TCFFContourSink::AddComponent(int32_t aGlyphIndex, double aOffsetX, double aOffsetY) {
  Components.push_back({aGlyphIndex, aOffsetX, aOffsetY});
}

void TCFFContourSink::Clear() {
  Contours.Clear();
  Components.clear();
  // fCurrent points at a contour in the list just emptied; left set, the next AddPoint would write
  // to it instead of starting a new one.
  fCurrent = nullptr;
}

TCFFElementsSink::TCFFElementsSink(TOutlineElements& aElements) : fElements(aElements) {}

TCFFElementsSink::~TCFFElementsSink() = default;

// Beginning again without EndContour discards the points gathered so far; they never reach the
// elements.
void TCFFElementsSink::BeginContour() {
  fOpen = true;
  fPoints.clear();
}

void TCFFElementsSink::ReservePoints(int32_t aCount) {
  if (fOpen && aCount > 0) fPoints.reserve(static_cast<size_t>(aCount));
}

void TCFFElementsSink::AddPoint(const TCoordinatePoint& aPoint, bool aOnCurve) {
  if (!fOpen) BeginContour();
  fPoints.push_back({aPoint, aOnCurve});
}

// Builds the contour only now, so a glyph that fails midway leaves no partial path behind. An
// EndContour with nothing open is ignored, while a contour begun and ended without points still
// adds an empty path.
void TCFFElementsSink::EndContour() {
  if (!fOpen) return;
  fOpen = false;
  auto contour = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
  // The callback reads fPoints by index, so the buffer may be cleared only after this call.
  contour->AddNewPoints(static_cast<int32_t>(fPoints.size()), [this](size_t aIndex, TTrueTypePoint& aPoint) {
    aPoint.Coordinate = fPoints[aIndex].Coordinate;
    aPoint.OnCurve = fPoints[aIndex].OnCurve;
  });
  fPoints.clear();
  fElements.AddPath(std::move(contour));
}

void TCFFElementsSink::AddComponent(int32_t aGlyphIndex, double aOffsetX, double aOffsetY) {
  // GlyphIndexOrg gets a 16-bit value: without this check glyph 65536 would wrap to 0 and place
  // the wrong glyph.
  if (aGlyphIndex < 0 || aGlyphIndex > 0xFFFF)
    RaiseFontExceptionFmt("CFF - Component glyph %d outside the font", {aGlyphIndex});
  TCompositeMember& member = fElements.AddComponent()->Component();
  member.GlyphIndexOrg = static_cast<uint16_t>(aGlyphIndex);
  member.offsetX = aOffsetX;
  member.offsetY = aOffsetY;
}

void TCFFRecordingSink::BeginContour() { fEvents.push_back({TKind::Begin, false, 0, {}}); }

void TCFFRecordingSink::ReservePoints(int32_t aCount) { fEvents.push_back({TKind::Reserve, false, aCount, {}}); }

void TCFFRecordingSink::AddPoint(const TCoordinatePoint& aPoint, bool aOnCurve) {
  fEvents.push_back({TKind::Point, aOnCurve, 0, aPoint});
}

void TCFFRecordingSink::EndContour() { fEvents.push_back({TKind::End, false, 0, {}}); }

// Shares the event layout of the other calls: the glyph index travels in Value and the offset in
// Point, and Replay unpacks them the same way. No range is checked here; a sink that rejects the
// glyph does so during Replay.
void TCFFRecordingSink::AddComponent(int32_t aGlyphIndex, double aOffsetX, double aOffsetY) {
  TEvent e{TKind::Component, false, aGlyphIndex, {}};
  e.Point.X = aOffsetX;
  e.Point.Y = aOffsetY;
  fEvents.push_back(e);
}

// Leaves the events in place, so the same recording can be replayed into several sinks; Clear is
// what empties it.
void TCFFRecordingSink::Replay(ICFFOutlineSink& aSink) const {
  for (const TEvent& e : fEvents) {
    switch (e.Kind) {
      case TKind::Begin: aSink.BeginContour(); break;
      case TKind::Reserve: aSink.ReservePoints(e.Value); break;
      case TKind::Point: aSink.AddPoint(e.Point, e.OnCurve); break;
      case TKind::End: aSink.EndContour(); break;
      case TKind::Component: aSink.AddComponent(e.Value, e.Point.X, e.Point.Y); break;
    }
  }
}

void TCFFRecordingSink::Clear() { fEvents.clear(); }

// ---- interpreter -----------------------------------------------------------------

namespace {

[[noreturn]] void RaiseDamagedCharString(const std::string& aWhat) {
  throw EReadException("Damaged CFF charstring: " + aWhat);
}

struct TPathPoint {
  TCoordinatePoint P;
  bool OnCurve;
};

}  // namespace

// Runs one glyph's charstring: the operand stack, the current point and the
// contour being built. Each subroutine level reads through its own cursor.
class TType2Interpreter {
public:
  TType2Interpreter(TCFFGlyphState& aOwner, const TCFFSubroutines& aLocal, const TCFFSubroutines& aGlobal,
                    const TCM& aMatrix, ICFFOutlineSink& aSink)
      : fOwner(aOwner), fLocal(aLocal), fGlobal(aGlobal), fMatrix(aMatrix), fSink(aSink),
        fTransform(!IsIdentityMatrix(aMatrix)) {
    K.Init();
  }

  // Closes the contour after Execute as well, because a charstring may simply run out without
  // endchar, as CFF2 ones do. After endchar the second close finds nothing open. The end point is
  // stored untransformed, and only when no error was raised.
  void Run(TCFFSpan aCharString) {
    Execute(aCharString.Cursor(), 0);
    CloseContour();
    fOwner.CurrentCoordinate = P;
  }

private:
  // Runs one level; true once endchar has ended the glyph.
  bool Execute(TCFFCursor c, int32_t aDepth) {
    TCFFGlyphState& o = fOwner;
    while (!c.AtEnd()) {
      const uint8_t b0 = c.Byte();
      // Bytes from 32 up start a number, and so does 28 although it lies among the operator codes.
      // 255 introduces a 16.16 fixed-point value; the other forms are integers encoded as in a
      // DICT.
      if (b0 >= 32 || b0 == 28) {
        K.Push(b0 == 255 ? ReadFixed(c) : ReadDictInteger(b0, c));
        continue;
      }
      // 12 is an escape: the operator is chosen by the byte after it, which has to be consumed
      // here or it would be run as an operator of its own.
      const TType2Operator op = b0 == 12 ? Type2OperatorOf(c.Byte(), true) : Type2OperatorOf(b0, false);
      // The counter belongs to the interpreter, not to one level, so subroutine bodies count each
      // time they run. The depth limit alone would not bound the work: ten levels that each call
      // the next ten times already make 10^10 calls.
      if (++fOperatorCount > TCFFCharStrings::kMaxOperators) RaiseDamagedCharString("too many operators");
      using enum TType2Operator;
      switch (op) {
        case tt2hstem:
        case tt2vstem:
        case tt2hstemhm:
        case tt2vstemhm:
          TakeWidth(op);
          // A stem hint is a pair of operands, so once the width is gone 4 operands add 2 hints.
          // The total matters only for the size of the mask bytes that follow hintmask and
          // cntrmask.
          K.HintCount += (K.Count + 1) / 2;
          K.Clear();
          break;
        case tt2hintmask:
        case tt2cntrmask:
          TakeWidth(op);
          // Operands still waiting before a mask are stem hints whose operator was left out, so
          // they must be counted before the mask size is worked out.
          K.HintCount += (K.Count + 1) / 2;
          K.Clear();
          // One bit per hint, rounded up to whole bytes: 9 hints give (9 + 7) / 8 = 2. The size is
          // worked out at the first mask and reused for later ones.
          if (K.MaskBytes == 0) K.MaskBytes = (K.HintCount + 7) / 8;
          // The mask is raw data inside the charstring; if it were not skipped, its bytes would be
          // run as numbers and operators.
          c.Skip(static_cast<size_t>(K.MaskBytes));
          break;
        case tt2rmoveto:
          // Order matters in all three moves: the width lies below the deltas and would be taken
          // for dx if it stayed, and the old contour must be closed before the new start point is
          // appended to fPoints.
          TakeWidth(op);
          CloseContour();
          P.X += K.Shift();
          P.Y += K.Shift();
          AppendPoint();
          break;
        case tt2hmoveto:
          TakeWidth(op);
          CloseContour();
          P.X += K.Shift();
          AppendPoint();
          break;
        case tt2vmoveto:
          TakeWidth(op);
          CloseContour();
          P.Y += K.Shift();
          AppendPoint();
          break;
        case tt2rlineto:
          while (K.Count > 1) {
            P.X += K.Shift();
            P.Y += K.Shift();
            AppendPoint();
          }
          break;
        case tt2hlineto:
        case tt2vlineto: {
          bool horizontal = op == tt2hlineto;
          // Lines alternate between the two directions. Taking one line first when the count is
          // odd leaves whole pairs: 3 operands of hlineto draw horizontal, then vertical and
          // horizontal.
          if (K.Count % 2 == 1) {
            LineAlong(horizontal);
            horizontal = !horizontal;
          }
          while (K.Count > 1) {
            LineAlong(horizontal);
            LineAlong(!horizontal);
          }
          break;
        }
        case tt2rrcurveto:
          while (K.Count > 5) CurveR();
          break;
        // The last two operands are the line, so curves are taken only while at least 8 remain: 14
        // operands give two curves and then the line.
        case tt2rcurveline:
          while (K.Count > 7) CurveR();
          P.X += K.Shift();
          P.Y += K.Shift();
          AppendPoint();
          break;
        // The mirror case: the last six operands are the curve, so 10 operands give two lines and
        // then the curve.
        case tt2rlinecurve:
          while (K.Count > 7) {
            P.X += K.Shift();
            P.Y += K.Shift();
            AppendPoint();
          }
          CurveR();
          break;
        case tt2vvcurveto:
          // One operand beyond a multiple of four is a sideways start delta for the first curve
          // only; the later curves start and end vertically.
          if (K.Count % 4 == 1) P.X += K.Shift();
          while (K.Count > 3) {
            const TCoordinatePoint a{P.X, P.Y + K.Shift()};
            // bx and by are read in separate statements because each Shift takes the next operand,
            // and C++ leaves the order in which function arguments are evaluated open. The call
            // below therefore contains a single Shift.
            const double bx = a.X + K.Shift();
            const double by = a.Y + K.Shift();
            Curve(a, {bx, by}, {bx, by + K.Shift()});
          }
          break;
        case tt2hhcurveto:
          if (K.Count % 4 == 1) P.Y += K.Shift();
          while (K.Count > 3) {
            const TCoordinatePoint a{P.X + K.Shift(), P.Y};
            const double bx = a.X + K.Shift();
            const double by = a.Y + K.Shift();
            Curve(a, {bx, by}, {bx + K.Shift(), by});
          }
          break;
        // Curves alternate between starting horizontally and starting vertically, and each ends in
        // the other direction, four operands apiece. A single operand left after those four
        // belongs to the last curve and bends its end off the axis: with 9 operands the first
        // curve leaves 5, the second leaves 1 and takes that one too.
        case tt2hvcurveto:
        case tt2vhcurveto: {
          bool horizontal = op == tt2hvcurveto;
          while (K.Count > 3) {
            TCoordinatePoint a, b, cc;
            if (horizontal) {
              a = {P.X + K.Shift(), P.Y};
              b.X = a.X + K.Shift();
              b.Y = a.Y + K.Shift();
              cc = {b.X, b.Y + K.Shift()};
              if (K.Count == 1) cc.X = b.X + K.Shift();
            } else {
              a = {P.X, P.Y + K.Shift()};
              b.X = a.X + K.Shift();
              b.Y = a.Y + K.Shift();
              cc = {b.X + K.Shift(), b.Y};
              if (K.Count == 1) cc.Y = b.Y + K.Shift();
            }
            Curve(a, b, cc);
            horizontal = !horizontal;
          }
          break;
        }
        case tt2hflex:
          if (K.Count > 6) {
            // The start height is kept because the second curve has to come back to it; P.Y
            // changes with the first Curve call.
            const double y0 = P.Y;
            TCoordinatePoint a{P.X + K.Shift(), P.Y};
            TCoordinatePoint b{a.X + K.Shift(), 0};
            b.Y = a.Y + K.Shift();
            Curve(a, b, {b.X + K.Shift(), b.Y});
            a = {P.X + K.Shift(), P.Y};
            b = {a.X + K.Shift(), y0};
            Curve(a, b, {b.X + K.Shift(), y0});
          }
          break;
        case tt2flex:
          if (K.Count > 12) {
            CurveR();
            CurveR();
          }
          // The last operand is the flex depth, a rendering hint. It is dropped, as both curves
          // are always drawn.
          K.Shift();
          break;
        case tt2hflex1:
          if (K.Count > 8) {
            const double y0 = P.Y;
            TCoordinatePoint a{P.X + K.Shift(), 0};
            a.Y = P.Y + K.Shift();
            TCoordinatePoint b{a.X + K.Shift(), 0};
            b.Y = a.Y + K.Shift();
            Curve(a, b, {b.X + K.Shift(), b.Y});
            a = {P.X + K.Shift(), P.Y};
            b.X = a.X + K.Shift();
            b.Y = a.Y + K.Shift();
            Curve(a, b, {b.X + K.Shift(), y0});
          }
          break;
        case tt2flex1:
          while (K.Count > 10) {
            const TCoordinatePoint start = P;
            CurveR();
            TCoordinatePoint a{P.X + K.Shift(), 0};
            a.Y = P.Y + K.Shift();
            TCoordinatePoint b{a.X + K.Shift(), 0};
            b.Y = a.Y + K.Shift();
            // The final operand moves along whichever axis the flex has covered more of, and the
            // other coordinate returns to the start. From start (0, 0) with b at (90, 10), 90 >
            // 10, so the end is (90 + d, 0). A tie counts as vertical.
            const double d = K.Shift();
            if (std::fabs(start.X - b.X) > std::fabs(start.Y - b.Y))
              Curve(a, b, {b.X + d, start.Y});
            else
              Curve(a, b, {start.X, b.Y + d});
          }
          break;
        case tt2endchar:
          TakeWidth(op);
          // Four operands left after the width name an accented glyph: accent offset x and y, then
          // the base code, then the accent code. Shift takes them from the bottom, so the
          // statements must keep this order. Only the codes are stored here; GetGlyphOutline turns
          // them into components.
          if (K.Count == 4) {
            o.IsComposite = true;
            o.CompositeCharacterCodeAOffsetX = static_cast<int32_t>(RoundToInt(K.Shift()));
            o.CompositeCharacterCodeAOffsetY = static_cast<int32_t>(RoundToInt(K.Shift()));
            o.CompositeCharacterCodeB = static_cast<int32_t>(RoundToInt(K.Shift()));
            o.CompositeCharacterCodeA = static_cast<int32_t>(RoundToInt(K.Shift()));
          }
          K.CheckEmpty(true);
          CloseContour();
          return true;
        case tt2callsubr:
        case tt2callgsubr: {
          const TCFFSubroutines& subrs = op == tt2callsubr ? fLocal : fGlobal;
          // Charstrings store subroutine numbers with a bias subtracted, so that small operands
          // reach more of them: with a bias of 107, operand -107 names subroutine 0. The sum stays
          // 64-bit until it has been checked against the INDEX.
          const int64_t number = RoundToInt(K.Pop()) + subrs.Bias();
          if (number < 0 || number >= subrs.Count()) RaiseDamagedCharString("subroutine number outside its INDEX");
          if (aDepth >= TCFFCharStrings::kMaxSubrDepth) RaiseDamagedCharString("subroutines nest too deeply");
          K.SubrDepth = aDepth + 1;
          const bool ended = Execute(subrs.Item(static_cast<int32_t>(number)).Cursor(), aDepth + 1);
          K.SubrDepth = aDepth;
          // endchar inside a subroutine ends the whole glyph, so the callers must not go on with
          // the bytes after their call.
          if (ended) return true;
          break;
        }
        case tt2return:
          return false;
        case tt2abs:
          K.Push(std::fabs(K.Pop()));
          break;
        case tt2put: {
          // The index lies on top of the stack with the value beneath it, so it is popped first.
          const int64_t index = RoundToInt(K.Pop());
          const double value = K.Pop();
          if (index < 0 || index > 31) RaiseDamagedCharString("put outside the transient array");
          o.TransientArray[index] = value;
          break;
        }
        case tt2get: {
          const int64_t index = RoundToInt(K.Pop());
          if (index < 0 || index > 31) RaiseDamagedCharString("get outside the transient array");
          K.Push(o.TransientArray[index]);
          break;
        }
        case tt2and:
        case tt2or:
        case tt2not:
        case tt2eq:
        case tt2ifelse:
          RaiseFontException("Conditional Operators not implemented yet!");
        case tt2add:
        case tt2sub:
        case tt2div:
        case tt2neg:
        case tt2drop:
        case tt2random:
        case tt2mul:
        case tt2sqrt:
        case tt2dup:
        case tt2exch:
        case tt2index:
        case tt2roll:
          RaiseFontException("Arithmetic Operators not implemented yet!");
        default:  // dotsection and reserved codes
          break;
      }
    }
    return false;
  }

  // The width operand comes before the first stack-clearing operator of a
  // glyph; it is recognised by the operand count and dropped.
  void TakeWidth(TType2Operator aOperator) {
    // Only the first operator that may carry a width looks for one. The flag is set even when none
    // is found, since a later odd operand count means something else.
    if (fWidthDone) return;
    fWidthDone = true;
    if (aOperator == TType2Operator::tt2hmoveto || aOperator == TType2Operator::tt2vmoveto) {
      // A one-axis move needs one operand, so a second one is the width. The other operators take
      // an even number, so there an odd count reveals it: rmoveto with 3 operands drops the first
      // and moves by the other two.
      if (K.Count > 2) RaiseFontException("Problem!");
      if (K.Count == 2) K.Shift();
    } else if (K.Count % 2 == 1) {
      K.Shift();
    }
  }

  void LineAlong(bool aHorizontal) {
    (aHorizontal ? P.X : P.Y) += K.Shift();
    AppendPoint();
  }

  void CurveR() {
    // x and y are read in separate steps so that each coordinate builds on the one before: the six
    // operands are deltas from point to point, not from the start of the curve.
    TCoordinatePoint a{P.X + K.Shift(), 0};
    a.Y = P.Y + K.Shift();
    TCoordinatePoint b{a.X + K.Shift(), 0};
    b.Y = a.Y + K.Shift();
    TCoordinatePoint c{b.X + K.Shift(), 0};
    c.Y = b.Y + K.Shift();
    Curve(a, b, c);
  }

  void AppendPoint() {
    fOpen = true;
    fPoints.push_back({P, true});
  }

  // Expects absolute points. The end becomes the current point, so callers that need the old
  // position save it beforehand.
  void Curve(const TCoordinatePoint& a, const TCoordinatePoint& b, const TCoordinatePoint& c) {
    fOpen = true;
    fPoints.push_back({a, false});
    fPoints.push_back({b, false});
    fPoints.push_back({c, true});
    P = c;
  }

  void CloseContour() {
    if (!fOpen) return;
    fOpen = false;
    if (fPoints.size() > 1) {
      const TPathPoint& first = fPoints.front();
      const TPathPoint& last = fPoints.back();
      // Contours are closed implicitly, so an end point that repeats the start would be a
      // duplicate. The comparison uses untransformed points, and at most one point is dropped; a
      // move with nothing drawn after it still goes out as a one-point contour.
      if (first.OnCurve && last.OnCurve && first.P.IsEqual(last.P)) fPoints.pop_back();
    }
    fSink.BeginContour();
    fSink.ReservePoints(static_cast<int32_t>(fPoints.size()));
    // The matrix is applied only on the way out. P and fPoints stay in charstring units, which the
    // relative operands need.
    for (const TPathPoint& p : fPoints) fSink.AddPoint(fTransform ? TransformPoint(fMatrix, p.P) : p.P, p.OnCurve);
    fSink.EndContour();
    fPoints.clear();
  }

  TCFFGlyphState& fOwner;
  const TCFFSubroutines& fLocal;
  const TCFFSubroutines& fGlobal;
  const TCM& fMatrix;
  ICFFOutlineSink& fSink;
  const bool fTransform;
  TCFFOperandStack K;
  TCoordinatePoint P;
  std::vector<TPathPoint> fPoints;
  bool fOpen = false;
  bool fWidthDone = false;
  int32_t fOperatorCount = 0;
};

// Resets only the reading state, although the base class's Clear removes the items. Code that
// wants the items gone has to use ClearItems or the qualified base call.
void TCFFCharStrings::Clear() { fState = {}; }

void TCFFCharStrings::ClearItems() {
  Clear();
  TCFFStreamIndex::Clear();
}

void TCFFCharStrings::LoadGlyphFromData(TCFFSpan aCharString, const TCFFSubroutines& aSubroutines,
                                        const TCM& aMatrix, ICFFOutlineSink& aSink) {
  LoadGlyphFromData(aCharString, aSubroutines, aMatrix, aSink, fState);
}

// Does not reset aState: the transient array carries over, and IsComposite can be set here but is
// never cleared. GetGlyphOutline assigns an empty state first for that reason.
void TCFFCharStrings::LoadGlyphFromData(TCFFSpan aCharString, const TCFFSubroutines& aSubroutines,
                                        const TCM& aMatrix, ICFFOutlineSink& aSink, TCFFGlyphState& aState) const {
  TType2Interpreter interpreter(aState, aSubroutines, fParent->SubrsGlobal(), aMatrix, aSink);
  interpreter.Run(aCharString);
}

void TCFFCharStrings::GetGlyphOutline(int32_t aIndex, ICFFOutlineSink& aSink, const TCFFStandardCodeLookup& aLookup) {
  GetGlyphOutline(aIndex, aSink, aLookup, fState);
}

void TCFFCharStrings::GetGlyphOutline(int32_t aIndex, ICFFOutlineSink& aSink, const TCFFStandardCodeLookup& aLookup,
                                      TCFFGlyphState& aState) const {
  // Fetched before the state is reset, so an index outside the INDEX raises while aState still
  // describes the previous glyph.
  const TCFFSpan item = Item(aIndex);
  aState = {};
  LoadGlyphFromData(item, fEntry->GetFDSubroutines(aIndex), fEntry->GlyphMatrix(aIndex), aSink, aState);
  if (!aState.IsComposite) return;
  // Both codes are looked up before either component is added, so a missing accent does not leave
  // a lone base in the sink. An empty lookup counts as not found.
  const int32_t accent = aLookup ? aLookup(aState.CompositeCharacterCodeA) : -1;
  const int32_t base = aLookup ? aLookup(aState.CompositeCharacterCodeB) : -1;
  if (accent < 0 || base < 0)
    RaiseFontExceptionFmt("CFF - Can't create composite for encodings %d and %d.",
                          {aState.CompositeCharacterCodeA, aState.CompositeCharacterCodeB});
  aSink.AddComponent(base, 0, 0);
  aSink.AddComponent(accent, aState.CompositeCharacterCodeAOffsetX, aState.CompositeCharacterCodeAOffsetY);
}

// Replaces the loaded items, but checks for a source first, so the items survive when there is
// none. The INDEX is written last because its offsets depend on the size of every item.
void TCFFCharStrings::SaveToStream(TStream& aStream) {
  ICFFGlyphSource* source = fEntry->GlyphSource();
  if (!source) RaiseError("No glyphs to write: the font entry has no glyph source");
  TCFFStreamIndex::Clear();
  const int32_t n = source->GlyphCount();
  for (int32_t i = 0; i < n; ++i) {
    TOutlineContours contours;
    const double advance = source->GlyphOutline(i, contours);
    TCFFCharString writer(fParent, fEntry);
    writer.SaveOutline(AddItem(), contours, advance);
  }
  TAbstractCFFIndex::SaveToStream(aStream);
}

// ---- writer ------------------------------------------------------------------------

namespace {

bool TakesWidth(TType2Operator aOperator) {
  using enum TType2Operator;
  switch (aOperator) {
    case tt2hstem:
    case tt2vstem:
    case tt2vmoveto:
    case tt2endchar:
    case tt2hstemhm:
    case tt2hintmask:
    case tt2cntrmask:
    case tt2rmoveto:
    case tt2hmoveto:
    case tt2vstemhm:
      return true;
    default:
      return false;
  }
}

// Whether operands of aNew can be appended to the pending aPending holding
// aPendingCount operands.
bool CanJoin(TType2Operator aPending, int32_t aPendingCount, TType2Operator aNew) {
  using enum TType2Operator;
  if (aPending == tt2rlineto && aNew == tt2rlineto) return true;
  if (aPending == tt2rrcurveto && aNew == tt2rrcurveto) return true;
  const bool even = aPendingCount % 2 == 0;
  if (aPending == tt2hlineto) return (aNew == tt2hlineto && even) || (aNew == tt2vlineto && !even);
  if (aPending == tt2vlineto) return (aNew == tt2vlineto && even) || (aNew == tt2hlineto && !even);
  return false;
}

int32_t Rounded(double v) {
  const int64_t r = RoundToInt(v);
  if (r < INT32_MIN || r > INT32_MAX) throw Exception(SafeFormat("Can't store this value %d", {r}));
  return static_cast<int32_t>(r);
}

}  // namespace

// Operands go to the stream at once, but the operator that follows them is kept pending so that
// later operands can extend the run. It is written when the next operator cannot join or the run
// would exceed the operand stack. fArgumentCount adds up what was announced for the run. Each call
// needs its EndSaveOperator before the next one.
void TCFFCharString::BeginSaveOperator(TType2Operator aOperator, int32_t aArgumentCount) {
  if (fSaveCount != 0) RaiseFontException("BeginSaveOperator not expected!");
  ++fSaveCount;
  if (!fHasPending) {
    fHasPending = true;
    fCurrentOperator = aOperator;
    fArgumentCount = aArgumentCount;
  } else if (CanJoin(fCurrentOperator, fArgumentCount, aOperator) &&
             fArgumentCount + aArgumentCount <= TCFFOperandStack::kMaxItems) {
    fArgumentCount += aArgumentCount;
  } else {
    WriteOperator(fCurrentOperator);
    ++fNumberOfProcessedOperators;
    fCurrentOperator = aOperator;
    fArgumentCount = aArgumentCount;
  }
  // Runs before the caller saves its own operands, so the width comes first. CanJoin accepts none
  // of the operators in TakesWidth, so the previous run has already been finished by now.
  if (fNeedToStoreWidth && TakesWidth(aOperator)) {
    fNeedToStoreWidth = false;
    SaveWidth();
  }
}

void TCFFCharString::EndSaveOperator() {
  const int32_t was = fSaveCount--;
  if (was != 1) RaiseFontException("EndSaveOperator not expected!");
  // Compares the operands announced with those written for the whole run, not just for the last
  // operator.
  if (fArgumentCount != fActualArgumentCount) RaiseFontException("ArgumentCount out of sync!");
}

void TCFFCharString::SaveArgument(int32_t aValue) {
  WriteCharStringInteger(*fStream, aValue);
  ++fActualArgumentCount;
}

void TCFFCharString::WriteOperator(TType2Operator aOperator) {
  // A written operator uses up its operands, so counting starts again for the next run.
  fActualArgumentCount = 0;
  uint8_t code = 0;
  bool escaped = false;
  if (!Type2OperatorBytes(aOperator, code, escaped)) {
    CheckCondition(false, "Unknown operator!");
    return;
  }
  if (escaped) WriteUInt8(*fStream, 12);
  WriteUInt8(*fStream, code);
}

void TCFFCharString::SaveOperator(TType2Operator aOperator) {
  BeginSaveOperator(aOperator, 0);
  EndSaveOperator();
}

// Writes nothing when the advance equals the default width, otherwise the difference from the
// nominal width. With default 600 and nominal 500, an advance of 620 is stored as 120 and one of
// 600 is left out. The extra operand is added to fArgumentCount too, or EndSaveOperator would
// raise.
void TCFFCharString::SaveWidth() {
  const int32_t w = ClampToInt16(fAdvanceWidth);
  const int32_t defaultWidth = fEntry ? fEntry->fDefaultWidthX : 0;
  const int32_t nominalWidth = fEntry ? fEntry->fNominalWidthX : 0;
  if (w == defaultWidth) return;
  ++fArgumentCount;
  SaveArgument(w - nominalWidth);
}

void TCFFCharString::SaveMoveTo(int32_t dx, int32_t dy) {
  using enum TType2Operator;
  // A zero move is still written, as vmoveto 0, because every contour has to start with a move.
  // SaveLineTo can drop a zero line instead.
  if (dx == 0) {
    BeginSaveOperator(tt2vmoveto, 1);
    SaveArgument(dy);
  } else if (dy != 0) {
    BeginSaveOperator(tt2rmoveto, 2);
    SaveArgument(dx);
    SaveArgument(dy);
  } else {
    BeginSaveOperator(tt2hmoveto, 1);
    SaveArgument(dx);
  }
  EndSaveOperator();
}

void TCFFCharString::SaveLineTo(int32_t dx, int32_t dy) {
  using enum TType2Operator;
  if (dx == 0 && dy == 0) return;
  if (dx == 0) {
    BeginSaveOperator(tt2vlineto, 1);
    SaveArgument(dy);
  } else if (dy != 0) {
    BeginSaveOperator(tt2rlineto, 2);
    SaveArgument(dx);
    SaveArgument(dy);
  } else {
    BeginSaveOperator(tt2hlineto, 1);
    SaveArgument(dx);
  }
  EndSaveOperator();
}

void TCFFCharString::SaveCurveTo(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3) {
  BeginSaveOperator(TType2Operator::tt2rrcurveto, 6);
  for (int32_t v : {dx1, dy1, dx2, dy2, dx3, dy3}) SaveArgument(v);
  EndSaveOperator();
}

void TCFFCharString::SaveEndChar() {
  SaveOperator(TType2Operator::tt2endchar);
  // No operator follows endchar to push it out of the pending state, so it is written here.
  WriteOperator(fCurrentOperator);
}

// px and py hold the last point written and carry over from one contour to the next, since a move
// is relative to where the previous contour ended. The contour must start on the curve, or no move
// is written for it. A straight closing line is left implicit.
void TCFFCharString::SaveContour(const TContour& aContour, int32_t& px, int32_t& py) {
  const int32_t n = aContour.Count();
  auto rounded = [&](const TTrueTypePoint* p, int32_t& x, int32_t& y) {
    // Absolute coordinates are rounded and the deltas taken between the results, so rounding
    // errors do not add up: x at 0, 10.4 and 20.8 becomes 0, 10 and 21, with deltas 10 and 11,
    // where rounding 10.4 twice would end at 20.
    x = Rounded(p->Coordinate.X);
    y = Rounded(p->Coordinate.Y);
  };
  for (int32_t j = 0; j < n;) {
    const TTrueTypePoint* p = aContour.Items(j);
    int32_t x = 0, y = 0;
    rounded(p, x, y);
    if (p->OnCurve) {
      if (j == 0)
        SaveMoveTo(x - px, y - py);
      else
        SaveLineTo(x - px, y - py);
      px = x;
      py = y;
      ++j;
      continue;
    }
    int32_t x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    rounded(aContour.PointNear(j, 1), x2, y2);
    // A closing curve ends at the contour's start: with 6 points, the curve at index 4 needs point
    // 6, one past the last. PointNear is used here in place of Items for that reason.
    rounded(aContour.PointNear(j, 2), x3, y3);
    SaveCurveTo(x - px, y - py, x2 - x, y2 - y, x3 - x2, y3 - y2);
    px = x3;
    py = y3;
    j += 3;
  }
}

void TCFFCharString::SaveOutline(TStream& aStream, const TOutlineContours& aContours, double aAdvanceWidth) {
  // The same writer can encode several glyphs, so everything left by the previous one is reset,
  // including a pending operator or an open save after a failure.
  fStream = &aStream;
  fAdvanceWidth = aAdvanceWidth;
  fNumberOfProcessedOperators = 0;
  fHasPending = false;
  fSaveCount = 0;
  fArgumentCount = fActualArgumentCount = 0;
  fNeedToStoreWidth = !fIsCFF2;
  int32_t px = 0, py = 0;
  for (const TContour* source : aContours) {
    if (source->Count() == 0) continue;
    // Work on a copy: the start point moves and quadratic curves become cubic.
    TContour contour(source->BezierCurve());
    contour.Assign(*source);
    if (contour.BezierCurve() != TBezierCurve::bcCubicCFF) contour.ConvertBezierCurve(TBezierCurve::bcCubicCFF, 0);
    // Done after the conversion, as SaveContour relies on both: an on-curve start and off-curve
    // points in pairs.
    contour.StartWithON();
    SaveContour(contour, px, py);
  }
  // A glyph without contours still gets its width here, as endchar can carry it. CFF2 has neither
  // width nor endchar, so the last pending operator must be written explicitly or its operands
  // would be left without one.
  if (!fIsCFF2)
    SaveEndChar();
  else if (fHasPending)
    WriteOperator(fCurrentOperator);
  fStream = nullptr;
}

}  // namespace vc
