#pragma once
// Start-up of the outline tools: installs the path merge (and the other
// tool services) behind the outline layer's hooks at initialisation and
// removes them at shut-down. The program lists ToolsInitializer among its
// units.

#include "runtime/utils_initializer.h"

namespace vc {

void ToolsInitializer(TInitializerEvent aEvent);

}  // namespace vc
