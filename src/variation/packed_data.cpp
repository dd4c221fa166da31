/*
 * Packs and unpacks the run-length forms of point numbers and deltas. For writing, one walker per
 * form (ForEachPointRun, ForEachDeltaRun) checks the input and picks the runs; the encoder and the
 * size calculation are both callbacks on it, so sizes match the written bytes as long as run
 * choice stays in the walker. For reading, templates decode through a small wrapper around a
 * stream or a cursor, while deltas from a cursor have their own pointer loop that has to treat
 * control bytes as ReadDeltas does. The font-form loaders append to the list and call Notify once,
 * after the read has succeeded.
 */
#include "variation/packed_data.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

void PutByte(std::vector<uint8_t>& aOut, int aValue) { aOut.push_back(static_cast<uint8_t>(aValue)); }
void PutWord(std::vector<uint8_t>& aOut, int aValue) {
  aOut.push_back(static_cast<uint8_t>((aValue >> 8) & 0xFF));
  aOut.push_back(static_cast<uint8_t>(aValue & 0xFF));
}

// Walks the packed form of a point-number list (not UseAll, not empty):
// aCount(count) for the count, then aRun(first, length, words) for every
// run of differences. Raises before handing out anything.
template <class FCount, class FRun>
void ForEachPointRun(const std::vector<int32_t>& aItems, FCount aCount, FRun aRun) {
  const size_t count = aItems.size();
  // The count has 15 bits at most, because the top bit of its first byte marks the two-byte form.
  if (count > 0x7FFF)
    RaiseFontException("Too many packed point numbers (" + std::to_string(count) + ")");
  // This pass over the whole list comes before the first callback, so a bad number near the end
  // cannot leave half a record behind. The first number is measured from 0, so a negative one
  // raises; equal neighbours give a difference of 0 and pass. The 64-bit subtraction cannot
  // overflow, and once it has passed, the 32-bit one in diff cannot either.
  for (size_t i = 0; i < count; ++i) {
    const int64_t d = int64_t(aItems[i]) - (i == 0 ? 0 : int64_t(aItems[i - 1]));
    if (d < 0 || d > 0xFFFF)
      throw EWriteException("Point numbers not ascending: " + std::to_string(aItems[i]) + " after " +
                            std::to_string(i == 0 ? 0 : aItems[i - 1]));
  }
  const auto diff = [&](size_t i) { return aItems[i] - (i == 0 ? 0 : aItems[i - 1]); };
  aCount(count);
  size_t i = 0;
  while (i < count) {
    // Differences up to 128 go into byte runs, which the reader takes as unsigned; 129 and more go
    // into word runs. Numbers 3, 5, 300 have the differences 3, 2, 295: a byte run of two, then a
    // word run of one.
    const bool word = diff(i) > 128;
    size_t len = 1;
    while (i + len < count && len < 128 && (diff(i + len) > 128) == word) ++len;
    aRun(i, len, word);
    i += len;
  }
}

// The packed form of a point-number list; raises before returning anything.
std::vector<uint8_t> EncodePointNumbers(const std::vector<int32_t>& aItems, bool aUseAll) {
  std::vector<uint8_t> out;
  // An empty list shares its single byte with UseAll, so ReadPointNumbers reports it as UseAll
  // when it is read back.
  if (aUseAll || aItems.empty()) {
    out.push_back(0);
    return out;
  }
  ForEachPointRun(
      aItems,
      [&](size_t aCount) {
        if (aCount < 0x80) {
          PutByte(out, static_cast<int>(aCount));
        } else {
          // High byte first, with the flag added: a count of 300 (0x012C) becomes 0x81 0x2C.
          PutByte(out, static_cast<int>((aCount >> 8) + 0x80));
          PutByte(out, static_cast<int>(aCount & 0xFF));
        }
      },
      [&](size_t aFirst, size_t aLength, bool aWords) {
        // The control byte holds the length less one, so the 128 values a run may have just fit
        // the low seven bits.
        PutByte(out, static_cast<int>(aLength - 1) + (aWords ? 0x80 : 0));
        for (size_t k = aFirst; k < aFirst + aLength; ++k) {
          const int32_t d = aItems[k] - (k == 0 ? 0 : aItems[k - 1]);
          if (aWords)
            PutWord(out, d);
          else
            PutByte(out, d);
        }
      });
  return out;
}

// The size of EncodePointNumbers' result.
size_t PointNumbersSize(const std::vector<int32_t>& aItems, bool aUseAll) {
  if (aUseAll || aItems.empty()) return 1;
  size_t size = 0;
  // One control byte per run plus its data. For 3, 5, 300 that is 1 + (1 + 2) + (1 + 2) = 7 bytes.
  ForEachPointRun(
      aItems, [&](size_t aCount) { size = aCount < 0x80 ? 1 : 2; },
      [&](size_t, size_t aLength, bool aWords) { size += 1 + aLength * (aWords ? 2 : 1); });
  return size;
}

