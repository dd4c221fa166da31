#pragma once
// The font document: one per open font, handed to every view of that font.
// It owns the font container, the project, the undo history and the
// document's selection (the selected glyphs and characters, the shown
// layer), and every edit of the font goes through one of its commands.
//
// The action road: a command builds an action, PerformSelectionAction
// applies it to the selection and records one undo step whose record names
// the action and its target, keeps the selection, the hinting instructions
// the edit threw away and what the action itself wrote. Undo and redo replay
// that record with a fresh action and leave the record of the opposite
// direction (RestorePerformSelectionAction).
//
// Undo groups: every undoable change is one titled group of the streamer
// (UndoBeginUpdate ... UndoEndUpdate), which also brackets the font's
// update, so listeners hear of the change once, when the group closes.
// Groups do not nest.
//
// Every replay checks what it reads against the current font: an index, key
// or kind that does not fit raises FontException kUndoHistoryMisfit and the
// streamer clears the history; nothing is dereferenced that is not there.
//
// A command that raises after its group was opened changes nothing: the
// part of the record written so far is replayed backwards, the step is
// dropped (a step it would have joined keeps its earlier items) and the
// exception passes on.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "document/document_forms.h"
#include "document/font_actions.h"
#include "document/true_type_font_manager_slots.h"
#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_records.h"
#include "fontdata/color_utils.h"
#include "fontdata/combinedproperties.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_options.h"
#include "geometry/contour_editing.h"
#include "model/character_container.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/threading_progress_types.h"
#include "runtime/utils_serialization.h"

namespace vc {

class TUnicodeBlock;

class TBaseGlyphLayer;
class TOpenTypeFeatureSet;
class TCompilerFontChanges;
struct TBitmap32;

class TAnchorClass;
class TAppSettings;
class TElementSelection;
class TBaseLayerInstance;
class TOutlineContours;
class TOutlineElements;
class TPathDecorations;
class TVarCoordinates;
struct TStrokeAttrs;
class TCharMetricsObjectList;
class TGlyphLayerSmart;
class TSmartAxis;
class TFontContainer;
class TOpenTypeExporter;
class TFontMaster;
class TGlyphContainer;
class TGlyphLayerMaster;
class TGlyphLayerNew;
class TIntegerList;
class TBaseLayer;
class TVarTuple;
class TMemoryStream;
class TReferenceArtworkItem;
class TSelectedGlyphList;
class TSingleNameList;
class TStream;
class TVariationAxis;
class TVellumcraftProject;

// Builds the action of a type for replays and for CreateAction; the
// default is CreateActionOfType.
using TActionFactory =
    std::function<std::unique_ptr<TActionBase>(TFontContainer* aFont, TActionType aType, TSelectionTarget aTarget)>;

class TTrueTypeFontManager : public TObjectEx {
public:
  // Creates the font container, the streamer, the selected layer
  // instance, the selections and the project, linked: the project's font is
  // this font and its renames reach SetFilename. FontIndex is -1.
  TTrueTypeFontManager();
  ~TTrueTypeFontManager() override;
  TTrueTypeFontManager(const TTrueTypeFontManager&) = delete;
  TTrueTypeFontManager& operator=(const TTrueTypeFontManager&) = delete;

  // ---- owned objects and properties
  TVellumcraftProject& Project() const { return *fProject; }
  TFontContainer& FontContainer() const { return *fFontContainer; }
  TqmcUndoRedoRepeatStreamer& UndoRedoRepeat() const { return *fUndoRedoRepeat; }
  TBaseLayerInstance& SelectedLayerInstance() const { return *fSelectedLayerInstance; }
  TSelectedGlyphList& SelectedGlyphList() const { return *fSelectedGlyphList; }
  TCharacterRange& SelectedCharacterList() const { return *fSelectedCharacterList; }
  // A helper or smart layer edited instead of a master layer (set by the
  // glyph editor), or null; never freed by the document.
  TGlyphLayerNew* AuxiliaryLayer() const { return fAuxiliaryLayer; }
  void SetAuxiliaryLayer(TGlyphLayerNew* aValue) { fAuxiliaryLayer = aValue; }
  int32_t FontIndex() const { return fFontIndex; }
  void SetFontIndex(int32_t aValue) { fFontIndex = aValue; }
  bool ValidInternalCopyState() const { return fValidInternalCopyState; }
  void SetValidInternalCopyState(bool aValue) { fValidInternalCopyState = aValue; }

  const std::string& Filename() const { return fFileName; }
  // A different name is stored and reported to UpdateFileName; the same
  // name changes and reports nothing.
  void SetFilename(const std::string& aValue);
  const TUpdateFileName& UpdateFileName() const { return fUpdateFileName; }
  void SetUpdateFileName(TUpdateFileName aValue) { fUpdateFileName = std::move(aValue); }

  // The application settings the document reads (not owned); null gives
  // the defaults.
  const TAppSettings& AppSettings() const;
  void SetAppSettings(const TAppSettings* aValue) { fAppSettings = aValue; }
  // The action builder (tests give their own actions); empty restores
  // CreateActionOfType.
  void SetActionFactory(TActionFactory aValue) { fActionFactory = std::move(aValue); }

  // ---- selection
  // The font's shown layer becomes the selected one; aGlyph alone is
  // selected.
  void SetSelectedGlyph(TGlyphContainer& aGlyph);
  // aLayer's master becomes the selected layer; its glyph alone is selected.
  void SetSelectedGlyphLayer(TGlyphLayerMaster& aLayer);

  // ---- outline drawing and formats
  TOpenContours OpenContours() const;
  TGlyphOutlineMode OutlineMode() const;
  void InitOutlineDrawOptions(TOutlineDrawOptions& aOptions, int32_t aCurrentPPI, bool aInEditor);
  // The curve kind of outlines brought in from outside, from the setting
  // ExchangeOutlineFormat (4: the project's TrueType export format).
  TPreferredBezierCurve PreferredOutlineFormat() const;

  // ---- undo and redo
  // aCount steps inside one font update (so one change notification); a
  // count of 0 or less performs nothing. Streamer errors pass on after
  // the update was closed.
  void PerformUndo(int32_t aCount);
  void PerformRedo(int32_t aCount);
  // Has no effect.
  void PerformRepeat() {}

  // ---- layers and toggles
  // Enables or disables aLayer's master as one undo step "Layer State
  // Change" that also removes (with undo) the hinting of the layer and of
  // the composites that use its glyph. Nothing for a null layer.
  void LayerState(TGlyphLayerMaster* aLayer, bool aEnable);
  void ToggleAutoUpdateLinkedMetrics();
  void TestItem(int32_t) {}
  // The owner of the document's dialogs: the host's main window.
  void* ApplicationMainForm() const;
  // A change that is not undoable still makes the project ask to be saved.
  void MarkChangedWithoutUndo();

  // ---- editing commands
  // Each command builds one action, sets its parameters and runs it through
  // PerformSelectionAction (one undo step, titled by the action unless a
  // title is given); the action is freed also when the run raises.

  // Applies aMatrix to the selected points of the shown layer
  // (stActiveLayer); the step is titled aTitle.
  void ActionOutlineTransformPoints(const std::string& aTitle, const TCM& aMatrix);
  void GlyphTransformSelectedPoints(const std::string& aTitle, TCM aMatrix);
  // Moves the selected points of the shown layer by (aDiffX, aDiffY), or
  // sets them where aActions say so (stActiveLayer): the command a released
  // point drag ends in, one step.
  void GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions, double aJoinMarginUnits);

