/*
 * Shows the manager's categories as a tree and passes the user's focus, menu and drop actions to
 * the host's callbacks. BuildTreeView mirrors the categories in the model's nodes;
 * RecalculateCategories then updates the texts, hides rows whose category is not visible and
 * settles the focus. Focus changes by mouse, keyboard or code meet in FocusChanged, which calls
 * OnCategoryChange. The nodes point to categories they do not own, so the tree has to be built
 * again whenever the manager replaces them.
 */
#include "views/qt/categoryframe.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

#include "fontdata/glyph_tags.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_format.h"
#include "views/categories.h"
#include "views/categoryfactory.h"
#include "views/category_glyphs.h"
#include "views/category_glyphs_glyphtype.h"
#include "views/qt/glyph_list_view.h"

namespace vc {

// ---------------------------------------------------------------- model

struct TCategoryTreeModel::TNode {
  // Not owned; null only in the root node, which stands for no row.
  TAbstractCategory* Category = nullptr;
  TNode* Parent = nullptr;
  // The position in Parent's Children, hidden rows included. It stays right because children are
  // only ever appended until the next Build.
  int Row = 0;
  // Held by pointer so that a node keeps its address when the vector grows; fAll and the model
  // indexes refer to nodes by address.
  std::vector<std::unique_ptr<TNode>> Children;
};

TCategoryTreeModel::TCategoryTreeModel(QObject* aParent)
    : QAbstractItemModel(aParent), fRoot(std::make_unique<TNode>()) {}
TCategoryTreeModel::~TCategoryTreeModel() = default;

void TCategoryTreeModel::Build(TAbstractCategory* aRoot) {
  // The reset makes views drop their indexes, whose internal pointers lead to the nodes freed on
  // the next line.
  beginResetModel();
  fRoot = std::make_unique<TNode>();
  fAll.clear();
  if (aRoot) AddChildren(fRoot.get(), aRoot);
  endResetModel();
}

// A virtual category gets no row; its children move up to the place where it stood. With A, a
// virtual category holding B and C, and then D, the parent gets the rows A, B, C, D numbered 0 to
// 3. fAll receives the nodes depth first, each parent before its children.
void TCategoryTreeModel::AddChildren(TNode* aParentNode, TAbstractCategory* aCategory) {
  for (TAbstractCategory* child : aCategory->SubCategories()) {
    if (child->Properties().Contains(TCategoryFlag::cfVirtual)) {
      AddChildren(aParentNode, child);
      continue;
    }
    auto node = std::make_unique<TNode>();
    node->Category = child;
    node->Parent = aParentNode;
    node->Row = static_cast<int>(aParentNode->Children.size());
    // Taken before the move, which leaves the unique_ptr empty; fAll and the recursion need the
    // address.
    TNode* raw = node.get();
    aParentNode->Children.push_back(std::move(node));
    fAll.push_back(raw);
    AddChildren(raw, child);
  }
}

TCategoryTreeModel::TNode* TCategoryTreeModel::NodeOf(const QModelIndex& aIndex) const {
  return aIndex.isValid() ? static_cast<TNode*>(aIndex.internalPointer()) : fRoot.get();
}

TAbstractCategory* TCategoryTreeModel::Category(const QModelIndex& aIndex) const {
  return aIndex.isValid() ? NodeOf(aIndex)->Category : nullptr;
}

// Searches all nodes one by one. A category without a row, such as a virtual one or the manager's
// root, gives an invalid index, which callers must check.
QModelIndex TCategoryTreeModel::IndexOf(const TAbstractCategory* aCategory) const {
  for (TNode* node : fAll)
    if (node->Category == aCategory) return createIndex(node->Row, 0, node);
  return {};
}

// Parents come before their children, hidden rows are included, and the indexes hold only until
// the next Build.
std::vector<QModelIndex> TCategoryTreeModel::AllIndexes() const {
  std::vector<QModelIndex> result;
  result.reserve(fAll.size());
  for (TNode* node : fAll) result.push_back(createIndex(node->Row, 0, node));
  return result;
}

void TCategoryTreeModel::RefreshTexts() {
  if (fAll.empty()) return;
  // One signal per parent keeps the view's repaint to one pass.
  emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole, kProgressRole});
  // A changed range may span only rows with the same parent, so the top level is reported above
  // and each node with children gets a signal of its own here.
  for (TNode* node : fAll)
    if (!node->Children.empty())
      emit dataChanged(createIndex(0, 0, node->Children.front().get()),
                       createIndex(static_cast<int>(node->Children.size()) - 1, 0, node->Children.back().get()),
                       {Qt::DisplayRole, kProgressRole});
}

