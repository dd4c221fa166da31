#pragma once
// The decoration decomposer the document's outline actions call: the
// outline tools' path-decoration decomposer behind the actions' interface.
// The program installs one at start-up (InstallActionDecorationDecomposer).

#include "document/font_actions_decorations.h"

namespace vc {

class TActionDecorationDecomposer final : public IActionDecorationDecomposer {
public:
  void DecomposeLayer(TGlyphLayerNew& aLayer) override;
  void DecomposeCornerAt(TGlyphLayerNew& aLayer, int32_t aContourIndex, int32_t aNodeIndex) override;
  // Null when the layer has no cap on a stroked path end.
  std::unique_ptr<TCapReindexCapture> CaptureCapsForReindex(TGlyphLayerNew& aLayer) override;
  // Nothing for a capture made by another decomposer.
  void UpdateCapIndicesAfterExpansion(TGlyphLayerNew& aLayer, const TCapReindexCapture& aCapture) override;
};

}  // namespace vc
