/*
 * Shows the start window and builds the shared data modules behind it, one step per timer tick.
 * Execute runs the window modally, showEvent starts the timer, and each tick calls RunStep and
 * then moves fInitStep on by one. The modules go into the caller's TStartupModules, so they
 * outlive the window. The window ends by accept after the last step, or by reject when a step
 * throws, which fFailed records.
 */
#include "app/forms_splash.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/media/datamodule_resources.h"
#include "app/media/dmfmx_unit.h"
#include "fontdata/reference_data.h"
#include "runtime/global_texts.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_exceptionhandler.h"

#include "app/global_datamodule.h"

namespace vc {

// Both are defined here, where the module types are complete: the header only declares them, and
// unique_ptr needs the full type to delete. Members go in reverse order of declaration, so Global
// is destroyed first and ResourceModule last.
TStartupModules::TStartupModules() = default;
TStartupModules::~TStartupModules() = default;

namespace {

// The header: the product name on a dark band with a pen nib for a logo.
QPixmap HeaderPicture() {
  const int width = 420, height = 130;
  QPixmap pixmap(width, height);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, width, height);
  band.setColorAt(0, QColor(0x1a, 0x23, 0x7e));
  band.setColorAt(1, QColor(0x00, 0x69, 0x7c));
  p.fillRect(pixmap.rect(), band);
  // The logo: a nib drawn as two curves meeting at a point.
  QPainterPath nib;
  // Both curves share their end points, (40, 28) and (60, 104), so the outline closes without a
  // further line.
  nib.moveTo(40, 28);
  nib.cubicTo(78, 40, 86, 78, 60, 104);
  nib.cubicTo(34, 78, 42, 40, 40, 28);
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(QColor(0xff, 0xc1, 0x07));
  p.drawPath(nib);
  p.drawLine(QPointF(52, 52), QPointF(60, 100));
  QFont title = QApplication::font();
  title.setPixelSize(34);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(100, 22, width - 110, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vellumcraft"));
  QFont sub = QApplication::font();
  sub.setPixelSize(14);
  p.setFont(sub);
  p.drawText(QRect(102, 72, width - 110, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Quillmark font editor"));
  return pixmap;
}

// The vector-canvas warm-up: a filled and stroked ellipse on a 10 x 10 image,
// copied into a second image and back.
void WarmUpDrawing() {
  QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    // The block ends this painter before the canvas is read as an image below.
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(QPen(Qt::red, 1));
    p.drawEllipse(QRectF(1, 1, 8, 8));
  }
  QImage copy(10, 10, QImage::Format_RGB32);
  {
    QPainter p(&copy);
    p.drawImage(0, 0, canvas);
  }
  QPainter back(&canvas);
  back.drawImage(0, 0, copy);
}

}  // namespace

TSplashFormVellumcraft::TSplashFormVellumcraft(TStartupModules& aModules, QWidget* aParent)
    : TQMBaseDialog(aParent), fModules(aModules) {
  setObjectName(QStringLiteral("SplashFormVellumcraft"));
  setWindowTitle(QStringLiteral("Vellumcraft"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  auto* header = new QLabel(this);
  header->setObjectName(QStringLiteral("imgHeader"));
  header->setPixmap(HeaderPicture());
  layout->addWidget(header);
  lblProgress = new QLabel(this);
  lblProgress->setObjectName(QStringLiteral("lblProgress"));
  lblProgress->setContentsMargins(12, 0, 12, 0);
  layout->addWidget(lblProgress);
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setRange(0, 100);
  pbProgress->setValue(0);
  pbProgress->setTextVisible(false);
  auto* barRow = new QHBoxLayout;
  barRow->setContentsMargins(12, 0, 12, 0);
  barRow->addWidget(pbProgress);
  layout->addLayout(barRow);
  // Six working steps and the closing one take seven ticks, so a full run lasts at least about 350
  // ms.
  tmrInitSteps.setInterval(50);
  connect(&tmrInitSteps, &QTimer::timeout, this, &TSplashFormVellumcraft::tmrInitStepsTimer);
}

TSplashFormVellumcraft::~TSplashFormVellumcraft() = default;

void TSplashFormVellumcraft::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  // The first step runs on the first tick, once the window is on screen.
  if (fInitStep != TInitStep::isDone) tmrInitSteps.start();
}

void TSplashFormVellumcraft::RunStep() {
  QString label = QString::fromStdString(TranslateSnippet(GlobalTextLoadingData));
  int progress = pbProgress->value();
  switch (fInitStep) {
    case TInitStep::isStart:
      progress = 5;
      break;
    case TInitStep::isInitResourceModule:
      fModules.ResourceModule =
          std::make_unique<TResourceModule>(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
      progress = 20;
      break;
    case TInitStep::isInitGlobalNon:
      fModules.GlobalNon = std::make_unique<TdmGlobalNon>();
      fModules.GlobalNon->InitFontData();
      progress = 40;
      break;
    case TInitStep::isInitGlobal:
      WarmUpDrawing();

      fModules.Global = std::make_unique<TdmGlobal>();

      progress = 60;
      break;
    case TInitStep::isDMUnit:
      fModules.Dm = std::make_unique<Tdm>();
      progress = 80;
      break;
    case TInitStep::isDMFMX:
      fModules.Dmfmx = std::make_unique<TDMFMX>();
      label = QString::fromStdString(TranslateSnippet(GlobalTextDone));
      progress = 100;
      break;
    case TInitStep::isDone:
      // The tick after the last step makes nothing: it closes the window, so the full bar and its
      // label stay visible for one more interval. The return skips the label update and the trace.
      tmrInitSteps.stop();
      accept();
      return;
  }
  lblProgress->setText(label);
  pbProgress->setValue(progress);
  ProgramTrace("splash: " + std::to_string(progress) + " " + label.toStdString());
}

void TSplashFormVellumcraft::tmrInitStepsTimer() {
  try {
    RunStep();
  } catch (const std::exception& e) {
    // A step that fails would fail again on every tick (a damaged reference
    // file stays damaged): report it once and end without a main window.
    tmrInitSteps.stop();
    fFailed = true;
    // The timer is already stopped, so a report that runs its own event loop cannot let another
    // tick in.
    TExceptionHandler::HandleApplicationException(e);
    reject();
    return;
  }
  // Reached only when RunStep returned, so after a failure fInitStep still names the step that
  // threw. isDone is the last value and is not advanced, which keeps the cast within the enum.
  if (fInitStep != TInitStep::isDone) fInitStep = static_cast<TInitStep>(static_cast<int>(fInitStep) + 1);
}

// A false result with aFailed false means the window was closed early; with aFailed true, a step
// threw.
bool TSplashFormVellumcraft::Execute(TStartupModules& aModules, bool* aFailed) {
  TSplashFormVellumcraft form(aModules);
  const bool ok = form.exec() == QDialog::Accepted;
  if (aFailed) *aFailed = form.Failed();
  return ok;
}

}  // namespace vc
