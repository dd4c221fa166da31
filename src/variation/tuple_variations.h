#pragma once
// A glyph's outline variations: one tuple variation header per region of the
// design space, each carrying one delta per point of the default outline (or
// per component of a composite glyph), then four for the phantom points (left
// side, advance, top, bottom). The same header list is filled by the glyph
// interpolator and applied to compute outlines at any location, and read and
// written as the glyph's record of the `gvar` table (GlyphVariationData).
//
// The deltas are numbered by the default outline, which the header list
// reaches through TVarOutline: the glyph layers implement it for the default
// master layer's outline and for a layer that receives deltas.
//
// Reading works on untrusted data: the record lies in a window the table
// reader has checked against the table, every header's data lies inside its
// declared size, and anything outside raises EReadException naming the glyph.
// Writing builds the whole record aside and raises FontException (naming the
// glyph) before anything reaches the stream when a value does not fit.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/var_tuple.h"
#include "layout/otlf_block_pool.h"
#include "variation/packed_data.h"
#include "variation/var_headers.h"

namespace vc {

class TFontMaster;
class TGlyphLayers;
class TStream;

// Deltas of a component's 2×2 matrix, added to xScale, yScale, scale01 and
// scale10.
struct TVarCompMatrix {
  double DeltaxScale = 0;
  double DeltayScale = 0;
  double Deltascale01 = 0;
  double Deltascale10 = 0;
};
using TVarCompMatrixList = std::vector<TVarCompMatrix>;

// The outline side of glyph variations: the default outline the deltas are
// numbered by (read members) and a layer's outline and metrics that receive
// scaled deltas (the Inc members).
class TVarDelta;

class TVarOutline {
public:
  virtual ~TVarOutline() = default;

  // The glyph's index, for messages.
  virtual int GlyphIndex() const = 0;
  virtual TGlyphType GlyphType() const = 0;
  virtual int ContourCount() const = 0;
  virtual int ContourPointCount(int aContour) const = 0;
  virtual TCoordinatePoint Point(int aContour, int aIndex) const = 0;
  virtual int ComponentCount() const = 0;

  // Adds to a point's coordinates.
  virtual void PointInc(int aContour, int aIndex, double aDX, double aDY) = 0;
  // Adds aScale times each available delta of aDeltas (one per point of the
  // contour, in order) to the contour's points, as PointInc would.
  virtual void ContourInc(int aContour, const TVarDelta* aDeltas, double aScale);
  // Adds to a component's offsetX and offsetY.
  virtual void ComponentOffsetInc(int aComponent, double aDX, double aDY) = 0;
  // Adds the four values to xScale, yScale, scale01 and scale10.
  virtual void ComponentMatrixInc(int aComponent, const TVarCompMatrix& aDelta) = 0;
  // Adds to element aIndex of the component's smart coordinates, which grow
  // with zeros to hold it.
  virtual void ComponentSmartInc(int aComponent, int aIndex, double aDelta) = 0;
  // Adds to the layer's horizontal offset, advance width, vertical offset
  // and advance height.
  virtual void VFInc(double aHOffset, double aAdvanceWidth, double aVOffset, double aAdvanceHeight) = 0;
  // Replaces the layer's outline and metrics by copies of the default
  // master layer's.
  virtual void DuplicateDefaultOutline() = 0;
  // Clears the layer's outline; its metrics become the default master
  // layer's.
  virtual void ClearToDefaultMetrics() = 0;

  // Points (all contours) for a simple or other outline, components for a
  // composite one; without the four phantom points.
  int NumberedItemCount() const;
};

class TVarDelta final : public TObjectEx {
public:
  // Marks the delta read and adds to it (a point listed twice accumulates).
  void ProcessDelta(double aDiffX, double aDiffY) {
    available = true;
    delta.X += aDiffX;
    delta.Y += aDiffY;
  }
  // Marks the delta read and replaces it.
  void ProcessInferredDelta(double aDiffX, double aDiffY) {
    available = true;
    delta = {aDiffX, aDiffY};
  }
  // X or Y differs from 0 (a NaN counts as active).
  bool Active() const { return !(delta.X == 0) || !(delta.Y == 0); }
  void DumpToLog() const {}

