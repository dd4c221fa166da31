#include "variation/tuple_variations.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "fontdata/font_stream_helpers.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "runtime/parallel_for.h"
#include "runtime/streams_stream.h"
#include "variation/font_master.h"
#include "variation/interpolators.h"

namespace vc {

// ---- TVarOutline ----------------------------------------------------------

void TVarOutline::ContourInc(int aContour, const TVarDelta* aDeltas, double aScale) {
  const int np = ContourPointCount(aContour);
  for (int k = 0; k < np; ++k)
    if (aDeltas[k].available) PointInc(aContour, k, aScale * aDeltas[k].delta.X, aScale * aDeltas[k].delta.Y);
}

int TVarOutline::NumberedItemCount() const {
  if (GlyphType() == TGlyphType::gtComposite) return ComponentCount();
  int n = 0;
  for (int c = 0; c < ContourCount(); ++c) n += ContourPointCount(c);
  return n;
}

// ---- TDeltaList -----------------------------------------------------------

namespace {

[[noreturn]] void RaiseIndex(int aIndex) {
  throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
}

}  // namespace

TVarDelta& TDeltaList::Items(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return fData[aIndex];
}

const TVarDelta& TDeltaList::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return fData[aIndex];
}

void TDeltaList::Init(int aCount) {
  const int n = std::max(aCount, 0);
  // The list's own stretch is reused when it is large enough.
  if (n > fCapacity) {
    fBlock.reset();
    fData = nullptr;
    fCount = fCapacity = 0;
    Grow(n);
  }
  for (int k = 0; k < n; ++k) fData[k] = TVarDelta();
  fCount = n;
}

void TDeltaList::Grow(int aCapacity) {
  std::shared_ptr<TVarDelta[]> block = std::make_shared<TVarDelta[]>(size_t(aCapacity));
  std::copy(fData, fData + fCount, block.get());
  fData = block.get();
  fBlock = std::move(block);
  fCapacity = aCapacity;
}

void TDeltaList::CopyFrom(const TDeltaList& aOther) {
  fBlock.reset();
  fData = nullptr;
  fCount = fCapacity = 0;
  if (aOther.fCount == 0) return;
  Grow(aOther.fCount);
  std::copy(aOther.fData, aOther.fData + aOther.fCount, fData);
  fCount = aOther.fCount;
}

void TDeltaList::AddDelta(double aX, double aY) {
  if (fCount == fCapacity) Grow(std::max(8, fCapacity * 2));
  fData[fCount] = TVarDelta();
  fData[fCount].ProcessInferredDelta(aX, aY);
  ++fCount;
}

int TDeltaList::Active(int aIndex, int aCount) const {
  int n = 0;
  for (int k = aIndex; k < aIndex + aCount; ++k)
    if (Items(k).Active()) ++n;
  return n;
}

bool TDeltaList::Same(int aIndex, int aCount) const {
  if (aCount <= 1) return true;
  const TCoordinatePoint& first = Items(aIndex).delta;
  for (int k = aIndex + 1; k < aIndex + aCount; ++k)
    if (!Items(k).delta.IsEqual(first)) return false;
  return true;
}

bool TDeltaList::Same(const TDeltaList& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (int k = 0; k < fCount; ++k)
    if (!fData[k].delta.IsEqual(aOther.fData[k].delta)) return false;
  return true;
}

// ---- TVarTuples, TVarTupleRefs --------------------------------------------

const TVarTuple& TVarTuples::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[size_t(aIndex)];
}

int TVarTuples::Force(const TVarTuple& aVarTuple) {
  for (size_t k = 0; k < fItems.size(); ++k)
    if (fItems[k]->Equals(&aVarTuple)) return static_cast<int>(k);
  auto copy = std::make_unique<TVarTuple>();
  copy->Assign(aVarTuple);
  fItems.push_back(std::move(copy));
  return Count() - 1;
}

void TVarTuples::Truncate(int aCount) {
  if (aCount >= 0 && aCount < Count()) fItems.resize(size_t(aCount));
}

void TVarTuples::LoadFromStream(TStream& aStream, int aTupleCount, int aAxisCount) {
  if (aTupleCount < 0 || aAxisCount < 0) throw EReadException("Invalid shared tuple count");
  aStream.CheckRemaining(int64_t(aTupleCount) * aAxisCount * 2);
  std::vector<std::unique_ptr<TVarTuple>> read;
  read.reserve(size_t(aTupleCount));
  for (int k = 0; k < aTupleCount; ++k) {
    auto t = std::make_unique<TVarTuple>();
    t->LoadFromStream(aStream, aAxisCount);
    read.push_back(std::move(t));
  }
  for (auto& t : read) fItems.push_back(std::move(t));
}

void TVarTuples::SaveToStream(TStream& aStream) const {
  for (const auto& t : fItems) t->SaveToStream(aStream);
}

void TVarTupleRefs::AddUnique(const TVarTuple* aVarTuple) {
  // TVarTuple::Equals, inline: the lists are short and searched for every
  // varying value a layout table reads.
  constexpr double kTolerance = 0.999 / 16384;
  const std::vector<double>& added = aVarTuple->Items();
  for (const TVarTuple* t : fItems) {
    const std::vector<double>& held = t->Items();
    if (held.size() != added.size()) continue;
    size_t i = 0;
    while (i < held.size() && std::fabs(held[i] - added[i]) < kTolerance) ++i;
    if (i == held.size()) return;
  }
  fItems.push_back(aVarTuple);
}