QModelIndex TCategoryTreeModel::index(int aRow, int aColumn, const QModelIndex& aParent) const {
  TNode* parent = NodeOf(aParent);
  if (aColumn != 0 || aRow < 0 || aRow >= static_cast<int>(parent->Children.size())) return {};
  return createIndex(aRow, 0, parent->Children[static_cast<size_t>(aRow)].get());
}

QModelIndex TCategoryTreeModel::parent(const QModelIndex& aIndex) const {
  if (!aIndex.isValid()) return {};
  TNode* parent = NodeOf(aIndex)->Parent;
  // The root node is never given out as an index; top-level rows report an invalid parent, as Qt
  // expects.
  if (!parent || parent == fRoot.get()) return {};
  return createIndex(parent->Row, 0, parent);
}

int TCategoryTreeModel::rowCount(const QModelIndex& aParent) const {
  // By Qt's convention only column 0 has children.
  if (aParent.column() > 0) return 0;
  return static_cast<int>(NodeOf(aParent)->Children.size());
}

int TCategoryTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TCategoryTreeModel::data(const QModelIndex& aIndex, int aRole) const {
  TAbstractCategory* cat = Category(aIndex);
  if (!cat) return {};
  switch (aRole) {
    case Qt::DisplayRole: return QString::fromStdString(cat->DisplayName());
    case kProgressRole: return QString::fromStdString(cat->DisplayProgress());
    case Qt::DecorationRole: {
      if (!dm) return {};
      // A tag with an entry shows its flag instead of an icon.
      if (auto* tag = dynamic_cast<TTagCategory*>(cat); tag && tag->TagEntry()) return {};
      TCategoryImageIndex image = cat->ImageIndex();
      // The enum value is an offset into the icon list, so reordering either one changes the
      // icons: value 3 picks icon 162.
      int index = image == TCategoryImageIndex::ciiNone ? 199 : 159 + static_cast<int>(image);
      return dm->ilIcons16.Icon(index);
    }
    default: return {};
  }
}

