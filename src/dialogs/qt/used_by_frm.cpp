/*
 * Lists the glyphs that use any of the selected glyphs as a component and reports the one picked.
 * Initialize marks the selected glyphs with a flag on the font's own glyph objects, then asks each
 * glyph whether it contains a marked component and adds a row if so. The row carries the glyph
 * index as item data, which the delegate paints and the click handlers read into NewSelectedGlyph.
 */
#include "dialogs/qt/used_by_frm.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/qt/dialog_buttons.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

// Lengths at 96 dpi.
constexpr int kMargin = 4;
constexpr int kTextTop = 16;
constexpr int kIndexColumn = 64;
constexpr int kNameColumn = 144;
constexpr int kRowHeight = 40;

constexpr int kGlyphIndexRole = Qt::UserRole;

// Converts a 96 dpi length to the widget's density in whole pixels: 64 at 144 dpi gives 64 * 144 /
// 96 = 96. Without a widget the length stays as it is.
int Scaled(int aValue, const QWidget* aWidget) {
  const int ppi = aWidget ? aWidget->logicalDpiY() : 96;
  return aValue * ppi / 96;
}

}  // namespace

// Measures the whole remaining text again after each character dropped. The empty test ends the
// loop even when aWidth is zero or negative.
QString CutTextToWidth(const QString& aText, const QFontMetrics& aMetrics, int aWidth) {
  QString text = aText;
  while (!text.isEmpty() && aMetrics.horizontalAdvance(text) > aWidth) text.chop(1);
  return text;
}

void TUsedByItemDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                const QModelIndex& aIndex) const {
  const QWidget* view = aOption.widget;
  const QRect r = aOption.rect;
  const bool selected = aOption.state & QStyle::State_Selected;
  const QPalette& palette = aOption.palette;
  aPainter->save();
  aPainter->fillRect(r, selected ? palette.highlight() : palette.base());
  aPainter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
  aPainter->setFont(aOption.font);
  const QFontMetrics metrics(aOption.font);
  const int indexX = r.left() + Scaled(kIndexColumn, view);
  const int nameX = r.left() + Scaled(kNameColumn, view);
  // drawText takes the baseline, not the top edge, so the ascent is added to make the text start
  // 16 scaled pixels below the row's top.
  const int baseline = r.top() + Scaled(kTextTop, view) + metrics.ascent();
  const int glyphIndex = aIndex.data(kGlyphIndexRole).toInt();
  if (glyphIndex >= 0) aPainter->drawText(indexX, baseline, QString::number(glyphIndex));
  const int clientWidth = view ? view->width() : r.width();
  // At 96 dpi a 360 pixel wide list leaves 360 - 144 - 4 = 212 pixels for the name. The lower
  // bound of 64 keeps part of the name visible in a very narrow list.
  const int room = std::max(clientWidth - Scaled(kNameColumn, view) - Scaled(kMargin, view), Scaled(64, view));
  aPainter->drawText(nameX, baseline, CutTextToWidth(aIndex.data(Qt::DisplayRole).toString(), metrics, room));
  aPainter->setPen(palette.mid().color());
  for (int x : {indexX - Scaled(kMargin, view), nameX - Scaled(kMargin, view)}) aPainter->drawLine(x, r.top(), x, r.bottom());
  aPainter->restore();
}

QSize TUsedByItemDelegate::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex&) const {
  return QSize(aOption.rect.width(), Scaled(kRowHeight, aOption.widget));
}

TUsedByForm::TUsedByForm(TFontContainer& aFontContainer, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fFontContainer(aFontContainer) {
  setObjectName("UsedByForm");
  setWindowTitle("Used By");
  ApplySystemFont(*this, 0);
  lbGlyphs = new QListWidget(this);
  lbGlyphs->setObjectName("lbGlyphs");
  // The view does not take ownership of a delegate; the list as its parent deletes it.
  lbGlyphs->setItemDelegate(new TUsedByItemDelegate(lbGlyphs));
  lbGlyphs->setUniformItemSizes(true);
  lbGlyphs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // names are cut to the width
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbGlyphs, 1);
  layout->addLayout(buttons);
  resize(360, 400);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(lbGlyphs, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* aItem) { NewSelectedGlyph = aItem->data(kGlyphIndexRole).toInt(); });
  connect(lbGlyphs, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* aItem) {
    if (!aItem->isSelected()) return;
    NewSelectedGlyph = aItem->data(kGlyphIndexRole).toInt();
    accept();
  });
}

TUsedByForm::~TUsedByForm() = default;

void TUsedByForm::Initialize() {
  NewSelectedGlyph = -1;
  lbGlyphs->clear();
  const TGlyphContainerFlags marked{TGlyphContainerFlag::gfUsedBy};
  const int32_t count = fFontContainer.Count();
  // The flags live on the glyphs and outlast the dialog, so marks from an earlier use must go
  // first or their users would be listed too.
  for (int32_t g = 0; g < count; ++g) fFontContainer.Items(g)->DoFlagChange({}, marked);
  if (SelectedGlyphList)
    for (int32_t i = 0; i < SelectedGlyphList->Count(); ++i) {
      const int32_t g = SelectedGlyphList->Items(i);
      // Indexes outside the font are skipped.
      if (g >= 0 && g < count) fFontContainer.Items(g)->DoFlagChange(marked, {});
    }
  // Runs after the marking is complete, since a glyph may use a component that stands later in the
  // font.
  for (int32_t g = 0; g < count; ++g) {
    TGlyphContainer* glyph = fFontContainer.Items(g);
    if (!glyph->ContainsMarkedComponent()) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(glyph->Name()), lbGlyphs);
    item->setData(kGlyphIndexRole, g);
  }
  if (lbGlyphs->count() > 0) lbGlyphs->setCurrentRow(0);
}

}  // namespace vc
