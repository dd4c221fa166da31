/*
 * Edits the designer's drawing and code editor settings on two stacked pages, of which the caller
 * picks one. Initialize copies the application settings into the controls and Finalize writes them
 * back, for both pages whichever was shown. The visual page keeps its values in its controls
 * alone, while the code page edits fCodeSettings, a working copy that reaches the application
 * settings only in Finalize. One pair of colour buttons serves both code elements, so
 * ElementChange loads the pair and ColorChange stores it, with fChanging keeping the load from
 * counting as an edit. Initialize has to run before Finalize, since the constructor fills only the
 * code page.
 */
#include "designer/qt/opentypedesigner_settings_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "fontdata/color_utils.h"
#include "runtime/application_settings.h"
#include "views/qt/qmc_sptbx_color_button.h"

namespace vc {

namespace {

// An ARGB setting as a user-interface colour, and back (opaque).
TColor FromARGB(TAlphaColor aColor) { return SwapRedBlue(aColor) & 0x00FFFFFFu; }

// Changes aFont only when the user accepts, and then returns true; on cancel it is left as it was.
// A size of zero or less opens the dialog at 8 points without being written back.
bool ChooseFixedPitchFont(QWidget* aOwner, TEditorFont& aFont) {
  QFont initial(QString::fromStdString(aFont.Name), aFont.Size > 0 ? aFont.Size : 8);
  // The hint steers Qt to a typewriter face when the named family is not installed.
  initial.setStyleHint(QFont::TypeWriter);
  initial.setBold(aFont.Bold);
  initial.setItalic(aFont.Italic);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, aOwner, QString(), QFontDialog::MonospacedFonts);
  if (!ok) return false;
  aFont.Name = chosen.family().toStdString();
  // QFont reports a point size of -1 when its size was set in pixels, so the lower bound of 4 also
  // covers that case.
  aFont.Size = std::max(4, chosen.pointSize());
  aFont.Bold = chosen.bold();
  aFont.Italic = chosen.italic();
  return true;
}

}  // namespace

