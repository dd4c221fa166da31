#pragma once
// A list of 32-bit integers with a change marker, a stream form (count and
// values, little-endian 32-bit) and a comma-separated text form.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;

VC_DECLARE_EXCEPTION(EListError, Exception)

// The pieces of a non-strict delimited text: "," and blanks separate pieces,
// double quotes group one (two quotes inside stand for one), a trailing ","
// adds an empty piece. Pieces are not trimmed; an empty text has none.
std::vector<std::string> SplitCommaText(const std::string& aString);

class TIntegerList {
public:
  TIntegerList() = default;
  virtual ~TIntegerList() = default;
  TIntegerList(const TIntegerList&) = default;
  TIntegerList& operator=(const TIntegerList&) = default;

  // ---- the generic list --------------------------------------------------
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  // Raises EListError for an index outside the list.
  int32_t Get(int32_t aIndex) const;
  void Put(int32_t aIndex, int32_t aValue);
  int32_t operator[](int32_t aIndex) const { return Get(aIndex); }
  int32_t First() const { return Get(0); }
  int32_t Last() const { return Get(Count() - 1); }
  int32_t Add(int32_t aValue);
  void Insert(int32_t aIndex, int32_t aValue);
  void Delete(int32_t aIndex);
  // Removes the first occurrence; returns its index or -1.
  int32_t Remove(int32_t aValue);
  void Clear();
  int32_t IndexOf(int32_t aValue) const;
  bool Contains(int32_t aValue) const { return IndexOf(aValue) >= 0; }
  void Sort();
  const std::vector<int32_t>& Items() const { return fItems; }

  // ---- additions ---------------------------------------------------------
  bool Changed() const { return fChanged; }
  void ResetChanges() { fChanged = false; }

  // Clears the list, then reads a signed 32-bit count and the values. A
  // negative count or one larger than the stream holds raises EReadException.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;
  void Assign(const TIntegerList& aList);
  bool Matches(const TIntegerList& aList) const { return fItems == aList.fItems; }
  void AddUnique(int32_t aValue);
  void Swap(int32_t aIndex1, int32_t aIndex2);
  bool AllZero() const;
  std::string ToCommaSeparated() const;
  // Splits like a non-strict delimited text: "," and blanks separate pieces,
  // double quotes group one; a piece that is no integer becomes 0.
  void FromCommaSeparated(const std::string& aString);
  // Each value followed by " | ".
  std::string ToLogString() const;

protected:
  void CheckIndex(int32_t aIndex) const;
  void Notify() { fChanged = true; }

  std::vector<int32_t> fItems;
  bool fChanged = false;
};

}  // namespace vc
