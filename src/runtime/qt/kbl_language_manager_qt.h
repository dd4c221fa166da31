#pragma once
// The Qt half of run-time translation: control handlers, the walk over forms
// and frames, and measuring texts in 96-dpi units.
//
// A form is a TQMBaseForm (vcl_forms_qmbase.h), a frame a TQMBaseFrame. The
// components of a form or frame are its named descendants (widgets and
// QActions, found by objectName), keyed under the nearest form or frame:
// "Forms.OptionsForm.btnOK". Unnamed objects (layouts' containers, pages,
// scroll areas) are walked through but not translated themselves.

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/kbl_language_manager.h"

namespace vc {

inline std::string ToStd(const QString& s) { return s.toStdString(); }
inline QString ToQt(const std::string& s) { return QString::fromStdString(s); }

// Reads a component's translatable texts for the collector and sets them from
// a translation entry. Both answer true when the component is of a kind the
// handler serves (then no later handler is asked).
class TLocalizationHandler {
public:
  explicit TLocalizationHandler(int aPriority) : fPriority(aPriority) {}
  virtual ~TLocalizationHandler() = default;
  int Priority() const { return fPriority; }

  virtual bool AddProperties(QObject* aComponent, TLocalizationProperties& aProperties);
  virtual bool SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem);

private:
  int fPriority;
};

// The registry of handlers, sorted by ascending priority (lower first).
class TLocalizationHandlers {
public:
  template <class THandler>
  static void AddHandler(int aPriority) {
    Add(std::make_unique<THandler>(aPriority));
  }
  static void Add(std::unique_ptr<TLocalizationHandler> aHandler);
  static std::vector<TLocalizationHandler*> Handlers();

  // Offers the component to the handlers in order until one serves it.
  static bool AddProperties(QObject* aComponent, TLocalizationProperties& aProperties);
  static bool SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem);
};

// The base of every frame: a reusable panel translated under "Frames." + its
// class name less "T", wherever it is placed (a frame nested in a form or in
// another frame keeps its own key). A frame is translated once, when it is
// first polished (before it is first shown, or when its form is translated,
// whichever comes first), and from then until its destruction it listens to
// language switches: every later global pass translates it again and calls
// LanguageChanged with the new language code.
class TQMBaseFrame : public QWidget {
  Q_OBJECT
public:
  explicit TQMBaseFrame(QWidget* aParent = nullptr);
  // Forgets the frame in the localizer and removes its listener.
  ~TQMBaseFrame() override;

  // Rebuild texts computed in code here; empty in the base.
  virtual void LanguageChanged(const std::string& aLanguage);

  // Translates the frame unless it was translated already in this pass and
  // subscribes it to language changes (once). Polishing calls it.
  void Localize();
  bool Subscribed() const { return fSubscribed; }

protected:
  bool event(QEvent* aEvent) override;

private:
  bool fSubscribed = false;
};

// Base of a non-visual container of actions and other named objects,
// translated under "DataModules." + its class name less "T" when Localize is
// called and by every global pass.
class TQMBaseDataModule : public QObject {
  Q_OBJECT
public:
  explicit TQMBaseDataModule(QObject* aParent = nullptr);
  ~TQMBaseDataModule() override;
  // Translates the module unless it was translated since the last pass.
  void Localize();
  // The data modules alive, in creation order.
  static std::vector<TQMBaseDataModule*> Modules();
};

class TQMBaseForm;

// The walk over forms and frames, with the list of those already localized
// since the last global pass. Main thread only.
class TFormLocalizer {
public:
  static TFormLocalizer& Instance();

  // Once per pass: nothing when already localized.
  void PerformLocalization(TQMBaseForm* aForm);
  void PerformLocalization(TQMBaseFrame* aFrame);
  void PerformLocalization(TQMBaseDataModule* aModule);
  // One component and what it holds, under the form's key, every time.
  void PerformLocalization(TQMBaseForm* aForm, QObject* aComponent);
  // The walk itself: the component keyed under aPrefix, then its contents.
  void PerformLocalization(const std::string& aPrefix, QObject* aComponent);

  void CancelLocalization(const QObject* aObject);
  bool IsLocalized(const QObject* aObject) const;

  // Re-translates every form of the screen, then every data module (the
  // language manager's global pass calls this before telling its listeners).
  void LocalizeAllForms();

private:
  std::vector<const QObject*> fMainControls;

  bool MarkOnce(const QObject* aObject);
  void LocalizeComponent(const std::string& aPrefix, const std::string& aName, QObject* aComponent);
  void WalkChildren(const std::string& aKey, QObject* aParent);
};

// "OptionsForm" for an object of class vc::TOptionsForm (namespaces and one
// leading "T" removed).
std::string ComponentClassName(const QObject* aObject);

// Connects the language manager to Qt: the global pass walks the forms,
// asynchronous switches are queued to the main thread, the standard handlers
// are registered and message dialogs are shown with QMessageBox. Idempotent;
// needs a QApplication.
void InstallQtLocalization();

// The rectangle a text needs in a box of aWidth x aHeight (96-dpi units) in
// the application font: on one line, or broken at words when aWordWrap.
TTextExtent MeasureText96(const std::string& aText, int aWidth, int aHeight, bool aWordWrap);

// Lists the translations that do not fit their controls ("lang.nofit").
void ExportOverflowedTranslations(TTranslationRepository& aRepository, const std::string& aFolder);

}  // namespace vc
