/*
 * Builds a fixed-size modal dialog of tick boxes for OpenType feature families and turns the saved
 * ticks into calls on a feature builder. The constructor creates the widgets and a table, fStored,
 * that pairs boxes with bool members of the application settings; Initialize and Finalize walk
 * this table in opposite directions, so loading and storing cover the same boxes. Between the two
 * the ticks live in the widgets alone. RunFeatureGenerators does not know the dialog: it reads the
 * settings, so it has to run after Finalize to see the new choices.
 */
#include "designer/qt/feature_settings_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/qt/opentypedesigner_pages.h"
#include "featurelang/builder/featurebuilder.h"
#include "fontdata/opentype_script_tags.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"

namespace vc {

namespace {

// Parent and layout are passed separately because a sub-option's box belongs to a panel with a
// layout of its own. Either way the box ends up as a descendant of pnlSettings, which is where
// SetAllOptions and PrepareScreenshot search.
QCheckBox* Box(QWidget* aParent, QLayout* aLayout, const char* aName, const char* aCaption) {
  QCheckBox* box = NamedCheckBox(aParent, aName, aCaption);
  aLayout->addWidget(box);
  return box;
}

// The vertical layout is installed on the group itself, so callers fetch it again with layout()
// and only the group has to be handed back. Boxes appear in the order in which they are added.
QGroupBox* Group(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* group = new QGroupBox(QString::fromUtf8(aCaption), aParent);
  group->setObjectName(QString::fromLatin1(aName));
  auto* layout = new QVBoxLayout(group);
  layout->setSpacing(2);
  return group;
}

// A sub-option's panel, indented under its parent option.
QWidget* SubPanel(QWidget* aParent, QLayout* aLayout, const char* aName) {
  // The horizontal layout puts a sub-option's controls side by side, and its left margin of 20
  // makes the indent. Callers reach it through the panel's layout().
  auto* panel = new QWidget(aParent);
  panel->setObjectName(QString::fromLatin1(aName));
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(20, 0, 0, 0);
  aLayout->addWidget(panel);
  return panel;
}

}  // namespace

// Only builds and wires the widgets; no setting is read here, so the controls hold no stored
// values until Initialize runs. The settings are kept by reference and must outlive the dialog.
// The widgets have Qt parents that delete them, so the raw pointers need no cleanup.
TFeatureSettingsForm::TFeatureSettingsForm(QWidget* aOwner, TAppSettings& aSettings)
    : TQMBaseDialog(aOwner), fSettings(aSettings) {
  setObjectName(QStringLiteral("FeatureSettingsForm"));
  setWindowTitle(QStringLiteral("Generate and Update OpenType Features"));
  setModal(true);
  // The window cannot be resized, so a further option has to find room within this size; the
  // stretches in the two columns take up what is left over.
  setFixedSize(693, 627);

  pnlSettings = new QWidget(this);
  pnlSettings->setObjectName(QStringLiteral("pnlSettings"));

  gbSpacingAndPositioning = Group(pnlSettings, "gbSpacingAndPositioning", " Spacing and Positioning ");
  QLayout* spacing = gbSpacingAndPositioning->layout();
  cbIncludeAnchorBased =
      Box(gbSpacingAndPositioning, spacing, "cbIncludeAnchorBased", "Anchor Based Positioning (ccmp, mark, mkmk)");
  cbIncludeCapitalSpacing = Box(gbSpacingAndPositioning, spacing, "cbIncludeCapitalSpacing", "Capital Spacing (cpsp)");
  pnlCapitalSpacing = SubPanel(gbSpacingAndPositioning, spacing, "pnlCapitalSpacing");
  seCapitalSpacing = new QDoubleSpinBox(pnlCapitalSpacing);
  seCapitalSpacing->setObjectName(QStringLiteral("seCapitalSpacing"));
  // setValue clamps to this range and rounds to the two decimals set below, so a stored amount
  // outside these limits comes back changed when Finalize writes it: 40000 loads as 32767.
  seCapitalSpacing->setRange(-32768, 32767);
  seCapitalSpacing->setDecimals(2);
  seCapitalSpacing->setSuffix(QStringLiteral("%"));
  cbCapitalSpacing = new QComboBox(pnlCapitalSpacing);
  cbCapitalSpacing->setObjectName(QStringLiteral("cbCapitalSpacing"));
  // The settings keep the index of the entry, and AddCapitalSpacing receives it as the kind: 0 for
  // the advance width, 1 for the unit per em. Reordering the entries would change the meaning of
  // stored settings.
  cbCapitalSpacing->addItems({QStringLiteral("Percentage of advance width"), QStringLiteral("Percentage of unit per em")});
  pnlCapitalSpacing->layout()->addWidget(seCapitalSpacing);
  pnlCapitalSpacing->layout()->addWidget(cbCapitalSpacing);
  // addStretch belongs to the box layouts, not to QLayout. The cast holds because SubPanel
  // installs a QHBoxLayout; the stretch keeps both controls at the left.
  static_cast<QHBoxLayout*>(pnlCapitalSpacing->layout())->addStretch(1);
  cbIncludeCurs =
      Box(gbSpacingAndPositioning, spacing, "cbIncludeCurs", "Cursive Positioning (cursive script only) (curs)");

  gbNumerals = Group(pnlSettings, "gbNumerals", " Numerals ");
  QLayout* numerals = gbNumerals->layout();
  cbIncludeFractions = Box(gbNumerals, numerals, "cbIncludeFractions", "Fractions (diagonal) (frac, dnom, numr)");
  pnlFractions = SubPanel(gbNumerals, numerals, "pnlFractions");
  cbIncludeFractionsAdv =
      Box(pnlFractions, pnlFractions->layout(), "cbIncludeFractionsAdv", "Extended (smart math format)");
  cbIncludeFractionsOption = new QComboBox(pnlFractions);
  cbIncludeFractionsOption->setObjectName(QStringLiteral("cbIncludeFractionsOption"));
  cbIncludeFractionsOption->addItems({QStringLiteral("Basic (ligatures only)"), QStringLiteral("Normal (basic format)"),
                                      QStringLiteral("Extended (math format)")});
  cbIncludeFractionsOption->setVisible(false);
  cbIncludeNumr = Box(gbNumerals, numerals, "cbIncludeNumr", "Numerators (numr)");
  cbIncludeDnom = Box(gbNumerals, numerals, "cbIncludeDnom", "Denominators (dnom)");
  // The fractions box stands for dnom and numr too, as its caption says. SetAllOptions still ticks
  // these two hidden boxes, but without effect, because fStored does not list them.
  cbIncludeNumr->setVisible(false);
  cbIncludeDnom->setVisible(false);
  cbIncludeAltFractions =
      Box(gbNumerals, numerals, "cbIncludeAltFractions", "Alternative Fractions (e.g. stacked) (afrc)");
  cbIncludeLnum = Box(gbNumerals, numerals, "cbIncludeLnum", "Lining Figures (lnum)");
  cbIncludeOnum = Box(gbNumerals, numerals, "cbIncludeOnum", "Oldstyle Figures (onum)");
  cbIncludeTnum = Box(gbNumerals, numerals, "cbIncludeTnum", "Tabular Figures (tnum)");
  cbIncludePnum = Box(gbNumerals, numerals, "cbIncludePnum", "Proportional Figures (pnum)");
  cbIncludeSinf = Box(gbNumerals, numerals, "cbIncludeSinf", "Scientific Inferiors (sinf)");
  cbIncludeZero = Box(gbNumerals, numerals, "cbIncludeZero", "Slashed Zero (zero)");

  gbOtherFormsAndVariants = Group(pnlSettings, "gbOtherFormsAndVariants", " Other Forms and Variants ");
  QWidget* other = gbOtherFormsAndVariants;
  QLayout* forms = other->layout();
  cbIncludeAalt = Box(other, forms, "cbIncludeAalt", "Access All Alternates (aalt)");
  cbIncludeLiga = Box(other, forms, "cbIncludeLiga", "Standard Ligatures (liga)");
  cbIncludeHlig = Box(other, forms, "cbIncludeHlig", "Historical Ligatures and Historical Forms (hlig, hist)");
  cbIncludeDlig = Box(other, forms, "cbIncludeDlig", "Discretionary Ligatures (dlig)");
  cbIncludeSmallCapitals = Box(other, forms, "cbIncludeSmallCapitals", "Small Capitals (smcp, c2sc)");
  cbIncludePetiteCapitals = Box(other, forms, "cbIncludePetiteCapitals", "Petite Capitals (pcap, c2pc)");
  cbIncludeSubs = Box(other, forms, "cbIncludeSubs", "Subscript (subs)");
  cbIncludeSups = Box(other, forms, "cbIncludeSups", "Superscript (sups)");
  cbIncludeStylisticSets = Box(other, forms, "cbIncludeStylisticSets", "Stylistic Sets (ss01-ss20)");
  cbIncludeSalt = Box(other, forms, "cbIncludeSalt", "Stylistic Alternates (uses ss01) (salt)");
  cbIncludeCharacterVariants = Box(other, forms, "cbIncludeCharacterVariants", "Character Variants (cv01-cv99)");
  cbIncludeCase = Box(other, forms, "cbIncludeCase", "Case-Sensitive Forms (case)");
  cbIncludeTitl = Box(other, forms, "cbIncludeTitl", "Titling (titl)");
  cbIncludeSwsh = Box(other, forms, "cbIncludeSwsh", "Swash (swsh)");
  cbIncludeOrnaments = Box(other, forms, "cbIncludeOrnaments", "Ornaments (ornm)");
  cbIncludeNalt = Box(other, forms, "cbIncludeNalt", "Alternate Annotation Forms (nalt)");
  cbIncludeOrdinals = Box(other, forms, "cbIncludeOrdinals", "Ordinals (ordn)");
  pnlOrdinals = SubPanel(other, forms, "pnlOrdinals");
  cbIncludeOrdinalsAdv =
      Box(pnlOrdinals, pnlOrdinals->layout(), "cbIncludeOrdinalsAdv", "Extended (use .ordn or .sups for all letters)");
  cbIncludeInit = Box(other, forms, "cbIncludeInit", "Initial Forms (init)");
  cbIncludeMedi = Box(other, forms, "cbIncludeMedi", "Medial Forms (medi, med2)");
  cbIncludeFina = Box(other, forms, "cbIncludeFina", "Terminal Forms (fina, fin2, fin3)");
  cbIncludeIsol = Box(other, forms, "cbIncludeIsol", "Isolated Forms (isol)");
  // Group installs a QVBoxLayout, so the cast holds. The stretch gathers the boxes at the top of
  // the column, however tall the three groups on the left are.
  static_cast<QVBoxLayout*>(forms)->addStretch(1);

  gbLocalizedForms = Group(pnlSettings, "gbLocalizedForms", " Localized Forms (locl) ");
  QLayout* locl = gbLocalizedForms->layout();
  cbIncludeLoclCommon =
      Box(gbLocalizedForms, locl, "cbIncludeLoclCommon", "Common Localized Forms (CAT, NLD, TRK, ROM)");
  cbIncludeLoclCustom = Box(gbLocalizedForms, locl, "cbIncludeLoclCustom", "Custom Localized Forms (loclLANG)");

  auto* left = new QVBoxLayout;
  left->addWidget(gbSpacingAndPositioning);
  left->addWidget(gbNumerals);
  left->addWidget(gbLocalizedForms);
  left->addStretch(1);
  auto* grid = new QHBoxLayout(pnlSettings);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addLayout(left, 1);
  grid->addWidget(gbOtherFormsAndVariants, 1);

  // A child of the dialog and not of pnlSettings, so the searches for option boxes below
  // pnlSettings do not find it.
  cbAll = new QCheckBox(QStringLiteral("All"), this);
  cbAll->setObjectName(QStringLiteral("cbAll"));
  btnOk = NamedButton(this, "btnOk", "&OK");
  btnOk->setDefault(true);
  btnCancel = NamedButton(this, "btnCancel", "&Cancel");
  btnHelp = NamedButton(this, "btnHelp", "&Help");
  btnHelp->setVisible(false);  // no help system
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cbAll);
  buttons->addStretch(1);
  for (QPushButton* b : {btnOk, btnCancel, btnHelp}) buttons->addWidget(b);
  auto* root = new QVBoxLayout(this);
  root->addWidget(pnlSettings, 1);
  root->addLayout(buttons);

