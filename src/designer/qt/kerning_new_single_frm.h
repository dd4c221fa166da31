#pragma once
// "New Single Adjustment" (or "Select Glyph or Class"): picks one item, a
// glyph class of the feature set or a glyph, for a new single adjustment,
// a base or mark class of a mark attachment subtable, or any class the
// designer asks for. The dialog only chooses: it changes nothing in the
// feature set; the page that opened it makes the entry (a chosen glyph
// becomes its one-glyph class).
//
// Also here: the list filling both new-entry dialogs share (a list box
// over a TKernListBoxView with a name filter, a Kind and a Glyph Type
// choice, keeping the selected item across a refill when it is still
// listed).

#include <memory>

#include "designer/fontkerning_listboxview.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vc {

class TAppSettings;
class TGlyphClass;
class TGPOSSingleLookupSub;
class TGPOSXXXLookupSub;
class TListBoxGlyphPainterSingleGroup;

enum class TTextDirection : uint8_t { tdLeftToRight, tdRightToLeft };
enum class TKerningNewSingleFormStyle : uint8_t { knsfSingleEntry, knsfItemSelect };

// The Kind choice's items ("Classes and Glyphs", "Classes", "Glyphs").
void FillKindChoice(QComboBox& aCombo);
// The Glyph Type choice's items; aSingle names the third "Base", else "Simple".
void FillGlyphTypeChoice(QComboBox& aCombo, bool aSingle);

// Rebuilds aView from the choices (filter trimmed; Kind 1 classes, 2
// glyphs, else both; Glyph Type 1 to 5 unassigned to component, else all)
// and aList with one row per item (row i stands for item i); with
// aKeepSelection the row of the item with the same glyph and class as the
// selected one is selected again; a list with rows but no selection then
// selects its first row.
void FillKernListBox(QListWidget& aList, TKernListBoxView& aView, const TFontContainer& aFont,
                     const TOpenTypeFeatureSet& aSet, bool aAllowClass0, const QLineEdit& aFilter,
                     const QComboBox& aKind, const QComboBox& aGlyphType, bool aKeepSelection);

// The class a list row is drawn and named as: a class row's class, or for
// a glyph row aTemp holding just that glyph.
TGlyphClass* RowGroup(const TKernListBoxView& aView, int aRow, TGlyphClass& aTemp);

// Draws aList's rows through a class painter at the font's default master:
// a class row as its class, a glyph row as a one-glyph class (aTemp holding
// the glyph). The list, the view and aTemp must outlive the painter.
std::unique_ptr<TListBoxGlyphPainterSingleGroup> MakeRowPainter(QListWidget& aList, TFontContainer& aFont,
                                                                const TKernListBoxView& aView, TGlyphClass& aTemp);

// The class an item stands for in the feature set: its class, or the
// feature set's one-glyph class of its glyph (nullptr when there is none).
TGlyphClass* ItemClass(const TOpenTypeFeatureSet& aSet, const TKernListBoxItem* aItem);

class TKerningNewSingleForm : public TQMBaseDialog {
  Q_OBJECT
public:
  TKerningNewSingleForm(QWidget* aOwner, TAppSettings& aSettings, TFontContainer* aFontContainer,
                        TOpenTypeFeatureSet* aFeatureSet);
  ~TKerningNewSingleForm() override;

  // Sets the Glyph Type choice (call before Initialize).
  void SetGlyphType(TFilterGlyphType aType);
  // Loads the remembered Kind and filter, sets the caption by style and the
  // list's multi-selection, and fills the list.
  void Initialize(TKerningNewSingleFormStyle aStyle, bool aAllowMultiSelect, bool aAllowClass0);
  // Selects the row of aClass (nothing for nullptr).
  void SetSelected(const TGlyphClass* aClass);
  // The item of the list's current row; nullptr without selection.
  const TKernListBoxItem* GetSelected() const;
  // Stores the Kind and the filter (after OK).
  void Finalize();
  void PrepareScreenshot() {}
  TGlyphClass* RowGroup(int aRow) { return vc::RowGroup(*fListBoxView, aRow, *fTempGroup); }

  // OK: refuses no selection and an item the set subtables already hold
  // (with a message); otherwise closes with OK.
  void btnOKClick();

  // When set, OK refuses a class the subtable already adjusts (holds in
  // its mark list, in its base list).
  TGPOSSingleLookupSub* fSubSingle = nullptr;
  TGPOSXXXLookupSub* fSubMark = nullptr;
  TGPOSXXXLookupSub* fSubBase = nullptr;

  QListWidget* lbGlyphs;
  QLineEdit* edFilter;
  QComboBox* cbGlyphType;
  QComboBox* cbKind;
  QLabel* lblFilter;
  QLabel* lblGlyphType;
  QLabel* lblKind;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  void FillList(bool aKeepSelection);

  TAppSettings& fSettings;
  bool fAllowClass0 = false;
  TFontContainer* fFontContainer;
  TOpenTypeFeatureSet* fFeatureSet;
  std::unique_ptr<TGlyphClass> fTempGroup;
  std::unique_ptr<TKernListBoxView> fListBoxView;
  std::unique_ptr<TListBoxGlyphPainterSingleGroup> fPainter;
  TKerningNewSingleFormStyle fStyle = TKerningNewSingleFormStyle::knsfSingleEntry;
};

}  // namespace vc
