// TrueType glyph records of an outline: reading one record of a glyf table
// inside its byte window, and writing the outline back as a record.

#include <algorithm>
#include <cmath>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/unit_warning_collector.h"
#include "outline/outline_base.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Component flags of a composite record.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kArgsAreXYValues = 0x0002;
constexpr uint16_t kRoundXYToGrid = 0x0004;
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;
constexpr uint16_t kHaveInstructions = 0x0100;
constexpr uint16_t kUseMyMetrics = 0x0200;
constexpr uint16_t kOverlapCompound = 0x0400;
constexpr uint16_t kScaledComponentOffset = 0x0800;
constexpr uint16_t kUnscaledComponentOffset = 0x1000;

// Point flags of a simple record.
constexpr uint8_t kOnCurve = 0x01;
constexpr uint8_t kXShort = 0x02;
constexpr uint8_t kYShort = 0x04;
constexpr uint8_t kRepeat = 0x08;
constexpr uint8_t kXSame = 0x10;
constexpr uint8_t kYSame = 0x20;
constexpr uint8_t kOverlapSimple = 0x40;

// A bounds-checked big-endian cursor over the bytes of one record.
class TRecordReader {
public:
  // The reader doesn't own the bytes; they must outlive it and every pointer that Take hands out.
  // The glyph id is used only in the error text.
  TRecordReader(const uint8_t* aBytes, size_t aSize, int32_t aGlyphId)
      : fBytes(aBytes), fSize(aSize), fGlyphId(aGlyphId) {}

  size_t Pos() const { return fPos; }
  // Compares against the bytes left rather than adding to fPos, so a huge count can't wrap around.
  // The subtraction itself can't wrap, because fPos moves only after a successful check and so
  // stays at or below fSize. Asking for 0 bytes at the very end passes.
  void Need(size_t aCount) const {
    if (aCount > fSize - fPos)
      throw EReadException(Format("Glyph %d: the glyf record needs %d bytes at offset %d beyond its end (%d bytes)",
                                  {fGlyphId, static_cast<int64_t>(aCount), static_cast<int64_t>(fPos),
                                   static_cast<int64_t>(fSize)}));
  }
  uint8_t U8() {
    Need(1);
    return fBytes[fPos++];
  }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  // Need covers both bytes before either is read, so a failed read leaves the position where it
  // was.
  uint16_t U16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>((fBytes[fPos] << 8) | fBytes[fPos + 1]);
    fPos += 2;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  double F2Dot14() { return F2Dot14ToDouble(I16()); }
  // The next aCount bytes, in place.
  const uint8_t* Take(size_t aCount) {
    // The result points into the record itself; nothing is copied.
    Need(aCount);
    const uint8_t* p = fBytes + fPos;
    fPos += aCount;
    return p;
  }

private:
  const uint8_t* fBytes;
  size_t fSize;
  int32_t fGlyphId;
  // Invariant: 0 <= fPos <= fSize. Need relies on it.
  size_t fPos = 0;
};

// The four reads must stay in this order, which is the order the words are stored in. Left and Top
// take the minimum values, Right and Bottom the maximum, matching how SaveToStreamTTF rounds them.
TDoubleRect ReadBox(TRecordReader& r) {
  TDoubleRect box;
  box.Left = r.I16();
  box.Top = r.I16();
  box.Right = r.I16();
  box.Bottom = r.I16();
  return box;
}

// How one coordinate is stored, from its two flag bits: 0 a word, 1 a byte
// subtracted, 2 the previous value, 3 a byte added.
template <int kShortBit, int kSameBit>
unsigned CoordinateForm(uint8_t aFlag) {
  // For X the bits are 1 and 4. Flag 0x12 has both set and gives 3 (a byte added), 0x02 gives 1 (a
  // byte subtracted), 0x10 gives 2 (no bytes, same value) and 0x00 gives 0 (a word).
  return ((aFlag >> kShortBit) & 1u) | (((aFlag >> kSameBit) & 1u) << 1);
}
// Bytes used by each form, indexed by the result of CoordinateForm. DecodeSimple sizes the arrays
// with it and DecodeCoordinates advances by it, so the two always agree on where an array ends.
constexpr uint8_t kFormBytes[4] = {2, 1, 0, 1};

