/*
 * Shows the layers of the active font or glyph as a tree with thumbnails and mark columns, and
 * keeps the tree's selection and the glyph editor in step. SetData takes font and glyph from the
 * host, derives a focus from the editor, rebuilds the node tree and selects the focused rows. The
 * focus state in fModel stands between the two sides: SyncSelection carries editor to tree,
 * TreeSelectionChanged carries tree to editor. fDerivingSelection, fSyncingFromPanel and
 * fUpdateStatusVariationCoordinates stop one direction from setting off the other. The host's
 * counter, kept in fViewCounter, tells DrawCell whether the nodes may still be read.
 */
#include "views/qt/frames_layers.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QBuffer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "document/true_type_font_manager.h"
#include "editor/qt/color_dialog.h"
#include "editor/qt/controller_glyph.h"
#include "model/fontcontainer.h"
#include "model/font_palettes.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "model/qt/layer_drawing.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "geometry/contour.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/qt/forms_palettepicker.h"
#include "views/qt/frame_glyph.h"

namespace vc {

namespace {

using K = TLayerNodeKind;
using A = TLayerNodeAction;

// Sets a flag for a scope, also when the scope is left by an exception.
class TGuard {
public:
  // The old value is restored, not false, so guards nest: RebuildTree raises both flags,
  // ApplyFocusToTree raises them again, and when the inner guards end the flags stay up for the
  // rest of RebuildTree.
  explicit TGuard(bool& aFlag) : fFlag(aFlag), fOld(aFlag) { fFlag = true; }
  ~TGuard() { fFlag = fOld; }
  TGuard(const TGuard&) = delete;
  TGuard& operator=(const TGuard&) = delete;

private:
  bool& fFlag;
  bool fOld;
};

// Row height in pixels. DrawCell gets its thumbnail size from it: a 23-pixel row gives a 21-pixel
// square.
constexpr int kNodeHeight = 23;

// Alpha sits in the top byte and is dropped, so the result is opaque: 0x80FF8000 gives red 255,
// green 128, blue 0.
QColor FromAlpha(TAlphaColor aColor) {
  return QColor(static_cast<int>((aColor >> 16) & 0xFF), static_cast<int>((aColor >> 8) & 0xFF),
                static_cast<int>(aColor & 0xFF));
}

// A circle with a black outline in aColor (alpha dropped), a quarter of
// the cell high in radius, one pixel below the centre.
void DrawSwatch(QPainter& aPainter, const QRect& aCell, TAlphaColor aColor) {
  // In a 23-pixel row DrawCell passes a cell 22 high, so the radius is 5.5 and the 11-pixel circle
  // fits a 20-pixel column.
  const double radius = aCell.height() / 4.0;
  const QPointF centre(aCell.left() + aCell.width() / 2.0, aCell.top() + aCell.height() / 2.0 + 1);
  aPainter.save();
  aPainter.setRenderHint(QPainter::Antialiasing);
  aPainter.setPen(QPen(Qt::black, 1));
  aPainter.setBrush(FromAlpha(aColor));
  aPainter.drawEllipse(centre, radius, radius);
  aPainter.restore();
}

QIcon PanelIcon(const char* aTheme) { return QIcon::fromTheme(QString::fromLatin1(aTheme)); }

void DrawIconCentred(QPainter& aPainter, const QRect& aCell, const QIcon& aIcon, bool aEnabled) {
  // At most 16 pixels, less when the columns are scaled down. A cell of 19 by 22 gives size 16,
  // inset 1 pixel from the left and 3 from the top by integer division.
  const int size = std::min(16, std::min(aCell.width(), aCell.height()));
  const QRect target(aCell.left() + (aCell.width() - size) / 2, aCell.top() + (aCell.height() - size) / 2, size, size);
  aIcon.paint(&aPainter, target, Qt::AlignCenter, aEnabled ? QIcon::Normal : QIcon::Disabled);
}

// The decoded image of reference artwork, through a reader with a memory
// limit; a null image when the data cannot be decoded.
QImage DecodeArtwork(const TReferenceArtworkItem& aItem) {
  if (!aItem.HasImage()) return {};
  const std::vector<uint8_t>& bytes = aItem.ImageData.Bytes();
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  // The buffer points at data and does not copy it, so data is declared first and is destroyed
  // last.
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The limit is in megabytes. In Qt it is a static setting of QImageReader, so it goes on to hold
  // for other readers in the process too. An image that needs more fails to read and comes back
  // null.
  reader.setAllocationLimit(256);
  QImage image = reader.read();
  return image;
}

}  // namespace

// ---- TLayersItemModel ------------------------------------------------------

TLayersItemModel::TLayersItemModel(TLayersPanelModel& aModel, QObject* aParent)
    : QAbstractItemModel(aParent), fModel(aModel) {}

// An index carries the node's flat number as its internal id, not a pointer. An index kept from
// before a rebuild can therefore name another node, which is why BuildTree runs between BeginReset
// and EndReset.
TLayerNode* TLayersItemModel::Node(const QModelIndex& aIndex) const {
  if (!aIndex.isValid()) return nullptr;
  return fModel.NodeAtFlatIndex(static_cast<int32_t>(aIndex.internalId()));
}

QModelIndex TLayersItemModel::index(int aRow, int aColumn, const QModelIndex& aParent) const {
  if (aColumn < 0 || aColumn >= kColumnCount || aRow < 0) return {};
  const TLayerNode* parent = Node(aParent);
  // A valid parent index without a node must not fall through to the root list, or the top-level
  // rows would show up again as its children.
  if (aParent.isValid() && !parent) return {};
  const TLayerNodeList& list = parent ? parent->Children() : fModel.RootChildren();
  if (aRow >= static_cast<int>(list.size())) return {};
  return createIndex(aRow, aColumn, static_cast<quintptr>(fModel.FlatIndexOf(list[static_cast<size_t>(aRow)].get())));
}

// Finds the row by searching the siblings for the same pointer, so the node must belong to the
// current tree. A null node gives the invalid index, which Qt reads as the root; parent() relies
// on this for top-level nodes.
QModelIndex TLayersItemModel::IndexOf(const TLayerNode* aNode, int aColumn) const {
  if (!aNode) return {};
  const TLayerNode* parent = aNode->Parent();
  const TLayerNodeList& list = parent ? parent->Children() : fModel.RootChildren();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == aNode)
      return createIndex(static_cast<int>(i), aColumn, static_cast<quintptr>(fModel.FlatIndexOf(aNode)));
  return {};
}

