/*
 * Keeps undo and redo steps as lists of items, each a procedure plus the data it needs, and one
 * step that can be repeated. A recording runs from UndoBeginUpdate through Add and AddRepeat to
 * UndoEndUpdate, which compresses and checksums the items. Performing a step runs its procedures,
 * and what they Add meanwhile becomes the opposite step. The state field decides where Add puts an
 * item and blocks nested operations. fModifiedIndex follows the saved state through all of this,
 * and TrimToLimits drops the oldest history at the end.
 */
#include "runtime/qmc_undo_redo_repeat_streamer.h"

#include <climits>
#include <utility>

#include "runtime/qmc_crc32.h"
#include "runtime/qmc_stream_compression.h"

namespace vc {
namespace {

constexpr const char* kCannotPerform = "Can't perform this operation.";
// In bytes: an item of 255 stays plain, one of 256 is compressed.
constexpr int64_t kCompressAbove = 255;

using TPrepared = std::vector<std::pair<TUndoRedoRepeatItem*, std::unique_ptr<TMemoryStream>>>;

// Every item's data checked and decompressed, last added first. Raises
// before anything is called when one item is damaged.
TPrepared PrepareStep(const TUndoRedoRepeatItemList& aStep) {
  TPrepared prepared;
  prepared.reserve(static_cast<size_t>(aStep.Count()));
  // Reverse order takes back the latest change first. Items A, B, C run as C, B, A; if each adds
  // one counterpart, these are stored in that order too, so the opposite step runs them from A to
  // C again.
  for (int i = aStep.Count() - 1; i >= 0; --i) {
    TUndoRedoRepeatItem* item = aStep.GetUndoRedoRepeatItem(i);
    prepared.emplace_back(item, item->Restore());
  }
  return prepared;
}

void RunPrepared(TPrepared& aPrepared) {
  // The procedures get the decompressed copies; the stored form of the items is not touched.
  for (auto& [item, stream] : aPrepared)
    if (item->UndoRedoRepeatProcedure) item->UndoRedoRepeatProcedure(item, *stream);
}

}  // namespace

// ---------------------------------------------------------------------------
// Items and steps

TUndoRedoRepeatItem::TUndoRedoRepeatItem(TOnUndoRedoRepeat TheUndoRedoRepeatProcedure,
                                         std::unique_ptr<TMemoryStream> TheUndoRedoRepeatMemoryStream)
    : UndoRedoRepeatProcedure(std::move(TheUndoRedoRepeatProcedure)),
      UndoRedoRepeatMemoryStream(std::move(TheUndoRedoRepeatMemoryStream)) {
  // The stream is never left null here, as Finalize, Restore and Size use it unchecked.
  if (!UndoRedoRepeatMemoryStream) UndoRedoRepeatMemoryStream = std::make_unique<TMemoryStream>();
}

void TUndoRedoRepeatItem::Finalize() {
  TMemoryStream& s = *UndoRedoRepeatMemoryStream;
  // Finalize runs again on older items when a recording is grouped into an existing step; the flag
  // keeps them from being compressed twice.
  if (!IsCompressed && s.Size() > kCompressAbove) {
    CompressMemoryStream(s);
    IsCompressed = true;
  }
  // Taken over the stored form, after compression, since Restore compares it before decompressing.
  Checksum = CalcCrc32(s.Memory(), static_cast<size_t>(s.Size()));
}

std::unique_ptr<TMemoryStream> TUndoRedoRepeatItem::Restore() const {
  const TMemoryStream& s = *UndoRedoRepeatMemoryStream;
  const size_t size = s.Bytes().size();
  if (CalcCrc32(s.Bytes().data(), size) != Checksum) RaiseError("CRC32 check: corrupted data encountered!");
  // Works on a copy, so the item can be restored again, as a repeat step needs.
  auto copy = std::make_unique<TMemoryStream>();
  if (size > 0) copy->WriteBuffer(s.Bytes().data(), static_cast<int64_t>(size));
  if (IsCompressed) DecompressMemoryStream(*copy);
  copy->SetPosition(0);
  return copy;
}

void TUndoRedoRepeatItem::Process() {
  auto data = Restore();
  if (UndoRedoRepeatProcedure) UndoRedoRepeatProcedure(this, *data);
}

TMemoryStream* TUndoRedoRepeatItemList::AddItem(TOnUndoRedoRepeat aProcedure) {
  auto stream = std::make_unique<TMemoryStream>();
  // Fetched before the pointer is moved into the item. The item owns the stream; the caller fills
  // it before Finalize and may pass the same address to DeleteItem to take the item out.
  TMemoryStream* result = stream.get();
  fItems.push_back(std::make_unique<TUndoRedoRepeatItem>(std::move(aProcedure), std::move(stream)));
  return result;
}

void TUndoRedoRepeatItemList::Finalize() {
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) (*it)->Finalize();
}