Qt::ItemFlags TCategoryTreeModel::flags(const QModelIndex& aIndex) const {
  if (!aIndex.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

// ---------------------------------------------------------------- delegate

TCategoryTreeDelegate::TCategoryTreeDelegate(QTreeView* aTree) : QStyledItemDelegate(aTree), fTree(aTree) {}

// Works out the flag of a tag row, left of the text and centred on the row. For a width of 16: g =
// 4, h = 8, l = 2, m = 1 and d = 5, so the pole starts 16 px left of the text, is 2 px wide and
// runs from 7 px above the centre to 5 px below it. The pennant starts 13 px left of the text and
// its tip ends 5 px before it.
void TCategoryTreeDelegate::FlagGeometry(int aImageWidth, const QRect& aContent, QRect& aPole, QPolygon& aPennant) {
  const int w = aImageWidth;
  const int g = static_cast<int>(std::nearbyint((w + 4) * 0.22));
  const int h = 2 * g;
  const int l = static_cast<int>(std::nearbyint((w + 24) / 20.0));
  const int m = static_cast<int>(std::nearbyint(w / 16.0));
  const int d = (w - h + l + m) / 2;
  const int centre = aContent.top() + aContent.height() / 2;
  const int left = aContent.left() - d - h - l - m;
  const int top = (centre - w / 2) + m;
  const int bottom = (centre - w / 2) + w - 2 * m;
  // A QRect made from two points includes both corners, hence the - 1.
  aPole = QRect(QPoint(left, top), QPoint(left + l - 1, bottom - 1));
  const int x = left + l + m;
  aPennant = QPolygon({QPoint(x, top), QPoint(x, top + h), QPoint(x + h, top + h / 2)});
}

// Lets the style draw the row without its text, then paints the progress at the right, the name in
// the space that is left and, for a tag with an entry, the flag.
void TCategoryTreeDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                  const QModelIndex& aIndex) const {
  QStyleOptionViewItem option(aOption);
  initStyleOption(&option, aIndex);
  const QString name = option.text;
  const QString progress = aIndex.data(TCategoryTreeModel::kProgressRole).toString();
  QStyle* style = option.widget ? option.widget->style() : fTree->style();
  // The text rectangle spans to the row's right edge, whatever the name's length.
  option.text = QStringLiteral(" ");
  QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
  r.setRight(option.rect.right());
  r.adjust(3, 0, -3, 0);
  // Emptied again after measuring, or the style would draw text under the name painted below.
  option.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, option.widget);
  const bool selected = option.state & QStyle::State_Selected;
  // The colours follow the focus of the tree, so a selected row turns to the inactive text colour
  // when the focus is elsewhere.
  QPalette::ColorGroup group = fTree->hasFocus() ? QPalette::Active : QPalette::Inactive;
  aPainter->save();
  aPainter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  aPainter->setFont(option.font);
  const QFontMetrics fm(option.font);
  int reserved = 0;
  // A narrow row drops the progress and gives the name the full width. With the right edge at 200
  // and a progress text 30 px wide, the progress gets 162 to 198 and the name ends at 162.
  if (r.right() > kMinRightForProgress && !progress.isEmpty()) {
    const int textWidth = fm.horizontalAdvance(progress);
    QRect pr(QPoint(r.right() - (textWidth + 8), r.top()), QPoint(r.right() - 2, r.bottom()));
    aPainter->drawText(pr, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                       fm.elidedText(progress, Qt::ElideRight, pr.width()));
    reserved = textWidth + 8;
  }
  QRect nr = r.adjusted(0, 0, -reserved, 0);
  aPainter->drawText(nr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fm.elidedText(name, Qt::ElideRight, nr.width()));

  auto* model = qobject_cast<const TCategoryTreeModel*>(aIndex.model());
  // Same test as in the model's data(), which returns no icon for these rows; change both together
  // or a row gets both or neither.
  if (auto* tag = model ? dynamic_cast<TTagCategory*>(model->Category(aIndex)) : nullptr; tag && tag->TagEntry()) {
    QRect pole;
    QPolygon pennant;
    FlagGeometry(fTree->iconSize().width() > 0 ? fTree->iconSize().width() : 16, r, pole, pennant);
    aPainter->fillRect(pole, QColor(0x80, 0x80, 0x80));
    aPainter->setPen(QColor(0x80, 0x80, 0x80));
    aPainter->setBrush(QColor::fromRgba(tag->TagEntry()->TagColor()));
    aPainter->drawPolygon(pennant);
  }
  aPainter->restore();
}

QSize TCategoryTreeDelegate::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const {
  QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
  // Every node has the tree's default height (19 until a density is applied).
  const int height = fTree->property("vcNodeHeight").toInt();
  size.setHeight(height > 0 ? height : 19);
  return size;
}

// ---------------------------------------------------------------- popup and tree widget

TBpmCategory::TBpmCategory(QWidget* aParent) : QMenu(aParent) {
  setObjectName("TBpmCategory");
  miAddCharacters = addAction("&Add Character(s)...");
  miAddCharacters->setObjectName("miAddCharacters");
  miCompleteCategory = addAction("&Complete Category");
  miCompleteCategory->setObjectName("miCompleteCategory");
}

