#pragma once
// Control handlers for the widgets the standard handlers do not serve,
// registered at priority 800 (after the standard ones at 500, so a widget
// those take is never collected twice):
//
//   TB2K        QToolBar: its title and tool tip
//   SpTBXText   the program's own text widgets (registered text classes,
//               RegisterTextObjectClass): size, text, hint
//   DockPanel   QDockWidget: title and tool tip
//   VirtualTree QTreeView (not a QTreeWidget): tool tip and, with a visible
//               header, the model's horizontal header texts

#include <QString>
#include <functional>

#include "runtime/qt/kbl_language_manager_qt.h"

namespace vc {

#define VC_DECLARE_EXTENDED_HANDLER(Name)                                                 \
  class Name : public TLocalizationHandler {                                              \
  public:                                                                                 \
    using TLocalizationHandler::TLocalizationHandler;                                     \
    bool AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) override; \
    bool SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) override; \
  };

VC_DECLARE_EXTENDED_HANDLER(TControlHandlerTB2K)
VC_DECLARE_EXTENDED_HANDLER(TControlHandlerSpTBXText)
VC_DECLARE_EXTENDED_HANDLER(TControlHandlerDockPanel)
VC_DECLARE_EXTENDED_HANDLER(TControlHandlerVirtualTree)

#undef VC_DECLARE_EXTENDED_HANDLER

// A text widget class of the program: how to tell one (aIs), read its text
// and set it. Its hint is the widget's tool tip.
struct TTextObjectClass {
  std::function<bool(const QObject*)> Is;
  std::function<QString(const QObject*)> Text;
  std::function<void(QObject*, const QString&)> SetText;
};
void RegisterTextObjectClass(TTextObjectClass aClass);

// Registers the four handlers above, in that order, at priority 800. Once.
void RegisterExtendedHandlers();

}  // namespace vc
