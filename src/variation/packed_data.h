#pragma once
// The run-length forms a glyph's variation data stores its point numbers and
// deltas in: TPackedPointNumbers (which points of the glyph carry deltas, or
// all of them) and TPackedDeltas (a flat list of deltas, the X values of a
// record followed by its Y values). Both read and write the big-endian font
// form and read the older project form (a 32-bit count and 32-bit values).
//
// Readers work on untrusted data: a run that reaches past the end of the
// stream raises EReadException. Writers never wrap a value: a count or a
// value that does not fit its field raises before anything is written.

#include <cstdint>
#include <vector>

#include "runtime/lists_integerlist.h"

namespace vc {

class TStream;

// Bytes in memory read front to back; reading past aEnd raises
// EReadException "Stream read error". The glyph-variation reader parses its
// windows with it.
struct TByteCursor {
  const uint8_t* Pos = nullptr;
  const uint8_t* End = nullptr;

  int64_t Remaining() const { return End - Pos; }
  void Need(int64_t aCount) const {
    if (aCount < 0 || End - Pos < aCount) RaiseShort();
  }
  [[noreturn]] static void RaiseShort();
  uint8_t U8() {
    Need(1);
    return *Pos++;
  }
  uint16_t U16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>((Pos[0] << 8) | Pos[1]);
    Pos += 2;
    return v;
  }
};

// The number of bytes the packed form of aCount deltas takes, and that form
// appended to aOut; both raise EWriteException for a value outside the
// 16-bit signed range.
int PackedDeltasSize(const int32_t* aValues, size_t aCount);
void AppendPackedDeltas(const int32_t* aValues, size_t aCount, std::vector<uint8_t>& aOut);

class TPackedPointNumbers : public TIntegerList {
public:
  // The list stands for every point of the glyph, the four phantom points
  // included; its numbers are then ignored.
  bool UseAll() const { return fUseAll; }
  void SetUseAll(bool aValue) { fUseAll = aValue; }
  // Neither UseAll nor any number.
  bool IsEmpty() const { return !fUseAll && fItems.empty(); }
  // Makes room for aCount numbers; Append adds one as Add does.
  void Reserve(int aCount) { fItems.reserve(static_cast<size_t>(aCount > 0 ? aCount : 0)); }
  void Append(int32_t aValue) {
    fItems.push_back(aValue);
    Notify();
  }

  // Reads one packed point-number record and appends its numbers (a record
  // of the single byte 0 sets UseAll and leaves the list as it was). A run
  // is read whole even where it goes past the stored count. Raises
  // EReadException when the stream ends inside the record or a running sum
  // leaves the 32-bit range.
  void LoadFromFontStream(TStream& aStream);
  void LoadFromFontStream(TByteCursor& aCursor);
  // Writes the numbers as differences in byte and word runs (the single
  // byte 0 for UseAll or an empty list). Raises FontException for more than
  // 32767 numbers and EWriteException for a difference outside 0 ... 65535
  // (numbers not ascending); the stream is unchanged then.
  void SaveToFontStream(TStream& aStream) const;
  // The number of bytes SaveToFontStream writes.
  int CalcDataSize() const;

  // Copies the numbers and UseAll.
  void AssignEx(const TPackedPointNumbers& aSource);
  // With UseAll set, whether aOther also has UseAll; otherwise whether the
  // two lists hold the same numbers in the same order.
  bool MatchesEx(const TPackedPointNumbers& aOther) const;
  // Clears the numbers and UseAll.
  void Reset();
  void LogValues() const {}
  // Replaces the numbers by the older project form: a big-endian 32-bit
  // count and that many big-endian 32-bit values. Raises EReadException on a
  // short stream; the list is unchanged then.
  void LoadFromStreamVL13(TStream& aStream);

private:
  bool fUseAll = false;
};

class TPackedDeltas : public TIntegerList {
public:
  // Reads runs and appends their values until the list holds at least
  // 2 * aTotal values. Raises EReadException when the stream ends first.
  void LoadFromStream(TStream& aStream, int aTotal);
  void LoadFromStream(TByteCursor& aCursor, int aTotal);
  // Writes the whole list as zero, byte and word runs, a byte run taking in
  // a lone zero and a word run a lone byte value between two runs of its
  // own kind. Raises EWriteException for a value outside the 16-bit signed
  // range; the stream is unchanged then.
  void SaveToStream(TStream& aStream) const;
  // The number of bytes SaveToStream writes.
  int CalcDataSize() const;
  // As TPackedPointNumbers::LoadFromStreamVL13.
  void LoadFromStreamVL13(TStream& aStream);
};

}  // namespace vc
