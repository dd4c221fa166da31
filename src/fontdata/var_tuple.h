#pragma once
// Locations in a variable font's design space: one coordinate per axis, in
// the order of the font's axes. TVarTuple holds normalised coordinates
// (64-bit reals, -1 ... 1 with 0 at the default); TVarCoordinates holds
// user-unit coordinates (32-bit reals).

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/lists_integerlist.h"

namespace vc {

class TStream;

// A growable list of plain values with checked indexes (EListError).
template <class T>
class TValueList {
public:
  virtual ~TValueList() = default;

  int Count() const { return static_cast<int>(fItems.size()); }
  T Get(int aIndex) const {
    CheckIndex(aIndex);
    return fItems[static_cast<size_t>(aIndex)];
  }
  void Put(int aIndex, T aValue) {
    CheckIndex(aIndex);
    fItems[static_cast<size_t>(aIndex)] = aValue;
  }
  T operator[](int aIndex) const { return Get(aIndex); }
  int Add(T aValue) {
    fItems.push_back(aValue);
    return Count() - 1;
  }
  void Delete(int aIndex) {
    CheckIndex(aIndex);
    fItems.erase(fItems.begin() + aIndex);
  }
  void Clear() { fItems.clear(); }
  const std::vector<T>& Items() const { return fItems; }

protected:
  void CheckIndex(int aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  }
  std::vector<T> fItems;
};

class TVarTuple : public TValueList<double> {
public:
  TVarTuple() = default;
  TVarTuple(std::initializer_list<double> aValues) { fItems.assign(aValues); }

  void Assign(const TVarTuple& aVarTuple);
  // Same count, and every pair of coordinates within 0.999/16384 (just
  // under one 2.14 unit). Not transitive: never use it as a sort order.
  virtual bool Equals(const TVarTuple* aObj) const;
  // Raises EListError when aVarTuple has fewer coordinates.
  double Distance(const TVarTuple& aVarTuple) const;
  double DistanceToDefault() const;
  // Every coordinate within 1e-4 of 0.
  bool IsDefault() const;
  // At most one coordinate further than 1e-4 from 0.
  bool OnAxis() const;

  // Big-endian 2.14 values without a count (the tuple record of gvar, avar
  // and the variation stores).
  void LoadFromStream(TStream& aStream, int aAxisCount);
  void SaveToStream(TStream& aStream) const;
  // Older project form: a little-endian 32-bit count, then 2.14 values.
  void LoadFromStreamExOld(TStream& aStream);
  // Current project form: a little-endian 32-bit count, then 8-byte reals.
  void LoadFromStreamEx2(TStream& aStream);
  void SaveToStreamEx2(TStream& aStream) const;
  // Each coordinate followed by " | ", for log lines.
  std::string ToLogString() const;
};

class TSingleList : public TValueList<float> {
public:
  void Assign(const TSingleList& aSrc);
  // The index of a value exactly equal to aValue (as a 32-bit real), or the
  // index where it was appended.
  int AddUnique(double aValue);
  // Removes and returns the last value; raises EListError when empty.
  float Pop();
  bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
};

class TVarCoordinates : public TSingleList {
public:
  TVarCoordinates() = default;
  TVarCoordinates(std::initializer_list<float> aValues) { fItems.assign(aValues); }

  // Same count and every pair of coordinates within 1e-4.
  virtual bool Equals(const TVarCoordinates* aObj) const;
  // True when the counts differ or some coordinate is smaller (Less) or
  // larger (More) than the other's by more than 1e-7. Both can be true.
  bool Less(const TVarCoordinates& aVarCoordinates) const;
  bool More(const TVarCoordinates& aVarCoordinates) const;

  // Project form since version 14: a little-endian 32-bit count, then
  // 4-byte reals.
  void LoadFromStreamVL14(TStream& aStream);
  void SaveToStreamVL14(TStream& aStream) const;
  // Big-endian 16.16 values without a count.
  void SaveToFontStream(TStream& aStream) const;
};

// Order by axis count, then axis by axis; coordinates closer than 0.000005
// count as equal. The result is a signed magnitude. Tolerant, so not a
// strict weak order: sort with SortVarTuples, not with these.
int CompareVarTuple(const TVarTuple& a, const TVarTuple& b);
int CompareVarCoordinates(const TVarCoordinates& a, const TVarCoordinates& b);

// A strict order for sorting locations: axis count, then each coordinate
// rounded to 1e-5 steps. Callers merge neighbours within their tolerance
// afterwards.
bool VarTupleSortKeyLess(const TVarTuple& a, const TVarTuple& b);
void SortVarTuples(std::vector<TVarTuple*>& aList);

}  // namespace vc
