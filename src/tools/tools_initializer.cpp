#include "tools/tools_initializer.h"

#include "outline/outline_element.h"
#include "tools/merge/qm_merge_vl_operation.h"
#include "tools/path_decoration_decomposer_v2.h"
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
      // Path decorations become contours through the decoration decomposer.
      SetPathDecorationHook({&TPathDecorationDecomposerV2::DecomposeInto,
                             &TPathDecorationDecomposerV2::ComputeHitContoursIn});
      break;
    case TInitializerEvent::ieFinalize:
      SetMergeSelectedElementsHook(nullptr);
      SetStrokeExpandHook(nullptr);
      // The decoration decomposer goes with the tools.
      SetPathDecorationHook({});
      break;
  }
}

}  // namespace vc
