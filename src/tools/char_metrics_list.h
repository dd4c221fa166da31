#pragma once
// Side bearings per character, as the optical spacing run computes them and
// the metrics actions apply them: one entry per code point, bearings in
// font units. The list owns its entries and keeps them in the order they
// were added.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vc {

class TCharMetrics {
public:
  explicit TCharMetrics(int32_t aCodePoint = 0) : CodePoint(aCodePoint) {}
  int32_t CodePoint = 0;
  int32_t lsb = 0;
  int32_t rsb = 0;
};

class TCharMetricsObjectList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TCharMetrics& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  void Clear() {
    fItems.clear();
    fByCodePoint.clear();
  }
  // The entry of aCodePoint, or null.
  TCharMetrics* CharMetricsByCodePoint(int32_t aCodePoint) const {
    auto it = fByCodePoint.find(aCodePoint);
    return it == fByCodePoint.end() ? nullptr : it->second;
  }
  // The entry of aCodePoint, appended with both bearings 0 when missing.
  TCharMetrics& Force(int32_t aCodePoint) {
    if (TCharMetrics* found = CharMetricsByCodePoint(aCodePoint)) return *found;
    fItems.push_back(std::make_unique<TCharMetrics>(aCodePoint));
    TCharMetrics* entry = fItems.back().get();
    fByCodePoint.emplace(aCodePoint, entry);
    return *entry;
  }
  void SetLSB(int32_t aCodePoint, int32_t aValue) { Force(aCodePoint).lsb = aValue; }
  void SetRSB(int32_t aCodePoint, int32_t aValue) { Force(aCodePoint).rsb = aValue; }

private:
  std::vector<std::unique_ptr<TCharMetrics>> fItems;
  std::unordered_map<int32_t, TCharMetrics*> fByCodePoint;
};

}  // namespace vc
