/*
 * Builds the dialog in the constructor, takes the outlines choice from the settings in Initialize
 * and writes it back in Finalize. The name field drives the OK button through UpdateOK, and
 * OKClick copies the name and the checked style into the two Generated_ strings before it accepts.
 * GetFontSubfamily works from the style string and not from the radio buttons, so it reflects the
 * user's choice only after OK. Finalize relies on the settings pointer kept by Initialize and does
 * nothing without it.
 */
#include "dialogs/qt/new_font_frm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

#include "dialogs/qt/dialog_buttons.h"
#include "runtime/application_settings.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

constexpr int kHelpContext = 198;

QGroupBox* MakeGroup(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* group = new QGroupBox(QString::fromUtf8(aCaption), aParent);
  group->setObjectName(QString::fromLatin1(aName));
  return group;
}

// The group box as parent is what makes the buttons exclude each other: Qt keeps one radio button
// checked among siblings, so style, outlines and format each hold their own choice.
QRadioButton* AddRadio(QGroupBox* aGroup, QLayout* aLayout, const char* aCaption) {
  auto* radio = new QRadioButton(QString::fromUtf8(aCaption), aGroup);
  aLayout->addWidget(radio);
  return radio;
}

}  // namespace

TNewTrueTypeFontForm::TNewTrueTypeFontForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("NewTrueTypeFontForm"));
  setWindowTitle(QStringLiteral("New Font"));
  ApplySystemFont(*this, 0);

  gbFamilyName = MakeGroup(this, "gbFamilyName", " Font family &name ");
  edFamilyName = new QLineEdit(QStringLiteral("My Font"), gbFamilyName);
  edFamilyName->setObjectName(QStringLiteral("edFamilyName"));
  auto* nameLayout = new QVBoxLayout(gbFamilyName);
  nameLayout->addWidget(edFamilyName);

  rgFontStyle = MakeGroup(this, "rgFontStyle", " &Font style ");
  auto* styleLayout = new QVBoxLayout(rgFontStyle);
  rbRegular = AddRadio(rgFontStyle, styleLayout, "Regular");
  rbItalic = AddRadio(rgFontStyle, styleLayout, "Italic");
  rbBold = AddRadio(rgFontStyle, styleLayout, "Bold");
  rbBoldItalic = AddRadio(rgFontStyle, styleLayout, "Bold Italic");
  rbRegular->setChecked(true);

  rgPredefinedOutlines = MakeGroup(this, "rgPredefinedOutlines", " &Predefined outlines ");
  auto* outlinesLayout = new QVBoxLayout(rgPredefinedOutlines);
  lblPredefinedOutlines = new QLabel(
      QStringLiteral("To speed up creating your new font it is recommended to include outlines for several common "
                     "characters."),
      rgPredefinedOutlines);
  lblPredefinedOutlines->setObjectName(QStringLiteral("lblPredefinedOutlines"));
  lblPredefinedOutlines->setWordWrap(true);
  outlinesLayout->addWidget(lblPredefinedOutlines);
  rbIncludeOutlines = AddRadio(rgPredefinedOutlines, outlinesLayout, "Include outlines");
  rbDontIncludeOutlines = AddRadio(rgPredefinedOutlines, outlinesLayout, "Don't include outlines");
  rbIncludeOutlines->setChecked(true);

  rgOutlineFormat = MakeGroup(this, "rgOutlineFormat", " Preferred &outline format ");
  auto* formatLayout = new QVBoxLayout(rgOutlineFormat);
  rbTrueType = AddRadio(rgOutlineFormat, formatLayout, "&TrueType (quadratic)");
  rbCFF = AddRadio(rgOutlineFormat, formatLayout, "&CFF / PostScript (cubic)");
  rbTrueType->setChecked(true);

  auto* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnHelp->setProperty("HelpContext", kHelpContext);

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(rgFontStyle);
  left->addWidget(rgOutlineFormat);
  left->addStretch(1);
  columns->addLayout(left);
  columns->addWidget(rgPredefinedOutlines, 1, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbFamilyName);
  layout->addLayout(columns);
  layout->addLayout(buttons);
  // The height comes from sizeHint, which needs the finished layout, so this has to follow the
  // layout code.
  resize(460, sizeHint().height());

  connect(edFamilyName, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  edFamilyName->setFocus();
  // With the default name selected, the first typed character replaces it.
  edFamilyName->selectAll();
}

void TNewTrueTypeFontForm::Initialize(TAppSettings& aSettings) {
  fSettings = &aSettings;
  UpdateOK();
  // Both branches check a button, since Qt ignores setChecked(false) on the checked button of an
  // exclusive set.
  if (aSettings.NewFontIncludeOutlines)
    rbIncludeOutlines->setChecked(true);
  else
    rbDontIncludeOutlines->setChecked(true);
}

// Style and outline format are not remembered; a new dialog starts again with Regular and
// TrueType.
void TNewTrueTypeFontForm::Finalize() {
  if (fSettings) fSettings->NewFontIncludeOutlines = rbIncludeOutlines->isChecked();
}

// Blanks alone count as no name: "   " disables OK, " A " enables it.
void TNewTrueTypeFontForm::UpdateOK() { btnOK->setEnabled(!edFamilyName->text().trimmed().isEmpty()); }

// The trimmed name goes back into the field too, so the field and Generated_FontFamilyName agree:
// "  My Font " becomes "My Font" in both.
void TNewTrueTypeFontForm::OKClick() {
  const QString name = edFamilyName->text().trimmed();
  if (name.isEmpty()) return;
  edFamilyName->setText(name);
  Generated_FontFamilyName = name.toStdString();
  // The style's own name, not the shown caption, which a translation changes.
  const std::pair<QRadioButton*, const char*> styles[] = {
      {rbRegular, "Regular"}, {rbItalic, "Italic"}, {rbBold, "Bold"}, {rbBoldItalic, "Bold Italic"}};
  // The strings in this table must stay equal to those GetFontSubfamily compares with, or a style
  // would silently count as Regular.
  for (const auto& [radio, style] : styles)
    if (radio->isChecked()) Generated_FontSubfamilyName = style;
  accept();
}

// Before OK the style string is empty, which gives 1.
int32_t TNewTrueTypeFontForm::GetFontSubfamily() const {
  if (Generated_FontSubfamilyName == "Italic") return 2;
  if (Generated_FontSubfamilyName == "Bold") return 3;
  if (Generated_FontSubfamilyName == "Bold Italic") return 4;
  return 1;
}

}  // namespace vc
