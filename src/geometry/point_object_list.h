#pragma once
// The cyclic list of point references under every contour.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

// What happened to an item of a notifying list.
enum class TCollectionNotification { cnAdded, cnRemoved, cnExtracted };

// An ordered list of T references that tells its descendants (Notify) when an
// item enters or leaves it. The list itself owns nothing: a descendant that
// owns its items frees them in Notify(cnRemoved). Move, Exchange and Reverse
// reorder without notifying. The destructor cannot reach a descendant's
// Notify, so an owning descendant clears the list in its own destructor.
template <typename T>
class TNotifyingList {
public:
  using iterator = typename std::vector<T*>::iterator;
  using const_iterator = typename std::vector<T*>::const_iterator;

  TNotifyingList() = default;
  TNotifyingList(const TNotifyingList&) = delete;
  TNotifyingList& operator=(const TNotifyingList&) = delete;
  virtual ~TNotifyingList() = default;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Makes room for aCount items without adding any.
  void Reserve(int32_t aCount) { fItems.reserve(static_cast<size_t>(std::max(aCount, 0))); }
  T* Items(int32_t aIndex) const { return fItems.at(CheckedIndex(aIndex)); }
  T* operator[](int32_t aIndex) const { return Items(aIndex); }
  // Replaces the item at aIndex (the old one is removed, the new one added).
  void SetItem(int32_t aIndex, T* aItem) {
    const size_t i = CheckedIndex(aIndex);
    T* old = fItems[i];
    fItems[i] = aItem;
    Notify(old, TCollectionNotification::cnRemoved);
    Notify(aItem, TCollectionNotification::cnAdded);
  }

  int32_t Add(T* aItem) {
    fItems.push_back(aItem);
    Notify(aItem, TCollectionNotification::cnAdded);
    return Count() - 1;
  }
  void Insert(int32_t aIndex, T* aItem) {
    if (aIndex < 0 || aIndex > Count()) throw std::out_of_range("list insert index out of range");
    fItems.insert(fItems.begin() + aIndex, aItem);
    Notify(aItem, TCollectionNotification::cnAdded);
  }
  void Delete(int32_t aIndex) {
    const size_t i = CheckedIndex(aIndex);
    T* item = fItems[i];
    fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
    Notify(item, TCollectionNotification::cnRemoved);
  }
  // Removes the first occurrence of aItem; returns its former index or -1.
  int32_t Remove(T* aItem) {
    const int32_t i = IndexOf(aItem);
    if (i >= 0) Delete(i);
    return i;
  }
  // Takes aItem out of the list without handing it to the owner's cleanup.
  T* Extract(T* aItem) {
    const int32_t i = IndexOf(aItem);
    if (i < 0) return nullptr;
    fItems.erase(fItems.begin() + i);
    Notify(aItem, TCollectionNotification::cnExtracted);
    return aItem;
  }
  void Clear() {
    std::vector<T*> old;
    old.swap(fItems);
    for (T* item : old) Notify(item, TCollectionNotification::cnRemoved);
    // A list refilled after clearing (a contour copied over, a reference
    // list rebuilt) keeps its storage.
    if (fItems.capacity() == 0) {
      old.clear();
      fItems.swap(old);
    }
  }
  void Move(int32_t aCurIndex, int32_t aNewIndex) {
    const size_t from = CheckedIndex(aCurIndex);
    const size_t to = CheckedIndex(aNewIndex);
    if (from == to) return;
    T* item = fItems[from];
    fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(from));
    fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(to), item);
  }
  void Exchange(int32_t aIndex1, int32_t aIndex2) {
    std::swap(fItems[CheckedIndex(aIndex1)], fItems[CheckedIndex(aIndex2)]);
  }
  void Reverse() { std::reverse(fItems.begin(), fItems.end()); }
  void Sort(const std::function<bool(const T*, const T*)>& aLess) {
    std::stable_sort(fItems.begin(), fItems.end(), aLess);
  }
  int32_t IndexOf(const T* aItem) const {
    auto it = std::find(fItems.begin(), fItems.end(), aItem);
    return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
  }
  bool Contains(const T* aItem) const { return IndexOf(aItem) >= 0; }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }

  iterator begin() { return fItems.begin(); }
  iterator end() { return fItems.end(); }
  const_iterator begin() const { return fItems.begin(); }
  const_iterator end() const { return fItems.end(); }

protected:
  virtual void Notify(T* /*aItem*/, TCollectionNotification /*aAction*/) {}

  size_t CheckedIndex(int32_t aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) throw std::out_of_range("list index out of range");
    return static_cast<size_t>(aIndex);
  }

  std::vector<T*> fItems;
};

// The generic cyclic point list: a notifying list that knows the curve kind of
// its points and answers index questions cyclically (-1 is the last point).
template <typename T>
class TPointObjectList : public TNotifyingList<T> {
public:
  explicit TPointObjectList(TBezierCurve aBezierCurve) : fBezierCurve(aBezierCurve) {}

  TBezierCurve BezierCurve() const { return fBezierCurve; }

  // Maps any integer into 0..Count-1; defined for Count >= 1 only (an empty
  // list raises std::out_of_range).
  int32_t RealIndex(int64_t aIndex) const {
    const int64_t count = this->Count();
    if (count <= 0) throw std::out_of_range("cyclic index on an empty point list");
    return static_cast<int32_t>(((aIndex % count) + count) % count);
  }
  T* RealPoint(int64_t aIndex) const { return this->fItems[static_cast<size_t>(RealIndex(aIndex))]; }
  int32_t PreviousIndex(int64_t aIndex) const { return RealIndex(aIndex - 1); }
  int32_t NextIndex(int64_t aIndex) const { return RealIndex(aIndex + 1); }
  bool ValidIndex(int64_t aIndex) const { return aIndex >= 0 && aIndex < this->Count(); }

  // Moves the first point to the end aIndex times (no notifications), so the
  // point at aIndex mod Count becomes the first.
  void SetFirstPoint(int32_t aIndex) {
    const int32_t count = this->Count();
    if (count <= 0 || aIndex <= 0) return;
    const auto shift = static_cast<std::ptrdiff_t>(aIndex % count);
    std::rotate(this->fItems.begin(), this->fItems.begin() + shift, this->fItems.end());
  }

protected:
  TBezierCurve fBezierCurve;
};

}  // namespace vc
