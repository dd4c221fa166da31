#include "runtime/utils_performancemanager.h"

#include <gtest/gtest.h>

namespace vc {
namespace {

TEST(PerformanceManager, TimersAreSwitchedOff) {
  TPerformanceManager::StartTimer("TGarbageCollector.CollectList", "info");
  EXPECT_EQ(TPerformanceManager::PauseTimer("TGarbageCollector.CollectList"), 0);
  EXPECT_EQ(TPerformanceManager::PauseTimer("never started"), 0);
  // A format that does not fit its arguments is never evaluated.
  TPerformanceManager::StartTimer("%d", {"not a number"}, "");
  EXPECT_EQ(TPerformanceManager::PauseTimer("%d", {"not a number"}), 0);
  EXPECT_FALSE(TPerformanceManager::Assigned());
}

}  // namespace
}  // namespace vc
