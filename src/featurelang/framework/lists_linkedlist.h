#pragma once
// An intrusive, owning, doubly linked list: the container of the feature
// languages' token lists. An item carries its own links and knows the list
// that holds it, so moving an item from one list to another relinks it in
// constant time and never copies it. The list owns its items: `Clear` and the
// destructor delete them, and deleting an item that stands in a list takes it
// out of that list first.
//
//   TLinkedList<TMyToken> list;
//   TMyToken* t = list.Add(std::make_unique<TMyToken>(1, 1));
//   other.Add(t);            // moves t: list.Count() drops, other's grows
//   delete other.Last();     // unlinks itself from other, then is gone
//
// Items are never copied or moved as objects (copy and move are deleted);
// "moving" always means relinking. Every operation is constant-time except
// `Clear`, `GetItem` (linear in the distance walked) and walks over the list.
// Nothing here is thread-safe: one list and its items belong to one thread.

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>

#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(ELinkedListException, Exception)

class TLinkedListBase;

// One link of a list. Derive the item class (a token) from it.
class TLinkedListItem : public TObjectEx {
  VC_EXCEPTION_CLASS(ELinkedListException)

public:
  TLinkedListItem() = default;
  TLinkedListItem(const TLinkedListItem&) = delete;
  TLinkedListItem& operator=(const TLinkedListItem&) = delete;
  // Unlinks the item (see Unlink), so the list that held it stays consistent.
  ~TLinkedListItem() override;

  // The neighbours and the list that holds the item; null when there is none.
  TLinkedListItem* Prev() const { return fPrev; }
  TLinkedListItem* Next() const { return fNext; }
  TLinkedListBase* Parent() const { return fParent; }

  // Takes the item out of its list: the neighbours are joined, the list's
  // first and last are mended, its count drops by one and it forgets its
  // remembered position. The item keeps no links afterwards and is owned by
  // the caller. On an item in no list it only clears the item's own links.
  void Unlink();

private:
  friend class TLinkedListBase;
  TLinkedListItem* fPrev = nullptr;
  TLinkedListItem* fNext = nullptr;
  TLinkedListBase* fParent = nullptr;
};

// The list over plain items; TLinkedList<T> below is the typed form every
// caller uses. Raw-pointer arguments transfer ownership: an item handed to
// Add, Insert or AddAfter belongs to this list afterwards, whether it came
// from another list (it is moved) or from the caller (it is taken over).
class TLinkedListBase : public TObjectEx {
  VC_EXCEPTION_CLASS(ELinkedListException)

public:
  TLinkedListBase() = default;
  TLinkedListBase(const TLinkedListBase&) = delete;
  TLinkedListBase& operator=(const TLinkedListBase&) = delete;
  // Deletes every item (Clear).
  ~TLinkedListBase() override;

  int Count() const { return fCount; }
  bool Empty() const { return fCount == 0; }

  // Deletes the items, first to last, until the list is empty.
  void Clear();

protected:
  // Unlinks aLink from wherever it stands, then appends it.
  void AddItem(TLinkedListItem* aLink);
  // Unlinks aLink, then puts it first.
  void InsertItem(TLinkedListItem* aLink);
  // Puts aLink right after aAfterLink; with an empty list or a null
  // aAfterLink the same as InsertItem. Raises ELinkedListException when
  // aAfterLink stands in another list or in none (the links would no longer
  // match the counts). aLink == aAfterLink leaves the list unchanged.
  void AddAfterItem(TLinkedListItem* aAfterLink, TLinkedListItem* aLink);
  // The first or last item, unlinked and handed to the caller; null when
  // the list is empty.
  TLinkedListItem* ShiftItem();
  TLinkedListItem* PopItem();
  // The item at 0-based aIndex; raises ELinkedListException with
  // "GetItem: List index out of bounds \"N\"" outside 0..Count-1. Walks from
  // the nearest of the first item, the last item and the item found by the
  // previous call, and remembers the one found.
  TLinkedListItem* GetItemAt(int aIndex);

  TLinkedListItem* fFirst = nullptr;
  TLinkedListItem* fLast = nullptr;

private:
  friend class TLinkedListItem;
  // Called by an item leaving the list (Unlink).
  void Detach(TLinkedListItem* aLink);

  int fCount = 0;
  TLinkedListItem* fCurrent = nullptr;
  int fIndex = -1;
};

// The list over items of class T (TLinkedListItem or a descendant). Every
// item in it is a T, so the typed neighbours below are exact.
template <class T>
class TLinkedList : public TLinkedListBase {
  static_assert(std::is_base_of_v<TLinkedListItem, T>, "TLinkedList needs a TLinkedListItem descendant");

public:
  TLinkedList() = default;

  T* First() const { return static_cast<T*>(fFirst); }
  T* Last() const { return static_cast<T*>(fLast); }

  // Appends aLink (moved from its list, or taken over); returns it. Push is
  // the same.
  T* Add(T* aLink) {
    AddItem(aLink);
    return aLink;
  }
  T* Add(std::unique_ptr<T> aLink) { return Add(aLink.release()); }
  T* Push(T* aLink) { return Add(aLink); }
  T* Push(std::unique_ptr<T> aLink) { return Add(std::move(aLink)); }
  // Puts aLink first; returns it.
  T* Insert(T* aLink) {
    InsertItem(aLink);
    return aLink;
  }
  T* Insert(std::unique_ptr<T> aLink) { return Insert(aLink.release()); }
  // Puts aLink right after aAfterLink, or first when aAfterLink is null or
  // the list is empty; it becomes last when aAfterLink was last. Returns it.
  T* AddAfter(T* aAfterLink, T* aLink) {
    AddAfterItem(aAfterLink, aLink);
    return aLink;
  }
  T* AddAfter(T* aAfterLink, std::unique_ptr<T> aLink) { return AddAfter(aAfterLink, aLink.release()); }

  // The last item, left in place; null when empty.
  T* Peek() const { return Last(); }
  // The last (Pop) or first (Shift) item, taken out of the list; null when
  // the list is empty.
  std::unique_ptr<T> Pop() { return std::unique_ptr<T>(static_cast<T*>(PopItem())); }
  std::unique_ptr<T> Shift() { return std::unique_ptr<T>(static_cast<T*>(ShiftItem())); }
  // See TLinkedListBase::GetItemAt.
  T* GetItem(int aIndex) { return static_cast<T*>(GetItemAt(aIndex)); }

  // The typed neighbours of an item of this list (of any TLinkedList<T>).
  static T* NextOf(const T* aItem) { return static_cast<T*>(aItem->Next()); }
  static T* PrevOf(const T* aItem) { return static_cast<T*>(aItem->Prev()); }

  // Forward iteration, first to last. Unlinking or deleting the item the
  // iterator stands on invalidates it; other changes do not.
  class iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T* const&;
    iterator() = default;
    explicit iterator(T* aItem) : fItem(aItem) {}
    T* operator*() const { return fItem; }
    iterator& operator++() {
      fItem = NextOf(fItem);
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator&) const = default;

  private:
    T* fItem = nullptr;
  };
  iterator begin() const { return iterator(First()); }
  iterator end() const { return iterator(); }
};

}  // namespace vc