// ---- inference ------------------------------------------------------------

double InterpolateDelta(double c1, double c2, double c, double d1, double d2) {
  if (SameValueE7(c1, c2)) return SameValueE7(d1, d2) ? d1 : 0.0;
  if (LessOrSameE7(c, c1) && LessOrSameE7(c, c2)) return LessNotSameE7(c1, c2) ? d1 : d2;
  if (GreaterOrSameE7(c, c1) && GreaterOrSameE7(c, c2)) return GreaterNotSameE7(c1, c2) ? d1 : d2;
  const double t = (c - c1) / (c2 - c1);
  return static_cast<double>(RoundToInt((1 - t) * d1 + t * d2));
}

// ---- TTupleVariationHeader ------------------------------------------------

TTupleVariationHeader::TTupleVariationHeader(const TVarOutline* aOutline) : fOutline(aOutline) {}

TTupleVariationHeader::TTupleVariationHeader(const TVarOutline* aOutline, const TVarTuple& aStartTuple,
                                             const TVarTuple& aPeakTuple, const TVarTuple& aEndTuple,
                                             const TVariationAxes* aVariationAxes)
    : TVarBaseHeader(aStartTuple, aPeakTuple, aEndTuple, aVariationAxes), fOutline(aOutline) {}

std::string TTupleVariationHeader::GlyphText(const std::string& aText) const {
  return "Glyph " + std::to_string(fOutline ? fOutline->GlyphIndex() : -1) + ": " + aText;
}

namespace {

void ReadTuple(TByteCursor& aCursor, int aAxisCount, TVarTuple& aTuple) {
  aCursor.Need(int64_t(aAxisCount) * 2);
  aTuple.Clear();
  for (int k = 0; k < aAxisCount; ++k) aTuple.Add(static_cast<int16_t>(aCursor.U16()) / 16384.0);
}

// Tuples of the header being read, kept per thread so that reading a header
// allocates nothing but its own three tuples.
struct TReadTuples {
  TVarTuple Peak, Start, End;
};
thread_local TReadTuples tReadTuples;

// The packed deltas of the header being read, kept per thread.
thread_local TPackedDeltas tReadDeltas;

}  // namespace

void TTupleVariationHeader::LoadFromStream(TStream& aStream, int aAxisCount, const TVarTuples& aSharedTuples) {
  uint8_t head[4];
  aStream.ReadBuffer(head, 4);
  const int tupleIndex = (head[2] << 8) | head[3];
  const int64_t rest = int64_t(aAxisCount) * 2 * (((tupleIndex & 0x8000) ? 1 : 0) + ((tupleIndex & 0x4000) ? 2 : 0));
  aStream.CheckRemaining(rest);
  std::vector<uint8_t> record(head, head + 4);
  record.resize(size_t(4 + rest));
  if (rest > 0) aStream.ReadBuffer(record.data() + 4, rest);
  TByteCursor cursor{record.data(), record.data() + record.size()};
  LoadFromStream(cursor, aAxisCount, aSharedTuples);
}

void TTupleVariationHeader::LoadFromStream(TByteCursor& aCursor, int aAxisCount, const TVarTuples& aSharedTuples) {
  const int size = aCursor.U16();
  const uint16_t tupleIndex = aCursor.U16();
  TReadTuples& t = tReadTuples;
  const TVarTuple* peak = &t.Peak;
  if (tupleIndex & 0x8000) {
    ReadTuple(aCursor, aAxisCount, t.Peak);
  } else {
    const int shared = tupleIndex & 0x0FFF;
    if (shared >= aSharedTuples.Count())
      throw EReadException("Shared tuple index " + std::to_string(shared) + " beyond " +
                           std::to_string(aSharedTuples.Count()) + " shared tuples");
    peak = &aSharedTuples.Items(shared);
  }
  if (tupleIndex & 0x4000) {
    ReadTuple(aCursor, aAxisCount, t.Start);
    ReadTuple(aCursor, aAxisCount, t.End);
  } else {
    t.Start.Clear();
    t.End.Clear();
    for (double x : peak->Items()) {
      t.Start.Add(x > 0 ? 0 : x);
      t.End.Add(x > 0 ? x : 0);
    }
  }
  fVariationDataSize = size;
  fHasPrivatePointNumbers = (tupleIndex & 0x2000) != 0;
  fSharedRegion = (tupleIndex & 0xC000) == 0 ? tupleIndex & 0x0FFF : -1;
  fPeakTuple.Assign(*peak);
  fStartTuple.Assign(t.Start);
  fEndTuple.Assign(t.End);
}

void TTupleVariationHeader::LoadVariationData(TStream& aStream, const TPackedPointNumbers& aSharedPointNumbers) {
  aStream.CheckRemaining(fVariationDataSize);
  std::vector<uint8_t> data(static_cast<size_t>(fVariationDataSize));
  if (!data.empty()) aStream.ReadBuffer(data.data(), fVariationDataSize);
  TByteCursor cursor{data.data(), data.data() + data.size()};
  LoadVariationData(cursor, aSharedPointNumbers);
}

void TTupleVariationHeader::LoadVariationData(TByteCursor& aCursor, const TPackedPointNumbers& aSharedPointNumbers) {
  const int n = (fOutline ? fOutline->NumberedItemCount() : 0) + 4;
  fDeltas.Init(n);
  ReadVariationData(aCursor, aSharedPointNumbers);
}

