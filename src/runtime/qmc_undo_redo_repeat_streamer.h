#pragma once
// The undo, redo and repeat history of one document as named steps of
// callback-and-stream items.
//
// Recording: UndoBeginUpdate(name); per change Add(callback) and write what
// the callback needs into the returned stream; UndoEndUpdate. Undoing a step
// calls its callbacks (last added first); they restore the data and record
// the matching redo step through Add. Redo works the other way round.
// Streams longer than 255 bytes are stored zlib-compressed, and every stored
// stream carries a CRC-32 that is checked before it is used.
//
// A step is restored all or nothing: every item is checked and decompressed
// into a copy before the first callback runs, so a damaged item refuses the
// step and changes nothing. A callback that raises leaves a half-restored
// document, so the whole history is cleared before the error goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EqmcUndoRedoRepeatStreamerError, Exception)

enum class TUndoRedoRepeatState { urrsNone, urrsUpdating, urrsUndo, urrsRedo, urrsRepeat };

class TUndoRedoRepeatItem;

// Restores the state an item was recorded for; the stream is the item's data,
// decompressed and positioned at 0.
using TOnUndoRedoRepeat = std::function<void(TUndoRedoRepeatItem* Sender, TMemoryStream& UndoRedoRepeatMemoryStream)>;

class TUndoRedoRepeatItem : public TObjectEx {
  VC_EXCEPTION_CLASS(EqmcUndoRedoRepeatStreamerError)

public:
  TUndoRedoRepeatItem(TOnUndoRedoRepeat TheUndoRedoRepeatProcedure,
                      std::unique_ptr<TMemoryStream> TheUndoRedoRepeatMemoryStream);

  // Compresses a stream of more than 255 bytes (once) and computes the
  // checksum of the stream as stored.
  void Finalize();
  // Checks the checksum and returns a decompressed copy of the data at
  // position 0; raises "CRC32 check: corrupted data encountered!" for a
  // damaged stream. The stored form stays as it is.
  std::unique_ptr<TMemoryStream> Restore() const;
  // Restore, then the callback.
  void Process();

  bool IsCompressed = false;
  uint32_t Checksum = 0;
  TOnUndoRedoRepeat UndoRedoRepeatProcedure;
  std::unique_ptr<TMemoryStream> UndoRedoRepeatMemoryStream;
};

// One step: its items in the order they were added, and its display name.
class TUndoRedoRepeatItemList : public TObjectEx {
public:
  explicit TUndoRedoRepeatItemList(std::string aName = {}) : fUndoRedoRepeatName(std::move(aName)) {}

  // Creates an item with a new empty stream and returns the stream.
  TMemoryStream* AddItem(TOnUndoRedoRepeat aProcedure);
  // Finalizes the items, last added first.
  void Finalize();
  // Processes the items, last added first.
  void Process();

  int Count() const { return static_cast<int>(fItems.size()); }
  TUndoRedoRepeatItem* GetUndoRedoRepeatItem(int aIndex) const { return fItems.at(static_cast<size_t>(aIndex)).get(); }
  const std::string& GetUndoRedoRepeatNameUI() const { return fUndoRedoRepeatName; }
  void SetName(const std::string& aName) { fUndoRedoRepeatName = aName; }
  void Clear() { fItems.clear(); }
  // Removes the item whose stream is aStream; false when there is none.
  bool DeleteItem(const TMemoryStream* aStream);
  // Bytes of the streams as stored.
  int64_t Size() const;

private:
  std::vector<std::unique_ptr<TUndoRedoRepeatItem>> fItems;
  std::string fUndoRedoRepeatName;
};

// The steps of one direction, oldest first.
class TUndoRedoList : public TObjectEx {
public:
  int Count() const { return static_cast<int>(fSteps.size()); }
  TUndoRedoRepeatItemList* GetUndoRedoRepeatItemListItems(int aIndex) const {
    return fSteps.at(static_cast<size_t>(aIndex)).get();
  }
  TUndoRedoRepeatItemList* Last() const { return fSteps.empty() ? nullptr : fSteps.back().get(); }
  TUndoRedoRepeatItemList* Add(const std::string& aName);
  void Delete(int aIndex) { fSteps.erase(fSteps.begin() + aIndex); }
  void DeleteLast() { fSteps.pop_back(); }
  void Clear() { fSteps.clear(); }
  int64_t Size() const;

private:
  std::vector<std::unique_ptr<TUndoRedoRepeatItemList>> fSteps;
};