  bool available = false;
  TCoordinatePoint delta;
};

// The deltas of one header. A list read from a font may hold its deltas in
// a block shared with the other headers of the glyph (one allocation for
// the glyph): each list keeps to its own stretch of the block, grows into a
// block of its own, and copies are deep.
class TDeltaList {
public:
  TDeltaList() = default;
  TDeltaList(const TDeltaList& aOther) { CopyFrom(aOther); }
  TDeltaList& operator=(const TDeltaList& aOther) {
    if (this != &aOther) CopyFrom(aOther);
    return *this;
  }
  TDeltaList(TDeltaList&& aOther) noexcept
      : fBlock(std::move(aOther.fBlock)), fData(aOther.fData), fCount(aOther.fCount), fCapacity(aOther.fCapacity) {
    aOther.fData = nullptr;
    aOther.fCount = aOther.fCapacity = 0;
  }
  TDeltaList& operator=(TDeltaList&& aOther) noexcept {
    if (this != &aOther) {
      fBlock = std::move(aOther.fBlock);
      fData = aOther.fData;
      fCount = aOther.fCount;
      fCapacity = aOther.fCapacity;
      aOther.fData = nullptr;
      aOther.fCount = aOther.fCapacity = 0;
    }
    return *this;
  }

  int Count() const { return fCount; }
  // Raises EListError outside the list.
  TVarDelta& Items(int aIndex);
  const TVarDelta& Items(int aIndex) const;
  TVarDelta& operator[](int aIndex) { return Items(aIndex); }
  const TVarDelta& operator[](int aIndex) const { return Items(aIndex); }
  // Clears the list and adds aCount deltas, not available and zero.
  void Init(int aCount);
  // Appends an available delta.
  void AddDelta(double aX, double aY);
  void Clear() { fCount = 0; }
  // The number of active deltas among the aCount from aIndex.
  int Active(int aIndex, int aCount) const;
  // aCount <= 1, or every delta of the range equals the first (1e-7).
  bool Same(int aIndex, int aCount) const;
  // Same count and equal deltas at every index.
  bool Same(const TDeltaList& aOther) const;
  void DumpToLog() const {}

private:
  friend class TTupleVariationHeaders;

  // The list becomes the aCount deltas at aData, inside aBlock (shared
  // with other lists, each on its own stretch); they must be fresh (not
  // available, zero).
  void Attach(std::shared_ptr<TVarDelta[]> aBlock, TVarDelta* aData, int aCount) {
    fBlock = std::move(aBlock);
    fData = aData;
    fCount = fCapacity = aCount;
  }
  // Moves the deltas to a block of their own with room for aCapacity.
  void Grow(int aCapacity);
  void CopyFrom(const TDeltaList& aOther);

  std::shared_ptr<TVarDelta[]> fBlock;
  TVarDelta* fData = nullptr;
  int fCount = 0;
  int fCapacity = 0;
};

// The shared tuples of a `gvar` table.
class TVarTuples {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside the list.
  const TVarTuple& Items(int aIndex) const;
  // The index of the first tuple equal to aVarTuple; a copy is appended
  // when there is none.
  int Force(const TVarTuple& aVarTuple);
  // Removes the tuples from aCount on (to undo a failed write).
  void Truncate(int aCount);
  // Appends aTupleCount tuples of aAxisCount 2.14 values. Raises
  // EReadException when the stream is too short; the list is unchanged then.
  void LoadFromStream(TStream& aStream, int aTupleCount, int aAxisCount);
  // Every tuple as 2.14 values, in list order.
  void SaveToStream(TStream& aStream) const;

private:
  std::vector<std::unique_ptr<TVarTuple>> fItems;
};

// Tuples held elsewhere, each at most once.
class TVarTupleRefs {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  const TVarTuple* Items(int aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  // Appends aVarTuple unless an equal tuple is in the list.
  void AddUnique(const TVarTuple* aVarTuple);
  // Room for aCount more tuples.
  void Reserve(int aCount) { fItems.reserve(fItems.size() + static_cast<size_t>(aCount)); }

private:
  std::vector<const TVarTuple*> fItems;
};

// Interpolation of an untouched point's delta on one coordinate from the
// touched points around it (coordinates c1, c2 and their deltas d1, d2): the
// delta of the nearer end outside the two, the linear interpolation rounded
// half to even between them, and for c1 = c2 their common delta or 0.
double InterpolateDelta(double c1, double c2, double c, double d1, double d2);

class TTupleVariationHeader : public TVarBaseHeader {
  VC_EXCEPTION_CLASS(FontException)

public:
  // A font's records make headers by the ten thousand: their blocks come
  // from a pool (they may be freed on any thread).
  VC_POOLED_OBJECT(TTupleVariationHeader)

