/*
 * Runs a wizard that gathers the settings for automatic glyph metrics and draws its optical
 * spacing sample without altering the document's stored metrics. The first page picks one of four
 * methods; Next then leads either to the optical page or to the glyph range page, where the same
 * button accepts the dialog. Construct first, then call Initialize, since the constructor leaves
 * the inputs at their widget defaults. Settings are read only in Initialize and written only in
 * Finalize. The preview shares one optical engine across redraws, and each redraw sets that engine
 * up again before measuring pairs.
 */
#include "dialogs/qt/auto_metrics_frm.h"

#include "dialogs/qt/dialog_buttons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "document/true_type_font_manager.h"
#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/qt/run_drawing.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/application_settings.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/utils_screen.h"
#include "tools/qt/auto_metrics_unit.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

// Initialize fills the placeholder with the layer's average character width.
const TSnippetRec FormAutoMetricsCurrentAverage{"FormAutoMetricsCurrentAverage", "Current Average: %d"};
const TSnippetRec AutoMetricsNotForSymbolFonts{"AutoMetrics.NotForSymbolFonts",
                                               "Optical metrics is not suitable for symbol fonts"};
const TSnippetRec AutoMetricsNoVerticalMetrics{
    "AutoMetrics.NoVerticalMetrics",
    "Fixed Height is only useful for fonts that are used for vertical writing. To use this option, first go to the "
    "Font Properties panel, and check the appropriate setting in the Metrics for Vertical Layout section."};

namespace {

// Called first thing in the constructor, so the texts are registered before anything here
// translates them. The once flag makes later dialogs in the same process skip the registration.
void RegisterAutoMetricsTexts() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TSnippetRec* s : {&FormAutoMetricsCurrentAverage, &AutoMetricsNotForSymbolFonts,
                                 &AutoMetricsNoVerticalMetrics})
      RegisterSnippet(*s);
  });
}

// Also limits a text restored from the settings, because QLineEdit cuts what setText gives it to
// the maximum length.
constexpr int kMaxPreviewLength = 32;
constexpr int kPreviewMarginX = 16;
constexpr int kPreviewMarginY = 12;
constexpr int kPreviewSize = 28;          // points at the screen's density
constexpr int32_t kShapingTimeout = 2000;  // ms
const char* const kDefaultPreviewText = "Preview Text";

// A label with a buddy, for a form row.
QLabel* BuddyLabel(const char* aName, const char* aText, QWidget* aBuddy, QWidget* aParent) {
  auto* label = new QLabel(aText, aParent);
  label->setObjectName(aName);
  label->setBuddy(aBuddy);
  return label;
}

// The range also guards values set from code: QSpinBox clamps them, so an out-of-range setting
// ends up at the nearest bound.
QSpinBox* SpinEdit(const char* aName, int aMin, int aMax, QWidget* aParent) {
  auto* edit = new QSpinBox(aParent);
  edit->setObjectName(aName);
  edit->setRange(aMin, aMax);
  return edit;
}

// The wizard's picture: a band in the highlight colour with a glyph between
// its two side-bearing lines.
QPixmap WizardPicture(const QPalette& aPalette, int aWidth, int aHeight) {
  QPixmap picture = WizardBand(aPalette, aWidth, aHeight);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(aWidth * 2 / 3);
  font.setBold(true);
  p.setFont(font);
  const QString letter = "n";
  const QFontMetrics metrics(font);
  // The ink box, not the advance, is used for centring, so the letter's own side bearings do not
  // shift it.
  const QRect ink = metrics.tightBoundingRect(letter);
  // drawText takes a baseline, so half the ink height is added to centre the letter on the line
  // one third down the picture.
  const int baseline = aHeight / 3 + ink.height() / 2;
  // ink.left() is the distance from the drawing origin to the ink; subtracting it puts the ink
  // itself in the middle.
  const int x = (aWidth - ink.width()) / 2 - ink.left();
  p.setPen(Qt::white);
  p.drawText(x, baseline, letter);
  QPen guide(QColor(255, 255, 255, 170), 1, Qt::DashLine);
  p.setPen(guide);
  const int left = x + ink.left() - aWidth / 10, right = x + ink.right() + aWidth / 10;
  p.drawLine(left, baseline - ink.height() - 12, left, baseline + 12);
  p.drawLine(right, baseline - ink.height() - 12, right, baseline + 12);
  return picture;
}

}  // namespace

