/*
 * Shows the catalogue of installed fonts as a sorted, filtered list and hands back the entries
 * picked. Progress reports, the final report, filter edits and header clicks all end in Rebuild,
 * which collects the entries, sorts and filters them, gives the pointers to the model and restores
 * the selection. The selection lives in each entry's Selected mark, since a model reset wipes the
 * view's own; fInUpdate keeps a rebuild from writing those marks. UpdateCurrent then derives the
 * entry that the preview and the double click use. Sorting happens in the dialog; the model just
 * presents rows in the order it receives.
 */
#include "dialogs/qt/installed_fonts_frm.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "dialogs/qt/dialog_buttons.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// Sizes the width and caption tables, the stored widths and the row selections, so a new column
// has to be added in all of them and in the model's switches.
constexpr int kColumnCount = 6;
constexpr int kColumnWidths[kColumnCount] = {28, 180, 100, 160, 70, 200};
constexpr int kPreviewAreaHeight = 90;
constexpr int kFontIcon = 161;  // "font"

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// Both helpers work on the text of the path and need no file on disk: "/fonts/a.ttf" splits into
// "a.ttf" and "/fonts".
std::string FileNameOf(const std::string& aPath) { return QFileInfo(Q(aPath)).fileName().toStdString(); }
std::string FolderOf(const std::string& aPath) { return QFileInfo(Q(aPath)).path().toStdString(); }

// The fields a comparison reads, folded once per sort.
struct TSortKey {
  // FileName holds the whole path as the last tie-break. Column stays empty except for the file
  // name and folder sorts, and TypeSort is compared without folding.
  QString Family, Style, Type, FileName, Column;
  std::string TypeSort;
};

// Folding makes the order ignore case, so "ARIAL" and "Arial" compare equal here and the later
// fields decide between them.
TSortKey KeyOf(const TFontItem& aItem, TInstalledFontsSortKind aKind) {
  TSortKey key;
  key.Family = Q(aItem.FontFamilyName).toCaseFolded();
  key.Style = Q(aItem.Style).toCaseFolded();
  key.Type = Q(aItem.FontTypeToString()).toCaseFolded();
  key.FileName = Q(aItem.FileName).toCaseFolded();
  key.TypeSort = aItem.FontTypeToSortString();
  if (aKind == TInstalledFontsSortKind::skFileName) key.Column = Q(FileNameOf(aItem.FileName)).toCaseFolded();
  if (aKind == TInstalledFontsSortKind::skFolder) key.Column = Q(FolderOf(aItem.FileName)).toCaseFolded();
  return key;
}

// <0, 0, >0 as in the base order: family, weight, italic, type text, file.
int CompareBase(const TFontItem& aLeft, const TSortKey& aL, const TFontItem& aRight, const TSortKey& aR) {
  // The texts are folded already, so a plain compare is enough; the first field that differs
  // decides. Regular 400 comes before bold 700 of the same family.
  if (int c = aL.Family.compare(aR.Family)) return c;
  if (aLeft.Weight != aRight.Weight) return aLeft.Weight < aRight.Weight ? -1 : 1;
  // Upright comes before italic at equal weight.
  if (aLeft.Italic != aRight.Italic) return aLeft.Italic ? 1 : -1;
  if (int c = aL.Type.compare(aR.Type)) return c;
  return aL.FileName.compare(aR.FileName);
}

