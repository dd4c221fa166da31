#pragma once
// The undoable editing actions of a font document: the action base every
// action class derives from, the table of action types (code, member name,
// class, caption) and the factory that builds the class of a code.
//
// An action is made for one type and one selection target, given the
// document's selection, prepared, performed once and freed. Performing it
// writes into an undo record everything its replay needs; replaying that
// record (undo or redo) is done by a fresh action of the same type and
// target built by the factory, which reads the record and writes the record
// of the opposite replay at the same time. The framing of the record
// (header, selection and hinting blocks, the undo group) is the font
// document's; the calling protocol an action sees is told with the virtual
// operations below.
//
// Records are memory-only and written by this program, but a replay reads
// them with the checked readers: a read past the record's end raises
// EReadException, and a recorded index, kind, element or layer that does
// not fit the font raises FontException with kUndoHistoryMisfit (see
// RaiseUndoHistoryMisfit). The document then clears its history.

#include <cstdint>
#include <memory>
#include <string>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TBaseLayerInstance;
class TElementSelection;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerNew;
class TPointSelection;
class TSelectedGlyphList;
class TStream;

// The action types; the codes are stored in undo records.
enum class TActionType : uint8_t {
  atFontPropertyChange,
  atFontAxesPropertyChange,
  atFontAxisValuesPropertyChange,
  atFontMastersPropertyChange,
  atFontInstancesPropertyChange,
  atFontAxesAdd,
  atFontAxesDelete,
  atFontAxisOrder,
  atFontAxisValuesAdd,
  atFontAxisValuesDelete,
  atFontAxisValuesGenerate,
  atFontAxisValuesMultiAdd,
  atFontAxisValuesMultiChange,
  atFontAxisValuesMultiDelete,
  atFontMastersAdd,
  atFontMastersDelete,
  atFontInstancesAdd,
  atFontInstancesDelete,
  atFontInstancesGenerate,
  atFontMastersInterpolate,
  atFontMastersSetAsDefault,
  atFontMastersAddLayer,
  atFontMastersDeleteLayer,
  atFontMastersMakeCompatible,
  atFontMastersCalc,
  atFontAutoMetrics,
  atFontOpticalMetrics,
  atFontGaspRange,
  atFontSetSingleName,
  atFontAxesSetSingleName,
  atFontAxisValuesSetSingleName,
  atFontMastersSetSingleName,
  atFontInstancesSetSingleName,
  atFontDeleteGlyphs,
  atFontAddCharacters,
  atFontGlyphNew,
  atFontFormulaNew,
  atFontGlyphsFromStream,
  atFontCompleteComposites,
  atFontTurnElementsIntoComponent,
  atGlyphCodePointsChange,
  atGlyphCustomFormula,
  atGlyphAutoAttach,
  atGlyphTypeChange,
  atGlyphPropertyChange,
  atGlyphColorize,
  atGlyphDecolorize,
  atGlyphCOLRtoMono,
  atGlyphCOLRtoSVG,
  atGlyphColorSVGFromStream,
  atTagChange,
  atOutlineAutoMetrics,
  atLayerPropertyChange,
  atOutlineMakeEmpty,
  atOutlineDecompose,
  atOutlineDecomposeComponents,
  atOutlineDecomposeMask,
  atOutlineDecomposeStroke,
  atOutlineStrokeAttrs,
  atOutlineDecomposePathDecorations,
  atOutlineFlattenOutlines,
  atOutlineDecomposeCorner,
  atOutlineModifyPathDecoration,
  atOutlineModifyHelperAnchor,
  atOutlineOutlineContoursOperation,
  atOutlineConvertCurves,
  atOutlineDeleteElements,
  atOutlineDuplicateElements,
  atOutlineAddElements,
  atOutlineImportFromFiles,
  atOutlineTransformElements,
  atOutlineJoinContours,
  atOutlineSplitContours,
  atOutlineSplitSelfIntersectingContours,
  atOutlineOptimizeContours,
  atOutlineBreakAtSelectedPoint,
  atOutlineValidationAddOnCurveExtremes,
  atOutlineValidationFixDuplicateKnots,
  atOutlineValidationRemoveRedundantPoints,
  atOutlineValidationRemoveDuplicateElements,
  atOutlineValidationCorrectContourDirections,
  atOutlineValidationRemoveMarginalElements,
  atOutlineFirstPoint,
  atOutlineToggleOpenContours,
  atOutlineContoursDirection,
  atOutlineTransformPoints,
  atOutlineAddPoints,
  atOutlineDeletePoints,
  atOutlineMovePoints,
  atOutlineExtendCorner,
  atOutlineAddOverlap,
  atOutlineContourSplitSegment,
  atOutlineContourMoveSegment,
  atOutlineContourKnifeOperation,
  atOutlinePointsAlign,
  atOutlinePointsDistribute,
  atOutlineElementsOrder,
  atOutlineElementsAlign,
  atOutlineElementsDistribute,
  atOutlineAddGlyphMembers,
  atOutlineReplaceGlyphMember,
  atOutlineSmartCoordinates,
  atSmartStructure,
  atOutlineClearBackground,
  atOutlineAddToBackground,
  atOutlineSetAsBackground,
  atOutlineSwapWithBackground,
  atOutlineSetMask,
  atOutlineClearMask,
  atOutlineToggleMask,
  atOutlineSetStroke,
  atOutlineClearStroke,
  atOutlineToggleStroke,
  atGlyphLayerStructure,
};

