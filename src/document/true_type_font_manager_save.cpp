// Saving the project, writing sources and fonts, and the two quick font
// tests. Every operation hands its work to a worker of another unit and
// runs it under the progress window.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "document/document_ui.h"
#include "document/true_type_font_manager.h"
#include "export/font_export_thread.h"
#include "fontdata/fontglobalmetrics.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/debug_logging.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_meminifileex.h"
#include "runtime/utils_numbers.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Slots

namespace {

// The hooks through which other units plug in their workers. An unfilled slot is a normal state:
// the save and test methods check for it and tell the user that the function isn't available.
// FontTestHost is a plain pointer that is not owned here, so the host has to outlive its
// registration.
struct TSlots {
  TUFOImporterCreator UFOImporter;
  TDesignSpaceImporterCreator DesignSpaceImporter;
  TGlyphsCompilerCreator GlyphsCompiler;
  TGlyphScaleFunction GlyphScale;
  TUFOExportCreator UFOExporter;
  TDesignspaceExportCreator DesignspaceExporter;
  TGlyphsExportCreator GlyphsExporter;
  IFontTestHost* FontTestHost = nullptr;
  TWebFontDemoCreator WebFontDemo;
  TScriptQuoteFunction WebFontDemoQuote;
};

// The static sits inside the function so that it is built at first use. A unit that registers
// itself during static initialization therefore finds the slots ready, whatever order the units
// are initialized in.
TSlots& Slots() {
  static TSlots slots;
  return slots;
}

}  // namespace

// As with the other Register functions, a second registration replaces the first, and an empty
// creator switches the feature off again.
void RegisterUFOImporter(TUFOImporterCreator aCreator) { Slots().UFOImporter = std::move(aCreator); }
void RegisterDesignSpaceImporter(TDesignSpaceImporterCreator aCreator) {
  Slots().DesignSpaceImporter = std::move(aCreator);
}
void RegisterGlyphsCompiler(TGlyphsCompilerCreator aCreator) { Slots().GlyphsCompiler = std::move(aCreator); }
// The getters for callables return a reference to the slot itself, not a copy, so a reference kept
// by a caller shows a later registration too.
const TUFOImporterCreator& UFOImporter() { return Slots().UFOImporter; }
const TDesignSpaceImporterCreator& DesignSpaceImporter() { return Slots().DesignSpaceImporter; }
const TGlyphsCompilerCreator& GlyphsCompiler() { return Slots().GlyphsCompiler; }
void RegisterGlyphScale(TGlyphScaleFunction aFunction) { Slots().GlyphScale = std::move(aFunction); }
const TGlyphScaleFunction& GlyphScale() { return Slots().GlyphScale; }
void RegisterUFOExporter(TUFOExportCreator aCreator) { Slots().UFOExporter = std::move(aCreator); }
void RegisterDesignspaceExporter(TDesignspaceExportCreator aCreator) {
  Slots().DesignspaceExporter = std::move(aCreator);
}
void RegisterGlyphsExporter(TGlyphsExportCreator aCreator) { Slots().GlyphsExporter = std::move(aCreator); }
const TUFOExportCreator& UFOExporter() { return Slots().UFOExporter; }
const TDesignspaceExportCreator& DesignspaceExporter() { return Slots().DesignspaceExporter; }
const TGlyphsExportCreator& GlyphsExporter() { return Slots().GlyphsExporter; }
// Hands back the previous host so that a caller can put it back afterwards; nullptr removes the
// host without a replacement.
IFontTestHost* RegisterFontTestHost(IFontTestHost* aHost) {
  IFontTestHost* previous = Slots().FontTestHost;
  Slots().FontTestHost = aHost;
  return previous;
}
IFontTestHost* FontTestHost() { return Slots().FontTestHost; }
// The creator and the quote function are set together because TestFontWOFF needs both and refuses
// to run when either is empty.
void RegisterWebFontDemo(TWebFontDemoCreator aCreator, TScriptQuoteFunction aQuote) {
  Slots().WebFontDemo = std::move(aCreator);
  Slots().WebFontDemoQuote = std::move(aQuote);
}
const TWebFontDemoCreator& WebFontDemo() { return Slots().WebFontDemo; }
const TScriptQuoteFunction& WebFontDemoQuote() { return Slots().WebFontDemoQuote; }

