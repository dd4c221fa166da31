/*
 * Keeps the recorded frames apart from the values derived from them. A switch, a close or a layer
 * change only stores frames and marks the cache; the next getter runs Update, which asks the
 * recorded frame for font manager, glyph and layer instance and then builds the glyph's layer. The
 * availability tests skip that cache and look at the transition flag and the frames themselves, so
 * the frame calls further down rely on them for non-null pointers.
 */
#include "app/active_form_info.h"

#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "variation/variation_metrics.h"

namespace vc {

TActiveFormInfo::TActiveFormInfo() { Reset(); }

// Defined here because the header only forward-declares TLayerInstance, and the unique_ptr needs
// the complete type to delete it.
TActiveFormInfo::~TActiveFormInfo() = default;

// fLayer and fPrimary are taken from fInstanceObject, so they are cleared together with it and
// never outlive it here.
void TActiveFormInfo::ResetDerived() {
  fFontManager = nullptr;
  fGlyph = nullptr;
  fLayerInstance = nullptr;
  fLayer = nullptr;
  fPrimary = nullptr;
  fInstanceObject.reset();
}

// Leaves fInTransition and fPendingChange as they are: Closed relies on the first staying set
// until a commit.
void TActiveFormInfo::Reset() {
  Invalidate();
  fActiveForm = TActiveForm::tafNone;
  fFrameFont = nullptr;
  fFrameGlyph = nullptr;
  fSameFont = false;
  ResetDerived();
}

bool TActiveFormInfo::StartSwitch(IActiveFontFrame* aFont, IActiveGlyphFrame* aGlyph, TActiveForm aKind) {
  fPendingChange = true;
  fInTransition = true;
  Invalidate();
  // Must be compared before fFrameFont is overwritten on the next line.
  fSameFont = aFont == fFrameFont;
  fFrameFont = aFont;
  fFrameGlyph = aGlyph;
  fActiveForm = aKind;
  return true;
}

bool TActiveFormInfo::BeginActivate(IActiveFontFrame* aFrame) {
  if (fActiveForm == TActiveForm::tafFont && fFrameFont == aFrame) return false;
  return StartSwitch(aFrame, nullptr, TActiveForm::tafFont);
}

bool TActiveFormInfo::BeginActivate(IActiveGlyphFrame* aFrame) {
  if (fActiveForm == TActiveForm::tafGlyph && fFrameGlyph == aFrame) return false;
  return StartSwitch(aFrame ? aFrame->FrameFont() : nullptr, aFrame, TActiveForm::tafGlyph);
}

void TActiveFormInfo::CommitActivate() { fInTransition = false; }

bool TActiveFormInfo::Activate(IActiveFontFrame* aFrame) {
  BeginActivate(aFrame);
  // Reads the pending flag, not BeginActivate's result. After an earlier BeginActivate(A),
  // Activate(A) finds A already recorded, yet still returns true; a second Activate(A) returns
  // false.
  const bool changed = fPendingChange;
  fPendingChange = false;
  CommitActivate();
  return changed;
}

bool TActiveFormInfo::Activate(IActiveGlyphFrame* aFrame) {
  BeginActivate(aFrame);
  const bool changed = fPendingChange;
  fPendingChange = false;
  CommitActivate();
  return changed;
}

// fFrameFont is also set while a glyph window is active, so closing the overview then resets the
// record too.
void TActiveFormInfo::Closed(IActiveFontFrame* aFrame) {
  if (!aFrame || aFrame != fFrameFont) return;
  fInTransition = true;
  Reset();
}

void TActiveFormInfo::Closed(IActiveGlyphFrame* aFrame) {
  if (!aFrame || aFrame != fFrameGlyph) return;
  fInTransition = true;
  Reset();
}

// The constructor leaves the counter at 1; a first switch makes it 2, so IsAvailableAt(1) is false
// from then on.
void TActiveFormInfo::Invalidate() {
  fUpdateRequired = true;
  ++fCounter;
}

void TActiveFormInfo::Update() {
  if (!fUpdateRequired) return;
  // Cleared before the frames are called, so a getter reached from SyncNeeded returns at once
  // instead of recursing.
  fUpdateRequired = false;
  ResetDerived();
  if (!fFrameFont || !fFrameFont->Available()) return;
  if (fActiveForm == TActiveForm::tafFont) {
    fFrameFont->SyncNeeded();
    fFontManager = fFrameFont->FontManager();
    if (fFontManager) fLayerInstance = &fFontManager->FontContainer().LayerInstance();
    fGlyph = fFrameFont->BestSelectedGlyph();
  } else if (fActiveForm == TActiveForm::tafGlyph && fFrameGlyph) {
    fFrameGlyph->SyncNeeded();
    fFontManager = fFrameFont->FontManager();
    // A glyph window supplies its own layer instance, whereas the overview branch uses the one of
    // the font container.
    fLayerInstance = &fFrameGlyph->BaseLayerInstance();
    if (fFrameGlyph->HasValidGlyph()) fGlyph = fFrameGlyph->Glyph();
  }
  if (fGlyph && fGlyph->Layers()) {
    // An interpolation that fails leaves no layer; the getters report none.
    try {
      fInstanceObject = fGlyph->Layers()->InstanceNeededEx(fLayerInstance ? fLayerInstance->Layer() : nullptr);
    } catch (const std::exception&) {
      fInstanceObject.reset();
    }
    fLayer = fInstanceObject ? fInstanceObject->Layer() : nullptr;
    // Null when the layer is not a master, so GetPrimary can be null while GetLayer is not.
    fPrimary = dynamic_cast<TGlyphLayerMaster*>(fLayer);
  }
}

TActiveForm TActiveFormInfo::GetActiveForm() {
  Update();
  return fActiveForm;
}

TTrueTypeFontManager* TActiveFormInfo::FontManager() {
  Update();
  return fFontManager;
}

TGlyphContainer* TActiveFormInfo::GetSelectedGlyph() {
  Update();
  return fGlyph;
}

TGlyphLayerNew* TActiveFormInfo::GetLayer() {
  Update();
  return fLayer;
}

TBaseLayer* TActiveFormInfo::BaseLayer() {
  Update();
  return fLayerInstance ? fLayerInstance->Layer() : nullptr;
}

TBaseLayerInstance* TActiveFormInfo::LayerInstance() {
  Update();
  return fLayerInstance;
}

TGlyphLayerMaster* TActiveFormInfo::GetPrimary() {
  Update();
  return fPrimary;
}

int32_t TActiveFormInfo::Counter() {
  Update();
  return fCounter;
}

bool TActiveFormInfo::IsAvailable() const {
  if (fInTransition) return false;
  switch (fActiveForm) {
    case TActiveForm::tafFont: return fFrameFont && fFrameFont->Available();
    case TActiveForm::tafGlyph:
      return fFrameFont && fFrameFont->Available() && fFrameGlyph && fFrameGlyph->ControllerAvailable();
    case TActiveForm::tafNone: break;
  }
  return false;
}

bool TActiveFormInfo::IsAvailableAt(int32_t aCounter) const { return IsAvailable() && aCounter == fCounter; }

bool TActiveFormInfo::IsAvailableFont() const {
  return !fInTransition && fFrameFont && fFrameFont->Available();
}

bool TActiveFormInfo::IsFont() { return GetActiveForm() == TActiveForm::tafFont && IsAvailable(); }

bool TActiveFormInfo::IsGlyph() { return GetActiveForm() == TActiveForm::tafGlyph && IsAvailable(); }

// IsGlyph has already proved fFrameGlyph non-null.
bool TActiveFormInfo::IsValidGlyph() { return IsGlyph() && fFrameGlyph->HasValidGlyph(); }

// The out parameter is null whenever the result is false.
bool TActiveFormInfo::IfFont(IActiveFontFrame*& aFrame) {
  aFrame = nullptr;
  if (!IsFont()) return false;
  aFrame = fFrameFont;
  return true;
}

bool TActiveFormInfo::IfGlyph(IActiveGlyphFrame*& aFrame) {
  aFrame = nullptr;
  if (!IsGlyph()) return false;
  aFrame = fFrameGlyph;
  return true;
}

void TActiveFormInfo::SyncActiveSelection() {
  if (!IsAvailable()) return;
  if (fActiveForm == TActiveForm::tafGlyph)
    fFrameGlyph->SyncNeeded();
  else
    fFrameFont->SyncNeeded();
}

void TActiveFormInfo::SyncSelectedGlyph() {
  TTrueTypeFontManager* manager = FontManager();
  TGlyphContainer* glyph = GetSelectedGlyph();
  if (manager && glyph) manager->SetSelectedGlyph(*glyph);
}

// With synchronised coordinates the change goes through the overview even when a glyph window is
// active; otherwise only the active document receives it.
void TActiveFormInfo::UpdateLayer(TBaseLayer* aLayer) {
  if (!IsAvailable()) return;
  TTrueTypeFontManager* manager = fFrameFont->FontManager();
  if (manager && manager->FontContainer().SyncCoordinates()) {
    fFrameFont->UpdateLayer(aLayer);
    fFrameFont->InvalidateGlyphWindows();
  } else if (fActiveForm == TActiveForm::tafGlyph) {
    fFrameGlyph->UpdateLayer(aLayer);
  } else {
    fFrameFont->UpdateLayer(aLayer);
  }
  // Marked after the frames have moved, so the next getter reads the new layer.
  Invalidate();
}

// Routed like UpdateLayer, but Counter rises before the frames are called.
void TActiveFormInfo::UpdateTupleEx(const TVarTuple& aTuple) {
  if (!IsAvailable()) return;
  Invalidate();
  TTrueTypeFontManager* manager = fFrameFont->FontManager();
  if (manager && manager->FontContainer().SyncCoordinates()) {
    fFrameFont->UpdateTupleEx(aTuple);
    fFrameFont->InvalidateGlyphWindows();
  } else if (fActiveForm == TActiveForm::tafGlyph) {
    fFrameGlyph->UpdateTupleEx(aTuple);
  } else {
    fFrameFont->UpdateTupleEx(aTuple);
  }
}

void TActiveFormInfo::InvalidateFontPanels() {
  if (!IsAvailableFont()) return;
  fFrameFont->UpdateTheOverview();
  fFrameFont->InvalidateGlyphWindows();
}

}  // namespace vc
