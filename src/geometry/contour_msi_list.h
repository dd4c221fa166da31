#pragma once
// The reference-counted list of boolean-operation contours that every step of
// the boolean operations and the knife works on: the self-crossing split, the
// classification of candidate contours by their winding sum, the filter of an
// operation and the merge of neighbours along shared edges. Every list checks
// its own time limit against its own stopwatch.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/contour_msi.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TContour;
class TOutlineContours;

// The outcome of a knife cut through the contours of an outline.
enum class TCutThroughResult : uint8_t {
  ccrNoIntersection,
  ccrCutPerformed,
  ccrOverlappingContours,
  ccrInternalFailure
};

// Milliseconds of a monotonic clock. The operations read the time only through
// such a function, so a test can drive it.
using TMillisecondClock = std::function<uint64_t()>;

// The process's monotonic clock in milliseconds.
uint64_t SteadyClockMilliseconds();

// Elapsed milliseconds since construction (or Start) on a given clock; the
// steady clock when none is given.
class TOperationStopwatch {
public:
  explicit TOperationStopwatch(TMillisecondClock aClock = {});
  void Start();
  uint64_t ElapsedMilliseconds() const;
  const TMillisecondClock& Clock() const { return fClock; }

private:
  TMillisecondClock fClock;
  uint64_t fStart = 0;
};

// The time limit of an operation: 0 and anything of 5000 ms or more become
// 5000 ms, 1..4999 stay as given.
constexpr uint64_t kDefaultOperationTimeout = 5000;
uint64_t NormalizeOperationTimeout(uint64_t aTimeout);

// The messages of the failures that stop an operation.
extern const char* const kMsgOperationTooComplexE8140;
extern const char* const kMsgOperationTooComplexE8131;
extern const char* const kMsgOperationTooComplexE8132;
extern const char* const kMsgContoursTooComplexE8137;

class TContourMSIList : public TObjectEx {
public:
  // aTimeout in milliseconds (normalised as above); the stopwatch starts now.
  explicit TContourMSIList(uint64_t aTimeout, TMillisecondClock aClock = {});
  ~TContourMSIList() override;
  TContourMSIList(const TContourMSIList&) = delete;
  TContourMSIList& operator=(const TContourMSIList&) = delete;

  // ---- the list: every entry counts one reference of its contour
  void Add(TContourMSI* Value);
  // A new contour copied from aContour (TContourMSI::Assign), then added.
  TContourMSI* Add(const TContour& aContour);
  void Append(const TContourMSIList& Source);
  void ListCopy(const TContourMSIList& Source);
  // Releases the contour at Index; the last release frees it.
  void Delete(int32_t Index);
  void Clear();
  TContourMSI* Get(int32_t Index) const { return ContourList.at(static_cast<size_t>(Index)); }
  TContourMSI* Items(int32_t Index) const { return Get(Index); }
  int32_t Count() const { return static_cast<int32_t>(ContourList.size()); }
  int32_t IndexOf(const TContourMSI* Value) const;
  bool ContainsContour(const TContourMSI* Value) const { return IndexOf(Value) >= 0; }
  // Some contour's point list holds exactly this point object.
  bool Contains(const TTrueTypePointMSI* Value) const;

  // ---- time limit
  uint64_t Timeout() const { return fTimeout; }
  const TMillisecondClock& Clock() const { return fStopwatch.Clock(); }
  uint64_t ElapsedMilliseconds() const { return fStopwatch.ElapsedMilliseconds(); }
  // Raises E8140 once more milliseconds than the limit have passed.
  void CheckTimeLimit() const;

  // ---- output
  // For every contour a new TContour of its curve kind with every point that
  // is not virtual, appended to TheOutlineContours.
  void AddToContours(TOutlineContours& TheOutlineContours) const;

  // ---- crossings
  // Splits every self-crossing contour into simple pieces that share the
  // crossing points; false when a contour could not be connected to itself.
  bool SplitSelfIntersectingContours();
  bool SplitSelfIntersectingContour(int32_t Index);
  // Inserts the meeting points of two contours (or of one contour with itself)
  // into both and connects them; false when aContourB grew beyond aMaxCount.
  bool PrepairConnectionsBetweenTwoContours(TContourMSI* aContourA, TContourMSI* aContourB, int32_t aMaxCount,
                                            bool aOpen);

