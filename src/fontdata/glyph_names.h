#pragma once
// Glyph-name lists: (code point, glyph name) pairs in the text form of the
// Adobe Glyph List For New Fonts, the list of legacy glyph names, and the
// program-wide name and code-point look-ups built on them.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TIntegerList;

VC_DECLARE_EXCEPTION(EGlyphNameListError, Exception)

class TGlyphName {
public:
  int32_t Codepoint = 0;
  std::string GlyphName;
};

class TGlyphNames {
public:
  TGlyphNames() = default;

  void Clear() {
    fGlyphNames.clear();
    InvalidateNameIndex();
  }
  int32_t Count() const { return static_cast<int32_t>(fGlyphNames.size()); }
  // Raises EGlyphNameListError for an index outside the list.
  TGlyphName* GetItem(int32_t aIndex);
  const TGlyphName* GetItem(int32_t aIndex) const;

  void AddName(int32_t aCodepoint, const std::string& aName, bool aOverride);
  // Binary search when the list is marked sorted, else the first entry with
  // the code point; nullptr when none.
  TGlyphName* GetItemByCodepoint(int32_t aCodepoint);
  const TGlyphName* GetItemByCodepoint(int32_t aCodepoint) const;
  std::string GetGlyphName(int32_t aCodepoint) const;
  // GetGlyphName, else "u" and at least four hexadecimal digits for a
  // Unicode scalar value.
  std::string GetGlyphNameEx(int32_t aCodepoint) const;
  // The code point of the first entry (in list order) with the name; -1
  // when none. Looks the name up in an index built on first use, so the
  // list may be read from several threads once it is filled.
  int32_t GetUnicodeValueBasic(const std::string& aGlyphName) const;
  int32_t GetUnicodeValue(const std::string& aName) const;

  void SortByCodepoint();
  void SortByGlyphName();
  bool SortedByCodepoint() const { return fSortedByCodepoint; }

  void LoadFromFile(const std::string& aFilename);
  void LoadFromStream(TStream& aStreamData);
  void OverrideFromFile(const std::string& aFilename);
  // Parses the lines of a list text (with or without override); clears the
  // sorted mark.
  void LoadFromStrings(const std::vector<std::string>& aLines, bool aOverride);
  void SaveToFile(const std::string& aFilename);
  void SaveDupesToFile(const std::string& aFilename);

  int32_t SearchPartOfName(const std::string& aSearchString, int32_t aPreviousUnicodeValue, bool aMatchCase,
                           bool aFindWholeWordsOnly, bool aSearchBackward) const;

private:
  int32_t IndexOfCodepoint(int32_t aCodepoint) const;
  // Every member that may change the entries calls it.
  void InvalidateNameIndex() {
    std::lock_guard<std::mutex> lock(fNameIndexLock);
    fNameIndexValid = false;
  }

  std::vector<TGlyphName> fGlyphNames;
  bool fSortedByCodepoint = false;
  // Entry positions ordered by name, then position.
  mutable std::mutex fNameIndexLock;
  mutable std::vector<int32_t> fNameIndex;
  mutable bool fNameIndexValid = false;
};

class TLegacyGlyphName {
public:
  std::string GlyphNameNew;
  std::string GlyphNameOld;
};

class TLegacyGlyphNameList {
public:
  void Clear() { fItems.clear(); }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TLegacyGlyphName& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  void LoadFromFile(const std::string& aFilename);
  void LoadFromStream(TStream& aStreamData);
  void LoadFromStrings(const std::vector<std::string>& aLines);
  std::string GetNewGlyphName(const std::string& aOldGlyphName) const;

private:
  std::vector<TLegacyGlyphName> fItems;
};

// The program-wide lists; owned by the reference data module.
extern TGlyphNames* AglfnGlyphNames;
extern TGlyphNames* DefaultGlyphNames;
extern TLegacyGlyphNameList* LegacyGlyphNames;

std::string GlyphNameOfCodePoint(int32_t aCodepoint);
int32_t UnicodeValueOfGlyphName(const std::string& aName);
std::string NewGlyphNameOfLegacy(const std::string& aName);
std::string DefaultGlyphName(int32_t aCodepoint);
std::string DefaultGlyphNameEx(int32_t aCodepoint, const std::string& aFallback);
bool GlyphNameToCodePoints(const std::string& aName, TIntegerList& aList);
int32_t CodePointOfGlyphName(const std::string& aName);
int32_t StrToCodePoint(const std::string& aText);
bool IsNonCharacter(int32_t aValue);
bool IsUnicodeScalar(int32_t aValue);
std::string MakeValidGlyphName(const std::string& aName);
std::string GlyphNameToFileName(const std::string& aName);
bool IsReservedDeviceName(const std::string& aPart);
bool IsCombGlyphName(const std::string& aName, std::string& aBase);
bool SplitNumberSuffix(const std::string& aName, std::string& aBase, int32_t& aNumber);

}  // namespace vc
