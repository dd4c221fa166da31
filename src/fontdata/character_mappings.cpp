/*
 * Finds the glyph of a character by reading the raw bytes of a font's cmap table, and loads the
 * reference lists of Arabic joining types and mirrored characters. The table comes in through
 * SetMappingData, either directly or from an installed font found with fontconfig and read with
 * FreeType. Look-ups keep no parsed state: each call reads the encoding records again, picks the
 * preferred Microsoft encoding and walks its subtable. The two reference lists are sorted on
 * loading, which their binary searches depend on.
 */
#include "fontdata/character_mappings.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>

#include "fontdata/code_pages.h"
#include "fontdata/reference_text.h"
#include "runtime/utils_serialization.h"
#include "fontdata/unicode_names.h"

namespace vc {

// Both pointers start as null, so a reader has to check them before use.
TUnicodeArabicShapingEntries* ArabicJoiningTypes = nullptr;
TUnicodeOMPL* UnicodeMirrorPairs = nullptr;

namespace {

// A missing file gives no lines, so loading from it leaves an empty list instead of raising an
// error.
std::vector<std::string> FileLinesIfExists(const std::string& aFilename, TDefaultTextEncoding aEncoding) {
  if (!ReferenceFileExists(aFilename)) return {};
  return SplitLines(DecodeTextBytes(ReadFileBytes(aFilename), aEncoding));
}

// Bounds-checked big-endian reads of a cmap table; a read outside the table
// raises EReadException.
class TCmapReader {
public:
  explicit TCmapReader(const std::vector<uint8_t>& aData) : fData(aData) {}
  bool Empty() const { return fData.empty(); }
  size_t Size() const { return fData.size(); }
  uint32_t U16(size_t aOffset) const {
    Check(aOffset, 2);
    return uint32_t(fData[aOffset]) << 8 | fData[aOffset + 1];
  }
  uint32_t U32(size_t aOffset) const {
    Check(aOffset, 4);
    return uint32_t(fData[aOffset]) << 24 | uint32_t(fData[aOffset + 1]) << 16 | uint32_t(fData[aOffset + 2]) << 8 |
           fData[aOffset + 3];
  }
  uint32_t U8(size_t aOffset) const {
    Check(aOffset, 1);
    return fData[aOffset];
  }

private:
  void Check(size_t aOffset, size_t aCount) const {
    // Written as a subtraction so that a huge offset cannot wrap round; the first test keeps the
    // subtraction from going below zero. With 10 bytes, a 2-byte read at 9 fails because 2 > 10 -
    // 9.
    if (aOffset > fData.size() || aCount > fData.size() - aOffset)
      throw EReadException("The character map is damaged: a read lies outside the table");
  }
  // A reference, not a copy: the bytes must outlive the reader.
  const std::vector<uint8_t>& fData;
};

struct TEncodingRecord {
  uint32_t PlatformID;
  uint32_t EncodingID;
  // Counted from the start of the cmap table, not from the record.
  uint32_t Offset;
};

// The table starts with 4 bytes, the record count being the second pair, followed by records of 8
// bytes. A count of 3 therefore needs 28 bytes, and a count too large for the table is refused
// before any record is read.
std::vector<TEncodingRecord> EncodingRecords(const TCmapReader& r) {
  std::vector<TEncodingRecord> records;
  const uint32_t count = r.U16(2);
  if (4 + size_t(count) * 8 > r.Size()) throw EReadException("The character map is damaged: too many encodings");
  for (uint32_t i = 0; i < count; ++i) {
    const size_t p = 4 + size_t(i) * 8;
    records.push_back({r.U16(p), r.U16(p + 2), r.U32(p + 4)});
  }
  return records;
}

// The reverse of the choice made in GetPreferredMappingFromStream, giving the encoding id under
// platform 3. The -1 for other values matches no record, since ids are read as unsigned 16-bit
// numbers.
int32_t EncodingOfMapping(TPreferredMapping aMapping) {
  switch (aMapping) {
    case TPreferredMapping::pmSymbol: return 0;
    case TPreferredMapping::pmMicrosoftBMP: return 1;
    case TPreferredMapping::pmMicrosoftShiftJis: return 2;
    case TPreferredMapping::pmMicrosoftPRC: return 3;
    case TPreferredMapping::pmMicrosoftBig5: return 4;
    case TPreferredMapping::pmMicrosoftWansung: return 5;
    case TPreferredMapping::pmMicrosoftJohab: return 6;
    case TPreferredMapping::pmMicrosoftFull: return 10;
    default: return -1;
  }
}

// The glyph of a character inside format-4 segment s.
int32_t Format4Glyph(const TCmapReader& r, size_t aSub, uint32_t aSegCount, uint32_t s, int32_t c, uint32_t aStart) {
  // The arrays have 2 bytes per segment and follow one another: end codes, 2 padding bytes, start
  // codes, deltas, range offsets. With aSub 0 and 3 segments, the end codes are at 14, the deltas
  // at 28 and the range offsets at 34.
  const size_t endCodes = aSub + 14;
  const size_t idDeltas = endCodes + 2 + size_t(aSegCount) * 4;
  const size_t idRangeOffsets = idDeltas + size_t(aSegCount) * 2;
  const uint32_t delta = r.U16(idDeltas + size_t(s) * 2);
  const uint32_t rangeOffset = r.U16(idRangeOffsets + size_t(s) * 2);
  if (rangeOffset != 0) {
    // A range offset counts from its own place in the table, not from the start of the subtable.
    // With the array at 34, segment 1, an offset of 4 and the third character of the segment, the
    // address is 34 + 2 + 4 + 4 = 44.
    const size_t addr = idRangeOffsets + size_t(s) * 2 + rangeOffset + size_t(uint32_t(c) - aStart) * 2;
    uint32_t g = r.U16(addr);
    // Glyph 0 means no glyph and must stay 0, so the delta is not added to it.
    if (g != 0 && delta != 0) g = (g + delta) & 0xFFFF;
    return static_cast<int32_t>(g);
  }
  // The sum is taken modulo 65536, which lets a large delta act as a negative one: character 65
  // with delta 65500 gives 65565, and so glyph 29.
  return static_cast<int32_t>((uint32_t(c) + delta) & 0xFFFF);
}

// Visits the segments without stopping at the match, because it also needs the nearest covered
// characters on both sides. The mapping index is the number of covered characters before c. With
// segments 32-126 and 160-255, c = 161 has index 95 + 1 = 96 and neighbours 160 and 162; c = 140
// has no glyph but neighbours 126 and 160. This relies on segments in ascending order.
void Format4Lookup(const TCmapReader& r, size_t aSub, int32_t c, TCharacterMappingInfo& aInfo) {
  const uint32_t segCount = r.U16(aSub + 6) / 2;
  const size_t endCodes = aSub + 14;
  const size_t startCodes = endCodes + 2 + size_t(segCount) * 2;
  int32_t covered = 0;
  // The last segment is left out, as format 4 ends with a terminator for 0xFFFF. Writing s + 1 <
  // segCount rather than s < segCount - 1 keeps a count of 0 from wrapping round.
  for (uint32_t s = 0; s + 1 < segCount; ++s) {
    const int32_t end = static_cast<int32_t>(r.U16(endCodes + size_t(s) * 2));
    const int32_t start = static_cast<int32_t>(r.U16(startCodes + size_t(s) * 2));
    if (c >= start && c <= end) {
      aInfo.UnicodeMappingIndex = covered + c - start;
      aInfo.GlyphIndex = Format4Glyph(r, aSub, segCount, s, c, uint32_t(start));
      // At the first character of a segment the previous value stays the end of the segment
      // before; at the last one, the next value comes from the segment after.
      if (c > start) aInfo.PreviousCharacterValue = c - 1;
      if (c < end) aInfo.NextCharacterValue = c + 1;
    } else if (end < c) {
      aInfo.PreviousCharacterValue = end;
      covered += end - start + 1;
    } else if (start > c && aInfo.NextCharacterValue == -1) {
      // Only the first later segment may set this; the test for -1 keeps those behind it from
      // overwriting the nearest character.
      aInfo.NextCharacterValue = start;
    }
  }
}

// The same walk as Format4Lookup over groups of 12 bytes, each with a first code, a last code and
// the glyph of the first code. Here the last group counts too, as format 12 has no terminator.
void Format12Lookup(const TCmapReader& r, size_t aSub, int32_t c, TCharacterMappingInfo& aInfo) {
  const uint32_t groups = r.U32(aSub + 12);
  // Refuses an impossible count up front, before the loop starts on what may be billions of
  // groups.
  if (size_t(groups) * 12 > r.Size()) throw EReadException("The character map is damaged: too many groups");
  int64_t covered = 0;
  for (uint32_t g = 0; g < groups; ++g) {
    const size_t p = aSub + 16 + size_t(g) * 12;
    // Held in 64 bits, since a 32-bit code above 0x7FFFFFFF would turn negative in int32_t and
    // spoil the comparisons with c.
    const int64_t start = r.U32(p), end = r.U32(p + 4), startGlyph = r.U32(p + 8);
    if (c >= start && c <= end) {
      aInfo.UnicodeMappingIndex = static_cast<int32_t>(covered + c - start);
      // Glyphs run in step with the codes: in a group that starts at 0x1F600 with glyph 500,
      // character 0x1F602 has glyph 502.
      aInfo.GlyphIndex = static_cast<int32_t>(c - start + startGlyph);
      if (c > start) aInfo.PreviousCharacterValue = c - 1;
      if (c < end) aInfo.NextCharacterValue = c + 1;
    } else if (end < c) {
      aInfo.PreviousCharacterValue = static_cast<int32_t>(end);
      covered += end - start + 1;
    } else if (start > c && aInfo.NextCharacterValue == -1) {
      aInfo.NextCharacterValue = static_cast<int32_t>(start);
    }
  }
}

// One run of covered characters of a subtable and how to find their glyphs.
struct TCoveredRange {
  // First and Last are both part of the run; 64 bits hold the unsigned 32-bit codes of format 12.
  int64_t First;
  int64_t Last;
  // format 0: glyph bytes at Base + c; format 4: segment Index; format 12:
  // start glyph in Base; format 2: sub-header at Base, first code FirstCode.
  size_t Base = 0;
  uint32_t Index = 0;
  // The low byte that the sub-header's first glyph entry belongs to; zero for the other formats.
  uint32_t FirstCode = 0;
};

}  // namespace

// ---------------------------------------------------------------- Arabic joining types

void TUnicodeArabicShapingEntries::Clear() {
  fItems.clear();
  fSortedByCodepoint = false;
}

void TUnicodeArabicShapingEntries::LoadFromFile(const std::string& aFilename) {
  LoadFromLines(FileLinesIfExists(aFilename, TDefaultTextEncoding::teAnsi));
}

void TUnicodeArabicShapingEntries::LoadFromStream(TStream& aData) {
  LoadFromLines(SplitLines(DecodeTextBytes(ReadStreamBytes(aData), TDefaultTextEncoding::teAnsi)));
}

// Replaces the whole list. Each CutField call takes one field off the front of rest, so the calls
// must keep the field order, including the one whose result is dropped. The line "0628; BEH; D;
// BEH" becomes code point 0x628 with OTJTDualJoining.
void TUnicodeArabicShapingEntries::LoadFromLines(const std::vector<std::string>& aLines) {
  Clear();
  for (const std::string& line : aLines) {
    std::string rest = line;
    const std::string first = CutField(rest, ";");
    if (first.empty() || first[0] == '#') continue;
    const int32_t cp = HexTextToInt(first);
    CutField(rest, ";");
    const std::string type(TrimView(CutField(rest, ";")));
    if (cp < 0) continue;
    // An unlisted type letter keeps this value, and the entry is still stored.
    TOpenTypeJoiningTypes t = TOpenTypeJoiningTypes::OTJTUndefined;
    if (type == "R") t = TOpenTypeJoiningTypes::OTJTRightJoining;
    else if (type == "L") t = TOpenTypeJoiningTypes::OTJTLeftJoining;
    else if (type == "D") t = TOpenTypeJoiningTypes::OTJTDualJoining;
    else if (type == "C") t = TOpenTypeJoiningTypes::OTJTJoinCausing;
    else if (type == "U") t = TOpenTypeJoiningTypes::OTJTNonJoining;
    else if (type == "T") t = TOpenTypeJoiningTypes::OTJTTransparent;
    fItems.push_back({static_cast<uint32_t>(cp), t});
  }
  // Sorted right after loading, so that later look-ups only read.
  Sort();
}

// The stable sort keeps entries with the same code point in file order, so the binary search lands
// on the one loaded first.
void TUnicodeArabicShapingEntries::Sort() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a.CodePoint < b.CodePoint; });
  fSortedByCodepoint = true;
}

