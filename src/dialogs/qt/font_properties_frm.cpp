/*
 * Shows a font's computed metrics and its unsupported tables in a modal dialog, and hands the
 * user's choices back to the caller. InstallFontPropertiesForm registers a callback that builds a
 * new form per call, gives it the font and file name, and runs it. The first show event fills both
 * lists from that font. Deleting a table here removes its row and remembers the table; the font
 * itself is left alone, and the tags go out in the result. A double-click on a metric that names a
 * glyph closes the dialog with that glyph's index.
 */
#include "dialogs/qt/font_properties_frm.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/qt/hex_view.h"
#include "document/document_forms.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_data_types_records.h"
#include "model/fontcontainer.h"
#include "model/table_stream.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_numbers.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// The table a row of the unsupported tables stands for.
constexpr int kTableRole = Qt::UserRole;

// Widths are matched to columns by position, so {60, 60, 230} sizes columns 0, 1 and 2. The list
// belongs to aParent, which deletes it.
QTreeWidget* MakeReportList(QWidget* aParent, const char* aName, const QStringList& aColumns,
                            std::initializer_list<int> aWidths) {
  auto* list = new QTreeWidget(aParent);
  list->setObjectName(aName);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setHeaderLabels(aColumns);
  int column = 0;
  for (int width : aWidths) list->setColumnWidth(column++, width);
  return list;
}

}  // namespace

// Builds the widgets without touching the font, since fFontContainer and fFileName are set after
// construction; showEvent does the filling. Widgets are owned through their Qt parents, so nothing
// here needs deleting by hand.
TFontPropertiesForm::TFontPropertiesForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("FontPropertiesForm");
  setWindowTitle("Font Information");
  ApplySystemFont(*this, 0);

  lblFileName = new QLabel(this);
  lblFileName->setObjectName("lblFileName");
  pcPages = new QTabWidget(this);
  pcPages->setObjectName("pcPages");

  tsCalculatedFields = new QWidget(pcPages);
  tsCalculatedFields->setObjectName("tsCalculatedFields");
  lvCalculatedFields =
      MakeReportList(tsCalculatedFields, "lvCalculatedFields", {"Name", "Value", "Glyph Index"}, {220, 80, 90});
  // Right-aligned to match the cells that FillCalculatedFields adds in columns 1 and 2.
  lvCalculatedFields->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  lvCalculatedFields->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  auto* calculated = new QVBoxLayout(tsCalculatedFields);
  calculated->addWidget(lvCalculatedFields);
  pcPages->addTab(tsCalculatedFields, "Calculated Fields");

  tsUnsupportedTables = new QWidget(pcPages);
  tsUnsupportedTables->setObjectName("tsUnsupportedTables");
  lvUnsupportedTables =
      MakeReportList(tsUnsupportedTables, "lvUnsupportedTables", {"Tag", "Size", "Description"}, {60, 60, 230});
  btnDelete = new QPushButton("&Delete", tsUnsupportedTables);
  btnDelete->setObjectName("btnDelete");
  // Stays disabled until TableSelectionChanged sees a selected row.
  btnDelete->setEnabled(false);
  mmHexView = new QPlainTextEdit(tsUnsupportedTables);
  mmHexView->setObjectName("mmHexView");
  mmHexView->setReadOnly(true);
  mmHexView->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmHexView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A fixed-width font keeps the hex columns lined up from line to line.
  mmHexView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* tableRow = new QHBoxLayout;
  tableRow->addWidget(lvUnsupportedTables, 1);
  auto* deleteColumn = new QVBoxLayout;
  deleteColumn->addWidget(btnDelete);
  deleteColumn->addStretch(1);
  tableRow->addLayout(deleteColumn);
  auto* unsupported = new QVBoxLayout(tsUnsupportedTables);
  unsupported->addLayout(tableRow, 1);
  unsupported->addWidget(mmHexView, 1);
  pcPages->addTab(tsUnsupportedTables, "Unsupported Tables");

  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnHelp->hide();  // no help system
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblFileName);
  layout->addWidget(pcPages, 1);
  layout->addLayout(buttons);
  resize(470, 460);

  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteTable(); });
  connect(lvUnsupportedTables, &QTreeWidget::itemSelectionChanged, this, [this] { TableSelectionChanged(); });
  // The signal's column argument is dropped, so a double-click in any column of the row counts.
  connect(lvCalculatedFields, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* aItem) { CalculatedFieldActivated(aItem); });
}