// ---------------------------------------------------------------- preview widget

void TAutoMetricsPreview::SetImage(QImage aImage) {
  // Takes over the image and only schedules a repaint; the painting happens later in paintEvent.
  fImage = std::move(aImage);
  update();
}

void TAutoMetricsPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The background is filled first because the image may be null or smaller than the widget.
  p.fillRect(rect(), palette().color(QPalette::Window));
  if (!fImage.isNull()) p.drawImage(0, 0, fImage);
}

// ---------------------------------------------------------------- form

TAutoMetricsForm::TAutoMetricsForm(TTrueTypeFontManager& aFontManager, TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner),
      fFontManager(aFontManager),
      fFontContainer(aFontManager.FontContainer()),
      fSettings(aSettings) {
  RegisterAutoMetricsTexts();
  setObjectName("AutoMetricsForm");
  setWindowTitle("Automatic Metrics Wizard");
  ApplySystemFont(*this, 0);

  // Order matters here: Layer() reads fLayerInstance, so the copy must exist and be assigned
  // before the optical engine is made from it.
  fLayerInstance = std::make_unique<TBaseLayerInstance>();
  fLayerInstance->Assign(fFontContainer.LayerInstance());
  fOpticalMetrics = std::make_unique<TOpticalMetrics>(fFontContainer, Layer());
  fFeatureTags = std::make_unique<TOpenTypeFeatureTagRecList>();
  // Kerning is the one feature put in this list, and both preview lines are shaped with it.
  fFeatureTags->Add(TOpenTypeFeatureTagRec(MakeOTTag("kern")));

  // ---- the pages
  pcPages = new QStackedWidget(this);
  pcPages->setObjectName("pcPages");

  tsParameters = new QWidget(pcPages);
  tsParameters->setObjectName("tsParameters");
  {
    rbOptical = new QRadioButton("&Optical Metrics", tsParameters);
    rbOptical->setObjectName("rbOptical");
    // The four radio buttons share the parent tsParameters, which makes Qt treat them as one
    // exclusive group. Checking one here guarantees a choice even when the stored option is
    // unknown.
    rbOptical->setChecked(true);
    pnlOptical = new QWidget(tsParameters);
    auto* info = new QLabel(
        "This option simplifies one of the most complex and time consuming tasks in font design. It analyzes a set "
        "of most common characters to find the best left and right side bearings of each of these glyphs.",
        pnlOptical);
    info->setObjectName("lblOpticalInfo");
    info->setWordWrap(true);
    auto* opticalLayout = new QVBoxLayout(pnlOptical);
    opticalLayout->setContentsMargins(24, 0, 0, 0);
    opticalLayout->addWidget(info);

    rbFixedBearings = new QRadioButton("Fixed &Bearings", tsParameters);
    rbFixedBearings->setObjectName("rbFixedBearings");
    pnlFixedBearings = new QWidget(tsParameters);
    seWhiteSpaceBefore = SpinEdit("seWhiteSpaceBefore", -32768, 32767, pnlFixedBearings);
    seWhiteSpaceAfter = SpinEdit("seWhiteSpaceAfter", -32768, 32767, pnlFixedBearings);
    auto* bearingsLayout = new QFormLayout(pnlFixedBearings);
    bearingsLayout->setContentsMargins(24, 0, 0, 0);
    bearingsLayout->addRow(BuddyLabel("lblWhiteSpaceBefore", "Space &before:", seWhiteSpaceBefore, pnlFixedBearings),
                           seWhiteSpaceBefore);
    bearingsLayout->addRow(BuddyLabel("lblWhiteSpaceAfter", "Space &after:", seWhiteSpaceAfter, pnlFixedBearings),
                           seWhiteSpaceAfter);

    rbFixed = new QRadioButton("&Fixed Width", tsParameters);
    rbFixed->setObjectName("rbFixed");
    pnlFixed = new QWidget(tsParameters);
    edAdvanceWidth = SpinEdit("edAdvanceWidth", 0, 65535, pnlFixed);
    lblCurrentAdvanceWidth = new QLabel(pnlFixed);
    lblCurrentAdvanceWidth->setObjectName("lblCurrentAdvanceWidth");
    auto* fixedLayout = new QFormLayout(pnlFixed);
    fixedLayout->setContentsMargins(24, 0, 0, 0);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(edAdvanceWidth);
    widthRow->addWidget(lblCurrentAdvanceWidth, 1);
    fixedLayout->addRow(BuddyLabel("lblAdvanceWidth", "Advance &Width:", edAdvanceWidth, pnlFixed), widthRow);

    rbFixedHeight = new QRadioButton("&Fixed Height", tsParameters);
    rbFixedHeight->setObjectName("rbFixedHeight");
    pnlFixedHeight = new QWidget(tsParameters);
    edVerticalOffset = SpinEdit("edVerticalOffset", -32768, 32767, pnlFixedHeight);
    edAdvanceHeight = SpinEdit("edAdvanceHeight", 0, 65535, pnlFixedHeight);
    auto* heightLayout = new QFormLayout(pnlFixedHeight);
    heightLayout->setContentsMargins(24, 0, 0, 0);
    heightLayout->addRow(BuddyLabel("lblVerticalOffset", "&Vertical Offset:", edVerticalOffset, pnlFixedHeight),
                         edVerticalOffset);
    heightLayout->addRow(BuddyLabel("lblAdvanceHeight", "Advance &Height:", edAdvanceHeight, pnlFixedHeight),
                         edAdvanceHeight);

    auto* layout = new QVBoxLayout(tsParameters);
    // Each radio button is followed by its own panel; the 24 pixel left margin set on the panel
    // layouts indents the details under the button.
    for (auto [radio, panel] : {std::pair<QWidget*, QWidget*>{rbOptical, pnlOptical}, {rbFixedBearings, pnlFixedBearings},
                                {rbFixed, pnlFixed}, {rbFixedHeight, pnlFixedHeight}}) {
      layout->addWidget(radio);
      layout->addWidget(panel);
    }
    layout->addStretch(1);
    // The clicked signal is not sent by setChecked, so code that changes the choice itself has to
    // call UpdatePanels, as Initialize does.
    for (QRadioButton* radio : {rbOptical, rbFixedBearings, rbFixed, rbFixedHeight})
      connect(radio, &QRadioButton::clicked, this, [this] { UpdatePanels(); });
  }

  tsSelectGlyphList = new QWidget(pcPages);
  tsSelectGlyphList->setObjectName("tsSelectGlyphList");
  {
    cbRangeGlyphs = new QComboBox(tsSelectGlyphList);
    cbRangeGlyphs->setObjectName("cbRangeGlyphs");
    cbRangeGlyphs->addItems({"All", "Selected"});
    // Starts at "Selected". Neither Initialize nor Finalize touches this box, so the choice is not
    // remembered for the next dialog.
    cbRangeGlyphs->setCurrentIndex(1);
    auto* layout = new QVBoxLayout(tsSelectGlyphList);
    layout->addWidget(BuddyLabel("lblRangeGlyphs", "Glyphs for which you want to generate metrics:", cbRangeGlyphs,
                                 tsSelectGlyphList));
    layout->addWidget(cbRangeGlyphs);
    layout->addStretch(1);
  }

  tsOpticalMetrics = new QWidget(pcPages);
  tsOpticalMetrics->setObjectName("tsOpticalMetrics");
  {
    seOpticalFactor = SpinEdit("seOpticalFactor", 0, 50, tsOpticalMetrics);
    cbFigures = new QComboBox(tsOpticalMetrics);
    cbFigures->setObjectName("cbFigures");
    // The item order is part of the stored data: the index goes to the settings and to the preview
    // as Figures, so 0, 1 and 2 must keep their meaning.
    cbFigures->addItems({"Tabular figures", "Proportional figures", "No change"});
    auto* preview = new QGroupBox(" Preview ", tsOpticalMetrics);
    preview->setObjectName("gbPreview");
    auto* explain = new QLabel(
        "In the preview, the first line shows the current metrics and kerning, while the second line is a rough "
        "preview based on the provided spacing factor.",
        preview);
    explain->setObjectName("lblPreviewInfo");
    explain->setWordWrap(true);
    imPreview = new TAutoMetricsPreview(preview);
    imPreview->setObjectName("imPreview");
    // The size is fixed because UpdatePreview draws a picture of exactly this size; the widget
    // shows it unscaled.
    imPreview->setFixedSize(ScaleFromScreenPPI(440, logicalDpiY()), ScaleFromScreenPPI(120, logicalDpiY()));
    lblPreviewExplanation = new QLabel(preview);
    lblPreviewExplanation->setObjectName("lblPreviewExplanation");
    edPreview = new QLineEdit(preview);
    edPreview->setObjectName("edPreview");
    edPreview->setMaxLength(kMaxPreviewLength);
    btnUpdate = new QPushButton("Update", preview);
    btnUpdate->setObjectName("btnUpdate");
    // Push buttons in a QDialog are auto-default; without this, Update could become the button
    // that Enter presses.
    btnUpdate->setAutoDefault(false);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(BuddyLabel("lblPreview", "&Preview Text:", edPreview, preview));
    textRow->addWidget(edPreview, 1);
    textRow->addWidget(btnUpdate);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(explain);
    previewLayout->addWidget(imPreview, 0, Qt::AlignHCenter);
    previewLayout->addWidget(lblPreviewExplanation);
    previewLayout->addLayout(textRow);

    auto* form = new QFormLayout;
    form->addRow(BuddyLabel("lblOpticalFactor", "Glyph spacing &factor (usually between 20 and 30)", seOpticalFactor,
                            tsOpticalMetrics),
                 seOpticalFactor);
    form->addRow(BuddyLabel("lblFigures", "Set character width for &digits as", cbFigures, tsOpticalMetrics),
                 cbFigures);
    auto* layout = new QVBoxLayout(tsOpticalMetrics);
    layout->addLayout(form);
    layout->addWidget(preview, 1);
    // Editing the text, factor or figures does not redraw by itself; the user has to press Update.
    connect(btnUpdate, &QPushButton::clicked, this, [this] { UpdatePreview(); });
  }
  // QStackedWidget shows the first page added until told otherwise. Navigation compares page
  // pointers, not indices, so the order matters only for that.
  pcPages->addWidget(tsParameters);
  pcPages->addWidget(tsSelectGlyphList);
  pcPages->addWidget(tsOpticalMetrics);

  // ---- picture and buttons
  MakeWizardFrame(*this,
                  WizardPicture(palette(), ScaleFromScreenPPI(120, logicalDpiY()), ScaleFromScreenPPI(380, logicalDpiY())),
                  pcPages, btnBack, btnNext, btnCancel, btnHelp);

  // The connections come after MakeWizardFrame because that call supplies the button pointers.
  connect(btnNext, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // At this point the factor is still 0 and the text is blank, so this first picture shows the
  // default text; entering the optical page redraws it with the real values.
  UpdatePreview();
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// forward-declares them.
TAutoMetricsForm::~TAutoMetricsForm() = default;

// Falls back to the default master when the copied instance names no layer. It is evaluated anew
// on each call, not cached.
TBaseLayer* TAutoMetricsForm::Layer() const {
  if (TBaseLayer* layer = fLayerInstance->Layer()) return layer;
  return fFontContainer.FontMasters().DefaultMaster();
}

// Panels are disabled, not hidden, so the values of the methods not chosen stay in the controls
// and are still stored by Finalize.
void TAutoMetricsForm::UpdatePanels() {
  pnlOptical->setEnabled(rbOptical->isChecked());
  pnlFixedBearings->setEnabled(rbFixedBearings->isChecked());
  pnlFixed->setEnabled(rbFixed->isChecked());
  pnlFixedHeight->setEnabled(rbFixedHeight->isChecked());
}

void TAutoMetricsForm::Initialize() {
  pcPages->setCurrentWidget(tsParameters);
  btnBack->hide();
  // The numbers are those Finalize writes by casting TAutoMetricsOption, so they must stay in step
  // with that enum. An unknown number keeps the button already checked.
  switch (fSettings.AutoMetricsOptionIndex) {
    case 0: rbOptical->setChecked(true); break;
    case 1: rbFixedBearings->setChecked(true); break;
    case 2: rbFixed->setChecked(true); break;
    case 3: rbFixedHeight->setChecked(true); break;
    default: break;
  }
  UpdatePanels();
  seOpticalFactor->setValue(fSettings.AutoMetricsOpticalFactor);
  // An index outside the list, negative or too large, falls back to the first entry instead of
  // leaving the box without a selection.
  cbFigures->setCurrentIndex(fSettings.AutoMetricsOpticalFigures >= 0 &&
                                     fSettings.AutoMetricsOpticalFigures < cbFigures->count()
                                 ? fSettings.AutoMetricsOpticalFigures
                                 : 0);
  edPreview->setText(QString::fromStdString(fSettings.AutoMetricsOpticalPreview));
  seWhiteSpaceBefore->setValue(fSettings.AutoMetricsWhiteSpaceBefore);
  seWhiteSpaceAfter->setValue(fSettings.AutoMetricsWhiteSpaceAfter);
  edAdvanceWidth->setValue(fSettings.AutoMetricsFixedAW);

  const std::unique_ptr<TMetricsInstance> metrics = fFontContainer.FontMasters().MetricsNeeded(Layer());
  // The vertical values come from the font each time and are not kept in the settings. With an
  // f_hasc of 800 and an f_hdsc of -200, the offset becomes 800 and the height 1000.
  edVerticalOffset->setValue(metrics->Metrics().f_hasc);
  edAdvanceHeight->setValue(metrics->Metrics().f_hasc - metrics->Metrics().f_hdsc);
  const int32_t average = fFontContainer.CalcCalculatedProperties(Layer()).AvgCharWidth;
  lblCurrentAdvanceWidth->setText(
      QString::fromStdString(TranslateSnippetFmt(FormAutoMetricsCurrentAverage, {average})));
}

// Stores every method's values, not just those of the chosen one, so switching methods in a later
// session finds them again. The glyph range and the vertical values are left out.
void TAutoMetricsForm::Finalize() {
  fSettings.AutoMetricsOptionIndex = static_cast<int32_t>(AutoMetricsOption());
  fSettings.AutoMetricsOpticalFactor = seOpticalFactor->value();
  fSettings.AutoMetricsOpticalFigures = cbFigures->currentIndex();
  fSettings.AutoMetricsOpticalPreview = edPreview->text().toStdString();
  fSettings.AutoMetricsWhiteSpaceBefore = seWhiteSpaceBefore->value();
  fSettings.AutoMetricsWhiteSpaceAfter = seWhiteSpaceAfter->value();
  fSettings.AutoMetricsFixedAW = edAdvanceWidth->value();
}

// Optical metrics is the result when none of the other three is checked, so the function always
// returns a valid option.
TAutoMetricsOption TAutoMetricsForm::AutoMetricsOption() const {
  if (rbFixedHeight->isChecked()) return TAutoMetricsOption::amoFixedHeight;
  if (rbFixed->isChecked()) return TAutoMetricsOption::amoFixedWidth;
  if (rbFixedBearings->isChecked()) return TAutoMetricsOption::amoFixedBearings;
  return TAutoMetricsOption::amoOpticalMetrics;
}

// Fills all fields whatever the method, so the caller must look at AutoMetricsOption to know which
// ones apply. The optical factor and figures are not included; they reach the settings through
// Finalize.
TAutoMetricsData TAutoMetricsForm::AutoMetricsData() const {
  TAutoMetricsData data;
  data.LeftSideBearing = seWhiteSpaceBefore->value();
  data.RightSideBearing = seWhiteSpaceAfter->value();
  data.AdvanceWidth = edAdvanceWidth->value();
  data.VerticalOffset = edVerticalOffset->value();
  data.AdvanceHeight = edAdvanceHeight->value();
  return data;
}

TSelectionTarget TAutoMetricsForm::GetTarget() const { return TSelectionTarget::stActiveLayer; }

int32_t TAutoMetricsForm::RangeGlyphs() const { return cbRangeGlyphs->currentIndex(); }

void TAutoMetricsForm::ShowFinishCaption() {
  btnNext->setText(QString::fromStdString(TranslateSnippet(GlobalTextFinish)));
}

// Acts on the page being left: from either second page it closes the dialog as accepted. On the
// first page the checks come before the page change, so a refused choice leaves the user where
// they were.
void TAutoMetricsForm::NextClick() {
  if (pcPages->currentWidget() != tsParameters) {
    accept();
    return;
  }
  if (rbOptical->isChecked()) {
    if (fFontContainer.IsSymbol()) {
      MessageDlgTranslated(TranslateSnippet(AutoMetricsNotForSymbolFonts), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
      return;
    }
    pcPages->setCurrentWidget(tsOpticalMetrics);
    btnBack->show();
    ShowFinishCaption();
    // Needed here because Initialize changes the factor, figures and text without drawing.
    UpdatePreview();
    return;
  }
  if (rbFixedHeight->isChecked() && !fFontContainer.IncludesVertical()) {
    MessageDlgTranslated(TranslateSnippet(AutoMetricsNoVerticalMetrics), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  pcPages->setCurrentWidget(tsSelectGlyphList);
  btnBack->show();
  ShowFinishCaption();
}

// Remembers the return so that LanguageChanged knows to set the Next caption again on the first
// page.
void TAutoMetricsForm::BackClick() {
  fCameBack = true;
  pcPages->setCurrentWidget(tsParameters);
  btnNext->setText(QString::fromStdString(TranslateSnippet(GlobalTextNext)));
  btnNext->setEnabled(true);
  btnBack->hide();
}

void TAutoMetricsForm::LanguageChanged(const std::string&) {
  // The translation gives btnNext the caption of the first visit; the
  // caption of a later page or of a return follows the page.
  if (pcPages->currentWidget() != tsParameters)
    ShowFinishCaption();
  else if (fCameBack)
    btnNext->setText(QString::fromStdString(TranslateSnippet(GlobalTextNext)));
  // The explanation is a formatted text that includes the factor, so UpdatePreview has to build it
  // again in the new language.
  if (lblPreviewExplanation) UpdatePreview();
}

void TAutoMetricsForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  // Another screen may have another density: the preview is drawn anew.
  if (!fScreenWatched && windowHandle()) {
    fScreenWatched = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { UpdatePreview(); });
  }
}

// Shapes the text once and draws the run twice: first with its shaped advances, then with advances
// rewritten from optical pair distances. OpticalMetrics is changed by the call, so its earlier
// settings are lost.
QImage DrawOpticalSpacingPreview(const TOpticalSpacingPreview& aPreview) {
  const int ppi = aPreview.PixelsPerInch;
  TOutlineDrawOptions options;
  aPreview.Document.InitOutlineDrawOptions(options, ppi, false);
  options.DrawLine = false;
  options.PenWidth = 1.0f;
  options.FillOutline = true;
  options.FillBackground = false;
  options.FillColor = 0xFF000000u;
  options.LineColor = 0xFF000000u;
  TPreviewColors colors;
  InitPreviewColors(colors);
  colors.TextColor = 0xFF000000u;

  const QString typed = QString::fromStdString(aPreview.Text);
  // Trimming only decides whether the text counts as blank; otherwise leading and trailing spaces
  // are kept and shaped.
  const std::string text = typed.trimmed().isEmpty() ? std::string(kDefaultPreviewText) : aPreview.Text;

  TOpticalMetrics& optical = aPreview.OpticalMetrics;
  optical.SetRasterHeight(100);
  // With a factor of 25 and an UpemScale of 1.1 the share is 25 / 100 * 1.1 = 0.275.
  optical.SetUpemPerc(aPreview.Factor / 100.0 * aPreview.UpemScale);
  optical.SetFaultFactor1(aPreview.Factor);
  // The engine outlives this call, so it is cleared after its parameters change and before
  // PrepareCharPairs measures for this picture.
  optical.Clear();

  TFontContainer& font = aPreview.Document.FontContainer();
  const int size = ScaleFromScreenPPI(kPreviewSize, ppi);
  // At least 1, so that a font reporting zero units per em cannot cause a division by zero below.
  const int upm = std::max<int>(1, font.GlobalMetrics().fUnitsPerEm);
  // Pixels per font unit: a size of 28 with 1000 units per em gives 28 * 96 / (1000 * 72), about
  // 0.0373.
  const double scale = size * 96.0 / (upm * 72.0);

  QImage image(aPreview.Size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so it is filled before anything is drawn.
  image.fill(aPreview.Palette.color(QPalette::Window));
  {
    // The inner scope ends this painter before the glyph runs are drawn; Qt allows only one active
    // painter on an image.
    QPainter p(&image);
    p.setPen(aPreview.Palette.color(QPalette::Mid));
    p.drawLine(0, 0, image.width() - 1, 0);
  }
  const TRect rect{kPreviewMarginX, kPreviewMarginY, image.width() - kPreviewMarginX,
                   image.height() - kPreviewMarginY};

  TBaseLayer* layer = aPreview.Layer;
  try {
    TGlyphRun run(&font);
    run.AddString(text, layer);
    run.Prepare(kShapingTimeout);
    for (int32_t s = 0; s < run.Count(); ++s) {
      // Each segment gets its own copy of the tags, so the caller's list stays as it was.
      TOpenTypeFeatureTagRecList tags;
      tags.Assign(aPreview.FeatureTags);
      font.FeatureSet().ApplyToRun(*run.Items(s), tags, 0, false);
    }
    // Both lines are placed with these metrics, so the instance is kept alive until the second
    // CalcPositions.
    const std::unique_ptr<TMetricsInstance> metrics = font.FontMasters().MetricsNeeded(layer);
    const TVariationMetrics& lineMetrics = metrics->Metrics();
    run.CalcPositions(rect, scale, TPointF{float(kPreviewMarginX), float(kPreviewMarginY)}, true, false,
                      TWritingMode::wmHorizontalTB, lineMetrics, true, true, options.GlyphDrawMode);
    DrawGlyphRunOnBitmap(image, run, nullptr, scale, options, colors);

    // The second line: every adjacent pair of a segment as far apart as the
    // optical spacing asks (the pairs are measured together first).
    run.ResetPositions();
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t s = 0; s < run.Count(); ++s) {
      TScriptSegment& segment = *run.Items(s);
      // Pairs stay within a segment: the last glyph of one and the first of the next are not
      // paired. The g + 1 test also skips segments with no glyph or a single one.
      for (int32_t g = 0; g + 1 < segment.Count(); ++g)
        pairs.emplace_back(segment.Items(g)->OriginalCodepoint(), segment.Items(g + 1)->OriginalCodepoint());
    }
    optical.PrepareCharPairs(pairs);
    for (int32_t s = 0; s < run.Count(); ++s) {
      TScriptSegment& segment = *run.Items(s);
      for (int32_t g = 0; g + 1 < segment.Count(); ++g) {
        TGlyphPositioning* first = segment.Items(g);
        TGlyphPositioning* second = segment.Items(g + 1);
        const TKernPair* pair = optical.KernValueOfChars(first->OriginalCodepoint(), second->OriginalCodepoint());
        // A pair without a measured value keeps the advance it has, so one missing pair does not
        // spoil the line.
        if (!pair || !pair->Found) continue;
        TGlyphLayerNew* firstLayer = first->InstanceObject() ? first->InstanceObject()->Layer() : nullptr;
        TGlyphLayerNew* secondLayer = second->InstanceObject() ? second->InstanceObject()->Layer() : nullptr;
        if (!firstLayer || !secondLayer) continue;
        const int32_t rsb = firstLayer->Metrics().IntValueRSB();
        const int32_t lsb = secondLayer->Metrics().IntValueLSB();
        // Replaces the gap made by the two bearings with the measured one. With an advance of 600,
        // a right bearing of 50, a left bearing of 40 and a value of 70, the advance becomes 580
        // and the gap shrinks from 90 to 70.
        first->fXAdvance = static_cast<int16_t>(first->fXAdvance + pair->Value - rsb - lsb);
      }
    }
    // Comes after the pair loop, so the figures are treated on top of the optical advances, with
    // the same upem share.
    if (aPreview.Figures >= 0) run.TabularFigures(aPreview.Figures, optical.UpemPerc());
    const double secondTop = std::nearbyint(lineMetrics.f_hcla * 1.25 * scale) + kPreviewMarginY;
    run.CalcPositions(rect, scale, TPointF{float(kPreviewMarginX), float(secondTop)}, true, false,
                      TWritingMode::wmHorizontalTB, lineMetrics, true, true, options.GlyphDrawMode);
    // Draws into the same image, so the first line stays visible above.
    DrawGlyphRunOnBitmap(image, run, nullptr, scale, options, colors);
  } catch (const std::exception&) {
    // A text the font cannot shape shows what was drawn up to the failure.
  }
  return image;
}

void TAutoMetricsForm::UpdatePreview() {
  // Read once, so the explanation and the picture show the same factor.
  const int32_t factor = seOpticalFactor->value();
  lblPreviewExplanation->setText(QString::fromStdString(TranslateSnippetFmt(GlobalTextPreviewBasedOn, {factor})));
  // The values are matched to the struct by position, so they must follow its field order. The
  // struct holds references and is used only during this call.
  imPreview->SetImage(DrawOpticalSpacingPreview({fFontManager, *fOpticalMetrics, *fFeatureTags, Layer(),
                                                 edPreview->text().toStdString(), factor, 1.1,
                                                 cbFigures->currentIndex(), imPreview->size(), logicalDpiY(),
                                                 palette()}));
}

}  // namespace vc
