/*
 * Deletes objects on one background thread so that the code giving them up need not wait. Collect
 * and CollectList append to fGarbage under fCriticalSection and signal fEventObject; Execute
 * wakes, swaps the whole list out and frees it with the lock released. Once the collector is
 * inactive or terminated, the calling thread frees the items itself. fWorkLoad counts the batch
 * being freed, so IsBusy and the draining in SetActive(false) also see items that have left the
 * list.
 */
#include "runtime/utils_garbagecollector.h"

#include <chrono>
#include <thread>

#include "runtime/memory_use.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_performancemanager.h"

namespace vc {

void TGarbageItem::Free() {
  // The pointer is cleared before the deleter runs, so a later Free, such as the one in the
  // destructor, finds nothing to delete.
  void* object = fObject;
  fObject = nullptr;
  if (!object) return;
  try {
    fDelete(object);
  } catch (const std::exception& e) {
    TExceptionHandler::HandleException(e);
  }
}

TGarbageCollectorInstance::TGarbageCollectorInstance() : TThreadEx("TGarbageCollector", false, false) {
  fEventObject = CreateObjectEvent(*this, "fEventObject");
  AfterConstruction();
}

TGarbageCollectorInstance::~TGarbageCollectorInstance() {
  // Draining comes first, while the thread still runs; the event then wakes its wait so that it
  // sees the termination.
  SetActive(false);
  Terminate();
  fEventObject->SetEvent();
  WaitFor();
  LogResults();
  DestroyThread();
  // Anything collected by a racing caller after the thread ended.
  std::vector<TGarbageItem> rest;
  {
    std::lock_guard<std::mutex> guard(fCriticalSection);
    rest.swap(fGarbage);
  }
  for (TGarbageItem& item : rest) item.Free();
}

void TGarbageCollectorInstance::Collect(TGarbageItem aItem) {
  ++fTotal;
  {
    std::lock_guard<std::mutex> guard(fCriticalSection);
    // Tested under the lock SetActive writes with: after SetActive(false) releases it, no further
    // item can enter the list.
    if (!IsTerminated() && fActive.load()) {
      fGarbage.push_back(std::move(aItem));
      fEventObject->SetEvent();
      return;
    }
  }
  // Runs after the lock is released, because the object's destructor may collect further objects
  // and the mutex is not recursive.
  aItem.Free();
}

void TGarbageCollectorInstance::CollectList(std::vector<TGarbageItem>& aItems) {
  ++fTotal;
  {
    std::lock_guard<std::mutex> guard(fCriticalSection);
    if (!IsTerminated() && fActive.load()) {
      TPerformanceManager::StartTimer("TGarbageCollector.CollectList", "");
      fGarbage.reserve(fGarbage.size() + aItems.size());
      for (TGarbageItem& item : aItems) fGarbage.push_back(std::move(item));
      aItems.clear();
      fEventObject->SetEvent();
      TPerformanceManager::PauseTimer("TGarbageCollector.CollectList");
      return;
    }
  }
  TPerformanceManager::StartTimer("TGarbageCollector.Collect-Instant", "");
  for (TGarbageItem& item : aItems) item.Free();
  aItems.clear();
  TPerformanceManager::PauseTimer("TGarbageCollector.Collect-Instant");
}

void TGarbageCollectorInstance::SetActive(bool aValue) {
  {
    std::lock_guard<std::mutex> guard(fCriticalSection);
    fActive = aValue;
  }
  if (aValue) return;
  // Polls instead of blocking, so that CheckSynchronize keeps being called while the thread works
  // through the list.
  while (IsBusy()) {
    TMainThreadSynchronizer::CheckSynchronize();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool TGarbageCollectorInstance::IsBusy() {
  std::lock_guard<std::mutex> guard(fCriticalSection);
  // A finished thread frees nothing any more.
  if (Finished()) return false;
  return fGarbage.size() + fWorkLoad > 0;
}

void TGarbageCollectorInstance::LogResults() {
  LogDebug("TGarbageCollector fMax: %d | fTotal: %d | fTotal in list: %d",
           {fMax.load(), fTotal.load(), fTotal.load()});
}

void TGarbageCollectorInstance::TerminatedSet() {
  if (fEventObject) fEventObject->SetEvent();
}

void TGarbageCollectorInstance::Execute() {
  std::vector<TGarbageItem> spare;
  constexpr auto kReturnAfter = std::chrono::milliseconds(20);
  std::chrono::steady_clock::duration freeing{};
  for (;;) {
    fEventObject->WaitFor(INFINITE);
    if (CheckTerminated()) break;
    std::vector<TGarbageItem> batch;
    {
      std::lock_guard<std::mutex> guard(fCriticalSection);
      // The list takes over the empty spare vector, whose capacity is reused. fWorkLoad is set
      // under the same lock, so IsBusy cannot miss the batch between the two places.
      batch.swap(fGarbage);
      fGarbage.swap(spare);
      fWorkLoad = batch.size();
    }
    if (static_cast<int64_t>(batch.size()) > fMax.load()) fMax = static_cast<int64_t>(batch.size());
    const auto start = std::chrono::steady_clock::now();
    for (TGarbageItem& item : batch) item.Free();
    batch.clear();
    // Batches that took long to free (a closed document) hand the
    // allocators' free memory back to the system once nothing else waits to
    // be freed. Timed, not counted: the allocators' counts walk their free
    // lists under the locks the importer's threads need.
    freeing += std::chrono::steady_clock::now() - start;
    // The time adds up over batches: 8, 7 and 6 ms reach the limit with the third. If more items
    // wait, the sum is kept and the next batch tries again.
    if (freeing >= kReturnAfter) {
      bool more = false;
      {
        std::lock_guard<std::mutex> guard(fCriticalSection);
        more = !fGarbage.empty();
      }
      if (!more) {
        ReturnFreeMemory();
        freeing = {};
      }
    }
    {
      std::lock_guard<std::mutex> guard(fCriticalSection);
      // Reset only after freeing and any ReturnFreeMemory, so SetActive(false) waits for both.
      fWorkLoad = 0;
    }
    spare.swap(batch);
  }
}

void GarbageCollectorInitializer(TInitializerEvent aEvent) {
  switch (aEvent) {
    case TInitializerEvent::ieRegister:
      TUnitInitializer::Register(&GarbageCollectorInitializer, 4);
      break;
    case TInitializerEvent::ieInitialize:
      break;
    case TInitializerEvent::ieFinalize:
      // The state is checked first, so a collector that was never created is left alone.
      if (TGarbageCollector::GetState() == TSingletonState::ssCreated) TGarbageCollector::FreeInstance();
      break;
  }
}

}  // namespace vc