void TUndoRedoRepeatItemList::Process() {
  TPrepared prepared = PrepareStep(*this);
  RunPrepared(prepared);
}

bool TUndoRedoRepeatItemList::DeleteItem(const TMemoryStream* aStream) {
  for (auto it = fItems.begin(); it != fItems.end(); ++it)
    if ((*it)->UndoRedoRepeatMemoryStream.get() == aStream) {
      fItems.erase(it);
      return true;
    }
  return false;
}

// Adds up the stored sizes, so compressed items count with their compressed length.
int64_t TUndoRedoRepeatItemList::Size() const {
  int64_t size = 0;
  for (const auto& item : fItems) size += item->UndoRedoRepeatMemoryStream->Size();
  return size;
}

TUndoRedoRepeatItemList* TUndoRedoList::Add(const std::string& aName) {
  fSteps.push_back(std::make_unique<TUndoRedoRepeatItemList>(aName));
  return fSteps.back().get();
}

int64_t TUndoRedoList::Size() const {
  int64_t size = 0;
  for (const auto& step : fSteps) size += step->Size();
  return size;
}

// ---------------------------------------------------------------------------
// Streamer

TqmcUndoRedoRepeatStreamer::TqmcUndoRedoRepeatStreamer(void*) {}

TqmcUndoRedoRepeatStreamer::~TqmcUndoRedoRepeatStreamer() = default;

void TqmcUndoRedoRepeatStreamer::RaiseCannotPerform() const { RaiseError(kCannotPerform); }

void TqmcUndoRedoRepeatStreamer::UndoBeginUpdate(const std::string& TheName) {
  // Recordings do not nest, and none can start while a step is being performed.
  if (fUndoRedoRepeatState != TUndoRedoRepeatState::urrsNone) RaiseCannotPerform();
  fUndoRedoRepeatState = TUndoRedoRepeatState::urrsUpdating;
  fRedoList.Clear();
  fRepeatItem.Clear();
  // The saved state was among the redo steps just discarded.
  if (fModifiedIndex >= UndoCount()) fModifiedIndex = kUnreachable;
  // Taken after the redo steps are gone but before grouping can change the index, so that DropItem
  // can put it back when the recording comes to nothing.
  fRecordingModifiedIndex = fModifiedIndex;
  fRecordingStepDropped = false;
  TUndoRedoRepeatItemList* newest = fUndoList.Last();
  // A recording with the name of the newest step joins that step, so one undo takes back both.
  if (fAllowGroupUndo && newest != nullptr && newest->GetUndoRedoRepeatNameUI() == TheName) {
    fRecordingOpenedStep = false;
    // Tells DropItem when the step is back to its old content: with 3 items before and 2 added,
    // dropping both leaves 3 again.
    fRecordingItemsAtBegin = newest->Count();
    // Recording into the saved step changes the state it stands for.
    if (fModifiedIndex == UndoCount() - 1) fModifiedIndex = kUnreachable;
  } else {
    fRecordingOpenedStep = true;
    fRecordingItemsAtBegin = 0;
    fUndoList.Add(TheName);
    fRepeatItem.SetName(TheName);
  }
}

