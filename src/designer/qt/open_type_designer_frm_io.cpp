// The designer's roads for whole blocks of features: import through the
// code editor (the button and dropped files), the code editor over the
// whole copy, export as feature text, and the generate command of the tree.

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "designer/qt/code_editor_frm.h"
#include "designer/qt/feature_settings_frm.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "document/true_type_font_manager.h"
#include "featurelang/builder/featurebuilder.h"
#include "featurelang/decompiler/otlf_decompiler.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

constexpr const char* kOverwriteQuestion =
    "This will overwrite all your existing scripts, languages, features, lookups, anchors, and classes. Do you want "
    "to continue? ";
constexpr const char* kAsciiRefusal = "Line %d holds characters that a VOLT project file (ASCII) cannot hold.";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lookups, features, classes or anchors.
bool HasContent(TOpenTypeFeatureSet& aSet) {
  // One non-empty collection is enough to make btnImportClick ask before it goes on.
  return aSet.Lookups().Count() > 0 || aSet.Features().Count() > 0 || aSet.GlyphClasses().Count() > 0 ||
         aSet.Anchors().Count() > 0;
}

// The language of an export file, by its extension in any case.
TOpenTypeCompilerType ExportLanguage(const std::string& aFileName) {
  // The suffix is what follows the last dot, so "a.b.VTP" gives "vtp". Any other extension, or
  // none, falls through to the feature-file language.
  const QString suffix = QFileInfo(QString::fromStdString(aFileName)).suffix().toLower();
  if (suffix == QLatin1String("otlfd")) return TOpenTypeCompilerType::dcOTLFD;
  if (suffix == QLatin1String("vtp")) return TOpenTypeCompilerType::dcVOLT;
  return TOpenTypeCompilerType::dcFEA;
}

// aText's lines (CR LF, CR or LF ended; a final break opens no extra
// line).
std::vector<std::string_view> TextLines(std::string_view aText) {
  // The views point into aText, so its buffer must outlive the result. "a\r\n\r\nb" yields "a", an
  // empty line and "b"; "a\n" yields just "a", because the loop stops once start reaches the size.
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < aText.size()) {
    const size_t end = aText.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(aText.substr(start));
      break;
    }
    lines.push_back(aText.substr(start, end - start));
    // CR LF is stepped over as one break; counted as two it would add an empty line. At the last
    // character compare sees a shorter piece, which is unequal, so the step is 1.
    start = end + (aText.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The first line (from 1) holding a character outside ASCII; 0 when none.
int FirstNonAsciiLine(const std::vector<std::string_view>& aLines) {
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
  // ASCII.
  for (size_t i = 0; i < aLines.size(); ++i)
    for (const char c : aLines[i])
      if (static_cast<unsigned char>(c) >= 0x80) return static_cast<int>(i) + 1;
  return 0;
}

// "This format cannot hold everything..." with one line per entry.
std::string LossQuestion(const TDecompileReport& aReport) {
  std::string text = "This format cannot hold everything in the features:\n";
  // Entries about the whole set come first, then those of the lookups, prefixed with the lookup's
  // name.
  for (const std::string& entry : aReport.SetEntries()) text += entry + "\n";
  for (const auto& [lookup, entries] : aReport.Lookups())
    for (const std::string& entry : entries) text += lookup + ": " + entry + "\n";
  return text + "Export anyway?";
}

void ConfigureFileDialog(QFileDialog& aDialog, const char* aName, const char* aTitle, const std::string& aFolder) {
  aDialog.setObjectName(QString::fromLatin1(aName));
  aDialog.setWindowTitle(QString::fromLatin1(aTitle));
  aDialog.setOption(QFileDialog::DontUseNativeDialog);
  aDialog.setDefaultSuffix(QStringLiteral("fea"));
  // A remembered folder that is gone is ignored and the dialog starts in its default one.
  if (!aFolder.empty() && QFileInfo(QString::fromStdString(aFolder)).isDir())
    aDialog.setDirectory(QString::fromStdString(aFolder));
}

std::string ChosenFile(QFileDialog& aDialog) {
  const QStringList files = aDialog.selectedFiles();
  return files.isEmpty() ? std::string() : files.front().toStdString();
}

std::string FolderOf(const std::string& aFileName) {
  // The absolute path keeps the remembered folder independent of the working directory.
  return QFileInfo(QString::fromStdString(aFileName)).absolutePath().toStdString();
}

std::string NameOf(const std::string& aFileName) {
  return QFileInfo(QString::fromStdString(aFileName)).fileName().toStdString();
}

}  // namespace