void TTupleVariationHeader::ReadVariationData(TByteCursor& aCursor, const TPackedPointNumbers& aSharedPointNumbers) {
  const uint8_t* start = aCursor.Pos;
  const TPackedPointNumbers* points = &aSharedPointNumbers;
  if (fHasPrivatePointNumbers) {
    fPrivatePointNumbers.Reset();
    fPrivatePointNumbers.LoadFromFontStream(aCursor);
    points = &fPrivatePointNumbers;
  } else if (aSharedPointNumbers.IsEmpty()) {
    throw EReadException("No Point Numbers");
  }
  const int n = fDeltas.Count();
  TVarDelta* deltas = &fDeltas[0];
  const int m = points->UseAll() ? n : points->Count();
  TPackedDeltas& packed = tReadDeltas;
  packed.Clear();
  packed.LoadFromStream(aCursor, m);
  const int32_t* values = packed.Items().data();
  if (points->UseAll()) {
    for (int i = 0; i < n; ++i) deltas[i].ProcessDelta(values[i], values[m + i]);
  } else {
    const int32_t* numbers = points->Items().data();
    for (int i = 0; i < m; ++i) {
      const int index = numbers[i];
      if (index >= n)
        throw EReadException("Point number " + std::to_string(index) + " beyond " + std::to_string(n) + " points");
      deltas[index].ProcessDelta(values[i], values[m + i]);
    }
    InferDeltas();
  }
  const int64_t consumed = aCursor.Pos - start;
  if (consumed != fVariationDataSize)
    LogWarning("Variation data size mismatch: fVariationDataSize: %d vDeterminedSize: %d",
               {fVariationDataSize, consumed});
}

void TTupleVariationHeader::InferDeltas() {
  if (!fOutline || fOutline->GlyphType() == TGlyphType::gtComposite) return;
  int base = 0;
  thread_local std::vector<int> tTouched;
  std::vector<int>& touched = tTouched;
  for (int c = 0; c < fOutline->ContourCount(); ++c) {
    const int np = fOutline->ContourPointCount(c);
    touched.clear();
    for (int k = 0; k < np; ++k)
      if (fDeltas[base + k].available) touched.push_back(k);
    if (!touched.empty() && int(touched.size()) < np) {
      for (size_t t = 0; t < touched.size(); ++t) {
        const int a = touched[t];
        const int b = touched[(t + 1) % touched.size()];
        const TCoordinatePoint pa = fOutline->Point(c, a), pb = fOutline->Point(c, b);
        const TCoordinatePoint da = fDeltas[base + a].delta, db = fDeltas[base + b].delta;
        for (int k = (a + 1) % np; k != b; k = (k + 1) % np) {
          const TCoordinatePoint pk = fOutline->Point(c, k);
          fDeltas[base + k].ProcessInferredDelta(InterpolateDelta(pa.X, pb.X, pk.X, da.X, db.X),
                                                 InterpolateDelta(pa.Y, pb.Y, pk.Y, da.Y, db.Y));
        }
      }
    }
    base += np;
  }
}

bool TTupleVariationHeader::Apply(TVarOutline& aLayer, const TVarTuple& aLocation, bool aAllowExtrapolation) const {
  double s = 0;
  switch (ApplyPoints(aLayer, aLocation, aAllowExtrapolation, s)) {
    case TPointsApplied::paSkipped: return true;
    case TPointsApplied::paIncompatible: return false;
    case TPointsApplied::paMoved: break;
  }
  ApplyMembers(aLayer, s);
  return true;
}

TTupleVariationHeader::TPointsApplied TTupleVariationHeader::ApplyPoints(TVarOutline& aLayer, const TVarTuple& aLocation,
                                                                         bool aAllowExtrapolation, double& aScalar) const {
  aScalar = CalcAxisScalar(aLocation, aAllowExtrapolation);
  return ApplyPointsScaled(aLayer, aScalar);
}

TTupleVariationHeader::TPointsApplied TTupleVariationHeader::ApplyPointsScaled(TVarOutline& aLayer,
                                                                               double aScalar) const {
  const double s = aScalar;
  if (SameValueE4(s, 0)) return TPointsApplied::paSkipped;
  if (fIncompatible) return TPointsApplied::paIncompatible;
  int i = 0;
  const int deltaCount = fDeltas.Count();
  for (int c = 0, contours = aLayer.ContourCount(); c < contours; ++c) {
    const int np = aLayer.ContourPointCount(c);
    if (np <= deltaCount - i) {
      // Every point of the contour has its delta: one pass over the contour.
      if (np > 0) aLayer.ContourInc(c, &fDeltas[i], s);
      i += np;
      continue;
    }
    for (int k = 0; k < np; ++k, ++i) {
      const TVarDelta& d = fDeltas[i];
      if (d.available) aLayer.PointInc(c, k, s * d.delta.X, s * d.delta.Y);
    }
  }
  return TPointsApplied::paMoved;
}