void TqmcUndoRedoRepeatStreamer::DropItem(const TMemoryStream* aStream) {
  if (fUndoRedoRepeatState != TUndoRedoRepeatState::urrsUpdating || fRecordingStepDropped) RaiseCannotPerform();
  TUndoRedoRepeatItemList* step = fUndoList.Last();
  if (step == nullptr || !step->DeleteItem(aStream)) RaiseCannotPerform();
  if (step->Count() == fRecordingItemsAtBegin) {
    // The step is as it was before this recording.
    fModifiedIndex = fRecordingModifiedIndex;
    // A step opened by this recording is removed once it is empty. The flag then makes Add and
    // DropItem raise, because the last step in the list would now be an earlier one or none.
    if (fRecordingOpenedStep) {
      fUndoList.DeleteLast();
      fRecordingStepDropped = true;
    }
  }
}

TMemoryStream* TqmcUndoRedoRepeatStreamer::Add(TOnUndoRedoRepeat UndoRedoRepeatProcedure) {
  switch (fUndoRedoRepeatState) {
    // Relies on RaiseCannotPerform not returning; otherwise control would run on into the undo
    // case.
    case TUndoRedoRepeatState::urrsNone: RaiseCannotPerform();
    // During an undo the procedures record how to redo, into the step that PerformUndo has just
    // opened.
    case TUndoRedoRepeatState::urrsUndo: return fRedoList.Last()->AddItem(std::move(UndoRedoRepeatProcedure));
    case TUndoRedoRepeatState::urrsUpdating:
      if (fRecordingStepDropped) RaiseCannotPerform();
      return fUndoList.Last()->AddItem(std::move(UndoRedoRepeatProcedure));
    case TUndoRedoRepeatState::urrsRedo:
    case TUndoRedoRepeatState::urrsRepeat: return fUndoList.Last()->AddItem(std::move(UndoRedoRepeatProcedure));
  }
  RaiseCannotPerform();
}

TMemoryStream* TqmcUndoRedoRepeatStreamer::AddRepeat(TOnUndoRedoRepeat UndoRedoRepeatProcedure) {
  switch (fUndoRedoRepeatState) {
    case TUndoRedoRepeatState::urrsUpdating: return fRepeatItem.AddItem(std::move(UndoRedoRepeatProcedure));
    case TUndoRedoRepeatState::urrsRedo:
    // Redo and repeat leave the repeat step as it is, so callers must be ready for a null stream.
    // During an undo the call raises, which makes PerformUndo clear the history.
    case TUndoRedoRepeatState::urrsRepeat: return nullptr;
    case TUndoRedoRepeatState::urrsNone:
    case TUndoRedoRepeatState::urrsUndo: break;
  }
  RaiseCannotPerform();
}

void TqmcUndoRedoRepeatStreamer::UndoEndUpdate() {
  if (fUndoRedoRepeatState != TUndoRedoRepeatState::urrsUpdating) RaiseCannotPerform();
  fUndoRedoRepeatState = TUndoRedoRepeatState::urrsNone;
  // A dropped step is no longer in the list, so the last one there is not this recording's.
  if (!fRecordingStepDropped) fUndoList.Last()->Finalize();
  fRecordingStepDropped = false;
  fRepeatItem.Finalize();
  // Trimming waits until here because the size limit applies to the compressed items. A new step
  // that alone exceeds the limit is removed as well.
  TrimToLimits();
}

bool TqmcUndoRedoRepeatStreamer::CanUndo() const {
  // The state test makes an undo called from within a running procedure return without effect; the
  // redo and repeat tests work the same way.
  return fUndoRedoRepeatState == TUndoRedoRepeatState::urrsNone && fUndoList.Count() > 0;
}

bool TqmcUndoRedoRepeatStreamer::CanRedo() const {
  return fUndoRedoRepeatState == TUndoRedoRepeatState::urrsNone && fRedoList.Count() > 0;
}

bool TqmcUndoRedoRepeatStreamer::CanRepeat() const {
  return fUndoRedoRepeatState == TUndoRedoRepeatState::urrsNone && fRepeatItem.Count() > 0;
}

