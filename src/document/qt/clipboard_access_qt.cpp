#include "document/qt/clipboard_access_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "fontdata/smart_text.h"

namespace vc {

namespace {

const QMimeData* Current() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

}  // namespace

bool TQtClipboardBackend::HasData(const std::string& aMime) {
  const QMimeData* data = Current();
  return data && data->hasFormat(QString::fromStdString(aMime));
}

bool TQtClipboardBackend::ReadData(const std::string& aMime, std::vector<uint8_t>& aData) {
  const QMimeData* data = Current();
  const QString mime = QString::fromStdString(aMime);
  if (!data || !data->hasFormat(mime)) return false;
  const QByteArray bytes = data->data(mime);
  aData.assign(bytes.begin(), bytes.end());
  return true;
}

std::optional<std::string> TQtClipboardBackend::ReadText() {
  const QMimeData* data = Current();
  if (!data || !data->hasText()) return std::nullopt;
  return data->text().toStdString();
}

bool TQtClipboardBackend::HasImage() {
  const QMimeData* data = Current();
  return data && data->hasImage();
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

// Cut, copy and paste of the editable texts (the glyph editor's text run,
// preview texts) as plain text on the program's clipboard.
class TSmartTextProgramClipboard final : public ISmartTextClipboard {
public:
  bool ReadText(std::string& aText) override {
    const std::optional<std::string> text = ClipboardGetText();
    if (!text) return false;
    aText = *text;
    return true;
  }
  bool WriteText(const std::string& aText) override {
    try {
      TClipboardBracket bracket;
      ClipboardSetTextRetry(aText);
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }
};
std::shared_ptr<ISmartTextClipboard> gPreviousTextClipboard;
}  // namespace

void InstallQtClipboard() {
  if (gInstalled) return;
  gPrevious = RegisterClipboardBackend(&TheBackend());
  gPreviousTextClipboard = TSmartText::SetClipboard(std::make_shared<TSmartTextProgramClipboard>());
  gInstalled = true;
}

void UninstallQtClipboard() {
  if (!gInstalled) return;
  RegisterClipboardBackend(gPrevious);
  TSmartText::SetClipboard(std::move(gPreviousTextClipboard));
  gPreviousTextClipboard = nullptr;
  gPrevious = nullptr;
  gInstalled = false;
}

}  // namespace vc