QModelIndex TLayersItemModel::parent(const QModelIndex& aIndex) const {
  const TLayerNode* node = Node(aIndex);
  return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TLayersItemModel::rowCount(const QModelIndex& aParent) const {
  // By Qt's convention children hang on column 0, so the mark columns report none.
  if (aParent.column() > 0) return 0;
  if (!aParent.isValid()) return static_cast<int>(fModel.RootChildren().size());
  const TLayerNode* node = Node(aParent);
  return node ? static_cast<int>(node->Children().size()) : 0;
}

// Gives text for the name column alone. What is seen in the cells is painted by DrawCell, which
// may shorten a long name; the tooltip still shows the node's whole display name.
QVariant TLayersItemModel::data(const QModelIndex& aIndex, int aRole) const {
  const TLayerNode* node = Node(aIndex);
  if (!node || aIndex.column() != colName) return {};
  if (aRole == Qt::DisplayRole || aRole == Qt::ToolTipRole) return QString::fromStdString(node->fDisplayName);
  return {};
}

QVariant TLayersItemModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  // Indexed by column number, so the order must follow the column constants of TLayersItemModel.
  static const char* const kNames[kColumnCount] = {"Name", "Other", "Visibility", "Lock", "Color"};
  if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole && aSection >= 0 && aSection < kColumnCount)
    return QString::fromLatin1(kNames[aSection]);
  return {};
}

// ---- TLayersTreeView -------------------------------------------------------

TLayersTreeView::TLayersTreeView(QWidget* aParent) : QTreeView(aParent) {}

// When the hook takes the press, the base class never sees it: no row is selected and no branch
// opens. That is how a click on a mark toggles it without moving the focus.
void TLayersTreeView::mousePressEvent(QMouseEvent* aEvent) {
  if (OnMouseDownHook && OnMouseDownHook(aEvent)) {
    aEvent->accept();
    return;
  }
  QTreeView::mousePressEvent(aEvent);
}

namespace {

// Splits the painting of a cell: the style draws the item's background with selection and hover,
// TFrameLayers::DrawCell draws the contents. DrawCell gets the caller's aOption, not the local
// copy changed here.
class TLayersDelegate : public QStyledItemDelegate {
public:
  TLayersDelegate(TFrameLayers& aFrame, QObject* aParent) : QStyledItemDelegate(aParent), fFrame(aFrame) {}
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QStyleOptionViewItem option(aOption);
    initStyleOption(&option, aIndex);
    option.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, aPainter, widget);
    fFrame.DrawCell(*aPainter, aOption, aIndex);
  }
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
    // The height is fixed whatever the font or icon, which fits the view's uniform row heights,
    // where one row is measured for all.
    size.setHeight(kNodeHeight);
    return size;
  }

private:
  TFrameLayers& fFrame;
};

}  // namespace

// ---- TFrameLayers ----------------------------------------------------------

