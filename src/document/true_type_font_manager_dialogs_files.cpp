// The font document's dialog commands that produce something outside the
// font: the image import, SVG files of glyph layers, the glyph property
// export, and the preview text of the selected glyphs.

#include <set>
#include <string>
#include <string_view>

#include "document/clipboard_access.h"
#include "document/document_forms.h"
#include "document/document_ui.h"
#include "document/true_type_font_manager.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "platform/file_io.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// Serves commands whose result leaves the font or arrives from a file the user picks. A command
// first asks through DocumentUI or a registered form and ends quietly when there is no answer;
// only then does it touch files, settings or the exporter. SVG output goes through a memory
// stream, so a layer is fully converted before its file is replaced. The selection in
// fSelectedGlyphList holds glyph indexes, which are looked up in fFontContainer at the moment of
// use.
const TSnippetRec kOpenFileImage{"Dialogs.OpenFileImage", "Open image file"};

// Labels and patterns alternate between bars, and the patterns of one entry are split by
// semicolons. A new format needs its pattern both in the All Image Files entry and in an entry of
// its own, as *.svg has.
constexpr const char* kImageFilter =
    "All Files (*.*)|*.*|All Image Files|*.gif;*.tif;*.tiff;*.jpeg;*.jpe;*.jpg;*.jfif;*.bmp;*.png;*.emf;*.wmf;*.glif;"
    "*.eps;*.ai;*.ps;*.pdf;*.svg|Windows Bitmap (*.bmp)|*.bmp|Graphics Interchange Format (*.gif)|*.gif|JPEG File "
    "Format (*.jpg,*.jpeg,*.jfif,*.jpe)|*.jpg;*.jpeg;*.jfif;*.jpe|Portable Network Graphics (*.png)|*.png|Tagged "
    "Image File Format (*.tif,*.tiff)|*.tif;*.tiff|Enhanced Metafile (*.emf)|*.emf|Windows Metafile "
    "(*.wmf)|*.wmf|Glyph Interchange Format (*.glif)|*.glif|Encapsulated PostScript (*.eps,*.ai,*.ps)|*.eps;*.ai;"
    "*.ps|Portable Document File (*.pdf)|*.pdf|Scalable Vector Graphic (*.svg)|*.svg";

// Replaces the file with the stream's bytes (atomically); raises
// EWriteException with the system's reason when it cannot.
void WriteStreamToFile(TMemoryStream& aStream, const std::string& aFileName) {
  const std::vector<uint8_t>& bytes = aStream.Bytes();
  // The view borrows the stream's buffer without copying it, so the stream must stay unchanged
  // until the write returns.
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(aStream.GetSize()));
  std::string error;
  if (!platform::WriteFileAtomic(aFileName, data, 0644, &error))
    throw EWriteException(SafeFormat("Cannot create file \"%s\". %s", {aFileName, error}));
}

// Adds a slash only where one is missing: "/out" and "/out/" both give "/out/a.svg" for "a.svg".
// An empty folder gives the bare name, not a path at the root.
std::string JoinPath(const std::string& aFolder, const std::string& aName) {
  if (aFolder.empty() || aFolder.back() == '/') return aFolder + aName;
  return aFolder + "/" + aName;
}

}  // namespace

// ---- the image import

void TTrueTypeFontManager::ImportImage() {
  TFileQuestion question;
  question.Title = TranslateSnippet(kOpenFileImage);
  question.Filters = ParseFileFilters(kImageFilter);
  question.FilterIndex = 1;
  question.StartFolder = AppSettings().OpenDialogInitialDirImportImage;
  question.MustExist = true;
  const std::optional<std::string> path = DocumentUI().AskOpenFile(question);
  if (!path) return;
  // The folder is remembered before the import starts, so it stays even if the import then fails.
  // Without writable settings only this step is skipped.
  if (fWritableAppSettings) fWritableAppSettings->OpenDialogInitialDirImportImage = platform::ExtractFolder(*path);
  ActionOutlineImportFromFiles({*path}, false, true);
}

// ---- SVG files

void TTrueTypeFontManager::SaveSVG() {
  // The count picks the dialog: nothing selected does nothing, one glyph asks for a file name, and
  // several ask for a folder whose file names come from the glyphs.
  if (fSelectedGlyphList->Count() == 0) return;
  if (fSelectedGlyphList->Count() == 1) {
    const int32_t index = fSelectedGlyphList->Items(0);
    TFileQuestion question;
    question.Title = "Save as SVG";
    question.Filters = ParseFileFilters("Scalable Vector Graphic|*.svg");
    question.ProposedName = SafeFileNameFromGlyphName(fFontContainer->Items(index)->Name(), index);
    question.DefaultExtension = "svg";
    question.ConfirmOverwrite = true;
    const std::optional<std::string> path = DocumentUI().AskSaveFile(question);
    if (!path) return;
    // The layer is fetched after the dialog, so a cancelled dialog costs no copy; a null layer
    // ends the command with no file written.
    TGlyphLayerNew* layer = CopyLayer();
    if (!layer) return;
    TMemoryStream stream;
    SaveLayerToSVG(stream, *layer, true);
    WriteStreamToFile(stream, *path);
    return;
  }
  TFileQuestion question;
  question.Title = "Select folder for SVG files";
  const std::optional<std::string> folder = DocumentUI().AskFolder(question);
  if (folder) SaveSVGToFolder(*folder);
}