  // ---- candidates and their classification
  // Deletes every contour that equals a later one (either direction).
  void RemoveEqualContours();
  // Keeps the candidates that lie inside or apart from every initial contour,
  // with UnitedDirection = their winding sum over the initial contours.
  void ClassifyElementaryContours(const TContourMSIList& TheInitialContours);
  // Keeps what aOperation wants, merges neighbours and sets the directions of
  // filled regions and holes.
  void ApplyOperation(const TContourMSIList& TheInitialContours, TMSIOperation aOperation);
  // ElementDepth2 = the number of other contours this one equals or lies in.
  void CalculateElementDepth2();
  // The innermost other contour that contains TheContour; nullptr when none.
  TContourMSI* GetParentContour(const TContourMSI* TheContour) const;
  // Merges contours that share edges running opposite ways.
  void JoinContours();

  // ---- the knife
  // Cuts every contour that TheCutLine crosses into closed pieces whose new
  // edges run along the line; the pieces (and the contours the line misses)
  // go to TheNewContourMSIList. Nothing goes there for overlapping contours
  // crossed by the line or a failed crossing search.
  TCutThroughResult PerformCutThroughContours(const TLineDouble& TheCutLine, TContourMSIList& TheNewContourMSIList);
  // Cuts contour Index along TheCutContour (the connected cut line); true when
  // the line crossed it.
  bool CutThroughContour(int32_t Index, TContourMSI* TheCutContour, TContourMSIList& TheNewContourMSIList);
  // The winding sum at TheLocation: +1 for every clockwise contour that
  // contains it, -1 for every counter-clockwise one.
  int32_t GetLocationUnitedDirection(const TCoordinatePoint& TheLocation) const;

  // ---- further list operations
  // Two new contours sharing the points aPointIndex1..aPointIndex2 and
  // aPointIndex2..aPointIndex1 (ends included, cyclically) replace the contour.
  void Split(int32_t aContourIndex, int32_t aPointIndex1, int32_t aPointIndex2);
  void MarkUnwantedContours();
  void RemoveDuplicates();
  void RemoveOverlappingContours();
  void RemoveUnwantedOriginals(const TContourMSIList& TheInitialContourMSIList);
  void RemoveUnwantedContours(TContourMSI* TheContourMSIA, TContourMSI* TheContourMSIB, TMSIOperation TheOperation);
  void PerformActualOperation(const TContourMSIList& TheInitialContourMSIList, TMSIOperation TheOperation);
  void PerformOperation(const TContourMSIList& TheInitialContourMSIList);

  std::vector<TContourMSI*> ContourList;

private:
  // Deletes every contour whose ElementDepth2 is -1.
  void DeleteMarked();
  int32_t MaxElementDepth2() const;
  // Moves the contours at depth aDepth whose UnitedDirection has the sign
  // aSign into a list of their own, merges them there and appends the result.
  void JoinGroup(int32_t aDepth, int aSign);
  bool JoinPair(TContourMSI* x, TContourMSI* y, TContourMSIList& aTarget);
  bool JoinAlongSharedEdges(TContourMSI* x, TContourMSI* y, TContourMSIList& aTarget);
  bool TraceSharedEdges(TContourMSI* aContour, int32_t aIndex, TContourMSI* aOther, TContourMSI& aTrace);
  void SplitAtRepeatedPoints(std::unique_ptr<TContourMSI> aTrace, const TContourMSI* x, TContourMSIList& aTarget);
  // A new, empty list with this list's time limit and clock.
  std::unique_ptr<TContourMSIList> NewWorkingList() const;

  uint64_t fTimeout;
  TOperationStopwatch fStopwatch;
};

// Reads a contour's direction as a winding contribution: +1 clockwise,
// -1 counter-clockwise, 0 otherwise.
int DirectionWinding(TContourDirection aDirection);

}  // namespace vc