// What a helper-anchor action does (stored in no record).
enum class THelperAnchorOperation : uint8_t { haoModify, haoMoveAll, haoAdd, haoDelete };

// Number of action types: codes 0 .. kActionTypeCount - 1 exist.
constexpr int32_t kActionTypeCount = 114;

// One row of the action-type table.
struct TActionTypeInfo {
  const char* Member;     // "atOutlineMovePoints"
  const char* ClassName;  // the class that serves the type
  const char* Caption;    // what GetName formats; null when the type has none
  bool OwnName;           // the class builds its name itself (overrides GetName)
};

// The row of aType; raises FontException "Unknown action type" for a value
// outside the table.
const TActionTypeInfo& ActionTypeInfo(TActionType aType);
// The word GetName puts into a caption for aTarget ("Layer", "All Layers",
// the empty text for stFontGlyphs).
std::string SelectionTargetWord(TSelectionTarget aTarget);

// The message of a replay whose record does not fit the font.
inline constexpr const char* kUndoHistoryMisfit = "The undo history does not fit the font.";
// Raises FontException with kUndoHistoryMisfit.
[[noreturn]] void RaiseUndoHistoryMisfit();
// Reads a recorded Boolean byte; a value other than 0 or 1 raises the
// misfit FontException, a short record EReadException.
bool ReadRecordedFlag(TStream& aIn);

// Inverts M in place for an undo record: true when M is safely invertible.
// Besides an exactly singular matrix, one counts as singular when its linear
// part is near-degenerate (|det| below 1e-9 times the square of its largest
// entry), when an entry is not finite, or when the inverse has an entry that
// is not finite; M is then the identity and the caller records the state
// instead of the inverse transform.
bool InvertMatrixForUndo(TCM& M);

// What a smart-structure action changes in a smart component.
enum class TSmartStructureChangeKind : uint8_t {
  ssckAddAxis, ssckDeleteAxis, ssckAddLayer, ssckDeleteLayer, ssckEditProperties,
};
// What a layer-structure action changes among a glyph's helper layers.
enum class TGlyphLayerStructureChangeKind : uint8_t {
  glsckAddHelperLayer, glsckCopyToNewHelperLayer, glsckCopyToHelperLayer, glsckSwapWithHelperLayer,
  glsckClearHelperLayer, glsckRenameHelperLayer, glsckDuplicateHelperLayer, glsckDeleteHelperLayer,
};

class TActionBase : public TObjectEx {
public:
  // Stores the three values; not aborted; empty selection copies.
  TActionBase(TFontContainer* aFontContainer, TActionType aActionType, TSelectionTarget aTarget);
  ~TActionBase() override;
  TActionBase(const TActionBase&) = delete;
  TActionBase& operator=(const TActionBase&) = delete;

