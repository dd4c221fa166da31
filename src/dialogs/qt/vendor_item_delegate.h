#pragma once
// Draws an item of a vendor-ID list: the four-character ID, and 60 pixels
// (at 96 dpi) further right the vendor's registered name, one line,
// vertically centred, as plain text. The item's text is the ID; the name
// comes from the registered-vendor list (none: the ID alone).

#include <QStyledItemDelegate>

namespace vc {

class TFontVendors;

class TVendorItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  // aVendors may be null (then only IDs are drawn); it must outlive the
  // delegate.
  explicit TVendorItemDelegate(const TFontVendors* aVendors, QObject* aParent = nullptr);

  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

  // The name drawn beside the ID (empty when not registered).
  QString NameOf(const QString& aId) const;

private:
  const TFontVendors* fVendors;
};

}  // namespace vc
