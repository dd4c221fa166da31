#pragma once
// The in-memory Unicode character database ("UnicodeData.txt"): one entry
// per line of the file, code-point look-ups, names, categories, canonical
// decompositions and the mark reordering of the shaping engine.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/types_mapping.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;

// One row of the general category table.
struct TheGeneralCategoryRecord {
  std::string_view Abbr;
  TGeneralCategory Cat;
  std::string_view Descr;
};

// The 30 general categories in the order of TGeneralCategory.
std::span<const TheGeneralCategoryRecord> GeneralCategoryTable();
// The description of a category; empty when it is not in the table.
std::string GeneralCategoryDescription(TGeneralCategory aCategory);
// The category of a two-letter abbreviation; gcUnassigned when unknown.
TGeneralCategory GeneralCategoryFromAbbr(std::string_view aAbbr);
// The bidi class of an abbreviation ("L" ... "PDI"); bcUnknown when unknown.
TBidiClass BidiClassFromAbbr(std::string_view aAbbr);
// The decomposition type of a tag such as "<super>"; dtNone when unknown.
TDecompositionType DecompositionTypeFromTag(std::string_view aTag);

// One canonical decomposition (the second part is -1 for a singleton).
class TCanonical {
public:
  TCanonical(int32_t aUnicodeValue, int32_t aMapping1, int32_t aMapping2)
      : fUnicodeValue(aUnicodeValue), fDecompositionMapping1(aMapping1), fDecompositionMapping2(aMapping2) {}
  int32_t fUnicodeValue;
  int32_t fDecompositionMapping1;
  int32_t fDecompositionMapping2;
};

// The canonical decompositions in code-point order.
class TCanonicals {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TCanonical& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  // Leaves the look-ups unindexed until BuildIndex.
  void Add(const TCanonical& aCanonical) {
    fItems.push_back(aCanonical);
    fIndexed = false;
  }
  void Clear() {
    fItems.clear();
    fByPair.clear();
    fIndexed = false;
  }
  // Indexes the look-ups (shaping asks them for every character): by code
  // point where the items are in code-point order, by pair always.
  void BuildIndex();
  // The decomposition of a character, or nullptr.
  const TCanonical* ByCodePoint(int32_t aCodePoint) const;
  // The first character (in code-point order) that decomposes into the pair,
  // or nullptr: the canonical composition of the pair.
  const TCanonical* Find(int32_t aDecompositionMapping1, int32_t aDecompositionMapping2) const;

private:
  std::vector<TCanonical> fItems;
  // The items' positions by pair, in item order within a pair.
  std::vector<uint32_t> fByPair;
  bool fIndexed = false;
  bool fInCodePointOrder = false;
};

class TUnicodeNames : public TObjectEx {
public:
  TUnicodeNames() = default;

  void Clear();
  // Raises the file stream's exception when the file cannot be opened.
  void LoadFromFile(const std::string& aFilename);
  // Reads the stream from its position as text (byte-order mark, else the
  // ANSI code page) and parses it.
  void LoadFromStream(TStream& aData);
  // Parses the lines of a "UnicodeData.txt" text.
  void LoadFromLines(const std::vector<std::string>& aLines);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TUnicodeMapping& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  const std::vector<TUnicodeMapping>& Items() const { return fItems; }
  const TCanonicals& Canonicals() const { return fCanonicals; }

  // The entry of a code point, or nullptr (leftmost match; a table for the
  // alphabets below the CJK ideographs, which shaping asks per glyph, else a
  // binary search).
  const TUnicodeMapping* GetUnicodeCodePointInfo(int32_t aCodePoint) const;
  // The name of a code point; empty for a negative value or one without entry.
  std::string GetUnicode(int32_t aCodePoint) const;
  // The name as a display text: "Latin capital letter A with grave".
  std::string GetCharacterDescription(int32_t aCodePoint, bool aIsSymbol) const;
  // The description of the entry's category; empty in symbol mode or
  // without entry.
  std::string GetCharacterGeneralCategory(int32_t aCodePoint, bool aIsSymbol) const;
  // The next code point after (backward: before) aPreviousUnicodeValue whose
  // name matches; -1 when none.
  int32_t SearchPartOfName(const std::string& aSearchString, int32_t aPreviousUnicodeValue, bool aMatchCase,
                           bool aFindWholeWordsOnly, bool aSearchBackward) const;

  // Combining class of a code point, 0 without entry.
  int32_t CombiningClassOf(int32_t aCodePoint) const;

private:
  std::vector<TUnicodeMapping> fItems;
  // For each code point below its size, its entry's index in fItems (-1:
  // none).
  std::vector<int32_t> fDirect;
  TCanonicals fCanonicals;
};

// The program-wide database; owned by the reference data module, nullptr
// before it exists.
extern TUnicodeNames* UnicodeNames;

// True for characters that draw nothing. aNames is the database consulted for
// the categories (the program-wide one when omitted).
bool IsInvisibleCharacter(int32_t aCodePoint);
bool IsInvisibleCharacter(int32_t aCodePoint, const TUnicodeNames* aNames);

// Canonical order of the marks of one cluster: a stable insertion by
// combining class (a code point without entry keeps its place relative to
// its neighbours).
void NFCReorder(TStableIntegerList& aList);
void NFCReorder(TStableIntegerList& aList, const TUnicodeNames* aNames);
// The Arabic mark reordering, after NFCReorder, on the cluster whose first
// pair is the base.
void ReorderCombiningMarks(TStableIntegerList& aList);
void ReorderCombiningMarks(TStableIntegerList& aList, const TUnicodeNames* aNames);

}  // namespace vc
