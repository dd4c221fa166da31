#pragma once
// The category tree beside the overview's glyph list.
//
// TFrameCategory owns the overview's category manager (CreateCategoryManager)
// and shows it in vstTree, a QTreeView over TCategoryTreeModel. The model has
// one row per category, made once by Initialize (a virtual category adds no
// row; its children take its place); afterwards rows are only hidden and
// shown (setRowHidden), selected, expanded and collapsed. Picking a category
// fires OnCategoryChange, which the overview answers by executing it into
// the glyph list. The names of collapsed parents are kept in the
// OverviewColCat setting ("|"-delimited).
//
// Drops: local font files go to DragFontFiles; glyphs dragged from the
// owning overview's list (kGlyphListMimeType with this frame's font id) are
// accepted on an export, tag or OpenType-class category and reported through
// OnGlyphsDropped. Main thread only.

#include <QAbstractItemModel>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/qt/kbl_language_manager_qt.h"

class QAction;

namespace vc {

class TAbstractCategory;
class TAppSettings;
class TCategoryManager;
class TCategoryGlyphChanges;
class TFontContainer;
class TFrameCategory;

enum class TCategoryPopupAction { cpaAddCharacters, cpaCompleteCategory };

using TOnCategoryChange = std::function<void(TFrameCategory* aSender, TAbstractCategory* aNewCat)>;
using TOnCategoryPopupInit = std::function<void(TFrameCategory* aSender, TAbstractCategory* aCat,
                                                TCategoryPopupAction aPopupAction, bool& aEnabled)>;
using TOnCategoryPopupClick =
    std::function<void(TFrameCategory* aSender, TAbstractCategory* aCat, TCategoryPopupAction aPopupAction)>;

// What glyphs dropped on a category ask of the overview's selection helper.
struct TCategoryGlyphDrop {
  enum class TKind { cgdIncludeExports, cgdTag, cgdSetType } Kind;
  // The export tag, the tag index (-1: no tag) or the OpenType class ordinal.
  int32_t Value;
};
using TOnGlyphsDropped = std::function<void(TFrameCategory* aSender, const TCategoryGlyphDrop& aDrop)>;

// One row per category of the manager's tree (virtual ones left out).
class TCategoryTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TCategoryTreeModel(QObject* aParent = nullptr);
  ~TCategoryTreeModel() override;

  // Makes the rows for the tree under aRoot (once; a second call rebuilds).
  void Build(TAbstractCategory* aRoot);
  TAbstractCategory* Category(const QModelIndex& aIndex) const;
  // The row of a category; invalid when it has none.
  QModelIndex IndexOf(const TAbstractCategory* aCategory) const;
  // Every row depth first, parents before children.
  std::vector<QModelIndex> AllIndexes() const;
  // Redraws the texts (counts changed).
  void RefreshTexts();

  QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = {}) const override;
  QModelIndex parent(const QModelIndex& aIndex) const override;
  int rowCount(const QModelIndex& aParent = {}) const override;
  int columnCount(const QModelIndex& aParent = {}) const override;
  QVariant data(const QModelIndex& aIndex, int aRole) const override;
  Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

  // The progress text role of a row.
  static constexpr int kProgressRole = Qt::UserRole + 1;

private:
  struct TNode;
  void AddChildren(TNode* aParentNode, TAbstractCategory* aCategory);
  TNode* NodeOf(const QModelIndex& aIndex) const;
  std::unique_ptr<TNode> fRoot;
  std::vector<TNode*> fAll;
};

// Name, right-aligned progress and the tag flag of a row.
class TCategoryTreeDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TCategoryTreeDelegate(QTreeView* aTree);
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
  // Counts are drawn only when a row's content rectangle ends beyond this.
  static constexpr int kMinRightForProgress = 150;
  // The flag's pole and pennant for an image width, around the content
  // rectangle aContent (pole rectangle, pennant corners).
  static void FlagGeometry(int aImageWidth, const QRect& aContent, QRect& aPole, QPolygon& aPennant);

private:
  QTreeView* fTree;
};

class TBpmCategory : public QMenu {
  Q_OBJECT
public:
  explicit TBpmCategory(QWidget* aParent);
  QAction* miAddCharacters;
  QAction* miCompleteCategory;
};

// The tree widget; drags and drops go to its frame.
class TCategoryTreeView : public QTreeView {
  Q_OBJECT
public:
  explicit TCategoryTreeView(TFrameCategory* aFrame);

protected:
  void dragEnterEvent(QDragEnterEvent* aEvent) override;
  void dragMoveEvent(QDragMoveEvent* aEvent) override;
  void dropEvent(QDropEvent* aEvent) override;
  void currentChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious) override;

private:
  TFrameCategory* fFrame;
};

class TFrameCategory : public TQMBaseFrame {
  Q_OBJECT
public:
  explicit TFrameCategory(QWidget* aParent = nullptr);
  ~TFrameCategory() override;

  TCategoryManager& CategoryManager() const { return *fCatMgr; }
  TCategoryTreeView* vstTree() const { return fTree; }
  TCategoryTreeModel& Model() const { return *fModel; }
  TBpmCategory* PopupMenu() const { return fPopup; }

  // The settings holding OverviewColCat (not owned; none: nothing stored).
  void SetSettings(TAppSettings* aSettings) { fSettings = aSettings; }
  // The id of the font whose glyphs may be dropped here.
  void SetFontId(uint32_t aFontId) { fFontId = aFontId; }

  // Builds the rows once and expands every parent whose name is not stored
  // as collapsed.
  void Initialize();
  // One pass of the model (after the edits aChanges names, when given); the
  // selection then follows (re-executing the selected category, or a
  // visible neighbour when it was hidden).
  void RecalculateCategories(TFontContainer& aFontContainer, bool aFull,
                             const TCategoryGlyphChanges* aChanges = nullptr);
  TAbstractCategory* GetSelectedCategory() const;
  // The first top-level all-glyphs category.
  TAbstractCategory* GetGlyphsCategory() const;
  void ReinitDPIAwareness(int aCurrentPPI);
  void StyleChanged();

  TOnCategoryChange OnCategoryChange;
  TOnCategoryPopupInit OnCategoryPopupInit;
  TOnCategoryPopupClick OnCategoryPopupClick;
  TDragFontFiles DragFontFiles;
  TOnGlyphsDropped OnGlyphsDropped;

  // The collapsed display names (sorted, without duplicates).
  const std::vector<std::string>& Collapsed() const { return fCollapsed; }

  // Used by the tree widget.
  bool AcceptsDrop(const QMimeData& aData, const QPoint& aPos) const;
  void HandleDrop(const QMimeData& aData, const QPoint& aPos);
  void FocusChanged(const QModelIndex& aIndex);
  // Glyphs may be dropped on an export, tag or OpenType-class category.
  static bool CategoryAcceptsGlyphs(const TAbstractCategory* aCategory);

private:
  void BuildTreeView();
  void UpdateTreeVisibility();
  void StoreColCat();
  void ModelRequest(TAbstractCategory* aCategory);
  QModelIndex FallbackFor(const QModelIndex& aIndex) const;
  void PopupAboutToShow();
  void PopupClicked(TCategoryPopupAction aAction);

  std::unique_ptr<TCategoryManager> fCatMgr;
  TCategoryTreeModel* fModel;
  TCategoryTreeView* fTree;
  TBpmCategory* fPopup;
  QPersistentModelIndex fDefaultCategoryNode;
  std::vector<std::string> fCollapsed;
  bool fSkipStoreColCat = true;
  TAppSettings* fSettings = nullptr;
  uint32_t fFontId = 0;
};

}  // namespace vc
