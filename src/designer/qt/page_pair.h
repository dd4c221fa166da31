#pragma once
// The pair adjustment page of the designer (kerning): the filtered list of
// the subtable's pairs, the glyphs shown for the selected pair's classes,
// its values as one kerning value (a subtable of plain kerning) or as the
// eight fields of both value records, and the new-pair dialog. Everything
// goes through the pair editing state inside the window's update
// brackets; the refresh reads the state's change flags and never writes
// back what it fills in.
//
// Left and right are the sides as shown: in a right-to-left lookup the
// left side is the second glyph. The kerning value of such a lookup is the
// first glyph's XAdvance and XPlacement together, so the arrow keys and
// the kerning field both change those two.

#include <QWidget>

#include <memory>
#include <vector>

#include "designer/visual_glyph_view_drag.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QAction;
class QToolBar;

namespace vc {

class TActiveGPOSPairData;
class TGlyphContainer;
class TGPOSPair;
class TListBoxGlyphPainterPairGroup;
class TOpenTypeDesignerForm;

class TPairPage : public QWidget {
  Q_OBJECT
public:
  TPairPage(TOpenTypeDesignerForm& aForm, TActiveGPOSPairData& aState, QWidget* aParent);
  ~TPairPage() override;

  // The page's refresh (run by the window's refresh while the page shows).
  void Refresh();
  // "&First:" / "&Second:" over the glyph boxes, swapped right to left.
  void ShowGlyphCaptions(bool aRightToLeft);
  // The value fields a drag may change on each side as shown, from the
  // enabled value fields of the last refresh.
  const TKerningValueMask& MaskLeft() const { return fMaskLeft; }
  const TKerningValueMask& MaskRight() const { return fMaskRight; }
  // The pairs listed, in row order.
  const std::vector<TGPOSPair*>& Listed() const { return fListed; }

  void AddPair();
  void DeletePair();
  // Arrow keys: the kerning of the selected pair changes by aStep.
  void StepKerning(int aStep);

  QWidget* pnlPairVisualLeft;
  QToolBar* tbPair;
  QAction *acPairAdd, *acPairDelete;
  QLineEdit* edFilterPair;
  QListWidget* lbKerningPairs;
  QLabel *lblFirstGlyph, *lblSecondGlyph;
  QComboBox *cmbPairLeft, *cmbPairRight;
  QWidget* pnlPairVisualArea;
  QLabel* lblPairWarning;
  QPushButton *btnPairReset, *btnPairClear;
  QCheckBox* cbPairShowAdvanced;
  QWidget *pnlPairAdvanced, *pnlPairBasic;
  QLabel *lblPairValuesLeft, *lblPairValuesRight;
  QDoubleSpinBox *seLeftXAdvance, *seLeftYAdvance, *seLeftXPlacement, *seLeftYPlacement;
  QDoubleSpinBox *seRightXAdvance, *seRightYAdvance, *seRightXPlacement, *seRightYPlacement;
  QDoubleSpinBox* seKerning;

protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  void FillList();
  void FillCombos();
  // Shows the selected pair's values; repaints the whole list, or with
  // aWholeList false only the selected row.
  void ShowValues(bool aWholeList);
  void UpdateActions();
  void FilterChanged();
  void ListClicked();
  void ComboChosen(bool aLeft, int aIndex);
  void ApplyKerningPairValues();
  void ApplyKerningPairValuesBasic();
  bool Writable() const;
  bool RightToLeft() const;

  TOpenTypeDesignerForm& fForm;
  TActiveGPOSPairData& fState;
  std::unique_ptr<TListBoxGlyphPainterPairGroup> fPainter;
  std::vector<TGPOSPair*> fListed;
  std::vector<TGlyphContainer*> fGlyphsLeft, fGlyphsRight;
  TKerningValueMask fMaskLeft, fMaskRight;
};

}  // namespace vc
