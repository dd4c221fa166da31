/*
 * Asks for a new anchor in a modal dialog and hands the answer back in the caller's record.
 * ExecuteAddAnchor makes the form, has Initialize fill it, runs it and copies the choice out after
 * OK. While it is open, every change of class or kind goes through UpdateTypeLabels, which keeps
 * the captions, the component box and the OK button in step with the selection. The form holds
 * bare pointers to the feature set, the glyph, the master and the anchor classes, so all of them
 * must outlive it.
 */
#include "views/qt/add_anchor_frm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"
#include "variation/font_master.h"

namespace vc {

namespace {

constexpr int kHelpContext = 199;

// The range is that of a signed 16-bit number, and a spin box pulls a value set from code into its
// range: a start position of 40000 shows as 32767, and that is also what ValueX or ValueY then
// returns.
QSpinBox* MakeCoordinateBox(QWidget* aParent, const char* aName) {
  auto* box = new QSpinBox(aParent);
  box->setObjectName(QString::fromLatin1(aName));
  box->setRange(-32768, 32767);
  return box;
}

}  // namespace

TFormAddAnchor::TFormAddAnchor(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("FormAddAnchor"));
  setWindowTitle(QStringLiteral("Add Anchor"));
  ApplySystemFont(*this, 0);
  auto* layout = new QVBoxLayout(this);
  lblInfo = new QLabel(QStringLiteral("Anchors are used with specific OpenType layout features. Click Help, or see "
                                      "the manual for more information."),
                       this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setWordWrap(true);
  layout->addWidget(lblInfo);
  lbClasses = new QListWidget(this);
  lbClasses->setObjectName(QStringLiteral("lbClasses"));
  layout->addWidget(lbClasses, 1);

  rgAnchorType = new QGroupBox(QStringLiteral(" Type "), this);
  rgAnchorType->setObjectName(QStringLiteral("rgAnchorType"));
  auto* types = new QHBoxLayout(rgAnchorType);
  fTypeItem0 = new QRadioButton(QStringLiteral("Base"), rgAnchorType);
  fTypeItem0->setObjectName(QStringLiteral("rgAnchorType0"));
  fTypeItem1 = new QRadioButton(QStringLiteral("Mark"), rgAnchorType);
  fTypeItem1->setObjectName(QStringLiteral("rgAnchorType1"));
  fTypeItem0->setChecked(true);
  types->addWidget(fTypeItem0);
  types->addWidget(fTypeItem1);
  layout->addWidget(rgAnchorType);

  auto* value = new QGroupBox(QStringLiteral(" Value "), this);
  value->setObjectName(QStringLiteral("gbValue"));
  auto* values = new QFormLayout(value);
  seXValue = MakeCoordinateBox(value, "seXValue");
  seYValue = MakeCoordinateBox(value, "seYValue");
  values->addRow(QStringLiteral("X"), seXValue);
  values->addRow(QStringLiteral("Y"), seYValue);
  layout->addWidget(value);

  gbComponent = new QGroupBox(QStringLiteral(" Component "), this);
  gbComponent->setObjectName(QStringLiteral("gbComponent"));
  auto* component = new QFormLayout(gbComponent);
  seLigatureComponentIndex = new QSpinBox(gbComponent);
  seLigatureComponentIndex->setObjectName(QStringLiteral("seLigatureComponentIndex"));
  // Only component 0 can be entered until UpdateTypeLabels raises the maximum to suit the glyph.
  seLigatureComponentIndex->setRange(0, 0);
  component->addRow(seLigatureComponentIndex);
  gbComponent->hide();
  layout->addWidget(gbComponent);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setProperty("HelpContext", kHelpContext);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);

  // The signals are connected last because UpdateTypeLabels touches btnOK and gbComponent, which
  // do not exist yet when the first radio button is checked above.
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lbClasses, &QListWidget::currentRowChanged, this, [this] { UpdateTypeLabels(); });
  // One connection serves both kinds: the two radio buttons share a parent and exclude each other,
  // so checking either one toggles fTypeItem0.
  connect(fTypeItem0, &QRadioButton::toggled, this, [this] { UpdateTypeLabels(); });
  setFixedSize(sizeHint().expandedTo(QSize(330, 360)));
}

