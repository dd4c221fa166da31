#pragma once
// The small records of the project file container: block tags, block flags,
// the format version, and the callback that fills a block at save time.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vc {

class TStream;

// A block tag: four ASCII characters. Project files store a tag as its four
// characters in reading order; read as a 32-bit little-endian number (Sig)
// the first character is the lowest byte. This ordering is a conversion of
// the project formats only; tags elsewhere are numbers with the first
// character in the high byte.
struct TBlockTagRec {
  std::array<char, 4> Chars{' ', ' ', ' ', ' '};

  TBlockTagRec() = default;
  // The first (up to) four bytes of aText, filled with blanks.
  explicit TBlockTagRec(std::string_view aText) {
    for (size_t i = 0; i < 4 && i < aText.size(); ++i) Chars[i] = aText[i];
  }
  static TBlockTagRec FromSig(uint32_t aSig) {
    TBlockTagRec tag;
    for (int i = 0; i < 4; ++i) tag.Chars[static_cast<size_t>(i)] = static_cast<char>((aSig >> (8 * i)) & 0xFF);
    return tag;
  }
  uint32_t Sig() const {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(Chars[static_cast<size_t>(i)]);
    return v;
  }
  std::string ToString() const { return std::string(Chars.data(), 4); }
  bool operator==(const TBlockTagRec& aOther) const { return Sig() == aOther.Sig(); }
};

enum class TBlockFlag : uint8_t { bfZlibScrambled };

// A set of TBlockFlag in one byte, bit n for member n.
struct TBlockFlags {
  uint8_t Bits = 0;

  bool Contains(TBlockFlag aFlag) const { return (Bits >> static_cast<int>(aFlag)) & 1; }
  void Include(TBlockFlag aFlag) { Bits = static_cast<uint8_t>(Bits | (1u << static_cast<int>(aFlag))); }
};

// A format version; Version packs VerMajor into the low half.
struct TVLPVersionRec {
  uint16_t VerMajor = 0;
  uint16_t VerMinor = 0;

  uint32_t Version() const { return uint32_t(VerMajor) | (uint32_t(VerMinor) << 16); }
};

// Fills aStream with the content of block aTag at save time; the result is
// not used.
using TVellumcraftProjectCallback = std::function<bool(const TBlockTagRec& aTag, TStream& aStream)>;

}  // namespace vc
