#pragma once
// What the main window's active-document record asks of the documents: an
// overview (IActiveFontFrame, implemented by TFrameFont) and a glyph window
// (IActiveGlyphFrame). The record keeps plain pointers to them and forgets a
// document when it is closed.

class QWidget;

namespace vc {

class TBaseLayer;
class TBaseLayerInstance;
class TGlyphContainer;
class TTrueTypeFontManager;
class TVarTuple;

class IActiveFontFrame {
public:
  virtual ~IActiveFontFrame() = default;
  // False until initialised, and again once closing was agreed.
  virtual bool Available() const = 0;
  virtual TTrueTypeFontManager* FontManager() const = 0;
  // Copies the overview's selection into the font document.
  virtual void SyncNeeded() = 0;
  // The focused cell's glyph when selected, else the first selected; null.
  virtual TGlyphContainer* BestSelectedGlyph() const = 0;
  virtual void UpdateLayer(TBaseLayer* aLayer) = 0;
  virtual void UpdateTupleEx(const TVarTuple& aTuple) = 0;
  // Re-applies the overview settings.
  virtual void UpdateTheOverview() = 0;
  virtual void InvalidateGlyphWindows() = 0;
  // The dock page holding the overview.
  virtual QWidget* DockPanel() const = 0;
};

class IActiveGlyphFrame {
public:
  virtual ~IActiveGlyphFrame() = default;
  // The overview the window was opened from.
  virtual IActiveFontFrame* FrameFont() const = 0;
  virtual bool ControllerAvailable() const = 0;
  virtual void SyncNeeded() = 0;
  virtual bool HasValidGlyph() const = 0;
  virtual TGlyphContainer* Glyph() const = 0;
  virtual TBaseLayerInstance& BaseLayerInstance() const = 0;
  virtual void UpdateLayer(TBaseLayer* aLayer) = 0;
  virtual void UpdateTupleEx(const TVarTuple& aTuple) = 0;
  virtual QWidget* DockPanel() const = 0;
};

}  // namespace vc
