/*
 * Edits the glyph classes of an OpenType feature set in a modal dialog that works on its own copy
 * of the set, and holds the small dialog that asks how a class is to be deleted. The first show
 * fills the copy from the designer's set, and Finalize writes it back. Toolbars, context menus and
 * keys trigger actions whose handlers change the copy, bring the tree up to date and call
 * RefreshMembers, which refills the right side and ends in UpdateActions. The tree and the
 * handlers share fActiveGroup, the class whose members are listed. Since the tree holds pointers
 * into the copy, it has to be cleared before classes are removed and destroyed before the copy is.
 */
#include "designer/qt/kern_group_manager_frm.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_set>

#include "designer/qt/kerning_group_tree.h"
#include "dialogs/qt/dialog_buttons.h"
#include "document/true_type_font_manager.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Shown for every name that AskClassName rejects, so it also answers an empty name or one with a
// line break.
constexpr const char* kUniqueName = "Please provide a unique name.";

// Returns a separate vector of the glyph pointers, so a caller can reorder or erase entries and
// hand the result to SetGlyphs, which empties the class's own list first.
std::vector<TGlyphContainer*> GlyphsOf(const TGlyphClass& aClass) {
  return {aClass.Glyphs().Items().begin(), aClass.Glyphs().Items().end()};
}

// Every class's count of the lookups (their entries and filtering sets)
// and of the set's mark attachment and filtering lists that refer to it.
void RecountClassReferences(TOpenTypeFeatureSet& aSet) {
  // The old counts are dropped first, so that calling this again after an edit counts from zero
  // instead of adding to the last result.
  aSet.GlyphClasses().ClearReferences();
  aSet.Lookups().ReferenceClasses(true);
  aSet.AttachmentClasses().ReferenceClasses(true);
  aSet.FilterClasses().ReferenceClasses(true);
}

// Replaces the whole membership and keeps the given order. Duplicates in aGlyphs are not filtered
// out here.
void SetGlyphs(TGlyphClass& aClass, const std::vector<TGlyphContainer*>& aGlyphs) {
  TGlyphContainerList& list = aClass.Glyphs();
  list.Clear();
  list.Reserve(aGlyphs.size());
  for (TGlyphContainer* g : aGlyphs) list.Add(g);
}

}  // namespace

// ---------------------------------------------------------------- delete options

TDeleteKernGroupForm::TDeleteKernGroupForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("DeleteKernGroupForm");
  setWindowTitle("How to delete the selected class?");
  setModal(true);
  ApplySystemFont(*this, 0);
  rgDeleteOption = new QGroupBox(" Select delete option ", this);
  rgDeleteOption->setObjectName("rgDeleteOption");
  // Both buttons share one parent, which makes them exclusive in Qt. Neither is checked at the
  // start, so the user has to make a choice of their own.
  rbDelete = new QRadioButton("Delete associated kerning pairs and mark positionings", rgDeleteOption);
  rbDelete->setObjectName("rbDelete");
  rbBreak = new QRadioButton("Break up associated kerning pairs and mark positionings into separate entries",
                             rgDeleteOption);
  rbBreak->setObjectName("rbBreak");
  auto* options = new QVBoxLayout(rgDeleteOption);
  options->addWidget(rbDelete);
  options->addWidget(rbBreak);
  // Fills in the three button pointers, so it has to run before btnOK is connected.
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rgDeleteOption);
  layout->addLayout(buttons);
}

// Returns 0 for deleting the associated entries, 1 for breaking them up and -1 while nothing is
// chosen. acDelClassExecute relies on these values.
int TDeleteKernGroupForm::ChoiceIndex() const {
  return rbDelete->isChecked() ? 0 : rbBreak->isChecked() ? 1 : -1;
}

// ---------------------------------------------------------------- the manager