// Gives the sign for ascending order; the caller turns it round for descending. A tie in type,
// size, file name or folder falls through to the base order, while the style sort ends at the
// family, so two entries equal in both return 0.
int Compare(const TFontItem& aLeft, const TSortKey& aL, const TFontItem& aRight, const TSortKey& aR,
            TInstalledFontsSortKind aKind) {
  switch (aKind) {
    case TInstalledFontsSortKind::skFamily: break;
    case TInstalledFontsSortKind::skStyle:
      if (int c = aL.Style.compare(aR.Style)) return c;
      return aL.Family.compare(aR.Family);
    case TInstalledFontsSortKind::skType:
      if (aL.TypeSort != aR.TypeSort) return aL.TypeSort < aR.TypeSort ? -1 : 1;
      break;
    case TInstalledFontsSortKind::skSize:
      if (aLeft.FileSize != aRight.FileSize) return aLeft.FileSize < aRight.FileSize ? -1 : 1;
      break;
    case TInstalledFontsSortKind::skFileName:
    case TInstalledFontsSortKind::skFolder:
      if (int c = aL.Column.compare(aR.Column)) return c;
      break;
  }
  return CompareBase(aLeft, aL, aRight, aR);
}

// The rows' height: 28 pixels at 96 dpi with the preview on, else 21.
class TRowHeightDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // In device pixels, set by the dialog's UpdateRowHeight. Changing it has no effect until the
  // view lays out its items again.
  int Height = 21;
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
    size.setHeight(Height);
    return size;
  }
};

}  // namespace

// ---- the model ---------------------------------------------------------------------

void TInstalledFontsModel::SetRows(std::vector<TFontItem*> aRows) {
  // The reset drops the view's selection and current index without selection signals, so the
  // caller must restore the selection and refresh what depends on it. The entries stay with the
  // catalogue, and the pointers must remain valid until the next SetRows.
  beginResetModel();
  fRows = std::move(aRows);
  endResetModel();
}

void TInstalledFontsModel::SetPreviewFamilies(bool aOn, int aPointSize) {
  fPreviewFamilies = aOn;
  fPreviewPointSize = aPointSize;
  // With no rows the last index would be row -1, so the signal is skipped. The font of the family
  // column is all that changes.
  if (!fRows.empty()) emit dataChanged(index(0, 1), index(rowCount() - 1, 1), {Qt::FontRole});
}

// Takes the logical column, which stays the same when the user drags a header section elsewhere.
// Column 1 and any unknown number mean family.
TInstalledFontsSortKind TInstalledFontsModel::SortKindOfColumn(int aColumn) {
  switch (aColumn) {
    case 0: return TInstalledFontsSortKind::skType;
    case 2: return TInstalledFontsSortKind::skStyle;
    case 3: return TInstalledFontsSortKind::skFileName;
    case 4: return TInstalledFontsSortKind::skSize;
    case 5: return TInstalledFontsSortKind::skFolder;
    default: return TInstalledFontsSortKind::skFamily;
  }
}

// The size is given as a plain byte count, so typing "12" looks for a size such as 12480, not for
// the KB text in the cell.
std::string TInstalledFontsModel::SortText(const TFontItem& aItem, TInstalledFontsSortKind aKind) {
  switch (aKind) {
    case TInstalledFontsSortKind::skFamily: return aItem.FontFamilyName;
    case TInstalledFontsSortKind::skStyle: return aItem.Style;
    case TInstalledFontsSortKind::skType: return aItem.FontTypeToString();
    case TInstalledFontsSortKind::skSize: return std::to_string(aItem.FileSize);
    case TInstalledFontsSortKind::skFileName: return FileNameOf(aItem.FileName);
    case TInstalledFontsSortKind::skFolder: return FolderOf(aItem.FileName);
  }
  return {};
}

// Builds both keys for a single comparison. SortRows folds each entry once beforehand instead,
// because a sort compares the same entry many times.
bool TInstalledFontsModel::Less(const TFontItem& aLeft, const TFontItem& aRight, TInstalledFontsSortKind aKind) {
  return Compare(aLeft, KeyOf(aLeft, aKind), aRight, KeyOf(aRight, aKind), aKind) < 0;
}

// Both collection kinds share one icon, and a type without its own case gets 200.
int TInstalledFontsModel::IconIndex(TFontDataType aType) {
  switch (aType) {
    case TFontDataType::fdtTrueTypeCollectionTT:
    case TFontDataType::fdtTrueTypeCollectionCFF: return 205;
    case TFontDataType::fdtOpenTypeTT: return 201;
    case TFontDataType::fdtOpenTypeTTVar: return 202;
    case TFontDataType::fdtOpenTypeCFF: return 203;
    case TFontDataType::fdtOpenTypeCFFVar: return 204;
    default: return 200;
  }
}