  // aOutline: the default outline the deltas are numbered by (not owned).
  explicit TTupleVariationHeader(const TVarOutline* aOutline);
  TTupleVariationHeader(const TVarOutline* aOutline, const TVarTuple& aStartTuple, const TVarTuple& aPeakTuple,
                        const TVarTuple& aEndTuple, const TVariationAxes* aVariationAxes = nullptr);

  // Reads one TupleVariationHeader record: the data size, the tuple index
  // and flags, an embedded peak or a shared one, an explicit start and end
  // or the ones its peak implies. Raises EReadException on a short record or
  // a shared-tuple index beyond aSharedTuples.
  void LoadFromStream(TStream& aStream, int aAxisCount, const TVarTuples& aSharedTuples);
  void LoadFromStream(TByteCursor& aCursor, int aAxisCount, const TVarTuples& aSharedTuples);
  // Reads the header's data, its declared number of bytes from aStream: its
  // own or the shared point numbers, the packed deltas, and infers the
  // untouched points. Raises EReadException "No Point Numbers" when neither
  // are present, and for a point number beyond the deltas or data past the
  // declared size. Bytes left over are logged as a warning and skipped.
  void LoadVariationData(TStream& aStream, const TPackedPointNumbers& aSharedPointNumbers);
  // The same on a cursor over exactly the declared bytes.
  void LoadVariationData(TByteCursor& aCursor, const TPackedPointNumbers& aSharedPointNumbers);
  // Computes the three point-number candidates and chooses the smallest as
  // the private point numbers; sets Empty when no delta is active.
  void PrepareForSave();
  // Writes the data to aStreamData and the header record to aStreamHeaders,
  // adding the peak to aSharedTuples. Raises FontException for more than
  // 4095 shared tuples, a data size above 65535 or a rounded delta outside
  // -32768 ... 32767.
  void SaveToStreams(TStream& aStreamHeaders, TStream& aStreamData, TVarTuples& aSharedTuples,
                     const TPackedPointNumbers& aSharedPointNumbers);
  // Adds the deltas scaled by the scalar at aLocation to aLayer: points,
  // then component offsets, matrices and smart coordinates, then the
  // phantom points to the metrics. Returns true and changes nothing when the
  // scalar is 0 (within 1e-4); false for an incompatible header. Raises
  // EListError when the deltas do not cover the layer's outline.
  bool Apply(TVarOutline& aLayer, const TVarTuple& aLocation, bool aAllowExtrapolation) const;
  // Every delta below 0.5 in magnitude on both coordinates.
  bool Useless() const override;
  // The region must be written explicitly: it is not the one its peak
  // implies (start 0 and end peak, or start peak and end 0; within 1e-4).
  bool NeedsIntermediateRegion() const;

  TDeltaList& Deltas() { return fDeltas; }
  const TDeltaList& Deltas() const { return fDeltas; }
  TVarCompMatrixList& Transform() { return fTransform; }
  const TVarCompMatrixList& Transform() const { return fTransform; }
  std::vector<TVarCoordinates>& SmartDeltas() { return fSmartDeltas; }
  const std::vector<TVarCoordinates>& SmartDeltas() const { return fSmartDeltas; }
  bool Empty() const { return fEmpty; }
  bool HasPrivatePointNumbers() const { return fHasPrivatePointNumbers; }
  void SetHasPrivatePointNumbers(bool aValue) { fHasPrivatePointNumbers = aValue; }
  const TPackedPointNumbers& PrivatePointNumbers() const { return fPrivatePointNumbers; }
  int VariationDataSize() const { return fVariationDataSize; }
  const TVarOutline* Outline() const { return fOutline; }
  // As last read: the index of the shared tuple that was the peak when the
  // record's region is the one that peak implies (no tuple of its own),
  // else -1. Headers read with the same shared tuples and the same index
  // have equal regions. Changing the region later does not update it.
  int SharedRegion() const { return fSharedRegion; }

