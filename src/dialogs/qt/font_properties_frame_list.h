#pragma once
// The lists of the font properties panel: tree views over a table of our
// own (texts, a bold flag and the model item each row shows), written by the
// panel on every refresh and announced to the view once per refresh. The
// rows are painted by a delegate that paints nothing while the document the
// rows were read from is gone or has changed since.

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QFont>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QTreeView;

namespace vc::font_properties {

class TPropertiesListModel final : public QAbstractTableModel {
public:
  explicit TPropertiesListModel(QObject* aParent = nullptr) : QAbstractTableModel(aParent) {}

  // The column titles; the column count follows them. Rows keep their
  // selection.
  void SetHeaders(const QStringList& aHeaders);
  const QStringList& Headers() const { return fHeaders; }
  // Makes the list hold aCount rows; the rows that stay keep their texts
  // (until rewritten) and their selection.
  void SetRowCount(int aCount);
  void SetText(int aRow, int aColumn, const QString& aText);
  // Bold rows use the list's font in bold.
  void SetBold(int aRow, bool aBold);
  // The model item the row shows (its index in the font's list); read
  // back as Qt::UserRole.
  void SetItem(int aRow, int aItem);
  int Item(int aRow) const;
  // Tells the views that every row may have changed.
  void Changed();

  int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;

private:
  struct TRow {
    std::vector<QString> Texts;
    int Item = 0;
    bool Bold = false;
  };
  QStringList fHeaders;
  std::vector<TRow> fRows;
};

// Paints the rows on one line with an end ellipsis while aShowing holds;
// nothing otherwise.
class TPropertiesListDelegate final : public QStyledItemDelegate {
public:
  TPropertiesListDelegate(std::function<bool()> aShowing, QObject* aParent)
      : QStyledItemDelegate(aParent), fShowing(std::move(aShowing)) {}
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

private:
  std::function<bool()> fShowing;
};

// A list of the panel named aName: rows without tree decoration, read
// only, over a new TPropertiesListModel with the columns aColumns (title,
// width in pixels at 96 dpi).
QTreeView* MakePropertiesList(QWidget* aParent, const char* aName,
                              const std::vector<std::pair<const char*, int>>& aColumns,
                              QAbstractItemView::SelectionMode aMode);
TPropertiesListModel& ListModel(const QTreeView& aList);
bool IsRowSelected(const QTreeView& aList, int aRow);
int SelectedRowCount(const QTreeView& aList);
// Selects exactly the rows for which aSelected holds, in one selection
// change.
void SelectRows(QTreeView& aList, const std::function<bool(int)>& aSelected);

}  // namespace vc::font_properties
