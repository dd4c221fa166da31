/*
 * Gives the performance timers' singleton its place in program start and end: initialisation needs
 * no work, and finalisation releases the instance.
 */
#include "runtime/utils_performancemanager.h"

namespace vc {

void PerformanceManagerInitializer(TInitializerEvent aEvent) {
  switch (aEvent) {
    case TInitializerEvent::ieRegister:
      TUnitInitializer::Register(&PerformanceManagerInitializer, 2);
      break;
    case TInitializerEvent::ieInitialize:
      break;
    case TInitializerEvent::ieFinalize:
      TPerformanceManager::FreeInstance();
      break;
  }
}

}  // namespace vc
