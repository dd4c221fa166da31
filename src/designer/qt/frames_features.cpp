/*
 * Combines the feature-set tree with a toolbar and a context menu, and routes their actions to the
 * tree, to dialogs or to callbacks. Adding, renaming, changing a tag and automatic naming change
 * the feature set from here and finish in RebuildAfterEdit, which rebuilds the tree and then
 * reports the change. The other editing commands are handed to the tree. FeaturesUpdateActions
 * derives the enabled states from what the tree says is possible for its selection, and
 * PopupUpdate refines them for the context menu.
 */
#include "designer/qt/frames_features.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/qt/add_opentype_item.h"
#include "designer/qt/change_tag_frm.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/otlf_rename_frm.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featurevariations.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"

namespace vc {

// The order of the steps matters: actions come first because the toolbar, menus and proxies take
// them over, and the tree must exist before its popup menu and selection model can be used.
TFeaturesFrame::TFeaturesFrame(QWidget* aOwner, TAppSettings* aSettings) : TQMBaseFrame(aOwner) {
  setObjectName("FeaturesFrame");
  acNewItem = MakeAction("acNewItem", "&New Item", "Add a new script, language, feature or lookup", 141);
  acDelete = MakeAction("acDelete", "&Delete", "Delete the selected script, language, feature and/or lookup", 142);
  acRename = MakeAction("acRename", "Rename", "Rename the selected item", 105);
  // Works while the focus is in the frame or one of its children, because of the shortcut context
  // MakeAction sets.
  acRename->setShortcut(Qt::Key_F2);
  acChangeTag = MakeAction("acChangeTag", "&Change Tag", "Change the tag (type) of scripts, languages and features", 135);
  acMoveUp = MakeAction("acMoveUp", "Move &Up", "Move a lookup up", 143);
  acMoveDown = MakeAction("acMoveDown", "&Move Down", "Move a lookup down", 144);
  acAutoNaming = MakeAction("acAutoNaming", "Auto Naming (features and lookups)",
                            "Automatically create names for lookups and features", 106);
  acAutoKern = MakeAction("acAutoKern", "Auto Kern", "Generate kerning pair values", 109);
  acAutoClass = MakeAction("acAutoClass", "&Autoclass", "Make classes based on glyphs used within this lookup", 132);
  acBreakClasses = MakeAction("acBreakClasses", "Break Classes", "Break classes within selected lookup", 80);
  acAutoClassAll = MakeAction("acAutoClassAll", "Generate Classes (all lookups)",
                              "Make classes based on glyphs from pair and single adjustments", 132);
  acBreakClassesAll = MakeAction("acBreakClassesAll", "Break Classes (all lookups)", "Break all classes", 80);
  acCleanup = MakeAction("acCleanup", "Cleanup", "Permanently deletes all unused lookups and features", 148);
  acClearLookup = MakeAction("acClearLookup", "&Clear", "Clear the selected lookup", 17);
  // An image of -1 leaves the action without an icon.
  acTrim = MakeAction("acTrim", "Trim", "Remove specific items from the selected lookup", -1);
  acExpand = MakeAction("acExpand", "&Expand", "Expand the selected item", -1);
  acCollapse = MakeAction("acCollapse", "Co&llapse", "Collapse the selected item", -1);
  acCodeEditor = MakeAction("acCodeEditor", "&Open in Code Editor...", "Open the selected lookup in the code editor", 28);
  acCodeEditor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
  acRebuild = MakeAction("acRebuild", "Reb&uild", "Rebuild lookup", -1);
  acGenerateAndUpdate = MakeAction("acGenerateAndUpdate", "Generates and Update",
                                   "Generate and update OpenType layout features", 111);
  acProofing = MakeAction("acProofing", "Proofing", "Proofing OpenType layout features", 179);
  acDuplicateLookup = MakeAction("acDuplicateLookup", "&Duplicate", "Duplicate the selected lookup", -1);
  acExplorer = MakeAction("acExplorer", "Explorer", "Find and explore where glyphs and glyph classes are used", 9);
  // There is no selection to act on before the first Rebuild. The proxies made further down copy
  // this disabled state, so it has to be set before them.
  for (QAction* a : {acDelete, acRename, acMoveUp, acMoveDown}) a->setEnabled(false);

  fTree = new TVirtualKerningFeatureTree(this, aSettings);
  fTree->setIconSize(QSize(16, 16));

  // Toolbar.
  SpTBXToolbar1 = new QToolBar(this);
  SpTBXToolbar1->setObjectName("SpTBXToolbar1");
  SpTBXToolbar1->setIconSize(QSize(24, 24));
  SpTBXToolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SpTBXToolbar1->addAction(acGenerateAndUpdate);
  SpTBXToolbar1->addAction(acProofing);
  SpTBXToolbar1->addAction(acExplorer);
  SpTBXToolbar1->addSeparator();
  SpTBXToolbar1->addAction(acNewItem);
  SpTBXToolbar1->addAction(acDelete);
  SpTBXToolbar1->addSeparator();
  SpTBXToolbar1->addAction(acMoveUp);
  SpTBXToolbar1->addAction(acMoveDown);
  SpTBXToolbar1->addSeparator();
  // A proxy gives the same command another caption in this menu. It also has its own visibility,
  // so PopupUpdate can hide acAutoKern in the context menu without hiding this entry.
  itAdvancedAutoKern = MakeProxy(acAutoKern, "itAdvancedAutoKern", "Generate Kerning");
  pmAdvanced = new QMenu(this);
  pmAdvanced->setObjectName("pmAdvanced");
  pmAdvanced->addAction(acAutoNaming);
  pmAdvanced->addAction(itAdvancedAutoKern);
  pmAdvanced->addSeparator();
  pmAdvanced->addAction(acAutoClassAll);
  pmAdvanced->addAction(acBreakClassesAll);
  pmAdvanced->addAction(acCleanup);
  tbAdvanced = new QToolButton(SpTBXToolbar1);
  tbAdvanced->setObjectName("tbAdvanced");
  tbAdvanced->setText("Advanced");
  tbAdvanced->setToolTip("Advanced");
  tbAdvanced->setMenu(pmAdvanced);
  tbAdvanced->setPopupMode(QToolButton::InstantPopup);
  tbAdvanced->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The shared image lists may not exist, in which case the button shows its text alone.
  if (dm) tbAdvanced->setIcon(dm->ilIcons24.Icon(110));
  SpTBXToolbar1->addWidget(tbAdvanced);

  // Context menu.
  itPopupRename = MakeProxy(acRename, "itPopupRename", "&Rename");
  itPopupChangeTag = MakeProxy(acChangeTag, "itPopupChangeTag", "Change &Tag");
  itPopupBreakClasses = MakeProxy(acBreakClasses, "itPopupBreakClasses", "&Break Classes");
  itPopupTrim = MakeProxy(acTrim, "itPopupTrim", "Tri&m...");
  itPopupMoveDown = MakeProxy(acMoveDown, "itPopupMoveDown", "Move Do&wn");
  pmFeatures = new QMenu(this);
  pmFeatures->setObjectName("pmFeatures");
  pmFeatures->addAction(acNewItem);
  pmFeatures->addSeparator();
  pmFeatures->addAction(acCodeEditor);
  pmFeatures->addSeparator();
  for (QAction* a : {acDuplicateLookup, acDelete, acClearLookup, itPopupRename, itPopupChangeTag}) pmFeatures->addAction(a);
  pmFeatures->addSeparator();
  for (QAction* a : {acAutoKern, acAutoClass, itPopupBreakClasses, itPopupTrim}) pmFeatures->addAction(a);
  pmFeatures->addSeparator();
  pmFeatures->addAction(acExpand);
  pmFeatures->addAction(acCollapse);
  pmFeatures->addSeparator();
  pmFeatures->addAction(acMoveUp);
  pmFeatures->addAction(itPopupMoveDown);
  fTree->SetPopupMenu(pmFeatures);
  // The callback captures the frame and reads its actions, so the tree must be gone before the
  // frame is; the destructor sees to that.
  fTree->OnPopup = [this] { PopupUpdate(); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(SpTBXToolbar1);
  // The stretch factor gives the tree all the height the toolbar leaves.
  layout->addWidget(fTree, 1);

  connect(acNewItem, &QAction::triggered, this, [this] { acNewItemExecute(); });
  connect(acDelete, &QAction::triggered, this, [this] { fTree->DoDelete(); });
  connect(acRename, &QAction::triggered, this, [this] { acRenameExecute(); });
  connect(acChangeTag, &QAction::triggered, this, [this] { acChangeTagExecute(); });
  connect(acMoveUp, &QAction::triggered, this, [this] { fTree->DoMoveUp(); });
  connect(acMoveDown, &QAction::triggered, this, [this] { fTree->DoMoveDown(); });
  connect(acAutoNaming, &QAction::triggered, this, [this] { acAutoNamingExecute(); });
  connect(acAutoKern, &QAction::triggered, this, [this] { fTree->DoAutoKern(); });
  connect(acAutoClass, &QAction::triggered, this, [this] { fTree->DoAutoClass(); });
  connect(acBreakClasses, &QAction::triggered, this, [this] { fTree->DoBreakClasses(); });
  connect(acAutoClassAll, &QAction::triggered, this, [this] { fTree->DoAutoClassAll(); });
  connect(acBreakClassesAll, &QAction::triggered, this, [this] { fTree->DoBreakClassAll(); });
  connect(acCleanup, &QAction::triggered, this, [this] { acCleanupExecute(); });
  connect(acClearLookup, &QAction::triggered, this, [this] { fTree->DoClearLookup(); });
  connect(acTrim, &QAction::triggered, this, [this] { fTree->DoTrim(); });
  connect(acExpand, &QAction::triggered, this, [this] { fTree->DoExpand(); });
  connect(acCollapse, &QAction::triggered, this, [this] { fTree->DoCollapse(); });
  connect(acCodeEditor, &QAction::triggered, this, [this] { fTree->DoOpenInCodeEditor(); });
  connect(acRebuild, &QAction::triggered, this, [this] { fTree->DoRebuildLookup(); });
  connect(acGenerateAndUpdate, &QAction::triggered, this, [this] { fTree->DoGenerateAndUpdate(); });
  // The frame passes itself to the callback, so one handler can serve several frames. Without a
  // handler the action does nothing.
  connect(acProofing, &QAction::triggered, this, [this] {
    if (OnToggleProofing) OnToggleProofing(*this);
  });
  connect(acDuplicateLookup, &QAction::triggered, this, [this] { fTree->DoDuplicateLookup(); });
  connect(acExplorer, &QAction::triggered, this, [this] {
    if (OnToggleExplorer) OnToggleExplorer(*this);
  });
  // The action states follow the selection (the action list's update).
  connect(fTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FeaturesUpdateActions(); });
}

// Left to Qt, the tree would be deleted as a child widget only after the frame's own members had
// been destroyed, while it still holds a callback into the frame. Deleting it here also removes it
// from the list of children, so it is not freed twice.
TFeaturesFrame::~TFeaturesFrame() { delete fTree; }

// Creates an action owned by the frame, with its hint used both as tooltip and as status text. A
// negative aImage, or a missing dm, gives no icon.
QAction* TFeaturesFrame::MakeAction(const char* aName, const char* aCaption, const char* aHint, int aImage) {
  auto* a = new QAction(QString::fromUtf8(aCaption), this);
  a->setObjectName(QString::fromLatin1(aName));
  a->setToolTip(QString::fromUtf8(aHint));
  a->setStatusTip(QString::fromUtf8(aHint));
  // Limits a shortcut such as F2 to the time the focus is inside this frame, so it does not take
  // the key from other parts of the window.
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  if (aImage >= 0 && dm) {
    // Menus show the 16-pixel picture, the toolbar the 24-pixel one.
    QIcon icon;
    icon.addPixmap(dm->ilIcons16.Pixmap(aImage));
    icon.addPixmap(dm->ilIcons24.Pixmap(aImage));
    a->setIcon(icon);
  }
  // Registers the action with the frame widget. Without this the shortcut context has no widget to
  // refer to, and an action in no menu or toolbar would have no working shortcut.
  addAction(a);
  return a;
}

// Makes a second action that triggers aAction and follows its enabled state. Icon and tooltip are
// copied once, so aAction must be fully set up first, and later changes to them do not carry over.
// Visibility is not followed either, which is why PopupUpdate sets it on the proxies themselves.
QAction* TFeaturesFrame::MakeProxy(QAction* aAction, const char* aName, const char* aCaption) {
  auto* a = new QAction(QString::fromUtf8(aCaption), this);
  a->setObjectName(QString::fromLatin1(aName));
  a->setIcon(aAction->icon());
  a->setToolTip(aAction->toolTip());
  // The signal connected below reports changes only, so the present state has to be copied here.
  a->setEnabled(aAction->isEnabled());
  connect(a, &QAction::triggered, aAction, &QAction::trigger);
  connect(aAction, &QAction::enabledChanged, a, &QAction::setEnabled);
  return a;
}

// The frame keeps no selection of its own; these four ask the tree each time.
TOpenTypeFeatureScript* TFeaturesFrame::GetActiveScript() const { return fTree->GetActiveScript(); }
TOpenTypeFeatureLanguage* TFeaturesFrame::GetActiveLanguage() const { return fTree->GetActiveLanguage(); }
TOpenTypeFeature* TFeaturesFrame::GetActiveFeature() const { return fTree->GetActiveFeature(); }
TAbstractFeatureSetLookup* TFeaturesFrame::GetActiveLookup() const { return fTree->GetActiveLookup(); }

void TFeaturesFrame::Rebuild(TOpenTypeFeatureSet* aFeatureSet, bool aStoreStates, bool aScrollIntoView) {
  fTree->Rebuild(aFeatureSet, aStoreStates, aScrollIntoView);
  // When the rebuild leaves no row selected, the first top-level row is taken, so the actions have
  // something to refer to. An empty tree stays without a selection.
  if (fTree->selectionModel()->selectedRows().isEmpty() && fTree->Model().rowCount() > 0) {
    const QModelIndex first = fTree->Model().index(0, 0);
    fTree->setCurrentIndex(first);
    // Setting the current index selects according to the view's selection mode; the explicit call
    // makes the row the selection whatever that mode is.
    fTree->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
  }
  // Called even if the selection did not change, because the same item may now allow other
  // actions, for example a lookup that has just moved to the top.
  FeaturesUpdateActions();
}

// Enabling an original action here also updates its proxies through enabledChanged, so they need
// no lines of their own.
void TFeaturesFrame::FeaturesUpdateActions() {
  acDelete->setEnabled(fTree->CanDelete());
  acRename->setEnabled(fTree->CanRename());
  acMoveUp->setEnabled(fTree->CanMoveUp());
  acMoveDown->setEnabled(fTree->CanMoveDown());
  acChangeTag->setEnabled(fTree->CanChangeTag());
  acRebuild->setEnabled(fTree->CanRebuildLookup());
  acAutoKern->setEnabled(fTree->CanAutoKern());
  acAutoClass->setEnabled(fTree->CanAutoClass());
  acBreakClasses->setEnabled(fTree->CanBreakClass());
  acClearLookup->setEnabled(fTree->CanClearLookup());
  // Duplicating uses the same condition as clearing, so a change to CanClearLookup affects both
  // commands.
  acDuplicateLookup->setEnabled(fTree->CanClearLookup());
  acCodeEditor->setEnabled(fTree->CanOpenInCodeEditor());
  acAutoNaming->setEnabled(fTree->CanAutoName());
  // Outside the context menu a new item can be asked for whatever is selected; acNewItemExecute
  // returns at once when there is no feature set.
  acNewItem->setEnabled(true);
}

void TFeaturesFrame::PopupUpdate() {
  // Must run first: it enables acNewItem unconditionally, and the next line then narrows that to
  // what the selection allows.
  FeaturesUpdateActions();
  acNewItem->setEnabled(fTree->CanAddItem());
  // Commands that do not apply are hidden here and not just greyed out. The proxies carry these
  // captions in the menu, so they are the ones to hide.
  itPopupRename->setVisible(fTree->CanRename());
  itPopupChangeTag->setVisible(fTree->CanChangeTag());
  acAutoKern->setVisible(fTree->CanAutoKern());
  // Trim has no test of its own and appears under the same condition as automatic kerning.
  acTrim->setVisible(fTree->CanAutoKern());
  itPopupTrim->setVisible(fTree->CanAutoKern());
}

// The common end of the edits made in this frame. The true argument asks the tree to store its
// node states, so the user's place survives, and the change is reported only once the tree shows
// the new data.
void TFeaturesFrame::RebuildAfterEdit(bool aScrollIntoView) {
  Rebuild(fTree->FeatureSet(), true, aScrollIntoView);
  fTree->DoOpenTypeDataChange();
}

void TFeaturesFrame::acNewItemExecute() {
  TOpenTypeFeatureSet* set = fTree->FeatureSet();
  if (!set) return;
  if (fTree->CanAddVariation()) {
    // A variation is added at once, without a dialog, so this path cannot be cancelled.
    TOpenTypeFeatureVariation* variation = set->Variations().AddVariation();
    fTree->SuggestFocus(nullptr, nullptr, nullptr, nullptr, variation);
  } else {
    // The wizard's fields work in both directions: they start with the tree's current selection,
    // and after OK they are read back to decide what gets the focus.
    TOpenTypeItemAddFrm wizard(this);
    wizard.fScript = fTree->GetActiveScript();
    wizard.fLanguage = fTree->GetActiveLanguage();
    wizard.fFeature = fTree->GetActiveFeature();
    wizard.fLookup = fTree->GetActiveLookup();
    wizard.fAddingUnlinkedFeature = fTree->CanAddUnlinkedFeature();
    wizard.fCanAddUnlinkedLookup = fTree->CanAddUnlinkedLookup();
    wizard.Initialize(set);
    // Cancelling leaves before the counters, the rebuild and the change report, so no edit is
    // announced.
    if (wizard.exec() != mrOk) return;
    fTree->SuggestFocus(wizard.fScript, wizard.fLanguage, wizard.fFeature, wizard.fLookup, nullptr);
  }
  // Done before the rebuild because nodes read their name, icon and bold flag once, when they are
  // added; a counter updated later could not show in them.
  set->UpdateReferenceCounters();
  RebuildAfterEdit(true);
}

void TFeaturesFrame::acRenameExecute() {
  TOpenTypeFeatureSet* set = fTree->FeatureSet();
  if (!set || !fTree->CanRename()) return;
  TOTLFRenameForm form(this);
  form.fFeatureSet = set;
  form.fLookup = fTree->GetActiveLookup();
  // The lookup takes precedence. With a lookup selected below a feature both may be active, and
  // then only the lookup is handed to the form.
  if (!form.fLookup) form.fFeature = fTree->GetActiveFeature();
  form.Initialize();
  if (form.exec() != mrOk) return;
  // Finalize runs only after OK, so a cancelled dialog leaves before it and before the rebuild.
  form.Finalize();
  RebuildAfterEdit(false);
}

void TFeaturesFrame::acChangeTagExecute() {
  TOpenTypeFeatureSet* set = fTree->FeatureSet();
  if (!set || !fTree->CanChangeTag()) return;
  TChangeTagForm form(this);
  form.fFeatureSet = set;
  form.fFeature = fTree->GetActiveFeature();
  // A feature takes precedence over its language and script, which are passed on only when no
  // feature is active. The fields must be filled before Initialize is called.
  if (!form.fFeature) {
    form.fLanguage = fTree->GetActiveLanguage();
    form.fScript = fTree->GetActiveScript();
  }
  form.Initialize();
  if (form.exec() != mrOk) return;
  RebuildAfterEdit(false);
}

void TFeaturesFrame::acCleanupExecute() {
  if (MessageDlgTranslated("Are you sure you want to delete all unused lookups, features, languages and scripts?",
                           TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
    return;
  // The tree does the whole cleanup; the frame only brings its action states up to date
  // afterwards.
  fTree->DoCleanup();
  FeaturesUpdateActions();
}

void TFeaturesFrame::acAutoNamingExecute() {
  TOpenTypeFeatureSet* set = fTree->FeatureSet();
  if (!set) return;
  set->CreatePrettyNamesEx(true, true);
  // Nodes keep the text they were given when added, so the new names appear only after a rebuild.
  RebuildAfterEdit(false);
}

}  // namespace vc
