/*
 * Checks the bookkeeping of TContourMSIList: its time limit, the reference counts that keep shared
 * contours and points alive, and the way Split divides a contour. Time comes from a clock moved by
 * hand, so the limit can be hit to the millisecond. Contours are freed with their last reference,
 * which is why the order of adding, copying and deleting matters in these tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"
#include "msi_test_contours.h"

namespace vc {
namespace {

using msitest::MakeContour;
using msitest::P;
using msitest::Square;

// A clock the test moves by hand.
struct TManualClock {
  // Shared, so a clock function already handed to a list sees later changes of the value.
  std::shared_ptr<uint64_t> Now = std::make_shared<uint64_t>(1000);
  TMillisecondClock Fn() const {
    auto now = Now;
    return [now] { return *now; };
  }
};

std::string MessageOf(const std::function<void()>& aCall) {
  try {
    aCall();
  } catch (const Exception& e) {
    return e.Message();
  }
  // Returned when nothing is thrown, so the comparison with the expected message fails with a
  // readable text.
  return "(no exception)";
}

TEST(ContourMSIList, TimeoutIsNormalised) {
  const struct {
    uint64_t given, expected;
  } cases[] = {{0, 5000}, {9000, 5000}, {5000, 5000}, {4999, 4999}, {1200, 1200}, {1, 1}};
  // Zero and values above 5000 become 5000; 1 to 5000 are kept.
  for (const auto& c : cases) {
    EXPECT_EQ(TContourMSIList(c.given).Timeout(), c.expected) << c.given;
  }
}

TEST(ContourMSIList, TimeLimitAllowsEqualAndRaisesBeyond) {
  TManualClock clock;
  TContourMSIList list(1200, clock.Fn());
  *clock.Now += 1200;
  // The clock went from 1000 to 2200, so exactly 1200 have passed, which is still allowed; one
  // more raises.
  EXPECT_NO_THROW(list.CheckTimeLimit());
  *clock.Now += 1;
  EXPECT_EQ(MessageOf([&] { list.CheckTimeLimit(); }),
            "Operation failed: too many or too complex contours. [Error E8140]");
  // A list created later has a stopwatch of its own.
  TContourMSIList later(1200, clock.Fn());
  EXPECT_NO_THROW(later.CheckTimeLimit());
}

TEST(ContourMSIList, ContoursLiveWhileAnyListHoldsThem) {
  auto source = Square(0, 0, 10);
  TContourMSIList a(0);
  TContourMSI* c = a.Add(*source);
  TTrueTypePointMSI* point = c->Items(0);
  EXPECT_EQ(c->RefCount, 1);
  {
    TContourMSIList b(0);
    b.ListCopy(a);
    b.Add(c);  // a list may hold one contour twice
    // One reference from a and two from b, which holds the contour twice.
    EXPECT_EQ(c->RefCount, 3);
    EXPECT_TRUE(b.Contains(point));
    a.Clear();
    EXPECT_EQ(c->RefCount, 2);
    b.Delete(0);
    EXPECT_EQ(c->RefCount, 1);
    // Copying a list onto itself, or onto a list sharing the contour, keeps it.
    b.ListCopy(b);
    // Releasing the old entries before taking the new ones would drop the count to 0 here and
    // destroy the contour during the copy.
    EXPECT_EQ(c->RefCount, 1);
    a.Add(c);
    b.ListCopy(a);
    EXPECT_EQ(c->RefCount, 2);
    EXPECT_EQ(c->Count(), 4);
    a.Delete(0);
  }  // b releases the last reference: under the sanitizers a leak or a
     // double free fails here
  EXPECT_EQ(a.Count(), 0);
}

TEST(ContourMSIList, ProcessedContoursHoldReferences) {
  auto source = Square(0, 0, 10);
  TContourMSIList list(0);
  TContourMSI* partner = list.Add(*source);
  {
    auto walker = std::make_unique<TContourMSI>(TBezierCurve::bcQuadraticTTF);
    walker->TheProcessedContours().Add(partner);
    EXPECT_EQ(partner->RefCount, 2);
    EXPECT_TRUE(walker->TheProcessedContours().ContainsContour(partner));
  }
  EXPECT_EQ(partner->RefCount, 1);
}

TEST(ContourMSIList, SplitSharesTheEndPoints) {
  auto source = MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, -5}});
  TContourMSIList list(0);
  list.Add(*Square(50, 50, 5));
  TContourMSI* c = list.Add(*source);
  TTrueTypePointMSI* p1 = c->Items(1);
  TTrueTypePointMSI* p3 = c->Items(3);
  // Splits the contour at index 1 between its points 1 and 3; the second part wraps around past
  // the last point. Both parts hold the same two end point objects, hence a count of 2 on p1.
  list.Split(1, 1, 3);
  ASSERT_EQ(list.Count(), 3);
  const TContourMSI* first = list.Get(1);
  const TContourMSI* second = list.Get(2);
  ASSERT_EQ(first->Count(), 3);   // 1, 2, 3
  ASSERT_EQ(second->Count(), 4);  // 3, 4, 0, 1
  EXPECT_EQ(first->Items(0), p1);
  EXPECT_EQ(first->Items(2), p3);
  EXPECT_EQ(second->Items(0), p3);
  EXPECT_EQ(second->Items(3), p1);
  EXPECT_EQ(p1->RefCount, 2);
}

}  // namespace
}  // namespace vc
