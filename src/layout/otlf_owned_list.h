#pragma once
// An owning list of objects held by pointer, for the layout model's sets
// that mostly hold a single object (the value layers of a kerning pair, the
// anchors of a glyph's anchor layer): the first pointer lives inside the
// list, so such a set costs no allocation for its list. Elements read as
// non-owning handles (->, *, get()); the list deletes what it holds when
// an element is removed, the list is cleared and when it goes, first to
// last.

#include <cstddef>
#include <memory>
#include <utility>

#include "runtime/lists_inlinevector.h"

namespace vc {

template <class T>
class TOwnedList {
public:
  // A pointer the list owns, as its elements read.
  class TItem {
  public:
    T* get() const noexcept { return fPointer; }
    T* operator->() const noexcept { return fPointer; }
    T& operator*() const noexcept { return *fPointer; }
    explicit operator bool() const noexcept { return fPointer != nullptr; }

  private:
    friend class TOwnedList;
    T* fPointer;
  };

  TOwnedList() noexcept = default;
  TOwnedList(TOwnedList&& aOther) noexcept : fItems(std::move(aOther.fItems)) {}
  TOwnedList& operator=(TOwnedList&& aOther) noexcept {
    if (&aOther != this) {
      clear();
      fItems = std::move(aOther.fItems);
    }
    return *this;
  }
  TOwnedList(const TOwnedList&) = delete;
  TOwnedList& operator=(const TOwnedList&) = delete;
  ~TOwnedList() { clear(); }

  size_t size() const noexcept { return fItems.size(); }
  bool empty() const noexcept { return fItems.empty(); }
  const TItem* begin() const noexcept { return fItems.begin(); }
  const TItem* end() const noexcept { return fItems.end(); }
  const TItem& operator[](size_t aIndex) const noexcept { return fItems[aIndex]; }
  const TItem& front() const noexcept { return fItems.front(); }
  const TItem& back() const noexcept { return fItems.back(); }

  void reserve(size_t aCapacity) { fItems.reserve(aCapacity); }
  // Takes aObject over (nothing changes when the list cannot grow).
  void push_back(std::unique_ptr<T> aObject) {
    if (fItems.size() == fItems.capacity()) fItems.reserve(fItems.size() < 4 ? 4 : 2 * fItems.size());
    TItem item;
    item.fPointer = aObject.release();
    fItems.push_back(item);
  }
  // Takes every element of aOther over, after this list's own; aOther ends
  // empty (nothing changes when this list cannot grow).
  void Append(TOwnedList&& aOther) {
    fItems.reserve(fItems.size() + aOther.fItems.size());
    for (const TItem& item : aOther.fItems) fItems.push_back(item);
    aOther.fItems.clear();
  }
  void clear() noexcept {
    for (const TItem& item : fItems) delete item.fPointer;
    fItems.clear();
  }
  void pop_back() noexcept {
    delete fItems.back().fPointer;
    fItems.pop_back();
  }
  // Removes [aFirst, aLast); later elements move down.
  void erase(const TItem* aFirst, const TItem* aLast) noexcept {
    for (const TItem* it = aFirst; it != aLast; ++it) delete it->fPointer;
    fItems.erase(aFirst, aLast);
  }
  void erase(const TItem* aPosition) noexcept { erase(aPosition, aPosition + 1); }
  // Removes every element aMatch(element) answers true for, keeping the
  // order of the others.
  template <class F>
  void EraseIf(const F& aMatch) {
    size_t kept = 0;
    for (size_t i = 0; i < fItems.size(); ++i) {
      TItem item = fItems[i];
      if (aMatch(item)) {
        delete item.fPointer;
        continue;
      }
      fItems[kept++] = item;
    }
    fItems.resize(kept);
  }

private:
  TInlineVector<TItem, 1> fItems;
};

}  // namespace vc
