#pragma once
// Type 2 charstrings: the interpreter that turns a glyph's charstring into
// cubic contours, and the writer that turns contours back into a
// charstring.
//
// Reading draws into an ICFFOutlineSink: every contour arrives whole, with
// its closing point dropped when it repeats the start and already
// transformed by the font matrix; an accented glyph built with the endchar
// composite form arrives as two components. Hints are read past, flex is
// drawn as ordinary curves, and the advance width operand is removed and
// ignored (widths come from the horizontal metrics).
//
// TCFFElementsSink is the sink of the font importer: it adds each contour
// as a cubic path and each component to a glyph layer's elements.
//
// Writing reads an ICFFGlyphSource: per glyph the contours (components
// already decomposed) and the advance width.

#include <cstdint>
#include <functional>

#include <memory>
#include <vector>

#include "geometry/outline_contours.h"
#include "tables/cff/cff_font.h"

namespace vc {

class TOutlineElements;

// Where the interpreter draws one glyph.
class ICFFOutlineSink {
public:
  virtual ~ICFFOutlineSink() = default;
  // A contour starts; its points follow in order, then EndContour.
  virtual void BeginContour() = 0;
  // The number of points of the contour just begun, before they come.
  virtual void ReservePoints(int32_t) {}
  virtual void AddPoint(const TCoordinatePoint& aPoint, bool aOnCurve) = 0;
  virtual void EndContour() = 0;
  // A component of glyph aGlyphIndex moved by the offset.
  virtual void AddComponent(int32_t aGlyphIndex, double aOffsetX, double aOffsetY) = 0;
};

// A sink that collects the contours (cubic, closed) and components of a glyph.
class TCFFContourSink : public ICFFOutlineSink {
public:
  struct TComponent {
    int32_t GlyphIndex = 0;
    double OffsetX = 0;
    double OffsetY = 0;
  };

  TOutlineContours Contours;
  std::vector<TComponent> Components;

  void BeginContour() override;
  void AddPoint(const TCoordinatePoint& aPoint, bool aOnCurve) override;
  void EndContour() override { fCurrent = nullptr; }
  void AddComponent(int32_t aGlyphIndex, double aOffsetX, double aOffsetY) override;
  void Clear();

private:
  TContour* fCurrent = nullptr;
};

// A sink that appends to an outline's elements: each contour as a new cubic
// (CFF flavour) path, added when it is complete, and each component as a
// new component placing glyph index GlyphIndexOrg (unlinked; the font links
// its components once every glyph is read) with the given offset. What the
// elements held before stays.
class TCFFElementsSink : public ICFFOutlineSink {
public:
  explicit TCFFElementsSink(TOutlineElements& aElements);
  ~TCFFElementsSink() override;

  void BeginContour() override;
  void ReservePoints(int32_t aCount) override;
  void AddPoint(const TCoordinatePoint& aPoint, bool aOnCurve) override;
  void EndContour() override;
  // Raises FontException for a glyph index outside 0 .. 65535.
  void AddComponent(int32_t aGlyphIndex, double aOffsetX, double aOffsetY) override;

private:
  struct TSinkPoint {
    TCoordinatePoint Coordinate;
    bool OnCurve;
  };
  TOutlineElements& fElements;
  // The open contour's points, made into one contour at its end.
  std::vector<TSinkPoint> fPoints;
  bool fOpen = false;
};

// A sink that keeps what is drawn into it, to be drawn again into another
// sink later (Replay), in the same order. Glyphs drawn on worker threads
// reach their outlines this way, on the thread that owns them.
class TCFFRecordingSink : public ICFFOutlineSink {
public:
  void BeginContour() override;
  void ReservePoints(int32_t aCount) override;
  void AddPoint(const TCoordinatePoint& aPoint, bool aOnCurve) override;
  void EndContour() override;
  void AddComponent(int32_t aGlyphIndex, double aOffsetX, double aOffsetY) override;
  // Draws everything kept into aSink; raises as aSink does.
  void Replay(ICFFOutlineSink& aSink) const;
  void Clear();

private:
  enum class TKind : uint8_t { Begin, Reserve, Point, End, Component };
  struct TEvent {
    TKind Kind;
    bool OnCurve;
    int32_t Value;  // the reserve count or component glyph
    TCoordinatePoint Point;  // a point, or a component's offset
  };
  std::vector<TEvent> fEvents;
};

// What the CharStrings writer reads of the font being written.
class ICFFGlyphSource {
public:
  virtual ~ICFFGlyphSource() = default;
  virtual int32_t GlyphCount() const = 0;
  // Fills aContours (handed over empty) with the contours of glyph aIndex,
  // components decomposed, and returns its advance width.
  virtual double GlyphOutline(int32_t aIndex, TOutlineContours& aContours) = 0;
};

// The glyph of a standard-encoding code (the endchar composite form names
// its base and accent that way); below 0 when the font has none.
using TCFFStandardCodeLookup = std::function<int32_t(int32_t aCode)>;

// The interpreter state while one glyph is read.
struct TCFFGlyphState {
  double TransientArray[32] = {};
  TCoordinatePoint CurrentCoordinate;
  bool IsComposite = false;
  int32_t CompositeCharacterCodeA = 0;
  int32_t CompositeCharacterCodeB = 0;
  int32_t CompositeCharacterCodeAOffsetX = 0;
  int32_t CompositeCharacterCodeAOffsetY = 0;
};

// The CharStrings INDEX of a font entry, one item per glyph, and the
// interpreter state while one glyph is read.
class TCFFCharStrings : public TCFFStreamIndex {
public:
  // Subroutine calls nest at most this deep.
  static constexpr int32_t kMaxSubrDepth = 10;
  // A glyph may run at most this many operators, subroutines included.
  static constexpr int32_t kMaxOperators = 100000;

