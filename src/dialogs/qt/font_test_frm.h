#pragma once
// The font test window: an editable text in the font being edited, with
// its size, underline, strike-through and reading order, the text samples
// (dialogs/text_samples.h) in a drop-down list, and printing.
//
// TFontTestHost is the document's way to it: it makes the exported file
// usable by name for this program (QFontDatabase) and for other programs
// (a private folder inside the user's font folder, with fontconfig's cache
// refreshed), shows the window, and undoes both afterwards.
//
// Caller order: create, set TheFontName, the caption and ShowColorWarning,
// Initialize, exec(), Finalize (stores the settings and the samples).
//
// The window's placement is read when it is first shown and written when it
// goes (the host's hooks: "Position\Test Window", maximised state kept).

#include <map>
#include <string>

#include "dialogs/text_samples.h"
#include "document/true_type_font_manager_slots.h"
#include "runtime/qt/forms_placement.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QSpinBox;
class QTextEdit;
class QToolBar;

namespace vc {

class TAppSettings;

class TFontTestForm : public TQMBaseDialog {
public:
  TFontTestForm(TAppSettings& aSettings, QWidget* aOwner = nullptr, TFormPlacementHooks aPlacement = {});
  ~TFontTestForm() override;

  std::string TheFontName;
  bool ShowColorWarning = false;
  // "TextSamples.dat" in the settings folder unless set before Initialize.
  std::string SamplesFileName;

  void Initialize();
  void Finalize();
  // Prints the text in the text's font on aPrinter.
  void PrintTo(QPrinter& aPrinter) const;
  TTextSamples& TextSamples() { return fTextSamples; }
  // After a change of pixel density: the menu and toolbar icons at the new
  // scale and the size box's width.
  void ReinitDPIAwareness(int aPixelsPerInch);

  QToolBar* tbMain;
  QSpinBox* edSize;
  QAction* acUnderline;
  QAction* acStrikeOut;
  QComboBox* cbSamples;
  // Right-aligns Print and Close: its width is what the toolbar leaves.
  QWidget* tbSpacer;
  QAction* acPrint;
  QAction* acClose;
  QTextEdit* meText;
  QLabel* lblInfo;
  QMenu* pmText;
  QAction* acAddToSamples;
  QAction* acCut;
  QAction* acCopy;
  QAction* acPaste;
  QAction* acPrintMenu;
  QAction* acDelete;
  QAction* acSelectAll;
  QAction* acRightToLeft;
  QAction* acEditSamples;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;

private:
  void UpdateSpacerWidth();
  void FillSamples();
  void ShowText(const std::vector<std::string>& aLines);
  void ApplyFont();
  void SampleChosen(int aIndex);
  void TextEdited();
  void AddToSamples();
  void EditSamples();
  void Print();
  void SetRightToLeft(bool aValue);

  TAppSettings& fSettings;
  TFormPlacementHooks fPlacement;
  TTextSamples fTextSamples;
  bool fFilling = false;
  bool fShown = false;
};

// Makes aFileName usable while the window shows it: false (and nothing
// done) when the file does not exist. Removing undoes what adding did.
class TTemporaryFontResources {
public:
  ~TTemporaryFontResources();
  bool SetTemporaryFontResource(const std::string& aFileName, bool aAdd);
  // The copy other programs see, empty when aFileName is not added.
  std::string InstalledCopy(const std::string& aFileName) const;

private:
  struct TResource {
    std::string Folder;
    std::string Copy;
    int FontId = -1;
  };
  std::map<std::string, TResource> fResources;
};

class TFontTestHost : public IFontTestHost {
public:
  TFontTestHost(TAppSettings& aSettings, QWidget* aOwner, TFormPlacementHooks aPlacement = {});
  void AddFontResource(const std::string& aFileName) override;
  void RemoveFontResource(const std::string& aFileName) override;
  void ShowFontTest(const std::string& aCaption, const std::string& aFontName, bool aShowColorWarning) override;
  TTemporaryFontResources& Resources() { return fResources; }

private:
  TAppSettings& fSettings;
  QWidget* fOwner;
  TFormPlacementHooks fPlacement;
  TTemporaryFontResources fResources;
};

// Registers a host over aOwner; it goes (and is unregistered) with aOwner.
// Its windows keep their placement under "Test Window".
void InstallFontTestHost(TAppSettings& aSettings, QWidget* aOwner);

}  // namespace vc