// To be called once: a second call would connect the buttons again, and one click would then run
// its handler twice.
void TOpenTypeDesignerForm::ConnectImportExport() {
  for (QPushButton* b : {btnImport, btnExport, btnCodeEditor}) b->setEnabled(true);
  connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
  connect(btnCodeEditor, &QPushButton::clicked, this, [this] { btnCodeEditorScriptClick(); });
  FeaturesFrame1->Tree().OnDoGenerateAndUpdate = [this](TVirtualKerningFeatureTree&) { GenerateAndUpdateFeatures(); };
}

void TOpenTypeDesignerForm::btnImportClick() {
  if (HasContent(*fFeatureSet) &&
      MessageDlgTranslated(kOverwriteQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                           0) != mrYes)
    return;
  QFileDialog dialog(this);
  ConfigureFileDialog(dialog, "odImportScript", "Import Script", fSettings.OpenDialogInitialDirOpenTypeScripts);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("All script files (*.fea *.otlfd *.ot *.vtp)"),
                         QStringLiteral("AFDKO Feature file (*.fea)"),
                         QStringLiteral("OpenType Layout Feature Definition (*.otlfd)"),
                         QStringLiteral("ZIZavi script (*.ot)"), QStringLiteral("VOLT Project file (*.vtp)"),
                         QStringLiteral("All files (*)")});
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string file = ChosenFile(dialog);
  if (file.empty()) return;
  // Stored before the editor opens, so the folder is remembered even when the editor is cancelled.
  fSettings.OpenDialogInitialDirOpenTypeScripts = FolderOf(file);
  OpenCodeEditorWithFile(file);
  // btnExportClick preselects this name, so importing "kern.fea" makes the next export propose
  // "kern.fea".
  ExportFileName = NameOf(file);
}

void TOpenTypeDesignerForm::OpenCodeEditorWithFile(const std::string& aFileName) {
  RunCodeEditorOverSet(aFileName, true);
}

void TOpenTypeDesignerForm::btnCodeEditorScriptClick() { RunCodeEditorOverSet(std::string(), false); }

// Import passes a file name; an empty one opens the editor on the present set. A failed
// Initialize, a cancelled dialog or a missing output leaves fFeatureSet untouched.
void TOpenTypeDesignerForm::RunCodeEditorOverSet(const std::string& aFileName, bool aScrollIntoView) {
  TCodeEditorForm editor(this, *fFontManager, *fFeatureSet, fSettings, fCodeEditorPlacement);
  editor.SetFilename(aFileName);
  if (!editor.Initialize() || editor.exec() != QDialog::Accepted) return;
  editor.Finalize();
  if (!editor.FeatureSetOutput()) return;
  // The editor showed the whole copy (or the file that replaces it): its
  // result replaces the copy; adding it would repeat every item.
  BeginLookupChange();
  // EndLookupChange has to run on both ways out to pair with BeginLookupChange, so the handler
  // calls it before passing the exception on.
  try {
    // Nothing may keep pointing into the content about to be replaced.
    fActiveLookup = nullptr;
    fActiveLookupSub = nullptr;
    fActiveVariation = nullptr;
    UnbindStates();
    fFeatureSet->AssignVL14(*editor.FeatureSetOutput());
    // Comes after the assignment, so font changes are not queued if replacing the features throws.
    // The tree is rebuilt last, from the new content.
    AddPendingFontChanges(editor.FontChangesOutput());
    RebuildTree(false, aScrollIntoView);
    LookupChanged(nullptr, nullptr);
  } catch (...) {
    EndLookupChange();
    throw;
  }
  EndLookupChange();
}

