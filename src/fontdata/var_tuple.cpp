/*
 * Compares, measures, sorts and streams design-space locations. Loading empties the list first,
 * checks the count against the bytes left in the stream and only then adds values, so a bad count
 * raises an error and leaves an empty location. Equality is tested with a tolerance, which is not
 * transitive; sorting therefore goes through separate keys rounded per coordinate.
 */
#include "fontdata/var_tuple.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// Neighbouring 2.14 steps, 1/16384 apart, still count as different.
constexpr double kTupleTolerance = 0.999 / 16384;  // 6.097412109375e-5

// A count read from a stream must fit into what remains.
void CheckCount(TStream& aStream, int64_t aCount, int64_t aItemSize) {
  // Dividing what remains, instead of multiplying the count, cannot overflow: with 20 bytes left
  // and 8-byte items, 2 passes and 3 raises.
  const int64_t remaining = aStream.GetSize() - aStream.GetPosition();
  if (aCount < 0 || aCount > remaining / aItemSize)
    throw EReadException("Invalid coordinate count " + std::to_string(aCount));
}

// RoundToInt((a - b) * 100000), kept within 32 bits.
int CompareStep(double a, double b) {
  // The difference is rounded, not each value: 0.000004 gives 0.4 and so 0. User coordinates 30000
  // apart give 3000000000, beyond 32 bits, and the clamp keeps the sign right.
  const int64_t step = RoundToInt((a - b) * 100000.0);
  return static_cast<int>(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX));
}

int64_t SortStep(double x) { return RoundToInt(x * 100000.0); }

}  // namespace

// ---- TVarTuple

void TVarTuple::Assign(const TVarTuple& aVarTuple) {
  if (&aVarTuple == this) return;
  fItems = aVarTuple.fItems;
}

bool TVarTuple::Equals(const TVarTuple* aObj) const {
  if (!aObj || aObj->Count() != Count()) return false;
  // Written as a negated "less than" so that a NaN coordinate makes the tuples unequal.
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!(std::fabs(fItems[i] - aObj->fItems[i]) < kTupleTolerance)) return false;
  return true;
}

double TVarTuple::Distance(const TVarTuple& aVarTuple) const {
  double sum = 0;
  for (int i = 0; i < Count(); ++i) {
    // Get checks the index, so a shorter aVarTuple raises; extra coordinates of a longer one are
    // ignored.
    const double d = fItems[static_cast<size_t>(i)] - aVarTuple.Get(i);
    sum += d * d;
  }
  return std::sqrt(sum);
}

double TVarTuple::DistanceToDefault() const {
  double sum = 0;
  for (double v : fItems) sum += v * v;
  return std::sqrt(sum);
}

bool TVarTuple::IsDefault() const {
  // An empty tuple is the default too, and OnAxis also holds for it.
  return std::all_of(fItems.begin(), fItems.end(), [](double v) { return SameValueE4(v, 0); });
}

bool TVarTuple::OnAxis() const {
  return std::count_if(fItems.begin(), fItems.end(), [](double v) { return !SameValueE4(v, 0); }) <= 1;
}

void TVarTuple::LoadFromStream(TStream& aStream, int aAxisCount) {
  Clear();
  CheckCount(aStream, aAxisCount, 2);
  for (int i = 0; i < aAxisCount; ++i) Add(ReadF2Dot14(aStream));
}

void TVarTuple::SaveToStream(TStream& aStream) const {
  for (double v : fItems) WriteF2Dot14(aStream, v);
}

void TVarTuple::LoadFromStreamExOld(TStream& aStream) {
  const uint32_t count = ReadCardinal(aStream);
  Clear();
  // Checked while still unsigned: a count above the int range must not reach the cast below.
  CheckCount(aStream, count, 2);
  LoadFromStream(aStream, static_cast<int>(count));
}

void TVarTuple::LoadFromStreamEx2(TStream& aStream) {
  Clear();
  const uint32_t count = ReadCardinal(aStream);
  CheckCount(aStream, count, 8);
  for (uint32_t i = 0; i < count; ++i) Add(ReadDouble(aStream));
}

