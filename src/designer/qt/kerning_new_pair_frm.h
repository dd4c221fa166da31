#pragma once
// "New Pair Adjustment" (or "New Substitution"): picks two items, each a
// glyph class of the feature set or a glyph, from two lists: the first and
// second class of a new pair adjustment, or the input and output of a new
// simple substitution. With right-to-left pairs the left list holds the
// second item. OK stays disabled while either list has no selection or the
// chosen entry exists in the subtable already. The dialog only chooses; it
// changes nothing in the feature set.

#include <memory>

#include "designer/fontkerning_listboxview.h"
#include "designer/qt/kerning_new_single_frm.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vc {

class TAbstractFeatureSetLookupSub;
class TActiveGPOSPairData;
class TActiveGSUBSimpleData;
class TAppSettings;
class TGlyphClass;

class TKerningNewPairForm : public TQMBaseDialog {
  Q_OBJECT
public:
  TKerningNewPairForm(QWidget* aOwner, TAppSettings& aSettings, TFontContainer* aFontContainer,
                      TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookupSub* aSub);
  ~TKerningNewPairForm() override;

  // Set before Initialize: the editing states whose selection the lists
  // start at, and the direction of a pair.
  TActiveGPOSPairData* ActiveGPOSPair = nullptr;
  TActiveGSUBSimpleData* ActiveGSUBSimple = nullptr;
  TTextDirection TextDirection = TTextDirection::tdLeftToRight;

  // Loads the remembered choices, fills both lists, selects the states'
  // classes (else each list's first row) and validates.
  void Initialize();
  // The first and second item in logical order; nullptr without selection.
  const TKernListBoxItem* GetLeftSelected() const;
  const TKernListBoxItem* GetRightSelected() const;
  // Stores both Kind choices and filters (after OK).
  void Finalize();
  // Selects rows 58 and 36 (where listed) and focuses OK.
  void PrepareScreenshot();
  TGlyphClass* RowGroupLeft(int aRow) { return RowGroup(*fListBoxViewLeft, aRow, *fTempGroup); }
  TGlyphClass* RowGroupRight(int aRow) { return RowGroup(*fListBoxViewRight, aRow, *fTempGroup); }

  QListWidget* lbGlyphsLeft;
  QListWidget* lbGlyphsRight;
  QLabel* lblLeft;
  QLabel* lblRight;
  QLineEdit* edLeftGlyph;
  QLineEdit* edRightGlyph;
  QLineEdit* edFilterLeft;
  QLineEdit* edFilterRight;
  QComboBox* cbKindLeft;
  QComboBox* cbKindRight;
  QComboBox* cbGlyphTypeLeft;
  QComboBox* cbGlyphTypeRight;
  QLabel* lblInformation;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  bool IsSubstitution() const;
  void FillLeft(bool aKeepSelection);
  void FillRight(bool aKeepSelection);
  // The item of a list's selected row, or nullptr.
  static const TKernListBoxItem* Selected(const QListWidget& aList, const TKernListBoxView& aView);
  void RefreshLabels();
  void Validate();
  // The first and second item already form an entry of the subtable.
  bool SelectionExists() const;

  TAppSettings& fSettings;
  TFontContainer* fFontContainer;
  TOpenTypeFeatureSet* fFeatureSet;
  TAbstractFeatureSetLookupSub* fSub;
  std::unique_ptr<TGlyphClass> fTempGroup;
  std::unique_ptr<TKernListBoxView> fListBoxViewLeft;
  std::unique_ptr<TKernListBoxView> fListBoxViewRight;
  std::unique_ptr<TListBoxGlyphPainterSingleGroup> fPainterLeft;
  std::unique_ptr<TListBoxGlyphPainterSingleGroup> fPainterRight;
};

}  // namespace vc
