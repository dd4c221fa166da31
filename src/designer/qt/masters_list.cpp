/*
 * Lists the font masters as tree rows, paints their cells and, in the window's method at the end,
 * works out which master has values for the item being edited. TMasterNodeDelegate passes the
 * painting to DrawMasterNode, which asks OnHasValues for the two narrow columns at paint time; the
 * marks are not stored, so a changed answer shows after a repaint. The user's choice leaves
 * through OnChosen, while SelectRow raises fSelecting to keep the window's own selections from
 * being reported back.
 */
#include "designer/qt/masters_list.h"

#include <QHeaderView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>

#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/opentypedesigner_gpos_activesingle.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

class TMasterNodeDelegate : public QStyledItemDelegate {
public:
  explicit TMasterNodeDelegate(TMastersList& aList) : QStyledItemDelegate(&aList), fList(aList) {}
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QStyleOptionViewItem option(aOption);
    // Fills a copy with the cell's text, state and palette, since the option handed in is const
    // and DrawMasterNode expects a filled one.
    initStyleOption(&option, aIndex);
    fList.DrawMasterNode(*aPainter, option, aIndex);
  }

private:
  TMastersList& fList;
};

}  // namespace

TMastersList::TMastersList(QWidget* aParent) : QTreeWidget(aParent) {
  setObjectName("vstMasters");
  setColumnCount(3);
  setHeaderLabels({"First", "Second", "Name"});
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(true);
  header()->setSectionResizeMode(0, QHeaderView::Fixed);
  header()->setSectionResizeMode(1, QHeaderView::Fixed);
  // Has to precede the widths below: the header bounds a section's width by this minimum, and the
  // style's default may be above 20.
  header()->setMinimumSectionSize(20);
  setColumnWidth(0, 20);
  setColumnWidth(1, 20);
  setItemDelegate(new TMasterNodeDelegate(*this));
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* aItem) {
    // A null item means the list has no current row any more, which is not reported as a choice.
    if (fSelecting > 0 || !aItem || !OnChosen) return;
    OnChosen(indexOfTopLevelItem(aItem));
  });
}

void TMastersList::AddMaster(const QString& aName) {
  // Construction with the list as parent already appends the row, so the count less one is its own
  // index: the third master gets 2. Masters must be added in font order, because MasterHasValues
  // takes the row as the master's index.
  auto* row = new QTreeWidgetItem(this);
  row->setText(2, aName);
  row->setData(0, Qt::UserRole, topLevelItemCount() - 1);
}

void TMastersList::SelectRow(int aRow) {
  // A counter instead of a flag keeps reporting off until the outermost of nested calls ends.
  ++fSelecting;
  clearSelection();
  QTreeWidgetItem* row = aRow >= 0 && aRow < topLevelItemCount() ? topLevelItem(aRow) : nullptr;
  // Current and selected are separate states in Qt's views. Both are set, since ChosenRow reads
  // the selection while OnChosen follows the current item; an out-of-range row clears both.
  setCurrentItem(row);
  if (row) row->setSelected(true);
  else clearSelection();
  --fSelecting;
}

int TMastersList::ChosenRow() const {
  const QList<QTreeWidgetItem*> rows = selectedItems();
  return rows.isEmpty() ? -1 : indexOfTopLevelItem(rows.front());
}

void TMastersList::DrawMasterNode(QPainter& aPainter, const QStyleOptionViewItem& aOption,
                                  const QModelIndex& aIndex) const {
  const QStyleOptionViewItem& option = aOption;
  // The row's background (selection included) as the style draws it.
  style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &aPainter, this);
  QString text;
  if (aIndex.column() == 2)
    text = aIndex.data().toString();
  else if (OnHasValues && OnHasValues(aIndex.row(), aIndex.column()))
    text = "V";
  // Comes after the background, so cells without text still show the selection.
  if (text.isEmpty()) return;
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
  aPainter.save();
  aPainter.setFont(font());
  aPainter.setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  const QRect rect = option.rect.adjusted(0, 0, -1, -1);
  aPainter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    aPainter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
  aPainter.restore();
}

// ---------------------------------------------------------------- the window's part

bool TOpenTypeDesignerForm::MasterHasValues(int aMaster, int aColumn) const {
  // The Name column (2) and rows beyond the master list have no values.
  if (aMaster < 0 || aMaster >= fFontContainer->FontMasters().Count() || aColumn < 0 || aColumn > 1) return false;
  const TFontMaster* master = &fFontContainer->FontMasters().Items(aMaster);
  if (pcMain->currentIndex() != mpDesign) return false;
  switch (pcEditor->currentIndex()) {
    case lpSingle: {
      const TGPOSSingle* single = fActiveGPOSSingle->Single();
      // A single adjustment has one set of values, so the second column stays blank.
      return aColumn == 0 && single && single->Layers().FindByLayer(master);
    }
    case lpPair: {
      const TGPOSPair* pair = fActiveGPOSPair->Pair();
      if (!pair) return false;
      // Right to left: the first column shows the second glyph's values.
      const bool rtl = fActiveLookup && (fActiveLookup->Flags() & lfRightToLeft) != 0;
      // The comparison swaps the columns: with rtl set, column 0 gives true != true, so false and
      // LayersSecond; column 1 gives false != true, so LayersFirst.
      const bool first = (aColumn == 0) != rtl;
      return (first ? pair->LayersFirst() : pair->LayersSecond()).FindByLayer(master) != nullptr;
    }
    case lpMark: {
      TAnchorClass* anchorClass = fActiveGPOSMark->AnchorClass();
      const TGlyphContainer* glyph = aColumn == 0 ? fActiveGPOSMark->GlyphLeft() : fActiveGPOSMark->GlyphRight();
      if (!anchorClass || !glyph) return false;
      // The last argument picks the side: false for the left glyph in column 0, true for the right
      // glyph in column 1.
      const TVarAnchorSet* set = fFeatureSet->Anchors().FindAnchorSet(glyph, anchorClass, aColumn == 1);
      const TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(master) : nullptr;
      // A layer that exists but holds no anchors does not count as having values.
      return layer && layer->Anchors().Count() > 0;
    }
    default: return false;
  }
}

}  // namespace vc
