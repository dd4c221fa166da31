#pragma once
// "Edit Localized Name Values": one naming field of a font in several
// languages, a list of (language ID, text) entries. The font properties
// panel opens it for a name of the font, an axis, an axis value, a master
// or an instance, and writes the result back through the font document.
//
// Caller order: create, set FontContainer, VarInstance, the caption
// (SetCaption: the name of the field), SingleLine, copy the names into
// SingleNameList, Initialize(), exec(); on mrOk compare SingleNameList with
// the list handed in (TSingleNameList::Same) and apply it only when they
// differ.
//
// OK checks the language IDs of an edited list: while an entry's ID lies
// outside 1 ... 0xFFFF or two entries share an ID, OK names the row and the
// dialog stays open. A list that was not changed is always accepted (a
// font opened with such entries is not blocked) and comes back equal.

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/name_data_types.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeView;

namespace vc {

class TAppSettings;
class TFontContainer;
class TNamingTextEdit;
class TVarInstance;

// The rows of the editor's list: "Language" (the ID's language name, empty
// for a new entry's ID 0) and "Content" (the entry's text with its name
// placeholders expanded, when a font is given). A view over the form's
// list: Reset after entries were added or removed, Refresh after edits.
class TLocalizedNamesModel : public QAbstractTableModel {
public:
  explicit TLocalizedNamesModel(QObject* aParent = nullptr);

  void SetList(TSingleNameList* aList, const TFontContainer* aFont, const TVarInstance* aInstance, int32_t aNameID);
  void Reset();
  void Refresh();

  int rowCount(const QModelIndex& aParent = {}) const override;
  int columnCount(const QModelIndex& aParent = {}) const override;
  QVariant data(const QModelIndex& aIndex, int aRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;

private:
  TSingleNameList* fList = nullptr;
  const TFontContainer* fFont = nullptr;
  const TVarInstance* fInstance = nullptr;
  int32_t fNameID = 0;
};

class TLocalizedEditForm : public TQMBaseDialog {
public:
  explicit TLocalizedEditForm(QWidget* aOwner = nullptr);
  ~TLocalizedEditForm() override;

  // The entries being edited (the caller fills it before Initialize and
  // reads it after OK).
  TSingleNameList SingleNameList;
  // One-line edit box (true) or multi-line memo (false).
  bool SingleLine = false;
  // Only used to show each entry's expanded text; not owned, may be null.
  TFontContainer* FontContainer = nullptr;
  TVarInstance* VarInstance = nullptr;
  // The name ID the entries belong to, handed to the expansion.
  int32_t NameID = 0;
  // Start folder of "&Load..." (OpenDialogInitialDirNamingField); not
  // owned, may stay null.
  TAppSettings* AppSettings = nullptr;

  // The caption (the field's name), kept over the form's own.
  void SetCaption(const std::string& aCaption);
  // Fills the language box with the program's locale table, remembers the
  // list as handed in, shows the rows and selects the row of language 1033,
  // else the first row (none for an empty list).
  void Initialize();

  // The entry being edited: the one selected row's, null for none or
  // several.
  TSingleName* SelectedName() const { return fSingleName; }
  // The selected rows, ascending.
  std::vector<int> SelectedRows() const;
  void SelectRow(int aRow);

  // What "&Load..." does after the open dialog: the file's text replaces
  // the edited entry's (memo mode); a failure is reported and changes
  // nothing.
  bool LoadFromFile(const std::string& aFileName);

  QToolBar* tbActions;
  QAction* actAddLocalizedValue;
  QAction* actDeleteLocalizedValues;
  QTreeView* vstValues;
  QLabel* lblLanguage;
  QComboBox* cbLanguage;
  QLabel* lblContent;
  QLineEdit* edContent;
  TNamingTextEdit* mmContent;
  QPushButton* btnFixLineBreaks;
  QPushButton* btnLoad;
  QPushButton* btnSave;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;

  // Escape and the close box give mrCancel.
  void reject() override;

  // Gives the form's icon users the lists of its current scale.
  void ReinitDPIAwareness();
  void LanguageChanged(const std::string& aLang) override;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  TLocalizedNamesModel* fModel;
  TSingleNameList fHandedIn;
  TSingleName* fSingleName = nullptr;
  int fUpdateUICount = 0;
  std::string fCaption;

  void SelectionChanged();
  void UpdateControls();
  void LanguageEdited(const QString& aText);
  void AddValue();
  void DeleteValues();
  // OK: true when the list may be returned; else says why (naming the row).
  bool CheckLanguages();
};

}  // namespace vc