TFormOpenTypeDesignerSettings::TFormOpenTypeDesignerSettings(QWidget* aOwner, TAppSettings& aSettings)
    : TQMBaseDialog(aOwner), fSettings(aSettings) {
  setObjectName(QStringLiteral("FormOpenTypeDesignerSettings"));
  setWindowTitle(QStringLiteral("OpenType Designer Settings"));
  setModal(true);
  // The font dialog sits behind a replaceable function that edits the font passed to it and
  // returns whether to keep the result; SelectFont relies on just that.
  ChooseFont = [this](TEditorFont& aFont) { return ChooseFixedPitchFont(this, aFont); };
  fCodeSettings.LoadFromSettings(fSettings);

  pcTabs = new QStackedWidget(this);
  pcTabs->setObjectName(QStringLiteral("pcTabs"));
  auto colorButton = [](QWidget* aParent, const char* aName, TColor aDefault) {
    auto* b = new TSpTBXColorButton(aParent);
    b->setObjectName(QString::fromLatin1(aName));
    b->SetColorDefault(aDefault);
    b->setMinimumWidth(80);
    return b;
  };
  auto checkBox = [](QWidget* aParent, const char* aName, const char* aCaption) {
    auto* c = new QCheckBox(QString::fromUtf8(aCaption), aParent);
    c->setObjectName(QString::fromLatin1(aName));
    return c;
  };

  // Visual editor.
  tsVisualEditor = new QWidget(pcTabs);
  tsVisualEditor->setObjectName(QStringLiteral("tsVisualEditor"));
  auto* gbColors = new QGroupBox(QStringLiteral(" Colors "), tsVisualEditor);
  gbColors->setObjectName(QStringLiteral("gbColors"));
  btnGrid = colorButton(gbColors, "btnGrid", MakeRGB(0xC0, 0xC0, 0xC0));
  btnBackground = colorButton(gbColors, "btnBackground", clWindow);
  btnBaseLine = colorButton(gbColors, "btnBaseLine", MakeRGB(0xFF, 0, 0));
  // Colour literals here hold blue in the high byte and red in the low one: 0x0066FF is red FF,
  // green 66, blue 00, an orange. The next one, 0xF0B080, is red 80, green B0, blue F0, a light
  // blue.
  btnGlyphFillColor = colorButton(gbColors, "btnGlyphFillColor", 0x0066FF);
  btnAnchorCloud = colorButton(gbColors, "btnAnchorCloud", 0xF0B080);
  cbShowGrid = checkBox(gbColors, "cbShowGrid", "Show grid");
  cbShowBearings = checkBox(gbColors, "cbShowBearings", "Show bearings");
  cbShowBaseline = checkBox(gbColors, "cbShowBaseline", "Show baseline");
  cbFillGlyphOutlines = checkBox(gbColors, "cbFillGlyphOutlines", "Fill glyph outlines");
  cbShowAnchorCloud = checkBox(gbColors, "cbShowAnchorCloud", "Show anchor cloud");
  auto* visual = new QGridLayout(gbColors);
  // A row is a matter of layout, not of meaning: the bearings check box shares a row with the
  // background colour, though it does not switch that colour.
  const std::tuple<const char*, TSpTBXColorButton*, QCheckBox*> rows[] = {
      {"Grid", btnGrid, cbShowGrid},
      {"Background", btnBackground, cbShowBearings},
      {"Baseline", btnBaseLine, cbShowBaseline},
      {"Glyph outlines", btnGlyphFillColor, cbFillGlyphOutlines},
      {"Anchor cloud", btnAnchorCloud, cbShowAnchorCloud}};
  int row = 0;
  for (const auto& [caption, button, check] : rows) {
    visual->addWidget(new QLabel(QString::fromLatin1(caption), gbColors), row, 0);
    visual->addWidget(button, row, 1);
    visual->addWidget(check, row, 2);
    ++row;
  }
  (new QVBoxLayout(tsVisualEditor))->addWidget(gbColors);

  // Code editor.
  tsCodeEditor = new QWidget(pcTabs);
  tsCodeEditor->setObjectName(QStringLiteral("tsCodeEditor"));
  auto* gbEditor = new QGroupBox(QStringLiteral(" Editor Options "), tsCodeEditor);
  gbEditor->setObjectName(QStringLiteral("gbEditorOptions"));
  lblSelectedFont = new QLabel(gbEditor);
  lblSelectedFont->setObjectName(QStringLiteral("lblSelectedFont"));
  btnSelect = new QPushButton(QStringLiteral("Select"), gbEditor);
  btnSelect->setObjectName(QStringLiteral("btnSelect"));
  // Push buttons in a dialog are auto-default in Qt, so without this Enter could open the font
  // dialog instead of pressing OK.
  btnSelect->setAutoDefault(false);
  cbShowLineNumbers = checkBox(gbEditor, "cbShowLineNumbers", "Show line numbers");
  cbUseLineWrapping = checkBox(gbEditor, "cbUseLineWrapping", "Use line wrapping");
  auto* editor = new QGridLayout(gbEditor);
  editor->addWidget(new QLabel(QStringLiteral("Font:"), gbEditor), 0, 0);
  editor->addWidget(lblSelectedFont, 0, 1);
  editor->addWidget(btnSelect, 0, 2);
  editor->addWidget(cbShowLineNumbers, 1, 0, 1, 3);
  editor->addWidget(cbUseLineWrapping, 2, 0, 1, 3);
  auto* gbCodeColors = new QGroupBox(QStringLiteral(" Colors "), tsCodeEditor);
  gbCodeColors->setObjectName(QStringLiteral("gbCodeColors"));
  cbQuickPick = new QComboBox(gbCodeColors);
  cbQuickPick->setObjectName(QStringLiteral("cbQuickPick"));
  // The position in this list is the stored quick pick value: 0 custom, 1 light, 2 dark.
  // QuickPickChange casts the index straight to it, so the order must stay.
  cbQuickPick->addItems({QStringLiteral("Custom"), QStringLiteral("Default Light"), QStringLiteral("Default Dark")});
  cbElement = new QComboBox(gbCodeColors);
  cbElement->setObjectName(QStringLiteral("cbElement"));
  // Index 1 is tested for line numbers in ElementChange and ColorChange; any other index counts as
  // the editor.
  cbElement->addItems({QStringLiteral("Editor"), QStringLiteral("Line numbers")});
  btnForeGroundColor = colorButton(gbCodeColors, "btnForeGroundColor", 0);
  btnBackgroundColor = colorButton(gbCodeColors, "btnBackgroundColor", MakeRGB(0xFF, 0xFF, 0xFF));
  auto* codeColors = new QGridLayout(gbCodeColors);
  codeColors->addWidget(new QLabel(QStringLiteral("Quick pick:"), gbCodeColors), 0, 0);
  codeColors->addWidget(cbQuickPick, 0, 1);
  codeColors->addWidget(new QLabel(QStringLiteral("Element:"), gbCodeColors), 1, 0);
  codeColors->addWidget(cbElement, 1, 1);
  codeColors->addWidget(new QLabel(QStringLiteral("Foreground:"), gbCodeColors), 2, 0);
  codeColors->addWidget(btnForeGroundColor, 2, 1);
  codeColors->addWidget(new QLabel(QStringLiteral("Background:"), gbCodeColors), 3, 0);
  codeColors->addWidget(btnBackgroundColor, 3, 1);
  auto* code = new QVBoxLayout(tsCodeEditor);
  code->addWidget(gbEditor);
  code->addWidget(gbCodeColors);

  pcTabs->addWidget(tsVisualEditor);
  pcTabs->addWidget(tsCodeEditor);

  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnOK->setText(QStringLiteral("&OK"));
  btnCancel->setText(QStringLiteral("&Cancel"));
  // OK is wired to accept only; the settings are written by Finalize.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcTabs);
  layout->addLayout(buttons);
  // The dialog follows its size hint and cannot be resized by hand, which is why Initialize
  // adjusts the size policies of the pages.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // This signal also fires when code changes the index, which is harmless because ElementChange
  // only reloads the two buttons.
  connect(cbElement, &QComboBox::currentIndexChanged, this, [this] { ElementChange(); });
  // The activated signal comes from a user's choice alone. The setCurrentIndex calls on this box
  // in FillCodeEditorControls, ColorChange and Finalize therefore do not apply a quick pick and
  // overwrite colours.
  connect(cbQuickPick, &QComboBox::activated, this, [this](int aIndex) { QuickPickChange(aIndex); });
  btnForeGroundColor->OnChange = [this] { ColorChange(true); };
  btnBackgroundColor->OnChange = [this] { ColorChange(false); };
  connect(btnSelect, &QPushButton::clicked, this, [this] { SelectFont(); });
  // Clicked, unlike toggled, stays silent on setChecked, so filling the controls does not write
  // back into fCodeSettings.
  connect(cbShowLineNumbers, &QCheckBox::clicked, this,
          [this](bool aOn) { fCodeSettings.SetShowLineNumbers(aOn); });
  connect(cbUseLineWrapping, &QCheckBox::clicked, this,
          [this](bool aOn) { fCodeSettings.SetUseLineWrapping(aOn); });
  FillCodeEditorControls();
}

