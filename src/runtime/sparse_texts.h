#pragma once
// A fixed number of texts that are empty on almost every object holding
// them (a glyph's or a layer's metric formulas, a glyph's note): no storage
// until one of them is set, so that the tens of thousands of glyphs of a
// large font pay one pointer for them instead of a string each. Reads of an
// object that never held a text answer the empty text; setting the texts
// all empty again gives the storage back.

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace vc {

template <size_t N>
class TSparseTexts {
public:
  using TArray = std::array<std::string, N>;

  TSparseTexts() = default;
  TSparseTexts(const TSparseTexts& aSource) { *this = aSource; }
  TSparseTexts& operator=(const TSparseTexts& aSource) {
    if (this != &aSource) fTexts = aSource.fTexts ? std::make_unique<TArray>(*aSource.fTexts) : nullptr;
    return *this;
  }
  TSparseTexts(TSparseTexts&&) noexcept = default;
  TSparseTexts& operator=(TSparseTexts&&) noexcept = default;
  // Takes the texts of aTexts (storage only when one of them is not empty).
  TSparseTexts& operator=(TArray&& aTexts) {
    if (AllEmpty(aTexts))
      fTexts.reset();
    else if (fTexts)
      *fTexts = std::move(aTexts);
    else
      fTexts = std::make_unique<TArray>(std::move(aTexts));
    return *this;
  }

  static constexpr size_t size() { return N; }
  const std::string& operator[](size_t aIndex) const { return fTexts ? (*fTexts)[aIndex] : EmptyText(); }
  void Set(size_t aIndex, std::string aText) {
    if (!fTexts) {
      if (aText.empty()) return;
      fTexts = std::make_unique<TArray>();
    }
    (*fTexts)[aIndex] = std::move(aText);
    if (AllEmpty(*fTexts)) fTexts.reset();
  }
  // All texts empty.
  void Clear() { fTexts.reset(); }
  bool Empty() const { return !fTexts; }
  bool operator==(const TSparseTexts& aOther) const {
    for (size_t i = 0; i < N; ++i)
      if ((*this)[i] != aOther[i]) return false;
    return true;
  }

private:
  static bool AllEmpty(const TArray& aTexts) {
    for (const std::string& text : aTexts)
      if (!text.empty()) return false;
    return true;
  }
  static const std::string& EmptyText() {
    static const std::string empty;
    return empty;
  }

  std::unique_ptr<TArray> fTexts;
};

}  // namespace vc
