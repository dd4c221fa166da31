#pragma once
// "Class Manager": maintains the named glyph classes of the designer's
// feature set on a copy of it: create, duplicate, rename, delete or break
// up classes, add, remove, order and sort their glyphs, and remove the
// classes no lookup uses. Finalize (called by the designer after OK)
// copies the result back as a whole new content; Cancel drops the copy.
//
// Class names must be usable by the feature languages: Add, Duplicate and
// Rename refuse an empty name (after trimming), one holding a line break,
// and one another class of the set has, with "Please provide a unique
// name.", leaving the set unchanged.
//
// Glyphs are chosen with the font document's member picker (in the
// kerning-group style).

#include <memory>
#include <string>
#include <vector>

#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace vc {

class TAppSettings;
class TGlyphClass;
class TGlyphContainer;
class TKerningSetGroupTree;
class TOpenTypeFeatureSet;
class TTrueTypeFontManager;

// "How to delete the selected class?": delete the entries that use the
// classes, or break them up into entries of their glyphs.
class TDeleteKernGroupForm : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TDeleteKernGroupForm(QWidget* aOwner = nullptr);
  // 0 delete, 1 break up, -1 nothing chosen.
  int ChoiceIndex() const;

  QGroupBox* rgDeleteOption;
  QRadioButton* rbDelete;
  QRadioButton* rbBreak;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};

class TClassManagerForm : public TQMBaseDialog {
  Q_OBJECT
public:
  TClassManagerForm(QWidget* aOwner, TAppSettings& aSettings, TTrueTypeFontManager* aFontManager,
                    TOpenTypeFeatureSet* aFeatureSet);
  ~TClassManagerForm() override;

  void Initialize() {}
  // Copies the dialog's set into the designer's (after OK).
  void Finalize();
  void PrepareScreenshot();

  TTrueTypeFontManager* FontManager() const { return fFontManager; }
  // The class whose members are shown; set before showing to preselect the
  // class of that name.
  TGlyphClass* ActiveGroup() const { return fActiveGroup; }
  void SetActiveGroup(TGlyphClass* aClass) { fActiveGroup = aClass; }
  // The dialog's copy (filled when the dialog is shown).
  TOpenTypeFeatureSet& FeatureSet() { return *fFeatureSet; }
  TKerningSetGroupTree& Tree() { return *fTree; }

  void acAddClassExecute();
  void acDuplicateClassExecute();
  void acDelClassExecute();
  void acRenameExecute();
  void acCleanupExecute();
  void acAddMembersExecute();
  void acDeleteMembersExecute();
  void acGroupMoveUpExecute();
  void acGroupMoveDownExecute();
  void acGroupsSortExecute();
  void acEditSelectAllExecute();
  void acMemberMoveUpExecute();
  void acMemberMoveDownExecute();
  void acSortExecute();
  void UpdateActions();

  QGroupBox* gbClasses;
  QLineEdit* edFilter;
  QToolBar* tbClasses;
  QGroupBox* gbClassInfo;
  QLabel* lblName;
  QLabel* lblSource;
  QGroupBox* gbMembers;
  QListWidget* lbGlyphsMembers;
  QToolBar* tbMembers;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  QAction* acAddClass;
  QAction* acDuplicateClass;
  QAction* acDelClass;
  QAction* acRename;
  QAction* acDeleteMembers;
  QAction* acCleanup;
  QAction* acAddMembers;
  QAction* acGroupMoveUp;
  QAction* acGroupMoveDown;
  QAction* acGroupsSort;
  QAction* acEditSelectAll;
  QAction* acMemberMoveUp;
  QAction* acMemberMoveDown;
  QAction* acSort;

protected:
  void showEvent(QShowEvent* aEvent) override;
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  void FormShow();
  void RefreshMembers(bool aKeepMemberSelection);
  // The glyph indexes the user picks (sorted ascending), hiding aHidden.
  std::vector<int32_t> PickGlyphs(const TGlyphClass* aHidden);
  // Asks for a class name; false on Cancel or a refused name (reported).
  bool AskClassName(const std::string& aCaption, const std::string& aPrompt, std::string& aName,
                    const TGlyphClass* aRenamed);
  // Appends a gcsUser class and rebuilds the tree selecting it.
  void AppendUserClass(const std::string& aName, const std::vector<TGlyphContainer*>& aGlyphs);
  void MoveGroup(int aDelta);
  void MoveMember(int aDelta);
  int SelectedMemberCount() const;
  // Removes the classes from the set (and the lookups' entries using them)
  // with the tree cleared first; clears the active class.
  void RemoveClasses(const std::vector<TGlyphClass*>& aClasses);

  TAppSettings& fSettings;
  TOpenTypeFeatureSet* fOriginalSet;
  TTrueTypeFontManager* fFontManager;
  std::unique_ptr<TOpenTypeFeatureSet> fFeatureSet;
  TKerningSetGroupTree* fTree;
  TGlyphClass* fActiveGroup = nullptr;
  bool fShown = false;
};

}  // namespace vc
