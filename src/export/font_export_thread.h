#pragma once
// Font export in a worker thread, so that the user interface stays
// responsive and shows progress. A thread owns one exporter and its options,
// runs one export (to its stream, to FileName, or into Folder), forwards
// abort requests, and afterwards reports a failed hinting run to the user
// (CheckStatus). TTrueTypeFontExportThread writes desktop fonts (settings
// section "options.ttf"), TWoffExportThread web fonts ("options.woff").
//
// The creator makes the thread (suspended), may change Options, hooks the
// events, starts it, waits for it, calls CheckStatus on the main thread and
// may read the exporter until it frees the thread.

#include <functional>
#include <memory>
#include <string>

#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "runtime/streams_stream.h"
#include "runtime/threading_progressthread.h"

namespace vc {

class TFontContainer;
class TMemIniFile;

class TAbstractFontExportThread : public TProgressThreadEx {
public:
  // Options from aSettings' section aSection, or the defaults without
  // settings; the exporter works at the font's current layer. Neither the
  // font nor the settings are owned; the font must outlive the thread.
  TAbstractFontExportThread(TFontContainer& aFontContainer, const TMemIniFile* aSettings,
                            const std::string& aSection);
  ~TAbstractFontExportThread() override;

  // Asks the exporter to stop at its next check (and a hinting run to end).
  void Abort() override;

  TOpenTypeExporter& Exporter() { return *fExporter; }
  TAbstractTTFExportOptions& Options() { return *fOptions; }
  // Set before the start: the export goes to Stream instead of a file.
  bool ExportToStream() const { return fExportToStream; }
  void SetExportToStream(bool aValue) { fExportToStream = aValue; }
  TMemoryStream& Stream() { return fStream; }

  bool Aborted() const { return fExporter->Aborted(); }
  bool HinterFailed() const { return fExporter->DidHintingFail(); }
  // "(%.8x) %s": the hinting run's exit code as eight hexadecimal digits
  // and its message.
  std::string HinterFailMsg() const;

  // Main thread, after a completed run: when the export was not aborted and
  // hinting failed, asks whether to go to the support forum, and opens it
  // on Yes.
  void CheckStatus();

  // What opening the support forum does; the application sets it at
  // start-up (tests set their own). Without one, Yes only logs.
  using TOpenForumFunction = std::function<void()>;
  static void SetOpenForumFunction(TOpenForumFunction aFunction);

protected:
  // As above, the thread named aThreadName.
  TAbstractFontExportThread(TFontContainer& aFontContainer, const TMemIniFile* aSettings, const std::string& aSection,
                            const std::string& aThreadName);
  void DoWork() override;

private:
  std::unique_ptr<TAbstractTTFExportOptions> fOptions;
  bool fExportToStream = false;
  TMemoryStream fStream;
  TFontContainer& fFontContainer;
  std::unique_ptr<TOpenTypeExporter> fExporter;
};

class TTrueTypeFontExportThread : public TAbstractFontExportThread {
public:
  // Section "options.ttf"; desktop glyphs and destination.
  TTrueTypeFontExportThread(TFontContainer& aFontContainer, const TMemIniFile* aSettings);
};

class TWoffExportThread : public TAbstractFontExportThread {
public:
  // Section "options.woff"; no legacy data (Macintosh names and cmap
  // records, DSIG) whatever the section says, web glyphs and destination.
  TWoffExportThread(TFontContainer& aFontContainer, const TMemIniFile* aSettings);
};

}  // namespace vc
