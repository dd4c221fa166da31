#pragma once
// The about dialog: product name, version, copyright, operating system and
// memory, a link to the maker's web site and the credits text. Typing 4 then
// 2 shows the hidden "Crash" button, which raises an exception through the
// program's exception handler (to try error reports).

#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace vc {

class TAbstractAboutDialog : public TQMBaseDialog {
public:
  explicit TAbstractAboutDialog(QWidget* aParent = nullptr);

  // Makes a dialog of class TDialog, gives it the credits, shows it modally
  // and frees it.
  template <class TDialog>
  static void ShowModalEx(const std::string& aCredits, QWidget* aParent = nullptr) {
    TDialog dialog(aParent);
    dialog.SetCredits(aCredits);
    dialog.exec();
  }

  void SetCredits(const std::string& aCredits);
  const std::string& Credits() const { return fCredits; }
  // The font sizes and centring of the texts, and the credits picture.
  void ArrangeControls();
  void DrawCredits();

  static constexpr const char* kCrashMessage = "We hope you enjoyed clicking this crash button";

protected:
  void showEvent(QShowEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;

  QWidget* pnlBackground = nullptr;
  QLabel* imgHeader = nullptr;
  QLabel* lblAppName = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblCopyright = nullptr;
  QLabel* lblWinVersion = nullptr;
  QLabel* lblMemAvailable = nullptr;
  QLabel* lblMemory = nullptr;
  QToolButton* sbCrash = nullptr;
  QLabel* llblDomainName = nullptr;
  QScrollArea* pnlCredits = nullptr;
  QLabel* imgCredits = nullptr;
  QPushButton* btnClose = nullptr;

private:
  std::string fCredits;
  int fCrashCount = 0;
  bool fCreated = false;
};

class TAboutDialog : public TAbstractAboutDialog {
public:
  explicit TAboutDialog(QWidget* aParent = nullptr);
};

// The acknowledgement of the libraries the program links.
std::string AboutCredits();

}  // namespace vc
