#pragma once
// The drop-down list of the undo (or redo) button: twenty rows for the
// newest steps and a caption row below them. Hovering row n highlights rows
// 1 to n and the caption row reads "Undo n actions"; clicking row n performs
// n steps. The window fills the rows each time the list opens.

#include <QMenu>

#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace vc {

class TUndoRedoDropDown : public QMenu {
  Q_OBJECT

public:
  static constexpr int kRows = 20;

  // aRedo: the redo button's list (its caption row counts redo steps).
  TUndoRedoDropDown(bool aRedo, QWidget* aParent);

  // Rows 1 … min(size, 20) show these step names, the others are hidden;
  // nothing is highlighted.
  void SetSteps(const std::vector<std::string>& aNames);
  // How many rows are highlighted (0: none).
  int SelectedIndex() const { return fSelectedIndex; }
  void SetSelectedIndex(int aIndex);
  // Row aIndex, 1 … 20.
  QAction* Row(int aIndex) const { return fRows.at(aIndex - 1); }
  QString CaptionText() const;
  // Runs when a row is clicked, with its number of steps.
  std::function<void(int aCount)> OnPerform;

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  bool fRedo;
  int fSelectedIndex = 0;
  std::vector<QAction*> fRows;
  QLabel* fCaption = nullptr;
};

}  // namespace vc
