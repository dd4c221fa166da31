#pragma once
// The program's clipboard on the system clipboard (QClipboard): the
// content is one QMimeData whose formats are the MIME types of the format
// table, the text as plain text, and any image the clipboard can give.
// Installed by the application at start-up; needs a QGuiApplication.

#include "document/clipboard_access.h"

namespace vc {

class TQtClipboardBackend : public IClipboardBackend {
public:
  bool HasData(const std::string& aMime) override;
  bool ReadData(const std::string& aMime, std::vector<uint8_t>& aData) override;
  std::optional<std::string> ReadText() override;
  bool HasImage() override;
  void Write(const TClipboardContent& aContent) override;
};

// The one backend of the program, installed with RegisterClipboardBackend,
// together with the editable texts' (TSmartText) plain-text clipboard over
// it; uninstalling restores what was there before.
void InstallQtClipboard();
void UninstallQtClipboard();

}  // namespace vc
