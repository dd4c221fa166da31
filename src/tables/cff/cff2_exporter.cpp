/*
 * Builds a CFF2 table from the outlines of a font, with blended charstrings where the font has
 * several masters. SaveToStream first gives each glyph its set of variation regions, then writes
 * the charstrings, then extracts subroutines, and computes offsets only once the pieces have their
 * final sizes. A variable glyph sends each segment through a batch of operands that FlushBatch
 * writes with or without blends. The batch lives in members that are reused, so one exporter can
 * write only one glyph at a time. Regions are added to a glyph's set in the order of its tuple
 * headers, and the deltas of a blend follow that same order.
 */
#include "tables/cff/cff2_exporter.h"

#include <algorithm>
#include <exception>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/parallel_for.h"
#include "runtime/utils_format.h"
#include "tables/cff/cff_charstrings.h"
#include "tables/cff/cff_primitives.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/interpolators.h"
#include "variation/item_variation_store.h"
#include "variation/tuple_variations.h"
#include "variation/variation_axes.h"
#include "variation/variation_region.h"

namespace vc {

namespace {

constexpr uint8_t kOpVsIndex = 15;
constexpr uint8_t kOpBlend = 16;

int32_t RoundedCoordinate(double aValue) {
  // Rounded in 64 bits first, so that the range test sees the overflow before the value is
  // narrowed. The tighter limit on what a charstring can hold is applied in WriteValue.
  const int64_t r = RoundToInt(aValue);
  if (r < INT32_MIN || r > INT32_MAX) throw Exception(SafeFormat("CFF2: charstring value out of range: %d", {r}));
  return static_cast<int32_t>(r);
}

// A five-byte DICT integer (29 and a big-endian 32-bit value).
void WriteDictInt32(TStream& aStream, int64_t aValue) {
  // The five-byte form is used even for small values. The length of a DICT therefore does not
  // depend on the offsets in it, and these can be computed before the DICT is written.
  if (aValue < INT32_MIN || aValue > INT32_MAX) throw EWriteException("CFF2: a DICT offset exceeds 32 bits");
  WriteUInt8(aStream, 29);
  WriteUInt32BE(aStream, static_cast<uint32_t>(static_cast<int32_t>(aValue)));
}

void Append(TStream& aStream, TMemoryStream& aPiece) {
  if (aPiece.Size() > 0) aStream.WriteBuffer(aPiece.Memory(), aPiece.Size());
}

}  // namespace

// One relative operand of a segment with its per-region deltas.
struct TCFF2Exporter::TPointValue {
  int32_t Value = 0;
  // Points at one delta per region in a buffer of WriteVariableCharString; it is not owned and is
  // valid only until the next segment fills that buffer.
  const int32_t* Deltas = nullptr;
};

TCFF2Exporter::TCFF2Exporter(TFontContainer& aFontContainer, TFontMaster* aDefaultMaster)
    : fFontContainer(aFontContainer), fDefaultMaster(aDefaultMaster) {
  TFontMasters& masters = fFontContainer.FontMasters();
  for (int32_t i = 0; i < masters.Count(); ++i) {
    TFontMaster* master = &masters.Items(i);
    if (!master->GetIsDefault()) fNonDefaultMasters.push_back(master);
  }
  // Settled once, at construction: masters added to the font later are not noticed.
  fIsVariable = !fNonDefaultMasters.empty();
}

TCFF2Exporter::~TCFF2Exporter() = default;

// ---- the table -------------------------------------------------------------

void TCFF2Exporter::SaveToStream(TStream& aStream) {
  // Warnings and the variation store are emptied first, so a second save does not pile up on the
  // results of the first.
  fWarnings.clear();
  const int32_t glyphCount = fFontContainer.Count();
  if (fIsVariable) {
    if (!fItemVariationStore) fItemVariationStore = std::make_unique<TItemVariationStore>();
    fItemVariationStore->Clear();
    AssignVsIndexes();
  }

  TCharStringStreams charStrings(static_cast<size_t>(glyphCount));
  for (int32_t i = 0; i < glyphCount; ++i) {
    charStrings[size_t(i)] = std::make_unique<TMemoryStream>();
    TGlyphContainer& glyph = *fFontContainer.Items(i);
    // An index of -1 marks a glyph written without variations. It then holds only its default
    // outline, even in a variable font.
    const int32_t vsIndex = fIsVariable ? fPerGlyphVsIndex[size_t(i)] : -1;
    if (vsIndex >= 0)
      WriteVariableCharString(*charStrings[size_t(i)], glyph, vsIndex);
    else
      WriteDefaultCharString(*charStrings[size_t(i)], glyph);
  }
  auto charStringBytes = [&charStrings] {
    int64_t total = 0;
    for (const auto& c : charStrings) total += c->Size();
    return total;
  };
  fCharStringBytesBefore = charStringBytes();
  TCharStringStreams subroutines;
  // Runs only for variable fonts and may shorten the charstrings in place, which is why their size
  // is taken before and after it. The INDEX must be written after this step.
  if (fIsVariable) ExtractSubroutines(charStrings, subroutines);
  fCharStringBytesAfter = charStringBytes();

  TMemoryStream charStringsIndex;
  WriteIndex(charStringsIndex, charStrings);
  TMemoryStream localSubrs;
  if (!subroutines.empty()) WriteIndex(localSubrs, subroutines);
  // BlueValues -15 0, then Subrs at the offset 9 (the local INDEX follows
  // the nine bytes of this DICT at once).
  TMemoryStream privateDict;
  // A one-byte DICT integer stores its value plus 139, so 124 stands for -15 and 139 for 0; 6 is
  // the operator.
  for (uint8_t b : {uint8_t(124), uint8_t(139), uint8_t(6)}) WriteUInt8(privateDict, b);
  if (!subroutines.empty()) {
    // The nine bytes are the 3 above, 5 for this integer and 1 for the operator. A new entry in
    // this DICT would move the subroutines and change the offset.
    WriteDictInt32(privateDict, 9);
    WriteUInt8(privateDict, 19);
  }
  TMemoryStream variationStore;
  if (fIsVariable) {
    TMemoryStream store;
    fItemVariationStore->SaveToStream(store, fFontContainer.VariationAxes());
    // The length field has 16 bits and does not count its own two bytes.
    if (store.Size() > 0xFFFF)
      RaiseFontExceptionFmt("CFF2: the VariationStore of %d bytes does not fit its 16-bit length",
                            {int64_t(store.Size())});
    WriteUInt16BE(variationStore, static_cast<uint16_t>(store.Size()));
    Append(variationStore, store);
  }

  // Header of 5 bytes, Top DICT, and 4 bytes for the empty Global Subr INDEX. The Top DICT written
  // below takes 5 + 1 + 5 + 2 = 13 bytes, or 19 with the store's entry, so TopDictLength has to
  // agree: the charstrings start at 22 or at 28.
  const int64_t charStringsOffset = 5 + TopDictLength() + 4;
  const int64_t fdArrayOffset = charStringsOffset + charStringsIndex.Size();
  // The FDArray takes 18 bytes: a count of 4, the offset size of 1, two one-byte offsets and the
  // Font DICT of 11.
  const int64_t privateOffset = fdArrayOffset + 18;
  // The pieces must be appended below in exactly the order these sums assume. This offset points
  // at the store's 16-bit length, not behind it.
  const int64_t storeOffset = privateOffset + privateDict.Size() + localSubrs.Size();

  TMemoryStream table;
  WriteUInt8(table, 2);
  WriteUInt8(table, 0);
  WriteUInt8(table, 5);
  WriteUInt16BE(table, static_cast<uint16_t>(TopDictLength()));
  WriteDictInt32(table, charStringsOffset);
  WriteUInt8(table, 17);
  WriteDictInt32(table, fdArrayOffset);
  WriteUInt8(table, 12);
  WriteUInt8(table, 36);
  if (fIsVariable) {
    WriteDictInt32(table, storeOffset);
    WriteUInt8(table, 24);
  }
  WriteUInt32BE(table, 0);  // the empty Global Subr INDEX
  Append(table, charStringsIndex);
  // The FDArray: one Font DICT of 11 bytes, Private with its size and offset.
  WriteUInt32BE(table, 1);
  WriteUInt8(table, 1);
  // The two offsets of the INDEX, counted from 1: the Font DICT starts at 1 and ends before 1 + 11
  // = 12.
  WriteUInt8(table, 1);
  WriteUInt8(table, 12);
  WriteDictInt32(table, privateDict.Size());
  WriteDictInt32(table, privateOffset);
  WriteUInt8(table, 18);
  Append(table, privateDict);
  Append(table, localSubrs);
  Append(table, variationStore);
  // The table is assembled in memory, so an error raised before this line leaves aStream
  // untouched.
  Append(aStream, table);
}

void TCFF2Exporter::WriteIndex(TStream& aStream, const TCharStringStreams& aItems) {
  const int64_t n = static_cast<int64_t>(aItems.size());
  if (n > int64_t(UINT32_MAX)) throw EWriteException("CFF2: too many INDEX items");
  int64_t total = 0;
  for (const auto& item : aItems) total += item->Size();
  if (total + 1 > int64_t(UINT32_MAX)) throw EWriteException("CFF2: INDEX data too large");
  WriteUInt32BE(aStream, static_cast<uint32_t>(n));
  // An empty INDEX is its count alone, with no offset size and no offsets.
  if (n == 0) return;
  // The largest offset is total + 1. Each bound adds the offset width times the item count to the
  // data, which is stricter, so the chosen width always holds that offset. 200 bytes in 10 items
  // give 210 and one-byte offsets; in 60 items they give 260 and two-byte offsets.
  int offSize = 4;
  if (total + n < 256)
    offSize = 1;
  else if (total + 2 * n < 65536)
    offSize = 2;
  else if (total + 3 * n < 16777216)
    offSize = 3;
  WriteUInt8(aStream, static_cast<uint8_t>(offSize));
  // Offsets count from 1, and there is one more of them than items, so the last one marks the end.
  // Items of 3 and 5 bytes give 1, 4, 9.
  uint32_t offset = 1;
  WriteOffset(aStream, offSize, offset);
  for (const auto& item : aItems) {
    offset += static_cast<uint32_t>(item->Size());
    WriteOffset(aStream, offSize, offset);
  }
  for (const auto& item : aItems) Append(aStream, *item);
}

// ---- regions per glyph -----------------------------------------------------

void TCFF2Exporter::AssignVsIndexes() {
  const int32_t glyphCount = fFontContainer.Count();
  // Glyphs that any test below turns away keep this -1 and are written without variations.
  fPerGlyphVsIndex.assign(size_t(glyphCount), -1);
  TVariationAxes& axes = fFontContainer.VariationAxes();

  // Each glyph's compatibility and interpolator touch only its own layers:
  // they are settled on worker threads, then used in glyph order.
  std::vector<TGlyphLayerInterpolator*> interpolators(size_t(glyphCount), nullptr);
  // Bytes rather than vector<bool>: threads write neighbouring entries at the same time, and
  // packed bits would share memory.
  std::vector<uint8_t> compatible(size_t(glyphCount), 0);
  std::vector<std::exception_ptr> failures(interpolators.size());
  ParallelForEachIndex(size_t(glyphCount), 16, std::min<size_t>(8, size_t(glyphCount) / 64 + 1), [&](size_t i) {
    TGlyphLayers* layers = fFontContainer.Items(int32_t(i))->Layers();
    if (!layers) return;
    try {
      compatible[i] = layers->HasCompatibleOutlines();
      if (compatible[i]) interpolators[i] = layers->PrepareInterpolator();
    } catch (...) {
      // An exception must not leave the worker, so it is kept under its glyph's index. The loop
      // after the parallel part rethrows the first one in glyph order, whichever thread failed
      // first.
      failures[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);

  TItemVariationStore& store = *fItemVariationStore;
  TItemVariationDataSubtables& subtables = store.ItemVariationDataSubtables();
  for (int32_t i = 0; i < glyphCount; ++i) {
    TGlyphContainer& glyph = *fFontContainer.Items(i);
    TGlyphLayers* layers = glyph.Layers();
    if (!layers) continue;
    const std::string warning = "Glyph " + glyph.Name() + ": written without variations (incompatible masters)";
    if (!compatible[size_t(i)]) {
      // A glyph with a single master layer has nothing to vary, so only glyphs with several are
      // worth a warning.
      if (layers->MasterCount() > 1) fWarnings.push_back(warning);
      continue;
    }
    TTupleVariationHeaders& headers = interpolators[size_t(i)]->TupleVariationHeaders();
    // Compatible masters without any header mean there is nothing to blend, so the glyph stays
    // static without a warning.
    if (headers.Count() == 0) continue;
    // Every header must give a delta for every point of the default layer.
    int32_t points = 0;
    if (TGlyphLayerMaster* layer = layers->FindByMaster(fDefaultMaster))
      for (const TContour* contour : layer->Outline().Elements().OutlineContours()) points += contour->Count();
    bool usable = headers.FullyCompatible();
    // WriteVariableCharString reads one delta per outline point without a further test. A longer
    // list passes, a shorter one would be read past its end.
    for (int h = 0; usable && h < headers.Count(); ++h) usable = headers[h]->Deltas().Count() >= points;
    if (!usable) {
      fWarnings.push_back(warning);
      continue;
    }
    TIntegerList regions;
    for (int h = 0; h < headers.Count(); ++h) {
      const TTupleVariationHeader& header = *headers[h];
      const TVariationRegion region(header.StartTuple(), header.PeakTuple(), header.EndTuple(), &axes);
      regions.Add(store.ForceRegion(region));
    }
    // Glyphs with the same list of regions share a subtable. If the first glyph uses regions 0 and
    // 1, it creates subtable 0; a second one with the same list gets index 0 too, and a glyph with
    // region 1 alone creates subtable 1.
    int32_t index = subtables.FindEqualRegion(regions);
    if (index < 0) {
      store.AddSubtable().RegionIndexes().Assign(regions);
      index = subtables.Count() - 1;
    }
    fPerGlyphVsIndex[size_t(i)] = index;
  }
  // The store is written for a variable font even when no glyph varies, and it then holds this one
  // subtable without regions.
  if (subtables.Count() == 0) store.AddSubtable();
}

// ---- charstrings -----------------------------------------------------------

namespace {

// Null when the glyph has no layers or none for this master. The writers then leave the charstring
// empty, but its place in the INDEX remains, so later glyphs keep their numbers.
TGlyphLayerMaster* DefaultLayer(TGlyphContainer& aGlyph, TFontMaster* aMaster) {
  TGlyphLayers* layers = aGlyph.Layers();
  return layers ? layers->FindByMaster(aMaster) : nullptr;
}

// The writers below output contours only, so a component still present would silently vanish from
// the glyph. Components must be resolved before the export.
void RejectComponents(TGlyphContainer& aGlyph, TOutlineElements& aElements) {
  if (aElements.OutlineComponents().Count() > 0)
    RaiseFontExceptionFmt("CFF2: the glyph %s still holds components", {aGlyph.Name()});
}

}  // namespace

void TCFF2Exporter::WriteDefaultCharString(TStream& aStream, TGlyphContainer& aGlyph) {
  TGlyphLayerMaster* layer = DefaultLayer(aGlyph, fDefaultMaster);
  if (!layer) return;
  TOutlineElements& elements = layer->Outline().Elements();
  RejectComponents(aGlyph, elements);
  TCFFCharString charString(nullptr, nullptr);
  charString.SetIsCFF2(true);
  charString.SaveOutline(aStream, elements.OutlineContours(), 0);
}

void TCFF2Exporter::WriteVariableCharString(TStream& aStream, TGlyphContainer& aGlyph, int32_t aVsIndex) {
  TGlyphLayerMaster* layer = DefaultLayer(aGlyph, fDefaultMaster);
  if (!layer) return;
  TOutlineElements& elements = layer->Outline().Elements();
  RejectComponents(aGlyph, elements);
  TOutlineContours& contours = elements.OutlineContours();
  // CFF2 has no endchar operator, so a glyph without contours is a charstring of zero bytes.
  if (contours.Count() == 0) return;
  TTupleVariationHeaders& headers = aGlyph.Layers()->PrepareInterpolator()->TupleVariationHeaders();
  const int32_t R = headers.Count();
  if (R == 0) {
    WriteDefaultCharString(aStream, aGlyph);
    return;
  }
  const std::string& name = aGlyph.Name();
  TMemoryStream out;
  // A charstring without this operator uses subtable 0, so index 0 is left out. The operator has
  // to stand before the first blend.
  if (aVsIndex != 0) {
    WriteValue(out, aVsIndex);
    WriteUInt8(out, kOpVsIndex);
  }

  // Rounded deltas per region, point and coordinate. Regions are taken by
  // the number of axes their peak lies off the default, and each region's
  // deltas make up for the rounding of the regions taken before it that
  // reach its peak: a master at a region's peak comes back as its own
  // rounded outline, without one rounding error per region adding up.
  int32_t pointCount = 0;
  for (const TContour* contour : contours) pointCount += contour->Count();
  // Laid out by region: the delta of region r at point p is at r * pointCount + p, with p counted
  // through all contours.
  std::vector<int32_t> roundedX(size_t(R) * size_t(pointCount)), roundedY(roundedX.size());
  {
    std::vector<int32_t> order(static_cast<size_t>(R), 0);
    for (int32_t r = 0; r < R; ++r) order[size_t(r)] = r;
    auto offAxes = [&](int32_t r) {
      int32_t n = 0;
      for (double v : headers[r]->PeakTuple().Items()) n += v != 0;
      return n;
    };
    // The stable sort keeps regions with the same number of axes in header order, so the output
    // does not depend on the sorting algorithm.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return offAxes(a) < offAxes(b); });
    // [k][l]: the scalar of region order[l] at the peak of region order[k].
    std::vector<double> scalars(size_t(R) * size_t(R), 0.0);
    // Only the part below the diagonal is filled, since a region is corrected only for those taken
    // before it.
    for (int32_t k = 0; k < R; ++k)
      for (int32_t l = 0; l < k; ++l)
        scalars[size_t(k) * size_t(R) + size_t(l)] =
            headers[order[size_t(l)]]->CalcAxisScalar(headers[order[size_t(k)]]->PeakTuple(), false);
    int32_t p = 0;
    for (const TContour* contour : contours)
      for (int32_t j = 0; j < contour->Count(); ++j, ++p) {
        const TCoordinatePoint& point = contour->Items(j)->Coordinate;
        const double baseX = RoundedCoordinate(point.X), baseY = RoundedCoordinate(point.Y);
        for (int32_t k = 0; k < R; ++k) {
          const int32_t r = order[size_t(k)];
          const TCoordinatePoint& d = headers[r]->Deltas()[p].delta;
          double exactX = point.X + d.X, exactY = point.Y + d.Y, writtenX = baseX, writtenY = baseY;
          for (int32_t l = 0; l < k; ++l) {
            const double scalar = scalars[size_t(k) * size_t(R) + size_t(l)];
            if (scalar == 0) continue;
            const int32_t s = order[size_t(l)];
            const TCoordinatePoint& e = headers[s]->Deltas()[p].delta;
            exactX += scalar * e.X, exactY += scalar * e.Y;
            writtenX += scalar * roundedX[size_t(s) * size_t(pointCount) + size_t(p)];
            writtenY += scalar * roundedY[size_t(s) * size_t(pointCount) + size_t(p)];
          }
          // Say the base is 100, two single-axis regions have deltas of 10.4 and the corner region
          // has 0. The first two are written as 10. At the corner the exact value is 120.8 and the
          // written one 120, so its delta becomes round(0.8) = 1 and the corner comes out at 121.
          // Rounding each delta alone would give 120.
          roundedX[size_t(r) * size_t(pointCount) + size_t(p)] = RoundedCoordinate(exactX - writtenX);
          roundedY[size_t(r) * size_t(pointCount) + size_t(p)] = RoundedCoordinate(exactY - writtenY);
        }
      }
  }

  // The previously written point, its rounded position and rounded deltas;
  // per operand of the segment its relative value and relative deltas.
  int32_t px = 0, py = 0;
  // The pen starts at the origin with no deltas, and it carries over from one contour to the next,
  // because a move is relative to the last point written.
  std::vector<int32_t> pdx(size_t(R), 0), pdy(size_t(R), 0);
  std::vector<int32_t> cdx(pdx.size()), cdy(pdx.size());
  // Room for the three points of a curve. The buffer must not be resized while values points into
  // it.
  std::vector<int32_t> rel(size_t(6) * size_t(R));
  TPointValue values[6];
  int32_t count = 0;
  auto addPoint = [&](int32_t aFlat, const TCoordinatePoint& aPoint) {
    // Positions are rounded before they are subtracted, so errors do not add up along the contour:
    // 10.4 and 20.8 become 10 and 21, written as steps of 10 and 11. The deltas are differences of
    // rounded deltas in the same way.
    const int32_t x = RoundedCoordinate(aPoint.X), y = RoundedCoordinate(aPoint.Y);
    for (int32_t r = 0; r < R; ++r) {
      cdx[size_t(r)] = roundedX[size_t(r) * size_t(pointCount) + size_t(aFlat)];
      cdy[size_t(r)] = roundedY[size_t(r) * size_t(pointCount) + size_t(aFlat)];
    }
    for (int k = 0; k < 2; ++k) {
      int32_t* deltas = rel.data() + size_t(count) * size_t(R);
      const std::vector<int32_t>& current = k == 0 ? cdx : cdy;
      const std::vector<int32_t>& previous = k == 0 ? pdx : pdy;
      for (int32_t r = 0; r < R; ++r) deltas[r] = current[size_t(r)] - previous[size_t(r)];
      values[count].Value = k == 0 ? x - px : y - py;
      values[count].Deltas = deltas;
      ++count;
    }
    px = x, py = y;
    // The swap makes the current deltas the previous ones without copying. The old contents do not
    // matter, since the next call overwrites every entry.
    pdx.swap(cdx);
    pdy.swap(cdy);
  };
  // Both the default and all deltas must be zero. An operand that is 0 in the default master but
  // moves in another one cannot be left out.
  auto zero = [&](int aIndex) {
    return values[aIndex].Value == 0 && std::all_of(values[aIndex].Deltas, values[aIndex].Deltas + R,
                                                    [](int32_t d) { return d == 0; });
  };
  // Takes indexes into values, where x and y alternate: 0 and 1 are the first point, 4 and 5 the
  // third. A path operator clears the stack, so the batch starts from base 0, and resetting count
  // frees values for the next segment.
  auto emit = [&](std::initializer_list<int> aOperands, uint8_t aOperator) {
    ResetBatch(R);
    for (int k : aOperands) AddToBatch(values[k].Value, values[k].Deltas);
    FlushBatch(out, 0, name);
    WriteUInt8(out, aOperator);
    count = 0;
  };

  int32_t first = 0;
  for (const TContour* contour : contours) {
    const int32_t n = contour->Count();
    if (n == 0) continue;
    int32_t start = -1;
    // A contour has to begin with a move to an on-curve point, so the points are read from the
    // first such point onwards.
    for (int32_t j = 0; j < n && start < 0; ++j)
      if (contour->Items(j)->OnCurve) start = j;
    if (start < 0) RaiseFontExceptionFmt("CFF2: the glyph %s has a contour without on-curve points", {name});
    // Both helpers wrap around the contour: with 5 points and start 2, position 3 is item 0. flat
    // turns the same position into the index used in the rounded arrays.
    auto at = [&](int32_t j) { return contour->Items((start + j) % n); };
    auto flat = [&](int32_t j) { return first + (start + j) % n; };
    addPoint(flat(0), at(0)->Coordinate);
    // Tests for the shorter vertical (4) and horizontal (22) moves. If both parts are zero the
    // first form is taken and still writes its 0, because the operator needs an operand.
    if (zero(0))
      emit({1}, 4);
    else if (zero(1))
      emit({0}, 22);
    else
      emit({0, 1}, 21);
    // No line back to the start is written, since a charstring contour closes by itself.
    for (int32_t j = 1; j < n;) {
      if (at(j)->OnCurve) {
        addPoint(flat(j), at(j)->Coordinate);
        if (zero(1))
          emit({0}, 6);
        else if (zero(0))
          emit({1}, 7);
        else
          emit({0, 1}, 5);
        ++j;
        continue;
      }
      // Off-curve points must come in pairs followed by an on-curve point. In a contour of 6
      // points the curve at j = 4 uses 4, 5 and 6, which wraps to the start; j + 2 may thus equal
      // n but not exceed it.
      if (j + 2 > n || at(j + 1)->OnCurve || !at((j + 2) % n)->OnCurve)
        RaiseFontExceptionFmt("CFF2: the glyph %s has a contour that is not cubic", {name});
      for (int32_t k = 0; k < 3; ++k) addPoint(flat(j + k), at(j + k)->Coordinate);
      // The four short forms apply when the curve's first and last steps each run along one axis;
      // the operand that is zero is dropped. If both steps are horizontal, operands 1 and 5 go and
      // 27 is written. Order matters within each list, since the operator fixes the meaning by
      // position.
      if (zero(1) && zero(5))
        emit({0, 2, 3, 4}, 27);
      else if (zero(0) && zero(4))
        emit({1, 2, 3, 5}, 26);
      else if (zero(1) && zero(4))
        emit({0, 2, 3, 5}, 31);
      else if (zero(0) && zero(5))
        emit({1, 2, 3, 4}, 30);
      else
        emit({0, 1, 2, 3, 4, 5}, 8);
      j += 3;
    }
    first += n;
  }
  // Appended only when the glyph is complete, so an error in a late contour leaves no half
  // charstring in aStream.
  Append(aStream, out);
}

// ---- the blend batch ---------------------------------------------------------

void TCFF2Exporter::ResetBatch(int32_t aRegions) {
  // The vectors keep their old contents and memory. Entries at or beyond fBatchCount are stale and
  // must not be read.
  fBatchCount = 0;
  fBatchRegions = aRegions;
  fBatchAnyNonZero = false;
}

void TCFF2Exporter::AddToBatch(int32_t aValue, const int32_t* aDeltas) {
  if (fBatchCount >= static_cast<int32_t>(fBatchDefaults.size())) {
    fBatchDefaults.resize(fBatchDefaults.size() + 8);
    fBatchDeltas.resize(fBatchDefaults.size());
  }
  fBatchDefaults[size_t(fBatchCount)] = aValue;
  std::vector<int32_t>& deltas = fBatchDeltas[size_t(fBatchCount)];
  // Copied, because the caller's buffer is filled again for the next segment. aDeltas must hold
  // fBatchRegions values.
  deltas.assign(aDeltas, aDeltas + fBatchRegions);
  for (int32_t d : deltas)
    if (d != 0) fBatchAnyNonZero = true;
  ++fBatchCount;
}

bool TCFF2Exporter::HasDelta(int32_t aIndex) const {
  const std::vector<int32_t>& deltas = fBatchDeltas[size_t(aIndex)];
  return std::any_of(deltas.begin(), deltas.begin() + fBatchRegions, [](int32_t d) { return d != 0; });
}

bool TCFF2Exporter::IsZeroValue(int32_t aIndex) const {
  return fBatchDefaults[size_t(aIndex)] == 0 && !HasDelta(aIndex);
}

// aBase is the number of operands already on the stack below this batch; it counts only towards
// the stack limit.
void TCFF2Exporter::FlushBatch(TStream& aStream, int32_t aBase, const std::string& aGlyphName) {
  const int32_t n = fBatchCount, R = fBatchRegions;
  if (n == 0) return;
  if (R == 0 || !fBatchAnyNonZero) {
    if (aBase + n > kMaxStack)
      RaiseFontExceptionFmt("CFF2: the glyph %s needs more than %d operands", {aGlyphName, kMaxStack});
    for (int32_t i = 0; i < n; ++i) WriteValue(aStream, fBatchDefaults[size_t(i)]);
    return;
  }
  // m counts the operands that vary and b the unbroken runs of them: varying, fixed, varying gives
  // m = 2 and b = 2.
  int32_t m = 0, b = 0;
  for (int32_t i = 0; i < n; ++i)
    if (HasDelta(i)) {
      ++m;
      if (i == 0 || !HasDelta(i - 1)) ++b;
    }
  // Compares the number of items written, where each blend costs two extra, its count and its
  // operator. With 4 operands, 2 regions, m = 2 and b = 2, runs take 4 + 4 + 4 = 12 against 4 + 8
  // + 2 = 14, so runs win. With 1 region, m = 3 and b = 2 it is 11 against 10, and one blend is
  // written.
  if (m == n || int64_t(n) + int64_t(m) * R + 2 * b >= int64_t(n) + int64_t(n) * R + 2)
    WriteSingleBlend(aStream, aBase, aGlyphName);
  else
    WriteRunBlends(aStream, aBase, aGlyphName);
}

void TCFF2Exporter::WriteSingleBlend(TStream& aStream, int32_t aBase, const std::string& aGlyphName) {
  const int32_t n = fBatchCount, R = fBatchRegions;
  // The stack is fullest just before the blend: 6 operands over 10 regions need 6 + 60 + 1 = 67
  // places above the base.
  if (int64_t(aBase) + n + int64_t(n) * R + 1 > kMaxStack)
    RaiseFontExceptionFmt("CFF2: the glyph %s needs more than %d operands for a segment blended over %d regions",
                          {aGlyphName, kMaxStack, R});
  TMemoryStream piece;
  for (int32_t i = 0; i < n; ++i) WriteValue(piece, fBatchDefaults[size_t(i)]);
  // All defaults come first, then the deltas grouped by operand, not by region. Two operands over
  // two regions are written as v0 v1, d00 d01, d10 d11, 2, blend, which leaves two values on the
  // stack.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t r = 0; r < R; ++r) WriteValue(piece, fBatchDeltas[size_t(i)][size_t(r)]);
  WriteValue(piece, n);
  WriteUInt8(piece, kOpBlend);
  Append(aStream, piece);
}

void TCFF2Exporter::WriteRunBlends(TStream& aStream, int32_t aBase, const std::string& aGlyphName) {
  const int32_t n = fBatchCount, R = fBatchRegions;
  TMemoryStream piece;
  for (int32_t i = 0; i < n;) {
    if (!HasDelta(i)) {
      WriteValue(piece, fBatchDefaults[size_t(i)]);
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < n && HasDelta(end)) ++end;
    const int32_t length = end - i;
    // An earlier run has already shrunk to one value per operand, so only end operands lie on the
    // stack besides the deltas and the count. A run from 2 to 4 over 3 regions needs 4 + 6 + 1 =
    // 11.
    if (int64_t(aBase) + end + int64_t(length) * R + 1 > kMaxStack)
      RaiseFontExceptionFmt("CFF2: the glyph %s needs more than %d operands for a segment blended over %d regions",
                            {aGlyphName, kMaxStack, R});
    for (int32_t k = i; k < end; ++k) WriteValue(piece, fBatchDefaults[size_t(k)]);
    for (int32_t k = i; k < end; ++k)
      for (int32_t r = 0; r < R; ++r) WriteValue(piece, fBatchDeltas[size_t(k)][size_t(r)]);
    WriteValue(piece, length);
    WriteUInt8(piece, kOpBlend);
    i = end;
  }
  Append(aStream, piece);
}

void TCFF2Exporter::WriteValue(TStream& aStream, int32_t aValue) {
  // Applies to the relative step as well as to its deltas, so two valid points can be too far
  // apart: from -20000 to 20000 is a step of 40000 and raises.
  if (aValue < -32768 || aValue > 32767) throw Exception(SafeFormat("CFF2: charstring value out of range: %d", {aValue}));
  WriteCharStringInteger(aStream, aValue);
}

}  // namespace vc
