/*
 * Lets the user choose what a paste of glyphs carries over and where it goes, and remembers the
 * answers in the settings object. Two tables describe the property check boxes, and the same loops
 * over them build the boxes, load them, store them and turn them into flag bits.
 * ExecutePasteSpecial runs the whole cycle: construct, Initialize from the settings, exec, then
 * Finalize and Choice on acceptance. The widgets hold the state in between, so Finalize and Choice
 * both read the boxes directly. Dependent options are merely greyed out, never cleared, so the Get
 * methods test the parent box again.
 */
#include "dialogs/qt/paste_special_frm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "runtime/application_settings.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

using GP = TGlyphPropertyFlag;
using MP = TMetricsPropertyFlag;

// Row i belongs to fGlyphBoxes[i], so row order matters only for that pairing; the layout has its
// own order. The member pointer in the last column lets Initialize and Finalize load and store
// each box without naming its setting.
const TPasteGlyphBox kPasteGlyphBoxes[12] = {
    {GP::gpfName, "cbGlyphName", "Glyph &name", &TAppSettings::PasteSpecialGlyphName},
    {GP::gpNoteTagExport, "cbNoteTagExport", "Note, tag, and &export", &TAppSettings::PasteSpecialNoteTagExport},
    {GP::gpType, "cbOTClass", "O&T Class (base, ligature, mark)", &TAppSettings::PasteSpecialGlyphOTType},
    {GP::gpOutline, "cbOutline", "&Outline", &TAppSettings::PasteSpecialOutlineData},
    {GP::gpOutlineDecomposed, "cbDecompose", "Decompose composites", &TAppSettings::PasteSpecialOutlineDecompose},
    {GP::gpBackground, "cbBackground", "&Background", &TAppSettings::PasteSpecialBackground},
    {GP::gpMetrics, "cbMetrics", "&Metrics", &TAppSettings::PasteSpecialMetrics},
    {GP::gpExpressions, "cbExpressions", "E&xpressions", &TAppSettings::PasteSpecialExpressions},
    {GP::gpAnchors, "cbAnchors", "&Anchors", &TAppSettings::PasteSpecialAnchors},
    {GP::gpOutlineColor, "cbColor", "&Color (COLR, SVG)", &TAppSettings::PasteSpecialColorOutlines},
    {GP::gpHelperLayers, "cbHelperLayers", "&Helper layers", &TAppSettings::PasteSpecialHelperLayers},
    {GP::gpPathDecorations, "cbPathDecorations", "Path &decorations", &TAppSettings::PasteSpecialPathDecorations},
};

// No setting column here: the seven states are packed as bits into the single
// PasteSpecialMetricsOption.
const TPasteMetricsBox kPasteMetricsBoxes[7] = {
    {MP::mpLSB, "cbLSB", "LSB"}, {MP::mpRSB, "cbRSB", "RSB"}, {MP::mpAW, "cbAW", "AW"},
    {MP::mpTSB, "cbTSB", "TSB"}, {MP::mpBSB, "cbBSB", "BSB"}, {MP::mpAH, "cbAH", "AH"},
    {MP::mpORG, "cbORG", "ORG"},
};

namespace {

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression.
template <class T>
T* Named(T* aWidget, const char* aName) {
  aWidget->setObjectName(aName);
  return aWidget;
}

}  // namespace