TOpenTypeJoiningTypes TUnicodeArabicShapingEntries::GetArabicShapingEntry(int32_t aCodePoint) const {
  // Must come before the cast below, which would turn -1 into 4294967295.
  if (aCodePoint < 0) return TOpenTypeJoiningTypes::OTJTUndefined;
  const auto it = std::lower_bound(fItems.begin(), fItems.end(), static_cast<uint32_t>(aCodePoint),
                                   [](const auto& e, uint32_t v) { return e.CodePoint < v; });
  if (it == fItems.end() || it->CodePoint != static_cast<uint32_t>(aCodePoint))
    return TOpenTypeJoiningTypes::OTJTUndefined;
  return it->JoiningType;
}

// ---------------------------------------------------------------- mirrored pairs

void TUnicodeOMPL::Clear() {
  fItems.clear();
  fSortedByCodepoint = false;
}

void TUnicodeOMPL::LoadFromFile(const std::string& aFilename) {
  LoadFromLines(FileLinesIfExists(aFilename, TDefaultTextEncoding::teUtf8));
}

void TUnicodeOMPL::LoadFromStream(TStream& aData) {
  LoadFromLines(SplitLines(DecodeTextBytes(ReadStreamBytes(aData), TDefaultTextEncoding::teUtf8)));
}

