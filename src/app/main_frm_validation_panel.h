#pragma once
// The main window's side of the "Validation" panel: what is active (the
// glyph window of the shown page, else the overview with its selection),
// the dock's caption, the repaint of the glyph windows and the selection
// hand-over before a repair.

#include <QObject>

#include "dialogs/qt/frames_validation.h"

namespace vc {

class TMainFormVellumcraft;
class TMainLayersPanelHost;

class TMainValidationPanel final : public QObject, public IValidationPanelHost {
public:
  TMainValidationPanel(TMainFormVellumcraft& aMain, TMainLayersPanelHost& aActive);

  // What the main window shows now, as the panel takes it.
  TValidationPanelData ActiveData();
  // The panel's refresh: SetData now while the dock is open, else when it
  // opens next.
  void Refresh(TFrameValidation& aFrame);
  void DockShown(TFrameValidation& aFrame);

  TAppSettings& Settings() override;
  void SetPanelCaption(const std::string& aCaption, bool aWithGlyph) override;
  void UpdateAllGlyphForms() override;
  void SyncActiveSelection() override;

private:
  TMainFormVellumcraft& fMain;
  TMainLayersPanelHost& fActive;
  bool fStale = false;
};

}  // namespace vc
