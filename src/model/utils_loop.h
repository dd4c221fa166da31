#pragma once
// Glyph-name ranges: short notations such as "A-Z", "uni0041-uni005A",
// "one-three" or "01-12" expanded into lists of glyph names, and the reverse,
// runs of consecutive names found in a list and written back as ranges.
//
// Users type such texts in the insert-glyphs dialog, in glyph definitions
// and in transformation scripts; the feature-language parsers expand class
// ranges with GetLoopInfo and DigitToName, and the feature decompilers and
// the code editor compress glyph lists with the Find... members.
//
// In a range text, names are separated by blanks, commas or line breaks; a
// "-" between two names makes a range; "|" inside a name stands for "-"; a
// name in double quotes is taken as it stands (a doubled quote inside the
// quotes is one quote). A pair of names that forms no range is kept as the
// one name "first-last".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vc {

class TGlyphContainerList;

enum class TLoopType { ltNone, ltChar, ltDigit, ltNumber, ltHex };

// What two names make as a range. A value is a character code (ltChar), the
// code of a digit character whose name is used (ltDigit), a decimal number
// (ltNumber) or a hexadecimal number (ltHex).
struct TLoopInfo {
  TLoopType vLoopType = TLoopType::ltNone;
  int32_t vLength = 0;  // digits written (ltNumber, ltHex)
  int32_t vFirst = -1;
  int32_t vLast = -1;
  std::string vBefore;  // written before each value
  std::string vAfter;   // written after each value: the names' common suffix

  void Init() { *this = TLoopInfo(); }
  // The name of value aValue: vBefore, the value's text, vAfter. A character
  // value that is no Unicode scalar value is written as U+FFFD.
  std::string NameOf(int32_t aValue) const;
};

// "zero" ... "nine" for the characters '0' ... '9'; empty for others.
std::string DigitToName(char aChar);
// The character code (48 ... 57) of a digit name (exact, case-sensitive);
// -1 for any other text.
int32_t NameToDigit(const std::string& aName);
// aSuffix := from the first "." on (empty without one); of the text before
// it, aPrefix := the first aCount characters and aRest := the others.
void SplitRangeName(const std::string& aName, int32_t aCount, std::string& aPrefix, std::string& aRest,
                    std::string& aSuffix);
// 0 <= first <= last <= 0xFFFF (0x10FFFF with aSupplementary) and the range
// does not reach into the surrogates U+D800 ... U+DFFF.
bool IsValidCodePointRange(int32_t aFirst, int32_t aLast, bool aSupplementary);
// The range the two names make; vLoopType is ltNone when they make none.
TLoopInfo GetLoopInfo(const std::string& aFirst, const std::string& aLast);

// The most names one expansion yields.
inline constexpr int32_t cMaxExpandedGlyphNames = 10000;

// Fills aOutput with the names of the range text aLines (its lines joined).
// A name is dropped when an earlier one stands for the same glyph: names are
// compared after the part before any "=" is put in the glyph-name list's
// preferred form ("uni0041" and "A" are one glyph); the text is kept with
// its "=" part. Returns false when it stopped at cMaxExpandedGlyphNames
// names (aOutput then holds exactly that many), else true.
bool ExpandGlyphNameRanges(const std::vector<std::string>& aLines, std::vector<std::string>& aOutput);

// The longest run of names starting at aStart that a range reproduces.
struct TGlyphNameRange {
  TLoopType LoopType = TLoopType::ltNone;
  int32_t LastIndex = 0;  // index of the run's last name; 0 without a run
};

// The run starting at aStart of the aCount names that aNameOf gives: at
// least three names whose range from the first to the last rebuilds every
// name between. Hexadecimal runs count only with aWithHex. The glyph-list
// and string-list forms are both built on it.
TGlyphNameRange FindGlyphNameRangeBy(int32_t aCount, const std::function<const std::string&(int32_t)>& aNameOf,
                                     int32_t aStart, bool aWithHex);
// The run over plain names, hexadecimal runs included.
TGlyphNameRange FindGlyphNameRangeInList(const std::vector<std::string>& aNames, int32_t aStart);
// The run over the glyphs' names; hexadecimal runs do not count.
TGlyphNameRange FindGlyphNameRange(const TGlyphContainerList& aGlyphs, int32_t aStart);

// The name unchanged when it holds only + . 0-9 = A-Z _ a-z, else in double
// quotes with inner quotes doubled.
std::string QuoteGlyphName(const std::string& aName);
// The names as a range text, runs written "first-last", entries separated by
// one blank. Expanding it gives the names back.
std::string CompressGlyphNameRanges(const std::vector<std::string>& aNames);

}  // namespace vc
