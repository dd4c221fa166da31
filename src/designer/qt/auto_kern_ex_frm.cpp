/*
 * Runs a wizard of up to two pages that collects the options for automatic kerning and previews
 * the optical spacing. Initialize loads the controls from the application settings, Finalize
 * writes them back, and Options packs the current values for the kerning run. The first page holds
 * the spacing factor and the preview, the second the exclusion rules; PerformOnExistingLookup
 * skips the second page. The preview is redrawn by UpdatePreview at set moments and not while the
 * user types.
 */
#include "designer/qt/auto_kern_ex_frm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <climits>

#include "dialogs/qt/auto_metrics_frm.h"
#include "dialogs/qt/dialog_buttons.h"
#include "document/true_type_font_manager.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/utils_screen.h"
#include "tools/qt/auto_metrics_unit.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Counted in characters of the edit. A longer text from the settings is cut to this length too.
constexpr int kMaxPreviewLength = 32;

QSpinBox* NumberBox(const char* aName, QWidget* aParent) {
  auto* edit = new QSpinBox(aParent);
  edit->setObjectName(aName);
  // The boxes have no limits of their own.
  edit->setRange(INT_MIN, INT_MAX);
  return edit;
}

QCheckBox* CheckBox(const char* aName, const char* aText, QWidget* aParent) {
  auto* box = new QCheckBox(aText, aParent);
  box->setObjectName(aName);
  // Only a starting state; Initialize replaces it with the stored setting.
  box->setChecked(true);
  return box;
}

QLabel* BuddyLabel(const char* aName, const char* aText, QWidget* aBuddy, QWidget* aParent) {
  auto* label = new QLabel(aText, aParent);
  label->setObjectName(aName);
  // The buddy link makes the ampersand letter in the label's text move the focus to the input
  // beside it.
  label->setBuddy(aBuddy);
  return label;
}

// The wizard's picture: "AV" set close on the highlight band.
QPixmap KerningPicture(const QPalette& aPalette, int aWidth, int aHeight) {
  // Sizes follow the band. At 120 by 380 the letters are 60 pixels high and centred in a rectangle
  // that starts at 63 and is 126 high, so they sit in the upper half.
  QPixmap picture = WizardBand(aPalette, aWidth, aHeight);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(aWidth / 2);
  font.setBold(true);
  font.setKerning(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, aHeight / 6, aWidth, aHeight / 3), Qt::AlignCenter, "AV");
  return picture;
}

}  // namespace

