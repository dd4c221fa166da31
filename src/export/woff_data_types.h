#pragma once
// What the WOFF writer and reader share: the two file headers, the 63 known
// table tags of WOFF 2 and the point triplets of its glyf transform, and
// the test that tells a web font from other font files.
//
// Header records hold their fields as numbers; files store them
// big-endian behind the four-byte signature, which is not part of them.

#include <cstdint>
#include <string>

#include "fontdata/font_stream_helpers.h"

namespace vc {

// The glyf component flags the WOFF 2 glyf transform reads and writes.
namespace woff_component_flags {
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;
constexpr uint16_t kHaveInstructions = 0x0100;
}  // namespace woff_component_flags

struct TWOFF1Header {
  uint32_t Flavor = 0;
  uint32_t Length = 0;
  uint16_t numTables = 0;
  uint16_t reserved = 0;
  uint32_t totalSfntSize = 0;
  uint16_t majorVersion = 0;
  uint16_t minorVersion = 0;
  uint32_t metaOffset = 0;
  uint32_t metaLength = 0;
  uint32_t metaOrigLength = 0;
  uint32_t privOffset = 0;
  uint32_t privLength = 0;
};

struct TWOFF2Header {
  uint32_t Flavor = 0;
  uint32_t Length = 0;
  uint16_t numTables = 0;
  uint16_t reserved = 0;
  uint32_t totalSfntSize = 0;
  uint32_t totalCompressedSize = 0;
  uint16_t majorVersion = 0;
  uint16_t minorVersion = 0;
  uint32_t metaOffset = 0;
  uint32_t metaLength = 0;
  uint32_t metaOrigLength = 0;
  uint32_t privOffset = 0;
  uint32_t privLength = 0;
};

constexpr uint32_t kWOFF1Signature = 0x774F4646;  // 'wOFF'
constexpr uint32_t kWOFF2Signature = 0x774F4632;  // 'wOF2'
// The index of a tag written out in full.
constexpr int kWOFF2UnknownTagIndex = 63;

// The known tag at aIndex (0 .. 62). Raises EListError outside.
TTag WOFF2TagOfIndex(int aIndex);
// The index of the known tag equal to aTag (blank-padded), else 63.
int WOFF2IndexOfTag(const TTag& aTag);

// True when the file holds at least 100 bytes and begins with `wOFF` or
// `wOF2`. Never raises: a missing or unreadable file is no web font.
bool IsWOFFFile(const std::string& aFileName);

// ---- point triplets ------------------------------------------------------

// The triplet of one point delta: the flag byte (the index of the
// encoding, plus 128 off-curve) and 1 .. 4 data bytes, big-endian. Zero
// counts as positive where an encoding has a sign, as the reference
// encoder writes it.
struct TWOFF2Triplet {
  uint8_t Flag = 0;
  uint8_t Count = 0;
  uint8_t Data[4] = {0, 0, 0, 0};
};
// Raises EWriteException for a delta outside -65535 .. 65535.
TWOFF2Triplet EncodeTriplet(int32_t aDX, int32_t aDY, bool aOnCurve);
// The number of data bytes of a flag byte's encoding (1 .. 4).
inline int TripletDataSize(uint8_t aFlag) {
  const uint8_t f = aFlag & 0x7F;
  return f < 84 ? 1 : f < 120 ? 2 : f < 124 ? 3 : 4;
}
// Decodes the delta of a flag byte and its TripletDataSize data bytes.
void DecodeTriplet(uint8_t aFlag, const uint8_t* aData, int32_t& aDX, int32_t& aDY);

}  // namespace vc
