#pragma once
// "Replace text": the search dialog with a replace text and its history
// below the search text. OK moves the search text, then the replace text,
// to the top of their histories.

#include "designer/qt/dlg_search_text.h"

namespace vc {

class TTextReplaceDialog : public TTextSearchDialog {
  Q_OBJECT
public:
  explicit TTextReplaceDialog(QWidget* aOwner = nullptr);

  std::string ReplaceText() const;
  void SetReplaceText(const std::string& aValue);
  std::string ReplaceTextHistory() const;
  void SetReplaceTextHistory(const std::string& aValue);

  QComboBox* cbReplaceText;

protected:
  void UpdateHistories() override;
};

}  // namespace vc
