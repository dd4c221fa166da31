/*
 * Builds and runs the dialog that imports a raster picture as glyph contours: it holds one source
 * bitmap, shows it, and traces a copy of it into a preview whenever an option changes. Loading,
 * dropping and pasting each fill that bitmap and refresh the preview at once, while option edits
 * go through a short timer so that a burst of them costs one trace. The same widget state
 * configures the tracer for the preview and, with placement added, for an import. Initialize
 * copies the application settings into the widgets, and StoreDefaults writes them back when the
 * user has ticked the default box.
 */
#include "tools/qt/convert_bitmap_to_contours_frm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_numbers.h"
#include "tools/bitmap_to_contours_conversion_unit.h"
#include "tools/qt/graphics_utils_ex.h"

namespace vc {

namespace {

// The one warning callback shared by all forms. As a function-local static it is constructed on
// first use, so it can be set before any form exists. Until something is set it is empty, and
// SmallImageTimer then shows no warning.
TImportSmallImageWarning& SmallImageWarning() {
  static TImportSmallImageWarning warning;
  return warning;
}

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// Button ids count up from 0 in item order, and the rest of the form compares checkedId with those
// numbers: for the import mode, 0 is "Trace" and 1 is "Pixels". Reordering the items therefore
// changes what the settings mean. The list must not be empty, because button 0 is checked
// unconditionally.
QButtonGroup* RadioGroup(QWidget* aOwner, QLayout* aInto, const char* aName, const char* aTitle,
                         std::initializer_list<const char*> aItems) {
  auto* box = new QGroupBox(aTitle, aOwner);
  box->setObjectName(aName);
  auto* layout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  group->setObjectName(aName);
  int id = 0;
  for (const char* item : aItems) {
    auto* radio = new QRadioButton(item, box);
    group->addButton(radio, id++);
    layout->addWidget(radio);
  }
  group->button(0)->setChecked(true);
  aInto->addWidget(box);
  return group;
}

// Judges by the extension alone, ignoring case, and does not open the file: "Logo.SVG" counts as a
// vector file, a name without an extension does not.
bool IsVectorFile(const std::string& aFileName) {
  std::string ext = std::filesystem::path(aFileName).extension().string();
  // The lambda takes an unsigned char because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".svg" || ext == ".ai" || ext == ".pdf" || ext == ".eps" || ext == ".ps";
}

// Row by row from the top left. The index is also the grid cell (5 is row 1, column 2,
// "rbRightMid") and the number cast to TBitmapPositionOrigin, so this order and the enum's must
// stay the same.
constexpr const char* kOriginNames[9] = {"rbLeftTop",    "rbMidTop",   "rbRightTop",   "rbLeftMid",    "rbMidMid",
                                         "rbRightMid",   "rbLeftBottom", "rbMidBottom", "rbRightBottom"};

}  // namespace

void SetImportSmallImageWarning(TImportSmallImageWarning aWarning) { SmallImageWarning() = std::move(aWarning); }

// Creates the widgets, connects them and sets up both timers, but reads no import settings;
// Initialize does that.
TConvertBitmapToContoursForm::TConvertBitmapToContoursForm(TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fSettings(aSettings) {
  setObjectName("ConvertBitmapToContoursForm");
  setWindowTitle("Import Raster Image");
  setAcceptDrops(true);
  auto* root = new QVBoxLayout(this);
  pcPages = new QTabWidget(this);
  pcPages->setObjectName("pcPages");
  root->addWidget(pcPages);

  // Page "Image".
  auto* image = new QWidget;
  auto* imageLayout = new QHBoxLayout(image);
  auto* pictures = new QVBoxLayout;
  imSource = new QLabel;
  imSource->setObjectName("imSource");
  imSource->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* paste = new QAction("&Paste", imSource);
  connect(paste, &QAction::triggered, this, [this] { PasteImage(); });
  imSource->addAction(paste);
  imSource->installEventFilter(this);
  auto* sourceScroll = new QScrollArea;
  sourceScroll->setObjectName("sbSource");
  sourceScroll->setWidget(imSource);
  // The label keeps its own size inside the scroll area, which is why adjustSize has to follow
  // each new pixmap.
  sourceScroll->setWidgetResizable(false);
  sourceScroll->setMinimumSize(240, 160);
  // The viewport is watched as well as the label, so a double click beside a small or absent
  // picture also opens the file dialog.
  sourceScroll->viewport()->installEventFilter(this);
  imDest = new QLabel;
  imDest->setObjectName("imDest");
  auto* destScroll = new QScrollArea;
  destScroll->setWidget(imDest);
  destScroll->setMinimumSize(240, 160);
  pictures->addWidget(sourceScroll);
  pictures->addWidget(destScroll);
  imageLayout->addLayout(pictures, 1);

  auto* options = new QVBoxLayout;
  btnLoad = new QPushButton("&Load from File...");
  btnLoad->setObjectName("btnLoad");
  connect(btnLoad, &QPushButton::clicked, this, [this] { LoadImageFromDialog(); });
  options->addWidget(btnLoad);
  auto* thresholdRow = new QHBoxLayout;
  thresholdRow->addWidget(new QLabel("Threshold"));
  TrackBarThreshold = new QSlider(Qt::Horizontal);
  TrackBarThreshold->setObjectName("TrackBarThreshold");
  TrackBarThreshold->setRange(0, 255);
  TrackBarThreshold->setSingleStep(16);
  TrackBarThreshold->setPageStep(4);
  nbThreshold = new QSpinBox;
  nbThreshold->setObjectName("nbThreshold");
  nbThreshold->setRange(0, 255);
  thresholdRow->addWidget(TrackBarThreshold, 1);
  thresholdRow->addWidget(nbThreshold);
  options->addLayout(thresholdRow);
  // The slider and the spin box mirror each other, and the value checks end the echo. Only the
  // slider restarts the preview timer: typing 128 in the spin box moves the slider to 128, whose
  // handler finds the spin box already equal and just restarts the timer.
  connect(TrackBarThreshold, &QSlider::valueChanged, this, [this](int v) {
    if (nbThreshold->value() != v) nbThreshold->setValue(v);
    RestartApply();
  });
  connect(nbThreshold, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
    if (TrackBarThreshold->value() != v) TrackBarThreshold->setValue(v);
  });
  rgImportMode = RadioGroup(this, options, "rgImportMode", " Import Mode ", {"Trace", "Pixels"});
  rgSmoothFilter = RadioGroup(this, options, "rgSmoothFilter", " Smooth Filter ", {"None", "Smooth", "Super"});
  // idClicked fires for user clicks only, so setting these buttons from code, as Initialize does,
  // does not start the preview timer.
  connect(rgSmoothFilter, &QButtonGroup::idClicked, this, [this] { RestartApply(); });
  connect(rgImportMode, &QButtonGroup::idClicked, this, [this] { RestartApply(); });
  auto* erodeBox = new QGroupBox(" Erode - Dilate ");
  auto* erodeLayout = new QHBoxLayout(erodeBox);
  cbDilateErode = new QComboBox;
  cbDilateErode->setObjectName("cbDilateErode");
  cbDilateErode->addItems({"No filter", "Dilate", "Erode"});
  nbErode = new QSpinBox;
  nbErode->setObjectName("nbErode");
  nbErode->setRange(0, 100);
  erodeLayout->addWidget(cbDilateErode, 1);
  erodeLayout->addWidget(nbErode);
  options->addWidget(erodeBox);
  connect(cbDilateErode, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { RestartApply(); });
  connect(nbErode, qOverload<int>(&QSpinBox::valueChanged), this, [this] { RestartApply(); });
  auto* zoomRow = new QHBoxLayout;
  zoomRow->addWidget(new QLabel("Resize"));
  edZoomFactor = new QComboBox;
  edZoomFactor->setObjectName("edZoomFactor");
  edZoomFactor->setEditable(true);
  edZoomFactor->setInsertPolicy(QComboBox::NoInsert);
  edZoomFactor->addItems({"400%", "300%", "200%", "100%", "80%", "60%", "50%", "25%"});
  edZoomFactor->setToolTip("Current zooming factor");
  edZoomFactor->setMinimumContentsLength(8);
  // Lets eventFilter see Enter before the line edit does.
  edZoomFactor->lineEdit()->installEventFilter(this);
  // Also emitted when the field loses focus, so a typed factor takes effect without Enter.
  connect(edZoomFactor->lineEdit(), &QLineEdit::editingFinished, this, [this] { ApplyZoomText(); });
  connect(edZoomFactor, qOverload<int>(&QComboBox::activated), this, [this] { ApplyZoomText(); });
  lblResize = new QLabel;
  lblResize->setObjectName("lblResize");
  zoomRow->addWidget(edZoomFactor);
  zoomRow->addWidget(lblResize, 1);
  options->addLayout(zoomRow);
  cbInvertBitmap = new QCheckBox("&Negative");
  cbInvertBitmap->setObjectName("cbInvertBitmap");
  connect(cbInvertBitmap, &QCheckBox::toggled, this, [this] { RestartApply(); });
  options->addWidget(cbInvertBitmap);
  options->addStretch(1);
  imageLayout->addLayout(options);
  pcPages->addTab(image, "Image");

  // Page "Glyph".
  auto* glyph = new QWidget;
  auto* glyphLayout = new QGridLayout(glyph);
  nbPosX = new QSpinBox;
  nbPosX->setObjectName("nbPosX");
  nbPosY = new QSpinBox;
  nbPosY->setObjectName("nbPosY");
  // A spin box defaults to 0 .. 99, which would clamp negative or large positions, so the range
  // has to be set before Initialize fills in values.
  for (QSpinBox* b : {nbPosX, nbPosY}) b->setRange(-32768, 32767);
  auto label = [](const char* aText, QWidget* aBuddy) {
    auto* l = new QLabel(aText);
    l->setBuddy(aBuddy);
    return l;
  };
  glyphLayout->addWidget(label("&X position", nbPosX), 0, 0);
  glyphLayout->addWidget(nbPosX, 0, 1);
  glyphLayout->addWidget(label("&Y position", nbPosY), 1, 0);
  glyphLayout->addWidget(nbPosY, 1, 1);
  auto* originBox = new QGroupBox("Origin");
  auto* originGrid = new QGridLayout(originBox);
  // These buttons have no button group. They exclude one another because they share a parent, and
  // so the checked one is found by looping over them.
  for (int k = 0; k < 9; ++k) {
    rbOrigins[k] = new QRadioButton;
    rbOrigins[k]->setObjectName(kOriginNames[k]);
    originGrid->addWidget(rbOrigins[k], k / 3, k % 3);
  }
  // Index 6 is the left bottom corner, the same fallback ConfigureTracer uses.
  rbOrigins[6]->setChecked(true);
  glyphLayout->addWidget(originBox, 2, 0, 1, 2);
  nbMultiplier = new QDoubleSpinBox;
  nbMultiplier->setObjectName("nbMultiplier");
  nbMultiplier->setDecimals(3);
  nbMultiplier->setRange(0.001, 1000);
  glyphLayout->addWidget(label("&Multiplier", nbMultiplier), 3, 0);
  glyphLayout->addWidget(nbMultiplier, 3, 1);
  auto* boundingHolder = new QVBoxLayout;
  rgBounding = RadioGroup(this, boundingHolder, "rgBounding", " &Bounding ", {"Image", "Contours"});
  glyphLayout->addLayout(boundingHolder, 4, 0, 1, 2);
  glyphLayout->setRowStretch(5, 1);
  glyphLayout->setColumnStretch(2, 1);
  pcPages->addTab(glyph, "Glyph");

  auto* buttons = new QHBoxLayout;
  cbDefault = new QCheckBox("Use as &default");
  cbDefault->setObjectName("cbDefault");
  btnGenerate = new QPushButton("&Generate");
  btnGenerate->setObjectName("btnGenerate");
  btnGenerate->setDefault(true);
  // Stays disabled until RefreshTracingPreview has run with a source image.
  btnGenerate->setEnabled(false);
  btnCancel = new QPushButton("&Cancel");
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help");
  btnHelp->setObjectName("btnHelp");
  btnHelp->hide();  // no help system yet
  buttons->addWidget(cbDefault);
  buttons->addStretch(1);
  buttons->addWidget(btnGenerate);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  root->addLayout(buttons);
  connect(btnGenerate, &QPushButton::clicked, this, [this] {
    StoreDefaults();
    accept();
  });
  // Cancel stores the defaults too: the check box is about the options, not about whether this
  // picture gets imported.
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    StoreDefaults();
    reject();
  });

  tmApply.setInterval(500);
  tmApply.setSingleShot(true);
  connect(&tmApply, &QTimer::timeout, this, [this] { RefreshTracingPreview(); });
  tmrSmallImage.setInterval(1000);
  tmrSmallImage.setSingleShot(true);
  connect(&tmrSmallImage, &QTimer::timeout, this, [this] { SmallImageTimer(); });
  pcPages->setCurrentIndex(0);
  cbDilateErode->setCurrentIndex(0);
  ShowZoomFactor();
}