  // ---- composites
  // Completes the selected glyphs as composites (one step): by anchors,
  // from recipe data, or both (aAction).
  void CompleteComposites(TCompleteCompositesAction aAction);
  // The same work on aGlyphs, recording no step of its own: the step of a
  // transformation program, which records the glyphs it touches. Answers
  // the glyphs changed.
  std::vector<int32_t> PerformCompleteCompositesInTransform(TCompleteCompositesAction aAction,
                                                            const std::vector<int32_t>& aGlyphs);
  // The complete-composites step of a transformation program on a copy of
  // its glyph range.
  std::vector<int32_t> TransformCompleteComposites(TCompleteCompositesAction aAction,
                                                   const std::vector<int32_t>& aGlyphs) {
    return PerformCompleteCompositesInTransform(aAction, aGlyphs);
  }
  // Makes the selected points on-curve (aOnCurve) or off-curve, on every
  // layer (stAllLayers).
  void GlyphSelectedPointsChangeCurveKind(bool aOnCurve);
  // A typed point position: paSet, with paSetPosX / paSetPosY for the
  // updated coordinates and paSetOnCurve / paSetOffCurve when the curve kind
  // is updated, then GlyphMoveSelectedPoints (aValueX, aValueY, ..., 0).
  void ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX, double aValueY,
                          bool aOnCurve);
  // The point-action set ApplyPointPosition moves with.
  static TPointActions PointPositionActions(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, bool aOnCurve);
  // Has no effect and records nothing.
  void ActionFontMastersFixKinks() {}

  // ---- outline conversion: layer toggles, decomposition, decorations,
  // adding and importing elements, member edits. Each is one step on the
  // selection; the ones with a target pass it through.
  void ActionOutlineAddToBackground(TSelectionTarget aTarget);
  void ActionOutlineSetAsBackground(TSelectionTarget aTarget);
  void ActionOutlineClearBackground(TSelectionTarget aTarget);
  void ActionOutlineSwapWithBackground(TSelectionTarget aTarget);
  void ActionOutlineSetMask(TSelectionTarget aTarget);
  void ActionOutlineClearMask(TSelectionTarget aTarget);
  void ActionOutlineToggleMask(TSelectionTarget aTarget);
  void ActionOutlineSetStroke(TSelectionTarget aTarget);
  void ActionOutlineClearStroke(TSelectionTarget aTarget);
  void ActionOutlineToggleStroke(TSelectionTarget aTarget);
  void ActionGlyphDecompose(TSelectionTarget aTarget);
  void ActionDecomposePathDecorations(TSelectionTarget aTarget);
  void ActionFlattenOutlines(TSelectionTarget aTarget);
  void ActionGlyphMakeEmpty(TSelectionTarget aTarget);
  // The selected stroked paths of every layer (stAllLayers).
  void ActionDecomposeStroke();
  // Copies of the selected elements moved by (aDiffX, aDiffY), on every
  // layer (stAllLayers), titled "Duplicate Elements".
  void GlyphDuplicateSelectedElements(double aDiffX, double aDiffY);
  // The component at aMemberIndex places glyph aGlyphIndex (stAllLayers);
  // refused without a step for a glyph that would contain itself.
  void ActionReplaceGlyphMember(int32_t aMemberIndex, int32_t aGlyphIndex);
  // Path decorations of the shown layer (stActiveLayer), titled "Modify
  // Path Decoration" / "Decompose Corner".
  void ActionAddPathDecoration(int32_t aDecoGlyphIndex, TPathDecorationType aDecorationType, int32_t aContourIndex,
                               int32_t aNodeIndex, double aScaleX, double aScaleY, int32_t aOptions);
  void ActionRemovePathDecoration(int32_t aContourIndex, int32_t aNodeIndex);
  void ActionUpdatePathDecoration(int32_t aContourIndex, int32_t aNodeIndex, double aScaleX, double aScaleY,
                                  int32_t aOptions);
  void ActionDecomposeCorner(int32_t aContourIndex, int32_t aNodeIndex);
  // Anchors of the shown helper layer (stActiveLayer), titled "Modify
  // Anchor"; other layers are left alone.
  void ActionModifyHelperAnchor(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex, int32_t aX,
                                int32_t aY);
  void ActionMoveHelperAnchors(int32_t aDiffX, int32_t aDiffY);
  void AddHelperLayerAnchor(const TAnchorClass& aAnchorClass, bool aMark, int32_t aComponentIndex, int32_t aX,
                            int32_t aY);
  void DeleteHelperLayerAnchors();
  // Smart coordinates of the component at aElementIndex of the shown layer,
  // titled "Smart Component".
  void ActionSmartCoordinates(int32_t aElementIndex, const TVarCoordinates& aCoordinates);
  // Stroke attributes of the shown layer's elements, titled "Change
  // Stroke"; nothing for an empty index list. Raises EListError for lists
  // of different lengths.
  void ActionStrokeAttrs(const std::vector<int32_t>& aElementIndices, const std::vector<TStrokeAttrs>& aAttrs);
  // Adds the contours (nothing for none) as one step titled aUndoRedoText,
  // fitted to the font first when aPerformExchangeTransform.
  void ActionOutlineAddContours(const std::string& aUndoRedoText, TOutlineContours& aOutlineContours,
                                bool aPerformExchangeTransform, bool aFixContourDirection, TSelectionTarget aTarget);
  // Adds copies of the elements (and of the decorations; may be null) as
  // one step titled aUndoRedoText; nothing for an empty list.
  void ActionOutlineAddElements(const std::string& aUndoRedoText, TOutlineElements& aElements,
                                bool aFixContourDirection, TSelectionTarget aTarget);
  void ActionOutlineAddElements(const std::string& aUndoRedoText, TOutlineElements& aElements,
                                TPathDecorations* aDecorations, bool aFixContourDirection, TSelectionTarget aTarget);
  // The source layer's elements into the shown layer, titled aTitle;
  // nothing without a source.
  void AddContoursToGlyphEx(TGlyphLayerNew* aLayerMasterSrc, const std::string& aTitle);
  // Imports the files into the shown layer (stActiveLayer), one per glyph
  // when aOnePerLayer, tracing raster images with the dialog when aShowUI;
  // true when the step ran without a failed import.
  bool ActionOutlineImportFromFiles(const std::vector<std::string>& aFileNames, bool aOnePerLayer, bool aShowUI);
  // ---- outline edits (true_type_font_manager_outline_edit.cpp): one step
  // each, on every layer (stAllLayers) unless told otherwise
  // Contour clean-ups and restructurings (whole outlines recorded).
  void ActionDecomposeComponents();
  // Raises EBooleanOperationsNotAvailable, with nothing changed, while the
  // program has no merge.
  void ActionDecomposeMask();
  void JoinContours();
  void SplitContours();
  // On the shown layer (stActiveLayer).
  void SplitSelfIntersectingContours();
  void OptimizeContours();
  void ActionContourBreakAtSelectedPoint();
  void ActionOutlineAddOnCurveExtremes();
  void ActionOutlineFixDuplicateKnots();
  void ActionOutlineRemoveRedundantPoints();
  void ActionOutlineRemoveDuplicateElements();
  void ActionOutlineCorrectContourDirections();
  void ActionOutlineRemoveMarginalElements();
  void AddOverlap();
  // Curves to aConvertTo at aTarget; the step is named after the curve kind.
  void ActionConvertCurves(TBezierCurve aConvertTo, TSelectionTarget aTarget);
  // Applies aMatrix to the selected elements and anchors of the shown layer
  // (stActiveLayer); the step is titled aTitle.
  void ActionOutlineTransformElements(const std::string& aTitle, const TCM& aMatrix);
  void GlyphTransformSelectedElements(const std::string& aTitle, TCM aMatrix);
  // The transform by (aDiffX, aDiffY), titled "Move Selection".
  void GlyphMoveSelectedElements(double aDiffX, double aDiffY);
  void DeleteSelectedElements();
  // "Delete Points"; aSmart keeps the curve's shape across deleted points.
  void DeleteSelectedPoints(bool aSmart);
  // On the shown layer (stActiveLayer).
  void SetFirstPoint();
  void ToggleOpenContours();
  void ActionOutlineContoursDirection();
  void AddSelectedPoints();
  void ExtendCorner();
  // The segment edits and the knife work on the shown layer (stActiveLayer).
  void SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin);
  void SegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, double aMargin);
  void KnifeOperation(const TCoordinatePoint& aPointStart, const TCoordinatePoint& aPointEnd);
  // Named "Union of Contours", "Intersection of Contours" or "Exclusion of
  // Contours" (another operation keeps the action's name). Raises
  // EBooleanOperationsNotAvailable, with nothing changed, while the
  // program has no merge.
  void ContoursOperation(TMSIOperation aOperation, TSelectionTarget aTarget);
  void ActionOutlineElementsOrder(TOrderAction aOrderAction);
  void ActionOutlineElementsAlign(TAlignAction aAlignAction);
  void ActionOutlineElementsDistribute(TDistributeAction aDistributeAction);
  void ActionOutlinePointsAlign(TAlignAction aAlignAction);
  void ActionOutlinePointsDistribute(TDistributeAction aDistributeAction);
  // A generic outline action of aType for aTarget that reads this
  // document's settings.
  void PerformGenericOutlineAction(TActionType aType, TSelectionTarget aTarget);
  // Design space: masters, master layers, axes and named instances (one
  // step each; a refused command records nothing).
  // Adds masters (stFont, "Add Master"): all null a blank "New Master";
  // aFontContainerSrc alone copies all its masters; with aFontMasterSrc that
  // master of it; with aTuple (the font being the document's own) a master
  // interpolated at that location. The new master becomes the shown layer.
  void ActionFontMastersAdd(TFontContainer* aFontContainerSrc, TFontMaster* aFontMasterSrc, TVarTuple* aTuple);
  // Deletes the selected masters but the default one (stFont).
  void ActionFontMastersDelete();
  // The first selected master becomes the default (stFont); nothing without
  // a selected master.
  void ActionFontMastersSetAsDefault();
  // The selected glyphs without a layer for aMaster get one, interpolated
  // from the other masters (stGlyphs).
  void ActionFontMastersAddLayer(TFontMaster* aMaster);
  // The selected glyphs lose their layer for the shown master (stGlyphs).
  void ActionFontMastersDeleteLayer();
  // The selected glyphs' layer for the shown master is recomputed from the
  // other masters, made where missing (stGlyphs); nothing while the shown
  // layer is no master.
  void ActionFontMastersInterpolate();
  // The selected glyphs' master layers are made compatible (stGlyphs).
  void ActionFontMastersMakeCompatible();
  // A named instance at aLayer's location (stFont, "Add Instance").
  void ActionFontInstancesAdd(TBaseLayer* aLayer);
  // Deletes the selected named instances (stFont).
  void ActionFontInstancesDelete();
  // Replaces the named instances by those the STAT values describe.
  void ActionFontInstancesGenerate();
  // Adds an axis in use with the tag (at most four characters kept), titled
  // "Add Axis " and the tag padded to four characters, or "Add Custom Axis"
  // for an empty tag.
  void ActionFontAxesAdd(const std::string& aAxisTag);
  // Adds a global axis, titled "Add Global Axis".
  void ActionFontAxesAddGlobal();
  // Deletes the selected axes (stFont).
  void ActionFontAxesDelete();
  // Moves the first selected axis up (oaUp) or down; nothing at the end of
  // the list or without a selected axis.
  void ActionFontAxisMove(TOrderAction aOrderAction);
  // ---- STAT axis values, master metrics and gasp ranges (target stFont)
  // Appends a selected axis value of aFormat on the first axis ("Add Axis
  // Value"); nothing for a font without axes.
  void ActionFontAxisValuesAdd(int32_t aFormat);
  // Deletes the selected axis values ("Delete Axis Values").
  void ActionFontAxisValuesDelete();
  // Replaces the axis values by those of the included instances, or by the
  // built-in values of the registered axes ("Generate Axis Values").
  void ActionFontAxisValuesGenerate(bool aFromInstances);
  // Edits the axis entries of the value at aAxisValueIndex: appends the
  // entry (aAxis, aValue) as the only selected one, gives every selected
  // entry aAxis and aValue, or deletes the selected entries. Nothing when
  // the value or the axis is not the font's.
  void ActionFontAxisValuesMultiAdd(int32_t aAxisValueIndex, const TVariationAxis& aAxis, double aValue);
  void ActionFontAxisValuesMultiChange(int32_t aAxisValueIndex, const TVariationAxis& aAxis, double aValue);
  void ActionFontAxisValuesMultiDelete(int32_t aAxisValueIndex);
  // Recomputes one group of metrics of every primary master from the
  // glyphs (titled "Calculate " and the group's caption).
  void ActionFontMastersCalc(TCalcProperty aCalcProperty);
  // The gasp ranges, each one step "Gasp Range": a new range sorted in, a
  // range's limit and behaviour (nothing for an index outside the ranges),
  // the selected ranges deleted, the default ranges.
  void ActionFontGaspRangeAdd(int32_t aMaxPPEM, int32_t aBehavior);
  void ActionFontGaspRangeChange(int32_t aIndex, int32_t aMaxPPEM, int32_t aBehavior);
  void ActionFontGaspRangeDelete();
  void ActionFontGaspRangesGenerate();
  // ---- metrics, code points and layer structure
  // Auto metrics of the selected glyphs, or of every glyph with aWholeFont
  // (stFontGlyphs, "Auto Metrics"); the optical option runs the installed
  // spacing runner with the settings AutoMetricsOpticalFactor and
  // AutoMetricsOpticalFigures, and records nothing when it is cancelled,
  // fails or is not installed.
  void ActionFontAutoMetrics(bool aWholeFont, TSelectionTarget aApplyTo, TAutoMetricsOption aOption,
                             const TAutoMetricsData& aData);
  // Every glyph's side bearings from aMetricsList (by preferred code point;
  // glyphs without an entry keep theirs), one step "Optical Metrics";
  // aApplyTo is not used.
  void ActionFontOpticalMetrics(TSelectionTarget aApplyTo, const TCharMetricsObjectList& aMetricsList);
  // Automatic side bearings of the selected glyphs' layers (stAllLayers).
  void ActionOutlineAutoSideBearings();
  // The single selected glyph gets the code points of aCodepointsText (as
  // far as it parses), taken from any glyph that has them; nothing unless
  // exactly one glyph is selected or when its set is already that one.
  void ActionGlyphCodepointsChange(const std::string& aCodepointsText);
  // Sets one metric of the selected glyphs' layers to aValue ("#" resets,
  // an integer sets, other text becomes the formula); nothing for an empty
  // value or, for the six metrics, one equal to their common text.
  void ActionLayerPropertyChange(TGlyphProperty aProperty, const std::string& aValue);
  // The smart and helper structure of glyph aGlyphIndex (stFont), one step
  // each; a glyph index outside the font records nothing.
  void ActionSmartAddAxis(int32_t aGlyphIndex, std::unique_ptr<TSmartAxis> aAxis);
  void ActionSmartDeleteAxis(int32_t aGlyphIndex, int32_t aAxisIndex);
  // The glyph takes aLayer (made for its layer stack).
  void ActionSmartAddLayer(int32_t aGlyphIndex, std::unique_ptr<TGlyphLayerSmart> aLayer);
  void ActionSmartDeleteLayer(int32_t aGlyphIndex, TGlyphLayerSmart* aLayer);
  // Records an edit the caller made after capturing aBeforeState with
  // TActionSmartStructure::StaticSaveSmartState.
  void ActionSmartEditProperties(int32_t aGlyphIndex, std::unique_ptr<TMemoryStream> aBeforeState);
  // A copy of aSource (named "<name> copy", "Copy" for an unnamed one) added
  // through ActionSmartAddLayer; nothing for a null source or a glyph index
  // outside the font.
  void ActionSmartDuplicateLayer(int32_t aGlyphIndex, TGlyphLayerSmart* aSource);
  void ActionGlyphLayerAddHelper(int32_t aGlyphIndex, TFontMaster* aMaster, const std::string& aName);
  void ActionGlyphLayerCopyToNewHelper(int32_t aGlyphIndex, TFontMaster* aMaster, const std::string& aName);
  void ActionGlyphLayerCopyToHelper(int32_t aGlyphIndex, int32_t aHelperIndex);
  void ActionGlyphLayerSwapWithHelper(int32_t aGlyphIndex, int32_t aHelperIndex);
  void ActionGlyphLayerClearHelper(int32_t aGlyphIndex, int32_t aHelperIndex);
  void ActionGlyphLayerRenameHelper(int32_t aGlyphIndex, int32_t aHelperIndex, const std::string& aNewName);
  void ActionGlyphLayerDuplicateHelper(int32_t aGlyphIndex, int32_t aHelperIndex, const std::string& aName);
  // Removes the helper layer at aHelperIndex of the glyph's layer list as
  // one undoable step (undo puts it back at its position, so the helper
  // indexes earlier steps replay stay right).
  void ActionGlyphLayerDeleteHelper(int32_t aGlyphIndex, int32_t aHelperIndex);

  // ---- font, master, axis, axis-value and instance property changes
  // (target stFont). ActionFontPropertyChange routes the record by its
  // property's range (font, axes, axis values, masters, instances; code 0
  // does nothing); each router compares the new value with the font's, or
  // with the combined value of the selected items, and makes one step only
  // when something would change (a property it does not compare always
  // makes one).
  void ActionFontPropertyChange(const TChangedFontData& aChange);
  void FontGlobalPropertyChange(const TChangedFontData& aChange);
  void FontAxesPropertyChange(const TChangedFontData& aChange);
  void FontAxisValuesPropertyChange(const TChangedFontData& aChange);
  void FontMastersPropertyChange(const TChangedFontData& aChange);
  void FontInstancesPropertyChange(const TChangedFontData& aChange);
  // Replaces the property's whole localized list (of the font, or of every
  // selected item of the property's range) by a copy of aNames, one step
  // each, without comparing; aNames stays the caller's. Code 0 does
  // nothing.
  void ActionFontSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames);
  void FontGlobalSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames);
  void FontAxesSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames);
  void FontAxisValuesSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames);
  void FontMastersSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames);
  void FontInstancesSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames);

  // ---- glyph selection commands (no undo step)
  // Exactly the glyphs whose main outline is a composite become selected.
  void SelectComposites();
  // Every glyph flips between selected and not selected.
  void InvertGlyphSelection();

  // ---- combined glyph properties (what the glyph property panel shows)
  // Over the selected glyphs in list order: each glyph's OpenType type,
  // ligature component count in use, tag and note, then its layers: the
  // auxiliary layer when it is one of the glyph's; else the glyph's layer of
  // the selected location, or a temporary interpolated one (freed again)
  // when the location is no master; with the setting EditAcrossLayers every
  // master layer of the glyph instead (after the interpolated one).
  TCombinedGlyphProperties CalcCombinedGlyphProperties();
  // Adds aLayer: the interpolated flag, its tag when it has one, and per
  // metric (left and right side bearings along the italic slant, advance
  // width, top and bottom side bearings, advance height) the text its
  // target gives (the layer's own formula, the value in decimal, or the
  // glyph's formula) with the value.
  void CombineLayerProperties(TCombinedGlyphProperties& aProperties, TGlyphLayerNew& aLayer, bool aInterpolated);

  // ---- glyph names, code points, export flags and glyph order
  // Each is one undo step whose record the matching Restore callback swaps
  // with the current state.

  // Renames glyphs through the installed glyph-name dialog (see
  // IGlyphNameDialog); one step "Change Glyph Names" when the dialog is
  // confirmed, also for an empty list. Raises FontException "Renaming glyphs
  // is not available yet" when no dialog is installed.
  void ChangeGlyphNames(bool aFreeEdit);
  // Puts aNames[i] on glyph aGlyphs[i] as one step "Change Glyph Names".
  // Raises EListError, with nothing changed, for a glyph index outside the
  // font or lists of different lengths, and EWriteException for a current
  // or new name longer than 32,767 UTF-16 units.
  void SetGlyphNames(const TSelectedGlyphList& aGlyphs, const std::vector<std::string>& aNames);
  void ClearGlyphNames();
  void GenerateGlyphNames();
  // Unmaps the code points that are mapped (one step "Remove Codepoints");
  // nothing when none of them is.
  void DeleteCodepoints(const TIntegerList& aCodepoints);
  // DeleteCodepoints with the code points of the selected characters.
  void DeleteSelectedCharacters();
  // Sets the export flags of the selected glyphs by aTag (0 all, 1 none,
  // 2 desktop, 3 web; another tag records them unchanged) as one step
  // "Include in Exports". Raises EWriteException, with nothing changed, for
  // a selection above 65,535 glyphs or a glyph index above 65,535.
  void ActionGlyphExportChange(int32_t aTag);
  // Sorts the glyph list (one step "Sort Glyphs").
  void SortGlyphs(TGlyphSortBy aSorting);
  // Asks for an order file (All Files, All Text Files, All UFO Order
  // Files) and sorts by it.
  void SortGlyphsFromFile();
  // Sorts by an order file: a text file names one glyph per line (UTF-8,
  // with or without a byte-order mark, LF or CR LF; the line number is the
  // key, a name listed twice sorts by its later line, glyphs not named
  // follow in their present order); a ".plist" file is read by the
  // installed IGlyphOrderFileReader. The file is read before anything
  // changes: a read error passes on with nothing recorded.
  void PerformSortGlyphsFromFile(const std::string& aFilename);
  // Sorts by a list of names, as a text order file's lines.
  void SortGlyphsByNames(const std::vector<std::string>& aNames);

  // ---- guards
  // True, after the error message, when a colour glyph outside aGlyphs uses
  // one of them as a colour member.
  bool ColorMembersInUse(const TSelectedGlyphList& aGlyphs);
  // At least one glyph is selected and ColorMembersInUse is false.
  bool CanDeleteSelectedGlyphs();
  // True, after the information message, when aGlyph is set to Auto Attach.
  bool CheckAutoAttach(TGlyphContainer& aGlyph);

  // ---- reference artwork (not undoable; the project becomes changed)
  // Moves aItem among the items of its master: to the front, to the back,
  // one forward or one backward; nothing when it cannot move.
  void ReferenceArtworkOrder(TGlyphContainer* aGlyph, TReferenceArtworkItem* aItem, TOrderAction aOrderAction);
  // Appends a copy of aSource named "<name> copy" ("Copy" for an unnamed
  // source).
  void ActionDuplicateReferenceArtwork(TGlyphContainer* aGlyph, TReferenceArtworkItem* aSource);

  // Replaces aLayerMaster's outline and metrics by aLayerMasterSrc's, with
  // composites decomposed, as one step titled by the layer's prefix and
  // aTitle (which also removes the hinting of the layer and of the
  // composites using its glyph); nothing unless both layers are given.
  // Raises EWriteException, with nothing changed, for a metric a single
  // cannot hold.
  void ReplaceContoursInGlyph(TGlyphLayerMaster* aLayerMaster, TGlyphLayerNew* aLayerMasterSrc,
                              const std::string& aTitle);

  // ---- glyph-list commands: tags, type and properties, colour, adding,
  // pasting and deleting glyphs, components (one action each, through
  // PerformSelectionAction)
  void ActionGlyphColorize();
  void ActionGlyphCOLRtoMono();
  // Single-line SVG when the open contours are drawn as strokes.
  void ActionGlyphCOLRtoSVG();
  void ActionGlyphCustomFormula(const std::string& aFormula);
  void ActionGlyphType(TGlyphOpenTypeType aType);
  // Tags the selection (aTarget: glyphs, the shown layer or all layers)
  // with tag list entry aTagIndex; with aToggle a tag already on all of
  // them is removed instead.
  void ActionGlyphTagIndex(int32_t aTagIndex, bool aToggle, TSelectionTarget aTarget);
  void ActionGlyphTagCustom(TAlphaColor aColor, TSelectionTarget aTarget);
  // Nothing unless a glyph is selected and no colour glyph outside the
  // selection uses a selected glyph (ColorMembersInUse shows why).
  void DeleteSelectedGlyphs();
  void ActionTurnIntoComponent(const std::string& aGlyphName);
  // One new glyph per code point (aCodePoints stays the caller's), the
  // step titled aName.
  void ActionFontAddCharacters(const TIntegerList& aCodePoints, const std::string& aName);
  // Adds a glyph for every printing code point of aBlock the font does not
  // map yet, as one "Complete Category" step; nothing when none is missing.
  void CompleteUnicodeBlock(const TUnicodeBlock& aBlock);
  void ActionFontGlyphNew(TInsertGlyphTarget aInsertGlyphTarget, int32_t aCount);
  // Glyphs from definitions, inserted from aStartIndex on.
  void ActionFontFormulaNew(int32_t aStartIndex, const TStringList& aFormulas);
  // Pastes the glyphs of a glyph data stream (the stream stays the
  // caller's); a damaged stream raises EReadException with nothing changed
  // and no step recorded.
  void ActionFontGlyphsFromStream(const std::string& aName, TStream& aStream, bool aSameFont, double aScale,
                                  TPasteDestination aPasteDestination, TGlyphPropertyFlags aGlyphPropertyFlags,
                                  TMetricsPropertyFlags aMetricsPropertyFlags,
                                  TCharacterPropertyFlag aCharacterPropertyFlag);
  // gpNote: nothing when the selected glyphs' common note is aValue;
  // gpName: nothing unless exactly one glyph is selected with another name.
  // Other properties raise FontException "Unsupported Glyph Property".
  void ActionGlyphPropertyChange(TGlyphProperty aProperty, const std::string& aValue);
  // gpLigaCount: nothing when the common component count is aValue.
  void ActionGlyphPropertyChange(TGlyphProperty aProperty, int32_t aValue);
  void CompositesAutoAttach(bool aActivate);
  // Components of aGlyphList's glyphs (in list order) added to the
  // selected glyphs' layers (stAllLayers), the step titled aTitle.
  void ActionAddGlyphMembers(const TSelectedGlyphList& aGlyphList, const std::string& aTitle);

  // ---- their undo callbacks
  void RestoreGlyphNamesOfList(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  // Inside an undo group: a record that puts back the names, OpenType
  // types and ligature component counts aGlyphs have now.
  void RecordGlyphOpenTypeProperties(const TSelectedGlyphList& aGlyphs);
  void RestoreGlyphOpenTypeProperties(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreAllGlyphNames(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreCodepointsInsert(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreCodepointsRemove(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreGlyphExportOptions(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreGlyphOrder(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  // The record of ReplaceContoursInGlyph: the glyph layer header, the
  // layer's metrics (project form), then its outline (precise form).
  void RestoreLayerOutlineAndMetrics(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);

  // ---- the action road
  // A new action of aType for aTarget from the factory; raises FontException
  // "Unknown action type" for a code of 114 or more.
  std::unique_ptr<TActionBase> CreateAction(TActionType aType, TSelectionTarget aTarget);
  // CreateAction, the name (empty keeps the default caption), then
  // PerformSelectionAction.
  void PerformAction(TActionType aType, TSelectionTarget aTarget, const std::string& aName);
  // Applies aAction to the selection and records one undo step. False when
  // refused at the start (a layer command while an interpolated location is
  // shown: one beep, no step); otherwise true unless a glyph operation
  // declined. An action whose Perform declines records nothing (true).
  bool PerformSelectionAction(TActionBase& aAction);
  // The undo and redo callback of action records.
  void RestorePerformSelectionAction(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  // Reads the type, target and edit-across-layers flag, builds the action
  // and lets it read its own header.
  std::unique_ptr<TActionBase> ReadActionHeader(TStream& aStream);
  void WriteActionHeader(TStream& aStream, TActionBase& aAction);
  // 2 (whole glyph) or 3 (one layer) for stAllLayers, else the action's
  // target.
  TSelectionTarget GlyphTargetKind(TGlyphContainer& aGlyph, const TActionBase& aAction) const;

  // ---- undo groups
  // Opens a group titled aTitle inside a font update. Refused while a group
  // is open ("Can't perform this operation."); the font update is then
  // ended again before the error passes on.
  void UndoBeginUpdate(const std::string& aTitle);
  // Closes the group and the font update; the internal copy becomes stale.
  void UndoEndUpdate();
  void UndoBeginUpdateForAction(TActionBase& aAction);
  void UndoBeginUpdateForGlyph(TGlyphContainer& aGlyph, TFontMaster* aMaster, const std::string& aText);
  // The group with the layer's title, then the hinting of the layer and of
  // the composites using its glyph removed with undo items.
  void UndoBeginUpdateForLayer(TGlyphLayerNew& aLayer, const std::string& aText);
  std::string GlyphUndoTitlePrefix(TGlyphContainer& aGlyph, TFontMaster* aMaster) const;
  std::string LayerUndoTitlePrefix(TGlyphLayerNew& aLayer) const;

  // Removes aLayer's instructions with an undo item (inside a group); a
  // layer without instructions records nothing.
  void RemoveHintingUndoable(TGlyphLayerNew& aLayer);
  // The same for aLayer and, for a master layer, for the same master's
  // layer of every glyph that uses aLayer's glyph (through nested
  // components too).
  void RemoveHintingWithDependents(TGlyphLayerNew& aLayer);

  // Record headers: glyph index and master item index (Int32 each).
  void WriteHeaderGlyphLayer(TStream& aStream, TGlyphLayerNew& aLayer);
  // The glyph's layer of the master; raises kUndoHistoryMisfit when the
  // indexes or the layer do not fit the font.
  TGlyphLayerMaster& ReadHeaderGlyphLayer(TStream& aStream);
  void WriteHeaderAnchorLayer(TStream& aStream, TGlyphContainer& aGlyph, TFontMaster& aMaster);
  void ReadHeaderAnchorLayer(TStream& aStream, TGlyphContainer*& aGlyph, TFontMaster*& aMaster);
  static void WriteLayerStateFlags(TStream& aStream, uint16_t aFlags);
  static uint16_t ReadLayerStateFlags(TStream& aStream);

  // The layer-state record's flags.
  static constexpr uint16_t kLayerStateOutline = 0x0002;
  static constexpr uint16_t kLayerStateBackground = 0x0004;
  static constexpr uint16_t kLayerStateSwapBackground = 0x0008;
  static constexpr uint16_t kLayerStateElementSelection = 0x0010;
  static constexpr uint16_t kLayerStateSecondElementSelection = 0x0020;
  static constexpr uint16_t kLayerStatePointSelection = 0x0040;
  static constexpr uint16_t kLayerStateSecondPointSelection = 0x0080;
  static constexpr uint16_t kLayerStateControlPoint = 0x0100;

  // ---- the document's own undo callbacks
  void RestoreLayerState(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void SwapLayerState(TStream& aIn, TStream& aOut);
  void UndoRemoveHinting(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RedoRemoveHinting(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestorePerformGenericOutlineOperation(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreMasterEnabled(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  // The callbacks bound to this document, for Add.
  TOnUndoRedoRepeat OnRestorePerformSelectionAction();
  TOnUndoRedoRepeat OnRestoreLayerState();
  TOnUndoRedoRepeat OnUndoRemoveHinting();
  TOnUndoRedoRepeat OnRedoRemoveHinting();
  TOnUndoRedoRepeat OnRestorePerformGenericOutlineOperation();
  TOnUndoRedoRepeat OnRestoreMasterEnabled();

  // ---- opening and importing (true_type_font_manager_load.cpp)
  //
  // Every entry point runs its reader under the host's progress window and
  // returns the outcome in aStatus: arSucceeded loads the font; arError
  // carries the message to show; arFailed and arCancelled come from the
  // worker (whose error the progress window reported). After any outcome
  // but arSucceeded the caller discards the document; the font may then be
  // partly filled, and the document can still be destroyed.

  // What kind of source a path is (the first rule that matches wins;
  // extensions compare without regard to ASCII case). A font file that
  // starts with a collection header opens its first member.
  enum class TFontSourceKind : uint8_t {
    fskNotFound, fskUnknownFolder, fskProject, fskGlyphsFile, fskGlyphsPackage, fskUFO, fskDesignspace,
    fskBackupFont, fskWOFF, fskSfnt, fskCollection
  };
  struct TFontSource {
    TFontSourceKind Kind = TFontSourceKind::fskNotFound;
    std::string Path;  // the source: the path, or the folder holding a .plist file
  };
  static TFontSource ClassifyFontSource(const std::string& aPath);
  // ".vlp" or ".bck".
  static bool IsProjectFileName(const std::string& aFileName);

  // LoadFontFromFile with its exceptions turned into messages: FontException
  // "Cannot open file %s. %s", FontExceptionComplete its own text, out of
  // memory, stream errors "Cannot read font data from file %s.", other
  // program exceptions "%s cannot be identified as a font file." (the path
  // made absolute). Exceptions of other kinds pass on.
  void LoadFontFromFileEx(const std::string& aFileName, TActionStatus& aStatus);
  // Classifies and dispatches; on success checks the masters (raises
  // FontExceptionComplete "%s has no masters." / "%s has no default
  // master."), leaves the project clean and names the document after the
  // source.
  void LoadFontFromFile(const std::string& aFileName, TActionStatus& aStatus);
  // Member aIndex of a font collection file. Errors become messages.
  void LoadFontFromCollection(const std::string& aFileName, int32_t aIndex, TActionStatus& aStatus);
  // The same on a stream positioned at the collection header: arInit when
  // it is no collection (tag, version or count 0), a message for an index
  // out of bounds; EReadException when the offset table or the member's
  // offset lies outside the stream.
  void LoadFontFromCollectionStream(TStream& aStream, int32_t aIndex, TActionStatus& aStatus);
  // Imports the sfnt at the stream's position (table offsets from the
  // stream's start) in a worker; on success records what the source implies
  // in the export settings and leaves the project clean.
  void LoadFontFromStreamEx(TStream& aStream, TActionStatus& aStatus);
  // Synchronous import of a template font; exceptions pass on.
  void LoadFontFromStream(TStream& aStream, TBezierCurve aConvertTo, bool aIncludeOutlines);
  // The project file named by the project.
  void LoadFontFromProject(TActionStatus& aStatus);
  void ImportFontFromUfo(const std::string& aFolder, TActionStatus& aStatus);
  // The worker's warnings after a successful import, in one message.
  static void ShowSourceImportWarnings(const TSourceImportWorker& aWorker);
  void ImportFontFromDesignSpace(const std::string& aFileName, TActionStatus& aStatus);
  void ImportFontFromGlyphs(const std::string& aFileName, TActionStatus& aStatus);
  void ImportFontFromGlyphsPackage(const std::string& aFolder, TActionStatus& aStatus);
  void ImportFontFromGlyphsGeneric(const std::string& aCaption, bool aPackage, const std::string& aSource,
                                   TActionStatus& aStatus);
  // A WOFF or WOFF 2 file; its decoding errors raise FontException.
  void ImportFontFromWoff(const std::string& aFileName, TActionStatus& aStatus);
  // Fills a new project's names, dates and defaults for the family
  // aDefaultName in style aFontSubfamily.
  void InitializeNewProjectProperties(const std::string& aDefaultName, TFontSubfamilyStyle aFontSubfamily);
  // Every "<font family>" and "<year>" (any case) replaced by the default
  // font name and aYear.
  std::string ExpandNamingPlaceholders(const std::string& aText, int32_t aYear) const;
  // Automatic metrics at export when the default master has neither
  // subscript nor superscript x size.
  void MarkAutoMetricsIfUnset();
  // A message of the .glyphs compiler (any thread): errors are kept and
  // shown one dialog each, in arrival order, when the compiler has ended.
  void OnGlyphsCompilerMessage(const TGlyphsCompilerMessage& aMessage);
  // Every glyph's outlines become aCurve, in one update of the font.
  void ConvertAllGlyphCurves(TBezierCurve aCurve);
  // Converts the font to cubic outlines at 1000 units per em with default
  // metrics.
  void ForceFont();
  // One undo step each; nothing when the font already has that encoding.
  void ConvertToSymbol();
  void ConvertToUnicode();
  void RestoreSymbolConversion(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  // The restore step of an edit of the Unicode variation sequences, whose
  // record holds the list before the edit.
  void RestoreUniVarSequences(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  TOnUndoRedoRepeat OnRestoreSymbolConversion();
  TOnUndoRedoRepeat OnRestoreUniVarSequences();

  // Hands the progress captions of opening, saving and the tests to the
  // language manager (once; the first document does it).
  static void RegisterOpenSaveTexts();

  // ---- saving, export and font tests (true_type_font_manager_save.cpp)
  //
  // Each runs its worker under the progress window and returns true exactly
  // when it succeeded; a worker's error was reported by the progress window.

  // Writes the project file (after moving the old one to a backup when
  // aCreateBackup; CreateBackup's error passes on). Success clears the undo
  // history's modified marker.
  bool SaveFontToProject(bool aCreateBackup);
  bool SaveFontToUFO(const std::string& aFolder);
  bool SaveFontToDesignspace(const std::string& aFolder);
  bool SaveFontToGlyphs(const std::string& aFileName);
  // The font files the export settings name. After a successful export
  // the status bar names the file written and the number of warnings, and
  // the warnings (TOpenTypeExporter::Warnings) are shown in a wide warning
  // while WarnExportWarnings is on (its "Don't show this warning again"
  // turns it off); LastExport keeps both.
  bool ExportFontDesktop();
  bool ExportFontWoff();
  struct TExportReport {
    std::vector<std::string> Files;
    std::vector<std::string> Warnings;
  };
  const TExportReport& LastExport() const { return fLastExport; }
  // The status bar text and the warning's text of aReport.
  static std::string ExportStatusText(const TExportReport& aReport);
  static std::string ExportWarningText(const TExportReport& aReport);
  // Exports a uniquely named copy of the font into a private temporary
  // folder, installs it, shows it in the font test window, then removes it.
  void TestFontDesktop();
  // Writes temporary web fonts and their preview page and opens the page.
  void TestFontWOFF();
  void ShowFontTest(const std::string& aCaption, const std::string& aFontName, bool aShowColorWarning);
  // The preview page's script object literals of aFont's used axes and
  // included instances; "{}" for a font without axes.
  // aQuote writes a name or tag as the inside of a single-quoted literal.
  static std::string WebTestAxesFragment(TFontContainer& aFont, const TScriptQuoteFunction& aQuote);
  static std::string WebTestInstancesFragment(TFontContainer& aFont, const TScriptQuoteFunction& aQuote);
  // A number in the fragments: "." as separator, up to ten decimals, no
  // trailing zeros.
  static std::string WebTestNumber(double aValue);
  // The settings whose FontTestID counter the tests advance (not owned);
  // without them a counter of this document is used.
  void SetWritableAppSettings(TAppSettings* aValue) { fWritableAppSettings = aValue; }
  // The private folder of the last desktop test (removed when it ends).
  const std::string& LastFontTestFolder() const { return fLastFontTestFolder; }

  // ---- anchors, colour glyphs and palettes
  // (true_type_font_manager_anchors.cpp, true_type_font_manager_colour.cpp)
  //
  // Each command is one undo step of its own records, whose callbacks swap
  // the recorded state with the current one; each Do step records and
  // changes inside an open group. A command checks what its record can hold
  // before anything changes: an anchor coordinate outside -32768..32767, or
  // an index the two-byte fields of the colour records cannot hold, raises
  // EWriteException with nothing changed. Replays follow the misfit rule.

  // Adds the glyph's anchor of aClass (a class of this font's feature set,
  // or its cursive class) at aFontMaster and makes it the only selected
  // one; a mark anchor on a gotAuto glyph makes its calculated type gotMark.
  // A key that already holds an anchor is replaced, and undo puts the old
  // anchor (position, null flag, calculated type) back. Step title: the
  // glyph prefix and "Add Anchor".
  void AddAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster, TAnchorClass& aClass, bool aMark,
                 int32_t aComponentIndex, int32_t aX, int32_t aY);
  // Moves the anchor of the key at aFontMaster; a key without an anchor
  // records an empty step. Title: the glyph prefix and "Modify Anchor".
  void ModifyAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster, int32_t aAnchorClassIndex, bool aMark,
                    int32_t aComponentIndex, int32_t aX, int32_t aY);
  // Deletes the glyph's selected anchors at aFontMaster as one step "Delete
  // Anchors" (null ones are dropped from the selection first). False, with
  // nothing changed, when a selected anchor is used by layout lookups and
  // ConfirmDeleteAnchor declines.
  bool DeleteAnchors(TGlyphContainer& aGlyph, TFontMaster& aFontMaster);
  // True without asking while WarnBeforeAnchorDelete is off; else the wide
  // warning of the document host: Yes stores its show-again answer in the
  // writable settings (SetWritableAppSettings) and gives true, any other
  // answer false with the setting left alone.
  bool ConfirmDeleteAnchor();
  void DoAddAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster, TAnchorClass& aClass, bool aMark,
                   int32_t aComponentIndex, int32_t aX, int32_t aY);
  void DoModifyAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster, int32_t aAnchorClassIndex, bool aMark,
                      int32_t aComponentIndex, int32_t aX, int32_t aY);
  void DoDeleteAnchors(TGlyphContainer& aGlyph, TFontMaster& aFontMaster);
  void RestoreAnchorRemove(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreAnchorInsert(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  // The record of an add on a key that held an anchor: the anchor header,
  // class index, mark, component index, Int32 X and Y, Boolean null flag,
  // Byte calculated type; it swaps with itself.
  void RestoreAnchorReplace(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreAnchorPosition(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreAnchorsInsert(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreAnchorsRemove(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);

  // Palettes: "Add Palette" appends a copy of the active palette and makes
  // it active; "Delete Palette" deletes the active one unless it is the
  // only one; "Add Color" appends a white entry to every palette and
  // returns its index; "Delete Color" deletes an entry unless it is the
  // last one or glyphs use it (then the error message, no step).
  void AddNewPalette();
  void DeleteActivePalette();
  int32_t AddNewPaletteColor();
  void DeletePaletteColor(int32_t aIndex);
  // Steps "Set Foreground Color", "Set Background Color", "Set Palette
  // Color"; recorded also when the value does not change. Raises EListError
  // for a palette or entry the font lacks, nothing changed.
  void SetPaletteForegroundColor(int32_t aPaletteIndex, TAlphaColor aColor);
  void SetPaletteBackgroundColor(int32_t aPaletteIndex, TAlphaColor aColor);
  void SetPaletteColor(int32_t aPaletteIndex, int32_t aColorIndex, TAlphaColor aColor);
  // The palette entry of one colour member ("Set Palette Index"); -1 means
  // the foreground colour (0xFFFF).
  void ApplyColorPaletteIndex(int32_t aGlyphIndex, int32_t aMemberIndex, int32_t aPaletteIndex);
  // The glyph's selected colour members deleted: "Glyph <index> - Delete
  // Color Glyph Members".
  void DeleteSelectedColorGlyphs(int32_t aGlyphIndex);
  // Moves the one selected colour member to the front, to the back, one
  // forward or one backward; nothing unless exactly one is selected, for a
  // move past either end, or for another order action.
  void ColorGlyphOrder(int32_t aGlyphIndex, TOrderAction aOrderAction);
  // Appends one colour member per listed glyph, each on its best palette
  // entry, selected; step "Glyph <index> - " + aTitle.
  void AddColorMembers(int32_t aGlyphIndex, const TSelectedGlyphList& aGlyphs, const std::string& aTitle);
  // "Glyph <index> - ", never with a master name.
  std::string GlyphIndexUndoTitlePrefix(int32_t aGlyphIndex) const;

  // The palette file (".cpal"). The questions go to the document host;
  // declining does nothing. Loading reads and checks the whole file aside
  // first: an unknown signature, a version above 2, fewer entries than the
  // font's, or a damaged or cut file shows its error message and changes
  // nothing; else one step "Load Palettes" replaces every palette. Saving
  // replaces the file atomically; an error is shown.
  void LoadPalettesFromFile();
  void SavePalettesToFile();
  // The same without the question; true when the palettes were replaced
  // (written).
  bool LoadPalettesFromFilePerform(const std::string& aFileName);
  bool SavePalettesToFilePerform(const std::string& aFileName);

  // SVG colour documents. Loading reads the whole file first (a read error
  // is shown, no step), then replaces the glyph's document through the
  // SVG-from-stream action ("Import SVG"; from a stream "Edit SVG"), the
  // glyph selected alone. Saving writes the document unchanged, proposing
  // the glyph's name made safe for a file name; an error is shown.
  void ColorSVGLoadFromFile(int32_t aGlyphIndex);
  void ColorSVGLoadFromFilePerform(int32_t aGlyphIndex, const std::string& aFileName);
  void ColorSVGLoadFromStream(int32_t aGlyphIndex, TStream& aStream);
  void ColorSVGSaveToFile(int32_t aGlyphIndex);
  // The decolorize action on the selected glyphs, titled by its caption.
  void ActionGlyphDecolorize();
  // A file name from a glyph name: letters, digits and "._-" stay, every
  // other byte becomes "_", no leading "."; an empty name gives "glyph"
  // and the index.
  static std::string SafeFileNameFromGlyphName(const std::string& aGlyphName, int32_t aGlyphIndex);

  // The Do steps and the callbacks of the colour records.
  void DoAddPalette();
  void DoDeletePalette(int32_t aIndex);
  void DoAddPaletteColor();
  void DoDeletePaletteColor(int32_t aIndex);
  // aKind 0 foreground, 1 background, 2 the entry aEntry of palette
  // aPalette; another kind records 0 and stores nothing.
  void DoSetPaletteColorValue(int32_t aKind, int32_t aPalette, int32_t aEntry, TAlphaColor aValue);
  void ApplyPaletteEntryIndex(int32_t aGlyphIndex, const TElementSelection& aSelection, int32_t aPaletteIndex);
  void SetColorMembersPaletteIndex(int32_t aGlyphIndex, const TElementSelection& aSelection, int32_t aEntry);
  void DoAddColorMembers(int32_t aGlyphIndex, const TSelectedGlyphList& aGlyphs);
  // Sorts aSelection ascending in place.
  void DoDeleteColorMembers(int32_t aGlyphIndex, TElementSelection& aSelection);
  void DoColorGlyphOrder(int32_t aGlyphIndex, const std::string& aTitle, int32_t aFrom, int32_t aTo);
  void DoColorSVGFromStream(const std::string& aTitle, int32_t aGlyphIndex, TStream& aStream);
  void RestorePaletteInsert(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestorePaletteRemove(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestorePaletteColorInsert(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestorePaletteColorRemove(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestorePaletteColorValue(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestorePaletteEntryIndexes(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreColorMembersInsert(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreColorMembersRemove(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreColorMemberOrder(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestorePalettes(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);

  // ---- the clipboard: glyphs, contours and vector exchange
  // (true_type_font_manager_clipboard*.cpp; formats in clipboard_access.h)
  //
  // Copies write all their formats between one clipboard open and close,
  // replacing the clipboard's content together; the Copy...ToClipboard
  // forms answer whether they wrote. Pastes read every block they need
  // first, then check it as outside input: a block that cannot be read
  // shows "The clipboard contains invalid data.", one of another version
  // "The clipboard contains data that is not supported with this version.",
  // and either changes nothing.

  // The selected glyphs (ascending index): the font identification, the
  // names as text (each followed by CR LF), the selection, the glyph
  // stream, and, when CopyLayer has contours, its whole outline as contour
  // data, EPS and SVG. The clipboard holds the names made unique; the
  // font's names are left as they were. The copy makes a same-font paste
  // possible until the next undo group closes.
  void CopySelectedGlyphs();
  bool CopySelectedGlyphsToClipboard();
  // The copy, then the deletion as one step "Cut Glyphs"; nothing unless
  // CanDeleteSelectedGlyphs passes and the copy wrote.
  void CutSelectedGlyphs();
  // The clipboard's glyph stream pasted (one step "Paste Glyphs", or "Paste
  // Special" with the installed dialog's choice; a cancelled dialog pastes
  // nothing). Scale: this font's units per em over the source's (1 below
  // 16); same font while this document's copy is still valid.
  void PasteSelectedGlyphs(bool aPasteSpecial);
  // The clipboard's glyphs added to the selected glyphs as components (step
  // "Paste Glyph Members"), or with aAsColorMembers to the single selected
  // glyph as colour members ("Paste Color Glyph Members"): by glyph index
  // from this font's own copy (every index checked), else by the names
  // this font has. Nothing when none is found.
  void PasteSelectedGlyphsToGlyph(bool aAsColorMembers);
  // The glyph stream of the selected glyphs (offsets from the stream's
  // position at the call).
  void SaveSelectedGlyphsToStream(TStream& aStream);
  // Version, then the selected glyph list.
  void SaveSelectionToStream(TStream& aStream);
  // Version, fFontId, units per em (16 bits), variable flag (one byte).
  void SaveFontIdentificationToStream(TStream& aStream);
  // Reads a selection block into aGlyphs; false (after the message) for
  // another version or a damaged block or a glyph index this font lacks.
  bool LoadSelectionFromClipboardStream(TStream& aStream, TSelectedGlyphList& aGlyphs);
  // The selected glyph when exactly one is selected, else null; its layer
  // of the selected layer; the auxiliary layer when set, else that layer.
  TGlyphContainer* SingleSelectedGlyph() const;
  TGlyphLayerNew* SingleSelectedGlyphLayer() const;
  TGlyphLayerNew* CopyLayer() const;

  // The selected elements of the single selected glyph's layer (the
  // auxiliary layer, else its layer at the selected location): text "Font
  // Data", the identification, the contour stream, EPS and SVG. Nothing
  // unless exactly one glyph and at least one element are selected.
  void CopySelectedContours();
  bool CopySelectedContoursToClipboard();
  // The copy, then the deletion of the selected elements (stActiveLayer) as
  // one step "Cut Contours"; nothing when the copy wrote nothing.
  void CutSelectedContours();
  // The clipboard's contour data added as one step "Paste Glyph Contours";
  // components whose glyph this font lacks arrive decomposed.
  void PasteSelectedContoursToGlyphLayer(TSelectionTarget aTarget);
  void PasteSelectedContours();
  // The glyph's colour SVG document under the SVG names; an empty document
  // leaves the clipboard alone.
  void CopyGlyphAsColor(int32_t GlyphIndex);
  // The contour stream (full form) of the layer's selected elements (the
  // selection is sorted by index first), or of all its elements.
  void SaveSelectedContoursToStream(TStream& aStream, TGlyphLayerNew& aLayer);
  void SaveGlyphContoursToStream(TStream& aStream, TGlyphLayerNew& aLayer);
  // Reads a contour stream and adds its elements to aTarget. Raises
  // EReadException for a damaged stream, nothing added; another version
  // shows its message.
  void LoadSelectedContoursFromStream(TStream& aStream, TSelectionTarget aTarget);

  // EPS and SVG of the layer's elements (all, or the selected ones) with
  // the exchange settings; see vector_clipboard_writers.h.
  void SaveLayerToEPS(TStream& aStream, TGlyphLayerNew& aLayer, bool aAllElements);
  void SaveLayerToSVG(TStream& aStream, TGlyphLayerNew& aLayer, bool aAllElements);

  // Clipboard artwork into the shown layer ("Import Vector Data", exchange
  // transform on): the first of SVG, EPS, PDF the clipboard holds.
  void ImportGlyphOutlineFromClipBoard();
  void ImportSVGFromClipBoard();
  void ImportEPSFromClipBoard();
  void ImportPDFFromClipBoard();
  // The clipboard SVG becomes the glyph's colour document (step "Edit
  // SVG"); nothing without SVG data.
  void ImportGlyphColorFromClipBoard(int32_t GlyphIndex);
  void ImportSVGAsColorFromClipBoard(int32_t GlyphIndex);
  // The first SVG format present into aStream; false when none.
  bool ReadClipboardSVG(TMemoryStream& aStream);
  void ImportSVGStream(TStream& aStream);
  void ImportEPSStream(TStream& aStream);
  void ImportVectorContents(TStream& aContents, const TDoubleRect& aBoundingBox, bool aRelativeCurve);

  // ---- dialog commands (true_type_font_manager_dialogs*.cpp)
  //
  // Each opens the dialog of its slot in DocumentForms() (document_forms.h);
  // with the slot empty it shows "Not available yet." and changes nothing.
  // A cancelled dialog changes nothing.

  // Font information: deleted raw tables as one step "Delete Tables"; the
  // glyph the user asked to go to, or -1 (also on cancel).
  int32_t ShowProperties();
  // "Change Tags" on OK, also when nothing changed.
  void ShowTagsForm();
  // Sorts the font's sequences by base (not recorded), then "Unicode
  // Variation Sequences" when the edited list differs.
  void ShowUVS();
  // The designer on a copy of the feature set, every glyph name unique
  // while it is open (the names are back afterwards, also when it raises);
  // on OK the copy is applied.
  void ShowOpenTypeDesigner(bool aStartAutoKern);
  void ShowAutoKern() { ShowOpenTypeDesigner(true); }
  void ShowAnchorManager();
  // Whether aFeatureSet differs from the font's.
  bool OpenTypeDesignerChanges(TOpenTypeFeatureSet& aFeatureSet);
  // The font's feature set becomes a copy of aFeatureSet as one step
  // "OpenType Designer Changes" that empties every anchor selection; false,
  // with nothing recorded, when the sets are equal.
  bool ApplyChangesOpenTypeDesigner(TOpenTypeFeatureSet& aFeatureSet);
  // The same step with what the code editor's compiles would write into
  // the font applied first: glyph names, types and ligature counts, and
  // the font-wide values of table blocks (header, OS/2, name, STAT, the
  // masters' metrics, masters for new locations). One step that undoes
  // all of it, recorded also when only aFontChanges hold anything; false,
  // with nothing recorded, when the sets are equal and aFontChanges is
  // empty. Raises, recording and changing nothing, when a change names a
  // glyph or master of another font.
  bool ApplyChangesOpenTypeDesigner(TOpenTypeFeatureSet& aFeatureSet, const TCompilerFontChanges& aFontChanges);
  void ShowAutoMetrics();
  void RestoreTableInsert(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreTableRemove(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreTagSettings(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreFeatureSet(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  // The font-wide values a compile's table blocks set: the global metrics,
  // the named instances, the style attributes, the axes and every master's
  // metric values. Writing and the replay that swaps them with the
  // recorded ones (undo and redo alike).
  void SaveFontWideValues(TStream& aRecord);
  void RestoreFontWideValues(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  // Masters a compile brought in: the undo deletes them with the master
  // deletion record, whose replay puts them back.
  void RestoreAdoptedMasters(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RestoreDeletedAdoptedMasters(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);

  // Inserting: the chosen characters the font lacks ("Insert Characters");
  // false when the Unicode data is missing (error shown) or on cancel.
  bool ShowAddCharacter(int32_t aCodepoint);
  void ShowInsertGlyphs();
  // The definitions (name=parts) of glyphs the font lacks, inserted at the
  // place aTarget gives (before / after the lowest selected glyph).
  void InsertGlyphsByName(TInsertGlyphTarget aTarget, TStringList& aFormulas);
  // Drops the lines without a glyph name or naming a glyph that exists.
  void RemoveExistingGlyphDefinitions(TStringList& aFormulas);
  // The formula dialog with the single selected glyph's formula.
  void CustomFormula();
  // The member picker; aGlyphs receives the chosen glyphs (emptied first).
  // With aGlyphIndex 0 or more every glyph using that glyph is hidden, else
  // the glyphs of aExisting (may be null).
  void SelectCompositeGlyphMembers(TBaseLayerInstance& aLayerInstance, TSelectedGlyphList& aGlyphs,
                                   TGlyphMemberFormStyle aFormStyle, int32_t aGlyphIndex,
                                   const TSelectedGlyphList* aExisting, const std::string& aNameFilter);
  void ShowAddCompositeGlyphMember();
  // Beeps unless exactly one element of the editing layer is selected.
  void ShowReplaceCompositeGlyphMember();
  void ShowAddColorGlyphMember(TBaseLayerInstance& aLayerInstance, int32_t GlyphIndex);
  // On a master layer, or on the design helper layer being edited (then the
  // anchor goes to that layer); ShowAnchors is switched on afterwards.
  void ShowAddAnchor(TGlyphContainer& aGlyph, TBaseLayer& aLayer, TPoint aPos);
  void EditAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster, int32_t aAnchorClassIndex, bool aMark,
                  int32_t aComponentIndex, int32_t aX, int32_t aY);
  int32_t ShowUsedBy(const TSelectedGlyphList& aSelectedGlyphList);
  void ShowProblemReport();
  void InstallFont();
  // An image file imported into the shown layer.
  void ImportImage();
  // One glyph: a save question, the editing layer written as SVG. More: a
  // folder question and SaveSVGToFolder.
  void SaveSVG();
  // Each selected glyph's layer at the selected location as
  // folder/<name>.svg, the name made safe for a file name (two glyphs
  // that map to one name get "_1", "_2" ...); files are replaced
  // atomically. A write error passes on, files already written stay.
  void SaveSVGToFolder(const std::string& aFolder);
  void ExportGlyphProperties();
  // The export's body: the glyphs of the scope handed to an exporter with
  // the name functions below, then Finish.
  void ExportGlyphPropertiesWith(const TExportOptions& aOptions);
  static std::string BlockNameOf(int32_t aCodePoint);
  static std::string ScriptNameOf(int32_t aCodePoint);
  // The insert steps of a transformation program (no undo items).
  void TransformGlyphInsertCharacters(const std::string& aCharacters);
  void TransformGlyphInsertGlyphs(const std::string& aGlyphNames, bool aRanges);
  // The selected glyphs as text for a preview: the first code point as a
  // character, or "/" and the name (no code point, a control character or
  // "/"); at most 255 entries.
  std::string SelectedGlyphsPreviewText() const;

  // Printing (the dialogs, and the printers registered in DocumentForms()).
  void PrintFont();
  void PrintFontOverview(int32_t aRange);
  void PrintFontPropertiesReport();
  // The report's lines, and one line: the label padded to 24 characters
  // (a longer one kept), ": " and the value.
  std::vector<std::string> FontPropertiesReportLines();
  static std::string AddReportLine(const std::string& aLabel, int64_t aValue);
  void PrintGlyph(TBaseGlyphLayer& aLayer);
  void PrintGlyphPage(TBaseGlyphLayer& aLayer, const TPrintGlyphOptions& aOptions);

  // The transformation run: the dialog, the worker under the progress
  // window, then one step "Glyph Transformer"; a run that does not succeed
  // is rolled back from its record and records nothing.
  void Transform();
  void RestoreTransform(TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord);
  void RollbackTransform(TStream& aStream);
  // Puts the state of aIn (a transformation record) into the font and
  // writes the record of the current state, for the opposite direction,
  // into aOut (from its position 0). Offsets and counts are checked against
  // aIn and the font (misfit otherwise).
  void SwapTransformState(TStream& aIn, TStream& aOut);
  // The record writer of a run: Start (before the run) writes the header,
  // the masters the target touches, the glyph list, the glyph data, the
  // character map and the selection (the document's); Finish (after it)
  // completes the added count, drops the character block when the map did
  // not change and appends the next selection. Start answers the record's
  // start (aOut's position at the call), which Finish takes; between the
  // two the header's added-count field holds the glyph count before the run.
  int64_t WriteTransformRecordStart(TStream& aOut, const std::vector<int32_t>& aGlyphs, TSelectionTarget aTarget,
                                    TBaseLayer* aLayer);
  void WriteTransformRecordFinish(TStream& aOut, int64_t aRecordStart, const TSelectedGlyphList& aNextSelection);

  // Tracing a bitmap into the shown layer (stActiveLayer): a free-hand
  // drawing (one step titled aTitle), or an image with the import settings
  // ("Import Image"). False when the tracing did not succeed.
  void ImportFromFreeDraw(const TBitmap32& aBitmap, double aMultiplier, TPoint aPosition, const std::string& aTitle);
  bool TraceFreeDrawBitmap(const TBitmap32& aBitmap, double aMultiplier, TPoint aPosition,
                           const std::string& aTitle);
  bool TraceImportImageBitmap(const TBitmap32& aBitmap);
  // The clipboard's image traced as above; nothing without one.
  void ImportImageFromClipBoard();

private:
  // ---- open, save and export state
  void ShowQueuedCompilerErrors();
  void WriteImportExportSettings(bool aCFF, bool aPSNames, bool aLegacyKern, const std::vector<std::string>& aTables);
  TAppSettings* fWritableAppSettings = nullptr;
  int32_t fOwnFontTestID = 0;
  std::string fLastFontTestFolder;
  TExportReport fLastExport;
  // Shows what the export just run wrote and warned (ExportFontDesktop).
  void ReportExport(const TOpenTypeExporter& aExporter);
  std::mutex fCompilerMessagesLock;
  std::vector<std::string> fCompilerErrors;

  void ProjectNameChanged(const std::string& aName);
  // The layer a layer-level step works on in aGlyph: the auxiliary layer,
  // else the glyph's layer of the selected location's master; null when
  // none.
  TGlyphLayerNew* TargetLayer(TGlyphContainer& aGlyph) const;
  // The action record's replay: reads aIn, applies it, writes the record
  // of the opposite direction into aOut.
  void ReplayActionRecord(TStream& aIn, TStream& aOut);
  // The glyph's layer of the master at aMasterIndex; misfit when none.
  TGlyphLayerMaster& FitLayer(int32_t aGlyphIndex, int32_t aMasterIndex);

  std::unique_ptr<TVellumcraftProject> fProject;
  std::unique_ptr<TFontContainer> fFontContainer;
  std::string fFileName;
  int32_t fFontIndex = -1;
  TUpdateFileName fUpdateFileName;
  bool fValidInternalCopyState = false;
  std::unique_ptr<TqmcUndoRedoRepeatStreamer> fUndoRedoRepeat;
  std::unique_ptr<TBaseLayerInstance> fSelectedLayerInstance;
  TGlyphLayerNew* fAuxiliaryLayer = nullptr;
  std::unique_ptr<TSelectedGlyphList> fSelectedGlyphList;
  std::unique_ptr<TCharacterRange> fSelectedCharacterList;
  const TAppSettings* fAppSettings = nullptr;
  TActionFactory fActionFactory;
};

}  // namespace vc
