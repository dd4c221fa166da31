/*
 * Draws a picture from a file or the clipboard onto an opaque white canvas and copies its pixels
 * into a TBitmap32, so transparent parts come out white. Both entry points share that conversion
 * and assign the caller's bitmap only once a picture was obtained, so a failure leaves its old
 * content.
 */
#include "tools/qt/graphics_utils_ex.h"

#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QPainter>

#include "runtime/utils_exceptions.h"

namespace vc {

namespace {

std::function<void()>& BeepHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetGraphicsBeepHook(std::function<void()> aHook) { BeepHook() = std::move(aHook); }

TBitmap32 BitmapFromImageOnWhite(const QImage& aImage) {
  QImage canvas(aImage.size(), QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  {
    // The inner block ends the painter before the canvas rows are read.
    QPainter painter(&canvas);
    painter.drawImage(0, 0, aImage);
  }
  TBitmap32 out(canvas.width(), canvas.height());
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x) out.SetPixel(x, y, row[x]);
  }
  return out;
}

QImage ImageFromBitmap(const TBitmap32& aBitmap) {
  QImage image(aBitmap.Width, aBitmap.Height, QImage::Format_ARGB32);
  for (int y = 0; y < aBitmap.Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < aBitmap.Width; ++x) row[x] = aBitmap.Pixel(x, y);
  }
  return image;
}

void LoadImageToBitmap(const std::string& aFileName, TBitmap32& aBitmap) {
  // The limit is static in Qt: it also holds for later QImageReader objects elsewhere in the
  // process.
  QImageReader::setAllocationLimit(256);
  QImageReader reader(QString::fromStdString(aFileName));
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull())
    throw EReadException("Cannot read the image " + aFileName + ": " + reader.errorString().toStdString());
  aBitmap = BitmapFromImageOnWhite(image);
}

bool PasteFromClipboard(TBitmap32& aBitmap) {
  const QImage image = QApplication::clipboard()->image();
  if (image.isNull()) {
    if (BeepHook())
      BeepHook()();
    else
      QApplication::beep();
    return false;
  }
  aBitmap = BitmapFromImageOnWhite(image);
  return true;
}

}  // namespace vc
