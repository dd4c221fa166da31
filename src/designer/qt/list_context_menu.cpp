/*
 * Serves several lists with one popup menu whose entries stand in for the window's own actions.
 * Attach stores a list with its actions and filters the events of the list's viewport; a right
 * press caught there moves the current row, then Popup loads that list's actions into fCurrent and
 * mirrors them onto the entries. A triggered entry comes back through TriggerEntry, which reads
 * fCurrent at the entry's place, so it acts for the list the menu was last opened on.
 * AttachWindowLists finds lists and actions by object name, so it has to run once they exist.
 */
#include "designer/qt/list_context_menu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace vc {

namespace {

// The lists of the lookup pages and the names of their actions by place
// (empty: none).
struct TListRow {
  const char* List;
  std::array<const char*, TListContextMenu::ceCount> Actions;
};

// The action names stand in TEntry order: index 2 is ceAdd, so "acPairAdd" becomes the third menu
// entry. A change to the enum's order must be made here too.
constexpr TListRow kLists[] = {
    {"lbChainBack",
     {"acBacktrackClassEdit", "", "acBacktrackAdd", "acBacktrackDelete", "acBacktrackMoveUp", "acBacktrackMoveDown"}},
    {"lbChainBackExcl", {"", "", "acBackTrackExclAdd", "acBackTrackExclDel", "", ""}},
    {"lbChainInput", {"acInputClassEdit", "", "acInputAdd", "acInputDelete", "acInputMoveUp", "acInputMoveDown"}},
    {"lbChainInputExcl", {"", "", "acInputExclAdd", "acInputExclDel", "", ""}},
    {"lbChainAhead",
     {"acLookaheadClassEdit", "", "acLookaheadAdd", "acLookaheadDelete", "acLookaheadMoveUp", "acLookaheadMoveDown"}},
    {"lbChainAheadExcl", {"", "", "acLookaheadExclAdd", "acLookaheadExclDel", "", ""}},
    {"lbChainSubst",
     {"acSubstSelect", "acSubstCodeEditor", "acSubstAdd", "acSubstDelete", "acSubstMoveUp", "acSubstMoveDown"}},
    {"lbRevChainSubst",
     {"acRevSubstSelect", "acRevCodeEditor", "acRevSubstAdd", "acRevSubstDelete", "acRevSubstMoveUp",
      "acRevSubstMoveDown"}},
    {"lbKerningSingle", {"", "", "acSingleAdd", "acSingleDelete", "", ""}},
    {"lbKerningPairs", {"", "", "acPairAdd", "acPairDelete", "", ""}},
    {"lbKerningMarkLeft", {"acMarkClassEditFirst", "", "acMarkAddFirst", "acMarkDeleteFirst", "", ""}},
    {"lbKerningMarkRight", {"acMarkClassEditSecond", "", "acMarkAddSecond", "acMarkDeleteSecond", "", ""}},
    {"lbSubSingle", {"", "", "", "", "", ""}},
    {"lbRevChainedBackTrack", {"", "", "", "", "", ""}},
    {"lbRevChainedLookahead", {"", "", "", "", "", ""}},
};

}  // namespace

TListContextMenu::TListContextMenu(QWidget& aWindow) : QObject(&aWindow), fWindow(aWindow) {
  setObjectName("ListContextMenu");
  pmContext = new QMenu(&aWindow);
  pmContext->setObjectName("pmContext");
  static const char* const kNames[] = {"miSelectItem", "miCodeEditor",   "miAddItem",
                                       "miDeleteItem", "miMoveItemUp", "miMoveItemDown"};
  for (int i = 0; i < ceCount; ++i) {
    auto* entry = new QAction(pmContext);
    entry->setObjectName(QString::fromLatin1(kNames[i]));
    // The connection captures the place, not an action, so these connections serve whichever list
    // fCurrent holds at the time.
    connect(entry, &QAction::triggered, this, [this, i] { TriggerEntry(i); });
    pmContext->addAction(entry);
    Entries[static_cast<size_t>(i)] = entry;
    // Separators after the second, the third and the fourth entry.
    if (i == ceCodeEditor || i == ceAdd || i == ceDelete) pmContext->addSeparator();
  }
}

// A null list is skipped, which lets AttachWindowLists pass on the result of a failed name search.
// The binding keeps plain pointers, so the list and its actions must live as long as the menu is
// used.
void TListContextMenu::Attach(QListWidget* aList, const std::array<QAction*, ceCount>& aActions) {
  if (!aList) return;
  fBindings.push_back({aList, aActions});
  // Under this policy Qt opens no context menu itself and delivers right presses as ordinary mouse
  // events, which the filter needs. Item views receive those events on the viewport, hence the
  // filter there.
  aList->setContextMenuPolicy(Qt::PreventContextMenu);
  aList->viewport()->installEventFilter(this);
}

void TListContextMenu::AttachWindowLists() {
  for (const TListRow& row : kLists) {
    auto* list = fWindow.findChild<QListWidget*>(QString::fromLatin1(row.List));
    std::array<QAction*, ceCount> actions{};
    for (size_t i = 0; i < actions.size(); ++i)
      if (*row.Actions[i]) actions[i] = fWindow.findChild<QAction*>(QString::fromLatin1(row.Actions[i]));
    Attach(list, actions);
  }
}

// Compares viewports because the filter is handed the viewport, not the list.
const TListContextMenu::TBinding* TListContextMenu::Find(const QObject* aViewport) const {
  for (const TBinding& b : fBindings)
    if (b.List->viewport() == aViewport) return &b;
  return nullptr;
}

bool TListContextMenu::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aEvent->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(aEvent);
    const TBinding* binding = press->button() == Qt::RightButton ? Find(aObject) : nullptr;
    if (binding) {
      // The entry under the pointer becomes current (none below the last
      // one); the list's selection handler follows its current row.
      QListWidget& list = *binding->List;
      const QModelIndex index = list.indexAt(press->position().toPoint());
      // Must come before Popup: handlers connected directly to the selection change run inside
      // this call, so the enabled states they set are the ones Popup reads.
      list.setCurrentRow(index.isValid() ? index.row() : -1);
      Popup(list, press->globalPosition().toPoint());
      // Swallows the press, so the list does not process it a second time.
      return true;
    }
  }
  return QObject::eventFilter(aObject, aEvent);
}

void TListContextMenu::Popup(QListWidget& aList, const QPoint& aGlobal) {
  // Cleared first, so a list without a binding gets null actions and hidden entries instead of
  // those of the previous list.
  fCurrent = {};
  for (const TBinding& b : fBindings)
    if (b.List == &aList) fCurrent = b.Actions;
  for (size_t i = 0; i < Entries.size(); ++i) {
    QAction* entry = Entries[i];
    QAction* action = fCurrent[i];
    entry->setVisible(action != nullptr);
    entry->setText(action ? action->text() : QString());
    entry->setEnabled(action && action->isEnabled());
  }
  // Returns at once, which is why the chosen actions stay in a member until an entry is triggered.
  pmContext->popup(aGlobal);
}

void TListContextMenu::TriggerEntry(int aEntry) {
  QAction* action = fCurrent[static_cast<size_t>(aEntry)];
  // The action's state is checked again because it may have changed while the menu was open.
  if (action && action->isEnabled()) action->trigger();
}

}  // namespace vc
