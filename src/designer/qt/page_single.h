#pragma once
// The single adjustment page of the designer: the filtered list of the
// subtable's records, the glyph shown for the selected record's class, its
// four values, and the new-record dialog. Everything goes through the
// single editing state inside the window's update brackets; the refresh
// never writes back what it fills in.

#include <QWidget>

#include <memory>
#include <vector>

#include "designer/visual_glyph_view_drag.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolBar;

namespace vc {

class TActiveGPOSSingleData;
class TGlyphContainer;
class TGPOSSingle;
class TListBoxGlyphPainterSingleGroup;
class TOpenTypeDesignerForm;

class TSinglePage : public QWidget {
  Q_OBJECT
public:
  TSinglePage(TOpenTypeDesignerForm& aForm, TActiveGPOSSingleData& aState, QWidget* aParent);
  ~TSinglePage() override;

  void Refresh();
  // The value fields a drag may change, from the enabled value fields of
  // the last refresh.
  const TKerningValueMask& Mask() const { return fMask; }
  const std::vector<TGPOSSingle*>& Listed() const { return fListed; }

  void AddSingle();
  void DeleteSingle();

  QWidget* pnlSingleVisualLeft;
  QLineEdit* edFilterSingle;
  QToolBar* tbSingle;
  QAction *acSingleAdd, *acSingleDelete;
  QListWidget* lbKerningSingle;
  QComboBox* cmbSingle;
  QWidget* pnlSingleVisualArea;
  QDoubleSpinBox *seSingleXAdvance, *seSingleYAdvance, *seSingleXPlacement, *seSingleYPlacement;
  QPushButton *btnSingleReset, *btnSingleClear;
  QCheckBox* cbSingleHideUnused;

protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  void FillList();
  void FillCombo();
  void ShowValues();
  void UpdateActions();
  void FilterChanged();
  void ListClicked();
  void ApplyKerningSingleValues();

  TOpenTypeDesignerForm& fForm;
  TActiveGPOSSingleData& fState;
  std::unique_ptr<TListBoxGlyphPainterSingleGroup> fPainter;
  std::vector<TGPOSSingle*> fListed;
  std::vector<TGlyphContainer*> fGlyphs;
  TKerningValueMask fMask;
};

}  // namespace vc
