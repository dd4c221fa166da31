#pragma once
// The CFF2 writer: a complete `CFF2` table from the font model, with the
// outlines of each glyph's default-master layer.
//
// A static font (only the default master) gets the charstrings of the CFF
// writer without width and endchar. In a variable font every glyph whose
// master layers are compatible carries its variations inline: each operand
// is blended with one delta per region of the glyph's tuple variations, the
// item variation store lists the regions and one data subtable per set of
// regions (the glyph's vsindex), and byte runs that repeat are moved into
// local subroutines (ExtractSubroutines, cff2_subroutines.cpp). A glyph
// whose masters are incompatible is written without variations and named
// in Warnings.
//
// The table holds no hints, no FontMatrix (units per em come from head),
// one Font DICT, no FDSelect and an empty Global Subr INDEX. Every piece is
// built in memory: the output receives the whole table or nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TItemVariationStore;

// One candidate byte run of the subroutiniser: 1 to 15 whole segments of
// a glyph's charstring. GlyphIdx becomes -1 once the entry is claimed as
// an occurrence of another entry's run.
struct TSubSeqEntry {
  uint64_t Hash = 0;
  int32_t GlyphIdx = 0;
  int32_t StartPos = 0;
  int32_t Len = 0;
};

// One occurrence of a subroutine.
struct TSubrOcc {
  int32_t GlyphIdx = 0;
  int32_t StartPos = 0;
};
using TSubrOccArray = std::vector<TSubrOcc>;

// One call to insert into a glyph: the bytes [StartPos, StartPos + Len)
// become a call of subroutine SubrIdx.
struct TGlyphReplacement {
  int32_t StartPos = 0;
  int32_t Len = 0;
  int32_t SubrIdx = 0;
};

using TCharStringStreams = std::vector<std::unique_ptr<TMemoryStream>>;

class TCFF2Exporter {
public:
  // The most operands a CFF2 charstring stack holds.
  static constexpr int32_t kMaxStack = 513;
  // The most local subroutines made; later candidates stay inline.
  static constexpr int32_t kMaxSubroutines = 65536;

  // Neither is owned; both must outlive the writer. The font's masters
  // other than the default one make the font variable.
  TCFF2Exporter(TFontContainer& aFontContainer, TFontMaster* aDefaultMaster);
  ~TCFF2Exporter();
  TCFF2Exporter(const TCFF2Exporter&) = delete;
  TCFF2Exporter& operator=(const TCFF2Exporter&) = delete;

  bool IsVariable() const { return fIsVariable; }

  // Writes the complete table at aStream's position. Raises FontException
  // naming the glyph for a component or a quadratic contour reaching a
  // variable charstring and for a segment whose blends need more than 513
  // operands; FontException naming CFF2 for a VariationStore of 65,536
  // bytes or more; Exception "CFF2: charstring value out of range: %d"
  // for a relative value or delta outside -32768..32767, and the errors of
  // the CFF charstring writer for a glyph without variations. Nothing
  // reaches aStream on a failure.
  void SaveToStream(TStream& aStream);

  // What the last SaveToStream could not vary, one text per glyph.
  const std::vector<std::string>& Warnings() const { return fWarnings; }
  // The bytes of all charstrings of the last SaveToStream before and after
  // the subroutiniser (the subroutines not counted).
  int64_t CharStringBytesBefore() const { return fCharStringBytesBefore; }
  int64_t CharStringBytesAfter() const { return fCharStringBytesAfter; }

  // ---- pieces, public for their tests ----

  // The subroutiniser over one charstring per glyph: moves byte runs that
  // repeat into local subroutines (appended to aSubroutines, called with
  // i - bias) and rewrites the charstrings in place. Both lists stay
  // unchanged when nothing is worth sharing.
  static void ExtractSubroutines(TCharStringStreams& aCharStrings, TCharStringStreams& aSubroutines);
  // Segment ends of a charstring, 0 first: the position after every path
  // operator (and after every escaped operator).
  static std::vector<int32_t> SegmentBoundaries(const uint8_t* aBytes, int32_t aSize);
  static uint64_t SequenceHash(const uint8_t* aBytes, int32_t aStart, int32_t aLength);
  static bool SameBytes(const uint8_t* aBytes1, int32_t aStart1, const uint8_t* aBytes2, int32_t aStart2,
                        int32_t aLength);
  // The Type 2 integer bytes of aValue (1, 2 or 3 bytes).
  static void EncodeSubrNumber(TStream& aStream, int32_t aValue);
  // The bias of a subroutine INDEX of aCount items (107, 1131, 32768).
  static int32_t SubroutineBias(int32_t aCount);

  // A CFF2 INDEX: 32-bit count, then (when not empty) the offset size of
  // the item sizes and count, the offsets from 1 and the items.
  static void WriteIndex(TStream& aStream, const TCharStringStreams& aItems);

  // The blend batch of one segment, with aRegions deltas per value.
  void ResetBatch(int32_t aRegions);
  void AddToBatch(int32_t aValue, const int32_t* aDeltas);
  // Writes the batch's operands (plain values, one blend or one blend per
  // run of varying values) into aStream; aBase is the number of operands
  // already on the stack. Raises FontException naming aGlyphName when the
  // stack would hold more than 513 operands.
  void FlushBatch(TStream& aStream, int32_t aBase, const std::string& aGlyphName);

private:
  struct TPointValue;

  void AssignVsIndexes();
  void WriteDefaultCharString(TStream& aStream, TGlyphContainer& aGlyph);
  void WriteVariableCharString(TStream& aStream, TGlyphContainer& aGlyph, int32_t aVsIndex);
  void WriteSingleBlend(TStream& aStream, int32_t aBase, const std::string& aGlyphName);
  void WriteRunBlends(TStream& aStream, int32_t aBase, const std::string& aGlyphName);
  bool IsZeroValue(int32_t aIndex) const;
  bool HasDelta(int32_t aIndex) const;
  static void WriteValue(TStream& aStream, int32_t aValue);
  int32_t TopDictLength() const { return fIsVariable ? 19 : 13; }

  TFontContainer& fFontContainer;
  TFontMaster* fDefaultMaster;
  std::vector<TFontMaster*> fNonDefaultMasters;
  bool fIsVariable = false;

  std::vector<int32_t> fBatchDefaults;
  std::vector<std::vector<int32_t>> fBatchDeltas;
  int32_t fBatchCount = 0;
  int32_t fBatchRegions = 0;
  bool fBatchAnyNonZero = false;

  std::unique_ptr<TItemVariationStore> fItemVariationStore;
  std::vector<int32_t> fPerGlyphVsIndex;
  std::vector<std::string> fWarnings;
  int64_t fCharStringBytesBefore = 0;
  int64_t fCharStringBytesAfter = 0;
};

}  // namespace vc
