#pragma once
// "Search Text": collects what the code editor searches for (text with its
// history, case, whole words, from the caret, selection only, regular
// expression, direction); the editor does the searching. Histories are
// lines separated by CR LF; reading one returns at most its first ten
// entries. Closing with OK moves a non-empty search text to the top of its
// history; Cancel leaves the histories as they were.

#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace vc {

class TTextSearchDialog : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TTextSearchDialog(QWidget* aOwner = nullptr);

  std::string SearchText() const;
  void SetSearchText(const std::string& aValue);
  std::string SearchTextHistory() const;
  void SetSearchTextHistory(const std::string& aValue);
  bool SearchBackwards() const;
  void SetSearchBackwards(bool aValue);
  bool SearchCaseSensitive() const;
  void SetSearchCaseSensitive(bool aValue);
  bool SearchFromCursor() const;
  void SetSearchFromCursor(bool aValue);
  bool SearchInSelectionOnly() const;
  void SetSearchInSelectionOnly(bool aValue);
  bool SearchWholeWords() const;
  void SetSearchWholeWords(bool aValue);
  bool SearchRegularExpression() const;
  void SetSearchRegularExpression(bool aValue);

  QComboBox* cbSearchText;
  QCheckBox* cbSearchCaseSensitive;
  QCheckBox* cbSearchWholeWords;
  QCheckBox* cbSearchFromCursor;
  QCheckBox* cbSearchSelectedOnly;
  QCheckBox* cbRegularExpression;
  QGroupBox* gbSearchOptions;
  QGroupBox* rgSearchDirection;
  QRadioButton* rbForward;
  QRadioButton* rbBackward;
  QPushButton* btnOK;
  QPushButton* btnCancel;

public slots:
  void accept() override;

protected:
  // Moves the texts to the top of their histories (the replace dialog adds
  // its replace text).
  virtual void UpdateHistories();
  // The row of labelled combo boxes above the options.
  QGridLayout* fTextRows;
};

// Moves aCombo's non-empty text to the top of its list.
void MoveTextToTopOfHistory(QComboBox& aCombo);
// The first ten entries of aCombo's list joined by CR LF; setting replaces
// the list by the lines of aValue.
std::string ComboHistory(const QComboBox& aCombo);
void SetComboHistory(QComboBox& aCombo, const std::string& aValue);

}  // namespace vc