class TqmcUndoRedoRepeatStreamer : public TObjectEx {
  VC_EXCEPTION_CLASS(EqmcUndoRedoRepeatStreamerError)

public:
  explicit TqmcUndoRedoRepeatStreamer(void* AOwner = nullptr);
  ~TqmcUndoRedoRepeatStreamer() override;

  void UndoBeginUpdate(const std::string& TheName);
  // The stream of a new item of the step being recorded (or, while a step is
  // performed, of the step its callbacks record). Owned by the streamer.
  TMemoryStream* Add(TOnUndoRedoRepeat UndoRedoRepeatProcedure);
  // An item of the repeat step; nullptr while redoing or repeating.
  TMemoryStream* AddRepeat(TOnUndoRedoRepeat UndoRedoRepeatProcedure);
  void UndoEndUpdate();
  // Takes back an item of the step being recorded (a change that was
  // reverted before the step closed): the item whose stream Add returned
  // as aStream leaves the step, and a step this recording opened that is
  // left without items leaves the history. Raises "Can't perform this
  // operation." outside a recording or for a stream of no item of it.
  void DropItem(const TMemoryStream* aStream);

  void PerformUndo();
  void PerformRedo();
  void PerformRepeat();
  bool CanUndo() const;
  bool CanRedo() const;
  bool CanRepeat() const;

  std::string GetCurrentUndoName() const;
  std::string GetCurrentRedoName() const;
  std::string GetCurrentRepeatName() const;
  // Counted from the newest step (0 = the one performed next).
  std::string GetUndoName(int Index) const;
  std::string GetRedoName(int Index) const;

  int UndoCount() const { return fUndoList.Count(); }
  int RedoCount() const { return fRedoList.Count(); }
  // Bytes of all stored streams (undo, redo and repeat).
  int32_t Size() const;
  bool Modified() const;
  void ClearModifiedProperty();
  void Clear();

  bool AllowGroupUndo() const { return fAllowGroupUndo; }
  void SetAllowGroupUndo(bool aValue) { fAllowGroupUndo = aValue; }
  int32_t MaxCount() const { return fMaxCount; }
  void SetMaxCount(int32_t aValue);
  int32_t MaxSize() const { return fMaxSize; }
  void SetMaxSize(int32_t aValue);
  TUndoRedoRepeatState UndoRedoRepeatState() const { return fUndoRedoRepeatState; }

  // The stored steps (inspection and tests).
  const TUndoRedoList& UndoList() const { return fUndoList; }
  const TUndoRedoList& RedoList() const { return fRedoList; }
  const TUndoRedoRepeatItemList& RepeatItem() const { return fRepeatItem; }

private:
  // The saved state can no longer be reached by undo or redo.
  static constexpr int32_t kUnreachable = -2;

  [[noreturn]] void RaiseCannotPerform() const;
  void ClearHistory();
  void TrimToLimits();
  int64_t TotalSize() const;
  void DeleteOldestUndo();
  // Checks and decompresses every item of aStep (last added first), then
  // runs the callbacks on the copies.
  void ProcessStep(const TUndoRedoRepeatItemList& aStep);

  TUndoRedoList fUndoList;
  TUndoRedoList fRedoList;
  TUndoRedoRepeatItemList fRepeatItem;
  int32_t fModifiedIndex = -1;
  bool fModifiedFlag = false;
  int32_t fMaxCount = 0;
  int32_t fMaxSize = 0;
  TUndoRedoRepeatState fUndoRedoRepeatState = TUndoRedoRepeatState::urrsNone;
  bool fAllowGroupUndo = false;
  // The recording: whether it opened its own step, the step's item count
  // and the saved-state index when it began, and whether DropItem removed
  // the step.
  bool fRecordingOpenedStep = false;
  int fRecordingItemsAtBegin = 0;
  int32_t fRecordingModifiedIndex = -1;
  bool fRecordingStepDropped = false;
};

}  // namespace vc