// dkNone is the kind of no value: KindAt gives it past the end, so a look-ahead there compares
// unequal to every real kind without a bounds test.
enum class TDeltaKind { dkNone, dkZero, dkByte, dkWord };

TDeltaKind KindOf(int32_t aValue) {
  if (aValue == 0) return TDeltaKind::dkZero;
  if (aValue >= -128 && aValue <= 127) return TDeltaKind::dkByte;
  return TDeltaKind::dkWord;
}

// The kind of every value and the longest stretch (at most 64 values) of
// that kind starting at it, kept per thread between calls.
struct TDeltaRuns {
  std::vector<TDeltaKind> Kind;
  std::vector<uint8_t> Length;

  void Build(const int32_t* aValues, size_t n) {
    Kind.resize(n);
    Length.resize(n);
    for (size_t k = 0; k < n; ++k) Kind[k] = KindOf(aValues[k]);
    // Filled from the back, since each stretch is one longer than the next value's stretch of the
    // same kind. The cap of 64 is what the six length bits of a control byte can express.
    for (size_t k = n; k-- > 0;)
      Length[k] = k + 1 < n && Kind[k + 1] == Kind[k] ? static_cast<uint8_t>(std::min(Length[k + 1] + 1, 64)) : 1;
  }
  // The kind and stretch at aPos; dkNone and 0 past the end.
  TDeltaKind KindAt(size_t aPos) const { return aPos < Kind.size() ? Kind[aPos] : TDeltaKind::dkNone; }
  size_t LengthAt(size_t aPos) const { return aPos < Length.size() ? Length[aPos] : 0; }
};
// Shared by all delta walks of a thread to save allocations, so an aRun callback must not start
// another walk: Build would overwrite the runs still being read.
thread_local TDeltaRuns tDeltaRuns;

// Walks the runs of the packed form of aValues, handing each run's control
// byte position, kind and extent to aRun.
template <class F>
void ForEachDeltaRun(const int32_t* aValues, size_t n, F aRun) {
  // Checked for the whole list first, so AppendPackedDeltas leaves aOut as it was when this
  // raises.
  for (size_t k = 0; k < n; ++k)
    if (aValues[k] < -32768 || aValues[k] > 32767)
      throw EWriteException("Packed delta out of range: " + std::to_string(aValues[k]));
  TDeltaRuns& runs = tDeltaRuns;
  runs.Build(aValues, n);
  size_t pos = 0;
  while (pos < n) {
    const TDeltaKind kind = runs.KindAt(pos);
    size_t len = runs.LengthAt(pos);
    for (;;) {
      const size_t nextLength = runs.LengthAt(pos + len);
      const TDeltaKind nextKind = runs.KindAt(pos + len);
      // Zero runs are not extended, as they already cost a single byte whatever their length.
      if (nextLength == 0 || kind == TDeltaKind::dkZero) break;
      if (nextKind == kind) {
        // Joined runs stop at 63 values; only an unbroken stretch reaches 64. So 70 byte values
        // become runs of 64 and 6.
        if (len + nextLength > 63) break;
        len += nextLength;
        continue;
      }
      // The one narrower kind a run may absorb: zero for bytes, byte for words. A zero among words
      // ends the run.
      const TDeltaKind lone = kind == TDeltaKind::dkByte ? TDeltaKind::dkZero : TDeltaKind::dkByte;
      // Absorbing a single narrower value saves a second control byte for the wider kind. Deltas
      // 5, 0, 7 take 1 + 3 = 4 bytes as one run but 2 + 1 + 2 = 5 as three; 300, 5, 300 take 7
      // instead of 8. If the stretch that follows no longer fits the 63, the run simply ends with
      // the absorbed value.
      if (nextKind == lone && nextLength == 1 && len + 1 <= 63 && runs.KindAt(pos + len + 1) == kind) {
        len += 1;
        continue;
      }
      break;
    }
    aRun(kind, pos, len);
    pos += len;
  }
}

// Has to agree with what AppendPackedDeltas writes per run: a zero run is its control byte alone.
size_t RunBytes(TDeltaKind aKind, size_t aLength) {
  return 1 + (aKind == TDeltaKind::dkByte ? aLength : aKind == TDeltaKind::dkWord ? 2 * aLength : 0);
}

// A big-endian 32-bit count and that many big-endian 32-bit values.
std::vector<int32_t> ReadVL13(TStream& aStream) {
  const uint32_t count = ReadUInt32BE(aStream);
  // Tested before the allocation, in 64 bits so that count * 4 cannot wrap: a count larger than
  // the data raises without reserving memory for it.
  aStream.CheckRemaining(int64_t(count) * 4);
  std::vector<int32_t> values(count);
  for (uint32_t i = 0; i < count; ++i) values[i] = ReadInt32BE(aStream);
  return values;
}

}  // namespace

