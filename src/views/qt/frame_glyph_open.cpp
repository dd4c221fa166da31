// The overview's side of its glyph windows: opening one for a glyph and
// the double click in the glyph list that does so.

#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/glyph_list_view.h"

namespace vc {

TFrameGlyph* TFrameFont::OpenGlyphEditWindow(TGlyphContainer* aGlyph, TChromeTab* aParentTab, int32_t aIndex) {
  if (!aGlyph || !fFontManager || !fGlyphWindowHost || !fAvailable) return nullptr;
  IGlyphWindowHost& host = *fGlyphWindowHost;
  TTrueTypeFontManager& document = *fFontManager;
  auto* panel = new TDockPanelGlyph(document, host.GlyphEditCommands(document),
                                    &host.GlyphWindowFontActions(document), nullptr);
  TFrameGlyph* frame = panel->FrameGlyph();
  fWindowManager.Add(frame);
  frame->SetFrameFont(this);
  frame->OnFrameGlyphDestroy = [this, hostPtr = &host](TFrameGlyph* aFrame) {
    fWindowManager.Remove(aFrame);
    hostPtr->GlyphWindowClosed(*aFrame);
  };
  frame->UpdateStatusBar = [this](TFrameGlyph* aFrame, const std::string& aHint1, const std::string& aInfo,
                                  const std::string& aHint2) {
    if (UpdateStatusBar) UpdateStatusBar(aFrame, aHint1, aInfo, aHint2);
  };
  frame->UpdateZoomFacor = [this](TFrameGlyph* aFrame, double aZoom) {
    if (UpdateZoomFactor) UpdateZoomFactor(aFrame, aZoom);
  };
  frame->ResetToolBar = [this](TFrameGlyph*) {
    if (ResetToolBar) ResetToolBar(this);
  };
  frame->OnTextToolChange = [this](TFrameGlyph*) {
    if (OnTextToolChange) OnTextToolChange(this);
  };
  frame->UpdateAllGlyphs = [this](TFrameGlyph*) { fWindowManager.InvalidateAll(); };
  frame->EditGlyph = [this](TFrameGlyph* aSender, TGlyphContainer* aContainer) {
    OpenGlyphEditWindow(aContainer, aSender->ChromeTab(), 0);
  };
  // The window becomes the active document when the focus enters it: the
  // commands and undo of the main window act on its glyph.
  frame->OnActivate = [this, hostPtr = &host](TFrameGlyph* aFrame) {
    if (fAvailable) hostPtr->ActivateGlyphWindow(*aFrame);
  };
  // The editor's selection and glyph changes refresh the main window's
  // menus as the overview's own do.
  frame->ControllerGlyph().SetOnSelectionChanged([this] {
    if (OnElementSelectionChanged) OnElementSelectionChanged(this);
  });
  frame->ControllerGlyph().SetOnGlyphChanged([this] {
    if (OnGlyphChanged) OnGlyphChanged(this);
  });
  frame->DragFontFiles = [this](TFrameGlyph*, const std::vector<std::string>& aFiles) {
    if (DragFontFiles) DragFontFiles(this, aFiles);
  };
  frame->QueueClose = [this](TDockPanelGlyph& aPanel) { fHost.QueueDockPanelClose(aPanel); };
  frame->ControllerGlyph().SetGetPrevGlyph([this](void*, int aIndex, int& aNewIndex) {
    GetPrevGlyphIndex(aIndex, aNewIndex);
  });
  frame->ControllerGlyph().SetGetNextGlyph([this](void*, int aIndex, int& aNewIndex) {
    GetNextGlyphIndex(aIndex, aNewIndex);
  });
  frame->UpdateLayer(document.FontContainer().LayerInstance().Layer());
  frame->SetGlyphContainer(aGlyph);
  fHost.DockAsTabbedDoc(*panel);
  frame->Initialize(fHost.Settings().GlyphDrawMode);
  frame->SetChromeTab(host.InsertGlyphTab(*panel, aParentTab ? aParentTab : fChromeTab, aIndex));
  panel->show();
  return frame;
}

void TFrameFont::EditSelectedGlyphs() {
  std::vector<TGlyphContainer*> glyphs;
  for (int32_t item : fGlyphListView->SelectedItems())
    if (TGlyphContainer* glyph = fGlyphListView->CellGlyph(item)) glyphs.push_back(glyph);
  int32_t place = 0;
  for (TGlyphContainer* glyph : glyphs) {
    if (fWindowManager.Count() >= kMaxGlyphWindows) break;
    if (OpenGlyphEditWindow(glyph, fChromeTab, place)) ++place;
  }
}

void TFrameFont::GlyphListDblClick(int32_t aItem) {
  // A double click opens a window even when ten are open (only the Edit
  // command stops there).
  if (TGlyphContainer* glyph = fGlyphListView->CellGlyph(aItem)) OpenGlyphEditWindow(glyph);
}

}  // namespace vc
