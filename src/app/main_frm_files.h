#pragma once
// The main window's documents: what it needs of a docked font panel, the
// entries of its open queue and of the last-run list, and the small rules
// of its file actions (the default folder, the Reopen captions, the message
// for files that are not fonts).

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/collection_load.h"
#include "fontdata/font_data_types.h"
#include "runtime/threading_progress_types.h"

namespace vc {

class IActiveFontFrame;
class TAppSettings;
class TMainFormVellumcraft;
class TRecentFile;
class TTrueTypeFontManager;

// One entry of the open queue: a path and the member of a collection (-1:
// every member, or not a collection). Kept apart, so a "?" in a file name
// survives.
struct TQueueEntry {
  std::string Path;
  int32_t Index = -1;
  bool operator==(const TQueueEntry&) const = default;
};

// A command-line entry that is a switch ("/newproject"): a "/" and one word
// that names no file or folder. Absolute paths begin with "/" as well.
bool IsCommandLineSwitch(const std::string& aArg);

// "path?index" (the stored form of the last-run list).
std::string FormatQueueEntry(const TQueueEntry& aEntry);
// The reverse: the split is at the last "?" followed by a decimal integer
// that fits; without one the whole text is the path (index -1).
TQueueEntry ParseQueueEntry(const std::string& aText);
// The last-run list as stored: the entries' stored forms joined with ";",
// quoted where they hold a blank, a control character, '"' or ";".
std::string FormatLastRunList(const std::vector<TQueueEntry>& aEntries);
// The reverse; empty parts are left out.
std::vector<TQueueEntry> ParseLastRunList(const std::string& aText);

// Where a save dialog starts for a document named aFileName: its folder when
// that exists, else SaveDialogInitialDirNew; inside a fonts folder, the
// user's documents folder instead.
std::string DefaultSaveFolder(const std::string& aFileName, const TAppSettings& aSettings);
// A Reopen item's caption: the file name, with " <index>" for a member.
std::string ReopenCaption(const TRecentFile& aFile);
// The message after a queue run of aQueued entries of which aUnidentified
// were not font files (both at least 1).
std::string UnidentifiedFilesMessage(int aQueued, int aUnidentified);

// The template font a new document of aStyle starts from (a name of the
// window's template group); the Regular one for anything not listed.
std::string TemplateFontName(TFontSubfamilyStyle aStyle);

// What the new-font dialog chose.
struct TNewFontChoice {
  std::string FamilyName;
  TFontSubfamilyStyle Style = TFontSubfamilyStyle::fsfsRegular;
  bool Quadratic = true;        // else the outlines become cubic
  bool IncludeOutlines = true;  // the template's outlines are kept
};
// The new-font dialog shown modally: its choice, nothing when cancelled.
using TNewFontDialog = std::function<std::optional<TNewFontChoice>(QWidget* aOwner)>;

// One face chosen in the installed-fonts dialog: the file and the face
// number in a collection (-1 for a file of one font).
struct TInstalledFontChoice {
  std::string FileName;
  int32_t CollectionIndex = -1;
};
// The installed-fonts dialog shown modally: the chosen faces in list order,
// none when cancelled.
using TInstalledFontDialog = std::function<std::vector<TInstalledFontChoice>(QWidget* aOwner)>;

// A docked font document's panel as the main window uses it. The panel is a
// widget owned by the main window; this link lives as long as it.
class IFontDocumentPanel {
public:
  virtual ~IFontDocumentPanel() = default;
  virtual QWidget* PanelWidget() = 0;
  virtual IActiveFontFrame* PanelFrame() = 0;
  virtual TTrueTypeFontManager* PanelFontManager() = 0;
  // After docking: the overview sets itself up and adds its tab.
  virtual void InitializePanel() = 0;
  // The overview's close check: it may ask to save (Yes saves through
  // SaveToProject, No discards, Cancel refuses). With aForce it asks Yes/No
  // only and agrees whatever is answered.
  virtual bool CanClose(bool aForce) = 0;
  // Made from a template and never saved as a project.
  virtual bool IsTemplate() const = 0;
  virtual void SetIsTemplate(bool aValue) = 0;
  // After a save: the overview's caption and modified mark.
  virtual void ProjectSaved() = 0;
  // The overview prints its font.
  virtual void PrintFont() = 0;
};

// Makes the panel of a new document, owned by aWindow, with its overview
// wired to the window; the window docks and initialises it.
using TFontPanelFactory =
    std::function<IFontDocumentPanel*(TMainFormVellumcraft& aWindow, std::unique_ptr<TTrueTypeFontManager> aDocument)>;

// The font document's operations the window calls (the document does the
// work behind its progress window and reports its own errors).
struct TFontDocumentOperations {
  // Loads into a new document: the file at aPath (aMember < 0) or member
  // aMember of the collection at aPath.
  std::function<TActionStatus(TTrueTypeFontManager& aDocument, const std::string& aPath, int32_t aMember)> Load;
  // Loads the members of the collection at aPath into their new documents
  // at once (LoadCollectionMembers), handing each to aReady as soon as it
  // and those before it have opened. Unset: Load opens them one after the
  // other.
  std::function<void(const std::string& aPath, std::vector<TCollectionMember>& aMembers,
                     const TCollectionMemberReady& aReady)>
      LoadMembers;
  // Writes the project to its file name; true when written.
  std::function<bool(TTrueTypeFontManager& aDocument, bool aBackup)> SaveProject;
  std::function<bool(TTrueTypeFontManager& aDocument)> ExportDesktop;
  std::function<bool(TTrueTypeFontManager& aDocument)> ExportWoff;
  std::function<bool(TTrueTypeFontManager& aDocument, const std::string& aPath)> SaveUFO;
  std::function<bool(TTrueTypeFontManager& aDocument, const std::string& aPath)> SaveDesignspace;
  std::function<bool(TTrueTypeFontManager& aDocument, const std::string& aPath)> SaveGlyphs;
};

// The document's own operations (TTrueTypeFontManager's load, save and
// export).
TFontDocumentOperations ProgramDocumentOperations();

// The open dialog: the chosen files, none when cancelled.
using TOpenFilesPicker = std::function<std::vector<std::string>(
    QWidget* aOwner, const std::string& aTitle, const std::string& aFilter, int aFilterIndex,
    const std::string& aStartFolder)>;

}  // namespace vc
