#pragma once
// A vector of trivially copyable values that keeps its first N values inside
// the object and goes to the heap only beyond them.
//
// The model makes lists by the ten thousand that hold one or two entries (a
// substitution rule's input and output, a one-glyph class's glyph): with the
// entries in place such a list costs no allocation. TInlineVector<T*, 1> is as
// large as a std::vector. The interface is the part of std::vector's that the
// model uses; iterators are plain pointers, so any change of size or capacity
// invalidates them, as for a vector that reallocates.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace vc {

template <class T, size_t N = 1>
class TInlineVector {
  static_assert(std::is_trivially_copyable_v<T>, "values are moved with memcpy");
  static_assert(N >= 1, "at least one value in place");

public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  TInlineVector() noexcept : fData(fInline) {}
  explicit TInlineVector(size_t aCount, const T& aValue = T()) : TInlineVector() { resize(aCount, aValue); }
  TInlineVector(std::initializer_list<T> aValues) : TInlineVector() { assign(aValues.begin(), aValues.end()); }
  template <class TIt, class = typename std::iterator_traits<TIt>::iterator_category>
  TInlineVector(TIt aFirst, TIt aLast) : TInlineVector() {
    assign(aFirst, aLast);
  }
  TInlineVector(const TInlineVector& aOther) : TInlineVector() { assign(aOther.begin(), aOther.end()); }
  TInlineVector(TInlineVector&& aOther) noexcept : TInlineVector() { TakeFrom(aOther); }
  ~TInlineVector() { FreeHeap(); }

  TInlineVector& operator=(const TInlineVector& aOther) {
    if (&aOther != this) assign(aOther.begin(), aOther.end());
    return *this;
  }
  TInlineVector& operator=(const std::vector<T>& aValues) {
    assign(aValues.begin(), aValues.end());
    return *this;
  }
  TInlineVector& operator=(std::initializer_list<T> aValues) {
    assign(aValues.begin(), aValues.end());
    return *this;
  }
  TInlineVector& operator=(TInlineVector&& aOther) noexcept {
    if (&aOther != this) {
      FreeHeap();
      fData = fInline;
      fSize = 0;
      fCapacity = N;
      TakeFrom(aOther);
    }
    return *this;
  }

  // ---- access -------------------------------------------------------------------
  size_t size() const noexcept { return fSize; }
  bool empty() const noexcept { return fSize == 0; }
  size_t capacity() const noexcept { return fCapacity; }
  T* data() noexcept { return fData; }
  const T* data() const noexcept { return fData; }
  T& operator[](size_t aIndex) noexcept { return fData[aIndex]; }
  const T& operator[](size_t aIndex) const noexcept { return fData[aIndex]; }
  T& at(size_t aIndex) {
    if (aIndex >= fSize) throw std::out_of_range("TInlineVector index out of range");
    return fData[aIndex];
  }
  const T& at(size_t aIndex) const {
    if (aIndex >= fSize) throw std::out_of_range("TInlineVector index out of range");
    return fData[aIndex];
  }
  T& front() noexcept { return fData[0]; }
  const T& front() const noexcept { return fData[0]; }
  T& back() noexcept { return fData[fSize - 1]; }
  const T& back() const noexcept { return fData[fSize - 1]; }

  iterator begin() noexcept { return fData; }
  iterator end() noexcept { return fData + fSize; }
  const_iterator begin() const noexcept { return fData; }
  const_iterator end() const noexcept { return fData + fSize; }
  const_iterator cbegin() const noexcept { return fData; }
  const_iterator cend() const noexcept { return fData + fSize; }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

  // A std::vector of the same values, for code that needs one.
  std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

  friend bool operator==(const TInlineVector& aLeft, const TInlineVector& aRight) {
    return aLeft.fSize == aRight.fSize && std::equal(aLeft.begin(), aLeft.end(), aRight.begin());
  }
  friend bool operator==(const TInlineVector& aLeft, const std::vector<T>& aRight) {
    return aLeft.fSize == aRight.size() && std::equal(aLeft.begin(), aLeft.end(), aRight.begin());
  }