// Zero under a valid parent keeps the tree view flat; otherwise each row would claim the whole
// list as its children.
int TInstalledFontsModel::rowCount(const QModelIndex& aParent) const {
  return aParent.isValid() ? 0 : static_cast<int>(fRows.size());
}

int TInstalledFontsModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : kColumnCount; }

QVariant TInstalledFontsModel::data(const QModelIndex& aIndex, int aRole) const {
  // An invalid index has row -1, for which Item returns null, so such a request gets an empty
  // value.
  const TFontItem* item = Item(aIndex.row());
  if (!item) return {};
  const int column = aIndex.column();
  switch (aRole) {
    case Qt::DisplayRole:
      // Names from the file are plain text.
      switch (column) {
        case 1: return Q(item->FontFamilyName);
        case 2: return Q(item->Style);
        case 3: return Q(FileNameOf(item->FileName));
        case 4: return Q(BytesToKBText(item->FileSize));
        case 5: return Q(FolderOf(item->FileName));
        default: return {};
      }
    case Qt::ToolTipRole:
      if (column == 0) return Q(item->FontTypeToString());
      return {};
    case Qt::DecorationRole:
      // The icon column shows no text; its meaning is in the tool tip. Without the shared image
      // unit the cell stays blank.
      if (column == 0 && dm) return dm->GetScaledIcons(fIconScale, false).Icon(IconIndex(item->FVFontType));
      return {};
    case Qt::TextAlignmentRole:
      // The flags are passed as int because the view reads this role as a number. Sizes are
      // right-aligned, and so is their header.
      if (column == 4) return int(Qt::AlignRight | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
      // An empty value lets the view use its own font, which is how switching the preview off
      // restores the plain look.
      if (column == 1 && fPreviewFamilies) {
        QFont font(Q(item->FontFamilyName));
        font.setPointSize(fPreviewPointSize);
        return font;
      }
      return {};
    default: return {};
  }
}

QVariant TInstalledFontsModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation != Qt::Horizontal) return {};
  static const char* const kCaptions[kColumnCount] = {"", "Font Family Name", "Font Style", "File Name", "Size",
                                                      "Folder"};
  if (aRole == Qt::DisplayRole && aSection >= 0 && aSection < kColumnCount) return QString(kCaptions[aSection]);
  if (aRole == Qt::TextAlignmentRole && aSection == 4) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

// Replaces the tree's own search, which would look at the displayed text of one column. Keys typed
// in quick succession add up to a prefix, which is matched without regard to case against the sort
// column's text.
void TInstalledFontsView::keyboardSearch(const QString& aSearch) {
  // The timer is invalid before the first key. After a pause longer than the platform's input
  // interval the next key starts a new word.
  if (!fLastKey.isValid() || fLastKey.elapsed() > QApplication::keyboardInputInterval()) fSearch.clear();
  fLastKey.restart();
  fSearch += aSearch;
  // The cast relies on the dialog giving this view no other kind of model.
  auto* fonts = static_cast<TInstalledFontsModel*>(model());
  if (!fonts || fSearch.isEmpty()) return;
  const QString wanted = fSearch.toCaseFolded();
  const int count = fonts->rowCount();
  // The search begins at the current row itself, so a longer prefix can stay on the row it already
  // found. Without a current row the index is -1 and the search starts at 0.
  const int start = std::max(0, currentIndex().row());
  for (int k = 0; k < count; ++k) {
    // Wraps past the end: with 5 rows and the current row 3 it visits 3, 4, 0, 1, 2. An empty list
    // never enters the loop, so count is not zero here.
    const int row = (start + k) % count;
    const QString text = Q(TInstalledFontsModel::SortText(*fonts->Item(row), SearchKind)).toCaseFolded();
    if (text.startsWith(wanted)) {
      const QModelIndex index = fonts->index(row, 1);
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      scrollTo(index);
      return;
    }
  }
}