TCategoryTreeView::TCategoryTreeView(TFrameCategory* aFrame) : QTreeView(aFrame), fFrame(aFrame) {
  setObjectName("vstTree");
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DropOnly);
}

void TCategoryTreeView::dragEnterEvent(QDragEnterEvent* aEvent) {
  // source() is set only for drags that began in this application, so files dragged in from
  // outside pass this test.
  if (aEvent->source() && !aEvent->mimeData()->hasFormat(kGlyphListMimeType)) {
    aEvent->ignore();  // an in-process widget drag other than a glyph list
    return;
  }
  // Only the kind of data is judged here; whether the row under the pointer takes it is decided on
  // each move.
  if (aEvent->mimeData()->hasUrls() || aEvent->mimeData()->hasFormat(kGlyphListMimeType)) {
    aEvent->setDropAction(Qt::CopyAction);
    aEvent->accept();
  } else {
    aEvent->ignore();
  }
}

void TCategoryTreeView::dragMoveEvent(QDragMoveEvent* aEvent) {
  if (fFrame->AcceptsDrop(*aEvent->mimeData(), aEvent->position().toPoint())) {
    aEvent->setDropAction(Qt::CopyAction);
    aEvent->accept();
  } else {
    aEvent->ignore();
  }
}

void TCategoryTreeView::dropEvent(QDropEvent* aEvent) {
  // Tested once more because the drop position decides which category receives the glyphs.
  if (!fFrame->AcceptsDrop(*aEvent->mimeData(), aEvent->position().toPoint())) {
    aEvent->ignore();
    return;
  }
  aEvent->setDropAction(Qt::CopyAction);
  aEvent->accept();
  fFrame->HandleDrop(*aEvent->mimeData(), aEvent->position().toPoint());
}

void TCategoryTreeView::currentChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious) {
  QTreeView::currentChanged(aCurrent, aPrevious);
  // The base class goes first, so the view has finished its own handling before the host's
  // callback runs.
  fFrame->FocusChanged(aCurrent);
}

// ---------------------------------------------------------------- frame

TFrameCategory::TFrameCategory(QWidget* aParent)
    : TQMBaseFrame(aParent), fCatMgr(CreateCategoryManager()) {
  setObjectName("FrameCategory1");
  fModel = new TCategoryTreeModel(this);
  fTree = new TCategoryTreeView(this);
  fTree->setModel(fModel);
  fTree->setItemDelegate(new TCategoryTreeDelegate(fTree));
  fTree->setHeaderHidden(true);
  fTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fTree->setSelectionMode(QAbstractItemView::SingleSelection);
  fTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  fTree->setRootIsDecorated(true);
  fTree->setIndentation(18);
  // Holds because sizeHint gives every row the same height; the view may then measure one row for
  // all.
  fTree->setUniformRowHeights(true);
  fTree->setIconSize(QSize(16, 16));
  fTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fTree->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->addWidget(fTree);

  fPopup = new TBpmCategory(this);
  connect(fPopup, &QMenu::aboutToShow, this, [this] { PopupAboutToShow(); });
  connect(fPopup->miAddCharacters, &QAction::triggered, this,
          [this] { PopupClicked(TCategoryPopupAction::cpaAddCharacters); });
  connect(fPopup->miCompleteCategory, &QAction::triggered, this,
          [this] { PopupClicked(TCategoryPopupAction::cpaCompleteCategory); });
  connect(fTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
    QModelIndex index = fTree->indexAt(aPos);
    // The menu acts on the selected category, so the clicked row is selected first. A click on
    // empty space keeps the selection.
    if (index.isValid()) fTree->setCurrentIndex(index);  // right click selects
    fPopup->popup(fTree->viewport()->mapToGlobal(aPos));
  });
  connect(fTree, &QTreeView::expanded, this, [this] { StoreColCat(); });
  connect(fTree, &QTreeView::collapsed, this, [this] { StoreColCat(); });
  fCatMgr->SetOnChange([this](TCategoryManager*, TAbstractCategory* aCategory) { ModelRequest(aCategory); });
}

