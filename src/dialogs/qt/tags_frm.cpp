/*
 * Runs a modal editor for a list of coloured, named tags. Initialize copies the caller's list into
 * fTags, the tree is drawn from that copy, and after OK Finalize writes it back. Adding, deleting
 * and moving change fTags first and then rebuild the tree through FillTree, so a row's index in
 * the tree is also its index in fTags. Colour and name edits change the one row in both places
 * instead. UpdateControls derives fSelectedTag and the button states from the tree's selection,
 * and fUpdating stops its own writes to the name box from coming back as edits.
 */
#include "dialogs/qt/tags_frm.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "editor/qt/color_dialog.h"
#include "fontdata/glyph_tags.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

constexpr int kHelpContext = 336;
constexpr TAlphaColor kNavy = 0xFF000080;
constexpr int kColorRole = Qt::UserRole + 1;

// Alpha sits in the top byte, followed by red, green and blue: 0xFF000080 gives red 0, green 0,
// blue 128 and alpha 255. QColor takes alpha last, hence the order of the arguments.
QColor FromARGB(TAlphaColor aColor) {
  return QColor((aColor >> 16) & 0xFF, (aColor >> 8) & 0xFF, aColor & 0xFF, (aColor >> 24) & 0xFF);
}

// The colour column: a swatch as wide as the cell is high and two thirds
// of it high, centred, outlined in black.
class TTagColorDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    // With the text cleared, the base class paints just the cell's normal background and
    // selection, and the swatch goes on top. In a cell 18 pixels high the swatch is 18 wide and 12
    // high, starting 9 left of and 6 above the centre.
    option.text.clear();
    QStyledItemDelegate::paint(aPainter, option, aIndex);
    const QRect cell = aOption.rect;
    const int h = cell.height();
    const QPoint centre = cell.center();
    const QRect swatch(centre.x() - h / 2, centre.y() - h / 3, h, 2 * h / 3);
    aPainter->save();
    aPainter->setPen(Qt::black);
    aPainter->setBrush(FromARGB(aIndex.data(kColorRole).toUInt()));
    aPainter->drawRect(swatch);
    aPainter->restore();
  }
};

QIcon SwatchIcon(const QColor& aColor, bool aEnabled) {
  QPixmap picture(24, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  painter.setBrush(aEnabled ? aColor : QColor(Qt::lightGray));
  // A one pixel pen draws the right and bottom edges at x = 23 and y = 15, so this size fills the
  // 24 x 16 picture to its last pixel; 24 and 16 would put both edges outside.
  painter.drawRect(0, 0, 23, 15);
  return QIcon(picture);
}

}  // namespace

