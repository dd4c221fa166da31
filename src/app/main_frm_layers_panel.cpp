/*
 * Answers the masters and layers panel's questions about the active document and carries out its
 * commands. Most answers first ask FrameGlyph whether the page shown is a glyph window, and
 * otherwise come from the main window's ActiveFormInfo. Nothing is cached, so an answer always
 * fits the page shown at that moment. InstallLayersPanel creates the panel and registers a refresh
 * callback, which hands the host to the panel so that it can read its data.
 */
#include "app/main_frm_layers_panel.h"

#include <QLayout>
#include <QMenu>
#include <QStackedWidget>

#include "app/main_frm.h"
#include "document/true_type_font_manager.h"
#include "editor/qt/controller_glyph.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "tools/bitmap32.h"
#include "tools/qt/graphics_utils_ex.h"
#include "variation/variation_metrics.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"

namespace vc {

namespace {
constexpr const char* kNotAvailable = "This command is not available yet.";
}

// The page stack is found by its object name on each call. If that name changes, the result is
// null and the other methods answer as if no glyph window were shown.
TFrameGlyph* TMainLayersPanelHost::FrameGlyph() {
  auto* pages = fMain.findChild<QStackedWidget*>(QStringLiteral("pgDocuments"));
  auto* panel = pages ? qobject_cast<TDockPanelGlyph*>(pages->currentWidget()) : nullptr;
  return panel ? panel->FrameGlyph() : nullptr;
}

TActiveForm TMainLayersPanelHost::ActiveForm() {
  if (FrameGlyph()) return TActiveForm::tafGlyph;
  return fMain.ActiveFormInfo().GetActiveForm();
}

bool TMainLayersPanelHost::IsAvailable() {
  // A glyph window makes its overview the active document; the window
  // itself is usable once its controller is.
  if (TFrameGlyph* frame = FrameGlyph()) return frame->ControllerGlyph().Available();
  return fMain.ActiveFormInfo().IsAvailable();
}

int32_t TMainLayersPanelHost::Counter() { return fMain.ActiveFormInfo().Counter(); }

TTrueTypeFontManager* TMainLayersPanelHost::FontManager() {
  if (TFrameGlyph* frame = FrameGlyph()) return &frame->FontManager();
  return fMain.ActiveFormInfo().FontManager();
}

TAppSettings& TMainLayersPanelHost::Settings() { return fMain.Settings(); }

TGlyphContainer* TMainLayersPanelHost::SelectedGlyph() {
  // A glyph window without a valid glyph gives null and does not fall back to the glyph selected
  // in the overview.
  if (TFrameGlyph* frame = FrameGlyph()) return frame->ValidGlyph() ? frame->GlyphContainer() : nullptr;
  return fMain.ActiveFormInfo().GetSelectedGlyph();
}

TBaseLayer* TMainLayersPanelHost::BaseLayer() {
  if (TFrameGlyph* frame = FrameGlyph()) return frame->ControllerGlyph().BaseLayerInstance().Layer();
  return fMain.ActiveFormInfo().BaseLayer();
}

IGlyphEditCommands* TMainLayersPanelHost::GlyphEditCommands() {
  TTrueTypeFontManager* document = FontManager();
  // The main window creates the command object on first use and keeps it, so the caller must not
  // delete it.
  return document ? &fMain.GlyphEditCommands(*document) : nullptr;
}

void TMainLayersPanelHost::UpdateLayer(TBaseLayer* aLayer) {
  if (TFrameGlyph* frame = FrameGlyph())
    frame->UpdateLayer(aLayer);
  else
    fMain.ActiveFormInfo().UpdateLayer(aLayer);
}

void TMainLayersPanelHost::UpdateActiveGlyphForms() {
  // The recorded overview passes the repaint on to its glyph windows; the window shown is then
  // invalidated directly, which also covers the case of no recorded overview.
  if (IActiveFontFrame* overview = fMain.ActiveFormInfo().RecordedFrameFont()) overview->InvalidateGlyphWindows();
  if (TFrameGlyph* frame = FrameGlyph()) frame->InvalidateGlyph();
}

void TMainLayersPanelHost::RefreshMenusAndPanels(TModelChanges aChanges) { fMain.NotifyModelChanges(aChanges); }

void TMainLayersPanelHost::FillAddOutlineLayerPopup(QMenu& aMenu) {
  // The menu is emptied before the document is checked, so without a document no entries of an
  // earlier one remain.
  aMenu.clear();
  TTrueTypeFontManager* document = FontManager();
  if (!document) return;
  TFontMasters& masters = document->FontContainer().FontMasters();
  for (int i = 0; i < masters.Count(); ++i) {
    TFontMaster* master = &masters.Items(i);
    QAction* item = aMenu.addAction(QString::fromStdString(master->Name()).trimmed());
    // The entry keeps plain pointers to the document and its master. The menu as context object
    // ends the connection when the menu is destroyed.
    QObject::connect(item, &QAction::triggered, &aMenu, [this, document, master] {
      // The active document may have changed since the menu was filled. Addresses are compared
      // first, and the stored pointers are used only if the document is still the active one.
      if (FontManager() == document) document->ActionFontMastersAddLayer(master);
    });
  }
}

void TMainLayersPanelHost::ToggleCompatibility(TCompatibilityOption aOption) {
  fMain.ToggleCompatibility(aOption);
  UpdateActiveGlyphForms();
}

void TMainLayersPanelHost::ShowAddColorGlyphMember(int32_t aGlyphIndex) {
  TTrueTypeFontManager* document = FontManager();
  if (!document) return;
  TFrameGlyph* frame = FrameGlyph();
  // The glyph window's layer instance always exists, while the overview may have none, hence the
  // null check below.
  TBaseLayerInstance* instance =
      frame ? &frame->ControllerGlyph().BaseLayerInstance() : fMain.ActiveFormInfo().LayerInstance();
  if (!instance) return;
  document->ShowAddColorGlyphMember(*instance, aGlyphIndex);
  // The glyph window shows the glyph with its new members.
  if (frame && frame->ValidGlyph()) frame->ControllerGlyph().SelectGlyph(frame->GlyphContainer());
}

void TMainLayersPanelHost::ImportFromBackground(TFrameGlyph& aFrame, const QImage& aBitmap, double aMultiplier,
                                                const TPoint& aPosition) {
  // The window's glyph and layer go to the document, which traces the
  // bitmap into contours of that layer as one step.
  aFrame.ControllerGlyph().SyncNeeded();
  // The call names no glyph or layer, which is why SyncNeeded has to run before it.
  aFrame.FontManager().ImportFromFreeDraw(BitmapFromImageOnWhite(aBitmap), aMultiplier, aPosition,
                                          "Background to Contours");
}

// The frame belongs to the dock content. The host is kept as a plain pointer in the callback, so
// it must live as long as refreshes can arrive.
TFrameLayers* InstallLayersPanel(TMainFormVellumcraft& aMain, QWidget& aDockContent, ILayersPanelHost& aHost) {
  auto* frame = new TFrameLayers(&aDockContent);
  frame->setObjectName(QStringLiteral("FrameLayers1"));
  if (QLayout* layout = aDockContent.layout()) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
  }
  ILayersPanelHost* host = &aHost;
  aMain.AddPanelRefresh({}, [frame, host](TModelChanges aChanges) {
    using C = TModelChange;
    // The product of two sets is their intersection. A change of {mcGlyph, mcMenu} shares mcGlyph
    // with the list and loads the data anew, while {mcMenu} alone shares nothing and just
    // refreshes what is there.
    if (!(aChanges * TModelChanges{C::mcAny, C::mcGlyph, C::mcCoordinates, C::mcGlyphSelection}).Empty())
      frame->SetData(host);
    else
      frame->RefreshData();
    // The selection is matched last, after the panel has taken up the new data. A lone
    // mcElementSelection therefore runs RefreshData and then SyncSelection.
    if (aChanges.Contains(C::mcGlyphSelection) || aChanges.Contains(C::mcElementSelection)) frame->SyncSelection();
  });
  return frame;
}

}  // namespace vc
