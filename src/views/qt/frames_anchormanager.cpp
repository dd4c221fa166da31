/*
 * Shows the selected glyph's anchors as a flat tree and turns user actions into calls on the host
 * and the document. SetData copies the anchors into fView and stores the activation counter; the
 * model reads its cells straight from fView, and RowsTrusted compares that counter before cells
 * are read or handlers act. Selection runs both ways, from the glyph through SyncTreeSelection and
 * from the tree through TreeSelectionChanged, with fAnchorUpdateCount stopping the echo. A cell
 * edit passes from the model's setData through CellEdited into fChangeAnchor, and
 * ApplyChangeAnchor applies it later.
 */
#include "views/qt/frames_anchormanager.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <exception>

#include "document/true_type_font_manager.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_numbers.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"

namespace vc {

namespace {

// Sizes the caption table and sets the last column of the range SyncTreeSelection selects, so a
// further column needs a caption as well.
constexpr int kColumnCount = 4;
constexpr int kIconRole = Qt::UserRole + 1;

// Counts the frame busy for the scope.
class TBusy {
public:
  // A count instead of a flag lets scopes nest: when an inner one ends, the frame stays busy for
  // the outer one.
  explicit TBusy(int& aCount) : fCount(aCount) { ++fCount; }
  ~TBusy() { --fCount; }
  // A copy would decrement the count a second time and end the busy state too early.
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

private:
  int& fCount;
};

}  // namespace

// ---- model

TAnchorItemModel::TAnchorItemModel(TAnchorManagerFrame& aFrame) : QAbstractTableModel(&aFrame), fFrame(aFrame) {}

// The count ignores RowsTrusted on purpose of the model contract: a row count that changed without
// a reset would leave the view with wrong indexes. A valid parent has no children, which makes the
// model a flat table.
int TAnchorItemModel::rowCount(const QModelIndex& aParent) const {
  return aParent.isValid() ? 0 : static_cast<int>(fFrame.fView.size());
}

int TAnchorItemModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : kColumnCount; }

QVariant TAnchorItemModel::data(const QModelIndex& aIndex, int aRole) const {
  // The row check covers the moment in SetData when fView is already cleared or refilled but the
  // model is not yet reset. After another document becomes active the rows stay, but their cells
  // read empty.
  if (!aIndex.isValid() || aIndex.row() >= rowCount() || !fFrame.RowsTrusted()) return {};
  const TAnchorViewRow& row = fFrame.fView[static_cast<size_t>(aIndex.row())];
  switch (aRole) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(AnchorCellText(row, aIndex.column()));
    case Qt::TextAlignmentRole:
      // Columns 2 and 3 hold X and Y; they are right-aligned to match their headers in headerData.
      return aIndex.column() >= 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case kIconRole:
      return aIndex.column() == 0 ? QVariant(AnchorRowIcon(row)) : QVariant();
    default:
      return {};
  }
}

QVariant TAnchorItemModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  static const char* const kCaptions[kColumnCount] = {"Name", "Type", "X", "Y"};
  if (aOrientation != Qt::Horizontal || aSection < 0 || aSection >= kColumnCount) return {};
  if (aRole == Qt::DisplayRole) return QString::fromLatin1(kCaptions[aSection]);
  if (aRole == Qt::TextAlignmentRole && aSection >= 2) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TAnchorItemModel::flags(const QModelIndex& aIndex) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(aIndex);
  if (!aIndex.isValid() || aIndex.row() >= rowCount()) return result;
  // Whether a cell can be edited is asked anew on each call, since it depends on the row, the
  // column and the layer shown at that moment.
  if (fFrame.RowsTrusted() &&
      AnchorCellEditable(fFrame.fView[static_cast<size_t>(aIndex.row())], aIndex.column(), fFrame.MasterLayer()))
    result |= Qt::ItemIsEditable;
  return result;
}

bool TAnchorItemModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) {
  if (aRole != Qt::EditRole || !aIndex.isValid()) return false;
  fFrame.CellEdited(aIndex.row(), aIndex.column(), aValue.toString());
  // False even for an accepted edit: the row still holds the old value here, because CellEdited
  // only queues the change.
  return false;
}

