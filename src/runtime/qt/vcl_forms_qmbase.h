#pragma once
// The base of every window of the program.
//
// A window derives from TQMBaseDialog (a QDialog), TQMBaseMainWindow (a
// QMainWindow) or TQMBaseWidgetForm (a top-level QWidget); all of them are a
// TQMBaseForm. The window builds its widgets in its constructor and gives
// every component with a text an objectName. When it is shown for the first
// time it is translated under "Forms." + its class name less "T" and joins
// the language manager's listeners; after every switch of language it is
// translated again and LanguageChanged is called once.

#include <QDialog>
#include <QMainWindow>
#include <QWidget>

#include <string>

namespace vc {

class TQMBaseForm {
public:
  TQMBaseForm(const TQMBaseForm&) = delete;
  TQMBaseForm& operator=(const TQMBaseForm&) = delete;
  virtual ~TQMBaseForm();

  // Called after every global re-translation with the current language
  // code; rebuild texts computed in code here.
  virtual void LanguageChanged(const std::string& aLang);

  // Translates the window now unless it was translated already, and
  // subscribes it to language changes. Showing the window does this.
  void Localize();
  bool Localized() const { return fSubscribed; }

  QWidget* FormWidget() const { return fSelf; }

protected:
  explicit TQMBaseForm(QWidget* aSelf);

private:
  QWidget* fSelf;
  bool fSubscribed = false;
};

// TQMBaseForm over a Qt window class.
template <class TBase>
class TQMBaseFormT : public TBase, public TQMBaseForm {
public:
  explicit TQMBaseFormT(QWidget* aParent = nullptr) : TBase(aParent), TQMBaseForm(this) {}

  void setVisible(bool aVisible) override {
    if (aVisible) Localize();
    TBase::setVisible(aVisible);
  }
};

using TQMBaseDialog = TQMBaseFormT<QDialog>;
using TQMBaseMainWindow = TQMBaseFormT<QMainWindow>;
using TQMBaseWidgetForm = TQMBaseFormT<QWidget>;

}  // namespace vc
