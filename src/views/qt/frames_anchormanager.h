#pragma once
// The anchors panel: the OpenType anchors of the selected glyph at the
// layer the active document shows, one row per anchor (class, kind, X, Y).
// The rows follow the glyph's anchor selection both ways, X and Y are
// edited in place, and a toolbar adds, deletes and edits anchors, opens the
// anchor-class manager and toggles showing and locking anchors in the glyph
// windows.
//
// Rows are trusted only while the document that was active when they were
// built still is (the activation counter); otherwise every handler is
// inert until the next SetData. An in-place edit is applied after the tree
// has finished editing (a queued call); a failure is reported and the rows
// are rebuilt, so the cell shows the real value.

#include <QAbstractTableModel>

#include <functional>
#include <vector>

#include "runtime/qt/kbl_language_manager_qt.h"
#include "views/anchor_view.h"

class QAction;
class QMenu;
class QToolBar;
class QTreeView;

namespace vc {

class TBaseLayer;
class TFontMaster;
class TGlyphContainer;
class TGlyphLayerDesignHelper;
class TTrueTypeFontManager;

struct TChangeAnchor;

// What the panel asks of the main window about the active document.
class IAnchorsPanelHost {
public:
  virtual ~IAnchorsPanelHost() = default;
  virtual int32_t Counter() = 0;
  // The same document is active as when aCounter was read.
  virtual bool IsAvailableAt(int32_t aCounter) = 0;
  virtual TTrueTypeFontManager* FontManager() = 0;
  virtual TGlyphContainer* SelectedGlyph() = 0;
  // The layer shown (the active base layer), or null.
  virtual TBaseLayer* BaseLayer() = 0;
  // The glyph window's auxiliary layer when it is a design-helper layer.
  virtual TGlyphLayerDesignHelper* HelperLayer() = 0;
  // The document's anchor dialogs and the anchor-class manager.
  virtual void ShowAddAnchor(TGlyphContainer& aGlyph, TBaseLayer& aLayer, int32_t aX, int32_t aY) = 0;
  virtual void EditAnchor(TGlyphContainer& aGlyph, TFontMaster& aMaster, const TAnchorViewEntry& aEntry,
                          int32_t aX, int32_t aY) = 0;
  virtual void ShowAnchorManager() = 0;
  // The document's ModifyAnchor with the pending edit (one undo step).
  virtual void ModifyAnchor(const TChangeAnchor& aChange) = 0;
  // The view options of the glyph windows.
  virtual void ToggleShowAnchors() = 0;
  virtual void ToggleLockAnchors() = 0;
};

// The pending in-place edit.
struct TChangeAnchor {
  TGlyphContainer* Glyph = nullptr;
  TFontMaster* Master = nullptr;
  TAnchorViewEntry Entry;
  int32_t X = 0;
  int32_t Y = 0;
};

class TAnchorManagerFrame;

// The tree's four columns over the frame's rows.
class TAnchorItemModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TAnchorItemModel(TAnchorManagerFrame& aFrame);
  int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& aIndex, int aRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;
  Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
  bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) override;
  void Reset();

private:
  TAnchorManagerFrame& fFrame;
};

class TAnchorManagerFrame : public TQMBaseFrame {
  Q_OBJECT
public:
  explicit TAnchorManagerFrame(IAnchorsPanelHost& aHost, QWidget* aParent = nullptr);
  ~TAnchorManagerFrame() override;

  // Rebuilds the rows (or only their selection) from the active document.
  void SetData(bool aSelectionChangeOnly);
  void UpdateActions();

  const std::vector<TAnchorViewRow>& View() const { return fView; }
  QTreeView& Tree() const { return *vstAnchors; }
  QAction* Action(const char* aName) const;
  const TChangeAnchor& ChangeAnchor() const { return fChangeAnchor; }
  // Called with the error of a failed in-place edit (default: the error
  // message box).
  std::function<void(const std::string&)> OnEditError;

  void acAddAnchorExecute();
  void acDeleteAnchorExecute();
  void acEditExecute();
  void acAnchorManagerExecute();

private:
  friend class TAnchorItemModel;
  bool RowsTrusted();
  bool MasterLayer();
  void SyncTreeSelection();
  void TreeSelectionChanged();
  void CellEdited(int aRow, int aColumn, const QString& aText);
  void ApplyChangeAnchor();

  IAnchorsPanelHost& fHost;
  std::vector<TAnchorViewRow> fView;
  int32_t fViewCounter = -1;
  int fAnchorUpdateCount = 0;
  TChangeAnchor fChangeAnchor;
  QTreeView* vstAnchors = nullptr;
  TAnchorItemModel* fModel = nullptr;
  QToolBar* tbMain = nullptr;
  QMenu* pmPopupmenu = nullptr;
  QAction* acAddAnchor = nullptr;
  QAction* acDeleteAnchor = nullptr;
  QAction* acEdit = nullptr;
  QAction* acAnchorManager = nullptr;
  QAction* acAnchorsShow = nullptr;
  QAction* acAnchorsLock = nullptr;
};

}  // namespace vc