namespace {

const TSnippetRec kCaptionSaveFontProject{"Dialogs.SaveFontProject", "Saving font project"};
const TSnippetRec kCaptionExportFontFile{"Dialogs.ExportFontFile", "Exporting font"};
const TSnippetRec kCaptionExportUFO{"Dialogs.ExportUFO", "Exporting font as UFO"};
const TSnippetRec kCaptionExportDesignspace{"Dialogs.ExportDesignspace", "Exporting font as designspace"};
const TSnippetRec kCaptionExportGlyphsFile{"Dialogs.ExportGlyphsFile", "Exporting font as Glyphs"};
const TSnippetRec kCaptionTestPrepareFont{"Dialogs.TestPrepareFont", "Preparing font for testing"};
const TSnippetRec kExportWritten{"Dialogs.ExportWritten", "Font exported to %s."};
const TSnippetRec kExportNoFile{"Dialogs.ExportNoFile", "No font file was written: the existing files were kept."};
// Holds two forms, one for a single warning and one for several, which is why it has a record type
// of its own.
const TNumberSnippetRec kExportWarningCount{"Dialogs.ExportWarningCount", "%d warning.", "%d warnings."};
const TSnippetRec kExportWarningsCaption{"Dialogs.ExportWarningsCaption", "Font exported with warnings"};

constexpr const char* kCrLf = "\r\n";

}  // namespace

void RegisterSaveTexts();
// A new plain snippet has to be added to this list by hand to be registered. The warning count has
// a different record type and so can't join the loop.
void RegisterSaveTexts() {
  for (const TSnippetRec* s : {&kCaptionSaveFontProject, &kCaptionExportFontFile, &kCaptionExportUFO,
                               &kCaptionExportDesignspace, &kCaptionExportGlyphsFile, &kCaptionTestPrepareFont,
                               &kExportWritten, &kExportNoFile, &kExportWarningsCaption})
    RegisterSnippet(*s);
  RegisterNumberSnippet(kExportWarningCount);
}