void TTupleVariationHeader::ApplyMembers(TVarOutline& aLayer, double aScalar) const {
  const double s = aScalar;
  // The components' deltas follow every contour point's (counted only for
  // a layer with components).
  const int components = aLayer.ComponentCount();
  int i = 0;
  if (components > 0)
    for (int c = 0, contours = aLayer.ContourCount(); c < contours; ++c) i += aLayer.ContourPointCount(c);
  for (int j = 0; j < components; ++j, ++i) {
    const TVarDelta& d = fDeltas[i];
    if (d.available) aLayer.ComponentOffsetInc(j, s * d.delta.X, s * d.delta.Y);
    if (j < int(fTransform.size())) {
      const TVarCompMatrix& m = fTransform[size_t(j)];
      aLayer.ComponentMatrixInc(j, {s * m.DeltaxScale, s * m.DeltayScale, s * m.Deltascale01, s * m.Deltascale10});
    }
    if (j < int(fSmartDeltas.size())) {
      const TVarCoordinates& smart = fSmartDeltas[size_t(j)];
      for (int k = 0; k < smart.Count(); ++k) aLayer.ComponentSmartInc(j, k, s * smart.Get(k));
    }
  }
  const int n = fDeltas.Count();
  aLayer.VFInc(s * fDeltas[n - 4].delta.X, s * fDeltas[n - 3].delta.X, s * fDeltas[n - 2].delta.Y,
               s * fDeltas[n - 1].delta.Y);
}

bool TTupleVariationHeader::Useless() const {
  for (int k = 0; k < fDeltas.Count(); ++k) {
    const TCoordinatePoint& d = fDeltas[k].delta;
    if (!(std::fabs(d.X) < 0.5) || !(std::fabs(d.Y) < 0.5)) return false;
  }
  return true;
}

bool TTupleVariationHeader::NeedsIntermediateRegion() const {
  const int n = fPeakTuple.Count();
  if (fStartTuple.Count() != n || fEndTuple.Count() != n) return true;
  for (int k = 0; k < n; ++k) {
    const double p = fPeakTuple.Get(k), s = fStartTuple.Get(k), e = fEndTuple.Get(k);
    const bool implied = p < 0 ? SameValueE4(s, p) && SameValueE4(e, 0) : SameValueE4(e, p) && SameValueE4(s, 0);
    if (!implied) return true;
  }
  return false;
}

void TTupleVariationHeader::SaveToStreams(TStream& aStreamHeaders, TStream& aStreamData, TVarTuples& aSharedTuples,
                                          const TPackedPointNumbers& aSharedPointNumbers) {
  // Both parts go straight to their streams: the record's writer builds
  // them aside and drops them when this raises.
  const int64_t start = aStreamData.Position();
  SaveVariationData(aStreamData, aSharedPointNumbers);
  SaveHeaderRecord(aStreamHeaders, aSharedTuples, aStreamData.Position() - start);
}

void TTupleVariationHeader::SaveHeaderRecord(TStream& aStreamHeaders, TVarTuples& aSharedTuples, int64_t aDataSize) {
  const int64_t size = aDataSize;
  if (size > 0xFFFF) RaiseError(GlyphText("variation data of " + std::to_string(size) + " bytes does not fit 16 bits"));
  fVariationDataSize = static_cast<int>(size);
  const int index = aSharedTuples.Force(fPeakTuple);
  if (aSharedTuples.Count() > 4095) RaiseError("Too many shared tuples.");
  const bool intermediate = NeedsIntermediateRegion();
  const int tupleIndex = index + (intermediate ? 0x4000 : 0) + (fHasPrivatePointNumbers ? 0x2000 : 0);
  if (fVariationDataSize >= 0 && tupleIndex >= 0 && tupleIndex <= 0xFFFF) {
    // Both fields in one write.
    const uint8_t fields[4] = {uint8_t(fVariationDataSize >> 8), uint8_t(fVariationDataSize), uint8_t(tupleIndex >> 8),
                               uint8_t(tupleIndex)};
    aStreamHeaders.WriteBuffer(fields, 4);
  } else {
    WriteUInt16BE(aStreamHeaders, fVariationDataSize);
    WriteUInt16BE(aStreamHeaders, tupleIndex);
  }
  if (intermediate) {
    fStartTuple.SaveToStream(aStreamHeaders);
    fEndTuple.SaveToStream(aStreamHeaders);
  }
}

// ---- TTupleVariationHeaders -----------------------------------------------

TTupleVariationHeaders::TTupleVariationHeaders(const TVarOutline* aOutline, TObjectEx* aDefault)
    : TObjectVarHeaderList(aDefault), fOutline(aOutline) {}

TTupleVariationHeaders::TTupleVariationHeaders(TGlyphLayers& aLayers)
    : TObjectVarHeaderList(aLayers.DefaultMaster() ? aLayers.DefaultMaster()->MasterRef() : nullptr),
      fOwnedOutline(std::make_unique<TInterpolatedLayerOutline>(aLayers.DefaultMaster(), aLayers.DefaultMaster())),
      fOutline(fOwnedOutline.get()),
      fLayers(&aLayers) {}

TTupleVariationHeaders::~TTupleVariationHeaders() = default;

bool TTupleVariationHeaders::GenerateLayer(TFontMaster* aMaster) {
  if (!fLayers) throw FontException("The glyph's variations were read without its layers");
  if (fLayers->FindByMaster(aMaster)) return true;
  TGlyphLayerMaster* def = fLayers->DefaultMaster();
  TGlyphLayerMaster* layer = fLayers->AddMaster(aMaster);
  TInterpolatedLayerOutline target(layer, def);
  const bool compatible = InterpolateFromDeltas(target, aMaster->Tuple(), false);
  // The deltas moved points in place: the outline's boxes learn it here.
  layer->Outline().Changed();
  return compatible;
}

