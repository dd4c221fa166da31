/*
 * Feeds the validation frame with what the main window shows and passes the frame's requests back
 * to that window. InstallValidationPanel builds both halves and ties them to the dock. After that,
 * model changes lead to Refresh, which hands over fresh ActiveData or, while the dock is hidden,
 * only marks the frame stale; DockShown then makes up for it. The layers panel host must exist
 * before the installation, which dereferences it.
 */
#include "app/main_frm_validation_panel.h"

#include <QDockWidget>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "app/main_frm_layers_panel.h"
#include "editor/qt/controller_glyph.h"
#include "outline/glyph_layer_new.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/glyph_list_view.h"

namespace vc {

TMainValidationPanel::TMainValidationPanel(TMainFormVellumcraft& aMain, TMainLayersPanelHost& aActive)
    : fMain(aMain), fActive(aActive) {}

TValidationPanelData TMainValidationPanel::ActiveData() {
  TValidationPanelData data;
  if (!fActive.IsAvailable()) return data;
  data.ActiveForm = fActive.ActiveForm();
  data.FontManager = fActive.FontManager();
  data.Glyph = fActive.SelectedGlyph();
  data.FrameGlyph = fActive.FrameGlyph();
  // An open glyph frame decides the layer alone: an invalid glyph or a layer of another class
  // gives null, with no fallback to the main window's active form.
  if (data.FrameGlyph)
    data.Layer = data.FrameGlyph->ValidGlyph()
                     ? dynamic_cast<TGlyphLayerNew*>(data.FrameGlyph->ControllerGlyph().ActiveLayer())
                     : nullptr;
  else
    data.Layer = fMain.ActiveFormInfo().GetLayer();
  if (TFrameFont* overview = fMain.ActiveOverview())
    if (TGlyphListView* list = overview->GlyphListView()) data.OverviewSelectionCount = list->SelectedCount();
  return data;
}

void TMainValidationPanel::Refresh(TFrameValidation& aFrame) {
  // Relative to the main window, so a window not shown yet still fills it.
  auto* dock = fMain.findChild<QDockWidget*>(QStringLiteral("dpValidation"));
  if (dock && !dock->isVisibleTo(&fMain)) {
    // However many changes arrive while the dock is hidden, they cost one refresh when it opens.
    fStale = true;
    return;
  }
  fStale = false;
  aFrame.SetData(ActiveData());
}

void TMainValidationPanel::DockShown(TFrameValidation& aFrame) {
  if (fStale) Refresh(aFrame);
}

TAppSettings& TMainValidationPanel::Settings() { return fMain.Settings(); }

void TMainValidationPanel::SetPanelCaption(const std::string& aCaption, bool aWithGlyph) {
  auto* dock = fMain.findChild<QDockWidget*>(QStringLiteral("dpValidation"));
  if (!dock) return;
  if (aWithGlyph)
    fMain.UpdatePanelCaption(*dock, aCaption);
  else
    dock->setWindowTitle(QString::fromStdString(aCaption));
}

void TMainValidationPanel::UpdateAllGlyphForms() { fMain.UpdateAllGlyphForms(); }

void TMainValidationPanel::SyncActiveSelection() { fMain.ActiveFormInfo().SyncActiveSelection(); }

void TMainFormVellumcraft::InstallValidationPanel() {
  fValidationPanel = std::make_unique<TMainValidationPanel>(*this, *fLayersPanelHost);
  FrameValidation1 = new TFrameValidation(*fValidationPanel);
  // Fetched before setWidget, after which widget() would return the new frame. The dock does not
  // delete the widget it gives up, hence the delete below.
  QWidget* placeholder = dpValidation->widget();
  dpValidation->setWidget(FrameValidation1);
  delete placeholder;
  TMainValidationPanel* panel = fValidationPanel.get();
  TFrameValidation* frame = FrameValidation1;
  // With panel as the context object, the connection ends when the panel is destroyed.
  connect(dpValidation, &QDockWidget::visibilityChanged, panel, [panel, frame](bool aVisible) {
    if (aVisible) panel->DockShown(*frame);
  });
  AddPanelRefresh({}, [this](TModelChanges aChanges) {
    using C = TModelChange;
    // A change set sharing nothing with this list, such as mcMenu alone, leaves the panel as it
    // is.
    if ((aChanges * TModelChanges{C::mcAny, C::mcGlyph, C::mcMaster, C::mcCoordinates, C::mcGlyphSelection,
                                  C::mcElementSelection})
            .Empty())
      return;
    if (FrameValidation1 && fValidationPanel) fValidationPanel->Refresh(*FrameValidation1);
  });
}

}  // namespace vc
