/*
 * Moves texts between widgets and translation entries: AddProperties collects the current ones and
 * SetProperties writes back those the entry has. Each method first tests the component's kind and
 * answers false for a foreign one, which lets the next handler be asked. The handler for the
 * program's own text widgets also depends on a shared list, filled by RegisterTextObjectClass, so
 * a class must be registered before its objects are translated.
 */
#include "runtime/qt/vcl_language_extended.h"

#include <QAbstractItemModel>
#include <QDockWidget>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <mutex>
#include <vector>

#include "runtime/qt/vcl_language_handlers.h"

namespace vc {
namespace {

using P = TItemPropertyType;

void SetHint(QWidget* aWidget, const TDetailedTranslationItem& aItem) {
  // An entry without a hint leaves the present tool tip alone instead of clearing it.
  if (aItem.Has(P::Hint)) aWidget->setToolTip(ToQt(aItem.fHint));
}

std::vector<TTextObjectClass>& TextClasses() {
  // Being local to the function, the list is built on first use, so even a registration made
  // during static initialisation finds it ready.
  static std::vector<TTextObjectClass> classes;
  return classes;
}

const TTextObjectClass* TextClassOf(const QObject* aObject) {
  // The first match wins, so a derived class must be registered before its base if its own
  // functions are to be used. The result points into the vector and may dangle after another
  // registration; use it at once and do not keep it.
  for (const TTextObjectClass& c : TextClasses())
    if (c.Is && c.Is(aObject)) return &c;
  return nullptr;
}

// A tree view that is not a tree widget (those belong to the list handler).
QTreeView* PlainTreeView(QObject* aObject) {
  // QTreeWidget inherits QTreeView, so the first cast alone would accept both.
  auto* tree = qobject_cast<QTreeView*>(aObject);
  return tree && !qobject_cast<QTreeWidget*>(tree) ? tree : nullptr;
}

}  // namespace

void RegisterTextObjectClass(TTextObjectClass aClass) { TextClasses().push_back(std::move(aClass)); }

// TB2K ----------------------------------------------------------------------

bool TControlHandlerTB2K::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  auto* bar = qobject_cast<QToolBar*>(aComponent);
  if (!bar) return false;
  aProperties.AddText(ToStd(bar->windowTitle()));
  aProperties.AddHint(ToStd(bar->toolTip()));
  return true;
}

bool TControlHandlerTB2K::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  auto* bar = qobject_cast<QToolBar*>(aComponent);
  if (!bar) return false;
  if (aItem.Has(P::Text)) {
    bar->setWindowTitle(ToQt(aItem.fText));
    // The bar's entry in the window's tool bar menu follows its title.
    bar->toggleViewAction()->setText(ToQt(aItem.fText));
  }
  SetHint(bar, aItem);
  return true;
}

// SpTBXText -----------------------------------------------------------------

bool TControlHandlerSpTBXText::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  const TTextObjectClass* c = TextClassOf(aComponent);
  auto* w = qobject_cast<QWidget*>(aComponent);
  // A matching class is not enough: the size and the tool tip come from QWidget, so a registered
  // object that is no widget is refused.
  if (!c || !w) return false;
  aProperties.AddSize(WidgetScaleFactor(w), w->width(), w->height());
  aProperties.AddText(ToStd(c->Text(aComponent)));
  aProperties.AddHint(ToStd(w->toolTip()));
  return true;
}

bool TControlHandlerSpTBXText::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  const TTextObjectClass* c = TextClassOf(aComponent);
  auto* w = qobject_cast<QWidget*>(aComponent);
  if (!c || !w) return false;
  if (aItem.Has(P::Text)) {
    c->SetText(aComponent, ToQt(aItem.fText));
    // SetText is supplied with the registration and may only store the text, so the repaint is
    // requested here.
    w->update();
  }
  SetHint(w, aItem);
  return true;
}

// DockPanel -----------------------------------------------------------------

bool TControlHandlerDockPanel::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  auto* dock = qobject_cast<QDockWidget*>(aComponent);
  if (!dock) return false;
  aProperties.AddText(ToStd(dock->windowTitle()));
  aProperties.AddHint(ToStd(dock->toolTip()));
  return true;
}

bool TControlHandlerDockPanel::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  auto* dock = qobject_cast<QDockWidget*>(aComponent);
  if (!dock) return false;
  if (aItem.Has(P::Text)) dock->setWindowTitle(ToQt(aItem.fText));
  SetHint(dock, aItem);
  return true;
}

// VirtualTree ---------------------------------------------------------------

bool TControlHandlerVirtualTree::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  QTreeView* tree = PlainTreeView(aComponent);
  if (!tree) return false;
  aProperties.AddHint(ToStd(tree->toolTip()));
  const QAbstractItemModel* model = tree->model();
  // Columns of a hidden header are not collected, and SetProperties applies the same condition. A
  // tree without a model still yields its tool tip.
  if (model && !tree->isHeaderHidden())
    for (int i = 0; i < model->columnCount(); ++i)
      aProperties.AddColumn(ToStd(model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString()));
  return true;
}

bool TControlHandlerVirtualTree::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  QTreeView* tree = PlainTreeView(aComponent);
  if (!tree) return false;
  SetHint(tree, aItem);
  QAbstractItemModel* model = tree->model();
  if (model && aItem.Has(P::Columns) && !tree->isHeaderHidden()) {
    const int count = static_cast<int>(aItem.fColumns.size());
    // A list longer than the model is skipped whole, not cut: four texts for three columns set
    // none, while two texts set the first two and leave the third. The model must implement
    // setHeaderData, as the QAbstractItemModel version changes nothing.
    if (model->columnCount() >= count)
      for (int i = 0; i < count; ++i)
        model->setHeaderData(i, Qt::Horizontal, ToQt(aItem.fColumns[static_cast<size_t>(i)]), Qt::DisplayRole);
  }
  return true;
}

// Registration --------------------------------------------------------------

void RegisterExtendedHandlers() {
  static std::once_flag once;
  // Guards against repeated calls, also from several threads, since each AddHandler call creates
  // another handler object.
  std::call_once(once, [] {
    TLocalizationHandlers::AddHandler<TControlHandlerTB2K>(800);
    TLocalizationHandlers::AddHandler<TControlHandlerSpTBXText>(800);
    TLocalizationHandlers::AddHandler<TControlHandlerDockPanel>(800);
    TLocalizationHandlers::AddHandler<TControlHandlerVirtualTree>(800);
  });
}

}  // namespace vc