TFrameLayers::TFrameLayers(QWidget* aParent) : TQMBaseFrame(aParent), fModel(std::make_unique<TLayersPanelModel>()) {
  setObjectName(QStringLiteral("FrameMasters"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  dckMasters = new QWidget(this);
  dckMasters->setObjectName(QStringLiteral("dckMasters"));
  // 34 pixels high; like the other docks the panel may be squeezed to
  // nothing, so it never makes the main window taller.
  dckMasters->setMaximumHeight(34);
  dckMasters->setMinimumSize(1, 1);
  auto* dockLayout = new QVBoxLayout(dckMasters);
  dockLayout->setContentsMargins(0, 0, 0, 0);
  tbMasters = new QToolBar(dckMasters);
  tbMasters->setObjectName(QStringLiteral("tbMasters"));
  tbMasters->setIconSize(QSize(24, 24));
  dockLayout->addWidget(tbMasters);
  layout->addWidget(dckMasters);

  vstMasters = new TLayersTreeView(this);
  vstMasters->setObjectName(QStringLiteral("vstMasters"));
  fItemModel = new TLayersItemModel(*fModel, vstMasters);
  vstMasters->setModel(fItemModel);
  vstMasters->setItemDelegate(new TLayersDelegate(*this, vstMasters));
  vstMasters->setHeaderHidden(true);
  // Lets the view measure one row and reuse its height. This holds because the delegate returns
  // kNodeHeight for each cell.
  vstMasters->setUniformRowHeights(true);
  vstMasters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  vstMasters->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstMasters->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstMasters->setRootIsDecorated(true);
  vstMasters->setContextMenuPolicy(Qt::CustomContextMenu);
  vstMasters->setIconSize(QSize(16, 16));
  QHeaderView* header = vstMasters->header();
  header->setStretchLastSection(false);
  // Set before the columns are sized, since the style's own minimum could otherwise be wider than
  // the 20-pixel mark columns.
  header->setMinimumSectionSize(1);
  header->setSectionResizeMode(TLayersItemModel::colName, QHeaderView::Stretch);
  const int widths[TLayersItemModel::kColumnCount] = {327, 64, 20, 20, 20};
  // Starts at 1 because the name column stretches: it takes what the fixed columns, 64 + 3 * 20 =
  // 124 pixels, leave over.
  for (int c = 1; c < TLayersItemModel::kColumnCount; ++c) {
    header->setSectionResizeMode(c, QHeaderView::Fixed);
    header->resizeSection(c, widths[c]);
  }
  vstMasters->setMinimumSize(1, 1);
  layout->addWidget(vstMasters, 1);

  vstMasters->OnMouseDownHook = [this](QMouseEvent* aEvent) { return TreeMouseDown(aEvent); };
  // Must come after setModel, which gives the view a new selection model; a connection made
  // earlier would stay with the old one.
  connect(vstMasters->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { TreeSelectionChanged(); });
  connect(vstMasters, &QTreeView::expanded, this, [this](const QModelIndex& aIndex) { TreeExpansionChanged(aIndex, true); });
  connect(vstMasters, &QTreeView::collapsed, this,
          [this](const QModelIndex& aIndex) { TreeExpansionChanged(aIndex, false); });
  connect(vstMasters, &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
    ContextMenuPopup();
    // For a scroll area Qt reports the position in viewport coordinates, hence the mapping through
    // the viewport and not through the tree itself. popup() returns at once, without waiting for a
    // choice.
    pmContextMenu->popup(vstMasters->viewport()->mapToGlobal(aPos));
  });

  CreateActions();
  CreateToolbar();
  CreateContextMenu();
  // Stays disabled until RebuildTree finds a host with an active form.
  setEnabled(false);
}

TFrameLayers::~TFrameLayers() = default;

// True while the host is available and its counter is the one seen at the last RebuildTree or
// RefreshData. DrawCell touches no node when this is false.
bool TFrameLayers::Current() const {
  return fHost && fHost->IsAvailable() && fHost->Counter() == fViewCounter;
}

int32_t TFrameLayers::GlyphIndex() const { return fGlyph ? fGlyph->GlyphIndex() : -1; }

void TFrameLayers::MarkModified() {
  if (fFontManager) fFontManager->MarkChangedWithoutUndo();
}

void TFrameLayers::RepaintGlyphWindows() {
  if (fHost) fHost->UpdateActiveGlyphForms();
}

// This is the tree's current row, which can differ from the selected rows: after a Ctrl+click that
// deselects a row, that row is still the current one.
TLayerNode* TFrameLayers::FocusedNode() const { return fItemModel->Node(vstMasters->currentIndex()); }

void TFrameLayers::SetData(ILayersPanelHost* aHost) {
  fHost = aHost;
  fFrameGlyph = aHost ? aHost->FrameGlyph() : nullptr;
  TGlyphContainer* glyph = aHost ? aHost->SelectedGlyph() : nullptr;
  // On a change of glyph the focus and the auxiliary layer still refer to the old glyph, so both
  // are dropped before fGlyph is replaced.
  if (glyph != fGlyph) {
    fModel->ClearFocus();
    if (fFrameGlyph) {
      TControllerGlyph& controller = fFrameGlyph->ControllerGlyph();
      controller.QuietClearAuxiliaryLayer();
      // COLR mode is kept when the new glyph has colour members too, so one can step through
      // colour glyphs. Without members there is nothing to select in that mode, and it goes back
      // to elements.
      if (controller.SelectionMode() == TElementSelectionMode::smColorCOLR &&
          (!glyph || glyph->ColorGlyphs().Count() == 0))
        controller.SetSelectionMode(TElementSelectionMode::smElement);
    }
  }
  TTrueTypeFontManager* document = aHost ? aHost->FontManager() : nullptr;
  // Compared here because fFontManager is overwritten two lines below.
  const bool sameFont = document == fFontManager;
  fGlyph = glyph;
  fFontManager = document;
  // The nodes refer to objects of the previous font, so the tree is emptied at once, before
  // anything below can look at it.
  if (!sameFont) {
    fItemModel->BeginReset();
    fModel->BuildTree(nullptr, nullptr, false);
    fItemModel->EndReset();
  }
  // DeriveFocusFromEditor returns early without a glyph frame and would then leave the former
  // focus standing.
  fModel->ClearFocus();
  // Comes after fGlyph is set, which it reads, and before RebuildTree, which ends by selecting the
  // rows of the focus found here.
  DeriveFocusFromEditor();
  RebuildTree();
  UpdateActionStates();
}

void TFrameLayers::RefreshData() {
  if (!fHost) return;
  const int32_t counter = fHost->Counter();
  if (counter == fViewCounter) return;
  // Taking over the counter makes Current() true again, so DrawCell paints. The nodes are not
  // rebuilt on this path.
  fViewCounter = counter;
  vstMasters->viewport()->update();
}

void TFrameLayers::SyncSelection() {
  // The panel's own changes to tree or editor can lead back here through the host. Deriving again
  // in the middle of them would replace the focus the user has just chosen.
  if (fDerivingSelection || fSyncingFromPanel) return;
  DeriveFocusFromEditor();
  ApplyFocusToTree();
  UpdateActionStates();
}

void TFrameLayers::LayerChanged(TBaseLayer* aLayer) {
  if (fUpdateStatusVariationCoordinates != TUpdateStatus::usIdle || fDerivingSelection || fSyncingFromPanel) return;
  const TLayerFocusKind kind = fModel->FocusState().Kind;
  // A focus on something finer than a master, such as a contour, helper layer or artwork, is kept;
  // only no focus or a master focus follows the new layer.
  if (kind != TLayerFocusKind::lfkNone && kind != TLayerFocusKind::lfkMaster) return;
  fModel->SetFocusToMaster(aLayer ? aLayer->MasterOrNull() : nullptr);
  ApplyFocusToTree();
  UpdateActionStates();
}

TFontMaster* TFrameLayers::LayerChange(TLayerChange aLayerChange) {
  // Starts from the root above the current row and steps over roots that are not masters: from a
  // contour inside the first master, lcNext gives the second one even with a group between them.
  // There is no wrap: at either end the result is null and the focus stays. The tree is selected
  // with TreeSelectionChanged held off, so passing the master on to the editor is left to the
  // caller.
  const TLayerNode* node = FocusedNode();
  if (!node) return nullptr;
  while (node->Parent()) node = node->Parent();
  const TLayerNodeList& roots = fModel->RootChildren();
  int i = 0;
  while (i < static_cast<int>(roots.size()) && roots[static_cast<size_t>(i)].get() != node) ++i;
  const int step = aLayerChange == TLayerChange::lcPrevious ? -1 : 1;
  for (i += step; i >= 0 && i < static_cast<int>(roots.size()); i += step) {
    const TLayerNode* candidate = roots[static_cast<size_t>(i)].get();
    if (candidate->Kind() != K::lnkMaster) continue;
    TFontMaster* master = static_cast<const TLayerNodeMaster*>(candidate)->fFontMaster;
    fModel->SetFocusToMaster(master);
    ApplyFocusToTree();
    return master;
  }
  return nullptr;
}

void TFrameLayers::TupleChanged(const TVarTuple& aTuple) {
  if (fSyncingFromPanel) return;
  // Marks the update for the length of the call, also when it is left by an exception. While the
  // status is not idle, LayerChanged and TreeSelectionChanged return at once. Unlike TGuard it
  // ends at usIdle, not at the previous value.
  struct TStatus {
    TUpdateStatus& Status;
    explicit TStatus(TUpdateStatus& aStatus) : Status(aStatus) { Status = TUpdateStatus::usUpdatingUI; }
    ~TStatus() { Status = TUpdateStatus::usIdle; }
  } status(fUpdateStatusVariationCoordinates);
  // Coordinates between the masters match no master node, and then the tree shows no focus at all.
  if (TLayerNodeMaster* node = fModel->FindMasterNodeByTuple(aTuple))
    fModel->SetFocusToMaster(node->fFontMaster);
  else
    fModel->ClearFocus();
  ApplyFocusToTree();
}

void TFrameLayers::StyleChanged() {
  QPalette palette = tbMasters->palette();
  palette.setColor(QPalette::Window, this->palette().color(QPalette::Button));
  tbMasters->setPalette(palette);
  vstMasters->viewport()->update();
}

// The ratio is relative to the 20-pixel base, not to the present width. The loop needs the
// visibility, lock and colour columns to be numbered in a row; the "Other" column keeps its width.
void TFrameLayers::ScaleColumns(double aRatio) {
  QHeaderView* header = vstMasters->header();
  // At 120 PPI the ratio is 1.25 and the width 25; at 144 PPI it is 1.5 and the width 30.
  const int width = static_cast<int>(std::round(20 * aRatio));  // halves away from zero
  for (int c = TLayersItemModel::colVisibility; c <= TLayersItemModel::colColor; ++c) header->resizeSection(c, width);
}

void TFrameLayers::ChangeScale(int aNewPPI) {
  // From the 96-DPI width, so that several changes in a row do not drift.
  if (aNewPPI > 0) ScaleColumns(aNewPPI / 96.0);
}

void TFrameLayers::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::StyleChange || aEvent->type() == QEvent::PaletteChange)
    vstMasters->viewport()->update();
  TQMBaseFrame::changeEvent(aEvent);
}

// ---- tree building and the focus ---------------------------------------------