void TOpenTypeDesignerForm::btnExportClick() {
  QFileDialog dialog(this);
  ConfigureFileDialog(dialog, "sdExportScript", "Export Script", fSettings.OpenDialogInitialDirOpenTypeScripts);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = {QStringLiteral("AFDKO Feature file (*.fea)"), QStringLiteral("VOLT Project file (*.vtp)"),
                               QStringLiteral("OpenType Layout Feature Definition (*.otlfd)")};
  dialog.setNameFilters(filters);
  // A name typed without an extension takes the chosen filter's.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& aFilter) {
    // Same order as filters, since one index serves both: the VOLT filter is at 1 and gives "vtp".
    static const char* const kSuffixes[] = {"fea", "vtp", "otlfd"};
    const auto index = filters.indexOf(aFilter);
    if (index >= 0) dialog.setDefaultSuffix(QString::fromLatin1(kSuffixes[index]));
  });
  if (!ExportFileName.empty()) dialog.selectFile(QString::fromStdString(ExportFileName));
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string file = ChosenFile(dialog);
  // A typed path whose folder does not exist ends the command without a message.
  if (file.empty() || !QFileInfo(QString::fromStdString(FolderOf(file))).isDir()) return;
  // Refusal, a declined question and an exception all return before the settings below, so the
  // last successful export's folder and name stay remembered.
  try {
    if (!ExportToFile(file)) return;
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what());
    return;
  }
  fSettings.OpenDialogInitialDirOpenTypeScripts = FolderOf(file);
  ExportFileName = NameOf(file);
}

// The text is built and checked in memory before the file is touched, so a false result means an
// existing file of that name is unchanged.
bool TOpenTypeDesignerForm::ExportToFile(const std::string& aFileName) {
  // The extension of the final name decides, not the filter chosen: "a.otlfd" typed under the
  // feature-file filter is written as OTLFD.
  const TOpenTypeCompilerType language = ExportLanguage(aFileName);
  TDecompileReport report;
  const std::string text =
      TOpenTypeDecompiler().DecompileFeatureSet(language, *fFeatureSet, fFontContainer->DisplayName(),
                                                fFontContainer->GlobalMetrics().fNameCopyright.DefaultName(), &report);
  // These views point into text, which therefore has to stay unchanged until the bytes are
  // assembled.
  const std::vector<std::string_view> lines = TextLines(text);
  const bool ascii = language == TOpenTypeCompilerType::dcVOLT;
  if (ascii) {
    if (const int line = FirstNonAsciiLine(lines)) {
      ShowErrorMessage(Format(kAsciiRefusal, {line}));
      return false;
    }
  }
  if (!report.Empty() && MessageDlgTranslated(LossQuestion(report), TMsgDlgType::mtConfirmation,
                                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes)
    return false;
  // The own language's files start with a byte-order mark; a feature file
  // does not, since feature-file compilers refuse the mark.
  std::string bytes = language == TOpenTypeCompilerType::dcOTLFD ? std::string(kByteOrderMark) : std::string();
  // An upper bound, as the old breaks are counted too: "a\nb" reserves 3 + 2 * 2 = 7 bytes for the
  // 6 written.
  bytes.reserve(bytes.size() + text.size() + lines.size() * 2);
  // Puts CR LF after every line, whatever ended it before, including a last line that had no
  // break.
  for (std::string_view line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SaveToFile(aFileName);
  return true;
}

void TOpenTypeDesignerForm::GenerateAndUpdateFeatures() {
  TFeatureSettingsForm dialog(this, fSettings);
  dialog.Initialize();
  if (dialog.exec() != QDialog::Accepted) return;
  // Must precede RunFeatureGenerators, which reads the same fSettings the dialog was given.
  dialog.Finalize();
  TVirtualKerningFeatureTree& tree = FeaturesFrame1->Tree();
  std::string error;
  BeginLookupChange();
  try {
    // Taken before the tree is rebuilt and put back after it, since RebuildTree stands between the
    // two.
    tree.StoreState();
    // The builder replaces the lookups it makes again: nothing may keep
    // pointing at them.
    fActiveLookup = nullptr;
    fActiveLookupSub = nullptr;
    fActiveVariation = nullptr;
    UnbindStates();
    // A generator's failure is held as text instead of leaving the method, so the counters and the
    // tree are still brought in line with whatever was made. The builder is gone by then, as its
    // scope ends with this block.
    try {
      TOpenTypeFeatureBuilder builder(*fFontContainer);
      builder.FeatureSet = fFeatureSet;
      RunFeatureGenerators(builder, fSettings);
    } catch (const std::exception& e) {
      // What was made before the error stays in the copy.
      error = e.what();
    }
    fFeatureSet->UpdateReferenceCounters();
    RebuildTree(false, true);
    tree.RestoreState();
  } catch (...) {
    // Reached by errors outside the generators, such as one from RebuildTree; the change is closed
    // before they travel on.
    EndLookupChange();
    throw;
  }
  EndLookupChange();
  // Shown after EndLookupChange, so the message box does not hold the change open while it waits
  // for the user.
  if (!error.empty()) ShowErrorMessage(error);
}

}  // namespace vc
