#pragma once
// The font-export settings of one project: how a desktop font (.ttf/.otf)
// and a web font (.woff/.woff2) are made and where they go. The settings are
// the project's (its export-settings store, sections "options.ttf" and
// "options.woff", the keys the exporter reads); the dialog reads them when
// it is made and writes them on OK.
//
// The caller's order: construct with the project and the application
// settings, Initialize with the style, exec(); OK writes the store itself,
// so there is no Finalize. In the two export styles OK checks the output
// path of the style's page and keeps the dialog open after an error (the
// values entered are written to the store even then).

#include <string>

#include "runtime/kbl_language_manager.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace vc {

class TAppSettings;
class TFontContainer;
class TMemIniFileEx;
class TVellumcraftProject;

extern const TSnippetRec FormFontExportDesktop;
extern const TSnippetRec FormFontExportWeb;

enum class TExportSettingsFormStyle { esfsExportFont, esfsExportWebfont, esfsSettings };

// The folder lies in a font folder: one fontconfig reads fonts from, the
// system's font folder or the user's (a font exported there would be
// installed while it is still being written).
bool InFontFolder(const std::string& aFolder);

class TExportSettingsForm : public TQMBaseDialog {
public:
  // The controls of one page; the desktop page's names carry "TTF", the web
  // page's "WOFF". Version exists on the web page only.
  struct TPage {
    QWidget* Sheet = nullptr;
    QLabel* lblExport = nullptr;
    QComboBox* cbExport = nullptr;
    QLabel* lblVersion = nullptr;
    QComboBox* cbVersion = nullptr;
    QLabel* lblOutlineFormat = nullptr;
    QComboBox* cbOutlineFormat = nullptr;
    QLabel* lblComponents = nullptr;
    QComboBox* cbComponents = nullptr;
    QLabel* lblContours = nullptr;
    QComboBox* cbContours = nullptr;
    QLabel* lblColor = nullptr;
    QComboBox* cbColor = nullptr;
    QLabel* lblGlyphNames = nullptr;
    QComboBox* cbGlyphNames = nullptr;
    QLabel* lblHinting = nullptr;
    QComboBox* cbHinting = nullptr;
    QLabel* lblOpenContours = nullptr;
    QComboBox* cbOpenContours = nullptr;
    QLabel* lblOutputPath = nullptr;
    QLineEdit* edOutputPath = nullptr;
    QToolButton* btnOutputPath = nullptr;
    QLabel* lblExistingFiles = nullptr;
    QComboBox* cbExistingFiles = nullptr;
    bool Web = false;
    std::string Section;
  };

  // Reads the project's settings into the controls (LoadSettings). The
  // project and its font outlive the form.
  TExportSettingsForm(TVellumcraftProject& aProject, TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TExportSettingsForm() override;

  // Stores the style and sets the page shown and the captions.
  void Initialize(TExportSettingsFormStyle aStyle);

  // The output edit of the page holds a file path (not a folder): always
  // for a static font, for a variable font when the page's "Export" list
  // shows "Variable font" or "Current layer".
  bool IsSingleFileExport(const TPage& aPage) const;
  // Not empty, an existing folder, and not inside a font folder.
  bool IsUsableExportFolder(const std::string& aFolder) const;
  // Where browsing starts: the first usable of the text (less a trailing
  // "/"), the project file's folder and SaveDialogInitialDirNew; else the
  // user's documents folder.
  std::string GetStartFolder(const std::string& aText) const;

  // Recomputes captions, paths and enabled states of both pages.
  void UpdateGui();
  // Writes every list and the output paths of both pages, then "version" 2
  // in the section with the empty name.
  void SaveSettings();

  TExportSettingsFormStyle Style() const { return fStyle; }

  QTabWidget* pcTabs;
  TPage Desktop;
  TPage Web;
  QPushButton* btnSubsets;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  // OK: checks the output (export styles), writes the settings and closes
  // with mrOk unless the check failed.
  void accept() override;
  // Cancel and Escape close with mrCancel, writing nothing.
  void reject() override;

protected:
  void LanguageChanged(const std::string& aLang) override;

private:
  TVellumcraftProject& fProject;
  TFontContainer& fFont;
  TMemIniFileEx& fSettings;
  TAppSettings& fAppSettings;
  TExportSettingsFormStyle fStyle = TExportSettingsFormStyle::esfsSettings;
  bool fUpdating = false;

  void BuildPage(TPage& aPage);
  void LoadSettings();
  void LoadPage(TPage& aPage);
  void UpdatePage(TPage& aPage);
  void SavePage(const TPage& aPage);
  void ApplyCaptions();
  void Browse(TPage& aPage);
  void EditSubsets();
  // The output check of OK on the page; false after showing the error.
  bool CheckOutputPath(const TPage& aPage);
};

}  // namespace vc