TClassManagerForm::TClassManagerForm(QWidget* aOwner, TAppSettings& aSettings, TTrueTypeFontManager* aFontManager,
                                     TOpenTypeFeatureSet* aFeatureSet)
    : TQMBaseDialog(aOwner),
      fSettings(aSettings),
      fOriginalSet(aFeatureSet),
      fFontManager(aFontManager),
      fFeatureSet(std::make_unique<TOpenTypeFeatureSet>(aFeatureSet->FontContainer())) {
  // At this point the copy is still empty. It is built on the same font container as the
  // designer's set, so glyph indices mean the same in both. aFeatureSet must not be null because
  // the initializer list already reads it, while aFontManager may be null and is checked in
  // PickGlyphs.
  setObjectName("ClassManagerForm");
  setWindowTitle("Class Manager");
  setModal(true);
  ApplySystemFont(*this, 0);

  // Each action is a child of the form, which therefore deletes it. The hint serves both as
  // tooltip and as status text.
  const auto action = [this](const char* aName, const char* aCaption, const char* aHint) {
    auto* a = new QAction(QString::fromUtf8(aCaption), this);
    a->setObjectName(aName);
    a->setToolTip(QString::fromUtf8(aHint));
    a->setStatusTip(QString::fromUtf8(aHint));
    return a;
  };
  acAddClass = action("acAddClass", "Add Class", "Add a class");
  acDuplicateClass = action("acDuplicateClass", "Duplicate Class", "Duplicate a class");
  acDelClass = action("acDelClass", "Delete Class", "Delete the selected class");
  acRename = action("acRename", "Rename", "Rename the selected class");
  acDeleteMembers = action("acDeleteMembers", "Delete", "Delete the selected members");
  acCleanup = action("acCleanup", "Cleanup", "Remove all unused classes");
  acAddMembers = action("acAddMembers", "Add...", "Add members");
  acGroupMoveUp = action("acGroupMoveUp", "Move &Up", "Move the selected class up");
  acGroupMoveDown = action("acGroupMoveDown", "Move &Down", "Move the selected class down");
  acGroupsSort = action("acGroupsSort", "Keep sorted by name", "Keep classes sorted by name");
  acGroupsSort->setCheckable(true);
  acEditSelectAll = action("acEditSelectAll", "Select &All", "Select all");
  acEditSelectAll->setShortcut(QKeySequence::SelectAll);
  // The shortcut works while the focus is on the form or any widget inside it. The action sits in
  // no toolbar or menu, so it must be added to the form itself for the shortcut to be active.
  acEditSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(acEditSelectAll);
  acMemberMoveUp = action("acMemberMoveUp", "Move &Up", "Move the selected member up");
  acMemberMoveDown = action("acMemberMoveDown", "Move &Down", "Move the selected member down");
  acSort = action("acSort", "&Sort", "Sort members");
  const std::pair<QAction*, void (TClassManagerForm::*)()> handlers[] = {
      {acAddClass, &TClassManagerForm::acAddClassExecute},
      {acDuplicateClass, &TClassManagerForm::acDuplicateClassExecute},
      {acDelClass, &TClassManagerForm::acDelClassExecute},
      {acRename, &TClassManagerForm::acRenameExecute},
      {acDeleteMembers, &TClassManagerForm::acDeleteMembersExecute},
      {acCleanup, &TClassManagerForm::acCleanupExecute},
      {acAddMembers, &TClassManagerForm::acAddMembersExecute},
      {acGroupMoveUp, &TClassManagerForm::acGroupMoveUpExecute},
      {acGroupMoveDown, &TClassManagerForm::acGroupMoveDownExecute},
      {acGroupsSort, &TClassManagerForm::acGroupsSortExecute},
      {acEditSelectAll, &TClassManagerForm::acEditSelectAllExecute},
      {acMemberMoveUp, &TClassManagerForm::acMemberMoveUpExecute},
      {acMemberMoveDown, &TClassManagerForm::acMemberMoveDownExecute},
      {acSort, &TClassManagerForm::acSortExecute},
  };
  // The handler pointer is captured by an initializer because a structured binding cannot be
  // captured by name before C++20. The lambda takes no argument and so drops the checked flag that
  // triggered sends.
  for (const auto& [a, run] : handlers) connect(a, &QAction::triggered, this, [this, run = run] { (this->*run)(); });

  // Classes.
  gbClasses = new QGroupBox(" Classes ", this);
  gbClasses->setObjectName("gbClasses");
  edFilter = new QLineEdit(gbClasses);
  edFilter->setObjectName("edFilter");
  // The tree gets a plain pointer to the copy and does not own it, which is why the destructor has
  // to take care of the order.
  fTree = new TKerningSetGroupTree(gbClasses, fFeatureSet.get());
  fTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // Routes the Delete and Insert keys of the tree through eventFilter. The member list gets the
  // same treatment below.
  fTree->installEventFilter(this);
  tbClasses = new QToolBar(gbClasses);
  tbClasses->setObjectName("tbClasses");
  tbClasses->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* a : {acAddClass, acDelClass, acGroupsSort, acGroupMoveUp, acGroupMoveDown, acRename, acCleanup})
    tbClasses->addAction(a);
  auto* classes = new QVBoxLayout(gbClasses);
  classes->addWidget(edFilter);
  classes->addSpacing(8);
  classes->addWidget(fTree, 1);
  classes->addWidget(tbClasses);

  // Class info and members.
  gbClassInfo = new QGroupBox(" Class Info ", this);
  gbClassInfo->setObjectName("gbClassInfo");
  lblName = new QLabel("%name%", gbClassInfo);
  lblName->setObjectName("lblName");
  lblSource = new QLabel("%source%", gbClassInfo);
  lblSource->setObjectName("lblSource");
  auto* info = new QGridLayout(gbClassInfo);
  info->addWidget(new QLabel("Name", gbClassInfo), 0, 0);
  info->addWidget(lblName, 0, 1);
  info->addWidget(new QLabel("Source", gbClassInfo), 1, 0);
  info->addWidget(lblSource, 1, 1);
  info->setColumnStretch(1, 1);
  gbMembers = new QGroupBox(" Class Members ", this);
  gbMembers->setObjectName("gbMembers");
  lbGlyphsMembers = new QListWidget(gbMembers);
  lbGlyphsMembers->setObjectName("lbGlyphsMembers");
  lbGlyphsMembers->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbGlyphsMembers->setContextMenuPolicy(Qt::CustomContextMenu);
  lbGlyphsMembers->installEventFilter(this);
  tbMembers = new QToolBar(gbMembers);
  tbMembers->setObjectName("tbMembers");
  tbMembers->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* a : {acAddMembers, acDeleteMembers, acMemberMoveUp, acMemberMoveDown}) tbMembers->addAction(a);
  auto* members = new QVBoxLayout(gbMembers);
  members->addWidget(lbGlyphsMembers, 1);
  members->addWidget(tbMembers);
  auto* right = new QVBoxLayout;
  right->addWidget(gbClassInfo);
  right->addWidget(gbMembers, 1);

  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnOK->setText("&OK");
  btnCancel->setText("&Cancel");
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  auto* columns = new QHBoxLayout;
  columns->addWidget(gbClasses, 1);
  columns->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);
  resize(640, 520);

  // Menus.
  connect(fTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& aAt) {
    QMenu menu(this);
    menu.addActions({acAddClass, acDuplicateClass, acDelClass});
    menu.addSeparator();
    menu.addActions({acGroupsSort, acGroupMoveUp, acGroupMoveDown});
    menu.addSeparator();
    menu.addAction(acRename);
    // The position arrives in viewport coordinates, as for every Qt scroll area, so it is mapped
    // from the viewport and not from the tree. exec blocks until the menu closes, which lets the
    // menu live on the stack.
    menu.exec(fTree->viewport()->mapToGlobal(aAt));
  });
  connect(lbGlyphsMembers, &QWidget::customContextMenuRequested, this, [this](const QPoint& aAt) {
    QMenu menu(this);
    menu.addActions({acAddMembers, acDeleteMembers});
    menu.addSeparator();
    menu.addActions({acMemberMoveUp, acMemberMoveDown, acSort});
    menu.exec(lbGlyphsMembers->viewport()->mapToGlobal(aAt));
  });
  connect(fTree, &QAbstractItemView::doubleClicked, this, [this] { acRename->trigger(); });
  fTree->OnGroupChange = [this](TKerningSetGroupTree&, TGlyphClass* aClass) {
    // Before the first show fActiveGroup may hold the class to preselect. Events of the tree must
    // not overwrite it until FormShow has used it.
    if (!fShown) return;
    fActiveGroup = aClass;
    RefreshMembers(false);
  };
  connect(edFilter, &QLineEdit::textChanged, this, [this](const QString& aText) {
    fTree->SetFilter(aText.toStdString());
    fTree->Rebuild(true);
  });
  // Deleting and moving members depend on the selected rows, so a change of selection in the list
  // alone has to refresh the action states.
  connect(lbGlyphsMembers, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
}

