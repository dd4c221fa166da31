/*
 * Moves texts between Qt widgets or actions and the localization data. Each handler's
 * AddProperties reads the texts of a live component into a TLocalizationProperties, and its
 * SetProperties writes the texts of a TDetailedTranslationItem back. A handler tests the
 * component's type first and answers false without touching it when the type is not its own, and
 * true once it has taken the component. Both methods of a pair must apply the same test, and item
 * texts are matched by position alone, so the order read must be the order written. The handlers
 * hold no state in the code here; RegisterStandardHandlers makes them known to
 * TLocalizationHandlers.
 */
#include "runtime/qt/vcl_language_handlers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <mutex>

#include "runtime/qt/vcl_forms_qmbase.h"

namespace vc {
namespace {

using P = TItemPropertyType;

// Like the setters below, writes only what the entry has: without a hint in the entry the widget
// keeps its present tool tip.
void SetHint(QWidget* aWidget, const TDetailedTranslationItem& aItem) {
  if (aItem.Has(P::Hint)) aWidget->setToolTip(ToQt(aItem.fHint));
}

// The tab widget and index of a page, when the widget is one.
QTabWidget* TabOfPage(QWidget* aPage, int& aIndex) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
  // grandparent, not its parent. A widget without a parent, or in a stack that stands alone, ends
  // up with a null tabs.
  auto* stack = qobject_cast<QStackedWidget*>(aPage->parentWidget());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  // indexOf answers -1 for a widget of the stack that is no page, so a non-null result comes with
  // a valid aIndex, and a null result with -1.
  aIndex = tabs ? tabs->indexOf(aPage) : -1;
  return aIndex >= 0 ? tabs : nullptr;
}

// Goes by ownership, not by where the action is shown: an action owned by the window stays false
// even while a menu displays it. TControlHandlerAction and TControlHandlerMenu split the actions
// between them by this one test.
bool IsMenuItem(const QAction* aAction) {
  QObject* parent = aAction->parent();
  return qobject_cast<QMenu*>(parent) || qobject_cast<QMenuBar*>(parent);
}

// The buttons come in the order of the box's child list, and that order is the item index when
// reading and when writing. Adding, removing or raising a button between the two shifts the texts.
// Buttons nested in an inner widget are not found.
QList<QRadioButton*> RadioItems(const QGroupBox* aBox) {
  return aBox->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// Sets the texts of a list's items when the entry has exactly as many, with
// updates suspended and the selection kept.
template <class TSetText>
void ReplaceItems(QWidget* aList, int aCount, int aCurrent, const TStringList& aItems, TSetText aSetText,
                  const std::function<void(int)>& aSelect) {
  // A count that differs leaves every item as it was: four texts for a combo box of five items
  // change nothing, since no text could be matched to its item with certainty.
  if (static_cast<int>(aItems.size()) != aCount) return;
  // The earlier state is remembered rather than assumed to be on, so a list whose updates the
  // caller has already suspended stays suspended afterwards.
  const bool updates = aList->updatesEnabled();
  aList->setUpdatesEnabled(false);
  // Restores the updates on every way out, also when a text setter throws. As it is declared
  // before the signal blocker, it is destroyed after it: signals run again first, then painting.
  struct Resume {
    QWidget* w;
    bool u;
    ~Resume() { w->setUpdatesEnabled(u); }
  } resume{aList, updates};
  // Renaming the current item would otherwise make a combo box report a changed current text, as
  // if the user had chosen something. Only signals sent by aList itself are held back, not those
  // of its children.
  const QSignalBlocker block(aList);
  for (int i = 0; i < aCount; ++i) aSetText(i, ToQt(aItems[static_cast<size_t>(i)]));
  // A negative aCurrent (nothing selected) or an empty aSelect skips the reselection.
  if (aCurrent >= 0 && aSelect) aSelect(aCurrent);
}

}  // namespace

// Divides by 96.0 to keep the fraction: 120 dpi gives 1.25 and 144 dpi gives 1.5, where an integer
// division would give 1 for both. A null widget or a dpi that is not positive gives 1.0.
double WidgetScaleFactor(const QWidget* aWidget) {
  const int dpi = aWidget ? aWidget->logicalDpiX() : 96;
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

// Rebuilds the text Qt would derive and compares it with the tool tip. Reporting a derived tip as
// a hint would have it translated apart from the text it comes from.
QString ActionHint(const QAction* aAction) {
  // Qt answers the text without accelerator marks and "..." when no tool tip
  // was set; that is no hint of the action's own.
  QString stripped = aAction->text();
  stripped.remove(QStringLiteral("..."));
  QString out;
  for (int i = 0; i < stripped.size(); ++i) {
    if (stripped[i] == QLatin1Char('&')) {
      // A doubled "&" stands for one literal "&", and a single one only marks the next letter.
      // "Save && &Exit..." has lost its dots above and becomes "Save & Exit" here. The bound check
      // lets a lone "&" at the end simply drop out.
      if (i + 1 < stripped.size() && stripped[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += stripped[i];
  }
  const QString tip = aAction->toolTip();
  // Trimmed because removing the dots can leave a space behind: "Open ..." becomes "Open ". A tip
  // set explicitly to the same wording cannot be told from a derived one and counts as none too.
  return tip == out.trimmed() ? QString() : tip;
}

// Decides which handler takes a group box: TControlHandlerBasic refuses the box as a group box
// when this is true, TControlHandlerRadioGroup when it is false. One named radio button is enough
// to make it an ordinary group box.
bool IsRadioGroup(const QGroupBox* aBox) {
  const QList<QRadioButton*> items = RadioItems(aBox);
  // Without this a box holding no radio buttons would pass the loop below and count as a radio
  // group.
  if (items.isEmpty()) return false;
  for (const QRadioButton* b : items)
    if (!b->objectName().isEmpty()) return false;
  return true;
}

// Form ----------------------------------------------------------------------

bool TControlHandlerForm::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  auto* w = qobject_cast<QWidget*>(aComponent);
  // Being a widget with a window title is not enough: a window that is not a TQMBaseForm is
  // refused.
  if (!w || !dynamic_cast<TQMBaseForm*>(aComponent)) return false;
  aProperties.AddText(ToStd(w->windowTitle()));
  return true;
}

bool TControlHandlerForm::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  auto* w = qobject_cast<QWidget*>(aComponent);
  if (!w || !dynamic_cast<TQMBaseForm*>(aComponent)) return false;
  if (aItem.Has(P::Text)) w->setWindowTitle(ToQt(aItem.fText));
  return true;
}

// Button --------------------------------------------------------------------

bool TControlHandlerButton::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  auto* b = qobject_cast<QAbstractButton*>(aComponent);
  if (!b) return false;
  const double scale = WidgetScaleFactor(b);
  if (qobject_cast<QCheckBox*>(b)) {
    // The width left for the text is smaller than the widget by 18 units at 96 dpi, scaled along:
    // a box 200 wide at 120 dpi reports 200 - 18 * 1.25 = 177.5.
    aProperties.AddSize(scale, b->width() - 18 * scale, b->height());
    aProperties.AddText(ToStd(b->text()));
    aProperties.AddHint(ToStd(b->toolTip()));
    return true;
  }
  if (qobject_cast<QRadioButton*>(b)) {
    aProperties.AddText(ToStd(b->text()));
    aProperties.AddHint(ToStd(b->toolTip()));
    return true;
  }
  // Check boxes and radio buttons have returned by now; other kinds of QAbstractButton are refused
  // here, and SetProperties accepts the same four types.
  if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) return false;
  aProperties.AddSize(scale, b->width(), b->height());
  const auto* tool = qobject_cast<QToolButton*>(b);
  // Stays null for a push button and for a tool button without a default action, so both take the
  // plain branch.
  const QAction* action = tool ? tool->defaultAction() : nullptr;
  if (!action) {
    if (b->width() > 22) aProperties.AddText(ToStd(b->text()));
    aProperties.AddHint(ToStd(b->toolTip()));
  } else {
    // The action's texts are collected with the action.
    if (b->width() > 22 && b->text() != action->text()) aProperties.AddText(ToStd(b->text()));
    if (b->toolTip() != action->toolTip()) aProperties.AddHint(ToStd(b->toolTip()));
  }
  return true;
}

bool TControlHandlerButton::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  auto* b = qobject_cast<QAbstractButton*>(aComponent);
  if (!b || !(qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || qobject_cast<QPushButton*>(b) ||
              qobject_cast<QToolButton*>(b)))
    return false;
  if (aItem.Has(P::Text)) b->setText(ToQt(aItem.fText));
  SetHint(b, aItem);
  return true;
}

