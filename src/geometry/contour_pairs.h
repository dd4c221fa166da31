#pragma once
// Relations between the contours of one outline, built by the contour
// direction check of the element list.

#include <cstdint>
#include <memory>
#include <vector>

namespace vc {

class TContour;

enum class TContourMatch : uint8_t { cmInside, cmThroughDir, cmThroughMaybe, cmThroughFine };

class TContourPair {
public:
  TContourPair(const TContour* aContour1, const TContour* aContour2, TContourMatch aMatch)
      : fContour1(aContour1), fContour2(aContour2), fContourMatch(aMatch) {}
  void MarkForRemoval() { fMarkedForRemoval = true; }

  const TContour* fContour1;  // not owned
  const TContour* fContour2;  // not owned
  TContourMatch fContourMatch;
  bool fMarkedForRemoval = false;
};

struct TContourPairCount {
  int32_t CountSure = 0;
  int32_t CountMaybe = 0;
};

// An owning list of contour pairs.
class TContourPairs {
public:
  int32_t Count() const { return static_cast<int32_t>(fPairs.size()); }
  TContourPair& operator[](int32_t aIndex) { return *fPairs.at(static_cast<size_t>(aIndex)); }
  const TContourPair& operator[](int32_t aIndex) const { return *fPairs.at(static_cast<size_t>(aIndex)); }

  TContourPair* AddPair(const TContour* aContour1, const TContour* aContour2, TContourMatch aMatch);
  // Over the pairs whose first contour is aContour: cmThroughMaybe counts as
  // maybe, every other match as sure.
  TContourPairCount CountAsContour1(const TContour* aContour) const;
  void FixCertains();
  void MarkForRemovalFirstContains(const TContour* aContour);
  void RemoveMarked();
  bool SecondContains(const TContour* aContour) const;

private:
  std::vector<std::unique_ptr<TContourPair>> fPairs;
};

}  // namespace vc
