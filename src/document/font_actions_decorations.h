#pragma once
// Path decorations and helper-layer anchors as undoable layer edits: adding,
// updating and removing a decoration on a node, decomposing one corner
// decoration, and the anchors a helper layer keeps for itself. Also the
// decoration decomposer the actions call (the outline tools' decomposer,
// registered at start-up), with the calls every decomposing action makes.
//
// Layer data: the decoration actions record the layer in version-14 form
// (TGlyphLayerNew::SaveToStreamVL14); the helper-anchor action records, for
// a helper layer only, its anchor sets in project form, and nothing for any
// other layer.

#include <memory>
#include <string>

#include "document/font_actions.h"

namespace vc {

// What a decomposer remembers of a layer's cap decorations before its
// strokes are expanded, to find their nodes again afterwards.
class TCapReindexCapture {
public:
  virtual ~TCapReindexCapture() = default;
};

// The path-decoration decomposer of the outline tools.
class IActionDecorationDecomposer {
public:
  virtual ~IActionDecorationDecomposer() = default;
  // Replaces the layer's path decorations by their artwork.
  virtual void DecomposeLayer(TGlyphLayerNew& aLayer) = 0;
  // Replaces the corner decoration at the node by the artwork placed at
  // the corner.
  virtual void DecomposeCornerAt(TGlyphLayerNew& aLayer, int32_t aContourIndex, int32_t aNodeIndex) = 0;
  // The positions of the layer's cap decorations by node identity; may be
  // null when there are none.
  virtual std::unique_ptr<TCapReindexCapture> CaptureCapsForReindex(TGlyphLayerNew& aLayer) = 0;
  // Re-finds the captured caps in the expanded contours.
  virtual void UpdateCapIndicesAfterExpansion(TGlyphLayerNew& aLayer, const TCapReindexCapture& aCapture) = 0;
};

// Installs the decomposer (not owned; null removes it) and returns the one
// installed before.
IActionDecorationDecomposer* InstallActionDecorationDecomposer(IActionDecorationDecomposer* aDecomposer);
IActionDecorationDecomposer* ActionDecorationDecomposer();

// The message of a decomposition asked of a layer with decorations while no
// decomposer is installed.
inline constexpr const char* kDecorationsNotDecomposable = "Path decorations cannot be decomposed yet";

// The installed decomposer's DecomposeLayer; nothing for a layer without
// decorations. Raises FontException kDecorationsNotDecomposable, with the
// layer unchanged, when it has decorations and no decomposer is installed.
void DecomposeLayerDecorations(TGlyphLayerNew& aLayer);
// The installed decomposer's capture; null without a decomposer.
std::unique_ptr<TCapReindexCapture> CaptureLayerCaps(TGlyphLayerNew& aLayer);
// The installed decomposer's update; nothing for a null capture.
void UpdateLayerCaps(TGlyphLayerNew& aLayer, const TCapReindexCapture* aCapture);

// atOutlineModifyPathDecoration: removes (fRemove) or updates (fUpdate)
// the decoration at (fContourIndex, fNodeIndex), or adds a decoration of
// glyph fDecoGlyphIndex there. Missing targets change nothing; the step
// is recorded all the same.
class TActionOutlineModifyPathDecoration : public TActionBase {
public:
  using TActionBase::TActionBase;

  int32_t fDecoGlyphIndex = 0;
  TPathDecorationType fDecorationType = TPathDecorationType::pdCorner;
  int32_t fContourIndex = 0;
  int32_t fNodeIndex = 0;
  double fScaleX = 0;
  double fScaleY = 0;
  int32_t fOptions = 0;
  bool fRemove = false;
  bool fUpdate = false;

  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// atOutlineDecomposeCorner: the corner decoration at (fContourIndex,
// fNodeIndex) becomes contours.
class TActionOutlineDecomposeCorner : public TActionBase {
public:
  using TActionBase::TActionBase;

  int32_t fContourIndex = 0;
  int32_t fNodeIndex = 0;

  // A decoration of type pdCorner sits at the node.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  // Raises FontException kDecorationsNotDecomposable when no decomposer is
  // installed (nothing is recorded then).
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// atOutlineModifyHelperAnchor on a helper layer: moves one anchor to a
// position (haoModify), moves the selected anchors (haoMoveAll), adds an
// anchor, making its class and set when missing (haoAdd; a class made so
// stays after undo), or deletes the selected anchors (haoDelete, which
// also empties the glyph's anchor selection). Other layers are left alone.
class TActionHelperAnchorModify : public TActionBase {
public:
  using TActionBase::TActionBase;

  THelperAnchorOperation fOperation = THelperAnchorOperation::haoModify;
  int32_t fAnchorClassIndex = 0;
  bool fMark = false;
  int32_t fComponentIndex = 0;
  int32_t fNewX = 0;
  int32_t fNewY = 0;
  int32_t fDiffX = 0;
  int32_t fDiffY = 0;
  std::string fAnchorClassName;

  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