TConvertBitmapToContoursForm::~TConvertBitmapToContoursForm() = default;

// Puts the preview off until 500 ms after the latest change: edits at 0, 200 and 400 ms give a
// single trace at about 900 ms.
void TConvertBitmapToContoursForm::RestartApply() {
  tmApply.stop();
  tmApply.start();
}

// The factor actually traced with: the requested one, capped by the limit for this image size. The
// request itself stays in fActualZoomFactor, so a smaller image loaded later can use it in full.
// With 4 requested and a limit of 2.5 this gives 2.5.
double TConvertBitmapToContoursForm::UsedZoomFactor() const {
  if (fSource.Empty()) return fActualZoomFactor;
  return std::min(fActualZoomFactor, TracingZoomLimit(fSource.Width, fSource.Height));
}

// Packs the filter choice and its amount into one signed number: "Dilate" with 3 gives -3, "Erode"
// with 3 gives 3, "No filter" gives 0 whatever the amount. Initialize does the reverse.
int32_t TConvertBitmapToContoursForm::ErodeValue() const {
  switch (cbDilateErode->currentIndex()) {
    case 1:
      return -nbErode->value();
    case 2:
      return nbErode->value();
    default:
      return 0;
  }
}

// Copies the widget state into the tracer. The preview passes false for aForImport and so leaves
// multiplier, position, origin and bounding at the tracer's own values.
void TConvertBitmapToContoursForm::ConfigureTracer(TBitmapToContours& aTracer, bool aForImport) const {
  aTracer.SetResize(UsedZoomFactor());
  aTracer.SetErode(ErodeValue());
  aTracer.SetPixelTrace(rgImportMode->checkedId() == 1);
  // checkedId is -1 when no button is checked; max turns that into "None".
  aTracer.SetSmoothFilter(std::max(0, rgSmoothFilter->checkedId()));
  aTracer.SetThreshold(static_cast<uint8_t>(TrackBarThreshold->value()));
  aTracer.SetInvertBitmap(cbInvertBitmap->isChecked());
  if (!aForImport) return;
  aTracer.SetMultiplier(nbMultiplier->value());
  aTracer.SetGlyphPosition({nbPosX->value(), nbPosY->value()});
  int origin = 6;
  for (int k = 0; k < 9; ++k)
    if (rbOrigins[k]->isChecked()) origin = k;
  aTracer.SetBitmapPositionOrigin(static_cast<TBitmapPositionOrigin>(origin));
  aTracer.SetBitmapPositionType(rgBounding->checkedId() == 1 ? TBitmapPositionType::bptContours
                                                             : TBitmapPositionType::bptImage);
}