void TFrameLayers::RebuildTree() {
  // Both flags are needed: the reset and the new selection would otherwise reach
  // TreeSelectionChanged and move the editor, and setExpanded below would reach
  // TreeExpansionChanged as if the user had clicked.
  TGuard deriving(fDerivingSelection);
  TGuard expanding(fProgrammaticExpand);
  setEnabled(fHost && fHost->ActiveForm() != TActiveForm::tafNone);
  fItemModel->BeginReset();
  // Ends the reset also when BuildTree throws; a view left inside a reset would not show the model
  // again.
  struct TEndReset {
    TLayersItemModel* Model;
    ~TEndReset() { Model->EndReset(); }
  };
  {
    TEndReset end{fItemModel};
    // fHost is used here without a test because SetData takes the font manager from the host: a
    // font manager implies a host.
    if (fFontManager)
      fModel->BuildTree(&fFontManager->FontContainer(), fGlyph, fHost->ActiveForm() == TActiveForm::tafFont);
    else
      fModel->BuildTree(nullptr, nullptr, false);
  }
  // A reset leaves the view's branches collapsed, so the state stored in the nodes is put back,
  // for nodes that have children.
  for (int32_t i = 0; i < fModel->FlatCount(); ++i) {
    const TLayerNode* node = fModel->NodeAtFlatIndex(i);
    if (!node->Children().empty()) vstMasters->setExpanded(fItemModel->IndexOf(node), node->fExpanded);
  }
  // Taken after the build, so that Current() vouches for the nodes just made.
  fViewCounter = fHost ? fHost->Counter() : -1;
  ApplyFocusToTree();
}

void TFrameLayers::TreeExpansionChanged(const QModelIndex& aIndex, bool aExpanded) {
  if (fProgrammaticExpand) return;
  TLayerNode* node = fItemModel->Node(aIndex);
  if (!node) return;
  // The node is lost at the next rebuild, so the state is also written to what outlives it: the
  // master, the helper layer, or the model itself for the two groups.
  node->fExpanded = aExpanded;
  switch (node->Kind()) {
    case K::lnkMaster:
      if (TFontMaster* master = static_cast<TLayerNodeMaster*>(node)->fFontMaster) master->SetExpanded(aExpanded);
      break;
    case K::lnkHelperLayer:
      if (TGlyphLayerDesignHelper* helper = static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer)
        helper->Expanded = aExpanded;
      break;
    case K::lnkColorGroup: fModel->fColorGroupExpanded = aExpanded; break;
    case K::lnkSmartGroup: fModel->fSmartGroupExpanded = aExpanded; break;
    default: break;
  }
}

// Walks up from the node itself to the nearest master. A smart group belongs to no single master
// and answers with the default one. A node with neither above it gives null, and callers must
// expect that.
TFontMaster* TFrameLayers::OwningMaster(const TLayerNode* aNode) const {
  for (const TLayerNode* n = aNode; n; n = n->Parent()) {
    if (n->Kind() == K::lnkMaster) return static_cast<const TLayerNodeMaster*>(n)->fFontMaster;
    if (n->Kind() == K::lnkSmartGroup)
      return fFontManager ? fFontManager->FontContainer().FontMasters().DefaultMaster() : nullptr;
  }
  return nullptr;
}

// Null is a normal answer: the element then lies directly under a master, or the node is no
// element at all.
TGlyphLayerNew* TFrameLayers::ElementParentLayer(const TLayerNode* aNode) const {
  const TLayerNode* parent = aNode ? aNode->Parent() : nullptr;
  if (!parent) return nullptr;
  if (parent->Kind() == K::lnkHelperLayer) return static_cast<const TLayerNodeHelperLayer*>(parent)->fHelperLayer;
  if (parent->Kind() == K::lnkSmartExtreme) return static_cast<const TLayerNodeSmartLayer*>(parent)->SmartLayer();
  return nullptr;
}

// Copies the selected colour rows into the glyph's colour selection. With none selected, as for
// the group row alone, the selection is simply emptied.
void TFrameLayers::PushColorSelection() {
  if (!fGlyph) return;
  std::vector<int32_t> members;
  QModelIndexList rows = vstMasters->selectionModel()->selectedRows();
  // Qt does not promise an order for selectedRows. The internal id is the flat number, so sorting
  // by it gives tree order and not click order.
  std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
    return a.internalId() < b.internalId();
  });
  for (const QModelIndex& row : rows)
    if (const TLayerNode* node = fItemModel->Node(row); node && node->Kind() == K::lnkColorGlyph)
      members.push_back(static_cast<const TLayerNodeColorGlyph*>(node)->fMemberIndex);
  TElementSelection& selection = fGlyph->EditColorSelection();
  selection.Clear();
  for (int32_t m : members) selection.AddSelection(m);
}

// The order of the tests is the priority: a smart layer with no elements selected, then the colour
// modes, selected elements, artwork, a helper layer, the shown master, and last no focus. With a
// helper layer active and a contour selected, the focus is therefore the contour, with the helper
// layer as its parent.
void TFrameLayers::DeriveFocusFromEditor() {
  if (!fFrameGlyph || !fHost) return;
  TControllerGlyph& c = fFrameGlyph->ControllerGlyph();
  TBaseLayer* shown = fHost->BaseLayer();
  TFontMaster* b = shown ? shown->MasterOrNull() : nullptr;
  TBaseGlyphLayer* active = c.ActiveLayer();
  TGlyphLayerNew* auxiliary = c.AuxiliaryLayer();
  const TElementSelection* selected = active ? &active->GetSelection().ElementSelection() : nullptr;
  const bool hasSelected = selected && selected->Count() > 0;
  const TElementSelectionMode mode = c.SelectionMode();
  if (auxiliary && auxiliary->LayerKind() == TGlyphLayerKind::glkSmart && !hasSelected) {
    fModel->SetFocusToSmartLayer(b, static_cast<TGlyphLayerSmart*>(auxiliary));
  } else if (fGlyph && (mode == TElementSelectionMode::smColorCOLR || mode == TElementSelectionMode::smColorSVG)) {
    const TElementSelection& members = fGlyph->ColorSelection();
    if (mode == TElementSelectionMode::smColorSVG)
      fModel->SetFocusToSVG();
    else if (members.Count() == 0)
      fModel->SetFocusToColorGroup();
    else
      fModel->SetFocusToColorGlyph(members[0].ElementIndex);
  } else if (hasSelected) {
    std::vector<int32_t> indices;
    for (const TElementSelectionItem& item : selected->Items()) indices.push_back(item.ElementIndex);
    const TOutlineElements& elements = active->Outline().Elements();
    // The first selected element decides the kind for all: with elements 2 and 5 selected and 2 a
    // component, the focus is lfkComponent for both. The range test comes before Items, and an
    // index out of range counts as a contour.
    const bool component = indices.front() >= 0 && indices.front() < elements.Count() &&
                           elements.Items(indices.front())->ElementType() == TElementType::etComponent;
    fModel->SetFocusToElements(b, auxiliary, indices,
                               component ? TLayerFocusKind::lfkComponent : TLayerFocusKind::lfkContour);
  } else if (c.fSelectedArtworkItem) {
    fModel->SetFocusToArtwork(b, c.fSelectedArtworkItem);
  } else if (auxiliary && auxiliary->LayerKind() == TGlyphLayerKind::glkHelper) {
    fModel->SetFocusToHelperLayer(b, static_cast<TGlyphLayerDesignHelper*>(auxiliary));
  } else if (b) {
    fModel->SetFocusToMaster(b);
  } else {
    fModel->ClearFocus();
  }
}

