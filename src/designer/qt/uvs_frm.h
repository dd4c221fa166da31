#pragma once
// The font's Unicode variation sequences: a list with a small picture of
// each sequence's glyph, and adding, modifying, deleting, clearing, loading
// and saving them. The dialog edits a list of its own; the font document
// copies the font's list in before and takes it back after OK.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <memory>

#include "runtime/qt/vcl_forms_qmbase.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace vc {

class TAppSettings;
class TFontContainer;
class TUniVarSequences;

// The sequences as rows: "Index", "Name", "Base", "Selector", "Type".
class TUVSModel : public QAbstractTableModel {
public:
  TUVSModel(TUniVarSequences& aSequences, QObject* aParent) : QAbstractTableModel(aParent), fSequences(aSequences) {}
  int rowCount(const QModelIndex& aParent = {}) const override;
  int columnCount(const QModelIndex& aParent = {}) const override;
  QVariant data(const QModelIndex& aIndex, int aRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;
  // After the list changed wholesale.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Appended() {
    beginInsertRows({}, rowCount() - 1, rowCount() - 1);
    endInsertRows();
  }
  void RowChanged(int aRow) { emit dataChanged(index(aRow, 0), index(aRow, columnCount() - 1)); }
  // Deletes the sequence of aRow with its row.
  void DeleteRow(int aRow);

private:
  TUniVarSequences& fSequences;
};

// Paints the "Index" column: the glyph's default-master outline, flattened,
// in the row's text colour, then the glyph index.
class TUVSGlyphDelegate : public QStyledItemDelegate {
public:
  TUVSGlyphDelegate(TUniVarSequences& aSequences, QObject* aParent)
      : QStyledItemDelegate(aParent), fSequences(aSequences) {}
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
  int RowHeight = 28;

private:
  TUniVarSequences& fSequences;
};

class TUVSForm : public TQMBaseDialog {
public:
  TUVSForm(QWidget* aOwner, TFontContainer& aFont, TAppSettings& aSettings);
  ~TUVSForm() override;

  // The dialog's own list: the caller assigns the font's into it before
  // Initialize and reads it after OK.
  TUniVarSequences& UniVarSequences() const { return *fUniVarSequences; }

  void Initialize();
  void Finalize() {}
  void PrepareScreenshot();

  // The buttons' handlers.
  void btnInsertClick();
  void btnModifyClick();
  void btnDeleteClick();
  void btnLoadClick();
  void btnSaveClick();
  void btnClearClick();

  QTreeView* vstGlyphNames;
  QPushButton *btnInsert, *btnModify, *btnDelete, *btnLoad, *btnSave, *btnClear;
  QLabel* lblInfo;
  QLabel* lblMoreInfo;
  QPushButton *btnOK, *btnCancel, *btnHelp;

private:
  void UpdateButtons();
  void UpdateInfo();
  void Rebuild();
  // The selected rows, ascending.
  std::vector<int> SelectedRows() const;

  TFontContainer& fFontContainer;
  TAppSettings& fSettings;
  std::unique_ptr<TUniVarSequences> fUniVarSequences;
  TUVSModel* fModel;
  TUVSGlyphDelegate* fDelegate;
  // The name the save dialog proposes: the file last loaded or saved.
  QString fFileName;
};

}  // namespace vc
