#pragma once
// The document host of the windowed program: the system beep, workers under
// the progress window, Qt's own (non-native) file dialogs, and the main
// window as the owner of them all. Installed for its lifetime, together with
// the web font test's preview page writer.

#include <QPointer>
#include <QWidget>

#include "document/document_ui.h"

namespace vc {

class TQtDocumentUI final : public IDocumentUI {
public:
  explicit TQtDocumentUI(QWidget* aMainWindow);
  ~TQtDocumentUI() override;
  TQtDocumentUI(const TQtDocumentUI&) = delete;
  TQtDocumentUI& operator=(const TQtDocumentUI&) = delete;

  void Beep() override;
  void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string& aCaption,
                 bool aOwnedByMainWindow) override;
  void RunWorkerModeless(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string& aCaption) override;
  std::optional<std::string> AskOpenFile(const TFileQuestion& aQuestion) override;
  std::optional<std::string> AskSaveFile(const TFileQuestion& aQuestion) override;
  std::optional<std::string> AskFolder(const TFileQuestion& aQuestion) override;
  void* MainWindow() override { return fMainWindow.data(); }
  // The wide warning dialog, owned by the active window (else the main
  // window).
  TWideWarningAnswer ShowWideWarning(const std::string& aTitle, const std::string& aMessage, bool aYesNo) override;
  // The main window's status bar message (when the main window is a
  // QMainWindow).
  void ShowStatus(const std::string& aText) override;

  // "Caption (*.a *.b)" per filter, as the file dialog takes them.
  static QStringList NameFilters(const std::vector<TFileFilter>& aFilters);
  // Registers the web font test's page writer (TWebFontDemo) with the
  // documents; an empty registration removes it again.
  static void InstallWebFontDemo(bool aInstall);

private:
  QPointer<QWidget> fMainWindow;
  IDocumentUI* fPrevious;
};

}  // namespace vc
