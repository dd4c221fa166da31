#pragma once
// The dialogs the font document's commands open, as slots that the units
// holding the dialogs fill when the program starts (tests fill them with
// scripted doubles). Each slot takes what the dialog is shown with and
// answers what it chose on OK, or none on Cancel; the dialog runs modally
// inside the call. A dialog that edits a working copy (the feature set of
// the OpenType designer, the tag settings, the variation sequences) gets
// the copy by reference and changes it in place; its answer then only
// says OK.
//
// A command whose slot is empty shows "Not available yet." (information,
// OK) and changes nothing. Slots are set and read on the main thread;
// assigning an empty function empties a slot again.
//
// Beside the dialogs: the workers and painters the commands hand their
// work to (the transformation run, the glyph overview printing, the glyph
// page and report printers, the clipboard's bitmap reader).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/glyph_properties_exporter.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_data_types_records.h"
#include "fontdata/font_options.h"

namespace vc {

class TAnchorClass;
class TBaseGlyphLayer;
class TBaseLayer;
struct TBitmap32;
class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TMemoryStream;
class TOpenTypeFeatureSet;
class TProgressThreadEx;
class TSelectedGlyphList;
class TTagSettings;
class TTransformProgram;
class TTrueTypeFontManager;
class TUniVarSequences;
class TVellumcraftProject;

// The answer of a dialog that has nothing to hand back but OK.
struct TFormAccepted {};

// ---- font-wide settings

// Font information; the user may delete raw tables and ask to go to a glyph.
struct TFontPropertiesFormInput {
  TFontContainer& Font;
  std::string FileName;
};
struct TFontPropertiesFormResult {
  // The raw tables the user deleted, in the order of deletion.
  std::vector<TTag> DeletedTableTags;
  // The glyph to select afterwards, or -1.
  int32_t SelectGlyphIndex = -1;
};

// Tag settings: Tags starts as a copy of the font's.
struct TTagsFormInput {
  TFontContainer& Font;
  TTagSettings& Tags;
};

// Unicode variation sequences: Sequences starts as a copy of the font's
// (sorted by base).
struct TUVSFormInput {
  TFontContainer& Font;
  TUniVarSequences& Sequences;
};

// The OpenType designer and the anchor manager edit FeatureSet, a copy of
// the font's; the designer sees every glyph name made unique meanwhile.
struct TOpenTypeDesignerFormInput {
  TTrueTypeFontManager& Document;
  TOpenTypeFeatureSet& FeatureSet;
  bool StartAutoKern = false;
};
struct TAnchorManagerFormInput {
  TTrueTypeFontManager& Document;
  TOpenTypeFeatureSet& FeatureSet;
};

// The automatic metrics wizard.
struct TAutoMetricsFormInput {
  TTrueTypeFontManager& Document;
};
struct TAutoMetricsFormResult {
  TAutoMetricsOption Option = TAutoMetricsOption::amoOpticalMetrics;
  // The item chosen in the glyph-range box: 0 the whole font, 1 the
  // selected glyphs.
  int32_t RangeGlyphs = 0;
  TSelectionTarget Target = TSelectionTarget::stAllLayers;
  TAutoMetricsData Data;
};

// ---- inserting characters and glyphs, formulas

struct TAddCharactersFormInput {
  TTrueTypeFontManager& Document;
  int32_t Codepoint = 0;  // the character the dialog starts at
};
struct TAddCharactersFormResult {
  std::vector<int32_t> Codepoints;  // the chosen characters, in order
};

struct TInsertGlyphsFormInput {
  TFontContainer& Font;
};
struct TInsertGlyphsFormResult {
  TInsertGlyphOperation Operation = TInsertGlyphOperation::igoByName;
  TInsertGlyphTarget Target = TInsertGlyphTarget::igtLast;
  std::vector<std::string> GlyphNames;  // by name: one definition a line
  int32_t Count = 0;                    // by number
};

struct TFormulaFormInput {
  std::string Formula;
};
struct TFormulaFormResult {
  std::string Formula;
};

// ---- pickers and information

// The member picker; HiddenGlyphs are not offered.
struct TSelectCompositeGlyphMemberFormInput {
  TBaseLayer* Layer = nullptr;
  TFontContainer& Font;
  TOpenContours OpenContours = TOpenContours::ocClose;
  TGlyphMemberFormStyle Style = TGlyphMemberFormStyle::gmfsCompositeMemberSingle;
  std::string NameFilter;
  std::vector<int32_t> HiddenGlyphs;
};
struct TSelectCompositeGlyphMemberFormResult {
  std::vector<int32_t> Glyphs;  // the chosen glyph indexes
};

struct TUsedByFormInput {
  TFontContainer& Font;
  const TSelectedGlyphList& SelectedGlyphList;
};
struct TUsedByFormResult {
  int32_t NewSelectedGlyph = -1;
};

// ---- anchors

struct TAddAnchorFormInput {
  TOpenTypeFeatureSet& FeatureSet;
  TGlyphContainer& Glyph;
  TFontMaster& Master;
  TPoint Pos;
};
struct TAddAnchorFormResult {
  TAnchorClass* SelectedClass = nullptr;  // a class of the font's feature set
  bool IsMark = false;
  int32_t ComponentIndex = -1;
  int32_t ValueX = 0;
  int32_t ValueY = 0;
};

struct TEditAnchorFormInput {
  int32_t X = 0;
  int32_t Y = 0;
};
struct TEditAnchorFormResult {
  int32_t ValueX = 0;
  int32_t ValueY = 0;
};

// ---- wizards and export

struct TValidationWizardFormInput {
  TTrueTypeFontManager& Document;
  std::string FileName;
};
struct TFontInstallWizardFormInput {
  TVellumcraftProject& Project;
};

struct TExportGlyphPropertiesFormInput {
  TTrueTypeFontManager& Document;
};
struct TExportGlyphPropertiesFormResult {
  TExportOptions Options;  // OutputPath set for ffFile
};

// ---- printing

struct TPrintFontFormInput {
  bool AllowSelection = false;
};
struct TPrintFontFormResult {
  int32_t PrintWhat = 0;             // 0 the glyphs, 1 the properties report
  int32_t PrintOverviewOptions = 0;  // 0 all glyphs, 1 the selected glyphs
};

struct TPrintGlyphOptions {
  bool PrintGrid = false;
  bool PrintBearings = false;
  bool PrintPoints = false;
  bool FillOutlines = false;
};
struct TPrintGlyphFormInput {
  bool AllowSelection = false;
};
struct TPrintGlyphFormResult {
  TPrintGlyphOptions Options;
};

// The glyph overview printing: its thread runs under the abort window
// ("Printing"), which offers cancelling; the call returns when both ended.
struct TPrintFontOverviewRequest {
  TFontContainer& Font;
  const TSelectedGlyphList& SelectedGlyphList;
  std::string FileName;
  int32_t PrintOverviewOptions = 0;
  // The master or design-space location shown; null: the default master.
  TBaseLayer* Layer = nullptr;
  // The document's outline drawing options for a device of aPPI pixels per
  // inch (called on the main thread before the printing starts).
  std::function<void(TOutlineDrawOptions& aOptions, int32_t aPPI)> InitOutlineDrawOptions;
};

// ---- the transformation program

struct TTransformFormInput {
  int32_t SelectedGlyphListCount = 0;
  TFontContainer& Font;
};
struct TTransformFormResult {
  std::shared_ptr<TTransformProgram> Program;
  int32_t RangeGlyphs = 0;  // 1: only the glyph range of the selection
  TSelectionTarget Target = TSelectionTarget::stAllLayers;
};

// The worker of a run: it changes the font directly and writes the
// transformation record (TTrueTypeFontManager::WriteTransformRecordStart /
// ...Finish) into Stream; SelectedGlyphList holds the selection before the
// run and is replaced by the one after it.
struct TTransformationRequest {
  TTrueTypeFontManager& Document;
  std::shared_ptr<TTransformProgram> Program;
  bool UseRangeSelection = false;
  TSelectionTarget Target = TSelectionTarget::stAllLayers;
  TBaseLayer* Layer = nullptr;
};
struct TTransformationWorker {
  std::unique_ptr<TProgressThreadEx> Thread;
  TMemoryStream* Stream = nullptr;                  // owned by Thread
  TSelectedGlyphList* SelectedGlyphList = nullptr;  // owned by Thread
};

// ---- the slots

template <class TIn, class TOut>
using TFormSlot = std::function<std::optional<TOut>(const TIn& aInput)>;

struct TDocumentForms {
  TFormSlot<TFontPropertiesFormInput, TFontPropertiesFormResult> FontPropertiesForm;
  TFormSlot<TTagsFormInput, TFormAccepted> TagsForm;
  TFormSlot<TUVSFormInput, TFormAccepted> UVSForm;
  TFormSlot<TOpenTypeDesignerFormInput, TFormAccepted> OpenTypeDesignerForm;
  TFormSlot<TAnchorManagerFormInput, TFormAccepted> AnchorManagerForm;
  TFormSlot<TAutoMetricsFormInput, TAutoMetricsFormResult> AutoMetricsForm;
  TFormSlot<TAddCharactersFormInput, TAddCharactersFormResult> AddCharactersForm;
  TFormSlot<TInsertGlyphsFormInput, TInsertGlyphsFormResult> FormInsertGlyphs;
  TFormSlot<TFormulaFormInput, TFormulaFormResult> FormulaForm;
  TFormSlot<TExportGlyphPropertiesFormInput, TExportGlyphPropertiesFormResult> ExportGlyphPropertiesForm;
  TFormSlot<TSelectCompositeGlyphMemberFormInput, TSelectCompositeGlyphMemberFormResult>
      SelectCompositeGlyphMemberForm;
  TFormSlot<TUsedByFormInput, TUsedByFormResult> UsedByForm;
  TFormSlot<TAddAnchorFormInput, TAddAnchorFormResult> FormAddAnchor;
  TFormSlot<TEditAnchorFormInput, TEditAnchorFormResult> FormEditAnchor;
  TFormSlot<TValidationWizardFormInput, TFormAccepted> ValidationWizardForm;
  TFormSlot<TFontInstallWizardFormInput, TFormAccepted> FontInstallWizardForm;
  TFormSlot<TPrintFontFormInput, TPrintFontFormResult> PrintFontForm;
  TFormSlot<TPrintGlyphFormInput, TPrintGlyphFormResult> PrintGlyphForm;
  TFormSlot<TTransformFormInput, TTransformFormResult> TransformForm;