namespace {

void ReportNotAvailable() {
  MessageDlgTranslated(TranslateSnippet(GlobalTextNotAvailableYet), TMsgDlgType::mtInformation,
                       {TMsgDlgBtn::mbOK});
}

// A new folder only this user can enter (mkdtemp, mode 0700) in the
// system's temporary folder, with a trailing "/".
std::string MakePrivateTempFolder(const char* aPrefix) {
  // TMPDIR counts only when it is an absolute path; an unset, empty or relative value falls back
  // to /tmp. With the prefix "vc-fonttest" the pattern is then "/tmp/vc-fonttest-XXXXXX".
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/" + aPrefix + "-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern has to be a writable string and holds
  // the real folder name afterwards.
  if (!mkdtemp(pattern.data())) throw EWriteException("Cannot create a temporary folder for the font test");
  return pattern + "/";
}

// The first aCount code points of a UTF-8 text.
std::string FirstCodePoints(const std::string& aText, size_t aCount) {
  // Each round takes one lead byte and then its continuation bytes (10xxxxxx), so a cut can't
  // split a character. For "éa" and a count of 1, at goes from 0 to 1 and then over the second
  // byte of "é" to 2, and "é" is returned. A shorter text comes back whole.
  size_t at = 0;
  for (size_t n = 0; at < aText.size() && n < aCount; ++n) {
    ++at;
    while (at < aText.size() && (static_cast<unsigned char>(aText[at]) & 0xC0) == 0x80) ++at;
  }
  return aText.substr(0, at);
}

// The user's export choices that live in the application settings, not
// in the project (the web export keeps its own refusal of legacy data).
void ApplyUserExportSettings(TAbstractTTFExportOptions& aOptions, const TAppSettings& aSettings, bool aDesktop) {
  // A complete options object is read from the application settings, but only the fields below are
  // copied. Everything else in aOptions keeps the value it got from the project.
  const TAbstractTTFExportOptions user(aSettings);
  if (aDesktop) {
    aOptions.ExcludeLegacyFontData = user.ExcludeLegacyFontData;
    aOptions.ExcludeMacMappings = user.ExcludeMacMappings;
  }
  aOptions.ForceNotdef = user.ForceNotdef;
  aOptions.FlattenComponents = user.FlattenComponents;
  aOptions.ExcludeUnusedGlyphs = user.ExcludeUnusedGlyphs;
  aOptions.CompressOTLF = user.CompressOTLF;
}

// The result is read from the status that RunWorker fills, so it is valid only once RunWorker has
// returned. Callers that go on to use the worker's exporter call CheckStatus on the worker first.
bool RunAndSucceed(TProgressThreadEx& aWorker, const TSnippetRec& aCaption, bool aOwnedByMainWindow = true) {
  TActionStatus status;
  DocumentUI().RunWorker(status, aWorker, TranslateSnippet(aCaption), aOwnedByMainWindow);
  return status.StatusSucceeded();
}

}  // namespace

// ---------------------------------------------------------------------------
// Project and sources

bool TTrueTypeFontManager::SaveFontToProject(bool aCreateBackup) {
  // The backup is made before the save worker starts, so it can't contain anything from this save.
  if (aCreateBackup) fProject->CreateBackup();
  auto worker = std::make_unique<TProjectSaveThread>(*fProject);
  const bool succeeded = RunAndSucceed(*worker, kCaptionSaveFontProject);
  // The modified mark goes only after a successful save; after a failed one the document still
  // counts as changed.
  if (succeeded) fUndoRedoRepeat->ClearModifiedProperty();
  return succeeded;
}

bool TTrueTypeFontManager::SaveFontToUFO(const std::string& aFolder) {
  const TUFOExportCreator& creator = UFOExporter();
  // False from this method can mean a missing exporter as well as a failed run. In the first case
  // the user has already been told here, so the caller needs no message for it.
  if (!creator) {
    ReportNotAvailable();
    return false;
  }
  // This exporter is given one master, the default one, whereas the designspace and Glyphs
  // creators receive the whole font without a choice of master.
  std::unique_ptr<TProgressThreadEx> worker =
      creator(*fFontContainer, fFontContainer->FontMasters().DefaultMaster(), fProject->ExportSettings(), aFolder);
  return RunAndSucceed(*worker, kCaptionExportUFO);
}

bool TTrueTypeFontManager::SaveFontToDesignspace(const std::string& aFolder) {
  const TDesignspaceExportCreator& creator = DesignspaceExporter();
  if (!creator) {
    ReportNotAvailable();
    return false;
  }
  std::unique_ptr<TProgressThreadEx> worker = creator(*fFontContainer, fProject->ExportSettings(), aFolder);
  return RunAndSucceed(*worker, kCaptionExportDesignspace);
}

bool TTrueTypeFontManager::SaveFontToGlyphs(const std::string& aFileName) {
  const TGlyphsExportCreator& creator = GlyphsExporter();
  if (!creator) {
    ReportNotAvailable();
    return false;
  }
  std::unique_ptr<TProgressThreadEx> worker = creator(*fFontContainer, fProject->ExportSettings(), aFileName);
  return RunAndSucceed(*worker, kCaptionExportGlyphsFile);
}

// ---------------------------------------------------------------------------
// Fonts

