/*
 * Translates the Qt object trees of forms, frames and data modules. A walk builds a dotted key for
 * each named object, collects its texts when the language manager is collecting, and applies a
 * translation if one is found. The reading and writing of properties is left to handlers, tried in
 * priority order until one accepts the object. TFormLocalizer remembers by address which
 * containers are done; their destructors must remove that entry. InstallQtLocalization connects
 * all this to the language manager and is called from each base constructor.
 */
#include "runtime/qt/kbl_language_manager_qt.h"

#include <cxxabi.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "runtime/qt/kbl_dialogs_qt.h"
#include "runtime/qt/vcl_forms_qmbase.h"
#include "runtime/qt/vcl_language_handlers.h"

#include "runtime/qt/vcl_language_extended.h"

namespace vc {

// ---------------------------------------------------------------------------
// Handlers

bool TLocalizationHandler::AddProperties(QObject*, TLocalizationProperties&) { return false; }
// False means "not mine" and lets the search go on to the next handler.
bool TLocalizationHandler::SetProperties(QObject*, const TDetailedTranslationItem&) { return false; }

namespace {

std::mutex gHandlersLock;

std::vector<std::unique_ptr<TLocalizationHandler>>& HandlerList() {
  static std::vector<std::unique_ptr<TLocalizationHandler>> list;
  return list;
}

}  // namespace

void TLocalizationHandlers::Add(std::unique_ptr<TLocalizationHandler> aHandler) {
  std::lock_guard<std::mutex> guard(gHandlersLock);
  auto& list = HandlerList();
  list.push_back(std::move(aHandler));
  // Lower priorities come first, and the stable sort keeps equal ones in order of registration:
  // adding 10, 0 and another 10 gives 0, first 10, second 10.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Priority() < b->Priority(); });
}

// Returns a snapshot so that the lock is free while handlers run; a handler may then call Add
// without deadlock. The pointers stay owned by the list.
std::vector<TLocalizationHandler*> TLocalizationHandlers::Handlers() {
  std::lock_guard<std::mutex> guard(gHandlersLock);
  std::vector<TLocalizationHandler*> r;
  for (const auto& h : HandlerList()) r.push_back(h.get());
  return r;
}

bool TLocalizationHandlers::AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) {
  for (TLocalizationHandler* h : Handlers())
    if (h->AddProperties(aComponent, aProperties)) return true;
  return false;
}

