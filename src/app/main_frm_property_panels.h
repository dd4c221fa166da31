#pragma once
// The property panels of the main window: transform, variations, glyph
// properties and anchors, each in its dock, fed by the refresh of the
// panels and committed through the window's control commits.

#include <memory>

namespace vc {

class TMainFormVellumcraft;
class TAnchorManagerFrame;
class TGlyphPropertiesFrame;
class TTransformPanel;
class TVariationBox;

class TMainPropertyPanels {
public:
  virtual ~TMainPropertyPanels() = default;
  virtual TTransformPanel& TransformPanel() = 0;
  virtual TVariationBox& VariationBox() = 0;
  virtual TGlyphPropertiesFrame& GlyphProperties() = 0;
  virtual TAnchorManagerFrame& AnchorManager() = 0;
};

// Fills the docks "dpTransform", "dpVariations", "dpGlyphProperties" and
// "dpAnchors" of the window and hooks the panels into its refresh.
std::unique_ptr<TMainPropertyPanels> InstallPropertyPanels(TMainFormVellumcraft& aMain);

}  // namespace vc