void TVarTuple::SaveToStreamEx2(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (double v : fItems) WriteDouble(aStream, v);
}

std::string TVarTuple::ToLogString() const {
  std::string s;
  for (double v : fItems) s += FloatToDisplayStr(v, true) + " | ";
  return s;
}

// ---- TSingleList

void TSingleList::Assign(const TSingleList& aSrc) {
  if (&aSrc == this) return;
  fItems = aSrc.fItems;
}

int TSingleList::AddUnique(double aValue) {
  // Narrowed before the search, because a double such as 0.1 never equals its stored 32-bit form
  // and would be appended again each time.
  const float v = static_cast<float>(aValue);
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i] == v) return static_cast<int>(i);
  return Add(v);
}

float TSingleList::Pop() {
  // For an empty list this checks index -1, which raises before back() is reached.
  CheckIndex(Count() - 1);
  const float v = fItems.back();
  fItems.pop_back();
  return v;
}

// ---- TVarCoordinates

bool TVarCoordinates::Equals(const TVarCoordinates* aObj) const {
  if (!aObj || aObj->Count() != Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!SameValueE4(fItems[i], aObj->fItems[i])) return false;
  return true;
}

// No lexicographic order: (1, 5) against (2, 3) is Less by the first axis and More by the second.
bool TVarCoordinates::Less(const TVarCoordinates& aVarCoordinates) const {
  if (Count() != aVarCoordinates.Count()) return true;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (LessNotSameE7(fItems[i], aVarCoordinates.fItems[i])) return true;
  return false;
}

bool TVarCoordinates::More(const TVarCoordinates& aVarCoordinates) const {
  if (Count() != aVarCoordinates.Count()) return true;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (GreaterNotSameE7(fItems[i], aVarCoordinates.fItems[i])) return true;
  return false;
}

void TVarCoordinates::LoadFromStreamVL14(TStream& aStream) {
  Clear();
  const uint32_t count = ReadCardinal(aStream);
  CheckCount(aStream, count, 4);
  for (uint32_t i = 0; i < count; ++i) Add(ReadSingle(aStream));
}

void TVarCoordinates::SaveToStreamVL14(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (float v : fItems) WriteSingle(aStream, v);
}

void TVarCoordinates::SaveToFontStream(TStream& aStream) const {
  for (float v : fItems) WriteFixed(aStream, v);
}

// ---- comparers

int CompareVarTuple(const TVarTuple& a, const TVarTuple& b) {
  if (a.Count() != b.Count()) return a.Count() - b.Count();
  for (int i = 0; i < a.Count(); ++i)
    if (const int step = CompareStep(a.Items()[static_cast<size_t>(i)], b.Items()[static_cast<size_t>(i)]))
      return step;
  return 0;
}

int CompareVarCoordinates(const TVarCoordinates& a, const TVarCoordinates& b) {
  if (a.Count() != b.Count()) return a.Count() - b.Count();
  for (int i = 0; i < a.Count(); ++i)
    if (const int step = CompareStep(a.Items()[static_cast<size_t>(i)], b.Items()[static_cast<size_t>(i)]))
      return step;
  return 0;
}

bool VarTupleSortKeyLess(const TVarTuple& a, const TVarTuple& b) {
  if (a.Count() != b.Count()) return a.Count() < b.Count();
  for (size_t i = 0; i < a.Items().size(); ++i) {
    // Rounding each value on its own makes the order transitive. The price is that 0.000004 and
    // 0.000006 get the keys 0 and 1, although CompareVarTuple calls them equal.
    const int64_t ka = SortStep(a.Items()[i]);
    const int64_t kb = SortStep(b.Items()[i]);
    if (ka != kb) return ka < kb;
  }
  return false;
}

void SortVarTuples(std::vector<TVarTuple*>& aList) {
  // Tuples with equal keys keep their given order. The pointers are dereferenced, so none may be
  // null.
  std::stable_sort(aList.begin(), aList.end(),
                   [](const TVarTuple* a, const TVarTuple* b) { return VarTupleSortKeyLess(*a, *b); });
}

}  // namespace vc