// Decodes one coordinate array from aData, which holds at least two bytes
// past the array (the decoder reads a word wherever it stands and keeps
// what the flag says, so that random flags cost no mispredicted branch).
template <int kShortBit, int kSameBit>
void DecodeCoordinates(const uint8_t* aData, const uint8_t* aFlags, size_t aCount, int32_t* aOut) {
  // Stored values are steps from the previous point, and the first one counts from 0. The running
  // sum can't overflow: a record has at most 65535 points, and 65535 * 32768 = 2147450880 still
  // fits an int32_t.
  int32_t v = 0;
  for (size_t i = 0; i < aCount; ++i) {
    const unsigned form = CoordinateForm<kShortBit, kSameBit>(aFlags[i]);
    const int32_t byte = aData[0];
    const int32_t word = static_cast<int16_t>(static_cast<uint16_t>((aData[0] << 8) | aData[1]));
    // Negating a true comparison gives -1, all bits set, and a false one gives 0, so each mask
    // keeps or drops its term. Form 2 drops all three and v stays as it was. With byte = 5, form 3
    // adds 5 and form 1 subtracts 5.
    v += (word & -static_cast<int32_t>(form == 0)) + (byte & -static_cast<int32_t>(form == 3)) -
         (byte & -static_cast<int32_t>(form == 1));
    aData += kFormBytes[form];
    aOut[i] = v;
  }
}

using TSimpleValues = TOutlineBase::TSimpleGlyfValues;

// The body of a simple record (after its box) into aValues.
void DecodeSimple(TRecordReader& r, int16_t n, TSimpleValues& aValues) {
  // The template arguments below are bit numbers, while the constants are masks. This ties the two
  // together, so changing a mask without its bit number fails to compile.
  static_assert(kXShort == 1 << 1 && kXSame == 1 << 4 && kYShort == 1 << 2 && kYSame == 1 << 5);
  std::vector<uint16_t>& endPts = aValues.EndPts;
  // n must be above 0, since endPts.back() below needs an entry; DecodeSimpleGlyfRecord turns
  // other counts away first. The resized vectors keep their capacity when the same values object
  // is used again.
  endPts.resize(static_cast<size_t>(n));
  const uint8_t* ends = r.Take(2 * static_cast<size_t>(n));
  for (size_t k = 0; k < endPts.size(); ++k) endPts[k] = static_cast<uint16_t>((ends[2 * k] << 8) | ends[2 * k + 1]);
  // The last end point alone fixes the number of points; earlier ones are not checked here, and
  // BuildSimple copes with those out of order. An end point of 65535 wraps to 0 in 16 bits and is
  // refused on the next line.
  const uint16_t count = static_cast<uint16_t>(endPts.back() + 1);
  if (count == 0) RaiseFontExceptionFmt("Simple Glyph with %d number of points", {0});
  aValues.InstructionCount = r.U16();
  // Points into the record bytes, so whoever uses aValues must keep those bytes alive until the
  // instructions have been taken over.
  aValues.Instructions = r.Take(aValues.InstructionCount);

  // Flags, one per point; a repeat that runs past the last point is dropped.
  // The sizes of the X and Y arrays are summed per run of equal flags.
  std::vector<uint8_t>& flags = aValues.Flags;
  flags.resize(count);
  size_t xBytes = 0;
  size_t yBytes = 0;
  for (size_t i = 0; i < count;) {
    // The flag is stored with its repeat bit still set. That does no harm, as the later steps test
    // only the on-curve, short and same bits.
    const uint8_t flag = r.U8();
    size_t run = 1;
    if (flag & kRepeat) run += r.U8();
    // With 10 points, i = 8 and a repeat byte of 5, run is 6 and is cut to 2. Without the cut, the
    // fill would write past the end of flags. The byte sums below use the shortened run, so they
    // count only points that exist.
    if (i + run > count) {
      TWarningCollector::AddFmt("Invalid repeat count in glyf data! Pos %d", {static_cast<int64_t>(r.Pos())});
      run = count - i;
    }
    xBytes += run * kFormBytes[CoordinateForm<1, 4>(flag)];
    yBytes += run * kFormBytes[CoordinateForm<2, 5>(flag)];
    if (run == 1)
      flags[i] = flag;
    else
      std::fill_n(flags.begin() + static_cast<std::ptrdiff_t>(i), run, flag);
    i += run;
  }
  // X bytes, then Y bytes, copied with padding for the decoder.
  std::vector<uint8_t>& data = aValues.Data;
  // The two extra bytes are needed because the decoder reads aData[0] and aData[1] even when the
  // last Y value takes one byte or none. At the end of the X array it reads into the Y bytes or
  // this padding, and the masks discard what doesn't belong.
  data.resize(xBytes + yBytes + 2);
  // One Take checks both arrays against the end of the record and leaves the cursor just behind
  // them, which becomes the record length.
  std::copy_n(r.Take(xBytes + yBytes), xBytes + yBytes, data.begin());
  data[xBytes + yBytes] = data[xBytes + yBytes + 1] = 0;
  std::vector<int32_t>& xs = aValues.Xs;
  std::vector<int32_t>& ys = aValues.Ys;
  xs.resize(count);
  ys.resize(count);
  DecodeCoordinates<1, 4>(data.data(), flags.data(), count, xs.data());
  DecodeCoordinates<2, 5>(data.data() + xBytes, flags.data(), count, ys.data());
}

