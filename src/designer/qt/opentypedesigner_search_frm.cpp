/*
 * Typing in the search box rebuilds a list of explorer entries from the feature set and mirrors
 * it, node by node, into a flat tree model. The model stores bare pointers to the entries and
 * fetches text and icons through a callback, so it has to be emptied before the entries go.
 * UpdateExplorer does the rebuild and ends in ApplyFilter, which the three toggles also run alone,
 * without searching again. Showing the window starts a rebuild as well, because a hidden one is
 * left empty.
 */
#include "designer/qt/opentypedesigner_search_frm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include "designer/qt/flat_tree_model.h"
#include "document/true_type_font_manager.h"
#include "layout/otlf_explorer.h"
#include "layout/otlf_featureset_lookups.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"

namespace vc {

TOpenTypeDesignerSearchForm::TOpenTypeDesignerSearchForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager,
                                                         TOpenTypeFeatureSet& aFeatureSet,
                                                         TFormPlacementHooks aPlacement)
    : TQMBaseWidgetForm(aOwner),
      fFontManager(aFontManager),
      fPlacement(std::move(aPlacement)),
      fOpenTypeExplorer(std::make_unique<TOTLFExplorerRoot>(&aFontManager.FontContainer(), &aFeatureSet)) {
  setObjectName("OpenTypeDesignerSearchForm");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("OpenType Explorer");
  resize(600, 520);
  fModel = new TFlatTreeModel(
      [this](const void* aItem, int aRole) -> QVariant {
        // The void pointer must have been stored as a TOTLFExplorerBase pointer, as AddItem does;
        // a pointer to a derived type could be misread here.
        const auto* item = static_cast<const TOTLFExplorerBase*>(aItem);
        if (aRole == Qt::DisplayRole) return QString::fromStdString(item->DisplayName());
        if (aRole == Qt::DecorationRole && fTreeIcons && item->GetIcon() >= 0) return fTreeIcons->Icon(item->GetIcon());
        return {};
      },
      this);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  pnlExplorer = new QWidget(this);
  pnlExplorer->setObjectName("pnlExplorer");
  auto* panel = new QVBoxLayout(pnlExplorer);
  panel->setContentsMargins(0, 0, 0, 0);
  tbMain = new QToolBar(pnlExplorer);
  tbMain->setObjectName("tbMain");
  tbMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
  edSearch = new QComboBox(tbMain);
  edSearch->setObjectName("edSearch");
  edSearch->setEditable(true);
  edSearch->setInsertPolicy(QComboBox::NoInsert);
  edSearch->setFixedWidth(256);
  tbMain->addWidget(edSearch);
  acFilterGSUB = MakeFilter("acFilterGSUB", "Filter GSUB", "Filter excluding GSUB");
  acFilterGPOS = MakeFilter("acFilterGPOS", "Filter GPOS", "Filter excluding GPOS");
  acFilterContext = MakeFilter("acFilterContext", "Filter Context", "Filter excluding Contextual");
  panel->addWidget(tbMain);
  root->addWidget(pnlExplorer);
  vstExplorer = new QTreeView(this);
  vstExplorer->setObjectName("vstExplorer");
  vstExplorer->setHeaderHidden(true);
  vstExplorer->setUniformRowHeights(true);
  vstExplorer->setModel(fModel);
  root->addWidget(vstExplorer, 1);

  connect(edSearch, &QComboBox::editTextChanged, this, [this] { UpdateExplorer(); });
  // The view gets its selection model from setModel, so this connection must come after it. Node 0
  // means no current entry, and the handler is then not called.
  connect(vstExplorer->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& aCurrent) {
            const int32_t node = fModel->NodeOf(aCurrent);
            if (node && fExplorerDataOnSelectItem)
              fExplorerDataOnSelectItem(*this, static_cast<const TOTLFExplorerBase*>(fModel->Item(node)));
          });
  // The placement goes first, so the icons are chosen for the scale that holds where the window
  // ends up.
  if (fPlacement.Load) fPlacement.Load(*this);
  UpdateDPIScaling();
}

TOpenTypeDesignerSearchForm::~TOpenTypeDesignerSearchForm() {
  if (fPlacement.Save) fPlacement.Save(*this);
}

