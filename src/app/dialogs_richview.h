#pragma once
// The rich-text dialog base and the welcome dialog.
//
// TRichViewDialog renders its content (bracket markup, utils_richviewubb.h)
// into the read-only view rvContent and fits its height to it: from a
// minimum of 300 px it shrinks in 10 px steps while everything is visible,
// grows in 10 px steps while something is not (up to the monitor's height
// less 100 px), then adds 20 px. Clicking a link opens its target: "$name"
// targets go to DoJump, others to OpenURL (https and mailto only).

#include <QPixmap>

#include <string>
#include <vector>

#include "app/utils_richviewubb.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace vc {

class TAppSettings;

// The banner of the program's dialogs: aTitle on a gradient.
QPixmap DialogHeaderPicture(int aWidth, int aHeight, const QString& aTitle);

class TRichViewDialog : public TQMBaseDialog {
public:
  explicit TRichViewDialog(QWidget* aParent = nullptr);

  // Rebuilds the content in the new language.
  void LanguageChanged(const std::string& aLang) override;
  // Opens an https or mailto target; others do nothing.
  virtual void OpenURL(const std::string& aURL);
  virtual void DoJump(const std::string& aTarget);
  virtual void GetContent(std::string& aText);

  // Parses GetContent into the view and fits the height.
  void BuildContent();
  void FitHeight();
  // A click on the link with jump number aJump.
  void LinkClicked(int aJump);

  QTextBrowser* Content() const { return rvContent; }
  const std::vector<std::string>& URLs() const { return fURLs; }
  static constexpr int kMinimumHeight = 300;

  // The text styles at a density: the program's styles with their sizes in
  // pixels of aPixelsPerInch (a point is 1/72 inch).
  static TRichTextStyles ScaledStyles(int aPixelsPerInch);
  // Takes the message font and the text styles at aPixelsPerInch and
  // rebuilds the content; nothing when the density is the current one.
  void ChangeScale(int aPixelsPerInch);
  // The density the styles are scaled to.
  int PixelsPerInch() const { return fPixelsPerInch; }
  const TRichTextStyles& Styles() const { return fStyles; }

protected:
  void showEvent(QShowEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  // The bottom row of descendants (the check box and button of the welcome
  // dialog).
  QWidget* BottomRow() const { return fBottomRow; }

  QWidget* pnlBackground = nullptr;
  QLabel* imgHeader = nullptr;
  QTextBrowser* rvContent = nullptr;

private:
  // Follows the monitor the dialog is on and that monitor's density.
  void WatchScreen();
  int MonitorPixelsPerInch() const;

  std::vector<std::string> fURLs;
  QWidget* fBottomRow = nullptr;
  bool fCentred = false;
  TRichTextStyles fStyles;
  int fPixelsPerInch = 0;
  QMetaObject::Connection fScreenConnection;
  QMetaObject::Connection fDpiConnection;
};

class TAbstractWelcomeDialog : public TRichViewDialog {
public:
  explicit TAbstractWelcomeDialog(QWidget* aParent = nullptr);
  virtual void Initialize() {}
  QCheckBox* ShowStartup() const { return cbShowStartup; }

protected:
  QCheckBox* cbShowStartup = nullptr;
  QPushButton* btnClose = nullptr;
};

// The welcome dialog of the program's start; freed when closed.
class TWelcomeForm : public TAbstractWelcomeDialog {
public:
  // The check box shows aSettings.OnStartupShowWelcome; destroying the
  // dialog stores its state there. aSettings must outlive the dialog.
  explicit TWelcomeForm(TAppSettings& aSettings, QWidget* aParent = nullptr);
  ~TWelcomeForm() override;

  void GetContent(std::string& aText) override;
  // "pdf": the user manual; "help": the help file's contents.
  void DoJump(const std::string& aTarget) override;

  // The welcome markup.
  static std::string WelcomeMarkup();

private:
  TAppSettings& fSettings;
};

}  // namespace vc
