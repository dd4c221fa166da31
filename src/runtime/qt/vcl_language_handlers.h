#pragma once
// The control handlers of the standard widgets, registered at priority 500.
//
//   Form        a TQMBaseForm: window title
//   Button      QPushButton, QToolButton, QCheckBox, QRadioButton
//   Label       QLabel
//   Basic       QGroupBox (not a radio group), a page of a QTabWidget (its
//               caption and hint are the tab's text and tool tip)
//   Edit        QLineEdit, QTextEdit, QPlainTextEdit
//   Combo       QComboBox
//   RadioGroup  a QGroupBox whose radio buttons have no objectName: they are
//               its items
//   Action      a QAction that is not a menu's own item
//   ListView    QTreeWidget (columns and top-level items), QListWidget
//   Menu        QMenu (title) and the QActions a menu owns (its items)
//
// A QAction created by a menu (menu->addAction("text")) is a menu item; a
// QAction of the window shown in menus and tool bars is an action, and the
// menus it appears in follow it.

#include <QAction>
#include <QGroupBox>

#include "runtime/qt/kbl_language_manager_qt.h"

namespace vc {

#define VC_DECLARE_HANDLER(Name)                                                          \
  class Name : public TLocalizationHandler {                                              \
  public:                                                                                 \
    using TLocalizationHandler::TLocalizationHandler;                                     \
    bool AddProperties(QObject* aComponent, TLocalizationProperties& aProperties) override; \
    bool SetProperties(QObject* aComponent, const TDetailedTranslationItem& aItem) override; \
  };

VC_DECLARE_HANDLER(TControlHandlerForm)
VC_DECLARE_HANDLER(TControlHandlerButton)
VC_DECLARE_HANDLER(TControlHandlerLabel)
VC_DECLARE_HANDLER(TControlHandlerBasic)
VC_DECLARE_HANDLER(TControlHandlerEdit)
VC_DECLARE_HANDLER(TControlHandlerCombo)
VC_DECLARE_HANDLER(TControlHandlerRadioGroup)
VC_DECLARE_HANDLER(TControlHandlerAction)
VC_DECLARE_HANDLER(TControlHandlerListView)
VC_DECLARE_HANDLER(TControlHandlerMenu)

#undef VC_DECLARE_HANDLER

// Registers the ten handlers above, in that order, at priority 500. Once.
void RegisterStandardHandlers();

// The scale factor of a widget against 96 dpi.
double WidgetScaleFactor(const QWidget* aWidget);

// A QAction's own tool tip: empty when Qt shows the stripped text instead.
QString ActionHint(const QAction* aAction);

// Whether a group box is a radio group (holds radio buttons without names).
bool IsRadioGroup(const QGroupBox* aBox);

}  // namespace vc
