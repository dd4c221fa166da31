#pragma once
// How far a feature or a lookup of the feature-set tree is to be deleted,
// and the plain confirmations for scripts, languages and variations. The
// dialog only asks; the tree carries out the answer.

#include <cstdint>
#include <initializer_list>

#include "runtime/qt/vcl_forms_qmbase.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vc {

enum class TDeleteConfirmationType { dctLookup, dctFeature };
enum class TDeleteConfirmationOpt { dcoNoSingleRefDelete };

// A set of TDeleteConfirmationOpt.
class TDeleteConfirmationOpts {
public:
  constexpr TDeleteConfirmationOpts() = default;
  constexpr TDeleteConfirmationOpts(std::initializer_list<TDeleteConfirmationOpt> aOpts) {
    for (auto o : aOpts) fBits = static_cast<uint8_t>(fBits | (1u << static_cast<int>(o)));
  }
  constexpr bool Contains(TDeleteConfirmationOpt aOpt) const { return (fBits >> static_cast<int>(aOpt)) & 1u; }

private:
  uint8_t fBits = 0;
};

class TDeleteFeatureLookupForm : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TDeleteFeatureLookupForm(QWidget* aOwner = nullptr);

  // Lists the choices of the type (without the first with
  // dcoNoSingleRefDelete) and preselects one.
  void Initialize(TDeleteConfirmationType aType, TDeleteConfirmationOpts aOpts);
  // The index of the checked choice in the dialog's list; -1 for none.
  int ChoiceIndex() const;

  QGroupBox* rgOptions;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  std::vector<QRadioButton*> fChoices;
};

// Show the dialog: -1 when cancelled, else 0 (remove from this feature or
// language), 1 (remove from all) or 2 (delete), counted as if all three
// choices were listed.
int AskDeleteFeature(QWidget* aOwner, TDeleteConfirmationOpts aOpts);
int AskDeleteLookup(QWidget* aOwner, TDeleteConfirmationOpts aOpts);

// Yes/No confirmations; true for Yes.
bool ConfirmDeleteScript();
bool ConfirmDeleteLanguage();
bool ConfirmDeleteVariation();

}  // namespace vc