// The contours of decoded values appended to aElements.
void BuildSimple(const TSimpleValues& aValues, TOutlineElements& aElements) {
  const std::vector<uint16_t>& endPts = aValues.EndPts;
  const std::vector<uint8_t>& flags = aValues.Flags;
  const int32_t* xs = aValues.Xs.data();
  const int32_t* ys = aValues.Ys.data();
  // The flag count is the point count; Xs and Ys must have the same length, as DecodeSimple leaves
  // them.
  const size_t count = flags.size();
  // Point i joins the first contour from the current one on whose end point
  // is not below i; the last contour takes every point left.
  const size_t contours = endPts.size();
  size_t k = 0;
  size_t i = 0;
  // A path per contour at most (one when there are none).
  aElements.Reserve(static_cast<int32_t>(std::max<size_t>(contours, 1)));
  TContour* contour = &aElements.AddPath(TBezierCurve::bcQuadraticTTF)->Contour();
  for (;;) {
    // End points {3, 7} with 8 points give stop 4, then 8. Every contour but the last stops after
    // its end point, cut to count in case an early end point is larger than the last one. The last
    // contour runs to count, so no point is lost.
    const size_t stop = k + 1 < contours ? std::min<size_t>(size_t(endPts[k]) + 1, count) : count;
    if (stop > i) {
      const size_t from = i;
      // aIndex counts from 0 within the added points, so from turns it into an index over the
      // whole glyph.
      contour->AddNewPoints(static_cast<int32_t>(stop - from), [&](size_t aIndex, TTrueTypePoint& aPoint) {
        const size_t p = from + aIndex;
        aPoint.Coordinate = CoordinatePoint(xs[p], ys[p]);
        aPoint.OnCurve = (flags[p] & kOnCurve) != 0;
      });
      i = stop;
    }
    if (i >= count) break;
    // Each contour stepped over still gets its own path, so a repeated end point leaves an empty
    // contour: {3, 3, 7} gives 4, 0 and 4 points. When the loop ends, k is either the last contour
    // or one whose end point is at least i, so the outer loop moves forward each time.
    while (k + 1 < contours && endPts[k] < i) {
      ++k;
      contour = &aElements.AddPath(TBezierCurve::bcQuadraticTTF)->Contour();
    }
  }
}

