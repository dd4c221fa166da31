#pragma once
// The cyclic list of point references under every contour.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

#include "fontdata/font_data_types.h"

namespace vc {

// What happened to an item of a notifying list.
enum class TCollectionNotification { cnAdded, cnRemoved, cnExtracted };

// The items of a notifying list: an array of item addresses, or, while the
// list holds a block of items made together and nothing has been inserted,
// removed or reordered since, that block alone ("flat": item i is the
// block's i-th object and no address array exists). The first change of the
// order makes the array over the same addresses, so an address once read
// stays the item's. Reading an item gives its address by value.
template <typename T>
class TListItems {
public:
  TListItems() = default;
  TListItems(const TListItems&) = delete;
  TListItems& operator=(const TListItems&) = delete;
  ~TListItems() {
    if (fCapacity > 0) std::free(fData);
  }

  size_t size() const { return fCount; }
  bool empty() const { return fCount == 0; }
  bool Flat() const { return fCapacity < 0; }
  T* operator[](size_t aIndex) const {
    return fCapacity < 0 ? static_cast<T*>(fData) + aIndex : static_cast<T* const*>(fData)[aIndex];
  }

  // The address array (made over the block when flat); raises std::bad_alloc.
  T** Pointers() {
    if (fCapacity < 0) Unflatten(fCount);
    return static_cast<T**>(fData);
  }
  // Room for aCount items in the address array (a flat list stays flat
  // unless items are to be added).
  void Reserve(size_t aCount) {
    if (fCapacity < 0) {
      if (aCount > fCount) Unflatten(aCount);
    } else if (aCount > size_t(fCapacity)) {
      Grow(aCount);
    }
  }
  // Makes the empty list the flat list of the aCount objects at aBlock.
  void AdoptBlock(T* aBlock, size_t aCount) {
    if (fCount != 0) throw std::logic_error("a block replaces only an empty item list");
    if (fCapacity > 0) std::free(fData);
    fData = aBlock;
    fCount = static_cast<uint32_t>(aCount);
    fCapacity = -1;
  }

  void PushBack(T* aItem) {
    if (fCapacity < 0) {
      Unflatten(NextCapacity());
    } else if (fCount == uint32_t(fCapacity)) {
      Grow(NextCapacity());
    }
    static_cast<T**>(fData)[fCount++] = aItem;
  }
  void Insert(size_t aIndex, T* aItem) {
    PushBack(aItem);
    T** items = static_cast<T**>(fData);
    std::rotate(items + aIndex, items + fCount - 1, items + fCount);
  }
  void Erase(size_t aIndex) {
    T** items = Pointers();
    std::memmove(items + aIndex, items + aIndex + 1, (fCount - aIndex - 1) * sizeof(T*));
    --fCount;
  }
  // Resizes the address array; new entries are null.
  void Resize(size_t aCount) {
    Reserve(aCount);
    T** items = static_cast<T**>(fData);
    for (size_t k = fCount; k < aCount; ++k) items[k] = nullptr;
    fCount = static_cast<uint32_t>(aCount);
  }
  // Empties the list; an address array is kept for refilling.
  void Clear() {
    if (fCapacity < 0) {
      fData = nullptr;
      fCapacity = 0;
    }
    fCount = 0;
  }
  size_t Capacity() const { return fCapacity > 0 ? size_t(fCapacity) : 0; }
  void Swap(TListItems& aOther) noexcept {
    std::swap(fData, aOther.fData);
    std::swap(fCount, aOther.fCount);
    std::swap(fCapacity, aOther.fCapacity);
  }
  // The index of aItem, or -1: in a flat list found from its address.
  int32_t IndexOf(const T* aItem) const {
    if (fCapacity < 0) {
      const T* block = static_cast<const T*>(fData);
      if (std::less<const T*>()(aItem, block) || !std::less<const T*>()(aItem, block + fCount)) return -1;
      return static_cast<int32_t>(aItem - block);
    }
    T* const* items = static_cast<T* const*>(fData);
    T* const* end = items + fCount;
    T* const* it = std::find(items, end, aItem);
    return it == end ? -1 : static_cast<int32_t>(it - items);
  }

private:
  size_t NextCapacity() const { return std::max<size_t>(4, size_t(fCount) * 2); }
  void Grow(size_t aCapacity) {
    if (aCapacity > size_t(INT32_MAX)) throw std::length_error("list too long");
    void* grown = std::realloc(fCapacity > 0 ? fData : nullptr, aCapacity * sizeof(T*));
    if (!grown) throw std::bad_alloc();
    fData = grown;
    fCapacity = static_cast<int32_t>(aCapacity);
  }
  void Unflatten(size_t aCapacity) {
    const size_t capacity = std::max<size_t>(aCapacity, 1);
    auto** items = static_cast<T**>(std::malloc(capacity * sizeof(T*)));
    if (!items) throw std::bad_alloc();
    T* block = static_cast<T*>(fData);
    for (size_t k = 0; k < fCount; ++k) items[k] = block + k;
    fData = items;
    fCapacity = static_cast<int32_t>(capacity);
  }

  void* fData = nullptr;  // T* (flat) or T** (address array)
  uint32_t fCount = 0;
  int32_t fCapacity = 0;  // of the address array; -1: flat
};

// An ordered list of T references that tells its descendants (Notify) when an
// item enters or leaves it. The list itself owns nothing: a descendant that
// owns its items frees them in Notify(cnRemoved). Move, Exchange and Reverse
// reorder without notifying. The destructor cannot reach a descendant's
// Notify, so an owning descendant clears the list in its own destructor.
// Iterators give the items' addresses by value (an item is replaced with
// SetItem, not through an iterator).
template <typename T>
class TNotifyingList {
public:
  class const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using reference = T*;
    using pointer = void;