// Returns tags in the order of deletion. The tags are read through the stored pointers, so the
// font's tables must still exist when this is called.
std::vector<TTag> TFontPropertiesForm::DeletedTableTags() const {
  std::vector<TTag> tags;
  for (const TTableUnknown* table : fDeletedTableTags) tags.push_back(table->TableTag());
  return tags;
}

void TFontPropertiesForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Refilling then would bring back rows the user has deleted and lose the current tab.
  if (aEvent->spontaneous()) return;
  pcPages->setCurrentIndex(0);
  fSelectGlyphIndex = -1;
  const QString path = QString::fromStdString(fFileName);
  // Cuts a long path in the middle, so its start and file name stay readable; the tooltip holds
  // the full path.
  lblFileName->setText(lblFileName->fontMetrics().elidedText(path, Qt::ElideMiddle, width() - 16));
  lblFileName->setToolTip(path);
  FillCalculatedFields();
  FillUnsupportedTables();
}

// Computes the values for the default master and rebuilds the list from nothing. Without a font
// the list is left empty.
void TFontPropertiesForm::FillCalculatedFields() {
  lvCalculatedFields->clear();
  if (!fFontContainer) return;
  TFontContainer& font = *fFontContainer;
  const TCalculatedProperties p = font.CalcCalculatedProperties(font.FontMasters().DefaultMaster());
  const TDoubleRect& box = p.BoundingBoxInfo.BoundingBox;
  const TBoundingBoxInfo& info = p.BoundingBoxInfo;
  struct TRow {
    const char* Name;
    std::string Value;
    int32_t Glyph;  // -1: none
  };
  auto num = [](int64_t aValue) { return std::to_string(aValue); };
  // The box edges go through min and max because either edge of a pair may be the larger: with Top
  // 700 and Bottom -200, Y Minimum is -200 and Y Maximum is 700.
  const TRow rows[] = {
      {"Number of Glyphs", num(font.Count()), -1},
      {"Total Number of Points", num(p.TotalPoints), -1},
      {"Max. Points", num(p.MaxPoints), p.MaxPointsIndex},
      {"Max. Contours", num(p.MaxContours), p.MaxContoursIndex},
      {"Max. Composite Points", num(p.MaxCompositePoints), p.MaxCompositePointsIndex},
      {"Max. Composite Contours", num(p.MaxCompositeContours), p.MaxCompositeContoursIndex},
      {"Max. Component Elements", num(p.MaxComponentElements), p.MaxComponentElementsIndex},
      {"Max. Component Depth", num(p.MaxComponentDepth), p.MaxComponentDepthIndex},
      {"X Minimum", num(RoundToInt(std::min(box.Left, box.Right))), info.xMinIndex},
      {"Y Minimum", num(RoundToInt(std::min(box.Top, box.Bottom))), info.yMinIndex},
      {"X Maximum", num(RoundToInt(std::max(box.Left, box.Right))), info.xMaxIndex},
      {"Y Maximum", num(RoundToInt(std::max(box.Top, box.Bottom))), info.yMaxIndex},
      {"Average Character Width", num(p.AvgCharWidth), -1},
      {"Max. Advance Width", num(p.AdvanceWidthMax), p.AdvanceWidthMaxIndex},
      {"Min. Left Side Bearing", num(p.MinLeftSideBearing), p.MinLeftSideBearingIndex},
      {"Min. Right Side Bearing", num(p.MinRightSideBearing), p.MinRightSideBearingIndex},
      {"Max. Hor. Extent", num(p.MaxXExtent), p.MaxXExtentIndex},
      {"First Character", CodePointToStr(p.FirstCharacter), p.FirstCharacterIndex},
      {"Last Character", CodePointToStr(p.LastCharacter), p.LastCharacterIndex},
  };
  for (const TRow& row : rows) {
    auto* item = new QTreeWidgetItem(lvCalculatedFields);
    item->setText(0, row.Name);
    item->setText(1, QString::fromStdString(row.Value));
    // Glyph 0 is a valid index, so only negative values leave the cell blank.
    // CalculatedFieldActivated relies on that blank to ignore rows without a glyph.
    if (row.Glyph >= 0) item->setText(2, QString::number(row.Glyph));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
}

void TFontPropertiesForm::FillUnsupportedTables() {
  lvUnsupportedTables->clear();
  if (!fFontContainer) return;
  TUnknownTables& tables = fFontContainer->UnknownTables();
  for (int i = 0; i < tables.Count(); ++i) {
    TTableUnknown& table = tables.Items(i);
    auto* item = new QTreeWidgetItem(lvUnsupportedTables);
    item->setText(0, QString::fromStdString(table.TableTag().Raw()));
    item->setText(1, QString::number(table.MemoryStream().Size()));
    item->setText(2, QString::fromStdString(KnownTableDescription(table.TableTag())));
    // The row keeps the address of the font's own table, not a copy, so the tables must neither
    // move nor be freed while the form is open. Readers must cast the void pointer back to
    // TTableUnknown.
    item->setData(0, kTableRole, QVariant::fromValue(static_cast<void*>(&table)));
  }
  // Called directly because refilling need not emit a selection change, for instance when the list
  // was empty before.
  TableSelectionChanged();
}

// Keeps the delete button and the hex view in step with the selection. The list allows a single
// selected row, so the first entry is the whole selection.
void TFontPropertiesForm::TableSelectionChanged() {
  const QList<QTreeWidgetItem*> selected = lvUnsupportedTables->selectedItems();
  btnDelete->setEnabled(!selected.isEmpty());
  if (selected.isEmpty()) {
    mmHexView->clear();
    return;
  }
  const auto* table = static_cast<TTableUnknown*>(selected.front()->data(0, kTableRole).value<void*>());
  const std::vector<uint8_t>& bytes = table->MemoryStream().Bytes();
  QStringList lines;
  for (const std::string& line : HexViewLines(bytes)) lines << QString::fromStdString(line);
  mmHexView->setPlainText(lines.join('\n'));
  mmHexView->moveCursor(QTextCursor::Start);
}

void TFontPropertiesForm::DeleteTable() {
  QTreeWidgetItem* item = lvUnsupportedTables->currentItem();
  // A row can be current without being selected, and such a row must not be deleted.
  if (!item || !item->isSelected()) return;
  const int row = lvUnsupportedTables->indexOfTopLevelItem(item);
  // The pointer has to be read before the item is deleted on the next line. The table it points to
  // stays in the font.
  fDeletedTableTags.push_back(static_cast<TTableUnknown*>(item->data(0, kTableRole).value<void*>()));
  delete item;
  const int count = lvUnsupportedTables->topLevelItemCount();
  lvUnsupportedTables->clearSelection();
  if (count > 0) {
    // Selects the row that moved up into the gap, or the new last one. Deleting row 2 of 3
    // (counted from 0) leaves count 2, and min(2, 1) picks row 1; deleting row 0 picks row 0
    // again.
    QTreeWidgetItem* next = lvUnsupportedTables->topLevelItem(std::min(row, count - 1));
    lvUnsupportedTables->setCurrentItem(next);
    next->setSelected(true);
  }
  // Also covers the deletion of the last remaining row, where the button must go off and the hex
  // view must empty.
  TableSelectionChanged();
}

// Takes the glyph index from the text of column 2: "12" gives 12, while an empty cell fails to
// parse and the dialog stays open. Closing with mrOk means that tables deleted earlier are
// reported along with the glyph.
void TFontPropertiesForm::CalculatedFieldActivated(QTreeWidgetItem* aItem) {
  if (!aItem) return;
  bool ok = false;
  const int index = aItem->text(2).toInt(&ok);
  if (!ok || index < 0) return;
  fSelectGlyphIndex = index;
  done(mrOk);
}

// QDialog sends Escape and the window's close button here. The result is then not mrOk, so the
// callback returns nothing and the noted deletions are dropped.
void TFontPropertiesForm::reject() { done(mrCancel); }

void InstallFontPropertiesForm(QWidget* aOwner) {
  // The callback can outlive the owner window. QPointer turns null when that window is destroyed,
  // and the form then opens without a parent.
  QPointer<QWidget> owner(aOwner);
  DocumentForms().FontPropertiesForm =
      [owner](const TFontPropertiesFormInput& aInput) -> std::optional<TFontPropertiesFormResult> {
    TFontPropertiesForm form(owner.data());
    // Both fields must be set before exec, because showEvent reads them. The form only borrows the
    // font, which has to live until the callback returns.
    form.fFontContainer = &aInput.Font;
    form.fFileName = aInput.FileName;
    form.Initialize();
    if (form.exec() != mrOk) return std::nullopt;
    form.Finalize();
    // Built while the form is still alive, since both values come from it. A glyph index of -1
    // means that no glyph was chosen.
    return TFontPropertiesFormResult{form.DeletedTableTags(), form.fSelectGlyphIndex};
  };
}

}  // namespace vc