  // The glyph overview printing with its abort window.
  std::function<void(const TPrintFontOverviewRequest& aRequest)> PrintFontOverview;
  // A new, not started transformation worker.
  std::function<TTransformationWorker(const TTransformationRequest& aRequest)> TransformationThread;
  // Prints the layer on one page of the active printer (raises what the
  // printer raises).
  std::function<void(TTrueTypeFontManager& aDocument, TBaseGlyphLayer& aLayer, const TPrintGlyphOptions& aOptions)>
      GlyphPagePrinter;
  // Prints the lines in the fixed-pitch font as a job of that title.
  std::function<void(const std::vector<std::string>& aLines, const std::string& aTitle)> ReportPrinter;
  // The clipboard's image into aBitmap; false when it holds none.
  std::function<bool(TBitmap32& aBitmap)> ClipboardBitmapReader;
};

// The program's slots (one set for all documents).
TDocumentForms& DocumentForms();

// Puts the slots back as they were when it was made (for tests and for a
// window that fills slots for its own lifetime).
class TDocumentFormsRestorer {
public:
  TDocumentFormsRestorer() : fSaved(DocumentForms()) {}
  ~TDocumentFormsRestorer() { DocumentForms() = fSaved; }
  TDocumentFormsRestorer(const TDocumentFormsRestorer&) = delete;
  TDocumentFormsRestorer& operator=(const TDocumentFormsRestorer&) = delete;

private:
  TDocumentForms fSaved;
};

// Shows "Not available yet." (information, OK): what a command does whose
// slot is empty.
void ReportFormNotAvailable();

}  // namespace vc