TFrameCategory::~TFrameCategory() {
  // The view must stop asking the model before the categories go.
  fCatMgr->SetOnChange({});
  // The tree and the model are child objects, deleted only in the base class destructor, after
  // this class's own members are gone.
  fTree->setModel(nullptr);
}

void TFrameCategory::Initialize() { BuildTreeView(); }

// Reads the collapsed names, rebuilds the model, finds the default category and then restores
// visibility and expansion. Row states belong to the indexes that Build discards, so they have to
// be set after it.
void TFrameCategory::BuildTreeView() {
  fCollapsed.clear();
  if (fSettings) {
    for (std::string& name : SplitDelimitedText(fSettings->OverviewColCat, '|'))
      if (!name.empty()) fCollapsed.push_back(std::move(name));
    // Sorted because the binary search below needs it.
    std::sort(fCollapsed.begin(), fCollapsed.end());
    fCollapsed.erase(std::unique(fCollapsed.begin(), fCollapsed.end()), fCollapsed.end());
  }
  // setExpanded sends the expanded and collapsed signals; without this flag StoreColCat would
  // overwrite the saved names while they are still being restored.
  fSkipStoreColCat = true;
  fTree->setUpdatesEnabled(false);
  fModel->Build(fCatMgr->RootItem());
  fDefaultCategoryNode = QPersistentModelIndex();
  for (const QModelIndex& index : fModel->AllIndexes())
    if (fModel->Category(index)->IsDefaultCategory()) {
      fDefaultCategoryNode = index;
      break;
    }
  UpdateTreeVisibility();
  for (const QModelIndex& index : fModel->AllIndexes()) {
    if (fModel->rowCount(index) == 0) continue;
    const std::string name = fModel->Category(index)->DisplayName();
    // Nodes are matched by display name, so categories with the same name open and close together
    // on a rebuild. A name not in the list is expanded.
    fTree->setExpanded(index, !std::binary_search(fCollapsed.begin(), fCollapsed.end(), name));
  }
  fTree->setUpdatesEnabled(true);
  fSkipStoreColCat = false;
}

void TFrameCategory::UpdateTreeVisibility() {
  // Restored at the end instead of simply switched on, since BuildTreeView calls this with updates
  // already off and wants them to stay off.
  const bool updates = fTree->updatesEnabled();
  fTree->setUpdatesEnabled(false);
  for (const QModelIndex& index : fModel->AllIndexes()) {
    const bool hidden = !fModel->Category(index)->Visible();
    // Only rows whose state differs are touched, which spares the view needless layout work.
    if (fTree->isRowHidden(index.row(), index.parent()) != hidden) fTree->setRowHidden(index.row(), index.parent(), hidden);
  }
  fTree->setUpdatesEnabled(updates);
}

// Picks the row to focus when aIndex cannot keep the focus: the next shown sibling below, else the
// nearest one above, else the default category. From row 2 of five it tries 3, 4, 1, 0. Without an
// index the search starts below the first top-level row. The result is invalid when there is no
// default category either.
QModelIndex TFrameCategory::FallbackFor(const QModelIndex& aIndex) const {
  QModelIndex node = aIndex.isValid() ? aIndex : fModel->index(0, 0);
  if (node.isValid()) {
    const QModelIndex parent = node.parent();
    for (int row = node.row() + 1; row < fModel->rowCount(parent); ++row)
      if (!fTree->isRowHidden(row, parent)) return fModel->index(row, 0, parent);
    for (int row = node.row() - 1; row >= 0; --row)
      if (!fTree->isRowHidden(row, parent)) return fModel->index(row, 0, parent);
  }
  return fDefaultCategoryNode;
}