  // Filled only now, because the table copies the pointers and needs the boxes to exist. A box
  // missing here is neither loaded nor stored; a new option needs a box, a row here and a call in
  // RunFeatureGenerators. The names of the two sides differ in places: cbIncludeOrdinalsAdv goes
  // with OpenTypeGeneratorIncludeOrdinalsExt, cbIncludeCurs with OpenTypeGeneratorIncludeCursive.
  fStored = {
      {cbIncludeAnchorBased, &TAppSettings::OpenTypeGeneratorIncludeAnchorBased},
      {cbIncludeCapitalSpacing, &TAppSettings::OpenTypeGeneratorIncludeCapitalSpacing},
      {cbIncludeCurs, &TAppSettings::OpenTypeGeneratorIncludeCursive},
      {cbIncludeFractions, &TAppSettings::OpenTypeGeneratorIncludeFractions},
      {cbIncludeFractionsAdv, &TAppSettings::OpenTypeGeneratorIncludeFractionsAdv},
      {cbIncludeAltFractions, &TAppSettings::OpenTypeGeneratorIncludeAltFractions},
      {cbIncludeLnum, &TAppSettings::OpenTypeGeneratorIncludeLnum},
      {cbIncludeOnum, &TAppSettings::OpenTypeGeneratorIncludeOnum},
      {cbIncludeTnum, &TAppSettings::OpenTypeGeneratorIncludeTnum},
      {cbIncludePnum, &TAppSettings::OpenTypeGeneratorIncludePnum},
      {cbIncludeSinf, &TAppSettings::OpenTypeGeneratorIncludeSinf},
      {cbIncludeZero, &TAppSettings::OpenTypeGeneratorIncludeZero},
      {cbIncludeLoclCommon, &TAppSettings::OpenTypeGeneratorIncludeLoclCommon},
      {cbIncludeLoclCustom, &TAppSettings::OpenTypeGeneratorIncludeLoclCustom},
      {cbIncludeAalt, &TAppSettings::OpenTypeGeneratorIncludeAalt},
      {cbIncludeLiga, &TAppSettings::OpenTypeGeneratorIncludeLiga},
      {cbIncludeHlig, &TAppSettings::OpenTypeGeneratorIncludeHlig},
      {cbIncludeDlig, &TAppSettings::OpenTypeGeneratorIncludeDlig},
      {cbIncludeSmallCapitals, &TAppSettings::OpenTypeGeneratorIncludeSmallCapitals},
      {cbIncludePetiteCapitals, &TAppSettings::OpenTypeGeneratorIncludePetiteCapitals},
      {cbIncludeSubs, &TAppSettings::OpenTypeGeneratorIncludeSubs},
      {cbIncludeSups, &TAppSettings::OpenTypeGeneratorIncludeSups},
      {cbIncludeStylisticSets, &TAppSettings::OpenTypeGeneratorIncludeStylisticSets},
      {cbIncludeSalt, &TAppSettings::OpenTypeGeneratorIncludeSalt},
      {cbIncludeCharacterVariants, &TAppSettings::OpenTypeGeneratorIncludeCharacterVariants},
      {cbIncludeCase, &TAppSettings::OpenTypeGeneratorIncludeCase},
      {cbIncludeTitl, &TAppSettings::OpenTypeGeneratorIncludeTitl},
      {cbIncludeSwsh, &TAppSettings::OpenTypeGeneratorIncludeSwsh},
      {cbIncludeOrnaments, &TAppSettings::OpenTypeGeneratorIncludeOrnaments},
      {cbIncludeNalt, &TAppSettings::OpenTypeGeneratorIncludeNalt},
      {cbIncludeOrdinals, &TAppSettings::OpenTypeGeneratorIncludeOrdinals},
      {cbIncludeOrdinalsAdv, &TAppSettings::OpenTypeGeneratorIncludeOrdinalsExt},
      {cbIncludeInit, &TAppSettings::OpenTypeGeneratorIncludeInit},
      {cbIncludeMedi, &TAppSettings::OpenTypeGeneratorIncludeMedi},
      {cbIncludeFina, &TAppSettings::OpenTypeGeneratorIncludeFina},
      {cbIncludeIsol, &TAppSettings::OpenTypeGeneratorIncludeIsol},
  };