// Loads both pages from the settings and drops code editor edits not yet saved. A tab index of 1
// shows the code editor; any other value shows the visual page.
void TFormOpenTypeDesignerSettings::Initialize(int aTabIndex) {
  fLoading = true;
  // Settings hold ARGB while the buttons take blue-high colours without alpha: 0x80C08040 becomes
  // 0x4080C0. Finalize makes it opaque again, so the alpha of 80 does not survive the round trip.
  btnGrid->SetColorActive(FromARGB(fSettings.KerningColorGridLines), true);
  btnBackground->SetColorActive(FromARGB(fSettings.KerningColorBackground), true);
  btnBaseLine->SetColorActive(FromARGB(fSettings.KerningColorBaseLine), true);
  btnGlyphFillColor->SetColorActive(FromARGB(fSettings.OTDGlyphFillColor), true);
  btnAnchorCloud->SetColorActive(FromARGB(fSettings.KerningColorAnchorCloud), true);
  cbShowGrid->setChecked(fSettings.KerningShowGridLines);
  cbShowBearings->setChecked(fSettings.KerningShowBearingLines);
  cbShowBaseline->setChecked(fSettings.KerningShowBaseLine);
  cbFillGlyphOutlines->setChecked(fSettings.OTDFillGlyphOutlines);
  cbShowAnchorCloud->setChecked(fSettings.KerningShowAnchorCloud);
  // Must precede FillCodeEditorControls, which reads fCodeSettings and not the application
  // settings.
  fCodeSettings.LoadFromSettings(fSettings);
  FillCodeEditorControls();
  pcTabs->setCurrentIndex(aTabIndex == 1 ? 1 : 0);
  // Only the shown page counts for the size.
  for (int i = 0; i < pcTabs->count(); ++i)
    pcTabs->widget(i)->setSizePolicy(i == pcTabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                     i == pcTabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  fLoading = false;
}

// Writes to the settings object given to the constructor, from the controls as they stand. Visual
// controls that Initialize never filled would be stored with their initial values.
void TFormOpenTypeDesignerSettings::Finalize() {
  fSettings.KerningColorGridLines = ColorToARGB(btnGrid->ColorActive());
  fSettings.KerningColorBackground = ColorToARGB(btnBackground->ColorActive());
  fSettings.KerningColorBaseLine = ColorToARGB(btnBaseLine->ColorActive());
  fSettings.OTDGlyphFillColor = ColorToARGB(btnGlyphFillColor->ColorActive());
  fSettings.KerningColorAnchorCloud = ColorToARGB(btnAnchorCloud->ColorActive());
  fSettings.KerningShowGridLines = cbShowGrid->isChecked();
  fSettings.KerningShowBearingLines = cbShowBearings->isChecked();
  fSettings.KerningShowBaseLine = cbShowBaseline->isChecked();
  fSettings.OTDFillGlyphOutlines = cbFillGlyphOutlines->isChecked();
  fSettings.KerningShowAnchorCloud = cbShowAnchorCloud->isChecked();
  // Same mapping as in FillCodeEditorControls: a pick of 7 shows as 1. Only the box changes, and
  // the pick in fCodeSettings stays 7.
  cbQuickPick->setCurrentIndex(fCodeSettings.QuickPick() <= 2 ? fCodeSettings.QuickPick() : 1);
  fCodeSettings.SetShowLineNumbers(cbShowLineNumbers->isChecked());
  fCodeSettings.SetUseLineWrapping(cbUseLineWrapping->isChecked());
  // Comes last so that the two check boxes read just above are part of what is saved.
  fCodeSettings.SaveToSettings(fSettings);
}

// Puts fixed values into some controls so that a picture does not depend on the user's settings.
// The glyph fill colour and the check boxes for filled outlines and anchor cloud keep their state.
// Only controls change here, but a later Finalize would store these values.
void TFormOpenTypeDesignerSettings::PrepareScreenshot() {
  btnGrid->SetColorActive(MakeRGB(0xC0, 0xC0, 0xC0), true);
  btnBackground->SetColorActive(clWindow, true);
  btnBaseLine->SetColorActive(0x0000FF, true);
  // With blue in the high byte this is a dark blue, and 0x0000FF above is red.
  btnAnchorCloud->SetColorActive(0x800000, true);
  cbShowBearings->setChecked(true);
  cbShowGrid->setChecked(true);
  cbShowBaseline->setChecked(true);
  btnOK->setFocus();
}

void TFormOpenTypeDesignerSettings::FillCodeEditorControls() {
  // A pick other than the three shows as Light, as its colours are.
  const uint8_t pick = fCodeSettings.QuickPick();
  cbQuickPick->setCurrentIndex(pick <= 2 ? pick : 1);
  lblSelectedFont->setText(QString::fromStdString(EditorFontToText(fCodeSettings.EditorFont())));
  cbShowLineNumbers->setChecked(fCodeSettings.ShowLineNumbers());
  cbUseLineWrapping->setChecked(fCodeSettings.UseLineWrapping());
  // The colour buttons depend on the chosen element, so they are refreshed through ElementChange
  // and the choice itself stays.
  ElementChange();
}

// Points the two shared buttons at the chosen element, giving each its default and its current
// colour: grey on near-white for line numbers, black on white for the editor.
void TFormOpenTypeDesignerSettings::ElementChange() {
  // While this is set ColorChange returns at once. Otherwise a change callback raised by loading a
  // button would turn the quick pick into Custom although the user edited nothing.
  fChanging = true;
  if (cbElement->currentIndex() == 1) {
    btnForeGroundColor->SetColorDefault(MakeRGB(0x80, 0x80, 0x80));
    btnBackgroundColor->SetColorDefault(MakeRGB(0xF4, 0xF4, 0xF4));
    btnForeGroundColor->SetColorActive(fCodeSettings.LineForeColor());
    btnBackgroundColor->SetColorActive(fCodeSettings.LineBackColor());
  } else {
    btnForeGroundColor->SetColorDefault(MakeRGB(0, 0, 0));
    btnBackgroundColor->SetColorDefault(MakeRGB(0xFF, 0xFF, 0xFF));
    btnForeGroundColor->SetColorActive(fCodeSettings.EditorForeColor());
    btnBackgroundColor->SetColorActive(fCodeSettings.EditorBackColor());
  }
  fChanging = false;
}

// Stores the button's colour in one of four places, chosen by foreground or background and by the
// element shown.
void TFormOpenTypeDesignerSettings::ColorChange(bool aForeground) {
  if (fChanging) return;
  const TColor color = (aForeground ? btnForeGroundColor : btnBackgroundColor)->ColorActive();
  const bool lines = cbElement->currentIndex() == 1;
  if (aForeground) {
    if (lines) fCodeSettings.SetLineForeColor(color);
    else fCodeSettings.SetEditorForeColor(color);
  } else {
    if (lines) fCodeSettings.SetLineBackColor(color);
    else fCodeSettings.SetEditorBackColor(color);
  }
  // A colour edited by hand no longer matches a preset, so both the box and the stored pick go to
  // Custom. Setting the index does not raise activated, so QuickPickChange does not run and the
  // new colour stays.
  cbQuickPick->setCurrentIndex(0);
  fCodeSettings.ForceQuickPick(static_cast<uint8_t>(TQuickPickSetting::qpsCustom));
}

void TFormOpenTypeDesignerSettings::QuickPickChange(int aIndex) {
  fCodeSettings.SetQuickPick(static_cast<uint8_t>(aIndex), fSettings);
  // A pick can replace the colours of both elements, so the controls are read again from
  // fCodeSettings.
  FillCodeEditorControls();
}

void TFormOpenTypeDesignerSettings::SelectFont() {
  // The chooser works on a copy, so a cancelled choice leaves fCodeSettings untouched even if the
  // function had already altered the font. An empty ChooseFont makes the button do nothing.
  TEditorFont font = fCodeSettings.EditorFont();
  if (!ChooseFont || !ChooseFont(font)) return;
  fCodeSettings.SetEditorFont(font);
  FillCodeEditorControls();
}

}  // namespace vc