void TFrameCategory::RecalculateCategories(TFontContainer& aFontContainer, bool aFull,
                                           const TCategoryGlyphChanges* aChanges) {
  if (aChanges) fCatMgr->RecalculateCategories(aFontContainer, aFull, *aChanges);
  else fCatMgr->RecalculateCategories(aFontContainer, aFull);
  fModel->RefreshTexts();
  // Taken before the rows are hidden or shown, so the tests below see the focus the user had.
  const QModelIndex focused = fTree->currentIndex();
  UpdateTreeVisibility();
  QModelIndex picked = focused;
  if (!focused.isValid()) {
    picked = FallbackFor(QModelIndex());
  } else if (!fModel->Category(focused)->Visible()) {
    // A hidden row would otherwise stay selected, and GetSelectedCategory would still return its
    // category.
    fTree->selectionModel()->clearSelection();
    picked = FallbackFor(focused);
  }
  if (!picked.isValid()) return;
  fTree->selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect);
  // Setting the same current row again sends no signal, so the host is called directly; it has to
  // hear of the new contents even when the focus stays.
  if (picked == focused) FocusChanged(picked);
  else fTree->setCurrentIndex(picked);
}

// Runs when the manager asks for a category to be shown. Visibility is updated first, as the
// category may only now have become visible; one without a row is ignored.
void TFrameCategory::ModelRequest(TAbstractCategory* aCategory) {
  UpdateTreeVisibility();
  const QModelIndex index = fModel->IndexOf(aCategory);
  if (!index.isValid()) return;
  if (index == fTree->currentIndex()) {
    FocusChanged(index);
    return;
  }
  fTree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  fTree->setCurrentIndex(index);
}

void TFrameCategory::FocusChanged(const QModelIndex& aIndex) {
  // Reports only the row that is current in the tree; an invalid index, as when the focus is lost,
  // reaches no callback.
  if (!aIndex.isValid() || aIndex != fTree->currentIndex()) return;
  if (OnCategoryChange) OnCategoryChange(this, fModel->Category(aIndex));
}

// Goes by the selection, not the focus. The tree allows a single selected row, so the first is the
// only one; null when nothing is selected.
TAbstractCategory* TFrameCategory::GetSelectedCategory() const {
  const QModelIndexList rows = fTree->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? nullptr : fModel->Category(rows.front());
}

// Looks through the manager's top level, not the model, so it also finds a category that has no
// row or is hidden.
TAbstractCategory* TFrameCategory::GetGlyphsCategory() const {
  for (TAbstractCategory* cat : fCatMgr->RootItem()->SubCategories())
    if (dynamic_cast<TAllGlyphCategory*>(cat)) return cat;
  return nullptr;
}

void TFrameCategory::ReinitDPIAwareness(int aCurrentPPI) {
  // Multiplied before dividing so the whole-number division keeps its precision: 96 gives 18, 120
  // gives 22 and 144 gives 26.
  const int height = 16 * aCurrentPPI / 96 + 2;
  fTree->setIconSize(QSize(16 * aCurrentPPI / 96, 16 * aCurrentPPI / 96));
  fTree->setProperty("vcNodeHeight", height);
  // The view does not watch the property that sizeHint reads, so the new height needs an explicit
  // layout.
  fTree->doItemsLayout();
}

void TFrameCategory::StyleChanged() {
  QPalette palette = fTree->palette();
  palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
  palette.setColor(QPalette::Text, this->palette().color(QPalette::WindowText));
  fTree->setPalette(palette);
}

// Runs on each expand or collapse and writes the whole list anew from the tree. Nodes without
// children are left out, as they have no such state.
void TFrameCategory::StoreColCat() {
  if (fSkipStoreColCat) return;
  fCollapsed.clear();
  for (const QModelIndex& index : fModel->AllIndexes())
    if (fModel->rowCount(index) > 0 && !fTree->isExpanded(index)) fCollapsed.push_back(fModel->Category(index)->DisplayName());
  std::sort(fCollapsed.begin(), fCollapsed.end());
  fCollapsed.erase(std::unique(fCollapsed.begin(), fCollapsed.end()), fCollapsed.end());
  if (fSettings) fSettings->OverviewColCat = JoinDelimitedText(fCollapsed, '|');
}

