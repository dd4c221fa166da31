#pragma once
// The mark attachment page of the designer (mark-to-base, mark-to-mark,
// mark-to-ligature and cursive attachment): the subtable's two class
// lists, the anchor class in use, the glyph shown on each side, the
// ligature component, and the two anchors at the designer's layer with
// their "NULL", "Lock" and "All Same" controls. Everything goes through
// the mark editing state inside the window's update brackets; the refresh
// never writes back what it fills in.

#include <QWidget>

#include <memory>
#include <vector>

#include "layout/otlf_lookuptypes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolBar;

namespace vc {

class TActiveGPOSMarkData;
class TAnchorClass;
class TGlyphClass;
class TGlyphContainer;
class TListBoxGlyphPainterSingleGroup;
class TOpenTypeDesignerForm;

class TMarkPage : public QWidget {
  Q_OBJECT
public:
  TMarkPage(TOpenTypeDesignerForm& aForm, TActiveGPOSMarkData& aState, QWidget* aParent);
  ~TMarkPage() override;

  void Refresh();
  // The captions of the sides and the component index by lookup kind.
  void ShowCaptions(TLookupKind aKind);
  // What the view's hit test reads: the "Lock" boxes, and whether the
  // anchors may be dragged (both shown and editable).
  bool LockFirst() const;
  bool LockSecond() const;
  bool AnchorsEditable() const { return fAnchorsEditable; }
  const std::vector<TGlyphClass*>& ListedFirst() const { return fListedFirst; }
  const std::vector<TGlyphClass*>& ListedSecond() const { return fListedSecond; }

  void AddClass(bool aFirst);
  void DeleteClass(bool aFirst);
  void EditClass(bool aFirst);
  void SameValues(bool aFirst);
  void OpenAnchorManager();

  QWidget* pnlMarkVisualLeft;
  QWidget *pnlMarkVisualLeftFirst, *pnlMarkVisualLeftSecond;
  QLabel *lblMarkGroupFirst, *lblMarkGroupSecond;
  QAction *acMarkAddFirst, *acMarkDeleteFirst, *acMarkAddSecond, *acMarkDeleteSecond;
  QAction *acMarkClassEditFirst, *acMarkClassEditSecond;
  QListWidget *lbKerningMarkLeft, *lbKerningMarkRight;
  QLabel* lblAnchor;
  QComboBox* cmbAnchor;
  QPushButton* spbAnchorManager;
  QPushButton *btnMarkPrev, *btnMarkNext;
  QLabel *lblMarkFirst, *lblMarkSecond;
  QComboBox *cmbMarkLeft, *cmbMarkRight;
  QWidget* pnlMarkVisualArea;
  QLabel *lblMarkValuesFirst, *lblMarkValuesSecond;
  QDoubleSpinBox *seMarkLeftX, *seMarkLeftY, *seMarkRightX, *seMarkRightY;
  QCheckBox *cbAnchorFirstNULL, *cbAnchorSecondNULL, *cbAnchorFirstLock, *cbAnchorSecondLock;
  QPushButton *btnMarkSameFirst, *btnMarkSecond, *btnMarkReset, *btnMarkClear;
  QLabel* lblMarkCompIndex;
  QComboBox* cmbMarkCompIndex;

protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  void FillLists();
  void FillAnchors();
  void SelectAnchor();
  void SelectListed(QListWidget& aList, const std::vector<TGlyphClass*>& aListed, TGlyphClass* aClass);
  void ShowSides();
  void UpdateActions();
  void ListClicked(bool aFirst);
  void ApplyKerningMarkValues();

  TOpenTypeDesignerForm& fForm;
  TActiveGPOSMarkData& fState;
  std::unique_ptr<TListBoxGlyphPainterSingleGroup> fPainterFirst, fPainterSecond;
  std::vector<TGlyphClass*> fListedFirst, fListedSecond;
  std::vector<TGlyphContainer*> fGlyphsLeft, fGlyphsRight;
  std::vector<TAnchorClass*> fAnchors;
  TLookupKind fKind = lkUnknown;
  bool fAnchorsEditable = false;
};

}  // namespace vc