// Label ---------------------------------------------------------------------

bool TControlHandlerLabel::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  auto* l = qobject_cast<QLabel*>(aComponent);
  if (!l) return false;
  // A label with a fixed size does not size itself to its text.
  if (l->minimumSize() == l->maximumSize()) aProperties.AddSize(WidgetScaleFactor(l), l->width(), l->height());
  // Word wrap is only reported, as information beside the text; SetProperties does not change it.
  if (l->wordWrap()) aProperties.AddWordWrap();
  aProperties.AddText(ToStd(l->text()));
  aProperties.AddHint(ToStd(l->toolTip()));
  return true;
}

bool TControlHandlerLabel::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  auto* l = qobject_cast<QLabel*>(aComponent);
  if (!l) return false;
  if (aItem.Has(P::Text)) l->setText(ToQt(aItem.fText));
  SetHint(l, aItem);
  return true;
}

// Basic ---------------------------------------------------------------------

bool TControlHandlerBasic::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  // A radio group is not refused outright: it falls through to the page test below, since a group
  // box can itself be a tab's page. An ordinary group box used as a page is taken here, by its own
  // title.
  if (auto* g = qobject_cast<QGroupBox*>(aComponent); g && !IsRadioGroup(g)) {
    aProperties.AddText(ToStd(g->title()));
    aProperties.AddHint(ToStd(g->toolTip()));
    return true;
  }
  auto* w = qobject_cast<QWidget*>(aComponent);
  int index = -1;
  // The texts belong to the tab widget although the component is the page, so they are read
  // through the index found just now. The index is looked up afresh on each call, so moved tabs do
  // no harm.
  if (QTabWidget* tabs = w ? TabOfPage(w, index) : nullptr) {
    aProperties.AddText(ToStd(tabs->tabText(index)));
    aProperties.AddHint(ToStd(tabs->tabToolTip(index)));
    return true;
  }
  return false;
}