// Selects the rows the model calls focused, opens their ancestors and scrolls to the first. With
// no focused node the selection is empty, but the current row stays where it was.
void TFrameLayers::ApplyFocusToTree() {
  TGuard deriving(fDerivingSelection);
  TGuard expanding(fProgrammaticExpand);
  QItemSelectionModel* selection = vstMasters->selectionModel();
  selection->clearSelection();
  QModelIndex first;
  QItemSelection rows;
  for (int32_t i = 0; i < fModel->FlatCount(); ++i) {
    const TLayerNode* node = fModel->NodeAtFlatIndex(i);
    if (!fModel->IsNodeFocused(node)) continue;
    const QModelIndex index = fItemModel->IndexOf(node);
    // The range runs to the last column, since whole rows are selected in this tree.
    rows.select(index, fItemModel->IndexOf(node, TLayersItemModel::kColumnCount - 1));
    if (!first.isValid()) first = index;
  }
  selection->select(rows, QItemSelectionModel::Select);
  if (first.isValid()) {
    // Focused rows may lie in closed branches. fProgrammaticExpand is up, so opening them here is
    // not stored as the user's choice.
    for (QModelIndex p = first.parent(); p.isValid(); p = p.parent()) vstMasters->expand(p);
    // NoUpdate moves the current row without touching the selection; the default behaviour could
    // reduce several selected rows to one.
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    vstMasters->scrollTo(first);
  }
}

void TFrameLayers::ApplyFocusToEditor() {
  if (!fFrameGlyph) return;
  ++fEditorSyncCount;
  TControllerGlyph& c = fFrameGlyph->ControllerGlyph();
  const TLayerFocusState& focus = fModel->FocusState();
  TGlyphLayerNew* auxiliary = nullptr;
  switch (focus.Kind) {
    case TLayerFocusKind::lfkHelperLayer:
    case TLayerFocusKind::lfkSmartLayer:
      // The data object is the layer itself (the setters take typed layers).
      auxiliary = const_cast<TGlyphLayerNew*>(static_cast<const TGlyphLayerNew*>(focus.DataObject));
      break;
    case TLayerFocusKind::lfkContour:
    // The parent is null for an element that lies directly in a master's outline, and then the
    // auxiliary layer is cleared below.
    case TLayerFocusKind::lfkComponent: auxiliary = focus.ParentLayerObject; break;
    default: break;
  }
  if (auxiliary)
    c.SetAuxiliaryLayer(auxiliary);
  else
    c.ClearAuxiliaryLayer();
  // Set to null for any other kind of focus. An item left here would win over a helper layer or
  // master the next time the focus is derived from the editor.
  c.fSelectedArtworkItem =
      focus.Kind == TLayerFocusKind::lfkReferenceArtwork
          ? const_cast<TReferenceArtworkItem*>(static_cast<const TReferenceArtworkItem*>(focus.DataObject))
          : nullptr;
  if (TBaseGlyphLayer* active = c.ActiveLayer()) {
    TGlyphLayerSelection& selection = active->GetSelection();
    // Cleared for all kinds of focus, not just elements. Otherwise a click on a master would leave
    // contours selected, and DeriveFocusFromEditor would move the focus back to them.
    selection.ClearElementSelection();
    if (focus.Kind == TLayerFocusKind::lfkContour || focus.Kind == TLayerFocusKind::lfkComponent) {
      // The indices come from the tree and may not fit the active outline. With 3 elements and the
      // indices 1 and 4, only 1 is selected.
      const int32_t count = active->Outline().Elements().Count();
      for (int32_t index : fModel->SelectedElementIndices())
        if (index >= 0 && index < count) selection.AddElementSelection(index);
    }
  }
  if (focus.Kind == TLayerFocusKind::lfkColorGlyph && fGlyph) {
    TElementSelection& members = fGlyph->EditColorSelection();
    members.Clear();
    for (int32_t m : fModel->SelectedColorIndices()) members.AddSelection(m);
  }
  RepaintGlyphWindows();
}

void TFrameLayers::TreeSelectionChanged() {
  // Changes made by ApplyFocusToTree, RebuildTree or TupleChanged come from outside and must not
  // be sent back to the editor.
  if (fDerivingSelection || fUpdateStatusVariationCoordinates != TUpdateStatus::usIdle) return;
  if (!fHost || !fHost->IsAvailable()) return;
  // The current row decides the kind of focus; the other selected rows matter for elements and
  // colour members.
  const QModelIndex current = vstMasters->currentIndex();
  TLayerNode* node = fItemModel->Node(current);
  if (!node) return;
  TFontMaster* m = OwningMaster(node);
  {
    // Holds until the host and the editor have been updated, so that SyncSelection, LayerChanged
    // and TupleChanged do nothing if they are called back from there. It ends before
    // UpdateActionStates.
    TGuard syncing(fSyncingFromPanel);
    const bool element = node->Kind() == K::lnkContour || node->Kind() == K::lnkComponent;
    switch (node->Kind()) {
      case K::lnkMaster: fModel->SetFocusToMaster(static_cast<TLayerNodeMaster*>(node)->fFontMaster); break;
      case K::lnkReferenceArtwork:
        fModel->SetFocusToArtwork(m, static_cast<TLayerNodeReferenceArtwork*>(node)->Item());
        break;
      case K::lnkHelperLayer:
        fModel->SetFocusToHelperLayer(m, static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer);
        break;
      case K::lnkContour:
      case K::lnkComponent: {
        TGlyphLayerNew* parentLayer = ElementParentLayer(node);
        std::vector<int32_t> indices;
        QItemSelectionModel* selection = vstMasters->selectionModel();
        // The current element goes first, the rest follow in tree order: current 4 with rows 2, 4
        // and 7 selected gives 4, 2, 7. After a Ctrl+click that deselected it, the current row is
        // left out.
        if (selection->isSelected(current)) indices.push_back(NodeElementIndex(node));
        QModelIndexList rows = selection->selectedRows();
        std::sort(rows.begin(), rows.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.internalId() < b.internalId(); });
        for (const QModelIndex& row : rows) {
          const TLayerNode* other = fItemModel->Node(row);
          if (!other || (other->Kind() != K::lnkContour && other->Kind() != K::lnkComponent)) continue;
          // An element index has meaning within one outline only, so rows of another master or
          // another parent layer are passed over.
          if (OwningMaster(other) != m || ElementParentLayer(other) != parentLayer) continue;
          const int32_t index = NodeElementIndex(other);
          if (std::find(indices.begin(), indices.end(), index) == indices.end()) indices.push_back(index);
        }
        // Nothing is left when the last element row was deselected; the focus then falls back to
        // the owning master.
        if (!indices.empty())
          fModel->SetFocusToElements(m, parentLayer, indices,
                                     node->Kind() == K::lnkContour ? TLayerFocusKind::lfkContour
                                                                   : TLayerFocusKind::lfkComponent);
        else if (m)
          fModel->SetFocusToMaster(m);
        break;
      }
      case K::lnkColorGroup:
        fModel->SetFocusToColorGroup();
        PushColorSelection();
        break;
      case K::lnkColorGlyph:
        fModel->SetFocusToColorGlyph(static_cast<TLayerNodeColorGlyph*>(node)->fMemberIndex);
        PushColorSelection();
        break;
      case K::lnkSmartExtreme:
        fModel->SetFocusToSmartLayer(m, static_cast<TLayerNodeSmartLayer*>(node)->SmartLayer());
        break;
      case K::lnkSVG:
        fModel->SetFocusToSVG();
        PushColorSelection();
        break;
      default: break;
    }
    // Null for nodes without an owning master, and then the shown layer stays as it is.
    if (m) fHost->UpdateLayer(m);
    ApplyFocusToEditor();
    fHost->RefreshMenusAndPanels(element ? TModelChanges{TModelChange::mcElementSelection}
                                         : TModelChanges{TModelChange::mcMaster});
    if (fFrameGlyph) {
      TControllerGlyph& c = fFrameGlyph->ControllerGlyph();
      // The mode has to follow the node, because DeriveFocusFromEditor looks at the colour modes
      // before elements and masters: left in a colour mode, it would pull the focus back to a
      // colour node. The mode is set only when it differs.
      const TElementSelectionMode mode = c.SelectionMode();
      if (node->Kind() == K::lnkColorGroup || node->Kind() == K::lnkColorGlyph) {
        if (mode != TElementSelectionMode::smColorCOLR) c.SetSelectionMode(TElementSelectionMode::smColorCOLR);
      } else if (node->Kind() == K::lnkSVG) {
        if (mode != TElementSelectionMode::smColorSVG) c.SetSelectionMode(TElementSelectionMode::smColorSVG);
      } else if (mode == TElementSelectionMode::smColorCOLR || mode == TElementSelectionMode::smColorSVG) {
        c.SetSelectionMode(TElementSelectionMode::smElement);
      }
    }
  }
  UpdateActionStates();
}