bool TTrueTypeFontManager::ExportFontDesktop() {
  auto worker = std::make_unique<TTrueTypeFontExportThread>(*fFontContainer, &fProject->ExportSettings());
  // The worker has built its options from the project's settings by now; the user's settings are
  // laid over them and have to be in place before the worker runs.
  ApplyUserExportSettings(worker->Options(), AppSettings(), true);
  // Emptied before the run, so that a failed export doesn't leave the report of an earlier one
  // behind.
  fLastExport = {};
  const bool succeeded = RunAndSucceed(*worker, kCaptionExportFontFile);
  if (succeeded) {
    worker->CheckStatus();
    ReportExport(worker->Exporter());
  }
  return succeeded;
}

bool TTrueTypeFontManager::ExportFontWoff() {
  auto worker = std::make_unique<TWoffExportThread>(*fFontContainer, &fProject->ExportSettings());
  // With false, the two legacy exclusions keep the values the web export has set, and only the
  // common choices are taken from the user.
  ApplyUserExportSettings(worker->Options(), AppSettings(), false);
  fLastExport = {};
  const bool succeeded = RunAndSucceed(*worker, kCaptionExportFontFile);
  if (succeeded) {
    worker->CheckStatus();
    ReportExport(worker->Exporter());
  }
  return succeeded;
}

// Two files and two warnings give "Font exported to a.ttf, b.ttf. 2 warnings." in English. An
// empty file list gives the text that the existing files were kept, and a warning count can still
// follow it.
std::string TTrueTypeFontManager::ExportStatusText(const TExportReport& aReport) {
  std::string text;
  if (aReport.Files.empty()) {
    text = TranslateSnippet(kExportNoFile);
  } else {
    std::string files;
    for (const std::string& file : aReport.Files) files += (files.empty() ? "" : ", ") + file;
    text = TranslateSnippetFmt(kExportWritten, {files});
  }
  if (!aReport.Warnings.empty())
    text += " " + TranslateNumberSnippet(kExportWarningCount, int32_t(aReport.Warnings.size()));
  return text;
}

std::string TTrueTypeFontManager::ExportWarningText(const TExportReport& aReport) {
  // This line break and the one that starts each warning leave an empty line between the status
  // sentence and the list.
  std::string text = ExportStatusText(aReport) + kCrLf;
  for (const std::string& line : aReport.Warnings) text += std::string(kCrLf) + "- " + line;
  return text;
}

void TTrueTypeFontManager::ReportExport(const TOpenTypeExporter& aExporter) {
  // The report keeps the files and warnings in fLastExport because the exporter belongs to the
  // worker, which ends with the calling export method.
  fLastExport.Files = aExporter.FilesWritten();
  fLastExport.Warnings = aExporter.Warnings();
  DocumentUI().ShowStatus(ExportStatusText(fLastExport));
  // The writable settings take precedence when the document has them, as the user's answer below
  // is stored there.
  const bool warn = fWritableAppSettings ? fWritableAppSettings->WarnExportWarnings : AppSettings().WarnExportWarnings;
  // The status line has been shown by now in either case; only the warning window depends on there
  // being warnings and on the user's setting.
  if (fLastExport.Warnings.empty() || !warn) return;
  const TWideWarningAnswer answer =
      DocumentUI().ShowWideWarning(TranslateSnippet(kExportWarningsCaption), ExportWarningText(fLastExport), false);
  // Without writable settings the answer can't be kept, and the window appears again at the next
  // export with warnings.
  if (fWritableAppSettings) fWritableAppSettings->WarnExportWarnings = answer.ShowAgain;
}

// ---------------------------------------------------------------------------
// Font tests

void TTrueTypeFontManager::ShowFontTest(const std::string& aCaption, const std::string& aFontName,
                                        bool aShowColorWarning) {
  IFontTestHost* host = FontTestHost();
  if (!host) {
    ReportNotAvailable();
    return;
  }
  host->ShowFontTest(aCaption, aFontName, aShowColorWarning);
}

