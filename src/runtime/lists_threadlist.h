#pragma once
// A list guarded by a re-entrant lock, shared by several threads.
//
// The locked operations take the lock for their own duration; the others
// expect the caller to hold it (Acquire ... Release), since their result is
// only meaningful while nobody else changes the list.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc::lists {

enum class TThreadListNotification { lnAdded, lnExtracted, lnDeleted };

template <class T>
class TThreadList : public TObjectEx {
public:
  using TComparer = std::function<bool(const T&, const T&)>;

  TThreadList() = default;
  ~TThreadList() override = default;
  TThreadList(const TThreadList&) = delete;
  TThreadList& operator=(const TThreadList&) = delete;

  void Acquire() { fLock.lock(); }
  void Release() { fLock.unlock(); }
  bool TryAcquire() { return fLock.try_lock(); }
  // The same, for std::lock_guard.
  void lock() { Acquire(); }
  void unlock() { Release(); }

  int32_t Add(const T& aValue) {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    fList.push_back(aValue);
    Notify(aValue, TThreadListNotification::lnAdded);
    return static_cast<int32_t>(fList.size()) - 1;
  }

  // The index of aValue when present, else appends it. The search holds the
  // lock too: a search beside another thread's Add would read a list that is
  // being reallocated.
  int32_t AddUnique(const T& aValue) {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    const int32_t index = IndexOf(aValue);
    if (index >= 0) return index;
    return Add(aValue);
  }

  void Insert(int32_t aIndex, const T& aValue) {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    if (aIndex < 0 || aIndex > Count()) RaiseIndexError(aIndex);
    fList.insert(fList.begin() + aIndex, aValue);
    Notify(aValue, TThreadListNotification::lnAdded);
  }

  // Removes the item at aIndex without freeing it and returns it.
  T Extract(int32_t aIndex) {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    CheckIndex(aIndex);
    T item = fList[static_cast<size_t>(aIndex)];
    fList.erase(fList.begin() + aIndex);
    Notify(item, TThreadListNotification::lnExtracted);
    return item;
  }

  // Removes the first occurrence; its former index, or -1.
  int32_t Remove(const T& aItem) {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    const int32_t index = IndexOf(aItem);
    if (index >= 0) Delete(index);
    return index;
  }

  void Delete(int32_t aIndex) {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    CheckIndex(aIndex);
    T item = fList[static_cast<size_t>(aIndex)];
    fList.erase(fList.begin() + aIndex);
    Notify(item, TThreadListNotification::lnDeleted);
  }

  void Clear() {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    while (!fList.empty()) Delete(Count() - 1);
  }

  const T& First() const {
    CheckIndex(0);
    return fList.front();
  }
  int32_t IndexOf(const T& aItem) const {
    const auto found = std::find(fList.begin(), fList.end(), aItem);
    return found == fList.end() ? -1 : static_cast<int32_t>(found - fList.begin());
  }
  void Sort(const TComparer& aComparer) { std::stable_sort(fList.begin(), fList.end(), aComparer); }
  const T& Items(int32_t aIndex) const {
    CheckIndex(aIndex);
    return fList[static_cast<size_t>(aIndex)];
  }
  void SetItems(int32_t aIndex, const T& aValue) {
    CheckIndex(aIndex);
    fList[static_cast<size_t>(aIndex)] = aValue;
  }
  int32_t Count() const { return static_cast<int32_t>(fList.size()); }

protected:
  // Called after every change of the inner list, with the lock held.
  virtual void Notify(const T& /*aItem*/, TThreadListNotification /*aAction*/) {}

private:
  void CheckIndex(int32_t aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  }
  [[noreturn]] static void RaiseIndexError(int32_t aIndex) {
    throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  }

  std::recursive_mutex fLock;
  std::vector<T> fList;
};

}  // namespace vc::lists