// Unlike LoadImageFile and DropFiles, this catches nothing, so a loading error reaches the caller.
void TConvertBitmapToContoursForm::SetFilename(const std::string& aFileName) {
  fFilename = aFileName;
  LoadSourceImage(aFileName);
}

// The common path for files, whether named, chosen or dropped. Exceptions pass through, and since
// the bitmap is loaded first, a failure there skips the picture update, the small image check and
// the preview.
void TConvertBitmapToContoursForm::LoadSourceImage(const std::string& aFileName) {
  LoadImageToBitmap(aFileName, fSource);
  imSource->setPixmap(QPixmap::fromImage(ImageFromBitmap(fSource)));
  imSource->adjustSize();
  tmrSmallImage.start();
  RefreshTracingPreview();
}

bool TConvertBitmapToContoursForm::LoadImageFile(const std::string& aFileName) {
  if (IsVectorFile(aFileName)) {
    MessageDlgTranslated(
        "You can't load vector based images here. If you want to import a vector based image, do select Import "
        "from the Tools menu.",
        TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return false;
  }
  // Remembered before loading, so the next file dialog opens in this folder even if this file
  // turns out to be unreadable.
  fSettings.OpenDialogInitialDirImportImage = std::filesystem::path(aFileName).parent_path().string();
  try {
    LoadSourceImage(aFileName);
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what());
    return false;
  }
  // Set only after a successful load, so a failed one keeps the previous name.
  fFilename = aFileName;
  return true;
}

