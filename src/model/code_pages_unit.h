#pragma once
// The OS/2 table's code-page ranges (ulCodePageRange1 and 2) computed from a
// font's character coverage.
//
// Each legacy code page has a repertoire list built into the program
// (BuiltinCodePageFiles: "MSWC1250.dat" ... "OEM.dat", one "byte;code point"
// line per entry). TCodePageList reads such a list; TCodePages counts how
// much of each repertoire a font maps and sets the bits of the pages it
// supports. The built-in lists are parsed once per process into sorted sets
// (thread-safe) and shared.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc {

class TFontContainer;
class TStream;

// One code page's code points, in file order.
class TCodePageList {
public:
  // Ignores the characters of Windows code page 1252 while loading.
  TCodePageList() = default;

  bool IgnoreLatin1() const { return fIgnoreLatin1; }
  void SetIgnoreLatin1(bool aValue) { fIgnoreLatin1 = aValue; }

  // Clears the list, then reads the stream from position 0 as text lines.
  // A line counts when its first ";" field is not empty and does not start
  // with "#"; its second field is the code point in hexadecimal (anything
  // else, an overflow included, reads as 0). Kept are U+0020..U+007E,
  // U+00A0..U+D7FF and U+F900..U+10FFFF, without the Windows 1252 characters
  // while IgnoreLatin1. A read error keeps the lines read so far.
  void LoadFromStream(TStream& aStream);
  // The same from a file; an empty list when the file cannot be read.
  void LoadFromFile(const std::string& aFileName);
  // The same from text in memory.
  void LoadFromText(std::string_view aText);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  int32_t GetUnicodeValue(int32_t aIndex) const;
  bool HasUnicodeValue(int32_t aCodePoint) const;
  const std::vector<int32_t>& Items() const { return fItems; }

  // Whether a code point belongs to Windows code page 1252's repertoire.
  static bool IsLatin1CodePoint(int32_t aCodePoint);

private:
  std::vector<int32_t> fItems;
  bool fIgnoreLatin1 = true;
};

// The calculator (no state; the repertoires are shared per process).
class TCodePages {
public:
  // A symbol font: exactly bit 31. Otherwise bit 0, the bits of the code
  // pages the font supports, bit 5 (6) also for 1% of U+0590..U+05FF
  // (U+0600..U+06FF); bits 17 to 21 depend on aCurrentRange1: 17 stays set,
  // or is set for a supported code page 932 when none of 18 to 20 is set;
  // 18 to 20 stay set only while still supported; 21 is copied.
  static uint32_t CalculatedCodePageRange1(TFontContainer& aFont, uint32_t aCurrentRange1);
  // 0 for a symbol font; else the bits of the supported OEM code pages.
  static uint32_t CalculatedCodePageRange2(TFontContainer& aFont);
  // Both, range 2 in the upper half; range 1 from the font's stored range 1.
  static uint64_t CalculatedCodePageRanges(TFontContainer& aFont);
  // The font maps (to glyphs above 0) a share of the named repertoire
  // ("MSWC1250", "OEM", ...): 82% of a list below 1,000 entries, else 14%;
  // never for an empty list or nothing mapped. Raises FontException for a
  // name the program has no list of.
  static bool IsCodePageSupported(const std::string& aName, TFontContainer& aFont);
  // The parsed repertoire of a built-in list (sorted, without Windows 1252
  // characters); raises FontException for an unknown name.
  static const std::vector<int32_t>& Repertoire(const std::string& aName);
  // The decision of IsCodePageSupported for n entries of which c are mapped.
  static bool Supported(int64_t aListed, int64_t aMapped);
};

}  // namespace vc