// Reads components until one lacks the more-components flag, then any instructions behind them.
// aInstructions points into the record and, like the count, is left alone when there are none.
void ReadComposite(TRecordReader& r, TOutlineElements& aElements, const uint8_t*& aInstructions,
                   size_t& aInstructionCount) {
  // Composites mostly place two glyphs.
  aElements.Reserve(2);
  uint16_t flags = 0;
  // At least one component is read. Each takes 6 bytes or more (flags, index, two arguments), so a
  // chain that never clears its flag ends in the reader's exception, not in an endless loop.
  do {
    flags = r.U16();
    const uint16_t glyphIndex = r.U16();
    TCompositeMember m;
    m.AreXYValues = false;
    m.GlyphIndexOrg = glyphIndex;
    if (flags & kArgsAreWords) {
      if (flags & kArgsAreXYValues) {
        m.offsetX = r.I16();
        m.offsetY = r.I16();
        m.AreXYValues = true;
      } else {
        TWarningCollector::Add("no flagXYValues");
        m.Match1 = static_cast<int8_t>(r.U16() & 0xFF);
        m.Match2 = static_cast<int8_t>(r.U16() & 0xFF);
      }
    } else if (flags & kArgsAreXYValues) {
      m.offsetX = r.I8();
      m.offsetY = r.I8();
      m.AreXYValues = true;
    } else {
      TWarningCollector::Add("no flagXYValues");
      m.Match1 = static_cast<int8_t>(r.U8());
      m.Match2 = static_cast<int8_t>(r.U8());
    }
    // At most one scale form is read. If several bits are set, the first in this order wins, and
    // that decides how many bytes are consumed: 2, 4 or 8. With none, the member keeps its default
    // scales.
    if (flags & kHaveScale) {
      m.xScale = m.yScale = r.F2Dot14();
    } else if (flags & kHaveXYScale) {
      m.xScale = r.F2Dot14();
      m.yScale = r.F2Dot14();
    } else if (flags & kHaveTwoByTwo) {
      // The order xScale, scale01, scale10, yScale must match WriteCompositeEntries, or a record
      // would not survive a read and a write.
      m.xScale = r.F2Dot14();
      m.scale01 = r.F2Dot14();
      m.scale10 = r.F2Dot14();
      m.yScale = r.F2Dot14();
      // Only a warning: the values are kept as read. It stays quiet when both off-diagonal values
      // are 1 or -1, as in a quarter turn.
      if (std::fabs(std::fabs(m.scale01) - 1) > 1e-7 || std::fabs(std::fabs(m.scale10) - 1) > 1e-7)
        TWarningCollector::AddFmt("Composite glyph member with rare scale (%.2f, %.2f)", {m.scale01, m.scale10});
    }
    m.UseRound = (flags & kRoundXYToGrid) != 0;
    m.UseMetrics = (flags & kUseMyMetrics) != 0;
    m.OverlapCompound = (flags & kOverlapCompound) != 0;
    m.ScaledComponentOffset = (flags & kScaledComponentOffset) != 0;
    m.UnscaledComponentOffset = (flags & kUnscaledComponentOffset) != 0;
    TCompositeMember& target = aElements.AddComponent()->Component();
    target.Assign(m);
    target.AreXYValues = m.AreXYValues;
    target.UseRound = m.UseRound;
    target.UseMetrics = m.UseMetrics;
    target.Match1 = m.Match1;
    target.Match2 = m.Match2;
    target.OverlapCompound = m.OverlapCompound;
    target.ScaledComponentOffset = m.ScaledComponentOffset;
    target.UnscaledComponentOffset = m.UnscaledComponentOffset;
  } while (flags & kMoreComponents);
  // flags still holds the word of the last component, the one on which the writer sets this bit.
  if (flags & kHaveInstructions) {
    aInstructionCount = r.U16();
    aInstructions = r.Take(aInstructionCount);
  }
}

int16_t BoxValue(double aValue, bool aUp) {
  // Rounding outward keeps the box from cutting off a fractional edge: a left edge of -0.3 becomes
  // -1, a right edge of 10.2 becomes 11. Values outside the 16-bit range are clamped, not refused.
  const double v = aUp ? std::ceil(aValue) : std::floor(aValue);
  return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// RoundToInt (half to even), without the call for the usual magnitudes:
// adding and taking away 1.5 * 2^52 leaves the nearest integer, ties to
// even, for any value of smaller magnitude than 2^51.
int64_t RoundCoordinate(double aValue) {
  // At this size neighbouring doubles are 1 apart, so the addition itself does the rounding: 2.5
  // gives 2 and 3.5 gives 4. It depends on the default rounding mode and on the compiler not
  // simplifying the two operations away.
  constexpr double kShift = 6755399441055744.0;
  if (std::fabs(aValue) < 2251799813685248.0) return static_cast<int64_t>((aValue + kShift) - kShift);
  return RoundToInt(aValue);
}

int32_t ClampedCoordinate(double aValue) {
  // An absolute coordinate out of range is silently clamped, so 40000 becomes 32767. The step
  // between two clamped points can still be too large, which EncodeSimpleGlyfRecord checks.
  return static_cast<int32_t>(std::clamp<int64_t>(RoundCoordinate(aValue), -32768, 32767));
}

// Scratch arrays of the simple-record writer, kept per thread.
struct TEncodeScratch {
  // Borrowed pointers to the contours of the outline being written; they are cleared and refilled
  // on each save and mean nothing between saves.
  std::vector<const TContour*> Contours;
  std::vector<uint8_t> Record, Flags;
  std::vector<int32_t> Xs, Ys;
  std::vector<uint16_t> EndPts;
};
// Scratch arrays of the record encoder: flags and coordinate bytes.
struct TRecordScratch {
  // Kept apart from TEncodeScratch because both are in use at once: the encoder writes its flags
  // here while it reads the on-curve marks from TEncodeScratch::Flags.
  std::vector<uint8_t> Flags, Xs, Ys;
};

// Appends the low 16 bits, high byte first. Higher bits are dropped, so callers must have checked
// the range.
void PutU16(std::vector<uint8_t>& aOut, uint32_t aValue) {
  aOut.push_back(static_cast<uint8_t>(aValue >> 8));
  aOut.push_back(static_cast<uint8_t>(aValue));
}

}  // namespace

