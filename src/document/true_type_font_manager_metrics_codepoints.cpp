// The font document's commands for glyph metrics, code points and the
// smart and helper layer structure of a glyph.

#include "document/font_actions_codepoints.h"
#include "document/font_actions_layer_structure.h"
#include "document/font_actions_metrics.h"
#include "document/true_type_font_manager.h"
#include "document/typed_action.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "variation/ds_location.h"

namespace vc {
namespace {

// Turns each request to change glyph metrics, code points, smart layers or helper layers into an
// action object, fills in its parameters and hands it to PerformSelectionAction. Some commands
// first check the request and return early when it would change nothing or has no usable glyph.
// The smart and helper commands share two factories that fix the action type and target and record
// the glyph index and kind of change, leaving each command to add its own fields. Fields must be
// set before PerformSelectionAction, because the command destroys its action object on return.
std::unique_ptr<TActionSmartStructure> SmartAction(TTrueTypeFontManager& aDoc, int32_t aGlyphIndex,
                                                   TSmartStructureChangeKind aKind, const char* aName) {
  auto action = CreateTypedAction<TActionSmartStructure>(aDoc, TActionType::atSmartStructure, TSelectionTarget::stFont);
  action->SetName(aName);
  action->fGlyphIndex = aGlyphIndex;
  action->fChangeKind = aKind;
  return action;
}

// Sets no name, unlike SmartAction, so a helper command keeps the name the created action already
// has. Callers fill the fields that fit the kind of change: fHelperIndex for an existing helper
// layer, fFontMaster and fHelperName for a new one, and both index and name for renaming and
// duplicating.
std::unique_ptr<TActionGlyphLayerStructure> HelperAction(TTrueTypeFontManager& aDoc, int32_t aGlyphIndex,
                                                         TGlyphLayerStructureChangeKind aKind) {
  auto action =
      CreateTypedAction<TActionGlyphLayerStructure>(aDoc, TActionType::atGlyphLayerStructure, TSelectionTarget::stFont);
  action->fGlyphIndex = aGlyphIndex;
  action->fChangeKind = aKind;
  return action;
}

}  // namespace

// ---------------------------------------------------------------------------
// Metrics

void TTrueTypeFontManager::ActionFontAutoMetrics(bool aWholeFont, TSelectionTarget aApplyTo,
                                                 TAutoMetricsOption aOption, const TAutoMetricsData& aData) {
  auto action = CreateTypedAction<TActionFontAutoMetrics>(*this, TActionType::atFontAutoMetrics,
                                                    TSelectionTarget::stFontGlyphs);
  action->fWholeFont = aWholeFont;
  action->fApplyTo = aApplyTo;
  action->fAutoMetricsOption = aOption;
  action->fAutoMetricsData = aData;
  // The two optical settings are read from the application settings when the command runs; the
  // other options come from the caller.
  action->fOpticalFactor = AppSettings().AutoMetricsOpticalFactor;
  action->fOpticalFigures = AppSettings().AutoMetricsOpticalFigures;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontOpticalMetrics(TSelectionTarget, const TCharMetricsObjectList& aMetricsList) {
  auto action = CreateTypedAction<TActionFontOpticalMetrics>(*this, TActionType::atFontOpticalMetrics,
                                                       TSelectionTarget::stFontGlyphs);
  // The list is lent by address, not copied here, so it has to stay alive and unchanged until
  // PerformSelectionAction returns.
  action->fCharMetricsList = &aMetricsList;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionOutlineAutoSideBearings() {
  PerformAction(TActionType::atOutlineAutoMetrics, TSelectionTarget::stAllLayers, "");
}

// Drops an empty text at once, so this command cannot be used to blank a property. For the six
// metrics it also compares the text with what the selection shows now and does nothing when they
// agree. Other properties have no such check and run an action for any non-empty text.
void TTrueTypeFontManager::ActionLayerPropertyChange(TGlyphProperty aProperty, const std::string& aValue) {
  if (aValue.empty()) return;
  const TCombinedPairStringInteger* combined = nullptr;
  TCombinedGlyphProperties properties;
  if (aProperty >= TGlyphProperty::gpLSB && aProperty <= TGlyphProperty::gpAH) {
    // The result is stored in a variable declared outside this block because combined points into
    // it and is still read after the block ends.
    properties = CalcCombinedGlyphProperties();
    const TCombinedPairStringInteger* pairs[] = {&properties.fLSB, &properties.fRSB, &properties.fAW,
                                                 &properties.fTSB, &properties.fBSB, &properties.fAH};
    // Relies on the enumerators from gpLSB to gpAH running in the same order as the array. A
    // property two places after gpLSB, for example, gives index 2 and so fAW. Reordering either
    // side would compare against the wrong metric.
    combined = pairs[static_cast<int>(aProperty) - static_cast<int>(TGlyphProperty::gpLSB)];
  }
  if (combined && combined->fValStr.Equals(aValue)) return;
  auto action = CreateTypedAction<TActionLayerPropertyChange>(*this, TActionType::atLayerPropertyChange,
                                                        TSelectionTarget::stFontGlyphs);
  action->fGlyphProperty = aProperty;
  action->fValueStr = aValue;
  PerformSelectionAction(*action);
}

// ---------------------------------------------------------------------------
// Code points

void TTrueTypeFontManager::ActionGlyphCodepointsChange(const std::string& aCodepointsText) {
  // Code points belong to a single glyph, so with no glyph or several selected the command does
  // nothing.
  if (fSelectedGlyphList->Count() != 1) return;
  const int32_t index = fSelectedGlyphList->Items(0);
  TGlyphContainer* glyph = fFontContainer->Items(index);
  if (!glyph) return;
  TCharacterSelection parsed;
  // A text that does not parse gives the code points read before the fault.
  parsed.TryAssignCharactersEx(aCodepointsText);
  // Brings the typed list into a canonical form, so 66, 65, 65 becomes 65, 66 and a different
  // typing order or a repeat does not count as a change.
  parsed.SortAndRemoveDuplicates();
  // Compared on a copy: the comparison sorts both lists.
  TCharacterSelection own;
  own.Assign(glyph->CodePoints());
  if (own.MatchesEx(parsed)) return;
  TCharacterSelection taken;
  // Collects the typed code points that another glyph holds now. With glyph 5 selected, a code
  // point owned by glyph 9 is added to taken, while one owned by glyph 5 itself or by no glyph (a
  // negative index) is not.
  for (int32_t cp : parsed.Items()) {
    const int32_t owner = fFontContainer->GlyphIndexByCodepoint(cp);
    if (owner >= 0 && owner != index) taken.Add(cp);
  }
  auto action = CreateTypedAction<TActionGlyphCodePointsChange>(*this, TActionType::atGlyphCodePointsChange,
                                                          TSelectionTarget::stGlyphs);
  // Both lists are locals lent by address. They stay valid because they outlive the
  // PerformSelectionAction call below, so the action must not be kept for use after this method
  // returns.
  action->fCodePointsAdd = &parsed;
  action->fCodePointsDelete = &taken;
  PerformSelectionAction(*action);
}

// ---------------------------------------------------------------------------
// Smart components

void TTrueTypeFontManager::ActionSmartAddAxis(int32_t aGlyphIndex, std::unique_ptr<TSmartAxis> aAxis) {
  auto action = SmartAction(*this, aGlyphIndex, TSmartStructureChangeKind::ssckAddAxis, "Add Smart Axis");
  // Ownership of the axis passes to the action; the caller's pointer is empty afterwards.
  action->fNewAxis = std::move(aAxis);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionSmartDeleteAxis(int32_t aGlyphIndex, int32_t aAxisIndex) {
  auto action = SmartAction(*this, aGlyphIndex, TSmartStructureChangeKind::ssckDeleteAxis, "Delete Smart Axis");
  action->fAxisIndex = aAxisIndex;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionSmartAddLayer(int32_t aGlyphIndex, std::unique_ptr<TGlyphLayerSmart> aLayer) {
  auto action = SmartAction(*this, aGlyphIndex, TSmartStructureChangeKind::ssckAddLayer, "Add Smart Layer");
  action->fNewLayer = std::move(aLayer);
  PerformSelectionAction(*action);
}

// The layer is passed as a plain pointer and ownership does not change hands here, so it must
// still exist when the action runs.
void TTrueTypeFontManager::ActionSmartDeleteLayer(int32_t aGlyphIndex, TGlyphLayerSmart* aLayer) {
  auto action = SmartAction(*this, aGlyphIndex, TSmartStructureChangeKind::ssckDeleteLayer, "Delete Smart Layer");
  action->fLayerToDelete = aLayer;
  PerformSelectionAction(*action);
}

// The caller supplies the state from before the edit as a stream, which the action then owns. It
// therefore has to be captured before the properties are altered.
void TTrueTypeFontManager::ActionSmartEditProperties(int32_t aGlyphIndex, std::unique_ptr<TMemoryStream> aBeforeState) {
  auto action =
      SmartAction(*this, aGlyphIndex, TSmartStructureChangeKind::ssckEditProperties, "Smart Properties");
  action->fBeforeState = std::move(aBeforeState);
  PerformSelectionAction(*action);
}

// Builds a complete copy of the source layer first and then goes through ActionSmartAddLayer, so a
// duplicate is performed as an ordinary add, under the name "Add Smart Layer". A null source or an
// invalid glyph index does nothing.
void TTrueTypeFontManager::ActionSmartDuplicateLayer(int32_t aGlyphIndex, TGlyphLayerSmart* aSource) {
  if (!aSource || !fFontContainer->ValidGlyphId(aGlyphIndex)) return;
  TGlyphLayers& layers = *fFontContainer->Items(aGlyphIndex)->Layers();
  // The new layer is constructed with the glyph's layer list but is held by this unique_ptr until
  // the add action takes it over.
  auto layer = std::make_unique<TGlyphLayerSmart>(&layers);
  layer->SetMaster(aSource->MasterRef());
  // A source named "Wide" gives "Wide copy"; an unnamed source gives just "Copy", without a
  // leading space.
  layer->SetName(aSource->Name().empty() ? "Copy" : aSource->Name() + " copy");
  for (int i = 0; i < aSource->SmartTuple().Count(); ++i) layer->SmartTuple().Add(aSource->SmartTuple()[i]);
  layer->Outline().Assign(aSource->Outline());
  layer->Metrics().Assign(aSource->Metrics());
  layer->Anchors().Assign(aSource->Anchors());
  ActionSmartAddLayer(aGlyphIndex, std::move(layer));
}

// ---------------------------------------------------------------------------
// Helper layers

void TTrueTypeFontManager::ActionGlyphLayerAddHelper(int32_t aGlyphIndex, TFontMaster* aMaster,
                                                     const std::string& aName) {
  auto action = HelperAction(*this, aGlyphIndex, TGlyphLayerStructureChangeKind::glsckAddHelperLayer);
  action->fFontMaster = aMaster;
  action->fHelperName = aName;
  PerformSelectionAction(*action);
}

// Takes the same parameters as ActionGlyphLayerAddHelper; the kind of change alone tells the
// action to copy into the new layer.
void TTrueTypeFontManager::ActionGlyphLayerCopyToNewHelper(int32_t aGlyphIndex, TFontMaster* aMaster,
                                                           const std::string& aName) {
  auto action = HelperAction(*this, aGlyphIndex, TGlyphLayerStructureChangeKind::glsckCopyToNewHelperLayer);
  action->fFontMaster = aMaster;
  action->fHelperName = aName;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphLayerCopyToHelper(int32_t aGlyphIndex, int32_t aHelperIndex) {
  auto action = HelperAction(*this, aGlyphIndex, TGlyphLayerStructureChangeKind::glsckCopyToHelperLayer);
  action->fHelperIndex = aHelperIndex;
  PerformSelectionAction(*action);
}

// Differs from ActionGlyphLayerCopyToHelper in the kind of change alone. The index is passed on
// unchecked, so a valid one is up to the caller.
void TTrueTypeFontManager::ActionGlyphLayerSwapWithHelper(int32_t aGlyphIndex, int32_t aHelperIndex) {
  auto action = HelperAction(*this, aGlyphIndex, TGlyphLayerStructureChangeKind::glsckSwapWithHelperLayer);
  action->fHelperIndex = aHelperIndex;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphLayerClearHelper(int32_t aGlyphIndex, int32_t aHelperIndex) {
  auto action = HelperAction(*this, aGlyphIndex, TGlyphLayerStructureChangeKind::glsckClearHelperLayer);
  action->fHelperIndex = aHelperIndex;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphLayerRenameHelper(int32_t aGlyphIndex, int32_t aHelperIndex,
                                                        const std::string& aNewName) {
  auto action = HelperAction(*this, aGlyphIndex, TGlyphLayerStructureChangeKind::glsckRenameHelperLayer);
  action->fHelperIndex = aHelperIndex;
  action->fHelperName = aNewName;
  PerformSelectionAction(*action);
}

// Here fHelperIndex names the source layer and fHelperName the copy, whereas in a rename both
// refer to the same layer.
void TTrueTypeFontManager::ActionGlyphLayerDuplicateHelper(int32_t aGlyphIndex, int32_t aHelperIndex,
                                                           const std::string& aName) {
  auto action = HelperAction(*this, aGlyphIndex, TGlyphLayerStructureChangeKind::glsckDuplicateHelperLayer);
  action->fHelperIndex = aHelperIndex;
  action->fHelperName = aName;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphLayerDeleteHelper(int32_t aGlyphIndex, int32_t aHelperIndex) {
  auto action = HelperAction(*this, aGlyphIndex, TGlyphLayerStructureChangeKind::glsckDeleteHelperLayer);
  action->fHelperIndex = aHelperIndex;
  PerformSelectionAction(*action);
}

}  // namespace vc
