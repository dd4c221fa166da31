#pragma once
// The designer's proofing window: steps through the shaping of the
// designer's preview text. The designer shapes the text twice, completely
// with a trace of every feature, lookup, subtable, rule and glyph action,
// and up to a breakpoint (a trace node); this window shows the complete
// run's trace as a tree, lets the user choose the breakpoint or move it
// lookup by lookup or action by action, and draws the run as it stands at
// the breakpoint. Glyphs selected in that picture filter the tree to the
// trace nodes that touched them.
//
// The window never shapes: it hands the breakpoint to the designer and
// receives both runs back (borrowed). Before the designer empties a run it
// calls ReleaseGlyphRun, so the window never holds a freed trace node or
// glyph. While hidden it only stores what it receives; showing it builds
// the tree and draws.

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/qt/forms_placement.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QLineEdit;
class QRubberBand;
class QSpinBox;
class QSplitter;
class QToolBar;
class QTreeView;

namespace vc {

class TAppSettings;
class TBaseLayerInstance;
class TFlatTreeModel;
class TGlyphRun;
class TImageList;
class TOTLFDebugBase;
class TPreviewPaintBox;
class TTrueTypeFontManager;

class TOpenTypeDesignerProofingForm : public TQMBaseWidgetForm {
  Q_OBJECT
public:
  using TTraceEvent = std::function<void(TOpenTypeDesignerProofingForm& aSender, const TOTLFDebugBase* aNode)>;
  // Which trace nodes a step stops at.
  using TTraceClass = bool (*)(const TOTLFDebugBase& aNode);
  static bool IsLookupNode(const TOTLFDebugBase& aNode);
  static bool IsActionNode(const TOTLFDebugBase& aNode);

  // A tool window of aOwner's window; the drawing metrics are aInstance's.
  TOpenTypeDesignerProofingForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager, TBaseLayerInstance& aInstance,
                                TAppSettings& aSettings, TFormPlacementHooks aPlacement = {});
  ~TOpenTypeDesignerProofingForm() override;

  // The completely shaped run with its trace: the tree is rebuilt.
  void UpdateGlyphRunComplete(TGlyphRun* aRun);
  // The run shaped up to the breakpoint: the selection empties and the
  // picture is redrawn.
  void UpdateGlyphRunBreakPoint(TGlyphRun* aRun);
  // aRun is about to be emptied: nothing of it stays reachable.
  void ReleaseGlyphRun(const TGlyphRun& aRun);
  void UpdatePreviewSettings(int aFontSize) { fFontSize = aFontSize; }
  int FontSize() const { return fFontSize; }

  // Both do nothing while the window is hidden.
  void FillProofing();
  void UpdatePreview();
  // With "Filter" on and glyphs selected, only the trace nodes that touched
  // them (and their parents) stay; otherwise every node.
  void ApplyFilter();
  // Chooses aNode (none: run to completion) as the breakpoint.
  void SetBreakPoint(const TOTLFDebugBase* aNode);
  void TreeNext(TTraceClass aClass);
  void TreePrevious(TTraceClass aClass);
  // The selected glyphs of the breakpoint run.
  const TGlyphPositioningList& FilterList() const { return fFilterList; }
  // The trace node of the tree's current row, or nullptr.
  const TOTLFDebugBase* CurrentNode() const;
  TFlatTreeModel& Model() const { return *fModel; }
  // Icons at the window's scale (on creation and screen changes).
  void UpdateDPIScaling();

  TTraceEvent fDebugDataOnSelectItem;
  TTraceEvent fDebugDataOnSetBreakPoint;

  QWidget* pnlPreview;
  TPreviewPaintBox* imPreview;
  QToolBar* tbPreview;
  QSpinBox* seFontSize;
  QLineEdit* edPreviewOutput;
  QSplitter* splContent;
  QToolBar* tbMain;
  QTreeView* vstProofing;
  QAction *acBreakpoint, *acRestart, *acPreviousLookup, *acPreviousMatch, *acNextMatch, *acNextLookup, *acComplete,
      *acFilter, *acCompact, *acSpecialFill;

protected:
  void showEvent(QShowEvent* aEvent) override;
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  QAction* MakeAction(const char* aName, const char* aCaption, int aImage, bool aCheckable);
  void AddTraceNode(int32_t aParent, const TOTLFDebugBase& aNode);
  QVariant NodeData(const TOTLFDebugBase& aNode, int aRole) const;
  void PreviewMouseDown(const QMouseEvent& aEvent);
  void PreviewMouseMove(const QMouseEvent& aEvent);
  void PreviewMouseUp(const QMouseEvent& aEvent);
  void Walk(TTraceClass aClass, bool aForward);
  // The node whose trace node is at the breakpoint; 0 for none.
  int32_t BreakPointNode() const;
  void SelectNode(int32_t aNode);
  int PPI() const;

  TTrueTypeFontManager& fFontManager;
  TBaseLayerInstance& fBaseLayerInstance;
  TAppSettings& fSettings;
  TFormPlacementHooks fPlacement;
  TGlyphRun* fGlyphRunBreakpoint = nullptr;
  TGlyphRun* fGlyphRunComplete = nullptr;
  int fFontSize = 32;
  TGlyphPositioningList fFilterList;
  bool fPreviewRectStart = false;
  bool fPreviewRectStarted = false;
  QPoint fFilterPosStart;
  QPoint fFilterPosEnd;
  int fDragDist = 3;
  bool fCreating = true;
  bool fRestoringCurrent = false;
  TFlatTreeModel* fModel;
  QRubberBand* fRubberBand = nullptr;
  const TImageList* fTreeIcons = nullptr;
};

}  // namespace vc