// ---- mark columns -----------------------------------------------------------

bool TFrameLayers::TreeMouseDown(QMouseEvent* aEvent) {
  const QModelIndex index = vstMasters->indexAt(aEvent->position().toPoint());
  TLayerNode* node = fItemModel->Node(index);
  // False hands the press to the tree view: empty space, the name column and other mouse buttons
  // keep their usual effect.
  if (!node || index.column() < TLayersItemModel::colOther || aEvent->button() != Qt::LeftButton) return false;
  const TLayerNodeActions actions = node->AvailableActions();
  // Stays false when a mark does not apply to the node, and the click then selects the row as it
  // would in the name column.
  bool handled = false;
  switch (index.column()) {
    case TLayersItemModel::colOther: {
      if (node->Kind() != K::lnkColorGlyph || !fFontManager || !fGlyph) break;
      TFontContainer& font = fFontManager->FontContainer();
      const TPalettesList& palettes = font.Palettes();
      if (palettes.Count() == 0) break;
      // An index that names no palette falls back to palette 0, which exists because an empty list
      // was ruled out above.
      const int32_t paletteIndex = palettes.ValidIndex(font.ColorPaletteIndex()) ? font.ColorPaletteIndex() : 0;
      auto* member = static_cast<TLayerNodeColorGlyph*>(node);
      if (!fGlyph->ColorGlyphs().ValidIndex(member->fMemberIndex)) break;
      const int32_t current = fGlyph->ColorGlyphs().Items(member->fMemberIndex).fPaletteEntryIndex;
      int32_t result = current;
      const bool changed =
          OnPickPaletteEntry ? OnPickPaletteEntry(palettes.Items(paletteIndex), current, result)
                             : ExecutePalettePicker(&palettes.Items(paletteIndex), current, QCursor::pos().x(),
                                                    QCursor::pos().y(), result);
      // After a cancel or a choice of the same entry nothing is changed and handled stays false,
      // so the press goes on to select the row.
      if (changed && result != current) {
        fFontManager->ApplyColorPaletteIndex(GlyphIndex(), member->fMemberIndex, result);
        handled = true;
      }
      break;
    }
    case TLayersItemModel::colVisibility:
      if (!actions.Contains(A::lnaToggleVisibility)) break;
      // The node's flag and the object's flag are changed together: the node is what DrawCell
      // reads, the object is what keeps the state when the tree is rebuilt.
      node->fVisible = !node->fVisible;
      if (node->Kind() == K::lnkMaster)
        static_cast<TLayerNodeMaster*>(node)->fFontMaster->SetVisible(node->fVisible);
      else if (node->Kind() == K::lnkHelperLayer)
        static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer->LayerVisible = node->fVisible;
      else if (node->Kind() == K::lnkReferenceArtwork)
        static_cast<TLayerNodeReferenceArtwork*>(node)->Item()->Visible = node->fVisible;
      handled = true;
      MarkModified();
      break;
    case TLayersItemModel::colLock:
      if (!actions.Contains(A::lnaToggleLock)) break;
      node->fLocked = !node->fLocked;
      if (node->Kind() == K::lnkMaster)
        static_cast<TLayerNodeMaster*>(node)->fFontMaster->SetLocked(node->fLocked);
      else if (node->Kind() == K::lnkReferenceArtwork)
        static_cast<TLayerNodeReferenceArtwork*>(node)->Item()->Locked = node->fLocked;
      else if (node->Kind() == K::lnkHelperLayer)
        static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer->LayerLocked = node->fLocked;
      handled = true;
      MarkModified();
      break;
    case TLayersItemModel::colColor: {
      if (node->Kind() != K::lnkMaster && node->Kind() != K::lnkHelperLayer) break;
      const TAlphaColor before = node->Color();
      // The mask clears the top byte, so the colour handed to the dialog has no alpha; ColorToARGB
      // makes a layer colour of it again further down.
      TColor color = SwapRedBlue(before) & 0x00FFFFFFu;
      bool ok;
      // An installed hook replaces the dialog altogether and changes color in place; it is read
      // back only when the hook answers true.
      if (OnChooseColor) {
        ok = OnChooseColor(color);
      } else {
        QColorDialog dialog(this);
        dialog.setObjectName(QStringLiteral("ColorDialog1"));
        ok = ExecuteColorDialog(dialog, color);
        if (ok) {
          const QColor chosen = dialog.currentColor();
          color = MakeRGB(chosen.red(), chosen.green(), chosen.blue());
        }
      }
      if (ok) {
        const TAlphaColor opaque = ColorToARGB(color);
        if (node->Kind() == K::lnkMaster)
          static_cast<TLayerNodeMaster*>(node)->fFontMaster->SetColor(opaque);
        else
          static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer->LayerColor = opaque;
        MarkModified();
      }
      // Set also after a cancel, unlike for the palette entry: a click on the swatch of a master
      // or helper layer does not select its row.
      handled = true;
      break;
    }
    default: break;
  }
  if (handled) {
    RepaintGlyphWindows();
    vstMasters->viewport()->update(vstMasters->visualRect(index));
    vstMasters->viewport()->update();
  }
  return handled;
}

