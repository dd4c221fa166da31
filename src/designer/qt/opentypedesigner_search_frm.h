#pragma once
// The designer's explorer window: where a glyph ("name") or a glyph class
// ("@name") is used in the feature set the designer edits. The explorer
// lists the classes holding the glyph and the lookups, subtables and rules
// using it; three toggles hide GSUB, GPOS or contextual lookups. Focusing
// an entry tells the designer, which selects the object in its tree.
//
// The entries point into the designer's working copy: the designer calls
// UpdateExplorer after every change of it, and a hidden window keeps no
// entries at all.

#include <functional>
#include <memory>

#include "runtime/qt/forms_placement.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QComboBox;
class QToolBar;
class QTreeView;

namespace vc {

class TFlatTreeModel;
class TImageList;
class TOTLFExplorerBase;
class TOTLFExplorerRoot;
class TOpenTypeFeatureSet;
class TTrueTypeFontManager;

class TOpenTypeDesignerSearchForm : public TQMBaseWidgetForm {
  Q_OBJECT
public:
  using TExplorerEvent = std::function<void(TOpenTypeDesignerSearchForm& aSender, const TOTLFExplorerBase* aItem)>;

  // A tool window of aOwner's window over aFeatureSet (borrowed).
  TOpenTypeDesignerSearchForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager, TOpenTypeFeatureSet& aFeatureSet,
                              TFormPlacementHooks aPlacement = {});
  ~TOpenTypeDesignerSearchForm() override;

  // Rebuilds the list for the search text; nothing (no entries) while the
  // window is hidden.
  void UpdateExplorer();
  // Hides the lookup entries the checked filters name.
  void ApplyFilter();
  TOTLFExplorerRoot& Explorer() const { return *fOpenTypeExplorer; }
  TFlatTreeModel& Model() const { return *fModel; }
  void UpdateDPIScaling();

  TExplorerEvent fExplorerDataOnSelectItem;

  QWidget* pnlExplorer;
  QToolBar* tbMain;
  QComboBox* edSearch;
  QTreeView* vstExplorer;
  QAction *acFilterGSUB, *acFilterGPOS, *acFilterContext;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  QAction* MakeFilter(const char* aName, const char* aCaption, const char* aHint);
  void AddItem(int32_t aParent, const TOTLFExplorerBase& aItem);

  TTrueTypeFontManager& fFontManager;
  TFormPlacementHooks fPlacement;
  std::unique_ptr<TOTLFExplorerRoot> fOpenTypeExplorer;
  TFlatTreeModel* fModel;
  const TImageList* fTreeIcons = nullptr;
};

}  // namespace vc
