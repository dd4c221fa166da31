// The text run of the glyph window: the smart text shaped with the font's
// features, laid out on the canvas, moved so that the edited glyph stands
// at the painter's origin, and the caret placed in it.
//
// Shaping is the expensive step: the shaped run is kept while the text,
// the font's change count, script, language, alternate, layout mode, layer
// and draw mode stay (and InvalidateGlyphRun has not been called); layout,
// scrolling and the caret are redone on every call.

#include <cmath>

#include "editor/qt/glyphedit_painter.h"
#include "fontdata/smart_text.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"

namespace vc {

// Counts the font's change events; the shaped run is redone after one.
class TGlyphEditPainterBase::TRunFontListener : public IFontContainerEventListener {
public:
  int64_t Generation = 0;
  void BeginDispatch(TFontContainerEventManager&) override {}
  void EndDispatch(TFontContainerEventManager&) override {}
  void FontChanged(TFontContainerEventManager&, TFontChangeStates) override { ++Generation; }
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx&) override { ++Generation; }
  void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx&) override { ++Generation; }
  void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx&) override { ++Generation; }
  void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx&) override { ++Generation; }
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphSyncSelection(TFontContainerEventManager&) override {}
};

void TGlyphEditPainterBase::DetachFont() {
  if (fListenedFont && fRunFontListener) fListenedFont->RemoveListener(fRunFontListener.get());
  fListenedFont = nullptr;
  fGlyphRun.reset();
  fRunShaped = false;
}

TPointF TGlyphEditPainterBase::CurrentGlyphOffset() const {
  if (!fGlyphRun) return {};
  TGlyphPositioning* current = fGlyphRun->GetCurrent();
  if (!current) return {};
  return TPointF{static_cast<float>(fOrigin.X - current->fLeft), static_cast<float>(fOrigin.Y - current->fBase)};
}

void TGlyphEditPainterBase::UpdateSmartText(bool aCompensate) {
  const bool outdated = fOutdatedGlyphRun;
  fOutdatedGlyphRun = false;
  TGlyphDrawMode mode = GlyphDrawMode;
  const TElementSelectionMode selectionMode = ActiveSelectionMode();
  if (selectionMode == TElementSelectionMode::smElement || selectionMode == TElementSelectionMode::smPoint)
    mode = TGlyphDrawMode::gdmMonochrome;
  else if (IsColorMode())
    mode = TGlyphDrawMode::gdmColorIfAvailable;

  TFontContainer* font = ActiveFont();
  if (!font || !fSmartText || !fShaper) {
    // Without text or a shaping engine there is no run.
    fGlyphRun.reset();
    fRunShaped = false;
  } else {
    TRunKey key;
    key.Text = fSmartText;
    auto items = [this] {
      std::vector<std::pair<const void*, const void*>> list;
      list.reserve(static_cast<size_t>(fSmartText->Count()));
      for (int i = 0; i < fSmartText->Count(); ++i)
        list.emplace_back(fSmartText->Items(i), fSmartText->Items(i)->Destination());
      return list;
    };
    key.Items = items();
    key.Current = fSmartText->CurrentChar();
    key.Script = fScriptLanguageInfo.Script;
    key.Language = fScriptLanguageInfo.Language;
    key.Alternate = fAlternateIndex;
    key.Layout = LayoutMode;
    key.Layer = fLayer;
    key.DrawMode = mode;
    if (font != fListenedFont) {
      DetachFont();
      if (!fRunFontListener) fRunFontListener = std::make_shared<TRunFontListener>();
      font->AddListener(fRunFontListener);
      fListenedFont = font;
    }
    key.FontGeneration = fRunFontListener->Generation;
    if (outdated || !fRunShaped || !fGlyphRun || !(key == fRunKey)) {
      fGlyphRun = std::make_unique<TGlyphRun>(font);
      fGlyphRun->AddSmartText(*fSmartText, fLayer);
      fGlyphRun->Prepare(2000);
      try {
        for (int32_t s = 0; s < fGlyphRun->Count(); ++s) {
          TScriptSegment& segment = *fGlyphRun->Items(s);
          if (fScriptLanguageInfo.IsSet())
            fShaper->ApplyToRun(*fGlyphRun, segment, fScriptLanguageInfo.Script, fScriptLanguageInfo.Language,
                                fAlternateIndex, LayoutMode);
          else
            fShaper->ApplyToRun(*fGlyphRun, segment, fScriptLanguageInfo.Script, nullptr, fAlternateIndex,
                                LayoutMode);
        }
      } catch (const std::exception&) {
        // A shaping failure shows an empty run; it is not reported.
        fGlyphRun->ClearAndInit(false);
      }
      key.Items = items();  // now linked to the new run's entries
      fRunKey = std::move(key);
      fRunShaped = true;
    }
  }

  const double k = fScaleFactor / GetPaintScale();
  const TPointF o{static_cast<float>(fOrigin.X - fCurrentOffsetUnits.X * k),
                  static_cast<float>(fOrigin.Y - fCurrentOffsetUnits.Y * k)};
  if (fGlyphRun && fShaper) {
    fShaper->CalcPositions(*fGlyphRun, fRect, fScaleFactor, o, fActiveMetrics, mode);
    if (aCompensate && !IsTextTool()) {
      const TPointF d = CurrentGlyphOffset();
      fShaper->Scroll(*fGlyphRun, d.X, d.Y);
    }
  }

  // The caret: after the last glyph before the current one, before the
  // current one.
  auto round = [](double v) { return static_cast<float>(RoundToInt(v)); };
  fCursorPos = o;
  if (fActiveMetrics) fCursorPos.X = o.X + round(fActiveMetrics->f_hcof * fScaleFactor);
  if (!fGlyphRun) return;
  bool found = false;
  for (int32_t s = 0; s < fGlyphRun->Count() && !found; ++s) {
    TScriptSegment* segment = fGlyphRun->Items(s);
    const bool ltr = segment->IsLTR();
    for (int32_t i = 0; i < segment->Count(); ++i) {
      TGlyphPositioning* g = segment->Items(i);
      if (g->IsCurrent()) {
        fCursorPos = TPointF{round(ltr ? g->fLeft : g->fRight), round(g->fBase)};
        found = true;
        break;
      }
      if (g->IsNewLine())
        fCursorPos = TPointF{o.X, round(g->fBase) + static_cast<float>(g->fLineHeight)};
      else
        fCursorPos = TPointF{round(ltr ? g->fRight : g->fLeft), round(g->fBase)};
    }
  }
}

}  // namespace vc