// ---- drawing ------------------------------------------------------------------

namespace {

struct TThumbContext {
  TFontContainer& Font;
  QColor Ink;
  int UnitsPerEm;
};

// Draws a layer as a filled silhouette, without nodes, lines or background. An empty outline draws
// nothing, and the test of UnitsPerEm protects the division for the scale.
void DrawLayerThumb(QPainter& aPainter, const QRect& aSquare, TBaseGlyphLayer& aLayer, TBaseLayer* aBase,
                    const TThumbContext& aContext) {
  if (aContext.UnitsPerEm < 1 || aSquare.width() < 1) return;
  if (aLayer.Outline().Elements().Count() == 0) return;
  const TDoubleRect box = aLayer.Outline().BoundingBox();
  const double s = aSquare.width();
  TOutlinePositionScaleTransformData data;
  data.Layer = aBase;
  // The em takes 70 percent of the square: 21 pixels and 1000 units give 21 * 0.7 / 1000 = 0.0147
  // pixels per unit.
  data.Scale = s * 0.7 / aContext.UnitsPerEm;
  // Centres the outline's box across the square. A box from 100 to 500 has its middle at 300,
  // which is 4.41 pixels, so the origin lies 10.5 - 4.41 = 6.09 pixels from the left.
  data.Origin.X = static_cast<float>(aSquare.left() + s / 2 - (box.Left + box.Right) / 2 * data.Scale);
  // The baseline is fixed at 70 percent of the height and does not depend on the box, so
  // thumbnails share it. In a 21-pixel square 6.3 pixels remain below for descenders.
  data.Origin.Y = static_cast<float>(aSquare.top() + 0.7 * s);
  TOutlineDrawOptions options;
  options.InitEx(96);
  options.FillOutline = true;
  options.DrawLine = false;
  options.ShowNodes = false;
  options.FillBackground = false;
  options.ShowBackground = false;
  const QColor& ink = aContext.Ink;
  options.FillColor = MakeARGB(ink.red(), ink.green(), ink.blue(), 255);
  options.LineColor = options.FillColor;
  if (auto* layer = dynamic_cast<TGlyphLayerNew*>(&aLayer))
    DrawFlattenedCanvas(*layer, aPainter, aSquare, options, data);
  else
    DrawCanvas(aLayer, aPainter, aSquare, options, data);
}

}  // namespace

