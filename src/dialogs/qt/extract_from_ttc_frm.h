#pragma once
// "Extract Fonts from OpenType Font Collection Wizard": splits a collection
// file (.ttc, .otc) into font files. Page one takes the collection, the
// destination folder and a file-name prefix; page two lists the faces with
// check boxes and the file each becomes (prefix + face number + ".ttf").
// The dialog owns the collection object whose face list carries the
// choice; TExportFromTTCThread writes the chosen faces on a worker while a
// progress dialog shows.
//
// Caller order: create, SetFilename (may be empty), Initialize, exec(); on
// acceptance run a TExportFromTTCThread over Collection() with Filename(),
// DestinationFolder() and DestinationPrefix(), and free the worker before
// the dialog. ExecuteExtractFromTTC does all of it.

#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"
#include "runtime/threading_progressthread.h"
#include "tables/true_type_collection.h"

class QFileDialog;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace vc {

class TAppSettings;

// Writes the faces the collection's face list selects. The collection
// reports progress through the worker and stops at its termination.
class TExportFromTTCThread : public TProgressThreadEx {
public:
  TExportFromTTCThread(TTrueTypeCollection& aCollection, std::string aSourceFileName, std::string aDestFolder,
                       std::string aDestFilePrefix);
  ~TExportFromTTCThread() override;

protected:
  void DoWork() override;

private:
  TTrueTypeCollection& fCollection;
  const std::string fSourceFileName;
  const std::string fDestFolder;
  const std::string fDestFilePrefix;
};

class TExtractFromTTCForm : public TQMBaseDialog {
public:
  explicit TExtractFromTTCForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TExtractFromTTCForm() override;

  // The collection's path; setting it fills the first page: source, the
  // source's folder as destination (the Documents folder for a font folder)
  // and the file name without extension + "_" as prefix.
  const std::string& Filename() const { return FFilename; }
  void SetFilename(const std::string& aValue);
  // Shows the first page.
  void Initialize();

  TTrueTypeCollection& Collection() { return TheTrueTypeCollection; }
  std::string DestinationFolder() const;
  std::string DestinationPrefix() const;

  QStackedWidget* pcPages;
  QWidget* tsTrueTypeCollection;
  QWidget* tsTrueTypeFonts;
  QLineEdit* edSourceFile;
  QToolButton* btnSourceFile;
  QLineEdit* edDestinationFolder;
  QToolButton* btnDestinationFolder;
  QLineEdit* edDestinationPrefix;
  QTreeWidget* lvFonts;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  // The browse dialogs (not native, so they can be driven).
  QFileDialog* OpenDialog;
  QFileDialog* FolderDialog;

private:
  void UpdateNext();
  void NextClick();
  void BackClick();
  void BrowseSource();
  void BrowseDestination();

  TAppSettings& fSettings;
  std::string FFilename;
  TTrueTypeCollection TheTrueTypeCollection;
};

// The wizard for aFileName (may be empty), then the extraction of the
// chosen faces under a progress dialog ("Extracting fonts"), which reports
// an error itself.
void ExecuteExtractFromTTC(QWidget* aOwner, TAppSettings& aSettings, const std::string& aFileName);

}  // namespace vc
