/*
 * Paints a row in two passes: the style draws the item with its text removed, then the ID and the
 * vendor name looked up from it are drawn on top as two separate texts. The offsets follow the
 * widget's logical dpi, and sizeHint adds up matching ones to leave room for the name.
 */
#include "dialogs/qt/vendor_item_delegate.h"

#include <QApplication>
#include <QPainter>

#include "fontdata/font_vendors.h"

namespace vc {

namespace {
// Integer division drops the fraction: 2 pixels at 120 dpi give 240 / 96 = 2.
int Scaled(const QStyleOptionViewItem& aOption, int aPixels) {
  const int dpi = aOption.widget ? aOption.widget->logicalDpiX() : 96;
  return aPixels * dpi / 96;
}
}  // namespace

TVendorItemDelegate::TVendorItemDelegate(const TFontVendors* aVendors, QObject* aParent)
    : QStyledItemDelegate(aParent), fVendors(aVendors) {}

QString TVendorItemDelegate::NameOf(const QString& aId) const {
  if (!fVendors) return {};
  return QString::fromStdString(fVendors->GetVendor(aId.toStdString()));
}

void TVendorItemDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                const QModelIndex& aIndex) const {
  QStyleOptionViewItem option = aOption;
  initStyleOption(&option, aIndex);
  const QString id = option.text;
  // The background and the selection as the style draws them, no text.
  option.text.clear();
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, option.widget);

  aPainter->save();
  aPainter->setFont(option.font);
  aPainter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
  QRect r = option.rect;
  r.setLeft(r.left() + 2 + Scaled(option, 2));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  aPainter->drawText(r, flags, id);
  // Only the left edge moves, so r.width() is now the space left for the name, and the elision
  // fits it.
  r.setLeft(r.left() + Scaled(option, 60));
  aPainter->drawText(r, flags, option.fontMetrics.elidedText(NameOf(id), Qt::ElideRight, r.width()));
  aPainter->restore();
}

QSize TVendorItemDelegate::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const {
  QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
  const QString name = NameOf(aIndex.data(Qt::DisplayRole).toString());
  // At 96 dpi paint starts the name at 2 + 2 + 60 = 64; the 4 + 62 = 66 here leaves 2 pixels over.
  size.setWidth(std::max(size.width(), 4 + Scaled(aOption, 62) + aOption.fontMetrics.horizontalAdvance(name)));
  return size;
}

}  // namespace vc
