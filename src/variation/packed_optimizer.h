#pragma once
// Choosing which point numbers a glyph's variation data stores. Every header
// offers three candidates (all points; the points of the contours whose
// deltas are not all zero; the same leaving out stretches a reader recovers
// by inferring untouched points) and keeps the smallest; then the headers of
// a glyph may share one set of point numbers where that saves bytes.
//
// The header steps (TTupleVariationHeader::PrepareForSave, SaveDeltas and
// the candidate search) live in packed_optimizer.cpp; the classes here group
// the candidates of a glyph's headers by equal point numbers.

#include <memory>
#include <vector>

#include "variation/packed_data.h"
#include "variation/tuple_variations.h"

namespace vc {

// One candidate of one header.
class TPackedMatch : public TObjectEx {
public:
  TPackedMatch(TTupleVariationHeader* aHeader, const TPackedPointNumbers* aPoints, int aDeltaDataSize)
      : TupleVariationHeader(aHeader), PackedPointNumbers(aPoints), DeltaDataSize(aDeltaDataSize) {}

  TTupleVariationHeader* TupleVariationHeader = nullptr;  // not owned
  const TPackedPointNumbers* PackedPointNumbers = nullptr;  // not owned: one of the header's candidates
  int DeltaDataSize = 0;  // bytes of the header's deltas for these point numbers
};

// Matches whose point numbers are equal (MatchesEx against the first).
class TPackedSet : public TObjectEx {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  const TPackedMatch& Items(int aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  void AddMatch(TTupleVariationHeader* aHeader, const TPackedPointNumbers* aPoints, int aDeltaDataSize);
  // The bytes saved by sharing: over the matches, the header's chosen size
  // minus the match's delta size, less the size of the shared numbers.
  int CalcSavings() const;

private:
  std::vector<std::unique_ptr<TPackedMatch>> fItems;
};

class TPackedOptimizer : public TObjectEx {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  const TPackedSet& Items(int aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  // Adds the header's distinct candidates to the sets of equal point numbers
  // (a new set for numbers no set holds).
  void AddItem(TTupleVariationHeader* aTupleVariationHeader);
  // Among the sets of two or more matches, the one saving most (at least 0
  // bytes; the first among equals), or null.
  const TPackedSet* CalcCandidate() const;

private:
  TPackedSet& SetFor(const TPackedPointNumbers& aPoints);

  std::vector<std::unique_ptr<TPackedSet>> fItems;
};

}  // namespace vc
