/*
 * Forwards the document's decoration calls to TPathDecorationDecomposerV2. Cap data makes a round
 * trip: CaptureCapsForReindex wraps it in a TCapCapture, the caller holds it, and
 * UpdateCapIndicesAfterExpansion unwraps it for the same layer's new indices.
 */
#include "document/action_decoration_decomposer.h"

#include <vector>

#include "tools/path_decoration_decomposer_v2.h"

namespace vc {

namespace {

// Carries the cap list through the interface, whose callers see only the base class. It owns its
// list, so it does not depend on the vector it was made from.
class TCapCapture final : public TCapReindexCapture {
public:
  explicit TCapCapture(std::vector<TCapReindexInfo> aInfo) : Info(std::move(aInfo)) {}
  std::vector<TCapReindexInfo> Info;
};

}  // namespace

void TActionDecorationDecomposer::DecomposeLayer(TGlyphLayerNew& aLayer) {
  TPathDecorationDecomposerV2::DecomposeLayer(aLayer);
}

void TActionDecorationDecomposer::DecomposeCornerAt(TGlyphLayerNew& aLayer, int32_t aContourIndex,
                                                    int32_t aNodeIndex) {
  TPathDecorationDecomposerV2::DecomposeCornerAt(aLayer, aContourIndex, aNodeIndex);
}

std::unique_ptr<TCapReindexCapture> TActionDecorationDecomposer::CaptureCapsForReindex(TGlyphLayerNew& aLayer) {
  std::vector<TCapReindexInfo> info = TPathDecorationDecomposerV2::CaptureCapsForReindex(aLayer);
  if (info.empty()) return nullptr;
  return std::make_unique<TCapCapture>(std::move(info));
}

void TActionDecorationDecomposer::UpdateCapIndicesAfterExpansion(TGlyphLayerNew& aLayer,
                                                                 const TCapReindexCapture& aCapture) {
  if (const auto* capture = dynamic_cast<const TCapCapture*>(&aCapture))
    TPathDecorationDecomposerV2::UpdateCapIndicesAfterExpansion(aLayer, capture->Info);
}

}  // namespace vc