  using TCFFStreamIndex::TCFFStreamIndex;

  // The state of the last glyph read.
  bool IsComposite() const { return fState.IsComposite; }
  int32_t CompositeCharacterCodeA() const { return fState.CompositeCharacterCodeA; }
  int32_t CompositeCharacterCodeB() const { return fState.CompositeCharacterCodeB; }
  int32_t CompositeCharacterCodeAOffsetX() const { return fState.CompositeCharacterCodeAOffsetX; }
  int32_t CompositeCharacterCodeAOffsetY() const { return fState.CompositeCharacterCodeAOffsetY; }
  const TCoordinatePoint& CurrentCoordinate() const { return fState.CurrentCoordinate; }

  // Resets the interpreter state (transient array, current point, composite
  // flag); the items stay.
  void Clear() override;
  // Removes the items as well.
  void ClearItems();

  // Draws glyph aIndex into aSink with the glyph's matrix and local
  // subroutines. A composite glyph adds the base's and then the accent's
  // component, found through aLookup; raises FontException "CFF - Can't
  // create composite for encodings %d and %d." when either is missing (or
  // no lookup is given). Raises EListError for an index outside the INDEX;
  // FontException for the operator errors ("Problem!", "Expected empty stack
  // but still %d items left", "Stack overflow", "Stack underflow", "Wrong
  // Type 2 Operator bytes %d %d", "Arithmetic Operators not implemented
  // yet!", "Conditional Operators not implemented yet!"); EReadException
  // for damaged data: operands or mask bytes past the charstring, a
  // subroutine number outside its INDEX, calls nested deeper than 10, put
  // or get outside 0..31, more than 100,000 operators. Contours finished
  // before a failure stay in the sink.
  void GetGlyphOutline(int32_t aIndex, ICFFOutlineSink& aSink, const TCFFStandardCodeLookup& aLookup = {});
  // As GetGlyphOutline, with the interpreter state in aState (reset first)
  // instead of this object's. It only reads the items, the subroutines and
  // the font entry: several threads may draw glyphs at once, each with its
  // own state and sink (and a lookup that is safe to call from them).
  void GetGlyphOutline(int32_t aIndex, ICFFOutlineSink& aSink, const TCFFStandardCodeLookup& aLookup,
                       TCFFGlyphState& aState) const;

  // Runs one charstring with a fresh operand stack, the given local
  // subroutines and matrix.
  void LoadGlyphFromData(TCFFSpan aCharString, const TCFFSubroutines& aSubroutines, const TCM& aMatrix,
                         ICFFOutlineSink& aSink);
  void LoadGlyphFromData(TCFFSpan aCharString, const TCFFSubroutines& aSubroutines, const TCM& aMatrix,
                         ICFFOutlineSink& aSink, TCFFGlyphState& aState) const;

  // Writes one item per glyph of the entry's glyph source, then the INDEX.
  // Raises Exception when the entry has no glyph source.
  void SaveToStream(TStream& aStream);

private:
  friend class TType2Interpreter;

  TCFFGlyphState fState;
};

// Writes one glyph as a Type 2 charstring: moves, lines and curves with
// operands merged into runs, the width before the first operands (CFF), and
// endchar (CFF) or nothing (CFF2) at the end. Quadratic contours are
// converted to cubic first, on a copy; the contours given are not changed.
class TCFFCharString : public TCFFObject {
public:
  // aEntry gives defaultWidthX and nominalWidthX; the CFF2 writer passes
  // none.
  TCFFCharString(TCFFFont* aParent, TCFFFontEntry* aEntry) : TCFFObject(aParent, aEntry) {}

  bool IsCFF2() const { return fIsCFF2; }
  void SetIsCFF2(bool aValue) { fIsCFF2 = aValue; }

  // Writes the charstring of aContours with advance width aAdvanceWidth.
  // Raises Exception "Can't store this value %d" for a delta outside
  // -32768..32767, nothing of that value written.
  void SaveOutline(TStream& aStream, const TOutlineContours& aContours, double aAdvanceWidth);

private:
  void BeginSaveOperator(TType2Operator aOperator, int32_t aArgumentCount);
  void EndSaveOperator();
  void SaveArgument(int32_t aValue);
  void WriteOperator(TType2Operator aOperator);
  void SaveOperator(TType2Operator aOperator);
  void SaveMoveTo(int32_t dx, int32_t dy);
  void SaveLineTo(int32_t dx, int32_t dy);
  void SaveCurveTo(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3);
  void SaveEndChar();
  void SaveWidth();
  void SaveContour(const TContour& aContour, int32_t& px, int32_t& py);

  TStream* fStream = nullptr;
  double fAdvanceWidth = 0;
  bool fIsCFF2 = false;
  bool fHasPending = false;
  TType2Operator fCurrentOperator = TType2Operator::tt2NoOperator;
  int32_t fArgumentCount = 0;
  int32_t fActualArgumentCount = 0;
  int32_t fSaveCount = 0;
  int32_t fNumberOfProcessedOperators = 0;
  bool fNeedToStoreWidth = false;
};

}  // namespace vc