  // ---- properties
  // The name set by SetName when not empty; else the type's caption with
  // the target word in its placeholder; for a type without caption the
  // class name.
  virtual std::string GetName() const;
  void SetName(const std::string& aName) { fName = aName; }
  std::string Name() const { return GetName(); }
  bool Aborted() const { return fAborted; }
  TActionType ActionType() const { return fActionType; }
  TSelectionTarget Target() const { return fTarget; }
  TFontContainer* FontContainer() const { return fFontContainer; }
  TSelectedGlyphList* SelectedGlyphList() const { return fSelectedGlyphList; }
  void SetSelectedGlyphList(TSelectedGlyphList* aValue) { fSelectedGlyphList = aValue; }
  // An empty element selection means all elements (see AssignSelections).
  virtual bool GetAutoSelectAll() const { return false; }
  bool AutoSelectAll() const { return GetAutoSelectAll(); }
  bool AlwaysSelectAll() const { return fAlwaysSelectAll; }
  void SetAlwaysSelectAll(bool aValue) { fAlwaysSelectAll = aValue; }
  // Copies of the selections of the glyph or layer being processed.
  TElementSelection& ElementSelection() const { return *fElementSelection; }
  TPointSelection& PointSelection() const { return *fPointSelection; }
  TBaseLayerInstance* SelectedLayerInstance() const { return fSelectedLayerInstance; }
  void SetSelectedLayerInstance(TBaseLayerInstance* aValue) { fSelectedLayerInstance = aValue; }
  bool EditAcrossLayers() const { return fEditAcrossLayers; }
  void SetEditAcrossLayers(bool aValue) { fEditAcrossLayers = aValue; }
  // A helper or smart layer edited instead of the master layer; may be null.
  TGlyphLayerNew* AuxiliaryLayer() const { return fAuxiliaryLayer; }
  void SetAuxiliaryLayer(TGlyphLayerNew* aValue) { fAuxiliaryLayer = aValue; }

  // ---- the calling protocol (the base does nothing unless told)
  // The action's own header in the record; no action writes one.
  virtual void LoadHeaderFromStream(TStream& aStream);
  virtual void SaveHeaderToStream(TStream& aStream);
  // Preparation: once, then per glyph (glyph and font-glyph levels) or per
  // layer (layer level), before Perform.
  virtual void Prepare() {}
  virtual void PrepareGlyph(TGlyphContainer& aGlyph);
  virtual void PrepareLayer(TGlyphLayerNew& aLayer);
  // Whether a glyph or layer takes part; true here.
  virtual bool IncludeGlyph(TGlyphContainer& aGlyph);
  virtual bool IncludeLayer(TGlyphLayerNew& aLayer);
  // False refuses the action: nothing is recorded. True here.
  virtual bool Perform() { return true; }
  // The perform steps write what their replay needs into aStream.
  virtual void PerformFont(TStream& aStream);
  // False stops the action for every later glyph. False here.
  virtual bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream);
  virtual void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream);
  // A layer-level glyph that is not processed.
  virtual void SkipLayer() {}
  // The replays read what the perform (or the opposite replay) wrote from
  // aIn and write what the opposite replay will read to aOut. Each Redo
  // calls its Undo here.
  virtual void UndoFont(TStream& aIn, TStream& aOut);
  virtual void RedoFont(TStream& aIn, TStream& aOut);
  virtual void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut);
  virtual void RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut);
  virtual void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut);
  virtual void RedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut);

  // Takes aLayer's working selection: selects all its elements first when
  // AlwaysSelectAll is set, or when nothing is selected and AutoSelectAll
  // answers true (the layer's own selection changes, visibly to the user);
  // then copies its element and point selections.
  void AssignSelections(TGlyphLayerNew& aLayer);

protected:
  // Stops the processing of further layers; never undone.
  void Abort() { fAborted = true; }
  // Marks the layer so that the document saves and removes its hinting
  // before the perform steps run.
  static void MarkRemoveHinting(TGlyphLayerNew& aLayer);
  // PrepareLayer for every master layer of the glyph, in list order.
  void PrepareMasterLayers(TGlyphContainer& aGlyph);

  TFontContainer* fFontContainer;

private:
  TActionType fActionType;
  TSelectionTarget fTarget;
  std::string fName;
  bool fAborted = false;
  TSelectedGlyphList* fSelectedGlyphList = nullptr;
  TBaseLayerInstance* fSelectedLayerInstance = nullptr;
  std::unique_ptr<TElementSelection> fElementSelection;
  std::unique_ptr<TPointSelection> fPointSelection;
  bool fEditAcrossLayers = false;
  TGlyphLayerNew* fAuxiliaryLayer = nullptr;
  bool fAlwaysSelectAll = false;
};

// A new action of the class the table names for aType, for aFontContainer
// and aTarget, with default parameters. Raises FontException "Unknown
// action type" for a value outside the table and "Action type %d is not
// available yet" for a type whose class is not built into this program.
std::unique_ptr<TActionBase> CreateActionOfType(TFontContainer* aFontContainer, TActionType aType,
                                                TSelectionTarget aTarget);
// Whether CreateActionOfType builds aType.
bool ActionTypeAvailable(TActionType aType);

}  // namespace vc