void TTrueTypeFontManager::TestFontDesktop() {
  // The host is checked before any work, so no folder or font is made when nothing could show it.
  // Afterwards the order is: export to a private folder, read the name from the result, let the
  // worker go, register the font, show it, unregister it and delete the folder.
  IFontTestHost* host = FontTestHost();
  if (!host) {
    ReportNotAvailable();
    return;
  }
  // Cutting to 26 code points leaves room for the suffix: with five digits the family name has at
  // most 31.
  const std::string family = FirstCodePoints(fFontContainer->GlobalMetrics().fFontName.DefaultName(), 26);
  auto worker = std::make_unique<TTrueTypeFontExportThread>(*fFontContainer, &fProject->ExportSettings());
  ApplyUserExportSettings(worker->Options(), AppSettings(), true);
  const std::string extension = worker->Options().FileExtension();

  // A private folder of its own: the name loop ends at its first try, and
  // nobody else can plant a file or a link at the name.
  const std::string folder = MakePrivateTempFolder("vc-fonttest");
  fLastFontTestFolder = folder;
  const auto removeFolder = [&folder] {
    std::error_code ec;
    fs::remove_all(folder, ec);
  };
  std::string path;
  std::string suffix;
  std::error_code ec;
  do {
    // The counter lives in the settings when they are writable, otherwise in this document. It
    // advances with every test, so consecutive tests differ in file and family name. From 0 it
    // goes to 1, the suffix is "10001", and a family "Demo" becomes "Demo10001". The sum is made
    // in 64 bits so that adding 10000 can't overflow.
    int32_t& counter = fWritableAppSettings ? fWritableAppSettings->FontTestID : fOwnFontTestID;
    ++counter;
    suffix = std::to_string(int64_t{counter} + 10000);
    path = folder + "VL" + suffix + extension;
  } while (fs::exists(path, ec));
  TLogCollector::LogString("Writing temporary font to \"%s\" for testing", {path});

  // These assignments come after the user's settings so that the test's own file name and naming
  // win over them.
  TAbstractTTFExportOptions& options = worker->Options();
  options.ExistingFiles = TExistingFileAction::efaRenameExisting;
  options.FileName = path;
  options.FontFamily = family + suffix;
  options.AutoCalcs.Include(TExportAutoCalc::eacFamilyNames).Include(TExportAutoCalc::eacExtendedNames);

  bool succeeded = false;
  try {
    succeeded = RunAndSucceed(*worker, kCaptionTestPrepareFont);
  } catch (...) {
    // The worker is handed over before the folder is removed, and the exception then goes on to
    // the caller.
    TGarbageCollector::Collect(std::move(worker));
    removeFolder();
    throw;
  }
  if (!succeeded) {
    TGarbageCollector::Collect(std::move(worker));
    removeFolder();
    return;
  }
  std::string name;
  bool color = false;
  try {
    worker->CheckStatus();
    // The names are taken from the exporter's font and not from the document's, because the test
    // family name was given to the export alone.
    TFontContainer& copy = worker->Exporter().FontContainer();
    const TVarInstance& instance = copy.GetDefaultVarInstance();
    // A CFF font is looked up by its PostScript name and other fonts by their full name. A
    // variable font overrides both below and uses the family name.
    const std::string shown =
        options.ExportAsCFF ? instance.NamePostScript.DefaultName() : instance.NameFullFontName.DefaultName();
    name = options.ExportVar != TExportVar::evVariable ? shown : copy.GlobalMetrics().fFontName.DefaultName();
    color = worker->Exporter().FontTableCOLR() != nullptr;
  } catch (...) {
    TGarbageCollector::Collect(std::move(worker));
    removeFolder();
    throw;
  }
  // From here on, options and everything reached through the worker must not be touched. That is
  // why name and color were copied out beforehand.
  TGarbageCollector::Collect(std::move(worker));

  try {
    host->AddFontResource(path);
    // The inner try starts only after AddFontResource has succeeded, so a failed registration
    // isn't followed by a removal. The font is unregistered before its folder is deleted, on the
    // normal path and on the failing one.
    try {
      // The font is unregistered as soon as this returns, so the host has to be done with it by
      // then.
      ShowFontTest(name, name, color);
    } catch (...) {
      host->RemoveFontResource(path);
      throw;
    }
    host->RemoveFontResource(path);
  } catch (...) {
    removeFolder();
    throw;
  }
  removeFolder();
}

