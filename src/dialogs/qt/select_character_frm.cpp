/*
 * Lets the user pick a Unicode character from two lists, the blocks on the left and the named
 * characters of the current block on the right, with the glyph index the font gives each one. A
 * change of the current block refills the character list through FillCharacters. SelectedCharacter
 * carries the choice both ways: it is set before Initialize, which looks it up and shows it, and
 * Finalize sets it from the selected row after the dialog is accepted. ExecuteSelectCharacter runs
 * these steps in that order.
 */
#include "dialogs/qt/select_character_frm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "dialogs/qt/dialog_buttons.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

constexpr int kHelpContext = 323;

QTreeWidget* MakeList(QWidget* aParent, const char* aName, const QStringList& aColumns) {
  auto* list = new QTreeWidget(aParent);
  list->setObjectName(QString::fromLatin1(aName));
  list->setColumnCount(static_cast<int>(aColumns.size()));
  list->setHeaderLabels(aColumns);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  return list;
}

// Scrolls the item to about the middle of its list.
void ScrollToMiddle(QTreeWidget& aList, QTreeWidgetItem* aItem) {
  // For the block list, making the item current also refills the character list, through the
  // currentItemChanged connection.
  aList.setCurrentItem(aItem);
  aList.scrollToItem(aItem, QAbstractItemView::PositionAtCenter);
}

}  // namespace

TAddCharacterToGlyphIndexMappingForm::TAddCharacterToGlyphIndexMappingForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("AddCharacterToGlyphIndexMappingForm"));
  setWindowTitle(QStringLiteral("Select Character"));
  ApplySystemFont(*this, 0);

  lblUnicodeBlocks = new QLabel(QStringLiteral("Unicode &Blocks"), this);
  lblUnicodeBlocks->setObjectName(QStringLiteral("lblUnicodeBlocks"));
  lvUnicodeBlocks = MakeList(this, "lvUnicodeBlocks", {QStringLiteral("Start"), QStringLiteral("Stop"),
                                                       QStringLiteral("Name")});
  lblUnicodeBlocks->setBuddy(lvUnicodeBlocks);
  lblCharacters = new QLabel(QStringLiteral("&Characters"), this);
  lblCharacters->setObjectName(QStringLiteral("lblCharacters"));
  lvCharacters = MakeList(this, "lvCharacters", {QStringLiteral("Value"), QStringLiteral("Glyph"),
                                                 QStringLiteral("Name")});
  lblCharacters->setBuddy(lvCharacters);
  for (QTreeWidget* list : {lvUnicodeBlocks, lvCharacters}) {
    list->setColumnWidth(0, 70);
    list->setColumnWidth(1, 70);
  }

  auto* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnHelp->setProperty("HelpContext", kHelpContext);

  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(lblUnicodeBlocks);
  left->addWidget(lvUnicodeBlocks, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(lblCharacters);
  right->addWidget(lvCharacters, 1);
  lists->addLayout(left, 1);
  lists->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(820, 460);

  connect(lvUnicodeBlocks, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* aItem) {
    // With no current block the index is -1, which just empties the character list.
    FillCharacters(aItem ? lvUnicodeBlocks->indexOfTopLevelItem(aItem) : -1);
  });
  connect(lvCharacters, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (lvCharacters->selectedItems().size() == 1) accept();
  });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TAddCharacterToGlyphIndexMappingForm::Initialize(TFontContainer& aFont) {
  // Set before a block becomes current, since FillCharacters asks the font for glyph indexes and
  // leaves that column blank without one.
  fFontContainer = &aFont;
  lvUnicodeBlocks->clear();
  int show = -1;
  if (UnicodeBlocks) {
    QList<QTreeWidgetItem*> items;
    for (int32_t i = 0; i < UnicodeBlocks->Count(); ++i) {
      const TUnicodeBlock& b = *UnicodeBlocks->Get(i);
      items.append(new QTreeWidgetItem(
          {QString::fromStdString(CodePointToStr(b.StartCode)), QString::fromStdString(CodePointToStr(b.EndCode)),
           QString::fromStdString(b.BlockName)}));
      // A negative SelectedCharacter means there is no character to look for, and show stays -1.
      if (SelectedCharacter >= 0 && b.Contains(SelectedCharacter)) show = i;
    }
    lvUnicodeBlocks->addTopLevelItems(items);
  }
  if (lvUnicodeBlocks->topLevelItemCount() == 0) return;
  // The first block is the starting point, used when the wanted character is in no block or none
  // was given.
  lvUnicodeBlocks->setCurrentItem(lvUnicodeBlocks->topLevelItem(0));
  if (show < 0) return;
  ScrollToMiddle(*lvUnicodeBlocks, lvUnicodeBlocks->topLevelItem(show));
  // The signal runs at once, so the character list already holds the chosen block's rows here. A
  // character without an entry in the name list has no row, and then none is selected.
  for (int row = lvCharacters->topLevelItemCount() - 1; row >= 0; --row) {
    QTreeWidgetItem* item = lvCharacters->topLevelItem(row);
    if (CodePointFromStr(item->text(0).toStdString()) == SelectedCharacter) {
      ScrollToMiddle(*lvCharacters, item);
      break;
    }
  }
}

void TAddCharacterToGlyphIndexMappingForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  // The lists have their sizes now: centre the shown rows again.
  for (QTreeWidget* list : {lvUnicodeBlocks, lvCharacters})
    if (QTreeWidgetItem* item = list->currentItem()) list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

void TAddCharacterToGlyphIndexMappingForm::FillCharacters(int aBlockIndex) {
  lvCharacters->clear();
  // The list is already cleared, so missing tables or an index out of range leave it empty.
  if (!UnicodeBlocks || !UnicodeNames || aBlockIndex < 0 || aBlockIndex >= UnicodeBlocks->Count()) return;
  const TUnicodeBlock& block = *UnicodeBlocks->Get(aBlockIndex);
  const std::vector<TUnicodeMapping>& names = UnicodeNames->Items();
  // The name list is in code-point order: start at the block's first entry.
  auto it = std::lower_bound(names.begin(), names.end(), block.StartCode,
                             [](const TUnicodeMapping& aEntry, int32_t aValue) { return aEntry.UnicodeValue < aValue; });
  QList<QTreeWidgetItem*> items;
  // Only named code points get a row. For a block from 0x0370 to 0x03FF the search above skips
  // 0x036F and stops at the first entry from 0x0370 on; the loop ends at the first entry past
  // 0x03FF, or at the end of the names.
  for (; it != names.end() && it->UnicodeValue <= block.EndCode; ++it) {
    // A negative index leaves the glyph column blank, while glyph 0 is shown as 0.
    const int32_t glyph = fFontContainer ? fFontContainer->GlyphIndexByCodepoint(it->UnicodeValue) : -1;
    items.append(new QTreeWidgetItem({QString::fromStdString(CodePointToStr(it->UnicodeValue)),
                                      glyph >= 0 ? QString::number(glyph) : QString(),
                                      QString::fromStdString(it->UnicodeName)}));
  }
  lvCharacters->addTopLevelItems(items);
}

void TAddCharacterToGlyphIndexMappingForm::Finalize() {
  const QList<QTreeWidgetItem*> selected = lvCharacters->selectedItems();
  // The code point is read back from the text of the first column, so that column must stay in the
  // form CodePointToStr writes and CodePointFromStr reads. With no row selected the result is -1.
  SelectedCharacter = selected.isEmpty() ? -1 : CodePointFromStr(selected.front()->text(0).toStdString());
}

bool ExecuteSelectCharacter(QWidget* aOwner, TFontContainer& aFont, int32_t& aCodePoint) {
  TAddCharacterToGlyphIndexMappingForm form(aOwner);
  form.SelectedCharacter = aCodePoint;
  form.Initialize(aFont);
  // Cancelling leaves aCodePoint as the caller passed it. OK without a selected character returns
  // true and sets it to -1, so callers have to check for that.
  if (form.exec() != QDialog::Accepted) return false;
  form.Finalize();
  aCodePoint = form.SelectedCharacter;
  return true;
}

}  // namespace vc
