#pragma once
// The "Masters and Layers" panel: a tree of the font's masters and of what
// the glyph of the active document holds per master (elements, helper and
// smart layers, reference artwork), the smart axes, the colour members and
// the SVG document (TLayersPanelModel). The tree's selection, the model's
// focus and the glyph window's editing state follow each other both ways;
// rows show a thumbnail and marks for visibility, lock and colour that the
// user toggles in place. Its toolbar, context menu and their commands are in
// frames_layers_commands.cpp.
//
// The panel never listens to the font: the main window calls SetData,
// RefreshData and SyncSelection from its refresh of the panels, and
// LayerChanged and LayerChange when layers switch elsewhere. What the panel
// needs of the main window goes through ILayersPanelHost.

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "views/layerspanel_model.h"

class QAction;
class QColorDialog;
class QImage;
class QMenu;
class QToolBar;
class QToolButton;

namespace vc {

class IGlyphEditCommands;
class TAppSettings;
class TFontPalette;
class TFrameGlyph;
class TFrameLayers;
class TTrueTypeFontManager;

// What the panel asks of the main window about the active document.
class ILayersPanelHost {
public:
  virtual ~ILayersPanelHost() = default;
  virtual TActiveForm ActiveForm() = 0;
  // The active document can be used (no switch in progress).
  virtual bool IsAvailable() = 0;
  // Grows with every change of the active document or its font.
  virtual int32_t Counter() = 0;
  virtual TTrueTypeFontManager* FontManager() = 0;
  // The program's settings (EditAcrossLayers, ForceLightGlyphBackground).
  virtual TAppSettings& Settings() = 0;
  virtual TGlyphContainer* SelectedGlyph() = 0;
  // The layer shown (the master of the design location), or null.
  virtual TBaseLayer* BaseLayer() = 0;
  // The active glyph window; null when an overview is active.
  virtual TFrameGlyph* FrameGlyph() = 0;
  // The document's editing commands of the glyph windows; null without one.
  virtual IGlyphEditCommands* GlyphEditCommands() = 0;
  // The active document moves to aLayer.
  virtual void UpdateLayer(TBaseLayer* aLayer) = 0;
  // Repaints the glyph windows of the active font.
  virtual void UpdateActiveGlyphForms() = 0;
  // The main window's refresh of menus and panels.
  virtual void RefreshMenusAndPanels(TModelChanges aChanges) = 0;
  // Fills "Add Layer" with one entry per master of the active font.
  virtual void FillAddOutlineLayerPopup(QMenu& aMenu) = 0;
  virtual void ToggleCompatibility(TCompatibilityOption aOption) = 0;
  // The colour-member dialog of the glyph at the layer shown.
  virtual void ShowAddColorGlyphMember(int32_t aGlyphIndex) = 0;
  // Traces aBitmap (aMultiplier units per pixel, its lower left corner at
  // aPosition in font units) into contours of the glyph window's active
  // layer as one undo step.
  virtual void ImportFromBackground(TFrameGlyph& aFrame, const QImage& aBitmap, double aMultiplier,
                                    const TPoint& aPosition) = 0;
};

// The view's rows: the model's nodes, identified by their flat index.
class TLayersItemModel : public QAbstractItemModel {
  Q_OBJECT
public:
  static constexpr int kColumnCount = 5;
  enum TColumn { colName, colOther, colVisibility, colLock, colColor };
  explicit TLayersItemModel(TLayersPanelModel& aModel, QObject* aParent = nullptr);
  QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& aIndex) const override;
  int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& = QModelIndex()) const override { return kColumnCount; }
  QVariant data(const QModelIndex& aIndex, int aRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;
  // The node of an index; null for an invalid one.
  TLayerNode* Node(const QModelIndex& aIndex) const;
  QModelIndex IndexOf(const TLayerNode* aNode, int aColumn = 0) const;
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }

private:
  TLayersPanelModel& fModel;
};

// The tree: the mark columns take their clicks before the tree's own
// handling (OnMouseDownHook answers true when it handled the press).
class TLayersTreeView : public QTreeView {
  Q_OBJECT
public:
  explicit TLayersTreeView(QWidget* aParent = nullptr);
  std::function<bool(QMouseEvent* aEvent)> OnMouseDownHook;

protected:
  void mousePressEvent(QMouseEvent* aEvent) override;
};

class TFrameLayers : public TQMBaseFrame {
  Q_OBJECT
public:
  explicit TFrameLayers(QWidget* aParent = nullptr);
  ~TFrameLayers() override;

  // Points the panel at the host's active document and rebuilds.
  void SetData(ILayersPanelHost* aHost);
  // Repaints when the active document's counter moved.
  void RefreshData();
  // The focus again from the glyph window, shown in the tree.
  void SyncSelection();
  void GlyphSelectionChanged() { UpdateActionStates(); }
  // Follows a layer switch made elsewhere (master focus only).
  void LayerChanged(TBaseLayer* aLayer);
  // The previous or next master node from the focused node; its master,
  // or null.
  TFontMaster* LayerChange(TLayerChange aLayerChange);
  // Focuses the master at aTuple.
  void TupleChanged(const TVarTuple& aTuple);
  void StyleChanged();
  // The screen density changed: the mark columns take their 96-DPI width
  // scaled to aNewPPI.
  void ChangeScale(int aNewPPI);

