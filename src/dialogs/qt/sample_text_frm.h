#pragma once
// "Text Samples": the editor of the font test window's samples. A list of
// the samples (reordered by dragging a row or by Move Up / Move Down), the
// chosen sample's title and text, Add, Delete, and loading or saving the
// text as a text file.
//
// TAdvancedVirtualStringTreeDD is the list: a drop moves the selected row
// after the row under the drop point when it came from above, else before
// it, and OnSwapNodes tells the owner which row went where. Only drags that
// start in the same list are taken.
//
// Caller order: create, copy the samples into TheTextSamples, Initialize,
// exec(); take TheTextSamples back only on acceptance.

#include <functional>

#include <QListWidget>

#include "dialogs/text_samples.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QFileDialog;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vc {

class TAdvancedVirtualStringTreeDD : public QListWidget {
public:
  explicit TAdvancedVirtualStringTreeDD(QWidget* aParent = nullptr);

  // Move the first selected row before the previous / after the next row.
  void MoveUp();
  void MoveDown();

  // (source row, target row), after the row moved.
  std::function<void(int aSource, int aTarget)> OnSwapNodes;

  // The drag's data names the list it started in.
  static const char* const kRowFormat;

protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& aItems) const override;
  void dragEnterEvent(QDragEnterEvent* aEvent) override;
  void dragMoveEvent(QDragMoveEvent* aEvent) override;
  void dropEvent(QDropEvent* aEvent) override;

private:
  bool FromHere(const QMimeData* aData) const;
  void MoveRow(int aSource, int aTarget);
};

class TSampleTextForm : public TQMBaseDialog {
public:
  explicit TSampleTextForm(QWidget* aOwner = nullptr);
  ~TSampleTextForm() override;

  void Initialize();
  void Finalize() {}

  TTextSamples TheTextSamples;

  TAdvancedVirtualStringTreeDD* lvSamples;
  QLineEdit* edTitle;
  QPlainTextEdit* meText;
  QPushButton* btnAdd;
  QPushButton* btnDelete;
  QPushButton* btnMoveUp;
  QPushButton* btnMoveDown;
  QPushButton* btnLoad;
  QPushButton* btnSave;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;

private:
  void SelectionChanged();
  void UpdateMoveButtons();
  void TitleChanged();
  void TextChanged();
  void AddClick();
  void DeleteClick();
  void SwapNodes(int aSource, int aTarget);
  void LoadClick();
  void SaveClick();
  void SelectRow(int aRow);

  bool fFilling = false;
};

}  // namespace vc