// Names the glyph in error messages. The writers pass -1, so an outline without a glyph shows up
// as "#-1".
std::string TOutlineBase::GlyphLabel(int32_t aGlyphId) const {
  if (IComponentGlyph* g = GetGlyph()) return g->GlyphName();
  return Format("#%d", {aGlyphId});
}

// Replaces the outline with the record in [aStartPos, aEndPos) and leaves the stream just behind
// the bytes actually read, which may be before aEndPos. An empty window throws, since even the
// contour count can't be read.
void TOutlineBase::LoadFromGlyfStream(TStream& StreamData, int32_t aGlyphId, int64_t aStartPos, int64_t aEndPos) {
  if (aStartPos < 0 || aEndPos < aStartPos || aEndPos > StreamData.Size())
    throw EReadException(Format("Glyph %d: glyf record range %d..%d lies outside the table",
                                {aGlyphId, aStartPos, aEndPos}));
  // A memory stream is read in place; any other stream through a copy of the window.
  const size_t size = static_cast<size_t>(aEndPos - aStartPos);
  // Declared out here because bytes, and the instruction pointers taken from it, point into this
  // buffer until SetInstructions has run.
  std::vector<uint8_t> copy;
  const uint8_t* bytes;
  if (auto* memory = dynamic_cast<TMemoryStream*>(&StreamData)) {
    bytes = memory->Memory() + aStartPos;
  } else {
    copy.resize(size);
    StreamData.SetPosition(aStartPos);
    if (size) StreamData.ReadBuffer(copy.data(), static_cast<int64_t>(size));
    bytes = copy.data();
  }

  // Simple records (the most) go through the same decoded values as
  // records decoded aside.
  thread_local TSimpleGlyfValues values;
  // False means the contour count was 0 or negative, so the record is read again from its start
  // below. Broken simple records throw instead of returning false.
  if (DecodeSimpleGlyfRecord(bytes, size, aGlyphId, values)) {
    TakeSimpleGlyfRecord(StreamData, aStartPos, values);
    return;
  }

  TRecordReader r(bytes, size, aGlyphId);
  TOutlineElements elements(this);
  const uint8_t* instructions = nullptr;
  size_t instructionCount = 0;
  TDoubleRect box;
  const int16_t n = r.I16();
  // Only -1 is read as a composite. Any other count that gets here, 0 or below -1, gives a warning
  // and an outline with no elements, and the stream stops 2 bytes into the record.
  if (n == -1) {
    box = ReadBox(r);
    ReadComposite(r, elements, instructions, instructionCount);
  } else {
    TWarningCollector::AddFmt("Unexpected number of contours %d in glyph %d", {n, aGlyphId});
  }
  StreamData.SetPosition(aStartPos + static_cast<int64_t>(r.Pos()));

  // Everything that can fail on bad bytes has run by now, so an unreadable record throws before
  // the old outline is cleared.
  Clear();
  fElements->TakeOver(elements);
  SetInstructions(instructions, instructionCount);
  if (n == -1) fBoundingBoxPoint = box;
}

// Decodes without touching an outline or a stream; the result goes to TakeSimpleGlyfRecord.
// aValues.Instructions points into aBytes, so the bytes must live until that call is done.
bool TOutlineBase::DecodeSimpleGlyfRecord(const uint8_t* aBytes, size_t aSize, int32_t aGlyphId,
                                          TSimpleGlyfValues& aValues) {
  TRecordReader r(aBytes, aSize, aGlyphId);
  const int16_t n = r.I16();
  if (n <= 0) return false;
  aValues.Box = ReadBox(r);
  DecodeSimple(r, n, aValues);
  // The length actually used, without any bytes that follow the record in its window.
  aValues.Length = r.Pos();
  return true;
}

void TOutlineBase::TakeSimpleGlyfRecord(TStream& StreamData, int64_t aStartPos, const TSimpleGlyfValues& aValues) {
  // The contours are built aside and handed over only after Clear, so the current outline stays in
  // place while they are being built.
  TOutlineElements elements(this);
  BuildSimple(aValues, elements);
  StreamData.SetPosition(aStartPos + static_cast<int64_t>(aValues.Length));

  Clear();
  fElements->TakeOver(elements);
  SetInstructions(aValues.Instructions, aValues.InstructionCount);
  fBoundingBoxPoint = aValues.Box;
}