TClassManagerForm::~TClassManagerForm() {
  // The tree refers to the copy's classes: it goes first.
  fTree->OnGroupChange = nullptr;
  // Left to Qt, the tree would be deleted by the QWidget base destructor, which runs after the
  // member fFeatureSet is already destroyed. The callback is cleared first so that nothing the
  // tree reports on its way out reaches the form.
  delete fTree;
}

void TClassManagerForm::showEvent(QShowEvent* aEvent) {
  // Only the first show loads the data. Showing the form again keeps the edits made so far instead
  // of overwriting them from the designer's set.
  if (!fShown) FormShow();
  TQMBaseDialog::showEvent(aEvent);
}

void TClassManagerForm::FormShow() {
  {
    const QSignalBlocker block(acGroupsSort);
    acGroupsSort->setChecked(fSettings.GroupManagerSorted);
  }
  fTree->SetKeepSortedByName(fSettings.GroupManagerSorted);
  // From here on edits touch only the copy, so cancelling needs no undo.
  fFeatureSet->AssignVL14(*fOriginalSet);
  RecountClassReferences(*fFeatureSet);
  // The preselected class belongs to the designer's set: the tree reads
  // only its name.
  const TGlyphClass* select = fActiveGroup;
  // The pointer leads into the other set and must not stay active, since the handlers would then
  // edit the designer's class directly. After the rebuild it is replaced by the class that the
  // tree has selected in the copy.
  fActiveGroup = nullptr;
  // Set before the rebuild so that the group change reported by the tree is no longer ignored.
  fShown = true;
  fTree->Rebuild(false, select);
  fActiveGroup = fTree->ActiveGroup();
  RefreshMembers(false);
}

