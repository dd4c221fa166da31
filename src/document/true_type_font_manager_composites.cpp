// The font document's complete-composites commands.

#include "document/font_actions_composites.h"
#include "document/true_type_font_manager.h"
#include "document/typed_action.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"

namespace vc {

namespace {

// Shared setup for both commands below, so they run the same action type on the whole font and
// differ only in how it is performed and on which glyphs. Ownership passes to the caller.
std::unique_ptr<TActionFontCompleteComposites> CompleteCompositesAction(TTrueTypeFontManager& aDoc,
                                                                        TCompleteCompositesAction aAction) {
  auto action = CreateTypedAction<TActionFontCompleteComposites>(aDoc, TActionType::atFontCompleteComposites,
                                                                 TSelectionTarget::stFont);
  action->SetAction(aAction);
  return action;
}

}  // namespace

void TTrueTypeFontManager::CompleteComposites(TCompleteCompositesAction aAction) {
  auto action = CompleteCompositesAction(*this, aAction);
  PerformSelectionAction(*action);
}

// Runs the action directly on the given glyphs and leaves the document's own glyph selection out
// of it, whereas CompleteComposites goes through PerformSelectionAction.
std::vector<int32_t> TTrueTypeFontManager::PerformCompleteCompositesInTransform(TCompleteCompositesAction aAction,
                                                                                const std::vector<int32_t>& aGlyphs) {
  auto action = CompleteCompositesAction(*this, aAction);
  TSelectedGlyphList glyphs;
  glyphs.Include(aGlyphs);
  // The action receives the address of this local list, so the list has to stay alive and in place
  // while the action runs.
  action->SetSelectedGlyphList(&glyphs);
  action->PerformCompleteCompositesNew();
  // The result is read back from the list after the run, so it reflects whatever the action left
  // there and not simply a copy of aGlyphs.
  std::vector<int32_t> changed;
  for (int32_t i = 0; i < glyphs.Count(); ++i) changed.push_back(glyphs.Items(i));
  return changed;
}

}  // namespace vc