void TConvertBitmapToContoursForm::LoadImageFromDialog() {
  QFileDialog dialog(this, "Load from File", Q(fSettings.OpenDialogInitialDirImportImage));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ReadOnly);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({"Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp *.tga *.ppm *.pgm *.pbm)",
                         "All files (*)"});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadImageFile(dialog.selectedFiles().first().toStdString());
}

void TConvertBitmapToContoursForm::PasteImage() {
  if (!PasteFromClipboard(fSource)) return;
  imSource->setPixmap(QPixmap::fromImage(ImageFromBitmap(fSource)));
  imSource->adjustSize();
  RefreshTracingPreview();
}

// Two decimals up to a factor of 9.99, none above: 0.5 shows as "50.00%", 12.5 as "1250%".
void TConvertBitmapToContoursForm::ShowZoomFactor() {
  const double percent = fActualZoomFactor * 100;
  edZoomFactor->setEditText(QString::number(percent, 'f', fActualZoomFactor > 9.99 ? 0 : 2) + "%");
}

// Takes the typed or picked percentage as the new factor. Values above 0 and up to 400 are
// accepted; anything else restores the text of the factor in force.
void TConvertBitmapToContoursForm::ApplyZoomText() {
  std::string text = Trim(edZoomFactor->currentText().toStdString());
  // The text is trimmed again after the sign is removed, so "150 %" becomes "150 ", then "150",
  // and gives a factor of 1.5.
  if (!text.empty() && text.back() == '%') text.pop_back();
  double value = -1;
  // NaN needs this explicit test: it compares false with both bounds below and would otherwise be
  // accepted as a factor.
  if (!TryStrToFloatInvariant(Trim(text), value) || !std::isfinite(value)) value = -1;
  // Zero is refused like a negative factor: it would trace nothing.
  if (value <= 0 || value > 400) {
    ShowZoomFactor();
  } else {
    fActualZoomFactor = value / 100;
  }
  RestartApply();
}