// Closing with OK only sets the dialog result. The edits reach the designer's set through this
// call, so that set must still be alive when it is made.
void TClassManagerForm::Finalize() { fOriginalSet->AssignVL14(*fFeatureSet); }

void TClassManagerForm::PrepareScreenshot() {
  fTree->SelectRow(1);
  fTree->setFocus();
  btnOK->setFocus();
}

// Returning true consumes the key, so the view does not handle it as well. All other keys and
// events go on to the base class.
bool TClassManagerForm::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (aObject == fTree && (key == Qt::Key_Delete || key == Qt::Key_Insert)) {
      (key == Qt::Key_Delete ? acDelClass : acAddClass)->trigger();
      return true;
    }
    if (aObject == lbGlyphsMembers && (key == Qt::Key_Delete || key == Qt::Key_Insert)) {
      (key == Qt::Key_Delete ? acDeleteMembers : acAddMembers)->trigger();
      return true;
    }
  }
  return TQMBaseDialog::eventFilter(aObject, aEvent);
}

int TClassManagerForm::SelectedMemberCount() const {
  return static_cast<int>(lbGlyphsMembers->selectedItems().size());
}

// Derives every state from the live selection and has to run after each change to it. Work on one
// class needs exactly one selected, while deletion accepts several.
void TClassManagerForm::UpdateActions() {
  const std::vector<TGlyphClass*> selection = fTree->Selection();
  const bool one = selection.size() == 1;
  const int row = one ? fTree->RowOf(selection[0]) : -1;
  const bool sorted = fTree->KeepSortedByName();
  acDuplicateClass->setEnabled(one);
  acDelClass->setEnabled(!selection.empty());
  acRename->setEnabled(one);
  acAddMembers->setEnabled(one);
  acDeleteMembers->setEnabled(one && SelectedMemberCount() > 0);
  // Moving by hand makes no sense while the tree keeps itself sorted. With five rows, row 0 cannot
  // go up and row 4 cannot go down, since 4 < 4 fails. A row of -1, used when there is no single
  // selection, disables both.
  acGroupMoveUp->setEnabled(!sorted && one && row > 0);
  acGroupMoveDown->setEnabled(!sorted && one && row >= 0 && row < fTree->RowCount() - 1);
  {
    const QSignalBlocker block(acGroupsSort);
    acGroupsSort->setChecked(sorted);
  }
  const int member = lbGlyphsMembers->currentRow();
  // With extended selection the current row can be an unselected one, for example after a
  // Ctrl+click that deselects it, so the item itself is asked too. The test for member >= 0 comes
  // first because an empty list has no current item.
  const bool oneMember = SelectedMemberCount() == 1 && member >= 0 && lbGlyphsMembers->item(member)->isSelected();
  acMemberMoveUp->setEnabled(oneMember && member > 0);
  acMemberMoveDown->setEnabled(oneMember && member < lbGlyphsMembers->count() - 1);
  acSort->setEnabled(lbGlyphsMembers->count() > 0);
}