// Writes a number as a script literal with at most ten decimals: 400 gives "400" and 87.5 gives
// "87.5". NaN and infinity would print as words the page's script can't read as intended, so they
// become "0".
std::string TTrueTypeFontManager::WebTestNumber(double aValue) {
  if (!std::isfinite(aValue)) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10f", aValue);
  std::string text = buffer;
  // snprintf follows the C locale, which the program never changes; the
  // separator is made sure of anyway.
  for (char& c : text)
    if (c == ',') c = '.';
  // The separator stops the stripping of zeros: "400.0000000000" loses its decimals and then the
  // point, while the zeros of 400 stay.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value such as -0.00000000001 rounds to "-0.0000000000" and is stripped to
  // "-0", which becomes a plain zero here.
  if (text == "-0") text = "0";
  return text;
}

// Builds the text of a script object with one entry per used axis, such as 'wght': {name:
// 'Weight', value: 400, min: 100, max: 900}. aQuote has to make tags and names fit to stand
// between single quotes.
std::string TTrueTypeFontManager::WebTestAxesFragment(TFontContainer& aFont, const TScriptQuoteFunction& aQuote) {
  TVariationAxes& axes = aFont.VariationAxes();
  if (axes.Count() == 0) return "{}";
  std::string out = std::string("{") + kCrLf;
  // A flag decides about the comma instead of the index, because unused axes are skipped: if axis
  // 0 is unused, axis 1 must still come without a leading comma.
  bool first = true;
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& axis = axes[i];
    if (!axis.axisUsed) continue;
    if (!first) out += std::string(",") + kCrLf;
    first = false;
    out += "        '" + aQuote(TagToString(PadTag(axis.AxisTag))) + "': {name: '" + aQuote(axis.Names.DefaultName()) +
           "', value: " + WebTestNumber(axis.defaultValue) + ", min: " + WebTestNumber(axis.minValue) +
           ", max: " + WebTestNumber(axis.maxValue) + "}";
  }
  return out + kCrLf + "      }";
}

std::string TTrueTypeFontManager::WebTestInstancesFragment(TFontContainer& aFont,
                                                           const TScriptQuoteFunction& aQuote) {
  TVariationAxes& axes = aFont.VariationAxes();
  if (axes.Count() == 0) return "{}";
  TVarInstances& instances = aFont.VarInstances();
  // This sorts the list of the font that is passed in, not a copy. TestFontWOFF passes the
  // exporter's font.
  instances.SortByTags();
  std::string out = std::string("{") + kCrLf;
  bool firstInstance = true;
  for (int i = 0; i < instances.Count(); ++i) {
    const TVarInstance& instance = instances[i];
    if (!instance.Include) continue;
    if (!firstInstance) out += std::string(",") + kCrLf;
    firstInstance = false;
    out += "        '" + aQuote(instance.StyleName.DefaultName()) + "': {" + kCrLf;
    TVarCoordinates user;
    // Instances store design space coordinates, but the page needs user values, on the same scale
    // as the limits written by WebTestAxesFragment.
    axes.DesignSpaceToUser(instance.Coordinates, user);
    bool firstAxis = true;
    for (int a = 0; a < axes.Count(); ++a) {
      if (!axes[a].axisUsed) continue;
      if (!firstAxis) out += std::string(",") + kCrLf;
      firstAxis = false;
      // The index a counts all axes, the unused ones included, so that it stays in step with the
      // coordinates. An axis beyond the end of the coordinates takes its default.
      const double value = a < user.Count() ? user[a] : axes[a].defaultValue;
      out += "          '" + aQuote(TagToString(PadTag(axes[a].AxisTag))) + "': " + WebTestNumber(value);
    }
    out += std::string(kCrLf) + "        }";
  }
  return out + kCrLf + "      }";
}