// Writes only the component entries; header, box and instruction bytes are up to the caller.
// aInstructions merely sets the flag that announces them. It can throw after some entries are
// written, which is why both callers pass a temporary stream.
void TOutlineBase::WriteCompositeEntries(TStream& aStream, bool aHasOverlap, bool aInstructions) const {
  const TOutlineComponents& members = fElements->OutlineComponents();
  for (int32_t i = 0; i < members.Count(); ++i) {
    const TCompositeMember& m = *members[i];
    const int64_t dx = RoundToInt(m.offsetX);
    const int64_t dy = RoundToInt(m.offsetY);
    if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767)
      RaiseFontExceptionFmt("Glyph %s: component offset (%d, %d) does not fit a glyf record",
                            {GlyphLabel(-1), dx, dy});
    const int32_t index = m.LinkedGlyphIndex();
    if (index < 0 || index > 0xFFFF)
      RaiseFontExceptionFmt("Glyph %s: component glyph index %d does not fit a glyf record", {GlyphLabel(-1), index});
    uint16_t flags = kArgsAreXYValues;
    // One flag covers both offsets, so a single large one makes both words: (100, -129) is stored
    // in 4 bytes, (100, -128) in 2.
    const bool words = dx < -128 || dx > 127 || dy < -128 || dy > 127;
    if (words) flags |= kArgsAreWords;
    if (m.UseRound) flags |= kRoundXYToGrid;
    int scaleValues = 0;
    // Picks the shortest form that holds the scales, within 1e-7: nothing for 1 and 1, one value
    // for 0.5 and 0.5, two for 0.5 and 0.75, and four as soon as an off-diagonal value is not
    // zero.
    if (std::fabs(m.scale01) > 1e-7 || std::fabs(m.scale10) > 1e-7) {
      flags |= kHaveTwoByTwo;
      scaleValues = 4;
    } else if (std::fabs(m.xScale - 1) > 1e-7 || std::fabs(m.yScale - 1) > 1e-7) {
      if (std::fabs(m.xScale - m.yScale) <= 1e-7) {
        flags |= kHaveScale;
        scaleValues = 1;
      } else {
        flags |= kHaveXYScale;
        scaleValues = 2;
      }
    }
    const bool last = i == members.Count() - 1;
    if (!last) flags |= kMoreComponents;
    if (last && aInstructions) flags |= kHaveInstructions;
    if (m.UseMetrics) flags |= kUseMyMetrics;
    // The overlap mark comes from the argument, not from the member's own OverlapCompound, and
    // goes on the first component alone.
    if (i == 0 && aHasOverlap) flags |= kOverlapCompound;
    if (m.ScaledComponentOffset) flags |= kScaledComponentOffset;
    if (m.UnscaledComponentOffset) flags |= kUnscaledComponentOffset;
    WriteUInt16BE(aStream, flags);
    WriteUInt16BE(aStream, index);
    if (words) {
      WriteInt16BE(aStream, dx);
      WriteInt16BE(aStream, dy);
    } else {
      WriteUInt8(aStream, static_cast<uint8_t>(static_cast<int8_t>(dx)));
      WriteUInt8(aStream, static_cast<uint8_t>(static_cast<int8_t>(dy)));
    }
    if (scaleValues == 1) WriteF2Dot14(aStream, m.xScale);
    if (scaleValues == 2) {
      WriteF2Dot14(aStream, m.xScale);
      WriteF2Dot14(aStream, m.yScale);
    }
    if (scaleValues == 4) {
      WriteF2Dot14(aStream, m.xScale);
      WriteF2Dot14(aStream, m.scale01);
      WriteF2Dot14(aStream, m.scale10);
      WriteF2Dot14(aStream, m.yScale);
    }
  }
}

