#pragma once
// The property panels of the main window: transform, variations, glyph
// properties, anchors and font properties, each in its dock, fed by the refresh of the
// panels and committed through the window's control commits.

#include <memory>

namespace vc {

class TMainFormVellumcraft;
class TAnchorManagerFrame;
class TFontPropertiesFrame;
class IFontPropertiesDialogs;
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
  virtual TFontPropertiesFrame& FontProperties() = 0;
  // The dialogs the font properties panel opens: the program's own unless
  // replaced (null: none); not owned, it must outlive the panels or be set
  // back.
  virtual void SetFontPropertiesDialogs(IFontPropertiesDialogs* aDialogs) = 0;
};

// Fills the docks "dpTransform", "dpVariations", "dpGlyphProperties",
// "dpAnchors" and "dpFontProperties" of the window and hooks the panels into its refresh.
std::unique_ptr<TMainPropertyPanels> InstallPropertyPanels(TMainFormVellumcraft& aMain);

}  // namespace vc