// Takes the code before the semicolon and its mirror before the hash sign: "0028; 0029 # LEFT
// PARENTHESIS" gives the pair 40 and 41. A line is dropped when either number comes out negative.
void TUnicodeOMPL::LoadFromLines(const std::vector<std::string>& aLines) {
  Clear();
  for (const std::string& line : aLines) {
    std::string rest = line;
    const int32_t value = HexTextToInt(CutField(rest, ";"));
    const int32_t mirror = HexTextToInt(TrimView(CutField(rest, "#")));
    if (value >= 0 && mirror >= 0) fItems.push_back({value, mirror});
  }
  Sort();
}

void TUnicodeOMPL::Sort() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TOMPLPair& a, const TOMPLPair& b) { return a.UnicodeValue < b.UnicodeValue; });
  fSortedByCodepoint = true;
}

// Looks in one direction only, so finding 40 from 41 takes a pair of its own. On a miss aMirror is
// left as it was, and the caller must test the result first.
bool TUnicodeOMPL::Exists(int32_t aCharMapping, int32_t& aMirror) const {
  const auto it = std::lower_bound(fItems.begin(), fItems.end(), aCharMapping,
                                   [](const TOMPLPair& p, int32_t v) { return p.UnicodeValue < v; });
  if (it == fItems.end() || it->UnicodeValue != aCharMapping) return false;
  aMirror = it->Mirror;
  return true;
}

