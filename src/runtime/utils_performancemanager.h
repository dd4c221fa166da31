#pragma once
// Program-wide named performance timers. Measuring is switched off: the entry
// points do nothing (a formatted name is not even formatted), and the call
// sites stay because they name the measured steps.

#include <cstdint>
#include <string>

#include "runtime/oop_patterns_singleton.h"
#include "runtime/utils_format.h"
#include "runtime/utils_initializer.h"

namespace vc {

// The timer store behind TPerformanceManager. With measuring switched off it
// keeps nothing.
class TPerformanceManagerInstance : public TObjectEx {};

class TPerformanceManager : public TSingleton<TPerformanceManagerInstance> {
public:
  static void StartTimer(const std::string& /*aTimerName*/, const std::string& /*aInfo*/) {}
  static void StartTimer(const std::string& /*aFormat*/, const TVarRecs& /*aArgs*/, const std::string& /*aInfo*/) {}
  // Elapsed milliseconds of the timer; always 0 while measuring is off.
  static int64_t PauseTimer(const std::string& /*aTimerName*/) { return 0; }
  static int64_t PauseTimer(const std::string& /*aFormat*/, const TVarRecs& /*aArgs*/) { return 0; }
};

// Unit initializer procedure (priority 2): frees the singleton at finalisation.
void PerformanceManagerInitializer(TInitializerEvent aEvent);

}  // namespace vc
