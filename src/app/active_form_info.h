#pragma once
// Which document of the main window is the active one, and
// what belongs to it. Menus, toolbars and tool panels always act on one
// document; the record hands out, on demand, its font document, glyph,
// layer and layer instance. The main window owns one and switches it when
// the focus moves into another document; every action and panel asks it
// before acting.
//
// A switch is two steps: BeginActivate when the document takes the focus,
// CommitActivate when the main window handles the posted activation. In
// between (and after the active document was closed, until the next
// commit) nothing is available. Every switch and every Invalidate raises
// Counter, so a caller that stored it can tell whether anything changed.
// Main thread only.
//
// The documents are reached through IActiveFontFrame and IActiveGlyphFrame,
// which the overview and the glyph window implement.

#include <cstdint>
#include <memory>

#include "app/activepanelinfo.h"
#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TBaseLayer;
class TBaseLayerInstance;
class TGlyphContainer;
class TGlyphLayerMaster;
class TGlyphLayerNew;
class TLayerInstance;
class TTrueTypeFontManager;
class TVarTuple;

class TActiveFormInfo : public TObjectEx {
public:
  TActiveFormInfo();
  ~TActiveFormInfo() override;
  TActiveFormInfo(const TActiveFormInfo&) = delete;
  TActiveFormInfo& operator=(const TActiveFormInfo&) = delete;

  // Starts a switch to the document; false (and nothing changes) when it
  // is already the active one of that kind.
  bool BeginActivate(IActiveFontFrame* aFrame);
  bool BeginActivate(IActiveGlyphFrame* aFrame);
  // Ends the transition.
  void CommitActivate();
  // BeginActivate and CommitActivate; true when the active document changed
  // since the last time this was asked (the pending change is taken).
  bool Activate(IActiveFontFrame* aFrame);
  bool Activate(IActiveGlyphFrame* aFrame);
  // When the document is the active one: back to tafNone, in transition
  // until the next commit.
  void Closed(IActiveFontFrame* aFrame);
  void Closed(IActiveGlyphFrame* aFrame);

  // The derived values are recomputed before their next use; Counter grows.
  void Invalidate();
  // Recomputes the derived values when they are marked.
  void Update();

  TActiveForm GetActiveForm();
  TTrueTypeFontManager* FontManager();
  TGlyphContainer* GetSelectedGlyph();
  TGlyphLayerNew* GetLayer();
  // The layer of the shown design location, or null.
  TBaseLayer* BaseLayer();
  TBaseLayerInstance* LayerInstance();
  TGlyphLayerMaster* GetPrimary();
  int32_t Counter();
  bool SameFont() const { return fSameFont; }
  bool InTransition() const { return fInTransition; }
  // The recorded overview (also while its glyph window is active), without
  // any availability test.
  IActiveFontFrame* RecordedFrameFont() const { return fFrameFont; }
  IActiveGlyphFrame* RecordedFrameGlyph() const { return fFrameGlyph; }

  bool IsAvailable() const;
  // IsAvailable and nothing switched since aCounter was read.
  bool IsAvailableAt(int32_t aCounter) const;
  // The overview is available, whichever kind is active.
  bool IsAvailableFont() const;
  bool IsFont();
  bool IsGlyph();
  bool IsValidGlyph();
  bool IfFont(IActiveFontFrame*& aFrame);
  bool IfGlyph(IActiveGlyphFrame*& aFrame);

  // The active document copies its selection into the font document.
  void SyncActiveSelection();
  // The font document selects GetSelectedGlyph.
  void SyncSelectedGlyph();
  // The active document moves to aLayer; with synchronised coordinates the
  // overview and all its glyph windows do.
  void UpdateLayer(TBaseLayer* aLayer);
  void UpdateTupleEx(const TVarTuple& aTuple);
  // The active overview re-applies its settings and repaints its glyph
  // windows.
  void InvalidateFontPanels();

private:
  void Reset();
  void ResetDerived();
  bool StartSwitch(IActiveFontFrame* aFont, IActiveGlyphFrame* aGlyph, TActiveForm aKind);

  TActiveForm fActiveForm = TActiveForm::tafNone;
  IActiveFontFrame* fFrameFont = nullptr;
  IActiveGlyphFrame* fFrameGlyph = nullptr;
  bool fSameFont = false;
  int32_t fCounter = 0;
  bool fUpdateRequired = false;
  bool fInTransition = false;
  bool fPendingChange = false;
  TTrueTypeFontManager* fFontManager = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  TBaseLayerInstance* fLayerInstance = nullptr;
  TGlyphLayerNew* fLayer = nullptr;
  TGlyphLayerMaster* fPrimary = nullptr;
  std::unique_ptr<TLayerInstance> fInstanceObject;
};

}  // namespace vc