bool TControlHandlerBasic::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  if (auto* g = qobject_cast<QGroupBox*>(aComponent); g && !IsRadioGroup(g)) {
    if (aItem.Has(P::Text)) g->setTitle(ToQt(aItem.fText));
    SetHint(g, aItem);
    return true;
  }
  auto* w = qobject_cast<QWidget*>(aComponent);
  int index = -1;
  if (QTabWidget* tabs = w ? TabOfPage(w, index) : nullptr) {
    if (aItem.Has(P::Text)) tabs->setTabText(index, ToQt(aItem.fText));
    if (aItem.Has(P::Hint)) tabs->setTabToolTip(index, ToQt(aItem.fHint));
    return true;
  }
  return false;
}

// Edit ----------------------------------------------------------------------

bool TControlHandlerEdit::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  // The edited text is never read.
  if (auto* e = qobject_cast<QLineEdit*>(aComponent)) {
    aProperties.AddTextPrompt(ToStd(e->placeholderText()));
    aProperties.AddHint(ToStd(e->toolTip()));
    return true;
  }
  // QPlainTextEdit does not derive from QTextEdit, so each of the three editor classes needs a
  // branch of its own, here and in SetProperties.
  if (auto* e = qobject_cast<QTextEdit*>(aComponent)) {
    aProperties.AddTextPrompt(ToStd(e->placeholderText()));
    aProperties.AddHint(ToStd(e->toolTip()));
    return true;
  }
  if (auto* e = qobject_cast<QPlainTextEdit*>(aComponent)) {
    aProperties.AddTextPrompt(ToStd(e->placeholderText()));
    aProperties.AddHint(ToStd(e->toolTip()));
    return true;
  }
  return false;
}

