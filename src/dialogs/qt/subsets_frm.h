#pragma once
// The editor of a variable font's subset fonts: extra variable fonts the
// exporter cuts out of the full design space, each with a name, an
// optional file name and axis subsets (an axis pinned to one value, or
// narrowed to a minimum, default and maximum).
//
// The dialog works on its own copy of the font's list: Initialize copies
// it, the controls edit the copy, and after OK the caller assigns
// VariableFonts() to the font (Cancel drops the copy).

#include <QAbstractTableModel>

#include <memory>

#include "runtime/qt/vcl_forms_qmbase.h"
#include "variation/vf_subsets.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeView;

namespace vc {

class TFontContainer;

// The rows of a list of variable fonts ("Name", "File name") or of one
// variable font's subsets (axis name, values). A view over the dialog's
// copy: Reset after the list changed under it.
class TSubsetsListModel : public QAbstractTableModel {
public:
  enum class TKind { skVariableFonts, skSubsets };
  explicit TSubsetsListModel(TKind aKind, QObject* aParent = nullptr);

  void SetVariableFonts(TVFVariableFonts* aList);
  void SetVariableFont(TVFVariableFont* aFont);
  void Reset();
  // Repaints every row.
  void Refresh();

  int rowCount(const QModelIndex& aParent = {}) const override;
  int columnCount(const QModelIndex& aParent = {}) const override;
  QVariant data(const QModelIndex& aIndex, int aRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;

private:
  TKind fKind;
  TVFVariableFonts* fFonts = nullptr;
  TVFVariableFont* fFont = nullptr;
};

// The values text of a subset row: "user=%s" with a user value, else the
// included " min=%s", " default=%s", " max=%s" in that order, trimmed.
std::string SubsetValuesText(const TVFSubset& aSubset);

class TSubsetsForm : public TQMBaseDialog {
public:
  explicit TSubsetsForm(QWidget* aOwner = nullptr);
  ~TSubsetsForm() override;

  // Fills "Axis" with the font's axis names, copies the font's subset
  // fonts and selects the first.
  void Initialize(TFontContainer& aFontContainer);
  // Nothing to do: the caller takes VariableFonts().
  void Finalize() {}
  // The edited copy.
  TVFVariableFonts& VariableFonts() { return fVariableFonts; }

  TVFVariableFont* SelectedVariableFont() const { return fSelectedVariableFont; }
  TVFSubset* SelectedSubset() const { return fSelectedSubset; }

  QToolBar* tbVariableFonts;
  QAction* actAddVariableFont;
  QAction* actDeleteVariableFont;
  QAction* actMoveUpVariableFont;
  QAction* actMoveDownVariableFont;
  QTreeView* vstVariableFonts;
  QLineEdit* edVFName;
  QLineEdit* edVFFileName;
  QToolBar* tbSubsets;
  QAction* actAddSubset;
  QAction* actDeleteSubset;
  QAction* actMoveUpSubset;
  QAction* actMoveDownSubset;
  QTreeView* vstSubsets;
  QComboBox* cbAxis;
  QCheckBox* cbSingleValue;
  QLabel* lblAxisValueDefault;
  QLineEdit* edAxisValueDefault;
  QLabel* lblAxisValueDefaultHint;
  QLineEdit* edAxisValueMin;
  QLineEdit* edAxisValueMax;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  // Gives the form's icon users the lists of its current scale.
  void ReinitDPIAwareness();

private:
  TFontContainer* fFontContainer = nullptr;
  TVFVariableFonts fVariableFonts;
  TVFVariableFont* fSelectedVariableFont = nullptr;
  TVFSubset* fSelectedSubset = nullptr;
  bool fUpdating = false;
  TSubsetsListModel* fFontsModel;
  TSubsetsListModel* fSubsetsModel;

  void UpdateVariableFontSelection(bool aForce);
  void UpdateSubsetSelection(bool aForce);
  // The rows selected in a list, ascending.
  std::vector<int> SelectedRows(QTreeView& aView) const;
  void SelectRow(QTreeView& aView, int aRow);

  void AddVariableFont();
  void DeleteVariableFonts();
  void MoveVariableFont(int aStep);
  void AddSubset();
  void DeleteSubsets();
  void MoveSubset(int aStep);
  void ValueEdited();
  void MinimumEdited();
  void MaximumEdited();
  void SingleValueToggled(bool aChecked);
};

}  // namespace vc