// Traces the current source with the current options and shows the result. With no image it only
// clears the size note, and "Generate" keeps its state.
void TConvertBitmapToContoursForm::RefreshTracingPreview() {
  lblResize->clear();
  if (fSource.Empty()) return;
  try {
    TBitmapToContours tracer;
    // The tracer works on its own copy, so each preview starts from the untouched source and
    // filters do not pile up from one preview to the next.
    tracer.ConversionBitmapOrg() = fSource;
    const double used = UsedZoomFactor();
    // Tells the user that the limit has taken over: 400% requested with a limit of 2.5 shows "Too
    // large; using 250%".
    if (used < fActualZoomFactor)
      lblResize->setText(Q("Too large; using " + std::to_string(RoundToInt(used * 100)) + "%"));
    ConfigureTracer(tracer, false);
    imDest->setPixmap(QPixmap::fromImage(ImageFromBitmap(tracer.PreviewContours())));
    imDest->adjustSize();
  } catch (const std::exception&) {
    fActualZoomFactor /= 2;
  }
  btnGenerate->setEnabled(true);
}

// Runs a second after a file was loaded and suggests enlarging a small picture. Pixel mode is
// exempt, as the advice concerns tracing.
void TConvertBitmapToContoursForm::SmallImageTimer() {
  tmrSmallImage.stop();
  if (rgImportMode->checkedId() == 1 || fSource.Empty()) return;
  // Both sides must reach 200 pixels to pass: 200 x 200 is enough, 199 x 1000 is not.
  if (fSource.Width >= 200 && fSource.Height >= 200) return;
  // A factor clearly above 100% means the picture is already being enlarged, so the advice would
  // be pointless.
  if (UsedZoomFactor() > 1.01 || !fSettings.WarnImportSmallImage || !SmallImageWarning()) return;
  // The callback's answer becomes the setting, so returning false turns the warning off for later
  // images as well.
  fSettings.WarnImportSmallImage = SmallImageWarning()(
      this, "Small image detected",
      "Tracing imported bitmaps usually works better with a larger source image, but if you don't have a larger "
      "source image, try the Resize option to increase the size of the bitmap used for tracing.");
}