void TByteCursor::RaiseShort() { throw EReadException("Stream read error"); }

int PackedDeltasSize(const int32_t* aValues, size_t aCount) {
  size_t size = 0;
  ForEachDeltaRun(aValues, aCount, [&](TDeltaKind aKind, size_t, size_t aLength) { size += RunBytes(aKind, aLength); });
  return static_cast<int>(size);
}

void AppendPackedDeltas(const int32_t* aValues, size_t aCount, std::vector<uint8_t>& aOut) {
  ForEachDeltaRun(aValues, aCount, [&](TDeltaKind aKind, size_t aPos, size_t aLength) {
    int control = static_cast<int>(aLength - 1);
    if (aKind == TDeltaKind::dkZero) control += 0x80;
    if (aKind == TDeltaKind::dkWord) control += 0x40;
    PutByte(aOut, control);
    if (aKind == TDeltaKind::dkByte)
      for (size_t k = aPos; k < aPos + aLength; ++k) PutByte(aOut, aValues[k] & 0xFF);
    else if (aKind == TDeltaKind::dkWord)
      for (size_t k = aPos; k < aPos + aLength; ++k) PutWord(aOut, aValues[k] & 0xFFFF);
  });
}

namespace {

// Byte sources for the two readers: a stream or a cursor.
struct TStreamSource {
  // Held by reference, so readers can take the source by value and still advance the caller's
  // stream; TCursorSource does the same.
  TStream& S;
  uint8_t U8() { return ReadByte(S); }
  uint16_t U16() { return ReadUInt16BE(S); }
  void Need(int64_t aCount) { S.CheckRemaining(aCount); }
};

struct TCursorSource {
  TByteCursor& C;
  uint8_t U8() { return C.U8(); }
  uint16_t U16() { return C.U16(); }
  void Need(int64_t aCount) { C.Need(aCount); }
};

// Reads a packed point-number record: sets aUseAll for the single byte 0,
// else appends the numbers to aNumbers.
template <class Src>
void ReadPointNumbers(Src aSrc, std::vector<int32_t>& aNumbers, bool& aUseAll) {
  const uint8_t b = aSrc.U8();
  if (b == 0) {
    aUseAll = true;
    return;
  }
  size_t count = b;
  // The two bytes 0x80 0x00 give a count of 0 without UseAll, leaving an empty list.
  if (b >= 0x80) count = (size_t(b & 0x7F) << 8) | aSrc.U8();
  aNumbers.reserve(count);
  int64_t sum = 0;
  while (aNumbers.size() < count) {
    const uint8_t control = aSrc.U8();
    const int runLength = (control & 0x7F) + 1;
    const bool words = (control & 0x80) != 0;
    aSrc.Need(int64_t(runLength) * (words ? 2 : 1));
    for (int k = 0; k < runLength; ++k) {
      // Differences are unsigned, so the sum cannot fall and only the upper bound needs a test; 64
      // bits keep the addition itself from overflowing.
      sum += words ? aSrc.U16() : aSrc.U8();
      if (sum > std::numeric_limits<int32_t>::max()) throw EReadException("Packed point number out of range");
      aNumbers.push_back(static_cast<int32_t>(sum));
    }
  }
}

// Reads delta runs until aValues holds at least aWanted values.
template <class Src>
void ReadDeltas(Src aSrc, std::vector<int32_t>& aValues, size_t aWanted) {
  aValues.reserve(aWanted);
  while (aValues.size() < aWanted) {
    const uint8_t control = aSrc.U8();
    const int runLength = (control & 0x3F) + 1;
    // The zero flag is tested first, so the word flag is ignored when both are set. 0x83 stands
    // for four zeros with no data after it.
    if (control & 0x80) {
      aValues.insert(aValues.end(), size_t(runLength), 0);
    } else if (control & 0x40) {
      aSrc.Need(int64_t(runLength) * 2);
      for (int k = 0; k < runLength; ++k) aValues.push_back(static_cast<int16_t>(aSrc.U16()));
    } else {
      aSrc.Need(runLength);
      for (int k = 0; k < runLength; ++k) aValues.push_back(static_cast<int8_t>(aSrc.U8()));
    }
  }
}

}  // namespace

// ---- TPackedPointNumbers --------------------------------------------------

void TPackedPointNumbers::LoadFromFontStream(TStream& aStream) {
  std::vector<int32_t> numbers;
  bool useAll = false;
  ReadPointNumbers(TStreamSource{aStream}, numbers, useAll);
  // Reached only after the whole record was decoded into the local list, so a failed read changes
  // neither numbers nor flag. The flag is set here but not cleared; Reset does that before an
  // object is reused.
  if (useAll) fUseAll = true;
  fItems.insert(fItems.end(), numbers.begin(), numbers.end());
  Notify();
}