// ---------------------------------------------------------------- TFontCharacterMappings

TFontCharacterMappings::TFontCharacterMappings() = default;

void TFontCharacterMappings::Clear() {
  TheMappingStream.Clear();
  TheAvailableUnicodeBlocks.clear();
  TheUnicodeBlocksExtended.Clear();
}

// Replaces the table bytes but not the block lists, which Clear also empties. An empty vector
// leaves no map, a state the look-ups test for before they read.
void TFontCharacterMappings::SetMappingData(const std::vector<uint8_t>& aCmap) {
  TheMappingStream.Clear();
  if (!aCmap.empty()) TheMappingStream.WriteBuffer(aCmap.data(), static_cast<int64_t>(aCmap.size()));
  TheMappingStream.SetPosition(0);
}

// Returns true only when a file path was found; otherwise the name is empty and the face index 0.
bool FindInstalledFontFile(const std::string& aFontName, bool aIsBold, bool aIsItalic, std::string& aFileName,
                           int32_t& aFaceIndex) {
  aFileName.clear();
  aFaceIndex = 0;
  bool found = false;
  if (FcInit()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(aFontName.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, aIsBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, aIsItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig expects both substitutions to be applied to a pattern before FcFontMatch is
    // called.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
      // fontconfig always offers some font; only one of the asked family counts.
      FcChar8* family = nullptr;
      // A font can carry several family names, so each is compared, ignoring ASCII case.
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (AsciiLower(reinterpret_cast<const char*>(family)) == AsciiLower(aFontName)) found = true;
      FcChar8* path = nullptr;
      if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The path belongs to match, so it is copied before match is destroyed.
        aFileName = reinterpret_cast<const char*>(path);
        // Stays 0 if the match names no index; otherwise it selects the face within a font
        // collection.
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        aFaceIndex = index;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  return !aFileName.empty();
}

int32_t TFontCharacterMappings::GetFontDataMappings(const std::string& aFontName, bool aIsBold, bool aIsItalic) {
  std::string file;
  int32_t index = 0;
  if (!FindInstalledFontFile(aFontName, aIsBold, aIsItalic, file, index)) {
    Clear();
    return -4;
  }
  return GetFontDataMappingsFromFile(file, index);
}

// Returns 0 on success, -4 if FreeType, the file or its sfnt data cannot be opened, -2 if there is
// no cmap table and -3 if reading it fails. The stream is emptied first, so a failure does not
// leave the previous font's table behind.
int32_t TFontCharacterMappings::GetFontDataMappingsFromFile(const std::string& aFileName, int32_t aFaceIndex) {
  TheMappingStream.Clear();
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return -4;
  int32_t result = 0;
  FT_Face face = nullptr;
  if (FT_New_Face(library, aFileName.c_str(), aFaceIndex, &face) != 0) {
    result = -4;
  } else {
    FT_ULong fontLength = 0;
    FT_ULong cmapLength = 0;
    // Tag 0 stands for the whole font file, and a null buffer asks only for the length. A face
    // without sfnt tables is turned away here.
    if (FT_Load_Sfnt_Table(face, 0, 0, nullptr, &fontLength) != 0 || fontLength == 0) {
      result = -4;
    } else if (FT_Load_Sfnt_Table(face, TTAG_cmap, 0, nullptr, &cmapLength) != 0 || cmapLength == 0) {
      result = -2;
    } else {
      // The length from the query above sizes the buffer, which the second call then fills.
      std::vector<uint8_t> buffer(cmapLength);
      if (FT_Load_Sfnt_Table(face, TTAG_cmap, 0, buffer.data(), &cmapLength) != 0)
        result = -3;
      else
        SetMappingData(buffer);
    }
    // The face has to go before the library it was opened with.
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return result;
}

// Among the platform 3 records, encoding 10 wins wherever it stands; otherwise the first known
// encoding does. Encodings 1 then 10 give pmMicrosoftFull, while 0 then 1 give pmSymbol.
TPreferredMapping TFontCharacterMappings::GetPreferredMappingFromStream() const {
  const TCmapReader r(TheMappingStream.Bytes());
  if (r.Empty()) return TPreferredMapping::pmUndefined;
  TPreferredMapping mapping = TPreferredMapping::pmUndefined;
  for (const TEncodingRecord& e : EncodingRecords(r)) {
    if (e.PlatformID != 3) continue;
    if (e.EncodingID == 10) {
      mapping = TPreferredMapping::pmMicrosoftFull;
      continue;
    }
    if (mapping != TPreferredMapping::pmUndefined) continue;
    switch (e.EncodingID) {
      case 1: mapping = TPreferredMapping::pmMicrosoftBMP; break;
      case 0: mapping = TPreferredMapping::pmSymbol; break;
      case 2: mapping = TPreferredMapping::pmMicrosoftShiftJis; break;
      case 3: mapping = TPreferredMapping::pmMicrosoftPRC; break;
      case 4: mapping = TPreferredMapping::pmMicrosoftBig5; break;
      case 5: mapping = TPreferredMapping::pmMicrosoftWansung; break;
      case 6: mapping = TPreferredMapping::pmMicrosoftJohab; break;
      default: break;
    }
  }
  return mapping;
}

TCharacterMappingInfo TFontCharacterMappings::GetGlyphIndexFromStream(int32_t aCharacterValue) const {
  TCharacterMappingInfo info;
  if (FIsType1) {
    // A Type 1 font is answered from the Adobe Western 2 list alone, without the cmap: the
    // position in that list is the glyph index, and the entries beside it are the neighbours.
    info.GlyphIndex = AdobeWestern2CharacterIndex(aCharacterValue);
    if (info.GlyphIndex >= 0) {
      info.UnicodeMappingIndex = aCharacterValue;
      info.PreviousCharacterValue = info.GlyphIndex > 0 ? AdobeWestern2CharacterAt(info.GlyphIndex - 1) : -1;
      info.NextCharacterValue = AdobeWestern2CharacterAt(info.GlyphIndex + 1);
    }
    return info;
  }
  const TCmapReader r(TheMappingStream.Bytes());
  if (r.Empty()) {
    info.UnicodeMappingIndex = aCharacterValue;
    return info;
  }
  // Decides which records the loop below looks into. For pmMicrosoftPRC, Big5, Wansung and Johab
  // no branch applies, and info comes back as it was created.
  const TPreferredMapping preferred = GetPreferredMappingFromStream();
  for (const TEncodingRecord& e : EncodingRecords(r)) {
    if (e.PlatformID != 3) continue;
    const size_t sub = e.Offset;
    const uint32_t format = r.U16(sub);
    int32_t c = aCharacterValue;
    if (e.EncodingID == 1 && preferred == TPreferredMapping::pmMicrosoftBMP) {
      if (format == 4) Format4Lookup(r, sub, c, info);
    } else if (e.EncodingID == 0 && preferred == TPreferredMapping::pmSymbol) {
      // Symbol fonts keep their characters at 0xF000 to 0xF0FF. Callers are to pass the plain
      // value: 0x41 is looked up as 0xF041, whereas 0xF041 itself is answered with glyph -1. The
      // neighbours found are in the shifted range as well.
      if (c >= 0xF000 && c <= 0xF0FF) {
        info.GlyphIndex = -1;
        continue;
      }
      if (c >= 0 && c < 256) c += 0xF000;
      if (format == 4) Format4Lookup(r, sub, c, info);
    } else if ((e.EncodingID == 10 && preferred == TPreferredMapping::pmMicrosoftFull) ||
               (e.EncodingID == 2 && preferred == TPreferredMapping::pmMicrosoftShiftJis)) {
      if (format == 4) Format4Lookup(r, sub, c, info);
      else if (format == 12) Format12Lookup(r, sub, c, info);
    }
  }
  return info;
}

// Finds the covered character that lies aOffset places after the first one at or above
// aStartCharacterValue, so a grid shows no gaps. It lists the covered runs of the preferred
// subtable, then counts through them. Glyph -2 means that no map is loaded; with no matching
// subtable, or an offset past the last character, the result stays as created.
TGlyphIndexAndCharMapping TFontCharacterMappings::GetGlyphIndexFromGridUnicodeBlock(int32_t aStartCharacterValue,
                                                                                    int32_t aOffset) const {
  TGlyphIndexAndCharMapping result;
  const TCmapReader r(TheMappingStream.Bytes());
  if (r.Empty()) {
    result.GlyphIndex = -2;
    return result;
  }
  const TPreferredMapping preferred = GetPreferredMappingFromStream();
  const int32_t encoding = EncodingOfMapping(preferred);
  size_t sub = 0;
  bool haveSub = false;
  for (const TEncodingRecord& e : EncodingRecords(r))
    if (e.PlatformID == 3 && static_cast<int32_t>(e.EncodingID) == encoding) {
      sub = e.Offset;
      haveSub = true;
      break;
    }
  if (!haveSub) return result;

  const uint32_t format = r.U16(sub);
  std::vector<TCoveredRange> ranges;
  if (format == 0) {
    // A format 0 subtable has a fixed size: 6 bytes of header and one glyph byte for each of 256
    // codes make 262.
    if (r.U16(sub + 2) == 262) ranges.push_back({0, 255, sub + 6});
  } else if (format == 2) {
    // Format 2 has 6 bytes of header, then 256 two-byte keys (512 bytes), then sub-headers of 8
    // bytes. A key is the sub-header's number times 8, hence the division below.
    const size_t subHeaders = sub + 6 + 512;
    for (uint32_t hi = 0; hi < 256; ++hi) {
      const uint32_t key = r.U16(sub + 6 + hi * 2) / 8;
      const size_t header = subHeaders + size_t(key) * 8;
      const uint32_t firstCode = r.U16(header), entryCount = r.U16(header + 2);
      // Sub-header 0 is for one-byte characters: hi is then the whole code, and each one makes a
      // run of its own.
      if (key == 0) {
        if (hi >= firstCode && hi < firstCode + entryCount) ranges.push_back({hi, hi, header, 0, firstCode});
      } else if (entryCount > 0) {
        // For a two-byte character hi is the upper byte: hi 0x81, first code 0x40 and 63 entries
        // give the run 0x8140 to 0x817E.
        const int64_t first = int64_t(hi) << 8 | firstCode;
        ranges.push_back({first, first + entryCount - 1, header, 0, firstCode});
      }
    }
  } else if (format == 4) {
    const uint32_t segCount = r.U16(sub + 6) / 2;
    const size_t endCodes = sub + 14;
    const size_t startCodes = endCodes + 2 + size_t(segCount) * 2;
    for (uint32_t s = 0; s < segCount; ++s) {
      const uint32_t start = r.U16(startCodes + size_t(s) * 2), end = r.U16(endCodes + size_t(s) * 2);
      // The closing segment at 0xFFFF is a terminator, not a character to show.
      if (start == 0xFFFF && s + 1 == segCount) break;
      if (end >= start) ranges.push_back({start, end, 0, s});
    }
  } else if (format == 12) {
    const uint32_t groups = r.U32(sub + 12);
    if (size_t(groups) * 12 > r.Size()) throw EReadException("The character map is damaged: too many groups");
    for (uint32_t g = 0; g < groups; ++g) {
      const size_t p = sub + 16 + size_t(g) * 12;
      const int64_t start = r.U32(p), end = r.U32(p + 4);
      if (end >= start) ranges.push_back({start, end, p});
    }
  }

  auto glyphOf = [&](const TCoveredRange& aRange, int64_t c) -> int32_t {
    switch (format) {
      case 0: return static_cast<int32_t>(r.U8(aRange.Base + size_t(c)));
      case 2: {
        // One-byte runs lie below 256 and use the code itself; two-byte runs use only the lower
        // byte.
        const uint32_t low = (aRange.First < 256 ? uint32_t(c) : uint32_t(c) & 0xFF);
        const uint32_t delta = r.U16(aRange.Base + 4), rangeOffset = r.U16(aRange.Base + 6);
        // As in format 4, the range offset counts from its own position, here 6 bytes into the
        // sub-header. With first code 0x40, low byte 0x42 reads the third entry, 4 bytes on.
        uint32_t g = r.U16(aRange.Base + 6 + rangeOffset + size_t(low - aRange.FirstCode) * 2);
        if (g != 0) g = (g + delta) & 0xFFFF;
        return static_cast<int32_t>(g);
      }
      case 4:
        return Format4Glyph(r, sub, r.U16(sub + 6) / 2, aRange.Index, static_cast<int32_t>(c),
                            static_cast<uint32_t>(aRange.First));
      // Reached only for format 12, because any other format leaves ranges empty.
      default: return static_cast<int32_t>(c - aRange.First + r.U32(aRange.Base + 8));
    }
  };

  // With runs 32-126 and 160-255, start 100 and offset 30, the first run offers 27 characters from
  // 100 on; the 3 left over lead to 163 in the second.
  int64_t remaining = aOffset;
  bool started = false;
  int64_t pos = 0;
  for (const TCoveredRange& range : ranges) {
    if (!started) {
      if (range.Last < aStartCharacterValue) continue;
      started = true;
      // The start may fall into a gap: 140 between those runs moves up to 160.
      pos = std::max<int64_t>(aStartCharacterValue, range.First);
    } else {
      pos = range.First;
    }
    const int64_t available = range.Last - pos + 1;
    if (remaining < available) {
      const int64_t c = pos + remaining;
      // The glyph is looked up with the font's own code, so this comes before CharacterValue is
      // converted to Unicode below.
      result.GlyphIndex = glyphOf(range, c);
      result.CharacterValue = static_cast<int32_t>(c);
      int32_t codePage = 0;
      if (preferred == TPreferredMapping::pmMicrosoftPRC) codePage = 936;
      else if (preferred == TPreferredMapping::pmMicrosoftBig5) codePage = 950;
      else if (preferred == TPreferredMapping::pmMicrosoftWansung) codePage = 949;
      if (codePage != 0) result.CharacterValue = CodePageCharToUnicode(result.CharacterValue, codePage);
      return result;
    }
    remaining -= available;
  }
  return result;
}

// ---------------------------------------------------------------- non-printing code points

bool IsNonPrintingCodePoint(int32_t aCodePoint) {
  // Without block data nothing can be ruled out, so the answer is false; a code point outside
  // every block, by contrast, counts as non-printing.
  if (!UnicodeBlocks) return false;
  const TUnicodeBlock* block = UnicodeBlocks->GetUnicodeBlock(aCodePoint);
  if (!block) return true;
  if (block->HasKnownUnicodeNames) {
    // With no names loaded e is null, and every code point in such a block counts as non-printing.
    const TUnicodeMapping* e = UnicodeNames ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
    return !e || e->GeneralCategory == TGeneralCategory::gcControl;
  }
  // Without names only the end of the block's used part can tell: with LastChar 100, 101 is
  // non-printing and 100 is not. A LastChar of 0 rules out nothing.
  return block->LastChar > 0 && aCodePoint > block->LastChar;
}

}  // namespace vc