void TTupleVariationHeaders::GenerateLayers(
    const std::vector<std::pair<TTupleVariationHeaders*, TFontMaster*>>& aPairs) {
  // The layers are added in walk order; each is filled with a copy of its
  // default layer's outline and moved by the point deltas on up to eight
  // threads (a layer on one; nothing reported meanwhile), then, in walk
  // order, receives the default metrics and the reports of the copy, the
  // component and metric deltas and the report of its change. While every
  // glyph met has its default master's layer, no pair names the default
  // master and each glyph's pairs come together, adding a layer changes no
  // later pair's default layer or look-up: the layers are then made on the
  // threads too and added before the reports. Otherwise the layers made so
  // far are added, and the rest made and added here, in walk order.
  struct TJob {
    TTupleVariationHeaders* Headers;
    TFontMaster* Master;
    size_t MasterIndex;            // in masters below
    TGlyphLayerMaster* Default;
    TGlyphLayerMaster* Layer;      // null until made
    size_t First;                  // the job's stretch of the scalars and marks
    std::unique_ptr<TGlyphLayerMaster> Made{};
    std::optional<TInterpolatedLayerOutline> Target{};
    size_t Stop = SIZE_MAX;        // the incompatible or failing header
    bool Copied = false;
    std::exception_ptr Error{};
  };
  std::vector<TJob> jobs;
  jobs.reserve(aPairs.size());
  // The masters of the jobs, each once.
  std::vector<const TFontMaster*> masters;
  const auto masterIndex = [&masters](const TFontMaster* aMaster) {
    for (size_t m = masters.size(); m-- > 0;)
      if (masters[m] == aMaster) return m;
    masters.push_back(aMaster);
    return masters.size() - 1;
  };
  size_t stretch = 0;
  std::exception_ptr making;
  bool deferred = true;
  const auto addDeferred = [&] {
    for (TJob& job : jobs) {
      if (job.Layer) continue;
      job.Layer = job.Headers->fLayers->AddMaster(job.Master);
      job.Target.emplace(job.Layer, job.Default);
    }
  };
  // The first pair that comes back to a stack after pairs of another one
  // (none: SIZE_MAX); from there on the layers are made here.
  size_t firstReturn = SIZE_MAX;
  {
    std::vector<std::pair<const TGlyphLayers*, size_t>> runs;  // a stack's pairs: the stack, the first pair
    for (size_t i = 0; i < aPairs.size(); ++i)
      if (runs.empty() || runs.back().first != aPairs[i].first->fLayers) runs.emplace_back(aPairs[i].first->fLayers, i);
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? std::less<const TGlyphLayers*>()(a.first, b.first) : a.second < b.second;
    });
    for (size_t i = 1; i < runs.size(); ++i)
      if (runs[i].first == runs[i - 1].first) firstReturn = std::min(firstReturn, runs[i].second);
  }
  try {
    // The current layer stack and its first job.
    const TGlyphLayers* current = nullptr;
    size_t currentFirst = 0;
    // While deferred, the current stack gets no layer: its default layer
    // stays, and a master that has a job of the stack has no layer in it
    // and passed every test below when its job was made.
    TGlyphLayerMaster* currentDefault = nullptr;
    for (size_t pair = 0; pair < aPairs.size(); ++pair) {
      // The stacks are far apart in memory: a stack a few glyphs ahead is
      // asked for, and its first layer once the stack is there.
      if (pair + 16 < aPairs.size()) __builtin_prefetch(aPairs[pair + 16].first->fLayers);
      if (pair + 8 < aPairs.size())
        if (const TGlyphLayers* ahead = aPairs[pair + 8].first->fLayers; ahead && ahead->Count() > 0)
          __builtin_prefetch(ahead->Items(0));
      const auto& headers = aPairs[pair].first;
      const auto& master = aPairs[pair].second;
      if (!headers->fLayers) throw FontException("The glyph's variations were read without its layers");
      if (deferred && headers->fLayers != current) {
        if (pair == firstReturn) {
          deferred = false;
          addDeferred();
        }
        current = headers->fLayers;
        currentFirst = jobs.size();
        currentDefault = current->DefaultMaster();
      }
      if (deferred && std::any_of(jobs.begin() + static_cast<std::ptrdiff_t>(currentFirst), jobs.end(),
                                  [master](const TJob& aJob) { return aJob.Master == master; }))
        continue;
      if (headers->fLayers->FindByMaster(master)) continue;
      TGlyphLayerMaster* def = deferred ? currentDefault : headers->fLayers->DefaultMaster();
      if (deferred && (!def || !def->MasterRef() || !def->MasterRef()->IsDefault() || master->IsDefault())) {
        deferred = false;
        addDeferred();
      }
      if (deferred) {
        jobs.push_back(TJob{headers, master, masterIndex(master), def, nullptr, stretch});
      } else {
        TGlyphLayerMaster* layer = headers->fLayers->AddMaster(master);
        jobs.push_back(TJob{headers, master, masterIndex(master), def, layer, stretch});
        jobs.back().Target.emplace(layer, def);
      }
      stretch += headers->fItems.size();
    }
  } catch (...) {
    // The layers made so far are finished first, as one by one.
    making = std::current_exception();
  }
  // Per header of each job: its scalar, where it moved the points (the
  // scalar is only read there).
  const std::unique_ptr<double[]> scalars(new double[stretch]);
  std::vector<uint8_t> moved(stretch, 0);
  // Headers of one shared region have equal regions: the scalar of a
  // shared region at a master is worked out once per thread and kept for
  // the call (NaN until then).
  thread_local std::vector<double> tSharedScalars;
  thread_local uint64_t tSharedScalarsCall = 0;
  static std::atomic<uint64_t> calls{0};
  const uint64_t call = ++calls;
  const auto applyPoints = [&](const TTupleVariationHeader& aHeader, TJob& aJob, double& aScalar) {
    const int shared = aHeader.SharedRegion();
    if (shared < 0) return aHeader.ApplyPoints(*aJob.Target, aJob.Master->Tuple(), false, aScalar);
    std::vector<double>& known = tSharedScalars;
    if (tSharedScalarsCall != call) {
      known.clear();
      tSharedScalarsCall = call;
    }
    const size_t at = size_t(shared) * masters.size() + aJob.MasterIndex;
    if (known.size() <= at) known.resize(at + 1, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(known[at])) known[at] = aHeader.CalcAxisScalar(aJob.Master->Tuple(), false);
    aScalar = known[at];
    return aHeader.ApplyPointsScaled(*aJob.Target, aScalar);
  };
  const auto move = [&](size_t aIndex) {
    TJob& job = jobs[aIndex];
    const auto& items = job.Headers->fItems;
    size_t h = 0;
    try {
      if (!job.Layer) {
        job.Made = std::make_unique<TGlyphLayerMaster>(job.Headers->fLayers, job.Master);
        job.Layer = job.Made.get();
        job.Target.emplace(job.Layer, job.Default);
      }
      if (job.Default) job.Layer->DuplicateOutlineUnreported(*job.Default);
      job.Copied = true;
      for (; h < items.size(); ++h) {
        double s = 0;
        const auto applied = applyPoints(*items[h], job, s);
        if (applied == TTupleVariationHeader::TPointsApplied::paIncompatible) {
          job.Stop = h;
          return;
        }
        if (applied == TTupleVariationHeader::TPointsApplied::paMoved) {
          moved[job.First + h] = 1;
          scalars[job.First + h] = s;
        }
      }
    } catch (...) {
      job.Error = std::current_exception();
      job.Stop = h;
    }
  };
  // Adds the layers a stack's jobs made (a stack's jobs come together: it
  // grows once for them), in walk order; raises the error of a job whose
  // layer could not be made.
  const auto addMade = [&](size_t aFirst, size_t aLast) {
    TGlyphLayers* stack = jobs[aFirst].Headers->fLayers;
    int32_t made = 0;
    for (size_t i = aFirst; i < aLast; ++i)
      if (jobs[i].Made) ++made;
    if (made > 1) stack->Reserve(stack->Count() + made);
    for (size_t i = aFirst; i < aLast; ++i) {
      TJob& job = jobs[i];
      if (!job.Layer) std::rethrow_exception(job.Error);
      if (!job.Made) continue;
      stack->Add(std::move(job.Made));
      stack->Changed();
    }
  };
  const auto finish = [&](TJob& aJob) {
    if (aJob.Default) {
      aJob.Layer->FinishDuplicate(*aJob.Default);
    } else {
      aJob.Layer->Duplicate_C222(nullptr, false, false);
      aJob.Layer->Metrics().Clear();
    }
    if (!aJob.Copied) std::rethrow_exception(aJob.Error);
    const auto& items = aJob.Headers->fItems;
    for (size_t h = 0; h < std::min(aJob.Stop, items.size()); ++h)
      if (moved[aJob.First + h]) items[h]->ApplyMembers(*aJob.Target, scalars[aJob.First + h]);
    if (aJob.Error) std::rethrow_exception(aJob.Error);
    if (aJob.Stop != SIZE_MAX) aJob.Target->ClearToDefaultMetrics();
    // The deltas moved points in place: the outline's boxes learn it here.
    aJob.Layer->Outline().Changed();
  };
  if (!deferred || making || jobs.size() < 64) {
    if (jobs.size() >= 64) {
      ParallelForEachIndex(jobs.size(), 16, 8, move);
    } else {
      for (size_t i = 0; i < jobs.size(); ++i) move(i);
    }
    for (size_t i = 0; i < jobs.size();) {
      const size_t first = i;
      while (i < jobs.size() && jobs[i].Headers->fLayers == jobs[first].Headers->fLayers) ++i;
      addMade(first, i);
    }
    for (TJob& job : jobs) finish(job);
    if (making) std::rethrow_exception(making);
    return;
  }
  // Every layer is made on the threads, each stack's jobs come together.
  // Adding a stack's layers and finishing a copied and moved layer that has
  // its default layer write nothing but the layer, its stack and its glyph;
  // of the glyph, only its mutation token, which draws on the font's
  // counter. So each stack is made, moved, added to and finished on one
  // thread, its jobs in walk order, when all of them were copied and moved
  // in full; its glyph's token bumps are counted aside (those of the adding
  // apart from those of the finishing) and replayed here: first every
  // stack's adding in walk order, then every stack's finishing, as the
  // adding of all layers and then their finishing one by one would bump
  // them. A stack with an incompatible or failing job is added to and
  // finished here, in the same two walks. (A fault on the threads, which a
  // layer copied and moved in full does not meet, ends the call with the
  // first such stack's error in walk order.)
  struct TStack {
    size_t First, Last;
    TDeferredLoadCapture Added{};
    TDeferredLoadCapture Finished{};
    std::exception_ptr AddError{};
    std::exception_ptr Error{};
    bool Done = false;
  };
  std::vector<TStack> stacks;
  for (size_t i = 0; i < jobs.size();) {
    const size_t first = i;
    while (i < jobs.size() && jobs[i].Headers->fLayers == jobs[first].Headers->fLayers) ++i;
    stacks.push_back(TStack{first, i});
  }
  ParallelForEachIndex(stacks.size(), 4, 8, [&](size_t aIndex) {
    TStack& stack = stacks[aIndex];
    for (size_t i = stack.First; i < stack.Last; ++i) move(i);
    for (size_t i = stack.First; i < stack.Last; ++i) {
      const TJob& job = jobs[i];
      if (!job.Default || !job.Copied || job.Error || job.Stop != SIZE_MAX) return;
    }
    stack.Done = true;
    try {
      const TDeferredLoadScope scope(stack.Added);
      addMade(stack.First, stack.Last);
    } catch (...) {
      stack.AddError = std::current_exception();
      return;
    }
    const TDeferredLoadScope scope(stack.Finished);
    try {
      for (size_t i = stack.First; i < stack.Last; ++i) finish(jobs[i]);
    } catch (...) {
      stack.Error = std::current_exception();
    }
  });
  const auto replay = [&](const TStack& aStack, const TDeferredLoadCapture& aCapture) {
    if (IGlyphLayersHost* host = jobs[aStack.First].Headers->fLayers->Host())
      for (int32_t b = 0; b < aCapture.MutationBumps; ++b) host->BumpMutationToken();
  };
  for (TStack& stack : stacks) {
    if (!stack.Done) {
      addMade(stack.First, stack.Last);
      continue;
    }
    replay(stack, stack.Added);
    if (stack.AddError) std::rethrow_exception(stack.AddError);
  }
  for (TStack& stack : stacks) {
    if (!stack.Done) {
      for (size_t i = stack.First; i < stack.Last; ++i) finish(jobs[i]);
      continue;
    }
    replay(stack, stack.Finished);
    if (stack.Error) std::rethrow_exception(stack.Error);
  }
}

