#pragma once
// The "Validation" panel of the main window: the problem report of the
// active glyph and layer, built on request ("Refresh") or on every change
// of the active glyph, layer or selection while real-time validation is
// on. A double click on a line shows its place in the glyph window; the
// toolbar saves the report as text, switches the glyph windows' two
// problem overlays and runs the document's six outline repairs on its
// selection (one undo step each).
//
// Use: the main window makes one panel with a host, calls SetData with what
// is active after every change of document, glyph, layer or selection, and
// StyleChanged when the colours change. The panel holds the report it
// shows; the document, glyph, layer and glyph window are the caller's and
// are only used during SetData and the commands that follow it.
//
// Main thread only. Real-time validation stays small: layers whose outline
// exceeds the validation limits (TOutlineBase::AllowValidation) are not
// validated automatically, and the layers' findings are cached by the
// outline until it changes, so a refresh without an edit only rebuilds the
// tree.

#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "fontdata/font_data_types.h"
#include "runtime/qt/kbl_language_manager_qt.h"

class QAction;
class QFileDialog;
class QToolBar;

namespace vc {

class TAppSettings;
class TFrameGlyph;
class TGlyphContainer;
class TGlyphLayerNew;
class TProblemReportBuilder;
class TRecurReportList;
class TReportTreeModel;
class TTrueTypeFontManager;

// What the panel asks of the main window.
class IValidationPanelHost {
public:
  virtual ~IValidationPanelHost() = default;
  virtual TAppSettings& Settings() = 0;
  // The dock's caption: aCaption alone, or with " (%s)" and the selected
  // glyph's display name appended when aWithGlyph.
  virtual void SetPanelCaption(const std::string& aCaption, bool aWithGlyph) = 0;
  // Repaints every glyph window.
  virtual void UpdateAllGlyphForms() = 0;
  // The active document's selection becomes the font document's (before a
  // repair runs on it).
  virtual void SyncActiveSelection() = 0;
};

// What is active in the main window.
struct TValidationPanelData {
  TActiveForm ActiveForm = TActiveForm::tafNone;
  // Glyphs selected in the active overview (read for tafFont).
  int32_t OverviewSelectionCount = 0;
  TFrameGlyph* FrameGlyph = nullptr;
  TTrueTypeFontManager* FontManager = nullptr;
  TGlyphContainer* Glyph = nullptr;
  TGlyphLayerNew* Layer = nullptr;
};

// The report tree; it paints the panel's hint over its empty top line.
class TValidationTreeView : public QTreeView {
public:
  explicit TValidationTreeView(QWidget* aParent = nullptr) : QTreeView(aParent) {}
  // Drawn centred at the top after the rows; empty: nothing.
  void SetHint(const QString& aHint);
  const QString& Hint() const { return fHint; }

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  QString fHint;
};

class TFrameValidation : public TQMBaseFrame {
  Q_OBJECT
public:
  explicit TFrameValidation(IValidationPanelHost& aHost, QWidget* aParent = nullptr);
  ~TFrameValidation() override;

  // Takes what is active and runs Update (below).
  void SetData(const TValidationPanelData& aData);
  // The toolbar on the style's button face; the panel repainted.
  void StyleChanged();
  // Icons and row height for the panel's current scale.
  void ReinitDPIAwareness();

  const TRecurReportList& ProblemReport() const { return *fProblemReport; }
  // A report was built since the last clear.
  bool Validated() const { return fValidated; }
  int32_t SelectionCount() const { return fSelectionCount; }

  // Test hook: runs inside the report's build, after the "Active layer"
  // node was added and before the layer's findings are; it may raise.
  std::function<void()> OnBeforeLayerReport;

  QToolBar* tbValidation;
  QAction* acRealTime;
  QAction* acRefresh;
  QAction* acSave;
  QAction* acShowIntersecting;
  QAction* acShowWarningPoints;
  QAction* acCorrectContourDirection;
  QAction* acRemoveDuplicates;
  QAction* acRemoveEmptyElements;
  QAction* acRemoveRedundantPoints;
  QAction* acAddOnCurveExtremes;
  QAction* acFixDuplicateKnots;
  TValidationTreeView* vstValidation;
  QFileDialog* SaveDialog;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  IValidationPanelHost& fHost;
  std::unique_ptr<TRecurReportList> fProblemReport;
  TReportTreeModel* fModel;
  bool fValidated = false;
  bool fScreenWatched = false;
  int32_t fSelectionCount = 0;
  TFrameGlyph* fFrameGlyph = nullptr;
  TTrueTypeFontManager* fFontManager = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  TGlyphLayerNew* fLayer = nullptr;

  void CreateActions();
  void Update();
  void Validate();
  void BuildReport(TProblemReportBuilder& aBuilder);
  void ClearReport();
  void UpdateHint();
  void RefreshExecute();
  void SaveExecute();
  void Repair(void (TTrueTypeFontManager::*aCommand)());
  void NodeDoubleClicked(const QModelIndex& aIndex);
};

}  // namespace vc