void TPackedPointNumbers::LoadFromFontStream(TByteCursor& aCursor) {
  std::vector<int32_t> numbers;
  bool useAll = false;
  ReadPointNumbers(TCursorSource{aCursor}, numbers, useAll);
  if (useAll) fUseAll = true;
  // Taking over the buffer saves a copy in the usual case of an empty list.
  if (fItems.empty())
    fItems.swap(numbers);
  else
    fItems.insert(fItems.end(), numbers.begin(), numbers.end());
  Notify();
}

void TPackedPointNumbers::SaveToFontStream(TStream& aStream) const {
  const std::vector<uint8_t> bytes = EncodePointNumbers(fItems, fUseAll);
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

int TPackedPointNumbers::CalcDataSize() const { return static_cast<int>(PointNumbersSize(fItems, fUseAll)); }

void TPackedPointNumbers::AssignEx(const TPackedPointNumbers& aSource) {
  Assign(aSource);
  fUseAll = aSource.fUseAll;
}

bool TPackedPointNumbers::MatchesEx(const TPackedPointNumbers& aOther) const {
  if (fUseAll) return aOther.fUseAll;
  return Matches(aOther);
}

void TPackedPointNumbers::Reset() {
  Clear();
  fUseAll = false;
}

void TPackedPointNumbers::LoadFromStreamVL13(TStream& aStream) {
  // ReadVL13 finishes before the assignment. UseAll keeps its value.
  fItems = ReadVL13(aStream);
  Notify();
}

// ---- TPackedDeltas --------------------------------------------------------

void TPackedDeltas::LoadFromStream(TStream& aStream, int aTotal) {
  std::vector<int32_t> values;
  ReadDeltas(TStreamSource{aStream}, values, aTotal > 0 ? size_t(aTotal) * 2 : 0);
  fItems.insert(fItems.end(), values.begin(), values.end());
  Notify();
}

void TPackedDeltas::LoadFromStream(TByteCursor& aCursor, int aTotal) {
  // Runs are decoded straight into the list, made long enough up front for
  // the last run to reach up to 63 values past the wanted count (zero runs
  // then only move on); a read that fails takes back what it appended.
  const size_t start = fItems.size();
  const size_t wanted = aTotal > 0 ? size_t(aTotal) * 2 : 0;
  fItems.resize(start + wanted + 63);
  // These pointers hold only until fItems is resized again, so each failing path resizes just
  // before it raises and the normal path only after the loop.
  int32_t* const first = fItems.data() + start;
  int32_t* const goal = first + wanted;
  int32_t* out = first;
  const uint8_t* in = aCursor.Pos;
  const uint8_t* const end = aCursor.End;
  while (out < goal) {
    if (in == end) {
      aCursor.Pos = in;
      fItems.resize(start);
      TByteCursor::RaiseShort();
    }
    const uint8_t control = *in++;
    const size_t runLength = (control & 0x3F) + 1;
    if (control & 0x80) {
      out += runLength;
    } else if (control & 0x40) {
      // Compares against the bytes left rather than forming a pointer past the end. On failure Pos
      // stays just after the run's control byte.
      if (size_t(end - in) < runLength * 2) {
        aCursor.Pos = in;
        fItems.resize(start);
        TByteCursor::RaiseShort();
      }
      for (size_t k = 0; k < runLength; ++k) out[k] = static_cast<int16_t>((in[2 * k] << 8) | in[2 * k + 1]);
      in += runLength * 2;
      out += runLength;
    } else {
      if (size_t(end - in) < runLength) {
        aCursor.Pos = in;
        fItems.resize(start);
        TByteCursor::RaiseShort();
      }
      for (size_t k = 0; k < runLength; ++k) out[k] = static_cast<int8_t>(in[k]);
      in += runLength;
      out += runLength;
    }
  }
  aCursor.Pos = in;
  // Drops the unused slack but keeps what the last run gave beyond the wanted count: with aTotal 1
  // the goal is 2 values, and a control byte 0x82 leaves 3 zeros.
  fItems.resize(start + size_t(out - first));
  Notify();
}

void TPackedDeltas::SaveToStream(TStream& aStream) const {
  std::vector<uint8_t> bytes;
  // The list is packed as one sequence, so a run may cross from the X values into the Y values.
  AppendPackedDeltas(fItems.data(), fItems.size(), bytes);
  // An empty list has no bytes at all, unlike an empty point-number list with its single 0.
  if (bytes.empty()) return;
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

int TPackedDeltas::CalcDataSize() const { return PackedDeltasSize(fItems.data(), fItems.size()); }

void TPackedDeltas::LoadFromStreamVL13(TStream& aStream) {
  fItems = ReadVL13(aStream);
  Notify();
}

}  // namespace vc
