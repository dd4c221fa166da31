#pragma once
// The "Formula for Constructing Composite Glyph (anchor based)" dialog: one
// line of text, the formula the caller fills in and reads back after OK.
// OK with an empty formula says "Please provide a valid formula." and the
// dialog stays; Cancel, Escape and the close box never check.

#include <optional>
#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vc {

class TFormulaForm : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TFormulaForm(QWidget* aOwner = nullptr);
  void Initialize() {}
  void Finalize() {}

  QLabel* lblFormula;
  QLineEdit* edFormula;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void accept() override;
};

// The dialog shown with aFormula: the edited formula after OK.
std::optional<std::string> ExecuteFormula(QWidget* aOwner, const std::string& aFormula);

}  // namespace vc