// Must run before the dialog is shown. The pointers are stored before the list is filled, because
// selecting a row calls UpdateTypeLabels, which reads fGlyph.
void TFormAddAnchor::Initialize(TOpenTypeFeatureSet& aFeatureSet, TGlyphContainer& aGlyph, TFontMaster& aFontMaster,
                                int32_t aX, int32_t aY) {
  fFeatureSet = &aFeatureSet;
  fGlyph = &aGlyph;
  fFontMaster = &aFontMaster;
  lbClasses->clear();
  TAnchorClassList& classes = aFeatureSet.AnchorClasses();
  auto add = [this](TAnchorClass* aClass) {
    if (!aClass) return;
    auto* item = new QListWidgetItem(QString::fromStdString(aClass->Name()), lbClasses);
    // The row carries the class itself as an untyped pointer; SelectedClass casts it back to the
    // same type, so both places must change together.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(aClass)));
  };
  for (int i = 0; i < classes.CursiveCount(); ++i) add(classes.CursiveClass(i));
  for (int i = 0; i < classes.Count(); ++i) add(classes.Items(i));
  if (lbClasses->count() > 0) lbClasses->setCurrentRow(0);
  seXValue->setValue(aX);
  seYValue->setValue(aY);
  lblInfo->setVisible(lbClasses->count() == 1);
  // Selecting row 0 has already called this through the signal, but an empty list sends no signal;
  // this call is what disables OK then.
  UpdateTypeLabels();
}

// Null when no row is current, as with an empty list; callers must check.
TAnchorClass* TFormAddAnchor::SelectedClass() const {
  QListWidgetItem* item = lbClasses->currentItem();
  return item ? static_cast<TAnchorClass*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

bool TFormAddAnchor::IsMark() const { return fTypeItem1->isChecked(); }
int32_t TFormAddAnchor::ValueX() const { return seXValue->value(); }
int32_t TFormAddAnchor::ValueY() const { return seYValue->value(); }

// Brings the controls in line with the selected class. Without a class it only disables OK and
// leaves the captions as they were.
void TFormAddAnchor::UpdateTypeLabels() {
  TAnchorClass* chosen = SelectedClass();
  btnOK->setEnabled(chosen != nullptr);
  if (!chosen || !fGlyph) return;
  const bool cursive = chosen->IsCursive();
  fTypeItem0->setText(cursive ? QStringLiteral("Exit") : QStringLiteral("Base"));
  fTypeItem1->setText(cursive ? QStringLiteral("Entry") : QStringLiteral("Mark"));
  // The component matters only for a base anchor on a ligature glyph, so choosing Mark or a
  // cursive class hides the box again.
  gbComponent->setVisible(!cursive && fGlyph->OTTypeUsed() == TGlyphOpenTypeType::gotLigature &&
                          fTypeItem0->isChecked());
  // Components count from 0: a glyph with 3 of them allows 0 to 2, and a count of 0 still allows 0
  // instead of giving a maximum of -1.
  seLigatureComponentIndex->setMaximum(std::max(0, fGlyph->LigaCompCountUsed() - 1));
}

void TFormAddAnchor::btnOKClick() {
  TAnchorClass* chosen = SelectedClass();
  if (!chosen) return;
  // Stored before the lookup, so the component that is checked is the same one ComponentIndex()
  // reports after OK.
  fComponentIndex = std::max(0, seLigatureComponentIndex->value());
  if (fFeatureSet && fGlyph && fFontMaster &&
      TOTGPOSAnchor::IsSet(fFeatureSet->Anchors().FindAnchor(fGlyph, chosen, IsMark(), fComponentIndex, fFontMaster))) {
    MessageDlgTranslated("This anchor already exists. Please provide another anchor.", TMsgDlgType::mtError,
                         TMsgDlgButtons{TMsgDlgBtn::mbOK});
    // Returning without accept() keeps the dialog open with its input, so another class, kind or
    // component can be picked.
    return;
  }
  accept();
}

// Returns false without showing anything when one of the three input pointers is missing. On
// Cancel the record stays as the caller filled it, since the out fields are written only after OK.
bool ExecuteAddAnchor(QWidget* aOwner, TAddAnchorFormData& aData) {
  if (!aData.FeatureSet || !aData.Glyph || !aData.FontMaster) return false;
  TFormAddAnchor form(aOwner);
  form.Initialize(*aData.FeatureSet, *aData.Glyph, *aData.FontMaster, aData.X, aData.Y);
  if (form.exec() != QDialog::Accepted) return false;
  aData.SelectedClass = form.SelectedClass();
  aData.IsMark = form.IsMark();
  aData.ValueX = form.ValueX();
  aData.ValueY = form.ValueY();
  aData.ComponentIndex = form.ComponentIndex();
  form.Finalize();
  return aData.SelectedClass != nullptr;
}

}  // namespace vc