// Refills everything that depends on the active class, and also the class count. Without an active
// class the labels show a dash and the list stays empty. With aKeepMemberSelection false the first
// member gets selected, so a caller that wants another row has to set it afterwards.
void TClassManagerForm::RefreshMembers(bool aKeepMemberSelection) {
  const TGlyphContainer* kept = nullptr;
  if (aKeepMemberSelection && fActiveGroup) {
    const int row = lbGlyphsMembers->currentRow();
    if (row >= 0 && row < fActiveGroup->Glyphs().Count() && lbGlyphsMembers->item(row)->isSelected())
      kept = fActiveGroup->Glyphs()[row];
  }
  int named = 0;
  // Single classes are left out of the count. Five classes of which two are single give the title
  // " Classes (3) ".
  for (const TGlyphClass* c : fFeatureSet->GlyphClasses()) named += c->IsSingleClass() ? 0 : 1;
  gbClasses->setTitle(QString::fromStdString(Format(" Classes (%d) ", {named})));
  {
    // Clearing and filling would otherwise run UpdateActions on half-built contents. It is called
    // once at the end, after the blocker is gone.
    const QSignalBlocker block(lbGlyphsMembers);
    lbGlyphsMembers->clear();
    if (fActiveGroup) {
      lblName->setText(QString::fromStdString(fActiveGroup->Name()));
      lblSource->setText(QString::fromStdString(ClassSourceName(fActiveGroup->Source())));
      int select = -1;
      for (int32_t i = 0; i < fActiveGroup->Glyphs().Count(); ++i) {
        TGlyphContainer* g = fActiveGroup->Glyphs()[i];
        lbGlyphsMembers->addItem(QString::fromStdString(g->Name()));
        if (kept && select < 0 && g == kept) select = i;
      }
      if (select < 0 && !kept && lbGlyphsMembers->count() > 0) select = 0;
      if (select >= 0) lbGlyphsMembers->setCurrentRow(select, QItemSelectionModel::ClearAndSelect);
    } else {
      lblName->setText("-");
      lblSource->setText("-");
    }
  }
  UpdateActions();
}