void TqmcUndoRedoRepeatStreamer::PerformUndo() {
  if (!CanUndo()) return;
  const TUndoRedoRepeatItemList& step = *fUndoList.Last();
  // A copy, because the step is deleted further down.
  const std::string name = step.GetUndoRedoRepeatNameUI();
  TPrepared prepared = PrepareStep(step);  // a damaged item stops here, with nothing changed
  fUndoRedoRepeatState = TUndoRedoRepeatState::urrsUndo;
  try {
    // An undo ends the chance to repeat, and a new recording discards the redo steps, so a repeat
    // step and redo steps are not kept side by side.
    fRepeatItem.Clear();
    // Opened before the procedures run, since their Add calls go to the last redo step.
    fRedoList.Add(name);
    RunPrepared(prepared);
    // Holds plain pointers to the step's items, so it is emptied before the step that owns them
    // goes.
    prepared.clear();
    fUndoList.DeleteLast();
    fRedoList.Last()->Finalize();
  } catch (...) {
    // Some procedures may already have made their changes, so the remaining steps no longer fit
    // the data. Everything is dropped, the state is reset so that recording works again, and the
    // exception goes on to the caller.
    ClearHistory();
    fUndoRedoRepeatState = TUndoRedoRepeatState::urrsNone;
    throw;
  }
  fUndoRedoRepeatState = TUndoRedoRepeatState::urrsNone;
  TrimToLimits();
}

void TqmcUndoRedoRepeatStreamer::PerformRedo() {
  if (!CanRedo()) return;
  const TUndoRedoRepeatItemList& step = *fRedoList.Last();
  const std::string name = step.GetUndoRedoRepeatNameUI();
  TPrepared prepared = PrepareStep(step);
  fUndoRedoRepeatState = TUndoRedoRepeatState::urrsRedo;
  try {
    // Mirrors PerformUndo: the procedures now fill a new undo step, and the redo step goes only
    // after they have run.
    fUndoList.Add(name);
    RunPrepared(prepared);
    prepared.clear();
    fRedoList.DeleteLast();
    fUndoList.Last()->Finalize();
  } catch (...) {
    ClearHistory();
    fUndoRedoRepeatState = TUndoRedoRepeatState::urrsNone;
    throw;
  }
  fUndoRedoRepeatState = TUndoRedoRepeatState::urrsNone;
  TrimToLimits();
}

void TqmcUndoRedoRepeatStreamer::PerformRepeat() {
  if (!CanRepeat()) return;
  // Takes the newest undo step's name first, falling back to the repeat step's own when there is
  // no undo step.
  const std::string name =
      fUndoList.Last() != nullptr ? fUndoList.Last()->GetUndoRedoRepeatNameUI() : fRepeatItem.GetUndoRedoRepeatNameUI();
  TPrepared prepared = PrepareStep(fRepeatItem);  // the repeat step keeps its stored form
  fUndoRedoRepeatState = TUndoRedoRepeatState::urrsRepeat;
  try {
    // A repeat adds an ordinary undo step, so it can be undone like the recording it repeats.
    fUndoList.Add(name);
    RunPrepared(prepared);
    fUndoList.Last()->Finalize();
  } catch (...) {
    ClearHistory();
    fUndoRedoRepeatState = TUndoRedoRepeatState::urrsNone;
    throw;
  }
  fUndoRedoRepeatState = TUndoRedoRepeatState::urrsNone;
  TrimToLimits();
}

std::string TqmcUndoRedoRepeatStreamer::GetCurrentUndoName() const {
  return fUndoList.Last() != nullptr ? fUndoList.Last()->GetUndoRedoRepeatNameUI() : std::string();
}

std::string TqmcUndoRedoRepeatStreamer::GetCurrentRedoName() const {
  return fRedoList.Last() != nullptr ? fRedoList.Last()->GetUndoRedoRepeatNameUI() : std::string();
}

std::string TqmcUndoRedoRepeatStreamer::GetCurrentRepeatName() const {
  // Empty also while a recording or an operation is under way, unlike the undo and redo names.
  return CanRepeat() ? fRepeatItem.GetUndoRedoRepeatNameUI() : std::string();
}