// Keeps references to the font manager, its font container and the settings, so all three must
// outlive the form.
TAutoKernExForm::TAutoKernExForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager, TAppSettings& aSettings)
    : TQMBaseDialog(aOwner),
      fFontManager(aFontManager),
      fFontContainer(aFontManager.FontContainer()),
      fSettings(aSettings) {
  setObjectName("AutoKernExForm");
  setWindowTitle("Automatic Kerning Wizard");
  ApplySystemFont(*this, 0);

  // Order matters: the layer instance needs the default master before its layer is handed to the
  // optical metrics, and UpdatePreview at the end of the constructor uses all of these objects.
  fLayerInstance = std::make_unique<TBaseLayerInstance>();
  fLayerInstance->SetLayer(fFontContainer.FontMasters().DefaultMaster());
  fOpticalMetrics = std::make_unique<TOpticalMetrics>(fFontContainer, fLayerInstance->Layer());
  fFeatureTags = std::make_unique<TOpenTypeFeatureTagRecList>();
  // The preview is given this single feature.
  fFeatureTags->Add(TOpenTypeFeatureTagRec(MakeOTTag("kern")));

  PageControl1 = new QStackedWidget(this);
  PageControl1->setObjectName("PageControl1");

  tsOpticalKerning = new QWidget(PageControl1);
  tsOpticalKerning->setObjectName("tsOpticalKerning");
  {
    seOpticalFactor = NumberBox("seOpticalFactor", tsOpticalKerning);
    lblSpacingFactor = BuddyLabel("lblSpacingFactor", "Glyph spacing &factor (usually between 20 and 30)",
                                  seOpticalFactor, tsOpticalKerning);
    gbPreview = new QGroupBox(" Preview ", tsOpticalKerning);
    gbPreview->setObjectName("gbPreview");
    edPreview = new QLineEdit("Preview Text", gbPreview);
    edPreview->setObjectName("edPreview");
    edPreview->setMaxLength(kMaxPreviewLength);
    lblPreviewText = BuddyLabel("lblPreviewText", "&Preview Text:", edPreview, gbPreview);
    imPreview = new TAutoMetricsPreview(gbPreview);
    imPreview->setObjectName("imPreview");
    // The fixed size is also the size the picture is drawn at, since UpdatePreview passes the
    // widget's size on. It is scaled by the screen density.
    imPreview->setFixedSize(ScaleFromScreenPPI(440, logicalDpiY()), ScaleFromScreenPPI(120, logicalDpiY()));
    lblPreviewExplanation = new QLabel("Preview based on glyph spacing factor 20", gbPreview);
    lblPreviewExplanation->setObjectName("lblPreviewExplanation");
    btnUpdatePreview = new QPushButton("Update", gbPreview);
    btnUpdatePreview->setObjectName("btnUpdatePreview");
    // Keeps Enter in the text edit from pressing Update as the dialog's automatic default button.
    btnUpdatePreview->setAutoDefault(false);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(lblPreviewText);
    textRow->addWidget(edPreview, 1);
    textRow->addWidget(btnUpdatePreview);
    auto* previewLayout = new QVBoxLayout(gbPreview);
    previewLayout->addLayout(textRow);
    previewLayout->addWidget(imPreview, 0, Qt::AlignHCenter);
    previewLayout->addWidget(lblPreviewExplanation);
    lblInfo = new QLabel(
        "In the preview, the first line shows the current metrics and kerning, while the second line is a rough "
        "preview based on the provided spacing factor.",
        tsOpticalKerning);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(lblSpacingFactor, seOpticalFactor);
    auto* layout = new QVBoxLayout(tsOpticalKerning);
    layout->addLayout(form);
    layout->addWidget(gbPreview, 1);
    layout->addWidget(lblInfo);
    // Changes to the factor or the text show up only through this button, as neither control is
    // connected to a redraw.
    connect(btnUpdatePreview, &QPushButton::clicked, this, [this] { UpdatePreview(); });
  }

  tsKernParams = new QWidget(PageControl1);
  tsKernParams->setObjectName("tsKernParams");
  {
    cbUseGlyphMetrics = CheckBox("cbUseGlyphMetrics", "&Composite glyphs follow base glyph", tsKernParams);
    cbExcludeLowerUpper = CheckBox("cbExcludeLowerUpper", "Exclude &lowercase-&uppercase pairs", tsKernParams);
    cbExcludeLowerLower = CheckBox("cbExcludeLowerLower", "Exclude lowercase-&lowercase pairs", tsKernParams);
    seTrimValue = NumberBox("seTrimValue", tsKernParams);
    lblWhiteSpace = BuddyLabel("lblWhiteSpace", "Exclude pairs if the absolute &XAdvance is less than", seTrimValue,
                               tsKernParams);
    auto* trimRow = new QHBoxLayout;
    trimRow->addWidget(lblWhiteSpace, 1);
    // The number box keeps to the page's right edge.
    trimRow->addWidget(seTrimValue);
    trimRow->setContentsMargins(0, 0, 8, 0);
    auto* layout = new QVBoxLayout(tsKernParams);
    for (QCheckBox* box : {cbUseGlyphMetrics, cbExcludeLowerUpper, cbExcludeLowerLower}) layout->addWidget(box);
    layout->addLayout(trimRow);
    layout->addStretch(1);
  }
  PageControl1->addWidget(tsOpticalKerning);
  PageControl1->addWidget(tsKernParams);

  // The four button pointers are set by this call, so the connections below have to follow it, and
  // both pages must already be in the stack.
  MakeWizardFrame(*this,
                  KerningPicture(palette(), ScaleFromScreenPPI(120, logicalDpiY()),
                                 ScaleFromScreenPPI(380, logicalDpiY())),
                  PageControl1, btnBack, btnNext, btnCancel, btnHelp);
  connect(btnNext, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  UpdatePreview();
}

// Defined here, where the headers of the types held by unique_ptr are included; deleting them
// needs the complete types.
TAutoKernExForm::~TAutoKernExForm() = default;

// PerformOnExistingLookup has to be set before this call, because it decides whether the first
// page's button already reads as the finishing one.
void TAutoKernExForm::Initialize() {
  PageControl1->setCurrentWidget(tsOpticalKerning);
  btnBack->hide();
  if (PerformOnExistingLookup) btnNext->setText(QString::fromStdString(TranslateSnippet(GlobalTextFinish)));
  seOpticalFactor->setValue(fSettings.AutoMetricsOpticalFactor);
  cbUseGlyphMetrics->setChecked(fSettings.AutoKerningUseBaseMetrics);
  seTrimValue->setValue(fSettings.AutoKerningMinAbsKernValue);
  cbExcludeLowerUpper->setChecked(fSettings.AutoKerningExcludeLowerUpper);
  cbExcludeLowerLower->setChecked(fSettings.AutoKerningExcludeLowerLower);
  edPreview->setText(QString::fromStdString(fSettings.AutoMetricsOpticalPreview));
  // Setting the controls does not redraw the picture, so this has to come after the factor and the
  // text are loaded.
  UpdatePreview();
}

// No method of the form calls this, so the caller decides whether a cancelled wizard still stores
// its values. The preview factor and text are shared with other users of the AutoMetrics settings.
void TAutoKernExForm::Finalize() {
  fSettings.AutoMetricsOpticalFactor = seOpticalFactor->value();
  fSettings.AutoKerningUseBaseMetrics = cbUseGlyphMetrics->isChecked();
  fSettings.AutoKerningMinAbsKernValue = seTrimValue->value();
  fSettings.AutoKerningExcludeLowerUpper = cbExcludeLowerUpper->isChecked();
  fSettings.AutoKerningExcludeLowerLower = cbExcludeLowerLower->isChecked();
  fSettings.AutoMetricsOpticalPreview = edPreview->text().toStdString();
}

// Reads the controls directly, so the result reflects the user's entries even before Finalize
// stores them. The preview text is left out, as it has no effect on the kerning.
TOpticalKerningOptions TAutoKernExForm::Options() const {
  TOpticalKerningOptions options;
  options.OpticalFactor = seOpticalFactor->value();
  options.ExcludeLowerUpper = cbExcludeLowerUpper->isChecked();
  options.ExcludeLowerLower = cbExcludeLowerLower->isChecked();
  options.UseBaseGlyphMetrics = cbUseGlyphMetrics->isChecked();
  options.TrimValue = seTrimValue->value();
  return options;
}

void TAutoKernExForm::PrepareScreenshot(int aIndex) {
  if (aIndex == 0) {
    PageControl1->setCurrentWidget(tsOpticalKerning);
    seOpticalFactor->setValue(27);
    UpdatePreview();
  } else if (aIndex == 1) {
    // Goes through the normal page change so that captions and Back match. It expects the first
    // page to be showing and PerformOnExistingLookup to be off; otherwise NextClick accepts the
    // dialog.
    NextClick();
  }
  btnNext->setEnabled(true);
  btnNext->setFocus();
}

// The first click turns the page and the second accepts. With an existing lookup the first click
// accepts at once, and Options then carries the second page's values as Initialize loaded them.
void TAutoKernExForm::NextClick() {
  if (PageControl1->currentWidget() == tsOpticalKerning && !PerformOnExistingLookup) {
    PageControl1->setCurrentWidget(tsKernParams);
    btnNext->setText(QString::fromStdString(TranslateSnippet(GlobalTextFinish)));
    btnBack->show();
    return;
  }
  accept();
}

// Undoes the page change of NextClick: both the caption and the visibility of Back have to be
// restored, since neither follows the stack's current page. The entries on the second page are
// kept.
void TAutoKernExForm::BackClick() {
  PageControl1->setCurrentWidget(tsOpticalKerning);
  btnNext->setText(QString::fromStdString(TranslateSnippet(GlobalTextNext)));
  btnBack->hide();
}

void TAutoKernExForm::keyPressEvent(QKeyEvent* aEvent) {
  // Handled before the base class sees the key, so Escape cancels on either page.
  if (aEvent->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  TQMBaseDialog::keyPressEvent(aEvent);
}

void TAutoKernExForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  UpdatePreview();
  // Another screen may have another density: the preview is drawn anew.
  if (!fScreenWatched && windowHandle()) {
    fScreenWatched = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { UpdatePreview(); });
  }
}

void TAutoKernExForm::UpdatePreview() {
  // Read once, so the explanation under the picture and the picture itself name the same factor.
  const int32_t factor = seOpticalFactor->value();
  lblPreviewExplanation->setText(QString::fromStdString(TranslateSnippetFmt(GlobalTextPreviewBasedOn, {factor})));
  // The picture is made for the widget's present size, density and palette, which is why a change
  // of screen needs a new one. The layer is the default master's, chosen in the constructor.
  imPreview->SetImage(DrawOpticalSpacingPreview({fFontManager, *fOpticalMetrics, *fFeatureTags,
                                                 fLayerInstance->Layer(), edPreview->text().toStdString(), factor,
                                                 1.15, -1, imPreview->size(), logicalDpiY(), palette()}));
}

}  // namespace vc