void TOutlineBase::SaveToStreamTTF(TStream& StreamData, bool aHasOverlap, bool aIncludeHinting, bool) {
  const TGlyphType kind = GlyphType();
  // An empty glyph is written as no bytes at all, not as a header with zero contours.
  if (kind == TGlyphType::gtEmpty) return;
  if (kind == TGlyphType::gtHybrid)
    throw FontException("Glyph with both contours and composite glyph members not supported");
  const bool instructions = aIncludeHinting && HasHintingData();
  // The count is stored in 16 bits. This is checked before either kind of record is built.
  if (instructions && SizeOfInstructions() > 0xFFFF)
    RaiseFontExceptionFmt("Glyph %s: %d instruction bytes do not fit a glyf record",
                          {GlyphLabel(-1), SizeOfInstructions()});
  const TDoubleRect box = PointBox();
  const int16_t boxValues[4] = {BoxValue(box.Left, false), BoxValue(box.Top, false), BoxValue(box.Right, true),
                                BoxValue(box.Bottom, true)};

  if (kind == TGlyphType::gtComposite) {
    // The record is collected here first, so an exception from a component leaves StreamData
    // untouched.
    TMemoryStream out;
    WriteInt16BE(out, -1);
    for (const int16_t v : boxValues) WriteInt16BE(out, v);
    WriteCompositeEntries(out, aHasOverlap, instructions);
    if (instructions) {
      WriteUInt16BE(out, SizeOfInstructions());
      out.WriteBuffer(InstructionStream().Bytes().data(), SizeOfInstructions());
    }
    StreamData.WriteBuffer(out.Bytes().data(), out.Size());
    return;
  }

  // Empty contours carry nothing and have no end point: they are left out.
  thread_local TEncodeScratch scratch;
  std::vector<const TContour*>& contours = scratch.Contours;
  contours.clear();
  for (const TContour* c : fElements->OutlineContours())
    if (c->Count() > 0) contours.push_back(c);
  int64_t points = 0;
  for (const TContour* c : contours) points += c->Count();
  if (contours.size() > 32767)
    RaiseFontExceptionFmt("Glyph %s: %d contours do not fit a glyf record",
                          {GlyphLabel(-1), static_cast<int64_t>(contours.size())});
  // With at most 65535 points the last end point is at most 65534, so the reader's count of end
  // point plus one can't wrap to 0.
  if (points > 0xFFFF) RaiseFontExceptionFmt("Glyph %s: %d points do not fit a glyf record", {GlyphLabel(-1), points});

  std::vector<int32_t>& xs = scratch.Xs;
  std::vector<int32_t>& ys = scratch.Ys;
  std::vector<uint8_t>& on = scratch.Flags;
  std::vector<uint16_t>& endPts = scratch.EndPts;
  xs.resize(static_cast<size_t>(points));
  ys.resize(static_cast<size_t>(points));
  on.resize(static_cast<size_t>(points));
  endPts.resize(contours.size());
  size_t np = 0;
  for (size_t k = 0; k < contours.size(); ++k) {
    for (const TTrueTypePoint* p : *contours[k]) {
      xs[np] = ClampedCoordinate(p->Coordinate.X);
      ys[np] = ClampedCoordinate(p->Coordinate.Y);
      on[np] = p->OnCurve ? kOnCurve : 0;
      ++np;
    }
    // The end point is the index of the contour's last point. Contours of 4 and 3 points give 3
    // and 6. Skipping empty contours above keeps np - 1 from wrapping or repeating the previous
    // end point.
    endPts[k] = static_cast<uint16_t>(np - 1);
  }
  const std::vector<uint8_t>& bytes = InstructionStream().Bytes();
  std::vector<uint8_t>& record = scratch.Record;
  if (!EncodeSimpleGlyfRecord(record, boxValues, endPts.data(), endPts.size(), xs.data(), ys.data(), on.data(), np,
                              instructions ? bytes.data() : nullptr, instructions ? bytes.size() : 0, aHasOverlap)) {
    // The encoder reports failure only for a step out of range. The same test is repeated here to
    // find that step for the message, so a failed encoding always throws and the incomplete record
    // is never written.
    for (size_t i = 0; i < np; ++i) {
      const int32_t dx = xs[i] - (i ? xs[i - 1] : 0);
      const int32_t dy = ys[i] - (i ? ys[i - 1] : 0);
      if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767)
        RaiseFontExceptionFmt("Glyph %s: the step (%d, %d) between two points does not fit a glyf record",
                              {GlyphLabel(-1), dx, dy});
    }
  }
  StreamData.WriteBuffer(record.data(), static_cast<int64_t>(record.size()));
}