// ---- the dialog --------------------------------------------------------------------

TInstalledFontsForm::TInstalledFontsForm(TAppSettings& aSettings, TInstalledFonts& aFonts, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fSettings(aSettings), fFonts(aFonts) {
  // Builds the widgets first, then connects them, then applies the stored state. The connections
  // use the view's selection model, which setModel creates, so the model has to be set before them
  // and not be exchanged later.
  setObjectName(QStringLiteral("InstalledFontsForm"));
  setWindowTitle(QStringLiteral("Open Installed Fonts"));
  ApplySystemFont(*this, 0);
  const int ppi = logicalDpiY();
  setMinimumSize(ScaleFromScreenPPI(480, ppi), ScaleFromScreenPPI(300, ppi));

  // Top strip: the refresh's information, the filter and the preview button.
  pnlInformation = new QWidget(this);
  pnlInformation->setObjectName(QStringLiteral("pnlInformation"));
  lblInformation = new QLabel(QStringLiteral("Updating the list of installed fonts..."), pnlInformation);
  lblInformation->setObjectName(QStringLiteral("lblInformation"));
  lblInformation->setTextFormat(Qt::PlainText);
  pbProgress = new QProgressBar(pnlInformation);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setTextVisible(false);
  pbProgress->setMaximumHeight(ScaleFromScreenPPI(6, ppi));
  auto* info = new QVBoxLayout(pnlInformation);
  info->setContentsMargins(0, 0, 0, 0);
  info->addWidget(lblInformation);
  info->addWidget(pbProgress);
  edFilter = new QLineEdit(this);
  edFilter->setObjectName(QStringLiteral("edFilter"));
  edFilter->setPlaceholderText(QStringLiteral("Filter"));
  edFilter->setClearButtonEnabled(true);
  btnPreview = new QToolButton(this);
  btnPreview->setObjectName(QStringLiteral("btnPreview"));
  btnPreview->setCheckable(true);
  btnPreview->setToolTip(QStringLiteral("Preview"));
  btnPreview->setText(QStringLiteral("Font"));
  if (dm) AssignImageList(*btnPreview, dm->ilIcons24, kFontIcon);
  auto* top = new QHBoxLayout;
  top->addWidget(pnlInformation, 1);
  top->addWidget(edFilter);
  top->addWidget(btnPreview);

  // The list.
  fModel = new TInstalledFontsModel(this);
  vstFonts = new TInstalledFontsView(this);
  vstFonts->setObjectName(QStringLiteral("vstFonts"));
  vstFonts->setModel(fModel);
  vstFonts->setRootIsDecorated(false);
  vstFonts->setUniformRowHeights(true);
  vstFonts->setAllColumnsShowFocus(true);
  vstFonts->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstFonts->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstFonts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vstFonts->setTextElideMode(Qt::ElideRight);
  // The view does not take ownership of a delegate; the parent given here deletes it.
  vstFonts->setItemDelegate(new TRowHeightDelegate(vstFonts));
  QHeaderView* header = vstFonts->header();
  header->setSectionsClickable(true);
  header->setSectionsMovable(true);
  header->setSortIndicatorShown(true);
  header->setSortIndicator(fSortColumn, fSortOrder);
  // Without stretching, the folder column keeps its own width, which is then the one stored on
  // closing.
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(ScaleFromScreenPPI(16, ppi));
  for (int c = 0; c < kColumnCount; ++c) header->resizeSection(c, ScaleFromScreenPPI(kColumnWidths[c], ppi));

  // The preview.
  pnlPreview = new QWidget(this);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  edPreview = new QLineEdit(QStringLiteral("The quick brown fox jumps..."), pnlPreview);
  edPreview->setObjectName(QStringLiteral("edPreview"));
  edPreview->setFrame(false);
  lblFileName = new QLabel(pnlPreview);
  lblFileName->setObjectName(QStringLiteral("lblFileName"));
  // Plain text keeps characters such as "<" in a path from being read as markup.
  lblFileName->setTextFormat(Qt::PlainText);
  auto* preview = new QVBoxLayout(pnlPreview);
  preview->setContentsMargins(0, 0, 0, 0);
  preview->addWidget(edPreview, 1);
  preview->addWidget(lblFileName);
  spPreview = new QSplitter(Qt::Vertical, this);
  spPreview->setObjectName(QStringLiteral("spPreview"));
  spPreview->addWidget(vstFonts);
  spPreview->addWidget(pnlPreview);
  spPreview->setChildrenCollapsible(false);
  pnlPreview->setMinimumHeight(ScaleFromScreenPPI(60, ppi));
  spPreview->setStretchFactor(0, 1);
  spPreview->setSizes({ScaleFromScreenPPI(260, ppi), ScaleFromScreenPPI(kPreviewAreaHeight, ppi)});

  // Bottom.
  lblCount = new QLabel(this);
  lblCount->setObjectName(QStringLiteral("lblCount"));
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  // The count goes to the far left, and the stretch after it pushes the buttons to the right.
  buttons->insertWidget(0, lblCount);
  buttons->insertStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(spPreview, 1);
  layout->addLayout(buttons);
  resize(ScaleFromScreenPPI(628, ppi), ScaleFromScreenPPI(412, ppi));

  fHideInformation = new QTimer(this);
  // Runs once after the final report, leaving its message visible for a second and a half.
  fHideInformation->setSingleShot(true);
  fHideInformation->setInterval(1500);
  connect(fHideInformation, &QTimer::timeout, this, [this] { pnlInformation->hide(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(edFilter, &QLineEdit::textChanged, this, [this] { Rebuild(); });
  connect(btnPreview, &QToolButton::toggled, this, [this] {
    UpdateRowHeight();
    UpdatePreview();
  });
  connect(header, &QHeaderView::sectionClicked, this, [this](int aSection) { HeaderClicked(aSection); });
  connect(vstFonts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& aSelected, const QItemSelection& aDeselected) {
            SelectionChanged(aSelected, aDeselected);
          });
  connect(vstFonts->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateCurrent(); });
  connect(vstFonts, &QTreeView::doubleClicked, this, [this] {
    // A double click accepts when there is a chosen entry; otherwise the dialog stays open.
    if (fSelectedFontItem) done(QDialog::Accepted);
  });

  // Stored state.
  edPreview->setText(Q(fSettings.InstalledFontsPreviewText));
  btnPreview->setChecked(fSettings.InstalledFontsShowPreview);
  // A negative stored height keeps the default split set above.
  if (fSettings.InstalledFontsPreviewHeight >= 0)
    spPreview->setSizes({ScaleFromScreenPPI(260, ppi), fSettings.InstalledFontsPreviewHeight});
  RestoreColumns();
  // Called directly because setChecked signals nothing when the stored state equals the button's
  // initial unchecked state; the rows would then keep the unscaled height of 21.
  UpdateRowHeight();
  UpdatePreview();
  UpdateCountLabel();
}

// Runs after Cancel as well as OK, so the layout is stored either way. The child widgets can still
// be read here, as the base class deletes them after this body. The settings and the catalogue
// must outlive the dialog.
TInstalledFontsForm::~TInstalledFontsForm() {
  fFonts.Stop();
  fSettings.InstalledFontsColumns = StoredColumns();
  fSettings.InstalledFontsShowPreview = btnPreview->isChecked();
  fSettings.InstalledFontsPreviewText = edPreview->text().toStdString();
  fSettings.InstalledFontsPreviewHeight = pnlPreview->height();
}

void TInstalledFontsForm::Initialize() {
  pnlInformation->show();
  // The handlers are in place before Update, so its first report is not missed.
  fFonts.OnProgress = [this](TObjectEx*) { FontsProgress(); };
  fFonts.OnUpdated = [this](TObjectEx*) { FontsUpdated(); };
  fFonts.Update();
  // Asks for one automatic selection of the first row, made by the first Rebuild that finds a row
  // to show.
  fFirstTime = true;
}

// Stops the refresh before reading the rows, so that no report rebuilds the list meanwhile. The
// selection model returns rows in no promised order, hence the sort: rows selected as 5, 2 are
// handed over as 2, 5.
void TInstalledFontsForm::Finalize() {
  fFonts.Stop();
  // In list order.
  std::vector<int> order;
  for (const QModelIndex& index : vstFonts->selectionModel()->selectedRows()) order.push_back(index.row());
  std::sort(order.begin(), order.end());
  fFontItems.clear();
  for (int row : order) fFontItems.push_back(fModel->Item(row));
}

void TInstalledFontsForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  // The icons are scaled on the first show only; later shows leave them as they are.
  if (fShown) return;
  fShown = true;
  fModel->SetIconScale(ScalePercentage(*this));
  if (dm) ReplaceFormImageLists(*this, dm->GetScaledIcons(ScalePercentage(*this), true),
                                dm->GetScaledIcons(ScalePercentage(*this), false));
}

void TInstalledFontsForm::resizeEvent(QResizeEvent* aEvent) {
  TQMBaseDialog::resizeEvent(aEvent);
  // The path under the preview is shortened to the label's width, so it has to be cut anew at each
  // new size.
  UpdateCurrent();
}

void TInstalledFontsForm::FontsProgress() {
  // The maximum is set before the value, because a progress bar ignores a value outside its range.
  // While no file is found, a maximum of 0 makes the bar show a busy animation.
  pbProgress->setMaximum(static_cast<int>(fFonts.NumberOfFilesFound()));
  pbProgress->setValue(fFonts.NumberOfFilesProcessed());
  Rebuild();
}

void TInstalledFontsForm::FontsUpdated() {
  // Fills the bar whatever the last progress report said.
  pbProgress->setValue(pbProgress->maximum());
  lblInformation->setText(QStringLiteral("List of installed fonts updated."));
  fHideInformation->start();
  fUpdated = true;
  Rebuild();
}

// Sorts row numbers instead of the rows, because keys[i] belongs to aRows[i] and must stay matched
// with it while sorting. The rows are then picked in the sorted order.
void TInstalledFontsForm::SortRows(std::vector<TFontItem*>& aRows) const {
  const TInstalledFontsSortKind kind = TInstalledFontsModel::SortKindOfColumn(fSortColumn);
  std::vector<TSortKey> keys;
  keys.reserve(aRows.size());
  for (const TFontItem* item : aRows) keys.push_back(KeyOf(*item, kind));
  std::vector<size_t> order(aRows.size());
  std::iota(order.begin(), order.end(), size_t(0));
  const bool descending = fSortOrder == Qt::DescendingOrder;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int c = Compare(*aRows[a], keys[a], *aRows[b], keys[b], kind);
    // Descending swaps the comparison and does not reverse the result, so with the stable sort
    // equal entries keep their catalogue order in both directions.
    return descending ? c > 0 : c < 0;
  });
  std::vector<TFontItem*> sorted;
  sorted.reserve(aRows.size());
  for (size_t i : order) sorted.push_back(aRows[i]);
  aRows = std::move(sorted);
}