void TFrameCategory::PopupAboutToShow() {
  TAbstractCategory* cat = GetSelectedCategory();
  bool enabled = true;
  // The host is asked once, for the complete action, and its answer sets both entries. Without a
  // handler both stay enabled as long as a category is selected.
  if (cat && OnCategoryPopupInit) OnCategoryPopupInit(this, cat, TCategoryPopupAction::cpaCompleteCategory, enabled);
  if (!cat) enabled = false;
  fPopup->miAddCharacters->setEnabled(enabled);
  fPopup->miCompleteCategory->setEnabled(enabled);
}

void TFrameCategory::PopupClicked(TCategoryPopupAction aAction) {
  TAbstractCategory* cat = GetSelectedCategory();
  if (cat && OnCategoryPopupClick) OnCategoryPopupClick(this, cat, aAction);
}

// Null is allowed and gives false, since a dynamic_cast of null is null; AcceptsDrop relies on
// this over empty space.
bool TFrameCategory::CategoryAcceptsGlyphs(const TAbstractCategory* aCategory) {
  return dynamic_cast<const TExportCategory*>(aCategory) || dynamic_cast<const TTagCategoryBase*>(aCategory) ||
         dynamic_cast<const TGlyphTypeCategory*>(aCategory);
}

bool TFrameCategory::AcceptsDrop(const QMimeData& aData, const QPoint& aPos) const {
  if (aData.hasUrls()) {
    // One local file is enough, and the position does not matter; HandleDrop leaves out the other
    // addresses.
    for (const QUrl& url : aData.urls())
      if (url.isLocalFile()) return true;
    return false;
  }
  TDraggedGlyphs glyphs;
  // Glyphs are taken only from the font this frame shows, known by its id.
  if (!ReadGlyphListMimeData(aData, glyphs) || glyphs.FontId != fFontId) return false;
  return CategoryAcceptsGlyphs(fModel->Category(fTree->indexAt(aPos)));
}

// Repeats the tests of AcceptsDrop and then turns the category under the pointer into one drop
// record. Files take precedence over glyphs when the data holds both.
void TFrameCategory::HandleDrop(const QMimeData& aData, const QPoint& aPos) {
  if (aData.hasUrls()) {
    std::vector<std::string> files;
    for (const QUrl& url : aData.urls())
      if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    if (!files.empty() && DragFontFiles) DragFontFiles(this, files);
    return;
  }
  TDraggedGlyphs glyphs;
  if (!ReadGlyphListMimeData(aData, glyphs) || glyphs.FontId != fFontId) return;
  TAbstractCategory* cat = fModel->Category(fTree->indexAt(aPos));
  using K = TCategoryGlyphDrop::TKind;
  std::optional<TCategoryGlyphDrop> drop;
  // The first cast that matches decides: the row for no tag sends the index -1, a tag row its own
  // index. When none matches, drop stays empty and the host is not called.
  if (auto* e = dynamic_cast<TExportCategory*>(cat)) drop = TCategoryGlyphDrop{K::cgdIncludeExports, e->ExportTag()};
  else if (dynamic_cast<TTagCategoryNone*>(cat)) drop = TCategoryGlyphDrop{K::cgdTag, -1};
  else if (auto* t = dynamic_cast<TTagCategory*>(cat)) drop = TCategoryGlyphDrop{K::cgdTag, t->TagIndex()};
  else if (auto* g = dynamic_cast<TGlyphTypeCategory*>(cat))
    drop = TCategoryGlyphDrop{K::cgdSetType, static_cast<int32_t>(g->GlyphType())};
  if (drop && OnGlyphsDropped) OnGlyphsDropped(this, *drop);
}

}  // namespace vc
