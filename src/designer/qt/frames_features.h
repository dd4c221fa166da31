#pragma once
// The left pane of the OpenType designer: a toolbar above the feature-set
// tree, the tree's context menu and the actions that edit the structure of
// the feature set (new item, delete, rename, change tag, move, duplicate,
// clean-up, classes, naming). Requests that need the designer (kerning,
// classes of one lookup, code editor, proofing, explorer, generate and
// update) leave as the tree's events and the frame's two toggles, which
// the designer assigns.

#include <functional>

#include "runtime/qt/kbl_language_manager_qt.h"

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace vc {

class TAbstractFeatureSetLookup;
class TAppSettings;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;
class TVirtualKerningFeatureTree;

class TFeaturesFrame : public TQMBaseFrame {
  Q_OBJECT
public:
  using TToggle = std::function<void(TFeaturesFrame&)>;

  // aSettings (may be nullptr) keeps the tree's collapsed categories.
  explicit TFeaturesFrame(QWidget* aOwner = nullptr, TAppSettings* aSettings = nullptr);
  ~TFeaturesFrame() override;

  TVirtualKerningFeatureTree& Tree() const { return *fTree; }
  TOpenTypeFeatureScript* GetActiveScript() const;
  TOpenTypeFeatureLanguage* GetActiveLanguage() const;
  TOpenTypeFeature* GetActiveFeature() const;
  TAbstractFeatureSetLookup* GetActiveLookup() const;

  // The tree's Rebuild; with no node selected afterwards the first visible
  // node is selected; then the action states follow.
  void Rebuild(TOpenTypeFeatureSet* aFeatureSet, bool aStoreStates, bool aScrollIntoView);
  // The enabled states of the actions.
  void FeaturesUpdateActions();
  // The context menu's entries for the current selection (done before it
  // opens).
  void PopupUpdate();

  TToggle OnToggleProofing;
  TToggle OnToggleExplorer;

  void acNewItemExecute();
  void acRenameExecute();
  void acChangeTagExecute();
  void acCleanupExecute();
  void acAutoNamingExecute();

  QToolBar* SpTBXToolbar1;
  QToolButton* tbAdvanced;
  QMenu* pmAdvanced;
  QMenu* pmFeatures;
  QAction *acNewItem, *acDelete, *acRename, *acChangeTag, *acMoveUp, *acMoveDown, *acAutoNaming, *acAutoKern,
      *acAutoClass, *acBreakClasses, *acAutoClassAll, *acBreakClassesAll, *acCleanup, *acClearLookup, *acTrim,
      *acExpand, *acCollapse, *acCodeEditor, *acRebuild, *acGenerateAndUpdate, *acProofing, *acDuplicateLookup,
      *acExplorer;
  // Menu entries with captions of their own, standing for an action.
  QAction *itAdvancedAutoKern, *itPopupRename, *itPopupChangeTag, *itPopupBreakClasses, *itPopupTrim,
      *itPopupMoveDown;

private:
  QAction* MakeAction(const char* aName, const char* aCaption, const char* aHint, int aImage);
  QAction* MakeProxy(QAction* aAction, const char* aName, const char* aCaption);
  // After an edit by a dialog: rebuild keeping states, then the data-change
  // event.
  void RebuildAfterEdit(bool aScrollIntoView);

  TVirtualKerningFeatureTree* fTree;
};

}  // namespace vc
