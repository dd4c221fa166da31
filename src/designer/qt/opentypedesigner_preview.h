#pragma once
// The OpenType designer's text preview: the bottom panel shapes a line of
// sample text with the designer's working copy of the feature set (the
// program's own shaping engine) and draws the result at a chosen size, so
// an edit shows at once. Two runs are kept: the complete run, which is
// drawn, and the breakpoint run, shaped with the trace breakpoint for the
// proofing window. Clicking a shaped glyph asks the window to go to the
// lookup that last acted on it.
//
// The panel is inert until Initialize; from then on every RefreshPreview
// shapes the whole text again (under a 5000 ms limit) and draws one image.
// It edits the program-wide preview feature tags and the layout-mode
// setting in place; both outlive the window.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "designer/opentypedesigner_common_active.h"
#include "fontdata/font_data_types_records.h"
#include "layout/otlf_featureset_helpers.h"

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QScrollBar;
class QSpinBox;
class QToolButton;

namespace vc {

class TAppSettings;
class TBaseLayerInstance;
class TFontContainer;
class TGlyphRun;
class TOTLFDebugBase;
class TOpenTypeFeatureSet;
class TPreviewPaintBox;

class TOpenTypeDesignerPreview : public QWidget {
  Q_OBJECT
public:
  // The choices of cbFeatures.
  enum TFeatureChoice { fcCustom = 0, fcDefault = 1, fcKerning = 2, fcNone = 3, fcAllKnown = 4 };

  // Shapes aFeatureSet (the working copy of aFont's set) at aLayer's
  // location; none of them is owned.
  TOpenTypeDesignerPreview(QWidget* aParent, TFontContainer& aFont, TOpenTypeFeatureSet& aFeatureSet,
                           TAppSettings& aSettings, TBaseLayerInstance& aLayer);
  ~TOpenTypeDesignerPreview() override;

  // Fills the boxes (the stored script and language, the stored text and
  // size); from then on RefreshPreview draws (the window's bracket end
  // draws the first picture).
  void Initialize();
  bool Ready() const { return fReady; }
  // Stores text, size, script and language in the settings.
  void StoreSettings();

  // Re-shapes and redraws: with aComplete the complete run (drawn, handed
  // to OnCompleteRun), with aBreakpoint the breakpoint run (OnBreakpointRun).
  // Nothing before Initialize or while the picture has no area. Drawing
  // errors go to the exception reporter; the previous picture stays.
  void RefreshPreview(bool aComplete, bool aBreakpoint);
  // Empties and shapes aRun with the chosen script and language, the
  // preview feature tags, the alternate index and the layout mode; a
  // shaping error (the time limit too) leaves it empty.
  void ShapeRun(TGlyphRun& aRun, bool aBreakpointEnabled);
  // Sets the breakpoint index on both runs and re-shapes the breakpoint run.
  void SetBreakPoint(int32_t aIndex);

  // aScript / aLanguage: display names (empty: keep the boxes' choices).
  void FillScripts(const std::string& aScript, const std::string& aLanguage);
  void FillLanguages(const std::string& aLanguage);
  void FillPreviewFeatures();
  TScriptLanguageInfo SelectedScriptLanguage() const;
  // The preview text as shaping takes it, as text ("Copy Input as Text").
  std::string InputAsText() const;
  // The size the picture is drawn at: the box's value within 4 .. 2000.
  int PreviewSize() const;

  TGlyphRun& GlyphRunComplete() const { return *fGlyphRunComplete; }
  TGlyphRun& GlyphRunBreakpoint() const { return *fGlyphRunBreakpoint; }
  // Counters for tests and the benchmark: complete refreshes that drew,
  // and runs shaped.
  int64_t RefreshCount() const { return fRefreshCount; }
  int64_t ShapeCount() const { return fShapeCount; }

  // The window's side: go to a trace node's place (the last action on a
  // clicked glyph); the text of the shown
  // page's selection ("+"; empty without a page); the runs for the proofing
  // and explorer windows.
  std::function<void(const TOTLFDebugBase*)> OnGoToTraceItem;
  std::function<std::string()> OnSelectionToPreviewText;
  std::function<void(TGlyphRun&)> OnCompleteRun;
  std::function<void(TGlyphRun&)> OnBreakpointRun;
  // Before a run is emptied for shaping: whoever holds parts of it lets go.
  std::function<void(const TGlyphRun&)> OnReleaseRun;
  // The document's outline options for the picture's density (the font's
  // own when not set).
  std::function<void(TOutlineDrawOptions& aOptions, int32_t aPPI)> InitOutlineDrawOptions;

  QWidget* pnlPreviewTop;
  QComboBox* edPreviewText;
  QToolButton* btnAddSelectionToPreview;
  QComboBox* cbOTLFScripts;
  QComboBox* cbOTLFLanguages;
  QComboBox* cbFeatures;
  QSpinBox* sePreviewSize;
  QSpinBox* seAlternates;
  QListWidget* clbFeatures;
  TPreviewPaintBox* pbPreview;
  QScrollBar* sbPreview;
  QLineEdit* edPreviewOutput;
  QMenu* pmPreview;
  QAction* acCopyInputAsText;
  QAction* acLayoutBasic;
  QAction* acLayoutShapingEngine;

protected:
  void resizeEvent(QResizeEvent* aEvent) override;
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  void BuildLayout();
  void DrawComplete();
  void FeatureChoiceChosen(int aIndex);
  void FeatureChecked(QListWidgetItem* aItem);
  void SetLayoutMode(bool aShapingEngine);
  void FitFeatureColumns();
  void MouseDown(QMouseEvent& aEvent);
  void MouseMove(QMouseEvent& aEvent);
  bool Wheel(QWheelEvent& aEvent);
  void ClampScrollPosition(int aPosition);
  int PPI() const;

  TFontContainer& fFont;
  TOpenTypeFeatureSet& fFeatureSet;
  TAppSettings& fSettings;
  TBaseLayerInstance& fLayer;
  std::unique_ptr<TGlyphRun> fGlyphRunComplete;
  std::unique_ptr<TGlyphRun> fGlyphRunBreakpoint;
  bool fReady = false;
  bool fFilling = false;
  bool fDrawing = false;
  int64_t fRefreshCount = 0;
  int64_t fShapeCount = 0;
};

}  // namespace vc