  // The options that have dependent controls. toggled also fires for changes made by code, so a
  // setChecked call in Initialize, SetAllOptions or PrepareScreenshot that changes one of them
  // refreshes the enabled states too.
  for (QCheckBox* parent : {cbIncludeCapitalSpacing, cbIncludeFractions, cbIncludeOrdinals})
    connect(parent, &QCheckBox::toggled, this, [this] { UpdateEnabledStates(); });
  // clicked comes from a click and not from setChecked, so setting cbAll by code leaves the
  // options alone.
  connect(cbAll, &QCheckBox::clicked, this, [this] { SetAllOptions(); });
  // Neither button touches the settings: the result code ends exec, and from it the caller decides
  // whether to run Finalize.
  connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Overwrites every stored control, so a second call drops ticks that were not saved. cbAll is not
// derived from the loaded ticks and keeps the state it had.
void TFeatureSettingsForm::Initialize() {
  for (const TStoredBox& stored : fStored) stored.Box->setChecked(fSettings.*stored.Field);
  const int kind = fSettings.OpenTypeGeneratorCPSPKind;
  // Guards against a stored kind that names no entry. With two entries 0 and 1 pass, while -1 or 2
  // selects entry 0, and Finalize then stores that 0.
  cbCapitalSpacing->setCurrentIndex(kind >= 0 && kind < cbCapitalSpacing->count() ? kind : 0);
  seCapitalSpacing->setValue(fSettings.OpenTypeGeneratorCPSPPerc);
  // Needed although toggled is connected: setChecked emits it only on a change. In a new dialog a
  // parent option stored as false stays unticked without a signal, and its sub-option would remain
  // enabled.
  UpdateEnabledStates();
}

// Disabled sub-options are stored as well. With fractions unticked and their extended form ticked,
// both values are kept, and RunFeatureGenerators looks at the second only when the first is true.
void TFeatureSettingsForm::Finalize() {
  for (const TStoredBox& stored : fStored) fSettings.*stored.Field = stored.Box->isChecked();
  fSettings.OpenTypeGeneratorCPSPKind = cbCapitalSpacing->currentIndex();
  fSettings.OpenTypeGeneratorCPSPPerc = seCapitalSpacing->value();
}

// Derives the states afresh from the ticks of the parent options, so it can be called at any time
// and in any number. The parents themselves stay enabled, which keeps each sub-option within
// reach.
void TFeatureSettingsForm::UpdateEnabledStates() {
  const bool spacing = cbIncludeCapitalSpacing->isChecked();
  seCapitalSpacing->setEnabled(spacing);
  cbCapitalSpacing->setEnabled(spacing);
  cbIncludeFractionsAdv->setEnabled(cbIncludeFractions->isChecked());
  cbIncludeOrdinalsAdv->setEnabled(cbIncludeOrdinals->isChecked());
}

// findChildren searches recursively, so boxes inside the groups and sub-panels are reached,
// disabled ones included. Example: with fractions unticked and the extended form disabled, one
// click on All ticks both, and the toggled signal of the first enables the second. The amount and
// kind of the capital spacing are no check boxes and stay as they are.
void TFeatureSettingsForm::SetAllOptions() {
  const bool checked = cbAll->isChecked();
  for (QCheckBox* box : pnlSettings->findChildren<QCheckBox*>()) box->setChecked(checked);
}

// Changes the widgets alone; the settings follow only if Finalize is called afterwards.
void TFeatureSettingsForm::PrepareScreenshot() {
  for (QCheckBox* box : pnlSettings->findChildren<QCheckBox*>()) box->setChecked(true);
  btnOk->setFocus();
}

// Works from the settings alone, so it can run without the dialog. Most families are called only
// when ticked; an unticked one is skipped, which leaves the builder's data for it untouched here.
void RunFeatureGenerators(TOpenTypeFeatureBuilder& aBuilder, const TAppSettings& aSettings) {
  const TAppSettings& s = aSettings;
  if (s.OpenTypeGeneratorIncludeLoclCustom) aBuilder.AddLoclCustom();
  if (s.OpenTypeGeneratorIncludeLoclCommon) aBuilder.AddLoclCommon();
  aBuilder.AddLigaturesLiga(s.OpenTypeGeneratorIncludeLiga);
  // One tick covers both hist and hlig, as its caption says, so both calls get the same flag.
  aBuilder.AddHist(s.OpenTypeGeneratorIncludeHlig);
  aBuilder.AddLigaturesHlig(s.OpenTypeGeneratorIncludeHlig);
  if (s.OpenTypeGeneratorIncludeDlig) aBuilder.AddLigaturesDlig();
  if (s.OpenTypeGeneratorIncludeAnchorBased) aBuilder.AddAnchorBased();
  if (s.OpenTypeGeneratorIncludeFractions) aBuilder.AddFractions(s.OpenTypeGeneratorIncludeFractionsAdv);
  if (s.OpenTypeGeneratorIncludeAltFractions) aBuilder.AddAltFractions();
  if (s.OpenTypeGeneratorIncludeOrnaments) aBuilder.AddOrnaments();
  // The amount is kept in percent, as the spin box shows it, while the builder gets a hundredth of
  // it: 100 percent arrives as 1.
  if (s.OpenTypeGeneratorIncludeCapitalSpacing)
    aBuilder.AddCapitalSpacing(s.OpenTypeGeneratorCPSPKind, s.OpenTypeGeneratorCPSPPerc / 100);
  // One tick stands for two features, the one made from capitals and the one made from lowercase;
  // the petite capitals below work the same way.
  if (s.OpenTypeGeneratorIncludeSmallCapitals) {
    aBuilder.AddCapitals(MakeOTTag("c2sc"));
    aBuilder.AddCapitals(MakeOTTag("smcp"));
  }
  if (s.OpenTypeGeneratorIncludePetiteCapitals) {
    aBuilder.AddCapitals(MakeOTTag("c2pc"));
    aBuilder.AddCapitals(MakeOTTag("pcap"));
  }
  if (s.OpenTypeGeneratorIncludeStylisticSets) aBuilder.AddStylisticSets();
  // The option's caption says that salt uses ss01, so it comes after AddStylisticSets.
  if (s.OpenTypeGeneratorIncludeSalt) aBuilder.AddSalt();
  if (s.OpenTypeGeneratorIncludeCharacterVariants) aBuilder.AddCharacterVariants();
  if (s.OpenTypeGeneratorIncludeOrdinals) aBuilder.AddOrdinals(s.OpenTypeGeneratorIncludeOrdinalsExt);
  if (s.OpenTypeGeneratorIncludeSwsh) aBuilder.AddSwash();
  // The features that need nothing but their tag. They run in the order of the rows, and another
  // feature of this sort needs only a row here besides its box and setting.
  const std::pair<bool, const char*> generic[] = {
      {s.OpenTypeGeneratorIncludeSinf, "sinf"}, {s.OpenTypeGeneratorIncludeZero, "zero"},
      {s.OpenTypeGeneratorIncludeNalt, "nalt"}, {s.OpenTypeGeneratorIncludeCase, "case"},
      {s.OpenTypeGeneratorIncludeSubs, "subs"}, {s.OpenTypeGeneratorIncludeSups, "sups"},
      {s.OpenTypeGeneratorIncludeTitl, "titl"}, {s.OpenTypeGeneratorIncludeLnum, "lnum"},
      {s.OpenTypeGeneratorIncludeOnum, "onum"}, {s.OpenTypeGeneratorIncludePnum, "pnum"},
      {s.OpenTypeGeneratorIncludeTnum, "tnum"}};
  for (const auto& [ticked, tag] : generic)
    if (ticked) aBuilder.AddGenericSubst(MakeOTTag(tag));
  if (s.OpenTypeGeneratorIncludeCursive) aBuilder.AddCursivePositioning();
  if (s.OpenTypeGeneratorIncludeInit) aBuilder.AddIMF(MakeOTTag("init"));
  // The medial and terminal options each cover several tags, and the builder is called once for
  // each: ticking the terminal forms gives fina, fin2 and fin3.
  if (s.OpenTypeGeneratorIncludeMedi)
    for (const char* tag : {"medi", "med2"}) aBuilder.AddIMF(MakeOTTag(tag));
  if (s.OpenTypeGeneratorIncludeFina)
    for (const char* tag : {"fina", "fin2", "fin3"}) aBuilder.AddIMF(MakeOTTag(tag));
  if (s.OpenTypeGeneratorIncludeIsol) aBuilder.AddIMF(MakeOTTag("isol"));
  // The last call, so the other ticked families have already been added when aalt is made.
  if (s.OpenTypeGeneratorIncludeAalt) aBuilder.AddAalt();
}

}  // namespace vc