double TTupleVariationHeaders::Deviation(int i, int j, double s) const {
  const TDeltaList& di = Items(i)->Deltas();
  const TDeltaList& dj = Items(j)->Deltas();
  double result = 0;
  for (int k = 0; k < di.Count(); ++k) {
    const TCoordinatePoint a = di[k].delta, b = dj[k].delta;
    result = std::max({result, std::fabs(s * b.X - a.X), std::fabs(s * b.Y - a.Y)});
  }
  return result;
}

bool TTupleVariationHeaders::InterpolateFromDeltas(TVarOutline& aLayer, const TVarTuple& aLocation,
                                                   bool aAllowExtrapolation) const {
  aLayer.DuplicateDefaultOutline();
  for (const auto& h : fItems)
    if (!h->Apply(aLayer, aLocation, aAllowExtrapolation)) {
      aLayer.ClearToDefaultMetrics();
      return false;
    }
  return true;
}

bool TTupleVariationHeaders::FullyCompatible() const {
  for (const auto& h : fItems)
    if (h->Incompatible()) return false;
  return true;
}

void TTupleVariationHeaders::LoadFromStream(TStream& aStream, int64_t aLength, int aAxisCount,
                                            const TVarTuples& aSharedTuples) {
  const int glyph = fOutline ? fOutline->GlyphIndex() : -1;
  auto fail = [glyph](const std::string& aText) -> EReadException {
    return EReadException("Glyph " + std::to_string(glyph) + " variation data: " + aText);
  };
  if (aLength < 0) throw fail("negative length");
  if (aStream.Remaining() < aLength) throw fail("window past the end of the table");
  if (aLength == 0) return;
  // A memory stream is parsed in place; any other stream's window is copied.
  std::vector<uint8_t> bytes;
  const uint8_t* base = nullptr;
  if (auto* memory = dynamic_cast<TMemoryStream*>(&aStream)) {
    base = memory->Memory() + memory->Position();
    aStream.Seek(aLength, TSeekOrigin::soCurrent);
  } else {
    bytes.resize(static_cast<size_t>(aLength));
    aStream.ReadBuffer(bytes.data(), aLength);
    base = bytes.data();
  }
  LoadFromBytes(base, aLength, aAxisCount, aSharedTuples);
}