// Writes one file for each selected glyph that has a usable layer and passes over the others. A
// failed write raises and ends the loop, leaving the files already written in place.
void TTrueTypeFontManager::SaveSVGToFolder(const std::string& aFolder) {
  std::set<std::string> used;
  for (int32_t i = 0; i < fSelectedGlyphList->Count(); ++i) {
    const int32_t index = fSelectedGlyphList->Items(i);
    TGlyphContainer* glyph = fFontContainer->Items(index);
    if (!glyph || !glyph->Layers()) continue;
    // The instance must stay in scope until the layer is saved, because the layer is reached
    // through it.
    std::unique_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(fSelectedLayerInstance->Layer());
    TGlyphLayerNew* layer = instance ? instance->Layer() : nullptr;
    if (!layer) continue;
    const std::string base = SafeFileNameFromGlyphName(glyph->Name(), index);
    std::string name = base;
    // Keeps names unique within this run: three glyphs with base "a" become a, a_1 and a_2. The
    // set knows nothing of files already in the folder, and those are replaced.
    for (int32_t suffix = 1; used.count(name); ++suffix) name = base + "_" + std::to_string(suffix);
    used.insert(name);
    TMemoryStream stream;
    SaveLayerToSVG(stream, *layer, true);
    WriteStreamToFile(stream, JoinPath(aFolder, name + ".svg"));
  }
}

// ---- the glyph property export

void TTrueTypeFontManager::ExportGlyphProperties() {
  const auto& form = DocumentForms().ExportGlyphPropertiesForm;
  if (!form) return ReportFormNotAvailable();
  const std::optional<TExportGlyphPropertiesFormResult> result = form({*this});
  if (result) ExportGlyphPropertiesWith(result->Options);
}

void TTrueTypeFontManager::ExportGlyphPropertiesWith(const TExportOptions& aOptions) {
  TGlyphPropertiesExporter exporter(aOptions);
  // The lookups and the clipboard writer are installed before the first glyph is offered, so the
  // exporter has them throughout the loop.
  exporter.SetBlockOf(&TTrueTypeFontManager::BlockNameOf);
  exporter.SetScriptOf(&TTrueTypeFontManager::ScriptNameOf);
  exporter.SetClipboardText([](const std::string& aText) {
    TClipboardBracket bracket;
    ClipboardSetTextRetry(aText);
  });
  for (int32_t i = 0; i < fFontContainer->Count(); ++i) {
    const TGlyphContainer& glyph = *fFontContainer->Items(i);
    // The selection is consulted only for esSelection; for other scopes the flag is false and
    // GlyphInExportScope decides without it.
    const bool selected = aOptions.Scope == TExportScope::esSelection && fSelectedGlyphList->GetSelected(i);
    if (GlyphInExportScope(glyph, aOptions.Scope, selected)) exporter.ConsiderGlyph(glyph);
  }
  // Runs once after the loop, even when no glyph was in scope.
  exporter.Finish();
}

// Gives an empty name both when the block table is absent and when no block holds the code point.
std::string TTrueTypeFontManager::BlockNameOf(int32_t aCodePoint) {
  const TUnicodeBlock* block = UnicodeBlocks ? UnicodeBlocks->GetUnicodeBlock(aCodePoint) : nullptr;
  return block ? block->BlockName : std::string();
}

std::string TTrueTypeFontManager::ScriptNameOf(int32_t aCodePoint) {
  if (!UnicodeScripts) return {};
  const uint32_t tag = UnicodeScripts->GetScript(aCodePoint);
  // A tag outside the known ones gives an empty name, the same answer as a missing script table.
  return IsKnownScriptTag(tag) ? ScriptTagToName(tag) : std::string();
}

// ---- the preview text

std::string TTrueTypeFontManager::SelectedGlyphsPreviewText() const {
  // The limit counts entries, not bytes or selected glyphs, so a skipped glyph uses up none of it.
  constexpr int32_t kMaxEntries = 255;
  std::string text;
  int32_t entries = 0;
  for (int32_t i = 0; i < fSelectedGlyphList->Count() && entries < kMaxEntries; ++i) {
    const TGlyphContainer* glyph = fFontContainer->Items(fSelectedGlyphList->Items(i));
    if (!glyph) continue;
    const int32_t cp = glyph->FirstCodePoint();
    // These glyphs are written by name: negative code points, the control ranges 0 to 31 and 127
    // to 159, and the slash itself, since a slash starts a name here. So 65 gives "A", while 47
    // gives a slash followed by the glyph's name.
    if (cp < 0 || cp <= 31 || (cp >= 127 && cp <= 159) || cp == '/') {
      text += "/" + glyph->Name();
    } else if (cp <= 0xD7FF || (cp >= 0xE000 && cp <= 0x10FFFF)) {
      text += Utf8OfCodePoint(static_cast<char32_t>(cp));
    } else {
      // Surrogates (0xD800 to 0xDFFF) and values above 0x10FFFF are not valid Unicode characters
      // to encode, so they are dropped before the entry is counted.
      continue;
    }
    ++entries;
  }
  return text;
}

}  // namespace vc
