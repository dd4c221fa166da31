#pragma once
// "Open Installed Fonts": the catalogue of installed fonts in a sortable,
// filterable list; the user picks one or more faces to open. Each time the
// dialog opens it starts a refresh of the catalogue and rebuilds the list
// on every report of it, so entries of an earlier refresh show at once.
//
// The list is a QTreeView over TInstalledFontsModel, which holds the
// visible rows (the entries the filter lets through) in the order of the
// header's sort column. A row's selection is its entry's Selected mark,
// kept across the rebuilds of one refresh.
//
// Caller order: create, Initialize, exec(); on acceptance Finalize, then
// FontItems() are the chosen entries (they belong to the catalogue).

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTreeView>

#include <string>

#include "dialogs/installed_fonts.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTimer;
class QToolButton;

namespace vc {

class TAppSettings;

// What a header column sorts by.
enum class TInstalledFontsSortKind { skFamily, skStyle, skType, skSize, skFileName, skFolder };

// The rows of the installed-fonts list: six columns (type icon, family,
// style, file name, size, folder) over entries the model does not own.
class TInstalledFontsModel : public QAbstractTableModel {
public:
  explicit TInstalledFontsModel(QObject* aParent = nullptr) : QAbstractTableModel(aParent) {}

  // Replaces the rows.
  void SetRows(std::vector<TFontItem*> aRows);
  const std::vector<TFontItem*>& Rows() const { return fRows; }
  TFontItem* Item(int aRow) const { return aRow >= 0 && aRow < int(fRows.size()) ? fRows[aRow] : nullptr; }
  // Families drawn in their own typefaces (the preview button).
  void SetPreviewFamilies(bool aOn, int aPointSize);
  void SetIconScale(int aScalePercentage) { fIconScale = aScalePercentage; }

  static TInstalledFontsSortKind SortKindOfColumn(int aColumn);
  // The row's text the incremental search compares for a sort kind.
  static std::string SortText(const TFontItem& aItem, TInstalledFontsSortKind aKind);
  // aLeft before aRight in ascending order of the kind (a total order up to
  // rows that agree in every compared field).
  static bool Less(const TFontItem& aLeft, const TFontItem& aRight, TInstalledFontsSortKind aKind);
  static int IconIndex(TFontDataType aType);

  int rowCount(const QModelIndex& aParent = {}) const override;
  int columnCount(const QModelIndex& aParent = {}) const override;
  QVariant data(const QModelIndex& aIndex, int aRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;

private:
  std::vector<TFontItem*> fRows;
  bool fPreviewFamilies = false;
  int fPreviewPointSize = 20;
  int fIconScale = 100;
};

// The list: incremental search over the sort column's texts.
class TInstalledFontsView : public QTreeView {
public:
  explicit TInstalledFontsView(QWidget* aParent = nullptr) : QTreeView(aParent) {}
  void keyboardSearch(const QString& aSearch) override;
  TInstalledFontsSortKind SearchKind = TInstalledFontsSortKind::skFamily;

private:
  QString fSearch;
  QElapsedTimer fLastKey;
};

class TInstalledFontsForm : public TQMBaseDialog {
public:
  TInstalledFontsForm(TAppSettings& aSettings, TInstalledFonts& aFonts, QWidget* aOwner = nullptr);
  // Stops the refresh (it never reports into a closed dialog) and keeps
  // the column widths, preview state, text and height in the settings.
  ~TInstalledFontsForm() override;

  // Shows the information area, connects the catalogue's reports and
  // starts its refresh.
  void Initialize();
  // Stops the refresh; FontItems() then holds the entry of every selected
  // row in list order.
  void Finalize();
  const TFontItemList& FontItems() const { return fFontItems; }
  TFontItem* SelectedFontItem() const { return fSelectedFontItem; }
  bool Updated() const { return fUpdated; }

  QWidget* pnlInformation;
  QLabel* lblInformation;
  QProgressBar* pbProgress;
  QLineEdit* edFilter;
  QToolButton* btnPreview;
  TInstalledFontsView* vstFonts;
  QSplitter* spPreview;
  QWidget* pnlPreview;
  QLineEdit* edPreview;
  QLabel* lblFileName;
  QLabel* lblCount;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  void Rebuild();
  void ApplyFilter(std::vector<TFontItem*>& aRows);
  void SortRows(std::vector<TFontItem*>& aRows) const;
  void SelectMarkedRows();
  void SelectionChanged(const class QItemSelection& aSelected, const class QItemSelection& aDeselected);
  void UpdateCurrent();
  void UpdateCountLabel();
  void UpdatePreview();
  void UpdateRowHeight();
  void HeaderClicked(int aSection);
  void FontsProgress();
  void FontsUpdated();
  void RestoreColumns();
  std::string StoredColumns() const;

  TAppSettings& fSettings;
  TInstalledFonts& fFonts;
  TInstalledFontsModel* fModel;
  QTimer* fHideInformation;
  TFontItemList fFontItems;
  TFontItem* fSelectedFontItem = nullptr;
  bool fUpdated = false;
  std::string fFilter;
  bool fFirstTime = false;
  bool fInUpdate = false;
  bool fShown = false;
  int fSortColumn = 1;
  Qt::SortOrder fSortOrder = Qt::AscendingOrder;
};

}  // namespace vc