// Accepts a text although AddProperties never offers one: the content is replaced only when an
// entry carries a text explicitly. Signals are not blocked, so slots connected to the editor's
// textChanged run.
bool TControlHandlerEdit::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  if (auto* e = qobject_cast<QLineEdit*>(aComponent)) {
    if (aItem.Has(P::Text)) e->setText(ToQt(aItem.fText));
    if (aItem.Has(P::TextPrompt)) e->setPlaceholderText(ToQt(aItem.fTextPrompt));
    SetHint(e, aItem);
    return true;
  }
  if (auto* e = qobject_cast<QTextEdit*>(aComponent)) {
    // Set as plain text, so markup in a translation shows literally; this also clears the undo
    // history.
    if (aItem.Has(P::Text)) e->setPlainText(ToQt(aItem.fText));
    if (aItem.Has(P::TextPrompt)) e->setPlaceholderText(ToQt(aItem.fTextPrompt));
    SetHint(e, aItem);
    return true;
  }
  if (auto* e = qobject_cast<QPlainTextEdit*>(aComponent)) {
    if (aItem.Has(P::Text)) e->setPlainText(ToQt(aItem.fText));
    if (aItem.Has(P::TextPrompt)) e->setPlaceholderText(ToQt(aItem.fTextPrompt));
    SetHint(e, aItem);
    return true;
  }
  return false;
}

// Combo ---------------------------------------------------------------------

bool TControlHandlerCombo::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  auto* c = qobject_cast<QComboBox*>(aComponent);
  if (!c) return false;
  aProperties.AddHint(ToStd(c->toolTip()));
  aProperties.AddTextPrompt(ToStd(c->placeholderText()));
  TStringList items;
  // Read in index order, the order in which SetProperties hands the texts back.
  for (int i = 0; i < c->count(); ++i) items.push_back(ToStd(c->itemText(i)));
  aProperties.AddItems(items);
  return true;
}

bool TControlHandlerCombo::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  auto* c = qobject_cast<QComboBox*>(aComponent);
  if (!c) return false;
  if (aItem.Has(P::TextPrompt)) c->setPlaceholderText(ToQt(aItem.fTextPrompt));
  SetHint(c, aItem);
  // The prompt and the hint are set by now, so they take effect even when the number of items does
  // not match and ReplaceItems leaves the list alone.
  if (aItem.Has(P::Items))
    ReplaceItems(
        c, c->count(), c->currentIndex(), aItem.fItems, [c](int i, const QString& s) { c->setItemText(i, s); },
        [c](int i) { c->setCurrentIndex(i); });
  return true;
}

// RadioGroup ----------------------------------------------------------------

bool TControlHandlerRadioGroup::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  auto* g = qobject_cast<QGroupBox*>(aComponent);
  if (!g || !IsRadioGroup(g)) return false;
  aProperties.AddText(ToStd(g->title()));
  aProperties.AddHint(ToStd(g->toolTip()));
  TStringList items;
  for (const QRadioButton* b : RadioItems(g)) items.push_back(ToStd(b->text()));
  aProperties.AddItems(items);
  return true;
}

bool TControlHandlerRadioGroup::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  auto* g = qobject_cast<QGroupBox*>(aComponent);
  if (!g || !IsRadioGroup(g)) return false;
  if (aItem.Has(P::Text)) g->setTitle(ToQt(aItem.fText));
  SetHint(g, aItem);
  if (aItem.Has(P::Items)) {
    // The lambda below holds this list by reference, which is sound because ReplaceItems calls it
    // before returning. The -1 and the nullptr there switch the reselection off.
    const QList<QRadioButton*> buttons = RadioItems(g);
    // Setting a radio button's text keeps which one is checked.
    ReplaceItems(
        g, static_cast<int>(buttons.size()), -1, aItem.fItems,
        [&buttons](int i, const QString& s) { buttons[i]->setText(s); }, nullptr);
  }
  return true;
}

// Action --------------------------------------------------------------------

bool TControlHandlerAction::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  auto* a = qobject_cast<QAction*>(aComponent);
  // Separated from TControlHandlerMenu by the negated test, so no QAction is taken by both.
  if (!a || IsMenuItem(a)) return false;
  aProperties.AddText(ToStd(a->text()));
  aProperties.AddHint(ToStd(ActionHint(a)));
  return true;
}

bool TControlHandlerAction::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  auto* a = qobject_cast<QAction*>(aComponent);
  if (!a || IsMenuItem(a)) return false;
  // The action's own setters: menus, tool buttons and other widgets that
  // show the action follow.
  if (aItem.Has(P::Text)) a->setText(ToQt(aItem.fText));
  // Without a hint in the entry the tool tip is left unset, and Qt goes on deriving it from the
  // text, now the translated one.
  if (aItem.Has(P::Hint)) a->setToolTip(ToQt(aItem.fHint));
  return true;
}

// ListView ------------------------------------------------------------------