  // The point-number candidates of saving: 0 all points, 1 the contours
  // with active deltas, 2 as 1 but leaving out what a reader infers.
  const TPackedPointNumbers& Candidate(int aIndex) const;
  int CandidateDeltaSize(int aIndex) const;
  int CandidateTotalSize(int aIndex) const;
  int TotalSizeMin() const { return fTotalSizeMin; }

  // Writes the packed X deltas, then the packed Y deltas, for aPoints (all
  // deltas with UseAll), each rounded half to even.
  void SaveDeltas(TStream& aStream, const TPackedPointNumbers& aPoints) const;
  // The private point numbers and their deltas, or the deltas for
  // aSharedPointNumbers.
  void SaveVariationData(TStream& aStream, const TPackedPointNumbers& aSharedPointNumbers) const;

private:
  friend class TTupleVariationHeaders;

  // LoadVariationData into deltas already made (one per numbered item and
  // phantom point, fresh).
  void ReadVariationData(TByteCursor& aCursor, const TPackedPointNumbers& aSharedPointNumbers);
  // SaveToStreams once the data (aDataSize bytes) is written: checks its
  // size, adds the peak to aSharedTuples and writes the header record.
  void SaveHeaderRecord(TStream& aStreamHeaders, TVarTuples& aSharedTuples, int64_t aDataSize);
  // Apply in two halves: the point deltas (any thread, one layer per
  // thread), then the component and metric deltas with the scalar the
  // first half used. The first half skips a header whose scalar is 0 and
  // stops at an incompatible one, as Apply does.
  enum class TPointsApplied { paSkipped, paIncompatible, paMoved };
  TPointsApplied ApplyPoints(TVarOutline& aLayer, const TVarTuple& aLocation, bool aAllowExtrapolation,
                             double& aScalar) const;
  // The first half with the location's scalar worked out already.
  TPointsApplied ApplyPointsScaled(TVarOutline& aLayer, double aScalar) const;
  void ApplyMembers(TVarOutline& aLayer, double aScalar) const;
  void InferDeltas();
  // The deltas at aPoints (all with UseAll) rounded half to even, X and Y
  // apart. Raises FontException naming the glyph for one outside 16 bits.
  void RoundedDeltas(const TPackedPointNumbers& aPoints, std::vector<int32_t>& aX, std::vector<int32_t>& aY) const;
  void CalcPointNumbers(TPackedPointNumbers& aCandidate, bool aAllowSpans);
  // "Glyph <n>: <text>", for messages.
  std::string GlyphText(const std::string& aText) const;

  const TVarOutline* fOutline = nullptr;
  bool fHasPrivatePointNumbers = false;
  TPackedPointNumbers fPrivatePointNumbers;
  int fVariationDataSize = 0;
  TDeltaList fDeltas;
  TVarCompMatrixList fTransform;
  std::vector<TVarCoordinates> fSmartDeltas;
  bool fEmpty = false;
  int fSharedRegion = -1;
  TPackedPointNumbers fPPN[3];
  int fVarSize[3] = {0, 0, 0};
  int fTotalSize[3] = {0, 0, 0};
  int fTotalSizeMin = 0;
};

// What SaveToStream did with a glyph.
enum class TGlyphVariationsSaved {
  gvsWritten,       // a record was written
  gvsNothing,       // no header with an active delta: nothing to write
  gvsIncompatible,  // an incompatible header kept the glyph's data out
};

class TTupleVariationHeaders : public TObjectVarHeaderList<TTupleVariationHeader> {
public:
  // aOutline: the glyph's default outline (not owned).
  explicit TTupleVariationHeaders(const TVarOutline* aOutline, TObjectEx* aDefault = nullptr);
  // Over a glyph's layer stack (not owned): the deltas are numbered by the
  // stack's default master layer as it is now, and the list's default
  // object is that layer's master (none without a default master layer).
  explicit TTupleVariationHeaders(TGlyphLayers& aLayers);
  ~TTupleVariationHeaders() override;

  // The largest difference, over the deltas of header i, between s times
  // header j's delta and header i's on either coordinate; 0 without deltas.
  double Deviation(int i, int j, double s) const override;