void TTupleVariationHeaders::LoadFromBytes(const uint8_t* aBase, int64_t aLength, int aAxisCount,
                                           const TVarTuples& aSharedTuples) {
  const int glyph = fOutline ? fOutline->GlyphIndex() : -1;
  auto fail = [glyph](const std::string& aText) -> EReadException {
    return EReadException("Glyph " + std::to_string(glyph) + " variation data: " + aText);
  };
  if (aLength < 0) throw fail("negative length");
  if (aLength == 0) return;
  const uint8_t* base = aBase;
  // The headers are appended as they are read; a failure takes them back.
  const size_t first = fItems.size();
  try {
    TByteCursor window{base, base + aLength};
    const uint16_t countField = window.U16();
    const uint16_t dataOffset = window.U16();
    const int count = countField & 0x0FFF;
    window.Need(int64_t(count) * 4);
    fItems.reserve(first + size_t(count));
    for (int k = 0; k < count; ++k) {
      fItems.push_back(std::make_unique<TTupleVariationHeader>(fOutline));
      fItems.back()->LoadFromStream(window, aAxisCount, aSharedTuples);
    }
    if (dataOffset > aLength) throw EReadException("data offset past the end of the record");
    TByteCursor data{base + dataOffset, base + aLength};
    TPackedPointNumbers shared;
    if (countField & 0x8000) shared.LoadFromFontStream(data);
    // Every header has a delta per numbered item and phantom point; the
    // deltas of up to kSharedDeltas of them share one block.
    constexpr int kSharedDeltas = 2048;
    const int n = (fOutline ? fOutline->NumberedItemCount() : 0) + 4;
    const int perBlock = std::max(1, kSharedDeltas / n);
    std::shared_ptr<TVarDelta[]> block;
    for (size_t k = first; k < fItems.size(); ++k) {
      TTupleVariationHeader& h = *fItems[k];
      const int inBlock = int(k - first) % perBlock;
      if (inBlock == 0)
        block = std::make_shared<TVarDelta[]>(size_t(n) * size_t(std::min<size_t>(perBlock, fItems.size() - k)));
      h.fDeltas.Attach(block, block.get() + size_t(inBlock) * size_t(n), n);
      const int64_t size = h.fVariationDataSize;
      if (data.Remaining() < size) throw EReadException("header data past the end of the record");
      TByteCursor own{data.Pos, data.Pos + size};
      h.ReadVariationData(own, shared);
      data.Pos += size;
    }
  } catch (const EReadException& e) {
    fItems.resize(first);
    throw fail(e.Message());
  } catch (const EListError& e) {
    fItems.resize(first);
    throw fail(e.Message());
  } catch (...) {
    fItems.resize(first);
    throw;
  }
}

