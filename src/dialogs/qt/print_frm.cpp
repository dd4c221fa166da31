/*
 * Builds the two print option dialogs and puts functions into the document's slots that show them.
 * Each slot call makes a new dialog, initialises it, runs it modally and, only on mrOk, finalises
 * it and copies the choice into a result; every other ending gives an empty optional. Both dialogs
 * share one button row, whose setup button edits the printer without closing the dialog. In the
 * font dialog, changing what to print runs the initialisation again to keep the range choice
 * valid.
 */
#include "dialogs/qt/print_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "dialogs/qt/program_printer.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

// The standard button row with "&Setup..." at its left.
QHBoxLayout* MakePrintButtons(TQMBaseDialog& aForm, QPushButton*& aSetup, QPushButton*& aOK, QPushButton*& aCancel,
                              QPushButton*& aHelp) {
  // The buttons are returned through the reference parameters, so the form's own fields are set by
  // this call.
  QHBoxLayout* row = MakeDialogButtons(aForm, aOK, aCancel, aHelp);
  aSetup = new QPushButton("&Setup...", &aForm);
  aSetup->setObjectName("btnSetup");
  // Qt makes push buttons in a dialog auto-default; switched off, Enter on this button does not
  // open the printer setup.
  aSetup->setAutoDefault(false);
  row->insertWidget(0, aSetup);
  QObject::connect(aSetup, &QPushButton::clicked, &aForm, [&aForm] { RunPrinterSetup(&aForm); });
  // OK closes with mrOk here, the one result on which the slots go on to Finalize.
  QObject::connect(aOK, &QPushButton::clicked, &aForm, [&aForm] { aForm.done(mrOk); });
  return row;
}

}  // namespace

// ---------------------------------------------------------------- Print Glyph

TPrintGlyphForm::TPrintGlyphForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("PrintGlyphForm");
  setWindowTitle("Print Glyph");
  ApplySystemFont(*this, 0);

  gbPrintOptions = new QGroupBox(" &Print Options ", this);
  gbPrintOptions->setObjectName("gbPrintOptions");
  cbPrintGrid = new QCheckBox("Print Grid", gbPrintOptions);
  cbPrintGrid->setObjectName("cbPrintGrid");
  cbPrintBearings = new QCheckBox("Print Bearings", gbPrintOptions);
  cbPrintBearings->setObjectName("cbPrintBearings");
  cbPrintPoints = new QCheckBox("Print Points", gbPrintOptions);
  cbPrintPoints->setObjectName("cbPrintPoints");
  cbFillOutlines = new QCheckBox("Fill Outlines", gbPrintOptions);
  cbFillOutlines->setObjectName("cbFillOutlines");
  auto* options = new QVBoxLayout(gbPrintOptions);
  for (QCheckBox* box : {cbPrintGrid, cbPrintBearings, cbPrintPoints, cbFillOutlines}) options->addWidget(box);

  QHBoxLayout* buttons = MakePrintButtons(*this, btnSetup, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbPrintOptions);
  layout->addStretch(1);
  layout->addLayout(buttons);
}

void TPrintGlyphForm::Initialize() {
  for (QCheckBox* box : {cbPrintGrid, cbPrintBearings, cbPrintPoints, cbFillOutlines}) box->setChecked(false);
}

void TPrintGlyphForm::Finalize() {
  // The values are assigned by position: grid, bearings, points, filled outlines. Reordering the
  // fields of TPrintGlyphOptions would silently swap the options.
  PrintGlyphOptions = {cbPrintGrid->isChecked(), cbPrintBearings->isChecked(), cbPrintPoints->isChecked(),
                       cbFillOutlines->isChecked()};
}

// ---------------------------------------------------------------- Print Font

