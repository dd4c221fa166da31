#include "tools/tools_initializer.h"

#include "outline/outline_element.h"
#include "tools/merge/qm_merge_vl_operation.h"
#include "tools/stroke_expander.h"
#include "tools/transform_program.h"

namespace vc {

void ToolsInitializer(TInitializerEvent aEvent) {
  switch (aEvent) {
    case TInitializerEvent::ieRegister:
      TUnitInitializer::Register(&ToolsInitializer, 20);
      break;
    case TInitializerEvent::ieInitialize:
      SetMergeSelectedElementsHook(&merge::MergeSelectedElements);
      RegisterTransformCaptions();
      // Stroked paths expand through the stroke expander.
      SetStrokeExpandHook(&TStrokeExpander::Expand);
      break;
    case TInitializerEvent::ieFinalize:
      SetMergeSelectedElementsHook(nullptr);
      // Stroked paths expand through the stroke expander.
      SetStrokeExpandHook(nullptr);
      break;
  }
}

}  // namespace vc
