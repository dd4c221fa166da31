/*
 * Checks the inline vector against std::vector by running the same random operations on both and
 * comparing contents after each step. Small inline capacities of one and two make the runs cross
 * between inline and heap storage often. A second test covers copies, moves, pushing an own
 * element and bounds checking. The generator is seeded, so a failing seed and step can be
 * repeated.
 */
#include "runtime/lists_inlinevector.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace vc {
namespace {

template <size_t N>
std::vector<int> Values(const TInlineVector<int, N>& aVector) {
  return std::vector<int>(aVector.begin(), aVector.end());
}

// Seeded runs of every changing operation, on the vector and on a
// std::vector side by side, across the step from inline to heap storage and
// with ranges taken from the vector itself.
template <size_t N>
void CompareWithStdVector(uint32_t aSeed) {
  std::mt19937 random(aSeed);
  // Gives an index below aBound, or 0 for a bound of 0, which would otherwise divide by zero.
  // Callers pass size + 1 where the end is a valid position.
  const auto pick = [&](size_t aBound) { return aBound == 0 ? 0 : static_cast<size_t>(random() % aBound); };
  TInlineVector<int, N> ours;
  std::vector<int> theirs;
  int next = 0;
  for (int step = 0; step < 400; ++step) {
    const int op = static_cast<int>(random() % 11);
    switch (op) {
      case 0:
      case 1:
        ours.push_back(next);
        // The counter advances on the second push, so both vectors receive the same value.
        theirs.push_back(next++);
        break;
      case 2: {
        const size_t at = pick(theirs.size() + 1);
        ours.insert(ours.begin() + at, next);
        theirs.insert(theirs.begin() + long(at), next++);
        break;
      }
      case 3: {  // a range of the vector itself, inserted into it
        // Keeps from <= to <= size. With five elements and from = 3, the second pick yields 0 to 2
        // and to lies between 3 and 5.
        const size_t from = pick(theirs.size() + 1), to = from + pick(theirs.size() - from + 1);
        const size_t at = pick(theirs.size() + 1);
        ours.insert(ours.begin() + at, ours.begin() + from, ours.begin() + to);
        // std::vector does not allow inserting a range of itself, so the reference takes a copy
        // first. The inline vector is given the overlapping range directly.
        const std::vector<int> range(theirs.begin() + long(from), theirs.begin() + long(to));
        theirs.insert(theirs.begin() + long(at), range.begin(), range.end());
        break;
      }
      case 4:
        if (!theirs.empty()) {
          const size_t at = pick(theirs.size());
          ours.erase(ours.begin() + at);
          theirs.erase(theirs.begin() + long(at));
        }
        break;
      case 5: {
        const size_t from = pick(theirs.size() + 1), to = from + pick(theirs.size() - from + 1);
        ours.erase(ours.begin() + from, ours.begin() + to);
        theirs.erase(theirs.begin() + long(from), theirs.begin() + long(to));
        break;
      }
      case 6: {
        // For N = 1 this gives sizes from 0 to 7, so a resize both shrinks and grows past the
        // inline room.
        const size_t count = pick(2 * N + 6);
        ours.resize(count, -1);
        theirs.resize(count, -1);
        break;
      }
      case 7: {  // assign from a part of itself
        const size_t from = pick(theirs.size() + 1), to = from + pick(theirs.size() - from + 1);
        ours.assign(ours.begin() + from, ours.begin() + to);
        theirs = std::vector<int>(theirs.begin() + long(from), theirs.begin() + long(to));
        break;
      }
      case 8: {
        TInlineVector<int, N> copy(ours);
        ours = std::move(copy);
        EXPECT_TRUE(copy.empty());
        break;
      }
      case 9: {
        // Two values fit in place for N = 2 and need the heap for N = 1. The second swap restores
        // ours, so theirs needs no change.
        TInlineVector<int, N> other{7, 8};
        other.swap(ours);
        EXPECT_EQ(Values(ours), (std::vector<int>{7, 8}));
        ours.swap(other);
        break;
      }
      case 10:
        if (!theirs.empty()) {
          ours.pop_back();
          theirs.pop_back();
        }
        break;
    }
    // A failed ASSERT leaves this helper at the first difference, before later steps blur the
    // cause.
    ASSERT_EQ(Values(ours), theirs) << "seed " << aSeed << " step " << step << " op " << op;
    ASSERT_GE(ours.capacity(), ours.size());
  }
}

TEST(InlineVector, MatchesStdVectorOnSeededOperations) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    CompareWithStdVector<1>(seed);
    CompareWithStdVector<2>(seed);
  }
}

TEST(InlineVector, CopyMoveAndPushOfOwnValue) {
  struct Case {
    std::vector<int> values;  // one fits in place, the others need the heap
  };
  for (const Case& c : {Case{{}}, Case{{5}}, Case{{5, 6, 7}}, Case{std::vector<int>(100, 3)}}) {
    TInlineVector<int, 1> source(c.values.begin(), c.values.end());
    const TInlineVector<int, 1> copy(source);
    EXPECT_EQ(Values(copy), c.values);
    TInlineVector<int, 1> moved(std::move(source));
    EXPECT_EQ(Values(moved), c.values);
    EXPECT_TRUE(source.empty());
    source.push_back(1);  // a moved-from vector is usable
    EXPECT_EQ(Values(source), std::vector<int>{1});
    EXPECT_TRUE(moved == copy);
    if (!moved.empty()) {
      // Pushing a value of the vector itself while it grows.
      while (moved.size() < moved.capacity()) moved.push_back(0);
      // The vector is full here, so the push must grow while its argument still refers to the old
      // storage.
      moved.push_back(moved[0]);
      EXPECT_EQ(moved.back(), c.values[0]);
    }
  }
  TInlineVector<int, 1> v;
  v = std::vector<int>{1, 2, 3};
  EXPECT_EQ(v.ToVector(), (std::vector<int>{1, 2, 3}));
  // Three elements make 3 the first index out of range.
  EXPECT_THROW(v.at(3), std::out_of_range);
}

}  // namespace
}  // namespace vc
