#pragma once
// Small building blocks used around the layout model: a list of unsigned
// numbers with a comma-text and a serialized form, the counters that number
// generated feature and lookup names, the source-to-copy map of the feature
// splitter, a natural-order text comparison, and the script and language
// pair that previews shape with.

#include <cstdint>
#include <string>
#include <vector>

#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"

namespace vc {

class TAbstractFeatureSetObject;
class TOpenTypeFeatureSet;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureLanguage;

// A list of unsigned 32-bit numbers.
class TCardinalList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError "List index out of bounds (<index>)" outside the list.
  uint32_t Get(int32_t aIndex) const;
  uint32_t operator[](int32_t aIndex) const { return Get(aIndex); }
  const std::vector<uint32_t>& Items() const { return fItems; }
  // Appends aValue; returns its index.
  int32_t Add(uint32_t aValue);
  // Appends aValue unless the list holds it.
  void AddUnique(uint32_t aValue);
  // Index of the first occurrence, or -1.
  int32_t IndexOf(uint32_t aValue) const;
  void Clear() { fItems.clear(); }
  // Replaces the contents with aSource's numbers, in order.
  void Assign(const TCardinalList& aSource) { fItems = aSource.fItems; }

  // Empties the list, then appends one number per piece of the comma text
  // (commas and blanks outside double quotes separate pieces; each piece is
  // trimmed). A piece reads as a decimal integer (or "$"/"0x" hexadecimal):
  // 0 to 4294967295 as it is, -2147483648 to -1 as its two's complement,
  // anything else as 0. Duplicates stay.
  void FromCommaSeparated(const std::string& aText);
  // The numbers in unsigned decimal joined by "," without blanks; empty for
  // an empty list.
  std::string ToCommaSeparated() const;

  // The serialized form (self-describing tokens): a 16-bit column count 1,
  // the number count as a 32-bit integer, an empty byte string, then every
  // number as an unsigned 32-bit value.
  std::string Serialize() const;
  // Reads what Serialize writes (integer tokens of any width; the third
  // value may be a byte string or a text). True when everything was read;
  // false for damaged or truncated bytes, a column count other than 1 or a
  // count the bytes cannot hold, leaving the list unchanged.
  bool DeSerialize(const std::string& aBytes);
  bool DeSerialize(const void* aBuffer, int64_t aSize);

private:
  std::vector<uint32_t> fItems;
};

// Counts how often each key was seen: the running numbers of generated
// names.
template <class TKey>
class TNamingCounter {
public:
  // The key's count after adding one (a new key starts at 1).
  int32_t IncGetCount(TKey aKey) {
    for (TEntry& entry : fEntries)
      if (entry.Key == aKey) return ++entry.Count;
    fEntries.push_back(TEntry{aKey, 1});
    return 1;
  }
  // The key's count; 0 for a key never counted.
  int32_t GetCount(TKey aKey) const {
    for (const TEntry& entry : fEntries)
      if (entry.Key == aKey) return entry.Count;
    return 0;
  }
  void Clear() { fEntries.clear(); }

private:
  struct TEntry {
    TKey Key;
    int32_t Count;
  };
  std::vector<TEntry> fEntries;
};

// Running numbers of feature names, by feature tag.
class TFeatureNamingCounter : public TNamingCounter<TOpenTypeFeatureTagRec> {};
class TAbstractFeatureSetLookup;

// Running numbers of lookup names, by lookup kind.
class TLookupNamingCounter : public TNamingCounter<TLookupKind> {
public:
  using TNamingCounter<TLookupKind>::IncGetCount;
  // Counts aLookup's kind.
  int32_t IncGetCount(const TAbstractFeatureSetLookup* aLookup);
};

// Which copy a source object got in which destination feature set: the
// feature splitter makes one copy of an object per destination set and
// finds it again here. Objects and sets are referenced, not owned.
class TJoinSplitHelper {
public:
  void Add(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetObject* aSource, TAbstractFeatureSetObject* aDest);
  // The copy of aSource recorded first for aFeatureSet: true and aDest set
  // when there is one; false and aDest unchanged otherwise.
  bool Find(const TOpenTypeFeatureSet* aFeatureSet, const TAbstractFeatureSetObject* aSource,
            TAbstractFeatureSetObject*& aDest) const;
  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }

private:
  struct TEntry {
    TOpenTypeFeatureSet* FeatureSet;
    TAbstractFeatureSetObject* Source;
    TAbstractFeatureSetObject* Dest;
  };
  std::vector<TEntry> fEntries;
};

// Natural order: runs of ASCII digits compare by numeric value (any length)
// and sort before any other character; other characters compare by code
// point with letters lower-cased. Texts equal in that order compare by their
// bytes (so "A" < "a", "a01" < "a1"). Negative, 0 or positive; a strict
// weak order usable for sorting.
int NaturalCompareText(const std::string& a, const std::string& b);

// The script and language system a preview shapes with; both referenced.
struct TScriptLanguageInfo {
  TOpenTypeFeatureScript* Script = nullptr;
  TOpenTypeFeatureLanguage* Language = nullptr;

  // True when both are set.
  bool IsSet() const { return Script && Language; }
};

}  // namespace vc
