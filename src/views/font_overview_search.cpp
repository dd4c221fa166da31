/*
 * Runs searches for a font overview through its view interface, either listing all matches in the
 * search category or stepping to one matching cell. Find sends a list request to ListMatches and
 * the others through FindWithRestart, which calls FindInList and, after a failed next or previous
 * step, offers one more try from the other end. Stepping prepares a query of its own, so the
 * search category keeps its active query.
 */
#include "views/font_overview_search.h"

#include "runtime/kbl_dialogs.h"
#include "runtime/utils_format.h"
#include "views/categories.h"

namespace vc {

TFontOverViewFrmSearchHelper::TFontOverViewFrmSearchHelper(IFontOverviewSearchView& aView) : fView(aView) {
  // Only direct children of the root are examined, and the first search category wins. The other
  // methods use fSearchCat without a null check, so construction fails if none is found.
  for (TAbstractCategory* category : fView.SearchRootCategory().SubCategories()) {
    fSearchCat = dynamic_cast<TSearchCategory*>(category);
    if (fSearchCat) break;
  }
  if (!fSearchCat) throw Exception("Could not locate search category!!");
  fAllGlyphsCat = fView.SearchGlyphsCategory();
}

const std::string& TFontOverViewFrmSearchHelper::ActiveQuery() const { return fSearchCat->ActiveQuery(); }
TSearchFields TFontOverViewFrmSearchHelper::ActiveFields() const { return fSearchCat->ActiveFields(); }
TSearchFlags TFontOverViewFrmSearchHelper::ActiveFlags() const { return fSearchCat->ActiveFlags(); }

void TFontOverViewFrmSearchHelper::Find(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags,
                                        TSearchScope aScope, TSearchPerformAction aAction) {
  using A = TSearchPerformAction;
  if (aAction == A::spaList) {
    ListMatches(aQuery, aFields, aFlags);
    return;
  }
  FindWithRestart(aQuery, aAction, [&](A aStep) { return FindInList(aQuery, aFields, aFlags, aScope, aStep); });
}

void FindWithRestart(const std::string& aQuery, TSearchPerformAction aAction,
                     const std::function<bool(TSearchPerformAction)>& aFind) {
  using A = TSearchPerformAction;
  // The callback runs at most twice: once for the requested step and once more if the user agrees
  // to restart. It reports success by its return value, and messages appear only after a failure.
  if (aFind(aAction)) return;
  const std::string notFound = SafeFormat("Could not find \"%s\".", {aQuery});
  auto ask = [&](const char* aText, A aRestart) {
    if (MessageDlgTranslated(SafeFormat(aText, {aQuery}), TMsgDlgType::mtConfirmation,
                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
      return;
    if (!aFind(aRestart)) MessageDlgTranslated(notFound, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
  };
  switch (aAction) {
    case A::spaFindNext:
      ask("Could not find next occurrence of \"%s\". Do you want to restart from the beginning?", A::spaFindFirst);
      break;
    case A::spaFindPrevious:
      ask("Could not find previous occurrence of \"%s\". Do you want to restart from the end?", A::spaFindLast);
      break;
    // First and last already start at an end of the list, so a restart would cover the same cells
    // and none is offered.
    default: MessageDlgTranslated(notFound, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}); break;
  }
}

void TFontOverViewFrmSearchHelper::ListMatches(const std::string& aQuery, TSearchFields aFields,
                                               TSearchFlags aFlags) {
  // The query has to be set before NeedExecute, since the calculation tests glyphs against the
  // prepared query.
  fSearchCat->SetQuery(fView.SearchFontContainer(), aQuery, aFields, aFlags);
  fSearchCat->NeedExecute();
  if (fSearchCat->ActiveFlags().Contains(TSearchFlag::sflQueryChanged) && OnQueryChanged) OnQueryChanged(*this);
}

bool TFontOverViewFrmSearchHelper::FindInList(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags,
                                              TSearchScope aScope, TSearchPerformAction aAction) {
  using A = TSearchPerformAction;
  // The glyph category may be null, in which case a global search stays in the current list.
  if (aScope == TSearchScope::sscGlobal && fAllGlyphsCat && fView.SearchSelectedCategory() != fAllGlyphsCat) {
    // The whole font: the list shows every glyph and the search starts afresh.
    fView.SearchExecuteCategory(*fAllGlyphsCat);
    if (aAction == A::spaFindNext) aAction = A::spaFindFirst;
    if (aAction == A::spaFindPrevious) aAction = A::spaFindLast;
  }
  TPreparedQuery query;
  query.PrepareQuery(fView.SearchFontContainer(), aQuery, aFields, aFlags);
  // Read after the possible category switch above, because the cells to search are those now
  // shown.
  const int32_t count = fView.SearchCellCount();
  if (count <= 0) return false;
  const int32_t selected = fView.SearchFirstSelectedCell();
  const bool forward = aAction == A::spaFindFirst || aAction == A::spaFindNext;
  int32_t start = 0;
  switch (aAction) {
    case A::spaFindFirst: start = 0; break;
    case A::spaFindLast: start = count - 1; break;
    // The search starts beside the selection so that the selected cell is not found again. With 10
    // cells and cell 9 selected, start is 10, the loop does not run and the result is false, which
    // leads to the restart question. A negative selection means none, and the step then begins at
    // the matching end of the list.
    case A::spaFindNext: start = selected >= 0 ? selected + 1 : 0; break;
    default: start = selected >= 0 ? selected - 1 : count - 1; break;
  }
  for (int32_t i = start; i >= 0 && i < count; i += forward ? 1 : -1)
    if (query.IncludeGlyph(fView.SearchCellGlyph(i))) {
      fView.SearchSelectCell(i);
      return true;
    }
  return false;
}

}  // namespace vc
