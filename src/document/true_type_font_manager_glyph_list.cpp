// The font document's glyph-list commands: tags, glyph type and
// properties, colour, adding, pasting and deleting glyphs, and components.
// Each builds one action and runs it through PerformSelectionAction.

#include "document/font_actions_glyph_list.h"
#include "document/true_type_font_manager.h"
#include "document/typed_action.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"

namespace vc {
// Translates a command's arguments into an action on the font. The target given at creation sets
// the scope, and the values must be set before PerformSelectionAction, which is the last step.
// Commands without values of their own go through PerformAction instead. The property changes and
// the deletion check first whether there is anything to do, so a refused call creates no action.
// Lists and streams are passed by address and must outlive the call.
void TTrueTypeFontManager::ActionGlyphColorize() {
  PerformAction(TActionType::atGlyphColorize, TSelectionTarget::stGlyphs, "");
}

void TTrueTypeFontManager::ActionGlyphCOLRtoMono() {
  PerformAction(TActionType::atGlyphCOLRtoMono, TSelectionTarget::stGlyphs, "");
}

void TTrueTypeFontManager::ActionGlyphCOLRtoSVG() {
  auto action =
      CreateTypedAction<TActionGlyphCOLRtoSVG>(*this, TActionType::atGlyphCOLRtoSVG, TSelectionTarget::stGlyphs);
  const TOpenContours open = OpenContours();
  // Single and double stroke both count as single line for the SVG conversion; other open contour
  // settings turn it off. The setting is read once, before the action runs.
  action->SetSingleLine(open == TOpenContours::ocSingleStroke || open == TOpenContours::ocDoubleStroke);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphCustomFormula(const std::string& aFormula) {
  auto action = CreateTypedAction<TActionGlyphCustomFormula>(*this, TActionType::atGlyphCustomFormula,
                                                                 TSelectionTarget::stGlyphs);
  // The formula text is passed on as given, with no check here, so an error in it can show up only
  // once the action runs.
  action->SetFormula(aFormula);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphType(TGlyphOpenTypeType aType) {
  auto action = CreateTypedAction<TActionGlyphTypeChange>(*this, TActionType::atGlyphTypeChange,
                                                              TSelectionTarget::stGlyphs);
  action->SetOpenTypeType(aType);
  PerformSelectionAction(*action);
}

// Tags by index, and the caller chooses whether the tag is toggled or simply set.
// ActionGlyphTagCustom uses the same action type but identifies the tag by colour.
void TTrueTypeFontManager::ActionGlyphTagIndex(int32_t aTagIndex, bool aToggle, TSelectionTarget aTarget) {
  auto action = CreateTypedAction<TActionTagChange>(*this, TActionType::atTagChange, aTarget);
  action->TagObject().SetTagIndex(aTagIndex);
  action->SetToggle(aToggle);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphTagCustom(TAlphaColor aColor, TSelectionTarget aTarget) {
  auto action = CreateTypedAction<TActionTagChange>(*this, TActionType::atTagChange, aTarget);
  action->TagObject().SetTagColor(aColor);
  // A custom colour is applied without toggling, so the toggle is switched off explicitly.
  action->SetToggle(false);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::DeleteSelectedGlyphs() {
  // The check comes before the action, so a selection that may not be deleted leaves the font
  // untouched. The target is the whole font, although the glyphs to delete come from the
  // selection.
  if (!CanDeleteSelectedGlyphs()) return;
  PerformAction(TActionType::atFontDeleteGlyphs, TSelectionTarget::stFont, "Delete Glyphs");
}

// Targets the font and not just the glyphs, unlike the tag and property commands; the name is
// handed over without a check for one already in use.
void TTrueTypeFontManager::ActionTurnIntoComponent(const std::string& aGlyphName) {
  auto action = CreateTypedAction<TActionFontTurnElementsIntoComponent>(
      *this, TActionType::atFontTurnElementsIntoComponent, TSelectionTarget::stFont);
  action->SetGlyphName(aGlyphName);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontAddCharacters(const TIntegerList& aCodePoints, const std::string& aName) {
  auto action = CreateTypedAction<TActionFontAddCharacters>(*this, TActionType::atFontAddCharacters,
                                                                TSelectionTarget::stFont);
  action->SetName(aName);
  // Passes the caller's list by address, so it must stay alive and unchanged until
  // PerformSelectionAction returns.
  action->SetCodePoints(&aCodePoints);
  PerformSelectionAction(*action);
}

// Position and count go to the action as given; a zero or negative count is not filtered out here.
void TTrueTypeFontManager::ActionFontGlyphNew(TInsertGlyphTarget aInsertGlyphTarget, int32_t aCount) {
  auto action =
      CreateTypedAction<TActionFontGlyphNew>(*this, TActionType::atFontGlyphNew, TSelectionTarget::stFont);
  action->SetInsertGlyphTarget(aInsertGlyphTarget);
  action->SetCount(aCount);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontFormulaNew(int32_t aStartIndex, const TStringList& aFormulas) {
  auto action =
      CreateTypedAction<TActionFontFormulaNew>(*this, TActionType::atFontFormulaNew, TSelectionTarget::stFont);
  action->SetStartIndex(aStartIndex);
  // The formulas are also passed by address, and the caller's list must last through the run.
  action->SetFormulas(&aFormulas);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontGlyphsFromStream(const std::string& aName, TStream& aStream, bool aSameFont,
                                                      double aScale, TPasteDestination aPasteDestination,
                                                      TGlyphPropertyFlags aGlyphPropertyFlags,
                                                      TMetricsPropertyFlags aMetricsPropertyFlags,
                                                      TCharacterPropertyFlag aCharacterPropertyFlag) {
  auto action = CreateTypedAction<TActionFontGlyphsFromStream>(*this, TActionType::atFontGlyphsFromStream,
                                                                   TSelectionTarget::stFont);
  action->SetName(aName);
  // The stream is neither copied nor rewound here, so the position the caller left it at is the
  // one the action starts from. It must stay open until the action has run.
  action->fStreamGlyphData = &aStream;
  action->fSameFont = aSameFont;
  action->fScale = aScale;
  action->fPasteDestination = aPasteDestination;
  // The three flag sets are separate: glyph, metrics and character properties are each chosen on
  // their own, so a caller must fill in all of them.
  action->fGlyphPropertyFlags = aGlyphPropertyFlags;
  action->fMetricsPropertyFlags = aMetricsPropertyFlags;
  action->fCharacterPropertyFlag = aCharacterPropertyFlag;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphPropertyChange(TGlyphProperty aProperty, const std::string& aValue) {
  const TCombinedGlyphProperties combined = CalcCombinedGlyphProperties();
  if (aProperty == TGlyphProperty::gpNote) {
    // Setting the note the selection already has does nothing, which keeps an action without
    // effect from being run.
    if (combined.fNote.Equals(aValue)) return;
  } else if (aProperty == TGlyphProperty::gpName) {
    // A name is changed only with exactly one glyph selected, since one value cannot name several
    // glyphs. No selection, several glyphs, or the name the glyph already has all end the call
    // quietly.
    if (fSelectedGlyphList->Count() != 1) return;
    TGlyphContainer* glyph = fFontContainer->Items(fSelectedGlyphList->Items(0));
    if (!glyph || glyph->Name() == aValue) return;
  } else {
    // The text form accepts only the note and the name. Another property raises before an action
    // exists, so nothing has changed by then.
    throw FontException("Unsupported Glyph Property");
  }
  auto action = CreateTypedAction<TActionGlyphPropertyChange>(*this, TActionType::atGlyphPropertyChange,
                                                                  TSelectionTarget::stGlyphs);
  action->SetGlyphProperty(aProperty);
  action->SetValueStr(aValue);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphPropertyChange(TGlyphProperty aProperty, int32_t aValue) {
  const TCombinedGlyphProperties combined = CalcCombinedGlyphProperties();
  // Only gpLigaCount is compared with the present value; for other properties the action runs even
  // if the value is the same. Unlike the text form, this one refuses no property.
  if (aProperty == TGlyphProperty::gpLigaCount && combined.fZIZavi.Equals(aValue)) return;
  auto action = CreateTypedAction<TActionGlyphPropertyChange>(*this, TActionType::atGlyphPropertyChange,
                                                                  TSelectionTarget::stGlyphs);
  action->SetGlyphProperty(aProperty);
  action->SetValueInt(aValue);
  PerformSelectionAction(*action);
}

// Sets the state the caller names instead of flipping it, so glyphs with mixed states all receive
// the same value. There is no early return when nothing would change.
void TTrueTypeFontManager::CompositesAutoAttach(bool aActivate) {
  auto action = CreateTypedAction<TActionGlyphAutoAttach>(*this, TActionType::atGlyphAutoAttach,
                                                              TSelectionTarget::stGlyphs);
  action->SetAutoAttach(aActivate);
  PerformSelectionAction(*action);
}

// Works on all layers, where the other commands here use a glyph, font or caller-chosen target, so
// the components are not limited to the active layer.
void TTrueTypeFontManager::ActionAddGlyphMembers(const TSelectedGlyphList& aGlyphList, const std::string& aTitle) {
  auto action = CreateTypedAction<TActionOutlineAddComponents>(*this, TActionType::atOutlineAddGlyphMembers,
                                                                   TSelectionTarget::stAllLayers);
  action->SetName(aTitle);
  // The member list is passed by address; it must remain valid until the action has run.
  action->SetGlyphList(&aGlyphList);
  PerformSelectionAction(*action);
}

}  // namespace vc