bool TControlHandlerListView::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  if (auto* t = qobject_cast<QTreeWidget*>(aComponent)) {
    aProperties.AddHint(ToStd(t->toolTip()));
    // The titles of a hidden header are never seen, so they are not offered for translation;
    // SetProperties skips them under the same condition.
    if (!t->isHeaderHidden())
      for (int i = 0; i < t->columnCount(); ++i) aProperties.AddColumn(ToStd(t->headerItem()->text(i)));
    // Only the first column of the top-level items is read; child items and further columns are
    // left out.
    for (int i = 0; i < t->topLevelItemCount(); ++i) aProperties.AddItem(ToStd(t->topLevelItem(i)->text(0)));
    return true;
  }
  if (auto* l = qobject_cast<QListWidget*>(aComponent)) {
    aProperties.AddHint(ToStd(l->toolTip()));
    for (int i = 0; i < l->count(); ++i) aProperties.AddItem(ToStd(l->item(i)->text()));
    return true;
  }
  return false;
}

bool TControlHandlerListView::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  if (auto* t = qobject_cast<QTreeWidget*>(aComponent)) {
    SetHint(t, aItem);
    // Columns and items are checked apart: a tree with three columns takes exactly three titles,
    // and a wrong number of them does not keep the items from being set.
    if (aItem.Has(P::Columns) && !t->isHeaderHidden() && static_cast<int>(aItem.fColumns.size()) == t->columnCount())
      for (int i = 0; i < t->columnCount(); ++i) t->headerItem()->setText(i, ToQt(aItem.fColumns[static_cast<size_t>(i)]));
    if (aItem.Has(P::Items) && static_cast<int>(aItem.fItems.size()) == t->topLevelItemCount())
      for (int i = 0; i < t->topLevelItemCount(); ++i) t->topLevelItem(i)->setText(0, ToQt(aItem.fItems[static_cast<size_t>(i)]));
    return true;
  }
  if (auto* l = qobject_cast<QListWidget*>(aComponent)) {
    SetHint(l, aItem);
    if (aItem.Has(P::Items) && static_cast<int>(aItem.fItems.size()) == l->count())
      for (int i = 0; i < l->count(); ++i) l->item(i)->setText(ToQt(aItem.fItems[static_cast<size_t>(i)]));
    return true;
  }
  return false;
}

// Menu ----------------------------------------------------------------------

bool TControlHandlerMenu::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  if (auto* m = qobject_cast<QMenu*>(aComponent)) {
    aProperties.AddText(ToStd(m->title()));
    aProperties.AddHint(ToStd(m->toolTip()));
    return true;
  }
  auto* a = qobject_cast<QAction*>(aComponent);
  if (!a || !IsMenuItem(a)) return false;
  // A separator, drawn as one or written as "-", adds no texts, yet the method still answers true:
  // the item is a menu's own and has been dealt with.
  if (!a->isSeparator() && a->text() != QLatin1String("-")) {
    aProperties.AddText(ToStd(a->text()));
    aProperties.AddHint(ToStd(ActionHint(a)));
  }
  return true;
}

bool TControlHandlerMenu::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  if (auto* m = qobject_cast<QMenu*>(aComponent)) {
    if (aItem.Has(P::Text)) m->setTitle(ToQt(aItem.fText));
    SetHint(m, aItem);
    return true;
  }
  auto* a = qobject_cast<QAction*>(aComponent);
  if (!a || !IsMenuItem(a)) return false;
  // Taken but left unchanged, since a separator has no caption to translate.
  if (a->isSeparator()) return true;
  if (aItem.Has(P::Text)) a->setText(ToQt(aItem.fText));
  if (aItem.Has(P::Hint)) a->setToolTip(ToQt(aItem.fHint));
  return true;
}

// Registration --------------------------------------------------------------

void RegisterStandardHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TLocalizationHandlers::AddHandler<TControlHandlerForm>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerButton>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerLabel>(500);
    // Accepts any widget placed directly as a tab's page, so a QListWidget used as a page passes
    // this handler's test as well as that of TControlHandlerListView.
    TLocalizationHandlers::AddHandler<TControlHandlerBasic>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerEdit>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerCombo>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerRadioGroup>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerAction>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerListView>(500);
    TLocalizationHandlers::AddHandler<TControlHandlerMenu>(500);
  });
}

}  // namespace vc