// Returns glyph indices in ascending order without duplicates. An empty result means that nothing
// was picked or that there is no font manager, and callers treat both as a cancel. The members of
// aHidden, if given, are passed to the selection dialog as its hidden glyphs.
std::vector<int32_t> TClassManagerForm::PickGlyphs(const TGlyphClass* aHidden) {
  std::vector<int32_t> chosen;
  if (!fFontManager) {
    ReportFormNotAvailable();
    return chosen;
  }
  TSelectedGlyphList hidden;
  if (aHidden)
    for (const TGlyphContainer* g : aHidden->Glyphs().Items()) hidden.SetSelected(g->GlyphIndex(), true);
  TSelectedGlyphList glyphs;
  fFontManager->SelectCompositeGlyphMembers(fFontManager->SelectedLayerInstance(), glyphs,
                                            TGlyphMemberFormStyle::gmfsKerningGroup, -1, aHidden ? &hidden : nullptr,
                                            "");
  for (int32_t i = 0; i < glyphs.Count(); ++i) chosen.push_back(glyphs.Items(i));
  // unique removes only neighbouring duplicates, so the sort must come first: 7, 3, 7 becomes 3,
  // 7, 7 and then 3, 7.
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

// aName carries the proposed text in and the trimmed name out, and is to be used only when the
// result is true. A rejected name ends the command with a message instead of asking again.
bool TClassManagerForm::AskClassName(const std::string& aCaption, const std::string& aPrompt, std::string& aName,
                                     const TGlyphClass* aRenamed) {
  if (!InputQueryTranslated(aCaption, aPrompt, aName)) return false;
  const std::string name = QString::fromStdString(aName).trimmed().toStdString();
  bool unique = !name.empty() && name.find_first_of("\r\n") == std::string::npos;
  // aRenamed is skipped so that a class may keep its own name, and names of single classes do not
  // count as taken. The comparison is case-sensitive, so "Caps" and "caps" can exist side by side.
  for (const TGlyphClass* c : fFeatureSet->GlyphClasses())
    if (unique && c != aRenamed && !c->IsSingleClass() && c->Name() == name) unique = false;
  if (!unique) {
    MessageDlgTranslated(kUniqueName, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
  }
  aName = name;
  return true;
}

void TClassManagerForm::AppendUserClass(const std::string& aName, const std::vector<TGlyphContainer*>& aGlyphs) {
  // Despite its name, AddGlyphClass hands the new class back to the caller. It joins the set only
  // through Add below, and the unique_ptr owns it until then.
  std::unique_ptr<TGlyphClass> created = fFeatureSet->GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, aName);
  SetGlyphs(*created, aGlyphs);
  TGlyphClass* cls = created.release();
  fFeatureSet->GlyphClasses().Add(cls);
  fTree->Rebuild(false, cls);
  // The active class is read back from the tree, so that the member list shows what the tree
  // really has selected.
  fActiveGroup = fTree->ActiveGroup();
  RefreshMembers(false);
}

void TClassManagerForm::acAddClassExecute() {
  // Glyphs are asked for before the name, and nothing is changed until both answers are in, so
  // cancelling either one leaves the set as it was.
  const std::vector<int32_t> chosen = PickGlyphs(nullptr);
  if (chosen.empty()) return;
  std::string name;
  if (!AskClassName("Enter class name", "Class name", name, nullptr)) return;
  TFontContainer& font = *fFeatureSet->FontContainer();
  std::vector<TGlyphContainer*> glyphs;
  for (int32_t index : chosen) glyphs.push_back(font.Items(index));
  AppendUserClass(name, glyphs);
}

void TClassManagerForm::acDuplicateClassExecute() {
  if (!fActiveGroup) return;
  // "Caps" proposes "Caps(2)". Duplicating "Caps" once more proposes the same text, which is then
  // rejected as taken unless the user changes it.
  std::string name = fActiveGroup->Name() + "(2)";
  if (!AskClassName("Enter class name", "Class name", name, nullptr)) return;
  AppendUserClass(name, GlyphsOf(*fActiveGroup));
}

void TClassManagerForm::acRenameExecute() {
  if (!fActiveGroup) return;
  std::string name = fActiveGroup->Name();
  if (!AskClassName("Enter new name", "New name", name, fActiveGroup)) return;
  fActiveGroup->SetName(name);
  // In a sorted tree a new name can move the class to another row, which takes a rebuild.
  // Otherwise the rows stay where they are and a repaint is enough.
  if (fTree->KeepSortedByName())
    fTree->Rebuild(true);
  else
    fTree->RepaintNodes();
  lblName->setText(QString::fromStdString(name));
}

// Clears the tree before the classes go, because its nodes point to them. The active class is
// reset after that, so nothing reported during the clearing can set it again. The tree is left
// empty, and the caller has to rebuild it.
void TClassManagerForm::RemoveClasses(const std::vector<TGlyphClass*>& aClasses) {
  fTree->Clear();
  fActiveGroup = nullptr;
  for (TGlyphClass* c : aClasses) fFeatureSet->RemoveClass(c);
  RecountClassReferences(*fFeatureSet);
}

void TClassManagerForm::acDelClassExecute() {
  const std::vector<TGlyphClass*> selection = fTree->Selection();
  if (selection.empty()) return;
  TDeleteKernGroupForm ask(this);
  if (ask.exec() != mrOk) return;
  const int choice = ask.ChoiceIndex();
  // OK without a chosen option gives -1 and ends here with nothing changed, just like a cancel.
  if (choice < 0) return;
  if (choice == 0) {
    RemoveClasses(selection);
    fTree->Rebuild(false);
    fTree->SelectRow(0);
  } else {
    for (TGlyphClass* c : selection) fFeatureSet->BreakClass(c);
    // Breaking up alters the entries that refer to the classes, so the counts are taken anew. In
    // the other branch RemoveClasses does this.
    RecountClassReferences(*fFeatureSet);
    fTree->Rebuild(true);
  }
  fActiveGroup = nullptr;
  RefreshMembers(false);
}

void TClassManagerForm::acCleanupExecute() {
  if (MessageDlgTranslated("Are you sure you want to delete all unused classes?", TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
    return;
  // The decision must rest on the current references, so the counts are renewed right before they
  // are read.
  RecountClassReferences(*fFeatureSet);
  // Classes are collected first and removed later, because removal changes the list that this loop
  // walks. Single classes are kept even when nothing refers to them.
  std::vector<TGlyphClass*> unused;
  for (TGlyphClass* c : fFeatureSet->GlyphClasses())
    if (!c->IsSingleClass() && c->RefCount() == 0) unused.push_back(c);
  // RemoveClasses resets fActiveGroup, so it is remembered here. Whether it is among the unused
  // ones is settled by comparing pointers before anything is removed; if it survives, it is
  // selected again.
  TGlyphClass* active = fActiveGroup;
  const bool activeGoes = std::find(unused.begin(), unused.end(), active) != unused.end();
  if (!unused.empty()) RemoveClasses(unused);
  fActiveGroup = activeGoes ? nullptr : active;
  fTree->Rebuild(false, fActiveGroup);
  fActiveGroup = fTree->ActiveGroup();
  RefreshMembers(false);
}

void TClassManagerForm::acAddMembersExecute() {
  if (!fActiveGroup) return;
  const std::vector<int32_t> chosen = PickGlyphs(fActiveGroup);
  if (chosen.empty()) return;
  TFontContainer& font = *fFeatureSet->FontContainer();
  // AddUnique keeps a glyph that is already a member from being entered twice.
  for (int32_t index : chosen) fActiveGroup->Glyphs().AddUnique(font.Items(index));
  // Sorts the whole class and not just the new members, so an order made by hand with the move
  // actions does not survive an addition.
  fActiveGroup->SortByGlyphId();
  fTree->RepaintNodes();
  RefreshMembers(true);
}

void TClassManagerForm::acDeleteMembersExecute() {
  if (!fActiveGroup || SelectedMemberCount() == 0) return;
  TGlyphClass* cls = fActiveGroup;
  // A class is not left without members: selecting all of them means deleting the class, which
  // needs a confirmation. The question mentions lookups only if the reference count is above zero.
  if (SelectedMemberCount() == lbGlyphsMembers->count()) {
    const char* question =
        cls->RefCount() > 0
            ? "Removing all members from a group will also delete the group itself. All lookups using this group will "
              "be affected as well. Are you sure you want to continue?"
            : "Removing all members from a group will also delete the group itself. Are you sure you want to "
              "continue?";
    if (MessageDlgTranslated(question, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) return;
    RemoveClasses({cls});
    fTree->Rebuild(false);
    RefreshMembers(false);
    return;
  }
  std::vector<TGlyphContainer*> glyphs = GlyphsOf(*cls);
  int lowest = -1;
  // Goes from the bottom up, so an erased entry does not shift the rows still to be visited. List
  // rows and glyph positions match here because the list is refilled only later. The last row
  // erased is also the lowest.
  for (int row = lbGlyphsMembers->count() - 1; row >= 0; --row) {
    if (!lbGlyphsMembers->item(row)->isSelected() || row >= static_cast<int>(glyphs.size())) continue;
    glyphs.erase(glyphs.begin() + row);
    lowest = row;
  }
  SetGlyphs(*cls, glyphs);
  fTree->RepaintNodes();
  RefreshMembers(false);
  if (lowest >= 0) {
    // Selects what moved into the gap. With rows 1 and 3 of five deleted, lowest is 1 and min(1,
    // 2) selects row 1, the former row 2. With only row 4 deleted, min(4, 3) selects the new last
    // row.
    const int select = std::min(lowest, lbGlyphsMembers->count() - 1);
    lbGlyphsMembers->setCurrentRow(select, QItemSelectionModel::ClearAndSelect);
  }
  UpdateActions();
}

void TClassManagerForm::MoveGroup(int aDelta) {
  const std::vector<TGlyphClass*> selection = fTree->Selection();
  if (selection.size() != 1 || fTree->KeepSortedByName()) return;
  const int row = fTree->RowOf(selection[0]);
  // The neighbour is the next row in the tree, not the next class in the list. Above the first or
  // below the last row there is no node, and the move ends without effect.
  const TClassNodeData* neighbour = fTree->GetNodeData(row + aDelta);
  if (!neighbour) return;
  TGlyphClassList& list = fFeatureSet->GlyphClasses();
  // Rows and list positions can differ, for instance while a filter is set, so both are looked up
  // in the list. If the class is at index 2 and its visible neighbour at 5, this calls Move(2, 5)
  // and passes the ones between them.
  list.Move(list.IndexOf(selection[0]), list.IndexOf(neighbour->GlyphClass()));
  fTree->Rebuild(true);
}

void TClassManagerForm::acGroupMoveUpExecute() { MoveGroup(-1); }

void TClassManagerForm::acGroupMoveDownExecute() { MoveGroup(1); }

void TClassManagerForm::acGroupsSortExecute() {
  const bool sorted = !fTree->KeepSortedByName();
  fTree->SetKeepSortedByName(sorted);
  // Written to the settings at once, so the choice stays even if the dialog is cancelled.
  fSettings.GroupManagerSorted = sorted;
  UpdateActions();
}

void TClassManagerForm::acEditSelectAllExecute() {
  // The focus decides which of the two views is meant. With the focus elsewhere nothing is
  // selected.
  if (lbGlyphsMembers->hasFocus())
    lbGlyphsMembers->selectAll();
  else if (fTree->hasFocus())
    fTree->selectAll();
  UpdateActions();
}

// Swaps the selected member with its neighbour. From row 2, a delta of -1 swaps rows 2 and 1; from
// row 0 the target is -1 and nothing happens.
void TClassManagerForm::MoveMember(int aDelta) {
  if (!fActiveGroup || SelectedMemberCount() != 1) return;
  const int row = lbGlyphsMembers->currentRow();
  std::vector<TGlyphContainer*> glyphs = GlyphsOf(*fActiveGroup);
  const int to = row + aDelta;
  if (row < 0 || to < 0 || to >= static_cast<int>(glyphs.size())) return;
  std::swap(glyphs[static_cast<size_t>(row)], glyphs[static_cast<size_t>(to)]);
  SetGlyphs(*fActiveGroup, glyphs);
  RefreshMembers(false);
  // RefreshMembers(false) has selected the first row, so the moved member has to be selected
  // again. Repeated moves then keep carrying the same glyph.
  lbGlyphsMembers->setCurrentRow(to, QItemSelectionModel::ClearAndSelect);
  fTree->RepaintNodes();
  UpdateActions();
}

void TClassManagerForm::acMemberMoveUpExecute() { MoveMember(-1); }

void TClassManagerForm::acMemberMoveDownExecute() { MoveMember(1); }

void TClassManagerForm::acSortExecute() {
  if (!fActiveGroup) return;
  // Orders by glyph name, unlike the order by glyph id that adding members produces. The new order
  // is stored in the class itself and is not just a matter of display.
  fActiveGroup->Glyphs().SortByGlyphName(*fFeatureSet->FontContainer());
  fTree->RepaintNodes();
  RefreshMembers(true);
}

}  // namespace vc
