/*
 * Defines the shared texts as pairs of a lookup key and a built-in English text, and hands them to
 * the language manager while the program starts. The constants come first, RegisterGlobalTexts
 * passes their addresses on, and the registrar object at the end triggers it. That order matters:
 * objects of one source file are initialised from top to bottom, so the texts are complete when
 * the registrar runs.
 */
#include "runtime/global_texts.h"

#include <mutex>

namespace vc {

// GetSnippet puts "Snippets." before the first string and looks for the result in the language
// files. Renaming a key therefore cuts it off from existing translations. The second string is
// shown when no entry is found.
const TSnippetRec GlobalTextCancelling{"GlobalText.Cancelling", "Cancelling..."};
const TSnippetRec GlobalTextLoadingData{"GlobalText.LoadingData", "Loading data"};
const TSnippetRec GlobalTextDone{"GlobalText.Done", "Done"};
const TSnippetRec GlobalTextOperationFailed{"GlobalText.OperationFailed", "Operation failed."};
const TSnippetRec GlobalTextError{"GlobalText.Error", "An error occured"};
const TSnippetRec GlobalTextExport{"GlobalText.Export", "Export"};
const TSnippetRec GlobalTextUndo{"GlobalText.Undo", "&Undo"};
const TSnippetRec GlobalTextRedo{"GlobalText.Redo", "&Redo"};
const TSnippetRec GlobalTextNext{"GlobalText.Next", "&Next"};
const TSnippetRec GlobalTextFinish{"GlobalText.Finish", "&Finish"};
const TSnippetRec GlobalTextImportFromImage{"Import.FromImage", "Import from image"};
const TSnippetRec GlobalTextGeneratingMetrics{"Metrics.GeneratingMetrics", "Generating metrics"};
const TSnippetRec GlobalTextGeneratingKerning{"Metrics.GeneratingKerning", "Generating kerning"};
const TSnippetRec GlobalTextPreviewBasedOn{"Metrics.PreviewBasedOn", "Preview based on glyph spacing factor: %d"};
const TSnippetRec GlobalTextAnalyzingProgress{"Metrics.AnalyzingProgress", "Analyzing character: %s"};
const TSnippetRec GlobalTextValidationProgress{"Validation.Progress",
                                               "Validating glyph with index %d out of %d glyphs"};
const TSnippetRec GlobalTextValidationNoProblems{"Validation.NoProblems", "No problems detected."};
const TSnippetRec GlobalTextValidationNotValidated{"Validation.NotValidated", "Click Auto or Refresh."};
const TSnippetRec GlobalTextNotAvailableYet{"Dialogs.NotAvailableYet", "Not available yet."};

// The number texts hold a key, the form for a count of 1 and the form for other counts. Both are
// fallbacks for when no translated plural form is found.
const TNumberSnippetRec GlobalTextUndoNumber{"GlobalText.UndoNumber", "Undo %d action", "Undo %d actions"};
const TNumberSnippetRec GlobalTextRedoNumber{"GlobalText.RedoNumber", "Redo %d action", "Redo %d actions"};
const TNumberSnippetRec GlobalTextGlyphsNumber{"GlobalText.GlyphsNumber", "%d glyph", "%d glyphs"};
const TNumberSnippetRec GlobalTextItemsSelected{"GlobalText.ItemsSelected", "%d item selected",
                                                "%d items selected"};

void RegisterGlobalTexts() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A text added above must be listed here as well, or it is not registered. It can still be
    // translated, since lookups go by the key in the record.
    for (const TSnippetRec* s :
         {&GlobalTextCancelling, &GlobalTextLoadingData, &GlobalTextDone, &GlobalTextOperationFailed,
          &GlobalTextError, &GlobalTextExport, &GlobalTextUndo, &GlobalTextRedo, &GlobalTextNext,
          &GlobalTextFinish, &GlobalTextImportFromImage, &GlobalTextGeneratingMetrics,
          &GlobalTextGeneratingKerning, &GlobalTextPreviewBasedOn, &GlobalTextAnalyzingProgress,
          &GlobalTextValidationProgress, &GlobalTextValidationNoProblems, &GlobalTextValidationNotValidated,
          &GlobalTextNotAvailableYet})
      RegisterSnippet(*s);
    for (const TNumberSnippetRec* s :
         {&GlobalTextUndoNumber, &GlobalTextRedoNumber, &GlobalTextGlyphsNumber, &GlobalTextItemsSelected})
      RegisterNumberSnippet(*s);
  });
}

namespace {
// Registers the texts when the program starts (this file is linked whenever a
// global text is used).
const struct TGlobalTextsRegistrar {
  // LanguageManager() builds the manager on first use, so this works before main starts and
  // whichever source file is initialised first.
  TGlobalTextsRegistrar() { RegisterGlobalTexts(); }
} gRegistrar;
}  // namespace

}  // namespace vc
