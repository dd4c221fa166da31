#pragma once
// Translatable texts shared by many windows. Pass them to TranslateSnippet,
// TranslateSnippetFmt or TranslateNumberSnippet.

#include "runtime/kbl_language_manager.h"

namespace vc {

extern const TSnippetRec GlobalTextCancelling;
extern const TSnippetRec GlobalTextLoadingData;
extern const TSnippetRec GlobalTextDone;
extern const TSnippetRec GlobalTextOperationFailed;
extern const TSnippetRec GlobalTextError;
extern const TSnippetRec GlobalTextExport;
extern const TSnippetRec GlobalTextUndo;
extern const TSnippetRec GlobalTextRedo;
extern const TSnippetRec GlobalTextNext;
extern const TSnippetRec GlobalTextFinish;
extern const TSnippetRec GlobalTextImportFromImage;
extern const TSnippetRec GlobalTextGeneratingMetrics;
extern const TSnippetRec GlobalTextGeneratingKerning;
extern const TSnippetRec GlobalTextPreviewBasedOn;      // "%d"
extern const TSnippetRec GlobalTextAnalyzingProgress;   // "%s"
extern const TSnippetRec GlobalTextValidationProgress;  // "%d", "%d"
extern const TSnippetRec GlobalTextValidationNoProblems;
extern const TSnippetRec GlobalTextValidationNotValidated;
extern const TSnippetRec GlobalTextNotAvailableYet;

extern const TNumberSnippetRec GlobalTextUndoNumber;
extern const TNumberSnippetRec GlobalTextRedoNumber;
extern const TNumberSnippetRec GlobalTextGlyphsNumber;
extern const TNumberSnippetRec GlobalTextItemsSelected;

// Hands every global text to the language manager's collection. Runs when
// the program starts; calling it again adds nothing new.
void RegisterGlobalTexts();

}  // namespace vc