TPrintFontForm::TPrintFontForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("PrintFontForm");
  setWindowTitle("Print Font");
  ApplySystemFont(*this, 0);

  gbPrintWhat = new QGroupBox(" &Print what ", this);
  gbPrintWhat->setObjectName("gbPrintWhat");
  cbPrintWhat = new QComboBox(gbPrintWhat);
  cbPrintWhat->setObjectName("cbPrintWhat");
  cbPrintWhat->addItems({"Glyphs", "Properties"});
  auto* what = new QVBoxLayout(gbPrintWhat);
  what->addWidget(cbPrintWhat);

  gbRange = new QGroupBox(" &Range ", this);
  gbRange->setObjectName("gbRange");
  // Radio buttons with the same parent exclude each other, so checking "All" also unchecks
  // "Selected".
  rbRangeAll = new QRadioButton("All", gbRange);
  rbRangeAll->setObjectName("rbRangeAll");
  rbRangeSelected = new QRadioButton("Selected", gbRange);
  rbRangeSelected->setObjectName("rbRangeSelected");
  auto* range = new QVBoxLayout(gbRange);
  range->addWidget(rbRangeAll);
  range->addWidget(rbRangeSelected);

  QHBoxLayout* buttons = MakePrintButtons(*this, btnSetup, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbPrintWhat);
  layout->addWidget(gbRange);
  layout->addStretch(1);
  layout->addLayout(buttons);

  cbPrintWhat->setCurrentIndex(0);
  rbRangeAll->setChecked(true);
  // The activated signal comes only from a choice by the user, so setCurrentIndex above does not
  // run the handler.
  connect(cbPrintWhat, &QComboBox::activated, this, [this] { PrintWhatChanged(); });
}

void TPrintFontForm::Initialize() {
  // This only ever disables the button; PrintWhatChanged is what enables it again.
  if (!AllowSelection) rbRangeSelected->setEnabled(false);
  // A disabled choice is never the checked one.
  if (!rbRangeSelected->isEnabled() && rbRangeSelected->isChecked()) rbRangeAll->setChecked(true);
}

void TPrintFontForm::PrintWhatChanged() {
  const bool glyphs = cbPrintWhat->currentIndex() == 0;
  // The range applies to glyphs only. Both buttons are set first and Initialize comes after,
  // because it must disable "Selected" again when there is no selection. Example: with "Selected"
  // checked, switching to "Properties" disables both and moves the check to "All"; switching back
  // to "Glyphs" enables them but leaves "All" checked.
  rbRangeAll->setEnabled(glyphs);
  rbRangeSelected->setEnabled(glyphs);
  Initialize();
}

// Anything but index 1 counts as "Glyphs", including -1 for no current item.
int32_t TPrintFontForm::PrintWhat() const { return cbPrintWhat->currentIndex() == 1 ? 1 : 0; }

// With "Properties" chosen this is 0, since "Selected" was unchecked when it was disabled.
void TPrintFontForm::Finalize() { PrintOverviewOptions = rbRangeSelected->isChecked() ? 1 : 0; }

// ---------------------------------------------------------------- the slots

void InstallPrintForms(QWidget* aOwner) {
  // Both slots keep a guarded pointer: once the owner is destroyed it reads null, and the dialogs
  // open without a parent.
  QPointer<QWidget> owner(aOwner);
  TDocumentForms& forms = DocumentForms();
  forms.PrintFontForm = [owner](const TPrintFontFormInput& aInput) -> std::optional<TPrintFontFormResult> {
    TPrintFontForm form(owner.data());
    // Must come before Initialize, which reads it.
    form.AllowSelection = aInput.AllowSelection;
    form.Initialize();
    if (form.exec() != mrOk) return std::nullopt;
    // PrintOverviewOptions holds its default of 0 until Finalize runs, whereas PrintWhat reads the
    // combo box directly.
    form.Finalize();
    return TPrintFontFormResult{form.PrintWhat(), form.PrintOverviewOptions};
  };
  // The input is not used; the dialog depends on nothing from the document.
  forms.PrintGlyphForm = [owner](const TPrintGlyphFormInput&) -> std::optional<TPrintGlyphFormResult> {
    TPrintGlyphForm form(owner.data());
    form.Initialize();
    if (form.exec() != mrOk) return std::nullopt;
    form.Finalize();
    return TPrintGlyphFormResult{form.PrintGlyphOptions};
  };
}

}  // namespace vc