bool TLocalizationHandlers::SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) {
  for (TLocalizationHandler* h : Handlers())
    if (h->SetProperties(aComponent, aItem)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Frames

TQMBaseFrame::TQMBaseFrame(QWidget* aParent) : QWidget(aParent) { InstallQtLocalization(); }

TQMBaseFrame::~TQMBaseFrame() {
  // Marks are plain addresses. Without this, a new frame allocated at the same address would count
  // as localized and stay untranslated.
  TFormLocalizer::Instance().CancelLocalization(this);
  // The subscribed callback captures this and must not outlive the frame.
  if (fSubscribed) LanguageManager().Unsubscribe(this);
}

void TQMBaseFrame::LanguageChanged(const std::string&) {}

void TQMBaseFrame::Localize() {
  // May be repeated: the localizer skips a marked frame, and fSubscribed keeps the subscription
  // single.
  TFormLocalizer::Instance().PerformLocalization(this);
  if (fSubscribed) return;
  fSubscribed = true;
  LanguageManager().Subscribe(this, [this](const std::string& aLang) { LanguageChanged(aLang); });
}

bool TQMBaseFrame::event(QEvent* aEvent) {
  // Polish normally arrives just before the first show, after the derived constructors have run.
  // In this base constructor typeid would still name the base class and give the wrong key.
  if (aEvent->type() == QEvent::Polish) Localize();
  return QWidget::event(aEvent);
}

// ---------------------------------------------------------------------------
// Data modules

namespace {
std::vector<TQMBaseDataModule*>& DataModuleList() {
  static std::vector<TQMBaseDataModule*> list;
  return list;
}
}  // namespace

TQMBaseDataModule::TQMBaseDataModule(QObject* aParent) : QObject(aParent) {
  InstallQtLocalization();
  // Data modules are not widgets, so LocalizeAllForms finds them through this list and not through
  // topLevelWidgets.
  DataModuleList().push_back(this);
}

TQMBaseDataModule::~TQMBaseDataModule() {
  auto& list = DataModuleList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  TFormLocalizer::Instance().CancelLocalization(this);
}

void TQMBaseDataModule::Localize() { TFormLocalizer::Instance().PerformLocalization(this); }

// Returns a copy, so a module created or destroyed during a caller's loop does not disturb the
// iteration.
std::vector<TQMBaseDataModule*> TQMBaseDataModule::Modules() { return DataModuleList(); }

// ---------------------------------------------------------------------------
// The walk

std::string ComponentClassName(const QObject* aObject) {
  // Dereferencing makes typeid give the dynamic type; aObject must not be null.
  const char* mangled = typeid(*aObject).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangler allocates with malloc, so free is the match; it accepts null after a failure.
  // The name has been copied by now.
  std::free(demangled);
  // Drop namespaces (only outside template arguments).
  const size_t angle = name.find('<');
  // Searches back from the template bracket, or from the end without one: "vc::TList<vc::TItem>"
  // becomes "TList<vc::TItem>", and the next step makes it "List<vc::TItem>".
  const size_t colons = name.rfind("::", angle);
  if (colons != std::string::npos) name = name.substr(colons + 2);
  if (!name.empty() && name[0] == 'T') name.erase(0, 1);
  return name;
}

TFormLocalizer& TFormLocalizer::Instance() {
  static TFormLocalizer instance;
  return instance;
}

bool TFormLocalizer::MarkOnce(const QObject* aObject) {
  if (IsLocalized(aObject)) return false;
  // Marked before the walk starts, so a nested request for the same object returns at once.
  fMainControls.push_back(aObject);
  return true;
}

bool TFormLocalizer::IsLocalized(const QObject* aObject) const {
  return std::find(fMainControls.begin(), fMainControls.end(), aObject) != fMainControls.end();
}

void TFormLocalizer::CancelLocalization(const QObject* aObject) {
  auto it = std::find(fMainControls.begin(), fMainControls.end(), aObject);
  if (it != fMainControls.end()) fMainControls.erase(it);
}

void TFormLocalizer::PerformLocalization(TQMBaseForm* aForm) {
  // The widget's address is the mark, matching the fSelf that the form's destructor cancels.
  if (!aForm || !MarkOnce(aForm->FormWidget())) return;
  PerformLocalization("Forms", aForm->FormWidget());
}

void TFormLocalizer::PerformLocalization(TQMBaseFrame* aFrame) {
  if (!aFrame || !MarkOnce(aFrame)) return;
  PerformLocalization("Frames", aFrame);
}

void TFormLocalizer::PerformLocalization(TQMBaseDataModule* aModule) {
  if (!aModule || !MarkOnce(aModule)) return;
  PerformLocalization("DataModules", aModule);
}

// Leaves no mark and checks none, so it can be repeated for a component added to a form later.
void TFormLocalizer::PerformLocalization(TQMBaseForm* aForm, QObject* aComponent) {
  if (!aForm || !aComponent) return;
  PerformLocalization("Forms." + ComponentClassName(aForm->FormWidget()), aComponent);
}

void TFormLocalizer::PerformLocalization(const std::string& aPrefix, QObject* aComponent) {
  if (!aComponent) return;
  // Containers are keyed by class name, other objects by objectName.
  const bool container = dynamic_cast<TQMBaseForm*>(aComponent) || qobject_cast<TQMBaseFrame*>(aComponent) ||
                         qobject_cast<TQMBaseDataModule*>(aComponent);
  std::string name = container ? ComponentClassName(aComponent) : ToStd(aComponent->objectName());
  // Qt names the inner parts of its widgets "qt_..."; they are not ours.
  if (!container && name.rfind("qt_", 0) == 0) name.clear();
  if (name.empty()) {
    // An unnamed object is passed through: its named contents keep the
    // prefix they would have had.
    WalkChildren(aPrefix, aComponent);
    return;
  }
  LocalizeComponent(aPrefix, name, aComponent);
  // Only a container extends the prefix, so names are flat within it. In "Forms.MainForm", a panel
  // pnlTop holding a button btnOk gives "Forms.MainForm.pnlTop" and "Forms.MainForm.btnOk".
  WalkChildren(container ? aPrefix + "." + name : aPrefix, aComponent);
}

void TFormLocalizer::LocalizeComponent(const std::string& aPrefix, const std::string& aName, QObject* aComponent) {
  TLanguageManager& manager = LanguageManager();
  const std::string key = aPrefix + "." + aName;
  // Collecting must come before the translation is applied, or the translated texts would be
  // gathered as the source ones.
  if (manager.Collecting()) {
    TLocalizationProperties properties;
    if (TLocalizationHandlers::AddProperties(aComponent, properties)) manager.CollectComponent(key, properties);
  }
  if (auto entry = manager.FindComponentTranslation(aPrefix, aName))
    TLocalizationHandlers::SetProperties(aComponent, *entry);
}

void TFormLocalizer::WalkChildren(const std::string& aKey, QObject* aParent) {
  // Children may be created by a handler's setter; walk a snapshot.
  const QObjectList children = aParent->children();
  for (QObject* child : children) {
    if (auto* frame = qobject_cast<TQMBaseFrame*>(child)) {
      // A nested frame starts afresh under "Frames" plus its class, whichever form holds it, so
      // the same frame class on two forms shares its translations. One already marked is skipped.
      PerformLocalization(frame);
    } else if (dynamic_cast<TQMBaseForm*>(child) || qobject_cast<TQMBaseDataModule*>(child)) {
      continue;  // forms and data modules are localized on their own
    } else {
      PerformLocalization(aKey, child);
    }
  }
}

void TFormLocalizer::LocalizeAllForms() {
  // Without clearing, MarkOnce would turn every container away and a language change would have no
  // effect. Nested frames are reached again through their parents.
  fMainControls.clear();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TQMBaseForm*>(w)) PerformLocalization(form);
  for (TQMBaseDataModule* m : TQMBaseDataModule::Modules()) PerformLocalization(m);
}

// ---------------------------------------------------------------------------
// Base form

TQMBaseForm::TQMBaseForm(QWidget* aSelf) : fSelf(aSelf) { InstallQtLocalization(); }

TQMBaseForm::~TQMBaseForm() {
  if (fSubscribed) LanguageManager().Unsubscribe(this);
  TFormLocalizer::Instance().CancelLocalization(fSelf);
}

void TQMBaseForm::LanguageChanged(const std::string&) {}

void TQMBaseForm::Localize() {
  // Guards the translation as well as the subscription: a second call does nothing, even one made
  // during the walk.
  if (fSubscribed) return;
  fSubscribed = true;
  TFormLocalizer::Instance().PerformLocalization(this);
  LanguageManager().Subscribe(this, [this](const std::string& aLang) { LanguageChanged(aLang); });
}

// ---------------------------------------------------------------------------
// Installation

void InstallQtLocalization() {
  // Many constructors call in here; the flag lets the handlers and hooks be registered once.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterStandardHandlers();

    // Tool bars, dock panels, tree views and the program's own text widgets.
    RegisterExtendedHandlers();

    TLanguageManager& manager = LanguageManager();
    manager.SetGlobalLocalizer([] { TFormLocalizer::Instance().LocalizeAllForms(); });
    manager.SetMainThreadQueue([](std::function<void()> aWork) {
      QCoreApplication* app = QCoreApplication::instance();
      if (!app) {
        aWork();
        return;
      }
      // Queued even when called from the application's thread, so the work runs later from the
      // event loop and not inside the caller.
      QMetaObject::invokeMethod(app, std::move(aWork), Qt::QueuedConnection);
    });
    InstallQtDialogs();
  });
}

// ---------------------------------------------------------------------------
// Measuring

TTextExtent MeasureText96(const std::string& aText, int aWidth, int aHeight, bool aWordWrap) {
  // A device of 96 dots per inch, so that sizes are in the units of the
  // recorded control sizes whatever the screen.
  QImage device(1200, 200, QImage::Format_ARGB32);
  // 96 dots per inch divided by 0.0254 m is 3779.5, rounded to 3780 dots per metre.
  device.setDotsPerMeterX(3780);
  device.setDotsPerMeterY(3780);
  const QFontMetrics metrics(QApplication::font(), &device);
  // Without wrapping, line breaks count as spaces and the text is measured as one line.
  const int flags = aWordWrap ? (Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop) : (Qt::TextSingleLine | Qt::AlignLeft);
  // The result can be larger than the rectangle passed in, which is how a text too big for its
  // control shows.
  const QRect r = metrics.boundingRect(QRect(0, 0, aWidth, aHeight), flags, ToQt(aText));
  return {r.width(), r.height()};
}

void ExportOverflowedTranslations(TTranslationRepository& aRepository, const std::string& aFolder) {
  aRepository.ExportOverflowedTranslations(aFolder, MeasureText96);
}

}  // namespace vc
