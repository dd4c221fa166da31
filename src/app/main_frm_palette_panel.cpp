// The "Palette" panel in its dock: it follows the active document and tells
// a glyph window in colour edit mode to take the paint bucket when the user
// picks an entry.

#include <QDockWidget>
#include <QFrame>
#include <QLayout>
#include <QScrollArea>

#include "app/help_contents.h"
#include "app/main_frm.h"
#include "editor/qt/controller_glyph.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frame_palette.h"

namespace vc {

void PlaceInDockScroller(QDockWidget& aDock, QWidget& aPanel) {
  // The panel scrolls inside its dock, which can then be made smaller than
  // the panel's own minimum.
  auto* scroller = new QScrollArea;
  scroller->setObjectName(aPanel.objectName() + QStringLiteral("Scroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setMinimumSize(1, 1);
  scroller->setWidget(&aPanel);
  QWidget* content = aDock.widget();
  aDock.setWidget(scroller);
  delete content;
}

void TMainFormVellumcraft::InstallPalettePanel() {
  FramePalette1 = new TFramePalette;
  PlaceInDockScroller(*dpPalette, *FramePalette1);
  FramePalette1->OnPaletteColorIndexChanged = [this](int32_t aIndex) { PaletteColorIndexChanged(aIndex); };
  FramePalette1->OnColorValueChange = [this](QObject* aSender) { FramePalette1trbRedChange(aSender); };
  FramePalette1->OnHelp = [](int) { ShowHelpContents(); };
  AddPanelRefresh({}, [this](TModelChanges aChanges) {
    using C = TModelChange;
    if ((aChanges * TModelChanges{C::mcAny, C::mcGlyph, C::mcGlyphSelection, C::mcElementSelection}).Empty()) return;
    UpdatePalettePanel();
  });
}

void TMainFormVellumcraft::UpdatePalettePanel() {
  if (!FramePalette1) return;
  TTrueTypeFontManager* document = nullptr;
  TGlyphContainer* colorGlyph = nullptr;
  if (TFrameGlyph* glyphWindow = ActiveGlyphWindow()) {
    document = &glyphWindow->FontManager();
    if (glyphWindow->ValidGlyph() && glyphWindow->ControllerGlyph().InColorEditMode())
      colorGlyph = glyphWindow->GlyphContainer();
  } else if (fActiveFormInfo && fActiveFormInfo->IsAvailable()) {
    document = fActiveFormInfo->FontManager();
  }
  FramePalette1->SetData(document, colorGlyph);
}

void TMainFormVellumcraft::FramePalette1trbRedChange(QObject* aSender) {
  if (FramePalette1) FramePalette1->ColorValueChanged(aSender);
}

void TMainFormVellumcraft::PaletteColorIndexChanged(int32_t /*aNewIndex*/) {
  TFrameGlyph* glyphWindow = ActiveGlyphWindow();
  if (!glyphWindow || !glyphWindow->ControllerGlyph().InColorEditMode()) return;
  if (QAction* bucket = Action("btnPaintBucket")) bucket->trigger();
}

}  // namespace vc
