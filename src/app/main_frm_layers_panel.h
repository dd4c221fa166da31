#pragma once
// The masters and layers panel's view of the main window: the active
// document (an overview, or the glyph window whose page is shown), its
// font document and glyph, and the window's refresh and commands.

#include "views/qt/frames_layers.h"

namespace vc {

class TMainFormVellumcraft;

class TMainLayersPanelHost : public ILayersPanelHost {
public:
  explicit TMainLayersPanelHost(TMainFormVellumcraft& aMain) : fMain(aMain) {}

  TActiveForm ActiveForm() override;
  bool IsAvailable() override;
  int32_t Counter() override;
  TTrueTypeFontManager* FontManager() override;
  TAppSettings& Settings() override;
  TGlyphContainer* SelectedGlyph() override;
  TBaseLayer* BaseLayer() override;
  TFrameGlyph* FrameGlyph() override;
  IGlyphEditCommands* GlyphEditCommands() override;
  void UpdateLayer(TBaseLayer* aLayer) override;
  void UpdateActiveGlyphForms() override;
  void RefreshMenusAndPanels(TModelChanges aChanges) override;
  void FillAddOutlineLayerPopup(QMenu& aMenu) override;
  void ToggleCompatibility(TCompatibilityOption aOption) override;
  void ShowAddColorGlyphMember(int32_t aGlyphIndex) override;
  void ImportFromBackground(TFrameGlyph& aFrame, const QImage& aBitmap, double aMultiplier,
                            const TPoint& aPosition) override;

private:
  TMainFormVellumcraft& fMain;
};

// Fills the main window's "Masters and Layers" dock with the panel and
// hooks it into the refresh of the panels; the panel is returned.
TFrameLayers* InstallLayersPanel(TMainFormVellumcraft& aMain, QWidget& aDockContent, ILayersPanelHost& aHost);

}  // namespace vc