  // ---- change -------------------------------------------------------------------
  void reserve(size_t aCapacity) {
    if (aCapacity > fCapacity) Reallocate(aCapacity);
  }
  void shrink_to_fit() {}
  void clear() noexcept { fSize = 0; }
  void push_back(const T& aValue) {
    if (fSize == fCapacity) {
      const T value = aValue;  // aValue may be one of ours
      Grow(fSize + 1);
      fData[fSize++] = value;
      return;
    }
    fData[fSize++] = aValue;
  }
  template <class... TArgs>
  T& emplace_back(TArgs&&... aArgs) {
    push_back(T(std::forward<TArgs>(aArgs)...));
    return back();
  }
  void pop_back() noexcept { --fSize; }
  void resize(size_t aCount, const T& aValue = T()) {
    if (aCount > fSize) {
      const T value = aValue;
      reserve(aCount);
      std::fill(fData + fSize, fData + aCount, value);
    }
    fSize = static_cast<uint32_t>(aCount);
  }
  template <class TIt>
  void assign(TIt aFirst, TIt aLast) {
    const size_t count = static_cast<size_t>(std::distance(aFirst, aLast));
    if (count > fCapacity) {
      // aFirst may point into this vector: copy before the old block goes.
      TInlineVector copy;
      copy.Reallocate(count);
      std::copy(aFirst, aLast, copy.fData);
      copy.fSize = static_cast<uint32_t>(count);
      *this = std::move(copy);
      return;
    }
    std::copy(aFirst, aLast, fData);
    fSize = static_cast<uint32_t>(count);
  }
  void assign(size_t aCount, const T& aValue) {
    const T value = aValue;
    fSize = 0;
    resize(aCount, value);
  }
  iterator insert(const_iterator aPos, const T& aValue) {
    const size_t at = static_cast<size_t>(aPos - fData);
    const T value = aValue;
    if (fSize == fCapacity) Grow(fSize + 1);
    std::memmove(fData + at + 1, fData + at, (fSize - at) * sizeof(T));
    fData[at] = value;
    ++fSize;
    return fData + at;
  }
  template <class TIt, class = typename std::iterator_traits<TIt>::iterator_category>
  iterator insert(const_iterator aPos, TIt aFirst, TIt aLast) {
    const size_t at = static_cast<size_t>(aPos - fData);
    // The values may come from this vector: take them out first.
    const std::vector<T> values(aFirst, aLast);
    if (values.empty()) return fData + at;
    if (fSize + values.size() > fCapacity) Grow(fSize + values.size());
    std::memmove(fData + at + values.size(), fData + at, (fSize - at) * sizeof(T));
    std::copy(values.begin(), values.end(), fData + at);
    fSize += static_cast<uint32_t>(values.size());
    return fData + at;
  }
  iterator erase(const_iterator aPos) { return erase(aPos, aPos + 1); }
  iterator erase(const_iterator aFirst, const_iterator aLast) {
    const size_t at = static_cast<size_t>(aFirst - fData);
    const size_t count = static_cast<size_t>(aLast - aFirst);
    if (count > 0) {
      std::memmove(fData + at, fData + at + count, (fSize - at - count) * sizeof(T));
      fSize -= static_cast<uint32_t>(count);
    }
    return fData + at;
  }
  void swap(TInlineVector& aOther) noexcept {
    TInlineVector temp(std::move(aOther));
    aOther = std::move(*this);
    *this = std::move(temp);
  }

private:
  bool IsInline() const noexcept { return fData == fInline; }
  void FreeHeap() noexcept {
    if (!IsInline()) ::operator delete(fData);
  }
  // Room for at least aCount values, at least doubling.
  void Grow(size_t aCount) { Reallocate(std::max<size_t>(aCount, size_t{fCapacity} * 2)); }
  void Reallocate(size_t aCapacity) {
    if (aCapacity > UINT32_MAX) throw std::length_error("TInlineVector too long");
    T* block = static_cast<T*>(::operator new(aCapacity * sizeof(T)));
    if (fSize > 0) std::memcpy(static_cast<void*>(block), fData, fSize * sizeof(T));
    FreeHeap();
    fData = block;
    fCapacity = static_cast<uint32_t>(aCapacity);
  }
  // Takes aOther's values (this is empty and inline); aOther ends empty and
  // inline.
  void TakeFrom(TInlineVector& aOther) noexcept {
    if (aOther.IsInline()) {
      std::memcpy(static_cast<void*>(fInline), aOther.fInline, aOther.fSize * sizeof(T));
      fSize = aOther.fSize;
    } else {
      fData = aOther.fData;
      fSize = aOther.fSize;
      fCapacity = aOther.fCapacity;
      aOther.fData = aOther.fInline;
      aOther.fCapacity = N;
    }
    aOther.fSize = 0;
  }

  T* fData;
  uint32_t fSize = 0;
  uint32_t fCapacity = N;
  T fInline[N]{};
};

}  // namespace vc