TPasteSpecialForm::TPasteSpecialForm(TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fSettings(aSettings) {
  setObjectName("PasteSpecialForm");
  setWindowTitle("Paste Special");
  ApplySystemFont(*this, 0);

  // Radio buttons exclude each other per parent widget. These three share gbDestination, while the
  // code-point choices sit in pnlCodepoints and form a group of their own.
  gbDestination = Named(new QGroupBox(" &Destination ", this), "gbDestination");
  rbSelectedGlyphs = Named(new QRadioButton("&Selected glyphs", gbDestination), "rbSelectedGlyphs");
  rbGlyphsSameName = Named(new QRadioButton("&Glyphs with same name", gbDestination), "rbGlyphsSameName");
  cbAddNonMatching = Named(new QCheckBox("Add non-matching", gbDestination), "cbAddNonMatching");
  rbNewGlyphs = Named(new QRadioButton("Ne&w glyphs", gbDestination), "rbNewGlyphs");
  cbIgnoreMatching = Named(new QCheckBox("Ignore matching", gbDestination), "cbIgnoreMatching");
  rbSelectedGlyphs->setChecked(true);
  auto* destination = new QGridLayout(gbDestination);
  destination->addWidget(rbSelectedGlyphs, 0, 0);
  destination->addWidget(rbGlyphsSameName, 1, 0);
  destination->addWidget(cbAddNonMatching, 1, 1);
  destination->addWidget(rbNewGlyphs, 2, 0);
  destination->addWidget(cbIgnoreMatching, 2, 1);
  destination->setColumnStretch(2, 1);

  gbData = Named(new QGroupBox(" &Data ", this), "gbData");
  // Has to run before the first GlyphBox call below, which hands out pointers from this array.
  for (size_t i = 0; i < std::size(kPasteGlyphBoxes); ++i)
    fGlyphBoxes[i] = Named(new QCheckBox(kPasteGlyphBoxes[i].Caption, gbData), kPasteGlyphBoxes[i].ObjectName);
  cbCodepoints = Named(new QCheckBox("Co&de-points", gbData), "cbCodepoints");
  cbAllLayers = Named(new QCheckBox("All &layers", gbData), "cbAllLayers");
  // Two columns in the order a user reads them.
  QWidget* order[] = {GlyphBox(GP::gpfName),      cbCodepoints,
                      GlyphBox(GP::gpOutlineColor), GlyphBox(GP::gpNoteTagExport),
                      GlyphBox(GP::gpType),       GlyphBox(GP::gpBackground),
                      GlyphBox(GP::gpOutline),    GlyphBox(GP::gpOutlineDecomposed),
                      GlyphBox(GP::gpMetrics),    GlyphBox(GP::gpHelperLayers),
                      GlyphBox(GP::gpPathDecorations), GlyphBox(GP::gpExpressions),
                      cbAllLayers,                GlyphBox(GP::gpAnchors)};
  auto* data = new QGridLayout(gbData);
  // Fills row by row: entry 5, the Background box, lands in row 2, column 1. The 14 entries make
  // seven rows.
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i) data->addWidget(order[i], i / 2, i % 2);

  pnlCodepoints = Named(new QWidget(this), "pnlCodepoints");
  rbKeepCodepoints = Named(new QRadioButton("Keep same code-points", pnlCodepoints), "rbKeepCodepoints");
  rbOverruleCodepoints = Named(new QRadioButton("Overrule same code-points", pnlCodepoints), "rbOverruleCodepoints");
  rbAddCodepoints = Named(new QRadioButton("Add code-points", pnlCodepoints), "rbAddCodepoints");
  rbKeepCodepoints->setChecked(true);
  auto* codepoints = new QVBoxLayout(pnlCodepoints);
  codepoints->setContentsMargins(0, 0, 0, 0);
  for (QRadioButton* b : {rbKeepCodepoints, rbOverruleCodepoints, rbAddCodepoints}) codepoints->addWidget(b);

  pnlMetrics = Named(new QWidget(this), "pnlMetrics");
  auto* metrics = new QHBoxLayout(pnlMetrics);
  metrics->setContentsMargins(0, 0, 0, 0);
  for (size_t i = 0; i < std::size(kPasteMetricsBoxes); ++i) {
    fMetricsBoxes[i] = Named(new QCheckBox(kPasteMetricsBoxes[i].Caption, pnlMetrics), kPasteMetricsBoxes[i].ObjectName);
    metrics->addWidget(fMetricsBoxes[i]);
  }
  // Hidden, yet still loaded and read like the others, so a stored ORG bit survives a round trip
  // as long as Metrics stays checked.
  MetricsBox(MP::mpORG)->setVisible(false);
  metrics->addStretch(1);

  // Must precede the connect on btnOK, which has no value in this constructor until this call.
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbDestination);
  layout->addWidget(gbData);
  layout->addWidget(pnlCodepoints);
  layout->addWidget(pnlMetrics);
  layout->addStretch(1);
  layout->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  // toggled also fires for setChecked and for the button that loses its check, so one click can
  // call UpdateEnabled twice. That is harmless because it only derives enabled states from the
  // checks.
  for (QRadioButton* b : {rbSelectedGlyphs, rbGlyphsSameName, rbNewGlyphs})
    connect(b, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  for (QCheckBox* b : {cbCodepoints, GlyphBox(GP::gpMetrics), GlyphBox(GP::gpOutline)})
    connect(b, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  // The defaults were set before the signals were connected, so the first enabled states need a
  // direct call.
  UpdateEnabled();
}

TPasteSpecialForm::~TPasteSpecialForm() = default;

// Gives null for a flag without a table row. Callers here dereference the result at once, so every
// flag they pass must stay in the table.
QCheckBox* TPasteSpecialForm::GlyphBox(TGlyphPropertyFlag aFlag) const {
  for (size_t i = 0; i < std::size(kPasteGlyphBoxes); ++i)
    if (kPasteGlyphBoxes[i].Flag == aFlag) return fGlyphBoxes[i];
  return nullptr;
}

QCheckBox* TPasteSpecialForm::MetricsBox(TMetricsPropertyFlag aFlag) const {
  for (size_t i = 0; i < std::size(kPasteMetricsBoxes); ++i)
    if (kPasteMetricsBoxes[i].Flag == aFlag) return fMetricsBoxes[i];
  return nullptr;
}

void TPasteSpecialForm::Initialize(bool) {
  // These numbers have to agree with the values of TPasteDestination, because Finalize stores that
  // enum cast to an integer. Any other number falls back to the selected glyphs.
  switch (fSettings.PasteSpecialDestination) {
    case 1:
    case 2:
      rbGlyphsSameName->setChecked(true);
      break;
    case 3:
    case 4:
      rbNewGlyphs->setChecked(true);
      break;
    default:
      rbSelectedGlyphs->setChecked(true);
      break;
  }
  cbAddNonMatching->setChecked(fSettings.PasteSpecialDestination == 2);
  cbIgnoreMatching->setChecked(fSettings.PasteSpecialDestination == 4);
  for (size_t i = 0; i < std::size(kPasteGlyphBoxes); ++i)
    fGlyphBoxes[i]->setChecked(fSettings.*kPasteGlyphBoxes[i].Setting);
  cbCodepoints->setChecked(fSettings.PasteSpecialCodepoints);
  cbAllLayers->setChecked(fSettings.PasteSpecialAllLayers);
  // A stored choice outside the three leaves none of them checked.
  QRadioButton* choices[] = {rbKeepCodepoints, rbOverruleCodepoints, rbAddCodepoints};
  // An exclusive group refuses to uncheck its checked button. With a stored value of 7, the
  // constructor's default would otherwise stay checked. Exclusivity returns afterwards so that
  // user clicks work as usual.
  for (QRadioButton* b : choices) b->setAutoExclusive(false);
  for (int i = 0; i < 3; ++i) choices[i]->setChecked(fSettings.PasteSpecialCodepointsOption == i);
  for (QRadioButton* b : choices) b->setAutoExclusive(true);
  for (size_t i = 0; i < std::size(kPasteMetricsBoxes); ++i)
    fMetricsBoxes[i]->setChecked((fSettings.PasteSpecialMetricsOption & PasteBit(kPasteMetricsBoxes[i].Flag)) != 0);
  UpdateEnabled();
}

void TPasteSpecialForm::Finalize() {
  fSettings.PasteSpecialDestination = static_cast<int32_t>(GetPasteDestination());
  // Stores the plain ticks, so Decompose is remembered even while Outline is off;
  // GetPasteGlyphOption does the filtering for the paste itself.
  for (size_t i = 0; i < std::size(kPasteGlyphBoxes); ++i)
    fSettings.*kPasteGlyphBoxes[i].Setting = fGlyphBoxes[i]->isChecked();
  fSettings.PasteSpecialCodepoints = cbCodepoints->isChecked();
  fSettings.PasteSpecialAllLayers = cbAllLayers->isChecked();
  // The stored index counts from 0, unlike GetPasteCharacterOption, where 0 means no code-points.
  // Overrule is therefore 1 here and 2 there. No checked button is stored as 0.
  fSettings.PasteSpecialCodepointsOption = rbOverruleCodepoints->isChecked() ? 1 : rbAddCodepoints->isChecked() ? 2 : 0;
  fSettings.PasteSpecialMetricsOption = GetPasteMetricsOption();
}

// Disabling a panel disables the widgets inside it but leaves their checks alone, so ticks
// reappear when the parent box is checked again.
void TPasteSpecialForm::UpdateEnabled() {
  cbAddNonMatching->setEnabled(rbGlyphsSameName->isChecked());
  cbIgnoreMatching->setEnabled(rbNewGlyphs->isChecked());
  pnlCodepoints->setEnabled(cbCodepoints->isChecked());
  pnlMetrics->setEnabled(GlyphBox(GP::gpMetrics)->isChecked());
  GlyphBox(GP::gpOutlineDecomposed)->setEnabled(GlyphBox(GP::gpOutline)->isChecked());
}

TPasteDestination TPasteSpecialForm::GetPasteDestination() const {
  if (rbGlyphsSameName->isChecked())
    return cbAddNonMatching->isChecked() ? TPasteDestination::pdGlyphsSameNameAndNonMatching
                                         : TPasteDestination::pdGlyphsSameName;
  if (rbNewGlyphs->isChecked())
    return cbIgnoreMatching->isChecked() ? TPasteDestination::pdNewGlyphsAndIgnoreMatching
                                         : TPasteDestination::pdNewGlyphs;
  return TPasteDestination::pdSelection;
}

// Starts from one of the two layer values and adds a bit per checked box.
uint16_t TPasteSpecialForm::GetPasteGlyphOption() const {
  uint16_t result = cbAllLayers->isChecked() ? kPasteAllLayers : kPasteActiveLayer;
  const bool outline = GlyphBox(GP::gpOutline)->isChecked();
  for (size_t i = 0; i < std::size(kPasteGlyphBoxes); ++i) {
    if (!fGlyphBoxes[i]->isChecked()) continue;
    // A greyed-out box can still be checked. With Name and Decompose ticked but Outline clear,
    // only the Name bit joins the layer value.
    if (kPasteGlyphBoxes[i].Flag == GP::gpOutlineDecomposed && !outline) continue;
    result |= PasteBit(kPasteGlyphBoxes[i].Flag);
  }
  return result;
}

uint8_t TPasteSpecialForm::GetPasteMetricsOption() const {
  // With Metrics off the result is 0 whatever the single boxes say, and Finalize stores that 0
  // too.
  if (!GlyphBox(GP::gpMetrics)->isChecked()) return 0;
  uint8_t result = 0;
  for (size_t i = 0; i < std::size(kPasteMetricsBoxes); ++i)
    if (fMetricsBoxes[i]->isChecked()) result |= PasteBit(kPasteMetricsBoxes[i].Flag);
  return result;
}

int32_t TPasteSpecialForm::GetPasteCharacterOption() const {
  if (!cbCodepoints->isChecked()) return 0;
  if (rbKeepCodepoints->isChecked()) return 1;
  if (rbOverruleCodepoints->isChecked()) return 2;
  if (rbAddCodepoints->isChecked()) return 3;
  // Reached when Code-points is checked but a stored choice outside 0 to 2 left all three buttons
  // clear.
  return 0;
}

// Reads the widgets, not the settings, so it must be called while the form exists. The last cast
// relies on TCharacterPropertyFlag numbering its values as GetPasteCharacterOption returns them, 0
// to 3.
TPasteSpecialChoice TPasteSpecialForm::Choice() const {
  TPasteSpecialChoice choice;
  choice.Destination = GetPasteDestination();
  choice.GlyphOptions = TGlyphPropertyFlags::FromBits(GetPasteGlyphOption());
  choice.MetricsOptions = TMetricsPropertyFlags::FromBits(GetPasteMetricsOption());
  choice.CharacterOption = static_cast<TCharacterPropertyFlag>(GetPasteCharacterOption());
  return choice;
}

// Returns false on any result but acceptance, leaving both aChoice and the settings as they were.
bool ExecutePasteSpecial(QWidget* aOwner, TAppSettings& aSettings, bool aSourceIsVariable,
                         TPasteSpecialChoice& aChoice) {
  TPasteSpecialForm form(aSettings, aOwner);
  form.Initialize(aSourceIsVariable);
  if (form.exec() != QDialog::Accepted) return false;
  form.Finalize();
  aChoice = form.Choice();
  return true;
}

}  // namespace vc
