#pragma once
// The Used By dialog: the glyphs that place any of the given glyphs as a
// component, in font order, each row with its glyph index and name. A
// click picks a row's glyph; a double click picks it and closes with OK.
//
// Use: construct for the font, set SelectedGlyphList, Initialize, exec;
// NewSelectedGlyph is the glyph picked (-1 for none), read after OK.

#include <QStyledItemDelegate>

#include <cstdint>

#include "runtime/qt/vcl_forms_qmbase.h"

class QFontMetrics;
class QListWidget;
class QPushButton;

namespace vc {

class TFontContainer;
class TSelectedGlyphList;

// aText without as many characters at its end as it must lose to fit into
// aWidth pixels (no ellipsis); empty when not even one character fits.
QString CutTextToWidth(const QString& aText, const QFontMetrics& aMetrics, int aWidth);

// Paints a used-by row: the glyph index at 64 and the name at 144 pixels
// (at 96 dpi), 16 pixels below the row's top, with separators before both.
class TUsedByItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
};

class TUsedByForm : public TQMBaseDialog {
public:
  TUsedByForm(TFontContainer& aFontContainer, QWidget* aOwner = nullptr);
  ~TUsedByForm() override;

  // NewSelectedGlyph := -1; lists the users of SelectedGlyphList's glyphs
  // (their gfUsedBy flags are set, every other glyph's cleared) and
  // selects the first row.
  void Initialize();
  void Finalize() {}

  const TSelectedGlyphList* SelectedGlyphList = nullptr;
  int32_t NewSelectedGlyph = -1;

  QListWidget* lbGlyphs;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  TFontContainer& fFontContainer;
};

}  // namespace vc
