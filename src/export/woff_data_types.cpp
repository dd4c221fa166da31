/*
 * Maps table tags to their WOFF 2 directory index and back, recognises web fonts by signature, and
 * converts point deltas to and from triplets. The two tag lookups share one table, so they stay
 * inverse for indexes 0 to 62. EncodeTriplet and DecodeTriplet mirror each other range by range: a
 * change of a limit or base in one needs the same change in the other. Nothing here keeps state
 * between calls.
 */
#include "export/woff_data_types.h"

#include <cstdlib>

#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// A tag's position is the number stored in the font file, so entries must not be moved: `glyf` has
// to stay at 10 and `loca` at 11. Short tags are blank-padded to four characters.
constexpr const char* kKnownTags[63] = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf", "loca", "prep",
    "CFF ", "VORG", "EBDT", "EBLC", "gasp", "hdmx", "kern", "LTSH", "PCLT", "VDMX", "vhea", "vmtx", "BASE",
    "GDEF", "GPOS", "GSUB", "EBSC", "JSTF", "MATH", "CBDT", "CBLC", "COLR", "CPAL", "SVG ", "sbix", "acnt",
    "avar", "bdat", "bloc", "bsln", "cvar", "fdsc", "feat", "fmtx", "fvar", "gvar", "hsty", "just", "lcar",
    "mort", "morx", "opbd", "prop", "trak", "Zapf", "Silf", "Glat", "Gloc", "Feat", "Sill"};

}  // namespace

TTag WOFF2TagOfIndex(int aIndex) {
  if (aIndex < 0 || aIndex >= 63) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return TTag(kKnownTags[aIndex]);
}

int WOFF2IndexOfTag(const TTag& aTag) {
  const uint32_t tag = TagToULong(aTag);
  for (int i = 0; i < 63; ++i)
    if (TagToULong(TTag(kKnownTags[i])) == tag) return i;
  return kWOFF2UnknownTagIndex;
}

bool IsWOFFFile(const std::string& aFileName) {
  try {
    TFileStream file(aFileName, TFileMode::fmOpenRead);
    if (file.Size() < 100) return false;
    const uint32_t signature = ReadUInt32BE(file);
    return signature == kWOFF1Signature || signature == kWOFF2Signature;
  } catch (...) {
    return false;
  }
}

TWOFF2Triplet EncodeTriplet(int32_t aDX, int32_t aDY, bool aOnCurve) {
  const int32_t ax = std::abs(aDX);
  const int32_t ay = std::abs(aDY);
  if (ax > 0xFFFF || ay > 0xFFFF)
    throw EWriteException(Format("The point step (%d, %d) does not fit a triplet", {aDX, aDY}));
  TWOFF2Triplet t;
  const int onCurve = aOnCurve ? 0 : 128;
  const int xSign = aDX < 0 ? 0 : 1;
  const int ySign = aDY < 0 ? 0 : 1;
  const int signs = xSign + 2 * ySign;
  int flag;
  // The two axis-aligned cases must come first: the next two store ax - 1 and ay - 1, which a zero
  // would break. A step of (0, 300) gives 2 + 1 = 3 as flag and 44 as data, and decodes as 256 +
  // 44.
  if (aDX == 0 && ay < 1280) {
    flag = ((ay & 0xF00) >> 7) + ySign;
    t.Count = 1;
    t.Data[0] = static_cast<uint8_t>(ay);
  } else if (aDY == 0 && ax < 1280) {
    flag = 10 + ((ax & 0xF00) >> 7) + xSign;
    t.Count = 1;
    t.Data[0] = static_cast<uint8_t>(ax);
  } else if (ax < 65 && ay < 65) {
    // For (20, -40): 19 gives 16 plus nibble 3, 39 gives 32 >> 2 = 8 plus nibble 7, so the flag is
    // 20 + 16 + 8 + 1 = 45 and the byte 0x37.
    flag = 20 + ((ax - 1) & 0x30) + (((ay - 1) & 0x30) >> 2) + signs;
    t.Count = 1;
    t.Data[0] = static_cast<uint8_t>((((ax - 1) & 0xF) << 4) | ((ay - 1) & 0xF));
  } else if (ax < 769 && ay < 769) {
    flag = 84 + 12 * (((ax - 1) & 0x300) >> 8) + (((ay - 1) & 0x300) >> 6) + signs;
    t.Count = 2;
    t.Data[0] = static_cast<uint8_t>(ax - 1);
    t.Data[1] = static_cast<uint8_t>(ay - 1);
  } else if (ax < 4096 && ay < 4096) {
    flag = 120 + signs;
    t.Count = 3;
    t.Data[0] = static_cast<uint8_t>(ax >> 4);
    t.Data[1] = static_cast<uint8_t>(((ax & 0xF) << 4) | (ay >> 8));
    t.Data[2] = static_cast<uint8_t>(ay);
  } else {
    flag = 124 + signs;
    t.Count = 4;
    t.Data[0] = static_cast<uint8_t>(ax >> 8);
    t.Data[1] = static_cast<uint8_t>(ax);
    t.Data[2] = static_cast<uint8_t>(ay >> 8);
    t.Data[3] = static_cast<uint8_t>(ay);
  }
  t.Flag = static_cast<uint8_t>(flag + onCurve);
  return t;
}

void DecodeTriplet(uint8_t aFlag, const uint8_t* aData, int32_t& aDX, int32_t& aDY) {
  const int f = aFlag & 0x7F;
  // Works on the whole flag because the bases 20, 84, 120 and 124 are multiples of four: bit 0
  // stays the x sign and bit 1 the y sign.
  const auto sign = [](int aBit, int32_t aValue) { return (aBit & 1) ? aValue : -aValue; };
  if (f < 10) {
    aDX = 0;
    aDY = sign(f, ((f & 14) << 7) + aData[0]);
  } else if (f < 20) {
    aDX = sign(f, (((f - 10) & 14) << 7) + aData[0]);
    aDY = 0;
  } else if (f < 84) {
    const int b0 = f - 20;
    const int b1 = aData[0];
    aDX = sign(f, 1 + (b0 & 0x30) + (b1 >> 4));
    aDY = sign(f >> 1, 1 + ((b0 & 0x0C) << 2) + (b1 & 0x0F));
  } else if (f < 120) {
    const int b0 = f - 84;
    aDX = sign(f, 1 + ((b0 / 12) << 8) + aData[0]);
    aDY = sign(f >> 1, 1 + (((b0 % 12) >> 2) << 8) + aData[1]);
  } else if (f < 124) {
    const int b2 = aData[1];
    aDX = sign(f, (aData[0] << 4) + (b2 >> 4));
    aDY = sign(f >> 1, ((b2 & 0x0F) << 8) + aData[2]);
  } else {
    aDX = sign(f, (aData[0] << 8) + aData[1]);
    aDY = sign(f >> 1, (aData[2] << 8) + aData[3]);
  }
}

}  // namespace vc