// Call it after fView has changed. The reset makes the tree drop its indexes and its selection, so
// the selection has to be restored afterwards.
void TAnchorItemModel::Reset() {
  beginResetModel();
  endResetModel();
}

// ---- frame

TAnchorManagerFrame::TAnchorManagerFrame(IAnchorsPanelHost& aHost, QWidget* aParent)
    : TQMBaseFrame(aParent), fHost(aHost) {
  setObjectName(QStringLiteral("AnchorManagerFrame1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tbMain = new QToolBar(this);
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setIconSize(QSize(24, 24));
  // The actions are children of the frame and carry their object name, which is what Action()
  // searches for. The icon is stored only by name, as a dynamic property.
  auto action = [this](const char* aName, const char* aCaption, const char* aHint, const char* aIcon) {
    auto* item = new QAction(QString::fromUtf8(aCaption), this);
    item->setObjectName(QString::fromLatin1(aName));
    item->setToolTip(QString::fromUtf8(*aHint ? aHint : aCaption));
    item->setProperty("IconName", QString::fromLatin1(aIcon));
    return item;
  };
  acAddAnchor = action("acAddAnchor", "&Add", "Add anchor", "Plus");
  acDeleteAnchor = action("acDeleteAnchor", "&Delete", "Delete anchor", "Minus");
  acEdit = action("acEdit", "&Edit", "Edit Anchor", "Anchor-Edit");
  acAnchorManager = action("acAnchorManager", "Anchor Manager", "Anchor manager", "Anchor-Manager");
  acAnchorsShow = action("acAnchorsShow", "Show Anchors", "Show Anchors", "HTML-Anchor");
  acAnchorsLock = action("acAnchorsLock", "Lock Anchors", "Lock Anchors", "Anchor-Lock");
  tbMain->addAction(acAddAnchor);
  tbMain->addAction(acDeleteAnchor);
  tbMain->addAction(acEdit);
  tbMain->addSeparator();
  tbMain->addAction(acAnchorManager);
  tbMain->addSeparator();
  tbMain->addAction(acAnchorsShow);
  tbMain->addAction(acAnchorsLock);
  layout->addWidget(tbMain);

  vstAnchors = new QTreeView(this);
  vstAnchors->setObjectName(QStringLiteral("vstAnchors"));
  fModel = new TAnchorItemModel(*this);
  // setModel gives the tree a new selection model, so the selectionChanged connection further down
  // has to come after it.
  vstAnchors->setModel(fModel);
  vstAnchors->setRootIsDecorated(false);
  vstAnchors->setIndentation(0);
  vstAnchors->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstAnchors->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstAnchors->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
  // Moving a section changes only its visual place; the column numbers used in this code are
  // logical ones and stay valid.
  vstAnchors->header()->setSectionsMovable(true);
  vstAnchors->setColumnWidth(0, 125);
  vstAnchors->setColumnWidth(1, 45);
  vstAnchors->setColumnWidth(2, 55);
  vstAnchors->setColumnWidth(3, 55);
  vstAnchors->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(vstAnchors, 1);

  pmPopupmenu = new QMenu(this);
  pmPopupmenu->setObjectName(QStringLiteral("pmPopupmenu"));
  pmPopupmenu->addAction(acAddAnchor);
  pmPopupmenu->addAction(acDeleteAnchor);
  pmPopupmenu->addSeparator();
  pmPopupmenu->addAction(acEdit);
  // The tree is a scroll area, so the position arrives in viewport coordinates; mapping it from
  // the tree itself would shift the menu by the header's height.
  connect(vstAnchors, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& aPos) { pmPopupmenu->popup(vstAnchors->viewport()->mapToGlobal(aPos)); });

  connect(acAddAnchor, &QAction::triggered, this, [this] { acAddAnchorExecute(); });
  connect(acDeleteAnchor, &QAction::triggered, this, [this] { acDeleteAnchorExecute(); });
  connect(acEdit, &QAction::triggered, this, [this] { acEditExecute(); });
  connect(acAnchorManager, &QAction::triggered, this, [this] { acAnchorManagerExecute(); });
  connect(acAnchorsShow, &QAction::triggered, this, [this] {
    if (RowsTrusted()) fHost.ToggleShowAnchors();
  });
  connect(acAnchorsLock, &QAction::triggered, this, [this] {
    if (RowsTrusted()) fHost.ToggleLockAnchors();
  });
  connect(vstAnchors->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { TreeSelectionChanged(); });
  // The default handler; an owner can replace it after construction to receive the message itself.
  OnEditError = [](const std::string& aMessage) { ShowErrorMessage(aMessage); };
  // fViewCounter is still -1 here, so the host must be able to answer IsAvailableAt(-1) while the
  // frame is being built.
  UpdateActions();
}

// Members such as fView are destroyed before the base destructor deletes child widgets, so a tree
// left to the base could still ask for rows that are gone.
TAnchorManagerFrame::~TAnchorManagerFrame() {
  // The tree goes first: it asks the model, and the model the frame.
  delete vstAnchors;
  vstAnchors = nullptr;
}

// Takes the object name, for example "acEdit"; an unknown name gives null.
QAction* TAnchorManagerFrame::Action(const char* aName) const {
  return findChild<QAction*>(QString::fromLatin1(aName));
}

// Before the first SetData the counter is -1; afterwards it is the host's counter at the last
// SetData that was not skipped.
bool TAnchorManagerFrame::RowsTrusted() { return fHost.IsAvailableAt(fViewCounter); }

bool TAnchorManagerFrame::MasterLayer() {
  TBaseLayer* base = fHost.BaseLayer();
  return base && base->IsMaster();
}

// A selection-only call keeps the rows yet still records the current counter, so use it only while
// the rows belong to the active document, glyph and layer. Calls that arrive while the frame is
// busy are dropped, not postponed.
void TAnchorManagerFrame::SetData(bool aSelectionChangeOnly) {
  if (fAnchorUpdateCount > 0) return;
  TBusy busy(fAnchorUpdateCount);
  TTrueTypeFontManager* document = fHost.FontManager();
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  TBaseLayer* base = fHost.BaseLayer();
  // The counter is stored for the empty list too. With a glyph but no layer, UpdateActions leaves
  // the panel enabled and turns off only adding, deleting and editing.
  if (!document || !glyph || !base) {
    fView.clear();
    fModel->Reset();
    fViewCounter = fHost.Counter();
    UpdateActions();
    return;
  }
  if (!aSelectionChangeOnly) {
    fView.clear();
    TOpenTypeFeatureSet& features = document->FontContainer().FeatureSet();
    features.UpdateReferenceAnchorCounters();
    TGlyphLayerDesignHelper* helper = fHost.HelperLayer();
    // A design-helper layer's own anchors take the place of the font's, but only if it has some
    // and refers to a master; otherwise the font's anchor sets for the glyph are listed.
    if (helper && helper->Anchors().Count() > 0 && helper->MasterRef()) {
      fView = BuildAnchorRows(helper->Anchors(), *helper->MasterRef());
    } else {
      TVarAnchorSetList* sets = nullptr;
      if (features.Anchors().FindByGlyph(glyph, sets) && sets) fView = BuildAnchorRows(*sets, *base);
    }
    // Stored before the reset, so that cells the tree asks for during it are not answered as
    // empty.
    fViewCounter = fHost.Counter();
    fModel->Reset();
  }
  fViewCounter = fHost.Counter();
  // Must follow the reset, which drops the tree's selection, and must run inside the busy scope,
  // or TreeSelectionChanged would write the selection back to the glyph.
  SyncTreeSelection();
  UpdateActions();
}

// Matches rows to the glyph's selection by class index, mark and component index. Without a glyph
// nothing matches and the tree's selection is cleared.
void TAnchorManagerFrame::SyncTreeSelection() {
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  QItemSelectionModel* selection = vstAnchors->selectionModel();
  QItemSelection rows;
  for (size_t i = 0; i < fView.size(); ++i) {
    const TAnchorViewEntry& e = fView[i].Entry;
    // The range spans columns 0 to 3, because isRowSelected, used for the way back, reports a row
    // only when its whole width is selected.
    if (glyph && glyph->AnchorSelection().Exists({e.AnchorClassIndex, e.Mark, e.ComponentIndex}))
      rows.select(fModel->index(static_cast<int>(i), 0), fModel->index(static_cast<int>(i), kColumnCount - 1));
  }
  selection->select(rows, QItemSelectionModel::ClearAndSelect);
}

void TAnchorManagerFrame::TreeSelectionChanged() {
  // The busy test ends the echo of SyncTreeSelection, which changes the same selection model.
  if (fAnchorUpdateCount > 0 || !RowsTrusted()) return;
  TTrueTypeFontManager* document = fHost.FontManager();
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  if (!document || !glyph) return;
  TAnchorSelection chosen;
  for (size_t i = 0; i < fView.size(); ++i)
    if (vstAnchors->selectionModel()->isRowSelected(static_cast<int>(i), QModelIndex())) {
      const TAnchorViewEntry& e = fView[i].Entry;
      chosen.AddSelection(e.AnchorClassIndex, e.Mark, e.ComponentIndex);
    }
  const TAnchorSelection& current = glyph->AnchorSelection();
  // Without a real difference the font gets no update at all.
  if (current.Items() == chosen.Items()) return;
  // The tree already shows this selection, so a SetData call caused by the assignment can be
  // ignored.
  TBusy busy(fAnchorUpdateCount);
  TFontContainer& font = document->FontContainer();
  // BeginUpdate needs its EndUpdate on both paths, hence the call in the handler before the
  // exception is passed on.
  font.BeginUpdate();
  try {
    glyph->EditAnchorSelection().Assign(chosen);
  } catch (...) {
    font.EndUpdate();
    throw;
  }
  font.EndUpdate();
  UpdateActions();
}

// Runs while the tree is still closing its editor, so it only checks the edit and stores it. The
// entry is copied because fView may be rebuilt before the queued call runs.
void TAnchorManagerFrame::CellEdited(int aRow, int aColumn, const QString& aText) {
  if (!RowsTrusted() || aRow < 0 || static_cast<size_t>(aRow) >= fView.size()) return;
  const TAnchorViewRow& row = fView[static_cast<size_t>(aRow)];
  if (!AnchorCellEditable(row, aColumn, MasterLayer())) return;
  const std::optional<TPoint> position = AnchorCellEdit(row, aColumn, aText.toStdString());
  if (!position) return;
  TBaseLayer* base = fHost.BaseLayer();
  TFontMaster* master = base ? base->MasterOrNull() : nullptr;
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  if (!master || !glyph) return;
  fChangeAnchor = {glyph, master, row.Entry, position->X, position->Y};
  const int32_t counter = fViewCounter;
  // With the frame as context, Qt discards the call if the frame is destroyed first. The captured
  // counter drops the edit when SetData has meanwhile taken the rows from another activation.
  QMetaObject::invokeMethod(
      this,
      [this, counter] {
        if (counter == fViewCounter) ApplyChangeAnchor();
      },
      Qt::QueuedConnection);
}

void TAnchorManagerFrame::ApplyChangeAnchor() {
  if (!RowsTrusted()) return;
  TTrueTypeFontManager* document = fHost.FontManager();
  // Works on a copy, since ModifyAnchor may lead to further edits that overwrite fChangeAnchor.
  const TChangeAnchor change = fChangeAnchor;
  if (!document || !change.Glyph || !change.Master) return;
  try {
    fHost.ModifyAnchor(change);
  } catch (const std::exception& e) {
    if (OnEditError) OnEditError(e.what());
    SetData(false);
  }
}

// Rows that are no longer current count as having no glyph, which disables everything. The
// selected count comes from the glyph, not the tree, so the glyph's selection must be up to date
// first. With two anchors selected on a master, deleting is enabled and editing is not.
void TAnchorManagerFrame::UpdateActions() {
  const bool trusted = RowsTrusted();
  TGlyphContainer* glyph = trusted ? fHost.SelectedGlyph() : nullptr;
  const bool master = glyph && MasterLayer();
  const int selected = glyph ? glyph->AnchorSelection().Count() : 0;
  acAddAnchor->setEnabled(master);
  acDeleteAnchor->setEnabled(master && selected > 0);
  acEdit->setEnabled(master && selected == 1);
  for (QAction* item : {acAnchorManager, acAnchorsShow, acAnchorsLock}) item->setEnabled(glyph != nullptr);
  vstAnchors->setEnabled(glyph != nullptr);
  tbMain->setEnabled(glyph != nullptr);
}

void TAnchorManagerFrame::acAddAnchorExecute() {
  if (fAnchorUpdateCount > 0 || !RowsTrusted()) return;
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  TBaseLayer* base = fHost.BaseLayer();
  if (glyph && base) fHost.ShowAddAnchor(*glyph, *base, 0, 0);
}

void TAnchorManagerFrame::acDeleteAnchorExecute() {
  if (!RowsTrusted()) return;
  TTrueTypeFontManager* document = fHost.FontManager();
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  TBaseLayer* base = fHost.BaseLayer();
  if (!document || !glyph) return;
  // A helper layer takes precedence even when the base layer is a master; the glyph's own anchors
  // are then left alone.
  if (fHost.HelperLayer()) {
    document->DeleteHelperLayerAnchors();
    return;
  }
  if (TFontMaster* master = base && base->IsMaster() ? base->MasterOrNull() : nullptr)
    document->DeleteAnchors(*glyph, *master);
}

void TAnchorManagerFrame::acEditExecute() {
  if (fAnchorUpdateCount > 0 || !RowsTrusted()) return;
  TTrueTypeFontManager* document = fHost.FontManager();
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  TBaseLayer* base = fHost.BaseLayer();
  TGlyphLayerDesignHelper* helper = fHost.HelperLayer();
  if (!document || !glyph || !base || (!base->IsMaster() && !helper)) return;
  // Editing works on the row with the keyboard focus, which need not be the selected one.
  const QModelIndex focused = vstAnchors->currentIndex();
  if (!focused.isValid() || static_cast<size_t>(focused.row()) >= fView.size()) return;
  const TAnchorViewEntry entry = fView[static_cast<size_t>(focused.row())].Entry;
  TOTGPOSAnchor* anchor = nullptr;
  TOpenTypeFeatureSet& features = document->FontContainer().FeatureSet();
  if (helper && helper->MasterRef()) {
    // Stops at the first anchor that fits the row's mark, class and component for the helper's
    // master.
    for (int s = 0; s < helper->Anchors().Count() && !anchor; ++s) {
      TVarAnchorSet& set = helper->Anchors().Items(s);
      if (set.Mark() == entry.Mark && set.AnchorClass() && set.AnchorClass()->Id() == entry.AnchorClassIndex)
        anchor = set.FindAnchor(entry.ComponentIndex, helper->MasterRef());
    }
  } else {
    anchor = features.Anchors().FindAnchor(glyph, entry.AnchorClassIndex, entry.Mark, entry.ComponentIndex, base);
  }
  TFontMaster* master = base->MasterOrNull();
  // Anchors with automatic attachment and layers without a master get no dialog.
  if (!TOTGPOSAnchor::IsSet(anchor) || anchor->AutoAttach() || !master) return;
  {
    // Held while EditAnchor runs, so SetData and the add and manager commands do nothing
    // meanwhile. The block ends the scope before the repaint.
    TBusy busy(fAnchorUpdateCount);
    fHost.EditAnchor(*glyph, *master, entry, anchor->XCoord(), anchor->YCoord());
  }
  vstAnchors->viewport()->update();
}

void TAnchorManagerFrame::acAnchorManagerExecute() {
  if (fAnchorUpdateCount > 0 || !RowsTrusted()) return;
  fHost.ShowAnchorManager();
}

}  // namespace vc