void TFrameLayers::DrawCell(QPainter& aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) {
  // A stale tree paints nothing until the next refresh: its nodes may
  // point at objects that are gone.
  if (!Current() || !fFontManager) return;
  TLayerNode* node = fItemModel->Node(aIndex);
  if (!node) return;
  TFontContainer& font = fFontManager->FontContainer();
  // Leaves one pixel free at the right and at the bottom, between neighbouring cells.
  const QRect cell = aOption.rect.adjusted(0, 0, -1, -1);
  const bool selected = aOption.state & QStyle::State_Selected;
  QFont textFont = aOption.font;
  const bool isMaster = node->Kind() == K::lnkMaster;
  // The font tells the kinds apart: bold for the primary master, italic for nodes that are neither
  // master nor group, plain for the rest.
  if (isMaster && static_cast<TLayerNodeMaster*>(node)->fFontMaster->IsPrimary()) textFont.setBold(true);
  if (!isMaster && !node->IsGroup()) textFont.setItalic(true);
  const QPalette& palette = vstMasters->palette();
  const QColor textColor = selected ? palette.color(vstMasters->hasFocus() ? QPalette::Active : QPalette::Inactive,
                                                    QPalette::HighlightedText)
                                    : palette.color(QPalette::Text);
  auto drawText = [&](const QRect& aRect, const std::string& aText) {
    if (aText.empty()) return;
    aPainter.save();
    aPainter.setFont(textFont);
    aPainter.setPen(textColor);
    const QString elided = QFontMetrics(textFont).elidedText(QString::fromStdString(aText), Qt::ElideRight, aRect.width());
    aPainter.drawText(aRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, elided);
    aPainter.restore();
  };

  switch (aIndex.column()) {
    case TLayersItemModel::colName: {
      QRect textRect = cell;
      // Without a glyph there is nothing to draw, and the name starts at the left edge of the
      // cell.
      if (fGlyph) {
        const int h = cell.height() + 1;
        if (h >= 3) {
          // A 23-pixel row gives a cell height of 22, h = 23 and a square of 21, one pixel below
          // the top of the cell.
          const int s = h - 2;
          const QRect square(cell.left(), cell.top() + 1, s, s);
          const bool light = fHost->Settings().ForceLightGlyphBackground;
          const TThumbContext context{font, light ? QColor(Qt::black) : palette.color(QPalette::WindowText),
                                      font.GlobalMetrics().fUnitsPerEm};
          try {
            switch (node->Kind()) {
              case K::lnkMaster: {
                auto* master = static_cast<TLayerNodeMaster*>(node);
                if (master->fOutlineLayer) {
                  // A master without an outline of its own in this glyph is shown through an
                  // instance requested for it. The pointer keeps the instance alive while its
                  // layer is drawn.
                  DrawLayerThumb(aPainter, square, *master->fOutlineLayer, master->fFontMaster, context);
                } else if (std::unique_ptr<TLayerInstance> instance =
                               fGlyph->Layers()->InstanceNeededEx(master->fFontMaster)) {
                  if (instance->Layer()) DrawLayerThumb(aPainter, square, *instance->Layer(), master->fFontMaster, context);
                }
                break;
              }
              case K::lnkHelperLayer:
                DrawLayerThumb(aPainter, square, *static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer,
                               OwningMaster(node), context);
                break;
              case K::lnkSmartExtreme:
                DrawLayerThumb(aPainter, square, *static_cast<TLayerNodeSmartLayer*>(node)->SmartLayer(),
                               OwningMaster(node), context);
                break;
              case K::lnkContour: {
                const TLayerNode* parent = node->Parent();
                // Contours under a smart extreme get no thumbnail, and neither do components
                // there.
                if (!parent || parent->Kind() == K::lnkSmartExtreme) break;
                const auto* element = static_cast<const TOutlineElement*>(node->fDataObject);
                const TOutlinePath* path = element ? element->AsPath() : nullptr;
                if (!path) break;
                TFontMaster* at = parent->Kind() == K::lnkMaster ? OwningMaster(node) : font.FontMasters().DefaultMaster();
                TGlyphLayerNew* owner = nullptr;
                if (parent->Kind() == K::lnkMaster)
                  owner = static_cast<const TLayerNodeMaster*>(parent)->fOutlineLayer;
                else if (parent->Kind() == K::lnkHelperLayer)
                  owner = static_cast<const TLayerNodeHelperLayer*>(parent)->fHelperLayer;
                if (!owner || !at) break;
                // DrawLayerThumb draws whole layers, so a single contour is copied into a
                // temporary layer of its own. The glyph's real outline is not touched.
                auto temp = std::make_unique<TGlyphLayerTemp>(owner->Owner(), at->Tuple(), at);
                // Detached before the path is added, so that filling the temporary outline calls
                // no change handler.
                temp->Outline().OnChange = nullptr;
                auto copy = std::make_unique<TContour>(path->Contour().BezierCurve());
                copy->Assign(path->Contour());
                temp->Outline().Elements().AddPath(std::move(copy));
                DrawLayerThumb(aPainter, square, *temp, at, context);
                break;
              }
              case K::lnkComponent: {
                if (node->Parent() && node->Parent()->Kind() == K::lnkSmartExtreme) break;
                const auto* element = static_cast<const TOutlineElement*>(node->fDataObject);
                const TOutlineComponent* component = element ? element->AsComponent() : nullptr;
                const int32_t target = component ? component->Component().GlyphIndexOrg : -1;
                // Also catches the -1 used when there is no component, before Items is called.
                if (target < 0 || target >= font.Count()) break;
                // Shows the default master of the glyph the component refers to, as that glyph
                // looks by itself; the component's placement plays no part.
                if (TGlyphLayerMaster* layer = font.Items(target)->Layers()->DefaultMaster())
                  DrawLayerThumb(aPainter, square, *layer, layer->Master(), context);
                break;
              }
              case K::lnkColorGlyph: {
                const TColorGlyph* member = static_cast<TLayerNodeColorGlyph*>(node)->fColorGlyph;
                if (member && member->fGlyph)
                  if (TGlyphLayerMaster* layer = member->fGlyph->Layers()->DefaultMaster())
                    DrawLayerThumb(aPainter, square, *layer, layer->Master(), context);
                break;
              }
              case K::lnkColorGroup: {
                const TPalettesList& palettes = font.Palettes();
                const int32_t index = font.ColorPaletteIndex();
                // Without a valid palette the square is white and the members are black. Unlike
                // the palette picker, this does not fall back to palette 0.
                const TFontPalette* pal = palettes.ValidIndex(index) ? &palettes.Items(index) : nullptr;
                aPainter.fillRect(square, pal ? FromAlpha(pal->BackgroundColor) : QColor(Qt::white));
                const TColorGlyphs& members = fGlyph->ColorGlyphs();
                for (int32_t i = 0; i < members.Count(); ++i) {
                  const TColorGlyph& m = members.Items(i);
                  TGlyphLayerMaster* layer = m.fGlyph ? m.fGlyph->Layers()->DefaultMaster() : nullptr;
                  if (!layer) continue;
                  // A copy, so that the ink of one member does not carry over to the next. Members
                  // are painted in list order, later ones on top.
                  TThumbContext memberContext = context;
                  memberContext.Ink = pal ? FromAlpha(pal->GetColor(m.fPaletteEntryIndex)) : QColor(Qt::black);
                  DrawLayerThumb(aPainter, square, *layer, layer->Master(), memberContext);
                }
                break;
              }
              case K::lnkReferenceArtwork: {
                const TReferenceArtworkItem* item = static_cast<TLayerNodeReferenceArtwork*>(node)->Item();
                if (!item || item->Format == TReferenceArtworkFormat::rafSVG) break;
                const QImage image = DecodeArtwork(*item);
                // The size tests protect the divisions of the scale below.
                if (image.isNull() || image.width() == 0 || image.height() == 0) break;
                // The smaller ratio fits the whole image into the square: 200 by 100 in 21 pixels
                // gives 0.105, a picture of 21 by 10.5, set 5.25 pixels down on the white ground.
                const double scale = std::min(double(s) / image.width(), double(s) / image.height());
                const QSizeF size(image.width() * scale, image.height() * scale);
                aPainter.fillRect(square, Qt::white);
                aPainter.drawImage(QRectF(square.left() + (s - size.width()) / 2, square.top() + (s - size.height()) / 2,
                                          size.width(), size.height()),
                                   image);
                break;
              }
              default: break;
            }
          } catch (const std::exception&) {
            // A thumbnail that cannot be drawn stays empty.
          }
          // Done for all kinds and also after a failed thumbnail, so that names at the same level
          // line up.
          textRect.setLeft(cell.left() + s + 2);
        }
      }
      std::string text = node->fDisplayName;
      if (isMaster) {
        TFontMaster* master = static_cast<TLayerNodeMaster*>(node)->fFontMaster;
        // Read from the master itself, so a new name shows at the next repaint without a rebuild
        // of the tree.
        text = master->Name();
        // With a single master the suffix would say nothing, so it is added from two masters on.
        if (font.FontMasters().Count() > 1 && master == font.FontMasters().DefaultMaster()) text += " (default)";
      } else if (node->Kind() == K::lnkColorGlyph) {
        text = static_cast<TLayerNodeColorGlyph*>(node)->fGlyphName;
      }
      drawText(textRect, text);
      break;
    }
    case TLayersItemModel::colOther:
      if (isMaster) {
        auto* master = static_cast<TLayerNodeMaster*>(node);
        const std::string letters = master->CompatibilityText();
        // Three cases for a master: an outline with compatibility letters shows the warning icon
        // and the letters, no outline while a glyph window is active shows "(+)", and otherwise
        // the cell stays empty.
        if (master->fOutlineLayer && !letters.empty()) {
          const int icon = 16;
          PanelIcon("dialog-warning").paint(&aPainter, QRect(cell.left(), cell.top() + (cell.height() - icon) / 2, icon, icon));
          // The text starts 16 * 1.5 = 24 pixels in, which leaves 8 pixels after the icon.
          drawText(cell.adjusted(static_cast<int>(icon * 1.5), 0, 0, 0), letters);
        } else if (!master->fOutlineLayer && fHost->ActiveForm() == TActiveForm::tafGlyph) {
          drawText(cell, "(+)");
        }
      } else if (node->Kind() == K::lnkColorGlyph) {
        DrawSwatch(aPainter, cell, static_cast<TLayerNodeColorGlyph*>(node)->fPaletteColor);
      }
      break;
    case TLayersItemModel::colVisibility:
      // A hidden layer keeps its icon, drawn in the disabled look, so there is still a mark to
      // click.
      if (node->AvailableActions().Contains(A::lnaToggleVisibility))
        DrawIconCentred(aPainter, cell, PanelIcon("view-visible"), node->fVisible);
      break;
    case TLayersItemModel::colLock:
      // Drawn for locked nodes alone. An unlocked node shows an empty cell, but a click there
      // still locks it, since TreeMouseDown asks for the action and not for the icon.
      if (node->AvailableActions().Contains(A::lnaToggleLock) && node->fLocked)
        DrawIconCentred(aPainter, cell, PanelIcon("object-locked"), true);
      break;
    case TLayersItemModel::colColor:
      if (node->HasSwatch()) DrawSwatch(aPainter, cell, node->Color());
      break;
    default: break;
  }
}

}  // namespace vc
