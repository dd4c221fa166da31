#include "document/qt/clipboard_access_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vc {

namespace {

// Types Qt fills in itself from the text and the image.
bool OwnedByQt(const QString& aFormat) {
  return aFormat == QLatin1String("text/plain") || aFormat.startsWith(QLatin1String("text/plain;")) ||
         aFormat == QLatin1String("application/x-qt-image");
}

}  // namespace

TClipboardContent TQtClipboardBackend::Read() {
  TClipboardContent content;
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return content;
  for (const QString& format : data->formats()) {
    if (OwnedByQt(format)) continue;
    const QByteArray bytes = data->data(format);
    content.Data[format.toStdString()].assign(bytes.begin(), bytes.end());
  }
  if (data->hasText()) content.Text = data->text().toStdString();
  content.HasImage = data->hasImage();
  return content;
}

void TQtClipboardBackend::Write(const TClipboardContent& aContent) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  auto* data = new QMimeData;
  for (const auto& [mime, bytes] : aContent.Data)
    data->setData(QString::fromStdString(mime),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  if (aContent.Text) data->setText(QString::fromStdString(*aContent.Text));
  clipboard->setMimeData(data);
}

namespace {
TQtClipboardBackend& TheBackend() {
  static TQtClipboardBackend backend;
  return backend;
}
IClipboardBackend* gPrevious = nullptr;
bool gInstalled = false;
}  // namespace

void InstallQtClipboard() {
  if (gInstalled) return;
  gPrevious = RegisterClipboardBackend(&TheBackend());
  gInstalled = true;
}

void UninstallQtClipboard() {
  if (!gInstalled) return;
  RegisterClipboardBackend(gPrevious);
  gPrevious = nullptr;
  gInstalled = false;
}

}  // namespace vc