  // Reads one GlyphVariationData record of aLength bytes from aStream's
  // position (the glyph's window, checked against the table by the caller),
  // appending its headers. Raises EReadException naming the glyph for
  // anything outside the window or a header's data, a shared-tuple index or
  // point number beyond its list, or missing point numbers; the list is
  // unchanged then. The stream is left at the end of the window.
  void LoadFromStream(TStream& aStream, int64_t aLength, int aAxisCount, const TVarTuples& aSharedTuples);
  // As LoadFromStream, from the aLength bytes at aBase. It touches nothing
  // but the list, its headers and its own glyph's default outline: the lists
  // of different glyphs may be read on different threads at once.
  void LoadFromBytes(const uint8_t* aBase, int64_t aLength, int aAxisCount, const TVarTuples& aSharedTuples);
  // Writes the glyph's record: nothing for a list holding an incompatible
  // header or no header with an active delta. Empty headers are removed
  // from the list. Raises FontException naming the glyph for more than 4095
  // headers or a value that does not fit its field; neither the stream nor
  // aSharedTuples is changed then.
  TGlyphVariationsSaved SaveToStream(TStream& aStream, TVarTuples& aSharedTuples);
  // SaveToStream's first step on its own: removes the empty headers,
  // chooses every header's point numbers and the shared ones, and returns
  // what SaveToStream will do; raises as SaveToStream does for more than
  // 4095 headers or a delta that does not fit 16 bits. It reads nothing but
  // the list's headers and its outline, so the lists of different glyphs
  // may be prepared on different threads at once. The next SaveToStream
  // writes this preparation: the headers must not change in between.
  TGlyphVariationsSaved PrepareForSave();
  // No header is incompatible.
  bool FullyCompatible() const;
  // The layer at aLocation: a copy of the default outline and metrics with
  // every header applied in list order. When a header is incompatible (and
  // its scalar not 0) the layer ends up cleared with the default metrics
  // and the result is false.
  bool InterpolateFromDeltas(TVarOutline& aLayer, const TVarTuple& aLocation, bool aAllowExtrapolation) const;
  // Chooses the point numbers shared by the headers of a glyph (empty when
  // sharing saves nothing) and clears the private flag of the headers that
  // use them.
  void ChooseSharedPointNumbers(TPackedPointNumbers& aSharedPointNumbers);

  // When the stack has no layer for aMaster, adds one and fills it with
  // InterpolateFromDeltas at the master's tuple, without extrapolation.
  // Returns false when an incompatible header left the new layer empty
  // (with the default metrics). Raises FontException for a list made
  // without a layer stack.
  bool GenerateLayer(TFontMaster* aMaster);
  // GenerateLayer for each pair in order, with the same layers: each layer
  // is made as a copy of its default one on the calling thread, the
  // headers' point deltas are added on up to eight threads (a layer on one
  // of them), then the component and metric deltas on the calling thread
  // in pair order, where an error is raised at its layer's turn.
  static void GenerateLayers(const std::vector<std::pair<TTupleVariationHeaders*, TFontMaster*>>& aPairs);

  const TVarOutline* Outline() const { return fOutline; }
  // The layer stack the list was made over; null for a list over a plain
  // outline.
  TGlyphLayers* Layers() const { return fLayers; }

private:
  std::unique_ptr<TVarOutline> fOwnedOutline;
  const TVarOutline* fOutline = nullptr;
  TGlyphLayers* fLayers = nullptr;
  // Left by PrepareForSave for the next SaveToStream.
  bool fPrepared = false;
  TGlyphVariationsSaved fPreparedResult = TGlyphVariationsSaved::gvsNothing;
  TPackedPointNumbers fSharedPointNumbers;
  // The headers' data as SaveToStream writes it, one after another, and
  // where each header's ends; no ends when writing it raised (SaveToStream
  // writes the data itself then, and raises there).
  TMemoryStream fPreparedData;
  std::vector<int64_t> fPreparedDataEnds;
};

// The header lists of a font's glyphs, in glyph order.
class TGlyphVariations {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TTupleVariationHeaders* Items(int aIndex) const { return fItems.at(static_cast<size_t>(aIndex)).get(); }
  TTupleVariationHeaders* Add(std::unique_ptr<TTupleVariationHeaders> aHeaders) {
    fItems.push_back(std::move(aHeaders));
    return fItems.back().get();
  }
  void Clear() { fItems.clear(); }

private:
  std::vector<std::unique_ptr<TTupleVariationHeaders>> fItems;
};

}  // namespace vc