void TTrueTypeFontManager::TestFontWOFF() {
  const TWebFontDemoCreator& demo = WebFontDemo();
  const TScriptQuoteFunction& quote = WebFontDemoQuote();
  if (!demo || !quote) {
    ReportNotAvailable();
    return;
  }
  // The page and its fonts stay for the browser; the folder is private.
  const std::string folder = MakePrivateTempFolder("vc-webtest");
  std::mt19937 random(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Adding 10000 below gives suffixes from 10000 to 89999, always five digits.
  std::uniform_int_distribution<int32_t> pick(0, 79999);
  std::string woff1;
  std::error_code ec;
  for (;;) {
    const std::string suffix = std::to_string(pick(random) + 10000);
    woff1 = "VL" + suffix + ".woff";
    const std::string woff2 = "VL" + suffix + ".woff2";
    // Both names have to be free, as the web export can write either format or both. With the
    // error code, exists doesn't throw, and a failed check counts as a free name.
    if (!fs::exists(folder + woff1, ec) && !fs::exists(folder + woff2, ec)) break;
  }

  std::string display;
  // The setting counts as on when the project doesn't have it. The full name of the default
  // instance is then tried first.
  if (fProject->ExportSettings().ReadBool("options", "autocalcnaming", true))
    display = Trim(fFontContainer->GetDefaultVarInstance().NameFullFontName.DefaultName());
  // Used when the setting is off or the full name is blank. The outer Trim removes the joining
  // space when one part is empty, so "Demo" without a style stays "Demo".
  if (display.empty())
    display = Trim(Trim(fFontContainer->GlobalMetrics().fFontName.DefaultName()) + " " +
                   Trim(fFontContainer->GetDefaultVarInstance().StyleName.DefaultName()));
  // Reached when family and style are blank too, so that the page has some name to show.
  if (display.empty()) display = "Font";
  TLogCollector::LogString("Writing temporary font to \"%s\" for testing", {woff1});

  auto worker = std::make_unique<TWoffExportThread>(*fFontContainer, &fProject->ExportSettings());
  ApplyUserExportSettings(worker->Options(), AppSettings(), false);
  TAbstractTTFExportOptions& options = worker->Options();
  options.ExistingFiles = TExistingFileAction::efaRenameExisting;
  options.FileName = folder + woff1;
  // A failed or cancelled export ends here, before any page is made. False means that the progress
  // window isn't owned by the main window.
  if (!RunAndSucceed(*worker, kCaptionTestPrepareFont, false)) return;
  worker->CheckStatus();

  TOpenTypeExporter& exporter = worker->Exporter();
  TWebFontDemoRequest request;
  request.FontLocation = folder + woff1;
  request.FontName = display;
  request.WOFFVersions = options.WOFFVersions;
  request.IsSymbolFont = fFontContainer->IsSymbol();
  // Both fragments describe the exporter's font, so the page's axes and instances match the files
  // just written and not the document's current state.
  request.Axes = WebTestAxesFragment(exporter.FontContainer(), quote);
  request.NamedInstances = WebTestInstancesFragment(exporter.FontContainer(), quote);
  request.Features = exporter.FeatureTags();
  // Either color table is enough, whereas the desktop test looks at COLR alone.
  request.ColorFont = exporter.FontTableCOLR() != nullptr || exporter.FontTableSVG() != nullptr;
  demo(request);
}

}  // namespace vc
