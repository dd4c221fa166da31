/*
 * Keeps lists of shared contours by counting one reference per entry and freeing a contour when
 * its count falls to zero, whichever list lets go last. Every way of adding raises the count, and
 * each removal takes the entry out of the list before the count drops. Beside this it turns a
 * millisecond clock into a time limit, which takes effect only where long work calls
 * CheckTimeLimit; working lists inherit the limit and the clock.
 */
#include "geometry/contour_msi_list.h"

#include <algorithm>
#include <chrono>

#include "geometry/contour.h"

namespace vc {

const char* const kMsgOperationTooComplexE8140 = "Operation failed: too many or too complex contours. [Error E8140]";
const char* const kMsgOperationTooComplexE8131 = "Operation failed: too many or too complex contours. [Error E8131]";
const char* const kMsgOperationTooComplexE8132 = "Operation failed: too many or too complex contours. [Error E8132]";
const char* const kMsgContoursTooComplexE8137 = "Operation failed, contours too complex. [Error E8137]";

uint64_t SteadyClockMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TOperationStopwatch::TOperationStopwatch(TMillisecondClock aClock) : fClock(std::move(aClock)) {
  // Calling an empty function would throw, so the fallback must be in place before Start reads the
  // clock.
  if (!fClock) fClock = SteadyClockMilliseconds;
  Start();
}

void TOperationStopwatch::Start() { fStart = fClock(); }

uint64_t TOperationStopwatch::ElapsedMilliseconds() const {
  const uint64_t now = fClock();
  // A clock that steps back gives 0 instead of a huge unsigned difference, which would trip the
  // time limit.
  return now > fStart ? now - fStart : 0;
}

uint64_t NormalizeOperationTimeout(uint64_t aTimeout) {
  return (aTimeout == 0 || aTimeout >= kDefaultOperationTimeout) ? kDefaultOperationTimeout : aTimeout;
}

int DirectionWinding(TContourDirection aDirection) {
  switch (aDirection) {
    case TContourDirection::cdClockwise: return 1;
    case TContourDirection::cdCounterClockwise: return -1;
    default: return 0;
  }
}

// The processed-contour list of a boolean-operation contour is created on
// first use; it has the default time limit (it only ever holds references).
TContourMSIList& TContourMSI::TheProcessedContours() {
  if (!fTheProcessedContours) fTheProcessedContours = std::make_shared<TContourMSIList>(0);
  return *fTheProcessedContours;
}

TContourMSIList::TContourMSIList(uint64_t aTimeout, TMillisecondClock aClock)
    : fTimeout(NormalizeOperationTimeout(aTimeout)), fStopwatch(std::move(aClock)) {}

TContourMSIList::~TContourMSIList() { Clear(); }

std::unique_ptr<TContourMSIList> TContourMSIList::NewWorkingList() const {
  // The new list's stopwatch starts now, so it gets the full limit again, not what is left of this
  // one's.
  return std::make_unique<TContourMSIList>(fTimeout, Clock());
}

void TContourMSIList::CheckTimeLimit() const {
  if (fStopwatch.ElapsedMilliseconds() > fTimeout) RaiseError(kMsgOperationTooComplexE8140);
}

void TContourMSIList::Add(TContourMSI* Value) {
  ++Value->RefCount;
  ContourList.push_back(Value);
}

TContourMSI* TContourMSIList::Add(const TContour& aContour) {
  // The local owner frees the contour if Assign throws; after the release the list's reference
  // keeps it.
  auto contour = std::make_unique<TContourMSI>(aContour.BezierCurve());
  contour->Assign(aContour);
  TContourMSI* result = contour.release();
  Add(result);
  return result;
}

void TContourMSIList::Append(const TContourMSIList& Source) {
  // Source may be this list: take the entries first.
  const std::vector<TContourMSI*> items = Source.ContourList;
  for (TContourMSI* c : items) Add(c);
}

void TContourMSIList::ListCopy(const TContourMSIList& Source) {
  // Copying onto itself would move the entries out before Append reads them and leave the list
  // empty.
  if (&Source == this) return;
  // Count the new entries before releasing the old ones, so a contour held by
  // both lists survives the copy.
  const std::vector<TContourMSI*> old = std::move(ContourList);
  ContourList.clear();
  Append(Source);
  for (TContourMSI* c : old) {
    if (--c->RefCount <= 0) delete c;
  }
}

void TContourMSIList::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count()) RaiseError("List index out of bounds (%d)", {Index});
  TContourMSI* c = ContourList[static_cast<size_t>(Index)];
  ContourList.erase(ContourList.begin() + Index);
  if (--c->RefCount <= 0) delete c;
}

void TContourMSIList::Clear() {
  std::vector<TContourMSI*> old;
  // The list is already empty while its contours are being freed, so it never shows a dangling
  // pointer.
  old.swap(ContourList);
  for (TContourMSI* c : old) {
    if (--c->RefCount <= 0) delete c;
  }
}

int32_t TContourMSIList::IndexOf(const TContourMSI* Value) const {
  auto it = std::find(ContourList.begin(), ContourList.end(), Value);
  return it == ContourList.end() ? -1 : static_cast<int32_t>(it - ContourList.begin());
}

bool TContourMSIList::Contains(const TTrueTypePointMSI* Value) const {
  for (const TContourMSI* c : ContourList) {
    if (c->IndexOf(Value) >= 0) return true;
  }
  return false;
}

// Walks the contour twice, wrapping past its end: with 5 points and indices 1 and 3 the pieces are
// 1, 2, 3 and 3, 4, 0, 1. Equal indices give two pieces of one point.
void TContourMSIList::Split(int32_t aContourIndex, int32_t aPointIndex1, int32_t aPointIndex2) {
  TContourMSI* k = Get(aContourIndex);
  if (!k->ValidIndex(aPointIndex1) || !k->ValidIndex(aPointIndex2)) {
    RaiseError("Point index out of bounds (%d, %d)", {aPointIndex1, aPointIndex2});
  }
  auto first = std::make_unique<TContourMSI>(k->BezierCurve());
  auto second = std::make_unique<TContourMSI>(k->BezierCurve());
  const int32_t n = k->Count();
  for (int32_t i = aPointIndex1;; i = (i + 1) % n) {
    first->Add(k->Items(i));
    if (i == aPointIndex2) break;
  }
  for (int32_t i = aPointIndex2;; i = (i + 1) % n) {
    second->Add(k->Items(i));
    if (i == aPointIndex1) break;
  }
  // The pieces take the contour's place, in order.
  TContourMSI* a = first.release();
  TContourMSI* b = second.release();
  ++a->RefCount;
  ++b->RefCount;
  // This insertion bypasses Add, hence the counts raised by hand. The old contour goes last, so
  // its index still holds and the pieces move down into its place.
  ContourList.insert(ContourList.begin() + aContourIndex + 1, {a, b});
  Delete(aContourIndex);
}

}  // namespace vc