  // ---- parts (tests drive them)
  TLayersPanelModel& Model() { return *fModel; }
  TLayersTreeView* Tree() const { return vstMasters; }
  TLayersItemModel* ItemModel() const { return fItemModel; }
  QToolBar* Toolbar() const { return tbMasters; }
  QMenu* ContextMenu() const { return pmContextMenu; }
  // The panel's action of that objectName, or null.
  QAction* Action(const std::string& aName) const;
  // How often the panel pushed a selection into the glyph window.
  int32_t EditorSyncCount() const { return fEditorSyncCount; }

  // ---- internal operations, shared with the commands
  void RebuildTree();
  void DeriveFocusFromEditor();
  void ApplyFocusToTree();
  void ApplyFocusToEditor();
  void PushColorSelection();
  TFontMaster* OwningMaster(const TLayerNode* aNode) const;
  TGlyphLayerNew* ElementParentLayer(const TLayerNode* aNode) const;
  TFontMaster* FocusedMaster() const { return fModel->FocusState().MasterRef; }
  TLayerNode* FocusedNode() const;
  void UpdateActionStates();
  // The context menu's entries for the focused node.
  void ContextMenuPopup();
  // Draws one cell (the delegate calls it).
  void DrawCell(QPainter& aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex);

  // Dialog hooks for tests; unset, the real dialogs open.
  std::function<bool(TColor& aColor)> OnChooseColor;
  std::function<bool(const TFontPalette& aPalette, int32_t aCurrent, int32_t& aResult)> OnPickPaletteEntry;
  std::function<std::string()> OnOpenPictureFile;

protected:
  void changeEvent(QEvent* aEvent) override;

private:
  void CreateActions();
  void CreateToolbar();
  void CreateContextMenu();
  void TreeSelectionChanged();
  void TreeExpansionChanged(const QModelIndex& aIndex, bool aExpanded);
  bool TreeMouseDown(QMouseEvent* aEvent);
  bool Current() const;
  void MarkModified();
  void RepaintGlyphWindows();
  int32_t GlyphIndex() const;
  void ScaleColumns(double aRatio);

  // ---- commands (frames_layers_commands.cpp)
  void acDeleteExecute();
  void acAddHelperLayerExecute();
  void acAddColorMemberExecute();
  void acCopyToBackgroundExecute();
  void acSwapWithBackgroundExecute();
  void acClearBackgroundExecute();
  void acDuplicateExecute();
  void OrderExecute(TOrderAction aAction);
  void acPropertiesExecute();
  void acAddSmartAxisExecute();
  void acAddSmartLayerExecute();
  void acAddRefArtworkFromFileExecute();
  void acAddRefArtworkFromClipboardExecute();
  void acAddRefArtworkFromGlyphExecute();
  void acConvertArtworkToContoursExecute();
  void acEditAcrossLayersExecute();
  void SvgCommand(int aKind);
  void AddArtwork(std::unique_ptr<TReferenceArtworkItem> aItem);
  void FocusLastHelper(TFontMaster* aMaster);

  std::unique_ptr<TLayersPanelModel> fModel;
  TUpdateStatus fUpdateStatusVariationCoordinates = TUpdateStatus::usIdle;
  bool fDerivingSelection = false;
  bool fSyncingFromPanel = false;
  bool fProgrammaticExpand = false;
  ILayersPanelHost* fHost = nullptr;
  TFrameGlyph* fFrameGlyph = nullptr;
  TTrueTypeFontManager* fFontManager = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  int32_t fViewCounter = -1;
  int32_t fEditorSyncCount = 0;

  QWidget* dckMasters = nullptr;
  QToolBar* tbMasters = nullptr;
  TLayersTreeView* vstMasters = nullptr;
  TLayersItemModel* fItemModel = nullptr;
  QMenu* pmContextMenu = nullptr;
  QMenu* miAddLayer = nullptr;
  std::vector<QAction*> acActions;
  QAction* miCtxAddSmartAxis = nullptr;
  QAction* miCtxAddSmartLayer = nullptr;
  QAction* miCtxSep1 = nullptr;
  QAction* miCtxSep2 = nullptr;
  QAction* miCtxSep3 = nullptr;
  QAction* miCtxSep4 = nullptr;
  QAction* fMiCtxSVGSep = nullptr;
  QAction* fMiCtxSVGEdit = nullptr;
  QAction* fMiCtxSVGLoad = nullptr;
  QAction* fMiCtxSVGSave = nullptr;
  QAction* fMiCtxSVGConvertCOLR = nullptr;
  QAction* fMiCtxSVGDelete = nullptr;
  QAction* fMiCtxSVGAdd = nullptr;
};

}  // namespace vc