TGlyphVariationsSaved TTupleVariationHeaders::PrepareForSave() {
  fPrepared = false;
  fSharedPointNumbers.Reset();
  fPreparedData.Clear();
  fPreparedDataEnds.clear();
  if (!FullyCompatible()) return TGlyphVariationsSaved::gvsIncompatible;
  if (Count() > 4095)
    RaiseFontExceptionFmt("Too many tuple variation headers (%d) for glyph %d",
                          {Count(), fOutline ? fOutline->GlyphIndex() : -1});
  for (int i = Count() - 1; i >= 0; --i) {
    fItems[size_t(i)]->PrepareForSave();
    if (fItems[size_t(i)]->Empty()) Delete(i);
  }
  if (Count() == 0) return TGlyphVariationsSaved::gvsNothing;
  ChooseSharedPointNumbers(fSharedPointNumbers);
  // The data too is written here, where the lists of several glyphs may be
  // prepared at once.
  try {
    for (const auto& h : fItems) {
      h->SaveVariationData(fPreparedData, fSharedPointNumbers);
      fPreparedDataEnds.push_back(fPreparedData.Position());
    }
  } catch (...) {
    fPreparedData.Clear();
    fPreparedDataEnds.clear();
  }
  fPrepared = true;
  fPreparedResult = TGlyphVariationsSaved::gvsWritten;
  return fPreparedResult;
}

TGlyphVariationsSaved TTupleVariationHeaders::SaveToStream(TStream& aStream, TVarTuples& aSharedTuples) {
  const int glyph = fOutline ? fOutline->GlyphIndex() : -1;
  const TGlyphVariationsSaved prepared = fPrepared ? fPreparedResult : PrepareForSave();
  fPrepared = false;
  if (prepared != TGlyphVariationsSaved::gvsWritten) return prepared;
  const TPackedPointNumbers& shared = fSharedPointNumbers;
  const int tupleCount = aSharedTuples.Count();
  // The record and its headers are put together in buffers this thread
  // keeps for the next glyph (a glyph's record is written whole or not at
  // all).
  thread_local TMemoryStream record, headers;
  record.SetSize(0);
  record.SetPosition(0);
  headers.SetSize(0);
  headers.SetPosition(0);
  try {
    TMemoryStream written;
    TMemoryStream* data = &written;
    if (!fPreparedDataEnds.empty() && fPreparedDataEnds.size() == fItems.size()) {
      int64_t start = 0;
      for (size_t k = 0; k < fItems.size(); ++k) {
        fItems[k]->SaveHeaderRecord(headers, aSharedTuples, fPreparedDataEnds[k] - start);
        start = fPreparedDataEnds[k];
      }
      data = &fPreparedData;
    } else {
      for (auto& h : fItems) h->SaveToStreams(headers, written, aSharedTuples, shared);
    }
    const int64_t dataOffset = headers.Size() + 4;
    if (dataOffset > 0xFFFF)
      RaiseFontException("Glyph " + std::to_string(glyph) + ": variation headers of " +
                         std::to_string(headers.Size()) + " bytes do not fit 16 bits");
    WriteUInt16BE(record, Count() + (shared.IsEmpty() ? 0 : 0x8000));
    WriteUInt16BE(record, dataOffset);
    headers.SaveToStream(record);
    if (!shared.IsEmpty()) shared.SaveToFontStream(record);
    data->SaveToStream(record);
  } catch (const FontException&) {
    aSharedTuples.Truncate(tupleCount);
    throw;
  } catch (const EWriteException& e) {
    aSharedTuples.Truncate(tupleCount);
    RaiseFontException("Glyph " + std::to_string(glyph) + ": " + e.Message());
  }
  fPreparedData.Clear();
  fPreparedDataEnds.clear();
  record.SaveToStream(aStream);
  return TGlyphVariationsSaved::gvsWritten;
}

}  // namespace vc
