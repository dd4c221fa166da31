#pragma once
// The main window's commands: what an action reaches of the active
// document, and the catalogue of the window's actions.
//
// Every command of the window is a QAction named after the action
// (acEditUndo, btnFlip, …); its menu entries and toolbar buttons show that
// one action. Edit commands act on the focused text control first; when
// none has the focus they go to the active document through
// IActionDocument, which the font overview and the glyph window implement.
// The menu refresh (main_frm_menu_state.h) is the only guard: an action
// without a command in this program stays disabled.

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

#include "app/main_frm_menu_state.h"
#include "fontdata/font_data_types.h"
#include "views/category_search.h"

namespace vc {

class TTrueTypeFontManager;

// The Edit commands a document carries out itself: it picks the overview's
// selection or the glyph window's controller, and for Delete checks that
// its glyph list or its drawing area has the focus.
enum class TEditCommand : uint8_t {
  ecCut, ecCopy, ecPaste, ecPasteSpecial, ecDelete, ecSelectAll, ecSelectComposites, ecSelectTaggedGlyphs,
  ecClearSelection, ecInvertSelection,
};

// The active document (font overview or glyph window) as the window's
// commands reach it.
class IActionDocument {
public:
  virtual ~IActionDocument() = default;
  // Fills the document's part of aState: kind, availability, selection,
  // the glyph window's mode and the clipboard answers.
  virtual void ReadMenuState(TMenuStateSnapshot& aState) const = 0;
  // The font document of the active document's font; null when none.
  virtual TTrueTypeFontManager* DocumentFontManager() const = 0;
  // aCount steps of the font's history, as one update of the document.
  virtual void PerformUndo(int32_t aCount) = 0;
  virtual void PerformRedo(int32_t aCount) = 0;
  // aArgument: the tag index for ecSelectTaggedGlyphs (-1: no tag).
  virtual void EditCommand(TEditCommand aCommand, int32_t aArgument) = 0;
  virtual void Find(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags, TSearchScope aScope,
                    TSearchPerformAction aAction) = 0;
  // The overview completes the selected glyphs, a glyph window its glyph.
  virtual void CompleteComposites(TCompleteCompositesAction aAction) = 0;
};

// One action of the catalogue.
struct TActionDef {
  const char* Name;
  const char* Category;  // empty: none
  const char* Caption;
  const char* Hint;
  // Portable key texts separated by ";" (the first is the primary one).
  const char* Shortcuts;
  bool Checkable;
};

// An event filter that hands every event of the watched object to a
// function; true swallows the event.
class TEventHook : public QObject {
public:
  TEventHook(QObject* aParent, std::function<bool(QEvent*)> aHook) : QObject(aParent), fHook(std::move(aHook)) {}
  bool eventFilter(QObject*, QEvent* aEvent) override { return fHook(aEvent); }

private:
  std::function<bool(QEvent*)> fHook;
};

// Every action of the window, in catalogue order.
const std::vector<TActionDef>& ActionCatalogue();

}  // namespace vc