// Builds a whole simple record in aRecord, replacing its contents. The caller guarantees that the
// counts fit 16 bits and that the last end point is aPoints - 1. On false, aRecord has not been
// touched and still holds whatever it held before.
bool TOutlineBase::EncodeSimpleGlyfRecord(std::vector<uint8_t>& aRecord, const int16_t aBox[4],
                                          const uint16_t* aEndPts, size_t aContours, const int32_t* aXs,
                                          const int32_t* aYs, const uint8_t* aOnCurve, size_t aPoints,
                                          const uint8_t* aInstructions, size_t aInstructionCount, bool aOverlap) {
  // One flag per point and the coordinate bytes: a delta of 0 is left out,
  // one of 1 ... 255 either way takes a byte (the same-bit giving the sign),
  // any other a word.
  thread_local TRecordScratch scratch;
  std::vector<uint8_t>& flags = scratch.Flags;
  std::vector<uint8_t>& xs = scratch.Xs;
  std::vector<uint8_t>& ys = scratch.Ys;
  flags.resize(aPoints);
  // Sized for the worst case of a word per point, so the lambda can write without checks; nx and
  // ny count the bytes really used.
  xs.resize(2 * aPoints);
  ys.resize(2 * aPoints);
  size_t nx = 0, ny = 0;
  // Counterpart of CoordinateForm: 0 sets only the same-bit, 5 sets both bits and stores 05, -5
  // sets only the short-bit and stores 05, and 300 sets neither and stores 01 2C.
  const auto encode = [](int32_t aDelta, uint8_t aShort, uint8_t aSame, uint8_t& aFlag, uint8_t* aOut, size_t& aAt) {
    if (aDelta == 0) {
      aFlag |= aSame;
    } else if (aDelta >= -255 && aDelta <= 255) {
      aFlag |= aShort;
      if (aDelta > 0) aFlag |= aSame;
      aOut[aAt++] = static_cast<uint8_t>(std::abs(aDelta));
    } else {
      aOut[aAt++] = static_cast<uint8_t>((aDelta >> 8) & 0xFF);
      aOut[aAt++] = static_cast<uint8_t>(aDelta & 0xFF);
    }
  };
  // Starting from 0 matches the decoder, so the first point is stored as its own coordinates.
  int32_t prevX = 0, prevY = 0;
  for (size_t i = 0; i < aPoints; ++i) {
    const int32_t x = aXs[i];
    const int32_t y = aYs[i];
    const int32_t dx = x - prevX;
    const int32_t dy = y - prevY;
    if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767) return false;
    // Only the first flag can carry the overlap bit. It then differs from the second flag and is
    // written as a run of its own.
    uint8_t flag = i == 0 && aOverlap ? kOverlapSimple : 0;
    if (aOnCurve[i] & kOnCurve) flag |= kOnCurve;
    encode(dx, kXShort, kXSame, flag, xs.data(), nx);
    encode(dy, kYShort, kYSame, flag, ys.data(), ny);
    flags[i] = flag;
    prevX = x;
    prevY = y;
  }

  // Header, end points, instructions, flags in runs of up to 256, X, Y.
  aRecord.clear();
  // An upper bound, since a run of flags takes at most two bytes; the appends below need no
  // further allocation.
  aRecord.reserve(10 + 2 * aContours + 2 + aInstructionCount + 2 * aPoints + nx + ny);
  PutU16(aRecord, static_cast<uint16_t>(aContours));
  for (int k = 0; k < 4; ++k) PutU16(aRecord, static_cast<uint16_t>(aBox[k]));
  for (size_t k = 0; k < aContours; ++k) PutU16(aRecord, aEndPts[k]);
  PutU16(aRecord, static_cast<uint32_t>(aInstructionCount));
  if (aInstructionCount) aRecord.insert(aRecord.end(), aInstructions, aInstructions + aInstructionCount);
  for (size_t i = 0; i < aPoints;) {
    // The second byte counts the extra points, so 5 equal flags become the flag with kRepeat and a
    // 4. The limit of 256 keeps that count at 255 or less, which fits a byte.
    size_t run = 1;
    while (i + run < aPoints && run < 256 && flags[i + run] == flags[i]) ++run;
    if (run == 1) {
      aRecord.push_back(flags[i]);
    } else {
      aRecord.push_back(static_cast<uint8_t>(flags[i] | kRepeat));
      aRecord.push_back(static_cast<uint8_t>(run - 1));
    }
    i += run;
  }
  // Only the first nx and ny bytes belong to this glyph; the rest of the scratch arrays is unused
  // space.
  aRecord.insert(aRecord.end(), xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(nx));
  aRecord.insert(aRecord.end(), ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(ny));
  return true;
}

void TOutlineBase::SaveToStreamWoffComposite(TStream& StreamData) {
  TMemoryStream out;
  // Entries only, without contour count, box or instruction bytes. The last entry still announces
  // instructions when the outline has hinting, and the overlap flag is never set here.
  WriteCompositeEntries(out, false, HasHintingData());
  if (out.Size() > 0) StreamData.WriteBuffer(out.Bytes().data(), out.Size());
}

}  // namespace vc