    const_iterator() = default;
    const_iterator(const TListItems<T>* aItems, size_t aIndex) : fItems(aItems), fIndex(aIndex) {}
    T* operator*() const { return (*fItems)[fIndex]; }
    T* operator[](difference_type aOffset) const { return (*fItems)[size_t(difference_type(fIndex) + aOffset)]; }
    const_iterator& operator++() {
      ++fIndex;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++fIndex;
      return old;
    }
    const_iterator& operator--() {
      --fIndex;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --fIndex;
      return old;
    }
    const_iterator& operator+=(difference_type aOffset) {
      fIndex = size_t(difference_type(fIndex) + aOffset);
      return *this;
    }
    const_iterator& operator-=(difference_type aOffset) { return *this += -aOffset; }
    friend const_iterator operator+(const_iterator aIt, difference_type aOffset) { return aIt += aOffset; }
    friend const_iterator operator+(difference_type aOffset, const_iterator aIt) { return aIt += aOffset; }
    friend const_iterator operator-(const_iterator aIt, difference_type aOffset) { return aIt -= aOffset; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return difference_type(a.fIndex) - difference_type(b.fIndex);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.fIndex == b.fIndex; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.fIndex <=> b.fIndex; }

  private:
    const TListItems<T>* fItems = nullptr;
    size_t fIndex = 0;
  };
  using iterator = const_iterator;

  TNotifyingList() = default;
  TNotifyingList(const TNotifyingList&) = delete;
  TNotifyingList& operator=(const TNotifyingList&) = delete;
  virtual ~TNotifyingList() = default;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Makes room for aCount items without adding any.
  void Reserve(int32_t aCount) { fItems.Reserve(static_cast<size_t>(std::max(aCount, 0))); }
  T* Items(int32_t aIndex) const { return fItems[CheckedIndex(aIndex)]; }
  T* operator[](int32_t aIndex) const { return Items(aIndex); }
  // Replaces the item at aIndex (the old one is removed, the new one added).
  void SetItem(int32_t aIndex, T* aItem) {
    const size_t i = CheckedIndex(aIndex);
    T** items = fItems.Pointers();
    T* old = items[i];
    items[i] = aItem;
    Notify(old, TCollectionNotification::cnRemoved);
    Notify(aItem, TCollectionNotification::cnAdded);
  }

  int32_t Add(T* aItem) {
    fItems.PushBack(aItem);
    Notify(aItem, TCollectionNotification::cnAdded);
    return Count() - 1;
  }
  void Insert(int32_t aIndex, T* aItem) {
    if (aIndex < 0 || aIndex > Count()) throw std::out_of_range("list insert index out of range");
    fItems.Insert(static_cast<size_t>(aIndex), aItem);
    Notify(aItem, TCollectionNotification::cnAdded);
  }
  void Delete(int32_t aIndex) {
    const size_t i = CheckedIndex(aIndex);
    T* item = fItems[i];
    fItems.Erase(i);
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
    fItems.Erase(static_cast<size_t>(i));
    Notify(aItem, TCollectionNotification::cnExtracted);
    return aItem;
  }
  void Clear() {
    TListItems<T> old;
    old.Swap(fItems);
    for (size_t k = 0; k < old.size(); ++k) Notify(old[k], TCollectionNotification::cnRemoved);
    // A list refilled after clearing (a contour copied over, a reference
    // list rebuilt) keeps its address array.
    if (fItems.Capacity() == 0 && fItems.empty() && !fItems.Flat()) {
      old.Clear();
      fItems.Swap(old);
    }
  }
  void Move(int32_t aCurIndex, int32_t aNewIndex) {
    const size_t from = CheckedIndex(aCurIndex);
    const size_t to = CheckedIndex(aNewIndex);
    if (from == to) return;
    T** items = fItems.Pointers();
    if (from < to) {
      std::rotate(items + from, items + from + 1, items + to + 1);
    } else {
      std::rotate(items + to, items + from, items + from + 1);
    }
  }
  void Exchange(int32_t aIndex1, int32_t aIndex2) {
    const size_t a = CheckedIndex(aIndex1);
    const size_t b = CheckedIndex(aIndex2);
    T** items = fItems.Pointers();
    std::swap(items[a], items[b]);
  }
  void Reverse() {
    if (fItems.size() < 2) return;
    T** items = fItems.Pointers();
    std::reverse(items, items + fItems.size());
  }
  void Sort(const std::function<bool(const T*, const T*)>& aLess) {
    if (fItems.size() < 2) return;
    T** items = fItems.Pointers();
    std::stable_sort(items, items + fItems.size(), aLess);
  }
  int32_t IndexOf(const T* aItem) const { return fItems.IndexOf(aItem); }
  bool Contains(const T* aItem) const { return IndexOf(aItem) >= 0; }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }

  const_iterator begin() const { return const_iterator(&fItems, 0); }
  const_iterator end() const { return const_iterator(&fItems, fItems.size()); }

protected:
  virtual void Notify(T* /*aItem*/, TCollectionNotification /*aAction*/) {}

  size_t CheckedIndex(int32_t aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) throw std::out_of_range("list index out of range");
    return static_cast<size_t>(aIndex);
  }

  TListItems<T> fItems;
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
    if (shift == 0) return;
    T** items = this->fItems.Pointers();
    std::rotate(items, items + shift, items + count);
  }

protected:
  TBezierCurve fBezierCurve;
};

}  // namespace vc