TTagsForm::TTagsForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("TagsForm"));
  setWindowTitle(QStringLiteral("Tags Settings"));
  ApplySystemFont(*this, 0);

  tbTags = new QToolBar(this);
  tbTags->setObjectName(QStringLiteral("tbTags"));
  tbTags->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  const auto action = [this](const char* aName, const char* aText, const char* aHint, int aImage) {
    QAction* a = tbTags->addAction(QString::fromUtf8(aText));
    a->setObjectName(QString::fromLatin1(aName));
    a->setToolTip(QString::fromUtf8(aHint));
    a->setProperty("vcImageIndex", aImage);
    return a;
  };
  actAdd = action("actAdd", "Add...", "Add tag", icons::kPlus);
  actDelete = action("actDelete", "Delete", "Delete the selected tag", icons::kDeleteRed);
  actMoveUp = action("actMoveUp", "Move &Up", "Move the selected tag up", icons::kArrowUpBlue);
  actMoveDown = action("actMoveDown", "Move &Down", "Move the selected tag down", icons::kArrowDownBlue);
  // The pictures come from the shared image lists at the window's scale.
  if (dm) {
    AssignImageList(*tbTags, dm->ilIcons16);
    for (QAction* a : tbTags->actions()) AssignImageList(*a, dm->ilIcons16);
    const int scale = ScalePercentage(*this);
    ReplaceFormImageLists(*this, dm->GetScaledIcons(scale, true), dm->GetScaledIcons(scale, false));
  }

  vstTags = new QTreeWidget(this);
  vstTags->setObjectName(QStringLiteral("vstTags"));
  vstTags->setColumnCount(3);
  vstTags->setHeaderHidden(true);
  vstTags->setRootIsDecorated(false);
  vstTags->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstTags->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstTags->setTextElideMode(Qt::ElideRight);
  vstTags->setItemDelegateForColumn(0, new TTagColorDelegate(vstTags));
  vstTags->setColumnWidth(0, 40);
  vstTags->setColumnWidth(1, 200);

  btnColor = new QToolButton(this);
  btnColor->setObjectName(QStringLiteral("btnColor"));
  btnColor->setIconSize(QSize(24, 16));
  cbTagName = new QComboBox(this);
  cbTagName->setObjectName(QStringLiteral("cbTagName"));
  cbTagName->setEditable(true);
  // NoInsert keeps a typed name out of the drop-down list when Enter is pressed; the text belongs
  // to the tag alone.
  cbTagName->setInsertPolicy(QComboBox::NoInsert);
  cbTagName->addItems({"Important", "Incomplete", "Completed", "Review", "Workspace"});

  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setProperty("HelpContext", kHelpContext);
  btnHelp->hide();  // no help system yet

  auto* edit = new QHBoxLayout;
  edit->addWidget(btnColor);
  edit->addWidget(cbTagName, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tbTags);
  layout->addWidget(vstTags, 1);
  layout->addLayout(edit);
  layout->addLayout(buttons);
  resize(380, 420);

  connect(actAdd, &QAction::triggered, this, [this] {
    fTags.push_back({kNavy, "Tag"});
    FillTree(static_cast<int>(fTags.size()) - 1);
  });
  connect(actDelete, &QAction::triggered, this, [this] { DeleteSelected(); });
  connect(actMoveUp, &QAction::triggered, this, [this] { Move(-1); });
  connect(actMoveDown, &QAction::triggered, this, [this] { Move(1); });
  connect(vstTags, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
  connect(btnColor, &QToolButton::clicked, this, [this] {
    if (fSelectedTag < 0) return;
    QColorDialog dialog(this);
    // The picker is given red, green and blue without alpha; ColorChosen sets full alpha again. A
    // cancelled picker changes nothing.
    const TAlphaColor c = fTags[static_cast<size_t>(fSelectedTag)].Color;
    if (ExecuteColorDialog(dialog, MakeRGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)))
      ColorChosen(dialog.currentColor());
  });
  // editTextChanged fires for typing, for a pick from the list and for setEditText alike, so
  // NameEdited needs fUpdating to tell the user's edits from the text UpdateControls puts in.
  connect(cbTagName, &QComboBox::editTextChanged, this, [this](const QString& aText) { NameEdited(aText); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// aTags is kept by pointer and must live until Finalize has run. A second call drops the earlier
// rows. Nothing is selected at first, which leaves the colour and name controls disabled.
void TTagsForm::Initialize(TFontContainer& aFont, TTagSettings& aTags) {
  fFontContainer = &aFont;
  fTarget = &aTags;
  fTags.clear();
  for (int i = 0; i < aTags.Count(); ++i)
    fTags.push_back({aTags.Items(i).TagColor(), aTags.Items(i).TagDescription()});
  FillTree(-1);
}

// Does nothing before Initialize. The new list is built aside from the rows in their shown order,
// cleared first so that it holds nothing else, and its ids are rebuilt after the last tag is in.
// The target changes only in the final Assign.
void TTagsForm::Finalize() {
  if (!fTarget) return;
  TTagSettings copy;
  copy.Clear();
  for (const TTagsFormRow& row : fTags) {
    TTagEntry& entry = copy.AddTag();
    entry.SetTagColor(row.Color);
    entry.SetTagDescription(row.Name);
  }
  copy.RebuildIds();
  fTarget->Assign(copy);
}

void TTagsForm::FillTree(int aSelect) {
  fUpdating = true;
  vstTags->clear();
  for (const TTagsFormRow& row : fTags) {
    auto* item = new QTreeWidgetItem(vstTags, {QString(), QString::fromStdString(row.Name), QString()});
    item->setData(0, kColorRole, row.Color);
  }
  if (aSelect >= 0 && aSelect < vstTags->topLevelItemCount()) {
    vstTags->setCurrentItem(vstTags->topLevelItem(aSelect));
    vstTags->topLevelItem(aSelect)->setSelected(true);
  }
  fUpdating = false;
  UpdateControls();
}

// selectedItems promises no order, but UpdateControls takes the front as the topmost row and
// DeleteSelected walks back from the end, so the indices are sorted.
std::vector<int> TTagsForm::SelectedRows() const {
  std::vector<int> rows;
  for (QTreeWidgetItem* item : vstTags->selectedItems()) rows.push_back(vstTags->indexOfTopLevelItem(item));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TTagsForm::UpdateControls() {
  fUpdating = true;
  const std::vector<int> rows = SelectedRows();
  // With several rows selected the topmost one is shown and edited, while moving needs exactly
  // one. With three tags and row 2 selected, Up is enabled and Down is not, since 2 + 1 < 3 fails.
  fSelectedTag = rows.empty() ? -1 : rows.front();
  const bool one = rows.size() == 1;
  if (fSelectedTag >= 0) {
    const TTagsFormRow& tag = fTags[static_cast<size_t>(fSelectedTag)];
    btnColor->setEnabled(true);
    btnColor->setIcon(SwatchIcon(FromARGB(tag.Color), true));
    cbTagName->setEnabled(true);
    cbTagName->setEditText(QString::fromStdString(tag.Name));
  } else {
    btnColor->setEnabled(false);
    btnColor->setIcon(SwatchIcon(FromARGB(kNavy), false));
    cbTagName->setEnabled(false);
    cbTagName->setEditText(QString());
  }
  actMoveUp->setEnabled(one && fSelectedTag > 0);
  actMoveDown->setEnabled(one && fSelectedTag + 1 < static_cast<int>(fTags.size()));
  actDelete->setEnabled(!rows.empty());
  fUpdating = false;
}

void TTagsForm::Move(int aDirection) {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  const int from = rows.front(), to = from + aDirection;
  if (to < 0 || to >= static_cast<int>(fTags.size())) return;
  std::swap(fTags[static_cast<size_t>(from)], fTags[static_cast<size_t>(to)]);
  // Selecting the row at its new index lets repeated clicks carry the same tag further.
  FillTree(to);
}

void TTagsForm::DeleteSelected() {
  const std::vector<int> rows = SelectedRows();
  // Erasing from the highest index down keeps the remaining indices valid: for rows 1 and 3,
  // removing 1 first would shift the old row 3 to 2.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) fTags.erase(fTags.begin() + *it);
  FillTree(-1);
}

void TTagsForm::ColorChosen(const QColor& aColor) {
  if (fUpdating || fSelectedTag < 0) return;
  TTagsFormRow& tag = fTags[static_cast<size_t>(fSelectedTag)];
  tag.Color = MakeARGB(aColor.red(), aColor.green(), aColor.blue(), 255);
  vstTags->topLevelItem(fSelectedTag)->setData(0, kColorRole, tag.Color);
  btnColor->setIcon(SwatchIcon(aColor, true));
}

void TTagsForm::NameEdited(const QString& aText) {
  if (fUpdating || fSelectedTag < 0) return;
  fTags[static_cast<size_t>(fSelectedTag)].Name = aText.toStdString();
  // The row is changed in place because FillTree would run UpdateControls, which sets the name
  // box's text again while the user is still typing in it.
  vstTags->topLevelItem(fSelectedTag)->setText(1, aText);
}

bool ExecuteTags(QWidget* aOwner, TFontContainer& aFont, TTagSettings& aTags) {
  TTagsForm form(aOwner);
  form.Initialize(aFont, aTags);
  if (form.exec() != QDialog::Accepted) return false;
  form.Finalize();
  return true;
}

}  // namespace vc
