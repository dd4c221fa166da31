#pragma once
// The chained context page of the designer (chained context positioning
// and substitution), and the list panels it shares with the reverse
// chaining page. One rule of the subtable is shown at a time: its
// backtrack (in reading order), input and lookahead classes and its nested
// lookups with their sequence indexes; a second tab shows the subtable's
// three exclusion lists. Everything goes through the chained context state
// inside the window's update brackets.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolBar;

namespace vc {

class TAbstractFeatureSetLookup;
class TActiveChainedContextData;
class TContextSubstTableList;
class TFeatureSetLookupReferenceList;
class TGlyphClass;
class TGlyphClassReferenceList;
class TListBoxGlyphPainterSingleGroup;
class TOpenTypeDesignerForm;

// A caption, a toolbar ("Add...", "Delete" and, when named, "Move Up" and
// "Move Down") and a list: of classes, drawn by the class painter, or of
// lookups by display name. The list's current row is reported through
// OnSelect (never while it is filled).
class TContextListPanel : public QWidget {
  Q_OBJECT
public:
  struct TNames {
    const char* List;
    const char* Add;
    const char* Delete;
    const char* MoveUp = nullptr;
    const char* MoveDown = nullptr;
  };
  TContextListPanel(TOpenTypeDesignerForm& aForm, QWidget* aParent, const char* aCaption, const TNames& aNames,
                    bool aClasses);
  ~TContextListPanel() override;

  // The classes of aList (aReversed: last stored first) as rows; aSelected
  // selected when it is a row. nullptr: no rows.
  void ShowClasses(const TGlyphClassReferenceList* aList, bool aReversed, int aSelected);
  // The nested lookups' display names.
  void ShowLookups(const TContextSubstTableList* aList, int aSelected);
  TGlyphClass* SelectedClass() const;
  TAbstractFeatureSetLookup* SelectedLookup() const;
  int Rows() const;
  // "Delete" with a selection, "Move Up" above the first row, "Move Down"
  // above the last.
  void UpdateActions();
  // An action of the list's own (reached by name; the context menus come
  // with the lists' menus).
  QAction* AddListAction(const char* aName, const char* aCaption);

  std::function<void(int)> OnSelect;

  QLabel* Caption;
  QToolBar* Bar;
  QListWidget* List;
  QAction* Add;
  QAction* Delete;
  QAction* MoveUp = nullptr;
  QAction* MoveDown = nullptr;

private:
  TOpenTypeDesignerForm& fForm;
  std::unique_ptr<TListBoxGlyphPainterSingleGroup> fPainter;
  std::vector<TGlyphClass*> fClasses;
  std::vector<TAbstractFeatureSetLookup*> fLookups;
};

// What both context pages do with a nested lookup: "Go to" makes it the
// designer's lookup (selected in the tree's "Lookups" category);
// "Open in Code Editor" replaces it by the editor's result (not made
// active).
void GoToNestedLookup(TOpenTypeDesignerForm& aForm, TAbstractFeatureSetLookup* aLookup);
// Every lookup of the form's set that aExclude answers true for goes into
// the exclude list.
void ExcludeLookups(TOpenTypeDesignerForm& aForm, TFeatureSetLookupReferenceList& aList,
                    const std::function<bool(TAbstractFeatureSetLookup&)>& aExclude);
// The lookup picker over the form's set with aExclude's lookups left out;
// aAdd receives each chosen lookup in list order, inside a bracket with
// changes, after OK.
void PickNestedLookups(TOpenTypeDesignerForm& aForm, const std::function<bool(TAbstractFeatureSetLookup&)>& aExclude,
                       const std::function<void(TAbstractFeatureSetLookup*)>& aAdd);

class TChainedPage : public QWidget {
  Q_OBJECT
public:
  TChainedPage(TOpenTypeDesignerForm& aForm, TActiveChainedContextData& aState, QWidget* aParent);
  ~TChainedPage() override;

  void Refresh();
  void ManageRules();

  QTabWidget* PageControl1;
  QWidget *tsChainedContextRules, *tsChainedContextIncludes;
  QLabel* lblRules;
  QComboBox* cbChainRules;
  QPushButton* spbManageChainRules;
  TContextListPanel *fBack, *fInput, *fAhead, *fSubst, *fBackExcl, *fInputExcl, *fAheadExcl;
  QListWidget *lbChainBack, *lbChainInput, *lbChainAhead, *lbChainSubst, *lbChainBackExcl, *lbChainInputExcl,
      *lbChainAheadExcl;
  QLabel* lblChainTables;
  QLabel* lblSequenceIndex;
  QSpinBox* seSequenceIndex;
  QAction *acBacktrackClassEdit, *acInputClassEdit, *acLookaheadClassEdit, *acSubstSelect, *acSubstCodeEditor;

private:
  void FillLists();
  void UpdateActions();
  void AddClass(TContextListPanel& aPanel, bool aAllowClass0, const std::function<void(TGlyphClass*)>& aAdd);
  void AddNested();
  void OpenNestedInCodeEditor();

  TOpenTypeDesignerForm& fForm;
  TActiveChainedContextData& fState;
};

}  // namespace vc