std::string TqmcUndoRedoRepeatStreamer::GetUndoName(int Index) const {
  if (Index < 0 || Index >= UndoCount()) return {};
  // Index 0 is the newest step, stored last: with 3 steps, Index 0 reads entry 2 and Index 2 reads
  // entry 0.
  return fUndoList.GetUndoRedoRepeatItemListItems(UndoCount() - 1 - Index)->GetUndoRedoRepeatNameUI();
}

std::string TqmcUndoRedoRepeatStreamer::GetRedoName(int Index) const {
  if (Index < 0 || Index >= RedoCount()) return {};
  return fRedoList.GetUndoRedoRepeatItemListItems(RedoCount() - 1 - Index)->GetUndoRedoRepeatNameUI();
}

int64_t TqmcUndoRedoRepeatStreamer::TotalSize() const {
  return fUndoList.Size() + fRedoList.Size() + fRepeatItem.Size();
}

int32_t TqmcUndoRedoRepeatStreamer::Size() const {
  const int64_t size = TotalSize();
  // Capped to the 32-bit result; the trimming compares the full 64-bit total.
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

bool TqmcUndoRedoRepeatStreamer::Modified() const {
  // fModifiedIndex is the index of the newest undo step at the time of saving, -1 when there was
  // none. Saved with 3 steps it is 2; one undo leaves 2 steps, and 2 differs from 1, so the data
  // count as modified until a redo restores the match.
  return fModifiedFlag || fModifiedIndex != UndoCount() - 1;
}

void TqmcUndoRedoRepeatStreamer::ClearModifiedProperty() {
  fModifiedIndex = UndoCount() - 1;
  fModifiedFlag = false;
}

void TqmcUndoRedoRepeatStreamer::ClearHistory() {
  fUndoList.Clear();
  fRedoList.Clear();
  fRepeatItem.Clear();
  // An index of -1 matches an empty list and would read as unmodified, so the flag must report the
  // change until ClearModifiedProperty resets it.
  fModifiedIndex = -1;
  fModifiedFlag = true;
}

void TqmcUndoRedoRepeatStreamer::Clear() {
  // Refused during a recording or a running step, as those go on using the last step of a list.
  if (fUndoRedoRepeatState != TUndoRedoRepeatState::urrsNone) RaiseCannotPerform();
  ClearHistory();
}

void TqmcUndoRedoRepeatStreamer::SetMaxCount(int32_t aValue) {
  if (aValue == fMaxCount) return;
  fMaxCount = aValue;
  TrimToLimits();
}

void TqmcUndoRedoRepeatStreamer::SetMaxSize(int32_t aValue) {
  if (aValue == fMaxSize) return;
  fMaxSize = aValue;
  TrimToLimits();
}

void TqmcUndoRedoRepeatStreamer::DeleteOldestUndo() {
  // Saved at index 2 of 3 steps, the index becomes 1 of 2 and still matches. Saved at 0 it becomes
  // -1, the state before the first remaining step.
  fUndoList.Delete(0);
  // Indexes move down by one; the state before the deleted step is gone.
  if (fModifiedIndex >= 0)
    --fModifiedIndex;
  else
    fModifiedIndex = kUnreachable;
}

void TqmcUndoRedoRepeatStreamer::TrimToLimits() {
  // A limit of zero or less means no limit. Undo steps go first, from the oldest, then the redo
  // steps that are furthest from being redone, and last the repeat step.
  if (fMaxSize > 0) {
    while (TotalSize() > fMaxSize) {
      if (fUndoList.Count() > 0)
        DeleteOldestUndo();
      else if (fRedoList.Count() > 0)
        fRedoList.Delete(0);
      else {
        fRepeatItem.Clear();
        break;
      }
    }
  }
  // Only undo steps count towards this limit; redo steps and the repeat step do not.
  if (fMaxCount > 0)
    while (fUndoList.Count() > fMaxCount) DeleteOldestUndo();
}

}  // namespace vc