// Keeps the entries whose family name contains the trimmed text in any case: "ari" finds "Arial".
// Style and file name are not looked at. Hiding an entry clears its mark, so it does not come back
// selected when the filter is emptied.
void TInstalledFontsForm::ApplyFilter(std::vector<TFontItem*>& aRows) {
  fFilter = edFilter->text().trimmed().toUpper().toStdString();
  if (fFilter.empty()) return;
  const QString filter = Q(fFilter);
  std::vector<TFontItem*> visible;
  for (TFontItem* item : aRows) {
    if (Q(item->FontFamilyName).toUpper().contains(filter))
      visible.push_back(item);
    else
      item->Selected = false;  // a hidden row is not selected
  }
  aRows = std::move(visible);
}

// Collects the entry pointers afresh each time, since the catalogue may have changed between
// reports. Filtering after sorting keeps the sorted order.
void TInstalledFontsForm::Rebuild() {
  // Selection changes up to the matching reset are the program's own; SelectionChanged must not
  // copy them into the marks.
  fInUpdate = true;
  std::vector<TFontItem*> rows;
  rows.reserve(fFonts.Count());
  for (int i = 0; i < fFonts.Count(); ++i) rows.push_back(&fFonts[i]);
  SortRows(rows);
  ApplyFilter(rows);
  fModel->SetRows(std::move(rows));
  SelectMarkedRows();
  fInUpdate = false;
  // Comes after fInUpdate is cleared so that the selection made here is recorded in the entry's
  // mark and survives the next rebuild. It replaces the selection, so other visible rows that were
  // marked lose their marks.
  if (fFirstTime && fModel->rowCount() > 0) {
    fFirstTime = false;
    vstFonts->selectionModel()->setCurrentIndex(fModel->index(0, 1),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Needed even when no selection signal came, because fSelectedFontItem and the count could
  // otherwise still describe the rows before the reset.
  UpdateCurrent();
  UpdateCountLabel();
}

// Joins neighbouring marked rows into one range: marks on rows 2, 3, 4 and 7 give the ranges 2 to
// 4 and 7. Each range spans all columns, because the row queries used elsewhere count a row only
// when it is selected as a whole. No current index is set.
void TInstalledFontsForm::SelectMarkedRows() {
  QItemSelection selection;
  const std::vector<TFontItem*>& rows = fModel->Rows();
  for (int row = 0; row < int(rows.size()); ++row) {
    if (!rows[row]->Selected) continue;
    int last = row;
    while (last + 1 < int(rows.size()) && rows[last + 1]->Selected) ++last;
    selection.select(fModel->index(row, 0), fModel->index(last, kColumnCount - 1));
    row = last;
  }
  if (!selection.isEmpty()) vstFonts->selectionModel()->select(selection, QItemSelectionModel::Select);
}

// Copies the user's changes into the marks. The lists hold one index per cell, so the same mark is
// set several times with the same value.
void TInstalledFontsForm::SelectionChanged(const QItemSelection& aSelected, const QItemSelection& aDeselected) {
  if (!fInUpdate) {
    for (const QModelIndex& index : aSelected.indexes())
      if (TFontItem* item = fModel->Item(index.row())) item->Selected = true;
    for (const QModelIndex& index : aDeselected.indexes())
      if (TFontItem* item = fModel->Item(index.row())) item->Selected = false;
  }
  UpdateCurrent();
  UpdateCountLabel();
}

// The current row counts only while it is selected, as Ctrl+click can leave the focus on an
// unselected row. Otherwise a selected row stands in, which is also the usual case after a
// rebuild, when there is no current index. With nothing selected the pointer is null.
void TInstalledFontsForm::UpdateCurrent() {
  QItemSelectionModel* selection = vstFonts->selectionModel();
  const QModelIndex current = selection->currentIndex();
  fSelectedFontItem = nullptr;
  if (current.isValid() && selection->isRowSelected(current.row(), {}))
    fSelectedFontItem = fModel->Item(current.row());
  else if (const QModelIndexList rows = selection->selectedRows(); !rows.isEmpty())
    fSelectedFontItem = fModel->Item(rows.front().row());
  const QString path = fSelectedFontItem ? Q(fSelectedFontItem->FileName) : QString();
  // Cutting in the middle keeps the start of the path and the file name; the tool tip has the full
  // path. A label 200 wide leaves 184 for the text, and one under 16 gives 0 rather than a
  // negative width.
  lblFileName->setText(lblFileName->fontMetrics().elidedText(path, Qt::ElideMiddle,
                                                             std::max(0, lblFileName->width() - 16)));
  lblFileName->setToolTip(path);
  UpdatePreview();
}

void TInstalledFontsForm::UpdateCountLabel() {
  // Counts the whole catalogue, including entries the filter hides, as in "300 fonts    2
  // selected".
  QString text = QStringLiteral("%1 fonts").arg(fFonts.Count());
  const int selected = static_cast<int>(vstFonts->selectionModel()->selectedRows().size());
  if (selected > 0) text += QStringLiteral("    %1 selected").arg(selected);
  lblCount->setText(text);
}

void TInstalledFontsForm::UpdatePreview() {
  const int ppi = logicalDpiY();
  // Turns the scaled size back into one for 96 dpi, as point sizes already grow with the
  // resolution: 30 at 144 dpi gives 30 * 96 / 144 = 20. The button affects the list's family
  // column and row height, not the sample line below.
  fModel->SetPreviewFamilies(btnPreview->isChecked(), ScaleFromScreenPPI(20, ppi) * 96 / std::max(1, ppi));
  edPreview->setVisible(fSelectedFontItem != nullptr);
  if (!fSelectedFontItem) return;
  QFont font(Q(fSelectedFontItem->FontFamilyName));
  font.setPointSize(30);
  // Brings the font file's weight into the range QFont takes: 0 becomes 1 and 1200 becomes 1000.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(fSelectedFontItem->Weight, 1, 1000)));
  font.setItalic(fSelectedFontItem->Italic);
  edPreview->setFont(font);
  // Moves a long sample text back to its beginning, since the new font changes how much of it
  // fits.
  edPreview->setCursorPosition(0);
}

void TInstalledFontsForm::UpdateRowHeight() {
  // The cast depends on the delegate installed in the constructor.
  auto* delegate = static_cast<TRowHeightDelegate*>(vstFonts->itemDelegate());
  delegate->Height = ScaleFromScreenPPI(btnPreview->isChecked() ? 28 : 21, logicalDpiY());
  // The view cannot notice the changed Height by itself and would keep the old row positions.
  vstFonts->doItemsLayout();
}

// A new column starts ascending, and a second click on the same one turns the order. The indicator
// and the search kind are set from the same state that SortRows reads, so typing searches the
// column the list is sorted by.
void TInstalledFontsForm::HeaderClicked(int aSection) {
  if (aSection != fSortColumn) {
    fSortColumn = aSection;
    fSortOrder = Qt::AscendingOrder;
  } else {
    fSortOrder = fSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  }
  vstFonts->header()->setSortIndicator(fSortColumn, fSortOrder);
  vstFonts->SearchKind = TInstalledFontsModel::SortKindOfColumn(fSortColumn);
  Rebuild();
}

// Reads what StoredColumns writes; a text not starting with "1" is ignored. A missing, non-numeric
// or non-positive width leaves that column at its default: "1,30,x,120" sets columns 0 and 2 and
// leaves column 1.
void TInstalledFontsForm::RestoreColumns() {
  const std::vector<std::string> parts = SplitDelimitedText(fSettings.InstalledFontsColumns, ',');
  if (parts.empty() || parts[0] != "1") return;
  for (int c = 0; c < kColumnCount && c + 1 < int(parts.size()); ++c) {
    int width = 0;
    if (TryStrToInt(parts[c + 1], width) && width > 0) vstFonts->header()->resizeSection(c, width);
  }
}

// Lists the widths by logical column, so the defaults at 96 dpi give "1,28,180,100,160,70,200".
// Neither a changed column order nor the sort column is part of it.
std::string TInstalledFontsForm::StoredColumns() const {
  std::string text = "1";
  for (int c = 0; c < kColumnCount; ++c) text += "," + std::to_string(vstFonts->header()->sectionSize(c));
  return text;
}

}  // namespace vc
