#pragma once
// Character-level reference data: Arabic joining types ("ArabicShaping.txt"),
// the mirrored pairs of the OpenType Mirroring Pairs List, the character map
// of an installed font (read through fontconfig and FreeType) and the test for
// code points that need no glyph.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/unicode_blocks.h"
#include "runtime/streams_stream.h"

namespace vc {

class TQMUnicodeArabicShapingEntry {
public:
  uint32_t CodePoint = 0;
  TOpenTypeJoiningTypes JoiningType = TOpenTypeJoiningTypes::OTJTUndefined;
};

class TUnicodeArabicShapingEntries {
public:
  void Clear();
  // Parses the file's lines when the file exists (else no lines).
  void LoadFromFile(const std::string& aFilename);
  void LoadFromStream(TStream& aData);
  void LoadFromLines(const std::vector<std::string>& aLines);
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TQMUnicodeArabicShapingEntry& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  // The joining type of a code point; OTJTUndefined when it is not listed.
  TOpenTypeJoiningTypes GetArabicShapingEntry(int32_t aCodePoint) const;
  bool SortedByCodepoint() const { return fSortedByCodepoint; }

private:
  void Sort();
  std::vector<TQMUnicodeArabicShapingEntry> fItems;
  bool fSortedByCodepoint = false;
};

class TOMPLPair {
public:
  int32_t UnicodeValue = 0;
  int32_t Mirror = 0;
};

class TUnicodeOMPL {
public:
  void Clear();
  void LoadFromFile(const std::string& aFilename);
  // The stream's text, read as UTF-8.
  void LoadFromStream(TStream& aData);
  void LoadFromLines(const std::vector<std::string>& aLines);
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TOMPLPair& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  // True, with the mirror character, when the code point is listed.
  bool Exists(int32_t aCharMapping, int32_t& aMirror) const;

private:
  void Sort();
  std::vector<TOMPLPair> fItems;
  bool fSortedByCodepoint = false;
};

// The program-wide lists; owned by the reference data module.
extern TUnicodeArabicShapingEntries* ArabicJoiningTypes;
extern TUnicodeOMPL* UnicodeMirrorPairs;

enum class TPreferredMapping : uint8_t {
  pmUndefined, pmMicrosoftBMP, pmMicrosoftFull, pmSymbol, pmMicrosoftShiftJis, pmMicrosoftPRC, pmMicrosoftBig5,
  pmMicrosoftWansung, pmMicrosoftJohab,
};

struct TCharacterMappingInfo {
  int32_t GlyphIndex = -1;
  int32_t UnicodeMappingIndex = -1;
  int32_t PreviousCharacterValue = -1;
  int32_t NextCharacterValue = -1;
};

struct TGlyphIndexAndCharMapping {
  int32_t GlyphIndex = -1;
  int32_t CharacterValue = -1;
};

class TAvailableUnicodeBlock {
public:
  TUnicodeBlock* UnicodeBlock = nullptr;
  int32_t FirstCharacter = 0;
  int32_t CharacterDisplayCount = 0;
  bool FreeTheUnicodeBlock = false;
  ~TAvailableUnicodeBlock() {
    if (FreeTheUnicodeBlock) delete UnicodeBlock;
  }
};

// The cmap table of one font, held as its raw big-endian bytes.
class TFontCharacterMappings {
public:
  TFontCharacterMappings();

  void Clear();
  // Reads the cmap of an installed font, found through fontconfig by family
  // name, weight and slant. 0 on success; -4 when no font file is found or
  // it has no data, -2 when it has no cmap, -3 when reading the cmap failed.
  int32_t GetFontDataMappings(const std::string& aFontName, bool aIsBold, bool aIsItalic);
  // The same for a font file and face index (in place of a selected font).
  int32_t GetFontDataMappingsFromFile(const std::string& aFileName, int32_t aFaceIndex);
  // Takes raw cmap bytes.
  void SetMappingData(const std::vector<uint8_t>& aCmap);

  TPreferredMapping GetPreferredMappingFromStream() const;
  TCharacterMappingInfo GetGlyphIndexFromStream(int32_t aCharacterValue) const;
  TGlyphIndexAndCharMapping GetGlyphIndexFromGridUnicodeBlock(int32_t aStartCharacterValue, int32_t aOffset) const;

  bool IsType1() const { return FIsType1; }
  void SetIsType1(bool aValue) { FIsType1 = aValue; }
  bool IncludeAllUnicodeCharacters() const { return fIncludeAllUnicodeCharacters; }
  void SetIncludeAllUnicodeCharacters(bool aValue) { fIncludeAllUnicodeCharacters = aValue; }

  TMemoryStream& MappingStream() { return TheMappingStream; }
  int32_t AvailableUnicodeBlockCount() const { return static_cast<int32_t>(TheAvailableUnicodeBlocks.size()); }
  TAvailableUnicodeBlock* AvailableUnicodeBlock(int32_t aIndex) const {
    return TheAvailableUnicodeBlocks.at(static_cast<size_t>(aIndex)).get();
  }

private:
  TMemoryStream TheMappingStream;
  bool FIsType1 = false;
  bool fIncludeAllUnicodeCharacters = false;
  std::vector<std::unique_ptr<TAvailableUnicodeBlock>> TheAvailableUnicodeBlocks;
  TUnicodeBlocks TheUnicodeBlocksExtended;
};

// The file and face index of the installed font of that family (exactly
// that name, any case), weight and slant, through fontconfig; false (and
// an empty name) when no such font is installed.
bool FindInstalledFontFile(const std::string& aFontName, bool aIsBold, bool aIsItalic, std::string& aFileName,
                           int32_t& aFaceIndex);

// True for code points that need no glyph (see the unit's notes).
bool IsNonPrintingCodePoint(int32_t aCodePoint);

}  // namespace vc