QAction* TOpenTypeDesignerSearchForm::MakeFilter(const char* aName, const char* aCaption, const char* aHint) {
  auto* a = new QAction(QString::fromUtf8(aCaption), this);
  a->setObjectName(QString::fromLatin1(aName));
  a->setToolTip(QString::fromUtf8(aHint));
  a->setCheckable(true);
  // The triggered signal comes from user action, not from setChecked; code that sets a toggle must
  // call ApplyFilter itself.
  connect(a, &QAction::triggered, this, [this] { ApplyFilter(); });
  tbMain->addAction(a);
  return a;
}

void TOpenTypeDesignerSearchForm::UpdateDPIScaling() {
  if (!dm) return;
  const int scale = ScalePercentage(*this);
  fTreeIcons = &dm->GetScaledIcons(scale, true);
  ReplaceFormImageLists(*this, *fTreeIcons, dm->GetScaledIcons(scale, false));
  vstExplorer->setIconSize(QSize(fTreeIcons->Size(), fTreeIcons->Size()));
  // Icons are fetched while painting and the model sees no change, so the view is told to repaint.
  vstExplorer->viewport()->update();
}

// Adds the entry, then its children depth first under the new node; an entry that is no group
// becomes a leaf.
void TOpenTypeDesignerSearchForm::AddItem(int32_t aParent, const TOTLFExplorerBase& aItem) {
  const int32_t node = fModel->Add(aParent, &aItem);
  if (const auto* group = dynamic_cast<const TOTLFExplorerGroup*>(&aItem))
    for (int32_t i = 0; i < group->Count(); ++i) AddItem(node, *group->Items(i));
}

void TOpenTypeDesignerSearchForm::UpdateExplorer() {
  // The tree lets go of the entries before they are rebuilt.
  fModel->Clear();
  fOpenTypeExplorer->Clear();
  // Leaving after both clears keeps a hidden window free of pointers into the feature set. Text
  // set meanwhile is read at the next show.
  if (!isVisible()) return;
  fOpenTypeExplorer->SetSearchString(edSearch->currentText().toStdString());
  fOpenTypeExplorer->Update();
  fModel->BeginBuild();
  for (int32_t i = 0; i < fOpenTypeExplorer->Count(); ++i) AddItem(0, *fOpenTypeExplorer->Items(i));
  fModel->EndBuild();
  ApplyFilter();
}

void TOpenTypeDesignerSearchForm::ApplyFilter() {
  const bool gsub = acFilterGSUB->isChecked();
  const bool gpos = acFilterGPOS->isChecked();
  const bool context = acFilterContext->isChecked();
  fModel->Show(
      [=](const void* aItem) {
        const auto* item = dynamic_cast<const TOTLFExplorerLookup*>(static_cast<const TOTLFExplorerBase*>(aItem));
        const TAbstractFeatureSetLookup* lookup = item ? item->Lookup() : nullptr;
        // True keeps an entry, so one without a lookup passes whatever is checked.
        if (!lookup) return true;
        // The toggles add up: with GSUB and Context checked, a contextual GPOS lookup fails by the
        // third test, while a plain GPOS lookup passes.
        return !((gsub && lookup->IsGSUB()) || (gpos && lookup->IsGPOS()) || (context && lookup->IsChainedContext()));
      },
      TFlatTreeModel::TShowRule::srSelfAndAbove);
  vstExplorer->expandAll();
}

void TOpenTypeDesignerSearchForm::showEvent(QShowEvent* aEvent) {
  TQMBaseWidgetForm::showEvent(aEvent);
  // Qt marks the widget visible before it sends this event, so the isVisible test in
  // UpdateExplorer lets the rebuild run.
  UpdateExplorer();
  // The property marks the connection as made, so showing the window again does not connect a
  // second time. Without a native window nothing is marked and the next show tries again.
  if (QWindow* window = windowHandle(); window && !property("vcScreenWatched").isValid()) {
    setProperty("vcScreenWatched", true);
    connect(window, &QWindow::screenChanged, this, [this] { UpdateDPIScaling(); });
  }
}

}  // namespace vc