// Fills the widgets from the settings. Stored numbers are clamped or mapped to a known choice
// first, since several of them serve as button ids or array indexes.
void TConvertBitmapToContoursForm::Initialize() {
  fActualZoomFactor = fSettings.ImportImageResize;
  ShowZoomFactor();
  const int32_t erode = fSettings.ImportImageErode;
  // The sign selects the filter and the magnitude is the amount: -3 becomes "Dilate" with 3.
  cbDilateErode->setCurrentIndex(erode == 0 ? 0 : erode < 0 ? 1 : 2);
  nbErode->setValue(std::abs(erode));
  const int threshold = std::clamp(fSettings.ImportImageThreshold, 0, 255);
  nbThreshold->setValue(threshold);
  TrackBarThreshold->setValue(threshold);
  if (auto* b = rgSmoothFilter->button(std::clamp(fSettings.ImportImageSmoothFilter, 0, 2))) b->setChecked(true);
  rgImportMode->button(fSettings.ImportImageImportMode == 1 ? 1 : 0)->setChecked(true);
  cbInvertBitmap->setChecked(fSettings.ImportImageInvertBitmap);
  nbMultiplier->setValue(fSettings.ImportImageMultiplier);
  nbPosX->setValue(fSettings.ImportImageGlyphPositionX);
  nbPosY->setValue(fSettings.ImportImageGlyphPositionY);
  // The clamp keeps a stored value outside 0 .. 8 from indexing past the nine buttons.
  rbOrigins[std::clamp(static_cast<int>(fSettings.ImportImageBitmapPositionOrigin), 0, 8)]->setChecked(true);
  rgBounding->button(fSettings.ImportImageBitmapPositionType == TBitmapPositionType::bptContours ? 1 : 0)
      ->setChecked(true);
}

void TConvertBitmapToContoursForm::StoreDefaults() {
  if (!cbDefault->isChecked()) return;
  // Stores the requested factor, not the one capped for the current image, so the default does not
  // depend on this picture's size.
  fSettings.ImportImageResize = fActualZoomFactor;
  // A filter chosen with amount 0 is stored as 0 and comes back as "No filter".
  fSettings.ImportImageErode = ErodeValue();
  fSettings.ImportImageThreshold = nbThreshold->value();
  fSettings.ImportImageSmoothFilter = std::max(0, rgSmoothFilter->checkedId());
  fSettings.ImportImageImportMode = rgImportMode->checkedId() == 1 ? 1 : 0;
  fSettings.ImportImageInvertBitmap = cbInvertBitmap->isChecked();
  fSettings.ImportImageMultiplier = nbMultiplier->value();
  fSettings.ImportImageGlyphPositionX = nbPosX->value();
  fSettings.ImportImageGlyphPositionY = nbPosY->value();
  for (int k = 0; k < 9; ++k)
    if (rbOrigins[k]->isChecked()) fSettings.ImportImageBitmapPositionOrigin = static_cast<TBitmapPositionOrigin>(k);
  fSettings.ImportImageBitmapPositionType =
      rgBounding->checkedId() == 1 ? TBitmapPositionType::bptContours : TBitmapPositionType::bptImage;
}

// Accepts any drag that carries URLs; whether one of them is a local file is only checked on the
// drop.
void TConvertBitmapToContoursForm::dragEnterEvent(QDragEnterEvent* aEvent) {
  if (aEvent->mimeData()->hasUrls()) aEvent->acceptProposedAction();
}

void TConvertBitmapToContoursForm::dropEvent(QDropEvent* aEvent) {
  if (DropFiles(aEvent->mimeData()->urls())) aEvent->acceptProposedAction();
}

// Loads the first local file and ignores the rest: for a web link, a.png and b.png, it loads
// a.png. The result says whether a local file was found, so one that fails to load shows its error
// and still returns true.
bool TConvertBitmapToContoursForm::DropFiles(const QList<QUrl>& aUrls) {
  for (const QUrl& url : aUrls) {
    if (!url.isLocalFile()) continue;
    try {
      LoadSourceImage(url.toLocalFile().toStdString());
    } catch (const std::exception& e) {
      ShowErrorMessage(e.what());
    }
    return true;  // the first dropped file only
  }
  return false;
}

// Serves three watched objects: the source label, its viewport and the zoom field's line edit.
bool TConvertBitmapToContoursForm::eventFilter(QObject* aObject, QEvent* aEvent) {
  // The source label and viewport are watched before the zoom box is created, so events can arrive
  // while there is no line edit to compare with.
  if (!edZoomFactor) return TQMBaseDialog::eventFilter(aObject, aEvent);  // still being built
  // The line edit is left out so that a double click there still selects text.
  if (aEvent->type() == QEvent::MouseButtonDblClick && aObject != edZoomFactor->lineEdit()) {
    LoadImageFromDialog();
    return true;
  }
  if (aObject == edZoomFactor->lineEdit() && aEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The line edit never sees this key press and so does not report editingFinished for it,
      // which is why the text is applied here.
      ApplyZoomText();
      return true;  // swallowed: Enter does not press "Generate"
    }
  }
  return TQMBaseDialog::eventFilter(aObject, aEvent);
}

}  // namespace vc
